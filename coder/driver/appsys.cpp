// init_application(): the start-up routine of the generated program, which the
// controller's base layer calls once before any rate group runs.
#include "driver/appsys.h"

#include "driver/assembly.h"
#include "core/blocktree.h"
#include "blocks/blk_math.h"
#include "comm/blk_sio.h"
#include "core/console.h"
#include "io/io_chassis.h"
#include "core/outfiles.h"
#include "core/passes.h"
#include "core/platform_flags.h"
#include "qxspl/qxspl.h"
#include "core/sections.h"
#include "core/settings.h"

// Adding 0.5 reaches the next whole number when the fraction is one half or more: 57.6 truncates
// to 57 but 58.1 to 58, so the result is 58, while 19.2 stays at 19.
long round_half_up(double x) {
    const long whole = static_cast<long>(x);
    return static_cast<long>(x + 0.5) > whole ? whole + 1 : whole;
}

// Both written helpers count down and stop at zero, so a count of 0 writes nothing and a negative
// count must not be passed. zero_mem counts bytes, init_REAL_mem counts REAL values.
void gen_mem_init_helpers() {
    FILE* init = output_streams.tmp_init;
    FILE* hdr = output_streams.tmp_hdr;
    emit(init, "/* Zero Block of RAM */\n");
    emit(init, "void zero_mem(char *strt, int size)\n");
    emit(init, "   {\n");
    emit(init, "      while(size--)\n");
    emit(init, "         *strt++ = 0;\n");
    emit(init, "   }\n");
    emit(hdr, "extern void zero_mem(char *strt, int size);\n");
    emit(init, "/* Init RAM Block of REALs */\n");
    emit(init, "void init_REAL_mem(REAL *strt, int nreals, REAL val)\n");
    emit(init, "   {\n");
    emit(init, "      while(nreals--)\n");
    emit(init, "         *strt++ = val;\n");
    emit(init, "   }\n");
    emit(hdr, "extern void init_REAL_mem(REAL *strt, int nreals, REAL val);\n");
    emit(init, "/****************************************************/\n");
}

