#include "blocks/blk_gen_force.h"

#include <cstring>
#include <string>

#include "blocks/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/storage.h"
#include "core/vorev.h"

namespace {
const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }
const char* txt(const field_rec& f) { return f.value.c_str(); }

bool tunable(block_rec& b, int pos) { return field_is_tunable(gen_field(b, pos)); }

// Positions shared by the four forcing blocks.
constexpr int k_out = 1, k_frc = 2, k_enable = 3, k_in = 4, k_finh = 5;

// ---- Level-held forcing: AO_FORCE and BO_FORCE ------------------------------------
namespace level {
constexpr int fme = 6, tune = 7;
constexpr int ao_rate = 8, ao_t_fme = 9, ao_a_temp1 = 10, ao_i_temp1 = 11;
constexpr int bo_t_fme = 8;

// A force enable set from the service tool is cleared while forcing is inhibited;
// then the test that opens the forced branch.
void write_head(FILE* o, block_rec& b) {
    if (tunable(b, fme)) {
        emit(o, "if(%s == TRUE)\n", txt(b, k_finh));
        emit(o, "  %s = FALSE;\n", txt(b, fme));
    }
    emit(o, "if((%s == TRUE) && (%s == FALSE))\n", txt(b, fme), txt(b, k_finh));
    emit(o, "   {\n");
}

// On the first forced pass a tunable forcing value starts at `start`, so the output
// does not jump.
void write_capture(FILE* o, block_rec& b, int t_fme, int start) {
    if (!tunable(b, tune)) return;
    emit(o, "   if(%s == FALSE)\n", txt(b, t_fme));
    emit(o, "      %s = %s;\n", txt(b, tune), txt(b, start));
}

// Ramp back from the forced value to the live input at RATE units per second.
void write_ramp_back(FILE* o, block_rec& b) {
    const char* frc = txt(b, k_frc);
    const char* in = txt(b, k_in);
    const char* value = txt(b, ao_a_temp1);
    const char* dir = txt(b, ao_i_temp1);
    const std::string c0 = rc_name(0.0);
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   if(%s == TRUE)\n", frc);
    emit(o, "      {\n");
    emit(o, "      tr3 = REAL_SUB(%s,%s);\n", value, in);
    // The direction is fixed on the first ramp pass.
    emit(o, "      if (%s == 0)\n", dir);
    emit(o, "         {\n");
    emit(o, "         if (tr3 > 0)\n");
    emit(o, "            %s = 1;\n", dir);
    emit(o, "         else\n");
    emit(o, "            %s = 2;\n", dir);
    emit(o, "         }\n");
    // Step and distance as magnitudes.
    emit(o, "      tr2 = REAL_MUL(%s,%s);\n", txt(b, ao_rate), rc_name(rg_period_s(b)).c_str());
    emit(o, "      if (REAL_LES(tr2,%s))\n", c0.c_str());
    emit(o, "         tr2 = REAL_NEG(tr2);\n");
    emit(o, "      if (REAL_LES(tr3,%s))\n", c0.c_str());
    emit(o, "         tr3 = REAL_NEG(tr3);\n");
    // Within one step the ramp ends.
    emit(o, "      if(REAL_LEQ(tr3,tr2))\n");
    emit(o, "         {\n");
    emit(o, "         %s = FALSE;\n", frc);
    emit(o, "         %s = %s;\n", value, in);
    emit(o, "         }\n");
    emit(o, "      else\n");
    emit(o, "         {\n");
    emit(o, "         if (REAL_GTR(%s,%s))\n", value, in);
    emit(o, "            {\n");
    emit(o, "            %s = REAL_SUB(%s,tr2);\n", value, value);
    emit(o, "            ti1 = 1;\n");
    emit(o, "            }\n");
    emit(o, "         else\n");
    emit(o, "            {\n");
    emit(o, "            %s = REAL_ADD(%s,tr2);\n", value, value);
    emit(o, "            ti1 = 2;\n");
    emit(o, "            }\n");
    // The input has crossed the ramp: the value joins it at once.
    emit(o, "         if (ti1 != %s)\n", dir);
    emit(o, "            %s = %s;\n", value, in);
    emit(o, "         }\n");
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "       %s = %s;\n", value, in);
    emit(o, "      }\n");
    emit(o, "   %s = %s;\n", txt(b, k_out), value);
    emit(o, "   }\n");
}
}  // namespace level

