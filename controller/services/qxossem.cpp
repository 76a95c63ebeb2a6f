// The semaphore layer: counting semaphores with time-outs in milliseconds.
// Names are not stored and named semaphores are not supported.

#include <climits>
#include <cstdint>

#include "qxos.h"
#include "vxhost.h"

namespace {

// Milliseconds to clock ticks, truncated toward zero; -1 waits without limit.
// A time-out too long for the tick count waits the longest that it can hold.
int ms_to_ticks(int timeout_ms) {
    if (timeout_ms == QXOS_NOTIMELIMIT) return WAIT_FOREVER;
    const int64_t ticks = static_cast<int64_t>(timeout_ms) * sysClkRateGet() / 1000;
    if (ticks > INT_MAX) return INT_MAX;
    if (ticks < 0) return 0;
    return static_cast<int>(ticks);
}

}  // namespace

extern "C" {

QXOS_SEMAPHORE QXOS_CreateSemaphore(const char * /*name*/, int initial, int /*maximum*/) {
    return semCCreate(0, initial);
}

int QXOS_WaitSemaphore(QXOS_SEMAPHORE sem, int timeout_ms) {
    return semTake(sem, ms_to_ticks(timeout_ms)) == 0 ? 0 : -1;
}

int QXOS_SignalSemaphore(QXOS_SEMAPHORE sem) { return semGive(sem) == 0 ? 1 : 0; }

int QXOS_SignalnSemaphore(QXOS_SEMAPHORE sem, int n) {
    for (int i = 0; i < n; ++i) {
        if (semGive(sem) != 0) return 0;
    }
    return 1;
}

int QXOS_FlushSemaphore(QXOS_SEMAPHORE sem) { return semFlush(sem) == 0 ? 1 : 0; }

int QXOS_SemaphoreCount(QXOS_SEMAPHORE sem) {
    int count = 0;
    int waiters = 0;
    if (semCountInfo(sem, &count, &waiters) != 0) return 0;
    if (count > 0) return count;
    return waiters > 0 ? -1 : 0;
}

int QXOS_CloseSemaphore(QXOS_SEMAPHORE sem) {
    (void)semDelete(sem);
    return 1;
}

QXOS_SEMAPHORE QXOS_OpenSemaphore(const char * /*name*/) { return nullptr; }
int QXOS_OpenAndSignalSemaphore(const char * /*name*/) { return -1; }
int QXOS_OpenAndSignalnSemaphore(const char * /*name*/, int /*n*/) { return -1; }
int QXOS_OpenAndWaitSemaphore(const char * /*name*/) { return -1; }

}  // extern "C"
