// Curve and data-table blocks.
#pragma once

// Adaptive curves generated: the rows of AdaptCurPer and the value of NumPerAdaptCurve.
extern int adaptive_curve_count;
