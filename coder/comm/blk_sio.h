// Port registry, LON configuration and device table passes called by the main flow.
#pragma once

#include "core/outfiles.h"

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

// Port, serial, Modbus, message and data-log blocks; true when it claimed the block.
bool dispatch_sio_blocks(const char* template_name, block_rec* block, int flag);
// Before the rate groups: the Modbus read/write arrays and the Modbus master tables.
void gen_modbus_rw_arrays();
void walk_modbus_m_modtables(block_rec* root);
// Tree-walk callback over DATA_LOG_M blocks, run after the rate groups.
void gen_datalog_m(const char* template_name, block_rec* block, void* user);
// Set by the Modbus generators: the next block starts a new task function.
extern unsigned char new_function_request;

// Data-log blocks generated, and the data-log configuration count; while 0 the main
// flow writes the empty TriggerDataLogRefresh() and defines using_data_log.
extern int data_log_block_count;
extern int data_log_config_count;

// Ladder-logic memory declarations, written between the dn_ and the mw_ arrays.
void gen_ladder_logic_memory(block_rec* root);

// Modbus looper processes and Modbus master port lists; ModbusLooper[] is sized by them.
extern int modbus_looper_count;
extern int modbus_port_list_count;
// Rows of the Modbus slave port table.
extern section_stream f_modbus_slave_ports;
// Set when LON messages are used.
extern unsigned char lon_messages_used;
// The real-time-network gather routines and task-done flags.
void gen_rtn_gather_routines();
