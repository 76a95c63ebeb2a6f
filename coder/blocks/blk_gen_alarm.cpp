// Delay and one-shot, high and low signal select bus, analog monitor, boolean alarm,
// range limit and derivative trip blocks.
#include "blocks/blk_gen_alarm.h"

#include <string>

#include "blocks/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"

namespace {
const char* txt(block_rec& block, int pos) { return gen_text(block, pos).c_str(); }

// An unconnected real input whose constant is zero: the generator leaves out the
// timing that would depend on it.
bool constant_zero(block_rec& block, int pos) {
    return !is_connected(block, pos) && rc_number(gen_text(block, pos)) == 0.0;
}

// ---- DELAY ----
constexpr int k_dl_enable = 1, k_dl_trigger = 2, k_dl_time = 3, k_dl_neg_time = 4, k_dl_out = 5, k_dl_prev = 6,
              k_dl_rtime = 7, k_dl_on_elapsed = 8, k_dl_off_elapsed = 9;

// ---- ONE_SHOT ----
constexpr int k_os_enable = 1, k_os_trigger = 2, k_os_time = 3, k_os_out = 4, k_os_prev = 5, k_os_rtime = 6,
              k_os_reset = 7, k_os_elapsed = 8;

// ---- HSS_BUS, LSS_BUS ----
constexpr int k_sb_out = 1, k_sb_enable = 2, k_sb_lo_ind = 3, k_sb_hi_ind = 4, k_sb_lo = 5, k_sb_hi = 6,
              k_sb_group = 7;
constexpr int k_sb_sel = 0, k_sb_in = 1;  // members of an instance

// ---- A_MONITOR ----
constexpr int k_am_value = 1, k_am_enable = 2, k_am_hi_lim = 3, k_am_hi_exceed = 4, k_am_hi_actual = 5,
              k_am_lo_lim = 6, k_am_lo_exceed = 7, k_am_lo_actual = 8, k_am_reset = 9;

// ---- B_ALARM ----
constexpr int k_ba_enable = 1, k_ba_in = 2, k_ba_ovrd = 3, k_ba_alarm = 4, k_ba_light = 5, k_ba_horn = 6,
              k_ba_delay = 7, k_ba_ackn = 8, k_ba_reset = 9, k_ba_elapsed = 10;

// ---- RANGE_LIM ----
constexpr int k_rl_enable = 1, k_rl_in = 2, k_rl_delay = 3, k_rl_lo_sp = 4, k_rl_lo_latch = 5, k_rl_hi_sp = 6,
              k_rl_hi_latch = 7, k_rl_or = 8, k_rl_ovrd = 9, k_rl_reset = 10, k_rl_lo_elapsed = 11,
              k_rl_hi_elapsed = 12;

// ---- DXDT_TRIP ----
constexpr int k_dx_out = 1, k_dx_enable = 2, k_dx_in = 3, k_dx_deriv = 4, k_dx_reset = 5, k_dx_permit = 6,
              k_dx_type = 7, k_dx_sampled = 8, k_dx_sample = 9, k_dx_elapsed = 10;

struct dxdt_schedule {
    const char* type;  // the choice text with its quotes
    double p1, s1, o1, knee, s2, o2, s3, o3;
};
// In the order the choice texts are compared.
const dxdt_schedule k_schedules[] = {
    {"\"SCHED_E\"", -150.0, 0.14, 18.0, 50.0, 0.0, -200.0, -3.43, -28.0},
    {"\"SCHED_D\"", -150.0, 0.1, 12.0, 50.0, 0.0, -175.0, -2.5, -40.0},
    {"\"SCHED_C\"", -100.0, 0.137931, 4.0, 58.0, 0.0, -112.0, -5.2, 190.0},
    {"\"SCHED_B\"", -100.0, 0.1088, 10.36, 58.0, 0.0, -112.0, -3.53, 91.0},
    {"\"SCHED_A\"", -100.0, 0.136, 0.0, 65.0, 0.0, -100.0, -5.2222, 240.0},
};

// The lines after a test: `flag` is TRUE when the test holds, FALSE otherwise.
void flag_from_test(FILE* out, const char* flag) {
    emit(out, "   %s = TRUE;\n", flag);
    emit(out, "else\n");
    emit(out, "   %s = FALSE;\n", flag);
}

int gen_select_bus(block_rec& block, const char* compare) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_sb_enable);
    if (en == enable_state::suppressed) return 0;
    const int n = group_instance_count(block, k_sb_group);
    auto in = [&](int i) { return group_member(block, k_sb_group, i, k_sb_in).value.c_str(); };
    auto sel = [&](int i) { return group_member(block, k_sb_group, i, k_sb_sel).value.c_str(); };
    if (n > 0) emit(out, "tr1 = %s;\n", in(0));
    emit(out, "ti1 = 0;\n");
    for (int i = 1; i < n; ++i) {
        emit(out, "if (%s(%s,tr1))\n", compare, in(i));
        emit(out, "{\n");
        emit(out, "   tr1 = %s;\n", in(i));
        emit(out, "   ti1 = %d;\n", i);
        emit(out, "}\n");
    }
    // The selected value is held at a limit, and the limit's indicator tells so.
    auto limit = [&](const char* reached, int lim, int indicator) {
        emit(out, "if (%s(tr1,%s))\n", reached, txt(block, lim));
        emit(out, "{\n");
        emit(out, "   tr1 = %s;\n", txt(block, lim));
        emit(out, "   %s = TRUE;\n", txt(block, indicator));
        emit(out, "}\n");
        emit(out, "else\n");
        emit(out, "   %s = FALSE;\n", txt(block, indicator));
    };
    limit("REAL_GEQ", k_sb_hi, k_sb_hi_ind);
    limit("REAL_LEQ", k_sb_lo, k_sb_lo_ind);
    emit(out, "%s = tr1;\n", txt(block, k_sb_out));
    for (int i = 0; i < n; ++i) {
        emit(out, "if (ti1 == %d)\n", i);
        flag_from_test(out, sel(i));
    }
    end_enable(out, en);
    return 0;
}
}  // namespace

