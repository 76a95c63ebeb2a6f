/* The application side of a network test's controller (lon_app.c): the values
   its block inputs follow and the variables its block outputs go to. */
#ifndef LON_APP_H
#define LON_APP_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct lon_app_inputs {
    int tie_breaker;          /* run a tie-breaker block instead of a generator */
    int beyond_W;             /* the set sits beyond tie breaker W (segment B while W is open) */
    REAL pf, load, capacity;
    INTEGER breaker_closed, db_request, deadbus;
    INTEGER start_request, start_ready, stop_request, stop_ready;
    INTEGER run_hours, arbitration_algorithm;
    INTEGER tie_W;
};

struct lon_app_outputs {
    QXBOOLEAN tie_brkr_W, tie_brkr_X, tie_brkr_Y, tie_brkr_Z;
    QXBOOLEAN db_grant, process_slave, mc_slave, volt_raise, volt_lower;
    INTEGER net_nodes, seg_nodes, loadshare_seg_nodes, pfshare_seg_nodes, breaker_closed_seg_nodes;
    INTEGER start_nodes, stop_nodes;
    REAL sys_pf, sys_load, sync_bias, online_demand;
    INTEGER online_demand_units;
    REAL online_capacity;
    INTEGER online_capacity_units;
    QXBOOLEAN start_command, stop_command, master_start_command, master_stop_command, start_done, stop_done;
    INTEGER next_start, next_stop;
    INTEGER sys_num_id;
    QXBOOLEAN err_flag;
    INTEGER err_num;
    QXBOOLEAN im_sync_control_master;
};

extern struct lon_app_inputs app_in;
extern struct lon_app_outputs app_out;

void lon_app_start(int node, unsigned int base);
void lon_app_pass(int enable);
void lon_app_tick(void);

#ifdef __cplusplus
}
#endif

#endif
