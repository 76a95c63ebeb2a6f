// The block tree and the field model: everything coder knows about an application.
#pragma once

#include <string>
#include <vector>

#include "template_lib.h"

struct block_rec;

struct field_rec {
    const template_field* tfield = nullptr;
    block_rec* owner = nullptr;
    std::string name;        // template field name, plus the instance suffix for group members
    std::string value;       // value text as read and converted; later the C reference
    std::string refname;     // owner name, '.', field name; empty when the field has none
    field_rec* producer = nullptr;
    int used_groups = 0;
    int bit_number = -1;
    std::vector<field_rec> instances;  // a repeat group's own array: all instances in order
    int slots[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    unsigned char flags = 0;
    unsigned char default_used = 0;
    unsigned char spare = 0;
    bool has_saved_value = false;
    short ref_count = 0;
    short storage_kind = 0;
    short storage_code = 0;
    std::string saved_value;
};

constexpr size_t k_block_name_max = 59;
constexpr size_t k_block_cname_max = 63;

struct block_rec {
    std::string name;        // at most 59 characters; sub-blocks: parent name, '.', own name
    std::string cname;       // C identifier
    int block_id = 0;
    bool has_block_id = false;
    const template_rec* tmpl = nullptr;
    block_rec* left = nullptr;
    block_rec* right = nullptr;
    block_rec* child = nullptr;
    std::vector<field_rec> fields;
    int rategroup = 0;
    int work[15] = {};
    int used_groups = 0;
    unsigned char visit = 0;  // 0 not visited, 2 on the current ordering path, 1 ordered
    bool in_name_table = false;  // insert_block entered it under its name
    int order_slot = -1;         // its entry in the execution-order pass's position table
    // Whether a generator took the block: 0 none yet, 1 taken, 2 reported as taken by
    // none. After generation every block must have been taken (claim_block).
    unsigned char claim = 0;

    int field_count() const { return static_cast<int>(fields.size()); }
};

// Work words with fixed meanings.
enum { can_port_channel = 2, can_port_kind = 3, can_port_index = 6, can_port_slot = 7, can_port_chassis = 8 };

extern block_rec* block_tree_root;

// Value kinds of field_valuetype, and their listing names.
enum { vk_real = 0, vk_integer = 1, vk_boolean = 2, vk_timer = 3, vk_string = 4 };
const char* value_kind_name(int kind);

// Records that a generator (or the pass that owns the block's type) took the block.
inline void claim_block(block_rec* b) {
    if (b != nullptr) b->claim = 1;
}

block_rec* find_block(block_rec* root, const std::string& name);
// What find_block(block_tree_root, b->name) gives: b itself for a block that insert_block
// entered under a name that find_block takes as it stands, without a lookup.
block_rec* find_block_named_as(block_rec* b);
// A block of a tune type (its record's tune line).
bool is_tune_block(const block_rec* b);
// What find_block(block_tree_root, name) gives when that is a tune block; null otherwise.
block_rec* find_tune_block(const std::string& name);
field_rec* find_field_ref(const std::string& ref, block_rec** block_out);
field_rec* find_field(const std::string& ref);
field_rec* find_field_in_array(std::vector<field_rec>& fields, const std::string& name);
block_rec* find_block_of_type(block_rec* root, const std::string& type, int& found);
int field_valuetype(const field_rec& field);
void set_rategroup_bit(int& mask, int rategroup);
const std::string& block_cname(const block_rec& block);
std::string dots_to_underscores(const std::string& text);
void make_block_cname(block_rec& block);

// The reader's tree operations.
block_rec* GET_UST_BLOCK(const std::string& name);
block_rec* insert_block(const std::string& name);
// Between these two calls insert_block only records a block; link_held_blocks then
// links all of them into the tree in name order. A block's place in the tree follows
// from the names alone, so the tree is the same as when each was linked on insertion,
// but linking in name order reads the chains in order instead of at random places. The
// reader holds the links while it reads a file, where nothing looks at the tree.
void hold_block_links();
void link_held_blocks();
block_rec* balance_block_chain(block_rec* chain);

// Calls fn(template name, block, user) for every block of one template, visiting
// each node, then its left subtree, its child chain and its right subtree.
using block_walk_fn = void (*)(const char* template_name, block_rec* block, void* user);
void walk_blocks_of_type(block_rec* root, const char* template_name, block_walk_fn fn, void* user);

// Every block of the tree under block_tree_root in the order of walk_blocks_of_type.
const std::vector<block_rec*>& blocks_in_walk_order();

// Empties the tree and restarts the C-identifier counter; for tests.
void reset_block_tree();
