/*
 * Generates C code for the sampled tunables, the PID controllers and the lag, lead and lead-lag
 * filters. Each generator asks begin_enable first and writes nothing more for a suppressed block;
 * otherwise it writes pass code to the block stream and, where coefficients are worked out in
 * advance, a tuning call for start-up and a matching hook in tmp_serv for later gain changes. The
 * generated lines share the scratch variables tr1 to tr4, ti1 and tb1 to tb3, so the helpers that
 * write and read them depend on the order in which they are called.
 */
#include "blocks/blk_control.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "blocks/blk_curves.h"
#include "blocks/blk_special.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/storage.h"
#include "core/settings.h"
#include "template_fields.h"

// Goes up by one for each start-up tuning call written here: by the PID generators and by the
// first forms of the lag, lead and lead-lag. The second forms compute their coefficients in the
// pass and leave it alone.
int init_call_count = 0;

namespace {
// SAMP_TUNE and SAMP_ITUNE; only LIMITED and VOLATILE trade places between them.
struct limited_fields {
    // Positions of the fields that the shared helpers need. IN is not among them, as each
    // generator writes its own sampling lines.
    int out, enbl_enter, tune, lo_lim, hi_lim, sample, limited, is_volatile, en_ent_out, lo_lim_out, hi_lim_out, edge;
};
constexpr limited_fields k_real_fields = {.out = fld::SAMP_TUNE::SAMP_TUNE,
                                          .enbl_enter = fld::SAMP_TUNE::ENBL_ENTER,
                                          .tune = fld::SAMP_TUNE::TUNE,
                                          .lo_lim = fld::SAMP_TUNE::LO_LIM,
                                          .hi_lim = fld::SAMP_TUNE::HI_LIM,
                                          .sample = fld::SAMP_TUNE::SAMPLE,
                                          .limited = fld::SAMP_TUNE::LIMITED,
                                          .is_volatile = fld::SAMP_TUNE::VOLATILE,
                                          .en_ent_out = fld::SAMP_TUNE::EN_ENT_OUT,
                                          .lo_lim_out = fld::SAMP_TUNE::LO_LIM_OUT,
                                          .hi_lim_out = fld::SAMP_TUNE::HI_LIM_OUT,
                                          .edge = fld::SAMP_TUNE::EDGE};
constexpr limited_fields k_int_fields = {.out = fld::SAMP_ITUNE::SAMP_ITUNE,
                                         .enbl_enter = fld::SAMP_ITUNE::ENBL_ENTER,
                                         .tune = fld::SAMP_ITUNE::TUNE,
                                         .lo_lim = fld::SAMP_ITUNE::LO_LIM,
                                         .hi_lim = fld::SAMP_ITUNE::HI_LIM,
                                         .sample = fld::SAMP_ITUNE::SAMPLE,
                                         .limited = fld::SAMP_ITUNE::LIMITED,
                                         .is_volatile = fld::SAMP_ITUNE::VOLATILE,
                                         .en_ent_out = fld::SAMP_ITUNE::EN_ENT_OUT,
                                         .lo_lim_out = fld::SAMP_ITUNE::LO_LIM_OUT,
                                         .hi_lim_out = fld::SAMP_ITUNE::HI_LIM_OUT,
                                         .edge = fld::SAMP_ITUNE::EDGE};

// gen_samp_itune holds several of these pointers across many emits, so the string behind gen_text
// must stay in place and unchanged while a block is being generated.
const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// The tune block of the TUNE field: the block named after its reference name,
// which holds the tunable's limits.
block_rec& tune_block_of(block_rec& b, int tune_pos) {
    // Without a reference name the tune block is looked up under the block's own name, a dot and
    // the field's name: block A with field TUNE gives A.TUNE. A missing block ends the run, so
    // callers get a valid reference. They ask before begin_enable, so a suppressed block needs its
    // tune block too.
    const field_rec& tune = gen_field(b, tune_pos);
    const std::string name = tune.refname.empty() ? b.name + "." + tune.name : tune.refname;
    block_rec* found = find_block(block_tree_root, name);
    if (found == nullptr) {
        con_error("\nError on block: %s.  The tune block %s of its TUNE field is missing.\n\n", b.name.c_str(),
                  name.c_str());
        coder_exit(2);
    }
    return *found;
}

// The rising-edge sample: `copy` writes the lines that take IN into TUNE.
template <typename Copy>
void sample_step(FILE* o, block_rec& b, int sample, int edge, Copy copy) {
    // With SAMPLE unconnected there is no edge to wait for, so no sampling code is written and
    // TUNE changes by other means alone.
    if (!is_connected(b, sample)) return;
    emit(o, "if (%s == TRUE)\n", txt(b, sample));
    emit(o, "   {\n");
    emit(o, "   if (%s == FALSE)\n", txt(b, edge));
    emit(o, "      {\n");
    // EDGE is set with the copy and cleared when SAMPLE falls, so a SAMPLE held TRUE copies IN
    // once. Without it TUNE would follow IN on each pass and overwrite a value tuned by hand.
    emit(o, "      %s = TRUE;\n", txt(b, edge));
    // The callback writes its lines at this point, inside the innermost braces; it may emit
    // several statements but must leave the braces balanced.
    copy();
    emit(o, "      }\n");
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   %s = FALSE;\n", txt(b, edge));
}

void check_volatile(block_rec& b, int pos) {
    // Called after the block's code has been written, and not reached for a suppressed block. A
    // connected VOLATILE passes unless its text reads as true.
    if (!text_is_true(gen_text(b, pos))) return;
    con_error("Error on block: %s.  Do not use VOLATILE constant TRUE out of Tolvane.\n", b.name.c_str());
    coder_exit(2);
}

// The outputs of SAMP_TUNE and SAMP_ITUNE; `lo` is the low limit as written.
void limited_outputs(FILE* o, block_rec& b, const limited_fields& f, const char* lo) {
    emit(o, "%s = %s;\n", txt(b, f.out), txt(b, f.tune));
    emit(o, "%s = %s;\n", txt(b, f.en_ent_out), txt(b, f.enbl_enter));
    emit(o, "%s = %s;\n", txt(b, f.lo_lim_out), lo);
    emit(o, "if (tb1 == FALSE)\n");
    emit(o, "  %s = %s;\n", txt(b, f.hi_lim_out), txt(b, f.hi_lim));
    emit(o, "else\n");
    emit(o, "  %s = %s;\n", txt(b, f.hi_lim_out), lo);
}

// An integer constant as the C compiler reads it (decimal, hexadecimal or octal).
long long integer_text(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 0); }