int gen_delay(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_dl_enable);
    if (en == enable_state::suppressed) return 0;
    const bool_choice trigger = decide_bool(block, k_dl_trigger);
    const bool run_time = trigger == bool_choice::at_run_time;
    const bool on_branch = trigger != bool_choice::never;
    const bool off_branch = trigger != bool_choice::always;
    const char* trig = txt(block, k_dl_trigger);
    const char* on_time = txt(block, k_dl_time);
    const char* off_time = txt(block, k_dl_neg_time);
    const char* output = txt(block, k_dl_out);
    const char* prev = txt(block, k_dl_prev);
    const char* on_elapsed = txt(block, k_dl_on_elapsed);
    const char* off_elapsed = txt(block, k_dl_off_elapsed);
    const char* rtime = txt(block, k_dl_rtime);
    const std::string period = rc_name(rg_period_s(block));
    const std::string zero = rc_name(0.0);

    if (run_time) {
        emit(out, "if (%s)\n", trig);
        emit(out, "   {\n");
    }
    // An output that is already on counts as fully delayed.
    emit(out, "   if (%s == TRUE)\n", prev);
    emit(out, "      %s = %s;\n", on_elapsed, on_time);
    if (on_branch) {
        if (constant_zero(block, k_dl_time)) {
            emit(out, "      %s = TRUE;\n", output);
        } else {
            emit(out, "   if (REAL_GEQ(%s,%s))\n", on_elapsed, on_time);
            emit(out, "      %s = TRUE;\n", output);
            emit(out, "   else\n");
            emit(out, "   {\n");
            emit(out, "      %s = REAL_ADD(%s,%s);\n", on_elapsed, on_elapsed, period.c_str());
            emit(out, "      %s = FALSE;\n", output);
            emit(out, "   }\n");
        }
        emit(out, "   %s = %s;\n", off_elapsed, zero.c_str());
    }
    if (run_time) {
        emit(out, "   }\n");
        emit(out, "else\n");
        emit(out, "   {\n");
    }
    if (off_branch) {
        if (constant_zero(block, k_dl_neg_time)) {
            emit(out, "      %s = FALSE;\n", output);
        } else {
            // While the off-delay runs the output keeps its value.
            emit(out, "   if (%s == FALSE)\n", prev);
            emit(out, "      %s=%s;\n", off_elapsed, off_time);
            emit(out, "   if (REAL_GEQ(%s,%s))\n", off_elapsed, off_time);
            emit(out, "      %s = FALSE;\n", output);
            emit(out, "   else\n");
            emit(out, "      %s = REAL_ADD(%s,%s);\n", off_elapsed, off_elapsed, period.c_str());
        }
        emit(out, "   %s = %s;\n", on_elapsed, zero.c_str());
    }
    if (run_time) {
        emit(out, "   }\n");
        emit(out, "if (%s == TRUE)\n", trig);
    }
    if (on_branch) emit(out, "   %s = REAL_TRUNC(REAL_SUB(%s,%s));\n", rtime, on_time, on_elapsed);
    if (run_time) emit(out, "else\n");
    if (off_branch) emit(out, "   %s = REAL_TRUNC(REAL_SUB(%s,%s));\n", rtime, off_time, off_elapsed);
    emit(out, "if (%s < 0) %s = 0;\n", rtime, rtime);
    emit(out, "%s = %s;\n", prev, output);
    end_enable(out, en);
    return 0;
}

