// Fuzz target of the field-bus scanner's reply check. Byte 0 chooses the function
// of the request (and, with bit 7, that the reply's own transaction identifier is
// the one awaited, so that the check goes past the header); bytes 1 and 2 the count
// of the request, byte 3 its first address. The rest is the received Modbus/TCP
// frame. The data area is exactly as long as the request's data, so a store
// outside it is a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fieldbus_frame.h"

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
    if (size < 4) return 0;
    static const int codes[10] = {1, 2, 3, 4, 5, 6, 7, 15, 16, 23};
    fieldbus::request r;
    r.code = codes[(data[0] & 0x7F) % 10];
    r.unit = 1;
    r.count = 1 + (data[1] | ((data[2] & 0x07) << 8)) % 2000;
    if (r.code == 5 || r.code == 6) r.count = 1;
    if ((r.code >= 3 && r.code <= 4) || r.code == 23) r.count = 1 + r.count % fieldbus::k_most_read_registers;
    if (r.code == 16) r.count = 1 + r.count % fieldbus::k_most_write_registers;
    if (r.code == 15) r.count = 1 + r.count % fieldbus::k_most_write_coils;
    r.start = data[3];
    r.write_start = data[3] + 1;
    r.write_count = 1 + r.count % fieldbus::k_most_rw_write_registers;
    std::vector<unsigned char> written(static_cast<size_t>(fieldbus::data_bytes(r.code == 23 ? 16 : r.code, r.code == 23 ? r.write_count : r.count)), 0x5A);
    r.data = written.data();

    const unsigned char *bytes = data + 4;
    const int count = static_cast<int>(size - 4);
    const unsigned transaction = (data[0] & 0x80) != 0 && count >= 2 ? bytes[0] * 256u + bytes[1] : 0x1234u;
    const bool read = (r.code >= 1 && r.code <= 4) || r.code == 7 || r.code == 23;
    std::vector<unsigned char> into(static_cast<size_t>(read ? fieldbus::data_bytes(r.code == 23 ? 3 : r.code, r.count) : 0));
    const int result = fieldbus::check_reply(bytes, count, r, transaction, 0, into.empty() ? nullptr : into.data(),
                                             static_cast<int>(into.size()));
    // Every result is one of the documented ones.
    const bool known = result == fieldbus::k_reply_good || result == fieldbus::k_reply_other_transaction ||
                       (result >= 1 && result <= 15) || result == MB_STATUS_FUNCTION || result == MB_STATUS_UNIT ||
                       result == MB_STATUS_NO_ANSWER;
    if (!known) __builtin_trap();
    // A request the scanner would send is one whole frame.
    ModbusMessage m;
    if (fieldbus::build_request(r, &m) && (m.length < 2 || m.length > 254)) __builtin_trap();
    return 0;
}
