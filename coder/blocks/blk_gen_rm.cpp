#include "blocks/blk_gen_rm.h"

#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "template_fields.h"

namespace {
const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// A delay input takes effect when it is connected or its constant is not zero.
bool has_delay(block_rec& b, int pos) { return is_connected(b, pos) || rc_number(gen_text(b, pos)) != 0.0; }

// ---- A_2_RM -----------------------------------------------------------------------
namespace a2 {

const char* const k_modes[] = {"\"HSS\"", "\"LSS\"", "\"AVG\"", "\"MEDIAN\""};

bool known_mode(const std::string& text) {
    for (const char* m : k_modes)
        if (text == m) return true;
    return false;
}

// The fields that differ between the two inputs.
struct input_fields {
    int in, x0, x1, flt_out, lo_dly, hi_dly, flt, disable, value;
};

// Rate detection: a first-order filter of time constant 0.1 s in trapezoidal form;
// tb4 is set when the magnitude of its rate exceeds the limit.
void write_rate(FILE* o, block_rec& b, const input_fields& f) {
    const bool_choice rate = decide_bool(b, fld::A_2_RM::FAILONRATE);
    if (rate == bool_choice::never) {
        emit(o, "tb4 = FALSE;\n");
        return;
    }
    const std::string dt = rc_name(rg_period_s(b));
    const std::string c2 = rc_name(2.0);
    if (rate == bool_choice::at_run_time) emit(o, "if (%s == TRUE)\n", txt(b, fld::A_2_RM::FAILONRATE));
    emit(o, "   {\n");
    emit(o, "   tr2=REAL_MUL(\n");
    emit(o, "       REAL_SUB(REAL_ADD(%s,%s),REAL_MUL(%s,%s)),\n", txt(b, f.in), txt(b, f.x0), c2.c_str(),
         txt(b, f.x1));
    emit(o, "       REAL_DIV(%s,REAL_ADD(REAL_MUL(%s,%s),%s)));\n", dt.c_str(), c2.c_str(), rc_name(0.1).c_str(),
         dt.c_str());
    emit(o, "   %s = REAL_ADD(%s,tr2);\n", txt(b, f.x1), txt(b, f.x1));
    emit(o, "   tr2 = REAL_DIV(tr2,%s);\n", dt.c_str());
    emit(o, "   if (REAL_LES(tr2,%s))\n", rc_name(0.0).c_str());
    emit(o, "      tr2 = REAL_NEG(tr2);\n");
    emit(o, "   if (REAL_GTR(tr2,%s))\n", txt(b, fld::A_2_RM::FAILRATESP));
    emit(o, "      tb4 = TRUE;\n");
    emit(o, "   else\n");
    emit(o, "      tb4 = FALSE;\n");
    emit(o, "   }\n");
    if (rate == bool_choice::at_run_time) emit(o, "else tb4 = FALSE;\n");
    emit(o, "%s = %s;\n", txt(b, f.x0), txt(b, f.in));
}

// One limit test: `cmp` is REAL_LES or REAL_GTR, `fault` the temporary it sets.
void write_limit(FILE* o, block_rec& b, int in, int ovrd, const char* cmp, int sp, int dly, const char* fault) {
    const bool_choice override_choice = decide_bool(b, ovrd);
    if (override_choice == bool_choice::always) return;
    emit(o, "if (%s(%s,%s))\n", cmp, txt(b, in), txt(b, sp));
    emit(o, "   {\n");
    if (override_choice == bool_choice::at_run_time) emit(o, "   if (%s == FALSE)\n", txt(b, ovrd));
    emit(o, "      {\n");
    emit(o, "      tb5 = TRUE;\n");
    if (has_delay(b, fld::A_2_RM::ALM_DLY)) {
        emit(o, "      if (REAL_GEQ(%s,%s))\n", txt(b, dly), txt(b, fld::A_2_RM::ALM_DLY));
        emit(o, "         %s = TRUE;\n", fault);
        emit(o, "      else\n");
        emit(o, "         %s = REAL_ADD(%s,%s);\n", txt(b, dly), txt(b, dly), rc_name(rg_period_s(b) * 1000.0).c_str());
    } else {
        emit(o, "       %s = TRUE;\n", fault);
    }
    emit(o, "      }\n");
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   %s = %s;\n", txt(b, dly), rc_name(0.0).c_str());
}

// Steps shared by both inputs: rate, latched fault, low and high limit; `unusable`
// ends up TRUE for a failed input or one out of its limits, unless it is disabled.
void write_input_checks(FILE* o, block_rec& b, const input_fields& f, const char* unusable) {
    write_rate(o, b, f);
    emit(o, "tb2 = tb3 = tb5 = %s;\n", txt(b, f.flt_out));
    write_limit(o, b, f.in, fld::A_2_RM::OVRD_LO, "REAL_LES", fld::A_2_RM::LO_SP, f.lo_dly, "tb2");
    write_limit(o, b, f.in, fld::A_2_RM::OVRD_HI, "REAL_GTR", fld::A_2_RM::HI_SP, f.hi_dly, "tb3");
    emit(o, "%s = tb2 || tb3 || tb4 || %s;\n", unusable, txt(b, f.flt));
    emit(o, "if (%s == FALSE)\n", txt(b, f.disable));
    emit(o, "   %s = %s;\n", txt(b, f.flt_out), unusable);
    emit(o, "else\n");
    emit(o, "   %s = TRUE;\n", unusable);
    emit(o, "%s = %s;\n", txt(b, f.value), txt(b, f.in));
}

void write_selection(FILE* o, block_rec& b, const std::string& mode) {
    const char* out_ref = txt(b, fld::A_2_RM::A_2_RM);
    const char* i1 = txt(b, fld::A_2_RM::IN_1);
    const char* i2 = txt(b, fld::A_2_RM::IN_2);
    const char* af = txt(b, fld::A_2_RM::ALLFAIL_EQ);
    if (mode == "\"HSS\"" || mode == "\"LSS\"") {
        emit(o, mode == "\"HSS\"" ? "   if (REAL_GTR(%s,%s))\n" : "   if (REAL_LES(%s,%s))\n", i1, i2);
        emit(o, "      %s = %s;\n", out_ref, i1);
        emit(o, "   else\n");
        emit(o, "      %s = %s;\n", out_ref, i2);
    } else if (mode == "\"AVG\"") {
        emit(o, "   %s = REAL_DIV(REAL_ADD(%s,%s),%s);\n", out_ref, i1, i2, rc_name(2.0).c_str());
    } else if (mode == "\"MEDIAN\"") {
        emit(o, "   if(REAL_GTR(%s,%s))\n", i1, i2);
        emit(o, "      {\n");
        emit(o, "      if(REAL_GTR(%s,%s))\n", i1, af);
        emit(o, "         {\n");
        emit(o, "         if (REAL_GTR(%s,%s))\n", i2, af);
        emit(o, "            %s = %s;\n", out_ref, i2);
        emit(o, "         else\n");
        emit(o, "            %s = %s;\n", out_ref, af);
        emit(o, "         }\n");
        emit(o, "      else\n");
        emit(o, "         %s = %s;\n", out_ref, i1);
        emit(o, "      }\n");
        emit(o, "   else\n");
        emit(o, "      {\n");
        emit(o, "      if(REAL_GTR(%s,%s))\n", i2, af);
        emit(o, "         {\n");
        emit(o, "         if(REAL_GTR(%s,%s))\n", i1, af);
        emit(o, "            %s = %s;\n", out_ref, i1);
        emit(o, "         else\n");
        emit(o, "            %s = %s;\n", out_ref, af);
        emit(o, "         }\n");
        emit(o, "      else\n");
        emit(o, "         %s = %s;\n", out_ref, i2);
        emit(o, "      }\n");
    }
}
}  // namespace a2

// A_3_RM and T3_SEQ share the record code and read their fields at the same positions.
static_assert(fld::A_3_RM::A_3_RM == fld::T3_SEQ::T3_SEQ && fld::A_3_RM::IN_1 == fld::T3_SEQ::IN_1 &&
              fld::A_3_RM::HW_FLT_1 == fld::T3_SEQ::HW_FLT_1 && fld::A_3_RM::DISABLE_1 == fld::T3_SEQ::DISABLE_1 &&
              fld::A_3_RM::IN_2 == fld::T3_SEQ::IN_2 && fld::A_3_RM::HW_FLT_2 == fld::T3_SEQ::HW_FLT_2 &&
              fld::A_3_RM::DISABLE_2 == fld::T3_SEQ::DISABLE_2 && fld::A_3_RM::IN_3 == fld::T3_SEQ::IN_3 &&
              fld::A_3_RM::HW_FLT_3 == fld::T3_SEQ::HW_FLT_3 && fld::A_3_RM::DISABLE_3 == fld::T3_SEQ::DISABLE_3 &&
              fld::A_3_RM::ALLGOOD_EQ == fld::T3_SEQ::ALLGOOD_EQ &&
              fld::A_3_RM::MAXDIFF_SP == fld::T3_SEQ::MAXDIFF_SP && fld::A_3_RM::ALM_DLY == fld::T3_SEQ::ALM_DLY &&
              fld::A_3_RM::MAXDIFF2EQ == fld::T3_SEQ::MAXDIFF2EQ &&
              fld::A_3_RM::MAXDIFF3EQ == fld::T3_SEQ::MAXDIFF3EQ &&
              fld::A_3_RM::TWOGOOD_EQ == fld::T3_SEQ::TWOGOOD_EQ && fld::A_3_RM::SPREAD == fld::T3_SEQ::SPREAD &&
              fld::A_3_RM::VALUE_1 == fld::T3_SEQ::VALUE_1 && fld::A_3_RM::MAXDIFF_1 == fld::T3_SEQ::MAXDIFF_1 &&
              fld::A_3_RM::VALUE_2 == fld::T3_SEQ::VALUE_2 && fld::A_3_RM::MAXDIFF_2 == fld::T3_SEQ::MAXDIFF_2 &&
              fld::A_3_RM::VALUE_3 == fld::T3_SEQ::VALUE_3 && fld::A_3_RM::MAXDIFF_3 == fld::T3_SEQ::MAXDIFF_3 &&
              fld::A_3_RM::MAXDIFF_AL == fld::T3_SEQ::MAXDIFF_AL && fld::A_3_RM::ALL_FLT == fld::T3_SEQ::ALL_FLT &&
              fld::A_3_RM::NUM_GOOD == fld::T3_SEQ::NUM_GOOD && fld::A_3_RM::TEMP_TIME1 == fld::T3_SEQ::TEMP_TIME1 &&
              fld::A_3_RM::TEMP_TIME2 == fld::T3_SEQ::TEMP_TIME2 && fld::A_3_RM::TEMP_TIME3 == fld::T3_SEQ::TEMP_TIME3);

// ---- Three-input managers: A_3_RM and T3_SEQ share their field positions --------
namespace rm3 {
constexpr int in[3] = {fld::A_3_RM::IN_1, fld::A_3_RM::IN_2, fld::A_3_RM::IN_3};

// Pointer members bound at start-up, in their order.
struct pointer_line {
    const char* format;
    int pos;
};
constexpr pointer_line k_pointers[] = {
    {"%s_vars.output    =&%s;\n", fld::A_3_RM::A_3_RM},     {"%s_vars.dis_value1=&%s;\n", fld::A_3_RM::VALUE_1},
    {"%s_vars.dis_value2=&%s;\n", fld::A_3_RM::VALUE_2},    {"%s_vars.dis_value3=&%s;\n", fld::A_3_RM::VALUE_3},
    {"%s_vars.spread    =&%s;\n", fld::A_3_RM::SPREAD},     {"%s_vars.maxdiff_al=&%s;\n", fld::A_3_RM::MAXDIFF_AL},
    {"%s_vars.all_flt   =&%s;\n", fld::A_3_RM::ALL_FLT},    {"%s_vars.maxdiff_1 =&%s;\n", fld::A_3_RM::MAXDIFF_1},
    {"%s_vars.maxdiff_2 =&%s;\n", fld::A_3_RM::MAXDIFF_2},  {"%s_vars.maxdiff_3 =&%s;\n", fld::A_3_RM::MAXDIFF_3},
    {"%s_vars.num_good  =&%s;\n", fld::A_3_RM::NUM_GOOD},   {"%s_vars.temptime1 =&%s;\n", fld::A_3_RM::TEMP_TIME1},
    {"%s_vars.temptime2 =&%s;\n", fld::A_3_RM::TEMP_TIME2}, {"%s_vars.temptime3 =&%s;\n", fld::A_3_RM::TEMP_TIME3},
};

// Scalar members up to TWOGOOD_EQ, in their order.
constexpr pointer_line k_scalars[] = {
    {"%s_vars.disable1=%s;\n", fld::A_3_RM::DISABLE_1},    {"%s_vars.disable2=%s;\n", fld::A_3_RM::DISABLE_2},
    {"%s_vars.disable3=%s;\n", fld::A_3_RM::DISABLE_3},    {"%s_vars.hw_flt_1=%s;\n", fld::A_3_RM::HW_FLT_1},
    {"%s_vars.hw_flt_2=%s;\n", fld::A_3_RM::HW_FLT_2},     {"%s_vars.hw_flt_3=%s;\n", fld::A_3_RM::HW_FLT_3},
    {"%s_vars.maxdiff_sp=%s;\n", fld::A_3_RM::MAXDIFF_SP}, {"%s_vars.alm_dly=%s;\n", fld::A_3_RM::ALM_DLY},
    {"%s_vars.allgood_eq=%s;\n", fld::A_3_RM::ALLGOOD_EQ}, {"%s_vars.maxdiff2eq=%s;\n", fld::A_3_RM::MAXDIFF2EQ},
    {"%s_vars.maxdiff3eq=%s;\n", fld::A_3_RM::MAXDIFF3EQ}, {"%s_vars.twogood_eq=%s;\n", fld::A_3_RM::TWOGOOD_EQ},
};
constexpr const char* k_allfail = "%s_vars.allfail_eq=%s;\n";
constexpr const char* k_reset = "%s_vars.reset     =%s;\n";

// A scalar member: every pass when connected, once at start-up into `startup` otherwise.
void write_scalar(FILE* pass, FILE* startup, block_rec& b, const char* format, int pos) {
    emit(is_connected(b, pos) ? pass : startup, format, block_cname(b).c_str(), txt(b, pos));
}

// The period and the output pointers, into the body of RTinit_blks.
void write_bindings(block_rec& b) {
    FILE* rtx = output_streams.tmp_rtx;
    const char* v = block_cname(b).c_str();
    emit(rtx, "%s_vars.ts        =%s;\n", v, rc_name(rg_period_s(b) * 1000.0).c_str());
    for (const pointer_line& p : k_pointers) emit(rtx, p.format, v, txt(b, p.pos));
}

void write_declarations(block_rec& b, const char* type) {
    emit(output_streams.tmp_rt_v, "struct %s  %s_vars;\n", type, block_cname(b).c_str());
    emit(output_streams.tmp_hdr, "extern struct %s      %s_vars;\n", type, block_cname(b).c_str());
}

// A time member of the record: the struct when connected, else its seconds and
// microseconds every pass.
void write_time_member(FILE* o, block_rec& b, const char* connected_format, const char* member, int pos) {
    const char* v = block_cname(b).c_str();
    if (is_connected(b, pos)) {
        emit(o, connected_format, v, txt(b, pos));
        return;
    }
    const time_split t = split_ms(time_text_ms(gen_text(b, pos)));
    emit(o, "%s_vars.%s.sec  =%ld;\n", v, member, t.sec);
    emit(o, "%s_vars.%s.Usec =%ld;\n", v, member, t.usec);
}
}  // namespace rm3
}  // namespace

