// Fuzz target of the unpack code of a generated application: the program that coder
// writes for can_unpack_app/APP.CDR (port A a CANopen network whose CAN_READ messages
// unpack little- and big-endian fields, port B a custom network whose CAN_READ unpacks
// most significant bits first) takes frames of any identifier, length and content,
// and its 40 ms rate group, which holds the CAN_READ blocks, runs after each batch.
// Every 12 bytes are one frame: flags (bit 0 port B, bit 1 handed to the port's receive
// handler as a controller buffer image with the length byte as it comes, otherwise
// sent over the simulated bus; bit 2 a pass of the rate group after it), the
// identifier (two bytes), the length (any value) and 8 data bytes. Checks: no crash
// and no read outside a buffer (the sanitizers), and each pass of the rate group
// takes every message that came (the read blocks clear the new-data flags). Each input
// starts from the program's state after its start (fuzz_state.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CanOpen.h"
#include "Custom.h"
#include "can_bus.h"
#include "fuzz_state.h"

extern const char fuzz_state_list[];

extern "C" {
void init_blks(void);
void _R40_TASK_1(void);
// The program's receive buffers of port A's two read messages and port B's receive table.
extern RxPdoBufferType RxPdoBufferA[];
extern CustomIdRxTable_t CUSTOMBIdRxTable[];
}

namespace {

int g_tap[2] = {-1, -1};

void start_once() {
    static bool started = false;
    if (started) return;
    started = true;
    init_blks();
    // PDOs are taken in the operational state only.
    (void)CanOpenGoOperational(0);
    g_tap[0] = canbus::attach("MSCAN0", nullptr, nullptr);
    g_tap[1] = canbus::attach("MSCAN1", nullptr, nullptr);
    // The program's variables as the start left them, and those of the CAN drivers and
    // the stack: each input starts from there.
    if (fuzz_state::take(fuzz_state_list) == 0) std::abort();
}

void pass() {
    (void)CanOpenProcessRx(0);
    _R40_TASK_1();
    if (RxPdoBufferA[0].PdoReceived || RxPdoBufferA[1].PdoReceived || CUSTOMBIdRxTable[0].NewData) std::abort();
}

}  // namespace

// The receive FIFOs are left out: their entries carry the controller's time stamps.
extern "C" uint64_t FuzzStateDigest() { return fuzz_state::digest({"AFifoRx"}); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    start_once();
    fuzz_state::restore();
    for (size_t at = 0; at + 12 <= size; at += 12) {
        const uint8_t *p = data + at;
        const int port = p[0] & 1;
        const uint32_t id = static_cast<uint32_t>(p[1] << 8 | p[2]) & 0x7FFu;
        if (p[0] & 2) {
            uint8_t b[MSCAN_BUFFER_BYTES] = {};
            b[0] = static_cast<uint8_t>(id >> 3);
            b[1] = static_cast<uint8_t>((id & 7u) << 5);
            static const int pos[8] = {8, 9, 12, 13, 16, 17, 20, 21};
            for (int i = 0; i < 8; ++i) b[pos[i]] = p[4 + i];
            b[24] = p[3];
            if (port == 0)
                CanOpenHandlerRx(0, b);
            else
                CustomHandlerRx(1, b);
        } else {
            canbus::Frame f;
            f.can_id = id;
            f.len = static_cast<uint8_t>(p[3] > 8 ? 8 : p[3]);
            std::memcpy(f.data, p + 4, 8);
            canbus::send(g_tap[port], f);
        }
        if (p[0] & 4) pass();
    }
    pass();
    return 0;
}
