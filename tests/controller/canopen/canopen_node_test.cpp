// The controller's CANopen runtime against an independent CANopen node (a
// Python program written from CiA 301) on a simulated bus reached over
// loopback UDP: SDO server answers, PDOs both ways with SYNC, NMT obeyed on
// both sides, the controller's SDO client channel and heartbeat watch; then
// the bus's pcap recording, decoded by tshark's CANopen dissector, is compared
// with what both sides meant to send.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "can_bus.h"
#include "co_fixture.h"
#include "mscan_sim.h"
#include "vxhost.h"

// POSIX leaves it to the program to declare environ. spawn() passes it on, so the child runs with
// this process's environment.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// A running or finished child process. pid is -1 when nothing was started and again once the test
// has reaped it, so a pid above 0 means there is still a process to kill and wait for. There is no
// destructor: the test closes `out` itself.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string text;
};

// Only standard output goes into the pipe; the child's standard error stays that of the test.
// Failure shows as pid -1, and `out` is then -1 as well if the pipe itself could not be made.
Child spawn(const std::vector<std::string> &args) {
    Child c;
    int fds[2];
    if (pipe(fds) != 0) return c;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<char *> argv;
    // The pointers lead into the strings of `args`, which must stay unchanged until posix_spawnp
    // returns. The cast only meets the char * signature.
    for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawnp(&c.pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    // The parent gives up its write end, otherwise the read end would never report end of file
    // after the child exits.
    close(fds[1]);
    c.out = fds[0];
    // Non-blocking, so that drain() returns on an empty pipe instead of holding up the loop that
    // also watches the deadline.
    fcntl(c.out, F_SETFL, O_NONBLOCK);
    return c;
}

// Takes what is in the pipe now and returns at the first read that yields nothing, be it an empty
// pipe, end of file or an error. It has to be called repeatedly while the child runs: a full pipe
// would block the child's writes.
void drain(Child &c) {
    char buf[4096];
    for (;;) {
        const ssize_t n = read(c.out, buf, sizeof(buf));
        if (n <= 0) break;
        c.text.append(buf, static_cast<size_t>(n));
    }
}

// Runs the command through the shell and returns its standard output. The exit status is dropped
// and a failed popen gives an empty string, so callers must judge by the text, as the test does
// with its minimum row count.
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

// The controller's SDO client steps toward the node: each request waits for
// its answer in the channel's response repository.
struct ClientStep {
    // Must hold eight bytes: harness_task copies that many whatever the vector's size.
    std::vector<uint8_t> request;
    std::vector<uint8_t> answer;
};

// Taking ints lets character literals and computed values such as 0x10 | (3 << 1) | 1 stand in one
// list without narrowing errors; each is cut to its low byte.
std::vector<uint8_t> bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int b : v) out.push_back(static_cast<uint8_t>(b));
    return out;
}

// Empty fields are kept, so a column keeps its index in every row: "0x185||" gives three fields,
// the last two empty. An empty line gives a row of one empty field.
std::vector<std::vector<std::string>> split_lines(const std::string &text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            const size_t bar = line.find('|', start);
            fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        rows.push_back(fields);
    }
    return rows;
}

// Base 0 reads both "0x185" and decimal text. An empty field counts as 0, so callers check for
// emptiness first where 0 would mislead; text that is no number throws.
unsigned long num(const std::string &s) { return s.empty() ? 0ul : std::stoul(s, nullptr, 0); }

// on_event gets no context argument, so the events gather in a global. There is no lock: the test
// clears it before CanOpenInit and reads it only after the CAN task has been joined.
std::vector<CallbackEventType> g_events;
void on_event(CallbackEventType *e) { g_events.push_back(*e); }

// Shared by the test and harness_task. Only `stop` is atomic; `steps` and `step` belong to the
// task while it runs, and the test may read them only after joining it.
struct Harness {
    CoFixture *fx;
    std::vector<ClientStep> steps;
    size_t step = 0;
    std::atomic<bool> stop{false};
};

