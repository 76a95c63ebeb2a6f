#include "service/blk_serv.h"

#include "blocks/blk_act_corr.h"
#include "blocks/blk_gen_alarm.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/vorev.h"

unsigned char using_quick_serv = 0;
unsigned char using_quick_conf = 0;

void set_using_quick_serv(const char*, block_rec*, void*) { using_quick_serv = 1; }
void set_using_quick_conf(const char*, block_rec*, void*) { using_quick_conf = 1; }

// The display routines are added with the service-table writers.
void gen_service_display(block_rec*) {}

// The service lists, the special_case_tune head and the tables are added with the
// service-table writers; the globals below are what every generated start-up needs.
void begin_serv_tables() {
    output_streams_t& o = output_streams;
    emit(o.tmp_ram, "short _FIRST_DBUG_HDR_INDEX;\n");
    emit(o.tmp_ram, "short _FIRST_SERV_HDR_INDEX;\n");
    emit(o.tmp_ram, "short _FIRST_CONF_HDR_INDEX;\n \n");
    emit(o.tmp_ram, "int using_quick_serv;\n \n");
    emit(o.tmp_ram, "int using_quick_conf;\n \n");
    emit(o.tmp_hdr, "extern int using_quick_serv;\n \n");
    emit(o.tmp_hdr, "extern int using_quick_conf;\n \n");
    // The head of the service write hook, whose body the block generators fill.
    if (simulate_mode)
        emit(o.tmp_serv, "__declspec( dllexport ) void special_case_tune(ADDRESS tune_addr, int serv_num);\n");
    else
        emit(o.tmp_hdr, "extern void special_case_tune(ADDRESS tune_addr, int serv_num);\n");
    emit(o.tmp_serv, "void special_case_tune(ADDRESS tune_addr, int serv_num)\n");
    emit(o.tmp_serv, "{\n");
    emit(o.tmp_serv, "Uint16 ioflag=0;\n");
    emit(o.tmp_serv, "int ti1,ti2;\n");
    emit(o.tmp_serv, "QXBOOLEAN tb1,tb2;\n");
    emit(o.tmp_serv, "   PSW ps;\n\n");
    emit(o.tmp_serv, "   disable(&ps);\n");
}
bool serv_blk_dispatch(const char*, block_rec*) { return false; }
void gen_dbug_tables() {}
void gen_serv_tables() {}

// Ends the two start-up routines that the code writer opened.
void gen_init_blks_tail(int) {
    // End of the service write hook.
    emit(output_streams.tmp_serv, "   restore(ps);\n");
    emit(output_streams.tmp_serv, "}\n \n");
    gen_freerun_tasks();
    // The number of actuator corrections, read by the generated start-up code.
    emit(output_streams.tmp_ram, "int num_of_act_corrs;\n");
    emit(output_streams.tmp_hdr, "extern int num_of_act_corrs;\n");
    emit(output_streams.tmp_init, "num_of_act_corrs = %d;\n", act_corr_count);
    emit(output_streams.tmp_hdr, "#define const_num_of_act_corrs  %d\n", act_corr_count);
    emit(output_streams.tmp_init, "} /* close init_blks routine */ \n \n");
    emit(output_streams.tmp_rtx, "   }\n");
}

int ser1_table_count = 0;

int ll_memory_type = 0;
