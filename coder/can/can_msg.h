// CAN message channels: the identifier and transmission set-up of CAN_READ and
// CAN_WRITE messages in their network's re-initialisation routine, and the blocks'
// own code that unpacks and packs the data bytes of a message, with the boolean
// pack and unpack blocks.
#pragma once

#include <cstdio>
#include <vector>

struct block_rec;

// Work words of a message block: the ordinal of its message among the receive or
// transmit messages of its port (its PDO record, or its row of the custom tables),
// and the one-time declaration mark of a channel's temporary.
constexpr int can_msg_slot = 10;
constexpr int can_chan_declared = 11;

// Network kinds of the channel routines.
constexpr int k_copen_channel = 1, k_custom_channel = 2;

// The identifier code of one message (left in the routine's ti1) and its
// transmission settings, into the re-initialisation routine `r`.
void gen_can_read_channel(block_rec& b, int kind, FILE* r);
void gen_can_write_channel(block_rec& b, int kind, FILE* r);
// A CAN_MSG of a network (`custom`: of a custom network): counted in its rate group,
// its port handed to its channels, which must be write channels.
void check_write_channel_types(block_rec& b, bool custom);

// The PDO records a CANopen network's CAN_READ and CAN_WRITE blocks take, written
// into the re-initialisation routine `r` after the placeholders; the receive and
// transmit ordinals in use after them.
struct copen_msg_ordinals {
    int rx = 0, tx = 0, sdo = 0;
    int fx_nodes = 0;              // the I/O nodes of the network's list
    std::vector<int> sdo_clients;  // the SDO client numbers of the network's I/O nodes and CO_SDO blocks
};
copen_msg_ordinals gen_copen_message_channels(block_rec& ntw, int p, FILE* r);
// The COB-id reference entries 1, 2, ... of the CO_SDO clients (their servers'
// answers), after the table has been cleared; the number of entries written.
int gen_copen_sdo_id_entries(const copen_msg_ordinals& o, int p, FILE* r);
// The same for a custom network's transmit, receive and CAN_MSG lists.
void gen_custom_message_channels(block_rec& ntw, int p, FILE* r);

// The channels of a message block join its rate group (before the groups' lists are made).
void assign_can_msg_channel_rate_group(const char* type, block_rec* block, void* user);

// The generators of the message block types.
namespace can_msg {
void gen_can_read(block_rec& block);
void gen_can_write(block_rec& block);
void gen_can_msg(block_rec& block);
void gen_co_sdo(block_rec& block);
void gen_b_pack8(block_rec& block);
void gen_b_unpack8(block_rec& block);
}  // namespace can_msg

// The data item blocks of a CAN_READ or CAN_WRITE block, in the order of its list.
std::vector<block_rec*> can_message_items(block_rec& b);
