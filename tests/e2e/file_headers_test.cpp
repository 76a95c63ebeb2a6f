// Platform names and the headers of the generated files, for the four configurations.
#include <gtest/gtest.h>

#include <cctype>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {
// One row ties an input (platform_block and simulate) to what the generated files must then show
// (platform_name and service_group). The loop that uses the rows also compares platform_name with
// "Calvex" and "Orvant II" to derive further expectations, so a name changed in the table must be
// changed in those comparisons too.
struct configuration {
    const char* what;
    const char* platform_block;  // template of the platform block, or null
    bool simulate;
    const char* platform_name;
    // True when TTY.h and mp_access.h are expected; SIO.h also needs a run without SIMULATE.
    bool service_group;
};

// Ids 2 to 4 are taken here, so a test that adds blocks of its own starts at 10. A null
// platform_block leaves the platform block out altogether.
cdr_app app_for(const char* platform_block, bool data_log = false) {
    cdr_app app;
    app.sys_info();
    // The null test must come first, since a std::string cannot be made from a null pointer. This
    // platform needs its own branch because it goes in under another name and with a group RPT2;
    // other platform blocks get no groups.
    if (platform_block != nullptr && std::string(platform_block) == "CPU_RZ5200")
        app.block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}});
    else if (platform_block != nullptr)
        app.block(platform_block, "CHASSIS", 2);
    if (data_log) app.block("DATA_LOG_M", "LOG", 3, {}, {{"RPTb", {{}}}, {"RPTa", {{}}}, {"RPTi", {{}}}});
    // RATEGRP carries its quotes inside the value, while the number for IN is given bare.
    app.block("A_NAME", "SPEED", 4, {{"RATEGRP", "\"20\""}, {"IN", "1.5"}});
    return app;
}

// "/" and 51 asterisks, then "  *** <name>: Mmm dd, yyyy  hh:mm:ss".
bool has_banner(const std::string& h, const std::string& name) {
    // The file's own name is part of the prefix, so a banner written for another file does not
    // pass.
    const std::string first = "/" + std::string(51, '*') + "\n  *** " + name + ": ";
    if (h.compare(0, first.size(), first) != 0) return false;
    // The prefix has matched, so h is at least first.size() long and substr does not throw, though
    // it may return fewer than 22 characters.
    const std::string stamp = h.substr(first.size(), 22);
    // In the shape, A stands for a capital, a for a small letter and 0 for a digit; every other
    // character must match literally. Day 5 must therefore be written 05, because a padding space
    // is no digit. Only the form is tested: an hour of 99 would pass.
    const char* shape = "Aaa 00, 0000  00:00:00";
    for (size_t i = 0; i < 22; ++i) {
        // A stamp that is too short is filled with '\0', which fits no class and no literal, so it
        // fails instead of being read past its end. The cast to unsigned char is needed because
        // the ctype functions are undefined for negative values.
        const unsigned char c = static_cast<unsigned char>(i < stamp.size() ? stamp[i] : '\0');
        const char s = shape[i];
        if ((s == 'A' && !std::isupper(c)) || (s == 'a' && !std::islower(c)) || (s == '0' && !std::isdigit(c)) ||
            (s != 'A' && s != 'a' && s != '0' && c != static_cast<unsigned char>(s)))
            return false;
    }
    // The loop has proved that 22 characters follow the prefix, so this position is at most
    // h.size(). If the text ends right there, the comparison with the newline fails.
    return h.compare(first.size() + 22, 1, "\n") == 0;
}

// Returns what stands before the first closed line of asterisks. The banner's opening line cannot
// be mistaken for it, since a newline follows its asterisks and not a slash. Without such a line
// the whole file is returned, and the callers' checks then cover all of it.
std::string header_of(const std::string& file) {
    size_t end = file.find("/****************************************************/\n");
    return end == std::string::npos ? file : file.substr(0, end);
}

