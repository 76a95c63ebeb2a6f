// Formatted console output and formatted writing into output streams.
// All are checked by the compiler like printf, so formats can be copied as they stand.
#pragma once

#include <cstdio>
#include <string>

#define CODER_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

// Progress lines, prompts and listings: standard output.
void con_printf(const char* fmt, ...) CODER_PRINTF(1, 2);
// Every error and warning, with the lines that belong to it: standard error, so that
// a caller (`coder ... 2>err`, a build script) sees them apart from the progress lines.
void con_error(const char* fmt, ...) CODER_PRINTF(1, 2);
// Writes formatted text into an output stream; a null stream writes nothing.
void emit(FILE* out, const char* fmt, ...) CODER_PRINTF(2, 3);
// sprintf into a std::string.
std::string format_text(const char* fmt, ...) CODER_PRINTF(1, 2);
