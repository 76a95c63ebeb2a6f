// Coefficients of the cubic spline blocks (curves.h).
#include "curves.h"

namespace {
// The slope at xa of the parabola through (xa, ya), (x1, y1) and (x2, y2); 0 when
// two of the points share their X.
double parabola_slope(double xa, double ya, double x1, double y1, double x2, double y2) {
    // Each of these differences is a divisor below.
    if (x1 == xa || x2 == x1 || x2 == xa) return 0.0;
    const double d1 = (y1 - ya) / (x1 - xa);
    const double d2 = (y2 - y1) / (x2 - x1);
    // Newton's divided differences, differentiated at xa. For (0, 0), (1, 1) and (2, 4), d1 = 1
    // and d2 = 3, giving 1 + 1 * (0 - 1) = 0, the slope of x squared at 0.
    return d1 + (d2 - d1) / (x2 - xa) * (xa - x1);
}
// The factor scales the slope from flat at 0 to the full parabola slope at 1.
double clamp01(REAL q) { return q < 0.0f ? 0.0 : q > 1.0f ? 1.0 : static_cast<double>(q); }
}  // namespace

extern "C" void tune_spline_fm(REAL* x0, REAL* y0, REAL* m0, REAL* x1, REAL* y1, REAL* x2, REAL* y2, REAL* q, int) {
    *m0 = static_cast<REAL>(clamp01(*q) * parabola_slope(*x0, *y0, *x1, *y1, *x2, *y2));
}

extern "C" void tune_spline_lm(REAL* xn, REAL* yn, REAL* mn, REAL* x1, REAL* y1, REAL* x2, REAL* y2, REAL* q, int) {
    *mn = static_cast<REAL>(clamp01(*q) * parabola_slope(*xn, *yn, *x1, *y1, *x2, *y2));
}

// Here the knot lies between its left and right neighbours; the slope formula accepts the points
// in any order.
extern "C" void tune_spline_im(REAL* xk, REAL* yk, REAL* mk, REAL* xl, REAL* yl, REAL* xr, REAL* yr, REAL* q, int) {
    *mk = static_cast<REAL>(clamp01(*q) * parabola_slope(*xk, *yk, *xl, *yl, *xr, *yr));
}

// Needs the slopes m0 and m1 beforehand. With t = (x - x0) / h, the segment is y0 + a*t + b*t^2 +
// c*t^3; at t = 1 the three coefficients add up to y1 - y0.
extern "C" void tune_spline_g(REAL* x0, REAL* y0, REAL* m0, REAL* a, REAL* b, REAL* c, REAL* x1, REAL* y1, REAL* m1,
                              int) {
    const double h = static_cast<double>(*x1) - *x0;
    // A segment of no width gets zero coefficients and so stays at y0.
    if (h == 0.0) {
        *a = *b = *c = 0.0f;
        return;
    }
    const double dy = static_cast<double>(*y1) - *y0;
    // Slopes per unit of x become slopes per unit of t.
    const double s0 = h * *m0, s1 = h * *m1;
    *a = static_cast<REAL>(s0);
    *b = static_cast<REAL>(3.0 * dy - 2.0 * s0 - s1);
    *c = static_cast<REAL>(-2.0 * dy + s0 + s1);
}

extern "C" void tune_spline_gl(REAL* a0, REAL* b0, REAL* c0, REAL* a1, REAL* b1, REAL* c1, int) {
    *a1 = *a0;
    *b1 = *b0;
    *c1 = *c0;
}
