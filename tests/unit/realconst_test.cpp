/*
 * Checks how real numbers become named constants, fixed-point images and decimal text. rclookup
 * enters a value in a table shared by the whole program and returns its name; real_constants,
 * rc_value and gen_realconstant_defines then read that table, so their results depend on the
 * lookups made before. The fixture therefore resets the table ahead of each of its tests. The last
 * two tests cover very large values and the range of a REAL, and run without that reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/realconst.h"

namespace {
class RealConstants : public ::testing::Test {
protected:
    // A reset table is not empty: RC_0_0 is already row 0, so the counts expected below include
    // it.
    void SetUp() override { reset_real_constants(); }
};

// Names use the value rounded to seven decimals, less trailing zeros. 123.456789012 becomes
// 123.4567890 and so RC_123_456789; -0.00000004 becomes zero and loses its sign.
TEST_F(RealConstants, NamesFromRoundedValues) {
    struct row {
        double value;
        const char* name;
    };
    const row rows[] = {
        {2.5, "RC_2_5"},           {-2.5, "RCminus_2_5"},  {1, "RC_1_0"},
        {0.1, "RC_0_1"},           {0.000001, "RC_0_000001"}, {123.456789012, "RC_123_456789"},
        {-0.0, "RC_0_0"},          {0.00000004, "RC_0_0"},  {-0.00000004, "RC_0_0"},
        {-0.25, "RCminus_0_25"},   {1000000.0, "RC_1000000_0"},
    };
    for (const row& r : rows) EXPECT_EQ(rclookup(r.value), r.name) << r.value;
}

TEST_F(RealConstants, TableKeepsOrderOfFirstUseAndSharesRoundedValues) {
    EXPECT_EQ(rclookup(3.14159261), "RC_3_1415926");
    EXPECT_EQ(rclookup(3.14159259), "RC_3_1415926");  // same value after 7 decimals
    EXPECT_EQ(rclookup(-1.0), "RCminus_1_0");
    size_t n = 0;
    const real_constant* t = real_constants(n);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(t[0].name, "RC_0_0");
    EXPECT_EQ(t[1].name, "RC_3_1415926");
    EXPECT_EQ(t[2].name, "RCminus_1_0");
}

TEST_F(RealConstants, EveryConstantOfALargeTableIsFoundAndResetForgetsThem) {
    // Values k / 8 have exact short texts: RC_<k div 8>_<fraction digits>.
    const char* const fractions[] = {"0", "125", "25", "375", "5", "625", "75", "875"};
    for (int k = 1; k <= 4000; ++k) rclookup(k / 8.0);
    for (int k = 4000; k >= 1; --k) {
        // For k = 20 the value is 2.5: 20 / 8 = 2 and 20 % 8 = 4 selects "5", giving RC_2_5.
        const std::string name = "RC_" + std::to_string(k / 8) + "_" + fractions[k % 8];
        EXPECT_EQ(rclookup(k / 8.0), name);
        EXPECT_EQ(rc_value(name), k / 8.0);
        EXPECT_EQ(rc_value("#" + name), k / 8.0);
    }
    size_t n = 0;
    real_constants(n);
    // 4000 distinct values plus the preset RC_0_0; the second round of lookups added no rows.
    EXPECT_EQ(n, 4001u);
    EXPECT_EQ(rclookup(-0.0), "RC_0_0");

    reset_real_constants();
    EXPECT_EQ(rc_value("RC_2_5"), 0.0);  // no longer a constant: read as a number
    EXPECT_EQ(rclookup(-2.5), "RCminus_2_5");
    const real_constant* t = real_constants(n);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(t[1].name, "RCminus_2_5");
}

TEST_F(RealConstants, FixedPointImage) {
    struct row {
        double value;
        unsigned long image;
    };
    // The image is the value times 65536, rounded: 0.1 gives 6553.6, hence 6554 or 0x199A. Results
    // saturate at plus or minus 0x7FFFFFFF, so -32768 gives 0x80000001. A value that is nonzero
    // after seven decimals never becomes 0: 0.000001 gives 0.07 but is stored as 1.
    const row rows[] = {
        {1.0, 0x00010000UL},       {-1.0, 0xFFFF0000UL},      {0.1, 0x0000199AUL},      {2.5, 0x00028000UL},
        {40000, 0x7FFFFFFFUL},     {-40000, 0x80000001UL},    {32767.99999, 0x7FFFFFFFUL}, {-32768, 0x80000001UL},
        {0.000001, 0x00000001UL},  {0.000015, 0x00000001UL},  {-0.000001, 0xFFFFFFFFUL}, {-0.000015, 0xFFFFFFFFUL},
        {0.0, 0x00000000UL},       {0.00000004, 0x00000000UL}, {1.5 / 65536, 0x00000002UL}, {-1.5 / 65536, 0xFFFFFFFEUL},
        {32767.5, 0x7FFF8000UL},   {-0.5, 0xFFFF8000UL},
    };
    for (const row& r : rows) EXPECT_EQ(rc_fixed_image(r.value), r.image) << r.value;
}

TEST_F(RealConstants, FixedTextAndDefines) {
    // The number is right-aligned in ten characters, which 123.456789 fills exactly.
    EXPECT_EQ(rc_fixed_text(1.0), "RC(       1.0, 0x00010000)");
    EXPECT_EQ(rc_fixed_text(-0.25), "RC(     -0.25, 0xFFFFC000)");
    EXPECT_EQ(rc_fixed_text(123.456789012), "RC(123.456789, 0x007B74F0)");
    rclookup(2.5);
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    gen_realconstant_defines(f);
    // A stream open for update must be repositioned between writing and reading.
    std::rewind(f);
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, f) != nullptr) text += buf;
    std::fclose(f);
    EXPECT_EQ(text,
              "\n/* All generated RealConstant reference names */\n"
              "#define RC_0_0          RC(       0.0, 0x00000000)\n"
              "#define RC_2_5          RC(       2.5, 0x00028000)\n");
}

