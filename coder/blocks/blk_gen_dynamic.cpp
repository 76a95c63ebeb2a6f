#include "blocks/blk_gen_dynamic.h"

#include <string>

#include "blocks/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/storage.h"
#include "core/vorev.h"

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

int frame_count(block_rec& b) { return rategroup_table[rategrp_index(gen_text(b, 0))].frame_count; }
}  // namespace

// ---- INTEGRATE ------------------------------------------------------------------
int gen_integrate(block_rec& b) {
    enum { out_p = 1, enable_p = 2, int_z = 3, in = 4, in_low = 5, in_hi = 6, out_low = 7, out_hi = 8, init_val = 9,
           rst = 10, rst_val = 11, x0 = 12 };
    FILE* o = block_stream();
    const enable_state e = begin_enable(o, b, enable_p);
    if (e == enable_state::suppressed) return 0;
    // Holds a temporary between the two limits.
    auto clamp = [&](const char* var, int low, int high) {
        emit(o, "if (REAL_LES(%s,%s))\n", var, txt(b, low));
        emit(o, "   %s = %s;\n", var, txt(b, low));
        emit(o, "else if (REAL_GTR(%s,%s))\n", var, txt(b, high));
        emit(o, "   %s = %s;\n", var, txt(b, high));
    };
    if (finite_guard()) {
        emit(o, "if (_finite(%s) == FALSE)\n", txt(b, in));
        emit(o, "   tr1 = %s;\n", rc(0.0).c_str());
        emit(o, "else ");
    }
    emit(o, "tr1 = %s;\n", txt(b, in));
    clamp("tr1", in_low, in_hi);
    emit(o, "tr2 = REAL_ADD(%s,\n", txt(b, x0));
    emit(o, "     REAL_MUL(%s,tr1));\n", rc(rg_period_s(b)).c_str());
    if (is_connected(b, rst)) {
        emit(o, "if (%s == TRUE)\n", txt(b, rst));
        emit(o, "   tr2 = %s;\n", txt(b, rst_val));
    }
    clamp("tr2", out_low, out_hi);
    emit(o, "%s = %s;\n", txt(b, int_z), txt(b, x0));
    emit(o, "%s = %s = tr2;\n", txt(b, out_p), txt(b, x0));
    if (differs_from(gen_field(b, init_val), 0.0))
        emit(output_streams.tmp_init, "%s = %s;\n", txt(b, x0), txt(b, init_val));
    end_enable(o, e);
    return 0;
}

// ---- RATE_LIMIT -----------------------------------------------------------------
int gen_rate_limit(block_rec& b) {
    enum { out_p = 1, enable_p = 2, in = 3, enbl = 4, rate_up = 5, rate_dn = 6, x0 = 7 };
    FILE* o = block_stream();
    const enable_state e = begin_enable(o, b, enable_p);
    if (e == enable_state::suppressed) return 0;
    const bool_choice limit = decide_bool(b, enbl);
    if (limit == bool_choice::never) {
        emit(o, "%s = %s = %s;\n", txt(b, out_p), txt(b, x0), txt(b, in));
        end_enable(o, e);
        return 0;
    }
    const std::string period = rc(rg_period_s(b));
    if (limit == bool_choice::at_run_time) {
        emit(o, "if (%s == TRUE)\n", txt(b, enbl));
        emit(o, "   {\n");
    }
    emit(o, "   tr1 = REAL_DIV(\n");
    emit(o, "         REAL_SUB(%s,%s),%s);\n", txt(b, in), txt(b, x0), period.c_str());
    emit(o, "   if (REAL_GEQ(tr1,%s))\n", rc(0.0).c_str());
    emit(o, "      {\n");
    emit(o, "      if (REAL_GTR(tr1,%s))\n", txt(b, rate_up));
    emit(o, "         tr1 = %s;\n", txt(b, rate_up));
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      tr2 = REAL_NEG(tr1);\n");
    emit(o, "      if (REAL_GTR(tr2,%s))\n", txt(b, rate_dn));
    emit(o, "         {\n");
    emit(o, "         tr1 = REAL_NEG(%s);\n", txt(b, rate_dn));
    emit(o, "         }\n");
    emit(o, "      }\n");
    emit(o, "   %s = %s = REAL_ADD(%s,\n", txt(b, out_p), txt(b, x0), txt(b, x0));
    emit(o, "             REAL_MUL(tr1,%s));\n", period.c_str());
    if (limit == bool_choice::at_run_time) {
        emit(o, "   }\n");
        emit(o, "else\n");
        emit(o, "   {\n");
        emit(o, "   %s = %s = %s;\n", txt(b, out_p), txt(b, x0), txt(b, in));
        emit(o, "   }\n");
    }
    if (finite_guard()) {
        emit(o, "if (_finite(%s) == FALSE)\n", txt(b, x0));
        emit(o, "   %s = %s = %s;\n", txt(b, x0), txt(b, out_p), rc(0.0).c_str());
    }
    end_enable(o, e);
    return 0;
}

