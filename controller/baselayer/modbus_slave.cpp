// The Modbus slave service: one task per registered slave port answers the masters'
// requests out of the block's four arrays (coils, discrete inputs, input registers,
// holding registers), over Modbus RTU or ASCII on a serial row, Modbus over UDP, or
// Modbus/TCP on a TCP row that the connection scanner hands a connection. It counts
// transactions and exceptions into the block's counters and keeps the last exception
// code; the unit number, the protocol and the write enables are read on every request.

#include <cstring>

#include "modbus_frame.h"

namespace {

struct slave_args {
    INTEGER *port, *unit, *format;
    modbus_slave_map map;
    INTEGER *ecnt, *tcnt, *ernum;
    int modnum, kind;
    REAL *timeout;
};

enum transport { k_rtu, k_ascii, k_udp, k_tcp };

int get16(const unsigned char *p) { return p[0] * 256 + p[1]; }
void put16(unsigned char *p, int v) {
    p[0] = static_cast<unsigned char>((v >> 8) & 0xFF);
    p[1] = static_cast<unsigned char>(v & 0xFF);
}

// The element range [first, first + count) of an array that starts at `offset` and
// holds `length` elements; false when any of it lies outside.
bool in_range(int address, int count, int offset, int length, int &first) {
    first = address - offset;
    return length > 0 && first >= 0 && count >= 1 && first + count <= length;
}

int exception(const ModbusMessage *request, ModbusMessage *reply, int code) {
    reply->frame[0] = request->frame[0];
    reply->frame[1] = static_cast<unsigned char>(request->frame[1] | 0x80);
    reply->frame[2] = static_cast<unsigned char>(code);
    reply->length = 3;
    return code;
}

QXOS_PROCESS slave_task(void *param) {
    slave_args a;
    std::memcpy(&a, param, sizeof a);
    QXOS_FreeMem(param, sizeof(slave_args));
    QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);
    int port = -1, format = 0;
    transport t = k_rtu;
    ModbusMessage request, reply;
    std::memset(&request, 0, sizeof request);
    std::memset(&reply, 0, sizeof reply);
    for (;;) {
        while (ApplicationRunning == 0) QXOS_SleepMillisec(100);
        if (*a.port != port || *a.format != format) {
            if (*a.port < 1 || *a.port > ndevs - 1) {
                QXOS_SleepMillisec(1000);
                continue;
            }
            port = *a.port;
            format = *a.format;
            const unsigned char type = static_cast<unsigned char>(devtab[port].dvtype);
            if ((type & 0x40) != 0) {
                t = (type & 0x65) == 0x64 ? k_tcp : k_udp;
            } else {
                t = format == 2 ? k_rtu : k_ascii;
                QXIO_devControl(port, TCABORT, 0, 0);
                QXIO_devControl(port, TCBITS, t == k_rtu ? 2 : 1, 0);
                QXIO_devControl(port, TCPROTOCOL, t == k_rtu ? 2 : 1, 0);
            }
        }
        // A request waits at most the link's time-out, so changes of the port are seen.
        int wait_ms = a.timeout != nullptr ? static_cast<int>(*a.timeout * 1000.0f) : 1000;
        if (wait_ms < 100 || wait_ms > 60000) wait_ms = 1000;
        request.status = MB_STATUS_NO_ANSWER;
        switch (t) {
        case k_tcp:
            QXIO_devControl(port, TCTIMEOUT, wait_ms, 0);
            QXtcp_server_modread(port, &request);
            break;
        case k_udp:
            QXIO_devControl(port, TCTIMEOUT, wait_ms, 0);
            udp_modread(port, &request, 0, 0);
            break;
        case k_rtu:
            QXIO_devControl(port, TCTIMEOUT, wait_ms, 0);
            rtu_modread(port, &request, 0, 0);
            break;
        case k_ascii:
            QXIO_devControl(port, TCTIMEOUT, wait_ms, 0);
            asc_modread(port, &request, 0, 0);
            break;
        }
        if (request.status != MB_STATUS_GOOD || request.length < 2) continue;
        const int unit = request.frame[0];
        if (unit != (*a.unit & 0xFF) && unit != 0) continue;
        PSW ps;
        disableComm(&ps);
        const int code = modbus_slave_answer(&a.map, &request, &reply);
        if (code == 0) {
            *a.tcnt += 1;
        } else {
            *a.ecnt += 1;
            *a.ernum = code;
        }
        restoreComm(ps);
        if (unit == 0) continue;   // a broadcast gets no answer
        std::memcpy(reply.address, request.address, sizeof reply.address);
        std::memcpy(reply.header, request.header, sizeof reply.header);
        switch (t) {
        case k_tcp: QXtcp_server_modwrite(port, &reply); break;
        case k_udp: udp_modwrite(port, &reply); break;
        case k_rtu: rtu_modwrite(port, &reply); break;
        case k_ascii: asc_modwrite(port, &reply); break;
        }
    }
    return nullptr;
}

}  // namespace

