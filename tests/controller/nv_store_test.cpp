// The non-volatile variable log, the tallies, the latched-event log and the
// task times: file layouts, refusals, updates from several tasks and the store
// and writer tasks.

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ee_fixture.h"
#include "helpers.h"

namespace fs = std::filesystem;
using testing_support::ConsoleCapture;
using testing_support::eventually;
using testing_support::masked;
using testing_support::Task;
using testing_support::TempRoot;

extern "C" int platform_type;

namespace {

std::string read_host(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_host(const std::string &path, const std::string &bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string be32f(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return be32(u);
}
std::string be64d(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return be32(static_cast<uint32_t>(u >> 32)) + be32(static_cast<uint32_t>(u));
}

const std::string kNvHeading = std::string("NVRec Variables Save File (Binary Format)\n") +
                               "Application \"EEAPP\" CODER-generated " + ee_fixture::kDate + "\n";

class NvLog : public ::testing::Test {
protected:
    void SetUp() override {
        _NVnumWrites = 0;
        for (REAL &v : _NVrecBuffer) v = 0.0f;
    }
    std::string file() const { return root_.app("EEAPP.nlg"); }
    TempRoot root_;
};

}  // namespace

TEST_F(NvLog, SaveWritesTheValuesUpToTheLastIndexAndReadsThemBack) {
    EXPECT_EQ(EElog(0, 1.25f, 0), 0);
    EXPECT_EQ(EElog(1, -3.5f, 0), 0);
    {
        testing_support::DirectorySyncs syncs(file());
        EXPECT_EQ(EElog(2, 1e6f, 1), 1);
        EXPECT_EQ(syncs.durable(), 1);   // the rename is made durable before the save is reported
    }
    EXPECT_EQ(read_host(file()), kNvHeading + be32(2) + be32(1) + be32f(1.25f) + be32f(-3.5f) + be32f(1e6f));
    EXPECT_EQ(ExistingNVFile, 1);
    EXPECT_EQ(EElog(2, 7.0f, 1), 1);
    EXPECT_EQ(EElog(2, 8.0f, 1), 1);

    for (REAL &v : _NVrecBuffer) v = 0.0f;
    _NVnumWrites = 0;
    struct Case {
        int index;
        float value;
    } cases[] = {{0, 1.25f}, {1, -3.5f}, {2, 8.0f}, {5, 0.0f}, {-1, 3.0f}};
    for (const Case &c : cases) EXPECT_EQ(EEget(c.index), c.value) << c.index;
    EXPECT_EQ(_NVnumWrites, 3);
    EXPECT_EQ(NVRecReadTable(), 3);
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
}

TEST_F(NvLog, AnotherGenerationsFileIsRead) {
    write_host(file(), "NVRec Variables Save File (Binary Format)\nApplication \"EEAPP\" CODER-generated Mon Jan  1 00:00:00 2024\n" +
                           be32(1) + be32(9) + be32f(4.0f) + be32f(5.0f));
    EXPECT_EQ(EEget(1), 5.0f);
    EXPECT_EQ(EEget(-1), 9.0f);
}

TEST_F(NvLog, NoFile) {
    EXPECT_EQ(EEget(0), 0.0f);
    EXPECT_EQ(ExistingNVFile, 0);
    EXPECT_EQ(NVRecReadTable(), -1);
}

TEST_F(NvLog, IndicesOutsideTheBufferAndOverlongFilesAreRefused) {
    for (int index : {-1, -2, NVREC_MAX_INDEX + 1, 1 << 30}) {
        EXPECT_EQ(EElog(index, 9.0f, 1), 0) << index;
        EXPECT_FALSE(fs::exists(file())) << index;
    }
    for (int index : {-2, NVREC_MAX_INDEX + 1}) EXPECT_EQ(EEget(index), 0.0f) << index;
    EXPECT_EQ(_NVnumWrites, 0);

    _NVrecBuffer[0] = 11.0f;
    _NVrecBuffer[4] = 44.0f;
    struct Case {
        const char *what;
        std::string body;
        const char *message;
    } cases[] = {
        {"more values than the buffer", be32(5000) + be32(1) + be32f(1.0f), "Error in ReadNVRecTable(num_values)\n"},
        {"more values than the file", be32(10) + be32(1) + be32f(1.0f) + be32f(2.0f) + be32f(3.0f),
         "Error in ReadNVRecTable(value3)\n"},
        {"no count", be32(0), "Error in ReadNVRecTable(count)\n"},
    };
    for (const Case &c : cases) {
        write_host(file(), kNvHeading + c.body);
        ConsoleCapture console;
        EXPECT_EQ(EEget(0), 0.0f) << c.what;
        EXPECT_NE(console.text().find(c.message), std::string::npos) << c.what << console.text();
        EXPECT_EQ(NVRecReadTable(), -1) << c.what;
        EXPECT_EQ(_NVrecBuffer[0], 11.0f) << c.what;
        EXPECT_EQ(_NVrecBuffer[4], 44.0f) << c.what;
    }
}

TEST_F(NvLog, CheckAtStartUpFailsOnlyForADamagedFile) {
    EXPECT_EQ(verify_big_ee(), OK) << "no file yet";
    ASSERT_NE(EElog(1, 2.0f, 1), 0);
    EXPECT_EQ(verify_big_ee(), OK);
    write_host(file(), kNvHeading + be32(10) + be32(1) + be32f(1.0f));
    EXPECT_NE(verify_big_ee(), OK);
    ConsoleCapture console;
    nv_log_error();
    EXPECT_NE(console.text().find("EEAPP.nlg is damaged"), std::string::npos) << console.text();
}

TEST_F(NvLog, FailedSaveKeepsTheOldFile) {
    ASSERT_EQ(EElog(0, 2.0f, 1), 1);
    const std::string old = read_host(file());
    fs::create_directories(file() + ".tmp");
    ConsoleCapture console;
    EXPECT_EQ(EElog(0, 3.0f, 1), 0);
    EXPECT_NE(console.text().find("Error opening NVrec FileName EEAPP.nlg.tmp\n"), std::string::npos);
    EXPECT_EQ(read_host(file()), old);
}

// ---- Tallies -------------------------------------------------------------------

namespace {

class Tallies : public ::testing::Test {
protected:
    void TearDown() override { nv_tallies_deinit(); }
    std::string file() const { return root_.app("tallies.bin"); }
    TempRoot root_;
};

}  // namespace

TEST_F(Tallies, CountIsCappedAndTheFileIsMadeAndLoaded) {
    nv_tallies_init(80, "tallies.bin", 60);
    EXPECT_EQ(nv_tallies.count, 50u);
    EXPECT_TRUE(fs::exists(file()));
    nv_tallies_deinit();
    EXPECT_EQ(nv_tallies.count, 0u);

    // Three totals and a partial fourth: the rest start at 0.
    write_host(file(), be64d(10.5) + be64d(-2.0) + be64d(1e12) + std::string(5, '\x7f'));
    nv_tallies_init(5, "tallies.bin", 60);
    ASSERT_EQ(nv_tallies.count, 5u);
    struct Case {
        unsigned index;
        float divisor, total;
    } cases[] = {{0, 1.0f, 10.5f}, {1, 2.0f, -1.0f}, {2, 1e6f, 1e6f}, {3, 1.0f, 0.0f}, {4, 1.0f, 0.0f},
                 {0, 0.0f, 0.0f},  {5, 1.0f, 0.0f}};
    for (const Case &c : cases) EXPECT_FLOAT_EQ(nv_tallies_get_counter(c.index, c.divisor), c.total) << c.index;
}

TEST_F(Tallies, IncrementsAreFoldedAndStored) {
    testing_support::DirectorySyncs syncs(file());
    nv_tallies_init(2, "tallies.bin", 1);
    nv_tallies_update_counter(1, 0, 1.5, 99.0);
    nv_tallies_update_counter(1, 0, 2.5, 99.0);
    nv_tallies_update_counter(7, 0, 1.0, 1.0);   // beyond the count: ignored
    // The store task may fold meanwhile: this host thread reads with
    // interrupts masked, as the service side does.
    EXPECT_FLOAT_EQ(masked([] { return nv_tallies_get_counter(1, 1.0f); }), 4.0f);
    const std::string want = be64d(0.0) + be64d(4.0);
    EXPECT_TRUE(eventually([&] { return read_host(file()) == want; }, 5000));
    EXPECT_EQ(masked([] { return nv_tallies.current_value[1]; }), 4.0);
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
    EXPECT_TRUE(eventually([&] { return syncs.durable() >= 1; }, 5000));
}

TEST_F(Tallies, SettingATotalIsStoredAtOnce) {
    nv_tallies_init(1, "tallies.bin", 3600);
    const auto start = std::chrono::steady_clock::now();
    nv_tallies_update_counter(0, 1, 100.0, 3600.0);
    EXPECT_TRUE(eventually([&] { return read_host(file()) == be64d(360000.0); }, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_FLOAT_EQ(masked([] { return nv_tallies_get_counter(0, 3600.0f); }), 100.0f);
}

TEST_F(Tallies, ModuloOutputAdvancesOneStepPerCall) {
    nv_tallies_init(1, "tallies.bin", 3600);
    struct Step {
        double total;
        float out;
        int pulse;
    } steps[] = {{0, 0, 0}, {5, 5, 0}, {12, 2, 1}, {25, 5, 1}, {25, 5, 0}, {60, 30, 1}, {60, 20, 1}};
    double now = 0;
    for (const Step &s : steps) {
        nv_tallies_update_counter(0, 0, s.total - now, 1.0);
        now = s.total;
        int pulse = -1;
        EXPECT_FLOAT_EQ(nv_tallies_get_modulo_out(0, &pulse, 10.0f), s.out) << s.total;
        EXPECT_EQ(pulse, s.pulse) << s.total;
    }
    int pulse = -1;
    EXPECT_EQ(nv_tallies_get_modulo_out(0, &pulse, 0.0f), 0.0f);
    EXPECT_EQ(pulse, 0);
    EXPECT_EQ(nv_tallies_get_modulo_out(3, &pulse, 10.0f), 0.0f);
}

TEST_F(Tallies, IncrementsFromSeveralTasksAreAllCounted) {
    nv_tallies_init(1, "tallies.bin", 1);
    const int per_task = 3000;
    std::vector<std::unique_ptr<Task>> tasks;
    for (int priority : {30, 60, 90, 120}) {
        tasks.push_back(std::make_unique<Task>([=] {
            for (int i = 1; i <= per_task; ++i) {
                nv_tallies_update_counter(0, 0, 1.0, 1.0);
                if (i % 100 == 0) QXOS_SleepMillisec(1);
            }
        }, priority));
    }
    // A host thread outside the task model updates at the same time.
    std::thread host([=] {
        for (int i = 0; i < per_task; ++i) nv_tallies_update_counter(0, 0, 1.0, 1.0);
    });
    host.join();
    for (auto &t : tasks) ASSERT_TRUE(t->join(60000));
    const double total = 5.0 * per_task;
    EXPECT_EQ(masked([] { return nv_tallies_get_counter(0, 1.0f); }), static_cast<float>(total));
    EXPECT_TRUE(eventually([&] { return read_host(file()) == be64d(total); }, 5000));
}

// ---- Latched-event log ------------------------------------------------------------

TEST(EventLog, MonthNames) {
    const char *names[] = {"???", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "???"};
    for (int m = 0; m <= 13; ++m) EXPECT_STREQ(ToMonthString(m), names[m]) << m;
    EXPECT_STREQ(ToMonthString(-1), "???");
}

TEST(EventLog, WriterAppendsQueuedRecordsAndReportsTheLostOnes) {
    TempRoot root;
    // Static: the writer may still hold them if the test stops early.
    static struct time_event times[3];
    static struct latchAE rows[3];
    times[0] = {0, 5000};
    times[1] = {1766000000, 999999};
    times[2] = {951782400, 0};
    const char *texts[3] = {"TRIP HIGH", "RESET", "ACK"};
    for (int i = 0; i < 3; ++i) {
        rows[i].alarmTime = &times[i];
        rows[i].message = texts[i];
    }
    // No writer yet, an empty queue and nothing lost, as after a restart (a
    // repeated run of the tests finds the queue of the last writer).
    pLatchAEqueue = nullptr;
    LogEventHead = 0;
    LogEventTail = 0;
    LogEventLostEvents = 0;
    SendEventlogEntry(&rows[0]);   // before the writer exists: lost
    EXPECT_EQ(LogEventLostEvents, 1);

    const QXOS_PROCESSID pid = QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&LogEventMonitor), 8192, 40,
                                                  "LogEventMonitor", nullptr);
    QXOS_ResumeProcess(pid);
    // The writer's state is read with interrupts masked: this host thread runs
    // beside the tasks otherwise.
    ASSERT_TRUE(eventually([] { return masked([] { return pLatchAEqueue != nullptr; }); }));
    // Queued with interrupts masked, so the writer cannot run meanwhile: 100
    // records fit, the 101st is lost.
    const int key = intLock();
    for (int i = 0; i < 101; ++i) SendEventlogEntry(&rows[i % 3]);
    intUnlock(key);
    EXPECT_EQ(LogEventLostEvents, 2);
    // The rows change (a reset clears their times) before the writer gets to
    // them: each line keeps the time its record had when it was queued.
    for (auto &t : times) t = {0, 0};
    qxhost::app_started();

    const std::string log = root.app("ae_eventlog.csv");
    testing_support::DirectorySyncs syncs(log);
    const std::string lines[3] = {"1970-Jan-01 00:00:00.005,TRIP HIGH\n", "2025-Dec-17 19:33:20.999,RESET\n",
                                  "2000-Feb-29 00:00:00.000,ACK\n"};
    std::string want;
    for (int i = 0; i < 100; ++i) want += lines[i % 3];
    want += "2 LATCH_AE events were not captured in \"ae_eventlog.csv\"\n";
    EXPECT_TRUE(eventually([&] { return read_host(log) == want; }, 10000)) << read_host(log);
    EXPECT_EQ(masked([] { return static_cast<int>(LogEventLostEvents); }), 0);
    EXPECT_EQ(syncs.durable(), 1);   // the new log's entry, once

    // Later records are appended; a null record is skipped.
    SendEventlogEntry(nullptr);
    times[2] = {951782400, 0};
    SendEventlogEntry(&rows[2]);
    EXPECT_TRUE(eventually([&] { return read_host(log) == want + lines[2]; }, 10000)) << read_host(log);
    QXOS_KillProcess(pid);
    EXPECT_TRUE(qxhost::task_join(pid, 10000));
}

// ---- Task times ---------------------------------------------------------------------

// The stop code frees the table while a rate-group task is in its passes: the
// task's look at the table and the freeing never interleave (ASan sees a write to
// a freed or missing table otherwise).
std::atomic<bool> g_passes_stop{false};
std::atomic<long> g_passes{0};
void passes_body(void*) {
    while (!g_passes_stop.load()) {
        StartTaskTimeForRG(1);
        EndTaskTimeForRG(1);
        g_passes.fetch_add(1);
    }
}

TEST(TaskTimes, TheTableIsFreedWhileAGroupRunsItsPasses) {
    platform_type = 5;
    int keys[3] = {0, 0, 1};
    ASSERT_EQ(InitTaskTimes(3, keys), 1);
    g_passes_stop = false;
    const QXOS_PROCESSID pid =
        QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&passes_body), 8192, 200, "tPasses", nullptr);
    QXOS_ResumeProcess(pid);
    for (int round = 0; round < 300; ++round) {
        const long before = g_passes.load();
        while (g_passes.load() == before) std::this_thread::yield();
        KillTaskTimes(3);
        ASSERT_EQ(InitTaskTimes(3, keys), 1);
    }
    g_passes_stop = true;
    EXPECT_TRUE(qxhost::task_join(pid, 10000));
    KillTaskTimes(3);
}

