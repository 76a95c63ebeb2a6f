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
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/vorev.h"
#include "platform/host.h"
#include "qxspl/qx_internal.h"
#include "qxspl/qxspl.h"

namespace {

struct run_ended {
    int code;
};
[[noreturn]] void throw_exit(int code) { throw run_ended{code}; }

// One compilation of one source text: the generated streams, the console and
// the exit code (-1 when the run went on).
struct compiled {
    std::string code, hdr, stop, console;
    int exit_code = -1;
};

std::string temp_source(const std::string& text) {
    static int n = 0;
    char name[64];
    std::snprintf(name, sizeof name, "/tmp/qxspl_test_%d_%d.qxs", static_cast<int>(getpid()), n++);
    FILE* f = std::fopen(name, "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return name;
}

// Compiles the files in order as the files of one block; `autorun` as the switch.
compiled compile_files(const std::vector<std::string>& sources, bool autorun = true) {
    captured code, hdr, stop;
    output_streams = output_streams_t{};
    output_streams.tmp_qxsp = code.file();
    output_streams.tmp_hdr = hdr.file();
    f_kill.f = stop.file();
    qxspl_compiled = 0;
    autorun_mode = autorun ? 1 : 0;
    reset_real_constants();
    std::vector<std::string> paths;
    for (const std::string& s : sources) paths.push_back(temp_source(s));
    // Pauses read from an empty standard input.
    const int saved_in = ::dup(0);
    const int null_in = ::open("/dev/null", O_RDONLY);
    ::dup2(null_in, 0);
    ::close(null_in);
    compiled r;
    host_set_exit_trap(throw_exit);
    testing::internal::CaptureStdout();
    try {
        compile_qxspl_block(nullptr);
        for (const std::string& p : paths) {
            qx_reader.line_number = 0;
            compile_qxspl_file(p);
        }
    } catch (const run_ended& e) {
        r.exit_code = e.code;
    }
    r.console = testing::internal::GetCapturedStdout();
    host_set_exit_trap(nullptr);
    ::dup2(saved_in, 0);
    ::close(saved_in);
    for (const std::string& p : paths) std::remove(p.c_str());
    r.code = code.text();
    r.hdr = hdr.text();
    r.stop = stop.text();
    output_streams = output_streams_t{};
    f_kill.f = nullptr;
    autorun_mode = 0;
    return r;
}

compiled compile(const std::string& source, bool autorun = true) { return compile_files({source}, autorun); }

bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// ---- Tokens -------------------------------------------------------------------

struct token_case {
    const char* source;
    std::vector<int> codes;
};

std::vector<int> tokens_of(const std::string& text) {
    const std::string path = temp_source(text);
    FILE* f = std::fopen(path.c_str(), "r");
    qx_reset_compiler();
    init_global_scope();
    qx_reader_start(f);
    std::vector<int> codes;
    autorun_mode = 1;
    host_set_exit_trap(throw_exit);
    testing::internal::CaptureStdout();
    try {
        for (int i = 0; i < 20; ++i) {
            get_token();
            codes.push_back(qx_token.code);
            if (qx_token.code == tk_eof) break;
        }
    } catch (const run_ended&) {
        codes.push_back(-1);
    }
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
        if (c.sub != 0) {
            EXPECT_EQ(qx_token.sub, c.sub) << c.source;
        }
        EXPECT_EQ(qx_token.text, c.text) << c.source;
        std::fclose(f);
        std::remove(path.c_str());
    }
}

// ---- Errors -------------------------------------------------------------------

struct error_case {
    const char* source;
    const char* message;
    const char* token;
};

TEST(QxsplErrors, EachMessageWithItsTokenEndsAutorunWithCode4) {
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
        EXPECT_TRUE(has(r.console, std::string("***>> ERROR DETECTED NEAR TOKEN '") + c.token + "' <<***\n   " +
                                       c.message + "\n   Press <RETURN> to continue"))
            << c.source << "\n" << r.console;
        EXPECT_FALSE(has(r.console, "ERRORS Detected.")) << c.source;
    }
}

