// Debug, quick-header and tuning tables of a generated application: the rows and
// texts coder writes, and the tables compiled against the controller headers and
// walked on the host after the application stored its start values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {

// An application with a tunable of every kind, a special tunable,
// a long block name and a quick-service and a quick-configure list.
cdr_app tables_app(const std::map<std::string, std::string>& sys = {{"FLASH_OPT", "4"}},
                   const std::string& platform_block = "") {
    // The order of the chain is part of the input: the system data comes first, then the platform
    // block if there is one, then the application's own blocks. Tests that need more append to the
    // returned app, as the service task test does with its INTERFACE block.
    cdr_app app;
    // The ids count up from 2 to 23 in the order the blocks are written, because C++17 evaluates
    // the object part of a chained call before that call's arguments. The platform block has the
    // fixed id 40 and the service task test adds one with 60, so a longer chain has to stay below
    // 40.
    int id = 2;
    app.sys_info(sys);
    // CPU_RZ5200 needs its own branch because it goes in as a CPU block with a second repeat list
    // holding one empty entry, where another platform is a plain CHASSIS block. An empty name adds
    // no platform block at all.
    if (platform_block == "CPU_RZ5200")
        app.block("CPU_RZ5200", "CPU", 40, {}, {{"RPT2", {{}}}});
    else if (!platform_block.empty())
        app.block(platform_block, "CHASSIS", 40);
    // A value that starts with an asterisk is a tunable, and each one here is followed by a tune
    // block named after it that gives its limits. ST and SI also carry narrower limits of their
    // own (0 to 40 and -10 to 20), so that the table checks can tell which pair was used. The
    // quick-service list QS names a header NOSUCH that no block defines; the tests expect the run
    // to succeed with one header in that list.
    app
        .block("ZMINUS1", "AIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "AIN.ZMINUS1"}})
        .block("ZMINUS1_I", "IIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "IIN.ZMINUS1_I"}})
        .block("ZMINUS1_B", "BIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "BIN.ZMINUS1_B"}})
        .block("S_NAME", "STR", id++, {{"RATEGRP", "\"20\""}, {"IN", "\"HELLO\""}})
        .block("LAG", "FILTER_OF_THE_MAIN_FUEL_VALVE", id++,
               {{"RATEGRP", "\"20\""}, {"IN", "AIN.ZMINUS1"}, {"LAG_TAU", "*2.5"}})
        .block("A_TUNE", "FILTER_OF_THE_MAIN_FUEL_VALVE.LAG_TAU", id++, {{"LO_LIM", "0.1"}, {"HI_LIM", "10.0"}})
        .block("SAMP_TUNE", "ST", id++,
               {{"RATEGRP", "\"20\""}, {"IN", "AIN.ZMINUS1"}, {"ENBL_ENTER", "TRUE"}, {"TUNE", "*5.0"},
                {"LO_LIM", "0.0"}, {"HI_LIM", "40.0"}, {"SAMPLE", "BIN.ZMINUS1_B"}})
        .block("A_TUNE", "ST.TUNE", id++, {{"LO_LIM", "-5.0"}, {"HI_LIM", "50.0"}})
        .block("SAMP_ITUNE", "SI", id++,
               {{"RATEGRP", "\"20\""}, {"IN", "IIN.ZMINUS1_I"}, {"ENBL_ENTER", "FALSE"}, {"TUNE", "*7"},
                {"LO_LIM", "-10"}, {"HI_LIM", "20"}, {"SAMPLE", "BIN.ZMINUS1_B"}})
        .block("I_TUNE", "SI.TUNE", id++, {{"LO_LIM", "-2147483648"}, {"HI_LIM", "100"}})
        .block("SAMP_BTUNE", "SB", id++,
               {{"RATEGRP", "\"20\""}, {"IN", "BIN.ZMINUS1_B"}, {"TUNE", "*TRUE"}, {"SAMPLE", "BIN.ZMINUS1_B"}})
        .block("B_TUNE", "SB.TUNE", id++, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}})
        .block("SAMP_CTUNE", "SC", id++,
               {{"RATEGRP", "\"20\""}, {"IN", "STR.S_NAME"}, {"TUNE", "*\"INIT\""}, {"SAMPLE", "BIN.ZMINUS1_B"}})
        .block("S_TUNE", "SC.TUNE", id++, {{"LO_LIM", "\"\""}, {"HI_LIM", "\"\""}})
        .block("T3_SEQ", "TV", id++,
               {{"RATEGRP", "\"20\""}, {"IN_1", "1"}, {"IN_2", "2"}, {"IN_3", "3"}, {"MAXDIFF_SP", "*5"},
                {"ALM_DLY", "100.0"}, {"ALLFAIL_EQ", "0"}, {"RST", "FALSE"}})
        .block("T_TUNE", "TV.MAXDIFF_SP", id++, {{"LO_LIM", "1.5"}, {"HI_LIM", "60"}})
        // A limit of more milliseconds than an int holds (1000 hours).
        .block("T_NAME", "LONGTIME", id++, {{"RATEGRP", "\"20\""}, {"IN", "*10"}})
        .block("T_TUNE", "LONGTIME.IN", id++, {{"LO_LIM", "0"}, {"HI_LIM", "1000:00:00"}})
        .block("QSERV_HDR", "QH1", id++, {{"PROMPT", "\"Fuel \\\"main\\\"\""}, {"ENBL", "TRUE"}},
               {{"RPT", {{{"PROMPT_", "\"Lag out\""}, {"VAR_", "FILTER_OF_THE_MAIN_FUEL_VALVE.LAG"}},
                         {{"PROMPT_", "\"Sampled tune\""}, {"VAR_", "ST.TUNE"}}}}})
        .block("QSERV_HDR", "QH2", id++, {{"PROMPT", "\"Config\""}, {"ENBL", "BIN.ZMINUS1_B"}},
               {{"RPT", {{{"PROMPT_", "\"Int tune\""}, {"VAR_", "SI.TUNE"}}}}})
        .block("QUICKSERV", "QS", id++, {}, {{"RPT", {{{"HDR_", "\"QH1\""}}, {{"HDR_", "\"NOSUCH\""}}}}})
        .block("QUICKCONF", "QC", id++, {}, {{"RPT", {{{"HDR_", "\"QH2\""}}}}});
    return app;
}

// The host driver: stores a value into each listed field, then prints every table row
// with the value read through the row's address.
const char* const k_walk_driver = R"(#include <stdio.h>
#include <string.h>
#include "qxos.h"
#include "serv.h"
#include "tmp_hdr.h"
static void show(const struct s_dbug_var *v) {
   const int tune = v->serv_code != ' ';
   switch (v->var_type) {
   case 'A': printf("%g", tune ? *(REAL *)((const struct s_tune_r_blk *)v->value_ptr)->RamOffset : *(REAL *)v->value_ptr); break;
   case 'I': printf("%d", tune ? *(int *)((const struct s_tune_i_blk *)v->value_ptr)->RamOffset : *(int *)v->value_ptr); break;
   case 'T': printf("%d", tune ? ((struct time_event *)((const struct s_tune_t_blk *)v->value_ptr)->RamOffset)->sec
                               : ((struct time_event *)v->value_ptr)->sec); break;
   case 'B': printf("%u", *(QXBOOLEAN *)v->value_ptr); break;
   case 'C': printf("%s", (char *)v->value_ptr); break;
   default: printf("?");
   }
}
static void quick(const char *name, const struct s_quick_hdr *h, int last) {
   int i;
   for (i = 1; i <= last; ++i)
      printf("Q|%s|%s|%d|%d|%u\n", name, h[i].prompt_str, h[i].first_var_index, h[i].last_var_index, *h[i].hdr_enable);
}
int main(void) {
   int i;
   char name[200];
   STORE
   for (i = 1; _dbug_var[i].var_type != '\0'; ++i) {
      printf("V|%d|%c|%c|%s|%s|", i, _dbug_var[i].var_type, _dbug_var[i].serv_code, _dbug_var[i].prompt_str, _dbug_var[i].rg_name);
      show(&_dbug_var[i]);
      printf("\n");
   }
   printf("END|%d|%d\n", i, _SIZE_DBUG_VARS);
   for (i = 1; i < _SIZE_DBUG_HDRS - 1; ++i)
      printf("H|%s|%d|%d\n", _dbug_hdr[i].prompt_str, _dbug_hdr[i].first_var_index, _dbug_hdr[i].last_var_index);
   quick("serv", _quickserv_hdr, _LAST_QSERV_HDR_INDEX);
   quick("conf", _quickconf_hdr, _LAST_QCONF_HDR_INDEX);
   for (i = 0; i < _numEEATUNE; ++i)
      printf("TA|%g|%g|%g\n", *(REAL *)_an_tune[i].RamOffset, _an_tune[i].lo_lim, _an_tune[i].hi_lim);
   for (i = 0; i < _numEEITUNES; ++i)
      printf("TI|%d|%d|%d\n", *(int *)_int_tune[i].RamOffset, _int_tune[i].lo_lim, _int_tune[i].hi_lim);
   for (i = 0; i < _numEETTUNES; ++i)
      printf("TT|%d|%d|%d\n", ((struct time_event *)_tmr_tune[i].RamOffset)->sec, _tmr_tune[i].lo_lim, _tmr_tune[i].hi_lim);
   for (i = 1; _samp_tunes[i].table != ']'; ++i)
      printf("S|%c|%g|%u\n", _samp_tunes[i].table, *(REAL *)((const struct s_tune_r_blk *)_samp_tunes[i].tune)->RamOffset,
             *(QXBOOLEAN *)_samp_tunes[i].enable);
   printf("N|%d|%s\n", get_block_name(LOOKUP, name), name);
   printf("N|%d|%s\n", get_block_name((ADDRESS)&name[0], name), name);
   return 0;
}
)";

