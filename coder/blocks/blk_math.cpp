// Math and logic block generators: arithmetic on REAL and INTEGER values, guarded
// division, logarithm, exponential, power and root, the logic gates, the running
// average, and the formula blocks CALCULATE and CALC_PLUS.
//
// Of the platform conditions these blocks test, only the non-finite checks can be
// met by a configuration this tool reaches (a simulation build or a CPU of the 5200
// family); the limited-math refusals and the error-flag guards belong to CPUs that no
// block of an application can select, so they are not written.
#include "blocks/blk_math.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/storage.h"
#include "core/settings.h"
#include "template_fields.h"

// Words of extra stack by rate group, indexed by rategrp_index. CALCULATE adds one word for each
// input and CALC_PLUS one for each input and output, and the sums run on from block to block
// because nothing in this file clears them.
int rg_extra_stack[10] = {};

namespace {
const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }
// The pointer leads into the field's own value, so it goes stale once that value is edited. The
// formula blocks therefore finish edit_text on their names and lines before they write anything
// out.
const char* member_txt(block_rec& b, int pos, int instance, int member) {
    return group_member(b, pos, instance, member).value.c_str();
}
// The string is returned by value, so zero().c_str() is good only until the end of the statement
// that calls it. Use it directly in the emit call; a pointer kept in a local variable, as is done
// for field texts, would dangle.
std::string zero() { return rc_name(0.0); }

// Non-finite results are caught in the generated code on a simulation build and on
// the CPUs of the 5200 family.
bool finite_check_target() { return simulate_mode != 0 || platform_flags.cpu_5200_family != 0; }
// CALCULATE and CALC_PLUS both add to the stack of their rate group.
static_assert(fld::CALCULATE::RATEGRP == fld::CALC_PLUS::RATEGRP);

// Reads the rate group at CALCULATE's position for both formula blocks, which the assertion above
// makes valid.
void add_stack_words(block_rec& b, int words) {
    const int rg = rategrp_index(gen_text(b, fld::CALCULATE::RATEGRP));
    // A rate group index below 0 or past the end of the table is passed over without a message,
    // and the words are then counted nowhere.
    if (rg >= 0 && rg < static_cast<int>(sizeof rg_extra_stack / sizeof rg_extra_stack[0])) rg_extra_stack[rg] += words;
}

// ---- Repeat-input arithmetic -------------------------------------------------------

// ADD, MULTIPLY, I_ADD and I_MULTIPLY share one generator and read their fields at the same positions.
static_assert(fld::ADD::ADD == fld::MULTIPLY::MULTIPLY && fld::ADD::B_ENABLE == fld::MULTIPLY::B_ENABLE &&
              fld::ADD::RPT == fld::MULTIPLY::RPT && fld::ADD::RPT_m::IN_ == fld::MULTIPLY::RPT_m::IN_);
// Each assertion ties one more block type to ADD's layout, because the shared code reads every
// block through the ADD constants. If a template moves a field, the build stops here rather than
// the generator reading the wrong field.
static_assert(fld::ADD::ADD == fld::I_ADD::I_ADD && fld::ADD::B_ENABLE == fld::I_ADD::B_ENABLE &&
              fld::ADD::RPT == fld::I_ADD::RPT && fld::ADD::RPT_m::IN_ == fld::I_ADD::RPT_m::IN_);
static_assert(fld::ADD::ADD == fld::I_MULTIPLY::I_MULTIPLY && fld::ADD::B_ENABLE == fld::I_MULTIPLY::B_ENABLE &&
              fld::ADD::RPT == fld::I_MULTIPLY::RPT && fld::ADD::RPT_m::IN_ == fld::I_MULTIPLY::RPT_m::IN_);

// "   OUT = " and the inputs of the group at `group`: `each` before every input but
// the last, the last plainly, then `closing` once per joined input.
void chain(block_rec& b, int out, int group, const char* each, const char* closing) {
    FILE* o = block_stream();
    const int n = group_instance_count(b, group);
    emit(o, "   %s = ", txt(b, out));
    for (int k = 0; k < n; ++k) {
        // The last input closes the nesting and so takes no operator. With inputs a, b and c and
        // the ADD format the result is OUT = REAL_ADD(a, REAL_ADD(b, c)); a single input gives
        // just OUT = a.
        if (k + 1 < n)
            emit(o, each, member_txt(b, group, k, fld::ADD::RPT_m::IN_));
        else
            emit(o, "%s", member_txt(b, group, k, fld::ADD::RPT_m::IN_));
    }
    // Starts at 1 because n inputs open n - 1 calls: three inputs need two closing brackets and
    // one input needs none.
    for (int k = 1; k < n; ++k) emit(o, "%s", closing);
    emit(o, ";\n");
}

