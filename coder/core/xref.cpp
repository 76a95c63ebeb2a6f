/*
 * Carries values between rate groups in the generated program and points connected inputs at the
 * copy their group reads. gen_move_routines walks the blocks of groups 9 to 3 and lets
 * do_blk_mov_dcl hand out slots, mark the pair in move_table and write the copy. The resolve
 * functions build an input's value text from those slots, so the slots have to be assigned first.
 * In a producer's slots, entries below its own group index number dn_ copies, entries above it up_
 * copies, and the entry at that index its mr_ or mw_ element; -1 means none.
 */
#include "xref.h"

#include <cstring>
#include <memory>
#include <string>

#include "blocktree.h"
#include "codeutil.h"
#include "console.h"
#include "outfiles.h"
#include "rategroups.h"
#include "read_ahead.h"
#include "routine_parts.h"
#include "storage.h"
#include "settings.h"
#include "type_props.h"

namespace {
bool contains(const char* text, char c) { return text != nullptr && std::strchr(text, c) != nullptr; }

bool is_group(const field_rec& f) { return f.tfield != nullptr && f.tfield->kind == 1; }

const char* direction_of(const field_rec& f) { return f.tfield != nullptr ? f.tfield->direction : nullptr; }

int group_of(const field_rec& f) { return f.owner != nullptr ? f.owner->rategroup : 0; }

// One copy statement: timers member by member, strings by strcpy, the rest by assignment.
void write_copy(FILE* out, int kind, const std::string& dest, const std::string& src) {
    if (kind == vk_timer) {
        emit(out, "  %s.sec = %s.sec;\n", dest.c_str(), src.c_str());
        emit(out, "  %s.Usec = %s.Usec;\n", dest.c_str(), src.c_str());
    } else if (kind == vk_string) {
        emit(out, "  strcpy(%s,%s);\n", dest.c_str(), src.c_str());
    } else {
        emit(out, "  %s = %s;\n", dest.c_str(), src.c_str());
    }
}

// True for a field whose saved value is a binding type name or EXTERN; do_blk_mov_dcl makes no up_
// copy for such an input.
bool bound_to_process(const field_rec& f) {
    return f.has_saved_value && (is_binding_type_name(f.saved_value, false) || f.saved_value == "EXTERN");
}
}  // namespace

// The -1 test makes a field get one slot per group, however many readers that group has; the bit
// test leaves groups that do not read the field without a copy.
bool needs_move_slot(int rategroup, const field_rec& field) {
    return rategroup != 0 && field.slots[rategroup] == -1 && (field.used_groups & rategroup_table[rategroup].bit) != 0;
}

// Turns away producers of group 0. After the first reader has caused a slot, later readers in the
// same group find it set and add no second copy.
bool needs_up_slot(int reader_group, int producer_group, const field_rec& producer) {
    return producer_group != 0 && producer_group == group_of(producer) && producer.slots[reader_group] == -1 &&
           (producer.used_groups & rategroup_table[reader_group].bit) != 0;
}

void do_blk_mov_dcl(FILE* header, routine_parts* const* move_routines, std::vector<field_rec>& fields,
                    int rategroup, int unused) {
    for (field_rec& f : fields) {
        if (is_group(f)) {
            do_blk_mov_dcl(header, move_routines, f.instances, rategroup, unused);
            continue;
        }
        if (f.producer == nullptr) continue;
        const char* dir = direction_of(f);
        // Every stored field is its own producer: outputs, and also tunable inputs and
        // parameters and computed fields, which slower groups may read as well.
        if (contains(dir, '>') || f.producer == &f) {
            const int kind = field_valuetype(f);
            // Downward copies go to slower groups, which have lower indices, and stop at 3: a
            // field of group 7 is checked for 6, 5, 4 and 3. resolve_input_ref lets groups 1 and 2
            // read the producer's own element instead.
            for (int y = rategroup - 1; y >= 3; --y) {
                if (!needs_move_slot(y, f)) continue;
                move_table[rategroup][y] = 1;
                // Numbering runs separately for each value type, so a slot is an index among the
                // dn_ values of one kind.
                f.slots[y] = dn_count[kind]++;
                write_copy(move_routines[y]->next_item(), kind, field_ref_text("dn_", f, y), f.value);
                download_total[kind]++;
            }
        } else if (contains(dir, '<') && !bound_to_process(f)) {
            field_rec& p = *f.producer;
            const int g = group_of(p);
            // An input needs a copy when its producer is slower: with rategroup 9 and a producer
            // in group 5, the producer's slots[9] gets an up_ slot and the copy goes into the
            // routine for groups 9 and 5.
            if (g < rategroup && needs_up_slot(rategroup, g, p)) {
                const int kind = field_valuetype(p);
                move_table[rategroup][g] = 1;
                p.slots[rategroup] = up_count[kind]++;
                write_copy(move_routines[g]->next_item(), kind, field_ref_text("up_", p, rategroup), p.value);
                upload_total[kind]++;
            }
        }
    }
}

