// The table through which the I/O node generators register their data messages for
// the slot allocation of a real-time network, and the count of the controller's
// transmit messages per rate group.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "can/fx_node.h"
#include "core/blocktree.h"

namespace {

// The identifier is two characters longer than the name, which the length test below relies on.
// The count stored in the work slot comes back as the entry's port: 1 for RTD, 2 for BI.
block_rec node_named(const std::string& name, int ntw_count) {
    block_rec b;
    b.name = name;
    b.cname = name + "_7";
    b.work[fx_work::node_ntw_count] = ntw_count;
    return b;
}

// EXPECT_EXIT matches its pattern against stderr only, so the child process sends its stdout there
// before the call that ends it.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

}  // namespace

TEST(FxNodeMsgTimer, EntriesStayContiguousWithTheirResponseTimes) {
    clear_node_msg_timer_table();
    const block_rec rtd = node_named("RTD", 1), bi = node_named("BI", 2);
    // The skipped call must leave no hole: RTD's message 2 is then found in entry 0 and BI's in
    // entry 1.
    register_node_msg_timer(0, 2, 1, rtd);  // a message without points: nothing
    register_node_msg_timer(40, 3, 2, rtd);
    register_node_msg_timer(20, 6, 1, bi);
    ASSERT_EQ(node_msg_timer_count, 2);
    const node_msg_timer_entry& a = node_msg_timer_table[0];
    EXPECT_EQ(std::string(a.block_name), "RTD");
    EXPECT_EQ(std::string(a.cname), "RTD_7");
    EXPECT_EQ(a.period_ms, 40);
    EXPECT_EQ(a.response_us, 1050);
    EXPECT_EQ(a.msg_number, 2);
    EXPECT_EQ(a.port, 1);
    const node_msg_timer_entry& b = node_msg_timer_table[1];
    EXPECT_EQ(b.response_us, 300);
    EXPECT_EQ(b.port, 2);
    EXPECT_EQ(node_msg_timer_table[2].period_ms, 0);

    // Periods to rate-group indexes; others count nowhere.
    const struct {
        int period, index;
    } groups[] = {{5, 8}, {10, 7}, {20, 6}, {40, 5}, {80, 4}, {160, 3}};
    for (const auto& g : groups) count_node_rate_group(g.period);
    // Neither period has a group, and the loop below checks all 11 counters, so a count landing
    // outside indexes 3 to 8 would show.
    count_node_rate_group(0);
    count_node_rate_group(1);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(rt_tx_msg_counts[i], i >= 3 && i <= 8 ? 1 : 0) << i;

    clear_node_msg_timer_table();
    EXPECT_EQ(node_msg_timer_count, 0);
    EXPECT_EQ(node_msg_timer_table[0].period_ms, 0);
    EXPECT_EQ(std::string(node_msg_timer_table[0].cname), "");
    EXPECT_EQ(rt_tx_msg_counts[6], 0);
}

TEST(FxNodeMsgTimer, AFullTableOrALongIdentifierEndsTheRun) {
    clear_node_msg_timer_table();
    const block_rec n = node_named("N", 1);
    // These calls fill the table to its last entry in the parent process, so the single call in
    // the child is the first without room.
    for (int i = 0; i < k_node_msg_timer_entries; ++i) register_node_msg_timer(20, 6, 1, n);
    EXPECT_EXIT((console_to_stderr(), register_node_msg_timer(20, 6, 1, n)), ::testing::ExitedWithCode(255),
                "ERROR: N: no room for its message 1 in the node message table");
    // Both exits give the same message, so the table is emptied here to leave the identifier's
    // length as the only cause of the second.
    clear_node_msg_timer_table();
    const block_rec long_name = node_named(std::string(58, 'L'), 1);  // its identifier has 60 characters
    EXPECT_EXIT((console_to_stderr(), register_node_msg_timer(20, 6, 1, long_name)), ::testing::ExitedWithCode(255),
                "no room for its message 1");
    clear_node_msg_timer_table();
}
