#include "blocktree.h"

#include <deque>
#include <iterator>
#include <map>
#include <unordered_map>

#include "console.h"
#include "rategroups.h"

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
struct tree_index {
    std::unordered_map<std::string, block_rec*> by_name;
    std::unordered_map<const block_rec*, chain_index> chains;
};
tree_index& index() {
    static tree_index t;
    return t;
}

// The block whose name followed by "." is the longest such prefix of `name`; null when
// no block is one.
block_rec* owner_of(const std::string& name) {
    const auto& by_name = index().by_name;
    for (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0; dot = name.rfind('.', dot - 1)) {
        auto it = by_name.find(name.substr(0, dot));
        if (it != by_name.end()) return it->second;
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

block_rec* find_block(block_rec* root, const std::string& name) {
    std::string key = name.substr(0, 199);
    size_t blank = key.find(' ');
    if (blank != std::string::npos) key.resize(blank);
    if (key.size() > 2 && key.compare(0, 2, "_R") == 0) {
        size_t dot = key.find('.');
        if (dot != std::string::npos) key.erase(0, dot + 1);
    }
    // Blocks read by insert_block are found by name; a walk of the links serves trees
    // put together some other way.
    if (root != nullptr && root == block_tree_root) {
        auto it = index().by_name.find(key);
        if (it != index().by_name.end()) return it->second;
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

block_rec* find_block_of_type(block_rec* root, const std::string& type, int& found) {
    if (root == nullptr || found) return nullptr;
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
            con_printf("Error in field_valuetype: DataType {%s} not found.\n", whole.c_str());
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
    if (block.tmpl == nullptr || std::string(block.tmpl->name) != "LATCH_AE") s += format_text("_%d", g_cname_counter++);
    block.cname = s;
}

block_rec* GET_UST_BLOCK(const std::string& name) {
    block_arena().emplace_back();
    block_rec* b = &block_arena().back();
    b->name = name;
    return b;
}

block_rec* insert_block(const std::string& name) {
    tree_index& t = index();
    auto known = t.by_name.find(name);
    if (known != t.by_name.end()) return known->second;

    block_rec* b = GET_UST_BLOCK(name);
    t.by_name.emplace(name, b);
    block_rec* owner = owner_of(name);
    chain_index& chain = t.chains[owner];
    auto pos = chain.emplace(name, b).first;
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
    // its own child chain; their names are the run from name + "." up to name + "/".
    auto first = chain.lower_bound(name + ".");
    auto last = chain.lower_bound(name + "/");
    if (first != last) {
        chain_index& own = t.chains[b];
        own.insert(first, last);
        last = chain.erase(first, last);
        std::prev(last)->second->right = last != chain.end() ? last->second : nullptr;
        link_chain(b, own);
    }
    return b;
}

block_rec* balance_block_chain(block_rec* chain) {
    int count = 0;
    for (block_rec* b = chain; b != nullptr; b = b->right) ++count;
    if (count <= 2) return chain;
    block_rec* prev = nullptr;
    block_rec* mid = chain;
    for (int i = 0; i < count / 2; ++i) {
        prev = mid;
        mid = mid->right;
    }
    if (mid->left != nullptr) return chain;
    prev->right = nullptr;
    mid->right = balance_block_chain(mid->right);
    mid->left = balance_block_chain(chain);
    return mid;
}

void walk_blocks_of_type(block_rec* root, const char* template_name, block_walk_fn fn, void* user) {
    if (root == nullptr) return;
    if (root->tmpl != nullptr && std::string(root->tmpl->name) == template_name) fn(root->tmpl->name, root, user);
    walk_blocks_of_type(root->left, template_name, fn, user);
    walk_blocks_of_type(root->child, template_name, fn, user);
    walk_blocks_of_type(root->right, template_name, fn, user);
}

void reset_block_tree() {
    block_tree_root = nullptr;
    index().by_name.clear();
    index().chains.clear();
    g_cname_counter = 1;
    block_arena().clear();
}
