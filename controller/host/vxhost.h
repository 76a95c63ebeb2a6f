// Host stand-in for the controller's operating system: the kernel calls that
// the controller modules build on, and the host-side settings and hooks
// (file root, console sink, symbol registry, sleep observer).
#pragma once

#include <poll.h>

#include <cstddef>
#include <mutex>
#include <string>

#include "qxos.h"

extern "C" {

// Counting semaphores; waiters queue by task priority (0 highest), FIFO
// among equals. Ticks: -1 waits without limit, 0 does not wait.
typedef QXOS_SEMAPHORE SEM_ID;
#define WAIT_FOREVER (-1)
#define NO_WAIT 0
SEM_ID semCCreate(int options, int initial_count);
int semTake(SEM_ID sem, int ticks);     // 0 taken (or flushed), -1 otherwise
int semGive(SEM_ID sem);                // 0 or -1
int semFlush(SEM_ID sem);               // 0 or -1
int semDelete(SEM_ID sem);              // waiters are released with -1
int semCountInfo(SEM_ID sem, int *count, int *waiters);

int sysClkRateGet(void);
int sysClkRateSet(int ticks_per_second);

int taskIdSelf(void);
int taskIdVerify(int tid);
int taskIsSuspended(int tid);         // 1 while parked by a suspension
const char *taskName(int tid);          // null for an unknown task

// Time-stamp timer: counts at sysTimestampFreq and wraps every period.
unsigned int sysTimestamp(void);
unsigned int sysTimestampLock(void);
unsigned int sysTimestampFreq(void);
unsigned int sysTimestampPeriod(void);

int symFindByName(const char *name, void **value);   // 0 found, -1 not

// qxhost::app_started for a host that finds it by name in a loaded library.
void qxhost_app_started(void);
}

