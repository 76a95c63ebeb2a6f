#include "blocks/blk_gen_pid.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "blocks/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/storage.h"
#include "core/vorev.h"

namespace {
// ---- PID_2 field positions ----
constexpr int p2_out = 1, p2_enable = 2, p2_prop_gn = 3, p2_prop_only = 4, p2_rate_ctrl = 5, p2_int_gn = 6,
              p2_int_gn_min = 7, p2_sdr = 8, p2_thresh = 9, p2_min = 10, p2_max = 11, p2_proc = 12, p2_sp = 13,
              p2_feedback = 14, p2_feedback1 = 15, p2_x1 = 16, p2_x2 = 17, p2_x3 = 18, p2_x5 = 19;
// ---- PID_HYD field positions ----
constexpr int ph_out = 1, ph_enable = 2, ph_input = 3, ph_ref = 4, ph_feedback = 5, ph_p = 6, ph_i = 7, ph_d = 8,
              ph_x0 = 9, ph_x1 = 10, ph_x2 = 11, ph_x3 = 12;
// ---- PROP field positions ----
constexpr int pr_out = 1, pr_enable = 2, pr_gain = 3, pr_proc = 4, pr_sp = 5;
// ---- PID_TUNE field positions ----
constexpr int pt_out = 1, pt_proc_err = 2, pt_calc_p = 3, pt_calc_i = 4, pt_calc_sdr = 5, pt_status = 6,
              pt_alarm = 7, pt_fault = 8, pt_enable = 9, pt_prop_gn = 10, pt_rate_ctrl = 11, pt_int_gn = 12,
              pt_sdr = 13, pt_thresh = 14, pt_proc = 15, pt_sp = 16, pt_droop = 17, pt_feedback = 18,
              pt_feedback1 = 19, pt_lss_hss = 20, pt_clr_state = 21, pt_en_tune = 22, pt_prc_mv = 23,
              pt_out_mv = 24, pt_drp_mv = 25, pt_drp_ref = 26, pt_resp_tm = 27, pt_p_pi_pid = 28,
              pt_fast_slow = 29, pt_proc_type = 30, pt_act_fb = 31, pt_tune_mon = 32, pt_type_var_1 = 33,
              pt_x_init = 39, pt_x1 = 40, pt_x2 = 41, pt_x3 = 42, pt_x5 = 43, pt_lasty1 = 44, pt_lastouty1 = 45,
              pt_last_clr = 46, pt_last_en = 47, pt_last_fault = 48;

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
    const field_rec& in = gen_field(block, p2_feedback1);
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
    const enable_state state = begin_enable(block_stream(), block, p2_enable);
    if (state == enable_state::suppressed) return 0;
    const char* x = cname(block);
    declare_record(block, "pid_2");
    member_line(block, "actual", p2_proc);
    member_line(block, "ref", p2_sp);
    member_line(block, "i_gain", p2_int_gn);
    member_line(block, "p_gain", p2_prop_gn);
    member_line(block, "sdr", p2_sdr);
    member_line(block, "i_gain_min", p2_int_gn_min);
    address_line(block, "x1", p2_x1);
    address_line(block, "x2", p2_x2);
    address_line(block, "x3", p2_x3);
    address_line(block, "x5", p2_x5);
    address_line(block, "output", p2_out);
    member_line(block, "thresh", p2_thresh);
    member_line(block, "minout", p2_min);
    member_line(block, "maxout", p2_max);
    pass_line(block, "fback", p2_feedback);
    emit(output_streams.tmp_rtx, "%s_vars.%-11s= %s;\n", x, "time_inc", rc_name(rg_period_s(block)).c_str());
    emit(output_streams.tmp_rtx, "%s_vars.%-11s= %d;\n", x, "type", type);
    emit(output_streams.tmp_rtx, "%s_vars.%-11s= %s;\n", x, "rate_cntl", text(block, p2_rate_ctrl));
    member_line(block, "in_cntl", p2_feedback1);
    member_line(block, "p_only", p2_prop_only);
    emit(block_stream(), "pid2(&%s_vars);\n", x);
    close_with_zero_output(block, state, p2_out);
    return 0;
}

int gen_pid_hyd(block_rec& block) {
    const enable_state state = begin_enable(block_stream(), block, ph_enable);
    if (state == enable_state::suppressed) return 0;
    const char* x = cname(block);
    declare_record(block, "pid_hyd");
    member_line(block, "actual", ph_input);
    member_line(block, "ref", ph_ref);
    pass_line(block, "fback", ph_feedback);
    member_line(block, "i_gain", ph_i);
    member_line(block, "p_gain", ph_p);
    member_line(block, "d_gain", ph_d);
    address_line(block, "x0", ph_x0);
    address_line(block, "x1", ph_x1);
    address_line(block, "x2", ph_x2);
    address_line(block, "x3", ph_x3);
    address_line(block, "output", ph_out);
    emit(output_streams.tmp_rtx, "%s_vars.%-11s= %s;\n", x, "time_inc", rc_name(rg_period_s(block)).c_str());
    emit(block_stream(), "pid_hyd(&%s_vars);\n", x);
    close_with_zero_output(block, state, ph_out);
    return 0;
}

int gen_prop(block_rec& block) {
    FILE* out = block_stream();
    const enable_state state = begin_enable(out, block, pr_enable);
    if (state == enable_state::suppressed) return 0;
    emit(out, "%s = REAL_MUL(%s,\n", text(block, pr_out), text(block, pr_gain));
    emit(out, "     REAL_SUB(%s,%s));\n", text(block, pr_sp), text(block, pr_proc));
    close_with_zero_output(block, state, pr_out);
    return 0;
}

