// Fuzz target of the CANopen stack's receive path and its SDO server: a run of
// received frames of any identifier, flags, length and content, handed to the
// stack directly or through the simulated MSCAN controller and its receive
// FIFO, on a network image with a small dictionary. Every 12 bytes are one
// frame: flags (bit 0 remote request, bit 1 extended, bit 2 through the
// controller, bit 3 then 7 ms of the stack's timers), the identifier (two
// bytes), the length (any value) and 8 data bytes. Segmented transfers cut off
// or replayed, NMT changes and PDOs all come from the same input. Checks: no
// crash, no hang, and every SDO request to the controller in pre-operational or
// operational state gets exactly one answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "can_bus.h"
#include "co_fixture.h"
#include "mscan_sim.h"

namespace {

int g_answers = 0;
void on_frame(const canbus::Frame &f, void *) {
    if (f.can_id == 0x585) ++g_answers;
}
void on_event(CallbackEventType *) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    canbus::reset();
    mscan_sim::reset();
    CoFixture fx(0);
    fx.image.CallBackFunction = on_event;
    const int tap = canbus::attach("MSCAN0", on_frame, nullptr);
    if (CanOpenInit(&fx.image, 1) != 0) std::abort();
    g_answers = 0;
    for (size_t at = 0; at + 12 <= size; at += 12) {
        const uint8_t *p = data + at;
        const uint16_t id = static_cast<uint16_t>((p[1] << 8 | p[2]) & 0x7FF);
        const bool remote = p[0] & 1, extended = p[0] & 2;
        const uint8_t state = fx.image.NmtState;
        const int before = g_answers;
        if (p[0] & 4) {
            canbus::Frame f;
            f.can_id = (extended ? (static_cast<uint32_t>(p[1]) << 8 | p[2]) << 13 | canbus::kEffFlag : id) |
                       (remote ? canbus::kRtrFlag : 0u);
            f.len = static_cast<uint8_t>(p[3] > 8 ? 8 : p[3]);
            std::memcpy(f.data, p + 4, 8);
            canbus::send(tap, f);
            CanOpenProcessRx(0);
        } else {
            CanOpenRxFrameSt f{};
            f.Identifier = CO_WORD_OF(id) | (remote ? CO_STD_RTR_BIT : 0u) | (extended ? CO_IDE_BIT : 0u);
            std::memcpy(f.DataByte, p + 4, 8);
            f.DataLength = p[3];
            CanOpenGenRxProcessor(0, &f);
        }
        const bool request = id == 0x605 && !remote && !extended && (state == PRE_OPERATIONAL || state == OPERATIONAL);
        // An SDO request answers once; through the controller only standard data frames arrive.
        if (request && g_answers != before + 1) std::abort();
        if (!request && id != 0x080 && id != 0x000 && g_answers != before && !(p[0] & 4)) std::abort();
        if (p[0] & 8) CanOpenTimerTick(7);
        CanOpenProcessRx(0);
    }
    CanOpenClose();
    canbus::reset();
    return 0;
}
