// Operator-display points of a generated application: the point list HMI_PT.xls read
// as a tab-separated file, and HmiDataVals / HmiDataName compiled against the
// controller headers and walked on the host after the application stored its values.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {

// `from` must not be empty, since an empty pattern matches at each position and the loop would not
// end. Every occurrence is replaced, so a placeholder word may stand in the text only where it is
// meant to be filled.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a `to` that itself contains `from` is not
    // expanded a second time.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Empty cells are kept, so n separators give n + 1 cells: "a||b" becomes "a", "", "b", and an
// empty line becomes one empty cell. The tests rely on this when they count the fields of a row
// and compare blank units or an empty name.
std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t at = line.find(sep); at != std::string::npos; at = line.find(sep, start)) {
        cells.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    // The rest after the last separator is a cell too, even when it is empty; without this a line
    // with no separator would give no cells, and callers that read c[0] would index into nothing.
    cells.push_back(line.substr(start));
    return cells;
}

// A final newline adds no extra empty line, so the size of the result is the number of text lines,
// which the tests compare with headings plus rows.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Values of every kind shown by HMI points: block outputs (read only) and tunables.
cdr_app hmi_app(const std::map<std::string, std::string>& sys = {{"FLASH_OPT", "4"}}) {
    cdr_app app;
    // The ids count up in the order of the calls: from C++17 on, the object expression of a
    // chained call is evaluated before the arguments of that call, so each id++ comes after the
    // one before it.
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
               {{"RPTnmspace", {{}}}, {"RPT", {{{"MSG_", "\"Off\""}}, {{"MSG_", "\"On\""}}}}})
        // A quick-service list of values no HMI point shows as tunables, and a curve table.
        .block("QSERV_HDR", "QH", id++, {{"PROMPT", "\"Quick\""}, {"ENBL", "TRUE"}},
               {{"RPT", {{{"PROMPT_", "\"Input\""}, {"VAR_", "IIN.ZMINUS1_I"}},
                         {{"PROMPT_", "\"Flag\""}, {"VAR_", "BIN.ZMINUS1_B"}}}}})
        .block("QUICKSERV", "QS", id++, {{"RD_SEC", "3"}, {"WR_SEC", "4"}}, {{"RPT", {{{"HDR_", "\"QH\""}}}}})
        .block("CAL_CURVE2", "K2", id++,
               {{"RATEGRP", "\"20\""}, {"X_IN", "AIN.ZMINUS1"}, {"NUM_PTS", "2"}, {"FILE", "t.txt"},
                {"X_TABLE", "\"CX\""}, {"Z_TABLE", "\"CZ\""}})
        .block("HMI_PT", "P4.CURVE", id++, {{"VAR", "K2.HMI_VAL"}}, {{"RPTnmspace", {{}}}});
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
      printf("H|%d|%x\n", i, (unsigned)HmiDataHandles[i]);
   }
   ADDRESSES
   printf("END|%d|%d|%s|%d|%x\n", i, sizeofHMIValueArray, HmiDataName[i], locSecurity[0].SecurityNum,
          (unsigned)HmiDataHandles[i]);
   return 0;
}
)";