TEST(QxsplErrors, WithoutAutorunErrorsAreCountedAndTheSixteenthAborts) {
    std::string fifteen = "VAR i : INTEGER;\nPROCESS P; BEGIN\n";
    for (int k = 0; k < 15; ++k) fifteen += "i := q;\n";
    fifteen += "i := 1 END;\n";
    const compiled a = compile(fifteen, false);
    EXPECT_EQ(a.exit_code, 3);
    EXPECT_TRUE(has(a.console, "  15 ERRORS Detected.\n")) << a.console;
    EXPECT_FALSE(has(a.console, "TOO MANY ERRORS"));
    EXPECT_TRUE(has(a.code, "*** ERROR *** in QXSPL COMPILATION *** INVALID CODE GENERATED"));
    // The line of each error is shown numbered, as the listing would.
    EXPECT_TRUE(has(a.console, "    3:  i := q; \n***>> ERROR DETECTED NEAR TOKEN 'q' <<***\n")) << a.console;

    const compiled b = compile(fifteen + "PROCESS Q; BEGIN i := z END;\n", false);
    EXPECT_EQ(b.exit_code, 3);
    EXPECT_TRUE(has(b.console, "\n >>>> TOO MANY ERRORS -- ABORTING COMPILATION\n        NO VALID CODE GENERATED\n\n"));
    EXPECT_FALSE(has(b.console, "ERRORS Detected."));
}

TEST(QxsplErrors, OverlongLinesAndNamesAreReportedAndCut) {
    const std::string long_name(60, 'n');
    compiled r = compile("VAR " + long_name + " : INTEGER;", true);
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_TRUE(has(r.console, "Name exceeds 35 characters"));
    r = compile("VAR x : INTEGER;\n(* " + std::string(140, 'c') + " *)", true);
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_TRUE(has(r.console, "Line exceeds 128 characters"));
    // A physical line of 1000 characters is read in parts; nothing overruns.
    r = compile("VAR x : STRING;\nPROCESS P; BEGIN x := '" + std::string(1000, 'q') + "' END;", false);
    EXPECT_EQ(r.exit_code, 3);
}

// ---- Declarations ---------------------------------------------------------------

TEST(QxsplDeclarations, CTextOfVariables) {
    const struct {
        const char* decl;
        const char* c;
    } cases[] = {
        {"VAR count : INTEGER;", "INTEGER     count;\n"},
        {"VAR s : STRING;", "char        s[81];\n"},
        {"VAR s : STRING(10);", "char        s[11];\n"},
        {"VAR a : ARRAY [-2 .. 2, 1 .. 3] OF REAL;", "REAL        a[5][3];\n"},
        {"VAR a : ARRAY [ 1 : 3 ] OF ARRAY [0..4] OF INTEGER;", "INTEGER     a[3][5];\n"},
        {"VAR b : BOOLEAN;", "QXBOOLEAN     b;\n"},
        {"VAR t : TIMER;", "struct time_event       t;\n"},
        {"VAR d : DIGITALIN;", "DIGITALIN   d;\n"},
        {"VAR d : ANALOGOUT;", "ANALOGOUT   d;\n"},
        {"VAR p : PROCESSID;", "QX_PROCESS  p;\n"},
        {"VAR n : DEVICENUM;", "INTEGER     n;\n"},
        {"TYPE v = ARRAY [1..4] OF STRING[5]; VAR x : v;", "char        x[4][6];\n"},
    };
    for (const auto& c : cases) {
        const compiled r = compile(c.decl);
        EXPECT_EQ(r.exit_code, -1) << c.decl << r.console;
        EXPECT_EQ(r.code, std::string(c.c) + "\n\n") << c.decl;
    }
}

TEST(QxsplDeclarations, NamesAreFoundInAnyCaseAndGlobalsCarryAcrossFiles) {
    const compiled r = compile_files({"VAR count : INTEGER;", "PROCESS P; BEGIN COUNT := 1 END;"});
    EXPECT_EQ(r.exit_code, -1) << r.console;
    EXPECT_TRUE(has(r.code, "  count = 1;\n"));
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
    src += "PROCESS Q; BEGIN END;\n";
    src += options + "PROCESS P; BEGIN\n" + stmt + "\nEND;\n";
    const compiled r = compile(src);
    EXPECT_EQ(r.exit_code, -1) << stmt << "\n" << r.console;
    const size_t at = r.code.find("/**************** P ****************/");
    const std::string from = at == std::string::npos ? r.code : r.code.substr(at);
    const size_t open = from.find("{\n");
    const size_t close = from.find("}\n\nvoid P__ONEXIT");
    if (open == std::string::npos || close == std::string::npos) return from;
    return from.substr(open + 2, close - open - 2);
}

