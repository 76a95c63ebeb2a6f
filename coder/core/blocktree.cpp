#include "blocktree.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <string_view>
#include <unordered_map>

#include "console.h"
#include "rategroups.h"
#include "type_props.h"

block_rec* block_tree_root = nullptr;

namespace {
// Blocks live for the whole run at stable addresses.
std::deque<block_rec>& block_arena() {
    static std::deque<block_rec> arena;
    return arena;
}

int g_cname_counter = 1;

// Every block by its name, and for each chain (the top chain under null, a child chain
// under its owner) its blocks in name order. They make reading and lookup independent of
// the order and the number of the records: a block's place follows from the names alone.
using chain_index = std::map<std::string, block_rec*>;

// Blocks by name in one flat, open-addressed array of hash and block: a lookup reads one
// slot and the block's own name, where a node-based map would chase two or three
// pointers scattered over the heap. At 100,000 blocks read in random order those chases
// miss the caches on almost every lookup.
struct name_slot {
    size_t hash = 0;
    block_rec* block = nullptr;  // null: the slot is free
};
struct name_table {
    std::vector<name_slot> slots;  // a power of two in size, at most half used
    size_t used = 0;
};

size_t name_hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

block_rec* lookup_name(const name_table& t, std::string_view name) {
    if (t.slots.empty()) return nullptr;
    const size_t mask = t.slots.size() - 1;
    const size_t h = name_hash(name);
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        const name_slot& s = t.slots[i];
        if (s.block == nullptr) return nullptr;
        if (s.hash == h && s.block->name == name) return s.block;
    }
}

void place_slot(std::vector<name_slot>& slots, const name_slot& slot) {
    const size_t mask = slots.size() - 1;
    size_t i = slot.hash & mask;
    while (slots[i].block != nullptr) i = (i + 1) & mask;
    slots[i] = slot;
}

// Adds a block whose name is not in the table yet.
void add_name(name_table& t, block_rec* block) {
    if (2 * (t.used + 1) > t.slots.size()) {
        std::vector<name_slot> grown(t.slots.empty() ? 1024 : 2 * t.slots.size());
        for (const name_slot& s : t.slots)
            if (s.block != nullptr) place_slot(grown, s);
        t.slots.swap(grown);
    }
    place_slot(t.slots, name_slot{name_hash(block->name), block});
    ++t.used;
}

struct tree_index {
    name_table by_name;
    std::unordered_map<const block_rec*, chain_index> chains;
};
tree_index& index() {
    static tree_index t;
    return t;
}

// Every block in the order of the walks (block, left subtree, child chain, right
// subtree), made again when a block was added, the tree balanced or the root replaced.
unsigned long g_tree_version = 0;
struct walk_cache {
    const block_rec* root = nullptr;
    unsigned long version = ~0UL;
    std::vector<block_rec*> blocks;
    // The template of each block beside it, so that a search by block type reads one
    // array instead of every block record.
    std::vector<const template_rec*> templates;
    // Every block of the walk is in the name table, so a name the table does not know
    // names no block of this tree.
    bool all_named = false;
};
walk_cache& walked() {
    static walk_cache w;
    return w;
}

void collect_walk_order(block_rec* root, std::vector<block_rec*>& out) {
    for (block_rec* b = root; b != nullptr; b = b->right) {
        out.push_back(b);
        collect_walk_order(b->left, out);
        collect_walk_order(b->child, out);
    }
}

// The block whose name followed by "." is the longest such prefix of `name`; null when
// no block is one.
block_rec* owner_of(const std::string& name) {
    const name_table& by_name = index().by_name;
    for (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0; dot = name.rfind('.', dot - 1)) {
        if (block_rec* b = lookup_name(by_name, std::string_view(name).substr(0, dot))) return b;
    }
    return nullptr;
}

// Links the blocks of `chain` through right, in order, as the child chain of `owner`.
void link_chain(block_rec* owner, chain_index& chain) {
    owner->child = chain.empty() ? nullptr : chain.begin()->second;
    for (auto it = chain.begin(); it != chain.end(); ++it) {
        auto after = std::next(it);
        it->second->right = after != chain.end() ? after->second : nullptr;
    }
}

bool is_child_prefix(const std::string& parent, const std::string& name) {
    return name.size() > parent.size() && name[parent.size()] == '.' && name.compare(0, parent.size(), parent) == 0;
}

