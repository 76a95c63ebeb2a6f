// The configuration sequence of the CANopen I/O nodes against simulated I/O
// nodes on a simulated bus: node code written as the generated code is
// (fx_node_app.c) runs in a task of the host kernel, one pass per 10 ms of the
// node's rate group (the time of the node and of the SDO timer is the pass
// count, so the 2 s time-outs cost no waiting). A thermocouple node goes from
// power-up to operational, and tshark's CANopen dissector reads the order of
// the objects from the bus recording; then every node kind, and faults of the
// node: late, missing, aborted and misdirected answers, two nodes on one id,
// another identity or type, a wrong toggle bit, a node that drops off the bus
// and comes back.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "can_bus.h"
#include "co_fixture.h"
#include "fx_node_app.h"
#include "fx_node_sim.h"
#include "mscan_sim.h"
#include "vxhost.h"

namespace {

using fxnode::Fault;
using fxnode::Kind;
using Clock = std::chrono::steady_clock;

constexpr int kPeriodMs = 10;
constexpr uint8_t kNodeId = CoFixture::kPeer;

uint32_t node_type(Kind kind, bool real_time) {
    return (real_time ? 0x80000000u : 0u) + (static_cast<uint32_t>(fxnode::type_code(kind)) << 12) + 1u;
}
int channels_of(Kind kind) {
    return kind == Kind::Analog ? 10 : (kind == Kind::BinaryIn || kind == Kind::BinaryOut) ? 16 : 8;
}
int config_sdos_of(Kind kind) {
    switch (kind) {
    case Kind::Rtd: return CO_FX_RTD_CHAN_CONFIG_NUM_SDO;
    case Kind::Thermocouple:
    case Kind::ThermocoupleHigh: return CO_FX_TC_CHAN_CONFIG_NUM_SDO;
    default: return 0;
    }
}

// The controller's port with the node's SDO channel, the node and its node code.
struct Rig {
    CoFixture fx;
    fxnode::Node node;
    FxAppNode app{};
    int sdo_in_use = 0;
    int max_in_use = 0;
    uint32_t now = 0;
    double max_call_ms = 0;
    int passes = 0;
    bool started = false;   // the network code has started the configured node

    Rig(Kind kind, bool real_time = false, uint32_t used = 0xFFFFu, bool redundant = false)
        : fx(0), node("MSCAN0", kNodeId, kind, real_time) {
        EXPECT_EQ(CanOpenInit(&fx.image, 1), 0);
        fx_app_init(&app, &fx.client, &fx.nmt_watch[0], kNodeId, node_type(kind, real_time),
                    static_cast<uint8_t>(channels_of(kind)), config_sdos_of(kind), used, 0, redundant);
        for (int c = 0; c < channels_of(kind) && c < FX_APP_MAX_CHAN; ++c) {
            app.chan_config[c][0] = static_cast<uint32_t>(c % 8);        // device type
            app.chan_config[c][1] = 0x2D0000u;                           // units
            app.chan_config[c][2] = static_cast<uint32_t>(c & 1);        // cold junction on the node
        }
        app.msg_rate[0] = 50;
        app.msg_rate[1] = 100;
        app.msg_rate[2] = 2500;   // limited to 1000
        app.tx_rate = 40;
        app.sync_rate = 5000;
        for (int m = 0; m < 4; ++m) {
            app.rt_msg_info[0][m] = 20;
            app.rt_msg_info[1][m] = static_cast<uint32_t>(m + 1);
        }
        node.power_up(0);
    }
    ~Rig() { CanOpenClose(); }

    // One pass of the CAN task: the node's time, the stack's receive side and
    // timers, then the node code.
    void pass() {
        now += kPeriodMs;
        ++passes;
        node.poll(now);
        CanOpenProcessRx(0);
        CanOpenTimerTick(kPeriodMs);
        const auto t0 = Clock::now();
        fx_app_pass(&app, kPeriodMs, &sdo_in_use, 1);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (ms > max_call_ms) max_call_ms = ms;
        if (sdo_in_use > max_in_use) max_in_use = sdo_in_use;
        if (app.configured && !started && !app.cfg_fault) {
            started = true;
            CanOpenSendNmtCommand(0, 0x01, kNodeId);
        }
    }
};

struct TaskRun {
    Rig *rig;
    std::function<bool()> done;
    int max_passes;
};

void *task_entry(void *param) {
    TaskRun &t = *static_cast<TaskRun *>(param);
    for (int i = 0; i < t.max_passes && !t.done(); ++i) t.rig->pass();
    return nullptr;
}

// Runs passes in a task of the host kernel until `done` or `max_passes`.
void run(Rig &rig, std::function<bool()> done, int max_passes = 3000) {
    TaskRun t{&rig, std::move(done), max_passes};
    const QXOS_PROCESSID task =
        QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&task_entry), 16384, 30, "FxNodeTest", &t);
    ASSERT_NE(task, 0);
    QXOS_ResumeProcess(task);
    ASSERT_TRUE(qxhost::task_join(task, 60000));
}

void configure(Rig &rig) {
    fx_app_trigger(&rig.app);
    run(rig, [&] { return rig.app.configured != 0; });
}

std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof(b), "0x%08X", v);
    return b;
}

