// An Orvant II chassis with its CPU board, a power-sensing module, two analog combo
// modules and a CAN module, built by coder into a download module and run by the
// host controller against simulated chassis that hold, or lack, each module: the
// start-up code finds and configures the modules that are there, the fault blocks
// report the ones that are not or that stop answering, the supply monitor and the
// raw bus access read the simulated registers. The chassis rules are refused with
// their messages.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {

// Module register address for a PC104_ORV block: the module's window (MOD_ADDR << 16)
// plus the register's offset, as the decimal text the block takes.
std::string bus_offset(int mod_addr, unsigned offset) {
    return std::to_string((static_cast<unsigned>(mod_addr) << 16) + offset);
}

cdr_app chassis_app() {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2,
               {{"SLOT_1", "CPU"}, {"SLOT_2", "PWR"}, {"SLOT_3", "C3"}, {"SLOT_4", "C4"}, {"SLOT_6", "CANM"}})
        .block("CPU_RZ5200", "CPU", 3, {{"PB_MOD_1", "RLY"}, {"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        // The CPU board's first CAN port with a CANopen network: the chassis pass runs the
        // CAN set-up and writes the CAN-check task around the network's check.
        .block("CAN_PORT", "PA", 30, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
        .block("COPEN_NTW", "NA", 31,
               {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"}, {"CAN_BAUD", "0"}, {"SYNC_RATE", "10"}, {"HB_PDCR_RT", "0"},
                {"NMT_MSTR", "2"}, {"AUTOGO2OP", "FALSE"}, {"RCV_BF_SZ", "16"}, {"VENDOR_ID", "368"}},
               {{"RPTpdo", {{{"PDO_", ""}}}}, {"RPTnmt", {{{"MSG_", ""}}}}})
        .block("ORV_PS_RLY", "RLY", 4, {{"AI_1", "PSB"}})
        .block("PS_BAT_ORV", "PSB", 5,
               {{"RATEGRP", "\"10\""}, {"LO_FAIL_SP", "18.0"}, {"HI_FAIL_SP", "32.0"}, {"LO_ALM_SP", "20.0"},
                {"HI_ALM_SP", "23.0"}})
        .block("ORV_OSTRL", "PWR", 6, {{"MOD_ADDR", "2"}, {"FAULT", "F2"}})
        .block("ORV_COMBO", "C3", 7, {{"MOD_ADDR", "3"}, {"FAULT", "F3"}})
        .block("ORV_COMBO", "C4", 8, {{"MOD_ADDR", "4"}, {"FAULT", "F4"}})
        .block("ORV_CAN", "CANM", 9, {{"MOD_ADDR", "6"}, {"CAN_MOD1", "CM1"}, {"CAN_MOD2", "CM2"}})
        .block("ORV_CANMOD", "CM1", 10, {{"FLT", "F6"}})
        .block("ORV_CANMOD", "CM2", 11, {{"FLT", "F7"}});
    int id = 12;
    for (const char* f : {"F2", "F3", "F4", "F6", "F7"}) app.block("MODFLT_ORV", f, id++, {{"RATEGRP", "\"10\""}});
    // Raw bus reads of what the start-up code wrote: the slowest rate group of combo 3
    // (byte), the real-time port bits of CAN sub-module 2 (word), and an address
    // below the module windows, which the block does not touch.
    const struct {
        const char* name;
        std::string address;
        const char* size;
    } reads[] = {{"RD1", bus_offset(3, 0x10), "1"}, {"RD2", bus_offset(6, 0x2010), "2"}, {"RD3", "8", "2"}};
    for (const auto& r : reads)
        app.block("PC104_ORV", r.name, id++,
                  {{"RATEGRP", "\"20\""}, {"READ", "TRUE"}, {"ADDR_READ", r.address}, {"DATA_SIZE", r.size},
                   {"ADDR_WRITE", "0"}, {"DATA_WRITE", "0"}});
    // A long word written into a configuration register of combo 3 and read back once
    // the write is done (the read's edge is the write's edge).
    app.block("PC104_ORV", "WR1", id++,
              {{"RATEGRP", "\"20\""}, {"WRITE", "TRUE"}, {"ADDR_WRITE", bus_offset(3, 0x20)},
               {"DATA_WRITE", "-2023406815"}, {"DATA_SIZE", "3"}, {"ADDR_READ", "0"}});
    app.block("PC104_ORV", "RD4", id++,
              {{"RATEGRP", "\"20\""}, {"READ", "WR1.WRITE_T"}, {"ADDR_READ", bus_offset(3, 0x20)},
               {"DATA_SIZE", "3"}, {"ADDR_WRITE", "0"}, {"DATA_WRITE", "0"}});
    return app;
}

const std::vector<std::string> k_shown = {"F2.MODFLT_ORV", "F2.MOD_INITED", "F2.ERROR", "F3.MODFLT_ORV", "F3.MOD_INITED",
                                          "F4.MODFLT_ORV", "F4.MOD_INITED", "F6.MODFLT_ORV", "F7.MODFLT_ORV",
                                          "F7.MOD_INITED", "PSB.PS_BAT_ORV", "PSB.HI_ALM_LT", "PSB.LT_ALM_OR",
                                          "PSB.LT_FAIL_OR", "RD1.DATA_READ", "RD2.DATA_READ", "RD3.DATA_READ", "RD4.DATA_READ"};

// The module built once; each run gets its own hardware file.
class ChassisRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {}
    void build() {
        dir_.write("APP.CDR", chassis_app().text());
        // The bus access blocks are restricted: each asks for the access code, here
        // a setting of the test's own.
        const run_result r = run_coder({"APP", "AUTORUN"}, "bus-code-17\nbus-code-17\nbus-code-17\nbus-code-17\nbus-code-17\n", dir_,
                                       {"CODER_LOCK_PC104_ORV=bus-code-17"});
        ASSERT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(r.output.find("bus-code-17"), std::string::npos) << "the access code is never shown";
        ASSERT_TRUE(dir_.exists("APP.out")) << r.output;
    }
    run_result run(const std::string& hardware, int ticks) {
        dir_.write("hardware.txt", hardware);
        std::vector<std::string> args = {"--ticks", std::to_string(ticks)};
        for (const std::string& s : k_shown) {
            args.push_back("--show");
            args.push_back(s);
        }
        args.push_back("APP.out");
        return run_program(HOST_CONTROLLER, args, "", dir_,
                           controller_env(dir_, {"QX_HARDWARE=" + dir_.file("hardware.txt")}));
    }
    // Runs the module with the hardware file until a status line shows every value
    // of `wanted` (at most `ms`), then stops it; its output. The controller's time
    // is its delivered ticks, which a busy host delays and misses: the run is as long
    // as the scenario needs rather than a number of ticks that came due.
    std::string run_until_shown(const std::string& hardware, const std::map<std::string, std::string>& wanted,
                                int ms = 60000) {
        dir_.write("hardware.txt", hardware);
        std::vector<std::string> args = {"--status"};
        for (const std::string& s : k_shown) {
            args.push_back("--show");
            args.push_back(s);
        }
        args.push_back("APP.out");
        controller_run run(dir_, args, controller_env(dir_, {"QX_HARDWARE=" + dir_.file("hardware.txt")}));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!run.wait(0) && std::chrono::steady_clock::now() < deadline) {
            const std::string out = run.output();
            const size_t at = out.rfind("\nstatus: ");
            if (at != std::string::npos) {
                const std::string line = out.substr(at + 1, out.find('\n', at + 1) - at - 1);
                bool all = true;
                for (const auto& [name, value] : wanted) all = all && value_in(line, name) == value;
                if (all) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        run.stop(SIGTERM);
        return run.output() + "\nexit code " + std::to_string(run.exit_code) + "\n";
    }
    work_dir dir_;
};

// One run covers a chassis with a module missing (its start-up waits the 10 s the
// start-up code allows) and a module that stops answering while the application runs;
// the start-up itself is slow on this controller, whose console takes a second per
// character the start-up code writes, so the scenario is a long one.
TEST_F(ChassisRun, LongModulesStartFailOrStopAnswering) {
    build();
    if (HasFatalFailure()) return;
    // Generated start-up lines, as the chassis pass writes them.
    const std::string init = dir_.read("tmp_init.c");
    for (const char* line :
         {"int init_a3()     /* COMBO */\n", "   while ((QXIO_vmeRdUint8(0xF30004) != 0xAA)   /* Status OK */\n",
          "          || (QXIO_vmeRdUint8(0xF30008) != 0x3))   /* Board ID */\n",
          "   _A3_fail_flag = init_a3();   /* COMBO */\n", "   putModInitedStatus(3, _A3_fail_flag);\n",
          "int init_a2()     /* ORVANT OSTRELL */\n", "   _A2_fail_flag = init_a2();    /* ORVANT OSTRELL */\n",
          "   QXIO_vmeWrUint8(0xF23000,1); /* Hold LON chip in reset */\n", "int init_a7()     /* ORV_CAN */\n",
          "   while ((QXIO_vmeRdUint16(0xF62004) != 0xAA)      /* Status OK */\n",
          "   _A7_fail_flag = init_a7();   /* ORV_CAN Sub-module */\n", "   BoardCanInit(0xF60000);\n",
          "   reset_orvant_modules();\n", "void init_local()     /* R5200 CPU Board I/O */\n",
          "   init_local();  /* R5200 CPU Board I/O */\n",
          "\t     sprintf(szModInitStatus,\"Initialization of Module %d.5 Failed\", module - 7);\n"})
        EXPECT_NE(init.find(line), std::string::npos) << line;
    // The CPU board's CAN port: connected at start-up, set up, and checked by one task.
    EXPECT_NE(init.find("   MSCANAConnect(MSCANAInterrupt);\n"), std::string::npos);
    const std::string qxsp = dir_.read("tmp_qxsp.c");
    const size_t task = qxsp.find("QXOS_PROCESS Q5200Chassis(void *pParam)\n");
    ASSERT_NE(task, std::string::npos) << qxsp;
    EXPECT_EQ(qxsp.find("QXOS_PROCESS Q5200Chassis(", task + 1), std::string::npos) << "one CAN-check task";
    EXPECT_NE(qxsp.find("      COpenNtwCheckNA_5();\n", task), std::string::npos) << qxsp.substr(task, 1500);
    EXPECT_NE(init.find("Q5200Chassis,REGIONSIZE,prio_COMMUNICATIONS,\"_Q5200Chassis\",0));\n"), std::string::npos);
    const std::string rt_v = dir_.read("tmp_rt_v.c"), rtx = dir_.read("tmp_rtx.c");
    for (const char* line : {"   QXIO_vmeWrUint8(0xF3000A, state);\n", "   QXIO_vmeWrUint8(0xF30004, 0xFF);\n",
                             "   QXIO_vmeWrUint8(0xF3E000, 0);\n", "   QXIO_vmeWrUint16(0xF6200A, state);\n",
                             "   QXIO_vmeWrUint16(0xF6C000, 0);\n", "      io_lock(FALSE); // R5200\n"})
        EXPECT_NE(rt_v.find(line), std::string::npos) << line;
    for (const char* line : {"   QXIO_vmeWrUint8(0xF3F000, 0);\n", "   QXIO_vmeWrUint8(0xF2F000,0);\n",
                             "   QXIO_vmeWrUint16(0xF6E002, QXIO_fpgaRdUint16(CNT_SINCE_MFT));\n",
                             "   if (_A7_fail_flag == OK)\n", "      QXIO_vmeWrUint16(0xF62014, key);\n"})
        EXPECT_NE(rtx.find(line), std::string::npos) << line;

    // A bad line of the hardware file stops the controller before the start, naming it.
    const run_result bad = run("combo 3\ncombo 5 ready=maybe\n", 10);
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_NE(bad.output.find("hardware.txt:2: bad value for ready of a combo module"), std::string::npos) << bad.output;

    // Combo 4 is missing; combo 3 is pulled after 200 frame ticks (1 s); the
    // power-sensing module's watchdog does not move. The run ends once the status
    // shows all of it.
    const std::map<std::string, std::string> expected = {
        // started; its error score climbs by 3 per pass from -10 until it passes 9
        {"F2.MODFLT_ORV", "1"}, {"F2.MOD_INITED", "1"}, {"F2.ERROR", "9"},
        // started, then lost
        {"F3.MODFLT_ORV", "1"}, {"F3.MOD_INITED", "1"},
        // never found, never started
        {"F4.MODFLT_ORV", "1"}, {"F4.MOD_INITED", "0"},
        {"F6.MODFLT_ORV", "0"}, {"F7.MODFLT_ORV", "0"}, {"F7.MOD_INITED", "1"},
        {"PSB.HI_ALM_LT", "1"}, {"PSB.LT_ALM_OR", "1"}, {"PSB.LT_FAIL_OR", "0"},
        // The slowest used group is the 20 ms group, index 6, in combo 3 and in CAN
        // sub-module 2; the address below the module windows is not read.
        {"RD1.DATA_READ", "6"}, {"RD2.DATA_READ", "6"}, {"RD3.DATA_READ", "0"},
        // 0x87654321 as a 32-bit integer, high word first on the bus
        {"RD4.DATA_READ", "-2023406815"}};
    const std::string output = run_until_shown(
        "# the test's chassis\ncpu 0 power_monitor=150\npower 2 watchdog=stuck\ncombo 3 pull_after_ticks=200\ncan 6\n",
        expected);
    ASSERT_NE(output.find("\nexit code 0\n"), std::string::npos) << output;
    std::map<std::string, std::string> v = stopped_values(output);
    ASSERT_FALSE(v.empty()) << output;
    for (const auto& [name, value] : expected) EXPECT_EQ(v[name], value) << name << "\n" << output;
    // volts = 1.3536 + 0.14881 x raw
    EXPECT_NEAR(std::stod(v["PSB.PS_BAT_ORV"]), 1.3536 + 0.14881 * 150, 1e-3) << output;
}

}  // namespace
