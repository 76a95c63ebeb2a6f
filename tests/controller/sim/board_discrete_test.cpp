// Time-stamped discrete inputs and the CPU board's interrupt handler on the
// simulated board: edges latched with their stamps, the order in which
// pending sources are served, and a rate-group task clearing latch bits
// while another task raises the board's tick.

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <vector>

#include "BzDiscreteIns.h"
#include "board_sim.h"
#include "hardware.h"
#include "helpers.h"

namespace {

using board::Space;

class Discrete : public ::testing::Test {
protected:
    void SetUp() override {
        board::reset();
        board::connect_interrupt(CpuIntrHandler);
        CpuIntrHandlerInit();
        InitDiscreteIns();
        R5200TimeStampEn = 1;
        TimeStampClockR5200 = {100, 0};
        // One tick with every input low, so the last inputs seen are all 0.
        board::set_discrete_inputs(0);
        board::raise_interrupt(0x04);
        TimeStampMsCntrR5200 = 0;
        LoEventLatch = 0;
        HiEventLatch = 0;
        std::memset(DinTimeStampLo, 0, sizeof DinTimeStampLo);
        std::memset(DinTimeStampHi, 0, sizeof DinTimeStampHi);
    }
    void TearDown() override {
        R5200TimeStampEn = 0;
        board::reset();
    }
    // One 1 ms tick with the given input levels.
    static void tick(uint32_t levels) {
        board::set_discrete_inputs(levels);
        board::raise_interrupt(0x04);
    }
};

bool same(const time_event &a, int sec, int usec) { return a.sec == sec && a.Usec == usec; }

TEST_F(Discrete, InitialisationEnablesTheTickAndResetsTheController) {
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F034u) & 0x04, 0x04);
    board::poke16(Space::Fpga, 0x8080F034u, 0x0011);
    InitDiscreteIns();
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F034u), 0x0015);
    board::poke16(Space::Fpga, 0x8080F032u, 0x1F);
    CpuIntrHandlerInit();
    EXPECT_EQ(board::pending_interrupts(), 0);
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F030u), 0);
}

TEST_F(Discrete, EdgesAreLatchedOnceWithTheMiddleOfTheirMillisecond) {
    tick(0);                         // tick 0: nothing changed
    EXPECT_EQ(TimeStampMsCntrR5200, 1);
    tick(1u << 5);                   // tick 1: input 5 rises
    EXPECT_EQ(HiEventLatch, 1u << 5);
    EXPECT_EQ(LoEventLatch, 0u);
    EXPECT_TRUE(same(DinTimeStampHi[5], 100, 1500));
    tick(0);                         // tick 2: input 5 falls
    EXPECT_EQ(LoEventLatch, 1u << 5);
    EXPECT_TRUE(same(DinTimeStampLo[5], 100, 2500));
    tick(1u << 5);                   // tick 3: a second rising edge keeps the first time
    EXPECT_TRUE(same(DinTimeStampHi[5], 100, 1500));
    HiEventLatch &= ~(1u << 5);      // the application consumed it
    tick(0);
    tick((1u << 5) | (1u << 23) | 1u);   // tick 5
    EXPECT_EQ(HiEventLatch, (1u << 5) | (1u << 23) | 1u);
    EXPECT_TRUE(same(DinTimeStampHi[5], 100, 5500));
    EXPECT_TRUE(same(DinTimeStampHi[23], 100, 5500));
    EXPECT_TRUE(same(DinTimeStampHi[0], 100, 5500));
    EXPECT_EQ(TimeStampMsCntrR5200, 6);
}

TEST_F(Discrete, NothingIsLatchedWhileTimeStampingIsOffOrTheLatchFails) {
    TimeStampClockR5200 = {150, 0};
    R5200TimeStampEn = 0;
    tick(0xFFFFFFu);
    EXPECT_EQ(HiEventLatch, 0u);
    EXPECT_EQ(TimeStampMsCntrR5200, 0);
    R5200TimeStampEn = 2;
    tick(0);
    EXPECT_EQ(TimeStampMsCntrR5200, 0);

    R5200TimeStampEn = 1;
    board::set_latch_stuck(true);
    const uint32 timeouts = DinLatchTimeouts;
    tick(0xFFu);
    EXPECT_EQ(DinLatchTimeouts - timeouts, 1u);
    EXPECT_EQ(HiEventLatch, 0u);
    EXPECT_EQ(TimeStampMsCntrR5200, 1);   // the millisecond still passed
    board::set_latch_stuck(false);
    tick(0xFFu);
    EXPECT_EQ(HiEventLatch, 0xFFu);
    EXPECT_TRUE(same(DinTimeStampHi[7], 150, 1500));
}

