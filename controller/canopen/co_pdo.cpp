// Process data objects of a network image: predefined COB-IDs and SYNC
// counters, validity, packing and sending TPDOs, unpacking RPDOs into the
// dictionary's variables (synchronous ones at the next SYNC, the others at
// once with the application's callback). RPDO n has its communication record
// at 0x1400 + n - 1 and its mapping at 0x1600 + n - 1, TPDO n at 0x1800 + n - 1
// and 0x1A00 + n - 1.
//
// The generated tables are trusted as far as their shape goes, but nothing is
// read outside them: a missing row or counter is passed over, a mapping never
// packs or takes more than the frame's 8 bytes.

#include <cstring>
#include <initializer_list>

#include "co_internal.h"

namespace {

// Bit 31 of a COB-ID marks a PDO that is not in use. pdo_frame and ProcessSyncTransmitPdos pass
// such records over, EnablePdos clears the bit and DisablePdos sets it.
constexpr uint32_t kNotValid = 0x80000000u;

// Types 0 to 240 and 252 wait in the receive buffer for the SYNC. Of the rest, ProcessReceivedPdo
// applies 253 to 255 at once and drops 241 to 251.
bool sync_rx_type(uint8_t t) { return t <= 240 || t == 252; }

// The data type is checked before the cast, so a row of another kind at this index comes back as
// null, the same as a missing row. Callers take null as "no such PDO".
PdoCommunicationStruct *comm(CanOpenImage *image, uint16_t index) {
    const GeneralODEntryStruct *r = co::row(image, index);
    if (r == nullptr || r->DataType != PDO_COMMUNICATION_PARAMETER) return nullptr;
    return static_cast<PdoCommunicationStruct *>(r->Object);
}

PdoMappingStruct *mapping(CanOpenImage *image, uint16_t index) {
    const GeneralODEntryStruct *r = co::row(image, index);
    if (r == nullptr || r->DataType != PDO_MAPPING_PARAMETER) return nullptr;
    return static_cast<PdoMappingStruct *>(r->Object);
}

// The object of a dictionary row by its row number, when the row exists and
// holds the index and data type expected of it.
void *row_object(CanOpenImage *image, uint32_t row, uint16_t index, uint8_t type) {
    // Callers add a PDO number to a start row, so the sum can run past the table or land on
    // another object. Both cases end as null instead of a wrong cast.
    if (image->ObjectDictionary == nullptr || row >= image->NumElementsInOd) return nullptr;
    const GeneralODEntryStruct &r = image->ObjectDictionary[row];
    if (r.Index != index || r.DataType != type) return nullptr;
    return r.Object;
}

// A width of 0 means a type that PDOs do not carry here. apply_mapping and send_pdo skip such an
// entry without using up any frame bytes.
int width(uint8_t type) { return type == CO_UNSIGNED8 ? 1 : type == CO_UNSIGNED16 ? 2 : type == CO_UNSIGNED32 ? 4 : 0; }

RxPdoTimerType *rx_timer(CanOpenImage *image, uint32_t i) {
    // The index counts from 0, so RPDO n has its counter at n - 1. SubIndex holds the number of
    // counters and bounds the access.
    if (image->Timers == nullptr || image->Timers->RxPdoTimerArray == nullptr) return nullptr;
    RxPdoTimerArrayType *a = image->Timers->RxPdoTimerArray;
    return i < a->SubIndex && a->RxPdoTimer != nullptr ? &a->RxPdoTimer[i] : nullptr;
}

TxPdoTimerType *tx_timer(CanOpenImage *image, uint32_t i) {
    if (image->Timers == nullptr || image->Timers->TxPdoTimerArray == nullptr) return nullptr;
    TxPdoTimerArrayType *a = image->Timers->TxPdoTimerArray;
    return i < a->SubIndex && a->TxPdoTimer != nullptr ? &a->TxPdoTimer[i] : nullptr;
}

RxPdoBufferType *rx_buffer(RxPdoBufferArrayType *a, uint32_t i) {
    return a != nullptr && i < a->SubIndex && a->RxPdoBuffers != nullptr ? &a->RxPdoBuffers[i] : nullptr;
}

// Writes the frame's bytes into the variables of mapping `index`, in order:
// only writable variables (attribute 0 or 1) of the three unsigned types take bytes.
void apply_mapping(CanOpenImage *image, uint16_t index, const uint8_t *d) {
    PdoMappingStruct *m = mapping(image, index);
    if (m == nullptr || m->MappedVariables == nullptr) return;
    int j = 0;
    for (int v = 0; v < m->NumMappedVariables; ++v) {
        const MappedVariableType &mv = m->MappedVariables[v];
        const GeneralODEntryStruct *r = co::row(image, mv.Index);
        // A skipped variable uses no bytes, so the next one takes its place in the frame.
        // rpdo_mapped_bytes must skip by the same test, or the length check in pdo_frame would no
        // longer match what is read here.
        if (r == nullptr || r->Attribute > CO_WO) continue;
        const int w = width(mv.DataType);
        if (w == 0) continue;
        // With mapped widths 4, 2 and 4 the third variable would end at byte 10, so unpacking
        // stops after 6 bytes. Variables after it are not tried, even if they would fit.
        if (j + w > 8) break;
        if (r->Object != nullptr) {
            // Values arrive low byte first: the bytes 0x34 0x12 become 0x1234 whatever the byte
            // order of the host.
            if (w == 1) {
                *static_cast<uint8_t *>(r->Object) = d[j];
            } else if (w == 2) {
                *static_cast<uint16_t *>(r->Object) = static_cast<uint16_t>(d[j] | d[j + 1] << 8);
            } else {
                *static_cast<uint32_t *>(r->Object) = static_cast<uint32_t>(d[j]) | static_cast<uint32_t>(d[j + 1]) << 8 |
                                                     static_cast<uint32_t>(d[j + 2]) << 16 |
                                                     static_cast<uint32_t>(d[j + 3]) << 24;
            }
        }
        // The position moves on even when the row has no object, so the variables behind it still
        // read their own bytes.
        j += w;
    }
}

}  // namespace

