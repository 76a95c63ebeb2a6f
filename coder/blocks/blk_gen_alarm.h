// Generators of the timing, select-bus, alarm and monitor, boolean control and
// function blocks, the artificial load block, and the start-up flags of the
// field bus and the global data.
#pragma once

struct block_rec;

// On- and off-delay of a boolean trigger; one pulse of a set length.
int gen_delay(block_rec& block);
int gen_one_shot(block_rec& block);

// Highest / lowest of two or more inputs, clamped to limits, with the input in control.
int gen_hss_bus(block_rec& block);
int gen_lss_bus(block_rec& block);

// Extremes with limit flags; boolean alarm with light and horn; latched range limits;
// derivative trip on a falling signal.
int gen_a_monitor(block_rec& block);
int gen_b_alarm(block_rec& block);
int gen_range_lim(block_rec& block);
int gen_dxdt_trip(block_rec& block);

// Boolean device command (with set/reset pulses or a mode toggle) and its monitor.
int gen_b_ctl(block_rec& block);
int gen_b_ctl_t(block_rec& block);
int gen_b_mon(block_rec& block);

// A boolean expression over named inputs, in locals of the task; the number of locals
// is added to the group's entry of rg_extra_stack.
int gen_b_function(block_rec& block);

// Dummy floating-point work whose iteration count is the output.
int gen_load_var(block_rec& block);

// Declares and initialises FieldBusUsed, HasGdxBlock, GdxFileName and GdxFileCmd;
// called once per run while init_blks is open.
void gen_freerun_tasks();
