// Curve tables shown by HMI points: ArrayValuesHMI0 compiled against the controller
// headers and walked on the host, the array rows of HMI_PT.xls and the array handles
// of the point list and the description that name the ArrayValuesHMI0 rows.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {

using fields = std::map<std::string, std::string>;

fields rg20(fields f) {
    f["RATEGRP"] = "\"20\"";
    return f;
}

std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t at = line.find(sep); at != std::string::npos; at = line.find(sep, start)) {
        cells.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    cells.push_back(line.substr(start));
    return cells;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

const char* const k_tables =
    "% calibration tables\n"
    "CX = \n0, 10, 20, 40\n]\n"
    "CZ =\nMIN-10 MAX200 Upercent\n0 12.5\n21, 30]\n"
    "CZ2 =\n1 2 3 4\n]\n"
    "GX =\n0, 10\n]\n"
    "GY = \n0 5 10\n]\n"
    "GZ = \n0 1 2\n10 20 30\n]\n"
    "AX =\nUdeg\n0, 10, 20\n]\n";

cdr_app curves_app(const std::map<std::string, int>& orders = {}) {
    cdr_app app;
    app.sys_info({{"FLASH_OPT", "4"}});
    int id = 2;
    app.block("ZMINUS1", "V", id++, rg20({{"FEEDBACK", "V.ZMINUS1"}}));
    app.block("ZMINUS1_B", "B", id++, rg20({{"FEEDBACK", "B.ZMINUS1_B"}}));
    app.block("CAL_CURVE2", "K2", id++,
              rg20({{"X_IN", "V.ZMINUS1"}, {"NUM_PTS", "4"}, {"FILE", "t.txt"}, {"X_TABLE", "\"CX\""},
                    {"Z_TABLE", "\"CZ\""}}));
    app.block("CAL_CURVE2", "K2B", id++,
              rg20({{"X_IN", "V.ZMINUS1"}, {"NUM_PTS", "4"}, {"FILE", "t.txt"}, {"X_TABLE", "\"CX\""},
                    {"Z_TABLE", "\"CZ2\""}}));
    app.block("CAL_CURVE3", "K3", id++,
              rg20({{"X_IN", "V.ZMINUS1"}, {"Y_IN", "V.ZMINUS1"}, {"NUM_X_PTS", "2"}, {"NUM_Y_PTS", "3"},
                    {"FILE", "t.txt"}, {"X_TABLE", "\"GX\""}, {"Y_TABLE", "\"GY\""}, {"Z_TABLE", "\"GZ\""}}));
    app.block("A_CURVE2", "A2", id++,
              rg20({{"X_IN", "V.ZMINUS1"}, {"NUM_PTS", "3"}, {"FILE", "t.txt"}, {"X_TABLE", "\"AX\""},
                    {"SET_Z", "B.ZMINUS1_B"}, {"LD_DFLT", "B.ZMINUS1_B"}, {"SEL_X", "V.ZMINUS1"},
                    {"NEW_Z", "V.ZMINUS1"}, {"HI_LIM", "1.0"}, {"LO_LIM", "0.0"}, {"SLEW_RATE", "1.0"}}));
    for (const char* c : {"K2", "K2B", "K3", "A2"}) {
        fields f = {{"VAR", std::string(c) + ".HMI_VAL"}, {"MIN_VAL", "-50"}, {"MAX_VAL", "50"}, {"UNITS", "\"u\""}};
        if (orders.count(c)) f["ORDER"] = std::to_string(orders.at(c));
        app.block("HMI_PT", std::string("P.") + c, id++, f, {{"RPTnmspace", {{}}}});
    }
    return app;
}

const char* const k_walk = R"(#include <stdio.h>
#include "qxos.h"
#include "serv.h"
#include "tmp_hdr.h"
int main(void) {
   int i, j;
   for (i = 0; ArrayValuesHMI0[i].RdSec != -1; ++i) {
      const struct ArrayHMI *a = &ArrayValuesHMI0[i];
      printf("A|%d|%d|%d|%d|%g|%g|", (int)a->NumXPts, (int)a->zTable, a->RdSec, a->WrSec, a->min, a->max);
      for (j = 0; j < a->NumXPts; ++j) printf("%g ", a->DataVal[j]);
      printf("\n");
   }
   printf("END|%d|%d\n", i, numHMIblocks);
   return 0;
}
)";

