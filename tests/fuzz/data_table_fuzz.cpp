// Fuzz target of the data-table reader: the first byte chooses the grammar (value,
// point, row or bias table) and, for value tables, how many values the caller's
// array holds; the rest is the table file. The table looked for is TAB.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "blocks/data_table.h"
#include "core/realconst.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int grammar = data[0] % 4;
    const size_t capacity = 1 + data[0] / 4;
    const std::string path = fuzz_input_file(data + 1, size - 1);
    reset_real_constants();
    fuzz_run_reader([&] {
        table_file in;
        in.file = path;
        in.table = "TAB";
        if (!table_open(in)) return;
        if (grammar == 0) {
            std::string line;
            while (table_next_line(in, line) && !table_name_line(line, in.table)) {
            }
            std::vector<double> values;
            std::string units;
            int error_line = 0, flags = 0;
            double min = -9e20, max = 9e20;
            read_table_values(in, values, capacity, error_line, units, min, max, flags);
        } else if (grammar == 1) {
            find_table_head(in, false, "       ");
            point_table pts;
            read_point_table(in, "B", pts);
        } else if (grammar == 3) {
            find_table_head(in, false, "       ");
            bias_table bias;
            read_bias_table(in, bias);
        } else {
            const std::string name_line = find_table_head(in, true, "        ");
            row_table rows;
            read_row_table(in, name_line, rows);
        }
    });
    return 0;
}
