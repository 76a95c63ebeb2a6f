/* Load-sharing peer network (power-management network over LON): the tables
   the generated code defines, the entries it calls, and the board interface,
   executive and peer-message routines of the load-sharing modules. */
#ifndef PMN_H
#define PMN_H

#include <stdint.h>
#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Network configuration (generated) -------------------------------- */
#define NONET 0
#define PMN 4
typedef struct _s_LON_netwk_config {
    INTEGER type;            /* PMN: a power-management network channel */
    void *dummy1, *dummy2, *dummy3, *dummy4;   /* each points at LON_dummy */
} _s_LON_netwk_config;
extern const _s_LON_netwk_config LON_network_config[];
extern const int num_LON_chan;

/* ---- Block records (generated as <block>_vars) --------------------------
   Inputs hold values (flags 1 = true); outputs hold the addresses of the
   application's variables, which the unit routine writes. */
typedef struct sPmnGenerator {
    INTEGER node_num;
    REAL pf, load;
    INTEGER load_share, pf_share, process_master, breaker_closed, db_request, deadbus;
    INTEGER bus_seg_A, bus_seg_B, bus_seg_C, bus_seg_D;
    INTEGER start_request, start_ready, stop_request, stop_ready;
    REAL capacity;
    INTEGER power_units;
    INTEGER in_volt_raise, in_volt_lower, send_sync;
    REAL in_sync_bias;
    INTEGER run_hours, arbitration_algorithm;
    INTEGER mon_tie_brkr_enabled, tie_brkr_W_in, tie_brkr_X_in, tie_brkr_Y_in, tie_brkr_Z_in;
    QXBOOLEAN *tie_brkr_W, *tie_brkr_X, *tie_brkr_Y, *tie_brkr_Z;
    QXBOOLEAN *db_grant, *process_slave, *mc_slave, *volt_raise, *volt_lower;
    INTEGER *net_nodes, *seg_nodes, *loadshare_seg_nodes, *pfshare_seg_nodes, *breaker_closed_seg_nodes;
    INTEGER *start_nodes, *stop_nodes;
    REAL *sys_pf, *sys_load, *sync_bias;
    REAL *online_demand;
    INTEGER *online_demand_units;
    REAL *online_capacity;
    INTEGER *online_capacity_units;
    QXBOOLEAN *start_command, *master_start_command, *stop_command, *master_stop_command;
    QXBOOLEAN *start_done, *stop_done;
    INTEGER *next_start, *next_stop;
    QXBOOLEAN *err_flag;
    INTEGER *err_num;
    unsigned int *sys_num_id;
    QXBOOLEAN *im_sync_control_master;
} sPmnGenerator;

typedef struct sPmnUtility {
    INTEGER node_num;
    REAL pf_command, load_command;
    INTEGER mon_tie_brkr_enabled, tie_brkr_W_in, tie_brkr_X_in, tie_brkr_Y_in, tie_brkr_Z_in;
    INTEGER brk_closed, group_brkr, master_control, db_request, deadbus;
    INTEGER volt_raise, volt_lower, send_sync;
    REAL sync_bias;
    REAL real_P_demand;
    INTEGER real_P_demand_units;
    REAL reactive_Q_demand;
    INTEGER reactive_Q_demand_units;
    INTEGER bus_seg_A, bus_seg_B, bus_seg_C, bus_seg_D;
    INTEGER start_all, stop_all, start_request, stop_request, start_test, stop_test;
    INTEGER ss_genset1, ss_genset2, ss_genset3, ss_genset4, ss_genset5, ss_genset6, ss_genset7, ss_genset8;
    INTEGER ss_genset9, ss_genset10, ss_genset11, ss_genset12, ss_genset13, ss_genset14, ss_genset15, ss_genset16;
    QXBOOLEAN *tie_brkr_W, *tie_brkr_X, *tie_brkr_Y, *tie_brkr_Z;
    QXBOOLEAN *db_grant;
    INTEGER *net_nodes, *seg_nodes, *loadshare_seg_nodes, *pfshare_seg_nodes, *breaker_closed_seg_nodes;
    INTEGER *start_nodes, *stop_nodes, *start_ready_nodes, *stop_ready_nodes;
    REAL *sys_pf, *sys_load;
    REAL *online_demand;
    INTEGER *online_demand_units;
    REAL *online_capacity;
    INTEGER *online_capacity_units;
    REAL *total_real_P_demand;
    INTEGER *total_real_P_demand_units;
    REAL *total_reactive_Q_demand;
    INTEGER *total_reactive_Q_demand_units;
    INTEGER *mc_brkr, *grp_brkr;
    QXBOOLEAN *start_done, *stop_done;
    INTEGER *next_start, *next_stop;
    QXBOOLEAN *err_flag;
    INTEGER *err_num;
    unsigned int *sys_num_id;
    QXBOOLEAN *master_in_control, *im_control_master, *im_sync_control_master;
} sPmnUtility;