// ---- CMD_TRIM -------------------------------------------------------------------
int gen_cmd_trim(block_rec& b) {
    enum { enable_p = 1, in = 2, dsbl = 3, feedback = 4, out_p = 5, alm = 6, trim = 7 };
    FILE* o = block_stream();
    const enable_state e = begin_enable(o, b, enable_p);
    if (e == enable_state::suppressed) return 0;
    const bool_choice off = decide_bool(b, dsbl);
    if (off == bool_choice::at_run_time) {
        emit(o, "if (%s)\n", txt(b, dsbl));
        emit(o, "{\n");
    }
    if (off != bool_choice::never) {
        emit(o, "   %s = %s;\n", txt(b, out_p), txt(b, in));
        emit(o, "   %s = FALSE;\n", txt(b, alm));
        emit(o, "   %s = %s;\n", txt(b, trim), rc(0.0).c_str());
    }
    if (off == bool_choice::at_run_time) {
        emit(o, "}\n");
        emit(o, "else\n");
        emit(o, "{\n");
    }
    if (off != bool_choice::always) {
        emit(o, "   tr1 = REAL_SUB(%s,%s);\n", txt(b, in), txt(b, feedback));
        emit(o, "   if (REAL_GTR(tr1,%s) || REAL_LES(tr1,%s))\n", rc(10.0).c_str(), rc(-10.0).c_str());
        emit(o, "      %s = TRUE;\n", txt(b, alm));
        emit(o, "   else\n");
        emit(o, "      %s = FALSE;\n", txt(b, alm));
        emit(o, "   tr2 = REAL_ADD(%s,REAL_MUL(tr1,%s));\n", txt(b, trim), rc(0.01).c_str());
        const std::string hi = rc(15.0), lo = rc(-15.0);
        emit(o, " %s = REAL_GTR(tr2,%s) ? %s : (REAL_LES(tr2,%s) ? %s : tr2);\n", txt(b, trim), hi.c_str(),
             hi.c_str(), lo.c_str(), lo.c_str());
        emit(o, "   %s = REAL_ADD(%s,%s);\n", txt(b, out_p), txt(b, trim), txt(b, in));
    }
    if (off == bool_choice::at_run_time) emit(o, "}\n");
    end_enable(o, e);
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
    enum { ramp = 1, enable_p = 2, rev_ramp = 3, use_rev = 4, moving_up = 5, moving_dn = 6, pos_sel = 7,
           ramp_init = 8, ref = 9, dflt_rate = 10, cur_val = 11, positions = 12, rates = 13 };
    enum { p_lim = 0, p_sel = 1, p_sp = 2, r_sel = 0, r_sp = 1 };
    FILE* o = block_stream();
    const enable_state e = begin_enable(o, b, enable_p);
    if (e == enable_state::suppressed) return 0;
    const std::string zero = rc(0.0), period = rc(rg_period_s(b));
    const int n_pos = group_instance_count(b, positions);
    const int n_rate = group_instance_count(b, rates);

    emit(o, "{\n");
    emit(o, "   double out;\n");
    emit(output_streams.tmp_init, "   %s = %s;\n", txt(b, cur_val), txt(b, ramp_init));
    emit(o, "   out = %s;\n", zero.c_str());
    emit(o, "   tb1 = FALSE;\n");
    emit(o, "   tb2 = FALSE;\n");
    emit(o, "   ti1 = -1;\n");
    emit(o, "   tr1 = %s;\n", zero.c_str());

    // Position lines: the first selected line sets the target.
    int tests = 0;
    for (int k = 0; k < n_pos; ++k) {
        const field_rec& sel = group_member(b, positions, k, p_sel);
        const bool_choice c = decide_bool(sel);
        if (c == bool_choice::never) continue;
        open_chain_branch(o, "   ", sel, c, tests);
        emit(o, "   {\n");
        emit(o, "      tr1 = %s;\n", group_member(b, positions, k, p_sp).value.c_str());
        emit(o, "      ti1 = %d;\n", k);
        emit(o, "      %s = %d;\n", txt(b, pos_sel), k + 1);
        emit(o, "   }\n");
        if (c == bool_choice::always) {
            tests = 0;
            break;
        }
    }
    if (tests > 0) {
        emit(o, "   else\n");
        emit(o, "      %s = 0;\n", txt(b, pos_sel));
    }

    emit(o, "   if (ti1 >= 0)\n");
    emit(o, "   {\n");
    emit(o, "      if (REAL_GTR(%s,tr1))\n", txt(b, cur_val));
    emit(o, "      {\n");
    emit(o, "         tb1 = TRUE;\n");
    emit(o, "      }\n");
    emit(o, "      else if (REAL_LES(%s,tr1))\n", txt(b, cur_val));
    emit(o, "      {\n");
    emit(o, "         tb2 = TRUE;\n");
    emit(o, "      }\n");
    emit(o, "   }\n");
    emit(o, "   if (tb1 || tb2)\n");
    emit(o, "   {\n");
    emit(o, "      tr2 = %s;\n", txt(b, dflt_rate));

    // Rate lines: the first selected line sets the rate.
    int rate_tests = 0;
    for (int k = 0; k < n_rate; ++k) {
        const field_rec& sel = group_member(b, rates, k, r_sel);
        const bool_choice c = decide_bool(sel);
        if (c == bool_choice::never) continue;
        open_chain_branch(o, "      ", sel, c, rate_tests);
        emit(o, "         tr2 = %s;\n", group_member(b, rates, k, r_sp).value.c_str());
        if (c == bool_choice::always) break;
    }

    write_ramp_step(o, "tb1", "REAL_SUB", "REAL_LEQ", txt(b, cur_val), period, txt(b, moving_dn));
    write_ramp_step(o, "tb2", "REAL_ADD", "REAL_GEQ", txt(b, cur_val), period, txt(b, moving_up));
    emit(o, "   }\n");
    emit(o, "   else\n");
    emit(o, "   {\n");
    emit(o, "      out = %s;\n", txt(b, cur_val));
    emit(o, "      %s = FALSE;\n", txt(b, moving_up));
    emit(o, "      %s = FALSE;\n", txt(b, moving_dn));
    emit(o, "   }\n");

    for (int k = 0; k < n_pos; ++k)
        emit(o, "   %s = (REAL_EQU(%s,(REAL)out)) ? TRUE : FALSE;\n",
             group_member(b, positions, k, p_lim).value.c_str(), group_member(b, positions, k, p_sp).value.c_str());
    emit(o, "   %s = out;\n", txt(b, cur_val));

    const bool scaled = differs_from(gen_field(b, ref), 1.0);
    emit(o, "   %s = ", txt(b, ramp));
    if (scaled) emit(o, "REAL_MUL(%s,", txt(b, ref));
    emit(o, "out");
    if (scaled) emit(o, ")");
    emit(o, ";\n");

    const bool_choice rev = decide_bool(b, use_rev);
    if (rev == bool_choice::at_run_time) {
        emit(o, "   if (%s)\n", txt(b, use_rev));
        emit(o, "   {\n");
    }
    if (rev != bool_choice::never && n_pos > 0) {
        const field_rec& first = group_member(b, positions, 0, p_sp);
        const field_rec& last = group_member(b, positions, n_pos - 1, p_sp);
        const bool offset = differs_from(first, 0.0);
        emit(o, "      %s = ", txt(b, rev_ramp));
        if (scaled) emit(o, "REAL_MUL(%s,\n         ", txt(b, ref));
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
    if (rev != bool_choice::always) emit(o, "      %s = %s;\n", txt(b, rev_ramp), zero.c_str());
    if (rev == bool_choice::at_run_time) emit(o, "   }\n");
    emit(o, "}\n");
    if (e == enable_state::wrapped) {
        emit(o, "}\n");
        emit(o, "else\n");
        emit(o, "   %s = %s;\n", txt(b, ramp), txt(b, ramp_init));
    }
    return 0;
}

// ---- SAMP_HOLD ------------------------------------------------------------------
int gen_samp_hold(block_rec& b) {
    enum { enable_p = 1, trigger = 2, edge = 3, pairs = 4 };
    FILE* o = block_stream();
    const enable_state e = begin_enable(o, b, enable_p);
    if (e == enable_state::suppressed) return 0;
    const bool triggered = is_connected(b, trigger);
    if (triggered) {
        emit(o, "if (%s)\n", txt(b, trigger));
        emit(o, "   {\n");
        emit(o, "   if (!%s)\n", txt(b, edge));
        emit(o, "      {\n");
        emit(o, "      %s = TRUE;\n", txt(b, edge));
    }
    const int n = group_instance_count(b, pairs);
    for (int i = 0; i < n; ++i)
        emit(o, "      %s = %s;\n", group_member(b, pairs, i, 1).value.c_str(), group_member(b, pairs, i, 0).value.c_str());
    if (triggered) {
        emit(o, "      }\n");
        emit(o, "   }\n");
        emit(o, "else\n");
        emit(o, "   {\n");
        emit(o, "   %s = FALSE;\n", txt(b, edge));
        emit(o, "   }\n");
    }
    end_enable(o, e);
    return 0;
}

// ---- DEADBAND -------------------------------------------------------------------
namespace {
// The two band tests on the distance in tr1, for the flag of this side.
void deadband_tests(FILE* o, block_rec& b, int flag, bool hysteresis) {
    enum { excd = 4, hyster = 5, db_1 = 9, db_2 = 10 };
    emit(o, "      if (REAL_GTR(tr1,%s))\n", txt(b, db_1));
    emit(o, "         {\n");
    emit(o, "         %s = TRUE;\n", txt(b, flag));
    emit(o, "         }\n");
    emit(o, "      else\n");
    emit(o, "         {\n");
    emit(o, "         %s = FALSE;\n", txt(b, flag));
    emit(o, "         }\n");
    emit(o, "      if (REAL_GTR(tr1,%s))\n", txt(b, db_2));
    emit(o, "         {\n");
    emit(o, "         %s = TRUE;\n", txt(b, excd));
    emit(o, "         }\n");
    if (hysteresis)
        emit(o, "      else if(REAL_LES(REAL_ADD(tr1,%s),%s))\n", txt(b, hyster), txt(b, db_2));
    else
        emit(o, "      else\n");
    emit(o, "         {\n");
    emit(o, "         %s = FALSE;\n", txt(b, excd));
    emit(o, "         }\n");
}
}  // namespace

int gen_deadband(block_rec& b) {
    enum { enable_p = 1, raise = 2, lower = 3, excd = 4, hyster = 5, demand = 6, val = 7, enbl = 8 };
    FILE* o = block_stream();
    const enable_state e = begin_enable(o, b, enable_p);
    if (e == enable_state::suppressed) return 0;
    const bool_choice on = decide_bool(b, enbl);
    if (on == bool_choice::at_run_time) {
        emit(o, "if(%s)\n", txt(b, enbl));
        emit(o, "   {\n");
    }
    if (on != bool_choice::never) {
        const bool hysteresis = differs_from(gen_field(b, hyster), 0.0);
        emit(o, "   tr1 = REAL_SUB(%s,%s);\n", txt(b, demand), txt(b, val));
        emit(o, "   if (REAL_GEQ(tr1,%s))\n", rc(0.0).c_str());
        emit(o, "      {\n");
        emit(o, "      %s = FALSE;\n", txt(b, lower));
        deadband_tests(o, b, raise, hysteresis);
        emit(o, "      }\n");
        emit(o, "   else\n");
        emit(o, "      {\n");
        emit(o, "      %s = FALSE;\n", txt(b, raise));
        emit(o, "      tr1 = REAL_NEG(tr1);\n");
        deadband_tests(o, b, lower, hysteresis);
        emit(o, "      }\n");
    }
    if (on == bool_choice::at_run_time) {
        emit(o, "   }\n");
        emit(o, "else\n");
        emit(o, "   {\n");
        emit(o, "   %s = FALSE;\n", txt(b, lower));
        emit(o, "   %s = FALSE;\n", txt(b, raise));
        emit(o, "   %s = FALSE;\n", txt(b, excd));
        emit(o, "   }\n");
    }
    end_enable(o, e);
    return 0;
}

// ---- DITHER ---------------------------------------------------------------------
int gen_dither(block_rec& b) {
    enum { out_p = 1, enable_p = 2, alm = 3, rst = 4, in = 5, d_rate = 6, cal_enbl = 7, cal_perm = 8, man_in = 9,
           di_in = 10, t_time = 11, loop = 12 };
    FILE* o = block_stream();
    const enable_state e = begin_enable(o, b, enable_p);
    if (e == enable_state::suppressed) return 0;
    emit(o, "{\n");
    emit(o, "tr1 = %s;\n\n", txt(b, in));

    const bool_choice reset = decide_bool(b, rst);
    if (reset == bool_choice::at_run_time) emit(o, "if(%s)\n", txt(b, rst));
    if (reset != bool_choice::never) emit(o, "   %s = FALSE;\n", txt(b, alm));

    const bool_choice cal = decide_bool(b, cal_enbl);
    if (cal == bool_choice::at_run_time) {
        emit(o, "if(%s)\n", txt(b, cal_enbl));
        emit(o, "   {\n");
    }
    if (cal != bool_choice::never) {
        switch (decide_bool(b, cal_perm)) {
        case bool_choice::at_run_time:
            emit(o, "   if(%s)\n", txt(b, cal_perm));
            emit(o, "      tr1 = %s;\n", txt(b, man_in));
            emit(o, "   else %s = TRUE;\n", txt(b, alm));
            break;
        case bool_choice::always:
            emit(o, "   tr1 = %s;\n", txt(b, man_in));
            break;
        case bool_choice::never:
            emit(o, "   %s = TRUE;\n", txt(b, alm));
            break;
        }
    }
    if (cal == bool_choice::at_run_time) emit(o, "   }\n");

    const int divisor = frame_count(b) * 10;
    for (int half = 0; half < 2; ++half) {
        if (half == 0) {
            emit(o, "if(%s)\n", txt(b, loop));
        } else {
            emit(o, "else\n");
        }
        emit(o, "   {\n");
        emit(o, "   if((--%s) <= 0)\n", txt(b, t_time));
        emit(o, "      {\n");
        emit(o, "      %s = %s;\n", txt(b, loop), half == 0 ? "FALSE" : "TRUE");
        emit(o, "      %s = %s / %d;\n", txt(b, t_time), txt(b, d_rate), divisor);
        emit(o, "      }\n");
        if (half == 0)
            emit(o, "   %s = REAL_ADD(%s,tr1);\n", txt(b, out_p), txt(b, di_in));
        else
            emit(o, "   %s = REAL_SUB(tr1,%s);\n", txt(b, out_p), txt(b, di_in));
        emit(o, "   }\n");
    }
    emit(o, "}\n");
    end_enable(o, e);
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
    enum { enable_p = 1, in_1 = 2, in_2 = 3, rst = 4, out_p = 5, last_1 = 6, last_2 = 7 };
    FILE* o = block_stream();
    const enable_state e = begin_enable(o, b, enable_p);
    if (e == enable_state::suppressed) return 0;
    const bool_choice reset = decide_bool(b, rst);
    if (reset == bool_choice::at_run_time) {
        emit(o, "if( %s)\n", txt(b, rst));
        emit(o, "   {\n");
    }
    if (reset != bool_choice::never) emit(o, "   %s = FALSE;\n", txt(b, out_p));
    if (reset == bool_choice::at_run_time) {
        emit(o, "   %s = %s; \n", txt(b, last_1), txt(b, in_1));
        emit(o, "   %s = %s; \n", txt(b, last_2), txt(b, in_2));
        emit(o, "   }\n");
        emit(o, "else \n");
        emit(o, "   {\n");
    }
    if (reset != bool_choice::always) {
        toggle_code(o, txt(b, in_1), txt(b, last_1), txt(b, out_p));
        if (is_connected(b, in_2)) toggle_code(o, txt(b, in_2), txt(b, last_2), txt(b, out_p));
    }
    if (reset == bool_choice::at_run_time) emit(o, "   }\n");
    end_enable(o, e);
    return 0;
}

// ---- T_MAX ----------------------------------------------------------------------
int gen_t_max(block_rec& b) {
    enum { out_p = 1, enable_p = 2, inputs = 3 };
    FILE* o = block_stream();
    switch (decide_bool(b, enable_p)) {
    case bool_choice::at_run_time:
        emit(o, "if (%s == TRUE)  {\n", txt(b, enable_p));
        break;
    case bool_choice::always:
        emit(o, "{\n");
        break;
    case bool_choice::never:
        return 0;
    }
    emit(o, "struct time_event tt1,tt2;\n");
    const int n = group_instance_count(b, inputs);
    for (int i = 0; i < n; ++i) {
        const field_rec& in = group_member(b, inputs, i, 0);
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
    emit(o, "%s = tt1;\n", txt(b, out_p));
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
    enum { out_p = 1, in = 3, center_u = 14, center_d = 15 };
    const double dt = rg_period_s(b);
    auto rate_term = [&](int rate) {
        if (is_connected(b, rate))
            emit(o, "\n              REAL_MUL(%s,%s));\n", txt(b, rate), rc(dt).c_str());
        else
            emit(o, "%s);\n", rc(rc_number(gen_text(b, rate)) * dt).c_str());
    };
    auto direction = [&](const char* keyword, const jmp_direction& d, int jump, int rate) {
        const char* center = txt(b, d.center);
        emit(o, "      %s (%s(%s,%s))\n", keyword, d.beyond, txt(b, in), center);
        emit(o, "         {\n");
        emit(o, "         tr1 = %s(%s,%s);\n", d.step, center, txt(b, jump));
        emit(o, "         if (%s(%s,tr1))\n", d.beyond, txt(b, in));
        emit(o, "            %s = tr1;\n", txt(b, out_p));
        emit(o, "         else\n");
        emit(o, "            %s = %s;\n", txt(b, out_p), txt(b, in));
        emit(o, "         %s = %s(%s,", center, d.step, center);
        rate_term(rate);
        emit(o, "         if (%s(%s,%s))\n", d.reached, center, txt(b, in));
        emit(o, "            %s = %s;\n", center, txt(b, in));
        emit(o, "         %s = %s;\n", txt(b, d.other), center);
        emit(o, "         }\n");
    };
    direction("if", {"REAL_GTR", "REAL_ADD", "REAL_GEQ", center_u, center_d}, ju, ru);
    direction("else if", {"REAL_LES", "REAL_SUB", "REAL_LEQ", center_d, center_u}, jd, rd);
    emit(o, "      else %s = %s;\n", txt(b, out_p), txt(b, in));
}
}  // namespace

int gen_jmp_rate(block_rec& b) {
    enum { out_p = 1, enable_p = 2, in = 3, sel = 4, enbl = 5, center_u = 14, center_d = 15 };
    FILE* o = block_stream();
    const enable_state e = begin_enable(o, b, enable_p);
    if (e == enable_state::suppressed) return 0;
    const bool_choice on = decide_bool(b, enbl);
    if (on == bool_choice::at_run_time) {
        emit(o, "if (%s)\n", txt(b, enbl));
        emit(o, "   {\n");
    }
    if (on != bool_choice::never) {
        switch (decide_bool(b, sel)) {
        case bool_choice::at_run_time:
            emit(o, "   if (%s)\n", txt(b, sel));
            emit(o, "      {\n");
            jmp_schedule(o, b, 10, 11, 12, 13);
            emit(o, "      }\n");
            emit(o, "   else\n");
            emit(o, "      {\n");
            jmp_schedule(o, b, 6, 7, 8, 9);
            emit(o, "      }\n");
            break;
        case bool_choice::always:
            jmp_schedule(o, b, 10, 11, 12, 13);
            break;
        case bool_choice::never:
            jmp_schedule(o, b, 6, 7, 8, 9);
            break;
        }
    }
    if (on == bool_choice::at_run_time) {
        emit(o, "   }\n");
        emit(o, "else\n");
        emit(o, "   {\n");
    }
    if (on != bool_choice::always) {
        emit(o, "   %s = %s;\n", txt(b, out_p), txt(b, in));
        emit(o, "   %s = %s;\n", txt(b, center_d), txt(b, in));
        emit(o, "   %s = %s;\n", txt(b, center_u), txt(b, in));
    }
    if (on == bool_choice::at_run_time) emit(o, "   }\n");
    end_enable(o, e);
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
    enum { out_p = 1, enable_p = 2, feedback = 3, enbl = 4, jmp_val = 5, out_val = 6, rate = 7, x1 = 8 };
    const double dt = rg_period_s(b);
    const field_rec& r = gen_field(b, rate);
    const field_rec& j = gen_field(b, jmp_val);
    if (is_connected(r) && is_connected(j) && field_is_tunable(r) && field_is_tunable(j) &&
        saved_number(r) * dt > saved_number(j)) {
        con_printf("\n\n\n\n");
        con_printf("Error: JMP_RATE_1 block -%s-:The JMP_VAL must be larger than\n", b.name.c_str());
        con_printf("        (Rate * RateGroup(mS)).\n\n\n\n");
        coder_exit(2);
    }
    FILE* o = block_stream();
    const enable_state e = begin_enable(o, b, enable_p);
    if (e == enable_state::suppressed) return 0;
    const bool_choice on = decide_bool(b, enbl);
    if (on == bool_choice::at_run_time) {
        emit(o, "if (%s)\n", txt(b, enbl));
        emit(o, "   {\n");
    }
    if (on != bool_choice::never) {
        emit(o, "   %s = REAL_ADD(%s,\n", txt(b, x1), txt(b, x1));
        emit(o, "        REAL_MUL(%s,\n", rc(dt).c_str());
        emit(o, "        REAL_DIV(\n");
        emit(o, "        REAL_MUL(%s,\n", txt(b, rate));
        emit(o, "        REAL_SUB(%s,%s)),%s)));\n", txt(b, feedback), txt(b, x1), txt(b, jmp_val));
        emit(o, "   if (_finite(%s) == FALSE)\n", txt(b, x1));
        emit(o, "      %s = %s;\n", txt(b, x1), rc(0.0).c_str());
        emit(o, "   %s = REAL_ADD(%s,%s);\n", txt(b, out_p), txt(b, x1), txt(b, jmp_val));
    }
    if (on == bool_choice::at_run_time) {
        emit(o, "   }\n");
        emit(o, "else\n");
        emit(o, "   {\n");
        emit(o, "   %s = %s;\n", txt(b, x1), txt(b, feedback));
    }
    if (on != bool_choice::always && is_connected(b, feedback))
        emit(o, "   %s = %s;\n", txt(b, out_p), txt(b, out_val));
    if (on == bool_choice::at_run_time) emit(o, "   }\n");
    end_enable(o, e);
    return 0;
}
