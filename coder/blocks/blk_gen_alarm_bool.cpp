// Boolean control and monitor blocks, the boolean function block, the artificial
// load block and the start-up flags of the field bus and the global data.
#include <cctype>
#include <string>

#include "blocks/blk_gen_alarm.h"
#include "blocks/blk_math.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "template_fields.h"

namespace {
// The pointer looks into the string that gen_text yields, so it holds only while that string is
// alive and unchanged.
const char* txt(block_rec& block, int pos) { return gen_text(block, pos).c_str(); }

// Names and expression pieces are matched without regard to case; the quotes of the
// application text become blanks.
void prepare_expression_text(std::string& text) {
    // Works in place, one character for one, so the length stays the same and a quoted name is
    // still separated from its neighbours by blanks. The cast to unsigned char is needed because
    // tolower is undefined for negative char values.
    for (char& c : text) {
        if (c == '"')
            c = ' ';
        else
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
}

// One timer of the monitor: runs while the setpoint is in this state, resets the
// other state's timer and elapsed flag.
void monitor_state(FILE* out, block_rec& block, int other_elapsed, int other_timer, int timer, int limit,
                   int elapsed, const std::string& zero, const std::string& period) {
    // The braces make the emitted lines one branch of the caller's if/else. The timer is tested
    // before the period is added, so the flag rises one pass after the limit is reached: with a
    // limit of 0.1 and a period of 0.04 the timer goes 0.04, 0.08, 0.12 and the fourth pass sets
    // the flag. After that the timer stops growing. A limit of 0 sets the flag on the first pass.
    emit(out, "   {\n");
    emit(out, "   %s = FALSE;\n", txt(block, other_elapsed));
    emit(out, "   %s = %s;\n", txt(block, other_timer), zero.c_str());
    emit(out, "   if(REAL_GEQ(%s,%s))\n", txt(block, timer), txt(block, limit));
    emit(out, "      %s = TRUE;\n", txt(block, elapsed));
    emit(out, "   else\n");
    emit(out, "      %s = REAL_ADD(%s,%s);\n", txt(block, timer), txt(block, timer), period.c_str());
    emit(out, "   }\n");
}

// Emits the body of the for header that gen_load_var writes just before, so the braces must stay.
// Each line computes x * x / x + x - x, which gives x back apart from rounding; the operand
// therefore neither grows nor reaches zero, and the division stays defined as long as the caller
// starts it at a nonzero value.
void write_dummy_work(FILE* out, const char* operand) {
    emit(out, "   {\n");
    for (int i = 0; i < 2; ++i)
        emit(out, "   %s = %s * %s / %s + %s - %s;\n", operand, operand, operand, operand, operand, operand);
    emit(out, "   }\n");
}
}  // namespace

// The emitted code settles the manual mode first, then the output from that mode, and last stores
// the four pulse inputs for the next pass. A pulse counts as rising when the input is TRUE and its
// stored copy is still FALSE.
int gen_b_ctl(block_rec& block) {
    FILE* out = block_stream();
    const char* output = txt(block, fld::B_CTL::B_CTL);
    const char* man = txt(block, fld::B_CTL::MAN);
    // A rising reset wins over a rising set; the automatic lock blocks the set.
    emit(out, "if((%s == TRUE) && (%s == FALSE))\n", txt(block, fld::B_CTL::RST_MAN), txt(block, fld::B_CTL::T_MMD0));
    emit(out, "   %s = FALSE;\n", man);
    emit(out, "else if ((%s == TRUE) && (%s == FALSE) && (%s == FALSE))\n", txt(block, fld::B_CTL::SET_MAN),
         txt(block, fld::B_CTL::T_MMD1), txt(block, fld::B_CTL::AUTO_LOCK));
    emit(out, "   %s = TRUE;\n", man);
    // In manual mode the setpoint changes only on rising pulses, the reset first.
    emit(out, "if(%s == TRUE)\n", txt(block, fld::B_CTL::SEL_ILCK));
    // The interlock comes first, then the automatic setpoint, then the manual pulses. In manual
    // mode without a rising pulse no branch assigns the output, so it keeps its value; after an
    // interlock is released in manual mode it therefore stays at the interlock setpoint until a
    // pulse moves it.
    emit(out, "   %s = %s;\n", output, txt(block, fld::B_CTL::ILCK_SP));
    emit(out, "else if(%s == FALSE)\n", man);
    emit(out, "   %s = %s;\n", output, txt(block, fld::B_CTL::AUTO_SP));
    emit(out, "else if((%s==TRUE) && (%s==FALSE))\n", txt(block, fld::B_CTL::RST_MAN_SP),
         txt(block, fld::B_CTL::T_MSP0));
    emit(out, "   %s = FALSE;\n", output);
    emit(out, "else if((%s==TRUE) && (%s==FALSE))\n", txt(block, fld::B_CTL::SET_MAN_SP),
         txt(block, fld::B_CTL::T_MSP1));
    emit(out, "   %s = TRUE;\n", output);
    // These copies must follow all the tests above, or no pulse would ever look rising. They are
    // taken on each pass whatever branch ran, so a set that rises under the automatic lock, or a
    // setpoint pulse that rises under the interlock, is used up and has to fall and rise again to
    // take effect.
    emit(out, "%s = %s;\n", txt(block, fld::B_CTL::T_MMD1), txt(block, fld::B_CTL::SET_MAN));
    emit(out, "%s = %s;\n", txt(block, fld::B_CTL::T_MMD0), txt(block, fld::B_CTL::RST_MAN));
    emit(out, "%s = %s;\n", txt(block, fld::B_CTL::T_MSP1), txt(block, fld::B_CTL::SET_MAN_SP));
    emit(out, "%s = %s;\n", txt(block, fld::B_CTL::T_MSP0), txt(block, fld::B_CTL::RST_MAN_SP));
    return 0;
}

int gen_b_ctl_t(block_rec& block) {
    // Manual mode stores the present command into the manual setpoint.
    require_storage(block, fld::B_CTL_T::MAN_SP);
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, fld::B_CTL_T::B_ENABLE);
    // A suppressed block gets no logic at all, and end_enable is not called for it.
    if (en == enable_state::suppressed) return 0;
    const char* output = txt(block, fld::B_CTL_T::B_CTL_T);
    const char* man = txt(block, fld::B_CTL_T::MAN);
    // Each rising toggle enters manual mode (unless locked) or leaves it; manual mode
    // starts from the present command.
    emit(out, "if((%s == TRUE) && (%s == FALSE))\n", txt(block, fld::B_CTL_T::MODE_TGGL),
         txt(block, fld::B_CTL_T::T_MD));
    emit(out, "   {\n");
    // The lock stops entry only: in manual mode a toggle goes to the else branch and leaves it
    // even when locked. Locked and already automatic, the else branch just writes FALSE again.
    emit(out, "   if((%s == FALSE) && (%s == FALSE))\n", txt(block, fld::B_CTL_T::AUTO_LOCK), man);
    emit(out, "      {\n");
    emit(out, "      %s = TRUE;\n", man);
    // The output is assigned further down, so here it still holds the command of the previous
    // pass, which is what makes the change to manual free of a jump.
    emit(out, "      %s = %s;\n", txt(block, fld::B_CTL_T::MAN_SP), output);
    emit(out, "      }\n");
    emit(out, "   else\n");
    emit(out, "      %s = FALSE;\n", man);
    emit(out, "   }\n");
    // The interlock overrides the output but leaves the manual setpoint alone, so in manual mode
    // the earlier command returns once the interlock is released, unlike in gen_b_ctl.
    emit(out, "if(%s == TRUE)\n", txt(block, fld::B_CTL_T::SEL_ILCK));
    emit(out, "   %s = %s;\n", output, txt(block, fld::B_CTL_T::ILCK_SP));
    emit(out, "else if(%s == FALSE)\n", man);
    emit(out, "   %s = %s;\n", output, txt(block, fld::B_CTL_T::AUTO_SP));
    emit(out, "else\n");
    emit(out, "   %s = %s;\n", output, txt(block, fld::B_CTL_T::MAN_SP));
    emit(out, "%s = %s;\n", txt(block, fld::B_CTL_T::T_MD), txt(block, fld::B_CTL_T::MODE_TGGL));
    end_enable(out, en);
    return 0;
}