// The tb1 test (limits inverted): at run time when a limit is connected, else now.
void inverted_limits(FILE* o, block_rec& b, const limited_fields& f, const char* compare, bool inverted_now) {
    // `compare` is a format with two places, filled with the low limit first and the high limit
    // second, so its operator has to be "greater than". inverted_now is worked out by the caller
    // from the limits' texts, and counts just when both are constants.
    if (is_connected(b, f.lo_lim) || is_connected(b, f.hi_lim)) {
        emit(o, compare, txt(b, f.lo_lim), txt(b, f.hi_lim));
        emit(o, "   tb1 = TRUE;\n");
        emit(o, "else\n");
        emit(o, "   tb1 = FALSE;\n");
    } else {
        // Constant limits need no test in the pass, but tb1 must still be set, since
        // limited_outputs reads it and another block may have left a value there.
        emit(o, inverted_now ? "tb1 = TRUE;\n" : "tb1 = FALSE;\n");
    }
}
}  // namespace

int gen_samp_tune(block_rec& b) {
    const limited_fields& f = k_real_fields;
    block_rec& tune = tune_block_of(b, f.tune);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, fld::SAMP_TUNE::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    // The limits of the tune block bound the sampled value, while the block's own LO_LIM and
    // HI_LIM, further down, bound TUNE itself. They are separate pairs and may differ.
    const std::string tune_lo = rc_name(rc_number(gen_text(tune, fld::A_TUNE::LO_LIM)));
    const std::string tune_hi = rc_name(rc_number(gen_text(tune, fld::A_TUNE::HI_LIM)));
    sample_step(o, b, f.sample, f.edge, [&] {
        // The value is bounded in tr1 first and stored once, so TUNE does not hold a value outside
        // the tune block's limits even for a moment.
        emit(o, "      tr1 = %s;\n", txt(b, fld::SAMP_TUNE::IN));
        emit(o, "      if (REAL_GTR(tr1,%s))\n", tune_hi.c_str());
        emit(o, "         tr1 = %s;\n", tune_hi.c_str());
        emit(o, "      else if (REAL_LES(tr1,%s))\n", tune_lo.c_str());
        emit(o, "         tr1 = %s;\n", tune_lo.c_str());
        emit(o, "      %s = tr1;\n", txt(b, f.tune));
    });
    inverted_limits(o, b, f, "if (REAL_GTR(%s,%s))\n",
                    rc_number(gen_text(b, f.lo_lim)) > rc_number(gen_text(b, f.hi_lim)));
    // tb2 and tb3 note which limit was hit during this pass. LIMITED is cleared just when neither
    // was, so the second test cannot wipe out the result of the first.
    emit(o, "tb2 = tb3 = FALSE;\n");
    // A value equal to the limit counts as limited. The clamp also waits for AllRgExecutedwMMM;
    // until that is TRUE, TUNE is left as it is and LIMITED is cleared.
    emit(o, "if ((REAL_GEQ(%s,%s)) && (AllRgExecutedwMMM == TRUE))\n", txt(b, f.tune), txt(b, f.hi_lim));
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", txt(b, f.tune), txt(b, f.hi_lim));
    emit(o, "   %s = tb2 = TRUE;\n", txt(b, f.limited));
    emit(o, "   }\n");
    // The low limit comes second and so wins when the limits are inverted. With LO_LIM 10, HI_LIM
    // 5 and TUNE 7, the first test sets 5 and this one sets 10, which agrees with the limit
    // outputs.
    emit(o, "if ((REAL_LEQ(%s,%s)) && (AllRgExecutedwMMM == TRUE))\n", txt(b, f.tune), txt(b, f.lo_lim));
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", txt(b, f.tune), txt(b, f.lo_lim));
    emit(o, "   %s = tb3 = TRUE;\n", txt(b, f.limited));
    emit(o, "   }\n");
    emit(o, "if ((tb2 == FALSE) && (tb3 == FALSE))\n");
    emit(o, "   %s = FALSE;\n", txt(b, f.limited));
    limited_outputs(o, b, f, txt(b, f.lo_lim));
    end_enable(o, en);
    check_volatile(b, f.is_volatile);
    return 0;
}

