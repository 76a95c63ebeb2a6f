// llprog: the ladder-logic programming tool. It assembles a ladder program from
// its text form, downloads it into bank A or B of a controller over UDP or a
// serial line, and sends the controller's ladder commands. Run with --help.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ll_asm.h"
#include "../common/tool_options.h"

namespace {

// Talks to a controller's ladder command port by question and answer: main turns the command line
// into one port_link and one command, and the link frames each request, sends it and waits for the
// next good reply. Messages are strings of hex digits that begin with the command number, and
// word_at picks 32-bit words out of replies at fixed digit positions. A download depends on its
// order: identify fills in the target addresses, a trial assembly checks the text, command 06
// supplies the program start, and a second assembly gives the records, each of which must be
// echoed before the next is sent.
const char k_help[] =
    "usage: llprog (--udp HOST:PORT | --serial DEVICE [--baud N]) [--timeout MS] [--stamp TEXT]\n"
    "              COMMAND [ARGUMENTS]\n"
    "       llprog --assemble FILE [--stamp TEXT]   (check a program's text form only)\n"
    "\n"
    "Talks to the ladder-logic command port of a controller (the LL_VALUES block's\n"
    "port) in records of hex digits.\n"
    "\n"
    "commands:\n"
    "  ident               identification of bank A (command 01 with --stamp, the\n"
    "                      application's generation stamp, 24 characters)\n"
    "  download FILE [A|B] assemble FILE for this controller and download it (01, 06)\n"
    "  read ADDRESS...     read words (02); addresses in hex\n"
    "  write ADDRESS VALUE write one word (03)\n"
    "  revision VALUE      set the revision word (04)\n"
    "  start [A|B]         start the program of a bank (08)\n"
    "  stop                stop the program (09)\n"
    "  locked              is any ll_b word locked (0A)\n"
    "  bankb               identification of bank B (0B)\n"
    "  running             the running bank (10)\n"
    "  raw TEXT            send one record of hex TEXT and print the reply\n"
    "\n"
    "Exit code 0 when the controller accepted the command, 1 when it refused it or\n"
    "did not answer, 2 for a usage or program error.\n";

// One struct serves both transports. The UDP socket is never connected, so each send needs peer;
// on a serial line peer stays unused.
struct port_link {
    int fd = -1;
    bool udp = false;
    sockaddr_in peer{};
    int timeout_ms = 3000;
    // Serial bytes received but not yet handed out. One read may end inside a record or hold
    // several, so the remainder must survive until the next receive call; UDP leaves this empty.
    std::string pending;

    bool send(const std::string &text) {
        const std::string r = llasm::frame(text);
        // A short count is a failure on either transport: the rest of the record is not sent
        // later, and ask returns empty without waiting for a reply.
        if (udp) return ::sendto(fd, r.data(), r.size(), 0, reinterpret_cast<sockaddr *>(&peer), sizeof peer) ==
                        static_cast<ssize_t>(r.size());
        return ::write(fd, r.data(), r.size()) == static_cast<ssize_t>(r.size());
    }

    // The text of the next good reply record; empty on a time-out.
    std::string receive() {
        // The deadline is fixed once for the whole call, so bad records and line noise use up the
        // waiting time instead of extending it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            if (!udp) {
                // Complete lines already in pending are tried before the clock is looked at, so a
                // record that has arrived is returned even when the deadline has just passed. A
                // line that unframe turns down is dropped and the search goes on.
                const size_t nl = pending.find('\n');
                if (nl != std::string::npos) {
                    const std::string line = pending.substr(0, nl + 1);
                    pending.erase(0, nl + 1);
                    const std::string t = llasm::unframe(line);
                    if (!t.empty()) return t;
                    continue;
                }
            }
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
            if (left <= 0) return {};
            pollfd p{fd, POLLIN, 0};
            // A time-out or an interrupted poll goes back to the top, where the time left decides
            // between another wait and the empty result.
            if (::poll(&p, 1, left) <= 0) continue;
            char buf[512];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // recv works on sockets only and fails on a serial device, so the bytes are then
            // fetched with read. The poll before it has reported the device ready, which keeps
            // this blocking descriptor from waiting past the deadline.
            if (n < 0 && !udp) {
                const ssize_t m = ::read(fd, buf, sizeof buf);
                if (m > 0) pending.append(buf, static_cast<size_t>(m));
                continue;
            }
            if (n <= 0) continue;
            if (udp) {
                // Each datagram is taken as one whole record, so nothing is carried over; one that
                // does not unframe is ignored and the wait continues.
                const std::string t = llasm::unframe(std::string(buf, static_cast<size_t>(n)));
                if (!t.empty()) return t;
            } else {
                pending.append(buf, static_cast<size_t>(n));
            }
        }
    }

    // An empty result means either a failed send or no good reply in time. The reply is not
    // matched to the request here: callers compare its leading digits themselves.
    std::string ask(const std::string &text) { return send(text) ? receive() : std::string(); }
};