extern "C" {

int modbus_slave_answer(const modbus_slave_map *map, const ModbusMessage *request, ModbusMessage *reply) {
    const unsigned char *q = request->frame;
    const int n = request->length;
    const int function = n >= 2 ? q[1] : 0;
    reply->frame[0] = q[0];
    reply->frame[1] = static_cast<unsigned char>(function);
    int first = 0;
    switch (function) {
    case 1:
    case 2: {
        if (n != 6) return exception(request, reply, 3);
        const int address = get16(q + 2), count = get16(q + 4);
        if (count < 1 || count > 2000) return exception(request, reply, 3);
        const QXBOOLEAN *bits = function == 1 ? map->dout : map->din;
        if (!in_range(address, count, function == 1 ? map->dout_offset : map->din_offset,
                      function == 1 ? map->dout_length : map->din_length, first))
            return exception(request, reply, 2);
        const int bytes = (count + 7) / 8;
        reply->frame[2] = static_cast<unsigned char>(bytes);
        std::memset(reply->frame + 3, 0, static_cast<size_t>(bytes));
        for (int k = 0; k < count; ++k)
            if (bits[first + k] == 1) reply->frame[3 + k / 8] = static_cast<unsigned char>(reply->frame[3 + k / 8] | (1 << (k % 8)));
        reply->length = 3 + bytes;
        return 0;
    }
    case 3:
    case 4: {
        if (n != 6) return exception(request, reply, 3);
        const int address = get16(q + 2), count = get16(q + 4);
        if (count < 1 || count > 125) return exception(request, reply, 3);
        const short *regs = function == 3 ? map->reg : map->ain;
        if (!in_range(address, count, function == 3 ? map->reg_offset : map->ain_offset,
                      function == 3 ? map->reg_length : map->ain_length, first))
            return exception(request, reply, 2);
        reply->frame[2] = static_cast<unsigned char>(2 * count);
        for (int k = 0; k < count; ++k) put16(reply->frame + 3 + 2 * k, static_cast<unsigned short>(regs[first + k]));
        reply->length = 3 + 2 * count;
        return 0;
    }
    case 5: {
        if (n != 6) return exception(request, reply, 3);
        if (map->coil_write_enable == nullptr || *map->coil_write_enable != TRUE) return exception(request, reply, 1);
        const int address = get16(q + 2), value = get16(q + 4);
        if (value != 0xFF00 && value != 0) return exception(request, reply, 3);
        if (!in_range(address, 1, map->dout_offset, map->dout_length, first)) return exception(request, reply, 2);
        map->dout[first] = value == 0xFF00 ? 1 : 0;
        std::memcpy(reply->frame, q, 6);
        reply->length = 6;
        return 0;
    }
    case 6: {
        if (n != 6) return exception(request, reply, 3);
        if (map->register_write_enable == nullptr || *map->register_write_enable != TRUE)
            return exception(request, reply, 1);
        const int address = get16(q + 2);
        if (!in_range(address, 1, map->reg_offset, map->reg_length, first)) return exception(request, reply, 2);
        map->reg[first] = static_cast<short>(get16(q + 4));
        std::memcpy(reply->frame, q, 6);
        reply->length = 6;
        return 0;
    }
    case 15: {
        if (n < 7) return exception(request, reply, 3);
        if (map->coil_write_enable == nullptr || *map->coil_write_enable != TRUE) return exception(request, reply, 1);
        const int address = get16(q + 2), count = get16(q + 4), bytes = q[6];
        if (count < 1 || count > 1968 || bytes != (count + 7) / 8 || n != 7 + bytes) return exception(request, reply, 3);
        if (!in_range(address, count, map->dout_offset, map->dout_length, first)) return exception(request, reply, 2);
        for (int k = 0; k < count; ++k) map->dout[first + k] = (q[7 + k / 8] >> (k % 8)) & 1;
        std::memcpy(reply->frame, q, 6);
        reply->length = 6;
        return 0;
    }
    case 16: {
        if (n < 7) return exception(request, reply, 3);
        if (map->register_write_enable == nullptr || *map->register_write_enable != TRUE)
            return exception(request, reply, 1);
        const int address = get16(q + 2), count = get16(q + 4), bytes = q[6];
        if (count < 1 || count > 123 || bytes != 2 * count || n != 7 + bytes) return exception(request, reply, 3);
        if (!in_range(address, count, map->reg_offset, map->reg_length, first)) return exception(request, reply, 2);
        for (int k = 0; k < count; ++k) map->reg[first + k] = static_cast<short>(get16(q + 7 + 2 * k));
        std::memcpy(reply->frame, q, 6);
        reply->length = 6;
        return 0;
    }
    default:
        return exception(request, reply, 1);
    }
}

int modbus(INTEGER *port, INTEGER *unit, INTEGER *format, int *flags, QXBOOLEAN *dout, int dout_offset,
           int dout_length, QXBOOLEAN *din, int din_offset, int din_length, short *ain, int ain_offset,
           int ain_length, short *reg, int reg_offset, int reg_length, INTEGER *ecnt, INTEGER *tcnt, INTEGER *ernum,
           int modnum, int kind, REAL *timeout, QXBOOLEAN *coil_write_enable, QXBOOLEAN *register_write_enable) {
    (void)flags;
    if (port == nullptr || unit == nullptr || format == nullptr || ecnt == nullptr || tcnt == nullptr ||
        ernum == nullptr)
        return -1;
    slave_args *a = static_cast<slave_args *>(QXOS_GetMem(sizeof(slave_args)));
    if (a == nullptr) {
        QXIO_SendAppSysError("Modbus Slave: no memory for the slave task");
        return -1;
    }
    *a = slave_args{port,
                    unit,
                    format,
                    modbus_slave_map{dout, dout_offset, dout_length, din, din_offset, din_length, ain, ain_offset,
                                     ain_length, reg, reg_offset, reg_length, coil_write_enable, register_write_enable},
                    ecnt,
                    tcnt,
                    ernum,
                    modnum,
                    kind,
                    timeout};
    const QXOS_PROCESSID id = QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(slave_task), 8192, 39, "modbus_slave", a);
    if (id == 0) {
        QXOS_FreeMem(a, sizeof(slave_args));
        return -1;
    }
    QXOS_ResumeProcess(id);
    return 0;
}

// One core: nothing else touches the arrays while a task holds the CPU.
void disableComm(PSW *ps) {
    if (ps != nullptr) *ps = 0;
}
void restoreComm(PSW ps) { (void)ps; }

}  // extern "C"
