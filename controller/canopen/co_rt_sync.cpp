// The SYNC of a real-time network: sent by the master clock scheduler once per
// network period, whatever the stack's own SYNC producer (0x1005 bit 30) says.

#include "co_internal.h"

extern "C" {

int SendCanOpenRtSyncObject(uint8 port) {
    CanOpenImage *m = CanOpenFindImage(port);
    if (m == nullptr || !m->Open) return -1;
    uint32 cobid = 0x080;
    const GeneralODEntryStruct *r = co::row(m, 0x1005);
    if (r != nullptr && r->DataType == CO_UNSIGNED32 && r->Object != nullptr)
        cobid = *static_cast<const uint32 *>(r->Object) & 0x7FFu;
    CanOpenMessageSt msg{};
    return CanOpenSendNmtNow(port, cobid, &msg, 0);
}

}  // extern "C"
