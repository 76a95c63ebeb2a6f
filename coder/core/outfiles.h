// Output files of a run and the temporary section streams.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The staging of a run's files: output_path gives the name to open for an output file.
#include "staging.h"

struct output_streams_t {
    FILE* tmp_hdr = nullptr;
    FILE* i_function = nullptr;
    FILE* tmp_ram = nullptr;
    FILE* tmp_ee = nullptr;
    FILE* working = nullptr;
    FILE* tmp_rt = nullptr;
    FILE* tmp_rt_v = nullptr;
    FILE* tmp_rtx = nullptr;
    FILE* tmp_init = nullptr;
    FILE* tmp_blk = nullptr;
    FILE* tmp_qxsp = nullptr;
    FILE* tmp_serv = nullptr;
    FILE* cf = nullptr;
    FILE* ld = nullptr;
    FILE* info = nullptr;
    FILE* info_pp = nullptr;
    FILE* sid_text = nullptr;
    FILE* sym = nullptr;
    FILE* hmi_pt = nullptr;
    FILE* hmi_database = nullptr;
    FILE* tmp_nv_param = nullptr;
    FILE* tmp_ser1 = nullptr;
    FILE* block_files[20] = {};   // tmp_blk1.c .. tmp_blk19.c at 1..19
    FILE* current_block = nullptr; // the current block-code stream of the code writer
};

extern output_streams_t output_streams;

// A temporary section stream: text kept in memory until it is appended to an output file.
struct section_stream {
    FILE* f = nullptr;
    std::string name;   // not empty while the stream is open
};

// The section stream of the KEP-files entries, opened with the output files.
extern section_stream f_kep_files;

bool create_output_file(FILE** handle, const std::string& name);
bool open_files();
void close_files();
// Closes a stream once and forgets it; used by passes that close files themselves.
void close_stream(FILE** handle);
void append_file(FILE* dest, FILE* src);
// Appends the current block-code stream to `current_file`, creates the next block file
// `next_name` into `slot` with its file header (and the simulation include head under
// SIMULATE) and returns it; null when it cannot be created.
FILE* open_block_file(FILE* current_file, FILE** slot, const std::string& next_name);
// Opens a new, empty section stream for writing; returns its handle or null when it
// cannot be opened. append_file copies its whole text so far.
FILE* open_tmpfile(section_stream& s);
void close_tmpfile(section_stream& s);