bool equal_ignore_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

char first_value_letter(const template_field* tf, std::string* whole = nullptr) {
    if (tf == nullptr || tf->values == nullptr || tf->values->text == nullptr) {
        if (whole != nullptr) whole->clear();
        return '\0';
    }
    if (whole != nullptr) *whole = tf->values->text;
    return tf->values->text[0];
}
}  // namespace

const char* value_kind_name(int kind) {
    static const char* const names[] = {"REAL", "INTEGER", "QXBOOLEAN", "QXTIMER", "STRNG"};
    return kind >= 0 && kind <= 4 ? names[kind] : "STRNG";
}

namespace {
// The name find_block looks for: at most 199 characters, up to the first blank, without
// a leading "_R" part up to the first dot.
std::string lookup_key(const std::string& name) {
    std::string key = name.substr(0, 199);
    size_t blank = key.find(' ');
    if (blank != std::string::npos) key.resize(blank);
    if (key.size() > 2 && key.compare(0, 2, "_R") == 0) {
        size_t dot = key.find('.');
        if (dot != std::string::npos) key.erase(0, dot + 1);
    }
    return key;
}

// The walk cache is that of the tree as it is now, and every block of it is in the name table.
bool whole_tree_named() {
    const walk_cache& w = walked();
    return w.all_named && w.root == block_tree_root && w.version == g_tree_version;
}
}  // namespace

block_rec* find_block(block_rec* root, const std::string& name) {
    const std::string key = lookup_key(name);
    // Blocks read by insert_block are found by name; a walk of the links serves trees
    // put together some other way.
    if (root != nullptr && root == block_tree_root) {
        if (block_rec* b = lookup_name(index().by_name, key)) return b;
        if (whole_tree_named()) return nullptr;
    }
    block_rec* node = root;
    while (node != nullptr) {
        if (node->name == key) return node;
        if (is_child_prefix(node->name, key))
            node = node->child;
        else if (key < node->name)
            node = node->left;
        else
            node = node->right;
    }
    return nullptr;
}

block_rec* find_block_named_as(block_rec* b) {
    if (b == nullptr) return nullptr;
    const std::string& n = b->name;
    // Names are unique in the table, so the name of a block entered there finds that
    // block, unless find_block cuts the name (a blank, over 199 characters) or drops a
    // leading "_R" part up to the first dot.
    const bool kept = n.size() <= 199 && n.find(' ') == std::string::npos &&
                      !(n.size() > 2 && n.compare(0, 2, "_R") == 0 && n.find('.') != std::string::npos);
    if (b->in_name_table && kept && block_tree_root != nullptr) return b;
    return find_block(block_tree_root, n);
}

field_rec* find_field_in_array(std::vector<field_rec>& fields, const std::string& name) {
    for (field_rec& f : fields) {
        if (f.tfield != nullptr && f.tfield->kind == 1) {
            if (field_rec* hit = find_field_in_array(f.instances, name)) return hit;
        } else if (equal_ignore_case(f.name, name)) {
            return &f;
        }
    }
    return nullptr;
}

field_rec* find_field_ref(const std::string& ref, block_rec** block_out) {
    if (block_out != nullptr) *block_out = nullptr;
    // A reference ends at its first blank; what follows is not part of it.
    std::string r = ref.substr(0, ref.find(' '));
    if (r.empty()) return nullptr;
    size_t dot = r.rfind('.');
    std::string block_name = dot == std::string::npos ? std::string() : r.substr(0, dot);
    std::string field_name = dot == std::string::npos ? r : r.substr(dot + 1);
    if (block_name.empty()) return nullptr;
    block_rec* b = find_block(block_tree_root, block_name);
    if (b == nullptr) return nullptr;
    if (block_out != nullptr) *block_out = b;
    return find_field_in_array(b->fields, field_name);
}

field_rec* find_field(const std::string& ref) {
    block_rec* b = nullptr;
    if (field_rec* f = find_field_ref(ref, &b)) return f;
    b = find_block(block_tree_root, ref);
    if (b == nullptr || b->tmpl == nullptr) return nullptr;
    return find_field_in_array(b->fields, b->tmpl->name);
}

bool is_tune_block(const block_rec* b) { return block_props(b).tune; }

