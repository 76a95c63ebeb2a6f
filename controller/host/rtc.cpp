// The CPU board's calendar clock on this host: the host's UTC clock moved by the
// offset that the set routines leave and by the time zone. The offset lives as
// long as the program; the host clock stands in for the battery-backed chip.

#include <time.h>

#include <cmath>
#include <cstdint>
#include <mutex>

#include "Sys.h"
#include "vxhost.h"

namespace {
// Guards the three values below. Every reader and setter holds it across its whole read or change,
// so a time is never built from a half-updated set.
qxhost::HostMutex clock_lock;
int64_t offset_us = 0;     // set time minus host time, microseconds
int64_t zone_s = 0;        // time zone, seconds
int dow_shift = 0;         // weekday set apart from the date, 0 to 6

int64_t host_us() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Local time in microseconds since 1970; the caller holds the lock.
int64_t local_us() { return host_us() + offset_us + zone_s * 1000000; }

// Rounds toward minus infinity where C++ division truncates toward zero: -1 over 86400 gives -1,
// not 0, so a moment before 1970 falls in the day it belongs to.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Sunday 1 ... Saturday 7; 1 January 1970 was a Thursday.
int weekday_of(int64_t seconds) {
    const int64_t days = floor_div(seconds, 86400);
    // Day 0 gives (0 + 4) % 7 + 1 = 5, Thursday. The second + 7 and % 7 keep days before 1970 in
    // range.
    return static_cast<int>(((days + 4) % 7 + 7) % 7) + 1;
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int month_days(int year, int month) {
    static const int k_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : k_days[month - 1];
}

// Two-digit years split at 70: 70 becomes 1970 and 69 becomes 2069. Anything else below 1970 gives
// -1, which valid() rejects, so the clock stays as it was.
int full_year(INTEGER year) {
    if (year >= 1970) return year;
    if (year >= 70 && year <= 99) return 1900 + year;
    if (year >= 0 && year < 70) return 2000 + year;
    return -1;
}

struct calendar {
    int year, month, day, hour, min, sec;
};

calendar split(int64_t seconds) {
    struct hms t{};
    tohms(static_cast<uint32_t>(seconds), &t);
    return {t.year, t.month, t.day, t.hour, t.min, t.sec};
}

bool valid(const calendar& c) {
    // The month test must come before month_days, which indexes its table unchecked. Year 2105 is
    // the last that fits whole in 32-bit seconds since 1970.
    return c.year >= 1970 && c.year <= 2105 && c.month >= 1 && c.month <= 12 && c.day >= 1 &&
           c.day <= month_days(c.year, c.month) && c.hour >= 0 && c.hour <= 23 && c.min >= 0 && c.min <= 59 &&
           c.sec >= 0 && c.sec <= 59;
}

// Sets the clock to the calendar time `c` at the start of its second. The weekday
// follows the date again.
void set_to(const calendar& c) {
    // An impossible date such as 31 February is refused, not clamped; offset and weekday shift
    // keep their values.
    if (!valid(c)) return;
    struct hms t{};
    t.year = static_cast<int16_t>(c.year);
    t.month = static_cast<int16_t>(c.month);
    t.day = static_cast<int16_t>(c.day);
    t.hour = static_cast<int16_t>(c.hour);
    t.min = static_cast<int16_t>(c.min);
    t.sec = static_cast<int16_t>(c.sec);
    // The cast through uint32_t keeps times after January 2038 from widening to negative seconds.
    const int64_t wanted = static_cast<int64_t>(static_cast<uint32_t>(tontp(&t)));
    // Solves local_us() for the offset. With a zone of 3600 s, host time 08:59:50 and a wanted
    // 10:00:00, the offset is 10 s.
    offset_us = wanted * 1000000 - host_us() - zone_s * 1000000;
    dow_shift = 0;
}

// Changes one part of the current time through `edit`.
template <typename Edit>
void change(Edit edit) {
    // Held from reading to setting, so two partial changes cannot overwrite each other.
    std::lock_guard<qxhost::HostMutex> hold(clock_lock);
    calendar c = split(floor_div(local_us(), 1000000));
    if (!edit(c)) return;
    // set_to clears the weekday shift, so it is saved here and put back: changing one part of the
    // time keeps a weekday set apart.
    const int shift = dow_shift;
    set_to(c);
    if (valid(c)) dow_shift = shift;
}
}  // namespace

extern "C" {

void get_time(struct hms *t) {
    if (t == nullptr) return;
    int64_t us;
    int shift;
    {
        std::lock_guard<qxhost::HostMutex> hold(clock_lock);
        us = local_us();
        shift = dow_shift;
    }
    const int64_t seconds = floor_div(us, 1000000);
    tohms(static_cast<uint32_t>(seconds), t);
    // Works on 0 to 6 so the shift wraps: Saturday (7) with shift 1 gives (6 + 1) % 7 + 1 = 1,
    // Sunday.
    t->DayOfWeek = static_cast<int16_t>((weekday_of(seconds) - 1 + shift) % 7 + 1);
    t->usec = static_cast<int32_t>(us - seconds * 1000000);
}

void set_zone(REAL hours) {
    double h = static_cast<double>(hours);
    // NaN passes both range comparisons below, so it has to be caught first.
    if (std::isnan(h)) h = 0.0;
    if (h < -12.0) h = -12.0;
    if (h > 14.0) h = 14.0;
    std::lock_guard<qxhost::HostMutex> hold(clock_lock);
    // The offset is left alone, so a new zone moves the local time by the difference, even after
    // the clock was set.
    zone_s = static_cast<int64_t>(std::lround(h * 3600.0));
}

void set_all(INTEGER year, INTEGER month, INTEGER day, INTEGER hour, INTEGER minutes, INTEGER seconds) {
    const calendar c = {full_year(year), month, day, hour, minutes, seconds};
    std::lock_guard<qxhost::HostMutex> hold(clock_lock);
    set_to(c);
}

void init_rtc(void) {}

void read_rtc(INTEGER *year, INTEGER *month, INTEGER *day, INTEGER *hour, INTEGER *minutes, INTEGER *seconds,
              struct time_event *tod, INTEGER *fraction) {
    struct hms t{};
    get_time(&t);
    // full_year turns these two digits back into the same year for 1970 to 2069.
    if (year != nullptr) *year = t.year % 100;
    if (month != nullptr) *month = t.month;
    if (day != nullptr) *day = t.day;
    if (hour != nullptr) *hour = t.hour;
    if (minutes != nullptr) *minutes = t.min;
    if (seconds != nullptr) *seconds = t.sec;
    if (tod != nullptr) {
        tod->sec = tontp(&t);
        tod->Usec = t.usec;
    }
    if (fraction != nullptr) *fraction = t.usec / 1000;
}

void set_years_to(INTEGER year) {
    change([&](calendar& c) {
        c.year = full_year(year);
        return true;
    });
}
void set_months_to(INTEGER month) {
    change([&](calendar& c) {
        c.month = month;
        return true;
    });
}
void set_days_to(INTEGER day) {
    change([&](calendar& c) {
        c.day = day;
        return true;
    });
}
void set_dow_to(INTEGER dow) {
    if (dow < 1 || dow > 7) return;
    std::lock_guard<qxhost::HostMutex> hold(clock_lock);
    const int64_t seconds = floor_div(local_us(), 1000000);
    // Asking for Monday (2) on a Saturday (7) stores a shift of 2. The date does not move, and the
    // shift carries on over the following days.
    dow_shift = ((dow - weekday_of(seconds)) % 7 + 7) % 7;
}
void set_hours_to(INTEGER hour) {
    change([&](calendar& c) {
        c.hour = hour;
        return true;
    });
}
void set_minutes_to(INTEGER minutes) {
    change([&](calendar& c) {
        c.min = minutes;
        return true;
    });
}
void set_seconds_to(INTEGER seconds) {
    change([&](calendar& c) {
        c.sec = seconds;
        return true;
    });
}

void set_years_at(const INTEGER *year) {
    if (year != nullptr) set_years_to(*year);
}
// Changes all three parts before the date is checked. Going from 31 January to 28 February by
// single steps would fail if the month went first, as 31 February is refused.
void set_months_at(const INTEGER *month, const INTEGER *day, const INTEGER *year) {
    if (month == nullptr || day == nullptr || year == nullptr) return;
    change([&](calendar& c) {
        c.month = *month;
        c.day = *day;
        c.year = full_year(*year);
        return true;
    });
}
void set_days_at(const INTEGER *day, const INTEGER *month, const INTEGER *year) { set_months_at(month, day, year); }
void set_dow_at(const INTEGER *dow) {
    if (dow != nullptr) set_dow_to(*dow);
}
void set_hours_at(const INTEGER *hour) {
    if (hour != nullptr) set_hours_to(*hour);
}
void set_minutes_at(const INTEGER *minutes) {
    if (minutes != nullptr) set_minutes_to(*minutes);
}
// A null pointer leaves the clock alone, and so does a value outside 0 to 59, through
// set_seconds_to.
void set_seconds_at(const INTEGER *seconds) {
    if (seconds != nullptr) set_seconds_to(*seconds);
}

}  // extern "C"
