// Serial rows of the device table: the CPU board's two ports ("/tyCo/0" for rows
// of type '1', "/tyCo/2" for '2'), each a host terminal device that a setting
// names. Line mode with end-of-line translation and a leftover buffer, frame mode
// that ends at a baud-dependent silence, read time-outs and read abort.
//
// Every wait gives up the CPU: the drivers poll the terminal's byte count, and
// between looks wait through the platform for a byte to come, at most for the
// poll's period. A read never stores more than the size its caller passed;
// received bytes that do not fit stay for the next read.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "qxos.h"
#include "vxhost.h"

extern "C" {
int ttyWriteError = 0;
}

namespace {

constexpr int kLineBufferBytes = 516;

struct vxtty_port {
    QXOS_SEMAPHORE dev_mutex;
    QXOS_SEMAPHORE wr_mutex;
    QXOS_SEMAPHORE rd_mutex;
    int fd;
    int out_fd;
    unsigned char baud_index;
    unsigned char protocol;
    unsigned char mode;
    unsigned char echo;
    unsigned char endline;
    unsigned char igncr;
    int read_timeout;
    int frame_silence_ms;
    int leftover_count;
    int leftover_start;
    volatile int abort_read;
    unsigned char line_buffer[kLineBufferBytes];
};

// Index 1 is the first entry.
const speed_t kBaudCodes[13] = {B9600, B110,  B300,  B600,  B1200, B1800, B2400,
                                B4800, B9600, B19200, B38400, B57600, B115200};
const int kProtocolTable[3] = {0, 1, 2};
const int kRtuTimeoutTable[13] = {0, 319, 117, 59, 30, 20, 15, 11, 11, 11, 11, 11, 11};
// A frame-mode read before the first baud setting uses the rate that init sets.
constexpr int kInitBaudIndex = 8;

vxtty_port *port_of(const struct devsw *row) {
    if (row == nullptr || row->dvram == nullptr) return nullptr;
    return *static_cast<vxtty_port **>(row->dvram);
}

bool on_this_cpu(const struct devsw *row) { return row->dvcpu == static_cast<unsigned>(CpuSlot); }

int bytes_waiting(int fd) {
    int n = 0;
    if (fd < 0 || ::ioctl(fd, FIONREAD, &n) != 0) return 0;
    return n;
}

// One poll period: waits at most `ms` for a byte on the descriptor (none: -1);
// true when one came before the period was over.
bool wait_byte(int fd, int ms) {
    const qxhost::InputWait w = {fd, 1};
    return qxhost::wait_input(&w, 1, ms) > 0;
}

// Reads at most `most` bytes that are waiting; the count, 0 when none.
int read_waiting(int fd, unsigned char *into, int most) {
    if (most <= 0) return 0;
    const int waiting = bytes_waiting(fd);
    if (waiting <= 0) return 0;
    const ssize_t got = ::read(fd, into, static_cast<size_t>(std::min(waiting, most)));
    return got > 0 ? static_cast<int>(got) : 0;
}

// Writes every byte, waiting (without the CPU) while the device is full; the
// bytes that went out.
int write_all(int fd, const unsigned char *data, int length) {
    int sent = 0;
    while (sent < length) {
        const ssize_t n = ::write(fd, data + sent, static_cast<size_t>(length - sent));
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && qxhost::wait_fd(fd, true, 1000) == 1) continue;
        break;
    }
    return sent;
}

// Changes the terminal's settings and reads them back: a setting the device did
// not keep is reported as a failure.
int apply_termios(vxtty_port *p, void (*change)(struct termios &, int), int value) {
    struct termios t, kept;
    if (::tcgetattr(p->fd, &t) != 0) return QXIO_FAIL;
    change(t, value);
    if (::tcsetattr(p->fd, TCSANOW, &t) != 0 || ::tcgetattr(p->fd, &kept) != 0) return QXIO_FAIL;
    const tcflag_t cflags = CSIZE | CSTOPB | PARENB | PARODD, iflags = IXON | IXOFF;
    const bool same = (kept.c_cflag & cflags) == (t.c_cflag & cflags) && (kept.c_iflag & iflags) == (t.c_iflag & iflags) &&
                      ::cfgetospeed(&kept) == ::cfgetospeed(&t);
    return same ? 0 : QXIO_FAIL;
}

