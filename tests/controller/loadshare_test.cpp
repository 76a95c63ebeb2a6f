// The load-sharing network on one controller: the host rings and the board
// handshake against the simulated LON board, the executive's start-up and the
// node configuration (sleeps reported to a hook that runs the tick pump, so
// the start-up takes no real time), the board's faults, and the peer tables
// and arithmetic the units share.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "board_sim.h"
#include "hardware.h"
#include "helpers.h"
#include "lon_board.h"
#include "pmn.h"
#include "vxhost.h"

extern "C" {
extern const _s_LON_netwk_config LON_network_config[] = {{PMN, nullptr, nullptr, nullptr, nullptr}};
extern const int num_LON_chan = 1;
}

namespace {

constexpr uint32_t kBase = 0x10000;
constexpr unsigned kCa = kBase + 0x2000 + 0xFE0;

// Simulated time: every reported sleep runs the tick pump once per 5 ms.
struct SimClock {
    long slept_ms = 0;
    bool pump = true;
    static void hook(char unit, int amount, void *context) {
        auto *c = static_cast<SimClock *>(context);
        const int ms = unit == 's' ? amount * 1000 : amount;
        c->slept_ms += ms;
        if (!c->pump) return;
        for (int t = 0; t < (ms < 5 ? 1 : ms / 5); ++t) io_pmn_LON_messages();
    }
};

class LonBoard : public ::testing::Test {
protected:
    void SetUp() override {
        board::reset();
        ASSERT_TRUE(lonsim::attach(kBase));
        qxhost::set_sleep_hook(&SimClock::hook, &clock);
    }
    void TearDown() override {
        qxhost::set_sleep_hook(nullptr, nullptr);
        lonsim::detach();
    }
    // The board addresses as the first valid Run sets them.
    static void place_channel() {
        PMNstartflag = PMN_EXEC_CREATED;
        open_pmn_channel(0, kBase);
    }
    // A board out of reset with the host's rings running (what a good open leaves).
    void running_board() {
        place_channel();
        ASSERT_EQ(lon_open(0), 1);
        ASSERT_EQ(ni_running[0], 1);
    }
    SimClock clock;
};

std::vector<uint8> host_message(uint8 command, std::vector<uint8> body) {
    std::vector<uint8> m(2 + body.size());
    m[0] = command;
    m[1] = static_cast<uint8>(body.size());
    for (size_t i = 0; i < body.size(); ++i) m[2 + i] = body[i];
    return m;
}

// A peer-data update as the board hands it in: source node, network variable, words A to D.
std::vector<uint8> peer_update(int source, int nv, uint16 a, uint16 b, uint16 c, uint16 d) {
    std::vector<uint8> m(26, 0);
    m[0] = 0x18;
    m[1] = 24;
    m[2] = 0x80;
    m[4] = 8;
    m[7] = static_cast<uint8>(source);
    m[16] = static_cast<uint8>(nv);
    const uint16 words[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        m[18 + 2 * i] = static_cast<uint8>(words[i] >> 8);
        m[19 + 2 * i] = static_cast<uint8>(words[i] & 0xFF);
    }
    return m;
}

// Puts a host-form message into the host input ring as the pump would.
void push_input(const std::vector<uint8> &m) {
    LonQueueSlot *slot = in_head[0];
    ASSERT_FALSE(slot->full);
    slot->msg[0] = static_cast<uint8>(m[1] + 1);
    slot->msg[1] = m[0];
    std::memcpy(slot->msg + 2, m.data() + 2, m.size() - 2);
    in_head[0] = slot->next;
    slot->full = 1;
}

}  // namespace

TEST(LonRings, FullEmptyAndOversizedBuffers) {
    lon_buffers_init(0);
    const std::vector<uint8> m = host_message(0x12, std::vector<uint8>(20, 0xA5));
    for (int i = 0; i < LON_OUT_SLOTS; ++i) ASSERT_EQ(lon_write(m.data(), 0), 0) << i;
    LonQueueSlot *head = out_head[0];
    EXPECT_EQ(lon_write(m.data(), 0), 2);
    EXPECT_EQ(lon_write(m.data(), 0), 2);
    EXPECT_EQ(out_head[0], head);
    EXPECT_EQ(out_tail[0], head);   // a full ring: the head came round to the tail

    // A buffer longer than a slot is refused, not written past the slot.
    lon_buffers_init(1);
    std::vector<uint8> big(245, 0x11);
    big[1] = 200;
    EXPECT_EQ(lon_write(big.data(), 1), 1);
    EXPECT_FALSE(out_head[1]->full);

    // An empty input ring leaves the caller's buffer alone.
    uint8 buf[LON_MSG_BYTES];
    std::memset(buf, 0x77, sizeof buf);
    EXPECT_EQ(lon_read(buf, 0), 1);
    EXPECT_EQ(buf[0], 0x77);
    EXPECT_EQ(lon_read_cmd(0), 1);
    EXPECT_EQ(lon_eat(0), 1);
    EXPECT_EQ(grab_msg(0), nullptr);

    // Channel 1 has no board: no reset state, and a reset writes nothing.
    EXPECT_EQ(is_lon_in_reset_state(1), 0);
    pmn_hw_reset(1);
    EXPECT_EQ(board::refused_accesses(), 0u);
}

