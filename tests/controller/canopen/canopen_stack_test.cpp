// The CANopen stack on a simulated MSCAN controller and PC/104 CAN board: the
// PDO engine, the SDO server, the driver interface and the board driver, with
// a bus member of the test as the other node.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoardCan.h"
#include "board_sim.h"
#include "boardcan_sim.h"
#include "can_bus.h"
#include "co_fixture.h"
#include "hardware.h"
#include "mscan_sim.h"
#include "vxhost.h"

namespace {

// A node of the test on a bus: what it receives, and a way to send.
struct Tap {
    int member = 0;
    std::vector<canbus::Frame> frames;
    explicit Tap(const std::string &bus) { member = canbus::attach(bus, on_frame, this); }
    // No frame reaches a Tap that is gone (a bus's reader carries its peers' frames).
    ~Tap() { canbus::detach(member); }
    Tap(const Tap &) = delete;
    Tap &operator=(const Tap &) = delete;
    static void on_frame(const canbus::Frame &f, void *context) { static_cast<Tap *>(context)->frames.push_back(f); }
    void send(uint32_t cob, std::vector<uint8_t> data) {
        canbus::Frame f;
        f.can_id = cob;
        f.len = static_cast<uint8_t>(data.size());
        if (!data.empty()) std::memcpy(f.data, data.data(), data.size());
        canbus::send(member, f);
    }
    std::vector<canbus::Frame> of(uint32_t cob) const {
        std::vector<canbus::Frame> out;
        for (const auto &f : frames) {
            if (f.can_id == cob) out.push_back(f);
        }
        return out;
    }
};

// The tap's frame count, read with interrupts masked (bus deliveries run under the lock).
size_t masked_size(const Tap &t) {
    const int key = intLock();
    const size_t n = t.frames.size();
    intUnlock(key);
    return n;
}

std::vector<uint8_t> data_of(const canbus::Frame &f) { return std::vector<uint8_t>(f.data, f.data + f.len); }

std::vector<CallbackEventType> g_events;
void on_event(CallbackEventType *e) { g_events.push_back(*e); }

std::string g_console;
void capture(const char *text, std::size_t length, void *) { g_console.append(text, length); }

class CanOpenStack : public ::testing::Test {
protected:
    void SetUp() override {
        canbus::reset();
        mscan_sim::reset();
        g_events.clear();
        VmeMasterController = TRUE;
    }
    void TearDown() override {
        CanOpenClose();
        CanOpenInit(nullptr, 0);
        canbus::reset();
        VmeMasterController = TRUE;
        qxhost::console_set_sink(nullptr, nullptr);
    }
    // Opens the fixture's port (MSCAN 0), goes operational, forgets the boot-up.
    void start(CoFixture &fx, Tap &tap, bool operational = true) {
        fx.image.CallBackFunction = on_event;
        ASSERT_EQ(CanOpenInit(&fx.image, 1), 0);
        if (operational) {
            tap.send(0x000, {0x01, 0x00});
            CanOpenProcessRx(0);
            ASSERT_EQ(fx.image.NmtState, OPERATIONAL);
        }
        tap.frames.clear();
        g_events.clear();
    }
    static void sync(Tap &tap) {
        tap.send(0x080, {});
        CanOpenProcessRx(0);
    }
    // One SDO request from the tap; the server's answer.
    static std::vector<uint8_t> sdo(Tap &tap, std::vector<uint8_t> request) {
        tap.frames.clear();
        tap.send(0x605, request);
        CanOpenProcessRx(0);
        const auto answers = tap.of(0x585);
        return answers.size() == 1 ? data_of(answers[0]) : std::vector<uint8_t>{};
    }
};

std::vector<uint8_t> abort_of(int cmd_index_lo, int index_hi, int sub, uint32_t code) {
    return {0x80, static_cast<uint8_t>(cmd_index_lo), static_cast<uint8_t>(index_hi), static_cast<uint8_t>(sub),
            static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code >> 16),
            static_cast<uint8_t>(code >> 24)};
}

}  // namespace