namespace {
// Line numbers written into the marker comments of the generated start-up code.
constexpr int k_init_app_line = 147;
const char* const k_separator = "/****************************************************/\n";

// The CPU type check of a 5200-family CPU that is not an Orvant II chassis, and the
// CAN check when the application uses CAN-module buffers.
void gen_cpu_type_check() {
    // The text uses Status, a local of the generated init_application, so it has to be written
    // inside that routine's body. A wrong CPU sets Status to FAIL and start-up carries on to the
    // final return.
    FILE* init = output_streams.tmp_init;
    emit(output_streams.tmp_hdr, "extern int _CpuHWType;\n");
    emit(output_streams.tmp_ram, "int _CpuHWType;\n");
    emit(init, "   _CpuHWType=QXOS_FindCpuType(); //0=OldOld,1=Plus,2=TMR,3=L\n");
    emit(init, "    if (_CpuHWType != 4)  //expect CPU_QV5200 PLUS version\n");
    emit(init, "    {\n");
    emit(init, "       if (_CpuHWType == 0)\n");
    emit(init, "          SendAppEvent(RA_SYSTEM_ERROR, \"The old CPU_Q5200 module is not supported in version 5.00 "
               "and higher.\");\n");
    emit(init, "       else if (_CpuHWType == 1)\n");
    emit(init, "          SendAppEvent(RA_SYSTEM_ERROR, \"Direz version of CPU_Q5200 is required.\");\n");
    emit(init, "       else\n");
    emit(init, "          SendAppEvent(RA_SYSTEM_ERROR, \"Direz CPU is required.\");\n");
    emit(init, "       Status = FAIL;\n");
    emit(init, "       QXOS_SleepMillisec(1000);\n");
    emit(init, "       QXFlashLed(\"Wrong CPU type.\",4,7);\n");
    emit(init, "    }\n");
    if (can_module_buffer_count > 0) {
        emit(init, "    if ((_CpuHWType == 0) || (_CpuHWType == 3))  //Old CPU is 0, Limted CPU is 2 and does not "
                   "support CAN\n");
        emit(init, "    {\n");
        emit(init, "       SendAppEvent(RA_STATUS, \"This CPU does not have functional CAN ports.\");\n");
        emit(init, "       Status = FAIL;\n");
        emit(init, "    }\n");
    }
}

void gen_service_tasks() {
    FILE* init = output_streams.tmp_init;
    FILE* hdr = output_streams.tmp_hdr;
    FILE* ram = output_streams.tmp_ram;
    emit(hdr, "extern QXOS_PROCESSID TTYTaskPid;\n");
    emit(ram, "QXOS_PROCESSID TTYTaskPid;\n");
    emit(hdr, "extern QXOS_PROCESSID FRTimeTaskPid;\n");
    emit(ram, "QXOS_PROCESSID FRTimeTaskPid;\n");
    emit(hdr, "extern QXOS_PROCESS ttytask(void *pParam);\n");
    emit(hdr, "extern QXOS_PROCESS FRTimeTask(void *pParam);\n");
    // The process id is assigned inside the argument of the resume call, so the variable holds it
    // before the task is resumed.
    emit(init, "    QXOS_ResumeProcess(TTYTaskPid=QXOS_CreateProcess((QXOS_PROCESS)ttytask,8192,prio_SERVICE,");
    emit(init, "\"ttytask\",0));\n");
    emit(init, "    QXOS_ResumeProcess(FRTimeTaskPid=QXOS_CreateProcess((QXOS_PROCESS)FRTimeTask,4096,251,");
    emit(init, "\"FRTimeTask\",0));\n");
    // The id is a global and starts as 0 in C, so the kill code skips a task that was not created.
    emit(f_kill.f, "   if (FRTimeTaskPid != 0)\n");
    emit(f_kill.f, "      QXOS_KillProcess(FRTimeTaskPid);\n");
}

// The emit order is the order in which the controller runs the start-up steps, so moving a call
// here moves it on the target. Declarations go to tmp_hdr and definitions to tmp_ram meanwhile,
// and priority_offset comes back for MAXProc.
void gen_init_application(int& priority_offset) {
    const platform_flags_t& pf = platform_flags;
    FILE* init = output_streams.tmp_init;
    FILE* hdr = output_streams.tmp_hdr;
    FILE* ram = output_streams.tmp_ram;

    emit(hdr, "extern int init_application(void);\n");
    emit(init, "int init_application(void)\n");
    emit(init, "   {\n");
    emit(init, "   int ti1,ti2,Status;\n");
    emit(init, "   STRNG tStr1;\n");
    emit(init, "   int *dptr, *sptr;\n");
    emit(init, "    Status=OK;\n");

    if (pf.cpu_kind == 2) {
        emit(init, "    VmeMasterController = TRUE;\n");
        emit(ram, "int RedundantCpusExpected = FALSE;\n");
        emit(ram, "int TMRrtnsExpected = FALSE;\n");
        emit(ram, "int TMRCpusExpected = FALSE;\n");
        // The task platforms define the flag with the platform globals; elsewhere it
        // is defined here, so that the line above has a variable to set.
        if (!task_platform()) {
            emit(hdr, "extern QXBOOLEAN VmeMasterController;\n");
            emit(ram, "QXBOOLEAN VmeMasterController=TRUE;\n");
        }
    }

    emit(init, "    init_blk_ram();\n");
    emit(init, "    init_eeram();\n");

    emit(hdr, "extern void init_stest(void);\n");
    emit(init, "    init_stest();\n");

    if (!simulate_mode) emit(init, "    InitEthPorts();\n");

    if (pf.cpu_5200_family && !pf.orvant_ii_platform) gen_cpu_type_check();

    if (!simulate_mode && pf.cpu_kind == 2) {
        if (!pf.orvant_ii_platform) {
            emit(init, "   if ((QXIO_fpgaRdUint16(SR_SLOT_ADDR)&SR_SLOT_MASK)!=SLOT_0)\n");
            emit(init, "   {\n");
            emit(init, "      SendAppEvent(RA_SYSTEM_ERROR, \"CPU must be in Slot 1 for non-redundant Applications\");\n");
            emit(init, "      Status=FAIL;\n");
            emit(init, "   }\n");
        }
        // Gives the generated program a checksum routine that returns 0 and a one-entry count
        // table, so that references to either name have a definition in this kind of build.
        emit(ram, "int GenRedundantChecksum(int b[]) { return 0; }\n");
        emit(ram, "int BlockRgCount[1] = {0};\n");
    }

    if (!simulate_mode && (pf.cpu_kind == 2 || pf.orvant_ii_platform)) {
        emit(init, "    if (QXGetAccountManagement())\n");
        emit(init, "       SendAppEvent(RA_STATUS, \"Direz Security Enabled\");\n");
    }

    // The marker prints the constant 147, which does not follow this source, so editing the
    // function leaves the generated text alone.
    emit(init, "/* Generated in %s, %s Line %i*/\n", "appsys.cpp", "init_application_system", k_init_app_line);
    emit(init, "    init_devs();\n");

    if (!simulate_mode) gen_service_tasks();

    emit(init, "    QXIO_devPuts(CONSOLE,\"System Initializing\");\n");
    emit(init, "    QXIO_devPutc(CONSOLE,0xc); /* clr line 1 */\n");
    emit(init, "    init_io();\n");
    if (pf.cpu_5200_family) emit(init, "    SendAppEvent(RA_CLEAR_REDUNDANTCONTROLNAME, \"\");\n");
    // init_blks() is the routine that write_preamble opens and the blocks fill; the I/O set-up is
    // called before it.
    emit(init, "    init_blks();\n");

    // Empty bodies, so that calls to these two names link although they do nothing in this
    // program.
    FILE* rtx = output_streams.tmp_rtx;
    emit(rtx, "void SignalIOPflags()\n");
    emit(rtx, "{}\n");
    emit(rtx, "void StartRTNs(int RTNum, int Cpu, int Port)\n");
    emit(rtx, "{}\n");

    if (!simulate_mode) emit(init, "    init_service(FALSE);\n");

    emit(init, "  /* Create RateGroup-scheduled tasks ... */\n");
    // Writes the task creation at this very place in the stream, so the call must stay between the
    // neighbouring emits.
    priority_offset = gen_rg_task_creation();

    if (qxspl_compiled) emit(init, "   _QX_INITIALIZE(); /* StartUp QXSPL environment */\n");
    emit(hdr, "extern int has_fortran;\n");
    emit(ram, "int has_fortran;\n");
    emit(init, "   has_fortran = FALSE;\n");
    emit(init, "   update_ee();\n");
    if (pf.orvant_ii_platform) emit(init, "   QXOS_SleepMillisec(500);\n");
    // A FAIL set by an earlier check is reported here, after the remaining steps have run.
    emit(init, "   return(Status);\n");
    emit(init, "   }\n");
    emit(init, "\n");
}
}  // namespace

