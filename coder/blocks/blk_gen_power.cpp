#include "blocks/blk_gen_power.h"

#include <cmath>
#include <string>

#include "blocks/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"

namespace {
const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }
const char* cname(const block_rec& b) { return block_cname(b).c_str(); }

// ---- GAS_FLO_EQ -------------------------------------------------------------------
namespace gas {
constexpr int out = 1, enable = 2, area_x1000 = 3, pres_ratio = 4, choked_flo = 5, output_lmt = 6, input_flt = 7,
              calc_area = 8, in_area = 9, in_flow = 10, min_out = 11, max_out = 12, k = 13, sg = 14, z_factor = 15,
              temp_f = 16, cd = 17, p1 = 18, p2 = 19, rst = 20;

struct member_line {
    const char* format;
    int pos;
};
// Output pointers bound at start-up, in their order.
constexpr member_line k_bindings[] = {
    {"%s_vars.output      = &%s;\n", out},        {"%s_vars.area_1000   = &%s;\n", area_x1000},
    {"%s_vars.pres_ratio  = &%s;\n", pres_ratio}, {"%s_vars.choked_flow = &%s;\n", choked_flo},
    {"%s_vars.output_lim  = &%s;\n", output_lmt}, {"%s_vars.input_flt   = &%s;\n", input_flt},
};
// Values copied on every pass after area_flow, in their order.
constexpr member_line k_values[] = {
    {"%s_vars.min_out   = %s;\n", min_out}, {"%s_vars.max_out   = %s;\n", max_out},
    {"%s_vars.k         = %s;\n", k},       {"%s_vars.sg        = %s;\n", sg},
    {"%s_vars.z_factor  = %s;\n", z_factor}, {"%s_vars.temp_f    = %s;\n", temp_f},
    {"%s_vars.cd        = %s;\n", cd},      {"%s_vars.p1        = %s;\n", p1},
    {"%s_vars.p2        = %s;\n", p2},      {"%s_vars.reset     = %s;\n", rst},
};
}  // namespace gas

// ---- NX19_FPV ---------------------------------------------------------------------
namespace nx19 {
constexpr int out = 1, enable = 2, alm = 3, tau_lim = 4;

struct member_line {
    const char* format;
    int pos;
};
constexpr member_line k_inputs[] = {
    {"%s_vars.mol_co2 = %s;\n", 5}, {"%s_vars.mol_n2  = %s;\n", 6}, {"%s_vars.pf      = %s;\n", 7},
    {"%s_vars.tf      = %s;\n", 8}, {"%s_vars.sg      = %s;\n", 9},
};
constexpr member_line k_outputs[] = {
    {"%s_vars.alm      = &%s;\n", alm}, {"%s_vars.tau_lim  = &%s;\n", tau_lim}, {"%s_vars.output   = &%s;\n", out}};
}  // namespace nx19

// ---- SYNCHRO ----------------------------------------------------------------------
namespace sync {
constexpr int sync_dis = 1, sync_run = 2, sync_check = 3, sync_per = 4, mode_out = 5, man_open = 17, bkr_aux = 18,
              close_bkr = 19, open_bkr = 20;

struct member_field {
    const char* member;
    int pos;
};
// Value members in the order they are written.
constexpr member_field k_values[] = {
    {"CloseAttemptsSp", 36}, {"TokenStatus", 21},     {"RecloseDelaySp", 40},   {"SyncTimeoutSp", 43},
    {"GenVolt", 8},          {"BusVolt", 9},          {"GenFreq", 10},          {"BusFreq", 11},
    {"GenPhase", 12},        {"BusPhase", 13},        {"DeadbusEnableSp", 37},  {"SvVoltageWindow", 45},
    {"SvSlipFreqRefSp", 47}, {"SvSlipWindowSp", 38},  {"SvDwellSp", 32},        {"SvBreakerDelaySp", 33},
    {"SvPhaseMatch", 46},    {"SyncGain", 41},        {"SyncStability", 42},    {"VoltRampTm", 48},
    {"SvMaxPhaseSp", 39},    {"SvHoldTime", 35},      {"VoltageMatchSp", 44},   {"CbAuxSw", 18},
    {"DeadGen", 14},         {"DeadBus", 15},         {"GenVoltOk", 16},        {"AutoResyncSp", 49},
    {"BreakerType", 34},     {"ManualOpen", 17},
};
// Output pointers bound at start-up, in their order.
constexpr member_field k_outputs[] = {
    {"TokenCommand", 22}, {"SyncBias", 27},   {"VoltBias", 28},    {"BkrCloseRelay", 19}, {"SpeedRaise", 23},
    {"SpeedLower", 24},   {"VoltRaise", 25},  {"VoltLower", 26},   {"OpenBkr", 20},       {"SyncTimeout", 30},
    {"CloseFault", 31},   {"SyncScopeOut", 29}, {"StateOut", 6},
};
// The member-access text between the record and its members.
constexpr const char* k_access = ".";
}  // namespace sync
}  // namespace

