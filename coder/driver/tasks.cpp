// The rate-group tasks of the generated program: their creation, the platform
// globals, ShutdownApplicationMemory() and the suspend and delete routines.
#include "driver/appsys.h"

#include <algorithm>

#include "blocks/blk_math.h"
#include "blocks/blk_usercode.h"
#include "comm/blk_sio.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "qxspl/qxspl.h"
#include "core/rategroups.h"
#include "core/sections.h"
#include "core/settings.h"

// A group is active when it has blocks or its index is not above matlab_group_index: with 5 there,
// groups 3, 4 and 5 are active even without blocks. Creation, suspension, deletion and the
// scheduler all ask here, which keeps them to the same set of tasks. Other indexes are refused
// before the table is read.
bool rg_is_active(int rg_index) {
    if (rg_index < 3 || rg_index > 9) return false;
    return rategroup_table[rg_index].list != nullptr || rg_index <= matlab_group_index;
}

// Decides where the tasks are created: in CreateAllRgTasks() when true, otherwise by statements in
// the init stream.
bool task_platform() { return simulate_mode || platform_flags.cpu_5200_family; }

namespace {
// The platform globals and ShutdownApplicationMemory() of the task platforms; the stop
// section is emptied into the routine.
void gen_platform_globals() {
    FILE* hdr = output_streams.tmp_hdr;
    FILE* rt_v = output_streams.tmp_rt_v;
    if (platform_flags.cpu_5200_family) {
        emit(hdr, "extern QXBOOLEAN VmeMasterController;\n");
        emit(hdr, "extern int RedundantCpusExpected;\n");
        emit(rt_v, "QXBOOLEAN VmeMasterController=TRUE;\n");
        emit(rt_v, "int VmeMasterInControl=1;\n");
        emit(hdr, "extern int VmeMasterInControl;\n");
        if (platform_flags.orvant_ii_platform)
            emit(rt_v, "const int platform_type = ORVANT2;\n");
        else
            emit(rt_v, "const int platform_type = CALVEXC_PPC;\n");
        emit(rt_v, "char OSReleaseDate[40];\n");
        emit(rt_v, "char OSVersionNumber[40];\n");
        // One more than the larger count, so the array has at least one element: counts of 2 and 3
        // give 4, and two zeros give 1.
        const int loopers = std::max(modbus_looper_count + 1, modbus_port_list_count + 1);
        emit(rt_v, "int  ModbusLooper[%d];\n", loopers);
        emit(hdr, "extern int  ModbusLooper[];\n");
        // Has to be written before the section is copied into ShutdownApplicationMemory() below.
        if (qxspl_compiled) emit(f_kill.f, "   _QX_DESTROY();\n");
    } else {
        // Reached only in simulate mode, because this function is called only when task_platform()
        // holds.
        emit(rt_v, "const int platform_type = 0;\n");
        emit(rt_v, "char OSReleaseDate[40];\n");
        emit(rt_v, "char OSVersionNumber[40];\n");
        emit(hdr, "extern QXBOOLEAN VmeMasterController;\n");
        emit(hdr, "extern int RedundantCpusExpected;\n");
        emit(rt_v, "QXBOOLEAN VmeMasterController=TRUE;\n");
        // With CPU kind 2 the start-up code has already defined it (with its value).
        if (platform_flags.cpu_kind != 2) emit(rt_v, "int RedundantCpusExpected;\n");
    }
    emit(rt_v, "void ShutdownApplicationMemory(void)\n");
    emit(rt_v, "   {\n");
    append_file(rt_v, f_kill.f);
    emit(rt_v, "   }\n");
}

// The header's declarations of rate group G's task and counters; `os` prefixes the
// names of the process types.
void declare_rg_task(FILE* hdr, const char* G, const char* os) {
    emit(hdr, "extern %sPROCESSID %s_pid;\n", os, G);
    emit(hdr, "extern %sPROCESS   %s_TASK(void *pParam);\n", os, G);
    emit(hdr, "extern int       %s_frame_count;\n", G);
    emit(hdr, "extern int       %s_slip_count;\n", G);
    emit(hdr, "\n");
}

int gen_task_platform_creation() {
    FILE* hdr = output_streams.tmp_hdr;
    FILE* rt_v = output_streams.tmp_rt_v;
    FILE* rt = output_streams.tmp_rt;
    const bool sim = simulate_mode != 0;

    // Ends the table with a marker record and closes its initializer; the section must be complete
    // before it is copied and removed.
    emit(f_TCPMods.f, "{-1,-1,-1}// dummy record to mark the end\n");
    emit(f_TCPMods.f, "};\n");
    append_file(rt_v, f_TCPMods.f);
    remove_section(f_TCPMods);

    emit(rt, "void CreateAllRgTasks()\n");
    emit(rt, "   {\n");
    // CreateAllRgTasks() is still open in rt at this point. The globals go to rt_v and the header
    // instead, so they do not land inside its body.
    gen_platform_globals();
    remove_section(f_kill);

    // Numbers the active groups from the fastest down, without gaps: with 8, 6 and 3 active they
    // get 1, 2 and 3. The function returns the next free number, here 4.
    int offset = 1;
    for (int g = 9; g >= 3; --g) {
        if (!rg_is_active(g)) continue;
        const rategroup_entry& rg = rategroup_table[g];
        const char* G = rg.name;
        if (platform_flags.cpu_5200_family)
            emit(hdr, "#define _prio%s  (NPROC+%d)\n", G, offset);
        else
            emit(hdr, "#define _prio%s  (NPROC-%d)\n", G, offset);
        ++offset;
        declare_rg_task(hdr, G, "QXOS_");

        emit(rt_v, "QXOS_PROCESSID %s_pid;\n", G);
        if (sim) {
            emit(rt_v, "#pragma bss_seg(\".StateData\");\n");
            emit(rt_v, "int       %s_frame_count;\n", G);
            emit(rt_v, "#pragma bss_seg();\n");
        } else {
            emit(rt_v, "int       %s_frame_count;\n", G);
        }
        emit(rt_v, "int       %s_slip_count;\n", G);
        emit(rt_v, "\n");

        // The scheduler decrements before it tests, so the first release comes two ticks later
        // than one full period: a period of 4 starts at 6 and releases on the sixth tick.
        emit(rt, "  %s_frame_count = %d;\n", G, rg.frame_count + 2);
        emit(rt, "  %s_slip_count  = 0;\n", G);
        // The simulation gets the pid and the counters but no create call here.
        if (!sim) {
            emit(rt, "     %s_pid=QXOS_CreateProcess((QXOS_PROCESS)%s_TASK,_RG_STACK+%d,_prio%s,\"%s\",0);\n", G, G,
                 rg_extra_stack[g] * 4, G, G);
            emit(rt, "\n");
        }
    }
    emit(rt, "   }\n");
    return offset;
}

int gen_init_application_creation() {
    FILE* hdr = output_streams.tmp_hdr;
    FILE* ram = output_streams.tmp_ram;
    FILE* init = output_streams.tmp_init;
    // The stop section is dropped uncopied on this path, as the routine that takes it is written
    // only for the task platforms.
    remove_section(f_kill);

    int offset = 1;
    for (int g = 9; g >= 3; --g) {
        if (!rg_is_active(g)) continue;
        const char* G = rategroup_table[g].name;
        emit(hdr, "#define _prio%s  (NPROC-%d)\n", G, offset);
        ++offset;
        declare_rg_task(hdr, G, "");
        emit(ram, "PROCESSID %s_pid;\n", G);
        emit(ram, "int       %s_frame_count;\n", G);
        emit(ram, "int       %s_slip_count;\n", G);
        emit(ram, "\n");
        // With 1 here, each group's counter reaches zero on the first tick, so all of them are
        // released together, unlike on the task platforms.
        emit(init, "  %s_frame_count = 1;\n", G);
        emit(init, "  %s_slip_count  = 0;\n", G);
        emit(init, "     %s_pid = QXOS_CreateProcess((QXOS_PROCESS)%s_TASK, _RG_STACK+%d, _prio%s, \"%s\", 0);\n", G,
             G, rg_extra_stack[g] * 4, G, G);
        emit(init, "\n");
    }
    // Emitted after the last create call, so the address is read once the rate-group tasks have
    // been created.
    emit(init, "StartFreeRunStack = (int *)memlist.mnext;\n");
    emit(ram, "int *StartFreeRunStack;\n");
    emit(ram, "\n");
    emit(hdr, "extern int *StartFreeRunStack;\n");
    emit(hdr, "\n");
    return offset;
}
}  // namespace

