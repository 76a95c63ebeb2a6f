#include "blocks/blk_gen_power.h"

#include <cmath>
#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "template_fields.h"

namespace {
const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }
const char* cname(const block_rec& b) { return block_cname(b).c_str(); }

// ---- GAS_FLO_EQ -------------------------------------------------------------------
namespace gas {

struct member_line {
    const char* format;
    int pos;
};
// Output pointers bound at start-up, in their order.
constexpr member_line k_bindings[] = {
    {"%s_vars.output      = &%s;\n", fld::GAS_FLO_EQ::GAS_FLO_EQ},
    {"%s_vars.area_1000   = &%s;\n", fld::GAS_FLO_EQ::AREA_X1000},
    {"%s_vars.pres_ratio  = &%s;\n", fld::GAS_FLO_EQ::PRES_RATIO},
    {"%s_vars.choked_flow = &%s;\n", fld::GAS_FLO_EQ::CHOKED_FLO},
    {"%s_vars.output_lim  = &%s;\n", fld::GAS_FLO_EQ::OUTPUT_LMT},
    {"%s_vars.input_flt   = &%s;\n", fld::GAS_FLO_EQ::INPUT_FLT},
};
// Values copied on every pass after area_flow, in their order.
constexpr member_line k_values[] = {
    {"%s_vars.min_out   = %s;\n", fld::GAS_FLO_EQ::MIN_OUT},  {"%s_vars.max_out   = %s;\n", fld::GAS_FLO_EQ::MAX_OUT},
    {"%s_vars.k         = %s;\n", fld::GAS_FLO_EQ::K},        {"%s_vars.sg        = %s;\n", fld::GAS_FLO_EQ::SG},
    {"%s_vars.z_factor  = %s;\n", fld::GAS_FLO_EQ::Z_FACTOR}, {"%s_vars.temp_f    = %s;\n", fld::GAS_FLO_EQ::TEMP_F},
    {"%s_vars.cd        = %s;\n", fld::GAS_FLO_EQ::CD},       {"%s_vars.p1        = %s;\n", fld::GAS_FLO_EQ::P1},
    {"%s_vars.p2        = %s;\n", fld::GAS_FLO_EQ::P2},       {"%s_vars.reset     = %s;\n", fld::GAS_FLO_EQ::RST},
};
}  // namespace gas

// ---- NX19_FPV ---------------------------------------------------------------------
namespace nx19 {

struct member_line {
    const char* format;
    int pos;
};
constexpr member_line k_inputs[] = {
    {"%s_vars.mol_co2 = %s;\n", fld::NX19_FPV::MOL_CO2}, {"%s_vars.mol_n2  = %s;\n", fld::NX19_FPV::MOL_N2},
    {"%s_vars.pf      = %s;\n", fld::NX19_FPV::PF},      {"%s_vars.tf      = %s;\n", fld::NX19_FPV::TF},
    {"%s_vars.sg      = %s;\n", fld::NX19_FPV::SG},
};
constexpr member_line k_outputs[] = {{"%s_vars.alm      = &%s;\n", fld::NX19_FPV::ALM},
                                     {"%s_vars.tau_lim  = &%s;\n", fld::NX19_FPV::TAU_LIM},
                                     {"%s_vars.output   = &%s;\n", fld::NX19_FPV::NX19_FPV}};
}  // namespace nx19