int gen_gas_flo_eq(block_rec& b) {
    using namespace gas;
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, enable);
    if (en == enable_state::suppressed) return 0;
    const char* v = cname(b);
    FILE* rtx = output_streams.tmp_rtx;
    emit(rtx, "\n");
    emit(output_streams.tmp_rt_v, "struct gas_rate_eq   %s_vars;\n", v);
    emit(output_streams.tmp_hdr, "extern struct gas_rate_eq   %s_vars;\n", v);

    emit(rtx, "%s_vars.calc_area   = %s;\n", v, txt(b, calc_area));
    for (const member_line& m : k_bindings) emit(rtx, m.format, v, txt(b, m.pos));

    const int area_flow = text_is_true(gen_text(b, calc_area)) ? in_flow : in_area;
    emit(o, "%s_vars.area_flow = %s;\n", v, txt(b, area_flow));
    for (const member_line& m : k_values) emit(o, m.format, v, txt(b, m.pos));
    emit(o, "gas_rate_eq(&%s_vars);\n", v);
    end_enable(o, en);
    return 0;
}

int gen_nx19_fpv(block_rec& b) {
    using namespace nx19;
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, enable);
    if (en == enable_state::suppressed) return 0;
    const char* v = cname(b);
    FILE* rtx = output_streams.tmp_rtx;
    emit(output_streams.tmp_rt_v, "struct nx19_s  %s_vars;\n", v);
    emit(output_streams.tmp_hdr, "extern struct nx19_s      %s_vars;\n", v);
    // A connected input is copied before every call, a constant one once at start-up.
    for (const member_line& m : k_inputs) emit(is_connected(b, m.pos) ? o : rtx, m.format, v, txt(b, m.pos));
    for (const member_line& m : k_outputs) emit(rtx, m.format, v, txt(b, m.pos));
    emit(o, "_nx19(&%s_vars);\n", v);
    end_enable(o, en);
    return 0;
}

int gen_synchro(block_rec& b) {
    using namespace sync;
    FILE* o = block_stream();
    FILE* rtx = output_streams.tmp_rtx;
    const char* v = cname(b);
    emit(output_streams.tmp_rt_v, "struct synchronizer  %s_vars;\n", v);
    emit(output_streams.tmp_hdr, "extern struct synchronizer   %s_vars;\n", v);

    // Passes per second, the nearest whole number with halves rounded up (12.5 gives
    // 13): taken from the period in milliseconds, which is exact.
    const double clocks = std::floor(1000.0 / rg_period_ms(b) + 0.5);
    emit(rtx, "   %s_vars%sClocksPerSec = %1.0f;\n", v, k_access, clocks);
    emit(rtx, "   %s_vars%sSampleTime = %s;\n", v, k_access, rc_name(rg_period_s(b)).c_str());

    for (const member_field& m : k_values) {
        if (is_connected(b, m.pos))
            emit(o, "   %s_vars%s%-16s= %s;\n", v, k_access, m.member, txt(b, m.pos));
        else
            emit(rtx, "   %s_vars%s%-17s= %s;\n", v, k_access, m.member, txt(b, m.pos));
    }
    for (const member_field& m : k_outputs) emit(rtx, "   %s_vars%s%-20s= &%s;\n", v, k_access, m.member, txt(b, m.pos));

    const char* mode = txt(b, mode_out);
    emit(o, "if (%s == TRUE) %s=1; /* Disable */\n", txt(b, sync_dis), mode);
    emit(o, "else if(%s == TRUE) %s=4; /* PermissiveMode */\n", txt(b, sync_per), mode);
    emit(o, "else if(%s == TRUE) %s=2; /* CheckMode */\n", txt(b, sync_check), mode);
    emit(o, "else if(%s == TRUE) %s=3; /* RunMode */\n", txt(b, sync_run), mode);
    emit(o, "else %s=5;\n", mode);
    emit(o, "%s_vars%sSMode = %s;\n", v, k_access, mode);

    // A manual open with the breaker closed commands the opening and withdraws the
    // close command, before the routine runs and again after it, so that it always
    // overrides a close the routine gives on the same pass.
    const bool_choice manual = decide_bool(b, man_open);
    if (manual == bool_choice::at_run_time) {
        emit(o, "if ((%s == TRUE) && (%s == TRUE))\n", txt(b, man_open), txt(b, bkr_aux));
        emit(o, "   {\n");
        emit(o, "   %s = TRUE;\n", txt(b, open_bkr));
        emit(o, "   %s = FALSE;\n", txt(b, close_bkr));
        emit(o, "   }\n");
        emit(o, "else\n");
        emit(o, "   %s = FALSE;\n", txt(b, open_bkr));
    }
    emit(o, "SynchronizerFunction(&%s_vars);\n", v);
    if (manual == bool_choice::at_run_time) {
        emit(o, "if (%s == TRUE)\n", txt(b, man_open));
        emit(o, "   {\n");
        emit(o, "   %s = FALSE;\n", txt(b, close_bkr));
        emit(o, "   }\n");
    } else if (manual == bool_choice::always) {
        emit(o, "   %s = FALSE;\n", txt(b, close_bkr));
    }
    return 0;
}
