// Formatted device output: values of the application's types as fixed-width
// text, each field written to its device in one call. Fields are right-
// justified and filled with blanks; a number that does not fit shows '*' and
// its last characters.
//
// Digits are built in the caller's own stack buffer, so tasks may format at
// the same time.

#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "Sys.h"

// Null in each thread until something sets it, so one thread can collect its fields while others
// go on writing to their devices. The pointer is borrowed: the string must live as long as the
// pointer refers to it.
thread_local std::string *qxio_collected_output = nullptr;

namespace {

// While the calling task collects formatted output, a field is added to it instead.
int write_field(int dev, const char *text, int length) {
    if (qxio_collected_output != nullptr) {
        // The length is passed along explicitly, so a field may hold a zero character, as
        // QXIO_devPut_char can produce.
        qxio_collected_output->append(text, static_cast<size_t>(length));
        return 0;
    }
    return QXIO_devWrite(dev, text, length);
}

// Writes width characters of text through the left-star rule into a buffer.
std::string lstrn(const char *text, int length, int width, char fill) {
    // The larger of the two sizes is needed because a width of 0 or less makes sput_lstrn write
    // the whole text.
    std::vector<char> buffer(static_cast<size_t>(length > width ? length : width) + 2);
    const int n = sput_lstrn(buffer.data(), text, length, width, fill);
    return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string rstrn(const char *text, int length, int width, char fill) {
    std::vector<char> buffer(static_cast<size_t>(length > width ? length : width) + 2);
    const int n = sput_rstrn(buffer.data(), text, length, width, fill);
    return std::string(buffer.data(), static_cast<size_t>(n));
}

// The remainders keep two digits whatever the value: 7 gives "07" and 123 gives "23".
void append_two(std::string &s, int v) {
    s += static_cast<char>('0' + v / 10 % 10);
    s += static_cast<char>('0' + v % 10);
}

std::string decimal(int v) {
    char digits[24];
    inttoasc(v, digits, 10);
    return digits;
}

}  // namespace

extern "C" {

// A text that is too long loses its end without any mark: "FALSE" in width 4 becomes "FALS". A
// width of 0 or less means the text's own length. The buffer must hold the returned count plus the
// closing zero.
int sput_rstrn(char *buffer, const char *text, int length, int width, char fill) {
    if (width <= 0) width = length;
    if (length < width) {
        std::memset(buffer, fill, static_cast<size_t>(width - length));
        std::memcpy(buffer + (width - length), text, static_cast<size_t>(length));
    } else {
        std::memcpy(buffer, text, static_cast<size_t>(width));
    }
    buffer[width] = '\0';
    return width;
}

// Unlike sput_rstrn, this keeps the end of a long text and marks the cut, so a shortened number is
// not mistaken for a smaller one: "12345" in width 4 becomes "*345", and in width 1 just "*".
int sput_lstrn(char *buffer, const char *text, int length, int width, char fill) {
    if (width <= 0) {
        std::memcpy(buffer, text, static_cast<size_t>(length));
        buffer[length] = '\0';
        return length;
    }
    if (length < width) {
        std::memset(buffer, fill, static_cast<size_t>(width - length));
        std::memcpy(buffer + (width - length), text, static_cast<size_t>(length));
    } else if (length > width) {
        buffer[0] = '*';
        std::memcpy(buffer + 1, text + (length - (width - 1)), static_cast<size_t>(width - 1));
    } else {
        std::memcpy(buffer, text, static_cast<size_t>(length));
    }
    buffer[width] = '\0';
    return width;
}

int inttoasc(int value, char *destination, int base) {
    // Base 0 would divide by zero and base 1 would never bring the magnitude down to 0, so both
    // end here with an empty string.
    if (base < 2) {
        destination[0] = '\0';
        return 0;
    }
    char digits[40];
    int n = 0;
    // Negating in unsigned arithmetic also covers -2147483648, whose positive value does not fit
    // an int.
    unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value)
                                       : static_cast<unsigned int>(value);
    // Digits come out lowest first, so 120 is stored as 0, 2, 1 and read back from the end.
    // Testing after the step makes 0 yield one digit.
    do {
        digits[n++] = static_cast<char>('0' + magnitude % static_cast<unsigned>(base));
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude != 0);
    int out = 0;
    if (value < 0) destination[out++] = '-';
    while (n > 0) destination[out++] = digits[--n];
    destination[out] = '\0';
    return out;
}

// Values below 100000 are written in fixed form, larger ones with an exponent. The caller provides
// the room; the result is the length without the closing zero.
int realtoasc(char *destination, int decimals, REAL value) {
    if (decimals < 0) decimals = 2;
    char *p = destination;
    if (value < 0.0f) {
        *p++ = '-';
        value = -value;
    }
    // Infinity and NaN would never scale into 1 to 10: write the largest value.
    if (!(value <= FLT_MAX)) value = FLT_MAX;
    if (value < 100000.0f) {
        // Half a unit of the last decimal is added once, so the loops below can simply cut digits
        // off. With 2 decimals 2.71828 becomes 2.72328 and prints "2.72"; 9.996 becomes 10.001 and
        // the carry reaches the whole digits as "10.00".
        float rounding = 0.5f;
        for (int i = 0; i < decimals; ++i) rounding /= 10.0f;
        float rest = value + rounding;
        bool leading = true;
        for (float place = 10000.0f; place >= 1.0f; place /= 10.0f) {
            int digit = static_cast<int>(rest / place);
            // Rounding can lift a value just under 100000 to 100000, where the first quotient is
            // 10; the limit keeps the character a digit.
            if (digit > 9) digit = 9;
            rest -= static_cast<float>(digit) * place;
            // Leading zeros are skipped except in the ones place, so 0.5 keeps its "0" before the
            // point.
            if (digit == 0 && leading && place > 1.0f) continue;
            leading = false;
            *p++ = static_cast<char>('0' + digit);
        }
        if (decimals > 0) {
            *p++ = '.';
            for (int i = 0; i < decimals; ++i) {
                rest *= 10.0f;
                int digit = static_cast<int>(rest);
                if (digit > 9) digit = 9;
                if (digit < 0) digit = 0;
                rest -= static_cast<float>(digit);
                *p++ = static_cast<char>('0' + digit);
            }
        }
    } else {
        // The value is at least 100000 here, so the exponent runs from 5 to 38 and two digits hold
        // it. This form cuts instead of rounding: 199999 with 2 decimals gives "1.99E+05".
        int exponent = 0;
        while (value >= 10.0f) {
            value /= 10.0f;
            ++exponent;
        }
        int digit = static_cast<int>(value);
        if (digit > 9) digit = 9;
        *p++ = static_cast<char>('0' + digit);
        *p++ = '.';
        float rest = value - static_cast<float>(digit);
        for (int i = 0; i < decimals; ++i) {
            rest *= 10.0f;
            int d = static_cast<int>(rest);
            if (d > 9) d = 9;
            if (d < 0) d = 0;
            rest -= static_cast<float>(d);
            *p++ = static_cast<char>('0' + d);
        }
        *p++ = 'E';
        *p++ = exponent < 0 ? '-' : '+';
        const int e = exponent < 0 ? -exponent : exponent;
        *p++ = static_cast<char>('0' + e / 10 % 10);
        *p++ = static_cast<char>('0' + e % 10);
    }
    *p = '\0';
    return static_cast<int>(p - destination);
}

int sput_xtimer(char *buffer, int seconds, int microseconds, int width, int units_per_second) {
    struct hms t {};
    tohms(static_cast<uint32_t>(seconds), &t);
    std::string head;
    if (t.year == 1970) {
        head.assign(9, ' ');
    } else {
        head = decimal(t.year) + "/" + decimal(t.month) + "/" + decimal(t.day) + " ";
    }
    // The seconds argument is divided by 1000 / units_per_second: 1000 leaves it unchanged, 100
    // divides it by 10. Rates above 1000 would give a divisor of 0, hence the next line.
    int divisor = units_per_second > 0 ? 1000 / units_per_second : 1;
    if (divisor <= 0) divisor = 1;
    const unsigned int s = static_cast<unsigned int>(seconds) / static_cast<unsigned>(divisor);
    head += decimal(static_cast<int>(s / 3600 % 24));

    // Counts the point as well: 4 is ".123", 3 is ".12", 2 is ".1". With a head of 10 characters,
    // width 20 keeps all 4, while width 18 leaves 4 - 2 = 2. A remainder of 1 would be a bare
    // point, so it becomes 0.
    int fraction = 4;
    const int head_length = static_cast<int>(head.size());
    if (head_length > width - 10) {
        fraction -= head_length - (width - 10);
        if (fraction < 2) fraction = 0;
    }
    int head_width = width - 6 - fraction;
    // The head keeps at least one character, so the result is never shorter than 7 characters,
    // even for a smaller width, and the buffer must allow for that.
    if (head_width < 1) head_width = 1;
    std::string field = lstrn(head.data(), head_length, head_width, ' ');
    field += ':';
    append_two(field, static_cast<int>(s / 60 % 60));
    field += ':';
    append_two(field, static_cast<int>(s % 60));
    const int us = microseconds < 0 ? 0 : microseconds;
    if (fraction == 4) {
        const int ms = us / 1000 % 1000;
        field += '.';
        field += static_cast<char>('0' + ms / 100);
        append_two(field, ms % 100);
    } else if (fraction == 3) {
        field += '.';
        append_two(field, us / 10000 % 100);
    } else if (fraction == 2) {
        field += '.';
        field += static_cast<char>('0' + us / 100000 % 10);
    }
    std::memcpy(buffer, field.c_str(), field.size() + 1);
    return static_cast<int>(field.size());
}

int QXIO_devPuts(int dev, const char *text) {
    return write_field(dev, text, static_cast<int>(std::strlen(text)));
}

int QXIO_devPut_char(int dev, int character, int width) {
    if (width < 1) width = 1;
    std::string field(static_cast<size_t>(width - 1), ' ');
    field += static_cast<char>(character);
    return write_field(dev, field.data(), width);
}

// Both words have three characters, so they line up in a column. A narrow field keeps the
// beginning: width 2 shows " O" or "OF".
int QXIO_devPut_dig(int dev, int flag, int width) {
    const std::string field = rstrn(flag ? " ON" : "OFF", 3, width, ' ');
    return write_field(dev, field.data(), static_cast<int>(field.size()));
}

int QXIO_devPut_bool(int dev, int flag, int width) {
    const std::string field = rstrn(flag ? " TRUE" : "FALSE", 5, width, ' ');
    return write_field(dev, field.data(), static_cast<int>(field.size()));
}

int QXIO_devPut_strn(int dev, const char *text, int width) {
    const std::string field = rstrn(text, static_cast<int>(std::strlen(text)), width, ' ');
    return write_field(dev, field.data(), static_cast<int>(field.size()));
}

int QXIO_devPut_int(int dev, int value, int width) {
    char digits[24];
    const int n = inttoasc(value, digits, 10);
    const std::string field = lstrn(digits, n, width, ' ');
    return write_field(dev, field.data(), static_cast<int>(field.size()));
}

int QXIO_devPut_real(int dev, int width, int decimals, REAL value) {
    // Room for the sign, five digits, the point, the decimals and an exponent.
    std::vector<char> text(static_cast<size_t>(decimals > 0 ? decimals : 2) + 16);
    int length;
    // Infinities are caught by these two tests; NaN fails both comparisons and goes on to
    // realtoasc, which writes the largest value.
    if (value > 1e38f) {
        length = static_cast<int>(std::strlen(std::strcpy(text.data(), "1.0E38")));
    } else if (value < -1e38f) {
        length = static_cast<int>(std::strlen(std::strcpy(text.data(), "-1.0E38")));
    } else {
        length = realtoasc(text.data(), decimals, value);
    }
    if (length > width) {
        char *point = std::strchr(text.data(), '.');
        if (point) {
            char *exponent = std::strchr(point, 'E');
            char *end = exponent ? exponent : text.data() + length;
            // Only digits between the point and the exponent may go, and they are cut, not
            // rounded: "123.45" becomes "123.4" in width 5 and " 123" in width 4, where the point
            // goes too.
            const int digits = static_cast<int>(end - point - 1);
            const int needed = length - width;
            // Remove as many fraction digits as needed; the point goes with
            // them only when exactly all of them had to go.
            int remove = needed < digits ? needed : digits;
            if (needed == digits) remove = digits + 1;
            char *from = end - remove;
            // Closes the gap by moving the exponent, if there is one, together with the closing
            // zero: "1.23E+05" becomes "1.2E+05" in width 7.
            std::memmove(from, end, static_cast<size_t>(text.data() + length - end) + 1);
            length -= remove;
        }
    }
    const std::string field = lstrn(text.data(), length, width, ' ');
    return write_field(dev, field.data(), static_cast<int>(field.size()));
}

int QXIO_devPut_wtimer(int dev, int seconds, int microseconds, int width) {
    // The extra 40 bytes cover the shortest time text and its closing zero when the width is small
    // or negative.
    std::vector<char> buffer(static_cast<size_t>(width > 0 ? width : 0) + 40);
    const int n = sput_xtimer(buffer.data(), seconds, microseconds, width, 1000);
    return write_field(dev, buffer.data(), n);
}

// On this host the timer value is written in the form of QXIO_devPut_wtimer.
int QXIO_devPut_dtimer(int dev, QXTIMER value, int width) {
    return QXIO_devPut_wtimer(dev, value.sec, value.Usec, width);
}

}  // extern "C"
