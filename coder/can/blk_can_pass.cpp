/*
 * Emits the pieces of target code that CAN network generators put together: start values, the
 * check routine that opens or resets a CANopen port, stop code, and the parts of the pass code.
 * Callers say through position structs which block field plays which role, and a negative position
 * marks an optional field as absent. The check routine owns the opening and sets init_done at its
 * end; the pass code shows the inactive state until then. Inside the pass code
 * gen_copen_ntw_image_begin comes first, since the pieces after it index the image with ti2, and
 * gen_copen_ntw_image_end closes the block it opened.
 */
#include "can/blk_can_pass.h"

#include <utility>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"

namespace {
// The pointer is valid only as long as the string it comes from.
const char* c(const std::string& s) { return s.c_str(); }
// Gives a number as the text of a target real constant, ready to be pasted into the REAL_ macros.
std::string rc(double v) { return rclookup(v); }

// The search of the port's entry in COImagesApp, its index left in ti2; `indent`
// leads every line, `on_missing` follows the test that it was not found.
void find_image(FILE* f, const char* indent, char l, const char* on_missing) {
    emit(f, "%sfor(ti2=0;ti2<CO_PORTS;ti2++){\n", indent);
    emit(f, "%s   if(COImagesApp[ti2].ControllerId == CANPORT_%c)\n", indent, l);
    emit(f, "%s      break;\n", indent);
    emit(f, "%s}\n", indent);
    emit(f, "%sif (ti2 == CO_PORTS)\n", indent);
    emit(f, "%s   %s\n", indent, on_missing);
}

// The opening of the network, shared by the initialisation and the reset branch of
// the check routine: the port closed, the heartbeat time and the identity set, the
// image's error state cleared, then the port opened (a chassis CAN module's board
// channel first), its result in NMT_STATUS.
void open_sequence(FILE* t, block_rec& b, const CopenNtwFields& pos, char l) {
    emit(t, "      CanOpenClosePort(CANPORT_%c);\n", l);
    // The heartbeat field is pasted in as an expression, so an empty one would leave the macro
    // without an argument; the caller has to rule that out.
    emit(t, "      ProducerHeartbeatTime%c = LIMIT_UINT16(%s);\n", l, c(gen_text(b, pos.hb_pdcr_rt)));
    if (pos.vendor_id >= 0) emit(t, "      Identity%c.VendorId = %s;\n", l, c(gen_text(b, pos.vendor_id)));
    emit(t, "      %s_InitForCopenReset();\n", c(block_cname(b)));
    // If no entry is found the routine ends with the port closed and init_done still FALSE, so the
    // next call starts again with the init branch.
    find_image(t, "      ", l, "return;");
    emit(t, "      COImagesApp[ti2].BusOff = FALSE;\n");
    emit(t, "      COImagesApp[ti2].Errors = 0;\n");
    emit(t, "      Identity%c.ProductCode = QXGetCanOpenPartNumber();\n", l);
    emit(t, "      Identity%c.SerialNumber = QXGetCanOpenSerialNumber();\n", l);
    emit(t, "      Identity%c.RevisionNumber = QXGetCanOpenRevision();\n", l);
    // The counters start again with the open: the bus load's previous samples too.
    for (int p : {pos.old_n_byte, pos.old_n_irq, pos.old_n_irqe})
        if (p >= 0) emit(t, "      %s = 0;\n", c(gen_text(b, p)));
    const std::string& status = gen_text(b, pos.pass.nmt_status);
    if (b.work[can_port_kind] == 3) {
        // The results of both opens are joined with |=, so a failure of the board channel stays
        // visible in the status even when the second open returns 0. The pause lies between the
        // two, before the controller is opened.
        emit(t, "         %s = LocalBoardCanOpen(CANPORT_%c, %d);\n", c(status), l, b.work[can_port_channel]);
        emit(t, "         QXOS_SleepMillisec(100);\n");
        emit(t, "         %s |= CanOpenOpen(CANPORT_%c);\n", c(status), l);
        return;
    }
    emit(t, "         %s = CanOpenOpen(CANPORT_%c);\n", c(status), l);
}
}  // namespace

