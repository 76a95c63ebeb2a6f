// Download records of the ladder-logic command ports: one record of hex digit
// pairs after a ':', with a checksum pair, and the hex conversions.

#include "ll_internal.h"
#include "ll_port.h"

namespace {
constexpr int k_read_most = 253;
}

extern "C" {

// Takes a hex digit of either case and does not check it: 'A' (65) less 55 and 'a' (97) less 87
// both give 10.
int ctoh(int c) {
    if (c <= '9') return c - '0';
    if (c <= 'F') return c - 55;
    return c - 87;
}

int str2toh(const char *p) { return (ctoh(p[0]) << 4) | ctoh(p[1]); }
int str4toh(const char *p) { return (str2toh(p) << 8) | str2toh(p + 2); }
uint32 str8toh(const char *p) {
    // The halves become unsigned before the shift, since one of 0x8000 or more would not fit a
    // signed int.
    return (static_cast<uint32>(str4toh(p)) << 16) | static_cast<uint32>(str4toh(p + 4));
}

int htoc(int v) { return v <= 9 ? '0' + v : 'A' + v - 10; }
void h2tostr(int v, char *p) {
    p[0] = static_cast<char>(htoc((v >> 4) & 15));
    p[1] = static_cast<char>(htoc(v & 15));
}
void h4tostr(int v, char *p) {
    h2tostr(v >> 8, p);
    h2tostr(v, p + 2);
}
void h8tostr(uint32 v, char *p) {
    h4tostr(static_cast<int>(v >> 16), p);
    h4tostr(static_cast<int>(v & 0xFFFF), p + 4);
}

int rlread(int dev, char *text, int) {
    char in[k_read_most + 1];
    int n;
    do {
        n = ll::port_read(dev, in, k_read_most, ll::port_kind(dev));
    } while (n == QXIO_OTHERCPU);
    // 129 stands for a failed read, apart from the 130 and 131 of parse_record.
    if (n < 0) return 129;
    return ll::parse_record(in, n > k_read_most ? k_read_most : n, text);
}

}  // extern "C"

int ll::parse_record(const char *in, int n, char *text) {
    int colon = -1;
    for (int k = 0; k < n; ++k)
        if (in[k] == ':') {
            colon = k;
            break;
        }
    if (colon < 0) return 130;
    const int length = n - colon;
    if (length < 4) return 130;
    // The 4 counts the colon, the checksum pair and one closing character. ":0102FD" plus a
    // carriage return has length 8, so 2 data pairs; 01 + 02 + FD is 0x100, whose low byte 0 means
    // good. The text is filled even when the sum fails, so callers must test the result first.
    const int pairs = (length - 4) / 2;
    unsigned sum = 0;
    const char *d = in + colon + 1;
    for (int k = 0; k < pairs; ++k) {
        text[2 * k] = d[2 * k];
        text[2 * k + 1] = d[2 * k + 1];
        sum += static_cast<unsigned>(str2toh(d + 2 * k));
    }
    const unsigned check = static_cast<unsigned>(str2toh(d + 2 * pairs));
    text[2 * pairs] = '\0';
    return ((sum + check) & 0xFFu) == 0 ? 0 : 131;
}
