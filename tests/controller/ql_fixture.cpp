// The service tables of a small generated program (see ql_fixture.h).
#include "ql_fixture.h"

#include <cstring>

extern "C" {
QXBOOLEAN ql_b[4];
INTEGER ql_i[4];
REAL ql_r[6];
QXTIMER ql_t[2];
STRNG ql_c[3];
REAL ql_array[5];
uint8 ql_struct_bytes[6];
QXBOOLEAN ql_samp_enable;
QXBOOLEAN AllRgExecutedwMMM = TRUE;
int ql_special_case_calls = 0;

QLStructData StructData[] = {{6, 0, 0, ql_struct_bytes}};
int StructDataCount = 1;

}

// Fills 5000 bytes from a linear congruential generator with a fixed seed, so each run yields the
// same bytes. The unsigned product wraps modulo 2^32, which the sequence relies on. 5000 bytes
// exceed the 4092 that the download test requests at a time, so the download takes at least two
// requests.
static std::vector<unsigned char> make_sid() {
    std::vector<unsigned char> v(5000);
    uint32_t s = 12345;
    for (unsigned char &c : v) {
        s = s * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after short
        // periods.
        c = static_cast<unsigned char>(s >> 16);
    }
    return v;
}
const std::vector<unsigned char> ql_fixture::kSid = make_sid();

extern "C" {
void ql_fill_sid(void);

static std::vector<QXTIMER> g_events;
short GetNextLatchAEInfo(INTEGER handle, unsigned short index, unsigned short *event_id, struct time_event *time) {
    // Compares the low 16 bits, so 0x00C00007 and 0x00C30007 both name list 7. An index past the
    // end answers 0 and leaves the outputs untouched.
    if ((handle & 0xFFFF) != 7 || index >= g_events.size()) return 0;
    *event_id = static_cast<unsigned short>(100 + index);
    *time = g_events[index];
    return 1;
}
unsigned short GetLatchAESize(INTEGER list) {
    return (list & 0xFFFF) == 7 ? static_cast<unsigned short>(g_events.size()) : 0;
}

const char _CdrDate[] = "06/03/15 16:34:08";
const char sys_control_name[] = "Calvex";
void special_case_tune(ADDRESS tune_addr, int serv_num) {
    (void)serv_num;
    // Counts calls for ql_i[1] alone, so a call with another value's address does not satisfy the
    // special-case test.
    if (tune_addr == (ADDRESS)&ql_i[1]) ++ql_special_case_calls;
}
}

// Declared by serv.h and hmi_data.h outside a C linkage block.
const struct HmiData HmiDataVals[] = {
    {0, 0, &ql_r[0]}, {0, 0, &ql_r[1]}, {0, 0, &ql_i[0]}, {0, 0, &ql_b[0]}, {0, 0, &ql_t[0]}, {0, 0, ql_c[0]},
    {5, 5, &ql_r[2]}, {0, 0, &ql_b[1]}, {0, 0, &ql_r[3]}, {0, 0, &ql_i[1]}, {0, 0, ql_c[1]}, {0, 0, &ql_r[4]},
    {-1, -1, (void *)-1},
};
// Parallel to HmiDataVals, HmiDataHandles and ql_fixture::Row: position i describes the same row
// in all four, so a new row must go into each and raise kRows.
const char *HmiDataName[] = {"TUNE.R0", "TUNE.R1", "TUNE.I0", "TUNE.B0", "TUNE.T0", "TUNE.S0",
                             "TUNE.R2", "QL.LOCK", "TUNE.R3", "TUNE.I1", "TUNE.S1", "BLK.OUT", ""};
// The handles coder gives the rows: their types, kinds and access classes.
const uint32 HmiDataHandles[] = {
    ql_fixture::handle(0x02, 0xF, 0, 0x80000000u),  ql_fixture::handle(0x02, 0xF, 1, 0x80000000u),
    ql_fixture::handle(0x04, 0xF, 2, 0x80000000u),  ql_fixture::handle(0x01, 0xF, 3, 0x80000000u),
    ql_fixture::handle(0x09, 0xF, 4, 0x80000000u),  ql_fixture::handle(0x10, 0xF, 5, 0x80000000u),
    ql_fixture::handle(0x02, 0xF, 6, 0x80000000u),  ql_fixture::handle(0x01, 0xF, 7, 0x80000000u),
    ql_fixture::handle(0x02, 0xF, 8, 0xA0000000u),  ql_fixture::handle(0x04, 0xF, 9, 0x20000000u),
    ql_fixture::handle(0x10, 0xF, 10, 0x80000000u), ql_fixture::handle(0x02, 0xF, 11, 0xC0000000u),
    0,
};
const int sizeofHMIValueArray = ql_fixture::kRows;
const struct ArrayHMI ArrayValuesHMI0[] = {
    {0, 0, ql_array, 5, 0, 0.0f, 10.0f},
    {-1, -1, nullptr, 0, 0, 0.0f, 0.0f},
};
const int numHMIblocks = 1;
struct SecurityInfo locSecurity[18];
char OSVersionNumber[40] = "6.9.4";

const struct s_tune_r_blk _an_tune[] = {
    {(ADDRESS)&ql_r[0], 0.0f, 100.0f},
    {(ADDRESS)&ql_r[3], -1000.0f, 1000.0f},
};
int _numEEATUNE = 2;
const struct s_tune_i_blk _int_tune[] = {{(ADDRESS)&ql_i[0], -5, 50}};
int _numEEITUNES = 1;
const struct s_tune_t_blk _tmr_tune[] = {{(ADDRESS)&ql_t[0], 1, 3600}};
int _numEETTUNES = 1;
// The bracket rows mark the ends and are not counted in num_samp_tunes. The middle row ties the
// limit row of ql_r[3] to its enable flag.
const struct s_samp_tune _samp_tunes[] = {
    {'[', nullptr, nullptr},
    {'A', (ADDRESS)&_an_tune[1], (ADDRESS)&ql_samp_enable},
    {']', nullptr, nullptr},
};
const int num_samp_tunes = 1;

namespace ql_fixture {

void reset() {
    std::memset(ql_b, 0, sizeof ql_b);
    std::memset(ql_i, 0, sizeof ql_i);
    std::memset(ql_r, 0, sizeof ql_r);
    std::memset(ql_t, 0, sizeof ql_t);
    std::memset(ql_c, 0, sizeof ql_c);
    const REAL a[5] = {1, 2, 3, 4, 5};
    std::memcpy(ql_array, a, sizeof a);
    const uint8 st[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(ql_struct_bytes, st, sizeof st);
    ql_samp_enable = 0;
    ql_special_case_calls = 0;
    ql_fill_sid();
    // Clears all 18 rows first, because the login test fills rows 0 to 16 and a leftover password
    // would change later logins.
    for (SecurityInfo &r : locSecurity) r = {-1, -1};
    locSecurity[0] = {2, 1111};
    locSecurity[1] = {4, 2222};
    locSecurity[2] = {15, 9999};
    g_events.clear();
    SecurityReadControlInfo = SecurityWriteControlInfo = SecurityServiceUser = 0;
    // One token test replaces this handle, so it is restored here.
    ChangeTokenHandle = kLockHandle;
}

void set_events(const std::vector<QXTIMER> &times) { g_events = times; }

}  // namespace ql_fixture
