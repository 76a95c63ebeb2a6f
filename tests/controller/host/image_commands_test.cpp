// The host controller's reading of its user's text: places of values from the
// symbol file and storage references, command lines, the values they give, and
// lines cut out of what standard input delivers in pieces.
#include <gtest/gtest.h>

#include <string>

#include "image_commands.h"

namespace {

using qximage::place;

TEST(ImageCommands, PlacesComeFromKnownTablesOnly) {
    struct Case {
        std::string ref;
        bool ok;
        std::string table;
        long index;
    } cases[] = {
        {"mr_r[3]", true, "mr_r", 3},         {"mr_t[0]", true, "mr_t", 0},       {"mw_b[12]", true, "mw_b", 12},
        {"mr_c[999999999]", true, "mr_c", 999999999},
        {"mr_c[1000000000]", false, "", 0},   // ten digits
        {"ll_c[0]", false, "", 0},            // a counter record, not a value
        {"ll_t[0]", false, "", 0},            {"mr_x[1]", false, "", 0},          {"mr_r[]", false, "", 0},
        {"mr_r[-1]", false, "", 0},           {"mr_r[1]x", false, "", 0},         {"mr_r3]", false, "", 0},
        {"mr_r[ 1]", false, "", 0},           {"", false, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ref);
        place p;
        ASSERT_EQ(qximage::place_of_ref("A.B", c.ref, p), c.ok);
        if (c.ok) {
            EXPECT_EQ(p.table, c.table);
            EXPECT_EQ(p.index, c.index);
            EXPECT_EQ(p.name, "A.B");
        }
    }
    place p;
    EXPECT_TRUE(qximage::parse_place("PV.ZMINUS1=mr_r:3", p));
    EXPECT_EQ(p.name + " " + p.table + " " + std::to_string(p.index), "PV.ZMINUS1 mr_r 3");
    EXPECT_FALSE(qximage::parse_place("=mr_r:3", p));
    EXPECT_FALSE(qximage::parse_place("A=ll_c:3", p));
    EXPECT_FALSE(qximage::parse_place("A=mr_r:", p));

    // The symbol file: only lines of a reference and a name.
    const auto symbols = qximage::symbols_of("LOOP.SYM:\n   mr_r[3]   PV.ZMINUS1\n   mr_t[0]   CON.UPDATE_T_1\n"
                                             "   mr_t count = 1\n   ll_c[0]   X.Y\n   mr_i[2] A.B extra\n");
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols.at("PV.ZMINUS1").table, "mr_r");
    EXPECT_EQ(symbols.at("CON.UPDATE_T_1").table, "mr_t");
}

TEST(ImageCommands, CommandsAndTheirValues) {
    qximage::command c = qximage::parse_command("  set LOOP.SP  42.5 ");
    EXPECT_EQ(c.what, qximage::command::set);
    EXPECT_EQ(c.names, std::vector<std::string>{"LOOP.SP"});
    EXPECT_EQ(c.value, "42.5");
    c = qximage::parse_command("show A.B mr_r[1]");
    EXPECT_EQ(c.what, qximage::command::show);
    EXPECT_EQ(c.names.size(), 2u);
    EXPECT_EQ(qximage::parse_command("show").names.size(), 0u);
    EXPECT_EQ(qximage::parse_command("   ").what, qximage::command::empty);
    for (const char *bad : {"set A.B", "set A.B 1 2", "SHOW", "quit"}) EXPECT_EQ(qximage::parse_command(bad).what, qximage::command::bad) << bad;

    float r = 0;
    EXPECT_TRUE(qximage::parse_real("-8.5", r));
    EXPECT_EQ(r, -8.5f);
    EXPECT_FALSE(qximage::parse_real("1.5x", r));
    EXPECT_FALSE(qximage::parse_real("", r));
    int32_t i = 0;
    EXPECT_TRUE(qximage::parse_integer("-2147483648", i));
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_FALSE(qximage::parse_integer("2147483648", i));
    EXPECT_FALSE(qximage::parse_integer("1.0", i));
    bool b = false;
    for (const char *t : {"1", "TRUE", "true"}) EXPECT_TRUE(qximage::parse_boolean(t, b) && b) << t;
    for (const char *f : {"0", "FALSE", "false"}) EXPECT_TRUE(qximage::parse_boolean(f, b) && !b) << f;
    EXPECT_FALSE(qximage::parse_boolean("yes", b));
}

TEST(ImageCommands, LinesComeWholeAndOverlongOnesGoWhole) {
    qximage::line_reader reader;
    std::string line;
    reader.add("sh", 2);
    EXPECT_FALSE(reader.next(line));
    reader.add("ow\nset A", 7);
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "show");
    EXPECT_FALSE(reader.next(line));
    // A line longer than any command, given in pieces, is dropped up to its end;
    // the line after it comes as it is.
    const std::string piece(1000, 'x');
    for (int k = 0; k < 6; ++k) reader.add(piece.data(), piece.size());
    reader.add("\nshow B\n", 8);
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "show B");
    EXPECT_FALSE(reader.next(line));
    reader.add("set C 1", 7);
    EXPECT_EQ(reader.rest(), "set C 1");
}

}  // namespace
