// Models of the CAN networks in the simulation library. In a simulation build the
// CAN message blocks take their received data from simulated registers and put their
// transmitted data into them (the CAN message generator gives each message and data
// item its registers); these models give the simulator host one point per register
// value and write the conversion between the host's value and the registers.
#include "simlib/sim_can_models.h"

#include <string>

#include "core/gen_util.h"
#include "simlib/sim_fx_aio.h"
#include "simlib/sim_fx_models.h"
#include "simlib/sim_lib.h"
#include "can/can_msg.h"
#include "can/can_setup.h"
#include "can/rt_can_ntw.h"
#include "core/blocktree.h"
#include "core/child_types.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/settings.h"

namespace {
// The slots of the CANopen devices: a received item's registers 0x8000000 below a
// sent item's.
constexpr unsigned long k_device_received_offset = 0x8000000ul;

std::string tname(const block_rec& b) { return b.tmpl != nullptr ? std::string(b.tmpl->name) : std::string(); }
unsigned long base_of(const block_rec& b) { return static_cast<unsigned long>(static_cast<unsigned int>(b.work[0])); }

// A block of a CAN network that the simulation library cannot feed or read: the
// build stops naming it, as it does for I/O channels without a model.
void refuse_can_block(block_rec& b) {
    con_error("ERROR: The simulation build has no model of the CAN block %s (type %s); it cannot be simulated.\n",
              b.name.c_str(), tname(b).c_str());
    coder_exit(2);
}

// The items of a message block in `step`, each by its model (its parent line under
// the message's type); an item without registers (its message's code was not
// written) has none.
void item_models(block_rec& msg, sim_can_item_site::step step) {
    sim_can_item_site site;
    site.part = step;
    for (block_rec* item : can_message_items(msg)) {
        const child_row* row = find_child(tname(msg).c_str(), tname(*item).c_str());
        if (row == nullptr || base_of(*item) == 0) continue;
        child_model(*row, *item, site);
    }
}

// The transmitted items of a message block: each item's value as the block packs it.
void write_items(block_rec& msg) { item_models(msg, sim_can_item_site::step::outputs); }

// The received items of a message block: the host's value into the item's registers.
void read_items(block_rec& msg) { item_models(msg, sim_can_item_site::step::inputs); }

// A received item of one register (a 2-bit state or a byte), or of two (a 32-bit
// value: high half in W + 2, low half in W) converted by `routine`.
void read_word(block_rec& item, int boolean) {
    const unsigned long r = base_of(item);
    declare_sim_reg16(r, 1);
    add_sim_io_point("in1", 1, r, 0, item, "", "", 0, "", boolean);
    emit(sim_input_stream(), "   *wx%1lX = (uint16)*%s;\n", r, "in1");
}

void read_pair(block_rec& item, const char* routine) {
    const unsigned long r = base_of(item);
    declare_sim_reg16(r + 2, 1);
    declare_sim_reg16(r, 1);
    add_sim_io_point("in1", 1, r, 0, item, "", "", 0, "", 0);
    emit(sim_input_stream(), "   %s(%s, (uint16 *)wx%1lX, (uint16 *)wx%1lX);\n", routine, "in1", r + 2, r);
}

void write_word(block_rec& item, int boolean) {
    const unsigned long r = base_of(item);
    declare_sim_reg16(r, 3);
    emit(sim_output_stream(), "   %s = (float)*(uint16 *)wx%1lX;\n", "out1", r);
    add_sim_io_point("out1", 2, r, 0, item, "", "", 0, "", boolean);
}

void write_pair(block_rec& item, const char* routine) {
    const unsigned long r = base_of(item);
    declare_sim_reg16(r + 2, 2);
    declare_sim_reg16(r, 2);
    emit(sim_output_stream(), "   %s(&%s, (uint16 *)wx%1lX, (uint16 *)wx%1lX);\n", routine, "out1", r + 2, r);
    add_sim_io_point("out1", 2, r, 0, item, "", "", 0, "", 0);
}

bool inputs(const sim_can_item_site& s) { return s.part == sim_can_item_site::step::inputs; }

void gen_sim_can_read_msg(block_rec& msg) {
    // A message whose block code was not written (disabled network or message) has
    // no registers and no points.
    if (msg.work[0] == 0) return;
    FILE* in = sim_input_stream();
    const unsigned long w = base_of(msg);
    declare_sim_reg16(w, 1);
    add_sim_io_point("in1", 1, w, 0, msg, "1", "NEW_DATA (1 = NEW)", 0, "NEW_DATA", 1);
    emit(in, "   *wx%1lX = (uint16)*%s;\n", w, "in1");
    read_items(msg);
}

void gen_sim_can_write_msg(block_rec& msg) {
    if (msg.work[0] == 0) return;
    write_items(msg);
}

// A triggered message: its items hold the values of the frame last sent.
void gen_sim_can_msg(block_rec& msg) {
    if (msg.work[0] == 0) return;
    write_items(msg);
}

// An SDO transfer: the download's items as the block packs them, then the upload
// reply's items, which the simulation build answers on every pass.
void gen_sim_co_sdo(block_rec& sdo) {
    if (sdo.work[0] == 0) return;
    write_items(sdo);
    read_items(sdo);
}

// The status values of a network or port status block, in the order of their
// registers: default, description, suffix, boolean.
struct status_point {
    const char* def;
    const char* text;
    const char* suffix;
    int boolean;
};
const status_point k_p_stat_points[] = {
    {"0", "LNK_ERR", "LNK_ERR", 1}, {"0", "LNK_ALM", "LNK_ALM", 1}, {"0", "BKUP_ERR", "BKUP_ERR", 1}};
const status_point k_copen_points[] = {
    {"1.5", "CAN_LOAD", "CAN_LOAD", 0},
    {"0", "RXTXERRS", "RXTXERRS", 0},
    {"0", "BUS_OFF", "BUS_OFF", 1},
    {"0", "TX Status (0=OK; 1=warn; 2=warn+error)", "TX_Status", 0},
    {"0", "RX Status (0=OK; 1=warn; 2=warn+error)", "RX_Status", 0},
    {"0", "TXOVRFLOW", "TXOVRFLOW", 0},
    {"0", "RXOVRFLOW", "RXOVRFLOW", 0},
    {"2", "STATE (0=pre-op; 1=init; 2=operational; 3=faulted)", "STATE", 0},
    {"5", "NMT_STATUS (0=bootup; 4=stopped; 5=op; 127=pre-op)", "NMT_STATUS", 0}};
const status_point k_rt_points[] = {{"0", "RXTXERRS", "RXTXERRS", 0},
                                    {"0", "BUS_OFF", "BUS_OFF", 1},
                                    {"0", "TXOVRFLOW", "TXOVRFLOW", 0},
                                    {"0", "RXOVRFLOW", "RXOVRFLOW", 0},
                                    {"5", "RX NMT_STATUS (0=bootup; 4=stopped; 5=op; 127=pre-op)", "NMT_STATUS", 0}};

// A block whose code reads no status registers (a disabled network) has none.
template <size_t N>
void status_points(block_rec& b, const status_point (&points)[N]) {
    const unsigned long w1 = static_cast<unsigned long>(static_cast<unsigned int>(b.work[can_sim_status_base]));
    if (w1 == 0) return;
    FILE* in = sim_input_stream();
    for (size_t k = 0; k < N; ++k) {
        const unsigned long r = w1 + 16ul * k;
        declare_sim_reg16(r, 1);
        add_sim_io_point("in1", 1, r, 0, b, points[k].def, points[k].text, 0, points[k].suffix, points[k].boolean);
        emit(in, "   *wx%1lX = (uint16)*%s;\n", r, "in1");
    }
}

void each_named(block_rec& b, int pos, void (*model)(block_rec&)) {
    if (pos >= b.field_count()) return;
    for (const field_rec& f : b.fields[pos].instances)
        if (block_rec* x = block_named_by(f)) model(*x);
}

// ---- CANopen devices ----

// One item of a device's model: suffix, description, kind (A a REAL, I an integer,
// B a byte or word, W a word), the sent items' scaling (100 or 1/1000, 0 none),
// boolean.
struct device_item {
    const char* suffix;
    const char* text;
    char kind;
    int scale;
    int boolean;
};
struct device_model {
    const char* type;
    int n;         // item n lies at the device's base W
    int received;  // the first items received, the others sent
    std::vector<device_item> items;
};
constexpr int k_times_100 = 1, k_over_1000 = 2;

const std::vector<device_model>& device_models() {
    static const std::vector<device_model> models = {
        {"CO_KSV",
         21,
         15,
         {{"POS_FDBK", "Position Feedback", 'A', 0, 0},
          {"STS_BYTE", "Status Byte (TxPDO1)", 'B', 0, 0},
          {"IN_VOLT", "Input Voltage", 'A', 0, 0},
          {"ELEC_TEMP", "Electrical Temperature", 'A', 0, 0},
          {"EFICIENCY", "Efficiency", 'A', 0, 0},
          {"ANALOG_DMD", "Analog Demand", 'A', 0, 0},
          {"CUR_FDBK", "Current Feedback", 'A', 0, 0},
          {"CUR_FDBK_F", "Current Feedback Filtered", 'A', 0, 0},
          {"POS_RDBK_1", "Position 1 Feedback", 'A', 0, 0},
          {"POS_RDBK_2", "Position 2 Feedback", 'A', 0, 0},
          {"STS_ERR1_L", "StErrStatus1 (Low Byte)", 'B', 0, 0},
          {"STS_ERR1_H", "StErrStatus1 (Hi Byte)", 'B', 0, 0},
          {"STS_ERR2_L", "StErrStatus2 (Low Byte)", 'B', 0, 0},
          {"STS_ERR2_H", "StErrStatus2 (Hi Byte)", 'B', 0, 0},
          {"STS_ERR3_L", "StErrStatus3 (Low Byte)", 'B', 0, 0},
          {"DEMAND", "Demand", 'A', 0, 0},
          {"STS_BYTE_OUT", "Status Byte", 'B', 0, 0},
          {"TRK_MX_DIF", "Maximum Tracking Difference", 'A', k_times_100, 0},
          {"TRK_TIME", "Tracking Time", 'I', 0, 0},
          {"DIFF_ER_MD", "Dual Resolver Difference Mode", 'I', 0, 0},
          {"RES_MX_DF1", "Dual Resolver Max Diff Alarm", 'A', k_times_100, 0},
          {"RES_MX_DF2", "Dual Resolver Max Diff ShutDown", 'A', k_times_100, 0}}},
        {"CO_PXW",
         38,
         21,
         {
          {"POS_FDBK", "Position Feedback", 'A', 0, 0},
          {"CUR_FDBK", "Current Feedback", 'A', 0, 0},
          {"STS_BYTE", "Status Byte", 'B', 0, 0},
          {"DRVR_TEMP", "Driver Temperature", 'A', 0, 0},
          {"INPUT_CUR", "Input Current", 'A', 0, 0},
          {"INPT1_VOLT", "Input #1 Voltage", 'A', 0, 0},
          {"INPT2_VOLT", "Input #2 Voltage", 'A', 0, 0},
          {"POS_RDBK_1", "Position ReadBack #1", 'A', 0, 0},
          {"POS_RDBK_2", "Position ReadBack #2", 'A', 0, 0},
          {"CUR_FDBK_F", "Current Feadback Filtered", 'A', 0, 0},
          {"STERR0", "Status Word 0", 'B', 0, 0},
          {"STERR1", "Status Word 1", 'B', 0, 0},
          {"STERR2", "Status Word 2", 'B', 0, 0},
          {"STERR3", "Status Word 3", 'B', 0, 0},
          {"STERR4", "Status Word 4", 'B', 0, 0},
          {"STERR5", "Status Word 5", 'B', 0, 0},
          {"STERR6", "Status Word 6", 'B', 0, 0},
          {"STERR7", "Status Word 7", 'B', 0, 0},
          {"STERR8", "Status Word 8", 'B', 0, 0},
          {"STERR9", "Status Word 9", 'B', 0, 0},
          {"STERR10", "Status Word 10", 'B', 0, 0},
          {"DEMAND", "Demand", 'A', 0, 0},
          {"STS_BYTE_OUT", "Status Byte", 'B', 0, 0},
          {"TRK_ALM_LM", "Track Alarm Limit", 'A', 0, 0},
          {"TRK_SD_LIM", "Track ShutDown Limit", 'A', 0, 0},
          {"RES_MX_DF1", "Resolver Max Difference #1", 'A', 0, 0},
          {"RES_MX_DF2", "Resolver Max Difference #2", 'A', 0, 0},
          {"TRK_ALM_TM", "Track Alarm TM", 'A', k_over_1000, 0},
          {"TRK_SD_TM", "Track ShutDown TM", 'A', k_over_1000, 0},
          {"RES_ER_MD", "Resolver Error Mode", 'W', 0, 0},
          {"PE_M_ALLIM", "PE_M_ALLIM", 'A', 0, 0},
          {"PE_M_SDLIM", "PE_M_SDLIM", 'A', 0, 0},
          {"PE_S_ALLIM", "PE_S_ALLIM", 'A', 0, 0},
          {"PE_S_SDLIM", "PE_S_SDLIM", 'A', 0, 0},
          {"PE_M_ALTM", "PE_M_ALTM", 'A', k_over_1000, 0},
          {"PE_M_SDTM", "PE_M_SDTM", 'A', k_over_1000, 0},
          {"PE_S_ALTM", "PE_S_ALTM", 'A', k_over_1000, 0},
          {"PE_S_SDTM", "PE_S_SDTM", 'A', k_over_1000, 0}}},
        {"CO_MZL",
         21,
         21,
         {
          {"POS_RDBK", "Position Readback", 'A', 0, 0},
          {"CURENT_DMD", "Current Demand", 'A', 0, 0},
          {"STS_BYTE", "Status Byte", 'B', 0, 0},
          {"ANALOG_DMD", "Analog Demand", 'A', 0, 0},
          {"COPEN_DMD", "CANOpen Demand", 'A', 0, 0},
          {"POSN_DMD", "Position Demand", 'A', 0, 0},
          {"MA_OUT", "MilliAmps Out", 'A', 0, 0},
          {"POS_RDBK_1", "Position ReadBack #1", 'A', 0, 0},
          {"POS_RDBK_2", "Position ReadBack #2", 'A', 0, 0},
          {"FDBK_V_1A", "Feedback Voltage 1A", 'A', 0, 0},
          {"FDBK_V_1B", "Feedback Voltage 1B", 'A', 0, 0},
          {"FDBK_V_2A", "Feedback Voltage 2A", 'A', 0, 0},
          {"FDBK_V_2B", "Feedback Voltage 2B", 'A', 0, 0},
          {"ACT_OHMS", "Actuator Ohms", 'I', 0, 0},
          {"SPC_CAL_ST", "Calibration Status", 'I', 0, 0},
          {"OP_STATUS", "Operational Status", 'I', 0, 0},
          {"ACTIVE_DMD", "Active Demand", 'I', 0, 1},
          {"STS_BYTE_OUT", "Status BYTE 0", 'I', 0, 0},
          {"STS_BYTE1_OUT", "Status BYTE 1", 'I', 0, 0},
          {"STS_BYTE2_OUT", "Status BYTE 2", 'I', 0, 0},
          {"STS_BYTE3_OUT", "Status BYTE 3", 'I', 0, 0},
          {"DEMAND", "Actuator Demand", 'A', 0, 0},
          {"STS_BYTE_OUT", "Status Byte", 'B', 0, 0},
          {"KP", "KP Value", 'A', 0, 0},
          {"KI", "KI Value", 'A', 0, 0},
          {"NULL_I", "Null Current", 'A', 0, 0},
          {"NULL_I_OFF", "Null Current Offset", 'A', 0, 0},
          {"MA_MIN_POS", "MilliAmps at the Min Position", 'A', 0, 0},
          {"MA_MAX_POS", "MilliAmps at the Max Position", 'A', 0, 0},
          {"MANUAL_IN", "Manual Input Demand", 'A', 0, 0},
          {"SPC_CAL_ST", "Calibration Status Register", 'I', 0, 0},
          {"CAL_STAT_R", "Calibration Command", 'I', 0, 0},
          {"FB_DIF_ALM", "Dual Rsolver Max Diff Alarm", 'A', 0, 1},
          {"FB_DIF_SD", "Dual Rsolver Max Diff ShutDown", 'A', 0, 1}}},
        {"CO_ULVAR",
         35,
         33,
         {
          {"ACTUAL_POS", "Actual Position", 'A', 0, 0},
          {"DES_POS", "Desired Position", 'A', 0, 0},
          {"ABS_FGP_IN", "ABS_FGP_IN", 'A', 0, 0},
          {"DELTA_FGP", "DELTA_FGP", 'A', 0, 0},
          {"FUEL_TEMP", "Fuel Temperature", 'A', 0, 0},
          {"DES_FLOW", "Desired Flow", 'A', 0, 0},
          {"CALC_FLOW", "Calculated Flow", 'A', 0, 0},
          {"STATUS_OK", "STATUS_OK", 'B', 0, 1},
          {"HOLD_POS", "HOLD_POS", 'B', 0, 1},
          {"NO_PRESS", "NO_PRESS", 'B', 0, 1},
          {"NO_FLOW", "NO_FLOW", 'B', 0, 1},
          {"FLOW_LMTD", "FLOW_LMTD", 'B', 0, 1},
          {"POS_ERR", "POS_ERR", 'B', 0, 1},
          {"CPUTEMP_HI", "CPUTEMP_HI", 'B', 0, 1},
          {"CT_SNR_FLT", "CT_SNR_FLT", 'B', 0, 1},
          {"GT_SNR_FLT", "GT_SNR_FLT", 'B', 0, 1},
          {"DP_SNR_FLT", "DP_SNR_FLT", 'B', 0, 1},
          {"GP_SNR_FLT", "GP_SNR_FLT", 'B', 0, 1},
          {"CC_SNR_FLT", "CC_SNR_FLT", 'B', 0, 1},
          {"PS_SNR_FLT", "PS_SNR_FLT", 'B', 0, 1},
          {"AN_DMD_FLT", "AN_DMD_FLT", 'B', 0, 1},
          {"PWMDMD_FLT", "PWMDMD_FLT", 'B', 0, 1},
          {"BATT_LO", "BATT_LO", 'B', 0, 1},
          {"FGT_LO_ERR", "FGT_LO_ERR", 'B', 0, 1},
          {"DP_LO_ERR", "DP_LO_ERR", 'B', 0, 1},
          {"FGP_LO_ERR", "FGP_LO_ERR", 'B', 0, 1},
          {"BATT_HI", "BATT_HI", 'B', 0, 1},
          {"FGT_HI_ERR", "FGT_HI_ERR", 'B', 0, 1},
          {"DP_HI_ERR", "DP_HI_ERR", 'B', 0, 1},
          {"FGP_HI_ERR", "FGP_HI_ERR", 'B', 0, 1},
          {"DEMAND_FLT", "DEMAND_FLT", 'B', 0, 1},
          {"TJ_SHUTDN", "TJ_SHUTDN", 'B', 0, 1},
          {"TJ_INT_FLT", "TJ_INT_FLT", 'B', 0, 1},
          {"SPEC_GRVTY", "Specific Gravity", 'A', 0, 0},
          {"SPEC_HEATS", "Specific Heat", 'A', 0, 0},
          {"DEMAND", "Demand", 'A', 0, 0}}},
    };
    return models;
}

const device_model* device_model_of(const block_rec& b) {
    for (const device_model& m : device_models())
        if (tname(b) == m.type) return &m;
    return nullptr;
}

// A device whose block code was not written (disabled by a constant, or its network)
// has no slots and no points.
void gen_sim_co_device(block_rec& dev, const device_model& m) {
    const unsigned long w = base_of(dev);
    if (w == 0) return;
    FILE* in = sim_input_stream();
    FILE* out = sim_output_stream();
    for (size_t k = 0; k < m.items.size(); ++k) {
        const device_item& it = m.items[k];
        const bool received = static_cast<int>(k) < m.received;
        const unsigned long s = w - 16ul * static_cast<unsigned long>(m.n) + 16ul * k;
        const unsigned long r = received ? s - k_device_received_offset : s;
        if (received) {
            if (it.kind == 'B') {
                declare_sim_reg16(r, 1);
                add_sim_io_point("in1", 1, r, 0, dev, "", it.text, 0, it.suffix, it.boolean);
                emit(in, "   *wx%1lX = (uint16)*%s;\n", r, "in1");
                continue;
            }
            declare_sim_reg16(r + 2, 1);
            declare_sim_reg16(r, 1);
            add_sim_io_point("in1", 1, r, 0, dev, "", it.text, 0, it.suffix, it.boolean);
            emit(in, it.kind == 'A' ? "   CanReadA(%s, (uint16 *)wx%1lX, (uint16 *)wx%1lX);\n"
                                    : "   CanReadI(%s, (uint16 *)wx%1lX, (uint16 *)wx%1lX);\n",
                 "in1", r + 2, r);
            continue;
        }
        if (it.kind == 'A' || it.kind == 'I') {
            declare_sim_reg16(r + 2, 2);
            declare_sim_reg16(r, 2);
            emit(out, it.kind == 'A' ? "   CanWriteA(&%s, (uint16 *)wx%1lX, (uint16 *)wx%1lX);\n"
                                     : "   CanWriteI(&%s, (uint16 *)wx%1lX, (uint16 *)wx%1lX);\n",
                 "out1", r + 2, r);
            if (it.scale == k_times_100) emit(out, "   %s*=100.0;\n", "out1");
            if (it.scale == k_over_1000) emit(out, "   %s/=1000.0;\n", "out1");
        } else if (it.kind == 'B') {
            declare_sim_reg16(r, 3);
            emit(out, "   %s = (float)*(uint16 *)wx%1lX;\n", "out1", r);
        } else {
            declare_sim_reg16(r, 2);
            emit(out, "   %s = (float)*wx%1lX;\n", "out1", r);
        }
        add_sim_io_point("out1", 2, r, 0, dev, "", it.text, 0, it.suffix, it.boolean);
    }
}

void copen_device(block_rec& b) {
    const std::string type = tname(b);
    if (type == "CAN_READ")
        gen_sim_can_read_msg(b);
    else if (type == "CAN_WRITE")
        gen_sim_can_write_msg(b);
    else if (type == "FX_AIO_10C")
        gen_fx_aio_10c_sim_points(b);
    else if (gen_fx_node_sim_points(b))
        return;
    else if (const device_model* m = device_model_of(b))
        gen_sim_co_device(b, *m);
    else
        refuse_can_block(b);
}

void copen_message(block_rec& b) {
    const std::string type = tname(b);
    if (type == "CAN_MSG")
        gen_sim_can_msg(b);
    else if (type == "CO_SDO")
        gen_sim_co_sdo(b);
    else
        refuse_can_block(b);
}

void gen_sim_copen_ntw(block_rec& ntw) {
    status_points(ntw, k_copen_points);
    each_named(ntw, copen_ntw::RPTpdo, copen_device);
    each_named(ntw, copen_ntw::RPTnmt, copen_message);
}

// The I/O nodes of a real-time network: a node on two networks is mapped by the
// listing that meets it last.
void gen_sim_rt_can_ntw(block_rec& ntw) {
    status_points(ntw, k_rt_points);
    each_named(ntw, rt_ntw::RPT_RT_DEV, [](block_rec& b) {
        if (!gen_fx_node_rt_sim_points(b)) refuse_can_block(b);
    });
}

void gen_sim_can_p_stat(block_rec& stat) { status_points(stat, k_p_stat_points); }

void gen_sim_custom_ntw(block_rec& ntw) {
    each_named(ntw, custom_ntw::RPTtx, [](block_rec& b) {
        if (tname(b) == "CAN_WRITE") gen_sim_can_write_msg(b);
    });
    each_named(ntw, custom_ntw::RPTmsg, [](block_rec& b) {
        if (tname(b) == "CAN_MSG") gen_sim_can_msg(b);
    });
    each_named(ntw, custom_ntw::RPTrcv, [](block_rec& b) {
        if (tname(b) == "CAN_READ") gen_sim_can_read_msg(b);
    });
}

void port_network(block_rec& ntw) {
    const std::string type = tname(ntw);
    if (type == "COPEN_NTW")
        gen_sim_copen_ntw(ntw);
    else if (type == "CUSTOM_NTW")
        gen_sim_custom_ntw(ntw);
    else if (type == "RT_CAN_NTW")
        gen_sim_rt_can_ntw(ntw);
}
}  // namespace

