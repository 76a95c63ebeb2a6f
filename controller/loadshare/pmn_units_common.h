// Helpers the load-sharing unit routines share.
#pragma once

#include <climits>

#include "pmn.h"

namespace pmnunit {

template <typename T, typename V>
inline void put(T *out, V value) {
    if (out) *out = static_cast<T>(value);
}

// A float scaled for a 16-bit message word: truncated toward zero to 32 bits,
// the low 16 bits sent; values beyond the 32-bit range saturate.
inline uint16 scaled(REAL value, REAL factor) {
    const double v = static_cast<double>(value) * static_cast<double>(factor);
    int32 i;
    if (!(v == v))
        i = 0;
    else if (v >= 2147483647.0)
        i = INT32_MAX;
    else if (v <= -2147483648.0)
        i = INT32_MIN;
    else
        i = static_cast<int32>(v);
    return static_cast<uint16>(static_cast<uint32>(i) & 0xFFFF);
}

inline uint16 word_at(const uint8 *b, int offset) { return static_cast<uint16>((b[offset] << 8) | b[offset + 1]); }

inline uint16 segment_bits(INTEGER a, INTEGER b, INTEGER c, INTEGER d) {
    return static_cast<uint16>((a == 1 ? PMN_SEG_A : 0) | (b == 1 ? PMN_SEG_B : 0) | (c == 1 ? PMN_SEG_C : 0) |
                               (d == 1 ? PMN_SEG_D : 0));
}

inline uint16 own_bit() { return (my_node >= 1 && my_node <= 16) ? node_or_mask[my_node] : 0; }

inline int active_segment_units() {
    int n = 0;
    for (int i = 0; i < 17; ++i) n += PmnNodes.activeBusSegTimeout[i] != 0;
    return n;
}

inline void send_words(uint16 a, uint16 b, uint16 c, uint16 d) {
    ls_data_out[0] = a;
    ls_data_out[1] = b;
    ls_data_out[2] = c;
    ls_data_out[3] = d;
    FormatAndTxLon();
}

// The long-form master-synchronisation message: bias x 200 and the word.
inline void send_master_sync(REAL bias, uint16 word) {
    const uint16 b = scaled(bias, 200.0f);
    MasterSyncOutBuffer[18] = static_cast<uint8>(b >> 8);
    MasterSyncOutBuffer[19] = static_cast<uint8>(b & 0xFF);
    MasterSyncOutBuffer[20] = static_cast<uint8>(word >> 8);
    MasterSyncOutBuffer[21] = static_cast<uint8>(word & 0xFF);
    (void)lon_write(MasterSyncOutBuffer, 0);
}

// The tie-breaker value bits of the four inputs (W 8, X 4, Y 2, Z 1).
inline uint16 tie_values(INTEGER w, INTEGER x, INTEGER y, INTEGER z) {
    return static_cast<uint16>((w == 1 ? 8 : 0) | (x == 1 ? 4 : 0) | (y == 1 ? 2 : 0) | (z == 1 ? 1 : 0));
}

// Start or stop data of the masters' commands, and the survey of them that the
// utility and the tie-breaker share.
struct CommandSurvey {
    int arb_nodes = 0, ready_nodes = 0;
    bool completed = false;
};

}  // namespace pmnunit
