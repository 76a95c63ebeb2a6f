// Peer messages of the load-sharing units and the bookkeeping they share:
// the receive filter, the per-node tables and their time-outs, duplicate-node
// detection, tie-breaker aggregation, and the system values, online capacity
// and online demand worked out from the peers' data.

#include <cstring>

#include "pmn.h"

namespace {

// A message that passes the receive filter stays in InputBuffer, with NVIndexIn and src_node
// describing it, and storing it then sorts its four words by type into the tables of PmnNodes.
// Storing winds the time-outs up and the periodic calculations wind them down, so how often
// PmnSystemValues is called sets how long a silent unit still counts. The capacity and demand sums
// read the time-outs it has aged. Each table has 17 rows: 1 to 16 for peers, and row 0 for the
// unit's own messages coming back.
constexpr int kNodes = 17;
constexpr uint8 kPeerDataNv = 7;
constexpr uint8 kMasterSyncNv = 5;

uint16 word_at(const uint8 *b, int offset) { return static_cast<uint16>((b[offset] << 8) | b[offset + 1]); }

int type_of(uint16 d) { return d >> 12; }

uint16 own_bit() { return (my_node >= 1 && my_node <= 16) ? node_or_mask[my_node] : 0; }

// Row 0 stands for the unit itself, so its bit comes from my_node; node_or_mask[0] is 0 and would
// leave the unit out of sys_num_id and the tie-breaker words.
uint16 bit_of(int index) { return index == 0 ? own_bit() : node_or_mask[index]; }

// Decides whether a message replaces its sender's ls_data row and renews its time-outs. Types 0x6
// to 0xB do not, so a capacity message cannot overwrite the load words that the averages are made
// from.
bool stored_type(int type, int unit_kind) {
    if (type == 0x0 || (type >= 0x2 && type <= 0x4) || type >= 0xC) return true;
    return unit_kind == 4 && (type == 0x1 || type == 0x5);
}

}  // namespace