// ---- Toggled forcing: A_FORCE and B_FORCE -------------------------------------------
namespace toggle {
constexpr int fmd = 6, t_fmd = 7, tune = 8;

// The limits of the forcing value: the A_TUNE block named after the TUNE field.
struct tune_limits {
    std::string lo, hi;
};

tune_limits limits_of(block_rec& b) {
    const field_rec& t = gen_field(b, tune);
    block_rec* limits = t.refname.empty() ? nullptr : find_block(block_tree_root, t.refname);
    if (limits == nullptr || limits->tmpl == nullptr || std::strcmp(limits->tmpl->name, "A_TUNE") != 0 ||
        limits->field_count() < 2) {
        con_printf("\n\n");
        con_printf("Error:  Block %s: no A_TUNE block %s gives the limits of its forcing value TUNE.\n",
                   b.name.c_str(), t.refname.c_str());
        con_printf("\n\n");
        coder_exit(2);
    }
    return {rc_name(rc_number(limits->fields[0].value)), rc_name(rc_number(limits->fields[1].value))};
}

// `clamp` selects the analog form: the captured input is held within the limits of
// the tuning block.
void write(block_rec& b, bool clamp) {
    tune_limits lim;
    if (clamp) lim = limits_of(b);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, k_enable);
    if (en == enable_state::suppressed) return;
    const char* frc = txt(b, k_frc);
    const char* in = txt(b, k_in);
    const char* value = txt(b, tune);
    // A rising edge of the toggle starts forcing, unless inhibited, or ends it.
    emit(o, "if((%s == TRUE) && (%s == FALSE))\n", txt(b, fmd), txt(b, t_fmd));
    emit(o, "   {\n");
    emit(o, "   if((%s == FALSE) && (%s == FALSE))\n", txt(b, k_finh), frc);
    emit(o, "      {\n");
    emit(o, "      %s = TRUE;\n", frc);
    if (clamp) {
        emit(o, "      tr1 = %s;\n", in);
        emit(o, "      if (REAL_GTR(tr1,%s))\n", lim.hi.c_str());
        emit(o, "         tr1 = %s;\n", lim.hi.c_str());
        emit(o, "      else if (REAL_LES(tr1,%s))\n", lim.lo.c_str());
        emit(o, "         tr1 = %s;\n", lim.lo.c_str());
        emit(o, "      %s = tr1;\n", value);
    } else {
        emit(o, "      %s = %s;\n", value, in);
    }
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      %s = FALSE;\n", frc);
    emit(o, "   }\n");
    emit(o, "if(%s == FALSE)\n", frc);
    emit(o, "   %s = %s;\n", txt(b, k_out), in);
    emit(o, "else\n");
    emit(o, "   %s = %s;\n", txt(b, k_out), value);
    emit(o, "%s = %s;\n", txt(b, t_fmd), txt(b, fmd));
    end_enable(o, en);
}
}  // namespace toggle

// ---- Service-written inputs ---------------------------------------------------------
// The members of one instance that the code uses; `fallback` is the default's text
// (a field of the instance, or FALSE).
struct timed_input {
    const field_rec& out;
    const field_rec& in;
    const field_rec& t_time;
    const char* fallback;
};

// Start-up: the instance starts timed out, at its fallback.
void write_timed_startup(const timed_input& m, const char* time_out) {
    FILE* init = output_streams.tmp_init;
    emit(init, "   %s = %s;\n", txt(m.out), m.fallback);
    emit(init, "   %s = %s;\n", txt(m.t_time), time_out);
}

