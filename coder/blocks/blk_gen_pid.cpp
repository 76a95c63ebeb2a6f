#include "blocks/blk_gen_pid.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/storage.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {
const char* text(block_rec& block, int pos) { return gen_text(block, pos).c_str(); }
const char* cname(const block_rec& block) { return block_cname(block).c_str(); }

// ---- PID_2 and PID_HYD: members padded to one column ----

// "X_vars.member     = value;" into the block stream when the input is connected,
// into RTinit_blks otherwise.
void member_line(block_rec& block, const char* member, int pos) {
    FILE* out = is_connected(block, pos) ? block_stream() : output_streams.tmp_rtx;
    emit(out, "%s_vars.%-11s= %s;\n", cname(block), member, text(block, pos));
}

void pass_line(block_rec& block, const char* member, int pos) {
    emit(block_stream(), "%s_vars.%-11s= %s;\n", cname(block), member, text(block, pos));
}

void address_line(block_rec& block, const char* member, int pos) {
    emit(output_streams.tmp_rtx, "%s_vars.%-11s= &%s;\n", cname(block), member, text(block, pos));
}

// After the call: a connected enable gets the branch that drives the output to 0.0
// while the block is disabled.
void close_with_zero_output(block_rec& block, enable_state state, int out_pos) {
    if (state != enable_state::wrapped) return;
    FILE* out = block_stream();
    emit(out, "}\n");
    emit(out, "else\n");
    emit(out, "  %s = %s;\n", text(block, out_pos), rc_name(0.0).c_str());
}

void declare_record(block_rec& block, const char* type) {
    emit(output_streams.tmp_rtx, "\n");
    emit(output_streams.tmp_rt_v, "struct %s   %s_vars;\n", type, cname(block));
    emit(output_streams.tmp_hdr, "extern struct %s   %s_vars;\n", type, cname(block));
}

// The kind of block that drives FEEDBACK1: 1 a low-select bus, 2 a high-select bus,
// 0 anything else (a constant, or a tunable value, which is its own producer).
int feedback1_source_type(block_rec& block) {
    const field_rec& in = gen_field(block, fld::PID_2::FEEDBACK1);
    if (in.producer == nullptr || in.producer->owner == nullptr || in.producer->owner->tmpl == nullptr) return 0;
    const char* type = in.producer->owner->tmpl->name;
    if (std::strcmp(type, "LSS_BUS") == 0) return 1;
    if (std::strcmp(type, "HSS_BUS") == 0) return 2;
    return 0;
}

// ---- PID_TUNE: value lines, pass lines indented by three blanks ----

// Member name followed by blanks up to the column of '=' (at least one blank).
std::string padded(const char* member) {
    std::string s = member;
    s.push_back(' ');
    while (s.size() < 10) s.push_back(' ');
    return s;
}

enum class tune_clamp { none, when_wired };

struct real_limits {
    double low;
    double high;
};

bool wired_untuned(block_rec& block, int pos) {
    const field_rec& f = gen_field(block, pos);
    return is_connected(f) && !field_is_tunable(f);
}

void tune_pass(block_rec& block, const char* member, int pos) {
    emit(block_stream(), "   %s_vars.%s= %s;\n", cname(block), padded(member).c_str(), text(block, pos));
}

void tune_start(block_rec& block, const char* member, const std::string& value) {
    emit(output_streams.tmp_rtx, "%s_vars.%s= %s;\n", cname(block), padded(member).c_str(), value.c_str());
}

// A value member: a pass line when the input is connected, a start line otherwise.
// Returns true when the input was connected.
bool tune_member(block_rec& block, const char* member, int pos) {
    if (is_connected(block, pos)) {
        tune_pass(block, member, pos);
        return true;
    }
    tune_start(block, member, gen_text(block, pos));
    return false;
}

// A real member clamped on every pass to the template's range when it is wired from
// another block; a tunable value is trusted to its own range.
void tune_real_clamped(block_rec& block, const char* member, int pos, real_limits lim) {
    const bool wired = tune_member(block, member, pos) && wired_untuned(block, pos);
    if (!wired) return;
    FILE* out = block_stream();
    const char* x = cname(block);
    const std::string hi = rc_name(lim.high), lo = rc_name(lim.low);
    emit(out, "   if (REAL_GTR(%s_vars.%s, %s)) %s_vars.%s = %s;\n", x, member, hi.c_str(), x, member, hi.c_str());
    emit(out, "   if (REAL_LES(%s_vars.%s, %s)) %s_vars.%s = %s;\n", x, member, lo.c_str(), x, member, lo.c_str());
}

