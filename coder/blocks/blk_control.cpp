#include "blocks/blk_control.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "blocks/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/vorev.h"

int init_call_count = 0;

namespace {
// Field positions shared by the four sample-and-tune types.
constexpr int k_out = 1, k_enable = 2, k_in = 3;

// SAMP_TUNE and SAMP_ITUNE; only LIMITED and VOLATILE trade places between them.
struct limited_fields {
    int enbl_enter, tune, lo_lim, hi_lim, sample, limited, is_volatile, en_ent_out, lo_lim_out, hi_lim_out, edge;
};
constexpr limited_fields k_real_fields = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr limited_fields k_int_fields = {4, 5, 6, 7, 8, 10, 9, 11, 12, 13, 14};

// SAMP_BTUNE and SAMP_CTUNE.
constexpr int k_plain_tune = 4, k_plain_sample = 5, k_plain_volatile = 6, k_plain_edge = 7;

const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// The tune block of the TUNE field: the block named after its reference name,
// which holds the tunable's limits.
block_rec& tune_block_of(block_rec& b, int tune_pos) {
    const field_rec& tune = gen_field(b, tune_pos);
    const std::string name = tune.refname.empty() ? b.name + "." + tune.name : tune.refname;
    block_rec* found = find_block(block_tree_root, name);
    if (found == nullptr) {
        con_printf("\nError on block: %s.  The tune block %s of its TUNE field is missing.\n\n", b.name.c_str(),
                   name.c_str());
        coder_exit(2);
    }
    return *found;
}

// The rising-edge sample: `copy` writes the lines that take IN into TUNE.
template <typename Copy>
void sample_step(FILE* o, block_rec& b, int sample, int edge, Copy copy) {
    if (!is_connected(b, sample)) return;
    emit(o, "if (%s == TRUE)\n", txt(b, sample));
    emit(o, "   {\n");
    emit(o, "   if (%s == FALSE)\n", txt(b, edge));
    emit(o, "      {\n");
    emit(o, "      %s = TRUE;\n", txt(b, edge));
    copy();
    emit(o, "      }\n");
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   %s = FALSE;\n", txt(b, edge));
}

void check_volatile(block_rec& b, int pos) {
    if (!text_is_true(gen_text(b, pos))) return;
    con_printf("Error on block: %s.  Do not use VOLATILE constant TRUE out of Tolvane.\n", b.name.c_str());
    coder_exit(2);
}

// The outputs of SAMP_TUNE and SAMP_ITUNE; `lo` is the low limit as written.
void limited_outputs(FILE* o, block_rec& b, const limited_fields& f, const char* lo) {
    emit(o, "%s = %s;\n", txt(b, k_out), txt(b, f.tune));
    emit(o, "%s = %s;\n", txt(b, f.en_ent_out), txt(b, f.enbl_enter));
    emit(o, "%s = %s;\n", txt(b, f.lo_lim_out), lo);
    emit(o, "if (tb1 == FALSE)\n");
    emit(o, "  %s = %s;\n", txt(b, f.hi_lim_out), txt(b, f.hi_lim));
    emit(o, "else\n");
    emit(o, "  %s = %s;\n", txt(b, f.hi_lim_out), lo);
}

// An integer constant as the C compiler reads it (decimal, hexadecimal or octal).
long long integer_text(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 0); }

// The tb1 test (limits inverted): at run time when a limit is connected, else now.
void inverted_limits(FILE* o, block_rec& b, const limited_fields& f, const char* compare, bool inverted_now) {
    if (is_connected(b, f.lo_lim) || is_connected(b, f.hi_lim)) {
        emit(o, compare, txt(b, f.lo_lim), txt(b, f.hi_lim));
        emit(o, "   tb1 = TRUE;\n");
        emit(o, "else\n");
        emit(o, "   tb1 = FALSE;\n");
    } else {
        emit(o, inverted_now ? "tb1 = TRUE;\n" : "tb1 = FALSE;\n");
    }
}
}  // namespace

int gen_samp_tune(block_rec& b) {
    const limited_fields& f = k_real_fields;
    block_rec& tune = tune_block_of(b, f.tune);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, k_enable);
    if (en == enable_state::suppressed) return 0;
    const std::string tune_lo = rc_name(rc_number(gen_text(tune, 0)));
    const std::string tune_hi = rc_name(rc_number(gen_text(tune, 1)));
    sample_step(o, b, f.sample, f.edge, [&] {
        emit(o, "      tr1 = %s;\n", txt(b, k_in));
        emit(o, "      if (REAL_GTR(tr1,%s))\n", tune_hi.c_str());
        emit(o, "         tr1 = %s;\n", tune_hi.c_str());
        emit(o, "      else if (REAL_LES(tr1,%s))\n", tune_lo.c_str());
        emit(o, "         tr1 = %s;\n", tune_lo.c_str());
        emit(o, "      %s = tr1;\n", txt(b, f.tune));
    });
    inverted_limits(o, b, f, "if (REAL_GTR(%s,%s))\n",
                    rc_number(gen_text(b, f.lo_lim)) > rc_number(gen_text(b, f.hi_lim)));
    emit(o, "tb2 = tb3 = FALSE;\n");
    emit(o, "if ((REAL_GEQ(%s,%s)) && (AllRgExecutedwMMM == TRUE))\n", txt(b, f.tune), txt(b, f.hi_lim));
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", txt(b, f.tune), txt(b, f.hi_lim));
    emit(o, "   %s = tb2 = TRUE;\n", txt(b, f.limited));
    emit(o, "   }\n");
    emit(o, "if ((REAL_LEQ(%s,%s)) && (AllRgExecutedwMMM == TRUE))\n", txt(b, f.tune), txt(b, f.lo_lim));
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", txt(b, f.tune), txt(b, f.lo_lim));
    emit(o, "   %s = tb3 = TRUE;\n", txt(b, f.limited));
    emit(o, "   }\n");
    emit(o, "if ((tb2 == FALSE) && (tb3 == FALSE))\n");
    emit(o, "   %s = FALSE;\n", txt(b, f.limited));
    limited_outputs(o, b, f, txt(b, f.lo_lim));
    end_enable(o, en);
    check_volatile(b, f.is_volatile);
    return 0;
}