TEST(HmiCurves, TablesOfCurvePointsWalkedOnTheHost) {
    work_dir d;
    d.write("t.txt", k_tables);
    d.write("APP.CDR", curves_app().text());
    const run_result run = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const app_build b = build_app(d, k_walk);
    ASSERT_TRUE(b.ok) << b.log;
    const run_result out = run_program(b.exe, {}, "", d);
    ASSERT_EQ(out.exit_code, 0) << out.output;
    // Points by reference: A2, K2, K2B (its X table is K2's, registered once), K3.
    // Each row: values, result-table flag, levels, limits (the HMI_PT's MIN_VAL and
    // MAX_VAL stand in for the adaptive values, 9e20 for a table without limits).
    EXPECT_EQ(out.output,
              "A|3|0|0|0|-9e+20|9e+20|0 10 20 \n"
              "A|3|1|0|0|-50|50|0 0 0 \n"
              "A|4|0|0|0|-9e+20|9e+20|0 10 20 40 \n"
              "A|4|1|0|0|-10|200|0 12.5 21 30 \n"
              "A|4|1|0|0|-9e+20|9e+20|1 2 3 4 \n"
              "A|2|0|0|0|-9e+20|9e+20|0 10 \n"
              "A|3|0|0|0|-9e+20|9e+20|0 5 10 \n"
              "A|6|1|0|0|-9e+20|9e+20|0 1 2 10 20 30 \n"
              "END|8|8\n");

    // Array rows of the point list: name, array handle (read only, region 2, the row
    // from 1), limits, units, type and size. The shared X table has no row of its own.
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines_of(d.read("HMI_PT.xls"))) {
        const auto cells = split(line, '\t');
        if (cells.size() == 11 && cells[8].rfind("Array[", 0) == 0) rows.push_back(cells);
    }
    const std::vector<std::vector<std::string>> want = {
        {"0", "P.A2_XTable", "c2200001", "-50.000000", "50.000000", "deg", "0", "0", "Array[3]", "RC", "12"},
        {"0", "P.A2", "c2200002", "-50.000000", "50.000000", "u", "0", "0", "Array[3]", "RW", "12"},
        {"0", "P.K2_XTable", "c2200003", "-50.000000", "50.000000", "", "0", "0", "Array[4]", "RC", "16"},
        {"0", "P.K2", "c2200004", "-10.000000", "200.000000", "percent", "0", "0", "Array[4]", "RC", "16"},
        {"0", "P.K2B", "c2200005", "-50.000000", "50.000000", "u", "0", "0", "Array[4]", "RC", "16"},
        {"0", "P.K3_XTable", "c2200006", "-50.000000", "50.000000", "", "0", "0", "Array[2]", "RC", "8"},
        {"0", "P.K3_YTable", "c2200007", "-50.000000", "50.000000", "", "0", "0", "Array[3]", "RC", "12"},
        {"0", "P.K3", "c2200008", "-50.000000", "50.000000", "u", "0", "0", "Array[6]", "RC", "24"},
    };
    EXPECT_EQ(rows, want);

    // Every array item of the description names by its handle (the row from 1) the
    // ArrayValuesHMI0 row walked above, whose table holds the item's initial values.
    // These tables live in RAM, not in the calibration section, so no storage slot
    // was recorded for them and the items carry no Address.
    const std::vector<std::string> walked = lines_of(out.output);
    std::string sid_name;
    for (const std::string& f : d.list())
        if (f.size() > 13 && f.compare(f.size() - 13, 13, ".unzipped.sid") == 0) sid_name = f;
    ASSERT_FALSE(sid_name.empty());
    const std::string plain = d.read(sid_name);
    auto between = [](const std::string& text, size_t from, const std::string& open, const std::string& close) {
        const size_t a = text.find(open, from);
        if (a == std::string::npos) return std::string();
        const size_t b = text.find(close, a + open.size());
        return text.substr(a + open.size(), b - a - open.size());
    };
    std::map<std::string, std::string> named;  // item name -> values of its row
    for (size_t at = plain.find("<DataItem Name=\""); at != std::string::npos;
         at = plain.find("<DataItem Name=\"", at + 1)) {
        const std::string item = plain.substr(at, plain.find("</DataItem>", at) - at);
        if (item.find("<Array Size=\"") == std::string::npos) continue;
        const std::string name = between(item, 0, "<DataItem Name=\"", "\"");
        SCOPED_TRACE(name);
        EXPECT_EQ(item.find("Address="), std::string::npos) << item;
        const unsigned handle = static_cast<unsigned>(std::stoul(between(item, 0, "Handle=\"", "\"")));
        const size_t row = handle & 0xFFFFFu;
        ASSERT_GE(row, 1u);
        ASSERT_LE(row, walked.size() - 1);
        const std::vector<std::string> cells = split(walked[row - 1], '|');
        ASSERT_EQ(cells.size(), 8u) << walked[row - 1];
        EXPECT_EQ(between(item, 0, "<Array Size=\"", "\""), cells[1]);
        std::vector<double> table, initial;
        std::istringstream t(cells[7]), v(between(item, 0, "<InitialValue>", "</InitialValue>"));
        for (double x; t >> x;) table.push_back(x);
        for (double x; v >> x;) initial.push_back(x);
        EXPECT_EQ(initial, table);
        named[name] = cells[7];
    }
    // One item per table published: K2B's X table is K2's.
    EXPECT_EQ(named, (std::map<std::string, std::string>{{"A2_XTable", "0 10 20 "},
                                                         {"A2", "0 0 0 "},
                                                         {"K2_XTable", "0 10 20 40 "},
                                                         {"K2", "0 12.5 21 30 "},
                                                         {"K2B", "1 2 3 4 "},
                                                         {"K3_XTable", "0 10 "},
                                                         {"K3_YTable", "0 5 10 "},
                                                         {"K3", "0 1 2 10 20 30 "}}));
}

