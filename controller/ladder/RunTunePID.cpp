// One pass of the self-tuning PID: the controller and the tuner.
//
// Controller, on e = (sp - droop) - pv, pv the process value or, under rate control,
// its rate of change in units per second; the form p_pi_pid selects P, PI or PID:
//   P = Kp * e,  I = I + Kp * Ki * e * dt,  D = Kp * Td * (e - e_prev) / dt
// with Td from the speed derivative ratio (1 / (SDR * Ki) for SDR >= 1, SDR / Ki
// below 1). When the select bus (lss_hss 1 low, 2 high) does not pick the block
// (feedback1 FALSE), the output is held within thresh of the bus output; without a
// bus it equals the bus output. The integral part is set back to the output held,
// so the return to control is bumpless.
//
// Tuner, while en_tune is TRUE: counts the seconds since it was enabled (tune_mon),
// waits for the process to move by prc_mv_lmt from its value at the start, and
// latches a fault when it has not moved within resp_tm_lmt seconds or when the
// output has moved by more than out_mv_lmt (output units, percent) from its value at
// the start. The fault stays until the tuner is enabled again or the states are
// cleared. The calculated gains report the gains in use.
#include <algorithm>
#include <cmath>

#include "RunTunePID_types.h"

namespace {
double derivative_time(double sdr, double ki) {
    if (ki <= 0.0 || sdr <= 0.0) return 0.0;
    return sdr >= 1.0 ? 1.0 / (sdr * ki) : sdr / ki;
}

void clear_state(RunTunePIDPersistentData& pd) {
    pd = RunTunePIDPersistentData{};
    pd.x1_not_empty = TRUE;
}
}  // namespace

extern "C" void RunTunePID(RunTunePIDStackData* SD, struct pid_tune_st* p) {
    if (SD == nullptr || SD->pd == nullptr) return;
    RunTunePIDPersistentData& pd = *SD->pd;
    const bool first = !pd.x1_not_empty;
    if (first) clear_state(pd);

    const double dt = p->time_inc;
    const double reference = static_cast<double>(p->sp) - p->droop;
    double pv = p->proc;
    if (p->rate_ctrl) pv = (!first && dt > 0.0) ? (p->proc - pd.x5) / dt : 0.0;
    pd.x5 = p->proc;
    const double e = reference - pv;
    const double e_prev = first ? e : pd.x2;

    const int form = std::clamp<int>(p->p_pi_pid, 1, 3);
    const double kp = p->prop_gn;
    const double ki = form >= 2 ? static_cast<double>(p->int_gn) : 0.0;
    const double td = form == 3 ? derivative_time(p->sdr, ki) : 0.0;
    const double prop = kp * e;
    double integ = form >= 2 ? pd.x1 + kp * ki * e * dt : 0.0;
    const double deriv = dt > 0.0 ? kp * td * (e - e_prev) / dt : 0.0;
    double u = prop + integ + deriv;
    if (!p->feedback1) {
        switch (p->lss_hss) {
        case 1: u = std::min(u, static_cast<double>(p->feedback) + p->thresh); break;
        case 2: u = std::max(u, static_cast<double>(p->feedback) - p->thresh); break;
        default: u = p->feedback; break;
        }
        if (form >= 2) integ = u - prop - deriv;
    }
    pd.x1 = integ;
    pd.x2 = e;
    pd.x3 = deriv;
    pd.lastouty1 = u;

    // The tuner.
    int status = TUNE_STATUS_IDLE;
    if (p->en_tune) {
        if (!p->en_tune_last) {
            pd.lasty1 = 0.0;
            pd.tune_start_proc = p->proc;
            pd.tune_start_out = u;
            pd.tune_fault = TUNE_FAULT_NONE;
            pd.proc_moved = FALSE;
        } else {
            pd.lasty1 += dt;
        }
        if (std::fabs(p->proc - pd.tune_start_proc) >= p->prc_mv_lmt) pd.proc_moved = TRUE;
        if (pd.tune_fault == TUNE_FAULT_NONE) {
            if (std::fabs(u - pd.tune_start_out) > p->out_mv_lmt)
                pd.tune_fault = TUNE_FAULT_OUTPUT;
            else if (!pd.proc_moved && pd.lasty1 > p->resp_tm_lmt)
                pd.tune_fault = TUNE_FAULT_RESPONSE;
        }
        status = pd.tune_fault != TUNE_FAULT_NONE ? TUNE_STATUS_FAULT : TUNE_STATUS_RUNNING;
    }

    *p->pid_tune_output = static_cast<REAL>(u);
    *p->proc_err = static_cast<REAL>(reference - p->proc);
    *p->calc_p = p->prop_gn;
    *p->calc_i = p->int_gn;
    *p->calc_sdr = p->sdr;
    *p->tune_status = status;
    *p->tune_fault = pd.tune_fault;
    *p->tune_alarm = pd.tune_fault != TUNE_FAULT_NONE ? 1 : 0;
    *p->tune_mon = static_cast<REAL>(pd.lasty1);
    p->en_tune_last = p->en_tune ? 1 : 0;
    p->tune_fault_last = pd.tune_fault;
}
