// Bit packing and unpacking, the multiplexers and the list blocks.
#include <string>

#include "blocks/blk_gen_signal.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "template_fields.h"

namespace {
// The pointer is borrowed from the string that gen_text hands back, so it must be used while that
// field text still stands unchanged.
const char* txt(block_rec& block, int pos) { return gen_text(block, pos).c_str(); }
// Instances count from 0 and `m` is a position inside the group, not a field position of the
// block. Callers that number from 1, such as gen_mux_hss, pass k - 1. The pointer is borrowed just
// as in txt.
const char* member(block_rec& block, int pos, int instance, int m) {
    return group_member(block, pos, instance, m).value.c_str();
}

// Built by read_layout and read by bit_mask and bit_count. `lsb` takes precedence: when it is set,
// bit_mask does not look at `msb_32`, while `upper_half` still decides how many booleans there
// are.
struct bit_layout {
    bool lsb;        // boolean 1 is the lowest bit; any SENSE text but the quoted LSB puts it highest
    bool msb_32;     // in MSB sense, booleans 1 to 16 count from bit 31 (SIZE exactly the quoted 32)
    bool upper_half; // booleans 17 to 32 are written (SIZE anything but exactly the quoted 16)
};

// The four word types read SENSE at the same position; B32_TO_I and B16_TO_A pack
// their booleans alike.
static_assert(fld::B32_TO_I::SENSE == fld::B16_TO_A::SENSE && fld::B32_TO_I::SENSE == fld::A_TO_16B::SENSE &&
              fld::B32_TO_I::SENSE == fld::I_TO_32B::SENSE);
// gen_pack reads both packing types through the B32_TO_I positions, so a template change that
// moves one of these fields in only one type has to stop the build here.
static_assert(fld::B32_TO_I::B_ENABLE == fld::B16_TO_A::B_ENABLE &&
              fld::B32_TO_I::RPT_m::OUT_ == fld::B16_TO_A::RPT_m::OUT_ &&
              fld::B32_TO_I::RPT_m::IN_1_ == fld::B16_TO_A::RPT_m::IN_1_ &&
              fld::B32_TO_I::RPT_m::IN_2_ == fld::B16_TO_A::RPT_m::IN_2_);

// SENSE and SIZE select the bit of each boolean; every text has its layout. Without a
// SIZE field the word has 16 booleans.
bit_layout read_layout(block_rec& block, int size_pos) {
    // The field text carries its own quotation marks, so they are part of the comparison. The two
    // false values are the layout of a 16-boolean word and stay in force when there is no SIZE
    // field.
    bit_layout layout{gen_text(block, fld::B32_TO_I::SENSE) == "\"LSB\"", false, false};
    // A negative position means that the block type has no SIZE field; B16_TO_A and A_TO_16B pass
    // -1.
    if (size_pos >= 0) {
        const std::string& size = gen_text(block, size_pos);
        layout.msb_32 = size == "\"32\"";
        layout.upper_half = size != "\"16\"";
    }
    return layout;
}

// Number of booleans of one word.
int bit_count(const bit_layout& layout) { return layout.upper_half ? 32 : 16; }

// Mask of boolean n (from 1). Booleans 17 to 32 always count down from bit 15.
unsigned bit_mask(const bit_layout& layout, int n) {
    // Boolean 1 gives 0x00000001, boolean 5 gives 0x00000010 and boolean 32 gives 0x80000000. `n`
    // must stay within 1 to 32, since a shift by 32 or more, or by a negative count, is undefined.
    if (layout.lsb) return 1u << (n - 1);
    // With SIZE 32, boolean 1 gives 1 << 31 = 0x80000000, boolean 17 gives 0x8000 and boolean 32
    // gives 0x1. With SIZE 16, boolean 1 gives 1 << 15 = 0x8000 and boolean 16 gives 0x1.
    return layout.msb_32 || n > 16 ? 1u << (32 - n) : 1u << (16 - n);
}

// The member of boolean n (from 1) of a word: each boolean has a comment before it, so
// the booleans lie two members apart from the first one.
constexpr int in_member(int first, int n) { return first + 2 * (n - 1); }
// Pins the step of two that in_member relies on: boolean 2 lies 2 members after the first, boolean
// 32 lies 62 after it. A template without the comment members in between would otherwise make the
// generators read comments as booleans.
static_assert(in_member(fld::B32_TO_I::RPT_m::IN_1_, 2) == fld::B32_TO_I::RPT_m::IN_2_ &&
              in_member(fld::A_TO_16B::RPT_m::OUT_1_, 2) == fld::A_TO_16B::RPT_m::OUT_2_ &&
              in_member(fld::I_TO_32B::RPT_m::OUT_1_, 32) == fld::I_TO_32B::RPT_m::OUT_32_);

// Packs the booleans of each instance (OUT_, then COM_n_ and IN_n_) into `temp`.
int gen_pack(block_rec& block, int size_pos, int group_pos, int bits, const char* clear, const char* add,
             const char* store) {
    // `clear`, `add` and `store` are C text for the same temporary variable: the first resets it,
    // the second takes one mask, the third takes the name of the output. They have to agree on
    // that variable and on the conversions they contain.
    const bit_layout layout = read_layout(block, size_pos);
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, fld::B32_TO_I::B_ENABLE);
    // A suppressed block leaves before any packing code is written and without end_enable; every
    // other path has to reach end_enable with the same state.
    if (en == enable_state::suppressed) return 0;
    // `bits` counts only for a type without a SIZE field; otherwise the layout decides between 16
    // and 32.
    const int count = size_pos >= 0 ? bit_count(layout) : bits;
    const int words = group_instance_count(block, group_pos);
    for (int w = 0; w < words; ++w) {
        // All words of the block share one temporary, so it is cleared for each word; otherwise
        // the bits of the previous word would be added to the next.
        emit(out, "%s", clear);
        for (int n = 1; n <= count; ++n) {
            const std::string& in = group_member(block, group_pos, w, in_member(fld::B32_TO_I::RPT_m::IN_1_, n)).value;
            // An unused boolean gets no test at all, so its bit stays 0. Emitting it would give a
            // comparison without a left side, which is not valid C.
            if (in.empty()) continue;
            emit(out, "if (%s == TRUE)\n", in.c_str());
            // This line is the body of the `if` emitted just before it, so nothing may be written
            // between the two. For B32_TO_I with LSB sense, boolean 5 becomes "tusl1 +=
            // 0x00000010;".
            emit(out, add, bit_mask(layout, n));
        }
        emit(out, store, member(block, group_pos, w, fld::B32_TO_I::RPT_m::OUT_));
    }
    end_enable(out, en);
    return 0;
}