TEST(QxsplStatements, CTextOfExpressions) {
    const stmt_case cases[] = {
        {"a := a + b * c", "  a = (a + (b * c));\n"},
        {"x := x + y * z", "  x = REAL_ADD(x,REAL_MUL(y,z));\n"},
        {"f := s1 < s2", "  f = (strcmp(s1,s2)<0);\n"},
        {"f := s1 = 'x'", "  f = (strcmp(s1,\"x\")==0);\n"},
        {"t := t + TC 0:0:5", "  t = timer_add(t,TC(0, 0, 5, 0));\n"},
        {"t := 1:30", "  t = TC(1, 30, 0, 0);\n"},
        {"t := 0:0:0.25", "  t = TC(0, 0, 0, 250);\n"},
        {"t := TC 1.5", "  t = TC(1, 30, 0, 0);\n"},
        {"i := arr[3]", "  i = arr[2];\n"},
        {"i := arr[i]", "  i = arr[(i - 1)];\n"},
        {"ch := s1[2]", "  ch = s1[2-1];\n"},
        {"f := ACTIVE(Q)", "  f = ACTIVE(Q_);\n"},
        {"f := ACTIVE(pid)", "  f = ACTIVE(pid.PID);\n"},
        {"f := 1 < x", "  f = REAL_LES(REAL_FLOAT(1),x);\n"},
        {"x := 2 ** i", "  x = REAL_PWR(REAL_FLOAT(2),REAL_FLOAT(i));\n"},
        {"x := -x", "  x = REAL_NEG(x);\n"},
        {"i := -i", "  i = -(i);\n"},
        {"f := NOT f AND g OR f", "  f = ((! (f) && g) || f);\n"},
        {"i := ROUND(x) + TRUNC(y)", "  i = (REAL_ROUND(x) + REAL_TRUNC(y));\n"},
        {"x := i", "  x = REAL_FLOAT(i);\n"},
        {"i := ORD(ch)", "  i = ch;\n"},
        {"t := SYSCLOCK", "  t = SYSCLOCK;\n"},
        {"s1 := \"it's\"", "  strcpy(s1, \"it\\'s\");\n"},
        {"s1 := 'a?\tb'", "  strcpy(s1, \"a\\?\\011b\");\n"},
        {"s1 := \"a\\b\"", "  strcpy(s1, \"a\\\\b\");\n"},
        {"s1 := 'say \"hi\"'", "  strcpy(s1, \"say \\\"hi\\\"\");\n"},
        {"ch := '\\'", "  ch = '\\\\';\n"},
    };
    for (const stmt_case& c : cases) EXPECT_EQ(body_for(c.stmt), c.c) << c.stmt;
}

