// The data logger's configuration file: the values it names, its revision line, and
// each fault reported in the message log with its exact text, at most five a load.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Sys.h"
#include "datalog.h"
#include "helpers.h"

// These tests write a configuration file into a temporary root, load it with
// QXDataLogReadConfiguration, and check what came out of it. The reader reaches the application
// through two callbacks: lookup turns a KEP name into an address, type and rate group, and add
// stores the value or answers with an error code. Each test then compares the returned count, the
// revision text, the error flag, the stored list and the lines of LogFile.txt. The event ring is
// global and outlives a load, so events are counted as a difference from an index taken before the
// load.
extern int HeadEvent;

namespace {

using testing_support::ConsoleCapture;
using testing_support::TempRoot;

REAL speed, temp;
INTEGER starts;
QXBOOLEAN trip;
STRNG text;

// The application's values by KEP name: type letter and rate group.
struct known {
    void *address;
    char type;
    const char *group;
};
// The map is built on the first call and lives until the program ends, so the group pointers that
// lookup hands out stay valid. SPD.ADD and LL.VALUE share the address of speed; only their rate
// groups differ, which is what makes add refuse the second.
const std::map<std::string, known> &values() {
    static const std::map<std::string, known> v = {
        {"SPD.ADD", {&speed, 'A', "_R10"}},     {"TMP.LAG", {&temp, 'A', "_RNone"}},
        {"CNT.COUNTER", {&starts, 'I', "_R160"}}, {"TRP.LATCH", {&trip, 'B', "_R10"}},
        {"TXT.S_NAME", {&text, 'C', "_R10"}},   {"LL.VALUE", {&speed, 'A', "_RLadder"}},
    };
    return v;
}

struct added {
    std::string kep, tag;
    void *address;
    char type;
    std::string group;
};

// The side of the generated code: the lookup in the application's tables, and the
// list of added values with the checks of type and rate group.
struct Application {
    std::vector<added> list;
    // The list counts as full when its size reaches this number, not when it passes it: with room
    // 2 the second value is stored and already reported as an overflow.
    size_t room = 100;

    // An unknown name returns 0 and leaves the three outputs untouched.
    static int lookup(void *, const char *kep, void **address, char *type, const char **group) {
        auto it = values().find(kep);
        if (it == values().end()) return 0;
        *address = it->second.address;
        *type = it->second.type;
        *group = it->second.group;
        return 1;
    }
    // The order of the checks decides what stays in the list. A wrong type or rate group returns
    // before the push, so nothing is stored; overflow and duplicate are found after it, so the
    // entry remains although a code is returned. A second SPD.ADD therefore gives
    // CFG_DUPLICATE_DYNAMIC_ERROR and leaves two entries. Overflow is tested first and hides a
    // duplicate in the same call.
    static int add(void *context, const char *kep, const char *tag, void *address, char type, const char *group) {
        auto *app = static_cast<Application *>(context);
        if (type != 'A' && type != 'I' && type != 'B') return CFG_TYPE_ERROR;
        if (std::string(group) == "_RLadder") return CFG_RG_ERROR;
        app->list.push_back({kep, tag, address, type, group});
        if (app->list.size() >= app->room) return CFG_TOO_LARGE_ERROR;
        // The bound leaves out the entry just pushed, which would otherwise match itself.
        for (size_t i = 0; i + 1 < app->list.size(); ++i)
            if (app->list[i].kep == kep) return CFG_DUPLICATE_DYNAMIC_ERROR;
        return 0;
    }
    // The object passes itself as the context that add casts back, so it must stay alive and in
    // place while the reader uses these calls.
    DataLogCfgCalls calls() { return {&Application::lookup, &Application::add, this, 0}; }
};

std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The logged lines without their date and time.
std::vector<std::string> logged(const std::string &log) {
    std::vector<std::string> out;
    std::istringstream in(log);
    std::string line;
    // Error lines are cut at their fixed prefix, and other lines that begin with a digit lose
    // everything through their second space. With fewer than two spaces the search gives npos,
    // which wraps to 0 when 1 is added, so the line is kept whole. The line about the maximum
    // error count starts with a letter and passes unchanged.
    while (std::getline(in, line)) {
        const size_t at = line.find("Configuration error: ");
        if (at != std::string::npos)
            out.push_back(line.substr(at));
        else if (!line.empty() && line[0] >= '0' && line[0] <= '9')
            out.push_back(line.substr(line.find(' ', line.find(' ') + 1) + 1));   // after the date and time
        else
            out.push_back(line);
    }
    return out;
}

class DataLogConfig : public ::testing::Test {
protected:
    // Binary mode keeps each CR, LF and NUL as given. The temporary stream closes at the end of
    // the statement, so the file is complete before read() opens it.
    void write(const std::string &text) {
        std::ofstream(root_.app("LOGM.logConfig"), std::ios::binary) << text;
    }
    // The flag is cleared before each load, so TRUE afterwards comes from this load. The revision
    // is not cleared and keeps its earlier text unless the reader writes it.
    int read(Application &app) {
        flag_ = FALSE;
        DataLogCfgCalls c = app.calls();
        return QXDataLogReadConfiguration("LOGM", revision_, sizeof revision_, &c, &flag_);
    }
    std::string log() const { return slurp(root_.app("LogFile.txt")); }

