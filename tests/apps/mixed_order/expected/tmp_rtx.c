/***************************************************
  *** tmp_rtx.c: Dec 17, 2026  04:40:59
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

void RTinit_blks(void)
{
   PSW ps;
   REAL tr1;
   volatile int i,j,ti1;
   uint16 tuc1;
   uint16 tus1;
   uint16 ts1;
   uint16 ts2;
   int FastestMatlabModelRate;
   num_chassis = 0;

/* Each PID record below gets the same gains, limits and mode flags. Only the mr_r slots and
   time_inc differ from one to another, so a change to a shared setting has to be repeated in all
   thirteen blocks. */
BLEED_1_PID_21_vars.i_gain     = RC_0_5;
BLEED_1_PID_21_vars.p_gain     = RC_2_0;
BLEED_1_PID_21_vars.sdr        = RC_100_0;
BLEED_1_PID_21_vars.i_gain_min = RC_0_0;
/* These are addresses, not copies: the record works directly on mr_r, whose static storage keeps
   the pointers valid for the whole run. The slots are consecutive, with output at 1 and x1, x2, x3
   and x5 at 2 to 5. */
BLEED_1_PID_21_vars.x1         = &mr_r[2];
BLEED_1_PID_21_vars.x2         = &mr_r[3];
BLEED_1_PID_21_vars.x3         = &mr_r[4];
BLEED_1_PID_21_vars.x5         = &mr_r[5];
BLEED_1_PID_21_vars.output     = &mr_r[1];
BLEED_1_PID_21_vars.thresh     = RC_0_0;
/* minout and maxout give the output range, here the constants for 0 and 100, the same for every
   loop. */
BLEED_1_PID_21_vars.minout     = RC_0_0;
BLEED_1_PID_21_vars.maxout     = RC_100_0;
/* The time step must match the rate at which the block is run, since a PID scales its integral and
   rate terms by it. The steps used here run 0.005, 0.01, 0.02, 0.04, 0.08 and 0.16, the same 1, 2,
   4, 8, 16 and 32 ratios as the frame count reloads in MasterClockSched. */
BLEED_1_PID_21_vars.time_inc   = RC_0_005;
BLEED_1_PID_21_vars.type       = 0;
BLEED_1_PID_21_vars.rate_cntl  = FALSE;
BLEED_1_PID_21_vars.p_only     = FALSE;

FLOW_2_PID_66_vars.i_gain     = RC_0_5;
FLOW_2_PID_66_vars.p_gain     = RC_2_0;
FLOW_2_PID_66_vars.sdr        = RC_100_0;
FLOW_2_PID_66_vars.i_gain_min = RC_0_0;
/* The layout repeats with the output at 13 and the four x slots at 14 to 17. Slots 6 to 12 are not
   touched by this routine. */
FLOW_2_PID_66_vars.x1         = &mr_r[14];
FLOW_2_PID_66_vars.x2         = &mr_r[15];
FLOW_2_PID_66_vars.x3         = &mr_r[16];
FLOW_2_PID_66_vars.x5         = &mr_r[17];
FLOW_2_PID_66_vars.output     = &mr_r[13];
FLOW_2_PID_66_vars.thresh     = RC_0_0;
FLOW_2_PID_66_vars.minout     = RC_0_0;
FLOW_2_PID_66_vars.maxout     = RC_100_0;
/* Same step as the BLEED_1 record, so both belong to a rate of one R5 tick. */
FLOW_2_PID_66_vars.time_inc   = RC_0_005;
FLOW_2_PID_66_vars.type       = 0;
FLOW_2_PID_66_vars.rate_cntl  = FALSE;
FLOW_2_PID_66_vars.p_only     = FALSE;

FUEL_1_PID_53_vars.i_gain     = RC_0_5;
FUEL_1_PID_53_vars.p_gain     = RC_2_0;
FUEL_1_PID_53_vars.sdr        = RC_100_0;
FUEL_1_PID_53_vars.i_gain_min = RC_0_0;
/* The first three records start 12 slots apart, at 1, 13 and 25, but the next starts at 43. The
   spacing is not constant, so slot numbers cannot be worked out from a record's position in the
   list. */
