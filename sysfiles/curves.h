/* Breakpoint curves of the curve blocks.
 *
 * CURVES_2 keeps a constant table of rows {x, y, m}: a breakpoint and the slope of the
 * segment that starts there (the last row's slope is 0); its generated code searches
 * the segment and interpolates itself. A curve whose breakpoints are inputs keeps
 * the addresses of its breakpoint, point and slope storage instead.
 *
 * CURVES_3 keeps a row table of num_x rows of num_y values, row by row. The first row
 * holds the Y breakpoints from its second value on, the first column the X
 * breakpoints from its second row on; value [i][j] (i, j >= 1) is the output at X
 * breakpoint i and Y breakpoint j. curves_3 interpolates bilinearly in the grid
 * cell that holds (x_input, y_input); beyond the outer breakpoints the outer cells
 * extend linearly, as the 2-D curves do. last_x and last_y hold the row and column
 * of the cell's lower corner (from 1), where the next search starts; both start at
 * 1. Breakpoints rise strictly. */
#ifndef CURVES_H
#define CURVES_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct curves_2 {
    REAL x_input;
    REAL y_input;
    REAL m_input;
};

struct curves_2A {
    REAL *x_input;
    REAL *y_input;
    REAL *m_input;
};

struct curves3 {
    REAL x_input;
    REAL y_input;
    int num_y;
    int num_x;
    INTEGER *last_x;
    INTEGER *last_y;
    const REAL *cptr;
    REAL *output;
};

void curves_3(struct curves3 *c);

/* Multi-slope curves (CURVE_2D_S from its inputs): each routine leaves in B and M of
 * the segments it names the intercept and slope of the line through the segment's two
 * points, so that B + M * x is that line (a segment of no width is flat at its first
 * point's Y). tune_crv_fxy sets the first segment, tune_crv_lxy the last,
 * tune_crv_mxy the two segments around a middle point. The last argument is not used. */
void tune_crv_fxy(REAL *x0, REAL *y0, REAL *b0, REAL *m0, REAL *x1, REAL *y1, int mode);
void tune_crv_mxy(REAL *x0, REAL *y0, REAL *b0, REAL *m0, REAL *x1, REAL *y1, REAL *b1, REAL *m1, REAL *x2, REAL *y2,
                  int mode);
void tune_crv_lxy(REAL *x0, REAL *y0, REAL *b0, REAL *m0, REAL *x1, REAL *y1, int mode);

/* Calibration and adaptive curves (CAL_CURVE2, CAL_CURVE3, A_CURVE2, A_CURVE3). The
 * breakpoint tables rise strictly; a 3-D Z table holds one row of ny values per X
 * breakpoint (z[i * ny + j] at X breakpoint i and Y breakpoint j), as the file lists
 * them. The lookups interpolate linearly (bilinearly in 3-D) and keep the end values
 * beyond the outer breakpoints; *last (and *last_y) hold the segment found, from 0,
 * where the next search starts. The 3-D routines take each count plus 1.
 *
 * Adaptation moves the curve's value at the selected place toward new_z (held to
 * [lo, hi]) by gain (held to 0..1) times the difference, at most slew percent of
 * pct (the generated code passes 100.0) of the range hi - lo per call; the change is
 * spread over the points that make the value there, by their interpolation weights,
 * and every point stays within [lo, hi]. A selected place outside the breakpoints, a
 * number that is not finite or lo above hi changes nothing and sets *fault; any
 * other call clears it. Only the Z table and the fault flag are written. */
REAL Acurves_2(REAL x_in, int n, INTEGER *last, float *x_tab, float *z_tab);
REAL Acurves_3(REAL x_in, REAL y_in, int nx_plus_1, int ny_plus_1, INTEGER *last_x, INTEGER *last_y, float *x_tab,
               float *y_tab, float *z_tab);
void SetNewCur2AdaptPoint(float *x_tab, float *z_tab, int n, float sel_x, float new_z, float pct, float slew_rate,
                          float gain, float hi_lim, float lo_lim, QXBOOLEAN *fault);
void SetA3AdaptPoint(float *x_tab, float *y_tab, float *z_tab, int nx_plus_1, int ny_plus_1, float sel_y, float sel_x,
                     float new_z, float pct, float slew_rate, float gain, float hi_lim, float lo_lim, QXBOOLEAN *fault);

/* Cubic spline blocks (SPLINE_3). Each point k has a slope M(k); on the segment from
 * x[k] to x[k+1], with h = x[k+1] - x[k] and p = (x - x[k]) / h, the curve is
 *   y[k] + p (a[k] + p (b[k] + p c[k]))
 * the cubic that meets both points with the slopes of both ends, so the curve and
 * its first derivative are continuous at every point. The slope of a point is that
 * of the parabola through it and its two neighbours (the first and the last point:
 * through it and the next two inward), times q held to 0..1: q = 1 reproduces a
 * parabola exactly, q = 0 flattens the curve at every point. Points that share their
 * X give slope 0 and a flat segment. The last argument of each routine is not used. */
void tune_spline_fm(REAL *x0, REAL *y0, REAL *m0, REAL *x1, REAL *y1, REAL *x2, REAL *y2, REAL *q, int mode);
void tune_spline_lm(REAL *xn, REAL *yn, REAL *mn, REAL *x1, REAL *y1, REAL *x2, REAL *y2, REAL *q, int mode);
void tune_spline_im(REAL *xk, REAL *yk, REAL *mk, REAL *xl, REAL *yl, REAL *xr, REAL *yr, REAL *q, int mode);
/* a, b, c of the segment from (x0, y0) with slope m0 to (x1, y1) with slope m1. */
void tune_spline_g(REAL *x0, REAL *y0, REAL *m0, REAL *a, REAL *b, REAL *c, REAL *x1, REAL *y1, REAL *m1, int mode);
/* The last point starts no segment: it takes the coefficients of the segment before it. */
void tune_spline_gl(REAL *a0, REAL *b0, REAL *c0, REAL *a1, REAL *b1, REAL *c1, int mode);

#ifdef __cplusplus
}
#endif

#endif