// The objects of the SDO requests the node received, as "u1018/4" (upload) or "d2264/1".
std::vector<std::string> objects(const fxnode::Node &node) {
    std::vector<std::string> out;
    for (const auto &r : node.requests()) {
        if (r.ccs != 1 && r.ccs != 2) continue;
        char b[16];
        std::snprintf(b, sizeof(b), "%c%04x/%u", r.ccs == 2 ? 'u' : 'd', r.index, r.sub);
        out.push_back(b);
    }
    return out;
}

std::vector<std::string> expected_objects(Kind kind, bool real_time, uint32_t used = 0xFFFFu) {
    std::vector<std::string> e = {"u1018/4", "u2264/2", "d2264/1", "u2000/0"};
    auto add = [&](const char *f, int a, int b) {
        char s[16];
        std::snprintf(s, sizeof(s), f, a, b);
        e.push_back(s);
    };
    const int type = fxnode::type_code(kind);
    if (!real_time && type == 4) e.push_back("d1400/5");
    if (!real_time && type == 6) e.push_back("d1403/5");
    const uint16_t rows[3] = {0x2269, 0x6430, 0x2266};
    for (int s = 0; s < config_sdos_of(kind); ++s) {
        for (int c = 1; c <= channels_of(kind); ++c) {
            if (used & (1u << (c - 1))) add("d%04x/%d", rows[s], c);
        }
    }
    for (int s = 1; s <= 4; ++s) add("u1018/%d", s, 0);
    e.insert(e.end(), {"u1008/0", "u100a/0", "d1017/0"});
    if (real_time) {
        e.push_back("d1006/0");
        for (int k = 0; k < 8; ++k) {
            const int m = k & 3;
            if ((m == 1 && type == 5) || (m >= 2 && type <= 5)) continue;
            add("d%04x/%d", 0x226A + m, k < 4 ? 1 : 2);
        }
    } else {
        if (type == 6) e.push_back("d1803/5");
        else if (type > 3) e.push_back("d1800/5");
        if (type != 4 && type != 5) e.insert(e.end(), {"d1801/5", "d1802/5"});
    }
    return e;
}

std::string run_capture(const std::string &command) {
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

class FxNode : public ::testing::Test {
protected:
    void SetUp() override {
        canbus::reset();
        mscan_sim::reset();
        VmeMasterController = TRUE;
    }
    void TearDown() override {
        CanOpenInit(nullptr, 0);
        canbus::reset();
    }
};

}  // namespace

