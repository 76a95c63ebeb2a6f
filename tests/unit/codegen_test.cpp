// The rate-group code writer on hand-built trees and lists, and the statistics report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/blk_control.h"
#include "captured_stream.h"
#include "blocks/blk_gen.h"
#include "blocks/blk_usercode.h"
#include "comm/blk_sio.h"
#include "core/blocktree.h"
#include "core/codegen.h"
#include "driver/assembly.h"
#include "core/exec_order.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/statistics.h"
#include "core/storage.h"
#include "core/sys_info.h"
#include "core/settings.h"
#include "service/blk_serv.h"
#include "template_lib.h"

namespace {
// A type that no dispatcher knows, and the system settings block.
const template_value v_rate = {"\"20\"", nullptr};
const template_field f_rate = {nullptr, nullptr, "RATEGRP", "", 0, ":", "R", &v_rate, "20", "", "!", 0, 0, nullptr};
// This initializer stops before the type-properties entry that t_sys_info fills, so the type has a
// name and one field but is linked to no properties. The tests set a block's rate group directly,
// so RATEGRP and its value do not decide where a block goes.
const template_rec t_unknown = {"NO_SUCH_TYPE", "TEST", "", &f_rate, nullptr};
const template_rec t_sys_info = {"SYS_INFO", "SYSTEM", "", nullptr, nullptr, &type_properties("SYS_INFO")};

// Returns the whole text however often it is called. The flush comes first so that buffered writes
// are in the file before it is read from the start. The final seek puts the position back at the
// end, where later writes append; C also requires a reposition between reading a stream and
// writing to it.
std::string slurp(FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fseek(f, 0, SEEK_END);
    return s;
}

// Counts matches that do not overlap, because the search resumes after the end of the last hit:
// "aa" in "aaaa" gives 2. The needle must not be empty, since its length is what moves the search
// forward.
int count_of(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + needle.size())) ++n;
    return n;
}

