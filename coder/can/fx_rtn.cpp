/*
 * Writes the C text that runs a CANopen I/O node over one port of a real-time CAN network: its SDO
 * sequence, its reset, start and stop, and an output node's watchdog message. A table keyed by
 * template name holds the generators of each node type. The generators written out here first
 * fetch the node's field positions, then turn the port letter into a network and port number
 * through find_call, and only then emit text. The network list, each network's port index and the
 * node's packed port words must therefore be set beforehand. The emitted parts work together at
 * run time through the node's alarm, fault and latch variables.
 */
#include "can/fx_rtn.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/gen_util.h"
#include "can/can_setup.h"
#include "can/fx_aio.h"
#include "can/fx_node.h"
#include "can/rt_can_ntw.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/rategroups.h"
#include "core/storage.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {

// The pointer is good only while the string lives. A temporary passed inside an emit call lasts
// until that call has finished.
const char* c(const std::string& s) { return s.c_str(); }
// A block without a template gives an empty name, so is() can compare it without a null check and
// it matches none of the node or network types.
const char* type_of(const block_rec& b) { return b.tmpl != nullptr ? b.tmpl->name : ""; }
bool is(const block_rec& b, const char* t) { return std::strcmp(type_of(b), t) == 0; }

// How many times a network's node list names the node.
int listings(block_rec& ntw, const block_rec& node) {
    // Stays -1 for a network of another type, which then counts as naming no node.
    int pos = -1;
    if (is(ntw, "COPEN_NTW"))
        pos = copen_ntw::RPTpdo;
    else if (is(ntw, "RT_CAN_NTW"))
        pos = rt_ntw::RPT_RT_DEV;
    // Also covers a network record with too few fields to hold the node list.
    if (pos < 0 || pos >= ntw.field_count()) return 0;
    int n = 0;
    // Compares block addresses, not names. An entry that resolves to no block is passed over, and
    // a node listed twice counts twice.
    for (const field_rec& f : ntw.fields[pos].instances)
        if (block_named_by(f) == &node) ++n;
    return n;
}

// The network of one call of a piece, and which of the node's ports it is.
struct rtn_call {
    // The callers dereference this without a test, so find_call must either set it or end the run.
    block_rec* ntw = nullptr;
    // 127 means that no network was found for that port; l2 still at 127 marks a node with a
    // single port.
    char l1 = 127, l2 = 127;
    bool port2 = false;
    int sdo = 1;       // the port's SDO and NMT structure number
    int tx_base = 0;   // the port's first transmit PDO index
};

// Prints the lines between two copies of the frame and ends the run with code 2. find_call relies
// on this not returning, since it would otherwise hand back a null network.
void framed(const char* frame, std::initializer_list<std::string> lines) {
    con_error("%s", frame);
    for (const std::string& l : lines) con_error("%s", c(l));
    con_error("%s", frame);
    coder_exit(2);
}

