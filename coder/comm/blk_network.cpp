#include "comm/blk_network.h"

// The network buffers are added with the real-time network generators.
void gen_output_scatter(int) {}
void gen_rtn_io_buffers(int) {}
