// The dead-bus closing token among several sets on one segment, run in one
// process: each set's token state is driven pass by pass as its unit routine
// drives it (timers, the peer-data slot, receiving the others' token and peer
// messages, the segment time-outs of the system slot, the end of the pass),
// and the messages travel between the sets with random latency. A plant model
// closes a set's breaker some passes after it is granted; the first closure
// makes the bus live. Over many randomised runs (2 to 6 sets, random node
// numbers, slot phases, latencies, request times and closing delays) exactly
// one set closes onto the dead bus and never two are granted at once, and a
// holder that is killed before it closes does not take the token with it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "pmn.h"

namespace {

struct Message {
    int at;          // pass at which it arrives
    int from;        // sender node
    bool token;      // token message (else peer data)
    uint16 replies, attempts;
    int flags;
};

struct Set {
    int node = 0;
    int phase = 0;               // pass of its peer-data slot, mod 5
    bool alive = true;
    bool requesting = false;     // db_request
    int request_at = 0;          // pass at which the set asks to close
    bool closed = false;
    int close_at = -1;           // pass at which the granted breaker closes; -1 not granted
    sPmnToken token{};
    int seg_timeout[17] = {};    // activeBusSegTimeout by node (own entry at index 0)
    int seg_nodes = 0;
    std::deque<Message> inbox;
};

struct Outcome {
    int closed_onto_dead_bus = 0;
    int most_granted_at_once = 0;
    int first_close_pass = -1;
};

// One run: `n` sets, all asking to close onto the dead bus. `kill_holder`:
// the first set to hold the token is killed before its breaker closes.
Outcome run(std::mt19937 &rng, int n, bool kill_holder, bool staggered, int passes) {
    std::vector<Set> sets(static_cast<size_t>(n));
    std::vector<int> numbers;
    for (int i = 1; i <= 16; ++i) numbers.push_back(i);
    std::shuffle(numbers.begin(), numbers.end(), rng);
    for (int i = 0; i < n; ++i) {
        Set &s = sets[static_cast<size_t>(i)];
        s.node = numbers[static_cast<size_t>(i)];
        s.phase = static_cast<int>(rng() % 5);
        s.request_at = staggered ? static_cast<int>(rng() % 200) : 0;
        PmnTokenReset(&s.token);
    }
    std::uniform_int_distribution<int> latency(0, 3), close_delay(1, 60);
    bool dead = true, killed = false;
    Outcome out;
    for (int pass = 0; pass < passes; ++pass) {
        int granted = 0;
        for (Set &s : sets) {
            if (!s.alive) continue;
            my_node = static_cast<int16>(s.node);
            if (pass == s.request_at) s.requesting = true;
            PmnTokenTimers(&s.token);
            s.token.bus_dead = dead ? 1 : 0;
            // Receiving.
            while (!s.inbox.empty() && s.inbox.front().at <= pass) {
                const Message m = s.inbox.front();
                s.inbox.pop_front();
                s.seg_timeout[m.from] = 6;
                if (m.token) {
                    int active = 0;
                    for (int t : s.seg_timeout) active += t != 0;
                    PmnTokenReceive(&s.token, m.from, m.replies, m.attempts, m.flags, s.node, active, s.requesting);
                } else {
                    PmnTokenPeerData(&s.token, m.from, 1, (m.flags & 0x04) != 0);
                }
            }
            if (pass % 5 == s.phase) {
                const bool send = PmnTokenSlot(&s.token, s.requesting ? 1 : 0, dead ? 1 : 0) != 0;
                s.seg_timeout[0] = 6;   // its own peer data returns
                for (Set &o : sets) {
                    if (&o == &s || !o.alive) continue;
                    const int at = pass + latency(rng);
                    if (send)
                        o.inbox.push_back({at, s.node, true, s.token.reply_mask,
                                           static_cast<uint16>(s.token.my_attempts), s.token.deadbus_mask});
                    o.inbox.push_back({at, s.node, false, 0, 0, s.requesting ? 0x04 : 0});
                }
                // System slot: the segment time-outs withdraw grants of silent sets.
                s.seg_nodes = 0;
                for (int i = 0; i < 17; ++i) {
                    if (s.seg_timeout[i] == 0) {
                        s.token.reply_mask &= node_and_mask[i];
                        if (i != 0) PmnTokenSilent(&s.token, i, s.node);
                    } else {
                        --s.seg_timeout[i];
                        ++s.seg_nodes;
                    }
                }
                if (s.token.token_status == 3) s.token.db_grant = 1;
            }
            PmnTokenEndOfPass(&s.token, s.requesting, s.node, s.seg_nodes == 1);

            // The plant: a granted set closes its breaker after a delay.
            if (s.token.db_grant && dead && s.requesting) {
                ++granted;
                if (s.close_at < 0) s.close_at = pass + close_delay(rng);
                if (kill_holder && !killed) {
                    s.alive = false;   // killed while it holds the token
                    killed = true;
                    continue;
                }
                if (pass >= s.close_at) {
                    s.closed = true;
                    ++out.closed_onto_dead_bus;
                    if (out.first_close_pass < 0) out.first_close_pass = pass;
                }
            }
        }
        if (granted > out.most_granted_at_once) out.most_granted_at_once = granted;
        for (const Set &s : sets)
            if (s.closed) dead = false;
        if (!dead) break;   // the bus is live: no set closes onto a dead bus any more
    }
    return out;
}

}  // namespace

