// The rung interpreter: the condition of a rung from its contacts, then its
// output instructions (bits, one-shots, timers, counters, INTEGER and REAL
// arithmetic, comparisons, masks and shifts). Every word is reached through the
// address layer, so a program can touch nothing outside the mapped areas.

#include <cmath>
#include <cstring>

#include "ll_internal.h"

extern "C" {
// Evaluates rungs against a clock word set from outside, with all program data reached by address
// through rd and wr. calc_rung takes one rung, or a chain of them, gets its condition from
// contacts and passes that to execute for each output instruction. The result stored in the rung
// on one pass is the previous state that edge-triggered instructions see on the next. Timers,
// counters and one-shots keep their remaining state in their own records, so nothing carries over
// in this code's own variables.
unsigned int current_time = 0;
// While set, on_delay takes the last input as off, so an input that is already on starts its
// timing afresh.
unsigned char bFirstPass = 0;
}

namespace {

using ll::rd;
using ll::wr;

// A word with this bit set is forced: word-wide bit outputs and comparisons leave it unchanged.
constexpr uint32_t k_force = 0x10000u;
constexpr uint32_t k_oneshot_mask = 0x0F000000u;
constexpr uint32_t k_oneshot_bit = 0x01000000u;
constexpr uint32_t k_type_integer = 11, k_type_real = 12;

float as_real(uint32_t bits) {
    // Copying the bytes reinterprets the word without breaking the aliasing rules.
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

uint32_t real_bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// REAL to INTEGER, truncated toward zero; values outside the INTEGER range give
// its nearest end, NaN gives 0.
int32_t trunc_int(float f) {
    // NaN goes first because it would fail both range tests below, and casting it to an integer is
    // undefined.
    if (std::isnan(f)) return 0;
    // INT32_MAX has no exact float; 2^31 is the first value that does not fit, so the test
    // includes it.
    if (f >= 2147483648.0f) return INT32_MAX;
    if (f <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(f);
}

// An operand pair at p: its type code and the address of its value.
int32_t int_operand(uint32_t p) {
    // The pair holds an address, so even a constant is read through a second rd. A type other than
    // 11 is taken as REAL here, while real_operand takes one other than 12 as INTEGER.
    const uint32_t v = rd(rd(p + 4));
    return rd(p) == k_type_integer ? static_cast<int32_t>(v) : trunc_int(as_real(v));
}

float real_operand(uint32_t p) {
    const uint32_t v = rd(rd(p + 4));
    // An INTEGER beyond 24 bits is rounded: 16777217 becomes 16777216.
    return rd(p) == k_type_real ? as_real(v) : static_cast<float>(static_cast<int32_t>(v));
}

uint32_t raw_operand(uint32_t p) { return rd(rd(p + 4)); }

// Bit n of a word by an arithmetic shift; counts above 31 give the sign bit.
int tested_bit(uint32_t word, bool bit_set, uint32_t n) {
    // With no bit number given, a contact looks at bit 0 alone, so the force and one-shot marks
    // higher up do not count.
    if (!bit_set) return word & 1u;
    if (n > 31) return (word >> 31) & 1u;
    return (static_cast<int32_t>(word) >> n) & 1;
}

int operand_pairs(uint32_t code) {
    uint32_t element;
    return ll::instruction_shape(code, element);
}

// Names the words of a timer record. The accessors give addresses for rd and wr; preset() alone
// gives a value, read through the address stored in the record.
struct timer_words {
    uint32_t t;
    uint32_t done() const { return t; }
    uint32_t timing() const { return t + 4; }
    uint32_t last() const { return t + 8; }
    uint32_t elapsed() const { return t + 12; }
    uint32_t preset_addr() const { return t + 16; }
    uint32_t remaining() const { return t + 20; }
    uint32_t start() const { return t + 24; }
    uint32_t preset() const { return rd(rd(preset_addr())); }
};

uint32_t elapsed_since_start(const timer_words &tm) {
    const uint32_t now_word = current_time;
    uint32_t d;
    const uint32_t start = rd(tm.start());
    if (now_word >= start) {
        d = now_word - start;
    } else {
        // The clock reads lower than the start, so the start is moved to now and the interval
        // counts as 0. With start 200 and now 50 the unsigned difference would otherwise be a huge
        // time.
        wr(tm.start(), now_word);
        d = 0;
    }
    return d;
}

uint32_t saturated_sum(uint32_t a, uint32_t b) {
    const uint64_t s = uint64_t(a) + b;
    // Stops at the ceiling instead of wrapping, so a long accumulated time cannot fall back below
    // its preset.
    return s > 0xFFFFFFFAull ? 0xFFFFFFFAu : static_cast<uint32_t>(s);
}

// Four cases from the input now and on the last pass: idle, falling edge (reset), rising edge
// (start), and still on (measure). With preset 100 and start 1000, a pass at 1040 gives elapsed 40
// and remaining 60; one at 1105 gives 105 and sets done.
void on_delay(uint32_t t, bool rung, bool inverted) {
    const timer_words tm{t};
    const bool input = inverted ? !rung : rung;
    bool was = rd(tm.last()) != 0;
    // The record stores the raw rung state, so the inverted timer has to turn it round as it does
    // the input. The first-pass override comes after this so that it applies to the input as the
    // timer sees it.
    if (inverted) was = !was;
    if (bFirstPass) was = false;
    const uint32_t preset = tm.preset();
    if (!input && !was) {
        wr(tm.last(), rung);
    } else if (!input && was) {
        wr(tm.elapsed(), 0);
        wr(tm.done(), 0);
        wr(tm.timing(), 0);
        wr(tm.remaining(), preset);
        wr(tm.last(), rung);
    } else if (input && !was) {
        wr(tm.timing(), 1);
        wr(tm.start(), current_time);
        wr(tm.remaining(), preset);
        wr(tm.last(), rung);
    } else if (rd(tm.done()) == 0) {
        const uint32_t elapsed = elapsed_since_start(tm);
        wr(tm.elapsed(), elapsed);
        if (elapsed < preset) {
            wr(tm.remaining(), preset - elapsed);
        } else {
            wr(tm.remaining(), 0);
            wr(tm.done(), 1);
            wr(tm.timing(), 0);
        }
        wr(tm.last(), rung);
    }
}

// Adds up time over separate on periods: a falling edge keeps elapsed and done, and the total goes
// on from there. Clearing them is left to instruction 26.
void retentive(uint32_t t, bool rung) {
    const timer_words tm{t};
    const bool was = rd(tm.last()) != 0;
    const uint32_t preset = tm.preset();
    const bool done = rd(tm.done()) != 0;
    if (!rung && !was) {
        wr(tm.last(), 0);
    } else if (!rung && was) {
        wr(tm.timing(), 0);
        // The time between the last on pass and this one still counts.
        const uint32_t acc = saturated_sum(rd(tm.elapsed()), elapsed_since_start(tm));
        wr(tm.elapsed(), acc);
        if (!done) {
            if (acc < preset) {
                wr(tm.remaining(), preset - acc);
            } else {
                wr(tm.remaining(), 0);
                wr(tm.done(), 1);
            }
        }
        wr(tm.last(), 0);
    } else if (rung && !was) {
        if (!done) wr(tm.timing(), 1);
        wr(tm.start(), current_time);
        wr(tm.remaining(), preset - rd(tm.elapsed()));
        wr(tm.last(), 1);
    } else {
        const uint32_t acc = saturated_sum(rd(tm.elapsed()), elapsed_since_start(tm));
        wr(tm.elapsed(), acc);
        if (!done) {
            if (acc < preset) {
                wr(tm.timing(), 1);
            } else {
                wr(tm.timing(), 0);
                wr(tm.done(), 1);
            }
        }
        // Moving the start to now makes the next pass add only its own interval. From elapsed 300
        // and start 1000, passes at 1020 and 1045 give 320 and 345; with a fixed start the second
        // would give 365.
        wr(tm.start(), current_time);
        wr(tm.remaining(), preset - acc);
        wr(tm.last(), 1);
    }
}

// Counts on the rung's rising edge, taken from the rung's stored result. The record holds done,
// counting, last input, count and preset address. Up and down share the flag logic: with preset 3,
// going from 2 to 3 sets done, and going back to 2 clears it and sets counting.
void count(uint32_t c, bool rung, bool previous, bool up) {
    if (rung && !previous) {
        // Adding 0xFFFFFFFF is minus one; unsigned arithmetic lets the count wrap without
        // undefined behaviour.
        const int32_t n = static_cast<int32_t>(rd(c + 12) + (up ? 1u : 0xFFFFFFFFu));
        wr(c + 12, static_cast<uint32_t>(n));
        const int32_t preset = static_cast<int32_t>(rd(rd(c + 16)));
        if (n >= preset) {
            wr(c + 4, 0);
            wr(c, 1);
        } else if (n > 0) {
            wr(c + 4, 1);
            wr(c, 0);
        }
    }
    if (up) wr(c + 8, rung);
}

// Bit 0 is the output and bit 24 remembers that it has fired. A rung that stays on gives
// 0x01000001 on the first pass and 0x01000000 after that, until an off pass clears the word and
// arms it again. A forced word keeps its value and only the mark changes.
void one_shot(uint32_t w, bool rung) {
    const uint32_t v = rd(w);
    if (v & k_force) {
        wr(w, rung ? (v | k_oneshot_bit) : (v & ~k_oneshot_mask));
    } else if (!rung) {
        wr(w, 0);
    } else if ((v & k_oneshot_mask) == 0) {
        wr(w, 1u | k_oneshot_bit);
    } else {
        wr(w, k_oneshot_bit);
    }
}

bool forced(uint32_t w) { return (rd(w) & k_force) != 0; }

int32_t int_div(int32_t a, int32_t b) {
    if (b == 0) return 0;
    // This quotient does not fit in 32 bits and the division would be undefined.
    if (a == INT32_MIN && b == -1) return INT32_MIN;
    return a / b;
}

// Negative values and NaN fail the test and give 0.
float real_sqrt(float a) { return a > 0.0f ? std::sqrt(a) : 0.0f; }

uint32_t shift(uint32_t v, uint32_t n, bool left) {
    // Counts use six bits: 32 to 63 shift everything out, and 64 shifts by nothing.
    n &= 63u;
    if (n > 31) return 0;
    return left ? v << n : v >> n;
}

uint32_t rotate(uint32_t v, uint32_t n, bool left) {
    n &= 31u;
    // A count of 0 would need a shift by 32 below, which is undefined.
    if (n == 0) return v;
    return left ? (v << n) | (v >> (32 - n)) : (v >> n) | (v << (32 - n));
}

// Runs one output instruction at p; slots are the call's chain slots.
void execute(uint32_t p, bool rung, bool previous, uint32_t slots[6], bool &chained) {
    const uint32_t code = rd(p);
    // The destination address for most instructions, but a slot number for 4 and a bit number for
    // 16.
    const uint32_t d = rd(p + 4);
    const uint32_t a = p + 8, b = p + 16, c = p + 24;
    switch (code) {
    case 4:
        // Slot 0 stands for no slot, so only 1 to 5 are stored. The flag tells calc_rung to go on
        // to the next rung.
        if (d >= 1 && d <= 5) {
            slots[d] = rung;
            chained = true;
        }
        break;
    case 16: {
        const uint32_t target = rd(a + 4);
        switch (rd(a)) {
        case 17: rung ? set_bit_to_1(target, static_cast<int>(d)) : set_bit_to_0(target, static_cast<int>(d)); break;
        case 18: if (rung) set_bit_to_1(target, static_cast<int>(d)); break;
        case 19: if (rung) set_bit_to_0(target, static_cast<int>(d)); break;
        case 20:
            (rung && !previous) ? set_bit_to_1(target, static_cast<int>(d)) : set_bit_to_0(target, static_cast<int>(d));
            break;
        default: break;
        }
        break;
    }
    case 17: if (!forced(d)) wr(d, rung); break;
    case 18: if (rung && !forced(d)) wr(d, 1); break;
    case 19: if (rung && !forced(d)) wr(d, 0); break;
    case 20: one_shot(d, rung); break;
    case 21: on_delay(d, rung, false); break;
    case 22: on_delay(d, rung, true); break;
    case 23: retentive(d, rung); break;
    case 24: count(d, rung, previous, true); break;
    case 25: count(d, rung, previous, false); break;
    case 26:
        if (rung) {
            wr(d + 12, 0);
            // Restarting the interval keeps time from before the reset out of the next sum.
            wr(d + 24, current_time);
            wr(d, 0);
        }
        break;
    case 27:
        if (rung) {
            wr(d + 12, 0);
            wr(d, 0);
            wr(d + 4, 0);
        }
        break;
    case 28: case 35: if (rung) wr(d, 0); break;
    case 29: case 30: case 31: case 32: case 42: case 43: case 44:
        if (rung) {
            // Worked on as unsigned so that overflow wraps: 0x7FFFFFFF + 1 gives 0x80000000.
            const uint32_t x = static_cast<uint32_t>(int_operand(a)), y = static_cast<uint32_t>(int_operand(b));
            uint32_t r = 0;
            switch (code) {
            case 29: r = x + y; break;
            case 30: r = x - y; break;
            case 31: r = x * y; break;
            case 32: r = static_cast<uint32_t>(int_div(static_cast<int32_t>(x), static_cast<int32_t>(y))); break;
            case 42: r = x & y; break;
            case 43: r = x | y; break;
            default: r = x ^ y; break;
            }
            wr(d, r);
        }
        break;
    case 33: if (rung) wr(d, 0u - static_cast<uint32_t>(int_operand(a))); break;
    case 45: if (rung) wr(d, ~static_cast<uint32_t>(int_operand(a))); break;
    case 34:
        if (rung) {
            const bool real = rd(a) == k_type_real;
            const double v = real ? as_real(raw_operand(a)) : static_cast<int32_t>(raw_operand(a));
            wr(d, static_cast<uint32_t>(v > 0.0 ? trunc_int(static_cast<float>(std::sqrt(v))) : 0));
        }
        break;
    case 36: case 37: case 38: case 39:
        if (rung) {
            const float x = real_operand(a), y = real_operand(b);
            float r = code == 36 ? x + y : code == 37 ? x - y : code == 38 ? x * y : x / y;
            wr(d, real_bits(r));
        }
        break;
    case 40: if (rung) wr(d, real_bits(-real_operand(a))); break;
    case 41: if (rung) wr(d, real_bits(real_sqrt(real_operand(a)))); break;
    case 46: case 47: case 48: case 49: case 50: case 51:
        if (!forced(d)) {
            // An off rung writes 0 here, whereas the arithmetic instructions leave the last result
            // standing.
            bool r = false;
            if (rung) {
                const float x = real_operand(a), y = real_operand(b);
                switch (code) {
                case 46: r = x == y; break;
                case 47: r = x != y; break;
                case 48: r = x < y; break;
                case 49: r = x > y; break;
                case 50: r = x <= y; break;
                default: r = x >= y; break;
                }
            }
            wr(d, r ? 1 : 0);
        }
        break;
    case 52:
        if (!forced(d)) {
            const float x = real_operand(a), hi = real_operand(b), lo = real_operand(c);
            // Both limits belong to the range; the second operand is the high one and the third
            // the low one.
            wr(d, rung && lo <= x && x <= hi ? 1 : 0);
        }
        break;
    case 53: if (rung) wr(d, static_cast<uint32_t>(int_operand(a))); break;
    case 54: if (rung) wr(d, real_bits(real_operand(a))); break;
    case 56:
        if (rung) {
            const uint32_t mask = raw_operand(b);
            // Bits outside the mask keep their old value: source 0x1234, mask 0x00FF and
            // destination 0xABCD give 0xAB34.
            wr(d, (raw_operand(a) & mask) | (rd(d) & ~mask));
        }
        break;
    case 57:
        if (!forced(d)) {
            const uint32_t mask = raw_operand(c);
            wr(d, rung && (raw_operand(a) & mask) == (raw_operand(b) & mask) ? 1 : 0);
        }
        break;
    case 58: case 59: if (rung) wr(d, shift(raw_operand(a), raw_operand(b), code == 58)); break;
    case 60: case 61: if (rung) wr(d, rotate(raw_operand(a), raw_operand(b), code == 60)); break;
    case 62: case 63:
        if (rung) {
            const float x = real_operand(a), y = real_operand(b);
            // If either value is NaN the comparison fails and the first operand is returned.
            const float r = code == 62 ? (y < x ? y : x) : (y > x ? y : x);
            wr(d, real_bits(r));
        }
        break;
    default: break;
    }
}

// The rung condition from the contact list at p.
bool contacts(uint32_t p) {
    // The list is a set of series paths in parallel: 7 and 8 add a contact in series, 9 and 10
    // open the next path. Contacts 7 X, 7 Y, 9 Z, 7 W read as (X and Y) or (Z and W). An empty
    // list is true.
    bool cond = true, bit_set = false;
    uint32_t n = 0;
    for (;; p += 8) {
        const uint32_t code = rd(p), v = rd(p + 4);
        if (code == 16) {
            if (cond) {
                bit_set = true;
                n = v;
            }
        } else if (code == 7 || code == 8) {
            if (cond) {
                const int b = tested_bit(rd(v), bit_set, n);
                cond = code == 7 ? b != 0 : b == 0;
                bit_set = false;
            }
        } else if (code == 9 || code == 10) {
            // The path before this one conducts, so the remaining paths cannot change the result.
            if (cond) return true;
            const int b = tested_bit(rd(v), bit_set, n);
            cond = code == 9 ? b != 0 : b == 0;
        } else {
            return cond;
        }
        // A contact list that runs off its area ends there (the layer reads 0).
        if (lladdr::slot_of(p + 8, 8) < 0) return cond;
    }
}

}  // namespace

extern "C" {

void set_bit_to_1(uint32 word, int n) {
    const unsigned k = static_cast<unsigned>(n) & 63u;
    // A shift by more than 31 is undefined, so bit numbers 32 to 63 set nothing.
    if (k > 31) return;
    wr(word, rd(word) | (1u << k));
}

void set_bit_to_0(uint32 word, int n) {
    const unsigned k = static_cast<unsigned>(n) & 31u;
    wr(word, rd(word) & ~(1u << k));
}

void add_times(uint32 a, uint32 b, uint32 out) { wr(out, saturated_sum(rd(a), rd(b))); }

void sub_times(uint32 now, uint32 start, uint32 out) {
    const uint32_t n = rd(now), s = rd(start);
    if (n >= s) {
        wr(out, n - s);
    } else {
        // Same rule as elapsed_since_start: a clock below the start rewrites the start word and
        // gives 0.
        wr(start, n);
        wr(out, 0);
    }
}

// Evaluates the rung and, once an instruction 4 has run, the linked rungs that name a slot.
// Returns the last rung evaluated, which in a chain is not the argument.
uint32 calc_rung(uint32 rung) {
    uint32_t slots[6] = {0, 0, 0, 0, 0, 0};
    const uint32_t first = rung;
    bool chained = false;   // an instruction 4 ran during this call
    // A chain of rungs ends at the latest when it comes round to its first rung.
    for (unsigned guard = 0; guard < 0x10000u; ++guard) {
        const uint32_t slot = rd(rung + 28);
        bool cond;
        // A slot that is off, or not yet written in this call, holds the rung off without looking
        // at its contacts.
        if (slot >= 1 && slot <= 5 && slots[slot] == 0)
            cond = false;
        else
            cond = contacts(rung + 32);
        const uint32_t result = rd(rung + 20);
        // Read before the instructions run and overwritten only after them; otherwise no
        // instruction would see an edge.
        const bool previous = rd(result) != 0;
        uint32_t p = rd(rung + 12);
        for (unsigned n = 0; n < 0x40000u; ++n) {
            const uint32_t code = rd(p);
            if (code == 0 || code == 2) break;
            int state = 0;
            disableTMR(&state);
            // Instructions run on an off rung too, since outputs have to drop and timers have to
            // see their falling edge.
            execute(p, cond, previous, slots, chained);
            restoreTMR(state);
            p += 8u * static_cast<uint32_t>(1 + operand_pairs(code));
        }
        wr(result, cond ? 1 : 0);
        if (!chained) return rung;
        const uint32_t next = rd(rung + 4);
        if (next == first || rd(next + 28) == 0) return rung;
        rung = next;
    }
    return rung;
}

}  // extern "C"