void tune_pointer(block_rec& block, const char* member, int pos) {
    tune_start(block, member, "&" + gen_text(block, pos));
}

// The definition of a retained record in tmp_ram.c: a simulation build places it in
// the section of the state that survives a restart.
void retained_definition(const char* type, const char* x, const char* suffix) {
    FILE* ram = output_streams.tmp_ram;
    if (simulate_mode) emit(ram, "#pragma bss_seg(\".StateData\");\n");
    emit(ram, "%s %s%s;\n", type, x, suffix);
    if (simulate_mode) emit(ram, "#pragma bss_seg();\n");
}
}  // namespace

int gen_pid_2(block_rec& block) {
    const int type = feedback1_source_type(block);
    const enable_state state = begin_enable(block_stream(), block, fld::PID_2::B_ENABLE);
    if (state == enable_state::suppressed) return 0;
    const char* x = cname(block);
    declare_record(block, "pid_2");
    member_line(block, "actual", fld::PID_2::PROC);
    member_line(block, "ref", fld::PID_2::SP);
    member_line(block, "i_gain", fld::PID_2::INT_GN);
    member_line(block, "p_gain", fld::PID_2::PROP_GN);
    member_line(block, "sdr", fld::PID_2::S_D_R);
    member_line(block, "i_gain_min", fld::PID_2::INT_GN_MIN);
    address_line(block, "x1", fld::PID_2::X1);
    address_line(block, "x2", fld::PID_2::X2);
    address_line(block, "x3", fld::PID_2::X3);
    address_line(block, "x5", fld::PID_2::X5);
    address_line(block, "output", fld::PID_2::PID_2);
    member_line(block, "thresh", fld::PID_2::THRESH);
    member_line(block, "minout", fld::PID_2::MIN_VAL);
    member_line(block, "maxout", fld::PID_2::MAX_VAL);
    pass_line(block, "fback", fld::PID_2::FEEDBACK);
    emit(output_streams.tmp_rtx, "%s_vars.%-11s= %s;\n", x, "time_inc", rc_name(rg_period_s(block)).c_str());
    emit(output_streams.tmp_rtx, "%s_vars.%-11s= %d;\n", x, "type", type);
    emit(output_streams.tmp_rtx, "%s_vars.%-11s= %s;\n", x, "rate_cntl", text(block, fld::PID_2::RATE_CTRL));
    member_line(block, "in_cntl", fld::PID_2::FEEDBACK1);
    member_line(block, "p_only", fld::PID_2::PROP_ONLY);
    emit(block_stream(), "pid2(&%s_vars);\n", x);
    close_with_zero_output(block, state, fld::PID_2::PID_2);
    return 0;
}

int gen_pid_hyd(block_rec& block) {
    const enable_state state = begin_enable(block_stream(), block, fld::PID_HYD::B_ENABLE);
    if (state == enable_state::suppressed) return 0;
    const char* x = cname(block);
    declare_record(block, "pid_hyd");
    member_line(block, "actual", fld::PID_HYD::H_INPUT);
    member_line(block, "ref", fld::PID_HYD::H_REF);
    pass_line(block, "fback", fld::PID_HYD::FEEDBACK);
    member_line(block, "i_gain", fld::PID_HYD::I_INPUT);
    member_line(block, "p_gain", fld::PID_HYD::P_INPUT);
    member_line(block, "d_gain", fld::PID_HYD::D_INPUT);
    address_line(block, "x0", fld::PID_HYD::X0);
    address_line(block, "x1", fld::PID_HYD::X1);
    address_line(block, "x2", fld::PID_HYD::X2);
    address_line(block, "x3", fld::PID_HYD::X3);
    address_line(block, "output", fld::PID_HYD::PID_HYD);
    emit(output_streams.tmp_rtx, "%s_vars.%-11s= %s;\n", x, "time_inc", rc_name(rg_period_s(block)).c_str());
    emit(block_stream(), "pid_hyd(&%s_vars);\n", x);
    close_with_zero_output(block, state, fld::PID_HYD::PID_HYD);
    return 0;
}