void gen_move_routines() {
    output_streams_t& o = output_streams;
    for (int z = 9; z >= 3; --z) {
        if (rategroup_table[z].list == nullptr) continue;
        section_stream files[10];
        FILE* handles[10] = {};
        std::unique_ptr<routine_parts> parts[10];
        routine_parts* routines[10] = {};
        for (int y = z - 1; y >= 1; --y) {
            handles[y] = open_tmpfile(files[y]);
            if (handles[y] == nullptr) {
                con_error("Error creating f_movtmp file in Gen_OutputDeclarations\n");
                con_error("f_movtmp filename = %s \n", files[y].name.c_str());
                coder_exit(2);
            }
            const std::string routine = move_routine_name(z, y);
            emit(o.tmp_hdr, "extern void %s();\n", routine.c_str());
            emit(handles[y], "\nvoid %s()\n", routine.c_str());
            emit(handles[y], "/* Make up and down value moves between %s and %s rate groups.*/\n",
                 rategroup_table[z].name, rategroup_table[y].name);
            emit(handles[y], "{\n");
            parts[y] = std::make_unique<routine_parts>(handles[y], o.tmp_hdr, routine, k_move_copies_per_part, "  ");
            routines[y] = parts[y].get();
        }
        list_read_ahead ahead = start_read_ahead(rategroup_table[z].list);
        for (rglist_node* n = rategroup_table[z].list; n != nullptr; n = n->next) {
            step_read_ahead(ahead);
            do_blk_mov_dcl(o.tmp_hdr, routines, n->block->fields, z, 2);
        }
        for (int y = z - 1; y >= 1; --y) {
            emit(handles[y], "}\n\n");
            // A pair without copies drops its temporary stream. write_task_process tests the same
            // move_table entry before it emits the call, so both sides must see the same table.
            if (move_table[z][y]) {
                append_file(o.tmp_blk, handles[y]);
                parts[y]->finish(o.tmp_blk);
                const std::string flag = sched_move_name(z, y);
                emit(o.tmp_rt_v, "QXBOOLEAN %s;\n", flag.c_str());
                emit(o.tmp_hdr, "extern QXBOOLEAN %s;\n", flag.c_str());
            }
            close_tmpfile(files[y]);
        }
    }
}

void resolve_input_ref(field_rec& field) {
    if (!contains(direction_of(field), '<') || field.producer == nullptr) return;
    const field_rec& p = *field.producer;
    const int c = group_of(field);
    const int g = group_of(p);
    const char* array = is_ll_mw_val(&p) ? "mw_" : "mr_";
    // Reader and producer share one element when they are in the same group or either has an index
    // of 2 or less. Otherwise a reader in 5 with a producer in 9 takes dn_ through slots[5], and a
    // reader in 9 with a producer in 5 takes up_ through slots[9].
    const bool own_element = c == g || g == 0 || c == 0 || c <= 2 || g <= 2;
    // The slot the reader's group reads; a producer without one keeps the input's text.
    const int slot = own_element ? p.slots[g] : p.slots[c];
    if (slot < 0) return;
    field.slots[c] = p.slots[g];
    if (own_element)
        field.value = field_ref_text(array, p, g);
    else
        field.value = field_ref_text(c < g ? "dn_" : "up_", p, c);
}

void resolve_field_refs(std::vector<field_rec>& fields) {
    for (field_rec& f : fields) {
        if (is_group(f)) {
            resolve_field_refs(f.instances);
            continue;
        }
        resolve_input_ref(f);
        // A boolean constant may be written in any letter case; generators paste the
        // value text into C, where only TRUE and FALSE are defined.
        if (f.producer == nullptr && field_valuetype(f) == vk_boolean) f.value = bool_constant_text(f.value);
    }
}

void resolve_all_input_refs(block_rec* root) {
    if (root == nullptr) return;
    // The whole tree is walked through a flat list; any other root, such as a subtree, takes the
    // recursive path below.
    if (root == block_tree_root) {
        // The same order as the walk below (block, left subtree, child chain, right subtree).
        const std::vector<block_rec*>& blocks = blocks_in_walk_order();
        for (size_t i = 0; i < blocks.size(); ++i) {
            read_ahead_at(blocks, i);
            resolve_field_refs(blocks[i]->fields);
        }
        return;
    }
    resolve_field_refs(root->fields);
    resolve_all_input_refs(root->left);
    resolve_all_input_refs(root->child);
    resolve_all_input_refs(root->right);
}

std::string do_qxspl_dcl(const field_rec& field, int /*flag*/) { return field.value; }