// Gives the outputs their values before the first pass: bus-off TRUE, state 0, the rest cleared.
// The state then goes to 1 while the port is being opened and to 2 when that is done.
void gen_copen_ntw_start_values(block_rec& b, const CopenNtwFields& pos) {
    FILE* init = output_streams.tmp_init;
    for (int p : {pos.grn_led, pos.red_led}) emit(init, "   %s = FALSE;\n", c(gen_text(b, p)));
    for (int p : {pos.rxtxerrs, pos.rxovrflow, pos.txovrflow}) emit(init, "   %s = 0;\n", c(gen_text(b, p)));
    emit(init, "   %s = TRUE;\n", c(gen_text(b, pos.bus_off)));
    for (int p : {pos.tx_warn, pos.rx_warn, pos.tx_err, pos.rx_err}) emit(init, "   %s = FALSE;\n", c(gen_text(b, p)));
    emit(init, "   %s = 0;\n", c(gen_text(b, pos.state)));
}

// Unlike the start values, these also set the state and the NMT status to -1, which sets a
// disabled or unopened network apart from one that is starting.
void gen_copen_ntw_inactive(FILE* f, block_rec& b, const CopenNtwFields& pos) {
    for (int p : {pos.rxtxerrs, pos.rxovrflow, pos.txovrflow}) emit(f, "   %s = 0;\n", c(gen_text(b, p)));
    emit(f, "   %s = TRUE;\n", c(gen_text(b, pos.bus_off)));
    for (int p : {pos.tx_warn, pos.rx_warn, pos.tx_err, pos.rx_err}) emit(f, "   %s = FALSE;\n", c(gen_text(b, p)));
    emit(f, "   %s = -1;\n", c(gen_text(b, pos.state)));
    emit(f, "   %s = -1;\n", c(gen_text(b, pos.pass.nmt_status)));
    emit(f, "   %s = FALSE;//GRN LED\n", c(gen_text(b, pos.grn_led)));
    emit(f, "   %s = FALSE;// RED LED\n", c(gen_text(b, pos.red_led)));
}

// Emits one function per block, named after it, with three exclusive branches: open for the first
// time, reset on request, or re-arm the reset. Reset and init share open_sequence.
void gen_copen_ntw_check_routine(block_rec& b, const CopenNtwFields& pos, char l, const CopenNtwReset& reset) {
    output_streams_t& o = output_streams;
    auto T = [&](int p) -> const std::string& { return gen_text(b, p); };
    const std::string& id = block_cname(b);
    const std::string &init_done = T(pos.init_done), &state = T(pos.state), &one_shot = T(pos.reset_os);
    emit(o.tmp_hdr, "extern void COpenNtwCheck%s();\n", c(id));
    FILE* t = o.tmp_qxsp;
    emit(t, "void COpenNtwCheck%s() {\n", c(id));
    emit(t, "int ti2;\n");
    emit(t, "if(%s == TRUE) {// This Image is active - Only set in tmp_init.c\n", c(T(pos.active)));
    // A chassis CAN module that failed its start-up has no board to open.
    if (b.work[can_port_kind] == 3) emit(t, "   if (_A%d_fail_flag != OK)\n      return;\n", b.work[can_port_slot]);
    // Tested before the reset, so a request made while the port is still unopened does not open it
    // twice in one call.
    emit(t, "   if((%s == FALSE) && AllRgExecutedwMMM) {//init\n", c(init_done));
    emit(t, "      %s = 1;\n", c(state));
    open_sequence(t, b, pos, l);
    emit(t, "      %s = TRUE;\n", c(init_done));
    emit(t, "      %s = 2;\n", c(state));
    emit(t, "      }\n");
    // The request is inserted as it stands. It must carry its own parentheses if it holds an ||,
    // or the && would bind to its last part only.
    emit(t, "   else if(%s && AllRgExecutedwMMM) {//Reset\n", c(reset.request));
    // A request held TRUE resets once; one_shot is cleared by the last branch when the request
    // ends.
    emit(t, "      if(%s == FALSE) {//One Shot\n", c(one_shot));
    // While init_done is FALSE the pass code takes its inactive branch and leaves the image alone
    // during the reopening.
    emit(t, "      %s = FALSE;\n", c(init_done));
    emit(t, "      %s = 1;\n", c(state));
    open_sequence(t, b, pos, l);
    if (reset.sdo_in_use >= 0) emit(t, "      %s = 0;\n", c(T(reset.sdo_in_use)));
    emit(t, "      %s = TRUE;\n", c(one_shot));
    // Forgets that the node was already sent to operational, so a node_op input still TRUE makes
    // the pass code send the command again after the reset.
    if (reset.go_op_tmp >= 0) emit(t, "      %s = FALSE;\n", c(T(reset.go_op_tmp)));
    // Set only after the whole sequence, since it releases the pass code.
    emit(t, "      %s = TRUE;\n", c(init_done));
    emit(t, "      %s = 2;\n", c(state));
    emit(t, "      }\n");
    emit(t, "      }\n");
    emit(t, "   else {\n");
    emit(t, "      %s = FALSE;\n", c(one_shot));
    emit(t, "      }\n");
    emit(t, "   }\n");
    // The tail lies outside the test of active, so it also runs for an inactive image, but not
    // after one of the early returns above.
    if (reset.tail != nullptr) reset.tail(t, b);
    emit(t, "}\n\n");
}

