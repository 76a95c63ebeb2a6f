// Fuzz target of the device block code of a generated application: the program that
// coder writes for co_device_app/APP.CDR (port A a CANopen network with a valve
// position controller, node 10, a digital valve positioner, node 11, and a gas
// metering valve, node 13) takes frames
// of any identifier, length and content, and its 10 ms rate group, which holds the
// device blocks, runs after each batch. Every 12 bytes are one frame: flags (bit 0
// the identifier is one of the devices' seventeen messages, chosen by the identifier's
// low byte; bit 1 handed to the port's receive
// handler as a controller buffer image with the length byte as it comes, otherwise
// sent over the simulated bus; bit 2 a pass of the rate group after it), the
// identifier (two bytes), the length (any value) and 8 data bytes. Checks: no crash
// and no read outside a buffer (the sanitizers), and each pass of the rate group
// takes every message of the devices that came (the blocks clear the new-data flags).
// Each input starts from the program's state after its start (fuzz_state.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CanOpen.h"
#include "can_bus.h"
#include "fuzz_state.h"

extern const char fuzz_state_list[];

extern "C" {
void init_blks(void);
void _R10_TASK_1(void);
extern RxPdoBufferType RxPdoBufferA[];
}

namespace {

int g_tap = -1;
const uint32_t k_device_ids[17] = {0x18A, 0x28A, 0x38A, 0x48A, 0x1EA, 0x2EA, 0x18B, 0x28B, 0x38B,
                                   0x48B, 0x1EB, 0x2EB, 0x3EB, 0x4EB, 0x18D, 0x28D, 0x38D};

void start_once() {
    static bool started = false;
    if (started) return;
    started = true;
    init_blks();
    // PDOs are taken in the operational state only.
    (void)CanOpenGoOperational(0);
    g_tap = canbus::attach("MSCAN0", nullptr, nullptr);
    // The program's variables as the start left them, and those of the CAN drivers and
    // the stack: each input starts from there.
    if (fuzz_state::take(fuzz_state_list) == 0) std::abort();
}

void pass() {
    (void)CanOpenProcessRx(0);
    _R10_TASK_1();
    for (int i = 0; i < 17; ++i)
        if (RxPdoBufferA[i].PdoReceived) std::abort();
}

}  // namespace

// The receive FIFOs are left out: their entries carry the controller's time stamps.
extern "C" uint64_t FuzzStateDigest() { return fuzz_state::digest({"AFifoRx"}); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    start_once();
    fuzz_state::restore();
    for (size_t at = 0; at + 12 <= size; at += 12) {
        const uint8_t *p = data + at;
        uint32_t id = static_cast<uint32_t>(p[1] << 8 | p[2]) & 0x7FFu;
        if (p[0] & 1) id = k_device_ids[p[2] % 17];
        if (p[0] & 2) {
            uint8_t b[MSCAN_BUFFER_BYTES] = {};
            b[0] = static_cast<uint8_t>(id >> 3);
            b[1] = static_cast<uint8_t>((id & 7u) << 5);
            static const int pos[8] = {8, 9, 12, 13, 16, 17, 20, 21};
            for (int i = 0; i < 8; ++i) b[pos[i]] = p[4 + i];
            b[24] = p[3];
            CanOpenHandlerRx(0, b);
        } else {
            canbus::Frame f;
            f.can_id = id;
            f.len = static_cast<uint8_t>(p[3] > 8 ? 8 : p[3]);
            std::memcpy(f.data, p + 4, 8);
            canbus::send(g_tap, f);
        }
        if (p[0] & 4) pass();
    }
    pass();
    return 0;
}
