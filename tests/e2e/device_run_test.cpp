// An application with two serial ports, a UDP port and a TCP port named by its CPU
// board, generated and built with the controller library, exchanging bytes with
// real peers: the test holds the master side of two pseudo-terminals and a UDP
// socket on loopback; the program opens the slaves, the UDP port and a TCP pair
// of its own through the generated device table.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "../common/pty_pair.h"
#include "stepped_app.h"
#include "../common/free_port.h"

namespace {

// Everything the master side receives until `until` appears or the time is up.
std::string read_until(int fd, const std::string& until, int timeout_ms) {
    std::string got;
    // The steady clock keeps the limit right when the wall clock is set while the test runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (got.find(until) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        struct pollfd p = {fd, POLLIN, 0};
        // Waiting in slices of 50 ms lets the loop look at the deadline again, so a silent port
        // cannot hold the thread much past timeout_ms. A poll that fails is treated like one that
        // timed out.
        if (::poll(&p, 1, 50) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // End of file or a read error ends the wait early, since nothing more is to be expected.
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    // A timeout is not reported here: the caller gets what came so far, and its comparison with
    // the expected text fails.
    return got;
}

using testing_ports::free_udp_port;

// The program: starts the devices, then runs each exchange and prints its result.
const char* const k_driver = R"(
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <termios.h>
#include <fcntl.h>
#include <unistd.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include "Sys.h"
#include "serv.h"
#include "tmp_hdr.h"

static const char *speed_of(const char *path) {
   struct termios t;
   int fd = open(path, O_RDWR | O_NOCTTY);
   speed_t s;
   if (fd < 0 || tcgetattr(fd, &t) != 0) return "none";
   close(fd);
   s = cfgetospeed(&t);
   return s == B9600 ? "9600" : s == B38400 ? "38400" : s == B1200 ? "1200" : "other";
}

int main(void) {
   char line[32], frame[32], dgram[32], tcp_frame[32];
   int n, i, pair[2], listener, fd;
   struct sockaddr_in a;
   socklen_t len = sizeof a;
   printf("ndevs %d init %d\n", (int)ndevs, init_devs());
   BAUD_REF = 8;
   sio_control(1);
   sio_control(2);
   QXIO_devControl(2, TCPROTOCOL, 2, 0);
   QXIO_devControl(1, TCTIMEOUT, 5000, 0);
   QXIO_devControl(2, TCTIMEOUT, 5000, 0);

   /* Line mode with echo on the first port, then a reply with CR LF. */
   n = QXIO_devRead(1, line, 16);
   printf("line %d [%.*s]\n", n, n > 0 ? n - 1 : 0, line);
   printf("write %d\n", QXIO_devWrite(1, "ok!", 3));

   /* A frame on the second port, ended by the silence. */
   n = QXIO_devRead(2, frame, 16);
   printf("frame %d [%.*s]\n", n, n > 0 ? n : 0, frame);

   /* The baud input of the second port changes: one change per call. */
   printf("speed before %s\n", speed_of(getenv("QX_TTYCO_2")));
   BAUD_REF = 10;   /* 38400 baud */
   for (i = 0; i < 3; ++i) CheckTTYControlPrams();
   printf("speed after %s\n", speed_of(getenv("QX_TTYCO_2")));

   /* A datagram round trip: the reply goes to whoever spoke. */
   QXIO_devControl(3, TCTIMEOUT, 5000, 0);
   n = QXIO_devRead(3, dgram, 16);
   printf("datagram %d [%.*s]\n", n, n > 0 ? n : 0, dgram);
   printf("reply %d\n", QXIO_devWrite(3, "pong", 4));

   /* A frame with a 6-byte header over a TCP pair of the program's own. */
   listener = socket(AF_INET, SOCK_STREAM, 0);
   memset(&a, 0, sizeof a);
   a.sin_family = AF_INET;
   a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   bind(listener, (struct sockaddr *)&a, sizeof a);
   listen(listener, 1);
   getsockname(listener, (struct sockaddr *)&a, &len);
   pair[0] = socket(AF_INET, SOCK_STREAM, 0);
   connect(pair[0], (struct sockaddr *)&a, sizeof a);
   pair[1] = accept(listener, NULL, NULL);
   close(listener);
   ((struct sock_port_block *)Sockpram4)->sock = pair[1];
   QXIO_devControl(4, TCTIMEOUT, 1000, 0);
   write(pair[0], "\0\1\0\0\0\5HELLO", 11);
   n = QXIO_devRecvfrom(4, tcp_frame, 32, 0, NULL, NULL);
   printf("tcp frame %d [%.*s]\n", n, n > 6 ? n - 6 : 0, tcp_frame + 6);
   printf("tcp reply %d\n", QXIO_devWrite(4, "back", 4));
   fd = 0;
   n = (int)read(pair[0], tcp_frame, sizeof tcp_frame);
   printf("tcp peer %d [%.*s]\n", n, n > 0 ? n : 0, tcp_frame);
   (void)fd;
   printf("delete %d\n", DeleteDevs());
   return 0;
}
)";

// Builds the application with the driver above as its main program, then runs it as a child
// process while two threads play the serial and UDP peers. The driver prints one line per
// exchange; the test checks those lines and also what the peers received, so both directions of
// the first serial port and of the UDP port are covered.
TEST(DeviceRun, SerialUdpAndTcpPortsExchangeThroughTheGeneratedTable) {
    pty_pair first, second;
    ASSERT_GE(first.master, 0);
    ASSERT_GE(second.master, 0);
    // The port is picked before generation because its number becomes part of the application
    // text, and the UDP peer later sends to the same number.
    const uint16_t udp_port = free_udp_port();

    std::string s_port = "\"";
    s_port += std::to_string(udp_port);
    s_port += "\"";
    cdr_app app;
    sources src(app);
    // The baud rate of S2 comes from a block output instead of a constant, so the driver can
    // change it at run time; S1 keeps the constant 8.
    const std::string baud = src.add("BAUD", "ZMINUS1_I");
    // The driver addresses the ports by device number: S1 is 1, S2 is 2, U1 is 3 and T1 is 4.
    // Changing which ports the CPU block names means checking the numbers in the driver too.
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {{"COMM_1", "S1"}, {"COMM_2", "S2"}},
               {{"RPT2", {{{"ETHER_", "U1"}}, {{"ETHER_", "T1"}}}}})
        .block("SIO232PORT", "S1", 3,
               {{"P_FLUSH", "FALSE"}, {"BAUD", "8"}, {"BITS", "2"}, {"STOP", "1"}, {"PARITY", "1"}, {"MODE", "1"}, {"FLOW", "1"},
                {"ECHO", "2"}, {"ENDLINE", "3"}, {"IGNCR", "1"}})
        .block("SIO_PORT", "S2", 4,
               {{"P_FLUSH", "FALSE"}, {"BAUD", baud}, {"BITS", "2"}, {"STOP", "1"}, {"PARITY", "1"}, {"MODE", "1"}, {"FLOW", "1"},
                {"ECHO", "1"}, {"ENDLINE", "1"}, {"IGNCR", "1"}, {"DRIVER", "1"}})
        .block("UDP_P", "U1", 5,
               {{"S_PORT", s_port}, {"RMT_IP_1", "127"}, {"RMT_IP_2", "0"},
                {"RMT_IP_3", "0"}, {"RMT_IP_4", "1"}, {"RMT_PORT", "0"}})
        .block("TCP_P", "T1", 6, {{"RMT_IP_1", "127"}, {"RMT_IP_2", "0"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "1"}});
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string init = d.read("tmp_init.c");
    // The table size must agree with the "ndevs 6" that the driver prints at run time.
    EXPECT_NE(init.find("const struct devsw devtab[6]={"), std::string::npos);
    EXPECT_NE(init.find("   sio_control(2);\n"), std::string::npos);

