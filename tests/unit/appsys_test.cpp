// Start-up code of the generated program: init_application(), the task control
// routines, the master clock scheduler and the non-volatile value code.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/blk_math.h"
#include "blocks/blk_usercode.h"
#include "driver/appsys.h"
#include "driver/assembly.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/passes.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/sections.h"
#include "core/storage.h"
#include "core/settings.h"
#include "comm/blk_sio.h"
#include "io/io_chassis.h"
#include "qxspl/qxspl.h"

namespace {
// Reads a stream back from its beginning and leaves the position at its end, so that a generator
// can go on writing after the test has looked. A null stream gives an empty text.
std::string read_all(FILE* f) {
    if (f == nullptr) return {};
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    // C requires a positioning call between reading and writing an update stream. This one also
    // keeps later output behind the text already there.
    std::fseek(f, 0, SEEK_END);
    return text;
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts occurrences that do not overlap, since the search goes on behind each hit: "aa" is found
// once in "aaa". The piece must not be empty, or the search would stay at one place.
int count_in(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

// True when every piece occurs, each after the one before.
bool in_order(const std::string& text, const std::vector<std::string>& pieces) {
    // The first position still free. Moving it past each hit means that two equal pieces need two
    // occurrences: "ab", "ab" holds for "abab" but not for "ab".
    size_t at = 0;
    for (const std::string& p : pieces) {
        at = text.find(p, at);
        if (at == std::string::npos) return false;
        at += p.size();
    }
    return true;
}

// One platform as the generators see it. cpu_kind and cpu_5200_family are separate switches: the
// ORVANT_II board and one simulation have kind 2 without the family flag, and the tests rely on
// the difference.
struct configuration {
    const char* what;
    unsigned char cpu_5200_family;
    int cpu_kind;
    unsigned char orvant_ii;
    unsigned char simulate;
};

const configuration k_rasken{"no platform block", 0, 0, 0, 0};
const configuration k_calvex{"CPU_RZ5200", 1, 2, 0, 0};
const configuration k_orvant{"ORVANT_II", 0, 0, 1, 0};
const configuration k_orvant_board{"ORVANT_II with its CPU board", 0, 2, 1, 0};
const configuration k_sim{"SIMULATE", 0, 0, 0, 1};
const configuration k_sim_calvex{"CPU_RZ5200 with SIMULATE", 0, 2, 0, 1};

// The generators under test take their input from process-wide variables and write to the global
// output_streams. SetUp() clears the former and opens the latter as temporary files; a test then
// sets flags, gives blocks to groups, calls a generator and searches the text. Tests with several
// cases call TearDown() and SetUp() by hand between them to get empty streams.
class AppSys : public ::testing::Test {
protected:
    void SetUp() override {
        reset_platform_flags();
        reset_rategroup_table();
        reset_storage_state();
        reset_block_tree();
        simulate_mode = 0;
        qxspl_compiled = 0;
        matlab_group_index = 0;
        can_module_buffer_count = 0;
        ll_values_present = 0;
        // The frame counts and slip numbers expected in the tests rest on this tick: a group of
        // period 20 is due every fourth tick.
        base_tick_ms = 5.0;
        for (int& e : rg_extra_stack) e = 0;
        for (int& d : driver_page_flags) d = 0;
        output_streams_t& o = output_streams;
        for (FILE** f : {&o.tmp_hdr, &o.tmp_ram, &o.tmp_init, &o.tmp_rt, &o.tmp_rt_v, &o.tmp_rtx}) *f = std::tmpfile();
        ASSERT_NE(open_tmpfile(f_kill), nullptr);
        ASSERT_NE(open_tmpfile(f_TCPMods), nullptr);
        nodes_.reserve(16);
    }
    // Globals are set back here as well as in SetUp(), so that values chosen by a test do not
    // reach other tests in the same program. Some counters used by single tests are not covered
    // and are cleared by those tests.
    void TearDown() override {
        output_streams_t& o = output_streams;
        for (FILE** f : {&o.tmp_hdr, &o.tmp_ram, &o.tmp_init, &o.tmp_rt, &o.tmp_rt_v, &o.tmp_rtx}) close_stream(f);
        remove_section(f_kill);
        remove_section(f_TCPMods);
        reset_rategroup_table();
        reset_platform_flags();
        reset_storage_state();
        simulate_mode = 0;
        qxspl_compiled = 0;
        matlab_group_index = 0;
        can_module_buffer_count = 0;
        for (int& e : rg_extra_stack) e = 0;
    }

    // Has to come after SetUp(), which resets these flags.
    void configure(const configuration& c) {
        platform_flags.cpu_5200_family = c.cpu_5200_family;
        platform_flags.cpu_kind = c.cpu_kind;
        platform_flags.orvant_ii_platform = c.orvant_ii;
        simulate_mode = c.simulate;
    }
    // Gives rate group g one block.
    void give_blocks(std::initializer_list<int> groups) {
        // Group numbers run against the period: 9 is _R1, 8 _R5, 7 _R10, 6 _R20, 5 _R40, 4 _R80
        // and 3 _R160, so the fastest active group has the highest number.
        for (int g : groups) {
            blocks_.emplace_back();
            nodes_.push_back(rglist_node{&blocks_.back(), nullptr});
            rategroup_table[g].list = &nodes_.back();
        }
        // Has to follow the loop, because the fastest and slowest groups depend on which lists are
        // filled.
        set_group_extremes();
    }
    std::string hdr() { return read_all(output_streams.tmp_hdr); }
    std::string ram() { return read_all(output_streams.tmp_ram); }
    std::string init() { return read_all(output_streams.tmp_init); }
    std::string rt() { return read_all(output_streams.tmp_rt); }
    std::string rt_v() { return read_all(output_streams.tmp_rt_v); }
    std::string rtx() { return read_all(output_streams.tmp_rtx); }

    std::vector<rglist_node> nodes_;
    // A list keeps its elements in place while it grows; the nodes hold pointers to these blocks.
    std::list<block_rec> blocks_;
};

TEST(RoundHalfUp, TruncatesAndRoundsUpFromOneHalf) {
    // From one half on the value goes up: 2.5 gives 3 while 2.4999 gives 2. The last case is 24576
    // / 256 = 96, the same number as the INTVL_DIVISOR expected from init_application_system() at
    // a base tick of 5.
    const struct {
        double x;
        long expected;
    } cases[] = {{96.0, 96}, {95.999999, 96}, {2.5, 3}, {2.4999, 2}, {0.0, 0}, {7.0, 7}, {491.52 * 5.0 * 10 / 256, 96}};
    for (const auto& c : cases) EXPECT_EQ(round_half_up(c.x), c.expected) << c.x;
}

TEST_F(AppSys, InitApplicationStepsPerConfiguration) {
    // A step that leaks into the wrong platform shows up only through the absent lists.
    // VmeMasterController = TRUE, for instance, is wanted for both configurations here with
    // cpu_kind 2 and unwanted for plain ORVANT_II, and the simulation must have no port, terminal
    // task or service start.
    const struct {
        configuration config;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {k_rasken,
         {"    InitEthPorts();\n", "    QXOS_ResumeProcess(TTYTaskPid=", "    init_service(FALSE);\n"},
         {"VmeMasterController = TRUE", "_CpuHWType", "SR_SLOT_ADDR", "QXGetAccountManagement",
          "RA_CLEAR_REDUNDANTCONTROLNAME", "QXOS_SleepMillisec(500)"}},
        {k_calvex,
         {"    VmeMasterController = TRUE;\n", "   _CpuHWType=QXOS_FindCpuType(); //0=OldOld,1=Plus,2=TMR,3=L\n",
          "    if (_CpuHWType != 4)  //expect CPU_QV5200 PLUS version\n",
          "       QXFlashLed(\"Wrong CPU type.\",4,7);\n",
          "   if ((QXIO_fpgaRdUint16(SR_SLOT_ADDR)&SR_SLOT_MASK)!=SLOT_0)\n",
          "    if (QXGetAccountManagement())\n       SendAppEvent(RA_STATUS, \"Direz Security Enabled\");\n",
          "    SendAppEvent(RA_CLEAR_REDUNDANTCONTROLNAME, \"\");\n", "    init_service(FALSE);\n"},
         {"QXOS_SleepMillisec(500)", "This CPU does not have functional CAN ports."}},
        {k_orvant,
         {"    if (QXGetAccountManagement())\n", "   QXOS_SleepMillisec(500);\n   return(Status);\n"},
         {"_CpuHWType", "SR_SLOT_ADDR", "VmeMasterController = TRUE"}},
        {k_orvant_board,
         {"    if (QXGetAccountManagement())\n", "    VmeMasterController = TRUE;\n"},
         {"_CpuHWType", "SR_SLOT_ADDR"}},
        {k_sim,
         {"    init_devs();\n", "    init_io();\n", "    init_blks();\n"},
         {"InitEthPorts", "_CpuHWType", "SR_SLOT_ADDR", "QXGetAccountManagement", "TTYTaskPid", "FRTimeTask",
          "init_service"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config.what);
        // gtest ran SetUp() once before the test body. Repeating the pair gives this case empty
        // streams; text left by the case before would break the absent checks.
        TearDown();
        SetUp();
        configure(c.config);
        give_blocks({6});
        init_application_system();
        const std::string text = init();
        for (const std::string& p : c.present) EXPECT_TRUE(has(text, p)) << p;
        for (const std::string& a : c.absent) EXPECT_FALSE(has(text, a)) << a;
        // One list serves the five configurations, so these steps and their order are common to
        // them: block RAM, then EE values, devices, I/O and blocks, with task creation after those
        // and update_ee() near the end.
        EXPECT_TRUE(in_order(text, {"int init_application(void)\n   {\n", "    Status=OK;\n", "    init_blk_ram();\n",
                                    "    init_eeram();\n", "    init_stest();\n", "    init_devs();\n",
                                    "    QXIO_devPuts(CONSOLE,\"System Initializing\");\n", "    init_io();\n",
                                    "    init_blks();\n", "  /* Create RateGroup-scheduled tasks ... */\n",
                                    "   has_fortran = FALSE;\n", "   update_ee();\n", "   return(Status);\n   }\n"}));
        EXPECT_TRUE(has(hdr(), "extern int init_application(void);\n"));
        EXPECT_TRUE(has(rtx(), "void SignalIOPflags()\n{}\nvoid StartRTNs(int RTNum, int Cpu, int Port)\n{}\n"));
        EXPECT_TRUE(has(hdr(), "#define NUM_TICKS_IN_INTVL 100\n#define INTVL_DIVISOR 96;\n"));
    }
}

TEST_F(AppSys, CanCheckOnlyWithBuffersAndTheCpuTypeCheck) {
    // Two conditions must meet: at least one CAN buffer and the platform whose start-up code
    // checks the CPU type. The ORVANT_II board has three buffers and still gets no message,
    // because it has no such check.
    const struct {
        configuration config;
        int buffers;
        bool expected;
    } cases[] = {{k_calvex, 1, true}, {k_calvex, 0, false}, {k_orvant_board, 3, false}, {k_rasken, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.config.what) + " buffers " + std::to_string(c.buffers));
        TearDown();
        SetUp();
        configure(c.config);
        can_module_buffer_count = c.buffers;
        init_application_system();
        EXPECT_EQ(has(init(), "       SendAppEvent(RA_STATUS, \"This CPU does not have functional CAN ports.\");\n"),
                  c.expected);
    }
}

TEST_F(AppSys, TaskPrioritiesFromTheFastestGroupAndMaxProc) {
    configure(k_calvex);
    // Priorities are numbered by position among the active groups and not by group number: three
    // groups take NPROC+1 to NPROC+3 from the fastest down, and MAXProc is the next value,
    // NPROC+4.
    give_blocks({8, 6, 3});
    init_application_system();
    const std::string h = hdr();
    EXPECT_TRUE(in_order(h, {"#define _prio_R5  (NPROC+1)\n", "#define _prio_R20  (NPROC+2)\n",
                             "#define _prio_R160  (NPROC+3)\n"}));
    EXPECT_FALSE(has(h, "_prio_R10 "));
    EXPECT_TRUE(has(rt_v(), "const INTEGER  MAXProc = NPROC+4;\n"));
    EXPECT_TRUE(has(rt_v(), "struct tasktime tasktimes_rg[9];\nstruct tasktime tasktimes_non_rg;\n"));
    const std::string r = rt();
    // The first frame count is the period in ticks plus two: _R5 is due on each tick and starts at
    // 1 + 2 = 3, _R160 is due on each 32nd and starts at 32 + 2 = 34.
    EXPECT_TRUE(in_order(r, {"void CreateAllRgTasks()\n   {\n", "  _R5_frame_count = 3;\n", "  _R5_slip_count  = 0;\n",
                             "     _R5_pid=QXOS_CreateProcess((QXOS_PROCESS)_R5_TASK,_RG_STACK+0,_prio_R5,\"_R5\",0);\n",
                             "  _R160_frame_count = 34;\n", "   }\n"}));
    // The suspend routine goes from the slowest group up; delete from the fastest down.
    EXPECT_TRUE(in_order(r, {"   RGSuspendValues[3] = QXOS_SuspendProcess(_R160_pid);\n",
                             "   RGSuspendValues[6] = QXOS_SuspendProcess(_R20_pid);\n",
                             "   RGSuspendValues[8] = QXOS_SuspendProcess(_R5_pid);\n"}));
    EXPECT_TRUE(in_order(r, {"void _DeleteRateGroups()\n   {\n", "   QXOS_KillProcess(_R5_pid);\n",
                             "   QXOS_KillProcess(_R20_pid);\n", "   QXOS_KillProcess(_R160_pid);\n", "   }\n"}));
    EXPECT_TRUE(has(r, "int CheckRGFrameCounts()\n   {\n   int Stat=FALSE;\n   return(Stat);\n   }\n"));
    // The array is indexed by group number, as the suspend lines with slots 3, 6 and 8 show, so it
    // needs room up to number 9 although three groups are active.
    EXPECT_TRUE(has(ram(), "int RGSuspendValues[10];\n"));
}

TEST_F(AppSys, TaskCreationFormsPerPlatform) {
    // Three units of extra stack appear as +12 in the expected creation calls, four bytes per
    // unit. SetUp() clears the array, so the value is set again for each part of this test.
    rg_extra_stack[7] = 3;
    {
        SCOPED_TRACE("no platform block: created in init_application, released on the first tick");
        configure(k_rasken);
        give_blocks({7});
        init_application_system();
        // Without a platform block the task is created inside init_application() with a frame
        // count of 1, so the first tick brings the counter to 0 and releases it. Priorities run
        // downwards here, NPROC-1 for the task and NPROC-2 for MAXProc, against NPROC+1 and up on
        // CPU_RZ5200.
        EXPECT_TRUE(in_order(init(), {"  /* Create RateGroup-scheduled tasks ... */\n", "  _R10_frame_count = 1;\n",
                                      "  _R10_slip_count  = 0;\n",
                                      "     _R10_pid = QXOS_CreateProcess((QXOS_PROCESS)_R10_TASK, _RG_STACK+12, "
                                      "_prio_R10, \"_R10\", 0);\n",
                                      "StartFreeRunStack = (int *)memlist.mnext;\n", "   return(Status);\n"}));
        EXPECT_TRUE(has(hdr(), "#define _prio_R10  (NPROC-1)\nextern PROCESSID _R10_pid;\nextern PROCESS   _R10_TASK(void "
                               "*pParam);\n"));
        EXPECT_TRUE(has(ram(), "PROCESSID _R10_pid;\nint       _R10_frame_count;\nint       _R10_slip_count;\n\n"));
        EXPECT_TRUE(has(rt_v(), "const INTEGER  MAXProc = NPROC-2;\n"));
        EXPECT_FALSE(has(rt(), "CreateAllRgTasks"));
        EXPECT_FALSE(has(rt_v(), "ShutdownApplicationMemory"));
    }
    TearDown();
    SetUp();
    rg_extra_stack[7] = 3;
    {
        SCOPED_TRACE("SIMULATE: CreateAllRgTasks only sets the counters");
        configure(k_sim);
        give_blocks({7});
        init_application_system();
        const std::string r = rt();
        // The counter starts at the period plus two here as well: 2 + 2 = 4 for _R10.
        EXPECT_TRUE(has(r, "void CreateAllRgTasks()\n   {\n  _R10_frame_count = 4;\n  _R10_slip_count  = 0;\n   }\n"));
        EXPECT_FALSE(has(r, "QXOS_CreateProcess"));
        EXPECT_TRUE(has(rt_v(), "QXOS_PROCESSID _R10_pid;\n#pragma bss_seg(\".StateData\");\nint       _R10_frame_count;\n"
                                "#pragma bss_seg();\nint       _R10_slip_count;\n"));
        EXPECT_TRUE(has(hdr(), "#define _prio_R10  (NPROC-1)\nextern QXOS_PROCESSID _R10_pid;\n"));
        EXPECT_TRUE(has(rt_v(), "const int platform_type = 0;\n"));
        EXPECT_TRUE(has(rt_v(), "int RedundantCpusExpected;\n"));
    }
    TearDown();
    SetUp();
    rg_extra_stack[7] = 3;
    {
        SCOPED_TRACE("CPU_RZ5200: twelve extra stack bytes after _RG_STACK");
        configure(k_calvex);
        give_blocks({7});
        init_application_system();
        EXPECT_TRUE(has(rt(), "     _R10_pid=QXOS_CreateProcess((QXOS_PROCESS)_R10_TASK,_RG_STACK+12,_prio_R10,\"_R10\",0);\n"));
        EXPECT_TRUE(has(rt_v(), "const int platform_type = CALVEXC_PPC;\n"));
    }
}

TEST_F(AppSys, GroupActiveThroughAModelBlockGetsItsTask) {
    configure(k_calvex);
    give_blocks({7});
    // One number makes this group and the slower ones active: _R10 to _R160 get tasks although
    // only _R10 has a block, while the faster _R5 and _R1 stay without.
    matlab_group_index = 7;
    init_application_system();
    const std::string h = hdr();
    for (const char* g : {"_R10", "_R20", "_R40", "_R80", "_R160"})
        EXPECT_TRUE(has(h, std::string("extern QXOS_PROCESSID ") + g + "_pid;\n")) << g;
    EXPECT_FALSE(has(h, "_R5_pid"));
    EXPECT_FALSE(has(h, "_R1_pid"));
    // The countdown appears after init_application_system() alone, so that call also writes the
    // scheduler, and the scheduler serves groups without blocks.
    EXPECT_TRUE(has(rt(), "if(--_R160_frame_count <= 0)\n"));
}

TEST_F(AppSys, StopSectionBecomesShutdownApplicationMemory) {
    const struct {
        configuration config;
        bool qxspl;
        bool destroy;
    } cases[] = {{k_calvex, true, true}, {k_calvex, false, false}, {k_sim, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.config.what) + (c.qxspl ? " with QXSPL" : ""));
        TearDown();
        SetUp();
        configure(c.config);
        qxspl_compiled = c.qxspl;
        // The stop section has to be filled before the generator runs, since the generator moves
        // its text into the routine and leaves the section closed.
        emit(f_kill.f, "   KillSomething();\n");
        give_blocks({8});
        init_application_system();
        const std::string v = rt_v();
        const std::string kill_fr = c.config.simulate ? "" : "   if (FRTimeTaskPid != 0)\n      QXOS_KillProcess(FRTimeTaskPid);\n";
        // Start and stop are decided differently: _QX_INITIALIZE() follows qxspl_compiled alone,
        // whereas _QX_DESTROY() is also left out in a simulation.
        const std::string destroy = c.destroy ? "   _QX_DESTROY();\n" : "";
        // One unbroken text, so the order is checked too: the stop section first, then the
        // FRTimeTask process, then the QXSPL shutdown, with nothing between them.
        EXPECT_TRUE(has(v, "void ShutdownApplicationMemory(void)\n   {\n   KillSomething();\n" + kill_fr + destroy + "   }\n"))
            << v;
        EXPECT_EQ(f_kill.f, nullptr);
        EXPECT_EQ(has(init(), "   _QX_INITIALIZE(); /* StartUp QXSPL environment */\n"), c.qxspl);
    }
}

TEST_F(AppSys, ModbusSlaveTableEndedOnTaskPlatforms) {
    configure(k_calvex);
    // The initialiser is still open here; the generator has to append the end record and the
    // closing brace.
    emit(f_TCPMods.f, "struct slave_port SlavePorts[] = {\n{1,2,3},\n");
    modbus_looper_count = 2;
    modbus_port_list_count = 4;
    init_application_system();
    EXPECT_TRUE(has(rt_v(), "struct slave_port SlavePorts[] = {\n{1,2,3},\n{-1,-1,-1}// dummy record to mark the end\n};\n"));
    EXPECT_TRUE(has(rt_v(), "int  ModbusLooper[5];\n"));
    // Neither SetUp() nor TearDown() resets these two counts, so they are cleared by hand for the
    // tests that follow.
    modbus_looper_count = 0;
    modbus_port_list_count = 0;
}

// A SYS_INFO block with outputs at their C references and chosen inputs connected.
struct sys_info_fixture {
    block_rec block;
    std::vector<field_rec> producers;
    explicit sys_info_fixture(std::initializer_list<int> connected) {
        // The fields keep pointers into this vector, so it must not move its elements; the room
        // for 40 is the limit on connected inputs.
        producers.reserve(40);
        block.name = "_MASTER._SYS_INFO";
        for (int pos = 0; pos < 46; ++pos) {
            field_rec f;
            f.owner = &block;
            // An output reference can be traced back to its field: mr_i[103], which the scheduler
            // sets to TRUE on a slip, is field 3.
            f.value = "mr_i[" + std::to_string(100 + pos) + "]";
            block.fields.push_back(f);
        }
        for (int pos : connected) {
            field_rec p;
            // The field number is the index here too, so connecting field 10 gives
            // _SYS_INFO_STOP_PER = mr_b[10] in the scheduler. Fields not listed get no producer.
            p.value = "mr_b[" + std::to_string(pos) + "]";
            producers.push_back(p);
            block.fields[pos].producer = &producers.back();
        }
    }
};

TEST_F(AppSys, SchedulerReleaseFormsAndSlipErrorNumbers) {
    // The release test differs by platform. Without a platform block the task state is read and
    // SCHEDULE is used; the other two resume the process and judge by the return value, and
    // CPU_RZ5200 also compares a task counter. release shows the form for _R1 as a sample.
    const struct {
        configuration config;
        const char* release;
        bool schedule;
        bool masked;
    } cases[] = {
        {k_rasken, "      if(GETSTATE(_R1_pid) == PRSUSPENDED) \n", true, true},
        {k_calvex, "      if((QXOS_ResumeProcess(_R1_pid) == TRUE) && (++TaskCounter_R1Z == TaskCounter_R1))\n", false,
         true},
        {k_sim, "      if(QXOS_ResumeProcess(_R1_pid) == TRUE)\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config.what);
        TearDown();
        SetUp();
        configure(c.config);
        give_blocks({9, 8, 7, 6, 5, 4, 3});
        sys_info_fixture si({});
        gen_master_clock_sched(&si.block);
        const std::string r = rt();
        EXPECT_TRUE(has(r, c.release));
        EXPECT_EQ(has(r, "      SCHEDULE(_R1_pid);\n"), c.schedule);
        EXPECT_EQ(has(r, "         disable(&ps);\n"), c.masked);
        EXPECT_EQ(has(r, "QXIO_fpgaWrUint16(START_MFT_CNT, 1)"), !c.config.simulate);
        EXPECT_EQ(has(r, "GetLoadPercentageForRG"), c.config.cpu_5200_family != 0);
        // Both tables are indexed by group number; entries 0 to 2 are unused. The slip number is
        // the frame count times the tick of 5: 32 * 5 = 160 for _R160. _R1 cannot run faster than
        // the tick, so it gets one frame and the number 5, the same as _R5.
        const int frames[] = {0, 0, 0, 32, 16, 8, 4, 2, 1, 1};
        const int slips[] = {0, 0, 0, 160, 80, 40, 20, 10, 5, 5};
        std::vector<std::string> order;
        // Groups are handled from the fastest to the slowest, and in each the countdown comes
        // before the reload and the slip report. Chaining the pieces in one list checks both
        // orders at once.
        for (int g = 9; g >= 3; --g) {
            const std::string G = rategroup_table[g].name;
            order.push_back("if(--" + G + "_frame_count <= 0)\n   {\n");
            order.push_back("   " + G + "_frame_count = " + std::to_string(frames[g]) + ";\n");
            order.push_back("         _Slip_Error(" + std::to_string(slips[g]) + ");\n         mr_i[103] = TRUE;\n");
        }
        EXPECT_TRUE(in_order(r, order));
        // The slip counters take the group number as index: 9 for _R1 and 3 for _R160.
        if (c.config.cpu_5200_family) {
            EXPECT_TRUE(has(r, "      if (_R1_slip_count > 0)\n         _RGSlipCounter[9]++;\n"));
            EXPECT_TRUE(has(r, "      if (_R160_slip_count > 0)\n         _RGSlipCounter[3]++;\n"));
            EXPECT_TRUE(has(r, "         StartTaskTimeForRG(6);\n"));
        }
    }
}

TEST_F(AppSys, SchedulerSystemBlockCopiesAndLoads) {
    configure(k_calvex);
    give_blocks({7});
    // Fields 6 and 10 feed _SYS_INFO_ALM_RST and _SYS_INFO_STOP_PER. Inputs left open must produce
    // no assignment, which the two checks after the list confirm for LOCK_PER and UPDATE_EE.
    sys_info_fixture si({6, 10});
    gen_master_clock_sched(&si.block);
    const std::string r = rt();
    // The load routine numbers the groups the other way round, 9 minus the group number: 1 for _R5
    // and 6 for _R160. The loads are refreshed when the timer passes 400 ticks, and 400 * 5 ms is
    // the 2 seconds named in the generated text. mr_i[125] to mr_i[136] are fields 25 to 36.
    EXPECT_TRUE(in_order(r, {"void MasterClockSched(void)\n{\nint temp,ti1,ti2;\nQXBOOLEAN tb1;\nPSW ps;\n\n",
                             "   OldKey = key;\n   mft_broadcast();\n", "   mr_i[102] = _SYS_INFO_FAULT;\n",
                             "   mr_i[115] = _SYS_INFO_S_PWD;\n", "   mr_i[116] = _SYS_INFO_C_PWD;\n",
                             "   mr_i[105] = _SYS_INFO_EE_BUSY;\n", "   mr_i[103] = _SYS_INFO_RG_SLIP;\n",
                             "   _SYS_INFO_STOP_PER = mr_b[10];\n", "   mr_i[101] = _SYS_INFO_ALARM;\n",
                             "   _SYS_INFO_ALM_RST = mr_b[6];\n", "key = _NO_KEY;\n", "   UpdateTaskTimes();\n",
                             "if (TimeOutTimer++ > 400)  // every 2 second\n",
                             "   mr_i[125]=GetLoadPercentageForRG(6);  //RG_160\n",
                             "   mr_i[130]=GetLoadPercentageForRG(1);  //RG_5\n",
                             "   mr_i[131]=mr_i[136]=0;                //RG_1,M_TOT_LOAD_C2\n",
                             "   ti1 = ((100-(mr_i[135]+mr_i[132])) * ti2) / 100;\n", "      mr_i[133] = ti1;\n",
                             "   ti1 = ti1 +mr_i[130];\n", "   ti2 = ti2 +mr_i[125];\n",
                             "   ti1 = ti1 + mr_i[132]; //M_TOT_LOAD \n", "if(--_R10_frame_count <= 0)\n",
                             "   broadcast_io();\n", "}\n/****************************************************/\n"}));
    EXPECT_FALSE(has(r, "_SYS_INFO_LOCK_PER ="));
    EXPECT_FALSE(has(r, "_SYS_INFO_UPDATE_EE ="));
    EXPECT_TRUE(has(hdr(), "extern void MasterClockSched(void);\n"));
    EXPECT_TRUE(has(ram(), "int _RGSlipCounter[10] = {0,0,0,0,0,0,0,0,0,0};\n"));
    EXPECT_TRUE(has(rtx(), "void _RTN1SignalMFT()\n{\n}\n"));
    EXPECT_TRUE(has(rt(), "void MorvellComStartDPRam(void)\n{\n}\n"));
    EXPECT_TRUE(has(ram(), "uint8 fx_R10_watchdog;\n"));
    EXPECT_TRUE(has(r, "   fx_R10_watchdog++;\n"));
}

TEST_F(AppSys, SchedulerWithoutConnectedInputsWritesNoInputCopies) {
    configure(k_rasken);
    give_blocks({8});
    sys_info_fixture si({});
    gen_master_clock_sched(&si.block);
    const std::string r = rt();
    // The whole assignment must be left out, since an open input has no reference to copy from.
    for (const char* name : {"_SYS_INFO_ALM_RST =", "_SYS_INFO_STOP_PER =", "_SYS_INFO_LOCK_PER =",
                             "_SYS_INFO_UPDATE_EE =", "_SYS_INFO_LOCK_IO =", "_SYS_INFO_TS_CLOCK ="})
        EXPECT_FALSE(has(r, name)) << name;
    EXPECT_FALSE(has(r, "TimeOutTimer"));
    EXPECT_TRUE(has(r, "   sKey = _R5_KEY;\n"));
}

TEST_F(AppSys, FreeRunReleaseGroupAndMoveFlags) {
    {
        SCOPED_TRACE("no QXSPL block: the slowest active group");
        configure(k_rasken);
        give_blocks({8, 5});
        // The first index is the source group and the second the destination, as the expected flag
        // sched_move_R5_R40 shows. The flag is raised in the frame of the slower _R40.
        move_table[8][5] = 1;
        sys_info_fixture si({});
        gen_master_clock_sched(&si.block);
        const std::string r = rt();
        EXPECT_TRUE(in_order(r, {"if(--_R40_frame_count <= 0)\n   {\n", "      {\n   /* release Freerun tasks */\n",
                                 "      qx_sleep_ticks = 0;\n      mr_i[101]=_SYS_INFO_ALARM;\n      qxspl_resched = FALSE;\n      }\n",
                                 "   sched_move_R5_R40 = TRUE;\n", "   _R40_frame_count = 8;\n"}));
        // in_order() would accept a second release further on, so the number is checked
        // separately.
        EXPECT_EQ(count_in(r, "release Freerun tasks"), 1);
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("QXSPL: the slowest group exchanging values with the process language");
        configure(k_rasken);
        qxspl_compiled = 1;
        give_blocks({8, 6, 4});
        // Column 1 stands for the QXSPL side, named RQXSPL in the flags. _R80 is the slowest
        // active group but exchanges nothing, so the release moves to _R20, the slower of the two
        // that do.
        move_table[8][1] = 1;
        move_table[6][1] = 1;
        sys_info_fixture si({});
        gen_master_clock_sched(&si.block);
        const std::string r = rt();
        EXPECT_TRUE(in_order(r, {"if(--_R20_frame_count <= 0)\n   {\n", "      {\n      sched_move_R5_RQXSPL = TRUE;\n"
                                 "      sched_move_R20_RQXSPL = TRUE;\n      /* release Freerun tasks */\n"}));
        EXPECT_EQ(count_in(r, "release Freerun tasks"), 1);
    }
}

TEST_F(AppSys, TimeStampClockCopiesBeforeTheNewValue) {
    configure(k_rasken);
    give_blocks({8, 7, 6});
    sys_info_fixture si({7});
    gen_master_clock_sched(&si.block);
    const std::string r = rt();
    // The _R20 counter traced: at 0 the input is read and the counter reloaded with 4. The next
    // tick leaves 3 and updates the copy for group 8, then 2 updates the copy for group 7, and 1
    // sets the key and writes START_MFT_CNT. The suffixes of the copies are group numbers.
    EXPECT_TRUE(in_order(r, {"if(--_R20_frame_count <= 0)\n", "   _SYS_INFO_TS_CLOCK = mr_b[7];\n   }\n",
                             "else if (_R20_frame_count == 3)\n   {\n   _SYS_INFO_TS_CLOCK_8 = _SYS_INFO_TS_CLOCK;\n   }\n",
                             "else if (_R20_frame_count == 2)\n   {\n   _SYS_INFO_TS_CLOCK_7 = _SYS_INFO_TS_CLOCK;\n   }\n",
                             "else\n   {\n   if (_R20_frame_count == 1)\n      {\n      key = _R20_KEY;\n"
                             "      QXIO_fpgaWrUint16(START_MFT_CNT, 1);\n      }\n   }\n"}));
    // The copy for _R20 itself is taken in the same frame as the new value and has to come first,
    // or it would hold the new value instead of the previous one.
    EXPECT_TRUE(in_order(r, {"   _SYS_INFO_TS_CLOCK_6 = _SYS_INFO_TS_CLOCK;\n", "   _SYS_INFO_TS_CLOCK = mr_b[7];\n"}));
    EXPECT_TRUE(has(r, "   sKey = _R5_KEY;\n"));
}

TEST_F(AppSys, EeCodeLibraryCaseOnlyDeclares) {
    // For these three the EE routines come from a library, so the generators write declarations
    // and the record count, and the init stream stays empty.
    for (const configuration& c : {k_calvex, k_sim, k_sim_calvex}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        configure(c);
        nv_log_record_count = 3;
        gen_update_ee();
        gen_init_eeram();
        EXPECT_EQ(hdr(),
                  "/* Defined by HW platform support code */extern void ee_error(void);\nextern void update_ee(void);\n"
                  "/* Defined by HW platform support code */extern void init_eeram(void);\n"
                  "extern QXBOOLEAN new_application_flag;\n\nextern int nvrecExpected;\n\n");
        EXPECT_EQ(ram(), "int nvrecExpected = 3;\n");
        EXPECT_EQ(init(), "");
        // SetUp() and TearDown() leave this count alone, so it goes back to zero here.
        nv_log_record_count = 0;
    }
}

TEST_F(AppSys, EeCodeGeneratedWithoutTheLibrary) {
    for (const configuration& c : {k_rasken, k_orvant}) {
        SCOPED_TRACE(c.what);
        for (unsigned char ll : {0, 1}) {
            TearDown();
            SetUp();
            configure(c);
            ll_values_present = ll;
            gen_update_ee();
            gen_init_eeram();
            const std::string i = init();
            // A value is written when it differs from the EE cell or when ti2 is TRUE, with a
            // comparison per item type. The wait on ee_sem comes before the item code and the
            // signal after it, so comparing and writing happen under the semaphore.
            EXPECT_TRUE(in_order(i, {"void update_ee(void)\n{\n", "  QXOS_WaitSemaphore(ee_sem, QXOS_NOTIMELIMIT);\n",
                                     "     case 0:  /* REAL     */\n",
                                     "       if(REAL_NEQ(*((REAL    *)item->initaddr), *((REAL *)val)) || (ti2 == TRUE))\n",
                                     "     case 1:  /* INTEGER  */\n",
                                     "       if((*((INTEGER *)item->initaddr) != *((INTEGER *)val)) || (ti2 == TRUE))\n",
                                     "     case 4:  /* STRNG    */\n",
                                     "       strncpy((char*)val,(char*)item->ramaddr,sizeof(STRNG));\n",
                                     "       if((strcmp((char*)item->initaddr,(char*)val)!=0)||(ti2 == TRUE))\n",
                                     "  QXOS_SignalSemaphore(ee_sem);\n}\n"}));
            // Item type 5 is the date row, compared to tell a new application from an old one. The
            // address divided by 64 gives the segment, so a change of that number marks the end of
            // a 64-byte page.
            EXPECT_TRUE(in_order(i, {"/* Init RAM From EE */\nvoid init_eeram(void)\n   {\n",
                                     "   ee_sem = QXOS_CreateSemaphore(\"ee_sem\",1,10);\n",
                                     "      if (item->itemtype == 5)    /* date Time Check */\n",
                                     "            case 4: /* STRNG    */\n"
                                     "               strcpy((char     *)item->ramaddr,(char     *)item->initaddr);\n",
                                     "            case 0: /* REAL     */\n               size=sizeof(REAL    );\n"
                                     "               *((REAL     *)item->ramaddr) = *((REAL     *)item->uvinitaddr);\n",
                                     "         segment = (uintptr_t)(item->initaddr)/64;\n",
                                     "   set_service_pwds();\n", "      while(i<28)\n",
                                     "                ee_init_error();\n", "/**************************************************/\n\n",
                                     "void init_ee_checksum(void)\n", "   ee_start = (char *)0xe0040000;\n"}));
            EXPECT_EQ(has(i, "   ll_expected = TRUE;\n   LLMemType = 0;\n"), ll == 1);
            EXPECT_TRUE(has(ram(), "QXOS_SEMAPHORE ee_sem;\n"));
            EXPECT_TRUE(has(hdr(), "extern void ee_error(void);  /* Defined by HW platform support code */\n"));
            EXPECT_FALSE(has(ram(), "nvrecExpected"));
        }
    }
    // SetUp() clears this flag but TearDown() does not, and the last pass leaves it at 1.
    ll_values_present = 0;
}
}  // namespace

// The generated scheduler compiled and run on this host with the base-layer routines
// it calls stubbed: releases, frame counts and slip counting as the controller sees them.
namespace {
// Runs a program without a shell, with standard output and error in one file, and returns its exit
// code. argv[0] must be a path, since execv() does not search PATH. 126 means that the output file
// could not be opened, 127 that the program could not be started and 128 that it did not exit
// normally.
int run_and_wait(const std::vector<std::string>& argv, const std::string& out_file) {
    pid_t pid = fork();
    if (pid == 0) {
        FILE* out = std::freopen(out_file.c_str(), "w", stdout);
        // _exit() skips the exit handlers and stream buffers that the child has inherited from the
        // test program, so nothing is flushed twice.
        if (out == nullptr) _exit(126);
        dup2(1, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string sysfiles_source_dir() {
    return std::string(PROJECT_SOURCE_DIR) + "/sysfiles";
}

// What the code writer and storage assignment would have declared.
const char* const k_scheduler_globals = R"(
short key, cur_key, sKey;
QXBOOLEAN _SYS_INFO_FAULT, _SYS_INFO_S_PWD, _SYS_INFO_C_PWD, _SYS_INFO_EE_BUSY, _SYS_INFO_RG_SLIP, _SYS_INFO_ALARM;
QXBOOLEAN qxspl_resched;
int qx_sleep_ticks;
int mr_i[200];
)";

// One flag stands for the state of both tasks: 1 for ticks 1 to 8, 0 for ticks 9 to 12 and 1 again
// for ticks 13 to 76. Both frame counts start at 1, so both groups are released on the first tick.
// The run and slip lines carry the tick, which lets the test place events in time.
const char* const k_scheduler_driver = R"(
int suspended = 1;
int tick;
int GETSTATE(PROCESSID id) { (void)id; return suspended ? PRSUSPENDED : 0; }
void SCHEDULE(PROCESSID id) { printf("%d run %d\n", tick, id); }
void _Slip_Error(int n) { printf("%d slip %d\n", tick, n); }
void disable(PSW *ps) { *ps = 1; }
void restore(PSW ps) { (void)ps; }
void QXIO_fpgaWrUint16(unsigned int address, uint16 value) { (void)address; (void)value; }
int main(void) {
   _R5_pid = 5; _R20_pid = 20;
   _R5_frame_count = 1; _R20_frame_count = 1;
   for (tick = 1; tick <= 8; tick++) MasterClockSched();
   suspended = 0;
   for (; tick <= 12; tick++) MasterClockSched();
   printf("slip %d %d rg_slip %d\n", _R5_slip_count, _R20_slip_count, mr_i[103]);
   suspended = 1;
   for (; tick <= 76; tick++) MasterClockSched();
   printf("slip %d watchdog %d %d\n", _R5_slip_count, fx_R5_watchdog, fx_R20_watchdog);
   return 0;
}
)";

TEST_F(AppSys, GeneratedSchedulerReleasesAndCountsSlips) {
    configure(k_rasken);
    give_blocks({8, 6});
    sys_info_fixture si({});
    gen_rg_task_creation();
    gen_master_clock_sched(&si.block);
    char pattern[] = "/tmp/appsys_sched_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    {
        FILE* c = std::fopen((dir + "/sched.c").c_str(), "w");
        ASSERT_NE(c, nullptr);
        // C needs declarations before use, so the assumed globals and the generated header come
        // first, then the data, the scheduler and the driver with main() at the end.
        std::fprintf(c, "#include <stdio.h>\n#include \"qxos.h\"\n#include \"Conf.h\"\n#include \"Sys.h\"\n"
                        "#include \"hardware.h\"\n%s%s%s%s%s",
                     k_scheduler_globals, hdr().c_str(), ram().c_str(), rt().c_str(), k_scheduler_driver);
        std::fclose(c);
    }
    ASSERT_EQ(run_and_wait({"/usr/bin/cc", "-std=gnu99", "-I" + sysfiles_source_dir(), dir + "/sched.c", "-o",
                            dir + "/sched"},
                           dir + "/cc.txt"),
              0)
        << read_file(dir + "/cc.txt");
    ASSERT_EQ(run_and_wait({dir + "/sched"}, dir + "/run.txt"), 0);
    const std::string out = read_file(dir + "/run.txt");
    // The output is already in memory. An ASSERT that fails before this point leaves the folder
    // behind, with the source and the messages in it.
    std::filesystem::remove_all(dir);

    // While the tasks wait: _R5 runs every tick, _R20 on ticks 1 and 5 (every fourth).
    for (int t = 1; t <= 8; ++t) EXPECT_TRUE(has(out, std::to_string(t) + " run 5\n")) << t;
    // "9 run 20" is expected although the stub reports the tasks as busy from tick 9, so SCHEDULE
    // is called for a busy task too; its state shows in the slip count.
    EXPECT_TRUE(in_order(out, {"1 run 20\n", "5 run 20\n", "9 run 20\n", "11 slip 5\n", "12 slip 5\n"}));
    EXPECT_FALSE(has(out, "2 run 20\n"));
    EXPECT_FALSE(has(out, "4 run 20\n"));
    // Tasks still busy from tick 9: the third failed release of _R5 (tick 11) reports
    // a slip with its period; _R20 fails once (tick 9) and stays below the threshold.
    EXPECT_TRUE(has(out, "11 slip 5\n"));
    EXPECT_FALSE(has(out, "9 slip 5\n"));
    EXPECT_FALSE(has(out, "10 slip 5\n"));
    EXPECT_FALSE(has(out, "slip 20\n"));
    // A failed release adds 64: _R5 fails on ticks 9 to 12, 4 * 64 = 256, and _R20 on tick 9, 64.
    // The first report comes at 3 * 64 = 192. Later each of 64 good releases takes 1 off, 256 - 64
    // = 192. _R20 is due on every fourth of the 76 ticks, 76 / 4 = 19.
    EXPECT_TRUE(has(out, "slip 256 64 rg_slip 1\n")) << out;
    // 64 successful releases take 64 off the slip count; the watchdogs count every release tick.
    EXPECT_TRUE(has(out, "slip 192 watchdog 76 19\n")) << out;
}
}  // namespace

// The generated EE code compiled and run on this host over a table in host memory:
// a new application programs EE from the image (with the date last and one progress
// dot per 51 page ends), an old one fills RAM from EE, and update_ee writes back
// only what changed.
namespace {
// The generated routines are a file of their own, as tmp_init.c is in the build.
const char* const k_ee_generated_head = R"(
#include <stdio.h>
#include <string.h>
#define const_num_of_act_corrs 0
struct _meminititem _eeinittab[80];
/* The write-verify loops must read the EE cell again on every pass. */
_Static_assert(_Generic(((struct _meminititem *)0)->initaddr, volatile char *: 1, default: 0), "EE cells are volatile");
void set_service_pwds(void);
)";

// The table and the checksum are defined in the generated source, so the driver declares them
// external. The counters let the stubs report how often they were called.
const char* const k_ee_driver_head = R"(
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
extern struct _meminititem _eeinittab[80];
extern short ee_checksum_value;
static int dots, ee_errors, date_errors, pwds_set, clears;
)";

// The table has a date row, 60 REAL values, a string, an integer, a timer and an end row of type
// -1. Each value has its own 64-byte page. The EE date starts different from the image date, so
// the first init_eeram() programs EE; by the second call the dates agree and the EE values win.
// Page k + 1 holds image_r[k], so the 99 put into page 3 must come back as ram_r[2]. Then three
// RAM values are changed for update_ee().
const char* const k_ee_driver_main = R"(
QXOS_SEMAPHORE QXOS_CreateSemaphore(const char *n, int i, int m) { (void)n; (void)i; (void)m; return (QXOS_SEMAPHORE)&dots; }
int QXOS_WaitSemaphore(QXOS_SEMAPHORE s, int t) { (void)s; (void)t; return 0; }
int QXOS_SignalSemaphore(QXOS_SEMAPHORE s) { (void)s; return 0; }
void QXOS_SleepMillisec(int ms) { (void)ms; }
int kputc(int dev, int value) { (void)dev; if (value == '.') dots++; if (value == 0xc) clears++; return 0; }
int kputs(int dev, const char *text) { (void)dev; (void)text; return 0; }
void ee_error(void) { ee_errors++; }
void ee_init_error(void) { date_errors++; }
void set_service_pwds(void) { pwds_set++; }
void set_act_corr(int count) { (void)count; }
QXBOOLEAN new_application_flag;

#define REALS 60
static char ee[64 * 80] __attribute__((aligned(64)));
static REAL image_r[REALS], ram_r[REALS];
static STRNG image_s = "fresh text", ram_s;
static INTEGER image_i = 42, ram_i;
static QXTIMER image_t = {7, 9}, ram_t;
static char image_date[40] = "2026-12-16 21.00.00";

int main(void) {
   int k, n = 0;
   strcpy(ee, "1999-01-01 00.00.00");
   _eeinittab[n++] = (struct _meminititem){5, image_date, ee, NULL};
   for (k = 0; k < REALS; k++) {
      image_r[k] = (REAL)k + 0.5f;
      _eeinittab[n++] = (struct _meminititem){0, (char *)&image_r[k], ee + 64 * (k + 1), (char *)&ram_r[k]};
   }
   _eeinittab[n++] = (struct _meminititem){4, (char *)image_s, ee + 64 * 62, (char *)ram_s};
   _eeinittab[n++] = (struct _meminititem){1, (char *)&image_i, ee + 64 * 63, (char *)&ram_i};
   _eeinittab[n++] = (struct _meminititem){3, (char *)&image_t, ee + 64 * 64, (char *)&ram_t};
   _eeinittab[n++] = (struct _meminititem){-1, NULL, NULL, NULL};

   init_eeram();
   printf("new %d dots %d pwds %d date %s\n", new_application_flag, dots, pwds_set, ee);
   printf("ram %g %g %s %d %d.%d\n", ram_r[0], ram_r[59], ram_s, ram_i, ram_t.sec, ram_t.Usec);
   printf("ee %g %s %d\n", *(REAL *)(ee + 64 * 60), ee + 64 * 62, *(INTEGER *)(ee + 64 * 63));

   *(REAL *)(ee + 64 * 3) = 99.0f;
   strcpy(ee + 64 * 62, "kept in EE");
   init_eeram();
   printf("old %d ram %g %s\n", new_application_flag, ram_r[2], ram_s);

   ram_r[10] = -1.25f;
   strcpy(ram_s, "service wrote");
   ram_t.Usec = 11;
   update_ee();
   printf("updated %g %s %d.%d errors %d %d\n", *(REAL *)(ee + 64 * 11), ee + 64 * 62,
          ((QXTIMER *)(ee + 64 * 64))->sec, ((QXTIMER *)(ee + 64 * 64))->Usec, ee_errors, date_errors);

   /* The checksum over the EE segment at its controller address, up to ee_end (the
      link puts it 0x1234 bytes above the start). */
   {
      char *seg = mmap((void *)0xe0040000, 0x2000, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
      short want = 0;
      if (seg != (char *)0xe0040000) {
         printf("no EE segment\n");
         return 1;
      }
      for (k = 0; k < 0x2000; k++) seg[k] = (char)(k * 37 + 11);
      for (k = 0; k < 0x1234; k++) want = (short)(want + seg[k]);
      init_ee_checksum();
      printf("checksum %d of %d\n", ee_checksum_value, want);
   }
   return 0;
}
)";

TEST_F(AppSys, GeneratedEeCodeProgramsLoadsAndWritesBack) {
    configure(k_rasken);
    gen_update_ee();
    gen_init_eeram();
    char pattern[] = "/tmp/appsys_ee_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const char* const includes = "#include \"qxos.h\"\n#include \"Conf.h\"\n#include \"Sys.h\"\n#include \"hardware.h\"\n";
    {
        FILE* c = std::fopen((dir + "/ee_gen.c").c_str(), "w");
        ASSERT_NE(c, nullptr);
        std::fprintf(c, "%s%s%s%s%s", includes, k_ee_generated_head, hdr().c_str(), ram().c_str(), init().c_str());
        std::fclose(c);
        c = std::fopen((dir + "/ee.c").c_str(), "w");
        ASSERT_NE(c, nullptr);
        // The driver gets the declarations but not ram(): the data is defined in ee_gen.c and
        // shared when the two are linked.
        std::fprintf(c, "%s%s%s%s", includes, k_ee_driver_head, hdr().c_str(), k_ee_driver_main);
        std::fclose(c);
    }
    // The generated file with the optimisation and warnings of the build step, and
    // warnings as errors (addresses are wider than an int on this host), refusing what
    // current compilers refuse and a silently dropped volatile. (Over this table,
    // which the driver fills at run time, the compiler cannot see that the date row
    // comes first and sets the counters.) The driver optimised. ee_end is the end of
    // the EE segment, an absolute address, which the generated code reaches through
    // the global offset table of a program at a fixed place (in a position-independent
    // one the loader would move it).
    const std::vector<std::string> strict = {"-Werror=implicit-function-declaration", "-Werror=incompatible-pointer-types",
                                             "-Werror=int-conversion", "-Werror=discarded-qualifiers", "-fPIC",
                                             "-I" + sysfiles_source_dir()};
    std::vector<std::string> gen_cc = {"/usr/bin/cc", "-std=gnu99", "-O1", "-Wall", "-Wno-unused", "-Wno-comment", "-Werror",
                                      "-Wno-maybe-uninitialized"};
    gen_cc.insert(gen_cc.end(), strict.begin(), strict.end());
    gen_cc.insert(gen_cc.end(), {"-c", dir + "/ee_gen.c", "-o", dir + "/ee_gen.o"});
    ASSERT_EQ(run_and_wait(gen_cc, dir + "/cc.txt"), 0) << read_file(dir + "/cc.txt");
    std::vector<std::string> driver_cc = {"/usr/bin/cc", "-std=gnu99", "-O2"};
    driver_cc.insert(driver_cc.end(), strict.begin(), strict.end());
    // 0xe0041234 is the segment start 0xe0040000 plus 0x1234, the bound of the driver's own sum,
    // so both have to change together. Over these 4660 bytes the pattern passes 18 full rounds of
    // the 256 signed values, each summing to -128, and 52 more bytes that add -30: -2304 - 30 =
    // -2334.
    driver_cc.insert(driver_cc.end(),
                     {dir + "/ee.c", dir + "/ee_gen.o", "-no-pie", "-Wl,--defsym=ee_end=0xe0041234", "-o", dir + "/ee"});
    ASSERT_EQ(run_and_wait(driver_cc, dir + "/cc.txt"), 0) << read_file(dir + "/cc.txt");
    // Exit code 0 also shows that the EE segment could be mapped at its fixed address, since the
    // driver returns 1 otherwise.
    ASSERT_EQ(run_and_wait({dir + "/ee"}, dir + "/run.txt"), 0);
    const std::string out = read_file(dir + "/run.txt");
    std::filesystem::remove_all(dir);
    // 63 page ends: the dot comes at the 51st; the date is programmed last.
    EXPECT_TRUE(has(out, "new 1 dots 1 pwds 1 date 2026-12-16 21.00.00\n")) << out;
    // 59.5 is the last REAL, 59 + 0.5. 7.9 is the timer's sec and Usec printed with a point
    // between them, not a fraction.
    EXPECT_TRUE(has(out, "ram 0.5 59.5 fresh text 42 7.9\n")) << out;
    EXPECT_TRUE(has(out, "ee 59.5 fresh text 42\n")) << out;
    EXPECT_TRUE(has(out, "old 0 ram 99 kept in EE\n")) << out;
    // The last two numbers count the calls of ee_error() and ee_init_error() over the whole run.
    EXPECT_TRUE(has(out, "updated -1.25 service wrote 7.11 errors 0 0\n")) << out;
    // The 16-bit sum of the signed bytes below ee_end.
    EXPECT_TRUE(has(out, "checksum -2334 of -2334\n")) << out;
}
}  // namespace