TEST(DeadBusToken, ExactlyOneSetClosesOntoTheDeadBusOverRandomisedRuns) {
    std::mt19937 rng(20261218);
    struct Case {
        const char *what;
        bool kill_holder, staggered;
        int runs;
    } cases[] = {
        {"all sets close when granted", false, false, 300},
        {"the first holder is killed before it closes", true, false, 150},
        {"the sets ask at different times", false, true, 150},
        {"the sets ask at different times and the first holder is killed", true, true, 100},
    };
    for (const Case &c : cases) {
        int worst_first = 0;
        for (int r = 0; r < c.runs; ++r) {
            const int n = 2 + r % 5;   // 2 to 6 sets
            const Outcome o = run(rng, n, c.kill_holder, c.staggered, 1500);
            ASSERT_EQ(o.closed_onto_dead_bus, 1) << c.what << ", run " << r << ", " << n << " sets";
            ASSERT_LE(o.most_granted_at_once, 1) << c.what << ", run " << r << ", " << n << " sets";
            if (o.first_close_pass > worst_first) worst_first = o.first_close_pass;
        }
        // The token is never lost: a set closes long before any request or
        // hold times out (4000 passes).
        EXPECT_LT(worst_first, 1000) << c.what;
        std::printf("%s: %d runs, the first closure at most %d passes in\n", c.what, c.runs, worst_first);
    }
}

