/*
 * Writes the task code of the generated program, group by group from index 9 down to 3, and then
 * handles the blocks that have no rate group. block_codegen opens the start-up routines, calls
 * write_group for the groups that need a task and ends with write_after_groups.
 * output_streams.current_block names the stream for block code and has to follow the temporary
 * code stream whenever that is reopened. Functions, files and start-up routines are cut into
 * numbered pieces between blocks, with running counts in codegen_pos. report_unclaimed_blocks has
 * to come last, since a later pass may still claim a block.
 */
#include "driver/assembly.h"
#include "core/codegen.h"

#include <cctype>
#include <cstring>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "blocks/blk_control.h"
#include "blocks/blk_gen.h"
#include "blocks/blk_latch_ae.h"
#include "blocks/blk_tolvane_manager.h"
#include "blocks/blk_usercode.h"
#include "core/blocktree.h"
#include "simlib/sim_lib.h"
#include "can/blk_can.h"
#include "comm/blk_network.h"
#include "comm/blk_sio.h"
#include "core/console.h"
#include "core/control_id.h"
#include "generators.h"
#include "io/io_chassis.h"
#include "core/outfiles.h"
#include "core/passes.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/read_ahead.h"
#include "core/realconst.h"
#include "core/routine_parts.h"
#include "core/sections.h"
#include "service/blk_serv.h"
#include "core/storage.h"
#include "core/sys_info.h"
#include "core/userblocks.h"
#include "core/settings.h"

