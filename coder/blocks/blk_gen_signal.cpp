#include "blocks/blk_gen_signal.h"

#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "template_fields.h"

namespace {
const char* txt(block_rec& block, int pos) { return gen_text(block, pos).c_str(); }

// A_NAME, B_NAME and I_NAME share one generator and read their fields at the same positions.
static_assert(fld::A_NAME::A_NAME == fld::B_NAME::B_NAME && fld::A_NAME::IN == fld::B_NAME::IN);
static_assert(fld::A_NAME::A_NAME == fld::I_NAME::I_NAME && fld::A_NAME::IN == fld::I_NAME::IN);

int gen_name(block_rec& block) {
    emit(block_stream(), "%s = %s;\n", txt(block, fld::A_NAME::A_NAME), txt(block, fld::A_NAME::IN));
    return 0;
}

// A_SW, B_SW and I_SW share one generator and read their fields at the same positions.
static_assert(fld::A_SW::A_SW == fld::B_SW::B_SW && fld::A_SW::CTRL == fld::B_SW::CTRL &&
              fld::A_SW::NC == fld::B_SW::NC && fld::A_SW::NO == fld::B_SW::NO);
static_assert(fld::A_SW::A_SW == fld::I_SW::I_SW && fld::A_SW::CTRL == fld::I_SW::CTRL &&
              fld::A_SW::NC == fld::I_SW::NC && fld::A_SW::NO == fld::I_SW::NO);

int gen_switch(block_rec& block, const char* test_format) {
    FILE* out = block_stream();
    const char* output = txt(block, fld::A_SW::A_SW);
    switch (decide_bool(block, fld::A_SW::CTRL)) {
    case bool_choice::at_run_time:
        emit(out, test_format, txt(block, fld::A_SW::CTRL));
        emit(out, "   %s = %s;\n", output, txt(block, fld::A_SW::NO));
        emit(out, "else\n");
        emit(out, "   %s = %s;\n", output, txt(block, fld::A_SW::NC));
        break;
    case bool_choice::always:
        emit(out, "   %s = %s;\n", output, txt(block, fld::A_SW::NO));
        break;
    case bool_choice::never:
        emit(out, "   %s = %s;\n", output, txt(block, fld::A_SW::NC));
        break;
    }
    return 0;
}

// One branch of the time switch: member copies from a connected input, the split
// milliseconds of a constant one.
void time_branch(FILE* out, block_rec& block, int from) {
    const char* output = txt(block, fld::T_SW::T_SW);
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

// A_SW_REV and B_SW_REV share one generator and read their fields at the same positions.
static_assert(fld::A_SW_REV::CTRL == fld::B_SW_REV::CTRL && fld::A_SW_REV::DFLT == fld::B_SW_REV::DFLT &&
              fld::A_SW_REV::IN == fld::B_SW_REV::IN && fld::A_SW_REV::NC == fld::B_SW_REV::NC &&
              fld::A_SW_REV::NO == fld::B_SW_REV::NO);

int gen_sw_rev(block_rec& block) {
    FILE* out = block_stream();
    const char* nc = txt(block, fld::A_SW_REV::NC);
    const char* no = txt(block, fld::A_SW_REV::NO);
    const char* dflt = txt(block, fld::A_SW_REV::DFLT);
    const char* in = txt(block, fld::A_SW_REV::IN);
    switch (decide_bool(block, fld::A_SW_REV::CTRL)) {
    case bool_choice::at_run_time:
        emit(out, "if (%s)\n", txt(block, fld::A_SW_REV::CTRL));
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

// A_MIN and A_MAX share one generator and read their fields at the same positions.
static_assert(fld::A_MIN::A_MIN == fld::A_MAX::A_MAX && fld::A_MIN::IN_1 == fld::A_MAX::IN_1 &&
              fld::A_MIN::IN_2 == fld::A_MAX::IN_2);

int gen_select(block_rec& block, const char* test_format) {
    FILE* out = block_stream();
    emit(out, test_format, txt(block, fld::A_MIN::IN_1), txt(block, fld::A_MIN::IN_2));
    emit(out, "   %s = %s;\n", txt(block, fld::A_MIN::A_MIN), txt(block, fld::A_MIN::IN_1));
    emit(out, "else\n");
    emit(out, "   %s = %s;\n", txt(block, fld::A_MIN::A_MIN), txt(block, fld::A_MIN::IN_2));
    return 0;
}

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
    switch (decide_bool(block, fld::T_SW::CTRL)) {
    case bool_choice::at_run_time:
        emit(out, "if (%s == TRUE)\n", txt(block, fld::T_SW::CTRL));
        time_branch(out, block, fld::T_SW::NO);
        emit(out, "else\n");
        time_branch(out, block, fld::T_SW::NC);
        break;
    case bool_choice::always:
        time_branch(out, block, fld::T_SW::NO);
        break;
    case bool_choice::never:
        time_branch(out, block, fld::T_SW::NC);
        break;
    }
    return 0;
}

int gen_a_sw_rev(block_rec& block) { return gen_sw_rev(block); }
int gen_b_sw_rev(block_rec& block) { return gen_sw_rev(block); }

// Exactly one of EQ, LT and GT is TRUE on every pass.
int gen_i_compare(block_rec& block) {
    FILE* out = block_stream();
    const char* in1 = txt(block, fld::I_COMPARE::IN_1);
    const char* in2 = txt(block, fld::I_COMPARE::IN_2);
    const auto outputs = [&](const char* gt, const char* lt, const char* eq) {
        emit(out, "   {\n");
        emit(out, "   %s = %s;\n", txt(block, fld::I_COMPARE::GT), gt);
        emit(out, "   %s = %s;\n", txt(block, fld::I_COMPARE::LT), lt);
        emit(out, "   %s = %s;\n", txt(block, fld::I_COMPARE::EQ), eq);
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
    const char* output = txt(block, fld::A_COMPARE::A_COMPARE);
    const char* in1 = txt(block, fld::A_COMPARE::IN_1);
    const char* in2 = txt(block, fld::A_COMPARE::IN_2);
    const char* hyster = txt(block, fld::A_COMPARE::HYSTER);
    const bool in2_wired = is_connected(block, fld::A_COMPARE::IN_2);
    if (is_connected(block, fld::A_COMPARE::HYSTER)) {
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
    emit(out, "   %s = TRUE;\n", txt(block, fld::A_COMPARE::A_EQUAL));
    emit(out, "else\n");
    emit(out, "   %s = FALSE;\n", txt(block, fld::A_COMPARE::A_EQUAL));
    return 0;
}

int gen_a_min(block_rec& block) { return gen_select(block, "if (REAL_LES(%s,%s))\n"); }
int gen_a_max(block_rec& block) { return gen_select(block, "if (REAL_GTR(%s,%s))\n"); }

// Both limit tests look at IN, so with IN_LOW above IN_HI the high limit wins.
int gen_a_limiter(block_rec& block) {
    FILE* out = block_stream();
    emit(out, "tr1 = %s;\n", txt(block, fld::A_LIMITER::IN));
    emit(out, "if (REAL_LES(%s, %s))\n", txt(block, fld::A_LIMITER::IN), txt(block, fld::A_LIMITER::IN_LOW));
    emit(out, "   tr1 = %s;\n", txt(block, fld::A_LIMITER::IN_LOW));
    emit(out, "if (REAL_GTR(%s, %s))\n", txt(block, fld::A_LIMITER::IN), txt(block, fld::A_LIMITER::IN_HI));
    emit(out, "   tr1 = %s;\n", txt(block, fld::A_LIMITER::IN_HI));
    emit(out, "%s = tr1;\n", txt(block, fld::A_LIMITER::A_LIMITER));
    return 0;
}

// REF held inside the window IN - HALF_DB to IN + HALF_DB.
int gen_a_deadband(block_rec& block) {
    FILE* out = block_stream();
    emit(out, "tr1 = REAL_ADD(%s,%s);\n", txt(block, fld::A_DEADBAND::IN), txt(block, fld::A_DEADBAND::HALF_DB));
    emit(out, "if (REAL_LES(%s,tr1))\n", txt(block, fld::A_DEADBAND::REF));
    emit(out, "  tr1 = %s;\n", txt(block, fld::A_DEADBAND::REF));
    emit(out, "tr2 = REAL_SUB(%s,%s);\n", txt(block, fld::A_DEADBAND::IN), txt(block, fld::A_DEADBAND::HALF_DB));
    emit(out, "if (REAL_GTR(tr2,tr1))\n");
    emit(out, "  tr1 = tr2;\n");
    emit(out, "%s = tr1;\n", txt(block, fld::A_DEADBAND::A_DEADBAND));
    return 0;
}

// ---- Conversions ------------------------------------------------------------------

namespace {
// The conversions read their enable and their group at the same positions.
static_assert(fld::A_TO_INT::B_ENABLE == fld::B_TO_INT::B_ENABLE && fld::A_TO_INT::RPT == fld::B_TO_INT::RPT);
static_assert(fld::A_TO_INT::B_ENABLE == fld::F_TO_C::B_ENABLE && fld::A_TO_INT::RPT == fld::F_TO_C::RPT);
static_assert(fld::A_TO_INT::B_ENABLE == fld::C_TO_F::B_ENABLE && fld::A_TO_INT::RPT == fld::C_TO_F::RPT);
// Writes `one` for every instance of the conversion group, inside the enable rule.
template <typename F>
int each_conversion(block_rec& block, F one) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, fld::A_TO_INT::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    const int n = group_instance_count(block, fld::A_TO_INT::RPT);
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
        const char* o = member(block, fld::A_TO_INT::RPT, i, fld::A_TO_INT::RPT_m::OUT_);
        const char* in = member(block, fld::A_TO_INT::RPT, i, fld::A_TO_INT::RPT_m::IN_);
        emit(out, "if(REAL_LEQ(%s,REAL_FLOAT((int)MININT)))\n", in);
        emit(out, "   %s = MININT;\n", o);
        emit(out, "else if(REAL_GEQ(%s,REAL_FLOAT((int)MAXINT)))\n", in);
        emit(out, "   %s = MAXINT;\n", o);
        emit(out, "else %s = REAL_TRUNC(%s);\n", o, in);
    });
}

int gen_b_to_int(block_rec& block) {
    return each_conversion(block, [&](FILE* out, int i) {
        emit(out, "%s = (int) %s;\n", member(block, fld::B_TO_INT::RPT, i, fld::B_TO_INT::RPT_m::OUT_),
             member(block, fld::B_TO_INT::RPT, i, fld::B_TO_INT::RPT_m::IN_));
    });
}

int gen_f_to_c(block_rec& block) {
    const std::string ratio = rc_name(5.0 / 9.0);
    const std::string offset = rc_name(32.0);
    return each_conversion(block, [&](FILE* out, int i) {
        emit(out, "%s = REAL_MUL(%s,\n", member(block, fld::F_TO_C::RPT, i, fld::F_TO_C::RPT_m::OUT_), ratio.c_str());
        emit(out, "     REAL_SUB(%s,%s));\n", member(block, fld::F_TO_C::RPT, i, fld::F_TO_C::RPT_m::IN_),
             offset.c_str());
    });
}

int gen_c_to_f(block_rec& block) {
    const std::string offset = rc_name(32.0);
    const std::string ratio = rc_name(1.8);
    return each_conversion(block, [&](FILE* out, int i) {
        emit(out, "%s = REAL_ADD(%s,\n", member(block, fld::C_TO_F::RPT, i, fld::C_TO_F::RPT_m::OUT_), offset.c_str());
        emit(out, "     REAL_MUL(%s,%s));\n", member(block, fld::C_TO_F::RPT, i, fld::C_TO_F::RPT_m::IN_),
             ratio.c_str());
    });
}

// Only the whole seconds are converted.
int gen_t_to_an(block_rec& block) {
    FILE* out = block_stream();
    emit(out, "%s=REAL_FLOAT((int)%s.sec);\n", txt(block, fld::T_TO_AN::T_TO_AN), txt(block, fld::T_TO_AN::IN));
    return 0;
}

// The time is taken as seconds since 1 January 1970 and split by the calendar routine.
int gen_t_to_hms(block_rec& block) {
    FILE* out = block_stream();
    emit(out, "{\n");
    emit(out, "struct hms time;\n");
    emit(out, "tohms(%s.sec,&time);\n", txt(block, fld::T_TO_HMS::IN));
    emit(out, "%s = time.year;\n", txt(block, fld::T_TO_HMS::YEAR));
    emit(out, "%s = time.month;\n", txt(block, fld::T_TO_HMS::MONTH));
    emit(out, "%s = time.day;\n", txt(block, fld::T_TO_HMS::DAY));
    emit(out, "%s = time.hour;\n", txt(block, fld::T_TO_HMS::HOUR));
    emit(out, "%s = time.min;\n", txt(block, fld::T_TO_HMS::MIN));
    emit(out, "%s = time.sec;\n", txt(block, fld::T_TO_HMS::SEC));
    emit(out, "%s = REAL_FLOAT(%s.Usec);\n", txt(block, fld::T_TO_HMS::MICROSEC), txt(block, fld::T_TO_HMS::IN));
    emit(out, "}\n");
    return 0;
}
