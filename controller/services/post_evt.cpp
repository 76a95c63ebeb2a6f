// Application events: any task posts a numbered message with a short text into
// a ring of 60 entries; the monitor task forwards the entries one by one into
// the service side's mailbox and signals the service. Posting never waits on
// the service.
//
// Posts are serialised, so tasks posting at once never claim the same entry.
// A full ring (59 unread entries; head equal to tail means empty) refuses the
// new post instead of overrunning the unread ones, and the refusal is counted.
// Entries dropped because the mailbox is full are counted as well.

#include <cstring>
#include <mutex>

#include "Sys.h"
#include "vxhost.h"

extern "C" {
AppEventBuffer EventSharedMem;
int HeadEvent = 0;
int TailEvent = 0;
QXOS_SEMAPHORE hAppEvent = nullptr;
QXOS_PROCESSID AppEventMonitorPID = 0;
volatile uint32_t AppEventRingDrops = 0;
volatile uint32_t AppEventMailboxDrops = 0;
void *phVxServiceMutex = nullptr;
void *phVxServiceEvent = nullptr;
void *pVxSharedMem = nullptr;
}

namespace {

qxhost::HostMutex &ring_mutex() {
    static qxhost::HostMutex *m = new qxhost::HostMutex;
    return *m;
}

// The semaphore exists from the first post or the monitor's start, whichever
// comes first, so that posts made before the monitor runs are forwarded.
QXOS_SEMAPHORE event_semaphore() {
    static QXOS_SEMAPHORE sem = [] {
        QXOS_SEMAPHORE s = QXOS_CreateSemaphore("hAppEvent", 0, 1);
        hAppEvent = s;
        return s;
    }();
    return sem;
}

int next_index(int i) { return i == APP_EVENT_RING_SIZE - 1 ? 0 : i + 1; }

int post(int32_t word0, int32_t word1, const char *text) {
    QXOS_SEMAPHORE sem = event_semaphore();
    {
        std::lock_guard<qxhost::HostMutex> lk(ring_mutex());
        if (next_index(HeadEvent) == TailEvent) {
            AppEventRingDrops = AppEventRingDrops + 1;
            return 0;
        }
        AppEventEntry &e = EventSharedMem.entry[HeadEvent];
        e.word0 = word0;
        e.word1 = word1;
        const size_t n = text ? strnlen(text, APP_EVENT_TEXT_LEN) : 0;
        if (n) std::memcpy(e.text, text, n);
        if (n < APP_EVENT_TEXT_LEN) e.text[n] = '\0';
        HeadEvent = next_index(HeadEvent);
    }
    return QXOS_SignalSemaphore(sem);
}

bool ring_empty() {
    std::lock_guard<qxhost::HostMutex> lk(ring_mutex());
    return HeadEvent == TailEvent;
}

void put_word(unsigned char *mailbox, int offset, int32_t value) {
    std::memcpy(mailbox + offset, &value, sizeof value);
}

int32_t get_word(const unsigned char *mailbox, int offset) {
    int32_t value;
    std::memcpy(&value, mailbox + offset, sizeof value);
    return value;
}

// Steps 5 to 7 of forwarding: one entry from the ring into the mailbox.
void forward_one() {
    QXOS_SEMAPHORE service_mutex = *static_cast<QXOS_SEMAPHORE *>(phVxServiceMutex);
    QXOS_SEMAPHORE service_event = *static_cast<QXOS_SEMAPHORE *>(phVxServiceEvent);
    if (QXOS_WaitSemaphore(service_mutex, QXOS_NOTIMELIMIT) == 0) {
        AppEventEntry entry;
        {
            std::lock_guard<qxhost::HostMutex> lk(ring_mutex());
            entry = EventSharedMem.entry[TailEvent];
        }
        auto *mailbox = static_cast<unsigned char *>(pVxSharedMem);
        const int32_t count = get_word(mailbox, APP_MAILBOX_COUNT_OFFSET);
        if (count >= 0 && count < APP_EVENT_MAILBOX_ENTRIES) {
            const int at = APP_MAILBOX_ENTRY_OFFSET(count);
            put_word(mailbox, at, entry.word0);
            put_word(mailbox, at + 4, entry.word1);
            const size_t n = strnlen(entry.text, APP_EVENT_TEXT_LEN);
            std::memset(mailbox + at + 8, 0, APP_EVENT_TEXT_LEN);
            std::memcpy(mailbox + at + 8, entry.text, n);
            put_word(mailbox, APP_MAILBOX_STATE_OFFSET, CurrentAppState);
            put_word(mailbox, APP_MAILBOX_COUNT_OFFSET, count + 1);
        } else {
            AppEventMailboxDrops = AppEventMailboxDrops + 1;
        }
        QXOS_SignalSemaphore(service_mutex);
        std::lock_guard<qxhost::HostMutex> lk(ring_mutex());
        TailEvent = next_index(TailEvent);
    }
    QXOS_SignalSemaphore(service_event);
}

// The drop counters are found by name, as every global of the image is.
struct RegisterSymbols {
    RegisterSymbols() {
        qxhost::symbol_add("AppEventRingDrops", const_cast<uint32_t *>(&AppEventRingDrops));
        qxhost::symbol_add("AppEventMailboxDrops", const_cast<uint32_t *>(&AppEventMailboxDrops));
    }
} register_symbols;

}  // namespace

extern "C" {

int SendAppEvent(int code, const char *text) { return post(code, 2, text); }

int SendAppState(int state, const char *text) { return post(2, state, text); }

int AppEventEmpty(int flag) {
    if (ring_empty()) return 1;
    if (flag == 1) QXOS_SignalSemaphore(event_semaphore());
    return 0;
}

int GetMemorySymbols(void) {
    phVxServiceEvent = nullptr;
    pVxSharedMem = nullptr;
    phVxServiceMutex = QXOS_FindSymbol("_hVxServiceMutex");
    if (phVxServiceMutex) phVxServiceEvent = QXOS_FindSymbol("_hVxServiceEvent");
    if (phVxServiceEvent) pVxSharedMem = QXOS_FindSymbol("_VxSharedMem");
    if (phVxServiceMutex && phVxServiceEvent && pVxSharedMem) return 1;
    qxhost::console_printf("Error finding Task Entry point\n");
    return 0;
}

QXOS_PROCESS AppEventMonitor(void) {
    QXOS_SEMAPHORE sem = event_semaphore();
    if (!GetMemorySymbols()) {
        qxhost::console_printf("AppEventMonitorProcess - GetMemorySymbols failed\n");
        return nullptr;
    }
    QXOS_SleepMillisec(500);
    for (;;) {
        QXOS_WaitSemaphore(sem, QXOS_NOTIMELIMIT);
        while (!ring_empty()) {
            forward_one();
            QXOS_WaitSemaphore(sem, QXOS_NOTIMELIMIT);
        }
    }
}

}  // extern "C"
