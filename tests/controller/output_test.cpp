// Formatted device output, the device-table dispatch and the REAL macros as
// generated C uses them.

#include <cstring>
#include <limits>
#include <string>

#include "QXSPL.H"
#include "helpers.h"
#include "test_devices.h"

namespace {

// Runs one device routine against the capture device and returns its field.
template <typename F>
std::string field_of(F write) {
    // The capture is shared by every call, so it is cleared first; otherwise the text of an
    // earlier routine could count towards this field.
    capture_reset();
    const int result = write();
    // A device routine reports how many characters it sent. The field is then cut by that length,
    // so the helper does not rely on a terminator in the captured text.
    EXPECT_EQ(result, capture_length);
    return std::string(capture_text, static_cast<size_t>(capture_length));
}

// Returns the text as a string of its own, after checking that the reported length leaves out the
// terminator.
std::string real_text(int decimals, float value) {
    char buffer[64];
    const int n = realtoasc(buffer, decimals, value);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
    return buffer;
}

}  // namespace

TEST(FormattedOutput, RealToText) {
    struct Case { float value; int decimals; const char *text; };
    // Exponent form starts at 100000: 99999 still prints in full. A negative number of decimals
    // stands for two. Plain form rounds (0.5 with no decimals gives 1), but the exponent form
    // cuts: 1.234567 with three decimals gives 1.234, not 1.235.
    const Case cases[] = {
        {3.14159f, 2, "3.14"}, {250000.0f, 2, "2.50E+05"}, {0.5f, 0, "1"}, {-7.0f, 1, "-7.0"},
        {0.0f, 3, "0.000"}, {1.0f, -1, "1.00"}, {12.345f, 3, "12.345"}, {99999.0f, 0, "99999"},
        {100000.0f, 1, "1.0E+05"}, {-1234567.0f, 3, "-1.234E+06"},
    };
    for (const Case &c : cases) EXPECT_EQ(real_text(c.decimals, c.value), c.text) << c.value;
}

// The whole formatted text goes to the device in one write, so that a port in line
// mode translates only its end; %f without a width is C's conversion, with a width
// the controller's fixed-width field.
TEST(FormattedOutput, PrintfWritesItsTextAtOnce) {
    struct Case { std::string text; int writes; };
    // The arguments are taken by value, so string literals decay to pointers before they pass
    // through the variadic call. The text is copied out because the next call reuses the capture.
    auto printed = [](auto... args) {
        capture_reset();
        QXIO_devPrintf(0, args...);
        return Case{std::string(capture_text, static_cast<size_t>(capture_length)), capture_writes};
    };
    // %B fills five columns even without a width, hence the space before TRUE.
    Case c = printed("%s%f\n%s%B\n", "Speed=", 2.5, "Run=", 1);
    EXPECT_EQ(c.text, "Speed=2.500000\nRun= TRUE\n");
    EXPECT_EQ(c.writes, 1);
    // -12.25 lies exactly halfway between two one-decimal results and goes to the even digit,
    // -12.2.
    c = printed("%.1f|%8.2f|%5B|%d%%", -12.25, 3.14159, 0, 42);
    EXPECT_EQ(c.text, "-12.2|    3.14|FALSE|42%");
    EXPECT_EQ(c.writes, 1);
    // Empty text causes no write at all, not a write of length 0.
    c = printed("");
    EXPECT_EQ(c.writes, 0);
}

