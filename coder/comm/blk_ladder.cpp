// Ladder logic in the generated program: the ladder tables and program banks of
// the LL_VALUES block (written while init_blk_ram is written), and the start-up
// of the ladder tasks (written into the tail of init_blks).

#include "comm/blk_ladder.h"

#include <cstring>
#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/sys_info.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {

// The fields of LL_VALUES.
namespace ll = fld::LL_VALUES;

constexpr int k_max_ll_count = 9999;

// Both generator entry points look the block up here, so they agree on whether to write real
// tables or the one-element fallback.
block_rec* first_ll_values(block_rec* root) {
    int found = 0;
    return find_block_of_type(root, "LL_VALUES", found);
}

// The length test keeps a lone quote character from counting as both the opening and the closing
// quote. Text without a full pair comes back unchanged.
std::string unquoted(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// The value text of a setting of the block, by its name; the template's default
// when the block has no such field.
std::string setting(block_rec& b, const char* name, const char* fallback) {
    field_rec* f = find_field_in_array(b.fields, name);
    return f != nullptr ? f->value : std::string(fallback);
}

// Bytes of one program bank by the MEM_SIZE choice.
int bank_bytes(block_rec& b) {
    // The quotes are stripped first, so a choice matches with or without them. 0xA0000 is 655360
    // bytes, that is 640 * 1024, and the larger choices are two and four times that; any other
    // text falls back to the smallest bank.
    const std::string m = unquoted(setting(b, "MEM_SIZE", "\"640K\""));
    if (m == "1.28MEG") return 0x140000;
    if (m == "2.45MEG") return 0x280000;
    return 0xA0000;
}

// The element count of a ladder table: the field's value truncated to an integer;
// 0 asks for the one-element table. A count outside 0 to 9999 ends the run, so that
// an array size in the generated C is always a plain, valid integer.
int ll_count(block_rec& b, const char* name, const char* fallback) {
    const std::string text = setting(b, name, fallback);
    const double v = rc_value(text);
    // The open bounds suit the truncation that follows: -0.5 becomes 0 and 9999.9 becomes 9999,
    // while 10000 is refused. Writing the test as a negated range also refuses NaN, for which both
    // comparisons are false.
    if (!(v > -1.0 && v < k_max_ll_count + 1.0)) {
        con_error("\n\nERROR:  LL_VALUES block %s: %s is %s; the ladder table sizes range from 1 to %d.\n\n",
                  b.name.c_str(), name, text.c_str(), k_max_ll_count);
        coder_exit(2);
    }
    return static_cast<int>(v);
}

// One ladder table: the block field with its size, the default for a missing field, and the C
// lines for both size cases. hdr and def serve as format strings and need exactly one %d; one_hdr
// and one_def are printed as plain text.
struct ll_table {
    const char* field;
    const char* fallback;
    char letter;
    const char* hdr;    // extern line, %d the size
    const char* def;    // definition, %d the size
    const char* one_hdr;
    const char* one_def;
};

// Row order fixes the order of the array definitions, and count_order in gen_ladder_logic_memory
// picks rows by number, so a moved row changes both. The loops there expect five rows.
const ll_table k_tables[] = {
    {"LL_B_CNT", "500", 'b', "extern QXBOOLEAN          ll_b[%d];\n", "QXBOOLEAN ll_b[%d];\n",
     "extern QXBOOLEAN            ll_b[1];\n", "QXBOOLEAN ll_b[1];\n"},
    {"LL_R_CNT", "500", 'r', "extern REAL               ll_r[%d];\n", "REAL    ll_r[%d];\n",
     "extern REAL               ll_r[1];\n", "REAL    ll_r[1];\n"},
    {"LL_I_CNT", "200", 'i', "extern INTEGER            ll_i[%d];\n", "INTEGER ll_i[%d];\n",
     "extern INTEGER            ll_i[1];\n", "INTEGER ll_i[1];\n"},
    {"LL_T_CNT", "100", 't', "extern struct timer_rec   ll_t[%d];\n", "struct timer_rec ll_t[%d];\n",
     "extern struct timer_rec   ll_t[1];\n", "struct timer_rec ll_t[1];\n"},
    {"LL_C_CNT", "100", 'c', "extern struct counter_rec ll_c[%d];\n", "struct counter_rec ll_c[%d];\n",
     "extern struct counter_rec ll_c[1];\n", "struct counter_rec ll_c[1];\n"},
};

// Sets the element count to 1 to match a one-element array. That array comes from
// gen_ladder_logic_memory for a zero count, or from gen_ll_memory_init when there is no block.
void num_ll_one(char letter) {
    output_streams_t& o = output_streams;
    emit(o.tmp_hdr, "extern int num_ll_%c;\n", letter);
    emit(o.tmp_rt_v, "int num_ll_%c;\n", letter);
    emit(o.tmp_init, "num_ll_%c = 1;\n", letter);
}

// True when the port input is fed by a port block that ladder logic can use;
// `udp` tells whether that block is a UDP port.
bool ladder_port(const field_rec& port, int& udp) {
    // udp is cleared on entry, so one variable can serve both ports in turn. A plain UDP block
    // sets it yet is still rejected; an unconnected port fails the null tests before its template
    // name is read.
    udp = 0;
    if (port.producer == nullptr || port.producer->owner == nullptr || port.producer->owner->tmpl == nullptr)
        return false;
    const char* type = port.producer->owner->tmpl->name;
    if (std::strcmp(type, "UDP") == 0 || std::strcmp(type, "UDP_P") == 0) udp = 1;
    return std::strcmp(type, "SIO_PORT") == 0 || std::strcmp(type, "SIO232PORT") == 0 ||
           std::strcmp(type, "UDP_P") == 0;
}

[[noreturn]] void refuse_port(const char* which) {
    con_error("\n\n\n\n\n\n\n");
    con_error("ERROR:LL_VALUES block %s input must come from a\n", which);
    con_error("      UDP_P,SIO_PORT or SIO232PORT block.\n");
    con_error("\n\n\n\n\n\n\n");
    coder_exit(2);
}

// Writes the start call of one ladder task, with the same nine arguments in three forms.
// Simulation passes the address of a variable whose name contains the base, &wxE0800000, and also
// fills LLSetup entry 0 or 1, chosen by `first`; the other targets pass the number 0xE0800000
// itself. On the 5200 family the generated code also tests the result and clears
// ApplicationInitedOK on FALSE.
void ll_task_call(block_rec& b, int port_pos, int err_pos, bool first, int udp) {
    output_streams_t& o = output_streams;
    const unsigned long base = 0xE0800000ul;
    const std::string& port = gen_text(b, port_pos);
    const std::string& err = gen_text(b, err_pos);
    const std::string& autostart = gen_text(b, ll::AUTO_START);
    const std::string& running = gen_text(b, ll::RUNNING);
    const std::string& rungs = gen_text(b, ll::NUM_RUNGS);
    if (simulate_mode) {
        emit(o.tmp_init, "   ll_task(%s,&wx%1lX,0x300000,&%s,%s,&%s,%s,%s,%d);\n", port.c_str(), base, err.c_str(),
             autostart.c_str(), running.c_str(), first ? "TRUE" : "FALSE", rungs.c_str(), udp);
        if (first) {
            emit(o.tmp_init, "   LLSetup[0].error = &%s;\n", err.c_str());
            emit(o.tmp_init, "   LLSetup[0].run_ptr = &%s;\n", running.c_str());
            emit(o.tmp_init, "   LLSetup[0].num_rungs = %s;\n", rungs.c_str());
        } else {
            emit(o.tmp_init, "   LLSetup[1].error=&%s;\n", err.c_str());
            emit(o.tmp_init, "   LLSetup[1].run_ptr=&%s;\n", running.c_str());
            emit(o.tmp_init, "   LLSetup[1].num_rungs=%s;\n", rungs.c_str());
        }
    } else if (platform_flags.cpu_5200_family) {
        emit(o.tmp_init, "   if (ll_task(%s,0x%1lX,0x300000,&%s,%s,&%s,%s,%s,%d) == FALSE)\n", port.c_str(), base,
             err.c_str(), autostart.c_str(), running.c_str(), first ? "TRUE" : "FALSE", rungs.c_str(), udp);
        emit(o.tmp_init, "      {\n");
        emit(o.tmp_init, "      printf(\"ERROR:  Not enough RAM for LadderLogic.\\n\");\n");
        emit(o.tmp_init, "      SendAppEvent(RA_SYSTEM_ERROR, \"FATAL ERROR: Not Enough RAM available for LadderLogic\");\n");
        emit(o.tmp_init, "      ApplicationInitedOK = FALSE;\n");
        emit(o.tmp_init, "      }\n");
        emit(o.tmp_hdr, "extern int ApplicationInitedOK;\n");
    } else {
        emit(o.tmp_init, "   ll_task(%s,0x%1lX,0x300000,&%s,%s,&%s,%s,%s,%d);\n", port.c_str(), base, err.c_str(),
             autostart.c_str(), running.c_str(), first ? "TRUE" : "FALSE", rungs.c_str(), udp);
    }
}

}  // namespace

