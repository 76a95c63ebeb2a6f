// Fuzz target of the controller's Modbus frame readers and of the master's store of
// a read reply. Byte 0 chooses the reader (RTU, ASCII, Modbus/TCP, Modbus over UDP)
// and the function of the request; byte 1 the chunk the request asked for (1 to
// 256). The rest is the received frame. The block's arrays are exactly the chunk
// long, so a store outside them is a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "modbus_frame.h"

// What a generated program defines.
extern "C" {
const struct devsw devtab[1] = {{0, ' ', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
const INTEGER ndevs = 1;
uint32 PentEthPortIP[1];
int PentEthPortNum[1];
int ModbusLooper[1];
int RedundantCpusExpected = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const int reader = data[0] & 3;
    static const int codes[4] = {1, 2, 3, 4};
    const int code = codes[(data[0] >> 2) & 3];
    const int chunk = data[1] + 1;
    const unsigned char *bytes = data + 2;
    const int count = static_cast<int>(size - 2);

    ModbusMessage reply;
    std::memset(&reply, 0xA5, sizeof reply);
    switch (reader) {
    case 0: modbus_rtu_frame(bytes, count, &reply); break;
    case 1: modbus_ascii_frame(reinterpret_cast<const char *>(bytes), count, &reply); break;
    default: modbus_mbap_frame(bytes, count, &reply); break;
    }
    if (reply.status != 0) return 0;
    if (reply.length < 0 || reply.length > static_cast<int>(sizeof reply.frame)) __builtin_trap();

    ModbusMessage request;
    std::memset(&request, 0, sizeof request);
    request.frame[0] = reply.frame[0];
    request.frame[1] = static_cast<unsigned char>(code);
    request.length = 6;
    if (ckmoderr(&reply, &request) != 0) return 0;
    std::vector<QXBOOLEAN> din(static_cast<size_t>(chunk));
    std::vector<unsigned short> ain(static_cast<size_t>(chunk));
    const int stored = modbus_store_read_reply(&reply, code, chunk, din.data(), ain.data(), 0, 0, 0);
    if (stored > chunk) __builtin_trap();
    return 0;
}
