// The self-tuning PID block, between the generated code and the tuning core. Each
// pass: the process error output; one-pass edges of CLR_STATE and EN_TUNE; the
// fault code to ask of the core when a tuning cannot go on (states cleared, rate
// control, PID not in control, a tuning parameter changed since the tuning was
// enabled, a redundancy fail-over); the core's call; a guard that keeps values that
// are not finite out of the PID state, the filters and the output (and ends a
// tuning with fault 4); the latch that shows the first fault of a tuning. In a
// redundant pair the backup loads the master's state from the block's internal
// fields before its pass and keeps the master's status outputs; the master stores
// its state there after its pass.
#include <cmath>

#include "RunTunePID_types.h"

namespace {
// Codes the block asks of the core.
enum {
    fault_clear = 1,
    fault_not_finite = 4,
    fault_rate_ctrl = 8,
    fault_not_in_control = 9,
    fault_prc_mv_lmt = 10,
    fault_out_mv_lmt = 11,
    fault_resp_tm_lmt = 12,
    fault_p_pi_pid = 13,
    fault_fast_slow = 14,
    fault_proc_type = 15,
    fault_sdr_crossed = 16,
    fault_sp = 17,
    fault_drp_ref = 18,
    fault_fail_over = 19,
    fault_drp_mv_lmt = 20,
};

void ask_for_standing_faults(struct pid_tune_st& p) {
    if (p.clr_state == 1) p.fault_request = fault_clear;
    if (p.rate_ctrl == 1) p.fault_request = fault_rate_ctrl;
    if (p.feedback1 == 0) p.fault_request = fault_not_in_control;
}

void snapshot(struct pid_tune_st& p) {
    p.snap_sdr = p.sdr;
    p.snap_sp = p.sp;
    p.snap_prc_mv_lmt = p.prc_mv_lmt;
    p.snap_out_mv_lmt = p.out_mv_lmt;
    p.snap_drp_mv_lmt = p.drp_mv_lmt;
    p.snap_resp_tm_lmt = p.resp_tm_lmt;
    p.snap_p_pi_pid = p.p_pi_pid;
    p.snap_fast_slow = p.fast_slow;
    p.snap_proc_type = p.proc_type;
    p.snap_drp_ref = p.drp_ref;
}

// Changes since the snapshot, in order; a later rule overwrites an earlier one.
void ask_for_changes(struct pid_tune_st& p) {
    if (p.prc_mv_lmt != p.snap_prc_mv_lmt) p.fault_request = fault_prc_mv_lmt;
    if (p.out_mv_lmt != p.snap_out_mv_lmt) p.fault_request = fault_out_mv_lmt;
    if ((p.proc_type == 1 || p.proc_type == 2) && p.resp_tm_lmt != p.snap_resp_tm_lmt)
        p.fault_request = fault_resp_tm_lmt;
    if (p.p_pi_pid != p.snap_p_pi_pid) p.fault_request = fault_p_pi_pid;
    if (p.fast_slow != p.snap_fast_slow) p.fault_request = fault_fast_slow;
    if (p.drp_ref != p.snap_drp_ref) p.fault_request = fault_drp_ref;
    if (p.drp_mv_lmt != p.snap_drp_mv_lmt) p.fault_request = fault_drp_mv_lmt;
    if (p.proc_type != p.snap_proc_type) p.fault_request = fault_proc_type;
    if ((p.snap_sdr > 1.0f && p.sdr < 1.0f) || (p.snap_sdr < 1.0f && p.sdr > 1.0f)) p.fault_request = fault_sdr_crossed;
    if (p.sp != p.snap_sp) p.fault_request = fault_sp;
}

// Replaces a value that is not finite (taken in single precision) by 0; true when it
// did.
bool zero_if_not_finite(double& v) {
    if (_finite(static_cast<float>(v))) return false;
    v = 0.0;
    return true;
}

void load_partner_state(const struct pid_tune_st& p, RunTunePIDPersistentData& pd) {
    pd.pid_x1 = *p.x1;
    pd.pid_x2 = *p.x2;
    pd.pid_x3 = *p.x3;
    pd.pid_x5 = *p.x5;
    pd.pid_x_init = static_cast<unsigned char>(*p.x_init & 0xff);
    pd.pv_avg = *p.lasty1;
    pd.out_avg = *p.lastouty1;
}

void store_partner_state(const struct pid_tune_st& p, const RunTunePIDPersistentData& pd) {
    *p.x1 = static_cast<REAL>(pd.pid_x1);
    *p.x2 = static_cast<REAL>(pd.pid_x2);
    *p.x3 = static_cast<REAL>(pd.pid_x3);
    *p.x5 = static_cast<REAL>(pd.pid_x5);
    *p.x_init = pd.pid_x_init;
    *p.lasty1 = static_cast<REAL>(pd.pv_avg);
    *p.lastouty1 = static_cast<REAL>(pd.out_avg);
    *p.last_clr_state = p.clr_state_last;
    *p.last_en_tune = p.en_tune_last;
    *p.last_tune_fault = p.tune_fault_last;
}
}  // namespace

