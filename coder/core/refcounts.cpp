#include "refcounts.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "blocktree.h"
#include "type_props.h"
#include "platform_flags.h"
#include "read_ahead.h"
#include "realconst.h"

namespace {
bool contains(const char* text, char letter) { return text != nullptr && std::strchr(text, letter) != nullptr; }

bool is_repeat_group(const field_rec& f) { return f.tfield != nullptr && f.tfield->kind == 1; }

// The element at `pos` is in use: connected, tunable or bound ('*', '#'), or a
// constant other than 0.
bool element_in_use(const block_rec& b, int pos) {
    if (b.fields.size() <= static_cast<size_t>(pos)) return false;
    const field_rec& h = b.fields[static_cast<size_t>(pos)];
    if (h.producer != nullptr) return true;
    if (h.value.find_first_of("*#") != std::string::npos) return true;
    return rc_value(h.value) != 0.0;
}

// A block of a type with internal state (its record's state line); where the state
// line names a field, only while that field is in use.
bool is_listed_block(const block_rec* b) {
    if (b == nullptr || b->tmpl == nullptr) return false;
    const template_props& p = block_props(b);
    return p.state && (p.state_field < 0 || element_in_use(*b, p.state_field));
}

bool is_counted_input(const field_rec& f) {
    return f.tfield != nullptr && contains(f.tfield->flags, 'N') && contains(f.tfield->direction, '<') &&
           f.producer != nullptr;
}

// Counts one input of `reader` in every field of `fields` (the producer block's) whose
// reference name is the input's value text. A reference name is the block's name, a dot
// and the field's name, so the field's own name is compared with the rest of the text:
// the field record holds it, where the reference name lies elsewhere on the heap.
void count_in(std::vector<field_rec>& fields, const block_rec* producer_block, std::string_view field_name,
              const block_rec* reader) {
    for (field_rec& f : fields) {
        if (is_repeat_group(f)) {
            count_in(f.instances, producer_block, field_name, reader);
            continue;
        }
        if (f.refname.empty() || f.name != field_name) continue;
        f.ref_count++;
        if (platform_flags.cpu_kind == 2) continue;
        if (reader->rategroup != producer_block->rategroup) {
            f.ref_count++;
            f.storage_kind = sk_cross_group;
        }
        if (is_listed_block(producer_block)) {
            f.ref_count++;
            f.storage_kind = sk_listed_producer;
        }
        if (is_listed_block(reader)) {
            f.ref_count++;
            f.storage_kind = sk_listed_reader;
        }
    }
}

void count_inputs_of(std::vector<field_rec>& fields, const block_rec* reader) {
    for (field_rec& f : fields) {
        if (is_repeat_group(f)) {
            count_inputs_of(f.instances, reader);
            continue;
        }
        if (!is_counted_input(f)) continue;
        block_rec* pb = find_block_named_as(f.producer->owner);
        if (pb == nullptr) continue;
        const std::string& text = f.value;
        const std::string& block = pb->name;
        if (text.size() <= block.size() || text[block.size()] != '.' || text.compare(0, block.size(), block) != 0)
            continue;
        count_in(pb->fields, pb, std::string_view(text).substr(block.size() + 1), reader);
    }
}
}  // namespace

int needs_temp_buffer(const field_rec* field) {
    return field != nullptr && is_listed_block(field->owner) ? 1 : 0;
}

void count_output_references(block_rec* root) {
    if (root == nullptr) return;
    if (root == block_tree_root) {
        // The same order as the walk below (block, left subtree, child chain, right subtree).
        const std::vector<block_rec*>& blocks = blocks_in_walk_order();
        for (size_t i = 0; i < blocks.size(); ++i) {
            read_ahead_at(blocks, i);
            count_inputs_of(blocks[i]->fields, blocks[i]);
        }
        return;
    }
    count_inputs_of(root->fields, root);
    count_output_references(root->left);
    count_output_references(root->child);
    count_output_references(root->right);
}
