// The process-language compiler: tokens, declarations, expressions, statements
// and routines compiled to their C text, and the error reports with their exit
// codes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "captured_stream.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"
#include "platform/host.h"
#include "qxspl/qx_internal.h"
#include "qxspl/qxspl.h"

namespace {

// Compiles short QXSPL sources inside the test process and compares the generated C, header and
// stop texts, the console output and the exit code with literals. compile_files() does the work:
// it points the global streams at captures, writes the sources to temporary files and sets
// throw_exit as the exit trap, so that an ending run arrives here as this exception instead of
// ending the tests. body_for() wraps one statement in a process and cuts its C text out, while
// tokens_of() drives the lexer alone. The compiler's state is global and outlives a run, which the
// debug export test depends on.
struct run_ended {
    int code;
};
// Must not return, since the code that asked for the exit does not expect to go on. Throwing
// unwinds to the nearest catch, and the exit code travels in the exception.
[[noreturn]] void throw_exit(int code) { throw run_ended{code}; }

// One compilation of one source text: the generated streams, the console and
// the exit code (-1 when the run went on).
struct compiled {
    // code, hdr and stop come from the redirected section streams; console is standard output and
    // errors is standard error.
    std::string code, hdr, stop, console, errors;
    int exit_code = -1;
};

// Writes the text to a new file and returns its path; the caller removes the file.
std::string temp_source(const std::string& text) {
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // files of one program apart.
    static int n = 0;
    // Two integers of at most 11 characters and the fixed parts come to 43 characters, well inside
    // the buffer.
    char name[64];
    std::snprintf(name, sizeof name, "/tmp/qxspl_test_%d_%d.qxs", static_cast<int>(getpid()), n++);
    FILE* f = std::fopen(name, "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return name;
}

// Compiles the files in order as the files of one block; `autorun` as the switch.
compiled compile_files(const std::vector<std::string>& sources, bool autorun = true) {
    // Declared before the streams are redirected and alive until the end of the function, so the
    // texts can be read even when the run was broken off.
    captured code, hdr, stop;
    // Starts from empty streams, so no pointer left by an earlier test can be written to.
    output_streams = output_streams_t{};
    output_streams.tmp_qxsp = code.file();
    output_streams.tmp_hdr = hdr.file();
    f_kill.f = stop.file();
    qxspl_compiled = 0;
    autorun_mode = autorun ? 1 : 0;
    // Constants collected by an earlier compilation would otherwise carry over into this one.
    reset_real_constants();
    std::vector<std::string> paths;
    for (const std::string& s : sources) paths.push_back(temp_source(s));
    // Pauses read from an empty standard input.
    const int saved_in = ::dup(0);
    const int null_in = ::open("/dev/null", O_RDONLY);
    ::dup2(null_in, 0);
    ::close(null_in);
    compiled r;
    // Set before the compiler is called: without the trap, the first source that ends its run
    // would end the whole test program.
    host_set_exit_trap(throw_exit);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    try {
        // Called once for the whole block, before its files; the files then share one set of
        // global names.
        compile_qxspl_block(nullptr);
        for (const std::string& p : paths) {
            // Lines are counted anew in each file, because the error reports and the run-time
            // check texts carry line numbers.
            qx_reader.line_number = 0;
            compile_qxspl_file(p);
        }
    } catch (const run_ended& e) {
        // Reached only when the run was ended; otherwise exit_code keeps its -1, which the tests
        // take as success.
        r.exit_code = e.code;
    }
    // Each capture has to be ended before the next can start, so this stands after the catch,
    // where both ways out meet.
    r.errors = testing::internal::GetCapturedStderr();
    r.console = testing::internal::GetCapturedStdout();
    // From here on an exit is a real one again; nothing outside the try block would catch the
    // exception.
    host_set_exit_trap(nullptr);
    ::dup2(saved_in, 0);
    ::close(saved_in);
    for (const std::string& p : paths) std::remove(p.c_str());
    r.code = code.text();
    r.hdr = hdr.text();
    r.stop = stop.text();
    // The captures end with this function, so the global pointers to their streams are dropped
    // first.
    output_streams = output_streams_t{};
    f_kill.f = nullptr;
    autorun_mode = 0;
    return r;
}

compiled compile(const std::string& source, bool autorun = true) { return compile_files({source}, autorun); }

// True if needle occurs anywhere; an empty needle is found in every text.
bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// ---- Tokens -------------------------------------------------------------------

struct token_case {
    const char* source;
    std::vector<int> codes;
};

// Returns the token codes up to and including tk_eof. The compiler is reset and the global scope
// made before the reader gets the file, and a lexical error shows as -1 at the end of the list.
std::vector<int> tokens_of(const std::string& text) {
    const std::string path = temp_source(text);
    FILE* f = std::fopen(path.c_str(), "r");
    qx_reset_compiler();
    init_global_scope();
    qx_reader_start(f);
    std::vector<int> codes;
    // With autorun on, an error ends the run, which the trap turns into the -1 entry instead of a
    // pause.
    autorun_mode = 1;
    host_set_exit_trap(throw_exit);
    testing::internal::CaptureStdout();
    try {
        // The bound stops a lexer that never reaches the end of the file; the longest source here
        // gives ten tokens.
        for (int i = 0; i < 20; ++i) {
            get_token();
            codes.push_back(qx_token.code);
            if (qx_token.code == tk_eof) break;
        }
    } catch (const run_ended&) {
        codes.push_back(-1);
    }
    // The console text is thrown away, but the capture must be ended on both ways out.
    testing::internal::GetCapturedStdout();
    host_set_exit_trap(nullptr);
    autorun_mode = 0;
    std::fclose(f);
    std::remove(path.c_str());
    return codes;
}

TEST(QxsplLexer, TokensOfTheLanguage) {
    const token_case cases[] = {
        {"x:=y", {tk_ident, tk_assign, tk_ident, tk_eof}},
        {"a..b", {tk_ident, tk_dotdot, tk_ident, tk_eof}},
        {"1..10", {tk_intconst, tk_dotdot, tk_intconst, tk_eof}},
        {"A.B.C", {tk_ident, tk_eof}},
        {"12:30 TC 12:30", {tk_tc, tk_tc, tk_eof}},
        {"TC(", {tk_tc, tk_lparen, tk_eof}},
        {"1.5 1. 1.x", {tk_realconst, tk_realconst, tk_realconst, tk_ident, tk_eof}},
        {"'a' 'ab' \"\" \"a\"", {tk_charconst, tk_strconst, tk_strconst, tk_strconst, tk_eof}},
        {"<> >< => >= =< <= = < >", {tk_relop, tk_relop, tk_relop, tk_relop, tk_relop, tk_relop, tk_relop, tk_relop, tk_relop, tk_eof}},
        {"begin Begin BEGIN", {tk_begin, tk_begin, tk_begin, tk_eof}},
        {"(*) a\n comment *) ** * /", {tk_power, tk_mulop, tk_mulop, tk_eof}},
        {"(* a (*) *) *", {tk_mulop, tk_rparen, tk_mulop, tk_eof}},
        {"last line", {tk_ident, tk_ident, tk_eof}},
    };
    for (const token_case& c : cases) EXPECT_EQ(tokens_of(c.source), c.codes) << c.source;
}

// Both spellings of a relation give one sub code, as <> and >< do, while the token text keeps what
// was written.
TEST(QxsplLexer, RelationSubCodesAndTokenTexts) {
    const struct {
        const char* source;
        int sub;
        const char* text;
    } cases[] = {{"<>", op_ne, "<>"}, {"><", op_ne, "><"}, {"=>", op_ge, "=>"}, {"=<", op_le, "=<"},
                 {"<=", op_le, "<="}, {"<", op_lt, "<"},   {"12", 0, "12."}};
    for (const auto& c : cases) {
        tokens_of(std::string(c.source) + " ;");
        const std::string path = temp_source(c.source);
        FILE* f = std::fopen(path.c_str(), "r");
        qx_reset_compiler();
        init_global_scope();
        qx_reader_start(f);
        get_token();
        // A sub of 0 marks a row that is no relation, so only its text is compared.
        if (c.sub != 0) {
            EXPECT_EQ(qx_token.sub, c.sub) << c.source;
        }
        // Number texts end in a point even for integers, 12 becoming 12., and the error tests name
        // integer tokens in that form too.
        EXPECT_EQ(qx_token.text, c.text) << c.source;
        std::fclose(f);
        std::remove(path.c_str());
    }
}

// ---- Errors -------------------------------------------------------------------

struct error_case {
    const char* source;
    const char* message;
    // The token the compiler had reached when it noticed the error, which is often the one after
    // the faulty part.
    const char* token;
};

// In b := 1 END the report names END, because the expression is only known to be complete there.
// 1:3 without blanks is read as a time constant, so the array bound is missing. Doubling a quote
// does not escape it: 'it''s' is two constants, and the second one is where END was expected.
TEST(QxsplErrors, EachMessageWithItsTokenEndsAutorunWithCode4) {
    // One line of shared variables, so that most rows need only the faulty construct itself.
    const std::string head = "VAR i : INTEGER; b : BOOLEAN; r : REAL; s : STRING[10];\n";
    const error_case cases[] = {
        {"VAR i : INTEGER; i : REAL;", "Name already declared", "i"},
        {"VAR x : STRING[200];", "Strings are limited to MAXSTRNLEN characters maximum", ";"},
        {"VAR a : ARRAY [3 .. 1] OF INTEGER;", "Array Lower bound must be less than Upper bound", "]"},
        {"VAR a : ARRAY [1:3] OF INTEGER;", "Missing int const", "1:3"},
        {"VAR x : FOO;", "Type definition required", "FOO"},
        {"TYPE t = ARRAY [1..2] OF t;", "Type definition required", "t"},
        {"VAR x.y : INTEGER;", "Invalid QXSPL variable name: '.' not allowed", "x.y"},
        {"VAR x : INTEGER MOE;", "Cannot locate MOE BlockName", "x"},
        {"PROCEDURE P; VAR x : INTEGER DEBUG; BEGIN END;", "'DEBUG' declaration invalid for local variable", "x"},
        {"PROCESS P; BEGIN i := 99999999999 END;", "Integer constant too large", "99999999999."},
        {"PROCESS P; BEGIN b := 1 END;", "Incompatible DESTINATION and SOURCE for assignment", "END"},
        {"PROCESS P; BEGIN i := b + 1 END;", "Incompatible operands", "END"},
        {"PROCESS P; BEGIN EXITLOOP END;", "EXITLOOP only valid inside a LOOP", "END"},
        {"PROCESS P; BEGIN WAIT(i) END;", "Boolean or Timer expression required", ")"},
        {"PROCESS P; BEGIN IF i THEN i := 1 END;", "Boolean expression required", "THEN"},
        {"PROCESS P; BEGIN i := q END;", "Undeclared variable", "q"},
        {"PROCESS P; BEGIN i := 1; END", "Missing ;", ""},
        {"PROCESS P; BEGIN s := 'abc\nEND;", "Missing string '' delimiter", "'abc"},
        {"PROCESS P; BEGIN s := \"abc\nEND;", "Missing string \" delimiter", "\"abc"},
        {"PROCESS P; BEGIN s := 'it''s' END;", "Missing END", "'s'"},
        {"PROCESS P; BEGIN i := 1\t END;", "Illegal character", "\t"},
        {"PROCESS P PRIORITY(3); BEGIN END;", "PRIORITY specification not allowed", ";"},
        {"PROCESS P REGION(100); BEGIN END;", "Region Specification too small", ";"},
        {"PROCESS P(x : INTEGER) MAIN; BEGIN END;", "The QXSPL MAIN Process cannot have Parameters", ";"},
        {"PROCESS P; BEGIN END; PROCESS P; BEGIN END;", "Routine body has already been defined for 'P'.", "BEGIN"},
        {"PROCESS P; BEGIN i := 1 ONEXIT HALT END;", "Cannot HALT inside ONEXIT clause", "END"},
        {"PROCESS P; BEGIN WRITE(i) END;", "I/O Device Number required", ")"},
        {"(* open comment", "Missing *) delimiter", ""},
        {"FUNCTION F : STRING; BEGIN END;", "FUNCTION must return simple data type value", ";"},
        {"PROCEDURE Pr(a : INTEGER; a : REAL); VAR b : INTEGER; BEGIN END;", "Formal parameter name required", "a"},
    };
    for (const error_case& c : cases) {
        const compiled r = compile(head + c.source);
        EXPECT_EQ(r.exit_code, 4) << c.source << "\n" << r.console;
        EXPECT_TRUE(has(r.errors, std::string("***>> ERROR DETECTED NEAR TOKEN '") + c.token + "' <<***\n   " +
                                      c.message + "\n"))
            << c.source << "\n" << r.errors;
        EXPECT_TRUE(has(r.console, "   Press <RETURN> to continue")) << c.source << "\n" << r.console;
        // The run stops at the first error and does not reach the closing summary.
        EXPECT_FALSE(has(r.console, "ERRORS Detected.")) << c.source;
    }
}

// Fifteen errors are still counted to the end and reported in a summary; one more breaks the
// compilation off without it. Both runs leave with code 3, unlike the 4 of autorun.
TEST(QxsplErrors, WithoutAutorunErrorsAreCountedAndTheSixteenthAborts) {
    std::string fifteen = "VAR i : INTEGER;\nPROCESS P; BEGIN\n";
    for (int k = 0; k < 15; ++k) fifteen += "i := q;\n";
    fifteen += "i := 1 END;\n";
    const compiled a = compile(fifteen, false);
    EXPECT_EQ(a.exit_code, 3);
    EXPECT_TRUE(has(a.console, "  15 ERRORS Detected.\n")) << a.console;
    EXPECT_FALSE(has(a.errors, "TOO MANY ERRORS"));
    EXPECT_TRUE(has(a.code, "*** ERROR *** in QXSPL COMPILATION *** INVALID CODE GENERATED"));
    // The line of each error is shown numbered, as the listing would.
    EXPECT_TRUE(has(a.errors, "    3:  i := q; \n***>> ERROR DETECTED NEAR TOKEN 'q' <<***\n")) << a.errors;

    // The added process holds the sixteenth error.
    const compiled b = compile(fifteen + "PROCESS Q; BEGIN i := z END;\n", false);
    EXPECT_EQ(b.exit_code, 3);
    EXPECT_TRUE(has(b.errors, "\n >>>> TOO MANY ERRORS -- ABORTING COMPILATION\n        NO VALID CODE GENERATED\n\n"));
    EXPECT_FALSE(has(b.console, "ERRORS Detected."));
}

// Sixty letters pass the limit of 35 for names, and the comment line of 146 characters passes the
// 128 for lines. The last source runs without autorun, so reading goes on after the first report.
TEST(QxsplErrors, OverlongLinesAndNamesAreReportedAndCut) {
    const std::string long_name(60, 'n');
    compiled r = compile("VAR " + long_name + " : INTEGER;", true);
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_TRUE(has(r.errors, "Name exceeds 35 characters"));
    r = compile("VAR x : INTEGER;\n(* " + std::string(140, 'c') + " *)", true);
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_TRUE(has(r.errors, "Line exceeds 128 characters"));
    // A physical line of 1000 characters is read in parts; nothing overruns.
    r = compile("VAR x : STRING;\nPROCESS P; BEGIN x := '" + std::string(1000, 'q') + "' END;", false);
    EXPECT_EQ(r.exit_code, 3);
}

// ---- Declarations ---------------------------------------------------------------

TEST(QxsplDeclarations, CTextOfVariables) {
    // Strings get one character more for the end mark: 81 for a plain STRING, 11 for STRING(10). A
    // dimension is upper minus lower bound plus 1, so -2 .. 2 becomes 5. Arrays of arrays list
    // their dimensions from the outside in, and the string length comes last.
    const struct {
        const char* decl;
        const char* c;
    } cases[] = {
        {"VAR count : INTEGER;", "INTEGER     qxs_count;\n"},
        {"VAR s : STRING;", "char        qxs_s[81];\n"},
        {"VAR s : STRING(10);", "char        qxs_s[11];\n"},
        {"VAR a : ARRAY [-2 .. 2, 1 .. 3] OF REAL;", "REAL        qxs_a[5][3];\n"},
        {"VAR a : ARRAY [ 1 : 3 ] OF ARRAY [0..4] OF INTEGER;", "INTEGER     qxs_a[3][5];\n"},
        {"VAR b : BOOLEAN;", "QXBOOLEAN     qxs_b;\n"},
        {"VAR t : TIMER;", "struct time_event       qxs_t;\n"},
        {"VAR d : DIGITALIN;", "DIGITALIN   qxs_d;\n"},
        {"VAR d : ANALOGOUT;", "ANALOGOUT   qxs_d;\n"},
        {"VAR p : PROCESSID;", "QX_PROCESS  qxs_p;\n"},
        {"VAR n : DEVICENUM;", "INTEGER     qxs_n;\n"},
        {"TYPE v = ARRAY [1..4] OF STRING[5]; VAR x : v;", "char        qxs_x[4][6];\n"},
    };
    for (const auto& c : cases) {
        const compiled r = compile(c.decl);
        EXPECT_EQ(r.exit_code, -1) << c.decl << r.console;
        // Two line ends follow the declarations of the file.
        EXPECT_EQ(r.code, std::string(c.c) + "\n\n") << c.decl;
    }
}

TEST(QxsplDeclarations, NamesAreFoundInAnyCaseAndGlobalsCarryAcrossFiles) {
    // The name is written in capitals in the second file, yet the C text uses the spelling of the
    // declaration, qxs_count.
    const compiled r = compile_files({"VAR count : INTEGER;", "PROCESS P; BEGIN COUNT := 1 END;"});
    EXPECT_EQ(r.exit_code, -1) << r.console;
    EXPECT_TRUE(has(r.code, "  qxs_count = 1;\n")) << r.code;
    EXPECT_TRUE(has(r.console, "QXSPL file ")) << r.console;
    EXPECT_TRUE(has(r.console, ":    0 ERRORS Detected.\n"));
    EXPECT_TRUE(has(r.console, "\nQXSPL compiler -C Code- REV 3.00  **** Extended Harvo 1.00 Version ****\n"));
}

// ---- Expressions and statements -------------------------------------------------


struct stmt_case {
    const char* stmt;
    const char* c;
};

std::string body_for(const std::string& stmt, const std::string& options = "") {
    std::string src = "VAR i : INTEGER; j : INTEGER; a : INTEGER; b : INTEGER; c : INTEGER; x : REAL; y : REAL; z : REAL;\n"
          "t : TIMER; s1 : STRING[10]; s2 : STRING[10]; f : BOOLEAN; g : BOOLEAN;\n"
          "arr : ARRAY [1..5] OF INTEGER; ch : CHAR; dev : DEVICENUM; d : DIGITALOUT; pid : PROCESSID;\n"
          "long : STRING[20];\n";
    // Q exists so that statements can activate, deactivate and test a process other than the one
    // they stand in.
    src += "PROCESS Q; BEGIN END;\n";
    src += options + "PROCESS P; BEGIN\n" + stmt + "\nEND;\n";
    const compiled r = compile(src);
    EXPECT_EQ(r.exit_code, -1) << stmt << "\n" << r.console;
    // Cuts off everything before P's banner, since Q's text has the same braces.
    const size_t at = r.code.find("/**************** P ****************/");
    const std::string from = at == std::string::npos ? r.code : r.code.substr(at);
    const size_t open = from.find("{\n");
    const size_t close = from.find("}\n\nvoid qxs_P__ONEXIT");
    // If a marker is missing, the whole text is returned, so the failed comparison shows what was
    // generated.
    if (open == std::string::npos || close == std::string::npos) return from;
    // The 2 skips the opening brace and its line end.
    return from.substr(open + 2, close - open - 2);
}

// Subscripts are moved to start at 0, so arr[3] of 1..5 is qxs_arr[2]. In a time constant the
// parts run from hours down and a fraction passes to the next unit: 1.5 is 1 hour 30 minutes,
// 0:0:0.25 is 250 milliseconds. An integer operand is converted when the other side is real.
// Quotes, backslashes, tabs and question marks are escaped so that the C string holds the same
// characters.
TEST(QxsplStatements, CTextOfExpressions) {
    const stmt_case cases[] = {
        {"a := a + b * c", "  qxs_a = (qxs_a + (qxs_b * qxs_c));\n"},
        {"x := x + y * z", "  qxs_x = REAL_ADD(qxs_x,REAL_MUL(qxs_y,qxs_z));\n"},
        {"f := s1 < s2", "  qxs_f = (strcmp(qxs_s1,qxs_s2)<0);\n"},
        {"f := s1 = 'x'", "  qxs_f = (strcmp(qxs_s1,\"x\")==0);\n"},
        {"t := t + TC 0:0:5", "  qxs_t = timer_add(qxs_t,TC(0, 0, 5, 0));\n"},
        {"t := 1:30", "  qxs_t = TC(1, 30, 0, 0);\n"},
        {"t := 0:0:0.25", "  qxs_t = TC(0, 0, 0, 250);\n"},
        {"t := TC 1.5", "  qxs_t = TC(1, 30, 0, 0);\n"},
        {"i := arr[3]", "  qxs_i = qxs_arr[2];\n"},
        {"i := arr[i]", "  qxs_i = qxs_arr[(qxs_i - 1)];\n"},
        {"ch := s1[2]", "  qxs_ch = qxs_s1[2-1];\n"},
        {"f := ACTIVE(Q)", "  qxs_f = ACTIVE(qxs_Q_);\n"},
        {"f := ACTIVE(pid)", "  qxs_f = ACTIVE(qxs_pid.PID);\n"},
        {"f := 1 < x", "  qxs_f = REAL_LES(REAL_FLOAT(1),qxs_x);\n"},
        {"x := 2 ** i", "  qxs_x = REAL_PWR(REAL_FLOAT(2),REAL_FLOAT(qxs_i));\n"},
        {"x := -x", "  qxs_x = REAL_NEG(qxs_x);\n"},
        {"i := -i", "  qxs_i = -(qxs_i);\n"},
        {"f := NOT f AND g OR f", "  qxs_f = ((! (qxs_f) && qxs_g) || qxs_f);\n"},
        {"i := ROUND(x) + TRUNC(y)", "  qxs_i = (REAL_ROUND(qxs_x) + REAL_TRUNC(qxs_y));\n"},
        {"x := i", "  qxs_x = REAL_FLOAT(qxs_i);\n"},
        {"i := ORD(ch)", "  qxs_i = qxs_ch;\n"},
        {"t := SYSCLOCK", "  qxs_t = SYSCLOCK;\n"},
        {"s1 := \"it's\"", "  strcpy(qxs_s1, \"it\\'s\");\n"},
        {"s1 := 'a?\tb'", "  strcpy(qxs_s1, \"a\\?\\011b\");\n"},
        {"s1 := \"a\\b\"", "  strcpy(qxs_s1, \"a\\\\b\");\n"},
        {"s1 := 'say \"hi\"'", "  strcpy(qxs_s1, \"say \\\"hi\\\"\");\n"},
        {"ch := '\\'", "  qxs_ch = '\\\\';\n"},
    };
    for (const stmt_case& c : cases) EXPECT_EQ(body_for(c.stmt), c.c) << c.stmt;
}

// Twelve characters do not fit STRING[10], so that copy is cut at 10 and closed by hand, while
// eight go through plain strcpy. WAIT(TRUE) leaves only its indentation and WAIT(FALSE) ends the
// process like HALT. A percent sign in written text is doubled because the text becomes a format
// string. Without a width, an integer takes 8 places and a real 13 with 2 decimals.
TEST(QxsplStatements, CTextOfStatements) {
    const stmt_case cases[] = {
        {"s1 := 'abcdefghijkl'", "  strncpy(qxs_s1, \"abcdefghijkl\", 10), qxs_s1[10] = '\\0';\n"},
        {"s1 := 'abcdefgh'", "  strcpy(qxs_s1, \"abcdefgh\");\n"},
        {"s1 := ch", "  CHAR_TO_STRING(qxs_s1, qxs_ch);\n"},
        {"d := ON", "  DIGOUT(qxs_d, ON);\n"},
        {"IF f THEN i := 1 ELSE i := 2", "  if(qxs_f)\n    qxs_i = 1;\n  else \n    qxs_i = 2;\n"},
        {"BEGIN i := 1 END", "  {\n    qxs_i = 1;\n  }\n"},
        // A branch whose C text is several statements stays one statement.
        {"IF f THEN DEACTIVATE Q", "  if(qxs_f)\n    {\n    qxs_Q__ONEXIT(qxs_Q_);  /* Deactivate */\n    qxs_Q_ = -1;\n    }\n"},
        {"LOOP i := 1; EXITLOOP ENDLOOP", "  LOOP\n    qxs_i = 1;\n    EXITLOOP;\n    WAIT_TIMER(TC(0,0,0,10));\n  ENDLOOP\n"},
        {"WAIT(TRUE)", "  "},
        {"WAIT(f)", "  WAIT_EXPRESSION(qxs_f);\n"},
        {"WAIT(TC 0:0:1)", "  WAIT_TIMER(TC(0, 0, 1, 0));\n"},
        {"WAIT(FALSE)", "    qxs_P__ONEXIT(getpid());  /* Deactivate */\n  qxs_P_ = -1;"},
        {"INITPID(pid)", "  INITPID(qxs_pid);\n"},
        {"ATTACH(dev); RELEASE(dev)", "  ATTACH(qxs_dev);\n  RELEASE(qxs_dev);\n"},
        {"CRITICAL i := 1", "  CRITICAL(0);\n    qxs_i = 1;\n  ENDCRITICAL(0);\n"},
        {"CRITICAL(3) i := 1", "  CRITICAL(3);\n    qxs_i = 1;\n  ENDCRITICAL(3);\n"},
        {"READ(dev, i, j)", "  QXIO_devGet_int(qxs_dev, &qxs_i),\n  QXIO_devGet_int(qxs_dev, &qxs_j);\n"},
        {"READ(dev, s1)", "  QXIO_devGet_strn(qxs_dev, qxs_s1,10);\n"},
        {"WRITELN(dev, i, x)",
         "  {QXIO_devOpen(qxs_dev);\n  QXIO_devPrintf(qxs_dev,\n         \"%8d%13.2f\\n\",\n         qxs_i,qxs_x);\n  QXIO_devClose(qxs_dev);}\n"},
        {"WRITE(dev, '50% \"done\"')",
         "  {QXIO_devOpen(qxs_dev);\n  QXIO_devPrintf(qxs_dev,\n         \"50%% \\\"done\\\"\");\n  QXIO_devClose(qxs_dev);}\n"},
        {"WRITE(dev, i:4, x:6:1, f, ch:3)",
         "  {QXIO_devOpen(qxs_dev);\n  QXIO_devPrintf(qxs_dev,\n         \"%4d%6.1f%5B  %c\",\n         qxs_i,qxs_x,qxs_f,qxs_ch);\n  QXIO_devClose(qxs_dev);}\n"},
        {"WRITELN(dev)", "  {QXIO_devOpen(qxs_dev);\n  QXIO_devClose(qxs_dev);}\n"},
        {"ACTIVATE Q", "     /* Activate */\n  QXOS_ResumeProcess(qxs_Q_= QXOS_CreateProcess((QXOS_PROCESS)qxs_Q, REGIONSIZE, _FREERUN_PRIO, \"Q\", 0));\n\n"},
        {"DEACTIVATE Q", "  qxs_Q__ONEXIT(qxs_Q_);  /* Deactivate */\n  qxs_Q_ = -1;\n"},
        {"DEACTIVATE pid",
         "  if(ACTIVE(qxs_pid.PID)) (*qxs_pid.ONEXIT)(qxs_pid.PID);  /* Deactivate */\n  else QX_WARN(\"DEACTIVATION Error: Inactive Process pid\", \"P\", 8);\n\n"},
        {"HALT", "  qxs_P__ONEXIT(getpid());  /* Deactivate */\n  qxs_P_ = -1;"},
    };
    for (const stmt_case& c : cases) EXPECT_EQ(body_for(c.stmt), c.c) << c.stmt;
}

TEST(QxsplStatements, OptionsChangeLoopsAndChecks) {
    // Q- takes out the 10 millisecond wait that otherwise closes each pass of a LOOP.
    EXPECT_EQ(body_for("LOOP i := 1 ENDLOOP", "(*$Q-*)\n"), "  LOOP\n    qxs_i = 1;\n  ENDLOOP\n");
    // With R+ the subscript goes to qx_element unshifted, together with the bounds 1 and 5, the
    // routine name and the line.
    EXPECT_EQ(body_for("i := arr[i]", "(*$R+,Q-*)\n"),
              "  qxs_i = (*(INTEGER    *)qx_element(qxs_arr, sizeof(INTEGER    ), qxs_i, 1, 5, \"Subscript out of bounds\", "
              "\"P\", 8))\n      ;\n");
    // The activation is guarded by a test that Q is not running. The reported line is 9, not 8,
    // because the compiler has already read the END on the next line when it writes the text.
    EXPECT_EQ(body_for("ACTIVATE Q", "(*$R+*)\n"),
              "  if(INACTIVE(qxs_Q_))    /* Activate */\n"
              "    QXOS_ResumeProcess(qxs_Q_= QXOS_CreateProcess((QXOS_PROCESS)qxs_Q, REGIONSIZE, _FREERUN_PRIO, \"Q\", "
              "0));\n"
              "  else QX_ERROR(\"ACTIVATION Error: Process Q is already ACTIVE\", \"P\", 9);\n\n");
    // A lower-case letter is no option: the loop wait stays on.
    EXPECT_EQ(body_for("LOOP i := 1 ENDLOOP", "(*$q-*)\n"),
              "  LOOP\n    qxs_i = 1;\n    WAIT_TIMER(TC(0,0,0,10));\n  ENDLOOP\n");
}

TEST(QxsplStatements, ExpressionsOverSixtyCharactersBreakThere) {
    // Fifteen operands make fourteen additions, and since sums group from the left, the innermost
    // one is the first x + y.
    const std::string b = body_for("x := x + y + z + x + y + z + x + y + z + x + y + z + x + y + z");
    // The buffer is first examined when the innermost sum is complete (14 heads
    // and "qxs_x,qxs_y)": 138 characters); the closing texts that follow go out
    // when they pass 60 characters, each line four blanks deeper than the
    // statement.
    std::string heads;
    // All the opening calls come first on the line, one for each addition.
    for (int k = 0; k < 14; ++k) heads += "REAL_ADD(";
    EXPECT_EQ(b, "  qxs_x = " + heads +
                     "qxs_x,qxs_y)\n      ,qxs_z),qxs_x),qxs_y),qxs_z),qxs_x),qxs_y),qxs_z),qxs_x),qxs_y)\n"
                     "      ,qxs_z),qxs_x),qxs_y),qxs_z);\n")
        << b;
}

// ---- Routines and processes -----------------------------------------------------

TEST(QxsplRoutines, MainProcessWithSchedulerAndStopSection) {
    // MAIN adds a scheduler process: _QX_MAIN starts qx_sched, which activates M, and M waits for
    // app_inited before its own body. The whole text is compared, so a change in order or spacing
    // shows as well.
    const compiled r = compile("PROCESS M MAIN; BEGIN END;");
    ASSERT_EQ(r.exit_code, -1) << r.console;
    EXPECT_EQ(r.code,
              "/**************** M ****************/\n"
              "QXOS_PROCESSID qxs_M_;\n"
              "QXOS_PROCESSID qx_sched_;\n"
              "QXOS_PROCESS   qxs_M(void *pParam);\n"
              "QXOS_PROCESS   qx_sched(void *pParam);\n"
              "\n"
              "void _QX_MAIN()\n"
              "   {\n"
              "   QXOS_ResumeProcess(qx_sched_=QXOS_CreateProcess((QXOS_PROCESS)qx_sched,REGIONSIZE,_FREERUN_PRIO, "
              "\"qx_sched\", 0));\n"
              "   }\n\n"
              "QXOS_PROCESS   qx_sched(void *pParam)\n"
              "{\n"
              "     /* Activate */\n"
              "  QXOS_ResumeProcess(qxs_M_= QXOS_CreateProcess((QXOS_PROCESS)qxs_M, REGIONSIZE, _FREERUN_PRIO, \"M\", 0));\n"
              "\n"
              "return(0);\n"
              "}\n\n"
              "QXOS_PROCESS   qxs_M(void *pParam)\n"
              "{\n"
              "  QXOS_WaitSemaphore(app_inited,QXOS_NOTIMELIMIT);\n"
              "}\n"
              "\nvoid qxs_M__ONEXIT(pid)\n"
              "QXOS_PROCESSID pid;\n"
              "{\n"
              "  if (pid != 0)\n"
              "     QXOS_KillProcess(pid);\n"
              "}\n\n\n");
    // The stop section kills the scheduler before it ends M, so the process that starts M is gone
    // first.
    EXPECT_EQ(r.stop, "   if (qx_sched_ != 0)\n   {\n      QXOS_KillProcess(qx_sched_);\n   }\n   qxs_M__ONEXIT(qxs_M_);\n");
    EXPECT_EQ(r.hdr,
              "extern QXOS_PROCESSID qx_sched_;\nextern QXOS_PROCESSID qxs_M_;\nextern QXOS_PROCESS qxs_M(void *);\n"
              "\nextern void qxs_M__ONEXIT(QXOS_PROCESSID);\n");
}

// The activating process allocates and fills the block; the new process copies the values to
// locals and then frees it. After that step pParam must not be used again.
TEST(QxsplRoutines, ProcessParametersTravelInAParameterBlock) {
    const compiled r = compile(
        "VAR g : INTEGER;\n"
        "PROCESS W(n : INTEGER; VAR v : REAL); BEGIN n := 1 ONEXIT g := 2 END;\n"
        "PROCESS S; VAR h : REAL; BEGIN ACTIVATE W(g, h) END;\n");
    ASSERT_EQ(r.exit_code, -1) << r.console;
    // A value parameter is copied and a VAR parameter stays a pointer. The statement after ONEXIT
    // appears in the exit routine ahead of the kill, so it runs however the process is ended.
    EXPECT_TRUE(has(r.code,
                    "  INTEGER     qxs_n = ((struct _qxs_WpParam *) pParam)->qxs_n;\n"
                    "  REAL       *qxs_v = ((struct _qxs_WpParam *) pParam)->qxs_v;\n"
                    "\n     /* Now, Release the parameter block */\n"
                    "  QXOS_FreeMem(pParam, sizeof(struct _qxs_WpParam));\n"
                    "/**--------------  End of PROCESS Parameter List --------------**/\n\n"
                    "  qxs_n = 1;\n"
                    "  qxs_W__ONEXIT(getpid());  /* Deactivate */\n"
                    "  qxs_W_ = -1;}\n"
                    "\nvoid qxs_W__ONEXIT(pid)\nQXOS_PROCESSID pid;\n{\n  qxs_g = 2;\n  if (pid != 0)\n"))
        << r.code;
    // The struct goes to the header, where both the activating code and the process can see its
    // layout.
    EXPECT_TRUE(has(r.hdr, "/* Declare struct for QXSPL Process \"W\" parameter list */\nstruct _qxs_WpParam {\n"
                           "INTEGER     qxs_n;\nREAL       *qxs_v;\n};\n\n"))
        << r.hdr;
    // The process is created and resumed only after each member of the block has been filled.
    EXPECT_TRUE(has(r.code,
                    "     /* Activate */\n"
                    "  {\t\t/* Allocate and pass a parameter pList struct */\n"
                    "    struct _qxs_WpParam *P = (struct _qxs_WpParam *) QXOS_GetMem(sizeof(struct _qxs_WpParam));\n"
                    "    P->qxs_n = qxs_g;\n"
                    "    P->qxs_v = &qxs_h;\n"
                    "    QXOS_ResumeProcess(qxs_W_= QXOS_CreateProcess((QXOS_PROCESS)qxs_W, REGIONSIZE, _FREERUN_PRIO, "
                    "\"W\", P));\n"
                    "  }\n"))
        << r.code;
}

TEST(QxsplRoutines, ProceduresFunctionsAndForward) {
    // Pr is announced first and defined later with the same parameter list, so that F and P stand
    // between two mentions of it.
    const compiled r = compile(
        "PROCEDURE Pr(a : INTEGER; VAR b : INTEGER); FORWARD;\n"
        "FUNCTION F(x : REAL; VAR y : REAL) : REAL; BEGIN F := x + y END;\n"
        "PROCEDURE Pr(a : INTEGER; VAR b : INTEGER); BEGIN b := a END;\n"
        "PROCESS P; VAR r : REAL; k : INTEGER; BEGIN r := F(1, r); Pr(2, k) END;\n");
    ASSERT_EQ(r.exit_code, -1) << r.console;
    // The forward declaration has no parameter types, matching the old-style definitions that
    // follow.
    EXPECT_TRUE(has(r.code, "extern PROCEDURE  qxs_Pr();\n\n")) << r.code;
    // The result is collected in a local named after the function and returned by the last
    // statement; assigning to F does not leave the function. A VAR parameter is read through its
    // pointer.
    EXPECT_TRUE(has(r.code,
                    "/*............... F ...............*/\n"
                    "FUNCTION  REAL       qxs_F(qxs_x, qxs_y)\n"
                    "REAL        qxs_x;\n"
                    "REAL       *qxs_y;\n"
                    "{\n"
                    "  REAL       _qxs_F;\n"
                    "  _qxs_F = REAL_ADD(qxs_x,*qxs_y);\n"
                    "  return(_qxs_F);\n"
                    "}\n"))
        << r.code;
    EXPECT_TRUE(has(r.code, "PROCEDURE qxs_Pr(qxs_a, qxs_b)\nINTEGER     qxs_a;\nINTEGER    *qxs_b;\n{\n  *qxs_b = qxs_a;\n}\n"))
        << r.code;
    // The constant 1 is converted because the parameter is real, and VAR arguments are passed by
    // address.
    EXPECT_TRUE(has(r.code, "  qxs_r = qxs_F(REAL_FLOAT(1), &qxs_r);\n  qxs_Pr(2, &qxs_k);\n")) << r.code;
    // The second search starts one character after the first hit, so it finds nothing only if the
    // extern line was written once.
    EXPECT_EQ(std::string::npos,
              r.code.find("extern PROCEDURE  qxs_Pr();", r.code.find("extern PROCEDURE  qxs_Pr();") + 1));
}

// ---- Limits -------------------------------------------------------------------

// `count` copies of `unit`, on lines of at most 60 characters.
std::string repeated(const std::string& unit, int count) {
    std::string s;
    size_t column = 0;
    for (int k = 0; k < count; ++k) {
        // Breaks before a unit that would pass 60 characters, which keeps the sources well below
        // the 128 characters the reader allows on a line.
        if (column + unit.size() > 60) {
            s += "\n";
            column = 0;
        }
        s += unit;
        column += unit.size();
    }
    return s;
}

// Constructs nested far beyond what any program needs are refused at one limit,
// whatever nests (expressions, statements, array types): one error at the
// construct that passes it, then the compilation goes on without a cascade.
TEST(QxsplLimits, DeepNestingIsOneCompileErrorAtTheLimit) {
    // Declares what the rows nest: a function to call, an array to index and variables to assign.
    const std::string head =
        "VAR i : INTEGER; f : BOOLEAN; arr : ARRAY [1..2] OF INTEGER;\n"
        "FUNCTION Fn(n : INTEGER) : INTEGER; BEGIN Fn := n END;\n";
    // About 78 times the limit of 256, so a construct that escaped the count would be followed
    // very far down.
    const int deep = 20000;
    const struct {
        std::string source;
        // The token at the level that passes the limit; for nested IFs it is the condition f, not
        // the IF.
        const char* token;
    } cases[] = {
        {head + "PROCESS P; BEGIN i := " + repeated("(", deep) + "1" + repeated(")", deep) + " END;", "("},
        {head + "PROCESS P; BEGIN f := " + repeated("NOT ", deep) + "f END;", "NOT"},
        {head + "PROCESS P; BEGIN i := " + repeated("Fn(", deep) + "1" + repeated(")", deep) + " END;", "Fn"},
        {head + "PROCESS P; BEGIN i := " + repeated("arr[", deep) + "1" + repeated("]", deep) + " END;", "arr"},
        {head + "PROCESS P; BEGIN i := " + repeated("1 + ", deep) + "1 END;", "+"},
        {head + "PROCESS P; BEGIN f := " + repeated("f OR ", deep) + "f END;", "OR"},
        {head + "PROCESS P; BEGIN " + repeated("BEGIN ", deep) + "i := 1" + repeated(" END", deep) + " END;",
         "BEGIN"},
        {head + "PROCESS P; BEGIN " + repeated("IF f THEN ", deep) + "i := 1 ELSE i := 2 END;", "f"},
        {head + "PROCESS P; BEGIN " + repeated("LOOP ", deep) + "EXITLOOP" + repeated(" ENDLOOP", deep) + " END;",
         "LOOP"},
        {head + "PROCESS P; BEGIN " + repeated("CRITICAL ", deep) + "i := 1 END;", "CRITICAL"},
        {"VAR a : " + repeated("ARRAY [1..1] OF ", deep) + "INTEGER;", "ARRAY"},
        {"VAR a : ARRAY [" + repeated("1..1, ", deep) + "1..1] OF INTEGER;", "1."},
    };
    for (const auto& c : cases) {
        // A short label for failures, since the sources are far too long to print: 60 characters
        // from the process on, or from the start if there is none.
        const std::string what = c.source.substr(c.source.find("PROCESS P") == std::string::npos ? 0 : head.size(), 60);
        compiled r = compile(c.source, true);
        EXPECT_EQ(r.exit_code, 4) << what << "\n" << r.console.substr(0, 2000);
        EXPECT_TRUE(has(r.errors, std::string("***>> ERROR DETECTED NEAR TOKEN '") + c.token +
                                      "' <<***\n   Nesting exceeds 256 levels\n"))
            << what << "\n" << r.errors.substr(0, 2000);
        EXPECT_TRUE(has(r.console, "   Press <RETURN> to continue")) << what;
        // The second run goes on after the error. Its summary must count exactly one, which shows
        // that the thousands of closing brackets and ENDs cause no further reports.
        r = compile(c.source, false);
        EXPECT_EQ(r.exit_code, 3) << what;
        EXPECT_TRUE(has(r.console, "   1 ERRORS Detected.\n")) << what << "\n" << r.console.substr(0, 2000);
    }
    // Named types add their dimensions to the types made from them.
    std::string types = "TYPE t1 = ARRAY [1..1] OF INTEGER;\n";
    // Each type wraps the one before in one more dimension, so t255 has 255 of them.
    for (int k = 2; k <= 255; ++k) types += format_text("t%d = ARRAY [1..1] OF t%d;\n", k, k - 1);
    // One more dimension makes 256, which is still accepted.
    compiled r = compile(types + "VAR ok : ARRAY [1..1] OF t255;");
    EXPECT_EQ(r.exit_code, -1) << r.console.substr(0, 2000);
    // Two more make 257, one past the limit, although this declaration itself writes only two.
    r = compile(types + "VAR v : ARRAY [1..1, 1..1] OF t255;", false);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_TRUE(has(r.errors, "   Nesting exceeds 256 levels\n")) << r.errors.substr(0, 2000);
    EXPECT_TRUE(has(r.console, "   1 ERRORS Detected.\n")) << r.console.substr(0, 2000);
    // Well inside the limit everything compiles.
    const std::string fine = head + "PROCESS P; BEGIN\n" + repeated("BEGIN ", 100) + "\ni := " + repeated("(", 100) +
                             "\n" + repeated("1 + ", 100) + "1\n" + repeated(")", 100) + ";\nf := " +
                             repeated("NOT ", 100) + "f;\ni := " + repeated("Fn(", 50) + "1\n" + repeated(")", 50) +
                             "\n" + repeated(" END", 100) + "\nEND;";
    r = compile(fine);
    EXPECT_EQ(r.exit_code, -1) << r.console.substr(0, 2000);
}

// ---- Names in the generated C ---------------------------------------------------

// Every name of the program has its own C name, so that C keywords and the
// names of the C library, the controller and the generated application are
// free for the program; what a user sees (task names, messages, debug rows)
// keeps the program's spelling.
TEST(QxsplNames, CNamesArePrefixedAndUsersSeeTheProgramNames) {
    // The source uses C keywords and library names on purpose. R+ is on to bring out the check
    // messages, which must show the plain names. PROCESS log is the fifth line, hence the 5 in its
    // messages.
    const compiled r = compile(
        "(*$R+*)\n"
        "VAR int : INTEGER; while : ARRAY [1..2] OF REAL; exit : PROCESSID;\n"
        "FUNCTION free(register : INTEGER) : INTEGER; VAR index : INTEGER; BEGIN index := register; free := index END;\n"
        "PROCESS time(printf : INTEGER); BEGIN int := free(printf) END;\n"
        "PROCESS log MAIN; BEGIN ACTIVATE time(1); ACTIVATE exit AS time(2); DEACTIVATE exit; int := 2 END;\n");
    ASSERT_EQ(r.exit_code, -1) << r.console;
    EXPECT_TRUE(has(r.code, "INTEGER     qxs_int;\nREAL        qxs_while[2];\nQX_PROCESS  qxs_exit;\n")) << r.code;
    // The parameter, the local and the result variable are all prefixed, so register and free
    // never appear as C names.
    EXPECT_TRUE(has(r.code,
                    "/*............... free ...............*/\n"
                    "FUNCTION  INTEGER    qxs_free(qxs_register)\n"
                    "INTEGER     qxs_register;\n"
                    "{\n"
                    "  INTEGER    _qxs_free;\n"
                    "  INTEGER     qxs_index;\n"
                    "\n"
                    "  qxs_index = qxs_register;\n"
                    "  _qxs_free = qxs_index;\n"
                    "  return(_qxs_free);\n"))
        << r.code;
    EXPECT_TRUE(has(r.code, "/**************** time ****************/\nQXOS_PROCESSID qxs_time_;\n")) << r.code;
    EXPECT_TRUE(has(r.code, "  INTEGER     qxs_printf = ((struct _qxs_timepParam *) pParam)->qxs_printf;\n")) << r.code;
    EXPECT_TRUE(has(r.code, "  qxs_int = qxs_free(qxs_printf);\n")) << r.code;
    // Task names and messages name the processes and routines as the program does.
    EXPECT_TRUE(has(r.code, "QXOS_CreateProcess((QXOS_PROCESS)qxs_log, REGIONSIZE, _FREERUN_PRIO, \"log\", 0));\n"))
        << r.code;
    // The quoted task name is time and not exit, because exit is only the variable that holds the
    // process.
    EXPECT_TRUE(has(r.code, "QXOS_CreateProcess((QXOS_PROCESS)qxs_time, REGIONSIZE, _FREERUN_PRIO, \"time\", P));\n"))
        << r.code;
    // Here the message names exit, the variable the process was activated under.
    EXPECT_TRUE(has(r.code, "else QX_ERROR(\"ACTIVATION Error: Process exit is already ACTIVE\", \"log\", 5);\n"))
        << r.code;
    EXPECT_TRUE(has(r.code,
                    "if(ACTIVE(qxs_exit.PID)) (*qxs_exit.ONEXIT)(qxs_exit.PID);  /* Deactivate */\n"
                    "  else QX_WARN(\"DEACTIVATION Error: Inactive Process exit\", \"log\", 5);\n"))
        << r.code;
    EXPECT_TRUE(has(r.stop, "   qxs_log__ONEXIT(qxs_log_);\n")) << r.stop;
    // The parameter struct takes its name from the prefixed process name, and its members are
    // prefixed too.
    EXPECT_TRUE(has(r.hdr, "struct _qxs_timepParam {\nINTEGER     qxs_printf;\n};\n")) << r.hdr;
}

// ---- Run-time checks --------------------------------------------------------------

// With the checks on, a computed subscript is checked where the element is
// reached: out of range the access goes to a zeroed stand-in of the element
// instead (reported), so neither a store nor a read leaves the array.
TEST(QxsplChecks, CheckedSubscriptsReachTheElementThroughTheCheck) {
    const stmt_case cases[] = {
        // (Long C texts go on on further lines.)
        {"i := arr[i]",
         "  qxs_i = (*(INTEGER    *)qx_element(qxs_arr, sizeof(INTEGER    ), qxs_i, 1, 5, \"Subscript out of bounds\", "
         "\"P\", 8))\n      ;\n"},
        {"arr[i + 1] := 3",
         "  (*(INTEGER    *)qx_element(qxs_arr, sizeof(INTEGER    ), (qxs_i + 1\n      ), 1, 5, \"Subscript out of "
         "bounds\", \"P\", 8)) = 3;\n"},
        // A constant subscript is checked by the compiler.
        {"arr[2] := i", "  qxs_arr[1] = qxs_i;\n"},
        {"ch := s1[i]",
         "  qxs_ch = (*(char       *)qx_element(qxs_s1, sizeof(char       ), qxs_i, 1, 10, \"Subscript out of bounds\", "
         "\"P\", 8))\n      ;\n"},
    };
    // Q- is given along with R+; these statements hold no loop, so only the checks show in the
    // text.
    for (const stmt_case& c : cases) EXPECT_EQ(body_for(c.stmt, "(*$R+,Q-*)\n"), c.c) << c.stmt;
    // Each dimension of a multi-dimensional array is checked against its own bounds.
    const compiled r = compile(
        "(*$R+*)\nVAR g : ARRAY [1..2, 0..4] OF STRING[3]; i : INTEGER;\n"
        "PROCESS P; BEGIN g[i, i] := 'ab' END;\n");
    ASSERT_EQ(r.exit_code, -1) << r.console;
    EXPECT_TRUE(has(r.code,
                    "strcpy((*(char       (*)[4])qx_element((*(char       (*)[5][4])qx_element(qxs_g, sizeof(char       "
                    "[5][4]), qxs_i, 1, 2, \"Subscript out of bounds\", \"P\", 3))\n"
                    "      , sizeof(char       [4]), qxs_i, 0, 4, \"Subscript out of bounds\", \"P\", 3))\n"
                    "      , \"ab\");\n"))
        << r.code;
}

// ---- Simulation build -------------------------------------------------------------

// A READ reads the same items in the same order in both builds.
TEST(QxsplStatements, ReadIsTheSameStatementInTheSimulationBuild) {
    const std::string controller = body_for("READ(dev, i, x, s1); READLN(dev, j)");
    // The mode is global, so it is set for one compilation and cleared again before any
    // comparison.
    simulate_mode = 1;
    const std::string simulation = body_for("READ(dev, i, x, s1); READLN(dev, j)");
    simulate_mode = 0;
    EXPECT_EQ(controller,
              "  QXIO_devGet_int(qxs_dev, &qxs_i),\n  QXIO_devGet_real(qxs_dev, &qxs_x),\n"
              "  QXIO_devGet_strn(qxs_dev, qxs_s1,10);\n  QXIO_devGet_int(qxs_dev, &qxs_j);\n");
    EXPECT_EQ(simulation, controller);
}

// ---- DEBUG export -----------------------------------------------------------------

std::string rows_text(const std::vector<qxspl_dbug_category>& cats) {
    // Puts each category on one line, its name and then letter, C expression and prompt of each
    // row, so that one string comparison covers content and order.
    std::string s;
    for (const qxspl_dbug_category& c : cats) {
        s += c.name + ":";
        for (const qxspl_dbug_row& r : c.rows) s += std::string(" ") + r.letter + " " + r.value + " " + r.prompt + ";";
        s += "\n";
    }
    return s;
}

// Names are sorted without regard to case, giving A, b, C. The C expression counts from 0 and the
// prompt from the declared bound: ARRAY [2..4] pairs qxs_r[0] with r.[2]. The first dimension of
// an extern array is left open, and the string length of its elements is kept.
TEST(QxsplDebug, RowsByCategoryInNameOrderWithTheirExterns) {
    const struct {
        const char* source;
        const char* rows;
        const char* hdr;
    } cases[] = {
        {"VAR b : INTEGER DEBUG; A : INTEGER DEBUG; C : INTEGER DEBUG;", "_QXSPL_INT: I qxs_A A; I qxs_b b; I qxs_C C;\n",
         "extern INTEGER qxs_A;\nextern INTEGER qxs_b;\nextern INTEGER qxs_C;\n"},
        {"VAR r : ARRAY [2..4] OF REAL DEBUG;", "_QXSPL_ARRAY: A qxs_r[0] r.[2]; A qxs_r[1] r.[3]; A qxs_r[2] r.[4];\n",
         "extern REAL qxs_r[];\n"},
        {"VAR s : STRING[7] DEBUG; n : ARRAY [1..2] OF STRING[3] DEBUG;",
         "_QXSPL_ARRAY: C qxs_n[0][0] n.[1]; C qxs_n[1][0] n.[2];\n_QXSPL_STR: C qxs_s[0] s;\n",
         "extern char qxs_n[][4];\nextern char qxs_s[];\n"},
        {"VAR t : TIMER DEBUG; f : BOOLEAN DEBUG; x : REAL DEBUG;",
         "_QXSPL_BOOL: B qxs_f f;\n_QXSPL_REAL: A qxs_x x;\n_QXSPL_TMR: T qxs_t t;\n",
         "extern QXBOOLEAN qxs_f;\nextern REAL qxs_x;\nextern struct time_event qxs_t;\n"},
        // Not exported: an array whose upper bound is 0, kinds without a service
        // type, variables without DEBUG.
        {"VAR z : ARRAY [-3..0] OF INTEGER DEBUG; c : CHAR DEBUG; p : PROCESSID DEBUG; i : INTEGER;", "", ""},
    };
    for (const auto& c : cases) {
        const compiled r = compile(c.source);
        ASSERT_EQ(r.exit_code, -1) << c.source << r.console;
        // The compiler's state stays after the compilation; the table pass reads it.
        captured hdr;
        // The compilation has dropped its own streams by now, so the externs need a new capture.
        output_streams.tmp_hdr = hdr.file();
        // Set by hand, because compile() clears it at the start and the collecting pass returns
        // nothing while it is 0.
        qxspl_compiled = 1;
        EXPECT_EQ(rows_text(collect_qxspl_dbug_vars()), c.rows) << c.source;
        EXPECT_EQ(hdr.text(), c.hdr) << c.source;
        // Drops the pointer to hdr before the capture ends with this pass of the loop.
        output_streams = output_streams_t{};
    }
    qxspl_compiled = 0;
    // The last source's variables are still in the compiler's tables, but with the flag at 0 no
    // rows may come out.
    EXPECT_TRUE(collect_qxspl_dbug_vars().empty());
}

}  // namespace