TEST_F(FxNode, ThermocoupleFromPowerUpToOperationalDecodedByTshark) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fx_node_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string pcap = (dir / "mscan0.pcap").string();
    ASSERT_TRUE(canbus::record("MSCAN0", pcap));
    {
        Rig rig(Kind::Thermocouple, false, 0xFFu);
        fx_app_trigger(&rig.app);
        // The start sends the reset in the same call and reports the node busy.
        rig.pass();
        EXPECT_EQ(rig.app.last_result, 1);
        EXPECT_EQ(rig.app.current_sdo, CO_FX_PLUS_RESET_NODE);
        EXPECT_EQ(rig.sdo_in_use, 1);
        EXPECT_EQ(rig.app.cfg_fault, TRUE);
        run(rig, [&] { return rig.app.configured != 0 && rig.node.nmt_state() == 0x05; });

        EXPECT_EQ(rig.app.current_sdo, CO_FX_PLUS_CHECK_FAULT_COMPLETE);
        EXPECT_EQ(rig.app.cfg_fault, FALSE);
        EXPECT_EQ(rig.app.id_fault, FALSE);
        EXPECT_EQ(rig.app.comm_alarm, 0);
        EXPECT_EQ(hex(static_cast<uint32_t>(rig.app.sdo_stat)), "0x88880088");
        EXPECT_EQ(hex(static_cast<uint32_t>(rig.app.read_id_stat)), "0x88888888");
        EXPECT_EQ(hex(static_cast<uint32_t>(rig.app.msg_sdo_stat)), "0x88888888");
        EXPECT_EQ(rig.node.nmt_state(), 0x05);
        EXPECT_EQ(rig.node.resets(), 1);
        // What the node told, and what it was told.
        EXPECT_EQ(static_cast<uint32_t>(rig.app.vendor), rig.node.value_u32(0x1018, 1));
        EXPECT_EQ(static_cast<uint32_t>(rig.app.product), rig.node.value_u32(0x1018, 2));
        EXPECT_EQ(static_cast<uint32_t>(rig.app.revision), rig.node.value_u32(0x1018, 3));
        EXPECT_EQ(static_cast<uint32_t>(rig.app.serial), rig.node.value_u32(0x1018, 4));
        EXPECT_EQ(rig.app.serial_tmp, rig.app.serial);
        EXPECT_EQ(static_cast<uint32_t>(rig.app.node_func), 0x2001u);
        EXPECT_STREQ(rig.app.device_nm, "FX I/O node (simulated)");
        EXPECT_STREQ(rig.app.sw_ver, "rev B 1.04");
        EXPECT_EQ(rig.app.this_port, 0x11);
        EXPECT_EQ(rig.node.value_u32(0x2264, 1), 1u);
        EXPECT_EQ(rig.node.value_u32(0x1017, 0), 0u);
        EXPECT_EQ(rig.node.value_u32(0x1801, 5), 100u);
        EXPECT_EQ(rig.node.value_u32(0x1802, 5), 1000u);
        for (int c = 1; c <= 8; ++c) {
            EXPECT_EQ(rig.node.value_u32(0x2269, static_cast<uint8_t>(c)), static_cast<uint32_t>((c - 1) % 8)) << c;
            EXPECT_EQ(rig.node.value_u32(0x6430, static_cast<uint8_t>(c)), 0x2D0000u) << c;
            EXPECT_EQ(rig.node.value_u32(0x2266, static_cast<uint8_t>(c)), static_cast<uint32_t>((c - 1) & 1)) << c;
            EXPECT_EQ(rig.app.chan_sdo_stat[c - 1], 0x888) << c;
        }
        const auto got = objects(rig.node);
        EXPECT_EQ(got, expected_objects(Kind::Thermocouple, false));
        EXPECT_EQ(rig.sdo_in_use, 0);
        EXPECT_EQ(rig.max_in_use, 1);
        EXPECT_LT(rig.max_call_ms, 50.0);
        std::printf("thermocouple node configured in %d passes (%u ms of node time); longest call %.3f ms\n",
                    rig.passes, rig.now, rig.max_call_ms);

        // Later requests of the node code: diagnostics, temperature, a cold-junction value, alarm reset.
        struct Ask {
            uint8_t code, parked;
        };
        for (const Ask a : {Ask{CO_FX_PLUS_NODE_DIAG, CO_FX_PLUS_NODE_DIAG_COMPLETE},
                            Ask{CO_FX_PLUS_NODE_TEMP, CO_FX_PLUS_NODE_TEMP_COMPLETE},
                            Ask{CO_FX_PLUS_NODE_CJ, CO_FX_PLUS_NODE_CJ_COMPLETE}}) {
            rig.app.chan_count = 3;
            rig.app.current_sdo = a.code;
            run(rig, [&] { return rig.app.current_sdo == a.parked; }, 50);
            EXPECT_EQ(rig.app.current_sdo, a.parked);
            rig.pass();
            EXPECT_EQ(rig.app.current_sdo, a.parked);   // parked until the node code clears it
            rig.app.current_sdo = CO_FX_PLUS_IDLE;
        }
        EXPECT_EQ(rig.app.node_temp, 31);
        EXPECT_EQ(rig.app.cj_raw[2], 2503);
        rig.app.current_sdo = CO_FX_PLUS_RESET_ALM;
        rig.pass();
        EXPECT_EQ(rig.app.current_sdo, CO_FX_PLUS_IDLE);
        rig.pass();
        EXPECT_EQ(rig.node.alarm_resets(), 1);
        // Save, and an unknown code.
        rig.app.current_sdo = CO_FX_PLUS_SAVE;
        run(rig, [&] { return rig.app.current_sdo == CO_FX_PLUS_SAVE_COMPLETE; }, 50);
        EXPECT_TRUE(rig.node.saved());
        rig.app.current_sdo = 40;
        rig.pass();
        EXPECT_EQ(rig.app.current_sdo, CO_FX_PLUS_IDLE);
        EXPECT_EQ(rig.app.last_result, 4);
    }
    canbus::stop_recording("MSCAN0");

    // The recording as tshark's CANopen dissector reads it: NMT reset, then the
    // objects of the controller's requests in order, then NMT start.
    const std::string cmd = "tshark -r '" + pcap +
                            "' -d can.subdissector,canopen -T fields -E separator='|' -e can.id -e canopen.sdo.cmd"
                            " -e canopen.sdo.main_idx -e canopen.sdo.sub_idx -e canopen.nmt_ctrl.cd 2>/dev/null";
    std::istringstream in(run_capture(cmd));
    std::string line;
    std::vector<std::string> decoded, nmt;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ls(line);
        std::string x;
        while (std::getline(ls, x, '|')) f.push_back(x);
        while (f.size() < 5) f.emplace_back();
        const unsigned long id = std::stoul(f[0], nullptr, 0);
        if (id == 0) nmt.push_back(f[4]);
        if (id == 0x600u + kNodeId && !f[2].empty()) {
            const unsigned long ccs = std::stoul(f[1], nullptr, 0) >> 5;   // the command byte
            if (ccs != 1 && ccs != 2) continue;
            char b[16];
            std::snprintf(b, sizeof(b), "%c%04lx/%lu", ccs == 2 ? 'u' : 'd', std::stoul(f[2], nullptr, 0),
                          std::stoul(f[3], nullptr, 0));
            decoded.push_back(b);
        }
    }
    auto expected = expected_objects(Kind::Thermocouple, false);
    expected.insert(expected.end(), {"u1001/0", "u2212/0", "u2268/3", "d1010/1"});
    EXPECT_EQ(decoded, expected);
    ASSERT_GE(nmt.size(), 3u);
    EXPECT_EQ(std::stoul(nmt[0], nullptr, 0), 0x81u);
    EXPECT_EQ(std::stoul(nmt[1], nullptr, 0), 0x01u);
    EXPECT_EQ(std::stoul(nmt[2], nullptr, 0), 0x83u);
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

