/* Models of the CAN data items in the simulation model library. A simulation
 * build's CAN message blocks take each received item from its simulated registers
 * and put each transmitted one into them; these routines turn the host's value into
 * those registers and back. A 32-bit value (the IEEE single pattern of an analog
 * item, the field of an integer item) is split into two 16-bit words: a read model
 * is passed the pair low word first, a write model high word first, as the
 * generated calls name them. */
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "sim_op.h"

static void put_pair(uint32_t v, sim_word *hi, sim_word *lo) {
    *hi = (sim_word)(v >> 16);
    *lo = (sim_word)(v & 0xFFFFu);
}

static uint32_t get_pair(const sim_word *hi, const sim_word *lo) { return ((uint32_t)*hi << 16) | (uint32_t)*lo; }

void CanReadA(float *in, sim_word *ValAddrLo, sim_word *ValAddrHi) {
    uint32_t bits;
    memcpy(&bits, in, sizeof bits);
    put_pair(bits, ValAddrHi, ValAddrLo);
}

/* The host's value is the item's field as an integer: a fraction is cut toward zero,
 * a value outside the 32-bit range is held at its end (a negative value gives the
 * field's two's complement, which the block masks to its width). */
void CanReadI(float *in, sim_word *ValAddrLo, sim_word *ValAddrHi) {
    const double v = *in;
    int64_t i;
    if (!(v == v))
        i = 0;
    else if (v >= 4294967295.0)
        i = 4294967295LL;
    else if (v <= -2147483648.0)
        i = -2147483648LL;
    else
        i = (int64_t)v;
    put_pair((uint32_t)i, ValAddrHi, ValAddrLo);
}

void CanWriteA(float *out1, sim_word *ValAddrHi, sim_word *ValAddrLo) {
    const uint32_t bits = get_pair(ValAddrHi, ValAddrLo);
    memcpy(out1, &bits, sizeof bits);
}

/* The field as the frame carries it, unsigned. */
void CanWriteI(float *out1, sim_word *ValAddrHi, sim_word *ValAddrLo) {
    *out1 = (float)get_pair(ValAddrHi, ValAddrLo);
}
