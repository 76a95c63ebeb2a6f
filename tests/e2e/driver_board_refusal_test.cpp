// What the driver boards and the pressure channels cannot be placed on, or cannot
// send, ends the run with its message and exit code 2 before anything is built.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {

// Runs coder on small applications that each break one rule and checks how it turns them down. The
// helpers chain on one cdr_app: chassis() uses block numbers 2 and 3, so cases built on it go on
// from 4, while board() and valve() add to the application they are given and return it. The table
// keeps each application as a function, which the loop at the end calls, writes out as APP.CDR and
// hands to coder with that case's arguments.
cdr_app chassis() {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 3, {}, {{"RPT2", {{{"ETHER_", ""}}}}});
    return app;
}

// A board in the 20 ms group with the channels `names` (empty: a gap).
cdr_app& board(cdr_app& app, const std::string& name, int id, const std::vector<std::string>& names) {
    cdr_group g{"RPT", {}};
    // One ADDR_ entry per name, in order, because the place in the list is the channel's number:
    // after a gap in fourth place the next name is still the fifth.
    for (const std::string& n : names) g.instances.push_back({{"ADDR_", n}});
    return app.block("DIG_CHAN", name, id, {{"RATEGRP", "\"20\""}}, {g});
}

// String values carry their own quotes, as the record needs them, so a caller passes
// "\"CAN_ONLY_X\"" and not the bare word.
cdr_app& valve(cdr_app& app, const std::string& name, int id, const std::string& dmd_cfig = "\"485_ONLY\"") {
    return app.block("DIG_RVLV", name, id,
                     {{"DVR_TYPE", "\"TAVREL_A\""}, {"FAIL_STATE", "\"TO_MIN\""}, {"IN", "10.0"}, {"FB_TOL_ALM", "2.0"},
                      {"FB_DLY_ALM", "100.0"}, {"FB_TOL_SD", "4.0"}, {"FB_DLY_SD", "200.0"}, {"DMD_TOL_AL", "3.0"},
                      {"DMD_DLY_AL", "50.0"}, {"DMD_CFIG", dmd_cfig}});
}

struct refusal {
    const char* name;
    // The lambdas name no return type, so they return a cdr_app by value: the reference from
    // valve() or block() is copied before the local it refers to is gone. A reference return type
    // would dangle.
    std::function<cdr_app()> app;
    // Each must occur somewhere in the output; their order is not checked.
    std::vector<std::string> texts;
    // Cases that leave this out get the default. A case that gives it replaces the whole list, so
    // the SIMULATE cases repeat APP and AUTORUN.
    std::vector<std::string> args = {"APP", "AUTORUN"};
};

TEST(DriverBoardRefusals, EachRuleEndsTheRunWithItsMessage) {
    const refusal cases[] = {
        {"board without the Orvant II chassis",
         [] {
             cdr_app app;
             app.sys_info();
             board(app, "B1", 2, {"V1"});
             return valve(app, "V1", 3);
         },
         {"ERROR:  in B1: a DIG_CHAN board sits on the digital driver module of the Orvant II chassis"}},
        {"a second board",
         [] {
             // Each board has a valve of its own, so no channel is missing or shared and the
             // second board is what is wrong. The expected text stops at "B", which fits either
             // board's name.
             cdr_app app = chassis();
             board(app, "B1", 4, {"V1"});
             board(app, "B2", 5, {"V2"});
             valve(app, "V1", 6);
             return valve(app, "V2", 7);
         },
         {"the digital driver module carries one DIG_CHAN board, and it carries B"}},
        {"a channel name that names no block",
         [] {
             cdr_app app = chassis();
             board(app, "B1", 4, {"V1", "NOSUCH"});
             return valve(app, "V1", 5);
         },
         {"BLK not found in DIG_CHAN:NOSUCH \n"}},
        {"a demand source the encoder does not know",
         [] {
             // The expected message quotes a line number of APP.CDR, so a change to chassis(),
             // board() or valve() that adds or removes record lines ahead of DMD_CFIG changes that
             // number too.
             cdr_app app = chassis();
             board(app, "B1", 4, {"V1"});
             return valve(app, "V1", 5, "\"CAN_ONLY_X\"");
         },
         // The reader refuses it with the choices the encoder knows.
         {"Error: Block V1, field DMD_CFIG (line 212 of APP.CDR): the value \"CAN_ONLY_X\" is not one of the choices "
          "\"CUR_PRIM-485_BKUP\", \"485_PRIM-CUR_BKUP\", \"485_ONLY\", \"CURRENT_ONLY\", \"CAN_ONLY\", "
          "\"485_PRIM-CAN_BKUP\", \"CUR_PRIM-CAN_BKUP\", \"CAN_PRIM-485_BKUP\" or \"CAN_PRIM-CUR_BKUP\".\n"}},
        {"a board in the simulation build",
         [] {
             cdr_app app = chassis();
             board(app, "B1", 4, {"V1"});
             return valve(app, "V1", 5);
         },
         {"ERROR:  in B1: the simulation build has no model of the digital driver module"},
         {"APP", "AUTORUN", "SIMULATE"}},
        {"a channel that no board names",
         [] {
             cdr_app app = chassis();
             return valve(app, "V1", 4);
         },
         {"Error -- Unrecognized Block: V1  Type: DIG_RVLV\n"}},
        {"a pressure input without the Orvant II chassis",
         [] {
             cdr_app app;
             app.sys_info();
             return app.block("AI_PRESS", "PI", 2, {{"RATEGRP", "\"10\""}, {"LO_SP", "1.0"}, {"HI_SP", "2.0"}});
         },
         {"ERROR:  in PI: an AI_PRESS channel sits on the pressure module of the Orvant II chassis (ORVANT_II block).\n"}},
        {"a pressure output in the simulation build",
         [] {
             return chassis().block("AO_PRESS", "PO", 4,
                                    {{"RATEGRP", "\"10\""}, {"IN", "1.0"}, {"COMM_ERR", "FALSE"}, {"ENV_FAULT", "FALSE"}});
         },
         {"ERROR:  in PO: the simulation build has no model of the pressure module; an AO_PRESS channel cannot be simulated.\n"},
         {"APP", "AUTORUN", "SIMULATE"}},
        {"a sixteenth pressure channel",
         [] {
             cdr_app app = chassis();
             // Names are padded to two digits and numbers follow on from the chassis: i = 9 gives
             // P09 as block 12, i = 16 gives P16 as block 19. P01 to P15 take the 15 channels, so
             // the message names P16.
             for (int i = 1; i <= 16; ++i)
                 app.block("AO_PRESS", std::string(i < 10 ? "P0" : "P") + std::to_string(i), 3 + i,
                           {{"RATEGRP", "\"10\""}, {"IN", "1.0"}, {"COMM_ERR", "FALSE"}, {"ENV_FAULT", "FALSE"}});
             return app;
         },
         {"ERROR:  in P16: the pressure module carries 15 pressure channels, and all of them are taken.\n"}},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        work_dir d;
        d.write("APP.CDR", c.app().text());
        const run_result r = run_coder_without_build(c.args, "", d);
        // EXPECT, not ASSERT, so that one failing case still lets its other checks and the later
        // cases run.
        EXPECT_EQ(r.exit_code, 2) << r.output;
        for (const std::string& t : c.texts) EXPECT_NE(r.output.find(t), std::string::npos) << t << "\n" << r.output;
        EXPECT_FALSE(d.exists("APP.out"));
    }
}

}  // namespace