// Works in two passes over the network list: the first settles the port letters, the second picks
// the network. For a node on real-time networks A and B, L = 'B' gives l1 = 'A', l2 = 'B' and
// port2 true, so the second pass steps over A and takes B. The order of the list thus decides
// which port is 1 and which is 2.
rtn_call find_call(block_rec& node, char L) {
    rtn_call k;
    // The port letters: the first network that names the node is port 1, the
    // second port 2.
    for (block_rec* ntw : can_network_list) {
        if (listings(*ntw, node) == 0) continue;
        const char l = static_cast<char>('A' + ntw->work[can_port_index]);
        // Only the first two networks that name the node get a letter; a third one is ignored.
        if (k.l1 == 127) k.l1 = l;
        else if (k.l2 == 127) k.l2 = l;
    }
    // A letter that is not the second port's is handled as port 1, even if it matches neither.
    k.port2 = k.l2 != 127 && L == k.l2;
    // The network of this call: the first that names the node, past the first
    // real-time one for port 2.
    bool passed = false;
    // Counts each network visited, whether or not it names the node. It only decides which of the
    // two error texts is printed.
    size_t seen = 0;
    for (block_rec* ntw : can_network_list) {
        ++seen;
        if (listings(*ntw, node) == 0) continue;
        // Only a real-time network is stepped over, and only once. A network of the other type
        // that names the node is taken as it comes, and the generators then emit nothing for it.
        if (is(*ntw, "RT_CAN_NTW") && k.port2 && !passed) {
            passed = true;
            continue;
        }
        k.ntw = ntw;
        break;
    }
    if (k.ntw == nullptr) {
        if (seen >= 100)
            framed("\n\n\n\n\n\n\n\n", {"ERROR 4:" + node.name + " Not found in Parent.\n",
                                        "Make sure Image is defined in CAN_PORT\n", "and CAN_PORT is defined in CHASSIS\n"});
        framed("\n\n\n\n\n\n\n", {"ERROR 3:" + node.name + " Not found in Parent.\n",
                                  "aa Make sure Image is defined in CHASSIS\n"});
    }
    // Each port has its own packed word. Bits 24 to 30 hold the structure number less one, bits 12
    // to 23 the transmit PDO base. For example, 0x02005000 gives sdo 3 and tx_base 5.
    const int word = node.work[k.port2 ? fx_work::node_port_word_2 : fx_work::node_port_word];
    k.sdo = ((word >> 24) & 0x7F) + 1;
    k.tx_base = (word >> 12) & 0xFFF;
    return k;
}

