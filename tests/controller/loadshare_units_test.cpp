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

namespace {

// What a unit sent in five passes after the network came up: the network
// variable and the value bytes of each message.
struct Sent {
    int nv;
    uint8 value[8];
};

std::vector<Sent> take_sent() {
    std::vector<Sent> out;
    while (out_tail[0]->full) {
        Sent s{};
        s.nv = out_tail[0]->msg[16];
        std::memcpy(s.value, out_tail[0]->msg + 18, sizeof s.value);
        out.push_back(s);
        out_tail[0]->full = 0;
        out_tail[0] = out_tail[0]->next;
    }
    return out;
}

template <typename V>
std::vector<Sent> five_passes(void (*unit)(V *, int), V &v) {
    LsDataOutBuffer[1] = 24;
    LsDataOutBuffer[16] = 6;
    MasterSyncOutBuffer[1] = 20;
    MasterSyncOutBuffer[16] = 5;
    my_node = static_cast<int16>(v.node_num);
    PMNstartflag = 0;
    unit(&v, 1);
    PMNstartflag = PMN_READY;
    std::vector<Sent> all;
    for (int pass = 0; pass < 5; ++pass) {
        unit(&v, 1);
        for (const Sent &s : take_sent()) all.push_back(s);
    }
    return all;
}

// The word at a byte offset of the value of the first message on `nv` whose
// status word (bytes 6, 7) is of `type` (-1: any message on `nv`); -1 when none went out.
int word_sent(const std::vector<Sent> &sent, int nv, int type, int offset) {
    for (const Sent &s : sent) {
        if (s.nv != nv) continue;
        if (type >= 0 && (s.value[6] >> 4) != type) continue;
        return s.value[offset] << 8 | s.value[offset + 1];
    }
    return -1;
}

}  // namespace

// Every scaled value goes out as the nearest end of its word's range when it
// lies past it: a signed word stops at 32767 and -32768, the master interface's
// load word, which every receiver reads unsigned, at 0 and 65535.
TEST_F(Units, ScaledWordsStopAtTheEndsOfTheirRange) {
    enum Unit { kGen, kUtil, kTie, kVorb, kTenk };
    enum Field { kLoad, kPf, kBias };
    struct Case {
        Unit unit;
        Field field;
        REAL value;
        int expected;
    } cases[] = {
        {kGen, kLoad, 200.0f, 32767},   {kGen, kLoad, -200.0f, 0x8000},  {kGen, kPf, 2.0f, 32767},
        {kGen, kPf, -2.0f, 0x8000},     {kGen, kBias, 400.0f, 32767},    {kGen, kBias, -400.0f, 0x8000},
        {kUtil, kLoad, 200.0f, 32767},  {kUtil, kLoad, -1e9f, 0x8000},   {kUtil, kPf, 1e9f, 32767},
        {kUtil, kPf, -2.0f, 0x8000},    {kUtil, kBias, 200.0f, 32767},   {kUtil, kBias, -200.0f, 0x8000},
        {kTie, kBias, 200.0f, 32767},   {kTie, kBias, -200.0f, 0x8000},  {kVorb, kLoad, 170.0f, 32767},
        {kVorb, kLoad, -170.0f, 0x8000}, {kVorb, kPf, 2.0f, 32767},      {kVorb, kPf, -2.0f, 0x8000},
        {kTenk, kLoad, 200.0f, 40000},  {kTenk, kLoad, 400.0f, 65535},   {kTenk, kLoad, -10.0f, 0},
        {kTenk, kPf, 2.0f, 32767},      {kTenk, kPf, -2.0f, 0x8000},     {kTenk, kBias, 200.0f, 32767},
        {kTenk, kBias, -200.0f, 0x8000},
    };
    static const char *const unit_names[] = {"generator", "utility", "tie-breaker", "load-control interface",
                                             "master interface"};
    static const char *const field_names[] = {"load", "power factor", "synchronising bias"};
    for (const Case &c : cases) {
        std::vector<Sent> sent;
        // Peer data on variable 6 (word A load, word B power factor), the
        // bias in the first word of the synchronisation message on variable 5.
        int type = -1;
        switch (c.unit) {
        case kGen: {
            sPmnGenerator g{};
            g.node_num = 6;
            g.bus_seg_A = 1;
            g.send_sync = c.field == kBias;
            (c.field == kLoad ? g.load : c.field == kPf ? g.pf : g.in_sync_bias) = c.value;
            sent = five_passes(PmnGenerator, g);
            type = 0x0;
            break;
        }
        case kUtil: {
            sPmnUtility u{};
            u.node_num = 4;
            u.bus_seg_A = 1;
            u.master_control = 1;
            u.send_sync = c.field == kBias;
            (c.field == kLoad ? u.load_command : c.field == kPf ? u.pf_command : u.sync_bias) = c.value;
            sent = five_passes(PmnUtility, u);
            type = 0x3;
            break;
        }
        case kTie: {
            sPmnTieBreaker t{};
            t.node_num = 9;
            t.bus_seg_A = 1;
            t.send_sync = 1;
            t.sync_bias = c.value;
            sent = five_passes(PmnTieBreaker, t);
            break;
        }
        case kVorb: {
            sPmnVorb v{};
            v.node_num = 3;
            v.load_share = v.pf_share = 1;
            (c.field == kLoad ? v.load : v.pf) = c.value;
            sent = five_passes(PmnVorb, v);
            break;
        }
        case kTenk: {
            sPmnTenk m{};
            m.node_num = 1;
            m.send_sync = c.field == kBias;
            (c.field == kLoad ? m.load : c.field == kPf ? m.pf : m.sync_bias) = c.value;
            sent = five_passes(PmnTenk, m);
            break;
        }
        }
        const int got = c.field == kBias ? word_sent(sent, 5, -1, 0)
                                         : word_sent(sent, 6, c.unit == kVorb || c.unit == kTenk ? -1 : type,
                                                     c.field == kLoad ? 0 : 2);
        EXPECT_EQ(got, c.expected) << unit_names[c.unit] << " " << field_names[c.field] << " " << c.value;
    }
}

