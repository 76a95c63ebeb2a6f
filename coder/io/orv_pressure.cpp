// The remote I/O dispatchers of the code writer and the pressure channels: the
// pressure input (status, value and the module's update counter read from the bus,
// a software watchdog, engineering units, high and low latches) and the pressure
// output (watchdog, clamped and scaled demand, and the status word it reports).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"
#include "io/io_chassis.h"
#include "io/orv_driver.h"
#include "io/orv_driver_codes.h"
#include "io/orv_frame.h"
#include "io/orv_pressure.h"
#include "template_fields.h"

namespace {

int placed_channels = 0;
std::vector<block_rec*> pressure_blocks;

void refuse(const block_rec& b, const std::string& why) {
    con_error("\n\n");
    con_error("ERROR:  in %s: %s\n", b.name.c_str(), why.c_str());
    con_error("\n\n");
    coder_exit(2);
}

std::string rc(double v) { return rclookup(v); }
const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

namespace ai = fld::AI_PRESS;
namespace ao = fld::AO_PRESS;

// The placement of a pressure channel: a module of the main chassis must have named
// it, as for every channel block; the network between chassis is not built, so no
// channel lies in an expansion chassis.
void require_placement(block_rec& b) {
    orv_require_binding(b);
    if (b.work[io_chassis] > 0) {
        con_error("\n\n");
        con_error("ERROR:  in %s: block type %s lies in expansion chassis %d, which this system cannot reach.\n",
                  b.name.c_str(), b.tmpl != nullptr ? b.tmpl->name : "", b.work[io_chassis]);
        con_error("\n\n");
        coder_exit(2);
    }
}

// Watchdog limit: twice the group's frame count plus two.
int watchdog_limit(block_rec& b, int rategrp_pos) {
    return 2 * rategroup_table[rategrp_index(gen_text(b, rategrp_pos))].frame_count + 2;
}

// The enable rule of both channels in the main chassis: no code for a constant that
// is not TRUE, a wrapper for a connected enable.
bool begin_enable(FILE* o, block_rec& b, int pos, bool& wrapped) {
    wrapped = false;
    if (!is_connected(b, pos)) {
        if (!text_is_true(gen_text(b, pos))) return false;
        return true;
    }
    emit(o, "if (%s == TRUE)  {\n", txt(b, pos));
    wrapped = true;
    return true;
}

unsigned long update_counter(unsigned a) { return static_cast<unsigned long>((a & ~0x3FFu) + 2u); }

void timed_or_untimed(FILE* o, block_rec& b, int dly_pos, int latch_pos) {
    const bool timed = is_connected(b, ai::LATCH_DLY) || rc_value(gen_text(b, ai::LATCH_DLY)) != 0.0;
    if (timed) {
        const int g = rategrp_index(gen_text(b, ai::RATEGRP));
        emit(o, "   if (REAL_GEQ(%s,%s))\n", txt(b, dly_pos), txt(b, ai::LATCH_DLY));
        emit(o, "      %s = TRUE;\n", txt(b, latch_pos));
        emit(o, "   else\n");
        emit(o, "      %s = REAL_ADD(%s,%s);\n", txt(b, dly_pos), txt(b, dly_pos),
             rc(rategroup_table[g].frame_count * base_tick_ms).c_str());
    } else {
        emit(o, "    %s = TRUE;\n", txt(b, latch_pos));
    }
}

void reset_branch(FILE* o, block_rec& b, int dly_pos, int latch_pos) {
    const bool rst_connected = is_connected(b, ai::RST);
    if (!rst_connected && !text_is_true(gen_text(b, ai::RST))) return;
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", txt(b, dly_pos), rc(0.0).c_str());
    if (rst_connected) emit(o, "   if(%s)\n", txt(b, ai::RST));
    emit(o, "      %s = FALSE;\n", txt(b, latch_pos));
    emit(o, "   }\n");
}

}  // namespace

