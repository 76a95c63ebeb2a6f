#include "blocks/blk_act_corr.h"

int act_corr_count = 0;
