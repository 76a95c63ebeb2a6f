// ETHNETSTAT: the status and counters of one Ethernet port of the CPU board, which
// the base layer's monitor process gathers. The CPU block names the block in one of
// its fields ESTATP0 to ESTATP3, which gives the port number. The voted forms of the
// triple-redundant CPU belong to a platform that no application here selects.
#include <string>

#include "blocks/blk_special.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {
// Set by the first block that emits the shared monitor declarations and start call; later blocks
// skip them, and gen_kill_ethernet_monitor reads it to decide whether there is a process to stop.
bool monitor_started = false;

const char* t(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// The block name that a channel field of the CPU block holds (quoted and escaped).
std::string named(const field_rec& f) {
    // A backslash is dropped and the character after it kept, so ETH\"1 becomes ETH"1. A lone
    // backslash at the end has nothing to escape and stays.
    const std::string literal = unquote(f.value);
    std::string name;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) ++i;
        name.push_back(literal[i]);
    }
    return name;
}

// The port whose ESTATP field of the CPU board names the block; -1 when none does.
int port_of(const block_rec& b) {
    int found = 0;
    block_rec* cpu = find_block_of_type(block_tree_root, "CPU_RZ5200", found);
    // Without a CPU_RZ5200 block the result is the same -1 as for an unnamed block, so the caller
    // reports both alike.
    if (cpu == nullptr) return -1;
    for (int port = 0; port < 4; ++port) {
        const field_rec* f = find_field_in_array(cpu->fields, "ESTATP" + std::to_string(port));
        if (f == nullptr) continue;
        const std::string name = named(*f);
        if (name.empty()) continue;
        // The name must resolve to this very record, not just to an equal name. If several fields
        // name the block, the lowest port wins.
        if (find_block(block_tree_root, name) == &b) return port;
    }
    return -1;
}

// Emits the test that turns ti2 into the TRUE or FALSE of `output`. The caller must have emitted
// the assignment to ti2 just before, since both error sources share that temporary.
void error_test(FILE* o, const char* output) {
    emit(o, "       if (ti2 == ERROR)\n");
    emit(o, "       {\n");
    emit(o, "         %s = TRUE;   // Error reading status\n", output);
    emit(o, "       }\n");
    emit(o, "       else\n");
    emit(o, "       {\n");
    emit(o, "         %s = FALSE;  // No error reading status\n", output);
    emit(o, "       }\n");
}