// Writes to the stop code, and only for this CPU family; on others nothing is emitted.
void gen_copen_ntw_stop(block_rec& b, char l) {
    if (!platform_flags.cpu_5200_family) return;
    FILE* k = f_kill.f;
    const int p = b.work[can_port_index];
    emit(k, "   CanOpenClosePort(CANPORT_%c);\n", l);
    // LED routines exist by number for the first two ports and count from 1: port 0 calls
    // QXCanLed1Off. A chassis CAN module's LED is addressed by its channel instead.
    if (p <= 1) emit(k, "   QXCanLed%dOff();\n", p + 1);
    if (b.work[can_port_kind] == 3) emit(k, "   BoardCanLed(%d, LED_OFF);\n", b.work[can_port_channel]);
}

// Opens an if block in the target and leaves it open. gen_copen_ntw_image_end must follow on the
// same stream, or the braces do not match.
void gen_copen_ntw_image_begin(FILE* f, block_rec& b, const CopenNtwFields& pos, char l) {
    const std::string& init_done = gen_text(b, pos.init_done);
    // Forced ahead of the test below, so that the simulated pass code does not wait for a port to
    // be opened.
    if (simulate_mode) emit(f, "%s = TRUE;// Init is always done for simulation\n", c(init_done));
    emit(f, "if((%s == TRUE) && (%s == TRUE)) {// This Image is active & init is done - Only set in tmp_init.c\n",
         c(init_done), c(gen_text(b, pos.active)));
    find_image(f, "   ", l, "ti2 = 0;  //some protection if this fails");
}

void gen_copen_ntw_image_end(FILE* f, block_rec& b, const CopenNtwFields& pos) {
    emit(f, "   }\n");
    emit(f, "else {// This Image is Inactive\n");
    gen_copen_ntw_inactive(f, b, pos);
    emit(f, "   }\n");
}

// The network block's two LEDs, stepped by its flash counter in the image's NMT state:
// red on bus-off, on warnings after a second; green steady when operational, flashing
// when pre-operational, blinking once after a stop.
void gen_network_leds(FILE* f, block_rec& b, const CopenNtwFields& pos, int P) {
    auto T = [&](int p) -> const char* { return gen_text(b, p).c_str(); };
    // The pointers are kept over later gen_text calls, so those strings must stay in place until
    // the last emit.
    const char *cnt = T(pos.g_led_cnt), *grn = T(pos.grn_led), *red = T(pos.red_led);
    const std::string warn =
        std::string("((") + T(pos.tx_warn) + " == TRUE) || (" + T(pos.rx_warn) + " == TRUE))";
    auto red_rule = [&] {
        // With P = 50 the counter runs from 0 to 23, so red is on for counts 20 to 23: the last
        // 200 ms of each 1200 ms cycle.
        emit(f, "      if %s\n         %s = ((%s * %d) >= 1000) ? TRUE : FALSE;\n      else\n         %s = FALSE;\n",
             warn.c_str(), red, cnt, P, red);
    };
    emit(f, "   if (%s == TRUE)\n      {\n      %s = FALSE;\n      %s = TRUE;\n      }\n", T(pos.bus_off), grn, red);
    emit(f, "   else if (COImagesApp[ti2].NmtState == 0x04)\n      {\n");
    emit(f, "      if (%s == 0)\n         %s = TRUE;\n      else if ((%s * %d) >= 200)\n         %s = FALSE;\n", cnt, grn,
         cnt, P, grn);
    red_rule();
    emit(f, "      }\n");
    emit(f, "   else if (COImagesApp[ti2].NmtState == 0x7F)\n      {\n");
    // Bit 1 of the tenths of a second changes every 200 ms: at 150 ms the value is 1 and green is
    // on, at 250 ms it is 2 and green is off. The 1200 ms cycle holds three full flashes, so there
    // is no jump when the counter restarts.
    emit(f, "      if (((%s * %d) / 100) & 0x02)\n         %s = FALSE;\n      else\n         %s = TRUE;\n", cnt, P, grn,
         grn);
    red_rule();
    emit(f, "      }\n");
    emit(f, "   else if (COImagesApp[ti2].NmtState == 0x05)\n      {\n      %s = TRUE;\n", grn);
    red_rule();
    emit(f, "      }\n");
    // Stepped after the rules have read it, so a count of 0 lasts a whole pass and the single
    // blink always gets its start.
    emit(f, "   %s = %s + 1;\n", cnt, cnt);
    emit(f, "   if ((%s * %d) > 1199)\n      %s = 0;\n", cnt, P, cnt);
}