// The CAN task of the test: a pass every millisecond.
void *harness_task(void *param) {
    Harness &h = *static_cast<Harness *>(param);
    CoFixture &fx = *h.fx;
    bool started = false, waiting = false;
    auto last_tick = Clock::now();
    while (!h.stop.load()) {
        CanOpenProcessRx(0);
        const auto now = Clock::now();
        // The count is cut to whole milliseconds, and last_tick moves on by just that count, so
        // the remainder is kept. A pass after 1.6 ms ticks 1 ms and leaves 0.6 ms for the next
        // pass; setting last_tick to `now` would make the stack's timers run slow.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_tick).count();
        if (ms > 0) {
            // The cap also keeps the value within 16 bits. After a longer stall the stack is told
            // of 1000 ms, and the rest is skipped because last_tick still advances by the full
            // gap.
            CanOpenTimerTick(static_cast<uint16_t>(ms > 1000 ? 1000 : ms));
            last_tick += std::chrono::milliseconds(ms);
        }
        // `started` makes this happen once; the recording is later expected to hold exactly one
        // start command for the node.
        if (!started && fx.nmt_watch[0].InitFlag > 0) {
            started = true;
            CanOpenSendNmtCommand(0, 0x01, CoFixture::kPeer);
        }
        if (started && h.step < h.steps.size()) {
            if (!waiting) {
                CanOpenMessageSt m{};
                std::memcpy(m.DataByte, h.steps[h.step].request.data(), 8);
                // Cleared before the request goes out, otherwise the flag left by the previous
                // answer would pass for the answer to this one.
                fx.response.ReceiveFlag = 0;
                CanOpenSendNmtNow(0, fx.client.cCobId, &m, 8);
                // One request is under way at a time, because every answer lands in the same
                // response buffer. Nothing is sent again: an unanswered request leaves `step`
                // where it is, and the test notices that at the end.
                waiting = true;
            } else if (fx.response.ReceiveFlag != 0) {
                // Copied out before the next request, whose answer overwrites ReceiveData.
                h.steps[h.step].answer.assign(fx.response.ReceiveData, fx.response.ReceiveData + 8);
                waiting = false;
                ++h.step;
            }
        }
        QXOS_SleepMillisec(1);
    }
    return nullptr;
}

}  // namespace

