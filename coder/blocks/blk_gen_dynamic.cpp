#include "blocks/blk_gen_dynamic.h"

#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/storage.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {
const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// A real constant's name, as a C string that lives until the end of the statement.
std::string rc(double value) { return rc_name(value); }

// The non-finite guards are written for the 5200 family and for a simulation build.
bool finite_guard() { return platform_flags.cpu_5200_family != 0 || simulate_mode != 0; }

// A constant real input other than `value`, or a connected one.
bool differs_from(const field_rec& f, double value) {
    return is_connected(f) || rc_number(f.value) != value;
}

int frame_count(block_rec& b) { return rategroup_table[rategrp_index(gen_text(b, rategrp_pos))].frame_count; }
}  // namespace

// ---- INTEGRATE ------------------------------------------------------------------
int gen_integrate(block_rec& b) {
    FILE* o = block_stream();
    // Holds a temporary between the two limits.
    auto clamp = [&](const char* var, int low, int high) {
        emit(o, "if (REAL_LES(%s,%s))\n", var, txt(b, low));
        emit(o, "   %s = %s;\n", var, txt(b, low));
        emit(o, "else if (REAL_GTR(%s,%s))\n", var, txt(b, high));
        emit(o, "   %s = %s;\n", var, txt(b, high));
    };
    if (finite_guard()) {
        emit(o, "if (_finite(%s) == FALSE)\n", txt(b, fld::INTEGRATE::IN));
        emit(o, "   tr1 = %s;\n", rc(0.0).c_str());
        emit(o, "else ");
    }
    emit(o, "tr1 = %s;\n", txt(b, fld::INTEGRATE::IN));
    clamp("tr1", fld::INTEGRATE::IN_LOW, fld::INTEGRATE::IN_HI);
    emit(o, "tr2 = REAL_ADD(%s,\n", txt(b, fld::INTEGRATE::X0));
    emit(o, "     REAL_MUL(%s,tr1));\n", rc(rg_period_s(b)).c_str());
    if (is_connected(b, fld::INTEGRATE::RST)) {
        emit(o, "if (%s == TRUE)\n", txt(b, fld::INTEGRATE::RST));
        emit(o, "   tr2 = %s;\n", txt(b, fld::INTEGRATE::RST_VAL));
    }
    clamp("tr2", fld::INTEGRATE::OUT_LOW, fld::INTEGRATE::OUT_HI);
    emit(o, "%s = %s;\n", txt(b, fld::INTEGRATE::INT_Z), txt(b, fld::INTEGRATE::X0));
    emit(o, "%s = %s = tr2;\n", txt(b, fld::INTEGRATE::INTEGRATE), txt(b, fld::INTEGRATE::X0));
    if (differs_from(gen_field(b, fld::INTEGRATE::INIT_VAL), 0.0))
        emit(output_streams.tmp_init, "%s = %s;\n", txt(b, fld::INTEGRATE::X0), txt(b, fld::INTEGRATE::INIT_VAL));
    return 0;
}

// ---- RATE_LIMIT -----------------------------------------------------------------
int gen_rate_limit(block_rec& b) {
    FILE* o = block_stream();
    const enable_state e = begin_enable(o, b, fld::RATE_LIMIT::B_ENABLE);
    if (e == enable_state::suppressed) return 0;
    const bool_choice limit = decide_bool(b, fld::RATE_LIMIT::ENBL);
    if (limit == bool_choice::never) {
        emit(o, "%s = %s = %s;\n", txt(b, fld::RATE_LIMIT::RATE_LIMIT), txt(b, fld::RATE_LIMIT::X0),
             txt(b, fld::RATE_LIMIT::IN));
        end_enable(o, e);
        return 0;
    }
    const std::string period = rc(rg_period_s(b));
    if (limit == bool_choice::at_run_time) {
        emit(o, "if (%s == TRUE)\n", txt(b, fld::RATE_LIMIT::ENBL));
        emit(o, "   {\n");
    }
    emit(o, "   tr1 = REAL_DIV(\n");
    emit(o, "         REAL_SUB(%s,%s),%s);\n", txt(b, fld::RATE_LIMIT::IN), txt(b, fld::RATE_LIMIT::X0),
         period.c_str());
    emit(o, "   if (REAL_GEQ(tr1,%s))\n", rc(0.0).c_str());
    emit(o, "      {\n");
    emit(o, "      if (REAL_GTR(tr1,%s))\n", txt(b, fld::RATE_LIMIT::RATE_UP));
    emit(o, "         tr1 = %s;\n", txt(b, fld::RATE_LIMIT::RATE_UP));
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      tr2 = REAL_NEG(tr1);\n");
    emit(o, "      if (REAL_GTR(tr2,%s))\n", txt(b, fld::RATE_LIMIT::RATE_DN));
    emit(o, "         {\n");
    emit(o, "         tr1 = REAL_NEG(%s);\n", txt(b, fld::RATE_LIMIT::RATE_DN));
    emit(o, "         }\n");
    emit(o, "      }\n");
    emit(o, "   %s = %s = REAL_ADD(%s,\n", txt(b, fld::RATE_LIMIT::RATE_LIMIT), txt(b, fld::RATE_LIMIT::X0),
         txt(b, fld::RATE_LIMIT::X0));
    emit(o, "             REAL_MUL(tr1,%s));\n", period.c_str());
    if (limit == bool_choice::at_run_time) {
        emit(o, "   }\n");
        emit(o, "else\n");
        emit(o, "   {\n");
        emit(o, "   %s = %s = %s;\n", txt(b, fld::RATE_LIMIT::RATE_LIMIT), txt(b, fld::RATE_LIMIT::X0),
             txt(b, fld::RATE_LIMIT::IN));
        emit(o, "   }\n");
    }
    if (finite_guard()) {
        emit(o, "if (_finite(%s) == FALSE)\n", txt(b, fld::RATE_LIMIT::X0));
        emit(o, "   %s = %s = %s;\n", txt(b, fld::RATE_LIMIT::X0), txt(b, fld::RATE_LIMIT::RATE_LIMIT),
             rc(0.0).c_str());
    }
    end_enable(o, e);
    return 0;
}

