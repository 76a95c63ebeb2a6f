// A pseudo-terminal pair for tests of serial devices: the program under test opens
// the slave side by name, the test talks on the master side. The test keeps a slave
// descriptor open as well, so the master side stays readable before the program
// opens the line and after it closes it; the line is raw from the start, so bytes the
// test sends before the program opens it reach it unchanged.
#ifndef TESTS_COMMON_PTY_PAIR_H
#define TESTS_COMMON_PTY_PAIR_H

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

struct pty_pair {
    int master = -1, slave_fd = -1;
    std::string slave;
    pty_pair() {
        int s = -1;
        char name[128];
        if (::openpty(&master, &s, name, nullptr, nullptr) != 0) return;
        slave = name;
        struct termios t;
        ::tcgetattr(s, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(s, TCSANOW, &t);
        slave_fd = s;
    }
    ~pty_pair() {
        if (master >= 0) ::close(master);
        if (slave_fd >= 0) ::close(slave_fd);
    }
    pty_pair(const pty_pair&) = delete;
    pty_pair& operator=(const pty_pair&) = delete;
};

#endif