int gen_one_shot(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_os_enable);
    if (en == enable_state::suppressed) return 0;
    const bool_choice trigger = decide_bool(block, k_os_trigger);
    const char* output = txt(block, k_os_out);
    const char* prev = txt(block, k_os_prev);
    const char* length = txt(block, k_os_time);
    const char* elapsed = txt(block, k_os_elapsed);
    const char* rtime = txt(block, k_os_rtime);

    if (trigger == bool_choice::at_run_time) {
        // A running pulse continues after the trigger falls.
        emit(out, "if (%s || %s)\n", txt(block, k_os_trigger), prev);
        emit(out, "   {\n");
    }
    if (trigger == bool_choice::never) {
        emit(out, "   %s = FALSE;\n", output);
    } else {
        const std::string period = rc_name(rg_period_s(block));
        if (decide_bool(block, k_os_reset) == bool_choice::never)
            emit(out, "   if (REAL_GEQ(%s,%s))\n", elapsed, length);
        else
            emit(out, "   if (%s || REAL_GEQ(%s,%s))\n", txt(block, k_os_reset), elapsed, length);
        // The timer is parked at twice the pulse length, so the pulse cannot restart
        // while the trigger stays TRUE.
        emit(out, "      {\n");
        emit(out, "      %s = FALSE;\n", output);
        emit(out, "      %s = REAL_ADD(%s,%s);\n", elapsed, length, length);
        emit(out, "      }\n");
        emit(out, "   else\n");
        emit(out, "      {\n");
        emit(out, "      %s = REAL_ADD(%s,%s);\n", elapsed, elapsed, period.c_str());
        emit(out, "      %s = TRUE;\n", output);
        emit(out, "      }\n");
    }
    if (trigger == bool_choice::at_run_time) {
        const std::string zero = rc_name(0.0);
        emit(out, "   }\n");
        emit(out, "else\n");
        emit(out, "   {\n");
        emit(out, "   %s = %s;\n", elapsed, zero.c_str());
        emit(out, "   %s = FALSE;\n", output);
        emit(out, "   }\n");
    }
    emit(out, "   %s = REAL_TRUNC(REAL_SUB(%s,%s));\n", rtime, length, elapsed);
    emit(out, "   if (%s < 0) %s = 0;\n", rtime, rtime);
    emit(out, "   %s = %s;\n", prev, output);
    end_enable(out, en);
    return 0;
}

int gen_hss_bus(block_rec& block) { return gen_select_bus(block, "REAL_GTR"); }

int gen_lss_bus(block_rec& block) { return gen_select_bus(block, "REAL_LES"); }

