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

#ifdef __cplusplus
}
#endif

#endif
