// CAN set-up: the protocol initialisation routine init_can_protocols() with each
// port's object dictionary and buffers, the network counts and limits, the network
// re-initialisation routines, the node-id registry and the pieces of the chassis
// CAN-check task.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "template_fields.h"

struct block_rec;
struct field_rec;

// The network and port block types that several generators read.
namespace copen_ntw = fld::COPEN_NTW;
namespace custom_ntw = fld::CUSTOM_NTW;
namespace can_port_f = fld::CAN_PORT;

// HI_LIM of a tune block (the limit of a tunable node id), at one place in every tune type.
constexpr int k_tune_hi_lim = fld::I_TUNE::HI_LIM;
static_assert(k_tune_hi_lim == fld::A_TUNE::HI_LIM && k_tune_hi_lim == fld::T_TUNE::HI_LIM &&
              k_tune_hi_lim == fld::B_TUNE::HI_LIM && k_tune_hi_lim == fld::S_TUNE::HI_LIM);

// Work word of a network block: its index in COImagesApp or CUSTOMImagesApp.
constexpr int ntw_image_index = 1;

// The block that a block-name field names (its value is the quoted, escaped name);
// null when it is empty or names no block.
block_rec* block_named_by(const field_rec& field);
// The network a CAN_PORT names (the first instance of its list), or null.
block_rec* port_network(block_rec& port);
// A network counts as enabled when CAN_NTW_EN is connected or the text TRUE.
bool network_enabled(block_rec& ntw);

// What count_can_port_messages gives for one network.
struct can_msg_counts {
    int tx = 0, rx = 0, max_in = 0, sdo_users = 0, devices = 0;
};
// Sizes one network and enforces its limits (exit code 2 on a limit).
can_msg_counts count_can_port_messages(block_rec& ntw);

// The image entry n of a CANopen network on port letter l in COImagesApp, as the
// CANopen and the real-time network set it up. Into init_can_protocols(): the
// entry's links to the port's timers, receive PDO buffers, object dictionary, COB-id
// table and callback; and its receive and transmit FIFOs (the port's whole received
// frames and controller transmit buffers), `element_size_eq` written between
// ElementSize and its value. Into the re-initialisation routine: the baud rate of
// CAN_BAUD (0 125 kbit/s .. 3 1 Mbit/s; chosen at run time when connected, else
// `baud_code`, none outside 0..3), the NMT state, the node id and the cleared errors.
void gen_copen_image_links(FILE* init, int n, char l);
void gen_copen_image_fifos(FILE* init, int n, char l, const char* element_size_eq);
void gen_copen_image_restart(FILE* r, int n, const field_rec& baud, int baud_code, const std::string& node_id);

// Marks every CAN port as not placed; the chassis then places the ports of its CPU
// board and CAN modules.
void unplace_can_ports();
// Writes init_can_protocols() and everything it needs (nothing without CAN_PORT blocks).
void gen_init_can_protocols(block_rec* root);

// Pieces of the chassis CAN-check task: the INIT_DONE resets before its loop and the
// network checks with their LED code inside it, all into tmp_qxsp.c.
void reset_copen_ntw_init_done(const char* type, block_rec* ntw, void* user);
void reset_custom_ntw_init_done(const char* type, block_rec* ntw, void* user);
void gen_copen_ntw_check(const char* type, block_rec* ntw, void* user);
void gen_custom_ntw_check(const char* type, block_rec* ntw, void* user);
// The LED code of a CANopen network's port in that task (5200 family), from the
// network's RED_LED and GRN_LED references: the LEDs are written only when their
// state (RED + 2 x GREEN) changes, red winning over green. A CPU port (A or B) drives
// QXCanLed<n>, a chassis CAN module's port its board LED (`can_port_channel`); with
// `declare_on_module_port` the CPU port routines are declared for a module port too.
void gen_port_status_leds(FILE* t, block_rec& ntw, const std::string& red, const std::string& grn,
                          bool declare_on_module_port);

// Node-id registry: 1 when an earlier registration has the same node id and port key
// (its block name is copied into `clash`), 0 otherwise; the 128th and later
// registrations are neither stored nor checked.
int register_node_id(int node_id, int port_key, const std::string& block_name, std::string& clash);
void reset_node_id_registry();

// Networks that have a re-initialisation routine, in port walk order.
extern std::vector<block_rec*> can_network_list;
// Set once init_can_protocols() has been written with at least one network image.
extern bool can_networks_present;