// Here `each` is used as a format and must hold exactly one %s for the input, while `closing` is
// written as plain text.
int repeat_arith(block_rec& b, const char* each, const char* closing) {
    chain(b, fld::ADD::ADD, fld::ADD::RPT, each, closing);
    return 0;
}

int gen_add(block_rec& b) { return repeat_arith(b, "\n       REAL_ADD(%s, ", ")"); }
int gen_multiply(block_rec& b) { return repeat_arith(b, "\n       REAL_MUL(%s, ", ")"); }
// The integer forms use infix operators and open no bracket, so their closing text is empty: a, b
// and c give a + b + c.
int gen_i_add(block_rec& b) { return repeat_arith(b, "\n      %s + ", ""); }
int gen_i_multiply(block_rec& b) { return repeat_arith(b, "\n       %s* ", ""); }

// ---- Two- and one-operand blocks -----------------------------------------------------

// SUBTRACT and I_SUBTRACT share one generator and read their fields at the same positions.
static_assert(fld::SUBTRACT::B_ENABLE == fld::I_SUBTRACT::B_ENABLE && fld::SUBTRACT::IN_1 == fld::I_SUBTRACT::IN_1 &&
              fld::SUBTRACT::IN_2 == fld::I_SUBTRACT::IN_2 && fld::SUBTRACT::SUBTRACT == fld::I_SUBTRACT::I_SUBTRACT);
// SUBTRACT, I_SUBTRACT: B_ENABLE, IN_1, IN_2, output.
int two_operand(block_rec& b, const char* statement) {
    FILE* o = block_stream();
    // The statement receives its texts in the order output, IN_1, IN_2, whatever the order of the
    // fields in the template. A new format passed in must keep that order, or the operands of the
    // subtraction change places.
    emit(o, statement, txt(b, fld::SUBTRACT::SUBTRACT), txt(b, fld::SUBTRACT::IN_1), txt(b, fld::SUBTRACT::IN_2));
    return 0;
}

int gen_subtract(block_rec& b) { return two_operand(b, "   %s = REAL_SUB(%s, %s);\n"); }
int gen_i_subtract(block_rec& b) { return two_operand(b, "   %s = %s - %s;\n"); }

int gen_negate(block_rec& b) {
    FILE* o = block_stream();
    emit(o, "   %s = REAL_NEG(%s);\n", txt(b, fld::NEGATE::NEGATE), txt(b, fld::NEGATE::IN));
    return 0;
}

// Writes an if/else on the sign instead of calling a library function: an input below zero is
// negated and any other is copied, so -3.5 gives 3.5 and 0 stays 0.
int gen_absolute(block_rec& b) {
    FILE* o = block_stream();
    const char* in = txt(b, fld::ABSOLUTE::IN);
    const char* out = txt(b, fld::ABSOLUTE::ABSOLUTE);
    emit(o, "   if(REAL_LES(%s,%s))\n", in, zero().c_str());
    emit(o, "      {\n");
    emit(o, "      %s = REAL_NEG(%s);\n", out, in);
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      %s = %s;\n", out, in);
    emit(o, "      }\n");
    return 0;
}

// ---- Division ---------------------------------------------------------------------------

int gen_divide(block_rec& b) {
    FILE* o = block_stream();
    const char* in1 = txt(b, fld::DIVIDE::IN_1);
    const char* in2 = txt(b, fld::DIVIDE::IN_2);
    const char* out = txt(b, fld::DIVIDE::DIVIDE);
    // The divisor is tested in the generated code on every pass, even when it is a constant, so
    // REAL_DIV is reached only with a divisor other than zero.
    emit(o, "   if (REAL_NEQ(%s,%s))\n", in2, zero().c_str());
    emit(o, "      %s = REAL_DIV(%s, %s);\n", out, in1, in2);
    emit(o, "   else\n");
    emit(o, "      {\n");
    // With a zero divisor the sign of IN_1 picks the limit: 5 / 0 gives 1.0e34, -5 / 0 gives
    // -1.0e34, and 0 / 0 falls on the positive side because the test is "greater or equal".
    emit(o, "      if (REAL_GEQ(%s,%s))\n", in1, zero().c_str());
    emit(o, "         %s = %s;\n", out, rc_name(1.0e34).c_str());
    emit(o, "      else\n");
    emit(o, "         %s = %s;\n", out, rc_name(-1.0e34).c_str());
    emit(o, "      }\n");
    return 0;
}

