// One controller of a load-sharing network, for the network tests: a
// generator block of node N publishing a load, a power factor and a capacity
// on bus segment A, run as the generated code runs it (Init once, Run every
// 10 ms pass, the message pump every 5 ms tick, from the C of lon_app.c) on the simulated LON board
// that the settings QX_LON_BOARD, QX_LON_BIND and QX_LON_PEERS place.
//
//   lon_node NODE LOAD_PERCENT POWER_FACTOR CAPACITY
//
// Every five passes it prints one line of what the unit worked out:
//   S flag=<PMNstartflag> net=<net_nodes> id=<sys_num_id hex> seg=<seg_nodes>
//     load=<sys_load> pf=<sys_pf> cap=<online_capacity> capu=<units>
//     dem=<online_demand> demu=<units>
// Standard input: "quiet" stops the block (enable 0; the node leaves the
// network), "speak" runs it again; end of input ends the program.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pmn.h"
#include "qxos.h"

// The application's side, as generated C writes it (lon_app.c).
extern "C" {
void lon_app_start(int node, unsigned int base);
void lon_app_pass(int enable);
void lon_app_tick(void);
}

namespace {

int node_number;
volatile int enable = 1;
REAL load_percent, power_factor, capacity;
sPmnSystemValues values;
int pass;

void *tick_task(void *) {
    for (;;) {
        lon_app_tick();
        QXOS_SleepMillisec(5);
    }
}

void *rate_group_task(void *) {
    for (;;) {
        lon_app_pass(enable);
        QXOS_SleepMillisec(10);
    }
}

void report() {
    std::printf("S flag=%d net=%d id=%04x seg=%d load=%.4f pf=%.5f cap=%.5f capu=%d dem=%.5f demu=%d\n",
                static_cast<int>(PMNstartflag), values.net_nodes, values.sys_num_id, values.seg_nodes,
                static_cast<double>(values.sys_load), static_cast<double>(values.sys_pf),
                static_cast<double>(values.online_capacity), values.online_capacity_units,
                static_cast<double>(values.online_demand), values.online_demand_units);
    std::fflush(stdout);
}

}  // namespace

// The generator's unit routine, reduced to what the network shares: its
// peer data and capacity out, everybody's in, the system values.
extern "C" void PmnGenerator(sPmnGenerator *, int) {
    const uint16 seg = PMN_SEG_A;
    const int slot = pass++ % 5;
    if (PMNstartflag != PMN_READY) {
        PmnClearTables();
        if (slot == 4) report();
        return;
    }
    while (PmnReceiveMessage()) PmnStorePeerData(5, seg);
    (void)PmnDuplicateNode(0);
    switch (slot) {
    case 0:
        ls_data_out[0] = static_cast<uint16>(static_cast<int32>(load_percent * 200.0f));
        ls_data_out[1] = static_cast<uint16>(static_cast<int32>(power_factor * 20000.0f));
        ls_data_out[2] = 0;
        ls_data_out[3] = static_cast<uint16>(0x0000 | seg | 0x0B);
        FormatAndTxLon();
        break;
    case 1: {
        const uint32 fixed = static_cast<uint32>(CONVERTTO1616(capacity));
        ls_data_out[0] = 0;   // power-unit code 0
        ls_data_out[1] = static_cast<uint16>(fixed >> 16);
        ls_data_out[2] = static_cast<uint16>(fixed & 0xFFFF);
        ls_data_out[3] = static_cast<uint16>(0xA000 | seg | 0x09);
        FormatAndTxLon();
        break;
    }
    case 2:
        PmnSystemValues(&values, 5, seg);
        break;
    case 3:
        PmnOnlineCapacity(&values, seg);
        break;
    default:
        PmnOnlineDemand(&values, seg);
        report();
        break;
    }
}

int main(int argc, char **argv) {
    if (argc != 5) return 2;
    node_number = std::atoi(argv[1]);
    load_percent = static_cast<REAL>(std::atof(argv[2]));
    power_factor = static_cast<REAL>(std::atof(argv[3]));
    capacity = static_cast<REAL>(std::atof(argv[4]));
    const char *base = std::getenv("QX_LON_BOARD");
    lon_app_start(node_number, base ? static_cast<unsigned>(std::strtoul(base, nullptr, 0)) : 0);
    QXOS_ResumeProcess(QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&tick_task), 4096, 10, "tick", nullptr));
    QXOS_ResumeProcess(
        QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&rate_group_task), 4096, 20, "rg10", nullptr));
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::strncmp(line, "quiet", 5) == 0) enable = 0;
        if (std::strncmp(line, "speak", 5) == 0) enable = 1;
    }
    std::fflush(stdout);
    std::_Exit(0);
}