// Runs the writer on global state inside a temporary directory, because overflow block files are
// created by relative name. Several tests call TearDown and SetUp themselves to get a fresh run in
// the middle of a test; whatever they configure must then be set again after SetUp.
class CodeWriter : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/codegen_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
        reset_all();
        output_streams_t& o = output_streams;
        // These streams are unnamed temporary files, so their text can be read only through the
        // handle. That is why block_file_text treats tmp_blk.c differently from the numbered
        // files.
        for (FILE** h : {&o.tmp_hdr, &o.tmp_ram, &o.tmp_rt_v, &o.tmp_rtx, &o.tmp_init, &o.tmp_blk, &o.tmp_serv,
                         &o.working, &o.info})
            *h = std::tmpfile();
        blocks_per_function = 50;
        // Higher group numbers run faster here: 9 is _R1, 8 is _R5, 5 is _R40 and 3 is _R160.
        // Slowest 9 with fastest 3 is therefore an inverted range, which suits empty lists.
        // set_group_extremes has to be called once the lists are filled.
        slowest_active_rg = 9;
        fastest_active_rg = 3;
    }
    // The order matters: streams are closed before their state is reset, and the process leaves
    // the temporary directory before that directory is removed.
    void TearDown() override {
        close_files();
        reset_all();
        std::filesystem::current_path(old_dir_);
        std::filesystem::remove_all(dir_);
    }
    // Runs both before and after a test, so that neither leftovers from an earlier test nor this
    // test's own settings leak through the globals. autorun_mode is not named here, so a test that
    // changes it has to put it back itself.
    static void reset_all() {
        // The start-up tail writes the service tables and description: their state,
        // the description's writer with it, ends with the test and its directory.
        reset_serv_tables();
        reset_codegen_state();
        reset_block_tree();
        reset_rategroup_table();
        reset_storage_state();
        reset_unit_delay_counters();
        reset_platform_flags();
        reset_real_constants();
        reset_sys_info();
        matlab_models.clear();
        matlab_group_index = 0;
        init_call_count = 0;
        new_function_request = 0;
        simulate_mode = 0;
        for (auto& row : temp_buffer_stats)
            for (temp_buffer_use& u : row) u = temp_buffer_use{};
    }

    // Appends `count` blocks of an unknown type named <prefix>1.. to group g's list.
    void add_blocks(int g, int count, const std::string& prefix) {
        // tail points at the link to fill, not at a node, so an empty list and a filled one need
        // no separate cases. Walking to the null link first lets a second call for the same group
        // append after the earlier blocks.
        rglist_node** tail = &rategroup_table[g].list;
        while (*tail != nullptr) tail = &(*tail)->next;
        for (int i = 1; i <= count; ++i) {
            block_rec* b = insert_block(prefix + std::to_string(i));
            b->tmpl = &t_unknown;
            b->rategroup = g;
            nodes_.push_back(rglist_node{b, nullptr});
            *tail = &nodes_.back();
            tail = &nodes_.back().next;
        }
        // Needed after the lists change, and done here so that callers of add_blocks need not.
        // Tests that edit a list by hand call it themselves.
        set_group_extremes();
    }

    // Runs the writer with the console captured: its progress lines, then its errors.
    std::string run() {
        // Standard output comes first in the result and standard error after it, so the place of a
        // text says nothing about when it was printed relative to the other stream.
        const console_text said = capture_console([] { block_codegen(0); });
        return said.out + said.err;
    }
    // A file that does not exist reads as an empty string, not as an error, so a check that
    // expects text fails while a check for absence would pass.
    std::string file(const std::string& name) const {
        std::ifstream in(dir_ + "/" + name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Everything written into block file `index`: for tmp_blk.c the stream itself.
    std::string block_file_text(int index) {
        if (index == 0) return slurp(output_streams.tmp_blk);
        // The writer still holds this file open while the text is read through a second handle by
        // name. Without the flush the buffered tail would be missing. The index must be one that
        // the run has opened.
        std::fflush(output_streams.block_files[index]);
        return file("tmp_blk" + std::to_string(index) + ".c");
    }

    std::filesystem::path old_dir_;
    std::string dir_;
    // The group lists hold pointers to these nodes. A deque keeps its elements in place when it
    // grows at either end, whereas a vector could move them and leave the lists dangling.
    std::deque<rglist_node> nodes_;
};

// The text between the head of function n of group `name` and its end line.
std::string function_body(const std::string& text, const std::string& name, int n) {
    // The head ends in a newline with no semicolon, so an extern declaration does not match, and
    // the parenthesis after the number keeps function 1 from matching function 10. The result
    // includes the head but not the end line; if either is absent it is "<missing>".
    const std::string head = "void " + name + "_TASK_" + std::to_string(n) + "(void)\n";
    const std::string end = "} /*** End of " + name + "_TASK_" + std::to_string(n) + "() ***/\n\n";
    size_t a = text.find(head);
    size_t b = text.find(end, a == std::string::npos ? 0 : a);
    if (a == std::string::npos || b == std::string::npos) return "<missing>";
    return text.substr(a, b - a);
}

// With BLK_CNT 50, 120 blocks give functions of 50, 50 and 20. The row with 10 blocks and a limit
// of 10 shows that an exactly full function does not open an empty second one, while an eleventh
// block does open it.
TEST_F(CodeWriter, BlocksAreSplitIntoNumberedFunctionsOfBlkCnt) {
    struct row {
        int blk_cnt;
        int blocks;
        std::vector<int> per_function;
    };
    const row rows[] = {
        {50, 120, {50, 50, 20}}, {1, 3, {1, 1, 1}}, {10, 10, {10}}, {10, 11, {10, 1}}, {1000, 7, {7}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "BLK_CNT " << r.blk_cnt << ", " << r.blocks << " blocks");
        TearDown();
        SetUp();
        // Has to follow SetUp, which puts the limit back to 50.
        blocks_per_function = r.blk_cnt;
        add_blocks(8, r.blocks, "B");
        run();
        const std::string blk = block_file_text(0);
        const std::string hdr = slurp(output_streams.tmp_hdr);
        // The number of the block that should open the next function: for 50, 50 and 20 it takes
        // the values 1, 51 and 101. This shows that no block is lost or repeated at a boundary.
        int next_block = 1;
        std::string calls;
        for (size_t f = 0; f < r.per_function.size(); ++f) {
            const int n = static_cast<int>(f) + 1;
            const std::string body = function_body(blk, "_R5", n);
            EXPECT_EQ(count_of(body, "/*** BLOCK: "), r.per_function[f]) << "function " << n;
            EXPECT_NE(body.find("/*** BLOCK: B" + std::to_string(next_block) + "  TYPE: NO_SUCH_TYPE ***/"),
                      std::string::npos)
                << "function " << n;
            next_block += r.per_function[f];
            calls += "         _R5_TASK_" + std::to_string(n) + "();\n";
            EXPECT_NE(hdr.find("extern void _R5_TASK_" + std::to_string(n) + "(void);\n"), std::string::npos);
            // Only the first function declares the string, timer and ioflag temporaries.
            EXPECT_EQ(body.find("STRNG tc1, tc2;") != std::string::npos, n == 1);
            EXPECT_EQ(body.find("int temp,ioflag;") != std::string::npos, n == 1);
        }
        EXPECT_EQ(function_body(blk, "_R5", static_cast<int>(r.per_function.size()) + 1), "<missing>");
        // The calls are gathered into one run of text closed by a blank line, so a missing,
        // reordered or additional trailing call breaks the match.
        EXPECT_NE(blk.find(calls + "\n"), std::string::npos) << "the process calls the functions in order";
        // Blocks of an unrecognized type are counted as written too.
        EXPECT_EQ(blocks_written, r.blocks);
    }
}

TEST_F(CodeWriter, FileChangesWhenAFunctionClosesWith46InTheFile) {
    // 46 one-block functions of group 9 fill tmp_blk.c; group 8 still starts there,
    // and its second function is the first of tmp_blk1.c.
    blocks_per_function = 1;
    add_blocks(9, 46, "F");
    add_blocks(8, 3, "S");
    const std::string out = run();
    const std::string blk0 = block_file_text(0);
    const std::string blk1 = block_file_text(1);
    // tmp_blk.c ends up with 47 functions: 46 of group 9 and the first of group 8. Starting a new
    // group does not change the file; the change comes when a group already under way needs a
    // further function.
    EXPECT_EQ(count_of(blk0, "void _R1_TASK_"), 46);
    EXPECT_NE(blk0.find("void _R5_TASK_1(void)\n"), std::string::npos);
    EXPECT_EQ(blk0.find("void _R5_TASK_2(void)\n"), std::string::npos);
    EXPECT_NE(blk1.find("void _R5_TASK_2(void)\n"), std::string::npos);
    EXPECT_NE(blk1.find("void _R5_TASK_3(void)\n"), std::string::npos);
    // The new file has its own header, and its task process calls all three functions.
    EXPECT_EQ(blk1.rfind("/***************************************************\n  *** tmp_blk1.c: ", 0), 0u);
    // The process is written after the group's last function, so it lands in tmp_blk1.c although
    // _R5_TASK_1 is defined in tmp_blk.c. The call across files relies on the extern declarations
    // put in the common header.
    EXPECT_NE(blk1.find("         _R5_TASK_1();\n         _R5_TASK_2();\n         _R5_TASK_3();\n"),
              std::string::npos);
    EXPECT_NE(out.find("Creating tmp_blk1.c\n"), std::string::npos);
    EXPECT_EQ(codegen_pos.block_file, 1);
    EXPECT_EQ(codegen_pos.functions_in_file, 2);
}

TEST_F(CodeWriter, NineteenOverflowFilesHoldTheirFunctionsATwentiethIsRefused) {
    // Each file takes 46 functions: 20 files hold 920.
    blocks_per_function = 1;
    add_blocks(8, 920, "B");
    run();
    // The index counts tmp_blk.c as 0, so 19 is the twentieth file, and 20 times 46 gives the 920
    // functions.
    EXPECT_EQ(codegen_pos.block_file, 19);
    EXPECT_NE(block_file_text(19).find("void _R5_TASK_920(void)\n"), std::string::npos);
    EXPECT_EQ(count_of(block_file_text(19), "void _R5_TASK_"), 46);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/tmp_blk20.c"));

    TearDown();
    SetUp();
    blocks_per_function = 1;
    add_blocks(8, 921, "B");
    autorun_mode = 1;
    // The child runs on its own copy of the program, so its exit cleans up only its own files.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the child starts the test program again and repeats this test up to
    // this statement, including SetUp, so it works in a temporary directory of its own. The parent
    // does not execute run() here and its state stays as it was.
    EXPECT_EXIT(run(), testing::ExitedWithCode(2), "");
    autorun_mode = 0;
}

TEST_F(CodeWriter, UnclaimedBlockGetsOnlyItsCommentAndTheRunGoesOn) {
    add_blocks(6, 2, "U");
    const std::string out = run();
    EXPECT_NE(out.find("Error -- Unrecognized Block: U1  Type: NO_SUCH_TYPE\n"), std::string::npos);
    EXPECT_NE(out.find("Error -- Unrecognized Block: U2  Type: NO_SUCH_TYPE\n"), std::string::npos);
    EXPECT_EQ(unrecognized_block_count, 2);
    const std::string blk = block_file_text(0);
    // The two comments follow each other directly, which shows that nothing else was written for
    // either block.
    EXPECT_NE(blk.find("       /*** BLOCK: U1  TYPE: NO_SUCH_TYPE ***/\n\n       /*** BLOCK: U2  TYPE: NO_SUCH_TYPE ***/\n\n"),
              std::string::npos);
    // The name is filled with blanks to 30 columns: "U1" takes 2 and 28 blanks follow.
    const std::string working = "   Working on BLOCK: U1" + std::string(28, ' ') + "  TYPE: NO_SUCH_TYPE   \n";
    EXPECT_NE(slurp(output_streams.working).find(working), std::string::npos);
    // Blocks without a rate group are passed over without a message.
    reset_codegen_state();
    add_blocks(0, 1, "Z");
    // Empties group 6 so that U1 and U2 are not reported a second time. The extremes are then
    // computed again, because the call inside add_blocks ran while group 6 still had its blocks.
    rategroup_table[6].list = nullptr;
    set_group_extremes();
    EXPECT_EQ(run().find("Unrecognized"), std::string::npos);
    EXPECT_EQ(unrecognized_block_count, 0);
}

// Each code pass takes the types whose rows name that pass: a type of the pass over
// the rate groups left without a rate group waits for another pass, a type of the pass
// over the blocks without a rate group met in a rate group is unrecognized.
TEST_F(CodeWriter, EachPassTakesTheTypesItsRowNames) {
    const struct {
        const char* type;
        int group;
        int claim;  // after both passes: 1 taken, 2 reported, 0 left for another pass
    } cases[] = {
        {"INTERFACE", 6, 1},  {"INTERFACE", 0, 0}, {"QSERV_HDR", 0, 1}, {"QSERV_HDR", 6, 2},
        {"QXSPL", 0, 1},      {"QXSPL", 6, 2},     {"A_TUNE", 0, 1},    {"READ_A", 6, 1},
        {"READ_A", 0, 0},     {"SYS_INFO", 6, 2},
    };
    std::vector<block_rec*> blocks;
    for (const auto& c : cases) {
        // Types occur more than once in the table, so the running number keeps the names distinct:
        // B0_INTERFACE and B1_INTERFACE.
        block_rec* b = insert_block(std::string("B") + std::to_string(blocks.size()) + "_" + c.type);
        b->tmpl = find_template(g_template_library.first, c.type);
        ASSERT_NE(b->tmpl, nullptr) << c.type;
        b->rategroup = c.group;
        // Puts the node at the front, so a group's list runs opposite to the table. That does no
        // harm, since the results are checked through the blocks vector, which keeps the table's
        // order.
        nodes_.push_back(rglist_node{b, rategroup_table[c.group].list});
        rategroup_table[c.group].list = &nodes_.back();
        blocks.push_back(b);
    }
    set_group_extremes();
    const std::string out = run();
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i]->claim, cases[i].claim) << cases[i].type << " in group " << cases[i].group;
        EXPECT_EQ(out.find("Unrecognized Block: " + blocks[i]->name + " ") != std::string::npos, cases[i].claim == 2)
            << cases[i].type << " in group " << cases[i].group;
    }
    // The three are QSERV_HDR, QXSPL and SYS_INFO, each placed in group 6. The two blocks left
    // with claim 0 are not counted as unrecognized.
    EXPECT_EQ(unrecognized_block_count, 3);
}

