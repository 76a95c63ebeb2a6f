// Fuzz target of the Modbus/TCP slave's look at a connection: a master on a
// connected loopback pair sends the input's bytes, cut into pieces at every 0xFF
// byte, and the slave row is looked at until it waits or its connection ends, as the
// task that serves the slave ports does. Byte 0: bit 0 hands the connection over
// with its first frame taken from the first piece (as the scanner does), bit 1 has
// the master close its side after sending, bit 2 tells the looks that the wait saw
// the peer's end. Every request taken must fit its message, and is answered by the
// slave service out of a port whose coil 103 and holding register 202 are READ rows:
// the answer fits its message and leaves the READ rows as they were.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "modbus_frame.h"
#include "fuzz_stream.h"
#include "vxhost.h"

// What a generated program defines: one Modbus/TCP slave row.
extern "C" {
char *Sockpram1;
INTEGER slave_state = 12;
const struct devsw devtab[2] = {
    {0, 'x', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 'f', 1, vxtcpinit_WSock, vxtcpopen_WSock, vxtcpclose_WSock, vxtcpread_WSock, vxtcpwrite_WSock,
     vxtcpgetc_WSock, vxtcpputc_WSock, vxtcprecv_WSock, vxtcpsend_WSock, vxtcpcntl_WSock, 0, &Sockpram1,
     &slave_state, 0, 0, 0},
};
const INTEGER ndevs = 2;
uint32 PentEthPortIP[2];
int PentEthPortNum[2];
int ModbusLooper[1];
int RedundantCpusExpected = 0;
}

namespace {

constexpr int kRow = 1;

// A slave port's arrays: coils from 100, discrete inputs from 0, input registers
// from 50, holding registers from 200; coil 103 and register 202 are READ rows.
struct Port {
    QXBOOLEAN coils[8] = {0, 1, 0, 1, 0, 1, 0, 1};
    QXBOOLEAN inputs[4] = {1, 0, 1, 0};
    short input_regs[4] = {1, 2, 3, 4};
    short holding[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    QXBOOLEAN enable = TRUE;
    const int read_rows[17] = {16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
};

// The answer to a request taken from the connection.
void answer(const ModbusMessage &request) {
    Port p;
    modbus_slave_map map = {p.coils, 100, 8, p.inputs, 0, 4, p.input_regs, 50, 4, p.holding, 200, 8,
                            &p.enable, &p.enable, nullptr, nullptr};
    modbus_slave_read_rows(&map, p.read_rows);
    ModbusMessage reply;
    std::memset(&reply, 0xA5, sizeof reply);
    (void)modbus_slave_answer(&map, &request, &reply);
    if (reply.length < 3 || reply.length > static_cast<int>(sizeof reply.frame)) __builtin_trap();
    if (p.coils[3] != 1 || p.holding[2] != 30) __builtin_trap();
}

sock_port_block *block() { return *static_cast<sock_port_block *const *>(devtab[kRow].dvram); }

// A new connection: the master's end, the slave's end in the row (state 6).
int connect_pair() {
    static bool started = false;
    if (!started) {
        started = true;
        QXIO_devInit(kRow);
    }
    if (block() == nullptr) return -1;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in any = fuzz_loopback(0);
    ::bind(listener, reinterpret_cast<sockaddr *>(&any), sizeof any);
    ::listen(listener, 1);
    socklen_t len = sizeof any;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&any), &len);
    const int master = ::socket(AF_INET, SOCK_STREAM, 0);
    (void)qxhost::connect_for(master, reinterpret_cast<const sockaddr *>(&any), sizeof any, 10000);
    if (block()->sock >= 0) ::close(block()->sock);
    block()->sock = qxhost::restarting([&] { return ::accept(listener, nullptr, nullptr); });
    ::close(listener);
    slave_state = 6;
    return master;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    std::vector<std::string> sent = fuzz_pieces(data + 1, size - 1);
    const int master = connect_pair();
    if (master < 0) return 0;
    if ((choice & 1) != 0) {
        // The scanner read the first frame: it waits in the hand-over buffer.
        const std::string &first = sent.front();
        Tcp502ct = static_cast<int>(std::min<size_t>(first.size(), 256));
        std::memcpy(Tcp502Buf, first.data(), static_cast<size_t>(Tcp502ct));
        slave_state = 16;
        sent.erase(sent.begin());
    }
    for (const std::string &piece : sent)
        if (!fuzz_send_all(master, piece)) break;
    if ((choice & 2) != 0) ::shutdown(master, SHUT_WR);
    // Every look that takes a request takes at least a header's worth of bytes.
    const int limit = static_cast<int>(size) + 4;
    for (int i = 0; i < limit; ++i) {
        ModbusMessage m;
        std::memset(&m, 0xA5, sizeof m);
        int fd = -2, needed = 0;
        const int found = modbus_tcp_server_look(kRow, &m, (choice & 4) != 0 ? 1 : 0, &fd, &needed);
        if (found == MB_TCP_TAKEN) {
            if (m.length < 0 || m.length > static_cast<int>(sizeof m.frame) || fd != block()->sock) __builtin_trap();
            answer(m);
            continue;
        }
        if (found == MB_TCP_ENDED) {
            if (slave_state != 12 || block()->sock != -1) __builtin_trap();
        } else if (found != MB_TCP_WAIT || needed < 1 || needed > 6 + 255) {
            __builtin_trap();
        }
        break;
    }
    ::close(master);
    return 0;
}
