/*
 * Writes the C text of blocks that average a group of inputs while rejecting outliers, build times
 * from seconds and microseconds, turn integers into REAL values, split a 32-bit address into
 * octets, and copy bit patterns into a REAL. Each generator reads its block's fields, sends lines
 * to the block stream and returns 0. What is known at generation time, such as a constant or
 * unconnected input, shapes the text; the rest becomes conditions in the emitted code. In the
 * averaging block, the normal and override sections both feed one accumulator, whose results the
 * closing lines and the median then use.
 */
#include "blocks/blk_gen_conv.h"

#include <string>

#include "core/gen_util.h"
#include "core/access_locks.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "template_fields.h"

// Set by the first I_TO_NAN block, so the password is asked for once and not per block. It has
// external linkage, unlike the helpers below.
bool i_to_nan_lock_passed = false;

namespace {
const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// ---- TC_MON ---------------------------------------------------------------------
namespace tc {

// Refers to the field records of one input and owns nothing. The emitted code both reads and sets
// flt_out, which acts as the latch of a rejected input.
struct input {
    field_rec& in;
    field_rec& flt_in;
    field_rec& flt_out;
};

// Here k counts from 0, while the input numbers in the emitted code count from 1.
input member(block_rec& b, int k) {
    return {group_member(b, fld::TC_MON::RPT, k, fld::TC_MON::RPT_m::IN_),
            group_member(b, fld::TC_MON::RPT, k, fld::TC_MON::RPT_m::FLT_IN_),
            group_member(b, fld::TC_MON::RPT, k, fld::TC_MON::RPT_m::FLT_OUT_)};
}

// Takes input `in` (numbered `k` from 1) into the sum, the median list and the
// running extremes. `pre` deepens the lines for the banded form.
void accumulate(FILE* o, const char* pre, const char* in, int k, bool median) {
    // Keeps the highest value and its input number in tr1 and ti1, the lowest in tr2 and ti2.
    // Inputs of 500, 510 and 490 end with 510 from input 2 and 490 from input 3. The comparisons
    // are strict, so of equal values the first one accepted keeps its number.
    emit(o, "%s      sum = REAL_ADD(sum,%s);\n", pre, in);
    // Must come before num_inputs is raised, as the old count is the next free index. Accepted
    // values are packed without gaps: if inputs 1 and 3 pass, they go to elements 0 and 1.
    if (median) emit(o, "%s      Median[num_inputs] = %s;\n", pre, in);
    emit(o, "%s      num_inputs++;\n", pre);
    // The first accepted value seeds both extremes, so tr1 and tr2 need no starting value; with no
    // accepted input they are not set, and gen_tc_mon does not read them.
    emit(o, "%s      if (num_inputs == 1)\n", pre);
    emit(o, "%s      {\n", pre);
    emit(o, "%s         tr1 = tr2 = %s;\n", pre, in);
    emit(o, "%s         ti1 = ti2 = %d;\n", pre, k);
    emit(o, "%s      }\n", pre);
    emit(o, "%s      else\n", pre);
    emit(o, "%s      {\n", pre);
    emit(o, "%s         if (REAL_GTR(%s,tr1))\n", pre, in);
    emit(o, "%s         {\n", pre);
    emit(o, "%s            tr1 = %s;\n", pre, in);
    emit(o, "%s            ti1 = %d;\n", pre, k);
    emit(o, "%s         }\n", pre);
    emit(o, "%s         if (REAL_LES(%s,tr2))\n", pre, in);
    emit(o, "%s         {\n", pre);
    emit(o, "%s            tr2 = %s;\n", pre, in);
    emit(o, "%s            ti2 = %d;\n", pre, k);
    emit(o, "%s         }\n", pre);
    emit(o, "%s      }\n", pre);
}

// Band around last pass's average, widened while COUNT runs down after an override;
// then every input not faulted is tested against it, and one outside is latched.
void normal_section(FILE* o, block_rec& b, int n, bool median) {
    const char* count_ref = txt(b, fld::TC_MON::COUNT);
    const char* delta_ref = txt(b, fld::TC_MON::DELTA);
    emit(o, "   if (%s <= 0)\n", count_ref);
    emit(o, "   {\n");
    // TC_MON is still the average of the previous pass here, because gen_tc_mon writes the new one
    // after this section.
    emit(o, "      high_lim = REAL_ADD(%s,%s);\n", txt(b, fld::TC_MON::TC_MON), txt(b, fld::TC_MON::HI_DELTA));
    emit(o, "      low_lim = REAL_SUB(%s,%s);\n", txt(b, fld::TC_MON::TC_MON), txt(b, fld::TC_MON::LO_DELTA));
    emit(o, "   }\n");
    emit(o, "   else\n");
    emit(o, "   {\n");
    emit(o, "      high_lim = REAL_ADD(%s,\n", txt(b, fld::TC_MON::TC_MON));
    emit(o, "                 REAL_ADD(%s,%s));\n", txt(b, fld::TC_MON::HI_DELTA), delta_ref);
    emit(o, "      low_lim = REAL_SUB(%s,\n", txt(b, fld::TC_MON::TC_MON));
    emit(o, "                REAL_ADD(%s,%s));\n", txt(b, fld::TC_MON::LO_DELTA), delta_ref);
    // The limits above use the present DELTA before it shrinks. The override leaves COUNT at 100
    // and DELTA at 2000, and 100 steps of 20 bring DELTA to 0 just as COUNT reaches 0, so the band
    // narrows evenly to its normal width.
    emit(o, "      %s--;\n", count_ref);
    emit(o, "      %s = REAL_SUB(%s,%s);\n", delta_ref, delta_ref, rc_name(20.0).c_str());
    emit(o, "   }\n");
    for (int k = 0; k < n; ++k) {
        const input f = member(b, k);
        const char* in = f.in.value.c_str();
        const char* flt_out = f.flt_out.value.c_str();
        // A constant FLT_IN is settled now and drops out of the emitted condition. The latch
        // FLT_OUT is tested in both remaining cases, so a rejected input stays out of the average
        // even if its value comes back into the band.
        switch (decide_bool(f.flt_in)) {
        case bool_choice::at_run_time:
            emit(o, "   if (!%s && !%s)\n", f.flt_in.value.c_str(), flt_out);
            break;
        case bool_choice::never:
            emit(o, "   if (!%s)\n", flt_out);
            break;
        case bool_choice::always:
            continue;  // externally faulted for good: never in the normal average
        }
        emit(o, "      {\n");
        // Both comparisons are strict. With an average of 500 and deltas of 50, 520 is accepted,
        // while 440 and also exactly 550 are latched as faulted.
        emit(o, "      if (REAL_GTR(%s,low_lim) &&\n", in);
        emit(o, "          REAL_LES(%s,high_lim))\n", in);
        emit(o, "      {\n");
        accumulate(o, "   ", in, k + 1, median);
        emit(o, "      }\n");
        emit(o, "      else\n");
        emit(o, "      {\n");
        // The latch is cleared by the reset part of gen_tc_mon.
        emit(o, "         %s = TRUE;\n", flt_out);
        emit(o, "      }\n");
        emit(o, "   }\n");
    }
}

// Every input not externally faulted is averaged, and the band is opened wide for
// the following passes.
void override_section(FILE* o, block_rec& b, int n, bool median) {
    // Both values are written again on each override pass, so the countdown in normal_section
    // starts only when the override ends.
    emit(o, "   %s = 100;\n", txt(b, fld::TC_MON::COUNT));
    emit(o, "   %s = %s;\n", txt(b, fld::TC_MON::DELTA), rc_name(2000.0).c_str());
    for (int k = 0; k < n; ++k) {
        const input f = member(b, k);
        // FLT_OUT is not tested, so latched inputs count in the average again during the override,
        // but their latches are left as they are.
        emit(o, "   if (!%s)\n", f.flt_in.value.c_str());
        emit(o, "   {\n");
        accumulate(o, "", f.in.value.c_str(), k + 1, median);
        emit(o, "   }\n");
    }
}

// Middle of the accepted values: each turn of Low moves the smallest remaining value
// to position Low and the largest to num_inputs - Low; an even count averages the
// two middle values.
void median_section(FILE* o, block_rec& b) {
    const char* out = txt(b, fld::TC_MON::TC_MED);
    emit(o, "if(num_inputs == 0)\n");
    emit(o, "   %s = 0;// Median Value\n", out);
    emit(o, "else {\n");
    // From here num_inputs is the highest index and no longer the count, so gen_tc_mon must store
    // the count before this section.
    emit(o, "   num_inputs--;//Set to Max array value\n");
    // Stopping at the middle is enough, as the order of the outer values does not matter any more.
    // Values 30, 10, 20, 40 have a highest index of 3, so one turn with Low at 0 leaves 10, 20,
    // 30, 40.
    emit(o, "   for(Low = 0;Low < (num_inputs/2); Low++){\n");
    emit(o, "      for(High = num_inputs-Low;High > Low; High--){\n");
    emit(o, "         if(REAL_LES(Median[High],Median[Low])){\n");
    emit(o, "            Temp = Median[Low];\n");
    emit(o, "            Median[Low] = Median[High];\n");
    emit(o, "            Median[High] = Temp;\n");
    emit(o, "            }\n");
    emit(o, "         if(REAL_GTR(Median[High],Median[num_inputs-Low])){\n");
    emit(o, "            Temp = Median[num_inputs-Low];\n");
    emit(o, "            Median[num_inputs-Low] = Median[High];\n");
    emit(o, "            Median[High] = Temp;\n");
    emit(o, "            }\n");
    emit(o, "         }\n");
    emit(o, "      }\n");
    // For the four values above the indexes are 1 and 2, giving 20 + (30 - 20) / 2 = 25. For an
    // odd count both indexes are the same, the difference is 0 and the middle value itself
    // results.
    emit(o,
         "   %s = REAL_ADD(Median[(num_inputs)/2],REAL_DIV(REAL_SUB(Median[(num_inputs+1)/2],Median[(num_inputs)/2]),"
         "%s));\n",
         out, rc_name(2.0).c_str());
    emit(o, "   }\n");
}
}  // namespace tc

// ---- I_TO_NAN -------------------------------------------------------------------
namespace nan_blk {

// The 32 bits of an integer input read as a REAL. A constant has no address of its
// own, so it is given one as a compound literal.
void copy_pattern(FILE* o, block_rec& b, int from) {
    // Going through a pointer keeps the bits; a plain assignment would convert the number. The
    // integer 0x3F800000 becomes 1.0 this way. Each form emits exactly one statement, which
    // gen_i_to_nan relies on for its if/else without braces.
    if (is_connected(b, from))
        emit(o, "   %s = *(REAL *)&%s;\n", txt(b, fld::I_TO_NAN::OUT), txt(b, from));
    else
        emit(o, "   %s = *(REAL *)&(INTEGER){%s};\n", txt(b, fld::I_TO_NAN::OUT), txt(b, from));
}
}  // namespace nan_blk
}  // namespace

