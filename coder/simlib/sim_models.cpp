// The model pass of the simulation library: chassis walk, simulation I/O blocks and
// field-bus masters, and the field-bus channel models.
#include <string>

#include "core/gen_util.h"
#include "simlib/sim_lib.h"
#include "core/blocktree.h"
#include "core/child_types.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {
std::string tname(const block_rec& b) { return b.tmpl != nullptr ? std::string(b.tmpl->name) : std::string(); }

field_rec* field_named(block_rec& b, const char* name) {
    for (field_rec& f : b.fields)
        if (f.name == name) return &f;
    return nullptr;
}

}  // namespace

block_rec* sim_named_block(const std::string& text) {
    const std::string literal = unquote(text);
    std::string name;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) ++i;
        name.push_back(literal[i]);
    }
    return name.empty() ? nullptr : find_block(block_tree_root, name);
}

namespace {
void gen_sim_orvant_ii_chassis(block_rec& chassis) {
    static const char* const slots[] = {"SLOT_1", "SLOT_2", "SLOT_3", "SLOT_4", "SLOT_5", "SLOT_6"};
    for (const char* slot : slots) {
        field_rec* f = field_named(chassis, slot);
        if (f == nullptr) continue;
        block_rec* module = sim_named_block(f->value);
        if (module == nullptr) continue;
        // The module's model (its parent line under ORVANT_II), if it has one.
        const child_row* row = find_child("ORVANT_II", tname(*module).c_str());
        child_site site{nullptr};
        if (row != nullptr) child_model(*row, *module, site);
    }
}

void gen_sim_platform(block_rec* node) {
    if (node == nullptr) return;
    gen_sim_platform(node->left);
    if (tname(*node) == "ORVANT_II") gen_sim_orvant_ii_chassis(*node);
    gen_sim_platform(node->right);
}

int dispatch_sim_rg_block(const std::string& type, block_rec& block) {
    if (type != "FBUS_M") return 0;
    gen_sim_fbus_m(block);
    return 1;
}

// Channels of a field-bus I/O block: the repeat group's elements by its members.
field_rec* channel_group(block_rec& b, const char* group) { return field_named(b, group); }

int channel_count(block_rec& b, const char* group, int members) {
    field_rec* g = channel_group(b, group);
    return g == nullptr ? 0 : static_cast<int>(g->instances.size()) / members;
}

field_rec& member(block_rec& b, const char* group, int members, int channel, int m) {
    return channel_group(b, group)->instances[static_cast<size_t>(channel * members + m)];
}

// A constant argument of a channel model, printed with "%g".
std::string constant_text(const field_rec& f) { return format_text("%g", rc_value(f.value)); }

// Gain and offset pass the producer's C reference when connected.
std::string scaled_text(const field_rec& f) { return is_connected(f) ? f.value : constant_text(f); }

const char* bname(const block_rec& b) { return b.name.c_str(); }

// The channels of FBUS_AI and FBUS_AIO's inputs, read by the FBUS_AI names; of FBUS_AO
// and FBUS_AIO's outputs, by the FBUS_AO names.
namespace ai_m = fld::FBUS_AI::RPT_m;
namespace ao_m = fld::FBUS_AO::RPT_m;
static_assert(ai_m::element_count == fld::FBUS_AIO::RPTi_m::element_count &&
              ai_m::AI_G_ == fld::FBUS_AIO::RPTi_m::AI_G_ && ai_m::AI_O_ == fld::FBUS_AIO::RPTi_m::AI_O_ &&
              ai_m::AI_BL_ == fld::FBUS_AIO::RPTi_m::AI_BL_ && ai_m::AI_BH_ == fld::FBUS_AIO::RPTi_m::AI_BH_ &&
              ai_m::AI_RL_ == fld::FBUS_AIO::RPTi_m::AI_RL_ && ai_m::AI_RH_ == fld::FBUS_AIO::RPTi_m::AI_RH_);
static_assert(ao_m::element_count == fld::FBUS_AIO::RPTo_m::element_count &&
              ao_m::AO_G_ == fld::FBUS_AIO::RPTo_m::AO_G_ && ao_m::AO_O_ == fld::FBUS_AIO::RPTo_m::AO_O_ &&
              ao_m::AO_BL_ == fld::FBUS_AIO::RPTo_m::AO_BL_ && ao_m::AO_BH_ == fld::FBUS_AIO::RPTo_m::AO_BH_ &&
              ao_m::AO_RL_ == fld::FBUS_AIO::RPTo_m::AO_RL_ && ao_m::AO_RH_ == fld::FBUS_AIO::RPTo_m::AO_RH_);

void fbus_ai_channels(block_rec& b, const char* group, unsigned long base) {
    const int n = channel_count(b, group, ai_m::element_count);
    field_rec* type_field = field_named(b, "AI_TYPE");
    const char* type = type_field != nullptr && type_field->value == "\"SIGNED\"" ? "1" : "0";
    for (int r = 0; r < n; ++r) {
        const unsigned long reg = base + static_cast<unsigned long>(r);
        declare_sim_reg16(reg, 1);
        add_sim_io_point("in1", 1, reg, 0, b, "", "", r + 1, "", 0);
        emit(sim_input_stream(), "   FbusAi(%s, %s, %s, %s, %s, %s, %s, %s,(uint16 *)wx%1lX); //%s\n", "in1",
             scaled_text(member(b, group, ai_m::element_count, r, ai_m::AI_G_)).c_str(),
             scaled_text(member(b, group, ai_m::element_count, r, ai_m::AI_O_)).c_str(),
             constant_text(member(b, group, ai_m::element_count, r, ai_m::AI_BH_)).c_str(),
             constant_text(member(b, group, ai_m::element_count, r, ai_m::AI_BL_)).c_str(),
             constant_text(member(b, group, ai_m::element_count, r, ai_m::AI_RH_)).c_str(),
             constant_text(member(b, group, ai_m::element_count, r, ai_m::AI_RL_)).c_str(), type, reg, bname(b));
    }
}

void fbus_ao_channels(block_rec& b, const char* group, unsigned long base) {
    const int n = channel_count(b, group, ao_m::element_count);
    for (int r = 0; r < n; ++r) {
        const unsigned long reg = base + static_cast<unsigned long>(r);
        declare_sim_reg16(reg, 2);
        emit(sim_output_stream(), "   FbusAo(&%s, %s, %s, %s, %s, %s, %s,(uint16 *)wx%1lX); //%s\n", "out1",
             scaled_text(member(b, group, ao_m::element_count, r, ao_m::AO_G_)).c_str(),
             scaled_text(member(b, group, ao_m::element_count, r, ao_m::AO_O_)).c_str(),
             constant_text(member(b, group, ao_m::element_count, r, ao_m::AO_BH_)).c_str(),
             constant_text(member(b, group, ao_m::element_count, r, ao_m::AO_BL_)).c_str(),
             constant_text(member(b, group, ao_m::element_count, r, ao_m::AO_RH_)).c_str(),
             constant_text(member(b, group, ao_m::element_count, r, ao_m::AO_RL_)).c_str(), reg, bname(b));
        add_sim_io_point("out1", 2, reg, 0, b, "", "", r + 1, "", 0);
    }
}

// Register words that a field-bus block's channels need.
int packed_words(int channels) { return (channels + 15) / 16; }

// ---- The exchange of vosk_freetime ----
// Each step the simulation library moves a block's registers through its data-move
// routine: the inputs packed into a buffer the routine reads (only while a port of
// the master has its link, as the scanner does), the outputs unpacked from the
// buffer the routine writes.
unsigned long base_of(const block_rec& b) { return static_cast<unsigned long>(static_cast<unsigned int>(b.work[0])); }

void pack_call(FILE* f, int n, unsigned long base) {
    emit(f, "   PackFieldBusData(%d, Buf ", n);
    for (int k = 0; k < n; ++k) emit(f, ",*wx%1lX", base + static_cast<unsigned long>(k));
    emit(f, ");\n");
}

void unpack_call(FILE* f, int n, unsigned long base) {
    emit(f, "   UnPackFieldBusData(%d, Buf ", n);
    for (int k = 0; k < n; ++k) emit(f, ",wx%1lX", base + static_cast<unsigned long>(k));
    emit(f, ");\n");
}

void inputs_begin(const sim_fbus_site& s) {
    if (s.links) emit(s.f, "   if (%s_CheckLnkErr() == FALSE)\n      {\n", s.master.c_str());
}
void inputs_end(const sim_fbus_site& s) {
    if (s.links) emit(s.f, "      }\n");
}

void one_routine_prototype(block_rec& b, const sim_fbus_site& s) {
    emit(s.f, "extern \"C\" PROCESS %s(void *lpvoid);\n", block_cname(b).c_str());
}

// The exchange of a packed boolean block: up to 16 channels in one register word.
void packed_exchange(block_rec& b, const sim_fbus_site& s, bool in, int n) {
    FILE* f = s.f;
    const char* c = block_cname(b).c_str();
    const unsigned long base = base_of(b);
    if (in) inputs_begin(s);
    if (n <= 16) {
        emit(f, "   %s(wx%1lX);\n", c, base);
    } else {
        const int w = (n + 15) / 16;
        emit(f, "   Buf=(char *)malloc(%d);\n", 2 * w);
        if (in) {
            pack_call(f, w, base);
            emit(f, "   %s(Buf);\n", c);
        } else {
            emit(f, "   %s(Buf);\n", c);
            unpack_call(f, w, base);
        }
        emit(f, "   free(Buf);\n");
    }
    if (in) inputs_end(s);
}

void analog_in_exchange(FILE* f, const char* routine, int n, unsigned long base) {
    emit(f, "   Buf=(char *)malloc(%d);\n", 2 * n);
    pack_call(f, n, base);
    emit(f, "   %s(Buf);\n", routine);
    emit(f, "   free(Buf);\n");
}

void analog_out_exchange(FILE* f, const char* routine, int n, unsigned long base) {
    emit(f, "   Buf=(char *)malloc(%d);\n", 2 * n);
    emit(f, "   %s(Buf);\n", routine);
    unpack_call(f, n, base);
    emit(f, "   free(Buf);\n");
}

constexpr int k_bi_members = fld::FBUS_BI::RPT_m::element_count;
constexpr int k_bo_members = fld::FBUS_BO::RPT_m::element_count;
static_assert(k_bi_members == 3 && k_bo_members == 2 && ai_m::element_count == 9 && ao_m::element_count == 8);
}  // namespace