FUEL_1_PID_53_vars.x1         = &mr_r[26];
FUEL_1_PID_53_vars.x2         = &mr_r[27];
FUEL_1_PID_53_vars.x3         = &mr_r[28];
FUEL_1_PID_53_vars.x5         = &mr_r[29];
FUEL_1_PID_53_vars.output     = &mr_r[25];
FUEL_1_PID_53_vars.thresh     = RC_0_0;
FUEL_1_PID_53_vars.minout     = RC_0_0;
FUEL_1_PID_53_vars.maxout     = RC_100_0;
/* Last of the three records with the 0.005 step. */
FUEL_1_PID_53_vars.time_inc   = RC_0_005;
FUEL_1_PID_53_vars.type       = 0;
FUEL_1_PID_53_vars.rate_cntl  = FALSE;
FUEL_1_PID_53_vars.p_only     = FALSE;

LOAD_1_PID_117_vars.i_gain     = RC_0_5;
LOAD_1_PID_117_vars.p_gain     = RC_2_0;
LOAD_1_PID_117_vars.sdr        = RC_100_0;
LOAD_1_PID_117_vars.i_gain_min = RC_0_0;
LOAD_1_PID_117_vars.x1         = &mr_r[44];
LOAD_1_PID_117_vars.x2         = &mr_r[45];
LOAD_1_PID_117_vars.x3         = &mr_r[46];
LOAD_1_PID_117_vars.x5         = &mr_r[47];
LOAD_1_PID_117_vars.output     = &mr_r[43];
LOAD_1_PID_117_vars.thresh     = RC_0_0;
LOAD_1_PID_117_vars.minout     = RC_0_0;
LOAD_1_PID_117_vars.maxout     = RC_100_0;
/* From here the step is 0.01, two ticks of 0.005, which fits the R10 reload of 2. */
LOAD_1_PID_117_vars.time_inc   = RC_0_01;
LOAD_1_PID_117_vars.type       = 0;
LOAD_1_PID_117_vars.rate_cntl  = FALSE;
LOAD_1_PID_117_vars.p_only     = FALSE;

SPEED_1_PID_39_vars.i_gain     = RC_0_5;
SPEED_1_PID_39_vars.p_gain     = RC_2_0;
SPEED_1_PID_39_vars.sdr        = RC_100_0;
SPEED_1_PID_39_vars.i_gain_min = RC_0_0;
/* Slots 55 to 59 belong to this record alone. No two records share a slot, and an overlap would
   let one loop overwrite the state of another. */
SPEED_1_PID_39_vars.x1         = &mr_r[56];
SPEED_1_PID_39_vars.x2         = &mr_r[57];
SPEED_1_PID_39_vars.x3         = &mr_r[58];
SPEED_1_PID_39_vars.x5         = &mr_r[59];
SPEED_1_PID_39_vars.output     = &mr_r[55];
SPEED_1_PID_39_vars.thresh     = RC_0_0;
SPEED_1_PID_39_vars.minout     = RC_0_0;
SPEED_1_PID_39_vars.maxout     = RC_100_0;
SPEED_1_PID_39_vars.time_inc   = RC_0_01;
SPEED_1_PID_39_vars.type       = 0;
SPEED_1_PID_39_vars.rate_cntl  = FALSE;
SPEED_1_PID_39_vars.p_only     = FALSE;

FUEL_2_PID_114_vars.i_gain     = RC_0_5;
FUEL_2_PID_114_vars.p_gain     = RC_2_0;
FUEL_2_PID_114_vars.sdr        = RC_100_0;
FUEL_2_PID_114_vars.i_gain_min = RC_0_0;
FUEL_2_PID_114_vars.x1         = &mr_r[72];
FUEL_2_PID_114_vars.x2         = &mr_r[73];
FUEL_2_PID_114_vars.x3         = &mr_r[74];
FUEL_2_PID_114_vars.x5         = &mr_r[75];
FUEL_2_PID_114_vars.output     = &mr_r[71];
FUEL_2_PID_114_vars.thresh     = RC_0_0;
FUEL_2_PID_114_vars.minout     = RC_0_0;
FUEL_2_PID_114_vars.maxout     = RC_100_0;
/* A step of 0.02 is four ticks of 0.005, in line with the R20 reload of 4. */
FUEL_2_PID_114_vars.time_inc   = RC_0_02;
FUEL_2_PID_114_vars.type       = 0;
FUEL_2_PID_114_vars.rate_cntl  = FALSE;
FUEL_2_PID_114_vars.p_only     = FALSE;

