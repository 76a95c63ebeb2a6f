// Fuzz target of the device drivers' receive paths: a peer sends the input's bytes
// to a serial row (line or frame mode) on a pseudo-terminal, to a UDP row on
// loopback, or to a TCP row on a connected loopback pair, and the row is read into
// a buffer of exactly the size the caller passes until nothing more comes.
// Byte 0 chooses the row and its settings, byte 1 the caller's size (1 to 256);
// the rest is what the peer sends, cut into pieces at every 0xFF byte. Each input
// reads through rows and peers made for it; what its reads return is its digest.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qxos.h"
#include "fuzz_stream.h"
#include "vxhost.h"

// The device table and port tables a generated program would define.
extern "C" {
const struct devsw devtab[1] = {};
const INTEGER ndevs = 0;
uint32 PentEthPortIP[4];
int PentEthPortNum[4];
}

// The serial driver's teardown of a row.
void tty_delete_row(struct devsw *row);

namespace {

struct Rows {
    int master = -1, udp_peer = -1, tcp_peer = -1;
    char *serial_pram = nullptr, *udp_pram = nullptr, *tcp_pram = nullptr;
    struct devsw serial, udp, tcp;
    sockaddr_in udp_to;
};

struct devsw row_of(char type, int dev, char **pram) {
    struct devsw r;
    std::memset(&r, 0, sizeof r);
    r.dvnum = static_cast<int16_t>(dev);
    r.dvtype = type;
    r.dvcpu = static_cast<uint8_t>(CpuSlot);
    r.dvram = pram;
    return r;
}

uint16_t port_of(int s) {
    sockaddr_in a;
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    return ntohs(a.sin_port);
}

// The rows and their peers of one input, made new for each.
Rows *make_rows() {
    {
        Rows *x = new Rows;
        int slave = -1;
        char name[128];
        if (::openpty(&x->master, &slave, name, nullptr, nullptr) == 0) {
            struct termios t;
            ::tcgetattr(x->master, &t);
            ::cfmakeraw(&t);
            ::tcsetattr(x->master, TCSANOW, &t);
            qxhost::set_tty_path("/tyCo/0", name);
            x->serial = row_of('1', 1, &x->serial_pram);
            xttyinit_VxCpu(&x->serial);
            xttycntl_VxCpu(&x->serial, TCTIMEOUT, 10, 0);
            ::close(slave);
        }
        qxhost::set_net_bind_address("127.0.0.1");
        x->udp_peer = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in any = fuzz_loopback(0);
        ::bind(x->udp_peer, reinterpret_cast<sockaddr *>(&any), sizeof any);
        const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
        ::bind(probe, reinterpret_cast<sockaddr *>(&any), sizeof any);
        x->udp = row_of('c', 2, &x->udp_pram);
        x->udp.dvchan = port_of(probe);
        ::close(probe);
        vxudpinit_WSock(&x->udp);
        vxudpcntl_WSock(&x->udp, TCTIMEOUT, 5, 0);
        x->udp_to = fuzz_loopback(x->udp.dvchan);

        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        ::bind(listener, reinterpret_cast<sockaddr *>(&any), sizeof any);
        ::listen(listener, 1);
        const sockaddr_in server = fuzz_loopback(port_of(listener));
        x->tcp_peer = ::socket(AF_INET, SOCK_STREAM, 0);
        (void)qxhost::connect_for(x->tcp_peer, reinterpret_cast<const sockaddr *>(&server), sizeof server, 10000);
        x->tcp = row_of('f', 3, &x->tcp_pram);
        vxtcpinit_WSock(&x->tcp);
        if (x->tcp_pram != nullptr)
            reinterpret_cast<sock_port_block *>(x->tcp_pram)->sock =
                qxhost::restarting([&] { return ::accept(listener, nullptr, nullptr); });
        ::close(listener);
        vxtcpcntl_WSock(&x->tcp, TCTIMEOUT, 10, 0);
        return x;
    }
}

void drop_rows(Rows *x) {
    if (x == nullptr) return;
    if (x->serial_pram != nullptr) tty_delete_row(&x->serial);
    if (x->udp_pram != nullptr) vxudpKill_WSock(&x->udp);
    if (x->tcp_pram != nullptr) vxtcpKill_WSock(&x->tcp);
    for (int fd : {x->master, x->udp_peer, x->tcp_peer})
        if (fd >= 0) ::close(fd);
    delete x;
}

// Each input reads through rows made for it: what a row keeps (a partial line or
// frame, bytes a read left, its settings) is not the last input's.
Rows &rows() {
    static Rows *current = nullptr;
    drop_rows(current);
    current = make_rows();
    return *current;
}

// What the reads of the current input returned, summed up (FNV-1a).
uint64_t g_digest = 0;

void add_read(int n, const std::vector<char> &buffer) {
    auto add = [](unsigned char b) { g_digest = (g_digest ^ b) * 1099511628211ull; };
    for (int k = 0; k < 4; ++k) add(static_cast<unsigned char>(static_cast<unsigned>(n) >> (8 * k)));
    for (int i = 0; i < n && i < static_cast<int>(buffer.size()); ++i) add(static_cast<unsigned char>(buffer[static_cast<size_t>(i)]));
}

// Reads into a buffer of exactly `most` bytes, so that a store past it is caught.
int read_once(int (*entry)(struct devsw *, char *, int), struct devsw *row, int most) {
    std::vector<char> buffer(static_cast<size_t>(most));
    const int n = entry(row, buffer.data(), most);
    add_read(n, buffer);
    return n;
}

int frame_once(struct devsw *row, int most) {
    std::vector<char> buffer(static_cast<size_t>(most));
    const int n = vxtcprecv_WSock(row, buffer.data(), most, 0, nullptr, nullptr);
    add_read(n, buffer);
    return n;
}

}  // namespace

