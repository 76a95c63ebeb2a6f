/* Models of the CANopen I/O node channels in the simulation model library. In a
 * simulation build the node's point blocks read the channel words the node would
 * send from simulated registers (and the output points write their commands into
 * them); these routines turn the host's values into those words, as the node
 * reports them, and the commands back into the host's values.
 *
 * An analog host value is the point's output in the units the host names (the
 * point's own units unless its units point says otherwise); the model converts it
 * to the point's units, undoes the point's gain and offset and encodes what the
 * node sends for that value: bit 15 the channel fault, bits 0..14 signed. */
#include <math.h>

#include "sim_op.h"

/* The 15-bit signed field of a channel word, held at its ends. */
static sim_word channel_word(double v) {
    long n = lround(v);
    if (n > 16383) n = 16383;
    if (n < -16384) n = -16384;
    return (sim_word)((unsigned long)n & 0x7FFFu);
}

static double untrim(double v, double gain, double offset) { return gain != 0.0 ? (v - offset) / gain : v; }
static double f_to_c(double f) { return (f - 32.0) / 1.8; }
static double c_to_f(double c) { return c * 1.8 + 32.0; }

/* Callendar-Van Dusen (IEC 60751): R/R0 at t degrees C for a platinum sensor of
 * alpha 0.00385 (curve 2) or 0.00392 (curve 1), and its inverse by bisection. */
typedef struct {
    double a, b, c;
} cvd;
static const cvd k_cvd_392 = {3.9787e-3, -5.8686e-7, -4.167e-12};
static const cvd k_cvd_385 = {3.9083e-3, -5.775e-7, -4.183e-12};
static double cvd_ratio(const cvd *k, double t) {
    double r = 1.0 + k->a * t + k->b * t * t;
    if (t < 0.0) r += k->c * (t - 100.0) * t * t * t;
    return r;
}
static double cvd_temperature(const cvd *k, double ratio) {
    double lo = -250.0, hi = 900.0;
    for (int i = 0; i < 80; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (cvd_ratio(k, mid) < ratio)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

/* Units codes: 0 degrees C, 1 degrees F, 2 ohms (the point's in kep_units, the
 * host's in tempType); ohms 1 a 100-ohm sensor, else 200; curve 1 American. */
void FX_RTD(float *in, float *in3, float gain, float offset, int kep_units, int tempType, int ohms, int curve,
            sim_word *Val, sim_word *FaultAddr) {
    const cvd *k = curve == 1 ? &k_cvd_392 : &k_cvd_385;
    const double r0 = ohms == 1 ? 100.0 : 200.0;
    const int fault = *in3 != 0.0f;
    double v = *in;
    /* The host's value in the point's units. */
    if (tempType != kep_units) {
        double c = tempType == 2 ? cvd_temperature(k, v / r0) : tempType == 1 ? f_to_c(v) : v;
        v = kep_units == 2 ? r0 * cvd_ratio(k, c) : kep_units == 1 ? c_to_f(c) : c;
    }
    v = untrim(v, gain, offset);
    /* What the node sends: 1/32 ohm (100 ohm) or 1/16 ohm (200 ohm), else 1/16
     * degree C (the point converts to F). */
    double counts;
    if (kep_units == 2)
        counts = v * (ohms == 1 ? 32.0 : 16.0);
    else
        counts = 16.0 * (kep_units == 1 ? f_to_c(v) : v);
    *Val = fault ? (sim_word)0x8000u : channel_word(counts);
    *FaultAddr = (sim_word)(fault ? 1 : 0);
}

/* Thermocouple: units 0 degrees C, 1 degrees F, 2 the EMF (host value in volts, a
 * point in mV); type 0 K, 1 J, 2 T, 3 B, 4 E, 5 N, 6 R, 7 S. The cold junction
 * (*in4) is in degrees C, or F when the host gives degrees F. A temperature for a
 * point in mV, or an EMF for a point in degrees, is taken as given in the point's
 * units (the model has no thermocouple tables). */
void FX_TC(float *in, float *in4, float *in3, float gain, float offset, int kep_units, int tcType, int tempType,
           sim_word *Val, sim_word *FaultAddr, sim_word *CJAddr) {
    static const int shift[8] = {18, 17, 19, 20, 17, 18, 19, 19};
    const int type = tcType >= 0 && tcType < 8 ? tcType : 0;
    const int fault = *in3 != 0.0f;
    double v = *in, cj = *in4;
    if (tempType == 1) cj = f_to_c(cj);
    if (kep_units == 2) {
        if (tempType == 2) v *= 1000.0;
    } else if (tempType != 2 && tempType != kep_units) {
        v = kep_units == 1 ? c_to_f(v) : f_to_c(v);
    }
    v = untrim(v, gain, offset);
    double counts;
    if (kep_units == 2)
        counts = v / 1000.0 * (double)(1u << shift[type]);
    else
        counts = (type == 2 || type == 4 ? 16.0 : 8.0) * (kep_units == 1 ? f_to_c(v) : v);
    *Val = fault ? (sim_word)0x8000u : channel_word(counts);
    *FaultAddr = (sim_word)(fault ? 1 : 0);
    {
        long c = lround(cj * 128.0);
        if (c < 0) c = 0;
        if (c > 65535) c = 65535;
        *CJAddr = (sim_word)c;
    }
}

/* A binary input: the channel's bit (index from 0) of the node's input word. */
void FX_BI(float *out, int chan, sim_word *ReadBack) {
    *ReadBack = (sim_word)(*out != 0.0f && chan >= 0 && chan < 16 ? 1u << chan : 0u);
}

/* A binary output: the command as the host's value, and the read-back bit the node
 * reports (active low: 0 while the output is on), inverted under a read-back error. */
void FX_BO(float *out, sim_word *outAddr, sim_word *ReadBack, sim_word ReadBackError) {
    const int on = *outAddr != 0;
    *out = on ? 1.0f : 0.0f;
    *ReadBack = (sim_word)((on != 0) == (ReadBackError != 0) ? 1 : 0);
}
