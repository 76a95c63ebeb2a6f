// Queuing of a latched-event record for the event log's writer task (file_evt.cpp):
// a few stores with interrupts masked, never blocking, so that rate groups of
// any priority may queue at once.

#include "Sys.h"

extern "C" {

void SendEventlogEntry(struct latchAE *pLatchAE) {
    const int key = intLock();
    struct latchAE **queue = pLatchAEqueue;
    const int head = LogEventHead;
    const int next = head >= LOG_EVENT_QUEUE_SLOTS - 1 ? 0 : head + 1;
    if (!queue || next == LogEventTail) {
        LogEventLostEvents = LogEventLostEvents + 1;
    } else {
        queue[head] = pLatchAE;
        LogEventHead = next;
    }
    intUnlock(key);
}

}  // extern "C"
