// The simulation build end to end: coder builds the application with SIMULATE into a
// host library, the test loads it with dlopen, exchanges points with it, steps a rate
// group, reads the service tables and saves and restores snapshots.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {
using fields = std::map<std::string, std::string>;

fields rg20(fields v) {
    v["RATEGRP"] = "\"20\"";
    return v;
}

bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// SIM_X (ASIM_IN) times a tunable 2.0, plus 1.5, to SIM_Y (ASIM_OUT); SIM_B (BSIM_IN)
// to SIM_C (BSIM_OUT); HOLD keeps the last sum for one pass.
std::string sim_app() {
    cdr_app app;
    app.sys_info();
    app.block("ASIM_IN", "SIM_X", 2, rg20({}));
    app.block("MULTIPLY", "GAIN", 3, rg20({}), {{"RPT", {{{"IN_", "SIM_X.ASIM_IN"}}, {{"IN_", "*2.0"}}}}});
    app.block("A_TUNE", "GAIN.IN_2", 10, {{"LO_LIM", "-100.0"}, {"HI_LIM", "100.0"}});
    app.block("ADD", "SUM", 4, rg20({}), {{"RPT", {{{"IN_", "GAIN.MULTIPLY"}}, {{"IN_", "1.5"}}}}});
    app.block("ASIM_OUT", "SIM_Y", 5, rg20({{"IN", "SUM.ADD"}}));
    app.block("BSIM_IN", "SIM_B", 6, rg20({}));
    app.block("BSIM_OUT", "SIM_C", 7, rg20({{"IN", "SIM_B.BSIM_IN"}}));
    app.block("ZMINUS1", "HOLD", 8, rg20({{"FEEDBACK", "SUM.ADD"}}));
    app.block("ASIM_OUT", "SIM_H", 9, rg20({{"IN", "HOLD.ZMINUS1"}}));
    return app.text();
}

// The entry points of a loaded simulation library.
struct sim_lib {
    void* handle = nullptr;
    int (*vosk_init)(unsigned char, int, double*) = nullptr;
    unsigned (*retrieve)(void*, unsigned char*) = nullptr;
    unsigned (*send)(void*, unsigned, unsigned char*) = nullptr;
    unsigned (*task)(void*) = nullptr;
    int (*save_restore)(unsigned char, double*) = nullptr;
    int (*read_write)(char*, unsigned char) = nullptr;
    int (*an_tune)(int, int*, unsigned char**, float*, float*) = nullptr;
    int (*vosk_exit)() = nullptr;
    int (*last_rg)() = nullptr;
    int (*set_time_stamps)(double) = nullptr;

    explicit sim_lib(const std::string& path) {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return;
        vosk_init = reinterpret_cast<decltype(vosk_init)>(dlsym(handle, "vosk_init"));
        retrieve = reinterpret_cast<decltype(retrieve)>(dlsym(handle, "RetrieveInputData"));
        send = reinterpret_cast<decltype(send)>(dlsym(handle, "SendOutputData"));
        task = reinterpret_cast<decltype(task)>(dlsym(handle, "Z_R20_TASK"));
        save_restore = reinterpret_cast<decltype(save_restore)>(dlsym(handle, "SaveRestoreData"));
        read_write = reinterpret_cast<decltype(read_write)>(dlsym(handle, "ReadWriteFile"));
        an_tune = reinterpret_cast<decltype(an_tune)>(dlsym(handle, "vosk_get_an_tune"));
        vosk_exit = reinterpret_cast<decltype(vosk_exit)>(dlsym(handle, "vosk_exit"));
        last_rg = reinterpret_cast<decltype(last_rg)>(dlsym(handle, "GetLastRateGroup"));
        set_time_stamps = reinterpret_cast<decltype(set_time_stamps)>(dlsym(handle, "SetTimeStamps"));
    }
    // The library stays loaded: tasks that the controller modules started in it may
    // still run until the process ends.
    bool complete() const {
        return vosk_init && retrieve && send && task && save_restore && read_write && an_tune && vosk_exit && last_rg &&
               set_time_stamps;
    }
};

// Inputs SIM_B then SIM_X, outputs SIM_C, SIM_H, SIM_Y: the order of the point tables.
struct exchange {
    float in[2] = {0, 0};
    float out[3] = {0, 0, 0};
};

