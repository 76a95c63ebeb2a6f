#include "blocks/blk_gen.h"

#include "build/sim_lib.h"
#include "blocks/blk_gen_pid.h"
#include "blocks/blk_gen_rm.h"
#include "blocks/blk_gen_conv.h"
#include "blocks/blk_gen_force.h"

#include "blocks/blk_gen_alarm.h"
#include "blocks/blk_gen_dynamic.h"
#include "blocks/blk_act_corr.h"
#include "blocks/blk_curves.h"
#include "blocks/blk_gdx.h"
#include "blocks/blk_usercode.h"
#include "blocks/blk_gen_signal.h"
#include "blocks/blk_gen_state.h"
#include "blocks/blk_gen_sfc.h"
#include "blocks/blk_gen_protect.h"
#include "blocks/blk_gen_ratio.h"
#include "blocks/blk_gen_power.h"
#include "blocks/blk_latch_ae.h"

#include <cstring>

#include "core/blocktree.h"
#include "core/console.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/read_ahead.h"
#include "core/realconst.h"
#include "core/vorev.h"
#include "template_fields.h"

int zblock_store_count = 0;
int zblockb_store_count = 0;
int zblocki_store_count = 0;
int zblock_read_count = 0;
int zblockb_read_count = 0;
int zblocki_read_count = 0;

