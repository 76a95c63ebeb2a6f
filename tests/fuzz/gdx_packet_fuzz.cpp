// Fuzz target of the global data consumers' reading of received datagrams: the
// master's hand-over to the consumer records and one consumer pass on what it got.
// Byte 0 chooses the record's buffer size and the enable input, byte 1 the number
// of value rows (low 3 bits), byte 2 their types (bit set: INTEGER; row 6 has a
// type that is skipped); the rest is the datagram. Record 0 waits for the
// datagram's own producer and exchange IDs, record 1 for others.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gdx_shared.h"

// What a generated program defines.
extern "C" {
const struct devsw devtab[2] = {{0, ' ', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                {1, 'c', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
const INTEGER ndevs = 2;
uint32 PentEthPortIP[2];
int PentEthPortNum[2];
extern const int platform_type;
const int platform_type = 5;
QXOS_PROCESSID _GDXConsumerID[3];
struct GDXConsumerMaster GDXConsumerMasterPtr[2];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    static const int sizes[4] = {16, 38, 46, 1500};
    const int buffer_size = sizes[data[0] & 3];
    QXBOOLEAN enable = (data[0] & 4) != 0 ? 1 : 0;
    const int rows = data[1] & 7;
    const unsigned char *datagram = data + 3;
    const int length = static_cast<int>(size - 3);

    std::vector<REAL> reals(8, 0.0f);
    std::vector<INTEGER> integers(8, 0);
    std::vector<struct GDXConsumer> values;
    for (int r = 0; r < rows; ++r) {
        const bool integer = (data[2] >> r & 1) != 0;
        struct GDXConsumer row = {r == 6 ? 5 : integer ? 1 : 0, integer ? static_cast<void *>(&integers[r])
                                                                          : static_cast<void *>(&reals[r]), 0};
        values.push_back(row);
    }
    values.push_back({-1, reinterpret_cast<void *>(-1), 0});

    std::vector<char> buffers[2] = {std::vector<char>(static_cast<size_t>(buffer_size)),
                                    std::vector<char>(static_cast<size_t>(buffer_size))};
    // One semaphore per record for the whole run, emptied before each input.
    static QXOS_SEMAPHORE signals[2] = {QXOS_CreateSemaphore("GDXConSem0", 0, 10),
                                        QXOS_CreateSemaphore("GDXConSem1", 0, 10)};
    for (QXOS_SEMAPHORE sem : signals)
        while (QXOS_WaitSemaphore(sem, 0) == 0) {
        }
    uint32 producer = 0, exchange = 0;
    if (length >= 12) FindConsumerInfo(datagram, &producer, &exchange);
    for (int k = 0; k < 2; ++k) {
        struct GDXConsumerMaster &record = GDXConsumerMasterPtr[k];
        std::memset(&record, 0, sizeof record);
        record.ConsumerIndex = k;
        record.ProducerID = producer + static_cast<uint32>(k);
        record.ExchangeID = exchange;
        record.DevNum = 1;
        record.Active = 1;
        record.Buffer = buffers[k].data();
        record.BufSize = buffer_size;
        record.SignalID = signals[k];
    }
    gdx::take_datagram(2, datagram, length, 0x0100007F);

    INTEGER ids[4] = {0, 0, 0, 0}, exc = 0, group = 0, port = 1, state = 0, dev = 1, timeout = 100, status = 0;
    QXBOOLEAN link_error = 1;
    struct time_event update = {0, 0};
    gdx::ConsumerParams p = {0,       {&ids[0], &ids[1], &ids[2], &ids[3]}, &exc, &group, &port, &state, &dev,
                             &timeout, &link_error, &status, &update, buffers[0].data(), buffer_size, values.data(),
                             &enable};
    for (int k = 0; k < 2; ++k) {
        struct GDXConsumerMaster &record = GDXConsumerMasterPtr[k];
        if (QXOS_WaitSemaphore(record.SignalID, 0) == 0)
            gdx::consume(p, reinterpret_cast<const unsigned char *>(record.Buffer), record.RxLength);
        record.SignalID = nullptr;
    }
    return 0;
}
