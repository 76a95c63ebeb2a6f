/* Declares the globals, task entry points, table sizes and numeric constants that the generated
   application sources share, so that separately compiled files agree on types and dimensions.
   Storage for the ee and uv value tables, the password tables and the ee_ identification strings
   is defined in tmp_ee.c, which takes its table counts from here. Tasks, data moves, priorities
   and counters are declared in parallel sets for the rates R5, R10, R20, R40, R80 and R160. The
   sizes here are a contract: a count or array bound changed here must match the definition, and
   the files using it must be rebuilt. */
extern int num_kep_files;
/* The pointers are constant but the characters they point to are not const by type. The
   declaration gives no length, so a loop over it needs a separate count such as num_kep_files. */
extern char* const kep_definitions[];
/***************************************************
  *** tmp_hdr.h: Dec 17, 2026  23:51:56
  ***************************************************/

#include "QlTcp.h"
#include "QlSerial.h"
#include "QlApiClassic.h"
#include "matlab_rtwtypes.h"
#include "CanSupport.h"
#include "FX_Plus_CanSupport.h"
/* Plain textual renames: after this point any use of these two identifiers, even as a member name,
   becomes the MSCAN one. They come after the CAN headers so that the text of those headers is read
   before the renames take effect. */
#define GetErrorStatus MSCANGetErrorStatus
#define GetTxRxErrorCounters MSCANGetTxRxErrorCounters
/****************************************************/

extern const char sys_control_name[];
extern const char sys_rev_name[];
extern const REAL sys_rev;
extern int _CPUAffinity[];
extern int FT_UNIT;
extern int _errno;
extern int debug_tunable_enable;
extern int ServPort0Sel;
extern int conf_enable;
extern void AllRtCanNtwGoPreOperational(void);
void Coder_New_App_ee_init(void);
extern const char uvAppName[];

/*******************************************************************/
/*  RAM Block-Output Allocation Declarations                       */
/*******************************************************************/


extern int StructDataCount;
/* The element type must already be complete here, because C does not allow arrays of an incomplete
   type; this is one reason the includes come first. The length is left open, so sizeof cannot give
   the number of entries. */
extern QLStructData StructData[];
extern uint8 QLStructDataData[];

extern QXBOOLEAN qxspl_resched;
extern QXBOOLEAN ll_resched;
/* Each move function names its source rate first and its destination second. Among the numbered
   rates, the source always has the lower number: R5 has moves to R10 through R160, while R160 has
   moves only to RLL and RQXSPL. In C before C23 the empty parentheses leave the arguments
   unchecked, so a call passing some by mistake would still compile. */
extern void _R5_R10_move_vals();
extern void _R5_R20_move_vals();
extern void _R5_R40_move_vals();
extern void _R5_R80_move_vals();
extern void _R5_R160_move_vals();
extern void _R5_RLL_move_vals();
extern void _R5_RQXSPL_move_vals();
/* Scheduling flags are declared for neighbouring rates, such as R5 to R10 or R10 to R20, and
   additionally for R5 to R160. Other pairs, such as R5 to R20, have a move function but no flag
   here. */
extern QXBOOLEAN sched_move_R5_R10;
extern QXBOOLEAN sched_move_R5_R160;
extern void _R10_R20_move_vals();
extern void _R10_R40_move_vals();
extern void _R10_R80_move_vals();
extern void _R10_R160_move_vals();
extern void _R10_RLL_move_vals();
extern void _R10_RQXSPL_move_vals();
extern QXBOOLEAN sched_move_R10_R20;
extern void _R20_R40_move_vals();
extern void _R20_R80_move_vals();
extern void _R20_R160_move_vals();
extern void _R20_RLL_move_vals();
extern void _R20_RQXSPL_move_vals();
extern QXBOOLEAN sched_move_R20_R40;
extern void _R40_R80_move_vals();
extern void _R40_R160_move_vals();
extern void _R40_RLL_move_vals();
extern void _R40_RQXSPL_move_vals();
extern QXBOOLEAN sched_move_R40_R80;
extern void _R80_R160_move_vals();
extern void _R80_RLL_move_vals();
extern void _R80_RQXSPL_move_vals();
extern QXBOOLEAN sched_move_R80_R160;
extern void _R160_RLL_move_vals();
extern void _R160_RQXSPL_move_vals();
/* This is a semaphore object rather than a QXBOOLEAN, so it has to be used through the operating
   system's semaphore calls and not tested like the flags around it. */
