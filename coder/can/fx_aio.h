// The analog I/O node FX_AIO_10C (eight analog inputs, two 4-20 mA outputs with
// read-back) and its point blocks FX_AI and FX_AO_420: the parts that belong to this
// node type alone. The node block itself is written by the node family's code
// (fx_node*.cpp), whose supervision calls the transmit section below.
#pragma once

#include <cstdio>

#include "template_fields.h"

struct block_rec;

// FX_AIO_10C and its point types.
namespace aio10 = fld::FX_AIO_10C;
namespace fx_ai = fld::FX_AI;
namespace fx_ao = fld::FX_AO_420;

// The node's transmit section on a CANopen network (port letter L, transmit PDO
// index T of its port, rate-group period P ms): the two raw outputs packed into
// T_DATA_7, their bytes into the port's transmit row and, once a transmit period,
// the send with the rate group's watchdog byte. On a real-time network (`rt`) the
// network's code sends the row, and a node on a second real-time network (port
// letter L2 other than 0, transmit PDO index T2) gets the same bytes in that port's
// row.
void gen_fx_aio_10c_transmit(block_rec& node, char port_letter, int tx_pdo, int period_ms, bool rt,
                             char port_letter_2 = 0, int tx_pdo_2 = 0);

// Simulation build: the node's status lines and its 28 status outputs read from
// simulated registers, in place of the SDO sequence supervision.
void gen_fx_aio_10c_sim_status(block_rec& node);

// The offset of a simulated register's write side from its read side.
constexpr unsigned long k_sim_reg_write_side = 0x08000000ul;
// Takes the next simulated register for the block: its read-side address, also left
// in the block's sim_reg_base.
unsigned long take_sim_register(block_rec& block);
// The block's sim_reg_base.
unsigned long sim_reg_base_of(const block_rec& block);

// The point block generators.
void gen_fx_ai(block_rec& point);
void gen_fx_ao_420(block_rec& point);

// The node's pieces of a real-time CAN network, for the network of `port_letter`:
// its SDO configuration over the healthy port, its communication reset and NMT start
// and stop, and the send of its outputs with the watchdog byte.
void gen_fx_aio_10c_rtn_port_select(block_rec& node, FILE* f, char port_letter);
void gen_fx_aio_10c_rtn_comm_reset(block_rec& node, FILE* f, char port_letter);
void gen_fx_aio_10c_rtn_watchdog(block_rec& node, FILE* f, char port_letter);