int gen_samp_itune(block_rec& b) {
    const limited_fields& f = k_int_fields;
    block_rec& tune = tune_block_of(b, f.tune);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, k_enable);
    if (en == enable_state::suppressed) return 0;
    sample_step(o, b, f.sample, f.edge, [&] {
        emit(o, "      ti1 = %s;\n", txt(b, k_in));
        emit(o, "      if (ti1 > (INTEGER)%s)\n", txt(tune, 1));
        emit(o, "         ti1 = (INTEGER)%s;\n", txt(tune, 1));
        emit(o, "      else if (ti1 < (INTEGER)%s)\n", txt(tune, 0));
        emit(o, "         ti1 = (INTEGER)%s;\n", txt(tune, 0));
        emit(o, "      %s = ti1;\n", txt(b, f.tune));
    });
    inverted_limits(o, b, f, "if (%s > %s)\n",
                    integer_text(gen_text(b, f.hi_lim)) < integer_text(gen_text(b, f.lo_lim)));
    // The lowest INTEGER is written in hexadecimal: its decimal text is not an int
    // constant in C.
    const std::string lo = gen_text(b, f.lo_lim) == "-2147483648" ? "0x80000000" : gen_text(b, f.lo_lim);
    const char* hi = txt(b, f.hi_lim);
    const char* tv = txt(b, f.tune);
    const char* lim = txt(b, f.limited);
    emit(o, "tb2 = tb3 = FALSE;\n");
    emit(o, "if( %s != 0x7FFFFFFF){\n", hi);
    emit(o, "  //only compare hi limit, if it is not max possible value\n");
    emit(o, "  if ((%s >= %s)  && (AllRgExecutedwMMM == TRUE))\n", tv, hi);
    emit(o, "  {\n");
    emit(o, "    %s = %s;\n", tv, hi);
    emit(o, "    %s = tb2 = TRUE;\n", lim);
    emit(o, "  }\n");
    emit(o, "}\n");
    emit(o, "if( %s != 0x80000000){\n", lo.c_str());
    emit(o, "  //only compare lo limit, if it is not min possible value\n");
    emit(o, "  if ((%s <= %s)  && (AllRgExecutedwMMM == TRUE))\n", tv, lo.c_str());
    emit(o, "  {\n");
    emit(o, "    %s = %s;\n", tv, lo.c_str());
    emit(o, "    %s = tb3 = TRUE;\n", lim);
    emit(o, "  }\n");
    emit(o, "}\n");
    emit(o, "if ((tb2 == FALSE) && (tb3 == FALSE))\n");
    emit(o, "   %s = FALSE;\n", lim);
    limited_outputs(o, b, f, lo.c_str());
    end_enable(o, en);
    check_volatile(b, f.is_volatile);
    return 0;
}

int gen_samp_btune(block_rec& b) {
    tune_block_of(b, k_plain_tune);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, k_enable);
    if (en == enable_state::suppressed) return 0;
    sample_step(o, b, k_plain_sample, k_plain_edge,
                [&] { emit(o, "      %s = %s;\n", txt(b, k_plain_tune), txt(b, k_in)); });
    emit(o, "%s = %s;\n", txt(b, k_out), txt(b, k_plain_tune));
    end_enable(o, en);
    check_volatile(b, k_plain_volatile);
    return 0;
}

int gen_samp_ctune(block_rec& b) {
    tune_block_of(b, k_plain_tune);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, k_enable);
    if (en == enable_state::suppressed) return 0;
    sample_step(o, b, k_plain_sample, k_plain_edge,
                [&] { emit(o, "      memcpy(%s, %s, 40);\n", txt(b, k_plain_tune), txt(b, k_in)); });
    emit(o, "memcpy(%s, %s, 40);\n", txt(b, k_out), txt(b, k_plain_tune));
    end_enable(o, en);
    check_volatile(b, k_plain_volatile);
    return 0;
}

bool dispatch_control_blocks(const char* template_name, block_rec* block) {
    static const struct {
        const char* type;
        blk_generator gen;
    } k_rows[] = {
        {"SAMP_TUNE", gen_samp_tune},
        {"SAMP_ITUNE", gen_samp_itune},
        {"SAMP_BTUNE", gen_samp_btune},
        {"SAMP_CTUNE", gen_samp_ctune},
    };
    if (template_name == nullptr || block == nullptr) return false;
    for (const auto& row : k_rows) {
        if (std::strcmp(template_name, row.type) != 0) continue;
        row.gen(*block);
        return true;
    }
    return false;
}

void gen_samp_itune_copy(const char*, block_rec* block, void*) {
    emit(output_streams.tmp_init, "   %s = %s;   /* SAMP_ITUNE.SAMP_ITUNE = SAMP_ITUNE.TUNE */\n",
         txt(*block, k_out), txt(*block, k_int_fields.tune));
}

void gen_samp_tune_copy(const char*, block_rec* block, void*) {
    emit(output_streams.tmp_init, "   %s = %s;   /* SAMP_TUNE.SAMP_TUNE = SAMP_TUNE.TUNE */\n",
         txt(*block, k_out), txt(*block, k_real_fields.tune));
}