TEST_F(Discrete, PendingSourcesAreServedInOrderAndAcknowledged) {
    struct Case {
        uint16_t pending;
        std::vector<uint16_t> acks;
        int speed1, speed2;
    } cases[] = {
        {0x14, {0x04, 0x10}, 1, 0},
        {0x1F, {0x01, 0x02, 0x04, 0x10, 0x08}, 1, 1},
        {0x08, {0x08}, 0, 1},
        {0x00, {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pending);
        const uint32 all = CpuIntrCount[0], tick_count = CpuIntrCount[3];
        const int acks = board::acknowledge_count();
        const int s1 = board::read_speed_calls(1), s2 = board::read_speed_calls(2);
        const int counter = TimeStampMsCntrR5200;
        board::raise_interrupt(c.pending);
        std::vector<uint16_t> seen;
        for (int n = acks; n < board::acknowledge_count(); ++n) seen.push_back(board::acknowledged(n));
        EXPECT_EQ(seen, c.acks);
        EXPECT_EQ(board::pending_interrupts(), 0);
        EXPECT_EQ(CpuIntrCount[0] - all, 1u);
        EXPECT_EQ(CpuIntrCount[3] - tick_count, (c.pending & 0x04) ? 1u : 0u);
        EXPECT_EQ(TimeStampMsCntrR5200 - counter, (c.pending & 0x04) ? 1 : 0);
        EXPECT_EQ(board::read_speed_calls(1) - s1, c.speed1);
        EXPECT_EQ(board::read_speed_calls(2) - s2, c.speed2);
    }
}

// A task toggles inputs and raises the tick while a rate-group task reads the
// latches, takes a platform call (where the tick can come in), and then clears
// the bits it consumed with a single read-modify-write. An input is toggled
// only once both its latch bits are clear, so every edge must be consumed.
TEST_F(Discrete, EdgesRaisedWhileARateGroupClearsLatchBitsAreNeverLost) {
    constexpr int kTicks = 900;
    std::atomic<bool> done{false};
    int produced = 0, consumed = 0, backwards = 0, passes = 0;
    time_event last_hi[24] = {}, last_lo[24] = {};

    auto earlier = [](const time_event &a, const time_event &b) {
        return a.sec < b.sec || (a.sec == b.sec && a.Usec < b.Usec);
    };
    auto consume = [&](uint32 seen, const time_event *stamps, time_event *last) {
        for (int i = 0; i < 24; ++i) {
            if (!(seen & (1u << i))) continue;
            ++consumed;
            if (earlier(stamps[i], last[i])) ++backwards;
            last[i] = stamps[i];
        }
    };

    testing_support::Task rate_group(
        [&] {
            for (;;) {
                const bool finishing = done.load();
                const uint32 hi = HiEventLatch, lo = LoEventLatch;
                consume(hi, DinTimeStampHi, last_hi);
                consume(lo, DinTimeStampLo, last_lo);
                QXOS_SleepMillisec(0);
                HiEventLatch &= ~hi;
                LoEventLatch &= ~lo;
                ++passes;
                if (finishing && hi == 0 && lo == 0) break;
                QXOS_SleepMillisec(1);
            }
        },
        60, "tR5");
    testing_support::Task ticker(
        [&] {
            uint32_t levels = 0;
            for (int t = 0; t < kTicks; ++t) {
                for (int i = (t * 7) % 24, n = 0; n < 3; ++n, i = (i + 5) % 24) {
                    const uint32 bit = 1u << i;
                    if ((HiEventLatch & bit) || (LoEventLatch & bit)) continue;
                    levels ^= bit;
                    ++produced;
                }
                board::set_discrete_inputs(levels);
                board::raise_interrupt(0x04);
                if (t % 4 == 3) QXOS_SleepMillisec(1);
            }
            done = true;
        },
        50, "tTicker");
    ASSERT_TRUE(ticker.join());
    ASSERT_TRUE(rate_group.join());
    EXPECT_GT(produced, kTicks);
    EXPECT_EQ(consumed, produced);
    EXPECT_EQ(backwards, 0);
    EXPECT_GT(passes, 10);
    EXPECT_EQ(TimeStampMsCntrR5200, kTicks);
}

// Runs last: the stamps it leaves are far in the future.
TEST_F(Discrete, StampsCarryIntoSecondsAndNeverGoBackwards) {
    struct Case {
        time_event clock;
        int counter;
        int sec, usec;
    } cases[] = {
        {{200, 999400}, 0, 200, 999900},
        {{200, 999500}, 0, 201, 0},               // the sum reaches one second
        {{200, 999999}, 1, 201, 1499},
        {{200, 0}, 1800000, 2000, 500},           // half an hour of ticks
        {{200, 250000}, 2147483, 2347, 733500},   // 35 minutes: past 32-bit microseconds
        {{200, 0}, INT_MAX, 200 + 2147483, 647500},
    };
    uint32_t levels = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.counter);
        TimeStampClockR5200 = c.clock;
        TimeStampMsCntrR5200 = c.counter;
        LoEventLatch = HiEventLatch = 0;
        levels ^= 1u;
        tick(levels);
        const time_event &stamp = (levels & 1u) ? DinTimeStampHi[0] : DinTimeStampLo[0];
        EXPECT_EQ(stamp.sec, c.sec);
        EXPECT_EQ(stamp.Usec, c.usec);
    }
    EXPECT_EQ(TimeStampMsCntrR5200, INT_MAX);   // stops at its limit, no overflow

    // The clock set earlier than the last capture: the last capture time is used.
    TimeStampClockR5200 = {50, 0};
    TimeStampMsCntrR5200 = 0;
    LoEventLatch = HiEventLatch = 0;
    levels ^= 1u;
    tick(levels);
    const time_event &stamp = (levels & 1u) ? DinTimeStampHi[0] : DinTimeStampLo[0];
    EXPECT_TRUE(same(stamp, 200 + 2147483, 647500));
}

}  // namespace