// Each configuration lists text it must produce and text that belongs to the others. In simulation
// the process has neither the endless loop nor a suspend call, so one call runs the body once and
// returns.
TEST_F(CodeWriter, TaskProcessPerConfiguration) {
    struct config {
        const char* what;
        bool cpu5200;
        bool simulate;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    const config configs[] = {
        {"other CPU",
         false,
         false,
         {"PROCESS _R5_TASK(void *pParam)\n{\n", "for(;;)\n{\n", "   suspend(_prio_R5);\n",
          " }         /* ForEverLoop */\nreturn(0); /* Never reached */\n}\n"},
         {"QXOS_PROCESS", "EndTaskTimeForRG", "QXOS_WaitSemaphore"}},
        {"5200 family",
         true,
         false,
         {"QXOS_PROCESS _R5_TASK(void *pParam)\n{\n", "\nQXOS_WaitSemaphore(app_inited,QXOS_NOTIMELIMIT);\n\nfor(;;)\n{\n",
          "   TaskCounter_R5++;\n   EndTaskTimeForRG(1);\n   QXOS_SuspendProcess(QXOS_GetCurrentProcessid());\n"},
         {"suspend(_prio"}},
        {"simulation",
         false,
         true,
         {"__declspec( dllexport ) QXOS_PROCESS Z_R5_TASK(void *pParam);\nQXOS_PROCESS Z_R5_TASK(void *pParam)\n"},
         {"for(;;)", "suspend(", "EndTaskTimeForRG"}},
    };
    for (const config& c : configs) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Set after SetUp, because SetUp resets the platform flags and the simulation mode.
        platform_flags.cpu_5200_family = c.cpu5200 ? 1 : 0;
        simulate_mode = c.simulate ? 1 : 0;
        add_blocks(8, 1, "B");
        run();
        const std::string blk = block_file_text(0);
        for (const char* p : c.present) EXPECT_NE(blk.find(p), std::string::npos) << p;
        for (const char* a : c.absent) EXPECT_EQ(blk.find(a), std::string::npos) << a;
        const std::string hdr = slurp(output_streams.tmp_hdr);
        // The error counter does not depend on the configuration: it is declared extern in the
        // header stream and defined once in the RAM stream.
        EXPECT_NE(hdr.find("extern int _R5_ERROR_CNT;\n"), std::string::npos);
        EXPECT_NE(slurp(output_streams.tmp_ram).find("int _R5_ERROR_CNT;\n"), std::string::npos);
    }
}

