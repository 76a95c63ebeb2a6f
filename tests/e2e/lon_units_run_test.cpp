// Generated load-sharing applications at work on one simulated LON channel, each run
// by a host controller: three generator sets (one application with a PMN_GEN block
// and a model of its set, written here in C) with a utility (an application with a
// PMN_UTIL block), and three load-control unit interfaces (an application with a
// PMN_VORB block). Their blocks' outputs are read through the controllers' commands
// and compared with values worked out by hand; small C functions of the applications
// print every change of the dead-bus grant, the start and stop commands and the done
// outputs with the time, so that the order of the commands and the absence of two at
// once are read from the logs.
#include <gtest/gtest.h>

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/free_port.h"
#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {

// The set's constants from the controller's environment (LS_NODE, LS_PF, LS_CAP in
// kW, LS_HOURS), and its model: a set that runs and has its breaker closed at
// start-up, with the load LS_LOAD (%).
//
// Governor: while the bus load `total` (kW) is above 0, the load the segment's sets
// do not carry yet (their online demand) raises the command, and the difference
// between the segment's per-unit load and the set's own moves it toward an equal
// share; the set's power follows the command with a lag. Otherwise the power stays.
//
// Sequencing: while `avail` is set, a set that runs is ready to stop and one that
// does not is ready to start. Commanded to start, it closes its breaker 5 passes
// later and counts as started 10 passes later; commanded to stop, it opens its
// breaker (power 0) 5 passes later and counts as stopped 10 passes later.
//
// Every change of the dead-bus grant, the start command, the stop command or the
// breaker is printed as "E t=<monotonic ms> grant= scmd= pcmd= brk=".
const char* k_set_source =
    "#define _POSIX_C_SOURCE 200809L\n"
    "#include <stdio.h>\n"
    "#include <stdlib.h>\n"
    "#include <time.h>\n"
    "#include \"pmn.h\"\n"
    "static double env_number(const char *name) {\n"
    "    const char *v = getenv(name);\n"
    "    return v != NULL ? atof(v) : 0.0;\n"
    "}\n"
    "void set_env(REAL *pf, REAL *cap, int *node, int *hours, QXBOOLEAN *unused) {\n"
    "    *pf = (REAL)env_number(\"LS_PF\");\n"
    "    *cap = (REAL)env_number(\"LS_CAP\");\n"
    "    *node = (int)env_number(\"LS_NODE\");\n"
    "    *hours = (int)env_number(\"LS_HOURS\");\n"
    "    *unused = FALSE;\n"
    "}\n"
    "static long long now_ms(void) {\n"
    "    struct timespec ts;\n"
    "    clock_gettime(CLOCK_MONOTONIC, &ts);\n"
    "    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;\n"
    "}\n"
    "static int started = 1, breaker = 1, start_count, stop_count;\n"
    "static int last_grant = -1, last_start = -1, last_stop = -1, last_breaker = -1;\n"
    "static double power = -1.0, command;\n"
    "void set_model(double total, double sys_load, double demand, int demand_units, QXBOOLEAN avail,\n"
    "               QXBOOLEAN start_cmd, QXBOOLEAN stop_cmd, QXBOOLEAN grant, REAL *load, int *running,\n"
    "               QXBOOLEAN *start_ready, QXBOOLEAN *stop_ready, QXBOOLEAN *closed) {\n"
    "    const double cap = env_number(\"LS_CAP\");\n"
    "    int u;\n"
    "    if (power < 0.0) power = command = env_number(\"LS_LOAD\") / 100.0 * cap;\n"
    "    if (PMNstartflag == PMN_READY && breaker && total > 0.0 && cap > 0.0) {\n"
    "        double carried = demand;\n"
    "        for (u = 1; u < demand_units; ++u) carried *= 1000.0;\n"
    "        command += 0.015 * (total - carried) + 0.06 * (sys_load - power / cap * 100.0) / 100.0 * cap;\n"
    "        power += (command - power) * 0.3;\n"
    "    }\n"
    "    if (start_cmd && avail && !started) {\n"
    "        if (++start_count == 5) breaker = 1;\n"
    "        if (start_count >= 10) { started = 1; start_count = 0; }\n"
    "    } else {\n"
    "        start_count = 0;\n"
    "    }\n"
    "    if (stop_cmd && avail && started) {\n"
    "        if (++stop_count == 5) { breaker = 0; power = command = 0.0; }\n"
    "        if (stop_count >= 10) { started = 0; stop_count = 0; }\n"
    "    } else {\n"
    "        stop_count = 0;\n"
    "    }\n"
    "    *load = (REAL)(cap > 0.0 ? power / cap * 100.0 : 0.0);\n"
    "    *running = started;\n"
    "    *start_ready = avail && !started;\n"
    "    *stop_ready = avail && started;\n"
    "    *closed = breaker;\n"
    "    if ((int)grant != last_grant || (int)start_cmd != last_start || (int)stop_cmd != last_stop ||\n"
    "        breaker != last_breaker) {\n"
    "        last_grant = grant; last_start = start_cmd; last_stop = stop_cmd; last_breaker = breaker;\n"
    "        printf(\"E t=%lld grant=%d scmd=%d pcmd=%d brk=%d\\n\", now_ms(), last_grant, last_start, last_stop,\n"
    "               breaker);\n"
    "        fflush(stdout);\n"
    "    }\n"
    "}\n";

// The utility's watch: every change of its dead-bus grant and done outputs, as
// "E t=<monotonic ms> grant= sdone= pdone=".
const char* k_utility_source =
    "#define _POSIX_C_SOURCE 200809L\n"
    "#include <stdio.h>\n"
    "#include <time.h>\n"
    "#include \"qxtypes.h\"\n"
    "static int last_grant = -1, last_sdone = -1, last_pdone = -1;\n"
    "void utility_watch(QXBOOLEAN grant, QXBOOLEAN sdone, QXBOOLEAN pdone, REAL *a, int *i, QXBOOLEAN *b) {\n"
    "    struct timespec ts;\n"
    "    *a = 0.0f;\n"
    "    *i = 0;\n"
    "    *b = FALSE;\n"
    "    if ((int)grant == last_grant && (int)sdone == last_sdone && (int)pdone == last_pdone) return;\n"
    "    last_grant = grant; last_sdone = sdone; last_pdone = pdone;\n"
    "    clock_gettime(CLOCK_MONOTONIC, &ts);\n"
    "    printf(\"E t=%lld grant=%d sdone=%d pdone=%d\\n\", (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000,\n"
    "           last_grant, last_sdone, last_pdone);\n"
    "    fflush(stdout);\n"
    "}\n";