// Completes an `if` whose condition the caller has just emitted, so it must follow that line
// directly. Both branches assign, which makes the output follow the bit down as well as up.
void bit_output(FILE* out, const char* output) {
    emit(out, "   %s = TRUE;\n", output);
    emit(out, "else\n");
    emit(out, "   %s = FALSE;\n", output);
}

// A_MUX_HSS, I_MUX_HSS and B_MUX_HSS share one generator and read their fields at the same positions.
static_assert(fld::A_MUX_HSS::A_MUX_HSS == fld::I_MUX_HSS::I_MUX_HSS &&
              fld::A_MUX_HSS::B_ENABLE == fld::I_MUX_HSS::B_ENABLE &&
              fld::A_MUX_HSS::INT_SEL == fld::I_MUX_HSS::INT_SEL &&
              fld::A_MUX_HSS::DEFAULT == fld::I_MUX_HSS::DEFAULT && fld::A_MUX_HSS::RPT == fld::I_MUX_HSS::RPT &&
              fld::A_MUX_HSS::RPT_m::IN_ == fld::I_MUX_HSS::RPT_m::IN_ &&
              fld::A_MUX_HSS::RPT_m::SEL_ == fld::I_MUX_HSS::RPT_m::SEL_);
static_assert(fld::A_MUX_HSS::A_MUX_HSS == fld::B_MUX_HSS::B_MUX_HSS &&
              fld::A_MUX_HSS::B_ENABLE == fld::B_MUX_HSS::B_ENABLE &&
              fld::A_MUX_HSS::INT_SEL == fld::B_MUX_HSS::INT_SEL &&
              fld::A_MUX_HSS::DEFAULT == fld::B_MUX_HSS::DEFAULT && fld::A_MUX_HSS::RPT == fld::B_MUX_HSS::RPT &&
              fld::A_MUX_HSS::RPT_m::IN_ == fld::B_MUX_HSS::RPT_m::IN_ &&
              fld::A_MUX_HSS::RPT_m::SEL_ == fld::B_MUX_HSS::RPT_m::SEL_);
