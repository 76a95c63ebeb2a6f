// The board's address layer, the I/O bus and FPGA calls, the I/O lock and
// the hardware configuration bracket, on the simulated board.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board_sim.h"
#include "hardware.h"
#include "helpers.h"

namespace {

using board::Space;

// Resets the simulated board on both sides of each test, so register contents set by one test do
// not decide the result of another.
class BoardBus : public ::testing::Test {
protected:
    void SetUp() override { board::reset(); }
    void TearDown() override { board::reset(); }
};

TEST_F(BoardBus, AddressLayerRefusesWhatLiesOutsideAWindowOrIsMisaligned) {
    // The accepted cells run from 0x8080F000 to 0x8080FFFE. The table probes both ends, the
    // neighbours just outside, an odd address inside and addresses far away.
    struct Case {
        unsigned int address;
        bool inside;
    } cases[] = {
        {0x8080F000u, true},  {0x8080FFFEu, true},  {0x8080F150u, true},
        {0x8080EFFEu, false}, {0x80810000u, false}, {0x8080F001u, false},
        {0x00000004u, false}, {0xFFFFFFFEu, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        // The counter is compared by difference. A refused address costs two, one for the write
        // and one for the read, and the read then yields 0.
        const uint32_t before = board::refused_accesses();
        QXIO_fpgaWrUint16(c.address, 0xBEEF);
        EXPECT_EQ(QXIO_fpgaRdUint16(c.address), c.inside ? 0xBEEF : 0);
        EXPECT_EQ(board::refused_accesses() - before, c.inside ? 0u : 2u);
    }
    // A 32-bit access that starts on the last cell refuses its second half.
    const uint32_t before = board::refused_accesses();
    // The high half 0x1234 belongs to the lower address and is stored; 0x5678 would go to
    // 0x80810000, outside the window, which makes the single refusal.
    QXIO_fpgaWrUint32(0x8080FFFEu, 0x12345678u);
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080FFFEu), 0x1234);
    EXPECT_EQ(board::refused_accesses() - before, 1u);
}

TEST_F(BoardBus, FpgaWordsAreBigEndianAndBlockCopiesMoveConsecutiveWords) {
    QXIO_fpgaWrUint32(0x8080F200u, 0xA1B2C3D4u);
    EXPECT_EQ(QXIO_fpgaRdUint16(0x8080F200u), 0xA1B2);
    EXPECT_EQ(QXIO_fpgaRdUint16(0x8080F202u), 0xC3D4);
    EXPECT_EQ(QXIO_fpgaRdUint32(0x8080F200u), 0xA1B2C3D4u);

    std::vector<uint32_t> out(12), back(12, 0xFFFFFFFFu);
    // Every word gets its own top byte, 0x01000055 up to 0x0C000055, so a skipped, repeated or
    // swapped word would show. The read buffer starts as all ones, which matches none of them.
    for (size_t i = 0; i < out.size(); ++i) out[i] = 0x01000000u * static_cast<uint32_t>(i + 1) + 0x55u;
    EXPECT_EQ(QXIO_fpgaWrite(0x8080F300u, out.data(), 12), 0);
    // Addresses count bytes while the copy length counts 32-bit words, so the last of 12 words
    // lies at offset 44.
    EXPECT_EQ(board::peek32(Space::Fpga, 0x8080F300u + 4 * 11), out[11]);
    EXPECT_EQ(QXIO_fpgaRead(0x8080F300u, back.data(), 12), 0);
    EXPECT_EQ(back, out);

    // A count of 0 or less copies nothing.
    std::vector<uint32_t> untouched(2, 7u);
    // The result is still 0, so an empty copy is not an error; the sevens show that the buffer was
    // left alone.
    EXPECT_EQ(QXIO_fpgaRead(0x8080F300u, untouched.data(), 0), 0);
    EXPECT_EQ(QXIO_fpgaRead(0x8080F300u, untouched.data(), -3), 0);
    EXPECT_EQ(untouched, std::vector<uint32_t>(2, 7u));
}

// A block copy lets the interrupt mask go now and then. A higher-priority
// task made ready during the copy runs at each such point and counts the
// words written so far: the write releases after words 5 and 11, the read
// after words 4 and 9 (and both at the end).
struct CopyProbe {
    // Counts from 0 and is given by the register hooks, so a wake-up that comes while the watcher
    // cannot run is kept for it.
    SEM_ID sem = nullptr;
    unsigned int base = 0;
    std::vector<int> seen_at;
};

// Runs inside the copy's own register access. It only makes the watcher ready; the watcher gets
// the CPU when the copy lets the mask go.
void wake_probe(uint32_t, uint16_t, void *context) { semGive(static_cast<CopyProbe *>(context)->sem); }
// The result of a read hook is what the reader receives, so the stored value has to be passed on.
uint16_t wake_probe_on_read(uint32_t, uint16_t stored, void *context) {
    semGive(static_cast<CopyProbe *>(context)->sem);
    return stored;
}