TEST_F(LonBoard, OpenPumpAndBufferLimits) {
    running_board();
    EXPECT_GE(clock.slept_ms, 1000);
    EXPECT_EQ(cmd_in[0], 0x50);

    // A buffer as long as the board offers goes; one byte longer stays queued.
    lonsim::set_output_capacity(24);
    std::vector<uint8> fits = host_message(0x12, std::vector<uint8>(24, 0));
    std::vector<uint8> too_long = host_message(0x12, std::vector<uint8>(25, 0));
    ASSERT_EQ(lon_write(fits.data(), 0), 0);
    EXPECT_EQ(send_output(), 0);
    EXPECT_EQ(send_output(), 3);
    ASSERT_EQ(lon_write(too_long.data(), 0), 0);
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(send_output(), 4);
    EXPECT_TRUE(out_tail[0]->full);
    lonsim::set_output_capacity(66);
    io_pmn_LON_messages();   // sends it once the board offers a bigger buffer
    EXPECT_EQ(send_output(), 3);

    // A local command while the downlink byte is busy stays queued until it is free.
    lonsim::set_downlink_busy(true);
    const uint8 first[2] = {0x60, 0};
    const uint8 second[2] = {0x70, 0};
    ASSERT_EQ(lon_write(first, 0), 0);
    EXPECT_EQ(send_output(), 0);   // the byte was free
    ASSERT_EQ(lon_write(second, 0), 0);
    EXPECT_EQ(send_output(), 4);
    EXPECT_EQ(send_output(), 4);
    lonsim::set_downlink_busy(false);
    (void)QXIO_vmeRdUint8(kCa + 25);   // the processor takes the first command
    EXPECT_EQ(send_output(), 0);
    (void)QXIO_vmeRdUint8(kCa + 25);
    EXPECT_EQ(lonsim::local_commands(), 2);
    EXPECT_EQ(lonsim::last_local_command(), 0x70);

    // An input buffer announcing 200 bytes comes in as 66 with its prefix.
    std::vector<uint8> raw(200 + 2, 0x33);
    raw[0] = 200;
    raw[1] = 0x18;
    lonsim::inject_raw_input(raw.data(), static_cast<int>(raw.size()));
    EXPECT_EQ(get_input(0), 0);
    uint8 buf[LON_MSG_BYTES];
    std::memset(buf, 0, sizeof buf);
    ASSERT_EQ(lon_read(buf, 0), 0);
    EXPECT_EQ(buf[0], 0x18);
    EXPECT_EQ(buf[1], 65);
    EXPECT_EQ(buf[66], 0x33);
    EXPECT_EQ(buf[67], 0);   // nothing past the cut

    // The output semaphore never released: output waits, bounded, and goes on
    // once it is free again.
    lonsim::set_semaphore_held(0, true);
    ASSERT_EQ(lon_write(fits.data(), 0), 0);
    const int failed = dbg_sema_failed;
    EXPECT_EQ(send_output(), 4);
    EXPECT_EQ(dbg_sema_failed, failed + 1);
    EXPECT_TRUE(out_tail[0]->full);
    lonsim::set_semaphore_held(0, false);
    EXPECT_EQ(send_output(), 0);

    // The input semaphore (in use once the interface runs) held: input waits.
    dp_running[0] = 1;
    lonsim::set_semaphore_held(1, true);
    lonsim::inject_input(peer_update(3, 7, 1, 2, 3, 4).data(), 26);
    const int grabs = in_grab;
    EXPECT_EQ(get_input(0), 3);
    EXPECT_EQ(in_grab, grabs + 1);
    lonsim::set_semaphore_held(1, false);
    EXPECT_EQ(net_interface(0), 1);   // drained: one message, then none
    ASSERT_EQ(lon_read(buf, 0), 0);
    EXPECT_EQ(buf[7], 3);
}