TEST_F(RealConstants, ValueOfNameOrNumber) {
    rclookup(2.5);
    EXPECT_DOUBLE_EQ(rc_value("#RC_2_5"), 2.5);
    EXPECT_DOUBLE_EQ(rc_value("RC_2_5"), 2.5);
    EXPECT_DOUBLE_EQ(rc_value("3.75"), 3.75);
    EXPECT_DOUBLE_EQ(rc_value("RC_9_9"), 0.0);  // unknown name, not a number
    EXPECT_DOUBLE_EQ(rc_value("TRUE"), 0.0);
}

TEST_F(RealConstants, RealText) {
    EXPECT_EQ(real_text(2.5), "2.5");
    EXPECT_EQ(real_text(1.0), "1.0");
    EXPECT_EQ(real_text(0.000001), "0.000001");
    EXPECT_EQ(real_text(-3.0), "-3.0");
    EXPECT_EQ(real_text(0.12345678), "0.1234568");
}
}  // namespace

namespace {
TEST(RealConstantRange, TextsOfLargeValuesAreWhole) {
    // The text reads back as the same double however many digits it needs.
    for (double x : {1e300, -1.7976931348623157e308, 3.4028234663852886e38, 1e62, 123.5})
        EXPECT_EQ(std::strtod(real_text(x).c_str(), nullptr), x) << x;
    EXPECT_EQ(real_text(1e300).find('.'), 301u);
    // Texts around 64 characters (the sign counts): whole on either side.
    for (double x : {1e54, -1e54, 1e55, -1e55, 1e56}) {
        // With seven decimals 1e54 takes 55 + 1 + 7 = 63 characters, -1e54 and 1e55 take 64, and
        // -1e55 and 1e56 take 65.
        const std::string t = real_text(x);
        EXPECT_EQ(std::strtod(t.c_str(), nullptr), x) << x;
        EXPECT_EQ(t.size(), t.find('.') + 2) << t;  // "...0.0"
    }
    EXPECT_EQ(rc_fixed_text(1e300).substr(0, 5), "RC(10");
    EXPECT_EQ(rc_fixed_text(1e300).substr(rc_fixed_text(1e300).size() - 13), ", 0x7FFFFFFF)");
}

TEST(RealConstantRange, WhatAREALHolds) {
    struct row {
        double x;
        bool fits;
    };
    // The limit is the largest finite float, of either sign. Infinities and NaN do not fit, while
    // 1e-300 does although it is too small for a float to hold.
    const row rows[] = {
        {0.0, true},       {-2.5, true},      {3.4028234663852886e38, true}, {-3.4028234663852886e38, true},
        {3.5e38, false},   {-1e39, false},    {1e300, false},                {HUGE_VAL, false},
        {-HUGE_VAL, false}, {std::nan(""), false}, {1e-300, true},
    };
    for (const row& r : rows) EXPECT_EQ(real_fits(r.x), r.fits) << r.x;
}
}  // namespace