void gen_ladder_logic_memory(block_rec* root) {
    output_streams_t& o = output_streams;
    block_rec* b = first_ll_values(root);
    claim_block(b);
    if (b == nullptr) {
        // Without the block just the counts are written and init_blk_ram stays open;
        // gen_ll_memory_init supplies the matching one-element arrays.
        for (char letter : {'i', 'b', 'r', 't', 'c'}) num_ll_one(letter);
        return;
    }
    int counts[5];
    // All five sizes are read before the first line is written, so a size out of range stops the
    // run ahead of any ladder output.
    for (int k = 0; k < 5; ++k) counts[k] = ll_count(*b, k_tables[k].field, k_tables[k].fallback);

    // This call goes into init_blk_ram, which the brace written further down closes. init_ll_ram
    // is then opened and left open, so later text on this stream lands in its body.
    emit(o.tmp_init, "   init_ll_ram();\n");
    if (!simulate_mode) {
        const int s = bank_bytes(*b);
        static const char* const fail[] = {
            "      {\n",
            "      SendAppEvent(RA_SYSTEM_ERROR, \"FATAL ERROR: Not Enough RAM available for LadderLogic\");\n",
            "      ApplicationInitedOK = FALSE;\n", "      }\n"};
        // Both banks have the same size, printed in decimal for A and in hex for B: 640K gives
        // 655360 and 0xa0000. The frees in the stop code carry the same number and are guarded,
        // since an allocation can have failed.
        emit(o.tmp_init, "   if ((LLNVBaseA = QXOS_GetMem(%d)) == NULL)\n", s);
        for (const char* l : fail) emit(o.tmp_init, "%s", l);
        emit(o.tmp_init, "   if ((LLNVBaseB = QXOS_GetMem(0x%x)) == NULL)\n", s);
        for (const char* l : fail) emit(o.tmp_init, "%s", l);
        // The ladder tasks stop before the banks that they run are freed.
        emit(f_kill.f, "   CloseLLMemory();\n");
        emit(f_kill.f, "   if (LLNVBaseA != NULL)\n");
        emit(f_kill.f, "      QXOS_FreeMem(LLNVBaseA,%d);\n", s);
        emit(f_kill.f, "   if (LLNVBaseB != NULL)\n");
        emit(f_kill.f, "      QXOS_FreeMem(LLNVBaseB,%d);\n", s);
    }
    emit(o.tmp_init, "   }\n");
    emit(o.tmp_init, "\n");
    emit(o.tmp_init, "void init_ll_ram()\n");
    emit(o.tmp_init, "   {\n");

    // Counts in the order b, i, r, t, c.
    static const int count_order[] = {0, 2, 1, 3, 4};
    for (int k : count_order) {
        const char letter = k_tables[k].letter;
        if (counts[k] == 0) {
            num_ll_one(letter);
            continue;
        }
        emit(o.tmp_hdr, "extern int num_ll_%c;\n", letter);
        emit(o.tmp_rt_v, "int num_ll_%c;\n", letter);
        emit(o.tmp_init, "   num_ll_%c = %d;\n", letter, counts[k]);
    }
    // Arrays in the order b, r, i, t, c.
    for (int k = 0; k < 5; ++k) {
        const ll_table& t = k_tables[k];
        if (counts[k] == 0) {
            emit(o.tmp_hdr, "%s", t.one_hdr);
            emit(o.tmp_rt_v, "%s", t.one_def);
            continue;
        }
        emit(o.tmp_hdr, t.hdr, counts[k]);
        emit(o.tmp_rt_v, t.def, counts[k]);
        // REAL elements take the configured real start value, while the other tables are cleared
        // bytewise. sizeof covers the whole table because the generated names are arrays, not
        // pointers.
        if (t.letter == 'r')
            emit(o.tmp_init, "   init_REAL_mem(ll_r, %d, %s);\n", counts[k], rclookup(real_init_value).c_str());
        else
            emit(o.tmp_init, "   zero_mem((char *)ll_%c, sizeof(ll_%c));\n", t.letter, t.letter);
    }
}