TEST_F(BoardBus, BlockCopiesReleaseTheInterruptMaskAtTheirPoints) {
    struct Case {
        bool write;
        // Words finished at each wake-up of the watcher, in order.
        std::vector<int> words_seen;
    } cases[] = {{true, {5, 11, 12}}, {false, {4, 9, 12}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.write ? "write" : "read");
        board::reset();
        CopyProbe probe;
        probe.sem = semCCreate(0, 0);
        probe.base = 0x8080F400u;
        std::vector<uint32_t> words(12, 0x00010001u), back(12, 0);
        int done_reads = 0;
        // One wake-up falls into each stretch between releases. Counting words from 0, the write's
        // stretches are 0-4, 5-10 and 11, the read's 0-3, 4-8 and 9-11; words 0, 6 and 11 hit each
        // stretch once in both cases.
        for (int i : {0, 6, 11}) {
            const unsigned int a = probe.base + 4u * static_cast<unsigned>(i);
            if (c.write) {
                board::set_hooks(Space::Fpga, a, nullptr, wake_probe, &probe);
            } else {
                board::set_hooks(Space::Fpga, a, wake_probe_on_read, nullptr, &probe);
            }
        }
        // For the read, the register after each word's low half counts how far it got.
        auto progress = [&] {
            // Each written word has a low half of 1, so cells that are no longer 0 count the
            // finished words. This relies on the reset at the top of the loop and on data whose
            // low half is never 0.
            if (c.write) {
                int n = 0;
                for (int i = 0; i < 12; ++i) n += board::peek16(Space::Fpga, probe.base + 4u * i + 2) != 0;
                return n;
            }
            return done_reads;
        };
        if (!c.write) {
            // Fills the source through the simulation, before the counting hooks are attached and
            // before either task starts.
            for (int i = 0; i < 12; ++i) board::poke32(Space::Fpga, probe.base + 4u * i, 0x00010001u);
            for (int i = 0; i < 12; ++i)
                board::set_hooks(
                    Space::Fpga, probe.base + 4u * i + 2,
                    [](uint32_t, uint16_t stored, void *ctx) -> uint16_t {
                        // One low half per word, so this adds one per word read. The wake-up hooks
                        // sit on the high halves and stay in place.
                        ++*static_cast<int *>(ctx);
                        return stored;
                    },
                    nullptr, &done_reads);
        }
        // Created first and at the better priority (40 against 80), so it preempts the copier as
        // soon as a release allows. It takes the semaphore three times, matching the three hooked
        // words, and then ends by itself.
        testing_support::Task watcher(
            [&] {
                for (int k = 0; k < 3; ++k) {
                    if (semTake(probe.sem, WAIT_FOREVER) != 0) return;
                    probe.seen_at.push_back(progress());
                }
            },
            40, "tWatch");
        testing_support::Task copier(
            [&] {
                if (c.write) {
                    QXIO_fpgaWrite(probe.base, words.data(), 12);
                } else {
                    QXIO_fpgaRead(probe.base, back.data(), 12);
                }
            },
            80, "tCopy");
        // Both tasks work on locals of this loop by reference, so the recorded counts are compared
        // and the semaphore deleted only after both have ended.
        ASSERT_TRUE(copier.join());
        ASSERT_TRUE(watcher.join());
        EXPECT_EQ(probe.seen_at, c.words_seen);
        semDelete(probe.sem);
    }
}