    std::string driver = k_driver;
    const std::string ref = field_ref(d, baud);
    // Puts the C name of the baud output in place of both BAUD_REF marks, first set to 8 and later
    // to 10. The search restarts at the beginning each time, so it ends because the name put in
    // does not contain the mark itself.
    for (size_t at = driver.find("BAUD_REF"); at != std::string::npos; at = driver.find("BAUD_REF"))
        driver.replace(at, 8, ref);
    const app_build b = build_app(d, driver);
    ASSERT_TRUE(b.ok) << b.log;

    // What the peers send before and while the program runs.
    ASSERT_EQ(::write(first.master, "hello\r", 6), 6);
    // These five bytes carry no terminator: the read on the second port has to end by the silence
    // after them. Both serial inputs are written before the program starts and wait in the
    // pseudo-terminals.
    ASSERT_EQ(::write(second.master, "FRAME", 5), 5);
    const int peer = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(udp_port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::atomic<bool> answered{false};
    std::string answer;
    // The ping is repeated because a datagram sent before the program has bound its port is lost.
    // With 200 rounds of up to 50 ms, the thread gives up after about 10 s. The socket is never
    // bound explicitly; the first send gives it a port, and the reply comes back there.
    std::thread udp_peer([&] {
        for (int i = 0; i < 200 && !answered; ++i) {
            ::sendto(peer, "ping", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            struct pollfd p = {peer, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buf[16];
                const ssize_t n = ::recv(peer, buf, sizeof buf, 0);
                if (n > 0) answer.assign(buf, static_cast<size_t>(n));
                answered = true;
            }
        }
    });
    std::string serial_seen;
    // The driver writes "ok!", but the wait is for "ok" with CR LF: the line ending takes the
    // place of the last byte written.
    std::thread serial_peer([&] { serial_seen = read_until(first.master, "ok\r\n", 20000); });
    // The digits in the variable names are not device numbers: QX_TTYCO_0 serves device 1 and
    // QX_TTYCO_2 serves device 2.
    const run_result run = run_program(b.exe, {}, "", d,
                                       {"QX_TTYCO_0=" + first.slave, "QX_TTYCO_2=" + second.slave,
                                        "QX_NET_BIND=127.0.0.1"});
    // If no reply ever came, this stops the pinging after the current round instead of letting the
    // join wait for the remaining ones.
    answered = true;
    // Both joins come before the next ASSERT, which may return from the test: destroying a thread
    // that is still joinable would terminate the process. They also make answer and serial_seen,
    // which have no lock, ready to be read here.
    udp_peer.join();
    serial_peer.join();
    ::close(peer);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string& out = run.output;
    // The writes report 0 for success, not a byte count. The TCP frame counts 11 bytes, 6 of
    // header and 5 of HELLO, while the reply reaches its peer as the bare 4 bytes.
    for (const char* line : {"ndevs 6 init 0\n", "line 6 [hello]\n", "write 0\n", "frame 5 [FRAME]\n",
                             "speed before 9600\n", "speed after 38400\n", "tcp frame 11 [HELLO]\n",
                             "tcp reply 0\n", "tcp peer 4 [back]\n", "delete 0\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    // The line came back as echo with CR made LF, then the reply with CR LF.
    EXPECT_EQ(serial_seen, "hello\nok\r\n");
    EXPECT_NE(out.find("datagram 4 [ping]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("reply 0\n"), std::string::npos) << out;
    // Read from the peer's own socket, this shows that the reply went to the sender of the ping,
    // although the block gives 0 as the remote port.
    EXPECT_EQ(answer, "pong");
}

}  // namespace
