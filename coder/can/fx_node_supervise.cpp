// The node generator's supervision: communication faults, message statistics, ACTIVE
// and the outputs' transmit.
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

namespace {


// The cold-junction reads of a thermocouple node: the answer for the channel the
// runtime read goes to that channel's point (in deg C, deg F for a point in F),
// and an active, configured node asks for the next channel once a second.
void gen_cold_junction_reads(const node_plan& np, FILE* s) {
    const fx_layout& lay = np.lay;
    block_rec& node = np.node;
    // Current_SDO_ is the one request slot shared with the diagnostic and temperature polls.
    // Taking the answer sets it back to idle, which is what lets the next poll of whatever kind go
    // out.
    emit(s, "      if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_NODE_CJ_COMPLETE)\n", np.id());
    emit(s, "      {\n");
    emit(s, "         %s = 0;\n", c(gen_text(node, tc8::CJ_TIMER)));
    emit(s, "         *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", np.id());
    emit(s, "         switch(*CO_FX_PLUS_%s.Chan_Count_)\n", np.id());
    emit(s, "         {\n");
    for (int k = 1; k <= lay.channels; ++k) {
        emit(s, "         case %d:\n", k);
        // A channel without a point still gets its case, with just the break, so the sweep steps
        // over it.
        if (block_rec* p = channel_point(node, lay, k)) {
            const std::string& cj = gen_text(*p, tc::FX_CJ);
            // The selection is read while generating, so the generated code holds one source or
            // the other, not a test. A raw reading counts in 1/128 degree: 3200 gives 25.0.
            if (unquote(gen_field(*p, tc::CJ_SELECT).value) == "REMOTE")
                emit(s, "            %s = %s;\n", c(cj), c(gen_text(*p, tc::REMOTE_CJ)));
            else
                emit(s, "            %s = REAL_DIV(REAL_FLOAT(%s), %s);\n", c(cj), c(gen_text(*p, tc::CJ_RAW)), c(rc(128.0)));
            // The conversion works in place on the value just stored: 25.0 becomes 32 + 25.0 * 1.8
            // = 77.0. It follows both sources, so a REMOTE value is treated as deg C too.
            const std::string units = unquote(gen_field(*p, tc::UNITS).value);
            if (units == "F" || units == "f")
                emit(s, "            %s = REAL_ADD(%s,REAL_MUL(%s,%s));\n", c(cj), c(rc(32.0)), c(cj), c(rc(1.8)));
        }
        emit(s, "            break;\n");
    }
    emit(s, "         default:\n");
    emit(s, "            break;\n");
    emit(s, "         }\n");
    // The channel moves on after the switch, since the switch needs the number the answer belongs
    // to. With 8 channels it stands at 9 after the last answer, and the request code below brings
    // it back to 1.
    emit(s, "         (*CO_FX_PLUS_%s.Chan_Count_)++;\n", np.id());
    emit(s, "      }\n");
    emit(s, "      if (%s == TRUE)\n", c(gen_text(node, lay.nf.active)));
    emit(s, "      {\n");
    // The request waits while another read occupies the slot, and the timer waits with it. This
    // code comes after the two other polls in the pass, so a diagnostic or temperature request
    // raised in the same pass goes first.
    emit(s, "         if ((((CO_FX_PLUS_Status*)CO_FX_PLUS_%s.Status_)->Sdo_Config_Complete == TRUE) && "
            "(*CO_FX_PLUS_%s.Current_SDO_ != CO_FX_PLUS_NODE_CJ) && (*CO_FX_PLUS_%s.Current_SDO_ != "
            "CO_FX_PLUS_NODE_DIAG) && (*CO_FX_PLUS_%s.Current_SDO_ != CO_FX_PLUS_NODE_TEMP) && (%s == FALSE) && "
            "(%s == FALSE))\n",
         np.id(), np.id(), np.id(), np.id(), c(gen_text(node, lay.cfg_fault)), c(gen_text(node, lay.id_fault)));
    emit(s, "         {\n");
    emit(s, "            %s += %d;\n", c(gen_text(node, tc8::CJ_TIMER)), np.period_ms);
    // The timer is not cleared here but when the answer arrives, so the second runs from one
    // answer to the next request. At a period of 20 ms that is 50 counted passes, and a sweep of 8
    // channels takes more than 8 seconds.
    emit(s, "            if (%s >= %d)\n", c(gen_text(node, tc8::CJ_TIMER)), 1000);
    emit(s, "            {\n");
    emit(s, "               if (*CO_FX_PLUS_%s.Chan_Count_ > %d)\n", np.id(), lay.channels);
    emit(s, "                  *CO_FX_PLUS_%s.Chan_Count_ = 1;\n", np.id());
    emit(s, "               *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_NODE_CJ;\n", np.id());
    emit(s, "            }\n");
    emit(s, "         }\n");
    emit(s, "      }\n");
}

// The output node's commands: the packing of the points' displayed states into
// T_DATA_2 and, each transmit period, their send with the rate group's watchdog byte
// while the node is configured, free of alarm and enabled.
void gen_output_transmit(const node_plan& np) {
    const fx_layout& lay = np.lay;
    block_rec& node = np.node;
    FILE* f = block_stream();
    const char* out = np.text(bo16::T_DATA_2);
    for (int k = 1; k <= lay.channels; ++k) {
        block_rec* p = channel_point(node, lay, k);
        // Channels without a point of the node's output type are skipped, and their bits in
        // T_DATA_2 keep the 0 that the initialisation wrote.
        if (p == nullptr || !is(*p, lay.point_type)) continue;
        // The bit of the channel the point was numbered with, its slot while unnumbered.
        const int ch = p->work[can_port_channel];
        // Channels count from 1 and bits from 0. A point in slot 2 numbered with channel 5 drives
        // bit 4; with number 0, or one beyond the node's channels, it falls back to its slot and
        // drives bit 1.
        const int b = (ch >= 1 && ch <= lay.channels ? ch : k) - 1;
        // The bit is cleared before the state is ORed in, as the OR alone could not turn an output
        // off. The mask with 0x1 keeps a displayed value above 1 from reaching the neighbouring
        // channels' bits.
        emit(f, "      %s &= ~(1 << %d);  //chan %d\n", out, b, k);
        emit(f, "      %s |= ((%s& 0x1) << %d);  //chan %d\n", out, c(gen_text(*p, bout::DISPLAY)), b, k);
    }
    // The packing above is generated even if the outputs are not used, so T_DATA_2 still shows the
    // states; just the sending is left out.
    if (!np.outputs_used) return;
    const char* dly = np.text(bo16::MSG2D_DLY);
    emit(f, "\n   // FX_BO_16C Process TX Messages\n");
    // The low byte goes first: 0x1234 is sent as 0x34, 0x12. Channels 1 to 8 are thus in byte 0
    // and channels 9 to 16 in byte 1.
    emit(f, "   CO%cFifoTx[%d][0] =  (%s & 0x000000FF)       ;\n", np.port1, np.tx1, out);
    emit(f, "   CO%cFifoTx[%d][1] = ((%s & 0x0000FF00) >> 8 );\n", np.port1, np.tx1, out);
    // On a real-time network the network's code sends them with the watchdog byte,
    // over each of the node's ports.
    if (np.rt) {
        if (np.two_ports) {
            emit(f, "   CO%cFifoTx[%d][0] =  (%s & 0x000000FF)       ;\n", np.port2, np.tx2, out);
            emit(f, "   CO%cFifoTx[%d][1] = ((%s & 0x0000FF00) >> 8 );\n", np.port2, np.tx2, out);
        }
        return;
    }
    emit(f, "   \n   // TxPD01 -- Message sent to the FX_PLUS\n");
    emit(f, "   //           This is a message sent to the Node (hence the TxPDO)\n");
    emit(f, "   //           by the controller (this application, hence the Tx buffers)\n");
    emit(f, "//------------------------------------------------------------------------------\n");
    // The delay is cleared as soon as the period is over, before the fault and enable tests. A
    // send that these tests block is dropped and not made up; the next try comes a full period
    // later.
    emit(f, "   if (%s >= *CO_FX_PLUS_%s_Node_Msg_Info[%d])\n", dly, np.id(), 1);
    emit(f, "   {\n");
    emit(f, "      %s = 0;\n", dly);
    emit(f, "      if (%s == FALSE) //no CFG fault \n", np.text(lay.cfg_fault));
    emit(f, "      {\n");
    emit(f, "         if(%s == FALSE)  //no comm fault (simplex)\n", np.text(lay.nf.comm_alm_1));
    emit(f, "         {\n");
    emit(f, "            if ((%s == TRUE) && (%s == TRUE))   //enable\n", np.text(lay.nf.enable), np.text(lay.nf.enabled_ok));
    emit(f, "            {\n");
    // The watchdog byte has to be in the buffer before the send call on the next line. The buffer
    // index counts from 0, while the send call is given that index plus one.
    emit(f, "               CO%cFifoTx[%d][2] = fx%s_watchdog;\n", np.port1, np.tx1, rategroup_table[node.rategroup].name);
    emit(f, "               CanOpenSendPdoNow(CANPORT_%c,%d,0x3);\n", np.port1, np.tx1 + 1);
    emit(f, "            }\n");
    emit(f, "         }\n");
    emit(f, "      }\n");
    emit(f, "   }\n");
    // The period is added after the test. With a 10 ms pass and a 100 ms period the delay starts
    // at 100, so pass 1 sends and leaves 10; it reaches 100 again for pass 11, which gives one
    // send in ten passes.
    emit(f, "   %s += %d;\n", dly, np.period_ms);
}

}  // namespace

