// The process-language run time: WAIT_TIMER, the system clock and the start
// and stop of the environment.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "QXSPL.H"
#include "helpers.h"
#include "qxspl_clock.h"

using testing_support::eventually;

namespace {

std::atomic<int> g_main_calls{0};

class SleepRecorder {
public:
    SleepRecorder() { qxhost::set_sleep_hook(&record, this); }
    ~SleepRecorder() { qxhost::set_sleep_hook(nullptr, nullptr); }
    std::string calls() {
        std::lock_guard<std::mutex> lk(mu_);
        return calls_;
    }

private:
    static void record(char unit, int amount, void *context) {
        auto *self = static_cast<SleepRecorder *>(context);
        std::lock_guard<std::mutex> lk(self->mu_);
        self->calls_.append(1, unit).append(std::to_string(amount)).append(" ");
    }
    std::mutex mu_;
    std::string calls_;
};

}  // namespace

// The compiled programs' entry, as generated code defines it.
extern "C" void _QX_MAIN(void) { ++g_main_calls; }

TEST(ProcessLanguage, WaitTimerSleeps) {
    struct Case { QXTIMER time; const char *sleeps; };
    const Case cases[] = {
        {{0, 0}, "m1 "},          {{0, 500}, "m0 "},          {{0, 250000}, "m250 "},
        {{2, 500000}, "m2500 "},  {{100, 999999}, "m100999 "}, {{101, 5000}, "s101 m5 "},
        {{1, 0}, "m1000 "},       {{-3, 0}, ""},
    };
    for (const Case &c : cases) {
        SleepRecorder recorder;
        WAIT_TIMER(&c.time);
        EXPECT_EQ(recorder.calls(), c.sleeps) << c.time.sec << "," << c.time.Usec;
    }
}

TEST(ProcessLanguage, ClockCatchesUpInQuarterSeconds) {
    struct Case { int ticks; QXTIMER start; QXTIMER after; int left; };
    const Case cases[] = {
        {120, {0, 0}, {0, 500000}, 20},
        {49, {3, 0}, {3, 0}, 49},
        {50, {0, 750000}, {1, 0}, 0},
        {200, {10, 0}, {11, 0}, 0},
    };
    for (const Case &c : cases) {
        SYSCLOCK = c.start;
        sysclock_ticks = c.ticks;
        qx_clock_catch_up();
        EXPECT_EQ(SYSCLOCK.sec, c.after.sec) << c.ticks;
        EXPECT_EQ(SYSCLOCK.Usec, c.after.Usec) << c.ticks;
        EXPECT_EQ(sysclock_ticks, c.left) << c.ticks;
    }
    sysclock_ticks = 0;
}

TEST(ProcessLanguage, InitializeStartsTheClockAndThePrograms) {
    const int calls_before = g_main_calls.load();
    SYSCLOCK = {77, 0};
    sysclock_ticks = 0;
    _QX_INITIALIZE();
    ASSERT_NE(QXClockPid, 0);
    EXPECT_STREQ(taskName(QXClockPid), "QXCLOCK");
    EXPECT_EQ(g_main_calls.load(), calls_before + 1);
    // The clock waits for the application's start-up, then starts from zero.
    // (Start-up happens once per process.)
    if (QXOS_SemaphoreCount(app_inited) <= 0) {
        ASSERT_TRUE(eventually([] { return testing_support::waiters_of(app_inited) == 1; }));
        EXPECT_EQ(SYSCLOCK.sec, 77);
        qxhost::app_started();
    }
    // The clock task's values are read and written with interrupts masked.
    using testing_support::masked;
    ASSERT_TRUE(eventually([] { return masked([] { return SYSCLOCK.sec == 0; }); }));
    masked([] {
        sysclock_ticks = 100;
        return 0;
    });
    ASSERT_TRUE(eventually([] { return masked([] { return SYSCLOCK.Usec == 500000; }); }));
    EXPECT_EQ(masked([] { return SYSCLOCK.sec; }), 0);
    EXPECT_EQ(masked([] { return static_cast<int>(sysclock_ticks); }), 0);
    _QX_DESTROY();
    EXPECT_TRUE(qxhost::task_join(QXClockPid, 10000));
    // After start-up, app_inited lets every waiter through.
    EXPECT_EQ(QXOS_WaitSemaphore(app_inited, 0), 0);
    EXPECT_EQ(QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT), 0);
}

// A checked subscript: in range the element's own address; out of range the
// report on the console and a zeroed stand-in of the element's size, zeroed
// again for every refusal, also for elements larger than any before.
TEST(ProcessLanguage, CheckedElementRefusesSubscriptsOutsideItsBounds) {
    std::string console;
    qxhost::console_set_sink(
        [](const char *text, std::size_t length, void *context) {
            static_cast<std::string *>(context)->append(text, length);
        },
        &console);
    int row[3] = {1, 2, 3};
    EXPECT_EQ(qx_element(row, sizeof row[0], 3, 1, 3, "Subscript out of bounds", "P", 7), &row[2]);
    EXPECT_EQ(qx_element(row, sizeof row[0], -2, -2, 0, "Subscript out of bounds", "P", 7), &row[0]);
    for (int value : {4, 0, -2147483647 - 1, 2147483647}) {
        int *p = static_cast<int *>(qx_element(row, sizeof row[0], value, 1, 3, "Subscript out of bounds", "P", 8));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p < row || p >= row + 3) << value;
        EXPECT_EQ(*p, 0) << value;
        *p = 99;  // a store through it goes nowhere that matters
    }
    std::vector<unsigned char> big(100000, 0xAB);
    auto *q = static_cast<unsigned char *>(qx_element(big.data(), big.size(), 2, 1, 1, "Subscript out of bounds", "Q", 9));
    EXPECT_TRUE(q < big.data() || q >= big.data() + big.size());
    EXPECT_EQ(std::vector<unsigned char>(q, q + big.size()), std::vector<unsigned char>(big.size(), 0));
    qxhost::console_set_sink(nullptr, nullptr);
    EXPECT_EQ(console,
              "QXSPL Error: Subscript out of bounds in P, line 8\nQXSPL Error: Subscript out of bounds in P, line 8\n"
              "QXSPL Error: Subscript out of bounds in P, line 8\nQXSPL Error: Subscript out of bounds in P, line 8\n"
              "QXSPL Error: Subscript out of bounds in Q, line 9\n");
    EXPECT_EQ(row[0] + row[1] + row[2], 6);
}