TEST(HmiTables, PointListAndValueTableWalkedOnTheHost) {
    work_dir d;
    d.write("APP.CDR", hmi_app().text());
    // Both tables hold two values, matching NUM_PTS of block K2; the point list below is expected
    // to show them as Array[2].
    d.write("t.txt", "CX =\n0, 10\n]\nCZ =\n1, 2\n]\n");
    // Old descriptions of this application are deleted; another application's stay.
    for (const char* f : {"APP 2020-01-02 03.04.05.sid", "APP 2020-01-02 03.04.05.unzipped.sid",
                          "APP 2020-01-02 03.04.05.a2l", "APPX 2020-01-02 03.04.05.sid", "APP.kepsid"})
        d.write(f, "x");
    const run_result run = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_FALSE(d.exists("APP 2020-01-02 03.04.05.sid"));
    EXPECT_FALSE(d.exists("APP 2020-01-02 03.04.05.unzipped.sid"));
    EXPECT_FALSE(d.exists("APP 2020-01-02 03.04.05.a2l"));
    // This name begins with the same letters as APP, so it shows that the deletion compares the
    // whole application name and not just a prefix. The next check does the same for a file of
    // this application that has no date in its name.
    EXPECT_TRUE(d.exists("APPX 2020-01-02 03.04.05.sid"));
    EXPECT_TRUE(d.exists("APP.kepsid"));

    // The point list: headings, then 11 tab-separated fields on every row.
    const std::vector<std::string> list = lines_of(d.read("HMI_PT.xls"));
    // Fatal on purpose, because the two headings are indexed next.
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], "***Beginning of Ordered Application Handles***");
    EXPECT_EQ(list[1], "ORDER#\tDATA ITEM\tHANDLE\tMin\tMax\tUnits\tRd Level\tWr Level\tDatatype\tAccess\tBYTES");
    // Rows are keyed by the reference in column 1. A reference listed twice would leave one entry
    // here, but the order check further down goes through the file again and would see it twice.
    std::map<std::string, std::vector<std::string>> rows;
    std::vector<std::string> arrays;
    for (size_t i = 2; i < list.size(); ++i) {
        const std::vector<std::string> cells = split(list[i], '\t');
        // The units of P1.SPEED contain a tab. The count stays at 11 only because the list shows
        // that tab as a blank, "rpm x"; a tab copied as it is would split the row into 12 cells.
        ASSERT_EQ(cells.size(), 11u) << list[i];
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. Array rows are kept apart because they belong to the curve point, have another
        // region in their handles and are compared as whole texts.
        if (cells[8].rfind("Array[", 0) == 0)
            arrays.push_back(cells[1] + " " + cells[2] + " " + cells[8]);
        else
            rows[cells[1]] = cells;
    }
    // The curve point: its breakpoint array and its lookup table, handles of region 2.
    const std::vector<std::string> want_arrays = {"P4.CURVE_XTable c2200001 Array[2]", "P4.CURVE c2200002 Array[2]"};
    EXPECT_EQ(arrays, want_arrays);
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
    // Top bytes split into 3 + 5 bits: 0xC2 is 110 00010, class 6 and type 2, a read-only FLOAT;
    // 0x22 is 001 00010, class 1 with the same type, the tunable one; 0x89 is 100 01001, class 4
    // and type 9, TIME. The read-only rows here all have class 6. The limits 0 and 1 of
    // IIN.ZMINUS1_I match the two texts of its enumeration, and the low limit 1.5 of the time
    // value appears as 1.000000. Keep the entries sorted by reference, as the order check compares
    // against them.
    const want_row want[] = {
        {"AIN.ZMINUS1", 0xC2F00000, "-100.000000", "100.000000", "rpm x", "1", "2", "FLOAT", "R", "4"},
        // Also listed under a quick-service header of read level 3: the levels of that list.
        {"IIN.ZMINUS1_I", 0xC4F00000, "0.000000", "1.000000", "", "3", "3", "INT", "R", "4"},
        {"LG.LAG_TAU", 0x22F00000, "0.100000", "10.000000", "s", "0", "0", "FLOAT", "RW", "4"},
        {"SB.TUNE", 0x81F00000, "0.000000", "1.000000", "", "0", "0", "BOOL", "RW", "4"},
        {"SI.TUNE", 0xA4F00000, "-5.000000", "10.000000", "", "0", "0", "INT", "RW", "4"},
        {"STR.S_NAME", 0xD0F00000, "0.000000", "0.000000", "", "0", "0", "STRING", "R", "38"},
        {"TV.MAXDIFF_SP", 0x89F00000, "1.000000", "60.000000", "", "0", "0", "TIME", "RW", "8"},
    };
    // With the lookup of each expected reference below, equal sizes mean there are no other rows:
    // BIN.ZMINUS1_B, which is shown only under the quick-service header, must not be listed.
    ASSERT_EQ(rows.size(), std::size(want));
    std::vector<std::string> order;
    // The order is taken from the file again, since the map sorts its keys itself and would hide a
    // wrong order. Array rows drop out because their references are not in the map.
    for (size_t i = 2; i < list.size(); ++i)
        if (rows.count(split(list[i], '\t')[1])) order.push_back(split(list[i], '\t')[1]);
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
        // The mask removes the low 20 bits, so the expectations do not depend on the row numbers
        // coder assigns. Those are checked later against the walked table.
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
    // The rows hold untyped pointers, so the generated C picks the cast by name; a name not
    // mentioned prints "?". The two REAL values, 12.5 and 2.75, are exact in binary, so %g prints
    // them back as the same text.
    const std::string kinds =
        "if (!strcmp(n, \"AIN.ZMINUS1\") || !strcmp(n, \"LG.LAG_TAU\")) printf(\"%g\", *(const REAL *)p);\n"
        "      else if (!strcmp(n, \"IIN.ZMINUS1_I\") || !strcmp(n, \"SI.TUNE\")) printf(\"%d\", *(const INTEGER *)p);\n"
        "      else if (!strcmp(n, \"SB.TUNE\")) printf(\"%u\", *(const QXBOOLEAN *)p);\n"
        "      else if (!strcmp(n, \"TV.MAXDIFF_SP\")) printf(\"%d\", ((const struct time_event *)p)->sec);\n"
        "      else if (!strcmp(n, \"STR.S_NAME\")) printf(\"%s\", (const char *)p);\n"
        "      else printf(\"?\");";
    // Every row's address is the storage of the field it names, as the symbol file lists it.
    const std::string init = d.read("tmp_init.c");
    const size_t names_at = init.find("const char *HmiDataName[] = \n{\n");
    // Fatal, because substr with npos as its start would throw.
    ASSERT_NE(names_at, std::string::npos);
    std::vector<std::string> names;
    for (const std::string& line : lines_of(init.substr(names_at, init.find("};", names_at) - names_at))) {
        // A name line is three blanks, a quote, the name, a quote and a comma: 4 characters before
        // the name and 2 after it. For SI.TUNE the line has 13 characters and 13 - 6 = 7 are kept.
        // The empty end entry has just 6 characters and is left out, so the index in `names` is
        // the row number in the table.
        if (line.rfind("   \"", 0) == 0 && line.size() > 6) names.push_back(line.substr(4, line.size() - 6));
    }
    // The system block's fields are not listed in the symbol file.
    std::string addresses;
    int unlisted = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string ref = sym_ref(d, "APP", names[i]);
        // An empty result means the symbol file does not have the name. Only system block fields
        // may be missing; they are counted so that the total at the end still covers each row.
        if (ref.empty()) {
            EXPECT_EQ(names[i].rfind("_MASTER._SYS_INFO.", 0), 0u) << names[i];
            ++unlisted;
            continue;
        }
        // Each listed name becomes one C statement that prints P, the row and 1 or 0. The
        // comparison is made by the compiled program, as only there do the addresses exist.
        addresses += "printf(\"P|" + std::to_string(i) + "|%d\\n\", HmiDataVals[" + std::to_string(i) +
                     "].mr_value == (void *)&" + ref + ");\n   ";
    }
    // The placeholders are filled one after another, each over the result of the one before, so
    // the inserted store text must not contain the words KINDS or ADDRESSES.
    std::string driver = replace_all(k_walk_driver, "STORE", store);
    driver = replace_all(driver, "KINDS", kinds);
    driver = replace_all(driver, "ADDRESSES", addresses);
    const app_build b = build_app(d, driver);
    ASSERT_TRUE(b.ok) << b.log;
    const run_result out = run_program(b.exe, {}, "", d);
    ASSERT_EQ(out.exit_code, 0) << out.output;

    const std::map<std::string, std::string> values = {
        {"AIN.ZMINUS1", "12.5"}, {"IIN.ZMINUS1_I", "42"}, {"LG.LAG_TAU", "2.75"}, {"SI.TUNE", "9"},
        {"SB.TUNE", "1"},        {"TV.MAXDIFF_SP", "33"}, {"STR.S_NAME", "WORLD"}};
    std::map<int, std::vector<std::string>> table;
    std::map<int, uint32_t> row_handles;
    int same_address = 0;
    // The two start values differ from each other and from any row count, so if the program prints
    // no END line both comparisons below fail instead of agreeing by chance.
    int end_rows = -1, size_value = -2;
    for (const std::string& line : lines_of(out.output)) {
        const std::vector<std::string> c = split(line, '|');
        // The cells of an R line are the mark, row, name, read level, write level and value, at
        // indexes 0 to 5.
        if (c[0] == "R") table[std::stoi(c[1])] = c;
        if (c[0] == "H") row_handles[std::stoi(c[1])] = static_cast<uint32_t>(std::stoul(c[2], nullptr, 16));
        if (c[0] == "P") {
            EXPECT_EQ(c[2], "1") << names.at(static_cast<size_t>(std::stoi(c[1])));
            ++same_address;
        }
        if (c[0] == "END") {
            end_rows = std::stoi(c[1]);
            size_value = std::stoi(c[2]);
            EXPECT_EQ(c[3], "");       // HmiDataName ends with an empty name
            EXPECT_EQ(c[4], "-1");     // locSecurity holds only its end row
            EXPECT_EQ(c[5], "0");      // HmiDataHandles ends with 0
        }
    }
    EXPECT_EQ(end_rows, static_cast<int>(table.size()));
    // Each row was either compared by address or is an unlisted system field. A name lost while
    // reading tmp_init.c would make this sum too small.
    EXPECT_EQ(same_address + unlisted, end_rows);
    // The generated size does not count the end row whose RdSec is -1.
    EXPECT_EQ(size_value, end_rows);
    // Every point's handle names the row of its value: the low 20 bits are the row.
    for (const auto& [ref, handle] : handles) {
        SCOPED_TRACE(ref);
        // For example, a handle 0xC2F00005 leads to row 5.
        const int row = static_cast<int>(handle & 0xFFFFFu);
        ASSERT_TRUE(table.count(row));
        EXPECT_EQ(table[row][2], ref);
        // Columns 6 and 7 of the point list are the read and write levels, so the file and the
        // compiled table must agree on them.
        EXPECT_EQ(table[row][3], rows[ref][6]);
        EXPECT_EQ(table[row][4], rows[ref][7]);
        // The table of row handles gives the controller the point's type and kind.
        EXPECT_EQ(row_handles[row], handle);
    }
    EXPECT_EQ(row_handles.size(), table.size());
    // Every row of a value this test stored reads that value.
    int checked = 0;
    for (const auto& [row, c] : table) {
        auto v = values.find(c[2]);
        if (v == values.end()) continue;
        EXPECT_EQ(c.size() > 5 ? c[5] : "", v->second) << c[2] << " row " << row;
        ++checked;
    }
    // At least, not exactly: a value may fill more than one row, and then each of its rows is
    // checked. That no point lacks a row was settled in the loop over the handles.
    EXPECT_GE(checked, static_cast<int>(values.size()));
}