// Every node kind, on a plain network and on the real-time network, some with
// channels without points: the objects in order, the values, no fault.
TEST_F(FxNode, EveryKindConfigured) {
    struct Case {
        Kind kind;
        bool real_time;
        uint32_t used;
    };
    for (const Case c : {Case{Kind::Rtd, false, 0x05u}, Case{Kind::BinaryIn, false, 0xFFFFu},
                         Case{Kind::BinaryOut, false, 0xFFFFu}, Case{Kind::Analog, false, 0x3FFu},
                         Case{Kind::ThermocoupleHigh, false, 0x80u}, Case{Kind::Thermocouple, true, 0xFFu},
                         Case{Kind::BinaryOut, true, 0xFFFFu}}) {
        SCOPED_TRACE(std::to_string(fxnode::type_code(c.kind)) + (c.real_time ? " real-time" : ""));
        CanOpenInit(nullptr, 0);
        canbus::reset();
        mscan_sim::reset();
        Rig rig(c.kind, c.real_time, c.used);
        configure(rig);
        run(rig, [&] { return rig.node.nmt_state() == 0x05; }, 20);
        EXPECT_EQ(rig.app.cfg_fault, FALSE);
        EXPECT_EQ(rig.app.comm_alarm, 0);
        EXPECT_EQ(rig.node.nmt_state(), 0x05);
        EXPECT_EQ(objects(rig.node), expected_objects(c.kind, c.real_time, c.used));
        EXPECT_EQ(rig.sdo_in_use, 0);
        EXPECT_LT(rig.max_call_ms, 50.0);
        for (int ch = 1; ch <= channels_of(c.kind); ++ch) {
            const bool used = (c.used >> (ch - 1)) & 1u;
            const int pattern = config_sdos_of(c.kind) == 3 ? 0x888 : config_sdos_of(c.kind) == 2 ? 0x88 : 0;
            EXPECT_EQ(rig.app.chan_sdo_stat[ch - 1], used ? pattern : 0) << ch;
        }
        if (c.real_time) {
            EXPECT_EQ(rig.node.value_u32(0x1006, 0), 5000u);
            EXPECT_EQ(rig.node.value_u32(0x226A, 1), 20u);
            EXPECT_EQ(rig.node.value_u32(0x226A, 2), 1u);
            EXPECT_EQ(rig.node.value_u32(0x226B, 2), 2u);
        } else if (c.kind == Kind::BinaryOut) {
            EXPECT_EQ(rig.node.value_u32(0x1400, 5), 140u);
            EXPECT_EQ(rig.node.value_u32(0x1800, 5), 50u);
        } else if (c.kind == Kind::Analog) {
            EXPECT_EQ(rig.node.value_u32(0x1403, 5), 140u);
            EXPECT_EQ(rig.node.value_u32(0x1803, 5), 50u);
            EXPECT_EQ(rig.node.value_u32(0x1801, 5), 100u);
        }
    }
}

namespace {

int field_of(int word, int k) { return (static_cast<uint32_t>(word) >> (4 * k)) & 0xF; }

bool requested(const fxnode::Node &node, const char *object) {
    for (const auto &o : objects(node)) {
        if (o == object) return true;
    }
    return false;
}

}  // namespace

