// The analog combo module and the power-sensing module of the chassis: their channels'
// addresses and their start-up routines.
#include "io/chassis_pass.h"
#include "io/io_chassis.h"
#include "io/orv_children.h"

#include "io/orv_driver.h"
#include "io/orv_pressure.h"
#include <cerrno>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "core/gen_util.h"
#include "can/can_setup.h"
#include "can/co_zk4410.h"
#include "can/fx_node.h"
#include "can/rt_can_ntw.h"
#include "comm/blk_modbus.h"
#include "comm/blk_network.h"
#include "comm/blk_sio.h"
#include "core/blocktree.h"
#include "core/child_types.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/realconst.h"
#include "core/rategroups.h"
#include "core/sections.h"
#include "core/platform_flags.h"
#include "core/storage.h"
#include "core/settings.h"
#include "io/orv_channels.h"
#include "io/orv_discrete.h"
#include "io/orv_inputs.h"
#include "io/orv_outputs.h"
#include "io/orv_power.h"
#include "io/orv_speed.h"
#include "io/orv_frame.h"
#include "template_fields.h"

using namespace chassis_pass;

namespace {

// ---- Analog combo module ------------------------------------------------------------
// The module's 20 channel fields, DSS_1 to AO_2, three positions apart.
constexpr int k_combo_channels = 20;
// Channel index i stands for the field at DSS_1 + 3 * i, so i = 19 must land on AO_2 (DSS_1 + 57).
// A changed field layout that moves either end stops the build here instead of shifting every
// channel's registers.
static_assert(fld::ORV_COMBO::DSS_1 + 3 * (k_combo_channels - 1) == fld::ORV_COMBO::AO_2);
// Indexed by the same i as the fields, so the order must follow the module's layout. The pair
// check reads it at k + 2: k = 8 gives entry 10, AI_9.
const char* const k_combo_field_names[k_combo_channels] = {
    "DSS_1", "DSS_2", "AI_1", "AI_2", "AI_3", "AI_4", "AI_5", "AI_6", "AI_7", "AI_8",
    "AI_9", "AI_10", "AI_11", "AI_12", "AI_13", "AI_14", "AI_15", "AI_16", "AO_1", "AO_2"};

// Kept for the whole run and never reset here, so several combo modules, or several inputs of one
// kind, still put one set of declarations into the shared header.
bool tc_externs_written = false;
bool rtd_externs_written = false;

// Each channel writer is called twice with the same site: first to bind the block, then to write
// its lines into init_a<n>(). This test tells the two calls apart.
bool binding(const combo_site& s) { return s.part == combo_site::step::bind; }

// Takes the full register address, base included. It uses s.rg, which the module generator fills
// in just before each init call, so it must not be used while binding.
void combo_rate_group(const combo_site& s, unsigned reg) {
    emit(s.f, "   QXIO_vmeWrUint8(0x%X, %d);   /* Rate Group */\n", reg, s.rg);
}

// An analog input AI_1 to AI_16: bound as input i - 2; its start-up lines name it
// with its type and number, and set its rate group (the cold junction's on its own
// register).
void bind_combo_input(block_rec& c, const combo_site& s) {
    bind_channel(c, s.base, io_kind_combo_input, s.i - 2, s.n, s.chassis);
}

void combo_input_head(block_rec& c, const combo_site& s) {
    // The generated comment counts from 1 while the binding counts from 0: index 2 is bound as
    // input 0 and printed as 1.
    emit(s.f, "   /* %s %d */\n", chassis_pass::type_of(c), s.i - 1);
}

// Each input has a 4-byte group of registers, with the rate group one byte above the type. AI_1 (i
// = 2) gives base + 0x42 and AI_16 (i = 17) gives base + 0x7E. The index must be at least 2,
// because the unsigned subtraction would wrap below that.
unsigned combo_input_rg_register(const combo_site& s) { return s.base + 0x42 + 4 * static_cast<unsigned>(s.i - 2); }

// The declarations of a kind of input's conversion tables, with its first channel.
void tables_once(bool& written, std::initializer_list<const char*> lines) {
    if (written) return;
    written = true;
    for (const char* line : lines) emit(output_streams.tmp_hdr, "%s\n", line);
}

}  // namespace

