// Delay and one-shot, high and low signal select bus, analog monitor, boolean alarm,
// range limit and derivative trip blocks.
#include "blocks/blk_gen_alarm.h"

#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "template_fields.h"

namespace {
const char* txt(block_rec& block, int pos) { return gen_text(block, pos).c_str(); }

// An unconnected real input whose constant is zero: the generator leaves out the
// timing that would depend on it.
bool constant_zero(block_rec& block, int pos) {
    return !is_connected(block, pos) && rc_number(gen_text(block, pos)) == 0.0;
}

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
// HSS_BUS and LSS_BUS share one generator and read their fields at the same positions.
static_assert(fld::HSS_BUS::HSS_BUS == fld::LSS_BUS::LSS_BUS && fld::HSS_BUS::B_ENABLE == fld::LSS_BUS::B_ENABLE &&
              fld::HSS_BUS::LO_LIM_I == fld::LSS_BUS::LO_LIM_I && fld::HSS_BUS::HI_LIM_I == fld::LSS_BUS::HI_LIM_I &&
              fld::HSS_BUS::LO_LIM == fld::LSS_BUS::LO_LIM && fld::HSS_BUS::HI_LIM == fld::LSS_BUS::HI_LIM &&
              fld::HSS_BUS::RPT == fld::LSS_BUS::RPT && fld::HSS_BUS::RPT_m::SEL_ == fld::LSS_BUS::RPT_m::SEL_ &&
              fld::HSS_BUS::RPT_m::IN_ == fld::LSS_BUS::RPT_m::IN_);

int gen_select_bus(block_rec& block, const char* compare) {
    FILE* out = block_stream();
    const int n = group_instance_count(block, fld::HSS_BUS::RPT);
    auto in = [&](int i) { return group_member(block, fld::HSS_BUS::RPT, i, fld::HSS_BUS::RPT_m::IN_).value.c_str(); };
    auto sel = [&](int i) {
        return group_member(block, fld::HSS_BUS::RPT, i, fld::HSS_BUS::RPT_m::SEL_).value.c_str();
    };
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
    limit("REAL_GEQ", fld::HSS_BUS::HI_LIM, fld::HSS_BUS::HI_LIM_I);
    limit("REAL_LEQ", fld::HSS_BUS::LO_LIM, fld::HSS_BUS::LO_LIM_I);
    emit(out, "%s = tr1;\n", txt(block, fld::HSS_BUS::HSS_BUS));
    for (int i = 0; i < n; ++i) {
        emit(out, "if (ti1 == %d)\n", i);
        flag_from_test(out, sel(i));
    }
    return 0;
}
}  // namespace

