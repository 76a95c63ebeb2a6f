// NV_LOG: on a rising edge of TRIGGER the rate group captures IN_ into TEMP_ and OUT_
// and raises TRIGGERED; a logger process named after the block stores every TEMP_
// with one write of the NV log file (EElog), counts the save and lowers TRIGGERED.
// At start-up the process reads the stored values and the count back (EEget).
//
// The exchange through the process-language arrays of the fault-tolerant I/O system,
// the voted trigger and the constant-table scheme of the platforms with configurable
// values belong to platforms that no application here selects.
#include <string>

#include "blocks/blk_special.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/sections.h"
#include "core/settings.h"
#include "template_fields.h"

int nv_log_record_count = 0;

namespace {
const char* t(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }
const char* member(block_rec& b, int i, int m) { return group_member(b, fld::NV_LOG::RPT, i, m).value.c_str(); }

[[noreturn]] void fail(const char* first, const char* second) {
    con_error("%s", first);
    if (second != nullptr) con_error("%s", second);
    coder_exit(2);
}

void trigger_code(FILE* o, block_rec& b, int n) {
    emit(o, "if (%s == TRUE)\n", t(b, fld::NV_LOG::TRIGGER));
    emit(o, "   {\n");
    emit(o, "   if ((%s == FALSE) && (%s == FALSE))\n", t(b, fld::NV_LOG::TRIG_EDGE), t(b, fld::NV_LOG::TRIGGERED));
    emit(o, "      {\n");
    emit(o, "      %s = TRUE;\n", t(b, fld::NV_LOG::TRIG_EDGE));
    for (int i = 0; i < n; ++i)
        emit(o, "      %s = %s = %s;\n", member(b, i, fld::NV_LOG::RPT_m::TEMP_),
             member(b, i, fld::NV_LOG::RPT_m::OUT_), member(b, i, fld::NV_LOG::RPT_m::IN_));
    emit(o, "      %s = TRUE;\n", t(b, fld::NV_LOG::TRIGGERED));
    emit(o, "      }\n");
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   %s = FALSE;\n", t(b, fld::NV_LOG::TRIG_EDGE));
    emit(o, "   }\n");
}

void logger_process(block_rec& b, int n) {
    const char* id = block_cname(b).c_str();
    FILE* hdr = output_streams.tmp_hdr;
    FILE* init = output_streams.tmp_init;
    emit(hdr, "extern QXOS_PROCESSID _%spid;\n", id);
    // The simulation build starts the id at no task (0): a process id is a number here.
    emit(output_streams.tmp_ram, simulate_mode != 0 ? "QXOS_PROCESSID _%spid=0;\n" : "QXOS_PROCESSID _%spid;\n", id);
    if (simulate_mode != 0) {
        emit(init, "   if (_%spid != 0)\n", id);
        emit(init, "      QXOS_KillProcess(_%spid);\n", id);
        emit(init, "   QXOS_ResumeProcess(_%spid=QXOS_CreateProcess((QXOS_PROCESS)%s,REGIONSIZE,1,\"%s\",0));\n", id, id,
             id);
    } else {
        emit(init,
             "   QXOS_ResumeProcess(_%spid=QXOS_CreateProcess((QXOS_PROCESS)%s,REGIONSIZE,_FREERUN_PRIO,\"%s\",0));\n",
             id, id, id);
    }
    emit(f_kill.f, "   if (_%spid != 0){\n", id);
    emit(f_kill.f, "      QXOS_KillProcess(_%spid);\n", id);
    emit(f_kill.f, "   }\n");

    emit(hdr, "\nextern QXOS_PROCESS   %s(void *pParam);\n", id);
    FILE* q = output_streams.tmp_qxsp;
    emit(q, "QXOS_PROCESS %s(void *pParam)\n", id);
    emit(q, "{\n");
    emit(q, "int ti1;\n");
    emit(q, "QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);\n");
    if (platform_flags.cpu_5200_family == 0 && simulate_mode == 0) {
        emit(q, "if (verify_big_ee() == FAIL)\n");
        emit(q, "    nv_log_error();\n");
    }
    emit(hdr, "extern REAL EEget(int);\n");
    emit(hdr, "extern int EElog(int,REAL,int);\n");
    for (int i = 0; i < n; ++i) {
        if (i % 22 == 21) emit(q, "QXOS_SleepMillisec(20);\n");
        emit(q, "%s = EEget(%d);\n", member(b, i, fld::NV_LOG::RPT_m::OUT_), i);
    }
    emit(q, "%s = (int)EEget(-1);\n", t(b, fld::NV_LOG::COUNT));
    emit(q, "QXOS_SleepSeconds(1);\n");
    emit(q, "while(1)\n");
    emit(q, "   {\n");
    emit(q, "   if (%s == TRUE)\n", t(b, fld::NV_LOG::TRIGGERED));
    emit(q, "      {\n");
    for (int i = 0; i < n - 1; ++i) emit(q, "       EElog(%d,%s,FALSE);\n", i, member(b, i, fld::NV_LOG::RPT_m::TEMP_));
    emit(q, "       %s = EElog(%d,%s,TRUE);\n", t(b, fld::NV_LOG::ALM_TMP), n - 1,
         member(b, n - 1, fld::NV_LOG::RPT_m::TEMP_));
    emit(q, "      %s = %s + 1;\n", t(b, fld::NV_LOG::COUNT), t(b, fld::NV_LOG::COUNT));
    emit(q, "      %s = FALSE;\n", t(b, fld::NV_LOG::TRIGGERED));
    emit(q, "      }\n");
    emit(q, "      QXOS_SleepMillisec(250);\n");
    emit(q, "   }\n");
    emit(q, "}\n");
}
}  // namespace

int gen_nv_log(block_rec& b) {
    const int n = group_instance_count(b, fld::NV_LOG::RPT);
    if (platform_flags.nt_cpu == 0 && platform_flags.cpu_5200_family == 0 && simulate_mode == 0 && n > 100)
        fail("\n\n\n\n\n\nNV_LOG cannot have more than 100 RPT flds", nullptr);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, fld::NV_LOG::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    if (++nv_log_record_count > 1)
        fail("\n\n\n\n\n\nError in NV_LOG -", "block may only be used once per application\n\n\n");
    if (is_connected(b, fld::NV_LOG::TRIGGER)) trigger_code(o, b, n);
    logger_process(b, n);
    end_enable(o, en);
    return 0;
}
