// Operator-display points of a generated application: the point list HMI_PT.xls read
// as a tab-separated file, and HmiDataVals / HmiDataName compiled against the
// controller headers and walked on the host after the application stored its values.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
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

// Values of every kind shown by HMI points: block outputs (read only) and tunables.
cdr_app hmi_app(const std::map<std::string, std::string>& sys = {{"FLASH_OPT", "4"}}) {
    cdr_app app;
    int id = 2;
    app.sys_info(sys)
        .block("ZMINUS1", "AIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "AIN.ZMINUS1"}})
        .block("ZMINUS1_I", "IIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "IIN.ZMINUS1_I"}})
        .block("ZMINUS1_B", "BIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "BIN.ZMINUS1_B"}})
        .block("LAG", "LG", id++, {{"RATEGRP", "\"20\""}, {"IN", "AIN.ZMINUS1"}, {"LAG_TAU", "*2.5"}})
        .block("A_TUNE", "LG.LAG_TAU", id++, {{"LO_LIM", "0.1"}, {"HI_LIM", "10.0"}})
        .block("SAMP_ITUNE", "SI", id++,
               {{"RATEGRP", "\"20\""}, {"IN", "IIN.ZMINUS1_I"}, {"ENBL_ENTER", "FALSE"}, {"TUNE", "*7"},
                {"LO_LIM", "-10"}, {"HI_LIM", "20"}, {"SAMPLE", "BIN.ZMINUS1_B"}})
        .block("I_TUNE", "SI.TUNE", id++, {{"LO_LIM", "-5"}, {"HI_LIM", "10"}})
        .block("SAMP_BTUNE", "SB", id++,
               {{"RATEGRP", "\"20\""}, {"IN", "BIN.ZMINUS1_B"}, {"TUNE", "*TRUE"}, {"SAMPLE", "BIN.ZMINUS1_B"}})
        .block("B_TUNE", "SB.TUNE", id++, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}})
        .block("S_NAME", "STR", id++, {{"RATEGRP", "\"20\""}, {"IN", "\"HELLO\""}})
        .block("T3_SEQ", "TV", id++,
               {{"RATEGRP", "\"20\""}, {"IN_1", "1"}, {"IN_2", "2"}, {"IN_3", "3"}, {"MAXDIFF_SP", "*5"},
                {"ALM_DLY", "100.0"}, {"ALLFAIL_EQ", "0"}, {"RST", "FALSE"}})
        .block("T_TUNE", "TV.MAXDIFF_SP", id++, {{"LO_LIM", "1.5"}, {"HI_LIM", "60"}})
        .block("HMI_PT", "P1.SPEED", id++,
               {{"VAR", "AIN.ZMINUS1"}, {"UNITS", "\"rpm\tx\""}, {"RD_SEC", "1"}, {"WR_SEC", "2"},
                {"MIN_VAL", "-100"}, {"MAX_VAL", "100"}}, {{"RPTnmspace", {{}}}})
        .block("HMI_PT", "P1.TAU", id++, {{"VAR", "LG.LAG_TAU"}, {"UNITS", "\"s\""}}, {{"RPTnmspace", {{}}}})
        .block("HMI_PT", "P2.COUNT", id++, {{"VAR", "SI.TUNE"}}, {{"RPTnmspace", {{}}}})
        .block("HMI_PT", "P2.FLAG", id++, {{"VAR", "SB.TUNE"}}, {{"RPTnmspace", {{}}}})
        .block("HMI_PT", "P2.NAME", id++, {{"VAR", "STR.S_NAME"}}, {{"RPTnmspace", {{}}}})
        .block("HMI_PT", "P2.DELAY", id++, {{"VAR", "TV.MAXDIFF_SP"}}, {{"RPTnmspace", {{}}}})
        .block("HMI_ENUM", "P3.STATE", id++, {{"VAR", "IIN.ZMINUS1_I"}, {"DFLT_MSG", "\"Else\""}},
               {{"RPTnmspace", {{}}}, {"RPT", {{{"MSG_", "\"Off\""}}, {{"MSG_", "\"On\""}}}}});
    return app;
}

// Stores each value, then prints every HmiDataVals row with its name and the value
// read through the row's address, by the kind the test names for that row.
const char* const k_walk_driver = R"(#include <stdio.h>
#include <string.h>
#include "qxos.h"
#include "serv.h"
#include "tmp_hdr.h"
int main(void) {
   int i;
   STORE
   for (i = 0; HmiDataVals[i].RdSec != -1; ++i) {
      const char *n = HmiDataName[i];
      const void *p = HmiDataVals[i].mr_value;
      printf("R|%d|%s|%d|%d|", i, n, HmiDataVals[i].RdSec, HmiDataVals[i].WrSec);
      KINDS
      printf("\n");
   }
   printf("END|%d|%d|%s|%d\n", i, sizeofHMIValueArray, HmiDataName[i], locSecurity[0].SecurityNum);
   return 0;
}
)";