extern QXOS_SEMAPHORE app_inited;

/* Sets the bound of _eeinittab below. The definition of that table must have exactly this many
   entries, so adding one means updating the count as well. */
#define _SIZE_EETAB  3
#define _SIZE_CALTAB  2
extern  const struct  _meminititem _eeinittab[_SIZE_EETAB];

extern  char _eeMOEDATE[];
extern  const char _uvMOEDATE[];

extern void init_blk_ram(void);
/* The mr_b, mr_r and mr_i arrays have open bounds, and their NUM_ counts are variables. Their
   lengths are therefore read at run time and cannot be used as array sizes or in preprocessor
   conditions. */
extern QXBOOLEAN    mr_b[];
extern int NUM_mr_b;
extern REAL    mr_r[];
extern int NUM_mr_r;
extern INTEGER    mr_i[];
extern int NUM_mr_i;
extern struct time_event mr_t[1];
extern int NUM_mr_t;
extern STRNG mr_c[1];
extern int NUM_mr_c;
/* Unlike the mr_ group, the up_ and dn_ arrays have fixed bounds with macro counts. The number is
   written twice, in the array and in the macro, and nothing ties them together. If up_r grew to 4
   while NUM_up_r stayed 3, a loop up to the macro would skip index 3. */
extern REAL    up_r[3];
#define NUM_up_r 3
extern INTEGER    up_i[1];
#define NUM_up_i 1
extern QXBOOLEAN    up_b[1];
#define NUM_up_b 1
extern struct time_event    up_t[1];
#define NUM_up_t 1
extern STRNG    up_c[1];
#define NUM_up_c 1
extern REAL    dn_r[11];
#define NUM_dn_r 11
extern INTEGER    dn_i[1];
#define NUM_dn_i 1
extern QXBOOLEAN    dn_b[1];
#define NUM_dn_b 1
extern struct time_event    dn_t[1];
#define NUM_dn_t 1
extern STRNG    dn_c[1];
#define NUM_dn_c 1
extern int num_ll_i;
extern int num_ll_b;
extern int num_ll_r;
extern int num_ll_t;
extern int num_ll_c;
extern int NUM_mw_bool;
extern QXBOOLEAN mw_b[1];
extern int NUM_mw_real;
extern REAL mw_r[1];
extern int NUM_mw_int;
extern INTEGER mw_i[1];
/* This count sizes both _eeREAL and _uvREAL, so the two cannot drift apart in length. Keep it at 1
   or more, as standard C has no zero-length arrays; the INTEGER, QXBOOLEAN, QXTIMER and STRNG
   tables follow the same pattern. */
#define _NUM_EEREAL  1
#define _NUM_CALREAL  0
extern REAL _eeREAL[_NUM_EEREAL];
const extern REAL _uvREAL[_NUM_EEREAL];

#define _NUM_EEINTEGER  1
#define _NUM_CALINTEGER  0
extern INTEGER _eeINTEGER[_NUM_EEINTEGER];
const extern INTEGER _uvINTEGER[_NUM_EEINTEGER];

#define _NUM_EEQXBOOLEAN  1
#define _NUM_CALQXBOOLEAN  0
extern QXBOOLEAN _eeQXBOOLEAN[_NUM_EEQXBOOLEAN];
const extern QXBOOLEAN _uvQXBOOLEAN[_NUM_EEQXBOOLEAN];

#define _NUM_EEQXTIMER  1
#define _NUM_CALQXTIMER  0
extern QXTIMER _eeQXTIMER[_NUM_EEQXTIMER];
const extern QXTIMER _uvQXTIMER[_NUM_EEQXTIMER];

#define _NUM_EESTRNG  1
#define _NUM_CALSTRNG  0
extern STRNG _eeSTRNG[_NUM_EESTRNG];
const extern STRNG _uvSTRNG[_NUM_EESTRNG];


/*******************************************************************/
/*  End of RAM Block-Output Allocation Declarations                */
/*******************************************************************/

extern int serv_ports_used[];
extern void _check_service_print(void);
extern int _SyncMonitor;
extern int rmt_head[];
extern int rmt_status[];
extern void UpdateSpecialCaseValues(void);
extern void reset_io_modules(void);
extern void reset_orvant_modules(void);
extern void iolock_broadcast(Uint8);
extern void key_broadcast(short);
extern struct TCPaccept TCPMods[];
extern int resync_rmts(int rmt);
extern int RMT_UNIT;
extern int init_rmts(void);
extern int  controlNum;
extern int  NUM_expected_ftios;
extern int  NUM_expected_rmts;
extern void get_real_time1(void);
extern void resync_ftios(int ft);
extern void resync_control(int dev_num);
extern void init_io(void);
/* In C an extern const int is not a constant expression. It can limit a loop, but it cannot size a
   static array or serve as a case label; the same holds for SIOBoards. */
