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
#include <limits>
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
    // What the block put out besides (the test's controllers print it after the above).
    double own = 0;
    int grant = 0, scmd = 0, pcmd = 0, next = 0, nstop = 0, tie_w = 0;
    long long t = 0;
};

// A change of db_grant, start_command or stop_command, at a time in ms.
struct Event {
    long long t;
    int grant, scmd, pcmd;
};

struct Node {
    pid_t pid = -1;
    int in = -1;    // its standard input
    int out = -1;   // its standard output
    std::string pending;
    Status last;
    int reports = 0;   // status lines read: one every five of the node's passes
    std::vector<Event> events;
};

void start(Node &n, int node, const char *load, const char *pf, const char *capacity, const std::string &bind,
           const std::string &peers, const std::string &root, const std::vector<std::string> &extra = {}) {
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
                                const_cast<char *>(load), const_cast<char *>(pf), const_cast<char *>(capacity)};
    for (const std::string &e : extra) argv.push_back(const_cast<char *>(e.c_str()));
    argv.push_back(nullptr);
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
            ++n.reports;
            const size_t rest = line.find(" own=");
            if (rest != std::string::npos)
                std::sscanf(line.c_str() + rest, " own=%lf grant=%d scmd=%d pcmd=%d next=%d nstop=%d tW=%d t=%lld", &s.own,
                            &s.grant, &s.scmd, &s.pcmd, &s.next, &s.nstop, &s.tie_w, &s.t);
            n.last = s;
        }
        Event e;
        if (std::sscanf(line.c_str(), "E t=%lld grant=%d scmd=%d pcmd=%d", &e.t, &e.grant, &e.scmd, &e.pcmd) == 4)
            n.events.push_back(e);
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

    // Until the nodes agree, at most until each of them made `passes` passes of its
    // own (10 ms each on an idle host; a busy host makes them slower), or `ms` when
    // a node makes none.
    auto wait_until = [&](const std::vector<int> &which, const Expected &e, int passes, int ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        int from[3] = {0, 0, 0};
        for (int i : which) from[i] = nodes[i].reports;
        for (;;) {
            bool all = true, spent = true;
            for (int i : which) {
                poll(nodes[i]);
                all = all && agrees(nodes[i].last, e);
                spent = spent && (nodes[i].reports - from[i]) * 5 >= passes;
            }
            if (all) return true;
            if (spent || std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };

    // All three come up, configure and agree.
    const bool up = wait_until({0, 1, 2}, three, 3000, 60000);
    for (Node &n : nodes) EXPECT_TRUE(up) << describe(n.last) << " after " << n.reports * 5 << " passes";

    // Node 3 leaves: the others drop it and share between the two of them.
    if (up) {
        say(nodes[2], "quiet\n");
        const bool dropped = wait_until({0, 1}, two, 1000, 25000);
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(dropped) << describe(nodes[i].last);

        // It returns and is taken up again.
        say(nodes[2], "speak\n");
        const bool back = wait_until({0, 1, 2}, three, 1000, 25000);
        for (Node &n : nodes) EXPECT_TRUE(back) << describe(n.last);
    }
    for (Node &n : nodes) stop(n);
    std::filesystem::remove_all(root);
}

namespace {

// A network of test controllers on free channel ends of 127.0.0.1.
struct NodeSetup {
    int node;
    const char *load, *pf, *capacity;
    std::vector<std::string> extra;
};

struct Network {
    std::filesystem::path root;
    std::vector<Node> nodes;

    explicit Network(const std::vector<NodeSetup> &setups) {
        signal(SIGPIPE, SIG_IGN);
        root = std::filesystem::temp_directory_path() / ("lon_net_" + std::to_string(getpid()));
        std::filesystem::create_directories(root);
        const size_t n = setups.size();
        std::vector<std::string> ends(n);
        std::vector<int> held(n);
        for (size_t i = 0; i < n; ++i) {
            held[i] = testing_ports::socket_bound_to(SOCK_DGRAM, "127.0.0.1");
            ends[i] = "127.0.0.1:" + std::to_string(testing_ports::bound_port(held[i]));
        }
        for (int s : held) close(s);
        nodes.resize(n);
        for (size_t i = 0; i < n; ++i) {
            std::string peers;
            for (size_t j = 0; j < n; ++j)
                if (j != i) peers += (peers.empty() ? "" : ",") + ends[j];
            start(nodes[i], setups[i].node, setups[i].load, setups[i].pf, setups[i].capacity, ends[i], peers,
                  root.string(), setups[i].extra);
        }
    }
    ~Network() {
        for (Node &n : nodes)
            if (n.pid > 0) stop(n);
        std::filesystem::remove_all(root);
    }
    void tell(size_t i, const char *line) { say(nodes[i], line); }
    void tell_all(const std::vector<size_t> &which, const char *line) {
        for (size_t i : which) say(nodes[i], line);
    }
    void poll_all() {
        for (Node &n : nodes)
            if (n.pid > 0) poll(n);
    }
    // Polls until the condition holds or the time is up.
    template <typename F>
    bool wait_until(F condition, int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            poll_all();
            if (condition()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void kill_node(size_t i) {
        Node &n = nodes[i];
        poll(n);
        kill(n.pid, SIGKILL);
        int status = 0;
        waitpid(n.pid, &status, 0);
        close(n.in);
        close(n.out);
        n.pid = -1;
        n.in = n.out = -1;
    }
};

std::string describe_all(const Network &net) {
    std::string text;
    for (const Node &n : net.nodes)
        text += "\n  " + describe(n.last) + " own=" + std::to_string(n.last.own) + " grant=" +
                std::to_string(n.last.grant) + " scmd=" + std::to_string(n.last.scmd) +
                " pcmd=" + std::to_string(n.last.pcmd) + " next=" + std::to_string(n.last.next) +
                " nstop=" + std::to_string(n.last.nstop) + " tW=" + std::to_string(n.last.tie_w);
    return text;
}

// The spans of time in which a node's output (grant, scmd or pcmd) was 1.
struct Span {
    long long on, off;
};
std::vector<Span> spans(const Node &n, int Event::*field) {
    std::vector<Span> out;
    long long on = -1;
    for (const Event &e : n.events) {
        if (e.*field && on < 0) on = e.t;
        if (!(e.*field) && on >= 0) {
            out.push_back({on, e.t});
            on = -1;
        }
    }
    if (on >= 0) out.push_back({on, std::numeric_limits<long long>::max()});
    return out;
}

bool overlap(const std::vector<Span> &a, const std::vector<Span> &b) {
    for (const Span &x : a)
        for (const Span &y : b)
            if (x.on < y.off && y.on < x.off) return true;
    return false;
}

}  // namespace

// Three sets (nodes 1 and 2 on segment A, node 3 beyond tie breaker W) and the
// controller of W (node 9). With W closed they form one segment; opened, the
// segment splits and each part works out its own system values; closed again,
// they join. Then the sets' governors carry a bus load (plant model: load
// follows the governor's command with a lag), and after a step of the load the
// three, of 1500, 2500 and 3000 kW, settle to the same per-unit load.
TEST(LoadShareNetwork, LongTieBreakerSplitsAndJoinsAndSetsShareALoadStep) {
    Network net({{1, "40", "0.75", "1500", {}},
                 {2, "60", "0.875", "2500", {}},
                 {3, "71.5", "0.5", "3000", {"beyond_W"}},
                 {9, "0", "0", "0", {"tie"}}});
    auto &n = net.nodes;
    // Joined: as in the three-node case by hand, four units on the segment.
    auto joined = [&] {
        for (int i = 0; i < 3; ++i) {
            const Status &s = n[static_cast<size_t>(i)].last;
            if (!(s.seen && s.flag == 1 && s.net == 4 && s.seg == 4 && s.tie_w == 1 &&
                  std::fabs(s.load - 11433 / 200.0) < 1e-3 && std::fabs(s.cap - 7.0) < 1e-4))
                return false;
        }
        const Status &t = n[3].last;
        return t.seen && t.net == 4 && t.seg == 4 && std::fabs(t.load - 11433 / 200.0) < 1e-3;
    };
    ASSERT_TRUE(net.wait_until(joined, 30000)) << describe_all(net);

    // W opens: nodes 1 and 2 and the tie-breaker on A (load (8000 + 12000) / 2
    // -> 50 %, capacity 4.0 thousand), node 3 alone on B (71.5 %, 3.0).
    net.tell(3, "set tie_W 0\n");
    auto split = [&] {
        for (int i = 0; i < 2; ++i) {
            const Status &s = n[static_cast<size_t>(i)].last;
            if (!(s.net == 4 && s.seg == 3 && s.tie_w == 0 && std::fabs(s.load - 50.0) < 1e-3 &&
                  std::fabs(s.cap - 4.0) < 1e-4))
                return false;
        }
        const Status &s3 = n[2].last;
        return s3.net == 4 && s3.seg == 1 && s3.tie_w == 0 && std::fabs(s3.load - 71.5) < 1e-3 &&
               std::fabs(s3.cap - 3.0) < 1e-4;
    };
    EXPECT_TRUE(net.wait_until(split, 10000)) << describe_all(net);
    net.tell(3, "set tie_W 1\n");
    EXPECT_TRUE(net.wait_until(joined, 10000)) << describe_all(net);

    // The governors take over: 3500 kW on 7000 kW of sets is 50 % each; a step
    // to 5600 kW brings every set to 80 %.
    net.tell_all({0, 1, 2}, "set total 3500\n");
    auto shared = [&](double percent) {
        return [&n, percent] {
            for (int i = 0; i < 3; ++i) {
                const Status &s = n[static_cast<size_t>(i)].last;
                if (std::fabs(s.own - percent) > 1.0 || std::fabs(s.load - percent) > 1.0) return false;
            }
            return true;
        };
    };
    EXPECT_TRUE(net.wait_until(shared(50.0), 20000)) << describe_all(net);
    net.tell_all({0, 1, 2}, "set total 5600\n");
    EXPECT_TRUE(net.wait_until(shared(80.0), 20000)) << describe_all(net);
    // And it stays there.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    net.poll_all();
    EXPECT_TRUE(shared(80.0)()) << describe_all(net);
}

// Three sets with 1200, 800 and 1500 run hours under the fewest-hours-first
// algorithm. Asked for more capacity they start one at a time in the order
// 800, 1200, 1500 (each stops being ready 30 passes after its start command);
// asked for less they stop most hours first, again one at a time. Then all
// three ask to close onto a dead bus: exactly one holds the token; killed, it
// is dropped by the others and the token passes to one of them, never to two.
TEST(LoadShareNetwork, LongStartsAndStopsOneAtATimeAndTheTokenOutlivesAKilledHolder) {
    Network net({{1, "40", "0.75", "1500", {}}, {2, "60", "0.875", "2500", {}}, {3, "71.5", "0.5", "3000", {}}});
    auto &n = net.nodes;
    const char *hours[3] = {"set hours 1200\n", "set hours 800\n", "set hours 1500\n"};
    for (size_t i = 0; i < 3; ++i) {
        net.tell(i, hours[i]);
        net.tell(i, "set alg 1\n");
    }
    auto all = [&](auto predicate) {
        return [&n, predicate] {
            for (const Node &x : n)
                if (x.pid > 0 && !predicate(x.last)) return false;
            return true;
        };
    };
    ASSERT_TRUE(net.wait_until(all([](const Status &s) { return s.seen && s.flag == 1 && s.net == 3; }), 30000))
        << describe_all(net);

    // Ready to start: every set names node 2 as the next to start.
    net.tell_all({0, 1, 2}, "set start_ready 1\n");
    EXPECT_TRUE(net.wait_until(all([](const Status &s) { return s.next == 2; }), 10000)) << describe_all(net);
    net.tell(0, "set start_request 1\n");
    // A set's command lasts while it is still ready; the last one started keeps it while the request stands.
    auto three_commanded = [&] {
        for (const Node &x : n)
            if (spans(x, &Event::scmd).empty()) return false;
        return true;
    };
    ASSERT_TRUE(net.wait_until(three_commanded, 20000)) << describe_all(net);
    const long long first2 = spans(n[1], &Event::scmd).front().on, first1 = spans(n[0], &Event::scmd).front().on,
                    first3 = spans(n[2], &Event::scmd).front().on;
    EXPECT_LT(first2, first1);
    EXPECT_LT(first1, first3);
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = i + 1; j < 3; ++j)
            EXPECT_FALSE(overlap(spans(n[i], &Event::scmd), spans(n[j], &Event::scmd))) << i + 1 << " and " << j + 1;

    // Less capacity: the set with the most hours stops first.
    net.tell(0, "set start_request 0\n");
    net.tell_all({0, 1, 2}, "set stop_ready 1\n");
    EXPECT_TRUE(net.wait_until(all([](const Status &s) { return s.nstop == 3; }), 10000)) << describe_all(net);
    net.tell(0, "set stop_request 1\n");
    auto three_stopped = [&] {
        for (const Node &x : n)
            if (spans(x, &Event::pcmd).empty()) return false;
        return true;
    };
    ASSERT_TRUE(net.wait_until(three_stopped, 20000)) << describe_all(net);
    const long long stop3 = spans(n[2], &Event::pcmd).front().on, stop1 = spans(n[0], &Event::pcmd).front().on,
                    stop2 = spans(n[1], &Event::pcmd).front().on;
    EXPECT_LT(stop3, stop1);
    EXPECT_LT(stop1, stop2);
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = i + 1; j < 3; ++j)
            EXPECT_FALSE(overlap(spans(n[i], &Event::pcmd), spans(n[j], &Event::pcmd))) << i + 1 << " and " << j + 1;
    net.tell(0, "set stop_request 0\n");

    // The dead bus: all three ask to close; exactly one holds the token and keeps it.
    net.tell_all({0, 1, 2}, "set deadbus 1\n");
    net.tell_all({0, 1, 2}, "set db_request 1\n");
    auto holder = [&]() -> int {
        int who = -1;
        for (size_t i = 0; i < n.size(); ++i) {
            if (n[i].pid <= 0 || !n[i].last.grant) continue;
            if (who >= 0) return -2;   // two at once
            who = static_cast<int>(i);
        }
        return who;
    };
    ASSERT_TRUE(net.wait_until([&] { return holder() >= 0; }, 10000)) << describe_all(net);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    net.poll_all();
    const int first = holder();
    ASSERT_GE(first, 0) << describe_all(net);
    for (size_t i = 0; i < 3; ++i)
        if (static_cast<int>(i) != first) {
            EXPECT_TRUE(spans(n[i], &Event::grant).empty()) << i + 1;
        }

    // Killed while it holds the token: the others drop it and one of them takes the token.
    const auto killed_at = std::chrono::steady_clock::now();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const long long kill_ms = static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    net.kill_node(static_cast<size_t>(first));
    std::vector<size_t> survivors;
    for (size_t i = 0; i < 3; ++i)
        if (static_cast<int>(i) != first) survivors.push_back(i);
    EXPECT_TRUE(net.wait_until(
        [&] {
            return holder() >= 0 && n[survivors[0]].last.net == 2 && n[survivors[1]].last.net == 2;
        },
        10000))
        << describe_all(net);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed_at);
    std::printf("the token passed from node %d %lld ms after it was killed\n", first + 1,
                static_cast<long long>(took.count()));
    const int second = holder();
    ASSERT_GE(second, 0) << describe_all(net);
    EXPECT_GT(spans(n[static_cast<size_t>(second)], &Event::grant).front().on, kill_ms);
    for (size_t i : survivors)
        if (static_cast<int>(i) != second) {
            EXPECT_TRUE(spans(n[i], &Event::grant).empty()) << i + 1;
        }
}