void set_speed(struct termios &t, int index) {
    ::cfsetispeed(&t, kBaudCodes[index]);
    ::cfsetospeed(&t, kBaudCodes[index]);
}
void set_raw(struct termios &t, int) {
    const speed_t in = ::cfgetispeed(&t), out = ::cfgetospeed(&t);
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&t, in);
    ::cfsetospeed(&t, out);
}
void set_bits(struct termios &t, int code) { t.c_cflag = (t.c_cflag & ~CSIZE) | (code == 1 ? CS7 : CS8); }
void set_stop(struct termios &t, int code) {
    if (code == 1)
        t.c_cflag &= ~CSTOPB;
    else
        t.c_cflag |= CSTOPB;
}
void set_parity(struct termios &t, int code) {
    t.c_cflag &= ~(PARENB | PARODD);
    if (code == 2) t.c_cflag |= PARENB | PARODD;
    if (code >= 3) t.c_cflag |= PARENB;
}
void set_flow(struct termios &t, int code) {
    if (code == 2)
        t.c_iflag |= IXON | IXOFF;
    else
        t.c_iflag &= ~(IXON | IXOFF);
}

// The line driver of a port unit; this host has one kind of line.
int QXSetSerialDriver(int kind, int unit) {
    (void)kind;
    (void)unit;
    return 0;
}

void release(vxtty_port *p) {
    if (p->dev_mutex != nullptr) QXOS_CloseSemaphore(p->dev_mutex);
    if (p->wr_mutex != nullptr) QXOS_CloseSemaphore(p->wr_mutex);
    if (p->rd_mutex != nullptr) QXOS_CloseSemaphore(p->rd_mutex);
    if (p->fd >= 0) ::close(p->fd);
    QXOS_FreeMem(p, sizeof(vxtty_port));
}

// Echo of one received byte, as putc writes it.
void echo_byte(struct devsw *row, vxtty_port *p, unsigned char c) {
    QXOS_WaitSemaphore(p->wr_mutex, QXOS_NOTIMELIMIT);
    if (row->dvtype != ' ') write_all(p->out_fd, &c, 1);
    QXOS_SignalSemaphore(p->wr_mutex);
}

int read_frame(vxtty_port *p, unsigned char *buffer, int most) {
    const int index = p->baud_index >= 1 && p->baud_index <= 12 ? p->baud_index : kInitBaudIndex;
    p->frame_silence_ms = kRtuTimeoutTable[index];
    int count = 0;
    int polls = p->read_timeout;
    for (;;) {
        if (p->read_timeout != 0 && polls <= 0) return QXIO_TIMEOUT;
        QXOS_WaitSemaphore(p->rd_mutex, QXOS_NOTIMELIMIT);
        const int waiting = bytes_waiting(p->fd);
        if (waiting > 0) {
            if (count >= most) {
                QXOS_SignalSemaphore(p->rd_mutex);
                return count;
            }
            count += read_waiting(p->fd, buffer + count, most - count);
            QXOS_SignalSemaphore(p->rd_mutex);
            continue;
        }
        QXOS_SignalSemaphore(p->rd_mutex);
        if (count > 0) {
            // The frame ends with a silence of this length; a byte within it goes on.
            wait_byte(p->fd, p->frame_silence_ms);
            QXOS_WaitSemaphore(p->rd_mutex, QXOS_NOTIMELIMIT);
            const int more = bytes_waiting(p->fd);
            QXOS_SignalSemaphore(p->rd_mutex);
            if (more == 0) return count;
            continue;
        }
        // An idle poll lasts 10 ms, as in line mode: read_timeout polls make
        // the time set in milliseconds.
        const bool came = wait_byte(p->fd, 10);
        if (p->abort_read == 1) {
            p->abort_read = 0;
            return 0;
        }
        if (p->read_timeout != 0 && !came) --polls;
    }
}

