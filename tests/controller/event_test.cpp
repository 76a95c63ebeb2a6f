// The application event ring and the forwarding into the service mailbox.

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "helpers.h"

using testing_support::ConsoleCapture;
using testing_support::eventually;
using testing_support::Task;

extern "C" {
// Posts events through SendAppEvent and SendAppState and checks the ring behind them directly: its
// indices, entries, semaphore count and drop counters. These are globals that outlive a test, so
// the fixture returns them to an empty start before each one. The monitor tests add a ServiceSide,
// which must have registered its symbols before AppEventMonitor runs, because the monitor ends
// when it can't find them. From then on a test posts, waits for the service's signal and only then
// reads the mailbox.
extern int HeadEvent;
extern int TailEvent;
extern QXOS_SEMAPHORE hAppEvent;
}

namespace {

class EventRing : public ::testing::Test {
protected:
    void SetUp() override {
        // Equal indices mean an empty ring. The entries keep their old texts, so a test may only
        // look at entries it has posted itself.
        HeadEvent = TailEvent = 0;
        AppEventRingDrops = 0;
        AppEventMailboxDrops = 0;
        // Creates the ring's semaphore if no post has yet, then empties it.
        AppEventEmpty(1);
        // Takes leftover counts with a zero timeout until none is left; a stale count would upset
        // the tests that compare the semaphore count with the number of posts.
        while (QXOS_WaitSemaphore(hAppEvent, 0) == 0) {
        }
    }
    void TearDown() override { HeadEvent = TailEvent = 0; }

    // Adding the size before the remainder keeps the result from going negative once the head has
    // wrapped: in a ring of 60, head 36 and tail 37 give (36 - 37 + 60) % 60 = 59.
    static int pending() { return (HeadEvent - TailEvent + APP_EVENT_RING_SIZE) % APP_EVENT_RING_SIZE; }
    // Bounded by the field's length, because a text that fills the field need not end in a zero.
    static std::string text_at(int i) {
        const AppEventEntry &e = EventSharedMem.entry[i];
        return std::string(e.text, strnlen(e.text, APP_EVENT_TEXT_LEN));
    }
};

// The service side of the image: its mutex, its wake-up semaphore and the
// mailbox, found by name.
class ServiceSide {
public:
    ServiceSide() {
        mutex_ = QXOS_CreateSemaphore("svcMutex", 1, 1);
        event_ = QXOS_CreateSemaphore("svcEvent", 0, 1);
        std::memset(mailbox_, 0, sizeof mailbox_);
        // The semaphores are registered by the address of the variable that holds the handle, the
        // mailbox by the address of its bytes, so this object must outlive a monitor that uses
        // them.
        qxhost::symbol_add("_hVxServiceMutex", &mutex_);
        qxhost::symbol_add("_hVxServiceEvent", &event_);
        qxhost::symbol_add("_VxSharedMem", mailbox_);
    }
    ~ServiceSide() {
        qxhost::symbol_remove("_hVxServiceMutex");
        qxhost::symbol_remove("_hVxServiceEvent");
        qxhost::symbol_remove("_VxSharedMem");
        QXOS_CloseSemaphore(mutex_);
        QXOS_CloseSemaphore(event_);
    }
    bool signalled(int timeout_ms = 10000) { return QXOS_WaitSemaphore(event_, timeout_ms) == 0; }
    int32_t word(int offset) {
        int32_t v;
        std::memcpy(&v, mailbox_ + offset, 4);
        return v;
    }
    void set_count(int32_t n) { std::memcpy(mailbox_, &n, 4); }
    std::string text(int n) {
        const char *p = reinterpret_cast<const char *>(mailbox_ + APP_MAILBOX_ENTRY_OFFSET(n) + 8);
        return std::string(p, strnlen(p, APP_EVENT_TEXT_LEN));
    }

private:
    QXOS_SEMAPHORE mutex_;
    QXOS_SEMAPHORE event_;
    unsigned char mailbox_[APP_MAILBOX_SIZE];
};

// Declare the ServiceSide before the returned task, so that the task is destroyed first and the
// mailbox outlives it.
std::unique_ptr<Task> start_monitor() {
    return std::make_unique<Task>([] { AppEventMonitor(); }, 60, "AppEventMonitor");
}

}  // namespace