TEST_F(LonBoard, OpenFailures) {
    // No reset notification: code 160 after the settle time and 301 polls of 5 ms.
    lonsim::set_mute(true);
    place_channel();
    EXPECT_EQ(lon_open(0), 0);
    EXPECT_EQ(rats, 160);
    EXPECT_EQ(ni_running[0], 0);
    EXPECT_EQ(clock.slept_ms, 2 * 10 + 1000 + 300 * 5);   // two polls until the reset ended

    // Reset never completes: open fails after 302 polls, no code recorded.
    lonsim::set_mute(false);
    rats = 0;
    clock.slept_ms = 0;
    lonsim::set_reset_stuck(true);
    pmn_hw_reset(0);
    EXPECT_EQ(lon_open(0), 0);
    EXPECT_EQ(rats, 0);
    EXPECT_EQ(clock.slept_ms, 301 * 10);

    // The uplink semaphore never released: the notification never arrives.
    lonsim::set_reset_stuck(false);
    lonsim::set_semaphore_held(3, true);
    pmn_hw_reset(0);
    EXPECT_EQ(lon_open(0), 0);
    EXPECT_EQ(rats, 160);
}

// A board that takes no output while the host ring is full: a configuration
// request cannot even be queued, and the exchange fails after the reply wait's
// time instead of waiting for a free slot for ever.
TEST_F(LonBoard, RequestIntoAFullRingFailsInTime) {
    running_board();
    lonsim::set_semaphore_held(0, true);
    bld_pmn_templates();
    uint8 filler[LON_MSG_BYTES] = {};
    std::memcpy(filler, NetExpMsg_template, LON_MSG_BYTES);
    int queued = 0;
    while (lon_write(filler, 0) == 0) ++queued;
    EXPECT_EQ(queued, LON_OUT_SLOTS);
    clock.slept_ms = 0;
    EXPECT_EQ(get_pmn_domain(0, 0), 0);
    EXPECT_EQ(ni_running[0], 0);
    EXPECT_LE(clock.slept_ms, 1000);
}

TEST_F(LonBoard, ExecutiveConfiguresTheNode) {
    // Generator node 7: Run opens the board, the executive starts and configures it.
    sPmnGenerator vars{};
    vars.node_num = 7;
    PMNstartflag = PMN_EXEC_CREATED;
    pmnGeneratorslot = static_cast<INTEGER>(kBase);
    RunPmnGenerator(&vars, 1);
    EXPECT_EQ(BlkType, 5);
    EXPECT_EQ(my_node, 7);
    EXPECT_EQ(pmnGeneratorflg1, 1);
    EXPECT_EQ(PMNstartflag, PMN_BOARD_RESET);
    EXPECT_TRUE(lonsim::in_reset());
    pmn_exec_task(nullptr);
    EXPECT_EQ(PMNstartflag, PMN_READY);
    EXPECT_EQ(ni_running[0], 1);
    EXPECT_EQ(dp_running[0], 1);

    uint8 domain[15];
    lonsim::domain_entry(0, domain);
    EXPECT_EQ(domain[0], 0x5C);
    EXPECT_EQ(domain[6], 0);
    EXPECT_EQ(domain[7], 0x80 | 7);
    EXPECT_EQ(domain[8], 1);
    lonsim::domain_entry(1, domain);
    EXPECT_EQ(domain[0], 0x5B);
    EXPECT_EQ(domain[7], 0x80 | 5);
    uint8 address[5];
    lonsim::address_entry(1, address);
    EXPECT_EQ(std::vector<uint8>(address, address + 5), (std::vector<uint8>{0x84, 0x01, 0x23, 0x45, 0x01}));
    lonsim::address_entry(2, address);
    EXPECT_EQ(std::vector<uint8>(address, address + 5), (std::vector<uint8>{0x80, 0x00, 0x23, 0x45, 0x02}));
    uint8 nv[3];
    lonsim::nv_entry(5, nv);   // the generator receives master synchronisation
    EXPECT_EQ(std::vector<uint8>(nv, nv + 3), (std::vector<uint8>{0x00, 0x01, 0x0F}));
    lonsim::nv_entry(9, nv);   // and sends it on variable 9
    EXPECT_EQ(std::vector<uint8>(nv, nv + 3), (std::vector<uint8>{0x40, 0x01, 0x41}));
    lonsim::nv_entry(6, nv);
    EXPECT_EQ(std::vector<uint8>(nv, nv + 3), (std::vector<uint8>{0x40, 0x00, 0xC1}));

    // The output buffers of a generator.
    EXPECT_EQ(LsDataOutBuffer[1], 24);
    EXPECT_EQ(LsDataOutBuffer[2] & 0x0F, 6);
    EXPECT_EQ(LsDataOutBuffer[4], 8);
    EXPECT_EQ(LsDataOutBuffer[16], 6);
    EXPECT_EQ(MasterSyncOutBuffer[16], 9);
    EXPECT_EQ(MstrToMstrOutBuffer[1], 30);
    EXPECT_EQ(MstrToMstrOutBuffer[4], 14);
    EXPECT_EQ(lonsim::last_local_command(), 0);   // flush-cancel still queued
    io_pmn_LON_messages();
    (void)QXIO_vmeRdUint8(kCa + 25);
    EXPECT_EQ(lonsim::last_local_command(), 0x60);

    // A peer-data message comes back to the node itself, as source 0.
    ls_data_out[0] = 8000;
    ls_data_out[3] = 0x0809;
    FormatAndTxLon();
    for (int t = 0; t < 4; ++t) io_pmn_LON_messages();
    ASSERT_EQ(PmnReceiveMessage(), 1);
    EXPECT_EQ(src_node, 0);
    EXPECT_EQ(NVIndexIn, 7);
    PmnStorePeerData(5, PMN_SEG_A);
    EXPECT_EQ(PmnNodes.ls_data[0][0], 8000);
    EXPECT_EQ(PmnNodes.activeBusSegTimeout[0], 6);

    // Later Runs call the unit routine; another kind's Run does nothing.
    sPmnUtility utility{};
    utility.node_num = 3;
    RunPmnUtility(&utility, 1);
    EXPECT_EQ(pmnUtilityflg1, 0);
    EXPECT_EQ(BlkType, 5);
}

