// The load-sharing blocks PMN_VORB, PMN_GEN and PMN_UTIL on blocks made from the
// built-in templates: the unit record, its inputs in the block code or the real-time
// initialisation, the output addresses, the runtime's start and the start values, the
// Run call; the refusal of a block without a network board; and the generated text
// compiled with the strict flags against the system files and run with doubles of the
// runtime's entries.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "comm/blk_loadshare.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/settings.h"
#include "generators.h"

namespace {

void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

class LoadShare : public gen_fixture {
protected:
    LoadShare() : gen_fixture({.streams = s_code | s_hdr | s_rt_v | s_rtx}) {}
    void SetUp() override {
        reset_block_tree();
        gen_fixture::SetUp();
    }
    void TearDown() override {
        gen_fixture::TearDown();
        reset_block_tree();
    }

    // A block of `type` whose module gave it the base address `base`: outputs read
    // "<prefix>s_<field>", inputs named in `wired` "<prefix>w_<field>" from another
    // block, other inputs `values` or their template default.
    block_rec& make(const char* type, const std::string& name, const std::string& id, unsigned base,
                    const std::map<std::string, std::string>& values, const std::set<std::string>& wired = {},
                    const std::string& prefix = "") {
        block_rec* b = insert_block(name);
        b->cname = id;
        b->work[0] = static_cast<int>(base);
        add_template_fields(*b, type, [&](field_rec& f, const template_field* tf, int pos, int) {
            const std::string dir = tf->direction != nullptr ? tf->direction : "";
            if (pos == 0)
                f.value = "\"40\"";
            else if (wired.count(f.name) != 0) {
                f.producer = &producer_;
                f.value = prefix + "w_" + f.name;
            } else if (values.count(f.name) != 0)
                f.value = values.at(f.name);
            else if (dir == ">" || dir == "=") {
                // Outputs have storage of their own.
                f.value = prefix + "s_" + f.name;
                f.producer = &producer_;
            } else
                f.value = default_of(tf);
        });
        return *b;
    }

