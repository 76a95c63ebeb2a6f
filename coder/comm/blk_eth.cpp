#include "comm/blk_eth.h"

// The Ethernet configuration code is added with the communication generators.
void gen_eth_cfg(block_rec*) {}
