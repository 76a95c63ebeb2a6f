// The gas-flow, NX-19 and synchronizer blocks run: one application is generated,
// compiled on the host against the controller headers and library, started with
// init_blks() and stepped pass by pass with chosen inputs. The gas flow is compared
// with an independent nozzle model, the NX-19 factor with an independent equation of
// state, the synchronizer's modes, manual open and speed bias with values worked out
// for each pass.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "stepped_app.h"
#include "../models/gas_nozzle.h"
#include "../models/natural_gas.h"

namespace {
std::map<std::string, std::string> rg(const char* rate, std::map<std::string, std::string> v) {
    v["RATEGRP"] = std::string("\"") + rate + "\"";
    return v;
}

const char* T = "TRUE";
const char* F = "FALSE";
double b(const char* v) { return std::string(v) == "TRUE" ? 1.0 : 0.0; }

// An application of these blocks stepped in the 20 ms group. What is expected after a
// pass is a field "BLOCK.FIELD", or "BLOCK:member" for a member of the block's
// record.
class power_app : public stepped_app {
public:
    explicit power_app(const cdr_app& app) : stepped_app(app) {
        expr = [this](const std::string& name) { return expression(name); };
        tolerance = [this](const std::string& field, double value) {
            auto t = relative_tolerance.find(field);
            return (t != relative_tolerance.end() ? t->second : 1e-5) * std::max(1.0, std::fabs(value));
        };
        // The driver includes what the generated block code includes, so that the
        // records of tmp_hdr.h are complete types.
        std::ostringstream c;
        c << "#include <stdio.h>\n";
        std::istringstream blk(dir().read("tmp_blk.c"));
        for (std::string line; std::getline(blk, line);) {
            if (line.compare(0, 8, "#include") != 0) continue;
            c << line << "\n";
            if (line.find("tmp_hdr.h") != std::string::npos) break;
        }
        head = c.str();
    }

    // The NX-19 factors are compared with another model of the gas.
    std::map<std::string, double> relative_tolerance;

private:
    // The C identifier of a block, from its record's declaration in tmp_hdr.h.
    std::string cname(const std::string& block) const {
        const std::string hdr = dir().read("tmp_hdr.h");
        std::smatch m;
        const std::regex re("extern struct \\w+ +(" + block + "_[0-9]+)_vars;");
        EXPECT_TRUE(std::regex_search(hdr, m, re)) << "no record for " << block;
        return m.size() > 1 ? m[1].str() : block;
    }

