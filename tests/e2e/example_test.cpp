// The bundled example applications stay readable by the program as it is built, and
// the CAN example runs on the host controller against its simulated I/O node.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "can_recording.h"
#include "harness.h"

namespace {

std::string example_text(const std::string& name) {
    std::string text;
    FILE* f = std::fopen((std::string(EXAMPLE_DIR "/") + name).c_str(), "rb");
    if (f == nullptr) return text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
}

TEST(Example, BundledApplicationIsRead) {
    work_dir d;
    const std::string text = example_text("DEMO.CDR");
    ASSERT_FALSE(text.empty());
    d.write("DEMO.CDR", text);
    run_result r = run_coder({"DEMO", "AUTORUN"}, "", d);
    EXPECT_NE(r.output.find("End of UST file DEMO.CDR encountered."), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("KEP Vorev  program is completed."), std::string::npos) << r.output;
    EXPECT_NE(d.read("tmp_ram.c").find("   \"DEMO.kep\",\n"), std::string::npos);
}

// CAN.out with the example's hardware file, built without a warning and started
// without a calibration fault: the controller starts the analog node 12
// on MSCAN0; the node's 12 mA at input 1 reaches LEVEL (0..100 over 4..20 mA, so 50),
// VALVE sends that demand back to the node's output 9 as 12 mA (12288 in 1/1024 mA)
// and the node's read-back of it comes back to VALVE. The recording, read with the
// CANopen dissector, holds the node's start and its messages both ways.
TEST(Example, LongCanApplicationRunsWithItsNode) {
    work_dir d;
    const std::string cdr = example_text("CAN.CDR"), hw = example_text("CAN.hw");
    ASSERT_FALSE(cdr.empty());
    ASSERT_FALSE(hw.empty());
    d.write("CAN.CDR", cdr);
    d.write("CAN.hw", hw);
    const run_result gen = run_coder({"CAN", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    EXPECT_EQ(gen.output.find("Warning"), std::string::npos) << "the example builds clean\n" << gen.output;

    std::vector<std::string> args =
        shown_run_args({"AIO.ACTIVE", "AIO.CFG_FAULT", "AIO.COMM_FLT_1", "LEVEL.FX_AI", "LEVEL.FAULT", "VALVE.RAW",
                        "VALVE.RDBK_MA", "VALVE.FAULT"});
    args.back() = "CAN.out";
    const std::string pcap = d.file("mscan0.pcap");
    controller_run run(d, args, controller_env(d, {"QX_HARDWARE=" + d.file("CAN.hw"), "QX_CAN_MSCAN0_PCAP=" + pcap}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    std::vector<std::string> samples;
    // Until the node is active and the read-back has come and cleared VALVE's fault,
    // which the passes before the first read-back may have set.
    const bool up = sample_until(run, samples, [](const std::string& l) {
        return value_in(l, "AIO.ACTIVE") == "1" && real_in(l, "VALVE.RDBK_MA") > 1.0 && value_in(l, "VALVE.FAULT") == "0";
    }, 60000);
    const std::string a = samples.empty() ? std::string() : samples.back();
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
    ASSERT_TRUE(up) << a << "\n" << run.output();

    // The example's board is calibrated: its start says no calibration fault.
    EXPECT_EQ(run.output().find("Calibration Fault"), std::string::npos) << run.output();
    EXPECT_EQ(value_in(a, "AIO.CFG_FAULT"), "0") << a;
    EXPECT_EQ(value_in(a, "AIO.COMM_FLT_1"), "0") << a;
    EXPECT_EQ(value_in(a, "LEVEL.FAULT"), "0") << a;
    EXPECT_NEAR(real_in(a, "LEVEL.FX_AI"), 50.0, 1e-3) << a;
    EXPECT_EQ(value_in(a, "VALVE.RAW"), "12288") << a;
    EXPECT_NEAR(real_in(a, "VALVE.RDBK_MA"), 12.0, 1e-3) << a;

    // The node started by NMT (to node 12 or to all), and its PDOs as the dissector
    // names them: the inputs at 0x28C (input 1 first, low byte first), the outputs at
    // 0x50C (channel 9, channel 10, then the watchdog byte), the read-back at 0x48C.
    int starts = 0;
    for (const can_recording::can_row& r : can_recording::decode(pcap))
        if (r.id == 0 && r.nmt_cd == "0x01" && (r.nmt_node == "0x0c" || r.nmt_node == "0x00")) ++starts;
    EXPECT_GE(starts, 1);
    const std::string out = can_recording::run_capture(
        "tshark -r '" + pcap +
        "' -d can.subdissector,canopen -Y canopen.pdo.data.bytes -T fields -E separator='|' -e can.id"
        " -e canopen.pdo.data.bytes 2>/dev/null");
    std::map<unsigned long, std::vector<std::string>> pdos;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t bar = line.find('|');
        if (bar != std::string::npos) pdos[std::stoul(line.substr(0, bar), nullptr, 0)].push_back(line.substr(bar + 1));
    }
    SCOPED_TRACE(out.substr(0, 3000));
    ASSERT_FALSE(pdos[0x28C].empty());
    EXPECT_EQ(pdos[0x28C].back().substr(0, 4), "0030");
    ASSERT_FALSE(pdos[0x50C].empty());
    EXPECT_EQ(pdos[0x50C].back().substr(0, 8), "00300000");
    ASSERT_FALSE(pdos[0x48C].empty());
    EXPECT_EQ(pdos[0x48C].back().substr(0, 4), "0030");
}

}  // namespace