// Field-bus register ranges: each block takes as many consecutive 0x100-word ranges
// from 0x80050000 as its registers need, at least one, so that no two blocks ever
// share a register (an FBUS_AIO block's outputs lie 0x400 words above its base).
unsigned long allot_fbus_range(block_rec& block, int words, int output_words) {
    const unsigned long base = 0x80050000ul + 0x100ul * static_cast<unsigned long>(fbus_block_count);
    unsigned long span = static_cast<unsigned long>(words > 0 ? words : 0);
    if (output_words > 0) span = k_fbus_aio_out_offset + static_cast<unsigned long>(output_words);
    const unsigned long ranges = span <= 0x100 ? 1 : (span + 0xFF) / 0x100;
    fbus_block_count += static_cast<int>(ranges);
    block.work[0] = static_cast<int>(static_cast<unsigned int>(base));
    return base;
}

// The models of the I/O block types (their parent lines under FBUS_M): the block's
// registers and host points, its data-move routines' prototypes, its exchange.
void gen_sim_fbus_bi(block_rec& b, sim_fbus_site& s) {
    const int n = channel_count(b, "RPT", k_bi_members);
    if (s.part == sim_fbus_site::step::prototypes) return one_routine_prototype(b, s);
    if (s.part == sim_fbus_site::step::exchange) return packed_exchange(b, s, true, n);
    const unsigned long base = allot_fbus_range(b, packed_words(n), 0);
    for (int i = 0; i < n; ++i) {
        const int bit = i % 16;
        const unsigned long reg = base + static_cast<unsigned long>(i / 16);
        if (bit == 0) {
            declare_sim_reg16(reg, 1);
            emit(sim_input_stream(), "   *(uint16 *)wx%1lX=0; //%s\n", reg, bname(b));
        }
        add_sim_io_point("in1", 1, reg, bit, b, "", "", i + 1, "", 1);
        // Only the channel's own bit: a value other than 0 or 1 must not reach the others.
        emit(sim_input_stream(), "   *(uint16 *)wx%1lX+=(((int)(*%s))&0x1)<<%d; //%s\n", reg, "in1", bit, bname(b));
    }
}

