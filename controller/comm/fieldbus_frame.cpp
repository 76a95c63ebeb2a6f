// Requests and reply checks of the field-bus scanner (see fieldbus_frame.h). A reply
// is outside input: every field is checked before a byte of it reaches the data.

#include "fieldbus_frame.h"

#include <cstring>

namespace fieldbus {

namespace {

// High byte first, as Modbus sends its words: 300 (0x012C) goes out as 01 2C. Bits above the low
// 16 are dropped, so callers check the range beforehand.
void put16(unsigned char *p, int v) {
    p[0] = static_cast<unsigned char>((v >> 8) & 0xFF);
    p[1] = static_cast<unsigned char>(v & 0xFF);
}
int get16(const unsigned char *p) { return p[0] * 256 + p[1]; }

bool is_read(int code) { return code >= 1 && code <= 4; }

// A function not listed gets 0, which makes build_request refuse it, since no count is both at
// least 1 and at most 0.
int most_points(int code) {
    switch (code) {
    case 1:
    case 2: return k_most_read_bits;
    case 3:
    case 4: return k_most_read_registers;
    case 5:
    case 6: return 1;
    case 15: return k_most_write_coils;
    case 16: return k_most_write_registers;
    case 23: return k_most_read_registers;
    default: return 0;
    }
}

}  // namespace

int data_bytes(int code, int count) {
    if (count < 0) return 0;
    switch (code) {
    case 1:
    case 2:
    case 5:
    // Rounds up to whole bytes: 10 coils give (10 + 7) / 8 = 2 bytes, the last one partly used.
    case 15: return (count + 7) / 8;
    case 7: return 1;
    default: return 2 * count;
    }
}

bool build_request(const request &r, ModbusMessage *m) {
    // Clearing first means a refused request leaves a length of 0, even when some frame bytes are
    // already filled in.
    std::memset(m, 0, sizeof *m);
    unsigned char *f = m->frame;
    if (r.unit < 0 || r.unit > 255 || r.start < 0 || r.start > 65535) return false;
    f[0] = static_cast<unsigned char>(r.unit);
    f[1] = static_cast<unsigned char>(r.code);
    // Function 7 carries no address or count, so it must leave before the count check, which would
    // refuse its count of 0.
    if (r.code == 7) {
        m->length = 2;
        return true;
    }
    // The last point may be address 65535: start 65535 with count 1 passes, with count 2 it fails.
    if (r.count < 1 || r.count > most_points(r.code) || r.start + r.count > 65536) return false;
    put16(f + 2, r.start);
    if (is_read(r.code)) {
        put16(f + 4, r.count);
        m->length = 6;
        return true;
    }
    if (r.data == nullptr) return false;
    if (r.code == 5) {
        // Only bit 0 of the first data byte decides the coil; the other bits are ignored.
        put16(f + 4, (r.data[0] & 1) != 0 ? 0xFF00 : 0x0000);
        m->length = 6;
        return true;
    }
    if (r.code == 6) {
        // The register word is already in network order, so its bytes are copied as they stand;
        // put16 is not needed.
        f[4] = r.data[0];
        f[5] = r.data[1];
        m->length = 6;
        return true;
    }
    if (r.code == 15 || r.code == 16) {
        const int n = data_bytes(r.code, r.count);
        put16(f + 4, r.count);
        // The byte count fits its single byte: 1968 coils and 123 registers both come to 246.
        f[6] = static_cast<unsigned char>(n);
        std::memcpy(f + 7, r.data, static_cast<size_t>(n));
        m->length = 7 + n;
        return true;
    }
    if (r.code == 23) {
        if (r.write_count < 1 || r.write_count > k_most_rw_write_registers || r.write_start < 0 ||
            r.write_start + r.write_count > 65536)
            return false;
        put16(f + 4, r.count);
        put16(f + 6, r.write_start);
        put16(f + 8, r.write_count);
        f[10] = static_cast<unsigned char>(2 * r.write_count);
        std::memcpy(f + 11, r.data, static_cast<size_t>(2 * r.write_count));
        m->length = 11 + 2 * r.write_count;
        return true;
    }
    return false;
}

// Goes from the framing to the transaction, then unit and function, then the fields of the
// function. `data` is written only when the result is k_reply_good.
int check_reply(const unsigned char *bytes, int count, const request &r, unsigned transaction, unsigned protocol,
                unsigned char *data, int room) {
    // The header: transaction, protocol, the length of the rest; unit and function at least.
    if (bytes == nullptr || count < 8) return MB_STATUS_NO_ANSWER;
    const int length = get16(bytes + 4);
    ModbusMessage reply;
    // The length field counts everything after the 6 header bytes. A reply with 10 registers has
    // length 23 (unit, function, byte count, 20 data bytes) in 29 bytes. The upper bound protects
    // the copy into reply.frame.
    if (length != count - 6 || length < 2 || length > static_cast<int>(sizeof reply.frame)) return MB_STATUS_NO_ANSWER;
    if (static_cast<unsigned>(get16(bytes + 2)) != (protocol & 0xFFFFu)) return MB_STATUS_NO_ANSWER;
    // Tested after length and protocol, so this result vouches for a whole frame; exchange() can
    // then drop it and read the next one from the same stream.
    if (static_cast<unsigned>(get16(bytes)) != (transaction & 0xFFFFu)) return k_reply_other_transaction;
    std::memset(&reply, 0, sizeof reply);
    std::memcpy(reply.frame, bytes + 6, static_cast<size_t>(length));
    reply.length = length;
    ModbusMessage sent;
    std::memset(&sent, 0, sizeof sent);
    sent.frame[0] = static_cast<unsigned char>(r.unit);
    sent.frame[1] = static_cast<unsigned char>(r.code);
    sent.length = 2;
    const int check = ckmoderr(&reply, &sent);
    // An exception reply leaves here, before the length checks below, which fit only a normal
    // reply.
    if (check != 0) return check;

    const unsigned char *f = reply.frame;
    switch (r.code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 23: {
        const int want = data_bytes(r.code == 23 ? 3 : r.code, r.count);
        // The frame length, the reply's own byte count and the caller's room must all agree with
        // the requested count before the copy.
        if (length != 3 + want || f[2] != want || want > room || data == nullptr) return MB_STATUS_NO_ANSWER;
        std::memcpy(data, f + 3, static_cast<size_t>(want));
        return k_reply_good;
    }
    case 5:
    case 6: {
        // The echo of the request.
        ModbusMessage m;
        // Rebuilds the request and compares the four bytes after unit and function, so r.data must
        // still hold the value that was sent.
        if (!build_request(r, &m) || length != 6 || std::memcmp(f + 2, m.frame + 2, 4) != 0) return MB_STATUS_NO_ANSWER;
        return k_reply_good;
    }
    case 15:
    case 16:
        // A multiple write is answered with start and count only, so `data` may be null and `room`
        // 0 here.
        if (length != 6 || get16(f + 2) != r.start || get16(f + 4) != r.count) return MB_STATUS_NO_ANSWER;
        return k_reply_good;
    case 7:
        if (length != 3 || room < 1 || data == nullptr) return MB_STATUS_NO_ANSWER;
        data[0] = f[2];
        return k_reply_good;
    default: return MB_STATUS_NO_ANSWER;
    }
}

}  // namespace fieldbus