TEST(FileHeaders, PlatformNameAndIncludesPerConfiguration) {
    // The last row sets both inputs: the platform block decides the name, while SIMULATE still
    // adds its define and takes away SIO.h and QXBootParameters.h.
    const configuration configs[] = {
        {"no platform block", nullptr, false, "Rasken", false},
        {"CPU_RZ5200", "CPU_RZ5200", false, "Calvex", true},
        {"ORVANT_II", "ORVANT_II", false, "Orvant II", true},
        {"SIMULATE", nullptr, true, "Kelvar Control", true},
        {"ORVANT_II with SIMULATE", "ORVANT_II", true, "Orvant II", true},
    };
    for (const configuration& c : configs) {
        SCOPED_TRACE(c.what);
        work_dir d;
        d.write("APP.CDR", app_for(c.platform_block).text());
        std::vector<std::string> args = {"APP", "AUTORUN"};
        if (c.simulate) args.push_back("SIMULATE");
        run_result r = run_coder(args, "", d);
        // An ASSERT leaves the whole test, so the remaining rows are not tried once the coder
        // fails to reach the end of an input.
        ASSERT_NE(r.output.find("End of UST file APP.CDR encountered."), std::string::npos) << r.output;

        EXPECT_NE(d.read("tmp_ram.c").find(std::string("const char sys_control_name[] = \"") + c.platform_name + "\";\n"),
                  std::string::npos);
        const std::string hdr = d.read("tmp_hdr.h");
        // The define belongs in the .c files checked below, not in the header they share. This
        // search covers only the part before the separator, the next one the whole file.
        EXPECT_EQ(header_of(hdr).find("SIMULATION"), std::string::npos);
        EXPECT_EQ(hdr.find("#include \"tmp_hdr.h\""), std::string::npos);
        // Searching for the three lines as one string also checks their order and that nothing
        // stands between them.
        EXPECT_NE(hdr.find("#include \"QlTcp.h\"\n#include \"QlSerial.h\"\n#include \"QlApiClassic.h\"\n"),
                  std::string::npos);
        EXPECT_EQ(hdr.find("#include \"MSCAN.h\"") != std::string::npos, std::string(c.platform_name) == "Calvex");

        // Each of these files must open with the same header. Comparing "was found" with a flag
        // tests both ways: the line must be there when the flag is true and absent when it is
        // false.
        for (const char* name : {"tmp_ram.c", "tmp_serv.c", "tmp_qxsp.c", "tmp_blk.c", "tmp_init.c", "tmp_rt.c",
                                 "tmp_rt_v.c", "tmp_rtx.c", "tmp_ee.c", "tmp_ser1.c", "tmp_nv_param.c"}) {
            SCOPED_TRACE(name);
            const std::string h = header_of(d.read(name));
            EXPECT_TRUE(has_banner(h, name)) << h.substr(0, 120);
            EXPECT_GE(h.size(), 20u);
            // tmp_hdr.h must be the last include before the separator. The line is 21 characters
            // long with its newline: 8 + 1 + 11 + 1.
            EXPECT_EQ(h.substr(h.size() - 21), "#include \"tmp_hdr.h\"\n");
            EXPECT_EQ(h.find("#ifndef SIMULATION\n   #define SIMULATION\n#endif\n") != std::string::npos, c.simulate);
            EXPECT_EQ(h.find("#include \"TTY.h\"") != std::string::npos, c.service_group);
            EXPECT_EQ(h.find("#include \"mp_access.h\"") != std::string::npos, c.service_group);
            // Of the five rows, only CPU_RZ5200 and plain ORVANT_II expect this include.
            EXPECT_EQ(h.find("#include \"SIO.h\"") != std::string::npos, c.service_group && !c.simulate);
            EXPECT_EQ(h.find("#include \"BzActuator.h\"") != std::string::npos,
                      std::string(c.platform_name) == "Orvant II");
            EXPECT_EQ(h.find("#include \"QXBootParameters.h\"") != std::string::npos,
                      std::string(c.platform_name) == "Orvant II" && !c.simulate);
            EXPECT_EQ(h.find("#include \"dualp.h\"") != std::string::npos, std::string(c.platform_name) == "Calvex");
        }
        const std::string init = d.read("tmp_init.c");
        EXPECT_EQ(init.find("struct init_modules init_mods[1], init_modsB[1], init_modsC[1];\n") != std::string::npos,
                  std::string(c.platform_name) == "Orvant II");
        const std::string ram = d.read("tmp_ram.c");
        // The padding inside RC( is part of the expected text, so a change of number format fails
        // here.
        EXPECT_NE(ram.find("const REAL sys_rev = RC(       1.0, 0x00010000);\n"), std::string::npos);
        EXPECT_NE(ram.find("const char sys_rev_name[] = \"Version 1.00-3\";\n"), std::string::npos);
        EXPECT_NE(ram.find("char* const kep_definitions[] = {\"none\"};\n"), std::string::npos);
        const std::string rtv = d.read("tmp_rt_v.c");
        EXPECT_EQ(rtv.find("INTEGER tmrSectionStart __attribute__ ((section (\"tmrSection\"))) =0;\n") !=
                      std::string::npos,
                  !c.simulate);
        EXPECT_TRUE(d.exists("i_function.h"));
        EXPECT_TRUE(d.read("i_function.h").empty());
    }
}

