// The CANopen I/O node family: the layouts of its node types, the point links, the
// rate groups and the node message timer table. The node generator's phases are in
// fx_node_decls.cpp, fx_node_start.cpp, fx_node_supervise.cpp and fx_node_identity.cpp,
// the network channel pieces in fx_node_channels.cpp, the chassis pieces and point
// blocks in fx_node_points.cpp.
#include "can/fx_node.h"

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "can/fx_node_impl.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/storage.h"
#include "core/settings.h"
#include "can/fx_nodes.h"

namespace fx_node_impl {

// The pointer is only good while the string lives. A temporary passed here lasts to the end of the
// full expression, which is enough for a print call but not for storing the result.
const char* c(const std::string& s) { return s.c_str(); }
// A network's enable as the generated code tests it.
std::string network_enable_text(block_rec& ntw) {
    // An empty enable field stands for an always enabled network, so the generated test still gets
    // a complete expression, the literal TRUE.
    const std::string& v = gen_field(ntw, copen_ntw::CAN_NTW_EN).value;
    return v.empty() ? std::string("TRUE") : v;
}
// A block without a template yields an empty string rather than null, so is() can hand the result
// straight to strcmp; such a block then matches none of the node types.
const char* type_of(const block_rec& b) { return b.tmpl != nullptr ? b.tmpl->name : ""; }
bool is(const block_rec& b, const char* t) { return std::strcmp(type_of(b), t) == 0; }
std::string rc(double v) { return rclookup(v); }

// Prints the frame, the lines and the frame again, then ends the run with code 2. Each text goes
// through "%s", so a percent sign in a block name or field value is printed as it stands and not
// taken as a conversion.
void framed(const char* frame, std::initializer_list<std::string> lines) {
    con_error("%s", frame);
    for (const std::string& l : lines) con_error("%s", l.c_str());
    con_error("%s", frame);
    coder_exit(2);
}

// ---- The family's layouts -------------------------------------------------------------


constexpr fx_positions rtd_positions() {
    // The values are matched to the members of fx_positions by order alone. Two swapped entries
    // would still compile and make the shared code read the wrong field, so a new member needs its
    // value at the same place in each of the five functions.
    return {rtd8::ENABLE, rtd8::OP_TMP_1, rtd8::OP_TMP_2, rtd8::PRE_TMP_1, rtd8::PRE_TMP_2, rtd8::ENABLED_OK, rtd8::NODE_ID,
            rtd8::INIT_PERM, rtd8::NODE_INIT, rtd8::INIT_TMP, rtd8::COMM_RST, rtd8::COMM_RST_T, rtd8::HT_SCAN_RT,
            rtd8::SCAN_TMP, rtd8::ACTIVE, rtd8::COMM_ALM_1, rtd8::COMM_FLT_1, rtd8::COMM_ALM_2, rtd8::COMM_FLT_2,
            rtd8::THIS_PORT, rtd8::NODE_FLT, rtd8::NODE_T_ALM, rtd8::DIAG_TIMER, rtd8::NODE_TEMP, rtd8::NODE_T_EN,
            rtd8::N_T_TIMER};
}
constexpr fx_positions bi_positions() {
    return {bi16::ENABLE, bi16::OP_TMP_1, bi16::OP_TMP_2, bi16::PRE_TMP_1, bi16::PRE_TMP_2, bi16::ENABLED_OK, bi16::NODE_ID,
            bi16::INIT_PERM, bi16::NODE_INIT, bi16::INIT_TMP, bi16::COMM_RST, bi16::COMM_RST_T, bi16::HT_SCAN_RT,
            bi16::SCAN_TMP, bi16::ACTIVE, bi16::COMM_ALM_1, bi16::COMM_FLT_1, bi16::COMM_ALM_2, bi16::COMM_FLT_2,
            bi16::THIS_PORT, bi16::NODE_FLT, bi16::NODE_T_ALM, bi16::DIAG_TIMER, bi16::NODE_TEMP, bi16::NODE_T_EN,
            bi16::N_T_TIMER};
}
// Entry for entry the same order as rtd_positions, although the lines break at other places.
constexpr fx_positions aio_positions() {
    return {aio10::ENABLE, aio10::OP_TMP_1, aio10::OP_TMP_2, aio10::PRE_TMP_1, aio10::PRE_TMP_2, aio10::ENABLED_OK, aio10::NODE_ID,
            aio10::INIT_PERM, aio10::NODE_INIT, aio10::INIT_TMP, aio10::COMM_RST, aio10::COMM_RST_T,
            aio10::HT_SCAN_RT, aio10::SCAN_TMP, aio10::ACTIVE, aio10::COMM_ALM_1, aio10::COMM_FLT_1,
            aio10::COMM_ALM_2, aio10::COMM_FLT_2, aio10::THIS_PORT, aio10::NODE_FLT, aio10::NODE_T_ALM,
            aio10::DIAG_TIMER, aio10::NODE_TEMP, aio10::NODE_T_EN, aio10::N_T_TIMER};
}


// Each message row starts with the message number, its receive PDO offset and its first and last
// channel: {2, 1, 1, 4} is message 2, PDO offset 1, channels 1 to 4. Channels 5 to 8 come with
// message 3. The members left out after the positions take their defaults, which leaves this node
// out of the analog case in info_of.
const fx_layout k_rtd_8c = {
    "FX_RTD_8C", "FX_RTD", 1, "FX_RTD_8C_NUM_CHAN", "CO_FX_RTD_CHAN_CONFIG_NUM_SDO", 8, rtd8::CH_1, 3,
    {{2, 1, 1, 4, rtd8::NEW_MSG21, rtd8::MSG2DRATE1, rtd8::MSG2ODATA1, rtd8::MSG2_O_1_T,
      rtd8::NEW_MSG22, rtd8::MSG2DRATE2, rtd8::MSG2ODATA2, rtd8::MSG2_O_2_T,
      rtd8::NEW_MSG_1, rtd8::MSG_1_RATE, rtd8::LAST_MSG_1, rtd8::T_DATA_3,
      rtd8::T_DATA_4, "   //NEW_MSG21"},
     {3, 2, 5, 8, rtd8::NEW_MSG31, rtd8::MSG3DRATE1, rtd8::MSG3ODATA1, rtd8::MSG3_O_1_T,
      rtd8::NEW_MSG32, rtd8::MSG3DRATE2, rtd8::MSG3ODATA2, rtd8::MSG3_O_2_T,
      rtd8::NEW_MSG_2, rtd8::MSG_2_RATE, rtd8::LAST_MSG_2, rtd8::T_DATA_5,
      rtd8::T_DATA_6, ""}},
    rtd8::CFG_FAULT, rtd8::ID_FAULT, rtd8::VENDOR_ID, rtd8::PART_NUM, rtd8::REV_NUM,
    rtd8::SERIAL_NUM, rtd8::DEVICE_NM, rtd8::SW_VER, rtd8::NODE_FUNC, rtd8::RD_ID_STAT,
    rtd8::SDO_STAT, rtd8::TIMER_T, rtd8::STATUS, rtd8::INIT_FLAG,
    {rtd8::T_DATA_1, rtd8::T_DATA_2, rtd8::T_DATA_3, rtd8::T_DATA_4, rtd8::T_DATA_5, rtd8::T_DATA_6},
    {{rtd8::DBS_M1_P1, "2_1"}, {rtd8::DBS_M2_P1, "3_1"}},
    "FX_RTD_8C",
    rtd_positions()};

// One message carries all sixteen channels, so the row has a single data field and -1 in the place
// of the second. A -1 is no field index and must be tested for before use.
const fx_layout k_bi_16c = {
    "FX_BI_16C", "FX_BIN", 5, "FX_BI_16C_NUM_CHAN", "CO_FX_BI_CHAN_CONFIG_NUM_SDO", 16, bi16::CH_1, 1,
    {{1, 0, 1, 16, bi16::NEW_MSG11, bi16::MSG1DRATE1, bi16::MSG1ODATA1, bi16::MSG1_O_1_T,
      bi16::NEW_MSG12, bi16::MSG1DRATE2, bi16::MSG1ODATA2, bi16::MSG1_O_2_T,
      bi16::NEW_MSG_1, bi16::MSG_1_RATE, bi16::LAST_MSG_1, bi16::T_DATA_1,
      -1, " //new message"}},
    bi16::CFG_FAULT, bi16::ID_FAULT, bi16::VENDOR_ID, bi16::PART_NUM, bi16::REV_NUM,
    bi16::SERIAL_NUM, bi16::DEVICE_NM, bi16::SW_VER, bi16::NODE_FUNC, bi16::RD_ID_STAT,
    bi16::SDO_STAT, bi16::TIMER_T, bi16::STATUS, bi16::INIT_FLAG,
    {bi16::T_DATA_1},
    {{bi16::DBS_M1_P1, "1_1"}},
    "FX_BI_16C",
    bi_positions()};

// The thermocouple node: FAIL_MODE after SCAN_TMP and CJ_TIMER after DIAG_TIMER
// move the shared fields after them.
constexpr fx_positions tc_positions() {
    // The names hide the shifted indexes: the order here is the one of rtd_positions, while the
    // numbers behind the later entries differ. Shared code therefore has to go through the
    // positions and not use another node type's constants.
    return {tc8::ENABLE, tc8::OP_TMP_1, tc8::OP_TMP_2, tc8::PRE_TMP_1, tc8::PRE_TMP_2, tc8::ENABLED_OK, tc8::NODE_ID, tc8::INIT_PERM,
            tc8::NODE_INIT, tc8::INIT_TMP, tc8::COMM_RST, tc8::COMM_RST_T, tc8::HT_SCAN_RT, tc8::SCAN_TMP,
            tc8::ACTIVE, tc8::COMM_ALM_1, tc8::COMM_FLT_1, tc8::COMM_ALM_2, tc8::COMM_FLT_2, tc8::THIS_PORT,
            tc8::NODE_FLT, tc8::NODE_T_ALM, tc8::DIAG_TIMER, tc8::NODE_TEMP, tc8::NODE_T_EN, tc8::N_T_TIMER};
}
// The row of a thermocouple type (either case) in the node's type numbers and the
// fail-to table; anything else is type K.
int tc_row(const std::string& type) {
    // The place of a letter is its row: "K" gives 0, "j" gives 1, "S" gives 7. Reordering the
    // string would change the type numbers.
    static const char k_types[] = "KJTBENRS";
    // Only one-letter names are looked up; an empty or longer text falls through to row 0, the
    // same as K. The cast to unsigned char is needed because toupper is undefined for negative
    // char values.
    if (type.size() == 1)
        for (int i = 0; i < 8; ++i)
            if (std::toupper(static_cast<unsigned char>(type[0])) == k_types[i]) return i;
    return 0;
}

// Same message split as the RTD node: channels 1 to 4 in message 2 and 5 to 8 in message 3.
const fx_layout k_tc_8c = {
    "FX_TC_8C", "FX_TC", 2, "FX_TC_8C_NUM_CHAN", "CO_FX_TC_CHAN_CONFIG_NUM_SDO", 8, tc8::CH_1, 3,
    {{2, 1, 1, 4, tc8::NEW_MSG21, tc8::MSG2DRATE1, tc8::MSG2ODATA1, tc8::MSG2_O_1_T,
      tc8::NEW_MSG22, tc8::MSG2DRATE2, tc8::MSG2ODATA2, tc8::MSG2_O_2_T,
      tc8::NEW_MSG_1, tc8::MSG_1_RATE, tc8::LAST_MSG_1, tc8::T_DATA_3,
      tc8::T_DATA_4, "   //NEW_MSG21"},
     {3, 2, 5, 8, tc8::NEW_MSG31, tc8::MSG3DRATE1, tc8::MSG3ODATA1, tc8::MSG3_O_1_T,
      tc8::NEW_MSG32, tc8::MSG3DRATE2, tc8::MSG3ODATA2, tc8::MSG3_O_2_T,
      tc8::NEW_MSG_2, tc8::MSG_2_RATE, tc8::LAST_MSG_2, tc8::T_DATA_5,
      tc8::T_DATA_6, ""}},
    tc8::CFG_FAULT, tc8::ID_FAULT, tc8::VENDOR_ID, tc8::PART_NUM, tc8::REV_NUM,
    tc8::SERIAL_NUM, tc8::DEVICE_NM, tc8::SW_VER, tc8::NODE_FUNC, tc8::RD_ID_STAT,
    tc8::SDO_STAT, tc8::TIMER_T, tc8::STATUS, tc8::INIT_FLAG,
    {tc8::T_DATA_1, tc8::T_DATA_2, tc8::T_DATA_3, tc8::T_DATA_4, tc8::T_DATA_5, tc8::T_DATA_6},
    {{tc8::DBS_M1_P1, "2_1"}, {tc8::DBS_M2_P1, "3_1"}},
    "FX_TC_8C",
    tc_positions(),
    true,
    "TC chan"};

// The binary-output node: RDBK_EN after SCAN_TMP moves the shared fields after it,
// as the thermocouple node's fail mode does; it has no cold-junction timer.
constexpr fx_positions bo_positions() {
    return {bo16::ENABLE, bo16::OP_TMP_1, bo16::OP_TMP_2, bo16::PRE_TMP_1, bo16::PRE_TMP_2, bo16::ENABLED_OK, bo16::NODE_ID,
            bo16::INIT_PERM, bo16::NODE_INIT, bo16::INIT_TMP, bo16::COMM_RST, bo16::COMM_RST_T, bo16::HT_SCAN_RT,
            bo16::SCAN_TMP, bo16::ACTIVE, bo16::COMM_ALM_1, bo16::COMM_FLT_1, bo16::COMM_ALM_2, bo16::COMM_FLT_2,
            bo16::THIS_PORT, bo16::NODE_FLT, bo16::NODE_T_ALM, bo16::DIAG_TIMER, bo16::NODE_TEMP, bo16::NODE_T_EN,
            bo16::N_T_TIMER};
}

// Its one receive message is the read-back of the outputs; T_DATA_2 holds the outputs.
const fx_layout k_bo_16c = {
    "FX_BO_16C", "FX_BOUT", 4, "FX_BO_16C_NUM_CHAN", "CO_FX_BO_CHAN_CONFIG_NUM_SDO", 16, bo16::CH_1, 1,
    {{1, 0, 1, 16, bo16::NEW_MSG11, bo16::MSG1DRATE1, bo16::MSG1ODATA1, bo16::MSG1_O_1_T,
      bo16::NEW_MSG12, bo16::MSG1DRATE2, bo16::MSG1ODATA2, bo16::MSG1_O_2_T,
      bo16::NEW_MSG_1, bo16::MSG_1_RATE, bo16::LAST_MSG_1, bo16::T_DATA_1,
      -1, ""}},
    bo16::CFG_FAULT, bo16::ID_FAULT, bo16::VENDOR_ID, bo16::PART_NUM, bo16::REV_NUM,
    bo16::SERIAL_NUM, bo16::DEVICE_NM, bo16::SW_VER, bo16::NODE_FUNC, bo16::RD_ID_STAT,
    bo16::SDO_STAT, bo16::TIMER_T, bo16::STATUS, bo16::INIT_FLAG,
    {},
    {{bo16::DBS_M1_P1, "1_1"}},
    "FX_BO_16C",
    bo_positions(),
    false,
    "chan",
    true};

// The read-back enable of a binary-output node, in either case.
bool readback_enabled(block_rec& node) {
    // Only TRUE, after the quotes are removed and the case is folded, turns the read-back on; "1"
    // or "YES" count as off. The field is read at the binary-output node's index, so another node
    // type may be passed only if its RDBK_EN has that same index.
    std::string v = unquote(gen_field(node, bo16::RDBK_EN).value);
    for (char& ch : v) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return v == "TRUE";
}

// The analog node: RDBK_EN at 14 as the binary-output node. Message 1 is the read-back
// of the outputs (channels 9 and 10, its fourth receive PDO), messages 2 and 3 the
// inputs of channels 1 to 4 and 5 to 8.
const fx_layout k_aio_10c = {
    "FX_AIO_10C", "FX_AI", 6, "FX_AIO_10C_NUM_CHAN", "CO_FX_AIO_CHAN_CONFIG_NUM_SDO", 10, aio10::AI_1, 4,
    {{1, 3, 9, 10, aio10::NEW_MSG11, aio10::MSG1DRATE1, aio10::MSG1ODATA1, aio10::MSG1_O_1_T,
      aio10::NEW_MSG12, aio10::MSG1DRATE2, aio10::MSG1ODATA2, aio10::MSG1_O_2_T,
      aio10::NEW_MSG_1, aio10::MSG_1_RATE, aio10::LAST_MSG_1, aio10::T_DATA_1,
      -1, " //new message"},
     {2, 1, 1, 4, aio10::NEW_MSG21, aio10::MSG2DRATE1, aio10::MSG2ODATA1, aio10::MSG2_O_1_T,
      aio10::NEW_MSG22, aio10::MSG2DRATE2, aio10::MSG2ODATA2, aio10::MSG2_O_2_T,
      aio10::NEW_MSG_2, aio10::MSG_2_RATE, aio10::LAST_MSG_2, aio10::T_DATA_3,
      aio10::T_DATA_4, ""},
     {3, 2, 5, 8, aio10::NEW_MSG31, aio10::MSG3DRATE1, aio10::MSG3ODATA1, aio10::MSG3_O_1_T,
      aio10::NEW_MSG32, aio10::MSG3DRATE2, aio10::MSG3ODATA2, aio10::MSG3_O_2_T,
      aio10::NEW_MSG_3, aio10::MSG_3_RATE, aio10::LAST_MSG_3, aio10::T_DATA_5,
      aio10::T_DATA_6, ""}},
    aio10::CFG_FAULT, aio10::ID_FAULT, aio10::VENDOR_ID, aio10::PART_NUM, aio10::REV_NUM,
    aio10::SERIAL_NUM, aio10::DEVICE_NM, aio10::SW_VER, aio10::NODE_FUNC, aio10::RD_ID_STAT,
    aio10::SDO_STAT, aio10::TIMER_T, aio10::STATUS, aio10::INIT_FLAG,
    {aio10::T_DATA_1, aio10::T_DATA_2, aio10::T_DATA_3, aio10::T_DATA_4, aio10::T_DATA_5, aio10::T_DATA_6},
    {{aio10::DBS_M1_P1, "1_1"}, {aio10::DBS_M2_P1, "2_1"}, {aio10::DBS_M3_P1, "3_1"}},
    "FX_AIO_10C",
    aio_positions(),
    false,
    "chan",
    false,
    true};

// The entry of a message in the node's message table: its receive PDO offset, but
// for the analog node its number less one (the read-back, message 1, comes first).
int info_of(const fx_layout& lay, const fx_message& m) { return lay.analog ? m.m - 1 : m.pdo; }

// Null means the block is no node of this family, and callers have to test for it. A type added
// here must be added to is_fx_node_type as well, which keeps its own list.
const fx_layout* layout_of(const block_rec& b) {
    if (is(b, "FX_RTD_8C")) return &k_rtd_8c;
    if (is(b, "FX_TC_8C")) return &k_tc_8c;
    if (is(b, "FX_BI_16C")) return &k_bi_16c;
    if (is(b, "FX_BO_16C")) return &k_bo_16c;
    if (is(b, "FX_AIO_10C")) return &k_aio_10c;
    return nullptr;
}

// The block named by channel k (1-based) of a node, or null.
block_rec* channel_point(block_rec& node, const fx_layout& lay, int k) {
    // Each channel takes three fields and the first one names the point block: channel 1 is at
    // ch_field, channel 4 nine fields further on.
    const int pos = lay.ch_field + 3 * (k - 1);
    // Guards the upper end only, for a node record with fewer fields than its layout expects. A k
    // below 1 would give an index before the channel fields, so callers keep k at 1 or more.
    if (pos >= node.field_count()) return nullptr;
    return block_named_by(node.fields[pos]);
}

// The analog node's outputs in use: AO_1 or AO_2 names a block.
bool analog_outputs_used(block_rec& node, const fx_layout& lay) {
    // Channels 9 and 10 exist only in the analog layout. With an eight-channel layout the same
    // arithmetic would land on fields that are not channels.
    return channel_point(node, lay, 9) != nullptr || channel_point(node, lay, 10) != nullptr;
}

// One connected channel is enough, since the channels of a message arrive together. For the analog
// node's message 1 this looks at channels 9 and 10 only.
bool message_connected(block_rec& node, const fx_layout& lay, const fx_message& m) {
    for (int k = m.first_ch; k <= m.last_ch; ++k)
        if (channel_point(node, lay, k) != nullptr) return true;
    return false;
}

// Period in ms of a rate-group index: frame count times the base tick, truncated.
int group_period_ms(int g) {
    // An index outside the table gives period 0, which register_node_msg_timer takes as nothing to
    // register.
    if (g < 0 || g >= k_rategroup_rows) return 0;
    // The cast drops the fraction and does not round: a product of 12.5 ms becomes 12.
    return static_cast<int>(rategroup_table[g].frame_count * base_tick_ms);
}
// Goes from the text of the point's rate-group field to its index and then to the period, so an
// index outside the table ends as 0 here too.
int point_period_ms(block_rec& point) { return group_period_ms(rategrp_index(gen_field(point, k_point_rategrp).value)); }

// ---- Point links -----------------------------------------------------------------------

std::map<const block_rec*, block_rec*> g_point_node;

// Runs once for each node visited and records the node if one of its channels names the wanted
// point. The void pointer must point to a std::string holding the point's name.
void link_point(const fx_layout& lay, block_rec* node, void* point_name) {
    const std::string& name = *static_cast<const std::string*>(point_name);
    for (int k = 1; k <= lay.channels; ++k) {
        block_rec* p = channel_point(*node, lay, k);
        if (p != nullptr && p->name == name) {
            // The key is the address of the point block, so the link holds only while that block
            // stays where it is. If a second node names the same point, the node visited last
            // replaces the earlier one.
            g_point_node[p] = node;
            return;
        }
    }
}

}  // namespace fx_node_impl

