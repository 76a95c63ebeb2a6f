// What compiled process-language statements call beyond the clock: time values
// passed by value, the condition wait, critical sections, exclusive device use,
// subscript checks, and formatted device input and output.

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QXSPL.H"
#include "qxspl_stmts.h"

namespace {

constexpr int critical_sections = 10;
QXOS_SEMAPHORE g_critical[critical_sections] = {};
std::map<int, QXOS_SEMAPHORE> g_devices;

// One task runs at a time and creating a semaphore does not block, so a lock
// made on first use is made once.
QXOS_SEMAPHORE device_lock(int dev) {
    auto it = g_devices.find(dev);
    if (it != g_devices.end()) return it->second;
    const QXOS_SEMAPHORE s = QXOS_CreateSemaphore(nullptr, 1, 1);
    g_devices.emplace(dev, s);
    return s;
}

// The next field of a device: blanks, tabs, commas and line ends separate
// fields. False when the device gives no character before a field began.
bool read_field(int dev, std::string& field) {
    field.clear();
    for (;;) {
        const int c = QXIO_devGetc(dev);
        if (c < 0) return !field.empty();
        const bool separator = c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r';
        if (separator) {
            if (field.empty()) continue;
            return true;
        }
        if (field.size() < 127) field.push_back(static_cast<char>(c));
    }
}

// The stand-in of an element that a failed subscript check refuses, one per
// task: zeroed for every refusal. A larger stand-in is a new block and the
// smaller ones stay, so that a stand-in given out earlier in the same statement
// stays valid.
struct stand_in_blocks {
    std::vector<std::unique_ptr<std::max_align_t[]>> blocks;
    size_t size = 0;
};

void *zeroed_stand_in(size_t size) {
    thread_local stand_in_blocks s;
    if (s.blocks.empty() || size > s.size) {
        const size_t want = std::max({size, 2 * s.size, static_cast<size_t>(64)});
        const size_t units = (want + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
        s.blocks.push_back(std::make_unique<std::max_align_t[]>(units));
        s.size = units * sizeof(std::max_align_t);
    }
    void *p = s.blocks.back().get();
    std::memset(p, 0, size);
    return p;
}

bool equals_nocase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

}  // namespace

void qx_stmts_start() {
    for (QXOS_SEMAPHORE& s : g_critical)
        if (s == nullptr) s = QXOS_CreateSemaphore(nullptr, 1, 1);
}

extern "C" {

QXTIMER qx_timer_add_value(QXTIMER a, QXTIMER b) { return timer_add(&a, &b); }
QXTIMER qx_timer_sub_value(QXTIMER a, QXTIMER b) { return timer_sub(&a, &b); }
void qx_wait_timer_value(QXTIMER t) { WAIT_TIMER(&t); }
void qx_wait_poll(void) { QXOS_SleepMillisec(10); }

int CRITICAL(int section) {
    if (section < 0 || section >= critical_sections) return -1;
    qx_stmts_start();
    return QXOS_WaitSemaphore(g_critical[section], QXOS_NOTIMELIMIT);
}

int ENDCRITICAL(int section) {
    if (section < 0 || section >= critical_sections || g_critical[section] == nullptr) return -1;
    return QXOS_SignalSemaphore(g_critical[section]);
}

int ATTACH(int dev) { return QXOS_WaitSemaphore(device_lock(dev), QXOS_NOTIMELIMIT); }
int RELEASE(int dev) { return QXOS_SignalSemaphore(device_lock(dev)); }

int BOUNDS(int value, int lo, int hi, const char *text, const char *routine, int line) {
    if (value < lo || value > hi) QX_ERROR(text, routine, line);
    return value;
}

void *qx_element(void *base, size_t size, int value, int lo, int hi, const char *text, const char *routine,
                 int line) {
    if (value >= lo && value <= hi)
        return static_cast<unsigned char *>(base) + (static_cast<long long>(value) - lo) * static_cast<long long>(size);
    QX_ERROR(text, routine, line);
    return zeroed_stand_in(size);
}

int QXIO_devGet_int(int dev, INTEGER *value) {
    std::string f;
    if (!read_field(dev, f)) return -1;
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(f.c_str(), &end, 10);
    if (end == f.c_str() || *end != '\0' || errno != 0 || v < INT_MIN || v > INT_MAX) return -1;
    *value = static_cast<INTEGER>(v);
    return 0;
}

int QXIO_devGet_real(int dev, REAL *value) {
    std::string f;
    if (!read_field(dev, f)) return -1;
    char *end = nullptr;
    const double v = std::strtod(f.c_str(), &end);
    if (end == f.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 3.4e38) return -1;
    *value = static_cast<REAL>(v);
    return 0;
}

int QXIO_devGet_bool(int dev, QXBOOLEAN *value) {
    std::string f;
    if (!read_field(dev, f)) return -1;
    if (equals_nocase(f, "TRUE") || f == "1") *value = TRUE;
    else if (equals_nocase(f, "FALSE") || f == "0") *value = FALSE;
    else return -1;
    return 0;
}

int QXIO_devGet_dig(int dev, DIGITAL *value) {
    std::string f;
    if (!read_field(dev, f)) return -1;
    if (equals_nocase(f, "ON") || f == "1") *value = TRUE;
    else if (equals_nocase(f, "OFF") || f == "0") *value = FALSE;
    else return -1;
    return 0;
}

DIGITAL qx_devget_dig_value(int dev) {
    DIGITAL v = FALSE;
    QXIO_devGet_dig(dev, &v);
    return v;
}

REAL qx_devget_real_value(int dev) {
    REAL v = 0.0f;
    QXIO_devGet_real(dev, &v);
    return v;
}

// Hours, minutes and seconds separated by colons; the last part may have a fraction.
int QXIO_devGet_wtimer(int dev, QXTIMER *value) {
    std::string f;
    if (!read_field(dev, f)) return -1;
    double total = 0;
    size_t pos = 0;
    for (int part = 0; part < 3; ++part) {
        const size_t colon = f.find(':', pos);
        const std::string t = f.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
        char *end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        if (t.empty() || *end != '\0' || !std::isfinite(v) || v < 0) return -1;
        total = total * 60 + v;
        if (colon == std::string::npos) break;
        pos = colon + 1;
        if (part == 2) return -1;
    }
    if (total >= 2147483647.0) return -1;
    value->sec = static_cast<int32_t>(total);
    value->Usec = static_cast<int32_t>((total - value->sec) * 1e6);
    return 0;
}

int QXIO_devGet_char(int dev, char *value) {
    const int c = QXIO_devGetc(dev);
    if (c < 0) return -1;
    *value = static_cast<char>(c);
    return 0;
}

// At most `most` characters up to the end of the line, which is not kept.
int QXIO_devGet_strn(int dev, char *text, int most) {
    int n = 0;
    for (;;) {
        const int c = QXIO_devGetc(dev);
        if (c < 0 || c == '\n') break;
        if (c == '\r') continue;
        if (n < most) text[n++] = static_cast<char>(c);
    }
    text[n] = '\0';
    return n;
}

// The whole text is formatted first and written with one device write, so that a
// port in line mode translates only the end of the text, as for any other write.
// Without a width, %f is C's conversion (six decimals unless a precision is given);
// with a width it is the controller's fixed-width real field.
int QXIO_devPrintf(int dev, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    int result = 0;
    const char *p = format;
    std::string out;
    std::string *const outer = qxio_collected_output;
    qxio_collected_output = &out;
    while (*p != '\0') {
        if (*p != '%') {
            out.push_back(*p++);
            continue;
        }
        ++p;
        if (*p == '%') {
            out.push_back(*p++);
            continue;
        }
        int width = -1, precision = -1;
        if (std::isdigit(static_cast<unsigned char>(*p))) {
            width = 0;
            while (std::isdigit(static_cast<unsigned char>(*p)) && width < 10000) width = width * 10 + (*p++ - '0');
        }
        if (*p == '.') {
            ++p;
            precision = 0;
            while (std::isdigit(static_cast<unsigned char>(*p)) && precision < 100) precision = precision * 10 + (*p++ - '0');
        }
        int r = 0;
        bool ended = false;
        switch (*p) {
            case 'd': r = QXIO_devPut_int(dev, va_arg(ap, int), width < 0 ? 0 : width); break;
            case 'f': {
                const double v = va_arg(ap, double);
                if (width < 0) {
                    char text[400];
                    const int n = std::snprintf(text, sizeof text, "%.*f", precision < 0 ? 6 : precision, v);
                    if (n > 0) out.append(text, std::min(static_cast<size_t>(n), sizeof text - 1));
                } else {
                    r = QXIO_devPut_real(dev, width, precision < 0 ? 6 : precision, static_cast<REAL>(v));
                }
                break;
            }
            case 'B': r = QXIO_devPut_bool(dev, va_arg(ap, int), width < 0 ? 0 : width); break;
            case 'K': r = QXIO_devPut_dig(dev, va_arg(ap, int), width < 0 ? 0 : width); break;
            case 't': {
                const QXTIMER t = va_arg(ap, QXTIMER);
                r = QXIO_devPut_wtimer(dev, t.sec, t.Usec, width < 0 ? 0 : width);
                break;
            }
            case 'c': r = QXIO_devPut_char(dev, va_arg(ap, int), width < 0 ? 1 : width); break;
            case 's': {
                const char *text = va_arg(ap, const char *);
                r = width < 0 ? QXIO_devPuts(dev, text) : QXIO_devPut_strn(dev, text, width);
                break;
            }
            case '\0': ended = true; break;
            default: out.push_back(*p); break;  // not a conversion of this format: shown as written
        }
        if (r < 0) result = -1;
        if (ended) break;
        ++p;
    }
    va_end(ap);
    qxio_collected_output = outer;
    if (outer != nullptr) {
        outer->append(out);
    } else if (!out.empty() && QXIO_devWrite(dev, out.data(), static_cast<int>(out.size())) < 0) {
        result = -1;
    }
    return result;
}

}  // extern "C"