// A channel frame: a peer-data update of the generators' domain to group 1,
// selector 0, from a board other than this one.
static std::vector<uint8> channel_frame(int source_node, uint16 a, uint16 b, uint16 c, uint16 d) {
    std::vector<uint8> f(21 + 8, 0);
    std::memcpy(f.data(), "LONF", 4);
    f[4] = 0x12;   // another board's identifier
    f[8] = 1;
    f[9] = 0x5C;
    f[16] = static_cast<uint8>(source_node);
    f[17] = 1;
    f[20] = 8;
    const uint16 words[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        f[21 + 2 * i] = static_cast<uint8>(words[i] >> 8);
        f[22 + 2 * i] = static_cast<uint8>(words[i] & 0xFF);
    }
    return f;
}

// Only the board's own turnaround carries source node 0: a frame from the
// channel that claims node 0 is refused and counted, and the unit never
// takes it for its own message; the same frame from node 3 is node 3's.
TEST_F(LonBoard, ChannelFrameFromNodeZeroIsRefused) {
    sPmnGenerator vars{};
    vars.node_num = 7;
    PMNstartflag = PMN_EXEC_CREATED;
    pmnGeneratorslot = static_cast<INTEGER>(kBase);
    RunPmnGenerator(&vars, 1);
    pmn_exec_task(nullptr);
    ASSERT_EQ(PMNstartflag, PMN_READY);
    for (int t = 0; t < 4; ++t) io_pmn_LON_messages();
    while (PmnReceiveMessage()) {
    }
    // A process master with its breaker closed at 100 % load.
    const std::vector<uint8> forged = channel_frame(0, 20000, 20000, 0, 0xD809);
    const int received = lonsim::frames_received();
    lonsim::take_channel_frame(forged.data(), static_cast<int>(forged.size()));
    EXPECT_EQ(lonsim::frames_refused(), 1);
    EXPECT_EQ(lonsim::frames_received(), received);
    for (int t = 0; t < 4; ++t) io_pmn_LON_messages();
    EXPECT_EQ(PmnReceiveMessage(), 0) << "a forged own message reached the unit";

    const std::vector<uint8> from3 = channel_frame(3, 20000, 20000, 0, 0xD809);
    lonsim::take_channel_frame(from3.data(), static_cast<int>(from3.size()));
    EXPECT_EQ(lonsim::frames_refused(), 1);
    EXPECT_EQ(lonsim::frames_received(), received + 1);
    for (int t = 0; t < 4; ++t) io_pmn_LON_messages();
    ASSERT_EQ(PmnReceiveMessage(), 1);
    EXPECT_EQ(src_node, 3);
    EXPECT_EQ(NVIndexIn, 7);
}