typedef struct sPmnVorb {
    INTEGER node_num;
    REAL pf, load;
    INTEGER load_share, pf_share, process_master, breaker_closed, db_request, deadbus;
    QXBOOLEAN *db_grant, *process_slave, *volt_raise, *volt_lower;
    INTEGER *net_nodes, *ls_nodes, *pf_nodes, *brkr_nodes;
    REAL *sys_pf, *sys_load, *sync_bias;
} sPmnVorb;

typedef struct sPmnTieBreaker {
    INTEGER node_num;
    INTEGER mon_tie_brkr_enabled, tie_brkr_W_in, tie_brkr_X_in, tie_brkr_Y_in, tie_brkr_Z_in;
    INTEGER deadbus;
    INTEGER volt_raise, volt_lower, send_sync;
    REAL sync_bias;
    INTEGER bus_seg_A, bus_seg_B, bus_seg_C, bus_seg_D;
    INTEGER start_all, stop_all, start_request, stop_request, start_test, stop_test;
    INTEGER ss_genset1, ss_genset2, ss_genset3, ss_genset4, ss_genset5, ss_genset6, ss_genset7, ss_genset8;
    INTEGER ss_genset9, ss_genset10, ss_genset11, ss_genset12, ss_genset13, ss_genset14, ss_genset15, ss_genset16;
    QXBOOLEAN *tie_brkr_W, *tie_brkr_X, *tie_brkr_Y, *tie_brkr_Z;
    INTEGER *net_nodes, *seg_nodes, *loadshare_seg_nodes, *start_ready_nodes, *stop_ready_nodes;
    REAL *sys_pf, *sys_load;
    QXBOOLEAN *start_done, *stop_done;
    INTEGER *next_start, *next_stop;
    QXBOOLEAN *err_flag;
    INTEGER *err_num;
    unsigned int *sys_num_id;
    REAL *online_demand;
    INTEGER *online_demand_units;
    REAL *online_capacity;
    INTEGER *online_capacity_units;
} sPmnTieBreaker;

typedef struct sPmnTenk {
    INTEGER node_num;
    REAL pf, load;
    INTEGER breaker_closed, deadbus;
    INTEGER volt_raise, volt_lower, send_sync;
    REAL sync_bias;
    INTEGER *net_nodes, *brkr_nodes;
    REAL *sys_pf, *sys_load;
} sPmnTenk;

/* ---- Entries of the generated code ------------------------------------- */
void InitPmnGenerator(int priority, unsigned int base);
void InitPmnUtility(int priority, unsigned int base);
void InitPmnVorb(int priority, unsigned int base);
void InitPmnTieBreaker(int priority, unsigned int base);
void InitPmnTenk(int priority, unsigned int base);
void RunPmnGenerator(sPmnGenerator *vars, int enable);
void RunPmnUtility(sPmnUtility *vars, int enable);
void RunPmnVorb(sPmnVorb *vars, int enable);
void RunPmnTieBreaker(sPmnTieBreaker *vars, int enable);
void RunPmnTenk(sPmnTenk *vars, int enable);
void io_pmn_LON_messages(void);

/* The unit routines, called by the Run entries once the network is open. */
void PmnGenerator(sPmnGenerator *vars, int enable);
void PmnUtility(sPmnUtility *vars, int enable);
void PmnVorb(sPmnVorb *vars, int enable);
void PmnTieBreaker(sPmnTieBreaker *vars, int enable);
void PmnTenk(sPmnTenk *vars, int enable);

