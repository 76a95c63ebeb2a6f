// The passes of the main flow that belong to the core driver.
#pragma once

#include <string>

struct block_rec;
struct template_library;

// Reads the application file into the block tree; sets `fatal` on an error that ends the run.
void readust(const std::string& file_name, block_rec** root, const template_library* library, int& fatal);
// Headers of all generated files and the revision names.
void gen_all_file_headers();
// Orders every rate group's execution list.
void setup_exec_order();
// Reads the system settings; `rms_date` is the replacement time stamp or null.
void process_sys_info(block_rec* sys_info, const char* rms_date);
// Storage assignment and declarations.
void init_qxspl_blk_mem();
void reset_cross_rate_table();
void do_rgexec_output_dcl();
void block_memallocation();
// Glue sections: step 19, step 24, step 26, the remaining sections of step 27, step 29.
void open_first_section_streams();
void open_second_section_streams_and_glue();
void finish_glue_sections();
void append_remaining_sections();
void write_linker_files();
// Code of every rate group; `flag` goes to the tail of the start-up code. Result 0.
int block_codegen(int flag);
// The system start-up code.
void init_application_system();
// Block listings.
void dump_blocks();
// The statistics report.
void print_statistics();