TEST(CanOpenNode, PythonNodeOverUdpAndPcapDecodedByTshark) {
    // The process id keeps concurrent runs apart. The directory is removed on the last line, so an
    // ASSERT that ends the test early leaves it behind.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("co_node_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string pcap = (dir / "mscan0.pcap").string();

    canbus::reset();
    mscan_sim::reset();
    // Port 0 lets the system pick a free port; the number returned is handed to the node on its
    // command line.
    const int port = canbus::listen_udp("MSCAN0", 0);
    ASSERT_GT(port, 0);
    // Recording starts before the stack and the node do, since the NMT and PDO checks below
    // compare complete sequences.
    ASSERT_TRUE(canbus::record("MSCAN0", pcap));

    CoFixture fx(0);
    fx.image.CallBackFunction = on_event;
    g_events.clear();
    ASSERT_EQ(CanOpenInit(&fx.image, 1), 0);
    EXPECT_EQ(fx.image.NmtState, PRE_OPERATIONAL);

    char identity[128];
    // The node is given the fixture's own identity values, so the expected numbers are not written
    // down twice.
    std::snprintf(identity, sizeof(identity), "0x%X,0x%X,0x%X,0x%X", fx.identity.VendorId, fx.identity.ProductCode,
                  fx.identity.RevisionNumber, fx.identity.SerialNumber);
    Child node = spawn({"python3", CANOPEN_NODE_PY, "--port", std::to_string(port), "--node", "16", "--peer", "5",
                        "--identity", identity, "--device-type", "0x20191", "--syncs", "6"});
    ASSERT_GT(node.pid, 0);

    // The controller's CAN task: the stack's receive processing and timers,
    // and its own steps once the node's boot-up has been seen: start the node,
    // then an expedited upload, a segmented upload and a segmented download.
    Harness h{&fx, {
        {bytes({0x40, 0x18, 0x10, 0x01, 0, 0, 0, 0}), {}},
        {bytes({0x40, 0x08, 0x10, 0x00, 0, 0, 0, 0}), {}},
        {bytes({0x60, 0, 0, 0, 0, 0, 0, 0}), {}},
        {bytes({0x70, 0, 0, 0, 0, 0, 0, 0}), {}},
        {bytes({0x21, 0x00, 0x21, 0x00, 10, 0, 0, 0}), {}},
        {bytes({0x00, 'c', 'o', 'n', 't', 'r', 'o', 'l'}), {}},
        {bytes({0x19, 'l', 'e', 'r', 0, 0, 0, 0}), {}},
    }};
    // The task holds a pointer to `h`, a local of this test, and through it to `fx`, so it must be
    // joined before either goes away.
    const QXOS_PROCESSID task =
        QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&harness_task), 8192, 30, "CANopenTest", &h);
    ASSERT_NE(task, 0);
    QXOS_ResumeProcess(task);
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    int status = -1;
    while (Clock::now() < deadline) {
        drain(node);
        if (waitpid(node.pid, &status, WNOHANG) == node.pid) {
            // Marks the child as reaped, so that the code after the loop does not signal a process
            // id that is no longer ours.
            node.pid = -1;
            break;
        }
        usleep(2000);
    }
    // Reached with a live pid only when the deadline passed. A killed child has not exited
    // normally, so the WIFEXITED check below fails and prints the output so far.
    if (node.pid > 0) {
        kill(node.pid, SIGKILL);
        waitpid(node.pid, &status, 0);
    }
    h.stop.store(true);
    ASSERT_TRUE(qxhost::task_join(task, 10000));
    const std::vector<ClientStep> &steps = h.steps;
    const size_t step = h.step;
    // Picks up what the node wrote between the last pass of the loop and its exit.
    drain(node);
    close(node.out);
    CanOpenClose();
    // The recording is ended before tshark opens the file.
    canbus::stop_recording("MSCAN0");

    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << node.text;
    // The node's own checks, each named.
    for (const char *name :
         {"started_by_peer", "peer_pre_operational", "upload_device_type", "upload_identity_count",
          "upload_identity_1", "upload_identity_4", "upload_rpdo1_cobid", "upload_tpdo1_cobid",
          "upload_tpdo1_map_count", "upload_tpdo1_map_entry", "download_u32", "download_u16", "download_u8",
          "abort_no_object", "abort_no_subindex", "abort_write_only", "abort_read_only", "abort_length_high",
          "abort_length_low", "abort_segmented_download", "abort_valid_pdo_change", "abort_stray_upload_segment",
          "peer_operational", "tpdo1_every_sync", "tpdo2_echoes_rpdo1_two_syncs_later", "rpdo2_applied",
          "short_rpdo2_dropped", "peer_stopped", "stopped_sdo_silent", "peer_pre_operational_again",
          "peer_boot_up_after_reset"}) {
        // A plain text match, so it depends on the node's exact spacing and key order, with "ok"
        // straight after "name".
        const std::string key = std::string("\"name\": \"") + name + "\", \"ok\": true";
        EXPECT_NE(node.text.find(key), std::string::npos) << name << "\n" << node.text.substr(0, 4000);
    }
    EXPECT_NE(node.text.find("\"ok\": true, \"checks\""), std::string::npos);

    // The controller's side: values the node wrote, its SDO client answers,
    // the heartbeat watch, the callbacks.
    EXPECT_EQ(fx.v2002, 0xCAFEBABEu);
    EXPECT_EQ(fx.v2001, 0x1234u);
    EXPECT_EQ(fx.v2000, 0x5Au);
    EXPECT_EQ(fx.v2012, 0x44332211u);
    EXPECT_EQ(fx.v2010, 0x1005u);   // the node's fifth TPDO, applied at the sixth SYNC
    ASSERT_EQ(step, steps.size());
    EXPECT_EQ(steps[0].answer, bytes({0x43, 0x18, 0x10, 0x01, 0xCD, 0xAB, 0, 0}));
    // 0x41 announces a segmented upload of 11 bytes, the length of "python-node": seven arrive in
    // the first segment and four in the second.
    EXPECT_EQ(steps[1].answer, bytes({0x41, 0x08, 0x10, 0x00, 11, 0, 0, 0}));
    EXPECT_EQ(steps[2].answer, bytes({0x00, 'p', 'y', 't', 'h', 'o', 'n', '-'}));
    // 0x17 is the toggle bit 0x10, three unused bytes (3 << 1) and the last-segment bit. The
    // download counts likewise: the 10 bytes of "controller" leave three for the second segment,
    // so its command is 0x10 | (4 << 1) | 1 = 0x19.
    EXPECT_EQ(steps[3].answer, bytes({0x10 | (3 << 1) | 1, 'n', 'o', 'd', 'e', 0, 0, 0}));
    EXPECT_EQ(steps[4].answer, bytes({0x60, 0x00, 0x21, 0x00, 0, 0, 0, 0}));
    // 0x20 confirms a download segment, and 0x10 repeats the toggle bit of the second one.
    EXPECT_EQ(steps[6].answer[0], 0x30);
    EXPECT_NE(node.text.find("\"od_2100\": \"636f6e74726f6c6c6572\""), std::string::npos);
    // Both client channels on the node's COB-ID got every answer.
    EXPECT_EQ(std::memcmp(fx.response.ReceiveData, fx.response2.ReceiveData, 8), 0);
    // Unlike fx.response, this channel's flag is not cleared between requests, so it must have
    // reached at least the number of steps.
    EXPECT_GE(fx.response2.ReceiveFlag, steps.size());
    EXPECT_EQ(fx.nmt_watch[0].InitFlag, 1);
    EXPECT_GT(fx.nmt_watch[0].ReceiveFlag, 10);
    EXPECT_EQ(fx.nmt_watch[0].NodeState, OPERATIONAL);
    auto events = [](uint32_t type, uint32_t info) {
        int n = 0;
        for (const auto &e : g_events) n += e.EventType == type && e.EventInfo == info;
        return n;
    };
    EXPECT_EQ(events(RPDO_RECEIVED, 2), 1);   // the short frame was dropped
    EXPECT_GE(events(HEARTBEAT_LOST, CoFixture::kPeer), 1);
    EXPECT_GE(events(NMT_STATE_CHANGED, OPERATIONAL), 1);
    EXPECT_GE(events(NMT_STATE_CHANGED, STOPPED), 1);
    EXPECT_EQ(fx.image.NmtState, PRE_OPERATIONAL);   // after the reset of communication

    // The recording, as tshark's CANopen dissector reads it.
    const std::string fields =
        "tshark -r '" + pcap + "' -d can.subdissector,canopen -T fields -E separator='|' -e can.id"
        " -e canopen.nmt_ctrl.cd -e canopen.nmt_ctrl.node_id -e canopen.sdo.cmd -e canopen.sdo.main_idx"
        " -e canopen.sdo.sub_idx -e canopen.sdo.abort_code -e canopen.pdo.data.bytes -e canopen.nmt_guard.state"
        " 2>/dev/null";
    const auto rows = split_lines(run_capture(fields));
    ASSERT_GT(rows.size(), 50u);
    std::vector<std::string> nmt, tpdo1, rpdo1;
    std::map<unsigned long, int> request_index, abort_codes;
    int sdo_rows = 0;
    for (const auto &r : rows) {
        // One field for each -e option, in that order: 0 the CAN id, 1 and 2 NMT command and node,
        // 3 to 5 SDO command, index and sub-index, 6 abort code, 7 PDO bytes, 8 the guard state.
        ASSERT_EQ(r.size(), 9u);
        const unsigned long id = num(r[0]);
        if (id == 0) nmt.push_back(r[1] + "/" + r[2]);
        if (id == 0x185) tpdo1.push_back(r[7]);
        if (id == 0x205) rpdo1.push_back(r[7]);
        if (id == 0x605 && !r[4].empty()) ++request_index[num(r[4])];
        if (id == 0x585) {
            ++sdo_rows;
            if (!r[6].empty()) ++abort_codes[num(r[6])];
        }
    }
    // NMT: the controller starts the node, then the node starts, stops,
    // pre-operationals and resets the controller's communication.
    EXPECT_EQ(nmt, (std::vector<std::string>{"0x01/0x10", "0x01/0x05", "0x02/0x05", "0x80/0x05", "0x82/0x05"}));
    ASSERT_EQ(tpdo1.size(), 6u);
    // Low byte first: 0xCAFEBABE from v2002, then 0x5A from v2000.
    for (const auto &p : tpdo1) EXPECT_EQ(p, "bebafeca5a");
    ASSERT_EQ(rpdo1.size(), 6u);
    // The first two bytes are the value for v2010, low byte first: 0x1001 here and 0x1006 in the
    // sixth frame. v2010 ended at 0x1005 because no SYNC followed to apply the sixth.
    EXPECT_EQ(rpdo1[0], "011001");
    EXPECT_EQ(rpdo1[5], "061006");
    EXPECT_GE(request_index[0x1018], 5);
    EXPECT_GE(request_index[0x2002], 3);
    // operator[] yields 0 for a code that never appeared, so a missing abort fails the comparison.
    EXPECT_EQ(abort_codes[0x06020000], 1);
    EXPECT_EQ(abort_codes[0x06070010], 1);
    EXPECT_EQ(abort_codes[0x08000022], 1);
    EXPECT_EQ(abort_codes[0x05040001], 1);
    EXPECT_GT(sdo_rows, 25);

    // The frames the node logged, sent and received, with their bytes.
    struct Logged {
        unsigned long cob;
        std::string data;
        bool sent;
    };
    std::vector<Logged> log;
    // The log is told apart by position: entries ahead of the "received" key are those the node
    // sent.
    const size_t received_at = node.text.find("\"received\"");
    for (size_t pos = node.text.find("{\"cob\": "); pos != std::string::npos; pos = node.text.find("{\"cob\": ", pos + 1)) {
        // 9 is the length of the searched key with its opening quote, so data_at is the first hex
        // digit. The 8 below likewise skips {"cob": and its space, and stoul stops at the
        // character after the number.
        const size_t data_at = node.text.find("\"data\": \"", pos) + 9;
        log.push_back({std::stoul(node.text.substr(pos + 8)),
                       node.text.substr(data_at, node.text.find('"', data_at) - data_at), pos < received_at});
    }
    // Every frame the node sent is in the recording, in order.
    size_t at = 0, found = 0, logged = 0;
    for (const auto &l : log) {
        if (!l.sent) continue;
        ++logged;
        for (; at < rows.size(); ++at) {
            // Frames are matched by id; those of 0x205 must also agree in their bytes, as their
            // payload changes from one to the next.
            if (num(rows[at][0]) == l.cob && (l.cob != 0x205 || rows[at][7] == l.data)) {
                ++found;
                ++at;
                break;
            }
        }
    }
    EXPECT_GT(logged, 40u);
    EXPECT_EQ(found, logged);
    // SDO frames both ways (the node's requests and answers, the controller's
    // answers and requests): the dissector's command specifier and index are
    // those of the bytes each side sent, frame for frame.
    for (unsigned long cob : {0x605ul, 0x585ul, 0x610ul, 0x590ul}) {
        // Sent and received entries are both taken here, since two of the four ids are answers or
        // requests of the controller.
        std::vector<std::string> bytes_sent;
        for (const auto &l : log) {
            if (l.cob == cob) bytes_sent.push_back(l.data);
        }
        // Points into `rows`, which must not change while these are in use.
        std::vector<const std::vector<std::string> *> decoded;
        for (const auto &r : rows) {
            if (num(r[0]) == cob) decoded.push_back(&r);
        }
        // Equal counts are required before frames are paired by index below.
        ASSERT_EQ(decoded.size(), bytes_sent.size()) << std::hex << cob;
        ASSERT_FALSE(decoded.empty()) << std::hex << cob;
        for (size_t i = 0; i < decoded.size(); ++i) {
            const auto &r = *decoded[i];
            const std::string &d = bytes_sent[i];
            EXPECT_EQ(num(r[3]), std::stoul(d.substr(0, 2), nullptr, 16)) << std::hex << cob << " frame " << i;
            // Segment frames carry no index, so tshark leaves the field empty and only the command
            // is compared.
            if (!r[4].empty()) {
                // The index travels low byte first: "40181001" gives "10" + "18" = 0x1018, and the
                // next two digits are sub-index 0x01.
                EXPECT_EQ(num(r[4]), std::stoul(d.substr(4, 2) + d.substr(2, 2), nullptr, 16)) << cob << " " << i;
                EXPECT_EQ(num(r[5]), std::stoul(d.substr(6, 2), nullptr, 16)) << cob << " " << i;
            }
        }
    }
    std::filesystem::remove_all(dir);
}
