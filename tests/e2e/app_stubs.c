/* Test doubles for the routines and data that a complete controller image provides
 * but this build of the controller library and of the generated program does not
 * have yet. Every definition is weak and the file is linked after the controller
 * library, so a real definition always wins. The end-to-end runs call rate-group
 * code only; none of these is expected to be reached. */
#include "qxos.h"
#include "hardware.h"
#include "eestore.h"
#include "Conf.h"

#define WEAK __attribute__((weak))

WEAK const struct devsw devtab[1];
WEAK const INTEGER ndevs = 0;
WEAK uint32 PentEthPortIP[1];
WEAK int PentEthPortNum[1];
WEAK struct memlist_entry memlist;
WEAK int num_chassis;
WEAK short sKey;
WEAK short key;
WEAK int qx_sleep_ticks;
WEAK short ee_end;
/* The platform type, which the program of the default platform does not define. */
WEAK const int platform_type = 0;

WEAK void disable(PSW *ps) { (void)ps; }
WEAK void restore(PSW ps) { (void)ps; }
WEAK int GETSTATE(PROCESSID id) { (void)id; return 0; }
WEAK void SCHEDULE(PROCESSID id) { (void)id; }
WEAK int suspend(int priority) { (void)priority; return 0; }
WEAK int kputc(int dev, int value) { (void)dev; return value; }
WEAK int kputs(int dev, const char *text) { (void)dev; (void)text; return 0; }
WEAK void QXIO_fpgaWrUint16(unsigned int address, uint16 value) { (void)address; (void)value; }
WEAK void _Slip_Error(int period_ms) { (void)period_ms; }
WEAK void ee_error(void) {}
WEAK void ee_init_error(void) {}
WEAK void set_act_corr(int count) { (void)count; }
WEAK void init_stest(void) {}
WEAK void InitEthPorts(void) {}
WEAK void init_io(void) {}
WEAK void init_service(int flag) { (void)flag; }
WEAK void set_service_pwds(void) {}

/* ---- Start-up, EE and task-time routines that the 5200-family program calls ---- */
#include "Sys.h"

WEAK int QXOS_FindCpuType(void) { return 4; }
WEAK int QXGetAccountManagement(void) { return 0; }
WEAK void QXFlashLed(const char *text, int times, int rate) { (void)text; (void)times; (void)rate; }
WEAK uint16 QXIO_fpgaRdUint16(unsigned int address) { (void)address; return 0; }
WEAK void broadcast_io(void) {}

/* ---- Ethernet global data: the consumer records of the start-up tail ---------- */
#include "gdx.h"

WEAK struct GDXConsumerMaster GDXConsumerMasterPtr[1];

/* ---- Control identifier: its non-volatile text and the writer of such texts ------ */
#include "QlApiClassic.h"

WEAK char ee_ControlID[MAX_NV_ID_LEN + 1];
/* The other identification texts and the service tasks' access codes that the EE
 * store saves: one service task. */
WEAK char ee_ConfigID[EE_ID_LEN], ee_Custom1[EE_ID_LEN], ee_Custom2[EE_ID_LEN];
WEAK char ee_Custom3[EE_ID_LEN], ee_Custom4[EE_ID_LEN];
WEAK int NumServTasks = 1;
WEAK short service_pwds[1], debug_pwds[1], config_pwds[1], fault_pwds[1], act_corr_pwds[1], ee_dnld_pwds[1];

/* ---- Service tasks of the controller's service support ---------------------- */
#include "serv.h"

WEAK int sleep_scr_val;
WEAK int resynced_unit[1];
WEAK QXOS_PROCESS do_service(void *p) { (void)p; return 0; }
