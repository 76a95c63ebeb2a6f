// The alarm and event list on LATCH_AE blocks built from the library template: the
// event status of a block in the description, its handles and table row, and the
// cases of the generated event walk with their bound on a service tool's index.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <string>
#include <vector>

#include "blocks/blk_latch_ae.h"
#include "core/blocktree.h"
#include "core/sys_info.h"
#include "service/latch_ae_list.h"
#include "service/sid_build.h"
#include "service/hmi.h"
#include "service/sid_xml.h"

namespace {

std::string crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

class LatchAeList : public gen_fixture {
protected:
    LatchAeList() : gen_fixture({.streams = s_hdr | s_init}) {}
    void SetUp() override {
        gen_fixture::SetUp();
        reset_latch_ae_state();
        reset_latch_ae_list();
        reset_sid_build();
        reset_hmi_state();
        reset_block_tree();
        sys_security_levels[sec_rd] = 4;
        sys_security_levels[sec_wr] = 7;
        producer_.refname = "SRC.OUT";
        output_streams.tmp_qxsp = qxsp_.file();
        sid_writer.out = sid_.file();
    }
    void TearDown() override {
        output_streams.tmp_qxsp = nullptr;
        reset_sid_build();
        reset_hmi_state();
        reset_latch_ae_list();
        reset_latch_ae_state();
        reset_block_tree();
        reset_sys_info();
        gen_fixture::TearDown();
    }

    // A LATCH_AE block in the tree with `instances` inputs; inputs in `wired` are
    // connected; it gets the next event number unless `numbered` is false.
    block_rec& make(const std::string& name, const field_values& vals, int instances, const field_names& wired,
                    bool numbered = true) {
        block_rec* b = insert_block(name);
        b->cname = dots_to_underscores(name);
        add_named_fields(*b, "LATCH_AE", vals, instances, wired, producer_, "w_");
        name_fields_after_block(*b);
        if (numbered) assign_event_number(*b);
        return *b;
    }