// The SDO sequence of the node over the port that is free of alarm, and the port's
// slip count of its periodic reads.
void port_select(block_rec& node, FILE* f, char L, bool cj_steps) {
    // The field positions are fetched before find_call, so a node type without them returns
    // quietly instead of ending the run when no network names it.
    fx_rtn_fields p{};
    if (!fx_node_rtn_fields(node, p)) return;
    const rtn_call k = find_call(node, L);
    if (!is(*k.ntw, "RT_CAN_NTW")) return;
    const std::string& id = block_cname(node);
    const char* I = id.c_str();
    auto F = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    auto N = [&](int pos) -> const char* { return gen_text(*k.ntw, pos).c_str(); };
    const std::string st = "((CO_FX_PLUS_Status*)CO_FX_PLUS_" + id + ".Status_)->";
    const char* S = st.c_str();
    // alm is the alarm of the port being generated, other that of the opposite port, so the text
    // below serves both ports.
    const char *alm = F(k.port2 ? p.comm_alm_2 : p.comm_alm_1), *other = F(k.port2 ? p.comm_alm_1 : p.comm_alm_2);
    // With both alarms clear only port 1 passes; with alarm 1 set and alarm 2 clear port 2 passes.
    // Port 1 also passes whenever Redun_Port is 0, whatever its alarm. The same condition guards
    // both the transfers and the slip count, so a failure is charged to the port in use.
    const std::string port_if =
        k.port2 ? "if ((" + gen_text(node, p.comm_alm_2) + " == FALSE) && (" + gen_text(node, p.comm_alm_1) +
                      " == TRUE))//comm alm 2 false, comm alm 1 true\n"
                : "if ((" + gen_text(node, p.comm_alm_1) + " == FALSE) || (" + st +
                      "Redun_Port == 0)) //comm alm 1 false\n";

    // Until the configuration is complete the sequence runs at any step. Afterwards it runs only
    // at the steps listed here.
    emit(f, "      if ((%sSdo_Config_Complete == FALSE) ||\n", S);
    emit(f, "          (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_NODE_DIAG) ||\n", I);
    if (cj_steps) emit(f, "          (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_NODE_CJ) ||\n", I);
    emit(f, "          (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_NODE_TEMP) ||\n", I);
    emit(f, "          (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_RESET_ALM) ||\n", I);
    emit(f, "          (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_SERIAL_NUM))\n", I);
    emit(f, "      {\n");
    emit(f, "         %s", c(port_if));
    emit(f, "         {\n");
    emit(f, "            %sCanPort = CANPORT_%c;\n", S, L);
    // The SDO and NMT structures are pointed at this port before the processing call, because the
    // node keeps one pointer for each and the other port's text sets the same ones.
    emit(f, "            (CO_FX_PLUS_%s.SdoStruct_) = &cSdo%d%c;\n", I, k.sdo, L);
    emit(f, "            (CO_FX_PLUS_%s.NmtErrCntrlSt_) = &NmtErrCntrlSt%d%c;\n", I, k.sdo, L);
    emit(f, "            if (%s == TRUE)\n", N(rt_ntw::INIT_DONE));
    emit(f, "            {\n");
    // A new transfer needs a free slot, but one in process goes on even when the slots are full.
    // With 4 of 4 in use, a node in mid-transfer is still processed and a waiting one is not.
    emit(f, "               if ((%s < %s) || (%sSdo_In_Process == TRUE))\n", N(rt_ntw::SDO_IN_USE),
         N(rt_ntw::SDO_AVAIL), S);
    emit(f, "               {\n");
    emit(f, "                  Process_CO_FX_PLUS_Sdo(CO_FX_PLUS_%s, &%s);\n", I, N(rt_ntw::SDO_IN_USE));
    emit(f, "                  if (%sSdo_Config_Complete == FALSE)\n", S);
    emit(f, "                  {\n");
    // During configuration a single error raises the alarm at once, without the slip count. From
    // the NODE_FUNC step on, it also clears the other port's alarm, which makes the port
    // conditions swap over and lets the other port try.
    emit(f, "                     %s |= %sComm_Error;\n", alm, S);
    emit(f, "                     if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_ >= CO_FX_PLUS_NODE_FUNC)\n", I);
    emit(f, "                     {\n");
    emit(f, "                        if (%s == TRUE)\n", alm);
    emit(f, "                           %s = FALSE;\n", other);
    emit(f, "                     }\n");
    emit(f, "                  }\n");
    emit(f, "               }\n");
    emit(f, "            }\n");
    emit(f, "         }\n");
    emit(f, "      }\n");

    // Only the number in the slip counter's name depends on the port; each port keeps its own
    // count.
    const char* n = k.port2 ? "2" : "1";
    emit(f, "   if ((*(uint8*)CO_FX_PLUS_%s.Current_SDO_ == CO_FX_PLUS_NODE_DIAG_COMPLETE) || \n", I);
    // The closing parenthesis of the condition sits on the last line of each branch, so a step
    // added here must keep it there.
    if (cj_steps) {
        emit(f, "       (*(uint8*)CO_FX_PLUS_%s.Current_SDO_ == CO_FX_PLUS_NODE_TEMP_COMPLETE) ||\n", I);
        emit(f, "       (*(uint8*)CO_FX_PLUS_%s.Current_SDO_ == CO_FX_PLUS_NODE_CJ_COMPLETE  ))\n", I);
    } else {
        emit(f, "       (*(uint8*)CO_FX_PLUS_%s.Current_SDO_ == CO_FX_PLUS_NODE_TEMP_COMPLETE))\n", I);
    }
    emit(f, "   {\n");
    emit(f, "      %s", c(port_if));
    emit(f, "      {\n");
    // Comm_Error is cleared once counted, so one failure adds one increment. A completion without
    // error takes one off, never below zero, and the alarm is raised only when the count goes
    // above the threshold, not when it equals it.
    emit(f, "         if (%sComm_Error)\n", S);
    emit(f, "         {\n");
    emit(f, "            %sComm_Error = FALSE;\n", S);
    emit(f, "            CoFXPlusSDOSlipCount%s_1_%s+= SDO_SLIP_INCREMENT;\n", I, n);
    emit(f, "         }\n");
    emit(f, "         else if (CoFXPlusSDOSlipCount%s_1_%s > 0)\n", I, n);
    emit(f, "         {\n");
    emit(f, "            CoFXPlusSDOSlipCount%s_1_%s--;\n", I, n);
    emit(f, "         }\n");
    emit(f, "         if (CoFXPlusSDOSlipCount%s_1_%s > MSG_SLIP_THRESH)\n", I, n);
    emit(f, "         {\n");
    emit(f, "            %s = TRUE;\n", alm);
    emit(f, "         }\n");
    emit(f, "      }\n");
    emit(f, "   }\n");
}

