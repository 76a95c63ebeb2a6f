// The chassis pass refuses what the chassis cannot carry, and the manual calibration
// and bus access blocks what they cannot do, each with its message and exit code 2.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {

// A chassis with the CPU board in its first slot and `slots` (field -> block) after it.
cdr_app chassis(const std::map<std::string, std::string>& slots) {
    // The map is copied so that SLOT_1 can be set last, which overrides any SLOT_1 from the
    // caller. The system block, chassis and CPU board take block IDs 1, 2 and 3, so blocks added
    // by a test start at 4.
    std::map<std::string, std::string> fields = slots;
    fields["SLOT_1"] = "CPU";
    cdr_app app;
    // A slot value is the name of another block, so "CPU" here has to equal the name given to the
    // CPU_RZ5200 record. RPT2 gets one instance with an empty member because the builder throws on
    // a group without instances.
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, fields)
        .block("CPU_RZ5200", "CPU", 3, {}, {{"RPT2", {{{"ETHER_", ""}}}}});
    return app;
}

// An engine speed input on the CPU board's first speed channel, with these fields
// over a valid set.
cdr_app engine_speed(const std::map<std::string, std::string>& values) {
    // The defaults go in first and the caller's values overwrite them one by one, so {"RATEGRP",
    // "\"40\""} replaces the 20 while HZ_RPM stays. The inner quotes are part of the value written
    // to the file.
    std::map<std::string, std::string> fields = {{"RATEGRP", "\"20\""}, {"HZ_RPM", "\"RPM\""}};
    for (const auto& [k, v] : values) fields[k] = v;
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 3, {{"DSS_1", "E1"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("AI_MPU_ENG", "E1", 4, fields);
    return app;
}

// The CPU board with one channel block of `type` named in its field `field`.
cdr_app cpu_board_channel(const char* field, const char* type, std::map<std::string, std::string> values) {
    // Set after the caller's values, so a RATEGRP passed in is replaced. The map is taken by
    // value, which leaves the caller's copy alone.
    values["RATEGRP"] = "\"10\"";
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 3, {{field, "CH"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block(type, "CH", 4, values);
    return app;
}

// One row of the table: a fixture, the input text for its run and the fragments its output must
// contain. The fixture is a function, so it is built inside the loop, under the trace that names
// the case.
struct refusal {
    const char* name;
    std::function<cdr_app()> app;
    std::vector<std::string> texts;
    // Stays empty for rows that end after their texts; the two bus access rows at the end of the
    // table fill it.
    std::string input = "";
};

// Adding a rule means adding a row. A good row breaks a single rule and keeps its other values
// valid, so that no different refusal can end the run first.
TEST(ChassisRefusals, EachRuleEndsTheRunWithItsMessage) {
    const refusal cases[] = {
        {"module kind the chassis does not support",
         [] { return chassis({{"SLOT_2", "D2"}}).block("ORV_DLE", "D2", 4); },
         {"Error in Orvant chassis on Block :  ORV_DLE\n", "ORV_DLE is not supported in this Vorev version.\n"}},
        {"block of no module kind in a slot",
         [] { return chassis({{"SLOT_3", "Z"}}).block("ZMINUS1", "Z", 4, {{"RATEGRP", "\"10\""}}); },
         {"Error in Orvant chassis on Block :  ZMINUS1\n"}},
        {"I/O module after a CAN module",
         [] {
             // The addresses do not clash: the CAN module at 6 also takes 7, and the combo module
             // has 3. What is refused is the combination of the two modules.
             return chassis({{"SLOT_2", "CANM"}, {"SLOT_3", "C3"}})
                 .block("ORV_CAN", "CANM", 4, {{"MOD_ADDR", "6"}})
                 .block("ORV_COMBO", "C3", 5, {{"MOD_ADDR", "3"}});
         },
         {"Error in Orvant chassis on Block :  ORV_COMBO\n", "ORV_CAN not permitted with IO modules.\n"}},
        {"module address 15",
         [] { return chassis({{"SLOT_3", "C3"}}).block("ORV_COMBO", "C3", 4, {{"MOD_ADDR", "15"}}); },
         {"Error: in C3:\n", "MOD_ADDR must be less than 15.\n"}},
        {"negative module address",
         [] { return chassis({{"SLOT_3", "C3"}}).block("ORV_COMBO", "C3", 4, {{"MOD_ADDR", "-1"}}); },
         {"Error: in C3:\n", "MOD_ADDR must be less than 15.\n"}},
        {"module address used twice",
         [] {
             // Slots and names differ and only the address 3 is shared. The expected message names
             // C3, the module in the earlier slot.
             return chassis({{"SLOT_3", "C3"}, {"SLOT_4", "C4"}})
                 .block("ORV_COMBO", "C3", 4, {{"MOD_ADDR", "3"}})
                 .block("ORV_COMBO", "C4", 5, {{"MOD_ADDR", "3"}});
         },
         {"Error: in C3:\n", "This module does not have a unique value in MOD_ADDR\n"}},
        {"partner address of a CAN module taken",
         [] {
             // A CAN module at address 2 also occupies 3, which C3 already has. The CAN module
             // sits in the later slot here, unlike in the row about an I/O module after a CAN
             // module, so the address rule is the one that answers.
             return chassis({{"SLOT_2", "C3"}, {"SLOT_5", "CANM"}})
                 .block("ORV_COMBO", "C3", 4, {{"MOD_ADDR", "3"}})
                 .block("ORV_CAN", "CANM", 5, {{"MOD_ADDR", "2"}});
         },
         {"Error: in CANM:\n", "ORV_CAN module takes two consecutive MOD_ADDR values\n",
          "The ORV_CAN module will use addresses 2 and 3\n",
          "There is another module also using address 3. It needs to be changed.\n"}},
        {"analog inputs not chosen in pairs",
         [] {
             // AI_1 and AI_2 form a pair but hold a 4-20 mA block and a thermocouple block. The
             // message is reported against AI_1, the first of the two.
             return chassis({{"SLOT_3", "C3"}})
                 .block("ORV_COMBO", "C3", 4, {{"MOD_ADDR", "3"}, {"AI_1", "A1"}, {"AI_2", "A2"}})
                 .block("AI_420_ORV", "A1", 5, {{"RATEGRP", "\"10\""}})
                 .block("AI_TC_ORV", "A2", 6, {{"RATEGRP", "\"10\""}});
         },
         {"ERROR:  in C3 AI_1: block type AI_420_ORV must match successor.\n\n",
          "Analog inputs AI_1 thru AI_10 must be chosen in pairs."}},
        {"combo channel of another kind",
         [] {
             // ZMINUS1 is a real template, so the builder accepts it; the refusal comes from
             // naming it as an output channel of the module.
             return chassis({{"SLOT_3", "C3"}})
                 .block("ORV_COMBO", "C3", 4, {{"MOD_ADDR", "3"}, {"AO_1", "Z"}})
                 .block("ZMINUS1", "Z", 5, {{"RATEGRP", "\"10\""}});
         },
         {"ERROR:  in Orvant Chassis ZMINUS1: unknown block type\n\n\n\n"}},
        {"combo channel at a place of another kind",
         [] {
             // AI_420_ORV is a kind the combo module does accept in its analog inputs, as the
             // pairing row shows. Here it is named by DSS_1, so the place is wrong and not the
             // kind, yet the message has the same form.
             return chassis({{"SLOT_3", "C3"}})
                 .block("ORV_COMBO", "C3", 4, {{"MOD_ADDR", "3"}, {"DSS_1", "A1"}})
                 .block("AI_420_ORV", "A1", 5, {{"RATEGRP", "\"10\""}});
         },
         {"ERROR:  in Orvant Chassis AI_420_ORV: unknown block type\n\n\n\n"}},
        {"RTD input at the place of the cold-junction sensor",
         [] {
             // CURVE 2 lies inside the permitted 1 to 2, which leaves the position AI_16 as the
             // reason for the refusal.
             return chassis({{"SLOT_3", "C3"}})
                 .block("ORV_COMBO", "C3", 4, {{"MOD_ADDR", "3"}, {"AI_16", "R1"}})
                 .block("AI_RTD_ORV", "R1", 5,
                        {{"RATEGRP", "\"10\""}, {"RTD_TYPE", "1"}, {"CURVE", "2"}, {"TEMP_UNITS", "2"},
                         {"LO_SP", "0.0"}, {"HI_SP", "100.0"}});
         },
         {"ERROR:  in Orvant Chassis AI_RTD_ORV: unknown block type\n\n\n\n"}},
        {"thermocouple type outside the tables",
         [] {
             // Type 8 is the first value above the permitted 1 to 7, so this row pins the upper
             // bound.
             return chassis({{"SLOT_3", "C3"}})
                 .block("ORV_COMBO", "C3", 4, {{"MOD_ADDR", "3"}, {"AI_11", "T1"}})
                 .block("AI_TC_ORV", "T1", 5,
                        {{"RATEGRP", "\"10\""}, {"TC_TYPE", "8"}, {"TEMP_UNITS", "2"}, {"CJ", "25.0"},
                         {"OPEN_WIRE", "1"}, {"LO_SP", "0.0"}, {"HI_SP", "100.0"}});
         },
         {"ERROR:  in T1: TC_TYPE must be 1 to 7 (is 8).\n"}},
        {"RTD curve outside the tables",
         [] {
             // Curve 0 is the first value below the permitted 1 to 2, so this row pins the lower
             // bound. The block sits at AI_12, not at the AI_16 refused above.
             return chassis({{"SLOT_3", "C3"}})
                 .block("ORV_COMBO", "C3", 4, {{"MOD_ADDR", "3"}, {"AI_12", "R1"}})
                 .block("AI_RTD_ORV", "R1", 5,
                        {{"RATEGRP", "\"10\""}, {"RTD_TYPE", "1"}, {"CURVE", "0"}, {"TEMP_UNITS", "2"},
                         {"LO_SP", "0.0"}, {"HI_SP", "100.0"}});
         },
         {"ERROR:  in R1: CURVE must be 1 to 2 (is 0).\n"}},
        {"thermocouple input on the CPU board",
         [] {
             // Built by hand because chassis() gives its CPU board no channel fields. TC_TYPE 3 is
             // within 1 to 7, so the refusal is about a thermocouple block on this board and not
             // about its settings.
             cdr_app app;
             app.sys_info()
                 .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}})
                 .block("CPU_RZ5200", "CPU", 3, {{"AI_1", "T1"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
                 .block("AI_TC_ORV", "T1", 4,
                        {{"RATEGRP", "\"10\""}, {"TC_TYPE", "3"}, {"TEMP_UNITS", "2"}, {"CJ", "25.0"},
                         {"OPEN_WIRE", "1"}, {"LO_SP", "0.0"}, {"HI_SP", "100.0"}});
             return app;
         },
         {"ERROR:  in Orvant II CPU_RZ5200 AI_TC_ORV: unknown block type\n\n\n\n"}},
        {"actuator output in a 4-20 mA output field of the CPU board",
         [] {
             // This and the next four rows each put a channel block into a CPU board field meant
             // for another kind. The builder writes any name into any field, so the mismatch is
             // left for the coder to find.
             return cpu_board_channel("AO_1", "ACT_ORV",
                                      {{"IN", "50.0"}, {"CONF", "1"}, {"MA_0", "0.0"}, {"MA_100", "200.0"}});
         },
         {"ERROR:  in Orvant II CPU_RZ5200 ACT_ORV: unknown block type\n\n\n\n"}},
        {"4-20 mA input in a contact input field of the CPU board",
         [] {
             // The limits are plausible for a 4-20 mA input, with 3.0 and 21.0 just outside the
             // range, so nothing but the contact input field is at odds with the block.
             return cpu_board_channel("BI_3", "AI_420_ORV",
                                      {{"VAL_LO", "0.0"}, {"VAL_HI", "100.0"}, {"LO_SP_MA", "3.0"}, {"HI_SP_MA", "21.0"}});
         },
         {"ERROR:  in Orvant II CPU_RZ5200 AI_420_ORV: unknown block type\n\n\n\n"}},
        {"contact input in a 4-20 mA input field of the CPU board",
         [] { return cpu_board_channel("AI_2", "BI_ORV", {}); },
         {"ERROR:  in Orvant II CPU_RZ5200 BI_ORV: unknown block type\n\n\n\n"}},
        {"4-20 mA output in an actuator field of the CPU board",
         [] { return cpu_board_channel("ACT_2", "AO_420_ORV", {{"IN", "1.0"}, {"VAL_4", "0.0"}, {"VAL_20", "100.0"}}); },
         {"ERROR:  in Orvant II CPU_RZ5200 AO_420_ORV: unknown block type\n\n\n\n"}},
        {"speed input in a contact input field of the CPU board",
         [] { return cpu_board_channel("BI_24", "TSS_ORV", {}); },
         {"ERROR:  in Orvant II CPU_RZ5200 TSS_ORV: unknown block type\n\n\n\n"}},
        {"channel block that no slot names",
         [] {
             // With an empty slot map the chassis holds just the CPU board, and no field anywhere
             // names LOOSE. The block is complete in itself but has no hardware place.
             return chassis({}).block("AI_420_ORV", "LOOSE", 4,
                                      {{"RATEGRP", "\"10\""}, {"VAL_LO", "0.0"}, {"VAL_HI", "100.0"},
                                       {"LO_SP_MA", "3.0"}, {"HI_SP_MA", "21.0"}});
         },
         {"ERROR:  in LOOSE: block type AI_420_ORV is not named by any chassis module or CPU board slot.\n"}},
        {"power channel that no module names",
         [] {
             // The same rule as for the loose analog input, checked on an output kind so that it
             // is not tied to one block type.
             return chassis({}).block("AO_VB_ORV", "VB", 4,
                                      {{"RATEGRP", "\"10\""}, {"IN", "1.0"}, {"OUT_TYPE", "1"}, {"VAL_MIN", "0.0"},
                                       {"VAL_MAX", "100.0"}});
         },
         {"ERROR:  in VB: block type AO_VB_ORV is not named by any chassis module or CPU board slot.\n"}},
        {"engine speed input of function type 2",
         [] { return engine_speed({{"FUNC_TYPE", "2"}}); },
         {"\n\nERROR in block E1: Function type 2 is not supported.\n"}},
        {"engine speed input with a marked function type",
         [] { return engine_speed({{"FUNC_TYPE", "*4"}}); },
         {"ERROR: Invalid Function Type \n"}},
        {"engine speed input in the 40 ms group",
         [] { return engine_speed({{"RATEGRP", "\"40\""}}); },
         {"\n\nERROR: AI_MPU_ENG block E1 must be placed in the 20mS rate group or faster\n\n\n"}},
        {"engine speed input with misfire detection",
         [] { return engine_speed({{"MF_ENABLE", "TRUE"}}); },
         {"\n\nERROR: AI_MPU_ENG MISFIRE not supported on this platform.\n\n\n"}},
        {"two load-sharing blocks of one kind",
         [] {
             // The two blocks have different names and sit in different fields, PMNGEN and
             // PMNUTIL, but both are PMN_GEN. The rule therefore counts block types, not names.
             return chassis({{"SLOT_2", "P2"}})
                 .block("ORV_OSTRL", "P2", 4, {{"MOD_ADDR", "2"}, {"PMNGEN", "G1"}, {"PMNUTIL", "G2"}})
                 .block("PMN_GEN", "G1", 5, {{"RATEGRP", "\"40\""}})
                 .block("PMN_GEN", "G2", 6, {{"RATEGRP", "\"40\""}});
         },
         {"ERROR:  in Orvant Chassis - More than 1 blk of the same PMN blk type\n"}},
        {"second chassis block",
         [] { return chassis({}).block("ORVANT_II", "CHASSIS2", 9, {{"SLOT_1", "CPU"}}); },
         {"Error in Orvant chassis on Block :  CHASSIS2\n", "Only one ORVANT_II chassis block is permitted.\n"}},
        {"fault block of no module",
         [] { return chassis({}).block("MODFLT_ORV", "F", 4, {{"RATEGRP", "\"10\""}}); },
         {"ERROR:  in F: block type MODFLT_ORV is not named by any chassis module or CPU board slot.\n"}},
        {"output calibration with equal reference points",
         [] {
             // HIGH_PT minus LOW_PT is 4.0 - 4.0 = 0, so the two reference points give no span to
             // calibrate over.
             return chassis({}).block("MANCAL_AO", "M", 4,
                                      {{"RATEGRP", "\"10\""}, {"IN", "1.0"}, {"CHAN_NUM", "6"}, {"LOW", "FALSE"},
                                       {"HIGH", "FALSE"}, {"CAL", "FALSE"}, {"RESET", "FALSE"}, {"LOW_PT", "4.0"},
                                       {"HIGH_PT", "4.0"}});
         },
         {"ERROR:  in MANCAL_AO M: HIGH_PT and LOW_PT must differ.\n"}},
        {"calibration pair outside the store",
         [] {
             // Pairs run from 0 to 25, so 26 is the first number past the end. The points 4.0 and
             // 20.0 differ, which keeps the equal-points rule out of the way.
             return chassis({}).block("MANCAL_AI", "M", 4,
                                      {{"RATEGRP", "\"10\""}, {"IN", "1.0"}, {"CHAN_NUM", "26"}, {"LOW", "FALSE"},
                                       {"HIGH", "FALSE"}, {"CAL", "FALSE"}, {"RESET", "FALSE"}, {"LOW_PT", "4.0"},
                                       {"HIGH_PT", "20.0"}});
         },
         {"ERROR:  in MANCAL_AI M: CHAN_NUM 26 is outside the calibration store (pairs 0 to 25).\n"}},
        {"manual calibration without the CPU board's store",
         [] {
             // No chassis and no CPU board are added, so the block takes ID 2, right after the
             // system block. CHAN_NUM 2 would be in range, which leaves the absent board as the
             // cause.
             cdr_app app;
             app.sys_info().block("MANCAL_AI", "M", 2,
                                  {{"RATEGRP", "\"10\""}, {"IN", "1.0"}, {"CHAN_NUM", "2"}, {"LOW", "FALSE"},
                                   {"HIGH", "FALSE"}, {"CAL", "FALSE"}, {"RESET", "FALSE"}, {"LOW_PT", "4.0"},
                                   {"HIGH_PT", "20.0"}});
             return app;
         },
         {"Error:  MANCAL_AI block -M- not supported in this platform.\n"}},
        {"bus access without a chassis",
         [] {
             // Same block values as in the next row, but without a chassis. The string after the
             // texts becomes the run's input.
             cdr_app app;
             app.sys_info().block("PC104_ORV", "P", 2,
                                  {{"RATEGRP", "\"10\""}, {"ADDR_WRITE", "65536"}, {"DATA_WRITE", "1"},
                                   {"DATA_SIZE", "1"}, {"ADDR_READ", "65536"}});
             return app;
         },
         {"Error:  PC104_ORV block -P- only functional in Orvant"},
         "KZ7Q2_MRWKZ7Q2_MRW\n"},
        {"bus access with a wrong access code",
         [] {
             // The chassis is present this time, so the input is what ends the run. The expected
             // text is just the part that names the block.
             return chassis({}).block("PC104_ORV", "P", 4,
                                      {{"RATEGRP", "\"10\""}, {"ADDR_WRITE", "65536"}, {"DATA_WRITE", "1"},
                                       {"DATA_SIZE", "1"}, {"ADDR_READ", "65536"}});
         },
         {"PC104_ORV block -P-"},
         "not-the-code\n"},
    };
    // The checks are EXPECT and not ASSERT, so a failing row is reported and the remaining rows
    // still run. An exception from the builder would end the whole test instead.
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        work_dir d;
        // The fixture is built at this point, and the file's base name has to match the "APP"
        // argument of the run.
        d.write("APP.CDR", c.app().text());
        const run_result r = run_coder_without_build({"APP", "AUTORUN"}, c.input, d);
        EXPECT_EQ(r.exit_code, 2) << r.output;
        // Each fragment is searched for separately in the full output, so their order and any text
        // between them are not checked.
        for (const std::string& t : c.texts) EXPECT_NE(r.output.find(t), std::string::npos) << t << "\n" << r.output;
        // Applies to every row, including those that supply input, so a prompt that echoes what it
        // read would fail here.
        EXPECT_EQ(r.output.find("KZ7Q2"), std::string::npos) << "the access code is never shown";
    }
}

}  // namespace

namespace {

// Generated start-up text that the builds of this tree cannot run yet: a power-sensing
// module with its first PT/CT channel only writes and calls that channel's
// configuration writers, and a simulation build's module start-up neither polls
// the bus nor reports through the status routine it does not have.
TEST(ChassisStartUp, PowerModuleWithOneChannelAndTheSimulationForm) {
    // Unlike the refusal rows, this application has to be accepted. The power module names one
    // channel block, PT1, and the combo module names none.
    cdr_app app = chassis({{"SLOT_2", "P2"}, {"SLOT_3", "C3"}});
    app.block("ORV_OSTRL", "P2", 4, {{"MOD_ADDR", "2"}, {"PT_CT_1", "PT1"}})
        .block("PTCT_ORV", "PT1", 5,
               {{"RATEGRP", "\"20\""}, {"LINE_CFIG", "1"}, {"PHASE_3", "1"}, {"PT_RATIO", "100.0"},
                {"CT_RATIO", "200.0"}, {"PT_HW_RNG", "2"}, {"LC_K0", "0.5"}, {"PTA_F_TMP", "1.0"},
                {"PTB_F_TMP", "1.0"}, {"PTC_F_TMP", "1.0"}, {"PF_F_TMP", "1.0"}, {"ROT_TYPE", "1"},
                {"SYS_FREQ", "60"}, {"TRAN_TIME", "1.0"}})
        .block("ORV_COMBO", "C3", 6, {{"MOD_ADDR", "3"}});
    // Both forms are generated from the same application text, so any difference in the output
    // comes from the SIMULATE argument alone.
    for (bool simulate : {false, true}) {
        SCOPED_TRACE(simulate ? "SIMULATE" : "controller build");
        work_dir d;
        d.write("APP.CDR", app.text());
        std::vector<std::string> args = {"APP", "AUTORUN"};
        if (simulate) args.push_back("SIMULATE");
        // Generated only: the start-up text is what is checked.
        run_coder_without_build(args, "", d);
        const std::string rt_v = d.read("tmp_rt_v.c"), hdr = d.read("tmp_hdr.h"), init = d.read("tmp_init.c");
        // The two patterns cannot match the same text: the definition starts with "void" and has
        // no semicolon, while the call is indented and has one. A writer that is defined but never
        // called therefore fails.
        for (int k = 1; k <= 3; ++k) {
            EXPECT_NE(rt_v.find("void pwrnet1_ptct_" + std::to_string(k) + "confg()\n"), std::string::npos) << k;
            EXPECT_NE(rt_v.find("   pwrnet1_ptct_" + std::to_string(k) + "confg();\n"), std::string::npos) << k;
        }
        // One channel has exactly three configuration writers, so a fourth must appear neither in
        // the source nor in the header.
        EXPECT_EQ(rt_v.find("ptct_4confg"), std::string::npos);
        EXPECT_EQ(hdr.find("ptct_4confg"), std::string::npos);
        EXPECT_NE(rt_v.find("   QXIO_vmeWrReal1616(0xF20050,CONVERTTO1616(tr1));     /* PT_RATIO */\n"), std::string::npos);
        EXPECT_NE(rt_v.find("void pwrnet1_ptct1_units()\n"), std::string::npos);
        // PT_CT_2 is left empty, so no units routine may be generated for a second channel.
        EXPECT_EQ(rt_v.find("ptct2_units"), std::string::npos);
        // A single pattern spans both lines, which proves that the rate group write comes directly
        // before the configuration call. Two separate searches would not show the order.
        EXPECT_NE(init.find("   QXIO_vmeWrUint8(0xF2003E,6); /* PTCT_ORV RATEGRP */\n   pwrnet1_ptct_configs();\n"),
                  std::string::npos)
            << init;
        // Expected in both forms: a simulation build still initializes the combo module. C3 has
        // both slot 3 and address 3, so the 3 in these names does not tell which of the two it
        // comes from.
        EXPECT_NE(init.find("   _A3_fail_flag = init_a3();   /* COMBO */\n"), std::string::npos);
        // The left side is true when the text is absent. With simulate false it must be false, so
        // the polling loop is present; with simulate true it must be true, so the loop is gone.
        EXPECT_EQ(init.find("while ((QXIO_vmeRdUint8(0xF30004)") == std::string::npos, simulate);
        // The same comparison for the status report, which a controller build must contain and a
        // simulation build must leave out.
        EXPECT_EQ(init.find("putModInitedStatus(3, _A3_fail_flag);") == std::string::npos, simulate);
    }
}

}  // namespace
