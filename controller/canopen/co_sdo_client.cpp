// The receive side of the controller's SDO clients: an answer that another node
// sends to the controller goes into the response repository of every client
// channel (dictionary rows 0x1280..0x129F) that the COB-ID reference table
// names for that COB-ID; the transfers that send the requests read it there.

#include <cstring>

#include "co_internal.h"

extern "C" {

void ProcessServerResponseSdo(CanOpenImage *image, uint8 *answer, uint32 cobid) {
    if (image == nullptr || answer == nullptr) return;
    uint16_t cursor = 0;
    for (;;) {
        const uint16_t index =
            GetSameIndexFromPdoIdTable(&cursor, image->PdoCobIdRefTable, cobid, 0, image->NumElementsInIdRefTable);
        if (index == 0xFFFFu) break;
        if (index < 0x1280 || index > 0x129F) continue;
        const GeneralODEntryStruct *r = co::row(image, index);
        if (r == nullptr || r->DataType != SDO_COMMUNICATION_PARAMETER || r->Object == nullptr) continue;
        ClientSdoResponseStruct *repo = static_cast<SdoCommunicationStruct *>(r->Object)->Response;
        if (repo == nullptr) continue;
        std::memcpy(repo->ReceiveData, answer, 8);
        // The bytes first, then the flag: the client reads the flag before the bytes.
        __atomic_signal_fence(__ATOMIC_RELEASE);
        repo->ReceiveFlag = static_cast<uint8_t>(repo->ReceiveFlag + 1);
    }
}

}  // extern "C"
