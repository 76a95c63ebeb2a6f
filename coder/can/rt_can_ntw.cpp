// The real-time CAN network: a CANopen network of I/O nodes whose messages are
// scheduled by the controller's clock. Once per network period the controller sends
// the real-time SYNC and its time-stamp message; every node message has its own slot
// in the cycle, worked out here when the application is generated.

#include "can/rt_can_ntw.h"

#include <cstring>
#include <string>
#include <utility>

#include "core/sim_registry.h"
#include <vector>

#include "core/gen_util.h"
#include "can/blk_can_pass.h"
#include "can/can_setup.h"
#include "can/fx_node.h"
#include "can/fx_rtn.h"
#include "can/rtn_slots.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"

namespace {

const char* c(const std::string& s) { return s.c_str(); }
char letter(int port) { return static_cast<char>('A' + port); }

// Nominal period in ms of a rate-group index 3..9.
int nominal_period(int g) {
    static const int periods[10] = {0, 0, 0, 160, 80, 40, 20, 10, 5, 1};
    return g >= 3 && g <= 9 ? periods[g] : 20;
}

int network_period(const block_rec& ntw) { return nominal_period(ntw.rategroup); }

int baud_code(block_rec& ntw) {
    const std::string& v = gen_field(ntw, rt_ntw::CAN_BAUD).value;
    return static_cast<int>(rc_number(v.empty() ? "0" : v));
}

// The time-stamp message is the port's first transmit PDO record (0x1800); the
// stack numbers transmit PDOs from 1, so it is PDO 1 for CanOpenSendPdoNow and
// CanOpenChangeCobId, and CO<L>FifoTx[0] holds its data.
constexpr int k_ts_record = 0;
constexpr int k_ts_pdo = 1;

}  // namespace