TEST_F(EventRing, PostStoresWordsAndCutsTheText) {
    const std::string hundred(100, 'h');
    EXPECT_EQ(SendAppEvent(6, hundred.c_str()), 1);
    EXPECT_EQ(SendAppState(9, "state text"), 1);
    EXPECT_EQ(SendAppEvent(3, nullptr), 1);
    ASSERT_EQ(HeadEvent, 3);
    // An event stores its code in word0 and 2 in word1; a state post has 2 in word0 and its code
    // in word1.
    EXPECT_EQ(EventSharedMem.entry[0].word0, 6);
    EXPECT_EQ(EventSharedMem.entry[0].word1, 2);
    EXPECT_EQ(text_at(0), hundred.substr(0, 80));
    EXPECT_EQ(EventSharedMem.entry[1].word0, 2);
    EXPECT_EQ(EventSharedMem.entry[1].word1, 9);
    EXPECT_STREQ(EventSharedMem.entry[1].text, "state text");
    EXPECT_STREQ(EventSharedMem.entry[2].text, "");
    EXPECT_EQ(QXOS_SemaphoreCount(hAppEvent), 3);
}

// A full ring refuses the new post and counts it; the unread entries stay,
// in their order, and the ring does not read as empty.
TEST_F(EventRing, FullRingKeepsItsEntriesAndCountsTheDrop) {
    HeadEvent = TailEvent = 37;   // start mid-ring so the entries wrap
    // One slot stays free, since a head that caught up with the tail would read as empty; 59 posts
    // are therefore all the ring takes.
    for (int i = 0; i < 59; ++i) {
        ASSERT_EQ(SendAppEvent(3, std::string("e").append(std::to_string(i)).c_str()), 1) << i;
    }
    EXPECT_EQ(AppEventEmpty(0), 0);
    EXPECT_EQ(SendAppEvent(3, "e59"), 0);
    EXPECT_EQ(SendAppEvent(6, "e60"), 0);
    EXPECT_EQ(AppEventEmpty(0), 0);
    EXPECT_EQ(pending(), 59);
    EXPECT_EQ(AppEventRingDrops, 2u);
    for (int i = 0; i < 59; ++i) {
        EXPECT_EQ(text_at((37 + i) % APP_EVENT_RING_SIZE), std::string("e").append(std::to_string(i)));
    }
    EXPECT_EQ(QXOS_SemaphoreCount(hAppEvent), 59);
    EXPECT_EQ(QXOS_FindSymbol("AppEventRingDrops"), const_cast<uint32_t *>(&AppEventRingDrops));
    EXPECT_EQ(QXOS_FindSymbol("AppEventMailboxDrops"), const_cast<uint32_t *>(&AppEventMailboxDrops));
}

TEST_F(EventRing, EmptyCheckGivesOnceMoreOnRequest) {
    // Only a pending entry together with the flag makes the check give the semaphore once more;
    // the result is 1 for an empty ring whatever the flag.
    struct Case { bool one_entry; int flag; int result; int gives; };
    const Case cases[] = {{true, 1, 0, 1}, {true, 0, 0, 0}, {false, 1, 1, 0}, {false, 0, 1, 0}};
    for (const Case &c : cases) {
        SetUp();
        if (c.one_entry) SendAppEvent(3, "x");
        const int before = QXOS_SemaphoreCount(hAppEvent);
        EXPECT_EQ(AppEventEmpty(c.flag), c.result);
        EXPECT_EQ(QXOS_SemaphoreCount(hAppEvent) - before, c.gives);
    }
}