int gen_delay(block_rec& block) {
    FILE* out = block_stream();
    const bool_choice trigger = decide_bool(block, fld::DELAY::TRIGGER);
    const bool run_time = trigger == bool_choice::at_run_time;
    const bool on_branch = trigger != bool_choice::never;
    const bool off_branch = trigger != bool_choice::always;
    const char* trig = txt(block, fld::DELAY::TRIGGER);
    const char* on_time = txt(block, fld::DELAY::DLY_TIME);
    const char* off_time = txt(block, fld::DELAY::NEG_DTIME);
    const char* output = txt(block, fld::DELAY::DELAY);
    const char* prev = txt(block, fld::DELAY::TEMP_DLY);
    const char* on_elapsed = txt(block, fld::DELAY::TEMP_TIME);
    const char* off_elapsed = txt(block, fld::DELAY::T_TIME_NEG);
    const char* rtime = txt(block, fld::DELAY::R_TIME);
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
        if (constant_zero(block, fld::DELAY::DLY_TIME)) {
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
        if (constant_zero(block, fld::DELAY::NEG_DTIME)) {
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
    return 0;
}

int gen_one_shot(block_rec& block) {
    FILE* out = block_stream();
    const bool_choice trigger = decide_bool(block, fld::ONE_SHOT::TRIGGER);
    const char* output = txt(block, fld::ONE_SHOT::ONE_SHOT);
    const char* prev = txt(block, fld::ONE_SHOT::T_OS);
    const char* length = txt(block, fld::ONE_SHOT::DLY_TIME);
    const char* elapsed = txt(block, fld::ONE_SHOT::T_D);
    const char* rtime = txt(block, fld::ONE_SHOT::R_TIME);

    if (trigger == bool_choice::at_run_time) {
        // A running pulse continues after the trigger falls.
        emit(out, "if (%s || %s)\n", txt(block, fld::ONE_SHOT::TRIGGER), prev);
        emit(out, "   {\n");
    }
    if (trigger == bool_choice::never) {
        emit(out, "   %s = FALSE;\n", output);
    } else {
        const std::string period = rc_name(rg_period_s(block));
        if (decide_bool(block, fld::ONE_SHOT::RST) == bool_choice::never)
            emit(out, "   if (REAL_GEQ(%s,%s))\n", elapsed, length);
        else
            emit(out, "   if (%s || REAL_GEQ(%s,%s))\n", txt(block, fld::ONE_SHOT::RST), elapsed, length);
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
    return 0;
}

int gen_hss_bus(block_rec& block) { return gen_select_bus(block, "REAL_GTR"); }

int gen_lss_bus(block_rec& block) { return gen_select_bus(block, "REAL_LES"); }

int gen_a_monitor(block_rec& block) {
    FILE* out = block_stream();
    const char* value = txt(block, fld::A_MONITOR::MON_VAL);
    const char* hi_actual = txt(block, fld::A_MONITOR::HI_ACTUAL);
    const char* lo_actual = txt(block, fld::A_MONITOR::LO_ACTUAL);
    const char* hi_exceed = txt(block, fld::A_MONITOR::HI_EXCEED);
    const char* lo_exceed = txt(block, fld::A_MONITOR::LO_EXCEED);
    emit(out, "if (%s)\n", txt(block, fld::A_MONITOR::RST));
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
    emit(out, "   if(REAL_GEQ(%s, %s))\n", hi_actual, txt(block, fld::A_MONITOR::HI_LIM));
    emit(out, "      %s = TRUE;\n", hi_exceed);
    emit(out, "   if(REAL_LES(%s, %s))\n", value, lo_actual);
    emit(out, "      %s = %s;\n", lo_actual, value);
    emit(out, "   if(REAL_LEQ(%s, %s))\n", lo_actual, txt(block, fld::A_MONITOR::LO_LIM));
    emit(out, "      %s = TRUE;\n", lo_exceed);
    emit(out, "   }\n");
    return 0;
}

int gen_b_alarm(block_rec& block) {
    FILE* out = block_stream();
    const bool with_delay = !constant_zero(block, fld::B_ALARM::DLY_TIME);
    const char* alarm = txt(block, fld::B_ALARM::B_ALARM);
    const char* light = txt(block, fld::B_ALARM::LIGHT);
    const char* horn = txt(block, fld::B_ALARM::HORN);
    const char* elapsed = txt(block, fld::B_ALARM::TEMP_DELAY);

    // The acknowledge silences the horn.
    switch (decide_bool(block, fld::B_ALARM::ACKN)) {
    case bool_choice::at_run_time:
        emit(out, "if (%s)\n", txt(block, fld::B_ALARM::ACKN));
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

    const bool_choice ovrd = decide_bool(block, fld::B_ALARM::OVRD);
    const bool alarm_section = ovrd != bool_choice::always;
    if (alarm_section) {
        if (ovrd == bool_choice::at_run_time)
            emit(out, "if (!%s && %s)\n", txt(block, fld::B_ALARM::OVRD), txt(block, fld::B_ALARM::IN));
        else
            emit(out, "if (%s)\n", txt(block, fld::B_ALARM::IN));
        emit(out, "   {\n");
        emit(out, "   if(!%s)\n", alarm);
        emit(out, "      {\n");
        if (with_delay) {
            emit(out, "      if (REAL_GEQ(%s,%s))\n", elapsed, txt(block, fld::B_ALARM::DLY_TIME));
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
    switch (decide_bool(block, fld::B_ALARM::RST)) {
    case bool_choice::at_run_time:
        emit(out, "   if (%s)\n", txt(block, fld::B_ALARM::RST));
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
    return 0;
}

int gen_range_lim(block_rec& block) {
    FILE* out = block_stream();
    const bool with_delay = !constant_zero(block, fld::RANGE_LIM::LATCH_DLY);
    const char* in = txt(block, fld::RANGE_LIM::IN);
    const char* delay = txt(block, fld::RANGE_LIM::LATCH_DLY);
    const char* lo_latch = txt(block, fld::RANGE_LIM::LO_LATCH);
    const char* hi_latch = txt(block, fld::RANGE_LIM::HI_LATCH);
    const char* any_latch = txt(block, fld::RANGE_LIM::LATCH_OR);
    const char* lo_elapsed = txt(block, fld::RANGE_LIM::LO_DLY);
    const char* hi_elapsed = txt(block, fld::RANGE_LIM::HI_DLY);

    const bool_choice reset = decide_bool(block, fld::RANGE_LIM::RST);
    if (reset == bool_choice::at_run_time) emit(out, "if (%s == TRUE)\n", txt(block, fld::RANGE_LIM::RST));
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
    limit("", "REAL_GTR", fld::RANGE_LIM::HI_SP, hi_latch, hi_elapsed);

    const bool_choice ovrd = decide_bool(block, fld::RANGE_LIM::OVRD);
    if (ovrd != bool_choice::always) {
        if (ovrd == bool_choice::at_run_time) emit(out, "if (%s == FALSE)\n", txt(block, fld::RANGE_LIM::OVRD));
        emit(out, "   {\n");
        limit("   ", "REAL_LES", fld::RANGE_LIM::LO_SP, lo_latch, lo_elapsed);
        emit(out, "   }\n");
    }
    return 0;
}

int gen_dxdt_trip(block_rec& block) {
    // The schedule's constants exist only for the five choices of the template.
    const dxdt_schedule* sched = nullptr;
    for (const dxdt_schedule& s : k_schedules)
        if (gen_text(block, fld::DXDT_TRIP::TYPE) == s.type) {
            sched = &s;
            break;
        }
    if (sched == nullptr) refuse_choice(block, fld::DXDT_TRIP::TYPE, "TYPE");

    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, fld::DXDT_TRIP::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    const char* in = txt(block, fld::DXDT_TRIP::IN);
    const char* sampled = txt(block, fld::DXDT_TRIP::SAMP_T_B);
    const char* sample = txt(block, fld::DXDT_TRIP::SAMP_T_A);
    const char* elapsed = txt(block, fld::DXDT_TRIP::TEMP_DELAY);

    // The derivative is at or below the schedule's threshold.
    const std::string p1 = rc_name(sched->p1);
    emit(out, "if (REAL_GEQ(%s,%s))\n", p1.c_str(), txt(block, fld::DXDT_TRIP::DERIV_IN));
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
    emit(out, "if (REAL_GEQ(tr3,%s))\n", txt(block, fld::DXDT_TRIP::DERIV_IN));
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
    emit(out, "if ((tb1 == TRUE) && (tb2 == TRUE) && (tb4 == TRUE) && (%s == TRUE))\n",
         txt(block, fld::DXDT_TRIP::ENABLE));
    flag_from_test(out, "tb5");
    // The trip latches until a reset on a pass without the trip condition.
    emit(out, "if (tb5 == TRUE)\n");
    emit(out, "   %s = TRUE;\n", txt(block, fld::DXDT_TRIP::DXDT_TRIP));
    emit(out, "else if (%s == TRUE)\n", txt(block, fld::DXDT_TRIP::RST));
    emit(out, "   %s = FALSE;\n", txt(block, fld::DXDT_TRIP::DXDT_TRIP));
    end_enable(out, en);
    return 0;
}