int gen_prop(block_rec& block) {
    FILE* out = block_stream();
    const enable_state state = begin_enable(out, block, fld::PROP::B_ENABLE);
    if (state == enable_state::suppressed) return 0;
    emit(out, "%s = REAL_MUL(%s,\n", text(block, fld::PROP::PROP), text(block, fld::PROP::PROP_GN));
    emit(out, "     REAL_SUB(%s,%s));\n", text(block, fld::PROP::SP), text(block, fld::PROP::PROC));
    close_with_zero_output(block, state, fld::PROP::PROP);
    return 0;
}

int gen_pid_tune(block_rec& block) {
    FILE* out = block_stream();
    FILE* rtx = output_streams.tmp_rtx;
    FILE* hdr = output_streams.tmp_hdr;
    FILE* ram = output_streams.tmp_ram;
    const field_rec& enable = gen_field(block, fld::PID_TUNE::B_ENABLE);
    const bool enable_wired = is_connected(enable);
    if (!enable_wired && !text_is_true(enable.value)) return 0;
    const char* x = cname(block);

    // 1. The block's frame.
    if (enable_wired) emit(out, "if (%s == TRUE)", enable.value.c_str());
    emit(out, "   {\n");

    // 2. The parameter structure.
    emit(output_streams.tmp_rt_v, "struct pid_tune_st   %s_vars;\n", x);
    emit(hdr, "extern struct pid_tune_st   %s_vars;\n", x);
    emit(rtx, "\n");

    // 3. Process values and gains.
    tune_member(block, "proc", fld::PID_TUNE::PROC);
    tune_member(block, "sp", fld::PID_TUNE::SP);
    const bool droop_wired = tune_member(block, "droop", fld::PID_TUNE::DROOP);
    tune_start(block, "drp_mvt_check", droop_wired ? "TRUE" : "FALSE");
    tune_real_clamped(block, "int_gn", fld::PID_TUNE::INT_GN, {1e-05, 50.0});
    tune_real_clamped(block, "prop_gn", fld::PID_TUNE::PROP_GN, {0.0, 9e+20});
    tune_real_clamped(block, "sdr", fld::PID_TUNE::S_D_R, {0.01, 100.0});
    tune_member(block, "type_var_1", fld::PID_TUNE::TYPE_VAR_1);
    tune_member(block, "type_var_2", fld::PID_TUNE::TYPE_VAR_2);
    tune_member(block, "type_var_3", fld::PID_TUNE::TYPE_VAR_3);

    // 4. Where the routine keeps its state and writes its outputs.
    static const struct {
        const char* member;
        int pos;
    } pointers[] = {{"x1", fld::PID_TUNE::X1},
                    {"x2", fld::PID_TUNE::X2},
                    {"x3", fld::PID_TUNE::X3},
                    {"x5", fld::PID_TUNE::X5},
                    {"lasty1", fld::PID_TUNE::LASTY1},
                    {"lastouty1", fld::PID_TUNE::LASTOUTY1},
                    {"last_clr_state", fld::PID_TUNE::LAST_CLR_STATE},
                    {"last_en_tune", fld::PID_TUNE::LAST_EN_TUNE},
                    {"last_tune_fault", fld::PID_TUNE::LAST_TUNE_FAULT},
                    {"pid_tune_output", fld::PID_TUNE::PID_TUNE},
                    {"calc_p", fld::PID_TUNE::CALC_P},
                    {"calc_i", fld::PID_TUNE::CALC_I},
                    {"calc_sdr", fld::PID_TUNE::CALC_SDR},
                    {"tune_status", fld::PID_TUNE::TUNE_STATUS},
                    {"tune_alarm", fld::PID_TUNE::TUNE_ALARM},
                    {"tune_fault", fld::PID_TUNE::TUNE_FAULT},
                    {"proc_err", fld::PID_TUNE::PROC_ERR},
                    {"tune_mon", fld::PID_TUNE::TUNE_MON},
                    {"x_init", fld::PID_TUNE::X_INIT}};
    for (const auto& p : pointers) tune_pointer(block, p.member, p.pos);
    emit(rtx, "%s = FALSE;\n", text(block, fld::PID_TUNE::X_INIT));

    // 5. The tuner's persistent and per-call records.
    emit(hdr, "extern RunTunePIDPersistentData %s_pData;\n", x);
    retained_definition("RunTunePIDPersistentData", x, "_pData");
    emit(hdr, "extern RunTunePIDStackData %s_sData;\n", x);
    emit(ram, "RunTunePIDStackData %s_sData;\n", x);
    emit(rtx, "%s_sData.pd = &%s_pData;\n", x, x);
    emit(rtx, "%s_vars.SD        = &%s_sData;\n", x, x);
    emit(rtx, "%s_pData.x1_not_empty = FALSE;\n", x);
    emit(rtx, "%s_vars.tune_fault_last    = 0;\n", x);
    emit(rtx, "%s_vars.clr_state_last    = 0;\n", x);
    emit(rtx, "%s_vars.en_tune_last    = 0;\n", x);

    // 6. The tuner's reference value.
    emit(hdr, "extern double %s_vars_UseRef;\n", x);
    retained_definition("double", x, "_vars_UseRef");
    emit(rtx, "%s_vars.RunTunePID_UseRef = (void*)&%s_vars_UseRef;\n", x, x);

    // 7. Selection, limits and tuner settings.
    tune_real_clamped(block, "thresh", fld::PID_TUNE::THRESH, {0.0, 9e+20});
    tune_pass(block, "feedback", fld::PID_TUNE::FEEDBACK);
    tune_start(block, "time_inc", rc_name(rg_period_s(block)));
    tune_start(block, "rate_ctrl", gen_text(block, fld::PID_TUNE::RATE_CTRL));
    tune_member(block, "feedback1", fld::PID_TUNE::FEEDBACK1);
    tune_member(block, "clr_state", fld::PID_TUNE::CLR_STATE);
    tune_member(block, "en_tune", fld::PID_TUNE::EN_TUNE);
    tune_member(block, "prc_mv_lmt", fld::PID_TUNE::PRC_MV_LMT);
    tune_real_clamped(block, "out_mv_lmt", fld::PID_TUNE::OUT_MV_LMT, {0.0, 100.0});
    tune_member(block, "drp_mv_lmt", fld::PID_TUNE::DRP_MV_LMT);
    tune_member(block, "drp_ref", fld::PID_TUNE::DRP_REF);
    tune_real_clamped(block, "resp_tm_lmt", fld::PID_TUNE::RESP_TM_LMT, {0.005, 10000.0});
    if (tune_member(block, "p_pi_pid", fld::PID_TUNE::P_PI_PID) && wired_untuned(block, fld::PID_TUNE::P_PI_PID)) {
        emit(out, "   if (%s_vars.p_pi_pid > 3) %s_vars.p_pi_pid = 3;\n", x, x);
        emit(out, "   if (%s_vars.p_pi_pid < 1) %s_vars.p_pi_pid = 1;\n", x, x);
    }
    tune_real_clamped(block, "fast_slow", fld::PID_TUNE::FAST_SLOW, {0.0, 200.0});

    // 8. The process type is always clamped to the kinds the tuner knows.
    FILE* proc_type_out = out;
    if (!tune_member(block, "proc_type", fld::PID_TUNE::PROC_TYPE)) {
        const long kind = std::strtol(text(block, fld::PID_TUNE::PROC_TYPE), nullptr, 10);
        if (kind > 4 || kind < 1)
            con_error("WARNING on PID_TUNE block %s: PROC_TYPE input will be clamped between 1 and 4.\n",
                      block.name.c_str());
        proc_type_out = rtx;
    }
    emit(proc_type_out, "   if (%s_vars.proc_type  > 4) %s_vars.proc_type  = 4;\n", x, x);
    emit(proc_type_out, "   if (%s_vars.proc_type  < 1) %s_vars.proc_type  = 1;\n", x, x);

    // 9. The bus selection.
    if (tune_member(block, "lss_hss", fld::PID_TUNE::LSS_HSS)) {
        emit(out, "   if (%s_vars.lss_hss  > 2) %s_vars.lss_hss  = 2;\n", x, x);
        emit(out, "   if (%s_vars.lss_hss  < 0) %s_vars.lss_hss  = 0;\n", x, x);
    }
    tune_member(block, "act_fb", fld::PID_TUNE::ACT_FB);

    // 10, 11. The call, the end of the frame, and the output at 0.0 while disabled.
    emit(out, "   pid_tune(&%s_vars, 0);  // NOT_REDUNDANT\n", x);
    emit(out, "   }\n");
    if (enable_wired) {
        emit(out, "else\n");
        emit(out, "  %s = %s;\n", text(block, fld::PID_TUNE::PID_TUNE), rc_name(0.0).c_str());
    }
    return 0;
}
