// Latch blocks: reset- and set-dominant latches, the alarm annunciator with first-alarm
// tracking, and the latch with a forced output.
#include <string>

#include "blocks/blk_gen_state.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "template_fields.h"

// The generators write if and else statements whose order decides which input of a latch wins, and
// decide_bool removes tests on constant inputs. LATCH1 is the one block here that can spread over
// several generated functions: gen_latch1 calls continue_latch1 when a function has its share of
// inputs. This counter numbers those continuations across blocks, so it must not go back to 0 in
// the middle of a run, or two functions would get the same name.
int latch1_task_count = 0;

void reset_latch1_task_count() { latch1_task_count = 0; }

namespace {
const char* txt(block_rec& block, int pos) { return gen_text(block, pos).c_str(); }
}  // namespace

// RST is tested first and the trigger hangs on its else, so with both TRUE the output goes FALSE.
// With neither TRUE no assignment runs and the output holds.
int gen_latch_r(block_rec& block) {
    FILE* out = block_stream();
    const char* output = txt(block, fld::LATCH_R::LATCH_R);
    emit(out, "if (%s == TRUE)\n", txt(block, fld::LATCH_R::RST));
    emit(out, "   %s = FALSE;\n", output);
    switch (decide_bool(block, fld::LATCH_R::TRIGGER)) {
    case bool_choice::at_run_time:
        emit(out, "else if (%s == TRUE)\n", txt(block, fld::LATCH_R::TRIGGER));
        emit(out, "   %s = TRUE;\n", output);
        break;
    case bool_choice::always:
        emit(out, "else %s = TRUE;\n", output);
        break;
    case bool_choice::never:
        break;
    }
    return 0;
}

// The if, the else and the assignments are written as separate pieces that must join into valid C.
// With two run-time inputs they read: if trigger, set; else if RST, clear. A constant TRUE RST
// leaves a bare else, so the output follows the trigger.
int gen_latch(block_rec& block) {
    FILE* out = block_stream();
    const char* output = txt(block, fld::LATCH::LATCH);
    const bool_choice trigger = decide_bool(block, fld::LATCH::TRIGGER);
    const bool_choice rst = decide_bool(block, fld::LATCH::RST);
    if (trigger == bool_choice::at_run_time) emit(out, "if (%s)\n", txt(block, fld::LATCH::TRIGGER));
    if (trigger != bool_choice::never) emit(out, "   %s = TRUE;\n", output);
    if (trigger == bool_choice::at_run_time && rst == bool_choice::at_run_time) {
        emit(out, "else\n");
        emit(out, "   if (%s)\n", txt(block, fld::LATCH::RST));
    } else if (trigger == bool_choice::at_run_time && rst == bool_choice::always) {
        emit(out, "else\n");
    }
    // The set input wins: with a constant TRUE trigger no reset is written.
    if (rst != bool_choice::never && trigger != bool_choice::always) emit(out, "      %s = FALSE;\n", output);
    return 0;
}

namespace {
// Ends the rate-group function in the middle of a LATCH1 block and opens the
// continuation that the function calls last, handing over the OR collected so far.
void continue_latch1(FILE* out, block_rec& block) {
    const int n = latch1_task_count;
    // Closes the block's own brace, which puts the call outside the enable test. Code written
    // after this block lands in the continuation and has to run even when the block is disabled.
    emit(out, "}\n");
    emit(out, "LATCH1_TASK_%d(tb1);\n", n);
    emit(output_streams.tmp_hdr, "extern void LATCH1_TASK_%d(QXBOOLEAN);\n", n);
    emit(out, "}\n\n");
    emit(out, "void LATCH1_TASK_%d(QXBOOLEAN LogicalOr)\n", n);
    // Raised after the call, the prototype and the definition have used n, so the three names
    // agree.
    ++latch1_task_count;
    emit(out, "{\n");
    // The scratch variables are locals of the function just ended, so the code that follows needs
    // its own set.
    emit(out, "REAL  tr1,tr2,tr3,tr4,tr5;\n");
    emit(out, "INTEGER ti1,ti2,ti3,ti4,ti5,ti6,ti7;\n");
    emit(out, "QXBOOLEAN tb1,tb2,tb3,tb4,tb5;\n");
    emit(out, "unsigned short tus1, tus2, tus3;\n");
    emit(out, "unsigned int tusl1, tusl2;\n");
    emit(out, "short ts1, ts2;\n");
    emit(out, "int temp;\n");
    emit(out, "PSW ps;\n\n");
    // The earlier enable test ended with its brace, so the continuation repeats it.
    if (is_connected(block, fld::LATCH1::B_ENABLE)) emit(out, "if (%s == TRUE)\n", txt(block, fld::LATCH1::B_ENABLE));
    emit(out, "{\n");
    emit(out, "   tb1 = LogicalOr;\n");
}
}  // namespace

