/*
 * Ties the fixture's own members together as one object dictionary and one CanOpenImage, which a
 * test then hands to CanOpenInit. The dictionary rows, and the image's tables and FIFOs, point at
 * those members, so a test reads and writes the same storage the stack is given, and the fixture
 * must outlive the stack's use of it.
 */
#include "co_fixture.h"

CoFixture::CoFixture(uint8_t port, int board_channel) {
    od = {
        {0x0020, CO_DEFSTRUCT, CO_NULL, CO_RO, type_string},
        {0x1000, CO_VAR, CO_UNSIGNED32, CO_RO, &device_type},
        {0x1005, CO_VAR, CO_UNSIGNED32, CO_RW, &sync_cobid},
        {0x1006, CO_VAR, CO_UNSIGNED32, CO_RW, &sync_period_us},
        {0x1016, CO_ARRAY, CO_UNSIGNED32, CO_RO, &consumer},
        {0x1017, CO_VAR, CO_UNSIGNED16, CO_RW, &heartbeat_ms},
        {0x1018, CO_RECORD, IDENTITY, CO_RO, &identity},
        {0x1200, CO_RECORD, SDO_COMMUNICATION_PARAMETER, CO_RO, &server},
        {0x1280, CO_RECORD, SDO_COMMUNICATION_PARAMETER, CO_RW, &client},
        {0x1281, CO_RECORD, SDO_COMMUNICATION_PARAMETER, CO_RW, &client2},
        {0x1400, CO_RECORD, PDO_COMMUNICATION_PARAMETER, CO_RW, &rpdo[0]},
        {0x1401, CO_RECORD, PDO_COMMUNICATION_PARAMETER, CO_RW, &rpdo[1]},
        {0x1600, CO_RECORD, PDO_MAPPING_PARAMETER, CO_RO, &rmap[0]},
        {0x1601, CO_RECORD, PDO_MAPPING_PARAMETER, CO_RO, &rmap[1]},
        {0x1800, CO_RECORD, PDO_COMMUNICATION_PARAMETER, CO_RW, &tpdo[0]},
        {0x1801, CO_RECORD, PDO_COMMUNICATION_PARAMETER, CO_RW, &tpdo[1]},
        {0x1A00, CO_RECORD, PDO_MAPPING_PARAMETER, CO_RO, &tmap[0]},
        {0x1A01, CO_RECORD, PDO_MAPPING_PARAMETER, CO_RO, &tmap[1]},
        {0x2000, CO_VAR, CO_UNSIGNED8, CO_RW, &v2000},
        {0x2001, CO_VAR, CO_UNSIGNED16, CO_RW, &v2001},
        {0x2002, CO_VAR, CO_UNSIGNED32, CO_RW, &v2002},
        {0x2003, CO_VAR, CO_UNSIGNED8, CO_WO, &v2003},
        {0x2010, CO_VAR, CO_UNSIGNED16, CO_RW, &v2010},
        {0x2011, CO_VAR, CO_UNSIGNED8, CO_RW, &v2011},
        {0x2012, CO_VAR, CO_UNSIGNED32, CO_RW, &v2012},
    };
    controller.ControllerId = port;
    image.ControllerId = port;
    image.NodeId = kNode;
    image.CANController = &controller;
    image.BaudRate = 125;
    image.NmtState = INITIALIZING;
    image.Timers = &timers;
    image.RxPdoBufferArray = &rx_buffer_array;
    // Taken once the vector is filled: adding a row later could move its storage and leave this
    // pointer stale, and the count below would still say 25.
    image.ObjectDictionary = od.data();
    image.NumElementsInOd = static_cast<uint16_t>(od.size());
    image.PdoCobIdRefTable = ids;
    image.NumElementsInIdRefTable = 2;
    // The count of 64 and the element size must match rx_fifo, just as 16 and MSCAN_BUFFER_BYTES
    // match tx_fifo below.
    image.FifoParamsRx = {reinterpret_cast<uint8_t *>(rx_fifo), nullptr, 64, sizeof(CanOpenRxFrameSt), 0, 0, 1, 0};
    image.FifoParamsTx = {&tx_fifo[0][0], nullptr, 16, MSCAN_BUFFER_BYTES, 0, 0, 1, 0};
    image.NmtErrorControl = nmt_watch;
    image.NumNmtErrorControl = 1;
    // Channel 0 is valid, so only a negative number, such as the default -1, leaves both fields at
    // the zeros of image{}.
    if (board_channel >= 0) {
        image.PortType = 3;
        image.LocalPc104PortNum = static_cast<uint8_t>(board_channel);
    }
}
