// The EE save file and its start-up and update cycle: the file's bytes, the
// restore of the same generation, the fresh start of another one, when the file
// is rewritten, how failures keep the old file, and the tune-change report.

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ee_fixture.h"
#include "helpers.h"

namespace fs = std::filesystem;
using testing_support::ConsoleCapture;
using testing_support::TempRoot;
using namespace ee_fixture;

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with expected contents
// also fails when the file is missing.
std::string read_host(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The directories are made here because some tests place a file before the program has saved
// anything. The unnamed stream closes at the end of its statement, so the bytes are in the file on
// return.
void write_host(const std::string &path, const std::string &bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The most significant byte comes first whatever the host's byte order: 28 becomes 00 00 00 1C.
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
// The bit pattern is copied, not converted, so 1.5f gives 3F C0 00 00 and not a number values keep
// their bits.
std::string be32f(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return be32(u);
}
// Shorter text is filled with zero bytes and longer text is cut, in which case no terminator
// remains.
std::string field(const std::string &text, size_t bytes) {
    std::string f = text;
    f.resize(bytes, '\0');
    return f;
}

// The defaults describe a first start without access codes. The ids run configuration, control,
// then the four custom texts, so ids[3] is ee_Custom2. The first index of pwds is the task and the
// second the kind of code, with service at 0 and fault at 3.
struct Expected {
    Values v;
    std::string date = kDate;
    std::vector<std::string> ids = {"Dflt Config ID", "Dflt Control ID", "NoVal", "NoVal", "NoVal", "NoVal"};
    short pwds[kServTasks][6] = {};
    std::vector<float> curves = {0.5f, 1.5f, 2.5f};
};

// The save file as its layout gives it, from the values alone.
std::string file_bytes(const Expected &e) {
    std::string f = "EE Tunables Save File (Binary Format)\n";
    f += "Application \"EEAPP\" CODER-generated " + e.date + "\n";
    // The date is stored twice, as text in the heading and here as a fixed field of 28 bytes,
    // which is row 0 of the table.
    f += field(e.date, 28);
    f += be32f(e.v.r0) + be32f(e.v.r1) + be32(static_cast<uint32_t>(e.v.i0)) + be32(e.v.b0);
    // Only the seconds of a timer are in the file, so its microseconds cannot come back after a
    // restart.
    f += be32(static_cast<uint32_t>(e.v.t0.sec));
    f += std::string(e.v.s0, 40);
    f += std::string(reinterpret_cast<const char *>(e.v.st), kStructBytes);
    for (int i = 0; i < kFillRows; ++i) f += be32(static_cast<uint32_t>(e.v.fill[i]));
    // All six codes of one task come before those of the next, two bytes each, which makes 24
    // bytes for two tasks.
    for (int t = 0; t < kServTasks; ++t)
        for (int a = 0; a < 6; ++a) {
            // Going through an unsigned type keeps the sign out of the shift: -3 becomes FF FD.
            const uint16_t c = static_cast<uint16_t>(e.pwds[t][a]);
            f += static_cast<char>(c >> 8);
            f += static_cast<char>(c & 0xFF);
        }
    for (const std::string &id : e.ids) f += field(id, 32);
    for (float c : e.curves) f += be32f(c);
    return f;
}

// The search goes on behind each match, so overlapping matches count once.
int count_of(const std::string &text, const std::string &part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Shows whether a save took place. A save builds a temporary file beside the old one and puts it
// in its place, so both exist for a moment and cannot share an inode number. 0 stands for no file.
ino_t inode_of(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Sleeps reported instead of slept.
struct SleepLog {
    std::vector<int> ms;
    // The hook gets this object's address, so the object must stay where it is until the
    // destructor takes the hook out again.
    SleepLog() { qxhost::set_sleep_hook(&hook, this); }
    ~SleepLog() { qxhost::set_sleep_hook(nullptr, nullptr); }
    static void hook(char unit, int amount, void *self) {
        // Only sleeps in unit 'm' are kept; others are dropped, and none of them really waits.
        if (unit == 'm') static_cast<SleepLog *>(self)->ms.push_back(amount);
    }
    int count(int amount) const { return static_cast<int>(std::count(ms.begin(), ms.end(), amount)); }
};

extern "C" int HeadEvent;
extern "C" int TailEvent;

// The texts of the application events posted since the ring was emptied.
std::vector<std::string> events() {
    std::vector<std::string> out;
    // Goes from the oldest entry up to, but not including, HeadEvent and wraps at the end of the
    // ring. Equal indices mean an empty ring. strnlen bounds a text that fills its slot without a
    // terminator.
    for (int i = TailEvent; i != HeadEvent; i = (i + 1) % APP_EVENT_RING_SIZE)
        out.emplace_back(EventSharedMem.entry[i].text, strnlen(EventSharedMem.entry[i].text, APP_EVENT_TEXT_LEN));
    return out;
}

bool has_event(const std::string &text) {
    const std::vector<std::string> all = events();
    return std::find(all.begin(), all.end(), text) != all.end();
}

class EeStore : public ::testing::Test {
protected:
    // The store keeps its state in globals, so each test must start from a cleared program. The
    // variable is removed because the first-start test sets it and does not undo that, which would
    // put access codes into the files of later tests.
    void SetUp() override {
        reset_program();
        unsetenv("QX_DEFAULT_ACCESS_CODES");
        HeadEvent = TailEvent = 0;
    }
    void TearDown() override { HeadEvent = TailEvent = 0; }
    std::string save() const { return root_.app("EEAPP.ee"); }
    TempRoot root_;
};

}  // namespace

// Checks both sides of a first start: the working and saved copies in memory, and the file byte
// for byte against a layout built without the store's own writer.
TEST_F(EeStore, FirstStartInstallsTheApplicationValuesAndWritesTheDefaults) {
    // Hexadecimal, decimal and negative codes are mixed so that the parsing of each form shows up
    // in the file.
    setenv("QX_DEFAULT_ACCESS_CODES", "0x1111,2,-3,4,5,0x7fff", 1);
    ConsoleCapture console;
    // Must exist before init_eeram so that it sees the syncs of that first save.
    testing_support::DirectorySyncs syncs(save());
    init_eeram();
    // The save is in its directory for good, not only in the file's data.
    EXPECT_GE(syncs.durable(), 1);
    EXPECT_EQ(new_application_flag, TRUE);
    EXPECT_EQ(std::memcmp(&ram, &uv, sizeof ram), 0);
    EXPECT_EQ(std::memcmp(&ee, &uv, sizeof ee), 0);
    EXPECT_EQ(std::string(_eeMOEDATE), kDate);
    EXPECT_EQ(set_service_pwds_calls, 1);
    EXPECT_STREQ(ee_ConfigID, "Dflt Config ID");
    EXPECT_STREQ(OLDee_ControlID, "Dflt Control ID");
    // Code 4 is the fourth in the list, and it must have reached the second task as well as the
    // first.
    EXPECT_EQ(fault_pwds[1], 4);
    Expected e;
    e.v = uv;
    const short codes[6] = {0x1111, 2, -3, 4, 5, 0x7fff};
    for (auto &row : e.pwds) std::memcpy(row, codes, sizeof codes);
    EXPECT_EQ(read_host(save()), file_bytes(e));
    EXPECT_FALSE(fs::exists(save() + ".tmp"));
    EXPECT_NE(console.text().find("Initializing EE: No existing save-file: EEAPP.ee\n"), std::string::npos)
        << console.text();
}

TEST_F(EeStore, RestartOfTheSameGenerationRestoresWhatTheUpdateSaved) {
    init_eeram();
    set_working(3);
    std::strcpy(ee_Custom2, "site 7");
    service_pwds[1] = 77;
    update_ee();
    Expected e;
    // The values are set again so that the expected bytes depend on k = 3 alone and not on what
    // update_ee may have left in ram.
    set_working(3);
    e.v = ram;
    e.ids[3] = "site 7";
    // Task 1, service code: the counterpart of service_pwds[1] above.
    e.pwds[1][0] = 77;
    e.curves = {curve[0], curve[1], curve[2]};
    EXPECT_EQ(read_host(save()), file_bytes(e));

    // A new start of the program: memory as loaded, the file as left.
    reset_program();
    // Only the file can supply the values now, because the reset cleared ram, ee, the texts and
    // the codes.
    init_eeram();
    EXPECT_EQ(new_application_flag, FALSE);
    EXPECT_EQ(std::memcmp(&ram, &e.v, sizeof ram), 0);
    EXPECT_STREQ(ee_Custom2, "site 7");
    EXPECT_EQ(service_pwds[1], 77);
    EXPECT_FLOAT_EQ(curve[2], e.curves[2]);
}

TEST_F(EeStore, AnotherGenerationOrApplicationStartsFromItsOwnValues) {
    init_eeram();
    set_working(5);
    update_ee();
    const std::string saved = read_host(save());
    struct Case {
        const char *what;
        std::string from, to;
    } cases[] = {
        {"other date", kDate, "Fri Dec 18 09:00:00 2026"},
        {"other application", "\"EEAPP\"", "\"OTHER\""},
        {"unknown marker", "(Binary Format)", "(Binary Form)"},
    };
    for (const Case &c : cases) {
        std::string f = saved;
        // Replaces the first match only, which lies in the heading. In the date case the 28-byte
        // date field behind it keeps the old date, so the heading alone must be enough to turn the
        // file down.
        f.replace(f.find(c.from), c.from.size(), c.to);
        write_host(save(), f);
        reset_program();
        ConsoleCapture console;
        init_eeram();
        EXPECT_EQ(new_application_flag, TRUE) << c.what;
        EXPECT_EQ(std::memcmp(&ram, &uv, sizeof ram), 0) << c.what;
        EXPECT_NE(console.text().find("Initializing EE: Creating new save-file: EEAPP.ee\n"), std::string::npos)
            << c.what << console.text();
        Expected e;
        e.v = uv;
        // The rejected file must have been replaced by a complete fresh one, not merely ignored.
        EXPECT_EQ(read_host(save()), file_bytes(e)) << c.what;
    }
}

TEST_F(EeStore, HeadingLinesReadPastCarriageReturnsAndLeadingBlanks) {
    init_eeram();
    set_working(2);
    update_ee();
    std::string f = read_host(save());
    const Values saved = ram;
    // The three insertions add 1, 3 and 2 bytes, which moves the values 6 bytes on. The restore
    // succeeds only if reading continues from the real end of the second line and not from a
    // computed heading length.
    f.insert(f.find('\n'), "\r");
    f.insert(0, " \t ");
    f.insert(f.find("Application"), "  ");
    write_host(save(), f);
    reset_program();
    init_eeram();
    EXPECT_EQ(new_application_flag, FALSE);
    EXPECT_EQ(std::memcmp(&ram, &saved, sizeof ram), 0);
}

TEST_F(EeStore, TextFormRestoresNothing) {
    write_host(save(), "EE Tunables Save File (Text Format)\nApplication \"EEAPP\" CODER-generated " +
                           std::string(kDate) + "\n");
    // A marker in the saved copy: it must survive the call, which shows that no row was written.
    // ReadEETable is called directly because init_eeram would install application values over it.
    std::memset(ee.s0, 'x', 10);
    ReadEETable();
    // The file counts as existing even though nothing is restored from it.
    EXPECT_EQ(ExistingEEStore, 1);
    EXPECT_EQ(_eeMOEDATE[0], '\0');
    EXPECT_EQ(ee.s0[0], 'x');
}

// A file cut inside its values is one fault: the console names the first few
// fields it lacks and counts the others, and says where the file ends; one event
// says so, however many fields are missing.
TEST_F(EeStore, TruncatedFileIsOneFaultNamedWhereItEnds) {
    init_eeram();
    set_working(4);
    update_ee();
    const std::string full = read_host(save());
    // Offset just past the second line feed, where the values begin. With this application name
    // and date it is 38 + 61 = 99.
    const size_t heading = full.find('\n', full.find('\n') + 1) + 1;
    // Date, two REALs and the INTEGER stay; the rest is cut.
    const size_t keep = heading + 28 + 12;
    write_host(save(), full.substr(0, keep));
    reset_program();
    HeadEvent = TailEvent = 0;
    ConsoleCapture console;
    ReadEETable();
    EXPECT_FLOAT_EQ(ee.r0, 4.5f);
    // set_working(4) gives 4 * 7 = 28, the last whole value before the cut.
    EXPECT_EQ(ee.i0, 28);
    const std::string out = console.text();
    // The boolean, timer, text and structure rows, the INTEGER rows, the access
    // codes, the identification texts and the curve values.
    const int missing = 4 + kFillRows + 6 * kServTasks + 6 + kCurveValues;
    // The open bracket is part of the search text, so the summary line, which has a colon there,
    // is not counted. 4 + 205 + 12 + 6 + 3 = 230 fields are missing: three are named and the
    // summary reports 227.
    EXPECT_EQ(count_of(out, "Error in ReadEETable("), 3) << out;
    EXPECT_NE(out.find("Error in ReadEETable(QXBOOLEAN)\nError in ReadEETable(QXTIMER)\nError in ReadEETable(STRNG)\n"
                       "Error in ReadEETable: " +
                       std::to_string(missing - 3) + " more fields could not be read\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Initializing EE: save-file EEAPP.ee cannot be read whole (it ends after " +
                       std::to_string(keep) + " of its " + std::to_string(full.size()) +
                       " bytes, in the values at EE row 4 (QXBOOLEAN)): kept aside as EEAPP.ee.damaged, the "
                       "application's values are used\n"),
              std::string::npos)
        << out;
    // Comparing the whole list, rather than searching it, also proves that no second event was
    // posted.
    EXPECT_EQ(events(), std::vector<std::string>{"EE save-file EEAPP.ee ends after " + std::to_string(keep) +
                                                 " bytes: kept aside as EEAPP.ee.damaged"});
}

TEST_F(EeStore, UpdateRewritesOnlyWhatChanged) {
    init_eeram();
    const ino_t first = inode_of(save());
    update_ee();
    EXPECT_EQ(inode_of(save()), first) << "nothing changed";

    // A change undone before the update writes nothing.
    ram.i0 = 99;
    ram.i0 = uv.i0;
    update_ee();
    EXPECT_EQ(inode_of(save()), first);

    // One change for each kind of saved data, including the last byte of the structure and the
    // last row of the table, where a comparison that stops early would miss it.
    struct Case {
        const char *what;
        void (*change)();
    } cases[] = {
        {"REAL", [] { ram.r1 = 8.0f; }},
        {"STRNG", [] { std::strcpy(ram.s0, "other"); }},
        {"structure byte", [] { ram.st[5] = 99; }},
        {"last filler row", [] { ram.fill[kFillRows - 1] = -1; }},
        {"identification", [] { std::strcpy(ee_ConfigID, "cfg 2"); }},
        {"curve", [] { curve[1] = 9.0f; }},
        {"timer seconds", [] { ram.t0.sec += 1; }},
    };
    for (const Case &c : cases) {
        const ino_t before = inode_of(save());
        c.change();
        update_ee();
        EXPECT_NE(inode_of(save()), before) << c.what;
        const ino_t after = inode_of(save());
        // A second update must find nothing to do, which holds only if the first one also brought
        // the saved copies up to date.
        update_ee();
        EXPECT_EQ(inode_of(save()), after) << c.what << ": second update";
    }
    // The microseconds of a timer are not saved.
    const ino_t before = inode_of(save());
    ram.t0.Usec += 5;
    update_ee();
    EXPECT_EQ(inode_of(save()), before);
}

// A not a number value compares unequal even to itself, so its row looks changed at every update
// and the file is written again each time. Two rounds show that this does not settle.
TEST_F(EeStore, NotANumberIsRewrittenByEveryUpdate) {
    init_eeram();
    ram.r0 = std::nanf("");
    for (int i = 0; i < 2; ++i) {
        const ino_t before = inode_of(save());
        update_ee();
        EXPECT_NE(inode_of(save()), before) << i;
    }
}

TEST_F(EeStore, WalksPauseAfterTwoHundredRowsAndUpdateRestsAfterwards) {
    init_eeram();
    // Installed after the first start so that the pauses of init_eeram are not counted.
    SleepLog sleeps;
    EXPECT_EQ(WriteEETable(EE_FORM_BINARY, 0), 1);
    EXPECT_EQ(sleeps.count(10), 1);   // 214 rows: one pause, before row 201
    sleeps.ms.clear();
    update_ee();
    // The order matters too: the pause within the walk comes first and the long rest last.
    EXPECT_EQ(sleeps.ms, (std::vector<int>{10, 200}));   // one pause before row 202, the rest at the end
    EXPECT_EQ(_SYS_INFO_EE_BUSY, FALSE);
}

TEST_F(EeStore, FailedSaveKeepsTheOldFileAndIsRetried) {
    init_eeram();
    const std::string old = read_host(save());
    // A directory under the temporary file's name makes opening that file for writing fail,
    // without changing any permissions.
    fs::create_directories(save() + ".tmp");   // the temporary file cannot be made
    ram.i0 = 4242;
    {
        ConsoleCapture console;
        update_ee();
        EXPECT_NE(console.text().find("Error opening EE FileName EEAPP.ee.tmp\n"), std::string::npos)
            << console.text();
    }
    EXPECT_EQ(read_host(save()), old);
    fs::remove(save() + ".tmp");
    // No value differs from the update before, so this one writes only if the failure was
    // remembered.
    update_ee();   // nothing changed since, but the last save failed
    // Clearing memory and starting again proves that 4242 reached the file and was not just still
    // in ram.
    reset_program();
    init_eeram();
    EXPECT_EQ(ram.i0, 4242);
}

// CheckCurves gives -1 without a file, 0 when the curves equal the saved ones and 1 when they
// differ.
TEST_F(EeStore, CurveCheck) {
    EXPECT_EQ(CheckCurves(), -1) << "no file";
    init_eeram();
    EXPECT_EQ(CheckCurves(), 0);
    curve[0] = 7.0f;
    EXPECT_EQ(CheckCurves(), 1);
    {
        // A file cut inside its curves differs from them, and says so once.
        const std::string full = read_host(save());
        // The curves take the last 12 bytes. Cutting 6 leaves the first value whole and the second
        // halved, so two values cannot be read and two error lines are expected.
        write_host(save(), full.substr(0, full.size() - 6));
        // Back to the saved number, so that only the missing values can make the result 1.
        curve[0] = 0.5f;
        HeadEvent = TailEvent = 0;
        ConsoleCapture console;
        EXPECT_EQ(CheckCurves(), 1);
        EXPECT_EQ(console.text(), "Error in ReadEETable(CAL_CUR)\nError in ReadEETable(CAL_CUR)\n");
        EXPECT_EQ(events(), std::vector<std::string>{"EE save-file EEAPP.ee ends after " +
                                                     std::to_string(full.size() - 6) + " bytes, in the curves"});
    }
    EXPECT_EQ(getCurvesCount(), kCurveValues);
    // With no curves in use the count is 0, although the curve table still has its entry.
    NumPerAdaptCurve = 0;
    EXPECT_EQ(getCurvesCount(), 0);
}

TEST_F(EeStore, HeadingLengthAndLineReader) {
    // The result is the heading's length in bytes with both line feeds: 38 + 37 + 24 = 99.
    EXPECT_EQ(WriteEEStoreHeading(0, EE_FORM_BINARY, 1),
              static_cast<int>(std::strlen("EE Tunables Save File (Binary Format)\n") +
                               std::strlen("Application \"EEAPP\" CODER-generated \n") + std::strlen(kDate)));
    // A line longer than the reader keeps is cut, and the next line is intact.
    write_host(root_.app("lines.txt"), std::string(3 * EE_LINE_MAX, 'a') + "\n \tsecond\r\nlast");
    const int h = QXOS_OpenFileRead("lines.txt");
    ASSERT_GT(h, 2);
    char line[EE_LINE_MAX];
    EXPECT_EQ(hGetLine(h, line), 0);
    // The buffer holds EE_LINE_MAX - 1 characters and the terminator. The rest of the long line
    // must be read and dropped, or it would come back as the next line.
    EXPECT_EQ(std::string(line), std::string(EE_LINE_MAX - 1, 'a'));
    EXPECT_EQ(hGetLine(h, line), 0);
    EXPECT_STREQ(line, "second");
    // 1 tells that the file ended with this line. The text in the buffer is still valid, so a
    // caller must use it before stopping.
    EXPECT_EQ(hGetLine(h, line), 1);
    EXPECT_STREQ(line, "last");
    QXOS_CloseFile(h);
}

TEST_F(EeStore, TextsReadFromTheFileStayTerminated) {
    init_eeram();
    std::string f = read_host(save());
    const size_t heading = f.find('\n', f.find('\n') + 1) + 1;
    // Skips the date and the five 4-byte rows r0, r1, i0, b0 and t0, which come before the text.
    const size_t strng = heading + 28 + 5 * 4;
    // All 40 bytes are filled, leaving no terminator in the file. The restore has to give up the
    // last character for one, hence 39 in the check below.
    f.replace(strng, 40, std::string(40, 'z'));
    // Counted back from the end: 12 bytes of curves and 192 bytes of identification texts.
    const size_t ids = f.size() - 4 * kCurveValues - 6 * 32;
    f.replace(ids, 32, std::string(32, 'q'));
    write_host(save(), f);
    reset_program();
    init_eeram();
    EXPECT_EQ(std::string(ram.s0), std::string(39, 'z'));
    EXPECT_EQ(std::string(ee_ConfigID), std::string(31, 'q'));
}

namespace {
// Global because the hook is a plain function pointer that receives only the line and no context.
std::vector<std::string> g_tune_lines;
void tune_hook(const char *line) { g_tune_lines.push_back(line); }
}  // namespace

TEST_F(EeStore, TuneChangeReport) {
    // The hook is found by its symbol name, so it has to be registered before the first
    // LogTuneEvent and removed at the end, or later tests would still report into it.
    qxhost::symbol_add("QXLogTuneChangeMsg", reinterpret_cast<void *>(&tune_hook));
    const float r_old = 1.5f, r_new = 2.25f;
    const int32_t i_old = 3, i_new = -4;
    // t_same differs from t_old in its microseconds only, which must not count as a change.
    const struct time_event t_old = {10, 1}, t_new = {20, 1}, t_same = {10, 999};
    char s_old[40] = "alpha", s_new[40] = "beta";
    // The types 0 to 4 are the row kinds of the table: REAL, INTEGER, boolean, timer and text.
    // Type 5, the date's kind, gives no report even though the two values differ.
    struct Case {
        const void *a, *b;
        int type;
        const char *line;   // null: no report
    } cases[] = {
        {&r_old, &r_new, 0, "GAIN, 1.500000, (new)2.250000, svc\n"},
        {&r_old, &r_old, 0, nullptr},
        {&i_old, &i_new, 1, "GAIN, 3, (new)-4, svc\n"},
        {&i_old, &i_new, 2, "GAIN, 3, (new)-4, svc\n"},
        {&t_old, &t_new, 3, "GAIN, 10, (new seconds)20, svc\n"},
        {&t_old, &t_same, 3, nullptr},
        {s_old, s_new, 4, "GAIN, alpha, (new)beta, svc\n"},
        {s_old, s_old, 4, nullptr},
        {&i_old, &i_new, 5, nullptr},
    };
    for (const Case &c : cases) {
        g_tune_lines.clear();
        LogTuneEvent("GAIN", c.a, c.b, c.type, "svc");
        if (c.line) EXPECT_EQ(g_tune_lines, std::vector<std::string>{c.line}) << c.type;
        else EXPECT_TRUE(g_tune_lines.empty()) << c.type;
    }
    g_tune_lines.clear();
    // Zero switches the reports off. It is set back before the check so that the setting does not
    // reach other tests.
    LogTuneValue = 0;
    LogTuneEvent("GAIN", &i_old, &i_new, 1, "svc");
    LogTuneValue = 1;
    EXPECT_TRUE(g_tune_lines.empty());
    qxhost::symbol_remove("QXLogTuneChangeMsg");

    char dest[8] = "xxxxxxx";
    EXPECT_EQ(PgmEEVal(dest, "ab", 4), 0);
    // Exactly 4 bytes are written: the text and zeros up to that length. The x characters behind
    // them must be untouched.
    EXPECT_EQ(std::memcmp(dest, "ab\0\0xxx", 8), 0);
}

// ---- Fault injection: a saving program killed at random moments, or out of
// disk space, leaves the old or the new file, never a mix.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

extern char **environ;

namespace {

struct Child {
    pid_t pid = -1;
    int out = -1;   // the child's standard output
};

// Starts the save program with its standard output on a pipe. On failure pid stays -1, which the
// callers check before using the rest.
Child spawn_child(const std::vector<std::string> &args) {
    int fds[2];
    Child c;
    if (::pipe(fds) != 0) return c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // The child has no use for the read end, so it is closed there and the parent holds the only
    // one.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(EE_SAVE_CHILD));
    // The pointers lead into the strings of args, which therefore must live until posix_spawn has
    // returned. argv[0] is the program and a null pointer ends the list.
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&c.pid, EE_SAVE_CHILD, &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The caller owns the read end and has to close it. Because the parent's write end is closed,
    // reading reports the end of file once the child is gone.
    c.out = fds[0];
    return c;
}

// Reads one byte at a time so that nothing behind the line feed is taken from the pipe. An empty
// result means an empty line or the end of the output.
std::string read_line(int fd) {
    std::string line;
    char ch;
    while (::read(fd, &ch, 1) == 1 && ch != '\n') line += ch;
    return line;
}

// The file a save of the values set_working(k) writes, from the values alone.
std::string saved_file_for(int k) {
    // Uses ram and curve as scratch space, so both are copied into the expected values before
    // reset_program clears them.
    set_working(k);
    Expected e;
    e.v = ram;
    e.curves = {curve[0], curve[1], curve[2]};
    reset_program();
    return file_bytes(e);
}

}  // namespace

// Each round starts a fresh child, kills it after a random delay and then checks that the file is
// either the first one or the complete file of one single save.
TEST_F(EeStore, SaveKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    Expected initial;
    initial.v = uv;
    const std::string first = file_bytes(initial);
    const size_t heading = first.find('\n', first.find('\n') + 1) + 1;
    // The fixed seed repeats the same series of delays, though the point each one hits still
    // depends on the host's speed.
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> delay_us(0, 20000);
    // As many kills as a slow host manages inside the test's time-out (each starts a
    // program), at least enough to hit both the time between saves and a save itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    int kills = 0, newer = 0, torn_temp = 0;
    const int wanted = 300, at_least = 40;
    // Goes on past the wanted number until both outcomes have been seen, a newer file and a
    // leftover temporary file, but stops at the deadline in either case.
    while ((kills < wanted || newer == 0 || torn_temp == 0) && std::chrono::steady_clock::now() < deadline) {
        // Removing the root makes the child do a first start again, so the old file is known
        // exactly.
        fs::remove_all(root_.root());
        Child c = spawn_child({"loop", root_.root()});
        ASSERT_GT(c.pid, 0);
        std::string line;
        // The console output of the first start may come before "ready" and is skipped. An empty
        // line ends the loop, so a child that died early fails the next check instead of hanging
        // the test.
        do line = read_line(c.out);
        while (line != "ready" && !line.empty());
        ASSERT_EQ(line, "ready");
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        ::kill(c.pid, SIGKILL);
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        ::close(c.out);
        ASSERT_TRUE(WIFSIGNALED(status));
        ++kills;
        // A temporary file left behind shows that the kill came in the middle of a save.
        if (fs::exists(save() + ".tmp")) ++torn_temp;
        const std::string f = read_host(save());
        if (f == first) continue;
        // 28 bytes of date and 4 bytes of r0 must be there before k can be read from them.
        ASSERT_GE(f.size(), heading + 32) << "kill " << kills;
        // The casts to unsigned char stop bytes of 0x80 and above from being sign-extended into
        // the higher bits.
        uint32_t bits = (static_cast<uint32_t>(static_cast<unsigned char>(f[heading + 28])) << 24) |
                        (static_cast<uint32_t>(static_cast<unsigned char>(f[heading + 29])) << 16) |
                        (static_cast<uint32_t>(static_cast<unsigned char>(f[heading + 30])) << 8) |
                        static_cast<uint32_t>(static_cast<unsigned char>(f[heading + 31]));
        float r0;
        std::memcpy(&r0, &bits, 4);
        // Undoes r0 = k + 0.5, so 3.5 gives save 3. If other fields came from another save, the
        // comparison with the whole file of save k would fail.
        const int k = static_cast<int>(r0 - 0.5f);
        ASSERT_GE(k, 1) << "kill " << kills;
        ASSERT_EQ(f, saved_file_for(k)) << "kill " << kills << ": a mixed file of save " << k;
        ++newer;
    }
    EXPECT_GE(kills, at_least) << "only " << kills << " kills in the time";
    // The kills fell both between saves and in the middle of one.
    EXPECT_GT(newer, 0);
    EXPECT_GT(torn_temp, 0);
}

// The child limits its file size only after the first start, so the old file is complete and just
// the second save runs out of room.
TEST_F(EeStore, FullDiskKeepsTheOldFileAndReportsTheFailure) {
    Expected initial;
    initial.v = uv;
    const std::string first = file_bytes(initial);
    // Limits below the file's size: the first one fails inside the heading's
    // cache, the others on the values.
    for (long limit : {100L, 700L, static_cast<long>(first.size()) - 1}) {
        fs::remove_all(root_.root());
        // The first start writes the old file without a limit.
        Child c = spawn_child({"limit", root_.root(), std::to_string(limit)});
        ASSERT_GT(c.pid, 0);
        std::string out;
        char buf[256];
        // Read to the end before waiting for the child: if the pipe filled up while nobody read
        // it, the child could not finish.
        for (ssize_t n; (n = ::read(c.out, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        ::close(c.out);
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        EXPECT_NE(out.find("Error closing EE file EEAPP.ee.tmp\n"), std::string::npos) << limit << out;
        // The child's last line is the result of WriteEETable, and 0 means that the save failed.
        EXPECT_EQ(out.substr(out.size() - 2), "0\n") << limit << out;
        EXPECT_EQ(read_host(save()), first) << limit;
        EXPECT_FALSE(fs::exists(save() + ".tmp")) << limit;
    }
}

// A restored REAL that is not a finite number is not taken: its row keeps the
// application's value, the console and the event log name the row and the
// value, and the first update writes the application's value into the file.
TEST_F(EeStore, RestoredValuesThatAreNotFiniteAreRefused) {
    init_eeram();
    set_working(3);
    update_ee();
    std::string f = read_host(save());
    // Offset of r0, behind the two heading lines and the 28-byte date; r1 follows 4 bytes later.
    const size_t values = f.find('\n', f.find('\n') + 1) + 1 + 28;
    f.replace(values, 4, be32f(std::nanf("")));
    f.replace(values + 4, 4, be32f(-INFINITY));
    write_host(save(), f);
    reset_program();
    HeadEvent = TailEvent = 0;
    ConsoleCapture console;
    init_eeram();
    EXPECT_EQ(new_application_flag, FALSE);
    EXPECT_EQ(ram.r0, uv.r0);
    EXPECT_EQ(ram.r1, uv.r1);
    EXPECT_EQ(ram.i0, 21) << "the other rows are restored";
    EXPECT_EQ(std::string(ram.s0), "value 3");
    const std::string out = console.text();
    EXPECT_NE(out.find("Initializing EE: saved value nan of EE row 1 refused (not a finite number): the "
                       "application's value 1.5 is used\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Initializing EE: saved value -inf of EE row 2 refused (not a finite number): the "
                       "application's value -2.25 is used\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(has_event("EE value refused: EE row 1 = nan (not a finite number)"));
    // The saved copies must differ from the file's bad numbers after the restore, or this update
    // would see no change and leave them in the file.
    update_ee();
    const std::string saved = read_host(save());
    EXPECT_EQ(saved.substr(values, 8), be32f(uv.r0) + be32f(uv.r1));
}

// A save file that ends before all it must hold is no valid file: wherever it
// was cut, the application's values are used, the damaged file is kept aside
// (a second one beside the first) and a fresh file is written.
TEST_F(EeStore, AFileCutShortIsKeptAsideAndTheApplicationValuesAreUsed) {
    init_eeram();
    set_working(6);
    std::strcpy(ee_Custom1, "site 9");
    update_ee();
    const std::string full = read_host(save());
    const size_t heading = full.find('\n', full.find('\n') + 1) + 1;
    // 28 + 20 + 40 + 6 + 820 = 914 bytes for the date, the five 4-byte rows, the text, the
    // structure and the filler rows.
    const size_t values = 28 + 4 * 5 + 40 + kStructBytes + 4 * kFillRows;
    const size_t codes = 12 * kServTasks, ids = 6 * 32;
    // One cut in every section. Inside the access codes, 5 bytes leave two codes and a half;
    // inside the identification, 40 bytes leave the first text whole and 8 bytes of the second.
    // The last cut lacks one curve value only.
    struct Case {
        const char *what;
        size_t keep;
        const char *where;
    } cases[] = {
        {"inside the values", heading + 28 + 12, "the values at EE row 4 (QXBOOLEAN)"},
        {"early in the values", heading + 3, "the values at EE row 0 (MOEDATE)"},
        {"inside the access codes", heading + values + 5, "the access codes"},
        {"inside the identification", heading + values + codes + 40, "the identification"},
        {"one curve value missing", full.size() - 4, "the curves"},
    };
    // Checks the sizes above against a real file, 99 + 914 + 24 + 192 + 12 = 1241 bytes, since the
    // cuts would otherwise fall into the wrong sections.
    ASSERT_EQ(full.size(), heading + values + codes + ids + 4 * kCurveValues);
    Expected fresh;
    fresh.v = uv;
    int n = 0;
    for (const Case &c : cases) {
        const std::string cut = full.substr(0, c.keep);
        write_host(save(), cut);
        reset_program();
        HeadEvent = TailEvent = 0;
        ConsoleCapture console;
        init_eeram();
        // The files set aside gather over the cases: the first is EEAPP.ee.damaged, the second
        // EEAPP.ee.damaged.2, and so on.
        const std::string aside = n == 0 ? "EEAPP.ee.damaged" : "EEAPP.ee.damaged." + std::to_string(n + 1);
        EXPECT_EQ(new_application_flag, TRUE) << c.what;
        EXPECT_EQ(std::memcmp(&ram, &uv, sizeof ram), 0) << c.what;
        // With the cut in the curves this text was still whole in the file. It must be refused all
        // the same, because a damaged file is used in full or not at all.
        EXPECT_STREQ(ee_Custom1, "NoVal") << c.what;
        EXPECT_EQ(read_host(root_.app(aside)), cut) << c.what;
        EXPECT_EQ(read_host(save()), file_bytes(fresh)) << c.what;
        EXPECT_NE(console.text().find("Initializing EE: save-file EEAPP.ee cannot be read whole (it ends after " +
                                      std::to_string(c.keep) + " of its " + std::to_string(full.size()) +
                                      " bytes, in " + c.where + "): kept aside as " + aside +
                                      ", the application's values are used\n"),
                  std::string::npos)
            << c.what << console.text();
        // One event for the file, wherever it was cut: the ring, which holds 60,
        // keeps it until the service reads it.
        EXPECT_EQ(events(), std::vector<std::string>{"EE save-file EEAPP.ee ends after " + std::to_string(c.keep) +
                                                     " bytes: kept aside as " + aside})
            << c.what;
        ++n;
    }
    EXPECT_EQ(read_host(root_.app("EEAPP.ee.damaged")), full.substr(0, cases[0].keep)) << "the first one stays";
}

// A save file that is a link out of the file root is neither read nor
// written, and says so at the start and at every save.
TEST_F(EeStore, ASaveFileLinkedOutOfTheRootIsRefusedAtTheStartAndAtEverySave) {
    const std::string outside = root_.base() + "/elsewhere.ee";
    write_host(outside, "not touched");
    // The link is placed before the first start, so its directory does not exist yet.
    fs::create_directories(fs::path(save()).parent_path());
    fs::create_symlink(outside, save());
    const std::string line = "EE save-file refused: EEAPP.ee leads out of the controller's file root; the "
                             "tunables are not saved until it is replaced by a plain file\n";
    {
        ConsoleCapture console;
        init_eeram();
        const std::string out = console.text();
        // A refused link must not be reported as a missing file.
        EXPECT_EQ(out.find("No existing save-file"), std::string::npos) << out;
        EXPECT_GE(count_of(out, line), 1) << out;
    }
    EXPECT_TRUE(has_event("EE save-file refused (leads out of the file root): EEAPP.ee"));
    for (int i = 0; i < 2; ++i) {
        ConsoleCapture console;
        // A new value in each round gives the update something to save, so the refusal cannot be
        // skipped for lack of a change.
        ram.i0 = 500 + i;
        update_ee();
        EXPECT_EQ(count_of(console.text(), line), 1) << i << console.text();
    }
    EXPECT_EQ(read_host(outside), "not touched");
    // The link itself must also stay: putting a finished temporary file in its place would have
    // replaced it with a plain file.
    EXPECT_TRUE(fs::is_symlink(save()));
    EXPECT_FALSE(fs::exists(save() + ".tmp"));
}
