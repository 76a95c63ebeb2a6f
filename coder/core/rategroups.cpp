#include "rategroups.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <utility>
#include <vector>

#include "blocktree.h"
#include "codeutil.h"
#include "console.h"
#include "settings.h"
#include "type_props.h"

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
    con_error("Bad Rate Group > %s < encountered!\n", text.c_str());
    coder_exit(255);
}

int rategrp_index_ms(int period_ms) {
    for (const period_row& p : k_periods)
        if (period_ms == p.ms) return p.index;
    con_error("Bad Rate Group > %d < encountered!\n", period_ms);
    coder_exit(255);
}

namespace {
// List nodes live for the whole run at stable addresses.
std::deque<rglist_node>& node_arena() {
    static std::deque<rglist_node> arena;
    return arena;
}

rglist_node* new_node(block_rec* block, const char* failure) {
    try {
        node_arena().push_back(rglist_node{block, nullptr});
    } catch (const std::bad_alloc&) {
        con_error("%s", failure);
        coder_exit(255);
    }
    return &node_arena().back();
}

bool has_flag(const field_rec& f, char letter) {
    return f.tfield != nullptr && f.tfield->flags != nullptr && std::strchr(f.tfield->flags, letter) != nullptr;
}

bool is_repeat_group(const field_rec& f) { return f.tfield != nullptr && f.tfield->kind == 1; }

char first_type_letter(const field_rec& f) {
    if (f.tfield == nullptr || f.tfield->values == nullptr || f.tfield->values->text == nullptr) return '\0';
    return f.tfield->values->text[0];
}

// A block of a type left out of the numeric list (its record's unnumbered line).
bool is_unnumbered(const block_rec* b) { return block_props(b).unnumbered; }

// Every block but those of the unnumbered types, in walk order (block, left, child
// chain, right), with its Block ID beside it.
void numeric_walk(block_rec* b, std::vector<std::pair<int, block_rec*>>& out) {
    for (; b != nullptr; b = b->right) {
        if (!is_unnumbered(b)) out.emplace_back(b->block_id, b);
        numeric_walk(b->left, out);
        numeric_walk(b->child, out);
    }
}
}  // namespace

void reset_rategroup_table() {
    for (int i = 0; i < k_rategroup_rows; ++i) rategroup_table[i] = k_initial_table[i];
    rg_all_list = nullptr;
    node_arena().clear();
}

void lay_out_rglists() {
    for (rategroup_entry& e : rategroup_table) {
        rglist_node** link = &e.list;
        for (const rglist_node* n = e.list; n != nullptr; n = n->next) {
            *link = new_node(n->block, "Out of Memory in INSERTRGLIST\n");
            link = &(*link)->next;
        }
    }
}

int rglist_length(const rglist_node* list) {
    int n = 0;
    for (; list != nullptr; list = list->next) ++n;
    return n;
}

void Alpha_rgexec(block_rec* block) {
    if (block == nullptr) return;
    Alpha_rgexec(block->right);
    int rg = block->rategroup >= 0 && block->rategroup < k_rategroup_rows ? block->rategroup : 0;
    rglist_node* node = new_node(block, "Out of Memory in INSERTRGLIST\n");
    node->next = rategroup_table[rg].list;
    rategroup_table[rg].list = node;
    Alpha_rgexec(block->child);
    Alpha_rgexec(block->left);
}

void resolve_inputs(block_rec* consumer, std::vector<field_rec>& fields) {
    for (field_rec& f : fields) {
        if (is_repeat_group(f)) {
            resolve_inputs(consumer, f.instances);
            continue;
        }
        if (!has_flag(f, 'N')) continue;
        block_rec* pb = nullptr;
        field_rec* producer = nullptr;
        if (first_type_letter(f) == 'C') {
            const std::string bare = strip_quotes(f.value);
            producer = find_field_ref(bare, &pb);
            if (producer != nullptr) f.value = bare;
        } else {
            producer = find_field_ref(f.value, &pb);
        }
        if (producer == nullptr) continue;
        set_rategroup_bit(pb->used_groups, consumer->rategroup);
        set_rategroup_bit(producer->used_groups, consumer->rategroup);
        f.producer = producer;
    }
}

void resolve_block_inputs(block_rec* block) {
    if (block == nullptr) return;
    resolve_block_inputs(block->left);
    resolve_inputs(block, block->fields);
    resolve_block_inputs(block->child);
    resolve_block_inputs(block->right);
}

void build_rglists() {
    Alpha_rgexec(block_tree_root);
    resolve_block_inputs(block_tree_root);
}

void build_numeric_list(block_rec* root) {
    std::vector<std::pair<int, block_rec*>> blocks;
    if (root != nullptr && root == block_tree_root) {
        for (block_rec* b : blocks_in_walk_order())
            if (!is_unnumbered(b)) blocks.emplace_back(b->block_id, b);
    } else {
        numeric_walk(root, blocks);
    }
    // One stable sort: equal IDs keep their walk order.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    rg_all_list = nullptr;
    rglist_node** link = &rg_all_list;
    for (const auto& [id, b] : blocks) {
        *link = new_node(b, "Out of Memory in INSERTRGLIST Numeric Block List\n");
        link = &(*link)->next;
    }
}