// Emits the NMT work of a pass: the repeated command to go operational, the command to a single
// node, the status output and the timers. `every` is the number of passes between two repeats.
void gen_copen_pass_tail(FILE* f, block_rec& b, const CopenPassFields& pos, char l, int every) {
    auto T = [&](int p) -> const std::string& { return gen_text(b, p); };
    const field_rec& ago = gen_field(b, pos.autogo2op);
    bool go = true;
    // A connected autogo2op is tested in the target, and while it is FALSE the && skips the
    // increment, so the count stands still. A constant TRUE needs no test, and a constant FALSE
    // emits nothing.
    if (is_connected(ago))
        emit(f, "   if ((%s == TRUE) && (++%s >= %d)) {\n", c(ago.value), c(T(pos.r_led_cnt)), every);
    else if (text_is_true(ago.value))
        emit(f, "   if (++%s >= %d) {\n", c(T(pos.r_led_cnt)), every);
    else
        go = false;
    if (go) {
        emit(f, "      CanOpenGoOperational(CANPORT_%c);\n", l);
        emit(f, "      %s = 0;\n", c(T(pos.r_led_cnt)));
        emit(f, "   }\n");
    }
    const std::string &nop = T(pos.node_op), &tmp = T(pos.go_op_tmp);
    // Sends the command once per rise of node_op. go_op_tmp remembers that it was sent and is
    // cleared below when node_op falls.
    emit(f, "   if ((%s == TRUE) && (%s == FALSE)) {\n", c(nop), c(tmp));
    emit(f, "      CanOpenNodeGoOperational(CANPORT_%c, %s);\n", l, c(T(pos.node_id)));
    emit(f, "      %s = TRUE;\n", c(tmp));
    emit(f, "   }\n");
    emit(f, "   if (%s == FALSE)\n      %s = FALSE;\n", c(nop), c(tmp));
    emit(f, "   %s = COImagesApp[ti2].NmtState;\n", c(T(pos.nmt_status)));
    emit(f, "   CanOpenProcessTimers(CANPORT_%c);\n", l);
}

// Copies the error state of entry ti2 to the block's outputs. The image array is passed by name,
// so CANopen and custom networks share this code.
void gen_error_outputs(FILE* f, const char* image, const ErrorPins& p) {
    emit(f, "   %s = %s[ti2].Errors;\n", c(p.errors), image);
    emit(f, "   %s = %s[ti2].RxOverFlowCounter;\n", c(p.rx_overflow), image);
    emit(f, "   %s = %s[ti2].TxOverFlowCounter;\n", c(p.tx_overflow), image);
    emit(f, "   if (%s[ti2].BusOff != 0)\n      %s = TRUE;\n   else\n      %s = FALSE;\n", image, c(p.bus_off),
         c(p.bus_off));
    const struct {
        const char* flags;
        const std::string &warn, &err;
    } dirs[] = {{"TxStatusFlags", p.tx_warn, p.tx_err}, {"RxStatusFlags", p.rx_warn, p.rx_err}};
    for (const auto& d : dirs) {
        // The error bit is tested first and sets the warning too, so flags of 0x02 and 0x03 both
        // give warning and error, while 0x01 gives the warning alone.
        emit(f, "   if (%s[ti2].%s & 0x02)\n      {\n      %s = TRUE;\n      %s = TRUE;\n      }\n", image, d.flags,
             c(d.warn), c(d.err));
        emit(f, "   else if (%s[ti2].%s & 0x01)\n      {\n      %s = TRUE;\n      %s = FALSE;\n      }\n", image,
             d.flags, c(d.warn), c(d.err));
        emit(f, "   else\n      {\n      %s = FALSE;\n      %s = FALSE;\n      }\n", c(d.warn), c(d.err));
    }
}

