/*
 * Checks small text helpers and the date and time texts against fixed expectations. The text tests
 * run tables of inputs through the helpers. The time tests turn local calendar fields into a
 * time_t with mktime and compare the formatted text with the same fields. One of them installs its
 * own clock through set_run_clock, which is shared state, so it hands back nullptr before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/codeutil.h"

namespace {
TEST(TextUtilities, TrimUnquoteStrip) {
    struct row {
        std::string in, left, right, unq, stripped;
    };
    // Control codes such as \x01 and \x1f are trimmed like the space. unquote takes an enclosing
    // pair or a lone quote, while strip_quotes also drops quotes inside, so a"b"c gives abc.
    const row rows[] = {
        {"   AB", "AB", "   AB", "   AB", "   AB"},
        {"AB\t ", "AB\t ", "AB", "AB\t ", "AB\t "},
        {"  ", "", "", "  ", "  "},
        {"", "", "", "", ""},
        {"\"abc\"", "\"abc\"", "\"abc\"", "abc", "abc"},
        {"abc", "abc", "abc", "abc", "abc"},
        {"\"", "\"", "\"", "", ""},
        {"a\"b\"c", "a\"b\"c", "a\"b\"c", "a\"b\"c", "abc"},
        {"\x01\x1f x \x01", "x \x01", "\x01\x1f x", "\x01\x1f x \x01", "\x01\x1f x \x01"},
        {"\x7f" "A", "\x7f" "A", "\x7f" "A", "\x7f" "A", "\x7f" "A"},   // 127 is not a blank code
        {"\xa0" "A", "\xa0" "A", "\xa0" "A", "\xa0" "A", "\xa0" "A"},   // nor is a high byte
    };
    for (const row& r : rows) {
        EXPECT_EQ(trim_left(r.in), r.left) << "[" << r.in << "]";
        EXPECT_EQ(trim_right(r.in), r.right) << "[" << r.in << "]";
        EXPECT_EQ(unquote(r.in), r.unq) << "[" << r.in << "]";
        EXPECT_EQ(strip_quotes(r.in), r.stripped) << "[" << r.in << "]";
    }
}

TEST(TextUtilities, CStringLength) {
    struct row {
        std::string literal;
        int length;
    };
    // An escape counts as one character, so "a\nb" gives 3. The last row ends in a lone backslash,
    // which adds nothing to the 2.
    const row rows[] = {
        {"\"ab\"", 2}, {"\"a\\nb\"", 3}, {"\"\"", 0}, {"\"\\\\\"", 1}, {"\"a\\\"b\"", 3}, {"\"ab\\", 2},
    };
    for (const row& r : rows) EXPECT_EQ(c_string_length(r.literal), r.length) << r.literal;
}

TEST(TextUtilities, BooleanConstantsInCapitals) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"true", "TRUE"},   {"False", "FALSE"}, {"tRuE", "TRUE"}, {"TRUE", "TRUE"},
                 {"TRUEX", "TRUEX"}, {"tru", "tru"},     {"", ""},         {"mr_b[2]", "mr_b[2]"},
                 {" true", " true"}, {"0", "0"}};
    for (const auto& c : cases) EXPECT_EQ(bool_constant_text(c.in), c.out) << c.in;
}

TEST(TextUtilities, IdentifierClasses) {
    for (int c : {'A', 'z', '0', '9', '_'}) EXPECT_TRUE(is_ident_char(c)) << char(c);
    for (int c : {int('-'), int('.'), int(' '), int('$'), 0x80}) EXPECT_FALSE(is_ident_char(c)) << c;
    for (int c : {'A', 'z', '_'}) EXPECT_TRUE(is_ident_start(c)) << char(c);
    for (int c : {'7', '0', '-'}) EXPECT_FALSE(is_ident_start(c)) << char(c);
}

std::time_t fixed_clock() {
    std::tm t{};
    t.tm_year = 2021 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 3;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    // A negative value makes mktime work out daylight saving itself.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(TimeTexts, DateTimeAndStampFromTheRunClock) {
    set_run_clock(fixed_clock);
    std::string date, tim;
    make_run_date_time(date, tim);
    EXPECT_EQ(date, "Mar 03, 2021");
    EXPECT_EQ(tim, "14:05:09");
    EXPECT_EQ(make_time_stamp(run_clock_now()), "2021-03-03 14.05.09");
    set_run_clock(nullptr);
    make_run_date_time(date, tim);
    // The time is no longer fixed, so only the widths can be checked: "Mar 03, 2021" has 12
    // characters.
    EXPECT_EQ(date.size(), 12u);
    EXPECT_EQ(tim.size(), 8u);
}

TEST(TimeTexts, MonthsAndDayPadding) {
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; ++m) {
        std::tm t{};
        t.tm_year = 1999 - 1900;
        t.tm_mon = m;
        // Days 1 to 12 cover both padded and two-digit numbers.
        t.tm_mday = m + 1;
        t.tm_hour = 23;
        t.tm_isdst = -1;
        std::string date, tim;
        make_run_date_time_at(std::mktime(&t), date, tim);
        char expect[32];
        std::snprintf(expect, sizeof expect, "%s %02d, 1999", months[m], m + 1);
        EXPECT_EQ(date, expect);
        EXPECT_EQ(tim, "23:00:00");
    }
}
}  // namespace
