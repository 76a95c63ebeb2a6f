// Modbus slave (MODBUS_S) and master (MODBUS_M) blocks: their arrays, per-pass code,
// transaction tables and start-up registrations.
#pragma once

struct block_rec;

// Block generators of the code pass.
int gen_modbus_s(block_rec& block);
int gen_modbus_m(block_rec& block);

// Start-up lines of every MODBUS_S block, then of every MODBUS_M block, in ascending
// order of block name; called by the start-up writer after _load_conf_values().
void walk_modbus_s_blocks(block_rec* root);
void walk_modbus_m_ports(block_rec* root, int pass);

// Counters the generators share (none is reset during a run). The port count and the
// master count are modbus_port_list_count and modbus_looper_count (blk_sio.h).
extern int modbus_setup_count;
extern int modpoll_setup_count;
// Set by the CPU board generator when it registers the Modbus/TCP device; the first
// slave port that sees it writes the scanner task and clears it.
extern bool modbus_tcp_scan_pending;

// Back to the state before a run; for tests.
void reset_modbus_state();