TEST(QxsplStatements, CTextOfStatements) {
    const stmt_case cases[] = {
        {"s1 := 'abcdefghijkl'", "  strncpy(s1, \"abcdefghijkl\", 10), s1[10] = '\\0';\n"},
        {"s1 := 'abcdefgh'", "  strcpy(s1, \"abcdefgh\");\n"},
        {"s1 := ch", "  CHAR_TO_STRING(s1, ch);\n"},
        {"d := ON", "  DIGOUT(d, ON);\n"},
        {"IF f THEN i := 1 ELSE i := 2", "  if(f)\n    i = 1;\n  else \n    i = 2;\n"},
        {"BEGIN i := 1 END", "  {\n    i = 1;\n  }\n"},
        // A branch whose C text is several statements stays one statement.
        {"IF f THEN DEACTIVATE Q", "  if(f)\n    {\n    Q__ONEXIT(Q_);  /* Deactivate */\n    Q_ = -1;\n    }\n"},
        {"LOOP i := 1; EXITLOOP ENDLOOP", "  LOOP\n    i = 1;\n    EXITLOOP;\n    WAIT_TIMER(TC(0,0,0,10));\n  ENDLOOP\n"},
        {"WAIT(TRUE)", "  "},
        {"WAIT(f)", "  WAIT_EXPRESSION(f);\n"},
        {"WAIT(TC 0:0:1)", "  WAIT_TIMER(TC(0, 0, 1, 0));\n"},
        {"WAIT(FALSE)", "    P__ONEXIT(getpid());  /* Deactivate */\n  P_ = -1;"},
        {"INITPID(pid)", "  INITPID(pid);\n"},
        {"ATTACH(dev); RELEASE(dev)", "  ATTACH(dev);\n  RELEASE(dev);\n"},
        {"CRITICAL i := 1", "  CRITICAL(0);\n    i = 1;\n  ENDCRITICAL(0);\n"},
        {"CRITICAL(3) i := 1", "  CRITICAL(3);\n    i = 1;\n  ENDCRITICAL(3);\n"},
        {"READ(dev, i, j)", "  QXIO_devGet_int(dev, &i),\n  QXIO_devGet_int(dev, &j);\n"},
        {"READ(dev, s1)", "  QXIO_devGet_strn(dev, s1,10);\n"},
        {"WRITELN(dev, i, x)",
         "  {QXIO_devOpen(dev);\n  QXIO_devPrintf(dev,\n         \"%8d%13.2f\\n\",\n         i,x);\n  QXIO_devClose(dev);}\n"},
        {"WRITE(dev, '50% \"done\"')",
         "  {QXIO_devOpen(dev);\n  QXIO_devPrintf(dev,\n         \"50%% \\\"done\\\"\");\n  QXIO_devClose(dev);}\n"},
        {"WRITE(dev, i:4, x:6:1, f, ch:3)",
         "  {QXIO_devOpen(dev);\n  QXIO_devPrintf(dev,\n         \"%4d%6.1f%5B  %c\",\n         i,x,f,ch);\n  QXIO_devClose(dev);}\n"},
        {"WRITELN(dev)", "  {QXIO_devOpen(dev);\n  QXIO_devClose(dev);}\n"},
        {"ACTIVATE Q", "     /* Activate */\n  QXOS_ResumeProcess(Q_= QXOS_CreateProcess((QXOS_PROCESS)Q, REGIONSIZE, _FREERUN_PRIO, \"Q\", 0));\n\n"},
        {"DEACTIVATE Q", "  Q__ONEXIT(Q_);  /* Deactivate */\n  Q_ = -1;\n"},
        {"DEACTIVATE pid",
         "  if(ACTIVE(pid.PID)) (*pid.ONEXIT)(pid.PID);  /* Deactivate */\n  else QX_WARN(\"DEACTIVATION Error: Inactive Process pid\", \"P\", 8);\n\n"},
        {"HALT", "  P__ONEXIT(getpid());  /* Deactivate */\n  P_ = -1;"},
    };
    for (const stmt_case& c : cases) EXPECT_EQ(body_for(c.stmt), c.c) << c.stmt;
}

TEST(QxsplStatements, OptionsChangeLoopsAndChecks) {
    EXPECT_EQ(body_for("LOOP i := 1 ENDLOOP", "(*$Q-*)\n"), "  LOOP\n    i = 1;\n  ENDLOOP\n");
    EXPECT_EQ(body_for("i := arr[i]", "(*$R+,Q-*)\n"),
              "  BOUNDS(i, 1, 5, \"Subscript out of bounds\", \"P\", 8);\n  i = arr[(i - 1)];\n");
    EXPECT_EQ(body_for("ACTIVATE Q", "(*$R+*)\n"),
              "  if(INACTIVE(Q_))    /* Activate */\n"
              "    QXOS_ResumeProcess(Q_= QXOS_CreateProcess((QXOS_PROCESS)Q, REGIONSIZE, _FREERUN_PRIO, \"Q\", 0));\n"
              "  else QX_ERROR(\"ACTIVATION Error: Process Q is already ACTIVE\", \"P\", 9);\n\n");
    // A lower-case letter is no option: the loop wait stays on.
    EXPECT_EQ(body_for("LOOP i := 1 ENDLOOP", "(*$q-*)\n"),
              "  LOOP\n    i = 1;\n    WAIT_TIMER(TC(0,0,0,10));\n  ENDLOOP\n");
}

TEST(QxsplStatements, LongExpressionsBreakAfterSixtyCharacters) {
    const std::string b = body_for("x := x + y + z + x + y + z + x + y + z + x + y + z + x + y + z");
    // The buffer is first examined when the innermost sum is complete (14 heads
    // and "x,y)": 130 characters); the closing texts that follow stay under 61
    // and go on the next line, four blanks deeper than the statement.
    std::string heads;
    for (int k = 0; k < 14; ++k) heads += "REAL_ADD(";
    EXPECT_EQ(b, "  x = " + heads + "x,y)\n      ,z),x),y),z),x),y),z),x),y),z),x),y),z);\n")
        << b;
}

