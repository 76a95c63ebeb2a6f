// The passes that put the families' parts together into the generated program: the
// glue sections around the block code, the code of every rate group with each block's
// code from the generator its registry row names, and the system start-up code.
#pragma once

// Glue sections: step 19, step 24, step 26, the remaining sections of step 27, step 29.
void open_first_section_streams();
void open_second_section_streams_and_glue();
void finish_glue_sections();
void append_remaining_sections();
void write_linker_files();

// Writes the code of every rate group, then the second pass over the blocks without
// a rate group; `flag` is handed to the tail of the start-up code. Result 0.
int block_codegen(int flag);

// Reports every block of the application that no generator claimed (claim_block) and
// counts it in unrecognized_block_count. Called once every generating pass has run.
void report_unclaimed_blocks();

// The code writer back to program start; for tests.
void reset_codegen_state();

// The system start-up code.
void init_application_system();
