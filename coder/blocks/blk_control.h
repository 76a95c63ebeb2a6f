// Control block generators (controllers, filters, sample-and-tune blocks).
#pragma once

struct block_rec;

// The generators of the lag, lead and sampled PID block types.
namespace blk_control {
int gen_lag(block_rec& block);
int gen_lag_2(block_rec& block);
int gen_lead(block_rec& block);
int gen_lead_2(block_rec& block);
int gen_lead_lag(block_rec& block);
int gen_leadlag_2(block_rec& block);
int gen_pid_enga(block_rec& block);
int gen_pid_engalg(block_rec& block);
int gen_pid_sample(block_rec& block);
}  // namespace blk_control

// PID controllers whose control law is the base layer's pid and pid_db, with their
// coefficients from tune_pid.
int gen_pid(block_rec& block);
int gen_pid_db(block_rec& block);

// Sample-and-tune blocks: on a rising SAMPLE the input is copied into the tunable
// (SAMP_TUNE and SAMP_ITUNE limited to the tune block's limits); the output is the
// tunable. REAL, INTEGER, QXBOOLEAN and STRNG forms.
int gen_samp_tune(block_rec& block);
int gen_samp_itune(block_rec& block);
int gen_samp_btune(block_rec& block);
int gen_samp_ctune(block_rec& block);

// Tree-walk callbacks over SAMP_ITUNE and SAMP_TUNE blocks: the line of init_blks that
// starts the block's output at its tuned value.
void gen_samp_itune_copy(const char* template_name, block_rec* block, void* user);
void gen_samp_tune_copy(const char* template_name, block_rec* block, void* user);

// Calls and service cases written into init_blks and special_case_tune since the last
// split of both routines; the code writer splits them when it exceeds 100.
extern int init_call_count;
