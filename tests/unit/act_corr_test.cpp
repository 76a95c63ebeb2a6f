// The actuator correction table reader: the table grammar, the objects it writes
// and its refusals, on small table files.
#include <gtest/gtest.h>

#include "captured_stream.h"
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "blocks/act_corr_table.h"
#include "core/realconst.h"
#include "core/settings.h"

namespace {
// EXPECT_EXIT matches its pattern against what the child writes to standard error. Pointing
// descriptor 1 at descriptor 2 lets a message printed on standard output be matched too. The call
// stands inside the death statement, so the redirection stays in the child.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

// A full set of keyword lines. The resolver offsets 0.25 and 0.5 come back as the second and third
// value of the closing table row, so cases built on this text expect them there.
const char* const k_keys = "S12345678\nD 14-JUN-2019\nR1 0.25\nR2 0.5\n";

// m is the slope from this point to the next, (next y - y) / (next x - x). The last point has no
// successor and carries 0.
struct row {
    double x, y, m;
};

// Tests that read one table go through read() and the captures held here. Tests that loop over
// cases build their own request and captures, so that a case is compared with its own output.
class ActCorrTable : public ::testing::Test {
protected:
    void SetUp() override {
        autorun_mode = 1;
        reset_real_constants();
        // mkdtemp() replaces the X characters in place, so the name has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/act_corr_test.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    // The folder goes whole: a refusal runs in a child process (EXPECT_EXIT), whose
    // table file this process does not know.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Writes the table file and returns its path.
    std::string table_file(const std::string& text) {
        path_ = dir_ + "/tables.txt";
        // Binary mode keeps CR LF pairs as given. The temporary stream is destroyed at the end of
        // the statement, which closes the file before the reader opens it.
        std::ofstream(path_, std::ios::binary) << text;
        return path_;
    }
    // Returns the reader's point count. num_points is the upper limit on points, not the number
    // expected. path_ has a value only after this call, since table_file() sets it.
    int read(const std::string& text, int num_points, const std::string& table = "FLOWTAB") {
        act_corr_table_request req;
        req.cname = "X";
        req.file = table_file(text);
        req.table = table;
        req.num_points = num_points;
        req.hdr = hdr.file();
        req.ram = ram.file();
        req.rt_v = rt_v.file();
        return read_act_corr_table(req);
    }
    // Builds the whole definition of X_tab: a line of x, y and slope per point, then a closing row
    // of 0.0 and the two resolver offsets. With no points the closing row stands alone. Numbers
    // pass through rclookup() so that their spelling agrees with the reader's.
    static std::string expected_table(const std::vector<row>& rows, double res1, double res2) {
        std::string s = "const struct act_corr X_tab[]=\n   {\n";
        for (const row& r : rows) s += "   " + rclookup(r.x) + "," + rclookup(r.y) + "," + rclookup(r.m) + ",\n";
        s += "   " + rclookup(0.0) + "," + rclookup(res1) + "," + rclookup(res2) + "\n   };\n\n";
        return s;
    }

    captured hdr, ram, rt_v;
    std::string dir_, path_;
};

// Tables the reader accepts: the rows it writes, with the slope of each segment.
TEST_F(ActCorrTable, GrammarOfAcceptedTables) {
    // num_points may equal the number of points or exceed it, as in the second case with 5 for 3
    // points. The expected return value is the size of rows, without the closing resolver row.
    struct accepted {
        const char* what;
        std::string body;          // lines after the head line "FLOWTAB = "
        int num_points;
        std::vector<row> rows;
        double res1, res2;
    };
    // The first case has slopes 12.5 / 10 = 1.25 and (21 - 12.5) / (20 - 10) = 0.85. The 1 left
    // over from "1S12345678" is put before "0, 5", which makes the point 10,5 and the slope 0.5.
    // Where a blank before the bracket drops the last point, the point before it becomes the last
    // and its slope falls from 2 to 0.
    const std::vector<accepted> cases = {
        {"keywords first, three points", std::string(k_keys) + "0.0, 0.0\n10.0, 12.5\n20.0, 21.0\n]\n", 3,
         {{0, 0, 1.25}, {10, 12.5, 0.85}, {20, 21, 0}}, 0.25, 0.5},
        {"keywords between and after the points", "0 0\nS12345678\n10\t5\nR1 1\nD x\n20,15\nR2 2\n]\n", 5,
         {{0, 0, 0.5}, {10, 5, 1.0}, {20, 15, 0}}, 1, 2},
        {"last point directly before the bracket", std::string(k_keys) + "0 0\n10 10\n20 30]\n", 3,
         {{0, 0, 1}, {10, 10, 2}, {20, 30, 0}}, 0.25, 0.5},
        {"blank between last number and bracket drops the point", std::string(k_keys) + "0 0\n10 10\n20 30 ]\n", 3,
         {{0, 0, 1}, {10, 10, 0}}, 0.25, 0.5},
        {"a line of blanks is the point 0,0", std::string(k_keys) + "   \n5, 10\n]\n", 2, {{0, 0, 2}, {5, 10, 0}}, 0.25,
         0.5},
        {"number text before a keyword joins the next data line", "0, 0\n1S12345678\n0, 5\nD d\nR1 0\nR2 0\n]\n", 2,
         {{0, 0, 0.5}, {10, 5, 0}}, 0, 0},
        {"a third number is appended to Y", std::string(k_keys) + "0, 0\n1, 2, 3\n]\n", 2, {{0, 0, 23}, {1, 23, 0}},
         0.25, 0.5},
        {"resolver value with blanks inside", "S12345678\nD d\nR1 1 . 5\nR2 0.5\n0 0\n1 1\n]\n", 2,
         {{0, 0, 1}, {1, 1, 0}}, 1.5, 0.5},
        {"comments, empty lines and CR LF line ends", "% note\r\n\r\nS12345678\r\nD d\r\nR1 1\r\nR2 2\r\n0 0\r\n4 2\r\n]\r\n",
         2, {{0, 0, 0.5}, {4, 2, 0}}, 1, 2},
        {"negative and exponent numbers", std::string(k_keys) + "-1e1, -5\n+2.5E1, 1.0e1\n]\n", 2,
         {{-10, -5, 15.0 / 35.0}, {25, 10, 0}}, 0.25, 0.5},
    };
    for (const accepted& c : cases) {
        SCOPED_TRACE(c.what);
        reset_real_constants();
        captured h, r, v;
        act_corr_table_request req;
        req.cname = "X";
        req.file = table_file("FLOWTAB = \n" + c.body);
        req.table = "FLOWTAB";
        req.num_points = c.num_points;
        req.hdr = h.file();
        req.ram = r.file();
        req.rt_v = v.file();
        EXPECT_EQ(read_act_corr_table(req), static_cast<int>(c.rows.size()));
        EXPECT_EQ(r.text(), expected_table(c.rows, c.res1, c.res2));
        EXPECT_EQ(h.text(), "extern const struct act_corr X_tab[];\nextern const char X_date[];\nextern const int X_snum;\n");
    }
}

// The date and serial number objects: the date's text starts right after the
// letter; quotes, backslashes and "?" never end or change the literal; the serial
// number is written as a decimal constant.
TEST_F(ActCorrTable, DateAndSerialObjects) {
    // rt_v is null for the case whose expected text holds date35 and is therefore put together in
    // the loop.
    struct objects {
        const char* serial_line;
        std::string date_line;
        const char* rt_v;
    };
    // Thirty-five characters and the terminating zero fill X_date[36] exactly; a date of 36 is
    // among the refusals below.
    const std::string date35(35, 'a');
    // The serial number needs eight characters, not eight digits, so 1234.567 passes. Leading
    // zeros have to go, since C reads a number that starts with 0 as octal: 00012345 becomes
    // 12345. Question marks are escaped because two of them and a slash form the trigraph for a
    // backslash, which would swallow the closing quote.
    const std::vector<objects> cases = {
        {"S12345678", "D 14-JUN-2019", "const char X_date[36] = \" 14-JUN-2019\";\nconst int X_snum = 12345678;\n"},
        {"s12345678 and text", "d14-JUN-2019", "const char X_date[36] = \"14-JUN-2019\";\nconst int X_snum = 12345678;\n"},
        {"S00012345", "D\"x\\y?\?/", "const char X_date[36] = \"\\\"x\\\\y\\?\\?/\";\nconst int X_snum = 12345;\n"},
        {"S00000000", "D*/ */", "const char X_date[36] = \"*/ */\";\nconst int X_snum = 0;\n"},
        {"S1234.567", "D" + date35, nullptr},
    };
    for (const objects& c : cases) {
        SCOPED_TRACE(c.serial_line);
        captured h, r, v;
        act_corr_table_request req;
        req.cname = "X";
        req.file = table_file(std::string("FLOWTAB=\n") + c.serial_line + "\n" + c.date_line + "\nR1 0\nR2 0\n0 0\n1 1\n]\n");
        req.table = "FLOWTAB";
        req.num_points = 2;
        req.hdr = h.file();
        req.ram = r.file();
        req.rt_v = v.file();
        read_act_corr_table(req);
        const std::string expect = c.rt_v != nullptr ? c.rt_v
                                                     : "const char X_date[36] = \"" + date35 + "\";\nconst int X_snum = 1234.567;\n";
        EXPECT_EQ(v.text(), expect);
    }
}

// Messages that do not end the run: a digit line before any name line, and a
// bracket before any data line (the table then holds only the resolver row).
TEST_F(ActCorrTable, WarningsWithoutExit) {
    testing::internal::CaptureStderr();
    const int points = read("12 3\nOTHER =\n1 2\nFLOWTAB = \n" + std::string(k_keys) + "]\n", 5);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(points, 0);
    EXPECT_EQ(ram.text(), expected_table({}, 0.25, 0.5));
    // Built after read(), because path_ is empty before it. The same head is expected in front of
    // both messages.
    const std::string head = "Error:  Data Table \"FLOWTAB\" in File \"" + path_ + "\"\n";
    EXPECT_NE(out.find(head + "       First Char in a Data Table must be a non-number.\n"), std::string::npos) << out;
    EXPECT_NE(out.find(head + "        Curves block must have more than one set of points.\n"), std::string::npos) << out;
    // The digit line after the name line OTHER draws no second message.
    EXPECT_EQ(out.find("First Char"), out.rfind("First Char"));
}

// A second table of the same file is found; its neighbour's digit lines draw no message.
TEST_F(ActCorrTable, SecondTableOfAFile) {
    testing::internal::CaptureStderr();
    // FLOW is a beginning of FLOWTAB, and FLOWTAB is a beginning of FLOWTAB2, so the reader has to
    // compare whole names to reach the third table. Its slope is (5 - 1) / (2 - 0) = 2.
    const std::string text = "FLOW = \n" + std::string(k_keys) + "0 0\n1 1\n]\nFLOWTAB2=\nxx\nFLOWTAB = \n" + k_keys +
                             "0 1\n2 5\n]\n";
    EXPECT_EQ(read(text, 2), 2);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("First Char"), std::string::npos) << out;
    EXPECT_EQ(ram.text(), expected_table({{0, 1, 2}, {2, 5, 0}}, 0.25, 0.5));
}

// What the reader refuses: the message after the table head, and exit code 2.
TEST_F(ActCorrTable, RefusalsEndTheRunWithCodeTwo) {
    // message is a regular expression searched for in the child's output, hence the escaped
    // bracket and the .* for the file name. A part of the message is enough.
    struct refused {
        const char* what;
        std::string text;
        int num_points;
        const char* message;
    };
    const std::string keys = k_keys;
    const std::string pts = "0 0\n1 1\n]\n";
    // Row numbers in the messages start at 0, so the second data line is row 1. 1e999 is too large
    // even for a double; -1e39 fits a double but not a single-precision REAL, whose limit is about
    // 3.4e38. In the slope case both points can be stored, yet 1e10 / 1e-30 = 1e40 exceeds that
    // limit. The length cases lie one past the limits: 40 against 39 and 258 against 257.
    const std::vector<refused> cases = {
        {"more points than the table holds", "FLOWTAB=\n" + keys + "0 0\n1 1\n2 2\n]\n", 2,
         "Number of points is greater than allowed by the NUM_POINTS field."},
        {"more points, the last on the bracket line", "FLOWTAB=\n" + keys + "0 0\n1 1\n2 2]\n", 2,
         "Number of points is greater than allowed"},
        {"no closing bracket", "FLOWTAB=\n" + keys + "0 0\n1 1\n", 5, "The table has no closing \"\\]\"."},
        {"X values out of order", "FLOWTAB=\n" + keys + "0 0\n2 1\n1 2\n]\n", 5, "X values must increase"},
        {"repeated X value", "FLOWTAB=\n" + keys + "0 0\n1 1\n1 2\n]\n", 5, "X values must increase"},
        {"repeated X on the bracket line", "FLOWTAB=\n" + keys + "0 0\n1 1\n1 2]\n", 5, "X values must increase"},
        {"serial of seven digits", "FLOWTAB=\nS1234567\nD d\nR1 0\nR2 0\n" + pts, 5,
         "Actuator Serial Number Not Formated.\n        Correctly. It must be a 8 char number."},
        {"serial that is no number", "FLOWTAB=\nS1.2.3.45\nD d\nR1 0\nR2 0\n" + pts, 5, "Serial Number Not Formated"},
        {"resolver 3", "FLOWTAB=\nS12345678\nD d\nR3 0\nR2 0\n" + pts, 5, "Resolver Offset Input formated wrong."},
        {"negative resolver offset", "FLOWTAB=\nS12345678\nD d\nR1 -0.5\nR2 0\n" + pts, 5,
         "Resolver offset input not formated\n        correctly. It must be a real number."},
        {"date of 36 characters", "FLOWTAB=\nS12345678\nD" + std::string(36, 'a') + "\nR1 0\nR2 0\n" + pts, 5,
         "Actuator Cal date to long.\n        It must be a less than 35 chars."},
        {"illegal character", "FLOWTAB=\n" + keys + "0 0\n1 x\n]\n", 5, "Illegal char in row 1."},
        {"data line at the end of the file without a line end", "FLOWTAB=\n" + keys + "0 0\n1 1", 5,
         "Illegal char in row 1."},
        {"number of 40 characters", "FLOWTAB=\n" + keys + std::string(40, '1') + " 0\n]\n", 5, "Number longer than 39"},
        {"resolver value of 258 characters", "FLOWTAB=\nS12345678\nD d\nR1 " + std::string(258, '1') + "\n", 5,
         "Resolver offset longer than 257"},
        {"value out of range", "FLOWTAB=\n" + keys + "0 0\n1 1e999\n]\n", 5, "Point value out of range"},
        {"value beyond a REAL", "FLOWTAB=\n" + keys + "0 0\n1 -1e39\n]\n", 5, "Point value out of range in row 1."},
        {"slope beyond a REAL", "FLOWTAB=\n" + keys + "0 0\n1e-30 1e10\n]\n", 5, "Slope out of range in row 1."},
        {"serial missing", "FLOWTAB=\nD d\nR1 0\nR2 0\n" + pts, 5, "Actuator Serial Number Missing."},
        {"date missing", "FLOWTAB=\nS12345678\nR1 0\nR2 0\n" + pts, 5, "Actuator Calibration Date Missing."},
        {"resolver 1 missing", "FLOWTAB=\nS12345678\nD d\nR2 0\n" + pts, 5, "Actuator Input Resolver Offset #1 Missing."},
        {"resolver 2 missing", "FLOWTAB=\nS12345678\nD d\nR1 0\n" + pts, 5, "Actuator Input Resolver Offset #2 Missing."},
        {"table name only as a prefix", "FLOWTABLE =\n" + keys + pts, 5, "Data Table \"FLOWTAB\" in File \".*\" was not found."},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.what);
        // The comma operator runs the redirection first and then the reader, both in the child.
        // The test process goes on, so one refusal does not hide the cases after it.
        EXPECT_EXIT((console_to_stderr(), read(c.text, c.num_points)), ::testing::ExitedWithCode(2), c.message);
    }
}

