// Message slots of a real-time CAN network: every message that a node of the network
// sends to the controller gets a fixed time in the network's cycle, worked out when
// the application is generated. The allocation is a pure function of the node message
// table, the slot length and the controller's transmit messages per rate group; the
// network set-up code prints its messages, writes its definitions and stops the run
// on a violation.
#pragma once

#include <string>
#include <vector>

#include "can/fx_node.h"

struct block_rec;

// How the messages name the network: kind text, chassis, port number and block name.
struct rtn_network_desc {
    std::string kind;
    int chassis = 0;
    int port = 0;
    std::string name;
};

struct rtn_slot_plan {
    // The allocated messages, slot 1 first, with their times in the cycle (response_us).
    std::vector<node_msg_timer_entry> slots;
    // 1 for each rate-group index whose real-time network work the scheduler runs.
    int group_flags[10] = {};
    // Empty message slots between the messages, halved (the _MSG_GAP_DIV_2 definition).
    int gap_div_2 = 0;
    // Console text of every violation found, in the order found.
    std::string messages;
    bool violation = false;
};

// The network as the messages name it, from the port work words of the network block:
// a port of a chassis CAN module is "Gateway / RTN" with its module port number, a
// port of the CPU board is named after the CPU family it is on, numbered from 1.
rtn_network_desc describe_rtn_network(const block_rec& ntw);

// Slot length in microseconds of a baud code (0..3: 125, 250, 500, 1000 kbit/s).
int rtn_slot_time_us(int baud_code);
// Rate-group index (3..9) of a message period in ms, -1 for a period of no group.
int rtn_group_of_period(int period_ms);

// Places `count` registered messages of `table` into slots of S microseconds each;
// `tx_counts` holds the controller's transmit messages per rate-group index (0..10).
rtn_slot_plan allocate_rtn_slots(const node_msg_timer_entry* table, int count, const int tx_counts[11], int slot_us,
                                 const rtn_network_desc& ntw);

// The header definitions of a plan: each allocated message's time in the cycle
// (<cname>_MSG_OFFSET_<n>, with _R for a node's second network) and the halved gap
// <net>_MSG_GAP_DIV_2.
std::string rtn_slot_definitions(const rtn_slot_plan& plan, const std::string& net_cname);
