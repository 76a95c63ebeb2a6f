// The parts of the message blocks' generators that their three files share: the
// block types' fields, the channel lists of a message and the network it belongs to.
// can_msg.cpp writes the messages' set-up in their network's re-initialisation
// routine, can_msg_read.cpp the unpacking code of CAN_READ, can_msg_write.cpp the
// packing code of CAN_WRITE, CAN_MSG and CO_SDO with the boolean pack blocks.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "can/blk_can.h"
#include "can/can_setup.h"
#include "can/co_zk4410.h"
#include "can/fx_node.h"
#include "can/co_device.h"
#include "core/sim_registry.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "template_fields.h"

namespace can_msg_local {

inline const char* c(const std::string& s) { return s.c_str(); }
inline const char* type_of(const block_rec& b) { return b.tmpl != nullptr ? b.tmpl->name : ""; }
inline bool is(const block_rec& b, const char* t) { return std::strcmp(type_of(b), t) == 0; }
inline char letter(int port) { return static_cast<char>('A' + port); }
inline std::string num(long v) { return std::to_string(v); }
inline std::string hex_lower(uint32_t v) { return format_text("0x%x", v); }
inline std::string hex_upper(uint32_t v) { return format_text("0x%X", v); }
inline uint32_t low_mask(int bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }

[[noreturn]] inline void framed_exit(const std::string& text) {
    con_error("\n\n\n\n\n\n\n");
    con_error("%s", c(text));
    con_error("\n\n\n\n\n\n\n");
    coder_exit(2);
}
[[noreturn]] inline void undefined_channel(const block_rec& b) {
    framed_exit(format_text("ERROR:  %s: undefined channel type.\n", type_of(b)));
}

// The message block types.
namespace wr = fld::CAN_WRITE;
namespace rd = fld::CAN_READ;
namespace msg = fld::CAN_MSG;
namespace sdo = fld::CO_SDO;
// The channel block types a message packs and unpacks.
namespace read_b_f = fld::READ_B;
namespace read_byte_f = fld::READ_BYTE;
namespace read_a_f = fld::READ_A;
namespace read_i_f = fld::READ_I;
namespace write_b_f = fld::WRITE_B;
namespace wr_byte_f = fld::WR_BYTE;
namespace write_a_f = fld::WRITE_A;
namespace write_i_f = fld::WRITE_I;
// Bit k (0..7) of a byte channel: READ_BYTE has BIT_7, DEF_BIT_7, BIT_6 ... DEF_BIT_0;
// WR_BYTE has BIT_7 ... BIT_0.
constexpr int read_byte_bit(int k) { return read_byte_f::BIT_7 + 2 * (7 - k); }
constexpr int read_byte_default(int k) { return read_byte_f::DEF_BIT_7 + 2 * (7 - k); }
constexpr int wr_byte_bit(int k) { return wr_byte_f::BIT_7 + (7 - k); }
static_assert(read_byte_bit(0) == read_byte_f::BIT_0 && read_byte_default(0) == read_byte_f::DEF_BIT_0 &&
              wr_byte_bit(0) == wr_byte_f::BIT_0);

// A channel entry of a message's repeat group: its description and the channel
// block's name, alike in every message type.
namespace channel_entry = fld::CAN_WRITE::RPT_m;
static_assert(channel_entry::DATA_ == fld::CAN_READ::RPT_m::DATA_ &&
              channel_entry::DATA_ == fld::CAN_MSG::RPT_m::DATA_ &&
              channel_entry::DATA_ == fld::CO_SDO::RPTw_m::DATA_TX_ &&
              channel_entry::DATA_ == fld::CO_SDO::RPTr_m::DATA_RX_);
static_assert(channel_entry::element_count == fld::CAN_READ::RPT_m::element_count &&
              channel_entry::element_count == fld::CAN_MSG::RPT_m::element_count &&
              channel_entry::element_count == fld::CO_SDO::RPTw_m::element_count &&
              channel_entry::element_count == fld::CO_SDO::RPTr_m::element_count);

// The channel blocks a message's repeat group names, in order; names of no block are passed over.
std::vector<block_rec*> channels(block_rec& b, int pos);
int int_value(block_rec& b, int pos);
// BITS of READ_I and WRITE_I.
int bits_of(block_rec& ch);
int period_ms(block_rec& b);
// MSG_TYPE, the use of COS_TMOUT and SYNC_SKIP of a CAN_WRITE.
std::string msg_type(block_rec& b);
bool cos_timeout_used(block_rec& b);
std::string sync_skip(block_rec& b);
// The channels belong to no rate group: the message block takes them.
void claim_channels(block_rec& b, int rpt);

// The network whose list names the block: the one recorded at set-up, else (for a
// network that has no set-up, being disabled) the one whose list names it.
block_rec* parent_network(block_rec& b, int copen_list, int custom_list);
// The temporary of a channel or block, declared once.
std::string temporary(block_rec& b);
std::string ntw_enable_text(block_rec& ntw);
std::string ntw_active(block_rec& ntw);
bool msb_first(block_rec& ntw, block_rec& b, int endian);
// The register base of a message or data item in a simulation build (work word 0).
inline unsigned long base_word(const block_rec& b) {
    return static_cast<unsigned long>(static_cast<unsigned int>(b.work[0]));
}

}  // namespace can_msg_local
