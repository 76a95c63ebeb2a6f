// The glue passes of the main flow with neighbour counts that no block of this build
// can set yet: task-id arrays of Ethernet global data, the actuator-correction reload
// task, the object list with extra block files and models; and that every section
// stream the glue opens is removed when the glue is done.
#include <gtest/gtest.h>

#include <string>

#include "blocks/blk_act_corr.h"
#include "blocks/blk_gdx.h"
#include "blocks/blk_usercode.h"
#include "core/codegen.h"
#include "driver/assembly.h"
#include "core/outfiles.h"
#include "core/passes.h"
#include "core/platform_flags.h"
#include "core/sections.h"
#include "core/settings.h"

namespace {
// Flushing before the rewind matters because the glue has just been writing to the same stream.
// The stream must be open, and it is left at its end, so later writes would append.
std::string read_all(FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buf[512];
    // Appending by count keeps a short last chunk exact; fread returns 0 at the end of the file,
    // which ends the loop.
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    return text;
}

// An empty piece is found in any text, so a row that expects nothing has to be checked in another
// way than by passing an empty string.
bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// These are addresses of the global handles, not the handles themselves: SetUp stores a new file
// through them and TearDown closes whatever they hold by then.
FILE** const k_streams[] = {&output_streams.tmp_hdr,  &output_streams.tmp_ram,  &output_streams.tmp_init,
                            &output_streams.tmp_rt_v, &output_streams.tmp_rtx,  &output_streams.tmp_qxsp,
                            &output_streams.cf,       &output_streams.ld,       &output_streams.working,
                            &output_streams.hmi_database};

// The table tests call TearDown and SetUp by hand for each row, so both must be repeatable. The
// state lives in globals of the program, and whatever is not reset here leaks into the next row.
class Glue : public ::testing::Test {
protected:
    void SetUp() override {
        // A temporary file is open for both writing and reading, so read_all can read back what
        // the glue wrote. The system deletes it on close.
        for (FILE** h : k_streams) *h = std::tmpfile();
        reset_platform_flags();
        simulate_mode = 0;
        gdx_consumer_count = 0;
        gdx_producer_count = 0;
        act_corr_count = 0;
        matlab_models.clear();
        codegen_pos = codegen_position{};
    }
    void TearDown() override {
        // The glue may have closed a stream already: hmi_database is null after a run, so this
        // call also meets null handles.
        for (FILE** h : k_streams) close_stream(h);
        // Slots 1 to 19 are the extra block files; 19 is also the largest number that a test row
        // opens.
        for (int n = 1; n < 20; ++n) close_stream(&output_streams.block_files[n]);
        // These two sections outlive run_glue, as the last test checks, so they are removed by
        // hand here.
        remove_section(f_kill);
        remove_section(f_Hmi_Data_Name);
        // The gather sections stay open only after an Orvant II run; on the other rows they are
        // already closed when this loop reaches them.
        for (int rg = k_first_section_rg; rg <= k_last_section_rg; ++rg) {
            remove_section(f_Co_FX_Plus_iogather[rg]);
            remove_section(f_Co_FX_Plus_RTN_gather[rg]);
            remove_section(f_Co_FX_Plus_RTN_ws[rg]);
        }
        reset_platform_flags();
        simulate_mode = 0;
        gdx_consumer_count = 0;
        gdx_producer_count = 0;
        act_corr_count = 0;
        matlab_models.clear();
        codegen_pos = codegen_position{};
    }
    // The glue passes of one run, in the order of the main flow.
    static void run_glue() {
        // The tests read the output streams only after the five passes have run, because the
        // sections are opened, finished and appended in separate steps.
        open_first_section_streams();
        open_second_section_streams_and_glue();
        finish_glue_sections();
        append_remaining_sections();
        write_linker_files();
    }
};

// Each array has one element more than its count, so 3 consumers give [4] and none still gives
// [1]. The extern appears only for a count of at least one. The initializer ={0} shows up in the
// simulate row with tasks, but not in the simulate row without them.
TEST_F(Glue, GlobalDataTaskIdArrays) {
    struct row {
        int consumers, producers;
        bool simulate;
        const char* ram;
        const char* hdr;  // the externs, in order; null: none
    } rows[] = {
        {0, 0, false, "QXOS_PROCESSID _GDXConsumerID[1];\nQXOS_PROCESSID _GDXProducerID[1];\n", nullptr},
        {0, 0, true, "QXOS_PROCESSID _GDXConsumerID[1];\nQXOS_PROCESSID _GDXProducerID[1];\n", nullptr},
        {1, 0, false, "QXOS_PROCESSID _GDXConsumerID[2];\nQXOS_PROCESSID _GDXProducerID[1];\n",
         "extern QXOS_PROCESSID _GDXConsumerID[2];\n"},
        {3, 2, true, "QXOS_PROCESSID _GDXConsumerID[4]={0};\nQXOS_PROCESSID _GDXProducerID[3]={0};\n",
         "extern QXOS_PROCESSID _GDXConsumerID[4];\nextern QXOS_PROCESSID _GDXProducerID[3];\n"},
        {0, 5, false, "QXOS_PROCESSID _GDXConsumerID[1];\nQXOS_PROCESSID _GDXProducerID[6];\n",
         "extern QXOS_PROCESSID _GDXProducerID[6];\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.consumers << " consumers, " << r.producers << " producers, simulate "
                                        << r.simulate);
        // gtest has already run SetUp before the first row, so the row starts by closing those
        // streams. The settings below must follow SetUp, which zeroes them.
        TearDown();
        SetUp();
        simulate_mode = r.simulate ? 1 : 0;
        gdx_consumer_count = r.consumers;
        gdx_producer_count = r.producers;
        run_glue();
        const std::string ram = read_all(output_streams.tmp_ram);
        const std::string hdr = read_all(output_streams.tmp_hdr);
        EXPECT_TRUE(has(ram, r.ram)) << ram;
        // Rows without an expected header text rest on the two name checks below.
        if (r.hdr != nullptr) {
            EXPECT_TRUE(has(hdr, r.hdr)) << hdr;
        }
        // The name must be in the header exactly when its count is not zero. With 1 consumer and 0
        // producers this catches an extern for the empty producer array.
        EXPECT_EQ(has(hdr, "_GDXConsumerID"), r.consumers >= 1);
        EXPECT_EQ(has(hdr, "_GDXProducerID"), r.producers >= 1);
    }
}

// The reload task is expected when there is a correction and the run is either 5200 or simulate.
// On 5200 its block runs under the VmeMasterController condition; in simulate the same braces
// stand without it.
TEST_F(Glue, ActuatorCorrectionReloadTask) {
    const std::string head =
        "QXOS_PROCESS ActCorrReloadTask(void *pParam)\n   {\n   int ti1;\n\n"
        "   QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);\n   QXOS_SleepMillisec(1000);\n";
    // The bound is a variable of the generated program, so this text is the same for one
    // correction and for two.
    const std::string loop = "      for (ti1=0; ti1 < num_of_act_corrs; ti1++)\n         StartActCorrectionBlock(ti1,0);\n";
    const std::string tail =
        "      }\n   while(1)\n      {\n      QXOS_SleepMillisec(100);\n      }\n   }\n\n";
    struct row {
        const char* what;
        bool cpu_5200, simulate;
        int corrections;
        std::string task;  // the text in tmp_qxsp.c; empty: not there
    } rows[] = {
        {"5200, one correction", true, false, 1, head + "   if (VmeMasterController == TRUE)\n      {\n" + loop + tail},
        {"simulate, two corrections", false, true, 2, head + "      {\n" + loop + tail},
        {"5200, no correction", true, false, 0, ""},
        {"no platform, one correction", false, false, 1, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        platform_flags.cpu_5200_family = r.cpu_5200 ? 1 : 0;
        platform_flags.cpu_kind = r.cpu_5200 ? 2 : 0;
        simulate_mode = r.simulate ? 1 : 0;
        act_corr_count = r.corrections;
        run_glue();
        const std::string qxsp = read_all(output_streams.tmp_qxsp);
        // Absence is checked by the task's name, since a search for the empty text would succeed
        // on any output.
        if (r.task.empty()) {
            EXPECT_FALSE(has(qxsp, "ActCorrReloadTask")) << qxsp;
        } else {
            EXPECT_TRUE(has(qxsp, r.task)) << qxsp;
        }
    }
}

// The list starts with nine fixed objects, followed by one TMP_blk object per extra file and then
// the models. The whole text is compared, so a wrong order or a surplus entry fails too.
TEST_F(Glue, ObjectListClosesTheExtraBlockFilesAsItListsThem) {
    struct row {
        const char* what;
        bool cpu_5200;
        int extra_files;
        std::string tail;  // after the fixed objects
    } rows[] = {
        {"no extra file, models without 5200", false, 0, ""},
        {"two extra files and models on 5200", true, 2, "TMP_blk1.o\nTMP_blk2.o\nmodelA.a\nmodelB.a\n"},
        {"nineteen extra files", false, 19, ""},
    };
    // The rows are not const because the tail for nineteen files is built inside the loop.
    for (row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        platform_flags.cpu_5200_family = r.cpu_5200 ? 1 : 0;
        // The models are set in each row but expected only on 5200, so the other two rows prove
        // that they are left out.
        matlab_models = {{"modelA", 6}, {"modelB", 4}};
        // This is the highest extra file number in use: with 2, slots 1 and 2 hold open files and
        // the list names TMP_blk1.o and TMP_blk2.o.
        codegen_pos.block_file = r.extra_files;
        // Real files are opened so that the null check after the run shows that the glue closed
        // them.
        for (int n = 1; n <= r.extra_files; ++n) output_streams.block_files[n] = std::tmpfile();
        if (r.extra_files == 19)
            for (int n = 1; n <= 19; ++n) r.tail += "TMP_blk" + std::to_string(n) + ".o\n";
        run_glue();
        EXPECT_EQ(read_all(output_streams.ld),
                  "TMP_blk.o\nTMP_serv.o\nTMP_init.o\nTMP_rt.o\nTMP_rtx.o\nTMP_rt_v.o\nTMP_qxsp.o\nTMP_ee.o\nTMP_ram.o\n" +
                      r.tail);
        for (int n = 1; n < 20; ++n) EXPECT_EQ(output_streams.block_files[n], nullptr) << n;
        EXPECT_EQ(output_streams.hmi_database, nullptr);
    }
}

TEST_F(Glue, EverySectionTheGlueOwnsIsRemoved) {
    struct row {
        const char* what;
        bool orvant, simulate;
    } rows[] = {{"no platform", false, false}, {"ORVANT_II", true, false}, {"simulate", false, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        platform_flags.orvant_ii_platform = r.orvant ? 1 : 0;
        simulate_mode = r.simulate ? 1 : 0;
        run_glue();
        // Pointers are needed here because the checks read the global sections themselves, after
        // the passes have changed them.
        const section_stream* owned[] = {
            &f_ACur, &f_Co_FX_Plus_WS, &f_Co_FX_Plus_Init, &f_Co_FX_Plus_Rt_Ntw, &f_Coder_New_App_ee_init,
            &f_init_routines, &f_InitEthPorts, &f_dig_drvr, &f_special_case, &f_mod_init, &f_init_mods,
            &f_ConvertToSlot, &f_sio_control, &f_reset_io_modules, &f_reset_orvant_modules, &f_iolock_broadcast,
            &f_mft_broadcast, &f_key_broadcast, &f_shm_members, &f_shm_pointers, &f_TCPMods, &f_adds, &f_blk_bools,
            &f_resync_rmts, &f_ee_checksum, &f_actcorr, &f_act_corr_tabs};
        for (const section_stream* s : owned) {
            // A removed section has neither an open handle nor a name left; both are checked,
            // since closing the file alone would leave the name behind.
            EXPECT_EQ(s->f, nullptr);
            EXPECT_TRUE(s->name.empty()) << s->name;
        }
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(f_chassis_a[c].f, nullptr) << c;
            EXPECT_EQ(f_chassis_b[c].f, nullptr) << c;
        }
        for (int rg = k_first_section_rg; rg <= k_last_section_rg; ++rg) {
            EXPECT_EQ(f_Co_FX_Plus_Rg[rg].f, nullptr) << rg;
            // The gather streams stay for the scheduler of the Orvant II platform.
            EXPECT_EQ(f_Co_FX_Plus_iogather[rg].f != nullptr, r.orvant) << rg;
            // Both RTN streams follow the same rule as the I/O gather stream: open after an Orvant
            // II run, closed on the other two rows.
            EXPECT_EQ(f_Co_FX_Plus_RTN_gather[rg].f != nullptr, r.orvant) << rg;
            EXPECT_EQ(f_Co_FX_Plus_RTN_ws[rg].f != nullptr, r.orvant) << rg;
        }
        // The stop section and the logged-tunable names belong to later passes.
        EXPECT_NE(f_kill.f, nullptr);
        // TearDown removes this section and f_kill, so leaving them open here does not carry them
        // into the next row.
        EXPECT_NE(f_Hmi_Data_Name.f, nullptr);
    }
}
}  // namespace
