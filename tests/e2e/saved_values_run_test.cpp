// What the host controller takes from its user and from its save file, run on the
// second example (examples/LOOP.CDR: LOOP.SP with tune limits 0 to 100, gains and a
// plant time constant), as an engineer meets it: a `set` past a tunable's limits is
// refused with the limits and the service protocol's words, and so is a service
// tool's write; a save file whose values were changed past their limits, or are no
// numbers, or that was cut short gives the application's values back and says so.
// The module is built once, with the test programs.
#include <gtest/gtest.h>

#include <crypt.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app_run.h"
#include "harness.h"
#include "../common/free_port.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string be32f(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8), static_cast<char>(u)};
}

class SavedValues : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(module_)) << module_;
        struct crypt_data cd;
        std::memset(&cd, 0, sizeof cd);
        w_.write("accounts.settings", std::string("operator:7:") + crypt_r("pw", "$6$savedsalt$", &cd) + "\n");
    }
    std::vector<std::string> env() const {
        return {"QX_QL_TCP_PORT=" + std::to_string(ql_port_), "QX_NET_BIND=127.0.0.1",
                "QX_MODBUS_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port()), "QX_MODBUS_TCP_BIND=127.0.0.1",
                "QX_ACCOUNTS_FILE=" + w_.file("accounts.settings"), "QX_FILE_ROOT=" + w_.file("fs")};
    }
    std::vector<std::string> args() const {
        return {"--commands", "--show", "LOOP.SP", "--show", "LOOP.PROP_GN", module_};
    }
    std::string save_file() const { return w_.file("fs/HD1/Brennick/Applications/LOOP.ee"); }
    // A command of the service tool (after its options for this controller and
    // `login`), once the controller's service port takes it.
    run_result ql(const std::vector<std::string>& command,
                  const std::vector<std::string>& login = {"--user", "operator"}) {
        std::vector<std::string> args = {"--port", std::to_string(ql_port_), "--points",
                                         LOOP_EXAMPLE_DIR "/HMI_PT.xls"};
        args.insert(args.end(), login.begin(), login.end());
        args.insert(args.end(), command.begin(), command.end());
        run_result r;
        for (int i = 0; i < 100; ++i) {
            r = run_program(QL_CLIENT, args, "pw\n", w_);
            if (!has(r.output, "cannot connect")) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return r;
    }
    run_result ql_write(const std::string& point, const std::string& value) { return ql({"write", point, value}); }

    const std::string module_ = LOOP_EXAMPLE_DIR "/LOOP.out";
    const int ql_port_ = testing_ports::free_tcp_port();
    work_dir w_;
};

}  // namespace

// A set of a tunable past its tune limits is refused with the limits, as the service
// protocol refuses a write past them; what is refused never reaches the save file.
TEST_F(SavedValues, ASetPastTheTuneLimitsIsRefusedAndNeverSaved) {
    {
        controller_run run(w_, args(), env(), "first.log");
        ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
        const std::string words = "out of range: the value lies outside the point's limits";
        EXPECT_EQ(run.command("set LOOP.SP 99999"),
                  "command: LOOP.SP cannot take \"99999\": " + words + " 0 to 100");
        EXPECT_EQ(run.command("set LOOP.SP -0.5"), "command: LOOP.SP cannot take \"-0.5\": " + words + " 0 to 100");
        EXPECT_EQ(run.command("set LOOP.SP nan"), "command: LOOP.SP cannot take \"nan\": " + words + " 0 to 100");
        EXPECT_EQ(run.command("set LOOP.PROP_GN 10.5"),
                  "command: LOOP.PROP_GN cannot take \"10.5\": " + words + " 0 to 10");
        EXPECT_EQ(run.command("show LOOP.SP"), "show: LOOP.SP=60");
        // Inside the limits: taken.
        EXPECT_EQ(run.command("set LOOP.SP 99"), "set LOOP.SP=99");
        EXPECT_EQ(run.command("set LOOP.PROP_GN 3.25"), "set LOOP.PROP_GN=3.25");
        // The service tool's write past the limit (a step the running control allows)
        // is refused in the same words.
        const run_result tool = ql_write("LOOP.SP", "100.5");
        EXPECT_EQ(tool.exit_code, 1) << tool.output;
        EXPECT_TRUE(has(tool.output, "status 2: " + words)) << tool.output;
        EXPECT_EQ(run.command("show LOOP.SP"), "show: LOOP.SP=99");
        run.stop(SIGTERM);
        EXPECT_EQ(run.exit_code, 0) << run.output();
    }
    controller_run run(w_, args(), env(), "second.log");
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    EXPECT_EQ(run.command("show"), "show: LOOP.SP=99 LOOP.PROP_GN=3.25");
    run.stop(SIGTERM);
}