// ---- Multiplexers ----
int gen_mux_hss(block_rec& block, const char* temp) {
    // The emitted tests are independent `if` statements rather than an else chain, so the last
    // true selector wins. With selectors 2 and 4 true, `ti1` ends as 4 and `temp` holds input 4.
    // `temp` must be a variable of the type of the output and neither `ti1` nor `tb1`, which the
    // emitted code uses itself.
    FILE* out = block_stream();
    emit(out, "ti1 = 0;\n");
    emit(out, "tb1 = TRUE;\n");
    const int n = group_instance_count(block, fld::A_MUX_HSS::RPT);
    // `k` runs from 1 because 0 in `ti1` is kept for "no selector is true".
    for (int k = 1; k <= n; ++k) {
        emit(out, "if (%s == tb1)\n", member(block, fld::A_MUX_HSS::RPT, k - 1, fld::A_MUX_HSS::RPT_m::SEL_));
        emit(out, "   {\n");
        emit(out, "      %s = %s;\n", temp, member(block, fld::A_MUX_HSS::RPT, k - 1, fld::A_MUX_HSS::RPT_m::IN_));
        emit(out, "      ti1 = %d;\n", k);
        emit(out, "   }\n");
    }
    // Has to come after all the tests, since only then does 0 prove that none matched. A block
    // without inputs always ends here, with its default and a selection of 0.
    emit(out, "if(ti1 == 0)\n");
    emit(out, "   %s = %s;\n", temp, txt(block, fld::A_MUX_HSS::DEFAULT));
    emit(out, "%s = ti1;\n", txt(block, fld::A_MUX_HSS::INT_SEL));
    // The output is assigned once, from the temporary, so it does not step through the inputs that
    // a later selector overrides.
    emit(out, "%s = %s;\n", txt(block, fld::A_MUX_HSS::A_MUX_HSS), temp);
    return 0;
}

// A_MUX_N_1, B_MUX_N_1 and I_MUX_N_1 share one generator and read their fields at the same positions.
static_assert(fld::A_MUX_N_1::A_MUX_N_1 == fld::B_MUX_N_1::B_MUX_N_1 &&
              fld::A_MUX_N_1::B_ENABLE == fld::B_MUX_N_1::B_ENABLE && fld::A_MUX_N_1::SEL == fld::B_MUX_N_1::SEL &&
              fld::A_MUX_N_1::RPT == fld::B_MUX_N_1::RPT && fld::A_MUX_N_1::RPT_m::IN_ == fld::B_MUX_N_1::RPT_m::IN_);
static_assert(fld::A_MUX_N_1::A_MUX_N_1 == fld::I_MUX_N_1::I_MUX_N_1 &&
              fld::A_MUX_N_1::B_ENABLE == fld::I_MUX_N_1::B_ENABLE && fld::A_MUX_N_1::SEL == fld::I_MUX_N_1::SEL &&
              fld::A_MUX_N_1::RPT == fld::I_MUX_N_1::RPT && fld::A_MUX_N_1::RPT_m::IN_ == fld::I_MUX_N_1::RPT_m::IN_);