// Every pass: the written value while it is younger than the time-out, else the
// fallback, which also withdraws the stale value.
void write_timed_pass(FILE* o, const timed_input& m, const char* time_out, const std::string& dt) {
    emit(o, "if (REAL_GEQ(%s,%s))\n", txt(m.t_time), time_out);
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", txt(m.out), m.fallback);
    emit(o, "   %s = %s;\n", txt(m.in), m.fallback);
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   %s = REAL_ADD(%s,%s);\n", txt(m.t_time), txt(m.t_time), dt.c_str());
    emit(o, "   %s = %s;\n", txt(m.out), txt(m.in));
    emit(o, "   }\n");
}

// Service write hook: writing the fallback ends the command at once, any other value
// restarts the time-out.
void write_timed_hook(const timed_input& m, const char* time_out) {
    FILE* serv = output_streams.tmp_serv;
    emit(serv, "   if(tune_addr == (ADDRESS)&%s)\n", txt(m.in));
    emit(serv, "      {\n");
    emit(serv, "      if(%s == %s)\n", txt(m.in), m.fallback);
    emit(serv, "         %s = %s;\n", txt(m.t_time), time_out);
    emit(serv, "      else\n");
    emit(serv, "         %s = %s;\n", txt(m.t_time), rc_name(0.0).c_str());
    emit(serv, "      }\n");
}

void write_timed(block_rec& b, const timed_input& m, const char* time_out) {
    write_timed_startup(m, time_out);
    write_timed_pass(block_stream(), m, time_out, rc_name(rg_period_s(b)));
    write_timed_hook(m, time_out);
}
}  // namespace

int gen_ao_force(block_rec& block) {
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, block, k_enable);
    if (en == enable_state::suppressed) return 0;
    level::write_head(o, block);
    level::write_capture(o, block, level::ao_t_fme, k_in);
    emit(o, "   %s = TRUE;\n", txt(block, k_frc));
    emit(o, "   %s = %s = %s;\n", txt(block, k_out), txt(block, level::ao_a_temp1), txt(block, level::tune));
    emit(o, "   %s = 0;\n", txt(block, level::ao_i_temp1));
    emit(o, "   }\n");
    level::write_ramp_back(o, block);
    emit(o, "%s = %s;\n", txt(block, level::ao_t_fme), txt(block, level::fme));
    end_enable(o, en);
    return 0;
}

int gen_bo_force(block_rec& block) {
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, block, k_enable);
    if (en == enable_state::suppressed) return 0;
    level::write_head(o, block);
    level::write_capture(o, block, level::bo_t_fme, k_out);
    emit(o, "   %s = TRUE;\n", txt(block, k_frc));
    emit(o, "   %s = %s;\n", txt(block, k_out), txt(block, level::tune));
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   %s = FALSE;\n", txt(block, k_frc));
    emit(o, "   %s = %s;\n", txt(block, k_out), txt(block, k_in));
    emit(o, "   }\n");
    emit(o, "%s = %s;\n", txt(block, level::bo_t_fme), txt(block, level::fme));
    end_enable(o, en);
    return 0;
}

int gen_a_force(block_rec& block) {
    toggle::write(block, true);
    return 0;
}

int gen_b_force(block_rec& block) {
    toggle::write(block, false);
    return 0;
}

int gen_ql_inputs(block_rec& block) {
    constexpr int time_out = 1, group = 2;
    enum { sel = 1, in = 2, dflt = 3, t_time = 4 };
    const int n = group_instance_count(block, group);
    for (int i = 0; i < n; ++i) {
        const field_rec& d = group_member(block, group, i, dflt);
        write_timed(block,
                    {group_member(block, group, i, sel), group_member(block, group, i, in),
                     group_member(block, group, i, t_time), txt(d)},
                    txt(block, time_out));
    }
    return 0;
}

int gen_momntary_b(block_rec& block) {
    constexpr int time_out = 1, group = 3;
    enum { out = 1, in = 2, t_time = 3 };
    const int n = group_instance_count(block, group);
    for (int i = 0; i < n; ++i)
        write_timed(block,
                    {group_member(block, group, i, out), group_member(block, group, i, in),
                     group_member(block, group, i, t_time), "FALSE"},
                    txt(block, time_out));
    return 0;
}