// A device that never ends, a pipe without a writer and a directory are refused at once.
TEST_F(ActCorrTable, OnlyRegularFilesAreRead) {
    const std::string fifo = dir_ + "/fifo.txt";
    // Opening a pipe for reading normally waits for a writer, and /dev/zero has no end. The kind
    // of file therefore has to be checked before an ordinary open or read, or the test would hang
    // instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& file : {std::string("/dev/zero"), fifo, dir_}) {
        act_corr_table_request req;
        req.cname = "X";
        req.file = file;
        req.table = "FLOWTAB";
        req.num_points = 2;
        EXPECT_EXIT((console_to_stderr(), read_act_corr_table(req)), ::testing::ExitedWithCode(2),
                    "Error:  File \".*\" is not a regular file.")
            << file;
    }
    std::remove(fifo.c_str());
}

TEST_F(ActCorrTable, FileThatCannotBeOpened) {
    act_corr_table_request req;
    req.cname = "X";
    // The folder exists but this name is not created in it, which separates the open failure from
    // the refusal of a wrong kind of file.
    req.file = dir_ + "/none.txt";
    req.table = "FLOWTAB";
    req.num_points = 2;
    EXPECT_EXIT((console_to_stderr(), read_act_corr_table(req)), ::testing::ExitedWithCode(2),
                "Error:  Couldn't open file \".*none.txt\" for reading.");
}
}  // namespace
