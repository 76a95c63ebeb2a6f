// Simulated LON network-interface board (see lon_board.h).

#include "lon_board.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <vector>

#include "chassis_sim.h"
#include "vxhost.h"

namespace lonsim {
namespace {

// Plays a LON interface board that the host sees as a window of bus bytes. Host accesses arrive in
// on_read and on_write, and the processor's work is done in step, which runs during certain reads.
// Buffers change hands through descriptors in the control area, guarded by semaphores. Messages
// taken from output buffers become UDP frames to the peers or changes to the configuration tables;
// replies and incoming values wait in a queue for a free input buffer. The host must release reset
// and read the reset register until it shows 0 before anything moves.
constexpr int kCa = kControlArea;
// Buffers of the processor in the dual-ported RAM: priority output A and B,
// normal output A and B, input A and B.
constexpr std::array<int, 6> kBufferOffsets = {0x000, 0x100, 0x200, 0x300, 0x400, 0x500};
// A longer queued message is cut to this size when step copies it, so it cannot run into the next
// buffer.
constexpr int kInputBufferBytes = 0x100;
// Messages that arrive while the queue is full are dropped.
constexpr size_t kMaxPendingInput = 64;   // the processor's own input queue
constexpr int kMaxValue = 31;             // longest network-variable value
constexpr int kResetReads = 2;            // status reads that still show reset after release
constexpr uint8_t kResetNotification = 0x50;
constexpr uint8_t kMsgApplication = 1;
constexpr uint8_t kMsgNetMgmt = 2;
constexpr uint8_t kIncomingApp = 0x18;    // application message, incoming queue
constexpr uint8_t kResponseNetMgmt = 0x26;   // network management, response queue

// kHost is set when the host writes 0 to a free semaphore, kProcessor when set_semaphore_held
// takes it. step uses the output and input buffers while their semaphore is kFree.
enum Owner { kFree = 0, kHost = 1, kProcessor = 2 };

struct Board {
    // Guards every field below. The helpers that take a Board & expect it to be held; the exported
    // functions and the bus callbacks lock it.
    qxhost::HostMutex mu;
    bool attached = false;
    uint32_t base = 0;
    std::array<uint8_t, kDpRamBytes> ram{};
    std::array<int, 4> sema{};
    // Outlives a new placement: fresh_state gives these semaphores back to the processor.
    std::array<bool, 4> sema_held{};
    bool reset_asserted = true;
    bool reset_stuck = false;
    // Counted down by reads of the reset register, not by time.
    int reset_reads_left = 0;
    bool mute = false;
    bool downlink_busy = false;
    bool running = false;
    // For each output pair, priority then normal, which of buffers A and B is served next.
    std::array<int, 2> out_toggle{};
    int in_toggle = 0;
    // One waiting notification for the host; 0 means none.
    uint8_t uplink_pending = 0;
    std::deque<std::vector<uint8_t>> input;   // raw input-buffer contents
    // As used here: bytes 0 to 5 domain id, 6 subnet, 7 node, 8 length of the id.
    std::array<std::array<uint8_t, 15>, 2> domains{};
    std::array<bool, 2> domain_valid{};
    // As used here: bit 7 of byte 0 marks the entry as a group, bit 7 of byte 1 picks the domain,
    // and byte 4 is the group.
    std::array<std::array<uint8_t, 5>, 15> addresses{};
    // As used here: byte 0 holds the output flag (0x40) and the high selector bits, byte 1 the low
    // ones, and byte 2 the turnaround flag (0x80) and the address index.
    std::array<std::array<uint8_t, 3>, 10> nvs{};
    // -1 equals no request code, since codes are single bytes; a negative refused_index matches
    // every index.
    int refused_code = -1;
    int refused_index = -1;
    int capacity = 66;
    int sock = -1;
    int port = 0;
    std::vector<sockaddr_in> peers;
    // 0 means not chosen yet. It goes into each sent frame so that a board can drop its own.
    uint32_t id = 0;
    int local_commands = 0;
    uint8_t last_local = 0;
    int frames_sent = 0;
    int frames_received = 0;
    int frames_refused = 0;
};

// Made on first use and not deleted, so it stays valid for threads still running while the program
// exits.
Board &lon() {
    static Board *b = new Board;
    return *b;
}

// Takes "a.b.c.d:port" with a numeric IPv4 address; host names are refused. Port 0 is allowed,
// which lets the system choose one when binding.
bool parse_endpoint(const std::string &text, sockaddr_in *out) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    std::memset(out, 0, sizeof *out);
    out->sin_family = AF_INET;
    if (inet_pton(AF_INET, text.substr(0, colon).c_str(), &out->sin_addr) != 1) return false;
    char *end = nullptr;
    const long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (end == text.c_str() + colon + 1 || *end != '\0' || port < 0 || port > 65535) return false;
    out->sin_port = htons(static_cast<uint16_t>(port));
    return true;
}

void close_channel(Board &b) {
    if (b.sock >= 0) close(b.sock);
    b.sock = -1;
    b.port = 0;
    b.peers.clear();
}

// Closes the earlier channel first. An empty `bind` means a board without a network and counts as
// success.
bool open_channel(Board &b, const std::string &bind, const std::string &peers) {
    close_channel(b);
    if (bind.empty()) return true;
    sockaddr_in local{};
    if (!parse_endpoint(bind, &local)) {
        qxhost::console_printf("LON board: bad channel address '%s'\n", bind.c_str());
        return false;
    }
    // Non-blocking, because the channel is read during a bus access that must not wait.
    b.sock = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (b.sock < 0 || ::bind(b.sock, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        qxhost::console_printf("LON board: cannot bind the channel at '%s'\n", bind.c_str());
        close_channel(b);
        return false;
    }
    socklen_t len = sizeof local;
    // Reads back the real port, which differs from the requested one when that was 0.
    getsockname(b.sock, reinterpret_cast<sockaddr *>(&local), &len);
    b.port = ntohs(local.sin_port);
    size_t start = 0;
    // A bad peer is reported and skipped without failing the channel. The <= lets a trailing comma
    // yield one empty item, which is ignored.
    while (start <= peers.size() && !peers.empty()) {
        size_t comma = peers.find(',', start);
        if (comma == std::string::npos) comma = peers.size();
        sockaddr_in peer{};
        const std::string item = peers.substr(start, comma - start);
        if (!item.empty()) {
            if (parse_endpoint(item, &peer))
                b.peers.push_back(peer);
            else
                qxhost::console_printf("LON board: bad peer address '%s'\n", item.c_str());
        }
        start = comma + 1;
    }
    return true;
}

// Leaves the board in reset with empty RAM. The test switches (mute, stuck reset, busy downlink,
// refused request, capacity) keep their values.
void fresh_state(Board &b) {
    b.ram.fill(0);
    b.sema.fill(kFree);
    for (int k = 0; k < 4; ++k)
        if (b.sema_held[k]) b.sema[k] = kProcessor;
    b.reset_asserted = true;
    b.reset_reads_left = 0;
    b.running = false;
    b.input.clear();
    b.uplink_pending = 0;
}

// ---- The processor -------------------------------------------------------------
void come_up(Board &b) {
    // Output descriptors offered to the host, input descriptors kept.
    const int descriptors[6] = {kCa + 0, kCa + 3, kCa + 8, kCa + 11, kCa + 16, kCa + 19};
    // State 1 hands a descriptor to the host, 2 to the processor. The offset follows high byte
    // first: 0x500 is stored as 5, 0.
    for (int i = 0; i < 6; ++i) {
        b.ram[descriptors[i]] = static_cast<uint8_t>(i < 4 ? 1 : 2);
        b.ram[descriptors[i] + 1] = static_cast<uint8_t>(kBufferOffsets[i] >> 8);
        b.ram[descriptors[i] + 2] = static_cast<uint8_t>(kBufferOffsets[i] & 0xFF);
        // The first byte of a free output buffer tells the host how much it may write.
        if (i < 4) b.ram[kBufferOffsets[i]] = static_cast<uint8_t>(b.capacity);
    }
    b.ram[kCa + 24] = 0;
    b.ram[kCa + 25] = 0;
    b.out_toggle.fill(0);
    b.in_toggle = 0;
    b.input.clear();
    // The host sees this once step finds the uplink byte empty and its semaphore free.
    b.uplink_pending = b.mute ? 0 : kResetNotification;
    b.running = true;
}

void queue_input(Board &b, std::vector<uint8_t> raw) {
    if (b.input.size() < kMaxPendingInput) b.input.push_back(std::move(raw));
}

// An incoming message in host form (bytes 0 and 1 included) as the input
// buffer holds it: {length of command byte and message, command byte, message}.
std::vector<uint8_t> raw_of(const std::vector<uint8_t> &host) {
    // Bytes 0 and 1 are not part of the body: 18 host bytes give a body of 16, a length byte of 17
    // and 18 raw bytes.
    const size_t body = host.size() > 2 ? host.size() - 2 : 0;
    std::vector<uint8_t> raw(2 + body);
    raw[0] = static_cast<uint8_t>(body + 1);
    raw[1] = host.empty() ? 0 : host[0];
    for (size_t i = 0; i < body; ++i) raw[2 + i] = host[2 + i];
    return raw;
}

// Queues a value for input variable nv_index. It does not touch the RAM; step copies the message
// when a buffer is free.
void deliver_update(Board &b, int source_domain, uint8_t subnet, uint8_t node, int nv_index, const uint8_t *value,
                    int length) {
    std::vector<uint8_t> host(18 + length, 0);
    host[0] = kIncomingApp;
    host[1] = static_cast<uint8_t>(host.size() - 2);
    host[2] = 0x80;
    host[4] = static_cast<uint8_t>(length);
    host[5] = static_cast<uint8_t>(source_domain);
    host[6] = subnet;
    host[7] = static_cast<uint8_t>(node & 0x7F);
    host[16] = static_cast<uint8_t>(nv_index);
    std::memcpy(host.data() + 18, value, static_cast<size_t>(length));
    queue_input(b, raw_of(host));
}

// {0x41, 0x23, ...} has selector 0x123, and its 0x40 bit makes it an output.
int selector_of(const std::array<uint8_t, 3> &nv) { return ((nv[0] & 0x3F) << 8) | nv[1]; }
bool nv_is_output(const std::array<uint8_t, 3> &nv) { return (nv[0] & 0x40) != 0; }
bool nv_turnaround(const std::array<uint8_t, 3> &nv) { return (nv[2] & 0x80) != 0; }

// Frame layout: "LONF", sender id (4 bytes), id length at 8, domain id at 9 to 14, subnet 15, node
// 16, group 17, selector 18 and 19, value length 20, value from 21.
void take_frame(Board &b, const uint8_t *f, int n) {
    // Makes sure all fixed bytes are present before any is read.
    if (n < 21 || std::memcmp(f, "LONF", 4) != 0) return;
    uint32_t sender;
    std::memcpy(&sender, f + 4, 4);
    if (sender == b.id) return;
    const int idlen = f[8];
    const int length = f[20];
    // Bounds both lengths before they are used: idlen by its 6-byte field, the value by what
    // really arrived.
    if (idlen > 6 || length > kMaxValue || n < 21 + length) return;
    // Node 0 is no node address: a board hands its own updates back with
    // source node 0 (turnaround), so a frame from the channel that claims it
    // would pose as this node's own message.
    if ((f[16] & 0x7F) == 0) {
        ++b.frames_refused;
        return;
    }
    const int group = f[17];
    const int selector = ((f[18] & 0x3F) << 8) | f[19];
    // Returns after the first domain that matches and has the group, so a frame is not delivered
    // twice when both entries hold the same domain.
    for (int d = 0; d < 2; ++d) {
        if (!b.domain_valid[d] || b.domains[d][8] != idlen ||
            std::memcmp(b.domains[d].data(), f + 9, static_cast<size_t>(idlen)) != 0)
            continue;
        bool member = false;
        for (const auto &a : b.addresses)
            if ((a[0] & 0x80) && ((a[1] >> 7) & 1) == d && a[4] == group) member = true;
        if (!member) continue;
        bool taken = false;
        for (int j = 0; j < 10; ++j) {
            // Each input variable with this selector gets its own copy of the value.
            if (nv_is_output(b.nvs[j]) || selector_of(b.nvs[j]) != selector) continue;
            deliver_update(b, d, f[15], f[16], j, f + 21, length);
            taken = true;
        }
        // Counts frames, not deliveries: one frame that feeds three variables adds 1.
        if (taken) ++b.frames_received;
        return;
    }
}

// Called from step with the lock held.
void drain_channel(Board &b) {
    if (b.sock < 0) return;
    uint8_t frame[256];
    // The limit keeps a busy channel from holding up a bus read; the rest waits for the next step.
    for (int i = 0; i < 64; ++i) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(b.sock, frame, sizeof frame, MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&from), &len);
        if (n < 0) return;
        // A frame counts when both address and port match a configured peer; others are read and
        // dropped.
        bool known = false;
        for (const sockaddr_in &p : b.peers)
            if (p.sin_addr.s_addr == from.sin_addr.s_addr && p.sin_port == from.sin_port) known = true;
        if (known) take_frame(b, frame, static_cast<int>(n));
    }
}