namespace co {

// Walks the mapping as apply_mapping does, but only adds up the widths. n counts from 1, so RPDO 1
// is mapped at 0x15FF + 1 = 0x1600. Without a mapping the result is 0, and a frame of any length
// then passes the check in pdo_frame.
int rpdo_mapped_bytes(CanOpenImage *image, uint16_t n) {
    PdoMappingStruct *m = mapping(image, static_cast<uint16_t>(0x15FF + n));
    if (m == nullptr || m->MappedVariables == nullptr) return 0;
    int j = 0;
    for (int v = 0; v < m->NumMappedVariables; ++v) {
        const MappedVariableType &mv = m->MappedVariables[v];
        const GeneralODEntryStruct *r = row(image, mv.Index);
        if (r == nullptr || r->Attribute > CO_WO) continue;
        const int w = width(mv.DataType);
        if (j + w > 8) break;
        j += w;
    }
    return j;
}

// Offers a frame to the PDOs by COB-ID: data frames to RPDOs, remote frames to TPDOs. The search
// does not stop at a match, so several records with the same COB-ID are all served. The result is
// false when no record matched or the frame was too short for those that did.
bool pdo_frame(CanOpenImage *image, uint16_t cobid, const CanOpenRxFrameSt &frame, bool remote) {
    if (image->ObjectDictionary == nullptr) return false;
    bool handled = false;
    for (uint16_t i = 0; i < image->NumElementsInOd; ++i) {
        const GeneralODEntryStruct &r = image->ObjectDictionary[i];
        if (r.DataType != PDO_COMMUNICATION_PARAMETER || r.Object == nullptr) continue;
        const auto *c = static_cast<const PdoCommunicationStruct *>(r.Object);
        // The comparison uses the 11 identifier bits, so flag bits above them do not disturb it.
        // Bit 31 is tested first because a PDO that is not valid must not react to its identifier.
        if ((c->CobId & kNotValid) || (c->CobId & 0x7FFu) != cobid) continue;
        if (!remote && r.Index >= 0x1400 && r.Index <= 0x15FF) {
            const uint16_t n = static_cast<uint16_t>(r.Index - 0x13FF);
            // A frame shorter than its mapping carries no whole set of values: it is dropped.
            if (frame.DataLength < rpdo_mapped_bytes(image, n)) continue;
            // ProcessReceivedPdo takes a writable pointer and reads 8 bytes, while the frame is
            // const, hence the copy. Bytes beyond DataLength are copied too, but the length check
            // above keeps the mapping from using them.
            uint8_t data[8];
            std::memcpy(data, frame.DataByte, 8);
            ProcessReceivedPdo(image, image->RxPdoBufferArray, n, data);
            handled = true;
        } else if (remote && r.Index >= 0x1800 && r.Index <= 0x19FF) {
            // The record at 0x1800 gives TPDO 1. The frame counts as handled even when the
            // transmission type makes ProcessReadPdo send nothing.
            ProcessReadPdo(image, static_cast<uint16_t>(r.Index - 0x17FF));
            handled = true;
        }
    }
    return handled;
}

}  // namespace co

