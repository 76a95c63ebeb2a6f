/* The simulation model library: scaling models of the field-bus channels and the
 * watchdog word, and the bus access to a REAL as two simulated 16-bit registers. */
#include <string.h>

#include "sim_op.h"
#include "hardware.h"

unsigned short MisfireNewSpeed;

static float scale(float x, float from_lo, float from_hi, float to_lo, float to_hi) {
    if (from_hi == from_lo) return to_lo;
    return to_lo + (x - from_lo) * (to_hi - to_lo) / (from_hi - from_lo);
}

static float clamp_raw(float raw, int is_signed) {
    const float lo = is_signed ? -32768.0f : 0.0f, hi = is_signed ? 32767.0f : 65535.0f;
    if (raw < lo) return lo;
    if (raw > hi) return hi;
    return raw;
}

void FbusAi(float *val, float gain, float offset, float eng_hi, float eng_lo, float raw_hi, float raw_lo, float type,
            sim_word *vmeAddr) {
    /* The controller computes eng = gain * scaled(raw) + offset; the model inverts it. */
    const float g = gain == 0.0f ? 1.0f : gain;
    const float eng = (*val - offset) / g;
    const float raw = clamp_raw(scale(eng, eng_lo, eng_hi, raw_lo, raw_hi), type != 0.0f);
    const long word = raw < 0.0f ? (long)(raw - 0.5f) : (long)(raw + 0.5f);
    *vmeAddr = (sim_word)(word & 0xFFFF);
}

/* How far x lies outside the range between a and b. */
static float outside(float x, float a, float b) {
    const float lo = a < b ? a : b, hi = a < b ? b : a;
    return x < lo ? lo - x : (x > hi ? x - hi : 0.0f);
}

void FbusAo(float *val, float gain, float offset, float eng_hi, float eng_lo, float raw_hi, float raw_lo,
            sim_word *vmeAddr) {
    /* The controller writes the word of gain * value + offset scaled to the raw range,
     * limited to -32768..65535: a word of 0x8000 or more is negative when the raw
     * range reaches below 0. The model gives the block's value back. */
    const float as_unsigned = (float)*vmeAddr;
    const float as_signed = *vmeAddr >= 0x8000u ? as_unsigned - 65536.0f : as_unsigned;
    const float raw = outside(as_signed, raw_lo, raw_hi) < outside(as_unsigned, raw_lo, raw_hi) ? as_signed : as_unsigned;
    const float g = gain == 0.0f ? 1.0f : gain;
    *val = (scale(raw, raw_lo, raw_hi, eng_lo, eng_hi) - offset) / g;
}

void WatchDog(float *wd_ovrd, sim_word *Wd) { *Wd = (sim_word)(*wd_ovrd != 0.0f ? 1 : 0); }

/* A byte read of a module register: the byte of the simulated 16-bit register as the
 * bus places it (the even address is the word's high byte, the odd one its low byte). */
uint8 QXIO_vmeRdUint8(unsigned int address) {
    const uint16 w = QXIO_vmeRdUint16(address & ~1u);
    return (uint8)((address & 1u) ? (w & 0xFFu) : (w >> 8));
}

/* A REAL on the bus: the high 16 bits of its pattern at the address, the low 16 bits
 * at the address + 2, through the simulated word access of the library. */
REAL QXIO_vmeRdReal(unsigned int address) {
    const unsigned int bits = ((unsigned int)QXIO_vmeRdUint16(address) << 16) | QXIO_vmeRdUint16(address + 2);
    REAL v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

int QXIO_vmeWrReal(unsigned int address, REAL value) {
    unsigned int bits;
    memcpy(&bits, &value, sizeof bits);
    QXIO_vmeWrUint16(address, (uint16)(bits >> 16));
    QXIO_vmeWrUint16(address + 2, (uint16)(bits & 0xFFFF));
    return 0;
}

/* A byte written to a module register lands in the simulated register of its own
 * address, where the models declare each byte register the application writes. */
int QXIO_vmeWrUint8(unsigned int address, uint8 value) {
    QXIO_vmeWrUint16(address, value);
    return 0;
}

/* A signed 16.16 word on the bus: its high 16 bits at the address, the low at + 2. */
REAL QXIO_vmeRdReal1616(unsigned int address) {
    const unsigned int bits = ((unsigned int)QXIO_vmeRdUint16(address) << 16) | QXIO_vmeRdUint16(address + 2);
    int v;
    memcpy(&v, &bits, sizeof v);
    return (REAL)(v / 65536.0);
}

int QXIO_vmeWrReal1616(unsigned int address, REAL value) {
    double scaled = (double)value * 65536.0;
    /* Values outside the 16.16 range saturate; NaN gives 0. */
    if (!(scaled == scaled)) scaled = 0.0;
    if (scaled > 2147483647.0) scaled = 2147483647.0;
    if (scaled < -2147483648.0) scaled = -2147483648.0;
    const int fixed = (int)scaled;
    unsigned int bits;
    memcpy(&bits, &fixed, sizeof bits);
    QXIO_vmeWrUint16(address, (uint16)(bits >> 16));
    QXIO_vmeWrUint16(address + 2, (uint16)(bits & 0xFFFF));
    return 0;
}
