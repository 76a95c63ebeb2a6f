// Fuzz target of the actuator correction table reader: the first byte chooses the
// block's NUM_POINTS (1 to 64), the rest is the table file; the table read is FLOWTAB.
#include <cstddef>
#include <cstdint>

#include "blocks/act_corr_table.h"
#include "core/realconst.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    act_corr_table_request req;
    req.cname = "X";
    req.file = fuzz_input_file(data + 1, size - 1);
    req.table = "FLOWTAB";
    req.num_points = 1 + data[0] % 64;
    reset_real_constants();
    fuzz_run_reader([&] { read_act_corr_table(req); });
    return 0;
}
