// The analog combo module and the power-sensing module of the chassis: their channels'
// addresses and their start-up routines.
#include "io/chassis_pass.h"
#include "io/io_chassis.h"

#include "io/orv_driver.h"
#include "io/orv_pressure.h"
#include <cerrno>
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
static_assert(fld::ORV_COMBO::DSS_1 + 3 * (k_combo_channels - 1) == fld::ORV_COMBO::AO_2);
const char* const k_combo_field_names[k_combo_channels] = {
    "DSS_1", "DSS_2", "AI_1", "AI_2", "AI_3", "AI_4", "AI_5", "AI_6", "AI_7", "AI_8",
    "AI_9", "AI_10", "AI_11", "AI_12", "AI_13", "AI_14", "AI_15", "AI_16", "AO_1", "AO_2"};

bool tc_externs_written = false;
bool rtd_externs_written = false;

}  // namespace

namespace chassis_pass {

void unknown_module_channel(const block_rec& ch) {
    con_error("ERROR:  in Orvant Chassis %s: unknown block type", type_of(ch));
    con_error("\n\n\n\n");
    coder_exit(2);
}

void gen_orv_combo_module(block_rec& m, int slot, int chassis) {
    output_streams_t& o = output_streams;
    const int n = module_number(m);
    const unsigned base = module_base(n);
    io_slot_map.module_address[slot] = n << 16;

    std::vector<block_rec*> ch(k_combo_channels, nullptr);
    int types[15] = {};
    for (int i = 0; i < k_combo_channels; ++i) {
        block_rec* c = slot_block(field_at(m, fld::ORV_COMBO::DSS_1 + 3 * i));
        if (c == nullptr) continue;
        ch[static_cast<size_t>(i)] = c;
        const std::string type = type_of(*c);
        // A channel kind only where the module has that kind of channel: its
        // registers follow from its place.
        const bool speed = i <= 1, input = i >= 2 && i <= 16, cold_junction = i == 17, output = i >= 18;
        const bool placed = (type == "TSS_ORV" && speed) || (type == "AO_420_ORV" && output) ||
                            (type == "AI_CJ_ORV" && cold_junction) ||
                            ((type == "AI_420_ORV" || type == "AI_TC_ORV" || type == "AI_RTD_ORV") && input);
        if (!placed) unknown_module_channel(*c);
        if (type == "TSS_ORV") {
            bind_channel(*c, base, io_kind_module_output, i, n, chassis);
        } else if (type == "AI_420_ORV" || type == "AI_TC_ORV" || type == "AI_RTD_ORV" || type == "AI_CJ_ORV") {
            bind_channel(*c, base, io_kind_combo_input, i - 2, n, chassis);
            if (i - 2 < 15) types[i - 2] = type == "AI_420_ORV" ? 1 : type == "AI_TC_ORV" ? 2 : 0;
            if (type == "AI_TC_ORV" && !tc_externs_written) {
                tc_externs_written = true;
                for (const char* line :
                     {"extern const int TCindexOffset[];", "extern const REAL TCindexGain[];",
                      "extern const REAL TCoffset[][64];", "extern const REAL TCgain[][64];",
                      "extern const REAL CJoffset[][64];", "extern const REAL CJgain[][64];",
                      "extern const Uint16 TCHighLimit[];", "extern const Uint16 TCLowLimit[];",
                      "extern const Uint16 TCLowFail[];"})
                    emit(o.tmp_hdr, "%s\n", line);
            }
            if (type == "AI_RTD_ORV" && !rtd_externs_written) {
                rtd_externs_written = true;
                for (const char* line : {"extern const int RTDindexOffset[];", "extern const REAL RTDindexGain[];",
                                         "extern const REAL RTDoffset[][64];", "extern const REAL RTDgain[][64];"})
                    emit(o.tmp_hdr, "%s\n", line);
            }
        } else if (type == "AO_420_ORV") {
            bind_channel(*c, base, io_kind_module_output, i - 18, n, chassis);
        } else {
            unknown_module_channel(*c);
        }
    }
    // AI_1/AI_2 up to AI_9/AI_10 are chosen in pairs of one kind.
    for (int k = 0; k <= 8; k += 2) {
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
    emit(f, "   QXIO_vmeWrUint8(0x%X, %d);   /* slowest rate group */\n", base + 0x10, slowest_active_rg);
    for (int i = 0; i < k_combo_channels; ++i) {
        block_rec* c = ch[static_cast<size_t>(i)];
        if (c == nullptr) continue;
        const std::string type = type_of(*c);
        const int rg = rategrp_index(text_at(*c, k_channel_rategrp));
        unsigned rg_reg = 0;
        if (type == "TSS_ORV") {
            const unsigned j = static_cast<unsigned>(i);
            const field_rec* filt = find_field_in_array(c->fields, "S_FILT");
            emit(f, "   /* TSS_ORV %d */\n", i + 1);
            emit(f, "   if (%s > 8)   /* Set filter constant */\n", filt != nullptr ? filt->value.c_str() : "0");
            emit(f, "      {\n");
            emit(f, "      QXIO_vmeWrUint8(0x%X, 1);   /* Filter is 16ms */\n", base + 0x80 + 6 * j);
            emit(f, "      }\n");
            emit(f, "      else\n");
            emit(f, "      {\n");
            emit(f, "      QXIO_vmeWrUint8(0x%X, 0);   /* Filter is 8 ms */\n", base + 0x80 + 6 * j);
            emit(f, "      }\n");
            rg_reg = base + 0x81 + 6 * j;
        } else if (type == "AO_420_ORV") {
            emit(f, "   /* AO_420_ORV %d */\n", i - 18);
            rg_reg = base + 0x8C + 2 * static_cast<unsigned>(i - 18);
        } else {
            const unsigned k = static_cast<unsigned>(i - 2);
            emit(f, "   /* %s %d */\n", type.c_str(), i - 1);
            if (type == "AI_420_ORV") emit(f, "   QXIO_vmeWrUint8(0x%X, 1);   /* Type is analog input */\n", base + 0x41 + 4 * k);
            rg_reg = type == "AI_CJ_ORV" ? base + 0x7E : base + 0x42 + 4 * k;
        }
        emit(f, "   QXIO_vmeWrUint8(0x%X, %d);   /* Rate Group */\n", rg_reg, rg);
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
    const field_rec& fld = b.fields[static_cast<size_t>(pos)];
    const char* v = fld.value.c_str();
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
    FILE* f = output_streams.tmp_rt_v;
    const char* comment = "\n/* Memory writes to PwrNet brd's cnfg/tune variables */\n";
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
    const real_reg second[] = {{ptct::CT_A_GAIN, 0x58, "CT_A_GAIN", 0.5, 1.5},
                               {ptct::CT_B_GAIN, 0x60, "CT_B_GAIN", 0.5, 1.5},
                               {ptct::CT_C_GAIN, 0x68, "CT_C_GAIN", 0.5, 1.5},
                               {ptct::CT_RATIO, 0x70, "CT_RATIO", 1.0, 30000.0}};
    emit(f, "%s", comment);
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

}  // namespace

namespace chassis_pass {

void gen_orv_ostrl_module(block_rec& m, int slot, int chassis) {
    output_streams_t& o = output_streams;
    const int n = module_number(m);
    const unsigned base = module_base(n);
    namespace ostrl = fld::ORV_OSTRL;
    block_rec* fields[ostrl::PMNVORB + 1] = {};
    int first_ptct_rg = -1;
    bool ptct_present[3] = {};
    int pmn_counts[3] = {};
    for (int pos = ostrl::PT_CT_1; pos <= ostrl::PMNVORB; ++pos) {
        block_rec* c = slot_block(field_at(m, pos));
        if (c == nullptr) continue;
        fields[pos] = c;
        const std::string type = type_of(*c);
        const int channel = pos - ostrl::PT_CT_1 + 1;  // PT_CT_1 and PT_CT_2 are channels 1 and 2
        if (type == "PTCT_ORV") {
            const unsigned long w = base + 0x180ul * static_cast<unsigned long>(channel - 1);
            bind_channel(*c, static_cast<unsigned>(w), 0, 0, n, chassis);
            c->work[io_board_kind] = 0;
            c->work[io_chassis_slot] = slot;
            io_slot_map.power_channel[slot] = c;
            const int rg = rategrp_index(text_at(*c, k_channel_rategrp));
            if (first_ptct_rg >= 0 && rg != first_ptct_rg) {
                con_error("\n\n\n\n");
                con_error("ERROR:  in PTCT block %s, both channels must\n", type.c_str());
                con_error("        be in the same RateGroup;\n");
                con_error("\n\n\n\n");
                coder_exit(2);
            }
            if (first_ptct_rg < 0) first_ptct_rg = rg;
            if (pos <= ostrl::PT_CT_2) {
                ptct_present[channel] = true;
                io_slot_map.power_channels_present[slot] |= 1u << channel;
                gen_ptct_config_writers(*c, slot, channel, w);
                gen_ptct_units_reader(*c, slot, channel, w);
            }
        } else if (type == "AO_SB_ORV" || type == "AO_VB_ORV") {
            bind_channel(*c, base, 0, 0, 0, chassis);
        } else if (type == "PMN_VORB" || type == "PMN_GEN" || type == "PMN_UTIL") {
            bind_channel(*c, base, 0, 0, 0, chassis);
            ++pmn_counts[type == "PMN_VORB" ? 0 : type == "PMN_GEN" ? 1 : 2];
        } else {
            unknown_module_channel(*c);
        }
    }
    for (int count : pmn_counts)
        if (count > 1) {
            con_error("ERROR:  in Orvant Chassis - More than 1 blk of the same PMN blk type\n");
            con_error("        Only allowed one block of each PMN block type");
            con_error("\n\n\n\n");
            coder_exit(2);
        }
    bind_fault_block(slot_block(field_at(m, ostrl::FAULT)), base, n, io_module_power, chassis);

    // The configuration routine calls the writers of the channels that exist.
    const bool any_ptct = ptct_present[1] || ptct_present[2];
    if (any_ptct) {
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
    bool configs_called = false;
    for (int pos = ostrl::PT_CT_1; pos <= ostrl::AO_2; ++pos) {
        block_rec* c = fields[pos];
        if (c == nullptr) continue;
        const std::string type = type_of(*c);
        const int rg = rategrp_index(text_at(*c, k_channel_rategrp));
        if (type == "AO_SB_ORV") {
            emit(f, "   QXIO_vmeWrUint8(0x%lX,%d);\n", lbase + 0x24, rg);
        } else if (type == "AO_VB_ORV") {
            emit(f, "   QXIO_vmeWrUint8(0x%lX,%d);\n", lbase + 0x34, rg);
        } else if (type == "PTCT_ORV" && pos <= ostrl::PT_CT_2 && !configs_called) {
            // The first configured channel loads the group and every channel's configuration.
            configs_called = true;
            emit(f, "   QXIO_vmeWrUint8(0x%lX,%d); /* PTCT_ORV RATEGRP */\n", lbase + 0x3E, rg);
            emit(f, "   pwrnet%d_ptct_configs();\n", slot);
        }
    }
    emit(f, "   QXIO_vmeWrUint8(0x%lX,1); /* Hold LON chip in reset */\n", lbase + 0x3000);
    emit(f, "   return(OK);\n");
    emit(f, "   }\n\n");
}

}  // namespace chassis_pass