int gen_samp_itune(block_rec& b) {
    const limited_fields& f = k_int_fields;
    // The integer form takes the tune block's limit texts as they stand, with a cast, where the
    // real form turns them into named constants first.
    block_rec& tune = tune_block_of(b, f.tune);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, fld::SAMP_ITUNE::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    sample_step(o, b, f.sample, f.edge, [&] {
        emit(o, "      ti1 = %s;\n", txt(b, fld::SAMP_ITUNE::IN));
        // The cast makes the comparison a signed one even if a limit is written as an unsigned
        // hexadecimal constant.
        emit(o, "      if (ti1 > (INTEGER)%s)\n", txt(tune, fld::I_TUNE::HI_LIM));
        emit(o, "         ti1 = (INTEGER)%s;\n", txt(tune, fld::I_TUNE::HI_LIM));
        emit(o, "      else if (ti1 < (INTEGER)%s)\n", txt(tune, fld::I_TUNE::LO_LIM));
        emit(o, "         ti1 = (INTEGER)%s;\n", txt(tune, fld::I_TUNE::LO_LIM));
        emit(o, "      %s = ti1;\n", txt(b, f.tune));
    });
    // Both texts are read as numbers here although a connected limit need not be one;
    // inverted_limits ignores the result in that case.
    inverted_limits(o, b, f, "if (%s > %s)\n",
                    integer_text(gen_text(b, f.hi_lim)) < integer_text(gen_text(b, f.lo_lim)));
    // The lowest INTEGER is written in hexadecimal: its decimal text is not an int
    // constant in C.
    const std::string lo = gen_text(b, f.lo_lim) == "-2147483648" ? "0x80000000" : gen_text(b, f.lo_lim);
    const char* hi = txt(b, f.hi_lim);
    const char* tv = txt(b, f.tune);
    const char* lim = txt(b, f.limited);
    emit(o, "tb2 = tb3 = FALSE;\n");
    // With the highest INTEGER as the limit, the ">=" test could succeed just at that value and
    // would report LIMITED though nothing bounds the tunable. The generated condition skips the
    // test, and it also works for a connected limit.
    emit(o, "if( %s != 0x7FFFFFFF){\n", hi);
    emit(o, "  //only compare hi limit, if it is not max possible value\n");
    emit(o, "  if ((%s >= %s)  && (AllRgExecutedwMMM == TRUE))\n", tv, hi);
    emit(o, "  {\n");
    emit(o, "    %s = %s;\n", tv, hi);
    emit(o, "    %s = tb2 = TRUE;\n", lim);
    emit(o, "  }\n");
    emit(o, "}\n");
    // The same for the low end. It also keeps the "<=" below from running with 0x80000000, which
    // is unsigned in C where int has 32 bits: a TUNE of 5 would count as below it and be clamped.
    emit(o, "if( %s != 0x80000000){\n", lo.c_str());
    emit(o, "  //only compare lo limit, if it is not min possible value\n");
    emit(o, "  if ((%s <= %s)  && (AllRgExecutedwMMM == TRUE))\n", tv, lo.c_str());
    emit(o, "  {\n");
    emit(o, "    %s = %s;\n", tv, lo.c_str());
    emit(o, "    %s = tb3 = TRUE;\n", lim);
    emit(o, "  }\n");
    emit(o, "}\n");
    emit(o, "if ((tb2 == FALSE) && (tb3 == FALSE))\n");
    emit(o, "   %s = FALSE;\n", lim);
    // Passes `lo` and not the field's text, for the reason given above.
    limited_outputs(o, b, f, lo.c_str());
    end_enable(o, en);
    check_volatile(b, f.is_volatile);
    return 0;
}

int gen_samp_btune(block_rec& b) {
    // Called for its check alone: the tune block must exist, but a boolean has no limits to fetch.
    tune_block_of(b, fld::SAMP_BTUNE::TUNE);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, fld::SAMP_BTUNE::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    sample_step(o, b, fld::SAMP_BTUNE::SAMPLE, fld::SAMP_BTUNE::EDGE,
                [&] { emit(o, "      %s = %s;\n", txt(b, fld::SAMP_BTUNE::TUNE), txt(b, fld::SAMP_BTUNE::IN)); });
    // The output is written after the sampling step, so a value taken on this pass shows at once.
    emit(o, "%s = %s;\n", txt(b, fld::SAMP_BTUNE::SAMP_BTUNE), txt(b, fld::SAMP_BTUNE::TUNE));
    end_enable(o, en);
    check_volatile(b, fld::SAMP_BTUNE::VOLATILE);
    return 0;
}

int gen_samp_ctune(block_rec& b) {
    // As for the boolean form, this asks just that the tune block exists.
    tune_block_of(b, fld::SAMP_CTUNE::TUNE);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, fld::SAMP_CTUNE::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    sample_step(o, b, fld::SAMP_CTUNE::SAMPLE, fld::SAMP_CTUNE::EDGE, [&] {
        // A fixed 40 bytes are moved, whatever the length of the text, so IN, TUNE and the output
        // all have to be at least 40 bytes long. The copy to the output below has the same need.
        emit(o, "      memcpy(%s, %s, 40);\n", txt(b, fld::SAMP_CTUNE::TUNE), txt(b, fld::SAMP_CTUNE::IN));
    });
    emit(o, "memcpy(%s, %s, 40);\n", txt(b, fld::SAMP_CTUNE::SAMP_CTUNE), txt(b, fld::SAMP_CTUNE::TUNE));
    end_enable(o, en);
    check_volatile(b, fld::SAMP_CTUNE::VOLATILE);
    return 0;
}