namespace {
constexpr int k_fastest_group = 9;
constexpr int k_slowest_group = 3;

section_stream g_code;        // the current code stream
section_stream& g_gather = gather_section();  // the gather stream of the group being written
routine_parts* g_group_end = nullptr;  // the end-of-group pass being written
// Keeps the board status check to one group per run; g_j1939_tick_done does the same for the J1939
// update. reset_codegen_state clears both.
bool g_status_check_done = false;
bool g_j1939_tick_done = false;

const char* group_name(int g) { return rategroup_table[g].name; }

[[noreturn]] void code_stream_failure() {
    con_error("Error creating f_code file in block_codegen\n");
    coder_exit(2);
}

// Sets current_block again on each opening, because the previous handle dies with the old stream.
// A failed open ends the run with code 2.
void open_code_stream() {
    if (open_tmpfile(g_code) == nullptr) code_stream_failure();
    output_streams.current_block = g_code.f;
}

void close_code_stream() {
    close_tmpfile(g_code);
    output_streams.current_block = nullptr;
}

void write_lines(FILE* out, std::initializer_list<const char*> lines) {
    for (const char* l : lines) emit(out, "%s", l);
}

void write_real_temporaries(FILE* out) {
    const std::string z = rclookup(0.0);
    emit(out, "REAL  tr1=%s,tr2=%s,tr3=%s,tr4=%s,tr5=%s; /* Temporaries for within a rategroup */\n", z.c_str(),
         z.c_str(), z.c_str(), z.c_str(), z.c_str());
}

// The group's first function declares more locals than the later ones: tc1, tc2, tt1, tt2, temp
// and ioflag exist here and not in open_later_function. Block code placed in a later function has
// to do without them.
void open_first_function(int g) {
    FILE* c = g_code.f;
    emit(c, "void %s_TASK_%d(void)\n", group_name(g), codegen_pos.function_number);
    emit(c, "{\n");
    write_real_temporaries(c);
    emit(c, "INTEGER ti1=0,ti2=0,ti3=0,ti4=0,ti5=0,ti6=0,ti7=0;");
    write_lines(c, {"/* Temporaries for blocks within a rategroup */\n",
                    "QXBOOLEAN tb1=FALSE,tb2=FALSE,tb3=FALSE,tb4=FALSE,tb5=FALSE; /* Temporaries for within a "
                    "rategroup */\n",
                    "unsigned short tus1=0, tus2=0, tus3=0; /* Temps for blocks within a rategroup */\n",
                    "unsigned int tusl1=0, tusl2=0; /* Temps for blocks within a rategroup */\n",
                    "short ts1=0, ts2=0;     /* Temps for blocks within a rategroup */\n",
                    "STRNG tc1, tc2;     /* Temps for blocks within a rategroup */\n",
                    "struct time_event tt1, tt2;     /* Temps for blocks within a rategroup */\n",
                    "int temp,ioflag;     /* Temporary variable for ftio output */\n",
                    "uint8 tuc1;     /* Temporary variable for applicom output */\n", "PSW ps;\n", "REAL * tptr1;\n",
                    "INTEGER* tpti1;\n", "INTEGER* tpti2;\n", "uint32* tptui1;\n"});
}

// The temporaries are locals of one function, so none of them carries a value from one function of
// the group to the next.
void open_later_function(int g) {
    FILE* c = g_code.f;
    emit(c, "void %s_TASK_%d(void)\n", group_name(g), codegen_pos.function_number);
    emit(c, "{\n");
    write_real_temporaries(c);
    write_lines(c, {"INTEGER ti1=0,ti2=0,ti3=0,ti4=0,ti5=0,ti6=0,ti7=0;\n",
                    "QXBOOLEAN tb1=FALSE,tb2=FALSE,tb3=FALSE,tb4=FALSE,tb5=FALSE; /* Temps for within a rategroup */\n",
                    "unsigned short tus1=0, tus2=0, tus3=0; /* Temps for blks within a r_group */\n",
                    "unsigned int tusl1=0, tusl2=0; /* Temps for blks within a r_group */\n",
                    "short ts1=0, ts2=0;     /* Temps for blocks within a rategroup */\n",
                    "uint8 tuc1;     /* Temporary variable for applicom output */\n", "PSW ps;\n", "REAL * tptr1;\n",
                    "INTEGER* tpti1;\n", "INTEGER* tpti2;\n", "uint32* tptui1;\n", "\n"});
}

// Reads function_number, so it has to run before the number moves on.
void close_function(int g) {
    emit(g_code.f, "} /*** End of %s_TASK_%d() ***/\n\n", group_name(g), codegen_pos.function_number);
}

// The code stream so far goes into the current block file; later functions go into
// the next one. There are 19 overflow files; needing a twentieth ends the run.
void change_block_file() {
    if (codegen_pos.block_file >= k_last_block_file) {
        con_error("\n\n\n\n");
        con_error("ERROR:  Too many functions in tmp_blk.c, the application is to large.\n");
        con_error("        Increase the value in SYS_INFO.BLK_CNT or\n");
        con_error("        decrease the number of blocks in the application.\n");
        con_error("\n\n\n\n");
        coder_exit(2);
    }
    const int next = codegen_pos.block_file + 1;
    const std::string name = format_text("tmp_blk%d.c", next);
    FILE* f = open_block_file(block_file_handle(codegen_pos.block_file), &output_streams.block_files[next], name);
    if (f == nullptr) coder_exit(2);
    codegen_pos.block_file = next;
    close_code_stream();
    open_code_stream();
    // Counts the function that start_new_function opens next, so the new file starts at 1 rather
    // than 0.
    codegen_pos.functions_in_file = 1;
}

// Closes the running function first and changes file between two functions, so a function is not
// cut in two. The number rises after the closing comment is written and before the new header,
// which keeps names ending in _TASK_1 and _TASK_2 in sequence.
void start_new_function(int g) {
    new_function_request = 0;
    close_function(g);
    if (codegen_pos.functions_in_file >= k_functions_per_file)
        change_block_file();
    else
        ++codegen_pos.functions_in_file;
    ++codegen_pos.function_number;
    open_later_function(g);
    codegen_pos.blocks_in_function = 0;
}

// A block without a template or a template name yields an empty text rather than null, so the
// result can go straight into %s and generate_block.
const char* type_of(const block_rec* block) {
    return block->tmpl != nullptr && block->tmpl->name != nullptr ? block->tmpl->name : "";
}

// init_blks and special_case_tune continue in a new numbered part.
void split_init_routines() {
    // The running parts end by calling the next part, so at run time the chain acts as one long
    // routine. restore(ps) stands before that call because the next special_case_tune part issues
    // its own disable with its own ps.
    output_streams_t& o = output_streams;
    const int n = codegen_pos.init_part;
    emit(o.tmp_serv, "   restore(ps);\n");
    emit(o.tmp_serv, "   /* init_blk_call = %d */\n", init_call_count);
    emit(o.tmp_serv, "   special_case_tune%d(tune_addr,serv_num,ioflag);\n", n);
    emit(o.tmp_serv, "   }\n");
    emit(o.tmp_hdr, "extern void special_case_tune%d(ADDRESS,int,Uint16);", n);
    emit(o.tmp_serv, "void special_case_tune%d(ADDRESS tune_addr", n);
    emit(o.tmp_serv, ", int serv_num, Uint16 ioflag)\n   {\n");
    write_lines(o.tmp_serv, {"   int ti1,ti2;\n", "   QXBOOLEAN tb1,tb2;\n", "   PSW ps;\n\n", "   disable(&ps);\n"});
    emit(o.tmp_init, "   init_blks%d();\n", n);
    emit(o.tmp_init, "   }\n");
    emit(o.tmp_hdr, "extern void init_blks%d(void);\n", n);
    emit(o.tmp_init, "void init_blks%d()\n{\n", n);
    emit(o.tmp_init, "   PSW ps;\n");
    emit(o.tmp_init, "   volatile int i,j,ti1;\n");
    // The call count was printed into the closing comment above, so it is cleared after that; both
    // counters now start for the new part.
    init_call_count = 0;
    codegen_pos.init_blocks = 0;
    ++codegen_pos.init_part;
}

// Sizes of the streams of init_blks and special_case_tune, to see whether a block
// wrote into either.
struct init_marks {
    long init = 0;
    long serv = 0;
};

// A missing stream reads as 0 before and after, so it never looks changed.
init_marks mark_init_streams() {
    const output_streams_t& o = output_streams;
    init_marks m;
    if (o.tmp_init != nullptr) m.init = std::ftell(o.tmp_init);
    if (o.tmp_serv != nullptr) m.serv = std::ftell(o.tmp_serv);
    return m;
}

// After a block: init_blks and special_case_tune continue in a new part once more
// than 100 start-up calls were counted, or more than 100 blocks wrote into the
// current part, so that neither grows with the application.
void bound_init_routines(const init_marks& before) {
    // Checks after a block and not within one, so a block's start-up code stays in one part. With
    // 100 writing blocks counted the part goes on; the 101st makes the count 101, and the next
    // block starts in the new part.
    const init_marks after = mark_init_streams();
    if (after.init != before.init || after.serv != before.serv) ++codegen_pos.init_blocks;
    if (init_call_count > 100 || codegen_pos.init_blocks > 100) split_init_routines();
}

// The start-up copy of one sample-and-tune block, counted as a block of the current
// part of init_blks.
template <void (*copy)(const char*, block_rec*, void*)>
void bounded_startup_copy(const char* type, block_rec* block, void* data) {
    // The copy function is a template argument, which leaves a plain function that
    // walk_blocks_of_type can take as its callback.
    const init_marks before = mark_init_streams();
    copy(type, block, data);
    bound_init_routines(before);
}

// The locals that every part of RTinit_blks declares.
const std::initializer_list<const char*> k_rtinit_locals = {
    "   PSW ps;\n",    "   REAL tr1;\n", "   volatile int i,j,ti1;\n", "   uint16 tuc1;\n",
    "   uint16 tus1;\n", "   uint16 ts1;\n", "   uint16 ts2;\n",          "   int FastestMatlabModelRate;\n"};

// RTinit_blks continues in a new numbered part, so that it does not grow with the
// application: the current part calls the next one and ends.
void split_rtinit_routine() {
    output_streams_t& o = output_streams;
    const int n = codegen_pos.rtinit_part;
    emit(o.tmp_rtx, "   RTinit_blks%d();\n", n);
    emit(o.tmp_rtx, "   }\n");
    emit(o.tmp_hdr, "extern void RTinit_blks%d(void);\n", n);
    emit(o.tmp_rtx, "void RTinit_blks%d(void)\n{\n", n);
    // The same declarations are repeated, as each part is a function of its own. The count
    // restarts below so that the new part has room for its own 100 blocks.
    write_lines(o.tmp_rtx, k_rtinit_locals);
    codegen_pos.rtinit_blocks = 0;
    ++codegen_pos.rtinit_part;
}

// Claim 2 marks the block as already reported, so report_unclaimed_blocks, which looks for 0, does
// not count it twice. The run goes on.
void report_unrecognized_block(block_rec* block) {
    con_error("Error -- Unrecognized Block: %s  Type: %s\n", block->name.c_str(), type_of(block));
    block->claim = 2;
    ++unrecognized_block_count;
}

void write_group_blocks(int g) {
    list_read_ahead ahead = start_read_ahead(rategroup_table[g].list);
    for (rglist_node* n = rategroup_table[g].list; n != nullptr; n = n->next) {
        step_read_ahead(ahead);
        block_rec* block = n->block;
        const char* type = type_of(block);
        ++blocks_written;
        // Decided before the block is written: with blocks_per_function at 50, the 51st block
        // opens a new function. new_function_request lets earlier code force the same cut ahead of
        // the next block.
        if (codegen_pos.blocks_in_function >= blocks_per_function || new_function_request) start_new_function(g);
        ++codegen_pos.blocks_in_function;

        emit(g_code.f, "       /*** BLOCK: %s  TYPE: %s ***/\n", block->name.c_str(), type);
        emit(output_streams.working, "   Working on BLOCK: %-30s  TYPE: %-15s\n", block->name.c_str(), type);
        FILE* rtx = output_streams.tmp_rtx;
        const long rtx_size = rtx != nullptr ? std::ftell(rtx) : 0;
        const init_marks init_before = mark_init_streams();
        if (generate_block(type, *block, code_pass::groups))
            claim_block(block);
        else
            report_unrecognized_block(block);
        emit(g_code.f, "\n");
        bound_init_routines(init_before);
        // The conditions are tested left to right, so the counter rises for a block that wrote
        // into tmp_rtx and is left alone otherwise; the 101st such block causes the split.
        if (rtx != nullptr && std::ftell(rtx) != rtx_size && ++codegen_pos.rtinit_blocks > 100) split_rtinit_routine();
    }
}

// Opens RTinit_blks and init_blks without closing them. The blocks add their start-up code to the
// open bodies, so this must run before the first block is generated, and the tail is written after
// the second pass.
void write_preamble() {
    output_streams_t& o = output_streams;
    const bool cpu5200 = platform_flags.cpu_5200_family != 0;

    begin_serv_tables();
    if (simulate_mode) gen_sim_io_block(block_tree_root);
    gen_modbus_rw_arrays();
    walk_modbus_m_modtables(block_tree_root);
    codegen_pos.block_file = 0;
    codegen_pos.functions_in_file = 0;

    emit(o.tmp_hdr, "extern void RTinit_blks(void);\n");
    write_lines(o.tmp_rtx, {"void RTinit_blks(void)\n", "{\n"});
    write_lines(o.tmp_rtx, k_rtinit_locals);
    if (!platform_flags.orvant_ii_platform) emit(o.tmp_rtx, "   num_chassis = %d;\n", num_chassis);
    if (cpu5200) {
        emit(o.tmp_rtx, "   CreateAllRgTasks();\n");
        emit(o.tmp_hdr, "extern void CreateAllRgTasks(void);\n");
        emit(o.tmp_rtx, "   if (InitTaskTimes(%d,_CPUAffinity) == 0)\n", 10);
        emit(o.tmp_rtx, "      {}  //broke\n");
        // Pairs with the InitTaskTimes call above; both carry the same 10.
        emit(f_kill.f, "   KillTaskTimes(%d);\n", 10);
    }

    if (simulate_mode)
        emit(o.tmp_hdr, "__declspec( dllexport ) void init_blks(void);\n");
    else
        emit(o.tmp_hdr, "extern void init_blks(void);\n");
    write_lines(o.tmp_init, {"void init_blks(void)\n", "{\n", "   PSW ps;\n", "   volatile int i,j,ti1;\n",
                             "   REAL tr1;\n", "   QXBOOLEAN tb1;\n", "   STRNG tc1;\n"});
    emit(o.tmp_ram, "   int has_expansion;\n");
    emit(o.tmp_hdr, "   extern int has_expansion;\n");
    emit(o.tmp_init, "   RTinit_blks();\n");
    emit(o.tmp_init, "   has_expansion = %d;\n", has_expansion);
    if (rategroup_table[slowest_active_rg].list == nullptr) {
        // No rate group, so no scheduler pass defines the start-up flags cleared here.
        emit(o.tmp_hdr, "extern QXBOOLEAN AllRgExecuted;\n");
        emit(o.tmp_hdr, "extern QXBOOLEAN AllRgExecutedwMMM;\n");
        emit(o.tmp_rt_v, "QXBOOLEAN AllRgExecuted;\n");
        emit(o.tmp_rt_v, "QXBOOLEAN AllRgExecutedwMMM;\n");
    }
    write_lines(o.tmp_init, {"   AllRgExecuted = FALSE;\n", "   AllRgExecutedwMMM = FALSE;\n", "   conf_enable = TRUE;\n",
                             "   ServPort0Sel = TRUE;\n", "   debug_tunable_enable = TRUE;\n"});
    emit(o.tmp_init, using_quick_serv ? "   using_quick_serv = TRUE;\n" : "   using_quick_serv = FALSE;\n");
    emit(o.tmp_init, using_quick_conf ? "   using_quick_conf = TRUE;\n" : "   using_quick_conf = FALSE;\n");
    emit(o.tmp_init, "\n");
    walk_blocks_of_type(block_tree_root, "SAMP_ITUNE", bounded_startup_copy<gen_samp_itune_copy>, nullptr);
    walk_blocks_of_type(block_tree_root, "SAMP_TUNE", bounded_startup_copy<gen_samp_tune_copy>, nullptr);

    // The variables of the system settings block.
    static const char* const k_sys_info_bools[] = {
        "_SYS_INFO_PS1_FLT",   "_SYS_INFO_PS2_FLT",    "_SYS_INFO_FAN_FLT",    "_SYS_INFO_ALARM",
        "_SYS_INFO_UPDATE_EE", "_SYS_INFO_LOCK_IO",    "_SYS_INFO_RG_SLIP",    "_SYS_INFO_S_PWD",
        "_SYS_INFO_C_PWD",     "_SYS_INFO_EE_BUSY",    "_SYS_INFO_FAULT",      "_SYS_INFO_ALM_RST",
        "_SYS_INFO_STOP_PER",  "_SYS_INFO_LOCK_PER",   "_SYS_INFO_TEMP_ALM_A", "_SYS_INFO_TEMP_ALM_B",
        "_SYS_INFO_TEMP_ALM_C", "_SYS_INFO_A_FAULT",   "_SYS_INFO_B_FAULT",    "_SYS_INFO_C_FAULT"};
    // Writes the definition and its extern together, so the two cannot drift apart in type or
    // name.
    auto declare = [&](const char* type, const std::string& name) {
        emit(o.tmp_rt_v, "%s %s;\n", type, name.c_str());
        emit(o.tmp_hdr, "extern %s %s;\n", type, name.c_str());
    };
    for (const char* name : k_sys_info_bools) declare("QXBOOLEAN", name);
    declare("struct time_event", "_SYS_INFO_TS_CLOCK");
    if (cpu5200) {
        declare("int16", "_SYS_INFO_TS_SEC_HI");
        declare("int16", "_SYS_INFO_TS_SEC_LO");
        declare("uint32", "RtcSeconds");
    }
    for (int g = k_fastest_group; g >= k_slowest_group; --g)
        if (rategroup_table[g].list != nullptr) declare("struct time_event", format_text("_SYS_INFO_TS_CLOCK_%d", g));
}

// The period doubles with each slower group, from 50 at index 8 to 1600 at index 3; group 9 falls
// into the default and gives 0.
int j1939_tick_period(int g) {
    switch (g) {
        case 8: return 50;
        case 7: return 100;
        case 6: return 200;
        case 5: return 400;
        case 4: return 800;
        case 3: return 1600;
        default: return 0;
    }
}

void write_can_port_work(FILE* c, int g) {
    // The base tick is cut to a whole number before multiplying: a base of 5 with a frame count of
    // 4 gives 20.
    const int frame_ms = static_cast<int>(base_tick_ms) * rategroup_table[g].frame_count;
    if (g == fastest_active_rg) {
        for (int p = 0; p < k_can_ports; ++p) {
            if (!rt_can_port_marked[p]) continue;
            emit(c, "   if(RmtChassis[%d] == OK)\n", rt_can_port_chassis[p]);
            emit(c, "   {\n");
            emit(c, "   UnLoadCanBuffer%c();\n", 'A' + p);
            emit(c, "   }\n");
        }
        // One update call serves the four marks tested here together, and the flag keeps the call
        // and its tick period to a single write per run.
        const unsigned char* j = can_port_tables.j1939_used;
        if (!g_j1939_tick_done && (j[0] || j[1] || j[2] || j[3])) {
            g_j1939_tick_done = true;
            emit(c, "   j1939_update();\n");
            emit(output_streams.tmp_init, "   J1939CFG_TICK_PERIOD=%d;\n", j1939_tick_period(g));
        }
    }
    // Custom work can appear in several groups for one port, since the mark is kept per port and
    // group; a CANopen port below belongs to one group.
    for (int p = 0; p < k_can_port_count; ++p) {
        if (!can_port_tables.custom_in_group[p][g]) continue;
        emit(c, "   if(Customisused[%d])\n", p);
        emit(c, "      Custom(CANPORT_%c,%d);\n\n", 'A' + p, frame_ms);
    }
    bool canopen_here = false;
    for (int p = 0; p < k_can_port_count; ++p) {
        if (can_port_tables.canopen_group[p] != g) continue;
        canopen_here = true;
        emit(c, "   if(COisused[%d])\n", p);
        emit(c, "      CanOpen(CANPORT_%c,%d);\n\n", 'A' + p, frame_ms);
    }
    // Appended once for the group, after the loop, however many ports matched. The range test
    // keeps g within 3 to 8 for this stream array.
    if (canopen_here && g >= 3 && g <= 8) append_file(c, f_Co_FX_Plus_Rg[g].f);
}

// Writes the process that runs the group's functions. It relies on function_number still holding
// the number of the last function, so it has to follow close_function and come before the next
// group resets the number.
void write_task_process(int g, int ordinal) {
    output_streams_t& o = output_streams;
    FILE* c = g_code.f;
    const char* name = group_name(g);
    const bool cpu5200 = platform_flags.cpu_5200_family != 0;
    const bool slowest = g == slowest_active_rg;
    const bool has_blocks = rategroup_table[g].list != nullptr;

    emit(o.tmp_hdr, "extern int %s_ERROR_CNT;\n", name);
    emit(o.tmp_ram, "int %s_ERROR_CNT;\n", name);
    if (simulate_mode) {
        emit(c, "__declspec( dllexport ) QXOS_PROCESS Z%s_TASK(void *pParam);\n", name);
        emit(c, "QXOS_PROCESS Z%s_TASK(void *pParam)\n", name);
        emit(o.tmp_hdr, "extern QXOS_PROCESS %s_TASK(void *pParam);\n", name);
    } else if (cpu5200) {
        emit(c, "QXOS_PROCESS %s_TASK(void *pParam)\n", name);
        emit(o.tmp_hdr, "extern QXOS_PROCESS %s_TASK(void *pParam);\n", name);
    } else {
        emit(c, "PROCESS %s_TASK(void *pParam)\n", name);
        emit(o.tmp_hdr, "extern PROCESS %s_TASK(void *pParam);\n", name);
    }
    write_lines(c, {"{\n", "int temp,ioflag;\n", "int     j,ti1,ti2;\n", "short   temp1,temp2,temp3;\n", "PSW ps;\n",
                    "short tmp_Stat, rtCansKey;\n\n\n"});
    if (cpu5200) emit(c, "\nQXOS_WaitSemaphore(app_inited,QXOS_NOTIMELIMIT);\n");
    emit(c, "\n");
    // In a simulation the body runs once per call; otherwise it loops and suspends itself once per
    // pass.
    if (!simulate_mode) emit(c, "for(;;)\n");
    emit(c, "{\n");

    // Value moves come before the group's own blocks, so the copies are made before those blocks
    // run. The faster group's task makes the moves for both directions when the flag is set, and
    // clears the flag afterwards.
    for (int y = g - 1; y >= 1; --y) {
        if (!move_table[g][y]) continue;
        const char* slower = group_name(y);
        emit(c, "   if (sched_move%s%s) {\n      %s%s_move_vals();\n", name, slower, name, slower);
        emit(c, "      sched_move%s%s = FALSE;\n   }\n", name, slower);
    }
    emit(c, "\n");
    emit(c, "   ti1 = OK;\n");
    const bool data_log = platform_flags.data_log_m_present != 0 && has_blocks;
    if (simulate_mode && data_log) {
        emit(c, "   populate%sData_Log_Values();\n\n", name);
        if (slowest) emit(c, "   UpdateDataLogOutputValues();\n");
    }
    for (const matlab_model& m : matlab_models) {
        if (m.rategroup == g) continue;
        std::string lower = m.name;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const char* l = lower.c_str();
        emit(c, "      if (%s_MatlabFault == 0)\n", l);
        emit(c, "         {\n");
        emit(c, "         if (%s_MatlabRateIndex[%d]!=UNUSED_RATE)\n", l, g);
        emit(c, "            {\n");
        emit(c, "            %s_RunModel(%s_MatlabRateIndex[%d]);\n", l, l, g);
        emit(c, "            }\n");
        emit(c, "         }\n");
    }
    if (cpu5200) write_can_port_work(c, g);
    // The functions were numbered from 1 without gaps, so this loop calls them in the order they
    // were written, which is the order of the blocks.
    for (int n = 1; n <= codegen_pos.function_number; ++n) {
        emit(c, "         %s_TASK_%d();\n", name, n);
        emit(o.tmp_hdr, "extern void %s_TASK_%d(void);\n", name, n);
    }
    emit(c, "\n");
    if (slowest) {
        emit(o.tmp_hdr, "extern QXBOOLEAN AllRgExecuted;\n");
        emit(o.tmp_hdr, "extern QXBOOLEAN AllRgExecutedwMMM;\n");
        emit(o.tmp_rt_v, "QXBOOLEAN AllRgExecuted;\n");
        emit(o.tmp_rt_v, "QXBOOLEAN AllRgExecutedwMMM;\n");
        // The first pass of the slowest group sets AllRgExecuted, and the pass after it sets
        // AllRgExecutedwMMM.
        write_lines(c, {"   if (!AllRgExecuted)\n", "      AllRgExecuted = TRUE;\n", "   else\n",
                        "      AllRgExecutedwMMM = TRUE;\n"});
    }
    if (!simulate_mode && cpu5200) {
        emit(c, "   TaskCounter%s++;\n", name);
        emit(o.tmp_rt_v, "int TaskCounter%s = 0;\n", name);
        emit(o.tmp_rt_v, "int TaskCounter%sZ;\n", name);
        emit(o.tmp_hdr, "extern int TaskCounter%s;\n", name);
        emit(o.tmp_hdr, "extern int TaskCounter%sZ;\n", name);
        emit(o.tmp_init, "   TaskCounter%sZ = TaskCounter%s;\n", name, name);
        emit(o.tmp_hdr, "void EndTaskTimeForRG(int j);\n");
        emit(c, "   EndTaskTimeForRG(%d);\n", ordinal);
        if (platform_flags.orvant_ii_platform && chassis_uses_rt_can(0)) {
            // sKey is copied to a local between disableTMR and restoreTMR, so the signal call can
            // work outside that section with the value read inside it.
            emit(c, "   disableTMR(&ps);\n");
            emit(c, "   %sRtCanTaskDone = TRUE;\n", name);
            emit(c, "   rtCansKey = sKey;\n");
            emit(c, "   restoreTMR(ps);\n");
            emit(c, "   SignalProducerRTCan(%d, rtCansKey);\n", g);
        }
        emit(c, "   QXOS_SuspendProcess(QXOS_GetCurrentProcessid());\n");
    } else if (!simulate_mode) {
        emit(c, "   suspend(_prio%s);\n", name);
    }
    // This text stands behind the suspend call, so it runs when the task is resumed, just before
    // the loop starts the next pass. A simulation logs ahead of the blocks instead.
    if (!simulate_mode && data_log) {
        emit(c, "   populate%sData_Log_Values();\n\n", name);
        if (slowest) emit(c, "   UpdateDataLogOutputValues();\n");
    }
    write_lines(c, {" }         /* ForEverLoop */\n", "return(0); /* Never reached */\n", "}\n",
                    "/****************************************************/\n"});
}

// Fills two temporary streams side by side, one for the task functions and one for the I/O gather
// routine, and appends them to the output at the end. Scatter output is produced before the code
// stream opens.
void write_group(int g, int ordinal) {
    const bool cpu5200 = platform_flags.cpu_5200_family != 0;
    FILE* hdr = output_streams.tmp_hdr;

    if (cpu5200) gen_output_scatter(g);
    open_code_stream();
    if (open_tmpfile(g_gather) == nullptr) {
        con_error("Error creating f_iogather file in block_codegen\n");
        coder_exit(2);
    }
    emit(hdr, "extern void %s_iogather(void);\n", group_name(g));
    emit(g_gather.f, "void %s_iogather(void)\n", group_name(g));
    write_lines(g_gather.f, {"{\n", "char * ptr;\n", "Uint16 * wptr;\n", "INTEGER ti1;\n", "static uint16 tus16_1;\n",
                             "unsigned short tus1=0; /* Temps for blocks within a rategroup */\n",
                             "short ts1=0;     /* Temps for blocks within a rategroup */\n", "uint8 tuc1;\n", "PSW ps;\n",
                             "\n"});

    // The group's first function stays in the current file even when the limit is reached; that
    // limit is tested when start_new_function opens a further one.
    ++codegen_pos.functions_in_file;
    codegen_pos.function_number = 1;
    codegen_pos.blocks_in_function = 0;
    open_first_function(g);
    if (g == slowest_active_rg && !g_status_check_done) {
        g_status_check_done = true;
        walk_blocks_of_type(block_tree_root, "CPU_RZ5200", gen_cpu_board_status_check, nullptr);
        walk_blocks_of_type(block_tree_root, "SYS_INFO", gen_control_id, nullptr);
    }
    emit(g_code.f, "\n");

    write_group_blocks(g);

    if (cpu5200) gen_rtn_io_buffers(g);
    // The end-of-group pass grows with the group's unit delays and steps: beyond one
    // part it continues in parts of its own, called from here in order.
    routine_parts group_end(g_code.f, hdr, format_text("%s_group_end", group_name(g)), k_group_end_blocks_per_part);
    // The lambda passed below captures nothing, so it reaches the local group_end through this
    // pointer. group_end is built after the blocks, because a file change among them replaces
    // g_code.f.
    g_group_end = &group_end;
    gen_unit_delay_updates(g, [] { output_streams.current_block = g_group_end->next_item(); });
    g_group_end = nullptr;
    // The lambda may have left current_block on a part's stream, so it is put back before the
    // manager blocks are generated.
    output_streams.current_block = g_code.f;
    tolvmanager_for_each(g, gen_manager_block);
    close_function(g);

    write_task_process(g, ordinal);

    if (!platform_flags.orvant_ii_platform && g >= 3 && g <= 8) append_file(g_gather.f, f_Co_FX_Plus_iogather[g].f);
    emit(g_gather.f, "}\n");
    emit(g_gather.f, "/****************************************************/\n");
    // The gather routine is kept when the group counted gathers or is the fastest active one;
    // otherwise its text is dropped with the stream.
    if (rategroup_table[g].io_gather_count > 0 || g == fastest_active_rg)
        append_file(output_streams.tmp_blk, g_gather.f);
    close_tmpfile(g_gather);

    // The file handle is looked up now, since the group may have moved to another file on the way.
    // The parts are finished after the function that calls them.
    append_file(block_file_handle(codegen_pos.block_file), g_code.f);
    group_end.finish(block_file_handle(codegen_pos.block_file));
    close_code_stream();
}

void second_pass() {
    // Blocks without a rate group have no task function, so there is no code stream to offer them.
    output_streams.current_block = nullptr;
    for (rglist_node* n = rategroup_table[0].list; n != nullptr; n = n->next) {
        block_rec* block = n->block;
        const char* type = type_of(block);
        // A type that no row takes in this pass may belong to a pass of its own; whatever
        // no pass takes is reported once every block has been generated.
        const init_marks init_before = mark_init_streams();
        if (generate_block(type, *block, code_pass::unrated)) claim_block(block);
        bound_init_routines(init_before);
    }
}

void write_after_groups(int flag) {
    output_streams_t& o = output_streams;
    if (simulate_mode) emit(o.tmp_blk, "__declspec( dllexport ) BOOL has_procon(void);\n");
    // A count of zero writes no array, as standard C does not allow one of length 0; the sizes are
    // the counts reached once the groups are written.
    if (zblock_store_count > 0) {
        emit(o.tmp_hdr, "extern REAL _zblock[%d];\n", zblock_store_count);
        emit(o.tmp_rt_v, "REAL _zblock[%d];\n", zblock_store_count);
    }
    if (zblockb_store_count > 0) {
        emit(o.tmp_hdr, "extern QXBOOLEAN _zblockb[%d];\n", zblockb_store_count);
        emit(o.tmp_rt_v, "QXBOOLEAN _zblockb[%d];\n", zblockb_store_count);
    }
    if (zblocki_store_count > 0) {
        emit(o.tmp_hdr, "extern int _zblocki[%d];\n", zblocki_store_count);
        emit(o.tmp_rt_v, "int _zblocki[%d];\n", zblocki_store_count);
    }
    if (platform_flags.cpu_kind == 2) {
        gen_latch_ae_red_task();
        walk_blocks_of_type(block_tree_root, "LATCH_AE", gen_latch_ae_red_row, nullptr);
        gen_latch_ae_red_end();
    }
    // Unrated blocks may still write into init_blks, so the tail that follows must wait for this
    // pass.
    second_pass();
    if (can_port_tables.init_protocols_requested) gen_init_can_protocols_call();
    gen_init_blks_tail(flag);
    gen_dbug_tables();
    gen_serv_tables();
    if (simulate_mode) gen_sim_app_getters();
    if (platform_flags.data_log_m_present)
        walk_blocks_of_type(block_tree_root, "DATA_LOG_M", gen_datalog_m, nullptr);
    else if (simulate_mode)
        gen_userblock_tables();
    emit(o.tmp_ram, "struct mbuffer mbuf[1];\n");
    emit(o.tmp_ram, "int mtail[1];\n");
    emit(o.tmp_ram, "int mhead[1];\n");
}
}  // namespace