    std::string expression(const std::string& name) const {
        const size_t colon = name.find(':');
        if (colon != std::string::npos) return cname(name.substr(0, colon)) + "_vars." + name.substr(colon + 1);
        const std::string r = sym_ref(dir(), "APP", name);
        EXPECT_FALSE(r.empty()) << "no storage for " << name;
        return r;
    }
};

using gas_model::independent_fpv;

TEST(GenPower, GasFlowRecordsFollowTheirInputsAndTheEnable) {
    cdr_app app;
    app.sys_info();
    sources src(app);
    app.block("GAS_FLO_EQ", "GA", 2,
              rg("20", {{"B_ENABLE", src.add("GA.B_ENABLE", "ZMINUS1_B")},
                        {"CALC_AREA", "FALSE"},
                        {"IN_AREA", src.add("GA.IN_AREA", "ZMINUS1")},
                        {"IN_FLOW", "7.0"},
                        {"MIN_OUT", "0.5"},
                        {"MAX_OUT", "10000000.0"},
                        {"P1", src.add("GA.P1", "ZMINUS1")},
                        {"P2", "50.0"},
                        {"RST", src.add("GA.RST", "ZMINUS1_B")}}));
    // The area for a flow without a pressure drop (P1 = P2 = 1): unbounded, so the
    // upper limit, here the default 0.
    app.block("GAS_FLO_EQ", "GB", 3, rg("20", {{"CALC_AREA", "TRUE"}, {"IN_AREA", "9.0"}, {"IN_FLOW", "3.5"}}));
    power_app run(app);
    run.relative_tolerance["GA.GAS_FLO_EQ"] = 2e-4;
    auto flow = [](double area, double p1) {
        return gas_model::nozzle_flow(area, p1, 50.0, 1.298, 0.649, 1.0, 70.0, 1.0);
    };
    struct row {
        const char* enable;
        double area, p1;
        const char* rst;
        double seen_area;  // the record's copy: kept while disabled
        double out, ratio;  // the outputs of GA: kept while disabled
        const char* choked;
        const char* limited;
        const char* input_flt;
    };
    const row rows[] = {
        {T, 2.0, 100.0, F, 2.0, flow(2.0, 100.0), 0.5, T, F, F},
        {T, 4.0, 0.5, F, 4.0, 0.5, 1.0, F, T, T},  // P1 forced to 1, below P2: no flow, so MIN_OUT
        {F, 6.0, 400.0, F, 4.0, 0.5, 1.0, F, T, T},  // disabled: no copies, no call, outputs kept
        {T, 6.0, 400.0, F, 6.0, flow(6.0, 400.0), 0.125, T, F, T},  // the input fault stays latched
        {T, 6.0, 400.0, T, 6.0, flow(6.0, 400.0), 0.125, T, F, F},
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{src["GA.B_ENABLE"], r.enable},
                 {src["GA.IN_AREA"], std::to_string(r.area)},
                 {src["GA.P1"], std::to_string(r.p1)},
                 {src["GA.RST"], r.rst}};
        p.expect["GA:area_flow"] = r.seen_area;
        p.expect["GA.GAS_FLO_EQ"] = r.out;
        p.expect["GA.AREA_X1000"] = r.seen_area * 1000.0;
        p.expect["GA.PRES_RATIO"] = r.ratio;
        p.expect["GA.CHOKED_FLO"] = b(r.choked);
        p.expect["GA.OUTPUT_LMT"] = b(r.limited);
        p.expect["GA.INPUT_FLT"] = b(r.input_flt);
        p.expect["GA:min_out"] = 0.5;
        p.expect["GA:max_out"] = 1e7;
        p.expect["GA:k"] = 1.298;
        p.expect["GA:sg"] = 0.649;
        p.expect["GA:temp_f"] = 70.0;
        p.expect["GA:p2"] = 50.0;
        p.expect["GA:calc_area"] = 0;
        // The area-from-flow block takes the flow and ignores its area input.
        p.expect["GB:area_flow"] = 3.5;
        p.expect["GB:calc_area"] = 1;
        p.expect["GB.GAS_FLO_EQ"] = 0.0;
        p.expect["GB.AREA_X1000"] = 0.0;
        p.expect["GB.OUTPUT_LMT"] = 1;
        p.expect["GB.PRES_RATIO"] = 1.0;
        p.expect["GB.CHOKED_FLO"] = 0;
        passes.push_back(p);
    }
    run.check(passes);
}

TEST(GenPower, Nx19FactorOfAConnectedAndAConstantGas) {
    cdr_app app;
    app.sys_info();
    sources src(app);
    app.block("NX19_FPV", "NX", 2,
              rg("20", {{"PF", src.add("NX.PF", "ZMINUS1")}, {"TF", "60.0"}, {"SG", "0.6"}, {"MOL_CO2", "0.0"},
                        {"MOL_N2", "0.0"}}));
    app.block("NX19_FPV", "NY", 3, rg("20", {{"PF", "1000.0"}, {"TF", "100.0"}, {"SG", "0.6"}}));
    app.block("NX19_FPV", "NZ", 4,
              rg("20", {{"B_ENABLE", "FALSE"}, {"PF", "1000.0"}, {"TF", "100.0"}, {"SG", "0.6"}}));
    power_app run(app);
    run.relative_tolerance["NX.NX19_FPV"] = 0.015;
    run.relative_tolerance["NY.NX19_FPV"] = 0.015;
    struct row {
        double pf;
        const char* alarm;
        double fpv;  // the factor, or the independent model's
    };
    const row rows[] = {{500.0, F, independent_fpv(500, 60, 0.6)},
                        {1500.0, F, independent_fpv(1500, 60, 0.6)},
                        {2500.0, T, independent_fpv(2000, 60, 0.6)}};  // beyond the range: held at 2000 psig
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{src["NX.PF"], std::to_string(r.pf)}};
        p.expect["NX.NX19_FPV"] = r.fpv;
        p.expect["NX.ALM"] = b(r.alarm);
        p.expect["NX.TAU_LIM"] = 0;
        p.expect["NX:pf"] = r.pf;
        p.expect["NX:tf"] = 60.0;
        p.expect["NY.NX19_FPV"] = independent_fpv(1000, 100, 0.6);
        p.expect["NY.ALM"] = 0;
        p.expect["NZ.NX19_FPV"] = 0;  // a disabled block computes nothing
        passes.push_back(p);
    }
    run.check(passes);
    EXPECT_EQ(run.dir().read("tmp_hdr.h").find("NZ_"), std::string::npos);
}

