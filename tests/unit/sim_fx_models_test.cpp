// The I/O node models of the simulation library reached from real-time networks: a
// node that two networks list is mapped once, by the listing that finds its
// network-listing counter at 1; a listed block of another type stops the build.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "toolchain/build_driver.h"
#include "simlib/sim_can_models.h"
#include "simlib/sim_fx_models.h"
#include "simlib/sim_lib.h"
#include "can/fx_node.h"
#include "can/rt_can_ntw.h"
#include "core/platform_flags.h"
#include "gen_fixture.h"

namespace {

std::string file_text(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SimFxModels : public gen_fixture {
protected:
    SimFxModels() : gen_fixture({.streams = s_code | s_hdr | s_ram | s_init | s_rt_v | s_rtx | s_serv}) {}
    void SetUp() override {
        gen_fixture::SetUp();
        reset_block_tree();
        reset_sim_state();
        old_dir_ = std::filesystem::current_path();
        char pattern[] = "/tmp/sim_fx_models_test_XXXXXX";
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
        std::filesystem::current_path(old_dir_);
        std::filesystem::remove_all(dir_);
        gen_fixture::TearDown();
    }
    block_rec& make(const char* type, const std::string& name) {
        block_rec* b = insert_block(name);
        b->cname = name;
        add_template_fields(
            *b, type, [&](field_rec& f, const template_field* tf, int, int) { f.value = default_of(tf); },
            [&](const template_field*, size_t) { return 1; });
        return *b;
    }
    // A real-time network listing `node` in its device list.
    block_rec& network(const std::string& name, const std::string& node) {
        block_rec& n = make("RT_CAN_NTW", name);
        n.fields[rt_ntw::RPT_RT_DEV].instances.at(0).value = "\"" + node + "\"";
        return n;
    }
    std::filesystem::path old_dir_, dir_;
};

// Rows of the input table whose block is `block`.
int rows_of(const std::string& itab, const std::string& block) { return count(itab, ",\"" + block + "\",\"x") + count(itab, ",\"" + block + "\",\"o"); }

TEST_F(SimFxModels, ANodeOnTwoRealTimeNetworksIsMappedOnceByItsSecondListing) {
    // An RTD node whose only point is on CH_3, its registers numbered as the
    // generators leave them: the point's two, then the node's 23.
    block_rec& node = make("FX_RTD_8C", "RT");
    block_rec& point = make("FX_RTD", "T3");
    node.fields[73 + 3 * 2].value = "\"T3\"";
    ASSERT_EQ(fx_node_channel_block(node, 3), &point);
    for (int i = 0; i < 2; ++i) next_sim_register(point, false);
    for (int i = 0; i < 23; ++i) next_sim_register(node, false);
    ASSERT_EQ(static_cast<unsigned>(node.work[fx_sim::sim_reg_base]), 0xE0000000u + 16u * 24u);
    node.work[fx_work::node_ntw_count] = 2;
    block_rec& n1 = network("N1", "RT");
    block_rec& n2 = network("N2", "RT");
    std::string after_first;
    open_sim_files();
    gen_sim_rt_can_ntw_nodes(n1);
    // The first listing only counts the node down.
    EXPECT_EQ(node.work[fx_work::node_ntw_count], 1);
    std::fflush(sim_files.tmp_itab);
    after_first = file_text("tmp_itab.txt");
    gen_sim_rt_can_ntw_nodes(n2);
    gen_sim_dll_exports();
    EXPECT_EQ(rows_of(after_first, "RT"), 0);
    EXPECT_EQ(rows_of(after_first, "T3"), 0);
    const std::string itab = file_text("tmp_itab.txt");
    // Mapped once: the point with channel number 3 (index 2 in its call), then the
    // node's status values, the first (0xE0000020) 352 below the node's last register.
    EXPECT_EQ(rows_of(itab, "T3"), 3);
    EXPECT_EQ(rows_of(itab, "RT"), 23);
    EXPECT_TRUE(has(itab, "\"\",\"FX_RTD\",\"\",\"wxE0000000\",\"\",\"T3\",\"oA\",\"AI_DEFAULT\",\"3 - T3 \",\"\",\"\",\"\"\n"));
    EXPECT_TRUE(has(itab, "\"\",\"FX_RTD_8C_ACTIVE\",\"1\",\"wxE0000020\",\"\",\"RT\",\"xB\",\"AI_DEFAULT\","
                          "\"RT ACTIVE (1=true)\",\"\",\"\",\"\"\n"));
    EXPECT_TRUE(has(itab, "\"\",\"FX_RTD_8C_DBS_M2_P2\",\"0\",\"wxE0000180\",\"\",\"RT\",\"xA\",\"AI_DEFAULT\","
                          "\"RT DBS_M2_P2\",\"\",\"\",\"\"\n"));
    const std::string copy = file_text("tmp_copy.cpp");
    EXPECT_EQ(count(copy, "   FX_RTD(in1, in3, 1, 0, 0, (int)*in2, 1, 2,(uint16 *)wxE0000000, (uint16 *)wxE0000010);\n"), 1);
}

TEST_F(SimFxModels, ANodeOnOneRealTimeNetworkIsMappedAtOnceAndOtherDevicesStopTheBuild) {
    block_rec& node = make("FX_BI_16C", "BI");
    for (int i = 0; i < 18; ++i) next_sim_register(node, false);
    node.work[fx_work::node_ntw_count] = 1;
    block_rec& n1 = network("N1", "BI");
    open_sim_files();
    gen_sim_rt_can_ntw_nodes(n1);
    gen_sim_dll_exports();
    EXPECT_EQ(rows_of(file_text("tmp_itab.txt"), "BI"), 18);

    make("CO_SDO", "S1");
    block_rec& n2 = network("N2", "S1");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            gen_sim_rt_can_ntw_nodes(n2);
        },
        ::testing::ExitedWithCode(2), "no model of the CAN block S1 \\(type CO_SDO\\)");
}

}  // namespace