// The node's communication reset once per rising COMM_RST on this port, its start
// once per rising ENABLE while it is configured and free of faults, and its stop.
void comm_reset(block_rec& node, FILE* f, char L, const char* tag) {
    fx_rtn_fields p{};
    if (!fx_node_rtn_fields(node, p)) return;
    const rtn_call k = find_call(node, L);
    if (!is(*k.ntw, "RT_CAN_NTW")) return;
    const std::string& id = block_cname(node);
    const char* I = id.c_str();
    auto F = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    auto N = [&](int pos) -> const char* { return gen_text(*k.ntw, pos).c_str(); };
    const std::string st = "((CO_FX_PLUS_Status*)CO_FX_PLUS_" + id + ".Status_)->";
    const char* S = st.c_str();
    // A node on two networks may start while at least one port is free of fault, and is stopped
    // for faults only when both have one.
    const bool two = k.l2 != 127;
    const int P = k.port2 ? 2 : 1;
    const char* op_tmp = F(k.port2 ? p.op_tmp_2 : p.op_tmp_1);
    const char* pre_tmp = F(k.port2 ? p.pre_tmp_2 : p.pre_tmp_1);
    // In the slowest group the node waits for no free SDO transfer.
    const bool budget = node.rategroup != slowest_active_rg;
    // Emits only the if line. The callers always write the braces after it, so in the slowest
    // group they remain as a plain block that runs unconditionally.
    auto budget_line = [&](const char* comment) {
        if (budget) emit(f, "      if (%s < %s)%s\n", N(rt_ntw::SDO_IN_USE), N(rt_ntw::SDO_AVAIL), comment);
    };

    emit(f, "   if ((%s == TRUE) && ", F(p.comm_rst));
    emit(f, "(%s_Comm_Rst_%d == FALSE))\n", I, P);
    emit(f, "   {\n");
    budget_line(" //sdo available");
    emit(f, "      {\n");
    // The latch is set only together with the message, so a request made while no slot is free or
    // the configuration is incomplete waits for a later pass.
    emit(f, "         if (%sSdo_Config_Complete == TRUE)\n", S);
    emit(f, "         {\n");
    emit(f, "            NmtCanMessageBuffer%c.DataByte[0] = 0x83;\n", L);
    emit(f, "            NmtCanMessageBuffer%c.DataByte[1] = (uint8)%s_NODE_ID;\n", L, I);
    emit(f, "            CanOpenSendNmtNow(CANPORT_%c,0x0,&NmtCanMessageBuffer%c,2);\n", L, L);
    emit(f, "            %s_Comm_Rst_%d = TRUE;\n", I, P);
    emit(f, "         }\n");
    emit(f, "      }\n");
    emit(f, "   }\n");

    emit(f, "   if ((%s == TRUE) && ", F(p.enable));
    emit(f, "(%s == FALSE))\n", op_tmp);
    emit(f, "   {\n");
    // Set before the slot and configuration tests, so the stop branch below has something to undo
    // even if the start has not gone out yet.
    emit(f, "      %s = TRUE;\n", pre_tmp);
    budget_line(" //sdo available");
    emit(f, "      {\n");
    emit(f, "         if (%sSdo_Config_Complete == TRUE)\n", S);
    emit(f, "         {\n");
    emit(f, "            if ((%s == FALSE) && (%s == FALSE)) //cfg fault id fault\n", F(p.cfg_fault), F(p.id_fault));
    emit(f, "            {\n");
    if (two)
        emit(f, "               if ((%s == FALSE) || (%s == FALSE)) //comm flt\n", F(p.comm_flt_1), F(p.comm_flt_2));
    else
        emit(f, "               if (%s == FALSE) //comm flt \n", F(p.comm_flt_1));
    emit(f, "               {\n");
    emit(f, "                  CanOpenNodeGoOperational(CANPORT_%c, (uint8)%s_NODE_ID);%s\n", L, I, tag);
    emit(f, "                  %s = TRUE;\n", F(p.enabled_ok));
    emit(f, "               }\n");
    emit(f, "            }\n");
    // Set outside the fault tests: a fault at this moment uses up the attempt, and ENABLE must go
    // FALSE and TRUE again for another.
    emit(f, "            %s = TRUE;\n", op_tmp);
    emit(f, "         }\n");
    emit(f, "      }\n");
    emit(f, "   }\n");

    // Arms the next start. A stop caused by faults alone leaves this latch set, so the node does
    // not restart by itself when the faults clear.
    emit(f, "   if (%s == FALSE)\n", F(p.enable));
    emit(f, "   {\n");
    emit(f, "      %s = FALSE;\n", op_tmp);
    emit(f, "   }\n");

    emit(f, "   if ((%s == FALSE) || ", F(p.enable));
    if (two)
        emit(f, "((%s == TRUE) && (%s == TRUE)))\n", F(p.comm_flt_1), F(p.comm_flt_2));
    else
        emit(f, "(%s == TRUE))\n", F(p.comm_flt_1));
    emit(f, "   {\n");
    budget_line("  //sdo avail");
    emit(f, "      {\n");
    // pre_tmp is cleared along with the message, so the stop is not repeated on later passes once
    // the start latch is set. It stays set while no slot is free, which keeps the stop pending.
    emit(f, "         if (%s == TRUE)\n", pre_tmp);
    emit(f, "         {\n");
    emit(f, "            CanOpenNodeGoPreOperational(CANPORT_%c, (uint8)%s_NODE_ID);%s\n", L, I, tag);
    emit(f, "            %s = FALSE;\n", F(p.enabled_ok));
    emit(f, "            %s = FALSE;\n", pre_tmp);
    emit(f, "         }\n");
    emit(f, "      }\n");
    emit(f, "   }\n");
}