TEST_F(CanOpenStack, PdoIdentifiersSyncCountersAndPacking) {
    CoFixture fx;
    // TPDO 2 of type 3; a third TPDO of type 0 and a fifth RPDO with its own COB-ID.
    fx.tpdo[1].TransmissionType = 3;
    PdoCommunicationStruct rpdo5{5, 0x80000321u, 0, 255, 0, 0, 0, {0, 0}};
    PdoCommunicationStruct tpdo3{5, 0x80000000u, 0, 0, 0, 0, 0, {0, 0}};
    MappedVariableType none[1] = {};
    PdoMappingStruct tmap3{0, none, {0, 0}};
    fx.od.insert(fx.od.begin() + 14, {0x1404, CO_RECORD, PDO_COMMUNICATION_PARAMETER, CO_RW, &rpdo5});
    // TPDO rows stay together: 0x1800..0x1802, then 0x1A00..0x1A02.
    for (size_t i = 0; i < fx.od.size(); ++i) {
        if (fx.od[i].Index == 0x1801) {
            fx.od.insert(fx.od.begin() + static_cast<long>(i) + 1, {0x1802, CO_RECORD, PDO_COMMUNICATION_PARAMETER, CO_RW, &tpdo3});
            break;
        }
    }
    for (size_t i = 0; i < fx.od.size(); ++i) {
        if (fx.od[i].Index == 0x1A01) {
            fx.od.insert(fx.od.begin() + static_cast<long>(i) + 1, {0x1A02, CO_RECORD, PDO_MAPPING_PARAMETER, CO_RO, &tmap3});
            break;
        }
    }
    fx.image.ObjectDictionary = fx.od.data();
    fx.image.NumElementsInOd = static_cast<uint16_t>(fx.od.size());
    TxPdoTimerType timers3[3] = {};
    fx.tx_timer_array = {3, timers3};
    Tap tap("MSCAN0");
    start(fx, tap);

    EXPECT_EQ(fx.rpdo[0].CobId, 0x205u);
    EXPECT_EQ(fx.rpdo[1].CobId, 0x305u);
    EXPECT_EQ(fx.tpdo[0].CobId, 0x185u);
    EXPECT_EQ(fx.tpdo[1].CobId, 0x285u);
    EXPECT_EQ(tpdo3.CobId, 0x385u);
    EXPECT_EQ(rpdo5.CobId, 0x80000321u);   // PDO 5 keeps its generated COB-ID
    // Validity: PDOs 1..4 on, 5 and up off, and only the bit changes.
    rpdo5.CobId = 0x321u;
    fx.rpdo[0].CobId |= 0x80000000u;
    EnablePdos(&fx.image);
    DisablePdos(&fx.image);
    EXPECT_EQ(fx.rpdo[0].CobId, 0x205u);
    EXPECT_EQ(rpdo5.CobId, 0x80000321u);
    EXPECT_EQ(tpdo3.CobId, 0x385u);

    // Type 1 at every SYNC, type 3 at the 3rd and 6th, type 0 never.
    fx.v2002 = 0x01020304u;
    fx.v2000 = 0xAB;
    for (int k = 0; k < 6; ++k) sync(tap);
    EXPECT_EQ(tap.of(0x185).size(), 6u);
    EXPECT_EQ(tap.of(0x285).size(), 2u);
    EXPECT_TRUE(tap.of(0x385).empty());
    EXPECT_EQ(data_of(tap.of(0x185)[0]), (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0xAB}));

    // U16 0x1234 then U8 0xAB: 34 12 AB; a mapping of nothing: length 0; a
    // not valid TPDO never goes by SYNC but does by SendPdo.
    tap.frames.clear();
    fx.v2010 = 0x1234;
    fx.v2011 = 0xAB;
    fx.tpdo[1].CobId |= 0x80000000u;
    for (int k = 0; k < 3; ++k) sync(tap);
    EXPECT_TRUE(tap.of(0x285).empty());
    EXPECT_EQ(SendPdo(&fx.image, 2), 0);
    EXPECT_EQ(SendPdo(&fx.image, 3), 0);
    ASSERT_EQ(tap.of(0x285).size(), 1u);
    EXPECT_EQ(data_of(tap.of(0x285)[0]), (std::vector<uint8_t>{0x34, 0x12, 0xAB}));
    ASSERT_EQ(tap.of(0x385).size(), 1u);
    EXPECT_EQ(tap.of(0x385)[0].len, 0);
    // A remote request: only types 252 and 253 answer.
    tap.frames.clear();
    fx.tpdo[0].TransmissionType = 254;
    EXPECT_EQ(ProcessReadPdo(&fx.image, 1), 0);
    fx.tpdo[0].TransmissionType = 253;
    ProcessReadPdo(&fx.image, 1);
    EXPECT_EQ(tap.of(0x185).size(), 1u);
}

TEST_F(CanOpenStack, ReceivedPdosSynchronousAndEventDriven) {
    CoFixture fx;
    Tap tap("MSCAN0");
    start(fx, tap);
    // A synchronous RPDO waits for the next SYNC; a second frame before it wins.
    tap.send(0x205, {0x11, 0x22, 0x33});
    tap.send(0x205, {0x44, 0x55, 0x66});
    CanOpenProcessRx(0);
    EXPECT_EQ(fx.v2010, 0);
    EXPECT_EQ(fx.rx_buffers[0].PdoReceived, 1);
    sync(tap);
    EXPECT_EQ(fx.v2010, 0x5544);
    EXPECT_EQ(fx.v2011, 0x66);
    EXPECT_EQ(fx.rx_buffers[0].PdoReceived, 0);
    // Event-driven (255): at once, with the callback; a read-only variable keeps
    // its value and the next one takes its bytes.
    fx.od[24].Attribute = CO_RO;   // 0x2012
    fx.rmap2_vars[0] = {0x2012, 0, CO_UNSIGNED32};
    MappedVariableType two[2] = {{0x2012, 0, CO_UNSIGNED32}, {0x2001, 0, CO_UNSIGNED16}};
    fx.rmap[1] = {2, two, {0, 0}};
    tap.send(0x305, {0x78, 0x56, 0, 0, 0, 0, 0, 0});
    CanOpenProcessRx(0);
    EXPECT_EQ(fx.v2012, 0u);
    EXPECT_EQ(fx.v2001, 0x5678);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].EventType, static_cast<uint32_t>(RPDO_RECEIVED));
    EXPECT_EQ(g_events[0].EventInfo, 2u);
    // Not while pre-operational.
    tap.send(0x000, {0x80, 0x05});
    tap.send(0x305, {0x11, 0x11});
    CanOpenProcessRx(0);
    EXPECT_EQ(fx.v2001, 0x5678);
}

