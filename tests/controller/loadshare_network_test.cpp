// Three controllers, each a program of its own with a generator block and a
// simulated LON board, on one simulated LON channel over loopback: they come
// up, configure their boards, exchange peer data and capacities, and work out
// the same system values, which are checked against a hand computation; a
// node that leaves is dropped by the others and taken up again on return.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../common/free_port.h"

extern char **environ;

namespace {

struct Status {
    bool seen = false;
    int flag = 0, net = 0, id = 0, seg = 0, capu = 0, demu = 0;
    double load = 0, pf = 0, cap = 0, dem = 0;
};

struct Node {
    pid_t pid = -1;
    int in = -1;    // its standard input
    int out = -1;   // its standard output
    std::string pending;
    Status last;
};

void start(Node &n, int node, const char *load, const char *pf, const char *capacity, const std::string &bind,
           const std::string &peers, const std::string &root) {
    int to_child[2], from_child[2];
    // Close-on-exec, so that no other node holds this node's input open.
    ASSERT_EQ(pipe2(to_child, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(from_child, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::vector<std::string> env = {"QX_LON_BOARD=0x10000", "QX_LON_BIND=" + bind, "QX_LON_PEERS=" + peers,
                                    "QX_FILE_ROOT=" + root};
    for (char **e = environ; *e; ++e)
        if (std::string(*e).rfind("QX_", 0) != 0) env.emplace_back(*e);
    std::vector<char *> envp;
    for (std::string &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string number = std::to_string(node);
    std::vector<char *> argv = {const_cast<char *>(LON_NODE), const_cast<char *>(number.c_str()),
                                const_cast<char *>(load), const_cast<char *>(pf), const_cast<char *>(capacity),
                                nullptr};
    ASSERT_EQ(posix_spawn(&n.pid, LON_NODE, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    n.in = to_child[1];
    n.out = from_child[0];
    fcntl(n.out, F_SETFL, fcntl(n.out, F_GETFL) | O_NONBLOCK);
}

void say(Node &n, const char *line) { ASSERT_GT(write(n.in, line, std::strlen(line)), 0); }

// Reads what the node printed; keeps its last status line.
void poll(Node &n) {
    char buf[4096];
    for (;;) {
        const ssize_t got = read(n.out, buf, sizeof buf);
        if (got <= 0) break;
        n.pending.append(buf, static_cast<size_t>(got));
    }
    size_t eol;
    while ((eol = n.pending.find('\n')) != std::string::npos) {
        const std::string line = n.pending.substr(0, eol);
        n.pending.erase(0, eol + 1);
        Status s;
        if (std::sscanf(line.c_str(), "S flag=%d net=%d id=%x seg=%d load=%lf pf=%lf cap=%lf capu=%d dem=%lf demu=%d",
                        &s.flag, &s.net, &s.id, &s.seg, &s.load, &s.pf, &s.cap, &s.capu, &s.dem, &s.demu) == 10) {
            s.seen = true;
            n.last = s;
        }
    }
}

void stop(Node &n) {
    if (n.in >= 0) close(n.in);
    if (n.pid > 0) {
        int status = 0;
        for (int i = 0; i < 200 && waitpid(n.pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(n.pid, &status, WNOHANG) == 0) {
            kill(n.pid, SIGKILL);
            waitpid(n.pid, &status, 0);
        }
    }
    if (n.out >= 0) close(n.out);
    n = Node{};
}

// What a node on segment A should work out (by hand, from the inputs below).
struct Expected {
    int net, id;
    double load, pf, cap, dem;
};

bool agrees(const Status &s, const Expected &e) {
    return s.seen && s.flag == 1 && s.net == e.net && s.id == e.id && s.seg == e.net &&
           std::fabs(s.load - e.load) < 1e-3 && std::fabs(s.pf - e.pf) < 1e-4 && std::fabs(s.cap - e.cap) < 1e-4 &&
           s.capu == 2 && std::fabs(s.dem - e.dem) < 1e-3 && s.demu == 2;
}

std::string describe(const Status &s) {
    char text[256];
    std::snprintf(text, sizeof text, "flag=%d net=%d id=%04x seg=%d load=%.4f pf=%.5f cap=%.5f capu=%d dem=%.5f demu=%d",
                  s.flag, s.net, s.id, s.seg, s.load, s.pf, s.cap, s.capu, s.dem, s.demu);
    return text;
}

}  // namespace

TEST(LoadShareNetwork, ThreeNodesShareLoadAndTakeBackAReturningNode) {
    signal(SIGPIPE, SIG_IGN);
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("lon_net_" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    // Three different free ports: all three sockets are held while the ports are read.
    std::string ends[3];
    int held[3];
    for (int i = 0; i < 3; ++i) {
        held[i] = testing_ports::socket_bound_to(SOCK_DGRAM, "127.0.0.1");
        ends[i] = "127.0.0.1:" + std::to_string(testing_ports::bound_port(held[i]));
    }
    for (int s : held) close(s);

    // Node 1: 40 % load, power factor 0.75, 1500 kW; node 2: 60 %, 0.875,
    // 2500 kW; node 3: 71.5 %, 0.5, 3000 kW. Sent as load x 200 and power
    // factor x 20000: 8000, 12000, 14300 and 15000, 17500, 10000.
    // Three nodes: load (8000 + 12000 + 14300) / 3 = 11433 -> 57.165 %;
    // power factor (15000 + 17500 + 10000) / 3 = 14166 -> 0.7083; capacity
    // 1500 + 2500 + 3000 = 7.0 thousand (units 2); demand 0.4 x 1500 +
    // 0.6 x 2500 + 0.715 x 3000 = 4245 -> 4.245 thousand.
    const Expected three = {3, 0x0007, 11433 / 200.0, 14166 / 20000.0, 7.0, 4.245};
    // Nodes 1 and 2: load 20000 / 2 = 10000 -> 50 %; power factor 32500 / 2 =
    // 16250 -> 0.8125; capacity 4.0 thousand; demand 600 + 1500 = 2.1 thousand.
    const Expected two = {2, 0x0003, 50.0, 0.8125, 4.0, 2.1};

    Node nodes[3];
    const char *loads[3] = {"40", "60", "71.5"};
    const char *pfs[3] = {"0.75", "0.875", "0.5"};
    const char *caps[3] = {"1500", "2500", "3000"};
    for (int i = 0; i < 3; ++i) {
        std::string peers;
        for (int j = 0; j < 3; ++j)
            if (j != i) peers += (peers.empty() ? "" : ",") + ends[j];
        start(nodes[i], i + 1, loads[i], pfs[i], caps[i], ends[i], peers, root.string());
    }

    auto wait_until = [&](const std::vector<int> &which, const Expected &e, int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            bool all = true;
            for (int i : which) {
                poll(nodes[i]);
                all = all && agrees(nodes[i].last, e);
            }
            if (all) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };

    // All three come up, configure and agree.
    const bool up = wait_until({0, 1, 2}, three, 30000);
    for (Node &n : nodes) EXPECT_TRUE(up) << describe(n.last);

    // Node 3 leaves: the others drop it and share between the two of them.
    if (up) {
        say(nodes[2], "quiet\n");
        const bool dropped = wait_until({0, 1}, two, 10000);
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(dropped) << describe(nodes[i].last);

        // It returns and is taken up again.
        say(nodes[2], "speak\n");
        const bool back = wait_until({0, 1, 2}, three, 10000);
        for (Node &n : nodes) EXPECT_TRUE(back) << describe(n.last);
    }
    for (Node &n : nodes) stop(n);
    std::filesystem::remove_all(root);
}