bool open_udp(port_link &l, const std::string &where) {
    // The last colon separates host and port. Both parts go to getaddrinfo, so names work as well
    // as numbers.
    const size_t colon = where.rfind(':');
    if (colon == std::string::npos) return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *res = nullptr;
    if (::getaddrinfo(where.substr(0, colon).c_str(), where.substr(colon + 1).c_str(), &hints, &res) != 0) return false;
    // The hints ask for AF_INET alone, so the address is a sockaddr_in and fits peer exactly. The
    // first result is used.
    std::memcpy(&l.peer, res->ai_addr, sizeof l.peer);
    ::freeaddrinfo(res);
    l.fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    l.udp = true;
    return l.fd >= 0;
}

speed_t baud_code(long baud) {
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    // 9600 itself has no case of its own: it and every rate not listed above end here.
    default: return B9600;
    }
}

bool open_serial(port_link &l, const std::string &device, long baud) {
    // O_NOCTTY keeps the device from becoming the tool's controlling terminal, where line signals
    // could reach the process.
    l.fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    if (l.fd < 0) return false;
    termios t{};
    // Raw mode stops echo and line editing, so the CR and LF that end a record pass unchanged. A
    // device without terminal settings is used as it is, and opening still succeeds.
    if (::tcgetattr(l.fd, &t) == 0) {
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, baud_code(baud));
        ::cfsetospeed(&t, baud_code(baud));
        ::tcsetattr(l.fd, TCSANOW, &t);
    }
    return true;
}

std::string hex8(uint32_t v) {
    char t[9];
    std::snprintf(t, sizeof t, "%08X", v);
    return t;
}

uint32_t word_at(const std::string &s, size_t at) {
    // A word that does not fit wholly inside the reply reads as 0, so callers that must tell a
    // missing word from a zero one check the length first.
    return at + 8 <= s.size() ? static_cast<uint32_t>(std::strtoul(s.substr(at, 8).c_str(), nullptr, 16)) : 0;
}

std::string stamp_hex(const std::string &stamp) {
    std::string out;
    // The result is 48 digits whatever the length of the stamp: a longer one is cut at 24
    // characters, a shorter one is filled up with 00. "AB" gives 4142 and then 22 pairs of zeros.
    // The cast to unsigned char keeps characters from 0x80 up at two digits.
    for (size_t k = 0; k < 24; ++k) {
        char t[3];
        std::snprintf(t, sizeof t, "%02X", k < stamp.size() ? static_cast<unsigned char>(stamp[k]) : 0);
        out += t;
    }
    return out;
}

const char *const k_table_names[11] = {"ll_r", "ll_i", "ll_b", "ll_t", "ll_c", "mr_r", "mr_i", "mr_b", "mw_r", "mw_i", "mw_b"};