void gen_copen_ntw_image_init(block_rec& ntw, int p, int i, FILE* r) {
    output_streams_t& o = output_streams;
    FILE* init = o.tmp_init;
    const char l = letter(p);
    const std::string& node = gen_text(ntw, rt_ntw::NODE_ID);
    const std::string& net = block_cname(ntw);
    const int P = network_period(ntw);

    emit(init, "COImagesApp[%d].ControllerId            = 255;\n", i);
    emit(init, "COImagesApp[%d].NodeId                  = 255;\n", i);
    emit(init, "      COisused[%d] = TRUE;\n", p);
    emit(init, "      %s = TRUE;\n", c(gen_text(ntw, rt_ntw::ACTIVE)));
    emit(r, "      Sdo1%c.cCobId = ((Sdo1%c.cCobId & 0x780) | (%s & 0x7F));\n", l, l, c(node));
    emit(r, "      Sdo1%c.sCobId = ((Sdo1%c.sCobId & 0x780) | (%s & 0x7F));\n", l, l, c(node));
    emit(r, "      %s = 0;\n", c(gen_text(ntw, rt_ntw::RCV_MASK)));
    emit(r, "      COImagesApp[%d].ControllerId            = CANPORT_%c;\n", i, l);
    emit(o.tmp_hdr, "extern MSCANControllerSt CANControllerMemory[];\n");
    emit(init, "      COImagesApp[%d].CANController           = &CANControllerMemory[%d];\n", i, p);
    // The network period is kept by the network block itself: the stack's image has
    // no place for it.
    emit(r, "      // network period %d ms\n", P);
    gen_copen_image_restart(r, i, gen_field(ntw, rt_ntw::CAN_BAUD), baud_code(ntw), node);
    gen_copen_image_links(init, i, l);
    emit(init, "      COImagesApp[%d].RemotePort              = %d;\n", i, ntw.work[can_port_chassis] == 0 ? 0 : 1);
    const int kind = ntw.work[can_port_kind];
    if (kind >= 0 && kind <= 3) emit(init, "      COImagesApp[%d].PortType = %i;\n", i, kind);
    if (kind == 3) emit(init, "      COImagesApp[%d].LocalPc104PortNum = %i;\n", i, ntw.work[can_port_channel]);
    gen_copen_image_fifos(init, i, l, "= ");

    // The time-stamp message, sent after every real-time SYNC.
    emit(o.tmp_hdr, "#define MSGTSIDOUT_ID_%s (0x200) \n", c(net));
    emit(r, "         TxPdoCommunicationTable%c%d.CobId = MSGTSIDOUT_ID_%s;\n", l, k_ts_record, c(net));
    emit(r, "         TxPdoCommunicationTable%c%d.ChangeCobId = TRUE;\n", l, k_ts_record);
    emit(r, "         CanOpenChangeCobId(CANPORT_%c,(uint16)%s,(uint16)%d,CAN_MSG_FLAG_TX,MSGTSIDOUT_ID_%s);//TS\n", l,
         c(node), k_ts_pdo, c(net));
    emit(r, "         TxPdoMappingParms%c%d.NumMappedVariables = %d;//TS\n", l, k_ts_record, 4);
    emit(r, "          TxPdoCommunicationTable%c%d.TransmissionType = 0xFE;//TS\n", l, k_ts_record);
    emit(f_Co_FX_Plus_Rt_Ntw.f, "   CanOpenNodeGoPreOperational(CANPORT_%c, 00);\n", l);

    // The nodes: each gets the next SDO and NMT structures of the port and its PDOs
    // from the running counts, and registers its messages for the slots.
    clear_node_msg_timer_table();
    int R = 0, T = 1;
    int n = 0;
    std::vector<block_rec*> listed;
    if (rt_ntw::RPT_RT_DEV < ntw.field_count()) {
        for (const field_rec& fr : ntw.fields[rt_ntw::RPT_RT_DEV].instances) {
            block_rec* nb = block_named_by(fr);
            if (nb == nullptr) continue;
            for (const block_rec* seen : listed) {
                if (seen != nb) continue;
                con_error("\n\n\n\n\n\n\n");
                con_error("ERROR:  %s defined multiple times in %s.\n", c(nb->name), c(ntw.name));
                con_error("\n\n\n\n");
                coder_exit(2);
            }
            listed.push_back(nb);
            const rtn_node_type* t = rtn_node_type_of(*nb);
            if (t == nullptr || t->channel == nullptr) {
                con_error("\n\n\n\n\n");
                con_error("ERROR:  %s: undefined channel type.\n", nb->tmpl != nullptr ? nb->tmpl->name : "");
                con_error("\n\n\n\n");
                coder_exit(2);
            }
            nb->work[can_port_index] = ntw.work[can_port_index];
            nb->work[can_port_chassis] = ntw.work[can_port_chassis];
            const int word = (n << 24) | ((T & 0xFFF) << 12) | (R & 0xFFF);
            nb->work[nb->work[fx_work::node_port_word] == 0 && nb->work[fx_work::node_ntw_count] == 0
                           ? fx_work::node_port_word
                           : fx_work::node_port_word_2] = word;
            ++n;
            t->channel(*nb, n, l, &R, &T, node, 2, P, r);
        }
    }
    check_fx_node_ids(listed);
    if (n > 0) {
        emit(r, "      COImagesApp[%d].NmtErrorControl = NmtErrCntrlArray%c;\n", i, l);
        emit(r, "      COImagesApp[%d].NumNmtErrorControl = %d;\n", i, n);
    }
    const int S = rtn_slot_time_us(baud_code(ntw));
    const rtn_slot_plan plan =
        allocate_rtn_slots(node_msg_timer_table, node_msg_timer_count, rt_tx_msg_counts, S, describe_rtn_network(ntw));
    for (int g = 0; g < 10; ++g)
        if (plan.group_flags[g]) rt_can_rg_flags[g] = 1;
    con_error("%s", c(plan.messages));
    emit(o.tmp_hdr, "%s", c(rtn_slot_definitions(plan, net)));
    if (plan.violation) {
        con_error("\n\nReal Time Network Violation");
        coder_exit(2);
    }
    if (R < 4) R = 4;
    if (T < 4) T = 4;

    // The identifier table: SYNC, the SDO server, the SDO clients, the receive and
    // the transmit PDOs, and the terminator.
    auto entry = [&](int k, const std::string& cobid, int index, const char* type) {
        emit(r, "      IdTable%c[%d].CobId = %s;\n", l, k, c(cobid));
        emit(r, "      IdTable%c[%d].Index = %d;\n", l, k, index);
        emit(r, "      IdTable%c[%d].CobIdType = %s;\n", l, k, type);
    };
    const std::string L(1, l);
    entry(0, "SyncCobId" + L, 6, "OTHER_TYPE");
    entry(1, "Sdo1" + L + ".cCobId", 11, "OTHER_TYPE");
    // The stack hands an SDO answer to the client channel whose dictionary row the
    // entry names (0x1280 onward).
    for (int k = 0; k < n; ++k)
        entry(2 + k, "cSdo" + std::to_string(k + 1) + L + ".sCobId", 0x1280 + k, "OTHER_TYPE");
    for (int k = 0; k < R; ++k)
        entry(2 + n + k, "RxPdoCommunicationTable" + L + std::to_string(k) + ".CobId", 12 + n + k, "RX_PDO_TYPE");
    for (int k = 0; k < T; ++k)
        entry(2 + n + R + k, "TxPdoCommunicationTable" + L + std::to_string(k) + ".CobId", 12 + n + 2 * R + k,
              "TX_PDO_TYPE");
    const int last = 2 + n + R + T;
    emit(r, "      IdTable%c[%d].CobId = 0xFFFFFFFF;\n", l, last);
    emit(r, "      IdTable%c[%d].Index = 0xFF;\n", l, last);
    emit(r, "      IdTable%c[%d].CobIdType = 0xFF;\n", l, last);
    emit(r, "      can_sort(%d, IdTable%c);\n", n + R + T + 3, l);
    emit(r, "      COImagesApp[%d].NumElementsInIdRefTable = %d;\n", i, n + R + T + 3);
    emit(r, "      %s = %d;\n", c(gen_text(ntw, rt_ntw::RCV_MASK)), -1);
    emit(r, "      (void)ti1; (void)ti2; (void)ti3;\n");
}

