// Message slots of a real-time CAN network, worked out by hand for each case: which
// slot each node message takes, its time in the cycle, the gap definition, the rate
// groups the scheduler is asked to run and the violations with their texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "can/fx_node.h"
#include "can/rtn_slots.h"
#include "core/blocktree.h"
#include "core/platform_flags.h"

namespace {

struct msg {
    const char* node;
    int period_ms, type, number;
    int copies = 1;  // of distinct nodes <node>1, <node>2 ...
};
struct placed {
    std::string cname;
    int number, time_us;
};
struct slot_case {
    const char* what;
    int baud_code;
    std::map<int, int> tx;  // rate-group index -> controller transmit messages
    std::vector<msg> msgs;
    std::vector<placed> slots;
    int gap_div_2;
    std::vector<int> flagged;
    std::string messages;  // the whole console text; empty: no violation
};

const rtn_network_desc k_ntw{"Calvex CPU", 0, 1, "RTN1"};

std::string violation_msg(const std::string& lead, const std::string& block) {
    return lead + "ERROR: Real Time Network Violation.\n       Block " + block +
           " could not be allocated on the network.\n       Network: Calvex CPU 0, Port 1, (RTN1)\n";
}
std::string spacing_msg(const std::string& what, int empty) {
    return "ERROR: Network: Calvex CPU 1, (RTN1)\n       " + what +
           "\n       There must be at least 4 empty message slots\n       between messages.\n\n"
           "       There are " + std::to_string(empty) + " empty message slots.\n";
}

rtn_slot_plan run(const slot_case& c) {
    clear_node_msg_timer_table();
    for (const msg& m : c.msgs) {
        for (int k = 1; k <= m.copies; ++k) {
            block_rec b;
            b.name = m.copies == 1 ? m.node : m.node + std::to_string(k);
            b.cname = b.name + "_c";
            b.work[fx_work::node_ntw_count] = 1;
            register_node_msg_timer(m.period_ms, m.type, m.number, b);
        }
    }
    int tx[11] = {};
    for (const auto& [g, n] : c.tx) tx[g] = n;
    return allocate_rtn_slots(node_msg_timer_table, node_msg_timer_count, tx, rtn_slot_time_us(c.baud_code), k_ntw);
}

}  // namespace

TEST(RtnSlots, SlotLengthFollowsTheBaudCode) {
    const int want[4] = {1000, 500, 250, 125};
    for (int code = 0; code < 4; ++code) EXPECT_EQ(rtn_slot_time_us(code), want[code]);
    EXPECT_EQ(rtn_group_of_period(20), 6);
    EXPECT_EQ(rtn_group_of_period(1), 9);
    EXPECT_EQ(rtn_group_of_period(160), 3);
    EXPECT_EQ(rtn_group_of_period(30), -1);
}

