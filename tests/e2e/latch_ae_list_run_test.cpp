// The generated event walk of the alarms-and-events latch blocks, built and run: after
// every pass GetLatchAESize and GetNextLatchAEInfo report the block's active events
// and its reset and acknowledge events as a model of the walk works them out from the
// block's own outputs, and an index past the events, up to the largest a service
// tool can send, reports none (the sanitizers see any read outside the tables).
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

struct stamp {
    long sec = 0, usec = 0;
};

// What the walk reports for one index: found, event number, time.
struct answer {
    int found = 0, id = 0;
    stamp t;
};

// The walk of one block with n events from its state after a pass: the active
// event numbers in order (0 ends them), the reset, reset-latch and acknowledge times.
std::vector<answer> model(int n, const std::vector<int>& active, const std::vector<stamp>& ev_tm, stamp rst,
                          stamp latch_r, stamp ackn, int queries, int& size) {
    const stamp sys[3] = {rst, latch_r, ackn};
    int num_sys = 0;
    for (const stamp& s : sys) num_sys += s.sec > 0 ? 1 : 0;
    int actives = 0;
    while (actives < n && active[static_cast<size_t>(actives)] != 0) ++actives;
    size = actives + num_sys;
    std::vector<answer> out;
    for (int i = 0; i < queries; ++i) {
        answer a;
        if (i >= num_sys) {
            const int j = i - num_sys;
            if (j < actives) {
                a.found = 1;
                a.id = active[static_cast<size_t>(j)];
                a.t = ev_tm[static_cast<size_t>(a.id - 1)];
            }
        } else {
            // The i-th of the system events present, in the order reset, all
            // cleared, acknowledge.
            int present = 0;
            for (int k = 0; k < 3; ++k)
                if (sys[k].sec > 0 && present++ == i) {
                    a.found = 1;
                    a.id = n + k + 1;
                    a.t = sys[k];
                    break;
                }
        }
        out.push_back(a);
    }
    return out;
}

std::map<std::string, std::string> src(const std::string& name) {
    return {{"RATEGRP", "\"20\""}, {"FEEDBACK", name + ".ZMINUS1_B"}};
}