// ---- CMD_TRIM -------------------------------------------------------------------
int gen_cmd_trim(block_rec& b) {
    FILE* o = block_stream();
    const bool_choice off = decide_bool(b, fld::CMD_TRIM::DSBL);
    if (off == bool_choice::at_run_time) {
        emit(o, "if (%s)\n", txt(b, fld::CMD_TRIM::DSBL));
        emit(o, "{\n");
    }
    if (off != bool_choice::never) {
        emit(o, "   %s = %s;\n", txt(b, fld::CMD_TRIM::CMD_TRIM), txt(b, fld::CMD_TRIM::IN));
        emit(o, "   %s = FALSE;\n", txt(b, fld::CMD_TRIM::ALM));
        emit(o, "   %s = %s;\n", txt(b, fld::CMD_TRIM::TRIM), rc(0.0).c_str());
    }
    if (off == bool_choice::at_run_time) {
        emit(o, "}\n");
        emit(o, "else\n");
        emit(o, "{\n");
    }
    if (off != bool_choice::always) {
        emit(o, "   tr1 = REAL_SUB(%s,%s);\n", txt(b, fld::CMD_TRIM::IN), txt(b, fld::CMD_TRIM::FEEDBACK));
        emit(o, "   if (REAL_GTR(tr1,%s) || REAL_LES(tr1,%s))\n", rc(10.0).c_str(), rc(-10.0).c_str());
        emit(o, "      %s = TRUE;\n", txt(b, fld::CMD_TRIM::ALM));
        emit(o, "   else\n");
        emit(o, "      %s = FALSE;\n", txt(b, fld::CMD_TRIM::ALM));
        emit(o, "   tr2 = REAL_ADD(%s,REAL_MUL(tr1,%s));\n", txt(b, fld::CMD_TRIM::TRIM), rc(0.01).c_str());
        const std::string hi = rc(15.0), lo = rc(-15.0);
        emit(o, " %s = REAL_GTR(tr2,%s) ? %s : (REAL_LES(tr2,%s) ? %s : tr2);\n", txt(b, fld::CMD_TRIM::TRIM),
             hi.c_str(), hi.c_str(), lo.c_str(), lo.c_str());
        emit(o, "   %s = REAL_ADD(%s,%s);\n", txt(b, fld::CMD_TRIM::CMD_TRIM), txt(b, fld::CMD_TRIM::TRIM),
             txt(b, fld::CMD_TRIM::IN));
    }
    if (off == bool_choice::at_run_time) emit(o, "}\n");
    return 0;
}

// ---- RAMP -----------------------------------------------------------------------
// One direction of the ramp: step from the current value toward the target tr1 by
// rate tr2 times the period, stopping at the target; `flag` tells whether it moves.
static void write_ramp_step(FILE* o, const char* test, const char* step, const char* reached, const char* current,
                     const std::string& period, const char* flag) {
    emit(o, "      if (%s)\n", test);
    emit(o, "      {\n");
    emit(o, "         out = %s(%s,REAL_MUL(tr2,%s));\n", step, current, period.c_str());
    emit(o, "         if (%s(out,tr1))\n", reached);
    emit(o, "         {\n");
    emit(o, "            out = tr1;\n");
    emit(o, "            %s = FALSE;\n", flag);
    emit(o, "         }\n");
    emit(o, "         else\n");
    emit(o, "            %s = TRUE;\n", flag);
    emit(o, "      }\n");
    emit(o, "      else\n");
    emit(o, "         %s = FALSE;\n", flag);
}

