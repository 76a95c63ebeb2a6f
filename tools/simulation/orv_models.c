/* Models of the analog combo module's channels: each step a host's engineering
 * value becomes the converter word that the channel's I/O code reads, and the word
 * that an output channel's code wrote becomes the engineering value the host takes.
 * The converter scales are the module's: 2621.4 counts per mA on an input, 163.8
 * counts per mA on an output, and the cold-junction sensor's 0.00763 degrees C per
 * count from -300.010377 degrees C. A host value is the block's output: the models
 * undo the block's GAIN and OFFSET (out = OFFSET + GAIN x value). */
#include <math.h>
#include <string.h>

#include "BzAnalogIns.h"
#include "BzEngineSpeed.h"
#include "BzTempTables.h"
#include "BzTurbineSpeed.h"
#include "hardware.h"
#include "sim_op.h"

/* The cold junction that the thermocouple models compensate for (see Ai_Tc_Orv). */
static double last_cold_junction_c = 25.0;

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

/* A CPU-board 4-20 mA input (AI_1 to AI_6 at 0xF00200 to 0xF00700): the loop current
 * in mA that the board's converter reports, as a REAL over the two registers (high
 * half first). The board's calibration is taken as its defaults (gain 1, offset 0). */
void Ai_420_Orv_R5200(float *in, float gain, float offset, float val_lo, float val_hi, sim_word *ValAddrHi,
                      sim_word *ValAddrLo, int modFault) {
    (void)modFault;
    const double x = untrim(*in, gain, offset);
    float ma = (float)(val_hi != val_lo ? 4.0 + 16.0 * (x - val_lo) / ((double)val_hi - val_lo) : 4.0);
    if (!(ma > 0.0f)) ma = 0.0f;
    unsigned int bits;
    memcpy(&bits, &ma, sizeof bits);
    *ValAddrHi = (sim_word)(bits >> 16);
    *ValAddrLo = (sim_word)(bits & 0xFFFFu);
}

/* The board's input read of the simulation library: the current that the input's
 * model put on its registers; inputs other than 1 to 6 are faulted. */
REAL ReadAnalogIn(int input, int *fault) {
    int ignored = 0;
    if (fault == 0) fault = &ignored;
    if (input < 1 || input > 6) {
        *fault = 1;
        return 0.0f;
    }
    *fault = 0;
    return QXIO_vmeRdReal(0xF00000u + 0x100u * (unsigned)(input + 1));
}

/* A CPU-board 4-20 mA output: the board's output word (1706.68 counts per mA, the
 * board's default calibration) back in engineering units; the read-back word shows
 * the current driven, or none while the host sets the loop's fault (1 = open). */
void Ao_420_Orv_R5200(float *out, float gain, float offset, float val_4, float val_20, int fault, sim_word *outAddrHi,
                      sim_word *outAddrLo, sim_word *CurrAddrHi, sim_word *CurrAddrLo, sim_word *FltAddr, int modFault) {
    (void)outAddrLo;
    (void)modFault;
    const double ma = *outAddrHi / 1706.68;
    const double x = val_4 + (ma - 4.0) / 16.0 * ((double)val_20 - val_4);
    *out = (float)untrim(x, gain, offset);
    *CurrAddrHi = fault != 0 ? 0 : *outAddrHi;
    *CurrAddrLo = 0;
    *FltAddr = (sim_word)(fault != 0);
}

/* The on-board speed channels' pass in the simulation library: the speed models put
 * the speed and its derivative into the channel's record (RetrieveInputData); here
 * only the status follows from them: no pulses, or below a fiftieth of the range. */
void RunTss(int channel) {
    if (channel != 0 && channel != 1) return;
    BzTssData *d = &stBzTssData[channel];
    d->Events &= ~(uint32)(TSS_BELOW_MIN | TSS_BELOW_ABS_MIN);
    if (!(d->SpeedHz > 0.0f))
        d->Events |= TSS_BELOW_MIN | TSS_BELOW_ABS_MIN;
    else if (d->SpeedHz < d->FreqRange / 50.0f)
        d->Events |= TSS_BELOW_MIN;
}

