// The network channel pieces of the node family and the checks of the nodes a network lists.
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

using namespace fx_node_impl;

// ---- Network channel pieces -----------------------------------------------------------------

namespace {

// One port of a node as its network channel piece configures it.
struct port_plan {
    port_plan(const fx_layout& type_layout, block_rec& block) : lay(type_layout), node(block) {}
    const fx_layout& lay;
    block_rec& node;
    int sdo = 0;        // the SDO structure number of the node on the port
    char port = 0;      // the port letter
    int kind = 0;       // 1: CANopen network, 2: real-time network
    int ntw_period_ms = 0;
    std::string ntw_node_id;  // the network's own node id, as the generated code names it
    int ntw_count = 0;        // which of the node's networks this is (1 or 2)
    int word = 0;             // the node's port word on it
    int rx_base = 0;          // the index of its first receive PDO
    std::string cname;        // the node's C name
    std::string node_id;      // the node id as the generated code names it
    std::vector<int> period;  // per message: its period on a real-time network, 1 on a CANopen network, 0: not there
    int rx_entries = 0;       // the receive PDOs the node takes on the port
    bool outputs_sent = false;  // an output node sends its outputs
    bool ao_used = false;       // the analog node's outputs are in use
};

// The node's SDO client and NMT watch on this port, the check of its node id and the
// numbering of its points by channel.
void channel_sdo_and_nmt(const port_plan& pp, FILE* reset) {

    const fx_layout& lay = pp.lay;
    block_rec& node = pp.node;
    emit(reset, "      cSdo%d%c.cCobId = ((cSdo%d%c.cCobId & 0x780) | (%s & 0x7F));\n", pp.sdo, pp.port, pp.sdo, pp.port, c(pp.node_id));
    emit(reset, "      cSdo%d%c.sCobId = ((cSdo%d%c.sCobId & 0x780) | (%s & 0x7F));\n", pp.sdo, pp.port, pp.sdo, pp.port, c(pp.node_id));
    emit(reset, "      cSdo%d%c.NodeID = %s;\n", pp.sdo, pp.port, c(pp.node_id));
    emit(reset, "\n//    %s %s NMTs\n", c(node.name), lay.type);
    emit(reset, "// -----------------------------------\n");
    emit(output_streams.tmp_hdr, "#define MSG_NMT_IDOUT_ID_%s (0x0700 + %s) \n", c(pp.cname), c(pp.node_id));
    // The runtime's watch record is kept by node id: the low seven bits of the node's
    // error-control COB-id.
    emit(reset, "      NmtErrCntrlSt%d%c.NodeId = MSG_NMT_IDOUT_ID_%s & 0x7F;\n", pp.sdo, pp.port, c(pp.cname));
    if (pp.kind == 1) emit(reset, "      ((CO_FX_PLUS_Status*)CO_FX_PLUS_%s.Status_)->Ntw_Init= TRUE;\n", c(pp.cname));

    // A node id that is not a constant must stay within 1..127.
    const field_rec& idf = gen_field(node, lay.nf.node_id);
    if (is_connected(idf)) {
        block_rec* tune = find_tune_block(idf.refname);
        if (tune != nullptr) {
            if (tune->field_count() > k_tune_hi_lim && rc_number(tune->fields[k_tune_hi_lim].value) > 127) {
                con_error("\n\n\nWARNING:  Your Tunable Limit in %s\n", c(node.name));
                con_error("WARNING:  for NODE_ID is above the 127 limit \n");
                coder_exit(2);
            }
        } else if (idf.producer != nullptr) {
            con_error("\n\n\nWARNING:  Your Limit in %s for NODE_ID may be above the 127 limit\n", c(node.name));
            con_error("WARNING:  The input comes from another block and should be limited to 127\n\n\n");
        }
    }
    for (int k = 1; k <= lay.channels; ++k)
        if (block_rec* p = channel_point(node, lay, k)) p->work[can_port_channel] = k;
}

// The periods of the node's messages on this port and the receive PDOs it takes.
void channel_periods(port_plan& pp) {
    const fx_layout& lay = pp.lay;
    block_rec& node = pp.node;
    // Message periods on a real-time network; on a CANopen network every message is there.
    pp.period.assign(lay.msgs.size(), 1);
    // On a CANopen network the output node's read-back is there when it is enabled.
    if (lay.outputs && !readback_enabled(node)) pp.period[0] = 0;
    // The analog node's read-back needs an output as well; without one its receive
    // entry is neither counted nor configured.
    pp.ao_used = lay.analog && analog_outputs_used(node, lay);
    if (lay.analog && !(pp.ao_used && readback_enabled(node))) pp.period[0] = 0;
    pp.rx_entries = lay.rx_count;
    if (lay.analog && !pp.ao_used) pp.rx_entries = 3;
    // On a real-time network the output node sends its outputs when a channel names
    // a point; the read-back comes at their period, or at the slowest group's when
    // it is not enabled.
    pp.outputs_sent = lay.outputs;
    if (pp.kind == 2 && lay.analog) {
        // Inputs at their fastest point; the outputs at their fastest point, their
        // read-back with them when enabled, else at the slowest group in use.
        int o = 0, r = 0;
        for (int k = 1; k <= lay.channels; ++k) {
            block_rec* pt = channel_point(node, lay, k);
            if (pt == nullptr) continue;
            const int point_ms = point_period_ms(*pt);
            int& p = k <= 4 ? pp.period[1] : k <= 8 ? pp.period[2] : o;
            if (p == 1) p = 0;
            if (p == 0 || point_ms < p) p = point_ms;
            if (k > 8) r = readback_enabled(node) ? o : group_period_ms(slowest_active_rg);
        }
        for (int i : {1, 2})
            if (pp.period[static_cast<size_t>(i)] == 1) pp.period[static_cast<size_t>(i)] = 0;
        pp.period[0] = r;
        if (o != 0) {
            const int g = rategrp_index_ms(o);
            if (g >= 0 && g < k_rategroup_rows) ++rategroup_table[g].io_gather_count;
        }
        register_node_msg_timer(pp.period[1], 1, 1, node);
        register_node_msg_timer(pp.period[2], 1, 2, node);
        register_node_msg_timer(pp.period[0], 8, 3, node);
        count_node_rate_group(o);
        if (r == 0) pp.rx_entries = 3;
    } else if (pp.kind == 2 && lay.outputs) {
        int g = 0;
        for (int k = 1; k <= lay.channels; ++k)
            if (block_rec* pt = channel_point(node, lay, k)) {
                const int point_ms = point_period_ms(*pt);
                if (g == 0 || point_ms < g) g = point_ms;
            }
        pp.outputs_sent = g != 0;
        pp.period[0] = readback_enabled(node) ? g : group_period_ms(slowest_active_rg);
        register_node_msg_timer(pp.period[0], 7, 1, node);
        count_node_rate_group(g);
    } else if (pp.kind == 2) {
        for (size_t i = 0; i < lay.msgs.size(); ++i) {
            const fx_message& m = lay.msgs[i];
            int p = 0;
            // Resistance-only RTD messages and millivolt-only thermocouple messages
            // take the node less time to make.
            bool raw_units = true;
            for (int k = m.first_ch; k <= m.last_ch; ++k) {
                block_rec* pt = channel_point(node, lay, k);
                if (pt == nullptr) continue;
                const int point_ms = point_period_ms(*pt);
                if (p == 0 || point_ms < p) p = point_ms;
                if (is(*pt, "FX_RTD") && unquote(gen_field(*pt, rtd::UNITS).value) != "ohms") raw_units = false;
                if (is(*pt, "FX_TC") && unquote(gen_field(*pt, tc::UNITS).value) != "mV") raw_units = false;
            }
            pp.period[i] = p;
            int type = raw_units ? 3 : 2;
            if (lay.thermocouple) type = raw_units ? 5 : 4;
            if (lay.type_code == 5) type = 6;
            register_node_msg_timer(p, type, static_cast<int>(i) + 1, node);
        }
    }
}

// The unpacking of the node's data messages into the Fennix section of the network's rate group.
void channel_unpacking(const port_plan& pp) {
    const fx_layout& lay = pp.lay;
    block_rec& node = pp.node;
    section_stream s;
    if (open_tmpfile(s) == nullptr) {
        con_error("Error In Open of Can Open Co_FX_Plus Tmpfile");
        coder_exit(2);
    }
    for (size_t i = 0; i < lay.msgs.size(); ++i) {
        if (pp.period[i] == 0) continue;
        const fx_message& m = lay.msgs[i];
        const int b = pp.rx_base + m.pdo;
        const std::string& flag = gen_text(node, pp.ntw_count == 2 ? m.new2 : m.new1);
        // In a simulation build no frame arrives: the node's first message counts as
        // received every pass (its points and status values come from registers).
        if (simulate_mode && lay.type_code == 1 && i == 0)
            emit(s.f, "   RxPdoBuffer%c[%d].PdoReceived = TRUE;\n", pp.port, b);
        emit(s.f, "   disable(&ps);\n");
        if (lay.outputs)
            emit(s.f, "   if ((RxPdoBuffer%c[%d].PdoReceived) == TRUE) // NEW_MSG BO %s \n", pp.port, b, c(node.name));
        else
            emit(s.f, "   if ((RxPdoBuffer%c[%d].PdoReceived) == TRUE) // NEW_MSG\n", pp.port, b);
        emit(s.f, "   {\n");
        if (lay.type_code == 1 || (lay.thermocouple && m.m == 2))
            emit(s.f, "      %s = TRUE; //NEW_MSG%d%d\n", c(flag), m.m, pp.ntw_count == 2 ? 2 : 1);
        else
            emit(s.f, "      %s = TRUE;\n", c(flag));
        if (lay.outputs) {
            emit(s.f, "      %s = (RxPdoBuffer%c[%d].RxPdoBuffer[1] << 8) | RxPdoBuffer%c[%d].RxPdoBuffer[0];\n",
                 c(gen_text(node, m.data_lo)), pp.port, b, pp.port, b);
        } else if (m.data_hi < 0 && lay.analog) {
            // The read-back of both outputs: one word of four bytes.
            emit(s.f,
                 "      %s = (RxPdoBuffer%c[%d].RxPdoBuffer[3] << 24) | (RxPdoBuffer%c[%d].RxPdoBuffer[2] << 16) | "
                 "(RxPdoBuffer%c[%d].RxPdoBuffer[1] << 8) | RxPdoBuffer%c[%d].RxPdoBuffer[0];\n",
                 c(gen_text(node, m.data_lo)), pp.port, b, pp.port, b, pp.port, b, pp.port, b);
        } else if (m.data_hi < 0) {
            emit(s.f,
                 "      %s = (RxPdoBuffer%c[%d].RxPdoBuffer[2] << 16) | (RxPdoBuffer%c[%d].RxPdoBuffer[1] << 8) | "
                 "RxPdoBuffer%c[%d].RxPdoBuffer[0];\n",
                 c(gen_text(node, m.data_lo)), pp.port, b, pp.port, b, pp.port, b);
        } else {
            for (int w = 0; w < 2; ++w) {
                const int at = 4 * w;
                emit(s.f,
                     "      %s = (RxPdoBuffer%c[%d].RxPdoBuffer[%d] << 24) | (RxPdoBuffer%c[%d].RxPdoBuffer[%d] << 16) | "
                     "(RxPdoBuffer%c[%d].RxPdoBuffer[%d] << 8) | RxPdoBuffer%c[%d].RxPdoBuffer[%d];\n",
                     c(gen_text(node, w == 0 ? m.data_lo : m.data_hi)), pp.port, b, at + 3, pp.port, b, at + 2, pp.port, b, at + 1, pp.port,
                     b, at);
            }
        }
        emit(s.f, "      RxPdoBuffer%c[%d].PdoReceived = FALSE;\n", pp.port, b);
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
                     frames - pp.ntw_period_ms / 5, lay.outputs ? " //BO RDBK" : "");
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
                     frames - pp.ntw_period_ms / 5);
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
    const int g = rategrp_index_ms(pp.ntw_period_ms);
    if (g >= 3 && g <= 8 &&
        (pp.ntw_period_ms == 5 || pp.ntw_period_ms == 10 || pp.ntw_period_ms == 20 || pp.ntw_period_ms == 40 ||
         pp.ntw_period_ms == 80 || pp.ntw_period_ms == 160))
        append_file(f_Co_FX_Plus_Rg[g].f, s.f);
    close_tmpfile(s);
}

