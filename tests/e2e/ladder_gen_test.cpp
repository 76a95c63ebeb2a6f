// The ladder-logic side of the generated program: the ladder tables and program
// banks of an LL_VALUES block, the ladder task start-up and its refusals.
#include <gtest/gtest.h>

#include <string>

#include "cdr_builder.h"
#include "harness.h"

namespace {

// Plain substring search, so a match may start in the middle of a generated line. Expected texts
// that end in \n pin the end of the line, which is how "num_ll_b = 500;\n" is told from a longer
// statement.
bool has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

// An application with a CPU board, a UDP port and an LL_VALUES block fed by it.
cdr_app ladder_app(const std::map<std::string, std::string>& ll, bool with_tcp = false) {
    cdr_app app;
    app.sys_info();
    // With with_tcp the CPU's RPT2 list gets a second ETHER_ entry naming T1, but the T1 block
    // itself is not added here; the refusal test that passes true adds it afterwards.
    if (with_tcp)
        app.block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{{"ETHER_", "U1"}}, {{"ETHER_", "T1"}}}}});
    else
        app.block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{{"ETHER_", "U1"}}}}});
    app.block("UDP_P", "U1", 5,
              {{"S_PORT", "\"5050\""}, {"RMT_IP_1", "0"}, {"RMT_IP_2", "0"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "0"},
               {"RMT_PORT", "0"}});
    // The caller's settings are laid over this default by key, so a row with PORT_1 set to
    // "T1.TCP_P" replaces the UDP source instead of adding a second one.
    std::map<std::string, std::string> values = {{"PORT_1", "U1.UDP_P"}};
    for (const auto& [k, v] : ll) values[k] = v;
    app.block("LL_VALUES", "LL", 7, values,
              {{"RPTb", {{{"B_C_", "b"}}}}, {"RPTr", {{{"R_C_", "r"}}}}, {"RPTi", {{{"I_C_", "i"}}}}});
    return app;
}

// The generated files land in the same work_dir, so callers keep d alive and read tmp_init.c and
// the others from it after this returns. The exit code is left for the caller to check, since the
// refusal test expects a failing one.
run_result generate(work_dir& d, const cdr_app& app) {
    d.write("APP.CDR", app.text());
    return run_coder({"APP", "AUTORUN"}, "", d);
}

TEST(LadderGen, WithoutTheBlockTheTablesHaveOneElementAndNoBanks) {
    work_dir d;
    cdr_app app;
    app.sys_info();
    const run_result r = generate(d, app);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string init = d.read("tmp_init.c"), hdr = d.read("tmp_hdr.h"), ram = d.read("tmp_ram.c");
    const std::string rtv = d.read("tmp_rt_v.c");
    // One letter per ladder table. Each count must agree across three outputs: declared extern in
    // the header, defined in tmp_rt_v.c and set to 1 in tmp_init.c.
    for (char c : {'i', 'b', 'r', 't', 'c'}) {
        const std::string l(1, c);
        EXPECT_TRUE(has(hdr, "extern int num_ll_" + l + ";\n")) << c;
        EXPECT_TRUE(has(rtv, "int num_ll_" + l + ";\n")) << c;
        EXPECT_TRUE(has(init, "num_ll_" + l + " = 1;\n")) << c;
    }
    EXPECT_TRUE(has(init, "ll_expected = FALSE;\n"));
    // Without the block the one-element arrays are defined in tmp_ram.c; with it, the next test
    // finds the full-size ones in tmp_rt_v.c.
    EXPECT_TRUE(has(ram, "int ll_expected=FALSE,LLMemType;\n"));
    for (const char* def : {"QXBOOLEAN ll_b[1];\n", "REAL    ll_r[1];\n", "INTEGER ll_i[1];\n",
                            "struct timer_rec ll_t[1];\n", "struct counter_rec ll_c[1];\n"})
        EXPECT_TRUE(has(ram, def)) << def;
    EXPECT_FALSE(has(init, "init_ll_ram();"));
    EXPECT_FALSE(has(init, "LLNVBaseA"));
    EXPECT_FALSE(has(init, "ll_task("));
}

