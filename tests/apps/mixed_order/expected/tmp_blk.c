/***************************************************
  *** tmp_blk.c: Dec 17, 2026  04:40:59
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


     /* Block exec order list for rate groups 


Block exec order list for rate group _R5

blkname = BLEED_1.SP blockkind = A_NAME
blkname = BLEED_1.PID blockkind = PID_2
blkname = BLEED_1.RL blockkind = RATE_LIMIT
blkname = BLEED_1.INT blockkind = INTEGRATE
blkname = BLEED_1.HI blockkind = A_COMPARE
blkname = BLEED_1.K blockkind = A_NAME
blkname = FLOW_2.SP blockkind = A_NAME
blkname = FLOW_2.PID blockkind = PID_2
blkname = FLOW_2.RL blockkind = RATE_LIMIT
blkname = FLOW_2.INT blockkind = INTEGRATE
blkname = FLOW_2.HI blockkind = A_COMPARE
blkname = FLOW_2.K blockkind = A_NAME
blkname = FUEL_1.SP blockkind = A_NAME
blkname = FUEL_1.PID blockkind = PID_2
blkname = FUEL_1.RL blockkind = RATE_LIMIT
blkname = FUEL_1.INT blockkind = INTEGRATE
blkname = FUEL_1.HI blockkind = A_COMPARE
blkname = FUEL_1.K blockkind = A_NAME
blkname = BLEED_1.EN blockkind = ZMINUS1_B
blkname = BLEED_1.FB blockkind = ZMINUS1
blkname = BLEED_1.PV blockkind = ZMINUS1
blkname = FLOW_2.EN blockkind = ZMINUS1_B
blkname = FLOW_2.FB blockkind = ZMINUS1
blkname = FLOW_2.PV blockkind = ZMINUS1
blkname = FUEL_1.EN blockkind = ZMINUS1_B
blkname = FUEL_1.FB blockkind = ZMINUS1
blkname = FUEL_1.PV blockkind = ZMINUS1

Block exec order list for rate group _R10

blkname = LOAD_1.SP blockkind = A_NAME
blkname = LOAD_1.PID blockkind = PID_2
blkname = LOAD_1.RL blockkind = RATE_LIMIT
blkname = LOAD_1.INT blockkind = INTEGRATE
blkname = LOAD_1.HI blockkind = A_COMPARE
blkname = LOAD_1.K blockkind = A_NAME
blkname = SPEED_1.SP blockkind = A_NAME
blkname = SPEED_1.PID blockkind = PID_2
blkname = SPEED_1.RL blockkind = RATE_LIMIT
blkname = SPEED_1.INT blockkind = INTEGRATE
blkname = SPEED_1.HI blockkind = A_COMPARE
blkname = SPEED_1.K blockkind = A_NAME
blkname = LOAD_1.EN blockkind = ZMINUS1_B
blkname = LOAD_1.FB blockkind = ZMINUS1
blkname = LOAD_1.PV blockkind = ZMINUS1
blkname = SPEED_1.EN blockkind = ZMINUS1_B
blkname = SPEED_1.FB blockkind = ZMINUS1
blkname = SPEED_1.PV blockkind = ZMINUS1

Block exec order list for rate group _R20

blkname = FUEL_2.SP blockkind = A_NAME
blkname = FUEL_2.PID blockkind = PID_2
blkname = FUEL_2.RL blockkind = RATE_LIMIT
blkname = FUEL_2.INT blockkind = INTEGRATE
blkname = FUEL_2.HI blockkind = A_COMPARE
blkname = FUEL_2.K blockkind = A_NAME
blkname = GRP blockkind = A_NAME
blkname = GRP.S1 blockkind = A_NAME
blkname = GRP.S2.U blockkind = A_NAME
blkname = TEMP_1.SP blockkind = A_NAME
blkname = TEMP_1.PID blockkind = PID_2
blkname = TEMP_1.RL blockkind = RATE_LIMIT
blkname = TEMP_1.INT blockkind = INTEGRATE
blkname = TEMP_1.HI blockkind = A_COMPARE
blkname = TEMP_1.K blockkind = A_NAME
blkname = FUEL_2.EN blockkind = ZMINUS1_B
blkname = FUEL_2.FB blockkind = ZMINUS1
blkname = FUEL_2.PV blockkind = ZMINUS1
blkname = TEMP_1.EN blockkind = ZMINUS1_B
blkname = TEMP_1.FB blockkind = ZMINUS1
blkname = TEMP_1.PV blockkind = ZMINUS1

Block exec order list for rate group _R40

blkname = GRP.S1.T blockkind = A_NAME
blkname = PRESS_1.SP blockkind = A_NAME
blkname = PRESS_1.PID blockkind = PID_2
blkname = PRESS_1.RL blockkind = RATE_LIMIT
blkname = PRESS_1.INT blockkind = INTEGRATE
blkname = PRESS_1.HI blockkind = A_COMPARE
blkname = PRESS_1.K blockkind = A_NAME
blkname = SPEED_2.SP blockkind = A_NAME
blkname = SPEED_2.PID blockkind = PID_2
blkname = SPEED_2.RL blockkind = RATE_LIMIT
blkname = SPEED_2.INT blockkind = INTEGRATE
blkname = SPEED_2.HI blockkind = A_COMPARE
blkname = SPEED_2.K blockkind = A_NAME
blkname = PRESS_1.EN blockkind = ZMINUS1_B
blkname = PRESS_1.FB blockkind = ZMINUS1
blkname = PRESS_1.PV blockkind = ZMINUS1
blkname = SPEED_2.EN blockkind = ZMINUS1_B
blkname = SPEED_2.FB blockkind = ZMINUS1
blkname = SPEED_2.PV blockkind = ZMINUS1

Block exec order list for rate group _R80

blkname = FLOW_1.SP blockkind = A_NAME
blkname = FLOW_1.PID blockkind = PID_2
blkname = FLOW_1.RL blockkind = RATE_LIMIT
blkname = FLOW_1.INT blockkind = INTEGRATE
blkname = FLOW_1.HI blockkind = A_COMPARE
blkname = FLOW_1.K blockkind = A_NAME
blkname = TEMP_2.SP blockkind = A_NAME
blkname = TEMP_2.PID blockkind = PID_2
blkname = TEMP_2.RL blockkind = RATE_LIMIT
blkname = TEMP_2.INT blockkind = INTEGRATE
blkname = TEMP_2.HI blockkind = A_COMPARE
blkname = TEMP_2.K blockkind = A_NAME
blkname = FLOW_1.EN blockkind = ZMINUS1_B
blkname = FLOW_1.FB blockkind = ZMINUS1
blkname = FLOW_1.PV blockkind = ZMINUS1
blkname = TEMP_2.EN blockkind = ZMINUS1_B
blkname = TEMP_2.FB blockkind = ZMINUS1
blkname = TEMP_2.PV blockkind = ZMINUS1

Block exec order list for rate group _R160

blkname = PRESS_2.SP blockkind = A_NAME
blkname = PRESS_2.PID blockkind = PID_2
blkname = PRESS_2.RL blockkind = RATE_LIMIT
blkname = PRESS_2.INT blockkind = INTEGRATE
blkname = PRESS_2.HI blockkind = A_COMPARE
blkname = PRESS_2.K blockkind = A_NAME
blkname = VALVE_1.SP blockkind = A_NAME
blkname = VALVE_1.PID blockkind = PID_2
blkname = VALVE_1.RL blockkind = RATE_LIMIT
blkname = VALVE_1.INT blockkind = INTEGRATE
blkname = VALVE_1.HI blockkind = A_COMPARE
blkname = VALVE_1.K blockkind = A_NAME
blkname = PRESS_2.EN blockkind = ZMINUS1_B
blkname = PRESS_2.FB blockkind = ZMINUS1
blkname = PRESS_2.PV blockkind = ZMINUS1
blkname = VALVE_1.EN blockkind = ZMINUS1_B
blkname = VALVE_1.FB blockkind = ZMINUS1
blkname = VALVE_1.PV blockkind = ZMINUS1

Block exec order list for rate group _RNone

blkname = GRP.IN blockkind = A_TUNE
blkname = _MASTER._SYS_INFO blockkind = SYS_INFO

     end of exec order list for rate groups */


