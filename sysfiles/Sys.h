/* System services of the controller: calendar and timer arithmetic, the
 * daylight-saving rule and application events. */
#ifndef SYS_H
#define SYS_H

#include "qxos.h"
#include "eestore.h"
#include "pid.h"
#include "filters.h"
#include "redundancy.h"
#include "nx19.h"
#include "synchro.h"
#include "gas_rate_eq.h"
#include "ratiolim.h"
#include "curves.h"
#include "gdx.h"
#include "file_evt.h"
#include "rtc.h"
#include "rli.h"
#include "pmn.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Calendar and timer arithmetic ------------------------------------ */
struct hms {
    int16_t year;
    int16_t month;      /* 1 to 12 */
    int16_t day;        /* 1 to 31 */
    int16_t hour;
    int16_t min;
    int16_t sec;
    int16_t DayOfWeek;
    int32_t usec;
};

/* Fills year to second from seconds since 1 January 1970 (Gregorian calendar);
 * returns the seconds into the day. */
int tohms(uint32_t seconds, struct hms *t);
/* Seconds since 1 January 1970; dates after January 2038 keep their bit pattern
 * as unsigned seconds. */
int32_t tontp(const struct hms *t);
QXTIMER timer_add(const QXTIMER *a, const QXTIMER *b);
/* a - b; {0, 0} on bad input and when the difference does not fit 32-bit seconds. */
QXTIMER timer_sub(const QXTIMER *a, const QXTIMER *b);
/* {hours * 3600 + minutes * 60 + seconds, milliseconds * 1000}, not normalised;
 * {0, 0} when either word does not fit 32 bits. */
QXTIMER TC(int hours, int minutes, int seconds, int milliseconds);

/* ---- Daylight-saving rule --------------------------------------------- */
/* Weekdays: 0 Saturday, 1 Sunday ... 6 Friday; weeks 1..5 from the start of the
 * month, -1 the last, -2 the one before; year counts from 2000. */
int dst_check(int start_month, int start_week, int start_weekday, int start_hour,
              int end_month, int end_week, int end_weekday, int end_hour,
              unsigned char year, unsigned char month, unsigned char day,
              unsigned char hour, unsigned char enable);
/* The rule of the application's real-time clock, copied in by generated code. */
extern int dst_start_month, dst_start_week, dst_start_day, dst_start_hour;
extern int dst_end_month, dst_end_week, dst_end_day, dst_end_hour;

/* ---- Application events ----------------------------------------------- */
#define APP_EVENT_NOTICE 3
#define APP_EVENT_ERROR  6
#define APP_EVENT_RING_SIZE 60
#define APP_EVENT_TEXT_LEN 80
#define APP_EVENT_MAILBOX_ENTRIES 20

typedef struct {
    int32_t word0;
    int32_t word1;
    char text[APP_EVENT_TEXT_LEN];
} AppEventEntry;

typedef struct {
    AppEventEntry entry[APP_EVENT_RING_SIZE];
} AppEventBuffer;

/* Byte layout of the service mailbox. */
#define APP_MAILBOX_COUNT_OFFSET 0
#define APP_MAILBOX_ENTRY_OFFSET(n) (4 + 88 * (n))
#define APP_MAILBOX_STATE_OFFSET 1764
#define APP_MAILBOX_SIZE 1768

int SendAppEvent(int code, const char *text);
int SendAppState(int state, const char *text);
int AppEventEmpty(int flag);
int GetMemorySymbols(void);
QXOS_PROCESS AppEventMonitor(void);

extern AppEventBuffer EventSharedMem;
/* TRUE once the slowest rate group has run once, and once every group has run. */
extern QXBOOLEAN AllRgExecuted;
extern QXBOOLEAN AllRgExecutedwMMM;
extern int CurrentAppState;
extern QXOS_PROCESSID AppEventMonitorPID;
/* Entries lost: posts refused because the ring was full, and entries dropped
 * because the service mailbox was full. Also found by name. */
extern volatile uint32_t AppEventRingDrops;
extern volatile uint32_t AppEventMailboxDrops;

/* Kinds of application events. */
#define RA_STATUS                      APP_EVENT_NOTICE
#define RA_SYSTEM_ERROR                APP_EVENT_ERROR
#define RA_CLEAR_REDUNDANTCONTROLNAME  9
/* The control identifier changed: the text is the new name. */
#define RA_SET_REDUNDANTCONTROLNAME    10

/* ---- Task times and load --------------------------------------------- */
/* One row per rate group: ten words of times and the CPU affinity. */
struct tasktime {
    int word[10];
};
/* Rows 0 (_R1) to 6 (_R160). */
int InitTaskTimes(int rows, int *affinity);
void KillTaskTimes(int rows);
void UpdateTaskTimes(void);
void UpdateTaskTimesLoadPercentages(void);
int GetLoadPercentageForRG(int row);
void StartTaskTimeForRG(int row);
void EndTaskTimeForRG(int row);
/* Counted by FRTimeTask (FRTimeTask2) once per sleep of one 5 ms clock tick. */
extern int FR_LooperCount;
extern int FR_LooperCount2;
QXOS_PROCESS FRTimeTask(void *param);
QXOS_PROCESS FRTimeTask2(void *param);
/* The microsecond clock of the task times: advanced once per base tick, read
 * between ticks from the platform's timer. */
uint32_t GetClockTime(void);
void UpdateClockTime(void);
extern uint32_t SystemClockTime;
extern uint32_t CurTime;
extern int numRGInApplication;
extern struct tasktime *TaskTimesRG;
extern int32_t LoadintervalStartTime[2];
extern int32_t task_load_interval;

/* ---- Latched-event log "ae_eventlog.csv" -------------------------------- */
#define LOG_EVENT_QUEUE_SLOTS 101
extern struct latchAE **pLatchAEqueue;
extern volatile int LogEventHead;
extern volatile int LogEventTail;
extern volatile int32_t LogEventLostEvents;
const char *ToMonthString(int month);

#ifdef __cplusplus
}
#endif

/* Ethernet global-data consumers and producers of the application (the GDX module's
 * counts), which a simulator host reads from the simulation library. */
extern int TotalNumGDXConsumers;
extern int TotalNumGDXProducers;

#endif