// The models of the data items.
void gen_sim_can_read_b(block_rec& item, sim_can_item_site& s) {
    if (inputs(s)) read_word(item, 1);
}
void gen_sim_can_read_byte(block_rec& item, sim_can_item_site& s) {
    if (inputs(s)) read_word(item, 0);
}
void gen_sim_can_read_a(block_rec& item, sim_can_item_site& s) {
    if (inputs(s)) read_pair(item, "CanReadA");
}
void gen_sim_can_read_i(block_rec& item, sim_can_item_site& s) {
    if (inputs(s)) read_pair(item, "CanReadI");
}
void gen_sim_can_write_b(block_rec& item, sim_can_item_site& s) {
    if (!inputs(s)) write_word(item, 1);
}
void gen_sim_can_write_byte(block_rec& item, sim_can_item_site& s) {
    if (!inputs(s)) write_word(item, 0);
}
void gen_sim_can_write_a(block_rec& item, sim_can_item_site& s) {
    if (!inputs(s)) write_pair(item, "CanWriteA");
}
void gen_sim_can_write_i(block_rec& item, sim_can_item_site& s) {
    if (!inputs(s)) write_pair(item, "CanWriteI");
}

void gen_sim_can_networks(block_rec& port) {
    each_named(port, can_port_f::RPT, port_network);
    if (block_rec* stat = block_named_by(gen_field(port, can_port_f::CAN_P_STAT)))
        if (tname(*stat) == "CAN_P_STAT") gen_sim_can_p_stat(*stat);
}

void reset_sim_can_models() { reset_can_sim_registers(); }

void gen_sim_rt_can_ntw_nodes(block_rec& ntw) { gen_sim_rt_can_ntw(ntw); }
