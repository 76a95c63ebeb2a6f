// Curve and data-table blocks.
#pragma once

struct block_rec;

// Adaptive curves generated: the rows of AdaptCurPer and the value of NumPerAdaptCurve.
extern int adaptive_curve_count;

// CURVES_2: Y = f(X) by linear interpolation between breakpoints, from a point table
// of a data-table file or from the block's X_/Y_ inputs; beyond both ends the first
// and the last segment extend.
int gen_curves_2(block_rec& block);
// CURVES_3: Z = f(X, Y) over a row table of a data-table file, looked up by curves_3.
int gen_curves_3(block_rec& block);
// CAL_CURVE2, CAL_CURVE3: lookups by the controller over value tables of a data-table
// file, placed where the platform keeps calibration tables; one AdaptCurPer row each.
int gen_cal_curve2(block_rec& block);
int gen_cal_curve3(block_rec& block);
// A_CURVE2, A_CURVE3: curves over breakpoint tables whose Z values the controller
// moves point by point on a rising SET_Z, optionally kept in non-volatile memory.
int gen_a_curve2(block_rec& block);
int gen_a_curve3(block_rec& block);
// SPLINE_3: a cubic spline through the block's points with its slope; the base
// layer computes the coefficients at start-up and when a point or Q is tuned.
int gen_spline_3(block_rec& block);

// CURVE_2D_S: a family of 2-D curves, one per bias, interpolated linearly in the
// bias; from a bias table of a data-table file or from the block's inputs.
int gen_curve_2d_s(block_rec& block);

// Forgets the curve tables emitted and the AdaptCurPer rows counted; for tests.
void reset_curve_tables();
