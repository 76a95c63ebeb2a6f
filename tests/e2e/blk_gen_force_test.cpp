// The forcing blocks and the service-written inputs run: applications of these
// blocks are generated, compiled on the host against the controller headers and the
// controller library, started with init_blks() and stepped pass by pass in the 10 ms
// group. Inputs come from self-fed unit delays that the driver sets; a service write
// stores a value and calls the generated write hook with its address, as the service
// protocol does. Every output is compared with the value worked out for that pass.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "stepped_app.h"

namespace {
const char* T = "TRUE";
const char* F = "FALSE";
double b(const char* v) { return std::string(v) == "TRUE" ? 1.0 : 0.0; }
// Numbers are compared to a relative 1e-4 (of at least 1).
constexpr double k_tolerance = 1e-4;

std::map<std::string, std::string> rg10(std::map<std::string, std::string> v) {
    v["RATEGRP"] = "\"10\"";
    return v;
}

TEST(GenForce, AnalogOutputForceHoldsThenRampsBack) {
    cdr_app app;
    app.sys_info();
    sources src(app, "10");
    const std::string in = src.add("IN", "ZMINUS1");
    const std::string fme = src.add("FME", "ZMINUS1_B");
    const std::string w_fme = src.add("AW.FME", "ZMINUS1_B");
    const std::string w_tune = src.add("AW.TUNE", "ZMINUS1");
    // AO and AN differ only in the sign of the rate (100 units/s: 1.0 per pass); AW
    // forces to a wired value, which gets no start-up capture.
    for (const auto& [name, rate] : {std::pair{"AO", "100.0"}, std::pair{"AN", "-100.0"}}) {
        app.block("AO_FORCE", name, 2, rg10({{"IN", in}, {"FME", fme}, {"TUNE", "*0.0"}, {"RATE", rate}}));
        app.block("A_TUNE", std::string(name) + ".TUNE", 3, {{"LO_LIM", "-1000.0"}, {"HI_LIM", "1000.0"}});
    }
    app.block("AO_FORCE", "AW", 4, rg10({{"IN", in}, {"FME", w_fme}, {"TUNE", w_tune}, {"RATE", "100.0"}}));
    stepped_app run(app, "10");
    run.tolerance = relative(k_tolerance);

    struct step {
        double in;
        const char* fme;
        double out;
        const char* frc;
        const char* w_fme;
        double w_tune, w_out;
    };
    std::vector<pass> passes;
    auto add = [&](const step& s) {
        pass p;
        p.set = {{in, std::to_string(s.in)}, {fme, s.fme}, {w_fme, s.w_fme}, {w_tune, std::to_string(s.w_tune)}};
        for (const char* n : {"AO", "AN"}) {
            p.expect[std::string(n) + ".AO_FORCE"] = s.out;
            p.expect[std::string(n) + ".FRC"] = b(s.frc);
        }
        p.expect["AW.AO_FORCE"] = s.w_out;
        passes.push_back(p);
        return &passes.back();
    };
    add({20, F, 20, F, F, 7, 20});                  // live
    add({20, T, 20, T, T, 7, 7});                   // forcing starts at the live input; AW at its TUNE
    // The service tool writes the forcing value; the wired block follows its TUNE.
    add({20, T, 80.5, T, T, 9.5, 9.5})->write = {{"AO.TUNE", "80.5"}, {"AN.TUNE", "80.5"}};
    // Released at 80.5 above an input of 20: one unit down per pass to 20.5, then the
    // input is within a step and forcing ends. AW climbs from 9.5 the same way.
    for (int k = 1; k <= 60; ++k) add({20, F, 80.5 - k, T, F, 9.5, k <= 10 ? 9.5 + k : 20});
    add({20, F, 20, F, F, 9.5, 20});
    add({25, F, 25, F, F, 9.5, 25});
    // Forced again at 50, released, and the input jumps above the ramp: it has
    // crossed, so the output joins it at once; then forcing ends.
    add({25, T, 25, T, F, 9.5, 25});
    add({25, T, 50, T, F, 9.5, 25})->write = {{"AO.TUNE", "50.0"}, {"AN.TUNE", "50.0"}};
    add({25, F, 49, T, F, 9.5, 25});
    add({25, F, 48, T, F, 9.5, 25});
    add({60, F, 60, T, F, 9.5, 60});
    add({60, F, 60, F, F, 9.5, 60});
    add({61, F, 61, F, F, 9.5, 61});
    run.check(passes);
    EXPECT_EQ(run.dir().read("tmp_serv.c").find("(ADDRESS)&"), std::string::npos) << "forcing writes no write hook";
}

TEST(GenForce, AnalogOutputForceEnabledFromTheServiceToolYieldsToTheInhibit) {
    cdr_app app;
    app.sys_info();
    sources src(app, "10");
    const std::string in = src.add("IN", "ZMINUS1");
    const std::string finh = src.add("FINH", "ZMINUS1_B");
    app.block("AO_FORCE", "AT", 2, rg10({{"IN", in}, {"FINH", finh}, {"FME", "*FALSE"}, {"TUNE", "30.0"}}));
    app.block("B_TUNE", "AT.FME", 3, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}});
    stepped_app run(app, "10");
    run.tolerance = relative(k_tolerance);
    struct row {
        double in;
        const char* finh;
        const char* write_fme;  // service write before the pass, or none
        double out;
        const char* frc;
        const char* fme;
    };
    // The default rate (100000 units/s) ends the ramp on the first released pass.
    const row rows[] = {
        {10, F, nullptr, 10, F, F}, {10, F, T, 30, T, T},     {12, F, nullptr, 30, T, T},
        {12, T, nullptr, 12, F, F},                            // the inhibit clears the enable
        {12, F, nullptr, 12, F, F},                            // and it stays cleared
        {12, T, T, 12, F, F},                                  // no forcing while inhibited
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{in, std::to_string(r.in)}, {finh, r.finh}};
        if (r.write_fme != nullptr) p.write = {{"AT.FME", r.write_fme}};
        p.expect = {{"AT.AO_FORCE", r.out}, {"AT.FRC", b(r.frc)}, {"AT.FME", b(r.fme)}};
        passes.push_back(p);
    }
    run.check(passes);
}

