// What the files of the CANopen I/O node family share (fx_node*.cpp): the layouts of
// the node types, the helpers over them, the networks that list a node and the node
// plan, the table of one node's layout that the phases of its generator read.
// Private to the family's generator; other families include can/fx_node.h.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "can/can_setup.h"
#include "can/fx_aio.h"
#include "can/rt_can_ntw.h"
#include "core/blocktree.h"
#include "template_fields.h"

namespace fx_node_impl {

const char* c(const std::string& s);
// A network's enable as the generated code tests it.
std::string network_enable_text(block_rec& ntw);
const char* type_of(const block_rec& b);
bool is(const block_rec& b, const char* t);
std::string rc(double v);
// Prints the lines between two frames and ends the run (exit code 2).
void framed(const char* frame, std::initializer_list<std::string> lines);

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

extern const fx_layout k_rtd_8c, k_bi_16c, k_tc_8c, k_bo_16c, k_aio_10c;

// The row of a thermocouple type (either case) in the node's type numbers and the
// fail-to table; anything else is type K.
int tc_row(const std::string& type);
// The read-back enable of a binary-output or analog node, in either case.
bool readback_enabled(block_rec& node);
// The entry of a message in the node's message table: its receive PDO offset, but
// for the analog node its number less one (the read-back, message 1, comes first).
int info_of(const fx_layout& lay, const fx_message& m);
// The layout of a node of the family, or null.
const fx_layout* layout_of(const block_rec& b);
// The block named by channel k (1-based) of a node, or null.
block_rec* channel_point(block_rec& node, const fx_layout& lay, int k);
// The analog node's outputs in use: AO_1 or AO_2 names a block.
bool analog_outputs_used(block_rec& node, const fx_layout& lay);
// A channel of the message names a point.
bool message_connected(block_rec& node, const fx_layout& lay, const fx_message& m);
// Period in ms of a rate-group index: frame count times the base tick, truncated.
int group_period_ms(int g);
// RATEGRP, the first field of every point type.
constexpr int k_point_rategrp = rtd::RATEGRP;
static_assert(k_point_rategrp == tc::RATEGRP && k_point_rategrp == bin::RATEGRP && k_point_rategrp == bout::RATEGRP &&
              k_point_rategrp == fx_ai::RATEGRP && k_point_rategrp == fx_ao::RATEGRP);
int point_period_ms(block_rec& point);

// ---- The networks of a node -------------------------------------------------------------

// The networks that list a node, in table order.
struct node_networks {
    block_rec* copen = nullptr;   // the first COPEN_NTW
    block_rec* rt1 = nullptr;     // the first and second real-time network
    block_rec* rt2 = nullptr;
    char l1 = 0, l2 = 0;
    int count = 0;
    bool real_time = false;
};

// How many times a CANopen or real-time network lists the node.
int listing_count(block_rec& ntw, const block_rec& node);
bool lists_node(block_rec& ntw, const block_rec& node);
// The networks that list a node; a node listed by none, on two chassis or by both
// kinds of network ends the run.
node_networks find_networks(block_rec& node);

// ---- The node plan ------------------------------------------------------------------------

// One node's layout as its generator writes it: the networks and ports it is reached
// over, the messages it sends and their periods, the names of its record and counters.
// Built once per node (plan_node), read by every phase of the generator.
struct node_plan {
    node_plan(const fx_layout& type_layout, block_rec& block) : lay(type_layout), node(block) {}
    const fx_layout& lay;
    block_rec& node;
    node_networks nets;
    std::string cname;   // the node's C name
    std::string status;  // its runtime status record, ready for a member: "((CO_FX_PLUS_Status*)...)->"
    char port1 = 0, port2 = 0;  // the port letters of its first and second network (0: none)
    int sdo1 = 0, sdo2 = 0;     // its SDO structure numbers on them
    int tx1 = 0, tx2 = 0;       // its first transmit PDO index on them
    int period_ms = 0;          // the period of its rate group
    std::string rc0, rc9, rc10, rc100;  // the real constants its code names
    bool rt = false;         // reached over real-time networks
    bool two_ports = false;  // on two networks
    std::vector<bool> present;  // per message: the node sends it
    bool outputs_used = false;  // an output node's outputs are sent
    std::vector<int> rt_period;  // on a real-time network: per message its period (0: not sent)
    int rt_tx_period = 0;        // and that of the outputs
    std::vector<std::string> pdo_slips, pdo_slips2;  // the slip counters of its messages per port
    std::string sdo_slip, sdo_slip2;                 // and of its SDOs
    std::string rate2_start;  // what the second port's message rates start at

    const char* text(int pos) const;  // the C text of a node field
    const char* id() const { return cname.c_str(); }
    const char* st() const { return status.c_str(); }
};
// Finds the node's networks, refuses inputs left open and works out its messages.
node_plan plan_node(const fx_layout& lay, block_rec& node);

// The phases of the node generator, in the order it runs them.
void gen_node_msg_info(const node_plan& np);
void gen_node_variables(const node_plan& np);
void gen_node_record(const node_plan& np);
void gen_node_start_up(const node_plan& np);
void gen_node_comm_reset(const node_plan& np);
void gen_node_start_up_data(const node_plan& np);
void gen_node_init(const node_plan& np);
void gen_node_comm_faults(const node_plan& np);
void gen_node_statistics(const node_plan& np);
void gen_node_identity(const node_plan& np);

// Pieces of the phases.
void gen_sim_status_reads(const node_plan& np, FILE* f);
void gen_two_port_identity(const node_plan& np, FILE* f);

}  // namespace fx_node_impl