TEST_F(BoardBus, BusCallsReachTheBusDriverWithItsResults) {
    EXPECT_EQ(QXIO_vmeWrUint16(0x2000u, 0x1234u), 0);
    EXPECT_EQ(QXIO_vmeRdUint16(0x2000u), 0x1234);
    // Byte 0x2000 is the high byte of the big-endian word.
    EXPECT_EQ(QXIO_vmeRdUint8(0x2000u), 0x12);
    EXPECT_EQ(QXIO_vmeRdUint8(0x2001u), 0x34);
    // Replaces the low byte only: 0x1234 becomes 0x1299 with the high byte 0x12 kept.
    EXPECT_EQ(QXIO_vmeWrUint8(0x2001u, 0x99u), 0);
    EXPECT_EQ(QXIO_vmeRdUint16(0x2000u), 0x1299);

    EXPECT_EQ(QXIO_vmeWrReal(0x2010u, 2.5f), 0);
    EXPECT_EQ(QXIO_vmeRdReal(0x2010u), 2.5f);

    // 16.16 fixed point: 1.5 is 0x00018000, -2.25 is 0xFFFDC000.
    struct Fixed {
        // The bits are the value times 65536 in two's complement: 1.5 x 65536 = 98304 =
        // 0x00018000. All four values are exact in this format and in a float, so they can be
        // compared for equality after the round trip.
        float value;
        uint32_t bits;
    } fixed[] = {{1.5f, 0x00018000u}, {-2.25f, 0xFFFDC000u}, {0.0f, 0u}, {32767.0f, 0x7FFF0000u}};
    for (const Fixed &f : fixed) {
        SCOPED_TRACE(f.value);
        EXPECT_EQ(QXIO_vmeWrReal1616(0x2020u, f.value), 0);
        EXPECT_EQ(board::peek32(Space::Bus, 0x2020u), f.bits);
        EXPECT_EQ(QXIO_vmeRdReal1616(0x2020u), f.value);
    }

    const char text[] = "block!";
    char back[sizeof text] = {};
    // Seven bytes from an odd address: the block copy needs neither an even start nor an even
    // length. The terminating zero is part of the transfer, which the string comparison depends
    // on.
    EXPECT_EQ(QXIO_vmeWrite(0x3001u, text, static_cast<int>(sizeof text), 0), 0);
    EXPECT_EQ(QXIO_vmeRead(0x3001u, back, static_cast<int>(sizeof back), 0), 0);
    EXPECT_STREQ(back, text);

    // 32-bit bus accesses are not supported; the bus error check reports none.
    board::poke32(Space::Bus, 0x4000u, 0xDEADBEEFu);
    // The cells hold a non-zero pattern first, so the 0 comes from the call and not from empty
    // memory. The write after it must leave the pattern in place.
    EXPECT_EQ(QXIO_vmeRdUint32(0x4000u), 0u);
    QXIO_vmeWrUint32(0x4000u, 1u);
    EXPECT_EQ(board::peek32(Space::Bus, 0x4000u), 0xDEADBEEFu);
    EXPECT_EQ(vmeReadCheck(), 0);
    EXPECT_EQ(QXIO_vmeBusErrorCheck(0x4000u), 0);
    EXPECT_EQ(QXIO_vmeBusErrorCheck(0x7FFFFFFFu), 0);

    // An address beyond the bus is refused by the driver.
    EXPECT_NE(QXIO_vmeWrUint16(board::kBusSize, 1u), 0);
}

TEST_F(BoardBus, BusOpenMapsEveryDriverFailureToMinusOne) {
    // Positive driver codes count as failures just like negative ones; only 0 passes as success.
    const struct {
        int driver;
        int expected;
    } cases[] = {{0, 0}, {1, -1}, {-1, -1}, {0x7FFFFFFF, -1}};
    for (const auto &c : cases) {
        board::set_bus_open_result(c.driver);
        EXPECT_EQ(QXIO_vmeOpen(), c.expected) << c.driver;
    }
}

TEST_F(BoardBus, IoResetDrivesTheBusResetLine) {
    QXIO_AssertIOReset();
    EXPECT_TRUE(board::bus_reset_asserted());
    QXIO_UnAssertIOReset();
    EXPECT_FALSE(board::bus_reset_asserted());
}

// ---- I/O lock -----------------------------------------------------------------
struct Broadcast {
    // 0 for the hold broadcast, 1 for the release.
    int release;
    QXBOOLEAN c_pwd;
    uint8 io_lock;
};

// Copies the flags while the broadcast is under way. After the call only their final state could
// be seen, not their order relative to the broadcast.
void note_broadcast(int release, void *context) {
    static_cast<std::vector<Broadcast> *>(context)->push_back({release, _SYS_INFO_C_PWD, IoLock});
}

// Records every lock broadcast and starts each test unlocked with the permissive given. The lock
// state is held in globals, so it is put back by hand beside the board reset.
class IoLockTest : public BoardBus {
protected:
    void SetUp() override {
        BoardBus::SetUp();
        board::set_iolock_observer(note_broadcast, &seen);
        _SYS_INFO_C_PWD = 0;
        _SYS_INFO_LOCK_PER = 1;
        bAcceptXfer = 0;
        IoLock = 0;
    }
    void TearDown() override {
        _SYS_INFO_C_PWD = 0;
        _SYS_INFO_LOCK_PER = 1;
        // The hook's context is a vector local to a test, so it must be detached before another
        // test sleeps.
        qxhost::set_sleep_hook(nullptr, nullptr);
        BoardBus::TearDown();
    }
    std::vector<Broadcast> seen;
};

