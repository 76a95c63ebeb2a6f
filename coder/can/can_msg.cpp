/*
 * Generates the C set-up code for the message blocks of CANopen and custom CAN networks. A
 * network's set-up walks its lists, stamps each message block with port, chassis, table slot and
 * parent network, then calls the read or write generator. That generator emits the identifier code
 * first, hands the port on to the channels and sums their widths into the message length, then
 * emits the table entries. In the generated code the identifier travels in ti1, so the lines that
 * load it must come before the table lines that read it. The two networks number their slots
 * separately, from 0 in each direction.
 */
#include "can/can_msg.h"

#include "can/can_msg_local.h"

namespace can_msg_local {

// The repeat group is stored flat, so the walk starts at the DATA_ member and steps by the group's
// size to reach the same member of each repetition. Entries that name no block are left out, so
// the result can be shorter than the group.
std::vector<block_rec*> channels(block_rec& b, int pos) {
    std::vector<block_rec*> out;
    // A template too short to have this field gives an empty list rather than an access past its
    // fields.
    if (pos >= b.field_count()) return out;
    const field_rec& g = b.fields[pos];
    // The step must never be 0, or the loop would not advance; a group without a member count
    // takes the standard channel entry's size.
    const int members = group_member_count(g) > 0 ? group_member_count(g) : channel_entry::element_count;
    for (size_t i = channel_entry::DATA_; i < g.instances.size(); i += static_cast<size_t>(members))
        if (block_rec* x = block_named_by(g.instances[i])) out.push_back(x);
    return out;
}

// An empty field counts as 0 and the cast drops any fraction. The field's text is read as a
// number, so cos_timeout_used tests for a connection before it comes here.
int int_value(block_rec& b, int pos) {
    const std::string& t = gen_field(b, pos).value;
    return static_cast<int>(rc_number(t.empty() ? "0" : t));
}
// BITS of READ_I and WRITE_I.
int bits_of(block_rec& ch) {
    // One position is read for both kinds of channel, so the two templates must keep BITS in the
    // same place. An empty field means 16 bits.
    static_assert(read_i_f::BITS == write_i_f::BITS);
    const std::string& t = gen_field(ch, read_i_f::BITS).value;
    return static_cast<int>(rc_number(t.empty() ? "16" : t));
}

// Width in bits of a channel block of message `b` (`write`: one that sends), for the
// message length, from the channel's writer (its parent line under the message's
// type); -1 for a type that the message does not take.
int channel_width(block_rec& b, block_rec& ch, bool write) {
    const child_row* row = find_child(type_of(b), type_of(ch));
    if (row == nullptr) return -1;
    if (write) {
        // The width step asks the channel's own writer for its bit count, so there is no second
        // table of widths here to keep in step with the packing.
        can_packer k{nullptr, std::string()};
        k.step = can_item_step::width;
        return child_write(*row, ch, k);
    }
    can_unpacker u{nullptr, std::string()};
    u.step = can_item_step::width;
    return child_write(*row, ch, u);
}

// Port assignment of a message handed to its channels; every channel must be of the
// message's direction. The message length in whole bytes.
int hand_on_channels(block_rec& b, int rpt, bool write) {
    int bits = 0;
    for (block_rec* ch : channels(b, rpt)) {
        const int w = channel_width(b, *ch, write);
        if (w < 0) undefined_channel(*ch);
        // The block's own slots must be filled before this call, which the networks' take steps
        // do. The channel's width is asked for before the copy, so it must not depend on these
        // slots.
        for (int k : {can_port_chassis, can_port_slot, can_port_channel, can_port_index}) ch->work[k] = b.work[k];
        bits += w;
    }
    // Integer division drops a remainder: channels of 16, 16 and 4 bits add up to 36, which gives
    // a length of 4.
    return bits / 8;
}

// The message counts in its rate group; a custom network's message also has its
// network serviced in that group, so that each message is processed in the group
// that owns it.
void count_in_group(block_rec& b, int rategrp, bool custom_service) {
    const int g = rategrp_index(gen_field(b, rategrp).value);
    // A rate group without a row in the table is passed over without a message, and then no custom
    // service is marked either.
    if (g < 0 || g >= k_rategroup_rows) return;
    ++rategroup_table[g].io_gather_count;
    const int p = b.work[can_port_index];
    // The group index is bounded by 10 here on top of the row check above, and the port index must
    // lie in 0 to 25.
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
        con_error("\n\n\nWARNING:  Your NODE_ID in %s\n", c(b.name));
        con_error("WARNING:  is above the 127 limit \n\n\n");
        coder_exit(2);
    }
    // A connected input with no reference name, no tuning block or no upper-limit field falls
    // through to the warning at the end, after which generation goes on. An empty limit reads as 0
    // and passes.
    block_rec* tune = f.refname.empty() ? nullptr : find_tune_block(f.refname);
    if (tune != nullptr && tune->field_count() > k_tune_hi_lim) {
        const std::string& limit = tune->fields[k_tune_hi_lim].value;
        if (static_cast<int>(rc_number(limit.empty() ? "0" : limit)) <= 127) return;
        con_error("\n\n\nWARNING:  Your Tunable Limit in %s\n", c(b.name));
        con_error("WARNING:  for NODE_ID is above the 127 limit \n");
        con_error("WARNING:  J1939 is the only protocol that will support 512\n\n\n");
        coder_exit(2);
    }
    con_error("\n\n\nWARNING:  Your Limit in %s for NODE_ID may be above the 127 limit\n", c(b.name));
    con_error("WARNING:  The input comes from another block and should be limited to 127\n\n\n");
}