int gen_ai_press(block_rec& b, int) {
    require_placement(b);
    FILE* o = orv_block_stream();
    bool wrapped = false;
    if (!begin_enable(o, b, ai::B_ENABLE, wrapped)) return 0;
    const unsigned a = static_cast<unsigned>(b.work[io_address]);
    const int slot = b.work[io_module_address];
    const int limit = watchdog_limit(b, ai::RATEGRP);
    const char* out = txt(b, ai::AI_PRESS);
    emit(o, "if (_A%d_fail_flag == OK)\n", slot);
    emit(o, "   {\n");
    emit(o, "   ti1=QXIO_vmeRdUint16(0x%08lX);\n", static_cast<unsigned long>(a + 2u));
    emit(o, "   ti2=QXIO_vmeRdUint16(0x%08lX);\n", static_cast<unsigned long>(a));
    emit(o, "   tus1 = QXIO_vmeRdUint16(0x%08lX);\n", update_counter(a));
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   ti1 = ti2 = tus1 = 0x0000;\n");
    emit(o, "   }\n");
    for (const auto& [mask, pos] : {std::pair<const char*, int>{"0x7", ai::COMM_ERR}, {"0x8", ai::ENV_FAULT}}) {
        emit(o, "if ((ti1 & %s) != 0)\n", mask);
        emit(o, "   %s = TRUE;\n", txt(b, pos));
        emit(o, "else\n");
        emit(o, "   %s = FALSE;\n", txt(b, pos));
    }
    const char* wd = txt(b, ai::WATCH_DOG);
    emit(o, "\n/* Check Software Watchdog */\n");
    // The miss branch is braced: bare, the else below would belong to the count test,
    // and a miss would clear the count instead of raising FAULT after more than three.
    // The step of the 16-bit counter is taken modulo 2^16, so that a jump across the
    // wrap counts as the jump it is; the miss count stops at 4.
    emit(o, "if (((Uint16)(tus1 - %s) >= %d) || ((Uint16)(tus1 - %s) == 0))\n", wd, limit, wd);
    emit(o, "   {\n");
    emit(o, "   if (++%s > 3)\n", txt(b, ai::ERROR));
    emit(o, "      {\n");
    emit(o, "      %s = 4;\n", txt(b, ai::ERROR));
    emit(o, "      %s = TRUE;\n", txt(b, ai::FAULT));
    emit(o, "      }\n");
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   if ((ti1 & 0x8000) == 0)\n");
    emit(o, "      %s = TRUE;\n", txt(b, ai::FAULT));
    emit(o, "   else\n");
    emit(o, "      %s = FALSE;\n", txt(b, ai::FAULT));
    emit(o, "   %s = 0;\n", txt(b, ai::ERROR));
    emit(o, "   }\n");
    emit(o, "%s = tus1;\n", wd);
    emit(o, "\n/* CHANGE TO ENGINEERING UNITS */\n");
    emit(o, "%s =\n", out);
    emit(o, "    REAL_MUL(%s,\n", rc(0.015625238422217136).c_str());
    emit(o, "    REAL_FLOAT(ti2));\n");

    const bool rst_true = !is_connected(b, ai::RST) && text_is_true(gen_text(b, ai::RST));
    const bool ovrd_connected = is_connected(b, ai::OVRD);
    const bool ovrd_true = !ovrd_connected && text_is_true(gen_text(b, ai::OVRD));
    if (!(rst_true && ovrd_true)) {
        emit(o, "/* CHECK THE HIGH LATCH */\n");
        emit(o, "if (REAL_GEQ(%s, %s))\n", out, txt(b, ai::HI_SP));
        timed_or_untimed(o, b, ai::HI_DLY, ai::HI_LATCH);
        reset_branch(o, b, ai::HI_DLY, ai::HI_LATCH);
        emit(o, "/* CHECK THE LOW LATCH */\n");
        if (!ovrd_true) {
            if (ovrd_connected) {
                emit(o, "if (!%s &&\n", txt(b, ai::OVRD));
                emit(o, "    REAL_LES(%s, %s))\n", out, txt(b, ai::LO_SP));
            } else {
                emit(o, "if (REAL_LES(%s, %s))\n", out, txt(b, ai::LO_SP));
            }
            timed_or_untimed(o, b, ai::LO_DLY, ai::LO_LATCH);
            reset_branch(o, b, ai::LO_DLY, ai::LO_LATCH);
        }
        emit(o, "\n/* Check the Latch Or Output */\n");
        emit(o, "if (%s || %s || %s)\n", txt(b, ai::HI_LATCH), txt(b, ai::LO_LATCH), txt(b, ai::FAULT));
        emit(o, "      %s = TRUE;\n", txt(b, ai::LATCH_OR));
        emit(o, "else\n");
        emit(o, "      %s = FALSE;\n", txt(b, ai::LATCH_OR));
    }
    if (wrapped) emit(o, "}\n");
    return 1;
}