using namespace fx_node_impl;

// The type must not be null, because strcmp reads it directly.
bool is_fx_node_type(const char* type) {
    for (const char* t : {"FX_RTD_8C", "FX_TC_8C", "FX_AIO_10C", "FX_BI_16C", "FX_BO_16C"})
        if (std::strcmp(type, t) == 0) return true;
    return false;
}

// These callbacks differ only in the layout they pass on. The layout is not checked against the
// node, so each one has to be used on a walk over its own node type; otherwise the channel fields
// are read at the wrong indexes.
void link_fx_rtd_point_cb(const char*, block_rec* node, void* point_name) { link_point(k_rtd_8c, node, point_name); }
void link_fx_bin_point_cb(const char*, block_rec* node, void* point_name) { link_point(k_bi_16c, node, point_name); }
void link_fx_tc_point_cb(const char*, block_rec* node, void* point_name) { link_point(k_tc_8c, node, point_name); }
void link_fx_bout_point_cb(const char*, block_rec* node, void* point_name) { link_point(k_bo_16c, node, point_name); }
void link_fx_aio_point_cb(const char*, block_rec* node, void* point_name) { link_point(k_aio_10c, node, point_name); }

// Only looks up what the link callbacks have stored, so it returns null for a point until a walk
// has linked it.
block_rec* fx_point_node(const block_rec& point) {
    auto it = g_point_node.find(&point);
    return it == g_point_node.end() ? nullptr : it->second;
}

