// The rate-group table and the conversions between rate-group texts, periods and indexes.
#pragma once

#include <string>
#include <vector>

struct block_rec;
struct field_rec;

struct rglist_node {
    block_rec* block;
    rglist_node* next;
};

struct rategroup_entry {
    const char* name;
    int bit;
    int faster_mask;
    int upload_count;
    int download_count;
    int io_gather_count;
    int frame_count;
    unsigned char ll_download;
    rglist_node* list;
    int cpu_affinity;
};

constexpr int k_rategroup_rows = 16;
// Rows 0 to 15 by rate-group index (9 = 1 ms, the fastest; 3 = 160 ms; 2 ladder logic;
// 1 process language; 0 none; 10 to 15 not assigned).
extern rategroup_entry rategroup_table[k_rategroup_rows];
// The list of all blocks in Block-ID order.
extern rglist_node* rg_all_list;

// Index 9 to 3 of a quoted RATEGRP value text ("\"160\"" gives 3).
int rategrp_index(const std::string& text);
// Index 9 to 3 of a period in milliseconds.
int rategrp_index_ms(int period_ms);

// Clears lists and counters; for tests.
void reset_rategroup_table();

// Puts every block into the execution list of its rate group, then resolves every
// connected input to the field that produces it.
void build_rglists();
// Walk right subtree, block, child chain, left subtree, putting each block at the front
// of its group's list: each list ends in ascending name order, sub-blocks before their parent.
void Alpha_rgexec(block_rec* block);
// Calls resolve_inputs for every block of the tree (left, block, child chain, right).
void resolve_block_inputs(block_rec* block);
// Links every connectable field of `consumer` (repeat-group instances included) to its
// producer and marks the consumer's group in the producer's used-groups masks.
void resolve_inputs(block_rec* consumer, std::vector<field_rec>& fields);
// Builds the list of all blocks but those of the unnumbered types (the tune blocks but
// S_TUNE) in ascending Block-ID order (equal IDs in walk order) into rg_all_list.
void build_numeric_list(block_rec* root);

// Number of blocks in a list.
int rglist_length(const rglist_node* list);
// Gives every execution list new nodes that lie one after another in list order (the
// same blocks in the same order). Once the lists are final, every later pass walks
// them again and again; nodes moved about while the lists were ordered would otherwise
// send each step of those walks to a different place in memory.
void lay_out_rglists();