TEST(DeadBusToken, LoneSetAndEqualAttemptsAndDeferredGrant) {
    my_node = 4;
    sPmnToken lone;
    PmnTokenReset(&lone);
    // Just come up and hearing nobody: the request waits until the set has
    // listened for a full peer time-out.
    EXPECT_EQ(PmnTokenSlot(&lone, 1, 1), 1);
    for (int pass = 0; pass < PMN_TOKEN_LISTEN - 1; ++pass) {
        PmnTokenTimers(&lone);
        PmnTokenEndOfPass(&lone, 1, 4, 1);
        ASSERT_EQ(lone.token_status, 1) << pass;
    }
    PmnTokenTimers(&lone);
    PmnTokenEndOfPass(&lone, 1, 4, 1);
    EXPECT_EQ(lone.token_status, 3);
    // A lone set that has been up: the request starts in the slot, the token
    // comes at the end of the next pass.
    PmnTokenReset(&lone);
    lone.listened = PMN_TOKEN_LISTEN;
    EXPECT_EQ(PmnTokenSlot(&lone, 1, 1), 1);
    EXPECT_EQ(lone.token_status, 1);
    PmnTokenEndOfPass(&lone, 1, 4, 1);
    EXPECT_EQ(lone.token_status, 1);
    PmnTokenTimers(&lone);
    PmnTokenEndOfPass(&lone, 1, 4, 1);
    EXPECT_EQ(lone.token_status, 3);
    EXPECT_EQ(lone.my_attempts, 1);

    // Two requesters with equal attempts: node 2 outranks node 5.
    sPmnToken a, b;
    PmnTokenReset(&a);
    PmnTokenReset(&b);
    a.token_status = b.token_status = 2;
    a.DeadbusRepliesIn[2] = 1;
    b.DeadbusRepliesIn[5] = 1;
    PmnTokenReceive(&b, 2, 0, 0, 0x02, 5, 2, 1);   // b hears a: grants it
    EXPECT_EQ(b.reply_mask, node_or_mask[2]);
    PmnTokenReceive(&a, 5, 0, 0, 0x02, 2, 2, 1);   // a hears b: defers it
    EXPECT_EQ(a.reply_mask, 0);
    EXPECT_EQ(a.reply_defer[5], 1);
    PmnTokenReceive(&a, 5, b.reply_mask, 0, 0x03, 2, 2, 1);   // b's grant reaches a
    EXPECT_EQ(a.token_status, 3);
    // b, granting a, does not take the token even with a's (stale) grant counted.
    b.DeadbusRepliesIn[2] = 0;
    PmnTokenReceive(&b, 2, node_or_mask[5], 0, 0x03, 5, 2, 1);
    EXPECT_NE(b.token_status, 3);
    // a's request ends with the bus live: its deferred grant goes to b.
    release_token(&a, 0, 1);
    EXPECT_EQ(a.reply_mask, node_or_mask[5]);
    EXPECT_EQ(a.token_status, 0);
    // b hears a no longer requesting and withdraws its grant; a's fresh grant
    // then completes b's count (its own entry still counted) and b holds.
    PmnTokenReceive(&b, 2, 0, 0, 0x00, 5, 2, 1);
    EXPECT_EQ(b.reply_mask, 0);
    PmnTokenReceive(&b, 2, a.reply_mask, 0, 0x01, 5, 2, 1);
    EXPECT_EQ(b.token_status, 3);

    // A holder times out after 4000 passes: its grant output falls at once
    // and its deferred grant goes to the set that waits.
    sPmnToken h;
    PmnTokenReset(&h);
    h.token_status = 3;
    h.db_grant = 1;
    h.db_token_timer = 1;
    h.reply_defer[7] = 1;
    PmnTokenTimers(&h);
    PmnTokenEndOfPass(&h, 1, 3, 0);
    EXPECT_EQ(h.token_status, 0);
    EXPECT_EQ(h.db_grant, 0);
    EXPECT_EQ(h.reply_mask, node_or_mask[7]);
}