TEST(GenForce, ToggleForcesStartAndEndOnPulses) {
    cdr_app app;
    app.sys_info();
    sources src(app, "10");
    const std::string a_in = src.add("A.IN", "ZMINUS1");
    const std::string b_in = src.add("B.IN", "ZMINUS1_B");
    const std::string finh = src.add("FINH", "ZMINUS1_B");
    const std::string fmd = src.add("FMD", "ZMINUS1_B");
    app.block("A_FORCE", "AF", 2, rg10({{"IN", a_in}, {"FINH", finh}, {"FMD", fmd}, {"TUNE", "*0.0"}}));
    app.block("A_TUNE", "AF.TUNE", 3, {{"LO_LIM", "-10.0"}, {"HI_LIM", "100.0"}});
    app.block("B_FORCE", "BF", 4, rg10({{"IN", b_in}, {"FINH", finh}, {"FMD", fmd}, {"TUNE", "*FALSE"}}));
    app.block("B_TUNE", "BF.TUNE", 5, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}});
    stepped_app run(app, "10");
    run.tolerance = relative(k_tolerance);
    struct row {
        double a_in;
        const char* b_in;
        const char* finh;
        const char* fmd;
        const char* write;  // service write of both forcing values ("a,b"), or none
        double a_out;
        const char* b_out;
        const char* frc;
    };
    const row rows[] = {
        {150, T, F, F, nullptr, 150, T, F},
        {150, T, F, T, nullptr, 100, T, T},   // pulse: the capture is held at the high limit
        {120, F, F, T, nullptr, 100, T, T},   // a held toggle is no new pulse
        {120, F, F, F, "42.0,FALSE", 42, F, T},
        {120, F, F, T, nullptr, 120, F, F},   // second pulse ends forcing
        {-50, T, T, F, nullptr, -50, T, F},
        {-50, T, T, T, nullptr, -50, T, F},   // pulse while inhibited: forcing never starts
        {-50, T, F, F, nullptr, -50, T, F},
        {-50, T, F, T, nullptr, -10, T, T},   // the capture is held at the low limit
        {-50, F, T, F, nullptr, -10, T, T},   // an inhibit alone does not end forcing
        {-50, F, T, T, nullptr, -50, F, F},   // a pulse does
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{a_in, std::to_string(r.a_in)}, {b_in, r.b_in}, {finh, r.finh}, {fmd, r.fmd}};
        if (r.write != nullptr) {
            const std::string w = r.write;
            p.write = {{"AF.TUNE", w.substr(0, w.find(','))}, {"BF.TUNE", w.substr(w.find(',') + 1)}};
        }
        p.expect = {{"AF.A_FORCE", r.a_out}, {"AF.FRC", b(r.frc)}, {"BF.B_FORCE", b(r.b_out)}, {"BF.FRC", b(r.frc)}};
        passes.push_back(p);
    }
    run.check(passes);
}

