// The start-up code of the generated program: init_application(), the rate-group
// task control routines, the master clock scheduler and the non-volatile value code.
#pragma once

struct block_rec;

// Integer of x: x truncated toward zero, plus 1 when truncating x + 0.5 gives more.
long round_half_up(double x);

// The target helpers zero_mem() and init_REAL_mem(), with their declarations.
void gen_mem_init_helpers();

// Non-volatile values: update_ee() and init_eeram() (with the EE checksum routine),
// or only their declarations when the controller library provides them.
void gen_update_ee();
void gen_init_eeram();

// A rate group 9 (_R1) down to 3 (_R160) that gets a task: its execution list is not
// empty, or its index is not above the fastest model block's group.
bool rg_is_active(int rg_index);
// True when the tasks are created in CreateAllRgTasks() (SIMULATE or the 5200 family).
bool task_platform();

// Task creation, written at its place in init_application(); returns the priority
// offset after the last active group (the value of MAXProc's offset).
int gen_rg_task_creation();
// The suspend, resume, frame-count and delete routines of the 5200 family.
void gen_rg_task_routines();

// MasterClockSched() and its declarations; `sys_info` is the block "_MASTER._SYS_INFO".
void gen_master_clock_sched(block_rec* sys_info);
