// The chassis CAN-check pieces of the node family and its point blocks.
#include "can/fx_node.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "core/sim_registry.h"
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

// ---- Chassis CAN-check pieces ----------------------------------------------------------------

namespace {

// Writes the chassis-task C code for one node into t: port choice, SDO processing, slip counting,
// then the start and stop commands. The blocks run in that order on every pass of the generated
// task, so the SDO structure and port picked at the top are the ones the later blocks use. The
// generator's own branches depend on one or two networks and on the layout; the rest is decided at
// run time by the emitted tests.
void fx_chassis_task(const fx_layout& lay, block_rec* node, FILE* t) {
    // The first network of the run's table that lists the node.
    block_rec* parent = nullptr;
    for (block_rec* ntw : can_network_list) {
        if (lists_node(*ntw, *node)) {
            parent = ntw;
            break;
        }
    }
    // Both messages go through framed, which ends the run, so parent is not null below this block.
    // The size of the network table only selects which text is printed.
    if (parent == nullptr) {
        if (can_network_list.size() >= 100)
            framed("\n\n\n\n\n\n\n\n", {"ERROR 4:" + node->name + " Not found in Parent.\n",
                                        "Make sure Image is defined in CAN_PORT\n", "and CAN_PORT is defined in CHASSIS\n"});
        framed("\n\n\n\n\n\n\n", {"ERROR 3:" + node->name + " Not found in Parent.\n",
                                  "aa Make sure Image is defined in CHASSIS\n"});
    }
    // Nodes whose first network is a real-time one get no code from here; the rest of the function
    // relies on COPEN_NTW fields of the parent.
    if (!is(*parent, "COPEN_NTW")) return;
    // The port index counts from 0, so index 0 gives the letter A and index 1 gives B. The letter
    // becomes part of the generated names, such as CANPORT_A.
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
    // The loop has no break, so if several further CANopen networks listed the node, the last one
    // in table order would be kept. The parent itself is skipped, so second stays null for a node
    // on one network.
    for (block_rec* ntw : can_network_list)
        if (ntw != parent && is(*ntw, "COPEN_NTW") && lists_node(*ntw, *node)) second = ntw;
    // With one network this is a constant such as CANPORT_A. With two it is replaced below by a
    // run-time read of the CanPort member, so the start and stop commands follow the selected
    // port.
    std::string port = std::string("CANPORT_") + L;
    const char L2c = second != nullptr ? static_cast<char>('A' + second->work[can_port_index]) : L;
    if (second != nullptr) {
        const char L2 = L2c;
        // Bits 24 to 30 of the port word hold a zero-based SDO structure number, and the mask
        // drops bit 31. A word of 0x02000000 gives 2 + 1 = 3, so on port A the code names cSdo3A.
        const int S1 = ((node->work[fx_work::node_port_word] >> 24) & 0x7F) + 1;
        const int S2 = ((node->work[fx_work::node_port_word_2] >> 24) & 0x7F) + 1;
        // The first port has priority: it is used while its alarm is clear, or whenever Redun_Port
        // is 0. If both alarms are set and Redun_Port is not 0, neither branch runs and the
        // previous selection stays. CanPort, SdoStruct_ and NmtErrCntrlSt_ must change together,
        // or the node's requests and its error control state would belong to different ports.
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

    // SDO processing waits until the parent network reports its initialisation done.
    emit(t, "   if (%s == TRUE)\n", c(gen_text(*parent, copen_ntw::INIT_DONE)));
    emit(t, "   {\n");
    emit(t, "      Process_CO_FX_PLUS_Sdo(CO_FX_PLUS_%s, NULL);\n", I);
    // Until the configuration SDOs are complete, a single communication error goes straight into
    // the alarm of the port in use. The OR keeps an alarm that is already set. After
    // configuration, errors pass through the slip counter below instead, which tolerates
    // occasional ones.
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

    // Writes the error filter for port n, which steps only after a diagnostic or temperature read
    // has completed. An error adds SDO_SLIP_INCREMENT, a good read takes off one, and the test for
    // a count above 0 stops it from going negative. Above MSG_SLIP_THRESH the alarm is set; this
    // code does not clear it again. Comm_Error is cleared as it is counted, so that one error is
    // not counted twice.
    auto slip = [&](int n, const char* alm) {
        emit(t, "   if ((*(uint8*)CO_FX_PLUS_%s.Current_SDO_ == CO_FX_PLUS_NODE_DIAG_COMPLETE) || \n", I);
        // The thermocouple node's cold-junction read counts as a diagnostic read too.
        if (lay.thermocouple) {
            emit(t, "       (*(uint8*)CO_FX_PLUS_%s.Current_SDO_ == CO_FX_PLUS_NODE_TEMP_COMPLETE) ||\n", I);
            emit(t, "       (*(uint8*)CO_FX_PLUS_%s.Current_SDO_ == CO_FX_PLUS_NODE_CJ_COMPLETE  ))\n", I);
        } else {
            // The closing bracket of the emitted condition sits on this line, or on the
            // cold-junction line for a thermocouple node. A further read type has to be added
            // ahead of it in both branches.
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

    // Start and stop commands are written inside this test, so they are sent only while the parent
    // network's NMT status reads 5.
    emit(t, "   if (%s == 0x5)\n", c(gen_text(*parent, copen_ntw::NMT_STATUS)));
    emit(t, "   {\n");
    // The op_tmp_1 field makes the start a one-time action per enable. While it is FALSE,
    // pre_tmp_1 is armed on each pass, so that a later stop is sent even if the configuration
    // never completed.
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
    // Set once the configuration is complete, whether or not the faults allowed the start. In this
    // code a start that was held back is therefore tried again only after the enable has gone
    // FALSE and cleared op_tmp_1 below.
    emit(t, "            %s = TRUE;\n", F(lay.nf.op_tmp_1));
    emit(t, "         }\n");
    emit(t, "      }\n");
    emit(t, "      if (%s == FALSE)\n", F(lay.nf.enable));
    emit(t, "         %s = FALSE;\n", F(lay.nf.op_tmp_1));
    // Stops the node when it is disabled or lost, but only if pre_tmp_1 is armed. Clearing
    // pre_tmp_1 afterwards keeps the command from repeating on every pass. After a loss op_tmp_1
    // is still TRUE, so the start block above does not re-arm it until the enable is cycled.
    emit(t, "      if (((%s == FALSE) || %s) && (%s == TRUE))\n", F(lay.nf.enable), c(flt_set), F(lay.nf.pre_tmp_1));
    emit(t, "      {\n");
    emit(t, "            CanOpenNodeGoPreOperational(%s, (uint8)%s_NODE_ID);\n", PORT, I);
    emit(t, "            %s = FALSE;\n", F(lay.nf.enabled_ok));
    emit(t, "            %s = FALSE;\n", F(lay.nf.pre_tmp_1));
    emit(t, "      }\n");
    emit(t, "   }\n");
}

}  // namespace

// This and the four wrappers after it bind one layout to the callback form that
// walk_blocks_of_type takes. The untyped pointer must be the output FILE*, and the layout must
// match the type the walk asks for, since every field position comes from it.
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

// Writes the task code type by type, so the order in the output is all RTD nodes first, then
// binary inputs, thermocouples, binary outputs and analog nodes, wherever they stand in the block
// tree.
void gen_fx_node_chassis_tasks(FILE* out) {
    walk_blocks_of_type(block_tree_root, "FX_RTD_8C", gen_fx_rtd_8c_chassis_task, out);
    walk_blocks_of_type(block_tree_root, "FX_BI_16C", gen_fx_bi_16c_chassis_task, out);
    walk_blocks_of_type(block_tree_root, "FX_TC_8C", gen_fx_tc_8c_chassis_task, out);
    walk_blocks_of_type(block_tree_root, "FX_BO_16C", gen_fx_bo_16c_chassis_task, out);
    walk_blocks_of_type(block_tree_root, "FX_AIO_10C", gen_fx_aio_10c_chassis_task, out);
}

// ---- Point blocks -----------------------------------------------------------------------------

namespace {

// Runs the link callback over all nodes of the type with the point's name, and only then asks
// fx_point_node for the result, so the walk has to come first. A point that no node names ends the
// run in framed, so callers can use the returned reference without a test.
block_rec& point_node_or_refuse(block_rec& point, block_walk_fn link, const char* node_type) {
    std::string name = point.name;
    walk_blocks_of_type(block_tree_root, node_type, link, &name);
    block_rec* node = fx_point_node(point);
    if (node == nullptr)
        framed("\n\n\n\n\n\n\n", {"ERROR: " + point.name + " (" + type_of(point) + ") is named by no " + node_type +
                                  " node block.\n"});
    return *node;
}

// Guards operands the generated code can't do without. An empty set point would otherwise be
// printed as a call with a missing argument, such as REAL_GEQ(x, ).
const std::string& value_or_refuse(block_rec& b, int pos) {
    const std::string& v = gen_text(b, pos);
    if (v.empty()) refuse_field(b, gen_field(b, pos), "has no value");
    return v;
}

// Filled by position, so the order must match the declaration of fx_latch_fields. The entries are
// all field positions, and two swapped ones would still compile but make the latch code use the
// wrong fields.
constexpr fx_latch_fields k_rtd_latch = {rtd::FX_RTD, rtd::HI_SP,    rtd::LO_SP,    rtd::LATCH_DLY,
                                         rtd::HI_DLY, rtd::LO_DLY,   rtd::HI_LATCH, rtd::LO_LATCH,
                                         rtd::RST,    rtd::OVRD,     rtd::FAULT,    rtd::LATCH_OR};

}  // namespace

// Writes the high and low limit latches of a point and returns whether it wrote anything. With RST
// and OVRD both constant TRUE it writes nothing and returns false, and the caller then leaves out
// the latch OR as well. The step is the time between two runs of the block in ms, in the same unit
// as the latch delay.
bool gen_fx_point_latches(FILE* f, block_rec& p, const fx_latch_fields& pos, double step_ms, bool braced,
                          bool low_comment) {
    auto F = [&](int at) -> const char* { return gen_text(p, at).c_str(); };
    const field_rec& rst = gen_field(p, pos.rst);
    const field_rec& ovrd = gen_field(p, pos.ovrd);
    const bool rst_true = !is_connected(rst) && text_is_true(rst.value);
    const bool ovrd_true = !is_connected(ovrd) && text_is_true(ovrd.value);
    if (rst_true && ovrd_true) return false;
    const field_rec& dly = gen_field(p, pos.latch_dly);
    // A connected delay gets the timer code whatever its value turns out to be at run time. An
    // empty or zero constant drops the timer, and the latch is set on the first pass beyond the
    // limit.
    const bool delay = is_connected(dly) || (!dly.value.empty() && rc_number(dly.value) != 0.0);
    auto body = [&](int timer, int latch, const char* on_ind) {
        if (delay) {
            if (braced) emit(f, "{\n");
            // The timer is tested before it is advanced. With a step of 40 ms and a delay of 100
            // ms it goes 0, 40, 80, 120 on the first three passes, and the fourth pass sets the
            // latch.
            emit(f, "   if (REAL_GEQ(%s,%s))\n", F(timer), F(pos.latch_dly));
            emit(f, "      %s = TRUE;\n", F(latch));
            emit(f, "   else\n");
            emit(f, "      %s = REAL_ADD(%s,%s);\n", F(timer), F(timer), c(rc(step_ms)));
            if (braced) emit(f, "}\n");
        } else {
            emit(f, "%s%s = TRUE;\n", on_ind, F(latch));
        }
        // This else pairs with the limit test even without braces, because the inner timer if
        // already has its own else. It restarts the timer as soon as the value is back within the
        // limit, and a connected RST clears the latch only then. With RST constant FALSE no else
        // is written, so the latch holds and the timer keeps its count.
        if (is_connected(rst) || rst_true) {
            emit(f, "else\n");
            emit(f, "   {\n");
            emit(f, "   %s = %s;\n", F(timer), c(rc(0.0)));
            if (is_connected(rst)) emit(f, "   if(%s)\n", F(pos.rst));
            emit(f, "      %s = FALSE;\n", F(latch));
            emit(f, "   }\n");
        }
    };
    emit(f, "/* CHECK THE HIGH LATCH */\n");
    emit(f, "if (REAL_GEQ(%s, %s))\n", F(pos.value), c(value_or_refuse(p, pos.hi_sp)));
    body(pos.hi_dly, pos.hi_latch, "    ");
    // A constant override leaves out the low check altogether; some callers still want its heading
    // in the output. The result is true because the high latch was written and the latch OR is
    // still needed.
    if (ovrd_true) {
        if (low_comment) emit(f, "/* CHECK THE LOW LATCH */\n");
        return true;
    }
    emit(f, "/* CHECK THE LOW LATCH */\n");
    if (is_connected(ovrd)) {
        // The override is part of the limit test, so while it is TRUE the else branch runs: the
        // low timer restarts and the low latch can be reset even though the value is below the
        // limit.
        emit(f, "if (!%s &&\n", F(pos.ovrd));
        emit(f, "    REAL_LES(%s, %s))\n", F(pos.value), c(value_or_refuse(p, pos.lo_sp)));
    } else {
        emit(f, "if (REAL_LES(%s, %s))\n", F(pos.value), c(value_or_refuse(p, pos.lo_sp)));
    }
    body(pos.lo_dly, pos.lo_latch, "      ");
    return true;
}

// Must be written after the code that sets the fault and both latches, because it reads all three.
// The output follows them on each pass and holds nothing itself.
void gen_fx_point_latch_or(FILE* f, block_rec& p, const fx_latch_fields& pos) {
    auto F = [&](int at) -> const char* { return gen_text(p, at).c_str(); };
    emit(f, "\n/* Check the Latch Or Output */\n");
    emit(f, "if (%s || %s || %s)\n", F(pos.hi_latch), F(pos.lo_latch), F(pos.fault));
    emit(f, "      %s = TRUE;\n", F(pos.latch_or));
    emit(f, "else\n");
    emit(f, "      %s = FALSE;\n", F(pos.latch_or));
}

// Writes an RTD point's code in a fixed order: raw word, scaling, fail-to value, offset and gain,
// lag filter, latches. Each step reworks the FX_RTD output in place, so moving one changes what
// the later ones see; offset, gain and lag, for example, also act on the fail-to value.
void gen_fx_rtd(block_rec& p) {
    block_rec& node = point_node_or_refuse(p, link_fx_rtd_point_cb, "FX_RTD_8C");
    const fx_layout& lay = k_rtd_8c;
    FILE* f = block_stream();
    auto F = [&](int pos) -> const char* { return gen_text(p, pos).c_str(); };
    auto N = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    const std::string curve = unquote(gen_field(p, rtd::CURVE).value), ohm = unquote(gen_field(p, rtd::OHM_VAL).value),
                      units = unquote(gen_field(p, rtd::UNITS).value);
    const bool in_ohms = units == "ohms";
    // The period of the point's rate group in seconds: 4 frames of a 5 ms tick give 0.02. The
    // filter uses it in seconds, and the latches get it back in ms.
    const double T = rategroup_table[rategrp_index(gen_field(p, rtd::RATEGRP).value)].frame_count * base_tick_ms / 1000.0;

    if (simulate_mode) {
        // The raw word and the fault from the simulation library's registers.
        emit(f, "   // FX_RTD\n");
        for (int pos : {rtd::RAW, rtd::FAULT}) emit(f, "   %s = QXIO_vmeRdUint16(0x%8lX);\n", F(pos), next_sim_register(p, false));
    }
    emit(f, "   tus1 = %s;\n", F(rtd::RAW));
    // Shifting left drops the fault in bit 15, and shifting the signed value back copies bit 14
    // into the sign. A word of 0x7FF0 becomes 0xFFE0, or -32, and then -16, which is -1.0 degree
    // at 16 counts per degree.
    emit(f, "   ts1 = (short)(tus1<<1);\n");
    emit(f, "   ts1 = ts1>>1;\n");
    emit(f, "   %s = (%s & 0x8000) ? TRUE : FALSE;\n", F(rtd::FAULT), F(rtd::RAW));
    // Only a 100 ohm element read in ohms has 32 counts per unit, so 3200 counts are 100 ohms.
    // Every other combination is divided by 16.
    emit(f, "   %s = REAL_DIV(REAL_FLOAT(ts1), %s);\n", F(rtd::FX_RTD), c(rc(in_ohms && ohm == "100" ? 32.0 : 16.0)));
    if (units == "F" || units == "f") {
        emit(f, "   %s = REAL_ADD(%s,", F(rtd::FX_RTD), c(rc(32.0)));
        emit(f, "REAL_MUL(%s,%s));\n", F(rtd::FX_RTD), c(rc(1.8)));
    }
    // The top of the measuring range in the output's units.
    static const float fail[4][2] = {{850.0f, 396.3f}, {850.0f, 390.48f}, {550.0f, 602.81f}, {550.0f, 594.98f}};
    const bool american = curve == "A" || curve == "a";
    // Rows 0 and 1 are for 100 ohm elements, rows 2 and 3 for any other value, with the A curve
    // first in each pair. Column 0 is degrees C and column 1 ohms. A 100 ohm A curve point in F
    // gives 850 * 1.8 + 32 = 1562.
    const int row = ohm == "100" ? (american ? 0 : 1) : (american ? 2 : 3);
    float fv = fail[row][in_ohms ? 1 : 0];
    if (units == "F" || units == "f") fv = fv * 1.8f + 32.0f;
    // A node on two networks has failed for the point only when both communication alarms are set;
    // one alarm alone still leaves a working port. An inactive node fails the point in either
    // case.
    if (node.work[fx_work::node_ntw_count] == 2)
        emit(f, "if (((%s == TRUE) && (%s == TRUE)) || (%s == FALSE))\n", N(lay.nf.comm_alm_1), N(lay.nf.comm_alm_2),
             N(lay.nf.active));
    else
        emit(f, "if ((%s == TRUE) || (%s == FALSE))\n", N(lay.nf.comm_alm_1), N(lay.nf.active));
    emit(f, "{\n");
    emit(f, "   %s = TRUE;\n", F(rtd::FAULT));
    emit(f, "   %s = %f;   //fail to value\n", F(rtd::FX_RTD), static_cast<double>(fv));
    emit(f, "}\n");
    // A node fault marks the point as faulted but leaves its measured value in place, unlike the
    // lost communication above.
    emit(f, "if (%s == TRUE)\n", N(lay.nf.node_flt));
    emit(f, "   %s = TRUE;\n", F(rtd::FAULT));

    // Tells whether a field has an effect: it is connected, or a constant other than the neutral
    // value. Empty fields count as neutral, so unused offsets and gains add no code.
    auto set = [&](int pos, double neutral) {
        const field_rec& x = gen_field(p, pos);
        return is_connected(x) || (!x.value.empty() && rc_number(x.value) != neutral);
    };
    const bool off = set(rtd::OFFSET, 0.0), gain = set(rtd::GAIN, 1.0);
    // Gain is applied before offset: with a gain of 2 and an offset of 5, a value of 10 becomes
    // 25.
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
        // A connected time constant is limited and turned into the filter factor by the generated
        // code on each pass; a constant one is worked out here once. Both give T / (T + 2 * tau)
        // with tau no less than 2 * T / 3.14. For T = 0.02 and tau = 0.09 the factor is 0.02 / 0.2
        // = 0.1.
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
        // X0 is the previous input and X1 the previous output. From rest at 0 with a factor of
        // 0.1, an input stepping to 10 gives 0 + 0.1 * (10 + 0 - 0) = 1, then 1 + 0.1 * (10 + 10 -
        // 2) = 2.8. X0 is overwritten only after it has been used.
        emit(f, "tr1 = REAL_ADD(%s,\n", F(rtd::X1));
        emit(f, "      REAL_MUL(tr1,\n");
        emit(f, "      REAL_SUB(\n");
        emit(f, "      REAL_ADD(%s,%s),\n", F(rtd::FX_RTD), F(rtd::X0));
        emit(f, "      REAL_MUL(%s,%s))));\n", c(rc(2.0)), F(rtd::X1));
        emit(f, "%s = %s;\n", F(rtd::X0), F(rtd::FX_RTD));
    }

    // The filtered value waits in tr1 until the latch code has been written, so the limits are
    // checked against the unfiltered value. Code put in between must leave tr1 alone.
    const bool latches = gen_fx_point_latches(f, p, k_rtd_latch, T * 1000.0, false, true);
    if (lag) emit(f, "%s = %s = tr1;\n", F(rtd::FX_RTD), F(rtd::X1));
    if (latches) gen_fx_point_latch_or(f, p, k_rtd_latch);
}

// Writes a binary input's code: pick the channel's bit from the raw word, then force it FALSE
// while the node is inactive. The channel number is read only after the node has been linked and
// found.
void gen_fx_bin(block_rec& p) {
    block_rec& node = point_node_or_refuse(p, link_fx_bin_point_cb, "FX_BI_16C");
    const fx_layout& lay = k_bi_16c;
    FILE* f = block_stream();
    const int ch = p.work[can_port_channel];
    if (simulate_mode)
        emit(f, "  %s = QXIO_vmeRdUint16(0x%8lX);\n", c(gen_text(p, bin::RAW)), next_sim_register(p, false));
    // Channels count from 1, and 9 to 16 sit in the high byte. Channel 3 tests RAW & 0x4, channel
    // 11 tests (RAW >> 8) & 0x4, which is bit 10. A channel outside 1 to 16 gets no assignment
    // here.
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
    // Called for the linking and the check alone; the code below needs no field of the node.
    point_node_or_refuse(p, link_fx_bout_point_cb, "FX_BO_16C");
    FILE* f = block_stream();
    const std::string& display = gen_text(p, bout::DISPLAY);
    if (simulate_mode) {
        // The command to the simulation library's register, the read-back from the next.
        emit(f, "   QXIO_vmeWrUint16(0x%8lX,%s);\n", next_sim_register(p, true), c(value_or_refuse(p, bout::IN)));
        emit(f, "   %s = QXIO_vmeRdUint16(0x%8lX);\n", c(gen_text(p, bout::RDBK_RAW)), next_sim_register(p, false));
    }
    // The command is copied first and the lock test follows, so that the lock has the last word on
    // the displayed state.
    emit(f, "   %s = %s;\n", c(display), c(value_or_refuse(p, bout::IN)));
    emit(f, "    if (IsIOLockSet() == TRUE)\n");
    emit(f, "      %s = FALSE;\n", c(display));
    emit(f, "   %s = !%s;\n", c(gen_text(p, bout::RDBK)), c(gen_text(p, bout::RDBK_RAW)));
}

// Writes a thermocouple point's code. It differs from the RTD point in that offset and gain come
// before the fail-to value, which therefore reaches the output unscaled, and there is no lag
// filter. The latch code is written here rather than by gen_fx_point_latches.
void gen_fx_tc(block_rec& p) {
    block_rec& node = point_node_or_refuse(p, link_fx_tc_point_cb, "FX_TC_8C");
    const fx_layout& lay = k_tc_8c;
    FILE* f = block_stream();
    auto F = [&](int pos) -> const char* { return gen_text(p, pos).c_str(); };
    auto N = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    const std::string units = unquote(gen_field(p, tc::UNITS).value), type_word = unquote(gen_field(p, tc::TC_TYPE).value);
    // The row indexes both the letters in the next line and the fail-to table further down, so the
    // three orders must stay the same. An unknown type word gives the row of type K.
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
    // Must follow the fault test above. The stored value is now sign-extended, so for a negative
    // reading bit 15 would be set and be taken for a fault.
    emit(f, "   %s = ts1;\n", F(tc::RAW));
    // 25 degrees C is 400 counts for types E and T and 200 counts for the others.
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
    // The node's fail mode picks the end of the range; any text other than HIGH means the low end.
    // Columns 0 and 1 are low and high in degrees C, 2 and 3 the same in mV. Type K in mV with
    // HIGH gives 54.886, and type K in F at the low end gives -270 * 1.8 + 32 = -454.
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
    // Only the fault flag is raised here; the value stays as measured unless the block above
    // replaced it.
    emit(f, "   if (%s == TRUE)\n", N(lay.nf.node_flt));
    emit(f, "      %s = TRUE;\n", F(tc::FAULT));

    // Latching limit alarms: RST constant TRUE makes them follow the value, RST
    // connected resets them while it is TRUE, RST constant FALSE holds them; OVRD
    // suppresses the low one.
    const field_rec& rst = gen_field(p, tc::RST);
    const field_rec& ovrd = gen_field(p, tc::OVRD);
    const bool rst_true = !is_connected(rst) && text_is_true(rst.value);
    const bool ovrd_true = !is_connected(ovrd) && text_is_true(ovrd.value);
    // Leaves before any latch code, so LATCH_OR is not written for such a point either.
    if (rst_true && ovrd_true) return;
    const bool rst_active = is_connected(rst) || rst_true;
    const field_rec& dly = gen_field(p, tc::LATCH_DLY);
    const bool delay = is_connected(dly) || (!dly.value.empty() && rc_number(dly.value) != 0.0);
    // Writes what follows a limit test: setting the latch, directly or after the delay, and with
    // an active reset the else branch that restarts the timer. There the latch is cleared at once
    // for a constant TRUE reset, or under if(RST) for a connected one. The two indent arguments
    // affect only the layout of the output.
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
    // The heading above is printed even when a constant override drops the low check. HI_SP must
    // always have a value, but LO_SP is asked for only when the check is written.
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
    // The low latch is part of the test even if its check was left out; nothing written here
    // changes it in that case.
    emit(f, "   if (%s || %s || %s)\n", F(tc::HI_LATCH), F(tc::LO_LATCH), F(tc::FAULT));
    emit(f, "      %s = TRUE;\n", F(tc::LATCH_OR));
    emit(f, "   else\n");
    emit(f, "      %s = FALSE;\n", F(tc::LATCH_OR));
}
