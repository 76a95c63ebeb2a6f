// Fuzz target of the Modbus/TCP connection scanner's read of a new connection's
// first request: a client connects to the running scanner and sends the input's
// bytes, cut into pieces at every 0xFF byte; byte 0, bit 0, has the client close
// its side after sending. The scanner has no slave port to hand a connection to,
// so it must end every connection (a first frame that is whole, a broken one, a
// closed or a silent one) and count it once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "QlTcp.h"
#include "modbus_frame.h"
#include "fuzz_stream.h"
#include "vxhost.h"

// What a generated program defines: the scanner's server row, no slave port.
extern "C" {
char *Sockpram1;
const struct devsw devtab[2] = {
    {0, 'x', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 'q', 1, vxtcpinit_WSock, vxtcpopen_WSock, vxtcpclose_WSock, vxtcpread_WSock, vxtcpwrite_WSock,
     vxtcpgetc_WSock, vxtcpputc_WSock, vxtcprecv_WSock, vxtcpsend_WSock, vxtcpcntl_WSock, 0, &Sockpram1, 0, 0, 0,
     0},
};
const INTEGER ndevs = 2;
uint32 PentEthPortIP[2];
int PentEthPortNum[2];
int ModbusLooper[1];
int RedundantCpusExpected = 0;
int TCPModPort = 1, TCPModPortB = 1, TCPModPortC = 1;
struct TCPaccept TCPMods[] = {{-1, -1, -1}};
}

namespace {

long ended(const ModbusTcpScanCounts &c) { return c.handed + c.closed_early + c.silent + c.refused + c.displaced; }

int start_scanner() {
    static int port = 0;
    if (port != 0) return port;
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in any = fuzz_loopback(0);
    ::bind(probe, reinterpret_cast<sockaddr *>(&any), sizeof any);
    socklen_t len = sizeof any;
    ::getsockname(probe, reinterpret_cast<sockaddr *>(&any), &len);
    ::close(probe);
    port = ntohs(any.sin_port);
    ::setenv("QX_MODBUS_TCP_PORT", std::to_string(port).c_str(), 1);
    ::unsetenv("QX_MODBUS_TCP_ALLOW");
    QXIO_devInit(1);
    qxhost::app_started();
    ApplicationRunning = TRUE;
    TCP_scan_timeout = 50;
    QXOS_ResumeProcess(QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(scan_tcp), 8192, 40, "scan_tcp", nullptr));
    return port;
}

// A connection to the scanner, once it listens.
int connect_to(int port) {
    for (int tries = 0; tries < 500; ++tries) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in to = fuzz_loopback(static_cast<uint16_t>(port));
        if (qxhost::connect_for(s, reinterpret_cast<const sockaddr *>(&to), sizeof to, 10000) == 0) return s;
        ::close(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int port = start_scanner();
    const long before = ended(modbus_tcp_scan_counts());
    const int client = connect_to(port);
    if (client < 0) __builtin_trap();
    for (const std::string &piece : fuzz_pieces(data + 1, size - 1))
        if (!fuzz_send_all(client, piece)) break;
    if ((data[0] & 1) != 0) ::shutdown(client, SHUT_WR);
    // The scanner ends the connection: the client reads its end. (libFuzzer's
    // -timeout alarm comes every few seconds: the waits go on through it.)
    pollfd p = {client, POLLIN, 0};
    if (qxhost::poll_for(&p, 1, 30000) != 1) __builtin_trap();
    unsigned char byte;
    if (qxhost::restarting([&] { return ::recv(client, &byte, 1, 0); }) > 0) __builtin_trap();
    ::close(client);
    for (int waited = 0; ended(modbus_tcp_scan_counts()) == before; waited += 1) {
        if (waited > 30000) __builtin_trap();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const ModbusTcpScanCounts after = modbus_tcp_scan_counts();
    if (after.handed != 0 || ended(after) != before + 1) __builtin_trap();
    return 0;
}
