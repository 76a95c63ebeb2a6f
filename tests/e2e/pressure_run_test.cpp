// The pressure channels, built by coder into one download module and run by the host
// controller against the simulated pressure module: counts to engineering units, the
// status bits, the software watchdog, the latches, and the output's clamp, scale and
// status word.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {

constexpr int k_patience_ms = 20000;

// PA (10 ms, channel 1) has its setpoints, override and reset from settable sources
// and untimed latches; PB (160 ms, channel 2) has constant setpoints and a 320 ms
// latch delay; PO (10 ms, channel 3) writes its settable demand and status.
struct pressure_app {
    cdr_app app;
    std::map<std::string, std::string> src;
    nan_switch nan;
    pressure_app() {
        sources in(app, "10");
        // PO's demand is its source plus a value the test turns into NaN and back.
        nan = add_nan_switch(app, "NAN", 70, "10");
        for (const char* n : {"HI_SP", "LO_SP", "IN"}) src[n] = in.add(n, "ZMINUS1");
        for (const char* n : {"OVRD", "RST", "SD", "COMM_ERR", "ENV_FAULT"}) src[n] = in.add(n, "ZMINUS1_B");
        app.sys_info()
            .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}})
            .block("CPU_RZ5200", "CPU", 3, {}, {{"RPT2", {{{"ETHER_", ""}}}}})
            .block("AI_PRESS", "PA", 4,
                   {{"RATEGRP", "\"10\""}, {"HI_SP", src["HI_SP"]}, {"LO_SP", src["LO_SP"]}, {"OVRD", src["OVRD"]},
                    {"RST", src["RST"]}})
            .block("AI_PRESS", "PB", 5,
                   {{"RATEGRP", "\"160\""}, {"LATCH_DLY", "320.0"}, {"HI_SP", "1.0"}, {"LO_SP", "0.5"}})
            .block("AO_PRESS", "PO", 6,
                   {{"RATEGRP", "\"10\""}, {"IN", "DMD.ADD"}, {"SD", src["SD"]}, {"COMM_ERR", src["COMM_ERR"]},
                    {"ENV_FAULT", src["ENV_FAULT"]}})
            .block("ADD", "DMD", 7, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"IN_", src["IN"]}}, {{"IN_", nan.output}}}}});
    }
};

// Two shown values alike: numbers within 0.006 (REAL values show two decimals),
// other texts equal.
bool alike(const std::string& got, const std::string& want) {
    if (got == want) return true;
    char* end = nullptr;
    const double g = std::strtod(got.c_str(), &end);
    if (got.empty() || *end != '\0') return false;
    return std::fabs(g - std::strtod(want.c_str(), nullptr)) < 0.006;
}

// Engineering units of a raw count: 1024 / 65535 a count.
double pressure(double counts) { return counts * 1024.0 / 65535.0; }