namespace {

// A set on a bus that stays dead (nobody closes onto it here): whether it asks
// for the token at all, and what it does once granted.
struct Plan {
    int node;
    bool requests;
    int release_after;   // passes it holds the grant before its request drops; -1 never (the hold times out)
};

struct Service {
    int most_granted_at_once = 0;
    std::vector<int> first_grant;   // per set: pass of its first grant, -1 never
    int longest_wait = 0;           // longest stretch without a grant while some set still asked
};

// Drives the sets as their unit routines do (see run()); the messages travel
// with random latency.
Service serve(std::mt19937 &rng, const std::vector<Plan> &plans, int passes) {
    const size_t n = plans.size();
    std::vector<Set> sets(n);
    std::vector<int> held(n, 0);
    std::vector<bool> done(n, false);   // its request has dropped after a grant
    Service out;
    out.first_grant.assign(n, -1);
    for (size_t i = 0; i < n; ++i) {
        sets[i].node = plans[i].node;
        sets[i].phase = static_cast<int>(rng() % 5);
        PmnTokenReset(&sets[i].token);
    }
    std::uniform_int_distribution<int> latency(0, 3);
    int waiting_since = 0;
    for (int pass = 0; pass < passes; ++pass) {
        int granted = 0;
        for (size_t k = 0; k < n; ++k) {
            Set &s = sets[k];
            my_node = static_cast<int16>(s.node);
            s.requesting = plans[k].requests && !done[k];
            PmnTokenTimers(&s.token);
            s.token.bus_dead = 1;
            while (!s.inbox.empty() && s.inbox.front().at <= pass) {
                const Message m = s.inbox.front();
                s.inbox.pop_front();
                s.seg_timeout[m.from] = 6;
                if (m.token) {
                    int active = 0;
                    for (int t : s.seg_timeout) active += t != 0;
                    PmnTokenReceive(&s.token, m.from, m.replies, m.attempts, m.flags, s.node, active, s.requesting);
                } else {
                    PmnTokenPeerData(&s.token, m.from, 1, (m.flags & 0x04) != 0);
                }
            }
            if (pass % 5 == s.phase) {
                const bool send = PmnTokenSlot(&s.token, s.requesting ? 1 : 0, 1) != 0;
                s.seg_timeout[0] = 6;
                for (Set &o : sets) {
                    if (&o == &s) continue;
                    const int at = pass + latency(rng);
                    if (send)
                        o.inbox.push_back({at, s.node, true, s.token.reply_mask,
                                           static_cast<uint16>(s.token.my_attempts), s.token.deadbus_mask});
                    o.inbox.push_back({at, s.node, false, 0, 0, s.requesting ? 0x04 : 0});
                }
                s.seg_nodes = 0;
                for (int i = 0; i < 17; ++i) {
                    if (s.seg_timeout[i] == 0) {
                        s.token.reply_mask &= node_and_mask[i];
                        if (i != 0) PmnTokenSilent(&s.token, i, s.node);
                    } else {
                        --s.seg_timeout[i];
                        ++s.seg_nodes;
                    }
                }
                if (s.token.token_status == 3) s.token.db_grant = 1;
            }
            PmnTokenEndOfPass(&s.token, s.requesting, s.node, s.seg_nodes == 1);
            if (s.token.db_grant) {
                ++granted;
                if (out.first_grant[k] < 0) out.first_grant[k] = pass;
                if (plans[k].release_after >= 0 && ++held[k] >= plans[k].release_after) done[k] = true;
            }
        }
        if (granted > out.most_granted_at_once) out.most_granted_at_once = granted;
        bool asking = false;
        for (size_t k = 0; k < n; ++k) asking = asking || (plans[k].requests && !done[k]);
        if (granted || !asking) waiting_since = pass;
        if (pass - waiting_since > out.longest_wait) out.longest_wait = pass - waiting_since;
    }
    return out;
}

}  // namespace

