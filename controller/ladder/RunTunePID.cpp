// The tuning core of the self-tuning PID block, called once per pass by pid_tune.
//
// Idle (state 1, and state 0 after power-up until EN_TUNE has been FALSE once) the
// block's PID runs on the normal gains. With EN_TUNE the core drives a tuning:
//   2      noise measurement, output held at the bias (the output before tuning);
//          the noise band sets the relay's switching band and its first steps
//   3, 4   relay test: the output is bias + step_up while the tuning variable has
//          not risen above the band, bias - step_down while it has not fallen
//          below; the steps adjust themselves to the oscillation's size, and a
//          half-cycle that takes longer than resp_tm_lmt switches on time-out
//   (analysis) nine recorded half-cycles give the process's gain (output swing
//          over variable swing), period and shape, turned into P, I and SDR gains
//   7      hold the last relay level for a quarter period
//   8..15  the PID on the new gains: settle, a set-point step that corrects the
//          integral gain, settle, a double step that checks for overshoot, settle
//   16     complete: the tuned gains stay in use while EN_TUNE stays TRUE
//   11     fault: the normal gains again, the PID restarted from the bias
// Disabling the tuning returns to idle at once. The tuning variable is the process
// input for odd process types and the droop input for even ones.
//
// Two guards beyond the plain formulas: an analysis that found a half-cycle without
// a usable amplitude ends with its fault 4 before any gain is computed (the rest of
// the analysis would divide by a zero period), and a response-time limit of zero or
// less gives the filter coefficient its upper limit 0.3 instead of a division.
#include <algorithm>
#include <cmath>

#include "RunTunePID_types.h"

