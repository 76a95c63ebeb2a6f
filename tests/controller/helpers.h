// Small helpers for the controller tests: tasks that run a lambda, bounded
// waits for a condition, a temporary file root and console capture.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Sys.h"
#include "vxhost.h"

namespace testing_support {

// Polls a condition until it holds or the time runs out; the result says which.
inline bool eventually(const std::function<bool()> &condition, int timeout_ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs `f` from a host thread with interrupts masked, so that no task runs
// meanwhile: the way the service side reads and writes the values of tasks.
template <typename F>
auto masked(F f) {
    const int key = intLock();
    auto result = f();
    intUnlock(key);
    return result;
}

inline int waiters_of(QXOS_SEMAPHORE sem) {
    int count = 0, waiters = 0;
    semCountInfo(sem, &count, &waiters);
    return waiters;
}

// A task running a function; the function object lives until the task ended.
class Task {
public:
    Task(std::function<void()> body, int priority = 100, const char *name = "tTest", bool resume = true)
        : body_(std::make_unique<std::function<void()>>(std::move(body))) {
        id_ = QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&trampoline), 8192, priority, name,
                                 body_.get());
        if (resume) QXOS_ResumeProcess(id_);
    }
    ~Task() {
        if (!qxhost::task_join(id_, 0)) {
            QXOS_KillProcess(id_);
            qxhost::task_join(id_, 10000);
        }
    }
    Task(const Task &) = delete;
    Task &operator=(const Task &) = delete;
    QXOS_PROCESSID id() const { return id_; }
    bool join(int timeout_ms = 10000) const { return qxhost::task_join(id_, timeout_ms); }

private:
    static void *trampoline(void *param) {
        (*static_cast<std::function<void()> *>(param))();
        return nullptr;
    }
    std::unique_ptr<std::function<void()>> body_;
    QXOS_PROCESSID id_ = 0;
};

// Routes console output into a string for the lifetime of the object.
class ConsoleCapture {
public:
    ConsoleCapture() { qxhost::console_set_sink(&sink, this); }
    ~ConsoleCapture() { qxhost::console_set_sink(nullptr, nullptr); }
    std::string text() {
        std::lock_guard<std::mutex> lk(mu_);
        return text_;
    }

private:
    static void sink(const char *text, std::size_t length, void *context) {
        auto *self = static_cast<ConsoleCapture *>(context);
        std::lock_guard<std::mutex> lk(self->mu_);
        self->text_.append(text, length);
    }
    std::mutex mu_;
    std::string text_;
};

// A fresh temporary directory as the controller's file root.
class TempRoot {
public:
    TempRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qxroot-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char *made = mkdtemp(buffer.data());
        base_ = made ? made : "";
        root_ = base_ + "/root";
        qxhost::set_file_root(root_);
    }
    ~TempRoot() {
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }
    // The directory that holds the root; outside the controller's file system.
    const std::string &base() const { return base_; }
    const std::string &root() const { return root_; }
    std::string app(const std::string &name) const {
        return root_ + "/HD1/Brennick/Applications/" + name;
    }

private:
    std::string base_;
    std::string root_;
};

// Counts the syncs of the directory that holds `file` (a host path) that the
// file layer makes while `file` exists and its temporary "<file>.tmp" does not:
// the moments after which a rewrite of the file survives a power loss.
class DirectorySyncs {
public:
    explicit DirectorySyncs(std::string file) : file_(std::move(file)) {
        qxhost::set_directory_sync_hook(&hook, this);
    }
    ~DirectorySyncs() { qxhost::set_directory_sync_hook(nullptr, nullptr); }
    DirectorySyncs(const DirectorySyncs &) = delete;
    DirectorySyncs &operator=(const DirectorySyncs &) = delete;
    int durable() {
        std::lock_guard<std::mutex> lk(mu_);
        return durable_;
    }

private:
    static void hook(const std::string &directory, bool synced, void *context) {
        auto *self = static_cast<DirectorySyncs *>(context);
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path file(self->file_);
        if (!synced || !fs::equivalent(directory, file.parent_path(), ec) || ec) return;
        if (!fs::exists(file, ec) || fs::exists(self->file_ + ".tmp", ec)) return;
        std::lock_guard<std::mutex> lk(self->mu_);
        ++self->durable_;
    }
    std::string file_;
    std::mutex mu_;
    int durable_ = 0;
};

}  // namespace testing_support
