/* CANopen I/O node support: the node record that the generated node code
 * defines for every I/O node, its status word, step codes and status codes,
 * and the controller's configuration sequence and SDO client transfers that
 * work through it. */
#ifndef FX_PLUS_CANSUPPORT_H
#define FX_PLUS_CANSUPPORT_H

#include <string.h>

#include "qxos.h"
#include "CanOpen.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Node types ----------------------------------------------------------------- */
#define FX_RTD_8C_NUM_CHAN 8
#define FX_TC_8C_NUM_CHAN 8
#define FX_AIO_10C_NUM_CHAN 10
#define FX_BI_16C_NUM_CHAN 16
#define FX_BO_16C_NUM_CHAN 16

/* Configuration SDOs per channel of each node type. */
#define CO_FX_RTD_CHAN_CONFIG_NUM_SDO 2
#define CO_FX_TC_CHAN_CONFIG_NUM_SDO 3
#define CO_FX_AIO_CHAN_CONFIG_NUM_SDO 0
#define CO_FX_BI_CHAN_CONFIG_NUM_SDO 0
#define CO_FX_BO_CHAN_CONFIG_NUM_SDO 0

/* Type codes (bits 12..19 of a type word). */
#define CO_FX_TYPE_RTD_8C 1
#define CO_FX_TYPE_TC_8C_LOW 2
#define CO_FX_TYPE_TC_8C_HIGH 3
#define CO_FX_TYPE_BO_16C 4
#define CO_FX_TYPE_BI_16C 5
#define CO_FX_TYPE_AIO_10C 6

/* Counters and limits of the generated message supervision. */
#define PDO_SLIP_INCREMENT 1
#define SDO_SLIP_INCREMENT 1
#define MSG_SLIP_THRESH 3
#ifndef MAX_REAL_VALUE
#define MAX_REAL_VALUE 3.402823466e+38F
#endif

/* The smaller and larger of two values, as the node code compares message ages and rates. */
#ifndef __cplusplus
#ifndef min
#define min(a, b) (((a) < (b)) ? (a) : (b))
#endif
#ifndef max
#define max(a, b) (((a) > (b)) ? (a) : (b))
#endif
#endif

/* ---- Status codes of a 4-bit status field ---------------------------------------- */
/* Unsigned, so that a code shifted into the top field of the word (NUM_PORTS_SHFT)
 * stays a defined value. */
#define IDREQSDOINITIAL_BIT 0u
#define IDREQSDOBUSY_BIT 1u
#define IDREQSDOABORT_BIT 2u
#define IDREQSDOTIMEOUT_BIT 4u
#define IDREQSDOOK_BIT 8u

/* Fields of the read-identity status word. */
#define VENDOR_IDREQSDO_SHFT 0
#define PRODUCT_IDREQSD_SHFT 4
#define REV_IDREQSDO_SHFT 8
#define SERIAL_IDREQSDO_SHFT 12
#define DEVICE_IDREQSDO_SHFT 16
#define NODE_FUNC_SHFT 20
#define NODE_SW_VER_SHFT 24
#define NUM_PORTS_SHFT 28
#define NUM_PORTS_MSK 0x0FFFFFFF

/* ---- Step codes of Current_SDO_ ------------------------------------------------------ */
#define CO_FX_PLUS_IDLE 0
#define CO_FX_PLUS_NODE_DIAG 1
#define CO_FX_PLUS_NODE_DIAG_COMPLETE 2
#define CO_FX_PLUS_NODE_CJ 3
#define CO_FX_PLUS_NODE_CJ_COMPLETE 4
#define CO_FX_PLUS_NODE_TEMP 5
#define CO_FX_PLUS_NODE_TEMP_COMPLETE 6
#define CO_FX_PLUS_RESET_ALM 7
#define CO_FX_PLUS_RESET_ALM_COMPLETE 8
#define CO_FX_PLUS_NUM_PORTS 9
#define CO_FX_PLUS_NUM_PORTS_COMPLETE 10
#define CO_FX_PLUS_NUM_PORTS_WAIT 11
#define CO_FX_PLUS_SERIAL_NUM 12
#define CO_FX_PLUS_SERIAL_NUM_COMPLETE 13
#define CO_FX_PLUS_RESET_NODE 14
#define CO_FX_PLUS_RESET_COMPLETE 15
#define CO_FX_PLUS_PORT_NUM 16
#define CO_FX_PLUS_PORT_NUM_COMPLETE 17
#define CO_FX_PLUS_NODE_FUNC 18
#define CO_FX_PLUS_RPDO_DEADLINE 19
#define CO_FX_PLUS_CHAN_CONFIG 20
#define CO_FX_PLUS_IDENT_VENDOR 21
#define CO_FX_PLUS_IDENT_PRODUCT 22
#define CO_FX_PLUS_IDENT_REV 23
#define CO_FX_PLUS_IDENT_SERIAL 24
#define CO_FX_PLUS_DEVICE_NAME 25
#define CO_FX_PLUS_SW_VERSION 26
#define CO_FX_PLUS_HEARTBEAT 27
#define CO_FX_PLUS_CYCLE_PERIOD 28
#define CO_FX_PLUS_MSG_INFO_1 29
#define CO_FX_PLUS_MSG_INFO_2 30
#define CO_FX_PLUS_MSG_INFO_3 31
#define CO_FX_PLUS_MSG_INFO_4 32
#define CO_FX_PLUS_MSG_INFO_5 33
#define CO_FX_PLUS_MSG_INFO_6 34
#define CO_FX_PLUS_MSG_INFO_7 35
#define CO_FX_PLUS_MSG_INFO_8 36
#define CO_FX_PLUS_CHECK_FAULT 37
#define CO_FX_PLUS_CHECK_FAULT_COMPLETE 38
#define CO_FX_PLUS_SAVE 254
#define CO_FX_PLUS_SAVE_COMPLETE 255

