// The utility unit (plant master at a point of connection) and the tie-breaker
// unit: both command the generator sets of their segment to start and stop,
// offer synchronisation commands and report the segment's state; the utility
// also takes master control of load and power factor, exchanges demand with
// the other utilities and requests the dead-bus token, the tie-breaker
// reports its tie breakers and grants dead-bus requests while its bus is dead.

#include <cstring>

#include "pmn.h"
#include "pmn_units_common.h"

using namespace pmnunit;

namespace {

// Each pass drains the received messages into the shared tables, then does one fifth of the
// periodic work, chosen by a slot counter, and finally writes the outputs. A value is therefore
// recalculated once in five passes and held in M in between, and time-outs aged inside a slot last
// five times their count in passes. The order of the slots matters: the segment is read in slot 0,
// and the utility ages its peers in slot 1 before the capacity and demand sums use them. Both
// units work on the same M, PmnNodes and PmnToken.
constexpr int kUtility = 3, kTieBreaker = 4;

// What the utility and the tie-breaker keep of the start and stop commands.
struct Commands {
    // Bits of the nodes that reported completion, gathered over successive surveys, so the sets of
    // a test may finish at different times. They are cleared when the command is dropped or
    // another kind takes over.
    uint16 UnitStartCompletedBits, UnitStopCompletedBits;
    // Flag-free messages still to be sent after the command input drops; used by the utility only.
    int StartMsgContinue, StopMsgContinue;
    int startArbNodes, stopArbNodes, startReadyNodes, stopReadyNodes;
    int start_done, stop_done;
};

// State that survives from one pass to the next. It is cleared as plain bytes, so its members must
// stay types for which all-zero bytes are a valid start.
struct Master {
    uint16 busSegment;
    int lon_data_ix;
    // The last nonzero algorithm code heard from a peer, and the passes left to show that two
    // codes differed.
    int PrevArbitrationValue, algorithm_hold;
    int MultipleNodeErrFlag, MultipleNodeErrCode;
    int master_in_control, im_control_master, im_sync_control_master;
    int mc_brkr, grp_brkr;
    REAL total_P, total_Q;
    int total_P_units, total_Q_units;
    Commands cmd;
    // Kept whole between passes because each slot refreshes only part of it; the published units
    // also steer the next unit choice.
    sPmnSystemValues values;
};

Master M;

void reset_master() {
    std::memset(&M, 0, sizeof M);
    M.lon_data_ix = 4;   // the first pass runs slot 0
    // Units count from 1, and the calculations pass units minus 1 as the wanted exponent, so 1
    // here means exponent 0.
    M.values.online_capacity_units = M.values.online_demand_units = 1;
    M.total_P_units = M.total_Q_units = 1;
}

struct Selection {
    const INTEGER *genset[16];
};

// Genset 1 goes to bit 0: selecting sets 1 and 3 gives 0x0005. Any nonzero input counts as
// selected, unlike the command inputs, which must equal 1.
uint16 SetUnitMaskBits(const Selection &s) {
    uint16 mask = 0;
    for (int i = 0; i < 16; ++i)
        if (*s.genset[i] != 0) mask |= node_or_mask[i + 1];
    return mask;
}

// Collects pointers into the caller's block, so the result must not outlive that block.
template <typename V>
Selection selection_of(const V *v) {
    return Selection{{&v->ss_genset1, &v->ss_genset2, &v->ss_genset3, &v->ss_genset4, &v->ss_genset5, &v->ss_genset6,
                      &v->ss_genset7, &v->ss_genset8, &v->ss_genset9, &v->ss_genset10, &v->ss_genset11,
                      &v->ss_genset12, &v->ss_genset13, &v->ss_genset14, &v->ss_genset15, &v->ss_genset16}};
}

// Taken once at the start of the pass, so reception and the later command slot judge by the same
// inputs.
struct CommandInputs {
    int start_all, stop_all, start_request, stop_request, start_test, stop_test;
    uint16 selection;
};

template <typename V>
CommandInputs inputs_of(const V *v) {
    return CommandInputs{v->start_all == 1, v->stop_all == 1, v->start_request == 1, v->stop_request == 1,
                         v->start_test == 1, v->stop_test == 1, SetUnitMaskBits(selection_of(v))};
}

// Start or stop data from s: kept, and the node counts when it is on this
// unit's segment or answers this unit's test command.
void receive_sequence(const CommandInputs &in, int s, const uint16 w[4], bool start) {
    // The data is stored whatever its segment; only the time-out decides whether the surveys look
    // at it.
    uint16 *row = start ? PmnNodes.start_data[s] : PmnNodes.stop_data[s];
    std::memcpy(row, w, 4 * sizeof(uint16));
    const bool test = start ? in.start_test : in.stop_test;
    // With bit 0x40 a set on another segment is counted too while this unit runs a test. The 15 is
    // counted in surveys, one every five passes, so it spans about 75 passes.
    if ((w[3] & 0x0F00) == M.busSegment || (test && (w[3] & 0x40)))
        (start ? PmnNodes.startNodeTimeout : PmnNodes.stopNodeTimeout)[s] = 15;
}

uint16 bit_at(int index) { return index == 0 ? own_bit() : node_or_mask[index]; }

// Survey, done outputs and selection mask; returns the mask the command
// messages carry (0 unless a test command decided the done outputs).
uint16 survey_commands(const CommandInputs &in) {
    // The node counts are rebuilt on each survey, whereas the completed bits are added to those of
    // earlier surveys until a branch below clears them.
    Commands &c = M.cmd;
    c.startArbNodes = c.stopArbNodes = c.startReadyNodes = c.stopReadyNodes = 0;
    bool start_completed = false, stop_completed = false;
    for (int i = 0; i < 17; ++i) {
        if (PmnNodes.startNodeTimeout[i] > 0) {
            // Aged on every survey, even with no command active, so silent nodes drop out of the
            // counts.
            --PmnNodes.startNodeTimeout[i];
            const int f = PmnNodes.start_data[i][3] & 0xFF;
            if (f & 0x10) ++c.startArbNodes;
            if (f & 0x01) ++c.startReadyNodes;
            if (f & 0x40) {
                start_completed = true;
                c.UnitStartCompletedBits |= bit_at(i);
            }
        }
        if (PmnNodes.stopNodeTimeout[i] > 0) {
            --PmnNodes.stopNodeTimeout[i];
            const int f = PmnNodes.stop_data[i][3] & 0xFF;
            if (f & 0x10) ++c.stopArbNodes;
            if (f & 0x01) ++c.stopReadyNodes;
            if (f & 0x40) {
                stop_completed = true;
                c.UnitStopCompletedBits |= bit_at(i);
            }
        }
    }
    // The first active input decides, in the order all, stop test, stop request, start test, start
    // request; each branch clears the opposite command's results so that an old completion cannot
    // show as done later.
    uint16 formed = 0;
    if (in.start_all || in.stop_all) {
        c.start_done = c.stop_done = 0;
        c.UnitStartCompletedBits = c.UnitStopCompletedBits = 0;
    } else if (in.stop_test) {
        c.start_done = 0;
        c.UnitStartCompletedBits = 0;
        formed = in.selection;
        // Done needs every selected set: selection 0x0005 with completed bits 0x0004 is not done,
        // with 0x0007 it is. Without the zero check an empty selection would count as done at
        // once.
        c.stop_done = formed != 0 && (c.UnitStopCompletedBits & formed) == formed;
    } else if (in.stop_request) {
        c.start_done = 0;
        c.UnitStartCompletedBits = 0;
        // A request names no sets, so one live node reporting completion in this survey is enough,
        // and the output falls again when no such node remains.
        c.stop_done = stop_completed;
    } else if (in.start_test) {
        c.stop_done = 0;
        c.UnitStopCompletedBits = 0;
        formed = in.selection;
        c.start_done = formed != 0 && (c.UnitStartCompletedBits & formed) == formed;
    } else if (in.start_request) {
        c.stop_done = 0;
        c.UnitStopCompletedBits = 0;
        c.start_done = start_completed;
    } else {
        c.start_done = c.stop_done = 0;
        c.UnitStartCompletedBits = c.UnitStopCompletedBits = 0;
    }
    return formed;
}

// The last word holds the type in its top four bits, the segment below it and the flags in the low
// byte; the first word carries the selection mask of a test, otherwise 0.
void send_command(bool start, uint16 a, int flags) {
    send_words(a, 0, 0, static_cast<uint16>((start ? 0x6000 : 0x7000) | M.busSegment | (flags & 0xFF)));
}

// The utility's command messages: the stop message, then the start message,
// each followed by five flag-free messages once its input drops.
void utility_commands(const CommandInputs &in) {
    // The survey must run first: it supplies the selection mask and refreshes the done outputs
    // even when no message goes out.
    const uint16 formed = survey_commands(in);
    Commands &c = M.cmd;
    if (in.stop_all || in.stop_test || in.stop_request) {
        send_command(false, in.stop_all ? 0 : (in.stop_test ? formed : 0),
                     in.stop_all ? 0x02 : (in.stop_test ? 0x80 : 0x20));
        // Reloaded for as long as the input is on, so the countdown starts from 5 when it drops.
        // With one message per slot round it covers 25 passes.
        c.StopMsgContinue = 5;
    } else if (c.StopMsgContinue > 0) {
        --c.StopMsgContinue;
        send_command(false, 0, 0);
    }
    if (in.start_all || in.start_test || in.start_request) {
        send_command(true, in.start_all ? 0 : (in.start_test ? formed : 0),
                     in.start_all ? 0x02 : (in.start_test ? 0x80 : 0x20));
        c.StartMsgContinue = 5;
    } else if (c.StartMsgContinue > 0) {
        --c.StartMsgContinue;
        send_command(true, 0, 0);
    }
}

// The tie-breaker's: at most one message, and none once the inputs drop.
void tie_breaker_commands(const CommandInputs &in) {
    // Run even when no command is given, because it also ages the nodes and clears the done
    // outputs.
    const uint16 formed = survey_commands(in);
    if (in.stop_all)
        send_command(false, 0, 0x02);
    else if (in.stop_test)
        send_command(false, formed, 0x80);
    else if (in.stop_request)
        send_command(false, 0, 0x20);
    else if (in.start_all)
        send_command(true, 0, 0x02);
    else if (in.start_test)
        send_command(true, formed, 0x80);
    else if (in.start_request)
        send_command(true, 0, 0x20);
}

void demand_totals(const sPmnUtility *v) {
    M.mc_brkr = M.grp_brkr = 0;
    if (M.busSegment == 0) return;
    int16 pe = 0, qe = 0;
    REAL p = 0, q = 0;
    int winner = -1;
    for (int i = 0; i < 17; ++i) {
        if (PmnNodes.demandNodeTimeout[i] <= 0) continue;
        // Aged before the segment test, so a utility on another segment times out here as well.
        --PmnNodes.demandNodeTimeout[i];
        const uint16 *d = PmnNodes.demand_data[i];
        if ((d[3] & 0x0F00) != M.busSegment) continue;
        if (d[3] & 0x08) ++M.mc_brkr;
        if (d[3] & 0x40) ++M.grp_brkr;
        if (d[3] & 0x80) {
            // Row 0 holds this unit's own returned message and must compete under its real number,
            // or the unit could never win against a peer.
            const int n = i == 0 ? my_node : i;
            if (n > winner) winner = n;
        }
        const INTEGER pf = static_cast<INTEGER>((static_cast<uint32>(d[0]) << 16) | d[1]);
        const INTEGER qf = static_cast<INTEGER>((static_cast<uint32>(d[4]) << 16) | d[5]);
        if (pf != 0) SysAccum(&pe, &p, static_cast<int16>(d[2] & 3), CONVERTFROM1616(pf));
        // Units may report in different magnitudes, so each value is added with its own exponent;
        // SysAccum aligns them.
        if (qf != 0) SysAccum(&qe, &q, static_cast<int16>(d[6] & 3), CONVERTFROM1616(qf));
    }
    // Of the units that set the sync bit 0x80, the highest node number wins. With 3 and 7 sending,
    // only 7 sees itself as sync master; with nobody sending, winner is -1 and matches no node.
    M.im_sync_control_master = winner == my_node;
    // The previous total's unit is the target, which keeps the displayed unit steady near a
    // boundary.
    UnitHystersis(&pe, &p, M.total_P_units - 1);
    FractionalMagnitudeFit(&pe, &p);
    UnitHystersis(&qe, &q, M.total_Q_units - 1);
    FractionalMagnitudeFit(&qe, &q);
    M.total_P = p;
    M.total_P_units = pe + 1;
    M.total_Q = q;
    M.total_Q_units = qe + 1;
    (void)v;
}

// Relies on the chosen_node that PmnSystemValues has just worked out. A type 0x3 master may be
// this unit, through its own row or own_used; any other chosen type means that another kind of
// master leads, so im_control_master stays 0.
void master_choice() {
    const int chosen = M.values.chosen_node;
    if (chosen >= 0 && (PmnNodes.ls_data[chosen][3] >> 12) == 0x3) {
        M.master_in_control = 1;
        M.im_control_master = M.values.own_used || chosen == 0;
    } else if (chosen >= 0) {
        M.master_in_control = 1;
        M.im_control_master = 0;
    } else {
        M.master_in_control = M.im_control_master = 0;
    }
}

void send_demand(const sPmnUtility *v) {
    const uint32 p = static_cast<uint32>(CONVERTTO1616(v->real_P_demand));
    const uint32 q = static_cast<uint32>(CONVERTTO1616(v->reactive_Q_demand));
    const uint16 d = static_cast<uint16>(0x9000 | M.busSegment | (v->send_sync == 1 ? 0x80 : 0) |
                                         (v->group_brkr == 1 ? 0x40 : 0) | (v->brk_closed == 1 ? 0x08 : 0));
    // The type word sits at index 3, as in the four-word messages, so receivers can read the type
    // before knowing that seven words follow. The unit travels as units minus 1 in two bits.
    const uint16 w[7] = {static_cast<uint16>(p >> 16), static_cast<uint16>(p & 0xFFFF),
                         static_cast<uint16>((v->real_P_demand_units - 1) & 3), d,
                         static_cast<uint16>(q >> 16), static_cast<uint16>(q & 0xFFFF),
                         static_cast<uint16>((v->reactive_Q_demand_units - 1) & 3)};
    for (int i = 0; i < 7; ++i) {
        MstrToMstrOutBuffer[18 + 2 * i] = static_cast<uint8>(w[i] >> 8);
        MstrToMstrOutBuffer[19 + 2 * i] = static_cast<uint8>(w[i] & 0xFF);
    }
    (void)lon_write(MstrToMstrOutBuffer, 0);
}

void peer_words(uint16 w[4]) {
    for (int i = 0; i < 4; ++i) w[i] = word_at(InputBuffer, 18 + 2 * i);
}

// Raises the hold when two successive nonzero codes differ: word 2 of 0x0400 gives code 1, 0x0800
// gives code 2. Code 0 is skipped and does not break the comparison. Peers that keep disagreeing
// renew the hold over and over.
void algorithm_watch(const uint16 w[4]) {
    const int type = w[3] >> 12;
    if (type != 0x0 && type != 0xC && type != 0xD) return;
    const int alg = (w[2] >> 10) & 7;
    if (alg == 0) return;
    if (M.PrevArbitrationValue != 0 && alg != M.PrevArbitrationValue) M.algorithm_hold = 25;
    M.PrevArbitrationValue = alg;
}

void error_outputs(int duplicated, int *flag, int *num) {
    // Counted down before the test, so a hold of 25 set during reception shows for 24 passes, this
    // one included.
    if (M.algorithm_hold > 0) --M.algorithm_hold;
    PmnErrorOutputs(flag, num, 0, duplicated, M.algorithm_hold > 0);
}

// Until the network is up the master blocks keep their tables clear and
// show only whether the start-up failed.
template <typename V>
bool waiting_for_network(V *v, int &err_flag, int &err_num) {
    // Clearing on each waiting pass means that the first ready pass starts with empty tables, a
    // reset token and slot 0. The caller must return at once when this gives true.
    if (PMNstartflag == PMN_READY) return false;
    PmnClearTables();
    PmnTokenReset(&PmnToken);
    reset_master();
    err_flag = PMNstartflag == PMN_START_FAILED;
    err_num = err_flag ? 260 : 0;
    put(v->err_flag, err_flag);
    put(v->err_num, err_num);
    return true;
}

}  // namespace