TEST(PressureRun, LongChannelsInAndOutOnThePressureModule) {
    pressure_app p;
    work_dir dir;
    dir.write("APP.CDR", p.app.text());
    const run_result built = run_coder({"APP", "AUTORUN"}, "", dir);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    ASSERT_TRUE(dir.exists("APP.out")) << built.output;

    const std::vector<std::string> names = {"PA.AI_PRESS", "PA.COMM_ERR", "PA.ENV_FAULT", "PA.FAULT",   "PA.ERROR",
                                            "PA.HI_LATCH", "PA.LO_LATCH", "PA.LATCH_OR",  "PB.AI_PRESS", "PB.COMM_ERR",
                                            "PB.ENV_FAULT", "PB.FAULT",   "PB.HI_LATCH",  "PB.HI_DLY",  "PB.LO_LATCH",
                                            "PB.LO_DLY",   "PB.LATCH_OR", "PO.DISPLAY",   "PO.FAULT"};
    std::vector<std::string> shown;
    for (const std::string& n : names) {
        shown.push_back("--show");
        shown.push_back(n);
    }
    int runs = 0;
    auto start = [&](const std::string& hardware, std::vector<std::string> args) {
        const std::string n = std::to_string(++runs);
        dir.write("hardware" + n + ".txt", hardware);
        args.insert(args.end(), shown.begin(), shown.end());
        args.push_back("APP.out");
        return std::make_unique<controller_run>(
            dir, args, std::vector<std::string>{"QX_HARDWARE=" + dir.file("hardware" + n + ".txt"), "QX_FILE_ROOT=" + dir.file("fs" + n)},
            "controller" + n + ".log");
    };

    // The watchdog and fault runs go on beside the interactive one: 1.5 s each, room
    // for more than three misses of the 160 ms channel with late ticks.
    const std::vector<std::string> ticks = {"--ticks", "300"};
    // Bit 15 of PA's status clear, PO's status not exactly 0x8000; the counter runs.
    auto bad_status = start("pressure 16 counter=100 c1_status=0x0000 c3_status=0x8008\n", ticks);
    // The counter moves at the first reads, then stands still.
    auto stalled = start("pressure 16 counter=100 stall_after=3\n", ticks);
    // The counter jumps by 10 at each read: more than the 10 ms channels' limit of 6
    // between two of their passes, and more than the 160 ms channel's 66.
    auto jumping = start("pressure 16 step=10\n", ticks);
    // The module stops answering: its window reads as an idle bus.
    auto pulled = start("pressure 16 counter=100 pull_after=6 c1_value=100\n", ticks);
    // The counter jumps by 40000 at each read: every other jump crosses the wrap, and
    // modulo 2^16 each of them is a jump far beyond every channel's limit.
    auto wrapping = start("pressure 16 counter=100 step=40000\n", ticks);

    auto con = start("pressure 16 counter=100 trace=1 c1_value=16384 c2_value=49152 c2_status=0x800B\n", {"--commands"});
    ASSERT_TRUE(con->await_output("host-controller: running", k_patience_ms)) << con->output();
    auto set = [&](const std::string& input, const std::string& value) {
        const std::string name = p.src.at(input);
        const std::string answer = con->command("set " + name + " " + value);
        EXPECT_EQ(answer.rfind("set " + name + "=", 0), 0u) << answer << "\n" << con->output();
    };
    // Polls until every NAME=VALUE of `want` shows; the last answer otherwise.
    auto await = [&](const std::map<std::string, std::string>& want) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(k_patience_ms);
        std::string last;
        for (;;) {
            last = con->command("show");
            bool all = true;
            for (const auto& [n, v] : want) all = all && alike(value_in(last, n), v);
            if (all || std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (const auto& [n, v] : want) EXPECT_TRUE(alike(value_in(last, n), v)) << n << "=" << value_in(last, n) << "\n" << last;
        return last;
    };
    // Waits until the module printed `text` after the output offset `from`.
    auto await_trace = [&](size_t from, const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(k_patience_ms);
        while (con->output().find(text, from) == std::string::npos && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_NE(con->output().find(text, from), std::string::npos) << text << "\n" << con->output().substr(from);
    };

    // Status and units: PB's status reports a communication error (bits 0-1) and
    // over-temperature (bit 3) with bit 15 set; its timed high latch sets on the third
    // pass above 1.0, with the timer at 2 x 160 ms.
    set("HI_SP", "300.0");
    set("LO_SP", "200.0");
    set("RST", "TRUE");
    std::string s = await({{"PA.HI_LATCH", "0"}, {"PA.LO_LATCH", "0"}, {"PA.LATCH_OR", "0"}, {"PA.FAULT", "0"},
                           {"PA.COMM_ERR", "0"}, {"PA.ENV_FAULT", "0"}, {"PB.HI_LATCH", "1"}, {"PB.COMM_ERR", "1"},
                           {"PB.ENV_FAULT", "1"}, {"PB.FAULT", "0"}, {"PB.LATCH_OR", "1"}, {"PB.LO_LATCH", "0"},
                           {"PO.FAULT", "0"}});
    EXPECT_NEAR(std::stod(value_in(s, "PA.AI_PRESS")), pressure(16384), 0.006);  // shown with two decimals
    EXPECT_NEAR(std::stod(value_in(s, "PB.AI_PRESS")), pressure(49152), 0.006);
    EXPECT_NEAR(std::stod(value_in(s, "PB.HI_DLY")), 320.0, 0.006);
    EXPECT_NEAR(std::stod(value_in(s, "PB.LO_DLY")), 0.0, 1e-9);  // no reset branch: never cleared, never run
    EXPECT_EQ(value_in(s, "PA.ERROR"), "0");
    set("RST", "FALSE");

    // High latch, untimed: set at once, held after the value falls back below the
    // setpoint, cleared by a reset.
    set("HI_SP", "250.0");
    await({{"PA.HI_LATCH", "1"}, {"PA.LATCH_OR", "1"}});
    set("HI_SP", "300.0");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    await({{"PA.HI_LATCH", "1"}});
    set("RST", "TRUE");
    await({{"PA.HI_LATCH", "0"}, {"PA.LATCH_OR", "0"}});
    // Low latch: a reset does not clear it while the value is below the setpoint; the
    // override takes the low check away, and the reset then clears it.
    set("LO_SP", "260.0");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    await({{"PA.LO_LATCH", "1"}, {"PA.LATCH_OR", "1"}});
    set("OVRD", "TRUE");
    await({{"PA.LO_LATCH", "0"}, {"PA.LATCH_OR", "0"}});

    // The output: 64 counts a unit, clamped to 0 .. 1024, full scale at 65535; a
    // shutdown writes 0 and leaves the displayed value.
    size_t from = con->output().size();
    set("IN", "100.0");
    await({{"PO.DISPLAY", "100"}});
    await_trace(from, "pressure 3: value 0x1900");
    await_trace(0, "pressure 3: output status 0x8000");
    from = con->output().size();
    set("IN", "-5.0");
    s = await({{"PO.DISPLAY", "0"}});
    await_trace(from, "pressure 3: value 0x0000");
    from = con->output().size();
    set("IN", "2000.0");
    await({{"PO.DISPLAY", "1024"}});
    await_trace(from, "pressure 3: value 0xFFFF");
    from = con->output().size();
    set("SD", "TRUE");
    await_trace(from, "pressure 3: value 0x0000");
    await({{"PO.DISPLAY", "1024"}});
    // Its status word: over-temperature 0x0008, a communication error wins with 0x0001.
    from = con->output().size();
    set("ENV_FAULT", "TRUE");
    await_trace(from, "pressure 3: output status 0x0008");
    from = con->output().size();
    set("COMM_ERR", "TRUE");
    await_trace(from, "pressure 3: output status 0x0001");
    from = con->output().size();
    set("COMM_ERR", "FALSE");
    set("ENV_FAULT", "FALSE");
    await_trace(from, "pressure 3: output status 0x8000");
    // A demand that is not a number writes 0, as a shutdown does, and faults the
    // channel until a number comes again.
    set("SD", "FALSE");
    {
        const std::string answer = con->command("set " + p.nan.settable + " 1000");
        EXPECT_EQ(answer.rfind("set " + p.nan.settable + "=", 0), 0u) << answer;
    }
    await({{"PO.FAULT", "1"}, {"PO.DISPLAY", "0"}});
    from = con->output().size();
    {
        const std::string answer = con->command("set " + p.nan.settable + " 0");
        EXPECT_EQ(answer.rfind("set " + p.nan.settable + "=", 0), 0u) << answer;
    }
    set("IN", "10.0");
    await({{"PO.FAULT", "0"}, {"PO.DISPLAY", "10"}});
    await_trace(from, "pressure 3: value 0x0280");
    con->stop(SIGTERM);
    EXPECT_EQ(con->exit_code, 0) << con->output();

    // The runs beside: every fault as the status or the watchdog gives it.
    struct expectation {
        controller_run* run;
        std::map<std::string, std::string> values;
    };
    const expectation ends[] = {
        {bad_status.get(), {{"PA.FAULT", "1"}, {"PA.ERROR", "0"}, {"PA.COMM_ERR", "0"}, {"PA.LATCH_OR", "1"},
                            {"PB.FAULT", "0"}, {"PO.FAULT", "1"}}},
        {stalled.get(), {{"PA.FAULT", "1"}, {"PB.FAULT", "1"}, {"PO.FAULT", "1"}, {"PA.COMM_ERR", "0"}}},
        {jumping.get(), {{"PA.FAULT", "1"}, {"PB.FAULT", "1"}, {"PO.FAULT", "1"}}},
        {pulled.get(), {{"PA.FAULT", "1"}, {"PA.COMM_ERR", "1"}, {"PA.ENV_FAULT", "1"}, {"PB.FAULT", "1"},
                        {"PO.FAULT", "1"}}},
        {wrapping.get(), {{"PA.FAULT", "1"}, {"PB.FAULT", "1"}, {"PO.FAULT", "1"}}},
    };
    for (const expectation& e : ends) {
        ASSERT_TRUE(e.run->wait(60000)) << e.run->output();
        EXPECT_EQ(e.run->exit_code, 0) << e.run->output();
        const std::map<std::string, std::string> v = stopped_values(e.run->output());
        ASSERT_FALSE(v.empty()) << e.run->output();
        for (const auto& [n, want] : e.values) EXPECT_EQ(v.at(n), want) << n << "\n" << e.run->output();
        // Misses are counted on: more than three before the fault.
        if (e.run != bad_status.get()) {
            EXPECT_GT(std::stoi(v.at("PA.ERROR")), 3) << e.run->output();
            EXPECT_LE(std::stoi(v.at("PA.ERROR")), 4) << "the count stops: it never overflows";
        }
    }
    // The idle bus reads full scale.
    EXPECT_NEAR(std::stod(stopped_values(pulled->output()).at("PA.AI_PRESS")), 1024.0, 0.006);
}

}  // namespace
