// The node generator's plan of a node and its declarations: the message table, the
// node's variables, its channel tables and its record.
#include "can/fx_node.h"

#include <cstring>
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

namespace fx_node_impl {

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
                    con_error("\n\nERROR: %s Found in more than two RT_CAN_NTW blocks.\n\n\n\n", c(node.name));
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
        con_error("\n\nERROR: Illegal redundant Mavren configuration.\n");
        con_error("       %s found on multiple chassis.\n\n\n\n", c(node.name));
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

const char* node_plan::text(int pos) const { return gen_text(node, pos).c_str(); }

node_plan plan_node(const fx_layout& lay, block_rec& node) {
    node_plan np(lay, node);
    np.nets = find_networks(node);
    np.port1 = np.nets.l1;
    // Inputs the node code tests every pass: one left open without a default would
    // leave the comparison without its left side.
    for (int pos : {lay.nf.enable, lay.nf.node_init, lay.nf.comm_rst, lay.nf.node_t_en})
        if (gen_text(node, pos).empty()) refuse_field(node, gen_field(node, pos), "has no value");
    np.sdo1 = ((node.work[fx_work::node_port_word] >> 24) & 0x7F) + 1;
    np.cname = block_cname(node);
    np.period_ms = group_period_ms(node.rategroup);
    np.rc0 = rc(0.0);
    np.rc9 = rc(9.0);
    np.rc10 = rc(10.0);
    np.rc100 = rc(100.0);
    np.status = "((CO_FX_PLUS_Status*)CO_FX_PLUS_" + np.cname + ".Status_)->";

    // Which messages the node sends: one whose channels name a point.
    for (const fx_message& m : lay.msgs) np.present.push_back(message_connected(node, lay, m));
    // An output node: its read-back is there when enabled, its outputs when a slot
    // names a point.
    if (lay.outputs) {
        np.present[0] = readback_enabled(node);
        for (int k = 1; k <= lay.channels; ++k)
            if (channel_point(node, lay, k) != nullptr) np.outputs_used = true;
    }
    // The analog node: its read-back with an output point and the read-back enabled.
    if (lay.analog) {
        np.outputs_used = analog_outputs_used(node, lay);
        np.present[0] = np.outputs_used && readback_enabled(node);
    }

    // On a real-time network: the period of each message the node sends (0: not
    // sent), of the read-back and the outputs for an output node.
    np.rt = np.nets.real_time;
    np.two_ports = np.nets.l2 != 0;
    np.rt_period.assign(lay.msgs.size(), 0);
    if (np.rt) {
        for (size_t i = 0; i < lay.msgs.size(); ++i)
            for (int k = lay.msgs[i].first_ch; k <= lay.msgs[i].last_ch; ++k)
                if (block_rec* pt = channel_point(node, lay, k)) {
                    const int pp = point_period_ms(*pt);
                    if (np.rt_period[i] == 0 || pp < np.rt_period[i]) np.rt_period[i] = pp;
                }
        if (lay.outputs || lay.analog) {
            np.rt_tx_period = np.rt_period[0];
            if (lay.analog && np.rt_tx_period == 0)
                np.rt_period[0] = 0;  // no output point: no read-back either
            else
                np.rt_period[0] = readback_enabled(node) ? np.rt_tx_period : group_period_ms(slowest_active_rg);
            np.outputs_used = np.rt_tx_period != 0;
        }
        for (size_t i = 0; i < lay.msgs.size(); ++i) np.present[i] = np.rt_period[i] != 0;
        // The scan rate is that of a CANopen network; here the slots decide.
        if (gen_field(node, lay.nf.ht_scan_rt).producer != nullptr)
            con_error("\n\nWARNING: %s.HT_SCAN_RT not used when used with RT_CAN_NTW.\n\n", c(node.name));
    }
    // The slip counters of each port; the second port's only for a node on two networks.
    for (const fx_message& m : lay.msgs)
        np.pdo_slips.push_back("CoFXPlusPDOSlipCount" + np.cname + "_" + std::to_string(m.m) + "_1");
    np.sdo_slip = "CoFXPlusSDOSlipCount" + np.cname + "_1_1";
    for (const fx_message& m : lay.msgs)
        np.pdo_slips2.push_back("CoFXPlusPDOSlipCount" + np.cname + "_" + std::to_string(m.m) + "_2");
    np.sdo_slip2 = "CoFXPlusSDOSlipCount" + np.cname + "_1_2";
    // The second port's rates start like the first's; a node with one port has none.
    np.rate2_start = np.two_ports ? np.rc0 : std::string("MAX_REAL_VALUE");
    const int word2 = node.work[fx_work::node_port_word_2];
    np.port2 = np.nets.l2;
    np.sdo2 = ((word2 >> 24) & 0x7F) + 1;
    np.tx2 = (word2 >> 12) & 0xFFF;
    np.tx1 = (node.work[fx_work::node_port_word] >> 12) & 0xFFF;
    return np;
}


// The message table the runtime reads each message's period from: on a real-time
// network the periods and slot times, else pointers to the scan rate.
void gen_node_msg_info(const node_plan& np) {
    const fx_layout& lay = np.lay;
    block_rec& node = np.node;
    FILE* hdr = output_streams.tmp_hdr;
    FILE* ram = output_streams.tmp_ram;
    if (np.rt) {
        emit(hdr, "#define %s_REAL_TIME 1\n", np.id());
        // Row 0: the periods in ms of the node's messages; row 1: their times in the
        // network cycle, the later of the two networks' for a node on two.
        emit(hdr, "extern const uint32 CO_FX_PLUS_%s_Node_Msg_Info[2][4];\n", np.id());
        if (lay.analog) {
            // The analog node: its inputs 1-4, inputs 5-8, read-back and outputs, in
            // the order the node takes their timing; the times are those of its
            // messages 1 (inputs 1-4), 2 (inputs 5-8) and 3 (read-back) in the slots.
            emit(hdr, "extern const uint32 CO_FX_PLUS_%s_Node_Tx_Msg_Info;\n", np.id());
            emit(ram, "const uint32 CO_FX_PLUS_%s_Node_Tx_Msg_Info = 0x%X;\n", np.id(), static_cast<unsigned>(np.rt_tx_period));
            emit(ram, "const uint32 CO_FX_PLUS_%s_Node_Msg_Info[2][4] = \n", np.id());
            emit(ram, "{\n");
            emit(ram, "{0x%X,0x%X,0x%X,0x%X},\n", static_cast<unsigned>(np.rt_period[1]),
                 static_cast<unsigned>(np.rt_period[2]), static_cast<unsigned>(np.rt_period[0]),
                 static_cast<unsigned>(np.rt_tx_period));
            emit(ram, "{");
            for (int i : {1, 2, 0}) {
                const int n = i == 0 ? 3 : i;
                if (np.rt_period[static_cast<size_t>(i)] == 0)
                    emit(ram, "0,");
                else if (node.work[fx_work::node_ntw_count] == 2)
                    emit(ram, "max(%s_MSG_OFFSET_%d, %s_MSG_OFFSET_%d_R),", np.id(), n, np.id(), n);
                else
                    emit(ram, "%s_MSG_OFFSET_%d,", np.id(), n);
            }
            emit(ram, "0}\n");
            emit(ram, "};\n");
        } else {
        if (lay.outputs) {
            emit(hdr, "extern const uint32 CO_FX_PLUS_%s_Node_Tx_Msg_Info;\n", np.id());
            emit(ram, "const uint32 CO_FX_PLUS_%s_Node_Tx_Msg_Info = 0x%X;\n", np.id(), static_cast<unsigned>(np.rt_tx_period));
        }
        emit(ram, "const uint32 CO_FX_PLUS_%s_Node_Msg_Info[2][4] = \n", np.id());
        emit(ram, "{\n");
        unsigned row0[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < lay.msgs.size() && i < 4; ++i) row0[i] = static_cast<unsigned>(np.rt_period[i]);
        if (lay.outputs) row0[1] = static_cast<unsigned>(np.rt_tx_period);
        emit(ram, "{0x%X,0x%X,0x%X,0},\n", row0[0], row0[1], row0[2]);
        emit(ram, "{");
        for (size_t i = 0; i < 2; ++i) {
            if (i >= lay.msgs.size() || np.rt_period[i] == 0)
                emit(ram, "0,");
            else if (node.work[fx_work::node_ntw_count] == 2)
                emit(ram, "max(%s_MSG_OFFSET_%d, %s_MSG_OFFSET_%d_R),", np.id(), static_cast<int>(i) + 1, np.id(),
                     static_cast<int>(i) + 1);
            else
                emit(ram, "%s_MSG_OFFSET_%d,", np.id(), static_cast<int>(i) + 1);
        }
        emit(ram, "0");
        emit(ram, ",0}\n");
        emit(ram, "};\n");
        if (!lay.outputs) {
            emit(hdr, "extern int *CO_FX_PLUS_%s_Node_Tx_Msg_Info;\n", np.id());
            emit(ram, "int *CO_FX_PLUS_%s_Node_Tx_Msg_Info = 0;\n", np.id());
        }
        }
    }
    if (!np.rt) {
    emit(hdr, "#define %s_REAL_TIME 0\n", np.id());
    emit(hdr, "extern int %s_scan_rate;\n", np.id());
    emit(ram, "int %s_scan_rate;\n", np.id());
    emit(hdr, "extern int %s_scan_rate_0;\n", np.id());
    emit(ram, "int %s_scan_rate_0 = 0;\n", np.id());
    emit(hdr, "extern int *CO_FX_PLUS_%s_Node_Msg_Info[3];\n", np.id());
    emit(ram, "int *CO_FX_PLUS_%s_Node_Msg_Info[3] = \n", np.id());
    emit(ram, "{\n");
    for (int i = 0; i < 3; ++i) {
        bool sends = false;
        for (size_t k = 0; k < lay.msgs.size(); ++k)
            if (info_of(lay, lay.msgs[k]) == i && np.present[k]) sends = true;
        if (lay.outputs && i == 1) sends = np.outputs_used;
        emit(ram, sends ? "(int*)&%s_scan_rate%s" : "(int*)&%s_scan_rate_0%s", np.id(), i == 2 ? "\n" : ", ");
    }
    emit(ram, "};\n");
    emit(hdr, "extern int *CO_FX_PLUS_%s_Node_Tx_Msg_Info;\n", np.id());
    if (lay.outputs || lay.analog)
        emit(ram, np.outputs_used ? "int *CO_FX_PLUS_%s_Node_Tx_Msg_Info = (int*)&%s_scan_rate;\n"
                               : "int *CO_FX_PLUS_%s_Node_Tx_Msg_Info = (int*)&%s_scan_rate_0;\n",
             np.id(), np.id());
    else
        emit(ram, "int *CO_FX_PLUS_%s_Node_Tx_Msg_Info = 0;\n", np.id());
    }
}

namespace {

// The head of a node's channel configuration table (its declaration in the header),
// `extra` added to its column count.
void open_config_data(const node_plan& np, const char* extra) {
    const fx_layout& lay = np.lay;
    emit(output_streams.tmp_hdr, "extern const uint32 CO_FX_PLUS_%s_Chan_Config_Data[%s][%s%s];\n", np.id(), lay.num_chan,
         lay.cfg_sdo, extra);
    emit(output_streams.tmp_ram, "const uint32 CO_FX_PLUS_%s_Chan_Config_Data[%s][%s%s] = \n", np.id(), lay.num_chan,
         lay.cfg_sdo, extra);
    emit(output_streams.tmp_ram, "{\n");
}

// The channel table the node's record points to: per channel the storage of its value
// word, its configuration status and its fault flag (fields `value`, `status`, `fault`
// of the channel's block); NULL for a channel no block names.
void emit_chan_vars(const node_plan& np, int value, int status, int fault) {
    const fx_layout& lay = np.lay;
    FILE* ram = output_streams.tmp_ram;
    emit(ram, "const CO_FX_PLUS_Chan CO_FX_PLUS_%s_Chan_Vars[%s] = \n", np.id(), lay.num_chan);
    emit(ram, "{\n");
    for (int k = 1; k <= lay.channels; ++k) {
        block_rec* p = channel_point(np.node, lay, k);
        if (p == nullptr) {
            emit(ram, "   {(int*)NULL, (int*)NULL, (QXBOOLEAN*)NULL},\n");
            continue;
        }
        for (int pos : {value, status, fault}) require_storage(*p, pos);
        emit(ram, "   {");
        emit(ram, "(int*)&%s, ", c(gen_text(*p, value)));
        emit(ram, "(int*)&%s, ", c(gen_text(*p, status)));
        emit(ram, "(QXBOOLEAN*)&%s, ", c(gen_text(*p, fault)));
        emit(ram, "},\n");
    }
    emit(ram, "};\n");
}

}  // namespace

// The node's runtime variables and the channel tables its record points to.
void gen_node_variables(const node_plan& np) {
    const fx_layout& lay = np.lay;
    block_rec& node = np.node;
    FILE* hdr = output_streams.tmp_hdr;
    FILE* ram = output_streams.tmp_ram;
    emit(ram, "uint32 CO_FX_PLUS_%s_Msg_Sdo_Stat = 0;\n", np.id());
    emit(ram, "uint32 CO_FX_PLUS_%s_Sync_Rate = %d;\n", np.id(), group_period_ms(slowest_active_rg) * 1000);
    emit(ram, "int   %s_Serial_Num_Tmp = 0;\n", np.id());
    emit(hdr, "extern int %s_Serial_Num_Tmp;\n", np.id());
    emit(hdr, "extern uint8 %s_Comm_Rst_1;\n", np.id());
    emit(hdr, "extern uint8 %s_Comm_Rst_2;\n", np.id());
    emit(ram, "uint8 %s_Comm_Rst_1 = 0;\n", np.id());
    emit(ram, "uint8 %s_Comm_Rst_2 = 0;\n", np.id());
    emit(ram, "uint8 %s_Chan_Count = 1;\n", np.id());
    emit(ram, "uint8 %s_Chan_Cnfg_Sdo_Count = 0;\n", np.id());
    emit(ram, "uint8 %s_This_Port = 0;\n", np.id());
    emit(ram, "uint8 %s_Node_Diag = 0;\n", np.id());
    emit(ram, "uint8 %s_Current_SDO = 0;\n", np.id());
    emit(ram, "uint8 %s_Node_Temp = 0;\n", np.id());
    emit(hdr, "extern int %s_NODE_ID;\n", np.id());
    emit(ram, "int %s_NODE_ID;\n", np.id());

    // The channel tables the record points to.
    emit(hdr, "extern const CO_FX_PLUS_Chan CO_FX_PLUS_%s_Chan_Vars[%s];\n", np.id(), lay.num_chan);
    if (lay.thermocouple) {
        // Per channel: its cold-junction word, its configuration status and its fault
        // flag, and the three values the node is configured with.
        emit_chan_vars(np, tc::CJ_RAW, tc::SDO_STAT, tc::FAULT);
        open_config_data(np, "");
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
        open_config_data(np, "");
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
        emit_chan_vars(np, rtd::FX_RTD, rtd::SDO_STAT, rtd::FAULT);
    } else {
        // No configuration SDOs: a table of one column that the runtime never reads,
        // so that the array is not of size zero.
        open_config_data(np, "+1");
        emit(ram, lay.outputs ? "/* {DeviceType, Failmode, Units} */\n" : "/* {DeviceType, Units} */\n");
        // The analog node has a row for each input.
        for (int k = 1; k <= (lay.analog ? 8 : lay.channels); ++k) emit(ram, "   {0},\n");
        emit(ram, "};\n");
        emit(ram, "const CO_FX_PLUS_Chan CO_FX_PLUS_%s_Chan_Vars[%s] = \n", np.id(), lay.num_chan);
        emit(ram, "{\n");
        for (int k = 1; k <= lay.channels; ++k) emit(ram, "   {(int*)NULL, (int*)NULL, (QXBOOLEAN*)NULL},\n");
        emit(ram, "};\n");
    }
}

// The slip counters of its ports and the node's record.
void gen_node_record(const node_plan& np) {
    const fx_layout& lay = np.lay;
    block_rec& node = np.node;
    FILE* hdr = output_streams.tmp_hdr;
    FILE* ram = output_streams.tmp_ram;
    for (const std::string& s : np.pdo_slips) {
        emit(hdr, "extern int16 %s;\n", c(s));
        emit(ram, "int16 %s;\n", c(s));
    }
    emit(hdr, "extern int16 %s;\n", c(np.sdo_slip));
    emit(ram, "int16 %s;\n", c(np.sdo_slip));
    // The second port's counters, for a node on two networks.
    if (np.two_ports) {
        for (const std::string& x : np.pdo_slips2) {
            emit(hdr, "extern int16 %s;\n", c(x));
            emit(ram, "int16 %s;\n", c(x));
        }
        emit(hdr, "extern int16 %s;\n", c(np.sdo_slip2));
        emit(ram, "int16 %s;\n", c(np.sdo_slip2));
    }

    for (int pos : {lay.timer_t, lay.status, lay.vendor, lay.part, lay.rev, lay.serial, lay.node_func, lay.sdo_stat,
                    lay.rd_id_stat, lay.sw_ver, lay.device_nm, lay.cfg_fault, lay.id_fault})
        require_storage(node, pos);
    emit(hdr, "extern CO_FX_PLUS_Block CO_FX_PLUS_%s;\n", np.id());
    emit(ram, "CO_FX_PLUS_Block CO_FX_PLUS_%s = \n", np.id());
    emit(ram, "{\n");
    emit(ram, "   (SdoCommunicationStruct*)&cSdo%d%c,\n", np.sdo1, np.port1);
    emit(ram, "   (NmtErrorControlStruct*)&NmtErrCntrlSt%d%c,\n", np.sdo1, np.port1);
    emit(ram, "   (int*)&CO_FX_PLUS_%s_Node_Msg_Info,\n", np.id());
    emit(ram, "   (int*)&CO_FX_PLUS_%s_Node_Tx_Msg_Info,\n", np.id());
    for (int pos : {lay.timer_t, lay.status, lay.vendor, lay.part, lay.rev, lay.serial}) emit(ram, "   (int*)&%s,\n", np.text(pos));
    emit(ram, "   (int*)&%s_Serial_Num_Tmp,\n", np.id());
    for (int pos : {lay.node_func, lay.sdo_stat, lay.rd_id_stat}) emit(ram, "   (int*)&%s,\n", np.text(pos));
    emit(ram, "   (int*)&CO_FX_PLUS_%s_Msg_Sdo_Stat,\n", np.id());
    emit(ram, "   (int*)&%s_NODE_ID,\n", np.id());
    emit(ram, "   (uint32*)&CO_FX_PLUS_%s_Chan_Config_Data,\n", np.id());
    emit(ram, "   (uint32*)&CO_FX_PLUS_%s_Chan_Vars,\n", np.id());
    emit(ram, "   (uint32*)&CO_FX_PLUS_%s_Sync_Rate,\n", np.id());
    emit(ram, "   (STRNG*)&%s,\n", np.text(lay.sw_ver));
    emit(ram, "   (STRNG*)&%s,\n", np.text(lay.device_nm));
    emit(ram, "   (QXBOOLEAN*)&%s,\n", np.text(lay.cfg_fault));
    emit(ram, "   (QXBOOLEAN*)&%s,\n", np.text(lay.id_fault));
    int type_code = lay.type_code;
    if (lay.thermocouple && unquote(gen_field(node, tc8::FAIL_MODE).value) == "HIGH") type_code = 3;
    emit(ram, "   (%s_REAL_TIME << 31) + (%d << 12) + 1, // set Node Type\n", np.id(), type_code);
    emit(ram, "   %s, //set Num_Channels_\n", lay.num_chan);
    for (const char* m : {"Chan_Count", "Chan_Cnfg_Sdo_Count", "This_Port", "Node_Diag", "Current_SDO", "Node_Temp"})
        emit(ram, "   (uint8*)&%s_%s,\n", np.id(), m);
    emit(ram, "};\n");
}

}  // namespace fx_node_impl
