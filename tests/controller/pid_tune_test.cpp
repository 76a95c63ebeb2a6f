// The self-tuning PID block and its tuning core: a complete tuning of a simulated
// first-order process with dead time, gains checked against the relay cycle that the
// test measures itself, each fault of the core provoked by a process made to cause
// it, and the block's fault requests, latch, finiteness guard and partner state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "../models/dead_time_plant.h"
#include "RunTunePID_types.h"

namespace {
// A self-tuning block as the generated start-up code sets it up: normal gains,
// limits and a process band of 10 around the set point 50.
struct tune_rig {
    REAL x1 = 0, x2 = 0, x3 = 0, x5 = 0, lasty1 = 0, lastouty1 = 0, out = 0, calc_p = 0, calc_i = 0, calc_sdr = 0,
         err = 0, mon = 0;
    QXBOOLEAN last_clr = FALSE, last_en = FALSE, x_init = FALSE;
    INTEGER last_fault = 0, status = 0, alarm = 0, fault = 0;
    double use_ref = 0.0;
    RunTunePIDPersistentData pd{};
    RunTunePIDStackData sd{};
    struct pid_tune_st p{};
    tune_rig() {
        p.x1 = &x1, p.x2 = &x2, p.x3 = &x3, p.x5 = &x5, p.lasty1 = &lasty1, p.lastouty1 = &lastouty1;
        p.last_clr_state = &last_clr, p.last_en_tune = &last_en, p.last_tune_fault = &last_fault;
        p.pid_tune_output = &out, p.calc_p = &calc_p, p.calc_i = &calc_i, p.calc_sdr = &calc_sdr;
        p.tune_status = &status, p.tune_alarm = &alarm, p.tune_fault = &fault, p.proc_err = &err;
        p.tune_mon = &mon, p.x_init = &x_init;
        p.RunTunePID_UseRef = &use_ref;
        sd.pd = &pd;
        p.SD = &sd;
        pd.x1_not_empty = FALSE;
        p.prop_gn = 0.5f, p.int_gn = 0.2f, p.sdr = 0.1f, p.time_inc = 0.01f, p.p_pi_pid = 3;
        p.sp = 50.0f, p.proc = 50.0f, p.feedback1 = TRUE, p.thresh = 9e20f;
        p.prc_mv_lmt = 10.0f, p.out_mv_lmt = 10.0f, p.resp_tm_lmt = 10.0f, p.fast_slow = 50.0f, p.proc_type = 1;
    }
    void run(int mode = PID_TUNE_NOT_REDUNDANT) { pid_tune(&p, mode); }
};

// The block's loop around a process: FEEDBACK is the block's own output of the last
// pass, PROC the process driven by it.
struct loop {
    tune_rig t;
    plant_model::dead_time_first_order plant;
    double time = 0.0;
    std::vector<int> states;  // TUNE_STATUS, each change once
    // Every pass: its time, the process input the block saw, its output and status.
    struct sample {
        double time, proc, out;
        int status;
        float calc_i, mon;
        double use_ref;
    };
    std::vector<sample> trace;
    // Called before every pass with the loop, so that a test can change the process.
    std::function<void(loop&)> before;