int gen_a_monitor(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_am_enable);
    if (en == enable_state::suppressed) return 0;
    const char* value = txt(block, k_am_value);
    const char* hi_actual = txt(block, k_am_hi_actual);
    const char* lo_actual = txt(block, k_am_lo_actual);
    const char* hi_exceed = txt(block, k_am_hi_exceed);
    const char* lo_exceed = txt(block, k_am_lo_exceed);
    emit(out, "if (%s)\n", txt(block, k_am_reset));
    emit(out, "   {\n");
    emit(out, "   %s = FALSE;\n", hi_exceed);
    emit(out, "   %s = FALSE;\n", lo_exceed);
    emit(out, "   %s = %s;\n", hi_actual, value);
    emit(out, "   %s = %s;\n", lo_actual, value);
    emit(out, "   }\n");
    emit(out, "else\n");
    emit(out, "   {\n");
    emit(out, "   if(REAL_GTR(%s, %s))\n", value, hi_actual);
    emit(out, "      %s = %s;\n", hi_actual, value);
    emit(out, "   if(REAL_GEQ(%s, %s))\n", hi_actual, txt(block, k_am_hi_lim));
    emit(out, "      %s = TRUE;\n", hi_exceed);
    emit(out, "   if(REAL_LES(%s, %s))\n", value, lo_actual);
    emit(out, "      %s = %s;\n", lo_actual, value);
    emit(out, "   if(REAL_LEQ(%s, %s))\n", lo_actual, txt(block, k_am_lo_lim));
    emit(out, "      %s = TRUE;\n", lo_exceed);
    emit(out, "   }\n");
    end_enable(out, en);
    return 0;
}

int gen_b_alarm(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_ba_enable);
    if (en == enable_state::suppressed) return 0;
    const bool with_delay = !constant_zero(block, k_ba_delay);
    const char* alarm = txt(block, k_ba_alarm);
    const char* light = txt(block, k_ba_light);
    const char* horn = txt(block, k_ba_horn);
    const char* elapsed = txt(block, k_ba_elapsed);

    // The acknowledge silences the horn.
    switch (decide_bool(block, k_ba_ackn)) {
    case bool_choice::at_run_time:
        emit(out, "if (%s)\n", txt(block, k_ba_ackn));
        emit(out, "   {\n");
        emit(out, "   %s = FALSE;\n", horn);
        emit(out, "   }\n");
        break;
    case bool_choice::always:
        emit(out, "   %s = FALSE;\n", horn);
        break;
    case bool_choice::never:
        break;
    }

    const bool_choice ovrd = decide_bool(block, k_ba_ovrd);
    const bool alarm_section = ovrd != bool_choice::always;
    if (alarm_section) {
        if (ovrd == bool_choice::at_run_time)
            emit(out, "if (!%s && %s)\n", txt(block, k_ba_ovrd), txt(block, k_ba_in));
        else
            emit(out, "if (%s)\n", txt(block, k_ba_in));
        emit(out, "   {\n");
        emit(out, "   if(!%s)\n", alarm);
        emit(out, "      {\n");
        if (with_delay) {
            emit(out, "      if (REAL_GEQ(%s,%s))\n", elapsed, txt(block, k_ba_delay));
            emit(out, "         {\n");
        }
        emit(out, "         %s = TRUE;\n", alarm);
        emit(out, "         %s = TRUE;\n", light);
        emit(out, "         %s = TRUE;\n", horn);
        if (with_delay) {
            const std::string period = rc_name(rg_period_s(block));
            emit(out, "         }\n");
            emit(out, "      else\n");
            emit(out, "         {\n");
            emit(out, "         %s = REAL_ADD(%s,%s);\n", elapsed, elapsed, period.c_str());
            emit(out, "         }\n");
        }
        const std::string zero = rc_name(0.0);
        emit(out, "      }\n");
        emit(out, "   }\n");
        emit(out, "else\n");
        emit(out, "   {\n");
        emit(out, "   %s = %s;\n", elapsed, zero.c_str());
    }

    // The reset clears the alarm only on a pass without an active, unoverridden input.
    switch (decide_bool(block, k_ba_reset)) {
    case bool_choice::at_run_time:
        emit(out, "   if (%s)\n", txt(block, k_ba_reset));
        emit(out, "      {\n");
        emit(out, "      %s = FALSE;\n", alarm);
        emit(out, "      %s = FALSE;\n", light);
        emit(out, "      %s = FALSE;\n", horn);
        emit(out, "      }\n");
        break;
    case bool_choice::always:
        emit(out, "   %s = FALSE;\n", alarm);
        emit(out, "   %s = FALSE;\n", light);
        emit(out, "   %s = FALSE;\n", horn);
        break;
    case bool_choice::never:
        break;
    }
    if (alarm_section) emit(out, "   }\n");
    end_enable(out, en);
    return 0;
}

