// The load-control unit interfaces, on their own network with the short
// message form: the interface of a set shares load and power factor, follows a
// process master, obeys a master's synchronisation commands and requests the
// dead-bus token; the master interface acts as process master of the network,
// sends synchronisation commands and grants dead-bus requests while no unit
// reports normal operation.

#include <cstring>

#include "pmn.h"
#include "pmn_units_common.h"

using namespace pmnunit;

namespace {

// A peer's last message. With status bit 0x04 the words are not load and power factor but the
// grants and the attempt count of the dead-bus token.
struct ShortEntry {
    uint16 load, pf;
    uint8 status;
};

// State shared by both interfaces: PmnVorb and PmnTenk work on the same instance and both reset
// it, so a program can run only one of them.
struct LoadControl {
    ShortEntry ls_data[17];
    int active[17];
    int active_nodes;
    int lon_data_ix;
    // PmnVorb tells from bit 0x04 whether it is in token mode, so it goes by what the peers were
    // last told and not by the input.
    uint8 last_status;           // status byte of the last message sent
    int master_sync_active;
    REAL sync_bias, sys_load, sys_pf;
    int volt_raise, volt_lower, process_slave;
    int ls_nodes, pf_nodes, brkr_nodes;
};

LoadControl L;

void reset_lcu() {
    std::memset(&L, 0, sizeof L);
    // Set to the full table size, so that replies in the first pass are not taken as complete
    // before age_nodes has counted.
    L.active_nodes = 17;
    L.lon_data_ix = 0;
}

// Packs the words high byte first from offset 18, where store_short reads them back. All short
// messages go through here, which keeps last_status true to what was sent.
void send_short(uint16 load, uint16 pf, uint8 status) {
    LsDataOutBuffer[18] = static_cast<uint8>(load >> 8);
    LsDataOutBuffer[19] = static_cast<uint8>(load & 0xFF);
    LsDataOutBuffer[20] = static_cast<uint8>(pf >> 8);
    LsDataOutBuffer[21] = static_cast<uint8>(pf & 0xFF);
    LsDataOutBuffer[22] = status;
    L.last_status = status;
    (void)lon_write(LsDataOutBuffer, 0);
}

void send_short_sync(REAL bias, int raise, int lower) {
    const uint16 b = scaled(bias, 200.0f);
    MasterSyncOutBuffer[18] = static_cast<uint8>(b >> 8);
    MasterSyncOutBuffer[19] = static_cast<uint8>(b & 0xFF);
    MasterSyncOutBuffer[20] = static_cast<uint8>((raise ? 0x01 : 0) | (lower ? 0x02 : 0));
    (void)lon_write(MasterSyncOutBuffer, 0);
}

// Stores a short-form peer message of s; false when it is none.
bool store_short(int s) {
    if (s < 0 || s > 16) return false;
    L.ls_data[s].load = word_at(InputBuffer, 18);
    L.ls_data[s].pf = word_at(InputBuffer, 20);
    L.ls_data[s].status = InputBuffer[22];
    // Ageing runs in one pass of five, so a node counts for five agings, about 25 passes, after
    // its last message.
    L.active[s] = 5;
    return true;
}

// Silent nodes lose their grants; the others count.
void age_nodes() {
    L.active_nodes = 0;
    for (int i = 0; i < 17; ++i) {
        if (L.active[i] == 0) {
            PmnToken.reply_mask &= node_and_mask[i];
        } else {
            --L.active[i];
            // Counted even when this step takes it to zero; the node drops out at the next ageing.
            ++L.active_nodes;
        }
    }
}

// Whether every active node, this one included, reports a dead-bus message.
bool deadbus_everywhere() {
    for (int i = 0; i < 17; ++i)
        if (L.active[i] && !(L.ls_data[i].status & 0x04)) return false;
    return true;
}

REAL average(long sum, int count, REAL scale) {
    // Whole-number division before scaling: 301 over 2 nodes gives 150, and 150 / 200 is 0.75. A
    // count of 0 skips the division and leaves the sum of zero.
    if (count > 1) sum /= count;
    return static_cast<REAL>(sum) / scale;
}

}  // namespace