// Line mode: bytes of the line buffer are taken in order; CR is dropped or made
// LF; a read ends at LF (mode 1) or after each byte (mode 2). At most `most`
// bytes are stored, and the 0 byte after a line only where it fits; bytes not
// taken stay in the line buffer for the next read.
int read_line(struct devsw *row, vxtty_port *p, unsigned char *buffer, int most) {
    if (p->leftover_count > 0 && p->leftover_start > 0)
        std::memmove(p->line_buffer, p->line_buffer + p->leftover_start, static_cast<size_t>(p->leftover_count));
    int held = p->leftover_count;  // bytes in the line buffer
    int taken = 0;                 // of them, already handled
    p->leftover_count = 0;
    p->leftover_start = 0;
    int count = 0;
    int polls = p->read_timeout;
    auto keep = [&](int from) {
        p->leftover_start = from;
        p->leftover_count = held - from;
    };
    for (;;) {
        if (taken == held) {
            held = taken = 0;
            if (p->read_timeout != 0 && polls <= 0) return QXIO_TIMEOUT;
            if (row->dvtype != ' ') held = read_waiting(p->fd, p->line_buffer, kLineBufferBytes);
            if (held == 0) {
                const bool came = wait_byte(row->dvtype != ' ' ? p->fd : -1, 10);
                if (p->abort_read == 1) {
                    p->abort_read = 0;
                    return count;
                }
                if (p->read_timeout != 0 && !came) --polls;
                continue;
            }
        }
        while (taken < held) {
            unsigned char c = p->line_buffer[taken];
            if (c == '\r') {
                if (p->igncr == 2) {
                    ++taken;
                    continue;
                }
                c = '\n';
            }
            if (count >= most) {
                keep(taken);
                return count;
            }
            ++taken;
            buffer[count++] = c;
            if (p->echo == 2) echo_byte(row, p, c);
            if (p->mode == 2 || c == '\n') {
                if (count < most) buffer[count] = 0;
                keep(taken);
                return count;
            }
            if (count >= most) {
                keep(taken);
                return count;
            }
        }
    }
}

}  // namespace

void tty_delete_row(struct devsw *row) {
    vxtty_port *p = port_of(row);
    if (p == nullptr) return;
    release(p);
    *static_cast<vxtty_port **>(row->dvram) = nullptr;
}