int gen_range_lim(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_rl_enable);
    if (en == enable_state::suppressed) return 0;
    const bool with_delay = !constant_zero(block, k_rl_delay);
    const char* in = txt(block, k_rl_in);
    const char* delay = txt(block, k_rl_delay);
    const char* lo_latch = txt(block, k_rl_lo_latch);
    const char* hi_latch = txt(block, k_rl_hi_latch);
    const char* any_latch = txt(block, k_rl_or);
    const char* lo_elapsed = txt(block, k_rl_lo_elapsed);
    const char* hi_elapsed = txt(block, k_rl_hi_elapsed);

    const bool_choice reset = decide_bool(block, k_rl_reset);
    if (reset == bool_choice::at_run_time) emit(out, "if (%s == TRUE)\n", txt(block, k_rl_reset));
    if (reset != bool_choice::never) {
        emit(out, "   {\n");
        emit(out, "   %s=%s=%s=FALSE;\n", lo_latch, hi_latch, any_latch);
        emit(out, "   }\n");
    }

    // One limit, its lines indented by `ind`: beyond the setpoint for the delay the
    // limit's latch and the common one are set. The delays count the period in
    // milliseconds.
    const std::string period = with_delay ? rc_name(rg_period_ms(block)) : std::string();
    const std::string zero = rc_name(0.0);
    auto limit = [&](const char* ind, const char* beyond, int setpoint, const char* latch, const char* elapsed) {
        emit(out, "%sif (%s(%s,%s))\n", ind, beyond, in, txt(block, setpoint));
        if (with_delay) {
            emit(out, "%s   if (REAL_GEQ(%s,%s))\n", ind, elapsed, delay);
            emit(out, "%s      %s=%s=TRUE;\n", ind, latch, any_latch);
            emit(out, "%s   else\n", ind);
            emit(out, "%s      %s = REAL_ADD(%s,%s);\n", ind, elapsed, elapsed, period.c_str());
        } else {
            emit(out, "%s   %s=%s=TRUE;\n", ind, latch, any_latch);
        }
        emit(out, "%selse\n", ind);
        emit(out, "%s   %s = %s;\n", ind, elapsed, zero.c_str());
    };
    limit("", "REAL_GTR", k_rl_hi_sp, hi_latch, hi_elapsed);

    const bool_choice ovrd = decide_bool(block, k_rl_ovrd);
    if (ovrd != bool_choice::always) {
        if (ovrd == bool_choice::at_run_time) emit(out, "if (%s == FALSE)\n", txt(block, k_rl_ovrd));
        emit(out, "   {\n");
        limit("   ", "REAL_LES", k_rl_lo_sp, lo_latch, lo_elapsed);
        emit(out, "   }\n");
    }
    end_enable(out, en);
    return 0;
}