void send_update(Board &b, const std::vector<uint8_t> &h) {
    // h: host form. Byte 2 bit 7 marks a network-variable update; byte 16 the
    // output variable's index, byte 4 the value length, the value from byte 18.
    if (h.size() < 18 || !(h[2] & 0x80)) return;
    const int index = h[16];
    const int length = h[4];
    if (index >= 10 || length > kMaxValue || h.size() < static_cast<size_t>(18 + length)) return;
    const auto &nv = b.nvs[index];
    if (!nv_is_output(nv)) return;
    const uint8_t *value = h.data() + 18;
    // Comes before the address and channel checks, so variables bound on this board are updated
    // even without a network.
    if (nv_turnaround(nv)) {
        for (int j = 0; j < 10; ++j)
            if (!nv_is_output(b.nvs[j]) && nv_turnaround(b.nvs[j]) && selector_of(b.nvs[j]) == selector_of(nv))
                deliver_update(b, 0, 0, 0, j, value, length);
    }
    // Index 15 lies outside the table of 15 entries and means no destination.
    const int ai = nv[2] & 0x0F;
    if (ai >= 15) return;
    const auto &a = b.addresses[ai];
    if (!(a[0] & 0x80)) return;
    const int d = (a[1] >> 7) & 1;
    if (!b.domain_valid[d] || b.sock < 0) return;
    std::vector<uint8_t> f(21 + length, 0);
    std::memcpy(f.data(), "LONF", 4);
    std::memcpy(f.data() + 4, &b.id, 4);
    // Capped at 6, the most that take_frame accepts.
    f[8] = b.domains[d][8] > 6 ? 6 : b.domains[d][8];
    std::memcpy(f.data() + 9, b.domains[d].data(), 6);
    f[15] = b.domains[d][6];
    f[16] = static_cast<uint8_t>(b.domains[d][7] & 0x7F);
    f[17] = a[4];
    f[18] = static_cast<uint8_t>(selector_of(nv) >> 8);
    f[19] = static_cast<uint8_t>(selector_of(nv) & 0xFF);
    f[20] = static_cast<uint8_t>(length);
    std::memcpy(f.data() + 21, value, static_cast<size_t>(length));
    // Each peer gets its own datagram, so one update to three peers adds 3 to frames_sent. A
    // failed send is neither counted nor repeated.
    for (const sockaddr_in &p : b.peers) {
        if (sendto(b.sock, f.data(), f.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr *>(&p), sizeof p) ==
            static_cast<ssize_t>(f.size()))
            ++b.frames_sent;
    }
}

