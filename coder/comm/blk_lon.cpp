#include "comm/blk_lon.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/settings.h"
#include "platform/host.h"

unsigned char lon_channel_used = 0;
unsigned char lon_messages_used = 0;

namespace {

constexpr int k_channels = 4;
constexpr int k_channel_free = 0;
constexpr int k_channel_pmn = 4;  // power-management network

struct lon_channel {
    int type = k_channel_free;
    block_rec* block = nullptr;
};
lon_channel g_channels[k_channels];

bool is_loadshare_type(const block_rec& b) {
    if (b.tmpl == nullptr) return false;
    const char* t = b.tmpl->name;
    return std::strcmp(t, "PMN_VORB") == 0 || std::strcmp(t, "PMN_GEN") == 0 || std::strcmp(t, "PMN_UTIL") == 0;
}

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The text a reference field holds, without its quotes and escapes.
std::string referenced_text(const std::string& value) {
    const std::string literal = unquote(value);
    std::string text;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) ++i;
        text.push_back(literal[i]);
    }
    return text;
}

// A load-sharing field of a power-sensing module: PMNGEN, PMNUTIL or PMNVORB.
bool is_module_loadshare_field(const field_rec& f) {
    if (f.owner == nullptr || f.owner->tmpl == nullptr || std::strcmp(f.owner->tmpl->name, "ORV_OSTRL") != 0)
        return false;
    return f.name == "PMNGEN" || f.name == "PMNUTIL" || f.name == "PMNVORB";
}

// Whether field `f` attaches `block` to its board: its text is the block's name, a blank
// and the block's type, in any letter case; or, in a power-sensing module's load-sharing
// field, the block's name as the module's generator resolves it.
bool names_block(const field_rec& f, block_rec* block, const std::string& name_and_type) {
    if (equal_ignoring_case(f.value, name_and_type) || equal_ignoring_case(referenced_text(f.value), name_and_type))
        return true;
    if (!is_module_loadshare_field(f)) return false;
    const std::string name = referenced_text(f.value);
    return !name.empty() && find_block(block_tree_root, name) == block;
}

const field_rec* find_naming_field(const std::vector<field_rec>& fields, block_rec* block,
                                   const std::string& name_and_type) {
    for (const field_rec& f : fields) {
        if (names_block(f, block, name_and_type)) return &f;
        if (const field_rec* inner = find_naming_field(f.instances, block, name_and_type)) return inner;
    }
    return nullptr;
}

// The top-level tree: the block, its left subtree, its right subtree.
const field_rec* search_tree(block_rec* node, block_rec* block, const std::string& name_and_type) {
    if (node == nullptr) return nullptr;
    if (const field_rec* f = find_naming_field(node->fields, block, name_and_type)) return f;
    if (const field_rec* f = search_tree(node->left, block, name_and_type)) return f;
    return search_tree(node->right, block, name_and_type);
}

// Reports a fault and waits for ENTER unless AUTORUN.
void pause_on_error() {
    con_error("ERROR found. Hit ENTER to continue\n");
    if (autorun_mode) return;
    std::string line;
    host_read_line(line);
}

}  // namespace

void reset_lon_config() {
    lon_channel_used = 0;
    lon_messages_used = 0;
}

void write_lon_config() { gen_lon_network_config(block_tree_root); }

int lon_channel_of(block_rec* block) {
    const std::string name_and_type = block->name + " " + (block->tmpl != nullptr ? block->tmpl->name : "");
    const field_rec* f = search_tree(block_tree_root, block, name_and_type);
    if (f == nullptr) {
        con_error("Error: No parent block found for %s\n", block->name.c_str());
        pause_on_error();
        return -1;
    }
    const char last = f->name.empty() ? '0' : f->name.back();
    return std::isdigit(static_cast<unsigned char>(last)) ? last - '0' : 0;
}

void walk_loadshare_lon_blocks(block_rec* block, int& count) {
    if (block == nullptr) return;
    if (is_loadshare_type(*block)) {
        if (lon_channel_of(block) == -1) host_exit(2);
        if (count < 1) count = 1;
        // Every load-sharing block runs over LON channel 1.
        g_channels[0].type = k_channel_pmn;
        g_channels[0].block = block;
        lon_channel_used = 1;
        lon_messages_used = 1;
    }
    walk_loadshare_lon_blocks(block->left, count);
    walk_loadshare_lon_blocks(block->right, count);
}

void gen_lon_network_config(block_rec* root) {
    output_streams_t& o = output_streams;
    int count = -1;
    for (lon_channel& c : g_channels) c = lon_channel{};
    section_stream table;
    if (open_tmpfile(table) == nullptr) {
        con_error("Error opening f_tmplon1 file");
        pause_on_error();
        host_exit(2);
    }
    walk_loadshare_lon_blocks(root, count);
    if (count != -1) {
        emit(o.tmp_hdr, "#include \"lon.h\"\n\n");
        emit(o.tmp_hdr, "#define NUM_LON_CHAN  %d\n", count);
        emit(o.tmp_hdr, "extern const int num_LON_chan;\n");
        emit(o.tmp_hdr, "extern const _s_LON_netwk_config LON_network_config[];\n");
        FILE* t = table.f;
        emit(t, "const int num_LON_chan = %d;\n\n", count);
        emit(t, "\n");
        emit(t, "const _s_LON_netwk_config LON_network_config[%d] = {\n", count);
        for (int c = 1; c <= count; ++c) {
            emit(t, "  /*LON Channel Number %d */\n", c);
            emit(t, "  { PMN,              /*LON Channel type */\n");
            for (int k = 0; k < 3; ++k) emit(t, "    &LON_dummy,          /*ptr to dummy table */\n");
            emit(t, "    &LON_dummy           /*ptr to dummy table */\n");
            if (c < count)
                emit(t, "  },\n");
            else
                emit(t, "  }\n");
        }
        emit(t, "}; /* end of LON_network_config declaration */\n\n");
        emit(o.tmp_rt_v, "BOOLEAN LON_dummy;\n");
        append_file(o.tmp_rt_v, t);
    }
    close_tmpfile(table);
}

// The control-LON pass serves channel types other than the power-management network;
// this system creates no such channel, so the pass has nothing to write.
void finish_lon_config() {}