TEST_F(CanOpenStack, SdoServerAnswersAndAborts) {
    CoFixture fx;
    fx.identity.SerialNumber = 0xA1B2C3D4u;
    Tap tap("MSCAN0");
    start(fx, tap, false);   // pre-operational
    struct Case {
        std::vector<uint8_t> request, answer;
    };
    const std::vector<Case> cases = {
        {{0x40, 0x18, 0x10, 4, 0, 0, 0, 0}, {0x43, 0x18, 0x10, 4, 0xD4, 0xC3, 0xB2, 0xA1}},
        {{0x40, 0x18, 0x10, 0, 0, 0, 0, 0}, {0x4F, 0x18, 0x10, 0, 4, 0, 0, 0}},
        {{0x40, 0x18, 0x10, 5, 0, 0, 0, 0}, abort_of(0x18, 0x10, 5, 0x06090011)},
        {{0x40, 0x00, 0x20, 1, 0, 0, 0, 0}, abort_of(0x00, 0x20, 1, 0x06090011)},
        {{0x40, 0x03, 0x20, 0, 0, 0, 0, 0}, abort_of(0x03, 0x20, 0, 0x06010001)},
        {{0x2B, 0x00, 0x20, 0, 1, 2, 0, 0}, abort_of(0x00, 0x20, 0, 0x06070012)},
        {{0x2F, 0x02, 0x20, 0, 1, 0, 0, 0}, abort_of(0x02, 0x20, 0, 0x06070013)},
        {{0x21, 0x01, 0x20, 0, 6, 0, 0, 0}, abort_of(0x01, 0x20, 0, 0x06070010)},
        {{0x60, 0x01, 0x20, 0, 0, 0, 0, 0}, abort_of(0x01, 0x20, 0, 0x05040001)},
        {{0x80, 0x01, 0x20, 0, 0, 0, 0, 0}, abort_of(0x01, 0x20, 0, 0x05040001)},
        {{0x40, 0x00, 0x30, 0, 0, 0, 0, 0}, abort_of(0x00, 0x30, 0, 0x06020000)},
        {{0x23, 0x00, 0x10, 0, 1, 0, 0, 0}, abort_of(0x00, 0x10, 0, 0x06010002)},
        {{0x23, 0x00, 0x12, 1, 1, 0, 0, 0}, abort_of(0x00, 0x12, 1, 0x06010002)},
        // PDO communication: a valid PDO refuses, one made not valid takes its type.
        {{0x2F, 0x00, 0x18, 2, 5, 0, 0, 0}, abort_of(0x00, 0x18, 2, 0x08000022)},
        {{0x23, 0x00, 0x18, 1, 0x85, 0x01, 0, 0x80}, {0x60, 0x00, 0x18, 1, 0, 0, 0, 0}},
        {{0x2F, 0x00, 0x18, 2, 5, 0, 0, 0}, {0x60, 0x00, 0x18, 2, 0, 0, 0, 0}},
        {{0x2B, 0x00, 0x18, 3, 0x10, 0x27, 0, 0}, {0x60, 0x00, 0x18, 3, 0, 0, 0, 0}},
        {{0x2B, 0x00, 0x18, 4, 0, 0, 0, 0}, abort_of(0x00, 0x18, 4, 0x06090011)},
        {{0x40, 0x00, 0x18, 3, 0, 0, 0, 0}, {0x4B, 0x00, 0x18, 3, 0x10, 0x27, 0, 0}},
        // Mapping: sub 0 the count, sub n the last variable (type, sub, index).
        {{0x40, 0x00, 0x1A, 0, 0, 0, 0, 0}, {0x4F, 0x00, 0x1A, 0, 2, 0, 0, 0}},
        {{0x40, 0x00, 0x1A, 2, 0, 0, 0, 0}, {0x43, 0x00, 0x1A, 2, CO_UNSIGNED8, 0, 0x00, 0x20}},
        {{0x23, 0x00, 0x1A, 1, 0, 0, 0, 0}, abort_of(0x00, 0x1A, 1, 0x06010002)},
        // A type row: byte s of the string; consumer heartbeat entries.
        {{0x40, 0x20, 0x00, 2, 0, 0, 0, 0}, {0x4F, 0x20, 0x00, 2, 0x05, 0, 0, 0}},
        {{0x40, 0x20, 0x00, 0xFF, 0, 0, 0, 0}, {0x4F, 0x20, 0x00, 0xFF, 0xEE, 0, 0, 0}},
        {{0x40, 0x16, 0x10, 1, 0, 0, 0, 0}, {0x43, 0x16, 0x10, 1, 150, 0, 0x10, 0}},
        {{0x40, 0x16, 0x10, 0xFF, 0, 0, 0, 0}, abort_of(0x16, 0x10, 0xFF, 0x06090011)},
        {{0x40, 0x80, 0x12, 2, 0, 0, 0, 0}, {0x43, 0x80, 0x12, 2, 0x90, 0x05, 0, 0}},
    };
    for (const auto &c : cases) {
        char what[64];
        std::snprintf(what, sizeof(what), "request %02X %02X%02X/%d", c.request[0], c.request[2], c.request[1],
                      c.request[3]);
        EXPECT_EQ(sdo(tap, c.request), c.answer) << what;
    }
    EXPECT_EQ(fx.tpdo[0].TransmissionType, 5);
    EXPECT_EQ(fx.tpdo[0].InhibitTime, 10000);
    // Operational: PDO records refuse; a download that stores answers 0x60.
    tap.send(0x000, {0x01, 0x05});
    CanOpenProcessRx(0);
    EXPECT_EQ(sdo(tap, {0x2F, 0x00, 0x18, 2, 1, 0, 0, 0}), abort_of(0x00, 0x18, 2, 0x08000022));
    EXPECT_EQ(sdo(tap, {0x2B, 0x01, 0x20, 0, 0x34, 0x12, 0, 0}), (std::vector<uint8_t>{0x60, 0x01, 0x20, 0, 0, 0, 0, 0}));
    EXPECT_EQ(fx.v2001, 0x1234);
    // Stopped: no answer.
    tap.send(0x000, {0x02, 0x05});
    CanOpenProcessRx(0);
    EXPECT_TRUE(sdo(tap, {0x40, 0x00, 0x10, 0, 0, 0, 0, 0}).empty());
}

