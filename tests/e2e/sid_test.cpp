// The service-interface description of a generated application and its compressed
// copy: the plain copy is well-formed and matches our schema, the .sid is the
// signature and a gzip member that gzip accepts and expands to the plain copy, and
// SidZipBuffer, unpacked in the controller's byte order (read from the running
// program under SIMULATE), holds the same gzip bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {

const char* const k_stamp = "RMS_DATE=06/03/15 16:34:08";
const std::string k_id = "APP 06-03-15 16:34:08";

const unsigned char k_signature[10] = {0x16, 0x3A, 0xB5, 0x1F, 0xD4, 0x6D, 0x59, 0xC2, 0x01, 0x00};

// The outside tool `name` from PATH; a missing tool fails the test (CI installs it).
std::string tool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    ADD_FAILURE() << name << " is not installed (.ci/run installs it)";
    return name;
}

// coder's run ended well; a simulation run may end at the simulation library, which
// this build does not make yet, after every generated file is written.
void expect_generated(const run_result& r, bool simulate) {
    if (simulate && r.exit_code == 2 &&
        r.output.find("cannot build the simulation library") != std::string::npos)
        return;
    EXPECT_EQ(r.exit_code, 0) << r.output;
}

cdr_app small_app(const std::map<std::string, std::string>& sys = {}) {
    cdr_app app;
    app.sys_info(sys)
        .block("ZMINUS1", "AIN", 2, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "*1.5"}})
        .block("A_TUNE", "AIN.FEEDBACK", 3, {{"LO_LIM", "0.0"}, {"HI_LIM", "10.0"}});
    return app;
}

// Words of the SidZipBuffer initialiser in tmp_ram.c, and SidZipBufferSize.
struct zip_buffer {
    std::vector<unsigned> words;
    long size = -1;
};

zip_buffer parse_buffer(const std::string& ram) {
    zip_buffer z;
    const size_t head = ram.find("const int SidZipBuffer[] = {");
    const size_t end = ram.find("};", head);
    if (head == std::string::npos || end == std::string::npos) return z;
    std::string body = ram.substr(head + 28, end - head - 28);
    for (char& c : body)
        if (c == ',') c = ' ';
    std::istringstream in(body);
    std::string w;
    while (in >> w) z.words.push_back(static_cast<unsigned>(std::stoul(w, nullptr, 0)));
    const std::string key = "const int SidZipBufferSize = ";
    const size_t at = ram.find(key);
    if (at != std::string::npos) z.size = std::stol(ram.substr(at + key.size()));
    return z;
}

std::string unpack(const std::vector<unsigned>& words, bool little_endian, size_t size) {
    std::string bytes;
    for (unsigned w : words)
        for (int k = 0; k < 4; ++k) bytes += static_cast<char>(little_endian ? (w >> (8 * k)) : (w >> (8 * (3 - k))));
    return bytes.substr(0, size);
}

// Checks the plain copy against the schema and the compressed form with gzip;
// gives the gzip bytes.
// A description copied from the editor's template has the editor's structure: it is
// checked for well-formedness only.
std::string check_description_files(const work_dir& d, bool schema = true) {
    const std::string plain = d.read(k_id + ".unzipped.sid");
    EXPECT_FALSE(plain.empty());
    std::vector<std::string> args = {"--noout"};
    if (schema) args.insert(args.end(), {"--schema", SID_SCHEMA});
    args.push_back(k_id + ".unzipped.sid");
    run_result lint = run_program(tool("xmllint"), args, "", d);
    EXPECT_EQ(lint.exit_code, 0) << lint.output;
    const std::string packed = d.read(k_id + ".sid");
    EXPECT_GT(packed.size(), 10u);
    if (packed.size() <= 10) return "";
    EXPECT_EQ(packed.substr(0, 10), std::string(reinterpret_cast<const char*>(k_signature), 10));
    const std::string gz = packed.substr(10);
    d.write("copy.gz", gz);
    run_result test = run_program(tool("gzip"), {"-t", "copy.gz"}, "", d);
    EXPECT_EQ(test.exit_code, 0) << test.output;
    run_result expand = run_program(tool("gzip"), {"-dc", "copy.gz"}, "", d);
    EXPECT_EQ(expand.exit_code, 0);
    EXPECT_EQ(expand.output, plain);
    // The temporary gzip file is gone.
    EXPECT_FALSE(d.exists(k_id + ".sid.z"));
    return gz;
}