// The token goes from set to set on a dead bus: at most one set is granted at
// any moment; when the holder's request drops its deferred grants go out and
// the next requester is served within a few slots, and so after a held token
// times out (4000 passes, when its holder never closes); a set that does not
// request grants the requesters instead of blocking them.
TEST(DeadBusToken, EachRequesterIsServedInTurnAndNeverTwoAtOnce) {
    struct Case {
        const char *what;
        std::vector<Plan> plans;
        int passes;
        int longest_wait;   // passes without a grant while a set asks, at most
    } cases[] = {
        {"two sets, the holder releases", {{2, true, 200}, {5, true, 200}}, 1500, 150},
        {"three sets, each releases in turn", {{7, true, 150}, {3, true, 150}, {12, true, 150}}, 2000, 150},
        {"two sets, the holder never closes", {{4, true, -1}, {9, true, -1}}, 12500, 150},
        {"three sets, the holders never close", {{4, true, -1}, {9, true, -1}, {1, true, -1}}, 12500, 150},
        {"a lone requester beside a set that never requests", {{6, false, 0}, {11, true, 300}}, 1500, 150},
        {"two requesters beside a set that never requests", {{1, false, 0}, {8, true, 200}, {3, true, 200}}, 2000,
         150},
        {"a holder that never closes beside a set that never requests",
         {{2, false, 0}, {5, true, -1}, {14, true, 300}}, 6000, 150},
    };
    std::mt19937 rng(20261219);
    for (const Case &c : cases) {
        int worst = 0;
        for (int run = 0; run < 20; ++run) {
            const Service s = serve(rng, c.plans, c.passes);
            if (s.longest_wait > worst) worst = s.longest_wait;
            ASSERT_LE(s.most_granted_at_once, 1) << c.what << ", run " << run;
            for (size_t k = 0; k < c.plans.size(); ++k)
                if (c.plans[k].requests) ASSERT_GE(s.first_grant[k], 0) << c.what << ", set " << k << ", run " << run;
                else ASSERT_LT(s.first_grant[k], 0) << c.what << ", set " << k << " never asked, run " << run;
            // Waiting counts from the first request; the hold time-outs
            // themselves are the holders' own grants, not a wait.
            ASSERT_LE(s.longest_wait, c.longest_wait) << c.what << ", run " << run;
        }
        std::printf("%s: 20 runs, at most %d passes without a grant while a set asked\n", c.what, worst);
    }
}

// A set that does not request grants a requester while its own input shows
// the bus dead, tells it so in each slot, and withdraws the grant, with one
// last token message, once its bus comes alive or the requester stops.
TEST(DeadBusToken, ASetThatDoesNotRequestGrantsOnlyWhileItsBusIsDead) {
    sPmnToken n;
    PmnTokenReset(&n);
    EXPECT_EQ(PmnTokenSlot(&n, 0, 0), 0) << "nothing to tell";
    PmnTokenReceive(&n, 6, 0, 0, 0x02, 2, 2, 0);
    EXPECT_EQ(n.reply_mask, 0) << "its bus is live";
    EXPECT_EQ(PmnTokenSlot(&n, 0, 1), 0);
    PmnTokenReceive(&n, 6, 0, 0, 0x02, 2, 2, 0);
    EXPECT_EQ(n.reply_mask, node_or_mask[6]);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(PmnTokenSlot(&n, 0, 1), 1) << slot;
        EXPECT_EQ(n.deadbus_mask, 0x01) << slot;
    }
    // Its bus comes alive: the grant is withdrawn and said so once.
    EXPECT_EQ(PmnTokenSlot(&n, 0, 0), 1);
    EXPECT_EQ(n.reply_mask, 0);
    EXPECT_EQ(n.deadbus_mask, 0);
    EXPECT_EQ(PmnTokenSlot(&n, 0, 0), 0);
    // The requester's peer data without its request flag ends the grant as well.
    PmnTokenSlot(&n, 0, 1);
    PmnTokenReceive(&n, 6, 0, 0, 0x02, 2, 2, 0);
    EXPECT_EQ(n.reply_mask, node_or_mask[6]);
    PmnTokenPeerData(&n, 6, 1, 0);
    EXPECT_EQ(n.reply_mask, 0);
}

