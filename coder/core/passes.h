// The passes of the main flow that the core itself runs: reading, headers, execution
// order, settings, storage, listings and statistics.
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
// Block listings.
void dump_blocks();
// The statistics report.
void print_statistics();
