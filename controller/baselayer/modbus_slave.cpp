// The Modbus slave service: one task per registered slave port answers the masters'
// requests out of the block's four arrays (coils, discrete inputs, input registers,
// holding registers), over Modbus RTU or ASCII on a serial row, Modbus over UDP, or
// Modbus/TCP on a TCP row that the connection scanner hands a connection. It counts
// transactions and exceptions into the block's counters and keeps the last exception
// code; the unit number, the protocol and the write enables are read on every request.
//
// The Modbus/TCP ports are served together, by one task for all of them: it waits
// for the requests of every connection at once and answers each connection whose
// request has come, one request per connection in turn, as a select loop does. A
// port's own task hands its port to it while the port is a TCP row and takes it back
// when the block moves the port elsewhere. So a busy slave answers many masters
// without handing the CPU from task to task for every request.

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>

#include "vxhost.h"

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

// Whether any of the `count` rows from `first` is a READ row.
bool touches_read(const int *read, int first, int count) {
    if (read == nullptr) return false;
    for (int k = 0; k < count; ++k)
        if (read[first + k] != 0) return true;
    return false;
}

int exception(const ModbusMessage *request, ModbusMessage *reply, int code) {
    reply->frame[0] = request->frame[0];
    reply->frame[1] = static_cast<unsigned char>(request->frame[1] | 0x80);
    reply->frame[2] = static_cast<unsigned char>(code);
    reply->length = 3;
    return code;
}

// The request's answer into `reply`, counted into the block's counters: false when
// none goes back (not a request for this unit, a broadcast).
bool answer(const slave_args &a, const ModbusMessage &request, ModbusMessage &reply) {
    if (request.status != MB_STATUS_GOOD || request.length < 2) return false;
    const int unit = request.frame[0];
    if (unit != (*a.unit & 0xFF) && unit != 0) return false;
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
    if (unit == 0) return false;   // a broadcast gets no answer
    std::memcpy(reply.address, request.address, sizeof reply.address);
    std::memcpy(reply.header, request.header, sizeof reply.header);
    return true;
}

// How long a request may keep the port waiting, from the block's link time-out.
int request_wait_ms(const slave_args &a) {
    int wait_ms = a.timeout != nullptr ? REAL_TRUNC(*a.timeout * 1000.0f) : 1000;
    if (wait_ms < 100 || wait_ms > 60000) wait_ms = 1000;
    return wait_ms;
}

// ---- The task that serves the Modbus/TCP ports --------------------------------

using Clock = std::chrono::steady_clock;

constexpr int kTcpPorts = 64;
// A hand-over wakes the task at once; the ports are looked at this often besides
// (whether the block moved one elsewhere).
constexpr int kHandOverLookMs = 200;
// The longest a reply may take to go out.
constexpr int kReplyWithinMs = 1000;

struct tcp_port {
    bool used = false;         // served by the task
    bool claimed = false;      // being handed to it
    slave_args a{};
    int port = -1, format = 0;
    QXOS_SEMAPHORE back = 0;   // given when the port goes back to its own task
    int fd = -1;               // the connection's socket while it waits for a request
    int low_water = 1;         // the socket's low-water mark, as set here
    bool look = true;          // look at the row in this turn
    bool peer_ended = false;   // the last wait saw the peer end its stream
    bool timing = false;       // a wait for a request runs, until `deadline`
    Clock::time_point deadline{};
};

tcp_port g_tcp[kTcpPorts];
QXOS_PROCESSID g_tcp_task = 0;

void set_low_water(tcp_port &p, int bytes) {
    if (p.fd < 0 || p.low_water == bytes) return;
    (void)::setsockopt(p.fd, SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes);
    p.low_water = bytes;
}

// The port goes back to its own task.
void give_back(tcp_port &p) {
    set_low_water(p, 1);
    const int key = intLock();
    p.used = false;
    intUnlock(key);
    QXOS_SignalSemaphore(p.back);
}

// One turn at a port: a request that has come is answered; what the port waits for
// next is noted.
void serve_turn(tcp_port &p, ModbusMessage &request, ModbusMessage &reply, Clock::time_point now) {
    if (!p.look) return;
    request.status = MB_STATUS_NO_ANSWER;
    int fd = -1, needed = 1;
    const int found = modbus_tcp_server_look(p.port, &request, p.peer_ended ? 1 : 0, &fd, &needed);
    p.peer_ended = false;
    if (found == MB_TCP_TAKEN) {
        p.timing = false;
        // A master that takes no reply for a second loses its connection, so that it
        // holds the other ports up no longer.
        if (answer(p.a, request, reply) && modbus_tcp_server_reply(p.port, &reply, kReplyWithinMs) != 0) {
            modbus_tcp_server_end(p.port);
            fd = -1;
        }
        needed = 1;
    }
    // A socket that is not the one waited on before is a new one: the old one
    // was closed with its connection, and the new one has the usual low-water mark.
    if (fd != p.fd) p.low_water = 1;
    p.fd = fd;
    // The wait sees the socket readable once the whole frame is there.
    set_low_water(p, needed);
    // A connection's socket is looked at again once the wait sees it readable.
    p.look = p.fd < 0;
    if (p.fd >= 0 && !p.timing) {
        // The wait for the next request begins once the reply has gone out.
        p.timing = true;
        p.deadline = (found == MB_TCP_TAKEN ? Clock::now() : now) + std::chrono::milliseconds(request_wait_ms(p.a));
    }
    if (p.fd < 0) p.timing = false;
}