extern "C" {

// Puts the PDO records and SYNC counters into their starting state. It needs NodeId to be set
// already, because the predefined COB-IDs are built from it.
void InitializePdos(CanOpenImage *image) {
    static const uint32_t rx_base[4] = {0x200, 0x300, 0x400, 0x500};
    static const uint32_t tx_base[4] = {0x180, 0x280, 0x380, 0x480};
    for (uint32_t x = 0x1400; x <= 0x15FF; ++x) {
        PdoCommunicationStruct *c = comm(image, static_cast<uint16_t>(x));
        if (c == nullptr) continue;
        const uint32_t i = x - 0x1400;
        // For node 5 RPDO 1 gets 0x205 and RPDO 2 gets 0x305. The whole COB-ID is replaced, bit 31
        // included, so the PDO becomes valid. A non-zero ChangeCobId keeps the configured value,
        // and PDOs from the fifth on have no predefined one.
        if (i < 4 && c->ChangeCobId == 0) c->CobId = image->NodeId + rx_base[i];
        // A frame still buffered from before is forgotten, so the next SYNC does not write old
        // values into the variables.
        if (RxPdoBufferType *b = rx_buffer(image->RxPdoBufferArray, i)) b->PdoReceived = 0;
        if ((c->TransmissionType >= 1 && c->TransmissionType <= 240) || c->TransmissionType == 252) {
            if (RxPdoTimerType *t = rx_timer(image, i)) t->SyncCountdown = c->TransmissionType;
        }
    }
    for (uint32_t x = 0x1800; x <= 0x19FF; ++x) {
        PdoCommunicationStruct *c = comm(image, static_cast<uint16_t>(x));
        if (c == nullptr) continue;
        const uint32_t i = x - 0x1800;
        // The same rule with the transmit bases: for node 5 TPDO 1 gets 0x185.
        if (i < 4 && c->ChangeCobId == 0) c->CobId = image->NodeId + tx_base[i];
        if (c->TransmissionType <= 240) {
            // The first transmission of a cyclic TPDO thus comes after as many SYNCs as its type
            // says.
            if (TxPdoTimerType *t = tx_timer(image, i)) t->SyncCountdown = c->TransmissionType;
        }
    }
}

// Acts on the four predefined PDOs of each direction, leaving the identifier bits as they are.
// DisablePdos acts on the others, so the two do not undo each other.
void EnablePdos(CanOpenImage *image) {
    for (uint16_t x : {0x1400, 0x1401, 0x1402, 0x1403, 0x1800, 0x1801, 0x1802, 0x1803}) {
        if (PdoCommunicationStruct *c = comm(image, x)) c->CobId &= ~kNotValid;
    }
}

// Starts at the fifth PDO of each direction: the first four keep their state.
void DisablePdos(CanOpenImage *image) {
    for (uint32_t x = 0x1404; x <= 0x15FF; ++x) {
        if (PdoCommunicationStruct *c = comm(image, static_cast<uint16_t>(x))) c->CobId |= kNotValid;
    }
    for (uint32_t x = 0x1804; x <= 0x19FF; ++x) {
        if (PdoCommunicationStruct *c = comm(image, static_cast<uint16_t>(x))) c->CobId |= kNotValid;
    }
}

// A limit of 8 bytes lets the whole mapping go out.
int SendPdo(CanOpenImage *image, uint16 tpdo) { return co::send_pdo(image, tpdo, 8); }

}  // extern "C"

