// The field-bus scanner: one scan of one port of a field-bus master (FBUS_M) per
// call of FieldBusScanMstr from the port's scan task. The port is a Modbus/TCP
// client of its slave station. A scan makes the connection when there is none
// (and then writes the initialisation telegrams of the I/O table), then sends
// every cyclic telegram of the table, each waiting for its reply: reads give their
// data to the I/O block's data-move routine, writes take theirs from it.
//
// Every wait is one of the kernel's descriptor waits, in slices of at most 100 ms,
// so that the task gives the CPU up while it waits and a kill of the task (after
// FieldBusScanMasterOnExit) takes effect within a slice.
//
// A scan that gets no valid reply in time, or no connection, is a link failure:
// the connection is closed (a late reply must not be taken for the next one), the
// port's link error is set, and when every port of the master has one, the
// master's input defaults are loaded. A reply with an exception is an answer: the
// link stays up, the exception error is set and that telegram's data are not moved.

#include "field.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "fieldbus_frame.h"
#include "vxhost.h"

namespace {

using fieldbus::request;

constexpr int k_slice_ms = 100;

int ms_of(const REAL *seconds, int fallback_ms) {
    if (seconds == nullptr) return fallback_ms;
    const double s = *seconds;
    if (!(s > 0.0)) return 10;
    if (s > 1000.0) return 1000000;
    const int ms = static_cast<int>(s * 1000.0 + 0.5);
    return ms < 10 ? 10 : ms;
}

int value_of(const INTEGER *p) { return p != nullptr ? static_cast<int>(*p) : 0; }
bool flag_of(const QXBOOLEAN *p, bool fallback) { return p != nullptr ? *p != 0 : fallback; }

void set_flag(int *p, bool on) {
    if (p != nullptr) *p = on ? TRUE : FALSE;
}
void set_flag(QXBOOLEAN *p, bool on) {
    if (p != nullptr) *p = on ? TRUE : FALSE;
}
void set_int(INTEGER *p, int v) {
    if (p != nullptr) *p = v;
}
void count(INTEGER *p) {
    if (p != nullptr) *p = static_cast<INTEGER>((static_cast<unsigned>(*p) + 1u) & 0x7FFFFFFFu);
}

void close_connection(FieldBusMstr *m) {
    const int fd = m->Socket;
    m->Socket = -1;
    m->Connected = 0;
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

// True while the wait on `fd` may go on: the port is not being stopped and still
// has this connection.
bool still_ours(const FieldBusMstr *m, int fd) { return m->Exiting == 0 && m->Socket == fd; }

// Waits for the descriptor until `deadline`; 1 ready, 0 time up, -1 failed or the
// connection was taken away meanwhile.
int wait_until(FieldBusMstr *m, int fd, bool for_writing, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return 0;
        const int slice = left < k_slice_ms ? static_cast<int>(left) : k_slice_ms;
        const int r = qxhost::wait_fd(fd, for_writing, slice);
        if (!still_ours(m, fd)) return -1;
        if (r != 0) return r;
    }
}

std::chrono::steady_clock::time_point after_ms(int ms) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

// A new connection to the slave; FBUS_ERR_NONE or FBUS_ERR_LINK.
int connect_slave(FieldBusMstr *m, unsigned ip, int tcp_port) {
    close_connection(m);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return FBUS_ERR_LINK;
    const int one = 1;
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 ||
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0) {
        ::close(fd);
        return FBUS_ERR_LINK;
    }
    m->Socket = fd;
    m->TargetIp = ip;
    m->TargetPort = tcp_port;
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(tcp_port));
    to.sin_addr.s_addr = htonl(ip);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        if (errno != EINPROGRESS && errno != EINTR) {
            close_connection(m);
            return FBUS_ERR_LINK;
        }
        if (wait_until(m, fd, true, after_ms(ms_of(m->pConnectTO, 30000))) != 1) {
            if (m->Socket == fd) close_connection(m);
            return FBUS_ERR_LINK;
        }
        int error = 0;
        socklen_t len = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
            close_connection(m);
            return FBUS_ERR_LINK;
        }
    }
    return FBUS_ERR_NONE;
}

