// Fuzz target of the load-sharing unit routines: peer messages of any content
// that a LON board hands the host reach the generator, utility, tie-breaker
// and load-control unit routines, which run their passes on them (token,
// start and stop grants, synchronisation election, demand and capacity).
// Byte 0: the unit (0 generator, 1 utility, 2 tie-breaker, 3 load-control
// unit interface, 4 master interface). Byte 1: input flags (bit 0
// db_request, 1 deadbus, 2 start_ready, 3 start_request, 4 stop_ready,
// 5 stop_request, 6 breaker closed, 7 process master or master control).
// Byte 2: bits 0 to 2 the arbitration algorithm, bits 4 to 7 the segments.
// Then records of one length byte n and n bytes handed to the host as an input
// buffer; after every record the pump and five passes of the unit run.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pmn_fuzz_node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const bool up = pmn_fuzz_fresh_node();
    if (!up || size < 3) return 0;
    const int unit = data[0] % 5;
    const int f = data[1];
    const auto bit = [f](int b) { return static_cast<INTEGER>((f >> b) & 1); };
    const int alg = data[2] & 7;
    const auto seg = [&](int b) { return static_cast<INTEGER>((data[2] >> (4 + b)) & 1); };

    static sPmnGenerator gen;
    static sPmnUtility util;
    static sPmnTieBreaker tie;
    static sPmnVorb vorb;
    static sPmnTenk tenk;
    static INTEGER i_out[16];
    static REAL r_out[8];
    gen = {};
    gen.node_num = 3;
    gen.load = 55.5f;
    gen.pf = 0.8f;
    gen.load_share = gen.pf_share = 1;
    gen.process_master = bit(7);
    gen.breaker_closed = bit(6);
    gen.db_request = bit(0);
    gen.deadbus = bit(1);
    gen.start_ready = bit(2);
    gen.start_request = bit(3);
    gen.stop_ready = bit(4);
    gen.stop_request = bit(5);
    gen.bus_seg_A = seg(0);
    gen.bus_seg_B = seg(1);
    gen.bus_seg_C = seg(2);
    gen.bus_seg_D = seg(3);
    gen.capacity = 2500;
    gen.power_units = 2;
    gen.send_sync = 1;
    gen.run_hours = 1234;
    gen.arbitration_algorithm = alg;
    gen.mon_tie_brkr_enabled = 1;
    gen.net_nodes = &i_out[0];
    gen.sys_load = &r_out[0];
    gen.err_num = &i_out[1];
    util = {};
    util.node_num = 3;
    util.master_control = bit(7);
    util.brk_closed = bit(6);
    util.db_request = bit(0);
    util.deadbus = bit(1);
    util.start_test = bit(2);
    util.start_request = bit(3);
    util.stop_test = bit(4);
    util.stop_request = bit(5);
    util.start_all = alg == 7;
    util.ss_genset2 = util.ss_genset5 = 1;
    util.bus_seg_A = seg(0);
    util.bus_seg_B = seg(1);
    util.send_sync = 1;
    util.real_P_demand = 1500;
    util.real_P_demand_units = 2;
    util.total_real_P_demand = &r_out[1];
    util.seg_nodes = &i_out[2];
    tie = {};
    tie.node_num = 3;
    tie.mon_tie_brkr_enabled = 1;
    tie.deadbus = bit(1);
    tie.start_test = bit(2);
    tie.stop_request = bit(5);
    tie.bus_seg_A = seg(0);
    tie.send_sync = bit(7);
    tie.seg_nodes = &i_out[3];
    vorb = {};
    vorb.node_num = 3;
    vorb.load = 40;
    vorb.pf = 0.9f;
    vorb.load_share = 1;
    vorb.process_master = bit(7);
    vorb.breaker_closed = bit(6);
    vorb.db_request = bit(0);
    vorb.deadbus = bit(1);
    vorb.sys_load = &r_out[2];
    vorb.db_grant = reinterpret_cast<QXBOOLEAN *>(&i_out[4]);
    tenk = {};
    tenk.node_num = 3;
    tenk.deadbus = bit(1);
    tenk.send_sync = 1;
    tenk.sys_pf = &r_out[3];

    // Each input starts from a unit that has just come up.
    const INTEGER ready = PMNstartflag;
    PMNstartflag = 0;
    PmnGenerator(&gen, 1);
    PmnUtility(&util, 1);
    PmnTieBreaker(&tie, 1);
    PmnVorb(&vorb, 1);
    PmnTenk(&tenk, 1);
    PMNstartflag = ready;
    my_node = 3;

    size_t at = 3;
    while (at < size) {
        const size_t n = data[at++];
        const size_t take = n < size - at ? n : size - at;
        lonsim::inject_raw_input(data + at, static_cast<int>(take));
        at += take;
        for (int pass = 0; pass < 5; ++pass) {
            for (int t = 0; t < 2; ++t) io_pmn_LON_messages();
            switch (unit) {
            case 0:
                PmnGenerator(&gen, 1);
                break;
            case 1:
                PmnUtility(&util, 1);
                break;
            case 2:
                PmnTieBreaker(&tie, 1);
                break;
            case 3:
                PmnVorb(&vorb, 1);
                break;
            default:
                PmnTenk(&tenk, 1);
                break;
            }
        }
    }
    while (lon_eat(0) == 0) {
    }
    return 0;
}