namespace {
// INTERFACE, and the manager blocks, whose code is written at the end of each
// group's task: claimed, with no code from this dispatcher.
int gen_no_code(block_rec&) { return 0; }

// The standard types in the order they are compared. A null generator keeps the
// type unclaimed until its generator is built; each name occurs once.
const blk_gen_row k_table[] = {
    {"A_COMPARE", gen_a_compare},
    {"A_SW", gen_a_sw},
    {"A_NAME", gen_a_name},
    {"A_SW_REV", gen_a_sw_rev},
    {"A_TO_INT", gen_a_to_int},
    {"A_2_RM", gen_a_2_rm},
    {"A_DEADBAND", gen_a_deadband},
    {"A_MUX_HSS", gen_a_mux_hss},
    {"I_MUX_HSS", gen_i_mux_hss},
    {"B_MUX_HSS", gen_b_mux_hss},
    {"A_MUX_S_N", gen_a_mux_s_n},
    {"A_MUX_N_1", gen_a_mux_n_1},
    {"B_SW_REV", gen_b_sw_rev},
    {"B_2_RM", gen_b_2_rm},
    {"B_3_RM", gen_b_3_rm},
    {"B_NAME", gen_b_name},
    {"AO_FORCE", gen_ao_force},
    {"A_FORCE", gen_a_force},
    {"BO_FORCE", gen_bo_force},
    {"B_FORCE", gen_b_force},
    {"B_CTL", gen_b_ctl},
    {"B_CTL_T", gen_b_ctl_t},
    {"B_MON", gen_b_mon},
    {"B_LIST", gen_b_list},
    {"A_LIST", gen_a_list},
    {"I_LIST", gen_i_list},
    {"S_LIST", gen_s_list},
    {"B_ACTION", gen_b_action},
    {"QL_INPUTS", gen_ql_inputs},
    {"MOMNTARY_B", gen_momntary_b},
    {"B32_TO_I", gen_b32_to_i},
    {"B16_TO_A", gen_b16_to_a},
    {"I_TO_32B", gen_i_to_32b},
    {"A_TO_16B", gen_a_to_16b},
    {"B_TO_INT", gen_b_to_int},
    {"B_TO_STR", gen_b_to_str},
    {"B_SW", gen_b_sw},
    {"B_ALARM", gen_b_alarm},
    {"B_FUNCTION", gen_b_function},
    {"B_MUX_N_1", gen_b_mux_n_1},
    {"B_MUX_S_N", gen_b_mux_s_n},
    {"COUNTER", gen_counter},
    {"ACT_CORR", gen_act_corr},
    {"CURVES_2", gen_curves_2},
    {"CURVES_3", gen_curves_3},
    {"C_TO_F", gen_c_to_f},
    {"F_TO_C", gen_f_to_c},
    {"I_SW", gen_i_sw},
    {"I_TO_STR", gen_i_to_str},
    {"I_NAME", gen_i_name},
    {"I_COMPARE", gen_i_compare},
    {"I_MUX_S_N", gen_i_mux_s_n},
    {"I_MUX_N_1", gen_i_mux_n_1},
    {"DXDT_TRIP", gen_dxdt_trip},
    {"C_FUNCTION", gen_c_function_block},
    {"MATLAB", gen_matlab_block},
    {"LOAD_VAR", gen_load_var},
    {"RANGE_LIM", gen_range_lim},
    {"A_LIMITER", gen_a_limiter},
    {"ACCUM", gen_accum},
    {"A_MIN", gen_a_min},
    {"A_MAX", gen_a_max},
    {"A_3_RM", gen_a_3_rm},
    {"CMD_TRIM", gen_cmd_trim},
    {"DEADBAND", gen_deadband},
    {"DITHER", gen_dither},
    {"DELAY", gen_delay},
    {"GDX_CON", gdx_con},
    {"GDX_PROD", gdx_prod},
    {"GAS_FLO_EQ", gen_gas_flo_eq},
    {"HSS_BUS", gen_hss_bus},
    {"INTERFACE", gen_no_code},
    {"JMP_RATE", gen_jmp_rate},
    {"I_TO_AN", gen_i_to_an},
    {"IP_ADDRESS", gen_ip_address},
    {"I_TO_NAN", gen_i_to_nan},
    {"INTEGRATE", gen_integrate},
    {"RATIO_LIM", gen_ratio_lim},
    {"RATIO_LIM2", gen_ratio_lim2},
    {"RATE_LIMIT", gen_rate_limit},
    {"S_NAME", gen_s_name},
    {"S_MUX_N_1", gen_s_mux_n_1},
    {"S_MUX_S_N", gen_s_mux_s_n},
    {"S_COMPARE", gen_s_compare},
    {"S_SW", gen_s_sw},
    {"T_NAME", gen_t_name},
    {"T_SW", gen_t_sw},
    {"T_TO_HMS", gen_t_to_hms},
    {"T_TO_AN", gen_t_to_an},
    {"T3_SEQ", gen_t3_seq},
    {"A_TO_T", gen_a_to_t},
    {"I_TO_T", gen_i_to_t},
    {"JMP_RATE_1", gen_jmp_rate_1},
    {"LATCH", gen_latch},
    {"LATCH_R", gen_latch_r},
    {"LATCH1", gen_latch1},
    {"LATCH_AE", gen_latch_ae},
    {"LSS_BUS", gen_lss_bus},
    {"ONE_SHOT", gen_one_shot},
    {"PID_2", gen_pid_2},
    {"PID_TUNE", gen_pid_tune},
    {"PID_HYD", gen_pid_hyd},
    {"PROP", gen_prop},
    {"RAMP", gen_ramp},
    {"SAMP_HOLD", gen_samp_hold},
    {"SFC_STEP", gen_sfc_step},
    {"TC_MON", gen_tc_mon},
    {"T_MAX", gen_t_max},
    {"T_MUX_S_N", gen_t_mux_s_n},
    {"T_MUX_N_1", gen_t_mux_n_1},
    {"T_FLIPFLOP", gen_t_flipflop},
    {"ZMINUS1", gen_zminus1},
    {"ZMINUS1_I", gen_zminus1_i},
    {"ZMINUS1_B", gen_zminus1_b},
    {"NX19_FPV", gen_nx19_fpv},
    {"A_MONITOR", gen_a_monitor},
    {"SYNCHRO", gen_synchro},
    {"PROTECTRLY", gen_protectrly},
    {"LATCH_F", gen_latch_f},
    {"UD_COUNTER", gen_ud_counter},
    {"A_CURVE2", gen_a_curve2},
    {"CAL_CURVE2", gen_cal_curve2},
    {"A_CURVE3", gen_a_curve3},
    {"CAL_CURVE3", gen_cal_curve3},
    {"ASIM_IN", gen_QXIO_vmeRdReal},
    {"ASIM_OUT", gen_QXIO_vmeWrReal},
    {"BSIM_IN", gen_QXIO_vmeRdUint16},
    {"BSIM_OUT", gen_QXIO_vmeWrUint16},
    {"RULEKEEP", gen_no_code},
    {"DIALCRAFT", gen_no_code},
};
}  // namespace

const blk_gen_row* blk_gen_table(size_t& count) {
    count = sizeof k_table / sizeof k_table[0];
    return k_table;
}

bool dispatch_blk_gen(const char* template_name, block_rec* block, int /*flag: always 0, not read*/) {
    if (template_name == nullptr) return false;
    for (const blk_gen_row& row : k_table) {
        if (std::strcmp(template_name, row.type_name) != 0) continue;
        if (row.generator == nullptr || block == nullptr) return false;
        row.generator(*block);
        return true;
    }
    return false;
}

