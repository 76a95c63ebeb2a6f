// CANopen I/O nodes in a simulation build: an RTD, a binary-input, a thermocouple
// and a binary-output node on one CANopen network. The point tables list every
// channel point and every node status value; simhost feeds RTD values in C, F or
// ohms as each point's units point says, thermocouple values and cold junctions,
// binary inputs and node status values (a node that is not active fails its points,
// a configuration fault, a channel fault, a read-back error) and reads the binary
// outputs; the values leave the application through ASIM_OUT / BSIM_OUT blocks.
// The same application on the host controller, against simulated nodes fed the
// same inputs, gives the same values.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "its90_reference.h"
#include "../common/free_port.h"

namespace {

using fields = std::map<std::string, std::string>;

// Callendar-Van Dusen (IEC 60751): R/R0 at t degrees C, alpha 0.00385 or 0.00392.
double cvd_ratio(bool alpha385, double t) {
    const double a = alpha385 ? 3.9083e-3 : 3.9787e-3, b = alpha385 ? -5.775e-7 : -5.8686e-7,
                 c = alpha385 ? -4.183e-12 : -4.167e-12;
    double r = 1.0 + a * t + b * t * t;
    if (t < 0.0) r += c * (t - 100.0) * t * t * t;
    return r;
}
double cvd_celsius(bool alpha385, double ratio) {
    double lo = -250.0, hi = 900.0;
    for (int i = 0; i < 80; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (cvd_ratio(alpha385, mid) < ratio) lo = mid;
        else hi = mid;
    }
    return 0.5 * (lo + hi);
}
// The simulated node's cold junction of channel c, in degrees C.
double cold_junction(int c) { return (2500.0 + c) / 128.0; }

// RTD points: the resistance the hardware measures and how simhost is given the
// same value (0 C, 1 F, 2 ohms).
struct rtd_point {
    const char *name, *curve, *ohm, *units;
    int channel;
    double ohms;
    int host_units;
};
const rtd_point k_rtd[] = {
    {"T1", "E", "100", "C", 1, 138.5055, 0},   // 100 C, given in C
    {"T2", "A", "200", "F", 2, 150.0, 2},      // below 0 C, in F, given in ohms
    {"T4", "E", "100", "ohms", 4, 119.4, 1},   // in ohms, given in F
};
double rtd_host_value(const rtd_point& p) {
    const bool e = std::string(p.curve) == "E";
    const double r0 = std::string(p.ohm) == "100" ? 100.0 : 200.0;
    const double c = cvd_celsius(e, p.ohms / r0);
    return p.host_units == 2 ? p.ohms : p.host_units == 1 ? c * 1.8 + 32.0 : c;
}
// Thermocouple points: hot-junction temperature (or the EMF for a point in mV).
struct tc_point {
    const char *name, *units;
    char type;
    int channel;
    double value;
    const char* offset;
};
const tc_point k_tc[] = {{"K1", "C", 'K', 1, 400.0, "0.0"}, {"T3", "mV", 'T', 3, 5.0, "0.0"}, {"E6", "C", 'E', 6, 600.0, "1.5"}};
const struct {
    const char* name;
    int channel, level;
} k_bin[] = {{"B1", 1, 1}, {"B2", 2, 0}, {"B12", 12, 1}, {"B16", 16, 1}};
// Binary outputs and the input each one follows.
const struct {
    const char *name, *in;
    int channel;
} k_bout[] = {{"O1", "B1.FX_BIN", 1}, {"O5", "B2.FX_BIN", 5}, {"O16", "B16.FX_BIN", 16}};

fields node_inputs(const char* id) {
    return {{"NODE_ID", id}, {"INIT_PERM", "TRUE"}, {"ENABLE", "TRUE"}, {"NODE_INIT", "FALSE"}, {"COMM_RST", "FALSE"},
            {"NODE_T_EN", "FALSE"}};
}
fields rg20(fields f) {
    f["RATEGRP"] = "\"20\"";
    return f;
}
fields rg40(fields f) {
    f["RATEGRP"] = "\"40\"";
    return f;
}

// The values the application hands out: analog ones and booleans.
const std::vector<std::pair<std::string, std::string>>& analog_outputs() {
    static const std::vector<std::pair<std::string, std::string>> v = {
        {"YT1", "T1.FX_RTD"}, {"YT2", "T2.FX_RTD"}, {"YT4", "T4.FX_RTD"},   {"YK1", "K1.FX_TC"},
        {"YT3", "T3.FX_TC"},  {"YE6", "E6.FX_TC"},  {"YK1CJ", "K1.FX_CJ"}, {"YRTEMP", "RT.NODE_TEMP"},
        {"YRRATE", "RT.MSG_1_RATE"}};
    return v;
}
const std::vector<std::pair<std::string, std::string>>& boolean_outputs() {
    static const std::vector<std::pair<std::string, std::string>> v = {
        {"YB1", "B1.FX_BIN"},       {"YB2", "B2.FX_BIN"},     {"YB12", "B12.FX_BIN"},    {"YB16", "B16.FX_BIN"},
        {"YT1F", "T1.FAULT"},       {"YK1F", "K1.FAULT"},     {"YO1", "O1.RDBK"},        {"YO5", "O5.RDBK"},
        {"YO16", "O16.RDBK"},       {"YRTA", "RT.ACTIVE"},    {"YTCA", "TC.ACTIVE"},     {"YTCCF", "TC.CFG_FAULT"},
        {"YBIID", "BI.ID_FAULT"},   {"YBOA", "BO.ACTIVE"},    {"YBIA", "BI.ACTIVE"}};
    return v;
}

// The nodes on one CANopen network; or (real_time) on a real-time network on port A,
// with the binary-input node also on a second real-time network on port B (there
// the thermocouple points run at 40 ms: the node's two messages take too long to
// make for one 20 ms frame).
cdr_app node_app(bool real_time = false) {
    cdr_app app;
    app.sys_info().block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}});
    if (real_time) {
        const fields net = {{"NODE_ID", "5"}, {"CAN_BAUD", "2"}, {"INIT_PERM", "TRUE"}, {"SDO_AVAIL", "1"}};
        app.block("CPU_RZ5200", "CPU", 3, {{"CAN_01", "PA"}, {"CAN_02", "PB"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
            .block("CAN_PORT", "PA", 4, rg20({}), {{"RPT", {{{"CAN_NTW_", "NA"}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
            .block("RT_CAN_NTW", "NA", 5, net,
                   {{"RPT_RT_DEV", {{{"RT_DEV_", "RT"}}, {{"RT_DEV_", "BI"}}, {{"RT_DEV_", "TC"}}, {{"RT_DEV_", "BO"}}}}})
            .block("CAN_PORT", "PB", 6, rg20({}), {{"RPT", {{{"CAN_NTW_", "NB"}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
            .block("RT_CAN_NTW", "NB", 7, net, {{"RPT_RT_DEV", {{{"RT_DEV_", "BI"}}}}});
    } else {
        app.block("CPU_RZ5200", "CPU", 3, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
            .block("CAN_PORT", "PA", 4, rg20({}), {{"RPT", {{{"CAN_NTW_", "NA"}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
            .block("COPEN_NTW", "NA", 5,
                   rg20({{"NODE_ID", "5"}, {"CAN_BAUD", "2"}, {"SYNC_RATE", "0"}, {"HB_PDCR_RT", "0"}, {"NMT_MSTR", "2"},
                         {"AUTOGO2OP", "FALSE"}, {"NODE_OP", "TRUE"}, {"RCV_BF_SZ", "32"}}),
                   {{"RPTpdo", {{{"PDO_", "RT"}}, {{"PDO_", "BI"}}, {{"PDO_", "TC"}}, {{"PDO_", "BO"}}}},
                    {"RPTnmt", {{{"MSG_", ""}}}}});
    }
    int id = 20;
    fields rt = node_inputs("10");
    for (const rtd_point& p : k_rtd) rt["CH_" + std::to_string(p.channel)] = p.name;
    app.block("FX_RTD_8C", "RT", id++, rt);
    for (const rtd_point& p : k_rtd)
        app.block("FX_RTD", p.name, id++,
                  rg20({{"CURVE", std::string("\"") + p.curve + "\""}, {"OHM_VAL", std::string("\"") + p.ohm + "\""},
                        {"UNITS", std::string("\"") + p.units + "\""}, {"HI_SP", "1000.0"}, {"LO_SP", "-1000.0"}}));
    fields bi = node_inputs("11");
    for (const auto& p : k_bin) bi["CH_" + std::to_string(p.channel)] = p.name;
    app.block("FX_BI_16C", "BI", id++, bi);
    for (const auto& p : k_bin) app.block("FX_BIN", p.name, id++, rg20({}));
    fields tc = node_inputs("12");
    tc["FAIL_MODE"] = "\"HIGH\"";
    for (const tc_point& p : k_tc) tc["CH_" + std::to_string(p.channel)] = p.name;
    app.block("FX_TC_8C", "TC", id++, tc);
    for (const tc_point& p : k_tc)
        app.block("FX_TC", p.name, id++,
                  (real_time ? rg40 : rg20)({{"TC_TYPE", std::string("\"") + p.type + "\""}, {"UNITS", std::string("\"") + p.units + "\""},
                        {"CJ_SELECT", "ON_DEVICE"}, {"OFFSET", p.offset}, {"HI_SP", "1000.0"}, {"LO_SP", "-1000.0"}}));
    fields bo = node_inputs("14");
    bo["RDBK_EN"] = "TRUE";
    for (const auto& p : k_bout) bo["CH_" + std::to_string(p.channel)] = p.name;
    app.block("FX_BO_16C", "BO", id++, bo);
    for (const auto& p : k_bout) app.block("FX_BOUT", p.name, id++, rg20({{"IN", p.in}}));
    for (const auto& [y, v] : analog_outputs()) app.block("ASIM_OUT", y, id++, rg20({{"IN", v}}));
    for (const auto& [y, v] : boolean_outputs()) app.block("BSIM_OUT", y, id++, rg20({{"IN", v}}));
    return app;
}

std::string num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.6f", v);
    return b;
}
bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// A row of a point table: point type, default, register, block, kind, text.
std::string in_row(const std::string& type, const std::string& def, const std::string& reg, const std::string& block,
                   bool boolean, const std::string& text) {
    return "\"\",\"" + type + "\",\"" + def + "\",\"" + reg + "\",\"\",\"" + block + "\",\"" + (def.empty() ? "o" : "x") +
           (boolean ? "B" : "A") + "\",\"AI_DEFAULT\",\"" + text + "\",\"\",\"\",\"\"";
}
std::string reg_name(unsigned long a) {
    char b[24];
    std::snprintf(b, sizeof b, "wx%lX", a);
    return b;
}
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) v.push_back(l);
    return v;
}
// The register of the first row of `block` with point type `type`, as a number.
unsigned long register_of(const std::vector<std::string>& rows, const std::string& block, const std::string& type) {
    const std::string key = "\"\",\"" + type + "\",";
    for (const std::string& r : rows)
        if (r.compare(0, key.size(), key) == 0 && has(r, ",\"" + block + "\",")) {
            const size_t at = r.find("\"wx", key.size());
            return std::strtoul(r.c_str() + at + 3, nullptr, 16);
        }
    return 0;
}

// The status rows of a node with M data messages whose first status register is A.
std::vector<std::string> status_rows(const std::string& node, const std::string& type, int M, unsigned long A) {
    std::vector<std::string> rows;
    unsigned long a = A;
    auto add = [&](const std::string& name, const std::string& def, const std::string& desc, bool boolean) {
        rows.push_back(in_row(type + "_" + name, def, reg_name(a), node, boolean, node + " " + desc));
        a += 16;
    };
    add("ACTIVE", "1", "ACTIVE (1=true)", true);
    for (const char* n : {"COMM_FLT_1", "COMM_FLT_2", "NODE_FLT", "NODE_T_ALM"}) add(n, "0", std::string(n) + " (1=true)", true);
    add("NODE_TEMP", "25", "NODE_TEMP (Degree C)", false);
    for (int m = 1; m <= M; ++m) {
        const std::string s = std::to_string(m);
        add("NEW_MSG_" + s, "1", "NEW_MSG_" + s + " (1=true)", true);
        add("MSG_" + s + "_RATE", "0", "MSG_" + s + "_RATE (mS)", false);
        add("LAST_MSG_" + s, "0", "LAST_MSG_" + s + " (mS)", false);
    }
    for (const char* n : {"CFG_FAULT", "ID_FAULT"}) add(n, "0", std::string(n) + " (1=true)", true);
    for (const char* n : {"VENDOR_ID", "PART_NUM", "REV_NUM", "SERIAL_NUM", "NODE_FUNC"}) add(n, "0", n, false);
    for (int p = 1; p <= 2; ++p)
        for (int m = 1; m <= M; ++m) {
            const std::string n = "DBS_M" + std::to_string(m) + "_P" + std::to_string(p);
            add(n, "0", n, false);
        }
    return rows;
}

// `want` stands in `rows` as one run of consecutive rows.
void expect_run(const std::vector<std::string>& rows, const std::vector<std::string>& want, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(want.empty());
    size_t at = 0;
    while (at < rows.size() && rows[at] != want[0]) ++at;
    ASSERT_LT(at, rows.size()) << want[0];
    for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_LT(at + i, rows.size());
        EXPECT_EQ(rows[at + i], want[i]) << i;
    }
}

std::map<std::string, double> simhost_values(const std::string& output) {
    std::map<std::string, double> v;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find(" = ");
        if (eq != std::string::npos) v[line.substr(0, eq)] = std::atof(line.c_str() + eq + 3);
    }
    return v;
}

// The controller code's read of a simulated register.
std::string reads(unsigned long a) {
    char b[48];
    std::snprintf(b, sizeof b, " = QXIO_vmeRdUint16(0x%8lX);\n", a);
    return b;
}

std::string all_c_text(const work_dir& d) {
    std::string all;
    for (const char* f : {"tmp_blk.c", "tmp_rt.c", "tmp_rtx.c", "tmp_init.c", "tmp_ram.c"}) all += d.read(f);
    return all;
}

TEST(FxSimModels, LongNodesRunTheSameOnTheHostControllerAndUnderSimhost) {
    work_dir sim;
    sim.write("APP.CDR", node_app().text());
    const run_result built = run_coder({"APP", "AUTORUN", "SIMULATE"}, "", sim);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    const std::vector<std::string> itab = lines_of(sim.read("tmp_itab.txt")), otab = lines_of(sim.read("tmp_otab.txt"));
    const std::string copy = sim.read("tmp_copy.cpp"), code = all_c_text(sim);

    // Point rows: each point's registers, then its node's status registers; the
    // controller code reads exactly those registers.
    std::map<std::string, unsigned long> first;  // a block's first register
    for (const rtd_point& p : k_rtd) {
        const unsigned long raw = register_of(itab, p.name, "FX_RTD"), fault = raw + 16;
        first[p.name] = raw;
        const std::string c = std::to_string(p.channel) + " - " + p.name + " ";
        expect_run(itab,
                   {in_row("FX_RTD", "", reg_name(raw), p.name, false, c),
                    in_row("FX_RTD_UNITS", "1", reg_name(raw) + "_1", p.name, false,
                           c + "Model Variable Units (0=C 1=F 2=ohms)"),
                    in_row("FX_RTD_FAULT", "0", reg_name(fault), p.name, true, std::string(p.name) + " FAULT (0=no fault)")},
                   p.name);
        const std::string units = p.units;
        char call[200];
        std::snprintf(call, sizeof call, "   FX_RTD(in1, in3, 1, 0, %s, (int)*in2, %s, %s,(uint16 *)wx%lX, (uint16 *)wx%lX);\n",
                      units == "ohms" ? "2" : units == "F" ? "1" : "0", std::string(p.ohm) == "100" ? "1" : "2",
                      std::string(p.curve) == "A" ? "1" : "2", raw, fault);
        EXPECT_TRUE(has(copy, call)) << call;
        for (unsigned long a : {raw, fault}) EXPECT_TRUE(has(code, reads(a))) << p.name << " " << reads(a);
    }
    for (const auto& p : k_bin) {
        const unsigned long raw = register_of(itab, p.name, "FX_BIN");
        expect_run(itab, {in_row("FX_BIN", "", reg_name(raw), p.name, true, std::to_string(p.channel) + " - " + p.name + " ")},
                   p.name);
        char call[120];
        std::snprintf(call, sizeof call, "   FX_BI(in1, %d, (uint16 *)wx%lX);\n", p.channel - 1, raw);
        EXPECT_TRUE(has(copy, call)) << call;
        EXPECT_TRUE(has(code, reads(raw))) << p.name;
    }
    for (const tc_point& p : k_tc) {
        const unsigned long raw = register_of(itab, p.name, "FX_TC"), cj = raw + 16, fault = raw + 32;
        first[p.name] = raw;
        const std::string c = std::to_string(p.channel) + " - " + p.name + " ";
        expect_run(itab,
                   {in_row("FX_TC", "", reg_name(raw), p.name, false, c + "tc value"),
                    in_row("FX_TC_UNITS", "1", reg_name(raw) + "_1", p.name, false, c + "Model Variable Units (0=C 1=F 2=V)"),
                    in_row("FX_TC_FAULT", "0", reg_name(fault), p.name, true, std::string(p.name) + " FAULT (0=no fault)"),
                    in_row("FX_TC", "", reg_name(cj), p.name, false, c + "cold junction")},
                   p.name);
        const std::string type = std::string(1, p.type);
        const int code_of = std::string("KJTBENRS").find(p.type);
        char call[240];
        std::snprintf(call, sizeof call,
                      "   FX_TC(in1, in4, in3, 1, %s, %s, %d, (int)*in2, (uint16 *)wx%lX, (uint16 *)wx%lX, (uint16 *)wx%lX);\n",
                      std::string(p.offset) == "1.5" ? "1.5" : "0", std::string(p.units) == "mV" ? "2" : "0", code_of, raw,
                      fault, cj);
        EXPECT_TRUE(has(copy, call)) << call;
        for (unsigned long a : {raw, cj, fault}) EXPECT_TRUE(has(code, reads(a))) << p.name;
    }
    // A binary output: its read-back error point on the register below its read-back,
    // its command as an output point on the write register before it.
    for (const auto& p : k_bout) {
        const unsigned long err = register_of(itab, p.name, "FX_BOUT_READBACK ERROR"), rb = err + 16, cmd = err + 0x08000000ul;
        expect_run(itab, {in_row("FX_BOUT_READBACK ERROR", "0", reg_name(err), p.name, true,
                                 std::string(p.name) + " READBACK ERROR (1=true)")},
                   p.name);
        expect_run(otab,
                   {"\"\",\"FX_BOUT\",\"\",\"" + reg_name(cmd) + "\",\"\",\"" + p.name + "\",\"B\",\"AO_DEFAULT\",\"" +
                    std::to_string(p.channel) + " - " + p.name + " \",\"\",\"\",\"\""},
                   p.name);
        char call[200];
        std::snprintf(call, sizeof call, "   FX_BO(&out1, (uint16 *)wx%lX, (uint16 *)wx%lX, *", cmd, rb);
        const size_t at = copy.find(call);
        ASSERT_NE(at, std::string::npos) << call;
        const std::string rest = copy.substr(at + std::strlen(call), copy.find('\n', at) - at - std::strlen(call));
        EXPECT_EQ(rest.substr(0, std::strlen(p.name) + 1), std::string(p.name) + "_") << rest;
        EXPECT_EQ(rest.substr(rest.size() - 16), "_ReadbackError);") << rest;
        char wr[120];
        std::snprintf(wr, sizeof wr, "   QXIO_vmeWrUint16(0x%8lX,", cmd);
        EXPECT_TRUE(has(code, wr)) << wr;
    }
    // The model routines as the generated sources declare them are those of the model
    // library: the two declarations compile together (a C++ compiler refuses two C
    // functions of one name with other parameters).
    {
        const size_t from = copy.find("//Functions in sim_op.lib"), to = copy.find("\n", copy.find("void WatchDog("));
        ASSERT_NE(from, std::string::npos);
        ASSERT_NE(to, std::string::npos);
        sim.write("protos.cpp", "typedef unsigned short uint16;\n#include \"sim_op.h\"\n" + copy.substr(from, to - from + 1));
        const run_result cc = run_program(HOST_CXX, {"-fsyntax-only", "-Werror", "-I" + simfiles_dir(), "protos.cpp"}, "", sim);
        EXPECT_EQ(cc.exit_code, 0) << cc.output;
    }
    // Node status: 23 rows of the eight-channel nodes, 18 of the sixteen-channel ones,
    // the rates as the real's two halves.
    const struct {
        const char *node, *type;
        int M;
    } nodes[] = {{"RT", "FX_RTD_8C", 2}, {"BI", "FX_BI_16C", 1}, {"TC", "FX_TC_8C", 2}, {"BO", "FX_BO_16C", 1}};
    for (const auto& n : nodes) {
        const unsigned long a = register_of(itab, n.node, std::string(n.type) + "_ACTIVE");
        ASSERT_NE(a, 0ul) << n.node;
        expect_run(itab, status_rows(n.node, n.type, n.M, a), n.node);
        char rd[80];
        std::snprintf(rd, sizeof rd, " = QXIO_vmeRdReal(0x%8lX);\n", a + 16ul * 7);
        EXPECT_TRUE(has(code, rd)) << n.node << rd;
        char rate[200];
        std::snprintf(rate, sizeof rate,
                      "   iTemp1 = *(int*)in1;\n   *(uint16 *)wx%lX = (uint16)(iTemp1>>16);\n   *(uint16 *)wx%lX = "
                      "(uint16)(iTemp1 & 0xffff);\n",
                      a + 16ul * 7, a + 16ul * 7 + 2);
        EXPECT_TRUE(has(copy, rate)) << n.node;
    }

    // simhost, everything active: RTD values in their host units, the thermocouples
    // in C and the T point's EMF in V, with the node's cold junctions; binary inputs.
    auto run_simhost = [&](const std::vector<std::pair<std::string, double>>& sets) {
        std::vector<std::string> args = {"--ticks", "40"};
        for (const auto& [k, v] : sets) {
            args.push_back("--set");
            args.push_back(k + "=" + num(v));
        }
        args.push_back("debug/APP.dll");
        const run_result r = run_program(SIMHOST_EXE, args, "", sim, {"QX_FILE_ROOT=" + sim.file("fs")});
        EXPECT_EQ(r.exit_code, 0) << r.output;
        return simhost_values(r.output);
    };
    std::vector<std::pair<std::string, double>> sets = {{"RT", 1}, {"BI", 1}, {"TC", 1}, {"BO", 1}};
    for (const rtd_point& p : k_rtd) {
        sets.push_back({p.name, rtd_host_value(p)});
        sets.push_back({std::string(p.name) + ":FX_RTD_UNITS", p.host_units});
    }
    for (const auto& p : k_bin) sets.push_back({p.name, p.level});
    for (const tc_point& p : k_tc) {
        const bool mv = std::string(p.units) == "mV";
        sets.push_back({std::string(p.name) + ":" + reg_name(first[p.name]), mv ? p.value / 1000.0 : p.value +
                                                                                                       std::atof(p.offset)});
        if (mv) sets.push_back({std::string(p.name) + ":FX_TC_UNITS", 2});
        sets.push_back({std::string(p.name) + ":" + reg_name(first[p.name] + 16), cold_junction(p.channel)});
    }
    sets.push_back({"RT:FX_RTD_8C_NODE_TEMP", 42});
    sets.push_back({"RT:FX_RTD_8C_MSG_1_RATE", 20.5});
    std::map<std::string, double> sv = run_simhost(sets);
    ASSERT_FALSE(sv.empty());

    // Faults: the RTD and thermocouple nodes not active (their points at the top of
    // their ranges), the thermocouple node's configuration fault and a channel fault, a binary node
    // not active (its inputs FALSE), a read-back error of O1.
    std::vector<std::pair<std::string, double>> faulty = sets;
    for (auto& [k, v] : faulty)
        if (k == "RT" || k == "BI" || k == "TC") v = 0;
    faulty.push_back({"TC:FX_TC_8C_CFG_FAULT", 1});
    faulty.push_back({"K1:FX_TC_FAULT", 1});
    faulty.push_back({"O1:FX_BOUT_READBACK ERROR", 1});
    faulty.push_back({"BI:FX_BI_16C_ID_FAULT", 1});
    std::map<std::string, double> fv = run_simhost(faulty);
    ASSERT_FALSE(fv.empty());
    EXPECT_EQ(fv["YRTA"], 0);
    EXPECT_NEAR(fv["YT1"], 850.0, 1e-3);
    EXPECT_NEAR(fv["YT2"], 550.0f * 1.8f + 32.0f, 1e-3);
    EXPECT_NEAR(fv["YT4"], 390.48, 1e-3);
    EXPECT_EQ(fv["YT1F"], 1);
    EXPECT_EQ(fv["YTCCF"], 1);
    EXPECT_EQ(fv["YK1F"], 1);
    // The thermocouple node fails HIGH: the top of each type's range, in the point's units.
    EXPECT_NEAR(fv["YK1"], 1372.0, 1e-3);
    EXPECT_NEAR(fv["YT3"], 20.872, 1e-3);
    EXPECT_NEAR(fv["YE6"], 1000.0, 1e-3);
    EXPECT_EQ(fv["YBIID"], 1);
    for (const char* b : {"YB1", "YB2", "YB12", "YB16"}) EXPECT_EQ(fv[b], 0) << b;
    // The outputs follow the failed inputs; O1's read-back reads the opposite.
    for (const char* o : {"O1", "O5", "O16"}) EXPECT_EQ(fv[o], 0) << o;
    EXPECT_EQ(fv["YO1"], 1);
    EXPECT_EQ(fv["YO5"], 0);

    // The host controller: simulated nodes with the same inputs.
    work_dir host;
    host.write("APP.CDR", node_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", host);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    std::string hw = "fxnode 10 kind=rtd";
    for (const rtd_point& p : k_rtd) hw += " ch" + std::to_string(p.channel) + "=" + num(p.ohms);
    hw += "\nfxnode 11 kind=bi";
    for (const auto& p : k_bin) hw += " ch" + std::to_string(p.channel) + "=" + std::to_string(p.level);
    hw += "\nfxnode 12 kind=tc_high";
    for (const tc_point& p : k_tc) {
        const double v = std::string(p.units) == "mV" ? p.value
                                                      : emf_mv(p.type, p.value) - emf_mv(p.type, cold_junction(p.channel));
        hw += " ch" + std::to_string(p.channel) + "=" + num(v);
    }
    hw += "\nfxnode 14 kind=bo\n";
    host.write("hardware.txt", hw);
    controller_run run(host, {"--commands", "APP.out"},
                       {"QX_HARDWARE=" + host.file("hardware.txt"), "QX_FILE_ROOT=" + host.file("fs"),
                        "QX_NET_BIND=127.0.0.1", "QX_QL_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port())});
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    std::string names;
    for (const auto& [y, v] : analog_outputs()) names += " " + v;
    for (const auto& [y, v] : boolean_outputs()) names += " " + v;
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        line = run.command("show" + names, 5000);
        if (value_in(line, "RT.ACTIVE") == "1" && value_in(line, "TC.ACTIVE") == "1" && value_in(line, "BI.ACTIVE") == "1" &&
            value_in(line, "BO.ACTIVE") == "1" && value_in(line, "O1.RDBK") == "1" && !value_in(line, "K1.FX_CJ").empty() &&
            std::atof(value_in(line, "K1.FX_CJ").c_str()) != 0.0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    run.stop(SIGTERM);
    SCOPED_TRACE(line);
    // Both ways the same values: the RTD words, binary levels, the EMF word and the
    // cold junction exactly; the thermocouple temperatures within the node's own
    // linearisation (a tenth of a degree) and one step of its word.
    for (const auto& [y, v] : analog_outputs()) {
        if (y == "YRTEMP" || y == "YRRATE") continue;
        const double h = std::atof(value_in(line, v).c_str());
        ASSERT_TRUE(sv.count(y)) << y;
        const double tol = (y == "YK1" || y == "YE6") ? 0.1 + 1.0 / 8 : 1e-3 + 5e-6 * std::fabs(h);
        EXPECT_NEAR(sv[y], h, tol) << y << " " << v;
    }
    for (const auto& [y, v] : boolean_outputs()) EXPECT_EQ(sv[y], std::atof(value_in(line, v).c_str())) << y << " " << v;
    for (const auto& p : k_bout) EXPECT_EQ(sv[p.name], std::atof(value_in(line, p.in).c_str())) << p.name;
    // And against values worked out here.
    EXPECT_NEAR(sv["YT1"], 100.0, 1.0 / 16);
    EXPECT_NEAR(sv["YT4"], std::lround(119.4 * 32) / 32.0, 1e-3);
    EXPECT_NEAR(sv["YT3"], std::lround(5.0 / 1000 * (1 << 19)) * 1000.0 / (1 << 19), 1e-4);
    EXPECT_NEAR(sv["YK1CJ"], cold_junction(1), 1e-4);
    EXPECT_EQ(sv["YRTEMP"], 42);
    EXPECT_EQ(sv["YRRATE"], 20.5);
    EXPECT_EQ(sv["O1"], 1);
    EXPECT_EQ(sv["O5"], 0);
    EXPECT_EQ(sv["YO1"], 1);
}

// The same nodes on real-time networks, one of them on two: the simulation build
// maps each node once (the binary-input node from its first network, which its
// listing counter reaches last) beside each network's five status values, and
// simhost's values reach the points as they do on a CANopen network.
TEST(FxSimModels, NodesOfRealTimeNetworksUnderSimhost) {
    work_dir sim;
    sim.write("APP.CDR", node_app(true).text());
    const run_result built = run_coder({"APP", "AUTORUN", "SIMULATE"}, "", sim);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    const std::string itab = sim.read("tmp_itab.txt");
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = itab.find(text); at != std::string::npos; at = itab.find(text, at + 1)) ++n;
        return n;
    };
    for (const char* net : {"NA", "NB"})
        for (const char* v : {"RXTXERRS", "BUS_OFF", "TXOVRFLOW", "RXOVRFLOW", "NMT_STATUS"})
            EXPECT_EQ(count("\"RT_CAN_NTW_" + std::string(v) + "\",") , 2u) << net << v;
    EXPECT_EQ(count("\",\"NB\",\""), 5u) << itab;
    for (const char* t : {"FX_RTD_8C", "FX_BI_16C", "FX_TC_8C", "FX_BO_16C"})
        EXPECT_EQ(count("\"" + std::string(t) + "_ACTIVE\","), 1u) << t << itab;
    for (const auto& p : k_bin) EXPECT_EQ(count("\",\"" + std::string(p.name) + "\",\""), 1u) << p.name;

    std::vector<std::string> args = {"--ticks", "40", "--set", "RT=1", "--set", "BI=1", "--set", "TC=1", "--set", "BO=1"};
    for (const auto& p : k_bin) {
        args.push_back("--set");
        args.push_back(std::string(p.name) + "=" + std::to_string(p.level));
    }
    const rtd_point& t1 = k_rtd[0];
    args.push_back("--set");
    args.push_back(std::string(t1.name) + "=" + num(rtd_host_value(t1)));
    args.push_back("--set");
    args.push_back(std::string(t1.name) + ":FX_RTD_UNITS=" + std::to_string(t1.host_units));
    args.push_back("debug/APP.dll");
    const run_result r = run_program(SIMHOST_EXE, args, "", sim, {"QX_FILE_ROOT=" + sim.file("fs")});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::map<std::string, double> v = simhost_values(r.output);
    EXPECT_EQ(v["YB1"], 1);
    EXPECT_EQ(v["YB2"], 0);
    EXPECT_EQ(v["YB16"], 1);
    EXPECT_EQ(v["YBIA"], 1);
    EXPECT_EQ(v["YO1"], 1);  // O1 follows B1, read back
    EXPECT_NEAR(v["YT1"], 100.0, 0.05) << r.output;
}

}  // namespace
