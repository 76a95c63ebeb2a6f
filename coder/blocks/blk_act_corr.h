// Actuator correction blocks.
#pragma once

struct block_rec;

// ACT_CORR blocks whose code was generated; block k (from 0, in code-generation
// order) is correction number k.
extern int act_corr_count;

// The ACT_CORR generator: pass code, data, start-up code and the block's share of
// act_corr_tabs, StartActCorrectionBlock and ActCorrReloadTask.
int gen_act_corr(block_rec& block);
