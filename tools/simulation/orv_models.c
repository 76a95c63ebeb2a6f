/* Models of the analog combo module's channels: each step a host's engineering
 * value becomes the converter word that the channel's I/O code reads, and the word
 * that an output channel's code wrote becomes the engineering value the host takes.
 * The converter scales are the module's: 2621.4 counts per mA on an input, 163.8
 * counts per mA on an output, and the cold-junction sensor's 0.00763 degrees C per
 * count from -300.010377 degrees C. A host value is the block's output: the models
 * undo the block's GAIN and OFFSET (out = OFFSET + GAIN x value). */
#include "sim_op.h"

static sim_word to_word(double counts) {
    if (!(counts > 0.0)) return 0; /* also NaN */
    if (counts >= 65535.0) return 65535;
    return (sim_word)(counts + 0.5);
}

/* The value before the block's trim; a zero gain leaves the value as it is. */
static double untrim(double v, double gain, double offset) { return gain != 0.0 ? (v - offset) / gain : v; }

void Ai_420_Orv(float *in, float gain, float offset, float val_lo, float val_hi, sim_word *ValAddr, int modFault) {
    (void)modFault; /* the channel code takes a module fault from the module's fail flag */
    const double x = untrim(*in, gain, offset);
    const double ma = val_hi != val_lo ? 4.0 + 16.0 * (x - val_lo) / ((double)val_hi - val_lo) : 4.0;
    *ValAddr = to_word(ma * 2621.4);
}

/* Block units: 1 Fahrenheit, otherwise Celsius; host units: 0 Celsius, 1 Fahrenheit. */
void Ai_Cj_Orv(float *in, int kep_units, int units, float gain, float offset, sim_word *ValAddr, int modFault) {
    (void)modFault;
    const double c_host = units == 1 ? (*in - 32.0) / 1.8 : *in;
    const double block = kep_units == 1 ? c_host * 1.8 + 32.0 : c_host;
    const double x = untrim(block, gain, offset);
    const double c = kep_units == 1 ? (x - 32.0) / 1.8 : x;
    *ValAddr = to_word((c + 300.010377) / 0.00763);
}

void Ao_420_Orv(float *out, float gain, float offset, float val_4, float val_20, sim_word *outAddr, int modFault) {
    (void)modFault;
    const double ma = *outAddr / 163.8;
    const double x = val_4 + (ma - 4.0) / 16.0 * ((double)val_20 - val_4);
    *out = (float)untrim(x, gain, offset);
}
