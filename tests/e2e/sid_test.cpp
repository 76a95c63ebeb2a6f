// The service-interface description of a generated application and its compressed
// copy: the plain copy is well-formed and matches our schema, the .sid is the
// signature and a gzip member that gzip accepts and expands to the plain copy, and
// SidZipBuffer, unpacked in the controller's byte order (read from the running
// program under SIMULATE), holds the same gzip bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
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
std::string check_description_files(const work_dir& d) {
    const std::string plain = d.read(k_id + ".unzipped.sid");
    EXPECT_FALSE(plain.empty());
    run_result lint = run_program(tool("xmllint"), {"--noout", "--schema", SID_SCHEMA, k_id + ".unzipped.sid"}, "", d);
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

}  // namespace