// Two controllers set to the same node number: the one under test hears its
// own number from the network (the other one's peer data and token
// requests). It reports the duplicated number as its error and takes no part
// in the dead-bus token, so it is never granted; once the other falls silent
// the alarm clears and, alone on its segment, it obtains the token.
TEST_F(Units, AUnitHearingItsOwnNodeNumberReportsItAndNeverCloses) {
    struct Outputs {
        QXBOOLEAN grant = 0, err_flag = 0;
        INTEGER err_num = 0;
    };
    struct Kind {
        const char *what;
        void (*pass)(Outputs &, bool first);
        uint16 peer_type;   // type of the other unit's peer data
    } kinds[] = {
        {"generator",
         [](Outputs &o, bool first) {
             static sPmnGenerator g;
             if (first) {
                 g = sPmnGenerator{};
                 g.node_num = 3;
                 g.bus_seg_A = 1;
                 g.db_request = g.deadbus = 1;
                 g.db_grant = &o.grant;
                 g.err_flag = &o.err_flag;
                 g.err_num = &o.err_num;
             }
             PmnGenerator(&g, 1);
         },
         0x0000},
        {"utility",
         [](Outputs &o, bool first) {
             static sPmnUtility u;
             if (first) {
                 u = sPmnUtility{};
                 u.node_num = 3;
                 u.bus_seg_A = 1;
                 u.db_request = u.deadbus = 1;
                 u.db_grant = &o.grant;
                 u.err_flag = &o.err_flag;
                 u.err_num = &o.err_num;
             }
             PmnUtility(&u, 1);
         },
         0x2000},
    };
    // What the unit sent comes back to it as source 0, as the board's turnaround returns it.
    auto echo = [] {
        for (const Sent &m : take_sent())
            if (m.nv == 6) push(update(0, 7, std::vector<uint8>(m.value, m.value + 8)));
    };
    LsDataOutBuffer[1] = 24;
    LsDataOutBuffer[16] = 6;
    for (const Kind &k : kinds) {
        Outputs o;
        my_node = 3;
        PMNstartflag = 0;
        k.pass(o, true);
        PMNstartflag = PMN_READY;
        int granted = 0, alarm_from = -1;
        for (int pass = 0; pass < 300; ++pass) {
            if (pass % 5 == 2) {
                // The other node 3 asks for the token on the same dead segment.
                push(peer(3, 0, 0, 0x5678, 0x1800 | 0x02));
                push(peer(3, 0, 0, 0, static_cast<uint16>(k.peer_type | 0x0800 | 0x04)));
            }
            k.pass(o, false);
            echo();
            granted += o.grant != 0;
            if (o.err_flag && o.err_num == 3 && alarm_from < 0) alarm_from = pass;
        }
        EXPECT_EQ(granted, 0) << k.what;
        EXPECT_EQ(alarm_from, 2) << k.what << ": the duplicate is reported with the first message";
        EXPECT_EQ(o.err_flag, 1u) << k.what;
        EXPECT_EQ(o.err_num, 3) << k.what;
        EXPECT_EQ(PmnNodes.activeNetworkTimeout[3], 0) << k.what << ": the other's messages stay out of the tables";
        EXPECT_GT(PmnNodes.own_number_messages, 0) << k.what;
        // The other node 3 falls silent: the alarm holds for its time, then clears.
        int cleared_after = -1;
        for (int pass = 0; pass < 300 && !o.grant; ++pass) {
            k.pass(o, false);
            echo();
            if (cleared_after < 0 && !o.err_flag) cleared_after = pass;
        }
        EXPECT_GE(cleared_after, PMN_OWN_NUMBER_HOLD - 5) << k.what;
        EXPECT_LE(cleared_after, PMN_OWN_NUMBER_HOLD + 1) << k.what;
        EXPECT_EQ(o.grant, 1u) << k.what << ": alone on its segment it obtains the token";
    }
}
