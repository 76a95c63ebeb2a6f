// Actuator correction blocks.
#pragma once

// ACT_CORR blocks whose code was generated; block k (from 0, in code-generation
// order) is correction number k.
extern int act_corr_count;