// Reset, acknowledge and first-alarm reset are written ahead of the input scan. An input that is
// still TRUE when RST clears it therefore latches again in the same pass, unless overridden, with
// numbering restarted at 1.
int gen_latch1(block_rec& block) {
    FILE* out = block_stream();
    const bool_choice enable = decide_bool(block, fld::LATCH1::B_ENABLE);
    if (enable == bool_choice::never) return 0;
    if (enable == bool_choice::at_run_time) emit(out, "if (%s == TRUE)\n", txt(block, fld::LATCH1::B_ENABLE));
    emit(out, "{\n");
    const char* horn = txt(block, fld::LATCH1::HORN);
    const char* latched = txt(block, fld::LATCH1::LATCH1);
    const char* first = txt(block, fld::LATCH1::FIRST_ALM);
    const char* last_alrm = txt(block, fld::LATCH1::LAST_ALRM);
    const char* last_fa = txt(block, fld::LATCH1::LAST_FA);
    const int n = group_instance_count(block, fld::LATCH1::RPT);
    auto member = [&](int i, int m) { return group_member(block, fld::LATCH1::RPT, i, m).value.c_str(); };

    if (decide_bool(block, fld::LATCH1::RST) != bool_choice::never) {
        emit(out, "if (%s == TRUE)\n", txt(block, fld::LATCH1::RST));
        emit(out, "   {\n");
        emit(out, "   %s = FALSE;\n", horn);
        emit(out, "   %s = FALSE;\n", latched);
        for (int i = 0; i < n; ++i)
            emit(out, "   %s = %s = %s = FALSE;\n", member(i, fld::LATCH1::RPT_m::IN_ALRM_),
                 member(i, fld::LATCH1::RPT_m::SEL_), member(i, fld::LATCH1::RPT_m::ALM_NO_));
        emit(out, "   %s = %s = 0;\n", last_alrm, first);
        emit(out, "   }\n");
    }
    if (decide_bool(block, fld::LATCH1::ACKN) != bool_choice::never) {
        emit(out, "if (%s)\n", txt(block, fld::LATCH1::ACKN));
        emit(out, "   %s = FALSE;\n", horn);
    }
    // Zeroing LAST_FA reopens the first-alarm test in the scan, while LAST_ALRM is left alone and
    // alarm numbers go on counting.
    if (decide_bool(block, fld::LATCH1::FA_RST) != bool_choice::never) {
        emit(out, "if (%s)\n", txt(block, fld::LATCH1::FA_RST));
        emit(out, "   {\n");
        emit(out, "   %s = 0;\n", last_fa);
        emit(out, "   %s = 0;\n", first);
        emit(out, "   }\n");
    }
    emit(out, "tb1=FALSE;\n");

    const bool_choice ovrd = decide_bool(block, fld::LATCH1::OVRD);
    int limit = k_latch1_inputs_per_function;
    for (int i = 0; i < n; ++i) {
        // Compares positions, not written inputs, because constant FALSE inputs are skipped after
        // this test. With 2500 inputs the first function takes i from 0 to 1000, the second 1001
        // to 2000 and the third 2001 to 2499.
        if (i > limit) {
            limit += k_latch1_inputs_per_function;
            continue_latch1(out, block);
        }
        const field_rec& in = group_member(block, fld::LATCH1::RPT, i, fld::LATCH1::RPT_m::IN_);
        if (decide_bool(in) == bool_choice::never) continue;
        const char* in_alrm = member(i, fld::LATCH1::RPT_m::IN_ALRM_);
        switch (ovrd) {
        case bool_choice::at_run_time:
            emit(out, "if (%s == TRUE && %s == FALSE && %s == FALSE)\n", in.value.c_str(), in_alrm,
                 txt(block, fld::LATCH1::OVRD));
            break;
        case bool_choice::always:
            // A constant override stops latching, yet the body is still written, so the input
            // keeps its share in LOGICAL_OR.
            emit(out, "if (FALSE)\n");
            break;
        case bool_choice::never:
            emit(out, "if (%s == TRUE && %s == FALSE)\n", in.value.c_str(), in_alrm);
            break;
        }
        emit(out, "   {\n");
        emit(out, "   if (%s == 0 || %s == 0)\n", last_alrm, last_fa);
        // i + 1 is the input's place in the block, whether or not others were skipped. If input 3
        // comes first and input 5 next, FIRST_ALM stays 3 and their ALM_NO_ values are 1 and 2.
        emit(out, "      %s = %d;\n", first, i + 1);
        emit(out, "   %s = %s = %s = %s = TRUE;\n", in_alrm, latched, member(i, fld::LATCH1::RPT_m::SEL_), horn);
        emit(out, "   %s = %s = ++%s;\n", member(i, fld::LATCH1::RPT_m::ALM_NO_), last_fa, last_alrm);
        emit(out, "   }\n");
        emit(out, "   if (%s == TRUE)\n", in.value.c_str());
        emit(out, "      tb1=TRUE;\n");
    }
    emit(out, "%s = tb1;\n", txt(block, fld::LATCH1::LOGICAL_OR));
    emit(out, "}\n");
    return 0;
}

