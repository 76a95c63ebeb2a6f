#include "blocks/blk_gen_force.h"

#include <cstring>
#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/storage.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {
const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }
const char* txt(const field_rec& f) { return f.value.c_str(); }

bool tunable(block_rec& b, int pos) { return field_is_tunable(gen_field(b, pos)); }

// ---- Level-held forcing: AO_FORCE and BO_FORCE ------------------------------------
namespace level {

// AO_FORCE and BO_FORCE share the force-enable head and the capture of the forcing value.
static_assert(fld::AO_FORCE::FINH == fld::BO_FORCE::FINH && fld::AO_FORCE::FME == fld::BO_FORCE::FME &&
              fld::AO_FORCE::TUNE == fld::BO_FORCE::TUNE);

// A force enable set from the service tool is cleared while forcing is inhibited;
// then the test that opens the forced branch.
void write_head(FILE* o, block_rec& b) {
    if (tunable(b, fld::AO_FORCE::FME)) {
        emit(o, "if(%s == TRUE)\n", txt(b, fld::AO_FORCE::FINH));
        emit(o, "  %s = FALSE;\n", txt(b, fld::AO_FORCE::FME));
    }
    emit(o, "if((%s == TRUE) && (%s == FALSE))\n", txt(b, fld::AO_FORCE::FME), txt(b, fld::AO_FORCE::FINH));
    emit(o, "   {\n");
}

// On the first forced pass a tunable forcing value starts at `start`, so the output
// does not jump.
void write_capture(FILE* o, block_rec& b, int t_fme, int start) {
    if (!tunable(b, fld::AO_FORCE::TUNE)) return;
    emit(o, "   if(%s == FALSE)\n", txt(b, t_fme));
    emit(o, "      %s = %s;\n", txt(b, fld::AO_FORCE::TUNE), txt(b, start));
}

// Ramp back from the forced value to the live input at RATE units per second.
void write_ramp_back(FILE* o, block_rec& b) {
    const char* frc = txt(b, fld::AO_FORCE::FRC);
    const char* in = txt(b, fld::AO_FORCE::IN);
    const char* value = txt(b, fld::AO_FORCE::A_TEMP1);
    const char* dir = txt(b, fld::AO_FORCE::I_TEMP1);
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
    emit(o, "      tr2 = REAL_MUL(%s,%s);\n", txt(b, fld::AO_FORCE::RATE), rc_name(rg_period_s(b)).c_str());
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
    emit(o, "   %s = %s;\n", txt(b, fld::AO_FORCE::AO_FORCE), value);
    emit(o, "   }\n");
}
}  // namespace level

// A_FORCE and B_FORCE share one generator and read their fields at the same positions.
static_assert(fld::A_FORCE::A_FORCE == fld::B_FORCE::B_FORCE && fld::A_FORCE::FRC == fld::B_FORCE::FRC &&
              fld::A_FORCE::B_ENABLE == fld::B_FORCE::B_ENABLE && fld::A_FORCE::IN == fld::B_FORCE::IN &&
              fld::A_FORCE::FINH == fld::B_FORCE::FINH && fld::A_FORCE::FMD == fld::B_FORCE::FMD &&
              fld::A_FORCE::T_FMD == fld::B_FORCE::T_FMD && fld::A_FORCE::TUNE == fld::B_FORCE::TUNE);

