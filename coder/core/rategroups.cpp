#include "rategroups.h"

#include "console.h"
#include "vorev.h"

namespace {
constexpr rategroup_entry k_initial_table[k_rategroup_rows] = {
    {"_RNone", 0x0, 0x0, 0, 0, 0, 0, 0, nullptr, 0},
    {"_RQXSPL", 0x1, 0xFFFE, 0, 0, 0, 32, 0, nullptr, 0},
    {"_RLL", 0x2, 0xFFFC, 0, 0, 0, 32, 0, nullptr, 0},
    {"_R160", 0x4, 0xFFF8, 0, 0, 0, 32, 0, nullptr, 0},
    {"_R80", 0x8, 0xFFF0, 0, 0, 0, 16, 0, nullptr, 0},
    {"_R40", 0x10, 0xFFE0, 0, 0, 0, 8, 0, nullptr, 0},
    {"_R20", 0x20, 0xFFC0, 0, 0, 0, 4, 0, nullptr, 0},
    {"_R10", 0x40, 0xFF80, 0, 0, 0, 2, 0, nullptr, 0},
    {"_R5", 0x80, 0xFF00, 0, 0, 0, 1, 0, nullptr, 0},
    {"_R1", 0x100, 0xFE00, 0, 0, 0, 1, 0, nullptr, 0},
    {"_RNA", 0x200, 0xFC00, 0, 0, 0, 1, 0, nullptr, 0},
    {"_RNA", 0x400, 0xF800, 0, 0, 0, 1, 0, nullptr, 0},
    {"_RNA", 0x800, 0xF000, 0, 0, 0, 1, 0, nullptr, 0},
    {"_RNA", 0x1000, 0xE000, 0, 0, 0, 1, 0, nullptr, 0},
    {"_RNA", 0x2000, 0xC000, 0, 0, 0, 1, 0, nullptr, 0},
    {"_RNA", 0x4000, 0x8000, 0, 0, 0, 1, 0, nullptr, 0},
};

struct period_row {
    const char* text;
    int ms;
    int index;
};
constexpr period_row k_periods[] = {{"\"1\"", 1, 9},   {"\"5\"", 5, 8},   {"\"10\"", 10, 7}, {"\"20\"", 20, 6},
                                    {"\"40\"", 40, 5}, {"\"80\"", 80, 4}, {"\"160\"", 160, 3}};
}  // namespace

rategroup_entry rategroup_table[k_rategroup_rows] = {
    k_initial_table[0],  k_initial_table[1],  k_initial_table[2],  k_initial_table[3],
    k_initial_table[4],  k_initial_table[5],  k_initial_table[6],  k_initial_table[7],
    k_initial_table[8],  k_initial_table[9],  k_initial_table[10], k_initial_table[11],
    k_initial_table[12], k_initial_table[13], k_initial_table[14], k_initial_table[15],
};
rglist_node* rg_all_list = nullptr;

int rategrp_index(const std::string& text) {
    for (const period_row& p : k_periods)
        if (text == p.text) return p.index;
    con_printf("Bad Rate Group > %s < encountered!\n", text.c_str());
    coder_exit(255);
}

int rategrp_index_ms(int period_ms) {
    for (const period_row& p : k_periods)
        if (period_ms == p.ms) return p.index;
    con_printf("Bad Rate Group > %d < encountered!\n", period_ms);
    coder_exit(255);
}

void reset_rategroup_table() {
    for (int i = 0; i < k_rategroup_rows; ++i) rategroup_table[i] = k_initial_table[i];
    rg_all_list = nullptr;
}

// Execution lists and input resolution are filled in by the block-list pass.
void build_rglists() {}
void build_numeric_list(block_rec*) {}
