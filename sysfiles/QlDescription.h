/* What the service-protocol support reads of the generated application to describe
 * it to a service tool: the compressed service-interface description and the walk
 * over the active events of the alarms-and-events latch blocks. */
#ifndef QLDESCRIPTION_H
#define QLDESCRIPTION_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The gzip data of the description in words whose bytes, in memory order, are the
 * data in file order; SidZipBufferSize is its length in bytes (0: none). */
extern const int SidZipBuffer[];
extern const int SidZipBufferSize;

/* Number of active events (system events included) of the latch block with event
 * number iLatchAE; 0 for any other number. */
unsigned short GetLatchAESize(INTEGER iLatchAE);
/* Event `index` (from 0) of that block's active events: its number and time; FALSE
 * when there is no such event. */
short GetNextLatchAEInfo(INTEGER iLatchAE, unsigned short index, unsigned short *pEventID,
                         struct time_event *pTime);

/* Event-manager and data-manager interface. The application has no event managers,
 * so the generated routines always report none. */
struct EventMgr {
    QXBOOLEAN Active;
    QXBOOLEAN Pending;
    INTEGER Occurrences;
};
typedef struct {
    INTEGER DataSize;
} QLEventDataStruct;
short ReadEventMgrShelf(struct EventMgr Events[], short usShelf, QXBOOLEAN *pActive, QXBOOLEAN *pPending,
                        QXBOOLEAN *pMil, INTEGER *pOccurrences, INTEGER *pCount, INTEGER *pTime,
                        INTEGER *pActiveTime, INTEGER *pPrevActiveTime, INTEGER *pRuntime);
short EventMgrSize(INTEGER iEventMgr);
void ResetEventShelfIndex(INTEGER iEventMgr);
short GetNextEventInfo(INTEGER iEventMgr, QXBOOLEAN *pActive, QXBOOLEAN *pPending, QXBOOLEAN *pMil,
                       QXBOOLEAN *pProtected, QXBOOLEAN *pEmissions, QXBOOLEAN *pOveride, INTEGER *pOccurrences,
                       INTEGER *pCount, INTEGER *pTime, INTEGER *pRuntime, INTEGER *pActiveTime,
                       INTEGER *pPrevActiveTime, INTEGER *pTimeUntilDerate, INTEGER *pGroup);
short NumberOfShelves(INTEGER iData);
void ResetDataShelfIndex(INTEGER iData);
void GetNextDataInfo(INTEGER iData, char *pData);

#ifdef __cplusplus
}
#endif

#endif