void _R5_R10_move_vals()
/* Make up and down value moves between _R5 and _R10 rate groups.*/
{
  dn_r[0] = mr_r[8];
  dn_r[1] = mr_r[32];
}


void _R5_R160_move_vals()
/* Make up and down value moves between _R5 and _R160 rate groups.*/
{
  up_r[0] = mr_r[179];
  up_r[1] = mr_r[167];
}


void _R10_R20_move_vals()
/* Make up and down value moves between _R10 and _R20 rate groups.*/
{
  dn_r[2] = mr_r[50];
  dn_r[3] = mr_r[62];
}


void _R20_R40_move_vals()
/* Make up and down value moves between _R20 and _R40 rate groups.*/
{
  dn_r[4] = mr_r[78];
  dn_r[5] = mr_r[84];
  up_r[2] = mr_r[102];
  dn_r[6] = mr_r[94];
}


void _R40_R80_move_vals()
/* Make up and down value moves between _R40 and _R80 rate groups.*/
{
  dn_r[7] = mr_r[111];
  dn_r[8] = mr_r[123];
}


void _R80_R160_move_vals()
/* Make up and down value moves between _R80 and _R160 rate groups.*/
{
  dn_r[9] = mr_r[139];
  dn_r[10] = mr_r[151];
}


    /*** DOWNLOAD:  11 REAL ***/

    /*** UPLOAD:   3 REAL ***/


void _R5_iogather(void)
{
char * ptr;
Uint16 * wptr;
INTEGER ti1;
static uint16 tus16_1;
unsigned short tus1=0; /* Temps for blocks within a rategroup */
short ts1=0;     /* Temps for blocks within a rategroup */
uint8 tuc1;
PSW ps;

}
/****************************************************/
void _R5_TASK_1(void)
{
REAL  tr1=RC_0_0,tr2=RC_0_0,tr3=RC_0_0,tr4=RC_0_0,tr5=RC_0_0; /* Temporaries for within a rategroup */
INTEGER ti1=0,ti2=0,ti3=0,ti4=0,ti5=0,ti6=0,ti7=0;/* Temporaries for blocks within a rategroup */
QXBOOLEAN tb1=FALSE,tb2=FALSE,tb3=FALSE,tb4=FALSE,tb5=FALSE; /* Temporaries for within a rategroup */
unsigned short tus1=0, tus2=0, tus3=0; /* Temps for blocks within a rategroup */
unsigned int tusl1=0, tusl2=0; /* Temps for blocks within a rategroup */
short ts1=0, ts2=0;     /* Temps for blocks within a rategroup */
STRNG tc1, tc2;     /* Temps for blocks within a rategroup */
struct time_event tt1, tt2;     /* Temps for blocks within a rategroup */
int temp,ioflag;     /* Temporary variable for ftio output */
uint8 tuc1;     /* Temporary variable for applicom output */
PSW ps;
REAL * tptr1;
INTEGER* tpti1;
INTEGER* tpti2;
uint32* tptui1;

       /*** BLOCK: BLEED_1.SP  TYPE: A_NAME ***/
mr_r[0] = up_r[0];

       /*** BLOCK: BLEED_1.PID  TYPE: PID_2 ***/
if (mr_b[6] == TRUE)  {
BLEED_1_PID_21_vars.actual     = mr_r[37];
BLEED_1_PID_21_vars.ref        = mr_r[0];
BLEED_1_PID_21_vars.fback      = mr_r[36];
BLEED_1_PID_21_vars.in_cntl    = mr_b[6];
pid2(&BLEED_1_PID_21_vars);
}
else
  mr_r[1] = RC_0_0;

       /*** BLOCK: BLEED_1.RL  TYPE: RATE_LIMIT ***/
   tr1 = REAL_DIV(
         REAL_SUB(mr_r[1],mr_r[7]),RC_0_005);
   if (REAL_GEQ(tr1,RC_0_0))
      {
      if (REAL_GTR(tr1,RC_6_625))
         tr1 = RC_6_625;
      }
   else
      {
      tr2 = REAL_NEG(tr1);
      if (REAL_GTR(tr2,RC_4_0))
         {
         tr1 = REAL_NEG(RC_4_0);
         }
      }
   mr_r[6] = mr_r[7] = REAL_ADD(mr_r[7],
             REAL_MUL(tr1,RC_0_005));

       /*** BLOCK: BLEED_1.INT  TYPE: INTEGRATE ***/
tr1 = mr_r[6];
if (REAL_LES(tr1,RCminus_1_0))
   tr1 = RCminus_1_0;
else if (REAL_GTR(tr1,RC_1_0))
   tr1 = RC_1_0;
tr2 = REAL_ADD(mr_r[10],
     REAL_MUL(RC_0_005,tr1));
if (REAL_LES(tr2,RC_0_0))
   tr2 = RC_0_0;
else if (REAL_GTR(tr2,RC_100_0))
   tr2 = RC_100_0;
mr_r[9] = mr_r[10];
mr_r[8] = mr_r[10] = tr2;

       /*** BLOCK: BLEED_1.HI  TYPE: A_COMPARE ***/
   if (REAL_GEQ(mr_r[8],RC_8_625))
      {
      mr_b[0] = TRUE;
      }
   else if (REAL_LES(mr_r[8],RC_6_625))
      {
      mr_b[0] = FALSE;
      }
if (REAL_EQU(mr_r[8],RC_6_625) == TRUE)
   mr_b[1] = TRUE;
else
   mr_b[1] = FALSE;

       /*** BLOCK: BLEED_1.K  TYPE: A_NAME ***/
mr_r[11] = RC_6_625;

       /*** BLOCK: FLOW_2.SP  TYPE: A_NAME ***/
mr_r[12] = up_r[1];

       /*** BLOCK: FLOW_2.PID  TYPE: PID_2 ***/
if (mr_b[7] == TRUE)  {
FLOW_2_PID_66_vars.actual     = mr_r[39];
FLOW_2_PID_66_vars.ref        = mr_r[12];
FLOW_2_PID_66_vars.fback      = mr_r[38];
FLOW_2_PID_66_vars.in_cntl    = mr_b[7];
pid2(&FLOW_2_PID_66_vars);
}
else
  mr_r[13] = RC_0_0;

       /*** BLOCK: FLOW_2.RL  TYPE: RATE_LIMIT ***/
   tr1 = REAL_DIV(
         REAL_SUB(mr_r[13],mr_r[19]),RC_0_005);
   if (REAL_GEQ(tr1,RC_0_0))
      {
      if (REAL_GTR(tr1,RC_12_525))
         tr1 = RC_12_525;
      }
   else
      {
      tr2 = REAL_NEG(tr1);
      if (REAL_GTR(tr2,RC_4_0))
         {
         tr1 = REAL_NEG(RC_4_0);
         }
      }
   mr_r[18] = mr_r[19] = REAL_ADD(mr_r[19],
             REAL_MUL(tr1,RC_0_005));

       /*** BLOCK: FLOW_2.INT  TYPE: INTEGRATE ***/
tr1 = mr_r[18];
if (REAL_LES(tr1,RCminus_1_0))
   tr1 = RCminus_1_0;
else if (REAL_GTR(tr1,RC_1_0))
   tr1 = RC_1_0;
tr2 = REAL_ADD(mr_r[22],
     REAL_MUL(RC_0_005,tr1));
if (REAL_LES(tr2,RC_0_0))
   tr2 = RC_0_0;
else if (REAL_GTR(tr2,RC_100_0))
   tr2 = RC_100_0;
mr_r[21] = mr_r[22];
mr_r[20] = mr_r[22] = tr2;

       /*** BLOCK: FLOW_2.HI  TYPE: A_COMPARE ***/
   if (REAL_GEQ(mr_r[20],RC_14_525))
      {
      mr_b[2] = TRUE;
      }
   else if (REAL_LES(mr_r[20],RC_12_525))
      {
      mr_b[2] = FALSE;
      }
if (REAL_EQU(mr_r[20],RC_12_525) == TRUE)
   mr_b[3] = TRUE;
else
   mr_b[3] = FALSE;

       /*** BLOCK: FLOW_2.K  TYPE: A_NAME ***/
mr_r[23] = RC_12_525;

       /*** BLOCK: FUEL_1.SP  TYPE: A_NAME ***/
mr_r[24] = RC_0_5;

       /*** BLOCK: FUEL_1.PID  TYPE: PID_2 ***/
if (mr_b[8] == TRUE)  {
FUEL_1_PID_53_vars.actual     = mr_r[41];
FUEL_1_PID_53_vars.ref        = mr_r[24];
FUEL_1_PID_53_vars.fback      = mr_r[40];
FUEL_1_PID_53_vars.in_cntl    = mr_b[8];
pid2(&FUEL_1_PID_53_vars);
}
else
  mr_r[25] = RC_0_0;

       /*** BLOCK: FUEL_1.RL  TYPE: RATE_LIMIT ***/
   tr1 = REAL_DIV(
         REAL_SUB(mr_r[25],mr_r[31]),RC_0_005);
   if (REAL_GEQ(tr1,RC_0_0))
      {
      if (REAL_GTR(tr1,RC_0_025))
         tr1 = RC_0_025;
      }
   else
      {
      tr2 = REAL_NEG(tr1);
      if (REAL_GTR(tr2,RC_4_0))
         {
         tr1 = REAL_NEG(RC_4_0);
         }
      }
   mr_r[30] = mr_r[31] = REAL_ADD(mr_r[31],
             REAL_MUL(tr1,RC_0_005));

       /*** BLOCK: FUEL_1.INT  TYPE: INTEGRATE ***/
tr1 = mr_r[30];
if (REAL_LES(tr1,RCminus_1_0))
   tr1 = RCminus_1_0;
else if (REAL_GTR(tr1,RC_1_0))
   tr1 = RC_1_0;
tr2 = REAL_ADD(mr_r[34],
     REAL_MUL(RC_0_005,tr1));
if (REAL_LES(tr2,RC_0_0))
   tr2 = RC_0_0;
else if (REAL_GTR(tr2,RC_100_0))
   tr2 = RC_100_0;
mr_r[33] = mr_r[34];
mr_r[32] = mr_r[34] = tr2;

       /*** BLOCK: FUEL_1.HI  TYPE: A_COMPARE ***/
   if (REAL_GEQ(mr_r[32],RC_2_025))
      {
      mr_b[4] = TRUE;
      }
   else if (REAL_LES(mr_r[32],RC_0_025))
      {
      mr_b[4] = FALSE;
      }
if (REAL_EQU(mr_r[32],RC_0_025) == TRUE)
   mr_b[5] = TRUE;
else
   mr_b[5] = FALSE;

       /*** BLOCK: FUEL_1.K  TYPE: A_NAME ***/
mr_r[35] = RC_0_025;

       /*** BLOCK: BLEED_1.EN  TYPE: ZMINUS1_B ***/
_zblockb[0] = mr_b[6];

       /*** BLOCK: BLEED_1.FB  TYPE: ZMINUS1 ***/
_zblock[0] = mr_r[1];

       /*** BLOCK: BLEED_1.PV  TYPE: ZMINUS1 ***/
_zblock[1] = mr_r[6];

       /*** BLOCK: FLOW_2.EN  TYPE: ZMINUS1_B ***/
_zblockb[1] = mr_b[7];

       /*** BLOCK: FLOW_2.FB  TYPE: ZMINUS1 ***/
_zblock[2] = mr_r[13];

       /*** BLOCK: FLOW_2.PV  TYPE: ZMINUS1 ***/
_zblock[3] = mr_r[18];

       /*** BLOCK: FUEL_1.EN  TYPE: ZMINUS1_B ***/
_zblockb[2] = mr_b[8];

       /*** BLOCK: FUEL_1.FB  TYPE: ZMINUS1 ***/
_zblock[4] = mr_r[25];

       /*** BLOCK: FUEL_1.PV  TYPE: ZMINUS1 ***/
_zblock[5] = mr_r[30];

mr_b[6] = _zblockb[0];
 mr_r[36] = _zblock[0];
 mr_r[37] = _zblock[1];
mr_b[7] = _zblockb[1];
 mr_r[38] = _zblock[2];
 mr_r[39] = _zblock[3];
mr_b[8] = _zblockb[2];
 mr_r[40] = _zblock[4];
 mr_r[41] = _zblock[5];
} /*** End of _R5_TASK_1() ***/

