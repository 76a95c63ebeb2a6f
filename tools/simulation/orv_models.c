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

/* The count clock of a speed channel's frequency range (the range above the bound
 * takes the value; every lower range the last). */
static double count_clock(double range) {
    static const double rows[][2] = {{23218, 1056964608}, {21432, 981467136}, {19646, 1056964608},
                                     {17860, 830472192},  {16074, 754974720}, {14288, 905969664},
                                     {12502, 905969664},  {10716, 1056964608}, {8930, 905969664},
                                     {7144, 754970720},   {5358, 905969664},  {3572, 754970720}};
    for (unsigned i = 0; i < sizeof rows / sizeof rows[0]; ++i)
        if (range > rows[i][0]) return rows[i][1];
    return 905969664.0;
}

static void put32(sim_word *hi, sim_word *lo, unsigned long v) {
    *hi = (sim_word)((v >> 16) & 0xFFFFu);
    *lo = (sim_word)(v & 0xFFFFu);
}

/* Speed channel: the host's speed (the block's units, RPM with the block's teeth and
 * gear ratio) becomes the period count of the pulse train at the range the
 * application wrote into FreqRange, and its derivative (units per second) the count
 * change that the channel code turns back into it. Without pulses (speed 0 or below)
 * the status shows no signal and minimum speed; below a fiftieth of the range,
 * minimum speed. The status is the register's high byte. */
void TSS_Orv(float *spd_in, float *deriv_in, float max_speed, float gear_ratio, int num_teeth, sim_word *FreqRange,
             sim_word *Spd_Hi, sim_word *Spd_Lo, sim_word *Deriv_Hi, sim_word *Deriv_Lo, sim_word *SpdDeriv_Hi,
             sim_word *SpdDeriv_Lo, sim_word *Status, int modFault) {
    (void)modFault;
    double hz_per_unit = (double)num_teeth * gear_ratio / 60.0;
    if (hz_per_unit <= 0.0) hz_per_unit = 0.000001;
    double range = *FreqRange;
    if (range <= 0.0) {
        range = max_speed * hz_per_unit;
        if (range > 25000.0) range = 25000.0;
        if (range < 893.0) range = 893.0;
    }
    const double clock = count_clock(range);
    const double hz = *spd_in * hz_per_unit;
    unsigned long period = 0x7FFFFFFFul;
    long change = 0;
    if (hz > 0.0 && clock / hz < 2147483647.0) {
        period = (unsigned long)(clock / hz + 0.5);
        if (period == 0) period = 1;
        /* deriv = -1000 x (clock / hz_per_unit) x change / period^2 (x 8 at the lowest range) */
        const double p2 = (double)period * (double)period * (range <= 893.0 ? 8.0 : 1.0);
        double c = -(double)*deriv_in * p2 * hz_per_unit / (1000.0 * clock);
        if (c > 2147483647.0) c = 2147483647.0;
        if (c < -2147483648.0) c = -2147483648.0;
        change = (long)(c < 0.0 ? c - 0.5 : c + 0.5);
    }
    put32(Spd_Hi, Spd_Lo, period);
    put32(Deriv_Hi, Deriv_Lo, (unsigned long)change & 0xFFFFFFFFul);
    put32(SpdDeriv_Hi, SpdDeriv_Lo, period);
    const unsigned status = hz <= 0.0 ? 0x18u : hz < range / 50.0 ? 0x08u : 0u;
    *Status = (sim_word)(status << 8);
}

void Ao_420_Orv(float *out, float gain, float offset, float val_4, float val_20, sim_word *outAddr, int modFault) {
    (void)modFault;
    const double ma = *outAddr / 163.8;
    const double x = val_4 + (ma - 4.0) / 16.0 * ((double)val_20 - val_4);
    *out = (float)untrim(x, gain, offset);
}
