// The writer of the identifier texts' initial values, for the generated start-up
// code: in an object of its own, so that a program which brings its own writer
// does not link the rest of the service protocol for it.

#include <cstring>
#include <string>

#include "QlApiClassic.h"
#include "eestore.h"

extern "C" int WriteNVString(char *destination, const char *text, int length) {
    if (destination == nullptr || text == nullptr || length < 0) return 1;
    // Every destination is an identifier text of MAX_NV_ID_LEN characters and a
    // terminator: a longer length is cut to it.
    if (length > MAX_NV_ID_LEN) length = MAX_NV_ID_LEN;
    // The characters of the text, zero bytes once it ends, and a terminator.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    std::memcpy(buffer.data(), text, strnlen(text, static_cast<size_t>(length)));
    PgmEEVal(destination, buffer.data(), length + 1);
    return 1;
}
