// The tune limits of the application's tunables, from the generated tune tables
// (_an_tune, _int_tune, _tmr_tune): a tunable is found by the address of its
// working variable. The service protocol's writes, the EE restore and the host
// controller's set all judge a value against the same rows with these checks.
#pragma once

#include <cstdint>
#include <string>

namespace tunelimits {

// The limits of a tunable, when the tune table of its kind has a row for it.
struct real_row {
    float lo = 0.0f, hi = 0.0f;
};
struct integer_row {
    int32_t lo = 0, hi = 0;
};
bool real_limits(const void *address, real_row &out);
bool integer_limits(const void *address, integer_row &out);
// A timer's limits are in whole seconds.
bool timer_limits(const void *address, integer_row &out);

// The checks of a new value against a row: a REAL that is not a number is
// outside every row; a timer's seconds are compared without sign.
inline bool real_inside(const real_row &row, float v) { return v <= row.hi && v >= row.lo; }
inline bool integer_inside(const integer_row &row, int32_t v) { return v <= row.hi && v >= row.lo; }
inline bool timer_inside(const integer_row &row, int32_t seconds) {
    const uint32_t s = static_cast<uint32_t>(seconds);
    return s <= static_cast<uint32_t>(row.hi) && s >= static_cast<uint32_t>(row.lo);
}

// A REAL as the messages give it ("%g").
std::string number_text(float v);
// The limits as text: "0 to 100".
std::string text_of(const real_row &row);
std::string text_of(const integer_row &row);

// The service points' name of the value at `address` (BLOCK.FIELD), empty when
// no point shows it.
std::string point_name(const void *address);

}  // namespace tunelimits
