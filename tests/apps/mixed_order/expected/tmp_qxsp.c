/***************************************************
  *** tmp_qxsp.c: Dec 17, 2026  06:56:06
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


short EventMgrSize(INTEGER iEventMgr)
   {
   /* Only the low byte of iEventMgr selects a manager. The switch has just a default case, so
      every manager number yields size 0. */
   switch(iEventMgr & 0xFF)
      {
      default: return 0;
      }
   return 0;
   }

void ResetEventShelfIndex(INTEGER iEventMgr)
   {
   /* Uses the same low-byte selection as EventMgrSize, and no number has a shelf index to reset. */
   switch(iEventMgr & 0xFF)
      {
      default: break;
      }
   }

short GetNextEventInfo(INTEGER iEventMgr, QXBOOLEAN* pActive,QXBOOLEAN* pPending,QXBOOLEAN* pMil,QXBOOLEAN* pProtected,QXBOOLEAN* pEmissions,QXBOOLEAN* pOveride, INTEGER* pOccurrences, INTEGER* pCount, INTEGER* pTime, INTEGER* pRuntime, INTEGER* pActiveTime, INTEGER* pPrevActiveTime, INTEGER* pTimeUntilDerate, INTEGER* pGroup)
   {
   int i;
   short eventID = 0;

   /* EventMgrSize gives 0 for every argument, so the body is not entered. The call returns event
      ID 0 and leaves all the output pointers unwritten, so callers must not read them after a 0. */
   for (i = 0; i<EventMgrSize(iEventMgr); ++i)
      {
      switch(iEventMgr & 0xFF)
         {
         default: return 0;
         }
      }
   return eventID;
   }

short NumberOfShelves(INTEGER iData)
   {
   switch(iData & 0xFF)
      {
      default: return 0;
      }
   return 0;
   }

void ResetDataShelfIndex(INTEGER iData)
   {
   switch(iData & 0xFF)
      {
      default: break;
      }
   }

void GetNextDataInfo(INTEGER iData, char* pData)
   {
   int i;
   /* The caller's buffer is written through this struct type, so it must be large enough and
      suitably aligned for a QLEventDataStruct. */
   QLEventDataStruct *QLEventData = (QLEventDataStruct*)pData;

   for (i = 0; i<NumberOfShelves(iData); ++i)
      {
      switch(iData & 0xFF)
         {
         default: 
            QLEventData->DataSize = 0;
            return;
         }
      }
   /* NumberOfShelves is 0 for every iData, so this is the assignment that is reached. A DataSize
      of 0 tells the caller that there is no data. */
   QLEventData->DataSize = 0;
   return;
   }


unsigned short GetLatchAESize( INTEGER iLatchAE )
   {
   unsigned short iNumActiveEvents=0;
   switch(iLatchAE & 0xFF)
      {
      default: break;
      }
   return 0;
   }


short GetNextLatchAEInfo( INTEGER iLatchAE, unsigned short index, unsigned short* pEventID, struct time_event * pTime )
   {
   unsigned short numSystemAlarms;

   switch(iLatchAE & 0xFF)
      {
      }

   /* FALSE is returned for every index, with pEventID and pTime left as the caller set them. */
   return FALSE;
   }

void TriggerDataLogRefresh()
   {}
void UpdateEventEE()
   {
   }