int gen_rg_task_creation() { return task_platform() ? gen_task_platform_creation() : gen_init_application_creation(); }

void gen_rg_task_routines() {
    FILE* hdr = output_streams.tmp_hdr;
    FILE* ram = output_streams.tmp_ram;
    FILE* rt = output_streams.tmp_rt;

    emit(hdr, "extern void _ResumeRateGroups(int);\n");
    emit(rt, "void _ResumeRateGroups(int val)\n");
    emit(rt, "   {\n");
    emit(rt, "   }\n");

    emit(ram, "int SuspendLogAlarm[12]={0,0,0,0,0,0,0,0,0,0,0,0};\n");
    emit(hdr, "extern int SuspendLogAlarm[];\n");
    // Indexed by group number, so 10 entries are needed for index 9; the slots of inactive groups
    // are not written by the suspend routine.
    emit(ram, "int RGSuspendValues[%d];\n", 10);
    emit(hdr, "extern int RGSuspendValues[];\n");
    emit(ram, "int SuspendLogTime[4];\n");
    emit(hdr, "extern int SuspendLogTime[];\n");

    emit(rt, "void _SuspendRateGroups()\n");
    emit(rt, "   {\n");
    emit(rt, "   SuspendLogTime[1]=QXGetTimer();\n");
    // Suspends from the slowest group up, after the time has been noted; the delete routine below
    // goes from the fastest down.
    for (int g = 3; g <= 9; ++g)
        if (rg_is_active(g)) emit(rt, "   RGSuspendValues[%d] = QXOS_SuspendProcess(%s_pid);\n", g, rategroup_table[g].name);
    emit(rt, "   }\n");

    emit(rt, "void PublishRGFrameCounts()\n");
    emit(rt, "   {\n");
    emit(rt, "   if (BackupCpuStatus == OK)\n");
    emit(rt, "      {\n");
    emit(rt, "      }\n");
    emit(rt, "   }\n");

    emit(rt, "void GetRGFrameCounts()\n");
    emit(rt, "   {\n");
    emit(rt, "   }\n");

    emit(rt, "int CheckRGFrameCounts()\n");
    emit(rt, "   {\n");
    emit(rt, "   int Stat=FALSE;\n");
    emit(rt, "   return(Stat);\n");
    emit(rt, "   }\n");

    emit(rt, "void _DeleteRateGroups()\n");
    emit(rt, "   {\n");
    for (int g = 9; g >= 3; --g)
        if (rg_is_active(g)) emit(rt, "   QXOS_KillProcess(%s_pid);\n", rategroup_table[g].name);
    emit(rt, "   }\n");
}