// ---- SYNCHRO ----------------------------------------------------------------------
namespace sync {

struct member_field {
    const char* member;
    int pos;
};
// Value members in the order they are written.
constexpr member_field k_values[] = {
    {"CloseAttemptsSp", fld::SYNCHRO::CLOSE_ATT},
    {"TokenStatus", fld::SYNCHRO::TOKEN_IN},
    {"RecloseDelaySp", fld::SYNCHRO::RECLS_DLY},
    {"SyncTimeoutSp", fld::SYNCHRO::SYNC_TM},
    {"GenVolt", fld::SYNCHRO::GEN_VOLT},
    {"BusVolt", fld::SYNCHRO::BUS_VOLT},
    {"GenFreq", fld::SYNCHRO::GEN_FREQ},
    {"BusFreq", fld::SYNCHRO::BUS_FREQ},
    {"GenPhase", fld::SYNCHRO::GEN_PHASE},
    {"BusPhase", fld::SYNCHRO::BUS_PHASE},
    {"DeadbusEnableSp", fld::SYNCHRO::DB_CLOSURE},
    {"SvVoltageWindow", fld::SYNCHRO::VOLT_WIND},
    {"SvSlipFreqRefSp", fld::SYNCHRO::SLIP_F_REF},
    {"SvSlipWindowSp", fld::SYNCHRO::SLIP_WIN},
    {"SvDwellSp", fld::SYNCHRO::DWELL},
    {"SvBreakerDelaySp", fld::SYNCHRO::BKR_DLY},
    {"SvPhaseMatch", fld::SYNCHRO::SYNC_TYPE},
    {"SyncGain", fld::SYNCHRO::SYNC_GAIN},
    {"SyncStability", fld::SYNCHRO::SYNC_STAB},
    {"VoltRampTm", fld::SYNCHRO::VOLT_RAMP},
    {"SvMaxPhaseSp", fld::SYNCHRO::PHASE_WIN},
    {"SvHoldTime", fld::SYNCHRO::CB_HLD_TM},
    {"VoltageMatchSp", fld::SYNCHRO::VOLT_MATCH},
    {"CbAuxSw", fld::SYNCHRO::BKR_AUX},
    {"DeadGen", fld::SYNCHRO::DEAD_GEN},
    {"DeadBus", fld::SYNCHRO::DEAD_BUS},
    {"GenVoltOk", fld::SYNCHRO::VOLT_OK},
    {"AutoResyncSp", fld::SYNCHRO::AUTO_RESNC},
    {"BreakerType", fld::SYNCHRO::BKR_TYPE},
    {"ManualOpen", fld::SYNCHRO::MAN_OPEN},
};
// Output pointers bound at start-up, in their order.
constexpr member_field k_outputs[] = {
    {"TokenCommand", fld::SYNCHRO::REQ_TOKEN}, {"SyncBias", fld::SYNCHRO::SPEED_BIAS},
    {"VoltBias", fld::SYNCHRO::VOLT_BIAS},     {"BkrCloseRelay", fld::SYNCHRO::CLOSE_BKR},
    {"SpeedRaise", fld::SYNCHRO::RAISE_SPD},   {"SpeedLower", fld::SYNCHRO::LOWER_SPD},
    {"VoltRaise", fld::SYNCHRO::RAISE_VOLT},   {"VoltLower", fld::SYNCHRO::LOWER_VOLT},
    {"OpenBkr", fld::SYNCHRO::OPEN_BKR},       {"SyncTimeout", fld::SYNCHRO::SYNC_TO},
    {"CloseFault", fld::SYNCHRO::CLOSE_FLT},   {"SyncScopeOut", fld::SYNCHRO::SYNCSCOPE},
    {"StateOut", fld::SYNCHRO::STATE_OUT},
};
// The member-access text between the record and its members.
constexpr const char* k_access = ".";
}  // namespace sync
}  // namespace

