// A simulated CANopen I/O node (see fx_node_sim.h).

#include "fx_node_sim.h"

#include "BzTempTables.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <sys/stat.h>

namespace fxnode {

namespace {

// Plays CANopen I/O nodes on the simulated buses. A bus callback just queues frames under lock_;
// poll later hands them to handle, which carries out network commands, SDO requests and output
// PDOs against the object dictionary od_. Answers wait in pending_ until due, while input data
// goes out on timers or, for a real-time node, at an offset after each SYNC through poll_slots.
// For nodes of the settings file, setup_from_entry checks the values and install starts one thread
// that polls them all; the object dictionary and queues other than the inbox have no lock of their
// own.
constexpr uint8_t kBoot = 0x00, kStopped = 0x04, kOperational = 0x05, kPreOperational = 0x7F;

// SDO abort codes of CiA 301.
constexpr uint32_t kToggleNotAlternated = 0x05030000u;
constexpr uint32_t kBadCommand = 0x05040001u;
constexpr uint32_t kReadOnly = 0x06010002u;
constexpr uint32_t kNoObject = 0x06020000u;
constexpr uint32_t kLengthMismatch = 0x06070010u;
constexpr uint32_t kNoSubIndex = 0x06090011u;
constexpr uint32_t kCannotStore = 0x08000020u;

// Lowest byte first: le(0x191, 4) gives 91 01 00 00.
std::vector<uint8_t> le(uint32_t v, int size) {
    std::vector<uint8_t> out;
    for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

// Sets the length of inputs_. An analog node has 10: inputs 1 to 8, then the read-back offsets of
// its outputs 9 and 10.
int channels(Kind kind) {
    switch (kind) {
    case Kind::Analog: return 10;
    case Kind::BinaryIn:
    case Kind::BinaryOut: return 16;
    default: return 8;
    }
}

}  // namespace

// Used in the product code (0x1018 sub 2) and, shifted by 12 bits, in the type word 0x2000.
int type_code(Kind kind) {
    switch (kind) {
    case Kind::Rtd: return 1;
    case Kind::Thermocouple: return 2;
    case Kind::ThermocoupleHigh: return 3;
    case Kind::BinaryOut: return 4;
    case Kind::BinaryIn: return 5;
    case Kind::Analog: return 6;
    }
    return 0;
}

// The bus is given the address of port_ctx_, so a node must not move in memory until the
// destructor has detached it.
Node::Node(const std::string &bus, uint8_t id, Kind kind, bool real_time)
    : bus_(bus), id_(id), kind_(kind), real_time_(real_time), inputs_(static_cast<size_t>(channels(kind)), 0.0) {
    defaults();
    member_ = canbus::attach(bus, on_frame, &port_ctx_[0]);
}

Node::~Node() {
    canbus::detach(member_);
    if (member2_ >= 0) canbus::detach(member2_);
}

// A negative member2_ means there is no second port, so a second call changes nothing.
void Node::add_port(const std::string &bus) {
    if (member2_ < 0) member2_ = canbus::attach(bus, on_frame, &port_ctx_[1]);
}

void Node::set_link_off(int port, bool off) {
    if (port < 1 || port > 2) return;
    // on_frame reads these flags under the same lock.
    std::lock_guard<std::mutex> g(lock_);
    link_off_[port - 1] = off;
}

// Builds the dictionary from scratch at construction and at each power-up or reset, so values
// written by SDO fall back to their defaults and a master has to configure the node again. Input
// values are kept.
void Node::defaults() {
    od_.clear();
    outputs_ = 0;
    currents_[0] = currents_[1] = 0;
    auto ro = [&](uint16_t i, uint8_t s, std::vector<uint8_t> v) { od_[{i, s}] = {std::move(v), false, false}; };
    auto rw = [&](uint16_t i, uint8_t s, std::vector<uint8_t> v) { od_[{i, s}] = {std::move(v), true, false}; };
    auto text = [&](uint16_t i, const char *t) {
        // The last flag marks text, which sdo sends in segments even when it would fit in four
        // bytes.
        od_[{i, 0}] = {std::vector<uint8_t>(t, t + std::strlen(t)), false, true};
    };
    ro(0x1000, 0, le(0x00000191u, 4));
    ro(0x1001, 0, le(0, 1));
    text(0x1008, "FX I/O node (simulated)");
    text(0x100A, real_time_ ? "Simulator rev B" : "rev B 1.04");
    ro(0x1010, 0, le(1, 1));
    rw(0x1010, 1, le(1, 4));
    rw(0x1017, 0, le(100, 2));
    ro(0x1018, 0, le(4, 1));
    ro(0x1018, 1, le(0x00000321u, 4));
    ro(0x1018, 2, le(0x00100000u + static_cast<uint32_t>(type_code(kind_)), 4));
    ro(0x1018, 3, le(0x00020001u, 4));
    // The node id makes the serial numbers differ: node 5 has 0x00A00005.
    ro(0x1018, 4, le(0x00A00000u + id_, 4));
    for (uint16_t i = 0; i < 4; ++i) {
        rw(static_cast<uint16_t>(0x1400 + i), 5, le(0, 2));
        // An event timer of 0 sends nothing, so a node that is not real-time stays silent until a
        // period is written here.
        rw(static_cast<uint16_t>(0x1800 + i), 5, le(0, 2));
    }
    ro(0x2000, 0, le(type_word(), 4));
    ro(0x2212, 0, le(31, 1));
    rw(0x2264, 1, le(1, 1));
    ro(0x2264, 2, le(0x11, 1));
    if (real_time_) {
        rw(0x1006, 0, le(0, 4));
        for (uint16_t i = 0x226A; i <= 0x226D; ++i) {
            // Sub 1 is a message's period in ms and sub 2 its offset from the SYNC in
            // microseconds; on_sync reads both, and period 0 turns the message off.
            rw(i, 1, le(0, 2));
            rw(i, 2, le(0, 2));
        }
    }
    const int n = channels(kind_);
    const bool tc = kind_ == Kind::Thermocouple || kind_ == Kind::ThermocoupleHigh;
    if (tc || kind_ == Kind::Rtd) {
        ro(0x2269, 0, le(static_cast<uint32_t>(n), 1));
        ro(0x6430, 0, le(static_cast<uint32_t>(n), 1));
        for (int c = 1; c <= n; ++c) {
            rw(0x2269, static_cast<uint8_t>(c), le(0, 1));
            rw(0x6430, static_cast<uint8_t>(c), le(0, 4));
        }
    }
    if (tc) {
        ro(0x2266, 0, le(static_cast<uint32_t>(n), 1));
        ro(0x2268, 0, le(static_cast<uint32_t>(n), 1));
        for (int c = 1; c <= n; ++c) {
            rw(0x2266, static_cast<uint8_t>(c), le(0, 1));
            // Cold junction in 1/128 degree, different for each channel: channel 1 has 2501, about
            // 19.54 degrees C.
            ro(0x2268, static_cast<uint8_t>(c), le(2500u + static_cast<uint32_t>(c), 2));
        }
    }
    // Comes last so that values given through the setters replace the defaults after each reset.
    for (const auto &o : overrides_) od_[o.first].data = o.second;
}

// An override is read back lowest byte first. Otherwise the word is composed: a real-time
// thermocouple node gives 0x80000000 + (2 << 12) + 1 = 0x80002001.
uint32_t Node::type_word() const {
    auto it = overrides_.find({0x2000, 0});
    if (it != overrides_.end()) {
        uint32_t v = 0;
        for (size_t i = 0; i < it->second.size() && i < 4; ++i) v |= static_cast<uint32_t>(it->second[i]) << (8 * i);
        return v;
    }
    return (real_time_ ? 0x80000000u : 0u) + (static_cast<uint32_t>(type_code(kind_)) << 12) + 1u;
}

void Node::set_identity(uint32_t vendor, uint32_t product, uint32_t revision, uint32_t serial) {
    const uint32_t v[4] = {vendor, product, revision, serial};
    for (uint8_t s = 1; s <= 4; ++s) {
        // Written to both maps: overrides_ makes the value outlast a reset, od_ puts it in force
        // now.
        overrides_[{0x1018, s}] = le(v[s - 1], 4);
        od_[{0x1018, s}].data = le(v[s - 1], 4);
    }
}

void Node::set_type_word(uint32_t word) {
    overrides_[{0x2000, 0}] = le(word, 4);
    od_[{0x2000, 0}].data = le(word, 4);
}

void Node::set_text(uint16_t index, const std::string &text) {
    overrides_[{index, 0}] = std::vector<uint8_t>(text.begin(), text.end());
    od_[{index, 0}] = {std::vector<uint8_t>(text.begin(), text.end()), false, true};
}

// On a node with two ports, poll replaces this value with the port of each request it handles.
void Node::set_port(uint8_t port_code) {
    overrides_[{0x2264, 2}] = le(port_code, 1);
    od_[{0x2264, 2}].data = le(port_code, 1);
}

std::vector<uint8_t> Node::value(uint16_t index, uint8_t sub) const {
    auto it = od_.find({index, sub});
    return it == od_.end() ? std::vector<uint8_t>{} : it->second.data;
}

// An absent object reads as 0, which the callers take as switched off; of longer data the first
// four bytes count.
uint32_t Node::value_u32(uint16_t index, uint8_t sub) const {
    const auto v = value(index, sub);
    uint32_t out = 0;
    for (size_t i = 0; i < v.size() && i < 4; ++i) out |= static_cast<uint32_t>(v[i]) << (8 * i);
    return out;
}

// Leaves the node in the boot state, where handle ignores SDO and state commands, until poll finds
// boot_at_ reached. A transfer under way and answers not yet sent are dropped.
void Node::power_up(uint32_t now_ms, uint32_t boot_ms) {
    defaults();
    state_ = kBoot;
    segmenting_ = false;
    pending_.clear();
    boot_due_ = true;
    boot_at_ = now_ms + boot_ms;
    // Makes each message due at once when the node becomes operational.
    for (uint32_t &t : next_pdo_) t = now_ms;
    slot_due_.clear();
    for (auto &row : slot_sent_)
        for (bool &sent : row) sent = false;
}

void Node::set_off_bus(bool off, uint32_t now_ms) {
    if (off == off_) return;
    // Set before the inbox is cleared below: on_frame tests it under lock_, so no frame can slip
    // in after the clearing.
    off_ = off;
    if (off) {
        pending_.clear();
        boot_due_ = false;
        state_ = kBoot;
        std::lock_guard<std::mutex> g(lock_);
        inbox_.clear();
        syncs_.clear();
    } else {
        // Coming back counts as a power-up, with a boot-up message and default values.
        power_up(now_ms);
    }
}

// The fixed start gives all nodes and run_nodes one common time base, so SYNC arrival times and
// the time passed to poll_slots can be compared.
uint64_t Node::sync_us() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
}

// Called by the bus, so it does no more than queue the frame; the work is left to poll and
// poll_slots.
void Node::on_frame(const canbus::Frame &f, void *context) {
    const PortContext *pc = static_cast<const PortContext *>(context);
    Node *n = pc->node;
    std::lock_guard<std::mutex> g(n->lock_);
    if (n->off_ || n->link_off_[pc->port - 1]) return;
    // A real-time node times its messages from the SYNC's arrival.
    if (n->real_time_ && (f.can_id & 0x7FFu) == 0x080u && f.len == 0) n->syncs_.push_back({pc->port, sync_us()});
    // A SYNC lands here as well, and handle passes over it.
    n->inbox_.push_back({pc->port, f});
}

void Node::on_sync(int port, uint64_t at) {
    if (state_ != kOperational) return;
    for (int k = 0; k < 4; ++k) {
        const uint32_t period_ms = value_u32(static_cast<uint16_t>(0x226A + k), 1);
        const uint32_t offset_us = value_u32(static_cast<uint16_t>(0x226A + k), 2);
        if (period_ms == 0) continue;
        const uint64_t period = 1000ull * period_ms;
        bool &sent = slot_sent_[port - 1][k];
        uint64_t &last = last_slot_[port - 1][k];
        // A SYNC counts as due from three quarters of the period on. With a 10 ms period and a
        // SYNC each 5 ms, the one at 5 ms is skipped, and one that arrives at 9.8 ms instead of 10
        // is still answered.
        if (sent && at + period / 4 < last + period) continue;
        // Message k of the node is TPDO k+2 of an RTD or thermocouple node (their
        // channel messages), TPDO 1 of a binary node (message 2 of an output node is
        // the period of its outputs, which it receives); of an analog node TPDO 2
        // and 3 (inputs 1..4, 5..8) and TPDO 4 (the read-back), its message 4 the
        // period of its outputs.
        const bool eight = kind_ == Kind::Rtd || kind_ == Kind::Thermocouple || kind_ == Kind::ThermocoupleHigh;
        const bool analog = kind_ == Kind::Analog;
        const int pdo = eight || analog ? k + 1 : k;
        const bool sends = analog ? k <= 2 : eight ? k <= 1 : k == 0;
        canbus::Frame f;
        if (!sends || !data_frame(pdo, f)) continue;
        sent = true;
        // Holds the SYNC's arrival and not the sending time, so the offset does not shift the
        // period.
        last = at;
        // The data is fixed now, at the SYNC, and sent once the offset has passed, on the port
        // where the SYNC came in.
        slot_due_.push_back({at + offset_us, f, port});
    }
}

void Node::poll_slots(uint64_t now) {
    std::vector<std::pair<int, uint64_t>> syncs;
    {
        std::lock_guard<std::mutex> g(lock_);
        // Takes the whole list in one swap, so on_frame waits for lock_ only briefly.
        syncs.swap(syncs_);
    }
    if (off_) {
        slot_due_.clear();
        return;
    }
    for (const auto &t : syncs) on_sync(t.first, t.second);
    for (size_t i = 0; i < slot_due_.size();) {
        if (now >= slot_due_[i].at) {
            const canbus::Frame f = slot_due_[i].frame;
            reply_port_ = slot_due_[i].port;
            // Removed before sending; i stays put because the next entry moves into this place.
            slot_due_.erase(slot_due_.begin() + static_cast<long>(i));
            send(static_cast<uint16_t>(f.can_id), f.data, f.len);
            reply_port_ = 0;
        } else {
            ++i;
        }
    }
}

void Node::send(uint16_t cob, const uint8_t *data, uint8_t len) {
    if (off_) return;
    canbus::Frame f;
    f.can_id = cob;
    f.len = len;
    if (len > 0) std::memcpy(f.data, data, len);
    bool lost[2];
    {
        // The flags are copied so that lock_ is free again before canbus::send is entered.
        std::lock_guard<std::mutex> g(lock_);
        lost[0] = link_off_[0];
        lost[1] = link_off_[1];
    }
    // reply_port_ 0 means both ports, 1 or 2 just that one.
    if ((reply_port_ == 0 || reply_port_ == 1) && !lost[0]) canbus::send(member_, f);
    if ((reply_port_ == 0 || reply_port_ == 2) && member2_ >= 0 && !lost[1]) canbus::send(member2_, f);
}

void Node::poll(uint32_t now) {
    std::vector<std::pair<int, canbus::Frame>> frames;
    {
        std::lock_guard<std::mutex> g(lock_);
        frames.swap(inbox_);
    }
    // Frames already taken from the inbox are dropped when the node is off the bus.
    if (off_) return;
    for (const auto &f : frames) {
        // A node with two ports answers on the port of the request, and tells it.
        reply_port_ = member2_ >= 0 ? f.first : 0;
        // Set before handle, so a read of 0x2264 sub 2 returns the port on which that very request
        // arrived.
        if (member2_ >= 0) od_[{0x2264, 2}].data = le(static_cast<uint32_t>(f.first), 1);
        handle(f.second, now);
        reply_port_ = 0;
    }
    // The signed difference stays right when the 32-bit millisecond count wraps: now = 5 against
    // boot_at_ = 0xFFFFFFFB gives 10, so it is due.
    if (boot_due_ && static_cast<int32_t>(now - boot_at_) >= 0) {
        boot_due_ = false;
        state_ = kPreOperational;
        const uint8_t boot = 0x00;
        send(static_cast<uint16_t>(0x700 + id_), &boot, 1);
        // Due at once, so the first heartbeat follows the boot-up message in this same poll.
        next_heartbeat_ = now;
    }
    // Runs after the inbox, so an answer without delay leaves in the poll that handled its
    // request. A late one stays queued and later answers can overtake it.
    for (size_t i = 0; i < pending_.size();) {
        if (static_cast<int32_t>(now - pending_[i].first) >= 0) {
            const canbus::Frame f = pending_[i].second;
            reply_port_ = pending_[i].port;
            pending_.erase(pending_.begin() + static_cast<long>(i));
            send(static_cast<uint16_t>(f.can_id), f.data, f.len);
            reply_port_ = 0;
        } else {
            ++i;
        }
    }
    // Looked up at each poll, so a new heartbeat time counts from the next beat on, and 0 stops
    // it.
    const uint32_t period = value_u32(0x1017, 0);
    if (state_ != kBoot && period > 0 && static_cast<int32_t>(now - next_heartbeat_) >= 0) {
        send(static_cast<uint16_t>(0x700 + id_), &state_, 1);
        // Counted from now and not from the due time, so a late poll does not cause a burst of
        // heartbeats.
        next_heartbeat_ = now + period;
    }
    // A real-time node sends its data from poll_slots instead.
    if (state_ == kOperational && !real_time_) send_data(now);
}

namespace {

// Callendar-Van Dusen: R/R0 at t degrees C, and its inverse by bisection.
struct Cvd {
    double a, b, c;
};
constexpr Cvd kAlpha392 = {3.9787e-3, -5.8686e-7, -4.167e-12};
constexpr Cvd kAlpha385 = {3.9083e-3, -5.775e-7, -4.183e-12};
// At 100 degrees with kAlpha385 the ratio is 1 + 0.39083 - 0.005775 = 1.385055. The cubic term
// applies below 0 degrees only.
double cvd_ratio(const Cvd &k, double t) {
    double r = 1.0 + k.a * t + k.b * t * t;
    if (t < 0.0) r += k.c * (t - 100.0) * t * t * t;
    return r;
}
// Relies on the ratio rising over the whole span from -250 to 900. A ratio outside it ends at the
// nearer limit, and 80 halvings go beyond the precision of a double.
double cvd_temperature(const Cvd &k, double ratio) {
    double lo = -250.0, hi = 900.0;
    for (int i = 0; i < 80; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (cvd_ratio(k, mid) < ratio) lo = mid;
        else hi = mid;
    }
    return 0.5 * (lo + hi);
}
// Rounds and limits to a 15-bit two's complement number, so -1 is 0x7FFF. Bit 15 stays clear
// because the words use 0x8000 for a channel fault.
uint16_t word_of(double v) {
    long n = std::lround(v);
    if (n > 16383) n = 16383;
    if (n < -16384) n = -16384;
    return static_cast<uint16_t>(static_cast<uint32_t>(n) & 0x7FFFu);
}

}  // namespace

// The unit depends on the kind: ohms, mV, counts, or 0 and 1. A channel outside the node's range
// is ignored.
void Node::set_input(int channel, double value) {
    if (channel >= 1 && channel <= static_cast<int>(inputs_.size())) inputs_[static_cast<size_t>(channel - 1)] = value;
}

// A thermocouple channel's word as the node's configuration asks (0x2269 the type:
// 0 K, 1 J, 2 T, 3 B, 4 E, 5 N, 6 R, 7 S; 0x6430 the units): unit byte 0x26 the EMF
// at the terminals in steps of 2^-17 V (E, J), 2^-18 V (K, N), 2^-20 V (B) or
// 2^-19 V (others); else degrees C in 1/16 (E, T) or 1/8 degree, compensated by the
// channel's cold junction (0x2268, 1/128 degree) through the controller's own
// thermocouple segment tables. A type the tables lack (B) in degrees, or an open
// thermocouple, reports the channel fault.
uint16_t Node::tc_word(int channel) const {
    if (channel < 1 || channel > static_cast<int>(inputs_.size())) return 0;
    const double mv = inputs_[static_cast<size_t>(channel - 1)];
    // NaN marks an open thermocouple, as every real number is a possible EMF.
    if (std::isnan(mv)) return 0x8000u;
    // The mask keeps the type within the eight entries of the tables below.
    const uint32_t type = value_u32(0x2269, static_cast<uint8_t>(channel)) & 7u;
    // The unit byte sits in bits 16 to 23 of the object.
    const uint32_t units = (value_u32(0x6430, static_cast<uint8_t>(channel)) >> 16) & 0xFFu;
    if (units == 0x26) {
        static const int shift[8] = {18, 17, 19, 20, 17, 18, 19, 19};
        // For type K, 10 mV gives 0.01 x 262144, rounded to 2621.
        return word_of(mv / 1000.0 * static_cast<double>(1u << shift[type]));
    }
    // Rows of the segment tables: E, J, K, N, R, S, T.
    static const int row[8] = {2, 1, 6, -1, 0, 3, 4, 5};
    const int r = row[type];
    if (r < 0) return 0x8000u;
    const float cj = static_cast<float>(value_u32(0x2268, static_cast<uint8_t>(channel))) / 128.0f;
    // Nearest segment of the cold junction table: 19.54 degrees gives 59.54 / 1.953126 = 30.48, so
    // segment 30. The next line holds a junction beyond the table at its end segments.
    int ci = static_cast<int>(std::lround((cj + 40.0f) / 1.953126f));
    ci = ci < 0 ? 0 : ci > 63 ? 63 : ci;
    const float cj_counts = cj * CJgain[r][ci] + CJoffset[r][ci];
    // The tables work in counts with zero at 8192 and 500 counts per mV, so 10 mV adds 5000; the
    // cold junction is added in the same counts.
    const int counts = static_cast<int>(std::lround(8192.0 + 500.0 * mv + static_cast<double>(cj_counts)));
    const float q = static_cast<float>(counts - TCindexOffset[r]) / TCindexGain[r];
    // Adding or taking half before the cast rounds to the nearest segment on either side of zero.
    int i = static_cast<int>(q < 0.0f ? q - 0.5f : q + 0.5f);
    i = i < 0 ? 0 : i > 63 ? 63 : i;
    const double t = static_cast<double>(static_cast<float>(counts) * TCgain[r][i] + TCoffset[r][i]);
    // 100 degrees is 1600 for types T and E and 800 for the others.
    return word_of(t * ((type == 2 || type == 4) ? 16.0 : 8.0));
}

uint16_t Node::analog_word(int channel) const {
    if (channel < 1 || channel > 8) return 0;
    // Already in counts, since setup_from_entry has scaled mA and V; a negative value is an open
    // input.
    const double w = inputs_[static_cast<size_t>(channel - 1)];
    if (w < 0.0) return 0x8000u;
    return static_cast<uint16_t>(std::lround(w) & 0x7FFF);
}

uint16_t Node::rtd_word(int channel) const {
    if (channel < 1 || channel > static_cast<int>(inputs_.size())) return 0;
    const double ohms = inputs_[static_cast<size_t>(channel - 1)];
    if (ohms < 0.0) return 0x8000u;
    // Bit 0 chooses the curve and bit 1 the element's resistance at 0 degrees, 100 or 200 ohms.
    const uint32_t device = value_u32(0x2269, static_cast<uint8_t>(channel)) & 3u;
    const uint32_t units = (value_u32(0x6430, static_cast<uint8_t>(channel)) >> 16) & 0xFFu;
    const double r0 = device >= 2 ? 200.0 : 100.0;
    // Resistance in 1/32 ohm, or 1/16 for a 200 ohm element: 110 ohms on a 100 ohm element is
    // 3520.
    if (units == 0x28) return word_of(ohms * (r0 == 100.0 ? 32.0 : 16.0));
    // For device 1, 138.5055 ohms is a ratio of 1.385055, so 100 degrees and the word 1600.
    return word_of(16.0 * cvd_temperature((device & 1u) ? kAlpha385 : kAlpha392, ohms / r0));
}

// Builds the frame of transmit PDO k + 1, with k counted from 0. Returns false, with f emptied,
// when this kind of node has no such message.
bool Node::data_frame(int k, canbus::Frame &f) const {
    f = canbus::Frame{};
    uint8_t *d = f.data;
    if (kind_ == Kind::BinaryIn && k == 0) {
        for (int c = 0; c < 16; ++c)
            if (inputs_[static_cast<size_t>(c)] != 0.0) d[c / 8] = static_cast<uint8_t>(d[c / 8] | (1u << (c % 8)));
        f.can_id = 0x180u + id_;
        // The third byte stays 0 from the clearing of f.
        f.len = 3;
    } else if (kind_ == Kind::Rtd && (k == 1 || k == 2)) {
        for (int i = 0; i < 4; ++i) {
            // k = 1 covers channels 1 to 4 and k = 2 covers 5 to 8.
            const uint16_t w = rtd_word(4 * (k - 1) + i + 1);
            d[2 * i] = static_cast<uint8_t>(w);
            d[2 * i + 1] = static_cast<uint8_t>(w >> 8);
        }
        // For node 5 and k = 1 the identifier is 0x180 + 0x100 + 5 = 0x285.
        f.can_id = 0x180u + 0x100u * static_cast<uint32_t>(k) + id_;
        f.len = 8;
    } else if ((kind_ == Kind::Thermocouple || kind_ == Kind::ThermocoupleHigh) && (k == 1 || k == 2)) {
        for (int i = 0; i < 4; ++i) {
            const uint16_t w = tc_word(4 * (k - 1) + i + 1);
            d[2 * i] = static_cast<uint8_t>(w);
            d[2 * i + 1] = static_cast<uint8_t>(w >> 8);
        }
        f.can_id = 0x180u + 0x100u * static_cast<uint32_t>(k) + id_;
        f.len = 8;
    } else if (kind_ == Kind::Analog && (k == 1 || k == 2)) {
        // The inputs' words as set, channels 1..4 and 5..8.
        for (int i = 0; i < 4; ++i) {
            const uint16_t w = analog_word(4 * (k - 1) + i + 1);
            d[2 * i] = static_cast<uint8_t>(w);
            d[2 * i + 1] = static_cast<uint8_t>(w >> 8);
        }
        f.can_id = 0x180u + 0x100u * static_cast<uint32_t>(k) + id_;
        f.len = 8;
    } else if (kind_ == Kind::Analog && k == 3) {
        // The currents of channels 9 and 10 as the node measures them: the outputs
        // received, each shifted by its read-back offset (mA), in 1/1024 mA.
        for (int i = 0; i < 2; ++i) {
            // An output of 12 mA is 12288; a read-back offset of 0.5 mA adds 512, which gives
            // 12800.
            long w = static_cast<long>(currents_[i]) + std::lround(inputs_[static_cast<size_t>(8 + i)] * 1024.0);
            w = w < 0 ? 0 : w > 0xFFFF ? 0xFFFF : w;
            d[2 * i] = static_cast<uint8_t>(w);
            d[2 * i + 1] = static_cast<uint8_t>(w >> 8);
        }
        f.can_id = 0x180u + 0x100u * static_cast<uint32_t>(k) + id_;
        f.len = 4;
    } else if (kind_ == Kind::BinaryOut && k == 0) {
        // The read-back of the outputs, active low: a channel that is on reads 0.
        const uint16_t w = static_cast<uint16_t>(~outputs_);
        d[0] = static_cast<uint8_t>(w);
        d[1] = static_cast<uint8_t>(w >> 8);
        f.can_id = 0x180u + id_;
        f.len = 2;
    } else {
        return false;
    }
    return true;
}

void Node::send_data(uint32_t now) {
    for (int k = 0; k < 4; ++k) {
        const uint32_t timer = value_u32(static_cast<uint16_t>(0x1800 + k), 5);
        // Timer 0 is off; the signed difference again allows for the millisecond count wrapping.
        if (timer == 0 || static_cast<int32_t>(now - next_pdo_[k]) < 0) continue;
        next_pdo_[k] = now + timer;
        canbus::Frame f;
        if (data_frame(k, f)) send(static_cast<uint16_t>(f.can_id), f.data, f.len);
    }
}

void Node::handle(const canbus::Frame &f, uint32_t now) {
    // The node uses 11-bit data frames only; extended and remote frames are dropped.
    if (f.can_id & (canbus::kEffFlag | canbus::kRtrFlag)) return;
    const uint32_t cob = f.can_id & 0x7FFu;
    // Node number 0 in the second byte addresses all nodes.
    if (cob == 0x000 && f.len == 2 && (f.data[1] == id_ || f.data[1] == 0)) {
        switch (f.data[0]) {
        // State commands have no effect until the boot-up message has gone out.
        case 0x01: if (state_ != kBoot) state_ = kOperational; break;
        case 0x02: if (state_ != kBoot) state_ = kStopped; break;
        case 0x80: if (state_ != kBoot) state_ = kPreOperational; break;
        case 0x81:   // reset node: application and communication
        case 0x82:   // reset communication
            ++resets_;
            // Both kinds of reset take the same way here, including the return of the dictionary
            // to its defaults.
            power_up(now);
            break;
        case 0x83:   // the node's own command: clear latched alarms
            ++alarm_resets_;
            break;
        default: break;
        }
        return;
    }
    if (cob == 0x600u + id_ && f.len == 8 && state_ != kBoot && state_ != kStopped) sdo(f.data, now);
    // A binary output node takes its 16 outputs in its first receive PDO while
    // operational (a third byte, the sender's watchdog, is not kept).
    if (kind_ == Kind::BinaryOut && cob == 0x200u + id_ && f.len >= 2 && state_ == kOperational)
        outputs_ = static_cast<uint16_t>(f.data[0] | (f.data[1] << 8));
    // An analog node takes its two output currents (1/1024 mA) in its fourth receive
    // PDO, with the sender's watchdog byte after them.
    if (kind_ == Kind::Analog && cob == 0x500u + id_ && f.len >= 4 && state_ == kOperational) {
        currents_[0] = static_cast<uint16_t>(f.data[0] | (f.data[1] << 8));
        currents_[1] = static_cast<uint16_t>(f.data[2] | (f.data[3] << 8));
    }
}

// The first matching rule wins. A negative sub fits each sub-index, a negative times never runs
// out, and 0 is used up. The pointer refers into rules_, so it is good only until that list
// changes.
const Rule *Node::rule_for(uint16_t index, uint8_t sub) {
    for (auto &r : rules_) {
        if (r.index == index && (r.sub < 0 || r.sub == sub) && r.times != 0) {
            if (r.times > 0) --r.times;
            return &r;
        }
    }
    return nullptr;
}

// Queues an SDO answer, altered by the rule if there is one. a[1] to a[3] must hold index and
// sub-index, since the abort case reads them from there.
void Node::answer(const uint8_t a[8], uint32_t now, const Rule *rule) {
    canbus::Frame f;
    f.can_id = 0x580u + id_;
    f.len = 8;
    std::memcpy(f.data, a, 8);
    uint32_t at = now;
    if (rule != nullptr) {
        switch (rule->fault) {
        case Fault::Silent: return;
        case Fault::Late: at = now + rule->value; break;
        case Fault::Abort:
            abort(static_cast<uint16_t>(a[1] | (a[2] << 8)), a[3], rule->value, now);
            return;
        case Fault::OtherObject: f.data[3] = static_cast<uint8_t>(f.data[3] + 1); break;
        // Queues one copy here and the regular one below.
        case Fault::Twice: pending_.push_back({at, f, reply_port_}); break;
        // Nothing to alter yet: sdo has noted the fault and applies it to the segments that
        // follow.
        case Fault::BadToggle: break;
        }
    }
    // Keeps the request's port, so a delayed answer still leaves through it.
    pending_.push_back({at, f, reply_port_});
}

void Node::abort(uint16_t index, uint8_t sub, uint32_t code, uint32_t now) {
    canbus::Frame f;
    f.can_id = 0x580u + id_;
    f.len = 8;
    f.data[0] = 0x80;
    f.data[1] = static_cast<uint8_t>(index);
    f.data[2] = static_cast<uint8_t>(index >> 8);
    f.data[3] = sub;
    for (int i = 0; i < 4; ++i) f.data[4 + i] = static_cast<uint8_t>(code >> (8 * i));
    pending_.push_back({now, f, reply_port_});
    // Any abort ends a segmented upload, including one that sdo began just before a fault rule
    // turned its answer into an abort.
    segmenting_ = false;
}

void Node::sdo(const uint8_t *d, uint32_t now) {
    // The top three bits are the command: 0x40 gives 2, 0x60 gives 3, 0x23 gives 1.
    const int ccs = d[0] >> 5;
    const uint16_t index = static_cast<uint16_t>(d[1] | (d[2] << 8));
    const uint8_t sub = d[3];
    // Recorded before any check, so refused requests are listed too. A segment request carries no
    // index, so zeros are kept for it.
    requests_.push_back({ccs, ccs == 3 ? uint16_t{0} : index, ccs == 3 ? uint8_t{0} : sub});
    uint8_t a[8] = {};
    switch (ccs) {
    case 2: {   // initiate upload
        // Looked up before the object is, so a rule's count goes down even when the object turns
        // out to be missing.
        const Rule *rule = rule_for(index, sub);
        auto it = od_.find({index, sub});
        if (it == od_.end()) {
            // lower_bound finds the first entry at or after sub 0 of this index; if it has the
            // same index, the object exists and only the sub-index is missing.
            const bool any = od_.lower_bound({index, 0}) != od_.end() && od_.lower_bound({index, 0})->first.first == index;
            abort(index, sub, any ? kNoSubIndex : kNoObject, now);
            return;
        }
        const auto &v = it->second.data;
        a[1] = d[1];
        a[2] = d[2];
        a[3] = sub;
        if (v.size() <= 4 && !it->second.text) {
            // The count of unused bytes goes into bits 2 and 3: a two-byte value gives 0x43 | (2
            // << 2) = 0x4B.
            a[0] = static_cast<uint8_t>(0x43 | ((4 - v.size()) << 2));
            std::memcpy(a + 4, v.data(), v.size());
        } else {
            // Only the size is sent now; the data follows in answer to segment requests, which
            // rely on the fields set below.
            a[0] = 0x41;
            const uint32_t size = static_cast<uint32_t>(v.size());
            for (int i = 0; i < 4; ++i) a[4 + i] = static_cast<uint8_t>(size >> (8 * i));
            segmenting_ = true;
            seg_index_ = index;
            seg_sub_ = sub;
            seg_offset_ = 0;
            seg_toggle_ = 0;
            seg_bad_toggle_ = rule != nullptr && rule->fault == Fault::BadToggle;
        }
        answer(a, now, rule);
        return;
    }
    case 3: {   // upload segment
        const uint8_t t = (d[0] >> 4) & 1u;
        if (!segmenting_) {
            abort(0, 0, kBadCommand, now);
            return;
        }
        // A repeated or skipped segment shows as a wrong toggle bit and ends the transfer.
        if (t != seg_toggle_) {
            abort(seg_index_, seg_sub_, kToggleNotAlternated, now);
            return;
        }
        const auto &v = od_[{seg_index_, seg_sub_}].data;
        // The 23 characters of the default device name go out as 7, 7, 7 and 2 bytes.
        const size_t n = v.size() - seg_offset_ > 7 ? 7 : v.size() - seg_offset_;
        const bool last = seg_offset_ + n >= v.size();
        // Just the bit sent is flipped; seg_toggle_ goes on as normal, so the client's next
        // request is judged by the right value.
        const uint8_t toggle = seg_bad_toggle_ ? static_cast<uint8_t>(t ^ 1u) : t;
        // For that last segment of 2 bytes the toggle is 1, so the byte is 0x10 | (5 << 1) | 1 =
        // 0x1B.
        a[0] = static_cast<uint8_t>((toggle << 4) | ((7 - n) << 1) | (last ? 1u : 0u));
        std::memcpy(a + 1, v.data() + seg_offset_, n);
        seg_offset_ += n;
        seg_toggle_ ^= 1u;
        if (last) segmenting_ = false;
        // No rule here: fault rules act on the start of an upload, not on its segments.
        answer(a, now, nullptr);
        return;
    }
    case 1: {   // initiate download, expedited only
        const Rule *rule = rule_for(index, sub);
        auto it = od_.find({index, sub});
        if (it == od_.end()) {
            abort(index, sub, kNoObject, now);
            return;
        }
        if (!it->second.writable) {
            abort(index, sub, kReadOnly, now);
            return;
        }
        // Bit 1 marks data carried in the request itself; a download in segments is refused.
        if (!(d[0] & 0x02)) {
            abort(index, sub, kBadCommand, now);
            return;
        }
        // Command 0x2B gives 4 - 2 = 2 bytes. Without bit 0 the client states no size and the
        // object's own size is taken.
        const size_t n = (d[0] & 0x01) ? 4u - ((d[0] >> 2) & 3u) : it->second.data.size();
        if (n != it->second.data.size()) {
            abort(index, sub, kLengthMismatch, now);
            return;
        }
        // Storing needs the four letters "save" as data, so a stray write cannot trigger it.
        if (index == 0x1010 && std::memcmp(d + 4, "save", 4) != 0) {
            abort(index, sub, kCannotStore, now);
            return;
        }
        // With an Abort or Silent rule the client sees the write fail, so the old value stays.
        // With the other faults the value is stored now, even if the answer comes late.
        if (rule == nullptr || (rule->fault != Fault::Abort && rule->fault != Fault::Silent)) {
            it->second.data.assign(d + 4, d + 4 + n);
            if (index == 0x1010) saved_ = true;
        }
        a[0] = 0x60;
        a[1] = d[1];
        a[2] = d[2];
        a[3] = sub;
        answer(a, now, rule);
        return;
    }
    // An abort gets no answer.
    case 4:   // abort from the client
        segmenting_ = false;
        return;
    default:
        abort(index, sub, kBadCommand, now);
        return;
    }
}

// ---- Nodes of the hardware settings file ---------------------------------------------

namespace {

// Base 0 also accepts hexadecimal with 0x and reads a leading 0 as octal: "010" is 8. The whole
// text must be used up, and out is untouched on failure.
bool whole_number(const std::string &t, long lo, long hi, long &out) {
    if (t.empty()) return false;
    char *end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 0);
    if (end == nullptr || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}
bool real_number(const std::string &t, double lo, double hi, double &out) {
    if (t.empty()) return false;
    char *end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // strtod accepts the words nan and inf, so they are refused here.
    if (end == nullptr || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// nodes and setups run in parallel: entry i of one belongs to entry i of the other.
struct Running {
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<Setup> setups;
    std::atomic<bool> stop{false};
    std::thread poller;
    bool real_time = false;
};
Running *g_running = nullptr;

void run_nodes(Running *r) {
    const auto start = std::chrono::steady_clock::now();
    // Done on the polling thread, so the time 0 agrees with the clock started above.
    for (size_t i = 0; i < r->nodes.size(); ++i) r->nodes[i]->power_up(0);
    while (!r->stop.load()) {
        const long now = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        for (size_t i = 0; i < r->nodes.size(); ++i) {
            const Setup &s = r->setups[i];
            Node &n = *r->nodes[i];
            struct stat st {};
            // The node is off the bus for as long as the named file exists; deleting it powers the
            // node up again.
            const bool off = !s.off_file.empty() && ::stat(s.off_file.c_str(), &st) == 0;
            n.set_off_bus(off, static_cast<uint32_t>(now));
            if (!s.link1_off_file.empty()) n.set_link_off(1, ::stat(s.link1_off_file.c_str(), &st) == 0);
            n.poll(static_cast<uint32_t>(now));
            // Slots use the microsecond clock that on_frame stamps SYNCs with, not the millisecond
            // count of this loop.
            if (n.real_time()) n.poll_slots(Node::sync_us());
        }
        // Real-time nodes answer in slots of a quarter millisecond and more.
        std::this_thread::sleep_for(std::chrono::microseconds(r->real_time ? 100 : 2000));
    }
}

}  // namespace

// Goes through the values twice: the kind is found first, because the channel range and the form
// of a channel's value depend on it, whatever the order on the line. out is cleared at the start,
// so after a failure it holds a partial setup.
bool setup_from_entry(const std::string &, long id, const std::vector<std::pair<std::string, std::string>> &values,
                      Setup &out, std::string &why) {
    if (id < 1 || id > 127) {
        why = "an I/O node's id must be 1 to 127";
        return false;
    }
    out = Setup{};
    out.id = static_cast<uint8_t>(id);
    bool kind_given = false;
    for (const auto &kv : values) {
        if (kv.first != "kind") continue;
        if (kv.second == "rtd") out.kind = Kind::Rtd;
        else if (kv.second == "bi") out.kind = Kind::BinaryIn;
        else if (kv.second == "bo") out.kind = Kind::BinaryOut;
        else if (kv.second == "tc") out.kind = Kind::Thermocouple;
        else if (kv.second == "tc_high") out.kind = Kind::ThermocoupleHigh;
        else if (kv.second == "aio") out.kind = Kind::Analog;
        else continue;
        // An unknown kind does not get this far and so ends in the error below.
        kind_given = true;
    }
    if (!kind_given) {
        why = "an I/O node needs kind=rtd, tc, tc_high, bi, bo or aio";
        return false;
    }
    const int n = channels(out.kind);
    for (const auto &kv : values) {
        const std::string &name = kv.first, &value = kv.second;
        long v = 0;
        double x = 0.0;
        if (name == "kind") continue;
        if (name == "bus") {
            const bool ok = value == "MSCAN0" || value == "MSCAN1" ||
                            (value.size() == 9 && value.compare(0, 8, "BOARDCAN") == 0 && value[8] >= '0' && value[8] <= '7');
            if (!ok) {
                why = "bad value for bus of an I/O node";
                return false;
            }
            out.bus = value;
        } else if (name == "port" && whole_number(value, 0, 255, v)) {
            out.port = static_cast<uint8_t>(v);
        } else if (name == "off_while" && !value.empty()) {
            out.off_file = value;
        } else if (out.kind == Kind::Analog && (name == "rb9" || name == "rb10")) {
            // A read-back offset in mA.
            if (!real_number(value, -25.0, 25.0, x)) {
                why = "bad value for " + name + " of an I/O node";
                return false;
            }
            out.inputs.push_back({name == "rb9" ? 9 : 10, x});
        } else if (out.kind == Kind::Analog && name.size() >= 3 && name.compare(0, 2, "ch") == 0 &&
                   whole_number(name.substr(2), 1, 8, v)) {
            // An input in mA ("12.5mA", 1024 counts per mA) or V ("7.25V", 2048 counts
            // per volt), or "open" (the channel fault).
            const size_t unit = value.size() >= 2 && value.compare(value.size() - 2, 2, "mA") == 0 ? 2
                                : !value.empty() && value.back() == 'V'                            ? 1
                                                                                                   : 0;
            // "12.5mA" leaves "12.5", which becomes 12800 counts, and "7.25V" becomes 14848. A
            // number without a unit is refused. The upper limits keep the counts within 15 bits.
            const std::string number = value.substr(0, value.size() - unit);
            if (value == "open") x = -1.0;
            else if (unit == 2 && real_number(number, 0.0, 31.9, x)) x *= 1024.0;
            else if (unit == 1 && real_number(number, 0.0, 15.9, x)) x *= 2048.0;
            else {
                why = "bad value for " + name + " of an I/O node";
                return false;
            }
            out.inputs.push_back({static_cast<int>(v), x});
        } else if (name == "rt" && (value == "0" || value == "1")) {
            out.real_time = value == "1";
        } else if (name == "link1_off_while" && !value.empty()) {
            out.link1_off_file = value;
        } else if (name == "bus2") {
            const bool ok = value == "MSCAN0" || value == "MSCAN1" ||
                            (value.size() == 9 && value.compare(0, 8, "BOARDCAN") == 0 && value[8] >= '0' && value[8] <= '7');
            if (!ok) {
                why = "bad value for bus2 of an I/O node";
                return false;
            }
            out.bus2 = value;
        } else if (name.size() >= 3 && name.compare(0, 2, "ch") == 0 && whole_number(name.substr(2), 1, n, v)) {
            const bool rtd = out.kind == Kind::Rtd;
            const bool tc = out.kind == Kind::Thermocouple || out.kind == Kind::ThermocoupleHigh;
            if (tc) {
                // The EMF at the terminals in mV, or an open thermocouple.
                if (value == "open") x = std::nan("");
                else if (!real_number(value, -100.0, 100.0, x)) {
                    why = "bad value for " + name + " of an I/O node";
                    return false;
                }
            } else if (rtd && value == "open") x = -1.0;
            else if (!(rtd ? real_number(value, 1.0, 1000.0, x) : (value == "0" || value == "1"))) {
                why = "bad value for " + name + " of an I/O node";
                return false;
            } else if (!rtd) x = value == "1" ? 1.0 : 0.0;
            // The channel was checked against 1 to n above, so set_input will accept it.
            out.inputs.push_back({static_cast<int>(v), x});
        } else {
            // A known name with a malformed value ends here as well, such as port=300.
            why = "an I/O node has no starting value \"" + name + "\" of that form";
            return false;
        }
    }
    return true;
}

// Replaces all running nodes; an empty list just stops the old ones.
void install(const std::vector<Setup> &nodes) {
    if (g_running != nullptr) {
        g_running->stop.store(true);
        // The thread works on this object, so it has to end before the delete.
        if (g_running->poller.joinable()) g_running->poller.join();
        delete g_running;
        g_running = nullptr;
    }
    if (nodes.empty()) return;
    g_running = new Running;
    g_running->setups = nodes;
    for (const Setup &s : nodes) {
        // Held by pointer, so a node keeps its address while the vector grows, as the bus
        // connection needs.
        auto node = std::make_unique<Node>(s.bus, s.id, s.kind, s.real_time);
        if (s.real_time) g_running->real_time = true;
        if (!s.bus2.empty()) node->add_port(s.bus2);
        node->set_port(s.port);
        for (const auto &in : s.inputs) node->set_input(in.first, in.second);
        g_running->nodes.push_back(std::move(node));
    }
    // Started last: the lists and inputs have no lock, so they must be complete before the thread
    // reads them.
    g_running->poller = std::thread(run_nodes, g_running);
}

}  // namespace fxnode