// Queues a reply with `code` at host byte 16 and the data behind it. `data` may be null when
// length is 0.
void respond(Board &b, uint8_t code, const uint8_t *data, int length) {
    std::vector<uint8_t> host(17 + length, 0);
    host[0] = kResponseNetMgmt;
    host[1] = static_cast<uint8_t>(host.size() - 2);
    host[4] = static_cast<uint8_t>(1 + length);
    host[16] = code;
    if (length > 0) std::memcpy(host.data() + 17, data, static_cast<size_t>(length));
    queue_input(b, raw_of(host));
}

void net_management(Board &b, const std::vector<uint8_t> &h) {
    if (h.size() < 17) return;
    const uint8_t code = h[16];
    const int index = h.size() > 17 ? h[17] : -1;
    // Failure keeps the low five bits of the request, while the success codes below also set 0x20:
    // request 0x63 answers 0x23 or 0x03.
    const uint8_t failure = static_cast<uint8_t>(code & 0x1F);
    // Lets a test force a failure before any table is changed.
    if (code == b.refused_code && (b.refused_index < 0 || b.refused_index == index)) {
        respond(b, failure, nullptr, 0);
        return;
    }
    switch (code) {
    case 0x51: {   // query status
        const uint8_t status[2] = {0, 0};
        respond(b, 0x31, status, 2);
        return;
    }
    case 0x63:   // update domain
        // 33 bytes are the 18 before the entry plus its 15. The address and variable updates below
        // check 18 + 5 and 18 + 3 in the same way.
        if (index >= 0 && index < 2 && h.size() >= 33) {
            std::memcpy(b.domains[index].data(), h.data() + 18, 15);
            b.domain_valid[index] = true;
            respond(b, 0x23, nullptr, 0);
            return;
        }
        break;
    case 0x6A:   // query domain
        if (index >= 0 && index < 2) {
            respond(b, 0x2A, b.domains[index].data(), 15);
            return;
        }
        break;
    case 0x66:   // update address
        if (index >= 0 && index < 15 && h.size() >= 23) {
            std::memcpy(b.addresses[index].data(), h.data() + 18, 5);
            respond(b, 0x26, nullptr, 0);
            return;
        }
        break;
    case 0x6B:   // update network-variable configuration
        if (index >= 0 && index < 10 && h.size() >= 21) {
            std::memcpy(b.nvs[index].data(), h.data() + 18, 3);
            respond(b, 0x2B, nullptr, 0);
            return;
        }
        break;
    default:
        break;
    }
    // Reached by unknown codes, bad indexes and short requests, so each of them still gets an
    // answer.
    respond(b, failure, nullptr, 0);
}

