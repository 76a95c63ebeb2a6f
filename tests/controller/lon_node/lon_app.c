/* What a generated application with one generator block defines and calls for
   the load-sharing network, in C against the controller include files: the
   block record, the application variables its inputs follow and its outputs
   go to, the start-up lines and the block code of every pass. A controller of
   the tie breakers runs a tie-breaker block the same way (the generated code
   has no such block; this stands in for what one would write). */
#include "Sys.h"
#include "lon_app.h"

/* Wires one block, a tie breaker or a generator, to the plain variables in app_in and app_out. The
   start call stores the addresses of app_out members in the block record once; each pass then
   copies app_in into the record and runs the block, whose results arrive through those pointers.
   Start must therefore come before the first pass or tick. Which block runs is decided by
   app_in.tie_breaker, which start and pass both test, so it has to be set before start and stay
   unchanged afterwards. */
int LON_dummy;
/* All four pointers of the single entry share one int, so nothing stored through them can be told
   apart or relied on. */
const _s_LON_netwk_config LON_network_config[] = {{PMN, &LON_dummy, &LON_dummy, &LON_dummy, &LON_dummy}};
/* Has to equal the number of entries in LON_network_config; adding a row means raising this too. */
const int num_LON_chan = 1;

/* Both records have static storage and start zeroed, so a field that start does not assign reads 0
   until a pass fills it in. */
struct sPmnGenerator GEN1_vars;
struct sPmnTieBreaker TB1_vars;
struct lon_app_inputs app_in;
struct lon_app_outputs app_out;

void lon_app_start(int node, unsigned int base) {
    if (app_in.tie_breaker) {
        TB1_vars.node_num = node;
        TB1_vars.mon_tie_brkr_enabled = TRUE;
        TB1_vars.tie_brkr_W = &app_out.tie_brkr_W;
        TB1_vars.tie_brkr_X = &app_out.tie_brkr_X;
        TB1_vars.tie_brkr_Y = &app_out.tie_brkr_Y;
        TB1_vars.tie_brkr_Z = &app_out.tie_brkr_Z;
        TB1_vars.net_nodes = &app_out.net_nodes;
        TB1_vars.seg_nodes = &app_out.seg_nodes;
        TB1_vars.loadshare_seg_nodes = &app_out.loadshare_seg_nodes;
        TB1_vars.start_ready_nodes = &app_out.start_nodes;
        TB1_vars.stop_ready_nodes = &app_out.stop_nodes;
        TB1_vars.sys_pf = &app_out.sys_pf;
        TB1_vars.sys_load = &app_out.sys_load;
        TB1_vars.start_done = &app_out.start_done;
        TB1_vars.stop_done = &app_out.stop_done;
        TB1_vars.next_start = &app_out.next_start;
        TB1_vars.next_stop = &app_out.next_stop;
        TB1_vars.err_flag = &app_out.err_flag;
        TB1_vars.err_num = &app_out.err_num;
        /* The cast is needed because app_out holds this as INTEGER while the block takes an
           unsigned pointer; the status line converts it back to unsigned to print it in hex. */
        TB1_vars.sys_num_id = (unsigned int *) &app_out.sys_num_id;
        TB1_vars.online_demand = &app_out.online_demand;
        TB1_vars.online_demand_units = &app_out.online_demand_units;
        TB1_vars.online_capacity = &app_out.online_capacity;
        TB1_vars.online_capacity_units = &app_out.online_capacity_units;
        InitPmnTieBreaker(30, base);
        return;
    }
    /* The plain values from here to mon_tie_brkr_enabled are settings that no pass refreshes, so a
       change made to them later stays in force. */
    GEN1_vars.node_num     = node;
    GEN1_vars.load_share = TRUE;
    GEN1_vars.pf_share = TRUE;
    GEN1_vars.process_master = FALSE;
    GEN1_vars.power_units = 1;
    GEN1_vars.in_volt_raise = FALSE;
    GEN1_vars.in_volt_lower = FALSE;
    GEN1_vars.send_sync = FALSE;
    GEN1_vars.in_sync_bias = 0.0f;
    GEN1_vars.mon_tie_brkr_enabled = FALSE;
    GEN1_vars.tie_brkr_W = &app_out.tie_brkr_W;
    GEN1_vars.tie_brkr_X = &app_out.tie_brkr_X;
    GEN1_vars.tie_brkr_Y = &app_out.tie_brkr_Y;
    GEN1_vars.tie_brkr_Z = &app_out.tie_brkr_Z;
    GEN1_vars.db_grant = &app_out.db_grant;
    GEN1_vars.process_slave = &app_out.process_slave;
    GEN1_vars.mc_slave = &app_out.mc_slave;
    GEN1_vars.volt_raise = &app_out.volt_raise;
    GEN1_vars.volt_lower = &app_out.volt_lower;
    GEN1_vars.net_nodes = &app_out.net_nodes;
    GEN1_vars.seg_nodes = &app_out.seg_nodes;
    GEN1_vars.loadshare_seg_nodes = &app_out.loadshare_seg_nodes;
    GEN1_vars.pfshare_seg_nodes = &app_out.pfshare_seg_nodes;
    GEN1_vars.breaker_closed_seg_nodes = &app_out.breaker_closed_seg_nodes;
    GEN1_vars.start_nodes = &app_out.start_nodes;
    GEN1_vars.stop_nodes = &app_out.stop_nodes;
    GEN1_vars.sys_pf = &app_out.sys_pf;
    GEN1_vars.sys_load = &app_out.sys_load;
    GEN1_vars.sync_bias = &app_out.sync_bias;
    GEN1_vars.online_demand = &app_out.online_demand;
    GEN1_vars.online_demand_units = &app_out.online_demand_units;
    GEN1_vars.online_capacity = &app_out.online_capacity;
    GEN1_vars.online_capacity_units = &app_out.online_capacity_units;
    GEN1_vars.start_command = &app_out.start_command;
    GEN1_vars.stop_command = &app_out.stop_command;
    GEN1_vars.master_start_command = &app_out.master_start_command;
    GEN1_vars.master_stop_command = &app_out.master_stop_command;
    GEN1_vars.start_done = &app_out.start_done;
    GEN1_vars.stop_done = &app_out.stop_done;
    GEN1_vars.next_start = &app_out.next_start;
    GEN1_vars.next_stop = &app_out.next_stop;
    GEN1_vars.sys_num_id = (unsigned int *) &app_out.sys_num_id;
    GEN1_vars.err_flag = &app_out.err_flag;
    GEN1_vars.err_num = &app_out.err_num;
    GEN1_vars.im_sync_control_master = &app_out.im_sync_control_master;
    InitPmnGenerator(30, base);
    /* The plant model scales demand by 1000 to the power (units - 1): 1 gives a factor of 1 and 2
       gives 1000, whereas a leftover 0 would shrink it to 0.001. */
    app_out.online_demand_units = 1;
    app_out.online_capacity_units = 1;
}

