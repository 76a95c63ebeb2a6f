// Helpers the load-sharing unit routines share.
#pragma once


#include "pmn.h"

namespace pmnunit {

template <typename T, typename V>
inline void put(T *out, V value) {
    if (out) *out = static_cast<T>(value);
}

// A float scaled for a 16-bit message word, truncated toward zero. The word
// carries a signed number, so a value past either end is sent as the nearest
// end of [-32768, 32767] (200 % load goes out as 163.835 %, never as a
// negative load); not a number is sent as 0.
inline uint16 scaled_within(REAL value, REAL factor, double lo, double hi) {
    const double v = static_cast<double>(value) * static_cast<double>(factor);
    double w;
    if (!(v == v))
        w = 0;
    else if (v >= hi)
        w = hi;
    else if (v <= lo)
        w = lo;
    else
        w = static_cast<double>(static_cast<int32>(v));
    return static_cast<uint16>(static_cast<uint32>(static_cast<int32>(w)) & 0xFFFF);
}

inline uint16 scaled(REAL value, REAL factor) { return scaled_within(value, factor, -32768.0, 32767.0); }

// A word that every receiver reads as an unsigned number: [0, 65535].
inline uint16 scaled_unsigned(REAL value, REAL factor) { return scaled_within(value, factor, 0.0, 65535.0); }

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

// Units whose segment time-out expired neither hold this unit's grants nor
// count with theirs toward its token.
inline void token_drop_silent() {
    for (int i = 1; i <= 16; ++i)
        if (PmnNodes.activeBusSegTimeout[i] == 0) PmnTokenSilent(&PmnToken, i, my_node);
}

// Whether the unit requests the dead-bus token this pass: its request input,
// unless another unit with its own node number was heard, in which case a
// token it holds is given up at once.
inline int token_requesting(INTEGER db_request) {
    if (!PmnOwnNumberTaken()) return db_request == 1;
    if (PmnToken.token_status != 0) release_token(&PmnToken, 1, 1);
    return 0;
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
