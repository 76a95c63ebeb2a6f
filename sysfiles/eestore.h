/* Non-volatile storage of tunable values: the rows of the initialisation table
 * that the generated program defines and the EE store reads at start-up. */
#ifndef EESTORE_H
#define EESTORE_H

#include <string.h>
#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One row of _eeinittab: the value kind (0 REAL, 1 INTEGER, 2 QXBOOLEAN,
 * 3 QXTIMER, 4 STRNG, 5 the generation date, -1 the end row), the initial value
 * in the download image, the cell in non-volatile memory and the value in RAM.
 * The cell is volatile: a byte written to EE reads back only once the part has
 * programmed it, so the write-verify loops must read it again on every pass. */
struct _meminititem {
    int itemtype;
    char *uvinitaddr;
    volatile char *initaddr;
    char *ramaddr;
};
/* Item type of a structure row: its byte count in bits 16 to 23. */
#define ITEMTYPE_STRUCT 6
#define ITEMTYPE_STRUCT_SIZE_MASK 0xFF
#define ITEMTYPE_STRUCT_SIZE_SHIFT 16

/* One row of AdaptCurPer, the persistent adaptive curves (NumPerAdaptCurve rows):
 * the working table, its persistent copy, the block's HMI value and the number of
 * values the EE store saves from the working table. */
struct AcurPersistant {
    REAL *table;
    REAL *persistent;
    QXBOOLEAN *hmi_val;
    int count;
};

/* Reports of a byte that does not read back after programming: a value, or the
 * application date. */
void ee_error(void);
void ee_init_error(void);
/* Recomputes the EE checksum after the start-up code has written EE cells; defined
 * by the generated program where it programs EE itself. */
void init_ee_checksum(void);
/* Loads the actuator correction tables of a new application. */
void set_act_corr(int count);
/* Ladder-logic memory expected in EE and its type, set by the EE checksum routine. */
extern int ll_expected;
extern int LLMemType;
/* Set by init_eeram when a new application was downloaded. */
extern QXBOOLEAN new_application_flag;

/* ---- The tables and values the EE store reads from the generated program ----
 * (_eeinittab itself is declared by the generated header, with its size.) */
extern const char uvAppName[];
extern const char _uvMOEDATE[];
extern char _eeMOEDATE[];
extern const struct AcurPersistant AdaptCurPer[];
extern int NumPerAdaptCurve;
extern QXBOOLEAN _SYS_INFO_EE_BUSY;
/* Access codes of the service tasks, one element per task. */
extern int NumServTasks;
extern short service_pwds[], debug_pwds[], config_pwds[], fault_pwds[], act_corr_pwds[], ee_dnld_pwds[];
/* Identification texts (31 characters and a terminator). */
#define EE_ID_LEN 32
extern char ee_ConfigID[EE_ID_LEN], ee_ControlID[EE_ID_LEN];
extern char ee_Custom1[EE_ID_LEN], ee_Custom2[EE_ID_LEN], ee_Custom3[EE_ID_LEN], ee_Custom4[EE_ID_LEN];

/* ---- The save file "<uvAppName>.ee" ------------------------------------------ */
#define EE_FORM_TEXT   1
#define EE_FORM_BINARY 2
/* Longest heading line kept by hGetLine, terminator included; the rest of a
 * longer line is read and dropped. */
#define EE_LINE_MAX 512
extern const char *EE_TXT_HEADER;
extern const char *EE_BIN_HEADER;
extern int ExistingEEStore;
extern char OLDee_ConfigID[EE_ID_LEN], OLDee_ControlID[EE_ID_LEN];
extern char OLDee_Custom1[EE_ID_LEN], OLDee_Custom2[EE_ID_LEN], OLDee_Custom3[EE_ID_LEN], OLDee_Custom4[EE_ID_LEN];
/* Writes the whole file (form 2 binary, else text) through a temporary file;
 * defaults 1 writes the default access codes and identification. 1 when the new
 * file replaced the old one, 0 on any failure (the old file is then untouched). */
int WriteEETable(int form, int defaults);
int WriteEEStoreHeading(int handle, int form, int dry_run);
void ReadEETable(void);
/* 2 valid binary heading, 1 valid text heading, 0 invalid. */
int ReadValidateEEStoreHeading(int handle);
/* Reads one line into `line` (EE_LINE_MAX bytes); 0 when a line feed ended it, 1 at
 * the end of the file. */
int hGetLine(int handle, char *line);
int UpdatePersistantCurves(int mode, int handle);
int CheckCurves(void);
int CheckQuillonVars(void);
int getCurvesCount(void);

/* ---- Start-up, update cycle and tune-change log ------------------------------- */
void init_eeram(void);
void update_ee(void);
/* update_ee that tells whether the save file holds every value when it returns:
 * 1 saved (or nothing had changed since the last save), 0 when the file could
 * not be written (the next update tries again). */
int update_ee_saved(void);
/* Serialises update_ee; made by init_eeram when the image has none yet. */
extern struct qxos_semaphore *update_ee_Mutex;
extern uint32_t EECheckSum;
extern int LogTuneValue;
/* The image's optional tune-change hook "QXLogTuneChangeMsg" takes one line. */
typedef void (*QXLogTuneChangeMsg_fn)(const char *line);
void LogTuneEvent(const char *name, const void *old_value, const void *new_value, int type,
                  const char *who);
int PgmEEVal(char *destination, const char *source, int length);

/* ---- Non-volatile variable log "<uvAppName>.nlg" ------------------------------ */
#define NVREC_MAX_INDEX 2000
extern REAL _NVrecBuffer[NVREC_MAX_INDEX + 1];
extern int _NVnumWrites;
extern const char *NV_BIN_HEADER;
extern int ExistingNVFile;
int EElog(int index, REAL value, int save);
REAL EEget(int index);
int NVRecReadTable(void);
/* OK (0) when the NV log file is absent or reads back whole, FAIL otherwise. */
int verify_big_ee(void);
/* Reports a damaged NV log file on the console and as an application event. */
void nv_log_error(void);

/* ---- Non-volatile tallies ------------------------------------------------------ */
#define NV_TALLIES_MAX 50
struct nv_tallies_rec {
    uint32_t count;
    double *current_value;
    double *update_value;
    double *modulo_value;
    float *modulo_format;
    int32_t *set_to_new_value;
};
extern struct nv_tallies_rec nv_tallies;
void nv_tallies_init(unsigned int count, const char *file_name, int period_seconds);
void nv_tallies_deinit(void);
void nv_tallies_update_counter(unsigned int index, int set, double value, double factor);
float nv_tallies_get_counter(unsigned int index, float divisor);
float nv_tallies_get_modulo_out(unsigned int index, int *pulse, float step);
void *nv_tallies_store_task(void *param);

#ifdef __cplusplus
}
#endif

#endif
