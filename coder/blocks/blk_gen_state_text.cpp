// String blocks and message selection blocks: STRNG values copied with strcpy and
// strncpy, compared with strcmp.
#include <cmath>
#include <string>

#include "blocks/blk_gen_state.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {
// Long texts are handled in two ways. Blocks written with strcpy have their constant sources
// measured first, because strcpy copies up to the terminating zero whatever the target holds; the
// message blocks use strncpy with a limit of 39. Checks that refuse a block run before its first
// line is written, so no half-finished code is left in the stream. Selector numbers count from 1
// in the block's fields, and the written code shifts them to 0 where they index a case or a table.
const char* txt(block_rec& block, int pos) { return gen_text(block, pos).c_str(); }

// strcpy into a STRNG overruns it with a constant longer than the STRNG holds: such
// a constant is refused before anything is written for the block.
void check_copied_constant(block_rec& block, const field_rec& field) {
    // A connected source has no constant text to measure, so it passes. A constant of 39
    // characters fills the 40 bytes together with its zero; one of 40 is refused.
    if (is_connected(field) || c_string_length(field.value) <= k_strng_max_chars) return;
    con_error("ERROR!! Max. string length is %d characters!\n", k_strng_max_chars);
    con_error("Block name is %s, field %s\n", block.name.c_str(), field.name.c_str());
    coder_exit(2);
}

void check_copied_constant(block_rec& block, int pos) { check_copied_constant(block, gen_field(block, pos)); }

// Applies the check to one member of each instance of a repeated group; an empty group passes.
void check_group_constants(block_rec& block, int pos, int member) {
    const int n = group_instance_count(block, pos);
    for (int i = 0; i < n; ++i) check_copied_constant(block, group_member(block, pos, i, member));
}
}  // namespace

int gen_s_name(block_rec& block) {
    check_copied_constant(block, fld::S_NAME::IN);
    emit(block_stream(), "strcpy(%s,%s);\n", txt(block, fld::S_NAME::S_NAME), txt(block, fld::S_NAME::IN));
    return 0;
}

// Measures just the texts that will be copied: with CTRL constantly TRUE an over-long NC is no
// obstacle, since no strcpy for it is written.
int gen_s_sw(block_rec& block) {
    FILE* out = block_stream();
    const char* output = txt(block, fld::S_SW::S_SW);
    switch (decide_bool(block, fld::S_SW::CTRL)) {
    case bool_choice::at_run_time:
        check_copied_constant(block, fld::S_SW::NO);
        check_copied_constant(block, fld::S_SW::NC);
        emit(out, "if (%s == TRUE)\n", txt(block, fld::S_SW::CTRL));
        emit(out, "   strcpy(%s,%s);\n", output, txt(block, fld::S_SW::NO));
        emit(out, "else\n");
        emit(out, "   strcpy(%s,%s);\n", output, txt(block, fld::S_SW::NC));
        break;
    case bool_choice::always:
        check_copied_constant(block, fld::S_SW::NO);
        emit(out, "   strcpy(%s,%s);\n", output, txt(block, fld::S_SW::NO));
        break;
    case bool_choice::never:
        check_copied_constant(block, fld::S_SW::NC);
        emit(out, "   strcpy(%s,%s);\n", output, txt(block, fld::S_SW::NC));
        break;
    }
    return 0;
}

// Neither text is copied, so no length check is needed. strcmp compares exactly, so case and
// trailing blanks count.
int gen_s_compare(block_rec& block) {
    FILE* out = block_stream();
    emit(out, "if (strcmp(%s,%s) == 0)\n", txt(block, fld::S_COMPARE::IN_1), txt(block, fld::S_COMPARE::IN_2));
    emit(out, "   %s = TRUE;\n", txt(block, fld::S_COMPARE::EQ));
    emit(out, "else\n");
    emit(out, "   %s = FALSE;\n", txt(block, fld::S_COMPARE::EQ));
    return 0;
}

int gen_s_mux_n_1(block_rec& block) {
    FILE* out = block_stream();
    // Comes before the constants are checked, so a block switched off for good is not refused over
    // a text it would not copy.
    if (decide_bool(block, fld::S_MUX_N_1::B_ENABLE) == bool_choice::never) return 0;
    check_group_constants(block, fld::S_MUX_N_1::RPT, fld::S_MUX_N_1::RPT_m::IN_);
    const enable_state en = begin_enable(out, block, fld::S_MUX_N_1::B_ENABLE);
    const char* output = txt(block, fld::S_MUX_N_1::S_MUX_N_1);
    // SEL counts from 1 and the case labels from 0, so SEL 1 reaches case 0. SEL 0 gives -1 and
    // falls to the default, which leaves the earlier text in the output.
    emit(out, "ti1 = %s-1;\n", txt(block, fld::S_MUX_N_1::SEL));
    emit(out, "switch(ti1)\n");
    emit(out, "   {\n");
    const int n = group_instance_count(block, fld::S_MUX_N_1::RPT);
    for (int i = 0; i < n; ++i) {
        emit(out, "   case %d:\n", i);
        emit(out, "      strcpy(%s,%s);\n", output,
             group_member(block, fld::S_MUX_N_1::RPT, i, fld::S_MUX_N_1::RPT_m::IN_).value.c_str());
        emit(out, "      break;\n");
    }
    emit(out, "   default:\n");
    emit(out, "      break;\n");
    emit(out, "   }\n");
    end_enable(out, en);
    return 0;
}