TEST(FileHeaders, DataLogBlockAloneGivesNoServiceGroup) {
    work_dir d;
    d.write("APP.CDR", app_for(nullptr, true).text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_NE(r.output.find("End of UST file APP.CDR encountered."), std::string::npos) << r.output;
    // The generated files can still be read after a refused build, so the header is checked
    // although the run ends with exit code 2.
    const std::string h = header_of(d.read("tmp_blk.c"));
    EXPECT_EQ(h.find("mp_access.h"), std::string::npos);
    EXPECT_EQ(h.find("TTY.h"), std::string::npos);
    // The data logger needs a controller of the 5200 family: without one it is refused
    // and nothing is built.
    EXPECT_NE(r.output.find("Error in DATA_LOG_M - This block may only be used in Vx Pentium applications"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_FALSE(d.exists("APP.out"));
}

TEST(FileHeaders, ChassisModulesWithoutAGeneratorAreNamedAndNothingIsBuilt) {
    // I/O modules have no rate group: no group's walk offers them to a generator, so
    // they are checked apart. Without this the module was built without their I/O.
    work_dir d;
    cdr_app app = app_for("ORVANT_II");
    app.block("ORV_AI_P12", "SLOT3", 10);
    app.block("ORV_CAN", "SLOT4", 11);
    d.write("APP.CDR", app.text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    // The message gives the name before the type, the reverse of the argument order of app.block.
    // Both modules must be named in one run, so the first refusal may not end the check.
    EXPECT_NE(r.output.find("Error -- Unrecognized Block: SLOT3  Type: ORV_AI_P12"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Error -- Unrecognized Block: SLOT4  Type: ORV_CAN"), std::string::npos) << r.output;
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_FALSE(d.exists("APP.out"));
}

TEST(FileHeaders, BlocksThatNoGeneratorTakesAreNamedWhateverTheirRateGroup) {
    // Coil blocks outside any rate group, and ordinary blocks put in no group, in the
    // ladder-logic group or in the process-language group, have no code: each is named
    // once and the module is not built. Blocks that a pass of their own takes are not
    // named.
    struct node {
        const char* type;
        const char* name;
        std::vector<cdr_group> groups;
    };
    // A row added here yields both the block in the input and the message expected for it.
    const std::vector<node> unclaimed = {
        {"COIL_CNFG", "COIL", {}},
    };
    cdr_app app = app_for(nullptr);
    // Counting starts above the ids of app_for: COIL gets 10, NOGROUP 11, and so on up to 15 for
    // TUNED.FEEDBACK.
    int id = 10;
    for (const node& n : unclaimed) app.block(n.type, n.name, id++, {}, n.groups);
    app.block("A_NAME", "NOGROUP", id++, {{"RATEGRP", "\"NONE\""}, {"IN", "2.5"}});
    app.block("A_NAME", "LADDER", id++, {{"RATEGRP", "\"LL\""}, {"IN", "2.5"}});
    app.block("A_NAME", "PROGRAMS", id++, {{"RATEGRP", "\"QXSPL\""}, {"IN", "2.5"}});
    // Taken by passes of their own: a tunable's limits, the system block.
    app.block("ZMINUS1", "TUNED", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "*1.5"}});
    // The name joins a block and its input, which ties these limits to FEEDBACK of TUNED; its 1.5
    // lies between them.
    app.block("A_TUNE", "TUNED.FEEDBACK", id++, {{"LO_LIM", "0.0"}, {"HI_LIM", "10.0"}});
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    std::vector<std::pair<std::string, std::string>> named;
    for (const node& n : unclaimed) named.emplace_back(n.name, n.type);
    named.emplace_back("NOGROUP", "A_NAME");
    named.emplace_back("LADDER", "A_NAME");
    named.emplace_back("PROGRAMS", "A_NAME");
    for (const auto& [name, type] : named) {
        // The closing newline makes the type match in full, so a longer type that begins the same
        // way does not count.
        const std::string line = "Error -- Unrecognized Block: " + name + "  Type: " + type + "\n";
        const size_t at = r.output.find(line);
        EXPECT_NE(at, std::string::npos) << line << r.output;
        // The second search starts one past the first hit. It is skipped when there was none, as
        // npos + 1 wraps round to 0.
        if (at != std::string::npos) {
            EXPECT_EQ(r.output.find(line, at + 1), std::string::npos) << "named twice: " << line;
        }
    }
    // These texts stop after the name, so a hit on any type counts, and "TUNED" would also match
    // TUNED.FEEDBACK.
    for (const char* taken : {"_MASTER._SYS_INFO", "SPEED", "TUNED", "TUNED.FEEDBACK"})
        EXPECT_EQ(r.output.find(std::string("Unrecognized Block: ") + taken), std::string::npos) << taken;
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_FALSE(d.exists("APP.out"));
    EXPECT_EQ(r.output.find("Successful build"), std::string::npos) << r.output;
}

TEST(OutputFiles, SectionFilesAreRemovedAndReadOnlyOutputRefused) {
    work_dir tmp;
    work_dir d;
    d.write("APP.CDR", app_for(nullptr).text());
    // TMPDIR points to a directory that nothing else uses, so whatever is listed there afterwards
    // was left by this run.
    run_coder({"APP", "AUTORUN"}, "", d, {"TMPDIR=" + tmp.path()});
    EXPECT_TRUE(tmp.list().empty()) << "a run leaves nothing in the temporary directory";

    work_dir ro;
    ro.write("APP.CDR", app_for(nullptr).text());
    ro.write("tmp_hdr.h", "old");
    ASSERT_EQ(chmod(ro.file("tmp_hdr.h").c_str(), 0444), 0);
    run_result r = run_coder({"APP", "AUTORUN"}, "", ro);
    if (geteuid() != 0) {  // root writes read-only files anyway
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.output.find("Unable to open output file tmp_hdr.h\nError in Opening Output Files... Aborting\n"),
                  std::string::npos);
    }
    // An old output file that can be written must be replaced, not appended to.
    work_dir ow;
    ow.write("APP.CDR", app_for(nullptr).text());
    ow.write("tmp_hdr.h", "old content");
    run_coder({"APP", "AUTORUN"}, "", ow);
    EXPECT_EQ(ow.read("tmp_hdr.h").find("old content"), std::string::npos);
}
}  // namespace
