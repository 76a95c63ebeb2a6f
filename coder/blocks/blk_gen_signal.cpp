#include "blocks/blk_gen_signal.h"

#include <string>

#include "blocks/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"

namespace {
const char* txt(block_rec& block, int pos) { return gen_text(block, pos).c_str(); }

// ---- Names: the output copies IN ----
constexpr int k_name_out = 1, k_name_in = 2;

int gen_name(block_rec& block) {
    emit(block_stream(), "%s = %s;\n", txt(block, k_name_out), txt(block, k_name_in));
    return 0;
}

// ---- Switches: the output takes NO while CTRL is true, NC otherwise ----
constexpr int k_sw_out = 1, k_sw_ctrl = 2, k_sw_nc = 3, k_sw_no = 4;

int gen_switch(block_rec& block, const char* test_format) {
    FILE* out = block_stream();
    const char* output = txt(block, k_sw_out);
    switch (decide_bool(block, k_sw_ctrl)) {
    case bool_choice::at_run_time:
        emit(out, test_format, txt(block, k_sw_ctrl));
        emit(out, "   %s = %s;\n", output, txt(block, k_sw_no));
        emit(out, "else\n");
        emit(out, "   %s = %s;\n", output, txt(block, k_sw_nc));
        break;
    case bool_choice::always:
        emit(out, "   %s = %s;\n", output, txt(block, k_sw_no));
        break;
    case bool_choice::never:
        emit(out, "   %s = %s;\n", output, txt(block, k_sw_nc));
        break;
    }
    return 0;
}

// One branch of the time switch: member copies from a connected input, the split
// milliseconds of a constant one.
void time_branch(FILE* out, block_rec& block, int from) {
    const char* output = txt(block, k_sw_out);
    emit(out, "   {\n");
    if (is_connected(block, from)) {
        emit(out, "   %s.sec = %s.sec;\n", output, txt(block, from));
        emit(out, "   %s.Usec = %s.Usec;\n", output, txt(block, from));
    } else {
        const time_split t = split_ms(time_text_ms(gen_text(block, from)));
        emit(out, "   %s.sec = %ld;\n", output, t.sec);
        emit(out, "   %s.Usec = %ld;\n", output, t.usec);
    }
    emit(out, "   }\n");
}

// ---- Reverse switches: IN goes to NO while CTRL is true, to NC otherwise ----
constexpr int k_rev_ctrl = 1, k_rev_dflt = 2, k_rev_in = 3, k_rev_nc = 4, k_rev_no = 5;

int gen_sw_rev(block_rec& block) {
    FILE* out = block_stream();
    const char* nc = txt(block, k_rev_nc);
    const char* no = txt(block, k_rev_no);
    const char* dflt = txt(block, k_rev_dflt);
    const char* in = txt(block, k_rev_in);
    switch (decide_bool(block, k_rev_ctrl)) {
    case bool_choice::at_run_time:
        emit(out, "if (%s)\n", txt(block, k_rev_ctrl));
        emit(out, "{\n");
        emit(out, "   %s = %s;\n", nc, dflt);
        emit(out, "   %s = %s;\n", no, in);
        emit(out, "}\n");
        emit(out, "else\n");
        emit(out, "{\n");
        emit(out, "   %s = %s;\n", nc, in);
        emit(out, "   %s = %s;\n", no, dflt);
        emit(out, "}\n");
        break;
    case bool_choice::always:
        emit(out, "   %s = %s;\n", nc, dflt);
        emit(out, "   %s = %s;\n", no, in);
        break;
    case bool_choice::never:
        emit(out, "   %s = %s;\n", nc, in);
        emit(out, "   %s = %s;\n", no, dflt);
        break;
    }
    return 0;
}

// ---- Minimum and maximum: on equal inputs the output takes IN_2 ----
constexpr int k_sel_out = 1, k_sel_in1 = 2, k_sel_in2 = 3;

int gen_select(block_rec& block, const char* test_format) {
    FILE* out = block_stream();
    emit(out, test_format, txt(block, k_sel_in1), txt(block, k_sel_in2));
    emit(out, "   %s = %s;\n", txt(block, k_sel_out), txt(block, k_sel_in1));
    emit(out, "else\n");
    emit(out, "   %s = %s;\n", txt(block, k_sel_out), txt(block, k_sel_in2));
    return 0;
}

// ---- Analog compare ----
constexpr int k_cmp_out = 1, k_cmp_equal = 2, k_cmp_in1 = 3, k_cmp_in2 = 4, k_cmp_hyster = 5;

void set_to(FILE* out, const char* output, const char* value) {
    emit(out, "      {\n");
    emit(out, "      %s = %s;\n", output, value);
    emit(out, "      }\n");
}
}  // namespace

