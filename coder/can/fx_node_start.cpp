// The node generator's start-up code, communication reset and (re)initialisation, and
// the node block generators that run the phases.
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

// Start-up code: the port, the identity requests and the configuration fault.
void gen_node_start_up(const node_plan& np) {
    const fx_layout& lay = np.lay;
    // Lines sent to tmp_init become start-up code, while lines sent to block_stream() become the
    // code of a pass. The values set here are therefore the ones the pass code first finds.
    // np.text() gives the generated C text for a field of the node from its position in the
    // layout.
    FILE* ini = output_streams.tmp_init;
    emit(ini, "   %sCanPort = CANPORT_%c;\n", np.st(), np.port1);
    emit(ini,
         "   %s  = (IDREQSDOINITIAL_BIT << DEVICE_IDREQSDO_SHFT)|(IDREQSDOINITIAL_BIT << SERIAL_IDREQSDO_SHFT)|"
         "(IDREQSDOINITIAL_BIT << REV_IDREQSDO_SHFT)|(IDREQSDOINITIAL_BIT << PRODUCT_IDREQSD_SHFT)|"
         "(IDREQSDOINITIAL_BIT << VENDOR_IDREQSDO_SHFT)|(IDREQSDOINITIAL_BIT << NODE_FUNC_SHFT)|"
         "(IDREQSDOINITIAL_BIT << NODE_SW_VER_SHFT); // RD_ID_STAT\n",
         np.text(lay.rd_id_stat));
    emit(ini, "   %s  = (IDREQSDOINITIAL_BIT << DEVICE_IDREQSDO_SHFT) ; // SDO_STAT\n", np.text(lay.sdo_stat));
    emit(ini, "   strcpy(%s, \"\"); // DEVICE_NM\n", np.text(lay.device_nm));
    emit(ini, "   strcpy(%s, \"\"); // SW_VER\n", np.text(lay.sw_ver));
    // The node starts with its configuration fault set. While this flag is TRUE, the supervision
    // holds back the diagnostic polls, the message time-outs and the CANopen output send, so these
    // wait until the fault is cleared.
    emit(ini, "   %s = TRUE;// CFG_FAULT\n", np.text(lay.cfg_fault));
}

// A. The SDO time-out timer and the communication reset.
void gen_node_comm_reset(const node_plan& np) {
    const fx_layout& lay = np.lay;
    FILE* f = block_stream();
    // The timer advances by the block's period outside the reset test, so it keeps counting
    // whether or not a reset is requested.
    emit(f, "   %s=%s+%d;//timeout timer for sdos\n", np.text(lay.timer_t), np.text(lay.timer_t), np.period_ms);
    // The reset runs on the rising edge of the request. comm_rst_t remembers that the request was
    // served, so a request held TRUE does its work once. A request made while the configuration is
    // incomplete does not set the memory, and is served later if it is still TRUE when the
    // configuration completes.
    emit(f, "   if ((%s == TRUE) && (%s == FALSE) &&\n", np.text(lay.nf.comm_rst), np.text(lay.nf.comm_rst_t));
    emit(f, "       (%sSdo_Config_Complete == TRUE))\n", np.st());
    emit(f, "   {\n");
    emit(f, "      %s = TRUE;\n", np.text(lay.nf.comm_rst_t));
    emit(f, "      %s = FALSE;\n", np.text(lay.nf.op_tmp_1));
    emit(f, "      %s = FALSE;\n", np.text(lay.nf.op_tmp_2));
    for (const fx_message& m : lay.msgs) emit(f, "      %s = %s;\n", np.text(m.drate1), c(np.rc0));
    for (const fx_message& m : lay.msgs) emit(f, "      %s = %s;\n", np.text(m.drate2), c(np.rate2_start));
    // These are the overdue timers of the supervision, not the message ages. odata1 and odata2 are
    // left alone, so a reset does not forget how long ago the last message came.
    for (const fx_message& m : lay.msgs) {
        emit(f, "      %s = 0;\n", np.text(m.ot1));
        emit(f, "      %s = 0;\n", np.text(m.ot2));
    }
    // The supervision sets these flags but does not clear them; the clearing is done here and in
    // gen_node_init. The slip counts must go with them, because a count still above
    // MSG_SLIP_THRESH would raise the alarm again on the next pass without a message.
    for (int pos : {lay.nf.comm_alm_1, lay.nf.comm_alm_2, lay.nf.comm_flt_1, lay.nf.comm_flt_2}) emit(f, "      %s = FALSE;\n", np.text(pos));
    for (const std::string& s : np.pdo_slips) emit(f, "      %s = 0;\n", c(s));
    emit(f, "      %s = 0;\n", c(np.sdo_slip));
    if (np.two_ports) {
        for (const std::string& s : np.pdo_slips2) emit(f, "      %s = 0;\n", c(s));
        emit(f, "      %s = 0;\n", c(np.sdo_slip2));
    }
    emit(f, "         %sComm_Error = FALSE;\n", np.st());
    // With the poll timers back at zero, the next diagnostic and temperature requests wait for a
    // full 1000 ms of counted time.
    emit(f, "      %s = 0;\n", np.text(lay.nf.diag_timer));
    emit(f, "      %s = 0;\n", np.text(lay.nf.n_t_timer));
    if (lay.thermocouple) emit(f, "      %s = 0;\n", np.text(tc8::CJ_TIMER));
    emit(f, "   }\n");
    // The edge memory is released once the request has gone, and a second reset needs this pass
    // with the request at FALSE in between.
    emit(f, "   if (%s == FALSE)\n", np.text(lay.nf.comm_rst));
    emit(f, "   {\n");
    emit(f, "      %s = FALSE;\n", np.text(lay.nf.comm_rst_t));
    emit(f, "      %s_Comm_Rst_1 = FALSE;\n", np.id());
    emit(f, "      %s_Comm_Rst_2 = FALSE;\n", np.id());
    emit(f, "   }\n");
}