// Sends the bytes before the deadline; false when the connection failed.
bool send_all(FieldBusMstr *m, const unsigned char *bytes, int n, std::chrono::steady_clock::time_point deadline) {
    const int fd = m->Socket;
    int sent = 0;
    while (sent < n) {
        const ssize_t k = ::send(fd, bytes + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (k > 0) {
            sent += static_cast<int>(k);
            continue;
        }
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (wait_until(m, fd, true, deadline) != 1) return false;
            continue;
        }
        return false;
    }
    return true;
}

// Reads exactly `n` bytes before the deadline: 1 done, 0 time up, -1 connection failed.
int read_exactly(FieldBusMstr *m, unsigned char *into, int n, std::chrono::steady_clock::time_point deadline) {
    const int fd = m->Socket;
    int got = 0;
    while (got < n) {
        const ssize_t k = ::recv(fd, into + got, static_cast<size_t>(n - got), MSG_DONTWAIT);
        if (k > 0) {
            got += static_cast<int>(k);
            continue;
        }
        if (k == 0) return -1;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
        const int w = wait_until(m, fd, false, deadline);
        if (w != 1) return w == 0 ? 0 : -1;
    }
    return 1;
}

struct outcome {
    int status;   // 0, an exception code, or an FBUS_ERR_ value
    bool link;    // true: the link failed (no connection or no valid reply)
};

// One request and its reply. A read's data go to `data`.
outcome exchange(FieldBusMstr *m, const request &r, unsigned char *data, int room) {
    ModbusMessage req;
    if (!fieldbus::build_request(r, &req)) return {FBUS_ERR_FUNCTION, false};
    m->Transaction = (m->Transaction + 1u) & 0xFFFFu;
    const unsigned protocol = static_cast<unsigned>(value_of(m->pProtoId)) & 0xFFFFu;
    unsigned char out[sizeof req.frame + 6];
    const int n = modbus_mbap_bytes(&req, m->Transaction, protocol, out, sizeof out);
    const auto deadline = after_ms(ms_of(m->pTimeOut, 1000));
    if (n == 0 || !send_all(m, out, n, deadline)) return {FBUS_ERR_LINK, true};
    count(m->pMsgSendCnt);
    for (;;) {
        unsigned char in[6 + sizeof req.frame];
        const int head = read_exactly(m, in, 6, deadline);
        int body = head == 1 ? in[4] * 256 + in[5] : 0;
        if (head == 1 && (body < 2 || body > static_cast<int>(sizeof req.frame))) return {FBUS_ERR_NO_ANSWER, true};
        const int rest = head == 1 ? read_exactly(m, in + 6, body, deadline) : head;
        if (rest == 0) {
            count(m->pTimeoutCnt);
            return {FBUS_ERR_NO_ANSWER, true};
        }
        if (rest < 0) return {FBUS_ERR_LINK, true};
        const int check = fieldbus::check_reply(in, 6 + body, r, m->Transaction, protocol, data, room);
        // A reply to an earlier request that came late: not this one's.
        if (check == fieldbus::k_reply_other_transaction) continue;
        if (check == fieldbus::k_reply_good) {
            count(m->pMsgRecvCnt);
            return {FBUS_ERR_NONE, false};
        }
        if (check >= 1 && check <= 15) {
            count(m->pMsgRecvCnt);
            return {check, false};
        }
        return {check, true};
    }
}

