// Queuing of a latched-event record for the event log's writer task (file_evt.cpp):
// a few stores with interrupts masked, never blocking, so that rate groups of
// any priority may queue at once. The record's time is copied with it: the
// row's own time may change or be cleared before the writer gets to it.

#include "Sys.h"
#include "file_evt_queue.h"

extern "C" {

void SendEventlogEntry(struct latchAE *pLatchAE) {
    const int key = intLock();
    struct latchAE **queue = pLatchAEqueue;
    const int head = LogEventHead;
    const int next = head >= LOG_EVENT_QUEUE_SLOTS - 1 ? 0 : head + 1;
    if (!queue || next == LogEventTail) {
        LogEventLostEvents = LogEventLostEvents + 1;
    } else {
        struct time_event stamp = {0, 0};
        if (pLatchAE && pLatchAE->alarmTime) stamp = *pLatchAE->alarmTime;
        fileevt::queued_time[head] = stamp;
        queue[head] = pLatchAE;
        LogEventHead = next;
    }
    intUnlock(key);
}

}  // extern "C"