int gen_a_2_rm(block_rec& b) {
    using namespace a2;
    if (!known_mode(gen_text(b, fld::A_2_RM::NORMAL_EQ))) refuse_choice(b, fld::A_2_RM::NORMAL_EQ, "NORMAL_EQ");
    if (!known_mode(gen_text(b, fld::A_2_RM::MAXDIFF_EQ))) refuse_choice(b, fld::A_2_RM::MAXDIFF_EQ, "MAXDIFF_EQ");
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, fld::A_2_RM::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    const std::string c0 = rc_name(0.0);

    // Reset of the latched outputs; the delay accumulators keep counting.
    const bool_choice reset = decide_bool(b, fld::A_2_RM::RST);
    if (reset == bool_choice::at_run_time) emit(o, "if (%s == TRUE)\n", txt(b, fld::A_2_RM::RST));
    if (reset != bool_choice::never) {
        emit(o, "   {\n");
        for (int pos : {fld::A_2_RM::MAXDIFF_AL, fld::A_2_RM::IN_1_FLT, fld::A_2_RM::IN_2_FLT, fld::A_2_RM::ALL_FLT})
            emit(o, "   %s = FALSE;\n", txt(b, pos));
        emit(o, "   }\n");
    }

    // Input 1: tb1 unusable, ti1 failed or out of limits.
    write_input_checks(
        o, b,
        {fld::A_2_RM::IN_1, fld::A_2_RM::X0_1, fld::A_2_RM::X1_1, fld::A_2_RM::IN_1_FLT, fld::A_2_RM::LO_DLY_1,
         fld::A_2_RM::HI_DLY_1, fld::A_2_RM::FLT_1, fld::A_2_RM::DISABLE_1, fld::A_2_RM::VALUE_1},
        "tb1");
    emit(o, "ti1 = (int)tb1 || tb5;\n");
    emit(o, "tb1 = tb1 || tb5 || %s;\n", txt(b, fld::A_2_RM::DISABLE_1));

    // Input 2, held in tb2.
    write_input_checks(
        o, b,
        {fld::A_2_RM::IN_2, fld::A_2_RM::X0_2, fld::A_2_RM::X1_2, fld::A_2_RM::IN_2_FLT, fld::A_2_RM::LO_DLY_2,
         fld::A_2_RM::HI_DLY_2, fld::A_2_RM::FLT_2, fld::A_2_RM::DISABLE_2, fld::A_2_RM::VALUE_2},
        "tb2");
    emit(o, "if (ti1==TRUE && (tb2==TRUE || tb5))\n");
    emit(o, "   if((%s == FALSE) || (%s == FALSE))\n", txt(b, fld::A_2_RM::DISABLE_1), txt(b, fld::A_2_RM::DISABLE_2));
    emit(o, "      %s = TRUE;\n", txt(b, fld::A_2_RM::ALL_FLT));
    emit(o, "tb2 = tb2 || tb5 || %s;\n", txt(b, fld::A_2_RM::DISABLE_2));

    // Difference of the two inputs; no alarm while either override is on.
    emit(o, "tr1=REAL_SUB(%s,%s);\n", txt(b, fld::A_2_RM::IN_1), txt(b, fld::A_2_RM::IN_2));
    emit(o, "if (REAL_LES(tr1,%s))\n", c0.c_str());
    emit(o, "   tr1 = REAL_NEG(tr1);\n");
    emit(o, "tb3=%s;\n", txt(b, fld::A_2_RM::OVRD_LO));
    emit(o, "tb4=%s;\n", txt(b, fld::A_2_RM::OVRD_HI));
    emit(o, "tb5=tb3||tb4;\n");
    emit(o, "tb3=tb4=FALSE;\n");
    emit(o, "if(tb1==FALSE && tb2==FALSE && REAL_GTR(tr1,%s) && tb5==FALSE)\n", txt(b, fld::A_2_RM::MAXDIFF_SP));
    emit(o, "   {\n");
    emit(o, "   tb3 = TRUE;\n");
    if (has_delay(b, fld::A_2_RM::ALM_DLY)) {
        emit(o, "   if (REAL_GEQ(%s,%s))\n", txt(b, fld::A_2_RM::DLY_DIFF), txt(b, fld::A_2_RM::ALM_DLY));
        emit(o, "      %s = TRUE;\n", txt(b, fld::A_2_RM::MAXDIFF_AL));
        emit(o, "   else\n");
        emit(o, "      %s = REAL_ADD(%s,%s);\n", txt(b, fld::A_2_RM::DLY_DIFF), txt(b, fld::A_2_RM::DLY_DIFF),
             rc_name(rg_period_s(b) * 1000.0).c_str());
    } else {
        emit(o, "   %s = TRUE;\n", txt(b, fld::A_2_RM::MAXDIFF_AL));
    }
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", txt(b, fld::A_2_RM::DLY_DIFF), c0.c_str());
    emit(o, "   tb3 = FALSE;\n");
    emit(o, "   }\n");

    // Output selection; a branch that does not select takes one source as it is.
    auto pass_through = [&](const char* test, int source) {
        emit(o, "%s", test);
        emit(o, "   {\n");
        emit(o, "   %s = %s;\n", txt(b, fld::A_2_RM::SPREAD), c0.c_str());
        emit(o, "   %s = %s;\n", txt(b, fld::A_2_RM::A_2_RM), txt(b, source));
        emit(o, "   }\n");
    };
    emit(o, "if (tb1==FALSE && tb2==FALSE && tb3==FALSE && %s==FALSE)\n", txt(b, fld::A_2_RM::MAXDIFF_AL));
    emit(o, "   { /* all OK */\n");
    emit(o, "   %s = tr1;\n", txt(b, fld::A_2_RM::SPREAD));
    write_selection(o, b, gen_text(b, fld::A_2_RM::NORMAL_EQ));
    emit(o, "   }\n");
    pass_through("else if (tb1==FALSE && tb2==TRUE)\n", fld::A_2_RM::IN_1);
    pass_through("else if (tb1==TRUE && tb2==FALSE)\n", fld::A_2_RM::IN_2);
    emit(o, "else if ( (tb1==FALSE && tb2==FALSE && tb3==TRUE) ||\n");
    emit(o, "         (%s==TRUE && tb1==FALSE && tb2==FALSE) )\n", txt(b, fld::A_2_RM::MAXDIFF_AL));
    emit(o, "   { /* in1 & in2 OK, MAX_DIF alarm */\n");
    emit(o, "   %s = %s;\n", txt(b, fld::A_2_RM::SPREAD), c0.c_str());
    write_selection(o, b, gen_text(b, fld::A_2_RM::MAXDIFF_EQ));
    emit(o, "   }\n");
    pass_through("else\n", fld::A_2_RM::ALLFAIL_EQ);
    end_enable(o, en);
    return 0;
}