/* ---- Executive state ---------------------------------------------------- */
#define PMN_EXEC_CREATED 0x5B1ADA10
#define PMN_BOARD_RESET 0x5B1ADA11
#define PMN_READY 1
#define PMN_START_FAILED 5
extern INTEGER BlkType;     /* 1 VORB, 2 TENK, 3 utility, 4 tie-breaker, 5 generator */
extern int16 my_node;
extern INTEGER PMNstartflag;
extern INTEGER pmnGeneratorflg1, pmnGeneratorprio, pmnGeneratorslot;
extern INTEGER pmnTieBreakerflg1, pmnTieBreakerprio, pmnTieBreakerslot;
extern INTEGER pmnUtilityflg1, pmnUtilityprio, pmnUtilityslot;
extern INTEGER pmnTENKflg1, pmnTENKprio, pmnTENKslot;
extern INTEGER pmnVORBflg1, pmnVORBprio, pmnVORBslot;
void init_pmn(int priority);
void open_pmn_channel(int priority, unsigned int base);
void *pmn_exec_task(void *param);
int startpmn(int ch);
int init_pmn_interface(int ch);
int pmn_open(int ch);
int lwait(uint8 *buf, int ch, int n);

/* ---- Board interface ----------------------------------------------------- */
#define LON_CHANNELS 2
#define LON_IN_SLOTS 48
#define LON_OUT_SLOTS 16
#define LON_CMD_SLOTS 4
#define LON_SLOT_BYTES 68
#define LON_MSG_BYTES 245
#define LON_MSG_OUT_BYTES 2205
typedef struct LonQueueSlot {
    struct LonQueueSlot *next;
    uint32 full;
    uint8 msg[LON_SLOT_BYTES];
} LonQueueSlot;
typedef struct LonCmdSlot {
    struct LonCmdSlot *next;
    uint32 full;
    uint8 msg[4];
} LonCmdSlot;
extern unsigned int dpRamBase[LON_CHANNELS], lonResetWr[LON_CHANNELS], lonResetRd[LON_CHANNELS],
    dpSemaBase[LON_CHANNELS];
extern uintptr_t chan_control[LON_CHANNELS][16];
extern LonQueueSlot inqueues[LON_CHANNELS * LON_IN_SLOTS];
extern LonQueueSlot outqueues[LON_CHANNELS * LON_OUT_SLOTS];
extern LonCmdSlot cmdqueues[LON_CHANNELS * LON_CMD_SLOTS];
extern LonQueueSlot *in_head[LON_CHANNELS], *in_tail[LON_CHANNELS];
extern LonQueueSlot *out_head[LON_CHANNELS], *out_tail[LON_CHANNELS];
extern LonCmdSlot *cmd_head[LON_CHANNELS], *cmd_tail[LON_CHANNELS];
extern uint8 ni_running[LON_CHANNELS], dp_running[LON_CHANNELS], cmd_in[LON_CHANNELS];
extern INTEGER lon_in_cnt[LON_CHANNELS];
extern INTEGER rats;
extern INTEGER dbg_sema_hits, dbg_sema_misses, dbg_sema_failed, cmd_tries, cmd_ok, cmd_none, in_tries, in_grab,
    in_none, in_ok;
extern uint8 msg_out[LON_CHANNELS][LON_MSG_OUT_BYTES];

/* lon_write: 0 queued, 2 output ring full; 1 refused, longer than a slot. */
int lon_write(const uint8 *buf, int ch);
int lon_read(uint8 *buf, int ch);
uint8 *grab_msg(int ch);
void release_msg(int ch);
int lon_eat(int ch);
int lon_read_cmd(int ch);
void copy32(const uint8 *src, uint8 *dst, int n);
void copytoDPR(const uint8 *src, unsigned int addr, int n);
void copyfromDPR(unsigned int addr, uint8 *dst, int n);
int grab_sema(int k, int ch);
void lose_sema(int k, int ch);
void pmn_hw_reset(int ch);
void pmn_hw_on(int ch);
int is_lon_in_reset_state(int ch);
int lon_open(int ch);
int send_output(void);
int get_input(int ch);
int get_command(int ch);
int net_interface(int ch);
int downlink_command_local(uint8 command, int ch);
void init_in_queue(int count, LonQueueSlot *first);
void init_out_queue(int count, LonQueueSlot *first);
void init_cmd_queue(int count, LonCmdSlot *first);
void lon_buffers_init(int ch);

