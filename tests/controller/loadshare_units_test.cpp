// The load-sharing unit routines of one controller, fed peer messages through
// the host input ring as the pump would put them there: the generator's
// synchronisation election and error outputs, the utility's master control
// and test-command completion, the tie-breaker's dead-bus grants and the two
// load-control unit interfaces.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pmn.h"

namespace {

// A peer update as the host reads it: source node, network variable, value bytes.
std::vector<uint8> update(int source, int nv, const std::vector<uint8> &value) {
    std::vector<uint8> m(18 + value.size(), 0);
    m[0] = 0x18;
    m[1] = static_cast<uint8>(16 + value.size());
    m[2] = 0x80;
    m[4] = static_cast<uint8>(value.size());
    m[7] = static_cast<uint8>(source);
    m[16] = static_cast<uint8>(nv);
    std::memcpy(m.data() + 18, value.data(), value.size());
    return m;
}

std::vector<uint8> words(std::initializer_list<uint16> w) {
    std::vector<uint8> v;
    for (uint16 x : w) {
        v.push_back(static_cast<uint8>(x >> 8));
        v.push_back(static_cast<uint8>(x & 0xFF));
    }
    return v;
}

std::vector<uint8> peer(int source, uint16 a, uint16 b, uint16 c, uint16 d) {
    return update(source, 7, words({a, b, c, d}));
}

std::vector<uint8> short_form(int source, uint16 load, uint16 pf, uint8 status) {
    std::vector<uint8> v = words({load, pf});
    v.push_back(status);
    return update(source, 7, v);
}

void push(const std::vector<uint8> &m) {
    LonQueueSlot *slot = in_head[0];
    ASSERT_FALSE(slot->full);
    slot->msg[0] = static_cast<uint8>(m[1] + 1);
    slot->msg[1] = m[0];
    std::memcpy(slot->msg + 2, m.data() + 2, m.size() - 2);
    in_head[0] = slot->next;
    slot->full = 1;
}

class Units : public ::testing::Test {
protected:
    void SetUp() override {
        lon_buffers_init(0);
        PMNstartflag = 0;
    }
    void TearDown() override { PMNstartflag = 0; }
    // Drops what the unit sent (no board takes it here).
    static void drain() {
        while (out_tail[0]->full) {
            out_tail[0]->full = 0;
            out_tail[0] = out_tail[0]->next;
        }
    }
};

}  // namespace

TEST_F(Units, GeneratorSynchronisationElectionAndErrors) {
    QXBOOLEAN raise = 0, im_sync = 9, slave = 0, err_flag = 0;
    REAL bias = 0;
    INTEGER err_num = 0;
    sPmnGenerator g{};
    g.node_num = 7;
    g.bus_seg_A = 1;
    g.send_sync = 1;
    g.in_volt_lower = 1;
    g.in_sync_bias = 2.5f;
    g.arbitration_algorithm = 1;
    g.volt_raise = &raise;
    g.sync_bias = &bias;
    g.im_sync_control_master = &im_sync;
    g.process_slave = &slave;
    g.err_flag = &err_flag;
    g.err_num = &err_num;
    my_node = 7;
    PmnGenerator(&g, 1);   // not ready: everything reset
    PMNstartflag = PMN_READY;
    // Alone, node 7 drives its own outputs (once its first pass has placed it on its segment).
    PmnGenerator(&g, 1);
    PmnGenerator(&g, 1);
    EXPECT_EQ(im_sync, 1u);
    EXPECT_FLOAT_EQ(bias, 2.5f);

    // Generator 3 offers synchronisation on the same segment (bias 1.0 x 200, raise).
    auto from3 = [] { push(update(3, 5, words({200, 0x8805 | PMN_SEG_A}))); };
    for (int pass = 0; pass < 10; ++pass) {
        from3();
        PmnGenerator(&g, 1);
        drain();
    }
    EXPECT_EQ(im_sync, 0u);
    EXPECT_EQ(raise, 1u);
    EXPECT_FLOAT_EQ(bias, 1.0f);
    // An offer from another segment is not taken.
    push(update(2, 5, words({600, 0x8404})));
    PmnGenerator(&g, 1);
    EXPECT_FLOAT_EQ(bias, 1.0f);
    // A utility source (no generator flag) wins over every generator.
    push(update(12, 5, words({static_cast<uint16>(-400), 0x8802})));
    PmnGenerator(&g, 1);
    EXPECT_FLOAT_EQ(bias, -2.0f);
    EXPECT_EQ(raise, 0u);
    // Silent for 25 passes: the outputs fall to 0 (node 7 does not offer while a utility source is active).
    g.send_sync = 0;
    for (int pass = 0; pass < 25; ++pass) {
        PmnGenerator(&g, 1);
        drain();
    }
    EXPECT_FLOAT_EQ(bias, 0.0f);

    // Node 5 is a process master with its breaker closed: node 7 follows it.
    for (int pass = 0; pass < 10; ++pass) {
        if (pass % 5 == 0) push(peer(5, 10000, 16000, 1 << 10, 0xD800 | 0x0B));
        PmnGenerator(&g, 1);
        drain();
    }
    EXPECT_EQ(slave, 1u);
    EXPECT_EQ(err_flag, 0u);
    // A peer with another algorithm: 261.
    push(peer(4, 0, 0, 2 << 10, 0x0800 | 0x09));
    PmnGenerator(&g, 1);
    EXPECT_EQ(err_flag, 1u);
    EXPECT_EQ(err_num, 261);
    // The master falls silent: once dropped, the lost-master error holds for 25 passes.
    int first = -1, last = -1;
    for (int pass = 0; pass < 100; ++pass) {
        PmnGenerator(&g, 1);
        drain();
        if (err_num == 256) {
            if (first < 0) first = pass;
            last = pass;
        }
    }
    EXPECT_GE(first, 0);
    EXPECT_EQ(last - first, 24);
    EXPECT_EQ(slave, 0u);
    EXPECT_EQ(err_flag, 0u);
}

