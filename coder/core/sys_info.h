// Run-wide settings read from the application's system block "_MASTER._SYS_INFO".
#pragma once

#include <string>
#include <vector>

struct block_rec;
struct field_rec;

// Longest run time stamp; a text given on the command line is cut to it.
constexpr size_t k_run_time_stamp_max = 28;

// The run's time stamp: "%Y-%m-%d %H.%M.%S" of the local time, or the date text
// of the command line (any printable text). It is escaped wherever it is written
// into C, and goes into file names through time_stamp_file_text.
extern std::string run_time_stamp;
// Default service security levels: RD_SEC, WR_SEC, BROWSE_SEC, CTL_RD_SEC,
// CTL_WR_SEC, CTL_SS_SEC.
enum { sec_rd = 0, sec_wr, sec_browse, sec_ctl_rd, sec_ctl_wr, sec_ctl_ss, sec_level_count };
extern int sys_security_levels[sec_level_count];
// Blocks per numbered task function of a rate group (BLK_CNT).
extern int blocks_per_function;
// Start value of all REAL storage (I_VAL).
extern double real_init_value;
// Code optimisation option (FLASH_OPT).
extern int flash_opt;
// The control identifier as written into generated code (CTRL_ID).
extern std::string control_id_text;

// Sets sys_security_levels from the platform defaults and the block's non-empty levels.
void read_sys_info_security(const std::vector<field_rec>& fields);

// True when a date text given for the time stamp is printable: every character
// has a code from 32 to 126.
bool time_stamp_text_ok(const std::string& text);
// The time stamp as it stands in an output file name: the one character this
// host cannot have in a name, the path separator, becomes '-' (NUL cannot occur
// in the stamp); everything else is kept.
std::string time_stamp_file_text(const std::string& stamp);

// Back to program start; for tests.
void reset_sys_info();