// Rebuilds the host form from the buffer: bytes {3, 0x12, x, y} become {0x12, 2, x, y}, which is
// an application message. Offsets wrap at 0xFFF.
void take_output(Board &b, int buffer_offset) {
    const int start = buffer_offset & 0xFFF;
    const int total = b.ram[start];   // length + 1
    if (total < 1) return;
    std::vector<uint8_t> h;
    h.push_back(b.ram[(start + 1) & 0xFFF]);
    h.push_back(static_cast<uint8_t>(total - 1));
    for (int i = 0; i < total - 1; ++i) h.push_back(b.ram[(start + 2 + i) & 0xFFF]);
    const int command = h[0] >> 4;
    if (command == kMsgApplication)
        send_update(b, h);
    else if (command == kMsgNetMgmt)
        net_management(b, h);
}

// The caller holds the lock. Incoming frames are read first, so they can reach an input buffer in
// the same step.
void step(Board &b) {
    if (!b.running || b.reset_asserted) return;
    drain_channel(b);
    if (!b.downlink_busy && b.sema[2] != kHost && b.ram[kCa + 24] != 0) {
        b.last_local = b.ram[kCa + 24];
        ++b.local_commands;
        // Clearing the byte tells the host that the command was taken; while the downlink is set
        // busy it stays in place.
        b.ram[kCa + 24] = 0;
    }
    if (b.sema[0] == kFree) {
        const int pairs[2][2] = {{kCa + 0, kCa + 3}, {kCa + 8, kCa + 11}};
        // The priority pair goes before the normal pair, with at most both buffers of a pair per
        // step.
        for (int p = 0; p < 2; ++p) {
            for (int n = 0; n < 2; ++n) {
                const int d = pairs[p][b.out_toggle[p]];
                // Buffers are served strictly in turn: if B is filled while A is next, B waits for
                // A.
                if (b.ram[d] != 2) break;
                take_output(b, (b.ram[d + 1] << 8) | b.ram[d + 2]);
                // The message overwrote the capacity byte, so it is written again before the host
                // gets the buffer back.
                b.ram[(((b.ram[d + 1] << 8) | b.ram[d + 2]) & 0xFFF)] = static_cast<uint8_t>(b.capacity);
                b.ram[d] = 1;
                b.out_toggle[p] ^= 1;
            }
        }
    }
    if (b.sema[1] == kFree) {
        while (!b.input.empty()) {
            const int d = b.in_toggle ? kCa + 19 : kCa + 16;
            // With no free buffer the message stays queued for a later step.
            if (b.ram[d] != 2) break;
            const int start = ((b.ram[d + 1] << 8) | b.ram[d + 2]) & 0xFFF;
            const std::vector<uint8_t> &raw = b.input.front();
            for (size_t i = 0; i < raw.size() && i < static_cast<size_t>(kInputBufferBytes); ++i)
                b.ram[(start + i) & 0xFFF] = raw[i];
            b.input.pop_front();
            b.ram[d] = 1;
            b.in_toggle ^= 1;
        }
    }
    // Waits until the host has cleared the previous notification, so none is overwritten.
    if (b.uplink_pending && b.sema[3] == kFree && b.ram[kCa + 25] == 0) {
        b.ram[kCa + 25] = b.uplink_pending;
        b.uplink_pending = 0;
    }
}