PROCESS _R5_TASK(void *pParam)
{
int temp,ioflag;
int     j,ti1,ti2;
short   temp1,temp2,temp3;
PSW ps;
short tmp_Stat, rtCansKey;



for(;;)
{
   if (sched_move_R5_R10) {
      _R5_R10_move_vals();
      sched_move_R5_R10 = FALSE;
   }
   if (sched_move_R5_R160) {
      _R5_R160_move_vals();
      sched_move_R5_R160 = FALSE;
   }

   ti1 = OK;
         _R5_TASK_1();

   suspend(_prio_R5);
 }         /* ForEverLoop */
return(0); /* Never reached */
}
/****************************************************/
void _R10_TASK_1(void)
{
REAL  tr1=RC_0_0,tr2=RC_0_0,tr3=RC_0_0,tr4=RC_0_0,tr5=RC_0_0; /* Temporaries for within a rategroup */
INTEGER ti1=0,ti2=0,ti3=0,ti4=0,ti5=0,ti6=0,ti7=0;/* Temporaries for blocks within a rategroup */
QXBOOLEAN tb1=FALSE,tb2=FALSE,tb3=FALSE,tb4=FALSE,tb5=FALSE; /* Temporaries for within a rategroup */
unsigned short tus1=0, tus2=0, tus3=0; /* Temps for blocks within a rategroup */
unsigned int tusl1=0, tusl2=0; /* Temps for blocks within a rategroup */
short ts1=0, ts2=0;     /* Temps for blocks within a rategroup */
STRNG tc1, tc2;     /* Temps for blocks within a rategroup */
struct time_event tt1, tt2;     /* Temps for blocks within a rategroup */
int temp,ioflag;     /* Temporary variable for ftio output */
uint8 tuc1;     /* Temporary variable for applicom output */
PSW ps;
REAL * tptr1;
INTEGER* tpti1;
INTEGER* tpti2;
uint32* tptui1;

       /*** BLOCK: LOAD_1.SP  TYPE: A_NAME ***/
mr_r[42] = dn_r[0];

       /*** BLOCK: LOAD_1.PID  TYPE: PID_2 ***/
if (mr_b[13] == TRUE)  {
LOAD_1_PID_117_vars.actual     = mr_r[67];
LOAD_1_PID_117_vars.ref        = mr_r[42];
LOAD_1_PID_117_vars.fback      = mr_r[66];
LOAD_1_PID_117_vars.in_cntl    = mr_b[13];
pid2(&LOAD_1_PID_117_vars);
}
else
  mr_r[43] = RC_0_0;

       /*** BLOCK: LOAD_1.RL  TYPE: RATE_LIMIT ***/
   tr1 = REAL_DIV(
         REAL_SUB(mr_r[43],mr_r[49]),RC_0_01);
   if (REAL_GEQ(tr1,RC_0_0))
      {
      if (REAL_GTR(tr1,RC_7_025))
         tr1 = RC_7_025;
      }
   else
      {
      tr2 = REAL_NEG(tr1);
      if (REAL_GTR(tr2,RC_4_0))
         {
         tr1 = REAL_NEG(RC_4_0);
         }
      }
   mr_r[48] = mr_r[49] = REAL_ADD(mr_r[49],
             REAL_MUL(tr1,RC_0_01));

       /*** BLOCK: LOAD_1.INT  TYPE: INTEGRATE ***/
tr1 = mr_r[48];
if (REAL_LES(tr1,RCminus_1_0))
   tr1 = RCminus_1_0;
else if (REAL_GTR(tr1,RC_1_0))
   tr1 = RC_1_0;
tr2 = REAL_ADD(mr_r[52],
     REAL_MUL(RC_0_01,tr1));
if (REAL_LES(tr2,RC_0_0))
   tr2 = RC_0_0;
else if (REAL_GTR(tr2,RC_100_0))
   tr2 = RC_100_0;
mr_r[51] = mr_r[52];
mr_r[50] = mr_r[52] = tr2;

       /*** BLOCK: LOAD_1.HI  TYPE: A_COMPARE ***/
   if (REAL_GEQ(mr_r[50],RC_9_025))
      {
      mr_b[9] = TRUE;
      }
   else if (REAL_LES(mr_r[50],RC_7_025))
      {
      mr_b[9] = FALSE;
      }
if (REAL_EQU(mr_r[50],RC_7_025) == TRUE)
   mr_b[10] = TRUE;
else
   mr_b[10] = FALSE;

       /*** BLOCK: LOAD_1.K  TYPE: A_NAME ***/
mr_r[53] = RC_7_025;

       /*** BLOCK: SPEED_1.SP  TYPE: A_NAME ***/
mr_r[54] = dn_r[1];

       /*** BLOCK: SPEED_1.PID  TYPE: PID_2 ***/
if (mr_b[14] == TRUE)  {
SPEED_1_PID_39_vars.actual     = mr_r[69];
SPEED_1_PID_39_vars.ref        = mr_r[54];
SPEED_1_PID_39_vars.fback      = mr_r[68];
SPEED_1_PID_39_vars.in_cntl    = mr_b[14];
pid2(&SPEED_1_PID_39_vars);
}
else
  mr_r[55] = RC_0_0;

       /*** BLOCK: SPEED_1.RL  TYPE: RATE_LIMIT ***/
   tr1 = REAL_DIV(
         REAL_SUB(mr_r[55],mr_r[61]),RC_0_01);
   if (REAL_GEQ(tr1,RC_0_0))
      {
      if (REAL_GTR(tr1,RC_1_125))
         tr1 = RC_1_125;
      }
   else
      {
      tr2 = REAL_NEG(tr1);
      if (REAL_GTR(tr2,RC_4_0))
         {
         tr1 = REAL_NEG(RC_4_0);
         }
      }
   mr_r[60] = mr_r[61] = REAL_ADD(mr_r[61],
             REAL_MUL(tr1,RC_0_01));

       /*** BLOCK: SPEED_1.INT  TYPE: INTEGRATE ***/
tr1 = mr_r[60];
if (REAL_LES(tr1,RCminus_1_0))
   tr1 = RCminus_1_0;
else if (REAL_GTR(tr1,RC_1_0))
   tr1 = RC_1_0;
tr2 = REAL_ADD(mr_r[64],
     REAL_MUL(RC_0_01,tr1));
if (REAL_LES(tr2,RC_0_0))
   tr2 = RC_0_0;
else if (REAL_GTR(tr2,RC_100_0))
   tr2 = RC_100_0;
mr_r[63] = mr_r[64];
mr_r[62] = mr_r[64] = tr2;

       /*** BLOCK: SPEED_1.HI  TYPE: A_COMPARE ***/
   if (REAL_GEQ(mr_r[62],RC_3_125))
      {
      mr_b[11] = TRUE;
      }
   else if (REAL_LES(mr_r[62],RC_1_125))
      {
      mr_b[11] = FALSE;
      }
if (REAL_EQU(mr_r[62],RC_1_125) == TRUE)
   mr_b[12] = TRUE;
else
   mr_b[12] = FALSE;

       /*** BLOCK: SPEED_1.K  TYPE: A_NAME ***/
mr_r[65] = RC_1_125;

       /*** BLOCK: LOAD_1.EN  TYPE: ZMINUS1_B ***/
_zblockb[3] = mr_b[13];

       /*** BLOCK: LOAD_1.FB  TYPE: ZMINUS1 ***/
_zblock[6] = mr_r[43];

       /*** BLOCK: LOAD_1.PV  TYPE: ZMINUS1 ***/
_zblock[7] = mr_r[48];

       /*** BLOCK: SPEED_1.EN  TYPE: ZMINUS1_B ***/
_zblockb[4] = mr_b[14];

       /*** BLOCK: SPEED_1.FB  TYPE: ZMINUS1 ***/
_zblock[8] = mr_r[55];

       /*** BLOCK: SPEED_1.PV  TYPE: ZMINUS1 ***/
_zblock[9] = mr_r[60];

mr_b[13] = _zblockb[3];
 mr_r[66] = _zblock[6];
 mr_r[67] = _zblock[7];
mr_b[14] = _zblockb[4];
 mr_r[68] = _zblock[8];
 mr_r[69] = _zblock[9];
} /*** End of _R10_TASK_1() ***/

