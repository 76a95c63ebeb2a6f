// A reader of compressed data-log files as a tool that reads logs sees them: the
// signature names the byte order, the header is read field by field (its size lets
// the reader skip what it does not know), then the variable records, each with the
// size of its samples from its type and count. Everything is checked against the
// file's length, so a short or torn file is refused, never read past its end.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace cdf {

struct variable {
    std::string tag, detail, type;
    int32_t interval_ms = 0;
    int32_t count = 0;
    int32_t configurable = 0;
    std::vector<float> reals;      // type "A4"
    std::vector<int32_t> ints;     // type "I4"
    std::vector<bool> bits;        // type "b": count samples, first sample first
    std::vector<uint32_t> words;   // type "b": the stored words
};

struct log_file {
    bool ok = false;
    std::string error;             // why the file was refused
    bool big_endian = false;
    float version = 0;
    std::string name;
    int32_t start_sec = 0, start_usec = 0;
    std::string system_info;       // the block without its final CR and NUL
    std::vector<variable> vars;

    // The value of one system-information entry ("Name App"), or "(none)".
    std::string info(const std::string& label) const {
        size_t at = 0;
        while (at <= system_info.size()) {
            size_t end = system_info.find('\r', at);
            if (end == std::string::npos) end = system_info.size();
            const std::string entry = system_info.substr(at, end - at);
            if (entry.compare(0, label.size() + 1, label + ":") == 0) return entry.substr(label.size() + 1);
            at = end + 1;
        }
        return "(none)";
    }
};

class reader {
public:
    explicit reader(const std::string& bytes) : b_(bytes) {}

    log_file read() {
        log_file f;
        std::string sig;
        if (!text(sig)) return fail(f, "no signature");
        if (sig == "Brennick Binary Datalog File (MOTOROLA)")
            big_ = true;
        else if (sig == "Brennick Binary Datalog File (INTEL)")
            big_ = false;
        else
            return fail(f, "unknown signature: " + sig);
        f.big_endian = big_;
        uint32_t v = 0;
        if (!u32(v)) return fail(f, "no version");
        std::memcpy(&f.version, &v, 4);
        int32_t header = 0;
        if (!i32(header) || header < 0 || static_cast<size_t>(header) > b_.size() - pos_)
            return fail(f, "bad header size");
        const size_t header_end = pos_ + static_cast<size_t>(header);
        int32_t nvars = 0, info_size = 0;
        if (!text(f.name) || !i32(f.start_sec) || !i32(f.start_usec) || !i32(nvars) || !i32(info_size))
            return fail(f, "short header");
        if (nvars < 0 || info_size < 2 || static_cast<size_t>(info_size) > header_end - pos_)
            return fail(f, "bad variable count or system-information size");
        const std::string info = b_.substr(pos_, static_cast<size_t>(info_size));
        if (info.compare(info.size() - 2, 2, std::string("\r\0", 2)) != 0)
            return fail(f, "system information not ended by CR NUL");
        f.system_info = info.substr(0, info.size() - 2);
        pos_ = header_end;   // fields the reader does not know are skipped
        for (int32_t k = 0; k < nvars; ++k) {
            variable var;
            int32_t vh = 0;
            if (!i32(vh)) return fail(f, "short variable header " + std::to_string(k));
            const size_t vh_start = pos_;
            if (!text(var.tag) || !text(var.detail) || !text(var.type) || !i32(var.interval_ms) || !i32(var.count) ||
                !i32(var.configurable))
                return fail(f, "short variable header " + std::to_string(k));
            if (pos_ - vh_start != static_cast<size_t>(vh)) return fail(f, "variable header size differs");
            if (var.count < 0) return fail(f, "negative count");
            const size_t n = static_cast<size_t>(var.count);
            if (var.type == "A4" || var.type == "I4") {
                if (n > (b_.size() - pos_) / 4) return fail(f, "short samples of " + var.tag);
                for (size_t i = 0; i < n; ++i) {
                    uint32_t w = 0;
                    u32(w);
                    if (var.type == "A4") {
                        float x;
                        std::memcpy(&x, &w, 4);
                        var.reals.push_back(x);
                    } else {
                        var.ints.push_back(static_cast<int32_t>(w));
                    }
                }
            } else if (var.type == "b") {
                const size_t words = (n + 31) / 32;
                if (words > (b_.size() - pos_) / 4) return fail(f, "short samples of " + var.tag);
                for (size_t i = 0; i < words; ++i) {
                    uint32_t w = 0;
                    u32(w);
                    var.words.push_back(w);
                }
                for (size_t i = 0; i < n; ++i) var.bits.push_back((var.words[i / 32] >> (31 - i % 32)) & 1u);
            } else {
                return fail(f, "unknown type " + var.type);
            }
            f.vars.push_back(var);
        }
        if (pos_ != b_.size()) return fail(f, "bytes after the last variable");
        f.ok = true;
        return f;
    }

private:
    log_file& fail(log_file& f, const std::string& why) {
        f.ok = false;
        f.error = why;
        return f;
    }
    bool text(std::string& out) {
        const size_t end = b_.find('\0', pos_);
        if (end == std::string::npos) return false;
        out = b_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return true;
    }
    bool u32(uint32_t& out) {
        if (b_.size() - pos_ < 4) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(b_.data() + pos_);
        out = big_ ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                   : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        pos_ += 4;
        return true;
    }
    bool i32(int32_t& out) {
        uint32_t u = 0;
        if (!u32(u)) return false;
        out = static_cast<int32_t>(u);
        return true;
    }

    const std::string& b_;
    size_t pos_ = 0;
    bool big_ = false;
};

inline log_file read_log(const std::string& bytes) { return reader(bytes).read(); }

}  // namespace cdf