// One row of the table (or the pair of rows of a read/write telegram): the
// telegrams it takes, cut where a PDU would be too long.
outcome run_row(FieldBusMstr *m, const IORec &row, const IORec *write_row) {
    const int code = row.FuncCode;
    request r;
    r.unit = row.UnitIdx;
    outcome result{FBUS_ERR_NONE, false};
    auto settle = [&](const outcome &o) {
        if (o.link) return false;
        if (o.status != FBUS_ERR_NONE && result.status == FBUS_ERR_NONE) result = o;
        return true;
    };

    if (code == 7) {
        unsigned char status = 0;
        r.code = 7;
        const outcome o = exchange(m, r, &status, 1);
        if (o.link) return o;
        if (o.status == FBUS_ERR_NONE && row.MoveData != nullptr) row.MoveData(&status);
        return o;
    }
    if (row.NumPoints < 1) return result;

    if (code == 23 && write_row != nullptr) {
        std::vector<unsigned char> rd(static_cast<size_t>(2 * row.NumPoints));
        std::vector<unsigned char> wr(static_cast<size_t>(2 * (write_row->NumPoints > 0 ? write_row->NumPoints : 1)));
        if (write_row->MoveData != nullptr) write_row->MoveData(wr.data());
        if (row.NumPoints <= fieldbus::k_most_read_registers && write_row->NumPoints >= 1 &&
            write_row->NumPoints <= fieldbus::k_most_rw_write_registers) {
            r.code = 23;
            r.start = row.StartIdx;
            r.count = row.NumPoints;
            r.write_start = write_row->StartIdx;
            r.write_count = write_row->NumPoints;
            r.data = wr.data();
            const outcome o = exchange(m, r, rd.data(), static_cast<int>(rd.size()));
            if (o.link) return o;
            if (o.status == FBUS_ERR_NONE && row.MoveData != nullptr) row.MoveData(rd.data());
            return o;
        }
        // Too many for one telegram: the writes first, then the reads, as the one
        // telegram would do them.
        for (int at = 0; at < write_row->NumPoints; at += fieldbus::k_most_write_registers) {
            r.code = 16;
            r.start = write_row->StartIdx + at;
            r.count = write_row->NumPoints - at < fieldbus::k_most_write_registers ? write_row->NumPoints - at
                                                                                   : fieldbus::k_most_write_registers;
            r.data = wr.data() + 2 * at;
            const outcome o = exchange(m, r, nullptr, 0);
            if (!settle(o)) return o;
        }
        bool complete = true;
        for (int at = 0; at < row.NumPoints; at += fieldbus::k_most_read_registers) {
            r.code = 3;
            r.start = row.StartIdx + at;
            r.count = row.NumPoints - at < fieldbus::k_most_read_registers ? row.NumPoints - at
                                                                           : fieldbus::k_most_read_registers;
            const outcome o = exchange(m, r, rd.data() + 2 * at, 2 * r.count);
            if (!settle(o)) return o;
            complete = complete && o.status == FBUS_ERR_NONE;
        }
        if (complete && row.MoveData != nullptr) row.MoveData(rd.data());
        return result;
    }

    // A read/write row without its partner reads its registers.
    const int wire = code == 23 ? 3 : code;
    const bool read = wire >= 1 && wire <= 4;
    const bool bits = wire == 1 || wire == 2 || wire == 5 || wire == 15;
    int chunk = 1;
    switch (wire) {
    case 1:
    case 2: chunk = fieldbus::k_most_read_bits; break;
    case 3:
    case 4: chunk = fieldbus::k_most_read_registers; break;
    case 15: chunk = fieldbus::k_most_write_coils; break;
    case 16: chunk = fieldbus::k_most_write_registers; break;
    case 5:
    case 6: chunk = 1; break;
    default: return {FBUS_ERR_FUNCTION, false};
    }
    std::vector<unsigned char> buf(static_cast<size_t>(fieldbus::data_bytes(wire, row.NumPoints) + 2));
    if (!read && row.MoveData != nullptr) row.MoveData(buf.data());
    bool complete = true;
    // Chunks of bits start on a byte: every chunk size is a multiple of 8.
    for (int at = 0; at < row.NumPoints; at += chunk) {
        r.code = wire;
        r.start = row.StartIdx + at;
        r.count = row.NumPoints - at < chunk ? row.NumPoints - at : chunk;
        unsigned char *part = buf.data() + (bits ? at / 8 : 2 * at);
        r.data = read ? nullptr : part;
        const outcome o = exchange(m, r, read ? part : nullptr, fieldbus::data_bytes(wire, r.count));
        if (!settle(o)) return o;
        complete = complete && o.status == FBUS_ERR_NONE;
    }
    if (read && complete && row.MoveData != nullptr) row.MoveData(buf.data());
    return result;
}

// The rows of one type in order; a link failure ends the walk.
outcome run_rows(FieldBusMstr *m, int type) {
    outcome result{FBUS_ERR_NONE, false};
    if (m->pRecBase == nullptr) return result;
    for (int i = 0; i < m->NumRec; ++i) {
        const IORec &row = m->pRecBase[i];
        if (row.Type != type) continue;
        const IORec *partner = nullptr;
        if (row.FuncCode == 23 && i + 1 < m->NumRec && m->pRecBase[i + 1].FuncCode == 23 &&
            m->pRecBase[i + 1].Type == type) {
            partner = &m->pRecBase[i + 1];
            ++i;
        }
        const outcome o = run_row(m, row, partner);
        if (o.link) return o;
        if (o.status != FBUS_ERR_NONE && result.status == FBUS_ERR_NONE) result = o;
    }
    return result;
}