// ---- Routines and processes -----------------------------------------------------

TEST(QxsplRoutines, MainProcessWithSchedulerAndStopSection) {
    const compiled r = compile("PROCESS M MAIN; BEGIN END;");
    ASSERT_EQ(r.exit_code, -1) << r.console;
    EXPECT_EQ(r.code,
              "/**************** M ****************/\n"
              "QXOS_PROCESSID M_;\n"
              "QXOS_PROCESSID qx_sched_;\n"
              "QXOS_PROCESS   M(void *pParam);\n"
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
              "  QXOS_ResumeProcess(M_= QXOS_CreateProcess((QXOS_PROCESS)M, REGIONSIZE, _FREERUN_PRIO, \"M\", 0));\n"
              "\n"
              "return(0);\n"
              "}\n\n"
              "QXOS_PROCESS   M(void *pParam)\n"
              "{\n"
              "  QXOS_WaitSemaphore(app_inited,QXOS_NOTIMELIMIT);\n"
              "}\n"
              "\nvoid M__ONEXIT(pid)\n"
              "QXOS_PROCESSID pid;\n"
              "{\n"
              "  if (pid != 0)\n"
              "     QXOS_KillProcess(pid);\n"
              "}\n\n\n");
    EXPECT_EQ(r.stop, "   if (qx_sched_ != 0)\n   {\n      QXOS_KillProcess(qx_sched_);\n   }\n   M__ONEXIT(M_);\n");
    EXPECT_EQ(r.hdr,
              "extern QXOS_PROCESSID qx_sched_;\nextern QXOS_PROCESSID M_;\nextern QXOS_PROCESS M(void *);\n"
              "\nextern void M__ONEXIT(QXOS_PROCESSID);\n");
}

TEST(QxsplRoutines, ProcessParametersTravelInAParameterBlock) {
    const compiled r = compile(
        "VAR g : INTEGER;\n"
        "PROCESS W(n : INTEGER; VAR v : REAL); BEGIN n := 1 ONEXIT g := 2 END;\n"
        "PROCESS S; VAR h : REAL; BEGIN ACTIVATE W(g, h) END;\n");
    ASSERT_EQ(r.exit_code, -1) << r.console;
    EXPECT_TRUE(has(r.code,
                    "  INTEGER     n = ((struct _WpParam *) pParam)->n;\n"
                    "  REAL       *v = ((struct _WpParam *) pParam)->v;\n"
                    "\n     /* Now, Release the parameter block */\n"
                    "  QXOS_FreeMem(pParam, sizeof(struct _WpParam));\n"
                    "/**--------------  End of PROCESS Parameter List --------------**/\n\n"
                    "  n = 1;\n"
                    "  W__ONEXIT(getpid());  /* Deactivate */\n"
                    "  W_ = -1;}\n"
                    "\nvoid W__ONEXIT(pid)\nQXOS_PROCESSID pid;\n{\n  g = 2;\n  if (pid != 0)\n"))
        << r.code;
    EXPECT_TRUE(has(r.hdr, "/* Declare struct for QXSPL Process \"W\" parameter list */\nstruct _WpParam {\n"
                           "INTEGER     n;\nREAL       *v;\n};\n\n"))
        << r.hdr;
    EXPECT_TRUE(has(r.code,
                    "     /* Activate */\n"
                    "  {\t\t/* Allocate and pass a parameter pList struct */\n"
                    "    struct _WpParam *P = (struct _WpParam *) QXOS_GetMem(sizeof(struct _WpParam));\n"
                    "    P->n = g;\n"
                    "    P->v = &h;\n"
                    "    QXOS_ResumeProcess(W_= QXOS_CreateProcess((QXOS_PROCESS)W, REGIONSIZE, _FREERUN_PRIO, "
                    "\"W\", P));\n"
                    "  }\n"))
        << r.code;
}