// COB-id of a message number in the predefined connection set: 1 to 4 the node's
// transmit PDOs, 5 to 8 its receive PDOs. The number is compared signed, so that a
// negative one counts as 1.
void message_number_block(FILE* r, const std::string& in, const std::string& number, const std::string& out,
                          const std::string& node, bool repeat_comment) {
    const char* i = in.c_str();
    // The emitted code uses ti2 as scratch. The network's block code uses ti2 as its image index,
    // so code emitted after this must load that index again before using it.
    emit(r, "%sti2 = %s; // CAN_MSG_NUMBER\n\n", i, c(number));
    emit(r, "%s/* Test CAN_MSG_NUMBER input field against limits */\n", i);
    emit(r, "%sif ((int)ti2 < 1) {\n%s   ti2 = 1; // CAN_MSG_NUMBER forced to 1\n%s   }\n", i, i, i);
    emit(r, "%selse if ((int)ti2 > 8) {\n%s   ti2 = 8; // CAN_MSG_NUMBER forced to 8\n%s   }\n", i, i, i);
    // The flag changes only the comments in the generated text, not what the generated code does.
    if (repeat_comment) emit(r, "%s/* Test CAN_MSG_NUMBER input field against limits */\n", i);
    emit(r, "%sif (ti2 < 5) {\n%s   /* CAN_MSG_NUMBER 1 thru 4 */\n", i, i);
    // Number 3 with node 5 gives 0x300 + 0x80 + 5 = 0x385. The next line puts the same sum into
    // ti1 for the table entries that follow.
    emit(r, "%s   %s = (ti2<<8) + 0x0080 + %s;//CAN_ID_OUT\n", i, c(out), c(node));
    emit(r, "%s   ti1 = (ti2<<8) + 0x0080 + %s;\n%s   }\n", i, c(node), i);
    emit(r, "%selse {\n%s   /* CAN_MSG_NUMBER 5 thru 8 */\n", i, i);
    // The reduction must come before both sums below. Number 6 becomes 2, so node 5 gets 0x200 +
    // 0x100 + 5 = 0x305.
    emit(r, "%s   ti2 -= 4; // CAN_MSG_NUMBER reduced by 4\n", i);
    emit(r, "%s   %s = (ti2<<8) + 0x0100 + %s;//CAN_ID_OUT\n", i, c(out), c(node));
    emit(r, "%s   ti1 = (ti2<<8) + 0x0100 + %s;\n%s   }\n", i, c(node), i);
}

// Field positions in the template, so that one routine serves both CAN_READ and CAN_WRITE. They
// are plain ints filled by order in the braces, so the compiler does not catch two swapped
// entries.
struct id_fields {
    int node, number, out, id_en, id;
};