// Values changed in the save file past their limits, or to no number, are refused one
// by one at the start and named with the tunable; a file cut short is kept aside and
// the application's values are used.
TEST_F(SavedValues, ASaveFileChangedOrCutShortGivesTheApplicationValuesBack) {
    {
        controller_run run(w_, args(), env(), "tune.log");
        ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
        EXPECT_EQ(run.command("set LOOP.SP 99"), "set LOOP.SP=99");
        EXPECT_EQ(run.command("set LOOP.PROP_GN 3.25"), "set LOOP.PROP_GN=3.25");
        run.stop(SIGTERM);
        EXPECT_EQ(run.exit_code, 0) << run.output();
    }
    const std::string tuned = file_text(save_file());
    const size_t sp = tuned.find(be32f(99.0f)), gain = tuned.find(be32f(3.25f));
    ASSERT_NE(sp, std::string::npos);
    ASSERT_NE(gain, std::string::npos);
    std::string changed = tuned;
    changed.replace(sp, 4, be32f(1e6f));
    changed.replace(gain, 4, be32f(std::nanf("")));
    w_.write("fs/HD1/Brennick/Applications/LOOP.ee", changed);
    {
        controller_run run(w_, args(), env(), "changed.log");
        ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
        EXPECT_EQ(run.command("show"), "show: LOOP.SP=60 LOOP.PROP_GN=0.8");
        const std::string out = run.output();
        EXPECT_TRUE(has(out, "Initializing EE: saved value 1e+06 of LOOP.SP refused (outside its limits 0 to 100): "
                             "the application's value 60 is used\n"))
            << out;
        EXPECT_TRUE(has(out, "Initializing EE: saved value nan of LOOP.PROP_GN refused (not a finite number): the "
                             "application's value 0.8 is used\n"))
            << out;
        run.stop(SIGTERM);
    }
    // The save at the stop wrote the application's values over the refused ones.
    EXPECT_EQ(file_text(save_file()).substr(sp, 4), be32f(60.0f));

    // Cut inside its values.
    w_.write("fs/HD1/Brennick/Applications/LOOP.ee", tuned.substr(0, sp + 2));
    controller_run run(w_, args(), env(), "cut.log");
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    EXPECT_EQ(run.command("show"), "show: LOOP.SP=60 LOOP.PROP_GN=0.8");
    EXPECT_TRUE(has(run.output(), "Initializing EE: save-file LOOP.ee cannot be read whole (it ends after " +
                                      std::to_string(sp + 2) + " of its " + std::to_string(tuned.size()) +
                                      " bytes, in the values at LOOP.SP): kept aside as LOOP.ee.damaged, the "
                                      "application's values are used\n"))
        << run.output();
    EXPECT_EQ(file_text(save_file() + ".damaged"), tuned.substr(0, sp + 2));
    run.stop(SIGTERM);
    EXPECT_EQ(file_text(save_file() + ".damaged"), tuned.substr(0, sp + 2)) << "kept, not overwritten";
    EXPECT_EQ(file_text(save_file()).substr(sp, 4), be32f(60.0f));
}

// The service tool's save asks the controller to write its tuned values into the save
// file before it answers: a value written and saved comes back after a kill, which
// gives the controller no ordered stop. A save without the control write level is
// refused and says why.
TEST_F(SavedValues, ASavedValueComesBackAfterAKill) {
    {
        controller_run run(w_, args(), env(), "first.log");
        ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
        const run_result write = ql_write("LOOP.SP", "55");
        ASSERT_EQ(write.exit_code, 0) << write.output;
        const run_result anonymous = ql({"save"}, {});
        EXPECT_EQ(anonymous.exit_code, 1) << anonymous.output;
        EXPECT_TRUE(has(anonymous.output, "ql-client: save refused (status 254: security: a save needs the control "
                                          "write level"))
            << anonymous.output;
        const run_result save = ql({"save"});
        EXPECT_EQ(save.exit_code, 0) << save.output;
        EXPECT_EQ(save.output, "saved\n");
        run.stop(SIGKILL);
        EXPECT_EQ(run.exit_code, 128 + SIGKILL) << run.output();
    }
    controller_run run(w_, args(), env(), "second.log");
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    EXPECT_EQ(run.command("show LOOP.SP"), "show: LOOP.SP=55");
    const run_result read = ql({"read", "LOOP.SP"});
    EXPECT_EQ(read.exit_code, 0) << read.output;
    EXPECT_EQ(read.output, "LOOP.SP = 55\n");
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
}

