// The service descriptor: the application as the request handlers see it.
// Handles name values of the generated service tables; this module reads and
// writes them under the session's level, the access flags of the handle, the
// limits of the tuning tables and the change token, and answers the control,
// identity and security operations.
//
// Handle layout: bits 31 to 29 access flags, 28 to 24 type selector, 23 to 20
// table kind, 19 to 0 index.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "QlApiClassic.h"
#include "ql_internal.h"
#include "ql_weak.h"
#include "tune_limits.h"
#include "vxhost.h"

namespace {

// Table kinds, compared with bits 23 to 20 of a handle. Kinds 0xF, 0xB and 0xD all lead to the
// same HmiDataVals rows for reading, but a single-value write goes through 0xF: 0xB and 0xD are
// refused.
constexpr unsigned kDebugKind = 0x0;
constexpr unsigned kSystemKind = 0x1;
constexpr unsigned kStructKind = 0x4;
constexpr unsigned kLadderHmiKind = 0xB;
constexpr unsigned kEventKind = 0xC;
constexpr unsigned kReadHmiKind = 0xD;
constexpr unsigned kHmiKind = 0xF;
// Flags 110 (read-only), selector 0x09 (time), kind 1, index 0: the pattern the system branch of
// ReadValForHandle answers with the clock.
constexpr uint32_t kControlTimeHandle = 0xC9100000u;
// Kind 1 with index 1. ReadValForHandle fails on that index, so the bytes behind this handle are
// fetched through ReadBytesOp.
constexpr uint32_t kSidHandle = 0xD0100001u;
// Upper bound of the scan in security_rows, in case the table carries no row numbered -1.
constexpr int kSecurityRows = 16;
constexpr int kStringCopy = 38;   // characters a string write keeps

unsigned kind_of(uint32_t h) { return (h >> 20) & 0xF; }
unsigned selector_of(uint32_t h) { return (h >> 24) & 0x1F; }
int32_t index_of(uint32_t h) { return static_cast<int32_t>(h & 0xFFFFF); }
// Both top bits must be set. 0x81100002 has just the highest one, so it is not read-only, while a
// read-only handle also satisfies config_value; writes therefore test read_only first.
bool read_only(uint32_t h) { return (h & 0xC0000000u) == 0xC0000000u; }
bool config_value(uint32_t h) { return (h & 0x40000000u) != 0; }
bool special_case(uint32_t h) { return (h & 0x20000000u) != 0; }
// Exactly the flag pattern 101: 0xA2F00005 >> 29 gives 5. The special-case bit is part of the
// pattern and the configuration bit must be clear.
bool sampled_tunable(uint32_t h) { return (h >> 29) == 0x5; }

// The address tests find out whether the application linked the tables. Without them the count is
// 0, so the index checks built on it refuse every row.
int hmi_rows() { return &sizeofHMIValueArray != nullptr && &HmiDataVals != nullptr ? sizeofHMIValueArray : 0; }
int array_rows() { return &numHMIblocks != nullptr && &ArrayValuesHMI0 != nullptr ? numHMIblocks : 0; }
int struct_rows() { return &StructDataCount != nullptr && &StructData != nullptr ? StructDataCount : 0; }

// Counts once and keeps the result. The scan starts at entry 1 and ends at the first entry of type
// 0, so entries 1 to 3 in use and entry 4 zero give 3.
int debug_rows() {
    static int rows = -1;
    if (rows < 0) {
        rows = 0;
        if (&_dbug_var != nullptr)
            while (_dbug_var[rows + 1].var_type != 0) ++rows;
    }
    return rows;
}

// The type follows from the selector bits alone. An unknown selector becomes QT_NONE, which the
// switches of the read and write operations end in QL_FAILED.
uint32_t GetValueType(uint32_t handle) {
    switch (selector_of(handle)) {
    case 0x01: return QT_BOOL;
    case 0x02: return QT_REAL;
    case 0x04: return QT_INT;
    case 0x08: return QT_WORD;
    case 0x09: return QT_TIME;
    case 0x0A: return QT_STRUCT;
    case 0x10: return QT_STRING;
    case 0x14: return QT_HASH;
    default: return QT_NONE;
    }
}

// Size by selector, without looking up the row. A time takes 8 bytes for its two 4-byte words,
// seconds and microseconds; INT, REAL and WORD share the default of 4.
int GetDataPacketBytes(uint32_t handle) {
    switch (selector_of(handle)) {
    case 0x01: return 1;
    case 0x09: return 8;
    case 0x10: return 128;
    default: return 4;
    }
}

// Gives -1 for handle 0 and for an index beyond the debug, value or structure table. Other kinds
// come back unchecked, so their users test the range themselves: ReadValForHandle for kind 0xD,
// array_row for arrays.
int32_t GetValueIndex(uint32_t handle) {
    if (handle == 0) return -1;
    const int32_t index = index_of(handle);
    switch (kind_of(handle)) {
    case kDebugKind:
        return index < debug_rows() ? index : -1;
    case kHmiKind:
    case kLadderHmiKind:
        return index < hmi_rows() ? index : -1;
    case kStructKind:
        return index < struct_rows() ? index : -1;
    default:
        return index;
    }
}

// ---- The rows' own types ----------------------------------------------------
// A request's handle names a row by its index; the row's type and table kind
// come from the handle coder formed for it (HmiDataHandles), never from the
// request. A handle whose type or kind differs from its row's is refused, so a
// value is only ever read or written as what it is.
constexpr unsigned kArrayKind = 0x2;
constexpr unsigned kRealSelector = 0x02;
constexpr unsigned kTimeSelector = 0x09;
constexpr unsigned kStructSelector = 0x0A;
constexpr unsigned kStringSelector = 0x10;
constexpr unsigned kHashSelector = 0x14;

// 0 stands for "no such row". names_row_as_it_is refuses it, so an application without
// HmiDataHandles has no value row that can be read or written.
uint32_t row_handle(int32_t index) {
    if (&HmiDataHandles == nullptr || index < 0 || index >= hmi_rows()) return 0;
    return HmiDataHandles[index];
}

// True when `handle` names value row `index` with the row's type (a string row
// may also be named as its hash) and kind (any value row may also be named
// through the read-only kind 0xD).
bool names_row_as_it_is(uint32_t handle, int32_t index) {
    // For a row formed as 0x02F00007, the request 0x02D00007 passes (same type, read-only kind),
    // while 0x04F00007 fails because it would treat a REAL as an INT. The access flags are not
    // compared here, which is why WriteValueOp looks at the row's flags separately.
    const uint32_t row = row_handle(index);
    if (row == 0) return false;
    const unsigned type = selector_of(handle), row_type = selector_of(row);
    const unsigned kind = kind_of(handle), row_kind = kind_of(row);
    const bool same_type = type == row_type || (type == kHashSelector && row_type == kStringSelector);
    const bool same_kind = kind == row_kind || (kind == kReadHmiKind && (row_kind == kHmiKind || row_kind == kLadderHmiKind));
    return same_type && same_kind;
}

// ---- Sessions and levels ------------------------------------------------------
uint8_t session_level() { return GetSessionSecurityLevel(); }

// Holds the interrupt lock for the life of the object, so every return path of the enclosing block
// gives it back. Copying is deleted because a second destructor would unlock the same key again.
struct Masked {
    int key;
    Masked() : key(intLock()) {}
    ~Masked() { intUnlock(key); }
    Masked(const Masked &) = delete;
    Masked &operator=(const Masked &) = delete;
};

// Multiplies by 31 and adds each byte, wrapping at 32 bits: "AB" gives 65 * 31 + 66 = 2081. Bytes
// are taken as unsigned so the result does not depend on the signedness of char, and the limit
// ends a text that has no terminator.
uint32_t string_hash(const char *s, int limit) {
    uint32_t h = 0;
    for (int i = 0; i < limit && s[i] != '\0'; ++i) h = h * 31u + static_cast<unsigned char>(s[i]);
    return h;
}

// ---- Reading ------------------------------------------------------------------
int ReadValForHandle(uint32_t handle, QlValue *v) {
    // Checks run from the index over the level to the type, and the row's memory is touched after
    // all of them. A session below the row's level gets QL_SECURITY even when the type is wrong
    // too.
    const int32_t index = GetValueIndex(handle);
    if (index < 0) return QL_FAILED;
    const unsigned kind = kind_of(handle);
    if (kind == kSystemKind) {
        if (session_level() < SecurityReadControlInfo) return QL_SECURITY;
        // The controller's clock is the one system value that can be read here, at index 0.
        if (index != 0) return QL_FAILED;
        if (selector_of(handle) != kTimeSelector) return QL_WRONG_TYPE;
        v->type = QT_TIME;
        // Nanoseconds are cut, not rounded, to microseconds: 123456789 becomes 123456.
        timespec ts;
        if (clock_gettime(CLOCK_REALTIME, &ts) == 0) {
            v->seconds = static_cast<int32_t>(ts.tv_sec);
            v->microseconds = static_cast<int32_t>(ts.tv_nsec / 1000);
        } else {
            v->seconds = v->microseconds = 0;
        }
        return QL_DONE;
    }
    int required;
    // Stays null for structure rows, which carry their own data pointer in StructData; every other
    // type tests it before use.
    const void *address = nullptr;
    if (kind == kStructKind) {
        required = StructData[index].RdSec;
    } else if (kind == kLadderHmiKind || kind == kReadHmiKind || kind == kHmiKind) {
        // GetValueIndex does not bound kind 0xD, so the range has to be tested here before the row
        // is touched.
        if (index >= hmi_rows()) return QL_FAILED;
        required = HmiDataVals[index].RdSec;
        address = HmiDataVals[index].mr_value;
    } else {
        return QL_FAILED;
    }
    if (required > static_cast<int>(session_level())) return QL_SECURITY;
    // HmiDataHandles describes value rows, so a structure handle is checked by its selector
    // instead.
    if (kind == kStructKind ? selector_of(handle) != kStructSelector : !names_row_as_it_is(handle, index))
        return QL_WRONG_TYPE;
    v->type = GetValueType(handle);
    // Held until the function returns, so a value of two words, such as a time, is not read half
    // old and half new; write_time stores its pair under the same lock.
    Masked m;
    switch (v->type) {
    case QT_TIME:
        if (address == nullptr) return QL_FAILED;
        // A time row is two consecutive words, seconds first. write_time uses the same layout.
        std::memcpy(&v->seconds, address, 4);
        std::memcpy(&v->microseconds, static_cast<const char *>(address) + 4, 4);
        return QL_DONE;
    case QT_STRING:
        if (address == nullptr) return QL_FAILED;
        // Hands out a pointer into the row, not a copy. text_limit tells the user where to stop if
        // no terminator comes first.
        v->text = static_cast<const char *>(address);
        v->text_limit = QL_STRING_SLOT;
        return QL_DONE;
    case QT_HASH:
        if (address == nullptr) return QL_FAILED;
        // The hash lets a client notice a changed text without fetching it; it is formed anew on
        // each read.
        v->integer = static_cast<int32_t>(string_hash(static_cast<const char *>(address), QL_STRING_SLOT));
        return QL_DONE;
    case QT_STRUCT: {
        // The caller supplies the buffer and puts the wanted byte count in its size field; on
        // return that field holds the count copied.
        if (v->structure == nullptr || kind != kStructKind) return QL_FAILED;
        const QLStructData &row = StructData[index];
        // Never more than the row holds, nor than the buffer takes.
        int n = v->structure->size <= QL_STRING_MAX ? v->structure->size : QL_STRING_MAX;
        // Asking for 200 bytes of a 60-byte row copies 60, provided the buffer's own maximum is
        // not smaller still.
        if (n > row.Size) n = row.Size;
        if (row.Data == nullptr) return QL_FAILED;
        v->structure->size = static_cast<uint16_t>(n);
        std::memcpy(v->structure->bytes, row.Data, static_cast<size_t>(n));
        return QL_DONE;
    }
    case QT_INT:
    case QT_WORD:
        if (address == nullptr) return QL_FAILED;
        std::memcpy(&v->integer, address, 4);
        return QL_DONE;
    case QT_REAL:
        if (address == nullptr) return QL_FAILED;
        std::memcpy(&v->real, address, 4);
        return QL_DONE;
    case QT_BOOL: {
        if (address == nullptr) return QL_FAILED;
        // A boolean occupies a full 32-bit word in the row, and its low byte is returned.
        // write_boolean stores 0 or 1, which fits.
        uint32_t word;
        std::memcpy(&word, address, 4);
        v->byte = static_cast<uint8_t>(word);
        return QL_DONE;
    }
    default:
        return QL_FAILED;
    }
}

// The rows of the array table hold REAL elements, and coder names them with
// handles of the array kind.
bool names_array(uint32_t handle) { return kind_of(handle) == kArrayKind && selector_of(handle) == kRealSelector; }

// Array handles count from 1 while the table counts from 0: index 1 is row 0, and an index equal
// to array_rows() is the last row. Index 0 names no array and gives null.
const ArrayHMI *array_row(uint32_t handle) {
    const int32_t index = GetValueIndex(handle);
    if (index <= 0 || index > array_rows()) return nullptr;
    return &ArrayValuesHMI0[index - 1];
}

// 0 covers every failure: a bad index, an array that is not there, a negative point count, or an
// event source that is not linked.
int GetArraySize(uint32_t handle) {
    const int32_t index = GetValueIndex(handle);
    if (index < 0) return 0;
    if (kind_of(handle) == kEventKind) return GetLatchAESize != nullptr ? GetLatchAESize(index) : 0;
    const ArrayHMI *row = array_row(handle);
    return row != nullptr && row->NumXPts > 0 ? row->NumXPts : 0;
}

// One record shared by all event reads. ReadArrayItem returns a pointer to it, so its contents
// must be used before the next event is read.
QlEvent QLEventData;

int ReadArrayItem(uint32_t handle, QlValue *v, int i) {
    if (kind_of(handle) == kEventKind) {
        v->type = QT_EVENT;
        v->event = &QLEventData;
        // An event handle carries its own read level in bits 19 to 16: 0x00C50001 needs level 5.
        if (static_cast<int>((handle >> 16) & 0xF) > static_cast<int>(session_level())) return QL_SECURITY;
        // The item number is passed on as an unsigned short; a larger one would wrap round to a
        // different event.
        if (GetNextLatchAEInfo == nullptr || i < 0 || i > 0xFFFF) return QL_OUT_OF_RANGE;
        unsigned short id = 0;
        struct time_event t = {0, 0};
        // A result of 0 means there is no event at that position, which is how a client walking
        // the list finds its end.
        if (GetNextLatchAEInfo(static_cast<INTEGER>(handle), static_cast<unsigned short>(i), &id, &t) == 0)
            return QL_OUT_OF_RANGE;
        QLEventData = {static_cast<uint32_t>(t.sec), static_cast<uint32_t>(t.Usec), id};
        return QL_DONE;
    }
    v->type = GetValueType(handle);
    const ArrayHMI *row = array_row(handle);
    if (row == nullptr) return QL_FAILED;
    if (row->RdSec > static_cast<int>(session_level())) return QL_SECURITY;
    // The type is tested after the level, so a session below the array's level learns nothing
    // about the handle's type.
    if (!names_array(handle)) return QL_WRONG_TYPE;
    if (i < 0 || i >= row->NumXPts || row->DataVal == nullptr) return QL_FAILED;
    // Covers the single element copied. A client reading a whole array does so item by item, and
    // the array may change between two items.
    Masked m;
    v->real = row->DataVal[i];
    return QL_DONE;
}

// Resolves two fixed names to system handles. Any other name is QL_FAILED.
int GetValueHandleOp(const char *name, uint32_t *handle, uint8_t *count, uint8_t *type) {
    if (std::strcmp(name, "_CONTROL_TIME") == 0) {
        *handle = kControlTimeHandle;
        *count = 1;
        *type = QT_TIME;
        return QL_DONE;
    }
    // The description is offered when it is linked and not empty, so a client that gets this
    // handle can expect bytes from ReadBytesOp.
    if (std::strcmp(name, "__SID") == 0 && &SidZipBufferSize != nullptr && &SidZipBuffer != nullptr &&
        SidZipBufferSize > 0) {
        *handle = kSidHandle;
        *count = 1;
        *type = 2;
        return QL_DONE;
    }
    return QL_FAILED;
}

// The description's bytes in the order of the file: each word of SidZipBuffer
// holds four of them, the first in its most significant byte (the controller's
// memory order), whatever the byte order of the host.
const std::vector<uint8_t> &sid_bytes() {
    // Built on the first call and left unchanged afterwards, so the pointer ReadBytesOp hands out
    // stays valid.
    static std::vector<uint8_t> bytes;
    static bool made = false;
    if (!made) {
        const int n = SidZipBufferSize > 0 ? SidZipBufferSize : 0;
        bytes.resize(static_cast<size_t>(n));
        // For a word 0x11223344, byte 0 is shifted by 24 and gives 0x11, byte 3 is shifted by 0
        // and gives 0x44.
        for (int i = 0; i < n; ++i)
            bytes[static_cast<size_t>(i)] =
                static_cast<uint8_t>(static_cast<uint32_t>(SidZipBuffer[i / 4]) >> (8 * (3 - i % 4)));
        made = true;
    }
    return bytes;
}

int ReadBytesOp(uint32_t handle, const uint8_t **data, uint32_t *size) {
    // The two symbol tests come before sid_bytes(), which reads both symbols without testing them.
    if (handle != kSidHandle || &SidZipBufferSize == nullptr || &SidZipBuffer == nullptr) return QL_FAILED;
    const std::vector<uint8_t> &bytes = sid_bytes();
    *data = bytes.data();
    *size = static_cast<uint32_t>(bytes.size());
    return QL_DONE;
}

// ---- Writing ------------------------------------------------------------------
// Position of a value in its typed array, for the partner messages.
int position_in(const void *array, const void *address, int element) {
    // Byte distance divided by the element size: an address 12 bytes into an array of 4-byte
    // elements is position 3. A missing array, or an address before its start, gives -1.
    if (array == nullptr) return -1;
    const intptr_t d = static_cast<const char *>(address) - static_cast<const char *>(array);
    return d >= 0 ? static_cast<int>(d / element) : -1;
}

// Falls back to an empty text, so the log call is given a usable pointer for a row without a name.
const char *value_name(int32_t index) {
    if (&HmiDataName == nullptr || HmiDataName[index] == nullptr) return "";
    return HmiDataName[index];
}

// The partner controller repeats the special-case routine of the value; 1 when
// it may run here.
void special_case_after(uint32_t handle, int code, const void *array, void *address, int element) {
    // Called after the new value is stored, so the routine, which gets the value's address, finds
    // the new value there.
    if (!special_case(handle)) return;
    if (SendSysMessage(0x7710, code, position_in(array, address, element), 0) != 0 && special_case_tune != nullptr)
        special_case_tune(static_cast<ADDRESS>(address), 0);
}

bool sampled_enabled(const void *address) {
    if (&_samp_tunes == nullptr || &num_samp_tunes == nullptr) return false;
    // Rows count from 1 up to and including num_samp_tunes. The search goes on past a matching row
    // that is disabled, since a later row may name the same address and be enabled.
    for (int i = 1; i <= num_samp_tunes; ++i) {
        const s_samp_tune &row = _samp_tunes[i];
        if (row.tune == nullptr || row.enable == nullptr) continue;
        const s_tune_r_blk *tune = reinterpret_cast<const s_tune_r_blk *>(row.tune);
        uint32_t enabled;
        std::memcpy(&enabled, row.enable, 4);
        if (tune->RamOffset == address && enabled != 0) return true;
    }
    return false;
}

// The order matters: step and limits first, then the partner's consent, the log entry, the store,
// and last the special-case routine. A refusal at any check leaves the value as it was.
int write_real(uint32_t handle, int32_t index, float *address, float next) {
    if (address == nullptr) return QL_FAILED;
    float present;
    {
        Masked m;
        present = *address;
    }
    // The step limit holds while control runs. It is lifted for a value whose handle has the
    // sampled pattern and whose row in _samp_tunes is enabled at this moment.
    if (IsControlRunning() && !(sampled_tunable(handle) && sampled_enabled(address))) {
        // One write may move a value by 10.1 percent of its present size, and by at least 0.0101
        // so that a value at 0 can leave it. From 50 the step is 5.05, allowing 44.95 to 55.05;
        // from 0 it allows -0.0101 to 0.0101.
        double step = std::fabs(static_cast<double>(present)) * 0.101;
        if (step < 0.0101) step = 0.0101;
        const double n = next;
        // Written as a negated "inside" test, so a NaN, for which every comparison is false, is
        // refused.
        if (!(n >= present - step && n <= present + step)) return QL_TOO_LARGE;
    }
    // A REAL without a tune row takes 0 only.
    tunelimits::real_row limits;
    tunelimits::real_limits(address, limits);
    if (!tunelimits::real_inside(limits, next)) return QL_OUT_OF_RANGE;
    // The message takes integers, so the REAL travels as its bit pattern: 1.0 is sent as
    // 0x3F800000.
    uint32_t bits;
    std::memcpy(&bits, &next, 4);
    // An answer of 0 ends the write before anything is logged or stored, so this controller does
    // not take a value its partner turned down.
    if (SendSysMessage(0x9001, position_in(mr_r, address, 4), static_cast<int>(bits), 0) == 0) return QL_FAILED;
    // Logged before the store, while the address still holds the old value beside the new one in
    // next.
    LogTuneEvent(value_name(index), address, &next, 0, GetSessionAccountName());
    {
        Masked m;
        *address = next;
    }
    special_case_after(handle, 0x1221, mr_r, address, 4);
    return QL_DONE;
}

int write_integer(uint32_t handle, int32_t index, int32_t *address, int32_t next) {
    if (address == nullptr) return QL_FAILED;
    tunelimits::integer_row limits;
    // Unlike a REAL, an integer without a limits row is accepted at any value; the range is tested
    // only when a row was found.
    if (tunelimits::integer_limits(address, limits) && !tunelimits::integer_inside(limits, next)) return QL_OUT_OF_RANGE;
    if (SendSysMessage(0x9000, position_in(mr_i, address, 4), next, 0) == 0) return QL_FAILED;
    LogTuneEvent(value_name(index), address, &next, 1, GetSessionAccountName());
    {
        Masked m;
        *address = next;
    }
    special_case_after(handle, 0x1222, mr_i, address, 4);
    return QL_DONE;
}

// Takes the change token for the current connection (every other one is then
// excluded), or gives it back to everybody.
void move_change_token(bool take) {
    if (!take) {
        AllowChangeForAll(1);
        return;
    }
    // Everybody is excluded first and the current session is marked as holder afterwards. The
    // other way round, the broadcast would overwrite the holder's own mark.
    AllowChangeForAll(0);
    const QlSession *s = QlCurrentSession();
    if (s != nullptr && s->changeToken != nullptr) *s->changeToken = QL_TOKEN_HOLDER;
}

int write_boolean(uint32_t handle, int32_t index, uint32_t *address, uint8_t byte) {
    if (address == nullptr) return QL_FAILED;
    // Any non-zero byte is stored as 1.
    const uint32_t next = byte != 0 ? 1 : 0;
    if (SendSysMessage(0x9002, position_in(mr_b, address, 4), static_cast<int>(next), 0) == 0) return QL_FAILED;
    LogTuneEvent(value_name(index), address, &next, 2, GetSessionAccountName());
    {
        Masked m;
        *address = next;
    }
    special_case_after(handle, 0x1223, mr_b, address, 4);
    // Reached once the value is accepted and stored, so a refused write leaves the token where it
    // was.
    if (handle == ChangeTokenHandle) move_change_token(next != 0);
    return QL_DONE;
}

int write_time(int32_t index, int32_t *address, int32_t seconds, int32_t microseconds) {
    if (address == nullptr) return QL_FAILED;
    tunelimits::integer_row limits;
    // The limits apply to the seconds, and a timer without a limits row is not bounded.
    if (tunelimits::timer_limits(address, limits) && !tunelimits::timer_inside(limits, seconds)) return QL_OUT_OF_RANGE;
    // This message counts as accepted on an answer of exactly 1, while the other value messages
    // take any non-zero answer.
    if (SendSysMessage(0x9005, position_in(mr_t, address, 8), seconds, microseconds) != 1) return QL_FAILED;
    LogTuneEvent(value_name(index), address, &seconds, 3, GetSessionAccountName());
    // Both words change under one lock, so a reader sees the old pair or the new pair, not a
    // mixture.
    Masked m;
    address[1] = microseconds;
    address[0] = seconds;
    return QL_DONE;
}

// Packs four characters with the first in the most significant byte, whatever the host's byte
// order: "ABCD" becomes 0x41424344.
int32_t word_at(const char *bytes) {
    const unsigned char *b = reinterpret_cast<const unsigned char *>(bytes);
    return static_cast<int32_t>((static_cast<uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
}

int write_string(int32_t index, char *address, const char *text) {
    if (address == nullptr || text == nullptr) return QL_FAILED;
    // The new value as the slot will hold it: at most 38 characters, the rest zero.
    char slot[QL_STRING_SLOT] = {};
    std::strncpy(slot, text, kStringCopy);
    const int position = position_in(mr_c, address, QL_STRING_SLOT);
    // The partner receives 40 bytes in five messages, 0x9007 to 0x900B, of two words each; k = 2
    // carries bytes 16 to 23. The answer to the last message decides.
    int accepted = 0;
    for (int k = 0; k < 5; ++k)
        accepted = SendSysMessage(0x9007 + k, position, word_at(slot + 8 * k), word_at(slot + 8 * k + 4));
    if (accepted == 0) return QL_FAILED;
    LogTuneEvent(value_name(index), address, slot, 4, GetSessionAccountName());
    Masked m;
    // The whole slot is copied, zeros included, so nothing of a longer former text remains behind
    // the new one.
    std::memcpy(address, slot, sizeof slot);
    return QL_DONE;
}

// The checks of a write, in this order: the table kind and the index; the
// system values (only the change token's own handle is written among them);
// the access flags of the handle and of its row; the type; the write level;
// the change token; then the value's own rules by type.
//
// The change token's handle is the application's lock-write value when it has
// one (an ordinary boolean row: writing it stores the value and moves the
// token), else the system handle 0x81100002, which names no value: a boolean
// written to it only moves the token, under the write level of control
// information. Either way a connection that another one excludes may write the
// token's handle, and nothing else, at level 15 only.
int WriteValueOp(uint32_t handle, QlValue *v) {
    const unsigned kind = kind_of(handle);
    if (kind == kLadderHmiKind) return QL_READ_ONLY;
    const int32_t index = GetValueIndex(handle);
    if (index < 0) return QL_FAILED;
    // Without a lock-write value this is 0x81100002: flags 100, boolean selector, kind 1, index 2.
    // It passes the flag tests below, and its boolean type is the one the system branch further
    // down expects.
    const bool token_handle = handle == ChangeTokenHandle;
    if (kind == kSystemKind && !token_handle) {
        if (session_level() < SecurityWriteControlInfo) return QL_SECURITY;
        if (!HasChangeToken()) return QL_SECURITY;
        // Index 0, the clock, exists but cannot be set; other system indexes name nothing.
        return index == 0 ? QL_READ_ONLY : QL_FAILED;
    }
    if (read_only(handle)) return QL_READ_ONLY;
    // A request could name the row with its flag bits cleared. The row's own handle decides as
    // well, so leaving the flags out does not make a value writable.
    if (kind == kHmiKind && index < hmi_rows() && read_only(row_handle(index))) return QL_READ_ONLY;
    // Configuration values change only while control is stopped, that is, with the I/O lock set.
    if (config_value(handle) && IsControlRunning()) return QL_NOT_NOW;
    // The client states the type it is sending; it must match the handle before any field of v is
    // read as a value.
    if (v->type != GetValueType(handle)) return QL_WRONG_TYPE;
    int required;
    if (kind == kStructKind) {
        if (selector_of(handle) != kStructSelector) return QL_WRONG_TYPE;
        required = StructData[index].WrSec;
    } else if (kind == kHmiKind) {
        if (index >= hmi_rows()) return QL_FAILED;
        if (!names_row_as_it_is(handle, index)) return QL_WRONG_TYPE;
        required = HmiDataVals[index].WrSec;
    } else if (kind == kSystemKind) {
        required = SecurityWriteControlInfo;
    } else {
        return QL_FAILED;
    }
    if (required > static_cast<int>(session_level())) return QL_SECURITY;
    // An excluded session gets through at exactly level 15 and for the token's handle alone. This
    // lets it take the token back from a connection that keeps it.
    if (!HasChangeToken() && !(token_handle && session_level() == 15)) return QL_NOT_NOW;
    if (kind == kSystemKind) {
        if (v->type != QT_BOOL) return QL_FAILED;
        move_change_token(v->byte != 0);
        return QL_DONE;
    }
    // Null for a structure row, which is written through StructData instead.
    void *address = kind == kHmiKind ? HmiDataVals[index].mr_value : nullptr;
    switch (v->type) {
    case QT_STRUCT: {
        const QLStructData &row = StructData[index];
        // The row is replaced in full, row.Size bytes at once, so a row larger than the transfer
        // buffer is refused.
        if (v->structure == nullptr || row.Data == nullptr || row.Size > QL_STRING_MAX) return QL_FAILED;
        Masked m;
        std::memcpy(row.Data, v->structure->bytes, row.Size);
        return QL_DONE;
    }
    case QT_STRING:
        return write_string(index, static_cast<char *>(address), v->text);
    case QT_HASH:
        // A hash is derived from its text and cannot be turned back into one; the text is changed
        // through the string handle.
        return QL_READ_ONLY;
    case QT_TIME:
        return write_time(index, static_cast<int32_t *>(address), v->seconds, v->microseconds);
    case QT_INT:
        return write_integer(handle, index, static_cast<int32_t *>(address), v->integer);
    case QT_REAL:
        return write_real(handle, index, static_cast<float *>(address), v->real);
    case QT_BOOL:
        return write_boolean(handle, index, static_cast<uint32_t *>(address), v->byte);
    default:
        return QL_FAILED;
    }
}

int WriteArrayItem(uint32_t handle, QlValue *v, int i) {
    const int32_t index = GetValueIndex(handle);
    if (index < 0) return QL_FAILED;
    // Also refuses index 0 and anything past the last array.
    const ArrayHMI *row = array_row(handle);
    if (row == nullptr) return QL_FAILED;
    if (!names_array(handle) || v->type != QT_REAL) return QL_WRONG_TYPE;
    // An array element obeys the access flags of its handle as a single value does.
    if (read_only(handle)) return QL_READ_ONLY;
    if (config_value(handle) && IsControlRunning()) return QL_NOT_NOW;
    if (row->WrSec > static_cast<int>(session_level())) return QL_SECURITY;
    if (!HasChangeToken()) return QL_SECURITY;
    if (v->type != QT_REAL) return QL_FAILED;
    if (i < 0 || i > row->NumXPts - 1 || row->DataVal == nullptr) return QL_FAILED;
    const float next = v->real;
    // Negated like the step test in write_real, so a NaN is refused here too.
    if (!(next >= row->min && next <= row->max)) return QL_OUT_OF_RANGE;
    // With zTable 0 and control running, the points must stay strictly increasing. In 1, 2, 4 the
    // middle point may become 3 but not 4. The first and last points have one neighbour to
    // respect, and with control stopped the order is not tested.
    if (row->zTable == 0 && IsControlRunning()) {
        const REAL *e = row->DataVal;
        const int last = row->NumXPts - 1;
        bool ordered = true;
        if (i > 0 && !(next > e[i - 1])) ordered = false;
        if (i < last && !(next < e[i + 1])) ordered = false;
        if (!ordered) return QL_OUT_OF_RANGE;
    }
    uint32_t bits;
    std::memcpy(&bits, &next, 4);
    // The partner gets the array's position counted from 0, the point number and the value's bit
    // pattern; an answer of 0 leaves the element unchanged.
    if (SendSysMessage(0x9006, index - 1, i, static_cast<int>(bits)) == 0) return QL_FAILED;
    Masked m;
    row->DataVal[i] = next;
    return QL_DONE;
}

// ---- Control ------------------------------------------------------------------
bool permitted(const QXBOOLEAN *permissive) { return permissive != nullptr && *permissive != 0; }

// Stands in the descriptor on its own, so a client can ask whether a shutdown would be accepted
// without starting one. ShutdownControlOp applies the same test.
int ShutdownAllowed() {
    if (session_level() < SecurityServiceUser) return QL_SECURITY;
    if (!permitted(&_SYS_INFO_LOCK_PER)) return QL_FAILED;
    if (!HasChangeToken()) return QL_FAILED;
    return QL_DONE;
}

int ResetAllowed() {
    if (session_level() < SecurityServiceUser) return QL_SECURITY;
    // A reset is for a stopped controller; a running one has to be shut down first.
    if (IsControlRunning()) return QL_FAILED;
    if (!permitted(&_SYS_INFO_STOP_PER)) return QL_FAILED;
    if (!HasChangeToken()) return QL_FAILED;
    return QL_DONE;
}

int ShutdownControlOp() {
    const int r = ShutdownAllowed();
    // Passes the refusal on unchanged, so the client learns whether its level or the state of the
    // controller stood in the way.
    if (r != 0) return r;
    // The partner is asked before the I/O lock is set here; on an answer of 0 this controller
    // keeps running.
    if (SendSysMessage(0x7710, 0x1212, 0, 0) == 0) return QL_FAILED;
    SetIOLock();
    return QL_DONE;
}

int ResetControlOp() {
    // RestartControl runs after the partner's consent and looks at the I/O lock and the stop
    // permissive itself.
    if (SendSysMessage(0x7710, 0x1213, 0, 0) == 0) return QL_FAILED;
    RestartControl();
    return QL_DONE;
}

int SaveValuesOp() {
    if (session_level() < SecurityWriteControlInfo) return QL_SECURITY;
    if (!HasChangeToken()) return QL_SECURITY;
    // Here an answer of 0 is not an error: the request counts as done and no save is run on this
    // side.
    if (SendSysMessage(0x7710, 0x1211, 0, 0) == 0) return QL_DONE;
    // A save file that could not be written is a failed save, not a done one.
    if (update_ee_saved != nullptr) return update_ee_saved() != 0 ? QL_DONE : QL_FAILED;
    // Used when update_ee_saved is not linked. It gives no result to look at, so the save is
    // reported as done.
    update_ee();
    return QL_DONE;
}

// ---- Identity -----------------------------------------------------------------
constexpr const char *kDefaultControlId = "Dflt Control ID";

// Clears QL_STRING_MAX bytes, so out must be that large. At most one byte less is copied, which
// keeps the result terminated; a null text gives an empty one.
void copy_text(char *out, const char *text, size_t limit) {
    std::memset(out, 0, QL_STRING_MAX);
    if (text == nullptr) return;
    size_t n = strnlen(text, limit);
    if (n > QL_STRING_MAX - 1) n = QL_STRING_MAX - 1;
    std::memcpy(out, text, n);
}

int GetSystemIdentifier(char *text) {
    if (session_level() < SecurityReadControlInfo) return QL_SECURITY;
    std::memset(text, 0, QL_STRING_MAX);
    std::strcpy(text, "RTOS ");
    // Takes at most 40 characters of the version, and strncat adds the terminator itself.
    if (&OSVersionNumber != nullptr) std::strncat(text, OSVersionNumber, strnlen(OSVersionNumber, 40));
    return QL_DONE;
}

int GetControlIdentifier(char *text) {
    copy_text(text, kDefaultControlId, QL_STRING_MAX);
    if (&ee_ControlID != nullptr) {
        const std::string id(ee_ControlID, strnlen(ee_ControlID, MAX_NV_ID_LEN));
        // A stored text equal to the default counts as not set, so the target's name is used
        // instead. This is how the deletion in SetControlIdentifier takes effect.
        if (!id.empty() && id != kDefaultControlId) {
            copy_text(text, id.c_str(), MAX_NV_ID_LEN);
            return QL_DONE;
        }
    }
    char name[QL_STRING_MAX] = {};
    QXGetTargetName(name, kDefaultControlId);
    copy_text(text, name, QL_STRING_MAX - 1);
    return QL_DONE;
}

// Stores an identifier text into its non-volatile text; a text longer than the
// identifier holds is refused.
int store_identifier(char *destination, const char *text) {
    if (destination == nullptr) return QL_FAILED;
    if (std::strlen(text) > MAX_NV_ID_LEN) return QL_OUT_OF_RANGE;
    // One byte longer than the longest identifier and zeroed first. Copying all of it terminates
    // the text and wipes the rest of a longer former one, so the destination needs MAX_NV_ID_LEN +
    // 1 bytes.
    char buffer[MAX_NV_ID_LEN + 1] = {};
    std::strncpy(buffer, text, MAX_NV_ID_LEN);
    Masked m;
    std::memcpy(destination, buffer, sizeof buffer);
    return QL_DONE;
}

int SetControlIdentifier(const char *text) {
    if (session_level() < SecurityServiceUser) return QL_SECURITY;
    if (!HasChangeToken()) return QL_SECURITY;
    // This reserved text puts the default back, after which GetControlIdentifier answers with the
    // target's name again.
    if (std::strcmp(text, "!Delete Identifier") == 0) text = kDefaultControlId;
    // An image without the non-volatile text passes null, which store_identifier answers with
    // QL_FAILED.
    return store_identifier(&ee_ControlID != nullptr ? ee_ControlID : nullptr, text);
}

int GetApplicationIdentifier(char *text) {
    // Name and date are cut at 64 characters each and joined by a space. A part that is not linked
    // is left out, but the space remains.
    std::string id = &uvAppName != nullptr ? std::string(uvAppName, strnlen(uvAppName, 64)) : std::string();
    id += " ";
    if (&_CdrDate != nullptr) id += std::string(_CdrDate, strnlen(_CdrDate, 64));
    copy_text(text, id.c_str(), QL_STRING_MAX - 1);
    return QL_DONE;
}

int GetConfigIdentifier(char *text) {
    if (session_level() < SecurityReadControlInfo) return QL_SECURITY;
    // An application without this text answers with an empty identifier, not with an error.
    copy_text(text, &ee_ConfigID != nullptr ? ee_ConfigID : "", MAX_NV_ID_LEN);
    return QL_DONE;
}

int SetConfigIdentifier(const char *text) {
    if (session_level() < SecurityWriteControlInfo) return QL_SECURITY;
    if (!HasChangeToken()) return QL_SECURITY;
    return store_identifier(&ee_ConfigID != nullptr ? ee_ConfigID : nullptr, text);
}

int GetProductIdentifier(char *text) {
    if (session_level() < SecurityReadControlInfo) return QL_SECURITY;
    copy_text(text, &sys_control_name != nullptr ? sys_control_name : "", QL_STRING_MAX - 1);
    return QL_DONE;
}

// ---- Security -----------------------------------------------------------------
int security_rows() {
    // Counts the rows before the one numbered -1, at most 16. Without a table there are 0, so no
    // level above 0 can be reached by password.
    if (&locSecurity == nullptr) return 0;
    int n = 0;
    while (n < kSecurityRows && locSecurity[n].SecurityNum != -1) ++n;
    return n;
}

int ValidateSecurityItem(uint8_t level, uint32_t password) {
    // Going down to level 0 needs no password and no table.
    if (level == 0) {
        SetSessionSecurityLevel(0);
        return QL_DONE;
    }
    const int rows = security_rows();
    const int32_t pwd = static_cast<int32_t>(password);
    for (int r = 0; r < rows; ++r) {
        if (locSecurity[r].SecurityNum != level) continue;
        // A session already at or above the requested level may move to it without the password,
        // for example from 9 down to 5. The level must still have a row in the table.
        if (locSecurity[r].SecurityPwd == pwd || session_level() >= level) {
            SetSessionSecurityLevel(level);
            return QL_DONE;
        }
        // The password of any row at or above the requested level opens it too. The session gets
        // the level it asked for, not the row's: level 9's password given for level 5 yields 5.
        for (int o = 0; o < rows; ++o) {
            if (locSecurity[o].SecurityNum >= level && locSecurity[o].SecurityPwd == pwd) {
                SetSessionSecurityLevel(level);
                return QL_DONE;
            }
        }
    }
    return QL_SECURITY;
}

typedef const char *(*AccountService)(const char *name, const char *password, int32_t *level);

int QueryAccountSecurityLevel(const char *name, const char *password, uint8_t *level) {
    static AccountService service = nullptr;
    static bool looked_up = false;
    *level = 0;
    // Only a successful lookup is remembered. If the service is not registered yet, the next call
    // searches again.
    if (!looked_up) {
        service = reinterpret_cast<AccountService>(QXOS_FindSymbol("QXPMGetAccountLevel"));
        looked_up = service != nullptr;
    }
    if (service == nullptr) return QL_UNSUPPORTED;
    int32_t word = 0;
    const char *outcome = service(name, password, &word);
    if (outcome == nullptr) return QL_SECURITY;
    // The first character of the answer is the outcome code. The level word is taken over for '0'
    // alone; in every other case the caller's level stays 0.
    switch (outcome[0]) {
    case '0':
        *level = static_cast<uint8_t>(word);
        return QL_DONE;
    case '7':
        return QL_SECURITY;
    case '8':
        return QL_OUT_OF_RANGE;
    default:
        return QL_FAILED;
    }
}

int AccountSecurityLogin(const char *name, const char *password, uint8_t *level) {
    const int status = QueryAccountSecurityLevel(name, password, level);
    // A failed login leaves the session's level and account name as they were.
    if (status != QL_DONE) return status;
    SetSessionSecurityLevel(*level);
    const QlSession *s = QlCurrentSession();
    if (s != nullptr && s->accountName != nullptr) {
        std::memset(s->accountName, 0, QL_ACCOUNT_LEN);
        // Copies one character less than the cleared field holds, so a long name is cut and stays
        // terminated.
        std::strncpy(s->accountName, name, QL_ACCOUNT_LEN - 1);
    }
    return QL_DONE;
}

// A connection starts at level 0, whatever level was left in its slot.
void ConnectOp() { SetSessionSecurityLevel(0); }

}  // namespace

// ---- Sessions -------------------------------------------------------------------
uint8_t GetSessionSecurityLevel() {
    // Outside a session the level is 0, so code running without a connection has the lowest
    // rights.
    const QlSession *s = QlCurrentSession();
    return s != nullptr && s->securityLevel != nullptr ? *s->securityLevel : 0;
}

void SetSessionSecurityLevel(uint8_t level) {
    const QlSession *s = QlCurrentSession();
    if (s != nullptr && s->securityLevel != nullptr) *s->securityLevel = level;
}

bool HasChangeToken() {
    const QlSession *s = QlCurrentSession();
    // Relies on the numeric order of the token states: anything above QL_TOKEN_EXCLUDED may change
    // values. Without a session the answer is no.
    return s != nullptr && s->changeToken != nullptr && *s->changeToken > QL_TOKEN_EXCLUDED;
}

const char *GetSessionAccountName() {
    // One static buffer, overwritten by the next call; the write functions pass it straight to the
    // log.
    static char name[QL_ACCOUNT_LEN];
    std::memset(name, 0, sizeof name);
    const QlSession *s = QlCurrentSession();
    if (s != nullptr && s->accountName != nullptr) std::memcpy(name, s->accountName, QL_ACCOUNT_LEN - 1);
    return name;
}

// Control counts as running exactly when the I/O lock is not set. The step limit, the
// configuration check and the reset check all depend on this.
int IsControlRunning() { return IsIOLockSet() ? 0 : 1; }

extern "C" {

QXBOOLEAN IsIOLockSet(void) { return Query_IOLOCK() != 0 ? TRUE : FALSE; }

void SetIOLock(void) {
    // Asserts the lock just once; a repeated shutdown finds it set and does nothing.
    if (!Query_IOLOCK()) Assert_IOLOCK();
}

void RestartControl(void) {
    // With the lock not set, control is running and there is nothing to restart.
    if (!IsIOLockSet()) return;
    if (!permitted(&_SYS_INFO_STOP_PER)) {
        static const char text[] = "Can not unlock because SYS_INFO->STOP_PER field is FALSE.";
        SendAppState(3, text);
        qxhost::console_printf("%s\n", text);
        return;
    }
    // The caller waits out this second, so a client's reset request is answered after it.
    QXOS_SleepMillisec(1000);
    SendAppEvent(4, "Resetting Control");
}

void QlSessionRelease(const QlSession *session) {
    if (session == nullptr) return;
    if (session->securityLevel != nullptr) *session->securityLevel = 0;
    if (session->accountName != nullptr) std::memset(session->accountName, 0, QL_ACCOUNT_LEN);
    if (session->changeToken != nullptr) {
        // A departing holder must reopen changes for everybody, or the other sessions would stay
        // excluded with no holder left. The slot is marked free after that, so the broadcast
        // cannot overwrite the mark.
        if (*session->changeToken == QL_TOKEN_HOLDER) AllowChangeForAll(1);
        *session->changeToken = QL_TOKEN_FREE_SLOT;
    }
}

// The entries are positional and must follow the member order of QlapiDescriptor; a null marks an
// operation this service does not offer. InitializeQuillon installs this table and takes the TCP
// slave, listener and close hooks from it.
const QlapiDescriptor QuillonClassicDescriptor = {
    ConnectOp,
    ResetControlOp,
    ShutdownControlOp,
    nullptr,
    IsControlRunning,
    SaveValuesOp,
    GetSystemIdentifier,
    GetControlIdentifier,
    SetControlIdentifier,
    GetApplicationIdentifier,
    GetConfigIdentifier,
    SetConfigIdentifier,
    GetProductIdentifier,
    nullptr,
    nullptr,
    ReadValForHandle,
    WriteValueOp,
    GetDataPacketBytes,
    ReadBytesOp,
    GetArraySize,
    ReadArrayItem,
    WriteArrayItem,
    ValidateSecurityItem,
    GetValueHandleOp,
    TcpQlSlave,
    TcpQlListener,
    TcpQlClose,
    nullptr,
    nullptr,
    nullptr,
    ResetAllowed,
    ShutdownAllowed,
    session_level,
    AccountSecurityLogin,
    QueryAccountSecurityLevel,
};

}  // extern "C"
