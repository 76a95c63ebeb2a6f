// Pieces of the end of the generated start-up routine init_blks.
#include "service/startup_tail.h"

#include "blocks/blk_gdx.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/reader.h"
#include "core/sections.h"
#include "core/settings.h"

// A generated global is spread over several streams: its extern declaration goes to tmp_hdr, its
// definition to tmp_ram and its start-up assignment to tmp_init. A new global needs the matching
// pieces in each.
void gen_tail_service_indexes() {
    output_streams_t& o = output_streams;
    emit(o.tmp_hdr, "extern const int TunePortZeroPtr;\n");
    emit(o.tmp_ram, "const int TunePortZeroPtr = 0;\n");
    // The programmable service and configure tables are always empty.
    emit(o.tmp_init, "   _FIRST_SERV_HDR_INDEX = -1;\n");
    emit(o.tmp_init, "   _FIRST_CONF_HDR_INDEX = -1;\n");
    // Emitted after both index assignments, so the generated call runs with them already set.
    emit(o.tmp_init, "   _load_conf_values();\n");
}

void gen_tail_keypad() {
    output_streams_t& o = output_streams;
    emit(o.tmp_hdr, "extern int _UseKeyPad;\n");
    emit(o.tmp_ram, "int _UseKeyPad;\n");
    emit(o.tmp_serv, "const int keypad[1];\n");
    emit(o.tmp_init, "_UseKeyPad = FALSE;\n");
}

// Without consumers, producers, a simulation build or the 5200 family, only the KEP file count is
// written.
void gen_tail_gdx_and_kep() {
    output_streams_t& o = output_streams;
    const bool sim = simulate_mode != 0;
    const bool counted = platform_flags.cpu_5200_family || sim;
    const int n = gdx_consumer_count;
    if (n > 0) {
        // The generated test has no braces and governs just the next statement in tmp_init, so
        // nothing else may be emitted there before CreateConsumerMaster. gen_tail_terminal emits
        // the line that clears firstTimeInit, which therefore has to follow this one.
        if (sim) emit(o.tmp_init, "   if (firstTimeInit==1)\n");
        emit(o.tmp_hdr, "extern void CreateConsumerMaster(int);\n");
        emit(o.tmp_init, "   CreateConsumerMaster(%d);\n", n);
        // The master uses the index after the ordinary consumers: with n = 3 its process ID is in
        // element 3.
        emit(f_kill.f, "   if (_GDXConsumerID[%d] != 0)\n", n);
        emit(f_kill.f, "      QXOS_KillProcess(_GDXConsumerID[%d]);\n", n);
        emit(o.tmp_hdr, "extern struct GDXConsumerMaster GDXConsumerMasterPtr[];\n");
        if (sim)
            emit(o.tmp_ram, "struct GDXConsumerMaster GDXConsumerMasterPtr[%d]={0};\n", n);
        else
            emit(o.tmp_ram, "struct GDXConsumerMaster GDXConsumerMasterPtr[%d];\n", n);
    } else if (counted) {
        // One element keeps the array defined with no consumers, as standard C has no arrays of
        // length zero.
        emit(o.tmp_ram, "struct GDXConsumerMaster GDXConsumerMasterPtr[1];\n");
    }
    if (n > 0 || counted) {
        emit(o.tmp_hdr, "extern int TotalNumGDXConsumers;\n");
        emit(o.tmp_ram, "int TotalNumGDXConsumers;\n");
        // The master is counted as well: three consumers give 4, none gives 0.
        emit(o.tmp_init, "   TotalNumGDXConsumers = %d;\n", n > 0 ? n + 1 : 0);
    }
    if (sim) emit(o.tmp_ram, "int* m_pGdxConPorts = NULL;\n");

    const int m = gdx_producer_count;
    if (m > 0 || counted) {
        emit(o.tmp_hdr, "extern int TotalNumGDXProducers;\n");
        emit(o.tmp_ram, "int TotalNumGDXProducers;\n");
        emit(o.tmp_init, "   TotalNumGDXProducers = %d;\n", m);
        // The count above stays 0 without producers, but the array still gets one element.
        if (sim) emit(o.tmp_ram, "int* m_pGdxProdPorts[%d] = {0};\n", m > 0 ? m : 1);
    }
    emit(o.tmp_init, "   num_kep_files = %d;\n", static_cast<int>(kep_file_names.size()));
}

void gen_tail_data_log() {
    if (!platform_flags.data_log_m_present) return;
    FILE* init = output_streams.tmp_init;
    // One statement creates the task, stores its process ID and resumes it. Both branches below
    // pass it to emit as an argument for %s, not as the format.
    const char* start =
        "QXOS_ResumeProcess(_DATA_LOG_M_pid=QXOS_CreateProcess((QXOS_PROCESS)DATA_LOG_M,REGIONSIZE,_FREERUN_PRIO+2,"
        "\"DATA_LOG_M\",0));\n";
    if (simulate_mode) {
        // A simulation library is started again and again in one process: the logger
        // task and its configuration only the first time.
        emit(init, "   if (firstTimeDataLog == 1)\n");
        emit(init, "   {\n");
        // The configuration is loaded before the task is resumed, so the logger does not start
        // ahead of it.
        emit(init, "      LoadStaticDATA_LOG_M_Configuration();\n");
        emit(init, "      %s", start);
        emit(init, "      firstTimeDataLog =0;\n");
        emit(init, "   }\n");
        return;
    }
    emit(init, "   LoadStaticDATA_LOG_M_Configuration();\n");
    emit(init, "   %s", start);
}

void gen_tail_terminal() {
    if (!simulate_mode) return;
    output_streams_t& o = output_streams;
    emit(o.tmp_ram, "QXOS_PROCESSID TTYTaskPid=0;\n");
    emit(o.tmp_hdr, "extern QXOS_PROCESSID TTYTaskPid;\n");
    // Only the task creation on the next generated line depends on this test; the clearing of
    // firstTimeTTY is emitted as a separate statement that runs on every pass.
    emit(o.tmp_init, "   if (firstTimeTTY == 1)\n");
    emit(o.tmp_init, "    QXOS_ResumeProcess(TTYTaskPid=QXOS_CreateProcess((QXOS_PROCESS)ttytask,4096,prio_COMMUNICATIONS,"
                     "\"ttytask\",0));\n");
    emit(o.tmp_hdr, "extern QXOS_PROCESS ttytask(void *pParam);\n");
    emit(o.tmp_init, "   firstTimeTTY =0;\n");
    // TTYTaskPid is defined as 0, so the generated kill code skips a task that was never created.
    emit(f_kill.f, "   if (TTYTaskPid != 0)\n");
    emit(f_kill.f, "      QXOS_KillProcess(TTYTaskPid);\n");
    emit(o.tmp_init, "   firstTimeInit =0;\n");
}