/* Block units: 1 Fahrenheit, otherwise Celsius; host units: 0 Celsius, 1 Fahrenheit. */
void Ai_Cj_Orv(float *in, int kep_units, int units, float gain, float offset, sim_word *ValAddr, int modFault) {
    (void)modFault;
    const double c_host = units == 1 ? (*in - 32.0) / 1.8 : *in;
    const double block = kep_units == 1 ? c_host * 1.8 + 32.0 : c_host;
    const double x = untrim(block, gain, offset);
    const double c = kep_units == 1 ? (x - 32.0) / 1.8 : x;
    *ValAddr = to_word((c + 300.010377) / 0.00763);
    last_cold_junction_c = *ValAddr * 0.00763 - 300.010377;
}

/* Temperature inputs: the channel code turns the converter word into degrees C
 * through the module's segment tables; the models find the word whose reading is
 * nearest the wanted temperature by bisection over that same reading, which rises
 * with the word (limits saturate rather than wrap, as the code reads every word of
 * the working range). */
static int seg_index(float x) {
    const int i = (int)(x < 0.0f ? x - 0.5f : x + 0.5f);
    return i < 0 ? 0 : i > 63 ? 63 : i;
}

/* Reading in degrees C of RTD word w (CURVE 1 or 2, RTD_TYPE 1 = 100 ohm). */
static float rtd_reading(long w, int curve, int ohm100) {
    const int c = curve == 2 ? 1 : 0;
    const float ratio = ((float)81977629.0 + (float)w * (float)117814.508) /
                        ((float)122814.469 - (float)w * (float)0.0762951095);
    long t = ratio > 65535.0f ? 65535 : ratio < 0.0f ? 0 : (long)ratio;
    if (ohm100) t = (t - 0x7fff) * 2 + 0x7fff;
    if (t < 0) t = 0;
    if (t > 65535) t = 65535;
    const int i = seg_index((float)(t - RTDindexOffset[c]) / RTDindexGain[c]);
    return (float)t * RTDgain[c][i] + RTDoffset[c][i];
}

/* Reading in degrees C of thermocouple word w (TC_TYPE 1..7) against a cold
 * junction at cj degrees C, as the channel code compensates it. */
static float tc_reading(long w, int type, float cj) {
    const int t = type >= 1 && type <= 7 ? type - 1 : 0;
    if (cj > 85.0f) cj = 85.0f;
    if (cj < -40.0f) cj = -40.0f;
    int ci = (int)((cj + 40.0f) / 1.953126f + 0.5f);
    if (ci > 63) ci = 63;
    const float cjr = cj * CJgain[t][ci] + CJoffset[t][ci];
    long v = w + (long)(cjr < 0.0f ? cjr - 0.5f : cjr + 0.5f);
    if (v > TCHighLimit[t]) v = TCHighLimit[t];
    if (v < TCLowLimit[t]) v = TCLowLimit[t];
    const int i = seg_index((float)(v - TCindexOffset[t]) / TCindexGain[t]);
    return (float)v * TCgain[t][i] + TCoffset[t][i];
}

typedef float (*reading_fn)(long w, int a, float b);
static float rtd_adapter(long w, int a, float b) {
    (void)b;
    return rtd_reading(w, a & 0xFF, (a >> 8) != 0);
}
static float tc_adapter(long w, int a, float b) { return tc_reading(w, a, b); }

/* The word of [lo, hi] whose reading is nearest `want`. */
static sim_word nearest_word(reading_fn f, int a, float b, long lo, long hi, double want) {
    long l = lo, h = hi;
    while (l < h) {
        const long m = l + (h - l) / 2;
        if (f(m, a, b) < want)
            l = m + 1;
        else
            h = m;
    }
    if (l > lo && fabs(f(l - 1, a, b) - want) <= fabs(f(l, a, b) - want)) --l;
    return (sim_word)l;
}

/* A host temperature in the host's units (0 C, 1 F) as degrees C of the channel's
 * reading before the block's trim, in the block's units (kep_units 1 F). */
