// One controller of a load-sharing network, for the network tests: the
// application of lon_app.c (a generator block of node N on bus segment A, or a
// tie-breaker block) run as the generated code runs it (Init once, Run every
// 10 ms pass, the message pump every 5 ms tick) on the simulated LON board
// that the settings QX_LON_BOARD, QX_LON_BIND and QX_LON_PEERS place, with a
// plant model of the set around it.
//
//   lon_node NODE LOAD_PERCENT POWER_FACTOR CAPACITY [tie] [beyond_W]
//
// "tie": the controller of tie breaker W (closed at start); "beyond_W": the
// set sits beyond tie breaker W, on segment B while W is open.
//
// Every five passes it prints one line of what the block put out:
//   S flag=<PMNstartflag> net=<net_nodes> id=<sys_num_id hex> seg=<seg_nodes>
//     load=<sys_load> pf=<sys_pf> cap=<online_capacity> capu=<units>
//     dem=<online_demand> demu=<units> own=<own load percent> grant=<db_grant>
//     scmd=<start_command> pcmd=<stop_command> next=<next_start>
//     nstop=<next_stop> tW=<tie_brkr_W> t=<ms>
// and on every change of db_grant, start_command or stop_command:
//   E t=<ms> grant=<0|1> scmd=<0|1> pcmd=<0|1>
// (t is the system's monotonic clock in milliseconds, shared by all nodes).
//
// Standard input, one command a line: "quiet" stops the block (enable 0; the
// node leaves the network), "speak" runs it again, "set NAME VALUE" sets a
// plant value: total (the bus load in the capacity's units; from then on the
// set's load follows its governor), start_ready, start_request, stop_ready,
// stop_request, db_request, deadbus, tie_W, alg, hours. A set given
// start_command starts (is no longer ready to start) 30 passes later, one given
// stop_command stops likewise. End of input ends the program.

#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "lon_app.h"
#include "pmn.h"
#include "qxos.h"

