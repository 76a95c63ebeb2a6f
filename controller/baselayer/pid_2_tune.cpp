// The PID of the self-tuning PID block's core: the shared control law of the base
// layer (pid_law.h) with tracking and initialisation, its state kept in the core's
// record:
//   pid_x1  integral part of the last output     pid_x2  error of the last pass
//   pid_x3  derivative part of the last output   pid_x5  actual value of the last pass
//   pid_x_init  1 once the PID has run
// Forms: p_pi_pid 1 proportional only (around the offset in pid_x1 that the start
// and the bus tracking set), 2 proportional and integral, any other the full PID
// with its derivative time from the speed derivative ratio. The error is
// reference - actual, or under rate control reference - the rate of change of the
// actual value in units per second. The output is not limited: the block's output
// range is the select bus's, which the PID follows while feedback1 shows that the
// bus does not select it (at most track_value + thresh on a low-select bus, at least
// track_value - thresh on a high-select bus, track_value without a bus).
//
// Initialisation (pid_initialise 1, the first call, or a record whose PID has not
// run): the PID starts from track_value. This pass's output is track_value and the
// integral part takes what the proportional part leaves, so the next passes go on
// from there without a bump; the error of this pass is the previous error, so no
// derivative kick follows.
#include <cfloat>

#include "RunTunePID_types.h"
#include "pid_law.h"

extern "C" double PID_2_TUNE(RunTunePIDStackData* SD, int p_pi_pid, int rate_ctrl, int lss_hss, int feedback1,
                             int pid_initialise, double reference, double actual, double track_value, double gain_p,
                             double gain_i, double gain_sdr, double thresh, double dt, double first_call) {
    if (SD == nullptr || SD->pd == nullptr) return track_value;
    RunTunePIDPersistentData& d = *SD->pd;
    const bool start = pid_initialise != 0 || first_call != 0.0 || d.pid_x_init == 0;

    const double pv = pid_law::process_value(rate_ctrl != 0, !start, actual, d.pid_x5, dt);
    d.pid_x5 = actual;
    const double e = reference - pv;
    pid_law::gains g = pid_law::make_gains(gain_p, gain_i, 0.0, gain_sdr, 0.0, dt, false);
    if (p_pi_pid == 1) g.ki_dt = 0.0;
    if (p_pi_pid == 1 || p_pi_pid == 2) g.kd = 0.0;

    if (start) {
        d.pid_x1 = track_value - g.kp * e;
        d.pid_x2 = e;
        d.pid_x3 = 0.0;
        d.pid_x_init = 1;
        return track_value;
    }

    pid_law::state st{d.pid_x1, d.pid_x2, d.pid_x3, true};
    const pid_law::bus b{feedback1 != 0, lss_hss, track_value, thresh};
    const pid_law::terms t = pid_law::step(g, st, e, -FLT_MAX, FLT_MAX, b);
    d.pid_x1 = st.integ;
    d.pid_x2 = st.e_prev;
    d.pid_x3 = st.deriv;
    return t.out;
}