block_rec* fx_node_channel_block(block_rec& node, int k) {
    const fx_layout* lay = layout_of(node);
    // Null can mean three things: the block is not a node of this family, k is outside 1 to the
    // channel count, or the channel names no block.
    return lay == nullptr || k < 1 || k > lay->channels ? nullptr : channel_point(node, *lay, k);
}

void mark_node_on_copen_ntw_cb(const char*, block_rec* ntw, void* node_name) {
    const std::string& name = *static_cast<const std::string*>(node_name);
    // A network record too short to hold the repeated PDO field has no entries to search.
    if (copen_ntw::RPTpdo >= ntw->field_count()) return;
    for (const field_rec& f : ntw->fields[copen_ntw::RPTpdo].instances) {
        block_rec* b = block_named_by(f);
        if (b != nullptr && b->name == name) {
            // The mark is set on the block that the PDO entry names, and assign_node_rate_group
            // reads it from its own node, so both must be the same block. Nothing here resets it
            // to 0.
            b->work[fx_work::node_on_copen_ntw] = 1;
            return;
        }
    }
}

// ---- Rate groups -----------------------------------------------------------------------

namespace {
void assign_node_rate_group(const fx_layout& lay, block_rec* node) {
    std::string name = node->name;
    // The walk must come before the test below, since it is what sets the mark on the node. The
    // local copy of the name gives the callback a non-const string to point at.
    walk_blocks_of_type(block_tree_root, "COPEN_NTW", mark_node_on_copen_ntw_cb, &name);
    if (node->work[fx_work::node_on_copen_ntw] == 1) {
        // A node on a CANopen network gets group 6 whatever its points ask for;
        // count_node_rate_group pairs that group with 20 ms.
        node->rategroup = 6;
        return;
    }
    // Group 3 is the floor and the highest point group wins: points in groups 2 and 5 give 5,
    // while a node with no points, or only with points in lower groups, stays at 3.
    int g = 3;
    for (int k = 1; k <= lay.channels; ++k) {
        block_rec* p = channel_point(*node, lay, k);
        if (p == nullptr) continue;
        const int pg = rategrp_index(gen_field(*p, k_point_rategrp).value);
        if (pg > g) g = pg;
    }
    node->rategroup = g;
}
}  // namespace

