// Routines that grow with the application are written in numbered parts: an
// application whose end-of-group pass and move routine each need three parts is
// generated, built and run pass by pass. A chain of unit delays across the parts still
// shifts a sequence by one pass per delay, and the slower group reads every value of
// the faster one through the parts of the move routine; init_blks, in parts of its
// own, starts every sample-and-tune block at its tuned value and every counter at its
// reset value.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {
// More than two parts' worth of each (parts hold 200 items: see codegen.h and xref.h).
constexpr int k_chain = 450;
constexpr int k_passes = 3;
// More than two parts of init_blks, which take 101 blocks each: the start-up copies of
// the sample-and-tune blocks before the groups, the counters in the group pass.
constexpr int k_samples = 250;
constexpr int k_counters = 250;

// The name of block k of a kind: the prefix and 1000 + k.
std::string numbered(const char* prefix, int k) {
    std::string name = prefix;
    name += std::to_string(1000 + k);
    return name;
}

std::string delay_name(int k) { return numbered("D", k); }

// 10 ms: a self-fed source delay SRC, whose output the driver writes before each pass,
// and the chain D1001 (fed by SRC) to D1450 (fed by D1449). 80 ms: one reader of
// each chain delay.
cdr_app chain_app() {
    cdr_app app;
    app.sys_info({{"BLK_CNT", "200"}});
    int id = 2;
    app.block("ZMINUS1", "SRC", id++, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "SRC.ZMINUS1"}});
    std::string prev = "SRC.ZMINUS1";
    for (int k = 1; k <= k_chain; ++k) {
        app.block("ZMINUS1", delay_name(k), id++, {{"RATEGRP", "\"10\""}, {"FEEDBACK", prev}});
        prev = delay_name(k) + ".ZMINUS1";
    }
    for (int k = 1; k <= k_chain; ++k)
        app.block("A_NAME", numbered("R", k), id++, {{"RATEGRP", "\"80\""}, {"IN", delay_name(k) + ".ZMINUS1"}});
    // Sample-and-tune blocks, whose outputs init_blks starts at their tuned values.
    for (int k = 1; k <= k_samples; ++k) {
        const std::string name = numbered("T", k);
        app.block("SAMP_TUNE", name, id++,
                  {{"RATEGRP", "\"80\""}, {"IN", "0.0"}, {"ENBL_ENTER", "TRUE"}, {"TUNE", "*5.0"}, {"LO_LIM", "0.0"},
                   {"HI_LIM", "1000.0"}, {"SAMPLE", "FALSE"}});
        app.block("A_TUNE", name + ".TUNE", id++, {{"LO_LIM", "0.0"}, {"HI_LIM", "1000.0"}});
    }
    // Counters, which init_blks starts at their reset values.
    for (int k = 1; k <= k_counters; ++k)
        app.block("COUNTER", numbered("C", k), id++,
                  {{"RATEGRP", "\"20\""}, {"TRIGGER", "FALSE"}, {"RST_VAL", std::to_string(k)}, {"IN_1", "1000.0"}});
    return app;
}