extern "C" {

void PmnUtility(sPmnUtility *v, int /*enable*/) {
    if (!v) return;
    // Kept between passes because PmnDuplicateNode uses the last error flag to hold a duplicate
    // report at a lower count.
    static int err_flag, err_num;
    if (waiting_for_network(v, err_flag, err_num)) return;
    const CommandInputs in = inputs_of(v);
    PmnTokenTimers(&PmnToken);
    PmnToken.bus_dead = v->deadbus == 1;
    // A utility that shares its node number with another unit takes no part
    // in the dead-bus token.
    const int requested = token_requesting(v->db_request);
    while (PmnReceiveMessage()) {
        // Master-synchronisation messages pass the filter too, but have another layout and are not
        // used here.
        if (NVIndexIn != 7) continue;
        const int s = src_node;
        uint16 w[4];
        peer_words(w);
        const int type = w[3] >> 12;
        switch (type) {
        case 0x6:
        case 0x7:
            receive_sequence(in, s, w, type == 0x6);
            break;
        case 0x8:
            break;
        case 0x9:
            // Reads all seven words, as peer_words fetched only the first four.
            for (int i = 0; i < 7; ++i) PmnNodes.demand_data[s][i] = word_at(InputBuffer, 18 + 2 * i);
            PmnNodes.demandNodeTimeout[s] = 10;
            break;
        case 0xA:
        case 0xB:
            (void)PmnStorePeerData(kUtility, M.busSegment);
            break;
        case 0x1:
        case 0x5:
            (void)PmnStorePeerData(kUtility, M.busSegment);
            // The unit's own token message comes back as source 0 and must not be taken as a
            // grant. With no segment set, matching zeros must not count either.
            if (s != 0 && M.busSegment != 0 && (w[3] & 0x0F00) == M.busSegment)
                PmnTokenReceive(&PmnToken, s, w[0], w[1], w[3] & 0xFF, my_node, active_segment_units(), requested);
            break;
        default:
            (void)PmnStorePeerData(kUtility, M.busSegment);
            algorithm_watch(w);
            // Bit 0x04 of the data word says that the peer requests the token; without it, a grant
            // still standing for that peer is withdrawn.
            if (s != 0)
                PmnTokenPeerData(&PmnToken, s, (w[3] & 0x0F00) == M.busSegment && M.busSegment != 0,
                                 (w[3] & 0x04) != 0);
            break;
        }
    }
    error_outputs(PmnDuplicateNode(err_flag), &err_flag, &err_num);
    // Asked again because reception may just have heard this unit's own number; the token is then
    // released in this same pass.
    const int requesting = token_requesting(v->db_request);
    M.lon_data_ix = (M.lon_data_ix + 1) % 5;
    switch (M.lon_data_ix) {
    case 0: {
        // Read only here, so the messages and sums of a whole round use one segment even if the
        // inputs change midway.
        M.busSegment = segment_bits(v->bus_seg_A, v->bus_seg_B, v->bus_seg_C, v->bus_seg_D);
        // The token message is left out when the unit neither requests nor has a grant to announce
        // or withdraw.
        if (PmnTokenSlot(&PmnToken, requesting, v->deadbus))
            send_words(PmnToken.reply_mask, static_cast<uint16>(PmnToken.my_attempts), 0x5678,
                       static_cast<uint16>(0x1000 | M.busSegment | (PmnToken.deadbus_mask & 0xFF)));
        const bool control = v->master_control == 1;
        // A load command of 50 goes out as 10000, the scale PmnSystemValues divides by 200 again.
        // Without master control the type is 0x2 and both commands are 0, so peers do not pick
        // this unit as master.
        send_words(control ? scaled(v->load_command, 200.0f) : 0, control ? scaled(v->pf_command, 20000.0f) : 0, 0,
                   static_cast<uint16>((control ? 0x3000 : 0x2000) | M.busSegment | (v->brk_closed == 1 ? 0x08 : 0) |
                                       (requesting ? 0x04 : 0)));
        break;
    }
    case 1:
        // The mask makes a round trip through PmnNodes so that the ageing of the time-outs also
        // removes the grants of silent nodes.
        PmnNodes.reply_mask = PmnToken.reply_mask;
        PmnSystemValues(&M.values, kUtility, M.busSegment);
        PmnToken.reply_mask = static_cast<uint16>(PmnNodes.reply_mask);
        token_drop_silent();
        // Set only after silent peers have been dropped, while the token is still held.
        if (PmnToken.token_status == 3) PmnToken.db_grant = 1;
        // Must follow PmnSystemValues, whose chosen_node and own_used it reads.
        master_choice();
        demand_totals(v);
        break;
    case 2:
        if (v->mon_tie_brkr_enabled == 1)
            send_words(0, 0, tie_values(v->tie_brkr_W_in, v->tie_brkr_X_in, v->tie_brkr_Y_in, v->tie_brkr_Z_in),
                       static_cast<uint16>(0xB000 | M.busSegment | 0xF0));
        // Runs after slot 1 so that units which have just timed out are already left out.
        PmnOnlineCapacity(&M.values, M.busSegment);
        break;
    case 3:
        send_demand(v);
        PmnOnlineDemand(&M.values, M.busSegment);
        break;
    default:
        utility_commands(in);
        break;
    }
    // Sent on each pass while the input is on, not once per round like the slot messages.
    if (v->send_sync == 1)
        send_master_sync(v->sync_bias, static_cast<uint16>(0x8000 | M.busSegment | (v->volt_raise == 1 ? 0x01 : 0) |
                                                          (v->volt_lower == 1 ? 0x02 : 0)));
    // The count includes the unit's own row, so 1 means that no peer is active on the segment; it
    // dates from the last slot 1.
    PmnTokenEndOfPass(&PmnToken, requesting, my_node, M.values.seg_nodes == 1);

    const sPmnSystemValues &s = M.values;
    // Taken straight from the table, so a breaker report shows in the pass that received it. A
    // null output pointer is skipped by put.
    put(v->tie_brkr_W, PmnNodes.TieBreakerValue[0] != 0);
    put(v->tie_brkr_X, PmnNodes.TieBreakerValue[1] != 0);
    put(v->tie_brkr_Y, PmnNodes.TieBreakerValue[2] != 0);
    put(v->tie_brkr_Z, PmnNodes.TieBreakerValue[3] != 0);
    put(v->db_grant, PmnToken.db_grant);
    put(v->net_nodes, s.net_nodes);
    put(v->seg_nodes, s.seg_nodes);
    put(v->loadshare_seg_nodes, s.loadshare_seg_nodes);
    put(v->pfshare_seg_nodes, s.pfshare_seg_nodes);
    put(v->breaker_closed_seg_nodes, s.breaker_closed_seg_nodes);
    put(v->start_nodes, M.cmd.startArbNodes);
    put(v->stop_nodes, M.cmd.stopArbNodes);
    put(v->start_ready_nodes, M.cmd.startReadyNodes);
    put(v->stop_ready_nodes, M.cmd.stopReadyNodes);
    put(v->sys_pf, s.sys_pf);
    put(v->sys_load, s.sys_load);
    put(v->online_demand, s.online_demand);
    put(v->online_demand_units, s.online_demand_units);
    put(v->online_capacity, s.online_capacity);
    put(v->online_capacity_units, s.online_capacity_units);
    put(v->total_real_P_demand, M.total_P);
    put(v->total_real_P_demand_units, M.total_P_units);
    put(v->total_reactive_Q_demand, M.total_Q);
    put(v->total_reactive_Q_demand_units, M.total_Q_units);
    put(v->mc_brkr, M.mc_brkr);
    put(v->grp_brkr, M.grp_brkr);
    put(v->start_done, M.cmd.start_done);
    put(v->stop_done, M.cmd.stop_done);
    put(v->next_start, s.next_start);
    put(v->next_stop, s.next_stop);
    put(v->err_flag, err_flag);
    put(v->err_num, err_num);
    put(v->sys_num_id, s.sys_num_id);
    put(v->master_in_control, M.master_in_control);
    put(v->im_control_master, M.im_control_master);
    put(v->im_sync_control_master, M.im_sync_control_master);
}

// Follows the utility's five-slot scheme but never requests the token, so it keeps no token timers
// and handles grants directly in the mask.
void PmnTieBreaker(sPmnTieBreaker *v, int /*enable*/) {
    if (!v) return;
    static int err_flag, err_num;
    if (waiting_for_network(v, err_flag, err_num)) return;
    const CommandInputs in = inputs_of(v);
    while (PmnReceiveMessage()) {
        if (NVIndexIn != 7) continue;
        const int s = src_node;
        uint16 w[4];
        peer_words(w);
        const int type = w[3] >> 12;
        if (type == 0x6 || type == 0x7) {
            receive_sequence(in, s, w, type == 0x6);
            continue;
        }
        if (type == 0x8 || type == 0x9) continue;
        (void)PmnStorePeerData(kTieBreaker, M.busSegment);
        // Bit 0x02 marks a token message as a request; the sender must be another unit on the same
        // segment.
        if (type == 0x1 && (w[3] & 0x02) && s != 0 && M.busSegment != 0 && (w[3] & 0x0F00) == M.busSegment) {
            if (v->deadbus == 1) {
                PmnToken.deadbus_mask |= 0x01;
                PmnToken.reply_mask |= node_or_mask[s];
            } else {
                // With its bus live the unit withdraws all grants, not just the sender's.
                PmnToken.deadbus_mask = 0;
                PmnToken.reply_mask = 0;
            }
        }
    }
    const int duplicated = PmnDuplicateNode(err_flag);
    PmnErrorOutputs(&err_flag, &err_num, 0, duplicated, 0);
    M.lon_data_ix = (M.lon_data_ix + 1) % 5;
    switch (M.lon_data_ix) {
    case 0: {
        M.busSegment = segment_bits(v->bus_seg_A, v->bus_seg_B, v->bus_seg_C, v->bus_seg_D);
        const bool mon = v->mon_tie_brkr_enabled == 1;
        const uint16 c = mon ? tie_values(v->tie_brkr_W_in, v->tie_brkr_X_in, v->tie_brkr_Y_in, v->tie_brkr_Z_in) : 0;
        const uint16 valid = mon ? 0xF0 : 0;
        // Type 0x5 carries the grants together with the breaker states. On a live bus type 0x4
        // carries only the breaker states, and the grants are wiped so that none reappears when
        // the bus next goes dead.
        if (v->deadbus == 1) {
            send_words(PmnToken.reply_mask, 0xFFFF, c,
                       static_cast<uint16>(0x5000 | M.busSegment | valid | (PmnToken.deadbus_mask & 0x0F)));
        } else {
            send_words(0, 0, c, static_cast<uint16>(0x4000 | M.busSegment | valid));
            PmnToken.reply_mask = 0;
            PmnToken.deadbus_mask = 0;
        }
        // Done after sending, so a requester found silent here disappears from the next message.
        PmnNodes.reply_mask = PmnToken.reply_mask;
        PmnSystemValues(&M.values, kTieBreaker, M.busSegment);
        PmnToken.reply_mask = static_cast<uint16>(PmnNodes.reply_mask);
        break;
    }
    case 1:
        // One command message per round at most; stop inputs take precedence over start inputs.
        tie_breaker_commands(in);
        break;
    case 2:
        PmnOnlineCapacity(&M.values, M.busSegment);
        break;
    case 3:
        PmnOnlineDemand(&M.values, M.busSegment);
        break;
    default:
        break;
    }
    if (v->send_sync == 1)
        send_master_sync(v->sync_bias, static_cast<uint16>(0x8000 | M.busSegment | (v->volt_raise == 1 ? 0x01 : 0) |
                                                          (v->volt_lower == 1 ? 0x02 : 0)));

    const sPmnSystemValues &s = M.values;
    put(v->tie_brkr_W, PmnNodes.TieBreakerValue[0] != 0);
    put(v->tie_brkr_X, PmnNodes.TieBreakerValue[1] != 0);
    put(v->tie_brkr_Y, PmnNodes.TieBreakerValue[2] != 0);
    put(v->tie_brkr_Z, PmnNodes.TieBreakerValue[3] != 0);
    put(v->net_nodes, s.net_nodes);
    put(v->seg_nodes, s.seg_nodes);
    put(v->loadshare_seg_nodes, s.loadshare_seg_nodes);
    put(v->start_ready_nodes, M.cmd.startReadyNodes);
    put(v->stop_ready_nodes, M.cmd.stopReadyNodes);
    put(v->sys_pf, s.sys_pf);
    put(v->sys_load, s.sys_load);
    put(v->start_done, M.cmd.start_done);
    put(v->stop_done, M.cmd.stop_done);
    put(v->next_start, s.next_start);
    put(v->next_stop, s.next_stop);
    put(v->err_flag, err_flag);
    put(v->err_num, err_num);
    put(v->sys_num_id, s.sys_num_id);
    put(v->online_demand, s.online_demand);
    put(v->online_demand_units, s.online_demand_units);
    put(v->online_capacity, s.online_capacity);
    put(v->online_capacity_units, s.online_capacity_units);
}

}  // extern "C"
