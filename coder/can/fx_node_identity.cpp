// The node generator's identity checks: the SDO sequence of a node on one network and
// the identity and port checks of a node on two.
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

// The identity and port checks of a node on two networks. Configured: a boot-up seen
// on one network makes the node's serial number be read again over that network
// (the other port's alarm set meanwhile steers the transfer there); another serial
// number is an identity fault. During configuration: the boot-ups after the reset
// tell which ports reach the node, the serial number is read over each port and must
// agree, and the port the node reports gives the pairing code.
void gen_two_port_identity(const node_plan& np, FILE* f) {
    const fx_layout& lay = np.lay;
    const char *alm1 = np.text(lay.nf.comm_alm_1), *alm2 = np.text(lay.nf.comm_alm_2), *idf = np.text(lay.id_fault),
               *flag = np.text(lay.init_flag), *serial = np.text(lay.serial);
    char n1[64], n2[64], q1[64], q2[64];
    // Each name is built from the node's number and its network's letter: number 5 on network A
    // gives NmtErrCntrlSt5A and ResponseDataSdo5A. The number lies between 1 and 128, so the
    // longest name fits the 64 bytes with plenty to spare. The n names hold the boot-up counts,
    // the q names the answers to the reads.
    std::snprintf(n1, sizeof n1, "NmtErrCntrlSt%d%c", np.sdo1, np.port1);
    std::snprintf(n2, sizeof n2, "NmtErrCntrlSt%d%c", np.sdo2, np.port2);
    std::snprintf(q1, sizeof q1, "ResponseDataSdo%d%c", np.sdo1, np.port1);
    std::snprintf(q2, sizeof q2, "ResponseDataSdo%d%c", np.sdo2, np.port2);
    // The returned condition carries its own outer parentheses. Callers that test nothing else
    // emit it after a bare "if ", so dropping the parentheses here would break the generated code
    // there.
    auto cur_is = [&](const char* code) {
        return std::string("(*(uint8*)CO_FX_PLUS_") + np.cname + ".Current_SDO_ == " + code + ")";
    };
    auto set_cur = [&](const char* ind, const char* code) {
        emit(f, "%s*CO_FX_PLUS_%s.Current_SDO_ = %s;\n", ind, np.id(), code);
    };
    // Setting Sdo_Config_Complete moves the node from the configuration branch to the configured
    // branch on its next pass. The rest of the configuration branch still runs in the current
    // pass, so what is emitted after a call of this matters.
    auto fault_end = [&](const char* ind) {
        set_cur(ind, "CO_FX_PLUS_IDLE");
        emit(f, "%s%sSdo_Config_Complete = TRUE;\n", ind, np.st());
        emit(f, "%s%s = TRUE;\n", ind, idf);
    };

    emit(f, "   if (%sSdo_Config_Complete == TRUE)\n", np.st());
    emit(f, "   {\n");
    // One copy of the check is emitted per port. If both ports show a boot-up while the state is
    // idle, port 1 starts its read and port 2 finds the state busy. When port 1's read completes,
    // the state returns to idle, and port 2's copy, emitted later, starts its own read in that
    // same pass.
    for (int k = 0; k < 2; ++k) {
        const char* nb = k == 0 ? n1 : n2;
        // a is the alarm of the other port and b that of the port that saw the boot-up. For k = 0
        // that is alm2 and alm1, so the read is steered to port 1.
        const char *a = k == 0 ? alm2 : alm1, *b = k == 0 ? alm1 : alm2;
        emit(f, "      if (%s.InitFlag != 0)\n", nb);
        emit(f, "      {\n");
        emit(f, "         if (%s)\n", c(cur_is("CO_FX_PLUS_IDLE")));
        emit(f, "         {\n");
        emit(f, "            %s = TRUE;\n", a);
        emit(f, "            %s = FALSE;\n", b);
        set_cur("            ", "CO_FX_PLUS_SERIAL_NUM");
        emit(f, "         }\n");
        emit(f, "         if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_SERIAL_NUM_COMPLETE)\n", np.id());
        emit(f, "         {\n");
        set_cur("            ", "CO_FX_PLUS_IDLE");
        // The other port's alarm was raised only to steer the read, so it is taken back once the
        // read is over.
        emit(f, "            %s = FALSE;\n", a);
        // The new reading is in Serial_Num_Tmp, while the serial field still holds the number
        // stored during configuration. The field is not overwritten here, so it stays the
        // reference for later boot-ups.
        emit(f, "            if ((%s != %s_Serial_Num_Tmp) || (%s.ReceiveFlag > 1))\n", serial, np.id(), nb);
        emit(f, "            {\n");
        emit(f, "               %s = TRUE;\n", idf);
        emit(f, "            }\n");
        // InitFlag stays set for as long as the read runs, which is what brings later passes back
        // into this block. Clearing it ends the check; left set, the idle state would start the
        // same read again.
        emit(f, "            %s.InitFlag = 0;\n", nb);
        emit(f, "            %s.ReceiveFlag = 0;\n", nb);
        emit(f, "         }\n");
        emit(f, "      }\n");
    }
    emit(f, "   }\n");

    emit(f, "   if (%sSdo_Config_Complete == FALSE)\n", np.st());
    emit(f, "   {\n");
    // R0: the boot-ups after the first reset.
    emit(f, "      if (%s && (%s == 0))\n", c(cur_is("CO_FX_PLUS_RESET_COMPLETE")), flag);
    emit(f, "      {\n");
    // A port that saw no boot-up after the reset does not reach the node and gets its alarm. The
    // sequence can still go on over the other port.
    emit(f, "         if (%s.InitFlag == 0)\n            %s = TRUE;\n", n1, alm1);
    emit(f, "         if (%s.InitFlag == 0)\n            %s = TRUE;\n", n2, alm2);
    // More than one boot-up on either port is given a second chance. With counts 2 and 1, both are
    // zeroed, the node is reset again and the flag becomes 1, so the next completed reset is
    // judged by the stricter block below. The counts must be zeroed, or the old boot-ups would be
    // added to the new ones.
    emit(f, "         if ((%s.InitFlag > 1) || (%s.InitFlag > 1))\n", n1, n2);
    emit(f, "         {\n");
    emit(f, "            %s.InitFlag = 0;\n            %s.InitFlag = 0;\n", n1, n2);
    set_cur("            ", "CO_FX_PLUS_RESET_NODE");
    emit(f, "            %s = 1;\n", flag);
    emit(f, "         }\n");
    emit(f, "         else\n");
    emit(f, "         {\n");
    emit(f, "            %s = 2;\n", flag);
    // The answer counts start from zero here, so that the test after the read sees only the
    // answers to this read.
    emit(f, "            %s.ReceiveFlag = 0;\n            %s.ReceiveFlag = 0;\n", q1, q2);
    set_cur("            ", "CO_FX_PLUS_SERIAL_NUM");
    emit(f, "         }\n");
    // This test has to follow the else branch above: with no boot-up on either port that branch
    // has already requested the serial number, and the idle state written here must replace the
    // request.
    emit(f, "         if ((%s == TRUE) && (%s == TRUE))\n", alm1, alm2);
    emit(f, "         {\n");
    fault_end("            ");
    emit(f, "         }\n");
    emit(f, "      }\n");
    // R1: the boot-ups after a repeated reset.
    emit(f, "      if (%s && (%s == 1))\n", c(cur_is("CO_FX_PLUS_RESET_COMPLETE")), flag);
    emit(f, "      {\n");
    // After the repeated reset a count above 1 is a fault at once. The node is therefore reset
    // again at most once in a sequence.
    emit(f, "         if ((%s.InitFlag > 1) || (%s.InitFlag > 1))\n", n1, n2);
    emit(f, "         {\n");
    fault_end("            ");
    emit(f, "         }\n");
    emit(f, "         else\n");
    emit(f, "         {\n");
    emit(f, "            if (%s.InitFlag == 0)\n               %s = TRUE;\n", n1, alm1);
    emit(f, "            if (%s.InitFlag == 0)\n               %s = TRUE;\n", n2, alm2);
    emit(f, "            if ((%s == TRUE) && (%s == TRUE))\n", alm1, alm2);
    emit(f, "            {\n");
    fault_end("               ");
    emit(f, "            }\n");
    emit(f, "            else\n");
    emit(f, "            {\n");
    // The boot-up counts are left as they are, because the block after the serial-number read
    // still needs them to tell whether both ports saw the node.
    emit(f, "               %s = 2;\n", flag);
    emit(f, "               %s.ReceiveFlag = 0;\n               %s.ReceiveFlag = 0;\n", q1, q2);
    set_cur("               ", "CO_FX_PLUS_SERIAL_NUM");
    emit(f, "            }\n");
    emit(f, "         }\n");
    emit(f, "      }\n");
    // S2: the first serial-number read.
    emit(f, "      if (%s && (%s == 2))\n", c(cur_is("CO_FX_PLUS_SERIAL_NUM_COMPLETE")), flag);
    emit(f, "      {\n");
    // The read is judged on the port that carried it, taken as the first one without an alarm. The
    // emitted else keeps port 2's answer out of the test when port 1 is usable.
    for (int k = 0; k < 2; ++k) {
        emit(f, k == 0 ? "         if (%s == FALSE)\n" : "         else if (%s == FALSE)\n", k == 0 ? alm1 : alm2);
        emit(f, "         {\n");
        emit(f, "            if (%s.ReceiveFlag > 1)\n", k == 0 ? q1 : q2);
        emit(f, "            {\n");
        fault_end("               ");
        emit(f, "               %s.ReceiveFlag = 0;\n", k == 0 ? q1 : q2);
        emit(f, "            }\n");
        emit(f, "         }\n");
    }
    // One boot-up on each port already shows that both reach the node, so it is not asked for its
    // port count. The status field is marked as if that request had succeeded, and the second read
    // is started directly over port 2 by raising alm1 and lowering alm2. With counts 1 and 0 the
    // else branch asks the node instead.
    emit(f, "         if ((%s.InitFlag == 1) && (%s.InitFlag == 1))\n", n1, n2);
    emit(f, "         {\n");
    emit(f,
         "            *CO_FX_PLUS_%s.Read_ID_Stat_ = (*CO_FX_PLUS_%s.Read_ID_Stat_ &NUM_PORTS_MSK)|(IDREQSDOOK_BIT  "
         "<<NUM_PORTS_SHFT); //RD_ID_STAT\n",
         np.id(), np.id());
    emit(f, "            %s = TRUE;\n            %s = FALSE;\n", alm1, alm2);
    emit(f, "            %s.ReceiveFlag = 0;\n            %s.ReceiveFlag = 0;\n", q1, q2);
    emit(f, "            %s = 3;\n", flag);
    set_cur("            ", "CO_FX_PLUS_SERIAL_NUM");
    emit(f, "         }\n");
    emit(f, "         else\n");
    emit(f, "         {\n");
    set_cur("            ", "CO_FX_PLUS_NUM_PORTS");
    emit(f, "         }\n");
    // The counts have served their purpose in the test above. If they stayed set, the configured
    // branch would later take these boot-ups for new ones.
    emit(f, "         %s.InitFlag = 0;\n         %s.InitFlag = 0;\n", n1, n2);
    // The first reading becomes the reference. The second read overwrites Serial_Num_Tmp, so the
    // copy has to be made before that read runs.
    emit(f, "         %s = %s_Serial_Num_Tmp;\n", serial, np.id());
    emit(f, "      }\n");
    // N2: the port count told; the second read goes over the other port.
    emit(f, "      if %s\n", c(cur_is("CO_FX_PLUS_NUM_PORTS_COMPLETE")));
    emit(f, "      {\n");
    // NUM_PORTS_MSK keeps everything but the port-count field, so its complement isolates the
    // field. If the node aborted the request, the second serial-number read and the port pairing
    // are skipped.
    emit(f, "         if ((*CO_FX_PLUS_%s.Read_ID_Stat_ & ~NUM_PORTS_MSK) == (IDREQSDOABORT_BIT << NUM_PORTS_SHFT))\n", np.id());
    set_cur("            ", "CO_FX_PLUS_NODE_FUNC");
    emit(f, "         else\n");
    emit(f, "         {\n");
    // The two alarms are swapped to send the next read over the port not used so far. If only port
    // 2 saw a boot-up, alm1 is TRUE and alm2 FALSE; afterwards alm1 is FALSE and alm2 TRUE, and
    // the read goes over port 1. It must stay one if/else, since a second separate test would see
    // the changed alarm and swap back.
    emit(f, "            if (%s == FALSE)\n            {\n               %s = TRUE;\n               %s = FALSE;\n            }\n",
         alm1, alm1, alm2);
    emit(f, "            else\n            {\n               %s = TRUE;\n               %s = FALSE;\n            }\n", alm2,
         alm1);
    emit(f, "            %s.ReceiveFlag = 0;\n            %s.ReceiveFlag = 0;\n", q1, q2);
    emit(f, "            %s = 3;\n", flag);
    set_cur("            ", "CO_FX_PLUS_SERIAL_NUM");
    emit(f, "         }\n");
    emit(f, "      }\n");
    // S3: the second serial-number read.
    emit(f, "      if (%s && (%s == 3))\n", c(cur_is("CO_FX_PLUS_SERIAL_NUM_COMPLETE")), flag);
    emit(f, "      {\n");
    // The port without an alarm carried this read. The other port's alarm was only steering and is
    // cleared; the port's own alarm is raised if no answer came. The emitted "else if" is
    // essential: port 1's branch sets alm2 to FALSE, and a plain "if" would then run port 2's
    // branch as well.
    for (int k = 0; k < 2; ++k) {
        const char *mine = k == 0 ? alm1 : alm2, *other = k == 0 ? alm2 : alm1, *q = k == 0 ? q1 : q2;
        emit(f, k == 0 ? "         if (%s == FALSE)\n" : "         else if (%s == FALSE)\n", mine);
        emit(f, "         {\n");
        emit(f, "            %s = FALSE;\n", other);
        emit(f, "            if (%s.ReceiveFlag > 1)\n", q);
        emit(f, "            {\n");
        fault_end("               ");
        emit(f, "               %s.ReceiveFlag = 0;\n", q);
        emit(f, "            }\n");
        emit(f, "            else if (%s.ReceiveFlag == 0)\n", q);
        emit(f, "               %s = TRUE;\n", mine);
        emit(f, "         }\n");
    }
    // The numbers are compared only when both alarms are down, that is, when the second port did
    // answer. Without an answer there is no second number to compare.
    emit(f, "         if ((%s == FALSE) && (%s == FALSE) && (%s != %s_Serial_Num_Tmp))\n", alm1, alm2, serial, np.id());
    emit(f, "         {\n");
    fault_end("            ");
    emit(f, "         }\n");
    set_cur("         ", "CO_FX_PLUS_PORT_NUM");
    emit(f, "      }\n");
    // P2: the pairing of the ports.
    emit(f, "      if %s\n", c(cur_is("CO_FX_PLUS_PORT_NUM_COMPLETE")));
    emit(f, "      {\n");
    // The low four bits keep the port the node reported and the high four take the number of our
    // port, 0x10 or 0x20. A node reporting its port 2 over our port 1 gives 0x12.
    for (int k = 0; k < 2; ++k) {
        emit(f, k == 0 ? "         if (%s == FALSE)\n" : "         else if (%s == FALSE)\n", k == 0 ? alm1 : alm2);
        emit(f, "         {\n");
        emit(f, "            *CO_FX_PLUS_%s.This_Port_ = (*(uint8*)CO_FX_PLUS_%s.This_Port_) & 0x0F;\n", np.id(), np.id());
        emit(f, "            *CO_FX_PLUS_%s.This_Port_ = (*(uint8*)CO_FX_PLUS_%s.This_Port_) | 0x%d0;\n", np.id(), np.id(), k + 1);
        emit(f, "            %s = *CO_FX_PLUS_%s.This_Port_;\n", np.text(lay.nf.this_port), np.id());
        emit(f, "         }\n");
    }
    emit(f, "         if ((%s == TRUE) && (%s == TRUE))\n", alm1, alm2);
    emit(f, "         {\n            %s = FALSE;\n            %s = FALSE;\n         }\n", alm1, alm2);
    set_cur("         ", "CO_FX_PLUS_NODE_FUNC");
    emit(f, "      }\n");
    // This is the only way out of the sequence that does not raise the identity fault.
    emit(f, "      if %s\n", c(cur_is("CO_FX_PLUS_CHECK_FAULT_COMPLETE")));
    emit(f, "      {\n");
    set_cur("         ", "CO_FX_PLUS_IDLE");
    emit(f, "         %sSdo_Config_Complete = TRUE;\n", np.st());
    emit(f, "      }\n");
    emit(f, "   }\n");
}

