// CAN message channels: the identifier and transmission set-up of CAN_READ and
// CAN_WRITE messages in their network's re-initialisation routine, and the blocks'
// own code that unpacks and packs the data bytes of a message, with the boolean
// pack and unpack blocks.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/child_types.h"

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

// ---- The data items ------------------------------------------------------------------
// The data items (READ_B, READ_BYTE, READ_A, READ_I, WRITE_B, WR_BYTE, WRITE_A, WRITE_I)
// are child types of the message blocks: a message hands each item of its lists to
// the item's writer (the parent line of the item's record under the message's type),
// in one of these steps: the item's width in bits, for the message's length (the
// writer gives it); its packing into the bytes sent; its unpacking from the bytes
// received; its defaults once the message times out (CAN_READ); its bytes within an
// SDO upload reply, which must hold them (CO_SDO).
enum class can_item_step { width, pack, unpack, defaults, size };

// What a message hands to the writers of the items it packs (CAN_WRITE, CAN_MSG; CO_SDO
// for both lists of its transfer): the code's stream, the message bytes (data + "[k]"
// is byte k), the byte order, byte p and bit q at which the next item begins, whether
// a simulation build also puts each item's value into its registers, and the
// temporary that an item's value passes through.
struct can_packer : child_site_of<can_packer> {
    can_item_step step = can_item_step::pack;
    FILE* f = nullptr;
    std::string data;
    bool big = false, msb = false;
    int p = 0, q = 0;
    bool sim = false;
    std::string T;
    can_packer(FILE* stream, std::string bytes) : f(stream), data(std::move(bytes)) {}
    std::string B(int k) const { return data + "[" + std::to_string(k) + "]"; }
};

// What CAN_READ hands to the writers of its items: the code's stream, the received
// bytes, the byte order, byte h and bit g at which the next item begins, the stream
// that takes each item's decoding in a simulation build (null otherwise: it follows
// the unpacking in `f`, which is then a sink), and the item's temporary.
struct can_unpacker : child_site_of<can_unpacker> {
    can_item_step step = can_item_step::unpack;
    FILE* f = nullptr;
    std::string data;
    bool big = false, msb = false;
    int h = 0, g = 0;
    FILE* out = nullptr;
    std::string T;
    can_unpacker(FILE* stream, std::string bytes) : f(stream), data(std::move(bytes)) {}
    std::string B(int k) const { return data + "[" + std::to_string(k) + "]"; }
    std::string U(int k) const { return "(unsigned int)" + B(k); }
};

// The writers of the items: those of CAN_READ; of CAN_WRITE and CAN_MSG (and the
// byte and analog items of CO_SDO, which pack alike); those of CO_SDO.
namespace can_msg {
int read_b(block_rec& item, can_unpacker& u);
int read_byte(block_rec& item, can_unpacker& u);
int read_a(block_rec& item, can_unpacker& u);
int read_i(block_rec& item, can_unpacker& u);
int write_b(block_rec& item, can_packer& k);
int write_byte(block_rec& item, can_packer& k);
int write_a(block_rec& item, can_packer& k);
int write_i(block_rec& item, can_packer& k);
int sdo_write_b(block_rec& item, can_packer& k);
int sdo_write_i(block_rec& item, can_packer& k);
int sdo_read_b(block_rec& item, can_packer& k);
int sdo_read_byte(block_rec& item, can_packer& k);
int sdo_read_a(block_rec& item, can_packer& k);
int sdo_read_i(block_rec& item, can_packer& k);
}  // namespace can_msg