TEST(LadderGen, DefaultsGiveBanksArraysAndTheTaskCall) {
    work_dir d;
    const run_result r = generate(d, ladder_app({}));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string init = d.read("tmp_init.c"), hdr = d.read("tmp_hdr.h"), rtv = d.read("tmp_rt_v.c");
    // Both banks have the same size, written in decimal for A and in hex for B: 0xa0000 is 10 *
    // 65536 = 655360. The free calls checked further down use the decimal form for both.
    for (const char* l : {"   init_ll_ram();\n", "   if ((LLNVBaseA = QXOS_GetMem(655360)) == NULL)\n",
                          "   if ((LLNVBaseB = QXOS_GetMem(0xa0000)) == NULL)\n",
                          "      SendAppEvent(RA_SYSTEM_ERROR, \"FATAL ERROR: Not Enough RAM available for LadderLogic\");\n",
                          "   }\n\nvoid init_ll_ram()\n   {\n", "   num_ll_b = 500;\n", "   num_ll_i = 200;\n",
                          "   num_ll_t = 100;\n", "   zero_mem((char *)ll_b, sizeof(ll_b));\n",
                          "   zero_mem((char *)ll_c, sizeof(ll_c));\n", "   ll_expected = TRUE;\n",
                          "      printf(\"ERROR:  Not enough RAM for LadderLogic.\\n\");\n"})
        EXPECT_TRUE(has(init, l)) << l;
    EXPECT_TRUE(has(init, "   init_REAL_mem(ll_r, 500, RC_0_0);\n")) << init;
    EXPECT_TRUE(has(init, ",0xE0800000,0x300000,&")) << init;
    EXPECT_TRUE(has(init, ",FALSE,&")) << "AUTO_START";
    // The 10000 is the default rung count: the NUM_RUNGS row of the next test turns this same
    // argument into 7.
    EXPECT_TRUE(has(init, ",TRUE,10000,1) == FALSE)\n")) << init;
    // The init_ll_ram body holds the mw_ tables too, so a reset clears them.
    EXPECT_LT(init.find("void init_ll_ram()"), init.find("zero_mem((char *)mw_b"));
    for (const char* l : {"extern QXBOOLEAN          ll_b[500];\n", "extern REAL               ll_r[500];\n",
                          "extern INTEGER            ll_i[200];\n", "extern struct timer_rec   ll_t[100];\n",
                          "extern struct counter_rec ll_c[100];\n", "extern int ApplicationInitedOK;\n"})
        EXPECT_TRUE(has(hdr, l)) << l;
    for (const char* l : {"QXBOOLEAN ll_b[500];\n", "REAL    ll_r[500];\n", "struct counter_rec ll_c[100];\n"})
        EXPECT_TRUE(has(rtv, l)) << l;
    // The stop code ends the ladder tasks before it frees their banks.
    const size_t close = rtv.find("   CloseLLMemory();\n"), free_a = rtv.find("      QXOS_FreeMem(LLNVBaseA,655360);\n");
    // Both positions are asserted before they are compared because npos is the largest size_t: a
    // missing free call would otherwise satisfy close < free_a.
    ASSERT_NE(close, std::string::npos) << rtv;
    ASSERT_NE(free_a, std::string::npos) << rtv;
    EXPECT_LT(close, free_a);
    EXPECT_TRUE(has(rtv, "      QXOS_FreeMem(LLNVBaseB,655360);\n"));
    const std::string sym = d.read("APP.SYM");
    EXPECT_TRUE(has(sym, "$ Ladder logic array sizes:\n   ll_b count = 500\n")) << sym;
    EXPECT_TRUE(has(sym, "   ll_c count = 100\n# End of Ladder Logic array sizes.\n"));
}