namespace {

constexpr CopenNtwFields k_rt_fields = {
    rt_ntw::ACTIVE, rt_ntw::INIT_DONE, rt_ntw::RESET_OS, rt_ntw::STATE, rt_ntw::HB_PDCR_RT, rt_ntw::CAN_LOAD,
    rt_ntw::RXTXERRS, rt_ntw::RXOVRFLOW, rt_ntw::TXOVRFLOW, rt_ntw::BUS_OFF, rt_ntw::TX_WARN, rt_ntw::TX_ERR,
    rt_ntw::RX_WARN, rt_ntw::RX_ERR, rt_ntw::GRN_LED, rt_ntw::RED_LED, rt_ntw::G_LED_CNT,
    {rt_ntw::AUTOGO2OP, rt_ntw::R_LED_CNT, rt_ntw::NODE_OP, rt_ntw::GO_OP_TMP, rt_ntw::NODE_ID, rt_ntw::NMT_STATUS}};

// The comment over the bus load, which the network takes over its nominal period.
constexpr const char* k_bus_load_comment =
    "   /* Bus load in % = wire time of the frames of one period / period x 100: a standard\n"
    "      frame takes 51 bits without data, an extended one 69, each data byte 8. */\n";

// After the image test of the check routine: INIT_TMP, the edge memory of NTW_INIT,
// is set once initialisation is permitted and asked for outside an open.
void notify_init(FILE* t, block_rec& b) {
    auto T = [&](int pos) -> const std::string& { return gen_text(b, pos); };
    emit(t, "    if ((%s == TRUE) && (%s == TRUE) && (%s == FALSE) && (%s != 1))\n", c(T(rt_ntw::INIT_PERM)),
         c(T(rt_ntw::NTW_INIT)), c(T(rt_ntw::INIT_TMP)), c(T(rt_ntw::STATE)));
    emit(t, "       %s = TRUE;\n", c(T(rt_ntw::INIT_TMP)));
    emit(t, "    if (%s == FALSE)\n", c(T(rt_ntw::NTW_INIT)));
    emit(t, "       %s = FALSE;\n", c(T(rt_ntw::INIT_TMP)));
}

// The check routine: the network is opened again when NTW_INIT asks with INIT_PERM,
// and its nodes' transfers and the edge memory of NODE_OP start over with it.
void check_routine(block_rec& b, char l) {
    auto T = [&](int pos) -> const std::string& { return gen_text(b, pos); };
    const std::string request = "(" + T(rt_ntw::NTW_INIT) + " == TRUE) && (" + T(rt_ntw::INIT_PERM) + " == TRUE)";
    gen_copen_ntw_check_routine(
        b, k_rt_fields, l,
        {.request = request, .sdo_in_use = rt_ntw::SDO_IN_USE, .go_op_tmp = rt_ntw::GO_OP_TMP, .tail = notify_init});
}

}  // namespace