// Forcing writes the latch output itself, so after FORCE_MODE drops the forced value remains until
// trigger or reset changes it. TYPE is read at run time, so both variants are written; they differ
// when trigger and reset are TRUE together.
int gen_latch_f(block_rec& block) {
    FILE* out = block_stream();
    // Only a connected enable is looked at: an unconnected one, whatever its text,
    // leaves the code unwrapped.
    const bool wrapped = is_connected(block, fld::LATCH_F::B_ENABLE);
    if (wrapped) emit(out, "if (%s == TRUE)  {\n", txt(block, fld::LATCH_F::B_ENABLE));
    const char* output = txt(block, fld::LATCH_F::LATCH_F);
    const char* force = txt(block, fld::LATCH_F::B_FORCE);
    const char* trigger = txt(block, fld::LATCH_F::TRIGGER);
    const char* rst = txt(block, fld::LATCH_F::RST);
    emit(out, "if (%s == TRUE)\n", txt(block, fld::LATCH_F::FORCE_MODE));
    emit(out, "   {\n");
    emit(out, "   %s = TRUE;\n", force);
    emit(out, "   %s = %s;\n", output, txt(block, fld::LATCH_F::FORCE_IN));
    emit(out, "   }\n");
    emit(out, "else\n");
    emit(out, "   {\n");
    emit(out, "   %s = FALSE;\n", force);
    emit(out, "   if (%s == TRUE) /* LATCH_R */\n", txt(block, fld::LATCH_F::TYPE));
    emit(out, "      {\n");
    emit(out, "      if (%s == TRUE)\n", rst);
    emit(out, "         %s = FALSE;\n", output);
    emit(out, "      else if (%s == TRUE)\n", trigger);
    emit(out, "         %s = TRUE;\n", output);
    emit(out, "      }\n");
    emit(out, "   else /* LATCH */\n");
    emit(out, "      {\n");
    emit(out, "      if (%s == TRUE)\n", trigger);
    emit(out, "         %s = TRUE;\n", output);
    emit(out, "      else if (%s == TRUE)\n", rst);
    emit(out, "         %s = FALSE;\n", output);
    emit(out, "      }\n");
    emit(out, "   }\n");
    if (wrapped) emit(out, "}\n");
    return 0;
}