extern const int ETHBoards;
extern const struct enpbrd enpbrdtab[1];
extern const int board_to_slot[];
extern void reset_sio4c(void);
extern const int SIOBoards;
extern const int SIOAddress[];

extern struct sio_brd SIODevice[1];

extern void sio_control(int port);
/* Takes a void pointer and returns QXOS_PROCESS, the same signature as ttytask and FRTimeTask,
   rather than that of an ordinary void helper such as ft_rmt_run. */
extern QXOS_PROCESS cal_all_ft_act(void *pParam);
extern void ft_rmt_run(void);
extern int using_quick_serv;
 
extern int using_quick_conf;
 
extern void special_case_tune(ADDRESS tune_addr, int serv_num);
extern int _MODBUS_READ[];
extern int _MODBUS_WRITE[];
extern void RTinit_blks(void);
extern void init_blks(void);
   extern int has_expansion;
extern QXBOOLEAN _SYS_INFO_PS1_FLT;
extern QXBOOLEAN _SYS_INFO_PS2_FLT;
extern QXBOOLEAN _SYS_INFO_FAN_FLT;
extern QXBOOLEAN _SYS_INFO_ALARM;
extern QXBOOLEAN _SYS_INFO_UPDATE_EE;
extern QXBOOLEAN _SYS_INFO_LOCK_IO;
extern QXBOOLEAN _SYS_INFO_RG_SLIP;
extern QXBOOLEAN _SYS_INFO_S_PWD;
extern QXBOOLEAN _SYS_INFO_C_PWD;
extern QXBOOLEAN _SYS_INFO_EE_BUSY;
extern QXBOOLEAN _SYS_INFO_FAULT;
extern QXBOOLEAN _SYS_INFO_ALM_RST;
extern QXBOOLEAN _SYS_INFO_STOP_PER;
extern QXBOOLEAN _SYS_INFO_LOCK_PER;
extern QXBOOLEAN _SYS_INFO_TEMP_ALM_A;
extern QXBOOLEAN _SYS_INFO_TEMP_ALM_B;
extern QXBOOLEAN _SYS_INFO_TEMP_ALM_C;
extern QXBOOLEAN _SYS_INFO_A_FAULT;
extern QXBOOLEAN _SYS_INFO_B_FAULT;
extern QXBOOLEAN _SYS_INFO_C_FAULT;
extern struct time_event _SYS_INFO_TS_CLOCK;
/* The suffixes run downwards from 8 to 3. There is no 1 or 2, so these names cannot be treated as
   a complete sequence starting at 1. */
extern struct time_event _SYS_INFO_TS_CLOCK_8;
extern struct time_event _SYS_INFO_TS_CLOCK_7;
extern struct time_event _SYS_INFO_TS_CLOCK_6;
extern struct time_event _SYS_INFO_TS_CLOCK_5;
extern struct time_event _SYS_INFO_TS_CLOCK_4;
extern struct time_event _SYS_INFO_TS_CLOCK_3;
extern void _R5_iogather(void);
/* The pid_2 structures are listed under the rate group they are declared with: three here under R5
   and two under each of the other five rates, 13 in total. Each is a separate named global, so
   code reaches it by name and not by index. */