// Routes each input to the output its SEL_ names, through a generated table of output addresses.
// The defaults are copied before the inputs, so an output that no input selects ends the pass with
// its DFLT_ text. When two inputs select the same output, the later input's text stays.
int gen_s_mux_s_n(block_rec& block) {
    FILE* out = block_stream();
    if (decide_bool(block, fld::S_MUX_S_N::B_ENABLE) == bool_choice::never) return 0;
    check_group_constants(block, fld::S_MUX_S_N::RPTin, fld::S_MUX_S_N::RPTin_m::IN_);
    check_group_constants(block, fld::S_MUX_S_N::RPTout, fld::S_MUX_S_N::RPTout_m::DFLT_);
    const enable_state en = begin_enable(out, block, fld::S_MUX_S_N::B_ENABLE);
    const char* id = block_cname(block).c_str();
    const int inputs = group_instance_count(block, fld::S_MUX_S_N::RPTin);
    const int outputs = group_instance_count(block, fld::S_MUX_S_N::RPTout);

    emit(output_streams.tmp_hdr, "extern char * const Smux_%s[];\n", id);
    emit(out, " {\n");
    FILE* ram = output_streams.tmp_ram;
    emit(ram, " char * const Smux_%s[] =\n", id);
    emit(ram, " {\n");
    // Entries follow the order of the output group, so Smux[ti1] is output ti1 + 1. The pointers
    // are const; the strings behind them stay writable.
    for (int o = 0; o < outputs; ++o)
        emit(ram, "   (char*)&%s,\n",
             group_member(block, fld::S_MUX_S_N::RPTout, o, fld::S_MUX_S_N::RPTout_m::OUT_).value.c_str());
    emit(ram, " };\n");

    for (int o = 0; o < outputs; ++o)
        emit(out, "strcpy(%s,%s);\n",
             group_member(block, fld::S_MUX_S_N::RPTout, o, fld::S_MUX_S_N::RPTout_m::OUT_).value.c_str(),
             group_member(block, fld::S_MUX_S_N::RPTout, o, fld::S_MUX_S_N::RPTout_m::DFLT_).value.c_str());
    for (int i = 0; i < inputs; ++i) {
        emit(out, "ti1 = %s-1;\n",
             group_member(block, fld::S_MUX_S_N::RPTin, i, fld::S_MUX_S_N::RPTin_m::SEL_).value.c_str());
        // Keeps the index inside the table: with 4 outputs ti1 may be 0 to 3, so a SEL_ of 0 or 5
        // copies nothing.
        emit(out, "if ((ti1 >= 0) && (ti1 <= %d))\n", outputs - 1);
        emit(out, "{\n");
        emit(out, "   strcpy(Smux_%s[ti1],  %s);\n", id,
             group_member(block, fld::S_MUX_S_N::RPTin, i, fld::S_MUX_S_N::RPTin_m::IN_).value.c_str());
        emit(out, "}\n");
    }
    emit(out, " }\n");
    end_enable(out, en);
    return 0;
}

// ---- Message selection ------------------------------------------------------------

