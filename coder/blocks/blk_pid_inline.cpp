// The inline PID forms PID_ENGA, PID_ENGALG and PID_SAMPLE: their control law is
// written out as C in the block's code rather than called in the base layer.
#include "blocks/blk_control.h"

#include <cstring>
#include <string>

#include "core/blocktree.h"
#include "core/console.h"
#include "core/gen_util.h"
#include "core/outfiles.h"
#include "core/settings.h"
#include "template_fields.h"

// ---- Inline PID forms: PID_ENGA, PID_ENGALG, PID_SAMPLE ------------------------------
//
// Written out as complete C: the arithmetic runs on the passes on which NEW_SAMPLE is
// TRUE, with the sample period scaled by the passes counted since the last sample.
namespace {
const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// The field of `b` named `name`; a name the template lacks ends the run (the generator
// and the template disagree).
field_rec& named_field(block_rec& b, const char* name) {
    // Positions are tried from 0 upward, so the first field with a matching name wins. The cost is
    // a linear search per lookup, which is one reason the generators fetch names once and keep
    // them.
    for (int pos = 0; pos < b.field_count(); ++pos)
        if (gen_field(b, pos).name == name) return gen_field(b, pos);
    return gen_field(b, -1);
}
// The result points into the field's own string. It stays good while that field's value is left
// unchanged, so a generator that holds these pointers must not rewrite the fields in between.
const char* nt(block_rec& b, const char* name) { return named_field(b, name).value.c_str(); }

// The block that owns the producer of `f`, or null.
block_rec* producer_block(const field_rec& f) {
    // An input with no producer gives null, and is_type accepts null, so callers can test the
    // result without a check of their own.
    return f.producer != nullptr ? f.producer->owner : nullptr;
}
bool is_type(const block_rec* b, const char* type) {
    return b != nullptr && b->tmpl != nullptr && std::strcmp(b->tmpl->name, type) == 0;
}

// The block that drives IN_CTRL; with `through_delay` a one-pass delay in between is
// looked through to the block that feeds it.
block_rec* selector_block(block_rec& b, bool through_delay) {
    // The block type found here decides at generation time which override code is written. If
    // IN_CTRL has no producer the result is null, no type matches and no override is written.
    block_rec* s = producer_block(named_field(b, "IN_CTRL"));
    // is_type guards the dereference: a null s fails the test. A single delay is skipped; a second
    // one in series would be returned as the block itself and match neither bus type.
    if (through_delay && is_type(s, "ZMINUS1_B")) s = producer_block(named_field(*s, "FEEDBACK"));
    return s;
}

// PID_ENGA and PID_ENGALG share one generator; it finds their other fields by name.
static_assert(fld::PID_ENGA::PID_ENGA == fld::PID_ENGALG::PID_ENGALG &&
              fld::PID_ENGA::B_ENABLE == fld::PID_ENGALG::B_ENABLE);
// The names PID_ENGA and PID_ENGALG share, and the constants of their code; with
// `ranged` the PID_ENGALG form.
struct pid_eng_names {
    bool ranged;
    // Seconds per pass of the block's rate group, as the constant text that goes into the
    // generated code.
    std::string ts;
    const char* out;
    // Passes since the last sample. It is raised on each enabled pass and cleared on a sample,
    // once the sample time has been taken from it.
    const char* ts_count;
    const char* x1;
    const char* x2;
    const char* x3;
    const char* x4;
    // Normalised process value of the previous sample, which the rate term in X1 is taken against.
    const char* x1z;
    // Previous value of the feedback lag X4; the lag moves from here towards FEEDBACK.
    const char* x4z;
    // Output of the previous pass. The dynamic gain depends on it, so it has to be saved before
    // the output is written again.
    const char* pidoutz;
    const char* proc;
    const char* sp;
    const char* fb;
    const char* act_comp;
    // These strings own the text that other members and the emit calls point to, so they must
    // outlive each use of the struct. The generators take it by const reference and make no copy.
    std::string z, hundred;
    // Points into z, so it can be set only after z has its final value.
    const char* zero;
};

// On a new sample: the sample time, the normalised process value and set point, and
// the process error.
void pid_eng_sample(FILE* o, block_rec& b, const pid_eng_names& n) {
    // Opens the sample block that pid_eng_output closes. The C locals declared here, such as proc,
    // ts and proc_err, are used by the code of the two functions that follow, so the three must
    // run in this order on the same stream.
    emit(o, "if(%s)\n", nt(b, "NEW_SAMPLE"));
    emit(o, "  {\n");
    emit(o, "    REAL proc,setpt,proc_err,abs_proc_err;\n");
    if (n.ranged) {
        emit(o, "    REAL orm,orb;\n");
        emit(o, "    REAL s_max_gn,s_min_gn;\n");
        emit(o, "    REAL ts,norm_fctr,min_proc_norm,max_proc_norm;\n");
    } else {
        emit(o, "    REAL ts,norm_fctr;\n");
    }
    emit(o, "\n");
    emit(o, "    /* calculate time sample in seconds */\n");
    // The count is raised before the NEW_SAMPLE test, so it is at least 1 here. With a period of
    // 0.01 s and four passes since the last sample, ts is 0.04. The count must be read before it
    // is zeroed below.
    emit(o, "    ts       = REAL_MUL(REAL_FLOAT(%s),%s);\n", n.ts_count, n.ts.c_str());
    emit(o, "\n");
    emit(o, "    /* zero rate group count */\n");
    emit(o, "    %s = 0;\n", n.ts_count);
    emit(o, "\n");
    emit(o, "    /* Normalize proc and setpt */\n");
    // Dividing by MAX_PROC/100 turns process values into percent of MAX_PROC. With MAX_PROC at
    // 5000 the factor is 50, so a PROC of 4000 becomes 80.
    emit(o, "    norm_fctr = REAL_DIV(%s,%s);\n", nt(b, "MAX_PROC"), n.hundred.c_str());
    if (n.ranged) {
        emit(o, "    if(_finite(%s) == FALSE) proc = %s;\n", n.proc, n.zero);
        emit(o, "    else proc = REAL_DIV(%s,norm_fctr);\n", n.proc);
        emit(o, "    if(_finite(%s) == FALSE) setpt = %s;\n", n.sp, n.zero);
        emit(o, "    else setpt = REAL_DIV(%s,norm_fctr);\n", n.sp);
        emit(o, "\n");
        emit(o, "    /* Calculate normalized min_proc */\n");
        emit(o, "    min_proc_norm = REAL_DIV(%s,norm_fctr);\n", nt(b, "MIN_PROC"));
        emit(o, "\n");
        emit(o, "    /* Calculate normalized max_proc */\n");
        // By the factor above this comes out as 100, apart from rounding, which is why the gain
        // code can compare proc with the constant 100 and still use max_proc_norm in the slope.
        emit(o, "    max_proc_norm = REAL_DIV(%s,norm_fctr);\n", nt(b, "MAX_PROC"));
    } else {
        emit(o, "    proc = REAL_DIV(%s,norm_fctr);\n", n.proc);
        emit(o, "    setpt = REAL_DIV(%s,norm_fctr);\n", n.sp);
    }
    emit(o, "\n");
    emit(o, "    /* Calculate proc error value */\n");
    // The error is taken from the raw inputs, not the normalised ones, so ERR_WINDOW and THRESH
    // are compared in the units of PROC and SP. In the ranged form the test on SP comes last on
    // purpose of order: when both inputs are not finite, the first test has copied the bad SP and
    // the last one replaces it with zero.
    if (n.ranged) {
        emit(o, "    if(_finite(%s) == FALSE) proc_err = %s;\n", n.proc, n.sp);
        emit(o, "    else  proc_err = REAL_SUB(%s,%s);\n", n.sp, n.proc);
        emit(o, "    if(_finite(%s) == FALSE) proc_err = %s;\n", n.sp, n.zero);
    } else {
        emit(o, "    proc_err = REAL_SUB(%s,%s);\n", n.sp, n.proc);
    }
}

// X1 and X2, and the gain: the operating-range gain (PID_ENGALG) or GAIN, then the
// dynamic gain above G_B_POINT.
void pid_eng_gain(FILE* o, block_rec& b, const pid_eng_names& n) {
    // A floor in percent of MAX_PROC: with MAX_PROC at 5000, anything below 375 counts as 375. It
    // changes proc but not proc_err, which was formed earlier. In the ranged form a PROC that is
    // not finite has become 0 by now and is raised to this floor too.
    const std::string min_proc = rc_name(7.5);
    emit(o, "\n");
    emit(o, "    /* Check proc against Min proc */\n");
    emit(o, "    if(REAL_LES(proc,%s))\n", min_proc.c_str());
    emit(o, "      proc = %s;\n", min_proc.c_str());
    emit(o, "\n");
    emit(o, "    /* X1 = proc + Reset/Ts*(proc-spdzm1) */\n");
    // X1 is the process value plus a lead on its change. With RESET 0.2, ts 0.04, proc 50 and a
    // previous 49, tr1 is 5 and X1 is 50 + 5 * 1 = 55. The saved value may be replaced only after
    // this, or the change would be zero.
    emit(o, "    tr1 = REAL_DIV(%s,ts);\n", nt(b, "RESET"));
    emit(o, "    %s = REAL_ADD(proc,REAL_MUL(tr1,\n", n.x1);
    emit(o, "                      REAL_SUB(proc,%s)));\n", n.x1z);
    emit(o, "\n");
    emit(o, "    /* Save proc as spdzm1 for next time */\n");
    if (n.ranged) {
        emit(o, "    if(_finite(proc) == FALSE) %s = %s;\n", n.x1z, n.zero);
        emit(o, "    else %s = proc;\n", n.x1z);
    } else {
        emit(o, "    if(_finite(proc) == FALSE) proc = %s;\n", n.zero);
        emit(o, "    %s = proc;\n", n.x1z);
    }
    emit(o, "\n");
    emit(o, "    /* X2 = setpt - X1 */\n");
    emit(o, "    %s = REAL_SUB(setpt,%s);\n", n.x2, n.x1);
    // A bad X2 becomes zero, which makes X3 zero for a finite gain, so the output then rests on
    // the feedback lag alone.
    emit(o, "    if(_finite(%s) == FALSE) %s = %s;\n", n.x2, n.x2, n.zero);
    emit(o, "\n");
    if (n.ranged) {
        for (const char* line :
             {"  /* Limit operating range gain(org) to               */\n",
              "  /*  if (MIN_PROC > 95 percent MAX_PROC              */\n",
              "  /*    then  operating range gain = MAX_GN           */\n",
              "  /*  else if (proc > MAX_PROC)                       */\n",
              "  /*    then  operating range gain = MAX_GN           */\n",
              "  /*  else if (proc < MIN_PROC)                       */\n",
              "  /*    then  operating range gain = MIN_GN           */\n",
              "  /*  else                                            */\n",
              "  /*    then  Calculate operating range gain          */\n"})
            emit(o, "%s", line);
        // From here to the end of the gain code tr1 holds the gain; pid_eng_output picks it up
        // from there. Both gain limits are scaled by ACT_COMP first, as GAIN is in the plain form.
        emit(o, "    s_max_gn = REAL_MUL(%s,%s);\n", nt(b, "MAX_GN"), n.act_comp);
        emit(o, "    s_min_gn = REAL_MUL(%s,%s);\n", nt(b, "MIN_GN"), n.act_comp);
        // This test has to come before the slope: as MIN_PROC nears MAX_PROC the span that divides
        // the slope goes to zero. Past this test the span is at least about 5 percent.
        emit(o, "    if(REAL_GTR(min_proc_norm,%s))\n", rc_name(95.0).c_str());
        emit(o, "      tr1 = s_max_gn;\n");
        emit(o, "    else if(REAL_GTR(proc,%s))\n", n.hundred.c_str());
        emit(o, "      tr1 = s_max_gn;\n");
        emit(o, "    else if(REAL_LES(proc,min_proc_norm))\n");
        emit(o, "      tr1 = s_min_gn;\n");
        emit(o, "    else {\n");
        emit(o, "  /* Calculate operating range slope(orm)             */\n");
        emit(o, "  /* as                                               */\n");
        emit(o, "  /*   orm = (MAX_GN-MIN_GN)/(MAX_PROC-MIN_PROC)  */\n");
        // The slope is taken over the normalised span, in the percent units of n.proc
        // and max_proc_norm that it multiplies below.
        emit(o, "       orm = REAL_DIV(REAL_SUB(s_max_gn,s_min_gn),\n");
        emit(o, "                      REAL_SUB(max_proc_norm,min_proc_norm));\n");
        emit(o, "\n");
        emit(o, "  /* Calculate operating range gain(org)              */\n");
        emit(o, "  /*   by org = orm*(proc-MAX_PROC) + MAX_GN          */\n");
        // The line is anchored at the top of the range. With scaled gains of 4 and 2, a normalised
        // minimum of 20 and proc 60, orm is 2/80 = 0.025 and the gain is 4 + 0.025 * (60 - 100) =
        // 3.
        emit(o, "       tr1 = REAL_ADD(s_max_gn,REAL_MUL(orm,\n");
        emit(o, "                     REAL_SUB(proc,max_proc_norm)));\n");
        emit(o, "    }\n");
    } else {
        emit(o, "    /* Calculate gain value                             */\n");
        emit(o, "    tr1 = REAL_MUL(%s,%s);\n", nt(b, "GAIN"), n.act_comp);
    }
    const char* g_b_point = nt(b, "G_B_POINT");
    emit(o, "\n");
    for (const char* line : {"    /* Calculate DYNAMIC GAIN(dg) as                    */\n",
                             "    /*  if PIDOUTZ(previous pidout value) <= G_B_POINT  */\n",
                             "    /*   dg = operating range gain(org)                 */\n",
                             "    /*  else {                                          */\n",
                             "    /*   temp2 = (((PIDOUTZ-G_B_POINT)/100)*G_SLOPE)+1) */\n",
                             "    /*   if temp2 < 1/10 then temp2 = 1/10              */\n",
                             "    /*   dg = org*temp2                                 */\n",
                             "    /*   }                                              */\n"})
        emit(o, "%s", line);
    // At or below G_B_POINT the gain in tr1 passes unchanged. Above it, a previous output of 60
    // with G_B_POINT 40 and G_SLOPE 2 gives a factor of 1 + 0.2 * 2 = 1.4.
    emit(o, "    if(REAL_GTR(%s,%s)) {\n", n.pidoutz, g_b_point);
    emit(o, "      tr2 = REAL_DIV(REAL_SUB(%s,%s),%s);\n", n.pidoutz, g_b_point, n.hundred.c_str());
    emit(o, "      tr2 = REAL_ADD(%s,(REAL_MUL(tr2,%s)));\n", rc_name(1.0).c_str(), nt(b, "G_SLOPE"));
    const std::string tenth = rc_name(0.1);
    // A negative G_SLOPE could bring the factor to zero or below and turn the sign of the gain;
    // the floor of 0.1 prevents that.
    emit(o, "      if (REAL_LES(tr2,%s)) tr2 = %s;\n", tenth.c_str(), tenth.c_str());
    emit(o, "      tr1 = REAL_MUL(tr2,tr1);\n");
    emit(o, "    }\n");
    emit(o, "\n");
}

// The error window, X3, the feedback lag X4, the clamped output and the selector's
// override.
void pid_eng_output(FILE* o, block_rec& b, const pid_eng_names& n) {
    emit(o, "    /* Get Absolute value of Speed Window Error       */\n");
    emit(o, "    if (REAL_LES(proc_err,%s)) \n", n.zero);
    emit(o, "          abs_proc_err = REAL_NEG(proc_err);\n");
    emit(o, "    else\n");
    emit(o, "          abs_proc_err = proc_err;\n");
    emit(o, "\n");
    emit(o, "    /* If (abs_proc_err > err_window) dg=dg*G_RATIO */\n");
    // The window scales the whole gain while tr1 still holds it, so this must stay ahead of X3.
    // After X3 is formed, tr1 is reused for the lag.
    emit(o, "    if (REAL_GTR(abs_proc_err,%s))\n", nt(b, "ERR_WINDOW"));
    emit(o, "          tr1 = REAL_MUL(tr1,%s);\n", nt(b, "G_RATIO"));
    emit(o, "\n");
    emit(o, "    /* X3 = DYNAMIC GAIN*X2 */\n");
    emit(o, "    %s = REAL_MUL(tr1,%s);\n", n.x3, n.x2);
    emit(o, "    if(_finite(%s) == FALSE) %s = %s;\n", n.x3, n.x3, n.zero);
    emit(o, "\n");
    emit(o, "    /* X4 = ((Ts/(Ts+Act_comp))*(FEEDBACK-X4Z))+X4Z  */\n");
    // The lag covers the fraction ts/(ts + ACT_COMP) of the distance to FEEDBACK. With ts 0.04 and
    // ACT_COMP 0.16 that is 0.2, so from 40 towards a feedback of 50 X4 moves to 42.
    emit(o, "    tr1 = REAL_ADD(ts,%s);\n", n.act_comp);
    emit(o, "    tr1 = REAL_DIV(ts,tr1);\n");
    if (n.ranged) {
        // A feedback that is not finite gives a step of zero, so X4 holds its previous value
        // instead of taking in the bad one.
        emit(o, "    if(_finite(%s) == FALSE) tr2 = %s;\n", n.fb, n.zero);
        emit(o, "    else tr2 = REAL_SUB(%s,%s);\n", n.fb, n.x4z);
    } else {
        emit(o, "    tr2 = REAL_SUB(%s,%s);\n", n.fb, n.x4z);
    }
    emit(o, "    tr1 = REAL_MUL(tr1,tr2);\n");
    emit(o, "    %s = REAL_ADD(tr1,%s);\n", n.x4, n.x4z);
    emit(o, "\n");
    emit(o, "    /* Save X4 as X4Z for next time */\n");
    // The ranged form clears only the saved state and leaves X4 itself as computed, while the
    // plain form clears X4 first and then saves it.
    if (n.ranged) {
        emit(o, "    if(_finite(%s) == FALSE) %s = %s;\n", n.x4, n.x4z, n.zero);
        emit(o, "    else %s = %s;\n", n.x4z, n.x4);
    } else {
        emit(o, "    if(_finite(%s) == FALSE) %s = %s;\n", n.x4, n.x4, n.zero);
        emit(o, "    %s = %s;\n", n.x4z, n.x4);
    }
    emit(o, "\n");
    emit(o, "    /* Out = X3+X4 */\n");
    emit(o, "    tr1 = REAL_ADD(%s,%s);\n", n.x3, n.x4);
    emit(o, "\n");
    emit(o, "    /* Output Limit Clamping */\n");
    emit(o, "    if(REAL_GTR(tr1, %s))  tr1 = %s;\n", n.hundred.c_str(), n.hundred.c_str());
    emit(o, "    else if(REAL_LES(tr1, %s))  tr1 = %s;\n", n.zero, n.zero);
    emit(o, "\n");
    // The override has to follow the clamp, since 101 and -1 lie outside the 0 to 100 range on
    // purpose and the clamp would pull them back in.
    block_rec* sel = selector_block(b, true);
    const field_rec& thresh = named_field(b, "THRESH");
    // While IN_CTRL is false and the error is above THRESH, the output is forced to 101, higher
    // than a clamped output can be.
    if (is_type(sel, "LSS_BUS")) {
        emit(o, "   if (!%s)\n", nt(b, "IN_CTRL"));
        emit(o, "     if (REAL_GTR(proc_err, %s))\n", thresh.value.c_str());
        emit(o, "         tr1 = %s;\n", rc_name(101.0).c_str());
    } else if (is_type(sel, "HSS_BUS")) {
        emit(o, "   if (!%s)\n", nt(b, "IN_CTRL"));
        emit(o, "      if (REAL_LES(proc_err,");
        // This completes the unfinished test line above. A connected THRESH is negated in the
        // generated code, while a constant one is negated now: a THRESH of 5 is written as a
        // comparison with -5.
        if (is_connected(thresh))
            emit(o, "\n          REAL_MUL(%s,%s)))\n", thresh.value.c_str(), rc_name(-1.0).c_str());
        else
            emit(o, "          %s))\n", rc_name(-rc_number(thresh.value)).c_str());
        emit(o, "         tr1 = %s;\n", rc_name(-1.0).c_str());
    }
    // The ranged form adds a last finite test on the output. The plain form stores tr1 directly,
    // and a bad value is then kept out of PIDOUTZ by the test at the start of the next pass.
    if (n.ranged) {
        emit(o, "    if(_finite(tr1) == FALSE) %s = %s;\n", n.out, n.zero);
        emit(o, "    else %s = tr1;\n", n.out);
    } else {
        emit(o, "    %s = tr1;\n", n.out);
    }
    emit(o, "  }\n");
}

// PID_ENGA and PID_ENGALG; `ranged` is the PID_ENGALG form.
int gen_pid_eng(block_rec& b, bool ranged) {
    FILE* o = block_stream();
    pid_eng_names n;
    n.ranged = ranged;
    n.ts = rc_name(rg_period_s(b));
    // Nothing has been written before this point, so a suppressed block leaves neither start-up
    // code nor block code behind.
    const enable_state en = begin_enable(o, b, fld::PID_ENGA::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    n.out = txt(b, fld::PID_ENGA::PID_ENGA);
    n.ts_count = nt(b, "TS_COUNT");
    n.x1 = nt(b, "X1");
    n.x2 = nt(b, "X2");
    n.x3 = nt(b, "X3");
    n.x4 = nt(b, "X4");
    n.x1z = nt(b, "X1Z");
    n.x4z = nt(b, "X4Z");
    n.pidoutz = nt(b, "PIDOUTZ");
    n.proc = nt(b, "PROC");
    n.sp = nt(b, "SP");
    n.fb = nt(b, "FEEDBACK");
    n.act_comp = nt(b, "ACT_COMP");
    n.z = rc_name(0.0);
    n.hundred = rc_name(100.0);
    n.zero = n.z.c_str();
    const char* zero = n.zero;
    const char* out = n.out;

    FILE* init = output_streams.tmp_init;
    // The saved states start from zero, so the first sample sees a previous process value, lag and
    // output of zero.
    emit(init, "  %s = 0;\n", n.ts_count);
    emit(init, "  %s = %s;\n", n.x1z, zero);
    emit(init, "  %s = %s;\n", n.x4z, zero);
    emit(init, "  %s = %s;\n", n.pidoutz, zero);

    // The count sits inside the enable wrapper, so passes spent disabled do not lengthen the next
    // sample time.
    emit(o, "++%s;\n", n.ts_count);
    emit(o, "\n");
    emit(o, ranged ? "    /* set PIDOUTZ = last PID_ENGALG output value */\n"
                   : "    /* set PIDOUTZ = last PID_ENGA output value */\n");
    // This runs on each enabled pass, outside the sample block, and must come before the code that
    // writes the output.
    emit(o, "    if(_finite(%s) == FALSE) %s = %s;\n", out, n.pidoutz, zero);
    emit(o, "    else %s = %s;\n", n.pidoutz, out);
    emit(o, "\n");
    pid_eng_sample(o, b, n);
    pid_eng_gain(o, b, n);
    pid_eng_output(o, b, n);
    // The wrapper is closed by hand here because the disabled branch also has to set the output to
    // zero. The other states keep their last values while disabled.
    if (en == enable_state::wrapped) {
        emit(o, "}\n");
        emit(o, "else\n");
        emit(o, "  %s = %s;\n", out, zero);
    }
    return 0;
}

int gen_pid_enga(block_rec& b) { return gen_pid_eng(b, false); }
int gen_pid_engalg(block_rec& b) { return gen_pid_eng(b, true); }

// The integral and derivative set-up of PID_SAMPLE for S_D_R at most 1 (`low`) or
// above it.
void sample_setup_branch(FILE* o, block_rec& b, bool low) {
    const char* sdr = nt(b, "S_D_R");
    const std::string one = rc_name(1.0);
    emit(o, "      pid_iprime = %s;\n", nt(b, "INT_GN"));
    // INT_GN is a divisor below, so zero and negative values are replaced by 0.001.
    emit(o, "      if (REAL_LEQ(pid_iprime,%s))\n", rc_name(0.0).c_str());
    emit(o, "          pid_iprime = %s;\n", rc_name(0.001).c_str());
    if (low) {
        // pid_d needs the INT_GN value, so it is taken before pid_iprime is divided by S_D_R. With
        // INT_GN 0.5 and S_D_R 0.5, pid_d is 2, pid_iprime becomes 1 and pid_tf is 0.2 * 2 * 0.5 =
        // 0.2.
        emit(o, "      pid_d = REAL_DIV(%s,pid_iprime);\n", one.c_str());
        emit(o, "      pid_iprime = REAL_DIV(pid_iprime,%s);\n", sdr);
        // For S_D_R at or below 0.01, zero included, the quotient just formed is thrown away and
        // rebuilt from pid_tf. With INT_GN 0.5, pid_tf is 0.1 and pid_iprime is 10. The same
        // happens when the quotient exceeds one over the sample time.
        emit(o, "      if (REAL_LEQ(%s,%s) || REAL_GTR(pid_iprime, ts_recip))\n", sdr, rc_name(0.01).c_str());
        emit(o, "      {\n");
        emit(o, "         pid_tf = REAL_MUL(pid_d,%s);\n", rc_name(0.05).c_str());
        emit(o, "         pid_iprime = REAL_DIV(%s,pid_tf);\n", one.c_str());
        emit(o, "      }\n");
        emit(o, "      else\n");
        emit(o, "         pid_tf = REAL_MUL(%s,\n", rc_name(0.2).c_str());
        emit(o, "                  REAL_MUL(pid_d,%s));\n", sdr);
    } else {
        emit(o, "      pid_d = REAL_DIV(%s,\n", one.c_str());
        emit(o, "              REAL_MUL(%s,pid_iprime));\n", sdr);
        // A derivative time shorter than one sample, or an S_D_R of 100 or more, drops the
        // derivative: pid_d becomes zero. Otherwise, with INT_GN 0.5 and S_D_R 4, pid_d is 0.5 and
        // pid_tf is 0.1.
        emit(o, "      if (REAL_GEQ(%s,%s) || REAL_LES(pid_d, ts))\n", sdr, rc_name(100.0).c_str());
        emit(o, "      {\n");
        emit(o, "         pid_d = %s;\n", rc_name(0.0).c_str());
        emit(o, "         pid_tf = REAL_DIV(%s,\n", one.c_str());
        emit(o, "                  REAL_MUL(%s,pid_iprime));\n", rc_name(20.0).c_str());
        emit(o, "      }\n");
        emit(o, "      else\n");
        emit(o, "         pid_tf = REAL_MUL(pid_d,%s);\n", rc_name(0.2).c_str());
    }
}

int gen_pid_sample(block_rec& b) {
    FILE* o = block_stream();
    const std::string ts = rc_name(rg_period_s(b));
    const enable_state en = begin_enable(o, b, fld::PID_SAMPLE::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    const char* out = txt(b, fld::PID_SAMPLE::PID_SAMPLE);
    const char* ts_count = nt(b, "TS_COUNT");
    const char* x1 = nt(b, "X1");
    const char* x2 = nt(b, "X2");
    const char* x3 = nt(b, "X3");
    const char* x5 = nt(b, "X5");
    const char* fb = nt(b, "FEEDBACK");
    const std::string z = rc_name(0.0), one = rc_name(1.0), two = rc_name(2.0);
    const char* zero = z.c_str();
    const bool rate = text_is_true(named_field(b, "RATE_CTRL").value);

    emit(output_streams.tmp_init, "  %s = 0;\n", ts_count);
    emit(o, "++%s;\n", ts_count);
    emit(o, "if(%s)\n", nt(b, "NEW_SAMPLE"));
    emit(o, "  {\n");
    emit(o, "  REAL pid_d, pid_iprime, pid_tf;\n");
    emit(o, "  REAL k1, k2, k3, k4, ts, ts_recip;\n\n");
    emit(o, "    ts       = REAL_MUL(REAL_FLOAT(%s), %s);\n", ts_count, ts.c_str());
    emit(o, "    ts_recip = REAL_DIV(%s, ts);\n\n", one.c_str());
    emit(o, "    %s = 0;\n", ts_count);
    const field_rec& sdr = named_field(b, "S_D_R");
    // A connected S_D_R can change at run time, so both branches are written with a test between
    // them. For a constant the choice is made now and one branch is written; exactly 1 takes the
    // low branch in both cases.
    if (is_connected(sdr)) {
        emit(o, "   if (%s <= %s)\n", sdr.value.c_str(), one.c_str());
        emit(o, "   {\n");
        sample_setup_branch(o, b, true);
        emit(o, "   }\n");
        emit(o, "   else\n");
        emit(o, "   {\n");
        sample_setup_branch(o, b, false);
        emit(o, "   }\n");
    } else {
        sample_setup_branch(o, b, rc_number(sdr.value) <= 1.0);
    }
    // Both limits keep the difference equations below well behaved: with pid_tf at least ts, the
    // weight 1 - 2*k1 on the old X2 is at least 1/3, and with pid_iprime at most 1/ts, k4 is at
    // least 1/3. Neither factor can turn negative and make the state alternate.
    emit(o, "   if (REAL_LES(pid_tf, ts))\n");
    emit(o, "      pid_tf = ts;\n");
    emit(o, "   if (REAL_GTR(pid_iprime, ts_recip))\n");
    emit(o, "      pid_iprime = ts_recip;\n");
    // In the proportional case tb1 tells the output code to leave X3 out. The zero pid_d makes k3
    // zero, so X2 becomes the plain error; pid_tf only has to keep the divisor tr1 above zero.
    emit(o, "   if (%s && REAL_LEQ(%s,%s))\n", nt(b, "PROP_ONLY"), nt(b, "INT_GN"), nt(b, "INT_GN_MIN"));
    emit(o, "   {\n");
    emit(o, "      tb1 = TRUE;\n");
    emit(o, "      pid_d = %s;\n", zero);
    emit(o, "      pid_tf = REAL_DIV(ts, %s);\n", two.c_str());
    emit(o, "      k2 = %s;\n", nt(b, "PROP_GN"));
    emit(o, "   }\n");
    emit(o, "   else\n");
    emit(o, "   {\n");
    emit(o, "      tb1 = FALSE;\n");
    // With PROP_GN 2, INT_GN 0.5, ts 0.1 and pid_iprime 1, k2 is 1 * (0.05 + 1) = 1.05.
    emit(o, "      k2 = REAL_MUL(\n");
    emit(o, "           REAL_MUL(%s,%s),\n", nt(b, "PROP_GN"), nt(b, "INT_GN"));
    emit(o, "           REAL_ADD(REAL_DIV(ts, %s),\n", two.c_str());
    emit(o, "           REAL_DIV(%s,pid_iprime)));\n", one.c_str());
    if (rate) emit(o, "   k2 = REAL_MUL(k2, ts);\n");
    emit(o, "   }\n");
    // tr1 is the common divisor of k1 and k3 here and becomes the error further down, so both
    // factors must be formed before that.
    emit(o, "   tr1 = REAL_ADD(ts, REAL_MUL(%s,pid_tf));\n", two.c_str());
    emit(o, "   k1  = REAL_DIV(ts, tr1);\n");
    emit(o, "   k3  = REAL_DIV(REAL_MUL(%s, pid_d), tr1);\n", two.c_str());
    emit(o, "   tr2 = REAL_DIV(REAL_MUL(pid_iprime, ts), %s);\n", two.c_str());
    // With pid_iprime 2 and ts 0.1, tr2 is 0.1 and k4 is 0.9/1.1, about 0.82: the share of the gap
    // between X3 and FEEDBACK that is left after one sample.
    emit(o, "   k4  = REAL_DIV(\n");
    emit(o, "          REAL_SUB(%s,tr2),\n", one.c_str());
    emit(o, "          REAL_ADD(%s,tr2));\n", one.c_str());
    emit(o, "   tr1 = REAL_SUB(%s,%s);\n", nt(b, "SP"), nt(b, "PROC"));
    emit(o, "   if (REAL_NEQ(k3,%s))\n", zero);
    // Trapezoidal step of a filtered derivative: new X2 = X2 + k3*(e - X1) + k1*(e + X1 - 2*X2),
    // where e is the error in tr1 and X1 still holds the previous error. X1 must therefore be
    // updated after this statement.
    emit(o, "      %s = REAL_ADD(\n", x2);
    emit(o, "           REAL_ADD(%s,\n", x2);
    emit(o, "           REAL_MUL(k3,\n");
    emit(o, "           REAL_SUB(tr1,%s))),\n", x1);
    emit(o, "           REAL_MUL(k1,\n");
    emit(o, "           REAL_ADD(tr1,\n");
    emit(o, "           REAL_SUB(%s,\n", x1);
    emit(o, "           REAL_MUL(%s,%s)))));\n", two.c_str(), x2);
    emit(o, "   else\n");
    emit(o, "      %s = tr1;\n", x2);
    emit(o, "   if(_finite(%s) == FALSE) %s = %s;\n", x2, x2, zero);
    emit(o, "   %s = tr1;\n", x1);
    emit(o, "   if(_finite(%s) == FALSE) %s = %s;\n", x1, x1, zero);
    if (rate) {
        // The rate form adds the change in FEEDBACK since the last sample to the same lag step. X5
        // holds the previous feedback and is refreshed only after this.
        emit(o, "      %s = REAL_ADD(\n", x3);
        emit(o, "           REAL_SUB(%s,%s),\n", fb, x5);
        emit(o, "           REAL_ADD(%s,\n", fb);
        emit(o, "           REAL_MUL(k4,\n");
        emit(o, "           REAL_SUB(%s,%s))));\n", x3, fb);
    } else {
        // X3 closes on FEEDBACK: with k4 0.8, X3 40 and FEEDBACK 50, the new X3 is 50 + 0.8 * (40
        // - 50) = 42.
        emit(o, "      %s = REAL_ADD(%s,\n", x3, fb);
        emit(o, "           REAL_MUL(k4,\n");
        emit(o, "           REAL_SUB(%s,%s)));\n", x3, fb);
    }
    emit(o, "   if(_finite(%s) == FALSE) %s = %s;\n", x3, x3, zero);
    emit(o, "   %s = %s;\n", x5, fb);
    emit(o, "   if(_finite(%s) == FALSE) %s = %s;\n", x5, x5, zero);
    // Unlike the other two forms, a delay block in front of IN_CTRL is not looked through here, so
    // a delayed selector gives no override code.
    block_rec* sel = selector_block(b, false);
    const bool override_written = is_type(sel, "LSS_BUS") || is_type(sel, "HSS_BUS");
    if (is_type(sel, "LSS_BUS")) {
        // The test is on X2, the filtered error, rather than on the raw one. The override skips
        // the output sum and its clamp through the else branch, so 101 reaches the output
        // unchanged.
        emit(o, "   if (!%s && REAL_GTR(%s,%s))\n", nt(b, "IN_CTRL"), x2, nt(b, "THRESH"));
        emit(o, "      %s = %s;\n", out, rc_name(101.0).c_str());
        emit(o, "   else\n");
        emit(o, "   {\n");
    } else if (is_type(sel, "HSS_BUS")) {
        emit(o, "   if (!%s && REAL_LES(%s,REAL_MUL(%s,%s)))\n", nt(b, "IN_CTRL"), x2, rc_name(-1.0).c_str(),
             nt(b, "THRESH"));
        emit(o, "      %s = %s;\n", out, rc_name(-1.0).c_str());
        emit(o, "   else\n");
        emit(o, "   {\n");
    }
    const std::string hundred = rc_name(100.0);
    emit(o, "      tr1 = REAL_MUL(k2,%s);\n", x2);
    emit(o, "      if (!tb1)\n");
    emit(o, "         tr1 = REAL_ADD(tr1,%s);\n", x3);
    emit(o, "      if (REAL_GTR(tr1,%s))\n", hundred.c_str());
    emit(o, "         tr1 = %s;\n", hundred.c_str());
    emit(o, "      if (REAL_LES(tr1,%s))\n", zero);
    emit(o, "         tr1 = %s;\n", zero);
    emit(o, "      %s = tr1;\n", out);
    // Closes the else opened by either override. It must be written under exactly the same
    // conditions, or the braces of the generated code no longer match.
    if (override_written) emit(o, "   }\n");
    emit(o, "}\n");
    if (en == enable_state::wrapped) {
        emit(o, "}\n");
        emit(o, "else\n");
        emit(o, "  %s = %s;\n", out, zero);
    }
    return 0;
}
}  // namespace

// The generators of the inline PID block types, as the registry calls them.
namespace blk_control {
// The leading :: is needed: without it the name would resolve to this function itself and the call
// would recurse without end.
int gen_pid_enga(block_rec& block) { return ::gen_pid_enga(block); }
int gen_pid_engalg(block_rec& block) { return ::gen_pid_engalg(block); }
int gen_pid_sample(block_rec& block) { return ::gen_pid_sample(block); }
}  // namespace blk_control
