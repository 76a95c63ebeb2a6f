/*
 * Finds a variable's limits and display name by its address, in tables that the linked application
 * may leave out. The three limit functions hand their own table and row count to one shared linear
 * search, so REAL, integer and timer rows are matched alike. Nothing is cached or changed here, so
 * calls need no set-up and no order.
 */
#include "tune_limits.h"

#include <cstdio>

#include "hmi_data.h"
#include "serv.h"

// An application without tunables or service points links all the same: a
// missing table is an empty one.
extern const struct s_tune_r_blk _an_tune[] __attribute__((weak));
extern const struct s_tune_i_blk _int_tune[] __attribute__((weak));
extern const struct s_tune_t_blk _tmr_tune[] __attribute__((weak));
extern int _numEEATUNE __attribute__((weak));
extern int _numEEITUNES __attribute__((weak));
extern int _numEETTUNES __attribute__((weak));
extern const struct HmiData HmiDataVals[] __attribute__((weak));
extern const char *HmiDataName[] __attribute__((weak));
extern const int sizeofHMIValueArray __attribute__((weak));

namespace tunelimits {

namespace {

// The first row with the address wins. Without one the result is false and `out` keeps what the
// caller had in it, so test the result before using the limits.
template <typename Row, typename Out>
bool limits_of(const Row *table, const int *count, const void *address, Out &out) {
    if (table == nullptr || count == nullptr || address == nullptr) return false;
    for (int i = 0; i < *count; ++i) {
        if (table[i].RamOffset != address) continue;
        out.lo = table[i].lo_lim;
        out.hi = table[i].hi_lim;
        return true;
    }
    return false;
}

}  // namespace

// "%g" keeps six significant digits: 0.5 gives "0.5", 1234567 gives "1.23457e+06".
std::string number_text(float v) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

bool real_limits(const void *address, real_row &out) {
    // An undefined weak symbol has address zero, so the address is tested before anything is read
    // through it.
    return limits_of(&_an_tune != nullptr ? _an_tune : nullptr, &_numEEATUNE != nullptr ? &_numEEATUNE : nullptr,
                     address, out);
}

bool integer_limits(const void *address, integer_row &out) {
    return limits_of(&_int_tune != nullptr ? _int_tune : nullptr, &_numEEITUNES != nullptr ? &_numEEITUNES : nullptr,
                     address, out);
}

bool timer_limits(const void *address, integer_row &out) {
    return limits_of(&_tmr_tune != nullptr ? _tmr_tune : nullptr, &_numEETTUNES != nullptr ? &_numEETTUNES : nullptr,
                     address, out);
}

std::string text_of(const real_row &row) {
    return number_text(row.lo) + " to " + number_text(row.hi);
}

std::string text_of(const integer_row &row) { return std::to_string(row.lo) + " to " + std::to_string(row.hi); }

std::string point_name(const void *address) {
    // Values and names pair up by index, so all three symbols must be present.
    if (&HmiDataVals == nullptr || &HmiDataName == nullptr || &sizeofHMIValueArray == nullptr) return "";
    for (int i = 0; i < sizeofHMIValueArray; ++i) {
        if (HmiDataVals[i].mr_value != address) continue;
        if (HmiDataName[i] == nullptr || HmiDataName[i][0] == '\0') return "";
        return HmiDataName[i];
    }
    return "";
}

}  // namespace tunelimits
