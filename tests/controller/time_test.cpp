// Calendar and timer arithmetic, and the daylight-saving rule.

#include <ctime>

#include "helpers.h"
#include "test_devices.h"

namespace {

// Checks the calendar conversions tohms and tontp, the timer functions timer_add, timer_sub and
// TC, and the daylight-saving test dst_check, mostly by running tables of inputs and expected
// results. Dates are written as plain ints and pass through record() into the struct hms that
// tontp reads, while tohms fills one from a count of seconds since 1970. The tables lean toward
// the limits of 32-bit seconds, where a carry or a sign change would go wrong first.
struct Date { int year, month, day, hour, min, sec; };

// Narrows each field without a range check, so an odd value such as month 13 reaches tontp
// unchanged. Fields not set here start at zero.
struct hms record(const Date &d) {
    struct hms t {};
    t.year = static_cast<int16_t>(d.year);
    t.month = static_cast<int16_t>(d.month);
    t.day = static_cast<int16_t>(d.day);
    t.hour = static_cast<int16_t>(d.hour);
    t.min = static_cast<int16_t>(d.min);
    t.sec = static_cast<int16_t>(d.sec);
    return t;
}

}  // namespace

TEST(TimeMath, CalendarEdgesBothWays) {
    struct Case { Date date; uint32_t seconds; };
    // 2147483647 is the last second that fits a signed 32-bit count and 4294967295 the last that
    // fits an unsigned one, so the rows cross the first limit and end on the second.
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0u},
        {{1970, 12, 31, 23, 59, 59}, 31535999u},
        {{1971, 1, 1, 0, 0, 0}, 31536000u},
        {{1972, 2, 29, 12, 0, 0}, 68212800u},
        {{1999, 12, 31, 23, 59, 59}, 946684799u},
        {{2000, 2, 29, 0, 0, 0}, 951782400u},
        {{2000, 3, 1, 0, 0, 0}, 951868800u},
        {{2024, 2, 29, 23, 59, 59}, 1709251199u},
        {{2038, 1, 19, 3, 14, 7}, 2147483647u},
        {{2038, 1, 19, 3, 14, 8}, 2147483648u},
        {{2100, 1, 1, 0, 0, 0}, 4102444800u},
        {{2100, 2, 28, 23, 59, 59}, 4107542399u},
        {{2100, 3, 1, 0, 0, 0}, 4107542400u},   // 2100 has no 29 February
        {{2106, 2, 7, 6, 28, 15}, 4294967295u},
    };
    for (const Case &c : cases) {
        struct hms t {};
        // tohms also returns the second within the day: 1709251199 is 23:59:59, so it returns
        // 86399.
        const int in_day = tohms(c.seconds, &t);
        EXPECT_EQ(in_day, static_cast<int>(c.seconds % 86400u)) << c.seconds;
        EXPECT_EQ(t.year, c.date.year) << c.seconds;
        EXPECT_EQ(t.month, c.date.month) << c.seconds;
        EXPECT_EQ(t.day, c.date.day) << c.seconds;
        EXPECT_EQ(t.hour, c.date.hour) << c.seconds;
        EXPECT_EQ(t.min, c.date.min) << c.seconds;
        EXPECT_EQ(t.sec, c.date.sec) << c.seconds;
        const struct hms r = record(c.date);
        // Compared as unsigned 32 bits, since the rows from 2147483648 up do not fit a signed
        // count.
        EXPECT_EQ(static_cast<uint32_t>(tontp(&r)), c.seconds) << c.date.year << "-" << c.date.month;
    }
    // 2000 divides by 400 and so keeps its 29 February, unlike 2100: the two dates must lie one
    // day apart, not fall together.
    const struct hms feb29 = record({2000, 2, 29, 0, 0, 0});
    const struct hms mar1 = record({2000, 3, 1, 0, 0, 0});
    EXPECT_EQ(tontp(&mar1) - tontp(&feb29), 86400);
    EXPECT_EQ(tontp(&feb29), 951782400);
}

// Every day from 1970 to 2105 against the host's calendar, at a time of day
// that moves through the hours.
TEST(TimeMath, EveryDayMatchesTheHostCalendar) {
    // Day 49709 is 6 February 2106, the last day that fits whole into 32 bits; the next one passes
    // 4294967295 at 06:28:15.
    for (uint64_t day = 0; day < 49710; ++day) {
        // The time moves on by 3607 seconds a day, an hour and seven seconds, and wraps at
        // midnight: day 1 is tried at 01:00:07, day 24 at 00:02:48.
        const uint32_t seconds = static_cast<uint32_t>(day * 86400 + (day * 3607) % 86400);
        struct hms t {};
        tohms(seconds, &t);
        // The later half of the range needs a host time_t wider than 32 signed bits.
        const time_t host_seconds = static_cast<time_t>(seconds);
        struct tm host {};
        // gmtime_r works in UTC, so the host's time zone cannot shift the result.
        gmtime_r(&host_seconds, &host);
        // struct tm counts years from 1900 and months from 0. ASSERT stops at the first wrong day
        // instead of reporting thousands.
        ASSERT_EQ(t.year, host.tm_year + 1900) << seconds;
        ASSERT_EQ(t.month, host.tm_mon + 1) << seconds;
        ASSERT_EQ(t.day, host.tm_mday) << seconds;
        ASSERT_EQ(t.hour, host.tm_hour) << seconds;
        ASSERT_EQ(t.min, host.tm_min) << seconds;
        ASSERT_EQ(t.sec, host.tm_sec) << seconds;
        // Converts the record that tohms just filled, closing the round trip.
        ASSERT_EQ(static_cast<uint32_t>(tontp(&t)), seconds);
    }
}