TEST(HmiCurves, OrderedCurvePointsRepeatTheirBreakpointRows) {
    work_dir d;
    d.write("t.txt", k_tables);
    d.write("APP.CDR", curves_app({{"K2", 1}, {"K2B", 2}}).text());
    const run_result run = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string ram = d.read("tmp_ram.c");
    const size_t head = ram.find("const struct ArrayHMI ArrayValuesHMI0[] =\n   {\n");
    ASSERT_NE(head, std::string::npos) << ram;
    const size_t end = ram.find("   {-1,-1,(REAL *)NULL, 0},\n   };\n", head);
    ASSERT_NE(end, std::string::npos);
    // Ordered: the X row of a 2-D table twice, for a new and for a shared table alike;
    // a 3-D table's rows once each.
    const std::string rows = ram.substr(head + 46, end - head - 46);
    const std::string mm = ", RCminus_900000000000000000000_0, RC_900000000000000000000_0},\n";
    EXPECT_EQ(count_of(rows, "   {0,0,(REAL *)&t_txtCX_CXtab, 4, 0" + mm), 4) << rows;
    EXPECT_EQ(count_of(rows, "(REAL *)&t_txtCZ_CZtab, 4, 1, RCminus_10_0, RC_200_0},\n"), 1) << rows;
    EXPECT_EQ(count_of(rows, "   {0,0,(REAL *)&t_txtGX_CXtab, 2,0" + mm), 1) << rows;
    EXPECT_EQ(count_of(rows, "   {0,0,(REAL *)&t_txtGZ_CZtab, 6,1" + mm), 1) << rows;
    EXPECT_TRUE(ram.find("const int numHMIblocks = 12;\n") != std::string::npos) << ram;
    // The point list: the ordered curve points under the array heading, the others after
    // the unordered heading.
    const std::string list = d.read("HMI_PT.xls");
    const size_t arrays = list.find("***Beginning of Ordered Array Handles***\n");
    const size_t unordered = list.find("***Beginning of UnOrdered application Handles***\n");
    ASSERT_NE(arrays, std::string::npos) << list;
    ASSERT_NE(unordered, std::string::npos) << list;
    EXPECT_LT(arrays, list.find("\tP.K2\t"));
    EXPECT_LT(list.find("\tP.K2B\t"), unordered);
    EXPECT_GT(list.find("\tP.A2\t"), unordered);
    EXPECT_NE(list.find("1\tP.K2_XTable\t"), std::string::npos) << list;
    EXPECT_NE(list.find("2\tP.K2B_XTable\t"), std::string::npos) << list;
}

}  // namespace