TEST_F(CodeWriter, MoveRoutinesRunFromTheFasterGroupsProcess) {
    add_blocks(8, 1, "F");
    add_blocks(3, 1, "S");
    // The first index is the faster group and the second the slower: [8][3] yields
    // _R5_R160_move_vals. The generated process calls the routine only when its sched flag is set,
    // and clears the flag after the call.
    move_table[8][3] = 1;
    run();
    const std::string blk = block_file_text(0);
    const std::string move = "   if (sched_move_R5_R160) {\n      _R5_R160_move_vals();\n"
                             "      sched_move_R5_R160 = FALSE;\n   }\n\n   ti1 = OK;\n";
    EXPECT_NE(blk.find(move), std::string::npos);
    // A single call in the whole file means that the process of group 3 does not run the move as
    // well.
    EXPECT_EQ(count_of(blk, "_move_vals();"), 1);
}

TEST_F(CodeWriter, EmptyGroupsAndTheSlowestActiveGroup) {
    // The settings block goes into the block tree but into no group's list, so it is found there
    // without being generated as a block of a group.
    block_rec* sys = insert_block("_MASTER._SYS_INFO");
    sys->tmpl = &t_sys_info;
    add_blocks(8, 1, "F");
    add_blocks(5, 1, "S");
    run();
    const std::string blk = block_file_text(0);
    const std::string rt_v = slurp(output_streams.tmp_rt_v);
    for (int g : {8, 5}) EXPECT_NE(rt_v.find("struct time_event _SYS_INFO_TS_CLOCK_" + std::to_string(g) + ";\n"),
                                   std::string::npos);
    // The clocks are named by group number, not by period, and groups without blocks get none.
    for (int g : {9, 7, 6, 4, 3})
        EXPECT_EQ(rt_v.find("_SYS_INFO_TS_CLOCK_" + std::to_string(g) + ";"), std::string::npos);
    EXPECT_EQ(blk.find("_R10_TASK"), std::string::npos);
    // The control-identifier code and the completion flags belong to the slowest group (40 ms).
    const std::string slow = function_body(blk, "_R40", 1);
    EXPECT_NE(slow.find("//Process the SYSINFO CTRL_ID variable\n"), std::string::npos);
    EXPECT_LT(slow.find("//Process the SYSINFO CTRL_ID"), slow.find("/*** BLOCK: S1"));
    EXPECT_EQ(function_body(blk, "_R5", 1).find("CTRL_ID"), std::string::npos);
    EXPECT_EQ(count_of(blk, "   if (!AllRgExecuted)\n"), 1);
    // The completion check occurs once and lies behind the head of the _R40 process, which places
    // it in the slowest group and not in _R5.
    EXPECT_GT(blk.find("   if (!AllRgExecuted)\n"), blk.find("PROCESS _R40_TASK"));
    // The fastest group's gather routine goes into tmp_blk.c, the other's is dropped.
    EXPECT_NE(blk.find("void _R5_iogather(void)\n"), std::string::npos);
    EXPECT_EQ(blk.find("void _R40_iogather(void)\n"), std::string::npos);

    // With a model generated, empty groups get an empty function and a process running it.
    TearDown();
    SetUp();
    add_blocks(8, 1, "F");
    // The generated text uses the model's name in lower case, so Plant gives plant_MatlabFault.
    // Group 3 has no blocks but now gets _R160_TASK_1, which runs the model through index 3. No
    // such code appears for index 8, the number given in this entry.
    matlab_models.push_back(matlab_model{"Plant", 8});
    run();
    const std::string blk2 = block_file_text(0);
    EXPECT_NE(blk2.find("void _R160_TASK_1(void)\n"), std::string::npos);
    EXPECT_NE(blk2.find("      if (plant_MatlabFault == 0)\n         {\n         if (plant_MatlabRateIndex[3]!="
                        "UNUSED_RATE)\n            {\n            plant_RunModel(plant_MatlabRateIndex[3]);\n"),
              std::string::npos);
    EXPECT_EQ(blk2.find("plant_MatlabRateIndex[8]"), std::string::npos);
    EXPECT_EQ(slurp(output_streams.tmp_rt_v).find("_SYS_INFO_TS_CLOCK_3"), std::string::npos);
}

