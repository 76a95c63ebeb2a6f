// The modifiable data logger DATA_LOG_M in a simulation build: coder builds the
// application with SIMULATE into a host library, the test loads it, steps its rate
// group and lets the library's DATA_LOG_M task print the halves of a continuous log,
// named by the application and the time of the print; a print whose write-out fails
// is reported and leaves the logs in place.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/cdf_reader.h"
#include "Sys.h"
#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The local time as the simulation names its logs.
std::string local_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H.%M.%S", &t);
    return text;
}

// CNT counts the passes of the 20 ms group; GO (held by its own feedback) starts the
// log; PE, MS and CO show DLM's P_ERROR, MAX_SEC and COLLECTING one pass late. DLM logs CNT in two
// alternating halves: REQ_SEC 2 at 20 ms gives (2000 + 40) / 20 = 102 cycles, 51
// lines a half, and a MAX_SEC of (103 * 20 / 1000) / 2 = 1.
std::string sim_logger_app(const std::string& req_mem = "1") {
    cdr_app app;
    app.sys_info();
    app.block("ADD", "CNT", 2, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"IN_", "CZ.ZMINUS1"}}, {{"IN_", "1.0"}}}}});
    app.block("ZMINUS1", "CZ", 3, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "CNT.ADD"}});
    app.block("ZMINUS1_B", "GO", 4, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "GO.ZMINUS1_B"}});
    app.block("ZMINUS1_B", "PE", 5, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "DLM.P_ERROR"}});
    app.block("ZMINUS1_I", "MS", 6, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "DLM.MAX_SEC"}});
    app.block("ZMINUS1_B", "CO", 7, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "DLM.COLLECTING"}});
    app.block("DATA_LOG_M", "DLM", 10,
              {{"START_LOG", "GO.ZMINUS1_B"}, {"STOP_LOG", "FALSE"}, {"PRINT", "FALSE"}, {"CONTINUOUS", "TRUE"},
               {"REQ_SEC", "2"}, {"REQ_MEM", req_mem}},
              {{"RPTb", {{}}}, {"RPTa", {{{"A_STR_", "\"count\""}, {"A_IN_", "CNT.ADD"}}}}, {"RPTi", {{}}}});
    return app.text();
}

// One element of a value array of the loaded library ("mr_b[3]").
template <typename T>
T* element(void* lib, const std::string& ref) {
    const size_t open = ref.find('[');
    if (open == std::string::npos) return nullptr;
    T* base = static_cast<T*>(dlsym(lib, ref.substr(0, open).c_str()));
    return base == nullptr ? nullptr : base + std::stoi(ref.substr(open + 1));
}

// The logs of the RAM drive: file name -> content.
std::map<std::string, std::string> ram_logs(const std::string& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) out[e.path().filename().string()] = slurp(e.path().string());
    return out;
}