/* A zero enable does not skip the call: inputs are still copied and the block still runs, with the
   flag telling it to stop. */
void lon_app_pass(int enable) {
    if (app_in.tie_breaker) {
        TB1_vars.tie_brkr_W_in = app_in.tie_W;
        TB1_vars.bus_seg_A = TRUE;
        TB1_vars.deadbus = app_in.deadbus;
        RunPmnTieBreaker(&TB1_vars, enable);
        return;
    }
    GEN1_vars.pf = app_in.pf;
    GEN1_vars.load = app_in.load;
    GEN1_vars.breaker_closed = app_in.breaker_closed;
    GEN1_vars.db_request = app_in.db_request;
    GEN1_vars.deadbus = app_in.deadbus;
    /* A set beyond tie breaker W is on segment A while W is closed, else on B. */
    GEN1_vars.bus_seg_A = app_in.beyond_W ? app_out.tie_brkr_W : TRUE;
    /* The complement of segment A, so the set is on exactly one segment. With beyond_W = 1 and
       tie_brkr_W = 0, A is 0 and B is 1. The breaker state is read before this pass's Run call, so
       a change the block reports during the call moves the set one pass later. */
    GEN1_vars.bus_seg_B = app_in.beyond_W ? !app_out.tie_brkr_W : FALSE;
    GEN1_vars.start_request = app_in.start_request;
    GEN1_vars.start_ready = app_in.start_ready;
    GEN1_vars.stop_request = app_in.stop_request;
    GEN1_vars.stop_ready = app_in.stop_ready;
    GEN1_vars.capacity = app_in.capacity;
    GEN1_vars.run_hours = app_in.run_hours;
    GEN1_vars.arbitration_algorithm = app_in.arbitration_algorithm;
    RunPmnGenerator(&GEN1_vars, enable);
}

/* Called from a different task than lon_app_pass, at its own 5 ms pace, so neither may count on a
   fixed number of ticks between passes. */
void lon_app_tick(void) { io_pmn_LON_messages(); }