namespace {

volatile int enable = 1;
std::mutex pending_mutex;
std::vector<std::string> pending;
int pass;

// The plant of the set: the bus load it is told, its own output following its
// governor's command with a lag.
double total_load = -1;   // < 0: the load stays as given
double own_power, command;
int start_after = -1, stop_after = -1;
int last_grant = -1, last_start = -1, last_stop = -1;

long long now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void apply(const std::string &line) {
    if (line.rfind("quiet", 0) == 0) enable = 0;
    if (line.rfind("speak", 0) == 0) enable = 1;
    char name[32];
    double value;
    if (std::sscanf(line.c_str(), "set %31s %lf", name, &value) != 2) return;
    const std::string n = name;
    const INTEGER flag = value != 0 ? 1 : 0;
    if (n == "total") {
        if (total_load < 0) own_power = command = app_in.load / 100.0 * app_in.capacity;
        total_load = value;
    } else if (n == "start_ready") {
        app_in.start_ready = flag;
    } else if (n == "start_request") {
        app_in.start_request = flag;
    } else if (n == "stop_ready") {
        app_in.stop_ready = flag;
    } else if (n == "stop_request") {
        app_in.stop_request = flag;
    } else if (n == "db_request") {
        app_in.db_request = flag;
    } else if (n == "deadbus") {
        app_in.deadbus = flag;
    } else if (n == "tie_W") {
        app_in.tie_W = flag;
    } else if (n == "alg") {
        app_in.arbitration_algorithm = static_cast<INTEGER>(value);
    } else if (n == "hours") {
        app_in.run_hours = static_cast<INTEGER>(value);
    }
}

// Isochronous governor with load sharing: the bus load not yet carried by the
// segment's sets (their online demand) raises every set's command, and the
// difference between the segment's per-unit load and the set's own moves it
// toward an equal share; the set's output follows the command with a lag.
void plant() {
    if (total_load < 0 || PMNstartflag != PMN_READY || app_out.net_nodes < 1) return;
    const double scale = std::pow(1000.0, app_out.online_demand_units - 1);
    const double demand = app_out.online_demand * scale;
    const double cap = app_in.capacity;
    const double own_percent = own_power / cap * 100.0;
    command += 0.004 * (total_load - demand) + 0.02 * (app_out.sys_load - own_percent) / 100.0 * cap;
    own_power += (command - own_power) * 0.1;
    app_in.load = static_cast<REAL>(own_power / cap * 100.0);
}

void sequencing() {
    if (app_out.start_command && app_in.start_ready) {
        if (start_after < 0) start_after = 30;
        if (start_after > 0 && --start_after == 0) {
            app_in.start_ready = 0;   // started
            start_after = -1;
        }
    }
    if (app_out.stop_command && app_in.stop_ready) {
        if (stop_after < 0) stop_after = 30;
        if (stop_after > 0 && --stop_after == 0) {
            app_in.stop_ready = 0;   // stopped
            stop_after = -1;
        }
    }
}

void events() {
    const int g = static_cast<int>(app_out.db_grant), s = static_cast<int>(app_out.start_command),
              p = static_cast<int>(app_out.stop_command);
    if (g != last_grant || s != last_start || p != last_stop) {
        std::printf("E t=%lld grant=%d scmd=%d pcmd=%d\n", now_ms(), g, s, p);
        std::fflush(stdout);
        last_grant = g;
        last_start = s;
        last_stop = p;
    }
}

void report() {
    std::printf("S flag=%d net=%d id=%04x seg=%d load=%.4f pf=%.5f cap=%.5f capu=%d dem=%.5f demu=%d own=%.4f "
                "grant=%d scmd=%d pcmd=%d next=%d nstop=%d tW=%d t=%lld\n",
                static_cast<int>(PMNstartflag), app_out.net_nodes, static_cast<unsigned>(app_out.sys_num_id),
                app_out.seg_nodes, static_cast<double>(app_out.sys_load), static_cast<double>(app_out.sys_pf),
                static_cast<double>(app_out.online_capacity), app_out.online_capacity_units,
                static_cast<double>(app_out.online_demand), app_out.online_demand_units,
                static_cast<double>(app_in.load), static_cast<int>(app_out.db_grant),
                static_cast<int>(app_out.start_command), static_cast<int>(app_out.stop_command), app_out.next_start,
                app_out.next_stop, static_cast<int>(app_out.tie_brkr_W), now_ms());
    std::fflush(stdout);
}

void *tick_task(void *) {
    for (;;) {
        lon_app_tick();
        QXOS_SleepMillisec(5);
    }
}

void *rate_group_task(void *) {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(pending_mutex);
            for (const std::string &line : pending) apply(line);
            pending.clear();
        }
        plant();
        sequencing();
        lon_app_pass(enable);
        events();
        if (pass++ % 5 == 4) report();
        QXOS_SleepMillisec(10);
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 5) return 2;
    const int node_number = std::atoi(argv[1]);
    app_in.load = static_cast<REAL>(std::atof(argv[2]));
    app_in.pf = static_cast<REAL>(std::atof(argv[3]));
    app_in.capacity = static_cast<REAL>(std::atof(argv[4]));
    app_in.breaker_closed = 1;
    app_in.tie_W = 1;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "tie") == 0) app_in.tie_breaker = 1;
        if (std::strcmp(argv[i], "beyond_W") == 0) app_in.beyond_W = 1;
    }
    const char *base = std::getenv("QX_LON_BOARD");
    lon_app_start(node_number, base ? static_cast<unsigned>(std::strtoul(base, nullptr, 0)) : 0);
    QXOS_ResumeProcess(QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&tick_task), 4096, 10, "tick", nullptr));
    QXOS_ResumeProcess(
        QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&rate_group_task), 4096, 20, "rg10", nullptr));
    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
        std::lock_guard<std::mutex> lock(pending_mutex);
        pending.emplace_back(line);
    }
    std::fflush(stdout);
    std::_Exit(0);
}