    captured qxsp_, sid_;
    field_rec producer_;
};

TEST_F(LatchAeList, EventStatusWithEventsAndSystemEvents) {
    block_rec& b = make("AL.ANN",
                        {{"COM_1_1", "\"Pump\""}, {"COM_2_1", "\"trip\""}, {"SEV_1", "0"}, {"BASE_SEV", "300"},
                         {"SEV_2", "800"}},
                        2, {"REAL_TIME", "IN_2"});
    EXPECT_EQ(sid_latch_ae_events("LATCH_AE", &b, nullptr), 1);
    auto event = [](int id, const char* text, const char* a, const char* c, const char* d) {
        return std::vector<std::string>{"\t<Event Identifier=\"" + std::to_string(id) + "\">",
                                        std::string("\t\t<Constant>") + text + "</Constant>",
                                        std::string("\t\t<Constant>") + a + "</Constant>",
                                        std::string("\t\t<Constant>") + c + "</Constant>",
                                        std::string("\t\t<Constant>") + d + "</Constant>",
                                        "\t</Event>"};
    };
    std::vector<std::string> expected = {
        "<EventStatus Name=\"ANN\">",
        "\t<CommunicationProperties>",
        "\t\t<Quillon Handle=\"3234103297\"/>",  // 0xC0C48001: event number 1, read level 4
        "\t</CommunicationProperties>",
        "\t<StateCommunicationProperties>",
        "\t\t<Quillon Handle=\"2230321152\"/>",  // 0x84F00000: writable INTEGER, row 0
        "\t</StateCommunicationProperties>",
        "\t<Security Operation=\"Read\" Level=\"4\"/>",
        "\t<Security Operation=\"Write\" Level=\"7\"/>",
        "\t<Attribute Name=\"Time\" IsConst=\"false\">",
        "\t\t<QXTime Type=\"DateTime\"/>",
        "\t</Attribute>",
        "\t<Attribute Name=\"Severity\" IsConst=\"true\">",
        "\t\t<Integer Size=\"32\"/>",
        "\t</Attribute>",
        "\t<Attribute Name=\"Category\" IsConst=\"true\">",
        "\t\t<Integer Size=\"32\"/>",
        "\t</Attribute>",
        "\t<Attribute Name=\"KEP source\" IsConst=\"true\">",
        "\t\t<String/>",
        "\t</Attribute>",
    };
    for (const auto& e : {event(1, "Pump trip", "300", "0", "AL.ANN.SEL_1"), event(2, "SRC.OUT", "800", "0", "AL.ANN.SEL_2"),
                          event(3, "Reset command activated", "1", "1", "AL.ANN"),
                          event(4, "All events cleared", "1", "2", "AL.ANN"),
                          event(5, "Acknowledge command activated", "1", "3", "AL.ANN")})
        expected.insert(expected.end(), e.begin(), e.end());
    expected.push_back("</EventStatus>");
    EXPECT_EQ(sid_.text(), crlf(expected));
    // The state counter's table row, the run's first.
    EXPECT_EQ(init_.text(), "   {4,        7,         &STATE_CNT},//AL.ANN.STATE_CNT(0)\n");
    EXPECT_EQ(hmi_handle_count, 1);
}

TEST_F(LatchAeList, ReadLevelSystemEventsAndDisabledBlocks) {
    // RD_SEC 9 and no real-time input: the level is in the handle, no system events.
    block_rec& b = make("AL.B", {{"RD_SEC", "9"}}, 1, {});
    EXPECT_EQ(sid_latch_ae_events("LATCH_AE", &b, nullptr), 1);
    const std::string t = sid_.text();
    EXPECT_NE(t.find("<Quillon Handle=\"3234430977\"/>"), std::string::npos) << t;  // 0xC0C98001
    EXPECT_NE(t.find("<Security Operation=\"Read\" Level=\"9\"/>"), std::string::npos) << t;
    EXPECT_NE(t.find("<Constant>AL.B.IN_1</Constant>"), std::string::npos) << t;  // the input's own name
    EXPECT_EQ(t.find("Identifier=\"2\""), std::string::npos) << t;
    // AE off: nothing described, no handle.
    block_rec& off = make("AL.C", {{"AE_ENABLE", "FALSE"}}, 1, {});
    const size_t before = sid_.text().size();
    EXPECT_EQ(sid_latch_ae_events("LATCH_AE", &off, nullptr), 0);
    EXPECT_EQ(sid_.text().size(), before);
    EXPECT_EQ(hmi_handle_count, 1);
}

TEST_F(LatchAeList, DescriptionOver80CharactersEndsTheRun) {
    block_rec& b = make("AL.D", {{"COM_1_1", "\"" + std::string(81, 'x') + "\""}}, 1, {});
    EXPECT_EXIT(
        {
            dup2(2, 1);
            sid_latch_ae_events("LATCH_AE", &b, nullptr);
        },
        ::testing::ExitedWithCode(2), "may not exceed 80 characters");
}

// Cases only for blocks with AE and the block enabled; RST on and ACKN off give the
// reset groups with the events n + 1 and n + 2, the second answering index 1 only
// while the first is present.
TEST_F(LatchAeList, WalkCasesAndIndexBound) {
    make("A1", {{"RST", "TRUE"}, {"ACKN", "FALSE"}}, 3, {"REAL_TIME"});
    make("A2", {{"AE_ENABLE", "FALSE"}}, 1, {});
    make("A3", {{"B_ENABLE", "FALSE"}}, 1, {}, false);
    gen_GetNextLatchAEInfo();
    gen_GetNextLatchAEInfo();  // once per run
    const std::string q = qxsp_.text();
    EXPECT_EQ(count(q, "      case "), 2) << q;
    EXPECT_TRUE(has(q, "      case 1:\n         for (iNumActiveEvents=0; iNumActiveEvents < 3; ++iNumActiveEvents)\n"))
        << q;
    EXPECT_TRUE(has(q, "         if ((RST_TIME.sec > 0))//RST_TIME\n            ++iNumActiveEvents;\n"
                       "         if ((LATCH_R_TM.sec > 0))//LATCH_R_TM\n            ++iNumActiveEvents;\n\n"))
        << q;
    EXPECT_TRUE(has(q, "            index -= numSystemAlarms;\n            if (index >= 3)\n"
                       "               return FALSE;\n            if (A1_nIndex[index] > 0)\n"))
        << q;
    EXPECT_TRUE(has(q, "         if ((index <= 0) && (RST_TIME.sec > 0))//RST_TIME\n            {\n"
                       "            *pEventID   = 4;\n"))
        << q;
    EXPECT_TRUE(has(q, "         if ((index <= (RST_TIME.sec > 0)) && (LATCH_R_TM.sec > 0))//LATCH_R_TM\n            {\n"
                       "            *pEventID   = 5;\n"))
        << q;
    EXPECT_FALSE(has(q, "ACKN_TIME")) << q;
    EXPECT_EQ(count(hdr_.text(), "extern short GetNextLatchAEInfo("), 1);
}

TEST_F(LatchAeList, EventNumbersBeyondTheSwitchAreRefused) {
    for (int i = 0; i < k_latch_ae_event_number_max; ++i) assign_event_number(*insert_block("SKIP" + std::to_string(i)));
    make("LAST", {}, 1, {});
    EXPECT_EXIT(
        {
            dup2(2, 1);
            gen_GetNextLatchAEInfo();
        },
        ::testing::ExitedWithCode(2), "LATCH_AE block LAST has the event number 256");
}

}  // namespace
