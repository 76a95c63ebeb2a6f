// Formatted console output and formatted writing into output streams.
// Both are checked by the compiler like printf, so formats can be copied as they stand.
#pragma once

#include <cstdio>
#include <string>

#define CODER_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

void con_printf(const char* fmt, ...) CODER_PRINTF(1, 2);
// Writes formatted text into an output stream; a null stream writes nothing.
void emit(FILE* out, const char* fmt, ...) CODER_PRINTF(2, 3);
// sprintf into a std::string.
std::string format_text(const char* fmt, ...) CODER_PRINTF(1, 2);