// Opens one line's branch of a chain where the first selected line wins: "if", then
// "else if", a plain "else" for a line always selected; `tests` counts the tests.
static void open_chain_branch(FILE* o, const char* indent, const field_rec& sel, bool_choice c, int& tests) {
    if (c == bool_choice::at_run_time) {
        emit(o, tests == 0 ? "%sif (%s)\n" : "%selse if (%s)\n", indent, sel.value.c_str());
        ++tests;
    } else if (tests > 0) {
        emit(o, "%selse\n", indent);
    }
}

int gen_ramp(block_rec& b) {
    FILE* o = block_stream();
    const enable_state e = begin_enable(o, b, fld::RAMP::B_ENABLE);
    if (e == enable_state::suppressed) return 0;
    const std::string zero = rc(0.0), period = rc(rg_period_s(b));
    const int n_pos = group_instance_count(b, fld::RAMP::RPTp);
    const int n_rate = group_instance_count(b, fld::RAMP::RPTs);

    emit(o, "{\n");
    emit(o, "   double out;\n");
    emit(output_streams.tmp_init, "   %s = %s;\n", txt(b, fld::RAMP::CUR_VAL), txt(b, fld::RAMP::RAMP_INIT));
    emit(o, "   out = %s;\n", zero.c_str());
    emit(o, "   tb1 = FALSE;\n");
    emit(o, "   tb2 = FALSE;\n");
    emit(o, "   ti1 = -1;\n");
    emit(o, "   tr1 = %s;\n", zero.c_str());

    // Position lines: the first selected line sets the target.
    int tests = 0;
    for (int k = 0; k < n_pos; ++k) {
        const field_rec& sel = group_member(b, fld::RAMP::RPTp, k, fld::RAMP::RPTp_m::P_SEL_);
        const bool_choice c = decide_bool(sel);
        if (c == bool_choice::never) continue;
        open_chain_branch(o, "   ", sel, c, tests);
        emit(o, "   {\n");
        emit(o, "      tr1 = %s;\n", group_member(b, fld::RAMP::RPTp, k, fld::RAMP::RPTp_m::P_SP_).value.c_str());
        emit(o, "      ti1 = %d;\n", k);
        emit(o, "      %s = %d;\n", txt(b, fld::RAMP::POS_SEL), k + 1);
        emit(o, "   }\n");
        if (c == bool_choice::always) {
            tests = 0;
            break;
        }
    }
    if (tests > 0) {
        emit(o, "   else\n");
        emit(o, "      %s = 0;\n", txt(b, fld::RAMP::POS_SEL));
    }

    emit(o, "   if (ti1 >= 0)\n");
    emit(o, "   {\n");
    emit(o, "      if (REAL_GTR(%s,tr1))\n", txt(b, fld::RAMP::CUR_VAL));
    emit(o, "      {\n");
    emit(o, "         tb1 = TRUE;\n");
    emit(o, "      }\n");
    emit(o, "      else if (REAL_LES(%s,tr1))\n", txt(b, fld::RAMP::CUR_VAL));
    emit(o, "      {\n");
    emit(o, "         tb2 = TRUE;\n");
    emit(o, "      }\n");
    emit(o, "   }\n");
    emit(o, "   if (tb1 || tb2)\n");
    emit(o, "   {\n");
    emit(o, "      tr2 = %s;\n", txt(b, fld::RAMP::DFLT_RATE));

    // Rate lines: the first selected line sets the rate.
    int rate_tests = 0;
    for (int k = 0; k < n_rate; ++k) {
        const field_rec& sel = group_member(b, fld::RAMP::RPTs, k, fld::RAMP::RPTs_m::R_SEL_);
        const bool_choice c = decide_bool(sel);
        if (c == bool_choice::never) continue;
        open_chain_branch(o, "      ", sel, c, rate_tests);
        emit(o, "         tr2 = %s;\n", group_member(b, fld::RAMP::RPTs, k, fld::RAMP::RPTs_m::R_SP_).value.c_str());
        if (c == bool_choice::always) break;
    }

    write_ramp_step(o, "tb1", "REAL_SUB", "REAL_LEQ", txt(b, fld::RAMP::CUR_VAL), period, txt(b, fld::RAMP::MOVING_DN));
    write_ramp_step(o, "tb2", "REAL_ADD", "REAL_GEQ", txt(b, fld::RAMP::CUR_VAL), period, txt(b, fld::RAMP::MOVING_UP));
    emit(o, "   }\n");
    emit(o, "   else\n");
    emit(o, "   {\n");
    emit(o, "      out = %s;\n", txt(b, fld::RAMP::CUR_VAL));
    emit(o, "      %s = FALSE;\n", txt(b, fld::RAMP::MOVING_UP));
    emit(o, "      %s = FALSE;\n", txt(b, fld::RAMP::MOVING_DN));
    emit(o, "   }\n");

    for (int k = 0; k < n_pos; ++k)
        emit(o, "   %s = (REAL_EQU(%s,(REAL)out)) ? TRUE : FALSE;\n",
             group_member(b, fld::RAMP::RPTp, k, fld::RAMP::RPTp_m::P_LIM_).value.c_str(),
             group_member(b, fld::RAMP::RPTp, k, fld::RAMP::RPTp_m::P_SP_).value.c_str());
    emit(o, "   %s = out;\n", txt(b, fld::RAMP::CUR_VAL));

    const bool scaled = differs_from(gen_field(b, fld::RAMP::REF), 1.0);
    emit(o, "   %s = ", txt(b, fld::RAMP::RAMP));
    if (scaled) emit(o, "REAL_MUL(%s,", txt(b, fld::RAMP::REF));
    emit(o, "out");
    if (scaled) emit(o, ")");
    emit(o, ";\n");

    const bool_choice rev = decide_bool(b, fld::RAMP::USE_REV);
    if (rev == bool_choice::at_run_time) {
        emit(o, "   if (%s)\n", txt(b, fld::RAMP::USE_REV));
        emit(o, "   {\n");
    }
    if (rev != bool_choice::never && n_pos > 0) {
        const field_rec& first = group_member(b, fld::RAMP::RPTp, 0, fld::RAMP::RPTp_m::P_SP_);
        const field_rec& last = group_member(b, fld::RAMP::RPTp, n_pos - 1, fld::RAMP::RPTp_m::P_SP_);
        const bool offset = differs_from(first, 0.0);
        emit(o, "      %s = ", txt(b, fld::RAMP::REV_RAMP));
        if (scaled) emit(o, "REAL_MUL(%s,\n         ", txt(b, fld::RAMP::REF));
        if (offset) emit(o, "REAL_ADD(%s,\n         ", first.value.c_str());
        emit(o, "REAL_SUB(%s,out)", last.value.c_str());
        if (scaled) emit(o, ")");
        if (offset) emit(o, ")");
        emit(o, ";\n");
    }
    if (rev == bool_choice::at_run_time) {
        emit(o, "   }\n");
        emit(o, "   else\n");
        emit(o, "   {\n");
    }
    if (rev != bool_choice::always) emit(o, "      %s = %s;\n", txt(b, fld::RAMP::REV_RAMP), zero.c_str());
    if (rev == bool_choice::at_run_time) emit(o, "   }\n");
    emit(o, "}\n");
    if (e == enable_state::wrapped) {
        emit(o, "}\n");
        emit(o, "else\n");
        emit(o, "   %s = %s;\n", txt(b, fld::RAMP::RAMP), txt(b, fld::RAMP::RAMP_INIT));
    }
    return 0;
}