// Start-up code, continued: the data words no message has brought yet, the runtime bytes.
void gen_node_start_up_data(const node_plan& np) {
    const fx_layout& lay = np.lay;
    FILE* ini = output_streams.tmp_init;
    // MAXINT marks an age as unknown. The supervision neither counts it up nor averages it into a
    // rate, so the first message just sets the age to 0 and the second one gives the first
    // measured interval. It also fails the ACTIVE test's age limit, so a silent node does not look
    // alive.
    for (const fx_message& m : lay.msgs) {
        emit(ini, "   %s = MAXINT; // MSG%dODATA1\n", np.text(m.odata1), m.m);
        emit(ini, "   %s = MAXINT; // MSG%dODATA2\n", np.text(m.odata2), m.m);
    }
    // Zero in This_Port_ counts as a straight pairing in the supervision: until the byte is
    // written, an alarm on port 1 becomes a fault of port 1, and the same holds for port 2.
    emit(ini, "   *CO_FX_PLUS_%s.This_Port_ = 0;\n", np.id());
    emit(ini, "   *CO_FX_PLUS_%s.Node_Diag_ = 0;\n", np.id());
    emit(ini, "   *CO_FX_PLUS_%s.Serial_Num_Tmp_ = 0;\n", np.id());
    // The node number is copied, not read live. gen_node_init copies it again when the network
    // asks for an initialisation, so a change of the input has no effect on the copy before then.
    emit(ini, "   %s_NODE_ID = %s;\n", np.id(), np.text(lay.nf.node_id));
    // The thermocouple node's configuration starts at its first channel with no
    // configuration message counted, whatever a restart left in the record.
    if (lay.thermocouple) {
        emit(ini, "   *CO_FX_PLUS_%s.Chan_Count_ = 1;\n", np.id());
        emit(ini, "   *CO_FX_PLUS_%s.Chan_Cnfg_Sdo_Count_ = 0;\n", np.id());
    }
    for (const fx_message& m : lay.msgs) emit(ini, "   %s = %s;\n", np.text(m.drate1), c(np.rc0));
    emit(ini, "   %s = 0;\n", np.text(lay.init_flag));
    for (const fx_message& m : lay.msgs) emit(ini, "   %s = %s;\n", np.text(m.drate2), c(np.rate2_start));
    emit(ini, "      %sRedun_Port = %d;\n", np.st(), np.two_ports ? 1 : 0);
    emit(ini, "  %sNum_Chan_Cnfg_Sdo = %s;\n", np.st(), lay.cfg_sdo);
    // The output node's transmit delay starts at its period; its transmit buffer is clear.
    if (lay.analog)
        emit(ini, np.rt ? "   %s = CO_FX_PLUS_%s_Node_Tx_Msg_Info;\n" : "   %s = (*CO_FX_PLUS_%s_Node_Tx_Msg_Info);\n",
             np.text(aio10::MSG4D_DLY), np.id());
    // On CANopen the output send is due once this delay reaches the period in entry 1 of the
    // message table. Loading the full period makes the first pass meet that test instead of
    // waiting one period. The table is a plain array on a real-time network and is reached through
    // pointers otherwise, hence the two forms.
    if (lay.outputs) {
        if (np.rt)
            emit(ini, "   %s = CO_FX_PLUS_%s_Node_Msg_Info[0][%d];\n", np.text(bo16::MSG2D_DLY), np.id(), 1);
        else
            emit(ini, "   %s = (*CO_FX_PLUS_%s_Node_Msg_Info[%d]);\n", np.text(bo16::MSG2D_DLY), np.id(), 1);
        // A CAN frame carries up to eight data bytes. The transmit code fills just the first few,
        // so the rest keep the zeros written here.
        if (np.outputs_used) {
            for (int i = 0; i < 8; ++i) emit(ini, "   CO%cFifoTx[%d][%d] = 0;\n", np.port1, np.tx1, i);
            if (np.two_ports)
                for (int i = 0; i < 8; ++i) emit(ini, "   CO%cFifoTx[%d][%d] = 0;\n", np.port2, np.tx2, i);
        }
    }
    // TRUE here lets a communication reset be served before the first initialisation.
    // gen_node_init sets it back to FALSE when it starts the configuration anew.
    emit(ini, "  %sSdo_Config_Complete = TRUE;\n", np.st());
    // A node on a real-time network is configured as soon as its network is up.
    if (np.rt) emit(ini, "  %sNtw_Init = TRUE;\n", np.st());
}

