// The service tables a generated program gives the service protocol, for the
// controller tests and the request handler's fuzz target: one operator-display
// row of every value type, limit rows, a sampled tunable, a REAL array, a
// structure row, a password table, an event list and a compressed description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QlTcp.h"
#include "Sys.h"
#include "serv.h"

extern "C" {
extern QXBOOLEAN ql_b[4];
extern INTEGER ql_i[4];
extern REAL ql_r[6];
extern QXTIMER ql_t[2];
extern STRNG ql_c[3];
extern REAL ql_array[5];
extern uint8 ql_struct_bytes[6];
extern QXBOOLEAN ql_samp_enable;
extern QXBOOLEAN AllRgExecutedwMMM;
extern int ql_special_case_calls;
}

namespace ql_fixture {

// Rows of HmiDataVals.
enum Row {
    kReal = 0,         // ql_r[0], limits [0, 100]
    kRealNoLimit = 1,  // ql_r[1], no limit row
    kInt = 2,          // ql_i[0], limits [-5, 50]
    kBool = 3,         // ql_b[0]
    kTime = 4,         // ql_t[0], limits [1 s, 3600 s]
    kString = 5,       // ql_c[0]
    kRealLevel5 = 6,   // ql_r[2], read and write level 5
    kLockWrite = 7,    // ql_b[1], the lock-write value
    kSampled = 8,      // ql_r[3], a sampled tunable with limits [-1000, 1000]
    kSpecial = 9,      // ql_i[1]
    kString2 = 10,     // ql_c[1]
    kOutput = 11,      // ql_r[4], a block's output: read-only
    kRows = 12,
};

constexpr uint32_t kHmi = 0xF;
constexpr uint32_t handle(uint32_t selector, uint32_t kind, uint32_t index, uint32_t flags = 0) {
    return flags | (selector << 24) | (kind << 20) | index;
}
constexpr uint32_t kRealHandle = handle(0x02, kHmi, kReal);
constexpr uint32_t kIntHandle = handle(0x04, kHmi, kInt);
constexpr uint32_t kBoolHandle = handle(0x01, kHmi, kBool);
constexpr uint32_t kTimeHandle = handle(0x09, kHmi, kTime);
constexpr uint32_t kStringHandle = handle(0x10, kHmi, kString);
constexpr uint32_t kHashHandle = handle(0x14, kHmi, kString);
constexpr uint32_t kLockHandle = handle(0x01, kHmi, kLockWrite);
constexpr uint32_t kOutputHandle = handle(0x02, kHmi, kOutput, 0xC0000000u);
// The change token's handle of an application without a lock-write value.
constexpr uint32_t kSystemTokenHandle = 0x81100002u;
constexpr uint32_t kArrayHandle = handle(0x02, 0x2, 1);          // ArrayValuesHMI0 row 0
constexpr uint32_t kStructHandle = handle(0x0A, 0x4, 0);
constexpr uint32_t kEventHandle = handle(0x00, 0xC, 7);           // list 7, read level 0
constexpr uint32_t kSidHandle = 0xD0100001u;
extern const std::vector<unsigned char> kSid;

// Puts every value, the event list and the session levels back to their start.
void reset();
// Events of list 7, as {id, seconds, microseconds}.
void set_events(const std::vector<QXTIMER> &times);

}  // namespace ql_fixture
