#include "passes.h"

void init_qxspl_blk_mem() {}
void reset_cross_rate_table() {}
void do_rgexec_output_dcl() {}
void block_memallocation() {}