// B. A node without permission to start forgets the network's request.
// D. The node's (re)initialisation while its network is up.
// F. New-message outputs over both networks.
void gen_node_init(const node_plan& np) {
    const fx_layout& lay = np.lay;
    FILE* f = block_stream();
    emit(f, "   if (%s == FALSE)\n", np.text(lay.nf.init_perm));
    emit(f, "     %sNtw_Init = FALSE;\n", np.st());

    // D. The node's (re)initialisation while its network is up.
    if (np.rt) {
        // A real-time network is up once it is open and has sent its first SYNCs.
        if (np.nets.rt2 != nullptr && np.nets.rt2 != np.nets.rt1) {
            emit(f, "if((%s == TRUE) && (%s == TRUE))\n", c(gen_text(*np.nets.rt1, rt_ntw::INIT_DONE)),
                 c(gen_text(*np.nets.rt2, rt_ntw::INIT_DONE)));
            emit(f, "{\n");
            // Both networks must be open, but one of them having sent its third SYNC is enough:
            // counts of 2 and 3 pass, 2 and 2 do not. A node with both ports on one network takes
            // the single-network branch, since the two pointers are then equal.
            emit(f, "if ((Num_Rt_Sync_Sent_%s > 2) || (Num_Rt_Sync_Sent_%s > 2))\n", c(block_cname(*np.nets.rt1)),
                 c(block_cname(*np.nets.rt2)));
        } else {
            emit(f, "if (%s == TRUE)\n", c(gen_text(*np.nets.rt1, rt_ntw::INIT_DONE)));
            emit(f, "{\n");
            emit(f, "if (Num_Rt_Sync_Sent_%s > 2)\n", c(block_cname(*np.nets.rt1)));
        }
        // A real-time node now has two generated braces open, a CANopen node one. The closing
        // lines at the end of this function depend on that difference.
        emit(f, "{\n");
    } else {
        // A CANopen network is up once its check routine has opened it: the request
        // that its start-up code leaves and the one of the opening are one request,
        // so the node's sequence starts once.
        block_rec& copen = *np.nets.copen;
        emit(f, "if((%s == TRUE) && (%s == TRUE) && (%s == TRUE))\n", c(gen_text(copen, copen_ntw::ACTIVE)),
             c(network_enable_text(copen)), c(gen_text(copen, copen_ntw::INIT_DONE)));
        emit(f, "{\n");
    }
    emit(f, "      if (%s == TRUE)\n", np.text(lay.nf.init_perm));
    emit(f, "      {\n");
    // Two things start the sequence: a rising edge of the node's own request, with init_tmp as its
    // memory, or the network's request in Ntw_Init. When the network's request starts it while the
    // node's request is TRUE, the memory is set as well, so the two lead to one run and not two.
    emit(f, "         if (((%s == TRUE) && (%s == FALSE)) ||\n", np.text(lay.nf.node_init), np.text(lay.nf.init_tmp));
    emit(f, "            (%sNtw_Init== TRUE))\n", np.st());
    emit(f, "         {\n");
    emit(f, "            if (%s == TRUE)\n", np.text(lay.nf.node_init));
    emit(f, "               %s = TRUE;\n", np.text(lay.nf.init_tmp));
    if (!np.rt) {
        // The scan rate is rounded down to a multiple of 100 by integer division and then held
        // within 100 to 1000. For example, 250 gives 200, 50 gives 0 and so 100, and 1700 gives
        // 1000.
        emit(f, "            %s_scan_rate = min((max(((%s / 100) * 100), 100)), 1000);\n", np.id(), np.text(lay.nf.ht_scan_rt));
        emit(f, "            %s = %s_scan_rate;\n", np.text(lay.nf.scan_tmp), np.id());
    }
    // The node number is taken over for a network request alone; an edge of the node's own request
    // keeps the old number. The request must be tested before the next line clears it.
    emit(f, "            if (%sNtw_Init== TRUE)\n", np.st());
    emit(f, "               %s_NODE_ID = %s;\n", np.id(), np.text(lay.nf.node_id));
    emit(f, "            %sNtw_Init= FALSE;\n", np.st());
    for (const char* m : {"This_Port_", "Node_Diag_", "Serial_Num_Tmp_"}) emit(f, "            *CO_FX_PLUS_%s.%s = 0;\n", np.id(), m);
    emit(f, "            *CO_FX_PLUS_%s.Chan_Count_ = 1;\n", np.id());
    for (const char* m : {"Chan_Cnfg_Sdo_Count_", "Serial_Num_", "Rev_Num_", "Product_Id_", "Vendor_Id_"})
        emit(f, "            *CO_FX_PLUS_%s.%s = 0;\n", np.id(), m);
    emit(f, "            strcpy(*CO_FX_PLUS_%s.Device_Nm_, \"\");\n", np.id());
    emit(f, "            strcpy(*CO_FX_PLUS_%s.Sw_Rev_, \"\");\n", np.id());
    emit(f, "            *CO_FX_PLUS_%s.Node_Functionality_ = 0;\n", np.id());
    emit(f, "            *CO_FX_PLUS_%s.Cfg_Fault_ = TRUE;\n", np.id());
    emit(f, "            *CO_FX_PLUS_%s.Id_Fault_ = FALSE;\n", np.id());
    // While this is FALSE, the communication reset, the polls and the mapping of alarms to port
    // faults stand still, so they do not act on identity and port data that has just been wiped.
    emit(f, "            %sSdo_Config_Complete = FALSE;\n", np.st());
    emit(f, "            %s = TRUE;\n", np.text(lay.cfg_fault));
    for (int pos : {lay.nf.enabled_ok, lay.nf.op_tmp_1, lay.nf.op_tmp_2}) emit(f, "            %s = FALSE;\n", np.text(pos));
    // A flag left over from before would be taken by the supervision for a fresh message, and
    // would replace the MAXINT age written below by 0.
    for (const fx_message& m : lay.msgs) {
        emit(f, "            %s = FALSE;\n", np.text(m.new2));
        emit(f, "            %s = FALSE;\n", np.text(m.new1));
    }
    for (const fx_message& m : lay.msgs) {
        emit(f, "            %s = MAXINT;\n", np.text(m.odata1));
        emit(f, "            %s = MAXINT;\n", np.text(m.odata2));
    }
    for (int pos : {lay.init_flag, lay.nf.diag_timer, lay.nf.n_t_timer, lay.nf.node_temp}) emit(f, "            %s = 0;\n", np.text(pos));
    if (lay.thermocouple) emit(f, "            %s = 0;\n", np.text(tc8::CJ_TIMER));
    for (const fx_message& m : lay.msgs) emit(f, "            %s = %s;\n", np.text(m.drate1), c(np.rc0));
    for (const fx_message& m : lay.msgs) emit(f, "            %s = %s;\n", np.text(m.drate2), c(np.rate2_start));
    for (const fx_message& m : lay.msgs) {
        emit(f, "            %s = 0;\n", np.text(m.ot1));
        emit(f, "            %s = 0;\n", np.text(m.ot2));
    }
    for (int pos : {lay.nf.comm_alm_1, lay.nf.comm_alm_2, lay.nf.comm_flt_1, lay.nf.comm_flt_2})
        emit(f, "            %s = FALSE;\n", np.text(pos));
    for (int pos : lay.t_data) emit(f, "            %s = 0;\n", np.text(pos));
    // These writes come after the loop over t_data, so the 0xFFFF mark stands even if that list
    // holds the same word.
    if (lay.outputs) {
        // No read-back yet: all ones, the mark of a read-back word that is not valid.
        emit(f, "            %s = 0xFFFF;\n", np.text(bo16::T_DATA_1));
        emit(f, "            %s = 0;\n", np.text(bo16::T_DATA_2));
    }
    for (const std::string& s : np.pdo_slips) emit(f, "            %s = 0;\n", c(s));
    emit(f, "            %s = 0;\n", c(np.sdo_slip));
    if (np.two_ports) {
        for (const std::string& s : np.pdo_slips2) emit(f, "            %s = 0;\n", c(s));
        emit(f, "            %s = 0;\n", c(np.sdo_slip2));
        emit(f, "            NmtErrCntrlSt%d%c.InitFlag = 0;\n", np.sdo2, np.port2);
    }
    emit(f, "            NmtErrCntrlSt%d%c.InitFlag = 0;\n", np.sdo1, np.port1);
    emit(f, "            %s = FALSE;\n", np.text(lay.id_fault));
    emit(f, "            %sComm_Error = FALSE;\n", np.st());
    emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", np.id());
    // The use counts drop only if a transfer was under way, which keeps them in balance. Two
    // distinct real-time networks lose one each; a node with both ports on the same network takes
    // off one, not two.
    emit(f, "            if (%sSdo_In_Process == TRUE)\n", np.st());
    emit(f, "            {\n");
    emit(f, "               %sSdo_In_Process = FALSE;\n", np.st());
    // The transfer the node had under way no longer counts against its networks.
    if (np.rt) {
        emit(f, "               %s--;\n", c(gen_text(*np.nets.rt1, rt_ntw::SDO_IN_USE)));
        if (np.nets.rt2 != nullptr && np.nets.rt2 != np.nets.rt1)
            emit(f, "               %s--;\n", c(gen_text(*np.nets.rt2, rt_ntw::SDO_IN_USE)));
    }
    emit(f, "            }\n");
    emit(f, "            %sState = CO_FX_PLUS_IDLE;\n", np.st());
    emit(f, "            %sSdo_Config_Trg_l= TRUE;\n", np.st());
    emit(f, "      }\n");
    emit(f, "   }\n");
    // The real-time braces close before the release of init_tmp, so that release runs even with
    // the network down. On CANopen the brace closes after it, so the release waits until the
    // network is up.
    if (np.rt) emit(f, "}\n}\n");
    emit(f, "   if (%s == FALSE)\n", np.text(lay.nf.node_init));
    emit(f, "      %s = FALSE;\n", np.text(lay.nf.init_tmp));
    if (!np.rt) emit(f, "}\n");

    // The outputs must be formed before the supervision code, which sets new1 and new2 back to
    // FALSE as it handles them. Formed later, they would miss the message.
    for (const fx_message& m : lay.msgs) emit(f, "   %s = %s | %s;\n", np.text(m.new_out), np.text(m.new2), np.text(m.new1));
}

}  // namespace fx_node_impl