// Command 01: the table addresses and bank A's work area; false when refused.
bool identify(port_link &l, const std::string &stamp, llasm::targets &t, bool print) {
    const std::string r = l.ask("01" + stamp_hex(stamp));
    // The last word read below starts at digit 146 and takes 8 digits, hence the minimum of 154.
    if (r.size() < 154 || r.compare(0, 2, "01") != 0) {
        std::printf("ident refused: %s\n", r.empty() ? "no answer" : r.c_str());
        return false;
    }
    // The revision fills digits 2 to 9, so entry k starts at 10 + 8 * k: ll_r at 10, mw_b at 90.
    // The five section words follow from 98, and the two-digit valid and kind fields stand at 138
    // and 140.
    for (int k = 0; k < 11; ++k) t.table[k] = word_at(r, 10 + 8 * static_cast<size_t>(k));
    t.ram_work = word_at(r, 146);
    if (print) {
        std::printf("revision %08X\n", word_at(r, 2));
        for (int k = 0; k < 11; ++k) std::printf("%s %08X\n", k_table_names[k], t.table[k]);
        std::printf("sections %08X %08X %08X %08X %08X\n", word_at(r, 98), word_at(r, 106), word_at(r, 114),
                    word_at(r, 122), word_at(r, 130));
        std::printf("valid %s kind %s work %08X\n", r.substr(138, 2).c_str(), r.substr(140, 2).c_str(), t.ram_work);
    }
    return true;
}

int download(port_link &l, const std::string &stamp, const std::string &file, bool bank_b) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "llprog: cannot read %s\n", file.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    llasm::targets t;
    if (!identify(l, stamp, t, false)) return 1;
    // identify has filled in bank A's work area. For bank B it must be replaced before assembling;
    // the other addresses are kept.
    if (bank_b) {
        const std::string b = l.ask("0B");
        if (b.size() < 60) {
            std::printf("bank B identification failed\n");
            return 1;
        }
        t.ram_work = word_at(b, 52);
    }
    // Check the text before the bank is cleared.
    llasm::program p;
    std::string error;
    if (!llasm::assemble(text.str(), t, p, error)) {
        std::fprintf(stderr, "llprog: %s: %s\n", file.c_str(), error.c_str());
        return 2;
    }
    // From this request on the chosen bank is no longer intact, which is why the failures that can
    // be found early are found above.
    const std::string r = l.ask(bank_b ? "060000000042" : "06");
    if (r.size() < 18 || r.compare(0, 2, "06") != 0) {
        std::printf("download refused: %s\n", r.empty() ? "no answer" : r.c_str());
        return 1;
    }
    // The first assembly ran with a program start of 0, so its output is good only as a check. The
    // real start is known now, and the text has to be assembled again for the addresses to be
    // right.
    t.program_start = word_at(r, 2);
    if (!llasm::assemble(text.str(), t, p, error)) {
        std::fprintf(stderr, "llprog: %s: %s\n", file.c_str(), error.c_str());
        return 2;
    }
    for (const std::string &rec : llasm::download_records(p)) {
        const std::string echo = l.ask(rec);
        // The echo must be exactly the record's first two digits; a longer reply or none ends the
        // download at once, and the remaining records are not sent.
        if (echo != rec.substr(0, 2)) {
            std::printf("download stopped at record %s: %s\n", rec.substr(0, 2).c_str(),
                        echo.empty() ? "no answer" : echo.c_str());
            return 1;
        }
    }
    std::printf("downloaded %d rungs into bank %c at %08X\n", p.rung_count, bank_b ? 'B' : 'A', t.program_start);
    return 0;
}