namespace {
// Seed for the running minima and maxima: the first real sample is smaller or larger than it and
// replaces it.
const double big = 3e38;

// The values 5 and 6 are left out because tune_status reports states 3 and 4 as 5 and 6 once a
// half-cycle has been recorded. The numeric order matters too: the timers run up to st_settle_4
// and stop at st_complete.
enum {
    st_power_up = 0,
    st_idle = 1,
    st_noise = 2,
    st_relay_high = 3,
    st_relay_low = 4,
    st_hold = 7,
    st_settle = 8,
    st_step = 9,
    st_settle_1 = 10,
    st_fault = 11,
    st_settle_2 = 12,
    st_double_step = 13,
    st_settle_3 = 14,
    st_settle_4 = 15,
    st_complete = 16,
};

// The order ranks the codes against fault_request: a requested fault replaces the present one only
// when its number is higher.
enum {
    fault_clear = 1,
    fault_noise = 2,
    fault_uneven = 3,
    fault_no_response = 4,
    fault_process_band = 5,
    fault_too_long = 6,
    fault_droop_band = 7,
};

// Bits that add up in alarm_bits during a tuning. An alarm does not stop the tuning; the bits are
// cleared by the return to idle, not by a restart.
enum {
    alarm_short_period = 0x01,
    alarm_overshoot = 0x02,
    alarm_undershoot = 0x04,
    alarm_level_limit = 0x08,
    alarm_shape = 0x10,
    alarm_droop_swing = 0x20,
    alarm_slow_crossing = 0x40,
};

// The inputs of one call.
struct inputs {
    int rate_ctrl, feedback1, en_tune, p_pi_pid, proc_type, clr_state_edge, lss_hss;
    double prop_gn, int_gn, sdr, thresh, proc, sp, feedback, prc_mv_lmt, out_mv_lmt, resp_tm_lmt, fast_slow,
        time_inc;
    int fault_request;
    double droop, drp_mv_lmt, drp_ref, type_var_1, type_var_2;
    int drp_mvt_check;
};

// What one call works with besides the record.
struct pass {
    double tv;          // tuning variable
    double ref;         // its reference REF
    double mv;          // movement limit MV
    // The movement limit with its sign: a negative limit makes the step tests go downwards, while
    // mv carries the size alone.
    double step_sign;   // sign source of the step tests
    // The process value that belongs to the set point. The PID works on proc + droop, so for droop
    // types this is the set point less the droop reference.
    double centre;      // centre of the process band
    bool droop_type;
    // Time covered by this pass, including the calls skipped since the last one.
    double dt;
    double reference;   // the PID's reference
    double track_value;
    int pid_initialise;
};

// Puts the relay records in their "nothing seen yet" state. A window_start beyond
// TUNE_MAX_HALF_CYCLES means that no analysis window is open, and relay_switched at 0 keeps the
// first relay switch from adjusting a step.
void extremes_reset(RunTunePIDPersistentData& d) {
    d.high_mark = d.pv_max = d.proc_max = d.noise_proc_max = -big;
    d.low_mark = d.pv_min = d.proc_min = d.noise_proc_min = big;
    d.window_start = TUNE_MAX_HALF_CYCLES + 1;
    d.relay_switched = 0;
    d.high_timed_out = d.low_timed_out = 1;
}

void clear_arrays(RunTunePIDPersistentData& d) {
    for (int i = 0; i < TUNE_MAX_HALF_CYCLES; ++i)
        d.switch_time[i] = d.cycle_max[i] = d.cycle_min[i] = d.cycle_high[i] = d.cycle_low[i] = d.cross_time[i] = 0.0;
}

void use_normal_gains(RunTunePIDPersistentData& d, const inputs& in) {
    d.gain_p = in.prop_gn;
    d.gain_i = in.int_gn;
    d.gain_sdr = in.sdr;
}

// Fills the record from the present inputs, so that the filters start at the real values instead
// of climbing from zero. The state is st_power_up, which EN_TUNE alone does not leave: it must be
// 0 for one pass first, unless type_var_1 restarts the tuning.
void first_call(RunTunePIDPersistentData& d, const inputs& in, const pass& ps) {
    use_normal_gains(d, in);
    d.calc_p = d.calc_i = d.calc_sdr = 0.0;
    d.alarm_bits = d.fault_code = 0;
    d.tune_state = st_power_up;
    d.state_timer = d.total_time = d.pass_count = d.monitor = d.hold_level = 0.0;
    d.period_avg = d.dead_ratio = d.gain_ratio = d.step_base_pv = d.step_up = d.step_down = 0.0;
    d.band_cross_time = 0.0;
    clear_arrays(d);
    d.half_cycles = 1;
    d.last_pv = d.pv_avg = ps.tv;
    d.last_out = d.out_avg = d.pid_out = in.feedback;
    d.band_high = ps.ref + ps.mv / 10.0;
    d.band_low = ps.ref - ps.mv / 10.0;
    d.bias = d.out_avg;
    extremes_reset(d);
    d.level_high = -big;
    d.level_low = big;
    d.pv_filter_k = 0.3;
}

// Ends a tuning, a fault or the power-up state. The PID is asked to restart and tracks feedback,
// so the output continues from there. The calc_ gains are left as they are: the outputs show the
// last tuning result until the next noise measurement zeroes them.
void return_to_idle(RunTunePIDPersistentData& d, const inputs& in, pass& ps) {
    use_normal_gains(d, in);
    d.alarm_bits = d.fault_code = 0;
    d.tune_state = st_idle;
    d.state_timer = d.total_time = 0.0;
    d.pv_avg = ps.tv;
    d.half_cycles = 1;
    // Taken before out_avg is reloaded from feedback below.
    d.bias = d.out_avg;
    extremes_reset(d);
    clear_arrays(d);
    d.band_cross_time = d.gain_ratio = d.step_base_pv = d.step_up = d.step_down = 0.0;
    d.period_avg = d.hold_level = d.dead_ratio = 0.0;
    d.pv_filter_k = 0.3;
    ps.pid_initialise = 1;
    d.last_out = d.out_avg = in.feedback;
}

// Starts again at the noise measurement with the same bias. The arrays need no clearing, as
// half_cycles is 1 again and entries are rewritten before a new window reads them. A fault code
// stays, so a restart out of st_fault ends in st_fault again in the same pass. While type_var_1
// remains 1 this runs every pass and holds the timer at its start.
void restart_tuning(RunTunePIDPersistentData& d) {
    d.tune_state = st_noise;
    d.state_timer = d.total_time = 0.0;
    d.half_cycles = 1;
    extremes_reset(d);
    d.band_cross_time = d.gain_ratio = d.step_up = d.step_down = 0.0;
    d.pv_filter_k = 0.3;
}

// Records the code and nothing else. The calling state function may run on; RunTunePID sees the
// code at the end of the same pass, moves to st_fault and lets the PID set the output.
void raise_fault(RunTunePIDPersistentData& d, int code) { d.fault_code = code; }

// Must run before relay(), which writes entry half_cycles - 1: the count check keeps that index
// inside the arrays. The time check catches a relay that keeps timing out, because a time-out sets
// half_cycles back to 1 but leaves total_time running.
bool relay_too_long(RunTunePIDPersistentData& d, const inputs& in) {
    if (d.half_cycles > TUNE_MAX_HALF_CYCLES || d.total_time > TUNE_MAX_HALF_CYCLES * in.resp_tm_lmt) {
        raise_fault(d, fault_too_long);
        return true;
    }
    return false;
}

// State 2: hold the bias, measure the noise band, then start the relay.
void noise_measurement(RunTunePIDPersistentData& d, const inputs& in, const pass& ps) {
    d.calc_p = d.calc_i = d.calc_sdr = 0.0;
    // The first t lets the variable calm down, the second t measures. With resp_tm_lmt 20, most
    // types wait until 2, measure until 4 and then start the relay; types 3 and 4 wait until 10
    // and measure until 20.
    const double t = (in.proc_type == 3 || in.proc_type == 4) ? in.resp_tm_lmt * 0.5 : in.resp_tm_lmt / 10.0;
    d.pid_out = d.bias;
    if (d.state_timer <= t) return;
    if (d.state_timer <= 2.0 * t) {
        d.pv_max = std::max(d.pv_max, d.pv_avg);
        d.pv_min = std::min(d.pv_min, d.pv_avg);
        // Droop types also record how far the process input moves by itself, which
        // half_cycle_extremes later subtracts from its movement under the relay.
        if (ps.droop_type) {
            if (in.proc < d.noise_proc_min) d.noise_proc_min = d.proc_min = in.proc;
            if (in.proc > d.noise_proc_max) d.noise_proc_max = d.proc_max = in.proc;
        } else {
            d.noise_proc_min = d.noise_proc_max = d.proc_min = d.proc_max = 0.0;
        }
        return;
    }
    // The whole noise span goes on each side of REF, with 0.1 % of REF as the least. With REF 1000
    // and readings from 998 to 1001, h is 3 and the relay switches at 997 and 1003.
    const double h = std::max(d.pv_max - d.pv_min, 0.001 * ps.ref);
    d.band_high = ps.ref + h;
    d.band_low = ps.ref - h;
    const bool noise_tested = !(in.proc_type == 3 || in.proc_type == 4) ||
                              in.resp_tm_lmt < static_cast<float>(static_cast<float>(in.time_inc) * 3e38f);
    // The band may take at most a tenth of the movement limit on each side: with mv 20, an h above
    // 2 is a fault. The relay set-up below still runs then, but the fault handling in RunTunePID
    // overrides its state and output in this pass.
    if (noise_tested && (d.band_high > ps.ref + ps.mv / 10.0 || d.band_low < ps.ref - ps.mv / 10.0))
        raise_fault(d, fault_noise);
    d.pv_min = big;
    d.pv_max = -big;
    // The first step is five times the noise in percent of the variable: h 3 at 1000 gives 1.5. A
    // zero average would divide by zero and takes the full output limit instead; the loop below
    // raises anything under 0.5, negative values included.
    d.step_up = d.pv_avg != 0.0 ? 500.0 * h / d.pv_avg : in.out_mv_lmt;
    d.step_down = d.step_up;
    for (double* s : {&d.step_up, &d.step_down}) {
        if (*s < 0.5)
            *s = 0.5;
        else if (*s > in.out_mv_lmt)
            *s = in.out_mv_lmt;
    }
    d.level_high = d.bias + d.step_up;
    d.level_low = d.bias - d.step_down;
    // Starts in the direction that drives the variable across REF, so the first half-cycle ends at
    // the far edge of the band.
    if (ps.ref > d.pv_avg) {
        d.tune_state = st_relay_high;
        d.pid_out = d.level_high;
    } else {
        d.tune_state = st_relay_low;
        d.pid_out = d.level_low;
    }
    d.state_timer = 0.0;
    d.level_high = std::min(d.level_high, 100.0);
    d.level_low = std::max(d.level_low, 0.0);
}

// The extremes of this half-cycle; for droop types corrected by how far the process
// input moved beyond its noise band.
void half_cycle_extremes(RunTunePIDPersistentData& d, const inputs& in, const pass& ps, double& ext_max,
                         double& ext_min) {
    ext_max = d.pv_max;
    ext_min = d.pv_min;
    if (!ps.droop_type) return;
    // Kept up to date here, on every relay pass, since relay() calls this before it decides
    // whether to switch.
    d.proc_min = std::min(d.proc_min, in.proc);
    d.proc_max = std::max(d.proc_max, in.proc);
    // The correction is the process movement beyond its noise, but at most the droop's own
    // distance from REF. With REF 4 and pv_max 5, a process movement of 0.4 gives 5.4 and one of 3
    // gives 6. The minimum is treated as the mirror image.
    const double dp = d.proc_max - d.noise_proc_max, e = d.pv_max - ps.ref;
    ext_max = dp > e ? d.pv_max + e : dp >= 0.0 ? d.pv_max + dp : d.pv_max;
    const double dq = d.noise_proc_min - d.proc_min, e2 = ps.ref - d.pv_min;
    ext_min = dq > e2 ? d.pv_min - e2 : dq >= 0.0 ? d.pv_min - dq : d.pv_min;
}

// One pass of the relay in state 3 (high) or 4 (low).
void relay(RunTunePIDPersistentData& d, const inputs& in, const pass& ps) {
    // Kept in a local because tune_state is changed at the switch, while the step adjustment after
    // it still needs to know which half-cycle has just ended.
    const bool high = d.tune_state == st_relay_high;
    d.pid_out = high ? d.level_high : d.level_low;
    // The variable lags the output: after the relay goes high it still falls for a while, so the
    // low peak belongs to the high state and the high peak to the low state.
    if (high)
        d.pv_min = std::min(d.pv_min, d.pv_avg);
    else
        d.pv_max = std::max(d.pv_max, d.pv_avg);
    // Time at which the variable enters the band from the far side; 0 means not yet. Together with
    // the switch time it tells how long the crossing of the band took, which the analysis needs.
    if ((high ? d.pv_avg > d.band_low : d.pv_avg < d.band_high) && d.band_cross_time == 0.0)
        d.band_cross_time = d.total_time;
    double ext_max, ext_min;
    half_cycle_extremes(d, in, ps, ext_max, ext_min);

    bool timed_out;
    if (high ? d.pv_avg > d.band_high : d.pv_avg < d.band_low) {
        // Opens the analysis window two half-cycles ahead, so that the oscillation can settle.
        // Opened at the switch that ends half-cycle 2, it starts at 4; the analysis runs once
        // half_cycles is 13, with 4 to 12 recorded.
        if (d.half_cycles > 1 && d.window_start > TUNE_MAX_HALF_CYCLES) d.window_start = d.half_cycles + 2;
        // Notes the level that was in force before the adjustment below changes the other side;
        // the opposite mark still holds the level of the half-cycle before.
        if (high)
            d.high_mark = d.level_high;
        else
            d.low_mark = d.level_low;
        // half_cycles and window_start count from 1, the arrays from 0.
        const int i = d.half_cycles - 1;
        d.switch_time[i] = d.total_time;
        d.cycle_max[i] = ext_max;
        d.cycle_min[i] = ext_min;
        d.cycle_high[i] = d.high_mark;
        d.cycle_low[i] = d.low_mark;
        d.cross_time[i] = d.band_cross_time;
        d.band_cross_time = 0.0;
        d.half_cycles += 1;
        timed_out = false;
    } else if (d.state_timer > in.resp_tm_lmt) {
        d.window_start = TUNE_MAX_HALF_CYCLES + 1;
        d.half_cycles = 1;
        timed_out = true;
    } else {
        return;
    }
    d.tune_state = high ? st_relay_low : st_relay_high;
    (high ? d.high_timed_out : d.low_timed_out) = timed_out ? 1 : 0;
    d.state_timer = 0.0;

    // The first switch has no earlier half-cycle on the other side to judge, so both steps stay as
    // the noise measurement set them.
    if (d.relay_switched != 0) {
        // The step of the coming half-cycle: step_down after a high half-cycle,
        // step_up after a low one.
        double& step = high ? d.step_down : d.step_up;
        const bool other_timed_out = (high ? d.low_timed_out : d.high_timed_out) == 1;
        const double s = high ? ps.ref - d.band_low : d.band_high - ps.ref;
        // How far the variable went beyond REF on the coming half-cycle's side.
        const double reach = high ? ps.ref - ext_min : ext_max - ps.ref;
        // The last half-cycle on the coming side timed out, so its step was too weak: double it,
        // or take four times if the variable did not even reach REF.
        if (other_timed_out) {
            step *= reach < 0.0 ? 4.0 : 2.0;
        } else if (reach > 6.0 * s) {
            step *= 0.75;
        } else if (!timed_out && reach < 1.5 * s) {
            step *= 2.0;
            d.window_start = TUNE_MAX_HALF_CYCLES + 1;
        }
        if (high)
            d.level_low = d.bias - d.step_down;
        else
            d.level_high = d.bias + d.step_up;
        if (ps.droop_type && d.half_cycles > d.window_start && d.window_start <= 39 &&
            d.proc_max - d.proc_min > d.pv_max - d.pv_min)
            d.alarm_bits |= alarm_droop_swing;
        // The last two recorded half-cycles crossed the band more than 75 % of the response limit
        // apart, which is close to a time-out. The index half_cycles - 2 is the entry just
        // written, and half_cycles > 2 ensures that the one before it exists.
        if (d.half_cycles > 2 && d.window_start <= 39 &&
            d.cross_time[d.half_cycles - 2] - d.cross_time[d.half_cycles - 3] >
                static_cast<float>(0.75f * static_cast<float>(in.resp_tm_lmt)))
            d.alarm_bits |= alarm_slow_crossing;
        // The level stays within 0 to 100 and within out_mv_lmt of the bias. The alarm comes at 99
        // % of the limit: with bias 50 and limit 10, a low level of 40.1 or less sets it and 40 is
        // the floor.
        if (high) {
            if (d.level_low < 0.0) {
                d.level_low = 0.0;
                d.alarm_bits |= alarm_level_limit;
            } else if (d.level_low <= d.bias - 0.99 * in.out_mv_lmt) {
                d.alarm_bits |= alarm_level_limit;
            }
            d.level_low = std::max(d.level_low, d.bias - in.out_mv_lmt);
        } else {
            if (d.level_high > 100.0) {
                d.level_high = 100.0;
                d.alarm_bits |= alarm_level_limit;
            } else if (d.level_high >= d.bias + 0.99 * in.out_mv_lmt) {
                d.alarm_bits |= alarm_level_limit;
            }
            d.level_high = std::min(d.level_high, d.bias + in.out_mv_lmt);
        }
    }
    // Restarts the extreme that the coming half-cycle tracks; without this, the peak of an earlier
    // cycle would hide a smaller new one.
    if (high) {
        d.pv_max = d.pv_avg;
        if (ps.droop_type) d.proc_max = in.proc;
    } else {
        d.pv_min = d.pv_avg;
        if (ps.droop_type) d.proc_min = in.proc;
    }
    d.relay_switched = 1;
}

// The analysis of nine recorded half-cycles from window_start: gains, then state 7.
void analysis(RunTunePIDPersistentData& d, const inputs& in, const pass& ps) {
    d.period_avg = 0.0;
    const int s0 = d.window_start;
    // The window opened too late to fit its nine half-cycles into the record, which counts as no
    // usable response.
    if (s0 + 8 > 38) {
        raise_fault(d, fault_no_response);
        return;
    }
    double max_amp = 0.0, min_period = big, max_period = -big, dsum = 0.0;
    bool usable = true;
    for (int k = s0; k <= s0 + 8; ++k) {
        const int i = k - 1;
        const double amp = d.cycle_max[i] - d.cycle_min[i];
        max_amp = std::max(max_amp, amp);
        if (amp <= 0.0 || d.band_high <= d.band_low) {
            raise_fault(d, fault_no_response);
            usable = false;
            continue;
        }
        // Six overlapping full periods, each from one switch to the second one after it, so the
        // last reads entry s0 + 7 of the window. The floor of 0.05 keeps the divisions by the
        // period below finite.
        if (k < s0 + 6) {
            const double r = (d.cycle_high[i] - d.cycle_low[i]) / amp;
            if (r <= 0.0) {
                raise_fault(d, fault_no_response);
                usable = false;
            } else {
                d.gain_ratio += r;
            }
            const double period = std::max(d.switch_time[i + 2] - d.switch_time[i], 0.05);
            d.period_avg += period;
            min_period = std::min(min_period, period);
            max_period = std::max(max_period, period);
        }
        // Stretches the time taken to cross the band to the whole amplitude: the time a half-cycle
        // would take if the variable moved at its band-crossing speed throughout. The last six
        // half-cycles are summed.
        if (k > s0 + 2) dsum += amp / (d.band_high - d.band_low) * (d.switch_time[i] - d.cross_time[i]);
    }
    if (!usable) return;
    d.period_avg /= 6.0;
    // True when the longest period is more than four times the shortest: 2 and 9 give 0.389
    // against a limit of 0.333.
    if (std::fabs(1.0 / min_period - 1.0 / max_period) > 3.0 / max_period) raise_fault(d, fault_uneven);
    // Share of the period not explained by steady movement. A pure triangle wave needs half a
    // period per swing, so dsum is three periods and the ratio 0; a wave that jumps across the
    // band comes near 1.
    d.dead_ratio = (d.period_avg + dsum / -3.0) / d.period_avg;
    double factor = 1.0;
    if (in.proc_type <= 4) {
        // The factor is 1 up to a ratio of 0.5 and rises to 3 at 0.9; it lowers the proportional
        // gain and raises the integral gain. The shape alarm starts above 0.55.
        const double x = 5.0 * d.dead_ratio - 1.5;
        factor = std::clamp(x, 1.0, 3.0);
        if (x > 1.25) d.alarm_bits |= alarm_shape;
    }
    d.gain_ratio /= 6.0;
    // Read again below for calc_i, so it must be set before the switch.
    d.monitor = factor / d.period_avg;
    // From here on the filter follows the process speed: time_inc 0.04 with a limit of 10 gives
    // 0.08, while a limit of 2 would give 0.4 and is held at 0.3.
    d.pv_filter_k = in.resp_tm_lmt > 0.0 ? std::min(20.0 * in.time_inc / in.resp_tm_lmt, 0.3) : 0.3;
    const double kc = d.gain_ratio / factor;
    // fast_slow from 0 to 100 scales the proportional gain from 0.25 to 2.
    const double fs = 0.25 + 0.0175 * in.fast_slow;
    // Each SDR pair is a value and its reciprocal: the tuned SDR stays on the same side of 1 as
    // the configured one.
    switch (in.p_pi_pid) {
    case 1:
        d.calc_p = 0.2 * kc * fs;
        d.calc_i = 0.0;
        d.calc_sdr = in.sdr <= 1.0 ? 0.01 : 100.0;
        break;
    case 2:
        d.calc_p = 0.3 * kc * fs;
        d.calc_i = 0.4 * d.monitor;
        d.calc_sdr = in.sdr <= 1.0 ? 0.01 : 100.0;
        break;
    default:
        d.calc_p = 0.35 * kc * fs;
        d.calc_i = 0.76 * d.monitor;
        d.calc_sdr = in.sdr <= 1.0 ? 0.1459 : 6.8531;
        break;
    }
    // Fewer than 40 passes in the shortest period make the measured times coarse.
    if (min_period < 40.0 * ps.dt) d.alarm_bits |= alarm_short_period;
    d.hold_level = d.tune_state == st_relay_high ? d.level_high : d.level_low;
    d.pid_out = d.hold_level;
    d.gain_p = d.calc_p;
    d.gain_i = d.calc_i;
    d.gain_sdr = d.calc_sdr;
    d.tune_state = st_hold;
    d.state_timer = 0.0;
    // band_high - REF is the step size of the coming tests: a fifth of the largest amplitude,
    // unless the band is already wider, and at most a quarter of the movement limit. With max_amp
    // 40 and mv 20, 8 is cut to 5, so the double step moves the set point by 10. The upper limit
    // must come last to win.
    if (d.band_high < ps.ref + max_amp / 5.0) d.band_high = ps.ref + max_amp / 5.0;
    if (d.band_high > ps.ref + 0.25 * ps.mv) d.band_high = ps.ref + 0.25 * ps.mv;
}

// States 8, 10 and 12: settle on the gains in use.
void settle(RunTunePIDPersistentData& d, const inputs& in, const pass& ps, int next) {
    // Rewritten on every pass, so that when the step begins these hold the values just before it.
    // low_mark now carries the PID's output instead of a relay level.
    d.pv_max = d.pv_min = ps.tv;
    d.low_mark = d.last_out;
    d.step_base_pv = d.pv_avg;
    if (d.state_timer >= in.resp_tm_lmt) {
        d.state_timer = 0.0;
        d.tune_state = next;
    }
}

// States 9 and 13: the PID's reference stepped by `steps` test steps.
void set_point_step(RunTunePIDPersistentData& d, const pass& ps, pass& out, double steps) {
    // The reference starts from the set point on every call, so the step does not build up from
    // pass to pass and ends by itself when the state changes.
    const double step = d.band_high - ps.ref;
    if (ps.step_sign >= 0.0) {
        out.reference = out.reference + steps * step;
        d.pv_max = std::max(d.pv_max, ps.tv);
    } else {
        out.reference = out.reference - steps * step;
        d.pv_min = std::min(d.pv_min, ps.tv);
    }
    d.high_mark = d.last_out;
}

void first_step(RunTunePIDPersistentData& d, const inputs& in, pass& ps) {
    set_point_step(d, ps, ps, 1.0);
    if (!(d.state_timer > in.resp_tm_lmt)) return;
    d.state_timer = 0.0;
    // Set before the early returns below, which would otherwise leave the block in the step state.
    d.tune_state = st_settle_1;
    // Without a change of the variable, the gain below would divide by zero.
    if (d.pv_avg == d.step_base_pv) {
        raise_fault(d, fault_no_response);
        return;
    }
    if (in.proc_type > 4) return;
    // Output change per change of the variable at rest, compared with the same ratio from the
    // relay test. If the relay ratio is equal or smaller, calc_i is doubled; at ten times g or
    // more it is kept; at 5.5 times, v is 2 and f is 1.5. fast_slow then scales the result by 0.5
    // to 1.25.
    const double g = std::fabs((d.high_mark - d.low_mark) / (d.pv_avg - d.step_base_pv));
    double f;
    if (g == 0.0) {
        f = 1.0;
        d.monitor = 0.0;
    } else {
        const double v = d.gain_ratio * -0.444444 / g + 4.444444;
        d.monitor = v;
        f = v > 4.0 ? 2.0 : v < 0.0 ? 1.0 : 0.25 * v + 1.0;
    }
    d.calc_i = d.calc_i * f * (0.5 + 0.0075 * in.fast_slow);
    d.gain_i = d.calc_i;
}

void double_step(RunTunePIDPersistentData& d, const inputs& in, pass& ps) {
    set_point_step(d, ps, ps, 2.0);
    if (!(d.state_timer >= in.resp_tm_lmt)) return;
    d.state_timer = 0.0;
    d.tune_state = st_settle_3;
    // The target is two steps from REF; the alarms allow one step either way. With REF 1000 and a
    // step of 5, a peak above 1015 is an overshoot and one below 1005 an undershoot.
    const double step = d.band_high - ps.ref;
    if (ps.step_sign >= 0.0) {
        if (d.pv_max > ps.ref + 3.0 * step) d.alarm_bits |= alarm_overshoot;
        if (d.pv_max < ps.ref + step) d.alarm_bits |= alarm_undershoot;
    } else {
        if (d.pv_min < ps.ref - 3.0 * step) d.alarm_bits |= alarm_overshoot;
        if (d.pv_min > ps.ref - step) d.alarm_bits |= alarm_undershoot;
    }
}

void state_work(RunTunePIDPersistentData& d, const inputs& in, pass& ps) {
    switch (d.tune_state) {
    // EN_TUNE was already set at power-up. The PID keeps running on the normal gains, and if
    // EN_TUNE stays set, the time limit ends the wait with fault_too_long.
    case st_power_up: relay_too_long(d, in); break;
    case st_noise: noise_measurement(d, in, ps); break;
    case st_relay_high:
    case st_relay_low:
        // Cannot be true without an open window, as half_cycles does not get past
        // TUNE_MAX_HALF_CYCLES + 1.
        if (d.window_start + 8 < d.half_cycles)
            analysis(d, in, ps);
        else if (!relay_too_long(d, in))
            relay(d, in, ps);
        break;
    case st_hold:
        d.pid_out = d.hold_level;
        if (d.state_timer >= 0.25 * d.period_avg) {
            d.monitor = d.dead_ratio;
            d.tune_state = st_settle;
            d.state_timer = 0.0;
            // The PID has been idle since the noise measurement, so it restarts from the bias
            // rather than from the relay level.
            ps.pid_initialise = 1;
            ps.track_value = d.bias;
        }
        break;
    case st_settle: settle(d, in, ps, st_step); break;
    case st_step: first_step(d, in, ps); break;
    case st_settle_1: settle(d, in, ps, st_settle_2); break;
    case st_settle_2: settle(d, in, ps, st_double_step); break;
    case st_double_step: double_step(d, in, ps); break;
    case st_settle_3:
    case st_settle_4:
        if (d.state_timer >= in.resp_tm_lmt) {
            d.state_timer = 0.0;
            d.tune_state = d.tune_state == st_settle_3 ? st_settle_4 : st_complete;
        }
        break;
    default: break;  // 11 fault and 16 complete have no work
    }
}

// True in the states that set pid_out themselves. RunTunePID asks after the state work, so the
// pass that leaves st_hold or enters st_fault already takes its output from the PID.
bool pid_holds_output(int state) {
    return state == st_noise || state == st_relay_high || state == st_relay_low || state == st_hold;
}
}  // namespace

