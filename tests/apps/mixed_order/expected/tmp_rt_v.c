/***************************************************
  *** tmp_rt_v.c: Dec 17, 2026  06:47:42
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

INTEGER tmrSectionStart __attribute__ ((section ("tmrSection"))) =0;
/* The text takes 24 characters and a NUL, so three of the 28 bytes are left over, and the language
   fills them with zeros. */
const char _uvMOEDATE[28] =
   {
   "Thu Dec 17 06:47:42 2026"
   };

/*******************************************************************/
/*  RT RAM Block-Output Allocation Declarations                    */
/*******************************************************************/

QXBOOLEAN qxspl_resched;
QXBOOLEAN ll_resched;
/* MasterClockSched raises each of these move flags when the slower group of the pair falls due. It
   does not clear them, so that is left to whoever consumes them. */
QXBOOLEAN sched_move_R5_R10;
QXBOOLEAN sched_move_R5_R160;
QXBOOLEAN sched_move_R10_R20;
QXBOOLEAN sched_move_R20_R40;
QXBOOLEAN sched_move_R40_R80;
QXBOOLEAN sched_move_R80_R160;
/* Elements 39 to 44 are rewritten from the _SYS_INFO flags on each MasterClockSched call, so a
   value stored there by other code does not last. */
QXBOOLEAN mr_b[48];
/* RTinit_blks stores addresses of these elements in the PID records. Renumbering the array means
   changing those assignments too. */
REAL mr_r[187];
INTEGER mr_i[11];
struct time_event mr_t[1];
STRNG mr_c[1];
REAL up_r[3];
INTEGER up_i[1];
QXBOOLEAN up_b[1];
struct time_event up_t[1];
STRNG up_c[1];
REAL dn_r[11];
INTEGER dn_i[1];
QXBOOLEAN dn_b[1];
struct time_event dn_t[1];
STRNG dn_c[1];
int num_ll_i;
int num_ll_b;
int num_ll_r;
int num_ll_t;
int num_ll_c;
QXBOOLEAN mw_b[1];
REAL mw_r[1];
INTEGER mw_i[1];
/* Returns NULL whatever the slot, so a caller must test the result before using it. */
int * ConvertToSlot(int Slot, int IsRtss)
   {
   return((int *)NULL);
   }

QXBOOLEAN _SYS_INFO_PS1_FLT;
QXBOOLEAN _SYS_INFO_PS2_FLT;
QXBOOLEAN _SYS_INFO_FAN_FLT;
QXBOOLEAN _SYS_INFO_ALARM;
QXBOOLEAN _SYS_INFO_UPDATE_EE;
QXBOOLEAN _SYS_INFO_LOCK_IO;
/* Copied over mr_b[41] at the start of each MasterClockSched call. A slip mark set there lasts
   only until the next call unless this flag is set too. */
QXBOOLEAN _SYS_INFO_RG_SLIP;
QXBOOLEAN _SYS_INFO_S_PWD;
QXBOOLEAN _SYS_INFO_C_PWD;
QXBOOLEAN _SYS_INFO_EE_BUSY;
QXBOOLEAN _SYS_INFO_FAULT;
QXBOOLEAN _SYS_INFO_ALM_RST;
QXBOOLEAN _SYS_INFO_STOP_PER;
QXBOOLEAN _SYS_INFO_LOCK_PER;
QXBOOLEAN _SYS_INFO_TEMP_ALM_A;
QXBOOLEAN _SYS_INFO_TEMP_ALM_B;
QXBOOLEAN _SYS_INFO_TEMP_ALM_C;
QXBOOLEAN _SYS_INFO_A_FAULT;
QXBOOLEAN _SYS_INFO_B_FAULT;
QXBOOLEAN _SYS_INFO_C_FAULT;
struct time_event _SYS_INFO_TS_CLOCK;
struct time_event _SYS_INFO_TS_CLOCK_8;
struct time_event _SYS_INFO_TS_CLOCK_7;
struct time_event _SYS_INFO_TS_CLOCK_6;
struct time_event _SYS_INFO_TS_CLOCK_5;
struct time_event _SYS_INFO_TS_CLOCK_4;
struct time_event _SYS_INFO_TS_CLOCK_3;
/* The thirteen PID records start zeroed, with null pointers for their inputs and outputs.
   RTinit_blks must fill them before any block uses them. */
struct pid_2   BLEED_1_PID_21_vars;
struct pid_2   FLOW_2_PID_66_vars;
struct pid_2   FUEL_1_PID_53_vars;
struct pid_2   LOAD_1_PID_117_vars;
struct pid_2   SPEED_1_PID_39_vars;
struct pid_2   FUEL_2_PID_114_vars;
struct pid_2   TEMP_1_PID_105_vars;
struct pid_2   PRESS_1_PID_97_vars;
struct pid_2   SPEED_2_PID_63_vars;
struct pid_2   FLOW_1_PID_89_vars;
struct pid_2   TEMP_2_PID_59_vars;
struct pid_2   PRESS_2_PID_88_vars;
struct pid_2   VALVE_1_PID_2_vars;
QXBOOLEAN AllRgExecuted;
QXBOOLEAN AllRgExecutedwMMM;
REAL _zblock[26];
QXBOOLEAN _zblockb[13];

void reset_orvant_modules(void)
   {
   }
const INTEGER  MAXProc = NPROC-7;
struct tasktime tasktimes_rg[9];
struct tasktime tasktimes_non_rg;
/* Placed in the same named section as tmrSectionStart rather than in the default data area, so the
   linker positions both by that section's rules. */
INTEGER tmrSectionEnd __attribute__ ((section ("tmrSection"))) =0;
