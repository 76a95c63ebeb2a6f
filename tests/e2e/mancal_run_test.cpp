// The manual calibration blocks, generated, built with the controller's calibration
// store and run pass by pass: a low and a high point are captured, CAL computes and
// stores the pair (which the next passes read back), RESET stores the neutral pair,
// equal captured points give the input block's guarded result, and the output block
// stores nothing when its measured points are equal at run time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdr_builder.h"
#include "stepped_app.h"

namespace {

TEST(ManCalRun, PointsAreCapturedComputedAndStored) {
    // The calibration store is the CPU board's, in its chassis.
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 20, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 21, {}, {{"RPT2", {{{"ETHER_", ""}}}}});
    sources src(app);
    const std::string in = src.add("IN", "ZMINUS1"), lo_pt = src.add("LOW_PT", "ZMINUS1"),
                      hi_pt = src.add("HIGH_PT", "ZMINUS1");
    const std::string low = src.add("LOW", "ZMINUS1_B"), high = src.add("HIGH", "ZMINUS1_B"),
                      cal = src.add("CAL", "ZMINUS1_B"), reset = src.add("RESET", "ZMINUS1_B");
    const std::map<std::string, std::string> common = {{"RATEGRP", "\"20\""}, {"IN", in},     {"LOW", low},
                                                       {"HIGH", high},        {"CAL", cal},   {"RESET", reset}};
    std::map<std::string, std::string> ai = common, ao = common;
    ai.insert({{"CHAN_NUM", "2"}, {"LOW_PT", "4.0"}, {"HIGH_PT", "20.0"}});
    ao.insert({{"CHAN_NUM", "6"}, {"LOW_PT", lo_pt}, {"HIGH_PT", hi_pt}});
    app.block("MANCAL_AI", "MA", 2, ai).block("MANCAL_AO", "MO", 3, ao);

    struct step {
        double in;
        bool low, high, cal, reset;
        double lo_pt, hi_pt;
        // expected after the pass
        double ai_m, ai_b, ao_m, ao_b;
    };
    const double m1 = 16.0 / 31.0, b1 = 20.0 - 40.0 * m1;  // low 9 (filtered 8, 11), high 40
    const step steps[] = {
        {0, false, false, false, true, 4, 20, 0, 0, 0, 0},      // RESET stores (1, 0); M, B show the old pair
        {0, false, false, false, false, 4, 20, 1, 0, 1, 0},     // the stored pair
        {8, true, false, false, false, 4, 20, 1, 0, 1, 0},      // low point: 8
        {11, true, false, false, false, 4, 20, 1, 0, 1, 0},     // filtered: 11/3 + 8/3 + 8/3 = 9; AO keeps 8
        {40, false, true, false, false, 4, 20, 1, 0, 1, 0},     // high point 40
        {40, false, true, true, false, 4, 20, m1, b1, 2, 0},    // CAL wins over HIGH: both stored
        {0, false, false, false, false, 4, 20, m1, b1, 2, 0},   // read back from the store
        {0, false, false, true, false, 4, 20, m1, b1, 2, 0},    // CAL without captured points: nothing
        {5, true, false, false, false, 7, 7, m1, b1, 2, 0},     // equal points: low 5
        {5, false, true, false, false, 7, 7, m1, b1, 2, 0},     // high 5
        {5, false, false, true, false, 7, 7, 0, b1, 2, 0},      // AI: M = 0, B kept; AO: equal LOW_PT and HIGH_PT
        {0, false, false, false, false, 7, 7, 0, b1, 2, 0},     //   store nothing
    };
    auto t = [](bool v) { return std::string(v ? "TRUE" : "FALSE"); };
    std::vector<pass> passes;
    for (const step& s : steps) {
        pass p;
        p.set = {{in, std::to_string(s.in)},       {lo_pt, std::to_string(s.lo_pt)}, {hi_pt, std::to_string(s.hi_pt)},
                 {low, t(s.low)},                  {high, t(s.high)},                {cal, t(s.cal)},
                 {reset, t(s.reset)}};
        p.expect = {{"MA.M", s.ai_m}, {"MA.B", s.ai_b}, {"MO.M", s.ao_m}, {"MO.B", s.ao_b},
                    {"MO.MANCAL_AO", s.in}, {"CHECKSUM", 0}};
        passes.push_back(p);
    }
    // After the first store the store's checksum holds: every word sums to 0.
    passes[0].expect.erase("CHECKSUM");
    stepped_app run(app, "20");
    run.head = "#include <stdio.h>\n#include \"qxos.h\"\n#include \"Sys.h\"\n#include \"file_evt.h\"\n#include \"BzCalibration.h\"\n#include \"tmp_hdr.h\"\n";
    run.tolerance = absolute(1e-4);
    run.expr = [&run](const std::string& f) {
        return f == "CHECKSUM" ? std::string("ValidateCalChecksum()") : field_ref(run.dir(), f);
    };
    run.check(passes);
}

}  // namespace