int gen_ao_press(block_rec& b, int) {
    require_placement(b);
    FILE* o = orv_block_stream();
    bool wrapped = false;
    if (!begin_enable(o, b, ao::B_ENABLE, wrapped)) return 0;
    const unsigned a = static_cast<unsigned>(b.work[io_address]);
    const int slot = b.work[io_module_address];
    const int limit = watchdog_limit(b, ao::RATEGRP);
    const char* wd = txt(b, ao::WATCH_DOG);
    const char* fault = txt(b, ao::FAULT);
    // The template keeps the miss counter in a boolean, which never counts past 1: the
    // count lives in an integer of the block's own instead.
    const std::string error = std::string(b.cname) + "_ERROR_COUNT";
    emit(orv_header_stream(), "extern INTEGER %s;\n", error.c_str());
    emit(output_streams.tmp_rt_v, "INTEGER %s;\n", error.c_str());
    emit(o, "if (_A%d_fail_flag == OK)\n", slot);
    emit(o, "   {\n");
    emit(o, "   ti1 = QXIO_vmeRdUint16(0x%08lX);\n", static_cast<unsigned long>(a + 2u));
    emit(o, "   tus1 = QXIO_vmeRdUint16(0x%08lX);\n", update_counter(a));
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   ti1 = 0x0000;\n");
    emit(o, "   tus1 = 0x0000;\n");
    emit(o, "   }\n");
    emit(o, "if (ti1 != 0x8000)\n");
    emit(o, "   %s = TRUE;\n", fault);
    emit(o, "/* Check Software Watchdog */\n");
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   if (((Uint16)(tus1 - %s) >= %d) || ((Uint16)(tus1 - %s) == 0))\n", wd, limit, wd);
    emit(o, "      {\n");
    emit(o, "      if (++%s > 3)\n", error.c_str());
    emit(o, "         {\n");
    emit(o, "         %s = 4;\n", error.c_str());
    emit(o, "         %s = TRUE;\n", fault);
    emit(o, "         }\n");
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      %s = FALSE;\n", fault);
    emit(o, "      %s = 0;\n", error.c_str());
    emit(o, "      }\n");
    emit(o, "   %s = tus1;\n", wd);
    emit(o, "   }\n");
    const std::string zero = rc(0.0), top = rc(1024.0);
    emit(o, "tr1 = %s;\n", txt(b, ao::IN));
    emit(o, "if (REAL_LES(tr1, %s)) tr1 = %s;\n", zero.c_str(), zero.c_str());
    emit(o, "if (REAL_GTR(tr1, %s)) tr1 = %s;\n", top.c_str(), top.c_str());
    // A demand that is not a number writes what a shutdown writes, 0, and faults the
    // channel.
    emit(o, "if (REAL_NEQ(tr1,tr1))   /* demand not a number */\n");
    emit(o, "   {\n");
    emit(o, "   tr1 = %s;\n", zero.c_str());
    emit(o, "   %s = TRUE;\n", fault);
    emit(o, "   }\n");
    emit(o, "%s = tr1;\n", txt(b, ao::DISPLAY));
    if (is_connected(b, ao::SD)) {
        emit(o, "if (%s == TRUE)\n", txt(b, ao::SD));
        emit(o, "   ti1 = 0;\n");
        emit(o, "else\n");
    }
    emit(o, "   ti1 = REAL_TRUNC(REAL_MUL(%s,tr1));\n", rc(64.0).c_str());
    // Full scale, 1024 x 64, is one count beyond the 16-bit word and would be written as
    // 0: the count stops at 65535, which a pressure input reads back as 1024.
    emit(o, "if (ti1 > 65535) ti1 = 65535;\n");
    emit(o, "if (_A%d_fail_flag == OK)\n", slot);
    emit(o, "   QXIO_vmeWrUint16(0x%08lX,(short)ti1);\n", static_cast<unsigned long>(a));
    emit(o, "if (%s == TRUE)\n", txt(b, ao::COMM_ERR));
    emit(o, "   ti1 = 0x0001;\n");
    emit(o, "else if (%s == TRUE)\n", txt(b, ao::ENV_FAULT));
    emit(o, "   ti1 = 0x0008;\n");
    emit(o, "else\n");
    emit(o, "   ti1 = 0x8000;\n");
    emit(o, "if (_A%d_fail_flag == OK)\n", slot);
    emit(o, "   QXIO_vmeWrUint16(0x%08lX,(short)ti1);\n", static_cast<unsigned long>(a + 0x20u));
    if (wrapped) emit(o, "}\n");
    return 1;
}

