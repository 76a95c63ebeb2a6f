// PID controllers of the base layer.
//
// pid2, pid and pid_db run one control law (pid_law.h): the parallel PID form with
// the integral set back against the proportional part only and never moved against
// the error, and select-bus tracking. They differ in where the gains come from:
// pid2 works them out each pass from the block's settings; pid and pid_db take them
// from their record, where tune_pid stored them:
//   k1 = Kp, k2 = Kp * Ki * TS, k3 = (1 - w) * Kp * Td / TS, k4 = w = TF / (TF + TS)
// with Ki = max(INT_GN, INT_GN_MIN), Td from the speed derivative ratio, and k2 = k3 = 0
// for proportional control only. Under rate control the process value is a rate
// worked out over one pass, so the pass period is needed at run time: k4 then holds
// TS and the derivative part is not filtered.
//
// pid_db takes a deadband off the error: errors within +-deadband count as 0, beyond
// it the error is reduced by the band, so the law sees no step at its edge.
//
// pid_hyd: proportional and integral parts on e = ref - actual, without limits, and
// a damping term on the rate of the actuator feedback:
//   D = -Kp * d_gain * (fback - fback_prev) / dt
#include <algorithm>
#include <cmath>

#include "pid.h"
#include "pid_law.h"

namespace pid_law {

double derivative_time(double sdr, double ki) {
    if (ki <= 0.0 || sdr <= 0.0) return 0.0;
    return sdr >= 1.0 ? 1.0 / (sdr * ki) : sdr / ki;
}

gains make_gains(double kp, double ki, double ki_min, double sdr, double tf, double dt, bool p_only) {
    gains g;
    g.kp = kp;
    g.p_only = p_only;
    if (p_only || dt <= 0.0) return g;
    const double ki_used = std::max(ki, ki_min);
    g.ki_dt = kp * ki_used * dt;
    g.d_weight = tf > 0.0 ? tf / (tf + dt) : 0.0;
    g.kd = (1.0 - g.d_weight) * kp * derivative_time(sdr, ki_used) / dt;
    return g;
}

double process_value(bool rate_cntl, bool started, double actual, double actual_prev, double dt) {
    if (!rate_cntl) return actual;
    return (started && dt > 0.0) ? (actual - actual_prev) / dt : 0.0;
}

terms step(const gains& g, state& st, double e, double minout, double maxout, const bus& b) {
    if (!st.started) {
        st.e_prev = e;
        st.deriv = 0.0;
    }
    const double prop = g.kp * e;
    double deriv = 0.0;
    double integ = 0.0;
    if (!g.p_only) {
        deriv = g.d_weight * st.deriv + g.kd * (e - st.e_prev);
        // Set back against P only, then never against the error.
        integ = st.integ + g.ki_dt * e;
        if (prop + integ > maxout) integ = maxout - prop;
        if (prop + integ < minout) integ = minout - prop;
        if (e > 0.0) integ = std::max(integ, st.integ);
        if (e < 0.0) integ = std::min(integ, st.integ);
    }
    double u = prop + integ + deriv;
    bool held = false;
    if (!b.in_cntl) {
        double bus_u = u;
        switch (b.type) {
        case 1: bus_u = std::min(u, b.fback + b.thresh); break;
        case 2: bus_u = std::max(u, b.fback - b.thresh); break;
        default: bus_u = b.fback; break;
        }
        held = bus_u != u;
        u = bus_u;
    }
    if (u > maxout) u = maxout;
    if (u < minout) u = minout;
    // Tracking the bus: the integral follows the output held (bumpless return).
    if (held && !g.p_only) integ = u - prop;

    st.integ = integ;
    st.e_prev = e;
    st.deriv = deriv;
    st.started = true;
    return terms{prop, integ, deriv, u};
}

}  // namespace pid_law

