// Text and time utilities shared by all passes.
#pragma once

#include <ctime>
#include <string>

// Copies without leading / trailing characters with codes 1 to 32.
std::string trim_left(const std::string& text);
std::string trim_right(const std::string& text);
// Removes one double quote at the start and one at the end, each only when present.
std::string unquote(const std::string& text);
// Every character except double quotes, in order.
std::string strip_quotes(const std::string& text);
// Number of characters a quoted C string literal stands for: each character
// counts one, a backslash with the character after it counts one.
int c_string_length(const std::string& literal);
// A boolean constant as generated code writes it: TRUE or FALSE for those words in
// any letter case; any other text unchanged.
std::string bool_constant_text(const std::string& text);

bool is_ident_char(int c);
bool is_ident_start(int c);

// The clock the run's date and time texts are taken from; tests replace it.
using clock_fn = std::time_t (*)();
void set_run_clock(clock_fn fn);
std::time_t run_clock_now();

// Local date "Mmm dd, yyyy" and time "hh:mm:ss" of a time value.
void make_run_date_time_at(std::time_t t, std::string& date_text, std::string& time_text);
// The same for the run clock's current time.
void make_run_date_time(std::string& date_text, std::string& time_text);
// Local time formatted "%Y-%m-%d %H.%M.%S".
std::string make_time_stamp(std::time_t t);

// Hooks of the digital channel generator for triple-redundant words; they do nothing.
void tmr_output_hook(int a, int b, int c, int d, int e);
void tmr_input_hook(int a, int b, int c, int d);

// The value of the first run of decimal digits in the text (at most 60 digits);
// 0 when the text holds none.
int first_int_in_str(const std::string& text);