int gen_b_2_rm(block_rec& b) {
    FILE* o = block_stream();
    const bool delay = has_delay(b, fld::B_2_RM::DLY_TIME);
    emit(o, "if (%s == %s)\n", txt(b, fld::B_2_RM::IN_1), txt(b, fld::B_2_RM::IN_2));
    emit(o, "{\n");
    emit(o, "   %s = %s;\n", txt(b, fld::B_2_RM::B_2_RM), txt(b, fld::B_2_RM::IN_1));
    emit(o, "   %s = FALSE;\n", txt(b, fld::B_2_RM::ALM));
    if (delay) emit(o, "   %s = %s;\n", txt(b, fld::B_2_RM::TEMP_TIME), rc_name(0.0).c_str());
    emit(o, "}\n");
    emit(o, "else\n");
    emit(o, "{\n");
    emit(o, "   %s = %s;\n", txt(b, fld::B_2_RM::B_2_RM), txt(b, fld::B_2_RM::DFLT));
    if (delay) {
        emit(o, "   if (REAL_GEQ(%s,%s))\n", txt(b, fld::B_2_RM::TEMP_TIME), txt(b, fld::B_2_RM::DLY_TIME));
        emit(o, "      {\n");
    }
    emit(o, "      %s = TRUE;\n", txt(b, fld::B_2_RM::ALM));
    if (delay) {
        emit(o, "            }\n");
        emit(o, "         else\n");
        emit(o, "            {\n");
        emit(o, "            %s = REAL_ADD(%s,%s);\n", txt(b, fld::B_2_RM::TEMP_TIME), txt(b, fld::B_2_RM::TEMP_TIME),
             rc_name(rg_period_s(b)).c_str());
        emit(o, "            }\n");
    }
    emit(o, "}\n");
    return 0;
}