// ---- Bus side -------------------------------------------------------------------
uint8_t on_read(uint32_t offset, void *) {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    if (offset < kDpRamBytes) {
        // Polling the control area drives the processor. Reads of the buffers do not, so their
        // content stays still while the host copies a message.
        if (offset >= static_cast<uint32_t>(kCa)) step(b);
        return b.ram[offset];
    }
    if (offset == kResetRdOffset - kDpRamOffset) {
        if (b.reset_asserted || b.reset_stuck) return 1;
        // After release the first two reads return 1; the third starts the processor and returns
        // 0.
        if (b.reset_reads_left > 0) {
            --b.reset_reads_left;
            return 1;
        }
        if (!b.running) come_up(b);
        step(b);
        return 0;
    }
    if (offset >= kSemaOffset - kDpRamOffset && offset < kSemaOffset - kDpRamOffset + 4)
        return b.sema[offset - (kSemaOffset - kDpRamOffset)] == kHost ? 0 : 1;
    return 0xFF;
}

void on_write(uint32_t offset, uint8_t value, void *) {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    if (offset < kDpRamBytes) {
        // Just stored; the processor notices at the next read that runs step.
        b.ram[offset] = value;
        return;
    }
    if (offset == kResetWrOffset - kDpRamOffset) {
        if (value & 1) {
            // Stops the processor at once. The RAM keeps its content until come_up rewrites the
            // descriptors.
            b.reset_asserted = true;
            b.running = false;
        } else if (b.reset_asserted) {
            b.reset_asserted = false;
            b.reset_reads_left = kResetReads;
        }
        return;
    }
    if (offset >= kSemaOffset - kDpRamOffset && offset < kSemaOffset - kDpRamOffset + 4) {
        // The host can take a free semaphore and release its own; one held by the processor
        // ignores both writes.
        int &owner = b.sema[offset - (kSemaOffset - kDpRamOffset)];
        if (value == 0 && owner == kFree)
            owner = kHost;
        else if (value != 0 && owner == kHost)
            owner = kFree;
    }
}