TEST(QxsplRoutines, ProceduresFunctionsAndForward) {
    const compiled r = compile(
        "PROCEDURE Pr(a : INTEGER; VAR b : INTEGER); FORWARD;\n"
        "FUNCTION F(x : REAL; VAR y : REAL) : REAL; BEGIN F := x + y END;\n"
        "PROCEDURE Pr(a : INTEGER; VAR b : INTEGER); BEGIN b := a END;\n"
        "PROCESS P; VAR r : REAL; k : INTEGER; BEGIN r := F(1, r); Pr(2, k) END;\n");
    ASSERT_EQ(r.exit_code, -1) << r.console;
    EXPECT_TRUE(has(r.code, "extern PROCEDURE  Pr();\n\n")) << r.code;
    EXPECT_TRUE(has(r.code,
                    "/*............... F ...............*/\n"
                    "FUNCTION  REAL       F(x, y)\n"
                    "REAL        x;\n"
                    "REAL       *y;\n"
                    "{\n"
                    "  REAL       _F;\n"
                    "  _F = REAL_ADD(x,*y);\n"
                    "  return(_F);\n"
                    "}\n"))
        << r.code;
    EXPECT_TRUE(has(r.code, "PROCEDURE Pr(a, b)\nINTEGER     a;\nINTEGER    *b;\n{\n  *b = a;\n}\n")) << r.code;
    EXPECT_TRUE(has(r.code, "  r = F(REAL_FLOAT(1), &r);\n  Pr(2, &k);\n")) << r.code;
    EXPECT_EQ(std::string::npos, r.code.find("extern PROCEDURE  Pr();", r.code.find("extern PROCEDURE  Pr();") + 1));
}

// ---- DEBUG export -----------------------------------------------------------------

std::string rows_text(const std::vector<qxspl_dbug_category>& cats) {
    std::string s;
    for (const qxspl_dbug_category& c : cats) {
        s += c.name + ":";
        for (const qxspl_dbug_row& r : c.rows) s += std::string(" ") + r.letter + " " + r.value + " " + r.prompt + ";";
        s += "\n";
    }
    return s;
}

TEST(QxsplDebug, RowsByCategoryInNameOrderWithTheirExterns) {
    const struct {
        const char* source;
        const char* rows;
        const char* hdr;
    } cases[] = {
        {"VAR b : INTEGER DEBUG; A : INTEGER DEBUG; C : INTEGER DEBUG;", "_QXSPL_INT: I A A; I b b; I C C;\n",
         "extern INTEGER A;\nextern INTEGER b;\nextern INTEGER C;\n"},
        {"VAR r : ARRAY [2..4] OF REAL DEBUG;", "_QXSPL_ARRAY: A r[0] r.[2]; A r[1] r.[3]; A r[2] r.[4];\n",
         "extern REAL r[];\n"},
        {"VAR s : STRING[7] DEBUG; n : ARRAY [1..2] OF STRING[3] DEBUG;",
         "_QXSPL_ARRAY: C n[0][0] n.[1]; C n[1][0] n.[2];\n_QXSPL_STR: C s[0] s;\n",
         "extern char n[][4];\nextern char s[];\n"},
        {"VAR t : TIMER DEBUG; f : BOOLEAN DEBUG; x : REAL DEBUG;",
         "_QXSPL_BOOL: B f f;\n_QXSPL_REAL: A x x;\n_QXSPL_TMR: T t t;\n",
         "extern QXBOOLEAN f;\nextern REAL x;\nextern struct time_event t;\n"},
        // Not exported: an array whose upper bound is 0, kinds without a service
        // type, variables without DEBUG.
        {"VAR z : ARRAY [-3..0] OF INTEGER DEBUG; c : CHAR DEBUG; p : PROCESSID DEBUG; i : INTEGER;", "", ""},
    };
    for (const auto& c : cases) {
        const compiled r = compile(c.source);
        ASSERT_EQ(r.exit_code, -1) << c.source << r.console;
        // The compiler's state stays after the compilation; the table pass reads it.
        captured hdr;
        output_streams.tmp_hdr = hdr.file();
        qxspl_compiled = 1;
        EXPECT_EQ(rows_text(collect_qxspl_dbug_vars()), c.rows) << c.source;
        EXPECT_EQ(hdr.text(), c.hdr) << c.source;
        output_streams = output_streams_t{};
    }
    qxspl_compiled = 0;
    EXPECT_TRUE(collect_qxspl_dbug_vars().empty());
}

}  // namespace