// Picks the identifier's source while generating where it can: a constant true CAN_ID_EN emits
// CAN_ID alone, any other constant emits the message-number code alone, and a connected one emits
// both under a run-time test. Each path leaves the identifier in ti1 as well as in the output.
void copen_identifier(block_rec& b, const id_fields& f, bool write, FILE* r) {
    const field_rec& en = gen_field(b, f.id_en);
    // A constant node id only counts where the identifier can come from the message number.
    check_node_id(b, f.node, is_connected(en) || !text_is_true(en.value));
    if (!write) emit(r, "      %s = FALSE;  // MSG_TO\n", c(gen_text(b, rd::MSG_TO)));
    // Empty fields get defaults that still form valid C: identifier 0, node 0 and message number
    // 1. With number and node both empty, the message-number path yields 0x100 + 0x80 + 0 = 0x180.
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
    // A connected CAN_ID_EN is refused even if it would be TRUE at run time, because the choice is
    // made here and no run-time test is emitted.
    if (is_connected(en) || !text_is_true(en.value)) {
        con_error("\n\n\nWARNING:  When using CUSTOM_NTW block %s - %s\n", write ? "CAN_WRITE" : "CAN_READ",
                  c(b.name));
        con_error("WARNING:  CAN_ID_EN must be constant TRUE. \n");
        con_error(write ? "WARNING:  CUSTOM_NTW ignores MSG_NMBR and PRIORITY\n\n\n"
                         : "WARNING:  CUSTOM_NTW ignores MSG_NMBR and NODE_ID\n\n\n");
        coder_exit(2);
    }
    const std::string id = gen_field(b, f.id).value.empty() ? "0" : gen_text(b, f.id);
    emit(r, "      %s = %s;//CAN_ID_OUT\n", c(gen_text(b, f.out)), c(id));
    emit(r, "      ti1 = %s;\n", c(id));
}

// The quotes are part of the field's text, so comparisons with the result must include them.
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

// The recorded map answers for messages whose network has been set up. Otherwise the network lists
// are searched, CANopen first, and a match is accepted only if that network is disabled; an
// enabled network that never recorded the message ends in the error below. A negative list
// position leaves that network kind out of the search.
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
                // The callback cannot end the walk, so once a network is found the remaining ones
                // are passed over and the first match stands.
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
    con_error("\n\n\n\n\n\n\n");
    con_error("ERROR:%s Not found in Parent.\n", c(b.name));
    con_error("Make sure Image is defined in CAN_PORT\n");
    con_error("and CAN_PORT is defined in CHASSIS\n");
    con_error("\n\n\n\n\n\n\n");
    coder_exit(2);
}

// The work flag makes the declaration and the definition come out once per block, however often
// the name is asked for; a second definition would break the generated C.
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
    // The enable field is read through the CANopen position for both networks, which holds only
    // while the two templates agree.
    static_assert(copen_ntw::CAN_NTW_EN == custom_ntw::CAN_NTW_EN);
    const std::string& v = gen_field(ntw, copen_ntw::CAN_NTW_EN).value;
    return v.empty() ? std::string("TRUE") : v;
}
std::string ntw_active(block_rec& ntw) {
    return gen_text(ntw, is(ntw, "COPEN_NTW") ? copen_ntw::ACTIVE : custom_ntw::ACTIVE);
}
// True only for a custom network whose CUSTOM_ID is 0 or empty and whose message has the given
// field true. The field count is tested first because a template may end before CUSTOM_ID.
bool msb_first(block_rec& ntw, block_rec& b, int endian) {
    return is(ntw, "CUSTOM_NTW") && ntw.field_count() > custom_ntw::CUSTOM_ID &&
           int_value(ntw, custom_ntw::CUSTOM_ID) == 0 && text_is_true(gen_field(b, endian).value);
}
// The channels belong to no rate group: the message block takes them.
void claim_channels(block_rec& b, int rpt) {
    for (block_rec* ch : channels(b, rpt)) claim_block(ch);
}

}  // namespace can_msg_local

using namespace can_msg_local;

