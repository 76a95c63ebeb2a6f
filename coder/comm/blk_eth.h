// Ethernet configuration block.
#pragma once

struct block_rec;

// Writes the per-group code of the ETH_CFG block.
void gen_eth_cfg(block_rec* block);