TEST_F(IoLockTest, BroadcastSeesTheLockFlagSetBeforeHoldAndStillSetBeforeRelease) {
    QXIO_AssertIOLock();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].release, 0);
    EXPECT_EQ(seen[0].c_pwd, 1u);
    EXPECT_EQ(seen[0].io_lock, 1);
    // Releasing runs in the opposite order to locking: the broadcast goes out while both flags are
    // still 1, and they are cleared before the call returns.
    QXIO_UnAssertIOLock();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].release, 1);
    EXPECT_EQ(seen[1].c_pwd, 1u);
    EXPECT_EQ(seen[1].io_lock, 1);
    EXPECT_EQ(_SYS_INFO_C_PWD, 0u);
    EXPECT_EQ(IoLock, 0);
}

TEST_F(IoLockTest, LockIsGrantedOnlyWhileThePermissiveAllowsIt) {
    // Only a permissive of exactly 1 grants the lock; 2 is refused although it is non-zero. A
    // refusal sends no broadcast and leaves all flags at 0.
    struct Case {
        QXBOOLEAN permissive;
        size_t broadcasts;
        QXBOOLEAN locked;
        int accept;
    } cases[] = {{1, 1, 1, 1}, {0, 0, 0, 0}, {2, 0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.permissive);
        // A lock granted in one case would otherwise still stand in the next and hide a refusal.
        seen.clear();
        _SYS_INFO_C_PWD = 0;
        bAcceptXfer = 0;
        IoLock = 0;
        _SYS_INFO_LOCK_PER = c.permissive;
        Assert_IOLOCK();
        EXPECT_EQ(seen.size(), c.broadcasts);
        EXPECT_EQ(Query_IOLOCK(), c.locked);
        EXPECT_EQ(bAcceptXfer, c.accept);
        EXPECT_EQ(IoLock, c.locked ? 1 : 0);
    }
    // The last case left the permissive at 2, which would refuse this lock.
    _SYS_INFO_LOCK_PER = 1;
    Assert_IOLOCK();
    seen.clear();
    UnAssert_IOLOCK();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].release, 1);
    EXPECT_EQ(Query_IOLOCK(), 0u);
    EXPECT_EQ(bAcceptXfer, 0);
    EXPECT_EQ(IoLock, 0);
}

// Keeps the order of the waits as well as their lengths.
void note_sleep(char unit, int amount, void *context) {
    static_cast<std::vector<std::pair<char, int>> *>(context)->push_back({unit, amount});
}

TEST_F(IoLockTest, ConfigurationBracketLocksWaitsAndReleases) {
    struct Case {
        // Non-zero leaves the bus reset asserted through the start of the bracket; 0 has it
        // released.
        int keep_reset;
        QXBOOLEAN permissive;
        bool reset_after;
        size_t broadcasts;
    } cases[] = {{0, 1, false, 1}, {1, 1, true, 1}, {0, 0, false, 0}, {1, 0, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "keep " << c.keep_reset << " permissive " << c.permissive);
        std::vector<std::pair<char, int>> sleeps;
        qxhost::set_sleep_hook(note_sleep, &sleeps);
        seen.clear();
        _SYS_INFO_C_PWD = 0;
        _SYS_INFO_LOCK_PER = c.permissive;
        // Starts from the opposite of what the bracket should leave, so the checks on the enable
        // and on the reset line cannot pass by default.
        HarvoEnableQL(1);
        QXIO_AssertIOReset();

        EXPECT_EQ(start_conf(c.keep_reset), 0);
        EXPECT_EQ(sleeps, (std::vector<std::pair<char, int>>{{'m', 500}, {'m', 100}}));
        EXPECT_EQ(_SYS_INFO_C_PWD, 1u);   // shows as locked even without the permissive
        // Unlike Assert_IOLOCK, which leaves this at 0 when the permissive refuses, the bracket
        // sets it in all four cases.
        EXPECT_EQ(bAcceptXfer, 1);
        EXPECT_EQ(HarvoQLEnabled, 0);
        // The hold broadcast still depends on the permissive: one with it, none without.
        EXPECT_EQ(seen.size(), c.broadcasts);
        EXPECT_EQ(board::bus_reset_asserted(), c.reset_after);

        seen.clear();
        // The release is broadcast once even where no hold was sent, and the enable taken away at
        // the start comes back.
        EXPECT_EQ(end_conf(), 0);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].release, 1);
        EXPECT_EQ(_SYS_INFO_C_PWD, 0u);
        EXPECT_EQ(bAcceptXfer, 0);
        EXPECT_EQ(HarvoQLEnabled, 1);
        EXPECT_EQ(IoLock, 0);
    }
}

TEST_F(IoLockTest, RateGroupSwitch) {
    // The flag is inverted: 1 means the blocks do not run. Enabling comes last, so the switch is
    // left on.
    DisableRGBlocks();
    EXPECT_EQ(InDontRunRGMode, 1);
    EnableRGBlocks();
    EXPECT_EQ(InDontRunRGMode, 0);
}

}  // namespace