// The filters run on every call, the state machine and the PID on the passes let through by
// type_var_2. Without a record it returns and leaves the outputs unwritten. RunTunePID_UseRef may
// be null; the other output pointers must be valid.
extern "C" void RunTunePID(RunTunePIDStackData* SD, int rate_ctrl, int feedback1, int en_tune, int p_pi_pid,
                           int proc_type, int clr_state_edge, int lss_hss, REAL prop_gn, REAL int_gn, REAL sdr,
                           REAL thresh, REAL proc, REAL sp, REAL feedback, REAL prc_mv_lmt, REAL out_mv_lmt,
                           REAL resp_tm_lmt, REAL fast_slow, REAL act_fb, REAL time_inc, int fault_request,
                           REAL droop, REAL drp_mv_lmt, REAL drp_ref, REAL type_var_1, REAL type_var_2,
                           REAL type_var_3, int drp_mvt_check, double* output, double* calc_p, double* calc_i,
                           double* calc_sdr, INTEGER* tune_status, INTEGER* tune_alarm, INTEGER* tune_fault,
                           void* RunTunePID_UseRef, REAL* tune_mon) {
    (void)act_fb;  // handed over for the block's interface; the tuning does not use it
    (void)type_var_3;
    if (SD == nullptr || SD->pd == nullptr) return;
    RunTunePIDPersistentData& d = *SD->pd;
    const inputs in = {rate_ctrl,  feedback1,   en_tune,  p_pi_pid,   proc_type,  clr_state_edge, lss_hss,
                       prop_gn,    int_gn,      sdr,      thresh,     proc,       sp,             feedback,
                       prc_mv_lmt, out_mv_lmt,  resp_tm_lmt, fast_slow, time_inc, fault_request,  droop,
                       drp_mv_lmt, drp_ref,     type_var_1, type_var_2, drp_mvt_check};

    pass ps{};
    ps.droop_type = proc_type % 2 == 0;
    if (ps.droop_type) {
        ps.tv = droop, ps.ref = drp_ref, ps.mv = std::fabs(drp_mv_lmt), ps.step_sign = drp_mv_lmt;
        ps.centre = static_cast<double>(sp) - drp_ref;
    } else {
        ps.tv = proc, ps.ref = sp, ps.mv = std::fabs(prc_mv_lmt), ps.step_sign = prc_mv_lmt;
        ps.centre = sp;
    }

    double first = 0.0;
    if (d.x1_not_empty == 0) {
        d.x1_not_empty = 1;
        first = 1.0;
        first_call(d, in, ps);
    }
    ps.reference = sp;

    d.pv_avg += ((ps.tv + d.last_pv) / 2.0 - d.pv_avg) * d.pv_filter_k;
    d.last_pv = ps.tv;
    d.pass_count += 1.0;

    // Types above 4 work only on calls with type_var_2 equal to 1; between them the last output is
    // repeated. pass_count collects the skipped time: with time_inc 0.01 and work on every fourth
    // call, dt is 0.04.
    if (!(proc_type > 4 && type_var_2 != 1.0f)) {
        ps.dt = time_inc * d.pass_count;
        d.pass_count = 0.0;
        d.pid_out = 0.0;
        ps.pid_initialise = 0;
        ps.track_value = feedback;

        if (en_tune == 0) {
            if (d.tune_state == st_idle) {
                d.pv_avg = ps.tv;
                // The bias follows the averaged output while idle and freezes when the tuning
                // starts.
                d.bias = d.out_avg;
                use_normal_gains(d, in);
                if (clr_state_edge == 1) {
                    ps.pid_initialise = 1;
                    d.last_out = d.out_avg = feedback;
                }
            } else {
                return_to_idle(d, in, ps);
            }
        } else {
            if (d.tune_state == st_idle) d.tune_state = st_noise;
            if (type_var_1 == 1.0f) restart_tuning(d);
            // A clear during a tuning ends it with a fault and reloads the output history from
            // feedback.
            if (clr_state_edge == 1) {
                raise_fault(d, fault_clear);
                d.last_out = d.out_avg = feedback;
            } else {
                state_work(d, in, ps);
            }
            // The timers advance after the state work, so a state sees the time up to the previous
            // pass, and a timer it has just zeroed already counts this one.
            if (en_tune > 0 && d.fault_code == 0) {
                const double lim = std::fabs(prc_mv_lmt);
                if (proc > ps.centre + lim || proc < ps.centre - lim) {
                    raise_fault(d, fault_process_band);
                } else if (drp_mvt_check == 1 && (droop > drp_ref + std::fabs(drp_mv_lmt) ||
                                                  droop < drp_ref - std::fabs(drp_mv_lmt))) {
                    raise_fault(d, fault_droop_band);
                } else if (d.tune_state <= st_settle_4) {
                    d.state_timer += ps.dt;
                    d.total_time += ps.dt;
                }
            }
        }

        if (fault_request > d.fault_code) d.fault_code = fault_request;
        // The set point replaces a test step made in this pass. The PID is restarted from the bias
        // only on entry, so later passes in st_fault let it control normally.
        if (d.fault_code > 0) {
            use_normal_gains(d, in);
            ps.reference = sp;
            if (d.tune_state != st_fault) {
                d.tune_state = st_fault;
                ps.track_value = d.bias;
                ps.pid_initialise = 1;
            }
        }
        if (!pid_holds_output(d.tune_state))
            d.pid_out = PID_2_TUNE(SD, p_pi_pid, rate_ctrl, lss_hss, feedback1, ps.pid_initialise, ps.reference,
                                   static_cast<double>(proc) + droop, ps.track_value, d.gain_p, d.gain_i,
                                   d.gain_sdr, thresh, ps.dt, first);
        if (RunTunePID_UseRef != nullptr) *static_cast<double*>(RunTunePID_UseRef) = ps.reference;
    }

    // A very slow average, half a percent per call, so that the bias reflects the usual output and
    // not a momentary one.
    d.out_avg += ((d.pid_out + d.last_out) / 2.0 - d.out_avg) * 0.005;
    d.last_out = d.pid_out;

    *output = d.pid_out;
    *calc_p = d.calc_p;
    *calc_i = d.calc_i;
    *calc_sdr = d.calc_sdr;
    *tune_status = (d.tune_state == st_relay_high || d.tune_state == st_relay_low) && d.half_cycles > 1
                       ? d.tune_state + 2
                       : d.tune_state;
    *tune_alarm = d.alarm_bits;
    *tune_fault = d.fault_code;
    *tune_mon = static_cast<REAL>(d.monitor);
}

// Clearing x1_not_empty is enough to reset the tuning: the next RunTunePID call runs first_call,
// which refills the record from the inputs of that moment.
extern "C" void RunTunePID_initialize(RunTunePIDStackData* SD) {
    if (SD == nullptr || SD->pd == nullptr) return;
    SD->pd->x1_not_empty = 0;
    SD->pd->pid_x_init = 0;
}