PROCESS _R10_TASK(void *pParam)
{
int temp,ioflag;
int     j,ti1,ti2;
short   temp1,temp2,temp3;
PSW ps;
short tmp_Stat, rtCansKey;



for(;;)
{
   if (sched_move_R10_R20) {
      _R10_R20_move_vals();
      sched_move_R10_R20 = FALSE;
   }

   ti1 = OK;
         _R10_TASK_1();

   suspend(_prio_R10);
 }         /* ForEverLoop */
return(0); /* Never reached */
}
/****************************************************/
void _R20_TASK_1(void)
{
REAL  tr1=RC_0_0,tr2=RC_0_0,tr3=RC_0_0,tr4=RC_0_0,tr5=RC_0_0; /* Temporaries for within a rategroup */
INTEGER ti1=0,ti2=0,ti3=0,ti4=0,ti5=0,ti6=0,ti7=0;/* Temporaries for blocks within a rategroup */
QXBOOLEAN tb1=FALSE,tb2=FALSE,tb3=FALSE,tb4=FALSE,tb5=FALSE; /* Temporaries for within a rategroup */
unsigned short tus1=0, tus2=0, tus3=0; /* Temps for blocks within a rategroup */
unsigned int tusl1=0, tusl2=0; /* Temps for blocks within a rategroup */
short ts1=0, ts2=0;     /* Temps for blocks within a rategroup */
STRNG tc1, tc2;     /* Temps for blocks within a rategroup */
struct time_event tt1, tt2;     /* Temps for blocks within a rategroup */
int temp,ioflag;     /* Temporary variable for ftio output */
uint8 tuc1;     /* Temporary variable for applicom output */
PSW ps;
REAL * tptr1;
INTEGER* tpti1;
INTEGER* tpti2;
uint32* tptui1;

       /*** BLOCK: FUEL_2.SP  TYPE: A_NAME ***/
mr_r[70] = dn_r[2];

       /*** BLOCK: FUEL_2.PID  TYPE: PID_2 ***/
if (mr_b[19] == TRUE)  {
FUEL_2_PID_114_vars.actual     = mr_r[99];
FUEL_2_PID_114_vars.ref        = mr_r[70];
FUEL_2_PID_114_vars.fback      = mr_r[98];
FUEL_2_PID_114_vars.in_cntl    = mr_b[19];
pid2(&FUEL_2_PID_114_vars);
}
else
  mr_r[71] = RC_0_0;

       /*** BLOCK: FUEL_2.RL  TYPE: RATE_LIMIT ***/
   tr1 = REAL_DIV(
         REAL_SUB(mr_r[71],mr_r[77]),RC_0_02);
   if (REAL_GEQ(tr1,RC_0_0))
      {
      if (REAL_GTR(tr1,RC_8_125))
         tr1 = RC_8_125;
      }
   else
      {
      tr2 = REAL_NEG(tr1);
      if (REAL_GTR(tr2,RC_4_0))
         {
         tr1 = REAL_NEG(RC_4_0);
         }
      }
   mr_r[76] = mr_r[77] = REAL_ADD(mr_r[77],
             REAL_MUL(tr1,RC_0_02));

       /*** BLOCK: FUEL_2.INT  TYPE: INTEGRATE ***/
tr1 = mr_r[76];
if (REAL_LES(tr1,RCminus_1_0))
   tr1 = RCminus_1_0;
else if (REAL_GTR(tr1,RC_1_0))
   tr1 = RC_1_0;
tr2 = REAL_ADD(mr_r[80],
     REAL_MUL(RC_0_02,tr1));
if (REAL_LES(tr2,RC_0_0))
   tr2 = RC_0_0;
else if (REAL_GTR(tr2,RC_100_0))
   tr2 = RC_100_0;
mr_r[79] = mr_r[80];
mr_r[78] = mr_r[80] = tr2;

       /*** BLOCK: FUEL_2.HI  TYPE: A_COMPARE ***/
   if (REAL_GEQ(mr_r[78],RC_10_125))
      {
      mr_b[15] = TRUE;
      }
   else if (REAL_LES(mr_r[78],RC_8_125))
      {
      mr_b[15] = FALSE;
      }
if (REAL_EQU(mr_r[78],RC_8_125) == TRUE)
   mr_b[16] = TRUE;
else
   mr_b[16] = FALSE;

       /*** BLOCK: FUEL_2.K  TYPE: A_NAME ***/
mr_r[81] = RC_8_125;

       /*** BLOCK: GRP  TYPE: A_NAME ***/
mr_r[82] = mr_r[83];

       /*** BLOCK: GRP.S1  TYPE: A_NAME ***/
mr_r[84] = mr_r[82];

       /*** BLOCK: GRP.S2.U  TYPE: A_NAME ***/
mr_r[85] = up_r[2];

       /*** BLOCK: TEMP_1.SP  TYPE: A_NAME ***/
mr_r[86] = dn_r[3];

       /*** BLOCK: TEMP_1.PID  TYPE: PID_2 ***/
if (mr_b[20] == TRUE)  {
TEMP_1_PID_105_vars.actual     = mr_r[101];
TEMP_1_PID_105_vars.ref        = mr_r[86];
TEMP_1_PID_105_vars.fback      = mr_r[100];
TEMP_1_PID_105_vars.in_cntl    = mr_b[20];
pid2(&TEMP_1_PID_105_vars);
}
else
  mr_r[87] = RC_0_0;

       /*** BLOCK: TEMP_1.RL  TYPE: RATE_LIMIT ***/
   tr1 = REAL_DIV(
         REAL_SUB(mr_r[87],mr_r[93]),RC_0_02);
   if (REAL_GEQ(tr1,RC_0_0))
      {
      if (REAL_GTR(tr1,RC_2_225))
         tr1 = RC_2_225;
      }
   else
      {
      tr2 = REAL_NEG(tr1);
      if (REAL_GTR(tr2,RC_4_0))
         {
         tr1 = REAL_NEG(RC_4_0);
         }
      }
   mr_r[92] = mr_r[93] = REAL_ADD(mr_r[93],
             REAL_MUL(tr1,RC_0_02));

       /*** BLOCK: TEMP_1.INT  TYPE: INTEGRATE ***/
tr1 = mr_r[92];
if (REAL_LES(tr1,RCminus_1_0))
   tr1 = RCminus_1_0;
else if (REAL_GTR(tr1,RC_1_0))
   tr1 = RC_1_0;
tr2 = REAL_ADD(mr_r[96],
     REAL_MUL(RC_0_02,tr1));
if (REAL_LES(tr2,RC_0_0))
   tr2 = RC_0_0;
else if (REAL_GTR(tr2,RC_100_0))
   tr2 = RC_100_0;
mr_r[95] = mr_r[96];
mr_r[94] = mr_r[96] = tr2;

       /*** BLOCK: TEMP_1.HI  TYPE: A_COMPARE ***/
   if (REAL_GEQ(mr_r[94],RC_4_225))
      {
      mr_b[17] = TRUE;
      }
   else if (REAL_LES(mr_r[94],RC_2_225))
      {
      mr_b[17] = FALSE;
      }
if (REAL_EQU(mr_r[94],RC_2_225) == TRUE)
   mr_b[18] = TRUE;
else
   mr_b[18] = FALSE;

       /*** BLOCK: TEMP_1.K  TYPE: A_NAME ***/
mr_r[97] = RC_2_225;

       /*** BLOCK: FUEL_2.EN  TYPE: ZMINUS1_B ***/
_zblockb[5] = mr_b[19];

       /*** BLOCK: FUEL_2.FB  TYPE: ZMINUS1 ***/
_zblock[10] = mr_r[71];

       /*** BLOCK: FUEL_2.PV  TYPE: ZMINUS1 ***/
_zblock[11] = mr_r[76];

       /*** BLOCK: TEMP_1.EN  TYPE: ZMINUS1_B ***/
_zblockb[6] = mr_b[20];

       /*** BLOCK: TEMP_1.FB  TYPE: ZMINUS1 ***/
_zblock[12] = mr_r[87];

       /*** BLOCK: TEMP_1.PV  TYPE: ZMINUS1 ***/
_zblock[13] = mr_r[92];

mr_b[19] = _zblockb[5];
 mr_r[98] = _zblock[10];
 mr_r[99] = _zblock[11];
mr_b[20] = _zblockb[6];
 mr_r[100] = _zblock[12];
 mr_r[101] = _zblock[13];
} /*** End of _R20_TASK_1() ***/