// The identity checks and the SDO sequence supervision: over both ports for a node on
// two networks, else over its one port; a simulation build reads the status instead.
void gen_node_identity(const node_plan& np) {
    const fx_layout& lay = np.lay;
    block_rec& node = np.node;
    FILE* f = block_stream();
    // A simulation build reads a node's status from simulated registers, on one
    // port or two.
    if (np.two_ports && !simulate_mode) {
        // The one-port code below is not emitted in this case. A node on two networks in a
        // simulation build does continue below, where only its first port's boot-up flag is
        // tested.
        gen_two_port_identity(np, f);
        return;
    }
    // A start-up announcement of a configured node: the node was reset or replaced.
    emit(f, "   if (%sSdo_Config_Complete == TRUE)\n", np.st());
    emit(f, "   {\n");
    emit(f, "      if (NmtErrCntrlSt%d%c.InitFlag != 0)\n", np.sdo1, np.port1);
    emit(f, "      {\n");
    emit(f, "         //ID fault = TRUE\n");
    // With a single network there is no second read of the serial number: any boot-up after
    // configuration is an identity fault, even if the same node came back.
    emit(f, "         %s = TRUE;\n", np.text(lay.id_fault));
    emit(f, "      }\n");
    emit(f, "   }\n");

    // A simulation build gets the boot-up check above but none of the SDO sequence, because of the
    // return at the end of this branch.
    if (simulate_mode) {
        if (lay.analog)
            gen_fx_aio_10c_sim_status(node);
        else
            gen_sim_status_reads(np, f);
        return;
    }

    // The SDO sequence supervision of a node on one network.
    char nb[64], qb[64];
    std::snprintf(nb, sizeof nb, "NmtErrCntrlSt%d%c", np.sdo1, np.port1);
    std::snprintf(qb, sizeof qb, "ResponseDataSdo%d%c", np.sdo1, np.port1);
    // This prefix leaves one parenthesis open. Each format that uses it must close it after the
    // compared state, which explains the seemingly surplus ")" in those strings.
    const char* cur = "(*(uint8*)CO_FX_PLUS_";
    auto fault_end = [&](const char* ind) {
        emit(f, "%s*CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", ind, np.id());
        emit(f, "%s%sSdo_Config_Complete = TRUE;\n", ind, np.st());
        emit(f, "%s%s = TRUE;\n", ind, np.text(lay.id_fault));
    };
    emit(f, "   if ((%sSdo_Config_Complete == FALSE))\n", np.st());
    emit(f, "   {\n");
    emit(f, "      if (%s%s.Current_SDO_  == CO_FX_PLUS_RESET_COMPLETE)  && (%s == %d))\n", cur, np.id(), np.text(lay.init_flag), 0);
    emit(f, "      {\n");
    // Exactly one boot-up is expected after the reset. A count of 2 causes one more reset with the
    // init flag at 1, a count of 0 raises the alarm and ends in a fault, and a count of 1 goes on
    // to the serial number.
    emit(f, "         if (%s.InitFlag > 1)\n", nb);
    emit(f, "         {\n");
    emit(f, "            %s.InitFlag = 0;\n", nb);
    emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_RESET_NODE;\n", np.id());
    emit(f, "            %s = 1;\n", np.text(lay.init_flag));
    emit(f, "         }\n");
    emit(f, "         else if (%s.InitFlag == 0)\n", nb);
    emit(f, "         {\n");
    emit(f, "            %s = TRUE;\n", np.text(lay.nf.comm_alm_1));
    fault_end("            ");
    emit(f, "         }\n");
    emit(f, "         else\n");
    emit(f, "         {\n");
    emit(f, "            %s = 2;\n", np.text(lay.init_flag));
    emit(f, "            %s.ReceiveFlag = 0;\n", qb);
    emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_SERIAL_NUM;\n", np.id());
    emit(f, "         }\n");
    // The count is cleared on every path, after the branches have read it. Otherwise the boot-ups
    // of the configuration itself would trip the identity fault of the configured check as soon as
    // Sdo_Config_Complete is TRUE.
    emit(f, "         %s.InitFlag = 0;\n", nb);
    emit(f, "      }\n");
    // The repeat branch above has changed the state to CO_FX_PLUS_RESET_NODE, so this block waits
    // until the second reset has completed. A second count above 1 is then a fault and not another
    // reset.
    emit(f, "      if (%s%s.Current_SDO_ == CO_FX_PLUS_RESET_COMPLETE) && (%s == %d))\n", cur, np.id(), np.text(lay.init_flag), 1);
    emit(f, "      {\n");
    emit(f, "         if (%s.InitFlag > 1)\n", nb);
    emit(f, "         {\n");
    fault_end("            ");
    emit(f, "         }\n");
    emit(f, "         else if (%s.InitFlag == 0)\n", nb);
    emit(f, "         {\n");
    emit(f, "            %s = TRUE;\n", np.text(lay.nf.comm_alm_1));
    fault_end("            ");
    emit(f, "         }\n");
    emit(f, "         else\n");
    emit(f, "         {\n");
    emit(f, "            %s.ReceiveFlag = 0;\n", qb);
    // The init flag may stay at 1 here, because the serial-number block below, unlike the one for
    // two ports, does not test it.
    emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_SERIAL_NUM;\n", np.id());
    emit(f, "         }\n");
    emit(f, "         %s.InitFlag = 0;\n", nb);
    emit(f, "      }\n");
    emit(f, "      if (%s%s.Current_SDO_ == CO_FX_PLUS_SERIAL_NUM_COMPLETE))\n", cur, np.id());
    emit(f, "      {\n");
    emit(f, "         if (%s.ReceiveFlag > 1)\n", qb);
    emit(f, "         {\n");
    fault_end("            ");
    emit(f, "            %s.ReceiveFlag = 0;\n", qb);
    emit(f, "         }\n");
    // Without this test the idle state that the fault branch has just written would be replaced by
    // the next request, and the sequence would run on after a fault.
    emit(f, "         if (%s == FALSE)\n", np.text(lay.id_fault));
    emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_PORT_NUM;\n", np.id());
    emit(f, "      }\n");
    emit(f, "      if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_PORT_NUM_COMPLETE)\n", np.id());
    emit(f, "      {\n");
    // With the communication alarm up, the port number is not judged and the sequence moves
    // straight to the next step.
    emit(f, "         if (%s == TRUE)\n", np.text(lay.nf.comm_alm_1));
    emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_NODE_FUNC;\n", np.id());
    // A node on a single network has to be connected through its own port 1. The comparison must
    // come before the high bits are added below, since 1 becomes 0x11 there and would no longer
    // match.
    emit(f, "         else if (*CO_FX_PLUS_%s.This_Port_ != 1)\n", np.id());
    emit(f, "         {\n");
    fault_end("            ");
    emit(f, "         }\n");
    emit(f, "         else\n");
    emit(f, "         {\n");
    if (np.rt) {
        // The node is told how many ports it has.
        emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_NUM_PORTS;\n", np.id());
    } else {
        // On CANopen the port-count request is not made. Its state and status are written as if it
        // had completed, and the NUM_PORTS_COMPLETE test emitted further down moves the node on in
        // the same pass.
        emit(f, "            *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_NUM_PORTS_COMPLETE;\n", np.id());
        emit(f,
             "            *CO_FX_PLUS_%s.Read_ID_Stat_ = (*CO_FX_PLUS_%s.Read_ID_Stat_ &NUM_PORTS_MSK)|(IDREQSDOOK_BIT  "
             "<<NUM_PORTS_SHFT); //RD_ID_STAT\n",
             np.id(), np.id());
    }
    emit(f, "            *CO_FX_PLUS_%s.This_Port_ = (*(uint8*)CO_FX_PLUS_%s.This_Port_) & 0x0F;\n", np.id(), np.id());
    // The high four bits are fixed at 1 because there is only one port, so the pairing code
    // published here is 0x11.
    emit(f, "            *CO_FX_PLUS_%s.This_Port_ = (*(uint8*)CO_FX_PLUS_%s.This_Port_) | 0x10;\n", np.id(), np.id());
    emit(f, "            %s = *CO_FX_PLUS_%s.This_Port_;\n", np.text(lay.nf.this_port), np.id());
    emit(f, "         }\n");
    emit(f, "      }\n");
    // Both kinds of network meet here: a real-time node once its request has completed, a CANopen
    // node directly from the block above.
    emit(f, "      if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_NUM_PORTS_COMPLETE)\n", np.id());
    emit(f, "         (*CO_FX_PLUS_%s.Current_SDO_) = CO_FX_PLUS_NODE_FUNC;\n", np.id());
    emit(f, "      if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_CHECK_FAULT_COMPLETE)\n", np.id());
    emit(f, "      {\n");
    emit(f, "         *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", np.id());
    emit(f, "         %sSdo_Config_Complete = TRUE;\n", np.st());
    emit(f, "      }\n");
    // The error is ORed in so that an alarm raised earlier in the sequence is not lost. As this
    // comes after the tests above, a new error affects them only from the next pass.
    emit(f, "      %s |= %sComm_Error;\n", np.text(lay.nf.comm_alm_1), np.st());
    emit(f, "   }\n");
}

}  // namespace fx_node_impl
