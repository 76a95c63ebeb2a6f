/* Process-language run time: types, the system clock and the statements that
 * compiled process-language programs call. The programs' own names are written
 * with the prefix qxs_, which nothing else uses. */
#ifndef QXSPL_H
#define QXSPL_H

#include <stddef.h>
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

/* ---- What compiled process-language programs call ------------------------ */

/* The two states of a DIGITAL value, and REAL powers. */
#ifndef ON
#define ON TRUE
#endif
#ifndef OFF
#define OFF FALSE
#endif
#ifndef REAL_PWR
#define REAL_PWR(a, b) ((REAL)pow((double)(a), (double)(b)))
#endif

/* Routine headings: a procedure returns nothing, a function names its type. */
#define PROCEDURE void
#define FUNCTION

/* An endless loop and the way out of the innermost one. */
#define LOOP for (;;) {
#define ENDLOOP }
#define EXITLOOP break

/* Time comparisons of two time values, whether normalised or not. */
static inline long long qx_timer_usec(QXTIMER t) { return (long long)t.sec * 1000000LL + t.Usec; }
#ifndef TIMER_EQU
#define TIMER_EQU(a, b) (qx_timer_usec(a) == qx_timer_usec(b) ? TRUE : FALSE)
#endif
#ifndef TIMER_NEQ
#define TIMER_NEQ(a, b) (qx_timer_usec(a) != qx_timer_usec(b) ? TRUE : FALSE)
#endif
#ifndef TIMER_GEQ
#define TIMER_GEQ(a, b) (qx_timer_usec(a) >= qx_timer_usec(b) ? TRUE : FALSE)
#endif
#ifndef TIMER_LES
#define TIMER_LES(a, b) (qx_timer_usec(a) < qx_timer_usec(b) ? TRUE : FALSE)
#endif
#ifndef TIMER_LEQ
#define TIMER_LEQ(a, b) (qx_timer_usec(a) <= qx_timer_usec(b) ? TRUE : FALSE)
#endif

/* Sum and difference, and the timed wait, of time values. */
QXTIMER qx_timer_add_value(QXTIMER a, QXTIMER b);
QXTIMER qx_timer_sub_value(QXTIMER a, QXTIMER b);
void qx_wait_timer_value(QXTIMER t);
/* One pause of a task that waits for a condition. */
void qx_wait_poll(void);

/* Digital and analog points: the value of an input or output, and setting an
 * output. */
#define DIGIN(x) ((DIGITAL)(x))
#define DIGINOUT(x) ((DIGITAL)(x))
#define ANALIN(x) ((REAL)(x))
#define ANALINOUT(x) ((REAL)(x))
#define DIGOUT(d, v) ((d) = (v))
#define ANALOUT(a, v) ((a) = (v))

/* Process identities. */
#define INITPID(v) ((v).PID = 0, (v).ONEXIT = 0)
#define QXPID_COPY(d, s) ((d) = (s))

/* One-character strings. */
#define CHAR_TO_STRING(s, c) ((s)[0] = (char)(c), (s)[1] = '\0')

/* Critical sections 0 to 9, and the exclusive use of a device: the caller
 * waits until no other task holds it. */
int CRITICAL(int section);
int ENDCRITICAL(int section);
int ATTACH(int dev);
int RELEASE(int dev);
/* The value itself; outside lo..hi the message is reported with QX_ERROR. */
int BOUNDS(int value, int lo, int hi, const char *text, const char *routine, int line);
/* A checked subscript: the element `value` of the elements lo..hi of `size`
 * bytes each at `base`; outside lo..hi the message is reported with QX_ERROR
 * and the result is a zeroed stand-in of the element (of the calling task), so
 * that neither a store nor a read leaves the array. */
void *qx_element(void *base, size_t size, int value, int lo, int hi, const char *text, const char *routine, int line);

/* Device input: one value of the variable's type per call. */
int QXIO_devGet_int(int dev, INTEGER *value);
int QXIO_devGet_real(int dev, REAL *value);
int QXIO_devGet_bool(int dev, QXBOOLEAN *value);
int QXIO_devGet_dig(int dev, DIGITAL *value);
int QXIO_devGet_wtimer(int dev, QXTIMER *value);
int QXIO_devGet_char(int dev, char *value);
int QXIO_devGet_strn(int dev, char *text, int most);
/* The value read, for a device output that is set from the device. */
DIGITAL qx_devget_dig_value(int dev);
REAL qx_devget_real_value(int dev);
/* Formatted device output: the conversions of printf for d, f, c and s with
 * widths and precisions, %B a BOOLEAN, %K a DIGITAL and %t a time value. */
int QXIO_devPrintf(int dev, const char *format, ...);

#ifndef __cplusplus
/* The statements' forms: time values as values, also where other code passes
 * their addresses. */
#define WAIT_TIMER(t) _Generic((t), QXTIMER *: (WAIT_TIMER), const QXTIMER *: (WAIT_TIMER), \
                                default: qx_wait_timer_value)(t)
#define WAIT_EXPRESSION(b) do { while (!(b)) qx_wait_poll(); } while (0)
/* A DIGITAL or REAL read into a variable (device and address), or as the value
 * of an output (the device alone). */
#define QX_BY_ARGS_(a, b, f, ...) f
#define QXIO_devGet_dig(...) QX_BY_ARGS_(__VA_ARGS__, QXIO_devGet_dig, qx_devget_dig_value, 0)(__VA_ARGS__)
#define QXIO_devGet_real(...) QX_BY_ARGS_(__VA_ARGS__, QXIO_devGet_real, qx_devget_real_value, 0)(__VA_ARGS__)
#define timer_add(a, b) _Generic((a), QXTIMER *: (timer_add), const QXTIMER *: (timer_add), \
                                 default: qx_timer_add_value)((a), (b))
#define timer_sub(a, b) _Generic((a), QXTIMER *: (timer_sub), const QXTIMER *: (timer_sub), \
                                 default: qx_timer_sub_value)((a), (b))
#endif

#ifdef __cplusplus
}
#endif

#endif