// A selector outside 1 to n leaves the output unchanged.
int gen_mux_n_1(block_rec& block) {
    FILE* out = block_stream();
    // Selectors count from 1, the cases and group instances from 0: selector 3 becomes case 2,
    // which copies the third input.
    emit(out, "ti1 = %s-1;\n", txt(block, fld::A_MUX_N_1::SEL));
    emit(out, "switch(ti1)\n");
    emit(out, "   {\n");
    const int n = group_instance_count(block, fld::A_MUX_N_1::RPT);
    for (int i = 0; i < n; ++i) {
        emit(out, "   case %d:\n", i);
        emit(out, "      %s = %s;\n", txt(block, fld::A_MUX_N_1::A_MUX_N_1),
             member(block, fld::A_MUX_N_1::RPT, i, fld::A_MUX_N_1::RPT_m::IN_));
        emit(out, "      break;\n");
    }
    // An out-of-range selector ends up here, where nothing is assigned, so the output keeps its
    // last value.
    emit(out, "   default:\n");
    emit(out, "      break;\n");
    emit(out, "   }\n");
    return 0;
}

// The four MUX_S_N types share the address table and the routing and read their fields at the same positions.
static_assert(fld::A_MUX_S_N::B_ENABLE == fld::B_MUX_S_N::B_ENABLE && fld::A_MUX_S_N::RPTin == fld::B_MUX_S_N::RPTin &&
              fld::A_MUX_S_N::RPTout == fld::B_MUX_S_N::RPTout &&
              fld::A_MUX_S_N::RPTout_m::DFLT_ == fld::B_MUX_S_N::RPTout_m::DFLT_ &&
              fld::A_MUX_S_N::RPTin_m::SEL_ == fld::B_MUX_S_N::RPTin_m::SEL_ &&
              fld::A_MUX_S_N::RPTin_m::IN_ == fld::B_MUX_S_N::RPTin_m::IN_ &&
              fld::A_MUX_S_N::RPTout_m::OUT_ == fld::B_MUX_S_N::RPTout_m::OUT_);
// gen_mux_s_n and address_table use the A_MUX_S_N positions for each type they serve, so every
// field they read has to agree.
static_assert(fld::A_MUX_S_N::B_ENABLE == fld::I_MUX_S_N::B_ENABLE && fld::A_MUX_S_N::RPTin == fld::I_MUX_S_N::RPTin &&
              fld::A_MUX_S_N::RPTout == fld::I_MUX_S_N::RPTout &&
              fld::A_MUX_S_N::RPTout_m::DFLT_ == fld::I_MUX_S_N::RPTout_m::DFLT_ &&
              fld::A_MUX_S_N::RPTin_m::SEL_ == fld::I_MUX_S_N::RPTin_m::SEL_ &&
              fld::A_MUX_S_N::RPTin_m::IN_ == fld::I_MUX_S_N::RPTin_m::IN_ &&
              fld::A_MUX_S_N::RPTout_m::OUT_ == fld::I_MUX_S_N::RPTout_m::OUT_);
static_assert(fld::A_MUX_S_N::B_ENABLE == fld::T_MUX_S_N::B_ENABLE && fld::A_MUX_S_N::RPTin == fld::T_MUX_S_N::RPTin &&
              fld::A_MUX_S_N::RPTout == fld::T_MUX_S_N::RPTout &&
              fld::A_MUX_S_N::RPTout_m::DFLT_ == fld::T_MUX_S_N::RPTout_m::DFLT_ &&
              fld::A_MUX_S_N::RPTin_m::SEL_ == fld::T_MUX_S_N::RPTin_m::SEL_ &&
              fld::A_MUX_S_N::RPTin_m::IN_ == fld::T_MUX_S_N::RPTin_m::IN_ &&
              fld::A_MUX_S_N::RPTout_m::OUT_ == fld::T_MUX_S_N::RPTout_m::OUT_);

