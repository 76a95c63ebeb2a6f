// A simulated CANopen I/O node on a simulated CAN bus (can_bus.h), after CiA
// 301: an NMT slave with boot-up message and heartbeat producer (0x1017), and
// an SDO server (expedited upload and download, segmented upload, abort) over
// the object dictionary of its kind: thermocouple, RTD, analog or binary node.
//
// Time is the caller's: poll(now_ms) handles the frames received since the last
// poll and sends what is due (answers, boot-up, heartbeats). A test makes the
// node misbehave per object: answer late, not at all, with an abort, for
// another object, twice (as if a second node had the same id), or with a wrong
// toggle bit in an upload segment; it can report another identity or type, and
// drop off the bus and come back (power-up: boot-up, defaults restored).
//
// Dictionary of every kind:
//   0x1000 device type (UNSIGNED32, ro)      0x1001 error register (UNSIGNED8, ro)
//   0x1008 device name, 0x100A software version (VISIBLE_STRING, ro)
//   0x1010 sub 1 store parameters (write "save")
//   0x1017 producer heartbeat time (UNSIGNED16, rw)
//   0x1018 identity sub 1..4 (UNSIGNED32, ro)
//   0x1400..0x1403 sub 5, 0x1800..0x1803 sub 5: PDO event timers (UNSIGNED16, rw)
//   0x2000 the node's type word (UNSIGNED32, ro): (real-time << 31) + (type << 12) + 1
//   0x2212 node temperature (UNSIGNED8, ro)
//   0x2264 sub 1 number of ports (UNSIGNED8, rw), sub 2 port the node is reached on (ro)
// Operational, the node sends its data messages (transmit PDOs) at the event timers
// of 0x1800..0x1803 sub 5 (none while a timer is 0): a binary input node its input
// levels in TPDO 1 (3 bytes: channels 1..8, 9..16, 0), a binary output node the
// read-back of its outputs in TPDO 1 (2 bytes, a channel that is on reads 0; the
// outputs arrive in RPDO 1: 2 bytes and the sender's watchdog byte), an RTD node channels 1..4 in
// TPDO 2 and 5..8 in TPDO 3 (a 16-bit word per channel, little-endian): the
// measured resistance of the channel as its configuration asks, 0x2269 the sensor
// (0: 100 ohm alpha 0.00392, 1: 100 ohm alpha 0.00385 (IEC 60751), 2 and 3 the
// same at 200 ohm) and 0x6430 the units (unit byte 0x28 ohm in 1/32 ohm at 100 ohm
// or 1/16 ohm at 200 ohm, else degrees Celsius in 1/16 degree after the sensor's
// Callendar-Van Dusen equation), the low 15 bits signed and bit 15 the channel
// fault of an open sensor. An analog node sends its inputs' words as set, channels 1..4
// in TPDO 2 and 5..8 in TPDO 3 (bit 15 the channel fault), and in TPDO 4 (4 bytes) the
// currents of its outputs, channels 9 and 10, which it takes in RPDO 4 (two words in
// 1/1024 mA and the sender's watchdog byte).
// Real-time nodes also: 0x1006 communication cycle period (UNSIGNED32, rw),
//   0x226A..0x226D sub 1, 2 message timing (UNSIGNED16, rw): the period in ms and the
//   time in us after the SYNC of data message 1..4 (an RTD or thermocouple node's
//   channels 1..4 and 5..8, a binary node's inputs or read-back, an analog node's
//   inputs 1..4, 5..8 and read-back, its message 4 the period of its outputs). Operational, a
//   real-time node sends no event-timed messages: each message with a period goes
//   that many us after a SYNC (COB-id 0x080) once the period has passed since its
//   last one (a quarter period early counts), the first after the first SYNC.
// Thermocouple: per channel 1..8: 0x2266 (UNSIGNED8), 0x2269 (UNSIGNED8), 0x6430
//   (UNSIGNED32) rw, 0x2268 cold-junction value (UNSIGNED16, ro). RTD: 0x2269 and
//   0x6430 for channels 1..8.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "can_bus.h"

