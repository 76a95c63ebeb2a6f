// Time-stamped discrete inputs and the CPU board's interrupt handler. On the
// board's 1 ms tick the 24 inputs are latched and, for every input that
// changed, the time of its first rising and first falling edge since the
// application last cleared the input's latch bit is recorded.

#include <climits>
#include <cstdint>

#include "BzDiscreteIns.h"
#include "hardware.h"

extern "C" {
int32 R5200TimeStampEn = 0;
uint32 LoEventLatch = 0;
uint32 HiEventLatch = 0;
struct time_event DinTimeStampLo[24];
struct time_event DinTimeStampHi[24];
uint32 CpuIntrCount[6];
uint32 DinLatchTimeouts = 0;
struct time_event TimeStampClockR5200 = {0, 0};
int TimeStampMsCntrR5200 = 0;
}

namespace {

constexpr unsigned int kIntReset = 0x8080F030u;
constexpr unsigned int kIntPending = 0x8080F032u;
constexpr unsigned int kIntEnable = 0x8080F034u;
constexpr unsigned int kIntAck = 0x8080F036u;
constexpr unsigned int kLatch = 0x8080F120u;
constexpr unsigned int kInputsLow = 0x8080F122u;
constexpr unsigned int kInputsHigh = 0x8080F124u;
constexpr uint16 kLatchReady = 0x0002u;
constexpr uint16 kTickEnable = 0x0004u;
constexpr uint32 kInputMask = 0x00FFFFFFu;
// The latch is ready within a bus cycle or two; one that does not show ready
// after this many polls has failed, and that tick's sample is skipped.
constexpr int kLatchPolls = 1000;

uint32 last_inputs = 0;
struct time_event last_capture = {0, 0};

bool earlier(const struct time_event &a, const struct time_event &b) {
    return a.sec < b.sec || (a.sec == b.sec && a.Usec < b.Usec);
}

// The middle of the current millisecond, in 64-bit arithmetic so that long
// runs between clock settings do not overflow.
struct time_event now_stamp() {
    const int64_t t = static_cast<int64_t>(TimeStampMsCntrR5200) * 1000 + TimeStampClockR5200.Usec + 500;
    int64_t sec = static_cast<int64_t>(TimeStampClockR5200.sec) + t / 1000000;
    int64_t usec = t % 1000000;
    if (usec < 0) {
        usec += 1000000;
        --sec;
    }
    if (sec > INT32_MAX) sec = INT32_MAX;
    if (sec < INT32_MIN) sec = INT32_MIN;
    return {static_cast<int32_t>(sec), static_cast<int32_t>(usec)};
}

void record(uint32 edges, uint32 &latch, struct time_event stamps[24], const struct time_event &when) {
    latch |= edges;
    for (int i = 0; i < 24; ++i)
        if (edges & (1u << i)) stamps[i] = when;
}

void interrupt_reset() {
    QXIO_fpgaWrUint16(kIntReset, 1);
    QXIO_fpgaWrUint16(kIntReset, 0);
}

}  // namespace

extern "C" {

void CpuIntrHandlerInit(void) { interrupt_reset(); }

// The board starts afresh: no input seen high and no capture yet, so the first
// edges are stamped from the clock as set now, not held at an earlier run's last
// capture.
void InitDiscreteIns(void) {
    const int key = intLock();
    last_inputs = 0;
    last_capture = {0, 0};
    QXIO_fpgaWrUint16(kIntEnable, static_cast<uint16>(QXIO_fpgaRdUint16(kIntEnable) | kTickEnable));
    intUnlock(key);
    interrupt_reset();
}

void UpdateDiscreteIns(void) {
    const int key = intLock();
    QXIO_fpgaWrUint16(kLatch, 1);
    bool ready = false;
    for (int i = 0; i < kLatchPolls && !ready; ++i) ready = (QXIO_fpgaRdUint16(kLatch) & kLatchReady) != 0;
    if (R5200TimeStampEn != 1) {
        intUnlock(key);
        return;
    }
    if (!ready) {
        ++DinLatchTimeouts;
    } else {
        const uint32 inputs = (static_cast<uint32>(QXIO_fpgaRdUint16(kInputsLow)) +
                               256u * static_cast<uint32>(QXIO_fpgaRdUint16(kInputsHigh))) &
                              kInputMask;
        if (inputs != last_inputs) {
            struct time_event when = now_stamp();
            if (earlier(when, last_capture)) when = last_capture;
            const uint32 changed = inputs ^ last_inputs;
            record(changed & ~inputs & ~LoEventLatch, LoEventLatch, DinTimeStampLo, when);
            record(changed & inputs & ~HiEventLatch, HiEventLatch, DinTimeStampHi, when);
            last_inputs = inputs;
            last_capture = when;
        }
    }
    if (TimeStampMsCntrR5200 < INT_MAX) ++TimeStampMsCntrR5200;
    intUnlock(key);
}

void CpuIntrHandler(void) {
    ++CpuIntrCount[0];
    const uint16 pending = QXIO_fpgaRdUint16(kIntPending);
    if (pending & 0x01u) {
        ++CpuIntrCount[1];
        QXIO_fpgaWrUint16(kIntAck, 0x01u);
    }
    if (pending & 0x02u) {
        ++CpuIntrCount[2];
        QXIO_fpgaWrUint16(kIntAck, 0x02u);
    }
    if (pending & 0x04u) {
        ++CpuIntrCount[3];
        UpdateDiscreteIns();
        QXIO_fpgaWrUint16(kIntAck, 0x04u);
    }
    if (pending & 0x10u) {
        ++CpuIntrCount[4];
        ReadSpeed(1);
        QXIO_fpgaWrUint16(kIntAck, 0x10u);
    }
    if (pending & 0x08u) {
        ++CpuIntrCount[5];
        ReadSpeed(2);
        QXIO_fpgaWrUint16(kIntAck, 0x08u);
    }
}

}  // extern "C"