// A PDO COB-ID on an identifier that NMT, SYNC, an SDO or an error-control frame
// uses would never reach the PDO (or would take that service's frames): the server
// refuses it as an invalid value and keeps the COB-ID it had. A COB-ID that leaves
// the PDO not valid, and a free identifier, are stored.
TEST_F(CanOpenStack, SdoServerRefusesReservedIdentifiersAsPdoCobIds) {
    CoFixture fx;
    Tap tap("MSCAN0");
    start(fx, tap, false);   // pre-operational
    auto write_cobid = [&](uint8_t index_high, uint32_t cobid) {
        return sdo(tap, {0x23, 0x00, index_high, 1, static_cast<uint8_t>(cobid), static_cast<uint8_t>(cobid >> 8),
                         static_cast<uint8_t>(cobid >> 16), static_cast<uint8_t>(cobid >> 24)});
    };
    const uint32_t refused[] = {0x000, 0x001, 0x07F, 0x080, 0x101, 0x180, 0x585, 0x5FF, 0x605,
                                0x67F, 0x6E0, 0x6FF, 0x701, 0x705, 0x77F, 0x780, 0x7FF};
    const std::vector<uint8_t> stored{0x60, 0x00, 0x18, 1, 0, 0, 0, 0};
    // A valid PDO takes a new COB-ID only once it is made not valid.
    EXPECT_EQ(write_cobid(0x14, 0x80000205u), (std::vector<uint8_t>{0x60, 0x00, 0x14, 1, 0, 0, 0, 0}));
    EXPECT_EQ(write_cobid(0x18, 0x80000185u), stored);
    for (uint8_t index_high : {0x14, 0x18}) {   // a receive PDO and a transmit PDO
        for (uint32_t id : refused) {
            EXPECT_EQ(write_cobid(index_high, id), abort_of(0x00, index_high, 1, 0x06090030))
                << std::hex << "PDO record 0x" << int(index_high) << "00, identifier 0x" << id;
        }
    }
    EXPECT_EQ(fx.rpdo[0].CobId, 0x80000205u);
    EXPECT_EQ(fx.tpdo[0].CobId, 0x80000185u);
    EXPECT_EQ(write_cobid(0x18, 0x80000705u), stored);   // not valid: any identifier
    EXPECT_EQ(fx.tpdo[0].CobId, 0x80000705u);
    EXPECT_EQ(write_cobid(0x18, 0x181), stored);
    EXPECT_EQ(fx.tpdo[0].CobId, 0x181u);
}

TEST_F(CanOpenStack, SdoClientAnswersReachEveryChannelOfTheirCobId) {
    CoFixture fx;
    Tap tap("MSCAN0");
    start(fx, tap, false);
    tap.send(0x590, {0x43, 0x18, 0x10, 1, 1, 2, 3, 4});
    tap.send(0x591, {0x43, 0x18, 0x10, 1, 9, 9, 9, 9});   // no channel waits on it
    CanOpenProcessRx(0);
    EXPECT_EQ(fx.response.ReceiveFlag, 1);
    EXPECT_EQ(fx.response2.ReceiveFlag, 1);
    EXPECT_EQ(fx.response.ReceiveData[4], 1);
    EXPECT_EQ(std::memcmp(fx.response.ReceiveData, fx.response2.ReceiveData, 8), 0);
}