TEST(TimeMath, MonthsOutsideTheYearCarry) {
    const struct hms thirteenth = record({2023, 13, 1, 0, 0, 0});
    const struct hms next_january = record({2024, 1, 1, 0, 0, 0});
    EXPECT_EQ(tontp(&thirteenth), tontp(&next_january));
}

TEST(TimeMath, TimerSumsAndDifferences) {
    struct Case { QXTIMER a, b, sum, difference; };
    // {0, 0} stands for a refused result as well as a true zero. A difference is refused when a
    // has fewer seconds than b, whatever the microseconds; with equal seconds it may go below
    // zero, so {5, 100} minus {5, 200} gives {-1, 999900}, which is -100 microseconds. In these
    // rows a sum with negative seconds is refused even where the total would fit.
    const Case cases[] = {
        {{1, 600000}, {2, 700000}, {4, 300000}, {0, 0}},
        {{2147483647, 0}, {1, 0}, {0, 0}, {2147483646, 0}},
        {{2147483647, 600000}, {0, 600000}, {0, 0}, {2147483647, 0}},   // the carry overflows
        {{5, 100}, {5, 200}, {10, 300}, {-1, 999900}},
        {{4, 0}, {5, 0}, {9, 0}, {0, 0}},
        {{3, 999999}, {0, 999999}, {4, 999998}, {3, 0}},
        {{3, 1000000}, {1, 0}, {5, 0}, {0, 0}},   // not normalised: a sum carries, a difference refuses
        {{3, -1}, {1, 0}, {0, 0}, {0, 0}},
        {{10, 0}, {0, 0}, {10, 0}, {10, 0}},
        // Differences of more than 2147483647 seconds do not fit and are refused like sums.
        {{2147483647, 0}, {-10, 0}, {0, 0}, {0, 0}},
        {{0, 0}, {-2147483647 - 1, 0}, {0, 0}, {0, 0}},
        {{2147483647, 0}, {-1, 500000}, {0, 0}, {2147483647, 500000}},  // fits after the borrow
        {{-5, 0}, {-2147483647 - 1, 0}, {0, 0}, {2147483643, 0}},      // the sum would wrap to positive
    };
    for (const Case &c : cases) {
        const QXTIMER s = timer_add(&c.a, &c.b);
        EXPECT_EQ(s.sec, c.sum.sec) << c.a.sec << "," << c.a.Usec << " + " << c.b.sec << "," << c.b.Usec;
        EXPECT_EQ(s.Usec, c.sum.Usec) << c.a.sec << "," << c.a.Usec << " + " << c.b.sec << "," << c.b.Usec;
        const QXTIMER d = timer_sub(&c.a, &c.b);
        EXPECT_EQ(d.sec, c.difference.sec) << c.a.sec << "," << c.a.Usec << " - " << c.b.sec << "," << c.b.Usec;
        EXPECT_EQ(d.Usec, c.difference.Usec) << c.a.sec << "," << c.a.Usec << " - " << c.b.sec << "," << c.b.Usec;
    }
    struct Tc { int h, m, s, ms; QXTIMER want; };
    // Milliseconds go into Usec alone and never carry: 1:02:03 with 1500 ms gives 3723 seconds and
    // 1500000 microseconds. Seconds and microseconds must each fit a signed 32-bit value, or the
    // result is {0, 0}. 35791394 minutes and 7 seconds make exactly 2147483647.
    const Tc tcs[] = {
        {1, 2, 3, 1500, {3723, 1500000}},
        {0, 35791394, 7, 0, {2147483647, 0}},
        {0, 35791395, 0, 0, {0, 0}},             // 2147483700 s: minutes * 60 alone passes the limit
        {596523, 14, 8, 0, {0, 0}},              // 2147483648 s
        {-596523, -14, -8, -2147483, {-2147483647 - 1, -2147483000}},
        {-596524, 0, 0, 0, {0, 0}},
        {0, 0, 0, 2147484, {0, 0}},              // 2147484000 microseconds
        {0, 2147483647, 2147483647, 0, {0, 0}},
    };
    for (const Tc &t : tcs) {
        const QXTIMER r = TC(t.h, t.m, t.s, t.ms);
        EXPECT_EQ(r.sec, t.want.sec) << t.h << ":" << t.m << ":" << t.s << "." << t.ms;
        EXPECT_EQ(r.Usec, t.want.Usec) << t.h << ":" << t.m << ":" << t.s << "." << t.ms;
    }
}