// The order of the emitted parts matters: the sections use last pass's average and fill the sums,
// the reset clears latches, then the outputs are written, and the median comes last because it
// changes num_inputs.
int gen_tc_mon(block_rec& block) {
    using namespace tc;
    FILE* o = block_stream();
    const int n = group_instance_count(block, fld::TC_MON::RPT);
    const bool median = text_is_true(gen_text(block, fld::TC_MON::MED_ENABLE));

    emit(o, "{\n");
    emit(o, "REAL sum;\n");
    emit(o, "int num_inputs;\n");
    emit(o, "REAL high_lim, low_lim;\n");
    if (median) {
        emit(o, "int Low,High;\n");
        emit(o, "REAL Temp;\n");
        // One element per input is enough, since each input is accepted at most once in a pass.
        emit(o, "REAL Median[%d];\n", n);
    }
    const std::string zero = rc_name(0.0);
    emit(o, "sum = %s;\n", zero.c_str());
    emit(o, "num_inputs = 0;\n");

    // A constant override leaves just one of the two sections in the text; a connected one puts
    // both into an if/else.
    const bool_choice over = decide_bool(block, fld::TC_MON::OVRD);
    if (over == bool_choice::at_run_time) {
        emit(o, "if (!%s)\n", txt(block, fld::TC_MON::OVRD));
        emit(o, "{\n");
    }
    if (over != bool_choice::always) normal_section(o, block, n, median);
    if (over == bool_choice::at_run_time) {
        emit(o, "}\n");
        emit(o, "else\n");
        emit(o, "{\n");
    }
    if (over != bool_choice::never) override_section(o, block, n, median);
    if (over == bool_choice::at_run_time) emit(o, "}\n");

    const bool_choice reset = decide_bool(block, fld::TC_MON::RST);
    if (reset == bool_choice::at_run_time) {
        emit(o, "if (%s)\n", txt(block, fld::TC_MON::RST));
        emit(o, "{\n");
    }
    // Coming after the sections, the reset also clears latches set in this pass. The average of
    // this pass is already summed without those inputs; they are tested again on the next one.
    if (reset != bool_choice::never)
        for (int k = 0; k < n; ++k)
            emit(o, "   %s = FALSE;\n",
                 group_member(block, fld::TC_MON::RPT, k, fld::TC_MON::RPT_m::FLT_OUT_).value.c_str());
    if (reset == bool_choice::at_run_time) emit(o, "}\n");

    // Without an accepted input the division by num_inputs would be by zero, so the results are
    // set to zero instead.
    emit(o, "\nif (num_inputs < 1)\n");
    emit(o, "{\n");
    for (int pos : {fld::TC_MON::HI_VAL, fld::TC_MON::LO_VAL, fld::TC_MON::TC_MON})
        emit(o, "   %s = %s;\n", txt(block, pos), zero.c_str());
    emit(o, "   %s = 0;\n", txt(block, fld::TC_MON::HI_NUM));
    emit(o, "   %s = 0;\n", txt(block, fld::TC_MON::LO_NUM));
    emit(o, "}\n");
    emit(o, "else\n");
    emit(o, "{\n");
    emit(o, "   %s = tr1;\n", txt(block, fld::TC_MON::HI_VAL));
    emit(o, "   %s = tr2;\n", txt(block, fld::TC_MON::LO_VAL));
    emit(o, "   %s = REAL_DIV(sum,REAL_FLOAT(num_inputs));\n", txt(block, fld::TC_MON::TC_MON));
    emit(o, "   %s = ti1;\n", txt(block, fld::TC_MON::HI_NUM));
    emit(o, "   %s = ti2;\n", txt(block, fld::TC_MON::LO_NUM));
    emit(o, "}\n");
    emit(o, "%s = num_inputs;\n", txt(block, fld::TC_MON::NUM_IN_AVG));

    if (median)
        median_section(o, block);
    else
        emit(o, "%s = 0;// Median Value\n", txt(block, fld::TC_MON::TC_MED));
    emit(o, "}\n");
    return 0;
}

