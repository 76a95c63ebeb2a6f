/* The node code of a test application (see fx_node_app.h). */
#include "fx_node_app.h"

#include <string.h>

/* Stores addresses of the node's own members in rec, so a copied or moved FxAppNode would still
   point into the old one. sdo and nmt are kept by address and must outlive n. */
void fx_app_init(FxAppNode *n, SdoCommunicationStruct *sdo, NmtErrorControlStruct *nmt, int node_id,
                 uint32 node_type, uint8 num_channels, int cnfg_sdo, uint32 used, int can_port,
                 int redundant) {
    int c;
    memset(n, 0, sizeof(*n));
    for (c = 0; c < 3; ++c) n->msg_rate_ptr[c] = &n->msg_rate[c];
    n->tx_rate_ptr = &n->tx_rate;
    n->node_id = node_id;
    for (c = 0; c < num_channels && c < FX_APP_MAX_CHAN; ++c) {
        /* Bit c stands for channel c + 1: used = 0x05 wires channels 1 and 3, and the others keep
           the null pointers left by memset. */
        if (used & (1u << c)) {
            n->chan_vars[c].Chan_Value_ = (int *)&n->cj_raw[c];
            n->chan_vars[c].Chan_Sdo_Stat_ = (int *)&n->chan_sdo_stat[c];
            n->chan_vars[c].Chan_Fault_ = (QXBOOLEAN *)&n->chan_fault[c];
        }
    }
    {
        /* Filled by position, so the order must follow CO_FX_PLUS_Block; the casts would hide two
           swapped pointers from the compiler. Bit 31 of node_type picks the message table:
           0x80002001 takes rt_msg_info, 0x2001 takes msg_rate_ptr. */
        CO_FX_PLUS_Block rec = {
            (SdoCommunicationStruct *)sdo,
            (NmtErrorControlStruct *)nmt,
            (node_type & 0x80000000u) ? (int *)&n->rt_msg_info : (int *)&n->msg_rate_ptr,
            (int *)&n->tx_rate_ptr,
            (int *)&n->timer,
            (int *)&n->status,
            (int *)&n->vendor,
            (int *)&n->product,
            (int *)&n->revision,
            (int *)&n->serial,
            (int *)&n->serial_tmp,
            (int *)&n->node_func,
            (int *)&n->sdo_stat,
            (int *)&n->read_id_stat,
            (int *)&n->msg_sdo_stat,
            (int *)&n->node_id,
            (uint32 *)&n->chan_config,
            (uint32 *)&n->chan_vars,
            (uint32 *)&n->sync_rate,
            (STRNG *)&n->sw_ver,
            (STRNG *)&n->device_nm,
            (QXBOOLEAN *)&n->cfg_fault,
            (QXBOOLEAN *)&n->id_fault,
            node_type,
            num_channels,
            (uint8 *)&n->chan_count,
            (uint8 *)&n->chan_cnfg_sdo_count,
            (uint8 *)&n->this_port,
            (uint8 *)&n->node_diag,
            (uint8 *)&n->current_sdo,
            (uint8 *)&n->node_temp,
        };
        n->rec = rec;
    }
    n->chan_count = 1;
    n->current_sdo = CO_FX_PLUS_IDLE;
    ((CO_FX_PLUS_Status *)n->rec.Status_)->CanPort = (unsigned)can_port;
    ((CO_FX_PLUS_Status *)n->rec.Status_)->Num_Chan_Cnfg_Sdo = (unsigned)cnfg_sdo;
    ((CO_FX_PLUS_Status *)n->rec.Status_)->Redun_Port = redundant ? 1u : 0u;
    ((CO_FX_PLUS_Status *)n->rec.Status_)->State = CO_FX_PLUS_IDLE;
}

/* Sends nothing itself: the sequence acts on the trigger bit when fx_app_pass next calls it.
   Clearing configured keeps the boot-up that follows the reset from triggering yet another start. */
void fx_app_trigger(FxAppNode *n) {
    n->rec.NmtErrCntrlSt_->InitFlag = 0;
    n->current_sdo = CO_FX_PLUS_IDLE;
    n->configured = 0;
    ((CO_FX_PLUS_Status *)n->rec.Status_)->Sdo_Config_Complete = FALSE;
    ((CO_FX_PLUS_Status *)n->rec.Status_)->Sdo_Config_Trg_l = TRUE;
    ++n->starts;
}

void fx_app_pass(FxAppNode *n, int period_ms, int *sdo_in_use, int sdo_limit) {
    CO_FX_PLUS_Status *st = (CO_FX_PLUS_Status *)n->rec.Status_;
    *n->rec.Sdo_Timer_ += period_ms;
    /* A node with an exchange in progress must still be called at the limit, or it could not
       finish and give its place back. With limit 1 and count 1, only that node proceeds; a null
       counter means no limit. */
    if (sdo_in_use == NULL || *sdo_in_use < sdo_limit || st->Sdo_In_Process == TRUE) {
        n->last_result = Process_CO_FX_PLUS_Sdo(n->rec, sdo_in_use);
        if (st->Comm_Error) n->comm_alarm = 1;
    }
    /* The start-up steps the node code requests after the reset. */
    switch (*n->rec.Current_SDO_) {
    case CO_FX_PLUS_RESET_COMPLETE:
        *n->rec.Current_SDO_ = CO_FX_PLUS_SERIAL_NUM;
        break;
    case CO_FX_PLUS_SERIAL_NUM_COMPLETE:
        *n->rec.Current_SDO_ = CO_FX_PLUS_PORT_NUM;
        break;
    case CO_FX_PLUS_PORT_NUM_COMPLETE:
        *n->rec.Current_SDO_ = CO_FX_PLUS_NUM_PORTS;
        break;
    case CO_FX_PLUS_NUM_PORTS_COMPLETE:
        *n->rec.Current_SDO_ = CO_FX_PLUS_NODE_FUNC;
        break;
    case CO_FX_PLUS_CHECK_FAULT_COMPLETE:
        /* The code stays parked here, so the flag limits this to once per start. Clearing InitFlag
           on every pass would wipe a new boot-up before the check at the end sees it. */
        if (!n->configured) {
            n->configured = 1;
            st->Sdo_Config_Complete = TRUE;
            /* From here on a boot-up message means the node started again. */
            n->rec.NmtErrCntrlSt_->InitFlag = 0;
        }
        break;
    default:
        break;
    }
    /* A configured node that boots again (it was off the bus) is configured again. */
    if (n->configured && n->rec.NmtErrCntrlSt_->InitFlag != 0) fx_app_trigger(n);
}
