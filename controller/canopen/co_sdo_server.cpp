// The controller's default SDO server: expedited transfers of its object
// dictionary.
//
// Requests and answers are 8 bytes: the command, the index (low byte first),
// the sub-index, 4 data bytes least significant first. Segmented and block
// transfers are refused with an abort: every object the dictionary serves fits
// in an expedited transfer.


#include "co_internal.h"

namespace {

// Abort codes (CiA 301).
constexpr uint32_t kToggleOrCommand = 0x05040001u;   // command specifier not valid or unknown
// Answer for array objects other than 0x1016, which this server does not upload.
constexpr uint32_t kUnsupportedAccess = 0x06010000u;
constexpr uint32_t kWriteOnly = 0x06010001u;
constexpr uint32_t kReadOnly = 0x06010002u;
constexpr uint32_t kNoObject = 0x06020000u;
// For sizes that may be wrong in either direction, such as a write to a 16-bit object with 1 or 4
// bytes.
constexpr uint32_t kLengthMismatch = 0x06070010u;
// An 8-bit object is the smallest, so a write of another size is reported as too long.
constexpr uint32_t kLengthHigh = 0x06070012u;
// A 32-bit object is the largest that a download stores, so a write of another size is reported as
// too short.
constexpr uint32_t kLengthLow = 0x06070013u;
constexpr uint32_t kNoSubIndex = 0x06090011u;
constexpr uint32_t kInvalidValue = 0x06090030u;   // invalid value for parameter (download only)
// The object exists, but the NMT state or a PDO that is still valid forbids the change now.
constexpr uint32_t kDeviceState = 0x08000022u;

// Fills in the command byte and the four data bytes of an answer held by the caller. Bytes 1 to 3
// are left alone: ProcessDefaultSdo has put the index and sub-index of the request there.
struct Answer {
    uint8_t *b;   // the answer's 8 bytes
    // The code goes out low byte first, so 0x06020000 is sent as 00 00 02 06.
    void abort(uint32_t code) {
        b[0] = 0x80;
        put(code, 4);
    }
    // Writes all four data bytes and zeroes those beyond the count: 0x1234 with 2 bytes gives 34
    // 12 00 00.
    void put(uint32_t v, int bytes) {
        for (int i = 0; i < 4; ++i) b[4 + i] = i < bytes ? static_cast<uint8_t>(v >> (8 * i)) : 0;
    }
    void up1(uint32_t v) {
        // The upload commands state how many of the four data bytes are unused: 0x4F three, 0x4B
        // two, 0x43 none. The command and the byte count given to put must therefore change
        // together.
        b[0] = 0x4F;
        put(v & 0xFFu, 1);
    }
    void up2(uint32_t v) {
        b[0] = 0x4B;
        put(v & 0xFFFFu, 2);
    }
    void up4(uint32_t v) {
        b[0] = 0x43;
        put(v, 4);
    }
    // For fields kept as two single bytes: they go out in the order in which the record holds
    // them.
    void up2bytes(const uint8_t two[2]) {
        b[0] = 0x4B;
        put(static_cast<uint32_t>(two[0]) | static_cast<uint32_t>(two[1]) << 8, 2);
    }
    void stored() {
        // 0x60 confirms a download. It carries no data.
        b[0] = 0x60;
        put(0, 4);
    }
};

// Built from single bytes, so neither the alignment of the request nor the host's byte order
// matters: 78 56 34 12 gives 0x12345678.
uint32_t le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Constants refuse a download just as read-only objects do.
bool read_only(uint8_t attribute) { return attribute == CO_RO || attribute == CO_CONST; }

// The identifiers that no PDO may take: NMT (0x000), SYNC (0x080), the ranges that
// CANopen keeps for itself (0x001..0x07F, 0x101..0x180, 0x6E0..0x6FF, 0x780..0x7FF),
// the SDOs of every node (0x581..0x5FF, 0x601..0x67F) and the heartbeats and boot-ups
// (0x701..0x77F).
bool restricted_identifier(uint32_t id) {
    // The last test has no upper bound because the caller has already cut the identifier to 11
    // bits. The single values between the ranges, such as 0x100, 0x580, 0x600 and 0x700, stay
    // allowed.
    return id <= 0x080u || (id >= 0x101u && id <= 0x180u) || (id >= 0x581u && id <= 0x5FFu) ||
           (id >= 0x601u && id <= 0x67Fu) || (id >= 0x6E0u && id <= 0x6FFu) || id >= 0x701u;
}

// A PDO COB-ID that a download may store: one that leaves the PDO not valid, an
// extended-frame one, or a valid standard one on an identifier that PDOs may use.
bool usable_pdo_cobid(uint32_t cobid) {
    // With bit 31 set the PDO is out of use, so its identifier does not matter yet. It is checked
    // when a later download clears the bit.
    if (cobid & 0x80000000u) return true;
    // Bit 29 marks a 29-bit identifier, to which the 11-bit ranges do not apply.
    if (cobid & 0x20000000u) return true;
    // For example 0x181 is accepted, while 0x601 belongs to an SDO and is refused.
    return !restricted_identifier(cobid & 0x7FFu);
}

// ---- Downloads ---------------------------------------------------------------
void PrepareExpeditedDownloadResponseUnsigned8(Answer &a, const GeneralODEntryStruct &r, const uint8_t *q) {
    // In the request q[0] is the command, q[1] and q[2] the index, q[3] the sub-index and q[4] to
    // q[7] the data. A plain variable has sub-index 0 alone. Each test returns with its abort, so
    // nothing is stored unless all of them pass.
    if (q[3] != 0) return a.abort(kNoSubIndex);
    if (read_only(r.Attribute)) return a.abort(kReadOnly);
    // 0x2F is the expedited download that states one data byte. Downloads that leave the size open
    // use other commands and are refused as well.
    if (q[0] != 0x2F) return a.abort(kLengthHigh);
    if (r.Object) *static_cast<uint8_t *>(r.Object) = q[4];
    a.stored();
}

void PrepareExpeditedDownloadResponseUnsigned16(Answer &a, const GeneralODEntryStruct &r, const uint8_t *q) {
    if (q[3] != 0) return a.abort(kNoSubIndex);
    if (read_only(r.Attribute)) return a.abort(kReadOnly);
    // 0x2B states two data bytes.
    if (q[0] != 0x2B) return a.abort(kLengthMismatch);
    if (r.Object) *static_cast<uint16_t *>(r.Object) = static_cast<uint16_t>(q[4] | q[5] << 8);
    a.stored();
}

void PrepareExpeditedDownloadResponseUnsigned32(Answer &a, const GeneralODEntryStruct &r, const uint8_t *q) {
    if (q[3] != 0) return a.abort(kNoSubIndex);
    if (read_only(r.Attribute)) return a.abort(kReadOnly);
    // 0x23 states four data bytes.
    if (q[0] != 0x23) return a.abort(kLengthLow);
    if (r.Object) *static_cast<uint32_t *>(r.Object) = le32(q + 4);
    a.stored();
}

// Writes one field of a PDO's communication record. ProcessDownloadRequest has made sure of the
// pre-operational state before calling it.
void PrepareExpeditedDownloadResponsePdoComParameter(Answer &a, const GeneralODEntryStruct &r, const uint8_t *q) {
    if (read_only(r.Attribute)) return a.abort(kReadOnly);
    auto *c = static_cast<PdoCommunicationStruct *>(r.Object);
    if (c == nullptr) return a.abort(kNoObject);
    // A valid PDO changes only by a new COB-ID that makes it not valid.
    if (!(c->CobId & 0x80000000u) && !(q[7] & 0x80u)) return a.abort(kDeviceState);
    switch (q[3]) {
    case 1:
        if (q[0] != 0x23) return a.abort(kLengthLow);
        // Checked before the store, so a refused COB-ID leaves the old one in place.
        if (!usable_pdo_cobid(le32(q + 4))) return a.abort(kInvalidValue);
        c->CobId = le32(q + 4);
        break;
    case 2:
        if (q[0] != 0x2F) return a.abort(kLengthMismatch);
        // The SYNC countdown is not touched here. ProcessSyncTransmitPdos lowers a countdown that
        // is above the new type.
        c->TransmissionType = q[4];
        break;
    case 3:
        if (q[0] != 0x2B) return a.abort(kLengthMismatch);
        c->InhibitTime = static_cast<uint16_t>(q[4] | q[5] << 8);
        break;
    case 5:
        if (q[0] != 0x2B) return a.abort(kLengthMismatch);
        c->EventTimer = static_cast<uint16_t>(q[4] | q[5] << 8);
        break;
    // These two can be uploaded but not written, hence read-only instead of an unknown sub-index.
    // Sub-index 4 is not served and falls to the default.
    case 0:
    case 0xFF:
        return a.abort(kReadOnly);
    default:
        return a.abort(kNoSubIndex);
    }
    a.stored();
}

// Serves the SDO parameters and the identity record: both refuse a download whatever its sub-index
// or size.
void PrepareExpeditedDownloadResponseSdoComParameter(Answer &a) { a.abort(kReadOnly); }

// Finds the object and hands the request to the helper for its data type. Whichever way is taken,
// the answer is filled in once, with a confirmation or an abort.
void ProcessDownloadRequest(CanOpenImage *image, Answer &a, const uint8_t *q) {
    // The low byte comes first: 00 18 names index 0x1800.
    const uint16_t index = static_cast<uint16_t>(q[1] | q[2] << 8);
    const GeneralODEntryStruct *r = co::row(image, index);
    if (r == nullptr) return a.abort(kNoObject);
    switch (r->DataType) {
    case CO_NULL:
        return a.abort(kReadOnly);
    case CO_UNSIGNED8:
        return PrepareExpeditedDownloadResponseUnsigned8(a, *r, q);
    case CO_UNSIGNED16:
        return PrepareExpeditedDownloadResponseUnsigned16(a, *r, q);
    case CO_UNSIGNED32:
        return PrepareExpeditedDownloadResponseUnsigned32(a, *r, q);
    case PDO_COMMUNICATION_PARAMETER:
        // The state is tested before the record, so outside pre-operational the client gets the
        // device-state abort even when the request has other errors.
        if (image->NmtState != PRE_OPERATIONAL) return a.abort(kDeviceState);
        return PrepareExpeditedDownloadResponsePdoComParameter(a, *r, q);
    case PDO_MAPPING_PARAMETER:
        if (image->NmtState != PRE_OPERATIONAL) return a.abort(kDeviceState);
        // The mapping records are read-only: nothing is stored, and the client is told so.
        return a.abort(kReadOnly);
    case SDO_COMMUNICATION_PARAMETER:
    case IDENTITY:
        return PrepareExpeditedDownloadResponseSdoComParameter(a);
    // A data type without a helper is answered as if the object did not exist. A new type needs a
    // case here and in ProcessUploadRequest.
    default:
        return a.abort(kNoObject);
    }
}

// ---- Uploads -------------------------------------------------------------------
void PrepareExpeditedUploadResponseNull(Answer &a, const GeneralODEntryStruct &r, uint8_t s) {
    if (r.Attribute == CO_WO) return a.abort(kWriteOnly);
    const auto *str = static_cast<const uint8_t *>(r.Object);
    if (str == nullptr) return a.abort(kNoObject);
    // The object is a byte array with its length in front. With a length of 4, sub-index 0 gives
    // 4, sub-indexes 1 to 4 give the bytes, and 0xFF gives the byte that follows them. The array
    // must therefore hold two bytes more than its length says.
    const uint8_t n = str[0];
    if (s <= n) return a.up1(str[s]);
    if (s == 0xFF) return a.up1(str[n + 1]);
    a.abort(kNoSubIndex);
}

void PrepareExpeditedUploadResponseUnsigned8(Answer &a, const GeneralODEntryStruct &r, uint8_t s) {
    if (s != 0) return a.abort(kNoSubIndex);
    if (r.Attribute == CO_WO) return a.abort(kWriteOnly);
    // A row without a variable behind it reads as 0 instead of being refused.
    a.up1(r.Object ? *static_cast<const uint8_t *>(r.Object) : 0);
}

void PrepareExpeditedUploadResponseUnsigned16(Answer &a, const GeneralODEntryStruct &r, uint8_t s) {
    if (s != 0) return a.abort(kNoSubIndex);
    if (r.Attribute == CO_WO) return a.abort(kWriteOnly);
    a.up2(r.Object ? *static_cast<const uint16_t *>(r.Object) : 0);
}

void PrepareExpeditedUploadResponseUnsigned32(Answer &a, const GeneralODEntryStruct &r, uint8_t s) {
    // Access is tested before the sub-index here. A write-only object read at a wrong sub-index
    // thus answers kWriteOnly, where the 8-bit and 16-bit helpers answer kNoSubIndex.
    if (r.Attribute == CO_WO) return a.abort(kWriteOnly);
    if (s != 0) return a.abort(kNoSubIndex);
    a.up4(r.Object ? *static_cast<const uint32_t *>(r.Object) : 0);
}

void PrepareExpeditedUploadResponsePdoComParameter(Answer &a, const GeneralODEntryStruct &r, uint8_t s) {
    if (r.Attribute == CO_WO) return a.abort(kWriteOnly);
    const auto *c = static_cast<const PdoCommunicationStruct *>(r.Object);
    if (c == nullptr) return a.abort(kNoObject);
    // Sub-index 4 is left out, as in the download. The size of each answer follows the field: a
    // client that expects another size would misread it.
    switch (s) {
    case 0: return a.up1(c->SubIndex);
    case 1: return a.up4(c->CobId);
    case 2: return a.up1(c->TransmissionType);
    case 3: return a.up2(c->InhibitTime);
    case 5: return a.up2(c->EventTimer);
    case 0xFF: return a.up2bytes(c->SubIndexFF);
    default: return a.abort(kNoSubIndex);
    }
}

void PrepareExpeditedUploadResponsePdoMapParameter(Answer &a, const GeneralODEntryStruct &r, uint8_t s) {
    if (r.Attribute == CO_WO) return a.abort(kWriteOnly);
    const auto *m = static_cast<const PdoMappingStruct *>(r.Object);
    if (m == nullptr) return a.abort(kNoObject);
    // A record without its array counts as empty, so sub-index 0 gives 0 and the lookup below is
    // not reached.
    const uint8_t n = m->MappedVariables ? m->NumMappedVariables : 0;
    if (s == 0) return a.up1(n);
    if (s <= n) {
        // Sub-indexes count from 1, the array from 0. Read as one 32-bit number, the answer has
        // the index in its upper half, then the sub-index, and the data type in the lowest byte.
        const MappedVariableType &v = m->MappedVariables[s - 1];
        a.b[0] = 0x43;
        a.b[4] = v.DataType;
        a.b[5] = v.SubIndex;
        a.b[6] = static_cast<uint8_t>(v.Index);
        a.b[7] = static_cast<uint8_t>(v.Index >> 8);
        return;
    }
    if (s == 0xFF) return a.up2bytes(m->SubIndexFF);
    a.abort(kNoSubIndex);
}

// The COB-IDs go out as four bytes, the node number and the entry count as one.
void PrepareExpeditedUploadResponseSdoComParameter(Answer &a, const GeneralODEntryStruct &r, uint8_t s) {
    if (r.Attribute == CO_WO) return a.abort(kWriteOnly);
    const auto *p = static_cast<const SdoCommunicationStruct *>(r.Object);
    if (p == nullptr) return a.abort(kNoObject);
    switch (s) {
    case 0: return a.up1(p->SubIndex);
    case 1: return a.up4(p->cCobId);
    case 2: return a.up4(p->sCobId);
    case 3: return a.up1(p->NodeID);
    case 0xFF: return a.up2bytes(p->SubIndexFF);
    default: return a.abort(kNoSubIndex);
    }
}

void PrepareExpeditedUploadResponseIdentity(Answer &a, const GeneralODEntryStruct &r, uint8_t s) {
    if (r.Attribute == CO_WO) return a.abort(kWriteOnly);
    const auto *id = static_cast<const IdentityRecordStruct *>(r.Object);
    if (id == nullptr) return a.abort(kNoObject);
    // There are four values to serve, so a larger count is cut to 4 for the lookup. A smaller one
    // hides the rest: with a count of 2, sub-index 3 is refused. Sub-index 0 still reports the
    // count as stored.
    const uint8_t n = id->SubIndex > 4 ? 4 : id->SubIndex;
    const uint32_t values[4] = {id->VendorId, id->ProductCode, id->RevisionNumber, id->SerialNumber};
    if (s == 0) return a.up1(id->SubIndex);
    if (s <= n) return a.up4(values[s - 1]);
    if (s == 0xFF) return a.up2bytes(id->SubIndexFF);
    a.abort(kNoSubIndex);
}

void PrepareConsumerHeartbeatTimeUploadResponse(Answer &a, const GeneralODEntryStruct &r, uint8_t s) {
    if (r.Attribute == CO_WO) return a.abort(kWriteOnly);
    const auto *h = static_cast<const ConsumerHeartbeatStruct *>(r.Object);
    if (h == nullptr) return a.abort(kNoObject);
    const uint8_t n = h->Entries ? h->NumEntries : 0;
    if (s == 0) return a.up1(n);
    if (s <= n) {
        const ConsumerHeartbeatEntry &e = h->Entries[s - 1];
        // The time fills the lower 16 bits and the node number the byte above them. For node 5 and
        // a time of 1000, which is 0x03E8, the first three data bytes are E8 03 05.
        a.b[0] = 0x43;
        a.b[4] = static_cast<uint8_t>(e.HeartbeatTime);
        a.b[5] = static_cast<uint8_t>(e.HeartbeatTime >> 8);
        a.b[6] = e.NodeId;
        a.b[7] = e.Reserved;
        return;
    }
    a.abort(kNoSubIndex);
}

// The counterpart of ProcessDownloadRequest. It does not look at the NMT state, so objects can be
// read in states where PDO records refuse a download.
void ProcessUploadRequest(CanOpenImage *image, Answer &a, const uint8_t *q) {
    const uint16_t index = static_cast<uint16_t>(q[1] | q[2] << 8);
    const uint8_t s = q[3];
    const GeneralODEntryStruct *r = co::row(image, index);
    if (r == nullptr) return a.abort(kNoObject);
    // Arrays are sorted out before the data type is looked at, because the type alone does not
    // tell an array from a single variable.
    if (r->ObjectCode == CO_ARRAY) {
        if (index == 0x1016) return PrepareConsumerHeartbeatTimeUploadResponse(a, *r, s);
        return a.abort(kUnsupportedAccess);
    }
    // Variables, records, and the type definitions (served as records are).
    switch (r->DataType) {
    case CO_NULL: return PrepareExpeditedUploadResponseNull(a, *r, s);
    case CO_UNSIGNED8: return PrepareExpeditedUploadResponseUnsigned8(a, *r, s);
    case CO_UNSIGNED16: return PrepareExpeditedUploadResponseUnsigned16(a, *r, s);
    case CO_UNSIGNED32: return PrepareExpeditedUploadResponseUnsigned32(a, *r, s);
    case PDO_COMMUNICATION_PARAMETER: return PrepareExpeditedUploadResponsePdoComParameter(a, *r, s);
    case PDO_MAPPING_PARAMETER: return PrepareExpeditedUploadResponsePdoMapParameter(a, *r, s);
    case SDO_COMMUNICATION_PARAMETER: return PrepareExpeditedUploadResponseSdoComParameter(a, *r, s);
    case IDENTITY: return PrepareExpeditedUploadResponseIdentity(a, *r, s);
    default: return a.abort(kNoObject);
    }
}

}  // namespace

