#include "comm/blk_sio.h"

#include "core/console.h"
#include "core/vorev.h"

unsigned char lon_channel_used = 0;

namespace {
int g_ll_values_seen = 0;
}

// The port registry, LON configuration and device table are added with the port generators.
void init_port_structure() {}
void reset_lon_config() { lon_channel_used = 0; }
void write_lon_config() {}
void gen_rmt_chassis_tables() {}
void build_devtab_array() {}
void scan_cpu_blocks() {}
void gen_eth_cfg_includes() {}

void check_ll_values_unique(const char*, block_rec*, void*) {
    if (++g_ll_values_seen > 1) {
        con_printf("ERROR:  Only one \"LL_VALUES\" block is allowed in an Application\n");
        con_printf("        Please remove one of the LL_VALUES block and run the coder again.\n\n\n\n\n\n\n\n");
        coder_exit(2);
    }
}

unsigned char new_function_request = 0;

// The port, Modbus and data-log generators are added with the communication generators.
bool dispatch_sio_blocks(const char*, block_rec*, int) { return false; }
void gen_modbus_rw_arrays() {}
void walk_modbus_m_modtables(block_rec*) {}
void gen_datalog_m(const char*, block_rec*, void*) {}

int data_log_block_count = 0;
int data_log_config_count = 0;
void gen_ladder_logic_memory(block_rec*) {}

int modbus_looper_count = 0;
int modbus_port_list_count = 0;
section_stream f_modbus_slave_ports;
unsigned char lon_messages_used = 0;
void gen_rtn_gather_routines() {}
