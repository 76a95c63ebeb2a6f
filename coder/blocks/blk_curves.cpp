#include "blocks/blk_curves.h"

int adaptive_curve_count = 0;
