// Text log of the latched alarms and events, "ae_eventlog.csv": the rate-group
// code queues each new alarm, acknowledgement or reset without touching the
// disk; the low-priority task LogEventMonitor appends one line per record,
// stamped with the record's alarm time as it was when queued, in batches of at most 20 per open of
// the file. Records that find no queue or a full one are counted and reported by
// a line of their own once the queue has been emptied.
//
// Several rate groups may queue at once, so a record is queued, and the lost
// count changed, with interrupts masked; the writer task alone moves the tail.
// The queuing routine is in file_evt_queue.cpp.

#include <cstdio>
#include <string>

#include "Conf.h"
#include "Sys.h"
#include "file_evt_queue.h"
#include "nv_util.h"
#include "vxhost.h"

extern "C" {
struct latchAE **pLatchAEqueue = nullptr;
volatile int LogEventHead = 0;
volatile int LogEventTail = 0;
volatile int32_t LogEventLostEvents = 0;
}

namespace fileevt {
struct time_event queued_time[LOG_EVENT_QUEUE_SLOTS];
}

namespace {

const int kLastSlot = LOG_EVENT_QUEUE_SLOTS - 1;
const int kBatch = 20;
const int kLogLimitKiB = 500;

int next_slot(int i) { return i >= kLastSlot ? 0 : i + 1; }

std::string event_line(const struct latchAE &record, const struct time_event &stamp) {
    struct hms t {};
    const uint32_t seconds = static_cast<uint32_t>(stamp.sec);
    const uint32_t usec = static_cast<uint32_t>(stamp.Usec);
    tohms(seconds, &t);
    char line[256];
    std::snprintf(line, sizeof line, "%d-%s-%02d %02d:%02d:%02d.%03d,", t.year, ToMonthString(t.month), t.day,
                  t.hour, t.min, t.sec, static_cast<int>(usec / 1000u));
    return std::string(line) + (record.message ? record.message : "") + "\n";
}

}  // namespace

extern "C" {

const char *ToMonthString(int month) {
    static const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? names[month - 1] : "???";
}

QXOS_PROCESS LogEventMonitor(void) {
    static struct latchAE *queue[LOG_EVENT_QUEUE_SLOTS];
    for (auto &slot : queue) slot = nullptr;
    pLatchAEqueue = queue;

    QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);

    std::string log_name = "ae_eventlog.csv", backup_name = "ae_eventlog.bak";
    if (platform_type == 10) {
        if (void *hook = QXOS_FindSymbol("YQPath_GetApplicationLogPath")) {
            const char *dir = reinterpret_cast<const char *(*)(void)>(hook)();
            char joined[QXOS_PATH_MAX];
            if (dir && QXOS_pathCat(dir, "ae_eventlog.csv", joined) == 0) log_name = joined;
            if (dir && QXOS_pathCat(dir, "ae_eventlog.bak", joined) == 0) backup_name = joined;
        }
    }

    bool error = false;
    for (;;) {
        if (LogEventHead == LogEventTail) {
            QXOS_SleepMillisec(error ? 2000 : 10);
            continue;
        }
        const int handle = QXOS_OpenLogFileForAppending(log_name.c_str(), backup_name.c_str(), kLogLimitKiB);
        if (handle == 0) {
            if (!error) {
                nvutil::report(APP_EVENT_ERROR, "Error opening \"" + log_name + "\" file!");
                error = true;
            }
            QXOS_SleepMillisec(2000);
            continue;
        }
        bool failed = false;
        for (int n = 0; n < kBatch && LogEventHead != LogEventTail; ++n) {
            const int tail = LogEventTail;
            if (struct latchAE *record = queue[tail]) {
                const std::string line = event_line(*record, fileevt::queued_time[tail]);
                if (QXOS_WriteFile(handle, line.data(), static_cast<int>(line.size())) != 1) {
                    nvutil::report(APP_EVENT_ERROR, "Error writing to \"" + log_name + "\" file!");
                    failed = true;
                    break;
                }
            }
            LogEventTail = next_slot(tail);
        }
        if (!failed) error = false;
        if (!failed && LogEventLostEvents > 0 && LogEventHead == LogEventTail) {
            const int key = intLock();
            const int32_t lost = LogEventLostEvents;
            intUnlock(key);
            char line[QXOS_PATH_MAX + 96];
            std::snprintf(line, sizeof line, "%d LATCH_AE events were not captured in \"%s\"\n",
                          static_cast<int>(lost), log_name.c_str());
            if (QXOS_WriteFile(handle, line, static_cast<int>(std::string(line).size())) == 1) {
                // Records lost meanwhile stay counted for the next report.
                const int key2 = intLock();
                LogEventLostEvents = LogEventLostEvents - lost;
                intUnlock(key2);
            }
        }
        if (QXOS_CloseFile(handle) != 1 && !failed) {
            nvutil::report(APP_EVENT_ERROR, "Error writing to \"" + log_name + "\" file!");
            failed = true;
        }
        if (failed) error = true;
        QXOS_SleepMillisec(error ? 2000 : 10);
    }
}

}  // extern "C"
