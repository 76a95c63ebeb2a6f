// The custom network's receive rows on a simulated MSCAN controller: a frame of a
// row's identifier fills the row only when it carries the row's data.

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Custom.h"
#include "can_bus.h"
#include "mscan_sim.h"

namespace {

class CustomRx : public ::testing::Test {
protected:
    MSCANControllerSt controller{};
    CustomIdRxTable_t rx[1] = {};
    CanOpenRxFrameSt fifo[4] = {};
    CustomImage_t image{};
    int tap = 0;

    void SetUp() override {
        canbus::reset();
        mscan_sim::reset();
        rx[0] = {0x123, 4, 0, {}};
        image.ControllerId = 0;
        image.CANController = &controller;
        image.BaudRate = 500;
        image.IdRxTableSize = 1;
        image.IdRxTable = rx;
        image.FifoParamsRx = {reinterpret_cast<uint8_t *>(fifo), nullptr, 4, sizeof(CanOpenRxFrameSt), 0, 0, 0, 0};
        ASSERT_EQ(CustomInit(&image, 1), 0);
        tap = canbus::attach("MSCAN0", nullptr, nullptr);
    }
    void TearDown() override {
        CustomClose(0);
        CustomInit(nullptr, 0);
        canbus::reset();
    }
    void send(uint32_t id, std::vector<uint8_t> data) {
        canbus::Frame f;
        f.can_id = id;
        f.len = static_cast<uint8_t>(data.size());
        if (!data.empty()) std::memcpy(f.data, data.data(), data.size());
        canbus::send(tap, f);
    }
};

// Frames on the row's identifier, one after the other: what the row then holds,
// whether it has new data, and how many frames were refused as short.
TEST_F(CustomRx, ShortFrameIsRefusedAndTheRowKeepsItsValue) {
    struct Step {
        std::vector<uint8_t> data;
        std::vector<uint8_t> row;   // the row's 8 bytes after the frame
        uint8_t new_data;
        uint32_t refused;
    };
    const std::vector<Step> steps = {
        {{1, 2, 3, 4}, {1, 2, 3, 4, 0, 0, 0, 0}, 1, 0},
        {{9, 9}, {1, 2, 3, 4, 0, 0, 0, 0}, 0, 1},
        {{}, {1, 2, 3, 4, 0, 0, 0, 0}, 0, 2},
        {{5, 6, 7}, {1, 2, 3, 4, 0, 0, 0, 0}, 0, 3},
        {{5, 6, 7, 8, 0xA, 0xB, 0xC, 0xD}, {5, 6, 7, 8, 0xA, 0xB, 0xC, 0xD}, 1, 3},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        rx[0].NewData = 0;
        send(0x123, steps[i].data);
        EXPECT_EQ(std::vector<uint8_t>(rx[0].Data, rx[0].Data + 8), steps[i].row) << "frame " << i;
        EXPECT_EQ(rx[0].NewData, steps[i].new_data) << "frame " << i;
        EXPECT_EQ(image.RxShortFrames, steps[i].refused) << "frame " << i;
    }
    // A refused frame is not handed on as one that no row takes.
    EXPECT_EQ(image.FifoParamsRx.Count, 0);
    EXPECT_EQ(image.RxCounter, steps.size());
}

}  // namespace
