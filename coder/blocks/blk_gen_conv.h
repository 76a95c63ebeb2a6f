// Generators of the thermocouple monitor and of the time and number conversions:
// TC_MON (banded average of redundant inputs with latched band faults, extremes
// and median), T_NAME, A_TO_T, I_TO_T, I_TO_AN, IP_ADDRESS and I_TO_NAN (integer
// bit pattern copied into a REAL, behind an access lock).
#pragma once

struct block_rec;

int gen_tc_mon(block_rec& block);
int gen_t_name(block_rec& block);
int gen_a_to_t(block_rec& block);
int gen_i_to_t(block_rec& block);
int gen_i_to_an(block_rec& block);
int gen_ip_address(block_rec& block);
int gen_i_to_nan(block_rec& block);

// Set when the first I_TO_NAN block of the run has passed its access lock; later
// blocks of the type are not asked again. Clear at the start of a run.
extern bool i_to_nan_lock_passed;