// The writers of the combo module's channels.
namespace orv_combo {

// The discrete inputs come first in the field list, so s.i is already their number, 0 or 1, with
// no offset. Their registers are 6 bytes apart: filter at base + 0x80 and 0x86, rate group at 0x81
// and 0x87.
int tss(block_rec& c, combo_site& s) {
    if (binding(s)) {
        bind_channel(c, s.base, io_kind_module_output, s.i, s.n, s.chassis);
        return 0;
    }
    FILE* f = s.f;
    const unsigned j = static_cast<unsigned>(s.i);
    // The field's text is pasted into the generated if, so the comparison with 8 is made at
    // start-up by the generated program, not here. Without an S_FILT field the test becomes 0 > 8
    // and the 8 ms branch runs.
    const field_rec* filt = find_field_in_array(c.fields, "S_FILT");
    emit(f, "   /* TSS_ORV %d */\n", s.i + 1);
    emit(f, "   if (%s > 8)   /* Set filter constant */\n", filt != nullptr ? filt->value.c_str() : "0");
    emit(f, "      {\n");
    emit(f, "      QXIO_vmeWrUint8(0x%X, 1);   /* Filter is 16ms */\n", s.base + 0x80 + 6 * j);
    emit(f, "      }\n");
    emit(f, "      else\n");
    emit(f, "      {\n");
    emit(f, "      QXIO_vmeWrUint8(0x%X, 0);   /* Filter is 8 ms */\n", s.base + 0x80 + 6 * j);
    emit(f, "      }\n");
    combo_rate_group(s, s.base + 0x81 + 6 * j);
    return 0;
}

// The value returned while binding is the kind used by the pair check of AI_1 to AI_10: 1 for this
// type, 2 for a thermocouple, 0 for a channel that the check passes over.
int ai_420(block_rec& c, combo_site& s) {
    if (binding(s)) {
        bind_combo_input(c, s);
        return 1;
    }
    combo_input_head(c, s);
    // Of the input writers here, this is the one that also sets the type register; the others
    // write just their rate group.
    emit(s.f, "   QXIO_vmeWrUint8(0x%X, 1);   /* Type is analog input */\n",
         s.base + 0x41 + 4 * static_cast<unsigned>(s.i - 2));
    combo_rate_group(s, combo_input_rg_register(s));
    return 0;
}

int ai_tc(block_rec& c, combo_site& s) {
    if (binding(s)) {
        bind_combo_input(c, s);
        // Done while binding, so the declarations are requested as soon as a channel of this kind
        // is found, before any start-up code of the module is written.
        tables_once(tc_externs_written,
                    {"extern const int TCindexOffset[];", "extern const REAL TCindexGain[];",
                     "extern const REAL TCoffset[][64];", "extern const REAL TCgain[][64];",
                     "extern const REAL CJoffset[][64];", "extern const REAL CJgain[][64];",
                     "extern const Uint16 TCHighLimit[];", "extern const Uint16 TCLowLimit[];",
                     "extern const Uint16 TCLowFail[];"});
        return 2;
    }
    combo_input_head(c, s);
    combo_rate_group(s, combo_input_rg_register(s));
    return 0;
}

int ai_rtd(block_rec& c, combo_site& s) {
    if (binding(s)) {
        bind_combo_input(c, s);
        tables_once(rtd_externs_written, {"extern const int RTDindexOffset[];", "extern const REAL RTDindexGain[];",
                                          "extern const REAL RTDoffset[][64];", "extern const REAL RTDgain[][64];"});
        return 0;
    }
    combo_input_head(c, s);
    combo_rate_group(s, combo_input_rg_register(s));
    return 0;
}

int ai_cj(block_rec& c, combo_site& s) {
    if (binding(s)) {
        bind_combo_input(c, s);
        return 0;
    }
    combo_input_head(c, s);
    // A fixed address instead of the per-input formula. It equals what that formula gives for i =
    // 17, the AI_16 place.
    combo_rate_group(s, s.base + 0x7E);
    return 0;
}

// The outputs are indexes 18 and 19, so subtracting 18 numbers them 0 and 1. Their rate group
// registers are 2 bytes apart, base + 0x8C and base + 0x8E.
int ao_420(block_rec& c, combo_site& s) {
    if (binding(s)) {
        bind_channel(c, s.base, io_kind_module_output, s.i - 18, s.n, s.chassis);
        return 0;
    }
    emit(s.f, "   /* AO_420_ORV %d */\n", s.i - 18);
    combo_rate_group(s, s.base + 0x8C + 2 * static_cast<unsigned>(s.i - 18));
    return 0;
}

}  // namespace orv_combo