QXOS_PROCESS tcp_ports_task(void *) {
    ModbusMessage request, reply;
    std::memset(&request, 0, sizeof request);
    std::memset(&reply, 0, sizeof reply);
    struct pollfd fds[kTcpPorts + 1];
    int owner[kTcpPorts + 1];
    for (;;) {
        while (ApplicationRunning == 0) QXOS_SleepMillisec(100);
        const Clock::time_point now = Clock::now();
        int count = 0;
        Clock::time_point until = now + std::chrono::milliseconds(kHandOverLookMs);
        for (int i = 0; i < kTcpPorts; ++i) {
            tcp_port &p = g_tcp[i];
            if (!p.used) continue;
            if (*p.a.port != p.port || *p.a.format != p.format) {
                give_back(p);
                continue;
            }
            if (p.timing && now >= p.deadline) {
                // Silent for the link's time-out: the connection ends.
                modbus_tcp_server_end(p.port);
                p.fd = -1;
                p.timing = false;
                p.look = true;
            }
            serve_turn(p, request, reply, now);
            if (p.fd < 0) continue;
            fds[count].fd = p.fd;
            fds[count].events = POLLIN | POLLRDHUP;
            owner[count++] = i;
            if (p.deadline < until) until = p.deadline;
        }
        // The scanner's hand-overs wake the wait.
        const int wake = modbus_tcp_hand_over_fd();
        if (wake >= 0) {
            fds[count].fd = wake;
            fds[count].events = POLLIN;
            owner[count++] = -1;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        const int n = qxhost::wait_fds(fds, count, left > 0 ? static_cast<int>(left) : 0);
        for (int k = 0; n > 0 && k < count; ++k) {
            if (fds[k].revents == 0) continue;
            if (owner[k] < 0) {
                modbus_tcp_hand_over_seen();
                continue;
            }
            tcp_port &p = g_tcp[owner[k]];
            p.look = true;
            p.peer_ended = (fds[k].revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
        }
    }
    return nullptr;
}

// Hands the port to the task that serves the TCP ports and waits until it comes
// back; false when that task cannot take it (the port's own task serves it then).
bool serve_together(const slave_args &a, int port, int format) {
    tcp_port *p = nullptr;
    int key = intLock();
    for (tcp_port &candidate : g_tcp) {
        if (candidate.used || candidate.claimed) continue;
        p = &candidate;
        break;
    }
    if (p != nullptr) p->claimed = true;
    intUnlock(key);
    if (p == nullptr) return false;
    if (p->back == 0) p->back = QXOS_CreateSemaphore(nullptr, 0, 1);
    if (g_tcp_task == 0 && p->back != 0) {
        const QXOS_PROCESSID id =
            QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(tcp_ports_task), 8192, 39, "modbus_tcp", nullptr);
        if (id != 0) QXOS_ResumeProcess(id);
        g_tcp_task = id;
    }
    if (g_tcp_task == 0 || p->back == 0) {
        key = intLock();
        p->claimed = false;
        intUnlock(key);
        return false;
    }
    p->a = a;
    p->port = port;
    p->format = format;
    p->fd = -1;
    p->low_water = 1;
    p->look = true;
    p->peer_ended = false;
    p->timing = false;
    // The serving task takes the port from its next turn on.
    key = intLock();
    p->used = true;
    p->claimed = false;
    intUnlock(key);
    QXOS_WaitSemaphore(p->back, QXOS_NOTIMELIMIT);
    return true;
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
        const int wait_ms = request_wait_ms(a);
        request.status = MB_STATUS_NO_ANSWER;
        switch (t) {
        case k_tcp:
            // Served with the other TCP ports until the block moves the port.
            if (serve_together(a, port, format)) continue;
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
        if (!answer(a, request, reply)) continue;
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
        // A READ row is the application's to write: no master writes it.
        if (!in_range(address, 1, map->dout_offset, map->dout_length, first) || touches_read(map->coil_read, first, 1))
            return exception(request, reply, 2);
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
        if (!in_range(address, 1, map->reg_offset, map->reg_length, first) || touches_read(map->reg_read, first, 1))
            return exception(request, reply, 2);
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
        // A request that covers a READ row writes none of its rows.
        if (!in_range(address, count, map->dout_offset, map->dout_length, first) ||
            touches_read(map->coil_read, first, count))
            return exception(request, reply, 2);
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
        if (!in_range(address, count, map->reg_offset, map->reg_length, first) ||
            touches_read(map->reg_read, first, count))
            return exception(request, reply, 2);
        for (int k = 0; k < count; ++k) map->reg[first + k] = static_cast<short>(get16(q + 7 + 2 * k));
        std::memcpy(reply->frame, q, 6);
        reply->length = 6;
        return 0;
    }
    default:
        return exception(request, reply, 1);
    }
}

void modbus_slave_read_rows(modbus_slave_map *map, const int *table) {
    map->coil_read = map->reg_read = nullptr;
    if (table == nullptr || map->dout_length < 0 || map->reg_length < 0 ||
        table[0] != map->dout_length + map->reg_length || table[0] == 0)
        return;
    map->coil_read = table + 1;
    map->reg_read = table + 1 + map->dout_length;
}

int modbus(INTEGER *port, INTEGER *unit, INTEGER *format, int *flags, QXBOOLEAN *dout, int dout_offset,
           int dout_length, QXBOOLEAN *din, int din_offset, int din_length, short *ain, int ain_offset,
           int ain_length, short *reg, int reg_offset, int reg_length, INTEGER *ecnt, INTEGER *tcnt, INTEGER *ernum,
           int modnum, int kind, REAL *timeout, QXBOOLEAN *coil_write_enable, QXBOOLEAN *register_write_enable) {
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
                                     ain_length, reg, reg_offset, reg_length, coil_write_enable, register_write_enable,
                                     nullptr, nullptr},
                    ecnt,
                    tcnt,
                    ernum,
                    modnum,
                    kind,
                    timeout};
    modbus_slave_read_rows(&a->map, flags);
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