TEST_F(CodeWriter, NewFunctionRequestAndInitSplit) {
    add_blocks(8, 2, "B");
    // The request is served before the first block is written: function 1 closes empty, both
    // blocks go into function 2, and the flag is cleared.
    new_function_request = 1;
    // A count of 101 is enough to make the writer split the initialization code. The count then
    // returns to 0, so the second block causes no further split.
    init_call_count = 101;
    run();
    const std::string blk = block_file_text(0);
    EXPECT_EQ(function_body(blk, "_R5", 1).find("/*** BLOCK:"), std::string::npos);
    EXPECT_EQ(count_of(function_body(blk, "_R5", 2), "/*** BLOCK:"), 2);
    EXPECT_EQ(new_function_request, 0);
    // One split after the first block: part 0, count back to 0.
    const std::string serv = slurp(output_streams.tmp_serv);
    EXPECT_NE(serv.find("   restore(ps);\n   /* init_blk_call = 101 */\n   special_case_tune0(tune_addr,serv_num,"
                        "ioflag);\n   }\nvoid special_case_tune0(ADDRESS tune_addr, int serv_num, Uint16 ioflag)\n"),
              std::string::npos);
    // The head that the service-table pass writes, and the one continuation.
    EXPECT_EQ(count_of(serv, "void special_case_tune(ADDRESS tune_addr, int serv_num)\n"), 1);
    // The needle has no parenthesis, so it matches both special_case_tune and special_case_tune0.
    // The call to the latter is not counted, as it lacks the leading void.
    EXPECT_EQ(count_of(serv, "void special_case_tune"), 2);
    EXPECT_NE(slurp(output_streams.tmp_init).find("   init_blks0();\n   }\nvoid init_blks0()\n{\n   PSW ps;\n"),
              std::string::npos);
    EXPECT_EQ(init_call_count, 0);
    EXPECT_EQ(codegen_pos.init_part, 1);
}