namespace {

// Two requesters driven pass by pass, with the messages of each delivered to
// the other at one of the points between the pieces of a pass: before its
// timers, between the timers and the peer-data slot, between the slot and the
// end of the pass, or after the end of the pass (a pass slowed or interrupted
// there). Every token message built is checked against what its sender had
// heard: one that carries its sender's request (flag 0x02) never grants a
// requester its sender goes before (fewer attempts, or as many and the lower
// node number), and two requesters' last token messages never grant each
// other while both request.
struct Interleaving {
    int phase[2];     // slot pass, mod 5
    int latency[2];   // passes a message of set k takes to the other
    int point[2];     // where in set k's pass its messages are received (0 to 3)
    int start[2];     // pass at which set k's request input rises
};

struct Frame {
    uint16 replies = 0, attempts = 0;
    int flags = 0;
    bool sent = false;
};

// A bad message, described; empty when every message of the run was sound.
std::string drive(const Interleaving &v, const int node[2], int passes) {
    struct Side {
        sPmnToken t{};
        std::deque<Message> inbox;
        uint16 heard[17] = {};   // attempts of each requester's last token message received
        Frame last;
    } side[2];
    for (Side &s : side) {
        PmnTokenReset(&s.t);
        s.t.listened = PMN_TOKEN_LISTEN;
    }
    char text[200];
    for (int pass = 0; pass < passes; ++pass) {
        for (int k = 0; k < 2; ++k) {
            Side &me = side[k];
            Side &other = side[1 - k];
            my_node = static_cast<int16>(node[k]);
            const int requesting = pass >= v.start[k] ? 1 : 0;
            auto receive = [&](int at_point) {
                if (at_point != v.point[k]) return;
                while (!me.inbox.empty() && me.inbox.front().at <= pass) {
                    const Message m = me.inbox.front();
                    me.inbox.pop_front();
                    if (m.token) {
                        if (m.flags & 0x02) me.heard[m.from] = m.attempts;
                        PmnTokenReceive(&me.t, m.from, m.replies, m.attempts, m.flags, node[k], 2, requesting);
                    } else {
                        PmnTokenPeerData(&me.t, m.from, 1, (m.flags & 0x04) != 0);
                    }
                }
            };
            receive(0);
            PmnTokenTimers(&me.t);
            me.t.bus_dead = 1;
            receive(1);
            if (pass % 5 == v.phase[k]) {
                const bool send = PmnTokenSlot(&me.t, requesting, 1) != 0;
                const int at = pass + v.latency[k];
                if (send) {
                    const Frame f{me.t.reply_mask, static_cast<uint16>(me.t.my_attempts), me.t.deadbus_mask, true};
                    me.last = f;
                    other.inbox.push_back({at, node[k], true, f.replies, f.attempts, f.flags});
                    for (int s = 1; s <= 16; ++s) {
                        if (!(f.flags & 0x02) || !(f.replies & node_or_mask[s])) continue;
                        const bool before = f.attempts < me.heard[s] || (f.attempts == me.heard[s] && node[k] < s);
                        if (!before) continue;
                        std::snprintf(text, sizeof text,
                                      "pass %d: node %d requests and grants node %d, which it goes before: "
                                      "[0x%X, %u, 0x5678, 0x%X]",
                                      pass, node[k], s, f.replies, f.attempts, 0x1800 | f.flags);
                        return text;
                    }
                }
                other.inbox.push_back({at, node[k], false, 0, 0, requesting ? 0x04 : 0});
                if (me.t.token_status == 3) me.t.db_grant = 1;
            }
            receive(2);
            PmnTokenEndOfPass(&me.t, requesting, node[k], 0);
            receive(3);
        }
        const Frame &a = side[0].last, &b = side[1].last;
        if (a.sent && b.sent && (a.flags & 0x02) && (b.flags & 0x02) && (a.replies & node_or_mask[node[1]]) &&
            (b.replies & node_or_mask[node[0]])) {
            std::snprintf(text, sizeof text, "pass %d: nodes %d and %d request and grant each other", pass, node[0],
                          node[1]);
            return text;
        }
        if (side[0].t.db_grant && side[1].t.db_grant) {
            std::snprintf(text, sizeof text, "pass %d: both granted", pass);
            return text;
        }
    }
    return "";
}

}  // namespace

