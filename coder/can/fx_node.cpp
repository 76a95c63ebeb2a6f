#include "can/fx_node.h"

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "simlib/sim_fx_models.h"
#include "can/can_setup.h"
#include "can/fx_aio.h"
#include "can/fx_nodes.h"
#include "can/rt_can_ntw.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/storage.h"
#include "core/settings.h"

namespace {

const char* c(const std::string& s) { return s.c_str(); }
// A network's enable as the generated code tests it.
std::string network_enable_text(block_rec& ntw) {
    const std::string& v = gen_field(ntw, copen_ntw::CAN_NTW_EN).value;
    return v.empty() ? std::string("TRUE") : v;
}
const char* type_of(const block_rec& b) { return b.tmpl != nullptr ? b.tmpl->name : ""; }
bool is(const block_rec& b, const char* t) { return std::strcmp(type_of(b), t) == 0; }
std::string rc(double v) { return rclookup(v); }

void framed(const char* frame, std::initializer_list<std::string> lines) {
    con_printf("%s", frame);
    for (const std::string& l : lines) con_printf("%s", l.c_str());
    con_printf("%s", frame);
    coder_exit(2);
}

// ---- The family's layouts -------------------------------------------------------------

// The fields every node type has, at places that differ between the types (a fail
// mode or read-back enable after SCAN_TMP moves the fields after it one further on).
struct fx_positions {
    int enable, op_tmp_1, op_tmp_2, pre_tmp_1, pre_tmp_2, enabled_ok, node_id, init_perm, node_init, init_tmp,
        comm_rst, comm_rst_t, ht_scan_rt, scan_tmp, active, comm_alm_1, comm_flt_1, comm_alm_2,
        comm_flt_2, this_port, node_flt, node_t_alm, diag_timer, node_temp, node_t_en, n_t_timer;
};
// The node types' names, and the shared fields of a type taken from them.
namespace rtd8 = fld::FX_RTD_8C;
namespace bi16 = fld::FX_BI_16C;
namespace tc8 = fld::FX_TC_8C;
namespace bo16 = fld::FX_BO_16C;
namespace bout = fld::FX_BOUT;  // the binary-output node's point
// The other point types.
namespace rtd = fld::FX_RTD;
namespace tc = fld::FX_TC;
namespace bin = fld::FX_BIN;

constexpr fx_positions rtd_positions() {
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
constexpr fx_positions aio_positions() {
    return {aio10::ENABLE, aio10::OP_TMP_1, aio10::OP_TMP_2, aio10::PRE_TMP_1, aio10::PRE_TMP_2, aio10::ENABLED_OK, aio10::NODE_ID,
            aio10::INIT_PERM, aio10::NODE_INIT, aio10::INIT_TMP, aio10::COMM_RST, aio10::COMM_RST_T,
            aio10::HT_SCAN_RT, aio10::SCAN_TMP, aio10::ACTIVE, aio10::COMM_ALM_1, aio10::COMM_FLT_1,
            aio10::COMM_ALM_2, aio10::COMM_FLT_2, aio10::THIS_PORT, aio10::NODE_FLT, aio10::NODE_T_ALM,
            aio10::DIAG_TIMER, aio10::NODE_TEMP, aio10::NODE_T_EN, aio10::N_T_TIMER};
}

// One data message the node sends to the controller.
struct fx_message {
    int m;                  // its number in the field names (NEW_MSG<m>1 ...)
    int pdo;                // receive PDO offset from the node's first (1 for RxPDO 2)
    int first_ch, last_ch;  // the channels it carries
    int new1, drate1, odata1, ot1, new2, drate2, odata2, ot2;
    int new_out, rate_out, last_out;  // merged over both networks
    int data_lo, data_hi;             // the data words it unpacks into (data_hi -1: one word of three bytes)
    const char* port1_comment;        // after the test of its port-1 flag
};

struct fx_layout {
    const char* type;
    const char* point_type;
    int type_code;
    const char* num_chan;
    const char* cfg_sdo;
    int channels;
    int ch_field;
    int rx_count;  // receive PDOs the node takes on a port
    std::vector<fx_message> msgs;
    int cfg_fault, id_fault, vendor, part, rev, serial, device_nm, sw_ver, node_func;
    int rd_id_stat, sdo_stat, timer_t, status, init_flag;
    std::vector<int> t_data;                           // cleared by the node's initialisation
    std::vector<std::pair<int, const char*>> dbs;      // slip debug outputs of network 1
    const char* rx_comment;                            // the node's name in the message comments
    fx_positions nf = {};
    bool thermocouple = false;  // cold-junction reads, fail-mode type code, three configuration SDOs
    const char* chan_comment = "chan";
    bool outputs = false;  // sends the channels' commands and takes their read-back
    bool analog = false;   // the analog node: inputs, 4-20 mA outputs and their read-back
};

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
    return {tc8::ENABLE, tc8::OP_TMP_1, tc8::OP_TMP_2, tc8::PRE_TMP_1, tc8::PRE_TMP_2, tc8::ENABLED_OK, tc8::NODE_ID, tc8::INIT_PERM,
            tc8::NODE_INIT, tc8::INIT_TMP, tc8::COMM_RST, tc8::COMM_RST_T, tc8::HT_SCAN_RT, tc8::SCAN_TMP,
            tc8::ACTIVE, tc8::COMM_ALM_1, tc8::COMM_FLT_1, tc8::COMM_ALM_2, tc8::COMM_FLT_2, tc8::THIS_PORT,
            tc8::NODE_FLT, tc8::NODE_T_ALM, tc8::DIAG_TIMER, tc8::NODE_TEMP, tc8::NODE_T_EN, tc8::N_T_TIMER};
}
// The row of a thermocouple type (either case) in the node's type numbers and the
// fail-to table; anything else is type K.
int tc_row(const std::string& type) {
    static const char k_types[] = "KJTBENRS";
    if (type.size() == 1)
        for (int i = 0; i < 8; ++i)
            if (std::toupper(static_cast<unsigned char>(type[0])) == k_types[i]) return i;
    return 0;
}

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
    const int pos = lay.ch_field + 3 * (k - 1);
    if (pos >= node.field_count()) return nullptr;
    return block_named_by(node.fields[pos]);
}

// The analog node's outputs in use: AO_1 or AO_2 names a block.
bool analog_outputs_used(block_rec& node, const fx_layout& lay) {
    return channel_point(node, lay, 9) != nullptr || channel_point(node, lay, 10) != nullptr;
}

bool message_connected(block_rec& node, const fx_layout& lay, const fx_message& m) {
    for (int k = m.first_ch; k <= m.last_ch; ++k)
        if (channel_point(node, lay, k) != nullptr) return true;
    return false;
}

// Period in ms of a rate-group index: frame count times the base tick, truncated.
int group_period_ms(int g) {
    if (g < 0 || g >= k_rategroup_rows) return 0;
    return static_cast<int>(rategroup_table[g].frame_count * base_tick_ms);
}
// RATEGRP, the first field of every point type.
constexpr int k_point_rategrp = rtd::RATEGRP;
static_assert(k_point_rategrp == tc::RATEGRP && k_point_rategrp == bin::RATEGRP && k_point_rategrp == bout::RATEGRP &&
              k_point_rategrp == fx_ai::RATEGRP && k_point_rategrp == fx_ao::RATEGRP);
int point_period_ms(block_rec& point) { return group_period_ms(rategrp_index(gen_field(point, k_point_rategrp).value)); }

// ---- Point links -----------------------------------------------------------------------

std::map<const block_rec*, block_rec*> g_point_node;

void link_point(const fx_layout& lay, block_rec* node, void* point_name) {
    const std::string& name = *static_cast<const std::string*>(point_name);
    for (int k = 1; k <= lay.channels; ++k) {
        block_rec* p = channel_point(*node, lay, k);
        if (p != nullptr && p->name == name) {
            g_point_node[p] = node;
            return;
        }
    }
}

}  // namespace

bool is_fx_node_type(const char* type) {
    for (const char* t : {"FX_RTD_8C", "FX_TC_8C", "FX_AIO_10C", "FX_BI_16C", "FX_BO_16C"})
        if (std::strcmp(type, t) == 0) return true;
    return false;
}

void link_fx_rtd_point_cb(const char*, block_rec* node, void* point_name) { link_point(k_rtd_8c, node, point_name); }
void link_fx_bin_point_cb(const char*, block_rec* node, void* point_name) { link_point(k_bi_16c, node, point_name); }
void link_fx_tc_point_cb(const char*, block_rec* node, void* point_name) { link_point(k_tc_8c, node, point_name); }
void link_fx_bout_point_cb(const char*, block_rec* node, void* point_name) { link_point(k_bo_16c, node, point_name); }
void link_fx_aio_point_cb(const char*, block_rec* node, void* point_name) { link_point(k_aio_10c, node, point_name); }

block_rec* fx_point_node(const block_rec& point) {
    auto it = g_point_node.find(&point);
    return it == g_point_node.end() ? nullptr : it->second;
}

block_rec* fx_node_channel_block(block_rec& node, int k) {
    const fx_layout* lay = layout_of(node);
    return lay == nullptr || k < 1 || k > lay->channels ? nullptr : channel_point(node, *lay, k);
}

void mark_node_on_copen_ntw_cb(const char*, block_rec* ntw, void* node_name) {
    const std::string& name = *static_cast<const std::string*>(node_name);
    if (copen_ntw::RPTpdo >= ntw->field_count()) return;
    for (const field_rec& f : ntw->fields[copen_ntw::RPTpdo].instances) {
        block_rec* b = block_named_by(f);
        if (b != nullptr && b->name == name) {
            b->work[fx_work::node_on_copen_ntw] = 1;
            return;
        }
    }
}

// ---- Rate groups -----------------------------------------------------------------------

