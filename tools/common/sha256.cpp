/*
 * Computes the SHA-256 digest of a byte string held whole in memory, and writes and reads the text
 * line that pairs a digest with a file name. of() runs the full blocks through compress(), then a
 * padded tail, with the running state in a local array, so calls share only constant tables.
 * parse_line() splits a line that line() could have made, but computes no digest: comparing is
 * left to the caller.
 */
#include "sha256.h"

#include <cctype>

namespace sha256 {
namespace {

constexpr std::uint32_t k_round[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must lie in 1 to 31, since a shift by 32 is undefined; the calls here use 2 to 25.
std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// One 64-byte block into the state.
void compress(std::uint32_t h[8], const std::uint8_t* block) {
    std::uint32_t w[64];
    // Shifts make the words big-endian on any host and need no alignment: bytes 61 62 63 80 give
    // 0x61626380.
    for (int i = 0; i < 16; ++i)
        w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 | static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 8 | static_cast<std::uint32_t>(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k_round[i] + w[i];
        const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The moves run from k back to a so that each takes its neighbour's old value; t1 and t2
        // are taken before any of them changes.
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += k;
}

}  // namespace

digest of(const std::string& bytes) {
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    for (; size - at >= 64; at += 64) compress(h, data + at);
    // The rest, the 0x80 byte, zeros and the length in bits (big-endian): one block or two.
    std::uint8_t tail[128] = {};
    const std::size_t rest = size - at;
    for (std::size_t i = 0; i < rest; ++i) tail[i] = data[at + i];
    tail[rest] = 0x80;
    // The 0x80 byte and 8 length bytes must fit behind the rest: 55 bytes left make exactly 64,
    // one block; 56 need a second.
    const std::size_t blocks = rest + 1 + 8 <= 64 ? 1 : 2;
    const std::uint64_t bits = static_cast<std::uint64_t>(size) * 8;
    // The length ends at the last byte of the last block used: 3 bytes of input put 24 in
    // tail[63].
    for (int i = 0; i < 8; ++i) tail[blocks * 64 - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (std::size_t b = 0; b < blocks; ++b) compress(h, tail + 64 * b);
    digest d;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) d[4 * i + j] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * j));
    return d;
}

std::string hex(const digest& d) {
    static const char k_digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : d) {
        out.push_back(k_digits[b >> 4]);
        out.push_back(k_digits[b & 15]);
    }
    return out;
}

std::string line(const std::string& bytes, const std::string& name) { return hex(of(bytes)) + "  " + name + "\n"; }

bool parse_line(const std::string& text, std::string& hex_digits, std::string& name) {
    std::string body = text;
    // Newline before carriage return, so that a CRLF ending goes too.
    if (!body.empty() && body.back() == '\n') body.pop_back();
    if (!body.empty() && body.back() == '\r') body.pop_back();
    // 64 digits, two separators and at least one character of name; this also keeps the indexing
    // below in range.
    if (body.size() < 64 + 2 + 1 || body.find('\n') != std::string::npos) return false;
    for (std::size_t i = 0; i < 64; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(body[i]))) return false;
    if (body[64] != ' ' || (body[65] != ' ' && body[65] != '*')) return false;
    // The outputs are set only after every check, so a rejected line leaves them untouched. Lower
    // case matches what hex() writes.
    hex_digits = body.substr(0, 64);
    for (char& c : hex_digits) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    name = body.substr(66);
    return true;
}

}  // namespace sha256
