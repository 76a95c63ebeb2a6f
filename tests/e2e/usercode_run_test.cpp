// C_FUNCTION and MATLAB blocks in generated applications: coder's target build
// compiles the user's C file and links the model archive, and the rate group runs
// the user's function and the model on the host.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// y = gain * x + n while `on`, else 0; counts its calls; positive = y > 0.
const char* k_user_source =
    "#include \"qxtypes.h\"\n"
    "void scale_fn(double gain, double x, int n, QXBOOLEAN on, REAL *y, int *count, QXBOOLEAN *positive) {\n"
    "    *y = on ? (REAL)(gain * x + n) : 0.0f;\n"
    "    *count = *count + 1;\n"
    "    *positive = *y > 0.0f ? TRUE : FALSE;\n"
    "}\n";

struct user_fixture {
    cdr_app app;
    std::vector<std::string> in;  // the sources of X, N and ON
};

// A C_FUNCTION block calling scale_fn(2.5, X, N, ON, ...) from the file `file` on
// the platform of the block type `platform` (none: the default platform), with the
// block enable `enable` (none: the template's).
user_fixture user_app(const char* platform, const char* file = "USER.C", const char* enable = nullptr) {
    user_fixture f;
    f.app.sys_info();
    if (platform != nullptr && std::string(platform) == "CPU_RZ5200")
        f.app.block(platform, "CPU", 90, {}, {{"RPT2", {{}}}});
    else if (platform != nullptr)
        f.app.block(platform, "CPU", 90);
    sources src(f.app, "20", 100);
    f.in = {src.add("X", "ZMINUS1"), src.add("N", "ZMINUS1_I"), src.add("ON", "ZMINUS1_B")};
    std::map<std::string, std::string> values = {
        {"RATEGRP", "\"20\""}, {"FILE", "\"" + std::string(file) + "\""}, {"FUNCT", "\"scale_fn\""}};
    if (enable != nullptr) values["B_ENABLE"] = enable;
    f.app.block("C_FUNCTION", "UF", 2, values,
                {{"RPTain", {{{"A_IN_", "2.5"}}, {{"A_IN_", f.in[0]}}}},
                 {"RPTiin", {{{"I_IN_", f.in[1]}}}},
                 {"RPTbin", {{{"B_IN_", f.in[2]}}}},
                 {"RPTaout", {{}}},
                 {"RPTiout", {{}}},
                 {"RPTbout", {{}}}});
    return f;
}

TEST(UserCodeRun, CFunctionIsCompiledByTheBuildAndComputesItsOutputs) {
    const user_fixture f = user_app("CPU_RZ5200");
    const std::vector<std::string>& in = f.in;
    stepped_app run(f.app, "20", {}, "", {{"USER.C", k_user_source}});
    ASSERT_EQ(run.run().exit_code, 0) << run.run().output;
    EXPECT_TRUE(has(run.run().output, "Compiling  - C_FUNCTION file - USER.C -\n")) << run.run().output;
    EXPECT_TRUE(has(run.dir().read("ld"), "USER.o\n"));
    EXPECT_TRUE(run.dir().exists("APP.out"));
    // The host driver takes the user's file in with the generated program.
    run.head = "#include <stdio.h>\n#include \"qxos.h\"\n#include \"Sys.h\"\n#include \"tmp_hdr.h\"\n#include \"USER.C\"\n";
    pass on;
    on.set = {{in[0], "4.0"}, {in[1], "3"}, {in[2], "TRUE"}};
    on.expect = {{"UF.A_OUT_1", 13.0}, {"UF.I_OUT_1", 1}, {"UF.B_OUT_1", 1}};
    pass negative;
    negative.set = {{in[0], "-2.0"}};
    negative.expect = {{"UF.A_OUT_1", -2.0}, {"UF.I_OUT_1", 2}, {"UF.B_OUT_1", 0}};
    pass off;
    off.set = {{in[2], "FALSE"}};
    off.expect = {{"UF.A_OUT_1", 0.0}, {"UF.I_OUT_1", 3}, {"UF.B_OUT_1", 0}};
    run.check({on, negative, off});
}

