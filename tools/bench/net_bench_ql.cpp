// The controller's service-protocol side of the network benchmark (started by
// tools/bench/net_bench.cpp, never by hand): the service protocol over TCP on a
// free loopback port, over the service tables of the controller tests. It
// prints "port <n>" once it listens, then answers the commands of
// net_bench_side.h.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Quillon.h"
#include "ql_fixture.h"
#include "ql_host.h"
#include "net_bench_side.h"
#include "../common/tool_options.h"

int main(int argc, char **argv) {
    static const char usage[] =
        "usage: net_bench_ql\n"
        "Not for users: the controller's service-protocol side of net_bench, which starts\n"
        "it and speaks to it on its standard input and output. Run net_bench instead.\n";
    tool_options::check(argc, argv, usage, {});
    qxhost::console_set_sink(&net_bench_side::discard, nullptr);
    ql_fixture::reset();
    qlhost::set_tcp_port(0);
    qxhost::set_net_bind_address("127.0.0.1");
    InitializeQuillon(1, 0, 0, 0, 0);
    qxhost::app_started();
    while (qlhost::tcp_bound_port() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    net_bench_side::start_paced_tasks();
    std::printf("port %d\n", qlhost::tcp_bound_port());
    std::fflush(stdout);
    net_bench_side::serve_commands([](const std::string &) { return false; });
    std::fflush(stdout);
    std::_Exit(0);
}
