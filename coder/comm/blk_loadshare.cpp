/*
 * Generates the C code of three load-sharing block types from one routine driven by a table per
 * type. A table pairs members of the runtime's unit record with block fields and lists start
 * values for outputs. gen_unit_block first checks the board address and the field texts, then
 * writes the record, its wiring, the init call and the start values to the real-time
 * initialisation stream, and the connected inputs and the run call to the block stream. The checks
 * come first so that a refused block leaves no half-written code behind.
 */
#include "comm/blk_loadshare.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/settings.h"

namespace {

// Shortens the many %s arguments. The pointer belongs to the string passed in, so it must not be
// kept beyond that string's life.
const char* c(const std::string& s) { return s.c_str(); }

// One member of the unit record and the block field it is wired to.
struct wire {
    const char* member;
    const char* field;
};

// Start value that the real-time initialisation gives an output field.
enum class start { false_, zero, one, real_zero };
struct start_value {
    const char* field;
    start value;
};

// What distinguishes the three block types: the record type, the runtime entries,
// the node-number line and the fields in the order the code is written.
struct unit_kind {
    const char* type;           // block type, in the comment line
    const char* record;         // record type of the runtime
    const char* init_entry;
    const char* run_entry;
    // Used as a format string with two %s, first the block's C identifier and then the node number
    // text. The tables differ just in the spacing before the equals sign.
    const char* node_line;      // the node-number line
    bool comment_has_name;      // the comment names the block, not its C identifier
    // The member name node_num is what makes gen_unit_block use node_line instead of the general
    // assignment.
    std::vector<wire> inputs;   // node_num first
    // For these the record holds pointers: the address of the field's variable is stored once, and
    // the field must therefore have storage.
    std::vector<wire> outputs;
    // This list is walked on its own, apart from outputs, so an output gets a start assignment
    // just when it is named here as well.
    std::vector<start_value> starts;
};

// One-letter forms that keep the start lists below readable as tables: F writes FALSE, Z writes 0,
// O writes 1 and R writes the real constant for 0.0.
constexpr start F = start::false_, Z = start::zero, O = start::one, R = start::real_zero;

// Rows are written in the order given here, and the field names must match the template's exactly,
// since named_field ends the run on a name it can't find. The member names must likewise match the
// runtime's record, as they are pasted unchecked into the generated C.
const unit_kind k_vorb = {
    "PMN_VORB", "sPmnVorb", "InitPmnVorb", "RunPmnVorb", "%s_vars.node_num     = %s;\n", false,
    {{"node_num", "NODE_NUM"}, {"pf", "PF"}, {"load", "LOAD"}, {"load_share", "LOAD_SHARE"}, {"pf_share", "PF_SHARE"},
     {"process_master", "PROC_MSTR"}, {"breaker_closed", "BRK_CLOSED"}, {"deadbus", "DEADBUS"},
     {"db_request", "DB_REQUEST"}},
    {{"db_grant", "DB_GRANT"}, {"process_slave", "PROC_SLAVE"}, {"volt_raise", "VOLT_RAISE"},
     {"volt_lower", "VOLT_LOWER"}, {"net_nodes", "NET_NODES"}, {"ls_nodes", "LS_NODES"}, {"pf_nodes", "PF_NODES"},
     {"brkr_nodes", "BRKR_NODES"}, {"sys_pf", "SYS_PF"}, {"sys_load", "SYS_LOAD"}, {"sync_bias", "SYNC_BIAS"}},
    {{"DB_GRANT", F}, {"PROC_SLAVE", F}, {"VOLT_RAISE", F}, {"VOLT_LOWER", F}, {"NET_NODES", Z}, {"LS_NODES", Z},
     {"PF_NODES", Z}, {"BRKR_NODES", Z}, {"SYS_PF", R}, {"SYS_LOAD", R}, {"SYNC_BIAS", R}},
};

// Several fields have near twins on the other side, so take care when editing: VOLT_RAISE is an
// output, whereas RAISE_VOLT is an input that feeds in_volt_raise, and the input T_BKR_W_IN stands
// beside the output TIE_BRKR_W. Member names also differ between the tables: LS_NODES goes to
// loadshare_seg_nodes here but to ls_nodes in k_vorb. The two unit fields OL_D_UNITS and
// OL_C_UNITS start at 1, not 0.
const unit_kind k_generator = {
    "PMN_GEN", "sPmnGenerator", "InitPmnGenerator", "RunPmnGenerator", "%s_vars.node_num     = %s;\n", false,
    {{"node_num", "NODE_NUM"},
     {"pf", "PF"},
     {"load", "LOAD"},
     {"load_share", "LOAD_SHARE"},
     {"pf_share", "PF_SHARE"},
     {"process_master", "PROC_MSTR"},
     {"breaker_closed", "BRK_CLOSED"},
     {"deadbus", "DEADBUS"},
     {"db_request", "DB_REQUEST"},
     {"bus_seg_A", "BUS_SEG_A"},
     {"bus_seg_B", "BUS_SEG_B"},
     {"bus_seg_C", "BUS_SEG_C"},
     {"bus_seg_D", "BUS_SEG_D"},
     {"start_request", "START_RQST"},
     {"start_ready", "START_RDY"},
     {"stop_request", "STOP_RQST"},
     {"stop_ready", "STOP_RDY"},
     {"capacity", "CAPACITY"},
     {"power_units", "PWR_UNITS"},
     {"run_hours", "RUN_HOURS"},
     {"arbitration_algorithm", "SS_ARB_ALG"},
     {"in_volt_raise", "RAISE_VOLT"},
     {"in_volt_lower", "LOWER_VOLT"},
     {"send_sync", "SEND_SYNC"},
     {"in_sync_bias", "IN_S_BIAS"},
     {"mon_tie_brkr_enabled", "MON_TBKR"},
     {"tie_brkr_W_in", "T_BKR_W_IN"},
     {"tie_brkr_X_in", "T_BKR_X_IN"},
     {"tie_brkr_Y_in", "T_BKR_Y_IN"},
     {"tie_brkr_Z_in", "T_BKR_Z_IN"}},
    {{"tie_brkr_W", "TIE_BRKR_W"},
     {"tie_brkr_X", "TIE_BRKR_X"},
     {"tie_brkr_Y", "TIE_BRKR_Y"},
     {"tie_brkr_Z", "TIE_BRKR_Z"},
     {"db_grant", "DB_GRANT"},
     {"process_slave", "PROC_SLAVE"},
     {"mc_slave", "MC_SLAVE"},
     {"volt_raise", "VOLT_RAISE"},
     {"volt_lower", "VOLT_LOWER"},
     {"net_nodes", "NET_NODES"},
     {"seg_nodes", "SEG_NODES"},
     {"loadshare_seg_nodes", "LS_NODES"},
     {"pfshare_seg_nodes", "PF_NODES"},
     {"breaker_closed_seg_nodes", "BRKR_NODES"},
     {"start_nodes", "STRT_NODES"},
     {"stop_nodes", "STOP_NODES"},
     {"sys_pf", "SYS_PF"},
     {"sys_load", "SYS_LOAD"},
     {"sync_bias", "SYNC_BIAS"},
     {"online_demand", "ONLINE_DMD"},
     {"online_demand_units", "OL_D_UNITS"},
     {"online_capacity", "ONLINE_CAP"},
     {"online_capacity_units", "OL_C_UNITS"},
     {"start_command", "START_CMD"},
     {"stop_command", "STOP_CMD"},
     {"master_start_command", "MSTART_CMD"},
     {"master_stop_command", "MSTOP_CMD"},
     {"start_done", "START_DONE"},
     {"stop_done", "STOP_DONE"},
     {"next_start", "NEXT_START"},
     {"next_stop", "NEXT_STOP"},
     {"sys_num_id", "SYS_NUM_ID"},
     {"err_flag", "ERR_FLAG"},
     {"err_num", "ERR_NUM"},
     {"im_sync_control_master", "SM_IN_CTL"}},
    {{"TIE_BRKR_W", F}, {"TIE_BRKR_X", F}, {"TIE_BRKR_Y", F}, {"TIE_BRKR_Z", F}, {"DB_GRANT", F},
     {"PROC_SLAVE", F}, {"MC_SLAVE", F},   {"VOLT_RAISE", F}, {"VOLT_LOWER", F}, {"NET_NODES", Z},
     {"SEG_NODES", Z},  {"LS_NODES", Z},   {"PF_NODES", Z},   {"BRKR_NODES", Z}, {"STRT_NODES", Z},
     {"STOP_NODES", Z}, {"SYS_PF", R},     {"SYS_LOAD", R},   {"SYNC_BIAS", R},  {"ONLINE_DMD", R},
     {"OL_D_UNITS", O}, {"ONLINE_CAP", R}, {"OL_C_UNITS", O}, {"START_CMD", F},  {"STOP_CMD", F},
     {"MSTART_CMD", F}, {"MSTOP_CMD", F},  {"START_DONE", F}, {"STOP_DONE", F},  {"NEXT_START", Z},
     {"NEXT_STOP", Z},  {"ERR_FLAG", F},   {"ERR_NUM", Z},    {"SYS_NUM_ID", Z}, {"SM_IN_CTL", F}},
};

// VOLT_RAISE, VOLT_LOWER and SYNC_BIAS are inputs in this table, though the other two list them as
// outputs; moving a row between lists would swap a value for a pointer in the generated
// assignment. This is also the one table whose comment line shows the block's own name, and its
// node-number line has no padding.
const unit_kind k_utility = {
    "PMN_UTIL", "sPmnUtility", "InitPmnUtility", "RunPmnUtility", "%s_vars.node_num = %s;\n", true,
    {{"node_num", "NODE_NUM"},
     {"pf_command", "PF_CMD"},
     {"load_command", "LOAD_CMD"},
     {"brk_closed", "BRK_CLOSED"},
     {"group_brkr", "GRP_BKR"},
     {"master_control", "MSTR_CNTL"},
     {"deadbus", "DEADBUS"},
     {"volt_raise", "VOLT_RAISE"},
     {"volt_lower", "VOLT_LOWER"},
     {"send_sync", "SEND_SYNC"},
     {"sync_bias", "SYNC_BIAS"},
     {"real_P_demand", "P_DEMAND"},
     {"real_P_demand_units", "P_DMD_UNIT"},
     {"reactive_Q_demand", "Q_DEMAND"},
     {"reactive_Q_demand_units", "Q_DMD_UNIT"},
     {"db_request", "DB_REQUEST"},
     {"bus_seg_A", "BUS_SEG_A"},
     {"bus_seg_B", "BUS_SEG_B"},
     {"bus_seg_C", "BUS_SEG_C"},
     {"bus_seg_D", "BUS_SEG_D"},
     {"start_request", "START_RQST"},
     {"start_all", "START_ALL"},
     {"stop_all", "STOP_ALL"},
     {"stop_request", "STOP_RQST"},
     {"start_test", "START_TEST"},
     {"stop_test", "STOP_TEST"},
     {"ss_genset1", "SS_GS1"},
     {"ss_genset2", "SS_GS2"},
     {"ss_genset3", "SS_GS3"},
     {"ss_genset4", "SS_GS4"},
     {"ss_genset5", "SS_GS5"},
     {"ss_genset6", "SS_GS6"},
     {"ss_genset7", "SS_GS7"},
     {"ss_genset8", "SS_GS8"},
     {"ss_genset9", "SS_GS9"},
     {"ss_genset10", "SS_GS10"},
     {"ss_genset11", "SS_GS11"},
     {"ss_genset12", "SS_GS12"},
     {"ss_genset13", "SS_GS13"},
     {"ss_genset14", "SS_GS14"},
     {"ss_genset15", "SS_GS15"},
     {"ss_genset16", "SS_GS16"},
     {"mon_tie_brkr_enabled", "MON_TBKR"},
     {"tie_brkr_W_in", "T_BKR_W_IN"},
     {"tie_brkr_X_in", "T_BKR_X_IN"},
     {"tie_brkr_Y_in", "T_BKR_Y_IN"},
     {"tie_brkr_Z_in", "T_BKR_Z_IN"}},
    {{"tie_brkr_W", "TIE_BRKR_W"},
     {"tie_brkr_X", "TIE_BRKR_X"},
     {"tie_brkr_Y", "TIE_BRKR_Y"},
     {"tie_brkr_Z", "TIE_BRKR_Z"},
     {"db_grant", "DB_GRANT"},
     {"net_nodes", "NET_NODES"},
     {"seg_nodes", "SEG_NODES"},
     {"loadshare_seg_nodes", "LS_NODES"},
     {"pfshare_seg_nodes", "PF_NODES"},
     {"breaker_closed_seg_nodes", "BRKR_NODES"},
     {"start_nodes", "STRT_NODES"},
     {"stop_nodes", "STOP_NODES"},
     {"start_ready_nodes", "STRT_READY"},
     {"stop_ready_nodes", "STOP_READY"},
     {"sys_pf", "SYS_PF"},
     {"sys_load", "SYS_LOAD"},
     {"total_real_P_demand", "TOT_P_DMD"},
     {"total_real_P_demand_units", "TOT_P_UNIT"},
     {"total_reactive_Q_demand", "TOT_Q_DMD"},
     {"total_reactive_Q_demand_units", "TOT_Q_UNIT"},
     {"mc_brkr", "MC_BKRS"},
     {"grp_brkr", "GRP_BKRS"},
     {"online_demand", "ONLINE_DMD"},
     {"online_demand_units", "OL_D_UNITS"},
     {"online_capacity", "ONLINE_CAP"},
     {"online_capacity_units", "OL_C_UNITS"},
     {"start_done", "START_DONE"},
     {"stop_done", "STOP_DONE"},
     {"next_start", "NEXT_START"},
     {"next_stop", "NEXT_STOP"},
     {"sys_num_id", "SYS_NUM_ID"},
     {"im_control_master", "M_IN_CTL"},
     {"master_in_control", "M_CTL"},
     {"im_sync_control_master", "SM_IN_CTL"},
     {"err_flag", "ERR_FLAG"},
     {"err_num", "ERR_NUM"}},
    {{"TIE_BRKR_W", F}, {"TIE_BRKR_X", F}, {"TIE_BRKR_Y", F}, {"TIE_BRKR_Z", F}, {"DB_GRANT", F},
     {"NET_NODES", Z},  {"SEG_NODES", Z},  {"LS_NODES", Z},   {"PF_NODES", Z},   {"BRKR_NODES", Z},
     {"STRT_NODES", Z}, {"STOP_NODES", Z}, {"STRT_READY", Z}, {"STOP_READY", Z}, {"SYS_PF", R},
     {"SYS_LOAD", R},   {"TOT_P_DMD", R},  {"TOT_P_UNIT", O}, {"TOT_Q_DMD", R},  {"TOT_Q_UNIT", O},
     {"MC_BKRS", Z},    {"ONLINE_DMD", R}, {"OL_D_UNITS", O}, {"ONLINE_CAP", R}, {"OL_C_UNITS", O},
     {"START_DONE", F}, {"STOP_DONE", F},  {"NEXT_START", Z}, {"NEXT_STOP", Z},  {"ERR_FLAG", F},
     {"ERR_NUM", Z},    {"SYS_NUM_ID", Z}, {"M_IN_CTL", F},   {"M_CTL", F},      {"SM_IN_CTL", F}},
};

// The field of the block's own array named `name` (template field names are unique
// within a template); a name the template lacks ends the run with exit code 255.
field_rec& named_field(block_rec& b, const char* name) {
    // A linear search that skips fields without a template entry. The reference returned points
    // into b.fields, which lets a caller recover the position by pointer subtraction; it holds as
    // long as that array isn't resized.
    for (int pos = 0; pos < b.field_count(); ++pos)
        if (b.fields[static_cast<size_t>(pos)].tfield != nullptr &&
            std::strcmp(b.fields[static_cast<size_t>(pos)].tfield->name, name) == 0) {
            gen_text(b, pos);  // a required input left empty is refused here
            return b.fields[static_cast<size_t>(pos)];
        }
    con_error("\nError -- Block: %s  Type: %s has no field %s\n", c(b.name), b.tmpl != nullptr ? b.tmpl->name : "",
              name);
    coder_exit(255);
}

// The field's text as a C expression: an empty, unconnected input is refused.
const std::string& expr(block_rec& b, const char* name) {
    // Both conditions are needed: an empty text is refused just when nothing is connected, and a
    // connected field passes whatever its text is. The lookup through named_field has by then
    // applied its own check for required inputs.
    field_rec& f = named_field(b, name);
    if (f.value.empty() && !is_connected(f)) refuse_field(b, f, "holds no value");
    return f.value;
}

// Writes one unit block of the given kind. Its order is part of the contract: checks, then the
// record definition, then inputs and output pointers, then the init call and start values, and
// last the run call. The channel number is used just for the comment in the generated code and has
// no effect on the wiring.
void gen_unit_block(block_rec& b, const unit_kind& k, int channel) {
    output_streams_t& o = output_streams;
    FILE* rtx = o.tmp_rtx;
    FILE* code = block_stream();
    const std::string& id = block_cname(b);
    // The power-sensing module that names the block gives it the bus base address of
    // the network board; without one the unit has no board to open.
    const unsigned base = static_cast<unsigned>(b.work[0]);
    // A base of 0 means that no module has claimed the block, so whatever fills work[0] must have
    // run before this function.
    if (base == 0) {
        con_error("\n\n\n\nERROR:  %s block -%s- is named by no power-sensing module (ORV_OSTRL): the load-sharing\n",
                  k.type, c(b.name));
        con_error("        network has no board. Name the block in the PMN field of its ORV_OSTRL module.\n\n\n\n");
        coder_exit(2);
    }
    // Every text the code needs is checked before any of it is written.
    for (const wire& w : k.inputs) expr(b, w.field);
    // require_storage wants a position, which is the distance of the found field from the start of
    // the array: the field at index 12 gives 12. Without storage the address taken of the output
    // further down would have nothing to point at.
    for (const wire& w : k.outputs) require_storage(b, static_cast<int>(&named_field(b, w.field) - b.fields.data()));
    // The enable isn't in the input tables because it is no record member; it goes straight into
    // the run call as an argument. Fetching it here puts its check ahead of the first output too.
    const std::string& enable = expr(b, "B_ENABLE");

    emit(rtx, "\n");
    emit(o.tmp_rt_v, "struct %s   %s_vars;\n", k.record, c(id));
    emit(o.tmp_hdr, "extern struct %s   %s_vars;\n", k.record, c(id));
    for (const wire& w : k.inputs) {
        const field_rec& f = named_field(b, w.field);
        // A connected input can change, so its assignment goes into the block code and is repeated
        // on each pass; an unconnected one is a fixed text and is assigned once at initialisation.
        // For an identifier u1 and LOAD_SHARE left at TRUE, u1_vars.load_share = TRUE; is written
        // once.
        FILE* out = is_connected(f) ? code : rtx;
        if (std::strcmp(w.member, "node_num") == 0)
            emit(out, k.node_line, c(id), c(f.value));
        else
            emit(out, "%s_vars.%s = %s;\n", c(id), w.member, c(f.value));
    }
    for (const wire& w : k.outputs) {
        const std::string& ref = named_field(b, w.field).value;
        // This member alone gets a cast, which gives the pointer the type unsigned int * whatever
        // type the field's variable is declared with.
        if (std::strcmp(w.member, "sys_num_id") == 0)
            emit(rtx, "%s_vars.sys_num_id = (unsigned int *) &%s;\n", c(id), c(ref));
        else
            emit(rtx, "%s_vars.%s = &%s;\n", c(id), w.member, c(ref));
    }
    // The channel is counted from 0 here but shown from 1, so channel 0 appears as chan1.
    emit(rtx, "\n/* %s(chan%d) BLOCK NAME - %s */\n", k.type, channel + 1, c(k.comment_has_name ? b.name : id));
    // The init call is written after the pointer assignments and the fixed inputs, so these are in
    // place in the record when the generated code reaches it.
    emit(rtx, "\n  %s(prio_COMMUNICATIONS,0x%X);\n\n", k.init_entry, base);
    // Fetched once ahead of the loop, as several start values share the same text for the real
    // zero.
    const std::string real_zero = rc_name(0.0);
    for (const start_value& s : k.starts) {
        const std::string& ref = named_field(b, s.field).value;
        // The value is assigned to the output variable itself, not through the record's pointer,
        // so the line needs nothing from the record.
        switch (s.value) {
        case start::false_: emit(rtx, "%s = FALSE;\n", c(ref)); break;
        case start::zero: emit(rtx, "%s = 0;\n", c(ref)); break;
        case start::one: emit(rtx, "%s = 1;\n", c(ref)); break;
        case start::real_zero: emit(rtx, "%s = %s;\n", c(ref), c(real_zero)); break;
        }
    }
    // Written after the connected inputs, so the run entry sees values copied in the same pass.
    // The enable is passed along rather than wrapped around the call, which means the entry is
    // called even while the block is disabled.
    emit(code, "%s(&%s_vars, %s);\n", k.run_entry, c(id), c(enable));
}

}  // namespace

// The three entry points differ just in the table they pass on, so a change to gen_unit_block
// reaches all three block types.
void gen_ls_vorb_block(block_rec& block, int channel) { gen_unit_block(block, k_vorb, channel); }
void gen_ls_generator_block(block_rec& block, int channel) { gen_unit_block(block, k_generator, channel); }
void gen_ls_utility_block(block_rec& block, int channel) { gen_unit_block(block, k_utility, channel); }