int gen_a_name(block_rec& block) { return gen_name(block); }
int gen_b_name(block_rec& block) { return gen_name(block); }
int gen_i_name(block_rec& block) { return gen_name(block); }

int gen_a_sw(block_rec& block) { return gen_switch(block, "if (%s)\n"); }
int gen_b_sw(block_rec& block) { return gen_switch(block, "if (%s)\n"); }
int gen_i_sw(block_rec& block) { return gen_switch(block, "if (%s == TRUE)\n"); }

int gen_t_sw(block_rec& block) {
    FILE* out = block_stream();
    switch (decide_bool(block, k_sw_ctrl)) {
    case bool_choice::at_run_time:
        emit(out, "if (%s == TRUE)\n", txt(block, k_sw_ctrl));
        time_branch(out, block, k_sw_no);
        emit(out, "else\n");
        time_branch(out, block, k_sw_nc);
        break;
    case bool_choice::always:
        time_branch(out, block, k_sw_no);
        break;
    case bool_choice::never:
        time_branch(out, block, k_sw_nc);
        break;
    }
    return 0;
}

int gen_a_sw_rev(block_rec& block) { return gen_sw_rev(block); }
int gen_b_sw_rev(block_rec& block) { return gen_sw_rev(block); }

// Exactly one of EQ, LT and GT is TRUE on every pass.
int gen_i_compare(block_rec& block) {
    constexpr int k_eq = 1, k_lt = 2, k_gt = 3, k_in1 = 4, k_in2 = 5;
    FILE* out = block_stream();
    const char* in1 = txt(block, k_in1);
    const char* in2 = txt(block, k_in2);
    const auto outputs = [&](const char* gt, const char* lt, const char* eq) {
        emit(out, "   {\n");
        emit(out, "   %s = %s;\n", txt(block, k_gt), gt);
        emit(out, "   %s = %s;\n", txt(block, k_lt), lt);
        emit(out, "   %s = %s;\n", txt(block, k_eq), eq);
        emit(out, "   }\n");
    };
    emit(out, "if (%s > %s)\n", in1, in2);
    outputs("TRUE", "FALSE", "FALSE");
    emit(out, "else if (%s < %s)\n", in1, in2);
    outputs("FALSE", "TRUE", "FALSE");
    emit(out, "else\n");
    outputs("FALSE", "FALSE", "TRUE");
    return 0;
}