    loop() {
        plant.lag.gain = 1.0;
        plant.lag.tau = 2.0;
        plant.delay = 0.5;
        plant.settle_on(50.0);
        t.out = 50.0f;
    }
    double dt() const { return t.p.time_inc; }
    void pass() {
        if (before) before(*this);
        t.p.feedback = t.out;
        const double seen = t.p.proc;
        t.run();
        trace.push_back({time, seen, t.out, t.status, t.calc_i, t.mon, t.use_ref});
        t.p.proc = static_cast<REAL>(plant.step(t.out, dt()));
        time += dt();
        if (states.empty() || states.back() != t.status) states.push_back(t.status);
    }
    void run_for(double seconds) {
        for (double end = time + seconds; time < end - 1e-9;) pass();
    }
    // Runs until TUNE_STATUS reads `state` or a fault is shown, at most `seconds`.
    bool run_until(int state, double seconds) {
        for (double end = time + seconds; time < end;) {
            pass();
            if (t.status == state) return true;
            if (t.fault != 0) return false;
        }
        return false;
    }
};

bool relay_high(int status) { return status == 3 || status == 5; }
bool relay_low(int status) { return status == 4 || status == 6; }

// The relay cycle as the test sees it in the trace: the last nine switches before
// the hold (the last pass of each output level), the mean period over six full
// periods, the peak-to-peak swing of the process and of the output, and the time
// from entering the switching band REF +- h to leaving it on the other side.
struct relay_cycle {
    double period = 0, gain_ratio = 0, band_time = 0;
};

relay_cycle measure(const std::vector<loop::sample>& tr, double ref, double h) {
    size_t hold = 0;
    while (hold < tr.size() && tr[hold].status != 7) ++hold;
    std::vector<size_t> sw;  // index of the last pass of a level
    for (size_t i = 1; i < hold; ++i) {
        const bool was_high = relay_high(tr[i - 1].status), was_low = relay_low(tr[i - 1].status);
        if ((was_high || was_low) && tr[i].out != tr[i - 1].out) sw.push_back(i - 1);
    }
    relay_cycle c;
    if (sw.size() < 11) return c;
    sw.erase(sw.begin(), sw.end() - 11);  // two more before the nine of the analysis
    for (int j = 2; j < 11; ++j) {
        // The swing of the process over the two half-cycles up to this switch, and
        // the two output levels in force.
        double lo = 1e30, hi = -1e30;
        for (size_t i = sw[j - 2] + 1; i <= sw[j]; ++i) lo = std::min(lo, tr[i].proc), hi = std::max(hi, tr[i].proc);
        const double amp = hi - lo;
        if (j < 8) {
            c.period += (tr[sw[j + 2]].time - tr[sw[j]].time) / 6.0;
            c.gain_ratio += std::fabs(tr[sw[j]].out - tr[sw[j - 1]].out) / amp / 6.0;
        }
        if (j >= 5) {
            // The time the process took to pass through the band: rising on a high
            // level, falling on a low one.
            const bool high = tr[sw[j]].out > tr[sw[j] + 1].out;
            size_t in = sw[j - 1] + 1;
            while (in < sw[j] && !(high ? tr[in].proc > ref - h : tr[in].proc < ref + h)) ++in;
            size_t out = in;
            while (out < sw[j] && !(high ? tr[out].proc > ref + h : tr[out].proc < ref - h)) ++out;
            c.band_time += amp / (2.0 * h) * (tr[out].time - tr[in].time);
        }
    }
    return c;
}

// The values of the first and the last pass in `status`.
const loop::sample* first_in(const std::vector<loop::sample>& tr, int status) {
    for (const auto& s : tr)
        if (s.status == status) return &s;
    return nullptr;
}
const loop::sample* last_in(const std::vector<loop::sample>& tr, int status) {
    for (auto s = tr.rbegin(); s != tr.rend(); ++s)
        if (s->status == status) return &*s;
    return nullptr;
}

// TUNE_STATUS of a tuning, each change once, in the order of a tuning without a
// fault (the relay shows 3 to 6).
bool in_tuning_order(const std::vector<int>& states) {
    const std::vector<int> order = {1, 2, 3, 7, 8, 9, 10, 12, 13, 14, 15, 16};
    size_t at = 0;
    for (int s : states) {
        const int as = (s >= 3 && s <= 6) ? 3 : s;
        while (at < order.size() && order[at] != as) ++at;
        if (at == order.size()) return false;
    }
    return true;
}

// Every state of a complete tuning in order, without a fault; the gains are the
// Part's rules applied to the relay cycle measured here from the process and the
// output (period, swing ratio and band-traverse shape).
TEST(TuneCore, CompleteTuningOfDeadTimeProcesses) {
    const struct {
        double tau, delay;
    } plants[] = {{2.0, 0.5}, {0.5, 2.0}, {0.2, 3.0}};
    for (const auto& pl : plants) {
        loop l;
        l.plant.lag.tau = pl.tau;
        l.plant.delay = pl.delay;
        l.run_for(30.0);
        l.t.p.en_tune = TRUE;
        bool no_fault = true;
        l.before = [&](loop& lp) { no_fault = no_fault && lp.t.fault == 0; };
        ASSERT_TRUE(l.run_until(16, 600.0)) << pl.tau << ": fault " << l.t.fault << " in " << l.t.status;
        EXPECT_TRUE(no_fault);
        EXPECT_TRUE(in_tuning_order(l.states)) << pl.tau;
        EXPECT_EQ(l.states.back(), 16);
        EXPECT_EQ(l.states.front(), 1);

        const double h = 0.001 * 50.0;  // no noise: the narrowest band
        const relay_cycle c = measure(l.trace, 50.0, h);
        const double dead_ratio = (c.period - c.band_time / 3.0) / c.period;
        const double x = 5.0 * dead_ratio - 1.5;
        const double factor = std::clamp(x, 1.0, 3.0);
        const double fs = 0.25 + 0.0175 * 50.0;
        EXPECT_NEAR(l.t.calc_p, 0.35 * c.gain_ratio / factor * fs, 0.06 * l.t.calc_p) << pl.tau;
        const loop::sample* hold = first_in(l.trace, 7);
        ASSERT_NE(hold, nullptr);
        EXPECT_NEAR(hold->calc_i, 0.76 * factor / c.period, 0.06 * hold->calc_i) << pl.tau;
        EXPECT_NEAR(hold->mon * c.period, factor, 0.06 * factor) << pl.tau;
        // The first step corrects the integral gain by 1 to 2 times 0.875.
        EXPECT_GE(l.t.calc_i, 0.875f * hold->calc_i * 0.999f);
        EXPECT_LE(l.t.calc_i, 1.75f * hold->calc_i * 1.001f);
        EXPECT_FLOAT_EQ(l.t.calc_sdr, 0.1459f);
        if (x > 1.35) {
            EXPECT_TRUE(l.t.alarm & 0x10) << pl.tau;
        } else if (x < 1.15) {
            EXPECT_FALSE(l.t.alarm & 0x10) << pl.tau;
        }

        // The output is held at the bias through the noise measurement; the step
        // tests move the PID's reference by one, then two steps of at most a quarter
        // of the movement limit.
        for (const auto& smp : l.trace) {
            if (smp.status == 2) {
                EXPECT_NEAR(smp.out, 50.0, 1e-3);
            }
        }
        const double step = last_in(l.trace, 9)->use_ref - 50.0;
        EXPECT_GT(step, 0.0);
        EXPECT_LE(step, 2.5 + 1e-9);
        EXPECT_NEAR(last_in(l.trace, 13)->use_ref - 50.0, 2.0 * step, 1e-9);
        EXPECT_DOUBLE_EQ(l.t.use_ref, 50.0);

        // The loop goes on on the tuned gains and settles on the set point.
        l.run_for(60.0);
        EXPECT_EQ(l.t.status, 16);
        EXPECT_NEAR(l.t.p.proc, 50.0, 0.01) << pl.tau;
        EXPECT_FLOAT_EQ(l.t.pd.gain_p, l.t.calc_p);
    }
}

// Each fault of the core, provoked by a process made to cause it: the tuning ends
// in state 11 with the fault shown, and the PID runs again on the normal gains.
TEST(TuneCore, FaultsFromTheProcess) {
    const struct {
        const char* what;
        int fault;
        std::function<void(loop&)> setup;
    } rows[] = {
        {"noise wider than a tenth of the movement limit", 2,
         [](loop& l) {
             l.before = [](loop& lp) {
                 // a square wave of +-0.8 around the process, period 0.4 s
                 const double noise = std::fmod(lp.time, 0.4) < 0.2 ? 0.8 : -0.8;
                 lp.t.p.proc = static_cast<REAL>(lp.plant.lag.y + noise);
             };
         }},
        {"periods too uneven: the dead time grows tenfold during the relay test", 3,
         [](loop& l) {
             l.before = [](loop& lp) {
                 if (lp.t.pd.half_cycles >= 8) lp.plant.delay = 5.0;
             };
         }},
        {"no response to the set-point step: the process stops after the relay test", 4,
         [](loop& l) {
             l.before = [frozen = 0.0f](loop& lp) mutable {
                 if (lp.t.status >= 7) {
                     if (frozen == 0.0f) frozen = static_cast<float>(lp.t.pd.pv_avg);
                     lp.t.p.proc = frozen;
                 }
             };
         }},
        {"process input out of its band: a disturbance of 15 during the relay", 5,
         [](loop& l) {
             l.before = [](loop& lp) {
                 if (lp.t.pd.half_cycles >= 4) lp.t.p.proc = static_cast<REAL>(lp.plant.lag.y + 15.0);
             };
         }},
        {"the relay runs longer than 40 response times: a process that never moves", 6,
         [](loop& l) {
             l.t.p.resp_tm_lmt = 1.0f;
             l.before = [](loop& lp) { lp.t.p.proc = 50.0f; };
         }},
        {"droop out of its band while its movement is watched", 7,
         [](loop& l) {
             l.t.p.proc_type = 2;
             l.t.p.drp_mvt_check = TRUE;
             l.t.p.drp_ref = 0.0f;
             l.t.p.drp_mv_lmt = 2.0f;
             l.before = [](loop& lp) { lp.t.p.droop = lp.t.pd.tune_state >= 3 ? 2.5f : 0.0f; };
         }},
    };
    for (const auto& r : rows) {
        loop l;
        l.run_for(30.0);
        r.setup(l);
        l.t.p.en_tune = TRUE;
        EXPECT_FALSE(l.run_until(16, 900.0)) << r.what;
        EXPECT_EQ(l.t.fault, r.fault) << r.what << " (in state " << l.t.pd.tune_state << ")";
        l.pass();
        EXPECT_EQ(l.t.status, 11) << r.what;
        EXPECT_EQ(l.states.back(), 11) << r.what;
        EXPECT_TRUE(in_tuning_order(std::vector<int>(l.states.begin(), l.states.end() - 1))) << r.what;
        EXPECT_FLOAT_EQ(l.t.pd.gain_p, 0.5f) << r.what;
        EXPECT_FLOAT_EQ(l.t.pd.gain_i, 0.2f) << r.what;
        // Disabling returns to idle and clears the fault.
        l.t.p.en_tune = FALSE;
        l.pass();
        EXPECT_EQ(l.t.status, 1) << r.what;
        EXPECT_EQ(l.t.fault, 0) << r.what;
    }
}

// A tuning started in a loop that has settled: the rig after 30 s idle and
// `passes` passes with EN_TUNE.
loop tuning_after(int passes) {
    loop l;
    l.run_for(30.0);
    l.t.p.en_tune = TRUE;
    for (int i = 0; i < passes; ++i) l.pass();
    return l;
}

TEST(PidTuneBlock, EnablingWhileTheBlockCannotTune) {
    const struct {
        QXBOOLEAN clr, rate, in_control;
        int fault;
    } rows[] = {
        {TRUE, FALSE, TRUE, 1},  {FALSE, TRUE, TRUE, 8}, {FALSE, FALSE, FALSE, 9},
        {TRUE, TRUE, FALSE, 9},  {TRUE, TRUE, TRUE, 8},  {FALSE, FALSE, TRUE, 0},
    };
    for (const auto& r : rows) {
        loop l;
        l.run_for(30.0);
        l.t.p.clr_state = r.clr, l.t.p.rate_ctrl = r.rate, l.t.p.feedback1 = r.in_control;
        if (r.clr) l.pass();  // CLR_STATE raised before the tuning: no edge when enabled
        l.t.p.en_tune = TRUE;
        l.pass();
        EXPECT_EQ(l.t.fault, r.fault) << r.clr << r.rate << r.in_control;
        EXPECT_EQ(l.t.status, r.fault != 0 ? 11 : 2);
    }
}

// A tuning parameter changed while tuning asks the core for its fault state.
TEST(PidTuneBlock, ParameterChangesDuringATuning) {
    const struct {
        const char* what;
        std::function<void(struct pid_tune_st&)> change;
        int fault;
    } rows[] = {
        {"set point", [](struct pid_tune_st& p) { p.sp += 0.001f; }, 17},
        {"S_D_R 0.1 to 0.9", [](struct pid_tune_st& p) { p.sdr = 0.9f; }, 0},
        {"S_D_R 0.1 to 1.0", [](struct pid_tune_st& p) { p.sdr = 1.0f; }, 0},
        {"S_D_R 0.1 to 1.5", [](struct pid_tune_st& p) { p.sdr = 1.5f; }, 16},
        {"process movement limit", [](struct pid_tune_st& p) { p.prc_mv_lmt = 11.0f; }, 10},
        {"output movement limit", [](struct pid_tune_st& p) { p.out_mv_lmt = 9.0f; }, 11},
        {"response time, type 1", [](struct pid_tune_st& p) { p.resp_tm_lmt = 11.0f; }, 12},
        {"response time, type 3",
         [](struct pid_tune_st& p) {
             p.proc_type = 3;
             p.snap_proc_type = 3;  // as if enabled with type 3
             p.resp_tm_lmt = 11.0f;
         },
         0},
        {"controller form", [](struct pid_tune_st& p) { p.p_pi_pid = 2; }, 13},
        {"fast/slow", [](struct pid_tune_st& p) { p.fast_slow = 60.0f; }, 14},
        {"process type", [](struct pid_tune_st& p) { p.proc_type = 3; }, 15},
        {"droop reference", [](struct pid_tune_st& p) { p.drp_ref = 0.5f; }, 18},
        {"droop movement limit", [](struct pid_tune_st& p) { p.drp_mv_lmt = 1.0f; }, 20},
        {"fail-over", [](struct pid_tune_st& p) { p.fail_over_fault = 1; }, 19},
        {"nothing", [](struct pid_tune_st&) {}, 0},
    };
    for (const auto& r : rows) {
        loop l = tuning_after(150);
        ASSERT_EQ(l.t.fault, 0) << r.what;
        r.change(l.t.p);
        l.pass();
        l.pass();
        EXPECT_EQ(l.t.fault, r.fault) << r.what;
        EXPECT_EQ(l.t.status == 11, r.fault != 0) << r.what;
    }
}

// TUNE_FAULT shows the first fault of a tuning while later ones arrive, and 0 once
// the tuning is disabled.
TEST(PidTuneBlock, FirstFaultOfATuningIsShown) {
    loop l = tuning_after(150);
    l.t.p.prc_mv_lmt = 11.0f;  // fault 10
    l.pass();
    EXPECT_EQ(l.t.fault, 10);
    l.t.p.sp = 51.0f;  // the core now has 17
    l.pass();
    EXPECT_EQ(l.t.fault, 10);
    EXPECT_EQ(l.t.pd.fault_code, 17);
    l.t.p.en_tune = FALSE;
    l.pass();
    EXPECT_EQ(l.t.fault, 0);
    EXPECT_EQ(l.t.status, 1);
    EXPECT_FLOAT_EQ(l.t.pd.gain_p, 0.5f);
    EXPECT_FLOAT_EQ(l.t.pd.gain_i, 0.2f);
}

// A value that is not finite never reaches the output: the output is 0 for that
// pass, the PID state is cleaned, and a tuning ends with fault 4.
TEST(PidTuneBlock, ValuesThatAreNotFinite) {
    for (bool tuning : {false, true}) {
        loop l = tuning ? tuning_after(1200) : loop();
        if (!tuning) l.run_for(30.0);
        const int state = l.t.status;
        l.t.p.proc = std::nanf("");
        l.before = nullptr;
        l.t.p.feedback = l.t.out;
        l.t.run();
        EXPECT_EQ(l.t.out, 0.0f) << tuning << " in " << state;
        EXPECT_TRUE(std::isfinite(l.t.pd.pid_x2) && std::isfinite(l.t.pd.pid_x3) && std::isfinite(l.t.pd.pv_avg) &&
                    std::isfinite(l.t.pd.out_avg))
            << tuning;
        EXPECT_EQ(l.t.fault, tuning ? 4 : 0);
        l.t.p.proc = 50.0f;
        l.run_for(1.0);
        EXPECT_TRUE(std::isfinite(l.t.out));
        EXPECT_EQ(l.t.status, tuning ? 11 : 1);
    }
}

// The master stores its state in the block's internal fields after each pass; a
// backup that loads them goes on exactly where the master would, and shows the
// status outputs it received from the master.
TEST(PidTuneBlock, BackupFollowsTheMastersState) {
    loop master = tuning_after(0);
    master.t.p.tune_red_mode = PID_TUNE_MASTER;
    for (int i = 0; i < 400; ++i) {  // into the relay test
        master.t.p.feedback = master.t.out;
        master.t.run(PID_TUNE_MASTER);
        master.t.p.proc = static_cast<REAL>(master.plant.step(master.t.out, 0.01));
    }
    ASSERT_GE(master.t.status, 3);
    tune_rig backup;
    backup.p = master.t.p;
    backup.p.x1 = &backup.x1, backup.p.x2 = &backup.x2, backup.p.x3 = &backup.x3, backup.p.x5 = &backup.x5;
    backup.p.lasty1 = &backup.lasty1, backup.p.lastouty1 = &backup.lastouty1, backup.p.x_init = &backup.x_init;
    backup.p.last_clr_state = &backup.last_clr, backup.p.last_en_tune = &backup.last_en;
    backup.p.last_tune_fault = &backup.last_fault, backup.p.pid_tune_output = &backup.out;
    backup.p.calc_p = &backup.calc_p, backup.p.calc_i = &backup.calc_i, backup.p.calc_sdr = &backup.calc_sdr;
    backup.p.tune_status = &backup.status, backup.p.tune_alarm = &backup.alarm, backup.p.tune_fault = &backup.fault;
    backup.p.proc_err = &backup.err, backup.p.tune_mon = &backup.mon, backup.p.RunTunePID_UseRef = &backup.use_ref;
    backup.p.SD = &backup.sd;
    // The core's record of the backup is its own; only the handed fields are shared.
    backup.pd = master.t.pd;
    backup.pd.pid_x1 = backup.pd.pid_x2 = backup.pd.pid_x3 = backup.pd.pid_x5 = 0.0;
    backup.pd.pv_avg = backup.pd.out_avg = 0.0;
    backup.p.en_tune_last = 0, backup.p.clr_state_last = 1;
    for (int i = 0; i < 50; ++i) {
        // the fields as the master left them, and the master's status outputs
        backup.x1 = master.t.x1, backup.x2 = master.t.x2, backup.x3 = master.t.x3, backup.x5 = master.t.x5;
        backup.x_init = master.t.x_init, backup.lasty1 = master.t.lasty1, backup.lastouty1 = master.t.lastouty1;
        backup.last_clr = master.t.last_clr, backup.last_en = master.t.last_en, backup.last_fault = master.t.last_fault;
        backup.status = master.t.status, backup.alarm = master.t.alarm, backup.fault = master.t.fault;
        const INTEGER shown = master.t.status;
        master.t.p.feedback = backup.p.feedback = master.t.out;
        backup.p.proc = master.t.p.proc;
        master.t.run(PID_TUNE_MASTER);
        backup.run(PID_TUNE_BACKUP);
        EXPECT_NEAR(backup.pd.pv_avg, master.t.pd.pv_avg, 1e-4 * 50) << i;
        EXPECT_EQ(backup.status, shown) << i;
        master.t.p.proc = static_cast<REAL>(master.plant.step(master.t.out, 0.01));
    }
    EXPECT_EQ(master.t.x_init, 1u);
    EXPECT_EQ(master.t.last_en, 1u);
    EXPECT_FLOAT_EQ(master.t.lasty1, static_cast<float>(master.t.pd.pv_avg));
}

TEST(TuneCore, PowerUpWithTuningEnabledEndsInFault6) {
    loop l;
    l.t.p.resp_tm_lmt = 0.5f;
    l.t.p.en_tune = TRUE;
    l.run_for(19.9);
    EXPECT_EQ(l.t.status, 0);
    EXPECT_FLOAT_EQ(l.t.pd.gain_p, 0.5f);
    l.run_for(0.2);  // 40 x 0.5 s
    EXPECT_EQ(l.t.fault, 6);
    EXPECT_EQ(l.t.status, 11);
}

TEST(TuneCore, RestartAndSamplingStrobe) {
    // TYPE_VAR_1 at 1.0 holds the tuning at the start of state 2, the output at bias.
    loop l = tuning_after(0);
    l.t.p.type_var_1 = 1.0f;
    l.run_for(20.0);
    EXPECT_EQ(l.t.status, 2);
    EXPECT_NEAR(l.t.out, 50.0, 1e-3);
    EXPECT_FLOAT_EQ(l.t.pd.state_timer, 0.01f);  // restarted, then this pass's time
    l.t.p.type_var_1 = 0.0f;
    l.run_for(3.0);
    EXPECT_GE(l.t.status, 3);

    // Type 5 runs only on passes with TYPE_VAR_2 at 1.0; dt then covers the passes
    // since the last run.
    loop s;
    s.t.p.proc_type = 5;
    s.t.p.type_var_2 = 1.0f;
    s.run_for(30.0);
    s.t.p.type_var_2 = 0.0f;
    s.t.p.sp = 52.0f;
    const float held = s.t.out;
    s.run_for(5.0);
    EXPECT_EQ(s.t.out, held);
    s.t.p.type_var_2 = 1.0f;
    s.pass();
    // one run over 5 s: the integral moved by Kp * Ki * e * 5 s at least
    EXPECT_GT(s.t.out - held, 0.5 * 0.2 * 2.0 * 5.0 * 0.9);
}

// The gain rules by controller form and S_D_R, on the same process: the relay test
// does not depend on them, so the gains keep the rules' ratios.
TEST(TuneCore, GainRulesByControllerForm) {
    struct result {
        float p, i, sdr;
    };
    auto tune = [](int form, float sdr) {
        loop l;
        l.t.p.p_pi_pid = form;
        l.t.p.sdr = sdr;
        l.run_for(30.0);
        l.t.p.en_tune = TRUE;
        l.run_until(7, 300.0);
        return result{l.t.calc_p, l.t.calc_i, l.t.calc_sdr};
    };
    const result pid = tune(3, 0.5f);
    const struct {
        int form;
        float sdr;
        double p_ratio, i_ratio;
        float calc_sdr;
    } rows[] = {
        {1, 0.5f, 0.2 / 0.35, 0.0, 0.01f},       {1, 2.0f, 0.2 / 0.35, 0.0, 100.0f},
        {2, 0.5f, 0.3 / 0.35, 0.4 / 0.76, 0.01f}, {2, 1.0f, 0.3 / 0.35, 0.4 / 0.76, 0.01f},
        {3, 2.0f, 1.0, 1.0, 6.8531f},            {3, 1.0f, 1.0, 1.0, 0.1459f},
    };
    for (const auto& r : rows) {
        const result g = tune(r.form, r.sdr);
        EXPECT_NEAR(g.p, pid.p * r.p_ratio, 1e-5 * pid.p) << r.form << " " << r.sdr;
        EXPECT_NEAR(g.i, pid.i * r.i_ratio, 1e-5 * pid.i) << r.form << " " << r.sdr;
        EXPECT_FLOAT_EQ(g.sdr, r.calc_sdr) << r.form << " " << r.sdr;
    }
}

// Disabling during the relay test puts the normal gains back at once and restarts
// the PID from FEEDBACK; the calculated gains stay until the next tuning starts.
TEST(TuneCore, DisablingReturnsToTheNormalGains) {
    loop l;
    l.run_for(30.0);
    l.t.p.en_tune = TRUE;
    ASSERT_TRUE(l.run_until(16, 600.0));
    const float p = l.t.calc_p;
    l.t.p.en_tune = FALSE;
    l.run_for(10.0);
    l.t.p.en_tune = TRUE;
    ASSERT_TRUE(l.run_until(5, 60.0));
    EXPECT_EQ(l.t.calc_p, 0.0f);  // cleared when the tuning reached state 2
    l.t.p.en_tune = FALSE;
    const float fb = l.t.out;
    l.pass();
    EXPECT_EQ(l.t.status, 1);
    EXPECT_FLOAT_EQ(l.t.pd.gain_p, 0.5f);
    EXPECT_NEAR(l.t.out, fb, 0.5 * 2 + 1e-3);  // from FEEDBACK, plus the proportional part
    EXPECT_GT(p, 0.0f);
}

// A response-time limit of zero or less still gives a finite filter when the
// analysis runs (type 3 does not fault on the change).
TEST(TuneCore, ResponseTimeLimitOfZeroAtTheAnalysis) {
    for (float limit : {0.0f, -1.0f}) {
        loop l;
        l.t.p.proc_type = 3;
        l.run_for(30.0);
        l.t.p.en_tune = TRUE;
        l.before = [limit](loop& lp) {
            if (lp.t.pd.window_start + 8 < lp.t.pd.half_cycles) lp.t.p.resp_tm_lmt = limit;
        };
        ASSERT_TRUE(l.run_until(7, 600.0)) << limit;
        EXPECT_DOUBLE_EQ(l.t.pd.pv_filter_k, 0.3) << limit;
        l.run_for(5.0);
        EXPECT_TRUE(std::isfinite(l.t.pd.pv_avg) && std::isfinite(l.t.out)) << limit;
    }
}
}  // namespace