TEST(LadderGen, SettingsChangeSizesAndTheSecondPort) {
    // Each row overrides some block settings, then lists text that tmp_init.c must contain and
    // text it must not.
    struct row {
        std::map<std::string, std::string> ll;
        std::vector<std::string> present, absent;
    };
    // The bank sizes again pair decimal with hex: 2621440 is 0x280000 and 1310720 is 0x140000. A
    // second port yields two start calls, one with FALSE and one with TRUE before the rung count,
    // whereas the single-port NUM_RUNGS row must show no FALSE one. The flags are given as both
    // "true" and "TRUE", so either case has to be accepted.
    const row rows[] = {
        {{{"MEM_SIZE", "\"2.45MEG\""}}, {"QXOS_GetMem(2621440)", "QXOS_GetMem(0x280000)"}, {}},
        {{{"MEM_SIZE", "\"1.28MEG\""}}, {"QXOS_GetMem(1310720)", "QXOS_GetMem(0x140000)"}, {}},
        {{{"LL_T_CNT", "0"}}, {"num_ll_t = 1;\n"}, {"zero_mem((char *)ll_t"}},
        {{{"USE_PORT_2", "true"}, {"PORT_2", "U1.UDP_P"}, {"AUTO_START", "TRUE"}},
         {",TRUE,&", ",FALSE,10000,1) == FALSE)\n", ",TRUE,10000,1) == FALSE)\n"}, {}},
        {{{"NUM_RUNGS", "7"}}, {",TRUE,7,1) == FALSE)\n"}, {",FALSE,10000"}},
    };
    for (const row& r : rows) {
        // A fresh directory per row keeps one run's tmp_init.c from satisfying the checks of the
        // next.
        work_dir d;
        const run_result g = generate(d, ladder_app(r.ll));
        ASSERT_EQ(g.exit_code, 0) << g.output;
        const std::string init = d.read("tmp_init.c");
        for (const std::string& l : r.present) EXPECT_TRUE(has(init, l)) << l << "\n" << init;
        for (const std::string& l : r.absent) EXPECT_FALSE(has(init, l)) << l;
    }
    // A zero count gives the one-element table.
    work_dir d;
    // The loop above reads only tmp_init.c, so the zero count is generated once more to check that
    // the header and the definition agree on the size 1 that num_ll_t is given.
    ASSERT_EQ(generate(d, ladder_app({{"LL_T_CNT", "0"}})).exit_code, 0);
    EXPECT_TRUE(has(d.read("tmp_hdr.h"), "extern struct timer_rec   ll_t[1];\n"));
    EXPECT_TRUE(has(d.read("tmp_rt_v.c"), "struct timer_rec ll_t[1];\n"));
}

TEST(LadderGen, RefusesWhatTheGeneratedCodeCannotHold) {
    struct row {
        const char* what;
        std::map<std::string, std::string> ll;
        const char* message;
    };
    // 10000 is the first count past the limit. Zero has no row here although the message gives 1
    // as the lower bound, because a zero count is accepted and yields a one-element table.
    const row rows[] = {
        {"port from a TCP port", {{"PORT_1", "T1.TCP_P"}}, "ERROR:LL_VALUES block PORT_1 input must come from a\n"},
        {"second port from a TCP port", {{"USE_PORT_2", "TRUE"}, {"PORT_2", "T1.TCP_P"}},
         "ERROR:LL_VALUES block PORT_2 input must come from a\n"},
        {"count above 9999", {{"LL_B_CNT", "10000"}}, "the ladder table sizes range from 1 to 9999"},
        {"negative count", {{"LL_C_CNT", "-5"}}, "the ladder table sizes range from 1 to 9999"},
    };
    for (const row& r : rows) {
        work_dir d;
        cdr_app app = ladder_app(r.ll, true);
        // Every row gets this TCP port, including the count rows that leave PORT_1 on U1, so the
        // application differs between rows only in its LL_VALUES settings.
        app.block("TCP_P", "T1", 9, {{"RMT_IP_1", "127"}, {"RMT_IP_2", "0"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "1"}});
        const run_result g = generate(d, app);
        // A refusal exits with 2, where the successful runs above exit with 0. EXPECT rather than
        // ASSERT lets the remaining rows run after one fails.
        EXPECT_EQ(g.exit_code, 2) << r.what << "\n" << g.output;
        EXPECT_TRUE(has(g.output, r.message)) << r.what << "\n" << g.output;
    }
}

}  // namespace