TEST(DaylightSaving, SwitchDays) {
    // Month, week, weekday and hour of the start, then of the end. Weekday 1 is Sunday; a negative
    // week counts back from the end of the month, so -1 is the last one.
    struct Rule { int sm, sw, sd, sh, em, ew, ed, eh; };
    struct Case { Rule rule; int year, month, day, hour; int expected; };
    const Rule us = {3, 2, 1, 2, 11, 1, 1, 2};          // second Sunday of March to first of November
    const Rule eu = {3, -1, 1, 1, 10, -1, 1, 1};        // last Sunday of March to last of October
    // The start month comes after the end month, so the period runs across New Year: January is
    // inside, July outside.
    const Rule south = {10, 1, 1, 2, 4, 1, 1, 3};       // October to April
    // Start and end coincide, which leaves no summer time at all.
    const Rule same = {3, 2, 1, 2, 3, 2, 1, 2};
    const Rule second_last = {3, -2, 1, 2, 10, -2, 1, 2};
    // Years count from 2000. The start hour already belongs to summer time and the end hour no
    // longer does: under the us rule 12 March 2023 changes from 0 to 1 at 2h, and 5 November back
    // to 0 at 2h. Year 100 gives 0 even in July.
    const Case cases[] = {
        {us, 23, 3, 11, 23, 0}, {us, 23, 3, 12, 1, 0}, {us, 23, 3, 12, 2, 1},
        {us, 23, 7, 4, 12, 1},  {us, 23, 11, 5, 1, 1}, {us, 23, 11, 5, 2, 0},
        {us, 23, 12, 25, 0, 0},
        {eu, 24, 3, 31, 0, 0},  {eu, 24, 3, 31, 1, 1}, {eu, 24, 10, 27, 0, 1},
        {eu, 24, 10, 27, 1, 0}, {eu, 24, 3, 30, 23, 0},
        // 2000 is a leap year: the last Sunday of March 2000 was the 26th.
        {eu, 0, 3, 26, 0, 0},   {eu, 0, 3, 26, 1, 1},  {eu, 0, 10, 29, 0, 1}, {eu, 0, 10, 29, 1, 0},
        {south, 24, 1, 1, 0, 1}, {south, 24, 7, 1, 0, 0}, {south, 24, 10, 6, 1, 0},
        {south, 24, 10, 6, 2, 1}, {south, 24, 4, 7, 2, 1}, {south, 24, 4, 7, 3, 0},
        {same, 24, 3, 10, 2, 0}, {same, 24, 6, 1, 0, 0},
        {second_last, 24, 3, 24, 2, 1}, {second_last, 24, 3, 24, 1, 0}, {second_last, 24, 10, 20, 2, 0},
        {us, 100, 7, 4, 12, 0},
        {{0, 2, 1, 2, 11, 1, 1, 2}, 23, 7, 4, 12, 0},   // no month 0
    };
    for (const Case &c : cases) {
        const Rule &r = c.rule;
        EXPECT_EQ(dst_check(r.sm, r.sw, r.sd, r.sh, r.em, r.ew, r.ed, r.eh,
                            static_cast<unsigned char>(c.year), static_cast<unsigned char>(c.month),
                            static_cast<unsigned char>(c.day), static_cast<unsigned char>(c.hour), 1),
                  c.expected)
            << "rule " << r.sm << "/" << r.sw << " year " << c.year << " " << c.month << "-" << c.day
            << " " << c.hour << "h";
    }
    // The same rule and moment give 1 in the table; a last argument of 0 switches summer time off.
    EXPECT_EQ(dst_check(3, 2, 1, 2, 11, 1, 1, 2, 23, 7, 4, 12, 0), 0);
}

// The stored rule is recomputed when the year changes.
TEST(DaylightSaving, NewYearRecomputesTheSwitchDays) {
    // Second Sunday of March: the 12th in 2023, the 10th in 2024.
    EXPECT_EQ(dst_check(3, 2, 1, 2, 11, 1, 1, 2, 23, 3, 11, 12, 1), 0);
    // 11 March lies after the switch in 2024 but before it in 2023, so switch days kept from the
    // call before would give 0 here.
    EXPECT_EQ(dst_check(3, 2, 1, 2, 11, 1, 1, 2, 24, 3, 11, 12, 1), 1);
    // Going back a year must recompute them too, not only moving forward.
    EXPECT_EQ(dst_check(3, 2, 1, 2, 11, 1, 1, 2, 23, 3, 11, 12, 1), 0);
}
