// Latch blocks: reset- and set-dominant latches, the alarm annunciator with first-alarm
// tracking, and the latch with a forced output.
#include <string>

#include "blocks/blk_gen_state.h"
#include "blocks/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"

int latch1_task_count = 0;

void reset_latch1_task_count() { latch1_task_count = 0; }

namespace {
// LATCH_R and LATCH
constexpr int k_lt_enable = 1;
constexpr int k_lt_trigger = 2;
constexpr int k_lt_rst = 3;
constexpr int k_lt_out = 4;
// LATCH1
constexpr int k_l1_enable = 1;
constexpr int k_l1_rst = 2;
constexpr int k_l1_ovrd = 3;
constexpr int k_l1_ackn = 4;
constexpr int k_l1_fa_rst = 5;
constexpr int k_l1_latched = 6;
constexpr int k_l1_or = 7;
constexpr int k_l1_horn = 8;
constexpr int k_l1_first = 9;
constexpr int k_l1_last_alrm = 10;
constexpr int k_l1_last_fa = 11;
constexpr int k_l1_group = 16;
constexpr int k_l1_in = 0;  // members of one input
constexpr int k_l1_sel = 1;
constexpr int k_l1_alm_no = 4;
constexpr int k_l1_in_alrm = 5;
// LATCH_F
constexpr int k_lf_enable = 1;
constexpr int k_lf_trigger = 2;
constexpr int k_lf_rst = 3;
constexpr int k_lf_out = 4;
constexpr int k_lf_force = 5;
constexpr int k_lf_type = 6;
constexpr int k_lf_force_mode = 7;
constexpr int k_lf_force_in = 8;

const char* txt(block_rec& block, int pos) { return gen_text(block, pos).c_str(); }
}  // namespace

int gen_latch_r(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_lt_enable);
    if (en == enable_state::suppressed) return 0;
    const char* output = txt(block, k_lt_out);
    emit(out, "if (%s == TRUE)\n", txt(block, k_lt_rst));
    emit(out, "   %s = FALSE;\n", output);
    switch (decide_bool(block, k_lt_trigger)) {
    case bool_choice::at_run_time:
        emit(out, "else if (%s == TRUE)\n", txt(block, k_lt_trigger));
        emit(out, "   %s = TRUE;\n", output);
        break;
    case bool_choice::always:
        emit(out, "else %s = TRUE;\n", output);
        break;
    case bool_choice::never:
        break;
    }
    end_enable(out, en);
    return 0;
}

int gen_latch(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_lt_enable);
    if (en == enable_state::suppressed) return 0;
    const char* output = txt(block, k_lt_out);
    const bool_choice trigger = decide_bool(block, k_lt_trigger);
    const bool_choice rst = decide_bool(block, k_lt_rst);
    if (trigger == bool_choice::at_run_time) emit(out, "if (%s)\n", txt(block, k_lt_trigger));
    if (trigger != bool_choice::never) emit(out, "   %s = TRUE;\n", output);
    if (trigger == bool_choice::at_run_time && rst == bool_choice::at_run_time) {
        emit(out, "else\n");
        emit(out, "   if (%s)\n", txt(block, k_lt_rst));
    } else if (trigger == bool_choice::at_run_time && rst == bool_choice::always) {
        emit(out, "else\n");
    }
    // The set input wins: with a constant TRUE trigger no reset is written.
    if (rst != bool_choice::never && trigger != bool_choice::always) emit(out, "      %s = FALSE;\n", output);
    end_enable(out, en);
    return 0;
}

namespace {
// Ends the rate-group function in the middle of a LATCH1 block and opens the
// continuation that the function calls last, handing over the OR collected so far.
void continue_latch1(FILE* out, block_rec& block) {
    const int n = latch1_task_count;
    emit(out, "}\n");
    emit(out, "LATCH1_TASK_%d(tb1);\n", n);
    emit(output_streams.tmp_hdr, "extern void LATCH1_TASK_%d(QXBOOLEAN);\n", n);
    emit(out, "}\n\n");
    emit(out, "void LATCH1_TASK_%d(QXBOOLEAN LogicalOr)\n", n);
    ++latch1_task_count;
    emit(out, "{\n");
    emit(out, "REAL  tr1,tr2,tr3,tr4,tr5;\n");
    emit(out, "INTEGER ti1,ti2,ti3,ti4,ti5,ti6,ti7;\n");
    emit(out, "QXBOOLEAN tb1,tb2,tb3,tb4,tb5;\n");
    emit(out, "unsigned short tus1, tus2, tus3;\n");
    emit(out, "unsigned int tusl1, tusl2;\n");
    emit(out, "short ts1, ts2;\n");
    emit(out, "int temp;\n");
    emit(out, "PSW ps;\n\n");
    if (is_connected(block, k_l1_enable)) emit(out, "if (%s == TRUE)\n", txt(block, k_l1_enable));
    emit(out, "{\n");
    emit(out, "   tb1 = LogicalOr;\n");
}
}  // namespace