// The board's window (base to base + 0x8000) lies in the bus memory or in the chassis,
// where a power-sensing module carries the board at its module base address.
bool base_fits(unsigned long base) {
    const unsigned long end = base + 0x8000ul;
    if (end <= board::kBusSize) return true;
    return base >= chassis::kBase && end <= chassis::kEnd;
}

bool setting_base(uint32_t *base) {
    const char *v = std::getenv("QX_LON_BOARD");
    if (!v || !*v) return false;
    char *end = nullptr;
    // Base 0 accepts decimal, 0x hexadecimal and octal with a leading 0.
    const unsigned long n = std::strtoul(v, &end, 0);
    if (*end != '\0' || !base_fits(n)) {
        qxhost::console_printf("LON board: bad bus address '%s'\n", v);
        return false;
    }
    *base = static_cast<uint32_t>(n);
    return true;
}

// The caller holds the lock. A base that does not fit is refused before anything changes.
bool place(Board &b, uint32_t base, const std::string &bind, const std::string &peers) {
    if (!base_fits(base)) return false;
    fresh_state(b);
    b.domains = {};
    b.domain_valid = {};
    b.addresses = {};
    b.nvs = {};
    b.base = base;
    b.attached = true;
    // The set low bit makes the id nonzero, so it is drawn once and kept for later placements.
    if (b.id == 0) b.id = std::random_device{}() | 1u;
    // A channel that fails to open yields false, but the board stays attached.
    return open_channel(b, bind, peers);
}

}  // namespace

bool settings_device(board::ByteDevice *device) {
    uint32_t base = 0;
    if (!setting_base(&base)) return false;
    Board &b = lon();
    {
        std::lock_guard<qxhost::HostMutex> lk(b.mu);
        // Asking again for the same base keeps the running board, its tables and its channel.
        if (!b.attached || b.base != base) {
            const char *bind = std::getenv("QX_LON_BIND");
            const char *peers = std::getenv("QX_LON_PEERS");
            place(b, base, bind ? bind : "", peers ? peers : "");
        }
    }
    *device = {base + kDpRamOffset, kWindowSize, on_read, on_write, nullptr};
    return true;
}

