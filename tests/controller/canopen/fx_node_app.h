/* The node code of a test application for one CANopen I/O node, written as the
 * generated node code is: the node's variables, its CO_FX_PLUS_Block record
 * filled in member order with the generated initialisers' casts, and the
 * per-pass code that raises the SDO timer, calls the sequence while the
 * network's SDO limit allows, and requests the start-up steps in turn. */
#ifndef FX_NODE_APP_H
#define FX_NODE_APP_H

#include "FX_Plus_CanSupport.h"

#ifdef __cplusplus
extern "C" {
#endif

#define FX_APP_MAX_CHAN 16

typedef struct {
    /* The node's variables. */
    int msg_rate[3];
    int *msg_rate_ptr[3];          /* plain network: pointers to the message rates */
    uint32 rt_msg_info[2][4];      /* real-time network: periods, then offsets */
    int tx_rate;
    int *tx_rate_ptr;
    int timer;
    int status;
    int vendor, product, revision, serial, serial_tmp, node_func;
    int sdo_stat, read_id_stat, msg_sdo_stat, node_id;
    uint32 chan_config[FX_APP_MAX_CHAN][3];
    int cj_raw[FX_APP_MAX_CHAN];
    int chan_sdo_stat[FX_APP_MAX_CHAN];
    QXBOOLEAN chan_fault[FX_APP_MAX_CHAN];
    CO_FX_PLUS_Chan chan_vars[FX_APP_MAX_CHAN];
    uint32 sync_rate;
    STRNG sw_ver, device_nm;
    QXBOOLEAN cfg_fault, id_fault;
    uint8 chan_count, chan_cnfg_sdo_count, this_port, node_diag, current_sdo, node_temp;
    /* The record. */
    CO_FX_PLUS_Block rec;
    /* What the network code keeps. */
    int comm_alarm;                /* Comm_Error OR-ed in after every call */
    int configured;                /* the sequence has run to its end */
    int starts;                    /* configuration sequences started */
    int last_result;
} FxAppNode;

/* Fills the node's variables and record: node id, type word, channel count,
 * configuration SDOs per channel, the channels in use (bit c-1 of used), CAN
 * port, and the network's SDO channel and error-control record. */
void fx_app_init(FxAppNode *n, SdoCommunicationStruct *sdo, NmtErrorControlStruct *nmt, int node_id,
                 uint32 node_type, uint8 num_channels, int cnfg_sdo, uint32 used, int can_port,
                 int redundant);
/* Sets the trigger: the node is to be configured (its boot-up record cleared first). */
void fx_app_trigger(FxAppNode *n);
/* One pass of the node's network code, `period_ms` after the last. */
void fx_app_pass(FxAppNode *n, int period_ms, int *sdo_in_use, int sdo_limit);

#ifdef __cplusplus
}
#endif

#endif