// Transfers with one node go one at a time, in the order they were asked for: each
// answer reaches only the repository of its transfer, an answer for another object
// ends nothing, a node that does not answer ends its transfer after the time-out
// with the client's abort (sent to the node too), and the next transfer goes out.
// A transfer with another node goes out at once.
TEST_F(CanOpenStack, SdoClientTransfersQueuePerNodeAndTimeOut) {
    CoFixture fx;
    Tap tap("MSCAN0");
    start(fx, tap, false);
    ClientSdoResponseStruct r[4] = {};
    auto upload = [](uint16_t index, uint8_t sub) {
        CanOpenMessageSt m{};
        m.DataByte[0] = 0x40;
        m.DataByte[1] = static_cast<uint8_t>(index);
        m.DataByte[2] = static_cast<uint8_t>(index >> 8);
        m.DataByte[3] = sub;
        return m;
    };
    CanOpenMessageSt q[4] = {upload(0x1000, 0), upload(0x1018, 1), upload(0x1017, 0), upload(0x1000, 0)};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(CanOpenSdoRequest(0, 0x20, &q[i], &r[i]), 0);
    ASSERT_EQ(CanOpenSdoRequest(0, 0x21, &q[3], &r[3]), 0);
    EXPECT_EQ(CanOpenSdoPending(0, 0x20), 3);
    auto requests = [&](uint32_t cob) {
        std::vector<std::vector<uint8_t>> out;
        for (const auto &f : tap.of(cob)) out.push_back(data_of(f));
        return out;
    };
    const std::vector<uint8_t> first{0x40, 0x00, 0x10, 0, 0, 0, 0, 0}, second{0x40, 0x18, 0x10, 1, 0, 0, 0, 0},
        third{0x40, 0x17, 0x10, 0, 0, 0, 0, 0};
    EXPECT_EQ(requests(0x620), (std::vector<std::vector<uint8_t>>{first}));
    EXPECT_EQ(requests(0x621), (std::vector<std::vector<uint8_t>>{first}));

    // Both answers of one pass: each to its own transfer.
    tap.send(0x5A0, {0x43, 0x00, 0x10, 0, 0x91, 0x01, 0x02, 0x00});
    tap.send(0x5A1, {0x43, 0x00, 0x10, 0, 0x55, 0, 0, 0});
    CanOpenProcessRx(0);
    EXPECT_EQ(r[0].ReceiveFlag, 1);
    EXPECT_EQ(r[0].ReceiveData[4], 0x91);
    EXPECT_EQ(r[3].ReceiveFlag, 1);
    EXPECT_EQ(r[3].ReceiveData[4], 0x55);
    EXPECT_EQ(r[1].ReceiveFlag, 0);
    EXPECT_EQ(requests(0x620), (std::vector<std::vector<uint8_t>>{first, second}));

    // An answer for another object is not the second transfer's.
    tap.send(0x5A0, {0x43, 0x00, 0x10, 0, 0x77, 0, 0, 0});
    CanOpenProcessRx(0);
    EXPECT_EQ(r[1].ReceiveFlag, 0);
    EXPECT_EQ(r[0].ReceiveFlag, 1);

    // No answer: after the time-out, counted by the port's passes, the client aborts.
    for (int ms = 0; ms + 10 < CO_SDO_TIMEOUT_MS; ms += 10) CanOpen(0, 10);
    EXPECT_EQ(r[1].ReceiveFlag, 0);
    CanOpen(0, 10);
    const std::vector<uint8_t> timed_out{0x80, 0x18, 0x10, 1, 0x00, 0x00, 0x04, 0x05};
    EXPECT_EQ(r[1].ReceiveFlag, 1);
    EXPECT_EQ(std::vector<uint8_t>(r[1].ReceiveData, r[1].ReceiveData + 8), timed_out);
    EXPECT_EQ(requests(0x620), (std::vector<std::vector<uint8_t>>{first, second, timed_out, third}));

    // The node's abort ends the third.
    tap.send(0x5A0, {0x80, 0x17, 0x10, 0, 0x00, 0x00, 0x02, 0x06});
    CanOpenProcessRx(0);
    EXPECT_EQ(r[2].ReceiveFlag, 1);
    EXPECT_EQ(r[2].ReceiveData[0], 0x80);
    EXPECT_EQ(CanOpenSdoPending(0, 0x20), 0);

    // Refusals: a node out of range, a full queue, a port that is not open.
    EXPECT_EQ(CanOpenSdoRequest(0, 0, &q[0], &r[0]), -1);
    EXPECT_EQ(CanOpenSdoRequest(0, 128, &q[0], &r[0]), -1);
    int taken = 0;
    while (CanOpenSdoRequest(0, 0x22, &q[0], &r[0]) == 0 && taken < 100) ++taken;
    EXPECT_EQ(taken, 16);
    EXPECT_EQ(CanOpenSdoRequest(1, 0x20, &q[0], &r[0]), -1);
    CanOpenClose();
    EXPECT_EQ(CanOpenSdoPending(0, 0x22), 0);
}

TEST_F(CanOpenStack, DriverSetUpLoopBackAndTransmitPop) {
    CoFixture fx;
    fx.image.BaudRate = 250;
    Tap tap("MSCAN0");
    start(fx, tap, false);
    const MSCANControllerSt &b = fx.controller;
    EXPECT_EQ(b.InUse, 1);
    EXPECT_EQ(b.RegisterBase, 0xF0000900u);
    EXPECT_EQ(b.BusTiming0, 0x97);
    EXPECT_EQ(b.BusTiming1, 0x4F);
    EXPECT_EQ(b.InterruptEnable, 0x69);
    const uint8_t masks[8] = {0xFF, 0xE7, 0xFF, 0xFE, 0xFF, 0xE7, 0xFF, 0xFE};
    EXPECT_EQ(std::memcmp(b.AcceptanceMask, masks, 8), 0);
    EXPECT_EQ(QXIO_mbarRdUint8(0xF0000904u), 0x97);   // the values reach the controller
    EXPECT_EQ(QXIO_mbarRdUint8(0xF0000929u), 0xE7);
    EXPECT_EQ(CanOpenDriverGetCanControllerStatus(&fx.image), 0);

    // An NMT frame goes out and comes back into the receive FIFO: RxCounter
    // unchanged, NumIrq up by one.
    const uint32_t rx = fx.image.RxCounter, irq = fx.image.NumIrq;
    CanOpenSendNmtCommand(0, 0x01, 0x10);
    EXPECT_EQ(tap.of(0x000).size(), 1u);
    EXPECT_EQ(fx.image.RxCounter, rx);
    EXPECT_EQ(fx.image.NumIrq, irq + 1);
    EXPECT_EQ(FifoGetCount(&fx.image.FifoParamsRx), 1);
    CanOpenProcessRx(0);
    // Any other frame counts NumIrq and its bytes.
    const uint32_t bytes = fx.image.NumBytes;
    CanOpenMessageSt m{};
    CanOpenSendNmtNow(0, 0x123, &m, 3);
    EXPECT_EQ(fx.image.NumIrq, irq + 2);
    EXPECT_EQ(fx.image.NumBytes, bytes + 3);

    // The controller not in charge sends and counts nothing.
    VmeMasterController = FALSE;
    tap.frames.clear();
    CanOpenSendNmtNow(0, 0x123, &m, 3);
    CanOpenSendSync(0);
    EXPECT_TRUE(tap.frames.empty());
    EXPECT_EQ(fx.image.NumIrq, irq + 2);
    VmeMasterController = TRUE;

    // Transmit pop: a SYNC waits on deck while a buffer is busy and goes out
    // stamped when all are empty; the COB-ID 0x200 frame carries the stamp plus
    // 51 bit times (at 125 kbit/s: + 408).
    fx.image.BaudRate = 125;
    MSCANAintDisable();
    uint8_t sync[MSCAN_BUFFER_BYTES] = {0x10};
    uint8_t stamp[MSCAN_BUFFER_BYTES] = {0x40};
    CanOpenHandlerTxPush(0, sync);
    CanOpenHandlerTxPush(0, stamp);
    mscan_sim::set_bus_off(0, true);   // the frame below stays in its buffer
    uint8_t busy[MSCAN_BUFFER_BYTES] = {0x20};
    ASSERT_EQ(MSCANTxRequest(0, busy), 0);
    uint8_t out[MSCAN_BUFFER_BYTES];
    EXPECT_EQ(CanOpenHandlerTxPop(0, out), 0);
    EXPECT_EQ(FifoGetCount(&fx.image.FifoParamsTx), 1);   // the SYNC is on deck
    board::poke16(board::Space::Fpga, 0x8080F05Au, 1000);
    mscan_sim::set_bus_off(0, false);
    EXPECT_EQ(CanOpenHandlerTxPop(0, out), 1);
    EXPECT_EQ(out[0], 0x10);
    EXPECT_EQ(fx.image.SyncTimeStamp, 500);
    EXPECT_EQ(CanOpenHandlerTxPop(0, out), 1);
    EXPECT_EQ(out[0], 0x40);
    EXPECT_EQ(out[8] | out[9] << 8, 908);
    EXPECT_EQ(out[12], 0);
    EXPECT_EQ(CanOpenHandlerTxPop(0, out), 0);   // the FIFO is empty
    EXPECT_EQ(out[0], 0);
    MSCANAintEnable();

    // Bus-off: the error handler sets it and tells the application.
    mscan_sim::set_bus_off(0, true);
    EXPECT_EQ(fx.image.BusOff, 1);
    EXPECT_GE(fx.image.Errors, 1u);
    CanOpenDriverUpdateFlags(&fx.image);
    EXPECT_EQ(fx.image.RxStatusFlags, 3);
    EXPECT_EQ(fx.image.TxStatusFlags, 3);
    bool told = false;
    for (const auto &e : g_events) told = told || e.EventType == BUS_OFF;
    EXPECT_TRUE(told);
    // A bus-off controller puts nothing on the bus; the frames go once it is back.
    tap.frames.clear();
    CanOpenSendNmtNow(0, 0x124, &m, 1);
    EXPECT_TRUE(tap.of(0x124).empty());
    mscan_sim::set_bus_off(0, false);
    EXPECT_EQ(tap.of(0x124).size(), 1u);
    CanOpenHandlerTxPop(0, out);
    EXPECT_EQ(fx.image.BusOff, 0);
}