/* ---- Results of the transfers and steps -------------------------------------------- */
#define CO_FX_PLUS_BUSY 1
#define CO_FX_PLUS_TIMEOUT 2
#define CO_FX_PLUS_ABORTED 3
#define CO_FX_PLUS_DONE 4
#define CO_FX_PLUS_SEG_INITIATED 5
#define CO_FX_PLUS_SEG_MORE 6

/* ---- The status word ------------------------------------------------------------------ */
/* The node's status word as a bit record, bit 0 the least significant bit of
 * the 32-bit word whatever the byte order. */
typedef struct {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    unsigned int Spare : 2;               /* 31..30 */
    unsigned int Sdo_Config_Trg_l : 1;    /* 29 */
    unsigned int Sdo_Wait : 1;            /* 28 */
    unsigned int Seg_Active : 1;          /* 27 */
    unsigned int Seg_Toggle : 1;          /* 26 */
    unsigned int Comm_Error : 1;          /* 25 */
    unsigned int Sdo_In_Process : 1;      /* 24 */
    unsigned int Redun_Port : 1;          /* 23 */
    unsigned int CanPort : 7;             /* 22..16 */
    unsigned int Num_Chan_Cnfg_Sdo : 3;   /* 15..13 */
    unsigned int State : 3;               /* 12..10 */
    unsigned int Ntw_Init : 1;            /* 9 */
    unsigned int Sdo_Config_Complete : 1; /* 8 */
    unsigned int Seg_Count : 8;           /* 7..0 */
#else
    unsigned int Seg_Count : 8;           /* 7..0 */
    unsigned int Sdo_Config_Complete : 1; /* 8 */
    unsigned int Ntw_Init : 1;            /* 9 */
    unsigned int State : 3;               /* 12..10 */
    unsigned int Num_Chan_Cnfg_Sdo : 3;   /* 15..13 */
    unsigned int CanPort : 7;             /* 22..16 */
    unsigned int Redun_Port : 1;          /* 23 */
    unsigned int Sdo_In_Process : 1;      /* 24 */
    unsigned int Comm_Error : 1;          /* 25 */
    unsigned int Seg_Toggle : 1;          /* 26 */
    unsigned int Seg_Active : 1;          /* 27 */
    unsigned int Sdo_Wait : 1;            /* 28 */
    unsigned int Sdo_Config_Trg_l : 1;    /* 29 */
    unsigned int Spare : 2;               /* 31..30 */
#endif
} CO_FX_PLUS_Status;

/* The same bits as masks over the word. */
#define CO_FX_PLUS_SEG_COUNT_MASK 0x000000FFu
#define CO_FX_PLUS_NUM_CHAN_CNFG_SDO_SHIFT 13
#define CO_FX_PLUS_CANPORT_SHIFT 16
#define CO_FX_PLUS_REDUN_PORT_BIT (1u << 23)
#define CO_FX_PLUS_SDO_IN_PROCESS_BIT (1u << 24)
#define CO_FX_PLUS_COMM_ERROR_BIT (1u << 25)
#define CO_FX_PLUS_SEG_TOGGLE_BIT (1u << 26)
#define CO_FX_PLUS_SEG_ACTIVE_BIT (1u << 27)
#define CO_FX_PLUS_SDO_WAIT_BIT (1u << 28)
#define CO_FX_PLUS_SDO_CONFIG_TRG_BIT (1u << 29)

/* ---- The node record ------------------------------------------------------------------ */
/* One channel row: the channel's value (a thermocouple channel: its raw
 * cold-junction value), its configuration status (one 4-bit field per
 * configuration SDO) and its fault flag; three null pointers for a channel
 * without a point. */