// The PDO COB-ids on this port in the re-initialisation routine; advances the running
// receive and transmit PDO counts.
void channel_cob_ids(const port_plan& pp, FILE* reset, int* rx, int* tx) {
    const fx_layout& lay = pp.lay;
    block_rec& node = pp.node;
    // The PDO COB-ids on this port: the node's receive PDOs, each of them within the
    // count the port is given for the node, so that no entry of another node is touched.
    emit(reset, "\n//    %s %s WRITEs\n", c(node.name), lay.type);
    emit(reset, "// -----------------------------------\n");
    if (lay.outputs && pp.outputs_sent) {
        // The outputs go to the node's first receive PDO (0x200 + its node id); the
        // identifier is bound to the node's own id.
        const int T = (pp.word >> 12) & 0xFFF;
        emit(output_streams.tmp_hdr, "#define MSG4IDOUT_ID_%s ((%d<<8) + 0x0100 + %s) \n", c(pp.cname), 1, c(pp.node_id));
        emit(reset, "      TxPdoCommunicationTable%c%d.CobId = MSG4IDOUT_ID_%s;\n", pp.port, T, c(pp.cname));
        emit(reset, "      TxPdoCommunicationTable%c%d.ChangeCobId = TRUE;\n", pp.port, T);
        emit(reset, "      CanOpenChangeCobId(CANPORT_%c,(uint16)%s,(uint16)%d,CAN_MSG_FLAG_TX,MSG4IDOUT_ID_%s);\n", pp.port, c(pp.node_id),
             T + 1, c(pp.cname));
        // Three bytes mapped: the outputs and the watchdog byte.
        emit(reset, "      TxPdoMappingParms%c%d.NumMappedVariables = %d;\n", pp.port, T, 3);
        emit(reset, "       TxPdoCommunicationTable%c%d.TransmissionType = 0xFE;\n", pp.port, T);
        *tx += 1;
    }
    if (pp.ao_used) {
        // The two outputs and the watchdog byte: five bytes to the node's fourth
        // receive PDO (0x500 + its node id).
        const int T = (pp.word >> 12) & 0xFFF;
        emit(output_streams.tmp_hdr, "#define MSG4IDOUT_ID_%s ((%d<<8) + 0x0100 + %s) \n", c(pp.cname), 4, c(pp.node_id));
        emit(reset, "      TxPdoCommunicationTable%c%d.CobId = MSG4IDOUT_ID_%s; //AIO\n", pp.port, T, c(pp.cname));
        emit(reset, "      TxPdoCommunicationTable%c%d.ChangeCobId = TRUE;//AIO\n", pp.port, T);
        emit(reset, "      CanOpenChangeCobId(CANPORT_%c,(uint16)%s,(uint16)%d,CAN_MSG_FLAG_TX,MSG4IDOUT_ID_%s);//AIO\n", pp.port,
             c(pp.node_id), T + 1, c(pp.cname));
        emit(reset, "      TxPdoMappingParms%c%d.NumMappedVariables = %d;//AIO\n", pp.port, T, 5);
        emit(reset, "      TxPdoCommunicationTable%c%d.TransmissionType = 0xFE;//AIO\n", pp.port, T);
        *tx += 1;
    }
    emit(reset, "\n//    %s %s READs\n", c(node.name), lay.type);
    emit(reset, "// -----------------------------------\n");
    // An output node on a real-time network whose read-back is not sent takes no
    // receive PDO.
    const int rx_taken = lay.outputs && pp.kind == 2 && pp.period[0] == 0 ? 0 : pp.rx_entries;
    for (int k = 0; k < rx_taken; ++k) {
        // Which message a receive PDO carries: RxPDO k+1 at index R+k.
        const fx_message* m = nullptr;
        for (const fx_message& x : lay.msgs)
            if (x.pdo == k) m = &x;
        if (m != nullptr) {
            const int digit = k + 1;
            // The analog node's read-back message is its message 1.
            const int name = lay.analog ? m->m : digit;
            emit(output_streams.tmp_hdr, "#define MSG%dIDOUT_ID_%s ((%d<<8) + 0x0080 + %s) \n", name, c(pp.cname), digit, c(pp.node_id));
            emit(reset, "      RxPdoCommunicationTable%c%d.CobId = MSG%dIDOUT_ID_%s;\n", pp.port, pp.rx_base + k, name, c(pp.cname));
            emit(reset, "      RxPdoCommunicationTable%c%d.ChangeCobId = TRUE;\n", pp.port, pp.rx_base + k);
            emit(reset, "      CanOpenChangeCobId(CANPORT_%c,(uint16)%s,(uint16)%d,CAN_MSG_FLAG_RX,MSG%dIDOUT_ID_%s);\n", pp.port,
                 c(pp.ntw_node_id), pp.rx_base + k + 1, name, c(pp.cname));
            // The binary node's message carries three bytes, the output node's read-back
            // two: the port takes it whole only when its mapping is that long.
            if (lay.outputs) emit(reset, "      RxPdoMappingParms%c%d.NumMappedVariables = 2;\n", pp.port, pp.rx_base + k);
            else if (lay.analog && m->m == 1) emit(reset, "      RxPdoMappingParms%c%d.NumMappedVariables = 4;\n", pp.port, pp.rx_base + k);
            else if (m->data_hi < 0) emit(reset, "      RxPdoMappingParms%c%d.NumMappedVariables = 3;\n", pp.port, pp.rx_base + k);
        }
        emit(reset, "      RxPdoCommunicationTable%c%d.TransmissionType = 0xFE;\n", pp.port, pp.rx_base + k);
    }
    *rx += rx_taken;
}