extern struct pid_2   BLEED_1_PID_21_vars;
extern struct pid_2   FLOW_2_PID_66_vars;
extern struct pid_2   FUEL_1_PID_53_vars;
extern int _R5_ERROR_CNT;
extern PROCESS _R5_TASK(void *pParam);
extern void _R5_TASK_1(void);
extern void _R10_iogather(void);
extern struct pid_2   LOAD_1_PID_117_vars;
extern struct pid_2   SPEED_1_PID_39_vars;
extern int _R10_ERROR_CNT;
extern PROCESS _R10_TASK(void *pParam);
extern void _R10_TASK_1(void);
extern void _R20_iogather(void);
extern struct pid_2   FUEL_2_PID_114_vars;
extern struct pid_2   TEMP_1_PID_105_vars;
extern int _R20_ERROR_CNT;
extern PROCESS _R20_TASK(void *pParam);
extern void _R20_TASK_1(void);
extern void _R40_iogather(void);
extern struct pid_2   PRESS_1_PID_97_vars;
extern struct pid_2   SPEED_2_PID_63_vars;
extern int _R40_ERROR_CNT;
extern PROCESS _R40_TASK(void *pParam);
extern void _R40_TASK_1(void);
extern void _R80_iogather(void);
extern struct pid_2   FLOW_1_PID_89_vars;
extern struct pid_2   TEMP_2_PID_59_vars;
extern int _R80_ERROR_CNT;
extern PROCESS _R80_TASK(void *pParam);
extern void _R80_TASK_1(void);
extern void _R160_iogather(void);
extern struct pid_2   PRESS_2_PID_88_vars;
extern struct pid_2   VALVE_1_PID_2_vars;
extern int _R160_ERROR_CNT;
extern PROCESS _R160_TASK(void *pParam);
extern void _R160_TASK_1(void);
extern QXBOOLEAN AllRgExecuted;
extern QXBOOLEAN AllRgExecutedwMMM;
extern REAL _zblock[26];
extern QXBOOLEAN _zblockb[13];
extern const int TunePortZeroPtr;
extern int LLMemType;
extern int ll_expected;
/* The suffixes differ from the other groups. ll_t holds timer_rec and ll_c holds counter_rec,
   whereas mr_t, up_t and dn_t hold time_event and mr_c, up_c and dn_c hold STRNG. Code copied from
   one group to another therefore needs its types checked. */
extern QXBOOLEAN        ll_b[1];
extern REAL           ll_r[1];
extern INTEGER        ll_i[1];
extern struct timer_rec ll_t[1];
extern struct counter_rec ll_c[1];
extern int FieldBusUsed;
extern int HasGdxBlock;
extern STRNG GdxFileName;
extern char GdxFileCmd[];
extern int _UseKeyPad;
extern int num_of_act_corrs;
/* A compile-time zero beside the variable num_of_act_corrs. The macro can be used in preprocessor
   conditions and array bounds, which the variable cannot, so the two need to be kept in step. */
#define const_num_of_act_corrs  0
/* Three QXBOOLEAN pointers are followed by six INTEGER pointers. The compiler cannot detect two
   swapped arguments of the same type, such as pTime and pActiveTime, so check the order at each
   call. */
extern short ReadEventMgrShelf( struct EventMgr Events[], short usShelf, QXBOOLEAN* pActive, QXBOOLEAN* pPending, QXBOOLEAN* pMil,INTEGER* pOccurrences, INTEGER* pCount, INTEGER* pTime, INTEGER* pActiveTime, INTEGER* pPrevActiveTime,INTEGER* pRuntime);
extern unsigned short GetLatchAESize( INTEGER iLatchAE );
/* The index has the same unsigned short type that GetLatchAESize returns, so a loop counter of
   that type compares with the size without a sign change. */
extern short GetNextLatchAEInfo( INTEGER iLatchAE, unsigned short index, unsigned short* pEventID, struct time_event * pTime );
extern const int sizeofHMIValueArray;
#define _SIZE_DBUG_VARS       2
#define _SIZE_DBUG_HDRS       2
#define _LAST_DBUG_HDR_INDEX  0
#define _LAST_QSERV_HDR_INDEX 0
#define _LAST_QCONF_HDR_INDEX 0
#define _SIZE_CONF_BLKS       0
#define _SIZE_CONF_HDRS       0
/* With zero headers the last index is -1, so a signed loop from 0 while i <= -1 runs no passes.
   Keep the counter signed: compared with an unsigned int, -1 converts to the largest value and the
   loop would run on past the empty table. */
#define _LAST_CONF_HDR_INDEX  -1
#define _SIZE_SERV_BLKS       0
#define _SIZE_SERV_HDRS       0
#define _LAST_SERV_HDR_INDEX  -1
/* The iSize constants are objects read from the linked program, while the _SIZE_ macros are fixed
   when each file is compiled. A file that uses the macros must be rebuilt after a size changes. */
extern const INTEGER iSizeConfBlks;
extern const INTEGER iSizeConfHdrs;
extern const INTEGER iSizeHotBlks;
extern const INTEGER iSizeServBlks;
extern const INTEGER iSizeServHdrs;
/****************************************************************************/
extern void init_first_dbug_service(void);
extern void init_ll_ram(void);
extern void _load_conf_values(void);
#include "serv.h"
/* The element type has to be complete for this array declaration to compile, so the include just
   above must stay ahead of it. */