// ---- SAMP_HOLD ------------------------------------------------------------------
int gen_samp_hold(block_rec& b) {
    FILE* o = block_stream();
    const bool triggered = is_connected(b, fld::SAMP_HOLD::TRIGGER);
    if (triggered) {
        emit(o, "if (%s)\n", txt(b, fld::SAMP_HOLD::TRIGGER));
        emit(o, "   {\n");
        emit(o, "   if (!%s)\n", txt(b, fld::SAMP_HOLD::EDGE));
        emit(o, "      {\n");
        emit(o, "      %s = TRUE;\n", txt(b, fld::SAMP_HOLD::EDGE));
    }
    const int n = group_instance_count(b, fld::SAMP_HOLD::RPT);
    for (int i = 0; i < n; ++i)
        emit(o, "      %s = %s;\n", group_member(b, fld::SAMP_HOLD::RPT, i, fld::SAMP_HOLD::RPT_m::OUT_).value.c_str(),
             group_member(b, fld::SAMP_HOLD::RPT, i, fld::SAMP_HOLD::RPT_m::IN_).value.c_str());
    if (triggered) {
        emit(o, "      }\n");
        emit(o, "   }\n");
        emit(o, "else\n");
        emit(o, "   {\n");
        emit(o, "   %s = FALSE;\n", txt(b, fld::SAMP_HOLD::EDGE));
        emit(o, "   }\n");
    }
    return 0;
}

