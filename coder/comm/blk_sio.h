// Port registry, LON configuration and device table passes called by the main flow.
#pragma once

struct block_rec;

void init_port_structure();
void reset_lon_config();
void write_lon_config();
// Tree-walk callback on LL_VALUES blocks: a second one ends the run.
void check_ll_values_unique(const char* template_name, block_rec* block, void* user);
void gen_rmt_chassis_tables();
void build_devtab_array();
void scan_cpu_blocks();
// Include lines of the Ethernet configuration, written into tmp_hdr.h.
void gen_eth_cfg_includes();

extern unsigned char lon_channel_used;
