// The CAN node-id registry: a clash is the same node id on the same port, reported
// against the first registration; the registry holds 127 entries.
#include <gtest/gtest.h>

#include <string>

#include "can/can_setup.h"

TEST(CanNodeIdRegistry, ClashesByNodeAndPortAndItsCapacity) {
    reset_node_id_registry();
    std::string clash;
    EXPECT_EQ(register_node_id(5, 0, "FIRST", clash), 0);
    EXPECT_EQ(register_node_id(5, 1, "OTHER_PORT", clash), 0);
    EXPECT_EQ(register_node_id(6, 0, "OTHER_NODE", clash), 0);
    EXPECT_EQ(register_node_id(5, 0, "SECOND", clash), 1);
    EXPECT_EQ(clash, "FIRST");
    clash.clear();
    EXPECT_EQ(register_node_id(5, 0, "THIRD", clash), 1);
    EXPECT_EQ(clash, "FIRST");
    // 5 entries so far; fill up to 127, then a clashing 128th is neither stored nor checked.
    for (int k = 0; k < 122; ++k) {
        const std::string name = std::to_string(k) + "_NODE";
        EXPECT_EQ(register_node_id(200 + k, 3, name, clash), 0);
    }
    clash.clear();
    EXPECT_EQ(register_node_id(5, 0, "LATE", clash), 0);
    EXPECT_TRUE(clash.empty());
    reset_node_id_registry();
    EXPECT_EQ(register_node_id(5, 0, "AGAIN", clash), 0);
    reset_node_id_registry();
}