TEST(LatchAeListRun, WalkReportsActiveAndSystemEventsAndNothingPastThem) {
    cdr_app app;
    app.sys_info({{"BLK_CNT", "200"}});
    app.block("CPU_RZ5200", "CPU", 1, {}, {{"RPT2", {{}}}});
    int id = 10;
    for (const char* b : {"I1", "I2", "I3", "RS", "AK"}) app.block("ZMINUS1_B", b, id++, src(b));
    app.block("T_SW", "CLK", id++, {{"RATEGRP", "\"160\""}, {"CTRL", "FALSE"}, {"NC", "0.0"}, {"NO", "0.0"}});
    app.block("LATCH_AE", "ANN", id++,
              {{"RATEGRP", "\"20\""}, {"REAL_TIME", "CLK.T_SW"}, {"RST", "RS.ZMINUS1_B"}, {"ACKN", "AK.ZMINUS1_B"}},
              {{"RPT", {{{"IN_", "I1.ZMINUS1_B"}}, {{"IN_", "I2.ZMINUS1_B"}}, {{"IN_", "I3.ZMINUS1_B"}}}}});
    // No events reported: the block is left out of the walk.
    app.block("LATCH_AE", "QUIET", id++, {{"RATEGRP", "\"20\""}, {"AE_ENABLE", "FALSE"}},
              {{"RPT", {{{"IN_", "I1.ZMINUS1_B"}}}}});
    work_dir d;
    d.write("APP.CDR", app.text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string qxsp = d.read("tmp_qxsp.c");
    ASSERT_NE(qxsp.find("      case 1:\n"), std::string::npos) << qxsp;
    EXPECT_EQ(qxsp.find("      case 2:\n"), std::string::npos) << qxsp;

    // The 20 ms group reads its own copy of the clock: the driver sets it.
    const std::string blk = d.read("tmp_blk.c");
    const size_t end = blk.find(";//RST_TIME = REAL_TIME");
    ASSERT_NE(end, std::string::npos);
    const size_t start = blk.rfind(" = ", end);
    const std::string clock_copy = blk.substr(start + 3, end - start - 3);

    auto ref = [&](const std::string& field) { return field_ref(d, field); };
    //  i1 i2 i3 rst ackn
    const std::vector<std::vector<int>> passes = {
        {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 1, 1, 0, 1},
        {1, 0, 1, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0},
        // A reset while the clock reads 0 s leaves no reset event; the all-cleared
        // event that follows is then the first system event, the acknowledge the second.
        {1, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0},
    };
    const unsigned zero_clock_pass = 9;
    const int n = 3, queries = 8;
    std::ostringstream c;
    c << "#include <stdio.h>\n#include \"qxos.h\"\n#include \"Sys.h\"\n#include \"serv.h\"\n#include \"tmp_hdr.h\"\n"
         "static const int in[][5] = {\n";
    for (const auto& p : passes) c << "{" << p[0] << "," << p[1] << "," << p[2] << "," << p[3] << "," << p[4] << "},\n";
    c << "};\n"
         "static void tm(struct time_event t) { printf(\" %ld.%ld\", (long)t.sec, (long)t.Usec); }\n"
         "int main(void) {\n  init_blks();\n"
         "  for (unsigned n = 0; n < sizeof in / sizeof in[0]; ++n) {\n"
         "    unsigned short q, id;\n"
         "    short found;\n"
         "    struct time_event t;\n";
    const char* bools[] = {"I1", "I2", "I3", "RS", "AK"};
    for (int i = 0; i < 5; ++i)
        c << "    " << ref(std::string(bools[i]) + ".ZMINUS1_B") << " = in[n][" << i << "] ? TRUE : FALSE;\n";
    c << "    " << clock_copy << ".sec = n == " << zero_clock_pass << " ? 0 : 1000 + n; " << clock_copy
      << ".Usec = 10 * n;\n"
      << "    _R20_TASK_1();\n"
      << "    printf(\"state\");\n";
    for (int i = 0; i < n; ++i) c << "    printf(\" %d\", ANN_nIndex[" << i << "]);\n";
    for (int k = 1; k <= n; ++k) c << "    tm(" << ref("ANN.EV_TM_" + std::to_string(k)) << ");\n";
    c << "    tm(" << ref("ANN.RST_TIME") << "); tm(" << ref("ANN.LATCH_R_TM") << "); tm(" << ref("ANN.ACKN_TIME")
      << ");\n"
      << "    printf(\"\\nwalk %d\", GetLatchAESize(1));\n"
      << "    for (q = 0; q < " << queries << "; ++q) {\n"
      << "      id = 0; t.sec = t.Usec = 0;\n"
      << "      found = GetNextLatchAEInfo(1, q, &id, &t);\n"
      << "      printf(\" %d:%d\", found, id); tm(t);\n"
      << "    }\n"
      << "    id = 0;\n"
      << "    printf(\" | %d %d %d\\n\", GetNextLatchAEInfo(1, 65535, &id, &t), GetLatchAESize(2), "
         "GetNextLatchAEInfo(2, 0, &id, &t));\n"
      << "  }\n  return 0;\n}\n";
    app_build exe = build_app(d, c.str());
    ASSERT_TRUE(exe.ok) << exe.log;
    run_result run = run_program(exe.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    std::istringstream lines(run.output);
    std::string state, walk;
    int pass_no = 0, seen_system = 0, seen_active = 0, seen_without_reset = 0;
    while (std::getline(lines, state) && std::getline(lines, walk)) {
        SCOPED_TRACE("pass " + std::to_string(pass_no) + "\n" + state + "\n" + walk);
        std::istringstream s(state);
        std::string word;
        s >> word;
        ASSERT_EQ(word, "state");
        std::vector<int> active(static_cast<size_t>(n));
        for (int& a : active) s >> a;
        auto read_stamp = [&] {
            stamp t;
            char dot = 0;
            s >> t.sec >> dot >> t.usec;
            return t;
        };
        std::vector<stamp> ev_tm;
        for (int k = 0; k < n; ++k) ev_tm.push_back(read_stamp());
        const stamp rst = read_stamp(), latch_r = read_stamp(), ackn = read_stamp();
        if (rst.sec == 0 && latch_r.sec > 0 && ackn.sec > 0) ++seen_without_reset;
        int size = 0;
        const std::vector<answer> want = model(n, active, ev_tm, rst, latch_r, ackn, queries, size);
        std::ostringstream w;
        w << "walk " << size;
        for (const answer& a : want) {
            w << " " << a.found << ":" << a.id << " " << a.t.sec << "." << a.t.usec;
            if (a.found) (a.id > n ? seen_system : seen_active)++;
        }
        w << " | 0 0 0";
        EXPECT_EQ(walk, w.str());
        ++pass_no;
    }
    EXPECT_EQ(pass_no, static_cast<int>(passes.size()));
    // The passes latch events and raise the reset and acknowledge events.
    EXPECT_GT(seen_active, 3);
    EXPECT_GT(seen_system, 1);
    EXPECT_GT(seen_without_reset, 0);
}

}  // namespace