// CPU board and power-sensing module (address 2) in the Orvant II chassis; the
// module names the load-sharing block in `field`.
cdr_app chassis(const std::string& field, const std::string& block) {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}, {"SLOT_2", "PWR"}})
        .block("CPU_RZ5200", "CPU", 3, {}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("ORV_OSTRL", "PWR", 4, {{"MOD_ADDR", "2"}, {field, block}, {"FAULT", "F2"}})
        .block("MODFLT_ORV", "F2", 5, {{"RATEGRP", "\"10\""}});
    return app;
}

const char* const k_group = "40";

// The set's application: inputs the test sets (self-fed delays TOTAL, AVAIL, DEAD,
// DBREQ, and the synchronisation offer SYNC, RAISE, BIAS), the constants of ENV, the
// model MODEL fed by GEN1's outputs, and GEN1 fed by the model through unit delays
// (the loop between the two is broken there). Fewest run hours first (algorithm 1);
// every set on segment A, sharing load and power factor.
cdr_app set_app() {
    cdr_app app = chassis("PMNGEN", "GEN1");
    const std::string total = add_self_fed(app, "ZMINUS1", "TOTAL", 10, k_group),
                      avail = add_self_fed(app, "ZMINUS1_B", "AVAIL", 11, k_group),
                      dead = add_self_fed(app, "ZMINUS1_B", "DEAD", 12, k_group),
                      dbreq = add_self_fed(app, "ZMINUS1_B", "DBREQ", 13, k_group),
                      sync = add_self_fed(app, "ZMINUS1_B", "SYNC", 14, k_group),
                      raise = add_self_fed(app, "ZMINUS1_B", "RAISE", 15, k_group),
                      bias = add_self_fed(app, "ZMINUS1", "BIAS", 16, k_group);
    app.block("C_FUNCTION", "ENV", 20,
              {{"RATEGRP", "\"40\""}, {"FILE", "\"SET.C\""}, {"FUNCT", "\"set_env\""}},
              {{"RPTain", {{}}}, {"RPTiin", {{}}}, {"RPTbin", {{}}}, {"RPTaout", {{}, {}}}, {"RPTiout", {{}, {}}},
               {"RPTbout", {{}}}});
    app.block("C_FUNCTION", "MODEL", 21,
              {{"RATEGRP", "\"40\""}, {"FILE", "\"SET.C\""}, {"FUNCT", "\"set_model\""}},
              {{"RPTain",
                {{{"A_IN_", total}}, {{"A_IN_", "GEN1.SYS_LOAD"}}, {{"A_IN_", "GEN1.ONLINE_DMD"}}}},
               {"RPTiin", {{{"I_IN_", "GEN1.OL_D_UNITS"}}}},
               {"RPTbin",
                {{{"B_IN_", avail}}, {{"B_IN_", "GEN1.START_CMD"}}, {{"B_IN_", "GEN1.STOP_CMD"}},
                 {{"B_IN_", "GEN1.DB_GRANT"}}}},
               {"RPTaout", {{}}},
               {"RPTiout", {{}}},
               {"RPTbout", {{}, {}, {}}}});
    app.block("ZMINUS1", "LOADD", 22, {{"RATEGRP", "\"40\""}, {"FEEDBACK", "MODEL.A_OUT_1"}});
    app.block("ZMINUS1_B", "SRDYD", 23, {{"RATEGRP", "\"40\""}, {"FEEDBACK", "MODEL.B_OUT_1"}});
    app.block("ZMINUS1_B", "PRDYD", 24, {{"RATEGRP", "\"40\""}, {"FEEDBACK", "MODEL.B_OUT_2"}});
    app.block("ZMINUS1_B", "BRKD", 25, {{"RATEGRP", "\"40\""}, {"FEEDBACK", "MODEL.B_OUT_3"}});
    app.block("PMN_GEN", "GEN1", 6,
              {{"RATEGRP", "\"40\""},
               {"NODE_NUM", "ENV.I_OUT_1"},
               {"PF", "ENV.A_OUT_1"},
               {"LOAD", "LOADD.ZMINUS1"},
               {"LOAD_SHARE", "TRUE"},
               {"PF_SHARE", "TRUE"},
               {"BRK_CLOSED", "BRKD.ZMINUS1_B"},
               {"DEADBUS", dead},
               {"DB_REQUEST", dbreq},
               {"BUS_SEG_A", "TRUE"},
               {"START_RDY", "SRDYD.ZMINUS1_B"},
               {"STOP_RDY", "PRDYD.ZMINUS1_B"},
               {"CAPACITY", "ENV.A_OUT_2"},
               {"PWR_UNITS", "1"},
               {"SEND_SYNC", sync},
               {"RAISE_VOLT", raise},
               {"IN_S_BIAS", bias},
               {"RUN_HOURS", "ENV.I_OUT_2"},
               {"SS_ARB_ALG", "1"}});
    return app;
}

// The utility's application: node 9 on segment A with its breaker closed, a real
// demand of 5.0 and a reactive one of 1.0 (units 2); master control, its commands,
// the start and stop requests, the dead-bus request and the synchronisation offer
// are inputs the test sets.
cdr_app utility_app() {
    cdr_app app = chassis("PMNUTIL", "UT1");
    const std::string mc = add_self_fed(app, "ZMINUS1_B", "MC", 10, k_group),
                      lcmd = add_self_fed(app, "ZMINUS1", "LCMD", 11, k_group),
                      pcmd = add_self_fed(app, "ZMINUS1", "PCMD", 12, k_group),
                      start = add_self_fed(app, "ZMINUS1_B", "STARTRQ", 13, k_group),
                      stop = add_self_fed(app, "ZMINUS1_B", "STOPRQ", 14, k_group),
                      dead = add_self_fed(app, "ZMINUS1_B", "DEAD", 15, k_group),
                      dbreq = add_self_fed(app, "ZMINUS1_B", "DBREQ", 16, k_group),
                      sync = add_self_fed(app, "ZMINUS1_B", "SYNC", 17, k_group),
                      lower = add_self_fed(app, "ZMINUS1_B", "LOWER", 18, k_group),
                      bias = add_self_fed(app, "ZMINUS1", "BIAS", 19, k_group);
    app.block("PMN_UTIL", "UT1", 6,
              {{"RATEGRP", "\"40\""}, {"NODE_NUM", "9"},      {"PF_CMD", pcmd},       {"LOAD_CMD", lcmd},
               {"BRK_CLOSED", "TRUE"}, {"MSTR_CNTL", mc},     {"DEADBUS", dead},      {"DB_REQUEST", dbreq},
               {"SYNC_BIAS", bias},    {"P_DEMAND", "5.0"},   {"P_DMD_UNIT", "2"},    {"Q_DEMAND", "1.0"},
               {"Q_DMD_UNIT", "2"},    {"BUS_SEG_A", "TRUE"}, {"START_RQST", start}, {"STOP_RQST", stop},
               {"SEND_SYNC", sync},    {"VOLT_LOWER", lower}});
    app.block("C_FUNCTION", "WATCH", 20,
              {{"RATEGRP", "\"40\""}, {"FILE", "\"UTIL.C\""}, {"FUNCT", "\"utility_watch\""}},
              {{"RPTain", {{}}},
               {"RPTiin", {{}}},
               {"RPTbin", {{{"B_IN_", "UT1.DB_GRANT"}}, {{"B_IN_", "UT1.START_DONE"}}, {{"B_IN_", "UT1.STOP_DONE"}}}},
               {"RPTaout", {{}}},
               {"RPTiout", {{}}},
               {"RPTbout", {{}}}});
    return app;
}