extern "C" void pid_tune(struct pid_tune_st* p, int red_mode) {
    if (p == nullptr || p->SD == nullptr || p->SD->pd == nullptr) return;
    RunTunePIDPersistentData& pd = *p->SD->pd;
    const bool backup = red_mode == PID_TUNE_BACKUP;

    *p->proc_err = p->sp - p->proc - p->droop;

    INTEGER kept_status = 0, kept_alarm = 0, kept_fault = 0;
    if (backup) {
        load_partner_state(*p, pd);
        p->clr_state_last = static_cast<int>(*p->last_clr_state);
        p->en_tune_last = static_cast<int>(*p->last_en_tune);
        p->tune_fault_last = *p->last_tune_fault;
        kept_status = *p->tune_status;
        kept_alarm = *p->tune_alarm;
        kept_fault = *p->tune_fault;
    }

    p->clr_state_edge = (p->clr_state == 1 && p->clr_state_last == 0) ? 1 : 0;
    p->clr_state_last = static_cast<int>(p->clr_state);

    if (p->en_tune == 1 && p->en_tune_last == 0) {
        p->en_tune_edge = 1;
        p->fault_request = 0;
    } else if (p->en_tune == 1) {
        p->en_tune_edge = 0;
    } else {
        p->en_tune_edge = 0;
        p->fault_request = 0;
    }
    p->en_tune_last = static_cast<int>(p->en_tune);

    if (p->en_tune_edge == 1) {
        ask_for_standing_faults(*p);
        snapshot(*p);
    } else if (p->en_tune == 1) {
        ask_for_standing_faults(*p);
        ask_for_changes(*p);
    }
    if (p->fail_over_fault == 1) p->fault_request = fault_fail_over;

    double output = *p->pid_tune_output, calc_p = *p->calc_p, calc_i = *p->calc_i, calc_sdr = *p->calc_sdr;
    RunTunePID(p->SD, p->rate_ctrl, p->feedback1, p->en_tune, p->p_pi_pid, p->proc_type, p->clr_state_edge,
               p->lss_hss, p->prop_gn, p->int_gn, p->sdr, p->thresh, p->proc, p->sp, p->feedback, p->prc_mv_lmt,
               p->out_mv_lmt, p->resp_tm_lmt, p->fast_slow, p->act_fb, p->time_inc, p->fault_request, p->droop,
               p->drp_mv_lmt, p->drp_ref, p->type_var_1, p->type_var_2, p->type_var_3, p->drp_mvt_check, &output,
               &calc_p, &calc_i, &calc_sdr, p->tune_status, p->tune_alarm, p->tune_fault, p->RunTunePID_UseRef,
               p->tune_mon);
    *p->pid_tune_output = static_cast<REAL>(output);
    *p->calc_p = static_cast<REAL>(calc_p);
    *p->calc_i = static_cast<REAL>(calc_i);
    *p->calc_sdr = static_cast<REAL>(calc_sdr);

    double* guarded[] = {&pd.pid_x2, &pd.pid_x3, &pd.pv_avg, &pd.out_avg};
    double out = *p->pid_tune_output;
    bool not_finite = false;
    for (double* v : guarded) not_finite = zero_if_not_finite(*v) || not_finite;
    not_finite = zero_if_not_finite(out) || not_finite;
    if (not_finite) {
        *p->pid_tune_output = 0.0f;
        if (p->en_tune == 1) {
            *p->tune_fault = fault_not_finite;
            p->fault_request = fault_not_finite;
        }
    }

    if (backup) {
        *p->tune_status = kept_status;
        *p->tune_alarm = kept_alarm;
        *p->tune_fault = kept_fault;
    }

    if (p->en_tune == 1) {
        if (p->tune_fault_last == 0) p->tune_fault_last = *p->tune_fault;
        *p->tune_fault = p->tune_fault_last;
    } else {
        p->tune_fault_last = 0;
        *p->tune_fault = 0;
    }

    if (red_mode == PID_TUNE_MASTER) store_partner_state(*p, pd);
}
