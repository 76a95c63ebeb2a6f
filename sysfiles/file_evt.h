/* Alarms-and-events latch rows shared by the generated program and the event log:
 * the latchAE record, the redundancy table row, and the queue of the latched-event
 * log with its writer task. */
#ifndef FILE_EVT_H
#define FILE_EVT_H

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One event row of a LATCH_AE block. Input rows point at the block's variables;
 * block-event rows (reset, all cleared, acknowledge) have only alarmTime and
 * message. */
struct latchAE {
    QXBOOLEAN *in;                 /* the input */
    QXBOOLEAN *inAlarm;            /* the input's latch */
    QXBOOLEAN *selOutput;          /* latched output */
    INTEGER *alarmNum;             /* sequence number of the alarm */
    struct time_event *alarmTime;  /* time of the alarm */
    struct time_event *useTime;    /* time source copied into alarmTime on latching */
    const char *message;           /* event text */
};

/* One row of LatchAeRedundantTable; the table ends with a row of -1 values. */
struct LatchAERedundant {
    int *NewDataFlag;
    int LatchNum;
    short *RamStruct;          /* the block's active-alarm list */
    int Count;                 /* its size in bytes */
    INTEGER *StateCnt;
    struct latchAE *LatchAE;   /* the block's event table */
    int *TotalNumAlms;
};

/* Queues the row for the event-log file; counts it as lost when the writer task
 * has not started or its queue is full. Never blocks. */
void SendEventlogEntry(struct latchAE *pLatchAE);
/* The writer task of the event-log file. */
QXOS_PROCESS LogEventMonitor(void);
/* Its task id, defined by the generated program. */
extern QXOS_PROCESSID LogEventMonitorPID;

#ifdef __cplusplus
}
#endif

#endif
