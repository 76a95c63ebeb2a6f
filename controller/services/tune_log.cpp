// The tune-change report of a single tunable, passed to the image's optional
// hook "QXLogTuneChangeMsg", and the writer of a text into an EE variable. Kept
// apart from the save file, so that programs that bring their own EE code can
// report their tune changes.

#include <cstdio>
#include <cstring>
#include <string>

#include "Sys.h"

extern "C" {
int LogTuneValue = 1;
}

namespace {
// A text of at most `limit` characters.
std::string bounded(const char *text, size_t limit) { return std::string(text, strnlen(text, limit)); }
const int kStrngBytes = 40;
}  // namespace

extern "C" {

void LogTuneEvent(const char *name, const void *old_value, const void *new_value, int type, const char *who) {
    static bool looked_up = false;
    static QXLogTuneChangeMsg_fn hook = nullptr;
    if (!looked_up) {
        hook = reinterpret_cast<QXLogTuneChangeMsg_fn>(QXOS_FindSymbol("QXLogTuneChangeMsg"));
        looked_up = true;
    }
    if (!hook || LogTuneValue != 1 || type < 0 || type > 4) return;
    char line[512];
    switch (type) {
    case 0: {
        const float a = *static_cast<const float *>(old_value), b = *static_cast<const float *>(new_value);
        if (a == b) return;
        std::snprintf(line, sizeof line, "%s, %f, (new)%f, %s\n", name, static_cast<double>(a),
                      static_cast<double>(b), who);
        break;
    }
    case 1: case 2: case 3: {
        int32_t a, b;
        std::memcpy(&a, old_value, 4);
        std::memcpy(&b, new_value, 4);
        if (a == b) return;
        std::snprintf(line, sizeof line, type == 3 ? "%s, %d, (new seconds)%d, %s\n" : "%s, %d, (new)%d, %s\n",
                      name, static_cast<int>(a), static_cast<int>(b), who);
        break;
    }
    default: {
        const std::string a = bounded(static_cast<const char *>(old_value), kStrngBytes);
        const std::string b = bounded(static_cast<const char *>(new_value), kStrngBytes);
        if (a == b) return;
        std::snprintf(line, sizeof line, "%s, %s, (new)%s, %s\n", name, a.c_str(), b.c_str(), who);
        break;
    }
    }
    hook(line);
}

int PgmEEVal(char *destination, const char *source, int length) {
    if (length > 0) std::strncpy(destination, source, static_cast<size_t>(length));
    return 0;
}

}  // extern "C"