TEST_F(CodeWriter, UnitDelayArraysDeclaredOnlyWhenUsed) {
    add_blocks(8, 1, "B");
    zblockb_store_count = 3;
    run();
    const std::string hdr = slurp(output_streams.tmp_hdr);
    const std::string rt_v = slurp(output_streams.tmp_rt_v);
    EXPECT_NE(hdr.find("extern QXBOOLEAN _zblockb[3];\n"), std::string::npos);
    EXPECT_NE(rt_v.find("QXBOOLEAN _zblockb[3];\n"), std::string::npos);
    // The bracket in the needle matters: without it, the _zblockb declaration would match as well.
    EXPECT_EQ(hdr.find("_zblock["), std::string::npos);
    EXPECT_EQ(hdr.find("_zblocki["), std::string::npos);
}

// Needs only the counters and the info stream. The stream is closed and opened anew between rows,
// so that a search cannot find a line of an earlier report.
class Statistics : public ::testing::Test {
protected:
    void SetUp() override {
        reset_storage_state();
        reset_codegen_state();
        output_streams.info = std::tmpfile();
    }
    void TearDown() override {
        close_stream(&output_streams.info);
        reset_storage_state();
    }
};

// Block memory takes 4 bytes for a real, 1 for a boolean and 2 for an integer: 3, 5 and 7 of them
// give 12 + 5 + 14 = 31. The total adds a fixed 11000, hence 11031. The two strings have their own
// line at 40 bytes each, 80 in all.
TEST_F(Statistics, MemoryEstimateAndClassLines) {
    struct row {
        int mr_r;
        int mr_b;
        int dn_i;
        const char* mr_r_line;
        int block_memory;
        int total;
        int percent;
    };
    const row rows[] = {
        {100, 0, 0, " mr_r                100                   400 - 0x190 \n", 400, 11400, 31},
        {0, 0, 0, " mr_r                  0                     0 - 0x0 \n", 0, 11000, 30},
        {3, 5, 7, " mr_r                  3                    12 - 0xC \n", 12 + 5 + 14, 11031, 30},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.mr_r_line);
        TearDown();
        SetUp();
        mr_count[vk_real] = r.mr_r;
        mr_count[vk_boolean] = r.mr_b;
        dn_count[vk_integer] = r.dn_i;
        mr_count[vk_string] = 2;  // strings take memory but not block memory
        print_statistics();
        const std::string s = slurp(output_streams.info);
        EXPECT_NE(s.find(r.mr_r_line), std::string::npos);
        EXPECT_NE(s.find(" mr_c                  2                    80 - 0x50 \n"), std::string::npos);
        EXPECT_NE(s.find("    KEP Blocks      " + std::to_string(r.block_memory) + " \n"), std::string::npos);
        EXPECT_NE(s.find("    total           " + std::to_string(r.total) + " \n\n"), std::string::npos);
        EXPECT_NE(s.find("    Percent Used    " + std::to_string(r.percent) + "\n\n\n"), std::string::npos);
        EXPECT_NE(s.find("   REALs in this Application                                 = " + std::to_string(r.mr_r) +
                         "\n"),
                  std::string::npos);
    }
}