// The emitted code times how long the setpoint has been in its present state, forms the two
// feedback states, and reports a failure when the time is up and the feedback does not agree.
// Since each branch clears the other state's elapsed flag, T_MR1 and T_MR0 are not both TRUE after
// it.
int gen_b_mon(block_rec& block) {
    FILE* out = block_stream();
    const std::string zero = rc_name(0.0);
    // The timers grow by this period in seconds on each pass, so TIME_1 and TIME_0 are in seconds
    // too.
    const std::string period = rc_name(rg_period_s(block));
    emit(out, "if(%s == TRUE)\n", txt(block, fld::B_MON::MON_SP));
    monitor_state(out, block, fld::B_MON::T_MR0, fld::B_MON::T_T0, fld::B_MON::T_T1, fld::B_MON::TIME_1,
                  fld::B_MON::T_MR1, zero, period);
    emit(out, "else\n");
    monitor_state(out, block, fld::B_MON::T_MR1, fld::B_MON::T_T1, fld::B_MON::T_T0, fld::B_MON::TIME_0,
                  fld::B_MON::T_MR0, zero, period);
    // The state comes from the limit feedback where it is used, else from the time alone.
    emit(out, "%s = (%s) ? %s : %s;\n", txt(block, fld::B_MON::T_FB1), txt(block, fld::B_MON::FB_1_ENB),
         txt(block, fld::B_MON::FB_1), txt(block, fld::B_MON::T_MR1));
    emit(out, "%s = (%s) ? %s : %s;\n", txt(block, fld::B_MON::T_FB0), txt(block, fld::B_MON::FB_0_ENB),
         txt(block, fld::B_MON::FB_0), txt(block, fld::B_MON::T_MR0));
    // A state is confirmed only when the two feedbacks disagree; both TRUE or both FALSE confirms
    // neither.
    emit(out, "%s = %s && !%s;\n", txt(block, fld::B_MON::PV1), txt(block, fld::B_MON::T_FB1),
         txt(block, fld::B_MON::T_FB0));
    emit(out, "%s = !%s && %s;\n", txt(block, fld::B_MON::PV0), txt(block, fld::B_MON::T_FB1),
         txt(block, fld::B_MON::T_FB0));
    // Without feedback, PV1 equals T_MR1 and no failure can arise. With only FB_1 in use and stuck
    // at TRUE, a FALSE setpoint raises T_MR0 after TIME_0, PV0 stays FALSE and FAIL_0 is set.
    emit(out, "%s = %s && !%s;\n", txt(block, fld::B_MON::FAIL_1), txt(block, fld::B_MON::T_MR1),
         txt(block, fld::B_MON::PV1));
    emit(out, "%s = %s && !%s;\n", txt(block, fld::B_MON::FAIL_0), txt(block, fld::B_MON::T_MR0),
         txt(block, fld::B_MON::PV0));
    emit(out, "%s = %s || %s;\n", txt(block, fld::B_MON::FAIL), txt(block, fld::B_MON::FAIL_1),
         txt(block, fld::B_MON::FAIL_0));
    return 0;
}