    TempRoot root_;
    ConsoleCapture console_;
    char revision_[40] = "x";
    QXBOOLEAN flag_ = FALSE;
};

}  // namespace

TEST_F(DataLogConfig, ValuesRevisionAndCommentsOfAGoodFile) {
    // The lines end in CR LF, LF, a lone CR or nothing, and names are parted from tags by a tab or
    // by several blanks. Only the four value lines count towards the result.
    write("BRENNICK DATA_LOG_M Configuration File\r\n"
          "// a comment\r\n"
          "  / // a comment after a single slash\n"
          "\n"
          "[Revision]  turbine start 3\n"
          "SPD.ADD\tShaft speed  \n"
          "  TMP.LAG   Oil temperature\r"
          "CNT.COUNTER Starts\n"
          "TRP.LATCH Trip");
    Application app;
    EXPECT_EQ(read(app), 4);
    EXPECT_STREQ(revision_, "turbine start 3");
    EXPECT_EQ(flag_, FALSE);
    ASSERT_EQ(app.list.size(), 4u);
    EXPECT_EQ(app.list[0].kep, "SPD.ADD");
    EXPECT_EQ(app.list[0].tag, "Shaft speed  ") << "trailing blanks belong to the tag";
    EXPECT_EQ(app.list[0].address, &speed);
    EXPECT_EQ(app.list[1].tag, "Oil temperature");
    EXPECT_EQ(app.list[1].group, "_RNone");
    EXPECT_EQ(app.list[2].type, 'I');
    EXPECT_EQ(app.list[3].tag, "Trip") << "the last line needs no line end";
    EXPECT_EQ(logged(log()), std::vector<std::string>({"Loaded new configuration 'LOGM.logConfig'"}));
}

TEST_F(DataLogConfig, MissingFileAndWrongHeading) {
    Application app;
    EXPECT_EQ(read(app), -1);
    EXPECT_STREQ(revision_, "<static configuration only>");
    EXPECT_EQ(log(), "");
    // The heading must match exactly: a small c, a trailing blank and an empty file all fail.
    for (const char *heading : {"BRENNICK DATA_LOG_M configuration File\nSPD.ADD s\n",
                                "BRENNICK DATA_LOG_M Configuration File \nSPD.ADD s\n", ""}) {
        // Without this the log would still hold the lines of the previous heading.
        std::remove(root_.app("LogFile.txt").c_str());
        write(heading);
        Application other;
        EXPECT_EQ(read(other), CFG_HDR_ERROR) << heading;
        EXPECT_TRUE(other.list.empty());
        EXPECT_EQ(flag_, TRUE);
        // For the empty file find gives npos, so the expected text is an empty pair of quotes.
        const std::string first = std::string(heading).substr(0, std::string(heading).find('\n'));
        EXPECT_EQ(logged(log()), std::vector<std::string>({"Loaded new configuration 'LOGM.logConfig'",
                                                           "Configuration error:  First line of file unexpected '" +
                                                               first + "'"}))
            << log();
    }
}