namespace chassis_pass {

// Both module generators go on to use the child row right after calling this, so they depend on
// coder_exit() not returning.
void unknown_module_channel(const block_rec& ch) {
    con_error("ERROR:  in Orvant Chassis %s: unknown block type", type_of(ch));
    con_error("\n\n\n\n");
    coder_exit(2);
}

// Works in two passes over the same channels. The first binds them all and collects their kinds;
// the pair check then runs; the second writes their start-up lines between the head and tail of
// init_a<n>(). A wrong channel or a mismatched pair therefore ends the run before any of that
// routine is written. The slot indexes a six-entry table without a check, so it must be 0 to 5.
void gen_orv_combo_module(block_rec& m, int slot, int chassis) {
    const int n = module_number(m);
    const unsigned base = module_base(n);
    io_slot_map.module_address[slot] = n << 16;

    // Both lists are indexed by channel and filled together. A null entry in ch means an empty
    // field, and where ch is set rows is set too, since an unknown type ends the run.
    std::vector<block_rec*> ch(k_combo_channels, nullptr);
    std::vector<const child_row*> rows(k_combo_channels, nullptr);
    // Kinds by analog input, AI_1 at index 0. Entries stay 0 for empty fields, and the pair check
    // reads indexes 0 to 9.
    int types[15] = {};
    combo_site site;
    site.base = base;
    site.n = n;
    site.chassis = chassis;
    for (int i = 0; i < k_combo_channels; ++i) {
        const int pos = fld::ORV_COMBO::DSS_1 + 3 * i;
        block_rec* c = slot_block(field_at(m, pos));
        if (c == nullptr) continue;
        ch[static_cast<size_t>(i)] = c;
        // A channel kind only where the module has that kind of channel (the fields of
        // its parent line): its registers follow from its place.
        const child_row* row = find_child("ORV_COMBO", type_of(*c));
        // Three cases are refused alike: a type that is no child of ORV_COMBO, a child without a
        // writer, and a child placed in a field it may not take.
        if (row == nullptr || row->write.call == nullptr || !child_takes_field(*row, pos)) unknown_module_channel(*c);
        rows[static_cast<size_t>(i)] = row;
        site.i = i;
        // The step is not set before this loop, so it relies on a new combo_site starting at bind.
        // The returned kind matters in this pass alone; the init pass ignores it.
        const int kind = child_write(*row, *c, site);
        if (i >= 2 && i - 2 < 15) types[i - 2] = kind;
    }
    // AI_1/AI_2 up to AI_9/AI_10 are chosen in pairs of one kind.
    for (int k = 0; k <= 8; k += 2) {
        // A pair is wrong when both kinds are non-zero and differ: 1 beside 2 stops the run, while
        // 1 beside 0 passes. So an empty neighbour or an RTD input raises no error.
        if (types[k] == 0 || types[k + 1] == 0 || types[k] == types[k + 1]) continue;
        con_error("ERROR:  in %s %s: block type %s must match successor.\n\n", m.name.c_str(),
                  k_combo_field_names[k + 2], type_of(*ch[static_cast<size_t>(k + 2)]));
        con_error("Analog inputs AI_1 thru AI_10 must be chosen in pairs. For example if AI_1\n");
        con_error("is an AI_420_ORV block then AI_2 must also be an AI_420_ORV block. If AI_9\n");
        con_error("is an AI_TC_ORV block then AI_10 must also be an AI_TC_ORV block.\n");
        con_error("\n\n\n\n");
        coder_exit(2);
    }
    bind_fault_block(slot_block(field_at(m, fld::ORV_COMBO::FAULT)), base, n, io_module_combo, chassis);

    module_start_call(n, "   /* COMBO */", chassis, slot);
    // These streams gather lines from every module generated here, outside init_a<n>(). The lines
    // use state and key by name, so they compile only inside generated routines that declare those
    // names.
    emit(f_iolock_broadcast.f, "   QXIO_vmeWrUint8(0x%X, state);\n", base + 0x0A);
    emit(f_mft_broadcast.f, "   QXIO_vmeWrUint8(0x%X, 0);\n", base + 0xF000);
    emit(f_key_broadcast.f, "   QXIO_vmeWrUint16(0x%X, key);\n", base + 0x14);
    emit(f_reset_orvant_modules.f, "   QXIO_vmeWrUint8(0x%X, 0xFF);\n", base + 0x04);
    emit(f_reset_orvant_modules.f, "   QXIO_vmeWrUint8(0x%X, 0);\n", base + 0xE000);

    FILE* f = f_mod_init.f;
    emit(f, "int init_a%d()     /* COMBO */\n", n);
    emit(f, "   {\n");
    emit(f, "   int i;\n\n");
    emit(f, "   i = 0;\n");
    poll_8bit(f, base, 3, true, false);
    // Takes the slowest rate group as it stands now, so that value must be settled before the
    // modules are generated.
    emit(f, "   QXIO_vmeWrUint8(0x%X, %d);   /* slowest rate group */\n", base + 0x10, slowest_active_rg);
    // From here the same site drives the second pass. Both the step and the output file must be
    // set before the first writer is called, as the writers emit to s.f.
    site.part = combo_site::step::init;
    site.f = f;
    for (int i = 0; i < k_combo_channels; ++i) {
        block_rec* c = ch[static_cast<size_t>(i)];
        if (c == nullptr) continue;
        site.i = i;
        // Read afresh for each channel because the site is shared; a value left from the previous
        // channel would otherwise go into this one's register.
        site.rg = rategrp_index(text_at(*c, k_channel_rategrp));
        child_write(*rows[static_cast<size_t>(i)], *c, site);
    }
    emit(f, "   return(OK);\n");
    emit(f, "   }\n\n");
}

}  // namespace chassis_pass

