// Output reference counts: how many connected inputs read each block output, and the
// marks for outputs that cross rate groups or touch block types with internal state.
#pragma once

struct block_rec;
struct field_rec;

// Storage kinds set by the count (the last that applies stays).
enum { sk_cross_group = 17, sk_listed_producer = 24, sk_listed_reader = 25 };

// Counts, for every output of the tree, the connected inputs that read it.
void count_output_references(block_rec* root);
// 1 when the field's owning block is of a type with internal state (so its outputs
// need their own buffer), else 0.
int needs_temp_buffer(const field_rec* field);
