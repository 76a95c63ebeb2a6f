/***************************************************
  *** tmp_ram.c: Dec 17, 2026  07:16:54
  ***************************************************/

#include "qxos.h"
#include "Conf.h"
#include "Sys.h"
#include <math.h>
#include "hardware.h"
#include "serv.h"

#include "SPCODE.h"
#include "rtwTypes.h"
#include "RunTunePID_types.h"
#include "QXSPL.H"
#include "s_serv.h"
#include "mod.h"
#include "tmp_hdr.h"
/****************************************************/

int num_kep_files;
char* const kep_definitions[] = {"none"};
const REAL sys_rev = RC(       1.0, 0x00010000);
const char sys_rev_name[] = "Version 1.00-3";
const char sys_control_name[] = "Rasken";
/* Nine initializers are given for ten elements; the language sets the tenth to zero as well. */
int _CPUAffinity[10] = {0,0,0,0,0,0,0,0,0};
int FT_UNIT;
int debug_tunable_enable;
int ServPort0Sel;
int conf_enable;

/*******************************************************************/
/*  RAM Block-Output Allocation Declarations                       */
/*******************************************************************/


int StructDataCount=0;
/* A zero-length array is a GNU extension that reserves no elements. It agrees with StructDataCount
   being 0, and even index 0 lies outside it. */
QLStructData StructData[0];
uint8 QLStructDataData[0];

/* These five counts repeat the sizes of mr_b, mr_r, mr_i, mr_t and mr_c in tmp_rt_v.c: 48, 187,
   11, 1 and 1. Change a count and its array together. */
int NUM_mr_b=48;
int NUM_mr_r=187;
int NUM_mr_i=11;
int NUM_mr_t=1;
int NUM_mr_c=1;
/* The three mw counts likewise match the one-element arrays mw_b, mw_r and mw_i. */
int NUM_mw_bool = 1;
int NUM_mw_real = 1;
int NUM_mw_int = 1;
int serv_ports_used[5];
int _SyncMonitor=0;
int rmt_head[MAXRMT];
int rmt_status[MAXRMT];
QXBOOLEAN rmt_reset[MAXRMT];
int RMT_UNIT;
int  controlNum;
int  NUM_expected_ftios;
int  NUM_expected_rmts;
short _FIRST_DBUG_HDR_INDEX;
short _FIRST_SERV_HDR_INDEX;
short _FIRST_CONF_HDR_INDEX;
 
int using_quick_serv;
 
int using_quick_conf;
 
int _MODBUS_READ[1];
int _MODBUS_WRITE[1];
   int has_expansion;
int _R5_ERROR_CNT;
int _R10_ERROR_CNT;
int _R20_ERROR_CNT;
int _R40_ERROR_CNT;
int _R80_ERROR_CNT;
int _R160_ERROR_CNT;
int ll_expected=FALSE,LLMemType;
QXBOOLEAN ll_b[1];
REAL    ll_r[1];
INTEGER ll_i[1];
struct timer_rec ll_t[1];
struct counter_rec ll_c[1];
int FieldBusUsed;
int HasGdxBlock;
STRNG GdxFileName;
char GdxFileCmd[10];
int num_of_act_corrs;
/* One filler row keeps the array non-empty while numHMIblocks is 0. Its value pointer is NULL. */
const struct ArrayHMI ArrayValuesHMI0[] =
   {
   {-1,-1,(REAL *)NULL, 0},
   };
/* The extern declaration gives the constant external linkage even under C++ rules, where a
   file-scope const would otherwise be local. */
extern const int numHMIblocks;
const int numHMIblocks = 0;
const int sizeofHMIValueArray = 168;
const int num_samp_tunes = 0;
short _last_serv_index[1];
 
/* The extra element in each of these buffers leaves room for the terminating NUL after a text of
   full length. */
char ram_ConfigID[MAX_NV_ID_LEN+1];
char ram_ControlID[MAX_NV_ID_LEN+1];
char ram_Custom1[MAX_NV_STR_LEN+1];
char ram_Custom2[MAX_NV_STR_LEN+1];
char ram_Custom3[MAX_NV_STR_LEN+1];
char ram_Custom4[MAX_NV_STR_LEN+1];
/* init_service stores SERVICE_DEVICE here and hands out the address, so do_update_values notices a
   later change of port. */
int service_device0;
QXOS_PROCESSID ServPid0;
/* Set only when init_service runs with restart other than TRUE. */
QXOS_PROCESSID DisplayPid0;
int _numEEATUNE = 1;
int _numEEITUNES = 0;
int _numEETTUNES = 0;
struct mbuffer mbuf[1];
int mtail[1];
int mhead[1];
QXOS_PROCESSID _GDXConsumerID[1];
QXOS_PROCESSID _GDXProducerID[1];
int NumPerAdaptCurve = 0;
QXBOOLEAN using_data_log;
QXOS_SEMAPHORE ee_sem;
QXOS_PROCESSID TTYTaskPid;
QXOS_PROCESSID FRTimeTaskPid;
/* Each rate group has a process ID, a count of calls left before its release and a slip score, all
   used by MasterClockSched. A frame count still at its static zero becomes -1 on the first call,
   which releases the group at once. */
PROCESSID _R5_pid;
int       _R5_frame_count;
int       _R5_slip_count;

PROCESSID _R10_pid;
int       _R10_frame_count;
int       _R10_slip_count;

PROCESSID _R20_pid;
int       _R20_frame_count;
int       _R20_slip_count;

PROCESSID _R40_pid;
int       _R40_frame_count;
int       _R40_slip_count;

PROCESSID _R80_pid;
int       _R80_frame_count;
int       _R80_slip_count;

PROCESSID _R160_pid;
int       _R160_frame_count;
int       _R160_slip_count;

int *StartFreeRunStack;

int has_fortran;
int rtc_defined;
const char _CdrDate[] = "GOLDEN";
int cpu_type;
/* Each of these counters goes up by one per release of its group and wraps from 255 to 0, so a
   monitor should look for change, not for growth. */
uint8 fx_R5_watchdog;
uint8 fx_R10_watchdog;
uint8 fx_R20_watchdog;
uint8 fx_R40_watchdog;
uint8 fx_R80_watchdog;
uint8 fx_R160_watchdog;
struct tty pram1; /* for tty_port */
int resynced_unit[2];

