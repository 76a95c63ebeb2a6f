// What the files of the I/O node sequence share: the record's status word and
// 4-bit status fields, and the node's type code.
#pragma once

#include "FX_Plus_CanSupport.h"

namespace fxp {

inline CO_FX_PLUS_Status *status(const CO_FX_PLUS_Block &n) { return reinterpret_cast<CO_FX_PLUS_Status *>(n.Status_); }

// The 4-bit field k (0..7) of a status word.
inline int field(const int *word, int k) {
    return word == nullptr ? 0 : static_cast<int>((static_cast<uint32_t>(*word) >> (4 * k)) & 0xFu);
}
inline void set_field(int *word, int k, int code) {
    if (word == nullptr) return;
    uint32_t w = static_cast<uint32_t>(*word);
    w = (w & ~(0xFu << (4 * k))) | ((static_cast<uint32_t>(code) & 0xFu) << (4 * k));
    *word = static_cast<int>(w);
}
inline void or_field(int *word, int k, int code) {
    if (word == nullptr) return;
    *word = static_cast<int>(static_cast<uint32_t>(*word) | ((static_cast<uint32_t>(code) & 0xFu) << (4 * k)));
}

// Type code of a type word (bits 12..15), and whether the node is on the real-time network.
inline int type_code(uint32_t type_word) { return static_cast<int>((type_word >> 12) & 0xFu); }
inline bool real_time(uint32_t type_word) { return (type_word & 0x80000000u) != 0; }
// The node reports the type the application expects.
inline bool type_matches(const CO_FX_PLUS_Block &n) {
    return n.Node_Functionality_ != nullptr && static_cast<uint32_t>(*n.Node_Functionality_) == n.Node_Type_;
}

// The channel row c (1-based), or null when c is out of range.
inline const CO_FX_PLUS_Chan *channel(const CO_FX_PLUS_Block &n, int c) {
    if (n.Chan_Vars_ == nullptr || c < 1 || c > n.Num_Channels_) return nullptr;
    return reinterpret_cast<const CO_FX_PLUS_Chan *>(n.Chan_Vars_) + (c - 1);
}

// A retry of a failed step is allowed once: on a node with two ports, when the
// step's field held neither abort nor time-out before this failure. The field
// is tested bit by bit: while the retry waits its busy bit is OR-ed in over the
// first failure's code, and that must still count as a failure seen.
inline bool may_retry(const CO_FX_PLUS_Block &n, int previous) {
    return status(n)->Redun_Port && (previous & (IDREQSDOABORT_BIT | IDREQSDOTIMEOUT_BIT)) == 0;
}

// Milliseconds the transfers wait for an answer (the timer must exceed it).
constexpr int kAnswerTimeoutMs = 2000;

}  // namespace fxp

namespace fxp {
int channel_step(const CO_FX_PLUS_Block &n, bool &busy);
}
