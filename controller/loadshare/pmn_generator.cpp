// The generator unit: a generator set's load-sharing routine. It publishes the
// set's load, power factor, capacity and readiness, works out the system
// values of its segment, takes part in the dead-bus closing token, elects the
// synchronisation source and sequences starts and stops: of the sets ready,
// the arbitration algorithm names the one that acts, and a grant protocol
// like the dead-bus token lets exactly one set act at a time.

#include <cstring>

#include "pmn.h"
#include "pmn_units_common.h"

using namespace pmnunit;

namespace {

// One direction of the start and stop sequencing.
struct Sequence {
    bool start;                  // true: starting, false: stopping
    int UnitArbCmd;
    uint8 tokenStatus;           // 0 idle, 2 requesting, 3 holding
    // One bit per node, set through node_or_mask. It goes out as the first word of the sequence
    // message, where each peer looks for its own bit.
    uint16 ReplyMaskOut;         // grants given
    // Bits: 0x01 ready, 0x04 grants given, 0x08 token requested or held, 0x10 ready under an
    // algorithm, 0x20 arbitration requested, 0x40 command completed. They are rebuilt after each
    // survey; only 0x04 is carried over.
    uint16 mask;                 // flags sent
    // Indexed by node number, 1 to 16. The own entry is set when a request starts, because nodes
    // counts this set too.
    uint8 RepliesIn[17];
    // Peers to be granted when this set gives the token up, indexed by node number.
    uint8 ReplyDeferredOut[17];
    int nodes;
    int unit;                    // predicted next set, 0xFFFF none
    // Countdowns, reloaded while an input is on, that keep messages going for a while after it
    // drops.
    int ReadyContinue, ArbReadyContinue, ArbRequestContinue;
    int command, master_command, done;
    bool masked_seen;
};

// State kept from pass to pass. There is a single instance, so the program can run only one
// generator unit.
struct Generator {
    uint16 busSegment;
    int LonDataOutScheduler, CapacityDataOutScheduler, StartStopSeqMessageScheduler;
    uint16 PrevStatus, PrevPowerUnits;
    INTEGER PrevCapacity;
    int SendCapacityFlag;
    // MasterIndex is a row of the node tables, 0 to 16, or 18 while no master is followed.
    int MasterIndex, NodeErrFlag, NodeErrCode, NodeErrRetentionCount;
    int MasterSyncFlag, MasterSyncNodeNum, GenMasterSyncNodeNum, master_sync_active;
    int algorithm_hold;
    int process_slave, mc_slave;
    REAL sync_bias;
    int volt_raise, volt_lower, im_sync;
    int err_flag, err_num;
    sPmnSystemValues values;
    Sequence seq[2];             // 0 start, 1 stop
};

Generator G;

void reset_unit() {
    std::memset(&G, 0, sizeof G);
    // Outside the range of the units word, which is masked to 0 to 3, so the first comparison in
    // capacity_slot finds a change.
    G.PrevPowerUnits = 256;
    G.SendCapacityFlag = 1;
    // The two elections run in opposite directions. Generator offers go to the lowest node, so 19
    // lets any first offer in; the other offers go to the highest node, so they start from 0.
    G.GenMasterSyncNodeNum = 19;
    G.MasterSyncNodeNum = 0;
    G.MasterIndex = 18;
    G.values.online_capacity_units = 1;
    G.values.online_demand_units = 1;
    for (int d = 0; d < 2; ++d) {
        G.seq[d].start = d == 0;
        G.seq[d].unit = 0xFFFF;
    }
}

// Rows are indexed by node, with this set's own messages in row 0. Each row holds the four words
// as received: grants, hours high, hours low, and type with segment and flags.
uint16 (*data_of(const Sequence &q))[4] { return q.start ? PmnNodes.start_data : PmnNodes.stop_data; }
int16 *timeout_of(const Sequence &q) { return q.start ? PmnNodes.startNodeTimeout : PmnNodes.stopNodeTimeout; }

// The words 0x0001 and 0x86A0 give 100000 hours.
uint32 hours_at(const Sequence &q, int index) {
    const uint16 *row = data_of(q)[index];
    return (static_cast<uint32>(row[1]) << 16) | row[2];
}

// Whether a set (number a, hours, unit code, capacity) comes before another
// under the algorithm, in the direction's order; equal values go to the lower
// node number.
bool comes_first(const Sequence &q, int algorithm, int a, uint32 hours_a, int units_a, REAL cap_a, int b,
                 uint32 hours_b, int units_b, REAL cap_b) {
    int order = 0;   // negative: a first, positive: b first
    int alg = algorithm;
    if (!q.start) {
        static const int mirror[6] = {0, 2, 1, 4, 3, 5};
        // Stopping reverses the order: under algorithm 1 the set with the fewest hours starts
        // first, and the one with the most stops first. Algorithm 5 goes by node number alone and
        // is the same both ways.
        if (alg >= 1 && alg <= 5) alg = mirror[alg];
    }
    switch (alg) {
    case 1:
        order = hours_a < hours_b ? -1 : (hours_a > hours_b ? 1 : 0);
        break;
    case 2:
        order = hours_a > hours_b ? -1 : (hours_a < hours_b ? 1 : 0);
        break;
    case 3:
    case 4: {
        // The unit codes decide, and the capacities count only between equal codes. Algorithm 4
        // negates the result, so the smaller set goes first and a tie stays a tie.
        int bigger = units_a != units_b ? (units_a > units_b ? -1 : 1) : (cap_a > cap_b ? -1 : (cap_a < cap_b ? 1 : 0));
        order = alg == 3 ? bigger : -bigger;
        break;
    }
    case 5:
        break;
    default:
        // Without a known algorithm neither set comes first, whichever way round the two are
        // passed.
        return false;
    }
    if (order != 0) return order < 0;
    return a < b;
}

REAL capacity_at(int index) { return CONVERTFROM1616(PmnNodes.ls_capacity[index].capacity); }
// The code is the number of power units less one, as capacity_slot sends it.
int units_at(int index) { return PmnNodes.ls_capacity[index].units & 3; }

// Which of the best so far and the candidate at an index acts next.
int WhoNext(const Sequence &q, int algorithm, int best, int index) {
    // The result must be a node number, but the own data lies in row 0. With my_node 3, index 0
    // becomes candidate 3, and bi below turns a best of 3 back into row 0.
    const int candidate = index == 0 ? my_node : index;
    if (best == 0xFFFF) return candidate;
    // Outside 1 to 5 there is no order, so the last ready row surveyed wins.
    if (algorithm < 1 || algorithm > 5) return candidate;
    const int bi = best == my_node ? 0 : best;
    if (bi < 0 || bi > 16) return candidate;
    return comes_first(q, algorithm, candidate, hours_at(q, index), units_at(index), capacity_at(index), best,
                       hours_at(q, bi), units_at(bi), capacity_at(bi))
               ? candidate
               : best;
}

// The condition for wanting or keeping the token. When any of the three parts fails,
// sequence_token withdraws the command and releases the token.
bool taking_part(const Sequence &q, const sPmnGenerator *v) {
    const INTEGER ready = q.start ? v->start_ready : v->stop_ready;
    return q.UnitArbCmd && ready == 1 && v->arbitration_algorithm != 0;
}

void SendReplyOut(Sequence &q, int node) {
    if (node < 1 || node > 16) return;
    q.mask |= 0x04;
    q.ReplyMaskOut |= node_or_mask[node];
}

// Called once the replies are complete. The token is taken only if this set has no grant out
// itself, since a granted peer may be holding it. The replies are cleared either way.
void CheckRepliesIn(Sequence &q, const sPmnGenerator *v) {
    if (!taking_part(q, v)) return;
    if (q.ReplyMaskOut == 0) q.tokenStatus = 3;
    std::memset(q.RepliesIn, 0, sizeof q.RepliesIn);
}

bool breaker_done(const Sequence &q, const sPmnGenerator *v) {
    return q.start ? v->breaker_closed == 1 : v->breaker_closed != 1;
}

// The survey of the start or stop data (capacity slot).
void survey(Sequence &q, const sPmnGenerator *v) {
    // Grants given while receiving, earlier in the same pass, must still be flagged in the message
    // sent after this survey.
    q.mask &= 0x04;
    q.UnitArbCmd = 0;
    q.nodes = 0;
    q.unit = 0xFFFF;
    q.masked_seen = false;
    bool all = false, masked_mine = false, completed = false;
    uint16 (*data)[4] = data_of(q);
    int16 *timeout = timeout_of(q);
    for (int i = 0; i < 17; ++i) {
        // A message sets the timeout to 15 and the survey runs in one pass of five, so a row
        // counts for 15 surveys, about 75 passes. After that the silent node loses its flags, its
        // deferred request and its grant.
        if (timeout[i] == 0) {
            data[i][3] = 0;
            q.ReplyDeferredOut[i] = 0;
            q.ReplyMaskOut &= node_and_mask[i];
            continue;
        }
        --timeout[i];
        const int flags = data[i][3] & 0xFF;
        // Bit 0x02 commands every set that takes the message; bit 0x80 commands only the nodes
        // whose bits are in the first word.
        if (flags & 0x02) all = true;
        if (flags & 0x80) {
            q.masked_seen = true;
            if (data[i][0] & own_bit()) masked_mine = true;
        }
        if (flags & 0x20) q.UnitArbCmd = 1;
        if (flags & 0x10) {
            // Row 0 counts as well, so nodes includes this set once its own message has come back.
            ++q.nodes;
            // The prediction is built row by row: the best so far is compared with each further
            // ready set.
            if (v->arbitration_algorithm != 0) q.unit = WhoNext(q, v->arbitration_algorithm, q.unit, i);
        } else {
            // A set that is not ready for arbitration no longer competes. A grant left standing
            // for it would keep CheckRepliesIn from taking the token.
            q.ReplyDeferredOut[i] = 0;
            q.ReplyMaskOut &= node_and_mask[i];
        }
        if (flags & 0x40) completed = true;
    }
    q.master_command = all || masked_mine;
    if (!q.UnitArbCmd) {
        // With no request on the network the arbitration falls back to idle, grants included, so
        // the next one starts afresh.
        q.mask = 0;
        q.tokenStatus = 0;
        q.ReplyMaskOut = 0;
        q.done = 0;
    } else {
        q.done = completed;
    }
    // A master's command is completed once the breaker follows it; the flag
    // is set after the arbitration's reset so that it reaches the master.
    if (q.master_command && breaker_done(q, v)) q.mask |= 0x40;
}

// Leads from idle through requesting to holding, and gives the command only while holding. It
// relies on nodes and UnitArbCmd from the survey just made.
void sequence_token(Sequence &q, const sPmnGenerator *v) {
    if (taking_part(q, v)) {
        if (q.tokenStatus == 0) {
            q.tokenStatus = 2;
            std::memset(q.RepliesIn, 0, sizeof q.RepliesIn);
            if (my_node >= 1 && my_node <= 16) q.RepliesIn[my_node] = 1;
        }
        // A count of 1 is this set alone. No peer will reply, so the request is settled here
        // instead of in grant_protocol.
        if (q.tokenStatus == 2 && q.nodes == 1) CheckRepliesIn(q, v);
        if (q.tokenStatus == 3) {
            q.command = 1;
            if (breaker_done(q, v)) q.mask |= 0x40;
        }
    } else {
        q.command = 0;
        if (q.tokenStatus != 0) {
            q.tokenStatus = 0;
            if (q.UnitArbCmd) {
                // Cleared before the deferred grants are given, because SendReplyOut sets 0x04
                // again; in the other order the grants would go out without their flag.
                q.mask = 0;
                for (int n = 1; n <= 16; ++n)
                    if (q.ReplyDeferredOut[n]) SendReplyOut(q, n);
                std::memset(q.ReplyDeferredOut, 0, sizeof q.ReplyDeferredOut);
                std::memset(q.RepliesIn, 0, sizeof q.RepliesIn);
            }
        }
    }
}

void sequence_message(Sequence &q, const sPmnGenerator *v) {
    const INTEGER ready = q.start ? v->start_ready : v->stop_ready;
    const INTEGER request = q.start ? v->start_request : v->stop_request;
    if (ready == 1) {
        q.mask |= 0x01;
        // Once ready drops, the count goes to 5 before it is tested, so five more messages follow,
        // now without bit 0x01.
        q.ReadyContinue = 6;
        if (v->arbitration_algorithm != 0) {
            q.mask |= 0x11;
            q.ArbReadyContinue = 6;
        }
    } else {
        if (q.ReadyContinue > 0) --q.ReadyContinue;
        if (q.ArbReadyContinue > 0) {
            --q.ArbReadyContinue;
            // After the drop the count runs 5, 4, 3, so two more messages still carry 0x08 and
            // 0x10 before the set leaves the arbitration.
            if (q.ArbReadyContinue > 3) q.mask |= 0x18;
        }
    }
    if (request == 1) {
        q.mask |= 0x20;
        // Counted down before the test below, this gives four further start messages or two stop
        // messages. They lack bit 0x20, which tells the peers that the request has ended.
        q.ArbRequestContinue = q.start ? 5 : 3;
    } else if (q.ArbRequestContinue > 0) {
        --q.ArbRequestContinue;
    }
    if (q.tokenStatus == 2 || q.tokenStatus == 3) q.mask |= 0x08;
    // A set started by a masked command sends even when it is neither ready nor requesting, so
    // that its completion flag gets out.
    const bool masked = q.start && q.master_command && q.masked_seen;
    if (ready == 1 || request == 1 || masked || q.ReadyContinue > 0 || q.ArbReadyContinue > 0 ||
        q.ArbRequestContinue > 0) {
        // Only algorithms 1 and 2 compare hours; under the others the two words go out as zero.
        const bool hours = v->arbitration_algorithm == 1 || v->arbitration_algorithm == 2;
        const uint32 h = hours ? static_cast<uint32>(v->run_hours) : 0;
        send_words(q.ReplyMaskOut, static_cast<uint16>(h >> 16), static_cast<uint16>(h & 0xFFFF),
                   static_cast<uint16>(G.busSegment | (q.start ? 0x6000 : 0x7000) | (q.mask & 0xFF)));
    }
}

bool pending(const sPmnGenerator *v) {
    for (const Sequence &q : G.seq)
        if (q.UnitArbCmd || q.masked_seen || q.ReadyContinue || q.ArbReadyContinue || q.ArbRequestContinue) return true;
    return v->start_request == 1 || v->stop_request == 1;
}

void start_stop(const sPmnGenerator *v) {
    // Both surveys run on every call, even when nothing is sent: they age the timeouts, and
    // pending depends on their results.
    for (Sequence &q : G.seq) survey(q, v);
    // With nothing pending, one call in five goes on, which is one pass in 25. That is also how a
    // ready input is noticed, since pending does not look at it.
    if (!pending(v) && (G.StartStopSeqMessageScheduler++ % 5) != 0) return;
    for (Sequence &q : G.seq) {
        sequence_token(q, v);
        sequence_message(q, v);
    }
}

// The grant protocol on a start or stop data message from s (s != 0).
void grant_protocol(Sequence &q, const sPmnGenerator *v, int s, uint16 a, int flags) {
    const uint16 bit = node_or_mask[s];
    auto withdraw = [&] { q.ReplyMaskOut &= node_and_mask[s]; };
    switch (q.tokenStatus) {
    case 2:
        // A reply counts only while this set has not granted the sender itself; otherwise the
        // sender has precedence.
        if ((flags & 0x04) && (a & own_bit()) && !(q.ReplyMaskOut & bit)) {
            q.RepliesIn[s] = 1;
            int set = 0;
            for (int i = 0; i < 17; ++i) set += q.RepliesIn[i] != 0;
            // With three nodes, the own entry and two peer replies make set 3, and 3 - 3 = 0
            // completes the request.
            if (q.nodes - set <= 0) CheckRepliesIn(q, v);
            if (flags & 0x08) q.ReplyDeferredOut[s] = 1;
        } else if ((flags & 0x08) && q.UnitArbCmd) {
            bool s_first;
            // Above 5 there is no order to compare by, so this set gives way to any requester.
            if (v->arbitration_algorithm > 5) {
                s_first = true;
            } else {
                // The peer's units arrive less one while power_units is the plain number: a set of
                // 4 units sends 3 and is compared as 4.
                s_first = comes_first(q, v->arbitration_algorithm, s, hours_at(q, s), units_at(s) + 1, capacity_at(s),
                                      my_node, static_cast<uint32>(v->run_hours), v->power_units, v->capacity);
            }
            if (s_first) {
                SendReplyOut(q, s);
                q.ReplyDeferredOut[s] = 0;
            } else {
                withdraw();
                q.ReplyDeferredOut[s] = 1;
            }
        } else {
            withdraw();
        }
        break;
    case 3:
        // The holder grants nobody. The sender is noted instead and gets its grant when
        // sequence_token releases the token.
        withdraw();
        q.ReplyDeferredOut[s] = 1;
        break;
    default:
        // An idle set gives no new grants, but one already given stands as long as the peer goes
        // on requesting.
        if (!((flags & 0x08) && q.UnitArbCmd)) withdraw();
        break;
    }
}

void receive_sequence(Sequence &q, const sPmnGenerator *v, int s, const uint16 w[4]) {
    uint16 *row = data_of(q)[s];
    std::memcpy(row, w, 4 * sizeof(uint16));
    int16 *timeout = timeout_of(q);
    const int flags = w[3] & 0xFF;
    // Handled before the segment check, so a masked command reaches the nodes it names in other
    // segments too. It takes no part in the grant protocol.
    if (flags & 0x80) {
        timeout[s] = 15;
        return;
    }
    if ((w[3] & 0x0F00) != G.busSegment) return;
    // A message with none of these bits says the sender has finished, so its row expires at once
    // instead of after 15 surveys.
    if (!(flags & (0x02 | 0x10 | 0x20))) {
        q.ReplyMaskOut &= node_and_mask[s];
        timeout[s] = 0;
    } else {
        timeout[s] = 15;
    }
    // The own message only fills row 0; a set neither grants itself nor counts its own reply here.
    if (s == 0) return;
    grant_protocol(q, v, s, w[0], flags);
}

void receive_master_sync(int s) {
    if (s == 0) return;   // this set's own offer: the election decides on it
    const int nibble = InputBuffer[20] & 0x0F;
    if (G.busSegment == 0 || nibble != (G.busSegment >> 8)) return;
    const int flags = InputBuffer[21];
    bool accepted = false;
    // Bit 0x04 marks an offer made by a generator set, as in synchronisation. An offer without it
    // takes precedence: it sets MasterSyncFlag, which shuts out the generators' offers.
    if (!(flags & 0x04)) {
        if (s >= G.MasterSyncNodeNum) {
            G.MasterSyncFlag = 1;
            G.MasterSyncNodeNum = s;
            accepted = true;
        }
    } else if (G.MasterSyncFlag == 0 && s <= G.GenMasterSyncNodeNum) {
        G.GenMasterSyncNodeNum = s;
        accepted = true;
    }
    if (!accepted) return;
    // Signed, in steps of 1/200: 0xFF9C is -100 and gives a bias of -0.5.
    G.sync_bias = static_cast<REAL>(static_cast<int16>(word_at(InputBuffer, 18))) / 200.0f;
    G.volt_raise = (flags & 0x01) != 0;
    G.volt_lower = (flags & 0x02) != 0;
    G.master_sync_active = 25;
}

void receive(const sPmnGenerator *v, int requesting) {
    while (PmnReceiveMessage()) {
        const int s = src_node;
        if (NVIndexIn == 5) {
            receive_master_sync(s);
            continue;
        }
        const uint16 w[4] = {word_at(InputBuffer, 18), word_at(InputBuffer, 20), word_at(InputBuffer, 22),
                             word_at(InputBuffer, 24)};
        // The top four bits of the last word give the message type, the next four the segment and
        // the low byte the flags.
        const int type = w[3] >> 12;
        switch (type) {
        case 0x6:
            receive_sequence(G.seq[0], v, s, w);
            break;
        case 0x7:
            receive_sequence(G.seq[1], v, s, w);
            break;
        case 0x8:
        case 0x9:
            break;
        case 0xA:
            // When PmnStorePeerData reports true for a peer's capacity, this set sends its own in
            // its next capacity slot.
            if (PmnStorePeerData(5, G.busSegment)) G.SendCapacityFlag = 1;
            break;
        case 0xB:
            (void)PmnStorePeerData(5, G.busSegment);
            break;
        case 0x1:
        case 0x5:
            (void)PmnStorePeerData(5, G.busSegment);   // type 0x5 feeds the tie-breaker states
            if (s != 0 && (w[3] & 0x0F00) == G.busSegment)
                PmnTokenReceive(&PmnToken, s, w[0], w[1], w[3] & 0xFF, my_node, active_segment_units(), requesting);
            break;
        default:
            (void)PmnStorePeerData(5, G.busSegment);
            if (type == 0x0 || type == 0xC || type == 0xD) {
                // Takes out the algorithm that system_slot packs into bits 10 to 12. Zero on
                // either side means none is set and is no conflict.
                const int alg = (w[2] >> 10) & 7;
                if (v->arbitration_algorithm != 0 && alg != 0 && alg != v->arbitration_algorithm)
                    G.algorithm_hold = 25;
            }
            if (s != 0) PmnTokenPeerData(&PmnToken, s, (w[3] & 0x0F00) == G.busSegment, (w[3] & 0x04) != 0);
            break;
        }
    }
}

void synchronisation(const sPmnGenerator *v) {
    if (G.busSegment != 0 && v->send_sync == 1 && G.MasterSyncFlag == 0) {
        send_master_sync(v->in_sync_bias, static_cast<uint16>(0x8004 | G.busSegment | (v->in_volt_raise == 1 ? 0x01 : 0) |
                                                             (v->in_volt_lower == 1 ? 0x02 : 0)));
        // The own offer is used unless a set with a lower node number has already been elected.
        if (!(G.GenMasterSyncNodeNum < my_node)) {
            G.GenMasterSyncNodeNum = my_node;
            G.volt_raise = v->in_volt_raise == 1;
            G.volt_lower = v->in_volt_lower == 1;
            G.sync_bias = v->in_sync_bias;
            G.im_sync = 1;
            // The value that a received offer's 25 has reached after this pass's decrement, so
            // both kinds of offer last equally long.
            G.master_sync_active = 24;
            return;
        }
    }
    G.im_sync = 0;
    if (G.master_sync_active > 0) {
        --G.master_sync_active;
        if (G.master_sync_active == 0) {
            G.sync_bias = 0;
            G.volt_raise = G.volt_lower = 0;
        }
        // The election reopens three passes before the commands lapse, so another source can take
        // over without a gap.
        if (G.master_sync_active <= 3) {
            G.MasterSyncNodeNum = 0;
            G.GenMasterSyncNodeNum = 19;
            G.MasterSyncFlag = 0;
        }
    }
}

void system_slot(const sPmnGenerator *v, int requesting) {
    // The segment is renewed here, once in five passes, and is used by all messages and checks
    // until the next time.
    G.busSegment = segment_bits(v->bus_seg_A, v->bus_seg_B, v->bus_seg_C, v->bus_seg_D);
    if (PmnTokenSlot(&PmnToken, requesting, v->deadbus))
        send_words(PmnToken.reply_mask, static_cast<uint16>(PmnToken.my_attempts), 0x5678,
                   static_cast<uint16>(0x1000 | G.busSegment | (PmnToken.deadbus_mask & 0xFF)));
    const int type = v->process_master == 1 ? (v->breaker_closed == 1 ? 0xD : 0xC) : 0x0;
    // Zero stands for no prediction on the network, where only five bits are available.
    auto field = [](int unit) { return unit == 0xFFFF ? 0 : (unit & 0x1F); };
    // Next start 3, next stop 7 and algorithm 2 give 3 + 7 * 32 + 2 * 1024 = 2275.
    const uint16 c = static_cast<uint16>(field(G.seq[0].unit) | field(G.seq[1].unit) << 5 |
                                         (v->arbitration_algorithm & 7) << 10);
    const uint16 flags = static_cast<uint16>((v->load_share == 1 ? 0x01 : 0) | (v->pf_share == 1 ? 0x02 : 0) |
                                             (requesting ? 0x04 : 0) | (v->breaker_closed == 1 ? 0x08 : 0));
    send_words(scaled(v->load, 200.0f), scaled(v->pf, 20000.0f), c,
               static_cast<uint16>(type << 12 | G.busSegment | flags));

    // The token's grants are lent to PmnNodes for the call and taken back after it, so that a
    // grant changed there is changed in the token too.
    PmnNodes.reply_mask = PmnToken.reply_mask;
    PmnSystemValues(&G.values, 5, G.busSegment);
    PmnToken.reply_mask = static_cast<uint16>(PmnNodes.reply_mask);
    token_drop_silent();
    if (PmnToken.token_status == 3) PmnToken.db_grant = 1;

    const int chosen = G.values.chosen_node;
    // Read before process_slave is overwritten below, since the loss of a master is an error only
    // for a set that was following one.
    const bool was_slave = G.process_slave == 1;
    if (chosen >= 0) {
        const int ctype = PmnNodes.ls_data[chosen][3] >> 12;
        if (ctype == 0x3) {
            G.process_slave = 1;
            G.mc_slave = 1;
        } else if (chosen != 0 && !G.values.own_used) {
            G.process_slave = 1;
            G.mc_slave = 0;
        } else {
            G.process_slave = G.mc_slave = 0;
        }
        G.MasterIndex = chosen;
    } else {
        // The range test comes first because MasterIndex may be 18, which lies outside the node
        // tables.
        if (was_slave && (G.MasterIndex > 16 || PmnNodes.activeNetworkTimeout[G.MasterIndex] == 0)) {
            G.NodeErrFlag = 1;
            G.NodeErrCode = 256;
            G.NodeErrRetentionCount = 25;
        }
        // A set that has just lost its master keeps the index for this slot; the next one finds
        // was_slave false and sets it to none.
        if (!was_slave) G.MasterIndex = 18;
        G.process_slave = G.mc_slave = 0;
    }
}

void capacity_slot(const sPmnGenerator *v) {
    const uint16 status = static_cast<uint16>(0xA000 | G.busSegment | (v->load_share == 1 ? 0x01 : 0) |
                                              (v->breaker_closed == 1 ? 0x08 : 0));
    // One to four units are sent as 0 to 3.
    const uint16 units = static_cast<uint16>((v->power_units - 1) & 3);
    const INTEGER fixed = CONVERTTO1616(v->capacity);
    bool send = false;
    if (status != G.PrevStatus || units != G.PrevPowerUnits || fixed != G.PrevCapacity || G.SendCapacityFlag) {
        send = true;
        G.SendCapacityFlag = 0;
        G.CapacityDataOutScheduler = 25;   // and once more in the next cycle
    } else if (G.CapacityDataOutScheduler >= 25) {
        send = true;
        // Counting from 1 back up to 25, an unchanged capacity is repeated every 25 capacity
        // slots, which is every 125 passes.
        G.CapacityDataOutScheduler = 1;
    } else {
        ++G.CapacityDataOutScheduler;
    }
    if (!send) return;
    G.PrevStatus = status;
    G.PrevPowerUnits = units;
    G.PrevCapacity = fixed;
    const uint32 f = static_cast<uint32>(fixed);
    send_words(units, static_cast<uint16>(f >> 16), static_cast<uint16>(f & 0xFFFF), status);
}

void publish(sPmnGenerator *v) {
    const sPmnSystemValues &s = G.values;
    put(v->tie_brkr_W, PmnNodes.TieBreakerValue[0] != 0);
    put(v->tie_brkr_X, PmnNodes.TieBreakerValue[1] != 0);
    put(v->tie_brkr_Y, PmnNodes.TieBreakerValue[2] != 0);
    put(v->tie_brkr_Z, PmnNodes.TieBreakerValue[3] != 0);
    put(v->db_grant, PmnToken.db_grant);
    put(v->process_slave, G.process_slave);
    put(v->mc_slave, G.mc_slave);
    put(v->volt_raise, G.volt_raise);
    put(v->volt_lower, G.volt_lower);
    put(v->net_nodes, s.net_nodes);
    put(v->seg_nodes, s.seg_nodes);
    put(v->loadshare_seg_nodes, s.loadshare_seg_nodes);
    put(v->pfshare_seg_nodes, s.pfshare_seg_nodes);
    put(v->breaker_closed_seg_nodes, s.breaker_closed_seg_nodes);
    put(v->start_nodes, G.seq[0].nodes);
    put(v->stop_nodes, G.seq[1].nodes);
    put(v->sys_pf, s.sys_pf);
    put(v->sys_load, s.sys_load);
    put(v->sync_bias, G.sync_bias);
    put(v->online_demand, s.online_demand);
    put(v->online_demand_units, s.online_demand_units);
    put(v->online_capacity, s.online_capacity);
    put(v->online_capacity_units, s.online_capacity_units);
    put(v->start_command, G.seq[0].command);
    put(v->master_start_command, G.seq[0].master_command);
    put(v->stop_command, G.seq[1].command);
    put(v->master_stop_command, G.seq[1].master_command);
    put(v->start_done, G.seq[0].done);
    put(v->stop_done, G.seq[1].done);
    put(v->next_start, s.next_start);
    put(v->next_stop, s.next_stop);
    put(v->err_flag, G.err_flag);
    put(v->err_num, G.err_num);
    put(v->sys_num_id, s.sys_num_id);
    put(v->im_sync_control_master, G.im_sync);
}

}  // namespace

