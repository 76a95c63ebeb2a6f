// The gas-flow, NX-19 and synchronizer generators on blocks made from the built-in
// templates: the exact text of the records, start-up lines and block code, and which
// inputs are copied on every pass and which once at start-up.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <map>
#include <set>
#include <string>

#include "blocks/blk_gen.h"
#include "blocks/blk_gen_power.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "generators.h"

namespace {
// Fixture for the tests below: a test fills the one block record through make, runs a generator on
// it and compares the text written to the streams. Tests of a single case read the fixture's own
// captures, such as code_ and rtx_. Tests with a table of rows point output_streams at new
// captures inside the loop, so a row is compared with its own text and not with what earlier rows
// wrote.
class BlkGenPower : public gen_fixture {
protected:
    BlkGenPower() : gen_fixture({.streams = s_code | s_rt_v | s_hdr | s_rtx | s_init, .autorun = false}) {}

    // A block P1.BLK of the template `type` in the group `rate`, its fields as
    // add_s_w_fields makes them.
    block_rec& make(const char* type, const std::string& rate, const field_values& values,
                    const field_names& connected = {}, const char* cname = "P1_BLK") {
        block.name = "P1.BLK";
        block.cname = cname;
        // The record is a member used again by later calls, so the fields of the previous block
        // have to go before new ones are added. The reference returned is to this same record,
        // which means a block must be generated before the next make replaces it.
        block.fields.clear();
        add_s_w_fields(block, type, rate, values, connected, producer);
        return block;
    }