// Turns the driver's output into rows of cells, one row for each line. An empty line becomes a row
// without cells, so a caller has to look at empty() before it takes the first cell as the tag.
std::vector<std::vector<std::string>> split_lines(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream l(line);
        while (std::getline(l, cell, '|')) cells.push_back(cell);
        // std::getline gives no last cell when the text ends right after the separator. Without
        // this step the line N|-1| would give two cells instead of three, and an empty name or
        // string value would look like a missing column.
        if (!line.empty() && line.back() == '|') cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

// Gives the first run of decimal digits as a number: mr_b[12] gives 12, and a text without digits
// gives 0. A minus sign in front is not taken along. It derives the number that a simulation build
// writes in place of a storage reference.
int first_int(const std::string& text) {
    const size_t at = text.find_first_of("0123456789");
    return at == std::string::npos ? 0 : std::stoi(text.substr(at));
}

// The search goes on behind the inserted text, so a replacement that contains the searched piece
// is not replaced again. The piece must not be empty, since an empty one is found at every
// position and the loop would not end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The driver stores through the C name of each field and prints through the tables, so a row whose
// address points to another field shows up as a wrong value. The tables are compiled and run here,
// not compared as text.
TEST(ServTables, TablesWalkedOnTheHostReachTheStoredValuesAndLimits) {
    work_dir d;
    d.write("APP.CDR", tables_app().text());
    const run_result run = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    // The long block name: one warning, the prompt cut to 28 characters.
    EXPECT_EQ(count_of(run.output, "WARNING! Service prompt string too long.\n"
                                   "FILTER_OF_THE_MAIN_FUEL_VALVE.LAG_TAU\n"
                                   "Reduced to: FILTER_OF_THE_MAIN_FUEL_VALV\n"), 1) << run.output;

    // Values stored by the driver, by field: the table rows must read them back.
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"AIN.ZMINUS1", "12.5"}, {"IIN.ZMINUS1_I", "42"}, {"FILTER_OF_THE_MAIN_FUEL_VALVE.LAG", "1.25"},
        {"FILTER_OF_THE_MAIN_FUEL_VALVE.LAG_TAU", "2.75"}, {"FILTER_OF_THE_MAIN_FUEL_VALVE.DERIV", "-0.5"},
        {"ST.TUNE", "6.5"}, {"ST.EN_ENT_OUT", "1"}, {"SI.TUNE", "9"}, {"SB.TUNE", "1"}, {"TV.MAXDIFF_SP.sec", "33"},
        {"BIN.ZMINUS1_B", "1"}};
    // Each pair becomes one C assignment at the place of STORE in the driver. SC.TUNE is a
    // character array, which C cannot assign, so it gets a strcpy of its own after the loop.
    std::string store;
    for (const auto& s : stored) store += field_ref(d, s.first) + " = " + s.second + ";\n   ";
    store += "strcpy(" + field_ref(d, "SC.TUNE") + ", \"TUNED\");\n";
    std::string driver = replace_all(k_walk_driver, "STORE", store);
    // The driver asks for two names: this address, which belongs to a table row, and the address
    // of its own local buffer, which no row holds. The second call checks the answer for an
    // unknown address.
    driver = replace_all(driver, "LOOKUP", "(ADDRESS)&" + field_ref(d, "IIN.ZMINUS1_I"));
    const app_build b = build_app(d, driver);
    ASSERT_TRUE(b.ok) << b.log;
    const run_result out = run_program(b.exe, {}, "", d);
    ASSERT_EQ(out.exit_code, 0) << out.output;

    // Groups the rows by their first cell and keeps the printed order within a tag, so index 0
    // under V is table row 1. The later references into this map stay valid while other tags are
    // looked up, because a std::map does not move its elements when it grows.
    std::map<std::string, std::vector<std::vector<std::string>>> by_tag;
    for (auto& r : split_lines(out.output))
        if (!r.empty()) by_tag[r[0]].push_back(r);
    const auto& vars = by_tag["V"];
    // Every row up to the terminator; the size counts both dummy rows.
    ASSERT_EQ(by_tag["END"].size(), 1u);
    // The driver counts from 1, past the leading dummy row, and stops at the trailing one. With 20
    // printed rows its index ends at 21, and the size with both dummies is 22.
    EXPECT_EQ(std::stoi(by_tag["END"][0][1]), static_cast<int>(vars.size()) + 1);
    EXPECT_EQ(std::stoi(by_tag["END"][0][2]), static_cast<int>(vars.size()) + 2);

    // Rows of each category as a service tool lists them: kind, code, prompt, value.
    struct row {
        std::string kind, code, prompt, value;
    };
    // The three rows of the long block share one prompt, as the cut at 28 characters removes the
    // field name, so only the stored values 1.25, 2.75 and -0.5 tell them apart. The driver reads
    // numbers and times with a code other than a blank through their tune block, the rest
    // directly. SB.SAMP_BTUNE and SC.SAMP_CTUNE are not stored by the driver and are expected as 0
    // and an empty text.
    const std::map<std::string, std::vector<row>> categories = {
        {"AIN", {{"A", " ", "AIN.ZMINUS1", "12.5"}}},
        {"IIN", {{"I", " ", "IIN.ZMINUS1_I", "42"}}},
        {"FILTER_OF_THE_MAIN_FUEL_VALVE",
         {{"A", " ", "FILTER_OF_THE_MAIN_FUEL_VALV", "1.25"},
          {"A", "S", "FILTER_OF_THE_MAIN_FUEL_VALV", "2.75"},
          {"A", " ", "FILTER_OF_THE_MAIN_FUEL_VALV", "-0.5"}}},
        {"SB", {{"B", " ", "SB.SAMP_BTUNE", "0"}, {"B", "*", "SB.TUNE", "1"}}},
        {"SC", {{"C", " ", "SC.SAMP_CTUNE", ""}, {"C", "*", "SC.TUNE", "TUNED"}}},
    };
    // Maps a category's prompt to its first and last row, both counted from 1 and both included.
    std::map<std::string, std::pair<int, int>> spans;
    for (const auto& h : by_tag["H"]) spans[h[1]] = {std::stoi(h[2]), std::stoi(h[3])};
    for (const auto& c : categories) {
        SCOPED_TRACE(c.first);
        // This has to come before the lookup below: operator[] would add a missing category with
        // the span 0 to 0 and the failure would then be reported as a wrong row count.
        ASSERT_TRUE(spans.count(c.first));
        const auto [first, last] = spans[c.first];
        ASSERT_EQ(last - first + 1, static_cast<int>(c.second.size()));
        for (int i = first; i <= last; ++i) {
            // Table row 1 is element 0, since the driver does not print the leading dummy. A span
            // that reaches past the printed rows makes at() throw instead of reading outside the
            // vector.
            const auto& v = vars.at(i - 1);
            const row& want = c.second[i - first];
            EXPECT_EQ(v[2], want.kind);
            EXPECT_EQ(v[3], want.code);
            EXPECT_EQ(v[4], want.prompt);
            EXPECT_EQ(v[5], "_R20");
            EXPECT_EQ(v.size() > 6 ? v[6] : "", want.value);
        }
    }
    // Categories cover consecutive rows, in order, and every row belongs to one up to the quick lists.
    int next = 1;
    // After this loop `next` is the first row behind all categories. The checks of the quick lists
    // start from it, so the loop has to run before them.
    for (const auto& h : by_tag["H"]) {
        EXPECT_EQ(std::stoi(h[2]), next) << h[1];
        next = std::stoi(h[3]) + 1;
    }

    // The quick lists: header prompt, its rows and the enable it shows.
    ASSERT_EQ(by_tag["Q"].size(), 2u);
    // The driver prints the service list before the configure list, so the two rows come in that
    // order. Two rows in all also means that the undefined header NOSUCH took no place in the
    // table.
    const auto& qs = by_tag["Q"][0];
    EXPECT_EQ(qs[1], "serv");
    // The backslashes are part of the expected prompt: the CDR source spells the inner quotes with
    // a backslash, and the compiled string still holds backslash and quote.
    EXPECT_EQ(qs[2], "Fuel \\\"main\\\"");
    EXPECT_EQ(qs[5], "1");
    EXPECT_EQ(std::stoi(qs[3]), next);
    // The two rows of the service list, then the one of the configure list. They carry the prompts
    // given in the header blocks instead of block names, yet read the same stored fields: 1.25 is
    // the output of the long block, 6.5 is ST.TUNE and 9 is SI.TUNE.
    const std::vector<row> qrows = {{"A", " ", "Lag out", "1.25"}, {"A", "*", "Sampled tune", "6.5"},
                                    {"I", "#", "Int tune", "9"}};
    const auto& qc = by_tag["Q"][1];
    EXPECT_EQ(qc[1], "conf");
    EXPECT_EQ(qc[2], "Config");
    EXPECT_EQ(qc[5], "1");  // connected to BIN.ZMINUS1_B, stored 1
    // The configure rows follow the service rows without a gap, and this list has one row, so its
    // first and last index are the same.
    EXPECT_EQ(std::stoi(qc[3]), std::stoi(qs[4]) + 1);
    EXPECT_EQ(std::stoi(qc[4]), std::stoi(qc[3]));
    // `next` counts from 1 and the vector from 0, hence the minus 1.
    for (size_t i = 0; i < qrows.size(); ++i) {
        const auto& v = vars.at(next - 1 + i);
        EXPECT_EQ(v[2], qrows[i].kind);
        EXPECT_EQ(v[3], qrows[i].code);
        EXPECT_EQ(v[4], qrows[i].prompt);
        EXPECT_EQ(v[6], qrows[i].value);
    }
    // No row may follow the quick lists: the categories and these three rows make up the whole
    // table.
    EXPECT_EQ(next - 1 + qrows.size(), vars.size());

    // Tuning tables: the value through the row's address and the tune block's limits.
    const std::vector<std::vector<std::string>> an = {{"TA", "2.75", "0.1", "10"}, {"TA", "6.5", "-5", "50"}};
    // ST.TUNE shows -5 to 50 from its A_TUNE block, not the 0 to 40 set in the ST block itself.
    EXPECT_EQ(by_tag["TA"], an);
    const std::vector<std::vector<std::string>> in = {{"TI", "9", "-2147483648", "100"}};
    // Here too the tune block decides, not SI's own -10 to 20. The low limit is the smallest
    // 32-bit int and has to come through the generated C unchanged.
    EXPECT_EQ(by_tag["TI"], in);
    // 1.5 s and 60 s in whole seconds; 1000 hours are more milliseconds than an int holds.
    const std::vector<std::vector<std::string>> tm = {{"TT", "0", "0", "3600000"}, {"TT", "33", "1", "60"}};
    // 1000 hours are 3600000 s, but 3600000000 ms, above the int maximum of 2147483647. The low
    // limit of 1.5 s is cut to 1. The LONGTIME row comes first although its block stands later in
    // the source, and its value is 0 because the driver neither stores it nor runs the
    // application's start code.
    EXPECT_EQ(by_tag["TT"], tm);
    const std::vector<std::vector<std::string>> samp = {{"S", "D", "6.5", "1"}};
    // Of the four sampled blocks only ST sets ENBL_ENTER to TRUE, and only its tunable is expected
    // here. The 6.5 is read through the tune block that the row points to, and the 1 through the
    // row's enable address.
    EXPECT_EQ(by_tag["S"], samp);

    // The name of a listed address, and of an address no row holds.
    const std::vector<std::vector<std::string>> names = {{"N", "0", "IIN.IIN.ZMINUS1_I"}, {"N", "-1", ""}};
    // A found address gives 0 and the category joined with the row's prompt, which is why IIN
    // appears twice. An unknown address gives -1 and an empty name.
    EXPECT_EQ(by_tag["N"], names);
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Generates the same application for five configurations and compares the generated text. Most
// checks compare the presence of a piece with a flag of the case, so a piece that turns up in the
// wrong configuration fails as well as one that is absent.
TEST(ServTables, FormsOfEachConfiguration) {
    const struct {
        const char* what;
        const char* platform;
        bool simulate;
        bool long_prompts;  // 38 characters instead of 27
    } cases[] = {{"no platform block", "", false, false},
                 {"ORVANT_II", "ORVANT_II", false, false},
                 {"CPU_RZ5200", "CPU_RZ5200", false, true},
                 {"SIMULATE", "", true, true},
                 {"CPU_RZ5200 with SIMULATE", "CPU_RZ5200", true, true}};
    // Each case works in a fresh directory, so no generated file of an earlier case can satisfy a
    // check. A failed ASSERT leaves the whole test, and the cases after it are then not run; a
    // failed EXPECT lets them go on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        work_dir d;
        d.write("APP.CDR", tables_app({{"FLASH_OPT", "4"}}, c.platform).text());
        std::vector<std::string> args = {"APP", "AUTORUN"};
        if (c.simulate) args.push_back("SIMULATE");
        const run_result run = run_coder(args, "", d);
        // Target builds compile and link every generated file; simulation builds stop after generating.
        if (c.simulate)
            ASSERT_TRUE(has(run.output, "KEP Vorev  program is completed.\n")) << run.output;
        else
            ASSERT_EQ(run.exit_code, 0) << run.output;
        const std::string serv = d.read("tmp_serv.c"), init = d.read("tmp_init.c"), hdr = d.read("tmp_hdr.h"),
                          ram = d.read("tmp_ram.c");
        EXPECT_EQ(has(run.output, "WARNING! Service prompt string too long.\n"), !c.long_prompts);
        // The full name has 37 characters and so just fits the longer prompt of 38. Where it fits,
        // the row carries it uncut and the warning checked above must be absent.
        EXPECT_EQ(has(serv, "\"FILTER_OF_THE_MAIN_FUEL_VALVE.LAG_TAU\", \"_R20\"},\n"), c.long_prompts);
        EXPECT_EQ(count_of(serv, "struct s_dbug_var _dbug_var[] = {\n"), 1);
        // Identity rows with a 5200-family CPU and in simulation builds.
        EXPECT_EQ(has(serv, " {'C',' ',0,(ADDRESS)&sys_control_name, \"Product Name\", \"\"},\n"), c.long_prompts);
        EXPECT_EQ(has(serv, " {'C',' ',0,(ADDRESS)&ee_ConfigID[0], \"ConfigID\", \"\"},\n"), c.long_prompts);
        EXPECT_EQ(has(serv, ", \"_SYS_VARS\"},\n"), c.long_prompts);
        // QS lists two headers, but the last index is 1 because NOSUCH is not defined.
        EXPECT_TRUE(has(hdr, "#define _LAST_QSERV_HDR_INDEX 1\n#define _LAST_QCONF_HDR_INDEX 1\n"));
        EXPECT_TRUE(has(init, "   using_quick_serv = TRUE;\n   using_quick_conf = TRUE;\n"));
        EXPECT_TRUE(has(init, "void init_first_dbug_service(void)\n{\n   _FIRST_DBUG_HDR_INDEX = 1;\n"
                              "   _FIRST_SERV_HDR_INDEX = 1;\n   _FIRST_CONF_HDR_INDEX = 1;\n}\n"));
        // The quick header's enable: its storage, or in simulation builds its number.
        const std::string bin = sym_ref(d, "APP", "BIN.ZMINUS1_B");
        // An empty reference would turn the expected text below into one without a name, or with
        // the number 0, and the failure would point at the table instead of the symbol.
        ASSERT_FALSE(bin.empty());
        if (c.simulate)
            EXPECT_TRUE(has(serv, ", \"Config\", (const QXBOOLEAN *)" + std::to_string(first_int(bin)) + "},\n"));
        else
            EXPECT_TRUE(has(serv, ", \"Config\", &" + bin + "},\n"));
        // The counts follow from the tune blocks: LAG_TAU and ST.TUNE are analog, SI.TUNE is an
        // integer, TV.MAXDIFF_SP and LONGTIME.IN are times. These constants belong to simulation
        // builds alone, while _numEEATUNE below is expected in all configurations.
        for (const char* count : {"const INTEGER num_an_tune = 2;\n", "const INTEGER num_int_tune = 1;\n",
                                  "const INTEGER num_tmr_tune = 2;\n", "const INTEGER num_an_cal = 0;\n",
                                  "const INTEGER num_int_cal = 0;\n"})
            EXPECT_EQ(has(ram, count), c.simulate) << count;
        EXPECT_TRUE(has(ram, "int _numEEATUNE = 2;\n"));
        EXPECT_FALSE(has(init, "_an_cal["));
        // The limit -2147483648 is expected in hexadecimal. In C the decimal form is a minus
        // applied to 2147483648, a constant that a 32-bit int cannot hold.
        EXPECT_TRUE(has(init, "   {(ADDRESS)&" + sym_ref(d, "APP", "SI.TUNE") + ",   0x80000000,   100}\n"));
        // The marker before the table carries a fixed line number.
        EXPECT_TRUE(has(init, "/* Build in blk_serv, gen_int_tune, 550 */\nconst struct s_tune_i_blk _int_tune[1] = "));
    }
}

