// The classic request layer of the service protocol: the table of the 29
// request codes and their handlers, the reply conventions, the value codec and
// the request handler that every transport calls with the bytes of one request.
//
// The handler reads fields only from the request it was given: a field past its
// end takes nothing, and the handler answers status 1. The reply never grows
// past the room the transport gave; a value that does not fit is left out
// whole.

#include <cstring>

#include "ql_internal.h"
#include "ql_weak.h"

namespace {

// ---- The request and reply of the call being handled ---------------------------
struct Exchange {
    // The request and reply buffers belong to the caller and are only borrowed. QlHandleRequest
    // sets these pointers at the start of a call and resets the whole structure before it returns,
    // so none of them outlives the call.
    const uint8_t *in = nullptr;
    int in_length = 0;
    int position = 0;
    bool short_read = false;
    uint8_t *out = nullptr;
    int out_length = 0;
    int out_room = 0;
    bool full = false;
};
// Handlers, the codec and the marshalling functions all work on this one object, so requests must
// neither overlap nor nest. A second QlHandleRequest started inside a handler would replace the
// cursor and reply of the first.
Exchange x;

// Set only while a request or a session connect is running and null again afterwards, so code that
// asks for it outside those calls must expect null.
const QlSession *g_session = nullptr;

// Request buffers shared by the handlers; cleared for every request so that no
// byte of an earlier request is ever seen.
char String1_128[QL_STRING_MAX];
char String2_128[QL_STRING_MAX];
// Holds the bytes of the one structure or string value in flight. Values point into it rather than
// owning a copy, so the next structure or string taken overwrites the previous one.
uint8_t globalByteArray[QL_STRING_MAX];
QlStructValue globalQLStructDataStruct;

// These two flags postpone work: the handlers only set them, and Connect later makes the
// descriptor call and clears them.
uint8_t BeginProgrammingRequested = 0;
uint8_t ResetControlRequested = 0;
uint32_t StartProgramLocation = 0, EndProgramLocation = 0;

// Tests for n more bytes without moving the cursor. A failure is sticky: once one field is short,
// later ones fail too, even if they would fit. With 3 bytes in the request and the cursor at 1, a
// 4-byte field fails because 1 + 4 > 3, and a 1-byte read after it fails as well.
bool take(int n) {
    if (x.short_read || x.position + n > x.in_length) {
        x.short_read = true;
        return false;
    }
    return true;
}

// ---- Handles ---------------------------------------------------------------
unsigned kind_of(uint32_t h) { return (h >> 20) & 0xF; }
// The low 20 bits are the row number and the four bits above them the kind, so 0x00400007 is kind
// 4, row 7.
uint32_t index_of(uint32_t h) { return h & 0xFFFFF; }
constexpr unsigned kStructKind = 0x4;
constexpr unsigned kEventKind = 0xC;
// Compared against nine bits, not the four of kind_of. A handle of 0x0A500000 gives 0x0A5 here but
// kind 5 there, so it never enters the StructData branch.
constexpr uint32_t kManagerStruct = 0x0A5;   // bits 28 to 20 of a 14-byte manager structure
constexpr uint16_t kManagerStructBytes = 14;

// The index must already be checked. The header is aimed at the shared byte buffer, not at the
// table row, so whoever fills the value writes there.
void AssignStructDataVariant(QlStructValue *header, uint32_t index) {
    header->size = StructData[index].Size;
    header->read_level = StructData[index].RdSec;
    header->write_level = StructData[index].WrSec;
    header->bytes = globalByteArray;
}

// Points `v` at the structure header of a structure handle; false when the
// handle names no structure row that fits the buffer.
bool prepare_struct(uint32_t handle, QlValue &v) {
    if (kind_of(handle) == kStructKind) {
        const uint32_t index = index_of(handle);
        // The tables may be absent from the link, which shows as a null address, so this test has
        // to come before either of them is read.
        if (&StructDataCount == nullptr || &StructData == nullptr) return false;
        // A negative count is treated as zero; cast directly to unsigned it would become a huge
        // bound and let through nearly every index.
        if (index >= static_cast<uint32_t>(StructDataCount < 0 ? 0 : StructDataCount)) return false;
        // The value is stored in globalByteArray, which holds QL_STRING_MAX bytes. A row of
        // exactly that size still fits.
        if (StructData[index].Size > QL_STRING_MAX) return false;
        AssignStructDataVariant(&globalQLStructDataStruct, index);
    } else if (((handle >> 20) & 0x1FF) == kManagerStruct) {
        // Manager structures have no StructData row, so their size is the fixed 14 bytes.
        globalQLStructDataStruct = {kManagerStructBytes, 0, 0, globalByteArray};
    } else {
        return false;
    }
    v.structure = &globalQLStructDataStruct;
    return true;
}

// ---- Value codec -------------------------------------------------------------
// Takes a value of the record's type from the request.
uint8_t GetValue(QlValue &v, uint32_t handle) {
    switch (v.type) {
    case QT_BOOL:
    case QT_BYTE:
        v.byte = QlExtractUint8();
        break;
    case QT_INT:
    case QT_WORD:
    case QT_HASH:
        v.integer = static_cast<int32_t>(QlExtractUint32());
        break;
    case QT_REAL: {
        // The value arrives as two 16-bit halves, high half first, read in separate statements
        // because their order matters. Halves 0x3F80 and 0x0000 make 0x3F800000, which is 1.0 once
        // the bits are copied into the float.
        const uint32_t hi = QlExtractUint16();
        const uint32_t lo = QlExtractUint16();
        const uint32_t bits = hi * 65536u + lo;
        std::memcpy(&v.real, &bits, 4);
        break;
    }
    case QT_TIME:
        v.seconds = static_cast<int32_t>(QlExtractUint32());
        v.microseconds = static_cast<int32_t>(QlExtractUint32());
        break;
    case QT_STRUCT: {
        if (!prepare_struct(handle, v)) return QL_FAILED;
        // The full size is checked before the first byte is taken, so a cut-off structure consumes
        // nothing. Setting short_read also stops a batch, which could no longer tell where its
        // next entry begins.
        if (!QlDataAvailable(v.structure->size)) {
            x.short_read = true;
            return QL_FAILED;
        }
        for (int i = 0; i < v.structure->size; ++i) globalByteArray[i] = QlExtractUint8();
        break;
    }
    case QT_STRING:
        std::memset(globalByteArray, 0, sizeof globalByteArray);
        if (!QlExtractString(reinterpret_cast<char *>(globalByteArray))) return QL_FAILED;
        // The text stays in the shared buffer and is valid only until the next structure or string
        // is taken. The limit is one less than the buffer because the terminator needs a place.
        v.text = reinterpret_cast<const char *>(globalByteArray);
        v.text_limit = QL_STRING_MAX - 1;
        break;
    default:
        return QL_DONE;
    }
    return x.short_read ? QL_FAILED : QL_DONE;
}

// The scan stops at text_limit, so text without a terminator is not read beyond it.
int string_length(const QlValue &v) {
    if (v.text == nullptr) return 0;
    return static_cast<int>(strnlen(v.text, static_cast<size_t>(v.text_limit)));
}

// Must agree with what PutValue writes for the same type, because read_one relies on this figure
// to decide whether a value fits. The string "abc" counts 4 with its terminator, and an event
// counts 2 + 4 + 4 = 10.
int SizeOfValue(const QlValue &v) {
    switch (v.type) {
    case QT_BOOL:
    case QT_BYTE:
        return 1;
    case QT_INT:
    case QT_REAL:
    case QT_WORD:
    case QT_HASH:
        return 4;
    case QT_TIME:
        return 8;
    case QT_STRUCT:
        return v.structure ? v.structure->size : 0;
    case QT_STRING:
        return string_length(v) + 1;
    case QT_EVENT:
        return 10;
    default:
        return 0;
    }
}

void PutValue(const QlValue &v) {
    switch (v.type) {
    case QT_BOOL:
    case QT_BYTE:
        QlInsertUint8(v.byte);
        break;
    case QT_INT:
    case QT_WORD:
    case QT_HASH:
        QlInsertUint32(static_cast<uint32_t>(v.integer));
        break;
    case QT_REAL: {
        uint32_t bits;
        // Copying the bits keeps the float's exact pattern. Sent high byte first, they have the
        // same layout that GetValue puts together from two halves.
        std::memcpy(&bits, &v.real, 4);
        QlInsertUint32(bits);
        break;
    }
    case QT_TIME:
        QlInsertUint32(static_cast<uint32_t>(v.seconds));
        QlInsertUint32(static_cast<uint32_t>(v.microseconds));
        break;
    case QT_STRUCT:
        if (v.structure != nullptr)
            for (int i = 0; i < v.structure->size; ++i) QlInsertUint8(v.structure->bytes[i]);
        break;
    case QT_STRING:
        QlInsertString(v.text != nullptr ? v.text : "", v.text_limit);
        break;
    case QT_EVENT:
        if (v.event != nullptr) {
            QlInsertUint16(v.event->id);
            QlInsertUint32(v.event->seconds);
            QlInsertUint32(v.event->microseconds);
        }
        break;
    default:
        break;
    }
}

// Looks the pointer up on each use, so a descriptor installed later takes effect at once.
const QlapiDescriptor &D() { return *QlapiDescriptorPtr; }

// ---- Handlers ---------------------------------------------------------------
void Ping() { QlInsertUint8(QL_DONE); }

// Declared ahead because RequestMap needs its address, while its body walks that table.
void QuerySupportedFunctions();

// Only records the reset; reset_control itself runs in Connect. A zero from reset_allowed, or no
// such hook, means go ahead, and any other result is returned to the client as the status with
// nothing recorded.
void ResetControl() {
    if (D().reset_control == nullptr) {
        QlInsertUint8(QL_FAILED);
        return;
    }
    const int allowed = D().reset_allowed == nullptr ? 0 : D().reset_allowed();
    if (allowed == 0) {
        ResetControlRequested = 1;
        QlInsertUint8(QL_DONE);
        return;
    }
    QlInsertUint8(static_cast<uint8_t>(allowed));
}

// Unlike a reset, the shutdown is carried out within the request, and its own result becomes the
// status. A missing shutdown_allowed hook counts as permission.
void ShutdownControl() {
    if (D().shutdown_control == nullptr) {
        QlInsertUint8(QL_FAILED);
        return;
    }
    if (D().shutdown_allowed != nullptr) {
        const int r = D().shutdown_allowed();
        if (r != 0) {
            QlInsertUint8(static_cast<uint8_t>(r));
            return;
        }
    }
    QlInsertUint8(static_cast<uint8_t>(D().shutdown_control()));
}

void GetRunStatus() {
    QlInsertUint8(QL_DONE);
    // The second byte is 1 only when the hook exists and reports that the control is not running.
    // Without the hook the answer is 0, the same as for a running control.
    QlInsertUint8(D().is_control_running != nullptr && !D().is_control_running() ? 1 : 0);
}

// The name is read before the hook is checked, so a malformed name answers QL_FAILED even where
// lookups are not supported. A successful reply is 7 bytes: status, four of handle, count and
// type.
void GetValueHandle() {
    if (!QlExtractString(String1_128)) {
        QlInsertUint8(QL_FAILED);
        return;
    }
    if (D().get_value_handle == nullptr) {
        QlInsertUint8(QL_UNSUPPORTED);
        return;
    }
    uint32_t handle = 0;
    uint8_t count = 0, type = 0;
    const int status = D().get_value_handle(String1_128, &handle, &count, &type);
    QlInsertUint8(static_cast<uint8_t>(status));
    if (status == QL_DONE) {
        QlInsertUint32(handle);
        QlInsertUint8(count);
        QlInsertUint8(type);
    }
}

// Stands in the table for three codes, so QuerySupportedFunctions lists them although each is
// answered with QL_UNSUPPORTED.
void NoSymbolTable() { QlInsertUint8(QL_UNSUPPORTED); }

// One value read: its status, and the value when the status is 0. With
// `whole` the reply gets nothing unless status and value both fit.
void read_one(uint32_t handle, bool whole) {
    QlValue v;
    int status;
    if (handle == 0) {
        status = QL_FAILED;
    } else if (D().read_value == nullptr) {
        status = QL_UNSUPPORTED;
    } else if ((kind_of(handle) == kStructKind || ((handle >> 20) & 0x1FF) == kManagerStruct) &&
               !prepare_struct(handle, v)) {
        status = QL_FAILED;
    } else {
        // For a structure handle v already carries a header aimed at the shared buffer at this
        // point, prepared by the condition above, so the hook has somewhere to put the bytes.
        status = D().read_value(handle, &v);
    }
    // A failed read needs room only for its status. A successful QT_REAL needs 1 + 4 = 5 bytes.
    const int bytes = 1 + (status == QL_DONE ? SizeOfValue(v) : 0);
    if (whole && QlInsertWillOverflow(bytes)) {
        // Marking the reply full is what ends the loop in BatchReadByHandles; nothing of this
        // entry has been written yet.
        x.full = true;
        return;
    }
    QlInsertUint8(static_cast<uint8_t>(status));
    if (status == QL_DONE) PutValue(v);
}

void ReadValue() {
    const uint32_t handle = QlExtractUint32();
    if (x.short_read) {
        QlInsertUint8(QL_FAILED);
        return;
    }
    read_one(handle, false);
}

void ReadArray() {
    const uint32_t handle = QlExtractUint32();
    uint32_t first = QlExtractUint16();
    uint32_t count = QlExtractUint16();
    if (x.short_read || handle == 0) {
        QlInsertUint8(QL_FAILED);
        return;
    }
    QlValue v;
    // Elements count as 4 bytes unless the handle is of the event kind, whose elements take 10.
    int element_bytes = 4;
    if (kind_of(handle) == kEventKind) {
        v.type = QT_EVENT;
        element_bytes = 10;
    }
    if (D().array_size != nullptr) {
        const uint32_t size = static_cast<uint32_t>(D().array_size(handle));
        // A count of zero asks for the whole array, and an empty array forces the count to zero.
        if (count == 0 || size == 0) count = size;
        if (first >= size) count = 0;
        // Trims a range that starts inside the array but runs past its end. With size 10, first 8
        // and count 5, 13 > 10 leaves a count of 2; a zero count from first 2 becomes 10 and is
        // then cut to 8.
        if (first + count > size) count = size - first;
    }
    if (count == 0) {
        QlInsertUint8(QL_OUT_OF_RANGE);
        return;
    }
    if (D().read_array_item == nullptr) {
        QlInsertUint8(QL_UNSUPPORTED);
        return;
    }
    for (uint32_t i = first; i < first + count; ++i) {
        // The four extra bytes leave room for the status that precedes the first element. An event
        // is therefore read only while at least 14 bytes are free.
        if (QlInsertWillOverflow(element_bytes + 4)) break;
        const int status = D().read_array_item(handle, &v, static_cast<int>(i));
        // The whole array has one status, that of its first element. If a later element fails, the
        // reply just ends there, and the client learns this only from receiving fewer elements.
        if (i == first) {
            QlInsertUint8(static_cast<uint8_t>(status));
            if (status != QL_DONE) break;
        } else if (status != QL_DONE) {
            break;
        }
        PutValue(v);
    }
}

// One value write: handle, type and value from the request; the status.
uint8_t write_one() {
    const uint32_t handle = QlExtractUint32();
    QlValue v;
    v.type = QlExtractUint8();
    // Handle and type must both have arrived before any value is taken, since a missing field
    // reads as 0 and could pass for a real one.
    if (x.short_read) return QL_FAILED;
    if (D().write_value == nullptr) return QL_UNSUPPORTED;
    // The handle goes along because a structure's size comes from the handle, not from the
    // request.
    const uint8_t got = GetValue(v, handle);
    if (got != QL_DONE) return got;
    return static_cast<uint8_t>(D().write_value(handle, &v));
}

void WriteValue() {
    // Checked before any field is read, so an unsupported write is answered as such even when the
    // request is cut short.
    if (D().write_value == nullptr) {
        QlInsertUint8(QL_UNSUPPORTED);
        return;
    }
    QlInsertUint8(write_one());
}

void SaveValues() {
    if (D().save_values == nullptr) {
        QlInsertUint8(QL_UNSUPPORTED);
        return;
    }
    QlInsertUint8(static_cast<uint8_t>(D().save_values()));
}

void WriteArray() {
    const uint32_t handle = QlExtractUint32();
    int index = QlExtractUint16();
    if (x.short_read) {
        QlInsertUint8(QL_FAILED);
        return;
    }
    // A missing hook takes precedence over a zero handle in the status that is reported.
    int status = D().write_array_item == nullptr ? QL_UNSUPPORTED : handle == 0 ? QL_FAILED : QL_DONE;
    // Elements are taken as 4-byte reals until fewer than four bytes remain. With index 5 and 12
    // bytes of data, elements 5, 6 and 7 are written. After the first failure the rest are still
    // consumed but not written, and elements already written stay changed.
    while (QlDataAvailable(4)) {
        QlValue v;
        v.type = QT_REAL;
        GetValue(v, handle);
        if (status == QL_DONE) status = D().write_array_item(handle, &v, index);
        ++index;
    }
    QlInsertUint8(static_cast<uint8_t>(status));
}

void BatchReadByHandles() {
    if (D().read_value == nullptr) {
        QlInsertUint8(QL_UNSUPPORTED);
        return;
    }
    // This byte covers the batch as a whole; each handle then adds its own status, and its value
    // if the read succeeded. One bad handle does not stop the others.
    QlInsertUint8(QL_DONE);
    while (QlDataAvailable(4) && !x.full) read_one(QlExtractUint32(), true);
}

void BatchWriteByHandles() {
    if (D().write_value == nullptr) {
        QlInsertUint8(QL_UNSUPPORTED);
        return;
    }
    // Each entry then answers with one status of its own, in request order. A cut-off entry
    // answers QL_FAILED and ends the batch, because the start of the next one is unknown.
    QlInsertUint8(QL_DONE);
    while (QlDataAvailable(4) && !x.short_read) QlInsertUint8(write_one());
}

void ReadBytes() {
    const uint32_t handle = QlExtractUint32();
    const uint32_t offset = QlExtractUint32();
    const uint32_t count = QlExtractUint32();
    if (x.short_read) {
        QlInsertUint8(QL_FAILED);
        return;
    }
    if (D().read_bytes == nullptr) {
        QlInsertUint8(QL_UNSUPPORTED);
        return;
    }
    // The hook hands back a pointer to its own data, which is only read here and copied into the
    // reply.
    const uint8_t *data = nullptr;
    uint32_t size = 0;
    const int status = D().read_bytes(handle, &data, &size);
    if (status != QL_DONE) {
        QlInsertUint8(static_cast<uint8_t>(status));
        return;
    }
    // A zero count asks for the size instead of data, so the offset is not looked at.
    if (count == 0) {
        QlInsertUint8(QL_DONE);
        QlInsertUint32(size);
        QlInsertUint32(1);
        return;
    }
    if (offset >= size) {
        QlInsertUint8(QL_OUT_OF_RANGE);
        return;
    }
    QlInsertUint8(QL_DONE);
    for (uint32_t i = offset; i < size && !QlInsertWillOverflow(1); ++i) QlInsertUint8(data[i]);
}

// Only notes the request; the descriptor's begin_programming is called from Connect. Both hooks
// must exist, since the running state has to be known before the request is accepted.
void BeginProgrammingMode() {
    if (D().is_control_running == nullptr || D().begin_programming == nullptr) {
        QlInsertUint8(QL_NOT_NOW);
        return;
    }
    // The running state is judged before the parameters, so a running control refuses even a
    // cut-off request with QL_OUT_OF_RANGE.
    if (D().is_control_running()) {
        QlInsertUint8(QL_OUT_OF_RANGE);
        return;
    }
    const uint32_t start = QlExtractUint32();
    const uint32_t end = QlExtractUint32();
    if (x.short_read) {
        QlInsertUint8(QL_FAILED);
        return;
    }
    // The flag and locations are set only after both fields have arrived, so a cut-off request
    // leaves an earlier pending one untouched.
    BeginProgrammingRequested = 1;
    StartProgramLocation = start;
    EndProgramLocation = end;
    QlInsertUint8(QL_DONE);
}

void GetProtocolId() {
    QlInsertUint8(QL_DONE);
    QlInsertString(QuillonVersion());
}

// An identity read whose status decides whether the text follows.
void identity_with_status(int (*op)(char *)) {
    if (op == nullptr) {
        QlInsertUint8(QL_UNSUPPORTED);
        return;
    }
    // The hook gets a bare buffer with no length, so it must keep within QL_STRING_MAX, terminator
    // included. Clearing first means a hook that writes nothing yields an empty text.
    std::memset(String1_128, 0, sizeof String1_128);
    const int status = op(String1_128);
    QlInsertUint8(static_cast<uint8_t>(status));
    if (status == QL_DONE) QlInsertString(String1_128);
}

// An identity read that always answers with its text.
void identity_always(int (*op)(char *)) {
    if (op == nullptr) {
        QlInsertUint8(QL_UNSUPPORTED);
        return;
    }
    std::memset(String1_128, 0, sizeof String1_128);
    (void)op(String1_128);
    // The hook's own result is dropped, so a failure that leaves the buffer untouched reaches the
    // client as success with an empty text.
    QlInsertUint8(QL_DONE);
    QlInsertString(String1_128);
}

void identity_set(int (*op)(const char *)) {
    // A malformed string is refused before the hook is looked at, so it answers QL_FAILED rather
    // than QL_UNSUPPORTED.
    if (!QlExtractString(String1_128)) {
        QlInsertUint8(QL_FAILED);
        return;
    }
    if (op == nullptr) {
        QlInsertUint8(QL_UNSUPPORTED);
        return;
    }
    QlInsertUint8(static_cast<uint8_t>(op(String1_128)));
}

void GetSystemId() { identity_with_status(D().get_system_id); }
void GetControlId() { identity_always(D().get_control_id); }
void SetControlId() { identity_set(D().set_control_id); }
void GetApplicationId() { identity_always(D().get_application_id); }
void GetConfigId() { identity_with_status(D().get_config_id); }
void SetConfigId() { identity_set(D().set_config_id); }
void GetProductId() { identity_with_status(D().get_product_id); }

void ValidateSecurity() {
    const uint8_t level = QlExtractUint8();
    const uint32_t password = QlExtractUint32();
    // The missing hook is reported ahead of a short request, the reverse of the order in
    // identity_set.
    if (D().validate_security == nullptr) {
        QlInsertUint8(QL_UNSUPPORTED);
        return;
    }
    if (x.short_read) {
        QlInsertUint8(QL_FAILED);
        return;
    }
    QlInsertUint8(static_cast<uint8_t>(D().validate_security(level, password)));
}

// Passwords live in the request buffers only for the call; they are wiped after it.
void wipe_strings() {
    // Writing through volatile pointers keeps the compiler from dropping these stores as useless
    // when nothing reads the buffers afterwards.
    volatile char *a = String1_128;
    volatile char *b = String2_128;
    for (int i = 0; i < QL_STRING_MAX; ++i) {
        a[i] = 0;
        b[i] = 0;
    }
}

// Reads an account name and its password, asks the account service and answers its
// status, with the level when it is QL_DONE; both strings are wiped whatever happens.
template <typename AccountFn>
void answer_account_request(AccountFn account) {
    // The name comes first, and if it fails the password is not attempted. If only the password
    // fails, the name is already in its buffer, which is why this path wipes too.
    if (!QlExtractString(String1_128) || !QlExtractString(String2_128)) {
        QlInsertUint8(QL_FAILED);
        wipe_strings();
        return;
    }
    uint8_t level = 0;
    const int status = account(String1_128, String2_128, &level);
    // Wiped as soon as the hook returns, so the hook must not keep pointers to either string. The
    // level lives in a local and survives.
    wipe_strings();
    QlInsertUint8(static_cast<uint8_t>(status));
    if (status == QL_DONE) QlInsertUint8(level);
}

void AccountSecurityLogin() {
    if (D().account_login == nullptr) {
        QlInsertUint8(QL_UNSUPPORTED);
        return;
    }
    answer_account_request(D().account_login);
}

void QueryAccountSecurityLevel() {
    if (D().query_account == nullptr) {
        QlInsertUint8(QL_UNSUPPORTED);
        return;
    }
    // With nothing after the code, the question is about the current session, and the level is 0
    // without a session_level hook. A single zero byte already counts as an empty name, so the
    // request then needs a password and fails without one.
    if (!QlCanExtractString()) {
        QlInsertUint8(QL_DONE);
        QlInsertUint8(D().session_level != nullptr ? D().session_level() : 0);
        return;
    }
    answer_account_request(D().query_account);
}

// The code on the wire is the top byte of this field: 0x23000000 is requested as 0x23. The lower
// bits take no part in the lookup.
struct QlRequestEntry {
    uint32_t code;
    void (*handler)();
};

// The search takes the first match, so two rows with the same top byte would hide the later one.
// Row order is also the order in which QuerySupportedFunctions reports the codes.
const QlRequestEntry RequestMap[] = {
    {0x00000000u, Ping},
    {0x01000000u, QuerySupportedFunctions},
    {0x10000000u, ResetControl},
    {0x11000000u, ShutdownControl},
    {0x12000000u, GetRunStatus},
    {0x20000000u, GetValueHandle},
    {0x21000000u, NoSymbolTable},
    {0x22000000u, NoSymbolTable},
    {0x23000000u, ReadValue},
    {0x24000000u, ReadArray},
    {0x25000000u, WriteValue},
    {0x26000000u, SaveValues},
    {0x27000000u, WriteArray},
    {0x28000000u, BatchReadByHandles},
    {0x29000000u, BatchWriteByHandles},
    {0x2A000000u, NoSymbolTable},
    {0x2B000000u, ReadBytes},
    {0x44000000u, BeginProgrammingMode},
    {0x50000000u, GetProtocolId},
    {0x51000000u, GetSystemId},
    {0x52000000u, GetControlId},
    {0x53000000u, SetControlId},
    {0x54000000u, GetApplicationId},
    {0x55000000u, GetConfigId},
    {0x56000000u, SetConfigId},
    {0x57000000u, GetProductId},
    {0x60000000u, ValidateSecurity},
    {0x61000000u, AccountSecurityLogin},
    {0x62000000u, QueryAccountSecurityLevel},
};
constexpr int kRequestMapSize = static_cast<int>(sizeof RequestMap / sizeof RequestMap[0]);
// Adding or removing a row means changing this number too. The count is stored in a uint8_t, so
// the table cannot grow beyond 255 rows.
static_assert(kRequestMapSize == 29, "29 request codes");

// Null, with a size of zero, until the first QlHandleRequest points it at RequestMap; both lookups
// go through this pair rather than the table itself.
const QlRequestEntry *RequestMapEntry = nullptr;
uint8_t RequestMapSize = 0;

void QuerySupportedFunctions() {
    QlInsertUint8(QL_DONE);
    // Given enough room the reply is 30 bytes, the status and 29 codes; with less room the list is
    // cut short.
    for (int i = 0; i < RequestMapSize; ++i) {
        if (QlInsertWillOverflow(1)) break;
        QlInsertUint8(static_cast<uint8_t>(RequestMapEntry[i].code >> 24));
    }
}

void ProcessRequest() {
    // Taking the code here leaves the cursor on the first parameter, where the handlers expect it.
    const uint8_t code = QlExtractUint8();
    if (x.short_read) {
        // An empty request names no command.
        QlInsertUint8(QL_UNSUPPORTED);
        return;
    }
    for (int i = 0; i < RequestMapSize; ++i) {
        if (static_cast<uint8_t>(RequestMapEntry[i].code >> 24) == code) {
            RequestMapEntry[i].handler();
            return;
        }
    }
    QlInsertUint8(QL_UNSUPPORTED);
}

}  // namespace