// ---- DEADBAND -------------------------------------------------------------------
namespace {
// The two band tests on the distance in tr1, for the flag of this side.
void deadband_tests(FILE* o, block_rec& b, int flag, bool hysteresis) {
    emit(o, "      if (REAL_GTR(tr1,%s))\n", txt(b, fld::DEADBAND::DB_1));
    emit(o, "         {\n");
    emit(o, "         %s = TRUE;\n", txt(b, flag));
    emit(o, "         }\n");
    emit(o, "      else\n");
    emit(o, "         {\n");
    emit(o, "         %s = FALSE;\n", txt(b, flag));
    emit(o, "         }\n");
    emit(o, "      if (REAL_GTR(tr1,%s))\n", txt(b, fld::DEADBAND::DB_2));
    emit(o, "         {\n");
    emit(o, "         %s = TRUE;\n", txt(b, fld::DEADBAND::EXCD_DB_2));
    emit(o, "         }\n");
    if (hysteresis)
        emit(o, "      else if(REAL_LES(REAL_ADD(tr1,%s),%s))\n", txt(b, fld::DEADBAND::HYSTER),
             txt(b, fld::DEADBAND::DB_2));
    else
        emit(o, "      else\n");
    emit(o, "         {\n");
    emit(o, "         %s = FALSE;\n", txt(b, fld::DEADBAND::EXCD_DB_2));
    emit(o, "         }\n");
}
}  // namespace

int gen_deadband(block_rec& b) {
    FILE* o = block_stream();
    const bool_choice on = decide_bool(b, fld::DEADBAND::ENBL);
    if (on == bool_choice::at_run_time) {
        emit(o, "if(%s)\n", txt(b, fld::DEADBAND::ENBL));
        emit(o, "   {\n");
    }
    if (on != bool_choice::never) {
        const bool hysteresis = differs_from(gen_field(b, fld::DEADBAND::HYSTER), 0.0);
        emit(o, "   tr1 = REAL_SUB(%s,%s);\n", txt(b, fld::DEADBAND::DEMAND), txt(b, fld::DEADBAND::VAL));
        emit(o, "   if (REAL_GEQ(tr1,%s))\n", rc(0.0).c_str());
        emit(o, "      {\n");
        emit(o, "      %s = FALSE;\n", txt(b, fld::DEADBAND::LOWER_VAL));
        deadband_tests(o, b, fld::DEADBAND::RAISE_VAL, hysteresis);
        emit(o, "      }\n");
        emit(o, "   else\n");
        emit(o, "      {\n");
        emit(o, "      %s = FALSE;\n", txt(b, fld::DEADBAND::RAISE_VAL));
        emit(o, "      tr1 = REAL_NEG(tr1);\n");
        deadband_tests(o, b, fld::DEADBAND::LOWER_VAL, hysteresis);
        emit(o, "      }\n");
    }
    if (on == bool_choice::at_run_time) {
        emit(o, "   }\n");
        emit(o, "else\n");
        emit(o, "   {\n");
        emit(o, "   %s = FALSE;\n", txt(b, fld::DEADBAND::LOWER_VAL));
        emit(o, "   %s = FALSE;\n", txt(b, fld::DEADBAND::RAISE_VAL));
        emit(o, "   %s = FALSE;\n", txt(b, fld::DEADBAND::EXCD_DB_2));
        emit(o, "   }\n");
    }
    return 0;
}

// ---- DITHER ---------------------------------------------------------------------
int gen_dither(block_rec& b) {
    FILE* o = block_stream();
    emit(o, "{\n");
    emit(o, "tr1 = %s;\n\n", txt(b, fld::DITHER::IN));

    const bool_choice reset = decide_bool(b, fld::DITHER::RST);
    if (reset == bool_choice::at_run_time) emit(o, "if(%s)\n", txt(b, fld::DITHER::RST));
    if (reset != bool_choice::never) emit(o, "   %s = FALSE;\n", txt(b, fld::DITHER::ALM));

    const bool_choice cal = decide_bool(b, fld::DITHER::CAL_ENBL);
    if (cal == bool_choice::at_run_time) {
        emit(o, "if(%s)\n", txt(b, fld::DITHER::CAL_ENBL));
        emit(o, "   {\n");
    }
    if (cal != bool_choice::never) {
        switch (decide_bool(b, fld::DITHER::CAL_PERM)) {
        case bool_choice::at_run_time:
            emit(o, "   if(%s)\n", txt(b, fld::DITHER::CAL_PERM));
            emit(o, "      tr1 = %s;\n", txt(b, fld::DITHER::MAN_IN));
            emit(o, "   else %s = TRUE;\n", txt(b, fld::DITHER::ALM));
            break;
        case bool_choice::always:
            emit(o, "   tr1 = %s;\n", txt(b, fld::DITHER::MAN_IN));
            break;
        case bool_choice::never:
            emit(o, "   %s = TRUE;\n", txt(b, fld::DITHER::ALM));
            break;
        }
    }
    if (cal == bool_choice::at_run_time) emit(o, "   }\n");

    const int divisor = frame_count(b) * 10;
    for (int half = 0; half < 2; ++half) {
        if (half == 0) {
            emit(o, "if(%s)\n", txt(b, fld::DITHER::LOOP));
        } else {
            emit(o, "else\n");
        }
        emit(o, "   {\n");
        emit(o, "   if((--%s) <= 0)\n", txt(b, fld::DITHER::T_TIME));
        emit(o, "      {\n");
        emit(o, "      %s = %s;\n", txt(b, fld::DITHER::LOOP), half == 0 ? "FALSE" : "TRUE");
        emit(o, "      %s = %s / %d;\n", txt(b, fld::DITHER::T_TIME), txt(b, fld::DITHER::D_RATE), divisor);
        emit(o, "      }\n");
        if (half == 0)
            emit(o, "   %s = REAL_ADD(%s,tr1);\n", txt(b, fld::DITHER::DITHER), txt(b, fld::DITHER::DI_IN));
        else
            emit(o, "   %s = REAL_SUB(tr1,%s);\n", txt(b, fld::DITHER::DITHER), txt(b, fld::DITHER::DI_IN));
        emit(o, "   }\n");
    }
    emit(o, "}\n");
    return 0;
}