extern struct s_g _g[1];
extern void init_service(int restart);
extern short service_pwds[1];
extern short debug_pwds[1];
extern short config_pwds[1];
extern short fault_pwds[1];
extern short act_corr_pwds[1];
extern short ee_dnld_pwds[1];
extern char ee_ConfigID[MAX_NV_ID_LEN+1];
extern char ee_ControlID[MAX_NV_ID_LEN+1];
extern char ee_Custom1[MAX_NV_STR_LEN+1];
extern char ee_Custom2[MAX_NV_STR_LEN+1];
extern char ee_Custom3[MAX_NV_STR_LEN+1];
extern char ee_Custom4[MAX_NV_STR_LEN+1];
extern char ram_ConfigID[MAX_NV_ID_LEN+1];
extern char ram_ControlID[MAX_NV_ID_LEN+1];
extern char ram_Custom1[MAX_NV_STR_LEN+1];
extern char ram_Custom2[MAX_NV_STR_LEN+1];
extern char ram_Custom3[MAX_NV_STR_LEN+1];
extern char ram_Custom4[MAX_NV_STR_LEN+1];
extern int service_device0;
extern void set_service_pwds(void);
extern QXOS_PROCESSID ServPid0;
extern QXOS_PROCESSID DisplayPid0;
extern int _numEEATUNE;
extern int _numEEITUNES;
extern int _numEETTUNES;
extern const int SidZipBuffer[];
extern const int SidZipBufferSize;
extern void reinit_rtc(void);
extern QXBOOLEAN GlobalSerialEEEnable;
extern QXBOOLEAN DisableUpdateChecksum;
extern QXOS_SEMAPHORE ee_update_sem;
extern int CheckSumWrites;
extern QXBOOLEAN UpdateEeOneshot;
extern QXBOOLEAN QXSPUpdateDone;
extern int NumPerAdaptCurve;
/* Takes a char pointer, so a table of another type needs a cast. init_REAL_mem below is typed for
   REAL and also takes the value to store, which suits a start value other than zero. */
extern void zero_mem(char *strt, int size);
extern void init_REAL_mem(REAL *strt, int nreals, REAL val);
extern void ee_error(void);  /* Defined by HW platform support code */
extern void update_ee(void);
extern QXBOOLEAN new_application_flag;

extern QXOS_SEMAPHORE ee_sem;
extern void init_eeram(void);
extern int init_application(void);
extern void init_stest(void);
extern QXOS_PROCESSID TTYTaskPid;
extern QXOS_PROCESSID FRTimeTaskPid;
extern QXOS_PROCESS ttytask(void *pParam);
extern QXOS_PROCESS FRTimeTask(void *pParam);
/* Priorities step down by one from R5 to R160: with NPROC at 100, R5 would get 99 and R160 would
   get 94. The parentheses keep the subtraction whole inside a larger expression. A new rate must
   take its own slot in this order, or two tasks would share a number. */
#define _prio_R5  (NPROC-1)
extern PROCESSID _R5_pid;
/* Repeats the earlier declaration of this task. C accepts that as long as both agree, so a change
   of signature must be made in both places; the other five rates are declared twice in the same
   way. */
extern PROCESS   _R5_TASK(void *pParam);
extern int       _R5_frame_count;
extern int       _R5_slip_count;

#define _prio_R10  (NPROC-2)
extern PROCESSID _R10_pid;
extern PROCESS   _R10_TASK(void *pParam);
extern int       _R10_frame_count;
extern int       _R10_slip_count;

#define _prio_R20  (NPROC-3)
extern PROCESSID _R20_pid;
extern PROCESS   _R20_TASK(void *pParam);
extern int       _R20_frame_count;
extern int       _R20_slip_count;

#define _prio_R40  (NPROC-4)
extern PROCESSID _R40_pid;
extern PROCESS   _R40_TASK(void *pParam);
extern int       _R40_frame_count;
extern int       _R40_slip_count;

#define _prio_R80  (NPROC-5)
extern PROCESSID _R80_pid;
extern PROCESS   _R80_TASK(void *pParam);
extern int       _R80_frame_count;
extern int       _R80_slip_count;

#define _prio_R160  (NPROC-6)
extern PROCESSID _R160_pid;
extern PROCESS   _R160_TASK(void *pParam);
extern int       _R160_frame_count;
extern int       _R160_slip_count;