namespace {

// Whether a record goes on from the state its values hold: after its first pass,
// and also before it when the state is not the zero of a fresh start (a state
// brought back by a snapshot restore, whose record itself starts afresh).
bool resumes(int started, REAL x1, REAL x2, REAL x3, REAL x5) {
    return started != 0 || x1 != 0.0f || x2 != 0.0f || x3 != 0.0f || x5 != 0.0f;
}

// The pass of a record with tuned coefficients: pid and pid_db.
template <typename Rec>
void run_tuned(Rec* p, double deadband, REAL* raw_error) {
    const bool started = resumes(p->started, *p->x1, *p->x2, *p->x3, *p->x5);
    const double dt = p->rate_cntl ? static_cast<double>(p->k4) : 0.0;
    const double pv = pid_law::process_value(p->rate_cntl, started, p->actual, *p->x5, dt);
    *p->x5 = p->actual;
    const double raw = static_cast<double>(p->ref) - pv;
    double e = raw;
    if (deadband > 0.0) e = std::fabs(raw) <= deadband ? 0.0 : raw - std::copysign(deadband, raw);
    if (raw_error != nullptr) *raw_error = static_cast<REAL>(raw);

    pid_law::gains g;
    g.kp = p->k1;
    g.ki_dt = p->k2;
    g.kd = p->k3;
    g.d_weight = p->rate_cntl ? 0.0 : static_cast<double>(p->k4);
    g.p_only = p->cp_only != 0;
    pid_law::state st{*p->x1, *p->x2, *p->x3, started};
    const pid_law::bus b{p->in_cntl != 0, p->type, p->fback, p->thresh};
    const pid_law::terms t = pid_law::step(g, st, e, p->minout, p->maxout, b);

    *p->x1 = static_cast<REAL>(t.integ);
    *p->x2 = static_cast<REAL>(e);
    *p->x3 = static_cast<REAL>(t.deriv);
    *p->output = static_cast<REAL>(t.out);
    p->started = 1;
}

void tune(REAL prop_gn, REAL int_gn, REAL* k1, REAL* k2, REAL* k3, REAL* k4, REAL ts, REAL tf,
          REAL int_gn_min, REAL sdr, QXBOOLEAN prop_only, QXBOOLEAN* cp_only, QXBOOLEAN rate_ctrl) {
    const pid_law::gains g =
        pid_law::make_gains(prop_gn, int_gn, int_gn_min, sdr, rate_ctrl ? 0.0 : tf, ts, prop_only != 0);
    *k1 = static_cast<REAL>(g.kp);
    *k2 = static_cast<REAL>(g.ki_dt);
    *k3 = static_cast<REAL>(g.kd);
    *k4 = static_cast<REAL>(rate_ctrl ? static_cast<double>(ts) : g.d_weight);
    *cp_only = prop_only ? TRUE : FALSE;
}

}  // namespace

extern "C" int pid2(struct pid_2* p) {
    const double dt = p->time_inc;
    const bool started = resumes(p->started, *p->x1, *p->x2, *p->x3, *p->x5);
    const double pv = pid_law::process_value(p->rate_cntl, started, p->actual, *p->x5, dt);
    *p->x5 = p->actual;
    const double e = static_cast<double>(p->ref) - pv;

    const pid_law::gains g =
        pid_law::make_gains(p->p_gain, p->i_gain, p->i_gain_min, p->sdr, 0.0, dt, p->p_only != 0);
    pid_law::state st{*p->x1, *p->x2, *p->x3, started};
    const pid_law::bus b{p->in_cntl != 0, p->type, p->fback, p->thresh};
    const pid_law::terms t = pid_law::step(g, st, e, p->minout, p->maxout, b);

    *p->x1 = static_cast<REAL>(t.integ);
    *p->x2 = static_cast<REAL>(e);
    *p->x3 = static_cast<REAL>(t.deriv);
    *p->output = static_cast<REAL>(t.out);
    p->started = 1;
    return 0;
}

extern "C" int pid(struct pid_s* p) {
    run_tuned(p, 0.0, nullptr);
    return 0;
}

extern "C" int pid_db(struct pid_db_s* p) {
    run_tuned(p, p->deadband, p->x6);
    return 0;
}

extern "C" void tune_pid(REAL prop_gn, REAL int_gn, REAL* k1, REAL* k2, REAL* k3, REAL* k4, REAL ts, REAL tf,
                         REAL /*d_term*/, REAL /*i_term*/, REAL int_gn_min, REAL sdr, QXBOOLEAN prop_only,
                         QXBOOLEAN* cp_only, QXBOOLEAN rate_ctrl, int /*mode*/) {
    tune(prop_gn, int_gn, k1, k2, k3, k4, ts, tf, int_gn_min, sdr, prop_only, cp_only, rate_ctrl);
}

extern "C" void tune_pid824(REAL prop_gn, REAL int_gn, REAL* k1, REAL* k2, REAL* k3, REAL* k4, REAL ts, REAL tf,
                            REAL /*d_term*/, REAL /*i_term*/, REAL int_gn_min, REAL sdr, QXBOOLEAN prop_only,
                            QXBOOLEAN* cp_only, QXBOOLEAN rate_ctrl, int /*mode*/) {
    tune(prop_gn, int_gn, k1, k2, k3, k4, ts, tf, int_gn_min, sdr, prop_only, cp_only, rate_ctrl);
}

extern "C" int pid_hyd(struct pid_hyd* p) {
    const double dt = p->time_inc;
    const double e = static_cast<double>(p->ref) - p->actual;
    const double kp = p->p_gain;
    const bool started = resumes(p->started, *p->x0, *p->x1, *p->x2, *p->x3);
    const double fb_prev = started ? static_cast<double>(*p->x1) : static_cast<double>(p->fback);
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
