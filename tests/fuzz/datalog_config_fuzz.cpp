// Fuzz target of the data logger's configuration-file reader: the input is the
// file; the application knows a few values of every type and has room for eight.
#include <cstring>
#include <string>

#include "controller_fuzz_support.h"
#include "datalog.h"

namespace {

REAL real_value;
INTEGER int_value;
QXBOOLEAN bool_value;
int added = 0;

int lookup(void *, const char *kep, void **address, char *type, const char **group) {
    static const struct {
        const char *name;
        void *address;
        char type;
        const char *group;
    } known[] = {{"A.ADD", &real_value, 'A', "_R10"},
                 {"I.COUNTER", &int_value, 'I', "_RNone"},
                 {"B.LATCH", &bool_value, 'B', "_R160"},
                 {"S.S_NAME", &real_value, 'C', "_R10"}};
    for (const auto &k : known)
        if (std::strcmp(kep, k.name) == 0) {
            *address = k.address;
            *type = k.type;
            *group = k.group;
            return 1;
        }
    return 0;
}

int add(void *, const char *kep, const char *tag, void *address, char type, const char *group) {
    if (std::strlen(kep) > DATALOG_TAG_MAX || std::strlen(tag) > DATALOG_TAG_MAX || address == nullptr ||
        group == nullptr)
        __builtin_trap();
    if (type != 'A' && type != 'I' && type != 'B') return CFG_TYPE_ERROR;
    return ++added >= 8 ? CFG_TOO_LARGE_ERROR : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    controller_fuzz_file("FUZZ.logConfig", data, size);
    QXOS_DeleteFile("LogFile.txt");   // the message log would grow over a long run
    added = 0;
    char revision[40];
    QXBOOLEAN flag = FALSE;
    const DataLogCfgCalls calls = {lookup, add, nullptr, 0};
    const int n = QXDataLogReadConfiguration("FUZZ", revision, sizeof revision, &calls, &flag);
    if (std::strlen(revision) >= sizeof revision || n > added) __builtin_trap();
    return 0;
}