void pass(sim_lib& lib, exchange& x) {
    lib.retrieve(nullptr, reinterpret_cast<unsigned char*>(x.in));
    lib.task(nullptr);
    lib.send(nullptr, 0, reinterpret_cast<unsigned char*>(x.out));
}

std::vector<char> c_text(const std::string& s) {
    std::vector<char> v(s.begin(), s.end());
    v.push_back('\0');
    return v;
}

class SimLibraryRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new work_dir();
        dir_->write("SIMAPP.CDR", sim_app());
        run_ = new run_result(run_coder({"SIMAPP", "AUTORUN", "SIMULATE", "RMS_DATE=06/03/15 16:34:08"}, "", *dir_));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete dir_;
    }
    static work_dir* dir_;
    static run_result* run_;
};
work_dir* SimLibraryRun::dir_ = nullptr;
run_result* SimLibraryRun::run_ = nullptr;

TEST_F(SimLibraryRun, BuildsTheLibraryWithThePointTables) {
    ASSERT_EQ(run_->exit_code, 0) << run_->output;
    EXPECT_TRUE(has(run_->output, "Compiling into a DLL for Simulate Mode\n")) << run_->output;
    EXPECT_TRUE(has(run_->output, "Building the generated application for Simulation\n"));
    EXPECT_TRUE(has(run_->output, "Successful build of application \"SIMAPP\"\n"));
    EXPECT_TRUE(has(run_->output, "/debug/SIMAPP.dll:  The primary DLL program\n")) << run_->output;
    EXPECT_TRUE(dir_->exists("SIMAPP.vcxproj"));
    EXPECT_TRUE(dir_->exists("build_dll.bat"));
    EXPECT_EQ(dir_->read("tmp_itab.txt"),
              "\"CONTROL START\"\n"
              "\"\",\"BSIM_IN\",\"\",\"wx80010000\",\"\",\"SIM_B\",\"oB\",\"AI_DEFAULT\",\"1 - SIM_B \",\"\",\"\",\"\"\n"
              "\"\",\"ASIM_IN\",\"\",\"wx80010004\",\"\",\"SIM_X\",\"oA\",\"AI_DEFAULT\",\"2 - SIM_X \",\"\",\"\",\"\"\n"
              "\"END OF VARIABLES\"\n");
    EXPECT_EQ(dir_->read("tmp_otab.txt"),
              "\"CONTROL START\"\n"
              "\"\",\"BSIM_OUT\",\"\",\"wx80030000\",\"\",\"SIM_C\",\"B\",\"AO_DEFAULT\",\"1 - SIM_C \",\"\",\"\",\"\"\n"
              "\"\",\"ASIM_OUT\",\"\",\"wx80030004\",\"\",\"SIM_H\",\"A\",\"AO_DEFAULT\",\"2 - SIM_H \",\"\",\"\",\"\"\n"
              "\"\",\"ASIM_OUT\",\"\",\"wx80030008\",\"\",\"SIM_Y\",\"A\",\"AO_DEFAULT\",\"3 - SIM_Y \",\"\",\"\",\"\"\n"
              "\"END OF VARIABLES\"\n");
}

// Each variable that the shared header tmp_hdr.h names has one definition in the
// library: the header declares, and defines nothing (no such variable is defined, or
// left common, in two of the library's objects).
TEST_F(SimLibraryRun, TheSharedHeaderDefinesNoVariable) {
    ASSERT_EQ(run_->exit_code, 0) << run_->output;
    std::set<std::string> named;
    {
        std::istringstream header(dir_->read("tmp_hdr.h"));
        const std::regex variable(R"(^\s*(extern\s+)?[A-Za-z_][\w\s\*]*?\b([A-Za-z_]\w*)\s*(\[[^\]]*\])?\s*;)");
        std::string line;
        std::smatch m;
        while (std::getline(header, line))
            if (line.find('(') == std::string::npos && std::regex_search(line, m, variable)) named.insert(m[2]);
    }
    ASSERT_TRUE(named.count("firstTime")) << dir_->read("tmp_hdr.h");
    std::map<std::string, std::vector<std::string>> defined_in;
    for (const auto& e : std::filesystem::directory_iterator(dir_->file("debug"))) {
        const std::string obj = e.path().filename().string();
        if (obj.size() < 4 || obj.substr(obj.size() - 4) != ".c.o") continue;
        const run_result nm = run_program("/usr/bin/env", {"nm", "-g", "--defined-only", e.path().string()}, "", *dir_);
        ASSERT_EQ(nm.exit_code, 0) << nm.output;
        std::istringstream lines(nm.output);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string address, kind, name;
            if (words >> address >> kind >> name && named.count(name) && std::string("BCDG").find(kind) != std::string::npos)
                defined_in[name].push_back(obj);
        }
    }
    EXPECT_EQ(defined_in["firstTime"], std::vector<std::string>{"tmp_init.c.o"});
    for (const auto& [name, objects] : defined_in) {
        std::string where;
        for (const std::string& o : objects) where += " " + o;
        EXPECT_EQ(objects.size(), 1u) << name << " defined in" << where;
    }
}

