#include "can/fx_nodes.h"

// Node rate groups are added with the I/O node generators.
void assign_fx_rtd_8c_rate_group(const char*, block_rec*, void*) {}
void assign_fx_tc_8c_rate_group(const char*, block_rec*, void*) {}
void assign_fx_bi_16c_rate_group(const char*, block_rec*, void*) {}
void assign_fx_bo_16c_rate_group(const char*, block_rec*, void*) {}
void assign_fx_aio_10c_rate_group(const char*, block_rec*, void*) {}
void assign_rt_can_ntw_rate_group(const char*, block_rec*, void*) {}
bool dispatch_fx_point_blocks(const char*, block_rec*) { return false; }