TEST(ServTables, ApplicationWithoutServiceValues) {
    work_dir d;
    cdr_app app;
    // The input is a plain 1.5 without the asterisk of a tunable, and there are no quick lists, so
    // nothing is left for the tables to hold.
    app.sys_info({{"FLASH_OPT", "1"}}).block("A_NAME", "A", 2, {{"RATEGRP", "\"20\""}, {"IN", "1.5"}});
    d.write("APP.CDR", app.text());
    const run_result run = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string serv = d.read("tmp_serv.c"), init = d.read("tmp_init.c"), hdr = d.read("tmp_hdr.h");
    // The tables still exist, with their dummy rows alone. A walk starts at index 1, finds the
    // type '\0' there and stops at once, so the code that reads the tables needs no special case
    // for an empty one.
    EXPECT_TRUE(has(serv, "struct s_dbug_var _dbug_var[] = {\n"
                          " {'\\0','\\0',0,(ADDRESS)NULL, \"\", \"\"}, /* Dummy first var */\n"
                          " {'\\0','\\0',0,(ADDRESS)NULL, \"\", \"\"}  /* Dummy last  var */\n};\n"));
    EXPECT_TRUE(has(serv, "const struct s_dbug_hdr _dbug_hdr[_SIZE_DBUG_HDRS] = {\n"
                          " {0, _LAST_DBUG_HDR_INDEX, \"\"}, /* Dummy first hdr */\n"
                          " {0, _LAST_DBUG_HDR_INDEX, \"\"}  /* Dummy last  hdr */\n};\n"));
    EXPECT_TRUE(has(serv, "const struct s_quick_hdr _quickserv_hdr[] = {\n"
                          " {0, _LAST_QSERV_HDR_INDEX, \"\", &mr_b[0]}, /* Dummy */\n"
                          " {0, _LAST_QSERV_HDR_INDEX, \"\", &mr_b[0]}  /* Dummy */\n};\n"));
    // The sizes count the two dummies, and a last index of 0 makes a loop from 1 to the last index
    // run no times.
    EXPECT_TRUE(has(hdr, "#define _SIZE_DBUG_VARS       2\n#define _SIZE_DBUG_HDRS       2\n"
                         "#define _LAST_DBUG_HDR_INDEX  0\n#define _LAST_QSERV_HDR_INDEX 0\n"
                         "#define _LAST_QCONF_HDR_INDEX 0\n"));
    // An empty analog table is filled with zeros, while the integer and time tables use -1 in all
    // three fields. The difference is part of the expected text.
    EXPECT_TRUE(has(init, "const struct s_tune_r_blk _an_tune[1] = {{0,0,0}};\n"));
    EXPECT_TRUE(has(init, "const struct s_tune_i_blk _int_tune[1] = {{(ADDRESS)-1,-1,-1}};\n"));
    EXPECT_TRUE(has(init, "const struct s_tune_t_blk _tmr_tune[1] = {{(ADDRESS)-1,-1,-1}};\n"));
    EXPECT_FALSE(has(init, "_an_cal"));
    EXPECT_FALSE(has(init, "_int_cal"));
    EXPECT_TRUE(has(init, "   using_quick_serv = FALSE;\n   using_quick_conf = FALSE;\n"));
    // Without quick lists only the debug index is set. The application with both lists also gets
    // the service and configure lines.
    EXPECT_TRUE(has(init, "void init_first_dbug_service(void)\n{\n   _FIRST_DBUG_HDR_INDEX = 1;\n}\n"));
    // The brackets mark both ends of the table, and a walk from index 1 stops at ']', so the empty
    // table must still hold the closing entry.
    EXPECT_TRUE(has(serv, "const struct s_samp_tune _samp_tunes[] = {\n"
                          "  {'[',(ADDRESS)NULL,(ADDRESS)NULL}, /*Dummy First Entry*/\n"
                          "  {']',(ADDRESS)NULL,(ADDRESS)NULL}  /*Dummy Last Entry*/\n};\n"));
}

