/* Models of the analog I/O node's channels in the simulation model library. The
 * simulation build's FX_AI and FX_AO_420 point code reads the node's words from
 * simulated registers; these routines turn the host's values into those words and
 * the output words back into the host's values. */
#include "sim_op.h"

/* The host's value before the point's offset and gain. */
static double untrim(double v, double gain, double offset) { return gain != 0.0 ? (v - offset) / gain : v; }

/* The node's word of an input: 1024 counts per mA on the current range (VAL_MIN at
 * 4 mA, VAL_MAX at 20 mA; conf 1), 2048 per volt on the voltage range (VAL_MIN at
 * 0 V, VAL_MAX at 10 V); bit 15 and the fault register carry the host's fault. */
void FX_AI(float *in, float *in3, float gain, float offset, int conf, float val_min, float val_max, sim_word *Val,
           sim_word *FaultAddr) {
    const double x = untrim(*in, gain, offset);
    const double span = (double)val_max - val_min;
    double counts;
    if (conf == 1)
        counts = 1024.0 * (span != 0.0 ? 4.0 + 16.0 * (x - val_min) / span : 4.0);
    else
        counts = 2048.0 * (span != 0.0 ? 10.0 * (x - val_min) / span : 0.0);
    long w = counts < 0.0 ? 0 : (long)(counts + 0.5);
    if (w > 0x7FFF) w = 0x7FFF;
    const int fault = *in3 != 0.0f;
    *Val = (sim_word)(w | (fault ? 0x8000 : 0));
    *FaultAddr = (sim_word)(fault ? 1 : 0);
}

/* An output's word (mA times 1024) back into the point's demand: VAL_4 at 4 mA,
 * VAL_20 at 20 mA, before offset and gain. The node reads back the current it
 * drives; the host's fault becomes the point's fault. */
void FX_AO_420(float *out, float gain, float offset, float val_4, float val_20, int sd, float fault, sim_word *outAddr,
               sim_word *ReadBack, sim_word *fltAddr) {
    (void)sd; /* a shutdown output drives 0 mA, which its word already shows */
    const double ma = *outAddr / 1024.0;
    const double x = val_4 + (ma - 4.0) / 16.0 * ((double)val_20 - val_4);
    *out = (float)untrim(x, gain, offset);
    *ReadBack = *outAddr;
    *fltAddr = (sim_word)(fault != 0.0f ? 1 : 0);
}