int gen_b_3_rm(block_rec& b) {
    constexpr int in[3] = {fld::B_3_RM::IN_1, fld::B_3_RM::IN_2, fld::B_3_RM::IN_3};
    constexpr int ovrd[3] = {fld::B_3_RM::OVRD_1, fld::B_3_RM::OVRD_2, fld::B_3_RM::OVRD_3};
    constexpr int flt[3] = {fld::B_3_RM::FLT_1, fld::B_3_RM::FLT_2, fld::B_3_RM::FLT_3};
    constexpr int temp_time[3] = {fld::B_3_RM::TEMP_TIME1, fld::B_3_RM::TEMP_TIME2, fld::B_3_RM::TEMP_TIME3};
    FILE* o = block_stream();

    const bool_choice reset = decide_bool(b, fld::B_3_RM::RST);
    if (reset == bool_choice::at_run_time) emit(o, "if (%s == TRUE)\n", txt(b, fld::B_3_RM::RST));
    if (reset != bool_choice::never)
        emit(o, "   %s = %s = %s = FALSE;\n", txt(b, flt[0]), txt(b, flt[1]), txt(b, flt[2]));

    // Mask of the inputs that are not overridden: weights 1, 2, 4.
    emit(o, "\n/* Calculate state (#1-7) of B_3_RM block based on OVRD_x/HW_FLT_x/FLT_x */\n");
    emit(o, "ti1=0;\n");
    for (int i = 0; i < 3; ++i) {
        const bool_choice c = decide_bool(b, ovrd[i]);
        if (c == bool_choice::always) continue;
        if (c == bool_choice::at_run_time) emit(o, "if(%s == FALSE)\n", txt(b, ovrd[i]));
        emit(o, "   ti1+=%d;\n", 1 << i);
    }

    const char* out_ref = txt(b, fld::B_3_RM::B_3_RM);
    emit(o, "switch(ti1)\n");
    emit(o, "   {\n");
    struct case_row {
        const char* comment;
        int a, c;  // inputs compared (index from 0), -1 none
        int good;
    };
    // Single inputs pass through, pairs must agree, all three vote two out of three.
    const case_row rows[8] = {
        {"all inputs BAD", -1, -1, 0},
        {"only INPUT #1 is OK", 0, -1, 1},
        {"only INPUT #2 is OK", 1, -1, 1},
        {"Input #1 and Number 2 are OK", 0, 1, 2},
        {"only INPUT #3 is OK", 2, -1, 1},
        {"Input #1 and Input #3 are OK", 0, 2, 2},
        {"Input #2 and Input #3 are OK", 1, 2, 2},
        {"All Inputs are OK", -1, -1, 3},
    };
    for (int k = 0; k < 8; ++k) {
        const case_row& r = rows[k];
        emit(o, "   case %d:  /* %s */\n", k, r.comment);
        emit(o, "      {\n");
        if (k == 0) {
            emit(o, "      %s = %s;\n", out_ref, txt(b, fld::B_3_RM::DFLT));
        } else if (k == 7) {
            emit(o, "      ti2 = 0;\n");
            for (int i = 0; i < 3; ++i) {
                emit(o, "      if (%s == TRUE)\n", txt(b, in[i]));
                emit(o, "         ti2 += %d;\n", 1 << i);
            }
            emit(o, "      if ((ti2 >= 5) || (ti2 == 3))\n");
            emit(o, "         %s = TRUE;\n", out_ref);
            emit(o, "      else\n");
            emit(o, "         %s = FALSE;\n", out_ref);
        } else if (r.c < 0) {
            emit(o, "      %s = %s;\n", out_ref, txt(b, in[r.a]));
        } else {
            emit(o, "      if (%s == %s)\n", txt(b, in[r.a]), txt(b, in[r.c]));
            emit(o, "         %s = %s;\n", out_ref, txt(b, in[r.a]));
            emit(o, "      else\n");
            emit(o, "         %s = %s;\n", out_ref, txt(b, fld::B_3_RM::DFLT));
        }
        emit(o, "      %s = %d;\n", txt(b, fld::B_3_RM::NUM_GOOD), r.good);
        emit(o, "      break;\n");
        emit(o, "      }\n");
    }
    emit(o, "   }\n");

    // Disagreement timers: a fault latches once the input has differed from the
    // output for the delay.
    for (int i = 0; i < 3; ++i) {
        const bool_choice c = decide_bool(b, ovrd[i]);
        if (c == bool_choice::always) continue;
        if (c == bool_choice::at_run_time) emit(o, "if(%s == FALSE)\n", txt(b, ovrd[i]));
        emit(o, "   {\n");
        emit(o, "   if (%s != %s)\n", txt(b, in[i]), out_ref);
        emit(o, "      {\n");
        emit(o, "      if (REAL_GEQ(%s,%s))\n", txt(b, temp_time[i]), txt(b, fld::B_3_RM::DLY_TIME));
        emit(o, "         %s = TRUE;\n", txt(b, flt[i]));
        emit(o, "      else\n");
        emit(o, "         %s = REAL_ADD(%s,%s);\n", txt(b, temp_time[i]), txt(b, temp_time[i]),
             rc_name(rg_period_s(b)).c_str());
        emit(o, "      }\n");
        emit(o, "   else if (%s == FALSE)\n", txt(b, flt[i]));
        emit(o, "      %s = %s;\n", txt(b, temp_time[i]), rc_name(0.0).c_str());
        emit(o, "   }\n");
        if (c == bool_choice::at_run_time) {
            emit(o, "else\n");
            emit(o, "   %s = %s;\n", txt(b, temp_time[i]), rc_name(0.0).c_str());
        }
    }
    return 0;
}