block_rec* find_tune_block(const std::string& name) {
    if (block_tree_root == nullptr || !whole_tree_named()) {
        block_rec* b = find_block(block_tree_root, name);
        return is_tune_block(b) ? b : nullptr;
    }
    // The tune blocks alone, by name: a small table, where most names asked for are of
    // fields that no tune block serves.
    static name_table tunes;
    static unsigned long tunes_version = ~0UL;
    const walk_cache& w = walked();
    if (tunes_version != w.version) {
        tunes = name_table{};
        for (block_rec* b : w.blocks)
            if (is_tune_block(b)) add_name(tunes, b);
        tunes_version = w.version;
    }
    return lookup_name(tunes, lookup_key(name));
}

const std::vector<block_rec*>& blocks_in_walk_order() {
    walk_cache& w = walked();
    if (w.root != block_tree_root || w.version != g_tree_version) {
        w.blocks.clear();
        collect_walk_order(block_tree_root, w.blocks);
        w.templates.clear();
        w.templates.reserve(w.blocks.size());
        w.all_named = true;
        for (const block_rec* b : w.blocks) {
            w.templates.push_back(b->tmpl);
            if (!b->in_name_table) w.all_named = false;
        }
        w.root = block_tree_root;
        w.version = g_tree_version;
    }
    return w.blocks;
}

block_rec* find_block_of_type(block_rec* root, const std::string& type, int& found) {
    if (root == nullptr || found) return nullptr;
    if (root == block_tree_root) {
        const std::vector<block_rec*>& blocks = blocks_in_walk_order();
        const std::vector<const template_rec*>& templates = walked().templates;
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (templates[i] != nullptr && type == templates[i]->name) {
                found = 1;
                return blocks[i];
            }
        }
        return nullptr;
    }
    if (root->tmpl != nullptr && type == root->tmpl->name) {
        found = 1;
        return root;
    }
    if (block_rec* b = find_block_of_type(root->left, type, found)) return b;
    if (block_rec* b = find_block_of_type(root->child, type, found)) return b;
    return find_block_of_type(root->right, type, found);
}

int field_valuetype(const field_rec& field) {
    std::string whole;
    switch (first_value_letter(field.tfield, &whole)) {
        case 'A': return vk_real;
        case 'I':
        case 'R':
        case 'U': return vk_integer;
        case 'B': return vk_boolean;
        case 'T': return vk_timer;
        case 'C':
        case 'F':
        case '"':
        case '%': return vk_string;
        case 'S':
            if (field.producer == nullptr) return vk_string;
            switch (first_value_letter(field.producer->tfield)) {
                case 'A': return vk_real;
                case 'I':
                case 'R': return vk_integer;
                case 'B': return vk_boolean;
                case 'T': return vk_timer;
                default: return vk_string;
            }
        default:
            con_error("Error in field_valuetype: DataType {%s} not found.\n", whole.c_str());
            return vk_string;
    }
}

void set_rategroup_bit(int& mask, int rategroup) {
    if (rategroup >= 0 && rategroup < k_rategroup_rows) mask |= rategroup_table[rategroup].bit;
}

const std::string& block_cname(const block_rec& block) { return block.cname; }

std::string dots_to_underscores(const std::string& text) {
    std::string s = text;
    for (char& c : s)
        if (c == '.') c = '_';
    return s;
}

void make_block_cname(block_rec& block) {
    std::string s = block.name;
    for (char& c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) c = '_';
    if (!block_props(&block).plain_cname) s += format_text("_%d", g_cname_counter++);
    block.cname = s;
}

block_rec* GET_UST_BLOCK(const std::string& name) {
    block_arena().emplace_back();
    block_rec* b = &block_arena().back();
    b->name = name;
    return b;
}

