// DIG_FILTER: y(n) = (GAIN (LAMBDA x(n) + MU x(n-1) + NU x(n-2)) - (ALPHA y(n-1) +
// BETA y(n-2))) / SIGMA, with tr1 = pi FREQ / fs and fs the sampling frequency of the
// block's rate group, fixed when the code is generated. The coefficients follow FREQ
// (and Q_FACTOR) on every pass; the history starts at 0.
#include <cstring>
#include <string>

#include "blocks/blk_special.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/storage.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {
// The type picks the divisor d, GAIN and the forms of LAMBDA, MU and NU; the formulas of SIGMA,
// ALPHA and BETA are shared by the four.
enum class filter_type { lowpass, highpass, bandpass, bandstop };

const char* t(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// Connected in the filter's sense: a producer that is not the field's own tuned storage.
bool wired(block_rec& b, int pos) {
    const field_rec& f = gen_field(b, pos);
    return is_connected(f) && !field_is_tunable(f);
}

// A wired input is held in its range in a copy (the task temporary `temp`), so its
// producer and the producer's other readers keep the value as it was produced. Gives
// the text the coefficients read: the copy, or the field itself.
std::string limited(FILE* o, block_rec& b, int pos, double hi, double lo, const char* temp) {
    // An unwired field is named directly and gets no limiting code; `temp` then stays unwritten.
    if (!wired(b, pos)) return gen_text(b, pos);
    const std::string h = rc_name(hi), l = rc_name(lo);
    // The copy comes first, then the upper and the lower limit act on it. A wired FREQ of 50 gives
    // tr2 = 50, then 32; a FREQ of 0 ends as 0.01.
    emit(o, "   %s = %s;\n", temp, t(b, pos));
    emit(o, "   if (REAL_GTR(%s,%s) == TRUE)\n", temp, h.c_str());
    emit(o, "      %s = %s;\n", temp, h.c_str());
    emit(o, "   if (REAL_LES(%s,%s) == TRUE)\n", temp, l.c_str());
    emit(o, "      %s = %s;\n", temp, l.c_str());
    return temp;
}
}  // namespace

