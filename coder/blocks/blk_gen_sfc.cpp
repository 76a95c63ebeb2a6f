#include "blocks/blk_gen_sfc.h"

#include <cctype>
#include <cmath>
#include <climits>
#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {
const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// Text equal to `word` in any letter case.
bool same_text_nocase(const std::string& text, const char* word) {
    size_t i = 0;
    for (; word[i] != '\0'; ++i)
        if (i >= text.size() ||
            std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(word[i])))
            return false;
    return i == text.size();
}

// The code below needs at least one instance of the group: with none it would be
// no valid C, so the run ends before anything of the block is written.
void require_instances(block_rec& b, int pos) {
    if (group_instance_count(b, pos) > 0) return;
    con_error("\n\nError:  Block %s: repeat group %s holds no instance; it needs at least one.\n\n", b.name.c_str(),
              gen_field(b, pos).name.c_str());
    coder_exit(2);
}

// ---- B_ACTION ---------------------------------------------------------------------
namespace act {

// One logical OR of the member of every instance of a group into a task temporary.
void write_sum(FILE* o, block_rec& b, const char* temp, int group, int member) {
    const int n = group_instance_count(b, group);
    emit(o, "         %s = %s", temp, group_member(b, group, 0, member).value.c_str());
    for (int i = 1; i < n; ++i) emit(o, " || %s", group_member(b, group, i, member).value.c_str());
    emit(o, ";\n");
}

// T_MR2 set by an action input, cleared by a reset (the reset wins).
void write_store(FILE* o, block_rec& b) {
    emit(o, "         if (tb2 == TRUE)\n");
    emit(o, "            %s = FALSE;\n", txt(b, fld::B_ACTION::T_MR2));
    emit(o, "         else if (tb1 == TRUE)\n");
    emit(o, "            %s = TRUE;\n", txt(b, fld::B_ACTION::T_MR2));
}

// E_TIME runs while the condition holds and sets T_MR1 once it has reached D_TIME;
// it is limited to D_TIME, so R_TIME never goes below zero.
void write_timer(FILE* o, block_rec& b, bool under_store) {
    if (under_store)
        emit(o, "         if (%s == TRUE)\n", txt(b, fld::B_ACTION::T_MR2));
    else
        emit(o, "         if ((tb1 == TRUE) && (tb2 == FALSE))\n");
    const char* e = txt(b, fld::B_ACTION::E_TIME);
    const char* d = txt(b, fld::B_ACTION::D_TIME);
    emit(o, "            {\n");
    emit(o, "            if (REAL_GEQ(%s,%s))\n", e, d);
    emit(o, "               %s = TRUE;\n", txt(b, fld::B_ACTION::T_MR1));
    emit(o, "            else\n");
    emit(o, "               %s=REAL_ADD(%s,%s);\n", e, e, rc_name(rg_period_s(b)).c_str());
    emit(o, "            }\n");
    emit(o, "         else\n");
    emit(o, "            {\n");
    emit(o, "            %s = FALSE;\n", txt(b, fld::B_ACTION::T_MR1));
    emit(o, "            %s = %s;\n", e, rc_name(0.0).c_str());
    emit(o, "            }\n");
    emit(o, "         if (REAL_GTR(%s,%s))\n", e, d);
    emit(o, "            %s = %s;\n", e, d);
    emit(o, "         %s = REAL_SUB(%s,%s);\n", txt(b, fld::B_ACTION::R_TIME), d, e);
}

// The code of qualifier q (1 to 8), after the two sums.
void write_qualifier(FILE* o, block_rec& b, int q) {
    write_sum(o, b, "tb1", fld::B_ACTION::RPTin, fld::B_ACTION::RPTin_m::IN_);
    write_sum(o, b, "tb2", fld::B_ACTION::RPTrst, fld::B_ACTION::RPTrst_m::RST_);
    const char* y = txt(b, fld::B_ACTION::B_ACTION);
    const char* mr1 = txt(b, fld::B_ACTION::T_MR1);
    const char* mr2 = txt(b, fld::B_ACTION::T_MR2);
    switch (q) {
    case 1:  // N
        emit(o, "         %s = tb1 && !tb2;\n", y);
        break;
    case 2:  // S
        emit(o, "         if (tb2 == TRUE)\n");
        emit(o, "            %s = FALSE;\n", y);
        emit(o, "         else if (tb1 == TRUE)\n");
        emit(o, "            %s = TRUE;\n", y);
        break;
    case 3:  // L
        write_timer(o, b, false);
        emit(o, "         %s = tb1 && !tb2 && !%s;\n", y, mr1);
        break;
    case 4:  // D
        write_timer(o, b, false);
        emit(o, "         %s = %s;\n", y, mr1);
        break;
    case 5:  // P
        emit(o, "         %s = tb1 && !%s && !tb2;\n", y, mr1);
        emit(o, "         %s = tb1;\n", mr1);
        break;
    case 6:  // SD
        write_store(o, b);
        write_timer(o, b, true);
        emit(o, "         %s = %s;\n", y, mr1);
        break;
    case 7:  // DS
        write_timer(o, b, false);
        emit(o, "         if (tb2 == TRUE)\n");
        emit(o, "            %s = FALSE;\n", y);
        emit(o, "         else if (%s == TRUE)\n", mr1);
        emit(o, "            %s = TRUE;\n", y);
        break;
    case 8:  // SL
        write_store(o, b);
        write_timer(o, b, true);
        emit(o, "         %s = %s && !%s;\n", y, mr2, mr1);
        break;
    default:
        break;
    }
}

// A constant qualifier truncated to an integer; a value beyond the range of int is
// held at its end (it selects no qualifier either way).
int constant_qualifier(const std::string& text) {
    const double v = rc_number(text);
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}
}  // namespace act
}  // namespace