// The address table of the outputs: its declaration in the common header and its
// definition in the constant data.
void address_table(block_rec& block, const char* extern_format, const char* define_format) {
    // Table entry i holds the address of output i + 1, in the order of the RPTout instances. The
    // routing code indexes the table with the selector less 1 and depends on that order. Each
    // format takes the C name of the block, and the table name built from it has to be the same in
    // the declaration, the definition and the routing.
    const char* x = block_cname(block).c_str();
    emit(output_streams.tmp_hdr, extern_format, x);
    FILE* ram = output_streams.tmp_ram;
    emit(ram, define_format, x);
    emit(ram, "   {\n");
    const int m = group_instance_count(block, fld::A_MUX_S_N::RPTout);
    for (int i = 0; i < m; ++i)
        emit(ram, "   &%s,\n", member(block, fld::A_MUX_S_N::RPTout, i, fld::A_MUX_S_N::RPTout_m::OUT_));
    emit(ram, "   };\n");
}

// Every output takes its default, then each input goes to the output its selector
// names (from 1); the last input naming an output wins.
int gen_mux_s_n(block_rec& block, const char* extern_format, const char* define_format, const char* route_format) {
    // The emitted code works at run time through the address table, because the output an input
    // goes to is known only from its selector value. The outputs are therefore named directly for
    // the defaults and reached by index for the routing.
    FILE* out = block_stream();
    address_table(block, extern_format, define_format);
    const int m = group_instance_count(block, fld::A_MUX_S_N::RPTout);
    const int n = group_instance_count(block, fld::A_MUX_S_N::RPTin);
    emit(out, " {\n");
    // The defaults have to be emitted before the routing: they reset the outputs that no selector
    // names, and if placed later they would overwrite the routed values.
    for (int i = 0; i < m; ++i)
        emit(out, "%s = %s;\n", member(block, fld::A_MUX_S_N::RPTout, i, fld::A_MUX_S_N::RPTout_m::OUT_),
             member(block, fld::A_MUX_S_N::RPTout, i, fld::A_MUX_S_N::RPTout_m::DFLT_));
    for (int i = 0; i < n; ++i) {
        emit(out, "ti1 = %s-1;\n", member(block, fld::A_MUX_S_N::RPTin, i, fld::A_MUX_S_N::RPTin_m::SEL_));
        // Keeps the index inside the table. With three outputs the limit is 2: selector 3 gives 2
        // and is routed, while selectors 0 and 4 give -1 and 3 and are ignored. Without outputs
        // the limit is -1 and no selector passes.
        emit(out, "if ((ti1 >= 0) && (ti1 <= %d))\n", m - 1);
        // The guard above has no braces, so `route_format` must be exactly one statement. It takes
        // the C name of the block first and the input second.
        emit(out, route_format, block_cname(block).c_str(),
             member(block, fld::A_MUX_S_N::RPTin, i, fld::A_MUX_S_N::RPTin_m::IN_));
    }
    emit(out, " }\n");
    return 0;
}

// The four LIST types share one generator and read their fields at the same positions.
static_assert(fld::B_LIST::B_ENABLE == fld::A_LIST::B_ENABLE && fld::B_LIST::RPT == fld::A_LIST::RPT &&
              fld::B_LIST::RPT_m::IN_ == fld::A_LIST::RPT_m::IN_ &&
              fld::B_LIST::RPT_m::LIST_ == fld::A_LIST::RPT_m::LIST_);
static_assert(fld::B_LIST::B_ENABLE == fld::I_LIST::B_ENABLE && fld::B_LIST::RPT == fld::I_LIST::RPT &&
              fld::B_LIST::RPT_m::IN_ == fld::I_LIST::RPT_m::IN_ &&
              fld::B_LIST::RPT_m::LIST_ == fld::I_LIST::RPT_m::LIST_);
