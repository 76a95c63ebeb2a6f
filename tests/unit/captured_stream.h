// Captures what a generator writes: a temporary stream whose text tests read back;
// and what coder prints on its console, by stream.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

class captured {
public:
    captured() : f_(std::tmpfile()) {}
    ~captured() { std::fclose(f_); }
    captured(const captured&) = delete;
    captured& operator=(const captured&) = delete;
    FILE* file() const { return f_; }
    std::string text() const {
        std::fflush(f_);
        std::rewind(f_);
        std::string s;
        int c;
        while ((c = std::fgetc(f_)) != EOF) s.push_back(static_cast<char>(c));
        return s;
    }

private:
    FILE* f_;
};

// What a piece of coder printed: progress lines and prompts on standard output,
// errors and warnings on standard error.
struct console_text {
    std::string out;
    std::string err;
};
template <class F>
console_text capture_console(F&& run) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run();
    console_text t;
    t.err = testing::internal::GetCapturedStderr();
    t.out = testing::internal::GetCapturedStdout();
    return t;
}
