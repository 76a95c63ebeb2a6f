// Fuzz target of the application-file reader: any bytes as a .CDR file, read and its
// field names checked against the blocks read.
#include <cstddef>
#include <cstdint>

#include "core/blocktree.h"
#include "core/platform_flags.h"
#include "core/passes.h"
#include "core/rategroups.h"
#include "core/reader.h"
#include "core/realconst.h"
#include "fuzz_support.h"
#include "template_lib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_input_file(data, size);
    reset_block_tree();
    reset_reader_state();
    reset_platform_flags();
    reset_real_constants();
    fuzz_run_reader([&] {
        int fatal = 0;
        readust(path, &block_tree_root, &g_template_library, fatal);
        // The names that fields hold are checked once the inputs are connected.
        reset_rategroup_table();
        build_rglists();
        check_value_names();
    });
    reset_block_tree();
    return 0;
}