bool wait_until(const std::function<bool()>& done, int ms) {
    for (int i = 0; i < ms; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace

TEST(DataLogMSim, ContinuousHalvesNamedByTheRunAndAFailedWriteOut) {
    work_dir d;
    d.write("APP.CDR", sim_logger_app());
    const run_result r = run_coder({"APP", "AUTORUN", "SIMULATE"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string go_ref = sym_ref(d, "APP", "GO.ZMINUS1_B"), pe_ref = sym_ref(d, "APP", "PE.ZMINUS1_B"),
                      ms_ref = sym_ref(d, "APP", "MS.ZMINUS1_I"), co_ref = sym_ref(d, "APP", "CO.ZMINUS1_B");
    ASSERT_FALSE(go_ref.empty() || pe_ref.empty() || ms_ref.empty() || co_ref.empty()) << d.read("APP.SYM");

    setenv("QX_FILE_ROOT", d.file("fs").c_str(), 1);
    void* lib = dlopen(d.file("debug/APP.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    const auto vosk_init = reinterpret_cast<int (*)(unsigned char, int, double*)>(dlsym(lib, "vosk_init"));
    const auto vosk_exit = reinterpret_cast<int (*)()>(dlsym(lib, "vosk_exit"));
    const auto task = reinterpret_cast<unsigned (*)(void*)>(dlsym(lib, "Z_R20_TASK"));
    const auto started = reinterpret_cast<void (*)()>(dlsym(lib, "qxhost_app_started"));
    const auto* print_requested = static_cast<volatile int*>(dlsym(lib, "DatalogPrintRequested"));
    const auto* events = static_cast<const AppEventBuffer*>(dlsym(lib, "EventSharedMem"));
    unsigned* go = element<unsigned>(lib, go_ref);
    const unsigned* p_error = element<unsigned>(lib, pe_ref);
    const unsigned* collecting = element<unsigned>(lib, co_ref);
    unsigned char* const* memory = static_cast<unsigned char* const*>(dlsym(lib, "DATA_LOG_M_MEMORY_START"));
    const int* max_sec = element<int>(lib, ms_ref);
    ASSERT_TRUE(vosk_init && vosk_exit && task && started && print_requested && events && go && p_error && max_sec &&
                collecting && memory);
    double now = 0.0;
    ASSERT_EQ(vosk_init(1, 0, &now), 0);
    started();
    auto pass = [&] { task(nullptr); };

    // The data space is set up once the task starts, before any log is asked for.
    ASSERT_TRUE(wait_until(
        [&] {
            pass();
            return *max_sec == 1;
        },
        10000))
        << "MAX_SEC " << *max_sec;

    // Collect; each time a finished half is to be printed, the passes wait until its
    // print is over: its working file gone and a new log there, or its failure reported.
    const std::string ram_dir = d.file("fs/HD1/Brennick/Applications/RamLog");
    const std::string first_stamp = local_stamp();
    auto reported = [&] {
        for (const AppEventEntry& e : events->entry)
            if (std::string(e.text, strnlen(e.text, sizeof e.text)) == "ERROR:  Error completing DATA_LOG_M print file")
                return true;
        return false;
    };
    auto collect_half = [&](bool fails) {
        const auto before = ram_logs(ram_dir);
        for (int i = 0; i < 60 && *print_requested == 0; ++i) pass();
        if (*print_requested == 0) return false;  // a half holds 51 lines
        return wait_until(
            [&] {
                const auto logs = ram_logs(ram_dir);
                for (const auto& l : logs)
                    if (l.first.size() > 4 && l.first.substr(l.first.size() - 4) == ".tmp") return false;
                return fails ? reported() : logs != before;
            },
            10000);
    };
    *go = 1;
    ASSERT_TRUE(wait_until(
        [&] {
            pass();
            return *collecting == 1;
        },
        10000));
    ASSERT_TRUE(collect_half(false));
    ASSERT_TRUE(collect_half(false));
    const std::string last_stamp = local_stamp();

    // "SIM <application> <date and time> <name>_<half>.log"; the halves follow each other.
    const std::map<std::string, std::string> logs = ram_logs(ram_dir);
    ASSERT_EQ(logs.size(), 2u);
    std::vector<float> previous;
    std::vector<std::string> by_half(3);
    for (const auto& l : logs) {
        const std::string& name = l.first;
        ASSERT_EQ(name.rfind("SIM APP ", 0), 0u) << name;
        const std::string stamp = name.substr(8, 19);
        EXPECT_GE(stamp, first_stamp) << name;
        EXPECT_LE(stamp, last_stamp) << name;
        const std::string tail = name.substr(8 + 19);
        ASSERT_TRUE(tail == " DLM_1.log" || tail == " DLM_2.log") << name;
        by_half[tail == " DLM_1.log" ? 1 : 2] = name;
    }
    ASSERT_FALSE(by_half[1].empty() || by_half[2].empty());
    for (int half = 1; half <= 2; ++half) {
        const cdf::log_file f = cdf::read_log(logs.at(by_half[half]));
        ASSERT_TRUE(f.ok) << by_half[half] << ": " << f.error;
        EXPECT_EQ(f.name, "DLM");
        ASSERT_EQ(f.vars.size(), 1u);
        EXPECT_EQ(f.vars[0].tag, "count");
        EXPECT_EQ(f.vars[0].interval_ms, 20);
        const std::vector<float>& v = f.vars[0].reals;
        ASSERT_EQ(v.size(), 51u) << by_half[half];
        for (size_t i = 1; i < v.size(); ++i) EXPECT_FLOAT_EQ(v[i], v[i - 1] + 1.0f) << by_half[half] << " line " << i;
        if (!previous.empty()) {
            EXPECT_FLOAT_EQ(v.front(), previous.back() + 1.0f) << "the second half follows the first";
        }
        previous = v;
    }
    EXPECT_EQ(*p_error, 0u);

    // The next half cannot be written out: a file-size limit makes the write of its
    // cached bytes at the close fail. The print is reported (P_ERROR, an event), its
    // working file goes, the logs stay as they were; the half after it prints again.
    struct sigaction ignore {}, old_action {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &old_action), 0);
    struct rlimit old_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    const struct rlimit small = {64, old_limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool failed_print_over = collect_half(true);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    sigaction(SIGXFSZ, &old_action, nullptr);
    ASSERT_TRUE(failed_print_over);
    EXPECT_EQ(ram_logs(ram_dir), logs) << "the logs stay whole and no working file is left";
    pass();
    pass();
    EXPECT_EQ(*p_error, 1u);
    ASSERT_TRUE(collect_half(false)) << "a new log of the fourth half";
    pass();
    pass();
    EXPECT_EQ(*p_error, 0u) << "a print that works clears the error";
    float newest_first = 0;
    for (const auto& l : ram_logs(ram_dir)) {
        const cdf::log_file f = cdf::read_log(l.second);
        ASSERT_TRUE(f.ok) << l.first << ": " << f.error;
        if (!f.vars.empty() && !f.vars[0].reals.empty() && f.vars[0].reals.front() > newest_first)
            newest_first = f.vars[0].reals.front();
    }
    EXPECT_FLOAT_EQ(newest_first, previous.back() + 1.0f + 51.0f) << "the fourth half, after the one that failed";

    // The simulation stops; its log memory stays.
    EXPECT_EQ(vosk_exit(), 0);
    ASSERT_NE(*memory, nullptr);
    const volatile unsigned char first = (*memory)[0];  // freed, the sanitizer would report the read
    (void)first;
}

// The simulation's log memory is what REQ_MEM asks for, past the controller's 40 MB
// and without its 5 MB of free memory (the simulator's memory holds 64 MB); what no
// memory can hold is refused with P_ERROR, and the run goes on without a log.
TEST(DataLogMSim, MemoryIsWhatIsRequested) {
    struct row {
        const char* req_mem;
        unsigned long megabytes;
        unsigned p_error;
    };
    const row rows[] = {{"48", 48, 0}, {"60", 60, 0}, {"100", 0, 1}, {"3000", 0, 1}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.req_mem);
        work_dir d;
        d.write("APP.CDR", sim_logger_app(r.req_mem));
        const run_result gen = run_coder({"APP", "AUTORUN", "SIMULATE"}, "", d);
        ASSERT_EQ(gen.exit_code, 0) << gen.output;
        const std::string pe_ref = sym_ref(d, "APP", "PE.ZMINUS1_B");
        ASSERT_FALSE(pe_ref.empty()) << d.read("APP.SYM");
        setenv("QX_FILE_ROOT", d.file("fs").c_str(), 1);
        void* lib = dlopen(d.file("debug/APP.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        const auto vosk_init = reinterpret_cast<int (*)(unsigned char, int, double*)>(dlsym(lib, "vosk_init"));
        const auto vosk_exit = reinterpret_cast<int (*)()>(dlsym(lib, "vosk_exit"));
        const auto task = reinterpret_cast<unsigned (*)(void*)>(dlsym(lib, "Z_R20_TASK"));
        const auto* size = static_cast<const unsigned long*>(dlsym(lib, "DATA_LOG_M_MEMORY_SIZE"));
        unsigned char* const* memory = static_cast<unsigned char* const*>(dlsym(lib, "DATA_LOG_M_MEMORY_START"));
        const unsigned* p_error = element<unsigned>(lib, pe_ref);
        ASSERT_TRUE(vosk_init && vosk_exit && task && size && memory && p_error);
        double now = 0.0;
        ASSERT_EQ(vosk_init(1, 0, &now), 0);
        task(nullptr);
        task(nullptr);
        EXPECT_EQ(*size, r.megabytes * 1024 * 1024);
        EXPECT_EQ(*memory == nullptr, r.megabytes == 0);
        EXPECT_EQ(*p_error, r.p_error);
        if (*memory != nullptr) {
            // The whole of it is there to use.
            (*memory)[*size - 1] = 1;
        }
        EXPECT_EQ(vosk_exit(), 0);
        dlclose(lib);
    }
}