// A divisor of -1 is taken by negation, never by a division (the quotient of the
// lowest INTEGER by -1 traps); the lowest INTEGER itself has no negative, so its
// quotient saturates at the highest.
int gen_i_divide(block_rec& b) {
    FILE* o = block_stream();
    const char* in1 = txt(b, fld::I_DIVIDE::IN_1);
    const char* in2 = txt(b, fld::I_DIVIDE::IN_2);
    const char* quot = txt(b, fld::I_DIVIDE::I_DIVIDE);
    const char* rem = txt(b, fld::I_DIVIDE::I_REMAIN);
    // A divisor that is an unconnected zero is settled here, at generation time: both outputs
    // become 0 and no division by a constant zero appears in the generated code. A connected
    // divisor, or any other constant, takes the run-time tests below.
    if (!is_connected(b, fld::I_DIVIDE::IN_2) && rc_number(gen_text(b, fld::I_DIVIDE::IN_2)) == 0.0) {
        emit(o, "   %s = 0;\n", quot);
        emit(o, "   %s = 0;\n", rem);
    } else {
        // The order of the three branches matters: 0 and -1 must both be sorted out before the
        // last branch, which divides without further checks. Quotient and remainder are both 0 for
        // a zero divisor.
        emit(o, "   if (%s == 0) \n", in2);
        emit(o, "   { \n");
        emit(o, "     %s = 0; \n", quot);
        emit(o, "     %s = 0; \n", rem);
        emit(o, "   } \n");
        emit(o, "   else if (%s == -1) \n", in2);
        emit(o, "   { \n");
        // The brackets around the negated operand are needed when IN_1 is a negative constant:
        // -(-5) is 5, while --5 would be read as a decrement and not compile.
        emit(o, "     %s = (%s == MININT) ? MAXINT : -(%s); \n", quot, in1, in1);
        emit(o, "     %s = 0; \n", rem);
        emit(o, "   } \n");
        emit(o, "   else \n");
        emit(o, "   { \n");
        emit(o, "     %s = %s / %s;\n", quot, in1, in2);
        // The doubled percent sign is emit's escape for the single % of the C remainder operator.
        // C division cuts toward zero, so -7 and 2 give quotient -3 and remainder -1.
        emit(o, "     %s = %s %% %s;\n", rem, in1, in2);
        emit(o, "   } \n");
    }
    return 0;
}

// ---- Logarithm, exponential, power and root ------------------------------------------

int gen_log(block_rec& b) {
    FILE* o = block_stream();
    const char* out = txt(b, fld::LOG::LOG);
    const char* in = txt(b, fld::LOG::IN);
    // Inputs at or below zero have no logarithm and yield 0. As the natural logarithm of 1 is also
    // 0, the output alone does not tell these cases apart.
    emit(o, "   if(REAL_LEQ(%s,%s))\n", in, zero().c_str());
    emit(o, "      %s = %s;\n", out, zero().c_str());
    emit(o, "   else\n");
    emit(o, "      %s = log(%s);\n", out, in);
    return 0;
}

int gen_sqrt(block_rec& b) {
    FILE* o = block_stream();
    const char* in = txt(b, fld::SQRT::IN);
    const char* out = txt(b, fld::SQRT::SQRT);
    // Only an input above zero reaches sqrt; zero and negative inputs share the else branch and
    // give 0, so no negative argument is passed on.
    emit(o, "   if (REAL_GTR(%s,%s))\n", in, zero().c_str());
    emit(o, "      %s = sqrt(%s);\n", out, in);
    emit(o, "   else\n");
    emit(o, "      %s = %s;\n", out, zero().c_str());
    return 0;
}

// The exponent goes to exp without a range check, in contrast to the guarded logarithm, root and
// power blocks.
int gen_e_to_x(block_rec& b) {
    FILE* o = block_stream();
    emit(o, "   %s = exp(%s);\n", txt(b, fld::E_TO_X::E_TO_X), txt(b, fld::E_TO_X::IN));
    return 0;
}

int gen_x_to_y(block_rec& b) {
    FILE* o = block_stream();
    const char* out = txt(b, fld::X_TO_Y::X_TO_Y);
    // Only the base is tested, not the exponent. Every base at or below zero gives 0, so -2 to the
    // power 2 yields 0 here and not 4, and 0 to the power 0 yields 0 and not 1.
    emit(o, "   if(REAL_GTR(%s,%s))\n", txt(b, fld::X_TO_Y::IN_1), zero().c_str());
    emit(o, "      {\n");
    emit(o, "      %s = pow(%s,%s);\n", out, txt(b, fld::X_TO_Y::IN_1), txt(b, fld::X_TO_Y::IN_2));
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      %s = %s;\n", out, zero().c_str());
    return 0;
}