// Faults of the points end the run with their messages; a tunable listed again under
// a disabled quick-service header, or an output shown twice, is no fault.
TEST(HmiTables, PointFaultsEndTheRun) {
    const cdr_group ns = {"RPTnmspace", {{}}};
    // Each text becomes one MSG_ entry of the RPT group, in the given order. The texts carry their
    // own quotes.
    auto msgs = [](std::vector<const char*> texts) {
        cdr_group g{"RPT", {}};
        for (const char* t : texts) g.instances.push_back({{"MSG_", t}});
        return g;
    };
    const struct {
        const char* what;
        // The id is passed by reference so that the added blocks continue the numbering of the
        // base application.
        std::function<void(cdr_app&, int&)> add;
        // An empty input makes the run use AUTORUN; otherwise the text is given to coder as the
        // answer to its question.
        const char* input;
        int exit_code;
        // Looked for anywhere in the output. An empty message is always found, so those cases
        // check the exit code alone.
        const char* message;
    } cases[] = {
        {"a tunable shown by a point and an enabled quick-service header",
         [&](cdr_app& a, int& id) {
             a.block("HMI_PT", "P.TAU", id++, {{"VAR", "LG.LAG_TAU"}}, {ns});
             a.block("QSERV_HDR", "QH", id++, {{"PROMPT", "\"Q\""}, {"ENBL", "TRUE"}},
                        {{"RPT", {{{"PROMPT_", "\"Tau\""}, {"VAR_", "LG.LAG_TAU"}}}}});
         },
         "", 2,
         "ERROR:  A duplicate alias has been detected for the tunable \"LG.LAG_TAU\".\n"
         "        Only one alias is allowed for a tunable value\n"
         "        (HMI_PT or QuickService or QuickConfigure).\n"},
        {"the same under a disabled header",
         [&](cdr_app& a, int& id) {
             a.block("HMI_PT", "P.TAU", id++, {{"VAR", "LG.LAG_TAU"}}, {ns});
             a.block("QSERV_HDR", "QH", id++, {{"PROMPT", "\"Q\""}, {"ENBL", "FALSE"}},
                        {{"RPT", {{{"PROMPT_", "\"Tau\""}, {"VAR_", "LG.LAG_TAU"}}}}});
         },
         "", 0, ""},
        {"an output shown by two points",
         [&](cdr_app& a, int& id) {
             // Both points show a block output, which is read only; the rule of one alias concerns
             // tunables. Equal read and write levels are accepted too.
             a.block("HMI_PT", "P.A", id++, {{"VAR", "AIN.ZMINUS1"}, {"RD_SEC", "3"}, {"WR_SEC", "3"}}, {ns});
             a.block("HMI_PT", "P.B", id++, {{"VAR", "AIN.ZMINUS1"}, {"RD_SEC", "5"}, {"WR_SEC", "5"}}, {ns});
         },
         "", 0, ""},
        {"a read level above the write level",
         [&](cdr_app& a, int& id) {
             a.block("HMI_PT", "P.A", id++, {{"VAR", "AIN.ZMINUS1"}, {"RD_SEC", "5"}, {"WR_SEC", "2"}}, {ns});
         },
         "", 2,
         "ERROR:  HMI_PT block -- P.A -- \n        RD_SEC must be less than or equal to the WR_SEC\n"},
        {"a point that shows no value",
         [&](cdr_app& a, int& id) { a.block("HMI_PT", "P.A", id++, {}, {ns}); }, "", 2, "P.A"},
        {"a gap in the order",
         [&](cdr_app& a, int& id) {
             a.block("HMI_PT", "P.A", id++, {{"VAR", "AIN.ZMINUS1"}, {"ORDER", "1"}}, {ns});
             a.block("HMI_PT", "P.B", id++, {{"VAR", "IIN.ZMINUS1_I"}, {"ORDER", "3"}}, {ns});
         },
         "", 2, "GAP IN ORDER: P.A has an order value of 1 .\n              P.B has an order value of 3.\n"},
        {"enumeration texts that repeat, the default text counted last",
         [&](cdr_app& a, int& id) {
             // The three texts count as 1 to 3 and the default text as 4, so "B" is found at RPT2
             // and RPT4. SI.TUNE runs from 0 to 2 in this application, which fits three texts, so
             // the repeated name is the only fault.
             a.block("HMI_ENUM", "P.E", id++, {{"VAR", "SI.TUNE"}, {"DFLT_MSG", "\"B\""}},
                     {ns, msgs({"\"A\"", "\"B\"", "\"C\""})});
         },
         "", 2,
         "ERROR:  HMI_ENUM \"P.E\".\n        Each name in the ENUM list must be unique\n"
         "        RPT2 = \"B\"   --  RPT4 = \"B\"\n"},
        {"an enumeration of a REAL value",
         [&](cdr_app& a, int& id) {
             a.block("HMI_ENUM", "P.E", id++, {{"VAR", "AIN.ZMINUS1"}}, {ns, msgs({"\"A\""})});
         },
         "", 2, "ERROR:  ENUM value must be from Integer or Boolean.\n  Block=P.E\n"},
        {"more texts than a writable boolean holds, continued",
         [&](cdr_app& a, int& id) {
             // The range 0 to 1 has two values against three texts. This is a warning and not an
             // error: the answer "y" lets the run go on and end with 0.
             a.block("HMI_ENUM", "P.E", id++, {{"VAR", "SB.TUNE"}}, {ns, msgs({"\"A\"", "\"B\"", "\"C\""})});
         },
         "y\n", 0, "WARNING:  ENUM count (3) differs in size from tunable range (0,1)\n  Block=P.E\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a directory and an application of its own, so nothing generated by one
        // case can affect the next.
        work_dir d;
        cdr_app app;
        int id = 2;
        app.sys_info({{"FLASH_OPT", "0"}})
            .block("ZMINUS1", "AIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "AIN.ZMINUS1"}})
            .block("ZMINUS1_I", "IIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "IIN.ZMINUS1_I"}})
            .block("ZMINUS1_B", "BIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "BIN.ZMINUS1_B"}})
            .block("LAG", "LG", id++, {{"RATEGRP", "\"20\""}, {"IN", "AIN.ZMINUS1"}, {"LAG_TAU", "*2.5"}})
            .block("A_TUNE", "LG.LAG_TAU", id++, {{"LO_LIM", "0.1"}, {"HI_LIM", "10.0"}})
            .block("SAMP_ITUNE", "SI", id++,
                   {{"RATEGRP", "\"20\""}, {"IN", "IIN.ZMINUS1_I"}, {"ENBL_ENTER", "FALSE"}, {"TUNE", "*1"},
                    {"LO_LIM", "0"}, {"HI_LIM", "2"}, {"SAMPLE", "BIN.ZMINUS1_B"}})
            .block("I_TUNE", "SI.TUNE", id++, {{"LO_LIM", "0"}, {"HI_LIM", "2"}})
            .block("SAMP_BTUNE", "SB", id++,
                   {{"RATEGRP", "\"20\""}, {"IN", "BIN.ZMINUS1_B"}, {"TUNE", "*TRUE"}, {"SAMPLE", "BIN.ZMINUS1_B"}})
            .block("B_TUNE", "SB.TUNE", id++, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}});
        c.add(app, id);
        d.write("APP.CDR", app.text());
        std::vector<std::string> args = {"APP"};
        if (c.input[0] == '\0') args.push_back("AUTORUN");
        const run_result run = run_coder(args, c.input, d);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

// A point on a momentary block's HMI_VAL: two rows per input, the input (written by a
// tool, levels WR_SEC and WR_SEC) and its output (read only), whatever its ORDER.
TEST(HmiTables, MomentaryInputsListTheirInputsAndOutputs) {
    work_dir d;
    cdr_app app;
    app.sys_info({{"FLASH_OPT", "4"}})
        .block("MOMNTARY_B", "MB", 2, {{"RATEGRP", "\"10\""}, {"TIME_OUT", "0.5"}},
               {{"RPT", {{{"IN_C_", "\"Start.pump\""}, {"IN_", "*FALSE"}}, {{"IN_C_", "\"Stop\""}, {"IN_", "*TRUE"}}}}})
        .block("B_TUNE", "MB.IN_1", 3, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}})
        .block("B_TUNE", "MB.IN_2", 4, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}})
        .block("HMI_PT", "P.MOM", 5, {{"VAR", "MB.HMI_VAL"}, {"RD_SEC", "1"}, {"WR_SEC", "2"}, {"UNITS", "\"x\""},
                                     {"ORDER", "5"}},
               {{"RPTnmspace", {{}}}});
    d.write("APP.CDR", app.text());
    const run_result run = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::vector<std::string> list = lines_of(d.read("HMI_PT.xls"));
    // Two headings and two rows for each of the two inputs. Fatal, because the loop below indexes
    // the rows directly.
    ASSERT_EQ(list.size(), 6u) << d.read("HMI_PT.xls");
    const std::string init = d.read("tmp_init.c");
    // The top byte 0x81 is 100 00001, class 4 and type 1, for a writable BOOL; 0xC1 is 110 00001,
    // class 6 with the same type, for the read-only output. Inputs show WR_SEC, 2, as their read
    // level, while outputs keep RD_SEC, 1.
    const struct {
        const char* ref;
        unsigned high;
        const char* units;
        const char* rd;
        const char* access;
    } want[] = {{"MB.IN_1", 0x81F00000, "x", "2", "RW"},
                {"MB.OUT_1", 0xC1F00000, "", "1", "R"},
                {"MB.IN_2", 0x81F00000, "x", "2", "RW"},
                {"MB.OUT_2", 0xC1F00000, "", "1", "R"}};
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].ref);
        const std::vector<std::string> c = split(list[2 + i], '\t');
        ASSERT_EQ(c.size(), 11u);
        // The order column stays 0 although the point asks for ORDER 5.
        EXPECT_EQ(c[0], "0");
        EXPECT_EQ(c[1], want[i].ref);
        const unsigned handle = static_cast<unsigned>(std::stoul(c[2], nullptr, 16));
        EXPECT_EQ(handle & 0xFFF00000u, want[i].high);
        // Both limits are blank even for the inputs, which have B_TUNE blocks with limits.
        EXPECT_EQ(c[3], "");
        EXPECT_EQ(c[4], "");
        EXPECT_EQ(c[5], want[i].units);
        EXPECT_EQ(c[6], want[i].rd);
        EXPECT_EQ(c[7], "2");
        EXPECT_EQ(c[8], "BOOL");
        EXPECT_EQ(c[9], want[i].access);
        EXPECT_EQ(c[10], "4");
        // The handle's row of HmiDataVals names the same field.
        EXPECT_NE(init.find("},//" + std::string(want[i].ref) + "(" + std::to_string(handle & 0xFFFFF) + ")\n"),
                  std::string::npos);
    }
}

}  // namespace