PROCESS _R20_TASK(void *pParam)
{
int temp,ioflag;
int     j,ti1,ti2;
short   temp1,temp2,temp3;
PSW ps;
short tmp_Stat, rtCansKey;



for(;;)
{
   if (sched_move_R20_R40) {
      _R20_R40_move_vals();
      sched_move_R20_R40 = FALSE;
   }

   ti1 = OK;
         _R20_TASK_1();

   suspend(_prio_R20);
 }         /* ForEverLoop */
return(0); /* Never reached */
}
/****************************************************/
void _R40_TASK_1(void)
{
REAL  tr1=RC_0_0,tr2=RC_0_0,tr3=RC_0_0,tr4=RC_0_0,tr5=RC_0_0; /* Temporaries for within a rategroup */
INTEGER ti1=0,ti2=0,ti3=0,ti4=0,ti5=0,ti6=0,ti7=0;/* Temporaries for blocks within a rategroup */
QXBOOLEAN tb1=FALSE,tb2=FALSE,tb3=FALSE,tb4=FALSE,tb5=FALSE; /* Temporaries for within a rategroup */
unsigned short tus1=0, tus2=0, tus3=0; /* Temps for blocks within a rategroup */
unsigned int tusl1=0, tusl2=0; /* Temps for blocks within a rategroup */
short ts1=0, ts2=0;     /* Temps for blocks within a rategroup */
STRNG tc1, tc2;     /* Temps for blocks within a rategroup */
struct time_event tt1, tt2;     /* Temps for blocks within a rategroup */
int temp,ioflag;     /* Temporary variable for ftio output */
uint8 tuc1;     /* Temporary variable for applicom output */
PSW ps;
REAL * tptr1;
INTEGER* tpti1;
INTEGER* tpti2;
uint32* tptui1;

       /*** BLOCK: GRP.S1.T  TYPE: A_NAME ***/
mr_r[102] = dn_r[5];

       /*** BLOCK: PRESS_1.SP  TYPE: A_NAME ***/
mr_r[103] = dn_r[6];

       /*** BLOCK: PRESS_1.PID  TYPE: PID_2 ***/
if (mr_b[25] == TRUE)  {
PRESS_1_PID_97_vars.actual     = mr_r[128];
PRESS_1_PID_97_vars.ref        = mr_r[103];
PRESS_1_PID_97_vars.fback      = mr_r[127];
PRESS_1_PID_97_vars.in_cntl    = mr_b[25];
pid2(&PRESS_1_PID_97_vars);
}
else
  mr_r[104] = RC_0_0;

       /*** BLOCK: PRESS_1.RL  TYPE: RATE_LIMIT ***/
   tr1 = REAL_DIV(
         REAL_SUB(mr_r[104],mr_r[110]),RC_0_04);
   if (REAL_GEQ(tr1,RC_0_0))
      {
      if (REAL_GTR(tr1,RC_3_325))
         tr1 = RC_3_325;
      }
   else
      {
      tr2 = REAL_NEG(tr1);
      if (REAL_GTR(tr2,RC_4_0))
         {
         tr1 = REAL_NEG(RC_4_0);
         }
      }
   mr_r[109] = mr_r[110] = REAL_ADD(mr_r[110],
             REAL_MUL(tr1,RC_0_04));

       /*** BLOCK: PRESS_1.INT  TYPE: INTEGRATE ***/
tr1 = mr_r[109];
if (REAL_LES(tr1,RCminus_1_0))
   tr1 = RCminus_1_0;
else if (REAL_GTR(tr1,RC_1_0))
   tr1 = RC_1_0;
tr2 = REAL_ADD(mr_r[113],
     REAL_MUL(RC_0_04,tr1));
if (REAL_LES(tr2,RC_0_0))
   tr2 = RC_0_0;
else if (REAL_GTR(tr2,RC_100_0))
   tr2 = RC_100_0;
mr_r[112] = mr_r[113];
mr_r[111] = mr_r[113] = tr2;

       /*** BLOCK: PRESS_1.HI  TYPE: A_COMPARE ***/
   if (REAL_GEQ(mr_r[111],RC_5_325))
      {
      mr_b[21] = TRUE;
      }
   else if (REAL_LES(mr_r[111],RC_3_325))
      {
      mr_b[21] = FALSE;
      }
if (REAL_EQU(mr_r[111],RC_3_325) == TRUE)
   mr_b[22] = TRUE;
else
   mr_b[22] = FALSE;

       /*** BLOCK: PRESS_1.K  TYPE: A_NAME ***/
mr_r[114] = RC_3_325;

       /*** BLOCK: SPEED_2.SP  TYPE: A_NAME ***/
mr_r[115] = dn_r[4];

       /*** BLOCK: SPEED_2.PID  TYPE: PID_2 ***/
if (mr_b[26] == TRUE)  {
SPEED_2_PID_63_vars.actual     = mr_r[130];
SPEED_2_PID_63_vars.ref        = mr_r[115];
SPEED_2_PID_63_vars.fback      = mr_r[129];
SPEED_2_PID_63_vars.in_cntl    = mr_b[26];
pid2(&SPEED_2_PID_63_vars);
}
else
  mr_r[116] = RC_0_0;

       /*** BLOCK: SPEED_2.RL  TYPE: RATE_LIMIT ***/
   tr1 = REAL_DIV(
         REAL_SUB(mr_r[116],mr_r[122]),RC_0_04);
   if (REAL_GEQ(tr1,RC_0_0))
      {
      if (REAL_GTR(tr1,RC_9_225))
         tr1 = RC_9_225;
      }
   else
      {
      tr2 = REAL_NEG(tr1);
      if (REAL_GTR(tr2,RC_4_0))
         {
         tr1 = REAL_NEG(RC_4_0);
         }
      }
   mr_r[121] = mr_r[122] = REAL_ADD(mr_r[122],
             REAL_MUL(tr1,RC_0_04));

       /*** BLOCK: SPEED_2.INT  TYPE: INTEGRATE ***/
tr1 = mr_r[121];
if (REAL_LES(tr1,RCminus_1_0))
   tr1 = RCminus_1_0;
else if (REAL_GTR(tr1,RC_1_0))
   tr1 = RC_1_0;
tr2 = REAL_ADD(mr_r[125],
     REAL_MUL(RC_0_04,tr1));
if (REAL_LES(tr2,RC_0_0))
   tr2 = RC_0_0;
else if (REAL_GTR(tr2,RC_100_0))
   tr2 = RC_100_0;
mr_r[124] = mr_r[125];
mr_r[123] = mr_r[125] = tr2;

       /*** BLOCK: SPEED_2.HI  TYPE: A_COMPARE ***/
   if (REAL_GEQ(mr_r[123],RC_11_225))
      {
      mr_b[23] = TRUE;
      }
   else if (REAL_LES(mr_r[123],RC_9_225))
      {
      mr_b[23] = FALSE;
      }
if (REAL_EQU(mr_r[123],RC_9_225) == TRUE)
   mr_b[24] = TRUE;
else
   mr_b[24] = FALSE;

       /*** BLOCK: SPEED_2.K  TYPE: A_NAME ***/
mr_r[126] = RC_9_225;

       /*** BLOCK: PRESS_1.EN  TYPE: ZMINUS1_B ***/
_zblockb[7] = mr_b[25];

       /*** BLOCK: PRESS_1.FB  TYPE: ZMINUS1 ***/
_zblock[14] = mr_r[104];

       /*** BLOCK: PRESS_1.PV  TYPE: ZMINUS1 ***/
_zblock[15] = mr_r[109];

       /*** BLOCK: SPEED_2.EN  TYPE: ZMINUS1_B ***/
_zblockb[8] = mr_b[26];

       /*** BLOCK: SPEED_2.FB  TYPE: ZMINUS1 ***/
_zblock[16] = mr_r[116];

       /*** BLOCK: SPEED_2.PV  TYPE: ZMINUS1 ***/
_zblock[17] = mr_r[121];

mr_b[25] = _zblockb[7];
 mr_r[127] = _zblock[14];
 mr_r[128] = _zblock[15];
mr_b[26] = _zblockb[8];
 mr_r[129] = _zblock[16];
 mr_r[130] = _zblock[17];
} /*** End of _R40_TASK_1() ***/