void reset_pressure_module() {
    placed_channels = 0;
    pressure_blocks.clear();
}

void place_pressure_channel(const char*, block_rec* block, void*) {
    if (block != nullptr) pressure_blocks.push_back(block);
}

// The channels take the module's positions in the order of their block names, so that
// a channel's position does not hang on the other blocks of the application.
void place_pressure_channels() {
    std::stable_sort(pressure_blocks.begin(), pressure_blocks.end(),
                     [](const block_rec* x, const block_rec* y) { return x->name < y->name; });
    for (block_rec* block : pressure_blocks) {
        const std::string kind = block->tmpl != nullptr ? block->tmpl->name : "";
        if (simulate_mode)
            refuse(*block, "the simulation build has no model of the pressure module; an " + kind +
                               " channel cannot be simulated.");
        if (!platform_flags.orvant_ii_platform)
            refuse(*block,
                   "an " + kind + " channel sits on the pressure module of the Orvant II chassis (ORVANT_II block).");
        if (placed_channels >= k_press_channels)
            refuse(*block, "the pressure module carries " + std::to_string(k_press_channels) +
                               " pressure channels, and all of them are taken.");
        ++placed_channels;
        block->work[io_address] = static_cast<int>(k_press_module_base + 0x40u * static_cast<unsigned>(placed_channels));
        block->work[io_module_address] = k_press_module_address;
        block->work[io_channel] = placed_channels;
        block->work[io_chassis] = 0;
        orv_bind(*block);
    }
}

void gen_pressure_module() {
    if (placed_channels == 0) return;
    output_streams_t& o = output_streams;
    const int n = k_press_module_address;
    const unsigned base = k_press_module_base;
    emit(o.tmp_hdr, "extern int _A%d_fail_flag;\n", n);
    emit(o.tmp_rt_v, "int _A%d_fail_flag;\n", n);
    emit(f_init_routines.f, "   _A%d_fail_flag = init_a%d();   /* PRESSURE */\n", n, n);
    FILE* f = f_mod_init.f;
    emit(f, "int init_a%d()     /* PRESSURE */\n", n);
    emit(f, "   {\n");
    emit(f, "   int i;\n\n");
    emit(f, "   i = 0;\n");
    emit(f, "   while ((QXIO_vmeRdUint16(0x%X) != 0x%X)   /* Status OK */\n", base + 0x04, 0xAA);
    emit(f, "          || (QXIO_vmeRdUint16(0x%X) != 0x%X))   /* Board ID */\n", base + 0x08, k_press_board_id);
    emit(f, "      {\n");
    emit(f, "      QXOS_SleepMillisec(10);\n");
    emit(f, "      if (i++ > 1000)  /* 10 seconds */\n");
    emit(f, "         return(FAIL); /* failed MODULE */\n");
    emit(f, "      }\n");
    emit(f, "   return(OK);\n");
    emit(f, "   }\n\n");
}