void fx_copen_channel(const fx_layout& lay, block_rec& node, int sdo_number, char port_letter, int* rx, int* tx,
                      const std::string& ntw_node_id, int kind, int ntw_period_ms, FILE* reset) {
    port_plan pp(lay, node);
    pp.sdo = sdo_number;
    pp.port = port_letter;
    pp.kind = kind;
    pp.ntw_period_ms = ntw_period_ms;
    pp.ntw_node_id = ntw_node_id;
    int& count = node.work[fx_work::node_ntw_count];
    count = count <= 0 ? 1 : count + 1;
    pp.ntw_count = count;
    pp.word = node.work[count == 2 ? fx_work::node_port_word_2 : fx_work::node_port_word];
    pp.rx_base = pp.word & 0xFFF;
    pp.cname = block_cname(node);
    pp.node_id = gen_text(node, lay.nf.node_id);
    channel_sdo_and_nmt(pp, reset);
    channel_periods(pp);
    channel_unpacking(pp);
    channel_cob_ids(pp, reset, rx, tx);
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
            con_error("\n\n\nERROR:  Duplicate Node ID's on the same network will cause a conflict.\n");
            con_error("        Node ID %ld used in block \n", id);
            con_error("        %s and \n        %s.\n\n", c(b->name), c(e.node->name));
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