// The load-control unit interface's constants from the environment (LS_NODE,
// LS_LOAD in %, LS_PF), and its watch: every change of its dead-bus grant and of
// the number of nodes it hears, as "E t=<monotonic ms> grant= nodes=".
const char* k_interface_source =
    "#define _POSIX_C_SOURCE 200809L\n"
    "#include <stdio.h>\n"
    "#include <stdlib.h>\n"
    "#include <time.h>\n"
    "#include \"qxtypes.h\"\n"
    "static double env_number(const char *name) {\n"
    "    const char *v = getenv(name);\n"
    "    return v != NULL ? atof(v) : 0.0;\n"
    "}\n"
    "void interface_env(REAL *load, REAL *pf, int *node, QXBOOLEAN *unused) {\n"
    "    *load = (REAL)env_number(\"LS_LOAD\");\n"
    "    *pf = (REAL)env_number(\"LS_PF\");\n"
    "    *node = (int)env_number(\"LS_NODE\");\n"
    "    *unused = FALSE;\n"
    "}\n"
    "static int last_grant = -1, last_nodes = -1;\n"
    "void interface_watch(int nodes, QXBOOLEAN grant, REAL *a, int *i, QXBOOLEAN *b) {\n"
    "    struct timespec ts;\n"
    "    *a = 0.0f;\n"
    "    *i = 0;\n"
    "    *b = FALSE;\n"
    "    if ((int)grant == last_grant && nodes == last_nodes) return;\n"
    "    last_grant = grant;\n"
    "    last_nodes = nodes;\n"
    "    clock_gettime(CLOCK_MONOTONIC, &ts);\n"
    "    printf(\"E t=%lld grant=%d nodes=%d\\n\", (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000, last_grant,\n"
    "           last_nodes);\n"
    "    fflush(stdout);\n"
    "}\n";

// The load-control unit interface's application: VB1 sharing load and power factor
// with its breaker closed; process master, dead bus and dead-bus request are inputs
// the test sets.
cdr_app interface_app() {
    cdr_app app = chassis("PMNVORB", "VB1");
    const std::string pm = add_self_fed(app, "ZMINUS1_B", "PM", 10, k_group),
                      dead = add_self_fed(app, "ZMINUS1_B", "DEAD", 11, k_group),
                      dbreq = add_self_fed(app, "ZMINUS1_B", "DBREQ", 12, k_group);
    app.block("C_FUNCTION", "ENV", 20,
              {{"RATEGRP", "\"40\""}, {"FILE", "\"VB.C\""}, {"FUNCT", "\"interface_env\""}},
              {{"RPTain", {{}}}, {"RPTiin", {{}}}, {"RPTbin", {{}}}, {"RPTaout", {{}, {}}}, {"RPTiout", {{}}},
               {"RPTbout", {{}}}});
    app.block("PMN_VORB", "VB1", 6,
              {{"RATEGRP", "\"40\""}, {"NODE_NUM", "ENV.I_OUT_1"}, {"LOAD", "ENV.A_OUT_1"}, {"PF", "ENV.A_OUT_2"},
               {"LOAD_SHARE", "TRUE"}, {"PF_SHARE", "TRUE"}, {"BRK_CLOSED", "TRUE"}, {"PROC_MSTR", pm},
               {"DEADBUS", dead}, {"DB_REQUEST", dbreq}});
    app.block("C_FUNCTION", "WATCH", 21,
              {{"RATEGRP", "\"40\""}, {"FILE", "\"VB.C\""}, {"FUNCT", "\"interface_watch\""}},
              {{"RPTain", {{}}},
               {"RPTiin", {{{"I_IN_", "VB1.NET_NODES"}}}},
               {"RPTbin", {{{"B_IN_", "VB1.DB_GRANT"}}}},
               {"RPTaout", {{}}},
               {"RPTiout", {{}}},
               {"RPTbout", {{}}}});
    return app;
}

// A change of a watched output, from a controller's log.
struct change {
    long long t;
    std::map<std::string, int> v;
};
std::vector<change> changes_in(const std::string& log) {
    std::vector<change> out;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("E t=", 0) != 0) continue;
        change c;
        c.t = std::atoll(line.c_str() + 4);
        std::istringstream words(line.substr(line.find(' ', 4)));
        std::string w;
        while (words >> w) {
            const size_t eq = w.find('=');
            if (eq != std::string::npos) c.v[w.substr(0, eq)] = std::atoi(w.c_str() + eq + 1);
        }
        out.push_back(c);
    }
    return out;
}

// The spans of time in which `name` was 1.
struct span {
    long long on, off;
};
std::vector<span> spans_of(const std::vector<change>& changes, const std::string& name) {
    std::vector<span> out;
    long long on = -1;
    for (const change& c : changes) {
        const int v = c.v.count(name) ? c.v.at(name) : 0;
        if (v && on < 0) on = c.t;
        if (!v && on >= 0) {
            out.push_back({on, c.t});
            on = -1;
        }
    }
    if (on >= 0) out.push_back({on, std::numeric_limits<long long>::max()});
    return out;
}
bool overlap(const std::vector<span>& a, const std::vector<span>& b) {
    for (const span& x : a)
        for (const span& y : b)
            if (x.on < y.off && y.on < x.off) return true;
    return false;
}

// The last lines of a log, for a failure's message.
std::string tail(const std::string& log, size_t lines = 20) {
    size_t at = log.size();
    for (size_t k = 0; k <= lines && at != std::string::npos && at > 0; ++k) at = log.rfind('\n', at - 1);
    return at == std::string::npos ? log : log.substr(at + 1);
}

long long monotonic_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

using values = std::map<std::string, double>;