// Every block that no generator took, in walk order: whatever its rate group (or none),
// a block without code must not reach a built module.
void report_unclaimed_blocks() {
    if (block_tree_root == nullptr) return;
    for (block_rec* b : blocks_in_walk_order())
        if (b->claim == 0) report_unrecognized_block(b);
}

int block_codegen(int flag) {
    write_preamble();
    int ordinal = 0;
    // The ordinal advances even for a skipped group, so it equals 9 minus the group index: 9 gives
    // 0 and 5 gives 4.
    for (int g = k_fastest_group; g >= k_slowest_group; --g, ++ordinal) {
        // A group without blocks still gets a task when Matlab models are present, because
        // write_task_process calls the models there.
        if (rategroup_table[g].list == nullptr && matlab_models.empty()) {
            // A skipped group still gets its scatter and buffer output on the 5200 family, as
            // write_group would have produced it.
            if (platform_flags.cpu_5200_family) {
                gen_output_scatter(g);
                gen_rtn_io_buffers(g);
            }
            continue;
        }
        write_group(g, ordinal);
    }
    write_after_groups(flag);
    return 0;
}

void reset_codegen_state() {
    // Streams still open from an interrupted run are closed first, before the state that goes with
    // them is cleared.
    if (g_code.f != nullptr) close_tmpfile(g_code);
    if (g_gather.f != nullptr) close_tmpfile(g_gather);
    g_group_end = nullptr;
    output_streams.current_block = nullptr;
    blocks_written = 0;
    unrecognized_block_count = 0;
    codegen_pos = codegen_position{};
    g_status_check_done = false;
    g_j1939_tick_done = false;
}