TEST_F(SimLibraryRun, StepsTheApplicationAndRestoresItsSnapshots) {
    ASSERT_EQ(run_->exit_code, 0) << run_->output;
    sim_lib lib(dir_->file("debug/SIMAPP.dll"));
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    ASSERT_TRUE(lib.complete());
    // The controller's files (the EE save file) go into the run's directory.
    setenv("QX_FILE_ROOT", dir_->path().c_str(), 1);
    double now = 0.0;
    ASSERT_EQ(lib.vosk_init(1, 0, &now), 0);
    EXPECT_EQ(lib.last_rg(), 5);
    EXPECT_EQ(lib.set_time_stamps(1.0), 0);

    // Outputs are SIM_C, SIM_H, SIM_Y; 3.5 * 2.0 + 1.5 = 8.5, and the boolean passes.
    exchange x;
    x.in[1] = 3.5f;
    x.in[0] = 1.0f;
    pass(lib, x);
    EXPECT_FLOAT_EQ(x.out[2], 8.5f);
    EXPECT_FLOAT_EQ(x.out[0], 1.0f);
    EXPECT_FLOAT_EQ(x.out[1], 0.0f);  // HOLD shows the sum one pass late
    pass(lib, x);
    EXPECT_FLOAT_EQ(x.out[1], 8.5f);

    // The tunable through the service-table getter.
    int total = 0;
    unsigned char* ram = nullptr;
    float lo = 0, hi = 0;
    ASSERT_EQ(lib.an_tune(0, &total, &ram, &lo, &hi), 0);
    EXPECT_EQ(total, 1);
    ASSERT_NE(ram, nullptr);
    float gain = 0;
    std::memcpy(&gain, ram, sizeof gain);
    EXPECT_FLOAT_EQ(gain, 2.0f);

    // Snapshot: save, change the state (tunable, input, registers), restore.
    const std::string snap = dir_->file("state.snp");
    now = 12.5;
    ASSERT_EQ(lib.save_restore(1, &now), 0);
    ASSERT_EQ(lib.read_write(c_text(snap).data(), 0), 0);
    const float three = 3.0f;
    std::memcpy(ram, &three, sizeof three);
    x.in[1] = 10.0f;
    x.in[0] = 0.0f;
    pass(lib, x);
    EXPECT_FLOAT_EQ(x.out[2], 31.5f);
    EXPECT_FLOAT_EQ(x.out[0], 0.0f);
    now = 99.0;
    ASSERT_EQ(lib.read_write(c_text(snap).data(), 1), 0);
    ASSERT_EQ(lib.save_restore(0, &now), 0);
    EXPECT_DOUBLE_EQ(now, 12.5);
    std::memcpy(&gain, ram, sizeof gain);
    EXPECT_FLOAT_EQ(gain, 2.0f);
    // The output registers hold what they held at the save, before any pass.
    exchange y;
    lib.send(nullptr, 0, reinterpret_cast<unsigned char*>(y.out));
    EXPECT_FLOAT_EQ(y.out[2], 8.5f);
    EXPECT_FLOAT_EQ(y.out[0], 1.0f);
    // And the application continues from the saved state: HOLD still has 8.5.
    y.in[1] = 1.0f;
    pass(lib, y);
    EXPECT_FLOAT_EQ(y.out[1], 8.5f);
    EXPECT_FLOAT_EQ(y.out[2], 3.5f);

    // Snapshots that are not this library's are refused.
    std::ifstream in(snap, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 17u);
    struct bad_file {
        const char* name;
        std::string content;
    };
    std::string other_date = bytes;
    other_date[other_date.size() - 1] ^= 0x01;  // the generation date text ends the file
    const bad_file bad[] = {
        {"another generation", other_date},
        {"too short", bytes.substr(0, bytes.size() / 2)},
        {"empty", ""},
    };
    for (const bad_file& b : bad) {
        dir_->write("bad.snp", b.content);
        EXPECT_EQ(lib.read_write(c_text(dir_->file("bad.snp")).data(), 1), -2) << b.name;
    }
    EXPECT_EQ(lib.read_write(c_text(dir_->file("missing.snp")).data(), 1), -2);
    EXPECT_EQ(lib.vosk_exit(), 0);
}