TEST(HmiTables, PointListAndValueTableWalkedOnTheHost) {
    work_dir d;
    d.write("APP.CDR", hmi_app().text());
    // Old descriptions of this application are deleted; another application's stay.
    for (const char* f : {"APP 2020-01-02 03.04.05.sid", "APP 2020-01-02 03.04.05.unzipped.sid",
                          "APP 2020-01-02 03.04.05.a2l", "APPX 2020-01-02 03.04.05.sid", "APP.kepsid"})
        d.write(f, "x");
    const run_result run = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_FALSE(d.exists("APP 2020-01-02 03.04.05.sid"));
    EXPECT_FALSE(d.exists("APP 2020-01-02 03.04.05.unzipped.sid"));
    EXPECT_FALSE(d.exists("APP 2020-01-02 03.04.05.a2l"));
    EXPECT_TRUE(d.exists("APPX 2020-01-02 03.04.05.sid"));
    EXPECT_TRUE(d.exists("APP.kepsid"));

    // The point list: headings, then 11 tab-separated fields on every row.
    const std::vector<std::string> list = lines_of(d.read("HMI_PT.xls"));
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], "***Beginning of Ordered Application Handles***");
    EXPECT_EQ(list[1], "ORDER#\tDATA ITEM\tHANDLE\tMin\tMax\tUnits\tRd Level\tWr Level\tDatatype\tAccess\tBYTES");
    std::map<std::string, std::vector<std::string>> rows;
    for (size_t i = 2; i < list.size(); ++i) {
        const std::vector<std::string> cells = split(list[i], '\t');
        ASSERT_EQ(cells.size(), 11u) << list[i];
        rows[cells[1]] = cells;
    }
    // Unordered points sorted by reference; handle, limits, levels, type, access, bytes,
    // worked out from the layout: class (3 bits), type (5), region 0xF, row number.
    struct want_row {
        const char* ref;
        unsigned handle_high;  // the handle without its row number
        const char* min;
        const char* max;
        const char* units;
        const char* rd;
        const char* wr;
        const char* type;
        const char* access;
        const char* bytes;
    };
    const want_row want[] = {
        {"AIN.ZMINUS1", 0xC2F00000, "-100.000000", "100.000000", "rpm x", "1", "2", "FLOAT", "R", "4"},
        {"IIN.ZMINUS1_I", 0xC4F00000, "0.000000", "1.000000", "", "0", "0", "INT", "R", "4"},
        {"LG.LAG_TAU", 0x22F00000, "0.100000", "10.000000", "s", "0", "0", "FLOAT", "RW", "4"},
        {"SB.TUNE", 0x81F00000, "0.000000", "1.000000", "", "0", "0", "BOOL", "RW", "4"},
        {"SI.TUNE", 0xA4F00000, "-5.000000", "10.000000", "", "0", "0", "INT", "RW", "4"},
        {"STR.S_NAME", 0xD0F00000, "0.000000", "0.000000", "", "0", "0", "STRING", "R", "38"},
        {"TV.MAXDIFF_SP", 0x89F00000, "1.000000", "60.000000", "", "0", "0", "TIME", "RW", "8"},
    };
    ASSERT_EQ(rows.size(), std::size(want));
    std::vector<std::string> order;
    for (size_t i = 2; i < list.size(); ++i) order.push_back(split(list[i], '\t')[1]);
    std::vector<std::string> sorted;
    for (const want_row& w : want) sorted.push_back(w.ref);
    EXPECT_EQ(order, sorted);
    std::map<std::string, unsigned> handles;
    for (const want_row& w : want) {
        SCOPED_TRACE(w.ref);
        ASSERT_TRUE(rows.count(w.ref));
        const auto& r = rows[w.ref];
        EXPECT_EQ(r[0], "0");
        const unsigned handle = static_cast<unsigned>(std::stoul(r[2], nullptr, 16));
        EXPECT_EQ(handle & 0xFFF00000u, w.handle_high) << r[2];
        handles[w.ref] = handle;
        EXPECT_EQ(r[3], w.min);
        EXPECT_EQ(r[4], w.max);
        EXPECT_EQ(r[5], w.units);
        EXPECT_EQ(r[6], w.rd);
        EXPECT_EQ(r[7], w.wr);
        EXPECT_EQ(r[8], w.type);
        EXPECT_EQ(r[9], w.access);
        EXPECT_EQ(r[10], w.bytes);
    }

    // Walk the value table on the host: every row's address reads the stored value.
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"AIN.ZMINUS1", "12.5"}, {"IIN.ZMINUS1_I", "42"}, {"LG.LAG_TAU", "2.75"},
        {"SI.TUNE", "9"},        {"SB.TUNE", "1"},        {"TV.MAXDIFF_SP.sec", "33"}};
    std::string store;
    for (const auto& s : stored) store += field_ref(d, s.first) + " = " + s.second + ";\n   ";
    store += "strcpy(" + field_ref(d, "STR.S_NAME") + ", \"WORLD\");\n";
    const std::string kinds =
        "if (!strcmp(n, \"AIN.ZMINUS1\") || !strcmp(n, \"LG.LAG_TAU\")) printf(\"%g\", *(const REAL *)p);\n"
        "      else if (!strcmp(n, \"IIN.ZMINUS1_I\") || !strcmp(n, \"SI.TUNE\")) printf(\"%d\", *(const INTEGER *)p);\n"
        "      else if (!strcmp(n, \"SB.TUNE\")) printf(\"%u\", *(const QXBOOLEAN *)p);\n"
        "      else if (!strcmp(n, \"TV.MAXDIFF_SP\")) printf(\"%d\", ((const struct time_event *)p)->sec);\n"
        "      else if (!strcmp(n, \"STR.S_NAME\")) printf(\"%s\", (const char *)p);\n"
        "      else printf(\"?\");";
    std::string driver = replace_all(k_walk_driver, "STORE", store);
    driver = replace_all(driver, "KINDS", kinds);
    const app_build b = build_app(d, driver);
    ASSERT_TRUE(b.ok) << b.log;
    const run_result out = run_program(b.exe, {}, "", d);
    ASSERT_EQ(out.exit_code, 0) << out.output;

    const std::map<std::string, std::string> values = {
        {"AIN.ZMINUS1", "12.5"}, {"IIN.ZMINUS1_I", "42"}, {"LG.LAG_TAU", "2.75"}, {"SI.TUNE", "9"},
        {"SB.TUNE", "1"},        {"TV.MAXDIFF_SP", "33"}, {"STR.S_NAME", "WORLD"}};
    std::map<int, std::vector<std::string>> table;
    int end_rows = -1, size_value = -2;
    for (const std::string& line : lines_of(out.output)) {
        const std::vector<std::string> c = split(line, '|');
        if (c[0] == "R") table[std::stoi(c[1])] = c;
        if (c[0] == "END") {
            end_rows = std::stoi(c[1]);
            size_value = std::stoi(c[2]);
            EXPECT_EQ(c[3], "");       // HmiDataName ends with an empty name
            EXPECT_EQ(c[4], "-1");     // locSecurity holds only its end row
        }
    }
    EXPECT_EQ(end_rows, static_cast<int>(table.size()));
    EXPECT_EQ(size_value, end_rows);
    // Every point's handle names the row of its value: the low 20 bits are the row.
    for (const auto& [ref, handle] : handles) {
        SCOPED_TRACE(ref);
        const int row = static_cast<int>(handle & 0xFFFFFu);
        ASSERT_TRUE(table.count(row));
        EXPECT_EQ(table[row][2], ref);
        EXPECT_EQ(table[row][3], rows[ref][6]);
        EXPECT_EQ(table[row][4], rows[ref][7]);
    }
    // Every row of a value this test stored reads that value.
    int checked = 0;
    for (const auto& [row, c] : table) {
        auto v = values.find(c[2]);
        if (v == values.end()) continue;
        EXPECT_EQ(c.size() > 5 ? c[5] : "", v->second) << c[2] << " row " << row;
        ++checked;
    }
    EXPECT_GE(checked, static_cast<int>(values.size()));
}

}  // namespace
