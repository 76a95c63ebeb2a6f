// The process-language run time: start and stop of the program set, the
// language's system clock and the bodies of WAIT_TIMER, QX_ERROR and QX_WARN.

#include "QXSPL.H"
#include "qxspl_clock.h"
#include "qxspl_stmts.h"
#include "vxhost.h"

// The compiled programs define _QX_MAIN; an application without them starts
// the environment all the same.
extern "C" void _QX_MAIN(void) __attribute__((weak));

extern "C" {
QXTIMER SYSCLOCK = {0, 0};
QXOS_PROCESSID QXClockPid = 0;
}

void qx_clock_catch_up() {
    static const QXTIMER step = {0, 250000};
    while (sysclock_ticks > 49) {
        SYSCLOCK = timer_add(&SYSCLOCK, &step);
        sysclock_ticks = sysclock_ticks - 50;
    }
}

namespace {

QXOS_PROCESS _qx_clock(void * /*param*/) {
    enable();
    QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);
    SYSCLOCK.sec = 0;
    SYSCLOCK.Usec = 0;
    for (;;) {
        QXOS_SleepMillisec(250);
        qx_clock_catch_up();
    }
    return nullptr;
}

}  // namespace

extern "C" {

void _QX_INITIALIZE(void) {
    QXClockPid = QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&_qx_clock), 1024, 40,
                                    "QXCLOCK", nullptr);
    QXOS_ResumeProcess(QXClockPid);
    qx_stmts_start();
    if (_QX_MAIN) _QX_MAIN();
}

void _QX_DESTROY(void) { QXOS_KillProcess(QXClockPid); }

void WAIT_TIMER(const QXTIMER *time) {
    const int s = time->sec;
    const int u = time->Usec;
    if (s == 0 && u == 0) {
        QXOS_SleepMillisec(1);
    } else if (s == 0) {
        QXOS_SleepMillisec(u / 1000);
    } else if (s >= 1 && s <= 100) {
        QXOS_SleepMillisec(s * 1000 + u / 1000);
    } else if (s > 100) {
        QXOS_SleepSeconds(s);
        QXOS_SleepMillisec(u / 1000);
    }
}

// A failed run-time check of a program goes to the controller's console with
// the routine and source line that made it.
void QX_ERROR(const char *text, const char *routine, int line) {
    qxhost::console_printf("QXSPL Error: %s in %s, line %d\n", text != nullptr ? text : "",
                           routine != nullptr ? routine : "", line);
}

void QX_WARN(const char *text, const char *routine, int line) {
    qxhost::console_printf("QXSPL Warning: %s in %s, line %d\n", text != nullptr ? text : "",
                           routine != nullptr ? routine : "", line);
}

}  // extern "C"
