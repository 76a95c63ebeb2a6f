#include "can/can_msg.h"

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

namespace {

const char* c(const std::string& s) { return s.c_str(); }
const char* type_of(const block_rec& b) { return b.tmpl != nullptr ? b.tmpl->name : ""; }
bool is(const block_rec& b, const char* t) { return std::strcmp(type_of(b), t) == 0; }
char letter(int port) { return static_cast<char>('A' + port); }
std::string num(long v) { return std::to_string(v); }
std::string hex_lower(uint32_t v) { return format_text("0x%x", v); }
std::string hex_upper(uint32_t v) { return format_text("0x%X", v); }
uint32_t low_mask(int bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }

[[noreturn]] void framed_exit(const std::string& text) {
    con_printf("\n\n\n\n\n\n\n");
    con_printf("%s", c(text));
    con_printf("\n\n\n\n\n\n\n");
    coder_exit(2);
}
[[noreturn]] void undefined_channel(const block_rec& b) {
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

// The channel blocks a message's repeat group names, in order; names of no block are passed over.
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

std::vector<block_rec*> channels(block_rec& b, int pos) {
    std::vector<block_rec*> out;
    if (pos >= b.field_count()) return out;
    const field_rec& g = b.fields[pos];
    const int members = group_member_count(g) > 0 ? group_member_count(g) : channel_entry::element_count;
    for (size_t i = channel_entry::DATA_; i < g.instances.size(); i += static_cast<size_t>(members))
        if (block_rec* x = block_named_by(g.instances[i])) out.push_back(x);
    return out;
}

int int_value(block_rec& b, int pos) {
    const std::string& t = gen_field(b, pos).value;
    return static_cast<int>(rc_number(t.empty() ? "0" : t));
}
// BITS of READ_I and WRITE_I.
int bits_of(block_rec& ch) {
    static_assert(read_i_f::BITS == write_i_f::BITS);
    const std::string& t = gen_field(ch, read_i_f::BITS).value;
    return static_cast<int>(rc_number(t.empty() ? "16" : t));
}

// Width in bits of a channel block, for the message length; -1 for a type that is no
// channel of the direction.
int channel_width(block_rec& ch, bool write) {
    if (is(ch, write ? "WRITE_B" : "READ_B")) return 2;
    if (is(ch, write ? "WR_BYTE" : "READ_BYTE")) return 8;
    if (is(ch, write ? "WRITE_I" : "READ_I")) return bits_of(ch);
    if (is(ch, write ? "WRITE_A" : "READ_A")) return 32;
    return -1;
}

// Port assignment of a message handed to its channels; every channel must be of the
// message's direction. The message length in whole bytes.
int hand_on_channels(block_rec& b, int rpt, bool write) {
    int bits = 0;
    for (block_rec* ch : channels(b, rpt)) {
        const int w = channel_width(*ch, write);
        if (w < 0) undefined_channel(*ch);
        for (int k : {can_port_chassis, can_port_slot, can_port_channel, can_port_index}) ch->work[k] = b.work[k];
        bits += w;
    }
    return bits / 8;
}

// The message counts in its rate group; a custom network's message also has its
// network serviced in that group, so that each message is processed in the group
// that owns it.
void count_in_group(block_rec& b, int rategrp, bool custom_service) {
    const int g = rategrp_index(gen_field(b, rategrp).value);
    if (g < 0 || g >= k_rategroup_rows) return;
    ++rategroup_table[g].io_gather_count;
    const int p = b.work[can_port_index];
    if (custom_service && g < 10 && p >= 0 && p < k_can_port_count) can_port_tables.custom_in_group[p][g] = 1;
}

int period_ms(block_rec& b) { return static_cast<int>(rg_period_ms(b)); }

// The destination node of a CANopen message: a constant must not exceed 127, a
// tunable node id is bounded by its tuning block's upper limit; one fed by another
// block can only be warned about.
void check_node_id(block_rec& b, int pos, bool constant_counts) {
    const field_rec& f = gen_field(b, pos);
    if (!is_connected(f)) {
        if (!constant_counts) return;
        // A constant is held to the same range: above 127 the identifier leaves the node's
        // own function codes and lands on those of another message.
        if (f.value.empty()) return;
        const double n = rc_number(f.value);
        if (!(n > 127.0)) return;   // the field's range already keeps it from going negative
        if (n == 255.0 && is(b, "CAN_READ")) return;   // the read message's default: any node
        con_printf("\n\n\nWARNING:  Your NODE_ID in %s\n", c(b.name));
        con_printf("WARNING:  is above the 127 limit \n\n\n");
        coder_exit(2);
    }
    block_rec* tune = f.refname.empty() ? nullptr : find_tune_block(f.refname);
    if (tune != nullptr && tune->field_count() > k_tune_hi_lim) {
        const std::string& limit = tune->fields[k_tune_hi_lim].value;
        if (static_cast<int>(rc_number(limit.empty() ? "0" : limit)) <= 127) return;
        con_printf("\n\n\nWARNING:  Your Tunable Limit in %s\n", c(b.name));
        con_printf("WARNING:  for NODE_ID is above the 127 limit \n");
        con_printf("WARNING:  J1939 is the only protocol that will support 512\n\n\n");
        coder_exit(2);
    }
    con_printf("\n\n\nWARNING:  Your Limit in %s for NODE_ID may be above the 127 limit\n", c(b.name));
    con_printf("WARNING:  The input comes from another block and should be limited to 127\n\n\n");
}

// COB-id of a message number in the predefined connection set: 1 to 4 the node's
// transmit PDOs, 5 to 8 its receive PDOs. The number is compared signed, so that a
// negative one counts as 1.
void message_number_block(FILE* r, const std::string& in, const std::string& number, const std::string& out,
                          const std::string& node, bool repeat_comment) {
    const char* i = in.c_str();
    emit(r, "%sti2 = %s; // CAN_MSG_NUMBER\n\n", i, c(number));
    emit(r, "%s/* Test CAN_MSG_NUMBER input field against limits */\n", i);
    emit(r, "%sif ((int)ti2 < 1) {\n%s   ti2 = 1; // CAN_MSG_NUMBER forced to 1\n%s   }\n", i, i, i);
    emit(r, "%selse if ((int)ti2 > 8) {\n%s   ti2 = 8; // CAN_MSG_NUMBER forced to 8\n%s   }\n", i, i, i);
    if (repeat_comment) emit(r, "%s/* Test CAN_MSG_NUMBER input field against limits */\n", i);
    emit(r, "%sif (ti2 < 5) {\n%s   /* CAN_MSG_NUMBER 1 thru 4 */\n", i, i);
    emit(r, "%s   %s = (ti2<<8) + 0x0080 + %s;//CAN_ID_OUT\n", i, c(out), c(node));
    emit(r, "%s   ti1 = (ti2<<8) + 0x0080 + %s;\n%s   }\n", i, c(node), i);
    emit(r, "%selse {\n%s   /* CAN_MSG_NUMBER 5 thru 8 */\n", i, i);
    emit(r, "%s   ti2 -= 4; // CAN_MSG_NUMBER reduced by 4\n", i);
    emit(r, "%s   %s = (ti2<<8) + 0x0100 + %s;//CAN_ID_OUT\n", i, c(out), c(node));
    emit(r, "%s   ti1 = (ti2<<8) + 0x0100 + %s;\n%s   }\n", i, c(node), i);
}

struct id_fields {
    int node, number, out, id_en, id;
};

void copen_identifier(block_rec& b, const id_fields& f, bool write, FILE* r) {
    const field_rec& en = gen_field(b, f.id_en);
    // A constant node id only counts where the identifier can come from the message number.
    check_node_id(b, f.node, is_connected(en) || !text_is_true(en.value));
    if (!write) emit(r, "      %s = FALSE;  // MSG_TO\n", c(gen_text(b, rd::MSG_TO)));
    const std::string out = gen_text(b, f.out), id = gen_field(b, f.id).value.empty() ? "0" : gen_text(b, f.id);
    const std::string node = gen_field(b, f.node).value.empty() ? "0" : gen_text(b, f.node);
    const std::string number = gen_field(b, f.number).value.empty() ? "1" : gen_text(b, f.number);
    if (is_connected(en)) {
        emit(r, write ? "      if(%s == TRUE){//CAN_ID_EN\n" : "      if(%s == TRUE){\n", c(en.value));
        emit(r, write ? "         %s = %s;//CAN_ID_OUT = CAN_ID\n" : "         %s = %s;//CAN_ID_OUT\n", c(out), c(id));
        emit(r, "         ti1 = %s;\n         }\n", c(id));
        emit(r, write ? "      else {\n" : "      else{\n");
        message_number_block(r, "         ", number, out, node, false);
        emit(r, "         }\n");
    } else if (text_is_true(en.value)) {
        emit(r, "      %s = %s;//CAN_ID_OUT\n", c(out), c(id));
        emit(r, "      ti1 = %s;\n", c(id));
    } else {
        message_number_block(r, write ? "       " : "      ", number, out, node, write);
    }
}

// A custom network takes the identifier from CAN_ID only.
void custom_identifier(block_rec& b, const id_fields& f, bool write, FILE* r) {
    if (!write) emit(r, "      %s = FALSE;  // MSG_TO\n", c(gen_text(b, rd::MSG_TO)));
    const field_rec& en = gen_field(b, f.id_en);
    if (is_connected(en) || !text_is_true(en.value)) {
        con_printf("\n\n\nWARNING:  When using CUSTOM_NTW block %s - %s\n", write ? "CAN_WRITE" : "CAN_READ",
                   c(b.name));
        con_printf("WARNING:  CAN_ID_EN must be constant TRUE. \n");
        con_printf(write ? "WARNING:  CUSTOM_NTW ignores MSG_NMBR and PRIORITY\n\n\n"
                         : "WARNING:  CUSTOM_NTW ignores MSG_NMBR and NODE_ID\n\n\n");
        coder_exit(2);
    }
    const std::string id = gen_field(b, f.id).value.empty() ? "0" : gen_text(b, f.id);
    emit(r, "      %s = %s;//CAN_ID_OUT\n", c(gen_text(b, f.out)), c(id));
    emit(r, "      ti1 = %s;\n", c(id));
}

std::string msg_type(block_rec& b) {
    const std::string& t = gen_field(b, wr::MSG_TYPE).value;
    return t.empty() ? "\"ASYNC\"" : t;
}
bool cos_timeout_used(block_rec& b) { return is_connected(b, wr::COS_TMOUT) || int_value(b, wr::COS_TMOUT) != 0; }
std::string sync_skip(block_rec& b) {
    return gen_field(b, wr::SYNC_SKIP).value.empty() ? "1" : gen_text(b, wr::SYNC_SKIP);
}

// The network each message block belongs to, recorded when the networks' set-up is written.
std::map<const block_rec*, block_rec*> g_parent;

}  // namespace

void gen_can_write_channel(block_rec& b, int kind, FILE* r) {
    const id_fields f{wr::NODE_ID, wr::MSG_NMBR, wr::CAN_ID_OUT, wr::CAN_ID_EN, wr::CAN_ID};
    if (kind == k_copen_channel)
        copen_identifier(b, f, true, r);
    else
        custom_identifier(b, f, true, r);
    const int length = hand_on_channels(b, wr::RPT, true);
    count_in_group(b, wr::RATEGRP, kind == k_custom_channel);
    const char l = letter(b.work[can_port_index]);
    const int n = b.work[can_msg_slot];
    const std::string type = msg_type(b);
    if (kind == k_copen_channel) {
        if (type == "\"CYCLIC\"") {
            emit(r, "      if(%s > 240)\n", c(sync_skip(b)));
            emit(r, "         TxPdoCommunicationTable%c%d.TransmissionType = 240;\n", l, n);
            emit(r, "      else\n");
            emit(r, "         TxPdoCommunicationTable%c%d.TransmissionType = %s;\n", l, n, c(sync_skip(b)));
        } else if (type == "\"ASYNC\"" || type == "\"COS\"") {
            emit(r, "      TxPdoCommunicationTable%c%d.TransmissionType = 0xFE;\n", l, n);
            if (type == "\"COS\"" && cos_timeout_used(b)) emit(r, "      %s = 0;\n", c(gen_text(b, wr::PORT)));
        }
        // The PDO carries the message's bytes only.
        emit(r, "      TxPdoMappingParms%c%d.NumMappedVariables = %d;\n", l, n, length);
        return;
    }
    const int period = period_ms(b);
    if (type == "\"ONREQUEST\"" || type == "\"COS\"") {
        emit(r, "      CUSTOM%cIdTxTable[%d].Interval = 0;\n", l, n);
        emit(r, "      CUSTOM%cIdTxTable[%d].RateGroup = 0;\n", l, n);
        if (type == "\"COS\"" && cos_timeout_used(b)) emit(r, "      %s = 0;\n", c(gen_text(b, wr::PORT)));
    } else if (type == "\"CYCLIC\"") {
        const std::string& en = gen_field(b, wr::CAN_WR_EN).value;
        emit(r, "      CUSTOM%cIdTxTable[%d].MessageEnable = %s;\n", l, n,
             en.empty() ? "TRUE" : c(gen_text(b, wr::CAN_WR_EN)));
        emit(r, "      if((%s*%d) > 65535)\n", c(sync_skip(b)), period);
        emit(r, "         CUSTOM%cIdTxTable[%d].Interval = 65535;\n", l, n);
        emit(r, "      else\n");
        emit(r, "         CUSTOM%cIdTxTable[%d].Interval = %s * %d;\n", l, n, c(sync_skip(b)), period);
        emit(r, "      CUSTOM%cIdTxTable[%d].RateGroup = %d;\n", l, n, period);
    } else {
        emit(r, "      CUSTOM%cIdTxTable[%d].Interval = 0;\n", l, n);
        emit(r, "      CUSTOM%cIdTxTable[%d].RateGroup = %d;\n", l, n, period);
    }
    emit(r, "      CUSTOM%cIdTxTable[%d].Id = ti1;\n", l, n);
    emit(r, "      CUSTOM%cIdTxTable[%d].DataLength = %d;\n", l, n, length);
}

void gen_can_read_channel(block_rec& b, int kind, FILE* r) {
    const id_fields f{rd::NODE_ID, rd::MSG_NMBR, rd::CAN_ID_OUT, rd::CAN_ID_EN, rd::CAN_ID};
    if (kind == k_copen_channel)
        copen_identifier(b, f, false, r);
    else
        custom_identifier(b, f, false, r);
    const int length = hand_on_channels(b, rd::RPT, false);
    count_in_group(b, rd::RATEGRP, kind == k_custom_channel);
    const char l = letter(b.work[can_port_index]);
    const int n = b.work[can_msg_slot];
    if (kind == k_copen_channel) {
        emit(r, "      RxPdoCommunicationTable%c%d.TransmissionType = 0xFE;\n", l, n);
        // A frame must carry the message's bytes, and no more are taken from it.
        emit(r, "      RxPdoMappingParms%c%d.NumMappedVariables = %d;\n", l, n, length);
        return;
    }
    emit(r, "      CUSTOM%cIdRxTable[%d].Id = ti1;\n", l, n);
    emit(r, "      CUSTOM%cIdRxTable[%d].DataLength = %d;\n", l, n, length);
}

void check_write_channel_types(block_rec& b, bool custom) {
    // Only a custom network has a service of its own in the message's rate group: a
    // CANopen port has no custom image to service.
    count_in_group(b, msg::RATEGRP, custom);
    (void)hand_on_channels(b, msg::RPT, true);
}

namespace {
struct device_pdos {
    const char* type;
    int rx, tx;
};
const device_pdos k_device_pdos[] = {{"CO_KSV", 6, 3},    {"CO_PXW", 8, 8},    {"CO_MZL", 8, 5},    {"CO_ZK4410", 3, 1},
                                     {"CO_ULVAR", 3, 1},  {"FX_RTD_8C", 3, 0}, {"FX_BI_16C", 1, 0}, {"FX_BO_16C", 1, 1},
                                     {"FX_TC_8C", 3, 0},  {"FX_AIO_10C", 4, 1}};
}  // namespace

void assign_can_msg_channel_rate_group(const char* type, block_rec* b, void*) {
    if (std::strcmp(type, "CO_SDO") == 0) {
        for (int rpt : {sdo::RPTw, sdo::RPTr})
            for (block_rec* ch : channels(*b, rpt)) ch->rategroup = b->rategroup;
        return;
    }
    const int rpt = std::strcmp(type, "CAN_READ") == 0    ? rd::RPT
                    : std::strcmp(type, "CAN_WRITE") == 0 ? wr::RPT
                                                          : msg::RPT;
    for (block_rec* ch : channels(*b, rpt)) ch->rategroup = b->rategroup;
}

copen_msg_ordinals gen_copen_message_channels(block_rec& ntw, int p, FILE* r) {
    copen_msg_ordinals o;
    const char l = letter(p);
    const std::string& node = gen_text(ntw, copen_ntw::NODE_ID);
    auto take = [&](block_rec& b) {
        b.work[can_port_index] = p;
        b.work[can_port_chassis] = ntw.work[can_port_chassis];
        g_parent[&b] = &ntw;
    };
    const field_rec& list = gen_field(ntw, copen_ntw::RPTpdo);
    for (const field_rec& f : list.instances) {
        block_rec* b = block_named_by(f);
        if (b == nullptr) continue;
        const bool read = is(*b, "CAN_READ");
        if (is_fx_node_type(type_of(*b))) {
            // An I/O node: its PDOs, its SDO client (answers routed by the reference table) and its watch.
            take(*b);
            gen_fx_node_copen_channel(*b, l, &o.sdo, &o.rx, &o.tx, node, static_cast<int>(rg_period_ms(ntw)), r);
            o.sdo_clients.push_back(o.sdo);
            ++o.fx_nodes;
            continue;
        }
        if (is(*b, "CO_ZK4410")) {
            // The ignition-coil controller: its SDO client and PDOs, programmed by its network set-up code.
            take(*b);
            b->work[can_port_channel] = p;
            b->work[can_msg_slot] = (o.sdo << 24) | ((o.tx & 0xFFF) << 12) | (o.rx & 0xFFF);
            ++o.sdo;
            gen_zk4410_copen_channel(*b, o.sdo, l, &o.rx, &o.tx, ntw, p, r);
            continue;
        }
        if (!read && !is(*b, "CAN_WRITE")) {
            // A device takes its PDOs in list order; its own generator programs them.
            if (is_co_device_type(type_of(*b))) {
                gen_co_device_channel(ntw, *b, p, o, r);
                continue;
            }
            for (const device_pdos& d : k_device_pdos) {
                if (!is(*b, d.type)) continue;
                o.rx += d.rx;
                o.tx += d.tx;
                ++o.sdo;
            }
            continue;
        }
        take(*b);
        int& ordinal = read ? o.rx : o.tx;
        b->work[can_msg_slot] = ordinal++;
        if (read)
            gen_can_read_channel(*b, k_copen_channel, r);
        else
            gen_can_write_channel(*b, k_copen_channel, r);
        const char* dir = read ? "Rx" : "Tx";
        emit(r, "      %sPdoCommunicationTable%c%d.CobId = ti1;\n", dir, l, ordinal - 1);
        emit(r, "      %sPdoCommunicationTable%c%d.ChangeCobId = TRUE;\n", dir, l, ordinal - 1);
        emit(r, "      CanOpenChangeCobId(CANPORT_%c,(uint16)%s,(uint16)%d,%s,ti1);\n", l, c(node), ordinal,
             read ? "CAN_MSG_FLAG_RX" : "CAN_MSG_FLAG_TX");
    }
    for (const field_rec& f : gen_field(ntw, copen_ntw::RPTnmt).instances) {
        block_rec* b = block_named_by(f);
        if (b == nullptr) continue;
        if (is(*b, "CAN_MSG")) {
            take(*b);
            check_write_channel_types(*b, false);
            continue;
        }
        if (!is(*b, "CO_SDO")) continue;
        take(*b);
        // The client's SDO channel: requests to the server node, its answers back.
        b->work[can_msg_slot] = o.sdo << 24;
        const int k = ++o.sdo;
        const std::string node_id = gen_text(*b, sdo::NODE_ID);
        emit(r, "        ti1 = 0x0600 + %s;\n", c(node_id));
        emit(r, "        %s = ti1; // CAN_ID_OUT\n", c(gen_text(*b, sdo::CAN_ID_OUT)));
        emit(r, "      cSdo%d%c.cCobId = ((cSdo%d%c.cCobId & 0x780) | (%s & 0x7F));\n", k, l, k, l, c(node_id));
        emit(r, "      cSdo%d%c.sCobId = ((cSdo%d%c.sCobId & 0x780) | (%s & 0x7F));\n", k, l, k, l, c(node_id));
        emit(r, "      cSdo%d%c.NodeID = %s;\n", k, l, c(node_id));
        o.sdo_clients.push_back(k);
    }
    return o;
}

int gen_copen_sdo_id_entries(const copen_msg_ordinals& o, int p, FILE* r) {
    const char l = letter(p);
    int e = 1;
    for (int k : o.sdo_clients) {
        emit(r, "      IdTable%c[%d].CobId = cSdo%d%c.sCobId;\n", l, e, k, l);
        emit(r, "      IdTable%c[%d].CobIdType = 1;\n", l, e);
        emit(r, "      IdTable%c[%d].Index = 0x%X;\n", l, e, 0x1280 + k - 1);
        ++e;
    }
    return static_cast<int>(o.sdo_clients.size());
}

void gen_custom_message_channels(block_rec& ntw, int p, FILE* r) {
    int tx = 0, rx = 0;
    auto take = [&](block_rec& b) {
        b.work[can_port_index] = p;
        b.work[can_port_chassis] = ntw.work[can_port_chassis];
        g_parent[&b] = &ntw;
    };
    for (const field_rec& f : gen_field(ntw, custom_ntw::RPTtx).instances) {
        block_rec* b = block_named_by(f);
        if (b == nullptr) continue;
        if (!is(*b, "CAN_WRITE")) undefined_channel(*b);
        take(*b);
        b->work[can_msg_slot] = tx++;
        gen_can_write_channel(*b, k_custom_channel, r);
    }
    for (const field_rec& f : gen_field(ntw, custom_ntw::RPTrcv).instances) {
        block_rec* b = block_named_by(f);
        if (b == nullptr) continue;
        if (!is(*b, "CAN_READ")) undefined_channel(*b);
        take(*b);
        b->work[can_msg_slot] = rx++;
        gen_can_read_channel(*b, k_custom_channel, r);
    }
    for (const field_rec& f : gen_field(ntw, custom_ntw::RPTmsg).instances) {
        block_rec* b = block_named_by(f);
        if (b == nullptr) continue;
        if (!is(*b, "CAN_MSG")) undefined_channel(*b);
        take(*b);
        check_write_channel_types(*b, true);
    }
}

// ---- The message blocks' code ------------------------------------------------------

namespace {

// The network whose list names the block: the one recorded at set-up, else (for a
// network that has no set-up, being disabled) the one whose list names it.
block_rec* parent_network(block_rec& b, int copen_list, int custom_list) {
    auto it = g_parent.find(&b);
    if (it != g_parent.end()) return it->second;
    for (const char* t : {"COPEN_NTW", "CUSTOM_NTW"}) {
        struct ctx {
            const block_rec* block;
            int list;
            block_rec* found;
        } x{&b, std::strcmp(t, "COPEN_NTW") == 0 ? copen_list : custom_list, nullptr};
        walk_blocks_of_type(
            block_tree_root, t,
            [](const char*, block_rec* ntw, void* user) {
                auto* x = static_cast<ctx*>(user);
                if (x->found != nullptr || x->list < 0 || x->list >= ntw->field_count()) return;
                for (const field_rec& f : ntw->fields[x->list].instances)
                    if (block_named_by(f) == x->block) x->found = ntw;
            },
            &x);
        if (x.found != nullptr) {
            // A network without set-up is a disabled one: its messages have no code.
            if (!network_enabled(*x.found)) return x.found;
            break;
        }
    }
    con_printf("\n\n\n\n\n\n\n");
    con_printf("ERROR:%s Not found in Parent.\n", c(b.name));
    con_printf("Make sure Image is defined in CAN_PORT\n");
    con_printf("and CAN_PORT is defined in CHASSIS\n");
    con_printf("\n\n\n\n\n\n\n");
    coder_exit(2);
}

// The temporary of a channel or block, declared once.
std::string temporary(block_rec& b) {
    const std::string t = block_cname(b) + "_TEMP_I";
    if (b.work[can_chan_declared] == 0) {
        b.work[can_chan_declared] = 1;
        // Unsigned: the packing shifts whole 32-bit patterns.
        emit(output_streams.tmp_hdr, "extern unsigned int %s;\n", c(t));
        emit(output_streams.tmp_ram, "unsigned int %s;\n", c(t));
    }
    return t;
}

std::string ntw_enable_text(block_rec& ntw) {
    static_assert(copen_ntw::CAN_NTW_EN == custom_ntw::CAN_NTW_EN);
    const std::string& v = gen_field(ntw, copen_ntw::CAN_NTW_EN).value;
    return v.empty() ? std::string("TRUE") : v;
}
std::string ntw_active(block_rec& ntw) {
    return gen_text(ntw, is(ntw, "COPEN_NTW") ? copen_ntw::ACTIVE : custom_ntw::ACTIVE);
}
bool msb_first(block_rec& ntw, block_rec& b, int endian) {
    return is(ntw, "CUSTOM_NTW") && ntw.field_count() > custom_ntw::CUSTOM_ID &&
           int_value(ntw, custom_ntw::CUSTOM_ID) == 0 && text_is_true(gen_field(b, endian).value);
}

// ---- Unpacking (CAN_READ) ----

struct unpacker {
    FILE* f;
    std::string data;  // the data array: data + "[k]" is byte k
    bool big = false, msb = false;
    int h = 0, g = 0;
    // In a simulation build the unpacking text goes to `f`, a sink, and each item's
    // value is taken from its simulated registers into `out` instead.
    FILE* out = nullptr;
    std::string B(int k) const { return data + "[" + num(k) + "]"; }
    std::string U(int k) const { return "(unsigned int)" + B(k); }
};

// The register base of a message or data item in a simulation build (work word 0).
unsigned long base_word(const block_rec& b) { return static_cast<unsigned long>(static_cast<unsigned int>(b.work[0])); }

// The stream of an item's decoding: in a simulation build its temporary is first
// loaded from the item's registers (a 32-bit value as the host's read models leave
// it: the high half in W, the low half in W + 2).
FILE* decode_stream(unpacker& u, block_rec& ch, const std::string& T, unsigned mask, bool wide) {
    if (u.out == nullptr) return u.f;
    const unsigned long w = base_word(ch);
    if (wide)
        emit(u.out, "      %s = ((unsigned int)QXIO_vmeRdUint16(0x%lX) << 16) | QXIO_vmeRdUint16(0x%lX);\n", c(T), w,
             w + 2);
    else
        emit(u.out, "      %s = (QXIO_vmeRdUint16(0x%lX) & 0x%X);\n", c(T), w, mask);
    return u.out;
}

void read_b(unpacker& u, block_rec& ch, const std::string& T) {
    FILE* f = u.f;
    emit(f, "//    2 bit Boolean Read\n");
    emit(f, "      disable(&ps);\n");
    emit(f, "      %s = ((%s >> %d) & 0x03);\n", c(T), c(u.B(u.h)), u.msb ? 6 - u.g : u.g);
    emit(f, "      restore(ps);\n");
    f = decode_stream(u, ch, T, 0x3, false);
    const std::string bout = gen_text(ch, read_b_f::BOUT), err = gen_text(ch, read_b_f::ERROR),
                      ns = gen_text(ch, read_b_f::NOT_SUP);
    emit(f, "      if (%s == 3) { // Not Supported\n", c(T));
    emit(f, "         %s = TRUE;\n         %s = TRUE;\n         }\n", c(ns), c(bout));
    emit(f, "      else {\n         %s = FALSE;\n", c(ns));
    emit(f, "         if (%s == 2) { // Error\n", c(T));
    emit(f, "            %s = TRUE;\n            %s = FALSE;\n            }\n", c(err), c(bout));
    emit(f, "         else {\n            %s = FALSE;\n", c(err));
    emit(f, "            if (%s == 0) // Valid FALSE\n               %s = FALSE;\n", c(T), c(bout));
    emit(f, "            else // Valid TRUE\n               %s = TRUE;\n", c(bout));
    emit(f, "            }\n         }\n");
    const int before = u.g;
    u.g += 2;
    if (u.g > 8) framed_exit(format_text("ERROR:READ_B crosses byte boundary in block %s.\n", c(ch.name)));
    if (before == 6) {
        u.g = 0;
        ++u.h;
    }
}

void read_byte(unpacker& u, block_rec& ch, const std::string& T) {
    if (u.g != 0) framed_exit(format_text("ERROR:READ_BYTE is out of its byte boundry in block %s.\n", c(ch.name)));
    FILE* f = u.f;
    emit(f, "//    8 bit Read on byte boundary\n");
    emit(f, "   disable(&ps);\n");
    emit(f, "   %s = %s;\n", c(T), c(u.B(u.h)));
    emit(f, "   restore(ps);\n");
    f = decode_stream(u, ch, T, 0xFF, false);
    for (int k = 0; k < 8; ++k) {
        const std::string bit = gen_text(ch, read_byte_bit(k));
        emit(f, "   if (%s & 0x%02X)\n      %s = TRUE;\n   else\n      %s = FALSE;\n", c(T), 1u << k, c(bit), c(bit));
    }
    ++u.h;
}

void read_a(unpacker& u, block_rec& ch, const std::string& T) {
    if (u.g != 0) framed_exit(format_text("ERROR:READ_A is out of its byte boundry in block %s.\n", c(ch.name)));
    FILE* f = u.f;
    const int h = u.h;
    emit(f, "      disable(&ps);\n");
    if (u.big) {
        emit(f, "//    Analog Read 32 bits - Big Endian\n");
        emit(f, "      %s = (%s << 24);\n", c(T), c(u.U(h)));
        emit(f, "      %s += (%s << 16);\n", c(T), c(u.U(h + 1)));
        emit(f, "      %s += (%s << 8);\n", c(T), c(u.U(h + 2)));
        emit(f, "      %s += %s;\n", c(T), c(u.B(h + 3)));
    } else {
        emit(f, "//    Analog Read 32 bits - Little Endian\n");
        emit(f, "      %s = %s;\n", c(T), c(u.B(h)));
        emit(f, "      %s += (%s << 8);\n", c(T), c(u.U(h + 1)));
        emit(f, "      %s += (%s << 16);\n", c(T), c(u.U(h + 2)));
        emit(f, "      %s += (%s << 24);\n", c(T), c(u.U(h + 3)));
    }
    emit(f, "      restore(ps);\n");
    u.h += 4;
    f = decode_stream(u, ch, T, 0, true);
    const std::string aout = gen_text(ch, read_a_f::AOUT);
    // Not-a-number, infinity and denormal patterns give 0.
    emit(f, "      tptr1 = (REAL*)&%s;\n", c(T));
    emit(f, "      if ((%s != 0x00000000) &&\n", c(T));
    emit(f, "           (((%s & 0x7f800000) == 0x7f800000)||\n", c(T));
    emit(f, "            ((%s & 0x7f800000) == 0x00000000)))\n", c(T));
    emit(f, "         %s = 0;\n      else\n         %s = *tptr1;\n", c(aout), c(aout));
}

void read_i(unpacker& u, block_rec& ch, const std::string& T) {
    FILE* f = u.f;
    const int n = bits_of(ch);
    const char* t = T.c_str();
    emit(f, "// Integer Read of %d bits\n", n);
    emit(f, "   disable(&ps);\n");
    auto add_shifted = [&](int k, int shift) { emit(f, "      %s += (%s << %d);\n", t, c(u.U(k)), shift); };
    if (u.msb) {
        if (u.g == 0) {
            emit(f, "      %s = 0;\n", t);
            int rest = n;
            while (rest > 8) {
                emit(f, "      %s = (%s << 8);\n      %s += %s;\n", t, t, t, c(u.B(u.h)));
                ++u.h;
                rest -= 8;
            }
            emit(f, "      %s = (%s << 8);\n      %s += %s;\n", t, t, t, c(u.B(u.h)));
            u.g = rest;
        } else if (n + u.g <= 8) {
            u.g += n;
            emit(f, "      %s = %s;\n", t, c(u.B(u.h)));
        } else {
            emit(f, "      %s = %s;\n", t, c(u.B(u.h)));
            ++u.h;
            int rest = n + u.g - 8;
            while (rest > 8) {
                emit(f, "      %s = (%s << 8);\n      %s += %s;\n", t, t, t, c(u.B(u.h)));
                ++u.h;
                rest -= 8;
            }
            emit(f, "      %s = (%s << 8);\n      %s += %s;\n", t, t, t, c(u.B(u.h)));
            u.g = rest;
        }
        emit(f, "      %s = (%s >> %d);\n", t, t, 8 - u.g);
        if (u.g == 8) {
            u.g = 0;
            ++u.h;
        }
    } else if (u.big) {
        if (u.g == 0) {
            emit(f, "      %s = 0;\n", t);
            int rest = n;
            while (rest > 8) {
                emit(f, "      %s += %s;\n", t, c(u.B(u.h)));
                ++u.h;
                if (rest > 16) emit(f, "      %s = (%s << 8);\n", t, t);
                rest -= 8;
            }
            emit(f, "      %s = (%s << %d);\n", t, t, rest);
            emit(f, "      %s |= (%s & %s);\n", t, c(u.B(u.h)), c(hex_lower(low_mask(rest))));
            u.g = rest;
        } else if (n + u.g > 8) {
            emit(f, "      %s = %s >> %d;\n", t, c(u.B(u.h)), u.g);
            ++u.h;
            int rest = n + u.g - 8;
            while (rest > 8) {
                emit(f, "      %s = (%s << 8);\n      %s += %s;\n", t, t, t, c(u.B(u.h)));
                ++u.h;
                rest -= 8;
            }
            emit(f, "      %s = (%s << %d);\n", t, t, rest);
            emit(f, "      %s += (%s & %s);\n", t, c(u.B(u.h)), c(hex_lower(low_mask(rest))));
            u.g = rest;
        } else {
            emit(f, "      %s = %s >> %d;\n", t, c(u.B(u.h)), u.g);
            u.g += n;
        }
        if (u.g == 8) {
            u.g = 0;
            ++u.h;
        }
    } else {
        const int g0 = u.g;
        if (g0 == 0)
            emit(f, "      %s = %s;\n", t, c(u.B(u.h)));
        else
            emit(f, "      %s = (%s >> %d);\n", t, c(u.B(u.h)), g0);
        ++u.h;
        for (int s = 8; s < n + g0; s += 8) {
            add_shifted(u.h, s - g0);
            ++u.h;
        }
        u.g = (n + g0) % 8;
        if (u.g != 0) --u.h;
    }
    emit(f, "   restore(ps);\n");
    f = decode_stream(u, ch, T, 0, true);
    // The two highest codes of the field say "not supported" and "error".
    const std::string iout = gen_text(ch, read_i_f::IOUT), err = gen_text(ch, read_i_f::ERROR),
                      ns = gen_text(ch, read_i_f::NOT_SUP);
    if (n == 1) {
        emit(f, "      %s = (%s & 0x01);\n", c(iout), t);
        emit(f, "      if(%s == 1)\n         %s = TRUE;\n      else\n         %s = FALSE;\n", c(iout), c(ns), c(ns));
        emit(f, "      %s = FALSE;\n", c(err));
        return;
    }
    if (n >= 32)
        emit(f, "      %s = %s;\n", c(iout), t);
    else
        emit(f, "      %s = (%s & %s);\n", c(iout), t, c(hex_upper(low_mask(n))));
    const uint32_t nsv = n >= 32 ? 0xFF000000u : 0xFF000000u >> (32 - n);
    const uint32_t erv = (n >= 32 ? 0xFE000000u : 0xFE000000u >> (32 - n)) & ~1u;
    if (n <= 8) {
        emit(f, "      if(%s == %s)\n", c(iout), c(hex_upper(nsv)));
    } else {
        emit(f, "      if((%s & %s) == %s)\n", c(iout), c(hex_upper(nsv)), c(hex_upper(nsv)));
    }
    emit(f, "         %s = TRUE;\n      else {\n         %s = FALSE;\n", c(ns), c(ns));
    if (n <= 8)
        emit(f, "         if(%s == %s)\n", c(iout), c(hex_upper(erv)));
    else
        emit(f, "         if((%s & %s) == %s)\n", c(iout), c(hex_upper(erv)), c(hex_upper(erv)));
    emit(f, "            %s = TRUE;\n         else\n            %s = FALSE;\n         }\n", c(err), c(err));
}

// The defaults of a channel on the pass on which the message times out.
void read_default(FILE* f, block_rec& ch, const std::string& T) {
    const char* t = T.c_str();
    if (is(ch, "READ_I")) {
        emit(f, "\n// Set output to default value for READ_I block.\n//-------------------------------------\n");
        const std::string def =
            gen_field(ch, read_i_f::DEF_IOUT).value.empty() ? "0" : gen_text(ch, read_i_f::DEF_IOUT);
        emit(f, "            %s = %s; // TEMP_I = DEF_IOUT\n", t, c(def));
        emit(f, "            %s = %s;\n", c(gen_text(ch, read_i_f::IOUT)), t);
    } else if (is(ch, "READ_A")) {
        emit(f, "\n// Set output to default value for READ_A block.\n//-------------------------------------\n");
        if (is_connected(ch, read_a_f::DEF_AOUT)) {
            emit(f, "            tpti1 = (INTEGER*)&%s;\n", c(gen_text(ch, read_a_f::DEF_AOUT)));
            emit(f, "            %s = *tpti1; // TEMP_I = DEF_AOUT\n", t);
        } else {
            const std::string& v = gen_field(ch, read_a_f::DEF_AOUT).value;
            emit(f, "            tr1 = %s; // DEF_AOUT\n", v.empty() ? c(rclookup(0.0)) : c(v));
            emit(f, "            tpti1 = (INTEGER*)&tr1;\n");
            emit(f, "            %s = *tpti1; // TEMP_I\n", t);
        }
        emit(f, "      tptr1 = (REAL*)&%s;\n", t);
        emit(f, "            %s = *tptr1; // AOUT = TEMP_I\n", c(gen_text(ch, read_a_f::AOUT)));
    } else if (is(ch, "READ_B")) {
        emit(f, "\n// Set output to default value for READ_B block. \n//-------------------------------------\n");
        if (is_connected(ch, read_b_f::DEF_BOUT)) {
            emit(f, "            if(%s) %s = TRUE; // if (DEF_BOUT) TEMP_I = TRUE\n",
                 c(gen_text(ch, read_b_f::DEF_BOUT)), t);
            emit(f, "            else %s = FALSE;   // else TEMP_I = FALSE\n", t);
        } else if (text_is_true(gen_field(ch, read_b_f::DEF_BOUT).value)) {
            emit(f, "            %s = TRUE;   // TEMP_I = TRUE\n", t);
        } else {
            emit(f, "            %s = FALSE;   // TEMP_I = FALSE\n", t);
        }
        emit(f, "            %s = %s; // BOUT = TEMP_I\n", c(gen_text(ch, read_b_f::BOUT)), t);
    } else if (is(ch, "READ_BYTE")) {
        emit(f, "\n// Set outputs to default values for READ_BYTE block.\n//-------------------------------------\n");
        emit(f, "            %s = 0;     // TEMP_I(all bits) = 0\n", t);
        for (int k = 0; k < 8; ++k) {
            const int pos = read_byte_default(k);
            if (is_connected(ch, pos))
                emit(f, "            if (%s) %s |= 0x%02X;   // if(DEF_BIT_%d) TEMP_I(bit %d) = 1\n",
                     c(gen_text(ch, pos)), t, 1u << k, k, k);
            else if (text_is_true(gen_field(ch, pos).value))
                emit(f, "            %s |= 0x%02X;   // TEMP_I(bit %d) = 1\n", t, 1u << k, k);
        }
        for (int k = 0; k < 8; ++k) {
            const std::string bit = gen_text(ch, read_byte_bit(k));
            emit(f, "            if (%s & 0x%02X)   %s = TRUE;  // if(TEMP_I(bit %d) == 1) BIT_%d = TRUE\n", t, 1u << k,
                 c(bit), k, k);
            emit(f, "            else            %s = FALSE; // else BIT_%d = FALSE\n", c(bit), k);
        }
    }
}

// The channels belong to no rate group: the message block takes them.
void claim_channels(block_rec& b, int rpt) {
    for (block_rec* ch : channels(b, rpt)) claim_block(ch);
}

void gen_can_read(block_rec& b) {
    claim_channels(b, rd::RPT);
    block_rec* ntw = parent_network(b, copen_ntw::RPTpdo, custom_ntw::RPTrcv);
    if (!network_enabled(*ntw)) return;
    if (!is_connected(b, rd::CAN_RD_EN) && !text_is_true(gen_field(b, rd::CAN_RD_EN).value) &&
        !gen_field(b, rd::CAN_RD_EN).value.empty())
        return;
    FILE* f = block_stream();
    const bool copen = is(*ntw, "COPEN_NTW");
    const char l = letter(b.work[can_port_index]);
    const int s = b.work[can_msg_slot];
    const std::string row = copen ? format_text("RxPdoBuffer%c[%d]", l, s) : format_text("CUSTOM%cIdRxTable[%d]", l, s);
    const std::string flag = row + (copen ? ".PdoReceived" : ".NewData");
    const std::string en = gen_field(b, rd::CAN_RD_EN).value.empty() ? "TRUE" : gen_text(b, rd::CAN_RD_EN);
    emit(f, "if((%s == TRUE) && (%s == TRUE) && (%s == TRUE)){ // enable\n", c(ntw_active(*ntw)),
         c(ntw_enable_text(*ntw)), c(en));
    const std::string nd = gen_text(b, rd::NEW_DATA);
    const std::vector<block_rec*> chans = channels(b, rd::RPT);
    unpacker u{f, row + (copen ? ".RxPdoBuffer" : ".Data")};
    if (simulate_mode) {
        // The simulator host plays the received frame: the message's NEW_DATA and
        // each item's value lie in simulated registers.
        allot_can_sim_registers(b);
        for (block_rec* ch : chans) allot_can_sim_registers(*ch);
        emit(f, "   %s = (QXIO_vmeRdUint16(0x%lX) != 0) ? TRUE : FALSE; // NEW_DATA\n", c(nd), base_word(b));
        u.f = can_sim_sink();
        u.out = f;
    } else {
        emit(f, "   disable(&ps);\n");
        emit(f, "   if ((%s = %s) == TRUE) // NEW_DATA\n   {\n      %s = FALSE;\n   }\n", c(nd), c(flag), c(flag));
        emit(f, "   restore(ps);\n");
    }
    emit(f, "   if(%s == TRUE){ // if NEW_DATA == TRUE\n", c(nd));
    u.big = text_is_true(gen_field(b, rd::ENDIAN).value);
    u.msb = msb_first(*ntw, b, rd::ENDIAN);
    for (block_rec* ch : chans) {
        const std::string T = temporary(*ch);
        if (is(*ch, "READ_B"))
            read_b(u, *ch, T);
        else if (is(*ch, "READ_BYTE"))
            read_byte(u, *ch, T);
        else if (is(*ch, "READ_A"))
            read_a(u, *ch, T);
        else if (is(*ch, "READ_I"))
            read_i(u, *ch, T);
        else
            undefined_channel(*ch);
    }
    if (u.g != 0 || u.h > 8) framed_exit(format_text("ERROR:invalid CAN_READ size in block %s.\n", c(b.name)));
    const int P = period_ms(b);
    const std::string dr = gen_text(b, rd::DATA_RATE), od = gen_text(b, rd::OLD_DATA), to = gen_text(b, rd::MSG_TO);
    const std::string timeout = gen_field(b, rd::TIMEOUT).value.empty() ? "1000" : gen_text(b, rd::TIMEOUT);
    emit(f, "      %s = REAL_DIV(REAL_ADD(REAL_MUL(%s,%s),(REAL)(%s + %d)),%s);//DATA_RATE\n", c(dr), c(dr),
         c(rclookup(9.0)), c(od), P, c(rclookup(10.0)));
    emit(f, "      %s = 0;//OLD_DATA\n", c(od));
    emit(f, "      %s = FALSE;//MSG_TO\n", c(to));
    emit(f, "      } //New Data == TRUE\n");
    emit(f, "   else { //New Data == FALSE\n");
    emit(f, "      %s += %d;//OLD_DATA\n", c(od), P);
    emit(f, "      if (%s == FALSE)  // MSG_TO\n         {\n", c(to));
    emit(f, "         if (%s >= %s)  // OLD_DATA >= TIMEOUT\n            {\n", c(od), c(timeout));
    emit(f, "            %s = TRUE;//MSG_TO\n", c(to));
    for (block_rec* ch : chans) read_default(f, *ch, temporary(*ch));
    emit(f, "            }\n         }\n      } //New Data == FALSE\n");
    emit(f, "   } // Image enable \n");
}

// ---- Packing (CAN_WRITE) ----

struct packer {
    FILE* f;
    std::string data;  // data + "[k]" is byte k
    bool big = false, msb = false;
    int p = 0, q = 0;
    bool sim = false;  // a simulation build: each item's value also goes to its registers
    std::string B(int k) const { return data + "[" + num(k) + "]"; }
};

// In a simulation build the simulator host takes a transmitted item's value from its
// registers: the code or field in T as the item packs it, before the packing shifts
// it (a 32-bit value with its high half in W + 2, its low half in W).
void sim_item_registers(packer& k, block_rec& ch, const std::string& T, uint32_t mask, bool wide) {
    if (!k.sim) return;
    const unsigned long w = base_word(ch);
    if (!wide) {
        emit(k.f, "   QXIO_vmeWrUint16(0x%lX,(uint16)(%s & %s));\n", w, c(T), c(hex_upper(mask)));
        return;
    }
    emit(k.f, "   QXIO_vmeWrUint16(0x%lX,(uint16)((%s & %s) >> 16));\n", w + 2, c(T), c(hex_upper(mask)));
    emit(k.f, "   QXIO_vmeWrUint16(0x%lX,(uint16)(%s & 0xFFFF));\n", w, c(T));
}

void close_byte(packer& k) {
    if (k.q == 8) {
        k.q = 0;
        ++k.p;
    }
}

// The 2-bit state of a WRITE_B into T: 3 not supported, 2 error, else the value.
void write_b_value(packer& k, block_rec& ch, const std::string& T) {
    FILE* f = k.f;
    const char* t = T.c_str();
    emit(f, "//    Boolean Write 2 bits \n");
    const bool ns_c = is_connected(ch, write_b_f::NOT_SUP), er_c = is_connected(ch, write_b_f::ERROR),
               bin_c = is_connected(ch, write_b_f::BIN);
    const std::string bin = gen_field(ch, write_b_f::BIN).value.empty() ? "TRUE" : gen_text(ch, write_b_f::BIN);
    if (ns_c || er_c) {
        if (ns_c) {
            emit(f, "   if(%s == TRUE)\n      %s = 0x03;\n", c(gen_text(ch, write_b_f::NOT_SUP)), t);
            if (er_c) emit(f, "   else if(%s == TRUE)\n      %s = 0x02;\n", c(gen_text(ch, write_b_f::ERROR)), t);
        } else {
            emit(f, "   if(%s == TRUE)\n      %s = 0x02;\n", c(gen_text(ch, write_b_f::ERROR)), t);
        }
        emit(f, "   else if (%s == TRUE)\n      %s = 0x01;\n   else \n      %s = 0x00;\n", c(bin), t, t);
    } else if (text_is_true(gen_field(ch, write_b_f::NOT_SUP).value)) {
        emit(f, "   %s = 0x03;\n", t);
    } else if (text_is_true(gen_field(ch, write_b_f::ERROR).value)) {
        emit(f, "   %s = 0x02;\n", t);
    } else if (bin_c) {
        emit(f, "   if (%s == TRUE)\n      %s = 0x01;\n   else\n      %s = 0x00;\n", c(bin), t, t);
    } else {
        emit(f, text_is_true(bin) ? "   %s = 0x01;\n" : "   %s = 0;\n", t);
    }
}

void write_b(packer& k, block_rec& ch, const std::string& T) {
    FILE* f = k.f;
    const char* t = T.c_str();
    write_b_value(k, ch, T);
    sim_item_registers(k, ch, T, 0x3, false);
    if (k.msb) {
        emit(f, "   %s = (%s << 2);\n", c(k.B(k.p)), c(k.B(k.p)));
        emit(f, "   %s += %s;\n", c(k.B(k.p)), t);
    } else {
        emit(f, "   %s |= (%s << %d);\n", c(k.B(k.p)), t, k.q);
    }
    const int before = k.q;
    k.q += 2;
    if (k.q > 8) framed_exit(format_text("ERROR:WRITE_B crosses byte boundary in block %s.\n", c(ch.name)));
    if (before == 6) {
        k.q = 0;
        ++k.p;
    }
}

void write_byte(packer& k, block_rec& ch) {
    FILE* f = k.f;
    emit(f, "//    Boolean BYTE Write 8 bits \n");
    if (k.q != 0) framed_exit(format_text("ERROR:WR_BYTE is out of its byte boundry in block %s.\n", c(ch.name)));
    const std::string B = k.B(k.p);
    emit(f, "   %s = 0x00;\n", c(B));
    for (int bit = 0; bit < 8; ++bit) {
        const int pos = wr_byte_bit(bit);
        if (is_connected(ch, pos))
            emit(f, "   if (%s == TRUE)\n      %s |= 0x%02X;\n", c(gen_text(ch, pos)), c(B), 1u << bit);
        else if (gen_field(ch, pos).value.empty() || text_is_true(gen_field(ch, pos).value))
            emit(f, "   %s |= 0x%02X;\n", c(B), 1u << bit);
    }
    ++k.p;
}

void write_a(packer& k, block_rec& ch, const std::string& T) {
    FILE* f = k.f;
    if (k.q != 0) framed_exit(format_text("ERROR:WRITE_A is out of its byte boundry in block %s.\n", c(ch.name)));
    const char* t = T.c_str();
    if (is_connected(ch, write_a_f::AIN)) {
        emit(f, "            tpti1 = (INTEGER*)&%s;\n", c(gen_text(ch, write_a_f::AIN)));
    } else {
        emit(f, "            tr1 = %s; \n", c(gen_text(ch, write_a_f::AIN)));
        emit(f, "            tpti1 = (INTEGER*)&tr1;\n");
    }
    emit(f, "            %s = *tpti1; // TEMP_I\n", t);
    sim_item_registers(k, ch, T, 0xFFFFFFFFu, true);
    const bool big = k.big || k.msb;
    emit(f, big ? "//    Analog Write 32 bits - Big Endian\n" : "//    Analog Write 32 bits - Little Endian\n");
    static const char* const masks[4] = {"0x000000FF", "0x0000FF00", "0x00FF0000", "0xFF000000"};
    for (int j = 0; j < 4; ++j) {
        const int byte_of_value = big ? 3 - j : j;  // which 8 bits of T go into byte p + j
        emit(f, "   %s = ((%s & %s) >> %d);\n", c(k.B(k.p + j)), t, masks[byte_of_value], 8 * byte_of_value);
    }
    k.p += 4;
}

// The value of a WRITE_I into T, masked to its width; `lsb_rule`: the flags select
// at run time for any width when NOT_SUP is connected (the LSB-first message
// packer), otherwise only for whole bytes. The width.
int write_i_value(packer& k, block_rec& ch, const std::string& T, bool lsb_rule) {
    FILE* f = k.f;
    const char* t = T.c_str();
    const int n = bits_of(ch);
    emit(f, "//    Integer Write %d bits\n", n);
    const uint32_t nsv = n >= 32 ? 0xFF000000u : 0xFF000000u >> (32 - n);
    const uint32_t erv = n >= 32 ? 0xFE000000u : 0xFE000000u >> (32 - n);
    const bool ns_c = is_connected(ch, write_i_f::NOT_SUP), er_c = is_connected(ch, write_i_f::ERROR),
               whole = n % 8 == 0;
    const std::string iin = gen_text(ch, write_i_f::IIN);
    // The LSB-first packer flags a field of any width; the MSB-first one only whole bytes.
    const bool runtime = lsb_rule ? (ns_c || (er_c && whole)) : (whole && (ns_c || er_c));
    if (runtime) {
        if (ns_c) {
            emit(f, "   if(%s == TRUE)\n      %s = (0xFF000000 >> %d);\n", c(gen_text(ch, write_i_f::NOT_SUP)), t,
                 32 - n);
            if (er_c) {
                emit(f, "   else if(%s == TRUE) {\n      %s = (0xFE000000 >> %d);\n", c(gen_text(ch, write_i_f::ERROR)),
                     t, 32 - n);
                if (n < 8) emit(f, "      %s &= 0xFE;//Clear last bit on error\n", t);
                emit(f, "      }\n");
            }
            emit(f, "   else \n      %s = %s;\n", t, c(iin));
        } else {
            emit(f, "   if(%s == TRUE){\n      %s = (0xFE000000 >> %d);\n", c(gen_text(ch, write_i_f::ERROR)), t,
                 32 - n);
            if (n < 8) emit(f, "      %s &= 0xFE;//Clear last bit on error\n", t);
            emit(f, "      }\n   else\n      %s = %s;\n", t, c(iin));
        }
    } else if (text_is_true(gen_field(ch, write_i_f::NOT_SUP).value) && whole) {
        emit(f, "   %s = (0xFF000000 >> %d);\n", t, 32 - n);
    } else if (text_is_true(gen_field(ch, write_i_f::ERROR).value) && whole) {
        emit(f, "   %s = (0xFE000000 >> %d);\n", t, 32 - n);
    } else {
        emit(f, "   %s = %s;\n", t, c(iin));
    }
    (void)nsv;
    (void)erv;
    if (n < 32) {
        if (is_connected(ch, write_i_f::IIN)) {
            emit(f, "   %s =(unsigned int)%s & (unsigned int)%s ;// mask off unused bits\n", t, t,
                 c(hex_lower(low_mask(n))));
        } else {
            const double v = rc_number(iin);
            if (v < 0 || v > static_cast<double>(low_mask(n)))
                framed_exit(format_text("ERROR:IIN is out of its bit range in block %s.\n", c(ch.name)));
        }
    }
    return n;
}

void write_i(packer& k, block_rec& ch, const std::string& T) {
    FILE* f = k.f;
    const char* t = T.c_str();
    const int n = write_i_value(k, ch, T, !k.msb);
    sim_item_registers(k, ch, T, low_mask(n), true);
    if (k.msb) {
        if (k.q == 0) {
            int u = n;
            while (u > 8) {
                emit(f, "   %s += ((%s >> %d) & 0x0FF);\n", c(k.B(k.p)), t, u - 8);
                ++k.p;
                u -= 8;
            }
            emit(f, "   %s = (%s  & (unsigned int)%s);\n", c(k.B(k.p)), t, c(hex_lower(low_mask(u))));
            k.q = u;
        } else if (n + k.q == 8) {
            emit(f, "   %s = (%s << %d);\n", c(k.B(k.p)), c(k.B(k.p)), 8 - k.q);
            emit(f, "   %s += %s;\n", c(k.B(k.p)), t);
            ++k.p;
            k.q = 0;
        } else if (n + k.q > 8) {
            emit(f, "   %s = (%s << %d);\n", c(k.B(k.p)), c(k.B(k.p)), 8 - k.q);
            emit(f, "   %s += (%s >> %d);\n", c(k.B(k.p)), t, n + k.q - 8);
            ++k.p;
            int u = n + k.q - 8;
            while (u > 8) {
                u -= 8;
                emit(f, "   %s = ((%s >> %d) & 0x0FF);\n", c(k.B(k.p)), t, u);
                ++k.p;
            }
            k.q = u;
            if (u > 0) emit(f, "   %s = (%s & (unsigned int)%s);\n", c(k.B(k.p)), t, c(hex_lower(low_mask(u))));
        } else {
            emit(f, "   %s = (%s << %d);\n", c(k.B(k.p)), c(k.B(k.p)), n);
            emit(f, "   %s += %s;\n", c(k.B(k.p)), t);
            k.q += n;
        }
        close_byte(k);
        return;
    }
    if (k.big) {
        if (k.q == 0) {
            int u = n;
            while (u > 8) {
                u -= 8;
                emit(f, "   %s |= ((%s >> %d) & 0x0FF);\n", c(k.B(k.p)), t, u);
                ++k.p;
            }
            emit(f, "   %s = (%s  & (unsigned int)%s);\n", c(k.B(k.p)), t, c(hex_lower(low_mask(u))));
            k.q = u;
        } else if (n + k.q > 8) {
            const uint32_t top = 0xFFu - low_mask(k.q);
            if (n >= 8)
                emit(f, "   %s |= ((%s >> %d) & (unsigned int)%s);\n", c(k.B(k.p)), t, n - 8, c(hex_lower(top)));
            else
                emit(f, "   %s |= ((%s << %d) & (unsigned int)%s);\n", c(k.B(k.p)), t, 8 - n, c(hex_lower(top)));
            ++k.p;
            int u = n + k.q - 8;
            while (u > 8) {
                u -= 8;
                emit(f, "   %s = ((%s >> %d) & 0x0FF);\n", c(k.B(k.p)), t, u);
                ++k.p;
            }
            k.q = u;
            if (u > 0) emit(f, "   %s = (%s & (unsigned int)%s);\n", c(k.B(k.p)), t, c(hex_lower(low_mask(u))));
        } else {
            emit(f, "   %s |= %s << %d;\n", c(k.B(k.p)), t, k.q);
            k.q += n;
        }
        close_byte(k);
        return;
    }
    if (k.q == 0) {
        int u = n;
        while (u > 8) {
            emit(f, "   %s = (%s & 0x0FF);\n", c(k.B(k.p)), t);
            emit(f, "   %s = %s >> 8;\n", t, t);
            ++k.p;
            u -= 8;
        }
        emit(f, "   %s = (%s & 0x0FF);\n", c(k.B(k.p)), t);
        k.q = u;
    } else {
        emit(f, "//    non byte boundary\n");
        emit(f, "      %s |= ((%s << %d) & 0x0FF);\n", c(k.B(k.p)), t, k.q);
        if (n <= 8 - k.q) {
            k.q += n;
        } else {
            int h = 8 - k.q, r = n - h;
            k.q = 0;
            ++k.p;
            while (r > 8) {
                emit(f, "      %s |= ((%s >> %d) & 0x0FF);\n", c(k.B(k.p)), t, h);
                ++k.p;
                h += 8;
                r -= 8;
            }
            emit(f, "      %s |= ((%s >> %d) & 0x0FF);\n", c(k.B(k.p)), t, h);
            k.q = r;
        }
    }
    close_byte(k);
}

// Bytes 0-3 (or 4-7) of the message as one big-endian word, into `word`.
void word_of(FILE* f, const std::string& word, const packer& k, int first) {
    emit(f, "   %s = 0;\n", c(word));
    emit(f, "   %s = (INTEGER)((unsigned int)%s<<24);\n", c(word), c(k.B(first)));
    emit(f, "   %s |= %s<<16;\n", c(word), c(k.B(first + 1)));
    emit(f, "   %s |= %s<<8;\n", c(word), c(k.B(first + 2)));
    emit(f, "   %s |= %s;\n", c(word), c(k.B(first + 3)));
}

void gen_can_write(block_rec& b) {
    claim_channels(b, wr::RPT);
    block_rec* ntw = parent_network(b, copen_ntw::RPTpdo, custom_ntw::RPTtx);
    const std::string id = block_cname(b);
    const std::string type = msg_type(b);
    if (type == "\"COS\"") {
        emit(output_streams.tmp_hdr, "extern int %s_COS_H;\nextern int %s_COS_L;\n", c(id), c(id));
        emit(output_streams.tmp_ram, "int %s_COS_H;\nint %s_COS_L;\n", c(id), c(id));
    }
    if (!network_enabled(*ntw)) return;
    const bool copen = is(*ntw, "COPEN_NTW");
    if (copen && type == "\"ONREQUEST\"")
        framed_exit(format_text("ERROR:%s Can not be defined as ONREQUEST in CanOpen\n", c(b.name)));
    const field_rec& enf = gen_field(b, wr::CAN_WR_EN);
    if (!is_connected(enf) && !enf.value.empty() && !text_is_true(enf.value)) return;
    const std::string en = enf.value.empty() ? "TRUE" : gen_text(b, wr::CAN_WR_EN);
    FILE* f = block_stream();
    const char l = letter(b.work[can_port_index]);
    const int s = b.work[can_msg_slot];
    const std::string row = copen ? format_text("CO%cFifoTx[%d]", l, s) : format_text("CUSTOM%cIdTxTable[%d]", l, s);
    const std::string active = ntw_active(*ntw);
    emit(f, "if((%s == TRUE) && (%s == TRUE) && (%s == TRUE)){ // enable\n", c(active), c(ntw_enable_text(*ntw)),
         c(en));
    if (!copen) emit(f, "   %s = %s.Id;\n", c(gen_text(b, wr::CAN_ID_OUT)), c(row));
    packer k{f, copen ? row : row + ".Data"};
    k.big = text_is_true(gen_field(b, wr::ENDIAN).value);
    k.msb = msb_first(*ntw, b, wr::ENDIAN);
    if (k.msb) emit(f, "// KVCAN data order\n");
    for (int j = 0; j < 8; ++j) emit(f, "   %s = 0;\n", c(k.B(j)));
    const std::string T = temporary(b);
    if (simulate_mode) {
        k.sim = true;
        allot_can_sim_registers(b);
        for (block_rec* ch : channels(b, wr::RPT)) allot_can_sim_registers(*ch);
    }
    for (block_rec* ch : channels(b, wr::RPT)) {
        const int byte = k.p;
        if (is(*ch, "WRITE_B"))
            write_b(k, *ch, T);
        else if (is(*ch, "WR_BYTE"))
            write_byte(k, *ch);
        else if (is(*ch, "WRITE_A"))
            write_a(k, *ch, T);
        else if (is(*ch, "WRITE_I"))
            write_i(k, *ch, T);
        else
            undefined_channel(*ch);
        // The byte of a WR_BYTE, complete once its item is packed.
        if (k.sim && is(*ch, "WR_BYTE"))
            emit(f, "   QXIO_vmeWrUint16(0x%lX,(uint16)%s);\n", base_word(*ch), c(k.B(byte)));
    }
    if (k.q != 0 || k.p > 8) framed_exit(format_text("ERROR:invalid CAN_WRITE size in block %s.\n", c(b.name)));
    const int N = k.p, P = period_ms(b);
    const bool tmout = cos_timeout_used(b);
    const std::string port = gen_text(b, wr::PORT);
    const std::string cos_t = gen_field(b, wr::COS_TMOUT).value.empty() ? "0" : gen_text(b, wr::COS_TMOUT);
    if (copen) {
        const std::string send = format_text("CanOpenSendPdoNow(CANPORT_%c,%d,%d);", l, s + 1, N);
        if (type == "\"CYCLIC\"") {
            emit(f, "   if(%s > 240)\n", c(sync_skip(b)));
            emit(f, "      TxPdoCommunicationTable%c%d.TransmissionType = 240;\n", l, s);
            emit(f, "   else\n");
            emit(f, "      TxPdoCommunicationTable%c%d.TransmissionType = %s;\n", l, s, c(sync_skip(b)));
        } else if (type == "\"COS\"") {
            word_of(f, "ti1", k, 0);
            word_of(f, "ti2", k, 4);
            emit(f, "      if((ti1 != %s_COS_H)||(ti2 != %s_COS_L)){\n", c(id), c(id));
            emit(f, "            %s\n", c(send));
            if (tmout) emit(f, "         %s = 0;\n", c(port));
            emit(f, "      }\n");
            if (tmout) {
                emit(f, "      else { //No data changed\n");
                emit(f, "         %s += %d;//PORT\n", c(port), P);
                emit(f, "         if (%s == 0) { // COS_TMOUT == 0  - Don't use timeout\n", c(cos_t));
                emit(f, "            %s = 0;\n            }\n", c(port));
                emit(f, "         else if (%s >= %s) { // PORT >= COS_TMOUT\n", c(port), c(cos_t));
                emit(f, "         %s\n", c(send));
                emit(f, "            %s = 0;\n            }\n", c(port));
                emit(f, "      }\n");
            }
            emit(f, "   %s_COS_H =  ti1;        \n", c(id));
            emit(f, "   %s_COS_L =  ti2;        \n", c(id));
        } else {
            emit(f, "      %s \n", c(send));
        }
        emit(f, "   } // Image enable CO\n");
        if (type == "\"CYCLIC\"") {
            emit(f, "else if (%s == TRUE){// enable\n", c(active));
            emit(f, "   TxPdoCommunicationTable%c%d.TransmissionType = 0xFE;\n", l, s);
            emit(f, "   } // enable\n");
        }
        return;
    }
    const std::string send = format_text("CustomTxIdNow(CANPORT_%c,%d);", l, s);
    if (type == "\"COS\"") {
        word_of(f, "ti1", k, 0);
        word_of(f, "ti2", k, 4);
        emit(f, "   if((ti1 != %s_COS_H)||(ti2 != %s_COS_L)){\n", c(id), c(id));
        emit(f, "      %s\n", c(send));
        if (tmout) emit(f, "      %s = 0;\n", c(port));
        emit(f, "      %s_COS_H =  ti1;        \n      %s_COS_L =  ti2;        \n", c(id), c(id));
        emit(f, "      }// COS\n");
        if (tmout) {
            emit(f, "   else { //No data changed\n");
            emit(f, "      %s += %d;//PORT\n", c(port), P);
            emit(f, "      if (%s == 0) { // COS_TMOUT == 0  - Don't use timeout\n", c(cos_t));
            emit(f, "         %s = 0;\n         }\n", c(port));
            emit(f, "      else if (%s >= %s) { // PORT >= COS_TMOUT\n", c(port), c(cos_t));
            emit(f, "         %s\n", c(send));
            emit(f, "         %s = 0;\n", c(port));
            emit(f, "         }\n      }\n");
        }
    } else if (type == "\"CYCLIC\"") {
        emit(f, "   %s.MessageEnable = %s;// CYCLIC\n", c(row), c(en));
    } else if (type == "\"ONREQUEST\"") {
        emit(f, "   %s.MessageEnable = %s;// ONREQUEST\n", c(row), c(en));
    } else {
        emit(f, "   %s// ASYNC\n", c(send));
    }
    emit(f, "   } // enable\n");
    emit(f, "else if (%s == TRUE){// enable\n", c(active));
    emit(f, "   %s.MessageEnable = FALSE;\n", c(row));
    emit(f, "   } // enable\n");
}

// ---- CAN_MSG ----

// A frame sent once per rising edge of the trigger. Each block packs into a frame
// buffer of its own: blocks of different rate groups would otherwise overwrite each
// other's bytes between packing and sending.
void gen_can_msg(block_rec& b) {
    claim_channels(b, msg::RPT);
    block_rec* ntw = parent_network(b, copen_ntw::RPTnmt, custom_ntw::RPTmsg);
    if (!network_enabled(*ntw)) return;
    const bool copen = is(*ntw, "COPEN_NTW");
    const field_rec& id_en = gen_field(b, msg::CAN_ID_EN);
    if (!copen && (is_connected(id_en) || !text_is_true(id_en.value))) {
        con_printf("\n\n\nWARNING:  When using CUSTOM_NTW block CAN_MSG - %s\n", c(b.name));
        con_printf("WARNING:  CAN_ID_EN must be constant TRUE. \n");
        con_printf("WARNING:  CUSTOM_NTW ignores MSG_NMBR and NODE_ID\n\n\n");
        coder_exit(2);
    }
    const field_rec& enf = gen_field(b, msg::CAN_MS_EN);
    if (!is_connected(enf) && !enf.value.empty() && !text_is_true(enf.value)) return;
    const std::string en = enf.value.empty() ? "TRUE" : gen_text(b, msg::CAN_MS_EN);
    const std::string frame = block_cname(b) + "_FRAME";
    emit(output_streams.tmp_hdr, "extern CanOpenMessageSt %s;\n", c(frame));
    emit(output_streams.tmp_ram, "CanOpenMessageSt %s;\n", c(frame));
    FILE* f = block_stream();
    const char l = letter(b.work[can_port_index]);
    emit(f, "if((%s == TRUE) && (%s == TRUE) && (%s == TRUE)){ // enable\n", c(ntw_active(*ntw)),
         c(ntw_enable_text(*ntw)), c(en));
    const std::string trg = gen_field(b, msg::MSG_TRG).value.empty() ? "TRUE" : gen_text(b, msg::MSG_TRG);
    const std::string one = gen_text(b, msg::ONESHOT);
    emit(f, " if((%s == TRUE) && (%s == FALSE)){ // Triggered && !ONESHOT\n", c(trg), c(one));
    emit(f, "   %s = TRUE; // clear ONESHOT\n", c(one));
    packer k{f, frame + ".DataByte"};
    k.big = text_is_true(gen_field(b, msg::ENDIAN).value);
    k.msb = msb_first(*ntw, b, msg::ENDIAN);
    if (k.msb) emit(f, "// KVCAN data order\n");
    for (int j = 0; j < 8; ++j) emit(f, "   %s = 0;\n", c(k.B(j)));
    const std::string T = temporary(b);
    // A simulation build also puts each item of the frame into its registers.
    if (simulate_mode) {
        k.sim = true;
        allot_can_sim_registers(b);
        for (block_rec* ch : channels(b, msg::RPT)) allot_can_sim_registers(*ch);
    }
    for (block_rec* ch : channels(b, msg::RPT)) {
        const int byte = k.p;
        if (is(*ch, "WRITE_B"))
            write_b(k, *ch, T);
        else if (is(*ch, "WR_BYTE"))
            write_byte(k, *ch);
        else if (is(*ch, "WRITE_A"))
            write_a(k, *ch, T);
        else if (is(*ch, "WRITE_I"))
            write_i(k, *ch, T);
        else
            undefined_channel(*ch);
        if (k.sim && is(*ch, "WR_BYTE"))
            emit(f, "   QXIO_vmeWrUint16(0x%lX,(uint16)%s);\n", base_word(*ch), c(k.B(byte)));
    }
    if (k.q != 0 || k.p > 8) framed_exit(format_text("ERROR:invalid CAN_MSG size in block %s.\n", c(b.name)));
    const int N = k.p;
    const std::string out = gen_text(b, msg::CAN_ID_OUT);
    const std::string id = gen_field(b, msg::CAN_ID).value.empty() ? "0" : gen_text(b, msg::CAN_ID);
    if (copen) {
        const std::string number = gen_field(b, msg::MSG_NMBR).value.empty() ? "1" : gen_text(b, msg::MSG_NMBR);
        const std::string node = gen_field(b, msg::NODE_ID).value.empty() ? "0" : gen_text(b, msg::NODE_ID);
        auto by_number = [&](const char* in) {
            emit(f, "%sCanOpenSendNmtNow(CANPORT_%c,((%s+%s) & 0x000007FF),&%s,%d);\n", in, l, c(number), c(node),
                 c(frame), N);
            emit(f, "%s%s = ((%s+%s) & 0x000007FF);\n", in, c(out), c(number), c(node));
        };
        auto by_id = [&](const char* in) {
            emit(f, "%sCanOpenSendNmtNow(CANPORT_%c,(%s & 0x000007FF),&%s,%d);\n", in, l, c(id), c(frame), N);
            emit(f, "%s%s = (%s & 0x000007FF);\n", in, c(out), c(id));
        };
        if (is_connected(id_en)) {
            emit(f, "   if (%s == FALSE) {\n", c(id_en.value));
            by_number("      ");
            emit(f, "      }\n   else {\n");
            by_id("      ");
            emit(f, "      }\n");
        } else if (text_is_true(id_en.value)) {
            by_id("   ");
        } else {
            by_number("   ");
        }
    } else {
        emit(f, "   CustomSendMsgNow(CANPORT_%c,%s,&%s,%d);\n", l, c(id), c(frame), N);
        emit(f, "   %s = %s;\n", c(out), c(id));
    }
    emit(f, "   } // triggerred && oneshot\n");
    emit(f, " else if (%s == FALSE) // trigger\n", c(trg));
    emit(f, "   %s = FALSE; // reset oneshot\n", c(one));
    emit(f, copen ? "} // enable CanOpen\n" : "} // enable Custom\n");
}

// ---- CO_SDO ----

// Packs one download channel into bytes 4 to 7 of the request, least significant
// bit first and little-endian.
void sdo_write(packer& k, block_rec& ch, const std::string& T) {
    FILE* f = k.f;
    const char* t = T.c_str();
    if (is(ch, "WRITE_B")) {
        write_b_value(k, ch, T);
        sim_item_registers(k, ch, T, 0x3, false);
        emit(f, "   %s &= ((0x3 << %d) ^ 0xFF);\t// Clear the 2 bits before writing them\n", c(k.B(k.p)), k.q);
        emit(f, "   %s |= (%s << %d);\n", c(k.B(k.p)), t, k.q);
        const int before = k.q;
        k.q += 2;
        if (k.q > 8) framed_exit(format_text("ERROR:WRITE_B crosses byte boundary in block %s.\n", c(ch.name)));
        if (before == 6) {
            k.q = 0;
            ++k.p;
        }
    } else if (is(ch, "WR_BYTE")) {
        const int byte = k.p;
        write_byte(k, ch);
        if (k.sim) emit(f, "   QXIO_vmeWrUint16(0x%lX,(uint16)%s);\n", base_word(ch), c(k.B(byte)));
    } else if (is(ch, "WRITE_A")) {
        const bool big = k.big;
        k.big = false;
        write_a(k, ch, T);
        k.big = big;
    } else if (is(ch, "WRITE_I")) {
        const int n = write_i_value(k, ch, T, false);
        sim_item_registers(k, ch, T, low_mask(n), true);
        if (k.q > 0) emit(f, "   %s = %s << %d;\n", t, t, k.q);
        const char* op = k.q > 0 ? "|=" : "=";
        int u = n + k.q;
        while (u > 8) {
            emit(f, "   %s %s (%s & 0x0FF);\n", c(k.B(k.p)), op, t);
            emit(f, "   %s = %s >> 8;\n", t, t);
            ++k.p;
            u -= 8;
        }
        emit(f, "   %s %s (%s & 0x0FF);\n", c(k.B(k.p)), op, t);
        k.q = u;
        close_byte(k);
    }
    // Other types write nothing.
}

// The block's read channels measured from byte 4: each must lie within its bytes;
// the byte count at the end.
int sdo_read_size(block_rec& b) {
    int p = 4, q = 0;
    for (block_rec* ch : channels(b, sdo::RPTr)) {
        if (is(*ch, "READ_B")) {
            q += 2;
            if (q > 8) framed_exit(format_text("ERROR:READ_B crosses byte boundary in block %s.\n", c(ch->name)));
            if (q == 8) {
                q = 0;
                ++p;
            }
        } else if (is(*ch, "READ_BYTE") || is(*ch, "READ_A")) {
            if (q != 0)
                framed_exit(format_text("ERROR:%s is out of its byte boundry in block %s.\n", type_of(*ch), c(ch->name)));
            p += is(*ch, "READ_A") ? 4 : 1;
        } else if (is(*ch, "READ_I")) {
            const int n = bits_of(*ch);
            if (q != 0 || n % 8 != 0)
                framed_exit(format_text("ERROR:READ_I is out of its byte boundry in block %s.\n", c(ch->name)));
            p += n / 8;
        }
    }
    if (q != 0 || p > 8) framed_exit(format_text("ERROR:  Invalid CO_SDO read size in block %s.\n", c(b.name)));
    return p;
}

void need_channel(block_rec& b, int rpt, const char* kind, const char* group) {
    const field_rec& g = gen_field(b, rpt);
    if (g.instances.size() > channel_entry::DATA_ && block_named_by(g.instances[channel_entry::DATA_]) != nullptr)
        return;
    con_printf("\n\n\n\n\n\n");
    con_printf("ERROR:  CO_SDO block -- %s -- \n", c(b.name));
    con_printf("        There must be at lease one %s block defined in the \n", kind);
    con_printf("        %s section of the block.  Please add a %s block to \n", group, kind);
    con_printf("        this block and run the Vorev again.\n");
    con_printf("\n\n\n\n\n\n");
    coder_exit(2);
}

// The upload reply's read channels, unpacked from TDATA2 (bytes 4 to 7).
// In a simulation build each item's value is then taken from its registers (a 32-bit
// value with its high half in W, its low half in W + 2, as the host's read models
// leave it).
void sdo_read(FILE* f, block_rec& b, const std::string& data) {
    int p = 4, q = 0;
    for (block_rec* ch : channels(b, sdo::RPTr)) {
        const std::string T = temporary(*ch);
        const char* t = T.c_str();
        const int shift = 8 * (p - 4) + q;
        const unsigned long w = base_word(*ch);
        auto narrow = [&](const char* into, unsigned mask) {
            if (simulate_mode) emit(f, "                  %s = (QXIO_vmeRdUint16(0x%lX) & 0x%X);\n", into, w, mask);
        };
        auto wide = [&](const char* into) {
            if (simulate_mode)
                emit(f, "                  %s = ((unsigned int)QXIO_vmeRdUint16(0x%lX) << 16) | QXIO_vmeRdUint16(0x%lX);\n",
                     into, w, w + 2);
        };
        if (is(*ch, "READ_B")) {
            emit(f, "                  disable(&ps);\n");
            emit(f, "                  %s = (%s>>%d)&0x03;\n", t, c(data), shift);
            emit(f, "                  restore(ps);\n");
            narrow(t, 0x3);
            const std::string bout = gen_text(*ch, read_b_f::BOUT), err = gen_text(*ch, read_b_f::ERROR),
                              ns = gen_text(*ch, read_b_f::NOT_SUP);
            emit(f, "                  if (%s == 3) { %s = TRUE; %s = TRUE; } // Not Supported\n", t, c(ns), c(bout));
            emit(f, "                  else {\n                     %s = FALSE;\n", c(ns));
            emit(f, "                     if (%s == 2) { %s = TRUE; %s = FALSE; } // Error\n", t, c(err), c(bout));
            emit(f, "                     else { %s = FALSE; %s = (%s == 0) ? FALSE : TRUE; } // Valid\n", c(err),
                 c(bout), t);
            emit(f, "                     }\n");
            q += 2;
            if (q == 8) {
                q = 0;
                ++p;
            }
        } else if (is(*ch, "READ_BYTE")) {
            emit(f, "                  disable(&ps);\n");
            emit(f, "                  %s = (%s>>%d)&0xff;\n", t, c(data), shift);
            emit(f, "                  restore(ps);\n");
            narrow(t, 0xFF);
            for (int k = 0; k < 8; ++k) {
                const std::string bit = gen_text(*ch, read_byte_bit(k));
                emit(f, "                  if (%s & 0x%02X) %s = TRUE; else %s = FALSE;\n", t, 1u << k, c(bit), c(bit));
            }
            ++p;
        } else if (is(*ch, "READ_A")) {
            emit(f, "//     Analog Read 32 bits - Little Endian\n");
            emit(f, "                  disable(&ps);\n");
            emit(f, "               %s  = %s;\n", t, c(data));
            emit(f, "                  restore(ps);\n");
            wide(t);
            const std::string aout = gen_text(*ch, read_a_f::AOUT);
            emit(f, "                  tptr1 = (REAL*)&%s;\n", t);
            emit(f, "                  if ((%s != 0x00000000) &&\n", t);
            emit(f, "                       (((%s & 0x7f800000) == 0x7f800000)||\n", t);
            emit(f, "                        ((%s & 0x7f800000) == 0x00000000)))\n", t);
            emit(f, "                     %s = 0;\n                  else\n                     %s = *tptr1;\n", c(aout),
                 c(aout));
            p += 4;
        } else if (is(*ch, "READ_I")) {
            const int n = bits_of(*ch);
            emit(f, "               // Integer Read of %d bits\n", n);
            emit(f, "                  disable(&ps);\n");
            emit(f, "                  ti1=((%s>>%d)&0x%x);\n", c(data), shift, low_mask(n));
            emit(f, "                  restore(ps);\n");
            wide("ti1");
            if (simulate_mode && n < 32) emit(f, "                  ti1 &= 0x%x;\n", low_mask(n));
            emit(f, "                  %s = ti1;\n", c(gen_text(*ch, read_i_f::IOUT)));
            p += n / 8;
        }
    }
}

void gen_co_sdo(block_rec& b) {
    claim_channels(b, sdo::RPTw);
    claim_channels(b, sdo::RPTr);
    block_rec* ntw = parent_network(b, copen_ntw::RPTnmt, -1);
    const char l = letter(b.work[can_port_index]);
    const int k = ((b.work[can_msg_slot] >> 24) & 0x7F) + 1;
    const std::string buf = format_text("ClientSDOMessageBuffer%d%c", k, l);
    const std::string resp = format_text("ResponseDataSdo%d%c", k, l);
    if (!network_enabled(*ntw)) return;
    emit(output_streams.tmp_ram, "CanOpenMessageSt %s;\n\n", c(buf));
    emit(output_streams.tmp_hdr, "extern CanOpenMessageSt %s;\n\n", c(buf));
    const field_rec& enf = gen_field(b, sdo::ENABLE);
    if (!is_connected(enf) && !enf.value.empty() && !text_is_true(enf.value)) return;
    const bool dn = is_connected(b, sdo::DN_TRIG), up = is_connected(b, sdo::UP_TRIG);
    if (!dn && !up) return;
    need_channel(b, sdo::RPTr, "READ_x", "RPTr");
    need_channel(b, sdo::RPTw, "WRITE_x", "RPTw");
    const int M = sdo_read_size(b);
    FILE* f = block_stream();
    const std::string en = enf.value.empty() ? "TRUE" : gen_text(b, sdo::ENABLE);
    auto T = [&](int pos) { return gen_text(b, pos); };
    const std::string index = gen_field(b, sdo::INDEX).value.empty() ? "0" : T(sdo::INDEX);
    const std::string sub = gen_field(b, sdo::SUB_INDEX).value.empty() ? "0" : T(sdo::SUB_INDEX);
    emit(f, "if((%s == TRUE) && (%s == TRUE) && (%s == TRUE)){ // enable\n", c(ntw_active(*ntw)),
         c(ntw_enable_text(*ntw)), c(en));
    for (int pos : {sdo::SENT, sdo::NEW_MSG}) emit(f, "if (%s == TRUE)\n   %s = FALSE;\n", c(T(pos)), c(T(pos)));
    // A simulation build gives the block and each item registers; without a download
    // trigger the download's items are still packed each pass, so that the host sees
    // their values.
    if (simulate_mode) {
        allot_can_sim_registers(b);
        for (int rpt : {sdo::RPTw, sdo::RPTr})
            for (block_rec* ch : channels(b, rpt)) allot_can_sim_registers(*ch);
        if (!dn) {
            packer pk{f, buf + ".DataByte"};
            pk.p = 4;
            pk.sim = true;
            const std::string Tmp = temporary(b);
            for (block_rec* ch : channels(b, sdo::RPTw)) sdo_write(pk, *ch, Tmp);
        }
    }
    auto object = [&]() {
        emit(f, "   %s.DataByte[1] = %s&0xff;\n", c(buf), c(index));
        emit(f, "   %s.DataByte[2] = (%s&0xff00)>>8;\n", c(buf), c(index));
        emit(f, "   %s.DataByte[3] = %s;\n", c(buf), c(sub));
    };
    if (dn) {
        emit(f, "if ((%s == TRUE) && (%s == FALSE))\n{\n", c(T(sdo::DN_TRIG)), c(T(sdo::TRIG_T)));
        emit(f, "   %s = TRUE;\n", c(T(sdo::TRIG_T)));
        emit(f, "   %s = 1;  //expect reply\n", c(T(sdo::STATUS)));
        emit(f, "   %s.DataByte[0] = 0x23;  //reply with 0x60\n", c(buf));
        object();
        // The data bytes start clear: channels that share a byte or leave one out
        // must not send what an earlier request left there.
        for (int j = 4; j < 8; ++j) emit(f, "   %s.DataByte[%d] = 0;\n", c(buf), j);
        packer pk{f, buf + ".DataByte"};
        pk.p = 4;
        pk.sim = simulate_mode != 0;
        const std::string Tmp = temporary(b);
        for (block_rec* ch : channels(b, sdo::RPTw)) sdo_write(pk, *ch, Tmp);
        if (pk.q != 0 || pk.p > 8)
            framed_exit(format_text("ERROR:  Invalid CAN_WRITE size in block %s.\n", c(b.name)));
        emit(f, "   tusl1 = %s;\n", c(T(sdo::CAN_ID_OUT)));
        emit(f, "      %s.DataByte[0]|=%i;  //reply with 0x60\n", c(buf), 4 * (8 - pk.p));
        emit(f, "      CanOpenSendNmtNow(CANPORT_%c,tusl1,&%s,8);\n", l, c(buf));
        emit(f, "   %s = TRUE;\n}\n", c(T(sdo::SENT)));
    }
    if (up) {
        emit(f, "if ((%s == TRUE) && (%s == FALSE))\n{\n", c(T(sdo::UP_TRIG)), c(T(sdo::TRIG_T)));
        emit(f, "   %s = TRUE;\n", c(T(sdo::TRIG_T)));
        emit(f, "   %s = 1;  //expect reply\n", c(T(sdo::STATUS)));
        emit(f, "   %s.DataByte[0] = 0x40; //reply with 0x4X\n", c(buf));
        object();
        for (int j = 4; j < 8; ++j) emit(f, "   %s.DataByte[%d] = 0;\n", c(buf), j);
        emit(f, "   tusl1 = 0x600 + %s;\n", c(T(sdo::NODE_ID)));
        emit(f, "   CanOpenSendNmtNow(CANPORT_%c,tusl1,&%s,8);\n", l, c(buf));
        emit(f, "   %s = TRUE;\n}\n", c(T(sdo::SENT)));
    }
    if (dn && up)
        emit(f, "else if ((%s == FALSE) && (%s == FALSE))\n", c(T(sdo::UP_TRIG)), c(T(sdo::DN_TRIG)));
    else
        emit(f, "else if (%s == FALSE)\n", c(T(dn ? sdo::DN_TRIG : sdo::UP_TRIG)));
    emit(f, "   {\n   %s = FALSE;\n\n   %s = 0;  //OK\n   }\n", c(T(sdo::TRIG_T)), c(T(sdo::STATUS)));
    // The answers counted since the last pass: any number of them is one new reply.
    const std::string nd = T(sdo::NEW_DATA), d1 = T(sdo::TDATA1), d2 = T(sdo::TDATA2);
    emit(f, "      disable(&ps);\n");
    // The simulated node answers every request at once: a reply each pass.
    if (simulate_mode) emit(f, "      %s.ReceiveFlag = 1;\n", c(resp));
    emit(f, "      if ((%s=(%s.ReceiveFlag != 0)) != 0)\n      {\n", c(nd), c(resp));
    emit(f, "         %s.ReceiveFlag = 0;\n      }\n      restore(ps);\n\n\n", c(resp));
    emit(f, "if(%s == TRUE) // if NEW_DATA == TRUE\n{\n", c(nd));
    emit(f, "   disable(&ps);\n");
    auto word = [&](const std::string& out, int first) {
        emit(f, "   %s = (INTEGER)(((uint32)%s.ReceiveData[%d] << 24) | ((uint32)%s.ReceiveData[%d] << 16) | "
                "((uint32)%s.ReceiveData[%d] << 8) | %s.ReceiveData[%d]);\n",
             c(out), c(resp), first + 3, c(resp), first + 2, c(resp), first + 1, c(resp), first);
    };
    word(d1, 0);
    word(d2, 4);
    emit(f, "   // SdoResponse received\n");
    // The simulated reply is an upload reply for this object.
    if (simulate_mode) emit(f, "   %s = 0x43 | (%s<<8) | (%s<<24);\n", c(d1), c(index), c(sub));
    emit(f, "   %s.ReceiveFlag = 0;\n", c(resp));
    emit(f, "   restore(ps);\n");
    emit(f, "   if (((%s&0x0000ff00)>>8) == (%s&0xff))\n   {\n", c(d1), c(index));
    emit(f, "      if (((%s&0x00ff0000)>>16) == ((%s&0xff00)>>8))\n      {\n", c(d1), c(index));
    emit(f, "         if ((((unsigned int)%s&0xff000000)>>24) == %s)\n         {\n", c(d1), c(sub));
    const std::string st = T(sdo::STATUS);
    emit(f, "            %s = TRUE;\n", c(T(sdo::NEW_MSG)));
    emit(f, "            if (((%s&0x000000F0)) == 0x80)\n               %s = 3;  //ABORT\n", c(d1), c(st));
    emit(f, "            else if (((%s&0x000000F0)) == 0x60)\n               %s = 0;  //OK\n", c(d1), c(st));
    emit(f, "            else if (((%s&0x000000F0)) == 0x40)\n            {\n", c(d1));
    emit(f, "               tuc1 = %s&0xf;\n", c(d1));
    if (simulate_mode)
        emit(f, "               if (1)\n");
    else
        emit(f, "               if (((tuc1&1) == 0) || (tuc1 == %d)) //unspecified length or reply match expected\n",
             3 + 4 * (8 - M));
    emit(f, "               {\n               //the SDO UPLOAD reply is for me.  Unpack it!\n");
    emit(f, "                  %s = 0;  //OK\n", c(st));
    sdo_read(f, b, d2);
    emit(f, "               }\n               else\n                  %s = 2;  //Data Error\n", c(st));
    emit(f, "            }\n         }\n      }\n   }\n}\n}\n");
}

// ---- B_PACK8 and B_UNPACK8 ----

void gen_b_pack8(block_rec& b) {
    FILE* f = block_stream();
    const enable_state st = begin_enable(f, b, fld::B_PACK8::B_ENABLE);
    if (st == enable_state::suppressed) return;
    auto in = [&](int k) {
        const int pos = fld::B_PACK8::B_IN_1 + k - 1;
        return gen_field(b, pos).value.empty() ? std::string("TRUE") : gen_text(b, pos);
    };
    const std::string out = gen_text(b, fld::B_PACK8::I_OUT);
    emit(f, "   if(%s)\n      %s = %s;\n   else\n      %s = 0;\n", c(in(1)), c(out), c(in(1)), c(out));
    for (int k = 2; k <= 8; ++k) emit(f, "   if(%s)\n      %s += 0x%02X;\n", c(in(k)), c(out), 1u << (k - 1));
    end_enable(f, st);
}

void gen_b_unpack8(block_rec& b) {
    FILE* f = block_stream();
    const enable_state st = begin_enable(f, b, fld::B_UNPACK8::B_ENABLE);
    if (st == enable_state::suppressed) return;
    const std::string in = gen_text(b, fld::B_UNPACK8::INPUT);
    for (int k = 1; k <= 8; ++k) {
        const std::string o = gen_text(b, fld::B_UNPACK8::B_OUT_1 + k - 1);
        emit(f, "   if((%s & 0x%02X) == 0x%02X)\n      %s = TRUE;\n   else\n      %s = FALSE;\n", c(in), 1u << (k - 1),
             1u << (k - 1), c(o), c(o));
    }
    end_enable(f, st);
}

}  // namespace

// The generators of the message block types, as the registry calls them. The channels
// (READ_A ... WR_BYTE) have no code of their own: their message block reads and writes them.
namespace can_msg {
void gen_can_read(block_rec& block) { ::gen_can_read(block); }
void gen_can_write(block_rec& block) { ::gen_can_write(block); }
void gen_can_msg(block_rec& block) { ::gen_can_msg(block); }
void gen_co_sdo(block_rec& block) { ::gen_co_sdo(block); }
void gen_b_pack8(block_rec& block) { ::gen_b_pack8(block); }
void gen_b_unpack8(block_rec& block) { ::gen_b_unpack8(block); }
}  // namespace can_msg

std::vector<block_rec*> can_message_items(block_rec& b) {
    if (is(b, "CAN_READ")) return channels(b, rd::RPT);
    if (is(b, "CAN_WRITE")) return channels(b, wr::RPT);
    if (is(b, "CAN_MSG")) return channels(b, msg::RPT);
    if (is(b, "CO_SDO")) {
        std::vector<block_rec*> items = channels(b, sdo::RPTw);
        for (block_rec* ch : channels(b, sdo::RPTr)) items.push_back(ch);
        return items;
    }
    return {};
}