TEST_F(Statistics, OrderOfSectionsAndTempBufferRows) {
    blocks_written = 7;
    mr_count[vk_real] = 10;
    // The three numbers appear in the report as gets, puts and largest value, in that order.
    temp_buffer_stats[5][vk_boolean] = temp_buffer_use{4, 3, 2};
    print_statistics();
    const std::string s = slurp(output_streams.info);
    const char* order[] = {"Variable     Number of values", " mr_r ", " mr_b ", " mr_i ", " mr_t ", " mr_c ",
                           " up_r ",  " dn_r ", " up_b ", " dn_b ", " up_i ", " dn_i ", " up_t ", " dn_t ", " up_c ",
                           " dn_c ", "Freerun Threads", "Memory Used Breakdown", "Output Fields (Total)",
                           "\n REALS\n", "\n BOOLEANS\n", "\n INTEGERS\n", "\n STRINGS\n", "\n TIMERS\n"};
    size_t at = 0;
    for (const char* o : order) {
        // Each search starts at the previous hit, so a heading that exists but stands too early is
        // not found. The test stops there, since the position would be useless for the headings
        // after it.
        size_t p = s.find(o, at);
        ASSERT_NE(p, std::string::npos) << o;
        at = p;
    }
    // The 40 bytes are the 10 reals at 4 bytes each; the number of blocks does not enter into the
    // memory figure.
    EXPECT_NE(s.find("    7 KEP blocks   40 mem used  0 percent\n\n"), std::string::npos);
    EXPECT_NE(s.find("   NumTmpGetsB[5]=4,NumTmpPutsB[5]=3,MaxValueB[5]=2\n"), std::string::npos);
    // One row for each group from 3 to 9 gives 7, and groups that used no buffers are printed with
    // zeros.
    EXPECT_EQ(count_of(s, "   NumTmpGetsR["), 7);
    EXPECT_NE(s.find("   NumTmpGetsR[3]=0,NumTmpPutsR[3]=0,MaxValueR[3]=0\n"), std::string::npos);
    EXPECT_NE(s.find("   NumTmpGetsT[9]=0,NumTmpPutsT[9]=0,MaxValueT[9]=0\n"), std::string::npos);
}
}  // namespace
