/* Load-sharing network blocks (PMN_GEN, PMN_UTIL, PMN_VORB): the unit records that
 * the generated code defines as <block>_vars and wires to the block's fields, and the
 * entries of the load-sharing runtime that it calls. node_num, the unit's node number
 * on the network (1 to 16), comes first in every record. Input members hold values;
 * output members hold the addresses of the block's output fields. */
#ifndef QXLOADSHARE_H
#define QXLOADSHARE_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The load-sharing runtime's own header (pmn.h), when it is included first, defines
 * the same records with these members. */
#ifndef PMN_H

/* PMN_GEN block */
struct sPmnGenerator {
    /* inputs: values the block code or the start-up code sets */
    INTEGER    node_num;
    REAL       pf;
    REAL       load;
    QXBOOLEAN  load_share;
    QXBOOLEAN  pf_share;
    QXBOOLEAN  process_master;
    QXBOOLEAN  breaker_closed;
    QXBOOLEAN  deadbus;
    QXBOOLEAN  db_request;
    QXBOOLEAN  bus_seg_A;
    QXBOOLEAN  bus_seg_B;
    QXBOOLEAN  bus_seg_C;
    QXBOOLEAN  bus_seg_D;
    QXBOOLEAN  start_request;
    QXBOOLEAN  start_ready;
    QXBOOLEAN  stop_request;
    QXBOOLEAN  stop_ready;
    REAL       capacity;
    INTEGER    power_units;
    INTEGER    run_hours;
    INTEGER    arbitration_algorithm;
    QXBOOLEAN  in_volt_raise;
    QXBOOLEAN  in_volt_lower;
    QXBOOLEAN  send_sync;
    REAL       in_sync_bias;
    QXBOOLEAN  mon_tie_brkr_enabled;
    QXBOOLEAN  tie_brkr_W_in;
    QXBOOLEAN  tie_brkr_X_in;
    QXBOOLEAN  tie_brkr_Y_in;
    QXBOOLEAN  tie_brkr_Z_in;
    /* outputs: addresses of the block's output fields, written by the runtime */
    QXBOOLEAN    *tie_brkr_W;
    QXBOOLEAN    *tie_brkr_X;
    QXBOOLEAN    *tie_brkr_Y;
    QXBOOLEAN    *tie_brkr_Z;
    QXBOOLEAN    *db_grant;
    QXBOOLEAN    *process_slave;
    QXBOOLEAN    *mc_slave;
    QXBOOLEAN    *volt_raise;
    QXBOOLEAN    *volt_lower;
    INTEGER      *net_nodes;
    INTEGER      *seg_nodes;
    INTEGER      *loadshare_seg_nodes;
    INTEGER      *pfshare_seg_nodes;
    INTEGER      *breaker_closed_seg_nodes;
    INTEGER      *start_nodes;
    INTEGER      *stop_nodes;
    REAL         *sys_pf;
    REAL         *sys_load;
    REAL         *sync_bias;
    REAL         *online_demand;
    INTEGER      *online_demand_units;
    REAL         *online_capacity;
    INTEGER      *online_capacity_units;
    QXBOOLEAN    *start_command;
    QXBOOLEAN    *stop_command;
    QXBOOLEAN    *master_start_command;
    QXBOOLEAN    *master_stop_command;
    QXBOOLEAN    *start_done;
    QXBOOLEAN    *stop_done;
    INTEGER      *next_start;
    INTEGER      *next_stop;
    unsigned int *sys_num_id;
    QXBOOLEAN    *err_flag;
    INTEGER      *err_num;
    QXBOOLEAN    *im_sync_control_master;
};

