// Real-time scheduling of the task threads: the priority mapping, the policy
// that every task thread takes once it is on (and follows a priority change),
// the refusal of a host without the right, after which the threads keep the
// normal policy, and a CAN bus's reader below every rate group.
//
// QX_TEST_REALTIME=1 turns real-time scheduling on before the first test of the
// program runs (the run controller.host_realtime does so for the one-CPU tests),
// so that those tests show the one-CPU model unchanged under it.

#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Conf.h"
#include "can_bus.h"
#include "helpers.h"
#include "../../common/threads_named.h"

using testing_support::Task;

namespace {

class RealtimeFromTheStart : public testing::Environment {
public:
    void SetUp() override {
        const char *on = std::getenv("QX_TEST_REALTIME");
        if (on == nullptr || std::strcmp(on, "1") != 0) return;
        std::string why;
        ASSERT_TRUE(qxhost::set_realtime(why)) << "the host refuses real-time scheduling: " << why;
    }
};

[[maybe_unused]] testing::Environment *const g_realtime_environment =
    testing::AddGlobalTestEnvironment(new RealtimeFromTheStart);

struct Policy {
    int policy = -1;
    int priority = -1;
};

Policy own_policy() {
    Policy p;
    struct sched_param sp;
    std::memset(&sp, 0, sizeof sp);
    if (pthread_getschedparam(pthread_self(), &p.policy, &sp) == 0) p.priority = sp.sched_priority;
    return p;
}

// The policy of a task of `priority`, read in its own thread; after the read it
// waits for `change`, when given, to change its priority and reads again.
struct Seen {
    Policy first, second;
};

Seen policy_of_task(int priority, int changed_to = -1) {
    Seen seen;
    QXOS_SEMAPHORE go = QXOS_CreateSemaphore("go", 0, 1);
    std::atomic<bool> read{false};
    Task t([&] {
        seen.first = own_policy();
        read = true;
        if (changed_to >= 0) {
            QXOS_WaitSemaphore(go, QXOS_NOTIMELIMIT);
            seen.second = own_policy();
        }
    }, priority, "tPolicy");
    if (changed_to >= 0) {
        EXPECT_TRUE(testing_support::eventually([&] { return read.load(); }));
        QXOS_SetProcessPriority(t.id(), changed_to);
        QXOS_SignalSemaphore(go);
    }
    EXPECT_TRUE(t.join());
    QXOS_CloseSemaphore(go);
    return seen;
}

// The policy of a thread of this process, as the host reports it.
Policy policy_of_thread(pid_t thread) {
    Policy p;
    struct sched_param sp;
    std::memset(&sp, 0, sizeof sp);
    p.policy = sched_getscheduler(thread);
    if (sched_getparam(thread, &sp) == 0) p.priority = sp.sched_priority;
    return p;
}

// Whether the host grants this process the real-time policy, tried on a thread of
// its own that then ends (the process's threads keep theirs); the reason if not.
bool host_grants_realtime(std::string &why) {
    int rc = 0;
    std::thread probe([&] {
        struct sched_param sp;
        std::memset(&sp, 0, sizeof sp);
        sp.sched_priority = sched_get_priority_min(SCHED_FIFO);
        rc = pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
    });
    probe.join();
    if (rc != 0) why = std::strerror(rc);
    return rc == 0;
}

// Takes CAP_SYS_NICE away from the process and leaves it no real-time
// priority of its own: what a host without the right gives.
bool drop_realtime_right() {
    struct __user_cap_header_struct header;
    struct __user_cap_data_struct data[2];
    std::memset(&header, 0, sizeof header);
    std::memset(data, 0, sizeof data);
    header.version = _LINUX_CAPABILITY_VERSION_3;
    if (syscall(SYS_capget, &header, data) != 0) return false;
    data[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
    data[CAP_SYS_NICE / 32].permitted &= ~(1u << (CAP_SYS_NICE % 32));
    if (syscall(SYS_capset, &header, data) != 0) return false;
    const struct rlimit none = {0, 0};
    return setrlimit(RLIMIT_RTPRIO, &none) == 0;
}

}  // namespace

// Better controller priorities get higher host priorities, all of them below the
// helpers' and the tick's, within the host's real-time range.
TEST(Realtime, PrioritiesMapInOrderBelowTheTick) {
    const int lowest = sched_get_priority_min(SCHED_FIFO);
    const int tick = qxhost::realtime_tick_priority();
    const int helper = qxhost::realtime_helper_priority();
    EXPECT_EQ(tick, sched_get_priority_max(SCHED_FIFO));
    EXPECT_LT(helper, tick);
    int last = -1;
    for (int p = 255; p >= 0; --p) {
        const int rt = qxhost::realtime_task_priority(p);
        EXPECT_GE(rt, lowest) << p;
        EXPECT_LT(rt, helper) << p;
        EXPECT_GE(rt, last) << "priority " << p << " ranks below a worse one";
        last = rt;
    }
    EXPECT_EQ(qxhost::realtime_task_priority(255), lowest);
    EXPECT_GT(qxhost::realtime_task_priority(0), qxhost::realtime_task_priority(128));
    // Out of range: the nearest end.
    EXPECT_EQ(qxhost::realtime_task_priority(-5), qxhost::realtime_task_priority(0));
    EXPECT_EQ(qxhost::realtime_task_priority(300), qxhost::realtime_task_priority(255));
}

// Once on, a task thread, whether created before or after, runs under SCHED_FIFO
// at the host priority of its controller priority, and follows a change of it.
// Run in a child process: the setting holds for the rest of a process.
TEST(Realtime, TaskThreadsTakeTheRealtimePolicy) {
    EXPECT_EXIT(
        {
            QXOS_SEMAPHORE go = QXOS_CreateSemaphore("go", 0, 1);
            Policy early;
            std::atomic<bool> created{false};
            Task before([&] {
                created = true;
                QXOS_WaitSemaphore(go, QXOS_NOTIMELIMIT);
                early = own_policy();
            }, 60, "tBefore");
            if (!testing_support::eventually([&] { return created.load(); })) std::_Exit(10);
            std::string why;
            if (!qxhost::set_realtime(why)) {
                std::fprintf(stderr, "refused: %s\n", why.c_str());
                std::_Exit(11);
            }
            if (!qxhost::realtime()) std::_Exit(12);
            QXOS_SignalSemaphore(go);
            if (!before.join()) std::_Exit(13);
            if (early.policy != SCHED_FIFO || early.priority != qxhost::realtime_task_priority(60)) std::_Exit(14);
            const Seen seen = policy_of_task(200, 30);
            if (seen.first.policy != SCHED_FIFO || seen.first.priority != qxhost::realtime_task_priority(200))
                std::_Exit(15);
            if (seen.second.policy != SCHED_FIFO || seen.second.priority != qxhost::realtime_task_priority(30))
                std::_Exit(16);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// A host that gives no real-time right: the call says why, and the threads keep
// the normal policy.
TEST(Realtime, RefusedByTheHostLeavesTheNormalPolicy) {
    if (qxhost::realtime()) GTEST_SKIP() << "real-time scheduling was turned on for this run";
    EXPECT_EXIT(
        {
            if (!drop_realtime_right()) std::_Exit(20);
            std::string why;
            if (qxhost::set_realtime(why)) std::_Exit(21);
            if (why.empty() || qxhost::realtime()) std::_Exit(22);
            const Seen seen = policy_of_task(60, 40);
            if (seen.first.policy != SCHED_OTHER || seen.second.policy != SCHED_OTHER) std::_Exit(23);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// Off unless asked for: tasks run under the host's normal policy.
TEST(Realtime, OffByDefault) {
    if (qxhost::realtime()) GTEST_SKIP() << "real-time scheduling was turned on for this run";
    const Seen seen = policy_of_task(60);
    EXPECT_EQ(seen.first.policy, SCHED_OTHER);
}

// A CAN bus's reader stands for the receive interrupt, which does not starve the
// rate groups it feeds: under real-time scheduling it runs under SCHED_FIFO below
// the worst rate group (controller priority NPROC+7), as the host reports the two
// threads' priorities, whether its bus was opened before real-time scheduling was
// turned on (from a host thread under SCHED_FIFO: until then the reader keeps the
// normal policy) or after, from a task of priority 0 as the start-up task opens a
// port (whose host priority is above every rate group's). Run in a child process:
// the setting holds for the rest of a process.
TEST(Realtime, ACanBusReaderRunsBelowTheWorstRateGroup) {
    std::string why;
    if (!host_grants_realtime(why))
        GTEST_SKIP() << "the host grants no real-time policy (" << why << "): every thread runs under the normal one";
    EXPECT_EXIT(
        {
            const bool on_from_the_start = qxhost::realtime();
            std::thread opener([] {
                struct sched_param sp;
                std::memset(&sp, 0, sizeof sp);
                sp.sched_priority = sched_get_priority_max(SCHED_FIFO);
                (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
                (void)canbus::listen_udp("MSCAN0", 0);
            });
            opener.join();
            const std::vector<pid_t> early = testing_threads::threads_named("can-MSCAN0");
            if (early.size() != 1) std::_Exit(10);
            if (!on_from_the_start && policy_of_thread(early[0]).policy != SCHED_OTHER) std::_Exit(11);
            std::string refused;
            if (!qxhost::set_realtime(refused)) std::_Exit(12);
            Task start_up([] { (void)canbus::listen_udp("MSCAN1", 0); }, 0, "tAppStart");
            if (!start_up.join()) std::_Exit(13);
            const std::vector<pid_t> late = testing_threads::threads_named("can-MSCAN1");
            if (late.size() != 1) std::_Exit(14);
            const Seen worst_group = policy_of_task(NPROC + 7);
            if (worst_group.first.policy != SCHED_FIFO) std::_Exit(15);
            for (const pid_t reader : {early[0], late[0]}) {
                const Policy p = policy_of_thread(reader);
                if (p.policy != SCHED_FIFO) std::_Exit(16);
                if (p.priority != qxhost::realtime_device_priority()) std::_Exit(17);
                if (p.priority >= worst_group.first.priority) std::_Exit(18);
            }
            canbus::reset();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}