// A write changes the running value only: a kill, which gives the controller no
// ordered stop, loses it. The example connects the system block's save request
// (UPDATE_EE) to its Modbus slave's coil 1: a master that sets the coil has the values
// saved at the housekeeping task's next pass, and they come back after a kill.
TEST_F(SavedValues, AWriteIsLostInAKillUnlessTheCoilOfTheSaveRequestSavedIt) {
    const int mb_port = testing_ports::free_tcp_port();
    std::vector<std::string> settings = env();
    for (std::string& e : settings)
        if (e.rfind("QX_MODBUS_TCP_PORT=", 0) == 0) e = "QX_MODBUS_TCP_PORT=" + std::to_string(mb_port);
    {
        controller_run run(w_, args(), settings, "unsaved.log");
        ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
        const run_result write = ql_write("LOOP.SP", "55");
        ASSERT_EQ(write.exit_code, 0) << write.output;
        EXPECT_EQ(run.command("show LOOP.SP"), "show: LOOP.SP=55");
        run.stop(SIGKILL);
    }
    {
        controller_run run(w_, args(), settings, "coil.log");
        ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
        EXPECT_EQ(run.command("show LOOP.SP"), "show: LOOP.SP=60") << "the write was never saved";
        const run_result write = ql_write("LOOP.SP", "55");
        ASSERT_EQ(write.exit_code, 0) << write.output;
        ASSERT_TRUE(run.await_output("Modbus/TCP: listening on 127.0.0.1:" + std::to_string(mb_port), 60000))
            << run.output();
        EXPECT_EQ(file_text(save_file()).find(be32f(55.0f)), std::string::npos) << "a write alone saves nothing";
        work_dir scratch;
        const run_result coil = run_program(
            MBPOLL, {"-m", "tcp", "-p", std::to_string(mb_port), "-a", "1", "-t", "0", "-r", "1", "-1", "127.0.0.1", "1"},
            "", scratch);
        EXPECT_TRUE(has(coil.output, "Written 1 references.")) << coil.output;
        // Saved at the next pass (the first one comes 4 s after the start).
        bool saved = false;
        for (int i = 0; i < 300 && !saved; ++i) {
            saved = file_text(save_file()).find(be32f(55.0f)) != std::string::npos;
            if (!saved) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(saved) << run.output();
        run.stop(SIGKILL);
    }
    controller_run run(w_, args(), settings, "after.log");
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    EXPECT_EQ(run.command("show LOOP.SP"), "show: LOOP.SP=55");
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
}

// A save that cannot write the save file (here one that leads out of the controller's
// file root) is answered as failed, never as saved.
TEST_F(SavedValues, ASaveThatCannotWriteTheFileSaysSo) {
    controller_run run(w_, args(), env());
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    ASSERT_TRUE(std::filesystem::exists(save_file()));
    const run_result write = ql_write("LOOP.SP", "55");
    ASSERT_EQ(write.exit_code, 0) << write.output;
    w_.write("elsewhere.ee", "");
    std::filesystem::remove(save_file());
    std::filesystem::create_symlink(w_.file("elsewhere.ee"), save_file());
    const run_result save = ql({"save"});
    EXPECT_EQ(save.exit_code, 1) << save.output;
    EXPECT_TRUE(has(save.output, "ql-client: save refused (status 1: failed: the controller could not write its save "
                                 "file"))
        << save.output;
    EXPECT_FALSE(has(save.output, "saved\n")) << save.output;
    EXPECT_TRUE(has(run.output(), "EE save-file refused: LOOP.ee leads out of the controller's file root"))
        << run.output();
    EXPECT_EQ(file_text(w_.file("elsewhere.ee")), "") << "nothing written outside the file root";
    run.stop(SIGTERM);
}