namespace fxnode {

enum class Kind { Rtd, Thermocouple, ThermocoupleHigh, BinaryOut, BinaryIn, Analog };

// The type code a kind reports in its type word.
int type_code(Kind kind);

enum class Fault {
    Late,          // the answer goes out `value` ms after the request
    Silent,        // no answer
    Abort,         // an SDO abort with code `value`
    OtherObject,   // a well-formed answer for the next sub-index
    Twice,         // the answer twice (a second node with the same id)
    BadToggle,     // upload segments carry the wrong toggle bit
};

struct Rule {
    uint16_t index;
    int sub;          // -1: every sub-index
    Fault fault;
    uint32_t value;   // delay in ms, or abort code
    int times;        // requests it applies to; -1: every one
};

// One SDO request the node received: client command specifier (bits 7..5 of
// byte 0), index and sub-index (0 for segment requests).
struct Request {
    int ccs;
    uint16_t index;
    uint8_t sub;
};

class Node {
public:
    Node(const std::string &bus, uint8_t id, Kind kind, bool real_time = false);
    ~Node();
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

    // Power-up at `now_ms`: defaults, then the boot-up message `boot_ms` later.
    void power_up(uint32_t now_ms, uint32_t boot_ms = 20);
    void poll(uint32_t now_ms);
    // The real-time messages due by `now_us` (microseconds on the clock of sync_us()).
    void poll_slots(uint64_t now_us);
    bool real_time() const { return real_time_; }
    // The clock the node times its SYNCs and slot messages with.
    static uint64_t sync_us();

    void add_fault(const Rule &rule) { rules_.push_back(rule); }
    void clear_faults() { rules_.clear(); }
    // Off the bus: nothing is received or sent. Coming back powers the node up.
    void set_off_bus(bool off, uint32_t now_ms);
    // A node with two ports (a redundant node on two networks): its second port on
    // `bus`. Frames are answered on the port they came in on, the port number
    // request (0x2264 sub 2) with that port's number; boot-up and heartbeat go out on
    // both, and each port sends the messages due after its own SYNCs.
    void add_port(const std::string &bus);
    // The link of port 1 or 2 lost (the node stays powered) or back.
    void set_link_off(int port, bool off);
    void set_identity(uint32_t vendor, uint32_t product, uint32_t revision, uint32_t serial);
    void set_type_word(uint32_t word);
    void set_text(uint16_t index, const std::string &text);
    void set_port(uint8_t port_code);
    // An input of the node: an RTD channel's resistance in ohms (negative: open), a
    // binary channel's level (non-zero: on). Channels from 1.
    void set_input(int channel, double value);
    // The data word an RTD channel sends with its present configuration.
    uint16_t rtd_word(int channel) const;
    uint16_t tc_word(int channel) const;
    uint16_t analog_word(int channel) const;

    // The value of an object (little-endian bytes; empty when absent).
    std::vector<uint8_t> value(uint16_t index, uint8_t sub) const;
    uint32_t value_u32(uint16_t index, uint8_t sub) const;
    const std::vector<Request> &requests() const { return requests_; }
    void clear_requests() { requests_.clear(); }
    uint8_t nmt_state() const { return state_; }
    int resets() const { return resets_; }
    int alarm_resets() const { return alarm_resets_; }
    bool saved() const { return saved_; }
    uint32_t type_word() const;

private:
    struct Entry {
        std::vector<uint8_t> data;
        bool writable;
        bool text;
    };
    static void on_frame(const canbus::Frame &f, void *context);
    void handle(const canbus::Frame &f, uint32_t now);
    void sdo(const uint8_t *d, uint32_t now);
    void answer(const uint8_t a[8], uint32_t now, const Rule *rule);
    void abort(uint16_t index, uint8_t sub, uint32_t code, uint32_t now);
    void send(uint16_t cob, const uint8_t *data, uint8_t len);
    const Rule *rule_for(uint16_t index, uint8_t sub);
    void defaults();
    void send_data(uint32_t now);
    bool data_frame(int pdo, canbus::Frame &f) const;
    void on_sync(int port, uint64_t at_us);

