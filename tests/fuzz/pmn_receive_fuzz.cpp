// Fuzz target of the load-sharing receive path: input buffers of any length
// and content that a LON board hands the host, through the tick pump, the host
// input ring and the receive filter into the per-node tables, the duplicate
// count and the system values; or datagrams of any content that the simulated
// board takes from the LON channel and hands on the same way.
// Byte 0: bits 0 to 2 the unit kind (1 to 5), bit 3 datagrams instead of
// input buffers, bits 4 to 7 the unit's segment bits. Then records of one
// length byte n and n bytes; after every record the pump runs and the unit
// reads what arrived.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pmn_fuzz_node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const bool up = pmn_fuzz_fresh_node();
    if (!up || size < 1) return 0;
    const int kind = 1 + (data[0] & 7) % 5;
    const bool frames = (data[0] & 8) != 0;
    const uint16 seg = static_cast<uint16>((data[0] >> 4) << 8);
    PmnClearTables();
    sPmnSystemValues values{};
    size_t at = 1;
    while (at < size) {
        const size_t n = data[at++];
        const size_t take = n < size - at ? n : size - at;
        if (frames)
            lonsim::take_channel_frame(data + at, static_cast<int>(take));
        else
            lonsim::inject_raw_input(data + at, static_cast<int>(take));
        at += take;
        for (int t = 0; t < 3; ++t) io_pmn_LON_messages();
        while (PmnReceiveMessage()) (void)PmnStorePeerData(kind, seg);
        (void)PmnDuplicateNode(1);
        PmnSystemValues(&values, kind, seg);
        PmnOnlineCapacity(&values, seg);
        PmnOnlineDemand(&values, seg);
    }
    while (lon_eat(0) == 0) {
    }
    return 0;
}