TEST_F(LonBoard, UtilityConfigurationAndRefusedDomain) {
    // The board refuses the domain update but already holds subnet 0 and node 4.
    uint8 held[15] = {0x5C, 0, 0, 0, 0, 0, 0, 0x84, 1};
    lonsim::set_domain_entry(0, held);
    lonsim::set_refused_request(0x63, 0);
    sPmnUtility vars{};
    vars.node_num = 4;
    PMNstartflag = PMN_EXEC_CREATED;
    pmnUtilityslot = static_cast<INTEGER>(kBase);
    RunPmnUtility(&vars, 0);   // not enabled: stays closed
    EXPECT_EQ(BlkType, 0);
    vars.node_num = 17;
    RunPmnUtility(&vars, 1);
    EXPECT_EQ(BlkType, 0);
    vars.node_num = 4;
    RunPmnUtility(&vars, 1);
    EXPECT_EQ(BlkType, 3);
    pmn_exec_task(nullptr);
    EXPECT_EQ(PMNstartflag, PMN_READY);
    uint8 nv[3];
    lonsim::nv_entry(5, nv);   // utility: master synchronisation out, to group 1
    EXPECT_EQ(std::vector<uint8>(nv, nv + 3), (std::vector<uint8>{0x40, 0x01, 0x41}));
    lonsim::nv_entry(9, nv);
    EXPECT_EQ(std::vector<uint8>(nv, nv + 3), (std::vector<uint8>{0x7F, 0xF6, 0x4F}));
    EXPECT_EQ(MasterSyncOutBuffer[16], 5);
}

