// MasterClockSched(): the routine that the controller's base layer calls on every
// 5 ms tick; it releases the rate-group tasks, counts slips, measures the load and
// copies the system block's values.
#include <string>

#include "driver/appsys.h"
#include "core/blocktree.h"
#include "can/blk_can.h"
#include "comm/blk_sio.h"
#include "comm/blk_lon.h"
#include "core/console.h"
#include "io/io_chassis.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "qxspl/qxspl.h"
#include "core/rategroups.h"
#include "core/reader.h"
#include "core/sections.h"
#include "core/storage.h"
#include "core/sys_info.h"
#include "template_fields.h"
#include "core/settings.h"

namespace {
// Holds the system block only while gen_master_clock_sched() runs, which sets it first and clears
// it last. The helpers below read it instead of taking the block as a parameter.
block_rec* g_sys_info = nullptr;

// Gives null for a missing block and for a position at or past the field count, so callers test
// the result. The position must not be negative.
const field_rec* sys_field(int pos) {
    if (g_sys_info == nullptr || pos >= g_sys_info->field_count()) return nullptr;
    return &g_sys_info->fields[pos];
}
// The C reference of an output.
const char* out_ref(int pos) {
    const field_rec* f = sys_field(pos);
    return f != nullptr ? f->value.c_str() : "";
}
// An input counts as connected when its field has a producer. The copy lines for inputs are
// written only then, so an unwired input adds no statement to the tick.
bool connected(int pos) {
    const field_rec* f = sys_field(pos);
    return f != nullptr && f->producer != nullptr;
}
// The producer's reference of a connected input.
const char* in_ref(int pos) { return connected(pos) ? sys_field(pos)->producer->value.c_str() : ""; }

// Narrower than rg_is_active(), which also accepts groups without a block list up to
// matlab_group_index. The clock copies and the TaskDone tests use this one.
bool has_blocks(int g) { return rategroup_table[g].list != nullptr; }

// The slowest group that exchanges values with process-language variables; 9 when none does.
int qxspl_release_rg() {
    // Index 3 is the 160 ms group and the period falls as the index rises, so the first hit of an
    // upward scan is the slowest.
    for (int h = 3; h <= 9; ++h)
        if (move_table[h][1]) return h;
    return 9;
}

// Writes the globals and externs, then opens MasterClockSched() in the rt stream with its locals.
// The closing brace comes from gen_master_clock_sched(), so whatever is emitted to rt between the
// two lands inside the routine.
void gen_declarations() {
    FILE* hdr = output_streams.tmp_hdr;
    FILE* ram = output_streams.tmp_ram;
    FILE* rt = output_streams.tmp_rt;
    emit(hdr, "extern int rtc_defined;\n");
    emit(ram, "int rtc_defined;\n");
    emit(hdr, "extern const char _CdrDate[];\n");
    emit(ram, "const char _CdrDate[] = \"%s\";\n", c_string_body(run_time_stamp).c_str());
    if (simulate_mode)
        emit(hdr, "extern __declspec( dllexport ) void MasterClockSched(void);\n");
    else
        emit(hdr, "extern void MasterClockSched(void);\n");
    if (platform_flags.cpu_5200_family) emit(rt, "int TimeOutTimer=0;\n");
    emit(rt, "short OldKey;\n");
    emit(hdr, "extern short OldKey;\n");
    if (platform_flags.cpu_kind == 2) {
        const char* lines[] = {
            "short sKey;\n",
            ("short Sync0,Sync1,Sync2,Sync3,Sync4,Sync5,Sync6,Sync7,Sync8,Sync9,Sync10,Sync11,Sync12,Sync13,Sync14,"
             "Sync15;\n"),
            "short Sync16,Sync17,Sync18,Sync19,Sync20,Sync21,Sync22,Sync23,Sync24,Sync25,FpgaCountSinceMft;\n"};
        // The same text serves as the definition in rt and, behind extern, as the declaration in
        // the header. An entry with an initializer would turn the header line into a definition
        // too.
        for (const char* l : lines) {
            emit(rt, "%s", l);
            emit(hdr, "extern %s", l);
        }
    }
    emit(rt, "REAL GatherTime;\n");
    emit(hdr, "extern REAL GatherTime;\n");
    emit(rt, "void MasterClockSched(void)\n");
    emit(rt, "{\n");
    emit(rt, "int temp,ti1,ti2;\n");
    emit(rt, "QXBOOLEAN tb1;\n");
    emit(rt, "PSW ps;\n");
    emit(rt, "\n");
}

void gen_tss_and_broadcast(FILE* rt) {
    const bool orvant = platform_flags.orvant_ii_platform != 0;
    if (orvant) emit(rt, "   cur_key = key;\n");
    // OldKey has to take the value here, because the routine sets key to _NO_KEY further down and
    // the previous tick's key would be lost.
    emit(rt, "   OldKey = key;\n");
    emit(rt, "   mft_broadcast();\n");
    if (!orvant) return;
    // Both channels are gathered before either is filtered. Filtering the first channel in between
    // would use up part of the 500 us that the emitted comment allows for the gathering.
    for (const char* chan : {"TSS_CHAN1", "TSS_CHAN2"}) {
        emit(rt, "   if (TssUsed[%s])\n", chan);
        emit(rt, "   {\n");
        emit(rt, "      /* This function must finish within 500 us after the MFT tick */\n");
        emit(rt, "      GatherTssSamples(%s);\n", chan);
        emit(rt, "   }\n");
    }
    for (const char* chan : {"TSS_CHAN1", "TSS_CHAN2"}) {
        emit(rt, "   if (TssUsed[%s])\n", chan);
        emit(rt, "   {\n");
        emit(rt, "      FilterTss(%s);\n", chan);
        emit(rt, "   }\n");
    }
}

void gen_sys_info_copies(FILE* rt) {
    emit(rt, "   %s = _SYS_INFO_FAULT;\n", out_ref(fld::SYS_INFO::SYS_FLT));
    if (simulate_mode) {
        emit(output_streams.tmp_hdr, "extern uint8 IoLock;\n");
        // In simulation the variable is loaded from IoLock, which must happen before the C_PWD
        // output is copied from it below.
        emit(rt, "   _SYS_INFO_C_PWD = IoLock;\n");
    }
    emit(output_streams.tmp_init, "QXBOOLEAN _SYS_INFO_QXC_OL_EN = FALSE;\n");
    emit(rt, "   %s = _SYS_INFO_S_PWD;\n", out_ref(fld::SYS_INFO::S_PWD));
    emit(rt, "   %s = _SYS_INFO_C_PWD;\n", out_ref(fld::SYS_INFO::C_PWD));
    emit(rt, "   %s = _SYS_INFO_EE_BUSY;\n", out_ref(fld::SYS_INFO::EE_BUSY));
    emit(rt, "   %s = _SYS_INFO_RG_SLIP;\n", out_ref(fld::SYS_INFO::RG_SLIP));
    if (connected(fld::SYS_INFO::STOP_PER)) emit(rt, "   _SYS_INFO_STOP_PER = %s;\n", in_ref(fld::SYS_INFO::STOP_PER));
    if (connected(fld::SYS_INFO::LOCK_PER)) emit(rt, "   _SYS_INFO_LOCK_PER = %s;\n", in_ref(fld::SYS_INFO::LOCK_PER));
    if (connected(fld::SYS_INFO::UPDATE_EE))
        emit(rt, "   _SYS_INFO_UPDATE_EE = %s;\n", in_ref(fld::SYS_INFO::UPDATE_EE));
    if (connected(fld::SYS_INFO::LOCK_IO)) emit(rt, "   _SYS_INFO_LOCK_IO = %s;\n", in_ref(fld::SYS_INFO::LOCK_IO));
    emit(rt, "   %s = _SYS_INFO_ALARM;\n", out_ref(fld::SYS_INFO::SYS_ALM));
    if (connected(fld::SYS_INFO::ALM_RST)) emit(rt, "   _SYS_INFO_ALM_RST = %s;\n", in_ref(fld::SYS_INFO::ALM_RST));
}

void gen_load_measurement(FILE* rt) {
    // The test sees the counter before the increment: counting from 0, it first passes on the
    // 402nd tick, about 2 s at 5 ms. The division then uses 402, so an FR_LooperCount of 201 gives
    // ti2 = 50. Both counters are cleared only after that division.
    emit(rt, "if (TimeOutTimer++ > 400)  // every 2 second\n");
    emit(rt, "{\n");
    emit(rt, "   ti2 = (FR_LooperCount*100) / TimeOutTimer;\n");
    emit(rt, "   FR_LooperCount = 0;\n");
    emit(rt, "   TimeOutTimer = 0;\n");
    emit(rt, "   UpdateTaskTimesLoadPercentages();\n");
    // The row is 9 minus the group index, the numbering that StartTaskTimeForRG() gets in
    // gen_release_group(). Group 3 is thus row 6, the 160 ms load; a change to one side must be
    // made to the other.
    const struct {
        int pos;
        int row;
        const char* comment;
    } loads[] = {{fld::SYS_INFO::RG160_LOAD, 6, "RG_160"}, {fld::SYS_INFO::RG80_LOAD, 5, "RG_80"},
                 {fld::SYS_INFO::RG40_LOAD, 4, "RG_40"},   {fld::SYS_INFO::RG20_LOAD, 3, "RG_20"},
                 {fld::SYS_INFO::RG10_LOAD, 2, "RG_10"},   {fld::SYS_INFO::RG5_LOAD, 1, "RG_5"}};
    for (const auto& l : loads) emit(rt, "   %s=GetLoadPercentageForRG(%d);  //%s\n", out_ref(l.pos), l.row, l.comment);
    emit(rt, "   %s=%s=0;                //RG_1,M_TOT_LOAD_C2\n", out_ref(fld::SYS_INFO::RG1_LOAD),
         out_ref(fld::SYS_INFO::M_TOT_LOAD_C2));
    // Scales the share left over by the loads with ti2: a total load of 30, a system load of 0 and
    // ti2 = 50 give 70 * 50 / 100 = 35. The total used is the one stored on an earlier tick, since
    // it is summed anew only below.
    emit(rt, "   ti1 = ((100-(%s+%s)) * ti2) / 100;\n", out_ref(fld::SYS_INFO::M_TOT_LOAD),
         out_ref(fld::SYS_INFO::SYS_LOAD));
    emit(rt, "   if ((ti1 <= 100) && (ti1 >= 0))\n");
    emit(rt, "      %s = ti1;\n", out_ref(fld::SYS_INFO::IDLE_TIME));
    emit(rt, "   %s = 0;\n", out_ref(fld::SYS_INFO::SYS_LOAD));
    emit(rt, "}\n");
    emit(rt, "   ti1=ti2=0;\n");
    for (int pos : {fld::SYS_INFO::RG5_LOAD, fld::SYS_INFO::RG10_LOAD, fld::SYS_INFO::RG20_LOAD,
                    fld::SYS_INFO::RG40_LOAD, fld::SYS_INFO::RG80_LOAD, fld::SYS_INFO::RG160_LOAD})
        emit(rt, "   ti1 = ti1 +%s;\n", out_ref(pos));
    emit(rt, "   ti2 = ti2 +%s;\n", out_ref(fld::SYS_INFO::RG160_LOAD));
    emit(rt, "   ti1 = ti1 + %s; //M_TOT_LOAD \n", out_ref(fld::SYS_INFO::SYS_LOAD));
    // The sum is made on each tick, outside the two-second block. A result outside 0 to 100 is
    // dropped and the output keeps its last value.
    emit(rt, "   if ((ti1 <= 100) && (ti1 >= 0))\n");
    emit(rt, "      %s = ti1;\n", out_ref(fld::SYS_INFO::M_TOT_LOAD));
    emit(rt, "\n");
    emit(rt, "   %s = 0;\n", out_ref(fld::SYS_INFO::M_TOT_LOAD_C2));
}

// The free-run release block: with `qxspl` the process-language form with its moves.
void gen_freerun_release(FILE* rt, bool qxspl) {
    emit(rt, "      {\n");
    if (qxspl) {
        for (int h = 9; h >= 3; --h)
            if (move_table[h][1]) emit(rt, "      sched_move%s_RQXSPL = TRUE;\n", rategroup_table[h].name);
        emit(rt, "      /* release Freerun tasks */\n");
    } else {
        emit(rt, "   /* release Freerun tasks */\n");
    }
    emit(output_streams.tmp_hdr, "extern int qx_sleep_ticks;\n");
    emit(rt, "      qx_sleep_ticks = 0;\n");
    emit(rt, "      %s=_SYS_INFO_ALARM;\n", out_ref(fld::SYS_INFO::SYS_ALM));
    emit(rt, "      qxspl_resched = FALSE;\n");
    emit(rt, "      }\n");
}

void gen_ts_clock_copy(FILE* rt, int h) {
    emit(rt, "   _SYS_INFO_TS_CLOCK_%d = ", h);
    emit(rt, "_SYS_INFO_TS_CLOCK;\n");
}

// Emits group g's part of the tick: a countdown that releases the task when it reaches zero, then
// else-if branches for the clock copies and an else branch for the keys. Those branches hang on
// the countdown's if, so nothing may be emitted between its closing brace and them.
void gen_release_group(FILE* rt, int g, int slip_error, bool rt_can_chassis) {
    const platform_flags_t& pf = platform_flags;
    const bool sim = simulate_mode != 0;
    const rategroup_entry& rg = rategroup_table[g];
    const char* G = rg.name;
    const int key_rg = fastest_active_rg;
    const int key_frames = rategroup_table[key_rg].frame_count;

    emit(rt, "if(--%s_frame_count <= 0)\n", G);
    emit(rt, "   {\n");
    if (g == key_rg) emit(rt, "   sKey = %s_KEY;\n", G);
    // One group at most wakes the free-run tasks: with the process language compiled in, the
    // slowest one that exchanges values with it, otherwise the slowest active one.
    if (qxspl_compiled && g == qxspl_release_rg())
        gen_freerun_release(rt, true);
    else if (!qxspl_compiled && g == slowest_active_rg)
        gen_freerun_release(rt, false);
    for (int h = 9; h >= 3; --h)
        if (move_table[h][g]) emit(rt, "   sched_move%s%s = TRUE;\n", rategroup_table[h].name, G);
    // Reloads the countdown with the period in ticks. gen_rt_can_sections() later recognizes a
    // group released on this tick by its counter holding this value.
    emit(rt, "   %s_frame_count = %d;\n", G, rg.frame_count);
    // A group with period 1 gets no else branch below, so its key is set here. Longer groups set
    // theirs one tick ahead of the release, when the counter is 1. The groups are emitted from 9
    // down to 3, so when several set key on the same tick, the slowest one's value stays.
    if (rg.frame_count == 1) emit(rt, "   key = %s_KEY;\n", G);
    if (rt_can_chassis) {
        emit(rt, "  %sTaskDone=FALSE;\n", G);
        emit(rt, "  %sRtCanTaskDone=FALSE;\n", G);
    }
    emit(output_streams.tmp_hdr, "extern uint8 fx%s_watchdog;\n", G);
    emit(output_streams.tmp_ram, "uint8 fx%s_watchdog;\n", G);
    // Stands ahead of the resume test, so it counts releases whether or not the task was ready.
    emit(rt, "   fx%s_watchdog++;\n", G);

    // On the 5200 family the resume must succeed and the two counters must agree; the increment
    // runs only after a successful resume. Other hardware only tests the state here and starts the
    // task with SCHEDULE further down, after the moves are done.
    if (sim)
        emit(rt, "      if(QXOS_ResumeProcess(%s_pid) == TRUE)\n", G);
    else if (pf.cpu_5200_family)
        emit(rt, "      if((QXOS_ResumeProcess(%s_pid) == TRUE) && (++TaskCounter%sZ == TaskCounter%s))\n", G, G, G);
    else
        emit(rt, "      if(GETSTATE(%s_pid) == PRSUSPENDED) \n", G);
    emit(rt, "         {\n");
    if (sim && pf.orvant_ii_platform && rg.io_gather_count > 0) emit(rt, "         %s_iogather();\n", G);
    if (rg.download_count > 0) {
        emit(rt, "         %s_download();\n", G);
        emit(rt, "\n");
    } else {
        emit(rt, "         /*-> No DownLoad MMMove needed <-*/\n");
    }
    if (rg.upload_count > 0)
        emit(rt, "         %s_upload();\n", G);
    else
        emit(rt, "         /*-> No UpLoad   MMMove needed <-*/\n");
    emit(rt, "         if (--%s_slip_count < 0)\n", G);
    emit(rt, "            %s_slip_count = 0;\n", G);
    emit(rt, "\n");
    if (pf.cpu_5200_family) emit(rt, "         StartTaskTimeForRG(%d);\n", 9 - g);
    emit(rt, "         }\n");

    // A missed release adds 64 and a good one takes 1 off, down to 0. From 0 the count runs 64,
    // 128, 192, so the third miss in a row is reported, while 64 good releases work off one miss.
    // The addition sits in the condition and therefore runs only when the resume test failed.
    emit(rt, "      else if((%s_slip_count += 64) > 128)\n", G);
    emit(rt, "         {\n");
    if (!sim) emit(rt, "         disable(&ps);\n");
    emit(rt, "         _Slip_Error(%d);\n", slip_error);
    emit(rt, "         %s = TRUE;\n", out_ref(fld::SYS_INFO::RG_SLIP));
    if (!sim) emit(rt, "         restore(ps);\n");
    emit(rt, "         }\n");

    if (pf.cpu_5200_family) {
        // Third arm of the chain, for a miss that is still tolerated: it brings the Z counter
        // level with the task's own, so the comparison can match again at a later release.
        emit(rt, "      else\n");
        emit(rt, "         TaskCounter%sZ = TaskCounter%s;\n", G, G);
        emit(rt, "      if (%s_slip_count > 0)\n", G);
        emit(rt, "         _RGSlipCounter[%d]++;\n", g);
        if (rg.io_gather_count > 0) emit(rt, "      %s_iogather();\n", G);
    }
    if (!sim && !pf.cpu_5200_family) emit(rt, "      SCHEDULE(%s_pid);\n", G);
    if (driver_page_flags[g]) emit(rt, "      SetMorbayTavrelKindorDriverPage(%d);\n", g);

    const bool ts_clock = g == slowest_active_rg && connected(fld::SYS_INFO::TS_CLOCK);
    if (ts_clock) {
        for (int h = 9; h >= 3; --h) {
            // Groups with the slowest group's period copy the clock before it is reloaded from the
            // producer below, so they receive the value loaded at the previous release.
            if (!has_blocks(h) || rategroup_table[h].frame_count != rg.frame_count) continue;
            if (pf.orvant_ii_platform) {
                // The clock and its millisecond counter are changed with interrupts disabled, so
                // that no interrupt sees one new and the other old.
                emit(rt, "   disable(&ps);\n");
                emit(rt, "   TimeStampClockR5200 = _SYS_INFO_TS_CLOCK;\n");
                emit(rt, "   TimeStampMsCntrR5200 = 0;\n");
                emit(rt, "   restore(ps);\n");
            }
            gen_ts_clock_copy(rt, h);
        }
        emit(rt, "   _SYS_INFO_TS_CLOCK = %s;\n", in_ref(fld::SYS_INFO::TS_CLOCK));
        if (pf.cpu_5200_family) {
            emit(rt, "   RtcSeconds = _SYS_INFO_TS_CLOCK.sec;\n");
            // Splits the seconds into two 16-bit halves: 0x12345678 becomes 0x1234 and 0x5678.
            emit(rt, "   _SYS_INFO_TS_SEC_HI = (int16)(_SYS_INFO_TS_CLOCK.sec >> 16);\n");
            emit(rt, "   _SYS_INFO_TS_SEC_LO = (int16)(_SYS_INFO_TS_CLOCK.sec);\n");
        }
    }
    emit(rt, "   }\n");

    if (ts_clock && !pf.orvant_ii_platform) {
        for (int h = 9; h >= 3; --h) {
            // Faster groups take the new clock later, once the counter has fallen by their own
            // period: with periods 32 and 4 the test is against 28, four ticks after the slowest
            // group's release.
            if (!has_blocks(h) || rategroup_table[h].frame_count >= rg.frame_count) continue;
            emit(rt, "else if (%s_frame_count == %d)\n", G, rg.frame_count - rategroup_table[h].frame_count);
            emit(rt, "   {\n");
            gen_ts_clock_copy(rt, h);
            emit(rt, "   }\n");
        }
    }

    if (rg.frame_count > 1) {
        emit(rt, "else\n");
        emit(rt, "   {\n");
        emit(rt, "   if (%s_frame_count == 1)\n", G);
        emit(rt, "      {\n");
        emit(rt, "      key = %s_KEY;\n", G);
        if (g == slowest_active_rg && !sim) emit(rt, "      QXIO_fpgaWrUint16(START_MFT_CNT, 1);\n");
        emit(rt, "      }\n");
        // Runs after the fastest group has set sKey, and may replace it. With a fastest period of
        // 2, a group of period 8 takes sKey when its counter is 2, and when it is 1 only if its
        // own task or that of a faster group with blocks is not done.
        if (rt_can_chassis && g != key_rg) {
            emit(rt, "   if (%s_frame_count == %d) sKey = %s_KEY;\n", G, key_frames, G);
            emit(rt, "   else if ((%s_frame_count < %d) && (", G, key_frames);
            // Each term ends in ||, and the group's own test after the loop completes the
            // expression even when the loop writes nothing.
            for (int h = 9; h > g; --h)
                if (has_blocks(h)) emit(rt, "(%sTaskDone==FALSE) || ", rategroup_table[h].name);
            emit(rt, "(%sTaskDone==FALSE)))\n", G);
            emit(rt, "      sKey = %s_KEY;\n", G);
        }
        emit(rt, "   }\n");
        emit(rt, "\n");
    }
}

void gen_release_of_rate_groups(FILE* rt, bool rt_can_chassis) {
    if (platform_flags.cpu_kind == 2) {
        emit(output_streams.tmp_ram, "int _RGSlipCounter[10] = {0,0,0,0,0,0,0,0,0,0};\n");
        emit(output_streams.tmp_hdr, "extern int _RGSlipCounter[];\n");
        emit(output_streams.tmp_ram, "int _RgSlipIncVal;\n");
        emit(output_streams.tmp_hdr, "extern int _RgSlipIncVal;\n");
        emit(rt, "if (VmeMasterController == TRUE)\n");
        emit(rt, "   _RgSlipIncVal = 64;\n");
        emit(rt, "else\n");
        emit(rt, "   _RgSlipIncVal = 16;\n");
    }
    // The slip-error number is the group's period in ms, 5 for the 1 ms group too.
    int slip_error = 5;
    // The number doubles for inactive groups too, so it depends on the index alone: 5 for 9 and 8,
    // 10 for 7, and so on up to 160 for 3.
    for (int g = 9; g >= 3; --g) {
        if (rg_is_active(g)) gen_release_group(rt, g, slip_error, rt_can_chassis);
        if (g != 9) slip_error *= 2;
    }
}

// The real-time CAN exchange of the groups just released.
void gen_rt_can_sections(FILE* rt) {
    if (platform_flags.orvant_ii_platform && rt_can_port_used) {
        for (int g = 8; g >= 3; --g) {
            bool used = rt_can_rg_flags[g] != 0;
            // The 20 ms group gets the exchange by default when neither faster group in this loop
            // is flagged.
            if (g == 6 && !rt_can_rg_flags[7] && !rt_can_rg_flags[8]) used = true;
            if (!used) continue;
            // A counter equal to the full period means that the group was reloaded on this tick,
            // so this code must follow the release code.
            emit(rt, "   if ( %s_frame_count == %d)\n", rategroup_table[g].name, rategroup_table[g].frame_count);
            emit(rt, "   {\n");
            append_file(rt, f_Co_FX_Plus_iogather[g].f);
            emit(rt, "   }\n");
        }
    }
    // The sections are removed on all platforms, used or not, and only after the copying above.
    for (int g = k_first_section_rg; g <= k_last_section_rg; ++g) remove_section(f_Co_FX_Plus_iogather[g]);
}
}  // namespace