// The port index and table slot must already be in the block's work slots. For CANopen, the caller
// writes the table's identifier from ti1 after this returns; for a custom network, it is written
// here.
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
            // 240 is the highest cyclic synchronous transmission type in CANopen. A SYNC_SKIP of
            // 300 is therefore held to 240, while 4 is stored as it is. The test is emitted as C
            // because the value may be a connected signal.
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
    // Both the interval and the rate group are 0 for these types, which sets them apart from the
    // types below, whose rate group is the period in milliseconds.
    if (type == "\"ONREQUEST\"" || type == "\"COS\"") {
        emit(r, "      CUSTOM%cIdTxTable[%d].Interval = 0;\n", l, n);
        emit(r, "      CUSTOM%cIdTxTable[%d].RateGroup = 0;\n", l, n);
        if (type == "\"COS\"" && cos_timeout_used(b)) emit(r, "      %s = 0;\n", c(gen_text(b, wr::PORT)));
    } else if (type == "\"CYCLIC\"") {
        const std::string& en = gen_field(b, wr::CAN_WR_EN).value;
        emit(r, "      CUSTOM%cIdTxTable[%d].MessageEnable = %s;\n", l, n,
             en.empty() ? "TRUE" : c(gen_text(b, wr::CAN_WR_EN)));
        // The interval is SYNC_SKIP times the period, held to the largest 16-bit value. A skip of
        // 10 in a 20 ms group gives 200, while 500 in a 200 ms group would be 100000 and becomes
        // 65535.
        emit(r, "      if((%s*%d) > 65535)\n", c(sync_skip(b)), period);
        emit(r, "         CUSTOM%cIdTxTable[%d].Interval = 65535;\n", l, n);
        emit(r, "      else\n");
        emit(r, "         CUSTOM%cIdTxTable[%d].Interval = %s * %d;\n", l, n, c(sync_skip(b)), period);
        emit(r, "      CUSTOM%cIdTxTable[%d].RateGroup = %d;\n", l, n, period);
    } else {
        // ASYNC and any type text not matched above come here: no interval, but still tied to the
        // message's rate group.
        emit(r, "      CUSTOM%cIdTxTable[%d].Interval = 0;\n", l, n);
        emit(r, "      CUSTOM%cIdTxTable[%d].RateGroup = %d;\n", l, n, period);
    }
    emit(r, "      CUSTOM%cIdTxTable[%d].Id = ti1;\n", l, n);
    emit(r, "      CUSTOM%cIdTxTable[%d].DataLength = %d;\n", l, n, length);
}

// Works as the write generator does, with the same work slots required beforehand, but a received
// message has no sending type, so neither an interval nor a rate group is written to its table.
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

// The channels are handled as senders, so one that cannot be written is reported. The computed
// length is dropped; the call is made for the type check and the port hand-on.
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
// Each row moves the ordinals past the PDOs of a device, so that later messages get the right
// table slots. CO_KSV, for example, takes counts of 0 and 0 to 6 receive and 3 transmit.
const device_pdos k_device_pdos[] = {{"CO_KSV", 6, 3},    {"CO_PXW", 8, 8},    {"CO_MZL", 8, 5},    {"CO_ZK4410", 3, 1},
                                     {"CO_ULVAR", 3, 1},  {"FX_RTD_8C", 3, 0}, {"FX_BI_16C", 1, 0}, {"FX_BO_16C", 1, 1},
                                     {"FX_TC_8C", 3, 0},  {"FX_AIO_10C", 4, 1}};
}  // namespace

// The block's own rate group must be set before this runs, since it is copied as it stands. Any
// type other than the three named here is read through the CAN_MSG position.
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

