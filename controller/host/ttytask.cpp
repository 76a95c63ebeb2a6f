// The housekeeping task of the device table: every 400 ms it applies changed
// serial-port settings, passes the system block's stop permissive, EE-update and
// I/O-lock requests to the controller, and reads the board's power-supply and
// fan fault bits into the system block. An EE-update request that rose during
// the 4 s before the first pass is served at that pass.

#include "hardware.h"
#include "qxos.h"
#include "vxhost.h"

// What the generated program and the other modules of the image provide. A
// routine the image lacks is skipped.
extern "C" {
extern QXBOOLEAN _SYS_INFO_STOP_PER __attribute__((weak));
extern QXBOOLEAN _SYS_INFO_UPDATE_EE __attribute__((weak));
extern QXBOOLEAN _SYS_INFO_LOCK_IO __attribute__((weak));
extern QXBOOLEAN _SYS_INFO_PS1_FLT __attribute__((weak));
extern QXBOOLEAN _SYS_INFO_PS2_FLT __attribute__((weak));
extern QXBOOLEAN _SYS_INFO_FAN_FLT __attribute__((weak));
void CheckTTYControlPrams(void) __attribute__((weak));
void update_ee(void) __attribute__((weak));
void Assert_IOLOCK(void) __attribute__((weak));
void RestartControl(void) __attribute__((weak));
void SetI2C_Clock(void) __attribute__((weak));
extern int I2C_ClockNeedsUpdated __attribute__((weak));
uint16 QXIO_fpgaRdUint16(unsigned int address) __attribute__((weak));

volatile int ttyStatus = 0;
}

namespace {

constexpr unsigned kPowerFaultRegister = 0x8080F016u;
constexpr unsigned kFanFaultRegister = 0x8080F018u;

template <typename T>
void put(T *where, T value) {
    if (where != nullptr) *where = value;
}

uint16 read_register(unsigned address) { return QXIO_fpgaRdUint16 != nullptr ? QXIO_fpgaRdUint16(address) : 0; }

}  // namespace

extern "C" QXOS_PROCESS ttytask(void *param) {
    (void)param;
    QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);
    // The wait before the first pass looks at the EE-update request every
    // 100 ms: a request that rises in it is served at the first pass, also
    // when it has fallen again by then.
    bool ee_requested = false;
    for (int waited = 0; waited < 4000; waited += 100) {
        QXOS_SleepMillisec(100);
        if (&_SYS_INFO_UPDATE_EE != nullptr && _SYS_INFO_UPDATE_EE == 1) ee_requested = true;
    }
    put(&_SYS_INFO_PS1_FLT, QXBOOLEAN(0));
    put(&_SYS_INFO_PS2_FLT, QXBOOLEAN(0));
    put(&_SYS_INFO_FAN_FLT, QXBOOLEAN(0));
    int *permissive = static_cast<int *>(QXOS_FindSymbol("ApplicationShutdownPermissive"));
    if (permissive == nullptr)
        qxhost::console_printf("Error finding Task Entry point for ApplicationShutdownPermissive\n");
    int last_stop = 2;
    bool ee_done = false;
    bool io_locked = false;
    for (;;) {
        QXOS_SleepMillisec(400);
        if (CheckTTYControlPrams != nullptr) CheckTTYControlPrams();
        ttyStatus = 1;
        const int stop = &_SYS_INFO_STOP_PER != nullptr ? static_cast<int>(_SYS_INFO_STOP_PER) : 0;
        if (permissive != nullptr && stop != last_stop) {
            *permissive = stop;
            last_stop = stop;
        }
        ttyStatus = 2;
        if (permissive != nullptr && ApplicationRunning == FALSE) *permissive = 1;
        ttyStatus = 3;
        const bool update = &_SYS_INFO_UPDATE_EE != nullptr && _SYS_INFO_UPDATE_EE == 1;
        if ((update || ee_requested) && !ee_done) {
            if (update_ee != nullptr) update_ee();
            ee_done = update;
        } else if (!update) {
            ee_done = false;
        }
        ee_requested = false;
        ttyStatus = 4;
        const bool lock = &_SYS_INFO_LOCK_IO != nullptr && _SYS_INFO_LOCK_IO == 1;
        if (lock && !io_locked) {
            if (Assert_IOLOCK != nullptr) Assert_IOLOCK();
            io_locked = true;
        } else if (!lock && io_locked) {
            io_locked = false;
            if (RestartControl != nullptr) RestartControl();
        }
        ttyStatus = 5;
        if (&I2C_ClockNeedsUpdated != nullptr && I2C_ClockNeedsUpdated > 0) {
            I2C_ClockNeedsUpdated = 0;
            if (SetI2C_Clock != nullptr) SetI2C_Clock();
        }
        ttyStatus = 7;
        const uint16 power = read_register(kPowerFaultRegister);
        const uint16 fan = read_register(kFanFaultRegister);
        put(&_SYS_INFO_PS1_FLT, QXBOOLEAN((power & 0x0200) != 0 ? 1 : 0));
        put(&_SYS_INFO_PS2_FLT, QXBOOLEAN((power & 0x0100) != 0 ? 1 : 0));
        put(&_SYS_INFO_FAN_FLT, QXBOOLEAN((fan & 0x0040) != 0 ? 1 : 0));
        ttyStatus = 8;
    }
    return nullptr;
}
