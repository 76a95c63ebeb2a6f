// The simulation sources: registers, variables and points, the simulation I/O blocks,
// the field-bus channel models and their register ranges, the chassis dispatch and
// the Modbus table limits.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "toolchain/build_driver.h"
#include "simlib/sim_lib.h"
#include "core/platform_flags.h"
#include "gen_fixture.h"

extern int modbus_setup_count;
extern int modpoll_setup_count;

namespace {
#define EXPECT_CODER_EXIT(stmt, code, pattern) \
    EXPECT_EXIT(                               \
        {                                      \
            dup2(2, 1);                        \
            stmt;                              \
        },                                     \
        ::testing::ExitedWithCode(code), pattern)

std::string file_text(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The simulation files of a run in a directory of the test's own; the generated C
// streams that the simulation sources write into are captured.
class SimLib : public gen_fixture {
protected:
    SimLib() : gen_fixture({.streams = s_code | s_hdr | s_ram | s_init | s_rt_v | s_rtx | s_serv}) {}
    void SetUp() override {
        gen_fixture::SetUp();
        reset_block_tree();
        reset_sim_state();
        modbus_setup_count = modpoll_setup_count = 0;
        old_dir_ = std::filesystem::current_path();
        char pattern[] = "/tmp/sim_lib_test_XXXXXX";
        dir_ = mkdtemp(pattern);
        std::filesystem::current_path(dir_);
        app_base_name = "APP";
    }
    void TearDown() override {
        for (FILE** h : {&sim_files.tmp_sim_cpp, &sim_files.tmp_copy_cpp, &sim_files.tmp_sim_h, &sim_files.tmp_itab,
                         &sim_files.tmp_otab})
            close_stream(h);
        reset_sim_state();
        reset_block_tree();
        reset_platform_flags();
        modbus_setup_count = modpoll_setup_count = 0;
        std::filesystem::current_path(old_dir_);
        std::filesystem::remove_all(dir_);
        gen_fixture::TearDown();
    }

    // A block of `type` in the tree; group members hold their defaults, `counts` gives
    // the instances (channels) of each repeat group in order.
    block_rec& make(const char* type, const std::string& name, const std::vector<int>& counts = {}) {
        block_rec* b = insert_block(name);
        b->cname = name;
        add_template_fields(
            *b, type, [&](field_rec& f, const template_field* tf, int, int) { f.value = default_of(tf); },
            [&](const template_field*, size_t group) { return group < counts.size() ? counts[group] : 1; });
        return *b;
    }

    // Opens the simulation files, runs `declare`, and assembles the files.
    void run_sources(const std::function<void()>& declare) {
        open_sim_files();
        declare();
        gen_sim_dll_exports();
    }

    std::filesystem::path old_dir_, dir_;
};

TEST_F(SimLib, RegistersHaveTheirAccessCasesAndSnapshotWords) {
    struct row {
        int kind;
        int read_cases;
        int write_cases;
    };
    const row rows[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.kind);
        TearDown();
        SetUp();
        run_sources([&] { declare_sim_reg16(0x80050000ul, r.kind); });
        // This run's two routines: the captured stream keeps the runs before it.
        const std::string all = rtx_.text();
        const std::string rtx = all.substr(all.rfind("Uint16 QXIO_vmeRdUint16(VMEADDRESS Addr)"));
        const size_t write_at = rtx.find("void QXIO_vmeWrUint16(VMEADDRESS Addr, Uint16 Val)");
        ASSERT_NE(write_at, std::string::npos);
        const std::string read = rtx.substr(0, write_at), write = rtx.substr(write_at);
        EXPECT_EQ(count(read, "      case 0x80050000:\n         ti1 = *(Uint16 *)wx80050000;\n"), r.read_cases);
        EXPECT_EQ(count(write, "      case 0x80050000:\n         *(Uint16 *)wx80050000 = Val;\n"), r.write_cases);
        const std::string h = file_text("tmp_sim.h");
        EXPECT_TRUE(has(h, "#ifdef VOSK_INIT_CPP\nextern \"C\" uint16 *wx80050000;\n"));
        EXPECT_TRUE(has(h, "#elif defined TMP_INIT\nuint16 *wx80050000;\n"));
        EXPECT_TRUE(has(h, "#else\nextern uint16 *wx80050000;\n"));
        EXPECT_EQ(h.substr(h.size() - 7), "#endif\n");
        const std::string cpp = file_text("tmp_sim.cpp");
        EXPECT_TRUE(has(cpp, "      wx80050000 = new uint16;\n      wx7FFFFFFF=new uint16[1];\n"));
        EXPECT_TRUE(has(cpp, "   delete wx80050000;\n"));
        const std::string copy = file_text("tmp_copy.cpp");
        EXPECT_TRUE(has(copy, "   *(uint16*)wx80050000=*(uint16*)ss_buffer;\n   ss_buffer = ss_buffer+2;\n"));
        EXPECT_TRUE(has(copy, "   *(uint16*)ss_buffer=*(uint16*)wx80050000;\n   ss_buffer = ss_buffer+2;\n"));
        EXPECT_TRUE(has(copy, "   { &wx80050000, \"wx80050000\" },\n"));
    }
}

TEST_F(SimLib, SnapshotWordsCountRegistersVariablesAndArrays) {
    std::string var;
    run_sources([&] {
        declare_sim_reg16(0x80010000ul, 1);
        var = declare_sim_int("BLK_3", "modFault");
        declare_sim_reg16_array(0x80020000ul, 8);
        EXPECT_EQ(sim_word_count, 11);
    });
    EXPECT_EQ(var, "BLK_3_modFault");
    // The four fixed arrays of one word each come on top, without ladder logic.
    EXPECT_TRUE(has(file_text("tmp_sim.h"), "#define NUMREADWRITES 15\n"));
    const std::string copy = file_text("tmp_copy.cpp");
    EXPECT_TRUE(has(copy, "   *(int*)BLK_3_modFault=*(int*)ss_buffer;\n   ss_buffer = ss_buffer+4;\n"));
    EXPECT_TRUE(has(copy, "   for (i=0; i<8; i++)\n      {\n      wx80020000[i]=*(uint16*)ss_buffer;\n"));
    EXPECT_TRUE(has(file_text("tmp_sim.cpp"), "      memset(wx80020000, 0, 16);\n"));
    // An array has no bus-access case.
    EXPECT_FALSE(has(rtx_.text(), "case 0x80020000:"));
}

TEST_F(SimLib, PointRowsOfTheTables) {
    block_rec& b = make("FBUS_BI", "FB_IN");
    struct row {
        int direction, sub_index, number, boolean;
        const char* default_value;
        const char* description;
        const char* suffix;
        const char* line;
    };
    const row rows[] = {
        {1, 3, 2, 1, "", "", "",
         "\"\",\"FBUS_BI\",\"\",\"wx80050000_3\",\"\",\"FB_IN\",\"oB\",\"AI_DEFAULT\",\"2 - FB_IN \",\"\",\"\",\"\"\n"},
        {1, 0, 2, 1, "", "", "",
         "\"\",\"FBUS_BI\",\"\",\"wx80050000\",\"\",\"FB_IN\",\"oB\",\"AI_DEFAULT\",\"2 - FB_IN \",\"\",\"\",\"\"\n"},
        {1, 0, 0, 0, "0", "Watchdog Status (0=OK)", "WD",
         "\"\",\"FBUS_BI_WD\",\"0\",\"wx80050000\",\"\",\"FB_IN\",\"xA\",\"AI_DEFAULT\",\"FB_IN Watchdog Status (0=OK)\",\"\",\"\",\"\"\n"},
        {2, 0, 4, 0, "", "", "",
         "\"\",\"FBUS_BI\",\"\",\"wx80050000\",\"\",\"FB_IN\",\"A\",\"AO_DEFAULT\",\"4 - FB_IN \",\"\",\"\",\"\"\n"},
        {2, 5, 1, 1, "", "", "",
         "\"\",\"FBUS_BI\",\"\",\"wx80050000_5\",\"\",\"FB_IN\",\"B\",\"AO_DEFAULT\",\"1 - FB_IN \",\"\",\"\",\"\"\n"},
    };
    run_sources([&] {
        for (const row& r : rows)
            add_sim_io_point(r.direction == 1 ? "in1" : "out1", r.direction, 0x80050000ul, r.sub_index, b,
                             r.default_value, r.description, r.number, r.suffix, r.boolean);
    });
    const std::string itab = file_text("tmp_itab.txt"), otab = file_text("tmp_otab.txt");
    EXPECT_EQ(itab, std::string("\"CONTROL START\"\n") + rows[0].line + rows[1].line + rows[2].line +
                        "\"END OF VARIABLES\"\n");
    EXPECT_EQ(otab, std::string("\"CONTROL START\"\n") + rows[3].line + rows[4].line + "\"END OF VARIABLES\"\n");
    const std::string copy = file_text("tmp_copy.cpp");
    EXPECT_EQ(count(copy, "   *in1=*(float *)pb; //FB_IN\n   pb = pb + sizeof(float);\n"), 3);
    EXPECT_EQ(count(copy, "   *(float *)pb = out1; //FB_IN\n   pb=pb+sizeof(float);\n"), 2);
    // The input exchange lies in RetrieveInputData, the output one in SendOutputData.
    EXPECT_LT(copy.find("*in1=*(float *)pb"), copy.find("DWORD SendOutputData("));
    EXPECT_GT(copy.find("*(float *)pb = out1"), copy.find("DWORD SendOutputData("));
}

TEST_F(SimLib, SimulationIoBlocksAreNumberedInNameOrder) {
    block_rec& b = make("ASIM_IN", "SIM_B");
    block_rec& a = make("BSIM_IN", "SIM_A");
    block_rec& c = make("ASIM_OUT", "SIM_C");
    block_rec& d = make("BSIM_OUT", "SIM_D");
    gen_sim_io_block(block_tree_root);
    EXPECT_EQ(static_cast<unsigned>(b.work[0]), 0x80010004u);
    EXPECT_EQ(static_cast<unsigned>(a.work[0]), 0x80010000u);
    EXPECT_EQ(static_cast<unsigned>(c.work[0]), 0x80030000u);
    EXPECT_EQ(static_cast<unsigned>(d.work[0]), 0x80030004u);
    EXPECT_EQ(b.block_id, 1);
    EXPECT_EQ(a.block_id, 0);
    EXPECT_EQ(c.block_id, 0);
    EXPECT_EQ(d.block_id, 1);

    // Their statements: the simulated bus access in a simulation build, a fixed value
    // (inputs) or nothing (outputs) otherwise.
    b.fields[1].value = "mr_r[1]";
    d.fields[1].value = "mr_b[4]";
    d.fields[2].value = "mr_b[5]";
    struct row {
        block_rec* block;
        bool simulate;
        const char* code;
    };
    const row rows[] = {
        {&b, false, "mr_r[1] = 0.0;\n"},
        {&b, true, "   mr_r[1] = QXIO_vmeRdReal(0x80010004);\n"},
        {&d, false, ""},
        {&d, true, "   QXIO_vmeWrUint16(0x80030004,mr_b[4]);\n   mr_b[5] = mr_b[4];\n"},
    };
    for (const row& r : rows) {
        simulate_mode = r.simulate ? 1 : 0;
        EXPECT_EQ(generate(*r.block), r.code) << r.block->name << r.simulate;
    }
}

TEST_F(SimLib, BooleanFieldBusInputsAreMaskedIntoTheirBits) {
    block_rec& bi = make("FBUS_BI", "FB_IN", {17});
    sim_fbus_site site;
    run_sources([&] { gen_sim_fbus_bi(bi, site); });
    EXPECT_EQ(static_cast<unsigned>(bi.work[0]), 0x80050000u);
    const std::string copy = file_text("tmp_copy.cpp");
    // Each word is cleared once per step, then every channel adds its own bit only.
    EXPECT_EQ(count(copy, "   *(uint16 *)wx80050000=0; //FB_IN\n"), 1);
    EXPECT_EQ(count(copy, "   *(uint16 *)wx80050001=0; //FB_IN\n"), 1);
    EXPECT_TRUE(has(copy, "   *(uint16 *)wx80050000+=(((int)(*in1))&0x1)<<15; //FB_IN\n"));
    EXPECT_TRUE(has(copy, "   *(uint16 *)wx80050001+=(((int)(*in1))&0x1)<<0; //FB_IN\n"));
    const std::string itab = file_text("tmp_itab.txt");
    EXPECT_TRUE(has(itab, "\"wx80050000\",\"\",\"FB_IN\",\"oB\",\"AI_DEFAULT\",\"1 - FB_IN \""));
    EXPECT_TRUE(has(itab, "\"wx80050000_15\",\"\",\"FB_IN\",\"oB\",\"AI_DEFAULT\",\"16 - FB_IN \""));
    EXPECT_TRUE(has(itab, "\"wx80050001\",\"\",\"FB_IN\",\"oB\",\"AI_DEFAULT\",\"17 - FB_IN \""));
}

TEST_F(SimLib, FieldBusRegisterRangesNeverOverlap) {
    struct row {
        const char* type;
        std::vector<int> counts;
        unsigned base;
    };
    // An FBUS_AIO block's outputs lie 0x400 words above its base: it takes five ranges.
    // A block with more than 0x100 registers takes as many ranges as they fill.
    const std::vector<row> rows = {
        {"FBUS_AI", {2}, 0x80050000u},   {"FBUS_AIO", {9, 8}, 0x80050100u},
        {"FBUS_BO", {2}, 0x80050600u},       {"FBUS_AO", {0x101}, 0x80050700u},
        {"FBUS_BI", {0}, 0x80050900u},       {"FBUS_AI", {9}, 0x80050A00u},
    };
    std::vector<block_rec*> blocks;
    for (size_t i = 0; i < rows.size(); ++i)
        blocks.push_back(&make(rows[i].type, "FB" + std::to_string(i), rows[i].counts));
    // Each block by the model its child row under FBUS_M names.
    run_sources([&] {
        sim_fbus_site site;
        for (block_rec* b : blocks) {
            const child_row* row = find_child("FBUS_M", b->tmpl->name);
            ASSERT_NE(row, nullptr) << b->tmpl->name;
            child_model(*row, *b, site);
        }
    });
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(static_cast<unsigned>(blocks[i]->work[0]), rows[i].base) << rows[i].type << i;
    // Every register is declared once: one name row per register.
    const std::string copy = file_text("tmp_copy.cpp");
    std::set<std::string> names;
    int rows_seen = 0;
    for (size_t at = copy.find("   { &wx"); at != std::string::npos; at = copy.find("   { &wx", at + 1)) {
        names.insert(copy.substr(at, copy.find(',', at) - at));
        ++rows_seen;
    }
    EXPECT_EQ(static_cast<int>(names.size()), rows_seen);
    EXPECT_TRUE(has(copy, "   FbusAo(&out1, 1, 0, "));
    EXPECT_TRUE(has(copy, ",(uint16 *)wx80050500); //FB1\n"));  // AIO output 1 at base + 0x400
}

TEST_F(SimLib, AnalogFieldBusChannelArguments) {
    block_rec& ai = make("FBUS_AI", "FB_AI", {9});
    field_rec* group = nullptr;
    for (field_rec& f : ai.fields)
        if (f.name == "RPT") group = &f;
    ASSERT_NE(group, nullptr);
    field_rec producer;
    group->instances[7].producer = &producer;  // AI_G_ connected
    group->instances[7].value = "mr_r[7]";
    group->instances[8].value = rc(0.25);       // AI_O_ a constant
    for (field_rec& f : ai.fields)
        if (f.name == "AI_TYPE") f.value = "\"SIGNED\"";
    sim_fbus_site site;
    run_sources([&] { gen_sim_fbus_ai(ai, site); });
    const std::string copy = file_text("tmp_copy.cpp");
    const size_t at = copy.find("   FbusAi(in1, mr_r[7], 0.25, ");
    ASSERT_NE(at, std::string::npos) << copy;
    EXPECT_TRUE(has(copy.substr(at, copy.find('\n', at) - at), ", 1,(uint16 *)wx80050000); //FB_AI")) << copy;
}

// The CAN module has no watchdog word of its own: one without sub-modules gives the
// host no point, and the run goes on.
TEST_F(SimLib, CanModuleWithoutSubModulesHasNoPoints) {
    block_rec& chassis = make("ORVANT_II", "CHASSIS");
    make("ORV_CAN", "CANMOD");
    for (field_rec& f : chassis.fields)
        if (f.name == "SLOT_2") f.value = "\"CANMOD\"";
    run_sources([] {});
    EXPECT_EQ(file_text("tmp_itab.txt"), "\"CONTROL START\"\n\"END OF VARIABLES\"\n");
    EXPECT_EQ(file_text("tmp_otab.txt"), "\"CONTROL START\"\n\"END OF VARIABLES\"\n");
}

TEST_F(SimLib, ModbusTablesHoldTwoHundredEntries) {
    struct row {
        int slaves, repeats;
        const char* message;
    };
    const row rows[] = {
        {201, 0, "ERROR: Must have less than 200 Modbus Slave Blocks to use Kelvar"},
        {0, 201, "ERROR: Must have less than 200 Modbus Master Repeats to use Kelvar"},
    };
    for (const row& r : rows) {
        modbus_setup_count = r.slaves;
        modpoll_setup_count = r.repeats;
        open_sim_files();
        EXPECT_CODER_EXIT(gen_sim_dll_exports(), 2, r.message);
        TearDown();
        SetUp();
    }
    modbus_setup_count = modpoll_setup_count = 200;
    run_sources([] {});
    const std::string cpp = file_text("tmp_sim.cpp");
    EXPECT_EQ(count(cpp, "   for (int i=0; i<200; i++)\n"), 5);
}

// The field-bus exchange of vosk_freetime: a boolean node of up to 16 channels takes its
// register, more channels go through a buffer; analog inputs and outputs always do.
TEST_F(SimLib, FieldBusNodeCallsOfTheFreeTimeWork) {
    block_rec& m = make("FBUS_M", "FBM", {1, 4});
    make("FBUS_BI", "FB16", {16});
    make("FBUS_BI", "FB17", {17});
    make("FBUS_AIO", "FBX", {2, 1});
    field_rec* rpt = nullptr;
    for (field_rec& f : m.fields)
        if (f.name == "RPT") rpt = &f;
    ASSERT_NE(rpt, nullptr);
    ASSERT_EQ(rpt->instances.size(), 4u);
    const char* names[] = {"\"FB16\"", "", "\"FB17\"", "\"FBX\""};
    for (size_t k = 0; k < 4; ++k) rpt->instances[k].value = names[k];
    run_sources([&] { gen_sim_fbus_m(m); });
    const std::string cpp = file_text("tmp_sim.cpp");
    const size_t decl = cpp.find("typedef unsigned int        PROCESS;\n");
    ASSERT_NE(decl, std::string::npos);
    EXPECT_TRUE(has(cpp.substr(decl),
                    "extern \"C\" PROCESS FB16(void *lpvoid);\nextern \"C\" PROCESS FB17(void *lpvoid);\n"
                    "extern \"C\" PROCESS FBX_i(void *lpvoid);\nextern \"C\" PROCESS FBX_o(void *lpvoid);\n"));
    // The master (one port) takes 0x80050000; FB16 at 0x80050100, FB17 at 0x80050200
    // (two words), FBX at 0x80050300 with its output 0x400 words above. With every
    // port failed the inputs take their defaults and are not read; outputs still move.
    const std::string unless_failed = "   if (FBM_CheckLnkErr() == FALSE)\n      {\n";
    EXPECT_TRUE(has(cpp, "extern \"C\" int FBM_CheckLnkErr(void);\nextern \"C\" void FBM_default(void);\n"));
    EXPECT_TRUE(has(cpp,
                    "   char * Buf;\n   if (FBM_CheckLnkErr() == TRUE)\n      FBM_default();\n" + unless_failed +
                        "   FB16(wx80050100);\n      }\n" + unless_failed +
                        "   Buf=(char *)malloc(4);\n   PackFieldBusData(2, Buf ,*wx80050200,*wx80050201);\n"
                        "   FB17(Buf);\n   free(Buf);\n      }\n" +
                        unless_failed +
                        "   Buf=(char *)malloc(4);\n   PackFieldBusData(2, Buf ,*wx80050300,*wx80050301);\n"
                        "   FBX_i(Buf);\n   free(Buf);\n      }\n"
                        "   Buf=(char *)malloc(2);\n   FBX_o(Buf);\n   UnPackFieldBusData(1, Buf ,wx80050700);\n"
                        "   free(Buf);\n"))
        << cpp;
}

// Without models the exchange routines and the bus access stay empty, and the point
// tables hold their first and last lines.
TEST_F(SimLib, ApplicationWithoutModels) {
    run_sources([] {});
    EXPECT_EQ(file_text("tmp_itab.txt"), "\"CONTROL START\"\n\"END OF VARIABLES\"\n");
    EXPECT_EQ(file_text("tmp_otab.txt"), "\"CONTROL START\"\n\"END OF VARIABLES\"\n");
    const std::string copy = file_text("tmp_copy.cpp");
    EXPECT_TRUE(has(copy, "   //Get the variables here\n   long PreviousCount=0;\n"));
    EXPECT_TRUE(has(copy, "   // Now that the semaphore says it's clear, move the variables\n   return DIC_OK;\n"));
    const std::string rtx = rtx_.text();
    EXPECT_TRUE(has(rtx, "   switch(ti2)\n      {\n      }\n   LeaveCriticalSection(allowIOAccess);\n   return(ti1);\n"));
    EXPECT_TRUE(has(rtx, "   switch(ti2)\n      {\n      }\n   LeaveCriticalSection(allowIOAccess);\n   }\n"));
    EXPECT_LT(rtx.find("QXIO_vmeRdUint16(VMEADDRESS"), rtx.find("QXIO_vmeWrUint16(VMEADDRESS"));
    EXPECT_TRUE(has(file_text("tmp_sim.h"), "#define NUMREADWRITES 4\n"));
}
}  // namespace
