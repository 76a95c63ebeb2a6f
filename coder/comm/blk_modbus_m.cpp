// The MODBUS_M generator: the master's slave definitions, its polling tasks' port
// lists and its table of slave ranges.
#include "comm/blk_modbus.h"
#include "comm/modbus_gen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "comm/blk_sio.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/gen_util.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/reader.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"
#include "core/codeutil.h"
#include "template_fields.h"

using namespace modbus_gen;

namespace {

// The work word of a MODBUS_M block that keeps the looper number of its first port.
constexpr int k_first_looper_word = 2;

// ---- MODBUS_M ---------------------------------------------------------------------

namespace mm = fld::MODBUS_M;
namespace mm_slave = fld::MODBUS_M::RPT_m;        // one slave definition
namespace mm_bw = fld::MODBUS_M::RPT_m::RPTbw_m;  // its boolean writes
namespace mm_br = fld::MODBUS_M::RPT_m::RPTbr_m;  // its boolean reads
namespace mm_ar = fld::MODBUS_M::RPT_m::RPTar_m;  // its analog reads
namespace mm_aw = fld::MODBUS_M::RPT_m::RPTaw_m;  // its analog writes

// The four ranges of a slave definition in table order.
struct range_kind {
    // Both are member indexes of the slave definition: add is the field with the range's start
    // address on the slave, group the repeat group that lists its elements.
    int add, group;
};
// The position in this table is used as a plain number elsewhere: 0 is coils written, 1 booleans
// read, 2 registers read, 3 registers written. The position arrays, the row comments and calls
// such as range_used(b, i, 1) rely on this order, so a reordering has to reach all of them.
constexpr range_kind k_ranges[4] = {{mm_slave::BW_ADD_, mm_slave::RPTbw},
                                    {mm_slave::BR_ADD_, mm_slave::RPTbr},
                                    {mm_slave::AR_ADD_, mm_slave::RPTar},
                                    {mm_slave::AW_ADD_, mm_slave::RPTaw}};

bool use_port_2(block_rec& b) { return text_is_true(gen_field(b, mm::USE_PORT_2).value); }

// The index i counts from 0, while the names in the generated code count slaves from 1. The result
// is a reference into the block's own fields, not a copy.
field_rec& slave(block_rec& b, int i, int member) { return raw_member(gen_field(b, mm::RPT), i, member); }
int elements(block_rec& b, int i, int group) { return group_instance_count(slave(b, i, group)); }
// A range counts as used once its start address is filled in, whatever the number of its elements.
// A used range with no elements therefore still gets no normal table row, because gen_modtable
// also asks for n > 0.
bool range_used(block_rec& b, int i, int r) { return given(slave(b, i, k_ranges[r].add)); }

// Checks the integer texts a slave definition writes into its table rows.
void check_slave_texts(block_rec& b, int i) {
    // Modbus data addresses are 16 bits wide, hence 0 to 65535. A range without an address is
    // passed over here.
    for (int r = 0; r < 4; ++r)
        if (range_used(b, i, r)) check_int_text(b, slave(b, i, k_ranges[r].add), 0, 65535);
    field_rec& br_code = slave(b, i, mm_slave::BR_F_CODE_);
    field_rec& ar_code = slave(b, i, mm_slave::AR_F_CODE_);
    // Booleans can be read with function 1 (coils) or 2 (discrete inputs), registers with 3
    // (holding) or 4 (input). The two write ranges need no such check, since gen_modtable fixes
    // their codes at 15 and 16.
    if (range_used(b, i, 1)) check_int_text(b, br_code, 1, 2);
    if (range_used(b, i, 2)) check_int_text(b, ar_code, 3, 4);
    // In simulation a row is written for unused ranges too, and it carries the function code text,
    // so that text has to be a valid number even when the range has no address.
    if (simulate_mode) {
        if (!range_used(b, i, 1)) check_int_text(b, br_code, 1, 2);
        if (!range_used(b, i, 2)) check_int_text(b, ar_code, 3, 4);
    }
}

// Writes the block's constant transaction table, one row for each used range of each slave, and
// the status array the rows point into. The running positions must advance exactly as in
// master_slave_data, because a row's master address is the index at which that method places the
// same element in _BW_, _BR_, _AR_ or _AW_.
void gen_modtable(block_rec& b) {
    output_streams_t& o = output_streams;
    FILE* in = o.tmp_init;
    const std::string& id = block_cname(b);
    const int N = group_instance_count(b, mm::RPT);
    // On this board family a row has six further members: pointers to the four parts of the
    // slave's IP address and to its port, and the slave's index.
    const bool board = platform_flags.cpu_5200_family != 0;
    emit(in, "\nconst struct modtable _MOD_TAB_%s[] = {\n", c(id));
    emit(in, " /*  slave   code status  slave  mastr  count  time */ \n");
    emit(in, " /*   unit                 addr   addr          out */ \n");
    // Each of the four arrays is shared by all slaves of the block, so the positions run on from
    // slave to slave. With 3 coils in the first slave and 2 in the second, the coil rows get
    // master addresses 0 and 3.
    int position[4] = {0, 0, 0, 0};
    for (int i = 0; i < N; ++i) {
        // The check comes before the texts are pasted into the rows below, where a bad one would
        // end up in the generated source.
        check_slave_texts(b, i);
        const int k = i + 1;
        const std::string& unit = slave(b, i, mm_slave::S_ADD_T_).value;
        const std::string& to = slave(b, i, mm_slave::TO_TEMP_).value;
        const std::string& br_code = slave(b, i, mm_slave::BR_F_CODE_).value;
        const std::string& ar_code = slave(b, i, mm_slave::AR_F_CODE_).value;
        for (int r = 0; r < 4; ++r) {
            // The count covers every element of the group, including those with no variable
            // attached, since master_slave_data keeps a place for these as well.
            const int n = elements(b, i, k_ranges[r].group);
            // Codes 15 and 16 are the Modbus functions for writing multiple coils and multiple
            // registers. Only the two read ranges take their code from the block.
            const std::string code = r == 0 ? "15" : r == 1 ? br_code : r == 2 ? ar_code : "16";
            if (range_used(b, i, r) && n > 0) {
                const std::string& add = slave(b, i, k_ranges[r].add).value;
                if (board) {
                    static const char* const k_tags[4] = {"BW-dout", "READ_DIG", "READ_REG", "WRITE_REG"};
                    // All rows of slave i point to the same status word, number 2 * i. The word
                    // after it belongs to the second port, which is why the index goes up in twos.
                    if (r == 0 || r == 3)
                        emit(in, r == 0 ? "   {&%s,  15,&_%s_STAT[%d],%5s,%5d,%5d,&%5s," : "   {&%s,  16,&_%s_STAT[%d],%5s,%5d,%5d,&%5s,",
                             c(unit), c(id), 2 * i, c(add), position[r], n, c(to));
                    else
                        emit(in, "   {&%s,  %2s,&_%s_STAT[%d],%5s,%5d,%5d,&%5s,", c(unit), c(code), c(id), 2 * i,
                             c(add), position[r], n, c(to));
                    // The row holds the address of each pointer variable, not the pointer's value.
                    // The table can thus be constant while the start-up lines from
                    // master_address_variables decide which variable each pointer designates. The
                    // names built here must match the ones made there.
                    emit(in,
                         "(int *)&%s_IP_1%d,(int *)&%s_IP_2%d,(int *)&%s_IP_3%d,(int *)&%s_IP_4%d,(int *)&%s_S_PORT_%d,%d}, "
                         "/* %s */\n",
                         c(id), k, c(id), k, c(id), k, c(id), k, c(id), k, i, k_tags[r]);
                } else {
                    static const char* const k_tails[4] = {"/* WRITE_DIG - dout */", "/* READ_DIG  - din  */",
                                                           "/* READ_REG  - ain  */", "/* WRITE_REG - aout */"};
                    if (r == 0 || r == 3)
                        emit(in, r == 0 ? "   {&%s,  15,&_%s_STAT[%d],%5s,%5d,%5d,&%5s}, %s\n"
                                        : "   {&%s,  16,&_%s_STAT[%d],%5s,%5d,%5d,&%5s}, %s\n",
                             c(unit), c(id), 2 * i, c(add), position[r], n, c(to), k_tails[r]);
                    else
                        emit(in, "   {&%s,  %2s,&_%s_STAT[%d],%5s,%5d,%5d,&%5s}, %s\n", c(unit), c(code), c(id),
                             2 * i, c(add), position[r], n, c(to), k_tails[r]);
                }
                // Only a range that got a real row moves its position on. The placeholder rows
                // below have count 0 and take no room in the arrays.
                position[r] += n;
            } else if (simulate_mode) {
                // Simulation needs exactly four rows per slave, because gen_modbus_m_port_lists
                // finds a slave's rows by number as 4 * d to 4 * d + 3. An unused range is
                // therefore filled with a row of zero addresses and zero count; without simulation
                // it is simply left out.
                if (r == 0)
                    emit(in, "   {&%s,  15,&_%s_STAT[%d],    0,    0,    0,&%5s}, /* WRITE_DIG - dout */\n", c(unit),
                         c(id), 2 * i, c(to));
                else if (r == 1)
                    emit(in, "   {&%s,  %2s,&_%s_STAT[%d],    0,    0,    0,&%5s}, /* READ_DIG  - din  */\n",
                         c(unit), c(code), c(id), 2 * i, c(to));
                else if (r == 2)
                    emit(in, "   {&%s,  %2s,&_%s_STAT[%d],    0,    0,    0,&%5s}, /* READ_REG  - ain  */\n",
                         c(unit), c(code), c(id), 2 * i, c(to));
                else
                    emit(in, "   {&%s,  16,&_%s_STAT[%d],    0,    0,    0,&%5s}, /* WRITE_REG - aout */\n", c(unit),
                         c(id), 2 * i, c(to));
            }
        }
    }
    // The table has no stored length, and without simulation the number of rows varies with the
    // ranges in use, so this marker row is what shows its end. It must stay last.
    emit(in, "   {  (int *)0xFFFFFFFF, 0xFF,(unsigned int*) 0xFF, 0xFF, 0xFF, 0xFF}  /* End Table Marker */\n};\n\n");
    emit(o.tmp_hdr, "extern  const struct modtable _MOD_TAB_%s[];\n", c(id));
    emit(o.tmp_hdr, "extern  unsigned int _%s_STAT[];\n", c(id));
    // Two status words per slave: 2 * i for the first port and 2 * i + 1 for the second. Both are
    // reserved even when the block uses one port.
    emit(o.tmp_ram, "unsigned int _%s_STAT[%d];\n", c(id), 2 * N);
}

// The condition under which a slave's read values are taken: its link (on either port
// when two are used) and I_MOD_ FALSE.
void master_read_condition(FILE* s, block_rec& b, int i, bool two) {
    // The test reads the slave's link output, which master_slave_errors sets after the data lines.
    // A pass therefore judges the read values by the link state that the previous pass left there.
    emit(s, "   if (((%s == FALSE)\n", c(slave(b, i, mm_slave::L_ERR_1_).value));
    if (two) {
        // With two ports one working link is enough, so the two tests are joined by OR before
        // I_MOD_ is added by AND. The brackets opened in the line above are closed differently in
        // the two branches; the text must stay balanced in both.
        emit(s, "     ||  (%s == FALSE))\n", c(slave(b, i, mm_slave::L_ERR_2_).value));
        emit(s, "     &&  (%s == FALSE)  )\n", c(expr_text(b, slave(b, i, mm_slave::I_MOD_))));
    } else {
        emit(s, "     &&  (%s == FALSE)) )\n", c(expr_text(b, slave(b, i, mm_slave::I_MOD_))));
    }
    // Only the opening brace is written here. The caller writes the assignments, the closing brace
    // and the else part with the defaults.
    emit(s, "      {\n");
}

// Address variables of a slave: S_IP_1_ .. S_IP_4_ and S_PORT_.
void master_address_variables(block_rec& b, int i) {
    output_streams_t& o = output_streams;
    const std::string& id = block_cname(b);
    const int k = i + 1;
    // The loop steps through the field numbers from S_IP_1_, so the four address fields and
    // S_PORT_ must stay next to each other in that order in the template.
    for (int j = 0; j < 5; ++j) {
        field_rec& f = slave(b, i, mm_slave::S_IP_1_ + j);
        std::string ptr = id, holder = id;
        // The pointer and the variable that holds a constant differ only by one underscore. For
        // block M, slave 2 and the third address part, the pointer is M_IP_32 and the holder is
        // M_IP32; for the port they are M_S_PORT_2 and M_S_PORT2.
        if (j < 4) {
            ptr += "_IP_" + std::to_string(j + 1);
            holder += "_IP" + std::to_string(j + 1);
        } else {
            ptr += "_S_PORT_";
            holder += "_S_PORT";
        }
        emit(o.tmp_hdr, "extern int *%s%d;\n", c(ptr), k);
        emit(o.tmp_ram, "int *%s%d;\n", c(ptr), k);
        // A connected field gets no holder: the pointer goes straight to the source variable, so a
        // change of that variable at run time is seen through the table.
        if (is_connected(f)) {
            emit(o.tmp_init, "   %s%d = &%s;\n", c(ptr), k, c(f.value));
        } else {
            // An address part is one byte, 0 to 255, and the port a 16-bit number. An empty field
            // skips the check and is written as 0 further down.
            if (given(f)) check_int_text(b, f, 0, j < 4 ? 255 : 65535);
            emit(o.tmp_hdr, "extern int %s%d;\n", c(holder), k);
            emit(o.tmp_ram, "int %s%d;\n", c(holder), k);
            emit(o.tmp_init, "   %s%d = &%s%d;\n", c(ptr), k, c(holder), k);
            // An empty constant names no address and counts 0, as on the UDP port block.
            emit(o.tmp_init, "   %s%d = %s;\n", c(holder), k, f.value.empty() ? "0" : c(f.value));
        }
    }
}

// Writes the start-up lines that hand the block to its polling tasks: a modpoll call per port, or
// in simulation one ModPollSetup and ModPollData entry per slave and port. It reads the looper
// number that gen_modbus_m stored in the block's work word, so the code pass must have handled
// this block first.
void gen_modbus_m_port_lists(block_rec& b, int) {
    output_streams_t& o = output_streams;
    FILE* in = o.tmp_init;
    const std::string& id = block_cname(b);
    const bool two = use_port_2(b);
    const bool board = platform_flags.cpu_5200_family != 0;
    field_rec& p1 = gen_field(b, mm::PORT_1);
    if (two) {
        field_rec& p2 = gen_field(b, mm::PORT_2);
        // Two polling tasks cannot share one port, so the same source on both inputs ends the run
        // here instead of producing code.
        if (expr_text(b, p2) == p1.value) {
            con_error("\n\n\n\n\n\nError in MODBUS_M block %s - ", c(b.name));
            con_error("PORT_1 and PORT_2 cannot come from the same block.");
            coder_exit(2);
        }
    }
    const int kind1 = port_kind(p1);
    field_rec& asc = gen_field(b, mm::ASCII_RTU);
    std::string fmt;
    // modpoll takes the address of the format, so a constant needs a variable of its own. A
    // connected input already has one, and its name is used directly.
    if (is_connected(asc)) {
        fmt = asc.value;
    } else {
        fmt = id + "ASCII_RTU";
        emit(o.tmp_ram, "   int %s;\n", c(fmt));
        emit(o.tmp_hdr, "   extern int %s;\n", c(fmt));
        emit(in, "   %s = %s;\n", c(fmt), c(expr_text(b, asc)));
    }
    const std::string& rg_time = gen_field(b, mm::RG_TIME).value;
    const std::string& tab_cycle = gen_field(b, mm::TAB_CYCLE).value;
    const int N = group_instance_count(b, mm::RPT);
    // This is the number of the first port's looper; the second port uses the one after it. The
    // watchdog lines in master_slave_link compare these same two elements.
    const int looper = b.work[k_first_looper_word];

    // Writes N entries for one port, one per slave, beginning at the current modpoll_setup_count.
    // It runs once for each port, so the second port's entries follow the first port's without a
    // gap.
    auto sim_entries = [&](bool second) {
        for (int d = 0; d < N; ++d) {
            const int e = modpoll_setup_count;
            // The slave's first row in the table, given four rows per slave: d = 2 starts at row
            // 8, and its ranges are rows 8 to 11. This holds only in simulation, where
            // gen_modtable fills in the unused rows.
            const int r0 = 4 * d;
            struct part {
                const char *arr, *name, *first, *later, *offset, *length;
                int row;
            };
            // The four texts of each part are formats with different argument lists: first takes
            // the entry and the block name, the other three also take a table row, and later needs
            // the block name twice. A changed text must keep the arguments of the calls below.
            const part parts[4] = {
                {"_BW_", "dout", "   ModPollSetup[%d].dout=_BW_%s;\n",
                 "   ModPollSetup[%d].dout=_BW_%s + _MOD_TAB_%s[%d].m_address;\n",
                 "   ModPollSetup[%d].dout_offset=_MOD_TAB_%s[%d].s_address;\n",
                 "   ModPollSetup[%d].dout_length=_MOD_TAB_%s[%d].count;\n", r0},
                {"_BR_", "din", "   ModPollSetup[%d].din=_BR_%s;\n",
                 "   ModPollSetup[%d].din=_BR_%s + _MOD_TAB_%s[%d].m_address;\n",
                 "   ModPollSetup[%d].din_offset=_MOD_TAB_%s[%d].s_address;\n",
                 "   ModPollSetup[%d].din_length = _MOD_TAB_%s[%d].count;\n", r0 + 1},
                {"_AR_", "ain", "   ModPollSetup[%d].ain=_AR_%s;\n",
                 "   ModPollSetup[%d].ain=_AR_%s + _MOD_TAB_%s[%d].m_address;\n",
                 "   ModPollSetup[%d].ain_offset=_MOD_TAB_%s[%d].s_address;\n",
                 "   ModPollSetup[%d].ain_length=_MOD_TAB_%s[%d].count;\n", r0 + 2},
                {"_AW_", "reg", "   ModPollSetup[%d].reg=_AW_%s;\n",
                 "   ModPollSetup[%d].reg=_AW_%s + _MOD_TAB_%s[%d].m_address;\n",
                 "   ModPollSetup[%d].reg_offset=_MOD_TAB_%s[%d].s_address;\n",
                 "   ModPollSetup[%d].reg_length=_MOD_TAB_%s[%d].count;\n", r0 + 3},
            };
            for (const part& p : parts) {
                // The first slave starts at position 0 of each array, so no offset is needed.
                // Later slaves add the master address from their own row.
                if (d == 0)
                    emit(in, p.first, e, c(id));
                else
                    emit(in, p.later, e, c(id), c(id), p.row);
                emit(in, p.offset, e, c(id), p.row);
                emit(in, p.length, e, c(id), p.row);
            }
            // The second port's entries designate the second word of each slave's
            // status pair, as the second polling task writes it.
            if (second)
                emit(in, "   ModPollSetup[%d].status = &(_MOD_TAB_%s[%d].status[1]);\n", e, c(id), r0);
            else
                emit(in, "   ModPollSetup[%d].status = _MOD_TAB_%s[%d].status;\n", e, c(id), r0);
            emit(in, "   ModPollSetup[%d].cycle = * &%s;\n", e, c(tab_cycle));
            emit(in, "   ModPollSetup[%d].timer = * &%s;\n", e, c(rg_time));
            emit(in, "   ModPollSetup[%d].timeout = 5000;\n", e);
            emit(in, "   ModPollSetup[%d].s_unit = _MOD_TAB_%s[%d].unit;\n", e, c(id), r0);
            emit(in, "   strncpy(ModPollSetup[%d].identifier,\"%s\",51);\n", e,
                 c(identifier_literal(b.name, "Slave", d + 1)));
            emit(in, "   Modbus_BR_code[%d] = _MOD_TAB_%s[%d].code;\n", e, c(id), r0 + 1);
            emit(in, "   Modbus_AR_code[%d] = _MOD_TAB_%s[%d].code;\n", e, c(id), r0 + 2);
            // The name is cut to 50 characters before it is made into literal text, so strncpy
            // with 51 still copies the terminating zero.
            emit(in, "   strncpy(ModPollData[%d].name, \"%s\" ,51);\n", e, c(c_string_body(b.name.substr(0, 50))));
            // e - d is the entry of slave 0 on this port, the same for all N entries. If the
            // counter stands at 5 and N is 3, the entries 5, 6 and 7 all get 5, and those of a
            // second port, 8, 9 and 10, get 8.
            emit(in, "   ModPollData[%d].baseMasterNumber = %d;\n", e, e - d);
            if (!second) {
                emit(in, "   ModPollData[%d].portNumber = 0;\n", e);
                emit(in, "   ModPollData[%d].repeatNumber = %d;\n", e, d);
                emit(in, "   ModPollData[%d].totalRepeats = %d;\n", e, N);
            } else {
                emit(in, "   ModPollData[%d].portNumber = 1;\n", e);
                emit(in, "   ModPollData[%d].totalRepeats = %d;\n", e, N);
                emit(in, "   ModPollData[%d].repeatNumber = %d;\n", e, d);
            }
            emit(in, N > 1 ? "   ModPollData[%d].onlyRepeat = FALSE;\n" : "   ModPollData[%d].onlyRepeat = TRUE;\n", e);
            ++modpoll_setup_count;
        }
    };

    const std::string& P1 = expr_text(b, p1);
    // Without simulation a single call covers all slaves of the port, since it is given the whole
    // table. The counter then rises by one per port, against N per port in simulation.
    if (!simulate_mode) {
        emit(in, "   modpoll(&%s,&%s,_MODBUS_READ,_BW_%s,_BR_%s,\n", c(P1), c(fmt), c(id), c(id));
        emit(in, "           (unsigned short *)_AR_%s,(unsigned short *)_AW_%s,(struct modtable *)_MOD_TAB_%s,\n",
             c(id), c(id), c(id));
        // The board's call has one argument more, the first status word of its port: element 0
        // here and element 1 for the second port.
        if (board) emit(in, "          (int *)&_%s_STAT[0],", c(id));
        emit(in, "           &%s,&%s,TRUE,%d,%d);\n", c(rg_time), c(tab_cycle), looper, kind1);
        ++modpoll_setup_count;
    } else {
        sim_entries(false);
    }
    // Counts ports, not slaves, and so rises by one per port in both modes.
    ++modbus_port_list_count;
    check_sim_ports(b, "MODBUS_M");
    if (two) {
        field_rec& p2 = gen_field(b, mm::PORT_2);
        const int kind2 = port_kind(p2);
        if (!simulate_mode) {
            emit(in, "   modpoll(&%s,&%s,_MODBUS_READ,_BW_%s,_BR_%s,\n", c(p2.value), c(fmt), c(id), c(id));
            emit(in, "           (unsigned short *)_AR_%s,(unsigned short *)_AW_%s,(struct modtable *)_MOD_TAB_%s,\n",
                 c(id), c(id), c(id));
            if (board) emit(in, "           (int *)&_%s_STAT[1],", c(id));
            // This differs from the first call in the port, the FALSE flag, the next looper number
            // and the second port's kind. Both calls share the arrays, the table and the two time
            // variables.
            emit(in, "           &%s,&%s,FALSE,%d,%d);\n", c(rg_time), c(tab_cycle), looper + 1, kind2);
            ++modpoll_setup_count;
        } else {
            sim_entries(true);
        }
        ++modbus_port_list_count;
    }
    // The rate is given in seconds and stored in milliseconds, so 0.5 becomes 500.
    const double scan = rc_value(expr_text(b, gen_field(b, mm::SCAN_RATE))) * 1000.0;
    // The upper limit is the largest 32-bit signed number, 2147483647 ms. A rate of 2147483 s
    // gives 2147483000 and passes, 2147484 s does not. The finite test comes first, because a NaN
    // would pass both comparisons.
    if (!std::isfinite(scan) || scan < 0.0 || scan > 2147483647.0) {
        con_error("\n\n\n\nERROR:  %s.SCAN_RATE: the scan rate must be from 0 to 2147483 seconds.\n\n\n\n",
                  c(b.name));
        coder_exit(2);
    }
    // The cast drops any fraction of a millisecond: a rate of 0.0015 s is stored as 1.
    emit(in, "   %s = %ld;\n", c(tab_cycle), static_cast<long>(scan));
    // The block's own pass code adds its period to this variable, so it needs a defined start
    // value.
    emit(in, "   %s = 0;\n", c(rg_time));
}

// The names and settings of a MODBUS_M block that its slave definitions share.
struct master_names {
    FILE* s;
    // The strings are held by reference, and zero is a local of gen_modbus_m. The struct is
    // therefore valid only during that call and must not be kept.
    const std::string& id;
    bool board;
    bool two;
    double period_s;
    const std::string& zero;
    const std::string& link1;
    const std::string& link2;
    const std::string& err1;
    const std::string& err2;
    // Index into ModbusLooper for the first port; the second port's lines use looper1 + 1.
    int looper1;
};

// Slave definition `i`: its address and time-out, the link and error outputs from the
// status words, and on the board the watchdog of each port's polling task.
void master_slave_link(block_rec& b, int i, const master_names& mc) {
    output_streams_t& o = output_streams;
    const std::string& timeout = expr_text(b, slave(b, i, mm_slave::TIMEOUT_));
    // The table row points to this variable as its unit, so the slave address is copied into it on
    // every pass and may come from a changing input.
    emit(mc.s, "   %s = %s;\n", c(slave(b, i, mm_slave::S_ADD_T_).value),
         c(expr_text(b, slave(b, i, mm_slave::S_ADD_))));
    // The time-out is in seconds and the table wants whole milliseconds: 2.5 becomes 2500. The
    // line goes into the start-up code as well, so the value is there before the block's first
    // pass.
    for (FILE* f : {mc.s, o.tmp_init})
        emit(f, "   %s = REAL_TRUNC(REAL_MUL(%s,%s));\n", c(slave(b, i, mm_slave::TO_TEMP_).value), c(timeout),
             c(rclookup(1000.0)));
    // These four variables belong to the block, not to the slave. They are cleared at the head of
    // each slave's lines, otherwise one slave's error would be reported for the next. The second
    // port's pair is cleared even with one port, because master_slave_errors tests err2 in either
    // case.
    emit(mc.s, "   %s = FALSE;\n", c(mc.link1));
    emit(mc.s, "   %s = 0;\n", c(mc.err1));
    emit(mc.s, "   %s = FALSE;\n", c(mc.link2));
    emit(mc.s, "   %s = 0;\n", c(mc.err2));
    // Status 23 is reported as a link error, any other value except 0 as an exception number, and
    // 0 as neither. One status word thus never raises both.
    emit(mc.s, "   if (_%s_STAT[%d] == 23)\n", c(mc.id), 2 * i);
    emit(mc.s, "      %s = TRUE;\n", c(mc.link1));
    emit(mc.s, "   else if (_%s_STAT[%d] != 0)\n", c(mc.id), 2 * i);
    emit(mc.s, "      %s = _%s_STAT[%d];\n", c(mc.err1), c(mc.id), 2 * i);
    // One watchdog per port: the first slave's lines advance it, every slave's
    // lines compare it with the slave's own time-out.
    if (mc.board) {
        // The variables and the lines that advance the timer appear once per block. If each slave
        // wrote them, the timer would advance several times in one pass.
        if (i == 0) {
            emit(o.tmp_rt_v, "int _%s_Last_Looper1;\n", c(mc.id));
            emit(o.tmp_rt_v, "REAL _%s_Timer1;\n", c(mc.id));
            emit(o.tmp_hdr, "extern int _%s_Last_Looper1;\n", c(mc.id));
            emit(o.tmp_hdr, "extern REAL _%s_Timer1;\n", c(mc.id));
            emit(mc.s, "   if (ModbusLooper[%d] == _%s_Last_Looper1)\n", mc.looper1, c(mc.id));
            emit(mc.s, "      {\n");
            // The timer advances by half a period and is compared with twice the time-out. With a
            // period of 0.1 s and a time-out of 1 s it gains 0.05 per pass and trips above 2.0,
            // after about 40 passes or 4 s without movement of the looper.
            emit(mc.s, "      _%s_Timer1 = REAL_ADD(_%s_Timer1,%s);\n", c(mc.id), c(mc.id), c(rclookup(mc.period_s / 2)));
            emit(mc.s, "      if (REAL_GTR(_%s_Timer1, REAL_MUL(%s,%s)))\n", c(mc.id), c(timeout), c(rclookup(2.0)));
            emit(mc.s, "         {\n");
            emit(mc.s, "         %s = TRUE;\n", c(mc.link1));
            emit(mc.s, "         }\n");
            emit(mc.s, "      }\n");
            emit(mc.s, "   else\n");
            emit(mc.s, "      {\n");
            // Any change of the looper number shows that the polling task is running, so the timer
            // starts again from zero and the new number is remembered for the next pass.
            emit(mc.s, "      _%s_Timer1 = %s;\n", c(mc.id), c(mc.zero));
            emit(mc.s, "      _%s_Last_Looper1 = ModbusLooper[%d];\n", c(mc.id), mc.looper1);
            emit(mc.s, "      }\n");
        } else {
            // Later slaves only read the timer that slave 0's lines have just advanced in the same
            // pass, so slave 0 must come first.
            emit(mc.s, "   if (REAL_GTR(_%s_Timer1, REAL_MUL(%s,%s)))\n", c(mc.id), c(timeout), c(rclookup(2.0)));
            emit(mc.s, "      %s = TRUE;\n", c(mc.link1));
        }
    }
    // The counter rises once per slave and port, although only the last slave's numbers are
    // watched. gen_modbus_m works out looper1 beforehand from this same step, so the two must
    // change together.
    ++modbus_looper_count;
    if (mc.two) {
        // The odd word of the slave's pair is the second port's status, read by the same rules as
        // the first.
        emit(mc.s, "   if (_%s_STAT[%d] == 23)\n", c(mc.id), 2 * i + 1);
        emit(mc.s, "      %s = TRUE;\n", c(mc.link2));
        emit(mc.s, "   else if(_%s_STAT[%d] != 0)\n", c(mc.id), 2 * i + 1);
        emit(mc.s, "      %s = _%s_STAT[%d];\n", c(mc.err2), c(mc.id), 2 * i + 1);
        if (mc.board) {
            if (i == 0) {
                emit(o.tmp_rt_v, "int _%s_Last_Looper2;\n", c(mc.id));
                emit(o.tmp_rt_v, "REAL _%s_Timer2;\n", c(mc.id));
                emit(o.tmp_hdr, "extern int _%s_Last_Looper2;\n", c(mc.id));
                emit(o.tmp_hdr, "extern REAL _%s_Timer2;\n", c(mc.id));
                // The second port's watchdog has its own timer and remembered number, so a stopped
                // task on one port does not raise the other's link error. Here the timer gains the
                // full period and is compared with the time-out itself: 0.1 s and 1 s trip after
                // about 10 passes.
                emit(mc.s, "   if (ModbusLooper[%d] == _%s_Last_Looper2)\n", mc.looper1 + 1, c(mc.id));
                emit(mc.s, "      {\n");
                emit(mc.s, "      _%s_Timer2 = REAL_ADD(_%s_Timer2,%s);\n", c(mc.id), c(mc.id), c(rclookup(mc.period_s)));
                emit(mc.s, "      if (REAL_GTR(_%s_Timer2,%s))\n", c(mc.id), c(timeout));
                emit(mc.s, "         {\n");
                emit(mc.s, "         %s = TRUE;\n", c(mc.link2));
                emit(mc.s, "         }\n");
                emit(mc.s, "      }\n");
                emit(mc.s, "   else\n");
                emit(mc.s, "      {\n");
                emit(mc.s, "      _%s_Timer2 = %s;\n", c(mc.id), c(mc.zero));
                emit(mc.s, "      _%s_Last_Looper2 = ModbusLooper[%d];\n", c(mc.id), mc.looper1 + 1);
                emit(mc.s, "      }\n");
            } else {
                emit(mc.s, "   if (REAL_GTR(_%s_Timer2,%s))\n", c(mc.id), c(timeout));
                emit(mc.s, "      %s = TRUE;\n", c(mc.link2));
            }
        }
        ++modbus_looper_count;
    }
}

// Slave definition `i`'s coils and registers, at `position` (coils written, booleans
// read, registers read, registers written) in the block's arrays, which it advances.
void master_slave_data(block_rec& b, int i, const master_names& mc, int position[4]) {
    output_streams_t& o = output_streams;
    // Coils written.
    if (range_used(b, i, 0)) {
        field_rec& g = slave(b, i, mm_slave::RPTbw);
        for (int e = 0; e < group_instance_count(g); ++e) {
            const field_rec& v = raw_member(g, e, mm_bw::BW_V_);
            // An element without a variable writes nothing but keeps its place. With the second of
            // three left empty, elements 0 and 2 are assigned, and the row's count of 3 still fits
            // the array.
            if (given(v)) emit(mc.s, "     _BW_%s[%d] = %s;\n", c(mc.id), position[0], c(v.value));
            ++position[0];
        }
    }
    // Booleans read.
    if (range_used(b, i, 1)) {
        field_rec& g = slave(b, i, mm_slave::RPTbr);
        const int n = group_instance_count(g);
        // This opens a brace in the generated code, which the line after the loop closes.
        master_read_condition(mc.s, b, i, mc.two);
        for (int e = 0; e < n; ++e)
            emit(mc.s, "      %s = _BR_%s[%d];\n", c(raw_member(g, e, mm_br::BR_V_).value), c(mc.id), position[1] + e);
        emit(mc.s, "      }\n");
        emit(mc.s, "   else\n");
        emit(mc.s, "      {\n");
        for (int e = 0; e < n; ++e) {
            const std::string& d = member_text(b, g, e, mm_br::BR_D_);
            // While the values are not taken, the default goes to the output and also into the
            // array. When the condition turns true again, the output continues from the default
            // until a new value is polled.
            emit(mc.s, "      _BR_%s[%d] = %s = %s;\n", c(mc.id), position[1] + e,
                 c(raw_member(g, e, mm_br::BR_V_).value), c(d));
            // The array also starts with the defaults, so a first pass that already takes the read
            // values finds them there.
            emit(o.tmp_init, "   _BR_%s[%d] = %s;\n", c(mc.id), position[1] + e, c(d));
        }
        emit(mc.s, "      }\n");
        // The position moves only after both loops, since each adds its own e to the same starting
        // point.
        position[1] += n;
    }
    // Registers read.
    if (range_used(b, i, 2)) {
        field_rec& g = slave(b, i, mm_slave::RPTar);
        const int n = group_instance_count(g);
        master_read_condition(mc.s, b, i, mc.two);
        for (int e = 0; e < n; ++e) {
            field_rec& m = raw_member(g, e, mm_ar::AR_M_);
            const std::string& v = raw_member(g, e, mm_ar::AR_V_).value;
            // The multiplier turns the raw register into the output value: with 0.1 a register of
            // 250 reads as 25.0. Where scales says no, the multiplication is left out of the
            // generated code.
            if (scales(m))
                emit(mc.s, "      %s = REAL_MUL(%s,REAL_FLOAT(_AR_%s[%d]));\n", c(v), c(expr_text(b, m)), c(mc.id),
                     position[2] + e);
            else
                emit(mc.s, "      %s = REAL_FLOAT(_AR_%s[%d]);\n", c(v), c(mc.id), position[2] + e);
        }
        emit(mc.s, "      }\n");
        emit(mc.s, "   else\n");
        emit(mc.s, "      {\n");
        // The default goes into the register as the block reads it back, signed
        // (LIMIT_INT16); a register written to the slave is limited as the slave's
        // masters' registers are (LIMIT_WORD16).
        for (int e = 0; e < n; ++e) {
            field_rec& m = raw_member(g, e, mm_ar::AR_M_);
            const std::string& v = raw_member(g, e, mm_ar::AR_V_).value;
            const std::string& d = member_text(b, g, e, mm_ar::AR_D_);
            emit(mc.s, "      %s = %s;\n", c(v), c(d));
            if (scales(m)) {
                // The default is an output value, so it is divided by the multiplier to get back
                // to register units: 25.0 with 0.1 gives 250, which the read line above would turn
                // into 25.0 again.
                emit(mc.s, "      _AR_%s[%d] = LIMIT_INT16(REAL_ROUND(REAL_DIV(%s,%s)));\n", c(mc.id), position[2] + e,
                     c(d), c(expr_text(b, m)));
                emit(o.tmp_init, "   _AR_%s[%d] = LIMIT_INT16(REAL_ROUND(REAL_DIV(%s,%s)));\n", c(mc.id),
                     position[2] + e, c(d), c(expr_text(b, m)));
            } else {
                emit(mc.s, "      _AR_%s[%d] = LIMIT_INT16(REAL_ROUND(%s));\n", c(mc.id), position[2] + e, c(d));
                emit(o.tmp_init, "   _AR_%s[%d] = LIMIT_INT16(REAL_ROUND(%s));\n", c(mc.id), position[2] + e, c(d));
            }
        }
        emit(mc.s, "      }\n");
        position[2] += n;
    }
    // Registers written.
    if (range_used(b, i, 3)) {
        field_rec& g = slave(b, i, mm_slave::RPTaw);
        for (int e = 0; e < group_instance_count(g); ++e) {
            field_rec& m = raw_member(g, e, mm_aw::AW_M_);
            const field_rec& v = raw_member(g, e, mm_aw::AW_V_);
            if (given(v)) {
                // Here the multiplier works from value to register, the other way round from the
                // registers read: a value of 12.34 with 10 is written as 123.
                if (scales(m))
                    emit(mc.s, "   _AW_%s[%d] = LIMIT_WORD16(REAL_ROUND(REAL_MUL(%s,%s)));\n", c(mc.id), position[3],
                         c(expr_text(b, m)), c(v.value));
                else
                    emit(mc.s, "   _AW_%s[%d] = LIMIT_WORD16(REAL_ROUND(%s));\n", c(mc.id), position[3], c(v.value));
            }
            // Advanced for elements without a variable too, so that the indexes stay in step with
            // the count in the table row.
            ++position[3];
        }
    }
}

// Slave definition `i`'s link outputs and its exceptions.
void master_slave_errors(block_rec& b, int i, const master_names& mc) {
    output_streams_t& o = output_streams;
    // Link outputs.
    emit(mc.s, "   if (%s == TRUE) \n", c(mc.link1));
    // The slave's output is set only now, from the block-wide link1, after both the status word
    // and the watchdog have had their say.
    emit(mc.s, "      %s = TRUE;\n", c(slave(b, i, mm_slave::L_ERR_1_).value));
    emit(mc.s, "   else\n");
    emit(mc.s, "      %s = FALSE;\n", c(slave(b, i, mm_slave::L_ERR_1_).value));
    if (mc.two) {
        emit(mc.s, "   if (%s == TRUE) \n", c(mc.link2));
        emit(mc.s, "      %s = TRUE;\n", c(slave(b, i, mm_slave::L_ERR_2_).value));
        emit(mc.s, "   else\n");
        emit(mc.s, "      %s = FALSE;\n", c(slave(b, i, mm_slave::L_ERR_2_).value));
    } else {
        // This line follows a complete if and else in the generated code, so it runs on every
        // pass: with a single port the second link output stays TRUE. master_read_condition leaves
        // that output out of its test in this case.
        emit(mc.s, "      %s = TRUE;\n", c(slave(b, i, mm_slave::L_ERR_2_).value));
    }
    // Exceptions.
    const std::string& e_err_1 = slave(b, i, mm_slave::E_ERR_1_).value;
    const std::string& e_num_1 = slave(b, i, mm_slave::E_NUM_1_).value;
    const std::string& e_err_2 = slave(b, i, mm_slave::E_ERR_2_).value;
    const std::string& e_num_2 = slave(b, i, mm_slave::E_NUM_2_).value;
    // Either the block's master reset or the slave's own reset clears the exceptions. While one is
    // TRUE, new exceptions are not recorded.
    emit(mc.s, "   if ((%s == TRUE) || (%s == TRUE))\n", c(expr_text(b, gen_field(b, mm::M_RST))),
         c(expr_text(b, slave(b, i, mm_slave::E_RST_))));
    emit(mc.s, "      {\n");
    emit(mc.s, "      %s = FALSE;\n", c(e_err_1));
    emit(mc.s, "      %s = 0;\n", c(e_num_1));
    emit(mc.s, "      %s = FALSE;\n", c(e_err_2));
    emit(mc.s, "      %s = 0;\n", c(e_num_2));
    emit(mc.s, "      }\n");
    emit(mc.s, "   else\n");
    emit(mc.s, "      {\n");
    // The exception outputs latch: a nonzero number sets them, but a return to 0 does not clear
    // them, so the last exception stays visible until a reset. With one port err2 remains 0 and
    // the second test does not pass.
    for (const auto& [num, err, out] : {std::tuple{&mc.err1, &e_err_1, &e_num_1}, std::tuple{&mc.err2, &e_err_2, &e_num_2}}) {
        emit(mc.s, "      if (%s != 0)\n", c(*num));
        emit(mc.s, "         {\n");
        emit(mc.s, "         %s = TRUE;\n", c(*err));
        emit(mc.s, "         %s = %s;\n", c(*out), c(*num));
        emit(mc.s, "         }\n");
    }
    emit(mc.s, "      }\n");
    // The latched outputs are cleared at start-up, since the pass code clears them only on a
    // reset.
    emit(o.tmp_init, "   %s = FALSE;\n", c(e_err_1));
    emit(o.tmp_init, "   %s = 0;\n", c(e_num_1));
    emit(o.tmp_init, "   %s = FALSE;\n", c(e_err_2));
    emit(o.tmp_init, "   %s = 0;\n", c(e_num_2));
}

}  // namespace