// ---- Logic --------------------------------------------------------------------------------

// AND, OR, NAND and NOR share one generator and read their fields at the same positions.
static_assert(fld::AND::AND == fld::OR::OR && fld::AND::RPT == fld::OR::RPT &&
              fld::AND::RPT_m::IN_ == fld::OR::RPT_m::IN_);
// NAND and NOR are read through AND's field positions as well, so each needs its own assertion
// against AND.
static_assert(fld::AND::AND == fld::NAND::NAND && fld::AND::RPT == fld::NAND::RPT &&
              fld::AND::RPT_m::IN_ == fld::NAND::RPT_m::IN_);
static_assert(fld::AND::AND == fld::NOR::NOR && fld::AND::RPT == fld::NOR::RPT &&
              fld::AND::RPT_m::IN_ == fld::NOR::RPT_m::IN_);
// AND, OR, NAND, NOR: the output joins the inputs of the group.
int gate(block_rec& b, const char* first, const char* join) {
    FILE* o = block_stream();
    const int n = group_instance_count(b, fld::AND::RPT);
    emit(o, "   %s = ", txt(b, fld::AND::AND));
    // The first format also opens the bracket that the line after the loop closes, so for NAND the
    // negation covers the whole chain: a and b give !( a && b). Both formats take exactly one
    // input text.
    for (int k = 0; k < n; ++k) emit(o, k == 0 ? first : join, member_txt(b, fld::AND::RPT, k, fld::AND::RPT_m::IN_));
    emit(o, ");\n");
    return 0;
}

int gen_and(block_rec& b) { return gate(b, "\n       (   %s", "\n        && %s"); }
int gen_or(block_rec& b) { return gate(b, "\n        (  %s", "\n        || %s"); }
int gen_nand(block_rec& b) { return gate(b, "\n       !(   %s", "\n         && %s"); }
// Uses the bitwise | where OR uses ||. The negated result is the same, since a bitwise OR of
// integers is 0 exactly when all of them are 0, but every input is evaluated instead of stopping
// at the first true one.
int gen_nor(block_rec& b) { return gate(b, "\n       !(  %s", "\n         | %s"); }

int gen_xor(block_rec& b) {
    emit(block_stream(), "   %s = (%s ^ %s);\n", txt(b, fld::XOR::XOR), txt(b, fld::XOR::IN_1), txt(b, fld::XOR::IN_2));
    return 0;
}
// The bracket is essential: ! binds tighter than ^, so without it only the first input would be
// negated. The result is TRUE when both inputs are equal.
int gen_xnor(block_rec& b) {
    emit(block_stream(), "   %s = !(%s ^ %s);\n", txt(b, fld::XNOR::XNOR), txt(b, fld::XNOR::IN_1),
         txt(b, fld::XNOR::IN_2));
    return 0;
}
int gen_not(block_rec& b) {
    emit(block_stream(), "   %s = !(%s);\n", txt(b, fld::NOT::NOT), txt(b, fld::NOT::IN));
    return 0;
}

// ---- Running average ------------------------------------------------------------------

