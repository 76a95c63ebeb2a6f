/*
 * Writes the target's C code for CAN ports, their link status and their networks, as text lines
 * passed to emit. Declarations go to tmp_hdr, start values to tmp_init, the routine that opens a
 * port to tmp_qxsp, and the code of each pass to block_stream(). In a CANopen network the last two
 * meet through INIT_DONE: the check routine sets it once the open sequence is through, and the
 * pass code waits for it. Pass code first searches the port's image entry and leaves its index in
 * ti2, on which the lines emitted after it depend, so the order of the calls matters.
 */
#include "can/blk_can.h"

#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "core/gen_util.h"
#include "core/sim_registry.h"
#include "can/can_msg.h"
#include "can/can_setup.h"
#include "can/co_zk4410.h"
#include "can/fx_node.h"
#include "can/co_device.h"
#include "can/fbus_m.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"
#include "template_fields.h"

// The member initialisers zero the tables, so an entry nobody has recorded reads as unused.
can_port_tables_t can_port_tables;

unsigned char special_case_opened = 0;

int rt_can_port_used = 0;
unsigned char rt_can_rg_flags[10] = {};

namespace {

const char* c(const std::string& s) { return s.c_str(); }
// A block without a template gives an empty string, so the strcmp calls on the result never get a
// null pointer.
const char* type_of(const block_rec& b) { return b.tmpl != nullptr ? b.tmpl->name : ""; }
// Port 0 gives 'A', port 2 gives 'C'; the result completes target names such as CANPORT_C.
char letter(int port) { return static_cast<char>('A' + port); }

// ---- CAN_PORT ---------------------------------------------------------------------------

void gen_can_port(block_rec& b) {
    // A negative index marks a port that the chassis does not define. Both checks end the run,
    // since no port letter could be formed for the names in the target code.
    const int p = b.work[can_port_index];
    if (p < 0) {
        con_error("Error on block: %s.  CAN_PORT not defined in chassis.\n", c(b.name));
        coder_exit(2);
    }
    // Ports count from 0, so the highest valid index is the limit less one.
    if (p >= k_can_port_count) {
        con_error("Error on block: %s. Too many ports are defined. The limit is %d.\n", c(b.name), k_can_port_count);
        coder_exit(2);
    }
    // Emitted once per port; repeating an identical extern declaration is legal C.
    emit(output_streams.tmp_hdr, "extern uint16 CanVersion();\n");
    // A status block that is missing or of another type is passed over here without a message. The
    // missing one is reported by gen_can_p_stat_counter_cb, when a status block is generated.
    block_rec* s = block_named_by(gen_field(b, can_port_f::CAN_P_STAT));
    if (s != nullptr && std::strcmp(type_of(*s), "CAN_P_STAT") == 0) {
        // The status block takes over the port's place in the chassis, so that its own work
        // entries name the same port.
        for (int w : {can_port_index, can_port_channel, can_port_slot, can_port_chassis}) s->work[w] = b.work[w];
        if (!simulate_mode)
            emit(output_streams.tmp_init, "   %s = CanVersion();\n", c(gen_text(b, can_port_f::VERSION)));
    }
}

// ---- CAN_P_STAT --------------------------------------------------------------------------

namespace p_stat = fld::CAN_P_STAT;

// Emits a loop over an image array that copies the chosen counter of port l into ti1. The array,
// its bound and the counter are passed as text, so one routine serves both the CANopen and the
// custom images.
void image_search(FILE* f, const char* bound, const char* array, char l, const char* counter) {
    emit(f, "   for(ti2=0;ti2<%s;ti2++){\n", bound);
    emit(f, "      if(%s[ti2].ControllerId == CANPORT_%c) {\n", array, l);
    emit(f, "          ti1 = %s[ti2].%s;\n", array, counter);
    emit(f, "         break;\n");
    emit(f, "      }\n");
    emit(f, "   if (ti2 == %s)\n", bound);
    emit(f, "      ti2 = 0;  //some protection if this fails\n");
    emit(f, "   }\n");
}

// Carries the status block being generated and its output stream through the untyped user pointer
// of the block walk.
struct p_stat_walk {
    block_rec* stat;
    FILE* out;
};

// Called for the CAN_PORT blocks of the tree. It emits a counter search only for a port that names
// the status block in hand and has an enabled network; the network's type decides which image
// array is searched.
void gen_can_p_stat_counter_cb(const char*, block_rec* port, void* user) {
    p_stat_walk& w = *static_cast<p_stat_walk*>(user);
    if (port->field_count() == 0) return;
    block_rec* s = block_named_by(gen_field(*port, can_port_f::CAN_P_STAT));
    // Checked before the comparison with w.stat, so a port without a status block stops the run
    // even when another port's status is being generated.
    if (s == nullptr) {
        con_error("Error on block: %s.  CAN_P_STAT block must be defined in the CAN_PORT block.\n", c(port->name));
        coder_exit(2);
    }
    // Compared by address: the port must name this very block, not just one of the same type.
    if (s != w.stat) return;
    block_rec* ntw = port_network(*port);
    if (ntw == nullptr || !network_enabled(*ntw)) return;
    const char l = letter(port->work[can_port_index]);
    if (std::strcmp(type_of(*ntw), "COPEN_NTW") == 0 || std::strcmp(type_of(*ntw), "RT_CAN_NTW") == 0)
        image_search(w.out, "CO_PORTS", "COImagesApp", l, "RxCounter");
    else if (std::strcmp(type_of(*ntw), "CUSTOM_NTW") == 0)
        image_search(w.out, "CUSTOM_PORTS", "CUSTOMImagesApp", l, "RxCounter");
}

// Emits a watchdog on the port's receive counter. While the counter stands still two timers grow,
// and each raises its own output on reaching its limit: the alarm at A_TIMEOUT, the error at
// E_TIMEOUT.
void gen_can_p_stat(block_rec& b) {
    FILE* f = block_stream();
    const int P = static_cast<int>(rg_period_ms(b));
    const std::string &err = gen_text(b, p_stat::LNK_ERR), &alm = gen_text(b, p_stat::LNK_ALM),
                      &bkup = gen_text(b, p_stat::BKUP_ERR);
    // In a simulation build the simulator host plays the three status values.
    if (simulate_mode) {
        const unsigned long w1 = allot_can_sim_status_registers(b, 3);
        // The postfix k gives the outputs registers 16 apart: LNK_ERR at w1, LNK_ALM at w1 + 16,
        // BKUP_ERR at w1 + 32.
        int k = 0;
        for (const std::string* out : {&err, &alm, &bkup})
            emit(f, "   %s = QXIO_vmeRdUint16(0x%8lX);\n", c(*out), w1 + 16ul * static_cast<unsigned long>(k++));
        return;
    }
    // The reset clears the outputs but not the timers, so a link that is still silent past its
    // limits raises them again in the same pass.
    emit(f, "   if (%s == TRUE)\n", c(gen_text(b, p_stat::RST)));
    emit(f, "      {\n      %s = FALSE;\n      %s = FALSE;\n      %s = FALSE;\n      }\n", c(err), c(alm), c(bkup));
    emit(f, "   %s = TRUE;\n", c(bkup));
    // The walk emits the code that loads ti1, so it must come before the comparison below. The
    // struct lives on this stack frame and is used only during the walk.
    p_stat_walk w{&b, f};
    walk_blocks_of_type(block_tree_root, "CAN_PORT", gen_can_p_stat_counter_cb, &w);
    const std::string &temp = gen_text(b, p_stat::LNK_TEMP), &at = gen_text(b, p_stat::ALM_DLY_T),
                      &et = gen_text(b, p_stat::ERR_DLY_T);
    // An unchanged counter means that no frame was counted since the last pass. With P = 10 and a
    // limit of 100, the last change leaves the timer at 10 and the ninth silent pass brings it to
    // 100 and sets the output.
    emit(f, "      if (ti1 == %s)\n", c(temp));
    emit(f, "         {\n");
    emit(f, "         %s = %s + %d;\n", c(at), c(at), P);
    emit(f, "         %s = %s + %d;\n", c(et), c(et), P);
    emit(f, "         if (%s >= %s)\n", c(at), c(gen_text(b, p_stat::A_TIMEOUT)));
    emit(f, "            %s = TRUE;\n", c(alm));
    emit(f, "         if (%s >= %s)\n", c(et), c(gen_text(b, p_stat::E_TIMEOUT)));
    emit(f, "            %s = TRUE;\n", c(err));
    emit(f, "         }\n");
    emit(f, "      else\n");
    emit(f, "         {\n");
    // Restarts at P instead of 0, so the pass that saw traffic already counts as one period. Only
    // the timers restart; an output once set stays until RST.
    emit(f, "         %s = %d;\n", c(at), P);
    emit(f, "         %s = %d;\n", c(et), P);
    emit(f, "         }\n");
    // Stored last, because the comparison above needs the value of the previous pass.
    emit(f, "   %s = ti1;\n", c(temp));
}

// ---- COPEN_NTW ----------------------------------------------------------------------------

constexpr CopenNtwFields k_copen_fields = {
    copen_ntw::ACTIVE, copen_ntw::INIT_DONE, copen_ntw::RESET_OS, copen_ntw::STATE, copen_ntw::HB_PDCR_RT,
    copen_ntw::CAN_LOAD, copen_ntw::RXTXERRS, copen_ntw::RXOVRFLOW, copen_ntw::TXOVRFLOW, copen_ntw::BUS_OFF,
    copen_ntw::TX_WARN, copen_ntw::TX_ERR, copen_ntw::RX_WARN, copen_ntw::RX_ERR, copen_ntw::GRN_LED,
    copen_ntw::RED_LED, copen_ntw::G_LED_CNT,
    {copen_ntw::AUTOGO2OP, copen_ntw::R_LED_CNT, copen_ntw::NODE_OP, copen_ntw::GO_OP_TMP, copen_ntw::NODE_ID,
     copen_ntw::NMT_STATUS},
    copen_ntw::VENDOR_ID, copen_ntw::OLD_N_BYTE, copen_ntw::OLD_N_IRQ, copen_ntw::OLD_N_IRQE};

// The comment over the bus load of the networks whose pass period is their rate group's.
constexpr const char* k_bus_load_comment =
    "   /* Bus load in % = wire time of the frames of one pass / pass period x 100.\n"
    "      A standard frame (11-bit identifier) takes 51 bits without data, an extended\n"
    "      frame (29-bit identifier) 69, each data byte 8; the wire time is the bits\n"
    "      over KEPBaudRate (125, 250, 500, 1000 kbit/s) x 1000. */\n";

// Emits the start values, the check routine, the stop code and the pass code of a CANopen network.
// The pass code lies between gen_copen_ntw_image_begin and gen_copen_ntw_image_end, which open and
// close the same if/else in the target.
void gen_copen_ntw(block_rec& b) {
    FILE* f = block_stream();
    const CopenNtwFields& pos = k_copen_fields;
    const int p = b.work[can_port_index];
    auto T = [&](int at) -> const std::string& { return gen_text(b, at); };
    // Comes before the test for a disabled network, so the outputs of a disabled one have start
    // values too.
    gen_copen_ntw_start_values(b, pos);
    // A network disabled by a constant has no image: it shows the inactive state.
    if (!network_enabled(b) || p < 0 || p >= k_can_port_count) {
        gen_copen_ntw_inactive(f, b, pos);
        return;
    }
    // The opening prints the heartbeat time and the SYNC producer tests the SYNC
    // period: neither field has a default, and an empty one would be no C.
    if (T(copen_ntw::HB_PDCR_RT).empty()) refuse_field(b, gen_field(b, copen_ntw::HB_PDCR_RT), "has no value");
    const field_rec& nmt = gen_field(b, copen_ntw::NMT_MSTR);
    const bool at_run_time = is_connected(nmt);
    // A connected NMT_MSTR is known only at run time, so the producer code is emitted and tests
    // the value itself. A constant decides here: 2 emits it, and an empty field counts as 1 and
    // leaves it out.
    const bool sync_producer = at_run_time || static_cast<int>(rc_number(nmt.value.empty() ? "1" : nmt.value)) == 2;
    if (sync_producer && T(copen_ntw::SYNC_RATE).empty())
        refuse_field(b, gen_field(b, copen_ntw::SYNC_RATE), "has no value");
    const char l = letter(p);
    // Whole milliseconds: a fraction is cut off, and a period below 1 ms gives 0.
    const int P = static_cast<int>(rg_period_ms(b));

    // The check routine that the chassis CAN-check task calls; the stop code closes
    // the port and switches its LED off.
    gen_copen_ntw_check_routine(b, pos, l, {.request = "(" + T(copen_ntw::CAN_RST) + " == TRUE)"});
    gen_copen_ntw_stop(b, l);

    // The block code. In a simulation build the network counts as opened, and the
    // simulator host plays its status values: nine registers, 16 apart.
    const unsigned long w1 = simulate_mode ? allot_can_sim_status_registers(b, 9) : 0;
    auto sim_reg = [&](int k) { return w1 + 16ul * static_cast<unsigned long>(k); };
    gen_copen_ntw_image_begin(f, b, pos, l);
    if (simulate_mode) {
        // These go into the image itself and ahead of the code that reads it, so the error outputs
        // and LEDs below are worked out from the simulated values just as from real ones.
        const std::pair<const char*, int> image_regs[] = {{"NmtState", 8},          {"Errors", 1},
                                                         {"RxStatusFlags", 4},     {"TxStatusFlags", 3},
                                                         {"RxOverFlowCounter", 6}, {"TxOverFlowCounter", 5},
                                                         {"BusOff", 2}};
        for (const auto& [member, k] : image_regs)
            emit(f, "   COImagesApp[ti2].%s = QXIO_vmeRdUint16(0x%8lX);\n", member, sim_reg(k));
        emit(f, "   %s = QXIO_vmeRdUint16(0x%8lX);\n", c(T(copen_ntw::STATE)), sim_reg(7));
    }
    // The last argument is the number of passes in about one second: 50 at P = 20. A period of 0
    // gives 1, which avoids the division by zero.
    gen_copen_pass_tail(f, b, pos.pass, l, P > 0 ? 1000 / P : 1);
    // Handing over the previous samples makes gen_bus_load work with differences and leave the
    // image's counters running.
    const BusLoadSamples previous{T(copen_ntw::OLD_N_BYTE), T(copen_ntw::OLD_N_IRQ), T(copen_ntw::OLD_N_IRQE)};
    gen_bus_load(f, k_bus_load_comment, T(copen_ntw::CAN_LOAD), "COImagesApp", P, &previous);
    // Follows the computed bus load, so the simulated value is the one that stays.
    if (simulate_mode) emit(f, "      %s = QXIO_vmeRdUint16(0x%8lX);\n", c(T(copen_ntw::CAN_LOAD)), sim_reg(0));
    // Must precede the LED code, which reads the bus-off and warning outputs set here.
    gen_error_outputs(f, "COImagesApp", copen_error_pins(b, pos));
    gen_network_leds(f, b, pos, P);
    gen_copen_ntw_image_end(f, b, pos);

    // The SYNC producer: NMT_MSTR 2 makes the controller send SYNC every SYNC_RATE ms.
    if (sync_producer) {
        // Stands outside the image's if/else and so tests INIT_DONE itself; no SYNC is sent before
        // the port is open.
        emit(f, "if(%s == TRUE) {\n", c(T(copen_ntw::INIT_DONE)));
        if (at_run_time) emit(f, "   if(%s == 2) {//NMT_MASTER\n", c(nmt.value));
        // NUM_INTRPS adds up milliseconds, not passes, and starts again at 0 after a send. The
        // interval is thus a whole number of passes: with P = 10 and a rate of 25 it sends on
        // every third pass, at 30.
        emit(f, "      if((%s += %d) >= %s){//SYNC_RATE\n", c(T(copen_ntw::NUM_INTRPS)), P, c(T(copen_ntw::SYNC_RATE)));
        emit(f, "         CanOpenSendNmtNow(CANPORT_%c,0x80,&NmtCanMessageBuffer%c,0);\n", l, l);
        emit(f, "         %s = 0;\n", c(T(copen_ntw::NUM_INTRPS)));
        emit(f, "      }\n");
        if (at_run_time) emit(f, "   }\n");
        emit(f, "}\n");
    }
}

// ---- CUSTOM_NTW ---------------------------------------------------------------------------

void custom_open_sequence(FILE* t, block_rec& b, char l) {
    emit(t, "      CustomClose(CANPORT_%c);\n", l);
    emit(t, "      %s_InitForCustomReset();\n", c(block_cname(b)));
    emit(t, "      CustomOpen(CANPORT_%c);\n", l);
    emit(t, "      for(ti2=0;ti2<CUSTOM_PORTS;ti2++){\n");
    emit(t, "         if(CUSTOMImagesApp[ti2].ControllerId == CANPORT_%c)\n", l);
    emit(t, "            break;\n");
    emit(t, "      }\n");
    emit(t, "      if (ti2 == CUSTOM_PORTS)\n");
    emit(t, "         return;\n");
    emit(t, "      CUSTOMImagesApp[ti2].BusOff = FALSE;\n");
    emit(t, "      CUSTOMImagesApp[ti2].Errors = 0;\n");
}

// Emits a custom network in the same two parts as a CANopen one, a check routine that opens the
// port and the pass code. This pass code tests only ACTIVE, not INIT_DONE.
void gen_custom_ntw(block_rec& b) {
    output_streams_t& o = output_streams;
    FILE* f = block_stream();
    const int p = b.work[can_port_index];
    auto T = [&](int pos) -> const std::string& { return gen_text(b, pos); };
    const std::string &grn = T(custom_ntw::GRN_LED), &red = T(custom_ntw::RED_LED), &cnt = T(custom_ntw::G_LED_CNT);
    for (int pos : {custom_ntw::GRN_LED, custom_ntw::RED_LED}) emit(o.tmp_init, "   %s = FALSE;\n", c(T(pos)));
    for (int pos : {custom_ntw::RXTXERRS, custom_ntw::RXOVRFLOW, custom_ntw::TXOVRFLOW})
        emit(o.tmp_init, "   %s = 0;\n", c(T(pos)));
    // Bus-off is TRUE from the start, so the block does not report a working bus before its code
    // has read the image.
    emit(o.tmp_init, "   %s = TRUE;\n", c(T(custom_ntw::BUS_OFF)));
    for (int pos : {custom_ntw::TX_WARN, custom_ntw::RX_WARN, custom_ntw::TX_ERR, custom_ntw::RX_ERR})
        emit(o.tmp_init, "   %s = FALSE;\n", c(T(pos)));
    // Used both for a network disabled by a constant and for the else branch of the pass code, so
    // the two show the same outputs.
    auto inactive = [&](FILE* out) {
        emit(out, "   %s = FALSE;\n   %s = FALSE;\n", c(grn), c(red));
        for (int pos : {custom_ntw::RXTXERRS, custom_ntw::RXOVRFLOW, custom_ntw::TXOVRFLOW})
            emit(out, "   %s = 0;\n", c(T(pos)));
        emit(out, "   %s = TRUE;\n", c(T(custom_ntw::BUS_OFF)));
        for (int pos : {custom_ntw::TX_WARN, custom_ntw::RX_WARN, custom_ntw::TX_ERR, custom_ntw::RX_ERR})
            emit(out, "   %s = FALSE;\n", c(T(pos)));
    };
    // A network disabled by a constant has no image: it shows the inactive state.
    if (!network_enabled(b) || p < 0 || p >= k_can_port_count) {
        inactive(f);
        return;
    }
    const char l = letter(p);
    const int P = static_cast<int>(rg_period_ms(b));
    const std::string& id = block_cname(b);

    emit(o.tmp_hdr, "extern void CustomNtwCheck%s();\n", c(id));
    FILE* t = o.tmp_qxsp;
    emit(t, "void CustomNtwCheck%s() {\n", c(id));
    emit(t, "int ti2;\n");
    emit(t, "if(%s == TRUE) {// This Image is active - Only set in tmp_init.c\n", c(T(custom_ntw::ACTIVE)));
    // A chassis CAN module that failed its start-up has no board to open.
    if (b.work[can_port_kind] == 3) emit(t, "   if (_A%d_fail_flag != OK)\n      return;\n", b.work[can_port_slot]);
    // The port is opened only once AllRgExecutedwMMM is set. INIT_DONE then keeps this branch from
    // running again.
    emit(t, "   if((%s == FALSE) && AllRgExecutedwMMM) {//init\n", c(T(custom_ntw::INIT_DONE)));
    custom_open_sequence(t, b, l);
    emit(t, "      %s = TRUE;\n", c(T(custom_ntw::INIT_DONE)));
    emit(t, "      }\n");
    emit(t, "   else if((%s == TRUE) && AllRgExecutedwMMM) {//Reset\n", c(T(custom_ntw::CAN_RST)));
    // RESET_OS lets a request that stays TRUE reset the port once. It is cleared in the last
    // branch after the request has gone, which arms the next reset.
    emit(t, "      if(%s == FALSE) {//One Shot\n", c(T(custom_ntw::RESET_OS)));
    // Cleared before the port is closed, so a reset that returns early leaves the network marked
    // as not open and the init branch takes over at the next call.
    emit(t, "      %s = FALSE;\n", c(T(custom_ntw::INIT_DONE)));
    custom_open_sequence(t, b, l);
    emit(t, "      %s = TRUE;\n", c(T(custom_ntw::RESET_OS)));
    emit(t, "      %s = TRUE;\n", c(T(custom_ntw::INIT_DONE)));
    emit(t, "      }\n");
    emit(t, "      }\n");
    emit(t, "   else {\n");
    emit(t, "      %s = FALSE;\n", c(T(custom_ntw::RESET_OS)));
    emit(t, "      }\n");
    emit(t, "   }\n");
    emit(t, "}\n\n");

    emit(f, "if(%s == TRUE) // This Image is active - Only set in tmp_init.c\n", c(T(custom_ntw::ACTIVE)));
    emit(f, "   {\n");
    emit(f, "   for(ti2=0;ti2<CUSTOM_PORTS;ti2++){\n");
    emit(f, "      if(CUSTOMImagesApp[ti2].ControllerId == CANPORT_%c)\n", l);
    emit(f, "         break;\n");
    emit(f, "   }\n");
    emit(f, "   if (ti2 == CUSTOM_PORTS)\n");
    emit(f, "      ti2 = 0;  //some protection if this fails\n");
    // The LED rules below read the outputs written here, so this has to come first.
    gen_error_outputs(
        f, "CUSTOMImagesApp",
        {T(custom_ntw::RXTXERRS), T(custom_ntw::RXOVRFLOW), T(custom_ntw::TXOVRFLOW), T(custom_ntw::BUS_OFF),
         T(custom_ntw::TX_WARN), T(custom_ntw::TX_ERR), T(custom_ntw::RX_WARN), T(custom_ntw::RX_ERR)});
    // With no previous samples the image's counters are set to zero after each reading and hold
    // the traffic of one pass.
    gen_bus_load(f, k_bus_load_comment, T(custom_ntw::CAN_LOAD), "CUSTOMImagesApp", P, nullptr);
    emit(f, "   if (%s == TRUE)\n      {\n", c(T(custom_ntw::BUS_OFF)));
    // Flashes green beside a steady red. With P = 50 the counter runs from 0 to 24, a cycle of
    // 1250 ms, and green is on for counts 0 to 4, going off at 5 x 50 = 250.
    emit(f, "      if (%s == 0)\n         %s = TRUE;\n      else if ((%s * %d) > 200)\n         %s = FALSE;\n", c(cnt),
         c(grn), c(cnt), P, c(grn));
    emit(f, "      %s = TRUE;\n      }\n", c(red));
    emit(f, "   else if ((%s == TRUE) || (%s == TRUE))\n      {\n", c(T(custom_ntw::RX_WARN)),
         c(T(custom_ntw::TX_WARN)));
    emit(f, "      %s = TRUE;\n", c(grn));
    emit(f, "      if (%s == 0)\n         %s = TRUE;\n      else if ((%s * %d) > 200)\n         %s = FALSE;\n", c(cnt),
         c(red), c(cnt), P, c(red));
    emit(f, "      }\n");
    emit(f, "   else\n      {\n      %s = TRUE;\n      %s = FALSE;\n      }\n", c(grn), c(red));
    // An enable that is connected can drop at run time. This test follows the LED rules so that it
    // overrides them and turns both LEDs off.
    if (is_connected(b, custom_ntw::CAN_NTW_EN)) {
        emit(f, "   if(%s == FALSE){ // Set up LEDs\n", c(gen_field(b, custom_ntw::CAN_NTW_EN).value));
        emit(f, "      %s = FALSE;\n      %s = FALSE;\n      }\n", c(grn), c(red));
    }
    // Counts passes; the flash rules multiply it by P to get milliseconds. It goes back to 0 once
    // the product passes 1200, which starts the next flash.
    emit(f, "   %s = %s + 1;\n", c(cnt), c(cnt));
    emit(f, "   if ((%s * %d) > 1200)\n      %s = 0;\n", c(cnt), P, c(cnt));
    emit(f, "   }\n");
    emit(f, "else // This Image is Inactive\n");
    emit(f, "   {\n");
    inactive(f);
    emit(f, "   }\n");
}

}  // namespace

// The generators of the CAN port and network block types, as the registry calls them.
namespace blk_can {
// The leading :: is needed: an unqualified call would find this same function and recurse without
// end.
void gen_can_port(block_rec& block) { ::gen_can_port(block); }
void gen_can_p_stat(block_rec& block) { ::gen_can_p_stat(block); }
void gen_custom_ntw(block_rec& block) { ::gen_custom_ntw(block); }
void gen_copen_ntw(block_rec& block) { ::gen_copen_ntw(block); }
}  // namespace blk_can

// Keeps no record of earlier calls, so each call adds another line to the start-up code.
void gen_init_can_protocols_call() {
    emit(output_streams.tmp_init, "      init_can_protocols();\n");
}
