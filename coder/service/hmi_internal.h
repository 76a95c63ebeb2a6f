// Shared state of the operator-display writers (hmi*.cpp), not used elsewhere.
#pragma once

#include <cstdio>
#include <string>

struct block_rec;
struct field_rec;

// The alias read level that the alias check recorded on a field; -1 when none.
int hmi_alias_read_level(const field_rec* field);
// The stream of HmiDataValsRG rows (simulation builds), null otherwise.
FILE* hmi_rg_stream();
// The stream of HmiDataHandles rows, null outside the operator-display tables.
FILE* hmi_handle_stream();
// Appends an entry to the description list and hands it to the sink.
struct hmi_desc_entry;
void hmi_add_entry(const hmi_desc_entry& entry);
// A text without the double quotes around it (both present), else the text itself.
std::string hmi_outer_unquoted(const std::string& text);
// Block part and field part of "A.B" (the field part ends at the next dot).
void hmi_split_block_field(const std::string& ref, std::string& block, std::string& field);
// The curve point of a HMI_PT block on a curve block's HMI_VAL output.
void hmi_curve_point(int order, block_rec* hmi_block, block_rec* curve, int read_level, int write_level);
// Forgets the registered curve tables; for tests.
void reset_hmi_curve_tables();