// Each fault of the node: the record's state and error after the sequence has
// run to its end; every call returned at once, and the network's count of
// nodes with an exchange in progress went back to 0.
TEST_F(FxNode, FaultsOfTheNodeInTheRecord) {
    struct Case {
        const char *name;
        Kind kind;
        bool real_time;
        bool redundant;
        std::function<void(Rig &)> fault;
        std::function<void(const Rig &)> check;
    };
    const std::vector<Case> cases = {
        {"late within the time-out", Kind::Thermocouple, false, false,
         [](Rig &r) { r.node.add_fault({0x1018, 1, Fault::Late, 1500, 1}); },
         [](const Rig &r) {
             EXPECT_EQ(r.app.cfg_fault, FALSE);
             EXPECT_EQ(r.app.comm_alarm, 0);
             EXPECT_EQ(static_cast<uint32_t>(r.app.vendor), r.node.value_u32(0x1018, 1));
         }},
        {"late beyond the time-out", Kind::Thermocouple, false, false,
         [](Rig &r) { r.node.add_fault({0x1018, 1, Fault::Late, 2500, 1}); },
         [](const Rig &r) {
             EXPECT_EQ(hex(static_cast<uint32_t>(r.app.read_id_stat)), "0x88888884");
             EXPECT_EQ(r.app.vendor, 0);
             EXPECT_EQ(static_cast<uint32_t>(r.app.product), r.node.value_u32(0x1018, 2));
             EXPECT_STREQ(r.app.sw_ver, "rev B 1.04");   // the late answer did not end a later transfer
             EXPECT_EQ(r.app.comm_alarm, 1);
             EXPECT_EQ(r.app.cfg_fault, TRUE);
         }},
        {"no answer to the node's type", Kind::Thermocouple, false, false,
         [](Rig &r) { r.node.add_fault({0x2000, 0, Fault::Silent, 0, -1}); },
         [](const Rig &r) {
             EXPECT_EQ(field_of(r.app.read_id_stat, 5), 4);
             EXPECT_EQ(r.app.node_func, 0);
             // Without the node's type nothing is written to its channels or messages.
             EXPECT_FALSE(requested(r.node, "d2269/1"));
             EXPECT_FALSE(requested(r.node, "d1801/5"));
             EXPECT_EQ(field_of(r.app.sdo_stat, 6), 2);
             EXPECT_EQ(hex(static_cast<uint32_t>(r.app.msg_sdo_stat)), "0x88888888");
             EXPECT_EQ(r.app.cfg_fault, TRUE);
         }},
        {"a channel write aborted", Kind::Thermocouple, false, false,
         [](Rig &r) { r.node.add_fault({0x6430, 3, Fault::Abort, 0x06090030u, -1}); },
         [](const Rig &r) {
             EXPECT_EQ(r.app.chan_sdo_stat[2], 0x828);
             EXPECT_EQ(r.app.chan_sdo_stat[3], 0x888);
             EXPECT_TRUE(requested(r.node, "d2266/3"));   // the channel's other settings still go out
             EXPECT_EQ(field_of(r.app.sdo_stat, 6), 2);
             EXPECT_EQ(r.app.comm_alarm, 1);
             EXPECT_EQ(r.app.cfg_fault, TRUE);
         }},
        {"an answer for another object", Kind::Thermocouple, false, false,
         [](Rig &r) { r.node.add_fault({0x1017, 0, Fault::OtherObject, 0, -1}); },
         [](const Rig &r) {
             EXPECT_EQ(field_of(r.app.sdo_stat, 5), 4);
             EXPECT_EQ(r.app.cfg_fault, TRUE);
         }},
        {"two nodes answer the serial number", Kind::Rtd, false, false,
         [](Rig &r) { r.node.add_fault({0x1018, 4, Fault::Twice, 0, 1}); },
         [](const Rig &r) {
             EXPECT_EQ(r.app.id_fault, TRUE);
             EXPECT_EQ(r.app.cfg_fault, FALSE);
         }},
        {"another identity", Kind::Analog, false, false,
         [](Rig &r) { r.node.set_identity(0x99, 0x98, 0x97, 0x96); },
         [](const Rig &r) {
             EXPECT_EQ(r.app.vendor, 0x99);
             EXPECT_EQ(r.app.product, 0x98);
             EXPECT_EQ(r.app.revision, 0x97);
             EXPECT_EQ(r.app.serial, 0x96);
             EXPECT_EQ(r.app.serial_tmp, 0x96);
             EXPECT_EQ(r.app.id_fault, FALSE);
         }},
        {"another node type", Kind::Thermocouple, false, false,
         [](Rig &r) { r.node.set_type_word(0x5001); },
         [](const Rig &r) {
             EXPECT_EQ(r.app.node_func, 0x5001);
             EXPECT_FALSE(requested(r.node, "d2269/1"));
             EXPECT_FALSE(requested(r.node, "d1801/5"));
             EXPECT_EQ(field_of(r.app.sdo_stat, 6), 2);
             EXPECT_EQ(r.app.cfg_fault, TRUE);
         }},
        {"a wrong toggle bit in the device name", Kind::BinaryIn, false, false,
         [](Rig &r) { r.node.add_fault({0x1008, 0, Fault::BadToggle, 0, -1}); },
         [](const Rig &r) {
             EXPECT_EQ(field_of(r.app.read_id_stat, 4), 2);
             EXPECT_STREQ(r.app.sw_ver, "rev B 1.04");
             bool aborted = false;
             for (const auto &q : r.node.requests()) aborted |= q.ccs == 4 && q.index == 0x1008;
             EXPECT_TRUE(aborted);
             EXPECT_EQ(r.app.cfg_fault, TRUE);
         }},
        {"the cycle period refused", Kind::Thermocouple, true, false,
         [](Rig &r) { r.node.add_fault({0x1006, 0, Fault::Abort, 0x06090030u, -1}); },
         [](const Rig &r) {
             EXPECT_EQ(field_of(r.app.sdo_stat, 1), 8);
             EXPECT_EQ(r.app.comm_alarm, 0);
             EXPECT_EQ(r.app.cfg_fault, FALSE);
         }},
        {"two ports: one time-out, the retry answered", Kind::Thermocouple, false, true,
         [](Rig &r) { r.node.add_fault({0x1018, 2, Fault::Silent, 0, 1}); },
         [](const Rig &r) {
             EXPECT_EQ(field_of(r.app.read_id_stat, 1), 8);
             EXPECT_EQ(r.node.value_u32(0x2264, 1), 2u);   // the node is told it has two ports
             EXPECT_EQ(r.app.comm_alarm, 1);
             EXPECT_EQ(r.app.cfg_fault, FALSE);
         }},
        {"two ports: the retry times out too", Kind::Thermocouple, false, true,
         [](Rig &r) { r.node.add_fault({0x1018, 2, Fault::Silent, 0, 2}); },
         [](const Rig &r) {
             int asked = 0;
             for (const auto &o : objects(r.node)) asked += o == "u1018/2";
             EXPECT_EQ(asked, 2);
             EXPECT_EQ(field_of(r.app.read_id_stat, 1), 4);
             EXPECT_EQ(r.app.cfg_fault, TRUE);
         }},
        {"real-time node of an old revision, two message periods", Kind::BinaryOut, true, false,
         [](Rig &r) {
             r.node.set_text(0x100A, "rev NEW");
             r.app.rt_msg_info[0][1] = 40;
         },
         [](const Rig &r) {
             EXPECT_EQ(field_of(r.app.msg_sdo_stat, 1), 0);   // the node cannot take the second period
             EXPECT_FALSE(requested(r.node, "d226b/1"));
             EXPECT_TRUE(requested(r.node, "d226a/1"));
             EXPECT_EQ(r.app.cfg_fault, TRUE);
         }},
        {"real-time node of an old revision, one period", Kind::BinaryOut, true, false,
         [](Rig &r) { r.node.set_text(0x100A, "rev NEW"); },
         [](const Rig &r) {
             EXPECT_FALSE(requested(r.node, "d226b/1"));
             EXPECT_EQ(hex(static_cast<uint32_t>(r.app.msg_sdo_stat)), "0x88888888");
             EXPECT_EQ(r.app.cfg_fault, FALSE);
         }},
        {"real-time node without a revision", Kind::Thermocouple, true, false,
         [](Rig &r) { r.node.set_text(0x100A, "V1.2"); },
         [](const Rig &r) {
             EXPECT_FALSE(requested(r.node, "d226a/1"));
             EXPECT_TRUE(requested(r.node, "d1006/0"));
             EXPECT_EQ(hex(static_cast<uint32_t>(r.app.msg_sdo_stat)), "0x88888888");
             EXPECT_EQ(r.app.cfg_fault, FALSE);
         }},
        {"a device name longer than a text value", Kind::Rtd, false, false,
         [](Rig &r) { r.node.set_text(0x1008, std::string(60, 'n')); },
         [](const Rig &r) {
             EXPECT_EQ(std::string(r.app.device_nm), std::string(STRNG_LEN - 1, 'n'));
             EXPECT_EQ(r.app.cfg_fault, FALSE);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CanOpenInit(nullptr, 0);
        canbus::reset();
        mscan_sim::reset();
        Rig rig(c.kind, c.real_time, 0xFFFFu, c.redundant);
        c.fault(rig);
        configure(rig);
        EXPECT_EQ(rig.app.current_sdo, CO_FX_PLUS_CHECK_FAULT_COMPLETE);
        c.check(rig);
        EXPECT_EQ(rig.sdo_in_use, 0);
        EXPECT_LE(rig.max_in_use, 1);
        EXPECT_LT(rig.max_call_ms, 50.0);
    }
}

// A node off the bus from the start: the reset and every transfer time out and
// the fault check fails; once the node is back, its boot-up starts the
// configuration again and it ends without fault. Then the node drops off in
// the middle of the sequence and comes back.
TEST_F(FxNode, NodeOffTheBusAndBackIsConfiguredAgain) {
    Rig rig(Kind::Thermocouple, false, 0x0Fu);
    rig.node.set_off_bus(true, 0);
    configure(rig);
    ASSERT_EQ(rig.app.configured, 1);
    EXPECT_EQ(rig.app.cfg_fault, TRUE);
    EXPECT_EQ(field_of(rig.app.sdo_stat, 0), 4);
    EXPECT_EQ(rig.app.comm_alarm, 1);
    EXPECT_EQ(rig.app.vendor, 0);
    EXPECT_EQ(rig.sdo_in_use, 0);
    EXPECT_FALSE(rig.started);

    rig.app.comm_alarm = 0;
    rig.node.set_off_bus(false, rig.now);
    run(rig, [&] { return rig.app.starts == 2 && rig.app.configured != 0; }, 3000);
    EXPECT_EQ(rig.app.starts, 2);
    EXPECT_EQ(rig.app.cfg_fault, FALSE);
    EXPECT_EQ(hex(static_cast<uint32_t>(rig.app.sdo_stat)), "0x88880088");
    EXPECT_EQ(rig.app.comm_alarm, 0);
    run(rig, [&] { return rig.node.nmt_state() == 0x05; }, 20);
    EXPECT_EQ(rig.node.nmt_state(), 0x05);

    // Off the bus while the channels are configured, back after the sequence ended.
    fx_app_trigger(&rig.app);
    run(rig, [&] { return rig.app.current_sdo == CO_FX_PLUS_CHAN_CONFIG; });
    rig.node.set_off_bus(true, rig.now);
    run(rig, [&] { return rig.app.configured != 0; }, 20000);
    EXPECT_EQ(rig.app.cfg_fault, TRUE);
    EXPECT_EQ(field_of(rig.app.sdo_stat, 6), 2);
    EXPECT_EQ(field_of(rig.app.read_id_stat, 0), 4);
    EXPECT_EQ(rig.sdo_in_use, 0);
    rig.node.set_off_bus(false, rig.now);
    run(rig, [&] { return rig.app.starts == 4 && rig.app.configured != 0; }, 3000);
    EXPECT_EQ(rig.app.starts, 4);
    EXPECT_EQ(rig.app.cfg_fault, FALSE);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(rig.app.chan_sdo_stat[c], 0x888) << c;
    EXPECT_LT(rig.max_call_ms, 50.0);
}

namespace {

// A member of the bus that sees the controller's frames and answers by hand.
struct Tap {
    int member = 0;
    std::vector<canbus::Frame> frames;
    Tap() { member = canbus::attach("MSCAN0", on_frame, this); }
    ~Tap() { canbus::detach(member); }
    static void on_frame(const canbus::Frame &f, void *context) { static_cast<Tap *>(context)->frames.push_back(f); }
    void answer(std::vector<uint8_t> data) {
        canbus::Frame f;
        f.can_id = 0x580u + kNodeId;
        f.len = 8;
        std::memcpy(f.data, data.data(), 8);
        canbus::send(member, f);
        CanOpenProcessRx(0);
    }
    std::vector<uint8_t> last() const {
        if (frames.empty()) return {};
        return std::vector<uint8_t>(frames.back().data, frames.back().data + frames.back().len);
    }
    uint32_t last_cob() const { return frames.empty() ? 0xFFFFFFFFu : frames.back().can_id; }
};

}  // namespace

// The transfers one call at a time against answers written by hand.
TEST_F(FxNode, TransfersAgainstHandWrittenAnswers) {
    CoFixture fx(0);
    ASSERT_EQ(CanOpenInit(&fx.image, 1), 0);
    FxAppNode app;
    fx_app_init(&app, &fx.client, &fx.nmt_watch[0], kNodeId, 0x2001, 8, 3, 0xFF, 0, 0);
    Tap tap;
    CanOpenMessageSt m{};
    const CO_FX_PLUS_Status *st = reinterpret_cast<const CO_FX_PLUS_Status *>(&app.status);

    // Upload: request 0x40; an answer without size (0x42) is taken for any size.
    EXPECT_EQ(CO_FX_PLUS_ExpeditedUpload(app.rec, 0x01, 0x10, 0, 1, &m), 1);
    EXPECT_EQ(tap.last_cob(), 0x600u + kNodeId);
    EXPECT_EQ(tap.last(), (std::vector<uint8_t>{0x40, 0x01, 0x10, 0, 0, 0, 0, 0}));
    EXPECT_EQ(st->Sdo_Wait, 1u);
    tap.answer({0x42, 0x01, 0x10, 0, 7, 0, 0, 0});
    EXPECT_EQ(CO_FX_PLUS_ExpeditedUpload(app.rec, 0x01, 0x10, 0, 1, &m), 4);
    EXPECT_EQ(m.DataByte[4], 7);
    EXPECT_EQ(st->Sdo_Wait, 0u);

    // An answer for another sub-index, or with the wrong size, leaves the upload
    // busy until the timer passes 2000.
    EXPECT_EQ(CO_FX_PLUS_ExpeditedUpload(app.rec, 0x18, 0x10, 1, 4, &m), 1);
    tap.answer({0x43, 0x18, 0x10, 2, 1, 2, 3, 4});
    EXPECT_EQ(CO_FX_PLUS_ExpeditedUpload(app.rec, 0x18, 0x10, 1, 4, &m), 1);
    tap.answer({0x4F, 0x18, 0x10, 1, 1, 0, 0, 0});
    app.timer = 2000;
    EXPECT_EQ(CO_FX_PLUS_ExpeditedUpload(app.rec, 0x18, 0x10, 1, 4, &m), 1);
    app.timer = 2001;
    EXPECT_EQ(CO_FX_PLUS_ExpeditedUpload(app.rec, 0x18, 0x10, 1, 4, &m), 2);
    EXPECT_EQ(st->Sdo_Wait, 0u);

    // Download: the command of the size, the value as the caller set it; an abort gives 3.
    m = {};
    m.DataByte[4] = 0x34;
    m.DataByte[5] = 0x12;
    EXPECT_EQ(CO_FX_PLUS_ExpeditedDownload(app.rec, 0x17, 0x10, 0, 2, &m), 1);
    EXPECT_EQ(tap.last(), (std::vector<uint8_t>{0x2B, 0x17, 0x10, 0, 0x34, 0x12, 0, 0}));
    tap.answer({0x80, 0x17, 0x10, 0, 0, 0, 2, 6});
    EXPECT_EQ(CO_FX_PLUS_ExpeditedDownload(app.rec, 0x17, 0x10, 0, 2, &m), 3);

    // Segmented upload answered at once with an expedited reply: aborted with 0x05040000.
    EXPECT_EQ(CO_FX_PLUS_SegmentedUpload(app.rec, 0x08, 0x10, 0, &m), 1);
    tap.answer({0x43, 0x08, 0x10, 0, 'a', 'b', 'c', 'd'});
    EXPECT_EQ(CO_FX_PLUS_SegmentedUpload(app.rec, 0x08, 0x10, 0, &m), 3);
    EXPECT_EQ(tap.last(), (std::vector<uint8_t>{0x80, 0x08, 0x10, 0, 0x00, 0x00, 0x04, 0x05}));
    EXPECT_EQ(st->Seg_Active, 0u);

    // A segmented upload: initiate, a segment with toggle 0, the last with toggle 1
    // and 3 bytes without data.
    EXPECT_EQ(CO_FX_PLUS_SegmentedUpload(app.rec, 0x0A, 0x10, 0, &m), 1);
    tap.answer({0x41, 0x0A, 0x10, 0, 11, 0, 0, 0});
    EXPECT_EQ(CO_FX_PLUS_SegmentedUpload(app.rec, 0x0A, 0x10, 0, &m), 5);
    EXPECT_EQ(st->Seg_Active, 1u);
    EXPECT_EQ(CO_FX_PLUS_SegmentedUpload(app.rec, 0x0A, 0x10, 0, &m), 1);
    EXPECT_EQ(tap.last(), (std::vector<uint8_t>{0x60, 0, 0, 0, 0, 0, 0, 0}));
    tap.answer({0x00, 'r', 'e', 'v', ' ', 'C', ' ', '2'});
    EXPECT_EQ(CO_FX_PLUS_SegmentedUpload(app.rec, 0x0A, 0x10, 0, &m), 6);
    EXPECT_EQ(CO_FX_PLUS_SegmentedUpload(app.rec, 0x0A, 0x10, 0, &m), 1);
    EXPECT_EQ(tap.last(), (std::vector<uint8_t>{0x70, 0, 0, 0, 0, 0, 0, 0}));
    tap.answer({0x43, 0x18, 0x10, 1, 0, 0, 0, 0});   // a late answer of another transfer: ignored
    EXPECT_EQ(CO_FX_PLUS_SegmentedUpload(app.rec, 0x0A, 0x10, 0, &m), 1);
    tap.answer({0x10 | (3 << 1) | 1, '.', '0', '1', '!', 0, 0, 0});
    EXPECT_EQ(CO_FX_PLUS_SegmentedUpload(app.rec, 0x0A, 0x10, 0, &m), 4);
    EXPECT_EQ(st->Seg_Count, 2u);

    // Reset: NMT reset node, then done only once the timer passes 2000 after the boot-up.
    app.current_sdo = CO_FX_PLUS_RESET_NODE;
    fx.nmt_watch[0].InitFlag = 0;
    EXPECT_EQ(CO_FX_PLUS_ResetNode(app.rec), 1);
    EXPECT_EQ(tap.last_cob(), 0u);
    EXPECT_EQ(tap.last(), (std::vector<uint8_t>{0x81, kNodeId}));
    app.timer = 100;
    fx.nmt_watch[0].InitFlag = 1;
    EXPECT_EQ(CO_FX_PLUS_ResetNode(app.rec), 1);
    app.timer = 2001;
    EXPECT_EQ(CO_FX_PLUS_ResetNode(app.rec), 4);
    EXPECT_EQ(app.current_sdo, CO_FX_PLUS_RESET_COMPLETE);
    EXPECT_EQ(field_of(app.sdo_stat, 0), 8);
    // Without a boot-up: a time-out after 2001 ms, Comm_Error, code 15.
    app.current_sdo = CO_FX_PLUS_RESET_NODE;
    fx.nmt_watch[0].InitFlag = 0;
    app.sdo_stat = 0;
    EXPECT_EQ(CO_FX_PLUS_ResetNode(app.rec), 1);
    app.timer = 2001;
    EXPECT_EQ(CO_FX_PLUS_ResetNode(app.rec), 1);
    EXPECT_EQ(field_of(app.sdo_stat, 0), 1);
    app.timer = 2002;
    EXPECT_EQ(CO_FX_PLUS_ResetNode(app.rec), 4);
    EXPECT_EQ(st->Comm_Error, 1u);
    EXPECT_EQ(field_of(app.sdo_stat, 0), 4);
    EXPECT_EQ(app.current_sdo, CO_FX_PLUS_RESET_COMPLETE);

    // Alarm reset.
    EXPECT_EQ(CO_FX_PLUS_ResetNodeAlarm(app.rec), 4);
    EXPECT_EQ(tap.last(), (std::vector<uint8_t>{0x83, kNodeId}));
    EXPECT_EQ(app.current_sdo, CO_FX_PLUS_RESET_ALM_COMPLETE);

    // The sequence around a step: an answer on the third call gives 1, 1, 4,
    // and the network's count goes up by one and back.
    int in_use = 0;
    app.status &= ~static_cast<int>(CO_FX_PLUS_COMM_ERROR_BIT);
    app.current_sdo = CO_FX_PLUS_PORT_NUM;
    EXPECT_EQ(Process_CO_FX_PLUS_Sdo(app.rec, &in_use), 1);
    EXPECT_EQ(in_use, 1);
    EXPECT_EQ(Process_CO_FX_PLUS_Sdo(app.rec, &in_use), 1);
    EXPECT_EQ(in_use, 1);
    tap.answer({0x4F, 0x64, 0x22, 2, 0x22, 0, 0, 0});
    EXPECT_EQ(Process_CO_FX_PLUS_Sdo(app.rec, &in_use), 4);
    EXPECT_EQ(in_use, 0);
    EXPECT_EQ(app.this_port, 0x22);
    EXPECT_EQ(app.current_sdo, CO_FX_PLUS_PORT_NUM_COMPLETE);
    // Identity on a node with one port: a time-out moves on at once with field 0 at 4.
    app.current_sdo = CO_FX_PLUS_IDENT_VENDOR;
    app.read_id_stat = 0;
    EXPECT_EQ(Process_CO_Object_Identity(app.rec), 1);
    app.timer = 2001;
    EXPECT_EQ(Process_CO_Object_Identity(app.rec), 4);
    EXPECT_EQ(app.current_sdo, CO_FX_PLUS_IDENT_PRODUCT);
    EXPECT_EQ(field_of(app.read_id_stat, 0), 4);
    // Channel configuration: a count of 0 becomes 1 and the call returns 4.
    app.chan_count = 0;
    EXPECT_EQ(Process_CO_FX_Chan_Config(app.rec, 0x69, 0x22, 1), 4);
    EXPECT_EQ(app.chan_count, 1);
    CanOpenClose();
}
