/* Process-language run time: types, the system clock and the statements that
 * compiled process-language programs call. */
#ifndef QXSPL_H
#define QXSPL_H

#include <unistd.h>
#include "Sys.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef QXBOOLEAN DIGITAL;
typedef QXBOOLEAN DIGITALIN;
typedef QXBOOLEAN DIGITALOUT;
typedef REAL ANALOGIN;
typedef REAL ANALOGOUT;

/* A process identity: its task id and its stop function. */
typedef struct {
    QXOS_PROCESSID PID;
    void (*ONEXIT)(QXOS_PROCESSID);
} QX_PROCESS;

#define REGIONSIZE 8192
#define _FREERUN_PRIO 100

int taskIdVerify(int tid);   /* 0 while the task exists */
#define ACTIVE(id)   ((id) != 0 && (id) != -1 && taskIdVerify(id) == 0)
#define INACTIVE(id) (!ACTIVE(id))
#undef getpid
#define getpid() QXOS_GetCurrentProcessid()

extern QXTIMER SYSCLOCK;
extern QXOS_PROCESSID QXClockPid;

void _QX_INITIALIZE(void);
void _QX_DESTROY(void);
#ifndef SIMULATION
void _QX_MAIN(void);          /* defined by the compiled programs */
#endif
void WAIT_TIMER(const QXTIMER *time);
void QX_ERROR(const char *text, const char *routine, int line);
void QX_WARN(const char *text, const char *routine, int line);
void enable(void);

#ifdef __cplusplus
}
#endif

#endif