extern "C" {

int xttyinit_VxCpu(struct devsw *row) {
    if (row == nullptr || row->dvram == nullptr || !on_this_cpu(row)) return QXIO_FAIL;
    vxtty_port *p = static_cast<vxtty_port *>(QXOS_GetMem(sizeof(vxtty_port)));
    if (p == nullptr) return QXIO_FAIL;
    p->dev_mutex = p->wr_mutex = p->rd_mutex = nullptr;
    p->fd = p->out_fd = -1;
    p->baud_index = 0;
    p->protocol = 1;
    p->mode = 2;
    p->echo = 1;
    p->endline = 3;
    p->igncr = 1;
    p->read_timeout = 0;
    p->frame_silence_ms = 0;
    p->leftover_count = p->leftover_start = 0;
    p->abort_read = 0;
    char name[32];
    std::snprintf(name, sizeof name, "devMutex%d", row->dvnum);
    p->dev_mutex = QXOS_CreateSemaphore(name, 1, 1);
    std::snprintf(name, sizeof name, "devWrMutex%d", row->dvnum);
    p->wr_mutex = QXOS_CreateSemaphore(name, 1, 1);
    std::snprintf(name, sizeof name, "devRdMutex%d", row->dvnum);
    p->rd_mutex = QXOS_CreateSemaphore(name, 1, 1);
    *static_cast<vxtty_port **>(row->dvram) = p;
    if (p->dev_mutex == nullptr || p->wr_mutex == nullptr || p->rd_mutex == nullptr) return QXIO_FAIL;
    if (row->dvtype != '1' && row->dvtype != '2') return QXIO_FAIL;
    const char *device = row->dvtype == '1' ? "/tyCo/0" : "/tyCo/2";
    const std::string path = qxhost::tty_path(device);
    const std::string setting = qxhost::tty_setting(device);
    if (path.empty()) {
        qxhost::console_printf("Serial port %s (device %d): no host device, the setting %s is not set\n", device,
                               row->dvnum, setting.c_str());
        return QXIO_FAIL;
    }
    p->fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (p->fd < 0) {
        const int e = errno;
        qxhost::console_printf("Serial port %s (device %d): cannot open %s (setting %s): %s\n", device, row->dvnum,
                               path.c_str(), setting.c_str(), std::strerror(e));
        return QXIO_FAIL;
    }
    p->out_fd = p->fd;
    errno = 0;
    if (apply_termios(p, set_speed, kInitBaudIndex) != 0 || apply_termios(p, set_raw, 0) != 0) {
        const int e = errno;
        qxhost::console_printf("Serial port %s (device %d): cannot set up %s (setting %s) as a terminal: %s\n", device,
                               row->dvnum, path.c_str(), setting.c_str(),
                               e != 0 ? std::strerror(e) : "it keeps other line settings");
        return QXIO_FAIL;
    }
    return 0;
}

int xttyopen_VxCpu(struct devsw *row) {
    vxtty_port *p = port_of(row);
    if (p == nullptr || p->dev_mutex == nullptr) return QXIO_FAIL;
    QXOS_WaitSemaphore(p->dev_mutex, QXOS_NOTIMELIMIT);
    return 0;
}

int xttyclose_VxCpu(struct devsw *row) {
    if (row == nullptr || !on_this_cpu(row)) return QXIO_FAIL;
    vxtty_port *p = port_of(row);
    if (p == nullptr || p->dev_mutex == nullptr) return QXIO_FAIL;
    QXOS_SignalSemaphore(p->dev_mutex);
    return 0;
}

int xttygetc_VxCpu(struct devsw *row) {
    if (row == nullptr) return QXIO_FAIL;
    if (!on_this_cpu(row)) {
        // Another CPU serves this row: the caller is told so and may ask again.
        QXOS_SleepMillisec(1000);
        return QXIO_OTHERCPU;
    }
    vxtty_port *p = port_of(row);
    if (p == nullptr) return QXIO_FAIL;
    if (row->dvtype == '0') {
        QXOS_SleepMillisec(100);
        return QXIO_FAIL;
    }
    if (row->dvtype == ' ') return 0;
    // Without a time-out set, a getc with nothing to read gives up after one
    // poll instead of waiting for good.
    int polls = p->read_timeout != 0 ? p->read_timeout : 1;
    for (;;) {
        unsigned char c = 0;
        if (read_waiting(p->fd, &c, 1) == 1) return c;
        if (polls <= 0) return QXIO_TIMEOUT;
        if (!wait_byte(p->fd, 10)) --polls;
    }
}

int xttyputc_VxCpu(struct devsw *row, int value) {
    if (row == nullptr || !on_this_cpu(row)) return QXIO_FAIL;
    vxtty_port *p = port_of(row);
    if (p == nullptr || p->wr_mutex == nullptr) return QXIO_FAIL;
    if (row->dvtype == '0') {
        QXOS_SleepMillisec(100);
        return QXIO_FAIL;
    }
    const unsigned char c = static_cast<unsigned char>(value);
    QXOS_WaitSemaphore(p->wr_mutex, QXOS_NOTIMELIMIT);
    const int sent = row->dvtype == ' ' ? 1 : write_all(p->out_fd, &c, 1);
    QXOS_SignalSemaphore(p->wr_mutex);
    return sent == 1 ? 0 : QXIO_FAIL;
}

int xttywrite_VxCpu(struct devsw *row, char *data, int length) {
    if (row == nullptr || !on_this_cpu(row)) return QXIO_FAIL;
    vxtty_port *p = port_of(row);
    if (p == nullptr || p->wr_mutex == nullptr) return QXIO_FAIL;
    if (row->dvtype == '0') {
        QXOS_SleepMillisec(100);
        return QXIO_FAIL;
    }
    if (length < 0 || (length > 0 && data == nullptr)) return QXIO_FAIL;
    QXOS_WaitSemaphore(p->wr_mutex, QXOS_NOTIMELIMIT);
    // The end-of-line translation works on a copy: the caller's data stay as they
    // are and the added LF needs no room in the caller's buffer.
    std::string out(data, data + length);
    if (p->protocol == 1 && length > 0) {
        if (p->endline == 2) out.back() = '\r';
        if (p->endline == 3) {
            out.back() = '\r';
            out.push_back('\n');
        }
    }
    int sent = 0;
    if (row->dvtype != ' ')
        sent = write_all(p->out_fd, reinterpret_cast<const unsigned char *>(out.data()), static_cast<int>(out.size()));
    const bool complete = sent == static_cast<int>(out.size());
    if (!complete) ++ttyWriteError;
    QXOS_SignalSemaphore(p->wr_mutex);
    return complete ? 0 : QXIO_FAIL;
}

int xttyread_VxCpu(struct devsw *row, char *buffer, int most) {
    if (row == nullptr) return QXIO_FAIL;
    if (!on_this_cpu(row)) {
        QXOS_SleepMillisec(1000);
        return QXIO_OTHERCPU;
    }
    vxtty_port *p = port_of(row);
    if (p == nullptr) return QXIO_FAIL;
    if (row->dvtype == '0') {
        QXOS_SleepMillisec(100);
        return QXIO_FAIL;
    }
    if (buffer == nullptr || most <= 0) return QXIO_FAIL;
    unsigned char *into = reinterpret_cast<unsigned char *>(buffer);
    return p->protocol == 2 ? read_frame(p, into, most) : read_line(row, p, into, most);
}

int xttycntl_VxCpu(struct devsw *row, int code, int argument, int argument2) {
    if (row == nullptr || !on_this_cpu(row)) return QXIO_FAIL;
    vxtty_port *p = port_of(row);
    if (p == nullptr || p->dev_mutex == nullptr) return QXIO_FAIL;
    const int dev = row->dvnum;
    // Display control bytes go through the device's own putc entry.
    switch (code) {
    case TCDISPLAY_POS:
        return QXIO_devPutc(dev, argument2 * 64 + argument + 128);
    case TCDISPLAY_HOME:
        return QXIO_devPutc(dev, 1);
    case TCDISPLAY_LINE:
        return QXIO_devPutc(dev, argument + 11);
    case TCDISPLAY_AT:
        if (argument2 < 50) {
            QXIO_devPutc(dev, argument2 + 128);
            return QXIO_devPutc(dev, argument + 128);
        }
        QXIO_devPutc(dev, argument2 + 142);
        return QXIO_devPutc(dev, argument + 192);
    default:
        break;
    }
    QXOS_WaitSemaphore(p->dev_mutex, QXOS_NOTIMELIMIT);
    int result = 0;
    auto in = [&](int lo, int hi) { return argument >= lo && argument <= hi; };
    switch (code) {
    case TCBAUD:
        if (in(1, 12)) {
            p->baud_index = static_cast<unsigned char>(argument);
            result = apply_termios(p, set_speed, argument);
        } else {
            p->baud_index = 10;
            apply_termios(p, set_speed, 10);
            result = QXIO_FAIL;
        }
        break;
    case TCBITS:
        result = in(1, 2) ? apply_termios(p, set_bits, argument) : QXIO_FAIL;
        break;
    case TCSTOP:
        result = in(1, 3) ? apply_termios(p, set_stop, argument) : QXIO_FAIL;
        break;
    case TCPARITY:
        result = in(1, 5) ? apply_termios(p, set_parity, argument) : QXIO_FAIL;
        break;
    case TCMODE:
        if (in(1, 2)) p->mode = static_cast<unsigned char>(argument); else result = QXIO_FAIL;
        break;
    case TCFLOW:
        result = in(1, 3) ? apply_termios(p, set_flow, argument) : QXIO_FAIL;
        break;
    case TCECHO:
        if (in(1, 2)) p->echo = static_cast<unsigned char>(argument); else result = QXIO_FAIL;
        break;
    case TCENDLINE:
        if (in(1, 3)) p->endline = static_cast<unsigned char>(argument); else result = QXIO_FAIL;
        break;
    case TCIGNCR:
        if (in(1, 2)) p->igncr = static_cast<unsigned char>(argument); else result = QXIO_FAIL;
        break;
    case TCDRIVER:
        QXSetSerialDriver(argument, row->dvchan);
        break;
    case TCPROTOCOL:
        if (in(1, 2)) p->protocol = static_cast<unsigned char>(kProtocolTable[argument]); else result = QXIO_FAIL;
        break;
    case TCABORT:
        p->abort_read = 1;
        apply_termios(p, set_raw, 0);
        break;
    case TCTIMEOUT:
        p->read_timeout = argument <= 0 ? 0 : argument <= 10 ? 1 : argument / 10;
        break;
    case TCNREAD:
        result = row->dvtype == ' ' ? 0 : bytes_waiting(p->fd);
        break;
    default:
        break;
    }
    QXOS_SignalSemaphore(p->dev_mutex);
    return result;
}

}  // extern "C"

int qxhost::tty_input_fd(int dev) {
    if (dev <= 0 || dev >= ndevs) return -1;
    const struct devsw *row = &devtab[dev];
    if (row->dvgetc != &xttygetc_VxCpu || !on_this_cpu(row) || row->dvtype == ' ' || row->dvtype == '0') return -1;
    const vxtty_port *p = port_of(row);
    return p != nullptr ? p->fd : -1;
}