// The memory helpers and the non-volatile code are written ahead of init_application, so they
// stand above the routine that starts the program. The starting offset of 1 is overwritten by
// gen_init_application before it is used.
void init_application_system() {
    gen_mem_init_helpers();
    gen_update_ee();
    gen_init_eeram();

    int priority_offset = 1;
    gen_init_application(priority_offset);
    if (platform_flags.cpu_5200_family) gen_rg_task_routines();

    FILE* hdr = output_streams.tmp_hdr;
    emit(hdr, "#define NUM_TICKS_IN_INTVL %d\n", 100);
    // The factor works out at 19.2 for each millisecond of base tick: 5 gives 96 and 3 gives 57.6,
    // which is rounded to 58. Rounding also catches a product that floating point leaves just
    // under a whole number.
    emit(hdr, "#define INTVL_DIVISOR %ld;\n", round_half_up(491.52 * base_tick_ms * 10 / 256));

    gen_kill_ethernet_monitor();
    emit(output_streams.tmp_init, "%s", k_separator);

    FILE* rt_v = output_streams.tmp_rt_v;
    // The offset is added for the 5200 family and subtracted otherwise: an offset of 4 gives
    // NPROC+4 or NPROC-4.
    if (platform_flags.cpu_5200_family)
        emit(rt_v, "const INTEGER  MAXProc = NPROC+%d;\n", priority_offset);
    else
        emit(rt_v, "const INTEGER  MAXProc = NPROC-%d;\n", priority_offset);
    emit(rt_v, "struct tasktime tasktimes_rg[%d];\n", 9);
    emit(rt_v, "struct tasktime tasktimes_non_rg;\n");

    emit(output_streams.tmp_init, "unsigned int tick_count;\n");
    emit(output_streams.tmp_init, "%s", k_separator);

    gen_master_clock_sched(find_block(block_tree_root, "_MASTER._SYS_INFO"));
}