int gen_gas_flo_eq(block_rec& b) {
    using namespace gas;
    FILE* o = block_stream();
    const char* v = cname(b);
    FILE* rtx = output_streams.tmp_rtx;
    emit(rtx, "\n");
    emit(output_streams.tmp_rt_v, "struct gas_rate_eq   %s_vars;\n", v);
    emit(output_streams.tmp_hdr, "extern struct gas_rate_eq   %s_vars;\n", v);

    emit(rtx, "%s_vars.calc_area   = %s;\n", v, txt(b, fld::GAS_FLO_EQ::CALC_AREA));
    for (const member_line& m : k_bindings) emit(rtx, m.format, v, txt(b, m.pos));

    const int area_flow =
        text_is_true(gen_text(b, fld::GAS_FLO_EQ::CALC_AREA)) ? fld::GAS_FLO_EQ::IN_FLOW : fld::GAS_FLO_EQ::IN_AREA;
    emit(o, "%s_vars.area_flow = %s;\n", v, txt(b, area_flow));
    for (const member_line& m : k_values) emit(o, m.format, v, txt(b, m.pos));
    emit(o, "gas_rate_eq(&%s_vars);\n", v);
    return 0;
}

int gen_nx19_fpv(block_rec& b) {
    using namespace nx19;
    FILE* o = block_stream();
    const char* v = cname(b);
    FILE* rtx = output_streams.tmp_rtx;
    emit(output_streams.tmp_rt_v, "struct nx19_s  %s_vars;\n", v);
    emit(output_streams.tmp_hdr, "extern struct nx19_s      %s_vars;\n", v);
    // A connected input is copied before every call, a constant one once at start-up.
    for (const member_line& m : k_inputs) emit(is_connected(b, m.pos) ? o : rtx, m.format, v, txt(b, m.pos));
    for (const member_line& m : k_outputs) emit(rtx, m.format, v, txt(b, m.pos));
    emit(o, "_nx19(&%s_vars);\n", v);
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

    const char* mode = txt(b, fld::SYNCHRO::MODE_OUT);
    emit(o, "if (%s == TRUE) %s=1; /* Disable */\n", txt(b, fld::SYNCHRO::SYNC_DIS), mode);
    emit(o, "else if(%s == TRUE) %s=4; /* PermissiveMode */\n", txt(b, fld::SYNCHRO::SYNC_PER), mode);
    emit(o, "else if(%s == TRUE) %s=2; /* CheckMode */\n", txt(b, fld::SYNCHRO::SYNC_CHECK), mode);
    emit(o, "else if(%s == TRUE) %s=3; /* RunMode */\n", txt(b, fld::SYNCHRO::SYNC_RUN), mode);
    emit(o, "else %s=5;\n", mode);
    emit(o, "%s_vars%sSMode = %s;\n", v, k_access, mode);

    // A manual open with the breaker closed commands the opening and withdraws the
    // close command, before the routine runs and again after it, so that it always
    // overrides a close the routine gives on the same pass.
    const bool_choice manual = decide_bool(b, fld::SYNCHRO::MAN_OPEN);
    if (manual == bool_choice::at_run_time) {
        emit(o, "if ((%s == TRUE) && (%s == TRUE))\n", txt(b, fld::SYNCHRO::MAN_OPEN), txt(b, fld::SYNCHRO::BKR_AUX));
        emit(o, "   {\n");
        emit(o, "   %s = TRUE;\n", txt(b, fld::SYNCHRO::OPEN_BKR));
        emit(o, "   %s = FALSE;\n", txt(b, fld::SYNCHRO::CLOSE_BKR));
        emit(o, "   }\n");
        emit(o, "else\n");
        emit(o, "   %s = FALSE;\n", txt(b, fld::SYNCHRO::OPEN_BKR));
    }
    emit(o, "SynchronizerFunction(&%s_vars);\n", v);
    if (manual == bool_choice::at_run_time) {
        emit(o, "if (%s == TRUE)\n", txt(b, fld::SYNCHRO::MAN_OPEN));
        emit(o, "   {\n");
        emit(o, "   %s = FALSE;\n", txt(b, fld::SYNCHRO::CLOSE_BKR));
        emit(o, "   }\n");
    } else if (manual == bool_choice::always) {
        emit(o, "   %s = FALSE;\n", txt(b, fld::SYNCHRO::CLOSE_BKR));
    }
    return 0;
}
