// Fuzz target of the service protocol's serial frame receiver: the input is what
// a peer sends on the line, taken in pieces (byte 0 gives the piece length, 1 to
// 16); every frame taken is extracted to its end as the request handlers would,
// strings included, and answered with its own payload as the reply.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "QlSerial.h"

// What a generated program defines.
extern "C" {
const struct devsw devtab[1] = {};
const INTEGER ndevs = 0;
uint32 PentEthPortIP[1];
int PentEthPortNum[1];
}

namespace {

const uint8_t *g_data = nullptr;
size_t g_size = 0, g_at = 0, g_stop = 0;

int reader(uint8 *c) {
    if (g_at >= g_size || g_at >= g_stop) return 0xFE;
    *c = g_data[g_at++];
    return 0;
}

size_t g_written = 0;
int writer(uint8) {
    ++g_written;
    return (g_written % 7) == 0 ? 0xFE : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const size_t piece = 1 + (data[0] & 15);
    g_data = data + 1;
    g_size = size - 1;
    g_at = 0;
    QLSerialPort port;
    std::memset(&port, 0, sizeof port);
    pCurQLSerialPort = &port;
    TxPduOpen(&writer);
    InPduOpen(&reader);
    QlTransportInit(1);
    for (g_stop = piece; g_at < g_size; g_stop += piece) {
        while (QlReceive() == 1) {
            uint8 reply[QL_SERIAL_RX_BYTES];
            int n = 0;
            (void)serialCanQlExtractString(128);
            while (CanExtract(1) && n < QL_SERIAL_RX_BYTES) reply[n++] = serialQlExtract();
            (void)serialQlExtract();
            for (int i = 0; i < n; ++i) serialQlInsert(reply[i]);
            for (int tries = 0; tries < 2000 && QlSend() == 0; ++tries) {
            }
        }
    }
    pCurQLSerialPort = nullptr;
    return 0;
}