// What a controller's block shows: "show: NAME=value ..." into numbers.
values parse_show(const std::string& answer) {
    values v;
    std::istringstream words(answer);
    std::string w;
    while (words >> w) {
        const size_t eq = w.find('=');
        if (eq != std::string::npos) v[w.substr(0, eq)] = std::atof(w.c_str() + eq + 1);
    }
    return v;
}

// Whether every expected value is shown within its tolerance.
struct want {
    const char* name;
    double value, tol;
};
bool shows(const values& v, const std::vector<want>& wants) {
    for (const want& w : wants) {
        const auto it = v.find(w.name);
        if (it == v.end() || std::fabs(it->second - w.value) > w.tol) return false;
    }
    return true;
}

const char* const k_gen_shown =
    "show GEN1.NET_NODES GEN1.SEG_NODES GEN1.LS_NODES GEN1.PF_NODES GEN1.BRKR_NODES GEN1.SYS_LOAD GEN1.SYS_PF "
    "GEN1.ONLINE_CAP GEN1.OL_C_UNITS GEN1.ONLINE_DMD GEN1.OL_D_UNITS GEN1.SYS_NUM_ID GEN1.MC_SLAVE GEN1.PROC_SLAVE "
    "GEN1.NEXT_START GEN1.NEXT_STOP GEN1.STRT_NODES GEN1.STOP_NODES GEN1.DB_GRANT GEN1.ERR_FLAG GEN1.ERR_NUM "
    "GEN1.VOLT_RAISE GEN1.VOLT_LOWER GEN1.SYNC_BIAS GEN1.SM_IN_CTL MODEL.A_OUT_1 MODEL.I_OUT_1";
const char* const k_utility_shown =
    "show UT1.NET_NODES UT1.SEG_NODES UT1.LS_NODES UT1.BRKR_NODES UT1.SYS_LOAD UT1.SYS_PF UT1.ONLINE_CAP "
    "UT1.OL_C_UNITS UT1.ONLINE_DMD UT1.OL_D_UNITS UT1.TOT_P_DMD UT1.TOT_P_UNIT UT1.TOT_Q_DMD UT1.TOT_Q_UNIT "
    "UT1.MC_BKRS UT1.M_CTL UT1.M_IN_CTL UT1.NEXT_START UT1.NEXT_STOP UT1.STRT_NODES UT1.STOP_NODES UT1.STRT_READY "
    "UT1.STOP_READY UT1.SYS_NUM_ID UT1.DB_GRANT UT1.ERR_FLAG UT1.SM_IN_CTL";

// Builds the application in a directory of its own; the C file beside it.
std::unique_ptr<work_dir> build(const cdr_app& app, const std::string& c_name, const char* c_text) {
    auto d = std::make_unique<work_dir>();
    d->write("APP.CDR", app.text());
    d->write(c_name, c_text);
    d->write("hardware.txt", "power 2\n");
    const run_result built = run_coder({"APP", "AUTORUN"}, "", *d);
    EXPECT_EQ(built.exit_code, 0) << built.output;
    EXPECT_TRUE(d->exists("APP.out")) << built.output;
    return d;
}