extern "C" void PmnGenerator(sPmnGenerator *v, int /*enable*/) {
    if (!v) return;
    // Until the network is ready everything is reset in each pass, and the outputs are still
    // written so that they show the reset values.
    if (PMNstartflag != PMN_READY) {
        PmnClearTables();
        PmnTokenReset(&PmnToken);
        reset_unit();
        if (PMNstartflag == PMN_START_FAILED) {
            G.err_flag = 1;
            G.err_num = 260;
        }
        publish(v);
        return;
    }
    PmnTokenTimers(&PmnToken);
    PmnToken.bus_dead = v->deadbus == 1;
    // A set that shares its node number with another unit takes no part in
    // the dead-bus token: neither of the two may close.
    receive(v, token_requesting(v->db_request));
    const int duplicated = PmnDuplicateNode(G.err_flag);
    const int requesting = token_requesting(v->db_request);
    // A conflict seen in this pass sets 25 and is counted down to 24 at once, so it is reported
    // for 24 passes after the last such message.
    if (G.algorithm_hold > 0) --G.algorithm_hold;
    // A lost master takes precedence over the other errors for 25 passes.
    if (G.NodeErrRetentionCount > 0) {
        --G.NodeErrRetentionCount;
        G.err_flag = G.NodeErrFlag;
        G.err_num = G.NodeErrCode;
    } else {
        PmnErrorOutputs(&G.err_flag, &G.err_num, 0, duplicated, G.algorithm_hold > 0);
    }
    synchronisation(v);
    // One slot per pass spreads the sending over five passes. Slot 0 comes first after a reset, so
    // the segment is known before the other slots use it.
    switch (G.LonDataOutScheduler % 5) {
    case 0:
        system_slot(v, requesting);
        break;
    case 1:
        capacity_slot(v);
        break;
    case 2:
        PmnOnlineCapacity(&G.values, G.busSegment);
        start_stop(v);
        break;
    case 3:
        PmnOnlineDemand(&G.values, G.busSegment);
        break;
    default:
        if (v->mon_tie_brkr_enabled == 1)
            send_words(0, 0, tie_values(v->tie_brkr_W_in, v->tie_brkr_X_in, v->tie_brkr_Y_in, v->tie_brkr_Z_in),
                       static_cast<uint16>(0xB000 | G.busSegment | 0xF0));
        break;
    }
    G.LonDataOutScheduler = (G.LonDataOutScheduler + 1) % 5;
    // Runs after the slot, so it sees the number of segment nodes that this pass may have renewed.
    PmnTokenEndOfPass(&PmnToken, requesting, my_node, G.values.seg_nodes == 1);
    publish(v);
}
