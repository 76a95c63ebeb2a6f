/*
 * Interns real constants: a value is rounded to seven decimals through its own text, then given
 * one table row with a C name, which later requests for an equal value reuse. Lookups by value or
 * by name go through two maps holding row positions, so rows are only appended and the table and
 * both maps must change together. The rows are finally printed as #define lines, each with the
 * decimal text and a 16.16 fixed-point image.
 */
#include "realconst.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {
std::vector<real_constant>& table() {
    static std::vector<real_constant> t{{0.0, "RC_0_0"}};
    return t;
}

// Positions in the table by value and by name, so that a lookup does not scan it.
// Zero and minus zero are one key; a NaN never equals a stored value and is never kept.
std::unordered_map<double, size_t>& by_value() {
    static std::unordered_map<double, size_t> m{{0.0, 0}};
    return m;
}
std::unordered_map<std::string, size_t>& by_name() {
    static std::unordered_map<std::string, size_t> m{{"RC_0_0", 0}};
    return m;
}

double rounded(double x) { return std::strtod(real_text(x).c_str(), nullptr); }
}  // namespace

std::string real_text(double x) {
    // Sized to the text: a large value has as many digits as its magnitude needs.
    char small[64];
    const int n = std::snprintf(small, sizeof small, "%1.7f", x);
    if (n <= 0) return std::string();
    std::string s;
    if (static_cast<size_t>(n) < sizeof small) {
        s.assign(small, static_cast<size_t>(n));
    } else {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::snprintf(buf.data(), buf.size(), "%1.7f", x);
        s.assign(buf.data(), static_cast<size_t>(n));
    }
    // Trailing zeros go, but one digit stays after the point: 1.5000000 becomes "1.5" and
    // 2.0000000 becomes "2.0".
    size_t dot = s.find('.');
    if (dot != std::string::npos) {
        size_t end = s.size();
        while (end > dot + 2 && s[end - 1] == '0') --end;
        s.resize(end);
    }
    return s;
}

bool real_fits(double x) { return std::isfinite(x) && std::fabs(x) <= static_cast<double>(FLT_MAX); }

// For example 0.25 gives RC_0_25 and -1.5 gives RCminus_1_5.
std::string rclookup(double x) {
    double a = rounded(x);
    if (a == 0.0) a = 0.0;  // minus zero is the constant zero
    auto known = by_value().find(a);
    if (known != by_value().end()) return table()[known->second].name;
    std::string name = a >= 0 ? "RC_" + real_text(a) : "RCminus_" + real_text(-a);
    size_t dot = name.find('.');
    if (dot != std::string::npos) name[dot] = '_';
    // Both maps take the size before push_back, which is the index the new row will get.
    if (a == a) by_value().emplace(a, table().size());
    by_name().emplace(name, table().size());
    table().push_back({a, name});
    return name;
}

// A text that is no known name is parsed as a number, and gives 0 if it does not start with one.
double rc_value(const std::string& text) {
    std::string t = text;
    if (!t.empty() && t[0] == '#') t.erase(0, 1);
    auto known = by_name().find(t);
    if (known != by_name().end()) return table()[known->second].value;
    return std::strtod(t.c_str(), nullptr);
}

// Rounds to the nearest 1/65536, halves away from zero, and saturates at both ends. 0.5 gives
// 0x00008000 and -1.5 gives 0xFFFE8000. A value still nonzero after the decimal rounding never
// becomes 0: the smallest ones give one step up or down.
unsigned long rc_fixed_image(double x) {
    double b = rounded(x);
    const double half_step = 1.0 / 131072.0;
    if (b > 0) {
        if (b < 1.5259e-05) return 0x00000001UL;
        double d = b + half_step;
        if (d > 32767.999984741) return 0x7FFFFFFFUL;
        return static_cast<unsigned long>(d * 65536.0);
    }
    if (b == 0) return 0;
    if (b > -1.5259e-05) return 0xFFFFFFFFUL;
    double d = b - half_step;
    if (d < -32767.999984741) return 0x80000001UL;
    long long v = static_cast<long long>(d * 65536.0);  // cut toward zero
    // The mask keeps the image to eight hex digits where unsigned long has 64 bits.
    return static_cast<unsigned long>(static_cast<unsigned long long>(v) & 0xFFFFFFFFULL);
}

std::string rc_fixed_text(double x) {
    std::string value = real_text(rounded(x));
    if (value.size() < 10) value.insert(0, 10 - value.size(), ' ');  // "%10s"
    char image[24];
    std::snprintf(image, sizeof image, ", 0x%08lX)", rc_fixed_image(x));
    return "RC(" + value + image;
}

void gen_realconstant_defines(FILE* out) {
    std::fprintf(out, "\n/* All generated RealConstant reference names */\n");
    for (const real_constant& rc : table())
        std::fprintf(out, "#define %-15s %s\n", rc.name.c_str(), rc_fixed_text(rc.value).c_str());
}

// The pointer is good only until rclookup adds a row, since the vector may then move.
const real_constant* real_constants(size_t& count) {
    count = table().size();
    return table().data();
}

void reset_real_constants() {
    table().assign(1, {0.0, "RC_0_0"});
    by_value() = {{0.0, 0}};
    by_name() = {{"RC_0_0", 0}};
}
