/*
 * Holds the code writer's run-wide counts and position, and gives access to its gather and
 * block-file streams.
 */
#include "codegen.h"

#include "outfiles.h"

int blocks_written = 0;
int unrecognized_block_count = 0;
codegen_position codegen_pos;

section_stream& gather_section() {
    static section_stream gather;
    return gather;
}

FILE* gather_stream() { return gather_section().f; }

FILE* block_file_handle(int index) {
    return index == 0 ? output_streams.tmp_blk : output_streams.block_files[index];
}
