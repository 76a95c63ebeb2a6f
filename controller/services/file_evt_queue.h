// Shared between the queuing routine and the event log's writer task.
#ifndef FILE_EVT_QUEUE_H
#define FILE_EVT_QUEUE_H

#include "Sys.h"

namespace fileevt {

// The alarm time of each queued record, copied when the record is queued: the
// rate groups change a row's time again on its next event or clear it on a
// reset, often before the writer task gets to the record.
extern struct time_event queued_time[LOG_EVENT_QUEUE_SLOTS];

}  // namespace fileevt

#endif