TEST(SidDescription, CompressedCopyRoundTripsOnEveryConfiguration) {
    const struct {
        const char* what;
        const char* platform;  // block type, or null
        bool simulate;
    } cases[] = {{"no platform block", nullptr, false},
                 {"CPU_RZ5200", "CPU_RZ5200", false},
                 {"SIMULATE", nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cdr_app app = small_app();
        if (c.platform != nullptr) app.block(c.platform, "CPU", 40, {}, {{"RPT2", {{}}}});
        work_dir d;
        d.write("APP.CDR", app.text());
        std::vector<std::string> args = {"APP", "AUTORUN", k_stamp};
        if (c.simulate) args.push_back("SIMULATE");
        run_result r = run_coder(args, "", d);
        expect_generated(r, c.simulate);
        const std::string gz = check_description_files(d);
        const std::string plain = d.read(k_id + ".unzipped.sid");
        EXPECT_NE(plain.find(" Identifier=\"APP 06/03/15 16:34:08\""), std::string::npos) << plain;

        const zip_buffer z = parse_buffer(d.read("tmp_ram.c"));
        ASSERT_EQ(z.size, static_cast<long>(gz.size()));
        // One word per four bytes, then the closing 0.
        ASSERT_EQ(z.words.size(), (gz.size() + 3) / 4 + 1);
        EXPECT_EQ(z.words.back(), 0u);
        EXPECT_EQ(z.words[0], c.simulate ? 0x00088B1Fu : 0x1F8B0800u);
        EXPECT_EQ(unpack(z.words, c.simulate, gz.size()), gz);
        const std::string hdr = d.read("tmp_hdr.h");
        EXPECT_NE(hdr.find("extern const int SidZipBuffer[];\nextern const int SidZipBufferSize;\n"),
                  std::string::npos);
    }
}

// The program built from the generated files holds the words that, taken in the
// controller's byte order (most significant byte first), are the gzip bytes.
TEST(SidDescription, RunningProgramHoldsTheGzipWords) {
    work_dir d;
    d.write("APP.CDR", small_app().text());
    run_result r = run_coder({"APP", "AUTORUN", k_stamp}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string gz = check_description_files(d);
    app_build b = build_app(d, "#include <stdio.h>\n#include \"tmp_hdr.h\"\n"
                               "int main(void) {\n"
                               "  int i;\n"
                               "  for (i = 0; i < (SidZipBufferSize + 3) / 4; ++i)\n"
                               "    printf(\"%08x\\n\", (unsigned)SidZipBuffer[i]);\n"
                               "  return 0;\n}\n");
    ASSERT_TRUE(b.ok) << b.log;
    run_result run = run_program(b.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    std::vector<unsigned> words;
    std::istringstream in(run.output);
    std::string w;
    while (in >> w) words.push_back(static_cast<unsigned>(std::stoul(w, nullptr, 16)));
    EXPECT_EQ(unpack(words, false, gz.size()), gz);
}

TEST(SidDescription, EmptyBufferUnderFlashOptimisationStillWritesTheFiles) {
    for (const char* opt : {"2", "3"})
        for (bool simulate : {false, true}) {
            SCOPED_TRACE(std::string("FLASH_OPT ") + opt + (simulate ? " SIMULATE" : ""));
            work_dir d;
            d.write("APP.CDR", small_app({{"FLASH_OPT", opt}}).text());
            std::vector<std::string> args = {"APP", "AUTORUN", k_stamp};
            if (simulate) args.push_back("SIMULATE");
            run_result r = run_coder(args, "", d);
            expect_generated(r, simulate);
            check_description_files(d);
            const std::string ram = d.read("tmp_ram.c");
            EXPECT_NE(ram.find(std::string("\nconst int SidZipBuffer[] = {") + (simulate ? "0" : "") +
                               "};\nconst int SidZipBufferSize = 0;\n\n"),
                      std::string::npos)
                << ram;
        }
}

// A file of the description that cannot be made ends the run before the build.
TEST(SidDescription, FileFailuresEndTheRunWithExitCode2) {
    const struct {
        std::string blocked;  // a directory made under this name
        std::string message;
    } cases[] = {
        {k_id + ".sid", "Error:  Couldn't open file \"" + k_id + ".sid\" for writing."},
        {k_id + ".unzipped.sid", "Error:  Couldn't open file \"" + k_id + ".unzipped.sid\" for writing."},
        {k_id + ".sid.z", "Error:  Couldn't open file \"" + k_id + ".sid.z\" for writing."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocked);
        work_dir d;
        d.write("APP.CDR", small_app().text());
        ASSERT_TRUE(std::filesystem::create_directory(d.file(c.blocked)));
        run_result r = run_coder({"APP", "AUTORUN", k_stamp}, "", d);
        EXPECT_EQ(r.exit_code, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_FALSE(d.exists("APP.out"));
    }
}

// An application in another directory has its description beside it, under its own
// name and the stamp; a long directory does not lengthen the description's name, so
// a base name as long as the reader takes (a directory of 200 characters and a name
// of 58) builds.
TEST(SidDescription, LiesBesideTheApplicationInItsDirectory) {
    const struct {
        std::string dir, name;
    } cases[] = {{"sub", "APP"}, {std::string(200, 'd'), std::string(58, 'A')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir.size());
        work_dir d;
        ASSERT_TRUE(std::filesystem::create_directory(d.file(c.dir)));
        const std::string base = c.dir + "/" + c.name;
        d.write(base + ".CDR", small_app().text());
        run_result r = run_coder({base, "AUTORUN", k_stamp}, "", d);
        EXPECT_EQ(r.exit_code, 0) << r.output;
        const std::string id = base + " 06-03-15 16:34:08";
        EXPECT_TRUE(d.exists(id + ".sid"));
        EXPECT_TRUE(d.exists(id + ".unzipped.sid"));
        EXPECT_TRUE(d.exists(base + ".out"));
        for (const std::string& f : d.list()) EXPECT_EQ(f.find(".sid"), std::string::npos) << f << " in the working directory";
    }
}

// Values of every kind in one application: tunables and outputs of each type, an
// enumeration, a time, a string and a latch block with events. Its description is
// valid against the schema, round-trips through gzip, and every item's handle names
// the HmiDataVals row of the same value with the same levels and a matching type.
TEST(SidDescription, EveryKindOfValueMatchesTheValueTable) {
    cdr_app app;
    int id = 2;
    app.sys_info({{"FLASH_OPT", "4"}})
        .block("CPU_RZ5200", "CPU", id++, {}, {{"RPT2", {{}}}})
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
        .block("S_NAME", "STR", id++, {{"RATEGRP", "\"20\""}, {"IN", "\"A<B & \xB0\""}})
        .block("T3_SEQ", "TV", id++,
               {{"RATEGRP", "\"20\""}, {"IN_1", "1"}, {"IN_2", "2"}, {"IN_3", "3"}, {"MAXDIFF_SP", "*5"},
                {"ALM_DLY", "100.0"}, {"ALLFAIL_EQ", "0"}, {"RST", "FALSE"}})
        .block("T_TUNE", "TV.MAXDIFF_SP", id++, {{"LO_LIM", "1.5"}, {"HI_LIM", "60"}})
        .block("HMI_PT", "P1.SPEED", id++,
               {{"VAR", "AIN.ZMINUS1"}, {"UNITS", "\"rpm \xB0\""}, {"RD_SEC", "1"}, {"WR_SEC", "2"},
                {"MIN_VAL", "-100"}, {"MAX_VAL", "100"}}, {{"RPTnmspace", {{}}}})
        .block("HMI_PT", "P1.TAU", id++, {{"VAR", "LG.LAG_TAU"}, {"UNITS", "\"s\""}}, {{"RPTnmspace", {{}}}})
        .block("HMI_PT", "P2.COUNT", id++, {{"VAR", "SI.TUNE"}}, {{"RPTnmspace", {{}}}})
        .block("HMI_PT", "P2.FLAG", id++, {{"VAR", "SB.TUNE"}}, {{"RPTnmspace", {{}}}})
        .block("HMI_PT", "P2.NAME", id++, {{"VAR", "STR.S_NAME"}}, {{"RPTnmspace", {{}}}})
        .block("HMI_PT", "P2.DELAY", id++, {{"VAR", "TV.MAXDIFF_SP"}}, {{"RPTnmspace", {{}}}})
        .block("HMI_ENUM", "P3.STATE", id++, {{"VAR", "IIN.ZMINUS1_I"}, {"DFLT_MSG", "\"Else\""}},
               {{"RPTnmspace", {{}}}, {"RPT", {{{"MSG_", "\"Off\""}}, {{"MSG_", "\"On\""}}}}})
        .block("T_SW", "CLK", id++, {{"RATEGRP", "\"160\""}, {"CTRL", "FALSE"}, {"NC", "0.0"}, {"NO", "0.0"}})
        .block("LATCH_AE", "AL.ANN", id++, {{"RATEGRP", "\"20\""}, {"REAL_TIME", "CLK.T_SW"}, {"RST", "BIN.ZMINUS1_B"}},
               {{"RPT", {{{"IN_", "BIN.ZMINUS1_B"}, {"COM_1_", "\"Pump\""}, {"COM_2_", "\"trip <1>\""}},
                         {{"IN_", "BIN.ZMINUS1_B"}}}}});
    work_dir d;
    d.write("APP.CDR", app.text());
    run_result r = run_coder({"APP", "AUTORUN", k_stamp}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    check_description_files(d);
    const std::string plain = d.read(k_id + ".unzipped.sid");

    // HmiDataVals rows: "   {R,        W,         &ref},//NAME(k)".
    struct row {
        int rd = -1, wr = -1;
        std::string name;
    };
    std::map<unsigned, row> rows;
    {
        std::istringstream in(d.read("tmp_init.c"));
        for (std::string line; std::getline(in, line);) {
            row v;
            char ref[256] = {}, name[256] = {};
            unsigned k = 0;
            if (std::sscanf(line.c_str(), "   {%d,        %d,         &%255[^}]},//%255[^(](%u)", &v.rd, &v.wr, ref,
                            name, &k) == 5) {
                v.name = name;
                rows[k] = v;
            }
        }
    }
    ASSERT_GT(rows.size(), 10u);

    // The description's items: name, type element, handle, levels, access.
    struct item {
        std::string name, type;
        unsigned handle = 0;
        int rd = 0, wr = 0;
        bool writable = false;
    };
    std::vector<item> items;
    auto attr = [](const std::string& line, const std::string& key) {
        const size_t at = line.find(" " + key + "=\"");
        if (at == std::string::npos) return std::string();
        const size_t start = at + key.size() + 3;
        return line.substr(start, line.find('"', start) - start);
    };
    {
        std::istringstream in(plain);
        item cur;
        bool inside = false;
        for (std::string line; std::getline(in, line);) {
            if (line.find("<DataItem ") != std::string::npos) {
                cur = item{};
                cur.name = attr(line, "Name");
                cur.writable = attr(line, "Access") == "ReadWrite";
                inside = true;
            } else if (!inside) {
                continue;
            } else if (line.find("<Quillon ") != std::string::npos) {
                cur.handle = static_cast<unsigned>(std::stoul(attr(line, "Handle")));
            } else if (line.find("<Security ") != std::string::npos) {
                (attr(line, "Operation") == "Read" ? cur.rd : cur.wr) = std::stoi(attr(line, "Level"));
            } else if (line.find("</DataItem>") != std::string::npos) {
                items.push_back(cur);
                inside = false;
            } else if (cur.type.empty()) {
                for (const char* t : {"<Float", "<Integer", "<Boolean", "<QXTime", "<String"})
                    if (line.find(t) != std::string::npos) cur.type = t + 1;
            }
        }
    }
    ASSERT_GT(items.size(), 10u);
    const std::map<std::string, unsigned> type_bits = {
        {"Float", 0x02}, {"Integer", 0x04}, {"Boolean", 0x01}, {"QXTime", 0x09}, {"String", 0x10}};
    std::set<std::string> types;
    for (const item& it : items) {
        SCOPED_TRACE(it.name + " " + std::to_string(it.handle));
        ASSERT_EQ((it.handle >> 20) & 0xF, 0xFu);  // ordinary values
        const auto rw = rows.find(it.handle & 0xFFFFF);
        ASSERT_NE(rw, rows.end());
        EXPECT_EQ(rw->second.rd, it.rd);
        if (it.writable) {
            EXPECT_EQ(rw->second.wr, it.wr);
        }
        EXPECT_EQ((it.handle >> 24) & 0x1F, type_bits.at(it.type));
        EXPECT_EQ((it.handle >> 29) == 6, !it.writable);  // read-only class 110
        types.insert(it.type);
    }
    EXPECT_EQ(types.size(), 5u);  // every type is shown

    // The latch block's event status: its state counter's row, its two events.
    const size_t es = plain.find("<EventStatus Name=\"ANN\">");
    ASSERT_NE(es, std::string::npos) << plain;
    const size_t state = plain.find("<StateCommunicationProperties>", es);
    const std::string state_line = plain.substr(plain.find("<Quillon ", state), 40);
    const unsigned state_handle = static_cast<unsigned>(std::stoul(attr(state_line, "Handle")));
    EXPECT_EQ(rows.at(state_handle & 0xFFFFF).name, "AL.ANN.STATE_CNT");
    EXPECT_NE(plain.find("<Constant>Pump trip &lt;1&gt;</Constant>", es), std::string::npos);
    EXPECT_NE(plain.find("<Event Identifier=\"5\">", es), std::string::npos);  // 2 events, 3 system events
    // Text of the code page reaches the description as UTF-8.
    EXPECT_NE(plain.find("rpm \xC2\xB0"), std::string::npos);
}

// Help texts, units, enumeration texts and event texts reach the description as the
// engineer typed them, XML-escaped, while the C string literals of the same texts keep
// their C escapes.
TEST(SidDescription, TextsAreShownAsTyped) {
    const std::string typed = "Speed 'point' \"x\" \\ <a> & b";
    const std::string xml = "Speed 'point' &quot;x&quot; \\ &lt;a&gt; &amp; b";
    const std::string c_literal = "\"Speed \\'point\\' \\\"x\\\" \\\\ <a> & b\"";
    cdr_app app;
    int id = 2;
    app.sys_info({{"FLASH_OPT", "4"}})
        .block("CPU_RZ5200", "CPU", id++, {}, {{"RPT2", {{}}}})
        .block("ZMINUS1", "AIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "AIN.ZMINUS1"}})
        .block("ZMINUS1_I", "IIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "IIN.ZMINUS1_I"}})
        .block("ZMINUS1_B", "BIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "BIN.ZMINUS1_B"}})
        .block("S_NAME", "STR", id++, {{"RATEGRP", "\"20\""}, {"IN", typed}})
        .block("HMI_PT", "P1.SPEED", id++, {{"VAR", "AIN.ZMINUS1"}, {"H_MSG", typed}, {"UNITS", "m's \\ \"q\""}},
               {{"RPTnmspace", {{}}}})
        .block("HMI_ENUM", "P1.STATE", id++, {{"VAR", "IIN.ZMINUS1_I"}, {"H_MSG", typed}, {"DFLT_MSG", "it's"}},
               {{"RPTnmspace", {{}}}, {"RPT", {{{"MSG_", "\"Off\""}}, {{"MSG_", "O'n \\ <1>"}}}}})
        .block("T_SW", "CLK", id++, {{"RATEGRP", "\"160\""}, {"CTRL", "FALSE"}, {"NC", "0.0"}, {"NO", "0.0"}})
        .block("LATCH_AE", "AL.ANN", id++, {{"RATEGRP", "\"20\""}, {"REAL_TIME", "CLK.T_SW"}, {"RST", "BIN.ZMINUS1_B"}},
               {{"RPT", {{{"IN_", "BIN.ZMINUS1_B"}, {"COM_1_", "Pump's"}, {"COM_2_", "trip \\ <1>"}}}}});
    work_dir d;
    d.write("APP.CDR", app.text());
    run_result r = run_coder({"APP", "AUTORUN", k_stamp}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    check_description_files(d);  // xmllint with the schema, gzip
    const std::string plain = d.read(k_id + ".unzipped.sid");
    for (const std::string& text :
         {"<Description>" + xml + "</Description>", std::string("<Units>m's \\ &quot;q&quot;</Units>"),
          std::string("O'n \\ &lt;1&gt;"), std::string("it's"), std::string("Pump's trip \\ &lt;1&gt;")})
        EXPECT_NE(plain.find(text), std::string::npos) << text << "\n" << plain;
    EXPECT_EQ(plain.find("\\'"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("\\&quot;"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("\\\\"), std::string::npos) << plain;
    // The C text of the string value keeps its escapes.
    std::string c_files;
    for (const char* f : {"tmp_init.c", "tmp_blk.c", "tmp_ram.c"}) c_files += d.read(f);
    EXPECT_NE(c_files.find(c_literal), std::string::npos) << c_literal;
}

// An application file that asks for the editor's template: the description is the
// template with the run's identity, the handle of a registered value and the system
// values filled in, and an unknown tag warned about and written 0.
TEST(SidDescription, TemplateModeFillsTheEditorsTemplate) {
    cdr_app app("%% KEP 3.9 %% 06/03/15 16:34:08\nSID File = From KEP, same namespace\nEND_HDR_INFO\n");
    app.sys_info({{"FLASH_OPT", "4"}}).block("ZMINUS1", "AIN", 2, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "AIN.ZMINUS1"}});
    work_dir d;
    d.write("APP.CDR", app.text());
    d.write("APP.kepsid",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<ServiceInterfaceDefinition xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "Specification=\"Editor\" Identifier=\"old\">\r\n"
            "\t<Quillon Handle=\"@HandleFor:AIN.ZMINUS1\"/>\r\n"
            "\t<Quillon Handle=\"@HandleFor:NO.SUCH\"/>\r\n"
            "\t<Value>@SystemOSReleaseDate</Value>\r\n"
            "</ServiceInterfaceDefinition>\r\n");
    run_result r = run_coder({"APP", "AUTORUN", k_stamp}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("Warning:  Couldn't find SID address/handle for tag \"NO.SUCH\""), std::string::npos)
        << r.output;
    check_description_files(d, false);
    const std::string plain = d.read(k_id + ".unzipped.sid");
    // The handle of AIN.ZMINUS1 is the one of its HmiDataVals row.
    const std::string init = d.read("tmp_init.c");
    const size_t row = init.find("},//AIN.ZMINUS1(");
    ASSERT_NE(row, std::string::npos) << init;
    const unsigned k = static_cast<unsigned>(std::stoul(init.substr(row + 16)));
    const size_t at = plain.find("\t<Quillon Handle=\"");
    ASSERT_NE(at, std::string::npos) << plain;
    const unsigned handle = static_cast<unsigned>(std::stoul(plain.substr(at + 18)));
    EXPECT_EQ(handle & 0xFFFFF, k) << plain;
    EXPECT_EQ(handle >> 29, 6u) << plain;  // an output: read-only
    EXPECT_NE(plain.find(" Identifier=\"APP 06/03/15 16:34:08\" IdentifierAddress=\"974848\" Specification=\"Editor\" "
                         "ApplicationDescription=\"APP 06/03/15 16:34:08\" IsMostSignificantByteFirst=\"true\">\r\n"),
              std::string::npos)
        << plain;
    EXPECT_NE(plain.find("\t<Quillon Handle=\"0\"/>\r\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find("\t<Value>2021/02/01</Value>\r\n"), std::string::npos) << plain;
}

}  // namespace
