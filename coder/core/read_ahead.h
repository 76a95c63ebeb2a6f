// Read-ahead for walks along the execution lists.
//
// The blocks of a list, and their field arrays, lie spread over the heap in the order
// the application file was read, not in the order of the list. A pass that walks a large
// list then waits for memory at almost every block. These helpers ask for the block a
// few nodes ahead and, once it is on its way, for the start of its field array, so
// the walk finds both in the cache. They only give hints: what a pass reads and writes,
// and in which order, stays as it is.
#pragma once

#include "blocktree.h"
#include "rategroups.h"

// How many nodes ahead the block, and half as many the field array, are asked for.
constexpr int k_read_ahead_nodes = 8;

struct list_read_ahead {
    const rglist_node* block_ahead = nullptr;   // its block is asked for next
    const rglist_node* fields_ahead = nullptr;  // the start of its block's field array is asked for next
};

inline void prefetch_block_rec(const block_rec* b) {
    const char* p = reinterpret_cast<const char*>(b);
    for (size_t at = 0; at < sizeof(block_rec); at += 64) __builtin_prefetch(p + at);
}

inline void prefetch_fields_of(const block_rec* b) {
    if (b->fields.empty()) return;
    const char* p = reinterpret_cast<const char*>(b->fields.data());
    for (size_t at = 0; at < 4 * sizeof(field_rec) && at < b->fields.size() * sizeof(field_rec); at += 64)
        __builtin_prefetch(p + at);
}

// Starts the read-ahead for a walk that begins at `head`.
inline list_read_ahead start_read_ahead(const rglist_node* head) {
    list_read_ahead r;
    r.fields_ahead = head;
    for (int i = 0; i < k_read_ahead_nodes / 2 && r.fields_ahead != nullptr; ++i) r.fields_ahead = r.fields_ahead->next;
    r.block_ahead = r.fields_ahead;
    for (int i = 0; i < k_read_ahead_nodes / 2 && r.block_ahead != nullptr; ++i) r.block_ahead = r.block_ahead->next;
    for (const rglist_node* n = head; n != r.block_ahead; n = n->next) prefetch_block_rec(n->block);
    return r;
}

// One step of the walk: call once per node visited.
inline void step_read_ahead(list_read_ahead& r) {
    if (r.block_ahead != nullptr) {
        prefetch_block_rec(r.block_ahead->block);
        r.block_ahead = r.block_ahead->next;
    }
    if (r.fields_ahead != nullptr) {
        prefetch_fields_of(r.fields_ahead->block);
        r.fields_ahead = r.fields_ahead->next;
    }
}

// The same for a walk along an array of blocks: call with each index visited.
inline void read_ahead_at(const std::vector<block_rec*>& blocks, size_t i) {
    if (i + k_read_ahead_nodes < blocks.size()) prefetch_block_rec(blocks[i + k_read_ahead_nodes]);
    if (i + k_read_ahead_nodes / 2 < blocks.size()) prefetch_fields_of(blocks[i + k_read_ahead_nodes / 2]);
}
