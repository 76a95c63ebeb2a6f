// Segment lines of the multi-slope curve blocks (curves.h).
#include "curves.h"

namespace {
// Intercept and slope of the line through (x0, y0) and (x1, y1); a segment of no
// width is flat at y0.
void line(const REAL* x0, const REAL* y0, REAL* b, REAL* m, const REAL* x1, const REAL* y1) {
    const double w = static_cast<double>(*x1) - *x0;
    const double s = w != 0.0 ? (static_cast<double>(*y1) - *y0) / w : 0.0;
    *m = static_cast<REAL>(s);
    *b = static_cast<REAL>(*y0 - s * *x0);
}
}  // namespace

extern "C" void tune_crv_fxy(REAL* x0, REAL* y0, REAL* b0, REAL* m0, REAL* x1, REAL* y1, int) {
    line(x0, y0, b0, m0, x1, y1);
}

extern "C" void tune_crv_mxy(REAL* x0, REAL* y0, REAL* b0, REAL* m0, REAL* x1, REAL* y1, REAL* b1, REAL* m1, REAL* x2,
                             REAL* y2, int) {
    line(x0, y0, b0, m0, x1, y1);
    line(x1, y1, b1, m1, x2, y2);
}

extern "C" void tune_crv_lxy(REAL* x0, REAL* y0, REAL* b0, REAL* m0, REAL* x1, REAL* y1, int) {
    line(x0, y0, b0, m0, x1, y1);
}