int gen_b_to_str(block_rec& block) {
    FILE* out = block_stream();
    const char* output = txt(block, fld::B_TO_STR::B_TO_STR);
    const char* msg_sel = txt(block, fld::B_TO_STR::MSG_SEL);
    const char* name = block.name.c_str();
    const int n = group_instance_count(block, fld::B_TO_STR::RPT);
    // An over-long message is reported; the copy below cuts it.
    auto check = [&](const std::string& text, const char* fmt, int number) {
        if (c_string_length(text) <= k_strng_max_chars) return;
        con_error("ERROR!! Max. string length is 39 characters!\n");
        // Passes the name first and the number second, so fmt needs %s before %d.
        con_error(fmt, name, number);
    };
    // Message 1 is written whatever the count; the template asks for at least one.
    const int written = n > 0 ? n : 1;
    // The tests form one else-if chain, so the lowest selection that is TRUE wins: with SEL_ 2 and
    // 4 both TRUE, message 2 is copied and MSG_SEL becomes 2.
    for (int k = 1; k <= written; ++k) {
        const std::string& sel = group_member(block, fld::B_TO_STR::RPT, k - 1, fld::B_TO_STR::RPT_m::SEL_).value;
        const std::string& msg = group_member(block, fld::B_TO_STR::RPT, k - 1, fld::B_TO_STR::RPT_m::MSG_).value;
        if (k == 1) {
            if (c_string_length(msg) > k_strng_max_chars) {
                con_error("ERROR!! Max. string length is 39 characters!\n");
                con_error("Block name is %s,repeat is 1.\n", name);
            }
            emit(out, "if (%s == TRUE)\n", sel.c_str());
        } else {
            check(msg, "Block name is %s, Repeat is %d.\n", k);
            emit(out, "else if (%s == TRUE)\n", sel.c_str());
        }
        emit(out, "   {\n");
        // strncpy fills the unused part of the 39 characters with zeros, so a short message leaves
        // nothing of a longer earlier one. The 39 is spelled out here and in the error texts and
        // has to change together with k_strng_max_chars.
        emit(out, "   strncpy(%s,%s,39);\n", output, msg.c_str());
        emit(out, "   %s = %d;\n", msg_sel, k);
        emit(out, "   }\n");
    }
    const std::string& dflt = gen_text(block, fld::B_TO_STR::D_MSG);
    check(dflt, "Block name is %s,Repeat is %d.\n", n);
    emit(out, "else\n");
    emit(out, "   {\n");
    emit(out, "   strncpy(%s,%s,39);\n", output, dflt.c_str());
    // MSG_SEL 0 marks the default, as the messages count from 1.
    emit(out, "   %s = %d;\n", msg_sel, 0);
    emit(out, "   }\n");
    return 0;
}

// A connected IN gets a chain of tests, a constant IN a single copy. The default text is measured
// in both cases, even where a constant IN then picks a message.
int gen_i_to_str(block_rec& block) {
    FILE* out = block_stream();
    if (decide_bool(block, fld::I_TO_STR::B_ENABLE) == bool_choice::never) return 0;
    const std::string& dflt = gen_text(block, fld::I_TO_STR::D_MSG);
    if (c_string_length(dflt) > k_strng_max_chars) {
        con_error("ERROR!! Max. string length is %d characters!\n", k_strng_max_chars);
        con_error("Block name is %s\n", block.name.c_str());
        coder_exit(2);
    }
    const char* output = txt(block, fld::I_TO_STR::I_TO_STR);
    const int n = group_instance_count(block, fld::I_TO_STR::RPT);
    if (is_connected(block, fld::I_TO_STR::IN)) {
        const enable_state en = begin_enable(out, block, fld::I_TO_STR::B_ENABLE);
        const char* in = txt(block, fld::I_TO_STR::IN);
        // The default comes first, which leaves just 1 to n for the tests below. With no messages
        // n is 0 and the condition holds for any integer, so the default is what gets copied.
        emit(out, "if ((%s <= 0)||(%s > %d))\n", in, in, n);
        emit(out, "   strncpy(%s,%s,%d);\n", output, dflt.c_str(), k_strng_max_chars);
        for (int k = 1; k <= n; ++k) {
            emit(out, "else if (%s == %d)\n", in, k);
            emit(out, "   strncpy(%s,%s,%d);\n", output,
                 group_member(block, fld::I_TO_STR::RPT, k - 1, fld::I_TO_STR::RPT_m::MSG_).value.c_str(),
                 k_strng_max_chars);
        }
        end_enable(out, en);
        return 0;
    }
    // A constant selector picks its message now; one out of range (or no number at
    // all) picks the default.
    const double v = std::trunc(rc_number(gen_text(block, fld::I_TO_STR::IN)));
    // With 5 messages, 2.9 was cut to 2 and picks message 2, while 0.9 became 0 and picks the
    // default. Passing this test also means that the later casts to int get a value that fits.
    const bool in_range = v >= 1.0 && v <= static_cast<double>(n);
    if (in_range) {
        const std::string& msg = group_member(block, fld::I_TO_STR::RPT, static_cast<int>(v) - 1, 0).value;
        // Just the chosen message is measured, since the others are not copied.
        if (c_string_length(msg) > k_strng_max_chars) {
            con_error("ERROR!! Max. string length is %d characters!\n", k_strng_max_chars);
            con_error("Block name is %s\n", block.name.c_str());
            coder_exit(255);
        }
    }
    const enable_state en = begin_enable(out, block, fld::I_TO_STR::B_ENABLE);
    if (in_range)
        emit(out, "strncpy(%s,%s,%d);\n", output,
             group_member(block, fld::I_TO_STR::RPT, static_cast<int>(v) - 1, 0).value.c_str(), k_strng_max_chars);
    else
        emit(out, "   strncpy(%s,%s,%d);\n", output, dflt.c_str(), k_strng_max_chars);
    end_enable(out, en);
    return 0;
}