void link_failed(FieldBusMstr *m, int error) {
    close_connection(m);
    set_flag(m->pLinkError, true);
    set_int(m->pErrorNum, error);
    set_int(m->BlockState, FBUS_STATE_LINK_ERROR);
    set_flag(m->pScanTime, false);
    if (m->pCheckLnkErr != nullptr && m->pCheckLnkErr() == TRUE && m->pLoadDefaults != nullptr) m->pLoadDefaults();
}

void exception_seen(FieldBusMstr *m, int code) {
    set_flag(m->pExceptError, true);
    set_int(m->pErrorNum, code);
}

}  // namespace

extern "C" {

unsigned int GetTickCount(void) {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<unsigned int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

void FieldBusScanMstr(struct FieldBusMstr *m, int port, int *work) {
    qxhost::preemption_point();
    if (m == nullptr || m->Exiting != 0) return;
    if (m->Started == 0) {
        m->Started = 1;
        m->Socket = -1;
        m->Connected = 0;
    }
    const int tcp_port = port >= 1 && port <= 65535 ? port : qxhost::modbus_tcp_server_port();
    if (work != nullptr) *work = tcp_port;

    if (flag_of(m->pErrorCntRst, false)) {
        set_flag(m->pExceptError, false);
        set_int(m->pErrorNum, FBUS_ERR_NONE);
        set_int(m->pMsgSendCnt, 0);
        set_int(m->pMsgRecvCnt, 0);
        set_int(m->pTimeoutCnt, 0);
    }
    if (!flag_of(m->pBlockEnable, true)) {
        close_connection(m);
        set_int(m->BlockState, FBUS_STATE_DISABLED);
        set_flag(m->pScanTime, false);
        set_flag(m->pIdleTime, false);
        return;
    }

    const unsigned now = GetTickCount();
    if (m->NextScan != 0 && static_cast<int>(now - m->NextScan) < 0) {
        set_flag(m->pIdleTime, true);
        return;
    }
    const REAL rate = m->pScanRate != nullptr ? *m->pScanRate : 0.0f;
    m->NextScan = now + static_cast<unsigned>(rate > 0.0f ? (rate < 100000.0f ? rate * 1000.0f : 1e8f) : 0.0f);
    set_flag(m->pIdleTime, false);
    set_flag(m->pScanTime, true);

    const unsigned ip = (static_cast<unsigned>(value_of(m->pIpAddr1) & 0xFF) << 24) |
                        (static_cast<unsigned>(value_of(m->pIpAddr2) & 0xFF) << 16) |
                        (static_cast<unsigned>(value_of(m->pIpAddr3) & 0xFF) << 8) |
                        static_cast<unsigned>(value_of(m->pIpAddr4) & 0xFF);
    // A slave's address or port changed at run time: a connection to the new one.
    if (m->Socket >= 0 && (m->TargetIp != ip || m->TargetPort != tcp_port)) close_connection(m);
    if (m->Socket < 0 || m->Connected == 0) {
        set_int(m->BlockState, FBUS_STATE_CONNECTING);
        if (connect_slave(m, ip, tcp_port) != FBUS_ERR_NONE) {
            if (m->Exiting == 0) link_failed(m, FBUS_ERR_LINK);
            return;
        }
        const outcome init = run_rows(m, FBUS_INIT_TELEGRAM);
        if (m->Exiting != 0) return;
        if (init.link) {
            link_failed(m, init.status);
            return;
        }
        if (init.status != FBUS_ERR_NONE) exception_seen(m, init.status);
        m->Connected = 1;
    }
    set_int(m->BlockState, FBUS_STATE_SCANNING);
    const outcome scan = run_rows(m, FBUS_CYCLIC_TELEGRAM);
    if (m->Exiting != 0) return;
    if (scan.link) {
        link_failed(m, scan.status);
        return;
    }
    if (scan.status != FBUS_ERR_NONE) exception_seen(m, scan.status);
    set_flag(m->pLinkError, false);
    set_flag(m->pScanTime, false);
}

void FieldBusScanMasterOnExit(struct FieldBusMstr *m) {
    if (m == nullptr) return;
    m->Exiting = 1;
    if (m->Started != 0) close_connection(m);
}

}  // extern "C"