static_assert(fld::B_LIST::B_ENABLE == fld::S_LIST::B_ENABLE && fld::B_LIST::RPT == fld::S_LIST::RPT &&
              fld::B_LIST::RPT_m::IN_ == fld::S_LIST::RPT_m::IN_ &&
              fld::B_LIST::RPT_m::LIST_ == fld::S_LIST::RPT_m::LIST_);
// ---- Lists: each LIST_ takes its IN_ ----
int gen_list(block_rec& block, const char* format) {
    // `format` takes the destination first and the source second. A block without instances emits
    // nothing.
    FILE* out = block_stream();
    const int n = group_instance_count(block, fld::B_LIST::RPT);
    for (int i = 0; i < n; ++i)
        emit(out, format, member(block, fld::B_LIST::RPT, i, fld::B_LIST::RPT_m::LIST_),
             member(block, fld::B_LIST::RPT, i, fld::B_LIST::RPT_m::IN_));
    return 0;
}
}  // namespace

int gen_b32_to_i(block_rec& block) {
    // The masks are printed with eight hex digits for the 32-bit word, which is gathered in
    // `tusl1` and cast to INTEGER only when it is stored.
    return gen_pack(block, fld::B32_TO_I::SIZE, fld::B32_TO_I::RPT, 32, "tusl1 = 0;\n", "   tusl1 += 0x%08X;\n",
                    "%s = (INTEGER)tusl1;\n");
}

int gen_b16_to_a(block_rec& block) {
    // There is no SIZE field, hence -1 and a fixed count of 16. In MSB sense, booleans 1 and 16
    // alone add up to 0x8000 + 0x0001 = 32769, and that sum is what REAL_FLOAT receives.
    return gen_pack(block, -1, fld::B16_TO_A::RPT, 16, "ti1 = 0;\n", "   ti1 += 0x%04X;\n", "%s = REAL_FLOAT(ti1);\n");
}

// Below -32768 the word is 0, from 0xffff on all 16 bits are set.
int gen_a_to_16b(block_rec& block) {
    const bit_layout layout = read_layout(block, -1);
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, fld::A_TO_16B::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    const int words = group_instance_count(block, fld::A_TO_16B::RPT);
    for (int w = 0; w < words; ++w) {
        // The bit tests need an integer, so the input is truncated once into `ti1` and all 16
        // tests read that copy.
        emit(out, "ti1 = REAL_TRUNC(%s);\n", member(block, fld::A_TO_16B::RPT, w, fld::A_TO_16B::RPT_m::IN_));
        // The two limits come before the bit tests because those see only the low 16 bits. Without
        // them -32769 would show as 0x7FFF and 70000 as 4464. Values from -32768 to -1 pass
        // unchanged and show their two's complement pattern, so -1 sets all 16 bits.
        emit(out, "if (ti1 < -32768)\n");
        emit(out, "   ti1 = 0;\n");
        emit(out, "if (ti1 >= 0xffff)\n");
        emit(out, "   ti1 = 0xffff;\n");
        for (int n = 1; n <= 16; ++n) {
            emit(out, "if ((ti1 & 0x%04X) != 0)\n", bit_mask(layout, n));
            bit_output(out, member(block, fld::A_TO_16B::RPT, w, in_member(fld::A_TO_16B::RPT_m::OUT_1_, n)));
        }
    }
    end_enable(out, en);
    return 0;
}

