// Processor time of the rate groups: the generated scheduler marks the start
// and end of every pass, advances a microsecond clock once per base tick and
// every two seconds turns the net times into a load percentage per group. The
// time a faster group of the same key spent inside a slower group's pass is
// handed on and subtracted from the slower group. Two idle tasks count their
// shortest sleeps for the generated idle measure.

#include <cstdint>
#include <cstring>

#include "Conf.h"
#include "Sys.h"
#include "vxhost.h"

extern "C" {
uint32_t SystemClockTime = 0;
uint32_t CurTime = 0;
int numRGInApplication = 0;
struct tasktime *TaskTimesRG = nullptr;
int32_t LoadintervalStartTime[2] = {0, 0};
int32_t task_load_interval = 0;
int FR_LooperCount = 0;
int FR_LooperCount2 = 0;
}

namespace {

// The words of one record.
enum { kStart = 1, kEnd = 3, kRun = 4, kHandOn = 5, kNet = 6, kNetSum = 7, kLoad = 8, kKey = 9 };

bool tick_timer_platform() {
    return platform_type == 5 || platform_type == 6 || platform_type == 8 || platform_type == 9;
}

// Counts of the time-stamp timer per microsecond, at least 1.
uint32_t stamp_per_us() {
    const uint32_t per_us = sysTimestampFreq() / 1000000u;
    return per_us ? per_us : 1u;
}

// Sums and differences of times wrap as the controller's 32-bit words do: the time
// handed on by a group that no slower group of its key takes keeps growing.
int32_t add32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t sub32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

bool valid(int row) { return TaskTimesRG != nullptr && row >= 0 && row < numRGInApplication; }

// Takes the times to hand on of the faster groups of the same key.
int32_t take_hand_on(int row) {
    int32_t sum = 0;
    for (int k = 0; k < row; ++k) {
        if (TaskTimesRG[k].word[kKey] != TaskTimesRG[row].word[kKey]) continue;
        sum = add32(sum, TaskTimesRG[k].word[kHandOn]);
        TaskTimesRG[k].word[kHandOn] = 0;
    }
    return sum;
}

}  // namespace

extern "C" {

uint32_t GetClockTime(void) {
    if (tick_timer_platform()) return SystemClockTime + ((QXGetTimer() - CurTime) & 0xFFFFFFu) / 132u;
    if (platform_type == 12) return SystemClockTime + ((QXGetTimer() - CurTime) & 0xFFFFFFu);
    const int key = intLock();
    const uint32_t stamp = sysTimestamp();
    intUnlock(key);
    return SystemClockTime + stamp / stamp_per_us();
}

void UpdateClockTime(void) {
    if (platform_type == 5 || platform_type == 8 || platform_type == 9 || platform_type == 12) {
        SystemClockTime += 5000;
        CurTime = QXGetTimer();
    } else if (platform_type == 6) {
        SystemClockTime += 1000;
        CurTime = QXGetTimer();
    } else {
        SystemClockTime += sysTimestampPeriod() / stamp_per_us();
    }
}

int InitTaskTimes(int rows, int *keys) {
    SystemClockTime = 0;
    const int bytes = rows > 0 ? rows * static_cast<int>(sizeof(struct tasktime)) : 0;
    struct tasktime *table = bytes > 0 ? static_cast<struct tasktime *>(QXOS_GetMem(bytes)) : nullptr;
    if (!table) {
        qxhost::console_printf("Error allocating TaskTimesRG Table\n");
        return 0;
    }
    std::memset(table, 0, static_cast<size_t>(bytes));
    for (int i = 0; i < rows; ++i) table[i].word[kKey] = keys ? keys[i] : 0;
    numRGInApplication = rows;
    TaskTimesRG = table;
    LoadintervalStartTime[0] = 0;
    LoadintervalStartTime[1] = static_cast<int32_t>(GetClockTime());
    return 1;
}

// The stop code frees the table while a rate-group task may still be in its pass:
// the table is taken away, and each group's look at it made, with the CPU kept, so
// no pass writes into a table that is gone.
void KillTaskTimes(int rows) {
    (void)rows;
    const int key = intLock();
    struct tasktime *table = TaskTimesRG;
    const int count = numRGInApplication;
    TaskTimesRG = nullptr;
    numRGInApplication = 0;
    intUnlock(key);
    if (table) QXOS_FreeMem(table, count * static_cast<int>(sizeof(struct tasktime)));
}

void StartTaskTimeForRG(int row) {
    const int32_t now = static_cast<int32_t>(GetClockTime());
    const int key = intLock();
    if (valid(row)) {
        TaskTimesRG[row].word[kHandOn] = add32(TaskTimesRG[row].word[kHandOn], take_hand_on(row));
        TaskTimesRG[row].word[kStart] = now;
    }
    intUnlock(key);
}

void EndTaskTimeForRG(int row) {
    const int32_t now = static_cast<int32_t>(GetClockTime());
    const int key = intLock();
    if (valid(row)) TaskTimesRG[row].word[kEnd] = now;
    intUnlock(key);
}

void UpdateTaskTimes(void) {
    if (!TaskTimesRG) return;
    UpdateClockTime();
    for (int j = 0; j < numRGInApplication; ++j) {
        int *w = TaskTimesRG[j].word;
        if (w[kEnd] == 0) continue;
        const int32_t run = sub32(w[kEnd], w[kStart]);
        const int32_t net = sub32(run, take_hand_on(j));
        w[kRun] = run;
        w[kNet] = net;
        w[kNetSum] = add32(w[kNetSum], net);
        w[kHandOn] = add32(w[kHandOn], run);
        w[kEnd] = 0;
    }
}

void UpdateTaskTimesLoadPercentages(void) {
    if (!TaskTimesRG) return;
    const uint32_t now = GetClockTime();
    const int32_t interval = static_cast<int32_t>(now - static_cast<uint32_t>(LoadintervalStartTime[1]));
    LoadintervalStartTime[1] = static_cast<int32_t>(now);
    task_load_interval = interval;
    for (int j = 0; j < numRGInApplication; ++j) {
        int *w = TaskTimesRG[j].word;
        if (interval != 0) {
            const int64_t percent = static_cast<int64_t>(w[kNetSum]) * 100 / interval;
            if (percent >= 0 && percent <= 100) w[kLoad] = static_cast<int>(percent);
        }
        w[kNetSum] = 0;
    }
}

int GetLoadPercentageForRG(int row) { return valid(row) ? TaskTimesRG[row].word[kLoad] : 0; }

// The idle tasks run at the lowest priority and count once per shortest sleep,
// which on the controller ends at the next tick of its 5 ms clock: an idle CPU
// counts once per base tick, what the generated measure takes for 100 % idle
// (the count over the ticks of its two-second window). A busier CPU lets them
// run less often and counts less. While the host delivers base ticks the kernel
// counts for them at each tick, and their threads sleep.
constexpr int kLooperSleepMs = 5;

QXOS_PROCESS FRTimeTask(void *param) {
    (void)param;
    QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);
    qxhost::count_idle(&FR_LooperCount, kLooperSleepMs);
    return nullptr;
}

QXOS_PROCESS FRTimeTask2(void *param) {
    (void)param;
    QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);
    qxhost::count_idle(&FR_LooperCount2, kLooperSleepMs);
    return nullptr;
}

}  // extern "C"