extern "C" {

// Answers one 8-byte request. An abort is sent as an answer too, so the result tells what the
// driver did with the frame, not whether the request succeeded. It is -1 for a null argument, in
// which case nothing is sent.
int ProcessDefaultSdo(CanOpenImage *image, uint8 *request) {
    if (image == nullptr || request == nullptr) return -1;
    CanOpenMessageSt answer{};
    // For node 5 the answer goes out on 0x585, moved into the top 11 bits of the word as
    // 0xB0A00000.
    answer.Identifier = static_cast<uint32_t>((image->NodeId + 0x580u) & 0x7FFu) << 21;
    answer.DataLength = 8;
    // The client matches an answer to its request by these three bytes, as sdo_client_answer does,
    // so aborts must carry them too.
    answer.DataByte[1] = request[1];
    answer.DataByte[2] = request[2];
    answer.DataByte[3] = request[3];
    Answer a{answer.DataByte};
    // The top three bits select the service; the others describe size and kind. 0x2F, 0x2B and
    // 0x23 all give 0x20. A segmented download of a variable, 0x21, gets through here as well and
    // is refused by the size test of its helper.
    switch (request[0] & 0xE0u) {
    case 0x20:
        a.put(0, 4);
        ProcessDownloadRequest(image, a, request);
        break;
    case 0x40:
        ProcessUploadRequest(image, a, request);
        break;
    default:
        // Segment and block commands end here, for example 0x60, which asks for the next upload
        // segment.
        a.abort(kToggleOrCommand);
        break;
    }
    return CanOpenDriverTxRequest(image->ControllerId, &answer);
}

}  // extern "C"