namespace {

// ---- Power-sensing module -----------------------------------------------------------
namespace ptct = fld::PTCT_ORV;

// A gain or ratio into tr1, clamped to its limits when another block drives it.
void ptct_clamped(FILE* f, block_rec& b, int pos, double lo, double hi) {
    // The position is used as a direct index, so it must exist in the block. The result is left in
    // tr1, which the calling routine must have declared and must use before the next value
    // overwrites it.
    const field_rec& fld = b.fields[static_cast<size_t>(pos)];
    const char* v = fld.value.c_str();
    // A value from another block can change while the program runs, so the limits are tested in
    // the generated code: a driven PT_RATIO of 40000 is sent as 30000. A value not driven from
    // outside is copied as it is, with no limit test.
    const bool driven = fld.producer != nullptr && fld.producer->owner != &b;
    if (driven) {
        const std::string rmax = rclookup(hi), rmin = rclookup(lo);
        emit(f, "   if (REAL_GTR(%s,%s)) tr1=%s;\n", v, rmax.c_str(), rmax.c_str());
        emit(f, "   else if (REAL_LES(%s,%s)) tr1=%s;\n", v, rmin.c_str(), rmin.c_str());
        emit(f, "   else tr1 = %s;\n", v);
    } else {
        emit(f, "   tr1 = %s;\n", v);
    }
}

// The configuration writers of PT/CT channel c (1 or 2) of the module in `slot`,
// with its register window at `w`.
void gen_ptct_config_writers(block_rec& b, int slot, int c, unsigned long w) {
    // Splits one channel's configuration into three routines: voltage gains, range and filters;
    // current gains; and the byte settings. All offsets are relative to w, so the same tables
    // serve both channels.
    FILE* f = output_streams.tmp_rt_v;
    const char* comment = "\n/* Memory writes to PwrNet brd's cnfg/tune variables */\n";
    // One register: the field position in the block, the offset from the window, the name for the
    // generated comment, and the limits for a driven value.
    struct real_reg {
        int pos;
        unsigned long offset;
        const char* name;
        double lo, hi;
    };
    const real_reg first[] = {{ptct::LC_K0, 0x40, "LC_K0", 0.0001, 1.0},
                              {ptct::PT_A_GAIN, 0x44, "PT_A_GAIN", 0.5, 1.5},
                              {ptct::PT_B_GAIN, 0x48, "PT_B_GAIN", 0.5, 1.5},
                              {ptct::PT_C_GAIN, 0x4C, "PT_C_GAIN", 0.5, 1.5},
                              {ptct::PT_RATIO, 0x50, "PT_RATIO", 1.0, 30000.0}};
    // The current registers are 8 bytes apart, unlike the voltage ones, which are 4 apart, so the
    // offsets are listed rather than computed.
    const real_reg second[] = {{ptct::CT_A_GAIN, 0x58, "CT_A_GAIN", 0.5, 1.5},
                               {ptct::CT_B_GAIN, 0x60, "CT_B_GAIN", 0.5, 1.5},
                               {ptct::CT_C_GAIN, 0x68, "CT_C_GAIN", 0.5, 1.5},
                               {ptct::CT_RATIO, 0x70, "CT_RATIO", 1.0, 30000.0}};
    emit(f, "%s", comment);
    // Routines are numbered through the module: channel 1 has 1, 2 and 3, channel 2 has 4, 5 and
    // 6. The module's configs routine and the extern lines use the same formula, and all must
    // change together.
    emit(f, "void pwrnet%d_ptct_%dconfg()\n", slot, 3 * c - 2);
    emit(f, "{\n");
    emit(f, "   REAL tr1;\n\n");
    for (const real_reg& r : first) {
        (void)gen_text(b, r.pos);
        ptct_clamped(f, b, r.pos, r.lo, r.hi);
        emit(f, "   QXIO_vmeWrReal1616(0x%lX,CONVERTTO1616(tr1));     /* %s */\n", w + r.offset, r.name);
    }
    emit(f, "   QXIO_vmeWrUint8(0x%lX,%s);                   /* PT_HW_RNG */\n", w + 0x1B6,
         gen_text(b, ptct::PT_HW_RNG).c_str());
    // The limits are 0 because nothing reads them: the loop below writes the filter values
    // directly, without tr1 or a limit test.
    const real_reg filters[] = {{ptct::PTA_F_TMP, 0x84, "PTA_F_TMP", 0, 0},
                                {ptct::PTB_F_TMP, 0x88, "PTB_F_TMP", 0, 0},
                                {ptct::PTC_F_TMP, 0x8C, "PTC_F_TMP", 0, 0},
                                {ptct::PF_F_TMP, 0x90, "PF_F_TMP", 0, 0}};
    for (const real_reg& r : filters)
        emit(f, "   QXIO_vmeWrReal1616(0x%lX,CONVERTTO1616(%s));     /* %s */\n", w + r.offset, gen_text(b, r.pos).c_str(),
             r.name);
    emit(f, "}\n\n");
    emit(f, "%s", comment);
    emit(f, "void pwrnet%d_ptct_%dconfg()\n", slot, 3 * c - 1);
    emit(f, "{\n");
    emit(f, "   REAL tr1;\n\n");
    for (const real_reg& r : second) {
        (void)gen_text(b, r.pos);
        ptct_clamped(f, b, r.pos, r.lo, r.hi);
        emit(f, "   QXIO_vmeWrReal1616(0x%lX,CONVERTTO1616(tr1));     /* %s */\n", w + r.offset, r.name);
    }
    emit(f, "}\n\n");
    emit(f, "%s", comment);
    // Holds byte writes alone, so no tr1 is declared, unlike the two routines before it.
    emit(f, "void pwrnet%d_ptct_%dconfg()\n", slot, 3 * c);
    emit(f, "{\n");
    const struct {
        int pos;
        unsigned long offset;
        const char* name;
    } bytes[] = {{ptct::LINE_CFIG, 0x1B4, "LINE_CFIG"},
                 {ptct::PHASE_3, 0x1B5, "PHASE_3"},
                 {ptct::SMPL_TYPE, 0x1B7, "SMPL_TYPE"},
                 {ptct::ROT_TYPE, 0x1B8, "RotationType"},
                 {ptct::SYS_FREQ, 0x1B9, "SystemFrequency"}};
    for (const auto& r : bytes)
        emit(f, "   QXIO_vmeWrUint8(0x%lX,%s); /* %s */\n", w + r.offset, gen_text(b, r.pos).c_str(), r.name);
    emit(f, "}\n\n");
}

// Data goes the other way from the configuration writers: the module's unit codes are read into
// the block. The field texts stand left of an assignment, so they must name something assignable.
// The extern line is written here, whereas those of the configuration routines come later from the
// module generator.
void gen_ptct_units_reader(block_rec& b, int slot, int c, unsigned long w) {
    FILE* f = output_streams.tmp_rt_v;
    emit(f, "\n/* Memory writes to PwrNet brd's cnfg/tune variables */\n");
    emit(f, "void pwrnet%d_ptct%d_units()\n", slot, c);
    emit(f, "   {\n");
    emit(f, "   %s = QXIO_vmeRdUint8(0x%lX);     /* PT_UNITS */\n", gen_text(b, ptct::PT_UNITS).c_str(), w + 0x11BA);
    emit(f, "   %s = QXIO_vmeRdUint8(0x%lX);     /* CT_UNITS */\n", gen_text(b, ptct::CT_UNITS).c_str(), w + 0x11BB);
    emit(f, "   %s = QXIO_vmeRdUint8(0x%lX);     /* PWR_UNITS */\n", gen_text(b, ptct::PWR_UNITS).c_str(), w + 0x11BC);
    emit(f, "   }\n\n");
    emit(output_streams.tmp_hdr, "extern void pwrnet%d_ptct%d_units();\n", slot, c);
}

bool binding(const ostrl_site& s) { return s.part == ostrl_site::step::bind; }

// A bias output or a load-sharing block: bound to the module's base.
void bind_to_module(block_rec& c, const ostrl_site& s) { bind_channel(c, s.base, 0, 0, 0, s.chassis); }

// Counts blocks by kind while binding, so that the module generator can refuse duplicates
// afterwards. In the init step it writes nothing.
int pmn_block(block_rec& b, ostrl_site& s, int kind) {
    if (binding(s)) {
        bind_to_module(b, s);
        ++s.pmn_counts[kind];
    }
    return 0;
}

}  // namespace