int gen_sfc_step(block_rec& b) {
    const std::string& init_text = gen_text(b, fld::SFC_STEP::INIT);
    const bool starts_active = same_text_nocase(init_text, "\"ACTIVE\"");
    if (!starts_active && !init_text.empty() && !same_text_nocase(init_text, "\"INACTIVE\""))
        refuse_choice(b, fld::SFC_STEP::INIT, "INIT");
    require_instances(b, fld::SFC_STEP::RPTt);

    const char* s = txt(b, fld::SFC_STEP::SFC_STEP);
    const char* stay = txt(b, fld::SFC_STEP::TRAN_INT);
    emit(output_streams.tmp_init, starts_active ? "   %s = TRUE;\n" : "   %s = FALSE;\n", s);

    FILE* o = block_stream();
    const int n = group_instance_count(b, fld::SFC_STEP::RPTt);
    emit(o, "   if (%s == TRUE)\n", s);
    emit(o, "      {\n");
    // The first true condition in instance order wins: exactly one output is TRUE.
    for (int j = 0; j < n; ++j) {
        emit(o, j == 0 ? "      if (%s == TRUE)\n" : "      else if (%s == TRUE)\n",
             group_member(b, fld::SFC_STEP::RPTt, j, fld::SFC_STEP::RPTt_m::T_COND_).value.c_str());
        emit(o, "         {\n");
        emit(o, "         %s = FALSE;\n", stay);
        for (int k = 0; k < n; ++k)
            emit(o, k == j ? "         %s = TRUE;\n" : "         %s = FALSE;\n",
                 group_member(b, fld::SFC_STEP::RPTt, k, fld::SFC_STEP::RPTt_m::TRAN_).value.c_str());
        emit(o, "         }\n");
    }
    emit(o, "      else\n");
    emit(o, "         {\n");
    emit(o, "         %s = TRUE;\n", stay);
    for (int k = 0; k < n; ++k)
        emit(o, "         %s = FALSE;\n",
             group_member(b, fld::SFC_STEP::RPTt, k, fld::SFC_STEP::RPTt_m::TRAN_).value.c_str());
    emit(o, "         }\n");
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      %s = FALSE;\n", stay);
    for (int k = 0; k < n; ++k)
        emit(o, "      %s = FALSE;\n",
             group_member(b, fld::SFC_STEP::RPTt, k, fld::SFC_STEP::RPTt_m::TRAN_).value.c_str());
    emit(o, "      }\n");

    const char* t = txt(b, fld::SFC_STEP::ACTIVETIME);
    emit(o, "   /* Update ACTIVETIME output */\n");
    emit(o, "   if(%s == TRUE)\n", s);
    emit(o, "      %s = REAL_ADD(%s,%s);\n", t, t, rc_name(rg_period_s(b)).c_str());
    emit(o, "   else\n");
    emit(o, "      %s = %s;\n", t, rc_name(0.0).c_str());
    emit(o, "\n");
    return 0;
}

int gen_b_action(block_rec& b) {
    using namespace act;
    if (decide_bool(b, fld::B_ACTION::B_ENABLE) == bool_choice::never) return 0;  // disabled: no code at all
    require_instances(b, fld::B_ACTION::RPTin);
    require_instances(b, fld::B_ACTION::RPTrst);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, fld::B_ACTION::B_ENABLE);
    const char* ao = txt(b, fld::B_ACTION::ACT_OUT);
    if (!is_connected(b, fld::B_ACTION::ACT_Q)) {
        const int q = constant_qualifier(gen_text(b, fld::B_ACTION::ACT_Q));
        emit(o, "%s = %d;\n", ao, q);
        if (q >= 1 && q <= 8) write_qualifier(o, b, q);
    } else {
        // All cases share the timers and the stored state, so a change of qualifier
        // at run time goes on from the state the previous one left.
        emit(o, "   switch(%s)\n", txt(b, fld::B_ACTION::ACT_Q));
        emit(o, "      {\n");
        for (int q = 1; q <= 8; ++q) {
            emit(o, "      case %d:\n", q);
            emit(o, "         {\n");
            write_qualifier(o, b, q);
            emit(o, "         %s = %d;\n", ao, q);
            emit(o, "         break;\n");
            emit(o, "         }\n");
        }
        emit(o, "      default:\n");
        emit(o, "         {\n");
        emit(o, "         %s = 0;\n", ao);
        emit(o, "         break;\n");
        emit(o, "         }\n");
        emit(o, "      }\n");
    }
    end_enable(o, en);
    return 0;
}