using namespace fx_node_impl;

namespace {

// A node block: its declarations, its start-up code and the code of each pass.
void gen_fx_node(const fx_layout& lay, block_rec& node) {
    // The order of the calls is the order of the generated code within each stream. The reset and
    // initialisation come ahead of the supervision so that it starts from cleared counts, and the
    // statistics follow it because they use the alarms and ages of the same pass.
    const node_plan np = plan_node(lay, node);
    gen_node_msg_info(np);
    gen_node_variables(np);
    gen_node_record(np);
    gen_node_start_up(np);
    gen_node_comm_reset(np);
    gen_node_start_up_data(np);
    gen_node_init(np);
    gen_node_comm_faults(np);
    gen_node_statistics(np);
    gen_node_identity(np);
}

}  // namespace

// The node types share one generator and differ by the constant layout passed in. Its lists,
// positions and flags such as outputs, analog and thermocouple select the code that is written.
void gen_fx_rtd_8c(block_rec& node) { gen_fx_node(k_rtd_8c, node); }
void gen_fx_bi_16c(block_rec& node) { gen_fx_node(k_bi_16c, node); }
void gen_fx_tc_8c(block_rec& node) { gen_fx_node(k_tc_8c, node); }
void gen_fx_bo_16c(block_rec& node) { gen_fx_node(k_bo_16c, node); }
void gen_fx_aio_10c(block_rec& node) { gen_fx_node(k_aio_10c, node); }