// Posts from several tasks at once: every post below the ring's room gets its
// own entry, each task's posts keep their order, and beyond the room every
// post is either stored or counted.
TEST_F(EventRing, ConcurrentPostsNeverShareAnEntry) {
    struct Case { int tasks; int posts; };
    // 4 * 14 = 56 posts all fit; of 4 * 50 = 200 posts 59 are stored and 141 counted as dropped.
    for (const Case c : {Case{4, 14}, Case{4, 50}}) {
        SetUp();
        std::vector<std::unique_ptr<Task>> tasks;
        QXOS_SEMAPHORE go = QXOS_CreateSemaphore("go", 0, 1);
        for (int t = 0; t < c.tasks; ++t) {
            // The task number is captured by value because the loop goes on changing it. The tasks
            // wait for go, so that their posts overlap instead of running one task after another.
            tasks.push_back(std::make_unique<Task>([&, t] {
                QXOS_WaitSemaphore(go, QXOS_NOTIMELIMIT);
                for (int i = 0; i < c.posts; ++i) {
                    SendAppEvent(3, (std::to_string(t) + ":" + std::to_string(i)).c_str());
                }
            }));
        }
        QXOS_SignalnSemaphore(go, c.tasks);
        for (auto &t : tasks) ASSERT_TRUE(t->join());
        const int total = c.tasks * c.posts;
        const int stored = total < 59 ? total : 59;
        EXPECT_EQ(pending(), stored);
        EXPECT_EQ(static_cast<int>(AppEventRingDrops), total - stored);
        std::set<std::string> seen;
        // Starting at -1 lets sequence 0 pass. Gaps are allowed, as a dropped post leaves one, but
        // the numbers of one task must rise.
        std::vector<int> last(static_cast<size_t>(c.tasks), -1);
        for (int i = 0; i < stored; ++i) {
            const std::string text = text_at(i);
            EXPECT_TRUE(seen.insert(text).second) << text;
            const auto colon = text.find(':');
            ASSERT_NE(colon, std::string::npos);
            const int task = std::stoi(text.substr(0, colon));
            const int seq = std::stoi(text.substr(colon + 1));
            EXPECT_GT(seq, last[static_cast<size_t>(task)]) << text;
            last[static_cast<size_t>(task)] = seq;
        }
        EXPECT_EQ(QXOS_SemaphoreCount(hAppEvent), stored);
        QXOS_CloseSemaphore(go);
    }
}

TEST_F(EventRing, MonitorForwardsEachEntryIntoTheMailbox) {
    ServiceSide service;
    // The monitor copies this state into the mailbox with an entry, so the test changes it between
    // the two posts.
    CurrentAppState = 5;
    // Posted before the monitor starts: forwarded all the same.
    SendAppEvent(6, "early failure");
    auto monitor = start_monitor();
    ASSERT_TRUE(service.signalled());
    EXPECT_EQ(service.word(0), 1);
    EXPECT_EQ(service.word(APP_MAILBOX_ENTRY_OFFSET(0)), 6);
    EXPECT_EQ(service.word(APP_MAILBOX_ENTRY_OFFSET(0) + 4), 2);
    EXPECT_EQ(service.text(0), "early failure");
    EXPECT_EQ(service.word(APP_MAILBOX_STATE_OFFSET), 5);

    CurrentAppState = 7;
    const std::string eighty(80, 'z');
    SendAppState(4, eighty.c_str());
    ASSERT_TRUE(service.signalled());
    EXPECT_EQ(service.word(0), 2);
    EXPECT_EQ(service.word(APP_MAILBOX_ENTRY_OFFSET(1)), 2);
    EXPECT_EQ(service.word(APP_MAILBOX_ENTRY_OFFSET(1) + 4), 4);
    EXPECT_EQ(service.text(1), eighty);
    EXPECT_EQ(service.word(APP_MAILBOX_STATE_OFFSET), 7);
    // One signal per entry, none more.
    EXPECT_FALSE(service.signalled(100));
    EXPECT_EQ(AppEventEmpty(0), 1);
    EXPECT_EQ(AppEventMailboxDrops, 0u);
}

TEST_F(EventRing, FullMailboxDropsAndCounts) {
    ServiceSide service;
    service.set_count(20);
    auto monitor = start_monitor();
    SendAppEvent(3, "one too many");
    // A dropped entry signals the service too, which tells the test that the monitor has dealt
    // with it. It has also left the ring, so a full mailbox doesn't hold entries back.
    ASSERT_TRUE(service.signalled());
    EXPECT_EQ(service.word(0), 20);
    EXPECT_EQ(AppEventMailboxDrops, 1u);
    EXPECT_EQ(AppEventEmpty(0), 1);
    // Once the service has emptied it, entries arrive again.
    service.set_count(0);
    SendAppEvent(3, "after");
    ASSERT_TRUE(service.signalled());
    EXPECT_EQ(service.word(0), 1);
    EXPECT_EQ(service.text(0), "after");
    EXPECT_EQ(AppEventMailboxDrops, 1u);
}

TEST_F(EventRing, MonitorEndsWithoutTheServiceSymbols) {
    ConsoleCapture console;
    // No ServiceSide is registered here, so the monitor returns null instead of waiting for
    // entries and the join succeeds.
    Task monitor([] { EXPECT_EQ(AppEventMonitor(), nullptr); });
    ASSERT_TRUE(monitor.join());
    EXPECT_EQ(console.text(),
              "Error finding Task Entry point\nAppEventMonitorProcess - GetMemorySymbols failed\n");
    // Posting still fills the ring.
    EXPECT_EQ(SendAppEvent(3, "kept"), 1);
    EXPECT_EQ(pending(), 1);
}