int gen_t_name(block_rec& block) {
    FILE* o = block_stream();
    // A connected time is copied member by member at run time; an unconnected one is parsed now
    // and written as two plain numbers.
    if (is_connected(block, fld::T_NAME::IN)) {
        emit(o, "   %s.sec = %s.sec;\n", txt(block, fld::T_NAME::T_NAME), txt(block, fld::T_NAME::IN));
        emit(o, "   %s.Usec = %s.Usec;\n", txt(block, fld::T_NAME::T_NAME), txt(block, fld::T_NAME::IN));
    } else {
        const time_split t = split_ms(time_text_ms(gen_text(block, fld::T_NAME::IN)));
        emit(o, "   %s.sec = %ld;\n", txt(block, fld::T_NAME::T_NAME), t.sec);
        emit(o, "   %s.Usec = %ld;\n", txt(block, fld::T_NAME::T_NAME), t.usec);
    }
    return 0;
}

int gen_a_to_t(block_rec& block) {
    FILE* o = block_stream();
    emit(o, "%s.sec = REAL_TRUNC(%s);\n", txt(block, fld::A_TO_T::A_TO_T), txt(block, fld::A_TO_T::IN));
    // The fraction is kept to whole milliseconds: 12.25 gives 12 s, then 12250 % 1000 = 250, times
    // 1000 is 250000 microseconds. The doubled percent sign comes out of emit as a single one.
    emit(o, "%s.Usec = (REAL_TRUNC(REAL_MUL(%s,%s))%%1000)*1000;\n", txt(block, fld::A_TO_T::A_TO_T),
         txt(block, fld::A_TO_T::IN), rc_name(1000.0).c_str());
    return 0;
}