// The simulator host runs the same library from the command line.
// Every entry point a simulator host looks up is in the library, the fixed ones (from
// the simulation files) and those written for the application alike; the fixed
// getters read the application's tables.
TEST_F(SimLibraryRun, ExportsEveryHostEntryPoint) {
    ASSERT_EQ(run_->exit_code, 0) << run_->output;
    void* h = dlopen((dir_->path() + "/debug/SIMAPP.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    for (const char* name :
         {"vosk_init", "vosk_exit", "vosk_freetime", "assignGdxPorts", "assignGdxPort", "assignQuillonIP",
          "GetLastRateGroup", "vosk_get_debug_hdr", "vosk_get_quickserv_hdr", "vosk_get_quickconf_hdr",
          "vosk_get_samp_tunes", "vosk_get_ArrayValuesHMI0", "vosk_get_CdrDate", "vosk_get_an_tune",
          "vosk_get_int_tune", "vosk_get_debug_vars", "vosk_get_debug_rg", "vosk_get_MP_info_ptr",
          "vosk_get_conf_vars", "vosk_get_locSecurity", "vosk_get_HmiDataVals", "vosk_get_HmiDataValsRG",
          "vosk_get_sidzip", "vosk_get_sidzipSize", "vosk_get_eeinittab_vars", "stopQuillon", "GetModbusReqs",
          "GetModbusEnables", "GetModPollReqs", "GetModPollData", "GetModbusCodes", "VOSK_FillLLData",
          "vosk_run_ll_int"})
        EXPECT_NE(dlsym(h, name), nullptr) << name;
    auto cdr_date = reinterpret_cast<char* (*)()>(dlsym(h, "vosk_get_CdrDate"));
    ASSERT_NE(cdr_date, nullptr);
    EXPECT_STREQ(cdr_date(), "06/03/15 16:34:08");
    auto zip_size = reinterpret_cast<int (*)()>(dlsym(h, "vosk_get_sidzipSize"));
    auto zip = reinterpret_cast<int (*)(int*)>(dlsym(h, "vosk_get_sidzip"));
    ASSERT_TRUE(zip_size && zip);
    const int n = zip_size();
    ASSERT_GT(n, 0);
    // The size counts bytes, four to a word of the table: the getter copies the words
    // that hold them (a gzip stream) and reads nothing past the table.
    std::vector<int> buffer(static_cast<size_t>(n), -7);
    EXPECT_EQ(zip(buffer.data()), 0);
    EXPECT_EQ(buffer[0] & 0xFFFF, 0x8B1F);
    const size_t words = (static_cast<size_t>(n) + 3) / 4;
    EXPECT_NE(buffer[words - 1], -7);
    EXPECT_EQ(buffer[words], -7);
}

TEST_F(SimLibraryRun, SimulatorHostRunsTheLibraryByPointNames) {
    ASSERT_EQ(run_->exit_code, 0) << run_->output;
    const std::vector<std::string> env = {"QX_FILE_ROOT=" + dir_->path()};
    const run_result help = run_program(SIMHOST_EXE, {"--help"}, "", *dir_, env);
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(has(help.output, "usage: simhost")) << help.output;

    const run_result first = run_program(
        SIMHOST_EXE, {"--passes", "2", "--set", "SIM_X=3.5", "--set", "SIM_B=1", "--save", "host.snp", "debug/SIMAPP.dll"},
        "", *dir_, env);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    EXPECT_TRUE(has(first.output, "SIM_C = 1\nSIM_H = 8.5\nSIM_Y = 8.5\n")) << first.output;
    // From the snapshot, HOLD starts with the saved sum.
    const run_result again =
        run_program(SIMHOST_EXE, {"--restore", "host.snp", "--passes", "1", "--set", "SIM_X=1", "debug/SIMAPP.dll"},
                    "", *dir_, env);
    ASSERT_EQ(again.exit_code, 0) << again.output;
    EXPECT_TRUE(has(again.output, "SIM_C = 0\nSIM_H = 8.5\nSIM_Y = 3.5\n")) << again.output;
    // Run by the master clock, the 20 ms group comes every fourth tick of 5 ms, the
    // first time at tick 6: one pass after 9 ticks, two after 10.
    const struct {
        const char* ticks;
        const char* outputs;
    } clocked[] = {{"5", "SIM_C = 0\nSIM_H = 0\nSIM_Y = 0\n"},
                   {"9", "SIM_C = 1\nSIM_H = 0\nSIM_Y = 8.5\n"},
                   {"10", "SIM_C = 1\nSIM_H = 8.5\nSIM_Y = 8.5\n"}};
    for (const auto& c : clocked) {
        const run_result r = run_program(
            SIMHOST_EXE, {"--ticks", c.ticks, "--set", "SIM_X=3.5", "--set", "SIM_B=1", "debug/SIMAPP.dll"}, "", *dir_, env);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        EXPECT_TRUE(has(r.output, c.outputs)) << c.ticks << " ticks: " << r.output;
    }

    struct refused {
        std::vector<std::string> args;
        const char* message;
    };
    const refused bad[] = {
        {{"--set", "NOPE=1", "debug/SIMAPP.dll"}, "no input point NOPE"},
        {{"--group", "5", "debug/SIMAPP.dll"}, "no rate group of 5 ms"},
        {{"--ticks", "4", "--group", "20", "debug/SIMAPP.dll"}, "cannot go with --group or --passes"},
        {{"--ticks", "x", "debug/SIMAPP.dll"}, "--ticks needs a count"},
        {{"--restore", "missing.snp", "debug/SIMAPP.dll"}, "snapshot missing.snp refused"},
        {{"missing.dll"}, "cannot load the library"},
    };
    for (const refused& b : bad) {
        const run_result r = run_program(SIMHOST_EXE, b.args, "", *dir_, env);
        EXPECT_EQ(r.exit_code, 2) << b.message << r.output;
        EXPECT_TRUE(has(r.output, b.message)) << r.output;
    }
}

// The library finds itself whatever its file is named: a copy under another name in
// another directory writes its event log beside itself and takes the same snapshot
// (its retained state found in its own file) as the library that coder built.
TEST_F(SimLibraryRun, ARenamedLibraryLogsAndSnapshotsBesideItself) {
    ASSERT_EQ(run_->exit_code, 0) << run_->output;
    std::filesystem::create_directories(dir_->file("copy"));
    std::filesystem::copy_file(dir_->file("debug/SIMAPP.dll"), dir_->file("copy/Unit7.dll"),
                               std::filesystem::copy_options::overwrite_existing);
    const std::vector<std::string> env = {"QX_FILE_ROOT=" + dir_->path()};
    std::vector<std::string> snapshots;
    for (const std::string dir : {"debug", "copy"}) {
        SCOPED_TRACE(dir);
        const std::string library = dir == "debug" ? "debug/SIMAPP.dll" : "copy/Unit7.dll";
        std::filesystem::remove(dir_->file(dir + "/event.log"));
        const std::string snapshot = dir + ".snp";
        const run_result r = run_program(
            SIMHOST_EXE, {"--passes", "2", "--set", "SIM_X=3.5", "--set", "SIM_B=1", "--save", snapshot, library}, "",
            *dir_, env);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        EXPECT_TRUE(dir_->exists(dir + "/event.log")) << r.output;
        snapshots.push_back(dir_->read(snapshot));
    }
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_GT(snapshots[0].size(), 100u);
    EXPECT_EQ(snapshots[1], snapshots[0]);
}

// Inputs read at 5 ms, outputs written at 160 ms: IN5 (ASIM_IN, 5 ms) to OUT160
// (ASIM_OUT, 160 ms); CNT counts the passes of the 5 ms group, CNT160 shows it at
// 160 ms; HOLD160, last in the 160 ms group, takes the count that group saw, and UP5
// shows that at 5 ms again.
std::string two_rate_app() {
    cdr_app app;
    app.sys_info();
    const std::map<std::string, std::string> fast = {{"RATEGRP", "\"5\""}};
    app.block("ASIM_IN", "IN5", 2, fast);
    app.block("ADD", "CNT", 3, fast, {{"RPT", {{{"IN_", "CNT_Z.ZMINUS1"}}, {{"IN_", "1.0"}}}}});
    app.block("ZMINUS1", "CNT_Z", 4, {{"RATEGRP", "\"5\""}, {"FEEDBACK", "CNT.ADD"}});
    app.block("ASIM_OUT", "UP5", 5, {{"RATEGRP", "\"5\""}, {"IN", "HOLD160.ZMINUS1"}});
    app.block("ASIM_OUT", "OUT160", 6, {{"RATEGRP", "\"160\""}, {"IN", "IN5.ASIM_IN"}});
    app.block("ASIM_OUT", "CNT160", 7, {{"RATEGRP", "\"160\""}, {"IN", "CNT.ADD"}});
    app.block("ZMINUS1", "HOLD160", 8, {{"RATEGRP", "\"160\""}, {"FEEDBACK", "CNT.ADD"}});
    return app.text();
}

// The outputs after a number of ticks, in the order of the point table.
struct two_rate_outputs {
    double cnt160, out160, up5;
};

// What the controller's scheduler gives, worked out tick by tick: a group of frame
// count F is first released at tick F + 2, then every F ticks (5 ms: 1, 160 ms: 32).
// At a tick where both groups are released the 5 ms task runs first and starts with
// the copies between the groups: CNT and IN5 from its pass of the tick before into
// the 160 ms group's inputs, HOLD160 from the 160 ms group's last pass into UP5's.
two_rate_outputs expected_two_rate(int ticks, double in) {
    two_rate_outputs o{0, 0, 0};
    double in5 = 0, cnt = 0, hold = 0, up = 0, in_copy = 0, cnt_copy = 0;
    for (int t = 1; t <= ticks; ++t) {
        const bool fast = t >= 3, slow = t >= 34 && (t - 34) % 32 == 0;
        if (fast) {
            if (slow) {
                in_copy = in5;
                cnt_copy = cnt;
                up = hold;
            }
            in5 = in;
            cnt = cnt + 1;
            o.up5 = up;
        }
        if (slow) {
            o.out160 = in_copy;
            o.cnt160 = cnt_copy;
            hold = cnt_copy;
        }
    }
    return o;
}

std::string two_rate_text(const two_rate_outputs& o) {
    char text[200];
    std::snprintf(text, sizeof text, "CNT160 = %g\nOUT160 = %g\nUP5 = %g\n", o.cnt160, o.out160, o.up5);
    return text;
}

// The simulator host runs every rate group in its frame ratio, and a value read at
// 5 ms reaches the outputs written at 160 ms through the copies between the groups;
// a snapshot holds the frame counters, so a run from it goes on where it was saved.
TEST(SimHostScheduler, EveryGroupRunsInItsFrameRatio) {
    work_dir d;
    d.write("TWORATE.CDR", two_rate_app());
    const run_result built = run_coder({"TWORATE", "AUTORUN", "SIMULATE"}, "", d);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    auto host = [&](std::vector<std::string> args) {
        args.push_back("debug/TWORATE.dll");
        return run_program(SIMHOST_EXE, args, "", d, {"QX_FILE_ROOT=" + d.path()});
    };
    // The worked-out values themselves, at the first releases of the slow group.
    EXPECT_EQ(two_rate_text(expected_two_rate(34, 7.5)), "CNT160 = 31\nOUT160 = 7.5\nUP5 = 0\n");
    EXPECT_EQ(two_rate_text(expected_two_rate(98, 7.5)), "CNT160 = 95\nOUT160 = 7.5\nUP5 = 63\n");
    for (int ticks : {2, 3, 33, 34, 65, 66, 98}) {
        const run_result r = host({"--ticks", std::to_string(ticks), "--set", "IN5=7.5"});
        ASSERT_EQ(r.exit_code, 0) << r.output;
        EXPECT_TRUE(has(r.output, two_rate_text(expected_two_rate(ticks, 7.5)))) << ticks << " ticks: " << r.output;
    }
    // One group alone makes no copies: the slow group never sees the input.
    const run_result alone = host({"--group", "160", "--passes", "3", "--set", "IN5=7.5"});
    ASSERT_EQ(alone.exit_code, 0) << alone.output;
    EXPECT_TRUE(has(alone.output, "CNT160 = 0\nOUT160 = 0\nUP5 = 0\n")) << alone.output;

    const run_result first = host({"--ticks", "40", "--set", "IN5=7.5", "--save", "at40.snp"});
    ASSERT_EQ(first.exit_code, 0) << first.output;
    EXPECT_TRUE(has(first.output, two_rate_text(expected_two_rate(40, 7.5)))) << first.output;
    // Ticks 41 to 65 with a new input: the slow group still shows the old one; at
    // tick 66 it shows the new one, the count runs on and comes back to 5 ms.
    const run_result before = host({"--restore", "at40.snp", "--ticks", "25", "--set", "IN5=-2"});
    ASSERT_EQ(before.exit_code, 0) << before.output;
    EXPECT_TRUE(has(before.output, "CNT160 = 31\nOUT160 = 7.5\nUP5 = 0\n")) << before.output;
    const run_result at = host({"--restore", "at40.snp", "--ticks", "26", "--set", "IN5=-2"});
    ASSERT_EQ(at.exit_code, 0) << at.output;
    EXPECT_TRUE(has(at.output, "CNT160 = 63\nOUT160 = -2\nUP5 = 31\n")) << at.output;
}

// The second example (a PID loop over a plant model) from a snapshot: the restore
// brings back every block's state, so 200 ticks, a save, a restore and 100 more
// ticks end in the very state of 300 ticks in one run (the saved images are equal,
// byte for byte); the block records' addresses of the run that saved it stay out of
// the snapshot.
TEST(SimHostScheduler, TheLoopExampleGoesOnFromItsSnapshotAsIfUnbroken) {
    work_dir d;
    std::filesystem::copy_file(EXAMPLE_DIR "/LOOP.CDR", d.file("LOOP.CDR"));
    const run_result built = run_coder({"LOOP", "AUTORUN", "SIMULATE"}, "", d);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    auto host = [&](std::vector<std::string> args) {
        args.push_back("debug/LOOP.dll");
        return run_program(SIMHOST_EXE, args, "", d, {"QX_FILE_ROOT=" + d.file("fs")});
    };
    auto bytes = [&](const std::string& name) {
        std::ifstream in(d.file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const run_result whole = host({"--ticks", "300", "--save", "whole.snp"});
    ASSERT_EQ(whole.exit_code, 0) << whole.output;
    const run_result first = host({"--ticks", "200", "--save", "at200.snp"});
    ASSERT_EQ(first.exit_code, 0) << first.output;
    const run_result rest = host({"--restore", "at200.snp", "--ticks", "100", "--save", "resumed.snp"});
    ASSERT_EQ(rest.exit_code, 0) << rest.output;
    EXPECT_FALSE(bytes("whole.snp").empty());
    EXPECT_NE(bytes("at200.snp"), bytes("whole.snp")) << "the loop is still moving at 200 ticks";
    EXPECT_EQ(bytes("resumed.snp"), bytes("whole.snp"));
}

// coder in an installed tree of its own, with or without a simulation tool chain.
TEST(SimBuild, ToolChainMissingOrFailing) {
    struct row {
        const char* what;
        const char* simbuild;  // the build tool's script, or null for none
        int exit_code;
        const char* message;
    };
    const row rows[] = {
        {"no tool chain", nullptr, k_build_failed,
         "\n\n\n\nCan't find Visual Studio C++ 2010/2012/2013/2015/2017.\nIf you have Windows 7 or above, it is "
         "suggested to download the free Express 2015 for Windows Desktop.\nIf you have Windows XP, it is suggested "
         "to download the free Visual C++ 2010 Express."},
        {"failing build", "#!/bin/sh\nexit 3\n", k_build_failed, "Error with build_dll\n"},
        {"build that writes no library", "#!/bin/sh\nexit 0\n", k_build_failed,
         "Error with build_dll: no library debug/SIMAPP.dll was written\n"},
    };
    for (const row& r : rows) {
        work_dir d;
        const std::filesystem::path root = std::filesystem::path(d.path()) / "root";
        std::filesystem::create_directories(root / "System" / "100");
        std::filesystem::create_directories(root / "Simulation" / "100");
        const std::filesystem::path coder = root / "System" / "100" / "coder";
        std::filesystem::copy_file(coder_path(), coder);
        if (r.simbuild != nullptr) {
            const std::filesystem::path tool = root / "Simulation" / "100" / "simbuild";
            std::ofstream(tool) << r.simbuild;
            std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
            std::ofstream(root / "Simulation" / "100" / "sim_op.lib") << "";
        }
        d.write("SIMAPP.CDR", sim_app());
        const run_result run = run_program(coder.string(), {"SIMAPP", "AUTORUN", "SIMULATE"}, "", d);
        EXPECT_EQ(run.exit_code, r.exit_code) << r.what << run.output;
        EXPECT_TRUE(has(run.output, r.message)) << r.what << run.output;
        // The failed build leaves the directory as it was.
        EXPECT_EQ(d.list(), (std::vector<std::string>{"SIMAPP.CDR", "root"})) << r.what;
        EXPECT_FALSE(has(run.output, "Successful build")) << r.what;
    }
}

// T0 .. T8, built by appending (GCC 12 at -O3 misreads a joined temporary).
std::string port_name(int p) {
    std::string name = "T";
    name += std::to_string(p);
    return name;
}

// The simulation library's Modbus set-up tables hold 200 slave entries, one per port
// of a MODBUS_S block; a 201st is refused.
TEST(SimBuild, ModbusSlaveTableHoldsTwoHundredEntries) {
    struct row {
        int entries;
        int exit_code;
    };
    for (const row& r : {row{200, 0}, row{201, 2}}) {
        // Nine TCP ports of the CPU board; the ports of one slave block differ.
        cdr_app app;
        app.sys_info();
        cdr_group ether{"RPT2", {}};
        for (int p = 0; p < 9; ++p) ether.instances.push_back({{"ETHER_", port_name(p)}});
        app.block("CPU_RZ5200", "CPU", 2, {}, {ether});
        int id = 3;
        for (int p = 0; p < 9; ++p)
            app.block("TCP_P", port_name(p), id++,
                      {{"P_FLUSH", "FALSE"}, {"RMT_IP_1", "0"}, {"RMT_IP_2", "0"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "0"}});
        for (int left = r.entries, b = 0; left > 0; ++b) {
            const int ports = left < 9 ? left : 9;
            left -= ports;
            cdr_group rptp{"RPTp", {}};
            for (int p = 0; p < ports; ++p)
                rptp.instances.push_back({{"PORT_", port_name(p) + ".TCP_P"},
                                          {"TIME_OUT_", "2.0"},
                                          {"ASC_RTU_", "2"},
                                          {"NET_ADDR_", std::to_string(p + 1)}});
            std::string slave = "MS";
            slave += std::to_string(b);
            app.block("MODBUS_S", slave, id++,
                      {{"RATEGRP", "\"20\""}, {"RST", "FALSE"}, {"INIT_MOD", "FALSE"}, {"BW_ADD", "0"}, {"BR_ADD", "0"},
                       {"AR_ADD", "0"}, {"AW_ADD", "0"}},
                      {rptp, cdr_group{"RPTbw", {{{"BW_T_", "\"DEFAULT\""}, {"BW_DR_", "FALSE"}}}},
                       cdr_group{"RPTbr", {{{"BR_V_", "FALSE"}}}}, cdr_group{"RPTar", {{{"AR_M_", "1.0"}, {"AR_V_", "0.0"}}}},
                       cdr_group{"RPTaw", {{{"AW_M_", "1.0"}, {"AW_T_", "\"DEFAULT\""}, {"AW_DR_", "3.0"}}}}});
        }
        work_dir d;
        d.write("APP.CDR", app.text());
        const run_result run = run_coder({"APP", "AUTORUN", "SIMULATE"}, "", d);
        EXPECT_EQ(run.exit_code, r.exit_code) << r.entries << run.output;
        // The slave block generator counts the port instances first and refuses the 201st
        // before the library's entry points are written.
        EXPECT_EQ(has(run.output, "Modbus Slave exceeded 200 port instances"), r.entries > 200) << run.output;
        EXPECT_EQ(d.exists("debug/APP.dll"), r.entries <= 200);
        if (r.entries == 200) {
            EXPECT_TRUE(has(d.read("tmp_sim.cpp"), "   for (int i=0; i<200; i++)\n"));
        }
    }
}
}  // namespace