TEST(GenPower, SynchronizerModesManualOpenAndSpeedBias) {
    cdr_app app;
    app.sys_info();
    sources src(app);
    std::map<std::string, std::string> v = {
        {"GEN_VOLT", "100.0"}, {"BUS_VOLT", "100.0"}, {"BUS_FREQ", "50.0"}, {"GEN_PHASE", "0.0"},
        {"BUS_PHASE", "0.0"},  {"DEAD_GEN", "FALSE"}, {"DEAD_BUS", "FALSE"}, {"VOLT_OK", "TRUE"},
        {"SYNC_GAIN", "10.0"}};
    for (const char* f : {"SYNC_DIS", "SYNC_RUN", "SYNC_CHECK", "SYNC_PER", "MAN_OPEN", "BKR_AUX"})
        v[f] = src.add(std::string("SY.") + f, "ZMINUS1_B");
    v["GEN_FREQ"] = src.add("SY.GEN_FREQ", "ZMINUS1");
    app.block("SYNCHRO", "SY", 2, rg("20", v));
    // The same settings in the 80 ms group: 13 passes a second.
    std::map<std::string, std::string> slow = v;
    for (const char* f : {"SYNC_DIS", "SYNC_RUN", "SYNC_CHECK", "SYNC_PER", "MAN_OPEN", "BKR_AUX"}) slow[f] = "FALSE";
    slow["GEN_FREQ"] = "50.0";
    app.block("SYNCHRO", "SS", 3, rg("80", slow));
    // A constant manual open: the close is withdrawn after every call, the opening
    // is the routine's (while the breaker is closed).
    std::map<std::string, std::string> held_open = v;
    held_open["MAN_OPEN"] = "TRUE";
    app.block("SYNCHRO", "SM", 4, rg("20", held_open));
    power_app run(app);
    struct row {
        const char* dis;
        const char* run_in;
        const char* check;
        const char* per;
        const char* man_open;
        const char* aux;
        double freq;
        int mode, state;
        const char* close;
        const char* open;
        double bias;
    };
    // 20 ms passes; slip error -0.3 Hz times gain 10 moves the bias by -0.06 a pass.
    const row rows[] = {
        {F, F, F, F, F, F, 50.0, 5, 0, F, F, 0.0},    // no mode
        {T, T, F, F, F, F, 50.0, 1, 0, F, F, 0.0},    // disable wins over run
        {F, F, T, T, F, F, 50.0, 4, 3, T, F, 0.0},    // permissive wins over check: closes in the window
        {F, F, T, F, F, F, 50.0, 2, 2, F, F, 0.0},    // check never closes
        {F, T, F, F, F, F, 50.3, 3, 1, F, F, -0.06},  // run: matching the speed
        {F, T, F, F, F, F, 50.3, 3, 1, F, F, -0.12},
        {F, T, F, F, F, F, 50.0, 3, 3, T, F, -0.12},  // in step: close
        {F, T, F, F, T, F, 50.0, 3, 1, F, F, -0.12},  // manual open, breaker open: close withdrawn
        {F, T, F, F, T, T, 50.0, 3, 4, F, T, -0.12},  // manual open, breaker closed: open
        {F, T, F, F, F, T, 50.0, 3, 4, F, F, -0.12},
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{src["SY.SYNC_DIS"], r.dis},   {src["SY.SYNC_RUN"], r.run_in}, {src["SY.SYNC_CHECK"], r.check},
                 {src["SY.SYNC_PER"], r.per},   {src["SY.MAN_OPEN"], r.man_open}, {src["SY.BKR_AUX"], r.aux},
                 {src["SY.GEN_FREQ"], std::to_string(r.freq)}};
        p.expect["SY.MODE_OUT"] = r.mode;
        p.expect["SY.STATE_OUT"] = r.state;
        p.expect["SY.CLOSE_BKR"] = b(r.close);
        p.expect["SY.OPEN_BKR"] = b(r.open);
        p.expect["SY.SPEED_BIAS"] = r.bias;
        p.expect["SY.LOWER_SPD"] = r.freq > 50.0 ? 1 : 0;
        p.expect["SY:ClocksPerSec"] = 50;
        p.expect["SY:SampleTime"] = 0.02;
        p.expect["SS:ClocksPerSec"] = 13;
        p.expect["SS:SampleTime"] = 0.08;
        p.expect["SM.CLOSE_BKR"] = 0;
        p.expect["SM.OPEN_BKR"] = b(r.aux);
        passes.push_back(p);
    }
    run.check(passes);
}
}  // namespace