// The rate group of an output node's watchdog: that of its fastest output point
// (the node runs in it), none without a point.
int bo_watchdog_group(block_rec& node) {
    // Channel fields are three positions apart, and the assertion checks the second and last
    // against that step, so a changed template layout fails to compile.
    constexpr int ch_1 = fld::FX_BO_16C::CH_1;
    static_assert(ch_1 + 3 == fld::FX_BO_16C::CH_2 && ch_1 + 3 * 15 == fld::FX_BO_16C::CH_16);
    for (int k = 0; k < 16; ++k) {
        const int pos = ch_1 + 3 * k;
        if (pos < node.field_count() && block_named_by(node.fields[pos]) != nullptr) return node.rategroup;
    }
    return -1;
}

// The rate group of the analog node's watchdog: that of its fastest output point,
// none without one.
int aio_watchdog_group(block_rec& node) {
    // A higher index is a faster group, so the maximum is the fastest. With outputs in groups 4
    // and 7 the result is 7; an empty channel leaves it unchanged.
    int g = -1;
    for (int pos : {aio10::AO_1, aio10::AO_2})
        if (pos < node.field_count())
            if (block_rec* p = block_named_by(node.fields[pos]))
                g = std::max(g, rategrp_index(gen_field(*p, fld::FX_AO_420::RATEGRP).value));
    return g;
}

// ---- The node types -------------------------------------------------------------------

const rtn_node_type k_types[] = {
    {"FX_AIO_10C", gen_fx_aio_10c_copen_channel, gen_fx_aio_10c_rtn_port_select, gen_fx_aio_10c_rtn_comm_reset,
     gen_fx_aio_10c_rtn_watchdog, aio_watchdog_group},
    {"FX_RTD_8C", gen_fx_rtd_8c_copen_channel, gen_fx_rtd_8c_rtn_port_select, gen_fx_rtd_8c_rtn_comm_reset, nullptr,
     nullptr},
    {"FX_TC_8C", gen_fx_tc_8c_copen_channel, gen_fx_tc_8c_rtn_port_select, gen_fx_tc_8c_rtn_comm_reset, nullptr,
     nullptr},
    {"FX_BO_16C", gen_fx_bo_16c_copen_channel, gen_fx_bo_16c_rtn_port_select, gen_fx_bo_16c_rtn_comm_reset,
     gen_fx_bo_16c_rtn_watchdog, bo_watchdog_group},
    {"FX_BI_16C", gen_fx_bi_16c_copen_channel, gen_fx_bi_16c_rtn_port_select, gen_fx_bi_16c_rtn_comm_reset, nullptr,
     nullptr},
};

}  // namespace

