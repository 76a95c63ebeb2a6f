// The tables and routines of the generated program that the service side reads.
// An application that has no such table yet (no operator-display points, no
// compressed description, no manager blocks) links all the same: each name is
// weak here, and the service side treats a missing table as an empty one.
#pragma once

#include "Quillon.h"
#include "Sys.h"
#include "hardware.h"
#include "serv.h"

extern "C" {
extern char ee_ConfigID[EE_ID_LEN] __attribute__((weak));
extern char ee_ControlID[EE_ID_LEN] __attribute__((weak));
extern QLStructData StructData[] __attribute__((weak));
extern int StructDataCount __attribute__((weak));
// The compressed description: words whose bytes, in memory order, are the data.
extern const int SidZipBuffer[] __attribute__((weak));
extern const int SidZipBufferSize __attribute__((weak));
short GetNextLatchAEInfo(INTEGER handle, unsigned short index, unsigned short *event_id, struct time_event *time)
    __attribute__((weak));
unsigned short GetLatchAESize(INTEGER list) __attribute__((weak));
extern const char _CdrDate[] __attribute__((weak));
extern const char sys_control_name[] __attribute__((weak));
extern const char uvAppName[] __attribute__((weak));
}

// Declared by serv.h and hmi_data.h outside a C linkage block (global names are the same).
extern const struct HmiData HmiDataVals[] __attribute__((weak));
extern const char *HmiDataName[] __attribute__((weak));
extern const uint32 HmiDataHandles[] __attribute__((weak));
extern const int sizeofHMIValueArray __attribute__((weak));
extern const struct ArrayHMI ArrayValuesHMI0[] __attribute__((weak));
extern const int numHMIblocks __attribute__((weak));
extern struct SecurityInfo locSecurity[] __attribute__((weak));
extern char OSVersionNumber[] __attribute__((weak));
extern struct s_dbug_var _dbug_var[] __attribute__((weak));
extern const struct s_samp_tune _samp_tunes[] __attribute__((weak));
extern const int num_samp_tunes __attribute__((weak));

extern "C" {
void special_case_tune(ADDRESS tune_addr, int serv_num) __attribute__((weak));
// The library's EE update with its outcome; a program that brings its own EE code
// (and so its own update_ee) has none.
int update_ee_saved(void) __attribute__((weak));
extern QXBOOLEAN AllRgExecutedwMMM __attribute__((weak));
extern QXBOOLEAN _SYS_INFO_LOCK_PER __attribute__((weak));
extern QXBOOLEAN _SYS_INFO_STOP_PER __attribute__((weak));
// The typed value arrays; only their addresses are used (a value's position in
// its array goes with the partner messages).
extern QXBOOLEAN mr_b[] __attribute__((weak));
extern INTEGER mr_i[] __attribute__((weak));
extern REAL mr_r[] __attribute__((weak));
extern QXTIMER mr_t[] __attribute__((weak));
extern STRNG mr_c[] __attribute__((weak));
}