// The writers of the power-sensing module's channels.
namespace orv_ostrl {

// Binding gives the channel its register window and writes its routines; the init step writes the
// module's single configuration call. The rate group check made while binding is what lets one
// rate group write serve both channels.
int ptct(block_rec& c, ostrl_site& s) {
    namespace ostrl = fld::ORV_OSTRL;
    const int channel = s.pos - ostrl::PT_CT_1 + 1;  // PT_CT_1 and PT_CT_2 are channels 1 and 2
    if (!binding(s)) {
        // Positions beyond PT_CT_2 have no configuration routines, and the flag keeps a second
        // channel from repeating the call. With both channels present, PT_CT_1 writes the lines
        // and PT_CT_2 returns here.
        if (s.pos > ostrl::PT_CT_2 || s.configs_called) return 0;
        // The first configured channel loads the group and every channel's configuration.
        s.configs_called = true;
        emit(s.f, "   QXIO_vmeWrUint8(0x%lX,%d); /* PTCT_ORV RATEGRP */\n", static_cast<unsigned long>(s.base) + 0x3E, s.rg);
        emit(s.f, "   pwrnet%d_ptct_configs();\n", s.slot);
        return 0;
    }
    // Windows are 0x180 bytes apart: channel 1 starts at the module base, channel 2 at base +
    // 0x180.
    const unsigned long w = s.base + 0x180ul * static_cast<unsigned long>(channel - 1);
    bind_channel(c, static_cast<unsigned>(w), 0, 0, s.n, s.chassis);
    // Set after bind_channel() so that these values stand whatever the binding stored in the same
    // entries.
    c.work[io_board_kind] = 0;
    c.work[io_chassis_slot] = s.slot;
    io_slot_map.power_channel[s.slot] = &c;
    const int rg = rategrp_index(text_at(c, k_channel_rategrp));
    // A negative first_ptct_rg means no channel has been seen yet. The first one sets the group
    // and each later one must match it, or the run ends.
    if (s.first_ptct_rg >= 0 && rg != s.first_ptct_rg) {
        con_error("\n\n\n\n");
        con_error("ERROR:  in PTCT block %s, both channels must\n", type_of(c));
        con_error("        be in the same RateGroup;\n");
        con_error("\n\n\n\n");
        coder_exit(2);
    }
    if (s.first_ptct_rg < 0) s.first_ptct_rg = rg;
    if (s.pos <= ostrl::PT_CT_2) {
        s.ptct_present[channel] = true;
        // Channel 1 sets value 2 and channel 2 value 4, so both together give 6; bit 0 stays
        // clear. ptct_present is likewise indexed from 1.
        io_slot_map.power_channels_present[s.slot] |= 1u << channel;
        gen_ptct_config_writers(c, s.slot, channel, w);
        gen_ptct_units_reader(c, s.slot, channel, w);
    }
    return 0;
}

// The rate group register is fixed for this block type, base + 0x24 here and base + 0x34 for
// ao_vb, and does not depend on the field position.
int ao_sb(block_rec& c, ostrl_site& s) {
    if (binding(s))
        bind_to_module(c, s);
    else
        emit(s.f, "   QXIO_vmeWrUint8(0x%lX,%d);\n", static_cast<unsigned long>(s.base) + 0x24, s.rg);
    return 0;
}

int ao_vb(block_rec& c, ostrl_site& s) {
    if (binding(s))
        bind_to_module(c, s);
    else
        emit(s.f, "   QXIO_vmeWrUint8(0x%lX,%d);\n", static_cast<unsigned long>(s.base) + 0x34, s.rg);
    return 0;
}

// The last argument is the index into pmn_counts, so each of the three types needs its own number.
int pmn_vorb(block_rec& b, ostrl_site& s) { return pmn_block(b, s, 0); }
int pmn_gen(block_rec& b, ostrl_site& s) { return pmn_block(b, s, 1); }
int pmn_util(block_rec& b, ostrl_site& s) { return pmn_block(b, s, 2); }

}  // namespace orv_ostrl