TEMP_1_PID_105_vars.i_gain     = RC_0_5;
TEMP_1_PID_105_vars.p_gain     = RC_2_0;
TEMP_1_PID_105_vars.sdr        = RC_100_0;
TEMP_1_PID_105_vars.i_gain_min = RC_0_0;
TEMP_1_PID_105_vars.x1         = &mr_r[88];
TEMP_1_PID_105_vars.x2         = &mr_r[89];
TEMP_1_PID_105_vars.x3         = &mr_r[90];
TEMP_1_PID_105_vars.x5         = &mr_r[91];
/* The output takes slot 87, just below x1 at 88. The output slot comes before the x slots in every
   record, although it is assigned after them. */
TEMP_1_PID_105_vars.output     = &mr_r[87];
TEMP_1_PID_105_vars.thresh     = RC_0_0;
TEMP_1_PID_105_vars.minout     = RC_0_0;
TEMP_1_PID_105_vars.maxout     = RC_100_0;
TEMP_1_PID_105_vars.time_inc   = RC_0_02;
TEMP_1_PID_105_vars.type       = 0;
TEMP_1_PID_105_vars.rate_cntl  = FALSE;
TEMP_1_PID_105_vars.p_only     = FALSE;

PRESS_1_PID_97_vars.i_gain     = RC_0_5;
PRESS_1_PID_97_vars.p_gain     = RC_2_0;
PRESS_1_PID_97_vars.sdr        = RC_100_0;
PRESS_1_PID_97_vars.i_gain_min = RC_0_0;
PRESS_1_PID_97_vars.x1         = &mr_r[105];
PRESS_1_PID_97_vars.x2         = &mr_r[106];
PRESS_1_PID_97_vars.x3         = &mr_r[107];
PRESS_1_PID_97_vars.x5         = &mr_r[108];
PRESS_1_PID_97_vars.output     = &mr_r[104];
PRESS_1_PID_97_vars.thresh     = RC_0_0;
PRESS_1_PID_97_vars.minout     = RC_0_0;
PRESS_1_PID_97_vars.maxout     = RC_100_0;
/* A step of 0.04 is eight ticks, in line with the R40 reload of 8. */
PRESS_1_PID_97_vars.time_inc   = RC_0_04;
PRESS_1_PID_97_vars.type       = 0;
PRESS_1_PID_97_vars.rate_cntl  = FALSE;
PRESS_1_PID_97_vars.p_only     = FALSE;

SPEED_2_PID_63_vars.i_gain     = RC_0_5;
SPEED_2_PID_63_vars.p_gain     = RC_2_0;
SPEED_2_PID_63_vars.sdr        = RC_100_0;
SPEED_2_PID_63_vars.i_gain_min = RC_0_0;
SPEED_2_PID_63_vars.x1         = &mr_r[117];
SPEED_2_PID_63_vars.x2         = &mr_r[118];
SPEED_2_PID_63_vars.x3         = &mr_r[119];
SPEED_2_PID_63_vars.x5         = &mr_r[120];
SPEED_2_PID_63_vars.output     = &mr_r[116];
SPEED_2_PID_63_vars.thresh     = RC_0_0;
SPEED_2_PID_63_vars.minout     = RC_0_0;
SPEED_2_PID_63_vars.maxout     = RC_100_0;
/* Shares the 0.04 step with PRESS_1. If this loop is moved to another rate group, this value has
   to move with it. */
SPEED_2_PID_63_vars.time_inc   = RC_0_04;
SPEED_2_PID_63_vars.type       = 0;
SPEED_2_PID_63_vars.rate_cntl  = FALSE;
SPEED_2_PID_63_vars.p_only     = FALSE;

FLOW_1_PID_89_vars.i_gain     = RC_0_5;
FLOW_1_PID_89_vars.p_gain     = RC_2_0;
FLOW_1_PID_89_vars.sdr        = RC_100_0;
FLOW_1_PID_89_vars.i_gain_min = RC_0_0;
FLOW_1_PID_89_vars.x1         = &mr_r[133];
FLOW_1_PID_89_vars.x2         = &mr_r[134];
FLOW_1_PID_89_vars.x3         = &mr_r[135];
FLOW_1_PID_89_vars.x5         = &mr_r[136];
FLOW_1_PID_89_vars.output     = &mr_r[132];
FLOW_1_PID_89_vars.thresh     = RC_0_0;
FLOW_1_PID_89_vars.minout     = RC_0_0;
FLOW_1_PID_89_vars.maxout     = RC_100_0;
/* A step of 0.08 is sixteen ticks, in line with the R80 reload of 16. */
FLOW_1_PID_89_vars.time_inc   = RC_0_08;
FLOW_1_PID_89_vars.type       = 0;
FLOW_1_PID_89_vars.rate_cntl  = FALSE;
FLOW_1_PID_89_vars.p_only     = FALSE;

