#include "blocks/blk_gen_protect.h"

#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "template_fields.h"

namespace {
// One level of the relay: its output, setpoints, delays and timers by position.
struct level {
    bool low;  // low side: beyond means at or below the pickup
    int out, pickup, dropout, pu_delay, do_delay, pu_timer, do_timer;
};
// In the order the code checks them.
constexpr level k_levels[] = {
    // low warning
    {true, fld::PROTECTRLY::LO_WRN_OUT, fld::PROTECTRLY::LO_WRN_PU, fld::PROTECTRLY::LO_WRN_DO,
     fld::PROTECTRLY::WRN_PU_DLY, fld::PROTECTRLY::WRN_DO_DLY, fld::PROTECTRLY::LW_PU_TM, fld::PROTECTRLY::LW_DO_TM},
    // high warning
    {false, fld::PROTECTRLY::HI_WRN_OUT, fld::PROTECTRLY::HI_WRN_PU, fld::PROTECTRLY::HI_WRN_DO,
     fld::PROTECTRLY::WRN_PU_DLY, fld::PROTECTRLY::WRN_DO_DLY, fld::PROTECTRLY::HW_PU_TM, fld::PROTECTRLY::HW_DO_TM},
    // low alarm
    {true, fld::PROTECTRLY::LO_ALM_OUT, fld::PROTECTRLY::LO_ALM_PU, fld::PROTECTRLY::LO_ALM_DO,
     fld::PROTECTRLY::ALM_PU_DLY, fld::PROTECTRLY::ALM_DO_DLY, fld::PROTECTRLY::LA_PU_TM, fld::PROTECTRLY::LA_DO_TM},
    // high alarm
    {false, fld::PROTECTRLY::HI_ALM_OUT, fld::PROTECTRLY::HI_ALM_PU, fld::PROTECTRLY::HI_ALM_DO,
     fld::PROTECTRLY::ALM_PU_DLY, fld::PROTECTRLY::ALM_DO_DLY, fld::PROTECTRLY::HA_PU_TM, fld::PROTECTRLY::HA_DO_TM},
};
constexpr int k_outputs[] = {fld::PROTECTRLY::LO_WRN_OUT, fld::PROTECTRLY::HI_WRN_OUT, fld::PROTECTRLY::LO_ALM_OUT,
                             fld::PROTECTRLY::HI_ALM_OUT};

const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// A timer that has reached its delay switches the output and clears the other timer;
// before that it counts up by the period; it restarts when its condition fails.
void write_timed_switch(FILE* o, block_rec& b, int timer, int delay, int other, int out, const char* state,
                        const std::string& dt, const std::string& zero) {
    emit(o, "         {\n");
    emit(o, "         if (REAL_GEQ(%s,%s))\n", txt(b, timer), txt(b, delay));
    emit(o, "            {\n");
    emit(o, "            %s = %s;\n", txt(b, timer), txt(b, delay));
    emit(o, "            %s = %s;\n", txt(b, other), zero.c_str());
    emit(o, "            %s = %s;\n", txt(b, out), state);
    emit(o, "            }\n");
    emit(o, "         else\n");
    emit(o, "            %s = REAL_ADD(%s,%s);\n", txt(b, timer), txt(b, timer), dt.c_str());
    emit(o, "         }\n");
    emit(o, "      else\n");
    emit(o, "         %s = %s;\n", txt(b, timer), zero.c_str());
}

void write_level(FILE* o, block_rec& b, const level& l, const std::string& dt, const std::string& zero) {
    const char* p = txt(b, l.pickup);
    const char* d = txt(b, l.dropout);
    // tr2: the dropout level, never on the far side of the pickup.
    emit(o, l.low ? "   if (REAL_LES(%s,%s))\n" : "   if (REAL_GTR(%s,%s))\n", d, p);
    emit(o, "      tr2 = %s;\n", p);
    emit(o, "   else\n");
    emit(o, "      tr2 = %s;\n", d);

    emit(o, "   if (%s == FALSE)\n", txt(b, l.out));
    emit(o, "      {\n");
    emit(o, l.low ? "      if (REAL_LEQ(tr1,%s))\n" : "      if (REAL_GEQ(tr1,%s))\n", p);
    write_timed_switch(o, b, l.pu_timer, l.pu_delay, l.do_timer, l.out, "TRUE", dt, zero);
    emit(o, "      }\n");

    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, l.low ? "      if (REAL_GTR(tr1,tr2))\n" : "      if (REAL_LES(tr1,tr2))\n");
    write_timed_switch(o, b, l.do_timer, l.do_delay, l.pu_timer, l.out, "FALSE", dt, zero);
    emit(o, "      }\n");
}
}  // namespace

int gen_protectrly(block_rec& b) {
    FILE* o = block_stream();
    const std::string dt = rc_name(rg_period_s(b));
    const std::string zero = rc_name(0.0);
    // An unconnected ENABLE is not tested: the relay runs whatever its constant.
    const bool gated = is_connected(b, fld::PROTECTRLY::ENABLE);

    emit(o, "tr1 = %s;\n", txt(b, fld::PROTECTRLY::INPUT));
    if (gated) {
        emit(o, "if (%s == TRUE)\n", txt(b, fld::PROTECTRLY::ENABLE));
        emit(o, "   {\n");
    }
    for (const level& l : k_levels) write_level(o, b, l, dt, zero);
    emit(o, "   if((%s==TRUE)||(%s==TRUE)||(%s==TRUE)||(%s==TRUE))\n", txt(b, k_outputs[0]), txt(b, k_outputs[1]),
         txt(b, k_outputs[2]), txt(b, k_outputs[3]));
    emit(o, "      %s = FALSE;\n", txt(b, fld::PROTECTRLY::LEVEL_OK));
    emit(o, "   else\n");
    emit(o, "      %s = TRUE;\n", txt(b, fld::PROTECTRLY::LEVEL_OK));
    if (gated) {
        // Disabled: every output clear and the level reported good; the timers keep
        // their values.
        emit(o, "  }\n");
        emit(o, "else\n");
        emit(o, "  {\n");
        for (int out : k_outputs) emit(o, "  %s = FALSE;\n", txt(b, out));
        emit(o, "  %s = TRUE;\n", txt(b, fld::PROTECTRLY::LEVEL_OK));
        emit(o, "  }\n");
    }
    return 0;
}