int gen_running_avg(block_rec& b) {
    FILE* o = block_stream();
    const char* id = block_cname(b).c_str();
    const char* events = txt(b, fld::RUNNING_AVG::EVENTS);
    const char* update = txt(b, fld::RUNNING_AVG::UPDATE_TMP);
    const char* count = txt(b, fld::RUNNING_AVG::UP_CNT);
    const char* startup = txt(b, fld::RUNNING_AVG::STARTUP);
    const char* offset = txt(b, fld::RUNNING_AVG::AR_OFFSET);
    const char* rst_in = txt(b, fld::RUNNING_AVG::RST_IN);
    // The sample array is defined in one output and declared extern in another under the same
    // name, built from the block's C name. EVENTS becomes its dimension, so its text must be a
    // constant expression in the generated C.
    emit(output_streams.tmp_ram, "REAL %sAvg[%s];\n", id, events);
    emit(output_streams.tmp_hdr, "extern REAL %sAvg[];\n", id);
    const field_rec& rate = gen_field(b, fld::RUNNING_AVG::LOG_RATE);
    // An unconnected or tunable LOG_RATE is copied as it stands. Any other connected value can
    // change at run time and goes through ti2, which holds it within 0 to 100000: -5 becomes 0 and
    // 250000 becomes 100000.
    if (!is_connected(rate) || field_is_tunable(rate)) {
        emit(o, "   %s = %s;\n", update, rate.value.c_str());
    } else {
        emit(o, "   ti2 = %s;\n", rate.value.c_str());
        emit(o, "   if (ti2 < 0)\n");
        emit(o, "      ti2 = 0;\n");
        emit(o, "   else if (ti2 > 100000)\n");
        emit(o, "      ti2 = 100000;\n");
        emit(o, "   %s = ti2;\n", update);
    }
    // The counter advances on every pass, before either branch compares it with the period. Both
    // branches put it back to 1, not 0, so a period of 5 runs 2, 3, 4, 5, 6 and acts on the fifth
    // pass, when 6 > 5.
    emit(o, "   %s++;\n", count);
    // The pass either resets or samples, never both, so no input is stored while RST is TRUE or
    // STARTUP is still FALSE.
    emit(o, "   if ((%s == TRUE) || (%s == FALSE))\n", txt(b, fld::RUNNING_AVG::RST), startup);
    emit(o, "   {\n");
    // During start-up the array is filled on every pass; once STARTUP is TRUE, a reset waits until
    // the counter has passed the period.
    emit(o, "      if ((%s > %s) || (%s == FALSE))\n", count, update, startup);
    emit(o, "      {\n");
    // STARTUP takes over the value of AllRgExecutedwMMM, so the filling below repeats on later
    // passes until that flag is no longer FALSE.
    emit(o, "         %s = AllRgExecutedwMMM;\n", startup);
    emit(o, "         for(ti1=0;ti1<%s;ti1++)\n", events);
    // Every slot receives RST_IN, whatever its value, and the output is set to the same value
    // below. The output thus agrees with the array from the first pass on.
    emit(o, "            %sAvg[ti1] = %s;  //set ARRAY to 0\n", id, rst_in);
    emit(o, "         %s = 0;\n", offset);
    emit(o, "         %s = %s;\n", txt(b, fld::RUNNING_AVG::RUNNING_AVG), rst_in);
    emit(o, "         %s = 1;\n", count);
    emit(o, "      }\n");
    emit(o, "   }\n");
    emit(o, "   else\n");
    emit(o, "   {\n");
    emit(o, "      if (%s > %s)\n", count, update);
    emit(o, "      {\n");
    emit(o, "         %sAvg[%s] = %s;\n", id, offset, txt(b, fld::RUNNING_AVG::IN));
    emit(o, "         //calculate new output\n");
    // The sum is taken afresh over all EVENTS slots, so no rounding error builds up from sample to
    // sample. Slots not yet sampled still hold RST_IN: with EVENTS 4, RST_IN 0 and a first sample
    // of 8 the output is 8 / 4 = 2.
    emit(o, "         for(ti1=0,tr1=%s; ti1 < %s; ti1++)\n", zero().c_str(), events);
    emit(o, "         {\n");
    emit(o, "            tr1 = REAL_ADD(tr1, %sAvg[ti1]);\n", id);
    emit(o, "         }\n");
    emit(o, "         %s = REAL_DIV(tr1,REAL_FLOAT(%s));\n", txt(b, fld::RUNNING_AVG::RUNNING_AVG), events);
    emit(o, "         %s = 1;\n", count);
    // The offset moves on after the store and wraps at EVENTS, so the next sample replaces the
    // oldest. With EVENTS 4, offset 3 becomes 4 and returns to 0, which keeps the index in 0 to 3.
    emit(o, "         if ((++%s) >= %s)\n", offset, events);
    emit(o, "            %s = 0;\n", offset);
    emit(o, "      }\n");
    emit(o, "   }\n");
    return 0;
}

// ---- Formula blocks ---------------------------------------------------------------------

