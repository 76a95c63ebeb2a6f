// Serial frames as a test client builds and reads them, written from the frame
// format on its own: start, escaped control and payload, end, escaped CRC (high
// byte first) over the unescaped bytes.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "QlSerial.h"

namespace serial_test {

using bytes = std::vector<uint8>;

inline std::string hex(const bytes &b) {
    std::string s;
    char two[4];
    for (uint8 c : b) {
        std::snprintf(two, sizeof two, "%02x", c);
        s += two;
    }
    return s;
}

inline bool escaped(uint8 b) { return b == 0x01 || b == 0x03 || b == 0x0D || b == 0x10 || b == 0x11 || b == 0x13; }

inline uint16 crc_of(const bytes &body) {
    uint16 crc = 0xFFFF;
    for (uint8 b : body) crc = Crc16RevNext(crc, b);
    return crc;
}

// The line bytes of a frame with `control` and `payload`.
inline bytes frame_of(uint8 control, const bytes &payload) {
    bytes body = {control};
    body.insert(body.end(), payload.begin(), payload.end());
    const uint16 crc = crc_of(body);
    bytes line = {0x01};
    auto put = [&line](uint8 b) {
        if (escaped(b)) {
            line.push_back(0x10);
            line.push_back(static_cast<uint8>(b | 0x20));
        } else {
            line.push_back(b);
        }
    };
    for (uint8 b : body) put(b);
    line.push_back(0x03);
    put(static_cast<uint8>(crc >> 8));
    put(static_cast<uint8>(crc));
    return line;
}

// The control byte and payload of a line frame, unescaped, checked for its start,
// end and CRC; empty when any of them is wrong.
inline bytes unframe(const bytes &line) {
    bytes body;
    size_t i = 0;
    if (line.empty() || line[i++] != 0x01) return {};
    auto next = [&](uint8 &b) {
        if (i >= line.size()) return false;
        b = line[i++];
        if (b == 0x10) {
            if (i >= line.size()) return false;
            b = static_cast<uint8>(line[i++] - 0x20);
        }
        return true;
    };
    while (i < line.size() && line[i] != 0x03) {
        uint8 b;
        if (!next(b)) return {};
        body.push_back(b);
    }
    if (i++ >= line.size()) return {};
    uint8 hi, lo;
    if (!next(hi) || !next(lo) || i != line.size()) return {};
    return crc_of(body) == (hi << 8 | lo) ? body : bytes{};
}

// One whole frame as it comes in on `fd` (from its start byte to its second CRC
// byte), or what came when the time ran out.
inline bytes read_frame(int fd, int timeout_ms) {
    bytes got;
    int crc_bytes = -1;   // CRC bytes still to come once the end byte was seen
    bool escape = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (crc_bytes != 0 && std::chrono::steady_clock::now() < deadline) {
        struct pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        uint8 c;
        if (::read(fd, &c, 1) != 1) break;
        if (got.empty() && c != 0x01) continue;
        got.push_back(c);
        if (crc_bytes < 0) {
            if (c == 0x03) crc_bytes = 2;
        } else if (escape) {
            escape = false;
            --crc_bytes;
        } else if (c == 0x10) {
            escape = true;
        } else {
            --crc_bytes;
        }
    }
    return got;
}

}  // namespace serial_test