void gen_sim_fbus_bo(block_rec& b, sim_fbus_site& s) {
    const int n = channel_count(b, "RPT", k_bo_members);
    if (s.part == sim_fbus_site::step::prototypes) return one_routine_prototype(b, s);
    if (s.part == sim_fbus_site::step::exchange) return packed_exchange(b, s, false, n);
    const unsigned long base = allot_fbus_range(b, packed_words(n), 0);
    for (int i = 0; i < n; ++i) {
        const int bit = i % 16;
        const unsigned long reg = base + static_cast<unsigned long>(i / 16);
        if (bit == 0) declare_sim_reg16(reg, 2);
        emit(sim_output_stream(), "   %s = (float)(((*(uint16 *)wx%1lX)>>%d)&0x1); //%s\n", "out1", reg, bit, bname(b));
        add_sim_io_point("out1", 2, reg, bit, b, "", "", i + 1, "", 1);
    }
}

void gen_sim_fbus_ai(block_rec& b, sim_fbus_site& s) {
    const int n = channel_count(b, "RPT", ai_m::element_count);
    if (s.part == sim_fbus_site::step::prototypes) return one_routine_prototype(b, s);
    if (s.part == sim_fbus_site::step::exchange) {
        inputs_begin(s);
        analog_in_exchange(s.f, block_cname(b).c_str(), n, base_of(b));
        inputs_end(s);
        return;
    }
    const unsigned long base = allot_fbus_range(b, n, 0);
    fbus_ai_channels(b, "RPT", base);
}