/* PMN_UTIL block */
struct sPmnUtility {
    /* inputs: values the block code or the start-up code sets */
    INTEGER    node_num;
    REAL       pf_command;
    REAL       load_command;
    QXBOOLEAN  brk_closed;
    QXBOOLEAN  group_brkr;
    QXBOOLEAN  master_control;
    QXBOOLEAN  deadbus;
    QXBOOLEAN  volt_raise;
    QXBOOLEAN  volt_lower;
    QXBOOLEAN  send_sync;
    REAL       sync_bias;
    REAL       real_P_demand;
    INTEGER    real_P_demand_units;
    REAL       reactive_Q_demand;
    INTEGER    reactive_Q_demand_units;
    QXBOOLEAN  db_request;
    QXBOOLEAN  bus_seg_A;
    QXBOOLEAN  bus_seg_B;
    QXBOOLEAN  bus_seg_C;
    QXBOOLEAN  bus_seg_D;
    QXBOOLEAN  start_request;
    QXBOOLEAN  start_all;
    QXBOOLEAN  stop_all;
    QXBOOLEAN  stop_request;
    QXBOOLEAN  start_test;
    QXBOOLEAN  stop_test;
    QXBOOLEAN  ss_genset1;
    QXBOOLEAN  ss_genset2;
    QXBOOLEAN  ss_genset3;
    QXBOOLEAN  ss_genset4;
    QXBOOLEAN  ss_genset5;
    QXBOOLEAN  ss_genset6;
    QXBOOLEAN  ss_genset7;
    QXBOOLEAN  ss_genset8;
    QXBOOLEAN  ss_genset9;
    QXBOOLEAN  ss_genset10;
    QXBOOLEAN  ss_genset11;
    QXBOOLEAN  ss_genset12;
    QXBOOLEAN  ss_genset13;
    QXBOOLEAN  ss_genset14;
    QXBOOLEAN  ss_genset15;
    QXBOOLEAN  ss_genset16;
    QXBOOLEAN  mon_tie_brkr_enabled;
    QXBOOLEAN  tie_brkr_W_in;
    QXBOOLEAN  tie_brkr_X_in;
    QXBOOLEAN  tie_brkr_Y_in;
    QXBOOLEAN  tie_brkr_Z_in;
    /* outputs: addresses of the block's output fields, written by the runtime */
    QXBOOLEAN    *tie_brkr_W;
    QXBOOLEAN    *tie_brkr_X;
    QXBOOLEAN    *tie_brkr_Y;
    QXBOOLEAN    *tie_brkr_Z;
    QXBOOLEAN    *db_grant;
    INTEGER      *net_nodes;
    INTEGER      *seg_nodes;
    INTEGER      *loadshare_seg_nodes;
    INTEGER      *pfshare_seg_nodes;
    INTEGER      *breaker_closed_seg_nodes;
    INTEGER      *start_nodes;
    INTEGER      *stop_nodes;
    INTEGER      *start_ready_nodes;
    INTEGER      *stop_ready_nodes;
    REAL         *sys_pf;
    REAL         *sys_load;
    REAL         *total_real_P_demand;
    INTEGER      *total_real_P_demand_units;
    REAL         *total_reactive_Q_demand;
    INTEGER      *total_reactive_Q_demand_units;
    INTEGER      *mc_brkr;
    INTEGER      *grp_brkr;
    REAL         *online_demand;
    INTEGER      *online_demand_units;
    REAL         *online_capacity;
    INTEGER      *online_capacity_units;
    QXBOOLEAN    *start_done;
    QXBOOLEAN    *stop_done;
    INTEGER      *next_start;
    INTEGER      *next_stop;
    unsigned int *sys_num_id;
    QXBOOLEAN    *im_control_master;
    QXBOOLEAN    *master_in_control;
    QXBOOLEAN    *im_sync_control_master;
    QXBOOLEAN    *err_flag;
    INTEGER      *err_num;
};

/* PMN_VORB block */
struct sPmnVorb {
    /* inputs: values the block code or the start-up code sets */
    INTEGER    node_num;
    REAL       pf;
    REAL       load;
    QXBOOLEAN  load_share;
    QXBOOLEAN  pf_share;
    QXBOOLEAN  process_master;
    QXBOOLEAN  breaker_closed;
    QXBOOLEAN  deadbus;
    QXBOOLEAN  db_request;
    /* outputs: addresses of the block's output fields, written by the runtime */
    QXBOOLEAN    *db_grant;
    QXBOOLEAN    *process_slave;
    QXBOOLEAN    *volt_raise;
    QXBOOLEAN    *volt_lower;
    INTEGER      *net_nodes;
    INTEGER      *ls_nodes;
    INTEGER      *pf_nodes;
    INTEGER      *brkr_nodes;
    REAL         *sys_pf;
    REAL         *sys_load;
    REAL         *sync_bias;
};
#endif /* PMN_H */

/* Started once from the real-time initialisation of every block: the task priority
 * and the bus base address of the network board on the power-sensing module. */
void InitPmnGenerator(int priority, unsigned int base);
void InitPmnUtility(int priority, unsigned int base);
void InitPmnVorb(int priority, unsigned int base);
/* Called on every pass of the block with its record and enable (TRUE: run the unit). */
void RunPmnGenerator(struct sPmnGenerator *vars, int enable);
void RunPmnUtility(struct sPmnUtility *vars, int enable);
void RunPmnVorb(struct sPmnVorb *vars, int enable);

#ifdef __cplusplus
}
#endif

#endif