namespace {
void assign_node_rate_group(const fx_layout& lay, block_rec* node) {
    std::string name = node->name;
    walk_blocks_of_type(block_tree_root, "COPEN_NTW", mark_node_on_copen_ntw_cb, &name);
    if (node->work[fx_work::node_on_copen_ntw] == 1) {
        node->rategroup = 6;
        return;
    }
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
    std::memset(node_msg_timer_table, 0, sizeof node_msg_timer_table);
    node_msg_timer_count = 0;
    std::memset(rt_tx_msg_counts, 0, sizeof rt_tx_msg_counts);
}

void register_node_msg_timer(int period_ms, int msg_type, int msg_number, const block_rec& node) {
    static const int base_us[9] = {0, 400, 1150, 1000, 1150, 1000, 250, 250, 200};
    if (period_ms == 0) return;
    const std::string& cname = block_cname(node);
    int e = 0;
    while (e < k_node_msg_timer_entries && node_msg_timer_table[e].period_ms != 0) ++e;
    if (e == k_node_msg_timer_entries || cname.size() > 59 || msg_type < 1 || msg_type > 8) {
        con_printf("\n\n\n\n\n\n\n");
        con_printf("ERROR: %s: no room for its message %d in the node message table.\n", c(node.name), msg_number);
        con_printf("\n\n\n\n\n\n\n");
        coder_exit(255);
    }
    ++node_msg_timer_count;
    node_msg_timer_entry& t = node_msg_timer_table[e];
    t.port = node.work[fx_work::node_ntw_count];
    t.period_ms = period_ms;
    t.response_us = base_us[msg_type] + 50;
    t.msg_number = msg_number;
    t.msg_type = msg_type;
    std::snprintf(t.block_name, sizeof t.block_name, "%s", c(node.name));
    std::snprintf(t.cname, sizeof t.cname, "%s", c(cname));
}

void count_node_rate_group(int period_ms) {
    int g = -1;
    switch (period_ms) {
        case 5: g = 8; break;
        case 10: g = 7; break;
        case 20: g = 6; break;
        case 40: g = 5; break;
        case 80: g = 4; break;
        case 160: g = 3; break;
        default: return;
    }
    ++rt_tx_msg_counts[g];
}

// ---- Network channel pieces -----------------------------------------------------------------

namespace {

void fx_copen_channel(const fx_layout& lay, block_rec& node, int n, char L, int* rx, int* tx,
                      const std::string& ntw_node_id, int kind, int ntw_period_ms, FILE* r) {
    output_streams_t& o = output_streams;
    int& count = node.work[fx_work::node_ntw_count];
    count = count <= 0 ? 1 : count + 1;
    const int word = node.work[count == 2 ? fx_work::node_port_word_2 : fx_work::node_port_word];
    const int R = word & 0xFFF;
    const std::string& id = block_cname(node);
    const std::string& ID = gen_text(node, lay.nf.node_id);
    emit(r, "      cSdo%d%c.cCobId = ((cSdo%d%c.cCobId & 0x780) | (%s & 0x7F));\n", n, L, n, L, c(ID));
    emit(r, "      cSdo%d%c.sCobId = ((cSdo%d%c.sCobId & 0x780) | (%s & 0x7F));\n", n, L, n, L, c(ID));
    emit(r, "      cSdo%d%c.NodeID = %s;\n", n, L, c(ID));
    emit(r, "\n//    %s %s NMTs\n", c(node.name), lay.type);
    emit(r, "// -----------------------------------\n");
    emit(o.tmp_hdr, "#define MSG_NMT_IDOUT_ID_%s (0x0700 + %s) \n", c(id), c(ID));
    // The runtime's watch record is kept by node id: the low seven bits of the node's
    // error-control COB-id.
    emit(r, "      NmtErrCntrlSt%d%c.NodeId = MSG_NMT_IDOUT_ID_%s & 0x7F;\n", n, L, c(id));
    if (kind == 1) emit(r, "      ((CO_FX_PLUS_Status*)CO_FX_PLUS_%s.Status_)->Ntw_Init= TRUE;\n", c(id));

    // A node id that is not a constant must stay within 1..127.
    const field_rec& idf = gen_field(node, lay.nf.node_id);
    if (is_connected(idf)) {
        block_rec* tune = find_tune_block(idf.refname);
        if (tune != nullptr) {
            if (tune->field_count() > k_tune_hi_lim && rc_number(tune->fields[k_tune_hi_lim].value) > 127) {
                con_printf("\n\n\nWARNING:  Your Tunable Limit in %s\n", c(node.name));
                con_printf("WARNING:  for NODE_ID is above the 127 limit \n");
                coder_exit(2);
            }
        } else if (idf.producer != nullptr) {
            con_printf("\n\n\nWARNING:  Your Limit in %s for NODE_ID may be above the 127 limit\n", c(node.name));
            con_printf("WARNING:  The input comes from another block and should be limited to 127\n\n\n");
        }
    }
    for (int k = 1; k <= lay.channels; ++k)
        if (block_rec* p = channel_point(node, lay, k)) p->work[can_port_channel] = k;

    // Message periods on a real-time network; on a CANopen network every message is there.
    std::vector<int> period(lay.msgs.size(), 1);
    // On a CANopen network the output node's read-back is there when it is enabled.
    if (lay.outputs && !readback_enabled(node)) period[0] = 0;
    // The analog node's read-back needs an output as well; without one its receive
    // entry is neither counted nor configured.
    const bool ao_used = lay.analog && analog_outputs_used(node, lay);
    if (lay.analog && !(ao_used && readback_enabled(node))) period[0] = 0;
    int rx_entries = lay.rx_count;
    if (lay.analog && !ao_used) rx_entries = 3;
    // On a real-time network the output node sends its outputs when a channel names
    // a point; the read-back comes at their period, or at the slowest group's when
    // it is not enabled.
    bool outputs_sent = lay.outputs;
    if (kind == 2 && lay.analog) {
        // Inputs at their fastest point; the outputs at their fastest point, their
        // read-back with them when enabled, else at the slowest group in use.
        int o = 0, r = 0;
        for (int k = 1; k <= lay.channels; ++k) {
            block_rec* pt = channel_point(node, lay, k);
            if (pt == nullptr) continue;
            const int pp = point_period_ms(*pt);
            int& p = k <= 4 ? period[1] : k <= 8 ? period[2] : o;
            if (p == 1) p = 0;
            if (p == 0 || pp < p) p = pp;
            if (k > 8) r = readback_enabled(node) ? o : group_period_ms(slowest_active_rg);
        }
        for (int i : {1, 2})
            if (period[static_cast<size_t>(i)] == 1) period[static_cast<size_t>(i)] = 0;
        period[0] = r;
        if (o != 0) {
            const int g = rategrp_index_ms(o);
            if (g >= 0 && g < k_rategroup_rows) ++rategroup_table[g].io_gather_count;
        }
        register_node_msg_timer(period[1], 1, 1, node);
        register_node_msg_timer(period[2], 1, 2, node);
        register_node_msg_timer(period[0], 8, 3, node);
        count_node_rate_group(o);
        if (r == 0) rx_entries = 3;
    } else if (kind == 2 && lay.outputs) {
        int g = 0;
        for (int k = 1; k <= lay.channels; ++k)
            if (block_rec* pt = channel_point(node, lay, k)) {
                const int pp = point_period_ms(*pt);
                if (g == 0 || pp < g) g = pp;
            }
        outputs_sent = g != 0;
        period[0] = readback_enabled(node) ? g : group_period_ms(slowest_active_rg);
        register_node_msg_timer(period[0], 7, 1, node);
        count_node_rate_group(g);
    } else if (kind == 2) {
        for (size_t i = 0; i < lay.msgs.size(); ++i) {
            const fx_message& m = lay.msgs[i];
            int p = 0;
            // Resistance-only RTD messages and millivolt-only thermocouple messages
            // take the node less time to make.
            bool raw_units = true;
            for (int k = m.first_ch; k <= m.last_ch; ++k) {
                block_rec* pt = channel_point(node, lay, k);
                if (pt == nullptr) continue;
                const int pp = point_period_ms(*pt);
                if (p == 0 || pp < p) p = pp;
                if (is(*pt, "FX_RTD") && unquote(gen_field(*pt, rtd::UNITS).value) != "ohms") raw_units = false;
                if (is(*pt, "FX_TC") && unquote(gen_field(*pt, tc::UNITS).value) != "mV") raw_units = false;
            }
            period[i] = p;
            int type = raw_units ? 3 : 2;
            if (lay.thermocouple) type = raw_units ? 5 : 4;
            if (lay.type_code == 5) type = 6;
            register_node_msg_timer(p, type, static_cast<int>(i) + 1, node);
        }
    }

    section_stream s;
    if (open_tmpfile(s) == nullptr) {
        con_printf("Error In Open of Can Open Co_FX_Plus Tmpfile");
        coder_exit(2);
    }
    for (size_t i = 0; i < lay.msgs.size(); ++i) {
        if (period[i] == 0) continue;
        const fx_message& m = lay.msgs[i];
        const int b = R + m.pdo;
        const std::string& flag = gen_text(node, count == 2 ? m.new2 : m.new1);
        // In a simulation build no frame arrives: the node's first message counts as
        // received every pass (its points and status values come from registers).
        if (simulate_mode && lay.type_code == 1 && i == 0)
            emit(s.f, "   RxPdoBuffer%c[%d].PdoReceived = TRUE;\n", L, b);
        emit(s.f, "   disable(&ps);\n");
        if (lay.outputs)
            emit(s.f, "   if ((RxPdoBuffer%c[%d].PdoReceived) == TRUE) // NEW_MSG BO %s \n", L, b, c(node.name));
        else
            emit(s.f, "   if ((RxPdoBuffer%c[%d].PdoReceived) == TRUE) // NEW_MSG\n", L, b);
        emit(s.f, "   {\n");
        if (lay.type_code == 1 || (lay.thermocouple && m.m == 2))
            emit(s.f, "      %s = TRUE; //NEW_MSG%d%d\n", c(flag), m.m, count == 2 ? 2 : 1);
        else
            emit(s.f, "      %s = TRUE;\n", c(flag));
        if (lay.outputs) {
            emit(s.f, "      %s = (RxPdoBuffer%c[%d].RxPdoBuffer[1] << 8) | RxPdoBuffer%c[%d].RxPdoBuffer[0];\n",
                 c(gen_text(node, m.data_lo)), L, b, L, b);
        } else if (m.data_hi < 0 && lay.analog) {
            // The read-back of both outputs: one word of four bytes.
            emit(s.f,
                 "      %s = (RxPdoBuffer%c[%d].RxPdoBuffer[3] << 24) | (RxPdoBuffer%c[%d].RxPdoBuffer[2] << 16) | "
                 "(RxPdoBuffer%c[%d].RxPdoBuffer[1] << 8) | RxPdoBuffer%c[%d].RxPdoBuffer[0];\n",
                 c(gen_text(node, m.data_lo)), L, b, L, b, L, b, L, b);
        } else if (m.data_hi < 0) {
            emit(s.f,
                 "      %s = (RxPdoBuffer%c[%d].RxPdoBuffer[2] << 16) | (RxPdoBuffer%c[%d].RxPdoBuffer[1] << 8) | "
                 "RxPdoBuffer%c[%d].RxPdoBuffer[0];\n",
                 c(gen_text(node, m.data_lo)), L, b, L, b, L, b);
        } else {
            for (int w = 0; w < 2; ++w) {
                const int at = 4 * w;
                emit(s.f,
                     "      %s = (RxPdoBuffer%c[%d].RxPdoBuffer[%d] << 24) | (RxPdoBuffer%c[%d].RxPdoBuffer[%d] << 16) | "
                     "(RxPdoBuffer%c[%d].RxPdoBuffer[%d] << 8) | RxPdoBuffer%c[%d].RxPdoBuffer[%d];\n",
                     c(gen_text(node, w == 0 ? m.data_lo : m.data_hi)), L, b, at + 3, L, b, at + 2, L, b, at + 1, L,
                     b, at);
            }
        }
        emit(s.f, "      RxPdoBuffer%c[%d].PdoReceived = FALSE;\n", L, b);
        emit(s.f, "   }\n");
        emit(s.f, "   restore(ps);\n");
    }
    // The copies into the points, in the last network cycle of each point's frame.
    for (int j = 3; j <= 8; ++j) {
        bool opened = false;
        const int gp = group_period_ms(j), frames = rategroup_table[j].frame_count;
        for (int k = 1; k <= lay.channels; ++k) {
            block_rec* pt = channel_point(node, lay, k);
            if (pt == nullptr || rategrp_index(gen_field(*pt, k_point_rategrp).value) != j) continue;
            if (lay.analog && k > 8) continue;  // the outputs' read-back follows below
            if (!opened) {
                emit(s.f, "   if ((_R%d_frame_count <= %d) && (_R%d_frame_count > %d))%s\n", gp, frames, gp,
                     frames - ntw_period_ms / 5, lay.outputs ? " //BO RDBK" : "");
                emit(s.f, "   {\n");
                opened = true;
            }
            if (lay.outputs) {
                // The read-back bit of each channel into its point.
                const std::string& raw = gen_text(*pt, bout::RDBK_RAW);
                emit(s.f, "      if (%s & 0x%X) %s = TRUE; else  %s = FALSE;  /* ch%d*/\n",
                     c(gen_text(node, bo16::T_DATA_1)), 1u << (k - 1), c(raw), c(raw), k);
                continue;
            }
            const std::string& raw = gen_text(*pt, lay.type_code == 5 || lay.analog ? 2 : 1);
            // The eight-channel nodes carry two channels in each data word.
            const bool two_per_word = lay.type_code == 1 || lay.thermocouple || lay.analog;
            int data = lay.msgs[0].data_lo;
            if (two_per_word) data = (lay.analog ? aio10::T_DATA_3 : lay.msgs[0].data_lo) + (k - 1) / 2;
            emit(s.f, "      %s = %s;  //%s %d\n", c(raw), c(gen_text(node, data)), lay.chan_comment, k);
            if (two_per_word) {
                if (k % 2 == 1)
                    emit(s.f, "   %s = (%s & 0xFFFF);\n", c(raw), c(raw));
                else
                    emit(s.f, "   %s = (%s & 0xFFFF0000) >> 16;\n", c(raw), c(raw));
            }
        }
        if (opened) emit(s.f, lay.outputs ? "   }//BO RDBK\n" : "   }\n");
    }
    // The analog node's read-back: channel 9 in the low half of T_DATA_1, channel 10
    // in the high half.
    for (int j = 3; j <= 8 && lay.analog; ++j) {
        bool opened = false;
        const int gp = group_period_ms(j), frames = rategroup_table[j].frame_count;
        for (int k = 9; k <= 10; ++k) {
            block_rec* pt = channel_point(node, lay, k);
            if (pt == nullptr || rategrp_index(gen_field(*pt, k_point_rategrp).value) != j) continue;
            if (!opened) {
                emit(s.f, "   if ((_R%d_frame_count <= %d) && (_R%d_frame_count > %d))\n", gp, frames, gp,
                     frames - ntw_period_ms / 5);
                emit(s.f, "   {\n");
                opened = true;
            }
            const std::string& raw = gen_text(*pt, fx_ao::RAW_RB);
            emit(s.f, "      %s = %s;\n", c(raw), c(gen_text(node, aio10::T_DATA_1)));
            if (k == 9)
                emit(s.f, "   %s = (%s & 0xFFFF);\n", c(raw), c(raw));
            else
                emit(s.f, "   %s = (%s & 0xFFFF0000) >> 16;\n", c(raw), c(raw));
        }
        if (opened) emit(s.f, "   }//AO\n");
    }
    const int g = rategrp_index_ms(ntw_period_ms);
    if (g >= 3 && g <= 8 &&
        (ntw_period_ms == 5 || ntw_period_ms == 10 || ntw_period_ms == 20 || ntw_period_ms == 40 ||
         ntw_period_ms == 80 || ntw_period_ms == 160))
        append_file(f_Co_FX_Plus_Rg[g].f, s.f);
    close_tmpfile(s);

    // The PDO COB-ids on this port: the node's receive PDOs, each of them within the
    // count the port is given for the node, so that no entry of another node is touched.
    emit(r, "\n//    %s %s WRITEs\n", c(node.name), lay.type);
    emit(r, "// -----------------------------------\n");
    if (lay.outputs && outputs_sent) {
        // The outputs go to the node's first receive PDO (0x200 + its node id); the
        // identifier is bound to the node's own id.
        const int T = (word >> 12) & 0xFFF;
        emit(o.tmp_hdr, "#define MSG4IDOUT_ID_%s ((%d<<8) + 0x0100 + %s) \n", c(id), 1, c(ID));
        emit(r, "      TxPdoCommunicationTable%c%d.CobId = MSG4IDOUT_ID_%s;\n", L, T, c(id));
        emit(r, "      TxPdoCommunicationTable%c%d.ChangeCobId = TRUE;\n", L, T);
        emit(r, "      CanOpenChangeCobId(CANPORT_%c,(uint16)%s,(uint16)%d,CAN_MSG_FLAG_TX,MSG4IDOUT_ID_%s);\n", L, c(ID),
             T + 1, c(id));
        // Three bytes mapped: the outputs and the watchdog byte.
        emit(r, "      TxPdoMappingParms%c%d.NumMappedVariables = %d;\n", L, T, 3);
        emit(r, "       TxPdoCommunicationTable%c%d.TransmissionType = 0xFE;\n", L, T);
        *tx += 1;
    }
    if (ao_used) {
        // The two outputs and the watchdog byte: five bytes to the node's fourth
        // receive PDO (0x500 + its node id).
        const int T = (word >> 12) & 0xFFF;
        emit(o.tmp_hdr, "#define MSG4IDOUT_ID_%s ((%d<<8) + 0x0100 + %s) \n", c(id), 4, c(ID));
        emit(r, "      TxPdoCommunicationTable%c%d.CobId = MSG4IDOUT_ID_%s; //AIO\n", L, T, c(id));
        emit(r, "      TxPdoCommunicationTable%c%d.ChangeCobId = TRUE;//AIO\n", L, T);
        emit(r, "      CanOpenChangeCobId(CANPORT_%c,(uint16)%s,(uint16)%d,CAN_MSG_FLAG_TX,MSG4IDOUT_ID_%s);//AIO\n", L,
             c(ID), T + 1, c(id));
        emit(r, "      TxPdoMappingParms%c%d.NumMappedVariables = %d;//AIO\n", L, T, 5);
        emit(r, "      TxPdoCommunicationTable%c%d.TransmissionType = 0xFE;//AIO\n", L, T);
        *tx += 1;
    }
    emit(r, "\n//    %s %s READs\n", c(node.name), lay.type);
    emit(r, "// -----------------------------------\n");
    // An output node on a real-time network whose read-back is not sent takes no
    // receive PDO.
    const int rx_taken = lay.outputs && kind == 2 && period[0] == 0 ? 0 : rx_entries;
    for (int k = 0; k < rx_taken; ++k) {
        // Which message a receive PDO carries: RxPDO k+1 at index R+k.
        const fx_message* m = nullptr;
        for (const fx_message& x : lay.msgs)
            if (x.pdo == k) m = &x;
        if (m != nullptr) {
            const int digit = k + 1;
            // The analog node's read-back message is its message 1.
            const int name = lay.analog ? m->m : digit;
            emit(o.tmp_hdr, "#define MSG%dIDOUT_ID_%s ((%d<<8) + 0x0080 + %s) \n", name, c(id), digit, c(ID));
            emit(r, "      RxPdoCommunicationTable%c%d.CobId = MSG%dIDOUT_ID_%s;\n", L, R + k, name, c(id));
            emit(r, "      RxPdoCommunicationTable%c%d.ChangeCobId = TRUE;\n", L, R + k);
            emit(r, "      CanOpenChangeCobId(CANPORT_%c,(uint16)%s,(uint16)%d,CAN_MSG_FLAG_RX,MSG%dIDOUT_ID_%s);\n", L,
                 c(ntw_node_id), R + k + 1, name, c(id));
            // The binary node's message carries three bytes, the output node's read-back
            // two: the port takes it whole only when its mapping is that long.
            if (lay.outputs) emit(r, "      RxPdoMappingParms%c%d.NumMappedVariables = 2;\n", L, R + k);
            else if (lay.analog && m->m == 1) emit(r, "      RxPdoMappingParms%c%d.NumMappedVariables = 4;\n", L, R + k);
            else if (m->data_hi < 0) emit(r, "      RxPdoMappingParms%c%d.NumMappedVariables = 3;\n", L, R + k);
        }
        emit(r, "      RxPdoCommunicationTable%c%d.TransmissionType = 0xFE;\n", L, R + k);
    }
    *rx += rx_taken;
}

}  // namespace

void gen_fx_rtd_8c_copen_channel(block_rec& node, int n, char L, int* rx, int* tx, const std::string& ntw_node_id,
                                 int kind, int period, FILE* r) {
    fx_copen_channel(k_rtd_8c, node, n, L, rx, tx, ntw_node_id, kind, period, r);
}
void gen_fx_bi_16c_copen_channel(block_rec& node, int n, char L, int* rx, int* tx, const std::string& ntw_node_id,
                                 int kind, int period, FILE* r) {
    fx_copen_channel(k_bi_16c, node, n, L, rx, tx, ntw_node_id, kind, period, r);
}
void gen_fx_aio_10c_copen_channel(block_rec& node, int n, char L, int* rx, int* tx, const std::string& ntw_node_id,
                                  int kind, int period, FILE* r) {
    fx_copen_channel(k_aio_10c, node, n, L, rx, tx, ntw_node_id, kind, period, r);
}
void gen_fx_tc_8c_copen_channel(block_rec& node, int n, char L, int* rx, int* tx, const std::string& ntw_node_id,
                                int kind, int period, FILE* r) {
    fx_copen_channel(k_tc_8c, node, n, L, rx, tx, ntw_node_id, kind, period, r);
}
void gen_fx_bo_16c_copen_channel(block_rec& node, int n, char L, int* rx, int* tx, const std::string& ntw_node_id,
                                 int kind, int period, FILE* r) {
    fx_copen_channel(k_bo_16c, node, n, L, rx, tx, ntw_node_id, kind, period, r);
}

bool fx_node_rtn_fields(const block_rec& node, fx_rtn_fields& out) {
    const fx_layout* lay = layout_of(node);
    if (lay == nullptr) return false;
    const fx_positions& p = lay->nf;
    out = {p.enable,     p.op_tmp_1,   p.op_tmp_2,   p.pre_tmp_1,     p.pre_tmp_2,   p.enabled_ok, p.comm_rst,
           p.comm_alm_1, p.comm_flt_1, p.comm_alm_2, p.comm_flt_2,    lay->cfg_fault, lay->id_fault, lay->thermocouple};
    return true;
}

void check_fx_node_ids(const std::vector<block_rec*>& listed) {
    struct seen {
        long id;
        const block_rec* node;
    };
    std::vector<seen> ids;
    for (block_rec* b : listed) {
        const fx_layout* lay = layout_of(*b);
        if (lay == nullptr || lay->nf.node_id >= b->field_count()) continue;
        const field_rec& f = b->fields[lay->nf.node_id];
        // The id a node has at generation: its constant, or the value a tunable
        // starts with; an id fed by another block is not known here.
        std::string text;
        if (!is_connected(f)) text = f.value;
        else if (!f.refname.empty() && f.has_saved_value) text = f.saved_value;
        else continue;
        if (text.empty()) continue;
        const long id = static_cast<long>(rc_value(text));
        for (const seen& e : ids) {
            if (e.id != id) continue;
            con_printf("\n\n\nERROR:  Duplicate Node ID's on the same network will cause a conflict.\n");
            con_printf("        Node ID %ld used in block \n", id);
            con_printf("        %s and \n        %s.\n\n", c(b->name), c(e.node->name));
            coder_exit(2);
        }
        ids.push_back({id, b});
    }
}

bool gen_fx_node_copen_channel(block_rec& node, char L, int* sdo_count, int* rx, int* tx,
                               const std::string& ntw_node_id, int period, FILE* r) {
    const fx_layout* lay = layout_of(node);
    if (lay == nullptr) return false;
    const int word = (*sdo_count << 24) | ((*tx & 0xFFF) << 12) | (*rx & 0xFFF);
    node.work[node.work[fx_work::node_ntw_count] > 0 ? fx_work::node_port_word_2 : fx_work::node_port_word] = word;
    ++*sdo_count;
    fx_copen_channel(*lay, node, *sdo_count, L, rx, tx, ntw_node_id, 1, period, r);
    return true;
}

// ---- Node blocks ---------------------------------------------------------------------------

namespace {

// The networks that list a node, in table order.
struct node_networks {
    block_rec* copen = nullptr;   // the first COPEN_NTW
    block_rec* rt1 = nullptr;     // the first and second real-time network
    block_rec* rt2 = nullptr;
    char l1 = 0, l2 = 0;
    int count = 0;
    bool real_time = false;
};

int listing_count(block_rec& ntw, const block_rec& node) {
    int pos = -1;
    if (is(ntw, "COPEN_NTW")) pos = copen_ntw::RPTpdo;
    else if (is(ntw, "RT_CAN_NTW")) pos = rt_ntw::RPT_RT_DEV;
    if (pos < 0 || pos >= ntw.field_count()) return 0;
    int n = 0;
    for (const field_rec& f : ntw.fields[pos].instances)
        if (block_named_by(f) == &node) ++n;
    return n;
}
bool lists_node(block_rec& ntw, const block_rec& node) { return listing_count(ntw, node) > 0; }

node_networks find_networks(block_rec& node) {
    node_networks n;
    int copens = 0, rts = 0;
    int chassis[2] = {-1, -1};
    for (block_rec* ntw : can_network_list) {
        const int times = listing_count(*ntw, node);
        if (times == 0) continue;
        const char l = static_cast<char>('A' + ntw->work[can_port_index]);
        if (is(*ntw, "RT_CAN_NTW")) {
            // Every listing by a real-time network is one port of the node.
            for (int k = 0; k < times; ++k) {
                if (n.count < 2) chassis[n.count] = ntw->work[can_port_chassis];
                ++n.count;
                if (n.count > 2) {
                    con_printf("\n\nERROR: %s Found in more than two RT_CAN_NTW blocks.\n\n\n\n", c(node.name));
                    coder_exit(2);
                }
            }
            if (n.rt1 == nullptr) n.rt1 = ntw;
            else n.rt2 = ntw;
            ++rts;
            n.real_time = true;
        } else {
            ++n.count;
            ++copens;
            if (n.copen == nullptr) n.copen = ntw;
            n.real_time = false;
        }
        if (n.l1 == 0) n.l1 = l;
        else n.l2 = l;
    }
    if (n.count == 0)
        framed("\n\n\n\n\n\n\n", {"ERROR:" + node.name + " Not found in Parent.\n", "Make sure Image is defined in CAN_PORT\n",
                                  "and CAN_PORT is defined in CHASSIS\n"});
    if (!simulate_mode && n.count == 2 && chassis[1] != chassis[0]) {
        con_printf("\n\nERROR: Illegal redundant Mavren configuration.\n");
        con_printf("       %s found on multiple chassis.\n\n\n\n", c(node.name));
        coder_exit(2);
    }
    // A node is reached either over CANopen or over real-time networks: the two
    // kinds supervise it in different places and cannot share it.
    if (copens > 0 && rts > 0)
        framed("\n\n\n\n\n\n\n", {"ERROR: " + node.name + " is listed by a CANopen network and by a real-time "
                                  "CAN network.\n"});
    if (n.real_time && n.count == 2 && n.rt2 == nullptr) n.rt2 = n.rt1;
    return n;
}

// The cold-junction reads of a thermocouple node: the answer for the channel the
// runtime read goes to that channel's point (in deg C, deg F for a point in F),
// and an active, configured node asks for the next channel once a second.
void gen_cold_junction_reads(const fx_layout& lay, block_rec& node, FILE* s, int P) {
    const std::string& id = block_cname(node);
    const char* I = id.c_str();
    emit(s, "      if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_NODE_CJ_COMPLETE)\n", I);
    emit(s, "      {\n");
    emit(s, "         %s = 0;\n", c(gen_text(node, tc8::CJ_TIMER)));
    emit(s, "         *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", I);
    emit(s, "         switch(*CO_FX_PLUS_%s.Chan_Count_)\n", I);
    emit(s, "         {\n");
    for (int k = 1; k <= lay.channels; ++k) {
        emit(s, "         case %d:\n", k);
        if (block_rec* p = channel_point(node, lay, k)) {
            const std::string& cj = gen_text(*p, tc::FX_CJ);
            if (unquote(gen_field(*p, tc::CJ_SELECT).value) == "REMOTE")
                emit(s, "            %s = %s;\n", c(cj), c(gen_text(*p, tc::REMOTE_CJ)));
            else
                emit(s, "            %s = REAL_DIV(REAL_FLOAT(%s), %s);\n", c(cj), c(gen_text(*p, tc::CJ_RAW)), c(rc(128.0)));
            const std::string units = unquote(gen_field(*p, tc::UNITS).value);
            if (units == "F" || units == "f")
                emit(s, "            %s = REAL_ADD(%s,REAL_MUL(%s,%s));\n", c(cj), c(rc(32.0)), c(cj), c(rc(1.8)));
        }
        emit(s, "            break;\n");
    }
    emit(s, "         default:\n");
    emit(s, "            break;\n");
    emit(s, "         }\n");
    emit(s, "         (*CO_FX_PLUS_%s.Chan_Count_)++;\n", I);
    emit(s, "      }\n");
    emit(s, "      if (%s == TRUE)\n", c(gen_text(node, lay.nf.active)));
    emit(s, "      {\n");
    emit(s, "         if ((((CO_FX_PLUS_Status*)CO_FX_PLUS_%s.Status_)->Sdo_Config_Complete == TRUE) && "
            "(*CO_FX_PLUS_%s.Current_SDO_ != CO_FX_PLUS_NODE_CJ) && (*CO_FX_PLUS_%s.Current_SDO_ != "
            "CO_FX_PLUS_NODE_DIAG) && (*CO_FX_PLUS_%s.Current_SDO_ != CO_FX_PLUS_NODE_TEMP) && (%s == FALSE) && "
            "(%s == FALSE))\n",
         I, I, I, I, c(gen_text(node, lay.cfg_fault)), c(gen_text(node, lay.id_fault)));
    emit(s, "         {\n");
    emit(s, "            %s += %d;\n", c(gen_text(node, tc8::CJ_TIMER)), P);
    emit(s, "            if (%s >= %d)\n", c(gen_text(node, tc8::CJ_TIMER)), 1000);
    emit(s, "            {\n");
    emit(s, "               if (*CO_FX_PLUS_%s.Chan_Count_ > %d)\n", I, lay.channels);
    emit(s, "                  *CO_FX_PLUS_%s.Chan_Count_ = 1;\n", I);
    emit(s, "               *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_NODE_CJ;\n", I);
    emit(s, "            }\n");
    emit(s, "         }\n");
    emit(s, "      }\n");
}

// The output node's commands: the packing of the points' displayed states into
// T_DATA_2 and, each transmit period, their send with the rate group's watchdog byte
// while the node is configured, free of alarm and enabled.
void gen_output_transmit(const fx_layout& lay, block_rec& node, char L, bool outputs_used, int T1, int P, bool rt,
                         char L2, int T2) {
    FILE* f = block_stream();
    auto F = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    const std::string& id = block_cname(node);
    const char* out = F(bo16::T_DATA_2);
    for (int k = 1; k <= lay.channels; ++k) {
        block_rec* p = channel_point(node, lay, k);
        if (p == nullptr || !is(*p, lay.point_type)) continue;
        // The bit of the channel the point was numbered with, its slot while unnumbered.
        const int ch = p->work[can_port_channel];
        const int b = (ch >= 1 && ch <= lay.channels ? ch : k) - 1;
        emit(f, "      %s &= ~(1 << %d);  //chan %d\n", out, b, k);
        emit(f, "      %s |= ((%s& 0x1) << %d);  //chan %d\n", out, c(gen_text(*p, bout::DISPLAY)), b, k);
    }
    if (!outputs_used) return;
    const char* dly = F(bo16::MSG2D_DLY);
    emit(f, "\n   // FX_BO_16C Process TX Messages\n");
    emit(f, "   CO%cFifoTx[%d][0] =  (%s & 0x000000FF)       ;\n", L, T1, out);
    emit(f, "   CO%cFifoTx[%d][1] = ((%s & 0x0000FF00) >> 8 );\n", L, T1, out);
    // On a real-time network the network's code sends them with the watchdog byte,
    // over each of the node's ports.
    if (rt) {
        if (L2 != 0) {
            emit(f, "   CO%cFifoTx[%d][0] =  (%s & 0x000000FF)       ;\n", L2, T2, out);
            emit(f, "   CO%cFifoTx[%d][1] = ((%s & 0x0000FF00) >> 8 );\n", L2, T2, out);
        }
        return;
    }
    emit(f, "   \n   // TxPD01 -- Message sent to the FX_PLUS\n");
    emit(f, "   //           This is a message sent to the Node (hence the TxPDO)\n");
    emit(f, "   //           by the controller (this application, hence the Tx buffers)\n");
    emit(f, "//------------------------------------------------------------------------------\n");
    emit(f, "   if (%s >= *CO_FX_PLUS_%s_Node_Msg_Info[%d])\n", dly, c(id), 1);
    emit(f, "   {\n");
    emit(f, "      %s = 0;\n", dly);
    emit(f, "      if (%s == FALSE) //no CFG fault \n", F(lay.cfg_fault));
    emit(f, "      {\n");
    emit(f, "         if(%s == FALSE)  //no comm fault (simplex)\n", F(lay.nf.comm_alm_1));
    emit(f, "         {\n");
    emit(f, "            if ((%s == TRUE) && (%s == TRUE))   //enable\n", F(lay.nf.enable), F(lay.nf.enabled_ok));
    emit(f, "            {\n");
    emit(f, "               CO%cFifoTx[%d][2] = fx%s_watchdog;\n", L, T1, rategroup_table[node.rategroup].name);
    emit(f, "               CanOpenSendPdoNow(CANPORT_%c,%d,0x3);\n", L, T1 + 1);
    emit(f, "            }\n");
    emit(f, "         }\n");
    emit(f, "      }\n");
    emit(f, "   }\n");
    emit(f, "   %s += %d;\n", dly, P);
}

// The position of a node field by its name.
int field_pos(const block_rec& b, const char* name) {
    for (int i = 0; i < b.field_count(); ++i)
        if (b.fields[static_cast<size_t>(i)].name == name) return i;
    con_printf("ERROR: %s has no field %s.\n", c(b.name), name);
    coder_exit(2);
    return -1;
}

// A simulation build: the node's status words as a completed configuration leaves
// them, then every status output from the next simulated register, in the order
// the simulation library's node model declares them.
void gen_sim_status_reads(const fx_layout& lay, block_rec& node, FILE* f) {
    const std::string& id = block_cname(node);
    const char* I = id.c_str();
    emit(f, "   %s = FALSE;\n", c(gen_text(node, lay.cfg_fault)));
    emit(f, "   *CO_FX_PLUS_%s.Sdo_Stat_ = 0x88880088;\n", I);
    emit(f, "   *CO_FX_PLUS_%s.Read_ID_Stat_ = 0x88888888;\n", I);
    emit(f, "   *CO_FX_PLUS_%s.Msg_Sdo_Stat_ = 0x88888888;\n", I);
    emit(f, "   *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", I);
    emit(f, "   ((CO_FX_PLUS_Status*)CO_FX_PLUS_%s.Status_)->Sdo_Config_Complete = TRUE;\n", I);
    std::vector<std::string> names = {"ACTIVE", "COMM_FLT_1", "COMM_FLT_2", "NODE_FLT", "NODE_T_ALM", "NODE_TEMP"};
    const int M = static_cast<int>(lay.msgs.size());
    for (int m = 1; m <= M; ++m) {
        const std::string k = std::to_string(m);
        for (const std::string& v : {"NEW_MSG_" + k, "MSG_" + k + "_RATE", "LAST_MSG_" + k}) names.push_back(v);
    }
    for (const char* v : {"CFG_FAULT", "ID_FAULT", "VENDOR_ID", "PART_NUM", "REV_NUM", "SERIAL_NUM", "NODE_FUNC"})
        names.push_back(v);
    for (int p = 1; p <= 2; ++p)
        for (int m = 1; m <= M; ++m) names.push_back("DBS_M" + std::to_string(m) + "_P" + std::to_string(p));
    for (const std::string& n : names) {
        const bool rate = n.size() > 5 && n.compare(n.size() - 5, 5, "_RATE") == 0;
        const unsigned long a = next_sim_register(node, false);
        emit(f, rate ? "  %s = QXIO_vmeRdReal(0x%8lX);\n" : "  %s = QXIO_vmeRdUint16(0x%8lX);\n",
             c(gen_text(node, field_pos(node, n.c_str()))), a);
    }
}

// The identity and port checks of a node on two networks. Configured: a boot-up seen
// on one network makes the node's serial number be read again over that network
// (the other port's alarm set meanwhile steers the transfer there); another serial
// number is an identity fault. During configuration: the boot-ups after the reset
// tell which ports reach the node, the serial number is read over each port and must
// agree, and the port the node reports gives the pairing code.
void gen_two_port_identity(const fx_layout& lay, block_rec& node, FILE* f, int S1, char L1, int S2, char L2) {
    const std::string& id = block_cname(node);
    const char* I = id.c_str();
    auto F = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    const std::string st = "((CO_FX_PLUS_Status*)CO_FX_PLUS_" + id + ".Status_)->";
    const char* S_ = st.c_str();
    const char *alm1 = F(lay.nf.comm_alm_1), *alm2 = F(lay.nf.comm_alm_2), *idf = F(lay.id_fault),
               *flag = F(lay.init_flag), *serial = F(lay.serial);
    char n1[64], n2[64], q1[64], q2[64];
    std::snprintf(n1, sizeof n1, "NmtErrCntrlSt%d%c", S1, L1);
    std::snprintf(n2, sizeof n2, "NmtErrCntrlSt%d%c", S2, L2);
    std::snprintf(q1, sizeof q1, "ResponseDataSdo%d%c", S1, L1);
    std::snprintf(q2, sizeof q2, "ResponseDataSdo%d%c", S2, L2);
    auto cur_is = [&](const char* code) {
        return std::string("(*(uint8*)CO_FX_PLUS_") + id + ".Current_SDO_ == " + code + ")";
    };
    auto set_cur = [&](const char* ind, const char* code) {
        emit(f, "%s*CO_FX_PLUS_%s.Current_SDO_ = %s;\n", ind, I, code);
    };
    auto fault_end = [&](const char* ind) {
        set_cur(ind, "CO_FX_PLUS_IDLE");
        emit(f, "%s%sSdo_Config_Complete = TRUE;\n", ind, S_);
        emit(f, "%s%s = TRUE;\n", ind, idf);
    };

    emit(f, "   if (%sSdo_Config_Complete == TRUE)\n", S_);
    emit(f, "   {\n");
    for (int k = 0; k < 2; ++k) {
        const char* nb = k == 0 ? n1 : n2;
        const char *a = k == 0 ? alm2 : alm1, *b = k == 0 ? alm1 : alm2;
        emit(f, "      if (%s.InitFlag != 0)\n", nb);
        emit(f, "      {\n");
        emit(f, "         if (%s)\n", c(cur_is("CO_FX_PLUS_IDLE")));
        emit(f, "         {\n");
        emit(f, "            %s = TRUE;\n", a);
        emit(f, "            %s = FALSE;\n", b);
        set_cur("            ", "CO_FX_PLUS_SERIAL_NUM");
        emit(f, "         }\n");
        emit(f, "         if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_SERIAL_NUM_COMPLETE)\n", I);
        emit(f, "         {\n");
        set_cur("            ", "CO_FX_PLUS_IDLE");
        emit(f, "            %s = FALSE;\n", a);
        emit(f, "            if ((%s != %s_Serial_Num_Tmp) || (%s.ReceiveFlag > 1))\n", serial, I, nb);
        emit(f, "            {\n");
        emit(f, "               %s = TRUE;\n", idf);
        emit(f, "            }\n");
        emit(f, "            %s.InitFlag = 0;\n", nb);
        emit(f, "            %s.ReceiveFlag = 0;\n", nb);
        emit(f, "         }\n");
        emit(f, "      }\n");
    }
    emit(f, "   }\n");

    emit(f, "   if (%sSdo_Config_Complete == FALSE)\n", S_);
    emit(f, "   {\n");
    // R0: the boot-ups after the first reset.
    emit(f, "      if (%s && (%s == 0))\n", c(cur_is("CO_FX_PLUS_RESET_COMPLETE")), flag);
    emit(f, "      {\n");
    emit(f, "         if (%s.InitFlag == 0)\n            %s = TRUE;\n", n1, alm1);
    emit(f, "         if (%s.InitFlag == 0)\n            %s = TRUE;\n", n2, alm2);
    emit(f, "         if ((%s.InitFlag > 1) || (%s.InitFlag > 1))\n", n1, n2);
    emit(f, "         {\n");
    emit(f, "            %s.InitFlag = 0;\n            %s.InitFlag = 0;\n", n1, n2);
    set_cur("            ", "CO_FX_PLUS_RESET_NODE");
    emit(f, "            %s = 1;\n", flag);
    emit(f, "         }\n");
    emit(f, "         else\n");
    emit(f, "         {\n");
    emit(f, "            %s = 2;\n", flag);
    emit(f, "            %s.ReceiveFlag = 0;\n            %s.ReceiveFlag = 0;\n", q1, q2);
    set_cur("            ", "CO_FX_PLUS_SERIAL_NUM");
    emit(f, "         }\n");
    emit(f, "         if ((%s == TRUE) && (%s == TRUE))\n", alm1, alm2);
    emit(f, "         {\n");
    fault_end("            ");
    emit(f, "         }\n");
    emit(f, "      }\n");
    // R1: the boot-ups after a repeated reset.
    emit(f, "      if (%s && (%s == 1))\n", c(cur_is("CO_FX_PLUS_RESET_COMPLETE")), flag);
    emit(f, "      {\n");
    emit(f, "         if ((%s.InitFlag > 1) || (%s.InitFlag > 1))\n", n1, n2);
    emit(f, "         {\n");
    fault_end("            ");
    emit(f, "         }\n");
    emit(f, "         else\n");
    emit(f, "         {\n");
    emit(f, "            if (%s.InitFlag == 0)\n               %s = TRUE;\n", n1, alm1);
    emit(f, "            if (%s.InitFlag == 0)\n               %s = TRUE;\n", n2, alm2);
    emit(f, "            if ((%s == TRUE) && (%s == TRUE))\n", alm1, alm2);
    emit(f, "            {\n");
    fault_end("               ");
    emit(f, "            }\n");
    emit(f, "            else\n");
    emit(f, "            {\n");
    emit(f, "               %s = 2;\n", flag);
    emit(f, "               %s.ReceiveFlag = 0;\n               %s.ReceiveFlag = 0;\n", q1, q2);
    set_cur("               ", "CO_FX_PLUS_SERIAL_NUM");
    emit(f, "            }\n");
    emit(f, "         }\n");
    emit(f, "      }\n");
    // S2: the first serial-number read.
    emit(f, "      if (%s && (%s == 2))\n", c(cur_is("CO_FX_PLUS_SERIAL_NUM_COMPLETE")), flag);
    emit(f, "      {\n");
    for (int k = 0; k < 2; ++k) {
        emit(f, k == 0 ? "         if (%s == FALSE)\n" : "         else if (%s == FALSE)\n", k == 0 ? alm1 : alm2);
        emit(f, "         {\n");
        emit(f, "            if (%s.ReceiveFlag > 1)\n", k == 0 ? q1 : q2);
        emit(f, "            {\n");
        fault_end("               ");
        emit(f, "               %s.ReceiveFlag = 0;\n", k == 0 ? q1 : q2);
        emit(f, "            }\n");
        emit(f, "         }\n");
    }
    emit(f, "         if ((%s.InitFlag == 1) && (%s.InitFlag == 1))\n", n1, n2);
    emit(f, "         {\n");
    emit(f,
         "            *CO_FX_PLUS_%s.Read_ID_Stat_ = (*CO_FX_PLUS_%s.Read_ID_Stat_ &NUM_PORTS_MSK)|(IDREQSDOOK_BIT  "
         "<<NUM_PORTS_SHFT); //RD_ID_STAT\n",
         I, I);
    emit(f, "            %s = TRUE;\n            %s = FALSE;\n", alm1, alm2);
    emit(f, "            %s.ReceiveFlag = 0;\n            %s.ReceiveFlag = 0;\n", q1, q2);
    emit(f, "            %s = 3;\n", flag);
    set_cur("            ", "CO_FX_PLUS_SERIAL_NUM");
    emit(f, "         }\n");
    emit(f, "         else\n");
    emit(f, "         {\n");
    set_cur("            ", "CO_FX_PLUS_NUM_PORTS");
    emit(f, "         }\n");
    emit(f, "         %s.InitFlag = 0;\n         %s.InitFlag = 0;\n", n1, n2);
    emit(f, "         %s = %s_Serial_Num_Tmp;\n", serial, I);
    emit(f, "      }\n");
    // N2: the port count told; the second read goes over the other port.
    emit(f, "      if %s\n", c(cur_is("CO_FX_PLUS_NUM_PORTS_COMPLETE")));
    emit(f, "      {\n");
    emit(f, "         if ((*CO_FX_PLUS_%s.Read_ID_Stat_ & ~NUM_PORTS_MSK) == (IDREQSDOABORT_BIT << NUM_PORTS_SHFT))\n", I);
    set_cur("            ", "CO_FX_PLUS_NODE_FUNC");
    emit(f, "         else\n");
    emit(f, "         {\n");
    emit(f, "            if (%s == FALSE)\n            {\n               %s = TRUE;\n               %s = FALSE;\n            }\n",
         alm1, alm1, alm2);
    emit(f, "            else\n            {\n               %s = TRUE;\n               %s = FALSE;\n            }\n", alm2,
         alm1);
    emit(f, "            %s.ReceiveFlag = 0;\n            %s.ReceiveFlag = 0;\n", q1, q2);
    emit(f, "            %s = 3;\n", flag);
    set_cur("            ", "CO_FX_PLUS_SERIAL_NUM");
    emit(f, "         }\n");
    emit(f, "      }\n");
    // S3: the second serial-number read.
    emit(f, "      if (%s && (%s == 3))\n", c(cur_is("CO_FX_PLUS_SERIAL_NUM_COMPLETE")), flag);
    emit(f, "      {\n");
    for (int k = 0; k < 2; ++k) {
        const char *mine = k == 0 ? alm1 : alm2, *other = k == 0 ? alm2 : alm1, *q = k == 0 ? q1 : q2;
        emit(f, k == 0 ? "         if (%s == FALSE)\n" : "         else if (%s == FALSE)\n", mine);
        emit(f, "         {\n");
        emit(f, "            %s = FALSE;\n", other);
        emit(f, "            if (%s.ReceiveFlag > 1)\n", q);
        emit(f, "            {\n");
        fault_end("               ");
        emit(f, "               %s.ReceiveFlag = 0;\n", q);
        emit(f, "            }\n");
        emit(f, "            else if (%s.ReceiveFlag == 0)\n", q);
        emit(f, "               %s = TRUE;\n", mine);
        emit(f, "         }\n");
    }
    emit(f, "         if ((%s == FALSE) && (%s == FALSE) && (%s != %s_Serial_Num_Tmp))\n", alm1, alm2, serial, I);
    emit(f, "         {\n");
    fault_end("            ");
    emit(f, "         }\n");
    set_cur("         ", "CO_FX_PLUS_PORT_NUM");
    emit(f, "      }\n");
    // P2: the pairing of the ports.
    emit(f, "      if %s\n", c(cur_is("CO_FX_PLUS_PORT_NUM_COMPLETE")));
    emit(f, "      {\n");
    for (int k = 0; k < 2; ++k) {
        emit(f, k == 0 ? "         if (%s == FALSE)\n" : "         else if (%s == FALSE)\n", k == 0 ? alm1 : alm2);
        emit(f, "         {\n");
        emit(f, "            *CO_FX_PLUS_%s.This_Port_ = (*(uint8*)CO_FX_PLUS_%s.This_Port_) & 0x0F;\n", I, I);
        emit(f, "            *CO_FX_PLUS_%s.This_Port_ = (*(uint8*)CO_FX_PLUS_%s.This_Port_) | 0x%d0;\n", I, I, k + 1);
        emit(f, "            %s = *CO_FX_PLUS_%s.This_Port_;\n", F(lay.nf.this_port), I);
        emit(f, "         }\n");
    }
    emit(f, "         if ((%s == TRUE) && (%s == TRUE))\n", alm1, alm2);
    emit(f, "         {\n            %s = FALSE;\n            %s = FALSE;\n         }\n", alm1, alm2);
    set_cur("         ", "CO_FX_PLUS_NODE_FUNC");
    emit(f, "      }\n");
    emit(f, "      if %s\n", c(cur_is("CO_FX_PLUS_CHECK_FAULT_COMPLETE")));
    emit(f, "      {\n");
    set_cur("         ", "CO_FX_PLUS_IDLE");
    emit(f, "         %sSdo_Config_Complete = TRUE;\n", S_);
    emit(f, "      }\n");
    emit(f, "   }\n");
}

void gen_fx_node(const fx_layout& lay, block_rec& node) {
    output_streams_t& o = output_streams;
    FILE* hdr = o.tmp_hdr;
    FILE* ram = o.tmp_ram;
    FILE* ini = o.tmp_init;
    FILE* f = block_stream();
    const node_networks nets = find_networks(node);
    const char L = nets.l1;
    // Inputs the node code tests every pass: one left open without a default would
    // leave the comparison without its left side.
    for (int pos : {lay.nf.enable, lay.nf.node_init, lay.nf.comm_rst, lay.nf.node_t_en})
        if (gen_text(node, pos).empty()) refuse_field(node, gen_field(node, pos), "has no value");
    const int S = ((node.work[fx_work::node_port_word] >> 24) & 0x7F) + 1;
    const std::string& id = block_cname(node);
    const char* I = id.c_str();
    auto F = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    const int P = group_period_ms(node.rategroup);
    const std::string RC0 = rc(0.0), RC9 = rc(9.0), RC10 = rc(10.0), RC100 = rc(100.0);
    const std::string st = "((CO_FX_PLUS_Status*)CO_FX_PLUS_" + id + ".Status_)->";
    const char* S_ = st.c_str();

    // Which messages the node sends: one whose channels name a point.
    std::vector<bool> present;
    for (const fx_message& m : lay.msgs) present.push_back(message_connected(node, lay, m));
    // An output node: its read-back is there when enabled, its outputs when a slot
    // names a point.
    bool outputs_used = false;
    if (lay.outputs) {
        present[0] = readback_enabled(node);
        for (int k = 1; k <= lay.channels; ++k)
            if (channel_point(node, lay, k) != nullptr) outputs_used = true;
    }
    // The analog node: its read-back with an output point and the read-back enabled.
    if (lay.analog) {
        outputs_used = analog_outputs_used(node, lay);
        present[0] = outputs_used && readback_enabled(node);
    }

    // On a real-time network: the period of each message the node sends (0: not
    // sent), of the read-back and the outputs for an output node.
    const bool rt = nets.real_time;
    const bool two_ports = nets.l2 != 0;
    std::vector<int> rt_period(lay.msgs.size(), 0);
    int rt_tx_period = 0;
    if (rt) {
        for (size_t i = 0; i < lay.msgs.size(); ++i)
            for (int k = lay.msgs[i].first_ch; k <= lay.msgs[i].last_ch; ++k)
                if (block_rec* pt = channel_point(node, lay, k)) {
                    const int pp = point_period_ms(*pt);
                    if (rt_period[i] == 0 || pp < rt_period[i]) rt_period[i] = pp;
                }
        if (lay.outputs || lay.analog) {
            rt_tx_period = rt_period[0];
            if (lay.analog && rt_tx_period == 0)
                rt_period[0] = 0;  // no output point: no read-back either
            else
                rt_period[0] = readback_enabled(node) ? rt_tx_period : group_period_ms(slowest_active_rg);
            outputs_used = rt_tx_period != 0;
        }
        for (size_t i = 0; i < lay.msgs.size(); ++i) present[i] = rt_period[i] != 0;
        // The scan rate is that of a CANopen network; here the slots decide.
        if (gen_field(node, lay.nf.ht_scan_rt).producer != nullptr)
            con_printf("\n\nWARNING: %s.HT_SCAN_RT not used when used with RT_CAN_NTW.\n\n", c(node.name));
    }

    // Declarations: the message table, the node's variables and its record.
    if (rt) {
        emit(hdr, "#define %s_REAL_TIME 1\n", I);
        // Row 0: the periods in ms of the node's messages; row 1: their times in the
        // network cycle, the later of the two networks' for a node on two.
        emit(hdr, "extern const uint32 CO_FX_PLUS_%s_Node_Msg_Info[2][4];\n", I);
        if (lay.analog) {
            // The analog node: its inputs 1-4, inputs 5-8, read-back and outputs, in
            // the order the node takes their timing; the times are those of its
            // messages 1 (inputs 1-4), 2 (inputs 5-8) and 3 (read-back) in the slots.
            emit(hdr, "extern const uint32 CO_FX_PLUS_%s_Node_Tx_Msg_Info;\n", I);
            emit(ram, "const uint32 CO_FX_PLUS_%s_Node_Tx_Msg_Info = 0x%X;\n", I, static_cast<unsigned>(rt_tx_period));
            emit(ram, "const uint32 CO_FX_PLUS_%s_Node_Msg_Info[2][4] = \n", I);
            emit(ram, "{\n");
            emit(ram, "{0x%X,0x%X,0x%X,0x%X},\n", static_cast<unsigned>(rt_period[1]),
                 static_cast<unsigned>(rt_period[2]), static_cast<unsigned>(rt_period[0]),
                 static_cast<unsigned>(rt_tx_period));
            emit(ram, "{");
            for (int i : {1, 2, 0}) {
                const int n = i == 0 ? 3 : i;
                if (rt_period[static_cast<size_t>(i)] == 0)
                    emit(ram, "0,");
                else if (node.work[fx_work::node_ntw_count] == 2)
                    emit(ram, "max(%s_MSG_OFFSET_%d, %s_MSG_OFFSET_%d_R),", I, n, I, n);
                else
                    emit(ram, "%s_MSG_OFFSET_%d,", I, n);
            }
            emit(ram, "0}\n");
            emit(ram, "};\n");
        } else {
        if (lay.outputs) {
            emit(hdr, "extern const uint32 CO_FX_PLUS_%s_Node_Tx_Msg_Info;\n", I);
            emit(ram, "const uint32 CO_FX_PLUS_%s_Node_Tx_Msg_Info = 0x%X;\n", I, static_cast<unsigned>(rt_tx_period));
        }
        emit(ram, "const uint32 CO_FX_PLUS_%s_Node_Msg_Info[2][4] = \n", I);
        emit(ram, "{\n");
        unsigned row0[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < lay.msgs.size() && i < 4; ++i) row0[i] = static_cast<unsigned>(rt_period[i]);
        if (lay.outputs) row0[1] = static_cast<unsigned>(rt_tx_period);
        emit(ram, "{0x%X,0x%X,0x%X,0},\n", row0[0], row0[1], row0[2]);
        emit(ram, "{");
        for (size_t i = 0; i < 2; ++i) {
            if (i >= lay.msgs.size() || rt_period[i] == 0)
                emit(ram, "0,");
            else if (node.work[fx_work::node_ntw_count] == 2)
                emit(ram, "max(%s_MSG_OFFSET_%d, %s_MSG_OFFSET_%d_R),", I, static_cast<int>(i) + 1, I,
                     static_cast<int>(i) + 1);
            else
                emit(ram, "%s_MSG_OFFSET_%d,", I, static_cast<int>(i) + 1);
        }
        emit(ram, "0");
        emit(ram, ",0}\n");
        emit(ram, "};\n");
        if (!lay.outputs) {
            emit(hdr, "extern int *CO_FX_PLUS_%s_Node_Tx_Msg_Info;\n", I);
            emit(ram, "int *CO_FX_PLUS_%s_Node_Tx_Msg_Info = 0;\n", I);
        }
        }
    }
    if (!rt) {
    emit(hdr, "#define %s_REAL_TIME 0\n", I);
    emit(hdr, "extern int %s_scan_rate;\n", I);
    emit(ram, "int %s_scan_rate;\n", I);
    emit(hdr, "extern int %s_scan_rate_0;\n", I);
    emit(ram, "int %s_scan_rate_0 = 0;\n", I);
    emit(hdr, "extern int *CO_FX_PLUS_%s_Node_Msg_Info[3];\n", I);
    emit(ram, "int *CO_FX_PLUS_%s_Node_Msg_Info[3] = \n", I);
    emit(ram, "{\n");
    for (int i = 0; i < 3; ++i) {
        bool sends = false;
        for (size_t k = 0; k < lay.msgs.size(); ++k)
            if (info_of(lay, lay.msgs[k]) == i && present[k]) sends = true;
        if (lay.outputs && i == 1) sends = outputs_used;
        emit(ram, sends ? "(int*)&%s_scan_rate%s" : "(int*)&%s_scan_rate_0%s", I, i == 2 ? "\n" : ", ");
    }
    emit(ram, "};\n");
    emit(hdr, "extern int *CO_FX_PLUS_%s_Node_Tx_Msg_Info;\n", I);
    if (lay.outputs || lay.analog)
        emit(ram, outputs_used ? "int *CO_FX_PLUS_%s_Node_Tx_Msg_Info = (int*)&%s_scan_rate;\n"
                               : "int *CO_FX_PLUS_%s_Node_Tx_Msg_Info = (int*)&%s_scan_rate_0;\n",
             I, I);
    else
        emit(ram, "int *CO_FX_PLUS_%s_Node_Tx_Msg_Info = 0;\n", I);
    }
    emit(ram, "uint32 CO_FX_PLUS_%s_Msg_Sdo_Stat = 0;\n", I);
    emit(ram, "uint32 CO_FX_PLUS_%s_Sync_Rate = %d;\n", I, group_period_ms(slowest_active_rg) * 1000);
    emit(ram, "int   %s_Serial_Num_Tmp = 0;\n", I);
    emit(hdr, "extern int %s_Serial_Num_Tmp;\n", I);
    emit(hdr, "extern uint8 %s_Comm_Rst_1;\n", I);
    emit(hdr, "extern uint8 %s_Comm_Rst_2;\n", I);
    emit(ram, "uint8 %s_Comm_Rst_1 = 0;\n", I);
    emit(ram, "uint8 %s_Comm_Rst_2 = 0;\n", I);
    emit(ram, "uint8 %s_Chan_Count = 1;\n", I);
    emit(ram, "uint8 %s_Chan_Cnfg_Sdo_Count = 0;\n", I);
    emit(ram, "uint8 %s_This_Port = 0;\n", I);
    emit(ram, "uint8 %s_Node_Diag = 0;\n", I);
    emit(ram, "uint8 %s_Current_SDO = 0;\n", I);
    emit(ram, "uint8 %s_Node_Temp = 0;\n", I);
    emit(hdr, "extern int %s_NODE_ID;\n", I);
    emit(ram, "int %s_NODE_ID;\n", I);

    // The channel tables the record points to.
    emit(hdr, "extern const CO_FX_PLUS_Chan CO_FX_PLUS_%s_Chan_Vars[%s];\n", I, lay.num_chan);
    if (lay.thermocouple) {
        // Per channel: its cold-junction word, its configuration status and its fault
        // flag, and the three values the node is configured with.
        emit(ram, "const CO_FX_PLUS_Chan CO_FX_PLUS_%s_Chan_Vars[%s] = \n", I, lay.num_chan);
        emit(ram, "{\n");
        for (int k = 1; k <= lay.channels; ++k) {
            block_rec* p = channel_point(node, lay, k);
            if (p == nullptr) {
                emit(ram, "   {(int*)NULL, (int*)NULL, (QXBOOLEAN*)NULL},\n");
                continue;
            }
            for (int pos : {tc::CJ_RAW, tc::SDO_STAT, tc::FAULT}) require_storage(*p, pos);
            emit(ram, "   {");
            emit(ram, "(int*)&%s, ", c(gen_text(*p, tc::CJ_RAW)));
            emit(ram, "(int*)&%s, ", c(gen_text(*p, tc::SDO_STAT)));
            emit(ram, "(QXBOOLEAN*)&%s, ", c(gen_text(*p, tc::FAULT)));
            emit(ram, "},\n");
        }
        emit(ram, "};\n");
        emit(hdr, "extern const uint32 CO_FX_PLUS_%s_Chan_Config_Data[%s][%s];\n", I, lay.num_chan, lay.cfg_sdo);
        emit(ram, "const uint32 CO_FX_PLUS_%s_Chan_Config_Data[%s][%s] = \n", I, lay.num_chan, lay.cfg_sdo);
        emit(ram, "{\n");
        emit(ram, "// {DeviceType, Units, CJ} \n");
        for (int k = 1; k <= lay.channels; ++k) {
            block_rec* p = channel_point(node, lay, k);
            if (p == nullptr) {
                emit(ram, "   {0,0,0},\n");
                continue;
            }
            emit(ram, "   {0x%X,0x%X,0x%X},\n", static_cast<unsigned>(tc_row(unquote(gen_field(*p, tc::TC_TYPE).value))),
                 unquote(gen_field(*p, tc::UNITS).value) == "mV" ? 0x260000u : 0x2D0000u,
                 unquote(gen_field(*p, tc::CJ_SELECT).value) == "ON_DEVICE" ? 1u : 0u);
        }
        emit(ram, "};\n");
    } else if (lay.type_code == 1) {
        emit(hdr, "extern const uint32 CO_FX_PLUS_%s_Chan_Config_Data[%s][%s];\n", I, lay.num_chan, lay.cfg_sdo);
        emit(ram, "const uint32 CO_FX_PLUS_%s_Chan_Config_Data[%s][%s] = \n", I, lay.num_chan, lay.cfg_sdo);
        emit(ram, "{\n");
        emit(ram, "/* {DeviceType, Units} */\n");
        for (int k = 1; k <= lay.channels; ++k) {
            block_rec* p = channel_point(node, lay, k);
            if (p == nullptr) {
                emit(ram, "   {0,0},\n");
                continue;
            }
            const std::string curve = unquote(gen_field(*p, rtd::CURVE).value), ohm = unquote(gen_field(*p, rtd::OHM_VAL).value),
                              units = unquote(gen_field(*p, rtd::UNITS).value);
            unsigned device = ohm == "100" ? 0u : 2u;
            if (curve != "A" && curve != "a") device += 1;
            emit(ram, "   {0x%X,0x%X},\n", device, units == "ohms" ? 0x280000u : 0x2D0000u);
        }
        emit(ram, "};\n");
        emit(ram, "const CO_FX_PLUS_Chan CO_FX_PLUS_%s_Chan_Vars[%s] = \n", I, lay.num_chan);
        emit(ram, "{\n");
        for (int k = 1; k <= lay.channels; ++k) {
            block_rec* p = channel_point(node, lay, k);
            if (p == nullptr) {
                emit(ram, "   {(int*)NULL, (int*)NULL, (QXBOOLEAN*)NULL},\n");
                continue;
            }
            require_storage(*p, rtd::FX_RTD);
            require_storage(*p, rtd::SDO_STAT);
            require_storage(*p, rtd::FAULT);
            emit(ram, "   {");
            emit(ram, "(int*)&%s, ", c(gen_text(*p, rtd::FX_RTD)));
            emit(ram, "(int*)&%s, ", c(gen_text(*p, rtd::SDO_STAT)));
            emit(ram, "(QXBOOLEAN*)&%s, ", c(gen_text(*p, rtd::FAULT)));
            emit(ram, "},\n");
        }
        emit(ram, "};\n");
    } else {
        // No configuration SDOs: a table of one column that the runtime never reads,
        // so that the array is not of size zero.
        emit(hdr, "extern const uint32 CO_FX_PLUS_%s_Chan_Config_Data[%s][%s+1];\n", I, lay.num_chan, lay.cfg_sdo);
        emit(ram, "const uint32 CO_FX_PLUS_%s_Chan_Config_Data[%s][%s+1] = \n", I, lay.num_chan, lay.cfg_sdo);
        emit(ram, "{\n");
        emit(ram, lay.outputs ? "/* {DeviceType, Failmode, Units} */\n" : "/* {DeviceType, Units} */\n");
        // The analog node has a row for each input.
        for (int k = 1; k <= (lay.analog ? 8 : lay.channels); ++k) emit(ram, "   {0},\n");
        emit(ram, "};\n");
        emit(ram, "const CO_FX_PLUS_Chan CO_FX_PLUS_%s_Chan_Vars[%s] = \n", I, lay.num_chan);
        emit(ram, "{\n");
        for (int k = 1; k <= lay.channels; ++k) emit(ram, "   {(int*)NULL, (int*)NULL, (QXBOOLEAN*)NULL},\n");
        emit(ram, "};\n");
    }
    std::vector<std::string> pdo_slips;
    for (const fx_message& m : lay.msgs) pdo_slips.push_back("CoFXPlusPDOSlipCount" + id + "_" + std::to_string(m.m) + "_1");
    const std::string sdo_slip = "CoFXPlusSDOSlipCount" + id + "_1_1";
    for (const std::string& s : pdo_slips) {
        emit(hdr, "extern int16 %s;\n", c(s));
        emit(ram, "int16 %s;\n", c(s));
    }
    emit(hdr, "extern int16 %s;\n", c(sdo_slip));
    emit(ram, "int16 %s;\n", c(sdo_slip));
    // The second port's counters, for a node on two networks.
    std::vector<std::string> pdo_slips2;
    for (const fx_message& m : lay.msgs) pdo_slips2.push_back("CoFXPlusPDOSlipCount" + id + "_" + std::to_string(m.m) + "_2");
    const std::string sdo_slip2 = "CoFXPlusSDOSlipCount" + id + "_1_2";
    if (two_ports) {
        for (const std::string& x : pdo_slips2) {
            emit(hdr, "extern int16 %s;\n", c(x));
            emit(ram, "int16 %s;\n", c(x));
        }
        emit(hdr, "extern int16 %s;\n", c(sdo_slip2));
        emit(ram, "int16 %s;\n", c(sdo_slip2));
    }
    // The second port's rates start like the first's; a node with one port has none.
    const std::string rate2_start = two_ports ? RC0 : std::string("MAX_REAL_VALUE");
    const int word2 = node.work[fx_work::node_port_word_2];
    const char L2 = nets.l2;
    const int S2 = ((word2 >> 24) & 0x7F) + 1, T2 = (word2 >> 12) & 0xFFF;

    for (int pos : {lay.timer_t, lay.status, lay.vendor, lay.part, lay.rev, lay.serial, lay.node_func, lay.sdo_stat,
                    lay.rd_id_stat, lay.sw_ver, lay.device_nm, lay.cfg_fault, lay.id_fault})
        require_storage(node, pos);
    emit(hdr, "extern CO_FX_PLUS_Block CO_FX_PLUS_%s;\n", I);
    emit(ram, "CO_FX_PLUS_Block CO_FX_PLUS_%s = \n", I);
    emit(ram, "{\n");
    emit(ram, "   (SdoCommunicationStruct*)&cSdo%d%c,\n", S, L);
    emit(ram, "   (NmtErrorControlStruct*)&NmtErrCntrlSt%d%c,\n", S, L);
    emit(ram, "   (int*)&CO_FX_PLUS_%s_Node_Msg_Info,\n", I);
    emit(ram, "   (int*)&CO_FX_PLUS_%s_Node_Tx_Msg_Info,\n", I);
    for (int pos : {lay.timer_t, lay.status, lay.vendor, lay.part, lay.rev, lay.serial}) emit(ram, "   (int*)&%s,\n", F(pos));
    emit(ram, "   (int*)&%s_Serial_Num_Tmp,\n", I);
    for (int pos : {lay.node_func, lay.sdo_stat, lay.rd_id_stat}) emit(ram, "   (int*)&%s,\n", F(pos));
    emit(ram, "   (int*)&CO_FX_PLUS_%s_Msg_Sdo_Stat,\n", I);
    emit(ram, "   (int*)&%s_NODE_ID,\n", I);
    emit(ram, "   (uint32*)&CO_FX_PLUS_%s_Chan_Config_Data,\n", I);
    emit(ram, "   (uint32*)&CO_FX_PLUS_%s_Chan_Vars,\n", I);
    emit(ram, "   (uint32*)&CO_FX_PLUS_%s_Sync_Rate,\n", I);
    emit(ram, "   (STRNG*)&%s,\n", F(lay.sw_ver));
    emit(ram, "   (STRNG*)&%s,\n", F(lay.device_nm));
    emit(ram, "   (QXBOOLEAN*)&%s,\n", F(lay.cfg_fault));
    emit(ram, "   (QXBOOLEAN*)&%s,\n", F(lay.id_fault));
    int type_code = lay.type_code;
    if (lay.thermocouple && unquote(gen_field(node, tc8::FAIL_MODE).value) == "HIGH") type_code = 3;
    emit(ram, "   (%s_REAL_TIME << 31) + (%d << 12) + 1, // set Node Type\n", I, type_code);
    emit(ram, "   %s, //set Num_Channels_\n", lay.num_chan);
    for (const char* m : {"Chan_Count", "Chan_Cnfg_Sdo_Count", "This_Port", "Node_Diag", "Current_SDO", "Node_Temp"})
        emit(ram, "   (uint8*)&%s_%s,\n", I, m);
    emit(ram, "};\n");

    // Start-up code.
    emit(ini, "   %sCanPort = CANPORT_%c;\n", S_, L);
    emit(ini,
         "   %s  = (IDREQSDOINITIAL_BIT << DEVICE_IDREQSDO_SHFT)|(IDREQSDOINITIAL_BIT << SERIAL_IDREQSDO_SHFT)|"
         "(IDREQSDOINITIAL_BIT << REV_IDREQSDO_SHFT)|(IDREQSDOINITIAL_BIT << PRODUCT_IDREQSD_SHFT)|"
         "(IDREQSDOINITIAL_BIT << VENDOR_IDREQSDO_SHFT)|(IDREQSDOINITIAL_BIT << NODE_FUNC_SHFT)|"
         "(IDREQSDOINITIAL_BIT << NODE_SW_VER_SHFT); // RD_ID_STAT\n",
         F(lay.rd_id_stat));
    emit(ini, "   %s  = (IDREQSDOINITIAL_BIT << DEVICE_IDREQSDO_SHFT) ; // SDO_STAT\n", F(lay.sdo_stat));
    emit(ini, "   strcpy(%s, \"\"); // DEVICE_NM\n", F(lay.device_nm));
    emit(ini, "   strcpy(%s, \"\"); // SW_VER\n", F(lay.sw_ver));
    emit(ini, "   %s = TRUE;// CFG_FAULT\n", F(lay.cfg_fault));

    // A. The SDO time-out timer and the communication reset.
    emit(f, "   %s=%s+%d;//timeout timer for sdos\n", F(lay.timer_t), F(lay.timer_t), P);
    emit(f, "   if ((%s == TRUE) && (%s == FALSE) &&\n", F(lay.nf.comm_rst), F(lay.nf.comm_rst_t));
    emit(f, "       (%sSdo_Config_Complete == TRUE))\n", S_);
    emit(f, "   {\n");
    emit(f, "      %s = TRUE;\n", F(lay.nf.comm_rst_t));
    emit(f, "      %s = FALSE;\n", F(lay.nf.op_tmp_1));
    emit(f, "      %s = FALSE;\n", F(lay.nf.op_tmp_2));
    for (const fx_message& m : lay.msgs) emit(f, "      %s = %s;\n", F(m.drate1), c(RC0));
    for (const fx_message& m : lay.msgs) emit(f, "      %s = %s;\n", F(m.drate2), c(rate2_start));
    for (const fx_message& m : lay.msgs) {
        emit(f, "      %s = 0;\n", F(m.ot1));
        emit(f, "      %s = 0;\n", F(m.ot2));
    }
    for (int pos : {lay.nf.comm_alm_1, lay.nf.comm_alm_2, lay.nf.comm_flt_1, lay.nf.comm_flt_2}) emit(f, "      %s = FALSE;\n", F(pos));
    for (const std::string& s : pdo_slips) emit(f, "      %s = 0;\n", c(s));
    emit(f, "      %s = 0;\n", c(sdo_slip));
    if (two_ports) {
        for (const std::string& s : pdo_slips2) emit(f, "      %s = 0;\n", c(s));
        emit(f, "      %s = 0;\n", c(sdo_slip2));
    }
    emit(f, "         %sComm_Error = FALSE;\n", S_);
    emit(f, "      %s = 0;\n", F(lay.nf.diag_timer));
    emit(f, "      %s = 0;\n", F(lay.nf.n_t_timer));
    if (lay.thermocouple) emit(f, "      %s = 0;\n", F(tc8::CJ_TIMER));
    emit(f, "   }\n");
    emit(f, "   if (%s == FALSE)\n", F(lay.nf.comm_rst));
    emit(f, "   {\n");
    emit(f, "      %s = FALSE;\n", F(lay.nf.comm_rst_t));
    emit(f, "      %s_Comm_Rst_1 = FALSE;\n", I);
    emit(f, "      %s_Comm_Rst_2 = FALSE;\n", I);
    emit(f, "   }\n");

    // Start-up code, continued: the data words no message has brought yet, the runtime bytes.
    for (const fx_message& m : lay.msgs) {
        emit(ini, "   %s = MAXINT; // MSG%dODATA1\n", F(m.odata1), m.m);
        emit(ini, "   %s = MAXINT; // MSG%dODATA2\n", F(m.odata2), m.m);
    }
    emit(ini, "   *CO_FX_PLUS_%s.This_Port_ = 0;\n", I);
    emit(ini, "   *CO_FX_PLUS_%s.Node_Diag_ = 0;\n", I);
    emit(ini, "   *CO_FX_PLUS_%s.Serial_Num_Tmp_ = 0;\n", I);
    emit(ini, "   %s_NODE_ID = %s;\n", I, F(lay.nf.node_id));
    for (const fx_message& m : lay.msgs) emit(ini, "   %s = %s;\n", F(m.drate1), c(RC0));
    emit(ini, "   %s = 0;\n", F(lay.init_flag));
    for (const fx_message& m : lay.msgs) emit(ini, "   %s = %s;\n", F(m.drate2), c(rate2_start));
    emit(ini, "      %sRedun_Port = %d;\n", S_, two_ports ? 1 : 0);
    emit(ini, "  %sNum_Chan_Cnfg_Sdo = %s;\n", S_, lay.cfg_sdo);
    // The output node's transmit delay starts at its period; its transmit buffer is clear.
    const int T1 = (node.work[fx_work::node_port_word] >> 12) & 0xFFF;
    if (lay.analog)
        emit(ini, rt ? "   %s = CO_FX_PLUS_%s_Node_Tx_Msg_Info;\n" : "   %s = (*CO_FX_PLUS_%s_Node_Tx_Msg_Info);\n",
             F(aio10::MSG4D_DLY), I);
    if (lay.outputs) {
        if (rt)
            emit(ini, "   %s = CO_FX_PLUS_%s_Node_Msg_Info[0][%d];\n", F(bo16::MSG2D_DLY), I, 1);
        else
            emit(ini, "   %s = (*CO_FX_PLUS_%s_Node_Msg_Info[%d]);\n", F(bo16::MSG2D_DLY), I, 1);
        if (outputs_used) {
            for (int i = 0; i < 8; ++i) emit(ini, "   CO%cFifoTx[%d][%d] = 0;\n", L, T1, i);
            if (two_ports)
                for (int i = 0; i < 8; ++i) emit(ini, "   CO%cFifoTx[%d][%d] = 0;\n", L2, T2, i);
        }
    }
    emit(ini, "  %sSdo_Config_Complete = TRUE;\n", S_);
    // A node on a real-time network is configured as soon as its network is up.
    if (rt) emit(ini, "  %sNtw_Init = TRUE;\n", S_);

    // B. A node without permission to start forgets the network's request.
    emit(f, "   if (%s == FALSE)\n", F(lay.nf.init_perm));
    emit(f, "     %sNtw_Init = FALSE;\n", S_);

    // D. The node's (re)initialisation while its network is up.
    if (rt) {
        // A real-time network is up once it is open and has sent its first SYNCs.
        if (nets.rt2 != nullptr && nets.rt2 != nets.rt1) {
            emit(f, "if((%s == TRUE) && (%s == TRUE))\n", c(gen_text(*nets.rt1, rt_ntw::INIT_DONE)),
                 c(gen_text(*nets.rt2, rt_ntw::INIT_DONE)));
            emit(f, "{\n");
            emit(f, "if ((Num_Rt_Sync_Sent_%s > 2) || (Num_Rt_Sync_Sent_%s > 2))\n", c(block_cname(*nets.rt1)),
                 c(block_cname(*nets.rt2)));
        } else {
            emit(f, "if (%s == TRUE)\n", c(gen_text(*nets.rt1, rt_ntw::INIT_DONE)));
            emit(f, "{\n");
            emit(f, "if (Num_Rt_Sync_Sent_%s > 2)\n", c(block_cname(*nets.rt1)));
        }
        emit(f, "{\n");
    } else {
        // A CANopen network is up once its check routine has opened it: the request
        // that its start-up code leaves and the one of the opening are one request,
        // so the node's sequence starts once.
        block_rec& C = *nets.copen;
        emit(f, "if((%s == TRUE) && (%s == TRUE) && (%s == TRUE))\n", c(gen_text(C, copen_ntw::ACTIVE)),
             c(network_enable_text(C)), c(gen_text(C, copen_ntw::INIT_DONE)));
        emit(f, "{\n");
    }
    emit(f, "      if (%s == TRUE)\n", F(lay.nf.init_perm));
    emit(f, "      {\n");
    emit(f, "         if (((%s == TRUE) && (%s == FALSE)) ||\n", F(lay.nf.node_init), F(lay.nf.init_tmp));
    emit(f, "            (%sNtw_Init== TRUE))\n", S_);
    emit(f, "         {\n");
    emit(f, "            if (%s == TRUE)\n", F(lay.nf.node_init));
    emit(f, "               %s = TRUE;\n", F(lay.nf.init_tmp));
    if (!rt) {
        emit(f, "            %s_scan_rate = min((max(((%s / 100) * 100), 100)), 1000);\n", I, F(lay.nf.ht_scan_rt));
        emit(f, "            %s = %s_scan_rate;\n", F(lay.nf.scan_tmp), I);
    }
    emit(f, "            if (%sNtw_Init== TRUE)\n", S_);
    emit(f, "               %s_NODE_ID = %s;\n", I, F(lay.nf.node_id));
    emit(f, "            %sNtw_Init= FALSE;\n", S_);
    for (const char* m : {"This_Port_", "Node_Diag_", "Serial_Num_Tmp_"}) emit(f, "            *CO_FX_PLUS_%s.%s = 0;\n", I, m);
    emit(f, "            *CO_FX_PLUS_%s.Chan_Count_ = 1;\n", I);
    for (const char* m : {"Chan_Cnfg_Sdo_Count_", "Serial_Num_", "Rev_Num_", "Product_Id_", "Vendor_Id_"})
        emit(f, "            *CO_FX_PLUS_%s.%s = 0;\n", I, m);
    emit(f, "            strcpy(*CO_FX_PLUS_%s.Device_Nm_, \"\");\n", I);
    emit(f, "            strcpy(*CO_FX_PLUS_%s.Sw_Rev_, \"\");\n", I);
    emit(f, "            *CO_FX_PLUS_%s.Node_Functionality_ = 0;\n", I);
    emit(f, "            *CO_FX_PLUS_%s.Cfg_Fault_ = TRUE;\n", I);
    emit(f, "            *CO_FX_PLUS_%s.Id_Fault_ = FALSE;\n", I);
    emit(f, "            %sSdo_Config_Complete = FALSE;\n", S_);
    emit(f, "            %s = TRUE;\n", F(lay.cfg_fault));
    for (int pos : {lay.nf.enabled_ok, lay.nf.op_tmp_1, lay.nf.op_tmp_2}) emit(f, "            %s = FALSE;\n", F(pos));
    for (const fx_message& m : lay.msgs) {
        emit(f, "            %s = FALSE;\n", F(m.new2));
        emit(f, "            %s = FALSE;\n", F(m.new1));
    }
    for (const fx_message& m : lay.msgs) {
        emit(f, "            %s = MAXINT;\n", F(m.odata1));
        emit(f, "            %s = MAXINT;\n", F(m.odata2));
    }
    for (int pos : {lay.init_flag, lay.nf.diag_timer, lay.nf.n_t_timer, lay.nf.node_temp}) emit(f, "            %s = 0;\n", F(pos));
    if (lay.thermocouple) emit(f, "            %s = 0;\n", F(tc8::CJ_TIMER));
    for (const fx_message& m : lay.msgs) emit(f, "            %s = %s;\n", F(m.drate1), c(RC0));
    for (const fx_message& m : lay.msgs) emit(f, "            %s = %s;\n", F(m.drate2), c(rate2_start));
    for (const fx_message& m : lay.msgs) {
        emit(f, "            %s = 0;\n", F(m.ot1));
        emit(f, "            %s = 0;\n", F(m.ot2));
    }
    for (int pos : {lay.nf.comm_alm_1, lay.nf.comm_alm_2, lay.nf.comm_flt_1, lay.nf.comm_flt_2})
        emit(f, "            %s = FALSE;\n", F(pos));
    for (int pos : lay.t_data) emit(f, "            %s = 0;\n", F(pos));
    if (lay.outputs) {
        // No read-back yet: all ones, the mark of a read-back word that is not valid.
        emit(f, "            %s = 0xFFFF;\n", F(bo16::T_DATA_1));
        emit(f, "            %s = 0;\n", F(bo16::T_DATA_2));
    }
    for (const std::string& s : pdo_slips) emit(f, "            %s = 0;\n", c(s));
    emit(f, "            %s = 0;\n", c(sdo_slip));
    if (two_ports) {
        for (const std::string& s : pdo_slips2) emit(f, "            %s = 0;\n", c(s));
        emit(f, "            %s = 0;\n", c(sdo_slip2));
        emit(f, "            NmtErrCntrlSt%d%c.InitFlag = 0;\n", S2, L2);
    }
    emit(f, "            NmtErrCntrlSt%d%c.InitFlag = 0;\n", S, L);
    emit(f, "            %s = FALSE;\n", F(lay.id_fault));
    emit(f, "            %sComm_Error = FALSE;\n", S_);
    emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", I);
    emit(f, "            if (%sSdo_In_Process == TRUE)\n", S_);
    emit(f, "            {\n");
    emit(f, "               %sSdo_In_Process = FALSE;\n", S_);
    // The transfer the node had under way no longer counts against its networks.
    if (rt) {
        emit(f, "               %s--;\n", c(gen_text(*nets.rt1, rt_ntw::SDO_IN_USE)));
        if (nets.rt2 != nullptr && nets.rt2 != nets.rt1)
            emit(f, "               %s--;\n", c(gen_text(*nets.rt2, rt_ntw::SDO_IN_USE)));
    }
    emit(f, "            }\n");
    emit(f, "            %sState = CO_FX_PLUS_IDLE;\n", S_);
    emit(f, "            %sSdo_Config_Trg_l= TRUE;\n", S_);
    emit(f, "      }\n");
    emit(f, "   }\n");
    if (rt) emit(f, "}\n}\n");
    emit(f, "   if (%s == FALSE)\n", F(lay.nf.node_init));
    emit(f, "      %s = FALSE;\n", F(lay.nf.init_tmp));
    if (!rt) emit(f, "}\n");

    // F. New-message outputs over both networks.
    for (const fx_message& m : lay.msgs) emit(f, "   %s = %s | %s;\n", F(m.new_out), F(m.new2), F(m.new1));

    // G. Communication faults: diagnostic and temperature polls, message supervision,
    // port faults and the slip debug outputs.
    section_stream g;
    if (open_tmpfile(g) == nullptr) {
        con_printf("Error In Open of Can Open Co_FX_Plus Tmpfile");
        coder_exit(2);
    }
    FILE* s = g.f;
    const std::string cj_step = lay.thermocouple ? "(*CO_FX_PLUS_" + id + ".Current_SDO_ != CO_FX_PLUS_NODE_CJ) && " : "";
    const std::string polls = "(" + st + "Sdo_Config_Complete == TRUE) && (*CO_FX_PLUS_" + id +
                              ".Current_SDO_ != CO_FX_PLUS_NODE_DIAG) && " + cj_step + "(*CO_FX_PLUS_" + id +
                              ".Current_SDO_ != CO_FX_PLUS_NODE_TEMP) && (" + gen_text(node, lay.cfg_fault) +
                              " == FALSE) && (" + gen_text(node, lay.id_fault) + " == FALSE)";
    if (two_ports)
        emit(s, "   if ((%s == FALSE) || (%s == FALSE)) //comm flt\n", F(lay.nf.comm_flt_1), F(lay.nf.comm_flt_2));
    else
        emit(s, "   if (%s == FALSE) //comm flt \n", F(lay.nf.comm_flt_1));
    emit(s, "   {\n");
    emit(s, "      if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_NODE_DIAG_COMPLETE)\n", I);
    emit(s, "      {\n");
    emit(s, "         %s = 0;\n", F(lay.nf.diag_timer));
    emit(s, "         *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", I);
    emit(s, "      }\n");
    emit(s, "      if (%s)\n", c(polls));
    emit(s, "      {\n");
    emit(s, "         %s += %d;\n", F(lay.nf.diag_timer), P);
    emit(s, "         if (%s >= %d)\n", F(lay.nf.diag_timer), 1000);
    emit(s, "         {\n");
    emit(s, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_NODE_DIAG;\n", I);
    emit(s, "         }\n");
    emit(s, "      }\n");
    emit(s, "      %s = ((*(uint8*)CO_FX_PLUS_%s.Node_Diag_)  & 0x1) ? TRUE : FALSE;\n", F(lay.nf.node_flt), I);
    emit(s, "      %s = ((*(uint8*)CO_FX_PLUS_%s.Node_Diag_)  & 0x8) ? TRUE : FALSE;\n", F(lay.nf.node_t_alm), I);
    emit(s, "      if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_NODE_TEMP_COMPLETE)\n", I);
    emit(s, "      {\n");
    emit(s, "         %s = 0;\n", F(lay.nf.n_t_timer));
    emit(s, "         *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", I);
    emit(s, "         ti1 = (*(uint8*)CO_FX_PLUS_%s.Node_Temp_);\n", I);
    emit(s, "         %s = ti1 - 40;\n", F(lay.nf.node_temp));
    emit(s, "      }\n");
    emit(s, "      if (%s == TRUE)\n", F(lay.nf.node_t_en));
    emit(s, "      {\n");
    emit(s, "         if (%s)\n", c(polls));
    emit(s, "         {\n");
    emit(s, "            %s += %d;\n", F(lay.nf.n_t_timer), P);
    emit(s, "            if (%s >= %d)\n", F(lay.nf.n_t_timer), 1000);
    emit(s, "            {\n");
    emit(s, "               *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_NODE_TEMP;\n", I);
    emit(s, "            }\n");
    emit(s, "         }\n");
    emit(s, "      }\n");
    if (lay.thermocouple) gen_cold_junction_reads(lay, node, s, P);
    emit(s, "   }\n");
    // The supervision of message i on port p (1, or 2 on the node's second network).
    auto supervise = [&](size_t i, int port) {
        const fx_message& m = lay.msgs[i];
        const bool p2 = port == 2;
        const std::string& slip = p2 ? pdo_slips2[i] : pdo_slips[i];
        const char* Sl = slip.c_str();
        const char *nw = F(p2 ? m.new2 : m.new1), *dr = F(p2 ? m.drate2 : m.drate1), *od = F(p2 ? m.odata2 : m.odata1),
                   *ot = F(p2 ? m.ot2 : m.ot1), *alm = F(p2 ? lay.nf.comm_alm_2 : lay.nf.comm_alm_1);
        emit(s, "   if (%s == TRUE)%s\n", nw, p2 ? "" : m.port1_comment);
        emit(s, "   {\n");
        emit(s, "      %s = FALSE;\n", nw);
        emit(s, "      if (%s > 0)\n", Sl);
        emit(s, "      {\n");
        emit(s, "         %s--;\n", Sl);
        emit(s, "      }\n");
        emit(s, "      if (%s < MAXINT)\n", od);
        emit(s, "      {\n");
        emit(s, "         %s = REAL_DIV(REAL_ADD(REAL_MUL(%s,%s),(REAL)(%s + %d)),%s); // MSG%dDRATE%d\n", dr, dr, c(RC9), od,
             P, c(RC10), m.m, port);
        emit(s, "      }\n");
        emit(s, "      %s = 0;     // MSG%dODATA%d\n", od, m.m, port);
        emit(s, "      %s = 0;     \n", ot);
        emit(s, "   }\n");
        emit(s, "   else\n");
        emit(s, "   {\n");
        emit(s, "      if (%s < MAXINT)\n", od);
        emit(s, "      {\n");
        emit(s, "         %s += %d;//MSG%dODATA%d\n", od, P, m.m, port);
        emit(s, "      }\n");
        emit(s, "      if ((%s == TRUE) && (%s == FALSE) && (%s == FALSE))\n", F(lay.nf.enabled_ok), alm, F(lay.cfg_fault));
        emit(s, "      {\n");
        emit(s, "         %s += %d;\n", ot, P);
        if (!rt) {
            emit(s, "         ti1 = *CO_FX_PLUS_%s_Node_Msg_Info[%d];\n", I, info_of(lay, m));
            emit(s, "         if (ti1 > 1000) ti1 = 1000;\n");
            emit(s, "         else if (ti1 < 100) ti1 = 100;\n");
        }
        // The analog node's table has its read-back (message 1) third.
        if (rt)
            emit(s, "         if (%s >= CO_FX_PLUS_%s_Node_Msg_Info[0][%d])\n", ot, I,
                 lay.analog ? static_cast<int>(i + 2) % 3 : static_cast<int>(i));
        else if (lay.type_code == 5 || lay.thermocouple || lay.analog)
            emit(s, "         if (%s > ti1)\n", ot);
        else if (m.m == 3)
            emit(s, "         if (%s > (ti1+ %d))\n", ot, 100);
        else
            emit(s, "         if (%s > (ti1 + %d))\n", ot, 100);
        emit(s, "         {\n");
        emit(s, "            %s+=PDO_SLIP_INCREMENT;\n", Sl);
        emit(s, "            %s = 0;\n", ot);
        emit(s, "         }\n");
        emit(s, "         if (%s > MSG_SLIP_THRESH)\n", Sl);
        emit(s, "         {\n");
        emit(s, "            %s = TRUE;\n", alm);
        emit(s, "         }\n");
        emit(s, "      }\n");
        emit(s, "      else\n");
        emit(s, "      {\n");
        emit(s, "         %s=0;\n", Sl);
        emit(s, "         %s = 0;\n", ot);
        emit(s, "      }\n");
        emit(s, "   }\n");
    };
    for (size_t i = 0; i < lay.msgs.size(); ++i) {
        if (!present[i]) continue;
        const fx_message& m = lay.msgs[i];
        if (simulate_mode && (lay.outputs || (lay.thermocouple && m.m == 2)))
            emit(s, "   RxPdoBuffer%c[%d].PdoReceived = TRUE;\n", L,
                 (node.work[fx_work::node_port_word] & 0xFFF) + (lay.outputs ? 0 : 1));
        emit(s, "\n// RxPD0%d -- Message received from the %s\n", m.m, lay.rx_comment);
        emit(s, "//           This is a message sent from the %s (hence the RxPDO) and\n", lay.rx_comment);
        emit(s, "//           received by the controller (this application, hence the Rx buffers)\n");
        emit(s, "//------------------------------------------------------------------------------\n");
        supervise(i, 1);
        if (two_ports) supervise(i, 2);
    }
    // A controller port's alarm is a fault of the node's port it reaches: the same
    // one on a straight pairing of the ports, the other one on a crossed pairing.
    const std::string tp = "(*(uint8*)CO_FX_PLUS_" + id + ".This_Port_)";
    emit(s,
         "   if ((%sSdo_Config_Complete == TRUE) && (*(uint8*)CO_FX_PLUS_%s.Current_SDO_ != CO_FX_PLUS_SERIAL_NUM) && "
         "(*(uint8*)CO_FX_PLUS_%s.Current_SDO_ != CO_FX_PLUS_SERIAL_NUM_COMPLETE))\n",
         S_, I, I);
    emit(s, "   {\n");
    for (int port = 1; port <= (two_ports ? 2 : 1); ++port) {
        const bool p2 = port == 2;
        emit(s, "      if (%s == TRUE)\n", F(p2 ? lay.nf.comm_alm_2 : lay.nf.comm_alm_1));
        emit(s, "      {\n");
        if (p2)
            emit(s, "         if ((%s == 0x11) || (%s == 0x22) || (%s == 0x00))\n", c(tp), c(tp), c(tp));
        else
            emit(s, "         if ((%s == 0x11) || (%s == 0x22) || (%s == 0x10) || (%s == 0x00))\n", c(tp), c(tp), c(tp),
                 c(tp));
        emit(s, "         {\n");
        emit(s, "            %s = TRUE;\n", F(p2 ? lay.nf.comm_flt_2 : lay.nf.comm_flt_1));
        emit(s, "         }\n");
        emit(s, "         else\n");
        emit(s, "         {\n");
        emit(s, "            %s = TRUE;\n", F(p2 ? lay.nf.comm_flt_1 : lay.nf.comm_flt_2));
        emit(s, "         }\n");
        emit(s, "      }\n");
    }
    emit(s, "   }\n");
    for (const auto& d : lay.dbs) emit(s, "         %s = CoFXPlusPDOSlipCount%s_%s;\n", F(d.first), I, d.second);
    // The second port's debug outputs follow the first port's.
    if (two_ports)
        for (const auto& d : lay.dbs) {
            std::string which = d.second;
            which.back() = '2';
            emit(s, "         %s = CoFXPlusPDOSlipCount%s_%s;\n", F(d.first + static_cast<int>(lay.dbs.size())), I,
                 c(which));
        }
    append_file(f, s);
    close_tmpfile(g);
    if (lay.outputs) gen_output_transmit(lay, node, L, outputs_used, T1, P, rt, two_ports ? L2 : 0, T2);
    if (lay.analog) gen_fx_aio_10c_transmit(node, L, T1, P, rt, two_ports ? L2 : 0, T2);

    // H. Message statistics, ACTIVE, the identity checks and the SDO sequence supervision.
    emit(f, "         if (%s == TRUE)\n", F(lay.nf.comm_alm_1));
    emit(f, "         {\n");
    for (const fx_message& m : lay.msgs) emit(f, "            %s = REAL_ADD(%s, %s);\n", F(m.drate1), F(m.drate2), c(RC100));
    emit(f, "         }\n");
    emit(f, "         if (%s == TRUE)\n", F(lay.nf.comm_alm_2));
    emit(f, "         {\n");
    for (const fx_message& m : lay.msgs) emit(f, "            %s = REAL_ADD(%s, %s);\n", F(m.drate2), F(m.drate1), c(RC100));
    emit(f, "         }\n");
    for (const fx_message& m : lay.msgs) emit(f, "   %s = min(%s, %s);\n", F(m.rate_out), F(m.drate1), F(m.drate2));
    for (const fx_message& m : lay.msgs) emit(f, "   %s = min(%s, %s);\n", F(m.last_out), F(m.odata1), F(m.odata2));
    int first = -1;
    for (size_t i = 0; i < lay.msgs.size(); ++i)
        if (present[i] && first < 0) first = static_cast<int>(i);
    // The opening of the ACTIVE test: a node on two ports is active while either
    // port is free of alarm, so a healthy second port keeps it active.
    auto active_if = [&] {
        if (two_ports)
            emit(f, "   if (((%s == FALSE) || (%s == FALSE)) &&", F(lay.nf.comm_alm_1), F(lay.nf.comm_alm_2));
        else
            emit(f, "   if ((%s == FALSE) &&", F(lay.nf.comm_alm_1));
    };
    if (rt && lay.analog) {
        // The analog node: active while started, free of alarm and its most frequent
        // message keeps coming within three of its periods (the read-back wins ties,
        // then inputs 1-4); with its outputs alone, while started and free of alarm.
        int pmin = 0, pick = -1;
        for (int i : {0, 1, 2}) {
            const int p = rt_period[static_cast<size_t>(i)];
            if (p != 0 && (pick < 0 || p < pmin)) pmin = p, pick = i;
        }
        if (pick < 0 && rt_tx_period == 0) {
            emit(f, "      %s = FALSE;\n", F(lay.nf.active));
        } else {
            active_if();
            if (pick >= 0)
                emit(f, " (%s == TRUE) && (%s < %d))\n", F(lay.nf.enabled_ok),
                     F(lay.msgs[static_cast<size_t>(pick)].last_out), 3 * pmin);
            else
                emit(f, " (%s == TRUE))\n", F(lay.nf.enabled_ok));
            emit(f, "      %s = TRUE;\n", F(lay.nf.active));
            emit(f, "   else\n");
            emit(f, "      %s = FALSE;\n", F(lay.nf.active));
        }
    } else if (rt) {
        // Active while the node is started, free of alarm and its first message in
        // use keeps coming within three of its periods.
        if (first < 0 && !(lay.outputs && outputs_used)) {
            emit(f, "   %s = FALSE;\n", F(lay.nf.active));
        } else {
            // The activity message: the faster of the two data messages.
            size_t k = first < 0 ? 0 : static_cast<size_t>(first);
            if (!lay.outputs && lay.msgs.size() > 1 && present[0] && present[1] && rt_period[1] < rt_period[0]) k = 1;
            const int period = lay.outputs ? rt_period[0] : rt_period[k];
            const fx_message& m = lay.msgs[k];
            active_if();
            emit(f, " (%s == TRUE) && (%s < %d))//ACTIVE\n", F(lay.nf.enabled_ok), F(m.last_out), 3 * period);
            emit(f, "    {\n");
            emit(f, "      %s = TRUE;\n", F(lay.nf.active));
            emit(f, "    }\n");
            emit(f, "   else\n");
            emit(f, "    {\n");
            if (lay.outputs) emit(f, "      %s = 0xFFFF;\n", F(bo16::T_DATA_1));
            emit(f, "      %s = FALSE;\n", F(lay.nf.active));
            emit(f, "    }\n");
        }
    } else if (lay.outputs && (outputs_used || present[0])) {
        // An output node is active while enabled and free of alarm, and, with its
        // read-back enabled, while the read-back keeps coming; otherwise its read-back
        // word is marked not valid.
        emit(f, "   ti1 = *CO_FX_PLUS_%s_Node_Msg_Info[%d] * 3;\n", I, 0);
        active_if();
        if (present[0])
            emit(f, " (%s == TRUE) && (%s < ti1))//ACTIVE\n", F(lay.nf.enabled_ok), F(lay.msgs[0].last_out));
        else
            emit(f, " (%s == TRUE))//ACTIVE\n", F(lay.nf.enabled_ok));
        emit(f, "      %s = TRUE;\n", F(lay.nf.active));
        emit(f, "   else\n");
        emit(f, "   {\n");
        emit(f, "      %s = 0xFFFF;\n", F(bo16::T_DATA_1));
        emit(f, "      %s = FALSE;\n", F(lay.nf.active));
        emit(f, "   }\n");
    } else if (lay.analog && (first >= 0 || outputs_used)) {
        // The analog node: the age of its inputs' first message, else of its read-back;
        // with its outputs alone, no message age.
        int pick = -1;
        for (int i : {1, 2, 0})
            if (pick < 0 && present[static_cast<size_t>(i)]) pick = i;
        if (pick >= 0) {
            const fx_message& m = lay.msgs[static_cast<size_t>(pick)];
            emit(f, "   ti1 = *CO_FX_PLUS_%s_Node_Msg_Info[%d] * 3;\n", I, info_of(lay, m));
            emit(f, "   if ((%s == FALSE) &&", F(lay.nf.comm_alm_1));
            emit(f, " (%s == TRUE) && (%s < ti1))\n", F(lay.nf.enabled_ok), F(m.last_out));
        } else {
            emit(f, "   if ((%s == FALSE) &&", F(lay.nf.comm_alm_1));
            emit(f, " (%s == TRUE))\n", F(lay.nf.enabled_ok));
        }
        emit(f, "      %s = TRUE;\n", F(lay.nf.active));
        emit(f, "   else\n");
        emit(f, "      %s = FALSE;\n", F(lay.nf.active));
    } else if (first >= 0 && !lay.outputs) {
        const fx_message& m = lay.msgs[static_cast<size_t>(first)];
        emit(f, "   ti1 = *CO_FX_PLUS_%s_Node_Msg_Info[%d] * 3;\n", I, m.pdo);
        active_if();
        emit(f, " (%s == TRUE) && (%s < ti1))//ACTIVE\n", F(lay.nf.enabled_ok), F(m.last_out));
        emit(f, "      %s = TRUE;\n", F(lay.nf.active));
        emit(f, "   else\n");
        emit(f, "      %s = FALSE;\n", F(lay.nf.active));
    } else {
        emit(f, "   ti1 = 1000;\n");
        emit(f, "   %s = FALSE;\n", F(lay.nf.active));
    }
    // A simulation build reads a node's status from simulated registers, on one
    // port or two.
    if (two_ports && !simulate_mode) {
        gen_two_port_identity(lay, node, f, S, L, S2, L2);
        return;
    }
    // A start-up announcement of a configured node: the node was reset or replaced.
    emit(f, "   if (%sSdo_Config_Complete == TRUE)\n", S_);
    emit(f, "   {\n");
    emit(f, "      if (NmtErrCntrlSt%d%c.InitFlag != 0)\n", S, L);
    emit(f, "      {\n");
    emit(f, "         //ID fault = TRUE\n");
    emit(f, "         %s = TRUE;\n", F(lay.id_fault));
    emit(f, "      }\n");
    emit(f, "   }\n");

    if (simulate_mode) {
        if (lay.analog)
            gen_fx_aio_10c_sim_status(node);
        else
            gen_sim_status_reads(lay, node, f);
        return;
    }

    // The SDO sequence supervision of a node on one network.
    char nb[64], qb[64];
    std::snprintf(nb, sizeof nb, "NmtErrCntrlSt%d%c", S, L);
    std::snprintf(qb, sizeof qb, "ResponseDataSdo%d%c", S, L);
    const char* cur = "(*(uint8*)CO_FX_PLUS_";
    auto fault_end = [&](const char* ind) {
        emit(f, "%s*CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", ind, I);
        emit(f, "%s%sSdo_Config_Complete = TRUE;\n", ind, S_);
        emit(f, "%s%s = TRUE;\n", ind, F(lay.id_fault));
    };
    emit(f, "   if ((%sSdo_Config_Complete == FALSE))\n", S_);
    emit(f, "   {\n");
    emit(f, "      if (%s%s.Current_SDO_  == CO_FX_PLUS_RESET_COMPLETE)  && (%s == %d))\n", cur, I, F(lay.init_flag), 0);
    emit(f, "      {\n");
    emit(f, "         if (%s.InitFlag > 1)\n", nb);
    emit(f, "         {\n");
    emit(f, "            %s.InitFlag = 0;\n", nb);
    emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_RESET_NODE;\n", I);
    emit(f, "            %s = 1;\n", F(lay.init_flag));
    emit(f, "         }\n");
    emit(f, "         else if (%s.InitFlag == 0)\n", nb);
    emit(f, "         {\n");
    emit(f, "            %s = TRUE;\n", F(lay.nf.comm_alm_1));
    fault_end("            ");
    emit(f, "         }\n");
    emit(f, "         else\n");
    emit(f, "         {\n");
    emit(f, "            %s = 2;\n", F(lay.init_flag));
    emit(f, "            %s.ReceiveFlag = 0;\n", qb);
    emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_SERIAL_NUM;\n", I);
    emit(f, "         }\n");
    emit(f, "         %s.InitFlag = 0;\n", nb);
    emit(f, "      }\n");
    emit(f, "      if (%s%s.Current_SDO_ == CO_FX_PLUS_RESET_COMPLETE) && (%s == %d))\n", cur, I, F(lay.init_flag), 1);
    emit(f, "      {\n");
    emit(f, "         if (%s.InitFlag > 1)\n", nb);
    emit(f, "         {\n");
    fault_end("            ");
    emit(f, "         }\n");
    emit(f, "         else if (%s.InitFlag == 0)\n", nb);
    emit(f, "         {\n");
    emit(f, "            %s = TRUE;\n", F(lay.nf.comm_alm_1));
    fault_end("            ");
    emit(f, "         }\n");
    emit(f, "         else\n");
    emit(f, "         {\n");
    emit(f, "            %s.ReceiveFlag = 0;\n", qb);
    emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_SERIAL_NUM;\n", I);
    emit(f, "         }\n");
    emit(f, "         %s.InitFlag = 0;\n", nb);
    emit(f, "      }\n");
    emit(f, "      if (%s%s.Current_SDO_ == CO_FX_PLUS_SERIAL_NUM_COMPLETE))\n", cur, I);
    emit(f, "      {\n");
    emit(f, "         if (%s.ReceiveFlag > 1)\n", qb);
    emit(f, "         {\n");
    fault_end("            ");
    emit(f, "            %s.ReceiveFlag = 0;\n", qb);
    emit(f, "         }\n");
    emit(f, "         if (%s == FALSE)\n", F(lay.id_fault));
    emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_PORT_NUM;\n", I);
    emit(f, "      }\n");
    emit(f, "      if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_PORT_NUM_COMPLETE)\n", I);
    emit(f, "      {\n");
    emit(f, "         if (%s == TRUE)\n", F(lay.nf.comm_alm_1));
    emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_NODE_FUNC;\n", I);
    emit(f, "         else if (*CO_FX_PLUS_%s.This_Port_ != 1)\n", I);
    emit(f, "         {\n");
    fault_end("            ");
    emit(f, "         }\n");
    emit(f, "         else\n");
    emit(f, "         {\n");
    if (rt) {
        // The node is told how many ports it has.
        emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_NUM_PORTS;\n", I);
    } else {
        emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_NUM_PORTS_COMPLETE;\n", I);
        emit(f,
             "            *CO_FX_PLUS_%s.Read_ID_Stat_ = (*CO_FX_PLUS_%s.Read_ID_Stat_ &NUM_PORTS_MSK)|(IDREQSDOOK_BIT  "
             "<<NUM_PORTS_SHFT); //RD_ID_STAT\n",
             I, I);
    }
    emit(f, "            *CO_FX_PLUS_%s.This_Port_ = (*(uint8*)CO_FX_PLUS_%s.This_Port_) & 0x0F;\n", I, I);
    emit(f, "            *CO_FX_PLUS_%s.This_Port_ = (*(uint8*)CO_FX_PLUS_%s.This_Port_) | 0x10;\n", I, I);
    emit(f, "            %s = *CO_FX_PLUS_%s.This_Port_;\n", F(lay.nf.this_port), I);
    emit(f, "         }\n");
    emit(f, "      }\n");
    emit(f, "      if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_NUM_PORTS_COMPLETE)\n", I);
    emit(f, "         (*CO_FX_PLUS_%s.Current_SDO_) = CO_FX_PLUS_NODE_FUNC;\n", I);
    emit(f, "      if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_CHECK_FAULT_COMPLETE)\n", I);
    emit(f, "      {\n");
    emit(f, "         *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", I);
    emit(f, "         %sSdo_Config_Complete = TRUE;\n", S_);
    emit(f, "      }\n");
    emit(f, "      %s |= %sComm_Error;\n", F(lay.nf.comm_alm_1), S_);
    emit(f, "   }\n");
}

}  // namespace

void gen_fx_rtd_8c(block_rec& node) { gen_fx_node(k_rtd_8c, node); }
void gen_fx_bi_16c(block_rec& node) { gen_fx_node(k_bi_16c, node); }
void gen_fx_tc_8c(block_rec& node) { gen_fx_node(k_tc_8c, node); }
void gen_fx_bo_16c(block_rec& node) { gen_fx_node(k_bo_16c, node); }
void gen_fx_aio_10c(block_rec& node) { gen_fx_node(k_aio_10c, node); }

// ---- Chassis CAN-check pieces ----------------------------------------------------------------

namespace {

void fx_chassis_task(const fx_layout& lay, block_rec* node, FILE* t) {
    // The first network of the run's table that lists the node.
    block_rec* parent = nullptr;
    for (block_rec* ntw : can_network_list) {
        if (lists_node(*ntw, *node)) {
            parent = ntw;
            break;
        }
    }
    if (parent == nullptr) {
        if (can_network_list.size() >= 100)
            framed("\n\n\n\n\n\n\n\n", {"ERROR 4:" + node->name + " Not found in Parent.\n",
                                        "Make sure Image is defined in CAN_PORT\n", "and CAN_PORT is defined in CHASSIS\n"});
        framed("\n\n\n\n\n\n\n", {"ERROR 3:" + node->name + " Not found in Parent.\n",
                                  "aa Make sure Image is defined in CHASSIS\n"});
    }
    if (!is(*parent, "COPEN_NTW")) return;
    const char L = static_cast<char>('A' + parent->work[can_port_index]);
    const std::string& id = block_cname(*node);
    const char* I = id.c_str();
    const std::string st = "((CO_FX_PLUS_Status*)CO_FX_PLUS_" + id + ".Status_)->";
    const char* S_ = st.c_str();
    auto F = [&](int pos) -> const char* { return gen_text(*node, pos).c_str(); };

    // A node on two CANopen networks: the node's SDO traffic and its start go over
    // the port free of alarm, the way the real-time networks' port selection does
    // it, so that the two-port identity check, which steers the reads by the alarms,
    // reads over each port.
    block_rec* second = nullptr;
    for (block_rec* ntw : can_network_list)
        if (ntw != parent && is(*ntw, "COPEN_NTW") && lists_node(*ntw, *node)) second = ntw;
    std::string port = std::string("CANPORT_") + L;
    const char L2c = second != nullptr ? static_cast<char>('A' + second->work[can_port_index]) : L;
    if (second != nullptr) {
        const char L2 = L2c;
        const int S1 = ((node->work[fx_work::node_port_word] >> 24) & 0x7F) + 1;
        const int S2 = ((node->work[fx_work::node_port_word_2] >> 24) & 0x7F) + 1;
        emit(t, "   if ((%s == FALSE) || (%sRedun_Port == 0)) //comm alm 1 false\n", F(lay.nf.comm_alm_1), S_);
        emit(t, "   {\n");
        emit(t, "      %sCanPort = CANPORT_%c;\n", S_, L);
        emit(t, "      (CO_FX_PLUS_%s.SdoStruct_) = &cSdo%d%c;\n", I, S1, L);
        emit(t, "      (CO_FX_PLUS_%s.NmtErrCntrlSt_) = &NmtErrCntrlSt%d%c;\n", I, S1, L);
        emit(t, "   }\n");
        emit(t, "   else if (%s == FALSE) //comm alm 2 false, comm alm 1 true\n", F(lay.nf.comm_alm_2));
        emit(t, "   {\n");
        emit(t, "      %sCanPort = CANPORT_%c;\n", S_, L2);
        emit(t, "      (CO_FX_PLUS_%s.SdoStruct_) = &cSdo%d%c;\n", I, S2, L2);
        emit(t, "      (CO_FX_PLUS_%s.NmtErrCntrlSt_) = &NmtErrCntrlSt%d%c;\n", I, S2, L2);
        emit(t, "   }\n");
        port = "(uint8)" + st + "CanPort";
    }
    const char* PORT = port.c_str();

    emit(t, "   if (%s == TRUE)\n", c(gen_text(*parent, copen_ntw::INIT_DONE)));
    emit(t, "   {\n");
    emit(t, "      Process_CO_FX_PLUS_Sdo(CO_FX_PLUS_%s, NULL);\n", I);
    emit(t, "      if (%sSdo_Config_Complete == FALSE)\n", S_);
    emit(t, "      {\n");
    if (second != nullptr) {
        emit(t, "         if (%sCanPort == CANPORT_%c)\n", S_, L2c);
        emit(t, "            %s |= %sComm_Error;\n", F(lay.nf.comm_alm_2), S_);
        emit(t, "         else\n");
        emit(t, "            %s |= %sComm_Error;\n", F(lay.nf.comm_alm_1), S_);
    } else {
        emit(t, "         %s |= %sComm_Error;\n", F(lay.nf.comm_alm_1), S_);
    }
    emit(t, "      }\n");
    emit(t, "   }\n");

    auto slip = [&](int n, const char* alm) {
        emit(t, "   if ((*(uint8*)CO_FX_PLUS_%s.Current_SDO_ == CO_FX_PLUS_NODE_DIAG_COMPLETE) || \n", I);
        // The thermocouple node's cold-junction read counts as a diagnostic read too.
        if (lay.thermocouple) {
            emit(t, "       (*(uint8*)CO_FX_PLUS_%s.Current_SDO_ == CO_FX_PLUS_NODE_TEMP_COMPLETE) ||\n", I);
            emit(t, "       (*(uint8*)CO_FX_PLUS_%s.Current_SDO_ == CO_FX_PLUS_NODE_CJ_COMPLETE  ))\n", I);
        } else {
            emit(t, "       (*(uint8*)CO_FX_PLUS_%s.Current_SDO_ == CO_FX_PLUS_NODE_TEMP_COMPLETE))\n", I);
        }
        emit(t, "   {\n");
        emit(t, "      if (%sComm_Error)\n", S_);
        emit(t, "      {\n");
        emit(t, "         %sComm_Error = FALSE;\n", S_);
        emit(t, "         CoFXPlusSDOSlipCount%s_1_%d+= SDO_SLIP_INCREMENT;\n", I, n);
        emit(t, "      }\n");
        emit(t, "      else if (CoFXPlusSDOSlipCount%s_1_%d > 0)\n", I, n);
        emit(t, "         CoFXPlusSDOSlipCount%s_1_%d--;\n", I, n);
        emit(t, "      if (CoFXPlusSDOSlipCount%s_1_%d > MSG_SLIP_THRESH)\n", I, n);
        emit(t, "         %s = TRUE;\n", alm);
        emit(t, "   }\n");
    };
    if (second != nullptr) {
        // The slip counter and alarm of the port the reads went over.
        emit(t, "   if (%sCanPort == CANPORT_%c)\n", S_, L2c);
        emit(t, "   {\n");
        slip(2, F(lay.nf.comm_alm_2));
        emit(t, "   }\n");
        emit(t, "   else\n");
        emit(t, "   {\n");
        slip(1, F(lay.nf.comm_alm_1));
        emit(t, "   }\n");
    } else {
        slip(1, F(lay.nf.comm_alm_1));
    }

    emit(t, "   if (%s == 0x5)\n", c(gen_text(*parent, copen_ntw::NMT_STATUS)));
    emit(t, "   {\n");
    emit(t, "      if ((%s == TRUE) && (%s == FALSE))\n", F(lay.nf.enable), F(lay.nf.op_tmp_1));
    emit(t, "      {\n");
    emit(t, "         %s = TRUE;\n", F(lay.nf.pre_tmp_1));
    emit(t, "         if (%sSdo_Config_Complete == TRUE)\n", S_);
    emit(t, "         {\n");
    emit(t, "            if ((%s == FALSE) && (%s == FALSE)) //cfg fault id fault\n", F(lay.cfg_fault), F(lay.id_fault));
    emit(t, "            {\n");
    // A node on two ports is lost when both ports are.
    const std::string flt_clear =
        second != nullptr ? "(" + gen_text(*node, lay.nf.comm_flt_1) + " == FALSE) || (" +
                                gen_text(*node, lay.nf.comm_flt_2) + " == FALSE)"
                          : gen_text(*node, lay.nf.comm_flt_1) + " == FALSE";
    const std::string flt_set =
        second != nullptr ? "((" + gen_text(*node, lay.nf.comm_flt_1) + " == TRUE) && (" +
                                gen_text(*node, lay.nf.comm_flt_2) + " == TRUE))"
                          : "(" + gen_text(*node, lay.nf.comm_flt_1) + " == TRUE)";
    emit(t, "               if (%s)\n", c(flt_clear));
    emit(t, "               {\n");
    emit(t, "                  CanOpenNodeGoOperational(%s, (uint8)%s_NODE_ID);\n", PORT, I);
    emit(t, "                  %s = TRUE;\n", F(lay.nf.enabled_ok));
    emit(t, "               }\n");
    emit(t, "            }\n");
    emit(t, "            %s = TRUE;\n", F(lay.nf.op_tmp_1));
    emit(t, "         }\n");
    emit(t, "      }\n");
    emit(t, "      if (%s == FALSE)\n", F(lay.nf.enable));
    emit(t, "         %s = FALSE;\n", F(lay.nf.op_tmp_1));
    emit(t, "      if (((%s == FALSE) || %s) && (%s == TRUE))\n", F(lay.nf.enable), c(flt_set), F(lay.nf.pre_tmp_1));
    emit(t, "      {\n");
    emit(t, "            CanOpenNodeGoPreOperational(%s, (uint8)%s_NODE_ID);\n", PORT, I);
    emit(t, "            %s = FALSE;\n", F(lay.nf.enabled_ok));
    emit(t, "            %s = FALSE;\n", F(lay.nf.pre_tmp_1));
    emit(t, "      }\n");
    emit(t, "   }\n");
}

}  // namespace

void gen_fx_rtd_8c_chassis_task(const char*, block_rec* node, void* out) {
    fx_chassis_task(k_rtd_8c, node, static_cast<FILE*>(out));
}
void gen_fx_bi_16c_chassis_task(const char*, block_rec* node, void* out) {
    fx_chassis_task(k_bi_16c, node, static_cast<FILE*>(out));
}
void gen_fx_tc_8c_chassis_task(const char*, block_rec* node, void* out) {
    fx_chassis_task(k_tc_8c, node, static_cast<FILE*>(out));
}
void gen_fx_bo_16c_chassis_task(const char*, block_rec* node, void* out) {
    fx_chassis_task(k_bo_16c, node, static_cast<FILE*>(out));
}
void gen_fx_aio_10c_chassis_task(const char*, block_rec* node, void* out) {
    fx_chassis_task(k_aio_10c, node, static_cast<FILE*>(out));
}

void gen_fx_node_chassis_tasks(FILE* out) {
    walk_blocks_of_type(block_tree_root, "FX_RTD_8C", gen_fx_rtd_8c_chassis_task, out);
    walk_blocks_of_type(block_tree_root, "FX_BI_16C", gen_fx_bi_16c_chassis_task, out);
    walk_blocks_of_type(block_tree_root, "FX_TC_8C", gen_fx_tc_8c_chassis_task, out);
    walk_blocks_of_type(block_tree_root, "FX_BO_16C", gen_fx_bo_16c_chassis_task, out);
    walk_blocks_of_type(block_tree_root, "FX_AIO_10C", gen_fx_aio_10c_chassis_task, out);
}

// ---- Point blocks -----------------------------------------------------------------------------

namespace {

block_rec& point_node_or_refuse(block_rec& point, block_walk_fn link, const char* node_type) {
    std::string name = point.name;
    walk_blocks_of_type(block_tree_root, node_type, link, &name);
    block_rec* node = fx_point_node(point);
    if (node == nullptr)
        framed("\n\n\n\n\n\n\n", {"ERROR: " + point.name + " (" + type_of(point) + ") is named by no " + node_type +
                                  " node block.\n"});
    return *node;
}

const std::string& value_or_refuse(block_rec& b, int pos) {
    const std::string& v = gen_text(b, pos);
    if (v.empty()) refuse_field(b, gen_field(b, pos), "has no value");
    return v;
}

}  // namespace

void gen_fx_rtd(block_rec& p) {
    block_rec& node = point_node_or_refuse(p, link_fx_rtd_point_cb, "FX_RTD_8C");
    const fx_layout& lay = k_rtd_8c;
    FILE* f = block_stream();
    auto F = [&](int pos) -> const char* { return gen_text(p, pos).c_str(); };
    auto N = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    const std::string curve = unquote(gen_field(p, rtd::CURVE).value), ohm = unquote(gen_field(p, rtd::OHM_VAL).value),
                      units = unquote(gen_field(p, rtd::UNITS).value);
    const bool in_ohms = units == "ohms";
    const double T = rategroup_table[rategrp_index(gen_field(p, rtd::RATEGRP).value)].frame_count * base_tick_ms / 1000.0;

    if (simulate_mode) {
        // The raw word and the fault from the simulation library's registers.
        emit(f, "   // FX_RTD\n");
        for (int pos : {rtd::RAW, rtd::FAULT}) emit(f, "   %s = QXIO_vmeRdUint16(0x%8lX);\n", F(pos), next_sim_register(p, false));
    }
    emit(f, "   tus1 = %s;\n", F(rtd::RAW));
    emit(f, "   ts1 = (short)(tus1<<1);\n");
    emit(f, "   ts1 = ts1>>1;\n");
    emit(f, "   %s = (%s & 0x8000) ? TRUE : FALSE;\n", F(rtd::FAULT), F(rtd::RAW));
    emit(f, "   %s = REAL_DIV(REAL_FLOAT(ts1), %s);\n", F(rtd::FX_RTD), c(rc(in_ohms && ohm == "100" ? 32.0 : 16.0)));
    if (units == "F" || units == "f") {
        emit(f, "   %s = REAL_ADD(%s,", F(rtd::FX_RTD), c(rc(32.0)));
        emit(f, "REAL_MUL(%s,%s));\n", F(rtd::FX_RTD), c(rc(1.8)));
    }
    // The top of the measuring range in the output's units.
    static const float fail[4][2] = {{850.0f, 396.3f}, {850.0f, 390.48f}, {550.0f, 602.81f}, {550.0f, 594.98f}};
    const bool american = curve == "A" || curve == "a";
    const int row = ohm == "100" ? (american ? 0 : 1) : (american ? 2 : 3);
    float fv = fail[row][in_ohms ? 1 : 0];
    if (units == "F" || units == "f") fv = fv * 1.8f + 32.0f;
    if (node.work[fx_work::node_ntw_count] == 2)
        emit(f, "if (((%s == TRUE) && (%s == TRUE)) || (%s == FALSE))\n", N(lay.nf.comm_alm_1), N(lay.nf.comm_alm_2),
             N(lay.nf.active));
    else
        emit(f, "if ((%s == TRUE) || (%s == FALSE))\n", N(lay.nf.comm_alm_1), N(lay.nf.active));
    emit(f, "{\n");
    emit(f, "   %s = TRUE;\n", F(rtd::FAULT));
    emit(f, "   %s = %f;   //fail to value\n", F(rtd::FX_RTD), static_cast<double>(fv));
    emit(f, "}\n");
    emit(f, "if (%s == TRUE)\n", N(lay.nf.node_flt));
    emit(f, "   %s = TRUE;\n", F(rtd::FAULT));

    auto set = [&](int pos, double neutral) {
        const field_rec& x = gen_field(p, pos);
        return is_connected(x) || (!x.value.empty() && rc_number(x.value) != neutral);
    };
    const bool off = set(rtd::OFFSET, 0.0), gain = set(rtd::GAIN, 1.0);
    if (off && gain) {
        emit(f, "%s = \n", F(rtd::FX_RTD));
        emit(f, "          REAL_ADD(%s,\n", F(rtd::OFFSET));
        emit(f, "          REAL_MUL(%s,%s));\n\n", F(rtd::GAIN), F(rtd::FX_RTD));
    } else if (off) {
        emit(f, "%s = \n", F(rtd::FX_RTD));
        emit(f, "          REAL_ADD(%s,%s);\n\n", F(rtd::OFFSET), F(rtd::FX_RTD));
    } else if (gain) {
        emit(f, "%s = \n", F(rtd::FX_RTD));
        emit(f, "          REAL_MUL(%s,%s);\n\n", F(rtd::GAIN), F(rtd::FX_RTD));
    }

    const field_rec& tau = gen_field(p, rtd::LAG_TAU);
    const bool lag = is_connected(tau) || (!tau.value.empty() && rc_number(tau.value) != 0.0);
    if (lag) {
        if (is_connected(tau)) {
            emit(f, "tr1 = REAL_DIV(\n");
            emit(f, "      REAL_MUL(%s,%s),%s);\n", c(rc(2.0)), c(rc(T)), c(rc(3.14)));
            emit(f, "if (REAL_GTR(%s,tr1))\n", F(rtd::LAG_TAU));
            emit(f, "   tr1 = %s;\n", F(rtd::LAG_TAU));
            emit(f, "tr1 = REAL_DIV(%s,\n", c(rc(T)));
            emit(f, "      REAL_ADD(%s,\n", c(rc(T)));
            emit(f, "      REAL_MUL(%s,tr1)));\n", c(rc(2.0)));
        } else {
            double t = rc_number(tau.value);
            if (t < 2.0 * T / 3.14) t = 2.0 * T / 3.14;
            emit(f, "tr1 = %s;\n", c(rc(T / (T + 2.0 * t))));
        }
        emit(f, "tr1 = REAL_ADD(%s,\n", F(rtd::X1));
        emit(f, "      REAL_MUL(tr1,\n");
        emit(f, "      REAL_SUB(\n");
        emit(f, "      REAL_ADD(%s,%s),\n", F(rtd::FX_RTD), F(rtd::X0));
        emit(f, "      REAL_MUL(%s,%s))));\n", c(rc(2.0)), F(rtd::X1));
        emit(f, "%s = %s;\n", F(rtd::X0), F(rtd::FX_RTD));
    }

    const field_rec& rst = gen_field(p, rtd::RST);
    const field_rec& ovrd = gen_field(p, rtd::OVRD);
    const bool rst_true = !is_connected(rst) && text_is_true(rst.value);
    const bool ovrd_true = !is_connected(ovrd) && text_is_true(ovrd.value);
    const bool latches = !(rst_true && ovrd_true);
    if (latches) {
        const field_rec& dly = gen_field(p, rtd::LATCH_DLY);
        const bool delay = is_connected(dly) || (!dly.value.empty() && rc_number(dly.value) != 0.0);
        auto body = [&](int timer, int latch, const char* on_ind) {
            if (delay) {
                emit(f, "   if (REAL_GEQ(%s,%s))\n", F(timer), F(rtd::LATCH_DLY));
                emit(f, "      %s = TRUE;\n", F(latch));
                emit(f, "   else\n");
                emit(f, "      %s = REAL_ADD(%s,%s);\n", F(timer), F(timer), c(rc(T * 1000.0)));
            } else {
                emit(f, "%s%s = TRUE;\n", on_ind, F(latch));
            }
            if (is_connected(rst) || rst_true) {
                emit(f, "else\n");
                emit(f, "   {\n");
                emit(f, "   %s = %s;\n", F(timer), c(rc(0.0)));
                if (is_connected(rst)) emit(f, "   if(%s)\n", F(rtd::RST));
                emit(f, "      %s = FALSE;\n", F(latch));
                emit(f, "   }\n");
            }
        };
        emit(f, "/* CHECK THE HIGH LATCH */\n");
        emit(f, "if (REAL_GEQ(%s, %s))\n", F(rtd::FX_RTD), c(value_or_refuse(p, rtd::HI_SP)));
        body(rtd::HI_DLY, rtd::HI_LATCH, "    ");
        if (!ovrd_true) {
            emit(f, "/* CHECK THE LOW LATCH */\n");
            if (is_connected(ovrd)) {
                emit(f, "if (!%s &&\n", F(rtd::OVRD));
                emit(f, "    REAL_LES(%s, %s))\n", F(rtd::FX_RTD), c(value_or_refuse(p, rtd::LO_SP)));
            } else {
                emit(f, "if (REAL_LES(%s, %s))\n", F(rtd::FX_RTD), c(value_or_refuse(p, rtd::LO_SP)));
            }
            body(rtd::LO_DLY, rtd::LO_LATCH, "      ");
        } else {
            emit(f, "/* CHECK THE LOW LATCH */\n");
        }
    }
    if (lag) emit(f, "%s = %s = tr1;\n", F(rtd::FX_RTD), F(rtd::X1));
    if (latches) {
        emit(f, "\n/* Check the Latch Or Output */\n");
        emit(f, "if (%s || %s || %s)\n", F(rtd::HI_LATCH), F(rtd::LO_LATCH), F(rtd::FAULT));
        emit(f, "      %s = TRUE;\n", F(rtd::LATCH_OR));
        emit(f, "else\n");
        emit(f, "      %s = FALSE;\n", F(rtd::LATCH_OR));
    }
}

void gen_fx_bin(block_rec& p) {
    block_rec& node = point_node_or_refuse(p, link_fx_bin_point_cb, "FX_BI_16C");
    const fx_layout& lay = k_bi_16c;
    FILE* f = block_stream();
    const int ch = p.work[can_port_channel];
    if (simulate_mode)
        emit(f, "  %s = QXIO_vmeRdUint16(0x%8lX);\n", c(gen_text(p, bin::RAW)), next_sim_register(p, false));
    if (ch >= 9 && ch <= 16)
        emit(f, "   %s = ((%s >> 8) & 0x%X) ? TRUE: FALSE;\n", c(gen_text(p, bin::FX_BIN)), c(gen_text(p, bin::RAW)), 1u << (ch - 9));
    else if (ch >= 1 && ch <= 8)
        emit(f, "   %s = (%s & 0x%X) ? TRUE: FALSE;\n", c(gen_text(p, bin::FX_BIN)), c(gen_text(p, bin::RAW)), 1u << (ch - 1));
    emit(f, "if (%s == FALSE)\n", c(gen_text(node, lay.nf.active)));
    emit(f, "   %s = FALSE;   //fail to value\n", c(gen_text(p, bin::FX_BIN)));
}

// A binary output: the command is displayed, and forced off while the I/O lock is
// set; the read-back bit of the node is active low.
void gen_fx_bout(block_rec& p) {
    point_node_or_refuse(p, link_fx_bout_point_cb, "FX_BO_16C");
    FILE* f = block_stream();
    const std::string& display = gen_text(p, bout::DISPLAY);
    if (simulate_mode) {
        // The command to the simulation library's register, the read-back from the next.
        emit(f, "   QXIO_vmeWrUint16(0x%8lX,%s);\n", next_sim_register(p, true), c(value_or_refuse(p, bout::IN)));
        emit(f, "   %s = QXIO_vmeRdUint16(0x%8lX);\n", c(gen_text(p, bout::RDBK_RAW)), next_sim_register(p, false));
    }
    emit(f, "   %s = %s;\n", c(display), c(value_or_refuse(p, bout::IN)));
    emit(f, "    if (IsIOLockSet() == TRUE)\n");
    emit(f, "      %s = FALSE;\n", c(display));
    emit(f, "   %s = !%s;\n", c(gen_text(p, bout::RDBK)), c(gen_text(p, bout::RDBK_RAW)));
}

void gen_fx_tc(block_rec& p) {
    block_rec& node = point_node_or_refuse(p, link_fx_tc_point_cb, "FX_TC_8C");
    const fx_layout& lay = k_tc_8c;
    FILE* f = block_stream();
    auto F = [&](int pos) -> const char* { return gen_text(p, pos).c_str(); };
    auto N = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    const std::string units = unquote(gen_field(p, tc::UNITS).value), type_word = unquote(gen_field(p, tc::TC_TYPE).value);
    const int row = tc_row(type_word);
    const char type = "KJTBENRS"[row];
    const double T = rategroup_table[rategrp_index(gen_field(p, tc::RATEGRP).value)].frame_count * base_tick_ms / 1000.0;

    if (simulate_mode) {
        // The raw word, the cold junction (1/128 degree C) and the fault from the
        // simulation library's registers.
        emit(f, "   // FX_TC\n");
        for (int pos : {tc::RAW, tc::CJ_RAW, tc::FAULT})
            emit(f, "   %s = QXIO_vmeRdUint16(0x%8lX);\n", F(pos), next_sim_register(p, false));
        emit(f, "   %s = REAL_DIV(REAL_FLOAT(%s), %s);\n", F(tc::FX_CJ), F(tc::CJ_RAW), c(rc(128.0)));
    }
    // Bit 15 of the channel word is the channel fault, bits 0..14 a signed value.
    emit(f, "   tus1 = %s;\n", F(tc::RAW));
    emit(f, "   ts1 = (short)(tus1<<1);\n");
    emit(f, "   ts1 = ts1>>1;\n");
    emit(f, "   %s = (%s & 0x8000) ? TRUE : FALSE;\n", F(tc::FAULT), F(tc::RAW));
    emit(f, "   %s = ts1;\n", F(tc::RAW));
    if (units != "mV") {
        // Degrees C in 1/16 (types E and T) or 1/8 degree.
        emit(f, "   %s = REAL_DIV(REAL_FLOAT(ts1), %s);\n", F(tc::FX_TC), c(rc(type == 'E' || type == 'T' ? 16.0 : 8.0)));
        if (units == "F" || units == "f") {
            emit(f, "   %s = REAL_ADD(%s,", F(tc::FX_TC), c(rc(32.0)));
            emit(f, "   REAL_MUL(%s,%s));\n", F(tc::FX_TC), c(rc(1.8)));
        }
    } else {
        // Volts in steps of 2^-20 V (type B) to 2^-17 V (types E and J); the node scales
        // by the type it was configured with, whichever case the letter is written in.
        int shift = 19;
        if (type == 'B') shift = 20;
        else if (type == 'E' || type == 'J') shift = 17;
        else if (type == 'K' || type == 'N') shift = 18;
        emit(f, "   %s = REAL_DIV(REAL_FLOAT(ts1), (1<<%d));\n", F(tc::FX_TC), shift);
        emit(f, "   %s = REAL_MUL(%s,%s);\n", F(tc::FX_TC), F(tc::FX_TC), c(rc(1000.0)));
    }

    auto set = [&](int pos, double neutral) {
        const field_rec& x = gen_field(p, pos);
        return is_connected(x) || (!x.value.empty() && rc_number(x.value) != neutral);
    };
    const bool off = set(tc::OFFSET, 0.0), gain = set(tc::GAIN, 1.0);
    if (off && gain) {
        emit(f, "   %s = \n", F(tc::FX_TC));
        emit(f, "          REAL_ADD(%s,\n", F(tc::OFFSET));
        emit(f, "          REAL_MUL(%s,%s));\n\n", F(tc::GAIN), F(tc::FX_TC));
    } else if (off) {
        emit(f, "   %s = \n", F(tc::FX_TC));
        emit(f, "          REAL_ADD(%s,%s);\n\n", F(tc::OFFSET), F(tc::FX_TC));
    } else if (gain) {
        emit(f, "   %s = \n", F(tc::FX_TC));
        emit(f, "          REAL_MUL(%s,%s);\n\n", F(tc::GAIN), F(tc::FX_TC));
    }

    // The ends of the type's range, in the point's units: the value of a failed node.
    static const float fail[8][4] = {{-270.0f, 1372.0f, -6.458f, 54.886f}, {-210.0f, 1200.0f, -8.095f, 69.553f},
                                     {-270.0f, 400.0f, -6.258f, 20.872f},  {100.0f, 1820.0f, 0.033f, 13.820f},
                                     {-270.0f, 1000.0f, -9.835f, 76.373f}, {-270.0f, 1300.0f, -4.345f, 47.513f},
                                     {-50.0f, 1768.0f, -0.226f, 21.101f},  {-50.0f, 1768.0f, -0.236f, 18.693f}};
    const bool high = unquote(gen_field(node, tc8::FAIL_MODE).value) == "HIGH";
    float fv = fail[row][(units == "mV" ? 2 : 0) + (high ? 1 : 0)];
    if (units == "F" || units == "f") fv = fv * 1.8f + 32.0f;
    if (node.work[fx_work::node_ntw_count] == 2)
        emit(f, "   if (((%s == TRUE) && (%s == TRUE)) || (%s == FALSE))\n", N(lay.nf.comm_alm_1),
             N(lay.nf.comm_alm_2), N(lay.nf.active));
    else
        emit(f, "   if ((%s == TRUE) || (%s == FALSE))\n", N(lay.nf.comm_alm_1), N(lay.nf.active));
    emit(f, "   {\n");
    emit(f, "      %s = TRUE;\n", F(tc::FAULT));
    emit(f, "      %s = %f;   //fail to value\n", F(tc::FX_TC), static_cast<double>(fv));
    emit(f, "   }\n");
    emit(f, "   if (%s == TRUE)\n", N(lay.nf.node_flt));
    emit(f, "      %s = TRUE;\n", F(tc::FAULT));

    // Latching limit alarms: RST constant TRUE makes them follow the value, RST
    // connected resets them while it is TRUE, RST constant FALSE holds them; OVRD
    // suppresses the low one.
    const field_rec& rst = gen_field(p, tc::RST);
    const field_rec& ovrd = gen_field(p, tc::OVRD);
    const bool rst_true = !is_connected(rst) && text_is_true(rst.value);
    const bool ovrd_true = !is_connected(ovrd) && text_is_true(ovrd.value);
    if (rst_true && ovrd_true) return;
    const bool rst_active = is_connected(rst) || rst_true;
    const field_rec& dly = gen_field(p, tc::LATCH_DLY);
    const bool delay = is_connected(dly) || (!dly.value.empty() && rc_number(dly.value) != 0.0);
    auto body = [&](int timer, int latch, const char* set_ind, const char* rst_ind) {
        if (delay) {
            emit(f, "   {\n");
            emit(f, "      if (REAL_GEQ(%s,%s))\n", F(timer), F(tc::LATCH_DLY));
            emit(f, "         %s = TRUE;\n", F(latch));
            emit(f, "      else\n");
            emit(f, "         %s = REAL_ADD(%s,%s);\n", F(timer), F(timer), c(rc(T * 1000.0)));
            emit(f, "   }\n");
        } else {
            emit(f, "%s%s = TRUE;\n", set_ind, F(latch));
        }
        if (rst_active) {
            emit(f, "   else\n");
            emit(f, "   {\n");
            emit(f, "      %s = %s;\n", F(timer), c(rc(0.0)));
        }
        if (is_connected(rst)) emit(f, "%sif(%s)\n", rst_ind, F(tc::RST));
        if (rst_active) {
            emit(f, "%s   %s = FALSE;\n", rst_ind, F(latch));
            emit(f, "   }\n");
        }
    };
    emit(f, "   /* CHECK THE HIGH LATCH */\n");
    emit(f, "   if (REAL_GEQ(%s, %s))\n", F(tc::FX_TC), c(value_or_refuse(p, tc::HI_SP)));
    body(tc::HI_DLY, tc::HI_LATCH, "    ", "   ");
    emit(f, "   /* CHECK THE LOW LATCH */\n");
    if (!ovrd_true) {
        if (is_connected(ovrd)) {
            emit(f, "   if (!%s &&\n", F(tc::OVRD));
            emit(f, "      REAL_LES(%s, %s))\n", F(tc::FX_TC), c(value_or_refuse(p, tc::LO_SP)));
        } else {
            emit(f, "   if (REAL_LES(%s, %s))\n", F(tc::FX_TC), c(value_or_refuse(p, tc::LO_SP)));
        }
        body(tc::LO_DLY, tc::LO_LATCH, "      ", "      ");
    }
    emit(f, "\n   /* Check the Latch Or Output */\n");
    emit(f, "   if (%s || %s || %s)\n", F(tc::HI_LATCH), F(tc::LO_LATCH), F(tc::FAULT));
    emit(f, "      %s = TRUE;\n", F(tc::LATCH_OR));
    emit(f, "   else\n");
    emit(f, "      %s = FALSE;\n", F(tc::LATCH_OR));
}