namespace {
bool g_links_held = false;
std::vector<block_rec*> g_held_blocks;  // in the order read

// Links block b, already known by name, into the chain of its owner.
void link_block(block_rec* b) {
    tree_index& t = index();
    const std::string& name = b->name;
    ++g_tree_version;
    block_rec* owner = owner_of(name);
    chain_index& chain = t.chains[owner];
    // In name order a block comes after every other of its chain: the hint makes that
    // case constant time; any other place is found as without it.
    auto pos = chain.emplace_hint(chain.end(), name, b);
    b->right = std::next(pos) != chain.end() ? std::next(pos)->second : nullptr;
    if (pos == chain.begin()) {
        if (owner == nullptr)
            block_tree_root = b;
        else
            owner->child = b;
    } else {
        std::prev(pos)->second->right = b;
    }

    // Blocks of the same chain read before this one whose names lie below it move into
    // its own child chain. They follow it in the chain after the names that continue it
    // with a character below '.' (P-X after P): the run of names beginning name + ".".
    const size_t n = name.size();
    auto starts_with_name = [&](const std::string& key) { return key.size() > n && key.compare(0, n, name) == 0; };
    auto first = std::next(pos);
    while (first != chain.end() && starts_with_name(first->first) && static_cast<unsigned char>(first->first[n]) < '.')
        ++first;
    if (first != chain.end() && starts_with_name(first->first) && first->first[n] == '.') {
        auto last = first;
        while (last != chain.end() && starts_with_name(last->first) && last->first[n] == '.') ++last;
        chain_index& own = t.chains[b];
        own.insert(first, last);
        last = chain.erase(first, last);
        std::prev(last)->second->right = last != chain.end() ? last->second : nullptr;
        link_chain(b, own);
    }
}
}  // namespace

block_rec* insert_block(const std::string& name) {
    tree_index& t = index();
    if (block_rec* known = lookup_name(t.by_name, name)) return known;

    block_rec* b = GET_UST_BLOCK(name);
    add_name(t.by_name, b);
    b->in_name_table = true;
    if (g_links_held)
        g_held_blocks.push_back(b);
    else
        link_block(b);
    return b;
}

void hold_block_links() { g_links_held = true; }

void link_held_blocks() {
    g_links_held = false;
    // The names are copied beside their blocks so the sort compares them in one array.
    std::vector<std::pair<std::string, block_rec*>> by_name;
    by_name.reserve(g_held_blocks.size());
    for (block_rec* b : g_held_blocks) by_name.emplace_back(b->name, b);
    g_held_blocks.clear();
    g_held_blocks.shrink_to_fit();
    std::sort(by_name.begin(), by_name.end());
    for (const auto& [name, b] : by_name) link_block(b);
}

namespace {
// Balances the chain held in blocks[first, last) (linked through right in that order):
// the block at position count/2 becomes the root, the part after it its right subtree
// and the part before it its left subtree, each balanced the same way; a part of two or
// fewer blocks, or one whose middle block already has a left subtree, stays a chain.
block_rec* balance_part(const std::vector<block_rec*>& blocks, size_t first, size_t last) {
    const size_t count = last - first;
    block_rec* mid = blocks[first + count / 2];
    if (count <= 2 || mid->left != nullptr) {
        for (size_t i = first; i + 1 < last; ++i) blocks[i]->right = blocks[i + 1];
        blocks[last - 1]->right = nullptr;
        return blocks[first];
    }
    mid->right = balance_part(blocks, first + count / 2 + 1, last);
    mid->left = balance_part(blocks, first, first + count / 2);
    return mid;
}
}  // namespace

block_rec* balance_block_chain(block_rec* chain) {
    ++g_tree_version;
    std::vector<block_rec*> blocks;
    for (block_rec* b = chain; b != nullptr; b = b->right) blocks.push_back(b);
    return blocks.empty() ? nullptr : balance_part(blocks, 0, blocks.size());
}

void walk_blocks_of_type(block_rec* root, const char* template_name, block_walk_fn fn, void* user) {
    if (root != nullptr && root == block_tree_root) {
        const std::vector<block_rec*>& blocks = blocks_in_walk_order();
        const std::vector<const template_rec*>& templates = walked().templates;
        for (size_t i = 0; i < blocks.size(); ++i)
            if (templates[i] != nullptr && std::strcmp(templates[i]->name, template_name) == 0)
                fn(templates[i]->name, blocks[i], user);
        return;
    }
    // The right link is followed in the loop, so a long chain does not deepen the recursion.
    for (block_rec* b = root; b != nullptr; b = b->right) {
        if (b->tmpl != nullptr && std::strcmp(b->tmpl->name, template_name) == 0) fn(b->tmpl->name, b, user);
        walk_blocks_of_type(b->left, template_name, fn, user);
        walk_blocks_of_type(b->child, template_name, fn, user);
    }
}

void reset_block_tree() {
    block_tree_root = nullptr;
    index().by_name = name_table{};
    index().chains.clear();
    g_links_held = false;
    g_held_blocks.clear();
    ++g_tree_version;
    walked().blocks.clear();
    g_cname_counter = 1;
    block_arena().clear();
}
