// The controller image's base services on the host: memory partition, the
// free-running timer and the time-stamp timer, the symbol table, the console,
// partner messages and the image variables that modules read. Each call is a
// platform call: it lets a higher-priority ready task have the CPU first.

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Sys.h"
#include "QXSPL.H"
#include "vxhost.h"

extern "C" {
int CpuSlot = 1;
QXBOOLEAN ApplicationRunning = FALSE;
int BackupCpuStatus = 0;
// A single controller: no partner runs in step with it.
int CpuInSync = 0;
int cpusgood = 0;
volatile int sysclock_ticks = 0;
int CurrentAppState = 0;
int dst_start_month, dst_start_week, dst_start_day, dst_start_hour;
int dst_end_month, dst_end_week, dst_end_day, dst_end_hour;
// Set by the EE start-up when the saved tunables belong to another generation.
QXBOOLEAN new_application_flag = FALSE;
// Serialises the EE updates; the EE start-up makes it when it is still 0.
QXOS_SEMAPHORE update_ee_Mutex = nullptr;
}

namespace {

struct MemPartition {
    qxhost::HostMutex mu;
    std::unordered_map<void *, std::size_t> blocks;
    unsigned long used = 0;
};

MemPartition &partition() {
    static MemPartition *p = new MemPartition;
    return *p;
}

struct SymbolTable {
    qxhost::HostMutex mu;
    std::map<std::string, void *> symbols;
};

SymbolTable &symbols() {
    static SymbolTable *t = new SymbolTable;
    return *t;
}

struct Console {
    qxhost::HostMutex mu;
    qxhost::ConsoleSink sink = nullptr;
    void *context = nullptr;
};

Console &console() {
    static Console *c = new Console;
    return *c;
}

unsigned long long host_microseconds() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                               std::chrono::steady_clock::now() - start)
                                               .count());
}

constexpr unsigned kTimestampFreq = 1000000;   // one count per microsecond

}  // namespace

extern "C" {

void *QXOS_GetMem(int bytes) {
    qxhost::preemption_point();
    if (bytes <= 0) return nullptr;
    MemPartition &p = partition();
    std::lock_guard<qxhost::HostMutex> lk(p.mu);
    if (static_cast<unsigned long>(bytes) > qxhost::kMemPartitionBytes - p.used) return nullptr;
    void *block = std::malloc(static_cast<std::size_t>(bytes));
    if (!block) return nullptr;
    p.blocks[block] = static_cast<std::size_t>(bytes);
    p.used += static_cast<unsigned long>(bytes);
    return block;
}

void QXOS_FreeMem(void *block, int /*bytes*/) {
    qxhost::preemption_point();
    if (!block) return;
    MemPartition &p = partition();
    std::lock_guard<qxhost::HostMutex> lk(p.mu);
    auto it = p.blocks.find(block);
    if (it == p.blocks.end()) return;   // not a block of this partition
    p.used -= static_cast<unsigned long>(it->second);
    p.blocks.erase(it);
    std::free(block);
}

unsigned int QXGetTimer(void) {
    qxhost::preemption_point();
    return static_cast<unsigned int>(host_microseconds() * 132u);
}

unsigned int sysTimestampFreq(void) { return kTimestampFreq; }

unsigned int sysTimestampPeriod(void) {
    const int rate = sysClkRateGet();
    return kTimestampFreq / static_cast<unsigned>(rate > 0 ? rate : 1);
}

unsigned int sysTimestamp(void) {
    qxhost::preemption_point();
    return static_cast<unsigned int>(host_microseconds() % sysTimestampPeriod());
}

unsigned int sysTimestampLock(void) { return sysTimestamp(); }

int QXDriveSpaceAvailable(unsigned int bytes) {
    qxhost::preemption_point();
    return qxhost::drive_free_bytes() >= bytes ? 0 : 1;
}

int QXIO_sprintf(char *buffer, const char *format, ...) {
    qxhost::preemption_point();
    va_list ap;
    va_start(ap, format);
    const int n = std::vsprintf(buffer, format, ap);
    va_end(ap);
    return n;
}

// This host is a single controller without a partner CPU: every change may be
// made here, unless a test stands in for the partner.
static qxhost::SysMessageHook g_sys_message_hook = nullptr;

int SendSysMessage(int code, int word1, int word2, int word3) {
    qxhost::preemption_point();
    return g_sys_message_hook != nullptr ? g_sys_message_hook(code, word1, word2, word3) : 1;
}

int symFindByName(const char *name, void **value) {
    qxhost::preemption_point();
    if (!name) return -1;
    SymbolTable &t = symbols();
    std::lock_guard<qxhost::HostMutex> lk(t.mu);
    auto it = t.symbols.find(name);
    if (it == t.symbols.end()) return -1;
    if (value) *value = it->second;
    return 0;
}

// The image's tune-change hook "QXLogTuneChangeMsg": each reported change is
// appended as a line to "tune_changes.log" in the default application
// directory (rolled over to "tune_changes.bak" at 500 KiB).
static void log_tune_change(const char *line) {
    if (!line) return;
    const int handle = QXOS_OpenLogFileForAppending("tune_changes.log", "tune_changes.bak", 500);
    if (handle == 0) return;
    QXOS_WriteFile(handle, line, static_cast<int>(std::strlen(line)));
    QXOS_CloseFile(handle);
}

static const bool g_tune_hook_registered =
    (qxhost::symbol_add("QXLogTuneChangeMsg", reinterpret_cast<void *>(&log_tune_change)), true);

// The image's hook before the process-language clock starts: nothing needs
// enabling on this host.
void enable(void) {}

}  // extern "C"

namespace qxhost {

void set_sys_message_hook(SysMessageHook hook) { g_sys_message_hook = hook; }

unsigned long mem_free() {
    MemPartition &p = partition();
    std::lock_guard<qxhost::HostMutex> lk(p.mu);
    return kMemPartitionBytes - p.used;
}

void symbol_add(const char *name, void *address) {
    SymbolTable &t = symbols();
    std::lock_guard<qxhost::HostMutex> lk(t.mu);
    t.symbols[name] = address;
}

void symbol_remove(const char *name) {
    SymbolTable &t = symbols();
    std::lock_guard<qxhost::HostMutex> lk(t.mu);
    t.symbols.erase(name);
}

void console_set_sink(ConsoleSink sink, void *context) {
    Console &c = console();
    std::lock_guard<qxhost::HostMutex> lk(c.mu);
    c.sink = sink;
    c.context = context;
}

void console_write(const char *text, std::size_t length) {
    preemption_point();
    Console &c = console();
    std::lock_guard<qxhost::HostMutex> lk(c.mu);
    if (c.sink) {
        c.sink(text, length, c.context);
        return;
    }
    std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
}

void console_printf(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    va_list copy;
    va_copy(copy, ap);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        std::string text(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, ap);
        console_write(text.data(), static_cast<std::size_t>(n));
    }
    va_end(ap);
}

}  // namespace qxhost