// count must point to an int. The table is static, so the pointer stays valid. Its watchdog
// entries are null for the RTD, TC and BI types and need a test before use.
const rtn_node_type* rtn_node_types(int* count) {
    *count = static_cast<int>(sizeof k_types / sizeof k_types[0]);
    return k_types;
}

// Gives null for a block whose template name matches no row exactly, including one without a
// template.
const rtn_node_type* rtn_node_type_of(const block_rec& node) {
    for (const rtn_node_type& t : k_types)
        if (is(node, t.type)) return &t;
    return nullptr;
}

// Only the TC type asks for the extra CJ step, both in the running sequence and in the completion
// test.
void gen_fx_rtd_8c_rtn_port_select(block_rec& node, FILE* f, char L) { port_select(node, f, L, false); }
void gen_fx_bi_16c_rtn_port_select(block_rec& node, FILE* f, char L) { port_select(node, f, L, false); }
void gen_fx_tc_8c_rtn_port_select(block_rec& node, FILE* f, char L) { port_select(node, f, L, true); }
void gen_fx_bo_16c_rtn_port_select(block_rec& node, FILE* f, char L) { port_select(node, f, L, false); }

// The tag is only a trailing comment on the emitted start and stop calls, so it has no effect on
// what they do.
void gen_fx_rtd_8c_rtn_comm_reset(block_rec& node, FILE* f, char L) { comm_reset(node, f, L, "//RTD"); }
void gen_fx_bi_16c_rtn_comm_reset(block_rec& node, FILE* f, char L) { comm_reset(node, f, L, "//BI"); }
void gen_fx_tc_8c_rtn_comm_reset(block_rec& node, FILE* f, char L) { comm_reset(node, f, L, ""); }
void gen_fx_bo_16c_rtn_comm_reset(block_rec& node, FILE* f, char L) { comm_reset(node, f, L, "//BO"); }

// The outputs with the watchdog byte of the node's rate group, while the port is
// free of alarm, the network active and the node enabled, configured and started.
void gen_fx_bo_16c_rtn_watchdog(block_rec& node, FILE* f, char L) {
    fx_rtn_fields p{};
    if (!fx_node_rtn_fields(node, p)) return;
    const rtn_call k = find_call(node, L);
    if (!is(*k.ntw, "RT_CAN_NTW")) return;
    auto F = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    // The send call counts PDOs from 1 and the FIFO array from 0. With tx_base 5 the message is
    // number 6 and its bytes are in row 5.
    const int t = k.tx_base + 1;
    if (k.port2)
        emit(f, "            if (%s == FALSE) //comm alm 2\n", F(p.comm_alm_2));
    else
        emit(f, "            if (%s == FALSE) //comm alm 1\n", F(p.comm_alm_1));
    emit(f, "            {\n");
    emit(f,
         "               if((%s == TRUE) && (%s == TRUE) && (%s == FALSE) && (%s == TRUE)) //port active, enable, "
         "cfg_fault\n",
         c(gen_text(*k.ntw, rt_ntw::ACTIVE)), F(p.enable), F(p.cfg_fault), F(p.enabled_ok));
    emit(f, "               {\n");
    // A group outside the table falls back to row 6, which keeps the lookup in bounds for a node
    // with no valid group.
    const int g = node.rategroup >= 0 && node.rategroup < k_rategroup_rows ? node.rategroup : 6;
    // The watchdog byte is stored before the send call, so the message carries the current value.
    emit(f, "                  CO%cFifoTx[%d][2] =  fx%s_watchdog;\n", L, t - 1, rategroup_table[g].name);
    emit(f, "                  CanOpenSendPdoNow(CANPORT_%c,%d,0x3);//BO %s\n", L, t, c(node.name));
    emit(f, "               }\n");
    emit(f, "            }\n");
}