extern int *StartFreeRunStack;

extern int has_fortran;
#define NUM_TICKS_IN_INTVL 100
#define INTVL_DIVISOR 96;
extern void KillEthernetStatusMonitorProcess(void);
extern int rtc_defined;
extern const char _CdrDate[];
extern void MasterClockSched(void);
extern short OldKey;
extern REAL GatherTime;
extern short key;
extern short cur_key;
extern int cpu_type;
/* The watchdog variables are eight bits wide and hold 0 to 255, so incrementing 255 gives 0.
   Compare them for change rather than for a growing value, unlike the int frame counters. */
extern uint8 fx_R5_watchdog;
extern uint8 fx_R10_watchdog;
extern uint8 fx_R20_watchdog;
extern uint8 fx_R40_watchdog;
extern uint8 fx_R80_watchdog;
extern int qx_sleep_ticks;
extern uint8 fx_R160_watchdog;
extern const QXBOOLEAN Dev0Invalid;
extern struct tty pram1;
extern const int dev_init_table[];
extern void CheckTTYControlPrams(void);
extern void CheckSIOControlPrams(int);

/* All generated RealConstant reference names */
#define RC_0_0          RC(       0.0, 0x00000000)
/* Each constant gives the same number twice, as a decimal and as a hex word with 16 fraction bits.
   For 2.225, the 2 goes in the upper half and 0.225 * 65536 = 14745.6 rounds to 14746, or 0x399A,
   giving 0x0002399A. Change both forms together, or the two arguments will disagree. */
#define RC_2_0          RC(       2.0, 0x00020000)
#define RC_0_5          RC(       0.5, 0x00008000)
#define RC_100_0        RC(     100.0, 0x00640000)
#define RC_2_225        RC(     2.225, 0x0002399A)
#define RC_8_125        RC(     8.125, 0x00082000)
#define RC_5_525        RC(     5.525, 0x00058666)
#define RC_10_325       RC(    10.325, 0x000A5333)
#define RC_4_425        RC(     4.425, 0x00046CCD)
#define RC_3_325        RC(     3.325, 0x00035333)
/* Negative values use two's complement in the hex word: -1.0 is -65536, which in 32 bits is
   0xFFFF0000. */
#define RCminus_1_0     RC(      -1.0, 0xFFFF0000)
#define RC_1_0          RC(       1.0, 0x00010000)
#define RC_4_0          RC(       4.0, 0x00040000)
#define RC_12_525       RC(    12.525, 0x000C8666)
#define RC_11_425       RC(    11.425, 0x000B6CCD)
#define RC_0_025        RC(     0.025, 0x00000666)
#define RC_7_025        RC(     7.025, 0x00070666)
#define RC_9_225        RC(     9.225, 0x0009399A)
#define RC_6_625        RC(     6.625, 0x0006A000)
#define RC_1_125        RC(     1.125, 0x00012000)
#define RC_2_5          RC(       2.5, 0x00028000)
#define RCminus_10_0    RC(     -10.0, 0xFFF60000)
#define RC_10_0         RC(      10.0, 0x000A0000)
/* Small values lose precision in the hex form: 0.005 * 65536 = 327.68 is stored as 328, or 0x148,
   which reads back as about 0.005005. */
#define RC_0_005        RC(     0.005, 0x00000148)
#define RC_8_625        RC(     8.625, 0x0008A000)
#define RC_14_525       RC(    14.525, 0x000E8666)
#define RC_2_025        RC(     2.025, 0x00020666)
#define RC_0_01         RC(      0.01, 0x0000028F)
#define RC_9_025        RC(     9.025, 0x00090666)
#define RC_3_125        RC(     3.125, 0x00032000)
#define RC_0_02         RC(      0.02, 0x0000051F)
#define RC_10_125       RC(    10.125, 0x000A2000)
#define RC_4_225        RC(     4.225, 0x0004399A)
#define RC_0_04         RC(      0.04, 0x00000A3D)
#define RC_5_325        RC(     5.325, 0x00055333)
#define RC_11_225       RC(    11.225, 0x000B399A)
#define RC_0_08         RC(      0.08, 0x0000147B)
#define RC_6_425        RC(     6.425, 0x00066CCD)
#define RC_12_325       RC(    12.325, 0x000C5333)
#define RC_0_16         RC(      0.16, 0x000028F6)
#define RC_13_425       RC(    13.425, 0x000D6CCD)
#define RC_7_525        RC(     7.525, 0x00078666)