TEST(ServTables, RefusedLists) {
    const struct {
        const char* what;
        std::string var;
        std::map<std::string, std::string> lim;
        const char* message;
    } cases[] = {
        {"a special tunable in a quick-configure list", "LG.LAG_TAU", {{"LO_LIM", "0.0"}, {"HI_LIM", "1.0"}},
         "ERROR:  Block: LG.LAG_TAU\n        Special Case Tunes are not allowed in Quick\n        Configure.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        work_dir d;
        cdr_app app;
        // LAG_TAU of a LAG block is a special tunable, with code S in the tables. The header H
        // reaches the quick-configure list through QC, which is what the run refuses; SI.TUNE in
        // the same kind of list is accepted in the tests above.
        app.sys_info({{"FLASH_OPT", "4"}})
            .block("A_NAME", "A", 2, {{"RATEGRP", "\"20\""}, {"IN", "1.5"}})
            .block("LAG", "LG", 3, {{"RATEGRP", "\"20\""}, {"IN", "A.A_NAME"}, {"LAG_TAU", "*0.5"}})
            .block("A_TUNE", "LG.LAG_TAU", 4, c.lim)
            .block("QSERV_HDR", "H", 5, {{"PROMPT", "\"H\""}}, {{"RPT", {{{"PROMPT_", "\"V\""}, {"VAR_", c.var}}}}})
            .block("QUICKCONF", "QC", 6, {}, {{"RPT", {{{"HDR_", "\"H\""}}}}});
        d.write("APP.CDR", app.text());
        const run_result run = run_coder({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_TRUE(has(run.output, c.message)) << run.output;
    }
}


// The number of service tasks is one plus the connected extra ports, except in a simulation build,
// where it stays 1. Password arrays, task data, process ids and port flags are all checked against
// that number.
TEST(ServTasks, TasksPasswordsAndIdentityOfEachConfiguration) {
    const struct {
        const char* what;
        const char* platform;
        bool simulate;
        int ports;  // connected extra service ports
        int tasks;
    } cases[] = {{"no platform block", "", false, 0, 1},
                 {"two extra ports", "", false, 2, 3},
                 {"CPU_RZ5200 with one extra port", "CPU_RZ5200", false, 1, 2},
                 {"SIMULATE", "", true, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        work_dir d;
        cdr_app app = tables_app({{"FLASH_OPT", "4"}}, c.platform);
        if (c.ports > 0) {
            // All ports are connected to the same signal, so the screen routines repeat one and
            // the same branch text for each port and a single count covers them.
            std::vector<std::map<std::string, std::string>> ports;
            for (int p = 0; p < c.ports; ++p) ports.push_back({{"S_PORT_", "IIN.ZMINUS1_I"}});
            app.block("INTERFACE", "HMI", 60, {}, {{"RPT", ports}});
        }
        d.write("APP.CDR", app.text());
        std::vector<std::string> args = {"APP", "AUTORUN"};
        if (c.simulate) args.push_back("SIMULATE");
        const run_result run = run_coder(args, "", d);
        if (c.simulate)
            ASSERT_TRUE(has(run.output, "KEP Vorev  program is completed.\n")) << run.output;
        else
            ASSERT_EQ(run.exit_code, 0) << run.output;
        const std::string serv = d.read("tmp_serv.c"), init = d.read("tmp_init.c"), ee = d.read("tmp_ee.c"),
                          ram = d.read("tmp_ram.c"), hdr = d.read("tmp_hdr.h");
        // True only for a target build on the 5200-family CPU. It decides about NumServTasks, the
        // process id of the first task, the default passwords and the number of screen branches.
        const bool family = std::string(c.platform) == "CPU_RZ5200" && !c.simulate;
        const int size = c.simulate ? 1 : c.tasks;
        for (const char* t : {"service_pwds", "debug_pwds", "config_pwds", "fault_pwds", "act_corr_pwds", "ee_dnld_pwds"})
            EXPECT_TRUE(has(ee, std::string("short ") + t + "[" + std::to_string(size) + "]={0};\n")) << t;
        EXPECT_TRUE(has(ee, "char ee_ConfigID[MAX_NV_ID_LEN+1]={0};\n"));
        EXPECT_TRUE(has(ee, "char ee_Custom4[MAX_NV_STR_LEN+1]={0};\n"));
        EXPECT_TRUE(has(ram, "char ram_ControlID[MAX_NV_ID_LEN+1];\n"));
        EXPECT_EQ(has(serv, "QXOS_PROCESS do_update_values(void *pParam)\n"), !c.simulate);
        EXPECT_EQ(has(serv, "struct s_g _g[" + std::to_string(c.tasks) + "];\n"), !c.simulate);
        EXPECT_EQ(has(ram, "int NumServTasks=" + std::to_string(c.tasks) + ";\n"), family);
        // Every task but the first on a 5200-family CPU runs as a process pair.
        for (int t = 0; t < c.tasks; ++t)
            EXPECT_EQ(has(ram, "QXOS_PROCESSID ServPid" + std::to_string(t) + ";\n"), !c.simulate && (t > 0 || !family))
                << t;
        // All five flags are written in a target build, the unused ones as FALSE. With two extra
        // ports the slots 0 to 2 are TRUE and 3 and 4 are FALSE; a simulation build writes none of
        // these lines.
        for (int t = 0; t < 5; ++t) {
            const bool used = t < c.tasks;
            EXPECT_EQ(has(init, "   serv_ports_used[" + std::to_string(t) + "] = " + (used ? "TRUE" : "FALSE") + ";\n"),
                      !c.simulate)
                << t;
        }
        // New applications get the default passwords on a controller without a 5200-family CPU.
        EXPECT_EQ(count_of(init, "      x = ((0x00 << 8) + 0x00);\n"), family || c.simulate ? 0 : 6 * c.tasks);
        // The screen routines: plain, or one branch per extra port.
        if (!c.simulate) {
            EXPECT_EQ(has(serv, "void gotoxy(int p, int c, int r)\n"), true);
            // Each port has two branches in the generated file, or one on the 5200-family CPU: two
            // ports without a platform block give 4, one port on CPU_RZ5200 gives 1.
            EXPECT_EQ(count_of(serv, "   else if (p == " + sym_ref(d, "APP", "IIN.ZMINUS1_I") + ")\n"),
                      c.ports * (family ? 1 : 2));
        }
    }
}

TEST(ServTasks, DefaultPasswordsComeFromSettingsAndStayOutOfListings) {
    work_dir d;
    d.write("APP.CDR", tables_app().text());
    const run_result run =
        run_coder({"APP", "AUTORUN"}, "", d, {"CODER_SERVICE_PWD=0xBEEF", "CODER_EE_DNLD_PWD=4660"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string init = d.read("tmp_init.c");
    // A setting may be hexadecimal or decimal, and the generated code builds it from its high and
    // low byte. Decimal 4660 is 18 * 256 + 52, so it appears as 0x12 and 0x34. A password without
    // a setting, like the debug one, stays 0.
    const std::string service = "      ptr = (char *)&service_pwds[0];\n      x = ((0xbe << 8) + 0xef);\n";
    const std::string dnld = "      ptr = (char *)&ee_dnld_pwds[0];\n      x = ((0x12 << 8) + 0x34);\n";
    const std::string debug = "      ptr = (char *)&debug_pwds[0];\n      x = ((0x00 << 8) + 0x00);\n";
    EXPECT_TRUE(has(init, service));
    EXPECT_TRUE(has(init, dnld));
    EXPECT_TRUE(has(init, debug));
    // Looks for the values as they were given and in the other number base, so a listing that
    // converts a password before printing it is caught too. Listings that the run did not write
    // are passed over.
    for (const std::string secret : {"BEEF", "beef", "48879", "4660", "0x1234"}) {
        EXPECT_FALSE(has(run.output, secret)) << secret;
        for (const char* listing : {"info", "infoPP.txt", "working", "APP.SYM"})
            if (d.exists(listing)) {
                EXPECT_FALSE(has(d.read(listing), secret)) << listing << " " << secret;
            }
    }
}

// The three settings stand for a text that is no number, a number above 65535 and one below 0. The
// message has to name the setting and its range, but not the value given.
TEST(ServTasks, PasswordSettingThatIsNoNumberEndsTheRunWithoutShowingIt) {
    const struct {
        const char* setting;
    } cases[] = {{"CODER_FAULT_PWD=secret7"}, {"CODER_FAULT_PWD=70000"}, {"CODER_FAULT_PWD=-1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        work_dir d;
        d.write("APP.CDR", tables_app().text());
        const run_result run = run_coder({"APP", "AUTORUN"}, "", d, {c.setting});
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_TRUE(has(run.output, "The setting CODER_FAULT_PWD must be a number from 0 to 65535.")) << run.output;
        const std::string value = std::string(c.setting).substr(std::strlen("CODER_FAULT_PWD="));
        // The value is searched for in the whole output, so a new case needs one that does not
        // occur there anyway: 65535 or 0 would be found in the message itself.
        EXPECT_FALSE(has(run.output, value));
    }
}

}  // namespace