/* ---- Node configuration --------------------------------------------------- */
extern uint8 pmn_dm_response[LON_CHANNELS][LON_MSG_BYTES];
int install_pmn_domain(int ch);
int install_second_pmn_domain(int ch);
int install_pmn_rx_groups(int ch);
int install_pmn_NV_config_table(int ch);
int get_pmn_domain(int ch, int index);

/* ---- Templates and fixed point of the controller's LON support --------------- */
typedef uint8 LonExplicitMsg[LON_MSG_BYTES];
extern LonExplicitMsg NetExpMsg_template, LocalNetMgmt_template, LocalNetMgmtRqst_template;
void bld_pmn_templates(void);
void flush_cancel(int ch);
/* The six-byte authentication keys of the two domains (settings; see the base layer). */
void pmn_domain_key(int domain, uint8 key[6]);
INTEGER CONVERTTO1616(REAL value);
REAL CONVERTFROM1616(INTEGER value);

/* ---- Peer messages and load-sharing arithmetic -------------------------------- */
extern LonExplicitMsg LsDataOutBuffer, MasterSyncOutBuffer, MstrToMstrOutBuffer, InputBuffer;
extern uint16 ls_data_out[4];
extern uint16 node_or_mask[17], node_and_mask[17];
extern int16 NVIndexIn, src_node;

typedef struct sPmnCapacity {
    uint16 status, units;
    INTEGER capacity;        /* 16.16 fixed point */
    uint16 prev_status, prev_units;
    INTEGER prev_capacity;
} sPmnCapacity;

/* Per-node tables of the unit, index 0 the unit's own messages, n node n. */
typedef struct sPmnNodeTables {
    uint16 ls_data[17][4];
    uint16 start_data[17][4];
    uint16 stop_data[17][4];
    uint16 deadbus_data[17][4];
    sPmnCapacity ls_capacity[17];
    uint16 demand_data[17][7];
    int16 activeNetworkTimeout[17], activeBusSegTimeout[17];
    int16 startNodeTimeout[17], stopNodeTimeout[17], demandNodeTimeout[17];
    int16 multipleNodeCountDown[17];
    uint16 TieBreakerActive[4][17];    /* W, X, Y, Z */
    uint16 TieBreakerValue[4];         /* node bits of W, X, Y, Z closed */
    int capacity_changed;
    int reply_mask;                    /* dead-bus grants (node bits) */
    int16 own_number_heard;            /* passes the duplicate of this unit's own number is still reported */
    INTEGER own_number_messages;       /* messages refused for carrying this unit's own node number */
} sPmnNodeTables;
extern sPmnNodeTables PmnNodes;

/* What the shared system-value steps give the unit routine. */
typedef struct sPmnSystemValues {
    REAL sys_load, sys_pf;
    int chosen_node;           /* index whose A and B were used; -1 for the sums, -2 none */
    int own_used;              /* 1 when the own A and B replaced the chosen node's */
    int net_nodes, seg_nodes;
    uint16 sys_num_id;
    int next_start, next_stop;
    int loadshare_seg_nodes, pfshare_seg_nodes, breaker_closed_seg_nodes;
    int tie_brkr[4];
    REAL online_capacity;
    int online_capacity_units;
    REAL online_demand;
    int online_demand_units;
} sPmnSystemValues;

#define PMN_SEG_A 0x800
#define PMN_SEG_B 0x400
#define PMN_SEG_C 0x200
#define PMN_SEG_D 0x100

void FormatAndTxLon(void);
void ProcessLonTieBrkrInputMessageData(int node, int valid, int values);
void SysAccum(int16 *exponent, REAL *value, int16 add_exponent, REAL add_value);
void UnitHystersis(int16 *exponent, REAL *value, int target);
void FractionalMagnitudeFit(int16 *exponent, REAL *value);
void PmnClearTables(void);
/* Next accepted peer message into InputBuffer: 1 (NVIndexIn, src_node set), 0 ring empty. */
int PmnReceiveMessage(void);
/* Stores the peer data of the message in InputBuffer for a unit of the kind (BlkType code). */
int PmnStorePeerData(int unit_kind, uint16 my_seg_bits);   /* 1: a node's first capacity */
/* Duplicate-node count step, once per pass; returns the duplicated node
   number or 0. Another unit heard with this unit's own number makes it this
   unit's number, for PMN_OWN_NUMBER_HOLD passes after its last message. */