// Packs the current values of the mapped variables and hands the frame to the driver. The length
// limit cuts at whole variables: with widths 4 and 2 and a length of 5, only the first 4 bytes are
// sent. Returns -1 for a number outside 1 to 512 or a missing record, otherwise the driver's
// result.
int co::send_pdo(CanOpenImage *image, uint16_t tpdo, uint16_t length) {
    if (tpdo == 0 || tpdo > 512) return -1;
    // The rows are reached by position instead of by a search, so the TPDO records must stand in
    // the dictionary in order and without gaps. row_object compares the index and returns null
    // where they do not.
    auto *c = static_cast<PdoCommunicationStruct *>(row_object(image, image->TxPdoCommOdPosition + tpdo - 1u,
                                                              static_cast<uint16_t>(0x1800 + tpdo - 1),
                                                              PDO_COMMUNICATION_PARAMETER));
    auto *m = static_cast<PdoMappingStruct *>(row_object(image, image->TxPdoMapOdPosition + tpdo - 1u,
                                                        static_cast<uint16_t>(0x1A00 + tpdo - 1),
                                                        PDO_MAPPING_PARAMETER));
    if (c == nullptr || m == nullptr) return -1;
    CanOpenMessageSt frame{};
    // The driver takes the 11-bit identifier in the top bits of the word: 0x181 becomes
    // 0x30200000. The shift also drops the flag bits of the COB-ID.
    frame.Identifier = c->CobId << 21;
    int j = 0;
    for (int v = 0; v < m->NumMappedVariables && m->MappedVariables != nullptr; ++v) {
        const MappedVariableType &mv = m->MappedVariables[v];
        const int w = width(mv.DataType);
        if (w == 0) continue;
        if (j + w > 8 || j + w > length) break;
        const void *p = co::object<void>(image, mv.Index);
        // A variable without an object goes out as zeros, so the ones behind it keep their place
        // in the frame.
        uint32_t value = 0;
        if (p != nullptr) {
            value = w == 1 ? *static_cast<const uint8_t *>(p)
                    : w == 2 ? *static_cast<const uint16_t *>(p)
                             : *static_cast<const uint32_t *>(p);
        }
        // Low byte first, the reverse of the unpacking in apply_mapping: 0x1234 is sent as 0x34
        // 0x12.
        for (int k = 0; k < w; ++k) frame.DataByte[j + k] = static_cast<uint8_t>(value >> (8 * k));
        j += w;
    }
    // The frame is as long as what was packed, which may be less than the limit. An empty mapping
    // gives a frame with no data.
    frame.DataLength = static_cast<uint16>(j);
    return CanOpenDriverTxRequest(image->ControllerId, &frame);
}