TEST_F(Units, GeneratorMessagesCapacityResendAndAlgorithmZero) {
    // What the generator sends, decoded from the output ring (words A to D).
    LsDataOutBuffer[1] = 24;
    LsDataOutBuffer[4] = 8;
    LsDataOutBuffer[16] = 6;
    auto sent = [] {
        std::vector<std::vector<uint16>> out;
        while (out_tail[0]->full) {
            const uint8 *m = out_tail[0]->msg;
            if (m[16] == 6) {
                std::vector<uint16> w;
                for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint16>(m[18 + 2 * i] << 8 | m[19 + 2 * i]));
                out.push_back(w);
            }
            out_tail[0]->full = 0;
            out_tail[0] = out_tail[0]->next;
        }
        return out;
    };
    sPmnGenerator g{};
    g.node_num = 6;
    g.bus_seg_B = 1;
    g.load = 45.5f;
    g.pf = -0.25f;
    g.load_share = 1;
    g.breaker_closed = 1;
    g.start_ready = 1;
    g.capacity = 1.5f;
    g.power_units = 3;
    g.arbitration_algorithm = 0;
    my_node = 6;
    PmnGenerator(&g, 1);
    PMNstartflag = PMN_READY;
    int capacity_cycles[12] = {};
    for (int cycle = 0; cycle < 12; ++cycle) {
        if (cycle == 4) g.capacity = 2.0f;   // a change goes out at once and once more
        for (int pass = 0; pass < 5; ++pass) {
            PmnGenerator(&g, 1);
            for (const std::vector<uint16> &w : sent()) {
                const int type = w[3] >> 12;
                if (type == 0x0) {
                    EXPECT_EQ(w[0], 9100);                       // 45.5 x 200
                    EXPECT_EQ(w[1], static_cast<uint16>(-5000));  // -0.25 x 20000
                    EXPECT_EQ(w[2], 0);                          // no predictions, algorithm 0
                    EXPECT_EQ(w[3], 0x0409);
                } else if (type == 0xA) {
                    ++capacity_cycles[cycle];
                    EXPECT_EQ(w[0], 2);   // megawatts: code 2
                    EXPECT_EQ(static_cast<uint32>(w[1]) << 16 | w[2],
                              static_cast<uint32>(CONVERTTO1616(cycle < 4 ? 1.5f : 2.0f)));
                    EXPECT_EQ(w[3], 0xA409);
                } else if (type == 0x6) {
                    EXPECT_EQ(w[3] & 0xFF, 0x01);   // ready, but no arbitration without an algorithm
                }
            }
        }
    }
    const int expected[12] = {1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
    for (int c = 0; c < 12; ++c) EXPECT_EQ(capacity_cycles[c], expected[c]) << c;
}

TEST_F(Units, UtilityMasterControlAndTestCompletion) {
    QXBOOLEAN in_control = 0, im_master = 0, start_done = 0;
    INTEGER ready = 0;
    sPmnUtility u{};
    u.node_num = 4;
    u.bus_seg_A = 1;
    u.master_control = 1;
    u.start_test = 1;
    u.ss_genset2 = 1;
    u.ss_genset5 = 1;
    u.master_in_control = &in_control;
    u.im_control_master = &im_master;
    u.start_done = &start_done;
    u.start_ready_nodes = &ready;
    my_node = 4;
    PmnUtility(&u, 1);
    PMNstartflag = PMN_READY;
    // Its own type-0x3 message returns at index 0; utility 2 also has master control.
    auto cycle = [&](int other, uint16 done_from_a, uint16 done_from_b) {
        for (int pass = 0; pass < 5; ++pass) {
            if (pass == 0) {
                push(peer(0, 1000, 2000, 0, 0x3800));
                push(peer(other, 3000, 4000, 0, 0x3800));
                if (done_from_a) push(peer(done_from_a, 0, 0, 0, 0x6800 | 0x41));
                if (done_from_b) push(peer(done_from_b, 0, 0, 0, 0x6800 | 0x41));
            }
            PmnUtility(&u, 1);
            drain();
        }
    };
    for (int pass = 0; pass < 5; ++pass) PmnUtility(&u, 1);   // the segment set in slot 0
    drain();
    cycle(2, 2, 7);
    // The higher number controls: this utility (4) over node 2.
    EXPECT_EQ(in_control, 1u);
    EXPECT_EQ(im_master, 1u);
    // Sets 2 and 7 completed: 7 is not selected, 5 is missing.
    EXPECT_EQ(start_done, 0u);
    EXPECT_EQ(ready, 2);
    cycle(2, 5, 0);
    EXPECT_EQ(start_done, 1u);
    // Utility 9 with master control: it controls, this one does not.
    for (int i = 0; i < 3; ++i) cycle(9, 0, 0);
    EXPECT_EQ(in_control, 1u);
    EXPECT_EQ(im_master, 0u);
}