TEST(RtnSlots, AllocationsWorkedOutByHand) {
    const std::vector<slot_case> cases = {
        // No node: the whole 20 ms frame is spare, 20 slots of 1 ms, halved.
        {"empty network", 0, {}, {}, {}, 10, {6}, ""},
        // S = 500. R1 (80 ms) latest (8000-1200)/500 = 13 and (8000-1050)/500 = 13 -> 12;
        // A1 (20 ms) (2000-450)/500 = 3, read-back (2000-250)/500 = 3 -> 2; B1 (10 ms)
        // (1000-300)/500 = 1. Compacted: B1, A1.3, A1.1, R1.2, R1.1 with times
        // 800->1000, 1250->1500, 1950->2000, 3050->3500, 3700->4000. R1's messages are
        // 500 apart (< 1000 for its ohms message): the later one moves to 4500.
        // Spare: F = 10 ms (slot 1), 10000 - 500 (one 20 ms output) - 5 x 500 = 7000.
        {"several nodes, a conflict nudged",
         1,
         {{6, 1}},
         {{"R1", 80, 2, 1}, {"R1", 80, 3, 2}, {"A1", 20, 1, 1}, {"A1", 20, 8, 3}, {"B1", 10, 6, 1}},
         {{"B1_c", 1, 1000}, {"A1_c", 3, 1500}, {"A1_c", 1, 2000}, {"R1_c", 2, 3500}, {"R1_c", 1, 4500}},
         7,
         {6},
         ""},
        // S = 250, 40 ms RTD: latest (4000-1200)/250 = 11 and 10; times 1450->1500 and
        // 1700->2000. 500 apart, then 1000: still below 1150, so the later one moves
        // twice, to 3000. Spare 20000 - 2 x 250 = 19500 -> 78 slots -> 39.
        {"a conflict needing two moves", 2, {}, {{"R", 40, 2, 1}, {"R", 40, 2, 2}},
         {{"R_c", 2, 1500}, {"R_c", 1, 3000}}, 39, {6}, ""},
        // S = 125, 40 ms: latest 22 and 21; times 1325 and 1450 both round to 1500, so
        // the two coincide (distance 0) and the later one moves three times, to 3000.
        // Spare 20000 - 2 x 125 = 19750 -> 158 slots -> 79.
        {"messages that would coincide", 3, {}, {{"R", 40, 2, 1}, {"R", 40, 2, 2}},
         {{"R_c", 2, 1500}, {"R_c", 1, 3000}}, 79, {6}, ""},
        // The same at 20 ms: latest 3 and 2, times 1500 and 2000; 2000 + 500 is past
        // ten per cent of 20 ms, so the later message cannot move.
        {"a conflict that cannot be moved", 2, {}, {{"R", 20, 2, 1}, {"R", 20, 2, 2}},
         {{"R_c", 2, 1500}, {"R_c", 1, 2000}}, 39, {6},
         "\n\nERROR: Processing Conflict\n       Cannot fit R message 1 in the message map.\n"},
        // S = 1000: (2000-450)/1000 = 1 for both analog inputs; the second finds slot 1 taken.
        {"a violation: no slot left", 0, {}, {{"A1", 20, 1, 1}, {"A2", 20, 1, 1}}, {{"A1_c", 1, 1500}}, 9, {6},
         violation_msg("", "A2")},
        // Ten per cent of 1 ms is below every response time; an RTD message (pass 1)
        // leads its text with two newlines.
        {"1 ms messages never fit", 1, {}, {{"B", 1, 6, 1}, {"R", 1, 2, 1}}, {}, 20, {6},
         violation_msg("\n\n", "R") + violation_msg("", "B")},
        // Two 5 ms outputs at S = 250: 500 > 5 x 100 - 200. Spare of the 5 ms frame:
        // 5000 - 500 = 4500 -> 18 slots -> 9.
        {"outputs exceed the 5 ms group", 2, {{8, 2}}, {}, {}, 9, {6, 8},
         "ERROR: Rate Group 5 Real Time Network Violation.\n       On Network: Calvex CPU 1, (RTN1)\n"
         "       Output messages exceed 10% + processing time limit.\n"},
        // S = 500: 16 discrete inputs at 160 ms fill slots 31..16 (the first B1 the
        // latest), a 10 ms read-back slot 1, so the frame is 10 ms: 10000 - 17 x 500 =
        // 1500, 3 empty slots.
        {"too few empty slots", 1, {}, {{"B", 160, 6, 1, 16}, {"A", 10, 8, 3}},
         [] {
             std::vector<placed> p = {{"A_c", 3, 1000}};
             for (int q = 1; q <= 16; ++q) {
                 const int t = 300 + (q + 1) * 500;
                 char cname[8];
                 std::snprintf(cname, sizeof cname, "B%d_c", 17 - q);
                 p.push_back({cname, 1, (t + 499) / 500 * 500});
             }
             return p;
         }(),
         1, {6}, spacing_msg("Message Collision.", 3)},
        // S = 500, one 10 ms output and 14 at 80 ms, 2 at 160 ms: every group is within
        // its limit (7500 <= 7800, 8500 <= 15800), but 10000 - 8500 leaves 3 slots.
        // Spare of the 10 ms frame: 10000 - 500 = 9500 -> 19 -> 9.
        {"outputs of all groups crowd the fastest frame", 1, {{7, 1}, {4, 14}, {3, 2}}, {}, {}, 9, {3, 4, 6, 7},
         spacing_msg("Output / Output Message Collision.", 3)},
    };
    for (const slot_case& c : cases) {
        SCOPED_TRACE(c.what);
        const rtn_slot_plan p = run(c);
        ASSERT_EQ(p.slots.size(), c.slots.size());
        for (size_t q = 0; q < c.slots.size(); ++q) {
            EXPECT_EQ(std::string(p.slots[q].cname), c.slots[q].cname) << q;
            EXPECT_EQ(p.slots[q].msg_number, c.slots[q].number) << q;
            EXPECT_EQ(p.slots[q].response_us, c.slots[q].time_us) << q;
        }
        EXPECT_EQ(p.gap_div_2, c.gap_div_2);
        std::vector<int> flagged;
        for (int g = 0; g < 10; ++g)
            if (p.group_flags[g]) flagged.push_back(g);
        EXPECT_EQ(flagged, c.flagged);
        EXPECT_EQ(p.messages, c.messages);
        EXPECT_EQ(p.violation, !c.messages.empty());
    }
    clear_node_msg_timer_table();
}

TEST(RtnSlots, NetworkNamesAndDefinitions) {
    // A port of a chassis CAN module is numbered by its module position; a CPU port
    // from 1, named after the CPU it is on.
    const struct {
        int chassis, slot, channel;
        bool calvex;
        const char* kind;
        int port;
    } names[] = {{1, 0, 2, true, "Gateway / RTN", 11}, {1, 2, 2, true, "Gateway / RTN", 3},
                 {2, 5, 0, true, "Gateway / RTN", 5},  {0, 0, 1, true, "Calvex CPU", 2},
                 {0, 0, 0, false, "Direz CPU", 1}};
    for (const auto& n : names) {
        reset_platform_flags();
        if (n.calvex) detect_platform("CPU_RZ5200");
        block_rec ntw;
        ntw.name = "RTN1";
        ntw.work[can_port_chassis] = n.chassis;
        ntw.work[can_port_slot] = n.slot;
        ntw.work[can_port_channel] = n.channel;
        const rtn_network_desc d = describe_rtn_network(ntw);
        EXPECT_EQ(d.kind, n.kind);
        EXPECT_EQ(d.port, n.port) << n.kind << " slot " << n.slot;
        EXPECT_EQ(d.chassis, n.chassis);
        EXPECT_EQ(d.name, "RTN1");
    }
    reset_platform_flags();

    // A node on its second network gets the _R form of its offsets.
    rtn_slot_plan plan;
    node_msg_timer_entry a{}, b{};
    std::snprintf(a.cname, sizeof a.cname, "RT_5");
    a.msg_number = 2;
    a.response_us = 1500;
    a.port = 1;
    std::snprintf(b.cname, sizeof b.cname, "RT_5");
    b.msg_number = 1;
    b.response_us = 3000;
    b.port = 2;
    plan.slots = {a, b};
    plan.gap_div_2 = 39;
    EXPECT_EQ(rtn_slot_definitions(plan, "RTN1_3"),
              "#define RT_5_MSG_OFFSET_2  1500\n#define RT_5_MSG_OFFSET_1_R  3000\n#define RTN1_3_MSG_GAP_DIV_2  39\n");
}