// List order decides the PDO numbers, so moving an entry in the network's list renumbers the
// messages behind it. The returned ordinals carry the SDO client numbers that
// gen_copen_sdo_id_entries needs.
copen_msg_ordinals gen_copen_message_channels(block_rec& ntw, int p, FILE* r) {
    copen_msg_ordinals o;
    const char l = letter(p);
    const std::string& node = gen_text(ntw, copen_ntw::NODE_ID);
    // Must run before a block's generator, which reads the port from the work slots; the map entry
    // later lets parent_network answer without a search.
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
            // Read after the call, so the client number recorded is the one the node's generator
            // left in the counter.
            o.sdo_clients.push_back(o.sdo);
            ++o.fx_nodes;
            continue;
        }
        if (is(*b, "CO_ZK4410")) {
            // The ignition-coil controller: its SDO client and PDOs, programmed by its network set-up code.
            take(*b);
            b->work[can_port_channel] = p;
            // Packs three zero-based ordinals into one slot, SDO at bit 24, transmit at bit 12 and
            // receive at bit 0: 1, 2 and 3 give 0x01002003. This must happen before the counters
            // advance.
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
        // A reference, so the increment below advances the network's own count. The slot is
        // zero-based while the counter afterwards is the one-based PDO number: the first CAN_READ
        // uses table 0 and is PDO 1.
        int& ordinal = read ? o.rx : o.tx;
        b->work[can_msg_slot] = ordinal++;
        if (read)
            gen_can_read_channel(*b, k_copen_channel, r);
        else
            gen_can_write_channel(*b, k_copen_channel, r);
        const char* dir = read ? "Rx" : "Tx";
        emit(r, "      %sPdoCommunicationTable%c%d.CobId = ti1;\n", dir, l, ordinal - 1);
        emit(r, "      %sPdoCommunicationTable%c%d.ChangeCobId = TRUE;\n", dir, l, ordinal - 1);
        // The node passed here is the network's own NODE_ID, not the one in the message block.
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
        // The client number counts from 1 while the slot above keeps the value from before the
        // increment, so the first client has 0 in its slot and uses cSdo1.
        const int k = ++o.sdo;
        const std::string node_id = gen_text(*b, sdo::NODE_ID);
        emit(r, "        ti1 = 0x0600 + %s;\n", c(node_id));
        emit(r, "        %s = ti1; // CAN_ID_OUT\n", c(gen_text(*b, sdo::CAN_ID_OUT)));
        // The mask 0x780 keeps the function code and only the low seven bits are replaced: 0x601
        // with node 5 becomes 0x605.
        emit(r, "      cSdo%d%c.cCobId = ((cSdo%d%c.cCobId & 0x780) | (%s & 0x7F));\n", k, l, k, l, c(node_id));
        emit(r, "      cSdo%d%c.sCobId = ((cSdo%d%c.sCobId & 0x780) | (%s & 0x7F));\n", k, l, k, l, c(node_id));
        emit(r, "      cSdo%d%c.NodeID = %s;\n", k, l, c(node_id));
        o.sdo_clients.push_back(k);
    }
    return o;
}

// Entries start at index 1, so the returned count is also the last index written, and 0 means
// none. The emitted lines read sCobId at run time, so they belong after the code that sets it.
int gen_copen_sdo_id_entries(const copen_msg_ordinals& o, int p, FILE* r) {
    const char l = letter(p);
    int e = 1;
    for (int k : o.sdo_clients) {
        emit(r, "      IdTable%c[%d].CobId = cSdo%d%c.sCobId;\n", l, e, k, l);
        emit(r, "      IdTable%c[%d].CobIdType = 1;\n", l, e);
        // CANopen places the SDO client parameters from object 0x1280 on, so client 1 gets 0x1280
        // and client 3 gets 0x1282.
        emit(r, "      IdTable%c[%d].Index = 0x%X;\n", l, e, 0x1280 + k - 1);
        ++e;
    }
    return static_cast<int>(o.sdo_clients.size());
}

// Each of the three lists takes a single block type, and a named block of another type is
// reported, whereas the CANopen lists pass over types they do not know.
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
    // These messages get a port and a parent but no table slot; they count in their rate group and
    // have the network serviced there.
    for (const field_rec& f : gen_field(ntw, custom_ntw::RPTmsg).instances) {
        block_rec* b = block_named_by(f);
        if (b == nullptr) continue;
        if (!is(*b, "CAN_MSG")) undefined_channel(*b);
        take(*b);
        check_write_channel_types(*b, true);
    }
}

// For CO_SDO the written channels come before the read ones. A type that carries no messages gives
// an empty list, so callers need no type test of their own.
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
