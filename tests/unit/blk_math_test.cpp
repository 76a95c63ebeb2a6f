// Generated text of the math, logic and formula blocks, on blocks made from the
// library's templates.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <unistd.h>

#include <deque>
#include <string>

#include "blocks/blk_math.h"
#include "core/platform_flags.h"
#include "core/storage.h"
#include "generators.h"

namespace {
// Generates single math, logic and formula blocks and compares the emitted statements with exact
// text. Each test makes a block from a template with make, adjusts it through field or wire, and
// passes it to generate_block, which returns whether it claimed the type. Fields read their own
// names by default, so operands can be recognised in the output. Tests that generate several
// blocks point the code stream at a fresh capture for each, because text otherwise accumulates.
// Rejected formulas end the run and are checked in a child process.
class BlkMath : public gen_fixture {
protected:
    BlkMath() : gen_fixture({.streams = s_code | s_hdr | s_ram, .autorun = true}) {}
    void TearDown() override {
        reset_platform_flags();
        // Generating formula blocks adds to these per-group counters, so they are zeroed here;
        // otherwise the total of 7 checked in one test would depend on which tests ran before it.
        for (int& w : rg_extra_stack) w = 0;
        gen_fixture::TearDown();
    }

    // A block of `type` in the 20 ms group with `n` instances in every repeat group;
    // every field reads its own name, B_ENABLE is TRUE unless given.
    block_rec& make(const char* type, int n = 2, const field_values& values = {}) {
        // A deque keeps references to its elements valid when more are appended, so a block
        // returned earlier can still be used after the next make.
        block_rec& b = blocks_.emplace_back();
        b.name = std::string(type) + "_BLK";
        b.cname = "B1";
        add_template_fields(
            b, type,
            [&](field_rec& f, const template_field*, int pos, int) {
                f.value = pos == 0 ? "\"20\"" : f.name == "B_ENABLE" ? "TRUE" : f.name;
                // Overrides are applied last, so a caller can replace any default, including the
                // rate at position 0 and the TRUE enable.
                if (auto it = values.find(f.name); it != values.end()) f.value = it->second;
            },
            [n](const template_field*, size_t) { return n; });
        return b;
    }
    // Looks at the plain fields first and then at the instances of repeat groups, where numbered
    // inputs can be found. An unknown name fails the test but still returns a field, so the caller
    // has a valid reference to go on with.
    field_rec& field(block_rec& b, const std::string& name) {
        for (field_rec& f : b.fields) {
            if (f.name == name) return f;
            for (field_rec& m : f.instances)
                if (m.name == name) return m;
        }
        ADD_FAILURE() << "no field " << name;
        return b.fields[0];
    }
    // A producer marks the input as connected. Its content plays no part here, so all wired inputs
    // share one empty source.
    void wire(block_rec& b, const std::string& name) { field(b, name).producer = &source_; }
    // Returns everything written to code_ since the test began, not just the text of this block,
    // so it suits the first block of a test.
    std::string gen(block_rec& b) {
        EXPECT_TRUE(generate_block(b.tmpl->name, b, code_pass::groups)) << b.tmpl->name;
        return code_.text();
    }