TEST(TaskTimes, ClockLoadsAndHandedOnTimes) {
    EXPECT_EQ(GetLoadPercentageForRG(1), 0) << "no table";
    platform_type = 5;
    int keys[3] = {0, 0, 1};
    ASSERT_EQ(InitTaskTimes(3, keys), 1);
    EXPECT_EQ(SystemClockTime, 0u);

    // 13200 timer counts since the tick are 100 µs.
    SystemClockTime = 40000;
    CurTime = QXGetTimer() - 13200;
    const uint32_t now = GetClockTime();
    EXPECT_GE(now, 40100u);
    EXPECT_LT(now, 41100u);
    UpdateClockTime();
    EXPECT_EQ(SystemClockTime, 45000u);

    // A 10 ms pass of 3000 µs during which the 5 ms group (same key) ran 800 µs
    // nets 2200 µs; the group of another key keeps its whole run time.
    TaskTimesRG[1].word[1] = 10000;
    TaskTimesRG[1].word[3] = 13000;
    TaskTimesRG[0].word[1] = 11000;
    TaskTimesRG[0].word[3] = 11800;
    TaskTimesRG[2].word[1] = 10000;
    TaskTimesRG[2].word[3] = 11000;
    TaskTimesRG[0].word[5] = 0;
    UpdateTaskTimes();
    EXPECT_EQ(TaskTimesRG[0].word[6], 800);
    EXPECT_EQ(TaskTimesRG[1].word[6], 2200);
    EXPECT_EQ(TaskTimesRG[1].word[4], 3000);
    EXPECT_EQ(TaskTimesRG[2].word[6], 1000);
    EXPECT_EQ(TaskTimesRG[1].word[3], 0);

    // Loads over an interval of one second; 130 % is not shown.
    struct Case {
        int net;
        int low, high;
    } cases[] = {{500000, 49, 50}, {1300000, 49, 50}, {0, 0, 0}, {1000000, 99, 100}};
    for (const Case &c : cases) {
        TaskTimesRG[1].word[7] = c.net;
        CurTime = QXGetTimer();
        LoadintervalStartTime[1] = static_cast<int32_t>(GetClockTime() - 1000000);
        UpdateTaskTimesLoadPercentages();
        EXPECT_GE(GetLoadPercentageForRG(1), c.low) << c.net;
        EXPECT_LE(GetLoadPercentageForRG(1), c.high) << c.net;
        EXPECT_EQ(TaskTimesRG[1].word[7], 0);
    }
    EXPECT_EQ(GetLoadPercentageForRG(7), 0);

    // The slowest group of a key hands its time on to no one: its sum grows past the
    // largest word and wraps, as the controller's 32-bit words do, without a fault.
    TaskTimesRG[2].word[5] = 2147483000;
    TaskTimesRG[2].word[7] = 2147483000;
    TaskTimesRG[2].word[1] = 20000;
    TaskTimesRG[2].word[3] = 21000;
    UpdateTaskTimes();
    EXPECT_EQ(TaskTimesRG[2].word[4], 1000);
    EXPECT_EQ(TaskTimesRG[2].word[5], static_cast<int32_t>(2147484000u));
    EXPECT_EQ(TaskTimesRG[2].word[7], static_cast<int32_t>(2147484000u));
    KillTaskTimes(3);
    EXPECT_EQ(TaskTimesRG, nullptr);
    EXPECT_EQ(GetLoadPercentageForRG(1), 0);
}
