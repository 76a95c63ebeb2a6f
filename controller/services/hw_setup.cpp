// Hardware configuration bracket and the application-level I/O lock. While
// the lock is held the I/O modules keep their outputs in the safe state; it
// is granted only while the system block's lock permissive allows it.

#include "hardware.h"

extern "C" {

int InDontRunRGMode = 0;
int HarvoQLEnabled = 0;

void HarvoEnableQL(int flag) { HarvoQLEnabled = flag; }
void DisableRGBlocks(void) { InDontRunRGMode = 1; }
void EnableRGBlocks(void) { InDontRunRGMode = 0; }

void Assert_IOLOCK(void) {
    if (_SYS_INFO_LOCK_PER != 1) return;
    _SYS_INFO_C_PWD = 1;
    bAcceptXfer = 1;
    QXIO_AssertIOLock();
}

void UnAssert_IOLOCK(void) {
    bAcceptXfer = 0;
    QXIO_UnAssertIOLock();
}

QXBOOLEAN Query_IOLOCK(void) { return _SYS_INFO_C_PWD; }

// Configuration shows as locked from the start, whether or not the permissive
// lets the lock be broadcast; the service protocol stays off the I/O network
// until end_conf.
int start_conf(int keep_reset) {
    _SYS_INFO_C_PWD = 1;
    bAcceptXfer = 1;
    QXOS_SleepMillisec(500);
    const int key = intLock();
    Assert_IOLOCK();
    intUnlock(key);
    HarvoEnableQL(0);
    QXOS_SleepMillisec(100);
    if (keep_reset == 0) QXIO_UnAssertIOReset();
    return 0;
}

int end_conf(void) {
    bAcceptXfer = 0;
    QXIO_UnAssertIOLock();
    HarvoEnableQL(1);
    _SYS_INFO_C_PWD = 0;
    return 0;
}

}  // extern "C"