// ---- T_FLIPFLOP -----------------------------------------------------------------
namespace {
void toggle_code(FILE* o, const char* input, const char* last, const char* output) {
    emit(o, "   if (%s)\n", input);
    emit(o, "      {\n");
    emit(o, "      if (!%s)\n", last);
    emit(o, "         {\n");
    emit(o, "         %s = !%s;\n", output, output);
    emit(o, "         %s = TRUE;\n", last);
    emit(o, "         }\n");
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      %s = FALSE; \n", last);
    emit(o, "      }\n");
}
}  // namespace

int gen_t_flipflop(block_rec& b) {
    FILE* o = block_stream();
    const bool_choice reset = decide_bool(b, fld::T_FLIPFLOP::RST);
    if (reset == bool_choice::at_run_time) {
        emit(o, "if( %s)\n", txt(b, fld::T_FLIPFLOP::RST));
        emit(o, "   {\n");
    }
    if (reset != bool_choice::never) emit(o, "   %s = FALSE;\n", txt(b, fld::T_FLIPFLOP::T_FLIPFLOP));
    if (reset == bool_choice::at_run_time) {
        emit(o, "   %s = %s; \n", txt(b, fld::T_FLIPFLOP::LAST_1), txt(b, fld::T_FLIPFLOP::IN_1));
        emit(o, "   %s = %s; \n", txt(b, fld::T_FLIPFLOP::LAST_2), txt(b, fld::T_FLIPFLOP::IN_2));
        emit(o, "   }\n");
        emit(o, "else \n");
        emit(o, "   {\n");
    }
    if (reset != bool_choice::always) {
        toggle_code(o, txt(b, fld::T_FLIPFLOP::IN_1), txt(b, fld::T_FLIPFLOP::LAST_1),
                    txt(b, fld::T_FLIPFLOP::T_FLIPFLOP));
        if (is_connected(b, fld::T_FLIPFLOP::IN_2))
            toggle_code(o, txt(b, fld::T_FLIPFLOP::IN_2), txt(b, fld::T_FLIPFLOP::LAST_2),
                        txt(b, fld::T_FLIPFLOP::T_FLIPFLOP));
    }
    if (reset == bool_choice::at_run_time) emit(o, "   }\n");
    return 0;
}

// ---- T_MAX ----------------------------------------------------------------------
int gen_t_max(block_rec& b) {
    FILE* o = block_stream();
    switch (decide_bool(b, fld::T_MAX::B_ENABLE)) {
    case bool_choice::at_run_time:
        emit(o, "if (%s == TRUE)  {\n", txt(b, fld::T_MAX::B_ENABLE));
        break;
    case bool_choice::always:
        emit(o, "{\n");
        break;
    case bool_choice::never:
        return 0;
    }
    emit(o, "struct time_event tt1,tt2;\n");
    const int n = group_instance_count(b, fld::T_MAX::RPT);
    for (int i = 0; i < n; ++i) {
        const field_rec& in = group_member(b, fld::T_MAX::RPT, i, fld::T_MAX::RPT_m::IN_);
        if (i == 0) {
            if (is_connected(in)) {
                emit(o, "tt1 = %s;\n", in.value.c_str());
            } else {
                const time_split t = split_ms(time_text_ms(in.value));
                emit(o, "tt1.sec  = %ld;\n", t.sec);
                emit(o, "tt1.Usec = %ld;\n", t.usec);
            }
        } else if (is_connected(in)) {
            emit(o, "if (TIMER_GTR(%s,tt1))\n", in.value.c_str());
            emit(o, "   tt1 = %s;\n", in.value.c_str());
        } else {
            const time_split t = split_ms(time_text_ms(in.value));
            emit(o, "tt2.sec  = %ld;\n", t.sec);
            emit(o, "tt2.Usec = %ld;\n", t.usec);
            emit(o, "if (TIMER_GTR(tt2,tt1))\n");
            emit(o, "   tt1 = tt2;\n");
        }
    }
    emit(o, "%s = tt1;\n", txt(b, fld::T_MAX::T_MAX));
    emit(o, "}\n");
    return 0;
}