    field_rec producer_;
};

const std::map<std::string, std::string> k_vorb_values = {{"NODE_NUM", "3"}, {"PF", "0.8"}, {"LOAD", "50.0"}};

// All of PMN_VORB's lines with constant inputs: only the Run call is block code.
TEST_F(LoadShare, VorbWithConstantInputs) {
    block_rec& b = make("PMN_VORB", "LS.VORB", "LS_VORB_4", 0x12F00000u, k_vorb_values);
    ASSERT_TRUE(generate_block("PMN_VORB", b, code_pass::groups));
    EXPECT_EQ(rt_v_.text(), "struct sPmnVorb   LS_VORB_4_vars;\n");
    EXPECT_EQ(hdr_.text(), "extern struct sPmnVorb   LS_VORB_4_vars;\n");
    EXPECT_EQ(code_.text(), "RunPmnVorb(&LS_VORB_4_vars, TRUE);\n");
    EXPECT_EQ(rtx_.text(),
              "\n"
              "LS_VORB_4_vars.node_num     = 3;\n"
              "LS_VORB_4_vars.pf = 0.8;\n"
              "LS_VORB_4_vars.load = 50.0;\n"
              "LS_VORB_4_vars.load_share = FALSE;\n"
              "LS_VORB_4_vars.pf_share = FALSE;\n"
              "LS_VORB_4_vars.process_master = FALSE;\n"
              "LS_VORB_4_vars.breaker_closed = FALSE;\n"
              "LS_VORB_4_vars.deadbus = FALSE;\n"
              "LS_VORB_4_vars.db_request = FALSE;\n"
              "LS_VORB_4_vars.db_grant = &s_DB_GRANT;\n"
              "LS_VORB_4_vars.process_slave = &s_PROC_SLAVE;\n"
              "LS_VORB_4_vars.volt_raise = &s_VOLT_RAISE;\n"
              "LS_VORB_4_vars.volt_lower = &s_VOLT_LOWER;\n"
              "LS_VORB_4_vars.net_nodes = &s_NET_NODES;\n"
              "LS_VORB_4_vars.ls_nodes = &s_LS_NODES;\n"
              "LS_VORB_4_vars.pf_nodes = &s_PF_NODES;\n"
              "LS_VORB_4_vars.brkr_nodes = &s_BRKR_NODES;\n"
              "LS_VORB_4_vars.sys_pf = &s_SYS_PF;\n"
              "LS_VORB_4_vars.sys_load = &s_SYS_LOAD;\n"
              "LS_VORB_4_vars.sync_bias = &s_SYNC_BIAS;\n"
              "\n/* PMN_VORB(chan1) BLOCK NAME - LS_VORB_4 */\n"
              "\n  InitPmnVorb(prio_COMMUNICATIONS,0x12F00000);\n\n"
              "s_DB_GRANT = FALSE;\n"
              "s_PROC_SLAVE = FALSE;\n"
              "s_VOLT_RAISE = FALSE;\n"
              "s_VOLT_LOWER = FALSE;\n"
              "s_NET_NODES = 0;\n"
              "s_LS_NODES = 0;\n"
              "s_PF_NODES = 0;\n"
              "s_BRKR_NODES = 0;\n"
              "s_SYS_PF = RC_0_0;\n"
              "s_SYS_LOAD = RC_0_0;\n"
              "s_SYNC_BIAS = RC_0_0;\n");
}

// Connected inputs follow their fields on every pass, before the Run call, which hands
// the enable to the runtime as it is; the utility's comment names the block and its
// node line has one blank; sys_num_id is taken as an unsigned word.
TEST_F(LoadShare, ConnectedInputsTheUtilityAndTheGenerator) {
    block_rec& u = make("PMN_UTIL", "MAINS.U", "MAINS_U_2", 0x3F00000u,
                        {{"PF_CMD", "1.0"}, {"LOAD_CMD", "2.0"}, {"SYNC_BIAS", "0.0"}, {"P_DEMAND", "5.0"},
                         {"P_DMD_UNIT", "2"}, {"Q_DEMAND", "1.0"}, {"Q_DMD_UNIT", "2"}, {"B_ENABLE", "FALSE"}},
                        {"NODE_NUM", "SS_GS16", "T_BKR_Z_IN"});
    ASSERT_TRUE(generate_block("PMN_UTIL", u, code_pass::groups));
    EXPECT_EQ(code_.text(),
              "MAINS_U_2_vars.node_num = w_NODE_NUM;\n"
              "MAINS_U_2_vars.ss_genset16 = w_SS_GS16;\n"
              "MAINS_U_2_vars.tie_brkr_Z_in = w_T_BKR_Z_IN;\n"
              "RunPmnUtility(&MAINS_U_2_vars, FALSE);\n");
    const std::string rtx = rtx_.text();
    EXPECT_FALSE(has(rtx, "node_num"));
    EXPECT_TRUE(has(rtx, "MAINS_U_2_vars.real_P_demand_units = 2;\n"));
    EXPECT_TRUE(has(rtx, "MAINS_U_2_vars.sys_num_id = (unsigned int *) &s_SYS_NUM_ID;\n"));
    EXPECT_TRUE(has(rtx, "MAINS_U_2_vars.err_num = &s_ERR_NUM;\n\n/* PMN_UTIL(chan1) BLOCK NAME - MAINS.U */\n"
                         "\n  InitPmnUtility(prio_COMMUNICATIONS,0x3F00000);\n\ns_TIE_BRKR_W = FALSE;\n"));
    EXPECT_TRUE(has(rtx, "s_MC_BKRS = 0;\ns_ONLINE_DMD = RC_0_0;\n"));
    EXPECT_FALSE(has(rtx, "s_GRP_BKRS = ")) << "no start value";
    EXPECT_TRUE(has(rtx, "s_M_IN_CTL = FALSE;\ns_M_CTL = FALSE;\ns_SM_IN_CTL = FALSE;\n"));
    EXPECT_EQ(count(rtx, "MAINS_U_2_vars."), 47 - 3 + 36);

    captured code;
    output_streams.current_block = code.file();
    block_rec& g = make("PMN_GEN", "G1", "G1_5", 0x1F00000u,
                        {{"NODE_NUM", "1"}, {"PF", "0.9"}, {"LOAD", "1.0"}, {"CAPACITY", "100.0"}, {"PWR_UNITS", "2"},
                         {"IN_S_BIAS", "0.0"}, {"RUN_HOURS", "10"}, {"SS_ARB_ALG", "5"}},
                        {"B_ENABLE"});
    ASSERT_TRUE(generate_block("PMN_GEN", g, code_pass::groups));
    EXPECT_EQ(code.text(), "RunPmnGenerator(&G1_5_vars, w_B_ENABLE);\n");
    EXPECT_TRUE(has(rtx_.text(), "G1_5_vars.node_num     = 1;\nG1_5_vars.pf = 0.9;\n"));
    EXPECT_TRUE(has(rtx_.text(), "\n/* PMN_GEN(chan1) BLOCK NAME - G1_5 */\n\n  InitPmnGenerator(prio_COMMUNICATIONS,0x1F00000);\n"));
    EXPECT_TRUE(has(rtx_.text(), "s_OL_D_UNITS = 1;\ns_ONLINE_CAP = RC_0_0;\ns_OL_C_UNITS = 1;\n"));
    EXPECT_TRUE(has(rtx_.text(), "s_ERR_NUM = 0;\ns_SYS_NUM_ID = 0;\ns_SM_IN_CTL = FALSE;\n"));
    EXPECT_FALSE(generate_block("PMN_TENK", g, code_pass::groups));
}

// A block that no power-sensing module names has no network board to open; a
// required input left empty is refused as everywhere.
TEST_F(LoadShare, Refusals) {
    block_rec& b = make("PMN_VORB", "V", "V_1", 0, k_vorb_values);
    EXPECT_EXIT((console_to_stderr(), generate_block("PMN_VORB", b, code_pass::groups)), ::testing::ExitedWithCode(2),
                "ERROR:  PMN_VORB block -V- is named by no power-sensing module \\(ORV_OSTRL\\): the load-sharing\n"
                "        network has no board. Name the block in the PMN field of its ORV_OSTRL module.\n");
    block_rec& g = make("PMN_GEN", "G", "G_1", 0x1F00000u, {{"NODE_NUM", "1"}});
    EXPECT_EXIT((console_to_stderr(), generate_block("PMN_GEN", g, code_pass::groups)), ::testing::ExitedWithCode(2),
                "Error:  Block G: field PF is required and holds no value.\n");
}

int run_and_wait(const std::vector<std::string>& argv, const std::string& out_file) {
    pid_t pid = fork();
    if (pid == 0) {
        FILE* out = std::freopen(out_file.c_str(), "w", stdout);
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

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The C declaration of a field's storage by its template type.
std::string declaration(const field_rec& f) {
    const char type = f.tfield->values->text[0];
    return std::string(type == 'A' ? "REAL " : type == 'B' ? "QXBOOLEAN " : "INTEGER ") + f.value + ";\n";
}

// The three blocks' text with the generated header and definitions, the real-time
// initialisation and the pass, compiled with the strict flags against the system
// files; doubles of the runtime's entries check the record the generated code wired:
// the inputs' values, and outputs written through the recorded addresses reach the
// block's fields.
TEST_F(LoadShare, GeneratedCodeCompilesStrictlyAndWiresTheRecords) {
    std::vector<block_rec*> blocks = {
        &make("PMN_VORB", "V", "V_1", 0x12F00000u, k_vorb_values, {"LOAD"}, "v"),
        &make("PMN_GEN", "G", "G_2", 0x1F00000u,
              {{"NODE_NUM", "2"}, {"PF", "0.9"}, {"LOAD", "1.0"}, {"CAPACITY", "100.0"}, {"PWR_UNITS", "2"},
               {"IN_S_BIAS", "0.0"}, {"RUN_HOURS", "10"}, {"SS_ARB_ALG", "5"}},
              {"B_ENABLE", "CAPACITY"}, "g"),
        &make("PMN_UTIL", "U", "U_3", 0x3F00000u,
              {{"NODE_NUM", "7"}, {"PF_CMD", "1.0"}, {"LOAD_CMD", "2.0"}, {"SYNC_BIAS", "0.0"}, {"P_DEMAND", "5.0"},
               {"P_DMD_UNIT", "2"}, {"Q_DEMAND", "1.0"}, {"Q_DMD_UNIT", "2"}, {"SS_GS3", "TRUE"}},
              {}, "u")};
    std::string vars;
    for (block_rec* b : blocks) {
        ASSERT_TRUE(generate_block(b->tmpl->name, *b, code_pass::groups));
        for (const field_rec& f : b->fields)
            if (f.producer != nullptr && f.tfield->kind == 0) vars += declaration(f);
    }
    const char* const doubles = R"(
static unsigned int bases[3];
void InitPmnVorb(int priority, unsigned int base) { (void)priority; bases[0] = base; }
void InitPmnGenerator(int priority, unsigned int base) { (void)priority; bases[1] = base; }
void InitPmnUtility(int priority, unsigned int base) { (void)priority; bases[2] = base; }
void RunPmnVorb(struct sPmnVorb *r, int enable) {
  printf("vorb %d %.2f %.1f %d %X\n", (int)r->node_num, r->pf, r->load, enable, bases[0]);
  *r->sys_load = r->load * 2; *r->db_grant = TRUE; *r->brkr_nodes = 5;
}
void RunPmnGenerator(struct sPmnGenerator *r, int enable) {
  printf("gen %d %.1f %d %d %d %X\n", (int)r->node_num, r->capacity, (int)r->arbitration_algorithm, enable,
         (int)*r->ol_d_units_check, bases[1]);
  *r->sys_num_id = 0xFFFFFFFFu; *r->online_capacity = 12.5f;
}
void RunPmnUtility(struct sPmnUtility *r, int enable) {
  printf("util %d %d %d %.1f %d %X\n", (int)r->node_num, (int)r->ss_genset3, (int)r->ss_genset4,
         r->real_P_demand, enable, bases[2]);
  *r->grp_brkr = 9;
}
)";
    // The generator's double reads OL_D_UNITS through a name of the test's own.
    std::string doubles_text = doubles;
    const std::string probe = "(int)*r->ol_d_units_check";
    doubles_text.replace(doubles_text.find(probe), probe.size(), "(int)gs_OL_D_UNITS");

    const std::string dir = host_make_private_dir("coder_ls_");
    ASSERT_FALSE(dir.empty());
    {
        std::ofstream c(dir + "/ls.c");
        c << "#include <stdio.h>\n#include \"qxos.h\"\n#include \"Conf.h\"\n#include \"Sys.h\"\n"
             "#include \"QXLoadShare.h\"\n"
          << "REAL RC_0_0 = 0.0f;\n"
          << vars << hdr_.text() << rt_v_.text() << doubles_text << "void RTinit_blks(void)\n{\n"
          << rtx_.text() << "}\nvoid pass(void)\n{\n"
          << code_.text()
          << "}\nint main(void)\n{\n  vw_LOAD = 40.0f; gw_B_ENABLE = TRUE; gw_CAPACITY = 250.0f;\n"
             "  RTinit_blks();\n  pass();\n"
             "  printf(\"outputs %.1f %d %d %u %.1f %d %d\\n\", vs_SYS_LOAD, (int)vs_DB_GRANT, (int)vs_BRKR_NODES,\n"
             "         (unsigned)gs_SYS_NUM_ID, gs_ONLINE_CAP, (int)us_GRP_BKRS, (int)us_TOT_Q_UNIT);\n"
             "  return 0;\n}\n";
    }
    const std::vector<std::string> cc = {"/usr/bin/cc",
                                         "-std=gnu99",
                                         "-Wall",
                                         "-Werror",
                                         "-Werror=implicit-function-declaration",
                                         "-Werror=incompatible-pointer-types",
                                         "-Werror=int-conversion",
                                         "-I" + std::string(PROJECT_SOURCE_DIR) + "/sysfiles",
                                         dir + "/ls.c",
                                         "-o",
                                         dir + "/ls"};
    ASSERT_EQ(run_and_wait(cc, dir + "/cc.txt"), 0) << read_file(dir + "/cc.txt") << read_file(dir + "/ls.c");
    ASSERT_EQ(run_and_wait({dir + "/ls"}, dir + "/run.txt"), 0) << read_file(dir + "/run.txt");
    const std::string out = read_file(dir + "/run.txt");
    host_remove_tree(dir);
    EXPECT_TRUE(has(out, "vorb 3 0.80 40.0 1 12F00000\n")) << out;
    EXPECT_TRUE(has(out, "gen 2 250.0 5 1 1 1F00000\n")) << out;
    EXPECT_TRUE(has(out, "util 7 1 0 5.0 1 3F00000\n")) << out;
    EXPECT_TRUE(has(out, "outputs 80.0 1 5 4294967295 12.5 9 1\n")) << out;
}

}  // namespace