int gen_latch1(block_rec& block) {
    FILE* out = block_stream();
    const bool_choice enable = decide_bool(block, k_l1_enable);
    if (enable == bool_choice::never) return 0;
    if (enable == bool_choice::at_run_time) emit(out, "if (%s == TRUE)\n", txt(block, k_l1_enable));
    emit(out, "{\n");
    const char* horn = txt(block, k_l1_horn);
    const char* latched = txt(block, k_l1_latched);
    const char* first = txt(block, k_l1_first);
    const char* last_alrm = txt(block, k_l1_last_alrm);
    const char* last_fa = txt(block, k_l1_last_fa);
    const int n = group_instance_count(block, k_l1_group);
    auto member = [&](int i, int m) { return group_member(block, k_l1_group, i, m).value.c_str(); };

    if (decide_bool(block, k_l1_rst) != bool_choice::never) {
        emit(out, "if (%s == TRUE)\n", txt(block, k_l1_rst));
        emit(out, "   {\n");
        emit(out, "   %s = FALSE;\n", horn);
        emit(out, "   %s = FALSE;\n", latched);
        for (int i = 0; i < n; ++i)
            emit(out, "   %s = %s = %s = FALSE;\n", member(i, k_l1_in_alrm), member(i, k_l1_sel), member(i, k_l1_alm_no));
        emit(out, "   %s = %s = 0;\n", last_alrm, first);
        emit(out, "   }\n");
    }
    if (decide_bool(block, k_l1_ackn) != bool_choice::never) {
        emit(out, "if (%s)\n", txt(block, k_l1_ackn));
        emit(out, "   %s = FALSE;\n", horn);
    }
    if (decide_bool(block, k_l1_fa_rst) != bool_choice::never) {
        emit(out, "if (%s)\n", txt(block, k_l1_fa_rst));
        emit(out, "   {\n");
        emit(out, "   %s = 0;\n", last_fa);
        emit(out, "   %s = 0;\n", first);
        emit(out, "   }\n");
    }
    emit(out, "tb1=FALSE;\n");

    const bool_choice ovrd = decide_bool(block, k_l1_ovrd);
    int limit = k_latch1_inputs_per_function;
    for (int i = 0; i < n; ++i) {
        if (i > limit) {
            limit += k_latch1_inputs_per_function;
            continue_latch1(out, block);
        }
        const field_rec& in = group_member(block, k_l1_group, i, k_l1_in);
        if (decide_bool(in) == bool_choice::never) continue;
        const char* in_alrm = member(i, k_l1_in_alrm);
        switch (ovrd) {
        case bool_choice::at_run_time:
            emit(out, "if (%s == TRUE && %s == FALSE && %s == FALSE)\n", in.value.c_str(), in_alrm,
                 txt(block, k_l1_ovrd));
            break;
        case bool_choice::always:
            emit(out, "if (FALSE)\n");
            break;
        case bool_choice::never:
            emit(out, "if (%s == TRUE && %s == FALSE)\n", in.value.c_str(), in_alrm);
            break;
        }
        emit(out, "   {\n");
        emit(out, "   if (%s == 0 || %s == 0)\n", last_alrm, last_fa);
        emit(out, "      %s = %d;\n", first, i + 1);
        emit(out, "   %s = %s = %s = %s = TRUE;\n", in_alrm, latched, member(i, k_l1_sel), horn);
        emit(out, "   %s = %s = ++%s;\n", member(i, k_l1_alm_no), last_fa, last_alrm);
        emit(out, "   }\n");
        emit(out, "   if (%s == TRUE)\n", in.value.c_str());
        emit(out, "      tb1=TRUE;\n");
    }
    emit(out, "%s = tb1;\n", txt(block, k_l1_or));
    emit(out, "}\n");
    return 0;
}

int gen_latch_f(block_rec& block) {
    FILE* out = block_stream();
    // Only a connected enable is looked at: an unconnected one, whatever its text,
    // leaves the code unwrapped.
    const bool wrapped = is_connected(block, k_lf_enable);
    if (wrapped) emit(out, "if (%s == TRUE)  {\n", txt(block, k_lf_enable));
    const char* output = txt(block, k_lf_out);
    const char* force = txt(block, k_lf_force);
    const char* trigger = txt(block, k_lf_trigger);
    const char* rst = txt(block, k_lf_rst);
    emit(out, "if (%s == TRUE)\n", txt(block, k_lf_force_mode));
    emit(out, "   {\n");
    emit(out, "   %s = TRUE;\n", force);
    emit(out, "   %s = %s;\n", output, txt(block, k_lf_force_in));
    emit(out, "   }\n");
    emit(out, "else\n");
    emit(out, "   {\n");
    emit(out, "   %s = FALSE;\n", force);
    emit(out, "   if (%s == TRUE) /* LATCH_R */\n", txt(block, k_lf_type));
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