int gen_dxdt_trip(block_rec& block) {
    // The schedule's constants exist only for the five choices of the template.
    const dxdt_schedule* sched = nullptr;
    for (const dxdt_schedule& s : k_schedules)
        if (gen_text(block, k_dx_type) == s.type) {
            sched = &s;
            break;
        }
    if (sched == nullptr) refuse_choice(block, k_dx_type, "TYPE");

    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_dx_enable);
    if (en == enable_state::suppressed) return 0;
    const char* in = txt(block, k_dx_in);
    const char* sampled = txt(block, k_dx_sampled);
    const char* sample = txt(block, k_dx_sample);
    const char* elapsed = txt(block, k_dx_elapsed);

    // The derivative is at or below the schedule's threshold.
    const std::string p1 = rc_name(sched->p1);
    emit(out, "if (REAL_GEQ(%s,%s))\n", p1.c_str(), txt(block, k_dx_deriv));
    flag_from_test(out, "tb1");
    // The input is sampled when the fall begins.
    emit(out, "if (tb1 == TRUE)\n");
    emit(out, "   {\n");
    emit(out, "   if (%s == FALSE)\n", sampled);
    emit(out, "      {\n");
    emit(out, "      %s = %s;\n", sample, in);
    emit(out, "      %s = TRUE;\n", sampled);
    emit(out, "      }\n");
    emit(out, "   }\n");
    emit(out, "else\n");
    emit(out, "   %s = FALSE;\n", sampled);
    // The drop required for the sampled value, and its derivative threshold.
    const std::string s1 = rc_name(sched->s1);
    const std::string o1 = rc_name(sched->o1);
    emit(out, "tr1 = %s;\n", sample);
    emit(out, "tr2 = REAL_ADD(REAL_MUL(tr1,%s),%s);\n", s1.c_str(), o1.c_str());
    const std::string knee = rc_name(sched->knee);
    const std::string s2 = rc_name(sched->s2);
    const std::string o2 = rc_name(sched->o2);
    const std::string s3 = rc_name(sched->s3);
    const std::string o3 = rc_name(sched->o3);
    emit(out, "if (REAL_LES(tr1,%s))\n", knee.c_str());
    emit(out, "  tr3 = REAL_ADD(REAL_MUL(tr1,%s),%s);\n", s2.c_str(), o2.c_str());
    emit(out, "else\n");
    emit(out, "  tr3 = REAL_ADD(REAL_MUL(tr1,%s),%s);\n", s3.c_str(), o3.c_str());
    // The drop since the sample.
    emit(out, "tr1 = REAL_SUB(tr1,%s);\n", in);
    emit(out, "if (REAL_GEQ(tr1,tr2))\n");
    flag_from_test(out, "tb2");
    emit(out, "if (REAL_GEQ(tr3,%s))\n", txt(block, k_dx_deriv));
    flag_from_test(out, "tb3");
    // The derivative condition must hold for 0.02 s.
    const std::string hold = rc_name(0.02);
    const std::string period = rc_name(rg_period_s(block));
    const std::string zero = rc_name(0.0);
    emit(out, "if (tb3 == TRUE)\n");
    emit(out, "   {\n");
    emit(out, "   if (REAL_GEQ(%s,%s))\n", elapsed, hold.c_str());
    emit(out, "      tb4 = TRUE;\n");
    emit(out, "   else\n");
    emit(out, "      {\n");
    emit(out, "      %s = REAL_ADD(%s,%s);\n", elapsed, elapsed, period.c_str());
    emit(out, "      tb4 = FALSE;\n");
    emit(out, "      }\n");
    emit(out, "   }\n");
    emit(out, "else\n");
    emit(out, "   {\n");
    emit(out, "   %s = %s;\n", elapsed, zero.c_str());
    emit(out, "   tb4 = FALSE;\n");
    emit(out, "   }\n");
    emit(out, "if ((tb1 == TRUE) && (tb2 == TRUE) && (tb4 == TRUE) && (%s == TRUE))\n", txt(block, k_dx_permit));
    flag_from_test(out, "tb5");
    // The trip latches until a reset on a pass without the trip condition.
    emit(out, "if (tb5 == TRUE)\n");
    emit(out, "   %s = TRUE;\n", txt(block, k_dx_out));
    emit(out, "else if (%s == TRUE)\n", txt(block, k_dx_reset));
    emit(out, "   %s = FALSE;\n", txt(block, k_dx_out));
    end_enable(out, en);
    return 0;
}
