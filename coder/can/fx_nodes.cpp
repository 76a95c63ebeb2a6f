#include "can/fx_nodes.h"

// Rate groups of the node types that have no generator yet; FX_RTD_8C and FX_BI_16C
// are in fx_node.cpp.
void assign_fx_tc_8c_rate_group(const char*, block_rec*, void*) {}
void assign_fx_bo_16c_rate_group(const char*, block_rec*, void*) {}
void assign_fx_aio_10c_rate_group(const char*, block_rec*, void*) {}
void assign_rt_can_ntw_rate_group(const char*, block_rec*, void*) {}