TEST_F(LonBoard, FailedStarts) {
    struct Case {
        const char *name;
        void (*fault)();
        int ni_running;
    };
    const Case cases[] = {
        {"reset never completes", [] { lonsim::set_reset_stuck(true); }, 0},
        {"no reset notification", [] { lonsim::set_mute(true); }, 0},
        {"output semaphore held", [] { lonsim::set_semaphore_held(0, true); }, 0},
        {"fifth group refused", [] { lonsim::set_refused_request(0x66, 4); }, 0},
        {"network variable refused", [] { lonsim::set_refused_request(0x6B, 2); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lonsim::attach(kBase);
        lonsim::set_reset_stuck(false);
        lonsim::set_mute(false);
        lonsim::set_semaphore_held(0, false);
        lonsim::set_refused_request(-1, -1);
        c.fault();
        BlkType = 5;
        my_node = 2;
        place_channel();
        EXPECT_EQ(PMNstartflag, PMN_BOARD_RESET);
        pmn_exec_task(nullptr);
        EXPECT_EQ(PMNstartflag, PMN_START_FAILED);
        EXPECT_EQ(ni_running[0], c.ni_running);
    }
    // The refused fifth group request left the later entries unwritten.
    lonsim::attach(kBase);
    lonsim::set_refused_request(0x66, 4);
    place_channel();
    pmn_exec_task(nullptr);
    uint8 address[5];
    lonsim::address_entry(2, address);
    EXPECT_EQ(address[4], 2);
    uint8 nv[3] = {9, 9, 9};
    lonsim::nv_entry(0, nv);
    EXPECT_EQ(nv[0], 0);
}

TEST(LonExecutive, InitCreatesOneExecutive) {
    const int before = qxhost::task_count();
    InitPmnGenerator(60, 0x10000);
    InitPmnUtility(61, 0x20000);
    EXPECT_EQ(qxhost::task_count(), before + 1);
    EXPECT_EQ(PMNstartflag, PMN_EXEC_CREATED);
    EXPECT_EQ(pmnGeneratorprio, 60);
    EXPECT_EQ(pmnUtilityprio, 61);
    EXPECT_EQ(pmnUtilityslot, 0x20000);
}

TEST(PeerTables, ReceiveFilterTimeoutsAndDuplicates) {
    lon_buffers_init(0);
    my_node = 1;
    PmnClearTables();
    // Source 17, an index other than 5 and 7, no network variable, a response: all ignored.
    push_input(peer_update(17, 7, 1, 1, 1, 0x0809));
    push_input(peer_update(2, 6, 1, 1, 1, 0x0809));
    std::vector<uint8> plain = peer_update(2, 7, 1, 1, 1, 0x0809);
    plain[2] = 0;
    push_input(plain);
    std::vector<uint8> response = peer_update(2, 7, 1, 1, 1, 0x0809);
    response[0] = 0x16;
    response[3] = 0x10;
    push_input(response);
    EXPECT_EQ(PmnReceiveMessage(), 0);

    // Node 2 on segment A, node 3 on segment B; the tie breaker X closed by node 4 only.
    const uint16 seg = PMN_SEG_A;
    sPmnSystemValues sv{};
    auto cycle = [&](bool node2, bool node4) {
        if (node2) push_input(peer_update(2, 7, 10000, 20000, 0x0043, 0x0809));
        push_input(peer_update(3, 7, 4000, 20000, 0, 0x0409));
        if (node4) push_input(peer_update(4, 7, 0, 0, 0x0004, 0xB0F0));
        while (PmnReceiveMessage()) PmnStorePeerData(5, seg);
        PmnSystemValues(&sv, 5, seg);
    };
    cycle(true, true);
    EXPECT_EQ(sv.net_nodes, 2);   // node 4 sent tie-breaker states only
    EXPECT_EQ(sv.sys_num_id, 0x0006);
    EXPECT_EQ(sv.seg_nodes, 1);
    EXPECT_FLOAT_EQ(sv.sys_load, 50.0f);
    EXPECT_EQ(sv.next_start, 3);
    EXPECT_EQ(sv.next_stop, 2);
    EXPECT_EQ(sv.tie_brkr[1], 1);
    EXPECT_EQ(sv.tie_brkr[0], 0);
    // Node 2 and node 4 fall silent: node 2 is gone after six cycles, the tie breaker after five.
    PmnNodes.reply_mask = 0x0002;
    int cycles_to_tie = 0, cycles_to_drop = 0;
    for (int n = 1; n <= 8; ++n) {
        cycle(false, false);
        if (!cycles_to_tie && sv.tie_brkr[1] == 0) cycles_to_tie = n;
        if (!cycles_to_drop && sv.net_nodes == 1) cycles_to_drop = n;
    }
    EXPECT_EQ(cycles_to_tie, 4);   // five counts: the one of its last cycle and four more
    EXPECT_EQ(cycles_to_drop, 6);
    EXPECT_EQ(PmnNodes.reply_mask, 0);   // its dead-bus grant withdrawn
    EXPECT_EQ(sv.seg_nodes, 0);
    EXPECT_FLOAT_EQ(sv.sys_load, 0.0f);

    // Two senders of node number 5 (each once per five passes) raise the count by 3 a cycle.
    PmnClearTables();
    int reported_at = 0, dup = 0, reported = 0;
    for (int c = 1; c <= 12 && !reported_at; ++c) {
        for (int pass = 0; pass < 5; ++pass) {
            if (pass == 0) {
                push_input(peer_update(5, 7, 0, 0, 0, 0x0809));
                push_input(peer_update(5, 7, 0, 0, 0, 0x0809));
            }
            while (PmnReceiveMessage()) PmnStorePeerData(5, seg);
            dup = PmnDuplicateNode(0);
            if (dup && !reported_at) {
                reported_at = c;
                reported = dup;
            }
        }
    }
    EXPECT_EQ(reported, 5);
    EXPECT_GE(reported_at, 6);
    EXPECT_LE(reported_at, 8);
    // One sender again: the count falls below 16 and the error clears.
    int cleared_at = 0;
    for (int c = 1; c <= 12 && !cleared_at; ++c) {
        for (int pass = 0; pass < 5; ++pass) {
            if (pass == 0) push_input(peer_update(5, 7, 0, 0, 0, 0x0809));
            while (PmnReceiveMessage()) PmnStorePeerData(5, seg);
            dup = PmnDuplicateNode(1);
        }
        if (!dup) cleared_at = c;
    }
    EXPECT_GT(cleared_at, 0);
    int flag = 0, num = 0;
    PmnErrorOutputs(&flag, &num, 0, 5, 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(num, 5);
    PmnErrorOutputs(&flag, &num, 0, 0, 0);
    EXPECT_EQ(flag, 0);
}

// An update shorter than the peer-data words (a small unit sends five value
// bytes) leaves the words it does not carry at zero: nothing of the message
// read before it, from another node, is taken for them.
TEST(PeerTables, ShortUpdateCarriesNothingOfTheMessageBefore) {
    lon_buffers_init(0);
    my_node = 1;
    PmnClearTables();
    push_input(peer_update(3, 7, 0x1111, 0x2222, 0x3333, 0xC444));
    std::vector<uint8> short_update = peer_update(2, 7, 0x0102, 0x0304, 0x0500, 0);
    short_update[1] = 22;
    short_update[4] = 5;
    short_update.resize(24);
    push_input(short_update);
    while (PmnReceiveMessage()) PmnStorePeerData(5, PMN_SEG_A);
    EXPECT_EQ(PmnNodes.ls_data[3][3], 0xC444);
    EXPECT_EQ(PmnNodes.ls_data[2][0], 0x0102);
    EXPECT_EQ(PmnNodes.ls_data[2][1], 0x0304);
    EXPECT_EQ(PmnNodes.ls_data[2][2], 0x0500);
    EXPECT_EQ(PmnNodes.ls_data[2][3], 0x0000);
    EXPECT_EQ(PmnNodes.activeNetworkTimeout[2], 6);
}

TEST(PeerTables, ChosenMasterAndUtility) {
    lon_buffers_init(0);
    my_node = 5;
    PmnClearTables();
    const uint16 seg = PMN_SEG_B;
    sPmnSystemValues sv{};
    // A generator process master (node 3, type 0xD) supplies load and power factor.
    push_input(peer_update(2, 7, 4000, 16000, 0, 0x0409));
    push_input(peer_update(3, 7, 12000, 19000, 0, 0xD409));
    while (PmnReceiveMessage()) PmnStorePeerData(5, seg);
    PmnSystemValues(&sv, 5, seg);
    EXPECT_EQ(sv.chosen_node, 3);
    EXPECT_FLOAT_EQ(sv.sys_load, 60.0f);
    EXPECT_FLOAT_EQ(sv.sys_pf, 0.95f);
    // This node is a master too: the chosen node's number is lower, so the own values win.
    push_input(peer_update(0, 7, 2000, 18000, 0, 0xD409));
    push_input(peer_update(3, 7, 12000, 19000, 0, 0xD409));
    while (PmnReceiveMessage()) PmnStorePeerData(5, seg);
    PmnSystemValues(&sv, 5, seg);
    EXPECT_EQ(sv.own_used, 1);
    EXPECT_FLOAT_EQ(sv.sys_load, 10.0f);
    // A utility with master control (type 0x3) ends the scan; negative loads sign-extend.
    push_input(peer_update(9, 7, static_cast<uint16>(-3000), 20000, 0, 0x3408));
    while (PmnReceiveMessage()) PmnStorePeerData(5, seg);
    PmnSystemValues(&sv, 5, seg);
    EXPECT_EQ(sv.chosen_node, 9);
    EXPECT_FLOAT_EQ(sv.sys_load, -15.0f);
    // A utility ignores peers on no segment; a generator takes them when it is on none too.
    PmnClearTables();
    push_input(peer_update(6, 7, 1000, 1000, 0, 0x0009));
    while (PmnReceiveMessage()) PmnStorePeerData(3, 0);
    EXPECT_EQ(PmnNodes.activeBusSegTimeout[6], 0);
    push_input(peer_update(6, 7, 1000, 1000, 0, 0x0009));
    while (PmnReceiveMessage()) PmnStorePeerData(5, 0);
    EXPECT_EQ(PmnNodes.activeBusSegTimeout[6], 6);
}

TEST(PeerArithmetic, PowerUnitsAndFixedPoint) {
    struct Accum {
        int16 e;
        REAL v;
        int16 add_e;
        REAL add_v;
        int16 want_e;
        REAL want_v;
    };
    const Accum accums[] = {
        {0, 999.0f, 0, 2.0f, 1, 1.001f},
        {3, 500.0f, 3, 900000.0f, 3, 900500.0f},
        {1, 2.0f, 0, 500.0f, 1, 2.5f},
        {0, 0.0f, 2, 3.0f, 2, 3.0f},
        {0, -999.0f, 0, -2.0f, 1, -1.001f},
    };
    for (const Accum &a : accums) {
        int16 e = a.e;
        REAL v = a.v;
        SysAccum(&e, &v, a.add_e, a.add_v);
        EXPECT_EQ(e, a.want_e) << a.v << " + " << a.add_v;
        EXPECT_NEAR(v, a.want_v, std::fabs(a.want_v) * 1e-6) << a.v << " + " << a.add_v;
    }
    struct Step {
        int16 e;
        REAL v;
        int target;
        int16 want_e;
        REAL want_v;
    };
    const Step hyst[] = {
        {2, 1.0f, 0, 1, 1000.0f},    // below 1.1: one step down
        {2, 1.2f, 0, 2, 1.2f},       // inside the band: stays
        {0, 950.0f, 1, 1, 0.95f},    // above 900: one step up
        {0, 850.0f, 1, 0, 850.0f},
        {1, -950.0f, 2, 2, -0.95f},  // negative, above exponent 0
        {0, -950.0f, 1, 0, -950.0f},
        {1, 5.0f, 1, 1, 5.0f},
    };
    for (const Step &s : hyst) {
        int16 e = s.e;
        REAL v = s.v;
        UnitHystersis(&e, &v, s.target);
        EXPECT_EQ(e, s.want_e) << s.v;
        EXPECT_NEAR(v, s.want_v, std::fabs(s.want_v) * 1e-6) << s.v;
    }
    const Step fits[] = {
        {2, 0.5f, 0, 1, 500.0f},
        {3, 0.0001f, 0, 1, 100.0f},
        {2, 0.0f, 0, 0, 0.0f},
        {1, -0.5f, 0, 0, -500.0f},
    };
    for (const Step &s : fits) {
        int16 e = s.e;
        REAL v = s.v;
        FractionalMagnitudeFit(&e, &v);
        EXPECT_EQ(e, s.want_e) << s.v;
        EXPECT_NEAR(v, s.want_v, std::fabs(s.want_v) * 1e-4) << s.v;
    }
    EXPECT_EQ(CONVERTTO1616(1.5f), 0x00018000);
    EXPECT_EQ(CONVERTTO1616(-1.0f), -65536);
    EXPECT_EQ(CONVERTTO1616(40000.0f), INT32_MAX);
    EXPECT_EQ(CONVERTTO1616(-40000.0f), INT32_MIN);
    EXPECT_EQ(CONVERTTO1616(NAN), 0);
    EXPECT_FLOAT_EQ(CONVERTFROM1616(CONVERTTO1616(2500.25f)), 2500.25f);
    EXPECT_FLOAT_EQ(CONVERTFROM1616(0x7FFF8000), 32767.5f);

    // Online capacity and demand of two nodes on segment A (hand computation:
    // 1500 + 2500 = 4.0 thousand; 0.4 x 1500 + 0.6 x 2500 = 2.1 thousand).
    lon_buffers_init(0);
    my_node = 1;
    PmnClearTables();
    sPmnSystemValues sv{};
    const uint16 seg = PMN_SEG_A;
    auto capacity = [](int source, REAL value) {
        const INTEGER fixed = CONVERTTO1616(value);
        push_input(peer_update(source, 7, 0, static_cast<uint16>(static_cast<uint32>(fixed) >> 16),
                               static_cast<uint16>(fixed & 0xFFFF), 0xA809));
    };
    capacity(0, 1500.0f);
    capacity(2, 2500.0f);
    push_input(peer_update(0, 7, 8000, 16000, 0, 0x0809));
    push_input(peer_update(2, 7, 12000, 18000, 0, 0x0809));
    int firsts = 0;
    while (PmnReceiveMessage()) firsts += PmnStorePeerData(5, seg);
    EXPECT_EQ(firsts, 2);
    PmnOnlineCapacity(&sv, seg);
    PmnOnlineDemand(&sv, seg);
    EXPECT_FLOAT_EQ(sv.online_capacity, 4.0f);
    EXPECT_EQ(sv.online_capacity_units, 2);
    EXPECT_NEAR(sv.online_demand, 2.1f, 1e-5);
    EXPECT_EQ(sv.online_demand_units, 2);
    // On no segment both are 0 in units 1.
    PmnOnlineCapacity(&sv, 0);
    PmnOnlineDemand(&sv, 0);
    EXPECT_EQ(sv.online_capacity, 0.0f);
    EXPECT_EQ(sv.online_capacity_units, 1);
    EXPECT_EQ(sv.online_demand_units, 1);
}

namespace {
void keep_console(const char *text, std::size_t length, void *context) {
    static_cast<std::string *>(context)->append(text, length);
}
}  // namespace

// The domain keys from their settings: twelve hexadecimal digits in either case;
// anything else gives the default key and a console line that names the
// setting but never shows its text. Without the setting the default key is
// used, and the console says so.
TEST(LonKeys, SettingsParsedStrictlyAndBadOnesReportedWithoutTheirText) {
    const std::vector<uint8> default0 = {0x4C, 0x53, 0x4E, 0x45, 0x54, 0x30};
    struct Case {
        const char *setting;   // nullptr: not set
        std::vector<uint8> key;
        bool reported;
    };
    const Case cases[] = {
        {nullptr, default0, true},         // the default key is said to be in use
        {"0a1B2c3D4e5F", {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}, false},
        {"0x0a1b2c3d4e", default0, true},   // a prefix is no digit
        {"+1+2+3+4+5+6", default0, true},   // signs are no digits
        {" 1 2 3 4 5 6", default0, true},
        {"0a1b2c3d4e5", default0, true},    // eleven digits
        {"", default0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(not set)");
        if (c.setting)
            setenv("QX_LON_KEY0", c.setting, 1);
        else
            unsetenv("QX_LON_KEY0");
        std::string console;
        qxhost::console_set_sink(keep_console, &console);
        uint8 key[6] = {};
        pmn_domain_key(0, key);
        qxhost::console_set_sink(nullptr, nullptr);
        EXPECT_EQ(std::vector<uint8>(key, key + 6), c.key);
        EXPECT_EQ(console.find("QX_LON_KEY0") != std::string::npos, c.reported) << console;
        if (c.setting && *c.setting) {
            EXPECT_EQ(console.find(c.setting), std::string::npos);
        }
        if (!c.setting) {
            EXPECT_NE(console.find("LON: domain 0 runs on the built-in default key (QX_LON_KEY0 is not set)"),
                      std::string::npos)
                << console;
        }
    }
    unsetenv("QX_LON_KEY0");
}