// Controllers on the ends of one simulated LON channel (free ports of 127.0.0.1),
// each running the module of its directory with its own settings; what each shows
// is read with its show command.
struct unit_setup {
    const work_dir* dir;
    std::vector<std::string> env;   // the application's own settings
    std::string shown;              // its show command
    std::string grant;              // its dead-bus grant output
};
class lon_net {
public:
    explicit lon_net(const std::vector<unit_setup>& setups) : setups_(setups), seen_(setups.size()) {
        const size_t n = setups.size();
        std::vector<int> ports(n);
        for (int& p : ports) p = testing_ports::free_udp_port();
        // Texts are built by appending, as GCC 12 at -O3 asks.
        auto end = [](int port) {
            std::string text = "127.0.0.1:";
            text += std::to_string(port);
            return text;
        };
        for (size_t i = 0; i < n; ++i) {
            std::string peers;
            for (size_t j = 0; j < n; ++j)
                if (j != i) {
                    if (!peers.empty()) peers += ",";
                    peers += end(ports[j]);
                }
            const work_dir& d = *setups[i].dir;
            std::vector<std::string> env = {"QX_HARDWARE=" + d.file("hardware.txt"),
                                            "QX_FILE_ROOT=" + d.file("fs" + std::to_string(i + 1)),
                                            "QX_LON_BOARD=0xF20000",
                                            "QX_LON_BIND=" + end(ports[i]),
                                            "QX_LON_PEERS=" + peers,
                                            "QX_NET_BIND=127.0.0.1",
                                            "QX_QL_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port())};
            env.insert(env.end(), setups[i].env.begin(), setups[i].env.end());
            units.push_back(std::make_unique<controller_run>(
                // A run as long as the test may take (its ctest time-out): a loaded host runs the
                // scenario slowly, and the units must answer to its end.
                d, std::vector<std::string>{"--seconds", "300", "--commands", "APP.out"}, env,
                "unit" + std::to_string(i + 1) + ".log"));
        }
    }
    std::vector<std::unique_ptr<controller_run>> units;

    int size() const { return static_cast<int>(units.size()); }
    const std::string& grant_of(int i) const { return setups_[static_cast<size_t>(i)].grant; }
    // What unit i shows now.
    const values& look(int i) {
        seen_[static_cast<size_t>(i)] = parse_show(unit(i).command(setups_[static_cast<size_t>(i)].shown));
        return seen_[static_cast<size_t>(i)];
    }
    // What unit i showed last.
    values& seen(int i) { return seen_[static_cast<size_t>(i)]; }
    std::string describe() const {
        std::string text;
        for (size_t i = 0; i < seen_.size(); ++i) {
            text += "\n  " + std::to_string(i + 1) + ":";
            for (const auto& [k, v] : seen_[i]) text += " " + k + "=" + std::to_string(v);
        }
        return text;
    }
    // Polls until every listed unit shows what `ok` asks for, at most `ms`.
    bool settle(const std::vector<int>& which, const std::function<bool(int, const values&)>& ok, int ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            bool all = true;
            for (int i : which) all = ok(i, look(i)) && all;
            if (all) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    void set(const std::vector<int>& which, const std::string& name, const std::string& value) {
        for (int i : which) EXPECT_EQ(unit(i).command("set " + name + " " + value), "set " + name + "=" + value);
    }
    // The one listed unit that shows its dead-bus grant: -1 none, -2 two at once.
    int holder(const std::vector<int>& which) {
        int who = -1;
        for (int i : which) {
            if (look(i).count(setups_[static_cast<size_t>(i)].grant) == 0 ||
                seen(i)[setups_[static_cast<size_t>(i)].grant] == 0)
                continue;
            if (who >= 0) return -2;
            who = i;
        }
        return who;
    }
    // Waits for a holder among `which` for which `also` holds too, at most `ms`; two
    // at once (-2) end the wait.
    int await_holder(const std::vector<int>& which, int ms, const std::function<bool()>& also = [] { return true; }) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const int who = holder(which);
            if ((who >= 0 && also()) || who == -2 || std::chrono::steady_clock::now() > deadline) return who;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // The spans of the dead-bus grant of every unit that began at `since` (monotonic
    // ms) or later, from the logs.
    std::vector<std::vector<span>> grants(long long since = 0) const {
        std::vector<std::vector<span>> g;
        for (const auto& u : units) {
            g.emplace_back();
            for (const span& x : spans_of(changes_in(u->output()), "grant"))
                if (x.on >= since) g.back().push_back(x);
        }
        return g;
    }

private:
    controller_run& unit(int i) { return *units[static_cast<size_t>(i)]; }
    std::vector<unit_setup> setups_;
    std::vector<values> seen_;
};

// The dead-bus token on the network's units, once the inputs `dead` and `request`
// are set on every unit (the bus is dead, each asks to close onto it): exactly one
// holds it, and keeps it; killed, it is dropped by the others (their NET_NODES
// output, `net`, falls by one) and exactly one of them takes the token, after the
// kill; the logs show no two grants at once. Then the bus comes alive (input `dead`
// 0) and the grant is released. Gives the time from the kill to the second grant in ms.
long long check_token_passes_on_from_a_killed_holder(lon_net& net, const std::vector<std::string>& net_nodes,
                                                      const std::string& dead, const std::string& request) {
    std::vector<int> all;
    for (int i = 0; i < net.size(); ++i) all.push_back(i);
    const long long since = monotonic_ms();
    net.set(all, dead, "1");
    net.set(all, request, "1");
    const int first = net.await_holder(all, 20000);
    EXPECT_GE(first, 0) << net.describe();
    if (first < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(net.holder(all), first) << net.describe();

    const long long killed_at = monotonic_ms();
    net.units[static_cast<size_t>(first)]->stop(SIGKILL);
    std::vector<int> survivors;
    for (int i : all)
        if (i != first) survivors.push_back(i);
    const int second = net.await_holder(survivors, 20000, [&] {
        for (int i : survivors)
            if (net.seen(i)[net_nodes[static_cast<size_t>(i)]] != net.size() - 1) return false;
        return true;
    });
    EXPECT_GE(second, 0) << net.describe();
    if (second < 0) return -1;
    const long long passed_ms = monotonic_ms() - killed_at;
    net.set(survivors, dead, "0");
    EXPECT_TRUE(net.settle(survivors,
                           [&](int i, const values& v) {
                               const auto it = v.find(net.grant_of(i));
                               return it != v.end() && it->second == 0;
                           },
                           10000))
        << net.describe();

    const std::vector<std::vector<span>> g = net.grants(since);
    for (int i : all) {
        const std::vector<span>& mine = g[static_cast<size_t>(i)];
        EXPECT_EQ(mine.size(), i == first || i == second ? 1u : 0u) << i + 1;
        for (int j : survivors)
            if (j > i && i != first) {
                EXPECT_FALSE(overlap(mine, g[static_cast<size_t>(j)])) << i + 1 << " and " << j + 1;
            }
    }
    if (!g[static_cast<size_t>(second)].empty()) {
        EXPECT_GT(g[static_cast<size_t>(second)].front().on, killed_at);
    }
    for (int i : survivors) net.units[static_cast<size_t>(i)]->stop(SIGTERM);
    for (int i : survivors) EXPECT_EQ(net.units[static_cast<size_t>(i)]->exit_code, 0);
    for (auto& u : net.units) EXPECT_EQ(u->output().find("LON board:"), std::string::npos) << tail(u->output());
    return passed_ms;
}

// Three sets of 1500, 2500 and 3000 kW (nodes 1 to 3, with 1200, 800 and 1500 run
// hours) and the utility (node 9) on segment A, each on one end of a LON channel:
// - the system values every unit shows are those worked out by hand;
// - the utility's master control makes its commands the sets' system values;
// - of two sets offering synchronisation the lower-numbered drives the sets'
//   synchronisation outputs, until the utility offers its own;
// - the sets' governors share a step of the bus load equally;
// - asked by the utility for less capacity, the sets stop one at a time, most hours
//   first; asked for more, they start one at a time, fewest hours first;
// - on a dead bus exactly one unit holds the closing token; killed, it is dropped by
//   the others and exactly one of them takes the token.
TEST(LonUnits, LongSetsAndAUtilityShareStartStopAndPassTheDeadBusToken) {
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<work_dir> set_dir = build(set_app(), "SET.C", k_set_source);
    std::unique_ptr<work_dir> util_dir = build(utility_app(), "UTIL.C", k_utility_source);
    ASSERT_FALSE(HasFailure());
    const auto built_at = std::chrono::steady_clock::now();

    const char* loads[3] = {"40", "60", "71.5"};
    const char* pfs[3] = {"0.75", "0.875", "0.5"};
    const char* caps[3] = {"1500", "2500", "3000"};
    const char* hours[3] = {"1200", "800", "1500"};
    std::vector<unit_setup> setups;
    for (int i = 0; i < 3; ++i)
        setups.push_back({set_dir.get(),
                          {"LS_NODE=" + std::to_string(i + 1), std::string("LS_LOAD=") + loads[i],
                           std::string("LS_PF=") + pfs[i], std::string("LS_CAP=") + caps[i],
                           std::string("LS_HOURS=") + hours[i]},
                          k_gen_shown,
                          "GEN1.DB_GRANT"});
    setups.push_back({util_dir.get(), {}, k_utility_shown, "UT1.DB_GRANT"});
    lon_net net(setups);
    constexpr int n = 4;   // three sets, then the utility
    const std::vector<int> sets = {0, 1, 2}, all = {0, 1, 2, 3};
    const double load3 = 11433 / 200.0, pf3 = 14166 / 20000.0;

    // Up: loads 8000, 12000, 14300 and power factors 15000, 17500, 10000 on the
    // network; three sets: load 34300 / 3 = 11433 -> 57.165 %, power factor
    // 42500 / 3 = 14166 -> 0.7083, capacity 7.0 (units 2), demand 600 + 1500 +
    // 2145 = 4.245 (units 2). Four nodes 1, 2, 3, 9: 0x107. The utility's totals
    // are its own demands: 5.0 in units 2, and 1.0 in units 2, which is below 1.1 and
    // so steps down to the units the output had (1): 1000. The utility's peer data
    // (type 2) adds nothing to the sums.
    const std::vector<want> shared_up = {{"NET_NODES", 4, 0},     {"SEG_NODES", 4, 0},    {"LS_NODES", 3, 0},
                                         {"BRKR_NODES", 3, 0},    {"SYS_LOAD", load3, 1e-3}, {"SYS_PF", pf3, 1e-4},
                                         {"ONLINE_CAP", 7.0, 1e-4}, {"OL_C_UNITS", 2, 0}, {"ONLINE_DMD", 4.245, 1e-3},
                                         {"OL_D_UNITS", 2, 0},    {"SYS_NUM_ID", 0x107, 0}};
    auto with_prefix = [](const std::vector<want>& w, const std::string& prefix, std::vector<std::string>& names) {
        std::vector<want> out;
        names.clear();
        names.reserve(w.size());
        for (const want& x : w) names.push_back(prefix + x.name);
        for (size_t k = 0; k < w.size(); ++k) out.push_back({names[k].c_str(), w[k].value, w[k].tol});
        return out;
    };
    std::vector<std::string> gen_names, util_names;
    const std::vector<want> gen_up = with_prefix(shared_up, "GEN1.", gen_names);
    std::vector<want> util_up = with_prefix(shared_up, "UT1.", util_names);
    for (const want& w : std::vector<want>{{"UT1.TOT_P_DMD", 5.0, 1e-3}, {"UT1.TOT_P_UNIT", 2, 0},
                                           {"UT1.TOT_Q_DMD", 1000.0, 1e-1}, {"UT1.TOT_Q_UNIT", 1, 0},
                                           {"UT1.MC_BKRS", 1, 0},        {"UT1.M_CTL", 0, 0}})
        util_up.push_back(w);
    auto up = [&](int i, const values& v) {
        return i < 3 ? shows(v, gen_up) && shows(v, {{"GEN1.MC_SLAVE", 0, 0}, {"GEN1.ERR_FLAG", 0, 0}})
                     : shows(v, util_up);
    };
    const bool came_up = net.settle(all, up, 60000);
    ASSERT_TRUE(came_up) << net.describe() << "\n" << tail(net.units[3]->output());
    const auto up_at = std::chrono::steady_clock::now();

    // Master control: the utility's commands (65 %, 0.9: 13000 and 18000 on the
    // network) are every unit's system values, and every set reports that it follows
    // a utility's master control.
    net.set({3}, "LCMD.ZMINUS1", "65");
    net.set({3}, "PCMD.ZMINUS1", "0.9");
    net.set({3}, "MC.ZMINUS1_B", "1");
    EXPECT_TRUE(net.settle(all,
                       [](int i, const values& v) {
                           return i < 3 ? shows(v, {{"GEN1.SYS_LOAD", 65.0, 1e-3},
                                                    {"GEN1.SYS_PF", 0.9, 1e-4},
                                                    {"GEN1.MC_SLAVE", 1, 0},
                                                    {"GEN1.PROC_SLAVE", 1, 0},
                                                    {"GEN1.ERR_FLAG", 0, 0}})
                                        : shows(v, {{"UT1.SYS_LOAD", 65.0, 1e-3},
                                                    {"UT1.SYS_PF", 0.9, 1e-4},
                                                    {"UT1.M_CTL", 1, 0},
                                                    {"UT1.M_IN_CTL", 1, 0}});
                       },
                       15000))
        << net.describe();
    // Given up, the sets share among themselves again.
    net.set({3}, "MC.ZMINUS1_B", "0");
    EXPECT_TRUE(net.settle(all,
                       [&](int i, const values& v) {
                           return i < 3 ? shows(v, gen_up) && shows(v, {{"GEN1.MC_SLAVE", 0, 0},
                                                                        {"GEN1.PROC_SLAVE", 0, 0},
                                                                        {"GEN1.ERR_FLAG", 0, 0}})
                                        : shows(v, util_up) && shows(v, {{"UT1.M_IN_CTL", 0, 0}});
                       },
                       15000))
        << net.describe();
    const auto mc_at = std::chrono::steady_clock::now();

    // Sets 2 and 3 offer synchronisation (2: raise, bias 2.5; 3: neither, bias -1.5):
    // the lower number drives every set's outputs, and only it reports the control.
    net.set({1}, "RAISE.ZMINUS1_B", "1");
    net.set({1}, "BIAS.ZMINUS1", "2.5");
    net.set({2}, "BIAS.ZMINUS1", "-1.5");
    net.set({1, 2}, "SYNC.ZMINUS1_B", "1");
    auto synchronised = [](double raise, double lower, double bias, int master) {
        return [=](int i, const values& v) {
            return i == 3 ? shows(v, {{"UT1.SM_IN_CTL", master == 3 ? 1.0 : 0.0, 0}})
                          : shows(v, {{"GEN1.VOLT_RAISE", raise, 0},
                                      {"GEN1.VOLT_LOWER", lower, 0},
                                      {"GEN1.SYNC_BIAS", bias, 1e-4},
                                      {"GEN1.SM_IN_CTL", i == master ? 1.0 : 0.0, 0}});
        };
    };
    EXPECT_TRUE(net.settle(all, synchronised(1, 0, 2.5, 1), 15000)) << net.describe();
    // The utility's offer (lower, bias -3) takes over from every set's.
    net.set({3}, "LOWER.ZMINUS1_B", "1");
    net.set({3}, "BIAS.ZMINUS1", "-3");
    net.set({3}, "SYNC.ZMINUS1_B", "1");
    EXPECT_TRUE(net.settle(all, synchronised(0, 1, -3.0, 3), 15000)) << net.describe();
    // Every offer withdrawn, the outputs fall to 0 once the source is silent.
    net.set({1, 2, 3}, "SYNC.ZMINUS1_B", "0");
    EXPECT_TRUE(net.settle(all, synchronised(0, 0, 0, -1), 15000)) << net.describe();
    const auto sync_at = std::chrono::steady_clock::now();

    // The governors take a bus load of 5600 kW (from 4245): on 7000 kW of sets each
    // carries 80 %, and the segment's load is 80 %.
    net.set(sets, "TOTAL.ZMINUS1", "5600");
    auto shared = [](int, const values& v) {
        return shows(v, {{"MODEL.A_OUT_1", 80.0, 1.0}, {"GEN1.SYS_LOAD", 80.0, 1.0}, {"GEN1.ONLINE_DMD", 5.6, 0.07}});
    };
    EXPECT_TRUE(net.settle(sets, shared, 30000)) << net.describe();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(net.settle(sets, shared, 0)) << net.describe();
    net.set(sets, "TOTAL.ZMINUS1", "0");
    const auto share_at = std::chrono::steady_clock::now();

    // Less capacity: every set may stop; the most hours (node 3) go first.
    net.set(sets, "AVAIL.ZMINUS1_B", "1");
    EXPECT_TRUE(net.settle(all,
                       [](int i, const values& v) {
                           return i < 3 ? shows(v, {{"GEN1.NEXT_STOP", 3, 0}, {"GEN1.STOP_NODES", 3, 0}})
                                        : shows(v, {{"UT1.NEXT_STOP", 3, 0}, {"UT1.STOP_READY", 3, 0},
                                                    {"UT1.STOP_NODES", 3, 0}});
                       },
                       15000))
        << net.describe();
    // The utility's done output (from its watch's log) was on after each set had been
    // commanded: the utility has heard every set's report. The report travels over the
    // network a pass or more behind the set's own state, so the utility's request stays
    // until then.
    auto heard_each = [&](const char* done, const char* cmd) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (;;) {
            const std::vector<span> d = spans_of(changes_in(net.units[3]->output()), done);
            bool all_heard = true;
            for (int i = 0; i < 3 && all_heard; ++i) {
                const std::vector<span> c = spans_of(changes_in(net.units[static_cast<size_t>(i)]->output()), cmd);
                all_heard = !c.empty() &&
                            std::any_of(d.begin(), d.end(), [&](const span& x) { return x.off > c.front().on; });
            }
            if (all_heard) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    net.set({3}, "STOPRQ.ZMINUS1_B", "1");
    auto none_running = [](int i, const values& v) { return i == 3 || shows(v, {{"MODEL.I_OUT_1", 0, 0}}); };
    EXPECT_TRUE(net.settle(all, none_running, 30000)) << net.describe();
    EXPECT_TRUE(heard_each("pdone", "pcmd")) << tail(net.units[3]->output());
    net.set({3}, "STOPRQ.ZMINUS1_B", "0");
    // With every breaker open no set carries load: no load-sharing set, no capacity.
    EXPECT_TRUE(net.settle(all,
                       [](int i, const values& v) {
                           return i < 3 ? shows(v, {{"GEN1.BRKR_NODES", 0, 0}, {"GEN1.LS_NODES", 0, 0},
                                                    {"GEN1.ONLINE_CAP", 0, 0}, {"GEN1.NEXT_START", 2, 0}})
                                        : shows(v, {{"UT1.BRKR_NODES", 0, 0}, {"UT1.STRT_READY", 3, 0},
                                                    {"UT1.NEXT_START", 2, 0}});
                       },
                       15000))
        << net.describe();
    // More capacity: the fewest hours (node 2) first.
    net.set({3}, "STARTRQ.ZMINUS1_B", "1");
    auto all_running = [](int i, const values& v) { return i == 3 || shows(v, {{"MODEL.I_OUT_1", 1, 0}}); };
    EXPECT_TRUE(net.settle(all, all_running, 30000)) << net.describe();
    EXPECT_TRUE(heard_each("sdone", "scmd")) << tail(net.units[3]->output());
    net.set({3}, "STARTRQ.ZMINUS1_B", "0");
    net.set(sets, "AVAIL.ZMINUS1_B", "0");
    const auto sequence_at = std::chrono::steady_clock::now();
    {
        std::vector<change> c[n];
        for (int i = 0; i < n; ++i) c[i] = changes_in(net.units[static_cast<size_t>(i)]->output());
        auto first_on = [&](int i, const char* name) {
            const std::vector<span> s = spans_of(c[i], name);
            return s.empty() ? std::numeric_limits<long long>::max() : s.front().on;
        };
        // Stops 3 -> 1 -> 2, starts 2 -> 1 -> 3, each set commanded once, never two at once.
        EXPECT_LT(first_on(2, "pcmd"), first_on(0, "pcmd"));
        EXPECT_LT(first_on(0, "pcmd"), first_on(1, "pcmd"));
        EXPECT_LT(first_on(1, "scmd"), first_on(0, "scmd"));
        EXPECT_LT(first_on(0, "scmd"), first_on(2, "scmd"));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(spans_of(c[i], "pcmd").size(), 1u) << i + 1;
            EXPECT_EQ(spans_of(c[i], "scmd").size(), 1u) << i + 1;
            for (int j = i + 1; j < 3; ++j) {
                EXPECT_FALSE(overlap(spans_of(c[i], "pcmd"), spans_of(c[j], "pcmd"))) << i + 1 << " and " << j + 1;
                EXPECT_FALSE(overlap(spans_of(c[i], "scmd"), spans_of(c[j], "scmd"))) << i + 1 << " and " << j + 1;
            }
        }
        // The utility saw each of the three stops and starts completed: its done
        // output tells that some set reports its start (stop) completed, so it is on
        // after each set was commanded. Two sets' reports can follow each other
        // without a pass between them that hears none (a loaded host stretches the
        // passes), so the three completions show as one to three spans.
        for (const char* done : {"pdone", "sdone"}) {
            const std::vector<span> d = spans_of(c[3], done);
            EXPECT_GE(d.size(), 1u) << done << "\n" << tail(net.units[3]->output());
            EXPECT_LE(d.size(), 3u) << done << "\n" << tail(net.units[3]->output());
            const char* cmd = std::string(done) == "pdone" ? "pcmd" : "scmd";
            for (int i = 0; i < 3; ++i) {
                const long long commanded = first_on(i, cmd);
                EXPECT_TRUE(std::any_of(d.begin(), d.end(), [&](const span& x) { return x.off > commanded; }))
                    << done << " after set " << i + 1 << "\n" << tail(net.units[3]->output());
            }
        }
    }

    // The bus is dead and every unit asks to close onto it.
    const long long passed_ms = check_token_passes_on_from_a_killed_holder(
        net, {"GEN1.NET_NODES", "GEN1.NET_NODES", "GEN1.NET_NODES", "UT1.NET_NODES"}, "DEAD.ZMINUS1_B",
        "DBREQ.ZMINUS1_B");

    auto ms = [](auto a, auto b) { return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count(); };
    std::printf("built %lld ms, up %lld ms, master control %lld ms, synchronisation %lld ms, sharing %lld ms, "
                "sequencing %lld ms, token passed %lld ms after the kill\n",
                static_cast<long long>(ms(t0, built_at)), static_cast<long long>(ms(built_at, up_at)),
                static_cast<long long>(ms(up_at, mc_at)), static_cast<long long>(ms(mc_at, sync_at)),
                static_cast<long long>(ms(sync_at, share_at)),
                static_cast<long long>(ms(share_at, sequence_at)), passed_ms);
}

// Three load-control unit interfaces (nodes 1 to 3, the loads, power factors and
// breakers of the sets above) on their own network: powered up on a dead bus, exactly
// one of them closes first; the shared load and power factor by hand; a process
// master's values followed by the others; on a dead bus again exactly one holds the
// closing token, and when it is killed one of the others takes it.
TEST(LonUnits, LongLoadControlInterfacesShareFollowAProcessMasterAndPassTheDeadBusToken) {
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<work_dir> dir = build(interface_app(), "VB.C", k_interface_source);
    ASSERT_FALSE(HasFailure());
    const auto built_at = std::chrono::steady_clock::now();
    const char* loads[3] = {"40", "60", "71.5"};
    const char* pfs[3] = {"0.75", "0.875", "0.5"};
    const char* const shown = "show VB1.NET_NODES VB1.LS_NODES VB1.PF_NODES VB1.BRKR_NODES VB1.SYS_LOAD VB1.SYS_PF "
                              "VB1.PROC_SLAVE VB1.DB_GRANT VB1.VOLT_RAISE VB1.VOLT_LOWER VB1.SYNC_BIAS";
    std::vector<unit_setup> setups;
    for (int i = 0; i < 3; ++i)
        setups.push_back({dir.get(),
                          {"LS_NODE=" + std::to_string(i + 1), std::string("LS_LOAD=") + loads[i],
                           std::string("LS_PF=") + pfs[i]},
                          shown,
                          "VB1.DB_GRANT"});
    lon_net net(setups);
    const std::vector<int> all = {0, 1, 2};

    // Powered up together on a dead bus, every interface asking to close onto it:
    // exactly one holds the token, and never two at once. Then the bus is alive and
    // the requests end. A unit needs the grants of the units it hears only: one that
    // raised its grant before it heard all three (a loaded host starts the units
    // far apart, and a unit alone for its listening time goes on alone) is no
    // second holder of one token.
    net.set(all, "DEAD.ZMINUS1_B", "1");
    net.set(all, "DBREQ.ZMINUS1_B", "1");
    const int first = net.await_holder(all, 60000);
    EXPECT_GE(first, 0) << net.describe();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const int holder_then = net.holder(all);
    const std::string then = net.describe();
    net.set(all, "DEAD.ZMINUS1_B", "0");
    net.set(all, "DBREQ.ZMINUS1_B", "0");
    const std::vector<std::vector<span>> g = net.grants();
    int blind = 0;   // grants raised while their unit heard fewer than three nodes
    for (int i : all) {
        for (const change& c : changes_in(net.units[static_cast<size_t>(i)]->output())) {
            const auto nodes = c.v.find("nodes");
            const auto grant = c.v.find("grant");
            if (grant != c.v.end() && grant->second == 1 && nodes != c.v.end() && nodes->second < 3) {
                std::printf("unit %d raised its grant hearing %d nodes\n", i + 1, nodes->second);
                ++blind;
                break;
            }
        }
    }
    if (blind == 0) {
        EXPECT_EQ(holder_then, first) << then;
        for (int i : all) EXPECT_EQ(g[static_cast<size_t>(i)].size(), i == first ? 1u : 0u) << i + 1;
    } else {
        for (int i : all) EXPECT_LE(g[static_cast<size_t>(i)].size(), 1u) << i + 1;
    }
    const auto closed_at = std::chrono::steady_clock::now();

    // As for the sets: load 34300 / 3 = 11433 -> 57.165 %, power factor 42500 / 3 =
    // 14166 -> 0.7083; no synchronisation source.
    const std::vector<want> shared = {{"VB1.NET_NODES", 3, 0},          {"VB1.LS_NODES", 3, 0},
                                      {"VB1.PF_NODES", 3, 0},           {"VB1.BRKR_NODES", 3, 0},
                                      {"VB1.SYS_LOAD", 11433 / 200.0, 1e-3}, {"VB1.SYS_PF", 14166 / 20000.0, 1e-4},
                                      {"VB1.PROC_SLAVE", 0, 0},         {"VB1.DB_GRANT", 0, 0},
                                      {"VB1.VOLT_RAISE", 0, 0},         {"VB1.VOLT_LOWER", 0, 0},
                                      {"VB1.SYNC_BIAS", 0, 0}};
    ASSERT_TRUE(net.settle(all, [&](int, const values& v) { return shows(v, shared); }, 15000)) << net.describe();
    const auto up_at = std::chrono::steady_clock::now();

    // Node 3 becomes process master (breaker closed): nodes 1 and 2 take its load and
    // power factor (14300 and 10000: 71.5 % and 0.5) and follow it; node 3 itself
    // shares with the two others: (8000 + 12000) / 2 -> 50 %, (15000 + 17500) / 2 ->
    // 0.8125.
    net.set({2}, "PM.ZMINUS1_B", "1");
    EXPECT_TRUE(net.settle(all,
                           [](int i, const values& v) {
                               return i < 2 ? shows(v, {{"VB1.SYS_LOAD", 71.5, 1e-3},
                                                        {"VB1.SYS_PF", 0.5, 1e-4},
                                                        {"VB1.LS_NODES", 1, 0},
                                                        {"VB1.PROC_SLAVE", 1, 0}})
                                            : shows(v, {{"VB1.SYS_LOAD", 50.0, 1e-3},
                                                        {"VB1.SYS_PF", 0.8125, 1e-4},
                                                        {"VB1.LS_NODES", 2, 0},
                                                        {"VB1.PROC_SLAVE", 0, 0}});
                           },
                           15000))
        << net.describe();
    net.set({2}, "PM.ZMINUS1_B", "0");
    EXPECT_TRUE(net.settle(all, [&](int, const values& v) { return shows(v, shared); }, 15000)) << net.describe();
    const auto master_at = std::chrono::steady_clock::now();

    const long long passed_ms = check_token_passes_on_from_a_killed_holder(
        net, {"VB1.NET_NODES", "VB1.NET_NODES", "VB1.NET_NODES"}, "DEAD.ZMINUS1_B", "DBREQ.ZMINUS1_B");

    auto ms = [](auto a, auto b) { return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count(); };
    std::printf("built %lld ms, first closed %lld ms, sharing %lld ms, process master %lld ms, token passed %lld ms "
                "after the kill\n",
                static_cast<long long>(ms(t0, built_at)), static_cast<long long>(ms(built_at, closed_at)),
                static_cast<long long>(ms(closed_at, up_at)),
                static_cast<long long>(ms(up_at, master_at)), passed_ms);
}

}  // namespace