PROCESS _R40_TASK(void *pParam)
{
int temp,ioflag;
int     j,ti1,ti2;
short   temp1,temp2,temp3;
PSW ps;
short tmp_Stat, rtCansKey;



for(;;)
{
   if (sched_move_R40_R80) {
      _R40_R80_move_vals();
      sched_move_R40_R80 = FALSE;
   }

   ti1 = OK;
         _R40_TASK_1();

   suspend(_prio_R40);
 }         /* ForEverLoop */
return(0); /* Never reached */
}
/****************************************************/
void _R80_TASK_1(void)
{
REAL  tr1=RC_0_0,tr2=RC_0_0,tr3=RC_0_0,tr4=RC_0_0,tr5=RC_0_0; /* Temporaries for within a rategroup */
INTEGER ti1=0,ti2=0,ti3=0,ti4=0,ti5=0,ti6=0,ti7=0;/* Temporaries for blocks within a rategroup */
QXBOOLEAN tb1=FALSE,tb2=FALSE,tb3=FALSE,tb4=FALSE,tb5=FALSE; /* Temporaries for within a rategroup */
unsigned short tus1=0, tus2=0, tus3=0; /* Temps for blocks within a rategroup */
unsigned int tusl1=0, tusl2=0; /* Temps for blocks within a rategroup */
short ts1=0, ts2=0;     /* Temps for blocks within a rategroup */
STRNG tc1, tc2;     /* Temps for blocks within a rategroup */
struct time_event tt1, tt2;     /* Temps for blocks within a rategroup */
int temp,ioflag;     /* Temporary variable for ftio output */
uint8 tuc1;     /* Temporary variable for applicom output */
PSW ps;
REAL * tptr1;
INTEGER* tpti1;
INTEGER* tpti2;
uint32* tptui1;

       /*** BLOCK: FLOW_1.SP  TYPE: A_NAME ***/
mr_r[131] = dn_r[7];

       /*** BLOCK: FLOW_1.PID  TYPE: PID_2 ***/
if (mr_b[31] == TRUE)  {
FLOW_1_PID_89_vars.actual     = mr_r[156];
FLOW_1_PID_89_vars.ref        = mr_r[131];
FLOW_1_PID_89_vars.fback      = mr_r[155];
FLOW_1_PID_89_vars.in_cntl    = mr_b[31];
pid2(&FLOW_1_PID_89_vars);
}
else
  mr_r[132] = RC_0_0;

       /*** BLOCK: FLOW_1.RL  TYPE: RATE_LIMIT ***/
   tr1 = REAL_DIV(
         REAL_SUB(mr_r[132],mr_r[138]),RC_0_08);
   if (REAL_GEQ(tr1,RC_0_0))
      {
      if (REAL_GTR(tr1,RC_4_425))
         tr1 = RC_4_425;
      }
   else
      {
      tr2 = REAL_NEG(tr1);
      if (REAL_GTR(tr2,RC_4_0))
         {
         tr1 = REAL_NEG(RC_4_0);
         }
      }
   mr_r[137] = mr_r[138] = REAL_ADD(mr_r[138],
             REAL_MUL(tr1,RC_0_08));

       /*** BLOCK: FLOW_1.INT  TYPE: INTEGRATE ***/
tr1 = mr_r[137];
if (REAL_LES(tr1,RCminus_1_0))
   tr1 = RCminus_1_0;
else if (REAL_GTR(tr1,RC_1_0))
   tr1 = RC_1_0;
tr2 = REAL_ADD(mr_r[141],
     REAL_MUL(RC_0_08,tr1));
if (REAL_LES(tr2,RC_0_0))
   tr2 = RC_0_0;
else if (REAL_GTR(tr2,RC_100_0))
   tr2 = RC_100_0;
mr_r[140] = mr_r[141];
mr_r[139] = mr_r[141] = tr2;

       /*** BLOCK: FLOW_1.HI  TYPE: A_COMPARE ***/
   if (REAL_GEQ(mr_r[139],RC_6_425))
      {
      mr_b[27] = TRUE;
      }
   else if (REAL_LES(mr_r[139],RC_4_425))
      {
      mr_b[27] = FALSE;
      }
if (REAL_EQU(mr_r[139],RC_4_425) == TRUE)
   mr_b[28] = TRUE;
else
   mr_b[28] = FALSE;

       /*** BLOCK: FLOW_1.K  TYPE: A_NAME ***/
mr_r[142] = RC_4_425;

       /*** BLOCK: TEMP_2.SP  TYPE: A_NAME ***/
mr_r[143] = dn_r[8];

       /*** BLOCK: TEMP_2.PID  TYPE: PID_2 ***/
if (mr_b[32] == TRUE)  {
TEMP_2_PID_59_vars.actual     = mr_r[158];
TEMP_2_PID_59_vars.ref        = mr_r[143];
TEMP_2_PID_59_vars.fback      = mr_r[157];
TEMP_2_PID_59_vars.in_cntl    = mr_b[32];
pid2(&TEMP_2_PID_59_vars);
}
else
  mr_r[144] = RC_0_0;

       /*** BLOCK: TEMP_2.RL  TYPE: RATE_LIMIT ***/
   tr1 = REAL_DIV(
         REAL_SUB(mr_r[144],mr_r[150]),RC_0_08);
   if (REAL_GEQ(tr1,RC_0_0))
      {
      if (REAL_GTR(tr1,RC_10_325))
         tr1 = RC_10_325;
      }
   else
      {
      tr2 = REAL_NEG(tr1);
      if (REAL_GTR(tr2,RC_4_0))
         {
         tr1 = REAL_NEG(RC_4_0);
         }
      }
   mr_r[149] = mr_r[150] = REAL_ADD(mr_r[150],
             REAL_MUL(tr1,RC_0_08));

       /*** BLOCK: TEMP_2.INT  TYPE: INTEGRATE ***/
tr1 = mr_r[149];
if (REAL_LES(tr1,RCminus_1_0))
   tr1 = RCminus_1_0;
else if (REAL_GTR(tr1,RC_1_0))
   tr1 = RC_1_0;
tr2 = REAL_ADD(mr_r[153],
     REAL_MUL(RC_0_08,tr1));
if (REAL_LES(tr2,RC_0_0))
   tr2 = RC_0_0;
else if (REAL_GTR(tr2,RC_100_0))
   tr2 = RC_100_0;
mr_r[152] = mr_r[153];
mr_r[151] = mr_r[153] = tr2;

       /*** BLOCK: TEMP_2.HI  TYPE: A_COMPARE ***/
   if (REAL_GEQ(mr_r[151],RC_12_325))
      {
      mr_b[29] = TRUE;
      }
   else if (REAL_LES(mr_r[151],RC_10_325))
      {
      mr_b[29] = FALSE;
      }
if (REAL_EQU(mr_r[151],RC_10_325) == TRUE)
   mr_b[30] = TRUE;
else
   mr_b[30] = FALSE;

       /*** BLOCK: TEMP_2.K  TYPE: A_NAME ***/
mr_r[154] = RC_10_325;

       /*** BLOCK: FLOW_1.EN  TYPE: ZMINUS1_B ***/
_zblockb[9] = mr_b[31];

       /*** BLOCK: FLOW_1.FB  TYPE: ZMINUS1 ***/
_zblock[18] = mr_r[132];

       /*** BLOCK: FLOW_1.PV  TYPE: ZMINUS1 ***/
_zblock[19] = mr_r[137];

       /*** BLOCK: TEMP_2.EN  TYPE: ZMINUS1_B ***/
_zblockb[10] = mr_b[32];

       /*** BLOCK: TEMP_2.FB  TYPE: ZMINUS1 ***/
_zblock[20] = mr_r[144];

       /*** BLOCK: TEMP_2.PV  TYPE: ZMINUS1 ***/
_zblock[21] = mr_r[149];

mr_b[31] = _zblockb[9];
 mr_r[155] = _zblock[18];
 mr_r[156] = _zblock[19];
mr_b[32] = _zblockb[10];
 mr_r[157] = _zblock[20];
 mr_r[158] = _zblock[21];
} /*** End of _R80_TASK_1() ***/