// The order of the calls is the order of the statements in the generated routine: the old key is
// saved, the system values are copied, key is cleared, the load is measured, the groups are
// released, and only then come the CAN exchange, the broadcast and the closing section.
void gen_master_clock_sched(block_rec* sys_info) {
    g_sys_info = sys_info;
    const platform_flags_t& pf = platform_flags;
    FILE* rt = output_streams.tmp_rt;
    const bool rt_can_chassis = chassis_uses_rt_can(0) != 0;

    gen_declarations();
    if (pf.cpu_5200_family) gen_tss_and_broadcast(rt);
    gen_sys_info_copies(rt);

    emit(output_streams.tmp_hdr, "extern short key;\n");
    if (!simulate_mode) emit(output_streams.tmp_hdr, "extern short cur_key;\n");
    emit(output_streams.tmp_hdr, "extern int cpu_type;\n");
    emit(output_streams.tmp_ram, "int cpu_type;\n");
    // Key stays at _NO_KEY for the tick unless a group's code below sets it.
    emit(rt, "key = _NO_KEY;\n");
    if (pf.cpu_5200_family) {
        emit(rt, "   UpdateTaskTimes();\n");
        gen_load_measurement(rt);
    }

    gen_release_of_rate_groups(rt, rt_can_chassis);
    gen_rt_can_sections(rt);

    if (pf.cpu_5200_family) {
        FILE* rtx = output_streams.tmp_rtx;
        emit(rtx, "void _RTN1SignalMFT()\n");
        emit(rtx, "{\n");
        emit(rtx, "}\n");
        emit(rt, "   broadcast_io();\n");
    }
    if (lon_messages_used) emit(rt, "   io_pmn_LON_messages();\n");
    append_file(rt, f_Co_FX_Plus_WS.f);
    emit(rt, "}\n");
    emit(rt, "/****************************************************/\n");
    emit(rt, "\n");

    if (rt_can_chassis) gen_rtn_gather_routines();
    // Runs whether or not the chassis uses real-time CAN, and only after the gather routines are
    // generated, so neither set of sections outlives this function.
    for (int g = k_first_section_rg; g <= k_last_section_rg; ++g) {
        remove_section(f_Co_FX_Plus_RTN_gather[g]);
        remove_section(f_Co_FX_Plus_RTN_ws[g]);
    }

    if (pf.cpu_kind == 2) {
        emit(output_streams.tmp_hdr, "extern void MorvellComStartDPRam(void);\n");
        emit(rt, "void MorvellComStartDPRam(void)\n");
        emit(rt, "{\n");
        emit(rt, "}\n");
    }
    g_sys_info = nullptr;
}