TEMP_2_PID_59_vars.i_gain     = RC_0_5;
TEMP_2_PID_59_vars.p_gain     = RC_2_0;
TEMP_2_PID_59_vars.sdr        = RC_100_0;
TEMP_2_PID_59_vars.i_gain_min = RC_0_0;
TEMP_2_PID_59_vars.x1         = &mr_r[145];
TEMP_2_PID_59_vars.x2         = &mr_r[146];
TEMP_2_PID_59_vars.x3         = &mr_r[147];
TEMP_2_PID_59_vars.x5         = &mr_r[148];
TEMP_2_PID_59_vars.output     = &mr_r[144];
TEMP_2_PID_59_vars.thresh     = RC_0_0;
TEMP_2_PID_59_vars.minout     = RC_0_0;
TEMP_2_PID_59_vars.maxout     = RC_100_0;
/* Second and last record with the 0.08 step. */
TEMP_2_PID_59_vars.time_inc   = RC_0_08;
TEMP_2_PID_59_vars.type       = 0;
TEMP_2_PID_59_vars.rate_cntl  = FALSE;
TEMP_2_PID_59_vars.p_only     = FALSE;

PRESS_2_PID_88_vars.i_gain     = RC_0_5;
PRESS_2_PID_88_vars.p_gain     = RC_2_0;
PRESS_2_PID_88_vars.sdr        = RC_100_0;
PRESS_2_PID_88_vars.i_gain_min = RC_0_0;
PRESS_2_PID_88_vars.x1         = &mr_r[161];
PRESS_2_PID_88_vars.x2         = &mr_r[162];
PRESS_2_PID_88_vars.x3         = &mr_r[163];
PRESS_2_PID_88_vars.x5         = &mr_r[164];
PRESS_2_PID_88_vars.output     = &mr_r[160];
PRESS_2_PID_88_vars.thresh     = RC_0_0;
PRESS_2_PID_88_vars.minout     = RC_0_0;
PRESS_2_PID_88_vars.maxout     = RC_100_0;
/* A step of 0.16 is 32 ticks, in line with the R160 reload of 32. */
PRESS_2_PID_88_vars.time_inc   = RC_0_16;
PRESS_2_PID_88_vars.type       = 0;
PRESS_2_PID_88_vars.rate_cntl  = FALSE;
PRESS_2_PID_88_vars.p_only     = FALSE;

VALVE_1_PID_2_vars.i_gain     = RC_0_5;
VALVE_1_PID_2_vars.p_gain     = RC_2_0;
VALVE_1_PID_2_vars.sdr        = RC_100_0;
VALVE_1_PID_2_vars.i_gain_min = RC_0_0;
VALVE_1_PID_2_vars.x1         = &mr_r[173];
VALVE_1_PID_2_vars.x2         = &mr_r[174];
VALVE_1_PID_2_vars.x3         = &mr_r[175];
/* The highest slot handed out is 176. mr_r has 187 elements, so the last valid index is 186 and
   every pointer set here stays inside the array. */
VALVE_1_PID_2_vars.x5         = &mr_r[176];
VALVE_1_PID_2_vars.output     = &mr_r[172];
VALVE_1_PID_2_vars.thresh     = RC_0_0;
VALVE_1_PID_2_vars.minout     = RC_0_0;
VALVE_1_PID_2_vars.maxout     = RC_100_0;
VALVE_1_PID_2_vars.time_inc   = RC_0_16;
VALVE_1_PID_2_vars.type       = 0;
VALVE_1_PID_2_vars.rate_cntl  = FALSE;
VALVE_1_PID_2_vars.p_only     = FALSE;
   }
/* Has no effect; it gives callers a function to link against. */
void mft_broadcast(void)
   {
   PSW ps;
   }
/* 200 ticks of 0.005 make 1, so the name holds when the count advances once per R5 tick. */
#define ONE_SEC 200
void key_broadcast(short key)
 {
   /* Static, so the count carries over from one call to the next and starts at 0. */
   static uint32 NumTicks = 0;
   NumTicks++;
   if (NumTicks > ONE_SEC) NumTicks = 0;
   }
void SignalIOPflags()
{}
/* Accepts any arguments and does nothing with them. */
void StartRTNs(int RTNum, int Cpu, int Port)
{}