int gen_i_to_32b(block_rec& block) {
    const bit_layout layout = read_layout(block, fld::I_TO_32B::SIZE);
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, fld::I_TO_32B::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    // With SIZE 16 only the first 16 outputs are assigned; the code for booleans 17 to 32 is not
    // emitted.
    const int count = bit_count(layout);
    const int words = group_instance_count(block, fld::I_TO_32B::RPT);
    for (int w = 0; w < words; ++w) {
        for (int n = 1; n <= count; ++n) {
            // The input text is repeated in each test instead of being copied to a temporary. With
            // SIZE 32 and MSB sense the first output tests 0x80000000.
            emit(out, "if ((%s & 0x%08X) != 0)\n", member(block, fld::I_TO_32B::RPT, w, fld::I_TO_32B::RPT_m::IN_),
                 bit_mask(layout, n));
            bit_output(out, member(block, fld::I_TO_32B::RPT, w, in_member(fld::I_TO_32B::RPT_m::OUT_1_, n)));
        }
    }
    end_enable(out, en);
    return 0;
}

int gen_a_mux_hss(block_rec& block) { return gen_mux_hss(block, "tr1"); }
// The integer form needs `ti2`, because `ti1` already carries the number of the selected input.
int gen_i_mux_hss(block_rec& block) { return gen_mux_hss(block, "ti2"); }
// The boolean form uses `tb2`, because `tb1` holds the TRUE that the selectors are compared with.
int gen_b_mux_hss(block_rec& block) { return gen_mux_hss(block, "tb2"); }

// One plain assignment copies a value of these three types. A time value is copied member by
// member and has its own generator, gen_t_mux_n_1.
int gen_a_mux_n_1(block_rec& block) { return gen_mux_n_1(block); }
int gen_b_mux_n_1(block_rec& block) { return gen_mux_n_1(block); }
int gen_i_mux_n_1(block_rec& block) { return gen_mux_n_1(block); }

// An out-of-range selector picks the first or the last input.
int gen_t_mux_n_1(block_rec& block) {
    FILE* out = block_stream();
    const int n = group_instance_count(block, fld::T_MUX_N_1::RPT);
    const char* output = txt(block, fld::T_MUX_N_1::T_MUX_N_1);
    emit(out, "ti1 = %s-1;\n", txt(block, fld::T_MUX_N_1::SEL));
    // Both limits are emitted before the switch, which therefore needs no default case. With four
    // inputs, selector 0 gives -1 and is raised to 0, the first input; selector 9 gives 8 and is
    // lowered to 3, the last.
    emit(out, "if (ti1 < 0) ti1 = 0;\n");
    emit(out, "if (ti1 > %d) ti1 = %d;\n", n - 1, n - 1);
    emit(out, "switch(ti1)\n");
    emit(out, "   {\n");
    for (int i = 0; i < n; ++i) {
        const field_rec& in = group_member(block, fld::T_MUX_N_1::RPT, i, fld::T_MUX_N_1::RPT_m::IN_);
        emit(out, "   case %d:\n", i);
        // A connected field names a time variable whose members can be copied at run time. A
        // constant has no members, so its text is converted here, while generating, and only the
        // resulting numbers reach the emitted code.
        if (is_connected(in)) {
            emit(out, "      %s.sec = %s.sec;\n", output, in.value.c_str());
            emit(out, "      %s.Usec = %s.Usec;\n", output, in.value.c_str());
        } else {
            const time_split t = split_ms(time_text_ms(in.value));
            emit(out, "      %s.sec =%ld;\n", output, t.sec);
            emit(out, "      %s.Usec=%ld;\n", output, t.usec);
        }
        emit(out, "      break;\n");
    }
    emit(out, "   }\n");
    return 0;
}

int gen_a_mux_s_n(block_rec& block) {
    // The `const` applies to the pointers in the table, not to what they point at, so the table
    // itself stays fixed while the routing writes through it.
    return gen_mux_s_n(block, "extern REAL * const Amux_%s[];\n", "REAL * const Amux_%s[] =\n",
                       "   *(REAL *)Amux_%s[ti1] = %s;\n");
}

int gen_b_mux_s_n(block_rec& block) {
    return gen_mux_s_n(block, "extern QXBOOLEAN * const Bmux_%s[];\n", "QXBOOLEAN * const Bmux_%s[] =\n",
                       "   *(QXBOOLEAN *)Bmux_%s[ti1] = %s;\n");
}