// A set that grants a requester while it waits for its own request delay, and
// then starts to request, withdraws that grant in the same step when it goes
// before the requester (it is served first), and keeps it when the requester
// goes before it; whichever pass its messages and the other's arrive in.
TEST(DeadBusToken, NoTokenMessageCarriesItsRequestAndAGrantToARequesterItGoesBefore) {
    // The sequence step by step: node 3 waits out its request delay while node
    // 9 requests; it grants node 9, then starts to request.
    my_node = 3;
    sPmnToken a;
    PmnTokenReset(&a);
    a.listened = PMN_TOKEN_LISTEN;
    EXPECT_EQ(PmnTokenSlot(&a, 1, 1), 1);
    EXPECT_EQ(a.token_status, 1);
    PmnTokenReceive(&a, 9, 0, 0, 0x02, 3, 2, 1);
    EXPECT_EQ(a.reply_mask, node_or_mask[9]) << "a waiting set grants a requester";
    PmnTokenTimers(&a);
    PmnTokenEndOfPass(&a, 1, 3, 0);
    ASSERT_EQ(a.token_status, 2);
    for (int pass = 0; pass < 4; ++pass) {
        PmnTokenTimers(&a);
        PmnTokenEndOfPass(&a, 1, 3, 0);
    }
    EXPECT_EQ(PmnTokenSlot(&a, 1, 1), 1);
    EXPECT_EQ(a.deadbus_mask, 0x02) << "its request, and no grant";
    EXPECT_EQ(a.reply_mask, 0);
    EXPECT_EQ(a.reply_defer[9], 1) << "node 9 is granted once node 3 is done";
    // Node 9 in node 3's place keeps its grant: node 3 goes before it.
    my_node = 9;
    sPmnToken b;
    PmnTokenReset(&b);
    b.listened = PMN_TOKEN_LISTEN;
    PmnTokenSlot(&b, 1, 1);
    PmnTokenReceive(&b, 3, 0, 0, 0x02, 9, 2, 1);
    PmnTokenTimers(&b);
    PmnTokenEndOfPass(&b, 1, 9, 0);
    ASSERT_EQ(b.token_status, 2);
    EXPECT_EQ(PmnTokenSlot(&b, 1, 1), 1);
    EXPECT_EQ(b.deadbus_mask, 0x03);
    EXPECT_EQ(b.reply_mask, node_or_mask[3]);
    // A set that obtained the token before goes after one that did not.
    my_node = 3;
    PmnTokenReset(&a);
    a.listened = PMN_TOKEN_LISTEN;
    a.my_attempts = 1;
    PmnTokenSlot(&a, 1, 1);
    PmnTokenReceive(&a, 9, 0, 0, 0x02, 3, 2, 1);
    for (int pass = 0; pass < 25; ++pass) {
        PmnTokenTimers(&a);
        PmnTokenEndOfPass(&a, 1, 3, 0);
    }
    ASSERT_EQ(a.token_status, 2);
    EXPECT_EQ(a.reply_mask, node_or_mask[9]);

    // Every phase, latency, request time and point of arrival.
    const int node[2] = {3, 9};
    int runs = 0;
    for (int phase = 0; phase < 5; ++phase)
        for (int la = 0; la < 4; ++la)
            for (int lb = 0; lb < 4; ++lb)
                for (int start = 0; start < 10; start += 2)
                    for (int pa = 0; pa < 4; ++pa)
                        for (int pb = 0; pb < 4; ++pb)
                            for (int first = 0; first < 2; ++first) {
                                Interleaving v{{phase, 0}, {la, lb}, {pa, pb}, {0, 0}};
                                v.start[first] = start;
                                const std::string bad = drive(v, node, 120);
                                ++runs;
                                ASSERT_EQ(bad, "") << "phase " << phase << ", latencies " << la << " and " << lb
                                                   << ", points " << pa << " and " << pb << ", node " << node[first]
                                                   << " asks at pass " << start;
                            }
    std::printf("%d interleavings\n", runs);
}
