// Calendar and timer arithmetic: seconds since 1 January 1970 to and from a
// calendar record, and sums and differences of two-word timer values.
//
// The calendar is the Gregorian one: a year divisible by 100 is a leap year
// only when it is also divisible by 400, so 2100 has no 29 February.

#include <cstdint>

#include "Sys.h"

namespace {

constexpr int kDaysInMonth[2][13] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

bool leap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int64_t days_in_year(int64_t year) { return leap(year) ? 366 : 365; }

// Days from 1 January 1970 to the first day of a year (1970 and later).
int64_t days_before_year(int64_t year) {
    const auto leaps_before = [](int64_t y) { return y / 4 - y / 100 + y / 400; };
    return 365 * (year - 1970) + leaps_before(year - 1) - leaps_before(1969);
}

}  // namespace

extern "C" {

int tohms(uint32_t seconds, struct hms *t) {
    int64_t days = seconds / 86400u;
    const int64_t in_day = seconds % 86400u;
    int64_t year = 1970 + days / 366;   // at or below the year of the date
    days -= days_before_year(year);
    while (days >= days_in_year(year)) {
        days -= days_in_year(year);
        ++year;
    }
    const int *months = kDaysInMonth[leap(year) ? 1 : 0];
    int month = 1;
    while (days >= months[month]) {
        days -= months[month];
        ++month;
    }
    t->year = static_cast<int16_t>(year);
    t->month = static_cast<int16_t>(month);
    t->day = static_cast<int16_t>(days + 1);
    t->hour = static_cast<int16_t>(in_day / 3600);
    t->min = static_cast<int16_t>(in_day / 60 % 60);
    t->sec = static_cast<int16_t>(in_day % 60);
    return static_cast<int>(in_day);
}

int32_t tontp(const struct hms *t) {
    // Months outside 1..12 carry into the year rather than index past the table.
    int64_t year = t->year;
    int64_t month = t->month - 1;
    year += month >= 0 ? month / 12 : (month - 11) / 12;
    month = ((month % 12) + 12) % 12 + 1;
    int64_t days = days_before_year(year);
    const int *months = kDaysInMonth[leap(year) ? 1 : 0];
    for (int m = 1; m < month; ++m) days += months[m];
    days += t->day - 1;
    const int64_t total = days * 86400 + static_cast<int64_t>(t->hour) * 3600 +
                          static_cast<int64_t>(t->min) * 60 + t->sec;
    // Times after January 2038 keep their unsigned bit pattern.
    return static_cast<int32_t>(static_cast<uint32_t>(total));
}

QXTIMER timer_add(const QXTIMER *a, const QXTIMER *b) {
    const QXTIMER zero = {0, 0};
    // In 64 bits: a sum below either operand is refused, and so is one that does
    // not fit 32-bit seconds (two negative operands).
    const int64_t sum = static_cast<int64_t>(a->sec) + b->sec;
    if (sum < a->sec || sum < b->sec || sum > INT32_MAX || sum < INT32_MIN) return zero;
    const int32_t sec = static_cast<int32_t>(sum);
    const int64_t usec = static_cast<int64_t>(a->Usec) + b->Usec;
    if (usec > 1999998 || usec < 0) return zero;
    QXTIMER r = {sec, static_cast<int32_t>(usec)};
    if (r.Usec >= 1000000) {
        if (r.sec == INT32_MAX) return zero;   // the carry would overflow too
        r.Usec -= 1000000;
        ++r.sec;
    }
    return r;
}

QXTIMER timer_sub(const QXTIMER *a, const QXTIMER *b) {
    const QXTIMER zero = {0, 0};
    if (a->sec < b->sec || a->Usec < 0 || a->Usec > 999999 || b->Usec < 0 || b->Usec > 999999) {
        return zero;
    }
    // In 64 bits: a difference of more than INT32_MAX seconds does not fit and is
    // refused like an overflowing sum.
    int64_t sec = static_cast<int64_t>(a->sec) - b->sec;
    int32_t usec = a->Usec - b->Usec;
    if (usec < 0) {
        usec += 1000000;
        --sec;
    }
    if (sec > INT32_MAX) return zero;
    QXTIMER r = {static_cast<int32_t>(sec), usec};
    return r;
}

QXTIMER TC(int hours, int minutes, int seconds, int milliseconds) {
    const QXTIMER zero = {0, 0};
    // In 64 bits; seconds or microseconds that do not fit 32 bits give {0, 0}.
    const int64_t sec = static_cast<int64_t>(hours) * 3600 + static_cast<int64_t>(minutes) * 60 + seconds;
    const int64_t usec = static_cast<int64_t>(milliseconds) * 1000;
    if (sec > INT32_MAX || sec < INT32_MIN || usec > INT32_MAX || usec < INT32_MIN) return zero;
    QXTIMER r = {static_cast<int32_t>(sec), static_cast<int32_t>(usec)};
    return r;
}

}  // extern "C"