// ---- JMP_RATE -------------------------------------------------------------------
namespace {
// One direction of the jump-and-rate block: past its center the output jumps by
// `jump` and the center follows the input at `rate`, carrying the other center along.
struct jmp_direction {
    const char* beyond;   // the input lies past the center
    const char* step;     // moves away from the center
    const char* reached;  // the center has caught up with the input
    int center, other;
};

// One schedule of the jump-and-rate block: jump up, jump down, rate up, rate down.
void jmp_schedule(FILE* o, block_rec& b, int ju, int jd, int ru, int rd) {
    const double dt = rg_period_s(b);
    auto rate_term = [&](int rate) {
        if (is_connected(b, rate))
            emit(o, "\n              REAL_MUL(%s,%s));\n", txt(b, rate), rc(dt).c_str());
        else
            emit(o, "%s);\n", rc(rc_number(gen_text(b, rate)) * dt).c_str());
    };
    auto direction = [&](const char* keyword, const jmp_direction& d, int jump, int rate) {
        const char* center = txt(b, d.center);
        emit(o, "      %s (%s(%s,%s))\n", keyword, d.beyond, txt(b, fld::JMP_RATE::IN), center);
        emit(o, "         {\n");
        emit(o, "         tr1 = %s(%s,%s);\n", d.step, center, txt(b, jump));
        emit(o, "         if (%s(%s,tr1))\n", d.beyond, txt(b, fld::JMP_RATE::IN));
        emit(o, "            %s = tr1;\n", txt(b, fld::JMP_RATE::JMP_RATE));
        emit(o, "         else\n");
        emit(o, "            %s = %s;\n", txt(b, fld::JMP_RATE::JMP_RATE), txt(b, fld::JMP_RATE::IN));
        emit(o, "         %s = %s(%s,", center, d.step, center);
        rate_term(rate);
        emit(o, "         if (%s(%s,%s))\n", d.reached, center, txt(b, fld::JMP_RATE::IN));
        emit(o, "            %s = %s;\n", center, txt(b, fld::JMP_RATE::IN));
        emit(o, "         %s = %s;\n", txt(b, d.other), center);
        emit(o, "         }\n");
    };
    direction("if", {"REAL_GTR", "REAL_ADD", "REAL_GEQ", fld::JMP_RATE::CENTER_U, fld::JMP_RATE::CENTER_D}, ju, ru);
    direction("else if", {"REAL_LES", "REAL_SUB", "REAL_LEQ", fld::JMP_RATE::CENTER_D, fld::JMP_RATE::CENTER_U}, jd,
              rd);
    emit(o, "      else %s = %s;\n", txt(b, fld::JMP_RATE::JMP_RATE), txt(b, fld::JMP_RATE::IN));
}
}  // namespace

int gen_jmp_rate(block_rec& b) {
    FILE* o = block_stream();
    const bool_choice on = decide_bool(b, fld::JMP_RATE::ENBL);
    if (on == bool_choice::at_run_time) {
        emit(o, "if (%s)\n", txt(b, fld::JMP_RATE::ENBL));
        emit(o, "   {\n");
    }
    if (on != bool_choice::never) {
        switch (decide_bool(b, fld::JMP_RATE::SEL)) {
        case bool_choice::at_run_time:
            emit(o, "   if (%s)\n", txt(b, fld::JMP_RATE::SEL));
            emit(o, "      {\n");
            jmp_schedule(o, b, fld::JMP_RATE::JMP_U_2, fld::JMP_RATE::JMP_D_2, fld::JMP_RATE::RATE_U_2,
                         fld::JMP_RATE::RATE_D_2);
            emit(o, "      }\n");
            emit(o, "   else\n");
            emit(o, "      {\n");
            jmp_schedule(o, b, fld::JMP_RATE::JMP_U_1, fld::JMP_RATE::JMP_D_1, fld::JMP_RATE::RATE_U_1,
                         fld::JMP_RATE::RATE_D_1);
            emit(o, "      }\n");
            break;
        case bool_choice::always:
            jmp_schedule(o, b, fld::JMP_RATE::JMP_U_2, fld::JMP_RATE::JMP_D_2, fld::JMP_RATE::RATE_U_2,
                         fld::JMP_RATE::RATE_D_2);
            break;
        case bool_choice::never:
            jmp_schedule(o, b, fld::JMP_RATE::JMP_U_1, fld::JMP_RATE::JMP_D_1, fld::JMP_RATE::RATE_U_1,
                         fld::JMP_RATE::RATE_D_1);
            break;
        }
    }
    if (on == bool_choice::at_run_time) {
        emit(o, "   }\n");
        emit(o, "else\n");
        emit(o, "   {\n");
    }
    if (on != bool_choice::always) {
        emit(o, "   %s = %s;\n", txt(b, fld::JMP_RATE::JMP_RATE), txt(b, fld::JMP_RATE::IN));
        emit(o, "   %s = %s;\n", txt(b, fld::JMP_RATE::CENTER_D), txt(b, fld::JMP_RATE::IN));
        emit(o, "   %s = %s;\n", txt(b, fld::JMP_RATE::CENTER_U), txt(b, fld::JMP_RATE::IN));
    }
    if (on == bool_choice::at_run_time) emit(o, "   }\n");
    return 0;
}

