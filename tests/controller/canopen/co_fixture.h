// A network image with a small object dictionary, as generated code would
// define it: the controller is node 5 on a port; two RPDOs (1 synchronous,
// 2 event-driven) and two synchronous TPDOs, an SDO client channel to node
// 0x10, the consumer heartbeat of node 0x10.
#pragma once

#include <vector>

#include "CanOpen.h"

struct CoFixture {
    static constexpr uint8_t kNode = 5;
    static constexpr uint8_t kPeer = 0x10;

    uint32_t device_type = 0x00020191u;
    uint32_t sync_cobid = 0x80u;
    uint32_t sync_period_us = 0;
    uint16_t heartbeat_ms = 50;
    IdentityRecordStruct identity{4, 0x0000004Du, 0x00C0DE05u, 0x00010003u, 0x12345678u, {0, 0}};
    SdoCommunicationStruct server{2, 0x605u, 0x585u, 0, {0, 0}, nullptr};
    ClientSdoResponseStruct response{};
    ClientSdoResponseStruct response2{};
    SdoCommunicationStruct client{3, 0x610u, 0x590u, kPeer, {0, 0}, &response};
    SdoCommunicationStruct client2{3, 0x610u, 0x590u, kPeer, {0, 0}, &response2};
    ConsumerHeartbeatEntry hb_entries[1] = {{150, kPeer, 0}};
    ConsumerHeartbeatStruct consumer{1, hb_entries};
    uint8_t type_string[4] = {2, 0x07, 0x05, 0xEE};   // a type row: 2 entries, then 0xFF's value

    PdoCommunicationStruct rpdo[2] = {{5, 0x80000000u, 0, 1, 0, 0, 0, {0, 0}}, {5, 0x80000000u, 0, 255, 0, 0, 0, {0, 0}}};
    PdoCommunicationStruct tpdo[2] = {{5, 0x80000000u, 0, 1, 0, 0, 0, {0, 0}}, {5, 0x80000000u, 0, 1, 0, 0, 0, {0, 0}}};
    MappedVariableType rmap1_vars[2] = {{0x2010, 0, CO_UNSIGNED16}, {0x2011, 0, CO_UNSIGNED8}};
    MappedVariableType rmap2_vars[1] = {{0x2012, 0, CO_UNSIGNED32}};
    MappedVariableType tmap1_vars[2] = {{0x2002, 0, CO_UNSIGNED32}, {0x2000, 0, CO_UNSIGNED8}};
    MappedVariableType tmap2_vars[2] = {{0x2010, 0, CO_UNSIGNED16}, {0x2011, 0, CO_UNSIGNED8}};
    PdoMappingStruct rmap[2] = {{2, rmap1_vars, {0, 0}}, {1, rmap2_vars, {0, 0}}};
    PdoMappingStruct tmap[2] = {{2, tmap1_vars, {0, 0}}, {2, tmap2_vars, {0, 0}}};

    uint8_t v2000 = 0, v2003 = 0, v2011 = 0;
    uint16_t v2001 = 0, v2010 = 0;
    uint32_t v2002 = 0, v2012 = 0;

    std::vector<GeneralODEntryStruct> od;
    PdoCobIdRefEntry ids[2] = {{0x590u, 1, 0x1280}, {0x590u, 1, 0x1281}};

    RxPdoTimerType rx_timers[2] = {};
    TxPdoTimerType tx_timers[2] = {};
    ConsumerHeartbeatTimerType hb_timers[1] = {};
    RxPdoTimerArrayType rx_timer_array{2, rx_timers};
    TxPdoTimerArrayType tx_timer_array{2, tx_timers};
    ConsumerHeartbeatTimerArrayType hb_timer_array{1, hb_timers};
    TimersStructType timers{&rx_timer_array, &tx_timer_array, &hb_timer_array};
    RxPdoBufferType rx_buffers[2] = {};
    RxPdoBufferArrayType rx_buffer_array{2, rx_buffers};
    NmtErrorControlStruct nmt_watch[1] = {{kPeer, 0, 0, 0}};

    CanOpenRxFrameSt rx_fifo[64] = {};
    uint8_t tx_fifo[16][MSCAN_BUFFER_BYTES] = {};
    MSCANControllerSt controller{};
    CanOpenImage image{};

    // Builds the dictionary and the image for a port: controller id `port`
    // (0 or 1 an MSCAN controller), port type 3 on board channel `board_channel`.
    explicit CoFixture(uint8_t port = 0, int board_channel = -1);
    CoFixture(const CoFixture &) = delete;
    CoFixture &operator=(const CoFixture &) = delete;
};
