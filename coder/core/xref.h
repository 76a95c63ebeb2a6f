// Values read across rate groups: the dn_ and up_ copies, the move routine of every
// pair of groups, and the C reference each connected input reads in its own group.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct block_rec;
struct field_rec;

// Writes the move routines of every pair of groups (9..3 with the groups below them),
// assigning the copy slots; run by block_memallocation after the group extremes are set.
void gen_move_routines();
// Copy slots and copy statements of one block of group `rategroup`; `move_files` is
// indexed by the slower group's index. The header stream and `unused` are not used.
void do_blk_mov_dcl(FILE* header, FILE* const* move_files, std::vector<field_rec>& fields, int rategroup,
                    int unused);
// True when group `rategroup` reads the field and it has no slot for that group yet.
bool needs_move_slot(int rategroup, const field_rec& field);
// True when the producer (of group `producer_group`) is read by group `reader_group`
// and has no slot for it yet.
bool needs_up_slot(int reader_group, int producer_group, const field_rec& producer);

// Rewrites every connected input of the tree into the reference its group reads, and
// every unconnected boolean constant into TRUE or FALSE.
void resolve_all_input_refs(block_rec* root);
void resolve_field_refs(std::vector<field_rec>& fields);
void resolve_input_ref(field_rec& field);

// The name under which process-language code reaches a field: its value text.
std::string do_qxspl_dcl(const field_rec& field, int flag);