// A_COMPARE sets at IN_2 plus the positive part of HYSTER, resets below IN_2 plus
// its negative part, and keeps its value in between.
int gen_a_compare(block_rec& block) {
    FILE* out = block_stream();
    const char* output = txt(block, k_cmp_out);
    const char* in1 = txt(block, k_cmp_in1);
    const char* in2 = txt(block, k_cmp_in2);
    const char* hyster = txt(block, k_cmp_hyster);
    const bool in2_wired = is_connected(block, k_cmp_in2);
    if (is_connected(block, k_cmp_hyster)) {
        emit(out, "if (REAL_GEQ(%s,%s))\n", hyster, rc_name(0.0).c_str());
        emit(out, "   {\n");
        emit(out, "   if (REAL_GEQ(%s,\n", in1);
        emit(out, "       REAL_ADD(%s,%s)))\n", in2, hyster);
        set_to(out, output, "TRUE");
        emit(out, "   else if (REAL_LES(%s,%s))\n", in1, in2);
        set_to(out, output, "FALSE");
        emit(out, "   }\n");
        emit(out, "else\n");
        emit(out, "   {\n");
        emit(out, "   if (REAL_GEQ(%s,%s))\n", in1, in2);
        set_to(out, output, "TRUE");
        emit(out, "   else if (REAL_LES(%s,\n", in1);
        emit(out, "            REAL_ADD(%s,%s)))\n", in2, hyster);
        set_to(out, output, "FALSE");
        emit(out, "   }\n");
    } else {
        const double h = rc_number(hyster);
        if (h >= 0.0) {
            if (!in2_wired) {
                emit(out, "   if (REAL_GEQ(%s,%s))\n", in1, rc_name(rc_number(in2) + h).c_str());
            } else if (h == 0.0) {
                emit(out, "   if (REAL_GEQ(%s,%s))\n", in1, in2);
            } else {
                emit(out, "   if (REAL_GEQ(%s,\n", in1);
                emit(out, "       REAL_ADD(%s,%s)))\n", in2, hyster);
            }
            set_to(out, output, "TRUE");
            emit(out, "   else if (REAL_LES(%s,%s))\n", in1, in2);
            set_to(out, output, "FALSE");
        } else {
            emit(out, "   if (REAL_GEQ(%s,%s))\n", in1, in2);
            set_to(out, output, "TRUE");
            if (!in2_wired) {
                emit(out, "   else if (REAL_LES(%s,%s))\n", in1, rc_name(h + rc_number(in2)).c_str());
            } else {
                emit(out, "   else if (REAL_LES(%s,\n", in1);
                emit(out, "            REAL_ADD(%s,%s)))\n", in2, hyster);
            }
            set_to(out, output, "FALSE");
        }
    }
    emit(out, "if (REAL_EQU(%s,%s) == TRUE)\n", in1, in2);
    emit(out, "   %s = TRUE;\n", txt(block, k_cmp_equal));
    emit(out, "else\n");
    emit(out, "   %s = FALSE;\n", txt(block, k_cmp_equal));
    return 0;
}

int gen_a_min(block_rec& block) { return gen_select(block, "if (REAL_LES(%s,%s))\n"); }
int gen_a_max(block_rec& block) { return gen_select(block, "if (REAL_GTR(%s,%s))\n"); }

// Both limit tests look at IN, so with IN_LOW above IN_HI the high limit wins.
int gen_a_limiter(block_rec& block) {
    constexpr int k_out = 1, k_enable = 2, k_in = 3, k_low = 4, k_hi = 5;
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_enable);
    if (en == enable_state::suppressed) return 0;
    emit(out, "tr1 = %s;\n", txt(block, k_in));
    emit(out, "if (REAL_LES(%s, %s))\n", txt(block, k_in), txt(block, k_low));
    emit(out, "   tr1 = %s;\n", txt(block, k_low));
    emit(out, "if (REAL_GTR(%s, %s))\n", txt(block, k_in), txt(block, k_hi));
    emit(out, "   tr1 = %s;\n", txt(block, k_hi));
    emit(out, "%s = tr1;\n", txt(block, k_out));
    end_enable(out, en);
    return 0;
}

// REF held inside the window IN - HALF_DB to IN + HALF_DB.
int gen_a_deadband(block_rec& block) {
    constexpr int k_out = 1, k_enable = 2, k_in = 3, k_ref = 4, k_half = 5;
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_enable);
    if (en == enable_state::suppressed) return 0;
    emit(out, "tr1 = REAL_ADD(%s,%s);\n", txt(block, k_in), txt(block, k_half));
    emit(out, "if (REAL_LES(%s,tr1))\n", txt(block, k_ref));
    emit(out, "  tr1 = %s;\n", txt(block, k_ref));
    emit(out, "tr2 = REAL_SUB(%s,%s);\n", txt(block, k_in), txt(block, k_half));
    emit(out, "if (REAL_GTR(tr2,tr1))\n");
    emit(out, "  tr1 = tr2;\n");
    emit(out, "%s = tr1;\n", txt(block, k_out));
    end_enable(out, en);
    return 0;
}

// ---- Conversions ------------------------------------------------------------------

