// The few pieces of family work that core passes run in the middle of their own
// output: the core names them here and the generator registry (generators.cpp), the
// one unit that knows every family, answers them.
#pragma once

#include <cstdio>

struct block_rec;

// A simulation run's sources and point tables, created while the system settings are
// read (and the target CPU flags cleared: the simulation runs on the host).
void family_open_simulation_files();
// The include lines of the Ethernet configuration in the generated header.
void family_ethernet_includes();
// The include head of a simulation build's block file `out`.
void family_simulation_includes(FILE* out);
// The non-volatile table row of a manager block (a type with a manager_ee line) whose
// output is being declared; counts it in `rows`, once per block.
void family_manager_ee_row(block_rec* block, int& rows);
// The memory of the ladder logic, declared among the block memory.
void family_ladder_logic_memory(block_rec* root);