int gen_i_to_t(block_rec& block) {
    FILE* o = block_stream();
    const char* t = txt(block, fld::I_TO_T::I_TO_T);
    emit(o, "%s.sec = %s;\n", t, txt(block, fld::I_TO_T::IN));
    emit(o, "%s.sec = %s.sec + (%s);\n", t, t, txt(block, fld::I_TO_T::SEC));
    emit(o, "%s.sec = %s.sec + (%s * 60);\n", t, t, txt(block, fld::I_TO_T::MIN));
    emit(o, "%s.sec = %s.sec + (%s * 60 * 60);\n", t, t, txt(block, fld::I_TO_T::HOUR));
    emit(o, "%s.sec = %s.sec + (%s * 60 * 60 * 24);\n", t, t, txt(block, fld::I_TO_T::DAY));
    // Adds one day for each leap year already completed, by integer division: YEAR 2 gives 3 / 4 =
    // 0, YEAR 3 gives 4 / 4 = 1, so 3 * 365 + 1 = 1096 days. This fits years counted from 1970,
    // where 1972 is the first leap year.
    emit(o, "%s.sec = %s.sec + (%s * 60 * 60 * 24 * 365 + (((%s + 1) / 4) * 86400));\n", t, t,
         txt(block, fld::I_TO_T::YEAR), txt(block, fld::I_TO_T::YEAR));
    return 0;
}