// The file a C_FUNCTION block names is looked for once the application is read: a
// missing one is refused before anything is written, naming the block, its record and
// the file as written; the tool chain's case-blind lookup finds it under another case;
// a block switched off by a constant takes no file.
TEST(UserCodeRun, AMissingUserFileIsRefusedBeforeAnythingIsWritten) {
    struct row {
        const char* what;
        const char* on_disk;   // the user file's name on disk, or none
        const char* enable;    // B_ENABLE of the block
        int exit_code;
    };
    const row rows[] = {
        {"no such file", nullptr, "TRUE", 2},
        {"another file", "OTHER.C", "TRUE", 2},
        {"the file in lower case", "user.c", "TRUE", 0},
        {"a block switched off", nullptr, "FALSE", 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const user_fixture f = user_app(nullptr, "USER.C", r.enable);
        work_dir d;
        d.write("APP.CDR", f.app.text());
        if (r.on_disk != nullptr) d.write(r.on_disk, k_user_source);
        const split_result run = run_program_split(coder_path(), {"APP", "AUTORUN"}, d);
        EXPECT_EQ(run.exit_code, r.exit_code) << run.out << run.err;
        if (r.exit_code == 0) continue;
        EXPECT_TRUE(has(run.err, "\n\nError on block: UF (line ")) << run.err;
        EXPECT_TRUE(has(run.err, " of APP.CDR).  Its FILE \"USER.C\" names no file of the application's directory.\n"))
            << run.err;
        std::vector<std::string> want = {"APP.CDR"};
        if (r.on_disk != nullptr) want.push_back(r.on_disk);
        EXPECT_EQ(d.list(), want);
    }
}

TEST(UserCodeRun, UserFileWithAnErrorStopsTheBuildBeforeTheLink) {
    for (const char* platform : {"CPU_RZ5200", "ORVANT_II"}) {
        SCOPED_TRACE(platform);
        const user_fixture f = user_app(platform);
        work_dir d;
        d.write("APP.CDR", f.app.text());
        d.write("USER.C", "void scale_fn(void) { this is not C }\n");
        const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(r.exit_code, 5) << r.output;
        EXPECT_TRUE(has(r.output, "Compiling  - C_FUNCTION file - USER.C -\n")) << r.output;
        EXPECT_TRUE(has(r.output, "Error compiling user.c: 1;Cancelling build\n")) << r.output;
        EXPECT_FALSE(has(r.output, "==> Linking")) << r.output;
        EXPECT_FALSE(d.exists("partialImage.o"));
    }
}

TEST(UserCodeRun, UserObjectOfTheDefaultPlatformIsLinkedFromTheCompiledSource) {
    // Without a platform block the link list names the object that the build made
    // from the user's source.
    const user_fixture f = user_app(nullptr);
    work_dir d;
    d.write("APP.CDR", f.app.text());
    d.write("USER.C", k_user_source);
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(has(d.read("ld"), "USER.o\n"));
    const run_result nm = run_program("/usr/bin/nm", {"APP.out"}, "", d);
    EXPECT_TRUE(has(nm.output, " T scale_fn\n")) << nm.output;
}

// A lower-case source is a source too (file names are case-blind): it is compiled
// and linked on every platform.
TEST(UserCodeRun, LowerCaseSourceIsCompiledAndLinked) {
    for (const char* platform : {"CPU_RZ5200", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(platform == nullptr ? "default platform" : platform);
        const user_fixture f = user_app(platform, "user.c");
        work_dir d;
        d.write("APP.CDR", f.app.text());
        d.write("user.c", k_user_source);
        const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        EXPECT_TRUE(has(r.output, "Compiling  - C_FUNCTION file - user.c -\n")) << r.output;
        EXPECT_TRUE(has(d.read("ld"), "user.o\n")) << d.read("ld");
        const run_result nm = run_program("/usr/bin/nm", {"APP.out"}, "", d);
        EXPECT_TRUE(has(nm.output, " T scale_fn\n")) << nm.output;
    }
}

// In the simulation build the user's USER.C is C (the host compiler would read the
// upper-case extension as C++ and mangle the function's name), built with the
// generated files' include directories; a library that leaves the function
// unresolved is a failed build.
TEST(UserCodeRun, SimulationLibraryTakesTheUserSourceAsC) {
    struct row {
        const char* what;
        std::string source;
        int exit_code;
    };
    const row rows[] = {
        // "class" is a name in C, not in C++.
        {"the function", std::string(k_user_source) + "int user_count(void) { int class = 1; return class; }\n", 0},
        {"no such function", "#include \"qxtypes.h\"\nint other_fn(void) { return 1; }\n", 5},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const user_fixture f = user_app(nullptr);
        work_dir d;
        d.write("APP.CDR", f.app.text());
        d.write("USER.C", r.source);
        const run_result run = run_coder({"APP", "AUTORUN", "SIMULATE"}, "", d);
        EXPECT_EQ(run.exit_code, r.exit_code) << run.output;
        if (r.exit_code == 0) {
            EXPECT_TRUE(has(d.read("APP.vcxproj"), "    <ClCompile Include=\"USER.C\" />\n"));
            void* lib = dlopen(d.file("debug/APP.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
            EXPECT_NE(lib, nullptr) << dlerror();
            if (lib != nullptr) {
                EXPECT_NE(dlsym(lib, "scale_fn"), nullptr);
            }
            EXPECT_TRUE(has(run.output, "Successful build of application \"APP\"\n"));
        } else {
            EXPECT_TRUE(has(run.output, "scale_fn")) << run.output;
            EXPECT_TRUE(has(run.output, "leaves symbols unresolved")) << run.output;
            EXPECT_TRUE(has(run.output, "Error with build_dll\n")) << run.output;
            EXPECT_FALSE(has(run.output, "Successful build")) << run.output;
            EXPECT_FALSE(d.exists("debug/APP.dll"));
            EXPECT_FALSE(d.exists("APP.vcxproj"));
        }
    }
}

// ---- The example of docs/cdr-format.md --------------------------------------------------

// The fenced blocks of the page's section that begins with `heading`.
std::vector<std::string> fenced_blocks(const std::string& page, const std::string& heading) {
    std::vector<std::string> out;
    std::istringstream in(page);
    std::string line, block;
    bool in_section = false, in_block = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0 && !in_block) in_section = line == heading;
        if (!in_section) continue;
        if (line.rfind("```", 0) == 0) {
            if (in_block) out.push_back(block);
            in_block = !in_block;
            block.clear();
            continue;
        }
        if (in_block) block += line + "\n";
    }
    return out;
}

const std::string k_apps = EXAMPLE_DIR "/../tests/apps/";

// The page quotes the example's records and its whole C file as they are in
// tests/apps, and the declaration and call that coder writes for it.
TEST(UserCodeRun, TheDocumentedExampleIsTheOneTheTestsRun) {
    const std::vector<std::string> blocks =
        fenced_blocks(file_text(PROJECT_SOURCE_DIR "/docs/cdr-format.md"), "## User C functions");
    ASSERT_GE(blocks.size(), 4u);
    const std::string cdr = file_text(k_apps + "ORIFICE.CDR");
    ASSERT_GT(cdr.size(), blocks[0].size());
    EXPECT_EQ(cdr.substr(cdr.size() - blocks[0].size()), blocks[0]) << "the records end the application file";
    EXPECT_EQ(blocks[1], file_text(k_apps + "FLOW.C"));
    work_dir d;
    d.write("ORIFICE.CDR", cdr);
    d.write("FLOW.C", file_text(k_apps + "FLOW.C"));
    const run_result r = run_coder({"ORIFICE", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(has(d.read("tmp_hdr.h"), blocks[2])) << blocks[2];
    std::string code;
    for (const auto& e : std::filesystem::directory_iterator(d.path()))
        if (e.path().filename().string().rfind("tmp_blk", 0) == 0) code += d.read(e.path().filename().string());
    EXPECT_TRUE(has(code, blocks[3])) << blocks[3];
}

// The example built by coder and run by the host controller: the function's flow,
// 2.5 x sqrt(DP), and its comparison with the limit 8 follow the tuned pressure, and
// its count of calls grows with the passes.
TEST(UserCodeRun, TheDocumentedExampleComputesItsFlowOnTheHostController) {
    work_dir d;
    d.write("ORIFICE.CDR", file_text(k_apps + "ORIFICE.CDR"));
    d.write("FLOW.C", file_text(k_apps + "FLOW.C"));
    const run_result gen = run_coder({"ORIFICE", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    EXPECT_TRUE(has(gen.output, "Compiling  - C_FUNCTION file - FLOW.C -\n")) << gen.output;
    std::vector<std::string> args = shown_run_args({"FLOW.A_OUT_1", "FLOW.B_OUT_1", "FLOW.I_OUT_1"});
    args.back() = "ORIFICE.out";
    controller_run run(d, args, controller_env(d));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    struct row {
        const char* dp;
        double flow;
        const char* high;
    };
    const row rows[] = {{"16", 10.0, "1"}, {"25", 12.5, "1"}, {"4", 5.0, "0"}, {"0", 0.0, "0"}, {"0.64", 2.0, "0"}};
    double calls = 0;
    for (const row& w : rows) {
        SCOPED_TRACE(w.dp);
        EXPECT_EQ(run.command(std::string("set DP.FEEDBACK ") + w.dp), std::string("set DP.FEEDBACK=") + w.dp);
        std::vector<std::string> samples;
        const bool reached = sample_until(run, samples, [&](const std::string& l) {
            return std::fabs(real_in(l, "FLOW.A_OUT_1") - w.flow) < 1e-4 && value_in(l, "FLOW.B_OUT_1") == w.high &&
                   real_in(l, "FLOW.I_OUT_1") > calls;
        }, 30000);
        EXPECT_TRUE(reached) << (samples.empty() ? std::string() : samples.back());
        if (!samples.empty()) calls = real_in(samples.back(), "FLOW.I_OUT_1");
    }
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
}

// ---- MATLAB ----------------------------------------------------------------------------

// Two models: "plant" runs at 10 ms and gives Out_1 = 2 In_0 + its step count;
// "fastm" asks for 2 ms, which no rate group has. Built alone into the archives the
// link takes, and with the generated header for the host run.
const char* k_model_source =
    "#ifdef MODEL_ALONE\n"
    "struct plant_ExternalInputs_tag { float In_0; } plant_rtU;\n"
    "struct plant_ExternalOutputs_tag { float Out_1; } plant_rtY;\n"
    "struct fastm_ExternalInputs_tag { float In_0; } fastm_rtU;\n"
    "struct fastm_ExternalOutputs_tag { float Out_1; } fastm_rtY;\n"
    "#else\n"
    "#include \"QXSPL.H\"\n"
    "#include \"tmp_hdr.h\"\n"
    "struct plant_ExternalInputs_tag plant_rtU;\n"
    "struct plant_ExternalOutputs_tag plant_rtY;\n"
    "struct fastm_ExternalInputs_tag fastm_rtU;\n"
    "struct fastm_ExternalOutputs_tag fastm_rtY;\n"
    "#endif\n"
    "static int steps;\n"
    "void plant_InitializeModel(void) { steps = 0; }\n"
    "int plant_GetNumRates(void) { return 1; }\n"
    "double plant_GetRate(int i) { (void)i; return 0.01; }\n"
    "void plant_RunModel(int i) { (void)i; }\n"
    "void plant_setStateInfo() {}\n"
    "void plant_backupStateInfo() {}\n"
    "double plant_UpdateFastest(double t, int i) {\n"
    "  (void)i;\n"
    "  plant_rtY.Out_1 = 2.0f * plant_rtU.In_0 + (float)(++steps);\n"
    "  return t;\n"
    "}\n"
    "void fastm_InitializeModel(void) {}\n"
    "int fastm_GetNumRates(void) { return 1; }\n"
    "double fastm_GetRate(int i) { (void)i; return 0.002; }\n"
    "void fastm_RunModel(int i) { (void)i; }\n"
    "void fastm_setStateInfo() {}\n"
    "void fastm_backupStateInfo() {}\n"
    "double fastm_UpdateFastest(double t, int i) { (void)i; fastm_rtY.Out_1 = 99.0f; return t; }\n";

TEST(UserCodeRun, ModelsAreLinkedAndRunInTheirRateGroup) {
    work_dir d;
    d.write("model.c", k_model_source);
    for (const char* m : {"plant", "fastm"}) {
        const std::string obj = std::string(m) + ".o";
        run_result cc = run_program(HOST_CC, {"-DMODEL_ALONE", "-c", "model.c", "-o", obj}, "", d);
        ASSERT_EQ(cc.exit_code, 0) << cc.output;
        run_result ar = run_program("/usr/bin/ar", {"rcs", std::string(m) + ".a", obj}, "", d);
        ASSERT_EQ(ar.exit_code, 0) << ar.output;
    }
    cdr_app app;
    app.sys_info();
    app.block("CPU_RZ5200", "CPU", 90, {}, {{"RPT2", {{}}}});
    sources src(app, "10", 100);
    const std::string in = src.add("IN", "ZMINUS1");
    int id = 2;
    for (const char* model : {"\"Plant.mdl\"", "\"fastm\""}) {
        app.block("MATLAB", std::string("MDL") + std::to_string(id), id,
                  {{"RATEGRP", "\"10\""}, {"MODEL", model}, {"INTERNAL_NUM", "0"}},
                  {{"RPTain", {{{"A_IN_", in}, {"AI_NUM_", "1"}}}},
                   {"RPTbin", {{{"BI_NUM_", "0"}}}},
                   {"RPTiin", {{{"II_NUM_", "0"}}}},
                   {"RPTsin", {{{"SIGNAL_", "\"None\""}}}},
                   {"RPTsnum", {{}}},
                   {"RPTaout", {{{"AO_NUM_", "2"}}}},
                   {"RPTbout", {{{"BO_NUM_", "0"}}}},
                   {"RPTiout", {{{"IO_NUM_", "0"}}}}});
        ++id;
    }
    d.write("APP.CDR", app.text());
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string ld = d.read("ld");
    EXPECT_TRUE(has(ld, "plant.a\n") && has(ld, "fastm.a\n")) << ld;
    EXPECT_TRUE(d.exists("APP.out"));

    d.write("tmp_model_test.c", k_model_source);
    std::ostringstream c;
    c << "#include <stdio.h>\n#include \"qxos.h\"\n#include \"Sys.h\"\n#include \"tmp_hdr.h\"\n"
      << "int main(void) {\n  int p;\n  init_blks();\n"
      << "  printf(\"faults %d %d\\n\", plant_MatlabFault, fastm_MatlabFault);\n"
      << "  for (p = 0; p < 2; ++p) {\n"
      << "    " << field_ref(d, in) << " = 3.0f;\n";
    for (int n : task_functions(d, "10")) c << "    _R10_TASK_" << n << "();\n";
    c << "    printf(\"pass %g %g %d\\n\", (double)" << field_ref(d, "MDL2.A_OUT_1") << ", (double)"
      << field_ref(d, "MDL3.A_OUT_1") << ", (int)" << field_ref(d, "MDL3.FAULT") << ");\n"
      << "  }\n  return 0;\n}\n";
    const app_build b = build_app(d, c.str());
    ASSERT_TRUE(b.ok) << b.log;
    const run_result run = run_program(b.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    // The 2 ms model keeps its fault word and FAULT at its period, and never runs.
    EXPECT_EQ(run.output, "faults 0 2\npass 7 0 2\npass 8 0 2\n");
}

}  // namespace