namespace {

// The nodes' pieces of the network: the output nodes' watchdog messages in the
// section of their period, then every node's port selection and communication
// reset. From the master clock scheduler on a CPU board port (its every-tick
// section), from the group's real-time write routine on a CAN module port.
void gen_rt_node_pieces(block_rec& b, char l, bool cpu_route) {
    std::vector<block_rec*> nodes;
    if (rt_ntw::RPT_RT_DEV < b.field_count())
        for (const field_rec& fr : b.fields[rt_ntw::RPT_RT_DEV].instances)
            if (block_rec* nb = block_named_by(fr)) nodes.push_back(nb);
    // The nodes' code compares the transfers under way with the network's limit.
    if (!nodes.empty() && gen_text(b, rt_ntw::SDO_AVAIL).empty())
        refuse_field(b, gen_field(b, rt_ntw::SDO_AVAIL), "has no value");
    const platform_flags_t& pf = platform_flags;
    for (int g = 9; g >= 3; --g) {
        for (block_rec* nb : nodes) {
            const rtn_node_type* t = rtn_node_type_of(*nb);
            if (t == nullptr || t->watchdog == nullptr || t->watchdog_group == nullptr) continue;
            if (t->watchdog_group(*nb) != g || g < k_first_section_rg || g > k_last_section_rg) continue;
            if (cpu_route) {
                t->watchdog(*nb, f_Co_FX_Plus_iogather[g].f, l);
                if (pf.orvant_ii_platform) rt_can_rg_flags[g] = 1;
                rt_can_port_used = 1;
            } else {
                t->watchdog(*nb, f_Co_FX_Plus_RTN_gather[g].f, l);
            }
        }
    }
    const int g = b.rategroup;
    const bool section = g >= k_first_section_rg && g <= k_last_section_rg;
    auto through_tmpfile = [&](block_rec& nb, rtn_piece_fn piece) {
        section_stream s;
        if (open_tmpfile(s) == nullptr) {
            con_error("Error In Open of Can Open Co_FX_Plus Tmpfile");
            coder_exit(2);
        }
        piece(nb, s.f, l);
        if (section) append_file(f_Co_FX_Plus_RTN_ws[g].f, s.f);
        close_tmpfile(s);
    };
    // The port selection runs the node's SDO transfers, which a simulation build
    // has not.
    if (!simulate_mode) {
        for (block_rec* nb : nodes) {
            const rtn_node_type* t = rtn_node_type_of(*nb);
            if (t == nullptr) continue;
            if (cpu_route) t->port_select(*nb, f_Co_FX_Plus_WS.f, l);
            else through_tmpfile(*nb, t->port_select);
        }
    }
    if (cpu_route) {
        if (simulate_mode) return;
        for (block_rec* nb : nodes) {
            const rtn_node_type* t = rtn_node_type_of(*nb);
            if (t == nullptr) {
                con_error("\n\n\n\n\n");
                con_error("ERROR:  %s: undefined channel type.\n", c(nb->name));
                con_error("\n\n\n\n");
                coder_exit(2);
            }
            t->comm_reset(*nb, f_Co_FX_Plus_WS.f, l);
        }
        return;
    }
    // On a module port the resets go grouped by node type.
    int count = 0;
    const rtn_node_type* types = rtn_node_types(&count);
    for (int k = 0; k < count; ++k)
        for (block_rec* nb : nodes)
            if (rtn_node_type_of(*nb) == &types[k]) through_tmpfile(*nb, types[k].comm_reset);
}

}  // namespace