namespace chassis_pass {

// Binds the channels first, which also writes the per-channel routines, then checks for
// duplicates, writes the routine that calls them, and last writes init_a<n>(). The second pass
// needs the flags and the rate group check of the first, so the order matters.
void gen_orv_ostrl_module(block_rec& m, int slot, int chassis) {
    output_streams_t& o = output_streams;
    const int n = module_number(m);
    const unsigned base = module_base(n);
    namespace ostrl = fld::ORV_OSTRL;
    // Indexed by field position itself, not by a channel number, so PMNVORB must remain the
    // highest position the loop below visits.
    block_rec* fields[ostrl::PMNVORB + 1] = {};
    const child_row* rows[ostrl::PMNVORB + 1] = {};
    ostrl_site site;
    site.base = base;
    site.n = n;
    site.slot = slot;
    site.chassis = chassis;
    for (int pos = ostrl::PT_CT_1; pos <= ostrl::PMNVORB; ++pos) {
        block_rec* c = slot_block(field_at(m, pos));
        if (c == nullptr) continue;
        fields[pos] = c;
        const child_row* row = find_child("ORV_OSTRL", type_of(*c));
        if (row == nullptr || row->write.call == nullptr || !child_takes_field(*row, pos)) unknown_module_channel(*c);
        rows[pos] = row;
        site.pos = pos;
        child_write(*row, *c, site);
    }
    // Checked after the loop, when all blocks are counted. Different PMN types may stand together;
    // two of one type end the run.
    for (int count : site.pmn_counts)
        if (count > 1) {
            con_error("ERROR:  in Orvant Chassis - More than 1 blk of the same PMN blk type\n");
            con_error("        Only allowed one block of each PMN block type");
            con_error("\n\n\n\n");
            coder_exit(2);
        }
    bind_fault_block(slot_block(field_at(m, ostrl::FAULT)), base, n, io_module_power, chassis);

    // The configuration routine calls the writers of the channels that exist.
    const bool* ptct_present = site.ptct_present;
    // The init step calls pwrnet<slot>_ptct_configs() for these same two positions, so the call
    // and its definition appear together or not at all.
    const bool any_ptct = ptct_present[1] || ptct_present[2];
    if (any_ptct) {
        // The routines called here were already written to this stream while binding. With channel
        // 2 alone the body calls 4, 5 and 6; with both channels, 1 to 6.
        emit(o.tmp_rt_v, "void pwrnet%d_ptct_configs()\n", slot);
        emit(o.tmp_rt_v, "{\n");
        for (int c = 1; c <= 2; ++c)
            if (ptct_present[c])
                for (int k = 3 * c - 2; k <= 3 * c; ++k) emit(o.tmp_rt_v, "   pwrnet%d_ptct_%dconfg();\n", slot, k);
        emit(o.tmp_rt_v, "}\n\n");
        emit(o.tmp_hdr, "extern void pwrnet%d_ptct_configs();\n", slot);
        for (int c = 1; c <= 2; ++c)
            if (ptct_present[c])
                for (int k = 3 * c - 2; k <= 3 * c; ++k) emit(o.tmp_hdr, "extern void pwrnet%d_ptct_%dconfg();\n", slot, k);
    }

    emit(f_iolock_broadcast.f, "   QXIO_vmeWrUint8(0x%X, state);\n", base + 0x0A);
    emit(f_mft_broadcast.f, "   QXIO_vmeWrUint8(0x%lX,0);\n", static_cast<unsigned long>(base + 0xF000));
    emit(f_key_broadcast.f, "   QXIO_vmeWrUint16(0x%lX,key);\n", static_cast<unsigned long>(base + 0x14));
    emit(f_reset_orvant_modules.f, "   QXIO_vmeWrUint8(0x%X, 0xFF);\n", base + 0x04);
    emit(f_reset_orvant_modules.f, "   QXIO_vmeWrUint8(0x%X, 0);\n", base + 0xE000);
    module_start_call(n, "    /* ORVANT OSTRELL */", chassis, slot);

    FILE* f = f_mod_init.f;
    const unsigned long lbase = base;
    emit(f, "int init_a%d()     /* ORVANT OSTRELL */\n", n);
    emit(f, "   {\n");
    emit(f, "   int i;\n\n");
    emit(f, "   i = 0;\n");
    poll_8bit(f, base, 1, false, true);
    site.part = ostrl_site::step::init;
    site.f = f;
    // Ends at AO_2, not at PMNVORB as the binding loop does: blocks at later positions are bound
    // but get no start-up lines.
    for (int pos = ostrl::PT_CT_1; pos <= ostrl::AO_2; ++pos) {
        block_rec* c = fields[pos];
        if (c == nullptr) continue;
        site.pos = pos;
        site.rg = rategrp_index(text_at(*c, k_channel_rategrp));
        child_write(*rows[pos], *c, site);
    }
    // Written once per module, after the start-up lines of all its channels, whichever channels
    // are present.
    emit(f, "   QXIO_vmeWrUint8(0x%lX,1); /* Hold LON chip in reset */\n", lbase + 0x3000);
    emit(f, "   return(OK);\n");
    emit(f, "   }\n\n");
}

}  // namespace chassis_pass
