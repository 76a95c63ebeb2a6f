// PID controllers of the base layer.
//
// pid2: e = ref - pv, where pv is the process value, or its rate of change in units
// per second under rate control. Parallel form on the proportional gain Kp:
//   P = Kp * e
//   I = I + Kp * Ki * e * dt           Ki = max(i_gain, i_gain_min); held at 0 with p_only
//   D = Kp * Td * (e - e_prev) / dt    Td from the speed derivative ratio SDR:
//                                      1 / (SDR * Ki) for SDR >= 1, SDR / Ki below 1
//   u = P + I + D
// When the select bus does not pick the controller (in_cntl FALSE) the output is held
// near the bus output fback: at most fback + thresh on a low-select bus, at least
// fback - thresh on a high-select bus, equal to fback without a bus. The output is
// then limited to minout..maxout, and the integral part is set back so that
// P + I + D equals the output, which keeps the integral from winding up and makes
// the return to control bumpless. The first pass takes the error as the previous
// error, so a standing error gives no derivative kick.
//
// pid_hyd: the same proportional and integral parts on e = ref - actual, without
// limits, and a damping term on the rate of the actuator feedback:
//   D = -Kp * d_gain * (fback - fback_prev) / dt
#include <algorithm>
#include <cmath>

#include "pid.h"

namespace {
double derivative_time(double sdr, double ki) {
    if (ki <= 0.0 || sdr <= 0.0) return 0.0;
    return sdr >= 1.0 ? 1.0 / (sdr * ki) : sdr / ki;
}
}  // namespace

extern "C" int pid2(struct pid_2* p) {
    const double dt = p->time_inc;
    double pv = p->actual;
    if (p->rate_cntl) {
        pv = (p->started && dt > 0.0) ? (p->actual - *p->x5) / dt : 0.0;
    }
    *p->x5 = p->actual;
    const double e = static_cast<double>(p->ref) - pv;
    const double e_prev = p->started ? static_cast<double>(*p->x2) : e;
    const double kp = p->p_gain;
    const double ki = p->p_only ? 0.0 : std::max<double>(p->i_gain, p->i_gain_min);

    const double prop = kp * e;
    double integ = p->p_only ? 0.0 : *p->x1 + kp * ki * e * dt;
    const double deriv =
        (p->p_only || dt <= 0.0) ? 0.0 : kp * derivative_time(p->sdr, ki) * (e - e_prev) / dt;
    double u = prop + integ + deriv;

    if (!p->in_cntl) {
        switch (p->type) {
        case 1: u = std::min<double>(u, static_cast<double>(p->fback) + p->thresh); break;
        case 2: u = std::max<double>(u, static_cast<double>(p->fback) - p->thresh); break;
        default: u = p->fback; break;
        }
    }
    if (u > p->maxout) u = p->maxout;
    if (u < p->minout) u = p->minout;
    if (!p->p_only) integ = u - prop - deriv;

    *p->x1 = static_cast<REAL>(integ);
    *p->x2 = static_cast<REAL>(e);
    *p->x3 = static_cast<REAL>(deriv);
    *p->output = static_cast<REAL>(u);
    p->started = 1;
    return 0;
}

extern "C" int pid_hyd(struct pid_hyd* p) {
    const double dt = p->time_inc;
    const double e = static_cast<double>(p->ref) - p->actual;
    const double kp = p->p_gain;
    const double fb_prev = p->started ? static_cast<double>(*p->x1) : static_cast<double>(p->fback);
    const double integ = *p->x0 + kp * static_cast<double>(p->i_gain) * e * dt;
    const double deriv = dt > 0.0 ? -kp * static_cast<double>(p->d_gain) * (p->fback - fb_prev) / dt : 0.0;
    const double u = kp * e + integ + deriv;
    *p->x0 = static_cast<REAL>(integ);
    *p->x1 = p->fback;
    *p->x2 = static_cast<REAL>(e);
    *p->x3 = static_cast<REAL>(deriv);
    *p->output = static_cast<REAL>(u);
    p->started = 1;
    return 0;
}
