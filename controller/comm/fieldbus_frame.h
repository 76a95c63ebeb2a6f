// The telegrams of the field-bus scanner: Modbus/TCP requests built from one row of
// a master's I/O table, and the check of a received reply against its request.
#pragma once

#include "modbus_frame.h"

namespace fieldbus {

// Most points in one telegram, by the limits of a Modbus PDU.
constexpr int k_most_read_bits = 2000;
constexpr int k_most_read_registers = 125;
constexpr int k_most_write_coils = 1968;
constexpr int k_most_write_registers = 123;
constexpr int k_most_rw_write_registers = 121;

// One telegram: the function, the unit, the addresses and counts, and for a write
// its data as the data-move routine left them (register words in network order,
// coils packed from bit 0 of the first byte).
struct request {
    int unit = 1;
    int code = 0;
    int start = 0;        // read (or only) address, from 0
    int count = 0;        // read (or only) count
    int write_start = 0;  // function 23: the write part
    int write_count = 0;
    const unsigned char *data = nullptr;  // write data
};

// Bytes of data a read of `count` points of function `code` gives (and a write of
// them takes): packed bits for 1, 2, 5 and 15, words for 3, 4, 6, 16 and 23, one
// byte for 7.
int data_bytes(int code, int count);

// The request's frame (unit, function, fields, data) into the message; false when
// the request cannot be one telegram.
bool build_request(const request &r, ModbusMessage *m);

// Result of a reply check.
enum {
    k_reply_good = 0,
    // 1 to 15: the slave's exception code.
    k_reply_other_transaction = -1,  // a whole frame of another transaction: not this reply
};

// Checks `bytes` (`count` of them, exactly one Modbus/TCP frame: the 6-byte header
// and what its length gives) as the reply to request `r` sent with `transaction`
// and `protocol`: the header, the unit and function (ckmoderr), and the reply's
// fields against the request. A read's data go to `data` (room `room` bytes, at
// least data_bytes of the read). k_reply_good, an exception code, another
// transaction, or a status of the Modbus master (MB_STATUS_FUNCTION, MB_STATUS_UNIT,
// MB_STATUS_NO_ANSWER for anything not valid).
int check_reply(const unsigned char *bytes, int count, const request &r, unsigned transaction, unsigned protocol,
                unsigned char *data, int room);

}  // namespace fieldbus