extern "C" {

void PmnVorb(sPmnVorb *v, int /*enable*/) {
    if (!v) return;
    // The outputs are left as they were while the network is not ready.
    if (PMNstartflag != PMN_READY) {
        reset_lcu();
        PmnClearTables();
        PmnTokenReset(&PmnToken);
        return;
    }
    PmnTokenTimers(&PmnToken);
    const auto requesting = [] { return (L.last_status & 0x04) != 0; };
    while (PmnReceiveMessage()) {
        const int s = src_node;
        if (NVIndexIn == 5) {
            // Commands are taken from any sender, the latest one winning; this short form has
            // neither a segment nor an election.
            L.sync_bias = static_cast<REAL>(static_cast<int16>(word_at(InputBuffer, 18))) / 200.0f;
            L.volt_raise = (InputBuffer[20] & 0x01) != 0;
            L.volt_lower = (InputBuffer[20] & 0x02) != 0;
            L.master_sync_active = 25;
            continue;
        }
        if (!store_short(s)) continue;
        const ShortEntry &e = L.ls_data[s];
        // The status bit decides what the two words mean. A peer that sends ordinary data has left
        // the token mode, so its recorded reply is dropped below.
        if ((e.status & 0x04) && s != 0)
            PmnTokenReceive(&PmnToken, s, e.load, e.pf, e.status & 0x03, my_node, L.active_nodes, requesting());
        else if (s != 0)
            PmnToken.DeadbusRepliesIn[s] = 0;
    }
    // An interface that shares its node number with another unit does not
    // request the dead-bus token.
    (void)PmnDuplicateNode(0);
    const int wants = token_requesting(v->db_request);
    // Set to 25 on reception and lowered in the same pass, the commands stay on the outputs for 24
    // passes after the last message and are then cleared.
    if (L.master_sync_active > 0 && --L.master_sync_active == 0) {
        L.sync_bias = 0;
        L.volt_raise = L.volt_lower = 0;
    }
    if (L.lon_data_ix == 0) {
        if (wants) {
            if (PmnTokenSlot(&PmnToken, 1, v->deadbus))
                send_short(PmnToken.reply_mask, static_cast<uint16>(PmnToken.my_attempts),
                           static_cast<uint8>((PmnToken.deadbus_mask & 0xFF) | 0x04));
        } else {
            // Its peer data carries no grants: out of token mode it grants nobody.
            (void)PmnTokenSlot(&PmnToken, 0, v->deadbus);
            clear_requests(&PmnToken);
            PmnToken.reply_mask = 0;
            PmnToken.deadbus_mask = 0;
            uint8 status = v->breaker_closed == 1 ? 0x80 : 0;
            if (v->process_master == 1)
                status |= 0x10;
            else
                status |= static_cast<uint8>((v->load_share == 1 ? 0x01 : 0) | (v->pf_share == 1 ? 0x02 : 0));
            // The process master's load word is read as an unsigned number.
            const uint16 load = v->process_master == 1 ? scaled_unsigned(v->load, 200.0f) : scaled(v->load, 200.0f);
            send_short(load, scaled(v->pf, 20000.0f), status);
        }
        long load_sum = 0, pf_sum = 0;
        int load_count = 0, pf_count = 0, brkr = 0;
        bool slave = false;
        // While this interface is in token mode the sums stay at zero, so no shared load or power
        // factor is given out.
        if (!requesting()) {
            // Runs from the highest node down, so with several process masters on closed breakers
            // the highest node number is followed.
            for (int i = 16; i >= 0; --i) {
                if (!L.active[i]) continue;
                const ShortEntry &e = L.ls_data[i];
                if (e.status & 0x80) ++brkr;
                if ((e.status & 0x10) && i != 0) {
                    if (e.status & 0x80) {
                        // Replaces what was summed so far, and the loop ends: a process master's
                        // values are set points, not shares to average. Unsigned, the word reaches
                        // 65535 / 200 = 327.675, where a signed one would end at 163.835.
                        load_sum = e.load;   // unsigned
                        pf_sum = static_cast<int16>(e.pf);
                        load_count = pf_count = 1;
                        slave = true;
                        break;
                    }
                    // A process master with an open breaker is neither followed nor averaged.
                    continue;
                }
                // The words of a dead-bus message are a grant mask and an attempt count and must
                // not enter the averages.
                if (e.status & 0x04) continue;
                if (e.status & 0x01) {
                    load_sum += static_cast<int16>(e.load);
                    ++load_count;
                }
                if (e.status & 0x02) {
                    pf_sum += static_cast<int16>(e.pf);
                    ++pf_count;
                }
            }
        }
        // Ages after the sums, so a node on its last count is still included in them.
        age_nodes();
        if (PmnToken.token_status == 3)
            PmnToken.db_grant = 1;
        else
            L.process_slave = slave;
        L.ls_nodes = load_count;
        L.pf_nodes = pf_count;
        L.brkr_nodes = brkr;
        L.sys_load = average(load_sum, load_count, 200.0f);
        L.sys_pf = average(pf_sum, pf_count, 20000.0f);
    }
    L.lon_data_ix = (L.lon_data_ix + 1) % 5;
    PmnTokenEndOfPass(&PmnToken, requesting(), my_node, L.active_nodes == 1);

    put(v->db_grant, PmnToken.db_grant);
    put(v->process_slave, L.process_slave);
    put(v->volt_raise, L.volt_raise);
    put(v->volt_lower, L.volt_lower);
    put(v->net_nodes, L.active_nodes);
    put(v->ls_nodes, L.ls_nodes);
    put(v->pf_nodes, L.pf_nodes);
    put(v->brkr_nodes, L.brkr_nodes);
    put(v->sys_pf, L.sys_pf);
    put(v->sys_load, L.sys_load);
    put(v->sync_bias, L.sync_bias);
}

void PmnTenk(sPmnTenk *v, int /*enable*/) {
    if (!v) return;
    if (PMNstartflag != PMN_READY) {
        reset_lcu();
        PmnTokenReset(&PmnToken);
        // The node number is taken from the input only here, so a change has no effect once the
        // network is ready.
        my_node = static_cast<int16>(v->node_num);
        return;
    }
    while (PmnReceiveMessage()) {
        const int s = src_node;
        if (NVIndexIn != 7 || !store_short(s)) continue;
        const uint8 st = L.ls_data[s].status;
        // Within a dead-bus message bit 0x02 marks a request. The message is stored first, so
        // deadbus_everywhere already judges by the sender's new status.
        if ((st & 0x04) && (st & 0x02) && s != 0) PmnTokenGrantOnly(&PmnToken, s, deadbus_everywhere());
    }
    if (L.lon_data_ix == 0) {
        if (v->deadbus == 1) {
            // Bit 0x02 is masked out because this interface only grants and never requests the
            // token itself.
            send_short(PmnToken.reply_mask, 21, static_cast<uint8>((PmnToken.deadbus_mask & ~0x02 & 0xFF) | 0x04));
        } else {
            send_short(scaled_unsigned(v->load, 200.0f), scaled(v->pf, 20000.0f),
                       static_cast<uint8>(0x10 | (v->breaker_closed == 1 ? 0x80 : 0)));
            // Once the bus is live, grants still standing are withdrawn, so none is left over for
            // the next dead bus.
            PmnToken.reply_mask = 0;
            PmnToken.deadbus_mask = 0;
        }
        unsigned long load_sum = 0, pf_sum = 0;
        int load_count = 0, pf_count = 0, brkr = 0;
        for (int i = 16; i >= 0; --i) {
            if (!L.active[i]) continue;
            const ShortEntry &e = L.ls_data[i];
            // The own entry also carries 0x10 and is let through by the index test, so that its
            // breaker is counted without its load being averaged.
            if ((e.status & 0x10) && i != 0) {
                if (e.status & 0x80) {
                    load_sum = e.load;
                    pf_sum = e.pf;
                    load_count = pf_count = 1;
                    break;
                }
                continue;
            }
            if (e.status & 0x01) {
                load_sum += e.load;
                ++load_count;
            }
            if (e.status & 0x02) {
                pf_sum += e.pf;
                ++pf_count;
            }
            if (e.status & 0x80) ++brkr;
        }
        age_nodes();
        // Done only for more than one node, which also keeps a count of zero out of the division.
        if (load_count > 1) load_sum /= static_cast<unsigned>(load_count);
        if (pf_count > 1) pf_sum /= static_cast<unsigned>(pf_count);
        L.brkr_nodes = brkr;
        L.sys_load = static_cast<REAL>(load_sum) / 200.0f;
        L.sys_pf = static_cast<REAL>(pf_sum) / 20000.0f;
    }
    L.lon_data_ix = (L.lon_data_ix + 1) % 5;
    // Sent in every pass, not only in slot 0, so the receivers' 25-pass hold does not run out
    // while the input is on.
    if (v->send_sync == 1) send_short_sync(v->sync_bias, v->volt_raise == 1, v->volt_lower == 1);

    put(v->net_nodes, L.active_nodes);
    put(v->brkr_nodes, L.brkr_nodes);
    put(v->sys_pf, L.sys_pf);
    put(v->sys_load, L.sys_load);
}

}  // extern "C"