int gen_i_to_an(block_rec& block) {
    FILE* o = block_stream();
    const int n = group_instance_count(block, fld::I_TO_AN::RPT);
    for (int k = 0; k < n; ++k)
        emit(o, "%s = REAL_FLOAT(%s);\n",
             group_member(block, fld::I_TO_AN::RPT, k, fld::I_TO_AN::RPT_m::OUT_).value.c_str(),
             group_member(block, fld::I_TO_AN::RPT, k, fld::I_TO_AN::RPT_m::IN_).value.c_str());
    return 0;
}

int gen_ip_address(block_rec& block) {
    FILE* o = block_stream();
    const char* a = txt(block, fld::IP_ADDRESS::IP_ADDRESS);
    // The doubled percent signs leave plain %d for the emitted QXIO_sprintf. The target needs room
    // for 15 characters and the closing null.
    emit(o,
         "  QXIO_sprintf(%s, \"%%d.%%d.%%d.%%d\",((%s >> 24) & 0xff),((%s >> 16) & 0xff),((%s>> 8) & 0xff),((%s >> 0) "
         "& 0xff));\n",
         txt(block, fld::IP_ADDRESS::STRING), a, a, a, a);
    // The highest byte is octet 1: 0x01020304 gives 1, 2, 3 and 4. The mask after the shift
    // removes the sign bits that a negative integer may bring in.
    emit(o, "  %s = ((%s >> 24) & 0xff);\n", txt(block, fld::IP_ADDRESS::OCTET_1), a);
    emit(o, "  %s = ((%s >> 16) & 0xff);\n", txt(block, fld::IP_ADDRESS::OCTET_2), a);
    emit(o, "  %s = ((%s >> 8) & 0xff);\n", txt(block, fld::IP_ADDRESS::OCTET_3), a);
    emit(o, "  %s = ((%s) & 0xff);\n", txt(block, fld::IP_ADDRESS::OCTET_4), a);
    return 0;
}

int gen_i_to_nan(block_rec& block) {
    using namespace nan_blk;
    // The lock is asked before the enable rule, so a disabled block asks too.
    if (!i_to_nan_lock_passed) {
        i_to_nan_lock_passed = true;
        // A block without a template record is named by the fixed type text.
        const std::string type = block.tmpl != nullptr ? block.tmpl->name : "I_TO_NAN";
        in_house_block_password(type, block.name, access_lock_password("I_TO_NAN"));
    }
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, block, fld::I_TO_NAN::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    emit(o, "if (%s == TRUE)\n", txt(block, fld::I_TO_NAN::CTRL));
    copy_pattern(o, block, fld::I_TO_NAN::NO_IN);
    emit(o, "else\n");
    copy_pattern(o, block, fld::I_TO_NAN::NC_IN);
    end_enable(o, en);
    return 0;
}