// Storage references of every listed field of APP.SYM, by field name.
std::map<std::string, std::string> sym_refs(const work_dir& d) {
    std::map<std::string, std::string> refs;
    std::istringstream in(d.read("APP.SYM"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string ref, name, more;
        if (words >> ref >> name && !(words >> more)) refs.emplace(name, ref);
    }
    return refs;
}

// The text from `head` to the next line that is only "}".
std::string routine_text(const std::string& file, const std::string& head) {
    const size_t a = file.find(head);
    if (a == std::string::npos) return "";
    const size_t b = file.find("\n}\n", a);
    return b == std::string::npos ? "" : file.substr(a, b + 3 - a);
}

double source_value(int pass) { return 1.5 * pass + 0.25; }
double tune_value(int k) { return 0.5 * k; }
double seed_value(int k) { return 1000.0 + k; }

TEST(RoutineParts, LongDelayChainMovesAndStartUpAcrossPartsRunInOrder) {
    work_dir d;
    d.write("APP.CDR", chain_app().text());
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    // The group's last task function keeps 200 outputs and calls the two parts that
    // hold the rest; the move routine likewise.
    std::string blk;
    for (const std::string& f : d.list())
        if (f.compare(0, 7, "tmp_blk") == 0) blk += d.read(f);
    const std::string hdr = d.read("tmp_hdr.h");
    for (const std::string part : {"_R10_group_end", "_R10_R80_move_vals"}) {
        for (int k = 1; k <= 2; ++k) {
            const std::string name = part + std::to_string(k);
            EXPECT_EQ(count_of(hdr, "extern void " + name + "(void);\n"), 1) << name;
            EXPECT_EQ(count_of(blk, name + "();\n"), 1) << name;
            const std::string body = routine_text(blk, "\nvoid " + name + "(void)\n{\n");
            ASSERT_FALSE(body.empty()) << name;
            // Copies of the source and the 450 chain delays; of the 450 delays read.
            const int items = part == "_R10_group_end" ? k_chain + 1 : k_chain;
            EXPECT_EQ(count_of(body, ";\n"), k == 1 ? 200 : items - 400) << name;
        }
        EXPECT_EQ(blk.find(part + "3"), std::string::npos) << part;
    }
    EXPECT_NE(blk.find("   _R10_group_end1();\n   _R10_group_end2();\n"), std::string::npos);
    EXPECT_NE(blk.find("  _R10_R80_move_vals1();\n  _R10_R80_move_vals2();\n}\n"), std::string::npos);
    // init_blks continues in parts, each called at the end of the one before; none
    // holds the start-up of more than 101 counters.
    const std::string init = d.read("tmp_init.c");
    std::vector<size_t> heads = {init.find("void init_blks(void)\n")};
    for (int k = 0; k <= 3; ++k) {
        const std::string call = "   init_blks" + std::to_string(k) + "();\n   }\n";
        const size_t at = init.find(call + "void init_blks" + std::to_string(k) + "()\n{\n");
        ASSERT_NE(at, std::string::npos) << k;
        heads.push_back(at + call.size());
    }
    heads.push_back(init.size());
    for (size_t k = 0; k + 1 < heads.size(); ++k)
        EXPECT_LE(count_of(init.substr(heads[k], heads[k + 1] - heads[k]), "= REAL_FLOAT("), 101) << k;

    // Each pass: the source takes a new value, the 10 ms group runs, the move routine
    // of the pair, then the 80 ms group; every chain delay and every reader is printed.
    // The chain starts with a value of its own in every delay.
    const std::map<std::string, std::string> refs = sym_refs(d);
    auto ref = [&](const std::string& field) {
        const auto it = refs.find(field);
        EXPECT_NE(it, refs.end()) << field;
        return it == refs.end() ? std::string("0") : it->second;
    };
    std::ostringstream drv;
    drv << "#include <stdio.h>\n#include \"tmp_hdr.h\"\n"
        << "static void show(void) {\n";
    for (int k = 1; k <= k_chain; ++k)
        drv << "  printf(\"%.9g %.9g\\n\", (double)" << ref(delay_name(k) + ".ZMINUS1") << ", (double)"
            << ref(numbered("R", k) + ".A_NAME") << ");\n";
    drv << "}\nint main(void) {\n  int p;\n";
    // The tuned values as the non-volatile store hands them over before start-up.
    for (int k = 1; k <= k_samples; ++k)
        drv << "  " << ref(numbered("T", k) + ".TUNE") << " = " << tune_value(k) << ";\n";
    drv << "  init_blks();\n";
    for (int k = 1; k <= k_samples; ++k)
        drv << "  printf(\"%.9g\\n\", (double)" << ref(numbered("T", k) + ".SAMP_TUNE") << ");\n";
    for (int k = 1; k <= k_counters; ++k)
        drv << "  printf(\"%.9g\\n\", (double)" << ref(numbered("C", k) + ".COUNTER") << ");\n";
    for (int k = 1; k <= k_chain; ++k) drv << "  " << ref(delay_name(k) + ".ZMINUS1") << " = " << seed_value(k) << ";\n";
    drv << "  for (p = 1; p <= " << k_passes << "; ++p) {\n"
        << "    " << ref("SRC.ZMINUS1") << " = 1.5 * p + 0.25;\n";
    for (int n : task_functions(d, "10")) drv << "    _R10_TASK_" << n << "();\n";
    drv << "    _R10_R80_move_vals();\n";
    for (int n : task_functions(d, "80")) drv << "    _R80_TASK_" << n << "();\n";
    drv << "    show();\n  }\n  return 0;\n}\n";
    const app_build b = build_app(d, drv.str());
    ASSERT_TRUE(b.ok) << b.log;
    const run_result run = run_program(b.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    // After pass p, delay k holds what delay k-1 held after pass p-1: the source's
    // value of pass p-k+1, or the seed of delay k-p while the sequence has not reached
    // it yet. The reader of delay k reads the same value.
    std::istringstream out(run.output);
    int wrong = 0;
    for (int k = 1; k <= k_samples; ++k) {
        double started = -1;
        out >> started;
        if (started != tune_value(k) && ++wrong <= 10)
            ADD_FAILURE() << "sample-and-tune " << k << " starts at " << started << ", want " << tune_value(k);
    }
    for (int k = 1; k <= k_counters; ++k) {
        double started = -1;
        out >> started;
        if (started != k && ++wrong <= 10) ADD_FAILURE() << "counter " << k << " starts at " << started;
    }
    for (int p = 1; p <= k_passes; ++p)
        for (int k = 1; k <= k_chain; ++k) {
            double delay = -1, reader = -1;
            out >> delay >> reader;
            const double want = p - k + 1 >= 1 ? source_value(p - k + 1) : seed_value(k - p);
            if ((delay != want || reader != want) && ++wrong <= 10)
                ADD_FAILURE() << "pass " << p << " delay " << k << ": " << delay << " and reader " << reader
                              << ", want " << want;
        }
    EXPECT_TRUE(out.good());
    EXPECT_EQ(wrong, 0);
}
}  // namespace