void assign_fx_rtd_8c_rate_group(const char*, block_rec* b, void*) { assign_node_rate_group(k_rtd_8c, b); }
void assign_fx_bi_16c_rate_group(const char*, block_rec* b, void*) { assign_node_rate_group(k_bi_16c, b); }
void assign_fx_tc_8c_rate_group(const char*, block_rec* b, void*) { assign_node_rate_group(k_tc_8c, b); }
void assign_fx_bo_16c_rate_group(const char*, block_rec* b, void*) { assign_node_rate_group(k_bo_16c, b); }
void assign_fx_aio_10c_rate_group(const char*, block_rec* b, void*) { assign_node_rate_group(k_aio_10c, b); }

// ---- Node message timer table ------------------------------------------------------------

node_msg_timer_entry node_msg_timer_table[k_node_msg_timer_entries];
int node_msg_timer_count = 0;
int rt_tx_msg_counts[11] = {};

void clear_node_msg_timer_table() {
    // Zeroing also marks the entries as free, because register_node_msg_timer takes a period of 0
    // as the end of the used part.
    std::memset(node_msg_timer_table, 0, sizeof node_msg_timer_table);
    node_msg_timer_count = 0;
    std::memset(rt_tx_msg_counts, 0, sizeof rt_tx_msg_counts);
}

