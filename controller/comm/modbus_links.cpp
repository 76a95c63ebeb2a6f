// Partner messages of the Modbus modules, the rule for writing a row's status word,
// the translation of device results into status values, and the check that forces a
// full rewrite of the Modbus data after the partner CPU comes back.

#include "Sys.h"
#include "modbus_frame.h"

extern "C" {

extern int RedundantCpusExpected;

int MOD_SendSysMessage_M_T_CMD(int master, int w2, int w3) { return SendSysMessage(0x2211, master, w2, w3) == 1; }
int MOD_SendSysMessage_M_M_CMD(int master, int value, int row) { return SendSysMessage(0x2221, master, value, row) == 1; }
int MOD_SendSysMessage_S6_CMD(int master, int value, int index) {
    return SendSysMessage(0x2208, master, value, index) == 1;
}
int MOD_SendSysMessage_S_T_CMD(int word) { return SendSysMessage(0x2201, word, 0, 0) == 1; }

void MOD_SetErrorValue(unsigned int *status, int row, int port, int master, int value) {
    if (status == nullptr) return;
    if (port >= 0 && port < ndevs) {
        const int cpu = devtab[port].dvcpu;
        // The other CPU owns the port and reports its errors itself.
        if (cpu != CpuSlot && cpu != 0 && value != 0) return;
    }
    if (MOD_SendSysMessage_M_M_CMD(master, value, row) == 1) *status = static_cast<unsigned int>(value);
}

int QXSetModStatusValue(int result, int *status) {
    switch (result) {
    case QXIO_FAIL:
        *status = MB_STATUS_LINK;
        return -1;
    case QXIO_TIMEOUT:
        *status = MB_STATUS_NO_ANSWER;
        return -1;
    case QXIO_OTHERCPU:
        *status = MB_STATUS_OTHER_CPU;
        return -1;
    default:
        return 0;
    }
}

void CheckRedundantCpusModbusSlave(int *last_status, int *force, int *countdown, int check) {
    if (RedundantCpusExpected != 1) return;
    if (BackupCpuStatus != *last_status) {
        if (BackupCpuStatus != 0) {
            *last_status = BackupCpuStatus;
        } else {
            *force = 1;
            *countdown = 10;
            *last_status = 0;
        }
    }
    if (check == 1 && *countdown <= 0) *force = 0;
}

void ModTaskEnable(void) {}

void QXIO_SendAppSysError(const char *text) { SendAppEvent(6, text); }

}  // extern "C"
