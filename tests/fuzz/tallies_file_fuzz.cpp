// Fuzz target of the tally file's loader: the input is the file; the first byte
// chooses the number of tallies.
#include "controller_fuzz_support.h"
#include "ee_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    controller_fuzz_file("tallies.bin", data + 1, size - 1);
    nv_tallies_init(data[0], "tallies.bin", 3600);
    for (unsigned int i = 0; i < nv_tallies.count; ++i) nv_tallies_get_counter(i, 1.0f);
    nv_tallies_deinit();
    return 0;
}
