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
