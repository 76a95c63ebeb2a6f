// The CPU board's calendar clock: setting it whole and by parts, the time zone, the
// weekday and the two-digit years of read_rtc. Set values are compared with the
// host's own calendar routines.

#include <ctime>

#include "helpers.h"

namespace {

// One clock reading; dow counts from 1 for Sunday to 7 for Saturday, the scale that weekday()
// returns.
struct Reading {
    int year, month, day, hour, min, sec, dow;
};

// Takes all the fields from a single get_time call, so they belong to one moment. The clock runs
// on between two calls, so a test that compares several fields keeps one Reading.
Reading now() {
    struct hms t {};
    get_time(&t);
    return {t.year, t.month, t.day, t.hour, t.min, t.sec, t.DayOfWeek};
}

// Sunday 1 of a date, from the host's C library.
int weekday(int year, int month, int day) {
    // The date is built and read back in UTC at noon, so the host's own time zone cannot move it
    // to a neighbouring day. tm_wday counts Sunday as 0, hence the 1 added at the end.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    const time_t s = timegm(&t);
    std::tm out{};
    gmtime_r(&s, &out);
    return out.tm_wday + 1;
}

// The zone outlives a single test, so it is put back to 0 on both sides: a test that moves it
// would otherwise shift the hours and dates of the next.
class Rtc : public ::testing::Test {
protected:
    void SetUp() override { set_zone(0.0f); }
    void TearDown() override { set_zone(0.0f); }
};

// The rows pin both edges of the two-digit window: 70 to 99 fall in the 1900s and 0 to 69 in the
// 2000s, so 69 gives 2069 but 70 gives 1970. A four-digit year is taken as it stands.
TEST_F(Rtc, SetAllGivesTheDateTimeAndItsWeekday) {
    const struct {
        INTEGER year;
        int full_year;
    } rows[] = {{26, 2026}, {99, 1999}, {0, 2000}, {69, 2069}, {70, 1970}, {2031, 2031}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.year);
        // Starting at second 10 leaves 50 seconds before midnight, so the running clock does not
        // reach the next day before it is read.
        set_all(r.year, 2, 28, 23, 59, 10);
        const Reading t = now();
        EXPECT_EQ(t.year, r.full_year);
        EXPECT_EQ(t.month, 2);
        EXPECT_EQ(t.day, 28);
        EXPECT_EQ(t.hour, 23);
        EXPECT_EQ(t.min, 59);
        EXPECT_NEAR(t.sec, 10, 1);
        EXPECT_EQ(t.dow, weekday(r.full_year, 2, 28));
    }
}

// One good setting is followed by bad ones only, and a single reading at the end shows that none
// of them left a trace, not even in the parts that were valid by themselves.
TEST_F(Rtc, OutOfRangeSettingsChangeNothing) {
    set_all(26, 6, 15, 8, 30, 0);
    set_all(26, 2, 30, 8, 30, 0);   // no 30 February
    set_all(26, 13, 1, 8, 30, 0);
    set_all(-1, 6, 15, 8, 30, 0);
    set_hours_to(24);
    set_minutes_to(-1);
    set_seconds_to(60);
    set_dow_to(8);
    // Each part is within its own range, but June has 30 days, so the date as a whole must be
    // refused.
    const INTEGER bad_day = 31, june = 6, year = 26;
    set_days_at(&bad_day, &june, &year);
    const Reading t = now();
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 6);
    EXPECT_EQ(t.day, 15);
    EXPECT_EQ(t.hour, 8);
    EXPECT_EQ(t.min, 30);
    EXPECT_EQ(t.dow, weekday(2026, 6, 15));
}

TEST_F(Rtc, SinglePartsByValueAndByAddress) {
    set_all(26, 1, 31, 10, 0, 0);
    set_hours_to(5);
    set_minutes_to(45);
    EXPECT_EQ(now().hour, 5);
    EXPECT_EQ(now().min, 45);
    set_months_to(2);   // 31 February does not exist: the day is kept and the month refused
    EXPECT_EQ(now().month, 1);
    // The three parts are judged together: 29 February exists in 2028, although the clock still
    // holds day 31 and year 2026 when the call starts.
    const INTEGER month = 2, day = 29, leap_year = 28;
    set_months_at(&month, &day, &leap_year);
    Reading t = now();
    EXPECT_EQ(t.year, 2028);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(t.hour, 5);
    const INTEGER hour = 17;
    set_hours_at(&hour);
    EXPECT_EQ(now().hour, 17);
    set_years_to(30);   // 29 February 2030 does not exist
    EXPECT_EQ(now().year, 2028);
}

// A weekday set by hand need not fit the date. Setting the minutes keeps it, while set_all works
// it out afresh even when the date is the same as before.
TEST_F(Rtc, WeekdaySetApartFromTheDateStaysUntilTheDateIsSet) {
    set_all(26, 5, 17, 12, 0, 0);   // a Sunday
    EXPECT_EQ(now().dow, 1);
    set_dow_to(4);
    EXPECT_EQ(now().dow, 4);
    set_minutes_to(10);
    EXPECT_EQ(now().dow, 4);
    set_all(26, 5, 17, 12, 0, 0);
    EXPECT_EQ(now().dow, 1);
}

TEST_F(Rtc, TimeZoneMovesTheLocalTime) {
    set_all(26, 12, 31, 23, 30, 0);
    set_zone(1.0f);
    Reading t = now();
    EXPECT_EQ(t.year, 2027);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    // The zone replaces the previous one and counts from the time that was set: 23:30 less 12
    // hours is 11:30 on the 31st. Without the limit, 20 hours less would give 03:30.
    set_zone(-20.0f);   // held at -12
    EXPECT_EQ(now().hour, 11);
    EXPECT_EQ(now().day, 31);
}

TEST_F(Rtc, ReadRtcGivesTwoDigitYearsAndTheTimeOfDay) {
    set_all(99, 12, 31, 23, 59, 30);
    // No field can hold -1 after a proper reading, so an output that the call left untouched would
    // fail its check.
    INTEGER year = -1, month = -1, day = -1, hour = -1, min = -1, sec = -1, fraction = -1;
    struct time_event tod {};
    read_rtc(&year, &month, &day, &hour, &min, &sec, &tod, &fraction);
    EXPECT_EQ(year, 99);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(day, 31);
    EXPECT_EQ(hour, 23);
    EXPECT_EQ(min, 59);
    EXPECT_NEAR(sec, 30, 1);
    EXPECT_NEAR(tod.sec, 946684770, 1);   // 1999-12-31 23:59:30 UTC
    EXPECT_GE(fraction, 0);
    EXPECT_LE(fraction, 999);
    // The fraction is in milliseconds and Usec in microseconds, and the two must come from the
    // same instant to agree exactly.
    EXPECT_EQ(tod.Usec / 1000, fraction);
}

}  // namespace