// Writes the block's pass code and, slave by slave, the declarations and start-up lines that go
// with it. The array sizes are known only after the slave loop, so the arrays are declared at the
// end. Returns 0.
int gen_modbus_m(block_rec& b) {
    output_streams_t& o = output_streams;
    FILE* s = block_stream();
    const std::string& id = block_cname(b);
    const bool board = platform_flags.cpu_5200_family != 0;
    const bool two = use_port_2(b);
    const double period_s = rg_period_s(b);
    const int T = static_cast<int>(rg_period_ms(b));
    const std::string zero = rclookup(0.0);
    const int N = group_instance_count(b, mm::RPT);
    const std::string& rg_time = gen_field(b, mm::RG_TIME).value;
    const std::string& link1 = gen_field(b, mm::LINK_ERR_1).value;
    const std::string& link2 = gen_field(b, mm::LINK_ERR_2).value;
    const std::string& err1 = gen_field(b, mm::ERR_NUM_1).value;
    const std::string& err2 = gen_field(b, mm::ERR_NUM_2).value;

    // The polling tasks get the port-1 number of the last slave definition and the
    // number after it; every watchdog line tests those, so the counter they watch is
    // the one a running task advances.
    const int step = two ? 2 : 1;
    // With the counter at 4, three slaves and two ports, the slaves take the pairs 4 and 5, 6 and
    // 7, 8 and 9, so looper1 is 4 + 2 * 2 = 8 and the second port watches 9. It must be computed
    // before the loop, which advances the counter.
    const int looper1 = modbus_looper_count + step * (N - 1);
    // Kept per block because the port lists are written in a later walk, when modbus_looper_count
    // has moved on.
    b.work[k_first_looper_word] = looper1;
    const master_names mc{s, id, board, two, period_s, zero, link1, link2, err1, err2, looper1};

    // The block's clock in milliseconds: a block that runs every 100 ms adds 100 per pass. The
    // port lists pass its address to the polling tasks.
    emit(s, "   %s = %s + %d;\n", c(rg_time), c(rg_time), T);
    emit(s, "   disableComm(&ps);  //force the other core to wait until the save is completed \n");
    int position[4] = {0, 0, 0, 0};
    int totals[4] = {0, 0, 0, 0};
    for (int i = 0; i < N; ++i) {
        // The order matters in the generated code: the link lines set the shared variables that
        // the error lines read, and both must be written before the next slave's lines clear them
        // again.
        master_slave_link(b, i, mc);
        master_address_variables(b, i);
        master_slave_data(b, i, mc, position);
        master_slave_errors(b, i, mc);
    }
    // Pairs with disableComm above, so all slaves' lines form one locked stretch. Code added
    // between the two must not leave it early, or the lock would stay held.
    emit(s, "   restoreComm(ps);  //release the lock\n");
    for (int r = 0; r < 4; ++r) totals[r] = position[r];
    // The sum is taken before the sizes are raised to 1, so that it counts real elements only.
    if (totals[0] + totals[1] + totals[2] + totals[3] > 250) new_function_request = 1;
    // With no coil to write, the array still gets one element from the next step, and this line
    // gives it a defined value.
    if (totals[0] == 0) emit(s, "   _BW_%s[0] = 0;\n", c(id));
    // C has no arrays of length 0, and the modpoll call names all four arrays whether they are
    // used or not, so each gets at least one element.
    for (int& t : totals) t = std::max(t, 1);
    emit(o.tmp_ram, "QXBOOLEAN _BW_%s[%d];\n", c(id), totals[0]);
    emit(o.tmp_hdr, "extern QXBOOLEAN _BW_%s[];\n", c(id));
    emit(o.tmp_ram, "QXBOOLEAN _BR_%s[%d];\n", c(id), totals[1]);
    emit(o.tmp_hdr, "extern QXBOOLEAN _BR_%s[];\n", c(id));
    emit(o.tmp_rt_v, "short _AR_%s[%d];\n", c(id), totals[2]);
    emit(o.tmp_hdr, "extern short _AR_%s[];\n", c(id));
    emit(o.tmp_ram, "short _AW_%s[%d];\n", c(id), totals[3]);
    emit(o.tmp_hdr, "extern short _AW_%s[];\n", c(id));
    if (is_connected(b, mm::RXTX_DLY))
        rxtx_warning("WARNING RXTX_DLY on MODBUS_M block -%s- is not supported in this platform.\n", b);
    return 0;
}

// Each block must have been through gen_modbus_m already, as its port lists take the looper number
// from the work word set there.
void walk_modbus_m_ports(block_rec* root, int pass) {
    for (block_rec* b : blocks_by_name(root, "MODBUS_M")) gen_modbus_m_port_lists(*b, pass);
}

// The tables are also declared extern in the header stream, so they have to be written at file
// scope, at a point where the start-up stream is not inside a function.
void walk_modbus_m_modtables(block_rec* root) {
    for (block_rec* b : blocks_by_name(root, "MODBUS_M")) gen_modtable(*b);
}