int gen_dig_filter(block_rec& b) {
    // The rate group's period is frame_count base ticks in milliseconds, and 1000 over it gives
    // hertz: 2 frames of a 5 ms tick make 10 ms, so fs = 100.
    const double fs =
        1000.0 / (rategroup_table[rategrp_index(gen_text(b, fld::DIG_FILTER::RATEGRP))].frame_count * base_tick_ms);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, fld::DIG_FILTER::B_ENABLE);
    if (en == enable_state::suppressed) return 0;

    // The field text is a C string literal, so the comparisons include its double quotes and are
    // case-sensitive.
    const std::string& type_text = gen_text(b, fld::DIG_FILTER::FILT_TYPE);
    filter_type type;
    if (type_text == "\"LOWPASS\"") {
        type = filter_type::lowpass;
    } else if (type_text == "\"HIGHPASS\"") {
        type = filter_type::highpass;
    } else if (type_text == "\"BANDPASS\"") {
        type = filter_type::bandpass;
    } else if (type_text == "\"BANDSTOP\"") {
        type = filter_type::bandstop;
    } else {
        con_error("\n\n\n\n\n\n");
        con_error("ERROR:  The DIG_FILTER block has an invalid FILT_TYPE\n");
        con_error("        BlockName= -%s-  \n", b.name.c_str());
        con_error("\n\n\n\n\n\n");
        // `type` has no value on this path, so the code below relies on coder_exit not returning.
        coder_exit(2);
    }

    FILE* init = output_streams.tmp_init;
    for (int pos :
         {fld::DIG_FILTER::PREV_IN, fld::DIG_FILTER::PREV2_IN, fld::DIG_FILTER::PREV_FILT, fld::DIG_FILTER::PREV2_FILT})
        emit(init, "\t\t%s=0;\n", t(b, pos));

    // tr2 and tr3 carry the limited values into the formulas below and tr1 their common term, so
    // code emitted before the last coefficient must leave all three alone.
    const std::string freq = limited(o, b, fld::DIG_FILTER::FREQ, 32.0, 0.01, "tr2");
    const std::string q_factor = limited(o, b, fld::DIG_FILTER::Q_FACTOR, 25.0, 0.707, "tr3");

    const bool band = type == filter_type::bandpass || type == filter_type::bandstop;
    // d divides tr1 in SIGMA and BETA. The bandpass has 8 here against 0.7071 in its numerator, a
    // gain of about 11.3 near FREQ; GAIN 0.1 brings that to about 1.13 and leaves 0.1 far from
    // FREQ.
    const std::string one = rc_name(1.0), two = rc_name(2.0), d = rc_name(type == filter_type::bandpass ? 8.0 : 0.7071);
    const std::string gain = rc_name(type == filter_type::bandpass ? 0.1 : 1.0);
    const std::string pi = rc_name(3.14159), fs_text = rc_name(fs);
    emit(o, "   %s=%s;\n", t(b, fld::DIG_FILTER::GAIN), gain.c_str());
    // With FREQ = 10 and fs = 100, tr1 = 0.3142 and its square 0.0987. For d = 0.7071 this gives
    // SIGMA = 1.5430, ALPHA = -1.8026 and BETA = 0.6544.
    emit(o, "   tr1=REAL_DIV(REAL_MUL(%s,%s),%s);\n", pi.c_str(), freq.c_str(), fs_text.c_str());
    emit(o, "   %s=REAL_ADD(%s,REAL_ADD(REAL_DIV(tr1,%s),REAL_MUL(tr1,tr1)));\n", t(b, fld::DIG_FILTER::SIGMA),
         one.c_str(), d.c_str());
    emit(o, "   %s=REAL_SUB(REAL_MUL(REAL_MUL(tr1,tr1),%s),%s);\n", t(b, fld::DIG_FILTER::ALPHA), two.c_str(),
         two.c_str());
    emit(o,
         band ? "   %s=REAL_ADD(REAL_MUL(tr1,tr1),REAL_SUB(%s,REAL_DIV(tr1,%s)));\n"
              : "   %s=REAL_ADD(REAL_MUL(tr1,tr1),REAL_SUB(%s,REAL_DIV(tr1,%s)));\n\n",
         t(b, fld::DIG_FILTER::BETA), one.c_str(), d.c_str());
    switch (type) {
    case filter_type::lowpass:
        // LAMBDA + MU + NU is four times the square of tr1, and so is SIGMA + ALPHA + BETA, so a
        // steady input passes unchanged. LAMBDA is emitted first because MU and NU read it.
        emit(o, "   %s=REAL_MUL(tr1,tr1);\n", t(b, fld::DIG_FILTER::LAMBDA));
        emit(o, "   %s=REAL_MUL(%s,%s);\n", t(b, fld::DIG_FILTER::MU), two.c_str(), t(b, fld::DIG_FILTER::LAMBDA));
        emit(o, "   %s=%s;\n", t(b, fld::DIG_FILTER::NU), t(b, fld::DIG_FILTER::LAMBDA));
        break;
    case filter_type::highpass:
        // The three factors sum to 0, so a steady input contributes nothing to the output.
        emit(o, "   %s=%s;\n", t(b, fld::DIG_FILTER::LAMBDA), one.c_str());
        emit(o, "   %s=%s;\n", t(b, fld::DIG_FILTER::MU), rc_name(-2.0).c_str());
        emit(o, "   %s=%s;\n", t(b, fld::DIG_FILTER::NU), one.c_str());
        break;
    case filter_type::bandpass:
    case filter_type::bandstop: {
        // The bandstop divides by Q_FACTOR here and by 0.7071 in SIGMA, so its gain near FREQ is
        // 0.7071 / Q_FACTOR: 25 leaves about 0.028 of the input, 0.707 nearly all of it.
        const std::string q = type == filter_type::bandpass ? rc_name(0.7071) : q_factor;
        emit(o, "   %s=REAL_ADD(%s,REAL_ADD(REAL_DIV(tr1,%s),REAL_MUL(tr1,tr1)));\n", t(b, fld::DIG_FILTER::LAMBDA),
             one.c_str(), q.c_str());
        emit(o, "   %s=%s;\n", t(b, fld::DIG_FILTER::MU), t(b, fld::DIG_FILTER::ALPHA));
        emit(o, "   %s=REAL_ADD(REAL_MUL(tr1,tr1),REAL_SUB(%s,REAL_DIV(tr1,%s)));\n\n", t(b, fld::DIG_FILTER::NU),
             one.c_str(), q.c_str());
        break;
    }
    }

    // The output field still holds y(n-1) here, so the output history shifts before the new value
    // overwrites it, the older entry first.
    emit(o, "   %s=%s;\n", t(b, fld::DIG_FILTER::PREV2_FILT), t(b, fld::DIG_FILTER::PREV_FILT));
    emit(o, "   %s=%s;\n", t(b, fld::DIG_FILTER::PREV_FILT), t(b, fld::DIG_FILTER::DIG_FILTER));
    emit(o, "   %s=REAL_DIV(REAL_SUB(REAL_MUL(REAL_ADD(REAL_ADD(REAL_MUL(%s,%s),\n", t(b, fld::DIG_FILTER::DIG_FILTER),
         t(b, fld::DIG_FILTER::LAMBDA), t(b, fld::DIG_FILTER::IN));
    emit(o, "   REAL_MUL(%s,%s)),REAL_MUL(%s,%s)),%s),REAL_ADD(REAL_MUL(%s,%s),REAL_MUL(%s,%s))),%s);\n",
         t(b, fld::DIG_FILTER::MU), t(b, fld::DIG_FILTER::PREV_IN), t(b, fld::DIG_FILTER::NU),
         t(b, fld::DIG_FILTER::PREV2_IN), t(b, fld::DIG_FILTER::GAIN), t(b, fld::DIG_FILTER::ALPHA),
         t(b, fld::DIG_FILTER::PREV_FILT), t(b, fld::DIG_FILTER::BETA), t(b, fld::DIG_FILTER::PREV2_FILT),
         t(b, fld::DIG_FILTER::SIGMA));
    // The input history shifts only after the formula has read x(n-1) and x(n-2); moving these
    // lines up would feed x(n) in twice.
    emit(o, "   %s=%s;\n", t(b, fld::DIG_FILTER::PREV2_IN), t(b, fld::DIG_FILTER::PREV_IN));
    emit(o, "   %s=%s;\n", t(b, fld::DIG_FILTER::PREV_IN), t(b, fld::DIG_FILTER::IN));
    end_enable(o, en);
    return 0;
}