typedef struct {
    int *Chan_Value_;
    int *Chan_Sdo_Stat_;
    QXBOOLEAN *Chan_Fault_;
} CO_FX_PLUS_Chan;

/* The record of one I/O node, defined by the generated code and passed by value
 * to the sequence, which works through its pointers. */
typedef struct {
    SdoCommunicationStruct *SdoStruct_;      /* the SDO client channel in use */
    NmtErrorControlStruct *NmtErrCntrlSt_;   /* the node's boot-up and heartbeat record */
    int *Node_Msg_Info_;       /* plain network: int *[3] (message rates, ms); real-time: uint32 [2][4] */
    int *Node_Tx_Msg_Info_;    /* int *: the rate in ms of the controller's message to the node */
    int *Sdo_Timer_;           /* ms since the last request; raised by the generated code */
    int *Status_;              /* CO_FX_PLUS_Status */
    int *Vendor_Id_;
    int *Product_Id_;
    int *Rev_Num_;
    int *Serial_Num_;
    int *Serial_Num_Tmp_;
    int *Node_Functionality_;
    int *Sdo_Stat_;
    int *Read_ID_Stat_;
    int *Msg_Sdo_Stat_;
    int *Node_Id_;
    uint32 *Chan_Config_Data_; /* [channels][configuration SDOs per channel] */
    uint32 *Chan_Vars_;        /* CO_FX_PLUS_Chan [channels] */
    uint32 *Sync_Rate_;        /* us */
    STRNG *Sw_Rev_;
    STRNG *Device_Nm_;
    QXBOOLEAN *Cfg_Fault_;
    QXBOOLEAN *Id_Fault_;
    uint32 Node_Type_;         /* (real-time << 31) + (type code << 12) + 1 */
    uint8 Num_Channels_;
    uint8 *Chan_Count_;        /* current channel, 1-based */
    uint8 *Chan_Cnfg_Sdo_Count_;
    uint8 *This_Port_;
    uint8 *Node_Diag_;
    uint8 *Current_SDO_;
    uint8 *Node_Temp_;
} CO_FX_PLUS_Block;

/* ---- Channel configuration tables ----------------------------------------------------- */
/* A row per configuration SDO: index high byte, index low byte, 1, size in bytes. */
typedef struct {
    const uint8 (*Sdo_Index_)[4];
    uint8 Num_Sdo_;
} CO_FX_PLUS_Module;

extern const uint8 fx_rtd_8c_sdo_index[CO_FX_RTD_CHAN_CONFIG_NUM_SDO][4];
extern const uint8 fx_tc_8c_sdo_index[CO_FX_TC_CHAN_CONFIG_NUM_SDO][4];
extern const uint8 fx_aio_10c_sdo_index[1][4];
extern const uint8 fx_bin_16c_sdo_index[1][4];
extern const uint8 fx_bout_16c_sdo_index[1][4];
extern const CO_FX_PLUS_Module fx_rtd_8c_module, fx_tc_8c_module, fx_bo_16c_module, fx_bi_16c_module,
    fx_aio_10c_module;
extern const CO_FX_PLUS_Module *const fx_plus_modules[8];

/* Message-timing rows: index high byte, index low byte, sub-index, size. */
extern const uint8 ht_msg_info_sdo_index[4][4];
extern const uint8 rt_msg_info_sdo_index[8][4];

/* ---- The sequence, its steps and transfers ---------------------------------------------- */
/* One piece of the node's work; 1 while an exchange is in progress, 4 otherwise. */
int Process_CO_FX_PLUS_Sdo(CO_FX_PLUS_Block node, int *sdo_in_use);
int Process_CO_Object_Identity(CO_FX_PLUS_Block node);
int Process_CO_FX_Chan_Config(CO_FX_PLUS_Block node, uint8 index_low, uint8 index_high, uint8 size);

int CO_FX_PLUS_ExpeditedUpload(CO_FX_PLUS_Block node, uint8 index_low, uint8 index_high, uint8 sub_index,
                               uint8 size, CanOpenMessageSt *buffer);
int CO_FX_PLUS_ExpeditedDownload(CO_FX_PLUS_Block node, uint8 index_low, uint8 index_high, uint8 sub_index,
                                 uint8 size, CanOpenMessageSt *buffer);
int CO_FX_PLUS_SegmentedUpload(CO_FX_PLUS_Block node, uint8 index_low, uint8 index_high, uint8 sub_index,
                               CanOpenMessageSt *buffer);
int CO_FX_PLUS_Abort_Sdo(CO_FX_PLUS_Block node, uint8 index_low, uint8 index_high, uint8 sub_index,
                         CanOpenMessageSt *buffer);
int CO_FX_PLUS_ResetNode(CO_FX_PLUS_Block node);
int CO_FX_PLUS_ResetNodeAlarm(CO_FX_PLUS_Block node);

#ifdef __cplusplus
}
#endif

#endif
