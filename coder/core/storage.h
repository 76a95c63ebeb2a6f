// Storage assignment: the typed value arrays of the generated program, the slots of
// every stored field, the non-volatile tables and their declarations, and the table of
// rate-group pairs that exchange copied values.
#pragma once

#include <string>

#include "template_fields.h"

struct block_rec;
struct field_rec;

// Bit of field_rec::flags: the field holds a tunable value (it had a leading '*').
constexpr unsigned char k_field_tunable = 0x01;
bool field_is_tunable(const field_rec& field);
// The field gets storage of its own: an output, a computed field without a producer, a
// tunable or bound value (a leading '*', '#' or '$' in a field with flag T, S or P), or
// a process binding (QXSPL, EXTERN).
bool field_needs_storage(const field_rec& field);

// Marks left on tune blocks for the service-table writers: 0x1234 in the first work
// word (string and boolean tunables) or as the storage kind of the tune block's first
// field (the other kinds), with the tunable's non-volatile row index beside it.
constexpr int k_tune_mark = 0x1234;
// That first field: the low limit, which every tune type holds first.
inline constexpr int k_tune_mark_field = fld::A_TUNE::LO_LIM;
static_assert(fld::I_TUNE::LO_LIM == k_tune_mark_field && fld::T_TUNE::LO_LIM == k_tune_mark_field &&
              fld::B_TUNE::LO_LIM == k_tune_mark_field && fld::S_TUNE::LO_LIM == k_tune_mark_field);

constexpr int k_value_kinds = 5;
// Array letters by value kind: r, i, b, t, c.
extern const char kind_letters[k_value_kinds];

// Next free slot per value kind.
extern int mr_count[k_value_kinds];
extern int mw_count[k_value_kinds];
extern int up_count[k_value_kinds];
extern int dn_count[k_value_kinds];
// Rows of each kind's non-volatile tables (_ee<TYPE>, _uv<TYPE>), and the number of
// _eeinittab rows between the date row and the end row.
extern int ee_row_count[k_value_kinds];
extern int eeinittab_rows;
// Copies into slower groups (download) and into faster groups (upload), per kind.
extern int download_total[k_value_kinds];
extern int upload_total[k_value_kinds];

// Pairs of rate groups that exchange copied values, [faster][slower] by rate-group index.
extern unsigned char move_table[10][10];
// Lowest and highest rate-group index from 3 to 9 with a non-empty execution list
// (9 and 3 when none has one).
extern int slowest_active_rg;
extern int fastest_active_rg;

// The application name written as uvAppName and the generation date (ctime form).
extern std::string uv_app_name;
extern std::string generation_date_text;

// Output-field counts for the statistics report.
struct output_field_stats {
    int total = 0;             // stored fields that are not ladder-logic memory words
    int real = 0;
    int integer = 0;
    int boolean = 0;
    int more_than_one = 0;     // "Fields with More than one connections"
    int up_down = 0;           // read in another group
    int one_special = 0;       // needs a temporary buffer
    int two_real = 0;          // the rest
};
extern output_field_stats storage_stats;

// "<faster><slower>_move_vals", e.g. _R5_R160_move_vals, and its flag
// "sched_move<faster><slower>", e.g. sched_move_R5_R160.
std::string move_routine_name(int faster, int slower);
std::string sched_move_name(int faster, int slower);

// Sets slowest_active_rg and fastest_active_rg from the execution lists.
void set_group_extremes();

// "<array><letter>[<slot>]" with the field's kind letter and its slot for `rategroup`.
std::string field_ref_text(const char* array, const field_rec& field, int rategroup);
// True for an output stored in the memory words: a field that its block's memory_words
// line names.
bool is_ll_mw_val(const field_rec* field);
// Gives one field its storage slot for `rategroup` (when it needs one), its
// non-volatile row and its C reference; `listing` writes its line into the SYM file.
void do_fld_output_dcl(int rategroup, field_rec& field, bool listing);

// Back to program start; for tests.
void reset_storage_state();