TEST_F(Units, TieBreakerGrantsWhileItsBusIsDead) {
    sPmnTieBreaker t{};
    t.node_num = 9;
    t.bus_seg_A = 1;
    t.deadbus = 1;
    my_node = 9;
    PmnTieBreaker(&t, 1);
    PMNstartflag = PMN_READY;
    for (int pass = 0; pass < 5; ++pass) PmnTieBreaker(&t, 1);   // the segment set in slot 0
    drain();
    push(peer(2, 0, 0, 0x5678, 0x1800 | 0x02));
    push(peer(3, 0, 0, 0x5678, 0x1800 | 0x02));
    push(peer(5, 0, 0, 0x5678, 0x1400 | 0x02));   // another segment
    PmnTieBreaker(&t, 1);
    EXPECT_EQ(PmnToken.reply_mask, node_or_mask[2] | node_or_mask[3]);
    t.deadbus = 0;
    push(peer(2, 0, 0, 0x5678, 0x1800 | 0x02));
    PmnTieBreaker(&t, 1);
    EXPECT_EQ(PmnToken.reply_mask, 0);
}

TEST_F(Units, LoadControlInterfacesFollowTheMasterAndGrantOnlyOnADeadNetwork) {
    QXBOOLEAN slave = 0, raise = 0;
    REAL load = 0, pf = 0, bias = 0;
    sPmnVorb v{};
    v.node_num = 3;
    v.load = 40;
    v.pf = 0.8f;
    v.load_share = v.pf_share = 1;
    v.process_slave = &slave;
    v.volt_raise = &raise;
    v.sys_load = &load;
    v.sys_pf = &pf;
    v.sync_bias = &bias;
    my_node = 3;
    PmnVorb(&v, 1);
    PMNstartflag = PMN_READY;
    auto five = [&](bool master_breaker) {
        for (int pass = 0; pass < 5; ++pass) {
            if (pass == 4) {
                push(short_form(0, 8000, 16000, 0x83));
                push(short_form(5, 12000, 14000, 0x03));
                push(short_form(8, 15000, static_cast<uint16>(-2000), master_breaker ? 0x90 : 0x10));
            }
            PmnVorb(&v, 1);
            drain();
        }
    };
    five(false);
    five(false);
    // No master with its breaker closed: the sharing sets' average.
    EXPECT_EQ(slave, 0u);
    EXPECT_FLOAT_EQ(load, 50.0f);
    EXPECT_FLOAT_EQ(pf, 0.75f);
    five(true);
    five(true);
    EXPECT_EQ(slave, 1u);
    EXPECT_FLOAT_EQ(load, 75.0f);
    EXPECT_FLOAT_EQ(pf, -0.1f);
    // A master's synchronisation command holds for 25 passes.
    push(update(8, 5, {0x01, 0x90, 0x01}));
    PmnVorb(&v, 1);
    EXPECT_EQ(raise, 1u);
    EXPECT_FLOAT_EQ(bias, 2.0f);
    for (int pass = 0; pass < 24; ++pass) PmnVorb(&v, 1);
    EXPECT_EQ(raise, 0u);
    EXPECT_FLOAT_EQ(bias, 0.0f);

    // The master interface grants a request while every node sends dead-bus messages only.
    sPmnTenk m{};
    m.node_num = 1;
    m.deadbus = 1;
    PMNstartflag = 0;
    PmnTenk(&m, 1);
    PMNstartflag = PMN_READY;
    PmnTenk(&m, 1);   // its own dead-bus message goes out in this pass
    push(short_form(0, 0, 21, 0x04));
    push(short_form(3, 0, 0, 0x06));
    PmnTenk(&m, 1);
    EXPECT_EQ(PmnToken.reply_mask, node_or_mask[3]);
    // A unit in normal operation: the grants are withdrawn.
    push(short_form(4, 8000, 16000, 0x83));
    push(short_form(3, 0, 0, 0x06));
    PmnTenk(&m, 1);
    EXPECT_EQ(PmnToken.reply_mask, 0);
}