// ---- JMP_RATE_1 -----------------------------------------------------------------
namespace {
// The number of a tunable's saved value text ("*" and the constant).
double saved_number(const field_rec& f) {
    std::string t = f.saved_value;
    if (!t.empty() && t[0] == '*') t.erase(0, 1);
    return rc_number(t);
}
}  // namespace

int gen_jmp_rate_1(block_rec& b) {
    const double dt = rg_period_s(b);
    const field_rec& r = gen_field(b, fld::JMP_RATE_1::RATE);
    const field_rec& j = gen_field(b, fld::JMP_RATE_1::JMP_VAL);
    if (is_connected(r) && is_connected(j) && field_is_tunable(r) && field_is_tunable(j) &&
        saved_number(r) * dt > saved_number(j)) {
        con_error("\n\n\n\n");
        con_error("Error: JMP_RATE_1 block -%s-:The JMP_VAL must be larger than\n", b.name.c_str());
        con_error("        (Rate * RateGroup(mS)).\n\n\n\n");
        coder_exit(2);
    }
    FILE* o = block_stream();
    const enable_state e = begin_enable(o, b, fld::JMP_RATE_1::B_ENABLE);
    if (e == enable_state::suppressed) return 0;
    const bool_choice on = decide_bool(b, fld::JMP_RATE_1::ENBL);
    if (on == bool_choice::at_run_time) {
        emit(o, "if (%s)\n", txt(b, fld::JMP_RATE_1::ENBL));
        emit(o, "   {\n");
    }
    if (on != bool_choice::never) {
        emit(o, "   %s = REAL_ADD(%s,\n", txt(b, fld::JMP_RATE_1::X1), txt(b, fld::JMP_RATE_1::X1));
        emit(o, "        REAL_MUL(%s,\n", rc(dt).c_str());
        emit(o, "        REAL_DIV(\n");
        emit(o, "        REAL_MUL(%s,\n", txt(b, fld::JMP_RATE_1::RATE));
        emit(o, "        REAL_SUB(%s,%s)),%s)));\n", txt(b, fld::JMP_RATE_1::FEEDBACK), txt(b, fld::JMP_RATE_1::X1),
             txt(b, fld::JMP_RATE_1::JMP_VAL));
        emit(o, "   if (_finite(%s) == FALSE)\n", txt(b, fld::JMP_RATE_1::X1));
        emit(o, "      %s = %s;\n", txt(b, fld::JMP_RATE_1::X1), rc(0.0).c_str());
        emit(o, "   %s = REAL_ADD(%s,%s);\n", txt(b, fld::JMP_RATE_1::JMP_RATE_1), txt(b, fld::JMP_RATE_1::X1),
             txt(b, fld::JMP_RATE_1::JMP_VAL));
    }
    if (on == bool_choice::at_run_time) {
        emit(o, "   }\n");
        emit(o, "else\n");
        emit(o, "   {\n");
        emit(o, "   %s = %s;\n", txt(b, fld::JMP_RATE_1::X1), txt(b, fld::JMP_RATE_1::FEEDBACK));
    }
    if (on != bool_choice::always && is_connected(b, fld::JMP_RATE_1::FEEDBACK))
        emit(o, "   %s = %s;\n", txt(b, fld::JMP_RATE_1::JMP_RATE_1), txt(b, fld::JMP_RATE_1::OUT_VAL));
    if (on == bool_choice::at_run_time) emit(o, "   }\n");
    end_enable(o, e);
    return 0;
}