// Every kind of faulty line, each with its exact text; only five are logged, the
// fifth followed by the line that says so, and one event is posted.
TEST_F(DataLogConfig, FaultyLinesAreReportedAndSkipped) {
    const std::string long_tag(70, 't');
    // NOTAG, NO.SUCH, TXT.S_NAME, the second revision and the long tag make the five logged
    // errors. LL.VALUE and the repeated SPD.ADD come after them and go unlogged, but LL.VALUE is
    // still refused.
    write("BRENNICK DATA_LOG_M Configuration File\n"
          "NOTAG\n"
          "NO.SUCH value\n"
          "TXT.S_NAME text\n"
          "[Revision] first\n"
          "[Revision] second\n"
          "SPD.ADD " + long_tag + "\n"
          "LL.VALUE ladder\n"
          "SPD.ADD again\n"
          "TRP.LATCH Trip\n");
    Application app;
    const int events_before = HeadEvent;
    EXPECT_EQ(read(app), 3);
    EXPECT_STREQ(revision_, "first");
    EXPECT_EQ(flag_, TRUE);
    ASSERT_EQ(app.list.size(), 3u);
    EXPECT_EQ(app.list[0].tag, long_tag.substr(0, 60)) << "a long tag is cut and used";
    EXPECT_EQ(app.list[1].tag, "again") << "a duplicate stays in the list";
    EXPECT_EQ(app.list[2].kep, "TRP.LATCH") << "lines after the fifth error are still read";
    EXPECT_EQ(logged(log()), std::vector<std::string>({
                                 "Loaded new configuration 'LOGM.logConfig'",
                                 "Configuration error:  Improper line 'NOTAG'",
                                 "Configuration error:  Could not find 'NO.SUCH'",
                                 "Configuration error:  Unsupported value type for 'TXT.S_NAME'",
                                 "Configuration error:  Duplicate revision string ignored ('second')",
                                 "Configuration error:  String truncated to '" + long_tag.substr(0, 60) + "'",
                                 "Max error count reached.  Further errors from this file will not be logged...",
                             }))
        << log();
    // Adding the ring size keeps the difference positive when the index wraps: from size - 1 to 0
    // it gives 1.
    EXPECT_EQ((HeadEvent - events_before + APP_EVENT_RING_SIZE) % APP_EVENT_RING_SIZE, 1);
    // HeadEvent is one past the newest entry; with the index at 0 this picks the last slot.
    const AppEventEntry &e = EventSharedMem.entry[(HeadEvent + APP_EVENT_RING_SIZE - 1) % APP_EVENT_RING_SIZE];
    EXPECT_STREQ(e.text, "DATA_LOG_M Configuration error:  See LogFile.txt for details");

    // A new load counts again from 0.
    write("BRENNICK DATA_LOG_M Configuration File\nLL.VALUE x\nSPD.ADD a\nSPD.ADD b\n");
    Application again;
    EXPECT_EQ(read(again), 2);
    const std::vector<std::string> second = logged(log());
    EXPECT_EQ(std::vector<std::string>(second.end() - 3, second.end()),
              std::vector<std::string>({"Loaded new configuration 'LOGM.logConfig'",
                                        "Configuration error:  Unsupported rate group for 'LL.VALUE'",
                                        "Configuration error:  Duplicate definition (dynamic/dynamic) for 'SPD.ADD'"}));
}

// The end of the room stops the reading; a line of more than 255 characters, a NUL
// and a byte above 127 are handled without reading past anything.
TEST_F(DataLogConfig, OverflowLongLinesAndStrangeBytes) {
    write("BRENNICK DATA_LOG_M Configuration File\n"
          "SPD.ADD a\nTMP.LAG b\nCNT.COUNTER c\nTRP.LATCH d\n");
    Application small;
    small.room = 2;
    // TMP.LAG fills the room: it is in the list but not in the returned count, and the lines after
    // it are not added.
    EXPECT_EQ(read(small), 1);
    EXPECT_EQ(small.list.size(), 2u);
    EXPECT_EQ(logged(log()).back(), "Configuration error:  Configuration overflow truncated at ('TMP.LAG')");

    // The line has 308 characters. The message quotes the first 255, and the remaining 53 are not
    // taken for a line of their own.
    const std::string long_line = "SPD.ADD " + std::string(300, 'x');
    // The length argument is needed, since a string made from the bare literal would be empty.
    write("BRENNICK DATA_LOG_M Configuration File\n" + long_line + "\nTMP.LAG b\nCNT.COUNTER c" + std::string("\0", 1) +
          "TRP.LATCH d\n" + "\x90" + "SPD.ADD never\n");
    Application app;
    EXPECT_EQ(read(app), 3);
    ASSERT_EQ(app.list.size(), 3u);
    EXPECT_EQ(app.list[0].kep, "TMP.LAG");
    EXPECT_EQ(app.list[1].tag, "c") << "a NUL ends a line";
    EXPECT_EQ(app.list[2].kep, "TRP.LATCH") << "a byte above 127 at the start of a line ends the file";
    EXPECT_EQ(logged(log()).back(), "Configuration error:  Improper line '" + long_line.substr(0, 255) + "'");
}