    std::string bus_;
    int member_ = 0;
    int member2_ = -1;                 // the second port's, -1: none
    struct PortContext {
        Node *node;
        int port;
    };
    PortContext port_ctx_[2] = {{this, 1}, {this, 2}};
    bool link_off_[2] = {false, false};
    int reply_port_ = 0;               // the port a frame goes out on, 0: every port
    struct Due {
        uint32_t first;
        canbus::Frame second;
        int port;
    };
    uint8_t id_;
    Kind kind_;
    bool real_time_;
    std::map<std::pair<uint16_t, uint8_t>, Entry> od_;
    std::vector<Rule> rules_;
    std::vector<Request> requests_;
    std::vector<Due> pending_;   // frames due at a time, with their port
    std::mutex lock_;
    std::vector<std::pair<int, canbus::Frame>> inbox_;
    bool off_ = false;
    uint8_t state_ = 0;
    uint32_t boot_at_ = 0;
    bool boot_due_ = false;
    uint32_t next_heartbeat_ = 0;
    int resets_ = 0;
    int alarm_resets_ = 0;
    bool saved_ = false;
    // Segmented upload in progress.
    bool segmenting_ = false;
    uint16_t seg_index_ = 0;
    uint8_t seg_sub_ = 0;
    size_t seg_offset_ = 0;
    uint8_t seg_toggle_ = 0;
    bool seg_bad_toggle_ = false;
    // Inputs by channel and the next due time of each transmit PDO.
    std::vector<double> inputs_;
    uint32_t next_pdo_[4] = {};
    uint16_t outputs_ = 0;   // a binary output node's outputs, bit c-1 channel c
    uint16_t currents_[2] = {};   // an analog node's output currents, 1/1024 mA
    // Real-time node: SYNCs received (their times), slot messages due, and the time
    // each message was last sent at.
    std::vector<std::pair<int, uint64_t>> syncs_;
    struct SlotDue {
        uint64_t at;
        canbus::Frame frame;
        int port;
    };
    std::vector<SlotDue> slot_due_;
    uint64_t last_slot_[2][4] = {};
    bool slot_sent_[2][4] = {};
    // Overrides that survive a power-up.
    std::map<std::pair<uint16_t, uint8_t>, std::vector<uint8_t>> overrides_;
};

// ---- Nodes of the hardware settings file ---------------------------------------------
// A line "fxnode <id> kind=rtd|tc|tc_high|bi|bo|aio [bus=MSCAN0] [port=<code>] [ch<n>=<value>]
// [off_while=<file>] [rt=1] [bus2=<bus>] [link1_off_while=<file>]" puts a node on a bus: its node id 1..127, its kind, its
// answer to the port-number request (default 1: reached on its port 1), the
// starting inputs (RTD: ohms or "open", thermocouple: the EMF at the terminals in mV
// or "open", binary: 0 or 1, analog: "<mA>mA", "<V>V" or "open", and rb9=, rb10= the
// read-back offsets of the outputs in mA), and a file while which
// exists the node is off the bus (it powers up again when the file goes).
struct Setup {
    uint8_t id = 0;
    Kind kind = Kind::Rtd;
    std::string bus = "MSCAN0";
    uint8_t port = 1;
    std::vector<std::pair<int, double>> inputs;
    std::string off_file;
    bool real_time = false;   // rt=1: a node of a real-time network
    std::string bus2;          // bus2=<bus>: a redundant node's second port
    std::string link1_off_file;   // link1_off_while=<file>: port 1's link lost while it exists
};
// Checks one entry of the file; false with the reason.
bool setup_from_entry(const std::string &kind, long id, const std::vector<std::pair<std::string, std::string>> &values,
                      Setup &out, std::string &why);
// Replaces the nodes of an earlier file by these, which a thread of their own runs
// from now on.
void install(const std::vector<Setup> &nodes);

}  // namespace fxnode