// Appends one message to the table, or stops the run when it cannot be stored. Entries are filled
// from the front without gaps, so the first one with period 0 is the next free one.
void register_node_msg_timer(int period_ms, int msg_type, int msg_number, const block_rec& node) {
    // Indexed by message type, 1 to 8; the 0 in front only shifts the types to their own index.
    static const int base_us[9] = {0, 400, 1150, 1000, 1150, 1000, 250, 250, 200};
    // An entry stored with period 0 would look free and be overwritten by the next call, so such a
    // message is left out.
    if (period_ms == 0) return;
    const std::string& cname = block_cname(node);
    int e = 0;
    while (e < k_node_msg_timer_entries && node_msg_timer_table[e].period_ms != 0) ++e;
    // All limits are tested before anything is written, and the type before it indexes base_us. A
    // full table, a C name over 59 characters and a type outside 1 to 8 end in the same message.
    if (e == k_node_msg_timer_entries || cname.size() > 59 || msg_type < 1 || msg_type > 8) {
        con_error("\n\n\n\n\n\n\n");
        con_error("ERROR: %s: no room for its message %d in the node message table.\n", c(node.name), msg_number);
        con_error("\n\n\n\n\n\n\n");
        coder_exit(255);
    }
    ++node_msg_timer_count;
    node_msg_timer_entry& t = node_msg_timer_table[e];
    t.port = node.work[fx_work::node_ntw_count];
    t.period_ms = period_ms;
    // The base time of the type plus 50: type 1 gives 450 and type 2 gives 1200.
    t.response_us = base_us[msg_type] + 50;
    t.msg_number = msg_number;
    t.msg_type = msg_type;
    // A name longer than the field is cut and still terminated; unlike the C name, its length is
    // not tested above.
    std::snprintf(t.block_name, sizeof t.block_name, "%s", c(node.name));
    std::snprintf(t.cname, sizeof t.cname, "%s", c(cname));
}

void count_node_rate_group(int period_ms) {
    int g = -1;
    // Each halving of the period is one group higher, from 160 ms in group 3 to 5 ms in group 8.
    switch (period_ms) {
        case 5: g = 8; break;
        case 10: g = 7; break;
        case 20: g = 6; break;
        case 40: g = 5; break;
        case 80: g = 4; break;
        case 160: g = 3; break;
        // Any other period, 0 included, is not counted. Returning here also keeps the starting
        // value -1 from being used as an index.
        default: return;
    }
    ++rt_tx_msg_counts[g];
}