// D() follows this pointer without a check, so it must never be set to null.
const QlapiDescriptor *QlapiDescriptorPtr = &QuillonClassicDescriptor;

// ---- Marshalling ------------------------------------------------------------------
uint8_t QlExtractUint8() {
    // A missing field reads as 0, which may also be a real value, so callers tell the two apart by
    // testing short_read.
    if (!take(1)) return 0;
    return x.in[x.position++];
}

uint16_t QlExtractUint16() {
    if (!take(2)) return 0;
    // Numbers travel high byte first: 0x12 followed by 0x34 gives 0x1234.
    const uint16_t v = static_cast<uint16_t>((x.in[x.position] << 8) | x.in[x.position + 1]);
    x.position += 2;
    return v;
}

uint32_t QlExtractUint32() {
    if (!take(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | x.in[x.position + i];
    x.position += 4;
    return v;
}

bool QlExtractString(char *buffer) {
    // The buffer must hold QL_STRING_MAX bytes, as all of it is cleared. This comes before the
    // short-read test, so a refused string leaves an empty one and not old contents.
    std::memset(buffer, 0, QL_STRING_MAX);
    if (x.short_read) return false;
    const int left = x.in_length - x.position;
    // The search for the terminator is bounded by both the rest of the request and the buffer, so
    // the longest accepted text is QL_STRING_MAX - 1 characters.
    const int scan = left < QL_STRING_MAX ? left : QL_STRING_MAX;
    const void *end = std::memchr(x.in + x.position, 0, static_cast<size_t>(scan));
    if (end == nullptr) {
        // No terminator within the request or within the buffer: refused whole.
        x.short_read = true;
        return false;
    }
    const int n = static_cast<int>(static_cast<const uint8_t *>(end) - (x.in + x.position));
    std::memcpy(buffer, x.in + x.position, static_cast<size_t>(n));
    // Steps over the terminator as well: for "AB" and its zero byte, n is 2 and the cursor moves
    // 3.
    x.position += n + 1;
    return true;
}

// Only looks ahead: unlike take, a negative answer does not mark the request short, so loops can
// use it as their end test.
bool QlDataAvailable(int n) { return !x.short_read && x.position + n <= x.in_length; }
bool QlCanExtractString() { return QlDataAvailable(1); }
bool QlRequestShort() { return x.short_read; }

// Filling the room exactly is allowed: with 8 of 10 bytes used, 2 more fit and 3 do not.
bool QlInsertWillOverflow(int n) { return x.out_length + n > x.out_room; }

// An insert goes in completely or not at all. Once one is refused, later and smaller ones are
// refused too, so the reply never has a gap in the middle.
static void insert_bytes(const uint8_t *bytes, int n) {
    if (x.full || QlInsertWillOverflow(n)) {
        x.full = true;
        return;
    }
    std::memcpy(x.out + x.out_length, bytes, static_cast<size_t>(n));
    x.out_length += n;
}

void QlInsertUint8(uint8_t v) { insert_bytes(&v, 1); }

void QlInsertUint16(uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    insert_bytes(b, 2);
}

void QlInsertUint32(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
    insert_bytes(b, 4);
}

void QlInsertString(const char *text, int limit) {
    const int n = static_cast<int>(strnlen(text, static_cast<size_t>(limit)));
    // Room for the text and its terminator is checked together; otherwise the text could go in and
    // its zero byte be left out.
    if (x.full || QlInsertWillOverflow(n + 1)) {
        x.full = true;
        return;
    }
    insert_bytes(reinterpret_cast<const uint8_t *>(text), n);
    QlInsertUint8(0);
}

// ---- Sessions -----------------------------------------------------------------------
const QlSession *QlCurrentSession() { return g_session; }
void QlSetCurrentSession(const QlSession *session) { g_session = session; }

// Runs what earlier requests postponed, after the descriptor's own connect. One call handles at
// most one of them: if both are pending, programming goes first and the reset waits for the next
// Connect. Without a connect hook, both stay pending.
void Connect() {
    if (D().connect == nullptr) return;
    D().connect();
    if (BeginProgrammingRequested) {
        if (D().begin_programming != nullptr) D().begin_programming();
        // Cleared even when the hook is missing, so a request that cannot be served does not stay
        // pending.
        BeginProgrammingRequested = 0;
    } else if (ResetControlRequested) {
        if (D().reset_control != nullptr) D().reset_control();
        ResetControlRequested = 0;
    }
}

extern "C" {

int QlHandleRequest(const QlSession *session, const uint8 *request, int length, uint8 *reply, int room) {
    if (reply == nullptr || room <= 0) return 0;
    if (room > QL_REPLY_MAX) room = QL_REPLY_MAX;
    x = Exchange{};
    x.in = request;
    // A null request or a negative length is treated as empty, which ProcessRequest answers with
    // QL_UNSUPPORTED.
    x.in_length = request != nullptr && length > 0 ? length : 0;
    x.out = reply;
    x.out_room = room;
    std::memset(String1_128, 0, sizeof String1_128);
    std::memset(String2_128, 0, sizeof String2_128);
    std::memset(globalByteArray, 0, sizeof globalByteArray);
    if (RequestMapEntry == nullptr) {
        RequestMapEntry = RequestMap;
        RequestMapSize = static_cast<uint8_t>(kRequestMapSize);
    }
    // A password check is judged only once the wait after failed ones is over;
    // the transports hold it until then, so this refusal is for early callers.
    const bool checks_password = QlRequestChecksPassword(session, x.in, x.in_length);
    // Refused before ProcessRequest runs, so the password is never compared and QlLoginJudged is
    // not told of this attempt.
    if (checks_password && QlLoginWait(session) > 0) {
        x = Exchange{};
        reply[0] = QL_NOT_NOW;
        return 1;
    }
    g_session = session;
    ProcessRequest();
    g_session = nullptr;
    // The length has to be saved before the exchange is reset, which drops the pointers into the
    // caller's buffers. The reply bytes are in the caller's memory and remain.
    const int n = x.out_length;
    x = Exchange{};
    // The first reply byte is the status of the password check, and it is reported only if one was
    // written.
    if (checks_password && n >= 1) QlLoginJudged(session, reply[0]);
    return n;
}

// The session is set around Connect so that the descriptor's hooks can find it through
// QlCurrentSession.
void QlSessionConnect(const QlSession *session) {
    g_session = session;
    Connect();
    g_session = nullptr;
}

}  // extern "C"
