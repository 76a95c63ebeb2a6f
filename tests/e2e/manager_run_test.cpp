// Manager blocks in a generated application: RULEKEEP and DIALCRAFT blocks pick their
// inputs from LOGICLIST and ANALOGLIST tables by the database indexes of their
// configuration, run after the other blocks of their group in the order of their
// names, and are listed in tolvmanager_list.txt.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A list block record written by hand: the fixture builder has no nested groups.
// Each input is {value line, ID_ line} for LOGICLIST, or the six member lines of an
// ANALOGLIST input.
std::string list_record(const std::string& type, const std::string& name, int id, const std::string& group,
                        const std::vector<std::vector<std::string>>& inputs) {
    std::string r = type + "\n" + name + "\n2 field count; Block ID = " + std::to_string(id) + "\n\n2\n" + group + "\n";
    const size_t members = inputs.front().size();
    r += std::to_string(members * inputs.size()) + "\n";
    for (size_t i = 0; i < inputs.size(); ++i) {
        for (const std::string& line : inputs[i]) r += line + "\n";
        r += i + 1 == inputs.size() ? "END_REPEAT\n" : "---\n";
    }
    return r + "END_REPEAT\n";
}

TEST(ManagerRun, ManagerBlocksPickTheirInputsAndRunInNameOrder) {
    cdr_app app;
    app.sys_info();
    app.block("CPU_RZ5200", "CPU", 90, {}, {{"RPT2", {{}}}});
    sources src(app, "10", 100);
    const std::string b1 = src.add("B1", "ZMINUS1_B"), b2 = src.add("B2", "ZMINUS1_B"), b3 = src.add("B3", "ZMINUS1_B");
    const std::string a1 = src.add("A1", "ZMINUS1"), n1 = src.add("N1", "ZMINUS1_I"), n2 = src.add("N2", "ZMINUS1_I");
    app.raw(list_record("LOGICLIST", "LOGIC", 20, "\"Switches\"",
                        {{b1, "\"#: 101\""}, {b2, "\"#: 102\""}, {b3, "\"#: 103\""}, {"", "\"#: 104\""}}));
    // 201: a REAL as it is; 202: an INTEGER against its nominal value, in percent.
    app.raw(list_record("ANALOGLIST", "ANALOG", 21, "\"Values\"",
                        {{a1, "", "", "", "0", "\"#: 201\""}, {"", "", n1, n2, "1", "\"#: 202\""}}));
    // (B1 AND B2) OR NOT B3, with an on delay of 3 (30 ms) and no off delay.
    app.block("RULEKEEP", "M01.LM02_delayed", 2,
              {{"RATEGRP", "\"10\""}, {"LOGICLIST1", "\"LOGIC\""}, {"LOGICLIST2", "\"LOGIC\""}, {"LOGICLIST3", "\"LOGIC\""},
               {"CONFIGURATION", "\"3:0:1:0:1:2:0:101:102:103\""}});
    // B1 XOR B2 at once; its third input names an index no entry has.
    app.block("RULEKEEP", "M01.LM01_fast", 3,
              {{"RATEGRP", "\"10\""}, {"LOGICLIST1", "\"LOGIC\""}, {"LOGICLIST2", "\"LOGIC\""}, {"LOGICLIST3", "\"LOGIC\""},
               {"CONFIGURATION", "\"0:0:1:4:1:2:3:101:102:999\""}});
    // A1 + N1 / N2 in percent; the boolean output is B1 AND NOT B2.
    app.block("DIALCRAFT", "M02.AM01_sum", 4,
              {{"RATEGRP", "\"10\""}, {"ANALOGLIST1", "\"ANALOG\""}, {"ANALOGLIST2", "\"ANALOG\""}, {"LOGICLIST1", "\"LOGIC\""},
               {"LOGICLIST2", "\"LOGIC\""}, {"CONFIGURATION", "\"201:202:101:102:1.0:0:1:1\""}});
    stepped_app run(app, "10");
    ASSERT_EQ(run.run().exit_code, 0) << run.run().output;
    EXPECT_EQ(run.dir().read("tolvmanager_list.txt"),
              "Rulekeep/Dialcraft blocks list:\n---------------------------------\n"
              "1. Order: 101     Block: M01.LM01_fast\n2. Order: 102     Block: M01.LM02_delayed\n"
              "3. Order: 201     Block: M02.AM01_sum\n");
    const std::string db = run.dir().read("tmp_HMI_database.txt");
    EXPECT_TRUE(has(db, "LOGLI: GRP(1.1),IDX(101)\nLOGLI: GRP(1.2),IDX(102)\nLOGLI: GRP(1.3),IDX(103)\n"
                        "LOGLI: GRP(1.4),IDX(0)\nLOGLI: GRP(1.5),IDX(0)\n"));
    EXPECT_TRUE(has(db, "ANALI: GRP(1.2),IDX(202)\n"));
    EXPECT_EQ(count_of(db, "LOGLI:"), 9801);
    EXPECT_EQ(count_of(db, "ANALI:"), 9801);
    // The manager blocks run in list order, after the other blocks of their group.
    const std::string blk = run.dir().read("tmp_blk.c");
    const size_t fast = blk.find("BLOCK: M01.LM01_fast"), delayed = blk.find("BLOCK: M01.LM02_delayed"),
                 sum = blk.find("BLOCK: M02.AM01_sum");
    ASSERT_NE(sum, std::string::npos);
    EXPECT_LT(fast, delayed);
    EXPECT_LT(delayed, sum);

    run.head = "#include <stdio.h>\n#include \"qxos.h\"\n#include \"Sys.h\"\n#include \"tmp_hdr.h\"\n";
    pass all_on;
    all_on.set = {{b1, "TRUE"}, {b2, "TRUE"}, {b3, "TRUE"}, {a1, "2.5"}, {n1, "30"}, {n2, "120"}};
    all_on.expect = {{"M01.LM01_fast.OUTPUT", 0},         {"M01.LM02_delayed.OUTPUT", 0},
                     {"M01.LM02_delayed.INPUT3_VAL", 1},  {"M01.LM01_fast.INPUT3_VAL", 0},
                     {"M02.AM01_sum.ANALOG1_VAL", 2.5},   {"M02.AM01_sum.ANALOG2_VAL", 25.0},
                     {"M02.AM01_sum.ANALOG_OUTPUT", 27.5}, {"M02.AM01_sum.BOOLEAN_OUTPUT", 0}};
    pass wait = all_on;  // the on delay: 3 passes of 10 ms counted, TRUE on the fourth
    wait.set.clear();
    wait.repeat = 2;
    wait.expect = {{"M01.LM02_delayed.OUTPUT", 0}};
    pass on = wait;
    on.repeat = 1;
    on.expect = {{"M01.LM02_delayed.OUTPUT", 1}};
    pass b2_off;  // no off delay: FALSE at once; XOR and NOT B2 turn TRUE
    b2_off.set = {{b2, "FALSE"}};
    b2_off.expect = {{"M01.LM02_delayed.OUTPUT", 0}, {"M01.LM01_fast.OUTPUT", 1},
                     {"M02.AM01_sum.BOOLEAN_OUTPUT", 1}};
    pass b3_off;  // NOT B3
    b3_off.set = {{b3, "FALSE"}};
    b3_off.repeat = 3;
    b3_off.expect = {{"M01.LM02_delayed.OUTPUT", 0}};
    pass b3_on = b3_off;
    b3_on.repeat = 1;
    b3_on.expect = {{"M01.LM02_delayed.OUTPUT", 1}};
    run.check({all_on, wait, on, b2_off, b3_off, b3_on});
}

}  // namespace
