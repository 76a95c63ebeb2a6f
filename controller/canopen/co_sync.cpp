// SYNC: what one SYNC does on a network (the TPDO counters, the buffered
// synchronous RPDOs, the RPDO counters, in that order: inputs are sampled
// before outputs are applied), and the SYNC producer (0x1005 bit 30 with the
// period of 0x1006 in microseconds).

#include "co_internal.h"

namespace co {

void sync_received(CanOpenImage *image) {
    if (image->NmtState != OPERATIONAL) return;
    ProcessSyncTransmitPdos(image);
    UpdateReceivedSyncPdoData(image);
    DecrementSyncReceivePdoTimers(image);
}

void sync_tick(CanOpenImage *image, uint16_t ms) {
    if (image->NmtState != OPERATIONAL && image->NmtState != PRE_OPERATIONAL) return;
    const GeneralODEntryStruct *id_row = row(image, 0x1005);
    const GeneralODEntryStruct *period_row = row(image, 0x1006);
    if (id_row == nullptr || period_row == nullptr || id_row->DataType != CO_UNSIGNED32 ||
        period_row->DataType != CO_UNSIGNED32 || id_row->Object == nullptr || period_row->Object == nullptr)
        return;
    const uint32_t cobid = *static_cast<const uint32_t *>(id_row->Object);
    const uint32_t period_us = *static_cast<const uint32_t *>(period_row->Object);
    if (!(cobid & 0x40000000u) || period_us == 0) return;
    const uint32_t elapsed = static_cast<uint32_t>(image->SyncElapsed) + ms;
    if (elapsed * 1000ull >= period_us) {
        image->SyncElapsed = 0;
        CanOpenSendSync(image->ControllerId);
    } else {
        image->SyncElapsed = static_cast<uint16_t>(elapsed);
    }
}

}  // namespace co