namespace qxhost {

// ---- The CPU -------------------------------------------------------------
// One task runs at a time. A ready task of higher priority than the running
// one takes the CPU at once, unless the running task holds the interrupt or
// task lock (then at the unlock) or a host mutex (then at its release): at the
// running task's platform call when that call made it ready, otherwise by
// stopping the running task's thread with the preemption signal wherever it
// is, also in a computation that makes no platform call. The signal does not
// stop a thread inside the host's run-time libraries; it is sent again until
// it lands. Every platform call passes here.
void preemption_point();
// The real-time signal that stops a running task's thread: a host program
// leaves it alone (no handler of its own; tasks unblock it themselves).
int preemption_signal();
// A host mutex taken by tasks (data shared with other tasks or host threads):
// while a task holds one, it keeps the CPU, so that a task never waits for a
// mutex that a stopped task holds. Blocking calls with one held still let
// other tasks run. Usable with std::lock_guard and std::unique_lock.
void hold_cpu();      // nested
void release_cpu();   // a preemption that came due meanwhile happens here
template <typename Mutex>
struct CpuHeldMutex {
    Mutex mutex;
    void lock() {
        hold_cpu();
        mutex.lock();
    }
    bool try_lock() {
        hold_cpu();
        if (mutex.try_lock()) return true;
        release_cpu();
        return false;
    }
    void unlock() {
        mutex.unlock();
        release_cpu();
    }
};
using HostMutex = CpuHeldMutex<std::mutex>;
using HostRecursiveMutex = CpuHeldMutex<std::recursive_mutex>;
// Waits, without the CPU, until the descriptor can be read (or written), for
// at most timeout_ms (-1 without limit): 1 ready, 0 timed out, -1 error. A
// safe point for deletion and suspension once the wait is over. Drivers that
// wait for a device or a socket wait here, never in a host call of their own.
int wait_fd(int fd, bool for_writing, int timeout_ms);
// Waits, without the CPU, for at most timeout_ms (-1 without limit) until one
// of the descriptors has one of its events, as poll does: the number of them
// with events (their revents filled in), 0 when none came in time, -1 error.
// Without descriptors the wait lasts its time. A safe point, as wait_fd.
int wait_fds(struct pollfd *fds, int count, int timeout_ms);
// One descriptor of a wait for input (one that tells how many bytes wait: a
// socket, a pipe, a terminal): it is ready once `bytes` bytes (at least 1) can
// be read from it. A stream socket keeps the bytes of a frame that is
// not complete yet: it counts as ready only once the whole frame waits.
struct InputWait {
    int fd;      // -1: no descriptor (the entry is passed over)
    int bytes;
};
// Waits, without the CPU, for at most timeout_ms until one of the descriptors
// is ready: the number found ready, 0 when none was in time. A poll in periods
// waits here for one period: data that arrive end the wait early, and a wait
// that ends without them (a peer that closed, a descriptor in error, no
// descriptor at all) lasts the whole period, as the sleep of the poll did.
// Up to 64 descriptors; entries after them are passed over.
int wait_input(const InputWait *waits, int count, int timeout_ms);
// The descriptor that a serial row of this CPU receives on, -1 for any other row.
int tty_input_fd(int dev);

// Every task but the caller parks at its next safe point (the end of a blocking
// call) until resumed: the stop of the host controller takes the devices away
// only when no other task can still reach them.
void suspend_other_tasks();

// ---- Real-time scheduling of the host threads -----------------------------
// Off until asked for. On, every task thread runs under SCHED_FIFO, a task's
// priority mapped in order onto the host's real-time priorities below those of
// this layer's own threads (the preemption agent, the descriptor watcher) and of
// the tick, so that the host serves the controller's threads before the rest of
// the machine. The one-CPU model is the same either way: one task runs at a
// time, chosen by its controller priority.
// The host's highest real-time priority: the base tick's.
int realtime_tick_priority();
// The real-time priority of a task of controller priority `priority` (0 best);
// higher for a better task, always below the agent's and the tick's.
int realtime_task_priority(int priority);
// The real-time priority of the agent and the watcher: below the tick's, above
// every task's.
int realtime_helper_priority();
// The real-time priority of a host thread that stands for a device's receive
// interrupt (a CAN bus's reader): below every rate group's, so that a device
// that receives without pause (a full bus) delays no pass of the rate groups it
// feeds, as the controller's receive interrupt does not starve them; above the
// threads outside the controller. (Its frames reach the tasks under the
// interrupt lock, which takes the controller's CPU whatever the host priority.)
int realtime_device_priority();
// Called by such a thread when it starts and before it ends: while real-time
// scheduling is on, now or once it is turned on, the thread runs under
// SCHED_FIFO at realtime_device_priority(); until then under the normal policy,
// whatever the policy of the thread that started it.
void device_thread_started();
void device_thread_ending();
// Turns real-time scheduling on for every present and later task, helper and
// device thread; false, with the host's reason in `why`, when the host refuses the
// real-time policy (the threads then keep the normal one).
bool set_realtime(std::string &why);
bool realtime();
// The setting QX_REALTIME=1 of a run: real-time scheduling on and the process's
// memory locked as it is touched; true when on. `report`: one line of what was
// done, or why the host refused (then false); empty without the setting.
bool realtime_from_setting(std::string &report);

// ---- Tasks ---------------------------------------------------------------
// Waits, without the CPU, until the task has ended (after a kill, at its next
// safe point); true when it ended within the time.
bool task_join(QXOS_PROCESSID id, int timeout_ms);
// Number of live tasks created by QXOS_CreateProcess.
int task_count();
// True while a created task waits for its release: held since its creation or
// parked by a suspension (what a rate group's state reads between passes).
bool task_waits_for_release(QXOS_PROCESSID id);

// Releases every present and future waiter of app_inited.
void app_started();

// ---- Idle counting ---------------------------------------------------------
// Called by the host's tick source at every base tick, with the interrupt lock
// held.
void base_tick();
// The body of an idle task: counts `counter` up once per base tick, as a task
// of the caller's priority that sleeps one tick at a time counts when the CPU
// reaches it after each tick. While base ticks come, the kernel counts for the
// task, whose thread sleeps and costs no switch; without them the task counts
// once per sleep of `sleep_ms` itself. Ends only when the task is deleted.
void count_idle(int *counter, int sleep_ms);


// Slip errors that the generated master clock scheduler reported (_Slip_Error).
long long slip_errors();

// ---- Symbol registry (the image's symbol table) ---------------------------
void symbol_add(const char *name, void *address);
void symbol_remove(const char *name);

// ---- Console ---------------------------------------------------------------
typedef void (*ConsoleSink)(const char *text, std::size_t length, void *context);
void console_set_sink(ConsoleSink sink, void *context);   // null: standard output
void console_write(const char *text, std::size_t length);
void console_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// ---- Sleep observer for tests: when set, sleeps are reported, not slept ----
typedef void (*SleepHook)(char unit, int amount, void *context);   // 'm' ms, 's' s
void set_sleep_hook(SleepHook hook, void *context);

// ---- Partner CPU for tests: when set, SendSysMessage returns what it returns ----
typedef int (*SysMessageHook)(int code, int word1, int word2, int word3);
void set_sys_message_hook(SysMessageHook hook);

// ---- Memory partition ------------------------------------------------------
constexpr unsigned long kMemPartitionBytes = 64ul * 1024 * 1024;
unsigned long mem_free();

// ---- Network services that are not up --------------------------------------
// A service that cannot listen (its port is held) reports itself down, naming
// where it wanted to listen, and up once it listens; services_down() lists the
// services down now ("QL/TCP 127.0.0.1:666, ..."), empty when all are up;
// services_never_up() those reported down that have not been up once since.
void service_down(const std::string &name, const std::string &where);
void service_up(const std::string &name);
std::string services_down();
std::string services_never_up();

// ---- File system -----------------------------------------------------------
// The controller's file system lives under a host directory: the setting
// QX_FILE_ROOT, or ./controller_fs. The default application directory is
// created inside it.
std::string file_root();
void set_file_root(const std::string &host_directory);
// Takes the root for this process alone, for as long as it runs: one controller
// keeps its save files and logs there, and a second one on the same directory
// would overwrite them. False, with the reason in `why` (naming the directory),
// when another process holds the root or it cannot be opened.
bool lock_file_root(std::string &why);
// Maps an absolute controller path to a host path inside the root. Refuses
// (false) relative paths, ".." components and paths that lead outside the root
// through a symbolic link.
bool map_path(const char *controller_path, std::string &host_path);
// Free bytes of the file system holding the root.
unsigned long long drive_free_bytes();
// Makes the entries of the directory that holds `host_path` durable (fsync of
// the directory), so that a file created or renamed there survives a power
// loss and not only a killed process; false when the directory could not be
// opened or synced.
bool sync_directory_of(const std::string &host_path);
// The end of every rewrite of a controller file: `handle` is the temporary file
// `temp_name` (made by QXOS_CreateFileWrite in the directory of `name`) with the
// new contents written. Closes it, which flushes and syncs it; renames it over
// `name`, which syncs the directory. 1 when the new file is in place for good;
// 0 when a step failed: the temporary file is gone and, unless the sync of the
// directory was what failed, `name` holds the old file.
int replace_file(int handle, const char *temp_name, const char *name);
// Called with the directory's host path after each sync of a directory (tests).
typedef void (*DirectorySyncHook)(const std::string &directory, bool synced, void *context);
void set_directory_sync_hook(DirectorySyncHook hook, void *context);

}  // namespace qxhost

namespace qxhost {

// ---- Serial and network devices ---------------------------------------------
// Host device that stands for a controller tty name ("/tyCo/0", "/tyCo/2"): the
// setting QX_TTYCO_<n> (for "/tyCo/<n>"), or what set_tty_path gave; empty when
// the name is not mapped.
std::string tty_path(const char *controller_name);
// The name of that setting ("QX_TTYCO_2" for "/tyCo/2"); empty for another name.
std::string tty_setting(const char *controller_name);
void set_tty_path(const char *controller_name, const std::string &host_path);
// Local address that socket rows bind to: the setting QX_NET_BIND, else every
// local address (0.0.0.0).
std::string net_bind_address();
void set_net_bind_address(const std::string &dotted);
// Local port that a UDP row of port `port` binds to: the port itself, except that
// the Ethernet global data port 18246 binds the setting QX_GDX_PORT when it is
// given, so that consumers receive where producers send (tests use a free port).
int udp_bind_port(int port);
// The setting QX_UDP_PORT_<port>: the local port that a UDP row of port `port`
// binds instead (0: any free port the host picks; the row then reports the port
// it got on the console), or -1 when it is not given or not a port number.
int udp_port_setting(int port);

}  // namespace qxhost