TEST_F(CanOpenStack, DriverOpenRefusals) {
    g_console.clear();
    qxhost::console_set_sink(capture, nullptr);
    for (int rate : {125, 250, 500, 1000, 800}) {
        CoFixture fx;
        fx.image.BaudRate = static_cast<uint16_t>(rate);
        ASSERT_EQ(CanOpenInit(&fx.image, 1), 0);
        const uint8_t expected = rate == 125 ? 0xAF : rate == 250 ? 0x97 : rate == 500 ? 0x8B : 0x85;
        EXPECT_EQ(fx.controller.BusTiming0, expected) << rate;
        // An open controller refuses a second open; close gives it back.
        EXPECT_EQ(CanOpenDriverOpen(&fx.image), -1);
        CanOpenClose();
        EXPECT_EQ(fx.controller.InUse, 0);
        EXPECT_EQ(CanOpenDriverClose(&fx.image), -1);
    }
    CoFixture fx(2);
    EXPECT_EQ(CanOpenDriverOpen(&fx.image), -1);
    EXPECT_NE(g_console.find("CanOpenDriverOpen - ControllerId invalid\n"), std::string::npos);
    EXPECT_EQ(CanOpenInit(&fx.image, 1), -1);
    // A FIFO of the wrong element size is not used.
    CoFixture bad(1);
    bad.image.FifoParamsRx.ElementSize = 4;
    EXPECT_EQ(CanOpenInit(&bad.image, 1), 0);
    EXPECT_EQ(bad.image.FifoParamsRx.Open, 0);
    EXPECT_NE(g_console.find("receive FIFO element size 4"), std::string::npos);
    CanOpenImageDump(1);
    EXPECT_NE(g_console.find("CanOpenImage->ControllerId - 1\n"), std::string::npos);
    CanOpenImageDump(7);
    EXPECT_NE(g_console.find("ControllerId not found\n"), std::string::npos);
}

TEST_F(CanOpenStack, FifoRing) {
    uint32_t cells[3] = {};
    FifoParamsType f{reinterpret_cast<uint8_t *>(cells), nullptr, 3, 4, 0, 0, 1, 0};
    for (uint32_t v = 1; v <= 3; ++v) EXPECT_EQ(FifoWrite(&f, &v), 0);
    uint32_t v = 9;
    EXPECT_EQ(FifoWrite(&f, &v), -1);
    EXPECT_EQ(FifoGetCount(&f), 3);
    for (uint32_t want = 1; want <= 3; ++want) {
        ASSERT_EQ(FifoRead(&f, &v), 0);
        EXPECT_EQ(v, want);
    }
    EXPECT_EQ(FifoRead(&f, &v), -1);
    f.Head = 7;   // a broken ring is not touched
    EXPECT_EQ(FifoWrite(&f, &v), -1);
}

