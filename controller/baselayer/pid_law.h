// The control law shared by the PID routines of the base layer (pid2, pid, pid_db) and
// by the controller modules that run a PID of their own.
//
// Parallel form on the error e, one pass every dt seconds:
//   P = kp * e
//   I = I_prev + ki_dt * e                       ki_dt = Kp * Ki * dt
//   D = d_weight * D_prev + (1 - d_weight) * kd * (e - e_prev)
//                                                kd = Kp * Td / dt, d_weight = TF / (TF + dt)
//   u = P + I + D, limited to minout..maxout
// Td comes from the speed derivative ratio SDR: 1 / (SDR * Ki) for SDR >= 1, SDR / Ki
// below 1. The first pass takes the error as the previous error: no derivative kick.
//
// Anti-windup: the integral is set back against the proportional part only, so that
// P + I stays within the limits; the derivative part, a short transient, is never
// charged to the integral. The integral also never moves against the error: on a
// positive error it does not fall, on a negative error it does not rise. So an output
// held at a limit leaves it as soon as the error turns, and a process step can never
// send the output to the opposite limit.
//
// Select-bus tracking: when the bus does not pick the controller (in_cntl false) the
// output is held at most fback + thresh on a low-select bus (type 1), at least
// fback - thresh on a high-select bus (type 2), at fback without a bus (type 0); the
// integral follows the held output (I = u - P), which makes the return to control
// bumpless.
#pragma once

namespace pid_law {

struct gains {
    double kp = 0.0;        // proportional gain
    double ki_dt = 0.0;     // integral charge per unit error per pass
    double kd = 0.0;        // derivative part per unit change of the error per pass
    double d_weight = 0.0;  // weight of the previous derivative part, 0 to below 1
    bool p_only = false;    // proportional part only
};

struct state {
    double integ = 0.0;   // integral part of the last output
    double e_prev = 0.0;  // error of the last pass
    double deriv = 0.0;   // derivative part of the last output
    bool started = false;
};

struct bus {
    bool in_cntl = true;
    int type = 0;         // 1 low select, 2 high select, 0 none
    double fback = 0.0;
    double thresh = 0.0;
};

struct terms {
    double prop, integ, deriv, out;
};

// Derivative time in seconds from the speed derivative ratio and the integral gain in use.
double derivative_time(double sdr, double ki);

// Gains of one pass from the block settings: gains Kp and Ki (repeats per second), the
// lowest Ki in use, the speed derivative ratio, the derivative filter time constant TF
// (0 for none) and the pass period dt in seconds.
gains make_gains(double kp, double ki, double ki_min, double sdr, double tf, double dt, bool p_only);

// The process value the error is taken on: the value itself, or under rate control
// its rate of change in units per second (0 on the first pass).
double process_value(bool rate_cntl, bool started, double actual, double actual_prev, double dt);

// One pass: updates st and returns the parts of the output.
terms step(const gains& g, state& st, double e, double minout, double maxout, const bus& b);

}  // namespace pid_law