// ---- Toggled forcing: A_FORCE and B_FORCE -------------------------------------------
namespace toggle {

// The limits of the forcing value: the A_TUNE block named after the TUNE field.
struct tune_limits {
    std::string lo, hi;
};

tune_limits limits_of(block_rec& b) {
    const field_rec& t = gen_field(b, fld::A_FORCE::TUNE);
    block_rec* limits = t.refname.empty() ? nullptr : find_block(block_tree_root, t.refname);
    if (limits == nullptr || limits->tmpl == nullptr || std::strcmp(limits->tmpl->name, "A_TUNE") != 0 ||
        limits->field_count() < fld::A_TUNE::element_count) {
        con_error("\n\n");
        con_error("Error:  Block %s: no A_TUNE block %s gives the limits of its forcing value TUNE.\n",
                  b.name.c_str(), t.refname.c_str());
        con_error("\n\n");
        coder_exit(2);
    }
    return {rc_name(rc_number(limits->fields[fld::A_TUNE::LO_LIM].value)),
            rc_name(rc_number(limits->fields[fld::A_TUNE::HI_LIM].value))};
}

// `clamp` selects the analog form: the captured input is held within the limits of
// the tuning block.
void write(block_rec& b, bool clamp) {
    tune_limits lim;
    if (clamp) lim = limits_of(b);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, fld::A_FORCE::B_ENABLE);
    if (en == enable_state::suppressed) return;
    const char* frc = txt(b, fld::A_FORCE::FRC);
    const char* in = txt(b, fld::A_FORCE::IN);
    const char* value = txt(b, fld::A_FORCE::TUNE);
    // A rising edge of the toggle starts forcing, unless inhibited, or ends it.
    emit(o, "if((%s == TRUE) && (%s == FALSE))\n", txt(b, fld::A_FORCE::FMD), txt(b, fld::A_FORCE::T_FMD));
    emit(o, "   {\n");
    emit(o, "   if((%s == FALSE) && (%s == FALSE))\n", txt(b, fld::A_FORCE::FINH), frc);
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
    emit(o, "   %s = %s;\n", txt(b, fld::A_FORCE::A_FORCE), in);
    emit(o, "else\n");
    emit(o, "   %s = %s;\n", txt(b, fld::A_FORCE::A_FORCE), value);
    emit(o, "%s = %s;\n", txt(b, fld::A_FORCE::T_FMD), txt(b, fld::A_FORCE::FMD));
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
    level::write_head(o, block);
    level::write_capture(o, block, fld::AO_FORCE::T_FME, fld::AO_FORCE::IN);
    emit(o, "   %s = TRUE;\n", txt(block, fld::AO_FORCE::FRC));
    emit(o, "   %s = %s = %s;\n", txt(block, fld::AO_FORCE::AO_FORCE), txt(block, fld::AO_FORCE::A_TEMP1),
         txt(block, fld::AO_FORCE::TUNE));
    emit(o, "   %s = 0;\n", txt(block, fld::AO_FORCE::I_TEMP1));
    emit(o, "   }\n");
    level::write_ramp_back(o, block);
    emit(o, "%s = %s;\n", txt(block, fld::AO_FORCE::T_FME), txt(block, fld::AO_FORCE::FME));
    return 0;
}

int gen_bo_force(block_rec& block) {
    FILE* o = block_stream();
    level::write_head(o, block);
    level::write_capture(o, block, fld::BO_FORCE::T_FME, fld::BO_FORCE::BO_FORCE);
    emit(o, "   %s = TRUE;\n", txt(block, fld::BO_FORCE::FRC));
    emit(o, "   %s = %s;\n", txt(block, fld::BO_FORCE::BO_FORCE), txt(block, fld::BO_FORCE::TUNE));
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   %s = FALSE;\n", txt(block, fld::BO_FORCE::FRC));
    emit(o, "   %s = %s;\n", txt(block, fld::BO_FORCE::BO_FORCE), txt(block, fld::BO_FORCE::IN));
    emit(o, "   }\n");
    emit(o, "%s = %s;\n", txt(block, fld::BO_FORCE::T_FME), txt(block, fld::BO_FORCE::FME));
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
    const int n = group_instance_count(block, fld::QL_INPUTS::RPT);
    for (int i = 0; i < n; ++i) {
        const field_rec& d = group_member(block, fld::QL_INPUTS::RPT, i, fld::QL_INPUTS::RPT_m::DFLT_);
        write_timed(block,
                    {group_member(block, fld::QL_INPUTS::RPT, i, fld::QL_INPUTS::RPT_m::SEL_),
                     group_member(block, fld::QL_INPUTS::RPT, i, fld::QL_INPUTS::RPT_m::IN_),
                     group_member(block, fld::QL_INPUTS::RPT, i, fld::QL_INPUTS::RPT_m::T_TIME), txt(d)},
                    txt(block, fld::QL_INPUTS::TIME_OUT));
    }
    return 0;
}

int gen_momntary_b(block_rec& block) {
    const int n = group_instance_count(block, fld::MOMNTARY_B::RPT);
    for (int i = 0; i < n; ++i)
        write_timed(block,
                    {group_member(block, fld::MOMNTARY_B::RPT, i, fld::MOMNTARY_B::RPT_m::OUT_),
                     group_member(block, fld::MOMNTARY_B::RPT, i, fld::MOMNTARY_B::RPT_m::IN_),
                     group_member(block, fld::MOMNTARY_B::RPT, i, fld::MOMNTARY_B::RPT_m::T_TIME), "FALSE"},
                    txt(block, fld::MOMNTARY_B::TIME_OUT));
    return 0;
}