TEST_F(CanOpenStack, NmtHeartbeatSyncProducerAndBusFaults) {
    CoFixture fx;
    fx.sync_cobid = 0x40000080u;
    fx.sync_period_us = 10000;
    Tap tap("MSCAN0");
    start(fx, tap);
    // 50 ms: two heartbeats of the operational state and five SYNCs, which the
    // controller's own PDO engine sees as well.
    for (int i = 0; i < 50; ++i) {
        CanOpenTimerTick(1);
        CanOpenProcessRx(0);
    }
    EXPECT_EQ(tap.of(0x705).size(), 1u);
    EXPECT_EQ(data_of(tap.of(0x705)[0]), (std::vector<uint8_t>{OPERATIONAL}));
    EXPECT_EQ(tap.of(0x080).size(), 5u);
    EXPECT_EQ(tap.of(0x185).size(), 5u);
    // The peer's heartbeat is watched; when it stops the application is told once.
    tap.send(0x710, {0x05});
    CanOpenProcessRx(0);
    EXPECT_EQ(fx.nmt_watch[0].NodeState, 5);
    for (int i = 0; i < 200; ++i) CanOpenTimerTick(1);
    int lost = 0;
    for (const auto &e : g_events) lost += e.EventType == HEARTBEAT_LOST && e.EventInfo == 0x10;
    EXPECT_EQ(lost, 1);
    // A bus that drops frames: nothing reaches the controller; reset node.
    canbus::drop_frames("MSCAN0", 1);
    tap.send(0x000, {0x02, 0x05});
    CanOpenProcessRx(0);
    EXPECT_EQ(fx.image.NmtState, OPERATIONAL);
    tap.frames.clear();
    tap.send(0x000, {0x81, 0x05});
    CanOpenProcessRx(0);
    EXPECT_EQ(fx.image.NmtState, PRE_OPERATIONAL);
    ASSERT_EQ(tap.of(0x705).size(), 1u);
    EXPECT_EQ(data_of(tap.of(0x705)[0]), (std::vector<uint8_t>{0}));
    // A stopped member sends nothing.
    canbus::stop_member(tap.member, true);
    tap.send(0x000, {0x01, 0x05});
    CanOpenProcessRx(0);
    EXPECT_EQ(fx.image.NmtState, PRE_OPERATIONAL);
}