int simple(port_link &l, const std::string &request, const std::string &expect) {
    const std::string r = l.ask(request);
    std::printf("reply %s\n", r.empty() ? "none" : r.c_str());
    // An empty expect matches any text, so the test for a non-empty reply alone decides the result
    // of raw. Otherwise the reply has to begin with the expected digits.
    return r.compare(0, expect.size(), expect) == 0 && !r.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    static const char *const commands[] = {"ident", "download", "read",   "write",   "revision", "start",
                                           "stop",  "locked",   "bankb", "running", "raw",      nullptr};
    tool_options::check(argc, argv, k_help,
                        {{"--udp", true}, {"--serial", true}, {"--baud", true}, {"--timeout", true}, {"--stamp", true},
                         {"--assemble", true}},
                        commands);
    std::vector<std::string> args(argv + 1, argv + argc);
    port_link l;
    std::string stamp, udp, serial, assemble_only;
    long baud = 9600;
    size_t k = 0;
    // Options come first: the loop stops at the first word that is none of them, and k is left
    // pointing at the command.
    for (; k < args.size(); ++k) {
        const std::string &a = args[k];
        auto value = [&](std::string &v) {
            if (k + 1 >= args.size()) return false;
            v = args[++k];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(k_help, stdout);
            return 0;
        } else if (a == "--udp") {
            if (!value(udp)) return 2;
        } else if (a == "--serial") {
            if (!value(serial)) return 2;
        } else if (a == "--baud") {
            if (!value(v)) return 2;
            baud = std::strtol(v.c_str(), nullptr, 10);
        } else if (a == "--timeout") {
            if (!value(v)) return 2;
            l.timeout_ms = static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
        } else if (a == "--stamp") {
            if (!value(stamp)) return 2;
        } else if (a == "--assemble") {
            if (!value(assemble_only)) return 2;
        } else {
            break;
        }
    }
    if (!assemble_only.empty()) {
        std::ifstream in(assemble_only);
        std::stringstream text;
        text << in.rdbuf();
        // No controller is asked here, so all target addresses are 0. The printed records show
        // that the text assembles, but they are not built for a real controller.
        llasm::targets t;
        llasm::program p;
        std::string error;
        if (!in || !llasm::assemble(text.str(), t, p, error)) {
            std::fprintf(stderr, "llprog: %s: %s\n", assemble_only.c_str(), in ? error.c_str() : "cannot read");
            return 2;
        }
        for (const std::string &r : llasm::download_records(p)) std::printf("%s\n", r.c_str());
        return 0;
    }
    // The two empty() results are equal when both transports are given or neither is; exactly one
    // is required.
    if (k >= args.size() || (udp.empty() == serial.empty())) {
        std::fputs(k_help, stderr);
        return 2;
    }
    if (!udp.empty() ? !open_udp(l, udp) : !open_serial(l, serial, baud)) {
        std::fprintf(stderr, "llprog: cannot open %s\n", (!udp.empty() ? udp : serial).c_str());
        return 2;
    }
    const std::string cmd = args[k];
    std::vector<std::string> rest(args.begin() + static_cast<long>(k) + 1, args.end());
    auto bank_b = [&] { return !rest.empty() && (rest[0] == "B" || rest[0] == "b"); };
    if (cmd == "ident") {
        llasm::targets t;
        return identify(l, stamp, t, true) ? 0 : 1;
    }
    if (cmd == "download" && !rest.empty()) {
        const bool b = rest.size() > 1 && (rest[1] == "B" || rest[1] == "b");
        return download(l, stamp, rest[0], b);
    }
    if (cmd == "read") {
        std::string req = "02";
        for (const std::string &a : rest) req += hex8(static_cast<uint32_t>(std::strtoul(a.c_str(), nullptr, 16)));
        const std::string r = l.ask(req);
        if (r.compare(0, 2, "02") != 0) {
            std::printf("reply %s\n", r.empty() ? "none" : r.c_str());
            return 1;
        }
        // Each word takes 8 digits after the leading 02, in the order of the request, and two
        // digits for the running state follow. With two addresses the words start at 2 and 10 and
        // the state at 18.
        for (size_t n = 0; n < rest.size(); ++n) std::printf("%s %08X\n", rest[n].c_str(), word_at(r, 2 + 8 * n));
        std::printf("running %s\n", r.size() >= 2 + 8 * rest.size() + 2 ? r.substr(2 + 8 * rest.size(), 2).c_str() : "?");
        return 0;
    }
    if (cmd == "write" && rest.size() == 2)
        return simple(l, "03" + hex8(static_cast<uint32_t>(std::strtoul(rest[0].c_str(), nullptr, 16))) +
                             hex8(static_cast<uint32_t>(std::strtoul(rest[1].c_str(), nullptr, 16))),
                      "03");
    if (cmd == "revision" && rest.size() == 1)
        return simple(l, "04" + hex8(static_cast<uint32_t>(std::strtoul(rest[0].c_str(), nullptr, 16))), "04");
    if (cmd == "start") return simple(l, bank_b() ? "0842" : "08", "08");
    if (cmd == "stop") return simple(l, "09", "09");
    if (cmd == "locked") return simple(l, "0A", "0A");
    if (cmd == "bankb") return simple(l, "0B", "0B");
    if (cmd == "running") return simple(l, "10", "10");
    if (cmd == "raw" && rest.size() == 1) return simple(l, rest[0], "");
    // Reached also by a known command with the wrong number of arguments, such as write without a
    // value.
    std::fputs(k_help, stderr);
    return 2;
}