namespace {
constexpr int k_conv_enable = 1, k_conv_group = 2;

// Writes `one` for every instance of the conversion group, inside the enable rule.
template <typename F>
int each_conversion(block_rec& block, F one) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_conv_enable);
    if (en == enable_state::suppressed) return 0;
    const int n = group_instance_count(block, k_conv_group);
    for (int i = 0; i < n; ++i) one(out, i);
    end_enable(out, en);
    return 0;
}

const char* member(block_rec& block, int pos, int instance, int m) {
    return group_member(block, pos, instance, m).value.c_str();
}
}  // namespace

// Saturates at MININT and MAXINT, otherwise cuts toward zero.
int gen_a_to_int(block_rec& block) {
    return each_conversion(block, [&](FILE* out, int i) {
        const char* o = member(block, k_conv_group, i, 0);
        const char* in = member(block, k_conv_group, i, 1);
        emit(out, "if(REAL_LEQ(%s,REAL_FLOAT((int)MININT)))\n", in);
        emit(out, "   %s = MININT;\n", o);
        emit(out, "else if(REAL_GEQ(%s,REAL_FLOAT((int)MAXINT)))\n", in);
        emit(out, "   %s = MAXINT;\n", o);
        emit(out, "else %s = REAL_TRUNC(%s);\n", o, in);
    });
}

int gen_b_to_int(block_rec& block) {
    return each_conversion(block, [&](FILE* out, int i) {
        emit(out, "%s = (int) %s;\n", member(block, k_conv_group, i, 1), member(block, k_conv_group, i, 0));
    });
}

int gen_f_to_c(block_rec& block) {
    const std::string ratio = rc_name(5.0 / 9.0);
    const std::string offset = rc_name(32.0);
    return each_conversion(block, [&](FILE* out, int i) {
        emit(out, "%s = REAL_MUL(%s,\n", member(block, k_conv_group, i, 1), ratio.c_str());
        emit(out, "     REAL_SUB(%s,%s));\n", member(block, k_conv_group, i, 0), offset.c_str());
    });
}

int gen_c_to_f(block_rec& block) {
    const std::string offset = rc_name(32.0);
    const std::string ratio = rc_name(1.8);
    return each_conversion(block, [&](FILE* out, int i) {
        emit(out, "%s = REAL_ADD(%s,\n", member(block, k_conv_group, i, 1), offset.c_str());
        emit(out, "     REAL_MUL(%s,%s));\n", member(block, k_conv_group, i, 0), ratio.c_str());
    });
}

// Only the whole seconds are converted.
int gen_t_to_an(block_rec& block) {
    constexpr int k_out = 1, k_enable = 2, k_in = 3;
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_enable);
    if (en == enable_state::suppressed) return 0;
    emit(out, "%s=REAL_FLOAT((int)%s.sec);\n", txt(block, k_out), txt(block, k_in));
    end_enable(out, en);
    return 0;
}

// The time is taken as seconds since 1 January 1970 and split by the calendar routine.
int gen_t_to_hms(block_rec& block) {
    constexpr int k_enable = 1, k_year = 2, k_month = 3, k_day = 4, k_hour = 5, k_min = 6, k_sec = 7,
                  k_usec = 8, k_in = 9;
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_enable);
    if (en == enable_state::suppressed) return 0;
    emit(out, "{\n");
    emit(out, "struct hms time;\n");
    emit(out, "tohms(%s.sec,&time);\n", txt(block, k_in));
    emit(out, "%s = time.year;\n", txt(block, k_year));
    emit(out, "%s = time.month;\n", txt(block, k_month));
    emit(out, "%s = time.day;\n", txt(block, k_day));
    emit(out, "%s = time.hour;\n", txt(block, k_hour));
    emit(out, "%s = time.min;\n", txt(block, k_min));
    emit(out, "%s = time.sec;\n", txt(block, k_sec));
    emit(out, "%s = REAL_FLOAT(%s.Usec);\n", txt(block, k_usec), txt(block, k_in));
    emit(out, "}\n");
    end_enable(out, en);
    return 0;
}
