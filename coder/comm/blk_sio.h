// Port registry, LON configuration and device table passes called by the main flow.
#pragma once

#include <string>
#include <vector>

#include "comm/blk_lon.h"
#include "comm/blk_network.h"
#include "core/outfiles.h"

struct block_rec;
struct field_rec;

// ---- Port registry -------------------------------------------------------------
// One registered device: its row in the device table and what the row is made of.
struct port_rec {
    int device = 0;           // row in devtab; consecutive in registration order
    int type = 0;             // device type code: 48, 0, 49, 50, 99, 102, 113
    int channel = 0;          // serial channel, or the local UDP port
    int ftio = 0, board = 0, address = 0;
    std::string short_text;   // at most 12 characters
    std::string name;         // C identifier of the port block: the lookup key
    field_rec* status = nullptr;  // P_STATUS: its C reference is read when the table is written
    std::string fault;        // FAULT's value text at registration; empty when absent
    bool has_fault = false;
    int cpu = 0;              // 1 for ports of the CPU board, 0 for the service record
};

// Starts the registry with the service record: device 0, type 48 with a CPU_RZ5200
// board, else device 1, type 0.
void init_port_structure();
// Appends a record numbered one above the last and returns its device number.
int add_port(int type, int channel, int ftio, int board, int address, const std::string& name, field_rec* status,
             const std::string* fault, const std::string& short_text, int cpu);
// Device number of the first record named `name`; an unknown name or a device above
// 200 ends the run with exit code 2.
int get_port_num(const std::string& name);
// The records in registration order.
const std::vector<port_rec>& port_registry();
// Writes CheckTTYControlPrams and CheckSIOControlPrams (the last step of build_devtab_array).
void gen_sys_info_runtime();
// Tree-walk callback on LL_VALUES blocks: a second one ends the run.
void check_ll_values_unique(const char* template_name, block_rec* block, void* user);
void build_devtab_array();
// Include lines of the Ethernet configuration, written into tmp_hdr.h.
void gen_eth_cfg_includes();


// The generators of the port block types.
namespace blk_sio {
void gen_sio_port(block_rec& block);
void gen_sio232port(block_rec& block);
void gen_mod_port(block_rec& block);
void gen_mod232port(block_rec& block);
void gen_udp_p(block_rec& block);
void gen_tcp_p(block_rec& block);
}  // namespace blk_sio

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

// Modbus master slots handed out by the master blocks (looper numbers), and Modbus
// ports counted by the slave and master start-up walks; ModbusLooper[] is sized by them.
extern int modbus_looper_count;
extern int modbus_port_list_count;
// The real-time-network gather routines and task-done flags.
void gen_rtn_gather_routines();
// The two call lines of one rate group's real-time CAN routines (index 3..8).
void emit_rtn_gather_calls(int rategroup_index);