extern "C" {

int ProcessReadPdo(CanOpenImage *image, uint16 tpdo) {
    if (tpdo == 0 || tpdo > 512) return 0;
    auto *c = static_cast<PdoCommunicationStruct *>(row_object(image, image->TxPdoCommOdPosition + tpdo - 1u,
                                                              static_cast<uint16_t>(0x1800 + tpdo - 1),
                                                              PDO_COMMUNICATION_PARAMETER));
    // Types 252 and 253 are the ones sent on a remote request. For the others the result is 0 and
    // nothing goes out.
    if (c == nullptr || (c->TransmissionType != 252 && c->TransmissionType != 253)) return 0;
    return SendPdo(image, tpdo);
}

// Has to run once per SYNC, as each call counts one SYNC off the cyclic TPDOs. While a PDO is not
// valid its countdown stands still.
void ProcessSyncTransmitPdos(CanOpenImage *image) {
    if (image->Timers == nullptr || image->Timers->TxPdoTimerArray == nullptr) return;
    const uint8_t count = image->Timers->TxPdoTimerArray->SubIndex;
    for (uint32_t i = 0; i < count; ++i) {
        auto *c = static_cast<PdoCommunicationStruct *>(row_object(image, image->TxPdoCommOdPosition + i,
                                                                  static_cast<uint16_t>(0x1800 + i),
                                                                  PDO_COMMUNICATION_PARAMETER));
        TxPdoTimerType *t = tx_timer(image, i);
        if (c == nullptr || t == nullptr || (c->CobId & kNotValid)) continue;
        // The type may have been lowered since the countdown was loaded. With 10 left and a new
        // type of 3, the countdown drops to 3 instead of running out the old period.
        if (t->SyncCountdown > c->TransmissionType) t->SyncCountdown = c->TransmissionType;
        if (c->TransmissionType >= 1 && c->TransmissionType <= 240) {
            t->SyncCountdown = static_cast<uint16>(t->SyncCountdown - 1);
            // Type 3 counts 3, 2, 1, 0: the PDO goes out at the third SYNC and the countdown is
            // loaded again. The loop index counts from 0, the PDO number from 1.
            if (t->SyncCountdown == 0) {
                t->SyncCountdown = c->TransmissionType;
                SendPdo(image, static_cast<uint16>(i + 1));
            }
        }
    }
}

// Takes the 8 data bytes of RPDO number rpdo, counted from 1. Synchronous types are parked for
// UpdateReceivedSyncPdoData, event-driven ones reach the variables before the call returns.
void ProcessReceivedPdo(CanOpenImage *image, RxPdoBufferArrayType *buffers, uint16 rpdo, uint8 *data) {
    if (rpdo == 0 || rpdo > 512 || data == nullptr) return;
    PdoCommunicationStruct *c = comm(image, static_cast<uint16_t>(0x13FF + rpdo));
    if (c == nullptr) return;
    const uint8_t t = c->TransmissionType;
    if (sync_rx_type(t)) {
        RxPdoBufferType *b = rx_buffer(buffers, rpdo - 1u);
        if (b == nullptr) return;
        // One buffer per RPDO: a second frame before the SYNC replaces the first, so the latest
        // values are the ones applied.
        std::memcpy(b->RxPdoBuffer, data, 8);
        b->PdoReceived = 1;
        // A received frame restarts the countdown that DecrementSyncReceivePdoTimers runs down.
        if (RxPdoTimerType *timer = rx_timer(image, rpdo - 1u)) timer->SyncCountdown = t;
        return;
    }
    // Type 252 has left above, so this drops the types 241 to 251.
    if (t <= 251) return;
    apply_mapping(image, static_cast<uint16_t>(0x15FF + rpdo), data);
    // The callback comes after the unpacking, so the application finds the new values in its
    // variables.
    co::notify(image, RPDO_RECEIVED, rpdo);
}

// The SYNC half of ProcessReceivedPdo: moves the parked frames into the variables. It makes no
// callback to the application.
void UpdateReceivedSyncPdoData(CanOpenImage *image) {
    RxPdoBufferArrayType *a = image->RxPdoBufferArray;
    if (a == nullptr) return;
    for (uint32_t i = 0; i < a->SubIndex; ++i) {
        PdoCommunicationStruct *c = comm(image, static_cast<uint16_t>(0x1400 + i));
        RxPdoBufferType *b = rx_buffer(a, i);
        if (c == nullptr || b == nullptr || !sync_rx_type(c->TransmissionType)) continue;
        if (b->PdoReceived == 1) apply_mapping(image, static_cast<uint16_t>(0x1600 + i), b->RxPdoBuffer);
        // Clearing the flag keeps a frame from being applied again at the next SYNC when no new
        // one has come.
        b->PdoReceived = 0;
    }
}

// Counts one SYNC off the receive countdown of the synchronous RPDOs.
void DecrementSyncReceivePdoTimers(CanOpenImage *image) {
    if (image->Timers == nullptr || image->Timers->RxPdoTimerArray == nullptr) return;
    const uint8_t count = image->Timers->RxPdoTimerArray->SubIndex;
    for (uint32_t i = 0; i < count; ++i) {
        PdoCommunicationStruct *c = comm(image, static_cast<uint16_t>(0x1400 + i));
        RxPdoTimerType *t = rx_timer(image, i);
        if (c == nullptr || t == nullptr || !sync_rx_type(c->TransmissionType)) continue;
        t->SyncCountdown = static_cast<uint8>(t->SyncCountdown - 1);
        // A step down from 0 wraps to 255, which serves as the sign that the countdown had run
        // out. With type 4 and no new frame it goes 4, 3, 2, 1, 0 and then 5, so 0 comes round
        // again.
        if (t->SyncCountdown == 255) t->SyncCountdown = static_cast<uint8>(c->TransmissionType + 1);
    }
}


}  // extern "C"