// The reads of the last input: what they returned depends on that input alone.
extern "C" uint64_t FuzzStateDigest() { return g_digest; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    g_digest = 14695981039346656037ull;
    if (size < 2) return 0;
    Rows &r = rows();
    const uint8_t choice = data[0];
    const int most = 1 + data[1];
    const std::vector<std::string> sent = fuzz_pieces(data + 2, size - 2);
    // At most this many reads: every read that returns data takes at least a byte.
    const int limit = static_cast<int>(size) + 4;
    switch (choice % 4) {
    case 0:
    case 1: {
        if (r.serial_pram == nullptr) return 0;
        struct devsw *row = &r.serial;
        xttycntl_VxCpu(row, TCPROTOCOL, choice % 4 == 0 ? 1 : 2, 0);
        xttycntl_VxCpu(row, TCMODE, 1 + (choice >> 2) % 2, 0);
        xttycntl_VxCpu(row, TCIGNCR, 1 + (choice >> 3) % 2, 0);
        xttycntl_VxCpu(row, TCECHO, 1 + (choice >> 4) % 2, 0);
        xttycntl_VxCpu(row, TCBAUD, 8 + (choice >> 5) % 5, 0);
        for (const std::string &piece : sent)
            if (!fuzz_write_all(r.master, piece)) return 0;
        for (int i = 0; i < limit; ++i)
            if (read_once(xttyread_VxCpu, row, most) <= 0) break;
        ::tcflush(r.master, TCIOFLUSH);
        break;
    }
    case 2:
        for (const std::string &piece : sent)
            (void)qxhost::restarting([&] {
                return ::sendto(r.udp_peer, piece.data(), piece.size(), 0,
                                reinterpret_cast<const sockaddr *>(&r.udp_to), sizeof r.udp_to);
            });
        for (int i = 0; i < limit; ++i)
            if (read_once(vxudpread_WSock, &r.udp, most) < 0) break;
        while (vxudpgetc_WSock(&r.udp) >= 0) {
        }
        break;
    default: {
        if (r.tcp_pram == nullptr) return 0;
        size_t bytes = 0;
        for (const std::string &piece : sent) {
            if (!fuzz_send_all(r.tcp_peer, piece)) return 0;
            bytes += piece.size();
        }
        // A plain read waits for data as a task's read does: only read what was sent.
        if (bytes == 0 && (choice >> 2) % 2 != 0) break;
        for (int i = 0; i < limit; ++i) {
            const int n = (choice >> 2) % 2 == 0 ? frame_once(&r.tcp, most) : read_once(vxtcpread_WSock, &r.tcp, most);
            if (n <= 0 || (choice >> 2) % 2 != 0) break;
        }
        // What is left of this input does not reach the next one.
        while (vxtcpgetc_WSock(&r.tcp) >= 0) {
        }
        break;
    }
    }
    return 0;
}