    std::deque<block_rec> blocks_;
    field_rec source_;
};

// Real arithmetic nests calls: three ADD inputs give REAL_ADD(IN_1, REAL_ADD(IN_2, IN_3)), and a
// single input is assigned without a call. Integer and logic types join their inputs with
// operators instead. Spacing and line breaks are part of the comparison.
TEST_F(BlkMath, RepeatInputArithmeticNestsOrJoinsItsInputs) {
    const struct {
        const char* type;
        int n;
        std::string text;
    } rows[] = {
        {"ADD", 3, "   ADD = \n       REAL_ADD(IN_1, \n       REAL_ADD(IN_2, IN_3));\n"},
        {"ADD", 1, "   ADD = IN_1;\n"},
        {"MULTIPLY", 2, "   MULTIPLY = \n       REAL_MUL(IN_1, IN_2);\n"},
        {"I_ADD", 3, "   I_ADD = \n      IN_1 + \n      IN_2 + IN_3;\n"},
        {"I_MULTIPLY", 2, "   I_MULTIPLY = \n       IN_1* IN_2;\n"},
        {"AND", 3, "   AND = \n       (   IN_1\n        && IN_2\n        && IN_3);\n"},
        {"OR", 2, "   OR = \n        (  IN_1\n        || IN_2);\n"},
        {"NAND", 2, "   NAND = \n       !(   IN_1\n         && IN_2);\n"},
        {"NOR", 2, "   NOR = \n       !(  IN_1\n         | IN_2);\n"},
    };
    for (const auto& r : rows) {
        captured code;
        // Redirects the code stream to this row's own capture, so each comparison starts from
        // empty text.
        output_streams.current_block = code.file();
        block_rec& b = make(r.type, r.n);
        ASSERT_TRUE(generate_block(r.type, b, code_pass::groups));
        EXPECT_EQ(code.text(), r.text) << r.type;
    }
}

TEST_F(BlkMath, OneAndTwoOperandStatements) {
    // The real constants come from rc, the same way for zero and for 1e34, so the expected text
    // does not fix how a constant is written.
    const std::string z = rc(0.0);
    // The guarded types show which value replaces an undefined result. DIVIDE by zero gives 1e34
    // with the sign of IN_1, and a zero IN_1 counts as positive. LOG and SQRT give 0 for inputs of
    // zero or below, and X_TO_Y gives 0 unless its base is above zero.
    const struct {
        const char* type;
        std::string text;
    } rows[] = {
        {"SUBTRACT", "   SUBTRACT = REAL_SUB(IN_1, IN_2);\n"},
        {"I_SUBTRACT", "   I_SUBTRACT = IN_1 - IN_2;\n"},
        {"NEGATE", "   NEGATE = REAL_NEG(IN);\n"},
        {"XOR", "   XOR = (IN_1 ^ IN_2);\n"},
        {"XNOR", "   XNOR = !(IN_1 ^ IN_2);\n"},
        {"NOT", "   NOT = !(IN);\n"},
        {"ABSOLUTE", "   if(REAL_LES(IN," + z + "))\n      {\n      ABSOLUTE = REAL_NEG(IN);\n      }\n   else\n"
                     "      {\n      ABSOLUTE = IN;\n      }\n"},
        {"DIVIDE", "   if (REAL_NEQ(IN_2," + z + "))\n      DIVIDE = REAL_DIV(IN_1, IN_2);\n   else\n      {\n"
                   "      if (REAL_GEQ(IN_1," + z + "))\n         DIVIDE = " + rc(1e34) + ";\n      else\n"
                   "         DIVIDE = " + rc(-1e34) + ";\n      }\n"},
        {"LOG", "   if(REAL_LEQ(IN," + z + "))\n      LOG = " + z + ";\n   else\n      LOG = log(IN);\n"},
        {"SQRT", "   if (REAL_GTR(IN," + z + "))\n      SQRT = sqrt(IN);\n   else\n      SQRT = " + z + ";\n"},
        {"E_TO_X", "   E_TO_X = exp(IN);\n"},
        {"X_TO_Y", "   if(REAL_GTR(IN_1," + z + "))\n      {\n      X_TO_Y = pow(IN_1,IN_2);\n      }\n   else\n"
                   "      X_TO_Y = " + z + ";\n"},
    };
    for (const auto& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        block_rec& b = make(r.type);
        ASSERT_TRUE(generate_block(r.type, b, code_pass::groups));
        EXPECT_EQ(code.text(), r.text) << r.type;
    }
}

TEST_F(BlkMath, IntegerDivisionFoldsOnlyAConstantZeroDivisor) {
    // With a literal 0 as divisor the result is known in advance, so quotient and remainder are
    // both set to 0 and no division is written.
    block_rec& folded = make("I_DIVIDE", 0, {{"IN_2", "0"}});
    EXPECT_EQ(gen(folded), "   I_DIVIDE = 0;\n   I_REMAIN = 0;\n");

    captured code;
    output_streams.current_block = code.file();
    // A constant 4 still gets the full set of checks. The -1 branch exists because negating MININT
    // overflows an int: the quotient becomes MAXINT there, and the remainder 0. The wired enable
    // puts the whole statement inside one if.
    block_rec& b = make("I_DIVIDE", 0, {{"IN_2", "4"}, {"B_ENABLE", "EN"}});
    wire(b, "B_ENABLE");
    ASSERT_TRUE(generate_block("I_DIVIDE", b, code_pass::groups));
    EXPECT_EQ(code.text(),
              "if (EN == TRUE)  {\n"
              "   if (4 == 0) \n   { \n     I_DIVIDE = 0; \n     I_REMAIN = 0; \n   } \n"
              "   else if (4 == -1) \n   { \n     I_DIVIDE = (IN_1 == MININT) ? MAXINT : -(IN_1); \n"
              "     I_REMAIN = 0; \n   } \n"
              "   else \n   { \n     I_DIVIDE = IN_1 / 4;\n     I_REMAIN = IN_1 % 4;\n   } \n"
              "}\n");
}

TEST_F(BlkMath, ConstantFalseEnableWritesNothingButIsClaimed) {
    for (const char* type : {"ADD", "DIVIDE", "RUNNING_AVG", "E_TO_X", "CALCULATE", "CALC_PLUS"}) {
        // The lower-case spelling also counts as a constant FALSE. The block must still be
        // claimed, although no code, RAM or header text results.
        block_rec& b = make(type, 1, {{"B_ENABLE", "false"}});
        EXPECT_TRUE(generate_block(type, b, code_pass::groups)) << type;
    }
    EXPECT_EQ(code_.text(), "");
    EXPECT_EQ(ram_.text(), "");
    EXPECT_EQ(hdr_.text(), "");
    // The formula blocks still count their locals: 1 for CALCULATE, 6 for CALC_PLUS.
    EXPECT_EQ(rg_extra_stack[rategrp_index("\"20\"")], 7);
    // Type names are matched by case, so "add" is not claimed even for a valid ADD block. PID is
    // not claimed in the unrated pass either.
    block_rec& other = make("ADD");
    EXPECT_FALSE(generate_block("add", other, code_pass::groups));
    EXPECT_FALSE(generate_block("PID", other, code_pass::unrated));
}

// The range 0 to 100000 is enforced in the generated code only when the rate is wired and not
// tunable. A connected value of -5, for example, becomes 0 before it reaches UPDATE_TMP.
TEST_F(BlkMath, RunningAverageClampsAConnectedRate) {
    const struct {
        bool wired, tunable;
        std::string rate;
    } rows[] = {
        {false, false, "   UPDATE_TMP = LOG_RATE;\n"},
        {true, true, "   UPDATE_TMP = LOG_RATE;\n"},
        {true, false, "   ti2 = LOG_RATE;\n   if (ti2 < 0)\n      ti2 = 0;\n   else if (ti2 > 100000)\n"
                      "      ti2 = 100000;\n   UPDATE_TMP = ti2;\n"},
    };
    for (const auto& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        block_rec& b = make("RUNNING_AVG");
        if (r.wired) wire(b, "LOG_RATE");
        if (r.tunable) field(b, "LOG_RATE").flags |= k_field_tunable;
        ASSERT_TRUE(generate_block("RUNNING_AVG", b, code_pass::groups));
        // Position 0 means the code begins with the rate statement and the counter follows at
        // once, so an extra clamp in the first two cases would fail the test.
        EXPECT_EQ(code.text().find(r.rate + "   UP_CNT++;\n"), 0u) << code.text();
    }
    // RAM and header streams are not redirected in the loop, so the three blocks, all named B1,
    // add up to three declarations each.
    EXPECT_EQ(count(ram_.text(), "REAL B1Avg[EVENTS];\n"), 3);
    EXPECT_EQ(count(hdr_.text(), "extern REAL B1Avg[];\n"), 3);
}

// The quotes of each text turn into spaces and the letters into lower case, so "Bx" becomes bx
// with a space on either side. Names and formula pieces are treated alike, which keeps them
// matching: "SIN(A)+" and "Bx*2" join into sin(a)+ bx*2.
TEST_F(BlkMath, CalculateWritesTheFormulaAsOneExpression) {
    const std::string z = rc(0.0);
    block_rec& b = make("CALCULATE", 2);
    field(b, "NAME_1").value = "\"A\"";
    field(b, "NAME_2").value = "\"Bx\"";
    field(b, "FUNCT_1").value = "\"SIN(A)+\"";
    field(b, "FUNCT_2").value = "\"Bx*2\"";
    wire(b, "RST");
    const std::string plain =
        "if (RST == TRUE)\n   ALM = FALSE;\ntb1 = ALM;\n"
        "   {\n   REAL  a , bx ;\n   a  = IN_1;\n   bx  = IN_2;\n"
        "   CALCULATE =  sin(a)+ \n             bx*2 ;\n";
    EXPECT_EQ(gen(b), plain + "   }\nALM = tb1;\n");
    // The edited texts stay in the fields.
    EXPECT_EQ(field(b, "NAME_2").value, " bx ");

    // On the 5200 family a non-finite result is replaced by 0 and raises the alarm;
    // without a reset the alarm shows the failure of the pass.
    captured code;
    output_streams.current_block = code.file();
    // This flag adds the _finite check to the generated code. It is global, and TearDown resets
    // it.
    platform_flags.cpu_5200_family = 1;
    // RST is left unwired here, so tb1 starts as FALSE instead of taking over the old ALM. The
    // default texts have no quotes, so name_1 appears without extra spaces.
    block_rec& c = make("CALCULATE", 1);
    ASSERT_TRUE(generate_block("CALCULATE", c, code_pass::groups));
    EXPECT_EQ(code.text(),
              "tb1 = FALSE;\n   {\n   REAL name_1;\n  name_1 = IN_1;\n   CALCULATE = funct_1;\n"
              "if (_finite(CALCULATE) == FALSE)\n{\n   CALCULATE = " + z + ";\n   tb1 = TRUE;\n}\n"
              "   }\nALM = tb1;\n");
}

// Outputs are copied into the locals as well as the inputs, so a statement that leaves an output
// alone writes its previous value back. Names and formula keep their case, unlike in CALCULATE.
// Only the REAL output gets the finite check, since an int cannot hold a non-finite value.
TEST_F(BlkMath, CalcPlusCopiesInAndOutAroundItsStatements) {
    simulate_mode = 1;
    block_rec& b = make("CALC_PLUS", 1);
    wire(b, "RST");
    const std::string z = rc(0.0);
    EXPECT_EQ(gen(b),
              "tb1 = ALM;\nif (RST == TRUE)\n   ALM = tb1 = FALSE;\n"
              "   {\n   REAL AI_NAME_1;\n   int II_NAME_1;\n   int BI_NAME_1;\n   REAL AO_NAME_1;\n"
              "   int IO_NAME_1;\n   int BO_NAME_1;\n"
              "  AI_NAME_1=A_IN_1;\n  II_NAME_1=I_IN_1;\n  BI_NAME_1=B_IN_1;\n"
              "  AO_NAME_1=A_OUT_1;\n  IO_NAME_1=I_OUT_1;\n  BO_NAME_1=B_OUT_1;\n"
              "  FUNCT_1\n"
              "      {\n      A_OUT_1=AO_NAME_1;\n      I_OUT_1=IO_NAME_1;\n      B_OUT_1=BO_NAME_1;\n      }\n"
              "   }\n"
              "if (_finite(A_OUT_1) == FALSE)\n{\n   A_OUT_1 = " + z + ";\n   tb1 = TRUE;\n}\n"
              "ALM = tb1;\n");
}

using BlkMathDeath = BlkMath;

// The console writes to standard output; a death test reads standard error.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

TEST_F(BlkMathDeath, ForbiddenWordsAndCommentMarksEndTheRun) {
    // In CALCULATE the words are found in any case and inside longer words: "x*Format" is refused
    // for the "for" in it. An unclosed comment would swallow the generated lines after it, and a
    // // in a name would cut off the rest of its declaration.
    const struct {
        const char* type;
        const char* field;
        const char* text;
        const char* message;
    } rows[] = {
        {"CALCULATE", "FUNCT_1", "\"x*Format\"", "a CALCULATE block: \"while\",\"for\" and \"goto\""},
        {"CALCULATE", "FUNCT_1", "\"GOTO\"", "a CALCULATE block: \"while\",\"for\" and \"goto\""},
        {"CALC_PLUS", "FUNCT_1", "\"return;\"", "\"while\",\"for\", \"return\" and \"goto\""},
        {"CALC_PLUS", "FUNCT_1", "\"q = 1; /* open\"", "leaves a comment open"},
        {"CALCULATE", "FUNCT_1", "\"1 */\"", "closes one it did not open"},
        {"CALC_PLUS", "AI_NAME_1", "\"a//b\"", "which a name cannot hold"},
    };
    for (const auto& r : rows) {
        block_rec& b = make(r.type, 1);
        field(b, r.field).value = r.text;
        // The exit happens in a child process, so the loop goes on with the next row in the
        // parent.
        EXPECT_EXIT((console_to_stderr(), generate_block(r.type, b, code_pass::groups)), ::testing::ExitedWithCode(2), r.message) << r.text;
    }
    // What may stand: a balanced comment, a line comment, "Return" in CALC_PLUS.
    for (const char* ok : {"\"q = 1; /* gain */\"", "\"q = 2; // note\"", "\"Return = 1;\""}) {
        // Capitalised Return passes because C tells it apart from the keyword. The line comment
        // ends at the newline written after the formula, so it does not hide the copy-out code.
        block_rec& b = make("CALC_PLUS", 1);
        field(b, "FUNCT_1").value = ok;
        EXPECT_TRUE(generate_block("CALC_PLUS", b, code_pass::groups)) << ok;
    }
}
}  // namespace