int gen_pid_tune(block_rec& block) {
    FILE* out = block_stream();
    FILE* rtx = output_streams.tmp_rtx;
    FILE* hdr = output_streams.tmp_hdr;
    FILE* ram = output_streams.tmp_ram;
    const field_rec& enable = gen_field(block, pt_enable);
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
    tune_member(block, "proc", pt_proc);
    tune_member(block, "sp", pt_sp);
    const bool droop_wired = tune_member(block, "droop", pt_droop);
    tune_start(block, "drp_mvt_check", droop_wired ? "TRUE" : "FALSE");
    tune_real_clamped(block, "int_gn", pt_int_gn, {1e-05, 50.0});
    tune_real_clamped(block, "prop_gn", pt_prop_gn, {0.0, 9e+20});
    tune_real_clamped(block, "sdr", pt_sdr, {0.01, 100.0});
    tune_member(block, "type_var_1", pt_type_var_1);
    tune_member(block, "type_var_2", pt_type_var_1 + 1);
    tune_member(block, "type_var_3", pt_type_var_1 + 2);

    // 4. Where the routine keeps its state and writes its outputs.
    static const struct {
        const char* member;
        int pos;
    } pointers[] = {{"x1", pt_x1},
                    {"x2", pt_x2},
                    {"x3", pt_x3},
                    {"x5", pt_x5},
                    {"lasty1", pt_lasty1},
                    {"lastouty1", pt_lastouty1},
                    {"last_clr_state", pt_last_clr},
                    {"last_en_tune", pt_last_en},
                    {"last_tune_fault", pt_last_fault},
                    {"pid_tune_output", pt_out},
                    {"calc_p", pt_calc_p},
                    {"calc_i", pt_calc_i},
                    {"calc_sdr", pt_calc_sdr},
                    {"tune_status", pt_status},
                    {"tune_alarm", pt_alarm},
                    {"tune_fault", pt_fault},
                    {"proc_err", pt_proc_err},
                    {"tune_mon", pt_tune_mon},
                    {"x_init", pt_x_init}};
    for (const auto& p : pointers) tune_pointer(block, p.member, p.pos);
    emit(rtx, "%s = FALSE;\n", text(block, pt_x_init));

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
    tune_real_clamped(block, "thresh", pt_thresh, {0.0, 9e+20});
    tune_pass(block, "feedback", pt_feedback);
    tune_start(block, "time_inc", rc_name(rg_period_s(block)));
    tune_start(block, "rate_ctrl", gen_text(block, pt_rate_ctrl));
    tune_member(block, "feedback1", pt_feedback1);
    tune_member(block, "clr_state", pt_clr_state);
    tune_member(block, "en_tune", pt_en_tune);
    tune_member(block, "prc_mv_lmt", pt_prc_mv);
    tune_real_clamped(block, "out_mv_lmt", pt_out_mv, {0.0, 100.0});
    tune_member(block, "drp_mv_lmt", pt_drp_mv);
    tune_member(block, "drp_ref", pt_drp_ref);
    tune_real_clamped(block, "resp_tm_lmt", pt_resp_tm, {0.005, 10000.0});
    if (tune_member(block, "p_pi_pid", pt_p_pi_pid) && wired_untuned(block, pt_p_pi_pid)) {
        emit(out, "   if (%s_vars.p_pi_pid > 3) %s_vars.p_pi_pid = 3;\n", x, x);
        emit(out, "   if (%s_vars.p_pi_pid < 1) %s_vars.p_pi_pid = 1;\n", x, x);
    }
    tune_real_clamped(block, "fast_slow", pt_fast_slow, {0.0, 200.0});

    // 8. The process type is always clamped to the kinds the tuner knows.
    FILE* proc_type_out = out;
    if (!tune_member(block, "proc_type", pt_proc_type)) {
        const long kind = std::strtol(text(block, pt_proc_type), nullptr, 10);
        if (kind > 4 || kind < 1)
            con_printf("WARNING on PID_TUNE block %s: PROC_TYPE input will be clamped between 1 and 4.\n",
                       block.name.c_str());
        proc_type_out = rtx;
    }
    emit(proc_type_out, "   if (%s_vars.proc_type  > 4) %s_vars.proc_type  = 4;\n", x, x);
    emit(proc_type_out, "   if (%s_vars.proc_type  < 1) %s_vars.proc_type  = 1;\n", x, x);

    // 9. The bus selection.
    if (tune_member(block, "lss_hss", pt_lss_hss)) {
        emit(out, "   if (%s_vars.lss_hss  > 2) %s_vars.lss_hss  = 2;\n", x, x);
        emit(out, "   if (%s_vars.lss_hss  < 0) %s_vars.lss_hss  = 0;\n", x, x);
    }
    tune_member(block, "act_fb", pt_act_fb);

    // 10, 11. The call, the end of the frame, and the output at 0.0 while disabled.
    emit(out, "   pid_tune(&%s_vars, 0);  // NOT_REDUNDANT\n", x);
    emit(out, "   }\n");
    if (enable_wired) {
        emit(out, "else\n");
        emit(out, "  %s = %s;\n", text(block, pt_out), rc_name(0.0).c_str());
    }
    return 0;
}