void gen_sim_fbus_ao(block_rec& b, sim_fbus_site& s) {
    const int n = channel_count(b, "RPT", ao_m::element_count);
    if (s.part == sim_fbus_site::step::prototypes) return one_routine_prototype(b, s);
    if (s.part == sim_fbus_site::step::exchange) return analog_out_exchange(s.f, block_cname(b).c_str(), n, base_of(b));
    const unsigned long base = allot_fbus_range(b, n, 0);
    fbus_ao_channels(b, "RPT", base);
}

void gen_sim_fbus_aio(block_rec& b, sim_fbus_site& s) {
    const int ni = channel_count(b, "RPTi", ai_m::element_count), no = channel_count(b, "RPTo", ao_m::element_count);
    const std::string c = block_cname(b);
    if (s.part == sim_fbus_site::step::prototypes) {
        emit(s.f, "extern \"C\" PROCESS %s_i(void *lpvoid);\n", c.c_str());
        emit(s.f, "extern \"C\" PROCESS %s_o(void *lpvoid);\n", c.c_str());
        return;
    }
    if (s.part == sim_fbus_site::step::exchange) {
        inputs_begin(s);
        analog_in_exchange(s.f, (c + "_i").c_str(), ni, base_of(b));
        inputs_end(s);
        analog_out_exchange(s.f, (c + "_o").c_str(), no, base_of(b) + k_fbus_aio_out_offset);
        return;
    }
    const unsigned long base = allot_fbus_range(b, ni, no);
    fbus_ai_channels(b, "RPTi", base);
    fbus_ao_channels(b, "RPTo", base + k_fbus_aio_out_offset);
}

// Members of one port of a field-bus master, and the place of its link error output.
constexpr int k_fbus_port_members = fld::FBUS_M::RPTp_m::element_count;
constexpr int k_fbus_port_lnk_err = fld::FBUS_M::RPTp_m::LNK_ERR_;

void gen_sim_fbus_m(block_rec& m) {
    // The master's own range: one link error point per port, on B + port. The points'
    // registers are only their names in the point tables; the model sets the port's
    // LNK_ERR_ output itself.
    field_rec* ports = field_named(m, "RPTp");
    const int nodes = ports == nullptr ? 0 : static_cast<int>(ports->instances.size()) / k_fbus_port_members;
    const unsigned long base = allot_fbus_range(m, nodes, 0);
    for (int i = 0; i < nodes; ++i) {
        const std::string suffix = format_text("LNK_ERR_%d", i + 1);
        const std::string description = format_text("%s (1=true)", suffix.c_str());
        add_sim_io_point("in1", 1, base + static_cast<unsigned long>(i), 0, m, "0", description, 0, suffix, 1);
        const char* lnk_err =
            ports->instances[static_cast<size_t>(i * k_fbus_port_members + k_fbus_port_lnk_err)].value.c_str();
        FILE* f = sim_input_stream();
        emit(f, "   if (*%s == 0)\n", "in1");
        emit(f, "      %s = FALSE;  /* LNK_ERR */\n", lnk_err);
        emit(f, "   else\n");
        emit(f, "      %s = TRUE;  /* LNK_ERR */\n", lnk_err);
    }
    field_rec* g = field_named(m, "RPT");
    if (g == nullptr) return;
    sim_fbus_site site;
    for (field_rec& inst : g->instances) {
        block_rec* b = sim_named_block(inst.value);
        if (b == nullptr) continue;
        const child_row* row = find_child("FBUS_M", tname(*b).c_str());
        if (row == nullptr || row->model.call == nullptr) continue;
        claim_block(b);
        child_model(*row, *b, site);
    }
}

void gen_sim_models() {
    gen_sim_platform(block_tree_root);
    gen_sim_io_copies(block_tree_root);
    for (int g = 9; g >= 3; --g)
        for (rglist_node* n = rategroup_table[g].list; n != nullptr; n = n->next)
            dispatch_sim_rg_block(tname(*n->block), *n->block);
}