bool attach(uint32_t base, const std::string &bind, const std::string &peers) {
    // The bus is left to its own lock: a bus access takes the bus, then the board.
    detach();
    Board &b = lon();
    bool ok;
    {
        std::lock_guard<qxhost::HostMutex> lk(b.mu);
        ok = place(b, base, bind, peers);
        // Tells the two failures apart: with a bad base nothing is attached, but with a bad
        // channel the board still goes on the bus and the result is false.
        if (!b.attached) return false;
    }
    board::attach_byte_device(base + kDpRamOffset, kWindowSize, on_read, on_write, nullptr);
    return ok;
}

void detach() {
    Board &b = lon();
    uint32_t base;
    {
        std::lock_guard<qxhost::HostMutex> lk(b.mu);
        if (!b.attached) return;
        // Copied under the lock because the bus call comes after its release; holding both in the
        // opposite order to a bus access could deadlock.
        base = b.base;
        b.attached = false;
        close_channel(b);
    }
    board::detach_byte_device(base + kDpRamOffset);
}

int channel_port() {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    return b.port;
}

void set_semaphore_held(int k, bool held) {
    if (k < 0 || k > 3) return;
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    b.sema_held[k] = held;
    // Takes effect at once, even when the host owns the semaphore.
    b.sema[k] = held ? kProcessor : kFree;
}

void set_reset_stuck(bool stuck) {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    b.reset_stuck = stuck;
}

// Takes effect when the processor next comes up; a notification already pending is still
// delivered.
void set_mute(bool mute) {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    b.mute = mute;
}

void set_downlink_busy(bool busy) {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    b.downlink_busy = busy;
}

void set_refused_request(int code, int index) {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    b.refused_code = code;
    b.refused_index = index;
}

void set_output_capacity(int bytes) {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    // Clamped because the capacity is announced in a single byte.
    b.capacity = bytes < 0 ? 0 : (bytes > 255 ? 255 : bytes);
    // Free output buffers announce the new capacity at once.
    if (!b.running) return;
    const int descriptors[4] = {kCa + 0, kCa + 3, kCa + 8, kCa + 11};
    // State 1 marks the buffers that are with the host. The others get the new value when step
    // returns them.
    for (int d : descriptors)
        if (b.ram[d] == 1) b.ram[((b.ram[d + 1] << 8) | b.ram[d + 2]) & 0xFFF] = static_cast<uint8_t>(b.capacity);
}

// Reads without running step, so looking at the RAM does not change it. Offsets outside it give 0.
uint8_t dpram(int offset) {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    return (offset >= 0 && offset < kDpRamBytes) ? b.ram[offset] : 0;
}

// Takes the host form; the length in byte 1 is ignored and worked out again from `bytes`.
void inject_input(const uint8_t *buffer, int bytes) {
    if (bytes < 2) return;
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    queue_input(b, raw_of(std::vector<uint8_t>(buffer, buffer + bytes)));
}

// Queues the bytes unchanged, length byte included, so a test can present a message whose length
// does not match.
void inject_raw_input(const uint8_t *raw, int bytes) {
    if (bytes < 1) return;
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    queue_input(b, std::vector<uint8_t>(raw, raw + bytes));
}

// Skips the peer check of drain_channel; the checks inside take_frame still apply.
void take_channel_frame(const uint8_t *frame, int bytes) {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    take_frame(b, frame, bytes);
}

int local_commands() {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    return b.local_commands;
}

uint8_t last_local_command() {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    return b.last_local;
}

int frames_sent() {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    return b.frames_sent;
}

int frames_received() {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    return b.frames_received;
}

int frames_refused() {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    return b.frames_refused;
}

bool in_reset() {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    return b.reset_asserted;
}

void domain_entry(int index, uint8_t out[15]) {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    // A bad index leaves `out` untouched, so the caller should fill it beforehand. The two
    // functions below behave the same.
    if (index >= 0 && index < 2) std::memcpy(out, b.domains[index].data(), 15);
}

void nv_entry(int index, uint8_t out[3]) {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    if (index >= 0 && index < 10) std::memcpy(out, b.nvs[index].data(), 3);
}

void address_entry(int index, uint8_t out[5]) {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    if (index >= 0 && index < 15) std::memcpy(out, b.addresses[index].data(), 5);
}

void set_domain_entry(int index, const uint8_t entry[15]) {
    Board &b = lon();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    if (index < 0 || index > 1) return;
    std::memcpy(b.domains[index].data(), entry, 15);
    // Has the same effect as an update-domain request; without the flag the entry would be ignored
    // for sending and receiving.
    b.domain_valid[index] = true;
}

}  // namespace lonsim