// ---- PID and PID_DB -------------------------------------------------------------------
//
// The state record lives in tmp_rt_v.c; the controller routine of the base layer runs
// the control law on it every pass, and tune_pid stores its coefficients at start-up
// and whenever a service tool changes a tunable gain. The records of the shared-memory
// CPU and the tuning routine of the CPUs that use another one belong to platforms this
// tool does not reach; the plain record and tune_pid are written.
namespace {
// Field positions that let one generator serve both controllers.
struct pid_fields {
    int out, enable, prop_gn, prop_only, rate_ctrl, int_gn, int_gn_min, sdr, thresh, min_val, max_val, proc, sp,
        feedback, feedback1, db, tf, d_term, i_term, x1, x2, x3, x5, x6;
};
// PID has no dead band and no X6. The -1 marks them absent and is not a usable position, so code
// that reads db or x6 has to stand behind with_db.
constexpr pid_fields k_pid = {.out = fld::PID::PID,
                              .enable = fld::PID::B_ENABLE,
                              .prop_gn = fld::PID::PROP_GN,
                              .prop_only = fld::PID::PROP_ONLY,
                              .rate_ctrl = fld::PID::RATE_CTRL,
                              .int_gn = fld::PID::INT_GN,
                              .int_gn_min = fld::PID::INT_GN_MIN,
                              .sdr = fld::PID::S_D_R,
                              .thresh = fld::PID::THRESH,
                              .min_val = fld::PID::MIN_VAL,
                              .max_val = fld::PID::MAX_VAL,
                              .proc = fld::PID::PROC,
                              .sp = fld::PID::SP,
                              .feedback = fld::PID::FEEDBACK,
                              .feedback1 = fld::PID::FEEDBACK1,
                              .db = -1,
                              .tf = fld::PID::TF,
                              .d_term = fld::PID::D_TERM,
                              .i_term = fld::PID::I_TERM,
                              .x1 = fld::PID::X1,
                              .x2 = fld::PID::X2,
                              .x3 = fld::PID::X3,
                              .x5 = fld::PID::X5,
                              .x6 = -1};
constexpr pid_fields k_pid_db = {.out = fld::PID_DB::PID_DB,
                                 .enable = fld::PID_DB::B_ENABLE,
                                 .prop_gn = fld::PID_DB::PROP_GN,
                                 .prop_only = fld::PID_DB::PROP_ONLY,
                                 .rate_ctrl = fld::PID_DB::RATE_CTRL,
                                 .int_gn = fld::PID_DB::INT_GN,
                                 .int_gn_min = fld::PID_DB::INT_GN_MIN,
                                 .sdr = fld::PID_DB::S_D_R,
                                 .thresh = fld::PID_DB::THRESH,
                                 .min_val = fld::PID_DB::MIN_VAL,
                                 .max_val = fld::PID_DB::MAX_VAL,
                                 .proc = fld::PID_DB::PROC,
                                 .sp = fld::PID_DB::SP,
                                 .feedback = fld::PID_DB::FEEDBACK,
                                 .feedback1 = fld::PID_DB::FEEDBACK1,
                                 .db = fld::PID_DB::DB,
                                 .tf = fld::PID_DB::TF,
                                 .d_term = fld::PID_DB::D_TERM,
                                 .i_term = fld::PID_DB::I_TERM,
                                 .x1 = fld::PID_DB::X1,
                                 .x2 = fld::PID_DB::X2,
                                 .x3 = fld::PID_DB::X3,
                                 .x5 = fld::PID_DB::X5,
                                 .x6 = fld::PID_DB::X6};

// 1 when FEEDBACK1 comes from a low-select bus, 2 from a high-select bus, else 0.
int bus_type(block_rec& b, int pos) {
    const field_rec& in = gen_field(b, pos);
    // An input without a producing field, owning block or template gives 0, the same as a producer
    // that is not a bus.
    if (in.producer == nullptr || in.producer->owner == nullptr || in.producer->owner->tmpl == nullptr) return 0;
    const char* type = in.producer->owner->tmpl->name;
    if (std::strcmp(type, "LSS_BUS") == 0) return 1;
    if (std::strcmp(type, "HSS_BUS") == 0) return 2;
    return 0;
}

// The tuning call with its 16 arguments; `first` opens it, `indent` leads every
// further line.
void tuning_call(FILE* o, block_rec& b, const pid_fields& f, const char* first, const char* indent) {
    // `first` is itself a format with one place, which takes PROP_GN. The start-up call and the
    // tune hook differ in this opening and the indent; sharing the rest keeps their argument lists
    // alike.
    const char* x = block_cname(b).c_str();
    const std::string ts = rc_name(rg_period_s(b));
    emit(o, first, txt(b, f.prop_gn));
    emit(o, "%s%s,\n", indent, txt(b, f.int_gn));
    // K1 to K4 and, further down, cp_only are passed by address, so the tuning routine leaves its
    // results in the block's state record.
    for (const char* k : {"k1", "k2", "k3", "k4"}) emit(o, "%s&%s_vars%s%s,\n", indent, x, ".", k);
    emit(o, "%s%s,\n", indent, ts.c_str());
    // The order of this list is the order of the call's arguments and must not be changed on its
    // own.
    for (int pos : {f.tf, f.d_term, f.i_term, f.int_gn_min, f.sdr, f.prop_only}) emit(o, "%s%s,\n", indent, txt(b, pos));
    emit(o, "%s&%s_vars%scp_only,\n", indent, x, ".");
    emit(o, "%s%s,0);\n", indent, txt(b, f.rate_ctrl));
}

int gen_pid_common(block_rec& b, const pid_fields& f, bool with_db) {
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, f.enable);
    // Leaves before the state record is declared, so a suppressed controller leaves no variables
    // or tuning calls behind.
    if (en == enable_state::suppressed) return 0;
    const int type = bus_type(b, f.feedback1);
    const char* x = block_cname(b).c_str();
    FILE* rtx = output_streams.tmp_rtx;
    // The two record types are declared under the same X_vars name, so the rest of the function
    // can write its assignments without asking which controller it has.
    if (with_db) {
        emit(rtx, "\n");
        emit(output_streams.tmp_rt_v, "struct pid_db_s  %s_vars;\n", x);
        emit(output_streams.tmp_hdr, "extern struct pid_db_s      %s_vars;\n", x);
    } else {
        emit(output_streams.tmp_rt_v, "struct pid_s  %s_vars;\n", x);
        emit(output_streams.tmp_hdr, "extern struct pid_s      %s_vars;\n", x);
    }
    // A record member with its two formats, which differ at most in spacing: pass_form for the
    // pass code, start_form for the start-up code.
    struct input_row {
        int pos;
        const char* pass_form;
        const char* start_form;
    };
    const input_row pid_rows[] = {
        {f.proc, "%s_vars%sactual  = %s;\n", "%s_vars%sactual   = %s;\n"},
        {f.sp, "%s_vars%sref     = %s;\n", "%s_vars%sref      = %s;\n"},
        {f.thresh, "%s_vars%sthresh  = %s;\n", "%s_vars%sthresh   = %s;\n"},
        {f.min_val, "%s_vars%sminout  = %s;\n", "%s_vars%sminout   = %s;\n"},
        {f.max_val, "%s_vars%smaxout  = %s;\n", "%s_vars%smaxout   = %s;\n"},
    };
    const input_row db_rows[] = {
        {f.proc, "%s_vars%sactual    = %s;\n", "%s_vars%sactual    = %s;\n"},
        {f.sp, "%s_vars%sref       = %s;\n", "%s_vars%sref       = %s;\n"},
        {f.thresh, "%s_vars%sthresh    = %s;\n", "%s_vars%sthresh    = %s;\n"},
        {f.min_val, "%s_vars%sminout   = %s;\n", "%s_vars%sminout   = %s;\n"},
        {f.max_val, "%s_vars%smaxout   = %s;\n", "%s_vars%smaxout   = %s;\n"},
    };
    for (const input_row& r : with_db ? db_rows : pid_rows) {
        // A connected input can change and is copied on each pass; a constant is stored once at
        // start-up. With THRESH constant and SP connected, the thresh line goes to tmp_rtx and the
        // ref line to the pass code.
        const bool pass = is_connected(b, r.pos);
        emit(pass ? o : rtx, pass ? r.pass_form : r.start_form, x, ".", txt(b, r.pos));
    }
    // FEEDBACK goes to the pass code whether it is connected or not, unlike the rows above and
    // FEEDBACK1 below.
    emit(o, "%s_vars%sfback     = %s;\n", x, ".", txt(b, f.feedback));
    emit(is_connected(b, f.feedback1) ? o : rtx, "%s_vars%sin_cntl   = %s;\n", x, ".", txt(b, f.feedback1));
    if (with_db) emit(is_connected(b, f.db) ? o : rtx, "%s_vars%sdeadband  = %s;\n", x, ".", txt(b, f.db));
    // The record gets the addresses of the state fields and the output, so the controller routine
    // works directly on the block's own signals.
    emit(rtx, "%s_vars%sx1     = &%s;\n", x, ".", txt(b, f.x1));
    emit(rtx, "%s_vars%sx2     = &%s;\n", x, ".", txt(b, f.x2));
    emit(rtx, "%s_vars%sx3     = &%s;\n", x, ".", txt(b, f.x3));
    emit(rtx, "%s_vars%sx5     = &%s;\n", x, ".", txt(b, f.x5));
    if (with_db) emit(rtx, "%s_vars%sx6     = &%s;\n", x, ".", txt(b, f.x6));
    emit(rtx, "%s_vars%soutput = &%s;\n", x, ".", txt(b, f.out));
    emit(rtx, "%s_vars%stype   = %d;\n", x, ".", type);
    emit(rtx, "%s_vars%srate_cntl = %s;\n", x, ".", txt(b, f.rate_ctrl));
    // Stands after the input assignments, so the controller sees this pass's values and not those
    // of the last one.
    emit(o, with_db ? "pid_db(&%s_vars);\n" : "pid(&%s_vars);\n", x);
    tuning_call(rtx, b, f, "   tune_pid(%s,\n", "            ");
    ++init_call_count;