TEST(FormattedOutput, IntegerToText) {
    struct Case { int value; int base; const char *text; };
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    // It also has no positive counterpart, so a conversion that simply negates its argument would
    // overflow on it.
    const Case cases[] = {
        {0, 10, "0"}, {123456, 10, "123456"}, {-42, 10, "-42"}, {-2147483647 - 1, 10, "-2147483648"},
        {2147483647, 10, "2147483647"}, {5, 2, "101"}, {255, 8, "377"},
    };
    for (const Case &c : cases) {
        char buffer[40];
        EXPECT_EQ(inttoasc(c.value, buffer, c.base), static_cast<int>(std::strlen(c.text)));
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(FormattedOutput, JustifiedText) {
    // Both routines pad on the left and differ only when the text is too long: sput_rstrn keeps
    // the first characters (abcdef in 4 gives abcd), while sput_lstrn keeps the last ones behind a
    // star (123456 in 4 gives *456). A width of 0 means the text's own length.
    struct Case { bool left; const char *text; int width; const char *field; int result; };
    const Case cases[] = {
        {false, "abc", 5, "  abc", 5}, {false, "abcdef", 4, "abcd", 4}, {false, "abc", 0, "abc", 3},
        {false, "abc", 3, "abc", 3},
        {true, "abc", 5, "  abc", 5},  {true, "123456", 4, "*456", 4}, {true, "abc", 0, "abc", 3},
        {true, "abc", -2, "abc", 3},   {true, "abc", 3, "abc", 3},
    };
    for (const Case &c : cases) {
        char buffer[32];
        // A buffer of zeros would hide a missing terminator; with this filler the string
        // comparison below would run on into the z characters.
        std::memset(buffer, 'z', sizeof buffer);
        const int length = static_cast<int>(std::strlen(c.text));
        const int r = c.left ? sput_lstrn(buffer, c.text, length, c.width, ' ')
                             : sput_rstrn(buffer, c.text, length, c.width, ' ');
        EXPECT_EQ(r, c.result) << c.text << " " << c.width;
        EXPECT_STREQ(buffer, c.field) << c.text << " " << c.width;
    }
}

TEST(FormattedOutput, DeviceFields) {
    EXPECT_EQ(field_of([] { return QXIO_devPut_int(0, 123456, 4); }), "*456");
    EXPECT_EQ(field_of([] { return QXIO_devPut_int(0, -5, 4); }), "  -5");
    // 12.345 needs six columns, so its last digit is dropped without rounding.
    EXPECT_EQ(field_of([] { return QXIO_devPut_real(0, 5, 3, 12.345f); }), "12.34");
    EXPECT_EQ(field_of([] { return QXIO_devPut_real(0, 8, 2, 3.14159f); }), "    3.14");
    // All fraction digits must go: the point goes with them.
    EXPECT_EQ(field_of([] { return QXIO_devPut_real(0, 3, 2, 12.5f); }), " 12");
    // Even without its fraction the number does not fit: the point stays.
    EXPECT_EQ(field_of([] { return QXIO_devPut_real(0, 3, 1, 12345.0f); }), "*5.");
    // At this magnitude the digits give way to a fixed 1.0E38 that keeps only the sign.
    EXPECT_EQ(field_of([] { return QXIO_devPut_real(0, 6, 2, 2e38f); }), "1.0E38");
    EXPECT_EQ(field_of([] { return QXIO_devPut_real(0, 7, 2, -2e38f); }), "-1.0E38");
    // The mantissa shrinks before the exponent does: 2.50E+05 needs eight columns, seven leave
    // 2.5E+05, and six lose the point as well, which frees a column for padding.
    EXPECT_EQ(field_of([] { return QXIO_devPut_real(0, 7, 2, 250000.0f); }), "2.5E+05");
    EXPECT_EQ(field_of([] { return QXIO_devPut_real(0, 6, 2, 250000.0f); }), " 2E+05");
    // A nonzero value other than 1 also reads as TRUE.
    EXPECT_EQ(field_of([] { return QXIO_devPut_bool(0, 5, 7); }), "   TRUE");
    EXPECT_EQ(field_of([] { return QXIO_devPut_bool(0, 0, 7); }), "  FALSE");
    EXPECT_EQ(field_of([] { return QXIO_devPut_dig(0, 1, 4); }), "  ON");
    // OFF is cut at the right without a star, unlike a number that is too wide.
    EXPECT_EQ(field_of([] { return QXIO_devPut_dig(0, 0, 2); }), "OF");
    EXPECT_EQ(field_of([] { return QXIO_devPut_char(0, 'x', 3); }), "  x");
    EXPECT_EQ(field_of([] { return QXIO_devPut_strn(0, "pump", 6); }), "  pump");
    EXPECT_EQ(field_of([] { return QXIO_devPuts(0, "System Initializing"); }), "System Initializing");
}

TEST(FormattedOutput, TimeOfDay) {
    struct Case { int seconds, microseconds, width; const char *field; };
    // 3723 s is 1 h, 2 min and 3 s. A narrower field first loses digits of the fraction, cut and
    // not rounded (.950 becomes .9), and the point goes with the last digit. The dated time needs
    // 18 columns without its fraction, so 19 leave one blank and 17 put a star before the last 16
    // characters.
    const Case cases[] = {
        {3723, 456000, 20, "         1:02:03.456"},
        {3723, 456000, 16, "         1:02:03"},
        {3723, 50000, 19, "         1:02:03.05"},
        {3723, 950000, 18, "         1:02:03.9"},
        {0, 0, 20, "         0:00:00.000"},
        // A time of day on a date: 2000-02-29 13:05:09.
        {951829509, 7000, 22, "2000/2/29 13:05:09.007"},
        {951829509, 7000, 19, " 2000/2/29 13:05:09"},
        {951829509, 7000, 17, "*00/2/29 13:05:09"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(field_of([&] { return QXIO_devPut_wtimer(0, c.seconds, c.microseconds, c.width); }),
                  c.field)
            << c.seconds << " " << c.width;
        char buffer[64];
        EXPECT_EQ(sput_xtimer(buffer, c.seconds, c.microseconds, c.width, 1000),
                  static_cast<int>(std::strlen(c.field)));
    }
    const QXTIMER t = {3723, 456000};
    EXPECT_EQ(field_of([&] { return QXIO_devPut_dtimer(0, t, 20); }), "         1:02:03.456");
}

TEST(DeviceTable, DispatchHandsTheRowAndArgumentsToItsEntry) {
    capture_reset();
    EXPECT_EQ(QXIO_devWrite(0, "abc", 3), 3);
    EXPECT_EQ(capture_last_row, &devtab[0]);
    // The arguments 2, 3 and 4 come back as 2 * 10000 + 3 * 100 + 4, so a swapped or lost argument
    // would change the result.
    EXPECT_EQ(QXIO_devControl(0, 2, 3, 4), 20304);
    // Rows without the entry, and device numbers outside the table, fail.
    struct Case { int dev; };
    for (const Case c : {Case{1}, Case{2}, Case{-1}, Case{1000}}) {
        EXPECT_EQ(QXIO_devWrite(c.dev, "abc", 3), QXIO_FAIL) << c.dev;
        EXPECT_EQ(QXIO_devRead(c.dev, nullptr, 0), QXIO_FAIL) << c.dev;
        EXPECT_EQ(QXIO_devInit(c.dev), QXIO_FAIL) << c.dev;
        EXPECT_EQ(QXIO_devGetc(c.dev), QXIO_FAIL) << c.dev;
        EXPECT_EQ(QXIO_devPutc(c.dev, 'a'), QXIO_FAIL) << c.dev;
    }
    // Formatted output passes on the failure of the row's missing entry instead of a character
    // count.
    EXPECT_EQ(QXIO_devPut_int(1, 5, 3), QXIO_FAIL);
}

TEST(RealMacros, GeneratedCArithmetic) {
    struct c_real_results r {};
    c_real_results(&r);
    EXPECT_FLOAT_EQ(r.sum, 2.6f);
    EXPECT_FLOAT_EQ(r.difference, 2.4f);
    EXPECT_FLOAT_EQ(r.product, -6.25f);
    EXPECT_FLOAT_EQ(r.quotient, -1.0f);
    EXPECT_FLOAT_EQ(r.negated, -2.5f);
    EXPECT_FLOAT_EQ(r.from_integer, -7.0f);
    // Truncation goes towards zero and halves round away from zero, so positive and negative
    // values mirror each other.
    EXPECT_EQ(r.trunc_positive, 2);
    EXPECT_EQ(r.trunc_negative, -2);
    EXPECT_EQ(r.round_half_up, 3);
    EXPECT_EQ(r.round_half_down, -3);
    EXPECT_EQ(r.round_small, 0);
    EXPECT_EQ(r.comparisons, 0x3F);
}

// Every REAL has an INTEGER: beyond INTEGER's range its nearer end, NaN 0; inside
// it the cut and the rounding as before.
TEST(RealMacros, EveryRealConvertsToAnInteger) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Neighbouring REALs are 128 apart just below 2^31 and 256 apart just above it, hence
    // 2147483520 and -2147483904. -2^31 is itself an INTEGER and converts exactly, while +2^31 is
    // one more than MAXINT and is limited.
    struct Case {
        float r;
        INTEGER trunc, round;
    } cases[] = {
        {2.5f, 2, 3},
        {-2.5f, -2, -3},
        {0.49f, 0, 0},
        {2147483520.0f, 2147483520, 2147483520},   // the largest REAL below 2^31
        {2147483648.0f, MAXINT, MAXINT},
        {-2147483648.0f, MININT, MININT},
        {-2147483904.0f, MININT, MININT},          // the next REAL below -2^31
        {1e30f, MAXINT, MAXINT},
        {-1e30f, MININT, MININT},
        {inf, MAXINT, MAXINT},
        {-inf, MININT, MININT},
        {nan, 0, 0},
        {-nan, 0, 0},
    };
    for (const Case& c : cases) {
        struct c_word_results w {};
        // Only the REAL matters here; the INTEGER argument feeds the word limits, which the next
        // test checks.
        c_word_results(c.r, 0, &w);
        EXPECT_EQ(w.trunc, c.trunc) << c.r;
        EXPECT_EQ(w.round, c.round) << c.r;
    }
}

// An INTEGER packed into a 16-bit word: the word's range as its reader takes it.
TEST(RealMacros, WordLimitsKeepWhatTheWordHoldsAndStopAtItsEnds) {
    // word16 accepts signed and unsigned readings alike, from -32768 to 65535; int16 stops at
    // 32767 and uint16 at 0. So 40000 gives 40000, 32767 and 40000, and -1 gives -1, -1 and 0.
    struct Case {
        INTEGER i, word16, int16, uint16;
    } cases[] = {
        {0, 0, 0, 0},
        {-1, -1, -1, 0},
        {32767, 32767, 32767, 32767},
        {32768, 32768, 32767, 32768},
        {40000, 40000, 32767, 40000},
        {65535, 65535, 32767, 65535},
        {65536, 65535, 32767, 65535},
        {-32768, -32768, -32768, 0},
        {-32769, -32768, -32768, 0},
        {MAXINT, 65535, 32767, 65535},
        {MININT, -32768, -32768, 0},
    };
    for (const Case& c : cases) {
        struct c_word_results w {};
        c_word_results(0.0f, c.i, &w);
        EXPECT_EQ(w.word16, c.word16) << c.i;
        EXPECT_EQ(w.int16, c.int16) << c.i;
        EXPECT_EQ(w.uint16, c.uint16) << c.i;
    }
}
