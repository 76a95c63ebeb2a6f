// Simulation library generator: the parts written while the rate groups are generated.
#pragma once

#include <cstdio>

struct block_rec;

// The include head of a generated file of the simulation build.
void write_sim_includes(FILE* out);
// Before the rate groups: the simulation I/O block code.
void gen_sim_io_block(block_rec* root);
// After the rate groups: the exported GetAppName and GetCfgID of the library.
void gen_sim_app_getters();
