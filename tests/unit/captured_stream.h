// Captures what a generator writes: a temporary stream whose text tests read back.
#pragma once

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