static double reading_c(double v, int kep_units, int units, double gain, double offset) {
    const double c_host = units == 1 ? (v - 32.0) / 1.8 : v;
    const double block = kep_units == 1 ? c_host * 1.8 + 32.0 : c_host;
    const double x = untrim(block, gain, offset);
    return kep_units == 1 ? (x - 32.0) / 1.8 : x;
}

void Ai_Rtd_Orv(float *in, int kep_units, int units, int type, int curve, float gain, float offset, sim_word *ValAddr,
                int modFault) {
    (void)modFault;
    const double want = reading_c(*in, kep_units, units, gain, offset);
    *ValAddr = nearest_word(rtd_adapter, (curve & 0xFF) | (type == 1 ? 0x100 : 0), 0.0f, 0, 65535, want);
}

/* The cold junction that the thermocouple models compensate for: the temperature
 * last given to a cold-junction sensor model (degrees C), 25 degrees C before any.
 * The channel code compensates with its CJ input, which in an application is as a
 * rule the module's cold-junction sensor; a thermocouple whose CJ input is another
 * value reads the difference. */

void Ai_Tc_Orv(float *in, int kep_units, int units, int type, float gain, float offset, sim_word *ValAddr,
               int modFault) {
    (void)modFault;
    const int t = type >= 1 && type <= 7 ? type - 1 : 0;
    const double want = reading_c(*in, kep_units, units, gain, offset);
    *ValAddr = nearest_word(tc_adapter, t + 1, (float)last_cold_junction_c, TCLowFail[t], 65535, want);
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

/* ---- The power-sensing module --------------------------------------------------- */

/* A 16.16 word of the module as its high and low registers. */
static double get1616(const sim_word *hi, const sim_word *lo) {
    const unsigned int bits = ((unsigned int)*hi << 16) | *lo;
    int v;
    memcpy(&v, &bits, sizeof v);
    return v / 65536.0;
}

static void put1616(sim_word *hi, sim_word *lo, double v) {
    double scaled = v * 65536.0;
    if (!(scaled == scaled)) scaled = 0.0;
    if (scaled > 2147483647.0) scaled = 2147483647.0;
    if (scaled < -2147483648.0) scaled = -2147483648.0;
    const int fixed = (int)(scaled < 0.0 ? scaled - 0.5 : scaled + 0.5);
    unsigned int bits;
    memcpy(&bits, &fixed, sizeof bits);
    *hi = (sim_word)(bits >> 16);
    *lo = (sim_word)(bits & 0xFFFFu);
}

/* A bias output's percentage of its range back to the block's input: the channel
 * code sends top + span x (x - VAL_MAX) / (VAL_MAX - VAL_MIN) percent, held to 0..100. */
static void bias_output(float *out, float gain, float offset, float val_min, float val_max, double span, double top,
                        const sim_word *hi, const sim_word *lo) {
    if (val_max == val_min) {
        *out = (float)untrim(val_min, gain, offset);
        return;
    }
    const double pct = get1616(hi, lo);
    const double x = val_max + (pct - top) * ((double)val_max - val_min) / span;
    *out = (float)untrim(x, gain, offset);
}

/* Speed bias output: type 1 is 4-20 mA (16 to 80 % of the range), any other the
 * full range. */
void Ao_Sb_Orv(float *out, float gain, float offset, float val_min, float val_max, int type, sim_word *outAddrHi,
               sim_word *outAddrLo, int modFault) {
    (void)modFault;
    if (type == 1)
        bias_output(out, gain, offset, val_min, val_max, 64.0, 80.0, outAddrHi, outAddrLo);
    else
        bias_output(out, gain, offset, val_min, val_max, 100.0, 100.0, outAddrHi, outAddrLo);
}

/* Voltage bias output: 1 4-20 mA, 2 0-5 V, 3 +-3 V, otherwise 500 Hz PWM. */
void Ao_Vb_Orv(float *out, float gain, float offset, float val_min, float val_max, int type, sim_word *outAddrHi,
               sim_word *outAddrLo, int modFault) {
    (void)modFault;
    static const double span[] = {64.0, 100.0, 33.333333, 11.111111}, top[] = {80.0, 100.0, 66.666666, 55.555555};
    const int k = type >= 1 && type <= 3 ? type - 1 : 3;
    bias_output(out, gain, offset, val_min, val_max, span[k], top[k], outAddrHi, outAddrLo);
}

/* Unit code of a kind of value: 1 (V, A, W) up to 4 (giga), the smallest in which
 * the largest value of the kind stays below 32767. */
static unsigned unit_code(double largest, double *scale) {
    unsigned code = 1;
    *scale = 1.0;
    while (code < 4 && fabs(largest) / *scale >= 32767.0) {
        ++code;
        *scale *= 1000.0;
    }
    return code;
}

/* A PT/CT channel: the host's frequency, dead bus, phase angle (radians), average
 * voltage and current, three-phase watts, volt-amperes, vars and power factor,
 * negative-sequence voltage and current and the current's and voltage's harmonic
 * distortion become the measurement bank the channel code reads, each phase
 * carrying the average (a third of a total). Voltages, currents and powers are put
 * in the units the module would report them in; the data counter advances every
 * eighth step, as the module's does every 40 ms, so the channel code takes new
 * readings. The configuration the application writes is not needed. */
void PtCt(float *val1, float *val2, float *val3, float *val4, float *val5, float *val6, float *val7, float *val8, float *val9, float *val10, float *val11, float *val12, float *val13, int chan,
          sim_word *PtUnitsAddr, sim_word *CtUnitsAddr, sim_word *PwrUnitsAddr, sim_word *DeadBusAddr,
          sim_word *InputSwapAddr, sim_word *FreqAddrHi, sim_word *FreqAddrLo, sim_word *PTAAddrHi,
          sim_word *PTAAddrLo, sim_word *PTBAddrHi, sim_word *PTBAddrLo, sim_word *PTCAddrHi, sim_word *PTCAddrLo,
          sim_word *VAveAddrHi, sim_word *VAveAddrLo, sim_word *CTAAddrHi, sim_word *CTAAddrLo, sim_word *CTBAddrHi,
          sim_word *CTBAddrLo, sim_word *CTCAddrHi, sim_word *CTCAddrLo, sim_word *IAveAddrHi, sim_word *IAveAddrLo,
          sim_word *WAAddrHi, sim_word *WAAddrLo, sim_word *WBAddrHi, sim_word *WBAddrLo, sim_word *WCAddrHi,
          sim_word *WCAddrLo, sim_word *VAAAddrHi, sim_word *VAAAddrLo, sim_word *VABAddrHi, sim_word *VABAddrLo,
          sim_word *VACAddrHi, sim_word *VACAddrLo, sim_word *VARAAddrHi, sim_word *VARAAddrLo, sim_word *VARBAddrHi,
          sim_word *VARBAddrLo, sim_word *VARCAddrHi, sim_word *VARCAddrLo, sim_word *PFAAddrHi, sim_word *PFAAddrLo,
          sim_word *PFBAddrHi, sim_word *PFBAddrLo, sim_word *PFCAddrHi, sim_word *PFCAddrLo, sim_word *WTotalAddrHi,
          sim_word *WTotalAddrLo, sim_word *VATotalAddrHi, sim_word *VATotalAddrLo, sim_word *VARTotalAddrHi,
          sim_word *VARTotalAddrLo, sim_word *PFTotalAddrHi, sim_word *PFTotalAddrLo, sim_word *PhaseAAddrHi,
          sim_word *PhaseAAddrLo, sim_word *PhaseBAddrHi, sim_word *PhaseBAddrLo, sim_word *PhaseCAddrHi,
          sim_word *PhaseCAddrLo, sim_word *LCK0AddrHi, sim_word *LCK0AddrLo, sim_word *PTAGainAddrHi,
          sim_word *PTAGainAddrLo, sim_word *PTBGainAddrHi, sim_word *PTBGainAddrLo, sim_word *PTCGainAddrHi,
          sim_word *PTCGainAddrLo, sim_word *PTRatioAddrHi, sim_word *PTRatioAddrLo, sim_word *PTHwRangeAddr,
          sim_word *CTAGainAddrHi, sim_word *CTAGainAddrLo, sim_word *CTBGainAddrHi, sim_word *CTBGainAddrLo,
          sim_word *CTCGainAddrHi, sim_word *CTCGainAddrLo, sim_word *CTRatioAddrHi, sim_word *CTRatioAddrLo,
          sim_word *NegPHVoltAddrHi, sim_word *NegPHVoltAddrLo, sim_word *NegPHCurrAddrHi, sim_word *NegPHCurrAddrLo,
          sim_word *THDCurrAddrHi, sim_word *THDCurrAddrLo, sim_word *THDVoltAddrHi, sim_word *THDVoltAddrLo,
          sim_word *LineCfgAddr, sim_word *Phase3Addr, sim_word *SmplTypeAddr, sim_word *RotTypeAddr,
          sim_word *SysFreqAddr, int modFault) {
    (void)chan;
    (void)modFault;
    (void)LCK0AddrHi;
    (void)LCK0AddrLo;
    (void)PTAGainAddrHi;
    (void)PTAGainAddrLo;
    (void)PTBGainAddrHi;
    (void)PTBGainAddrLo;
    (void)PTCGainAddrHi;
    (void)PTCGainAddrLo;
    (void)PTRatioAddrHi;
    (void)PTRatioAddrLo;
    (void)PTHwRangeAddr;
    (void)CTAGainAddrHi;
    (void)CTAGainAddrLo;
    (void)CTBGainAddrHi;
    (void)CTBGainAddrLo;
    (void)CTCGainAddrHi;
    (void)CTCGainAddrLo;
    (void)CTRatioAddrHi;
    (void)CTRatioAddrLo;
    (void)LineCfgAddr;
    (void)Phase3Addr;
    (void)SmplTypeAddr;
    (void)RotTypeAddr;
    (void)SysFreqAddr;
    double vs, is, ps;
    const double volts = *val4, amps = *val5, watts = *val6, va = *val7, vars = *val8;
    const unsigned pt = unit_code(volts, &vs), ct = unit_code(amps, &is);
    double largest = fabs(watts);
    if (fabs(va) > largest) largest = fabs(va);
    if (fabs(vars) > largest) largest = fabs(vars);
    const unsigned pwr = unit_code(largest, &ps);
    const unsigned dead = *val2 != 0.0f ? 1u : 0u;
    /* A byte at an even address is the high byte of its word, at an odd one the low. */
    *PtUnitsAddr = (sim_word)((pt << 8) | ct);
    *CtUnitsAddr = (sim_word)ct;
    *PwrUnitsAddr = (sim_word)((pwr << 8) | dead);
    *DeadBusAddr = (sim_word)dead;
    /* The counter in the high byte, the steps since it last advanced in the low. */
    unsigned counter = (unsigned)(*InputSwapAddr >> 8), steps = (unsigned)(*InputSwapAddr & 0xFFu) + 1u;
    if (steps >= 8u) {
        steps = 0;
        counter = (counter + 1u) & 0xFFu;
    }
    *InputSwapAddr = (sim_word)((counter << 8) | steps);

    put1616(FreqAddrHi, FreqAddrLo, *val1);
    put1616(PTAAddrHi, PTAAddrLo, volts / vs);
    put1616(PTBAddrHi, PTBAddrLo, volts / vs);
    put1616(PTCAddrHi, PTCAddrLo, volts / vs);
    put1616(VAveAddrHi, VAveAddrLo, volts / vs);
    put1616(CTAAddrHi, CTAAddrLo, amps / is);
    put1616(CTBAddrHi, CTBAddrLo, amps / is);
    put1616(CTCAddrHi, CTCAddrLo, amps / is);
    put1616(IAveAddrHi, IAveAddrLo, amps / is);
    put1616(WAAddrHi, WAAddrLo, watts / 3.0 / ps);
    put1616(WBAddrHi, WBAddrLo, watts / 3.0 / ps);
    put1616(WCAddrHi, WCAddrLo, watts / 3.0 / ps);
    put1616(VAAAddrHi, VAAAddrLo, va / 3.0 / ps);
    put1616(VABAddrHi, VABAddrLo, va / 3.0 / ps);
    put1616(VACAddrHi, VACAddrLo, va / 3.0 / ps);
    put1616(VARAAddrHi, VARAAddrLo, vars / 3.0 / ps);
    put1616(VARBAddrHi, VARBAddrLo, vars / 3.0 / ps);
    put1616(VARCAddrHi, VARCAddrLo, vars / 3.0 / ps);
    put1616(PFAAddrHi, PFAAddrLo, *val9);
    put1616(PFBAddrHi, PFBAddrLo, *val9);
    put1616(PFCAddrHi, PFCAddrLo, *val9);
    put1616(WTotalAddrHi, WTotalAddrLo, watts / ps);
    put1616(VATotalAddrHi, VATotalAddrLo, va / ps);
    put1616(VARTotalAddrHi, VARTotalAddrLo, vars / ps);
    put1616(PFTotalAddrHi, PFTotalAddrLo, *val9);
    put1616(PhaseAAddrHi, PhaseAAddrLo, *val3);
    put1616(PhaseBAddrHi, PhaseBAddrLo, *val3);
    put1616(PhaseCAddrHi, PhaseCAddrLo, *val3);
    put1616(NegPHVoltAddrHi, NegPHVoltAddrLo, *val10 / vs);
    put1616(NegPHCurrAddrHi, NegPHCurrAddrLo, *val11 / is);
    put1616(THDCurrAddrHi, THDCurrAddrLo, *val12);
    put1616(THDVoltAddrHi, THDVoltAddrLo, *val13);
}

/* ---- The CPU board's engine speed inputs ----------------------------------------- */

static void put_real(sim_word *hi, sim_word *lo, float v) {
    unsigned int bits;
    memcpy(&bits, &v, sizeof bits);
    *hi = (sim_word)(bits >> 16);
    *lo = (sim_word)(bits & 0xFFFFu);
}

/* The host's speed and derivative in the block's units (RPM with the block's teeth,
 * or Hz) as the tooth frequency and its rate of change, REALs over two registers
 * each (high half first), and whether this step closes a new sample. */
void Ai_Mpu_Eng(float *in1, float *in2, float *in3, int Num_Teeth, int Hz_Rpm, sim_word *FreqAddrHi,
                sim_word *FreqAddrLo, sim_word *DerivAddrHi, sim_word *DerivAddrLo, sim_word *NewSpeedAddr,
                int modFault) {
    (void)modFault;
    const double hz_per_unit = Hz_Rpm != 0 ? (Num_Teeth > 0 ? Num_Teeth : 1) / 60.0 : 1.0;
    put_real(FreqAddrHi, FreqAddrLo, (float)(*in1 * hz_per_unit));
    put_real(DerivAddrHi, DerivAddrLo, (float)(*in2 * hz_per_unit));
    *NewSpeedAddr = (sim_word)(*in3 != 0.0f);
}

/* The engine speed routines of the simulation library over the models' registers
 * (channel c at 0xF00000 + 0x100 c): no speed is a lost signal, as a wheel without
 * teeth is on the board. */
static unsigned mpu_register(int channel) { return 0xF00000u + 0x100u * (unsigned)channel; }

int IsSpeedNew(int channel) {
    if (channel != 0 && channel != 1) return SS_SPEED_ERROR;
    if (!(QXIO_vmeRdReal(mpu_register(channel)) > 0.0f)) return SS_SPEED_ERROR;
    return QXIO_vmeRdUint16(mpu_register(channel) + 8u) != 0 ? SS_SPEED_NEW : SS_SPEED_OLD;
}

REAL ReadSpeedInput(int channel) {
    if (channel != 0 && channel != 1) return 0.0f;
    const REAL v = QXIO_vmeRdReal(mpu_register(channel));
    return v > 0.0f ? v : 0.0f;
}

REAL ReadDerivativeInput(int channel) {
    if (channel != 0 && channel != 1) return 0.0f;
    if (!(QXIO_vmeRdReal(mpu_register(channel)) > 0.0f)) return 0.0f;
    const REAL d = QXIO_vmeRdReal(mpu_register(channel) + 4u);
    return isfinite(d) ? d : 0.0f;
}