namespace fx_node_impl {

namespace {
// The position of a node field by its name.
int field_pos(const block_rec& b, const char* name) {
    for (int i = 0; i < b.field_count(); ++i)
        if (b.fields[static_cast<size_t>(i)].name == name) return i;
    // The names asked for here are built by the generator, so a miss means that its list and the
    // block's declared fields disagree. It is reported instead of tying a register to the wrong
    // output.
    con_error("ERROR: %s has no field %s.\n", c(b.name), name);
    coder_exit(2);
    return -1;
}
}  // namespace

// A simulation build: the node's status words as a completed configuration leaves
// them, then every status output from the next simulated register, in the order
// the simulation library's node model declares them.
void gen_sim_status_reads(const node_plan& np, FILE* f) {
    const fx_layout& lay = np.lay;
    block_rec& node = np.node;
    // Clearing the fault and marking the configuration complete stands in for the message exchange
    // with a real node, so code that waits for these two conditions can run in a simulation.
    emit(f, "   %s = FALSE;\n", c(gen_text(node, lay.cfg_fault)));
    emit(f, "   *CO_FX_PLUS_%s.Sdo_Stat_ = 0x88880088;\n", np.id());
    emit(f, "   *CO_FX_PLUS_%s.Read_ID_Stat_ = 0x88888888;\n", np.id());
    emit(f, "   *CO_FX_PLUS_%s.Msg_Sdo_Stat_ = 0x88888888;\n", np.id());
    emit(f, "   *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", np.id());
    emit(f, "   ((CO_FX_PLUS_Status*)CO_FX_PLUS_%s.Status_)->Sdo_Config_Complete = TRUE;\n", np.id());
    // The position in this list decides the register: each name takes the next one handed out.
    // Adding, dropping or moving a name shifts the registers of those after it, so the list must
    // stay in step with the simulation model. With two messages it holds 6 + 6 + 7 + 4 = 23 names.
    std::vector<std::string> names = {"ACTIVE", "COMM_FLT_1", "COMM_FLT_2", "NODE_FLT", "NODE_T_ALM", "NODE_TEMP"};
    const int M = static_cast<int>(lay.msgs.size());
    for (int m = 1; m <= M; ++m) {
        const std::string k = std::to_string(m);
        for (const std::string& v : {"NEW_MSG_" + k, "MSG_" + k + "_RATE", "LAST_MSG_" + k}) names.push_back(v);
    }
    for (const char* v : {"CFG_FAULT", "ID_FAULT", "VENDOR_ID", "PART_NUM", "REV_NUM", "SERIAL_NUM", "NODE_FUNC"})
        names.push_back(v);
    // The port is the outer loop: two messages give DBS_M1_P1, DBS_M2_P1, DBS_M1_P2, DBS_M2_P2.
    // The names of port 2 are listed for a node on one port as well, so the register order does
    // not depend on the number of ports.
    for (int p = 1; p <= 2; ++p)
        for (int m = 1; m <= M; ++m) names.push_back("DBS_M" + std::to_string(m) + "_P" + std::to_string(p));
    for (const std::string& n : names) {
        // Names ending in _RATE, such as MSG_1_RATE, are read as reals and the others as 16-bit
        // words. The length test comes first because size() - 5 would wrap around for a shorter
        // name.
        const bool rate = n.size() > 5 && n.compare(n.size() - 5, 5, "_RATE") == 0;
        const unsigned long a = next_sim_register(node, false);
        emit(f, rate ? "  %s = QXIO_vmeRdReal(0x%8lX);\n" : "  %s = QXIO_vmeRdUint16(0x%8lX);\n",
             c(gen_text(node, field_pos(node, n.c_str()))), a);
    }
}

// G. Communication faults: diagnostic and temperature polls, message supervision,
// port faults and the slip debug outputs; then the outputs' transmit.
void gen_node_comm_faults(const node_plan& np) {
    const fx_layout& lay = np.lay;
    block_rec& node = np.node;
    FILE* f = block_stream();
    section_stream g;
    // The supervision is collected in a temporary file and copied to the block's stream in one
    // piece near the end of this function.
    if (open_tmpfile(g) == nullptr) {
        con_error("Error In Open of Can Open Co_FX_Plus Tmpfile");
        coder_exit(2);
    }
    FILE* s = g.f;
    // Only a thermocouple node reads cold junctions, so only there do the diagnostic and
    // temperature polls have to wait for such a read as well. The finished condition is used for
    // both polls.
    const std::string cj_step = lay.thermocouple ? "(*CO_FX_PLUS_" + np.cname + ".Current_SDO_ != CO_FX_PLUS_NODE_CJ) && " : "";
    const std::string polls = "(" + np.status + "Sdo_Config_Complete == TRUE) && (*CO_FX_PLUS_" + np.cname +
                              ".Current_SDO_ != CO_FX_PLUS_NODE_DIAG) && " + cj_step + "(*CO_FX_PLUS_" + np.cname +
                              ".Current_SDO_ != CO_FX_PLUS_NODE_TEMP) && (" + gen_text(node, lay.cfg_fault) +
                              " == FALSE) && (" + gen_text(node, lay.id_fault) + " == FALSE)";
    // On two ports the polls go on while at least one port is free of a fault. With both faulted,
    // this whole part is skipped and the node's fault, alarm and temperature outputs keep their
    // last values.
    if (np.two_ports)
        emit(s, "   if ((%s == FALSE) || (%s == FALSE)) //comm flt\n", np.text(lay.nf.comm_flt_1), np.text(lay.nf.comm_flt_2));
    else
        emit(s, "   if (%s == FALSE) //comm flt \n", np.text(lay.nf.comm_flt_1));
    emit(s, "   {\n");
    // The answer is handled before the next request is considered. Clearing the timer here makes
    // the 1000 ms run from this answer, and the idle step frees the slot for the other polls.
    emit(s, "      if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_NODE_DIAG_COMPLETE)\n", np.id());
    emit(s, "      {\n");
    emit(s, "         %s = 0;\n", np.text(lay.nf.diag_timer));
    emit(s, "         *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", np.id());
    emit(s, "      }\n");
    emit(s, "      if (%s)\n", c(polls));
    emit(s, "      {\n");
    // The timer counts only while the condition above holds. Once the request is out, the
    // condition is false, so the timer stands still and the request is not repeated while the read
    // is pending.
    emit(s, "         %s += %d;\n", np.text(lay.nf.diag_timer), np.period_ms);
    emit(s, "         if (%s >= %d)\n", np.text(lay.nf.diag_timer), 1000);
    emit(s, "         {\n");
    emit(s, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_NODE_DIAG;\n", np.id());
    emit(s, "         }\n");
    emit(s, "      }\n");
    // Both flags are taken from the stored diagnostic byte in each pass, not just when an answer
    // arrives: 0x01 sets the node fault, 0x08 the temperature alarm, and 0x09 sets both.
    emit(s, "      %s = ((*(uint8*)CO_FX_PLUS_%s.Node_Diag_)  & 0x1) ? TRUE : FALSE;\n", np.text(lay.nf.node_flt), np.id());
    emit(s, "      %s = ((*(uint8*)CO_FX_PLUS_%s.Node_Diag_)  & 0x8) ? TRUE : FALSE;\n", np.text(lay.nf.node_t_alm), np.id());
    emit(s, "      if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_NODE_TEMP_COMPLETE)\n", np.id());
    emit(s, "      {\n");
    emit(s, "         %s = 0;\n", np.text(lay.nf.n_t_timer));
    emit(s, "         *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", np.id());
    // The temperature byte carries an offset of 40 so that an unsigned byte can express values
    // below zero: 65 means 25 and 0 means -40.
    emit(s, "         ti1 = (*(uint8*)CO_FX_PLUS_%s.Node_Temp_);\n", np.id());
    emit(s, "         %s = ti1 - 40;\n", np.text(lay.nf.node_temp));
    emit(s, "      }\n");
    // The enable holds back new requests only. An answer to a request already made is still taken
    // by the code above, so switching the input off does not leave the slot occupied.
    emit(s, "      if (%s == TRUE)\n", np.text(lay.nf.node_t_en));
    emit(s, "      {\n");
    emit(s, "         if (%s)\n", c(polls));
    emit(s, "         {\n");
    emit(s, "            %s += %d;\n", np.text(lay.nf.n_t_timer), np.period_ms);
    emit(s, "            if (%s >= %d)\n", np.text(lay.nf.n_t_timer), 1000);
    emit(s, "            {\n");
    emit(s, "               *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_NODE_TEMP;\n", np.id());
    emit(s, "            }\n");
    emit(s, "         }\n");
    emit(s, "      }\n");
    // The cold-junction code goes inside the brace of the communication fault test, which is
    // closed just below, so these reads stop under the same faults as the other polls.
    if (lay.thermocouple) gen_cold_junction_reads(np, s);
    emit(s, "   }\n");
    // The supervision of message i on port p (1, or 2 on the node's second network).
    auto supervise = [&](size_t i, int port) {
        // Each port has its own flag, age, overdue timer, slip count and alarm. The two
        // supervisions of one message therefore run side by side without affecting each other.
        const fx_message& m = lay.msgs[i];
        const bool p2 = port == 2;
        const std::string& slip = p2 ? np.pdo_slips2[i] : np.pdo_slips[i];
        const char* Sl = slip.c_str();
        const char *nw = np.text(p2 ? m.new2 : m.new1), *dr = np.text(p2 ? m.drate2 : m.drate1), *od = np.text(p2 ? m.odata2 : m.odata1),
                   *ot = np.text(p2 ? m.ot2 : m.ot1), *alm = np.text(p2 ? lay.nf.comm_alm_2 : lay.nf.comm_alm_1);
        emit(s, "   if (%s == TRUE)%s\n", nw, p2 ? "" : m.port1_comment);
        emit(s, "   {\n");
        emit(s, "      %s = FALSE;\n", nw);
        // A message takes one off the slip count, down to 0, while a missed one adds
        // PDO_SLIP_INCREMENT. Single losses are worked off by good traffic, and repeated ones add
        // up to an alarm.
        emit(s, "      if (%s > 0)\n", Sl);
        emit(s, "      {\n");
        emit(s, "         %s--;\n", Sl);
        emit(s, "      }\n");
        // An age of MAXINT means that no earlier message is known, so there is no interval to
        // average. The rate keeps its start value until the second message.
        emit(s, "      if (%s < MAXINT)\n", od);
        emit(s, "      {\n");
        // The rate is a running average of the interval in ms. The age has not yet been counted
        // for this pass, so the period is added. With 9 and 10 for np.rc9 and np.rc10, a rate of
        // 100 and a new interval of 120 give (900 + 120) / 10 = 102.
        emit(s, "         %s = REAL_DIV(REAL_ADD(REAL_MUL(%s,%s),(REAL)(%s + %d)),%s); // MSG%dDRATE%d\n", dr, dr, c(np.rc9), od,
             np.period_ms, c(np.rc10), m.m, port);
        emit(s, "      }\n");
        emit(s, "      %s = 0;     // MSG%dODATA%d\n", od, m.m, port);
        emit(s, "      %s = 0;     \n", ot);
        emit(s, "   }\n");
        emit(s, "   else\n");
        emit(s, "   {\n");
        emit(s, "      if (%s < MAXINT)\n", od);
        emit(s, "      {\n");
        emit(s, "         %s += %d;//MSG%dODATA%d\n", od, np.period_ms, m.m, port);
        emit(s, "      }\n");
        // The overdue timer runs only while a message is to be expected: the node started, no
        // alarm yet and no configuration fault. The age above counts regardless, as the LAST_MSG
        // outputs and the ACTIVE test need it.
        emit(s, "      if ((%s == TRUE) && (%s == FALSE) && (%s == FALSE))\n", np.text(lay.nf.enabled_ok), alm, np.text(lay.cfg_fault));
        emit(s, "      {\n");
        emit(s, "         %s += %d;\n", ot, np.period_ms);
        // On CANopen the allowed gap comes from the message table at run time, held within 100 to
        // 1000 ms: 50 counts as 100 and 2500 as 1000. Some node types are tested against it
        // directly, the others get 100 ms more. A real-time node uses its table entry as it
        // stands; for the analog node, messages 0, 1, 2 map to entries 2, 0, 1.
        if (!np.rt) {
            emit(s, "         ti1 = *CO_FX_PLUS_%s_Node_Msg_Info[%d];\n", np.id(), info_of(lay, m));
            emit(s, "         if (ti1 > 1000) ti1 = 1000;\n");
            emit(s, "         else if (ti1 < 100) ti1 = 100;\n");
        }
        // The analog node's table has its read-back (message 1) third.
        if (np.rt)
            emit(s, "         if (%s >= CO_FX_PLUS_%s_Node_Msg_Info[0][%d])\n", ot, np.id(),
                 lay.analog ? static_cast<int>(i + 2) % 3 : static_cast<int>(i));
        else if (lay.type_code == 5 || lay.thermocouple || lay.analog)
            emit(s, "         if (%s > ti1)\n", ot);
        else if (m.m == 3)
            emit(s, "         if (%s > (ti1+ %d))\n", ot, 100);
        else
            emit(s, "         if (%s > (ti1 + %d))\n", ot, 100);
        emit(s, "         {\n");
        emit(s, "            %s+=PDO_SLIP_INCREMENT;\n", Sl);
        // The timer starts again after a miss, so a lasting silence adds one increment per allowed
        // gap and not one per pass.
        emit(s, "            %s = 0;\n", ot);
        emit(s, "         }\n");
        emit(s, "         if (%s > MSG_SLIP_THRESH)\n", Sl);
        emit(s, "         {\n");
        // The alarm latches. In the next pass without a message its own test sends control to the
        // branch below, which clears the count and the timer, and the alarm stays until a reset or
        // an initialisation.
        emit(s, "            %s = TRUE;\n", alm);
        emit(s, "         }\n");
        emit(s, "      }\n");
        emit(s, "      else\n");
        emit(s, "      {\n");
        // Starting from zero here gives a node that has just been started, or cleared of its
        // alarm, the full time before a miss is counted.
        emit(s, "         %s=0;\n", Sl);
        emit(s, "         %s = 0;\n", ot);
        emit(s, "      }\n");
        emit(s, "   }\n");
    };
    for (size_t i = 0; i < lay.msgs.size(); ++i) {
        if (!np.present[i]) continue;
        const fx_message& m = lay.msgs[i];
        // In a simulation these messages are marked as received in each pass. The buffer index is
        // the low 12 bits of the node's port word, plus one for the thermocouple node's second
        // message: a word of 0x1005 gives 5, or 6 for that message.
        if (simulate_mode && (lay.outputs || (lay.thermocouple && m.m == 2)))
            emit(s, "   RxPdoBuffer%c[%d].PdoReceived = TRUE;\n", np.port1,
                 (node.work[fx_work::node_port_word] & 0xFFF) + (lay.outputs ? 0 : 1));
        emit(s, "\n// RxPD0%d -- Message received from the %s\n", m.m, lay.rx_comment);
        emit(s, "//           This is a message sent from the %s (hence the RxPDO) and\n", lay.rx_comment);
        emit(s, "//           received by the controller (this application, hence the Rx buffers)\n");
        emit(s, "//------------------------------------------------------------------------------\n");
        supervise(i, 1);
        if (np.two_ports) supervise(i, 2);
    }
    // A controller port's alarm is a fault of the node's port it reaches: the same
    // one on a straight pairing of the ports, the other one on a crossed pairing.
    const std::string tp = "(*(uint8*)CO_FX_PLUS_" + np.cname + ".This_Port_)";
    // The mapping relies on This_Port_, so it waits until the configuration is complete and is
    // left out while the serial number is being read. The alarms are latched, so one raised
    // meanwhile is still mapped afterwards.
    emit(s,
         "   if ((%sSdo_Config_Complete == TRUE) && (*(uint8*)CO_FX_PLUS_%s.Current_SDO_ != CO_FX_PLUS_SERIAL_NUM) && "
         "(*(uint8*)CO_FX_PLUS_%s.Current_SDO_ != CO_FX_PLUS_SERIAL_NUM_COMPLETE))\n",
         np.st(), np.id(), np.id());
    emit(s, "   {\n");
    for (int port = 1; port <= (np.two_ports ? 2 : 1); ++port) {
        const bool p2 = port == 2;
        emit(s, "      if (%s == TRUE)\n", np.text(p2 ? lay.nf.comm_alm_2 : lay.nf.comm_alm_1));
        emit(s, "      {\n");
        // With 0x11 in This_Port_ an alarm keeps its port number. With 0x12, an alarm on port 1
        // sets the fault of port 2 and the other way round.
        if (p2)
            emit(s, "         if ((%s == 0x11) || (%s == 0x22) || (%s == 0x00))\n", c(tp), c(tp), c(tp));
        else
            emit(s, "         if ((%s == 0x11) || (%s == 0x22) || (%s == 0x10) || (%s == 0x00))\n", c(tp), c(tp), c(tp),
                 c(tp));
        emit(s, "         {\n");
        emit(s, "            %s = TRUE;\n", np.text(p2 ? lay.nf.comm_flt_2 : lay.nf.comm_flt_1));
        emit(s, "         }\n");
        emit(s, "         else\n");
        emit(s, "         {\n");
        emit(s, "            %s = TRUE;\n", np.text(p2 ? lay.nf.comm_flt_1 : lay.nf.comm_flt_2));
        emit(s, "         }\n");
        emit(s, "      }\n");
    }
    emit(s, "   }\n");
    for (const auto& d : lay.dbs) emit(s, "         %s = CoFXPlusPDOSlipCount%s_%s;\n", np.text(d.first), np.id(), d.second);
    // The second port's debug outputs follow the first port's.
    if (np.two_ports)
        for (const auto& d : lay.dbs) {
            // The name for the second port is the first port's with its last character replaced by
            // 2, so the text in the layout must not be empty and must end in the port digit. Its
            // output lies dbs.size() positions further on: with two entries, position p is
            // followed by p + 2.
            std::string which = d.second;
            which.back() = '2';
            emit(s, "         %s = CoFXPlusPDOSlipCount%s_%s;\n", np.text(d.first + static_cast<int>(lay.dbs.size())), np.id(),
                 c(which));
        }
    // The copy must come before the transmit generators below, which write straight to the block's
    // stream. That way the send tests the alarms of this same pass.
    append_file(f, s);
    close_tmpfile(g);
    if (lay.outputs) gen_output_transmit(np);
    if (lay.analog)
        gen_fx_aio_10c_transmit(node, np.port1, np.tx1, np.period_ms, np.rt, np.two_ports ? np.port2 : 0, np.tx2);
}

// H. Message statistics and ACTIVE.
void gen_node_statistics(const node_plan& np) {
    const fx_layout& lay = np.lay;
    FILE* f = block_stream();
    // A port in alarm gets the other port's rate plus np.rc100, so the minimum below picks the
    // port that still works. With 50 on port 2 and 100 for that constant, port 1 is set to 150 and
    // the output shows 50.
    emit(f, "         if (%s == TRUE)\n", np.text(lay.nf.comm_alm_1));
    emit(f, "         {\n");
    for (const fx_message& m : lay.msgs) emit(f, "            %s = REAL_ADD(%s, %s);\n", np.text(m.drate1), np.text(m.drate2), c(np.rc100));
    emit(f, "         }\n");
    emit(f, "         if (%s == TRUE)\n", np.text(lay.nf.comm_alm_2));
    emit(f, "         {\n");
    for (const fx_message& m : lay.msgs) emit(f, "            %s = REAL_ADD(%s, %s);\n", np.text(m.drate2), np.text(m.drate1), c(np.rc100));
    emit(f, "         }\n");
    for (const fx_message& m : lay.msgs) emit(f, "   %s = min(%s, %s);\n", np.text(m.rate_out), np.text(m.drate1), np.text(m.drate2));
    // The smaller age is that of the port heard from last. On a single port the second age stays
    // at the MAXINT it was initialised with, so the first one decides.
    for (const fx_message& m : lay.msgs) emit(f, "   %s = min(%s, %s);\n", np.text(m.last_out), np.text(m.odata1), np.text(m.odata2));
    // This finds the lowest message in use; -1 means that none is.
    int first = -1;
    for (size_t i = 0; i < lay.msgs.size(); ++i)
        if (np.present[i] && first < 0) first = static_cast<int>(i);
    // The opening of the ACTIVE test: a node on two ports is active while either
    // port is free of alarm, so a healthy second port keeps it active.
    auto active_if = [&] {
        if (np.two_ports)
            emit(f, "   if (((%s == FALSE) || (%s == FALSE)) &&", np.text(lay.nf.comm_alm_1), np.text(lay.nf.comm_alm_2));
        else
            emit(f, "   if ((%s == FALSE) &&", np.text(lay.nf.comm_alm_1));
    };
    if (np.rt && lay.analog) {
        // The analog node: active while started, free of alarm and its most frequent
        // message keeps coming within three of its periods (the read-back wins ties,
        // then inputs 1-4); with its outputs alone, while started and free of alarm.
        int pmin = 0, pick = -1;
        // Messages with period 0 are passed over, and the strict comparison lets the earlier one
        // win a tie. Periods of 20, 10 and 10 pick message 1, with an age limit of 30.
        for (int i : {0, 1, 2}) {
            const int p = np.rt_period[static_cast<size_t>(i)];
            if (p != 0 && (pick < 0 || p < pmin)) pmin = p, pick = i;
        }
        // With nothing received and nothing sent there is no sign of life to test, so ACTIVE is a
        // constant FALSE.
        if (pick < 0 && np.rt_tx_period == 0) {
            emit(f, "      %s = FALSE;\n", np.text(lay.nf.active));
        } else {
            active_if();
            if (pick >= 0)
                emit(f, " (%s == TRUE) && (%s < %d))\n", np.text(lay.nf.enabled_ok),
                     np.text(lay.msgs[static_cast<size_t>(pick)].last_out), 3 * pmin);
            else
                emit(f, " (%s == TRUE))\n", np.text(lay.nf.enabled_ok));
            emit(f, "      %s = TRUE;\n", np.text(lay.nf.active));
            emit(f, "   else\n");
            emit(f, "      %s = FALSE;\n", np.text(lay.nf.active));
        }
    } else if (np.rt) {
        // Active while the node is started, free of alarm and its first message in
        // use keeps coming within three of its periods.
        if (first < 0 && !(lay.outputs && np.outputs_used)) {
            emit(f, "   %s = FALSE;\n", np.text(lay.nf.active));
        } else {
            // The activity message: the faster of the two data messages.
            size_t k = first < 0 ? 0 : static_cast<size_t>(first);
            // The faster message shows a loss sooner. Periods of 40 and 10 choose the second one
            // and a limit of 30 instead of 120; with equal periods the first one stays.
            if (!lay.outputs && lay.msgs.size() > 1 && np.present[0] && np.present[1] && np.rt_period[1] < np.rt_period[0]) k = 1;
            const int period = lay.outputs ? np.rt_period[0] : np.rt_period[k];
            const fx_message& m = lay.msgs[k];
            active_if();
            emit(f, " (%s == TRUE) && (%s < %d))//ACTIVE\n", np.text(lay.nf.enabled_ok), np.text(m.last_out), 3 * period);
            emit(f, "    {\n");
            emit(f, "      %s = TRUE;\n", np.text(lay.nf.active));
            emit(f, "    }\n");
            emit(f, "   else\n");
            emit(f, "    {\n");
            // The read-back word must not keep its last value once the node is inactive, as its
            // readers would take old states for current ones.
            if (lay.outputs) emit(f, "      %s = 0xFFFF;\n", np.text(bo16::T_DATA_1));
            emit(f, "      %s = FALSE;\n", np.text(lay.nf.active));
            emit(f, "    }\n");
        }
    } else if (lay.outputs && (np.outputs_used || np.present[0])) {
        // An output node is active while enabled and free of alarm, and, with its
        // read-back enabled, while the read-back keeps coming; otherwise its read-back
        // word is marked not valid.
        emit(f, "   ti1 = *CO_FX_PLUS_%s_Node_Msg_Info[%d] * 3;\n", np.id(), 0);
        active_if();
        if (np.present[0])
            emit(f, " (%s == TRUE) && (%s < ti1))//ACTIVE\n", np.text(lay.nf.enabled_ok), np.text(lay.msgs[0].last_out));
        else
            emit(f, " (%s == TRUE))//ACTIVE\n", np.text(lay.nf.enabled_ok));
        emit(f, "      %s = TRUE;\n", np.text(lay.nf.active));
        emit(f, "   else\n");
        emit(f, "   {\n");
        emit(f, "      %s = 0xFFFF;\n", np.text(bo16::T_DATA_1));
        emit(f, "      %s = FALSE;\n", np.text(lay.nf.active));
        emit(f, "   }\n");
    } else if (lay.analog && (first >= 0 || np.outputs_used)) {
        // The analog node: the age of its inputs' first message, else of its read-back;
        // with its outputs alone, no message age.
        int pick = -1;
        // The inputs' messages, 1 and 2, are tried before the read-back at 0, and the test on pick
        // keeps the first hit.
        for (int i : {1, 2, 0})
            if (pick < 0 && np.present[static_cast<size_t>(i)]) pick = i;
        if (pick >= 0) {
            const fx_message& m = lay.msgs[static_cast<size_t>(pick)];
            // info_of() gives the table entry that belongs to the message, the same one the
            // supervision takes its time-out from, so both judge the message by one period.
            emit(f, "   ti1 = *CO_FX_PLUS_%s_Node_Msg_Info[%d] * 3;\n", np.id(), info_of(lay, m));
            emit(f, "   if ((%s == FALSE) &&", np.text(lay.nf.comm_alm_1));
            emit(f, " (%s == TRUE) && (%s < ti1))\n", np.text(lay.nf.enabled_ok), np.text(m.last_out));
        } else {
            emit(f, "   if ((%s == FALSE) &&", np.text(lay.nf.comm_alm_1));
            emit(f, " (%s == TRUE))\n", np.text(lay.nf.enabled_ok));
        }
        emit(f, "      %s = TRUE;\n", np.text(lay.nf.active));
        emit(f, "   else\n");
        emit(f, "      %s = FALSE;\n", np.text(lay.nf.active));
    } else if (first >= 0 && !lay.outputs) {
        const fx_message& m = lay.msgs[static_cast<size_t>(first)];
        emit(f, "   ti1 = *CO_FX_PLUS_%s_Node_Msg_Info[%d] * 3;\n", np.id(), m.pdo);
        active_if();
        emit(f, " (%s == TRUE) && (%s < ti1))//ACTIVE\n", np.text(lay.nf.enabled_ok), np.text(m.last_out));
        // ACTIVE is set after the supervision code, so the cold-junction reads there see the value
        // of the previous pass.
        emit(f, "      %s = TRUE;\n", np.text(lay.nf.active));
        emit(f, "   else\n");
        emit(f, "      %s = FALSE;\n", np.text(lay.nf.active));
    } else {
        // A node without a message in use, and without outputs that would count instead, has
        // nothing to prove that it is alive and stays inactive.
        emit(f, "   ti1 = 1000;\n");
        emit(f, "   %s = FALSE;\n", np.text(lay.nf.active));
    }
}

}  // namespace fx_node_impl
