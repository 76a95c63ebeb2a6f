// Fuzz target of the non-volatile variable log's readers: the input is
// "EEAPP.nlg"; the first byte chooses the index asked for.
#include "controller_fuzz_support.h"
#include "ee_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    controller_fuzz_file("EEAPP.nlg", data + 1, size - 1);
    EEget(static_cast<int>(data[0]) - 2);
    NVRecReadTable();
    return 0;
}