int gen_b_function(block_rec& block) {
    FILE* out = block_stream();
    const int inputs = group_instance_count(block, fld::B_FUNCTION::RPTin);
    const int pieces = group_instance_count(block, fld::B_FUNCTION::RPTfunct);
    // The locals occupy task stack.
    const int rg = rategrp_index(gen_text(block, fld::B_FUNCTION::RATEGRP));
    // A rate group index outside the table adds nothing.
    if (rg >= 0 && rg < static_cast<int>(sizeof rg_extra_stack / sizeof rg_extra_stack[0]))
        rg_extra_stack[rg] += inputs;
    // Names and pieces are rewritten in the block's own fields before anything is emitted, so the
    // declarations, the assignments and the expression below agree in case.
    for (int i = 0; i < inputs; ++i)
        prepare_expression_text(group_member(block, fld::B_FUNCTION::RPTin, i, fld::B_FUNCTION::RPTin_m::NAME_).value);
    for (int i = 0; i < pieces; ++i)
        prepare_expression_text(
            group_member(block, fld::B_FUNCTION::RPTfunct, i, fld::B_FUNCTION::RPTfunct_m::FUNCT_).value);

    // The braces give the locals their own scope, so another block may use the same input names.
    emit(out, "   {\n");
    emit(out, "   QXBOOLEAN ");
    for (int i = 0; i < inputs; ++i) {
        const char* name =
            group_member(block, fld::B_FUNCTION::RPTin, i, fld::B_FUNCTION::RPTin_m::NAME_).value.c_str();
        if (i + 1 < inputs)
            emit(out, "%s,", name);
        else
            emit(out, "%s;\n", name);
    }
    // Each local is loaded from its input before the expression runs, as the expression refers to
    // the names and not to the signals.
    for (int i = 0; i < inputs; ++i)
        emit(out, "  %s = %s;\n",
             group_member(block, fld::B_FUNCTION::RPTin, i, fld::B_FUNCTION::RPTin_m::NAME_).value.c_str(),
             group_member(block, fld::B_FUNCTION::RPTin, i, fld::B_FUNCTION::RPTin_m::IN_).value.c_str());
    // The pieces form one expression spread over several lines, with the semicolon after the last.
    // A newline separates them, so a name or operator cannot run on from one piece into the next.
    emit(out, "   %s = ", txt(block, fld::B_FUNCTION::B_FUNCTION));
    for (int i = 0; i < pieces; ++i) {
        if (i == 0)
            emit(out, "%s",
                 group_member(block, fld::B_FUNCTION::RPTfunct, i, fld::B_FUNCTION::RPTfunct_m::FUNCT_).value.c_str());
        else
            emit(out, "\n            %s",
                 group_member(block, fld::B_FUNCTION::RPTfunct, i, fld::B_FUNCTION::RPTfunct_m::FUNCT_).value.c_str());
    }
    emit(out, ";\n");
    emit(out, "   }\n");
    return 0;
}

