// Exact generated text of the protective relay on blocks made from the built-in
// template: the four levels in their order with their own setpoints, delays and
// timers, the relay-function gate and the enable rule.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <cstdio>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "blocks/blk_gen_protect.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "template_lib.h"

namespace {
// Its content is not used by this file; a field counts as connected because its producer points
// here and is not null.
field_rec producer_field;

// Fixture that builds a relay block whose generated text can be read without a table of values:
// make gives the fields their own names as text, and level_text and levels_text below compose the
// same names into the expected code.
class ProtectGen : public gen_fixture {
protected:
    ProtectGen() : gen_fixture({.autorun = false}) {}

    // Every field's value text is its own name in lower case, so the text shows which
    // field each line uses; fields in `connected` get a producer.
    block_rec& make(const field_values& v, const field_names& connected) {
        block.name = "GEN.RLY";
        block.cname = "GEN_RLY";
        block.fields.clear();
        // The steps for one field run from general to particular: the lower-case name, the quoted
        // rate text for the first field, the producer, and last the value given by the test, which
        // replaces whatever was set before. The cast to unsigned char is needed because tolower is
        // undefined for negative values.
        add_template_fields(block, "PROTECTRLY", [&](field_rec& f, const template_field*, int pos, int) {
            for (char c : f.name) f.value.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
            if (pos == 0) f.value = "\"160\"";
            if (connected.count(f.name) != 0) f.producer = &producer_field;
            auto it = v.find(f.name);
            if (it != v.end()) f.value = it->second;
        });
        return block;
    }
    std::string code() const { return code_.text(); }

    block_rec block;
};

// One level as the relay is described: dropout level tr2, pickup while the output is
// clear, dropout while it is set.
std::string level_text(bool low, const std::string& p, const std::string& d, const std::string& o,
                       const std::string& tp, const std::string& td, const std::string& dp, const std::string& dd) {
    // The time step is 0.16 s, matching the "160" that make puts in the first field.
    const std::string dt = rclookup(0.16), zero = rclookup(0.0);
    // The timer part shared by pickup and dropout. While the condition holds, the timer grows by
    // one step per pass; once it has reached the delay it is held there, the opposite timer is
    // cleared and the output changes. With a delay of 0.4 the passes leave 0.16, 0.32 and 0.48,
    // and the fourth switches. If the condition fails, the timer restarts from zero.
    auto timed = [&](const std::string& timer, const std::string& delay, const std::string& other,
                     const char* state) {
        return "         {\n"
               "         if (REAL_GEQ(" + timer + "," + delay + "))\n"
               "            {\n"
               "            " + timer + " = " + delay + ";\n"
               "            " + other + " = " + zero + ";\n"
               "            " + o + " = " + state + ";\n"
               "            }\n"
               "         else\n"
               "            " + timer + " = REAL_ADD(" + timer + "," + dt + ");\n"
               "         }\n"
               "      else\n"
               "         " + timer + " = " + zero + ";\n";
    };
    // tr2 keeps the dropout level from crossing the pickup level. For a low level it is the larger
    // of the two: pickup 10 and dropout 12 give 12, but dropout 8 gives 10. For a high level it is
    // the smaller.
    return std::string(low ? "   if (REAL_LES(" : "   if (REAL_GTR(") + d + "," + p + "))\n" +
           "      tr2 = " + p + ";\n   else\n      tr2 = " + d + ";\n" +
           "   if (" + o + " == FALSE)\n      {\n" +
           (low ? "      if (REAL_LEQ(tr1," : "      if (REAL_GEQ(tr1,") + p + "))\n" + timed(tp, dp, td, "TRUE") +
           "      }\n   else\n      {\n" + (low ? "      if (REAL_GTR(tr1,tr2))\n" : "      if (REAL_LES(tr1,tr2))\n") +
           timed(td, dd, tp, "FALSE") + "      }\n";
}

std::string levels_text() {
    // The warning levels share one pair of delays and the alarm levels another, while setpoints,
    // outputs and timers are separate for each level. level_ok comes last because it reads the
    // four outputs of the same pass.
    return level_text(true, "lo_wrn_pu", "lo_wrn_do", "lo_wrn_out", "lw_pu_tm", "lw_do_tm", "wrn_pu_dly", "wrn_do_dly") +
           level_text(false, "hi_wrn_pu", "hi_wrn_do", "hi_wrn_out", "hw_pu_tm", "hw_do_tm", "wrn_pu_dly", "wrn_do_dly") +
           level_text(true, "lo_alm_pu", "lo_alm_do", "lo_alm_out", "la_pu_tm", "la_do_tm", "alm_pu_dly", "alm_do_dly") +
           level_text(false, "hi_alm_pu", "hi_alm_do", "hi_alm_out", "ha_pu_tm", "ha_do_tm", "alm_pu_dly", "alm_do_dly") +
           "   if((lo_wrn_out==TRUE)||(hi_wrn_out==TRUE)||(lo_alm_out==TRUE)||(hi_alm_out==TRUE))\n"
           "      level_ok = FALSE;\n   else\n      level_ok = TRUE;\n";
}

TEST_F(ProtectGen, RelayTextByEnableAndRelayFunctionEnable) {
    // The other branch of the ENABLE test: the outputs are cleared and level_ok is set TRUE, so a
    // relay switched off reports no trouble. The timers are not touched here.
    const std::string gate_off =
        "  }\nelse\n  {\n  lo_wrn_out = FALSE;\n  hi_wrn_out = FALSE;\n  lo_alm_out = FALSE;\n"
        "  hi_alm_out = FALSE;\n  level_ok = TRUE;\n  }\n";
    // The two enables act differently. B_ENABLE encloses the whole block, or removes it when it is
    // the constant FALSE, even with ENABLE connected. ENABLE is tested only when connected, and
    // then after tr1 has been loaded; as a constant, FALSE included, it leaves the levels without
    // a test.
    const struct {
        const char* what;
        std::map<std::string, std::string> values;
        std::set<std::string> connected;
        std::string expected;
    } rows[] = {
        {"ENABLE connected", {{"B_ENABLE", "TRUE"}}, {"ENABLE"},
         "tr1 = input;\nif (enable == TRUE)\n   {\n" + levels_text() + gate_off},
        {"ENABLE the constant FALSE is not tested", {{"B_ENABLE", "TRUE"}, {"ENABLE", "FALSE"}}, {},
         "tr1 = input;\n" + levels_text()},
        {"B_ENABLE connected", {}, {"B_ENABLE"},
         "if (b_enable == TRUE)  {\ntr1 = input;\n" + levels_text() + "}\n"},
        {"B_ENABLE the constant FALSE", {{"B_ENABLE", "FALSE"}}, {"ENABLE"}, ""},
    };
    for (const auto& r : rows) {
        captured out;
        output_streams.current_block = out.file();
        generate_as_coded(make(r.values, r.connected));
        EXPECT_EQ(out.text(), r.expected) << r.what;
    }
}
}  // namespace
