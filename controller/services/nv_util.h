// Shared helpers of the non-volatile storage modules: reports to the console
// and the service side, and the big-endian byte order of the stored files.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "Sys.h"
#include "vxhost.h"

// The generated program's table of tunables, ended by a row of type -1.
extern "C" const struct _meminititem _eeinittab[];

namespace nvutil {

// Prints the text with a line end and posts it as an application event.
inline void report(int kind, const std::string &text) {
    const std::string line = text + "\n";
    qxhost::console_write(line.data(), line.size());
    SendAppEvent(kind, text.c_str());
}

inline void put_be32(unsigned char *out, uint32_t v) {
    out[0] = static_cast<unsigned char>(v >> 24);
    out[1] = static_cast<unsigned char>(v >> 16);
    out[2] = static_cast<unsigned char>(v >> 8);
    out[3] = static_cast<unsigned char>(v);
}

inline uint32_t get_be32(const unsigned char *in) {
    return (static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
           (static_cast<uint32_t>(in[2]) << 8) | static_cast<uint32_t>(in[3]);
}

inline uint32_t bits_of(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

inline float float_of(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Writes one 32-bit value most significant byte first; 1 or 0 as the file layer.
inline int write_be32(int handle, uint32_t v) {
    unsigned char b[4];
    put_be32(b, v);
    return QXOS_WriteFile(handle, b, 4);
}

// Reads one big-endian 32-bit value; false when the file ends first.
inline bool read_be32(int handle, uint32_t &v) {
    unsigned char b[4];
    if (QXOS_ReadFile(handle, b, 4) != 1) return false;
    v = get_be32(b);
    return true;
}

}  // namespace nvutil
