// Fuzz target of the service protocol's TCP frame reader: a client on a connected
// socket pair sends the input's bytes, cut into pieces at every 0xFF byte, to one
// connection record, and the transport's poll runs after every piece and twice at
// the end, as the slave task runs it; the replies are read as they come. Byte 0:
// bit 0 starts the record connected, bit 1 has the client close its side after
// sending, bits 4 to 7 the record's level. No input may crash, read or write out of
// bounds or leave the record in a state the poll cannot serve.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QlTcp.h"
#include "controller_fuzz_support.h"
#include "fuzz_stream.h"
#include "ql_fixture.h"
#include "ql_internal.h"
#include "vxhost.h"

namespace {

void no_sleep(char, int, void *) {}

void drain(int s) {
    char junk[4096];
    while (::recv(s, junk, sizeof junk, MSG_DONTWAIT) > 0) {
    }
}

int now_ms() {
    using namespace std::chrono;
    return static_cast<int>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        controller_fuzz_file("ql_tcp.input", nullptr, 0);
        qxhost::set_sleep_hook(&no_sleep, nullptr);
        // The poll serves only while the slave task exists.
        _QL_SLAVEpid = 1;
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    ql_fixture::reset();
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
    // The record as the listener fills it for a new connection.
    QLTcpPort &r = QLTcpPorts[0];
    std::memset(&r, 0, sizeof r);
    r.socket = pair[0];
    r.connected = data[0] & 1;
    r.lastActivity = now_ms();
    r.securityLevel = static_cast<uint8>(data[0] >> 4);
    r.socketAddr = 0x0100007F;
    r.changeToken = QL_TOKEN_ALLOWED;
    r.inUse = 1;
    for (const std::string &piece : fuzz_pieces(data + 1, size - 1)) {
        if (!fuzz_send_all(pair[1], piece)) break;
        TcpQlSlave();
        drain(pair[1]);
    }
    if ((data[0] & 2) != 0) ::shutdown(pair[1], SHUT_WR);
    for (int i = 0; i < 2; ++i) {
        TcpQlSlave();
        drain(pair[1]);
    }
    if (r.inUse != 0 && (r.pendingLength > QL_REQUEST_MAX || r.socket != pair[0])) std::abort();
    // The record's socket is closed by the poll when it freed the record.
    if (r.inUse != 0) ::close(pair[0]);
    std::memset(&r, 0, sizeof r);
    ::close(pair[1]);
    return 0;
}