TEST_F(CanOpenStack, BoardDriverAddressesQueuesAndStatus) {
    board::reset();
    constexpr uint32_t kBase = 0xD0000u;
    BoardCanInit(kBase);
    EXPECT_EQ(pCanCmdStatus[0], kBase + 0x18);
    EXPECT_EQ(pCanCmdStatus[3], kBase + 0x66);
    EXPECT_EQ(pCanCmdStatus[4], kBase + 0x2018);
    EXPECT_EQ(pDpTxQueue[5], kBase + 0x24DA);
    EXPECT_EQ(pDpRxQueue[5], kBase + 0x3442);
    boardcan_sim::install(kBase);

    // Real-time network images: board channel c is image c + 2.
    RTNCANImage_t images[4] = {};
    for (int i = 0; i < 4; ++i) images[i].PortNumber = static_cast<uint16_t>(10 + i);
    images[2].TxImage.BaudRate = 500;
    pRTNCANImages = images;
    NumberOfRTNImages = 4;
    BoardCanFrameSt f{CO_WORD_OF(0x321), {1, 2, 3, 4, 5, 6, 7, 8}, 8};
    EXPECT_EQ(BoardCanTx(0, &f), 0);   // closed: nothing sent
    EXPECT_EQ(BoardCanOpen(12, 0), 0);
    EXPECT_EQ(board::peek16(board::Space::Bus, kBase + 0x18 + 2), 500);
    board::poke16(board::Space::Bus, kBase + 0x18 + 2, 0);
    EXPECT_EQ(BoardCanOpen(12, 0), -1);   // already open: nothing written
    EXPECT_EQ(board::peek16(board::Space::Bus, kBase + 0x18 + 2), 0);
    Tap tap("BOARDCAN0");
    EXPECT_EQ(BoardCanTx(0, &f), 0);
    ASSERT_EQ(tap.of(0x321).size(), 1u);
    EXPECT_EQ(data_of(tap.of(0x321)[0]), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    tap.send(0x222, {9, 8});
    BoardCanFrameSt got{};
    EXPECT_EQ(BoardCanRx(0, &got), 1);
    EXPECT_EQ(got.Identifier, CO_WORD_OF(0x222));
    EXPECT_EQ(got.DataLength, 2);
    EXPECT_EQ(BoardCanRx(0, &got), 0);
    // A full receive ring counts overflows; two updates: the second shows none new.
    for (int i = 0; i < 75; ++i) tap.send(0x222, {1});
    BoardCanUpdateFlags(0);
    EXPECT_EQ(images[2].RxImage.RxOverFlowCounter, 6u);
    EXPECT_EQ(images[2].RxImage.NumIrq, 1u);
    BoardCanUpdateFlags(0);
    EXPECT_EQ(images[2].RxImage.RxOverFlowCounter, 0u);
    BoardCanLed(0, LED_GRN);
    EXPECT_EQ(board::peek16(board::Space::Bus, kBase + 0x18 + 22), 1);
    BoardCanLed(0, LED_OFF);
    EXPECT_EQ(board::peek16(board::Space::Bus, kBase + 0x18 + 22), 0);
    EXPECT_EQ(BoardCanClose(12), 0);
    EXPECT_EQ(BoardCanClose(12), -1);
    pRTNCANImages = nullptr;
    NumberOfRTNImages = 0;
    EXPECT_EQ(BoardCanOpen(12, 0), -1);

    // A CANopen port of port type 3 on channel 5: the SDO server answers over the board.
    CoFixture fx(7, 5);
    Tap node("BOARDCAN5");
    EXPECT_EQ(LocalBoardCanTx(7, &f), -1);   // no image yet
    ASSERT_EQ(CanOpenInit(&fx.image, 1), 0);
    EXPECT_EQ(node.of(0x705).size(), 1u);   // boot-up
    node.send(0x605, {0x40, 0x00, 0x10, 0, 0, 0, 0, 0});
    EXPECT_EQ(CanOpenProcessRx(7), 1);
    ASSERT_EQ(node.of(0x585).size(), 1u);
    EXPECT_EQ(data_of(node.of(0x585)[0]), (std::vector<uint8_t>{0x43, 0x00, 0x10, 0, 0x91, 0x01, 0x02, 0}));
    // NMT sent on the board port reaches the controller at once.
    CanOpenSendNmtCommand(7, 0x01, 0);
    EXPECT_EQ(fx.image.NmtState, OPERATIONAL);
    // The counts start again with an open of the channel, as the image's do.
    LocalBoardCanUpdateFlags(7);
    EXPECT_EQ(fx.image.NumIrq, 3u);   // boot-up, SDO answer, NMT
    EXPECT_EQ(LocalBoardCanOpen(7, 5), 0);
    LocalBoardCanUpdateFlags(7);
    EXPECT_EQ(fx.image.NumIrq, 0u);
    EXPECT_EQ(fx.image.NumBytes, 0u);
    boardcan_sim::set_bus_off(5, true);
    LocalBoardCanUpdateFlags(7);
    EXPECT_EQ(fx.image.BusOff, 1);
    EXPECT_EQ(LocalBoardCanClose(7), 0);
    EXPECT_EQ(LocalBoardCanTx(7, &f), -1);
    EXPECT_EQ(LocalBoardCanClose(7), -1);
}

TEST(CanBus, SettingsDatagramsAndRecording) {
    canbus::reset();
    g_console.clear();
    qxhost::console_set_sink(capture, nullptr);
    const std::string pcap = ::testing::TempDir() + "boardcan6_" + std::to_string(getpid()) + ".pcap";
    setenv("QX_CAN_BOARDCAN6_PORT", "0", 1);
    setenv("QX_CAN_BOARDCAN6_PCAP", pcap.c_str(), 1);
    Tap member("BOARDCAN6");
    unsetenv("QX_CAN_BOARDCAN6_PORT");
    unsetenv("QX_CAN_BOARDCAN6_PCAP");
    const int port = canbus::udp_port("BOARDCAN6");
    ASSERT_GT(port, 0);
    EXPECT_NE(g_console.find("CAN bus BOARDCAN6 on UDP port " + std::to_string(port) + "\n"), std::string::npos);
    qxhost::console_set_sink(nullptr, nullptr);

    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto wait_for = [](auto done) {
        for (int i = 0; i < 2000 && !done(); ++i) usleep(1000);
        return done();
    };
    // An empty datagram joins; then the peer gets the bus's frames.
    sendto(s, "", 0, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    ASSERT_TRUE(wait_for([] { return canbus::peer_count("BOARDCAN6") == 1; }));
    member.send(0x1ABCDEF | canbus::kEffFlag, {1, 2, 3});
    uint8_t got[32] = {};
    pollfd p{s, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    ASSERT_EQ(recv(s, got, sizeof got, 0), 16);
    const uint8_t want[16] = {0x81, 0xAB, 0xCD, 0xEF, 3, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(got, want, 16), 0);
    // From the peer: a length above 8 and a short datagram are dropped; a frame arrives.
    uint8_t bad[16] = {0, 0, 0x01, 0x23, 9};
    sendto(s, bad, 16, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    sendto(s, bad, 12, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    uint8_t good[16] = {0, 0, 0x01, 0x23, 2, 0, 0, 0, 0xAA, 0xBB};
    sendto(s, good, 16, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    ASSERT_TRUE(wait_for([&] { return masked_size(member) == 1; }));
    EXPECT_EQ(member.frames[0].can_id, 0x123u);
    EXPECT_EQ(data_of(member.frames[0]), (std::vector<uint8_t>{0xAA, 0xBB}));
    close(s);
    canbus::stop_recording("BOARDCAN6");

    // The recording: a pcap header of link type 227, then 16-byte records.
    FILE *f = std::fopen(pcap.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    uint8_t file[24 + 2 * 32] = {};
    ASSERT_EQ(std::fread(file, 1, sizeof file, f), sizeof file);
    std::fclose(f);
    uint32_t magic, link;
    std::memcpy(&magic, file, 4);
    std::memcpy(&link, file + 20, 4);
    EXPECT_EQ(magic, 0xA1B2C3D4u);
    EXPECT_EQ(link, 227u);
    EXPECT_EQ(std::memcmp(file + 24 + 16, want, 16), 0);
    EXPECT_EQ(std::memcmp(file + 24 + 32 + 16, good, 16), 0);
    std::remove(pcap.c_str());
    canbus::reset();
}

// The real-time SYNC goes at once on the identifier of 0x1005 without its flag bits,
// and only on an open port.
TEST_F(CanOpenStack, RealTimeSyncOnItsIdentifier) {
    CoFixture fx;
    fx.sync_cobid = 0x40000081u;
    Tap tap("MSCAN0");
    EXPECT_EQ(SendCanOpenRtSyncObject(0), -1);
    start(fx, tap, false);
    EXPECT_EQ(SendCanOpenRtSyncObject(0), 0);
    ASSERT_EQ(tap.of(0x081).size(), 1u);
    EXPECT_TRUE(data_of(tap.of(0x081)[0]).empty());
    EXPECT_EQ(tap.frames.size(), 1u);
    EXPECT_EQ(SendCanOpenRtSyncObject(1), -1);
}