    block_rec block;
    field_rec producer;
};

// ---- GAS_FLO_EQ ----------------------------------------------------------------------

const std::string k_gas_bindings =
    "P1_BLK_vars.output      = &s_GAS_FLO_EQ;\n"
    "P1_BLK_vars.area_1000   = &s_AREA_X1000;\n"
    "P1_BLK_vars.pres_ratio  = &s_PRES_RATIO;\n"
    "P1_BLK_vars.choked_flow = &s_CHOKED_FLO;\n"
    "P1_BLK_vars.output_lim  = &s_OUTPUT_LMT;\n"
    "P1_BLK_vars.input_flt   = &s_INPUT_FLT;\n";

// The part of the block code that does not depend on CALC_AREA. MIN_OUT, TEMP_F, P1 and P2 are
// connected in the test and appear as w_ names, MAX_OUT is the constant 100.0 from the test, and
// the other values come from the template. Constants are copied on each pass here too, unlike in
// NX19_FPV, and the copies stand before the call that uses the record.
const std::string k_gas_values =
    "P1_BLK_vars.min_out   = w_MIN_OUT;\n"
    "P1_BLK_vars.max_out   = 100.0;\n"
    "P1_BLK_vars.k         = 1.298;\n"
    "P1_BLK_vars.sg        = 0.649;\n"
    "P1_BLK_vars.z_factor  = 1.0;\n"
    "P1_BLK_vars.temp_f    = w_TEMP_F;\n"
    "P1_BLK_vars.cd        = 1.0;\n"
    "P1_BLK_vars.p1        = w_P1;\n"
    "P1_BLK_vars.p2        = w_P2;\n"
    "P1_BLK_vars.reset     = FALSE;\n"
    "gas_rate_eq(&P1_BLK_vars);\n";

TEST_F(BlkGenPower, GasFlowTakesTheAreaOrTheFlowAndWrapsByTheEnable) {
    struct row {
        const char* what;
        // Used both as the value of CALC_AREA and as expected text, since the start-up line
        // repeats the constant in the letter case it was given: "true" gives "calc_area   =
        // true;".
        const char* calc_area;
        std::set<std::string> connected;
        std::string code;
    };
    // IN_AREA and IN_FLOW are both connected in all the rows, so the choice between them can come
    // from CALC_AREA alone. CALC_AREA and MAX_OUT are left out because the test gives them as
    // constants.
    const std::set<std::string> inputs = {"IN_AREA", "IN_FLOW", "MIN_OUT", "TEMP_F", "P1", "P2"};
    std::set<std::string> with_enable = inputs;
    with_enable.insert("B_ENABLE");
    // FALSE makes the area the input, so area_flow is copied from w_IN_AREA; TRUE in either letter
    // case makes it w_IN_FLOW. A connected enable puts the copies and the call inside one test, so
    // a disabled pass leaves the record as it was.
    const row rows[] = {
        {"flow from an area", "FALSE", inputs, "P1_BLK_vars.area_flow = w_IN_AREA;\n" + k_gas_values},
        {"area from a flow, lower case", "true", inputs, "P1_BLK_vars.area_flow = w_IN_FLOW;\n" + k_gas_values},
        {"connected enable", "TRUE", with_enable,
         "if (w_B_ENABLE == TRUE)  {\nP1_BLK_vars.area_flow = w_IN_FLOW;\n" + k_gas_values + "}\n"},
    };
    for (const row& r : rows) {
        // The captures live for one row. They must be declared before the generator runs, because
        // output_streams holds the files they own while the text is written.
        captured code, startup, vars, header;
        output_streams.current_block = code.file();
        output_streams.tmp_rtx = startup.file();
        output_streams.tmp_rt_v = vars.file();
        output_streams.tmp_hdr = header.file();
        generate_as_coded(make("GAS_FLO_EQ", "20", {{"CALC_AREA", r.calc_area}, {"MAX_OUT", "100.0"}}, r.connected));
        EXPECT_EQ(code.text(), r.code) << r.what;
        // The start-up text is the same with and without a connected enable: the pointers are
        // bound outside the run-time test, so they are in place whichever way the enable stands on
        // the first pass.
        EXPECT_EQ(startup.text(), "\nP1_BLK_vars.calc_area   = " + std::string(r.calc_area) + ";\n" + k_gas_bindings)
            << r.what;
        EXPECT_EQ(vars.text(), "struct gas_rate_eq   P1_BLK_vars;\n") << r.what;
        EXPECT_EQ(header.text(), "extern struct gas_rate_eq   P1_BLK_vars;\n") << r.what;
    }
}

// Both blocks carry the name P1.BLK and differ in cname, which shows that the record names are
// built from cname. The fixture's streams gather the text of both calls, so the declarations are
// expected one after the other.
TEST_F(BlkGenPower, TwoGasFlowBlocksDeclareTheirOwnRecords) {
    generate_as_coded(make("GAS_FLO_EQ", "20", {}, {}, "G_A"));
    generate_as_coded(make("GAS_FLO_EQ", "20", {}, {}, "G_B"));
    EXPECT_EQ(rt_v_.text(), "struct gas_rate_eq   G_A_vars;\nstruct gas_rate_eq   G_B_vars;\n");
    EXPECT_EQ(hdr_.text(), "extern struct gas_rate_eq   G_A_vars;\nextern struct gas_rate_eq   G_B_vars;\n");
    const std::string code = code_.text();
    EXPECT_NE(code.find("gas_rate_eq(&G_A_vars);\n"), std::string::npos);
    EXPECT_NE(code.find("gas_rate_eq(&G_B_vars);\n"), std::string::npos);
}

// ---- NX19_FPV ------------------------------------------------------------------------

TEST_F(BlkGenPower, Nx19CopiesConnectedInputsEveryPassAndConstantsOnce) {
    const std::string outputs =
        "P1_BLK_vars.alm      = &s_ALM;\nP1_BLK_vars.tau_lim  = &s_TAU_LIM;\nP1_BLK_vars.output   = &s_NX19_FPV;\n";
    // Made-up texts, different for each field, so that a value written to the wrong member would
    // show in the comparison.
    const std::map<std::string, std::string> constants = {
        {"MOL_CO2", "RC1"}, {"MOL_N2", "RC2"}, {"PF", "RC3"}, {"TF", "RC4"}, {"SG", "RC5"}};
    struct row {
        const char* what;
        std::set<std::string> connected;
        std::string code, startup;
    };
    // An input moves between the two texts as a whole line. With PF connected, the RC3 line leaves
    // the start-up code and "pf = w_PF" appears in the block code, while the other four constants
    // stay where they were. In the last row nothing but the output pointers is left for start-up,
    // and the enable test encloses the copies as well as the call.
    const row rows[] = {
        {"all constant", {}, "_nx19(&P1_BLK_vars);\n",
         "P1_BLK_vars.mol_co2 = RC1;\nP1_BLK_vars.mol_n2  = RC2;\nP1_BLK_vars.pf      = RC3;\n"
         "P1_BLK_vars.tf      = RC4;\nP1_BLK_vars.sg      = RC5;\n" + outputs},
        {"connected pressure, constant temperature", {"PF"}, "P1_BLK_vars.pf      = w_PF;\n_nx19(&P1_BLK_vars);\n",
         "P1_BLK_vars.mol_co2 = RC1;\nP1_BLK_vars.mol_n2  = RC2;\nP1_BLK_vars.tf      = RC4;\n"
         "P1_BLK_vars.sg      = RC5;\n" + outputs},
        {"all connected, connected enable", {"B_ENABLE", "MOL_CO2", "MOL_N2", "PF", "TF", "SG"},
         "if (w_B_ENABLE == TRUE)  {\nP1_BLK_vars.mol_co2 = w_MOL_CO2;\nP1_BLK_vars.mol_n2  = w_MOL_N2;\n"
         "P1_BLK_vars.pf      = w_PF;\nP1_BLK_vars.tf      = w_TF;\nP1_BLK_vars.sg      = w_SG;\n"
         "_nx19(&P1_BLK_vars);\n}\n",
         outputs},
    };
    for (const row& r : rows) {
        captured code, startup, vars, header;
        output_streams.current_block = code.file();
        output_streams.tmp_rtx = startup.file();
        output_streams.tmp_rt_v = vars.file();
        output_streams.tmp_hdr = header.file();
        std::map<std::string, std::string> values = constants;
        // A connected field must not be given a constant as well, so its entry is taken out.
        // B_ENABLE has no entry in the constants, and erasing a missing key does nothing.
        for (const std::string& c : r.connected) values.erase(c);
        generate_as_coded(make("NX19_FPV", "40", values, r.connected));
        EXPECT_EQ(code.text(), r.code) << r.what;
        EXPECT_EQ(startup.text(), r.startup) << r.what;
        EXPECT_EQ(vars.text(), "struct nx19_s  P1_BLK_vars;\n") << r.what;
        EXPECT_EQ(header.text(), "extern struct nx19_s      P1_BLK_vars;\n") << r.what;
    }
}

// A constant FALSE enable, in either letter case, removes the block altogether. One input is
// connected in each block to show that the per-pass copies go too, not just the call.
TEST_F(BlkGenPower, DisabledGasFlowAndNx19WriteNothingAnywhere) {
    generate_as_coded(make("GAS_FLO_EQ", "20", {{"B_ENABLE", "FALSE"}}, {"IN_AREA"}));
    generate_as_coded(make("NX19_FPV", "20", {{"B_ENABLE", "false"}}, {"PF"}));
    // The texts are joined so that one comparison covers the five streams: the sum is empty only
    // if each of them is.
    EXPECT_EQ(code_.text() + rt_v_.text() + hdr_.text() + rtx_.text() + init_.text(), "");
}

// ---- SYNCHRO -------------------------------------------------------------------------

// The value members with their fields, in the order they are written.
const std::pair<const char*, const char*> k_sync_values[] = {
    {"CloseAttemptsSp", "CLOSE_ATT"}, {"TokenStatus", "TOKEN_IN"},     {"RecloseDelaySp", "RECLS_DLY"},
    {"SyncTimeoutSp", "SYNC_TM"},     {"GenVolt", "GEN_VOLT"},         {"BusVolt", "BUS_VOLT"},
    {"GenFreq", "GEN_FREQ"},          {"BusFreq", "BUS_FREQ"},         {"GenPhase", "GEN_PHASE"},
    {"BusPhase", "BUS_PHASE"},        {"DeadbusEnableSp", "DB_CLOSURE"}, {"SvVoltageWindow", "VOLT_WIND"},
    {"SvSlipFreqRefSp", "SLIP_F_REF"}, {"SvSlipWindowSp", "SLIP_WIN"}, {"SvDwellSp", "DWELL"},
    {"SvBreakerDelaySp", "BKR_DLY"},  {"SvPhaseMatch", "SYNC_TYPE"},   {"SyncGain", "SYNC_GAIN"},
    {"SyncStability", "SYNC_STAB"},   {"VoltRampTm", "VOLT_RAMP"},     {"SvMaxPhaseSp", "PHASE_WIN"},
    {"SvHoldTime", "CB_HLD_TM"},      {"VoltageMatchSp", "VOLT_MATCH"}, {"CbAuxSw", "BKR_AUX"},
    {"DeadGen", "DEAD_GEN"},          {"DeadBus", "DEAD_BUS"},         {"GenVoltOk", "VOLT_OK"},
    {"AutoResyncSp", "AUTO_RESNC"},   {"BreakerType", "BKR_TYPE"},     {"ManualOpen", "MAN_OPEN"},
};

// The addresses of the outputs, bound once at start-up with the member names padded to 20
// characters. MODE_OUT is not among them, because the block code assigns s_MODE_OUT itself.
const std::string k_sync_outputs =
    "   P1_BLK_vars.TokenCommand        = &s_REQ_TOKEN;\n"
    "   P1_BLK_vars.SyncBias            = &s_SPEED_BIAS;\n"
    "   P1_BLK_vars.VoltBias            = &s_VOLT_BIAS;\n"
    "   P1_BLK_vars.BkrCloseRelay       = &s_CLOSE_BKR;\n"
    "   P1_BLK_vars.SpeedRaise          = &s_RAISE_SPD;\n"
    "   P1_BLK_vars.SpeedLower          = &s_LOWER_SPD;\n"
    "   P1_BLK_vars.VoltRaise           = &s_RAISE_VOLT;\n"
    "   P1_BLK_vars.VoltLower           = &s_LOWER_VOLT;\n"
    "   P1_BLK_vars.OpenBkr             = &s_OPEN_BKR;\n"
    "   P1_BLK_vars.SyncTimeout         = &s_SYNC_TO;\n"
    "   P1_BLK_vars.CloseFault          = &s_CLOSE_FLT;\n"
    "   P1_BLK_vars.SyncScopeOut        = &s_SYNCSCOPE;\n"
    "   P1_BLK_vars.StateOut            = &s_STATE_OUT;\n";

// The order of the tests sets the priority when several mode inputs are TRUE, and it differs from
// the order of the numbers. With SYNC_PER and SYNC_RUN both TRUE the result is 4, since SYNC_PER
// is tested first; with none TRUE it is 5. The mode is copied to SMode before the call, so the
// routine sees the choice of the same pass.
const std::string k_sync_mode =
    "if (w_SYNC_DIS == TRUE) s_MODE_OUT=1; /* Disable */\n"
    "else if(w_SYNC_PER == TRUE) s_MODE_OUT=4; /* PermissiveMode */\n"
    "else if(w_SYNC_CHECK == TRUE) s_MODE_OUT=2; /* CheckMode */\n"
    "else if(w_SYNC_RUN == TRUE) s_MODE_OUT=3; /* RunMode */\n"
    "else s_MODE_OUT=5;\n"
    "P1_BLK_vars.SMode = s_MODE_OUT;\n";

const std::set<std::string> k_mode_inputs = {"SYNC_DIS", "SYNC_RUN", "SYNC_CHECK", "SYNC_PER"};

// Every value member gets the text of its field: the constants here are the field names.
std::map<std::string, std::string> sync_constants() {
    std::map<std::string, std::string> v;
    // For example GEN_VOLT gets the text K_GEN_VOLT. As the texts differ, a member paired with the
    // wrong field cannot pass.
    for (const auto& [member, field] : k_sync_values) v[field] = std::string("K_") + field;
    return v;
}

TEST_F(BlkGenPower, SynchronizerConstantSettingsGoToStartUp) {
    gen_synchro(make("SYNCHRO", "20", sync_constants(), k_mode_inputs));
    std::string values;
    for (const auto& [member, field] : k_sync_values) {
        std::string padded = member;
        // The start-up form pads member names to 17 characters. The longest, SvBreakerDelaySp, has
        // 16 and so keeps one blank before the equals sign. A member name longer than 17 would be
        // cut short by resize, and the expected text would then be wrong.
        padded.resize(17, ' ');
        values += "   P1_BLK_vars." + padded + "= K_" + field + ";\n";
    }
    // The group "20" is a period of 0.02 s, hence 50 clocks per second. These two lines come
    // first, then the values in table order, then the output pointers.
    EXPECT_EQ(rtx_.text(), "   P1_BLK_vars.ClocksPerSec = 50;\n   P1_BLK_vars.SampleTime = " + rc_name(0.02) + ";\n" +
                              values + k_sync_outputs);
    // With the settings constant, the mode choice and the call are what remains in the block code.
    // MAN_OPEN holds K_MAN_OPEN, which is neither connected nor the text TRUE, so no manual-open
    // lines are expected.
    EXPECT_EQ(code_.text(), k_sync_mode + "SynchronizerFunction(&P1_BLK_vars);\n");
    EXPECT_EQ(rt_v_.text(), "struct synchronizer  P1_BLK_vars;\n");
    EXPECT_EQ(hdr_.text(), "extern struct synchronizer   P1_BLK_vars;\n");
    // The two examples of the column widths, written out.
    EXPECT_NE(rtx_.text().find("   P1_BLK_vars.GenVolt          = K_GEN_VOLT;\n"), std::string::npos);
    EXPECT_NE(rtx_.text().find("   P1_BLK_vars.SvBreakerDelaySp = K_BKR_DLY;\n"), std::string::npos);
}

TEST_F(BlkGenPower, SynchronizerConnectedSettingsAreCopiedEveryPass) {
    std::set<std::string> connected = k_mode_inputs;
    for (const auto& [member, field] : k_sync_values) connected.insert(field);
    // MAN_OPEN is kept as the constant FALSE because a connected one adds lines around the call,
    // which SynchronizerManualOpenByConnection covers. It also shows one constant going to
    // start-up while the rest are copied in the block code.
    connected.erase("MAN_OPEN");
    gen_synchro(make("SYNCHRO", "20", {{"MAN_OPEN", "FALSE"}}, connected));
    std::string values;
    for (const auto& [member, field] : k_sync_values) {
        // The conversion to std::string is needed: comparing the const char* with the literal
        // directly would compare addresses.
        if (std::string(field) == "MAN_OPEN") continue;
        std::string padded = member;
        // The per-pass form pads to 16, one less than the start-up form, so SvBreakerDelaySp
        // stands directly against the equals sign.
        padded.resize(16, ' ');
        values += "   P1_BLK_vars." + padded + "= w_" + field + ";\n";
    }
    EXPECT_EQ(code_.text(), values + k_sync_mode + "SynchronizerFunction(&P1_BLK_vars);\n");
    EXPECT_NE(code_.text().find("   P1_BLK_vars.GenVolt         = w_GEN_VOLT;\n"), std::string::npos);
    EXPECT_NE(code_.text().find("   P1_BLK_vars.SvBreakerDelaySp= w_BKR_DLY;\n"), std::string::npos);
    EXPECT_EQ(rtx_.text(), "   P1_BLK_vars.ClocksPerSec = 50;\n   P1_BLK_vars.SampleTime = " + rc_name(0.02) +
                              ";\n   P1_BLK_vars.ManualOpen       = FALSE;\n" + k_sync_outputs);
}

TEST_F(BlkGenPower, SynchronizerClocksPerSecondByRateGroup) {
    // The expected clocks are 1000 divided by the group's milliseconds, rounded to the nearest
    // whole number with a half going up: 1000 / 80 = 12.5 gives 13, and 1000 / 160 = 6.25 gives 6.
    const std::pair<const char*, const char*> rows[] = {{"5", "200"}, {"10", "100"}, {"20", "50"},
                                                        {"40", "25"}, {"80", "13"},  {"160", "6"}};
    for (const auto& [rate, clocks] : rows) {
        captured startup;
        output_streams.tmp_rtx = startup.file();
        gen_synchro(make("SYNCHRO", rate, sync_constants()));
        const double period = std::stod(rate) / 1000.0;
        const std::string head = "   P1_BLK_vars.ClocksPerSec = " + std::string(clocks) +
                                 ";\n   P1_BLK_vars.SampleTime = " + rc_name(period) + ";\n";
        // The comparison stops after the two lines that depend on the rate; the rest of the
        // start-up text is checked in full by the tests above.
        EXPECT_EQ(startup.text().substr(0, head.size()), head) << rate;
    }
}

TEST_F(BlkGenPower, SynchronizerManualOpenByConnection) {
    const std::string call = "SynchronizerFunction(&P1_BLK_vars);\n";
    struct row {
        const char* what;
        std::map<std::string, std::string> values;
        std::set<std::string> connected;
        std::string code;
    };
    // BKR_AUX is connected together with MAN_OPEN because the open command tests both.
    std::set<std::string> with_open = k_mode_inputs;
    with_open.insert("MAN_OPEN");
    with_open.insert("BKR_AUX");
    // A connected MAN_OPEN adds code on both sides of the call. Before it, OPEN_BKR is set from
    // MAN_OPEN and BKR_AUX together; after it, CLOSE_BKR is cleared again, since the routine holds
    // a pointer to that output and could have set it. A constant TRUE leaves just an unconditional
    // clear after the call, and a constant FALSE adds nothing.
    const row rows[] = {
        // The copies of the connected settings come first, then the mode.
        {"connected", {}, with_open,
         "   P1_BLK_vars.CbAuxSw         = w_BKR_AUX;\n   P1_BLK_vars.ManualOpen      = w_MAN_OPEN;\n" + k_sync_mode +
             "if ((w_MAN_OPEN == TRUE) && (w_BKR_AUX == TRUE))\n   {\n   s_OPEN_BKR = TRUE;\n"
             "   s_CLOSE_BKR = FALSE;\n   }\nelse\n   s_OPEN_BKR = FALSE;\n" + call +
             "if (w_MAN_OPEN == TRUE)\n   {\n   s_CLOSE_BKR = FALSE;\n   }\n"},
        {"constant TRUE", {{"MAN_OPEN", "true"}}, k_mode_inputs, k_sync_mode + call + "   s_CLOSE_BKR = FALSE;\n"},
        {"constant FALSE", {{"MAN_OPEN", "FALSE"}}, k_mode_inputs, k_sync_mode + call},
    };
    for (const row& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        // The other settings are constants, which go to the start-up code.
        std::map<std::string, std::string> values = sync_constants();
        // The order matters: first the connected fields lose their constants, then the row's own
        // values replace what is left, so MAN_OPEN becomes "true" or "FALSE" in place of
        // K_MAN_OPEN.
        for (const std::string& name : r.connected) values.erase(name);
        for (const auto& [name, text] : r.values) values[name] = text;
        gen_synchro(make("SYNCHRO", "20", values, r.connected));
        EXPECT_EQ(code.text(), r.code) << r.what;
    }
}

TEST_F(BlkGenPower, DispatcherClaimsThePowerBlocks) {
    for (const char* type : {"GAS_FLO_EQ", "NX19_FPV", "SYNCHRO"}) {
        captured code;
        output_streams.current_block = code.file();
        const field_values values = std::string(type) == "SYNCHRO" ? sync_constants() : field_values{};
        // Here the type name goes through generate_block, where the synchronizer tests call
        // gen_synchro directly. The result says that the type was recognised, and the check on the
        // text that follows says that code was also written for it.
        EXPECT_TRUE(generate_block(type, make(type, "20", values), code_pass::groups)) << type;
        EXPECT_NE(code.text(), "") << type;
    }
}
}  // namespace