// Writes declarations, storage, start-up code and pass code for port n. The port number is part of
// the handle and structure names, which keeps blocks on different ports apart.
void gen_ethernet_monitor_task(int n, block_rec& b) {
    FILE* hdr = output_streams.tmp_hdr;
    FILE* ram = output_streams.tmp_ram;
    FILE* init = output_streams.tmp_init;
    // The first block emits the process start, so in the start-up code EthnetStatInit stands ahead
    // of the EthnetStatOpen calls of all ports.
    if (!monitor_started) {
        emit(hdr, "#include \"EthnetStat.h\"\n");
        emit(hdr, "extern QXOS_PROCESSID EthernetMonitorStatusTaskPid;\n");
        emit(hdr, "extern QXOS_PROCESS   EthernetMonitorStatusTask(void *pParam);\n");
        emit(hdr, "extern QXOS_PROCESSID EthnetStatInit(int stacksize, int prio);\n");
        emit(hdr, "extern unsigned short EthnetStatOpen(struct QXEthnetStatPortsStruct *p);\n");
        emit(hdr, "extern int            EthnetStatUpdateData(unsigned short EHandle);\n");
        emit(ram, "QXOS_PROCESSID EthernetMonitorStatusTaskPid;\n");
        emit(init, "   EthernetMonitorStatusTaskPid = EthnetStatInit(4096,prio_COMMUNICATIONS);\n");
        monitor_started = true;
    }
    emit(ram, "unsigned short EHandle%d;\n", n);
    emit(hdr, "extern unsigned short EHandle%d;\n", n);
    emit(ram, "struct QXEthnetStatPortsStruct EthnetMonitorDataStructure%d;\n", n);
    emit(hdr, "extern struct QXEthnetStatPortsStruct EthnetMonitorDataStructure%d;\n", n);

    // The structure is filled in before EthnetStatOpen receives its address further down; keep new
    // start-up settings above that call.
    emit(init, "   EthnetMonitorDataStructure%d.PortNumber = %d;\n", n, n);
    emit(init, "   EthnetMonitorDataStructure%d.UpDateRate = %s;\n", n, t(b, fld::ETHNETSTAT::UD_RATE));
    // A wired enable starts as FALSE and the pass code then follows the input; otherwise the flag
    // is TRUE from start-up and the pass code never touches it.
    const bool enable_wired = is_connected(b, fld::ETHNETSTAT::B_ENABLE);
    emit(init, enable_wired ? "   EthnetMonitorDataStructure%d.BlockEnableFlag = FALSE;\n"
                            : "   EthnetMonitorDataStructure%d.BlockEnableFlag = TRUE;\n",
         n);
    emit(init, "   EthnetMonitorDataStructure%d.ClearMIBFlag    = TRUE;\n", n);
    if (simulate_mode != 0) emit(init, "   %s = TRUE;\n", t(b, fld::ETHNETSTAT::LINK_OK));
    emit(init, "   EHandle%d = EthnetStatOpen(&EthnetMonitorDataStructure%d);\n", n, n);
    emit(init, "\n");

    FILE* o = block_stream();
    // With a wired enable, the flags are updated on every pass, while the status is read only when
    // AllRgExecuted is also TRUE. While disabled, ClearMIBFlag is set again on each pass, whatever
    // RESET_STAT says.
    if (enable_wired) {
        emit(o, "  if (%s == TRUE)      // Block Enabled?\n", t(b, fld::ETHNETSTAT::B_ENABLE));
        emit(o, "  {\n");
        emit(o, "    if (%s == TRUE)      // Reset MIB Flags\n", t(b, fld::ETHNETSTAT::RESET_STAT));
        emit(o, "       EthnetMonitorDataStructure%d.ClearMIBFlag    = TRUE;\n", n);
        emit(o, "    EthnetMonitorDataStructure%d.BlockEnableFlag = TRUE;\n", n);
        emit(o, "  }\n");
        emit(o, "  else\n");
        emit(o, "  {\n");
        emit(o, "    EthnetMonitorDataStructure%d.BlockEnableFlag = FALSE;\n", n);
        emit(o, "    EthnetMonitorDataStructure%d.ClearMIBFlag    = TRUE;\n", n);
        emit(o, "  }\n");
        emit(o, "  if ((%s == TRUE) && (AllRgExecuted == TRUE))   // Block Enabled?\n",
             t(b, fld::ETHNETSTAT::B_ENABLE));
        emit(o, "  {\n");
    } else {
        // Here the reset request sits inside the AllRgExecuted test. Both branches leave exactly
        // one brace open, which the last emitted line closes.
        emit(o, "  if (AllRgExecuted == TRUE)\n");
        emit(o, "  {\n");
        emit(o, "    if (%s == TRUE)      // Reset MIB Flags\n", t(b, fld::ETHNETSTAT::RESET_STAT));
        emit(o, "       EthnetMonitorDataStructure%d.ClearMIBFlag    = TRUE;\n", n);
    }
    // UD_RATE is copied again before each update, so a change of the input takes effect without a
    // restart.
    emit(o, "     EthnetMonitorDataStructure%d.UpDateRate = %s;\n", n, t(b, fld::ETHNETSTAT::UD_RATE));
    emit(o, "     ti1 = EthnetStatUpdateData(EHandle%d);\n", n);
    // The outputs are written only when the update returns more than 0; otherwise they keep the
    // values of the last successful pass.
    emit(o, "     if (ti1 > 0)\n");
    emit(o, "     {\n");
    emit(o, "       ti2 = EthnetMonitorDataStructure%d.MIIError;\n", n);
    error_test(o, t(b, fld::ETHNETSTAT::MIIERROR));
    emit(o, "       %s = (INTEGER)EthnetMonitorDataStructure%d.mii_link;   // MII LINK\n",
         t(b, fld::ETHNETSTAT::LINK_OK), n);
    emit(o, "       %s = (INTEGER)EthnetMonitorDataStructure%d.mii_spd;    // MII SPD\n",
         t(b, fld::ETHNETSTAT::LINK_SPD), n);
    emit(o, "       %s = (INTEGER)EthnetMonitorDataStructure%d.mii_hcd;    // MII HCD\n",
         t(b, fld::ETHNETSTAT::CON_TYPE), n);
    emit(o, "       %s = (INTEGER)EthnetMonitorDataStructure%d.mii_flt;    // MII FAULT\n",
         t(b, fld::ETHNETSTAT::REMOTE_FLT), n);
    // ti2 is reused for the second error source, so this assignment must come after the MIIERROR
    // test has been emitted.
    emit(o, "       ti2 = EthnetMonitorDataStructure%d.MIBError;\n", n);
    error_test(o, t(b, fld::ETHNETSTAT::MIBERROR));
    emit(o, "       %s = (INTEGER)EthnetMonitorDataStructure%d.mib_tx;      // Tx packets\n",
         t(b, fld::ETHNETSTAT::TX_PKT), n);
    emit(o, "       %s = (INTEGER)EthnetMonitorDataStructure%d.mib_rc;      // Rx packets\n",
         t(b, fld::ETHNETSTAT::RX_PKT), n);
    emit(o, "    }\n");
    emit(o, "  }\n");
}
}  // namespace

int gen_ethnetstat(block_rec& b) {
    // Both checks come before the first emit, so a refused block leaves nothing in the output
    // streams.
    const int port = port_of(b);
    if (port < 0) {
        con_error("\n\n\n\nERROR:  The ETHNETSTAT block -- %s-- \n", b.name.c_str());
        con_error("        must be connected to one of the CPU's \"ESTATPx\" inputs.\n");
        con_error("        Connect the ETHNETSTAT to the CPU in the KEP and re-run the Vorev.\n");
        coder_exit(2);
    }
    if (platform_flags.cpu_kind != 2) {
        con_error("\n\n\n\n");
        con_error("Error:  %s -- block has no parent.\n", b.name.c_str());
        con_error("Note:   ETHNETSTAT type block can only be used with CPU_QV5200 or CPU_T5200 boards.\n");
        con_error("\n");
        coder_exit(2);
    }
    gen_ethernet_monitor_task(port, b);
    return 0;
}

// Must run after all ETHNETSTAT blocks are generated, because monitor_started is final only then.
// The function is emitted even when no monitor was started, with an empty body, so a call to it
// still links.
void gen_kill_ethernet_monitor() {
    emit(output_streams.tmp_hdr, "extern void KillEthernetStatusMonitorProcess(void);\n");
    FILE* init = output_streams.tmp_init;
    emit(init, "\n\n");
    emit(init, "/****************************************************/\n");
    emit(init, "void KillEthernetStatusMonitorProcess(void)\n");
    emit(init, "{\n");
    if (monitor_started) emit(init, "  QXOS_KillProcess(EthernetMonitorStatusTaskPid);\n");
    emit(init, "}\n");
    emit(init, "\n\n");
}

// Without this, a second generation in the same process would omit the monitor's include, its
// declarations and the EthnetStatInit call.
void reset_special_blocks() {
    monitor_started = false;
    nv_log_record_count = 0;
}