int gen_i_mux_s_n(block_rec& block) {
    // The declaration says int and the definition INTEGER, so both must name the same type in the
    // generated C.
    return gen_mux_s_n(block, "extern int * const Imux_%s[];\n", " INTEGER * const Imux_%s[] =\n",
                       "   *(int *)Imux_%s[ti1] = %s;\n");
}

// The timer form: member copies from connected fields, split milliseconds of constants.
int gen_t_mux_s_n(block_rec& block) {
    FILE* out = block_stream();
    // Only the address table is shared with the other S_N types. The routing is written out here
    // because a time value takes two assignments, which do not fit the single statement that
    // gen_mux_s_n allows.
    address_table(block, "extern struct time_event * const Tmux_%s[];\n",
                  " struct time_event * const Tmux_%s[] =\n");
    const char* x = block_cname(block).c_str();
    const int m = group_instance_count(block, fld::T_MUX_S_N::RPTout);
    const int n = group_instance_count(block, fld::T_MUX_S_N::RPTin);
    emit(out, " {\n");
    // As in gen_mux_s_n, the defaults have to precede the routing. Each output chooses separately
    // between copying a connected default and writing a constant one.
    for (int i = 0; i < m; ++i) {
        const field_rec& dflt = group_member(block, fld::T_MUX_S_N::RPTout, i, fld::T_MUX_S_N::RPTout_m::DFLT_);
        const char* o = member(block, fld::T_MUX_S_N::RPTout, i, fld::T_MUX_S_N::RPTout_m::OUT_);
        if (is_connected(dflt)) {
            emit(out, "%s.sec = %s.sec;\n", o, dflt.value.c_str());
            emit(out, "%s.Usec = %s.Usec;\n", o, dflt.value.c_str());
        } else {
            const time_split t = split_ms(time_text_ms(dflt.value));
            emit(out, "   %s.sec = %ld;\n", o, t.sec);
            emit(out, "   %s.Usec = %ld;\n", o, t.usec);
        }
    }
    for (int i = 0; i < n; ++i) {
        const field_rec& in = group_member(block, fld::T_MUX_S_N::RPTin, i, fld::T_MUX_S_N::RPTin_m::IN_);
        emit(out, "ti1 = %s-1;\n", member(block, fld::T_MUX_S_N::RPTin, i, fld::T_MUX_S_N::RPTin_m::SEL_));
        emit(out, "if ((ti1 >= 0) && (ti1 <= %d))\n", m - 1);
        // The braces keep both member assignments under the range test; without them the second
        // would run with an unchecked index.
        emit(out, "   {\n");
        if (is_connected(in)) {
            // The outer parentheses make the cast apply to the table entry before `->` is used, as
            // `->` binds tighter than a cast.
            emit(out, "((struct time_event *)Tmux_%s[ti1])->sec = %s.sec;\n", x, in.value.c_str());
            emit(out, "((struct time_event *)Tmux_%s[ti1])->Usec= %s.Usec;\n", x, in.value.c_str());
        } else {
            const time_split t = split_ms(time_text_ms(in.value));
            emit(out, "((struct time_event *)Tmux_%s[ti1])->sec = %ld;\n", x, t.sec);
            emit(out, "((struct time_event *)Tmux_%s[ti1])->Usec = %ld;\n", x, t.usec);
        }
        emit(out, "   }\n");
    }
    emit(out, " }\n");
    return 0;
}

int gen_b_list(block_rec& block) { return gen_list(block, "%s = %s;\n"); }
int gen_a_list(block_rec& block) { return gen_list(block, "%s = %s;\n"); }
int gen_i_list(block_rec& block) { return gen_list(block, "%s = %s;\n"); }
// C cannot assign character arrays, so the text is copied. Each LIST_ needs room for the whole
// text of its IN_ and the terminating null.
int gen_s_list(block_rec& block) { return gen_list(block, "strcpy(%s,%s);\n"); }
