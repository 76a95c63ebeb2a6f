// Fuzz target of the custom CAN network's receive path: frames of any identifier,
// flags, length and content, handed to the network's receive handler directly (as a
// controller buffer image) or sent over the simulated bus MSCAN0 through the
// controller, onto an image with two receive rows, a small receive FIFO and a
// receive filter that takes every frame whose first data byte is 0xEE. Every 12 bytes
// are one frame: flags (bit 0 extended, bit 1 through the controller, bit 2 a pass of
// the port's transmit side), the identifier (two bytes), the length (any value) and 8
// data bytes. Checks: no crash, the rows keep their identifiers and lengths, the FIFO
// never holds more than its size, and the counters add up to the frames handled.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Custom.h"
#include "can_bus.h"
#include "mscan_sim.h"

namespace {

uint8_t filter(uint8_t *msg) { return msg[8] == 0xEE ? 1 : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    canbus::reset();
    mscan_sim::reset();
    static MSCANControllerSt controller;
    static CustomIdTxTable_t tx[2];
    static CustomIdRxTable_t rx[3];
    static CanOpenRxFrameSt fifo[4];
    static CustomImage_t image;
    std::memset(&controller, 0, sizeof controller);
    std::memset(&image, 0, sizeof image);
    std::memset(tx, 0, sizeof tx);
    std::memset(rx, 0, sizeof rx);
    tx[0] = {0x321, 0, 10, 3, TRUE, 10, {1, 2, 3}};
    rx[0] = {0x123, 8, 0, {}};
    rx[1] = {0x1ABCDEF, 4, 0, {}};
    image.ControllerId = 0;
    image.CANController = &controller;
    image.BaudRate = 500;
    image.IdTxTableSize = 2;
    image.IdRxTableSize = 2;
    image.IdTxTable = tx;
    image.IdRxTable = rx;
    image.FifoParamsRx = {reinterpret_cast<uint8_t *>(fifo), nullptr, 4, sizeof(CanOpenRxFrameSt), 0, 0, 0, 0};
    image.AppAltHandlerRx = filter;
    if (CustomInit(&image, 1) != 0) std::abort();
    const int tap = canbus::attach("MSCAN0", nullptr, nullptr);
    uint32_t handled = 0;
    for (size_t at = 0; at + 12 <= size; at += 12) {
        const uint8_t *p = data + at;
        const bool extended = p[0] & 1;
        const uint32_t id = extended ? (static_cast<uint32_t>(p[1]) << 13 | static_cast<uint32_t>(p[2]) << 5 | p[3])
                                     : (static_cast<uint32_t>(p[1] << 8 | p[2]) & 0x7FFu);
        if (p[0] & 4) Custom(0, p[3]);
        if (p[0] & 2) {
            canbus::Frame f;
            f.can_id = id | (extended ? canbus::kEffFlag : 0u);
            f.len = static_cast<uint8_t>(p[3] > 8 ? 8 : p[3]);
            std::memcpy(f.data, p + 4, 8);
            canbus::send(tap, f);
        } else {
            uint8_t b[MSCAN_BUFFER_BYTES] = {};
            for (int i = 0; i < 6; ++i) b[i] = p[1 + i % 3];
            static const int pos[8] = {8, 9, 12, 13, 16, 17, 20, 21};
            for (int i = 0; i < 8; ++i) b[pos[i]] = p[4 + i];
            b[24] = p[3];
            CustomHandlerRx(0, b);
        }
        ++handled;
    }
    if (image.RxCounter > handled) std::abort();
    if (image.FifoParamsRx.Count > 4) std::abort();
    if (rx[0].Id != 0x123 || rx[0].DataLength != 8 || rx[1].Id != 0x1ABCDEF || rx[1].DataLength != 4) std::abort();
    CustomClose(0);
    canbus::reset();
    return 0;
}