void gen_rt_can_ntw(block_rec& b) {
    output_streams_t& o = output_streams;
    const platform_flags_t& pf = platform_flags;
    if (pf.cpu_kind == 0 && !pf.orvant_ii_platform) {
        con_error("\n\n\nRT_CAN_NTW is only allowed with the Direz CPU (CPU_QV5200) or PELION chassis.\n");
        coder_exit(2);
    }
    FILE* f = block_stream();
    const CopenNtwFields& pos = k_rt_fields;
    auto T = [&](int at) -> const std::string& { return gen_text(b, at); };
    const std::string& id = block_cname(b);
    gen_copen_ntw_start_values(b, pos);
    emit(o.tmp_ram, "int  Num_Rt_Sync_Sent_%s = 0;\n", c(id));
    emit(o.tmp_ram, "int  Num_Rt_Sync_Sent_Tmp_%s = 0;\n", c(id));
    emit(o.tmp_hdr, "extern int  Num_Rt_Sync_Sent_%s;\n", c(id));
    emit(o.tmp_hdr, "extern int  Num_Rt_Sync_Sent_Tmp_%s;\n", c(id));
    const int p = b.work[can_port_index];
    if (p < 0 || p >= k_can_port_count) return;  // refused by the port block's generator
    // The analog I/O nodes' SDO transfers test the network's SDO_AVAIL, which has no
    // default: an empty one would be no C.
    for (const field_rec& dev : b.fields[rt_ntw::RPT_RT_DEV].instances) {
        const block_rec* node = block_named_by(dev);
        if (node == nullptr || node->tmpl == nullptr || std::strcmp(node->tmpl->name, "FX_AIO_10C") != 0) continue;
        for (const field_rec& f : b.fields)
            if (f.name == "SDO_AVAIL" && f.value.empty()) refuse_field(b, f, "has no value");
    }
    const char l = letter(p);
    const int P = network_period(b);
    // A network on port A or B of the CPU board runs from the master clock
    // scheduler; one on a CAN module port of the main chassis from the real-time
    // write routines at the end of the rate-group tasks.
    const bool cpu_route = p <= 1;
    if (!cpu_route && (b.work[can_port_kind] != 3 || b.work[can_port_chassis] != 0)) {
        con_error("\n\n\n\n\n");
        con_error("ERROR:  %s: a real-time CAN network must be on a CAN port of the CPU board or of a CAN module "
                  "of the main chassis.\n",
                  c(b.name));
        con_error("\n\n\n\n");
        coder_exit(2);
    }
    check_routine(b, l);
    gen_copen_ntw_stop(b, l);

    // In a simulation build the network counts as opened, and the simulator host
    // plays its status values: five registers, 16 apart.
    const unsigned long w1 = simulate_mode ? allot_can_sim_status_registers(b, 5) : 0;
    gen_copen_ntw_image_begin(f, b, pos, l);
    if (simulate_mode) {
        const std::pair<const char*, unsigned long> image_regs[] = {
            {"NmtState", 4}, {"Errors", 0}, {"RxOverFlowCounter", 3}, {"TxOverFlowCounter", 2}, {"BusOff", 1}};
        for (const auto& [member, k] : image_regs)
            emit(f, "   COImagesApp[ti2].%s = QXIO_vmeRdUint16(0x%8lX);\n", member, w1 + 16ul * k);
        emit(f, "%s = 2;// STATE is always set to operational for simulation\n", c(T(rt_ntw::STATE)));
    }
    gen_copen_pass_tail(f, b, pos.pass, l, 1000 / P);
    gen_bus_load(f, k_bus_load_comment, T(rt_ntw::CAN_LOAD), "COImagesApp", P, nullptr);
    gen_error_outputs(f, "COImagesApp", copen_error_pins(b, pos));
    // The SYNC of the next period may go: the scheduler sends one SYNC per period,
    // and none while this group's task does not run.
    emit(f, "   %s = 0;\n", c(T(rt_ntw::NUM_INTRPS)));
    gen_network_leds(f, b, pos, P);
    gen_copen_ntw_image_end(f, b, pos);

    // The real-time SYNC and the time-stamp message, once per network period: from
    // the master clock scheduler at the start of the group's frame, or from the
    // group's real-time write routine at the end of its task.
    section_stream s;
    if (open_tmpfile(s) == nullptr) {
        con_error("Error In Open of Can Open Co_FX_Plus Tmpfile");
        coder_exit(2);
    }
    if (cpu_route)
        emit(s.f, "   if (%s == 0)\n", c(T(rt_ntw::NUM_INTRPS)));
    else
        emit(s.f, "            if ((sKey == _R%d_KEY) && (%s == 0))\n", P, c(T(rt_ntw::NUM_INTRPS)));
    emit(s.f, "      {\n");
    emit(s.f, "      %s = 1;\n", c(T(rt_ntw::NUM_INTRPS)));
    emit(s.f, "      SendCanOpenRtSyncObject(CANPORT_%c);\n", l);
    emit(s.f, "      CO%cFifoTx[%d][0] = 0;\n", l, k_ts_record);
    emit(s.f, "      CO%cFifoTx[%d][1] = 0;\n", l, k_ts_record);
    emit(s.f, "      CanOpenSendPdoNow(CANPORT_%c,%d,0x4);\n", l, k_ts_pdo);
    emit(s.f, "      Num_Rt_Sync_Sent_%s++;\n", c(id));
    emit(s.f, "      }\n");
    const int g = b.rategroup;
    if (g >= k_first_section_rg && g <= k_last_section_rg) {
        if (cpu_route) {
            append_file(f_Co_FX_Plus_iogather[g].f, s.f);
            if (pf.orvant_ii_platform) rt_can_rg_flags[g] = 1;
            rt_can_port_used = 1;
        } else {
            append_file(f_Co_FX_Plus_RTN_ws[g].f, s.f);
        }
    }
    close_tmpfile(s);
    gen_rt_node_pieces(b, l, cpu_route);
}

void reset_rt_can_ntw_init_done(const char*, block_rec* ntw, void*) {
    if (ntw->work[can_port_index] < 0) return;
    emit(output_streams.tmp_qxsp, "   %s = FALSE;/* Set the %s->INIT_DONE to FALSE */\n",
         c(gen_text(*ntw, rt_ntw::INIT_DONE)), c(block_cname(*ntw)));
}

void gen_rt_can_ntw_check(const char*, block_rec* ntw, void*) {
    const int p = ntw->work[can_port_index];
    if (p < 0 || p >= k_can_port_count) return;  // refused by the port block's generator
    FILE* t = output_streams.tmp_qxsp;
    emit(t, "      COpenNtwCheck%s();\n", c(block_cname(*ntw)));
    if (!platform_flags.cpu_5200_family) return;
    const std::string &red = gen_text(*ntw, rt_ntw::RED_LED), &grn = gen_text(*ntw, rt_ntw::GRN_LED);
    if (p > 1 && ntw->work[can_port_kind] != 3) return;  // refused by the block generator
    gen_port_status_leds(t, *ntw, red, grn, false);
}
