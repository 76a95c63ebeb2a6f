/***************************************************
  *** tmp_rt.c: Dec 17, 2026  04:40:59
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

short OldKey;
REAL GatherTime;
/* Each call is one tick of the R5 group. The slower groups count down with reloads of 2, 4, 8, 16
   and 32, so R10 is released on every second call and R160 on every 32nd. Groups are handled from
   fastest to slowest, which also decides which key is left at the end. */
void MasterClockSched(void)
{
int temp,ti1,ti2;
QXBOOLEAN tb1;
PSW ps;

   /* The status flags are copied before the groups are checked. A slip found below can then set
      mr_b[41] without this copy erasing it in the same call. */
   mr_b[40] = _SYS_INFO_FAULT;
   mr_b[43] = _SYS_INFO_S_PWD;
   mr_b[44] = _SYS_INFO_C_PWD;
   mr_b[42] = _SYS_INFO_EE_BUSY;
   mr_b[41] = _SYS_INFO_RG_SLIP;
   mr_b[39] = _SYS_INFO_ALARM;
/* Later assignments win: R5 sets its key first, and a slower group that is one call from release
   replaces it. If all groups were released together, the next call leaves _R10_KEY, while the
   third call after it leaves _R20_KEY, because R10 and R20 both stand at 1. */
key = _NO_KEY;
if(--_R5_frame_count <= 0)
   {
   sKey = _R5_KEY;
   _R5_frame_count = 1;
   key = _R5_KEY;
   fx_R5_watchdog++;
      /* A suspended process has finished its last pass, so its slip score drops by 1, but not
         below 0. One still busy adds 64. From 0, two overruns in a row give 128, which is not
         above the limit; a third gives 192 and reports a slip. One overrun takes 64 on-time
         releases to work off. */
      if(GETSTATE(_R5_pid) == PRSUSPENDED) 
         {
         /*-> No DownLoad MMMove needed <-*/
         /*-> No UpLoad   MMMove needed <-*/
         if (--_R5_slip_count < 0)
            _R5_slip_count = 0;

         }
      else if((_R5_slip_count += 64) > 128)
         {
         /* ps carries the saved state from disable to restore, so the two must stay paired around
            the report and the fault bit. */
         disable(&ps);
         _Slip_Error(5);
         mr_b[41] = TRUE;
         restore(ps);
         }
      /* Reached on both paths, so a group is scheduled again even after a slip has been reported. */
      SCHEDULE(_R5_pid);
   }
if(--_R10_frame_count <= 0)
   {
   /* Raised before R10 is scheduled, so the flag is already set when that process is released. */
   sched_move_R5_R10 = TRUE;
   _R10_frame_count = 2;
   fx_R10_watchdog++;
      if(GETSTATE(_R10_pid) == PRSUSPENDED) 
         {
         /*-> No DownLoad MMMove needed <-*/
         /*-> No UpLoad   MMMove needed <-*/
         if (--_R10_slip_count < 0)
            _R10_slip_count = 0;

         }
      else if((_R10_slip_count += 64) > 128)
         {
         disable(&ps);
         _Slip_Error(10);
         mr_b[41] = TRUE;
         restore(ps);
         }
      SCHEDULE(_R10_pid);
   }
else
   {
   /* A count of 1 means the release comes on the next call, so the key is announced one tick
      ahead. */
   if (_R10_frame_count == 1)
      {
      key = _R10_KEY;
      }
   }

if(--_R20_frame_count <= 0)
   {
   sched_move_R10_R20 = TRUE;
   /* After a release the next three calls leave 3, 2 and 1, and the fourth reaches 0 and releases
      R20 again. */
   _R20_frame_count = 4;
   fx_R20_watchdog++;
      if(GETSTATE(_R20_pid) == PRSUSPENDED) 
         {
         /*-> No DownLoad MMMove needed <-*/
         /*-> No UpLoad   MMMove needed <-*/
         if (--_R20_slip_count < 0)
            _R20_slip_count = 0;

         }
      else if((_R20_slip_count += 64) > 128)
         {
         disable(&ps);
         _Slip_Error(20);
         mr_b[41] = TRUE;
         restore(ps);
         }
      SCHEDULE(_R20_pid);
   }
else
   {
   if (_R20_frame_count == 1)
      {
      key = _R20_KEY;
      }
   }

if(--_R40_frame_count <= 0)
   {
   sched_move_R20_R40 = TRUE;
   _R40_frame_count = 8;
   fx_R40_watchdog++;
      if(GETSTATE(_R40_pid) == PRSUSPENDED) 
         {
         /*-> No DownLoad MMMove needed <-*/
         /*-> No UpLoad   MMMove needed <-*/
         if (--_R40_slip_count < 0)
            _R40_slip_count = 0;

         }
      else if((_R40_slip_count += 64) > 128)
         {
         disable(&ps);
         _Slip_Error(40);
         mr_b[41] = TRUE;
         restore(ps);
         }
      SCHEDULE(_R40_pid);
   }
else
   {
   if (_R40_frame_count == 1)
      {
      key = _R40_KEY;
      }
   }

if(--_R80_frame_count <= 0)
   {
   sched_move_R40_R80 = TRUE;
   _R80_frame_count = 16;
   fx_R80_watchdog++;
      if(GETSTATE(_R80_pid) == PRSUSPENDED) 
         {
         /*-> No DownLoad MMMove needed <-*/
         /*-> No UpLoad   MMMove needed <-*/
         if (--_R80_slip_count < 0)
            _R80_slip_count = 0;

         }
      else if((_R80_slip_count += 64) > 128)
         {
         disable(&ps);
         _Slip_Error(80);
         mr_b[41] = TRUE;
         restore(ps);
         }
      SCHEDULE(_R80_pid);
   }
else
   {
   if (_R80_frame_count == 1)
      {
      key = _R80_KEY;
      }
   }

if(--_R160_frame_count <= 0)
   {
      {
   /* release Freerun tasks */
      qx_sleep_ticks = 0;
      /* The alarm bit is read a second time here, so a change since the copy at the top is picked
         up before R160 is released. */
      mr_b[39]=_SYS_INFO_ALARM;
      qxspl_resched = FALSE;
      }
   /* R160 raises two move flags, one paired with the fastest group and one with the next faster
      group; the other slower groups raise only one. */
   sched_move_R5_R160 = TRUE;
   sched_move_R80_R160 = TRUE;
   _R160_frame_count = 32;
   fx_R160_watchdog++;
      if(GETSTATE(_R160_pid) == PRSUSPENDED) 
         {
         /*-> No DownLoad MMMove needed <-*/
         /*-> No UpLoad   MMMove needed <-*/
         if (--_R160_slip_count < 0)
            _R160_slip_count = 0;

         }
      else if((_R160_slip_count += 64) > 128)
         {
         disable(&ps);
         _Slip_Error(160);
         mr_b[41] = TRUE;
         restore(ps);
         }
      SCHEDULE(_R160_pid);
   }
else
   {
   if (_R160_frame_count == 1)
      {
      key = _R160_KEY;
      /* Written once per R160 cycle, on the call just before that group's release. */
      QXIO_fpgaWrUint16(START_MFT_CNT, 1);
      }
   }

}
/****************************************************/

