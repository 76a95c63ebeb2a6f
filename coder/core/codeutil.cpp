/*
 * Text helpers for names, literals and numbers, and the date and time text of a run.
 * make_run_date_time reads the time through run_clock_now, so a clock installed with set_run_clock
 * decides its result; make_run_date_time_at and make_time_stamp format the time they are given, in
 * local time.
 */
#include "codeutil.h"

#include <cctype>
#include <cstdio>

namespace {
bool is_blank_code(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Control characters count as blank along with the space, but a NUL does not; the unsigned
    // value keeps bytes above 127 out.
    return c >= 1 && c <= 32;
}

std::time_t system_clock_now() { return std::time(nullptr); }
clock_fn g_run_clock = system_clock_now;

const char* const k_months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

std::string trim_left(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && is_blank_code(text[i])) ++i;
    return text.substr(i);
}

std::string trim_right(const std::string& text) {
    size_t n = text.size();
    while (n > 0 && is_blank_code(text[n - 1])) --n;
    return text.substr(0, n);
}

std::string unquote(const std::string& text) {
    std::string s = text;
    if (!s.empty() && s.front() == '"') s.erase(0, 1);
    // Tested again for empty because a text of one quote is already used up by the line above.
    if (!s.empty() && s.back() == '"') s.pop_back();
    return s;
}

std::string strip_quotes(const std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != '"') s.push_back(c);
    return s;
}

std::string bool_constant_text(const std::string& text) {
    for (const char* word : {"TRUE", "FALSE"}) {
        size_t i = 0;
        while (i < text.size() && word[i] != '\0' &&
               std::toupper(static_cast<unsigned char>(text[i])) == static_cast<unsigned char>(word[i]))
            ++i;
        // Both must end together, so "true" gives "TRUE", while "TRUEX", "TRU" and an empty text
        // come back unchanged.
        if (i == text.size() && word[i] == '\0') return word;
    }
    return text;
}

int c_string_length(const std::string& literal) {
    // Starts at -2 to discount the two enclosing quotes, so the literal must include them. A
    // backslash and the character after it count as one: "a\n" with its quotes gives 4 - 2 = 2.
    int count = -2;
    for (size_t i = 0; i < literal.size(); ++i) {
        ++count;
        if (literal[i] == '\\') {
            if (i + 1 >= literal.size()) break;
            ++i;
        }
    }
    return count;
}

bool is_ident_char(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_ident_start(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// Null brings the system clock back, so g_run_clock can be called without a test.
void set_run_clock(clock_fn fn) { g_run_clock = fn != nullptr ? fn : system_clock_now; }

std::time_t run_clock_now() { return g_run_clock(); }

void make_run_date_time_at(std::time_t t, std::string& date_text, std::string& time_text) {
    std::tm tmv{};
    localtime_r(&t, &tmv);
    char date[32];
    char tim[32];
    std::snprintf(date, sizeof date, "%s %02d, %04d", k_months[tmv.tm_mon % 12], tmv.tm_mday,
                  tmv.tm_year + 1900);
    std::snprintf(tim, sizeof tim, "%02d:%02d:%02d", tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
    date_text = date;
    time_text = tim;
}

void make_run_date_time(std::string& date_text, std::string& time_text) {
    make_run_date_time_at(run_clock_now(), date_text, time_text);
}

std::string make_time_stamp(std::time_t t) {
    std::tm tmv{};
    localtime_r(&t, &tmv);
    char buf[28];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H.%M.%S", &tmv);
    return buf;
}

void tmr_output_hook(int, int, int, int, int) {}
void tmr_input_hook(int, int, int, int) {}

int first_int_in_str(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
    std::string digits;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits.size() < 60) digits += text[i++];
    long long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Checked after every digit, so the value is capped at the largest int long before long
        // long could overflow.
        if (value > 2147483647LL) return 2147483647;
    }
    return static_cast<int>(value);
}
