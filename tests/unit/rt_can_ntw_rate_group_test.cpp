// The rate group of a real-time CAN network: that of its fastest node, never slower
// than 20 ms; list entries that name no block are passed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "can/fx_nodes.h"
#include "core/blocktree.h"
#include "gen_fixture.h"

TEST(RtCanNtwRateGroup, FastestNodeAndAtLeast20Ms) {
    const struct {
        const char* what;
        std::vector<int> node_groups;  // rate-group indexes: 3 is 160 ms, 8 is 5 ms
        int want;
    } rows[] = {{"no nodes", {}, 6},
                {"all nodes at 160 ms", {3, 3}, 6},
                {"a node at 10 ms", {5, 7}, 7},
                {"the fastest wins wherever it is listed", {8, 4, 7}, 8}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        reset_block_tree();
        std::vector<std::string> names;
        for (size_t k = 0; k < r.node_groups.size(); ++k) {
            std::string name = "N";
            name += std::to_string(k + 1);
            names.push_back(name);
            insert_block(names.back())->rategroup = r.node_groups[k];
        }
        insert_block("FAST")->rategroup = 9;  // not listed
        block_rec* ntw = insert_block("RTN");
        // The list holds the nodes, an empty entry and a name of no block.
        const size_t listed = names.size() + 2;
        add_template_fields(
            *ntw, "RT_CAN_NTW", [](field_rec& f, const template_field* tf, int, int) { f.value = default_of(tf); },
            [&](const template_field*, size_t) { return static_cast<int>(listed); });
        ASSERT_GT(ntw->field_count(), 24);
        std::vector<field_rec>& list = ntw->fields[24].instances;
        ASSERT_EQ(list.size(), listed);
        for (size_t k = 0; k < names.size(); ++k) {
            std::string quoted = "\"";
            quoted += names[k];
            quoted += '"';
            list[k].value = quoted;
        }
        list[names.size()].value = "";
        list[names.size() + 1].value = "\"GONE\"";
        assign_rt_can_ntw_rate_group("RT_CAN_NTW", ntw, nullptr);
        EXPECT_EQ(ntw->rategroup, r.want);
    }
    reset_block_tree();
}