PROCESS _R80_TASK(void *pParam)
{
int temp,ioflag;
int     j,ti1,ti2;
short   temp1,temp2,temp3;
PSW ps;
short tmp_Stat, rtCansKey;



for(;;)
{
   if (sched_move_R80_R160) {
      _R80_R160_move_vals();
      sched_move_R80_R160 = FALSE;
   }

   ti1 = OK;
         _R80_TASK_1();

   suspend(_prio_R80);
 }         /* ForEverLoop */
return(0); /* Never reached */
}
/****************************************************/
void _R160_TASK_1(void)
{
REAL  tr1=RC_0_0,tr2=RC_0_0,tr3=RC_0_0,tr4=RC_0_0,tr5=RC_0_0; /* Temporaries for within a rategroup */
INTEGER ti1=0,ti2=0,ti3=0,ti4=0,ti5=0,ti6=0,ti7=0;/* Temporaries for blocks within a rategroup */
QXBOOLEAN tb1=FALSE,tb2=FALSE,tb3=FALSE,tb4=FALSE,tb5=FALSE; /* Temporaries for within a rategroup */
unsigned short tus1=0, tus2=0, tus3=0; /* Temps for blocks within a rategroup */
unsigned int tusl1=0, tusl2=0; /* Temps for blocks within a rategroup */
short ts1=0, ts2=0;     /* Temps for blocks within a rategroup */
STRNG tc1, tc2;     /* Temps for blocks within a rategroup */
struct time_event tt1, tt2;     /* Temps for blocks within a rategroup */
int temp,ioflag;     /* Temporary variable for ftio output */
uint8 tuc1;     /* Temporary variable for applicom output */
PSW ps;
REAL * tptr1;
INTEGER* tpti1;
INTEGER* tpti2;
uint32* tptui1;
//Process the SYSINFO CTRL_ID variable

       /*** BLOCK: PRESS_2.SP  TYPE: A_NAME ***/
mr_r[159] = dn_r[10];

       /*** BLOCK: PRESS_2.PID  TYPE: PID_2 ***/
if (mr_b[37] == TRUE)  {
PRESS_2_PID_88_vars.actual     = mr_r[184];
PRESS_2_PID_88_vars.ref        = mr_r[159];
PRESS_2_PID_88_vars.fback      = mr_r[183];
PRESS_2_PID_88_vars.in_cntl    = mr_b[37];
pid2(&PRESS_2_PID_88_vars);
}
else
  mr_r[160] = RC_0_0;

       /*** BLOCK: PRESS_2.RL  TYPE: RATE_LIMIT ***/
   tr1 = REAL_DIV(
         REAL_SUB(mr_r[160],mr_r[166]),RC_0_16);
   if (REAL_GEQ(tr1,RC_0_0))
      {
      if (REAL_GTR(tr1,RC_11_425))
         tr1 = RC_11_425;
      }
   else
      {
      tr2 = REAL_NEG(tr1);
      if (REAL_GTR(tr2,RC_4_0))
         {
         tr1 = REAL_NEG(RC_4_0);
         }
      }
   mr_r[165] = mr_r[166] = REAL_ADD(mr_r[166],
             REAL_MUL(tr1,RC_0_16));

       /*** BLOCK: PRESS_2.INT  TYPE: INTEGRATE ***/
tr1 = mr_r[165];
if (REAL_LES(tr1,RCminus_1_0))
   tr1 = RCminus_1_0;
else if (REAL_GTR(tr1,RC_1_0))
   tr1 = RC_1_0;
tr2 = REAL_ADD(mr_r[169],
     REAL_MUL(RC_0_16,tr1));
if (REAL_LES(tr2,RC_0_0))
   tr2 = RC_0_0;
else if (REAL_GTR(tr2,RC_100_0))
   tr2 = RC_100_0;
mr_r[168] = mr_r[169];
mr_r[167] = mr_r[169] = tr2;

       /*** BLOCK: PRESS_2.HI  TYPE: A_COMPARE ***/
   if (REAL_GEQ(mr_r[167],RC_13_425))
      {
      mr_b[33] = TRUE;
      }
   else if (REAL_LES(mr_r[167],RC_11_425))
      {
      mr_b[33] = FALSE;
      }
if (REAL_EQU(mr_r[167],RC_11_425) == TRUE)
   mr_b[34] = TRUE;
else
   mr_b[34] = FALSE;

       /*** BLOCK: PRESS_2.K  TYPE: A_NAME ***/
mr_r[170] = RC_11_425;

       /*** BLOCK: VALVE_1.SP  TYPE: A_NAME ***/
mr_r[171] = dn_r[9];

       /*** BLOCK: VALVE_1.PID  TYPE: PID_2 ***/
if (mr_b[38] == TRUE)  {
VALVE_1_PID_2_vars.actual     = mr_r[186];
VALVE_1_PID_2_vars.ref        = mr_r[171];
VALVE_1_PID_2_vars.fback      = mr_r[185];
VALVE_1_PID_2_vars.in_cntl    = mr_b[38];
pid2(&VALVE_1_PID_2_vars);
}
else
  mr_r[172] = RC_0_0;

       /*** BLOCK: VALVE_1.RL  TYPE: RATE_LIMIT ***/
   tr1 = REAL_DIV(
         REAL_SUB(mr_r[172],mr_r[178]),RC_0_16);
   if (REAL_GEQ(tr1,RC_0_0))
      {
      if (REAL_GTR(tr1,RC_5_525))
         tr1 = RC_5_525;
      }
   else
      {
      tr2 = REAL_NEG(tr1);
      if (REAL_GTR(tr2,RC_4_0))
         {
         tr1 = REAL_NEG(RC_4_0);
         }
      }
   mr_r[177] = mr_r[178] = REAL_ADD(mr_r[178],
             REAL_MUL(tr1,RC_0_16));

       /*** BLOCK: VALVE_1.INT  TYPE: INTEGRATE ***/
tr1 = mr_r[177];
if (REAL_LES(tr1,RCminus_1_0))
   tr1 = RCminus_1_0;
else if (REAL_GTR(tr1,RC_1_0))
   tr1 = RC_1_0;
tr2 = REAL_ADD(mr_r[181],
     REAL_MUL(RC_0_16,tr1));
if (REAL_LES(tr2,RC_0_0))
   tr2 = RC_0_0;
else if (REAL_GTR(tr2,RC_100_0))
   tr2 = RC_100_0;
mr_r[180] = mr_r[181];
mr_r[179] = mr_r[181] = tr2;

       /*** BLOCK: VALVE_1.HI  TYPE: A_COMPARE ***/
   if (REAL_GEQ(mr_r[179],RC_7_525))
      {
      mr_b[35] = TRUE;
      }
   else if (REAL_LES(mr_r[179],RC_5_525))
      {
      mr_b[35] = FALSE;
      }
if (REAL_EQU(mr_r[179],RC_5_525) == TRUE)
   mr_b[36] = TRUE;
else
   mr_b[36] = FALSE;

       /*** BLOCK: VALVE_1.K  TYPE: A_NAME ***/
mr_r[182] = RC_5_525;

       /*** BLOCK: PRESS_2.EN  TYPE: ZMINUS1_B ***/
_zblockb[11] = mr_b[37];

       /*** BLOCK: PRESS_2.FB  TYPE: ZMINUS1 ***/
_zblock[22] = mr_r[160];

       /*** BLOCK: PRESS_2.PV  TYPE: ZMINUS1 ***/
_zblock[23] = mr_r[165];

       /*** BLOCK: VALVE_1.EN  TYPE: ZMINUS1_B ***/
_zblockb[12] = mr_b[38];

       /*** BLOCK: VALVE_1.FB  TYPE: ZMINUS1 ***/
_zblock[24] = mr_r[172];

       /*** BLOCK: VALVE_1.PV  TYPE: ZMINUS1 ***/
_zblock[25] = mr_r[177];

mr_b[37] = _zblockb[11];
 mr_r[183] = _zblock[22];
 mr_r[184] = _zblock[23];
mr_b[38] = _zblockb[12];
 mr_r[185] = _zblock[24];
 mr_r[186] = _zblock[25];
} /*** End of _R160_TASK_1() ***/

PROCESS _R160_TASK(void *pParam)
{
int temp,ioflag;
int     j,ti1,ti2;
short   temp1,temp2,temp3;
PSW ps;
short tmp_Stat, rtCansKey;



for(;;)
{

   ti1 = OK;
         _R160_TASK_1();

   if (!AllRgExecuted)
      AllRgExecuted = TRUE;
   else
      AllRgExecutedwMMM = TRUE;
   suspend(_prio_R160);
 }         /* ForEverLoop */
return(0); /* Never reached */
}
/****************************************************/
