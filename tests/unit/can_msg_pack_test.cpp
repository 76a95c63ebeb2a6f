// The boolean pack and unpack blocks as the registry generates them: their B_ENABLE
// rule comes from the registry's row, around the block's own code.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <deque>
#include <string>

#include "generators.h"

namespace {
class CanMsgPack : public gen_fixture {
protected:
    CanMsgPack() : gen_fixture({.streams = s_code}) {}

    // A block of `type` whose fields read their own names; B_ENABLE reads `enable`,
    // fed by another block when `connected`.
    block_rec& make(const char* type, const char* enable, bool connected) {
        block_rec& b = blocks_.emplace_back();
        b.name = std::string(type) + "_BLK";
        b.cname = "C1";
        add_template_fields(b, type, [&](field_rec& f, const template_field*, int pos, int) {
            f.value = pos == 0 ? "\"10\"" : f.name == "B_ENABLE" ? enable : f.name;
            if (connected && f.name == "B_ENABLE") f.producer = &producer_;
        });
        return b;
    }

    std::deque<block_rec> blocks_;
    field_rec producer_;
};

// B_PACK8 sets bit k-1 of I_OUT from B_IN_k; B_UNPACK8 sets B_OUT_k from bit k-1 of INPUT.
std::string pack_code() {
    std::string s = "   if(B_IN_1)\n      I_OUT = B_IN_1;\n   else\n      I_OUT = 0;\n";
    for (int k = 2; k <= 8; ++k) {
        char line[80];
        std::snprintf(line, sizeof line, "   if(B_IN_%d)\n      I_OUT += 0x%02X;\n", k, 1u << (k - 1));
        s += line;
    }
    return s;
}
std::string unpack_code() {
    std::string s;
    for (int k = 1; k <= 8; ++k) {
        char line[160];
        const unsigned m = 1u << (k - 1);
        std::snprintf(line, sizeof line,
                      "   if((INPUT & 0x%02X) == 0x%02X)\n      B_OUT_%d = TRUE;\n   else\n      B_OUT_%d = FALSE;\n", m,
                      m, k, k);
        s += line;
    }
    return s;
}

TEST_F(CanMsgPack, EnableRuleOfTheRegistryWrapsWritesOrSuppressesTheCode) {
    const struct {
        const char* type;
        const char* enable;
        bool connected;
        std::string written;
    } rows[] = {
        {"B_PACK8", "TRUE", false, pack_code()},
        {"B_PACK8", "EN_SIG", true, "if (EN_SIG == TRUE)  {\n" + pack_code() + "}\n"},
        {"B_PACK8", "FALSE", false, ""},
        {"B_UNPACK8", "TRUE", false, unpack_code()},
        {"B_UNPACK8", "EN_SIG", true, "if (EN_SIG == TRUE)  {\n" + unpack_code() + "}\n"},
        {"B_UNPACK8", "FALSE", false, ""},
    };
    for (const auto& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        block_rec& b = make(r.type, r.enable, r.connected);
        ASSERT_TRUE(generate_block(r.type, b, code_pass::groups)) << r.type;
        EXPECT_EQ(code.text(), r.written) << r.type << " B_ENABLE " << r.enable;
    }
}
}  // namespace