    std::vector<const char*> tuned;
    // Just connected gains are listed, since the hook takes the address of each, which a constant
    // in the generated code does not have. The remaining tuning arguments do not trigger a new
    // calculation.
    for (int pos : {f.prop_gn, f.prop_only, f.int_gn, f.int_gn_min, f.sdr})
        if (is_connected(b, pos)) tuned.push_back(txt(b, pos));
    if (!tuned.empty()) {
        FILE* serv = output_streams.tmp_serv;
        emit(serv, "   if (");
        // Two connected gains A and B give "(tune_addr == (ADDRESS)&A) ||" and, on the next line,
        // the test for B; the closing parenthesis follows after the loop.
        for (size_t k = 0; k < tuned.size(); ++k)
            emit(serv, k == 0 ? "(tune_addr == (ADDRESS)&%s) " : "||\n       (tune_addr == (ADDRESS)&%s) ", tuned[k]);
        emit(serv, ")\n      {\n");
        // All coefficients are worked out again whichever gain changed, because the call takes the
        // complete set.
        tuning_call(serv, b, f, "      tune_pid(%s,\n", "               ");
        emit(serv, "   }\n");
    }
    // This stands in for end_enable: the brace opened by begin_enable is closed here because an
    // else follows that sets the output to zero while the controller is disabled. Calling
    // end_enable as well would close a brace too many.
    if (en == enable_state::wrapped) {
        emit(o, "}\n");
        emit(o, "else\n");
        emit(o, "  %s = %s;\n", txt(b, f.out), rc_name(0.0).c_str());
    }
    return 0;
}
}  // namespace

int gen_pid(block_rec& b) { return gen_pid_common(b, k_pid, false); }
int gen_pid_db(block_rec& b) { return gen_pid_common(b, k_pid_db, true); }