ErrorPins copen_error_pins(block_rec& b, const CopenNtwFields& pos) {
    auto T = [&](int p) -> const std::string& { return gen_text(b, p); };
    return {T(pos.rxtxerrs), T(pos.rxovrflow), T(pos.txovrflow), T(pos.bus_off),
            T(pos.tx_warn),  T(pos.tx_err),    T(pos.rx_warn),   T(pos.rx_err)};
}

// A standard frame (11-bit identifier) takes 51 bits on the wire without its data, an
// extended frame (29-bit identifier) 69, each data byte 8; the wire time is the bits
// over the baud rate (kbit/s) x 1000.
void gen_bus_load(FILE* f, const char* comment, const std::string& load, const char* image, int period_ms,
                  const BusLoadSamples* previous) {
    emit(f, "%s", comment);
    // Interrupts are held off so that the three counts belong to the same moment. The clearing
    // variant holds them until the counters are zeroed, or frames counted between reading and
    // clearing would be lost.
    emit(f, "   disable(&ps);\n");
    if (previous != nullptr) {
        // Free-running 16-bit counters: a sample below the previous one has wrapped.
        emit(f, "   ti1 = %s[ti2].NumBytes;\n", image);
        emit(f, "   ti3 = %s[ti2].NumIrq;\n", image);
        emit(f, "   ti4 = %s[ti2].NumIrqe;\n", image);
        emit(f, "   restore(ps);\n");
        const std::string &ob = previous->bytes, &oi = previous->irq, &oe = previous->irqe;
        for (auto pr : {std::make_pair("ti1", &ob), std::make_pair("ti3", &oi), std::make_pair("ti4", &oe)}) {
            emit(f, "   if (%s < %s)\n", pr.first, c(*pr.second));
            emit(f, "      %s = %s - 65535;\n", c(*pr.second), c(*pr.second));
        }
        emit(f, "   tr4 = REAL_FLOAT(ti1 - %s);\n", c(ob));
        emit(f, "   tr5 = REAL_FLOAT(ti3 - %s);\n", c(oi));
        emit(f, "   tr3 = REAL_FLOAT(ti4 - %s);\n", c(oe));
        // Kept only after the differences are taken; these samples are the base of the next pass.
        emit(f, "   %s = ti1;\n   %s = ti3;\n   %s = ti4;\n", c(ob), c(oi), c(oe));
    } else {
        emit(f, "   tr4 = REAL_FLOAT(%s[ti2].NumBytes);\n", image);
        emit(f, "   tr5 = REAL_FLOAT(%s[ti2].NumIrq);\n", image);
        emit(f, "   tr3 = REAL_FLOAT(%s[ti2].NumIrqe);\n", image);
        emit(f, "   %s[ti2].NumBytes = 0;\n   %s[ti2].NumIrq = 0;\n   %s[ti2].NumIrqe = 0;\n", image, image, image);
        emit(f, "   restore(ps);\n");
    }
    // 100 standard frames with 800 data bytes at 500 kbit/s give 100 x 51 + 800 x 8 = 11500 bits,
    // over 500000 that is 0.023 s of wire time. This uses up the extended frame count in tr3,
    // which is free for the result afterwards.
    emit(f, "   tr1 = REAL_DIV(REAL_ADD(REAL_MUL(%s, tr5), REAL_ADD(REAL_MUL(%s, tr3), REAL_MUL(%s, tr4))), "
            "REAL_MUL(REAL_FLOAT(%s[ti2].BaudRate), %s));\n",
         c(rc(51)), c(rc(69)), c(rc(8)), image, c(rc(1000)));
    emit(f, "   tr2 = REAL_DIV(%s, %s);\n", c(rc(period_ms)), c(rc(1000)));
    // The new value weighs a tenth and the old one nine tenths, which damps jumps. In a pass of
    // 100 ms, 0.023 s is 23 %; with an old load of 20 the output becomes 2.3 + 18 = 20.3.
    emit(f, "   tr3 = REAL_ADD(REAL_MUL(REAL_MUL(REAL_DIV(tr1, tr2), %s), %s), REAL_MUL(%s, %s));\n", c(rc(100)),
         c(rc(0.1)), c(load), c(rc(0.9)));
    // A zero baud rate or period can make the quotient infinite or not a number. Since the load
    // feeds into its own next value, storing that once would spoil every later pass; 0 lets it
    // recover.
    emit(f, "   if (_finite(tr3) == FALSE)\n");
    emit(f, "      %s = %s;\n", c(load), c(rc(0.0)));
    emit(f, "   else\n");
    emit(f, "      %s = tr3;\n", c(load));
}