// Name and formula texts are stored quoted: every double quote becomes a blank, and
// CALCULATE lower-cases them; the field keeps the edited text.
void edit_text(field_rec& f, bool lower) {
    for (char& c : f.value) {
        // A quote is replaced and not removed, so the text keeps its length and the words on
        // either side of it stay apart.
        if (c == '"') c = ' ';
        if (lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
}

// A formula line is pasted as code: it may hold a comment of its own, but it must not
// leave one open (the comment would swallow the generated code after it) nor close
// one it did not open.
bool comments_balanced(const std::string& line) {
    bool in_comment = false;
    for (size_t i = 0; i + 1 < line.size() + 1; ++i) {
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (in_comment) {
            if (c == '*' && next == '/') in_comment = false, ++i;
        } else if (c == '/' && next == '/') {
            // After // the rest of the line is comment text, so marks further along neither open
            // nor close anything.
            return true;
        } else if (c == '/' && next == '*') {
            in_comment = true, ++i;
        } else if (c == '*' && next == '/') {
            return false;
        }
    }
    // Each formula line is checked on its own, so a comment that starts on one line and ends on
    // the next is refused even though the pair would balance.
    return !in_comment;
}

// Names are declared as C variables: a comment mark in one would end or open a
// comment around the generated declarations.
bool holds_comment_mark(const std::string& text) {
    return text.find("/*") != std::string::npos || text.find("*/") != std::string::npos ||
           text.find("//") != std::string::npos;
}

// Ends the run with exit code 2. The message shows the text after edit_text, so quotes appear as
// blanks and CALCULATE's texts in lower case.
[[noreturn]] void refuse_text(const block_rec& b, const field_rec& f, const char* why) {
    con_error("\n\n\n\n");
    con_error("Error:  In block %s: the text %s of field %s %s.\n", b.name.c_str(), f.value.c_str(), f.name.c_str(),
              why);
    con_error("\n\n\n\n");
    coder_exit(2);
}

void check_name(const block_rec& b, const field_rec& f) {
    if (holds_comment_mark(f.value)) refuse_text(b, f, "holds \"/*\", \"*/\" or \"//\", which a name cannot hold");
}

void check_formula_comments(const block_rec& b, const field_rec& f) {
    if (!comments_balanced(f.value)) refuse_text(b, f, "leaves a comment open or closes one it did not open");
}

// The names or fields of one repeat group, by member.
std::vector<field_rec*> members(block_rec& b, int group, int member) {
    // The list points at the block's own fields and copies nothing, so an edit made through it
    // changes the block itself. Entry k is instance k, which lets two lists of the same group be
    // walked side by side.
    std::vector<field_rec*> out;
    const int n = group_instance_count(b, group);
    for (int k = 0; k < n; ++k) out.push_back(&group_member(b, group, k, member));
    return out;
}

// "   REAL a,b,c;" with the names of a group; nothing for an empty group.
void declare(FILE* o, const char* keyword, const std::vector<field_rec*>& names) {
    // With no names, the keyword alone would be left in the generated code and run into the
    // statement after it.
    if (names.empty()) return;
    emit(o, "%s", keyword);
    for (size_t k = 0; k < names.size(); ++k) emit(o, k + 1 < names.size() ? "%s," : "%s;\n", names[k]->value.c_str());
}

bool has_word(const std::string& line, const char* const* words) {
    // This is a plain substring search, so a longer identifier counts too: a formula that uses a
    // variable named force is refused because it contains "for". The word list must end with
    // nullptr.
    for (const char* const* w = words; *w != nullptr; ++w)
        if (line.find(*w) != std::string::npos) return true;
    return false;
}

int gen_calculate(block_rec& b) {
    const std::vector<field_rec*> inputs = members(b, fld::CALCULATE::RPTin, fld::CALCULATE::RPTin_m::IN_);
    const std::vector<field_rec*> names = members(b, fld::CALCULATE::RPTin, fld::CALCULATE::RPTin_m::NAME_);
    const std::vector<field_rec*> lines = members(b, fld::CALCULATE::RPTf, fld::CALCULATE::RPTf_m::FUNCT_);
    // Names and formula lines are both lower-cased, so a name still matches its uses in the
    // formula. The input values are left alone, as they refer to things declared outside the
    // block.
    for (field_rec* n : names) {
        edit_text(*n, true);
        check_name(b, *n);
    }
    for (field_rec* l : lines) {
        edit_text(*l, true);
        check_formula_comments(b, *l);
    }
    // The stack is counted before the enable test, so a suppressed block still adds its words, and
    // its names and comments have been checked by then as well.
    add_stack_words(b, static_cast<int>(inputs.size()));
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, fld::CALCULATE::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    const char* out = txt(b, fld::CALCULATE::CALCULATE);
    const char* alm = txt(b, fld::CALCULATE::ALM);
    const bool reset_wired = is_connected(b, fld::CALCULATE::RST);
    // With a reset wired the alarm latches: tb1 starts from the stored ALM, so a failure stays
    // TRUE until RST clears it. The clearing must come before the copy to tb1, or the old alarm
    // would be written back at the end.
    if (reset_wired) {
        emit(o, "if (%s == TRUE)\n", txt(b, fld::CALCULATE::RST));
        emit(o, "   %s = FALSE;\n", alm);
        emit(o, "tb1 = %s;\n", alm);
    } else {
        // Without a reset the alarm shows the failure of this pass.
        emit(o, "tb1 = FALSE;\n");
    }
    // The brace gives the names a scope of their own, so two blocks in the same rate group may use
    // the same name. tb1 is set outside it and carries the result to the alarm.
    emit(o, "   {\n");
    declare(o, "   REAL ", names);
    for (size_t k = 0; k < inputs.size(); ++k) emit(o, "  %s = %s;\n", names[k]->value.c_str(), inputs[k]->value.c_str());
    emit(o, "   %s = ", out);
    static const char* const k_forbidden[] = {"while", "for", "goto", nullptr};
    for (size_t j = 0; j < lines.size(); ++j) {
        if (has_word(lines[j]->value, k_forbidden)) {
            con_error("\n\n\n\n");
            con_error("Error:  In block %s: The following strings are invalid in \n", b.name.c_str());
            con_error("        a CALCULATE block: \"while\",\"for\" and \"goto\".\n");
            con_error("\n\n\n\n");
            coder_exit(2);
        }
        // All lines form the right-hand side of one assignment, closed by a single semicolon after
        // the loop: "a +" and "b" give OUT = a + b. A line is therefore part of an expression, not
        // a statement.
        emit(o, j == 0 ? "%s" : "            %s", lines[j]->value.c_str());
        if (j + 1 < lines.size()) emit(o, "\n");
    }
    emit(o, ";\n");
    if (finite_check_target()) {
        // A result that is not finite is replaced by 0 before the block ends, and tb1 records that
        // this happened, so ALM is the only trace of the failure.
        emit(o, "if (_finite(%s) == FALSE)\n", out);
        emit(o, "{\n");
        emit(o, "   %s = %s;\n", out, zero().c_str());
        emit(o, "   tb1 = TRUE;\n");
        emit(o, "}\n");
    }
    emit(o, "   }\n");
    emit(o, "%s = tb1;\n", alm);
    end_enable(o, en);
    return 0;
}

int gen_calc_plus(block_rec& b) {
    // The value groups, inputs first, each with its value and its name member.
    struct value_group {
        int group, value, name;
    };
    const value_group groups[] = {
        {fld::CALC_PLUS::RPTAin, fld::CALC_PLUS::RPTAin_m::A_IN_, fld::CALC_PLUS::RPTAin_m::AI_NAME_},
        {fld::CALC_PLUS::RPTIin, fld::CALC_PLUS::RPTIin_m::I_IN_, fld::CALC_PLUS::RPTIin_m::II_NAME_},
        {fld::CALC_PLUS::RPTBin, fld::CALC_PLUS::RPTBin_m::B_IN_, fld::CALC_PLUS::RPTBin_m::BI_NAME_},
        {fld::CALC_PLUS::RPTAout, fld::CALC_PLUS::RPTAout_m::A_OUT_, fld::CALC_PLUS::RPTAout_m::AO_NAME_},
        {fld::CALC_PLUS::RPTIout, fld::CALC_PLUS::RPTIout_m::I_OUT_, fld::CALC_PLUS::RPTIout_m::IO_NAME_},
        {fld::CALC_PLUS::RPTBout, fld::CALC_PLUS::RPTBout_m::B_OUT_, fld::CALC_PLUS::RPTBout_m::BO_NAME_},
    };
    // The index g means the same group in groups, vals, names and k_keywords: 0 to 2 are the REAL,
    // integer and boolean inputs, 3 to 5 the outputs in the same order. The loops from 3 and the
    // use of vals[3] further down rely on this.
    std::vector<field_rec*> vals[6], names[6];
    int locals = 0;
    for (int g = 0; g < 6; ++g) {
        vals[g] = members(b, groups[g].group, groups[g].value);
        names[g] = members(b, groups[g].group, groups[g].name);
        for (field_rec* n : names[g]) {
            // Case is kept here, unlike in CALCULATE, so a formula must spell a name exactly as
            // its name field does.
            edit_text(*n, false);
            check_name(b, *n);
        }
        locals += static_cast<int>(vals[g].size());
    }
    const std::vector<field_rec*> lines = members(b, fld::CALC_PLUS::RPTf, fld::CALC_PLUS::RPTf_m::FUNCT_);
    for (field_rec* l : lines) {
        edit_text(*l, false);
        check_formula_comments(b, *l);
    }
    // Outputs count as well as inputs, because each of them gets a local variable in the generated
    // block.
    add_stack_words(b, locals);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, fld::CALC_PLUS::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    const char* alm = txt(b, fld::CALC_PLUS::ALM);
    // tb1 starts from the stored alarm whether or not RST is wired, so without a reset a failure
    // stays latched; CALCULATE in that case shows only the present pass.
    emit(o, "tb1 = %s;\n", alm);
    if (is_connected(b, fld::CALC_PLUS::RST)) {
        emit(o, "if (%s == TRUE)\n", txt(b, fld::CALC_PLUS::RST));
        // Both variables are cleared because tb1 has already taken the old alarm and is written
        // back to ALM at the end.
        emit(o, "   %s = tb1 = FALSE;\n", alm);
    }
    emit(o, "   {\n");
    static const char* const k_keywords[] = {"   REAL ", "   int ", "   int ", "   REAL ", "   int ", "   int "};
    for (int g = 0; g < 6; ++g) declare(o, k_keywords[g], names[g]);
    // Inputs into their names, then the outputs' present values, so that a formula
    // that does not assign an output leaves it unchanged.
    for (int g = 0; g < 6; ++g)
        for (size_t k = 0; k < vals[g].size(); ++k)
            emit(o, "  %s=%s;\n", names[g][k]->value.c_str(), vals[g][k]->value.c_str());
    static const char* const k_forbidden[] = {"while", "for", "return", "goto", nullptr};
    for (field_rec* l : lines) {
        if (has_word(l->value, k_forbidden)) {
            con_error("\n\n\n\n");
            con_error("Error:  In block %s: The following strings are invalid in \n", b.name.c_str());
            con_error("        a CALCULATE block: \"while\",\"for\", \"return\" and \"goto\".\n");
            con_error("\n\n\n\n");
            coder_exit(2);
        }
        // The lines are pasted as whole statements and no semicolon is added, so the formula texts
        // must bring their own. This is what lets one block assign several outputs.
        emit(o, "  %s", l->value.c_str());
        emit(o, "\n");
    }
    emit(o, "      {\n");
    // The results are copied out while the local names are still in scope, that is, before the
    // outer brace closes.
    for (int g = 3; g < 6; ++g)
        for (size_t k = 0; k < vals[g].size(); ++k)
            emit(o, "      %s=%s;\n", vals[g][k]->value.c_str(), names[g][k]->value.c_str());
    emit(o, "      }\n");
    emit(o, "   }\n");
    if (finite_check_target()) {
        // Only the REAL outputs can hold a non-finite value, so groups 4 and 5 are passed over.
        // The test stands after the closing brace and so uses the output fields, not the local
        // names. One bad output is enough to set the alarm, and the others keep their values.
        for (field_rec* a : vals[3]) {
            emit(o, "if (_finite(%s) == FALSE)\n", a->value.c_str());
            emit(o, "{\n");
            emit(o, "   %s = %s;\n", a->value.c_str(), zero().c_str());
            emit(o, "   tb1 = TRUE;\n");
            emit(o, "}\n");
        }
    }
    emit(o, "%s = tb1;\n", alm);
    end_enable(o, en);
    return 0;
}
}  // namespace

// The generators of the math block types, as the registry calls them.
namespace blk_math {
// The leading :: is needed in all these wrappers. It reaches the generator in the unnamed
// namespace above, while the bare name would find the wrapper itself and call it without end.
int gen_absolute(block_rec& block) { return ::gen_absolute(block); }
int gen_add(block_rec& block) { return ::gen_add(block); }
int gen_i_add(block_rec& block) { return ::gen_i_add(block); }
int gen_and(block_rec& block) { return ::gen_and(block); }
int gen_calculate(block_rec& block) { return ::gen_calculate(block); }
int gen_calc_plus(block_rec& block) { return ::gen_calc_plus(block); }
int gen_divide(block_rec& block) { return ::gen_divide(block); }
int gen_i_divide(block_rec& block) { return ::gen_i_divide(block); }
int gen_e_to_x(block_rec& block) { return ::gen_e_to_x(block); }
int gen_log(block_rec& block) { return ::gen_log(block); }
int gen_multiply(block_rec& block) { return ::gen_multiply(block); }
int gen_i_multiply(block_rec& block) { return ::gen_i_multiply(block); }
int gen_nand(block_rec& block) { return ::gen_nand(block); }
int gen_negate(block_rec& block) { return ::gen_negate(block); }
int gen_nor(block_rec& block) { return ::gen_nor(block); }
int gen_not(block_rec& block) { return ::gen_not(block); }
int gen_or(block_rec& block) { return ::gen_or(block); }
int gen_running_avg(block_rec& block) { return ::gen_running_avg(block); }
int gen_subtract(block_rec& block) { return ::gen_subtract(block); }
int gen_i_subtract(block_rec& block) { return ::gen_i_subtract(block); }
int gen_sqrt(block_rec& block) { return ::gen_sqrt(block); }
int gen_xnor(block_rec& block) { return ::gen_xnor(block); }
int gen_xor(block_rec& block) { return ::gen_xor(block); }
int gen_x_to_y(block_rec& block) { return ::gen_x_to_y(block); }
}  // namespace blk_math