// ---- Lag, lead and lead-lag filters ---------------------------------------------------
//
// The bilinear form of the transfer function, with the previous input in X0 and the
// output as the state: a lag y += K1 * ((x + X0) - 2 y), DERIV = that step / TS; a
// lead or lead-lag y = K3 * (x - X0) + y + K1 * ((x + X0) - 2 y). The first forms take
// K1 (and K3) from the base layer's tuning routines at start-up and in a tune hook;
// the second forms work them out every pass from their time-constant inputs.
namespace {
// Non-finite values are caught on a simulation build and on the 5200 family.
bool needs_finite_guard() { return simulate_mode != 0 || platform_flags.cpu_5200_family != 0; }

// Leaves the input in tr3, which the filter code then uses in place of IN. A value that is not
// finite is replaced by zero before it can reach X0 or the output.
void input_stage(FILE* o, block_rec& b, int in) {
    if (needs_finite_guard()) {
        emit(o, "if (_finite(%s) == FALSE)\n", txt(b, in));
        emit(o, "   tr3 = %s;\n", rc_name(0.0).c_str());
        // This else governs the single assignment written next, so no other line may be put
        // between the two.
        emit(o, "else\n");
    }
    emit(o, "   tr3 = %s;\n", txt(b, in));
}

void lag_guards(FILE* o, block_rec& b, int out, int deriv) {
    // The output is also the filter's state: once it was not a number, each later pass would
    // compute from it and stay that way. Setting it to zero lets the filter recover.
    if (!needs_finite_guard()) return;
    for (int pos : {out, deriv}) {
        emit(o, "if (_finite(%s) == FALSE)\n", txt(b, pos));
        emit(o, "   %s=%s;\n", txt(b, pos), rc_name(0.0).c_str());
    }
}

// The lead recurrence into tr4 with the coefficient texts k3 and k1, then its guard
// and the output.
void lead_recurrence(FILE* o, block_rec& b, int out, int x0, const char* k3, const char* k1) {
    // With K3 2, K1 0.1 and an input stepping from 0 to 1, the first pass gives 2 * 1 + 0 + 0.1 *
    // 1 = 2.1. On the next pass the K3 part is zero and the output falls to 2.1 + 0.1 * (2 - 4.2)
    // = 1.88, on its way to 1.
    emit(o, "tr4= REAL_ADD(\n");
    emit(o, "     REAL_MUL(%s,\n", k3);
    emit(o, "     REAL_SUB(tr3,%s)),\n", txt(b, x0));
    emit(o, "     REAL_ADD(%s,\n", txt(b, out));
    emit(o, "     REAL_MUL(%s,\n", k1);
    emit(o, "     REAL_SUB(\n");
    emit(o, "     REAL_ADD(tr3,%s),\n", txt(b, x0));
    emit(o, "     REAL_MUL(%s,%s)))));\n", rc_name(2.0).c_str(), txt(b, out));
    if (needs_finite_guard()) {
        emit(o, "if (_finite(tr4) == FALSE)\n");
        emit(o, "   {\n");
        // A result that is not finite is replaced by a large finite value whose sign follows the
        // input's change, so X0 must still hold the previous input here.
        emit(o, "   if (REAL_GTR(REAL_SUB(tr3,%s),%s) == TRUE)\n", txt(b, x0), rc_name(0.0).c_str());
        emit(o, "      %s = %s;\n", txt(b, out), rc_name(1.0e34).c_str());
        emit(o, "   else\n");
        emit(o, "      %s = %s;\n", txt(b, out), rc_name(-1.0e34).c_str());
        emit(o, "   }\n");
        // As in input_stage, the else takes in just the assignment that follows.
        emit(o, "else\n");
    }
    emit(o, "   %s = tr4;\n", txt(b, out));
    // Must come last: the recurrence and its guard both need the previous input.
    emit(o, "%s = tr3;\n", txt(b, x0));
}

int gen_lag(block_rec& b) {
    FILE* o = block_stream();
    const std::string ts = rc_name(rg_period_s(b));
    const enable_state en = begin_enable(o, b, fld::LAG::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    input_stage(o, b, fld::LAG::IN);
    // tr1 holds the step by which the output moves. It is kept apart because DERIV is this same
    // step divided by the sample period.
    emit(o, "tr1 = REAL_MUL(%s,\n", txt(b, fld::LAG::K1));
    emit(o, "      REAL_SUB(\n");
    emit(o, "      REAL_ADD(tr3,%s),\n", txt(b, fld::LAG::X0));
    emit(o, "      REAL_MUL(%s,%s)));\n", rc_name(2.0).c_str(), txt(b, fld::LAG::LAG));
    emit(o, "%s = REAL_ADD(%s,tr1);\n", txt(b, fld::LAG::LAG), txt(b, fld::LAG::LAG));
    emit(o, "%s = REAL_DIV(tr1,%s);\n", txt(b, fld::LAG::DERIV), ts.c_str());
    lag_guards(o, b, fld::LAG::LAG, fld::LAG::DERIV);
    // Stored after the step was computed, so the next pass finds this pass's bounded input as its
    // previous one.
    emit(o, "%s = tr3;\n", txt(b, fld::LAG::X0));
    FILE* init = output_streams.tmp_init;
    // K1 is filled in by this start-up call and just read by the pass code, so the call has to run
    // before the first pass.
    emit(init, "   tune_lag(%s,\n", txt(b, fld::LAG::LAG_TAU));
    emit(init, "            &%s,\n", txt(b, fld::LAG::K1));
    emit(init, "            %s);\n", ts.c_str());
    ++init_call_count;
    // The hook is written if LAG_TAU can be tuned. It repeats the start-up call with the new time
    // constant, and without it K1 would keep its old value.
    if (field_is_tunable(gen_field(b, fld::LAG::LAG_TAU))) {
        FILE* serv = output_streams.tmp_serv;
        emit(serv, "   if (tune_addr == (ADDRESS)&%s)\n", txt(b, fld::LAG::LAG_TAU));
        emit(serv, "      tune_lag(%s,\n", txt(b, fld::LAG::LAG_TAU));
        emit(serv, "               &%s,\n", txt(b, fld::LAG::K1));
        emit(serv, "               %s);\n", ts.c_str());
    }
    end_enable(o, en);
    return 0;
}

int gen_lag_2(block_rec& b) {
    FILE* o = block_stream();
    const std::string ts = rc_name(rg_period_s(b));
    const std::string two = rc_name(2.0);
    const enable_state en = begin_enable(o, b, fld::LAG_2::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    // The time constant is held at 2 * TS / 3.14 or more; with TS 0.01 that is about 0.0064. A
    // LAG_TAU of zero would otherwise give K1 = 1, and the output would then swing about its goal
    // without settling.
    emit(o, "tr1 = REAL_DIV(\n");
    emit(o, "      REAL_MUL(%s,%s),%s);\n", two.c_str(), ts.c_str(), rc_name(3.14).c_str());
    emit(o, "if (REAL_GTR(%s,tr1))\n", txt(b, fld::LAG_2::LAG_TAU));
    emit(o, "   tr1 = %s;\n", txt(b, fld::LAG_2::LAG_TAU));
    // K1 = TS / (TS + 2 * tau): with TS 0.01 and a time constant of 0.1 it is 0.01 / 0.21, about
    // 0.048. At the floor it is about 0.44 whatever TS is.
    emit(o, "tr1 = REAL_DIV(%s,\n", ts.c_str());
    emit(o, "      REAL_ADD(%s,\n", ts.c_str());
    emit(o, "      REAL_MUL(%s,tr1)));\n", two.c_str());
    input_stage(o, b, fld::LAG_2::IN);
    // The step goes to tr2 because tr1 still holds the coefficient.
    emit(o, "tr2 = REAL_MUL(tr1,\n");
    emit(o, "      REAL_SUB(\n");
    emit(o, "      REAL_ADD(tr3,%s),\n", txt(b, fld::LAG_2::X0));
    emit(o, "      REAL_MUL(%s,%s)));\n", two.c_str(), txt(b, fld::LAG_2::LAG_2));
    emit(o, "%s = REAL_ADD(%s,tr2);\n", txt(b, fld::LAG_2::LAG_2), txt(b, fld::LAG_2::LAG_2));
    emit(o, "%s = REAL_DIV(tr2,%s);\n", txt(b, fld::LAG_2::DERIV), ts.c_str());
    lag_guards(o, b, fld::LAG_2::LAG_2, fld::LAG_2::DERIV);
    emit(o, "%s = tr3;\n", txt(b, fld::LAG_2::X0));
    end_enable(o, en);
    return 0;
}

int gen_lead(block_rec& b) {
    FILE* o = block_stream();
    const std::string ts = rc_name(rg_period_s(b));
    const enable_state en = begin_enable(o, b, fld::LEAD::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    input_stage(o, b, fld::LEAD::IN);
    // K3 and K1 are the block's own fields, written by tune_lead at start-up and when the hook
    // below runs.
    lead_recurrence(o, b, fld::LEAD::LEAD, fld::LEAD::X0, txt(b, fld::LEAD::K3), txt(b, fld::LEAD::K1));
    FILE* init = output_streams.tmp_init;
    emit(init, "   tune_lead(%s,\n", txt(b, fld::LEAD::LEAD_TAU));
    emit(init, "             &%s,\n", txt(b, fld::LEAD::K1));
    emit(init, "             &%s,\n", txt(b, fld::LEAD::K3));
    emit(init, "             %s,0);\n", ts.c_str());
    ++init_call_count;
    // Both coefficients depend on LEAD_TAU, so the hook passes the two addresses again.
    if (field_is_tunable(gen_field(b, fld::LEAD::LEAD_TAU))) {
        FILE* serv = output_streams.tmp_serv;
        emit(serv, "   if (tune_addr == (ADDRESS)&%s)\n", txt(b, fld::LEAD::LEAD_TAU));
        emit(serv, "      tune_lead(%s,\n", txt(b, fld::LEAD::LEAD_TAU));
        emit(serv, "                &%s,\n", txt(b, fld::LEAD::K1));
        emit(serv, "                &%s,\n", txt(b, fld::LEAD::K3));
        emit(serv, "                %s,0);\n", ts.c_str());
    }
    end_enable(o, en);
    return 0;
}

// The second-form lead and lead-lag after their floors: tr1 holds the lag time
// constant, tr2 the lead time constant.
void lead_2_tail(FILE* o, block_rec& b, int out, int in, int x0, const std::string& ts) {
    // The order matters: tr1 becomes the common divisor TS + 2 * lag, tr2 is divided by it to give
    // K3, and just then is tr1 overwritten with K1. With TS 0.01, lag 0.02 and lead 0.2 the
    // divisor is 0.05, K3 is 8 and K1 is 0.2.
    emit(o, "tr1 = REAL_ADD(%s,\n", ts.c_str());
    emit(o, "      REAL_MUL(%s,tr1));\n", rc_name(2.0).c_str());
    emit(o, "tr2 = REAL_DIV(\n");
    emit(o, "      REAL_MUL(%s,tr2),tr1);\n", rc_name(2.0).c_str());
    emit(o, "tr1 = REAL_DIV(%s,tr1);\n", ts.c_str());
    input_stage(o, b, in);
    // The coefficients are named as scratch variables here. That works because input_stage touches
    // tr3 alone and the recurrence writes its result to tr4.
    lead_recurrence(o, b, out, x0, "tr2", "tr1");
}

int gen_lead_2(block_rec& b) {
    FILE* o = block_stream();
    const std::string ts = rc_name(rg_period_s(b));
    const enable_state en = begin_enable(o, b, fld::LEAD_2::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    const std::string pi = rc_name(3.14), tenth = rc_name(0.1);
    // This block has no lag input, so the lag is a tenth of LEAD_TAU, but at least 2 * TS / 3.14.
    // The lead has a floor of 6 * TS / 3.14, three times the other. With TS 0.01 and LEAD_TAU 0.2
    // they are 0.02 and 0.2; with LEAD_TAU 0 both floors hold, about 0.0064 and 0.019.
    emit(o, "tr1 = REAL_DIV(\n");
    emit(o, "      REAL_MUL(%s,%s),%s);\n", rc_name(2.0).c_str(), ts.c_str(), pi.c_str());
    emit(o, "tr2 = REAL_DIV(\n");
    emit(o, "      REAL_MUL(%s,%s),%s);\n", rc_name(6.0).c_str(), ts.c_str(), pi.c_str());
    emit(o, "if (REAL_GTR(REAL_MUL(%s,%s),tr1))\n", txt(b, fld::LEAD_2::LEAD_TAU), tenth.c_str());
    emit(o, "   tr1 = REAL_MUL(%s,%s);\n", txt(b, fld::LEAD_2::LEAD_TAU), tenth.c_str());
    emit(o, "if (REAL_GTR(%s,tr2))\n", txt(b, fld::LEAD_2::LEAD_TAU));
    emit(o, "   tr2 = %s;\n", txt(b, fld::LEAD_2::LEAD_TAU));
    lead_2_tail(o, b, fld::LEAD_2::LEAD_2, fld::LEAD_2::IN, fld::LEAD_2::X0, ts);
    end_enable(o, en);
    return 0;
}

int gen_lead_lag(block_rec& b) {
    FILE* o = block_stream();
    const std::string ts = rc_name(rg_period_s(b));
    const enable_state en = begin_enable(o, b, fld::LEAD_LAG::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    input_stage(o, b, fld::LEAD_LAG::IN);
    lead_recurrence(o, b, fld::LEAD_LAG::LEAD_LAG, fld::LEAD_LAG::X0, txt(b, fld::LEAD_LAG::K3),
                    txt(b, fld::LEAD_LAG::K1));
    FILE* init = output_streams.tmp_init;
    // The lead time constant goes first and the lag second; the hook below must keep the same
    // order.
    emit(init, "   tune_lead_lag(%s,\n", txt(b, fld::LEAD_LAG::LEAD_TAU));
    emit(init, "                 %s,\n", txt(b, fld::LEAD_LAG::LAG_TAU));
    emit(init, "                 &%s,\n", txt(b, fld::LEAD_LAG::K1));
    emit(init, "                 &%s,\n", txt(b, fld::LEAD_LAG::K3));
    emit(init, "                 %s,0);\n", ts.c_str());
    ++init_call_count;
    // One tunable time constant is enough for the hook, and its condition tests both addresses,
    // since K1 and K3 are set by one call from the pair.
    if (field_is_tunable(gen_field(b, fld::LEAD_LAG::LAG_TAU)) ||
        field_is_tunable(gen_field(b, fld::LEAD_LAG::LEAD_TAU))) {
        FILE* serv = output_streams.tmp_serv;
        emit(serv, "   if ((tune_addr == (ADDRESS)&%s) ||\n", txt(b, fld::LEAD_LAG::LEAD_TAU));
        emit(serv, "       (tune_addr == (ADDRESS)&%s))\n", txt(b, fld::LEAD_LAG::LAG_TAU));
        emit(serv, "      tune_lead_lag(%s,\n", txt(b, fld::LEAD_LAG::LEAD_TAU));
        emit(serv, "                    %s,\n", txt(b, fld::LEAD_LAG::LAG_TAU));
        emit(serv, "                    &%s,\n", txt(b, fld::LEAD_LAG::K1));
        emit(serv, "                    &%s,\n", txt(b, fld::LEAD_LAG::K3));
        emit(serv, "                    %s,0);\n", ts.c_str());
    }
    end_enable(o, en);
    return 0;
}

int gen_leadlag_2(block_rec& b) {
    FILE* o = block_stream();
    const std::string ts = rc_name(rg_period_s(b));
    const enable_state en = begin_enable(o, b, fld::LEADLAG_2::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    // Lead and lag share one floor of 2 * TS / 3.14. If both inputs lie below it they become
    // equal, K1 + K3 is then 1, and a filter whose output equals its previous input simply passes
    // the new input through.
    emit(o, "tr1 = tr2 = REAL_DIV(\n");
    emit(o, "            REAL_MUL(%s,%s),%s);\n", rc_name(2.0).c_str(), ts.c_str(), rc_name(3.14).c_str());
    emit(o, "if (REAL_GTR(%s,tr1))\n", txt(b, fld::LEADLAG_2::LAG_TAU));
    emit(o, "   tr1 = %s;\n", txt(b, fld::LEADLAG_2::LAG_TAU));
    emit(o, "if (REAL_GTR(%s,tr2))\n", txt(b, fld::LEADLAG_2::LEAD_TAU));
    emit(o, "   tr2 = %s;\n", txt(b, fld::LEADLAG_2::LEAD_TAU));
    lead_2_tail(o, b, fld::LEADLAG_2::LEADLAG_2, fld::LEADLAG_2::IN, fld::LEADLAG_2::X0, ts);
    end_enable(o, en);
    return 0;
}
}  // namespace

// The generators of this file's block types that the registry calls here (the others are
// declared in the family headers).
namespace blk_control {
// The generators above have internal linkage, so these wrappers make them callable from outside.
// The leading "::" is needed: without it the name would mean the wrapper itself, which would call
// itself without end.
int gen_lag(block_rec& block) { return ::gen_lag(block); }
int gen_lag_2(block_rec& block) { return ::gen_lag_2(block); }
int gen_lead(block_rec& block) { return ::gen_lead(block); }
int gen_lead_2(block_rec& block) { return ::gen_lead_2(block); }
int gen_lead_lag(block_rec& block) { return ::gen_lead_lag(block); }
int gen_leadlag_2(block_rec& block) { return ::gen_leadlag_2(block); }
}  // namespace blk_control

void gen_samp_itune_copy(const char*, block_rec* block, void*) {
    // Written to the init code, so the output already holds the tunable's value before the block's
    // first pass. The unnamed parameters are not used.
    emit(output_streams.tmp_init, "   %s = %s;   /* SAMP_ITUNE.SAMP_ITUNE = SAMP_ITUNE.TUNE */\n",
         txt(*block, fld::SAMP_BTUNE::SAMP_BTUNE), txt(*block, k_int_fields.tune));
}

void gen_samp_tune_copy(const char*, block_rec* block, void*) {
    // The same start value for the real form, with the position of TUNE taken from k_real_fields.
    emit(output_streams.tmp_init, "   %s = %s;   /* SAMP_TUNE.SAMP_TUNE = SAMP_TUNE.TUNE */\n",
         txt(*block, fld::SAMP_BTUNE::SAMP_BTUNE), txt(*block, k_real_fields.tune));
}