extern "C" {

LonExplicitMsg LsDataOutBuffer, MasterSyncOutBuffer, MstrToMstrOutBuffer, InputBuffer;
uint16 ls_data_out[4];
// Entry 0 is neutral in both mask tables: OR with 0 and AND with 0xFFFF change nothing, so a loop
// may include row 0 without touching a node's bit.
uint16 node_or_mask[17] = {0,     0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040, 0x0080,
                           0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000};
uint16 node_and_mask[17] = {0xFFFF, 0xFFFE, 0xFFFD, 0xFFFB, 0xFFF7, 0xFFEF, 0xFFDF, 0xFFBF, 0xFF7F,
                            0xFEFF, 0xFDFF, 0xFBFF, 0xF7FF, 0xEFFF, 0xDFFF, 0xBFFF, 0x7FFF};
int16 NVIndexIn, src_node;
sPmnNodeTables PmnNodes;

void FormatAndTxLon(void) {
    for (int i = 0; i < 4; ++i) {
        // High byte first from offset 18, the same layout word_at reads on reception.
        LsDataOutBuffer[18 + 2 * i] = static_cast<uint8>(ls_data_out[i] >> 8);
        LsDataOutBuffer[19 + 2 * i] = static_cast<uint8>(ls_data_out[i] & 0xFF);
    }
    (void)lon_write(LsDataOutBuffer, 0);   // a full ring drops the message
}

// Bits 0x80 to 0x10 of valid tell which of the four breakers the sender reports, bits 0x08 to 0x01
// of values their states. With valid 0xF0 and values 0x8 the node's bit is set in word 0 and
// cleared in words 1 to 3. A breaker without its valid bit keeps its value and its countdown.
void ProcessLonTieBrkrInputMessageData(int node, int valid, int values) {
    if (node < 0 || node >= kNodes) return;
    const uint16 bit = bit_of(node);
    for (int w = 0; w < 4; ++w) {
        if (!(valid & (0x80 >> w))) continue;
        // PmnSystemValues takes one off per call and clears the node's bit at 0, so a report that
        // is not renewed lasts five calls.
        PmnNodes.TieBreakerActive[w][node] = 5;
        if (values & (0x08 >> w))
            PmnNodes.TieBreakerValue[w] |= bit;
        else
            PmnNodes.TieBreakerValue[w] &= static_cast<uint16>(~bit);
    }
}

void PmnClearTables(void) {
    std::memset(&PmnNodes, 0, sizeof PmnNodes);
    // Zeroed rows equal their zeroed previous values, so without this the next capacity
    // calculation would see no change and skip the sum.
    PmnNodes.capacity_changed = 1;
}

// Callers loop on this until it returns 0. The accepted message lives in globals that the next
// call overwrites, so it must be used up before calling again.
int PmnReceiveMessage(void) {
    while (lon_read(InputBuffer, 0) == 0) {
        // The bytes past this message are cleared: a shorter message must not
        // leave the values of the one read before it in the words it does not carry.
        const size_t used = 2u + InputBuffer[1];
        std::memset(InputBuffer + used, 0, sizeof InputBuffer - used);
        if (!(InputBuffer[2] & 0x80)) continue;                                      // no network variable
        if ((InputBuffer[0] & 0x0F) == 6 && ((InputBuffer[3] >> 4) & 3) == 1) continue;   // a response
        const int source = InputBuffer[7] & 0x7F;
        if (source > 16) continue;
        // The unit's own messages come back as source 0; its own number from
        // the network is another unit configured with the same number. Its
        // messages are kept out of the tables and the duplicate is reported.
        if (source != 0 && source == my_node) {
            PmnNodes.own_number_heard = PMN_OWN_NUMBER_HOLD;
            ++PmnNodes.own_number_messages;
            continue;
        }
        NVIndexIn = InputBuffer[16];
        src_node = static_cast<int16>(source);
        if (NVIndexIn == kPeerDataNv || NVIndexIn == kMasterSyncNv) return 1;
    }
    return 0;
}

// Returns 1 only for a capacity message whose sender had both status and capacity at 0. A unit
// that comes back after silence normally gives 0, because the time-out clears its status but not
// its capacity.
int PmnStorePeerData(int unit_kind, uint16 my_seg_bits) {
    if (NVIndexIn != kPeerDataNv || src_node < 0 || src_node >= kNodes) return 0;
    const int src = src_node;
    const uint16 a = word_at(InputBuffer, 18), b = word_at(InputBuffer, 20), c = word_at(InputBuffer, 22),
                 d = word_at(InputBuffer, 24);
    const int type = type_of(d);
    if (stored_type(type, unit_kind)) {
        uint16 *row = PmnNodes.ls_data[src];
        row[0] = a;
        row[1] = b;
        row[2] = c;
        row[3] = d;
        PmnNodes.activeNetworkTimeout[src] = 6;
        // Each stored message adds 4 and each PmnDuplicateNode call takes 1. One message per five
        // calls loses ground (+4 -5), while two units sharing a number gain 3 (+8 -5) and climb
        // past the threshold. The check before adding caps the count at 30.
        if (PmnNodes.multipleNodeCountDown[src] < 27) PmnNodes.multipleNodeCountDown[src] += 4;
        if (type == 0x4 || (unit_kind == 4 && type == 0x5)) ProcessLonTieBrkrInputMessageData(src, d, c);
        const uint16 seg = d & 0x0F00;
        // Equal segment bits are not enough when both are 0: that means no segment, and only unit
        // kind 5 counts such a sender as active.
        if (seg == my_seg_bits && (unit_kind == 5 || seg != 0)) PmnNodes.activeBusSegTimeout[src] = 6;
    }
    if (type == 0xB || (type == 0x5 && unit_kind != 4)) ProcessLonTieBrkrInputMessageData(src, d, c);
    if (type == 0xA) {
        sPmnCapacity &cap = PmnNodes.ls_capacity[src];
        const int first = cap.status == 0 && cap.capacity == 0;
        cap.status = d;
        cap.units = a;
        // The capacity is a 16.16 number split over two words: b 0x01F4 with c 0x8000 is 500.5.
        cap.capacity = static_cast<INTEGER>((static_cast<uint32>(b) << 16) | c);
        return first;
    }
    return 0;
}

int PmnOwnNumberTaken(void) { return PmnNodes.own_number_heard > 0; }

// Ages the counts and returns the duplicated node, or 0 for none. A count must exceed 21 to raise
// the error, but 16 is enough to keep it once err_set is on, so the output does not flicker. The
// highest node found wins, and the unit's own number overrides it.
int PmnDuplicateNode(int err_set) {
    int duplicated = 0;
    for (int i = 0; i < kNodes; ++i) {
        int16 &count = PmnNodes.multipleNodeCountDown[i];
        if (count <= 0) continue;
        --count;
        if (count > 21 || (count >= 16 && err_set)) duplicated = i;
    }
    if (PmnNodes.own_number_heard > 0) {
        --PmnNodes.own_number_heard;
        duplicated = my_node;
    }
    return duplicated;
}

void PmnSystemValues(sPmnSystemValues *out, int unit_kind, uint16 my_seg_bits) {
    (void)my_seg_bits;
    long load_sum = 0, pf_sum = 0;
    int load_count = 0, pf_count = 0;
    int chosen = -1, master = -1;
    // Going down from 16 makes the highest-numbered master win. A type 0x3 ends the search at
    // once; a type 0xD is only remembered, as a 0x3 further down still beats it. Sums gathered
    // before the break do no harm, since a chosen master's values replace them.
    for (int i = 16; i >= 0; --i) {
        if (!PmnNodes.activeBusSegTimeout[i]) continue;
        const uint16 *row = PmnNodes.ls_data[i];
        const int type = type_of(row[3]);
        if (type == 0x3) {
            chosen = i;
            break;
        }
        if (type == 0xD && master < 0) master = i;
        if (type == 0x0 && (row[3] & 0x08)) {
            if (row[3] & 0x01) {
                load_sum += static_cast<int16>(row[0]);
                ++load_count;
            }
            if (row[3] & 0x02) {
                pf_sum += static_cast<int16>(row[1]);
                ++pf_count;
            }
        }
    }
    if (chosen < 0 && master >= 0) chosen = master;
    out->own_used = 0;
    if (chosen >= 0) {
        const int type = type_of(PmnNodes.ls_data[chosen][3]);
        const bool checked = (unit_kind == 3) ? type == 0x3 : type == 0xD;
        int source = chosen;
        // Row 0 is visited last, so the unit's own claim must be compared by its real number. If
        // node 4 was chosen and my_node is 9 with the same type in row 0, the unit's own values
        // are used.
        if (checked && type_of(PmnNodes.ls_data[0][3]) == type && chosen < my_node) {
            source = 0;
            out->own_used = 1;
        }
        load_sum = static_cast<int16>(PmnNodes.ls_data[source][0]);
        pf_sum = static_cast<int16>(PmnNodes.ls_data[source][1]);
        load_count = pf_count = 1;
    }
    // A node index means a master was followed, -1 that averages were used, -2 that nobody
    // supplied values.
    out->chosen_node = chosen >= 0 ? chosen : (load_count || pf_count ? -1 : -2);
    if (load_count > 1) load_sum /= load_count;
    if (pf_count > 1) pf_sum /= pf_count;
    out->sys_load = static_cast<REAL>(load_sum) / 200.0f;
    out->sys_pf = static_cast<REAL>(pf_sum) / 20000.0f;

    out->net_nodes = out->seg_nodes = 0;
    out->sys_num_id = 0;
    out->loadshare_seg_nodes = out->pfshare_seg_nodes = out->breaker_closed_seg_nodes = 0;
    for (int i = 0; i < kNodes; ++i) {
        if (PmnNodes.activeNetworkTimeout[i]) {
            --PmnNodes.activeNetworkTimeout[i];
            ++out->net_nodes;
            out->sys_num_id |= bit_of(i);
        }
        const uint16 *row = PmnNodes.ls_data[i];
        const int type = type_of(row[3]);
        if (PmnNodes.activeBusSegTimeout[i] && (type == 0x0 || type == 0xC || type == 0xD)) {
            // A zero field leaves the earlier value standing, so next_start and next_stop keep
            // their last announced numbers between calls.
            if (row[2] & 0x1F) out->next_start = row[2] & 0x1F;
            if ((row[2] >> 5) & 0x1F) out->next_stop = (row[2] >> 5) & 0x1F;
            if ((row[3] & 0x09) == 0x09) ++out->loadshare_seg_nodes;
            if ((row[3] & 0x0A) == 0x0A) ++out->pfshare_seg_nodes;
            if (row[3] & 0x08) ++out->breaker_closed_seg_nodes;
        }
        for (int w = 0; w < 4; ++w) {
            uint16 &active = PmnNodes.TieBreakerActive[w][i];
            if (active && --active == 0) PmnNodes.TieBreakerValue[w] &= static_cast<uint16>(~bit_of(i));
        }
    }
    for (int i = 0; i < kNodes; ++i) {
        if (!PmnNodes.activeBusSegTimeout[i]) {
            // A silent node loses its grant here; callers copy the token's mask in before the call
            // and back afterwards.
            PmnNodes.reply_mask &= node_and_mask[i];
        } else {
            --PmnNodes.activeBusSegTimeout[i];
            ++out->seg_nodes;
        }
    }
    for (int w = 0; w < 4; ++w) out->tie_brkr[w] = PmnNodes.TieBreakerValue[w] != 0;
}

void PmnOnlineCapacity(sPmnSystemValues *out, uint16 my_seg_bits) {
    for (int i = 0; i < kNodes; ++i) {
        sPmnCapacity &cap = PmnNodes.ls_capacity[i];
        // A silent unit's status becomes 0, which fails the segment and breaker tests below, and
        // the difference from prev_status triggers a new sum.
        if (PmnNodes.activeNetworkTimeout[i] < 1) cap.status = 0;
        if (cap.status != cap.prev_status || cap.units != cap.prev_units || cap.capacity != cap.prev_capacity)
            PmnNodes.capacity_changed = 1;
        cap.prev_status = cap.status;
        cap.prev_units = cap.units;
        cap.prev_capacity = cap.capacity;
    }
    if (my_seg_bits == 0) {
        out->online_capacity = 0;
        out->online_capacity_units = 1;
        return;
    }
    if (!PmnNodes.capacity_changed) return;
    int16 exponent = 0;
    REAL value = 0;
    for (int i = 0; i < kNodes; ++i) {
        const sPmnCapacity &cap = PmnNodes.ls_capacity[i];
        if ((cap.status & 0x0F00) == my_seg_bits && (cap.status & 0x08) && cap.capacity != 0)
            SysAccum(&exponent, &value, static_cast<int16>(cap.units & 3), CONVERTFROM1616(cap.capacity));
    }
    // The units output is the exponent plus 1. The last published unit is passed as target so that
    // a value near a boundary keeps its unit.
    UnitHystersis(&exponent, &value, out->online_capacity_units - 1);
    FractionalMagnitudeFit(&exponent, &value);
    out->online_capacity = value;
    out->online_capacity_units = exponent + 1;
    PmnNodes.capacity_changed = 0;
}

void PmnOnlineDemand(sPmnSystemValues *out, uint16 my_seg_bits) {
    if (my_seg_bits == 0) {
        out->online_demand = 0;
        out->online_demand_units = 1;
        return;
    }
    int16 exponent = 0;
    REAL value = 0;
    for (int i = 0; i < kNodes; ++i) {
        if (PmnNodes.activeNetworkTimeout[i] <= 0) continue;
        const uint16 *row = PmnNodes.ls_data[i];
        if ((row[3] & 0x0F00) != my_seg_bits || type_of(row[3]) != 0x0 || !(row[3] & 0x08)) continue;
        const sPmnCapacity &cap = PmnNodes.ls_capacity[i];
        // The load word is percent times 200, so dividing by 20000 gives a fraction: 10000 is 0.5,
        // half of the unit's capacity.
        const REAL share = static_cast<REAL>(static_cast<int16>(row[0])) / 20000.0f;
        SysAccum(&exponent, &value, static_cast<int16>(cap.units & 3), share * CONVERTFROM1616(cap.capacity));
    }
    UnitHystersis(&exponent, &value, out->online_demand_units - 1);
    FractionalMagnitudeFit(&exponent, &value);
    out->online_demand = value;
    out->online_demand_units = exponent + 1;
}

// Brings both numbers to the larger exponent before adding, in steps of 1000: 500 at exponent 0
// plus 2 at exponent 1 gives 2.5 at 1. A sum beyond 1000 moves up, but not past exponent 3.
void SysAccum(int16 *exponent, REAL *value, int16 add_exponent, REAL add_value) {
    while (*exponent < add_exponent) {
        *value /= 1000.0f;
        ++*exponent;
    }
    while (add_exponent < *exponent) {
        add_value /= 1000.0f;
        ++add_exponent;
    }
    *value += add_value;
    while ((*value > 1000.0f || *value < -1000.0f) && *exponent <= 2) {
        *value /= 1000.0f;
        ++*exponent;
    }
}

// Moves at most one step toward target, and only near the boundary: with target 0, 1.05 at
// exponent 1 becomes 1050 at 0, while 1.2 stays.
void UnitHystersis(int16 *exponent, REAL *value, int target) {
    const REAL v = *value;
    if (*exponent > target && *exponent > 0) {
        if (v >= 0 ? v < 1.1f : v > -1.1f) {
            --*exponent;
            *value = v * 1000.0f;
        }
    } else if (*exponent < target) {
        if (v > 900.0f || (v < 0 && *exponent > 0 && v < -900.0f)) {
            ++*exponent;
            *value = v / 1000.0f;
        }
    }
}

// Its 0.9 limit matches the 900 in UnitHystersis, so 950 just raised to 0.95 is not brought down
// again. 0.5 at exponent 1 becomes 500 at 0.
void FractionalMagnitudeFit(int16 *exponent, REAL *value) {
    while (*exponent != 0 && (*value >= 0 ? *value < 0.9f : *value > -0.9f)) {
        *value *= 1000.0f;
        --*exponent;
    }
    if (*value == 0) *exponent = 0;
}

// Only the first matching cause is reported; numbers below 256 are the duplicated node itself.
void PmnErrorOutputs(int *err_flag, int *err_num, int lost_master, int duplicated_node, int algorithm_hold) {
    int flag = 1, num;
    if (PMNstartflag == PMN_START_FAILED)
        num = 260;
    else if (lost_master)
        num = 256;
    else if (duplicated_node)
        num = duplicated_node;
    else if (algorithm_hold)
        num = 261;
    else
        flag = num = 0;
    *err_flag = flag;
    *err_num = num;
}

}  // extern "C"