TEST(GenForce, BooleanOutputForceStartsAtThePreviousOutput) {
    cdr_app app;
    app.sys_info();
    sources src(app, "10");
    const std::string in = src.add("IN", "ZMINUS1_B");
    const std::string fme = src.add("FME", "ZMINUS1_B");
    const std::string finh = src.add("FINH", "ZMINUS1_B");
    app.block("BO_FORCE", "BO", 2, rg10({{"IN", in}, {"FME", fme}, {"FINH", finh}, {"TUNE", "*FALSE"}}));
    app.block("B_TUNE", "BO.TUNE", 3, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}});
    stepped_app run(app, "10");
    run.tolerance = relative(k_tolerance);
    struct row {
        const char* in;
        const char* fme;
        const char* finh;
        const char* write_tune;
        const char* out;
        const char* frc;
        const char* tune;
    };
    const row rows[] = {
        {T, F, F, nullptr, T, F, F},
        {F, T, F, nullptr, T, T, T},   // first forced pass: the previous output, not the input
        {F, T, F, F, F, T, F},         // the service tool sets the forcing value
        {T, T, F, nullptr, F, T, F},
        {T, T, T, nullptr, T, F, F},   // inhibited: live
        {F, T, F, nullptr, F, T, F},   // the enable was held: no new capture
        {F, F, F, nullptr, F, F, F},
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{in, r.in}, {fme, r.fme}, {finh, r.finh}};
        if (r.write_tune != nullptr) p.write = {{"BO.TUNE", r.write_tune}};
        p.expect = {{"BO.BO_FORCE", b(r.out)}, {"BO.FRC", b(r.frc)}, {"BO.TUNE", b(r.tune)}};
        passes.push_back(p);
    }
    run.check(passes);
}

// QL: time-out 0.045 s (five 10 ms passes); instance 1 defaults TRUE, instance 2
// FALSE. MB: time-out 0.105 s (eleven passes; its range starts at 0.1 s).
cdr_app timed_inputs_app() {
    cdr_app app;
    app.sys_info();
    app.block("QL_INPUTS", "QL", 2, rg10({{"TIME_OUT", "0.045"}}),
              {{"RPT", {{{"IN_", "*TRUE"}, {"DFLT_", "TRUE"}}, {{"IN_", "*FALSE"}, {"DFLT_", "FALSE"}}}}});
    app.block("B_TUNE", "QL.IN_1", 3, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}});
    app.block("B_TUNE", "QL.IN_2", 4, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}});
    app.block("MOMNTARY_B", "MB", 5, rg10({{"TIME_OUT", "0.105"}}), {{"RPT", {{{"IN_", "*FALSE"}}}}});
    app.block("B_TUNE", "MB.IN_1", 6, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}});
    return app;
}

TEST(GenForce, ServiceWrittenInputsFallBackAfterTheirTimeOut) {
    stepped_app run(timed_inputs_app(), "10");
    run.tolerance = relative(k_tolerance);
    struct row {
        std::vector<std::pair<std::string, std::string>> write;
        const char* sel1;
        const char* in1;
        const char* sel2;
        const char* out;
    };
    const row rows[] = {
        {{}, T, T, F, F},                                       // start-up: timed out, at the defaults
        {{{"QL.IN_1", F}, {"QL.IN_2", T}, {"MB.IN_1", T}}, F, F, T, T},
        {{}, F, F, T, T},
        {{}, F, F, T, T},
        {{}, F, F, T, T},
        {{{"QL.IN_2", T}}, F, F, T, T},                         // QL 2 written again: restarted
        {{}, T, T, T, T},                                       // QL 1 timed out after five passes
        {{{"QL.IN_1", F}, {"MB.IN_1", T}}, F, F, T, T},         // MB written again: restarted
        {{{"QL.IN_1", T}, {"MB.IN_1", F}}, T, T, T, F},         // the default, or FALSE: ended at once
        {{}, T, T, T, F},
        {{}, T, T, F, F},                                       // QL 2: five passes after its last write
        {{}, T, T, F, F},
        {{{"MB.IN_1", T}}, T, T, F, T},                         // MB: eleven passes from its write
        {{}, T, T, F, T}, {{}, T, T, F, T}, {{}, T, T, F, T}, {{}, T, T, F, T}, {{}, T, T, F, T},
        {{}, T, T, F, T}, {{}, T, T, F, T}, {{}, T, T, F, T}, {{}, T, T, F, T},
        {{}, T, T, F, T},                                       // eleventh pass, 0.11 s
        {{}, T, T, F, F},                                       // MB timed out
        {{}, T, T, F, F},
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.write = r.write;
        // A timed-out input is withdrawn with its output, so IN_2 and MB's IN_1 read as
        // their outputs.
        p.expect = {{"QL.SEL_1", b(r.sel1)}, {"QL.IN_1", b(r.in1)}, {"QL.SEL_2", b(r.sel2)},
                    {"QL.IN_2", b(r.sel2)},  {"MB.OUT_1", b(r.out)}, {"MB.IN_1", b(r.out)}};
        passes.push_back(p);
    }
    run.check(passes);
    const std::string serv = run.dir().read("tmp_serv.c");
    EXPECT_EQ(count_of(serv, "if(tune_addr == (ADDRESS)&"), 3) << serv;
}

}  // namespace