int gen_a_3_rm(block_rec& b) {
    using namespace rm3;
    FILE* o = block_stream();
    write_declarations(b, "a_3_rm");
    const char* v = block_cname(b).c_str();
    emit(o, "%s_vars.value1     =%s;\n", v, txt(b, in[0]));
    emit(o, "%s_vars.value2     =%s;\n", v, txt(b, in[1]));
    emit(o, "%s_vars.value3     =%s;\n", v, txt(b, in[2]));
    FILE* rtx = output_streams.tmp_rtx;
    for (const pointer_line& s : k_scalars) write_scalar(o, rtx, b, s.format, s.pos);
    write_scalar(o, rtx, b, k_allfail, fld::A_3_RM::ALLFAIL_EQ);
    write_scalar(o, rtx, b, k_reset, fld::A_3_RM::RST);
    write_bindings(b);
    emit(o, "a_3_rm(&%s_vars);\n", v);
    return 0;
}

int gen_t3_seq(block_rec& b) {
    using namespace rm3;
    FILE* o = block_stream();
    write_declarations(b, "t3_seq");
    const char* v = block_cname(b).c_str();
    write_time_member(o, b, "%s_vars.value1     =%s;\n", "value1", in[0]);
    write_time_member(o, b, "%s_vars.value2     =%s;\n", "value2", in[1]);
    write_time_member(o, b, "%s_vars.value3     =%s;\n", "value3", in[2]);
    FILE* init = output_streams.tmp_init;
    for (const pointer_line& s : k_scalars) {
        if (s.pos == fld::T3_SEQ::MAXDIFF_SP && !is_connected(b, fld::T3_SEQ::MAXDIFF_SP)) {
            // A constant difference is milliseconds, split into the time's members.
            const time_split t = split_ms(time_text_ms(gen_text(b, fld::T3_SEQ::MAXDIFF_SP)));
            emit(init, "(%s_vars.maxdiff_sp).sec=%ld;\n", v, t.sec);
            emit(init, "(%s_vars.maxdiff_sp).Usec=%ld;\n", v, t.usec);
            continue;
        }
        write_scalar(o, init, b, s.format, s.pos);
    }
    write_time_member(o, b, k_allfail, "allfail_eq", fld::T3_SEQ::ALLFAIL_EQ);
    write_scalar(o, init, b, k_reset, fld::T3_SEQ::RST);
    write_bindings(b);
    emit(o, "t3_seq(&%s_vars);\n", v);
    return 0;
}