int gen_load_var(block_rec& block) {
    FILE* out = block_stream();
    const char* operand = txt(block, fld::LOAD_VAR::ATEMP2);
    const char* low = txt(block, fld::LOAD_VAR::IN_LOW);
    const std::string fresh = rc_name(44.44);
    // The operand is set afresh on each pass, so the dummy work starts from the same nonzero
    // value.
    emit(out, "%s = %s;\n", operand, fresh.c_str());
    if (text_is_true(gen_text(block, fld::LOAD_VAR::RAMP))) {
        const char* rate = txt(block, fld::LOAD_VAR::RAMP_RATE);
        const char* position = txt(block, fld::LOAD_VAR::ATEMP1);
        const char* falling = txt(block, fld::LOAD_VAR::BTEMP1);
        const std::string zero = rc_name(0.0);
        // The step per pass; the period is written as a plain number here.
        const double period = rg_period_s(block);
        // The ramp position runs from 0 to 1, so RAMP_RATE is the time of one full stroke in
        // seconds: a period of 0.04 and a rate of 10 give a step of 0.004, or 250 passes. A rate
        // of zero gives a zero step instead of a division by zero; for a constant this is settled
        // here, for a connected input in the emitted code.
        if (!is_connected(block, fld::LOAD_VAR::RAMP_RATE)) {
            if (rc_number(gen_text(block, fld::LOAD_VAR::RAMP_RATE)) == 0.0)
                emit(out, "tr2=%s;\n", zero.c_str());
            else
                emit(out, "tr2=REAL_DIV(%1.9f,%s);\n", period, rate);
        } else {
            emit(out, "if (REAL_EQU(%s,%s) == TRUE)\n", rate, zero.c_str());
            emit(out, "   tr2 = %s;\n", zero.c_str());
            emit(out, "else tr2=REAL_DIV(%1.9f,%s);\n", period, rate);
        }
        emit(out, "if (%s == TRUE)\n", falling);
        emit(out, "   tr1=%s=REAL_SUB(%s,tr2);\n", position, position);
        emit(out, "else\n");
        emit(out, "   tr1=%s=REAL_ADD(%s,tr2);\n", position, position);
        // Only the working value is limited at the ends, where the direction turns.
        const std::string one = rc_name(1.0);
        emit(out, "if (REAL_GTR(tr1, %s))\n", one.c_str());
        // The comma joins both assignments into one statement, so the emitted if needs no braces.
        emit(out, "   tr1=%s,%s=TRUE;\n", one.c_str(), falling);
        emit(out, "else if (REAL_LES(tr1, %s))\n", zero.c_str());
        emit(out, "   tr1=%s,%s=FALSE;\n", zero.c_str(), falling);
        // Scales the 0 to 1 position to the load range: with limits 100 and 500, a position of
        // 0.25 gives 200 iterations. A result below 1 skips the loop.
        emit(out, "tr1 = REAL_ADD(%s,REAL_MUL(tr1,REAL_SUB(%s,%s)));\n", low, txt(block, fld::LOAD_VAR::IN_HIGH), low);
        emit(out, "%s = tr1;\n", txt(block, fld::LOAD_VAR::LOAD_VAR));
        emit(out, "for (ti1=REAL_TRUNC(tr1); ti1>0; ti1--)\n");
    } else {
        emit(out, "%s = %s;\n", txt(block, fld::LOAD_VAR::LOAD_VAR), low);
        emit(out, "for (ti1=REAL_TRUNC(%s); ti1>0; ti1--)\n", low);
    }
    write_dummy_work(out, operand);
    return 0;
}

// Each variable gets an extern line in the header stream and one definition in the RAM stream, so
// a second call would define them twice. Only the two int flags also get a starting value in the
// init stream.
void gen_freerun_tasks() {
    output_streams_t& o = output_streams;
    emit(o.tmp_hdr, "extern int FieldBusUsed;\n");
    emit(o.tmp_ram, "int FieldBusUsed;\n");
    emit(o.tmp_init, "   FieldBusUsed = FALSE;\n");
    emit(o.tmp_hdr, "extern int HasGdxBlock;\n");
    emit(o.tmp_hdr, "extern STRNG GdxFileName;\n");
    emit(o.tmp_hdr, "extern char GdxFileCmd[];\n");
    emit(o.tmp_ram, "int HasGdxBlock;\n");
    emit(o.tmp_ram, "STRNG GdxFileName;\n");
    emit(o.tmp_ram, "char GdxFileCmd[10];\n");
    emit(o.tmp_init, "   HasGdxBlock = FALSE;\n");
}