void reset_unit_delay_counters() {
    zblock_store_count = zblockb_store_count = zblocki_store_count = 0;
    zblock_read_count = zblockb_read_count = zblocki_read_count = 0;
}

// ---- Unit delays: the input is stored into the next slot of the type's array ----

int gen_zminus1(block_rec& block) {
    emit(block_stream(), "_zblock[%d] = %s;\n", zblock_store_count, gen_text(block, fld::ZMINUS1::FEEDBACK).c_str());
    ++zblock_store_count;
    return 0;
}

int gen_zminus1_b(block_rec& block) {
    emit(block_stream(), "_zblockb[%d] = %s;\n", zblockb_store_count,
         gen_text(block, fld::ZMINUS1_B::FEEDBACK).c_str());
    ++zblockb_store_count;
    return 0;
}

int gen_zminus1_i(block_rec& block) {
    emit(block_stream(), "_zblocki[%d] = %s;\n", zblocki_store_count,
         gen_text(block, fld::ZMINUS1_I::FEEDBACK).c_str());
    ++zblocki_store_count;
    return 0;
}

// ---- End of the group: each output takes the slot its own store wrote ----

int gen_zminus1_output(block_rec& block) {
    FILE* out = block_stream();
    const char* output = gen_text(block, fld::ZMINUS1::ZMINUS1).c_str();
    const int n = zblock_read_count;
    if (platform_flags.cpu_5200_family || simulate_mode) {
        // A value that is not a finite number is not passed on.
        emit(out, "if (_finite(_zblock[%d]) == FALSE)\n", n);
        emit(out, " %s = %s;\n", output, rclookup(0.0).c_str());
        emit(out, "else\n");
    }
    emit(out, " %s = _zblock[%d];\n", output, n);
    ++zblock_read_count;
    return 0;
}

int gen_zminus1_b_output(block_rec& block) {
    emit(block_stream(), "%s = _zblockb[%d];\n", gen_text(block, fld::ZMINUS1_B::ZMINUS1_B).c_str(),
         zblockb_read_count);
    ++zblockb_read_count;
    return 0;
}

int gen_zminus1_i_output(block_rec& block) {
    emit(block_stream(), "%s = _zblocki[%d];\n", gen_text(block, fld::ZMINUS1_I::ZMINUS1_I).c_str(),
         zblocki_read_count);
    ++zblocki_read_count;
    return 0;
}

// The step is active on the next pass when it stays active or any select input is TRUE.
int gen_sfc_step_inputs(block_rec& block) {
    FILE* out = block_stream();
    emit(out, "   %s =", gen_text(block, fld::SFC_STEP::SFC_STEP).c_str());
    emit(out, "\n        (  %s", gen_text(block, fld::SFC_STEP::TRAN_INT).c_str());
    const int selects = group_instance_count(block, fld::SFC_STEP::RPTs);
    for (int i = 0; i < selects; ++i)
        emit(out, "\n        || %s",
             group_member(block, fld::SFC_STEP::RPTs, i, fld::SFC_STEP::RPTs_m::SF_SEL_).value.c_str());
    emit(out, ");\n");
    return 0;
}

void gen_unit_delay_updates(int rategroup, void (*before_each)()) {
    if (rategroup < 0 || rategroup >= k_rategroup_rows) return;
    list_read_ahead ahead = start_read_ahead(rategroup_table[rategroup].list);
    for (rglist_node* node = rategroup_table[rategroup].list; node != nullptr; node = node->next) {
        step_read_ahead(ahead);
        block_rec* block = node->block;
        if (block == nullptr || block->tmpl == nullptr) continue;
        const char* type = block->tmpl->name;
        const bool written = std::strcmp(type, "ZMINUS1") == 0 || std::strcmp(type, "ZMINUS1_B") == 0 ||
                             std::strcmp(type, "ZMINUS1_I") == 0 || std::strcmp(type, "SFC_STEP") == 0;
        if (written && before_each != nullptr) before_each();
        if (std::strcmp(type, "ZMINUS1") == 0)
            gen_zminus1_output(*block);
        else if (std::strcmp(type, "ZMINUS1_B") == 0)
            gen_zminus1_b_output(*block);
        else if (std::strcmp(type, "ZMINUS1_I") == 0)
            gen_zminus1_i_output(*block);
        else if (std::strcmp(type, "SFC_STEP") == 0)
            gen_sfc_step_inputs(*block);
    }
}
