// The rate-group table and the conversions between rate-group texts, periods and indexes.
#pragma once

#include <string>

struct block_rec;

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

void build_rglists();
void build_numeric_list(block_rec* root);
