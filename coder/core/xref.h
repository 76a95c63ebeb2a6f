// Values read across rate groups: the dn_ and up_ copies, the move routine of every
// pair of groups, and the C reference each connected input reads in its own group.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class routine_parts;
struct block_rec;
struct field_rec;

// Writes the move routines of every pair of groups (9..3 with the groups below them),
// assigning the copy slots; run by block_memallocation after the group extremes are set.
void gen_move_routines();
// A move routine holds at most this many copy statements itself; each further this
// many go into a part "<routine><k>" of their own, which the routine calls in order.
constexpr int k_move_copies_per_part = 200;

// Copy slots and copy statements of one block of group `rategroup`; `move_routines` is
// indexed by the slower group's index, each copy is one item of its routine. The
// header stream and `unused` are not used.
void do_blk_mov_dcl(FILE* header, routine_parts* const* move_routines, std::vector<field_rec>& fields,
                    int rategroup, int unused);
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