// Relies on gen_ladder_logic_memory for the element counts and, with a block, for the arrays. The
// line that sets ll_expected to TRUE comes last, so a refused port ends the run before it is
// written.
void gen_ll_memory_init(block_rec* root) {
    output_streams_t& o = output_streams;
    emit(o.tmp_ram, "int ll_expected=FALSE,LLMemType;\n");
    emit(o.tmp_hdr, "extern int LLMemType;\n");
    emit(o.tmp_hdr, "extern int ll_expected;\n");
    block_rec* b = first_ll_values(root);
    if (b == nullptr) {
        emit(o.tmp_init, "ll_expected = FALSE;\n");
        static const char* const pairs[][2] = {
            {"extern QXBOOLEAN        ll_b[1];\n", "QXBOOLEAN ll_b[1];\n"},
            {"extern REAL           ll_r[1];\n", "REAL    ll_r[1];\n"},
            {"extern INTEGER        ll_i[1];\n", "INTEGER ll_i[1];\n"},
            {"extern struct timer_rec ll_t[1];\n", "struct timer_rec ll_t[1];\n"},
            {"extern struct counter_rec ll_c[1];\n", "struct counter_rec ll_c[1];\n"},
        };
        for (const auto& p : pairs) {
            emit(o.tmp_hdr, "%s", p[0]);
            emit(o.tmp_ram, "%s", p[1]);
        }
        return;
    }
    emit(o.sym, "$ Ladder logic array sizes:\n");
    static const char* const names[] = {"ll_b", "ll_r", "ll_i", "ll_t", "ll_c"};
    static const int sym_pos[] = {ll::LL_B_CNT, ll::LL_R_CNT, ll::LL_I_CNT, ll::LL_T_CNT, ll::LL_C_CNT};
    // names and sym_pos run parallel: entry k of one must belong to entry k of the other, or sizes
    // are listed under the wrong array.
    for (int k = 0; k < 5; ++k) emit(o.sym, "   %s count = %s\n", names[k], gen_text(*b, sym_pos[k]).c_str());
    emit(o.sym, "# End of Ladder Logic array sizes.\n\n");

    int udp = 0;
    if (!ladder_port(gen_field(*b, ll::PORT_1), udp)) refuse_port("PORT_1");
    ll_task_call(*b, ll::PORT_1, ll::ERR_NUM_1, true, udp);
    // PORT_2 is checked just when USE_PORT_2 is true, so this function accepts an unconnected
    // second port that is not used. ladder_port sets udp afresh for it.
    if (text_is_true(gen_text(*b, ll::USE_PORT_2))) {
        if (!ladder_port(gen_field(*b, ll::PORT_2), udp)) refuse_port("PORT_2");
        ll_task_call(*b, ll::PORT_2, ll::ERR_NUM_2, false, udp);
    }
    // The stop code calls CloseLLMemory before it frees the banks (gen_ladder_logic_memory).
    emit(o.tmp_init, "   ll_expected = TRUE;\n");
}