int PmnDuplicateNode(int err_set);
/* Whether another unit with this unit's own node number was heard lately:
   the unit then neither requests nor holds the dead-bus token. */
int PmnOwnNumberTaken(void);
#define PMN_OWN_NUMBER_HOLD 30
void PmnSystemValues(sPmnSystemValues *out, int unit_kind, uint16 my_seg_bits);
void PmnOnlineCapacity(sPmnSystemValues *out, uint16 my_seg_bits);
void PmnOnlineDemand(sPmnSystemValues *out, uint16 my_seg_bits);
/* ---- Dead-bus closing token ------------------------------------------------------
   One unit's token state; the unit routines keep theirs in PmnToken. The
   routines take what they need of the unit (its node, whether it requests,
   how many units of its segment are active) as arguments. */
typedef struct sPmnToken {
    uint8 token_status;          /* 0 idle, 1 waiting, 2 requesting, 3 holding */
    INTEGER my_attempts;
    INTEGER request_delay_t;     /* -1 not running */
    INTEGER db_token_timer;      /* -1 not running */
    uint16 reply_mask;           /* requesters granted (node bits) */
    uint16 deadbus_mask;         /* 0x01 has granted, 0x02 requesting or holding */
    uint8 reply_defer[17];
    uint8 DeadbusRepliesIn[17];
    INTEGER expected_replies;
    INTEGER db_grant;
    INTEGER listened;            /* passes since the unit came up, up to PMN_TOKEN_LISTEN */
    INTEGER own_entry;           /* index of its own grant entry (its node number) */
    INTEGER bus_dead;            /* the unit's own deadbus input: a unit that does not request grants only then */
    uint16 heard_attempts[17];   /* attempt count of each requester's last token message */
} sPmnToken;
/* A unit that has heard nobody takes itself for alone on its segment only
   after it has listened for a full peer time-out (six five-pass cycles). */
#define PMN_TOKEN_LISTEN 30
extern sPmnToken PmnToken;
void PmnTokenReset(sPmnToken *t);
void clear_requests(sPmnToken *t);
void expect_replies(sPmnToken *t, int requesting);
void send_reply(sPmnToken *t, int node);
void release_token(sPmnToken *t, int how, int requesting);
/* Start of a pass: the request delay and the token time-out count down. */
void PmnTokenTimers(sPmnToken *t);
/* The peer-data slot; 1 when the token message is to go out (a requester's,
   or the grants of a unit that does not request). The grant output falls
   whenever the token is given up. */
int PmnTokenSlot(sPmnToken *t, int db_request, int deadbus);
/* End of a pass; `alone`: the unit is the only active one of its segment. */
void PmnTokenEndOfPass(sPmnToken *t, int requesting, int my, int alone);
/* A token message from node s (s != 0): its reply mask, attempt count and
   flags; `active` the active units of the segment, own entry included. */
void PmnTokenReceive(sPmnToken *t, int s, uint16 replies, uint16 attempts, int flags, int my, int active,
                     int requesting);
/* Normal peer data from s (s != 0): whether s is on this unit's segment and
   whether it requests the token (its flag 0x04). */
void PmnTokenPeerData(sPmnToken *t, int s, int same_segment, int s_requests);
/* The segment time-out of s expired: grants to and from s no longer stand
   (the unit's own entry, index my, excepted). */
void PmnTokenSilent(sPmnToken *t, int s, int my);
/* Master load-control unit interface: a request from s (s != 0). */
void PmnTokenGrantOnly(sPmnToken *t, int s, int deadbus_now);

/* Error outputs in their order: start failed 260, lost master 256, the duplicated node, algorithm 261. */
void PmnErrorOutputs(int *err_flag, int *err_num, int lost_master, int duplicated_node, int algorithm_hold);

#ifdef __cplusplus
}
#endif

#endif
