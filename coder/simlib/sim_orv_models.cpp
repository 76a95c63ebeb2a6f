// Models of the Orvant II chassis modules in the simulation library: the module
// fault variable and watchdog word of each module, and per channel block the
// registers its I/O code uses, the host points and the model routine call that
// converts between them each step.
#include <algorithm>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "simlib/sim_can_models.h"
#include "simlib/sim_lib.h"
#include "simlib/sim_orv_models.h"
#include "core/blocktree.h"
#include "core/child_types.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "io/orv_frame.h"
#include "template_fields.h"

namespace {
std::string tname(const block_rec& b) { return b.tmpl != nullptr ? std::string(b.tmpl->name) : std::string(); }

field_rec* field_named(block_rec& b, const char* name) {
    for (field_rec& f : b.fields)
        if (f.name == name) return &f;
    return nullptr;
}

// The text a model call passes for a template field: the producer's C reference
// when the field is connected, else its constant printed with "%g".
std::string arg(block_rec& b, const char* name) {
    const field_rec* f = field_named(b, name);
    if (f == nullptr) return "0";
    if (is_connected(*f)) return f->value;
    return format_text("%g", rc_value(f->value));
}

unsigned long word(const block_rec& b, int w) { return static_cast<unsigned long>(static_cast<unsigned int>(b.work[w])); }

const char* fault_arg(const std::string& fault) { return fault.c_str(); }

// ---- Channels of the analog combo module -------------------------------------------
// W is the module's bus base (work word 0), c the channel index (work word 2).

unsigned long ai_data_register(const block_rec& b) {
    return word(b, io_address) + k_reg_ai_data + 14ul * word(b, io_channel);
}

void gen_sim_Ai_420_Orv(block_rec& b, const std::string& fault) {
    const std::string gain = arg(b, "GAIN"), offset = arg(b, "OFFSET"), lo = arg(b, "VAL_LO"), hi = arg(b, "VAL_HI");
    const unsigned long r = ai_data_register(b);
    declare_sim_reg16(r, 1);
    add_sim_io_point("in1", 1, r, 0, b, "", "", b.work[io_channel] + 1, "", 0);
    emit(sim_input_stream(), "   Ai_420_Orv(%s, %s, %s, %s, %s, (uint16 *)wx%1lX, *%s);\n", "in1", gain.c_str(),
         offset.c_str(), lo.c_str(), hi.c_str(), r, fault_arg(fault));
}

void gen_sim_Ai_Cj_Orv(block_rec& b, const std::string& fault) {
    const std::string units = arg(b, "TEMP_UNITS"), gain = arg(b, "GAIN"), offset = arg(b, "OFFSET");
    const unsigned long r = ai_data_register(b);
    const int number = b.work[io_channel] + 1;
    declare_sim_reg16(r, 1);
    add_sim_io_point("in1", 1, r, 0, b, "", "", number, "", 0);
    add_sim_io_point("in2", 1, r, 1, b, "1", "Model Variable Units (0=C,1=F)", number, "UNITS", 0);
    emit(sim_input_stream(), "   Ai_Cj_Orv(%s, %s, (int)*%s, %s, %s, (uint16 *)wx%1lX, *%s);\n", "in1", units.c_str(),
         "in2", gain.c_str(), offset.c_str(), r, fault_arg(fault));
}

// Speed channel c (DSS_1, DSS_2): the frequency range the application writes, and
// the period, derivative, derivative-speed and status registers it reads.
void gen_sim_TSS_Orv(block_rec& b, const std::string& fault) {
    const std::string max = arg(b, "MAX_SPEED"), gear = arg(b, "GEAR_RATIO"), teeth = arg(b, "NUM_TEETH");
    const bool second = b.work[io_channel] == 1;
    const unsigned long w = word(b, io_address);
    const unsigned long f = w + (second ? 0x88ul : 0x82ul), s = w + (second ? 0x1272ul : 0x125Eul);
    declare_sim_reg16(f, 2);
    for (unsigned long off : {0ul, 2ul, 4ul, 6ul, 8ul, 10ul, 16ul}) declare_sim_reg16(s + off, 1);
    const int number = b.work[io_channel] + 1;
    add_sim_io_point("in1", 1, s, 0, b, "", "Speed", number, "", 0);
    add_sim_io_point("in2", 1, s + 4, 0, b, "", "Derivative", number, "DERIV", 0);
    emit(sim_input_stream(),
         "   TSS_Orv(%s, %s, %s, %s, %s, (uint16 *)wx%1lX, (uint16 *)wx%1lX, (uint16 *)wx%1lX, (uint16 *)wx%1lX, "
         "(uint16 *)wx%1lX, (uint16 *)wx%1lX, (uint16 *)wx%1lX, (uint16 *)wx%1lX, *%s);\n",
         "in1", "in2", max.c_str(), gear.c_str(), teeth.c_str(), f, s, s + 2, s + 4, s + 6, s + 8, s + 10, s + 16,
         fault_arg(fault));
}

// Thermocouple and RTD inputs: the value and the host's units on one register.
void gen_sim_Ai_Tc_Orv(block_rec& b, const std::string& fault) {
    const std::string units = arg(b, "TEMP_UNITS"), type = arg(b, "TC_TYPE"), gain = arg(b, "GAIN"),
                      offset = arg(b, "OFFSET");
    const unsigned long r = ai_data_register(b);
    const int number = b.work[io_channel] + 1;
    declare_sim_reg16(r, 1);
    add_sim_io_point("in1", 1, r, 0, b, "", "", number, "", 0);
    add_sim_io_point("in2", 1, r, 1, b, "1", "Model Variable Units (0=C,1=F)", number, "UNITS", 0);
    emit(sim_input_stream(), "   Ai_Tc_Orv(%s, %s, (int)*%s, %s, %s, %s, (uint16 *)wx%1lX, *%s);\n", "in1", units.c_str(),
         "in2", type.c_str(), gain.c_str(), offset.c_str(), r, fault_arg(fault));
}

void gen_sim_Ai_Rtd_Orv(block_rec& b, const std::string& fault) {
    const std::string units = arg(b, "TEMP_UNITS"), type = arg(b, "RTD_TYPE"), curve = arg(b, "CURVE"),
                      gain = arg(b, "GAIN"), offset = arg(b, "OFFSET");
    const unsigned long r = ai_data_register(b);
    const int number = b.work[io_channel] + 1;
    declare_sim_reg16(r, 1);
    add_sim_io_point("in1", 1, r, 0, b, "", "", number, "", 0);
    add_sim_io_point("in2", 1, r, 1, b, "1", "Model Variable Units (0=C,1=F)", number, "UNITS", 0);
    emit(sim_input_stream(), "   Ai_Rtd_Orv(%s, %s, (int)*%s, %s, %s, %s, %s, (uint16 *)wx%1lX, *%s);\n", "in1",
         units.c_str(), "in2", type.c_str(), curve.c_str(), gain.c_str(), offset.c_str(), r, fault_arg(fault));
}

void gen_sim_Ao_420_Orv(block_rec& b, const std::string& fault) {
    const std::string gain = arg(b, "GAIN"), offset = arg(b, "OFFSET"), v4 = arg(b, "VAL_4"), v20 = arg(b, "VAL_20");
    const unsigned long r = word(b, io_address) + k_reg_ao_data[b.work[io_channel] == 1 ? 1 : 0];
    declare_sim_reg16(r, 2);
    emit(sim_output_stream(), "   Ao_420_Orv(&%s, %s, %s, %s, %s, (uint16 *)wx%1lX, *%s);\n", "out1", gain.c_str(),
         offset.c_str(), v4.c_str(), v20.c_str(), r, fault_arg(fault));
    add_sim_io_point("out1", 2, r, 0, b, "", "", b.work[io_channel] + 1, "", 0);
}

// A CPU-board 4-20 mA input: W = 0xF00000 + 0x100 k, numbered c = k - 1.
void gen_sim_Ai_420_Orv_R5200(block_rec& b, unsigned long w, int c, const std::string& fault) {
    const std::string gain = arg(b, "GAIN"), offset = arg(b, "OFFSET"), lo = arg(b, "VAL_LO"), hi = arg(b, "VAL_HI");
    declare_sim_reg16(w, 1);
    declare_sim_reg16(w + 2, 1);
    add_sim_io_point("in1", 1, w, 0, b, "", "", c, "", 0);
    emit(sim_input_stream(), "   Ai_420_Orv_R5200(%s, %s, %s, %s, %s, (uint16 *)wx%1lX, (uint16 *)wx%1lX, *%s);\n", "in1",
         gain.c_str(), offset.c_str(), lo.c_str(), hi.c_str(), w, w + 2, fault_arg(fault));
}

// A CPU-board 4-20 mA output (c 7 to 10, output c - 6): its word and read-back
// registers, and the host's loop fault.
void gen_sim_Ao_420_Orv_R5200(block_rec& b, unsigned long w, int c, const std::string& fault) {
    const std::string gain = arg(b, "GAIN"), offset = arg(b, "OFFSET"), v4 = arg(b, "VAL_4"), v20 = arg(b, "VAL_20");
    declare_sim_reg16(w, 2);
    declare_sim_reg16(w + 2, 2);
    for (unsigned long off : {4ul, 6ul, 8ul}) declare_sim_reg16(w + off, 1);
    const std::string loop = declare_sim_int(b.cname, "fault");
    add_sim_io_point(loop, 1, w + 8, 0, b, "0", "fault (1=true)", c - 6, "", 1);
    emit(sim_output_stream(),
         "   Ao_420_Orv_R5200(&%s, %s, %s, %s, %s, *%s, (uint16 *)wx%1lX, (uint16 *)wx%1lX, (uint16 *)wx%1lX, "
         "(uint16 *)wx%1lX, (uint16 *)wx%1lX, *%s);\n",
         "out1", gain.c_str(), offset.c_str(), v4.c_str(), v20.c_str(), loop.c_str(), w, w + 2, w + 4, w + 6, w + 8,
         fault_arg(fault));
    add_sim_io_point("out1", 2, w, 0, b, "", "", c - 6, "", 0);
}

// An on-board speed channel (c 1 or 2): the host's speed and derivative, in the
// block's units, into the channel's record in Hz.
void gen_sim_tss_orv_cpu(block_rec& b, unsigned long w, int c) {
    const std::string teeth = arg(b, "NUM_TEETH"), gear = arg(b, "GEAR_RATIO");
    declare_sim_reg16(w, 1);
    declare_sim_reg16(w + 4, 1);
    add_sim_io_point("in1", 1, w, 0, b, "", "Speed", c, "", 0);
    add_sim_io_point("in2", 1, w + 4, 0, b, "", "Derivative", c, "DERIV", 0);
    emit(sim_input_stream(), "   stBzTssData[%d].SpeedHz = *%s * %s * %s / 60.0;\n", c - 1, "in1", teeth.c_str(),
         gear.c_str());
    emit(sim_input_stream(), "   stBzTssData[%d].Deriv = *%s * %s * %s / 60.0;\n", c - 1, "in2", teeth.c_str(),
         gear.c_str());
}

// An actuator output (ACT_1, ACT_2: c 11, 12): the demand in mA that the channel
// code computed, and the host's read-back faults, which the simulation library's
// board turns into a read-back of no current on that side.
void gen_sim_act_orv(block_rec& b, unsigned long w, int c) {
    declare_sim_reg16(w + 4, 1);
    declare_sim_reg16(w + 2, 1);
    declare_sim_reg16(w, 2);
    const std::string src = declare_sim_int(b.cname, "rb_src_fault"), ret = declare_sim_int(b.cname, "rb_ret_fault");
    add_sim_io_point(src, 1, w + 4, 0, b, "0", "source readback fault (1=true)", c - 10, "RB_SRC_FLT", 1);
    add_sim_io_point(ret, 1, w + 2, 0, b, "0", "return readback fault (1=true)", c - 10, "RB_RET_FLT", 1);
    FILE* o = sim_output_stream();
    emit(o, "   %s = stBzActData[%d].MaDemand;\n", "out1", c - 11);
    emit(o, "   *(uint16 *)wx%1lX = *%s;\n", w + 2, ret.c_str());
    emit(o, "   *(uint16 *)wx%1lX = *%s;\n", w + 4, src.c_str());
    add_sim_io_point("out1", 2, w, 0, b, "", "", c - 10, "", 0);
}

// An engine speed input (DSS_1, DSS_2 at W = 0xF00000 + 0x100 k): the host's speed
// and derivative in the block's units and whether this step brings a new sample.
void gen_sim_Ai_Mpu_Eng(unsigned long w, block_rec& b, const std::string& fault) {
    const std::string teeth = arg(b, "NUM_TEETH");
    const field_rec* unit = field_named(b, "HZ_RPM");
    const bool rpm = unit != nullptr && (unit->value == "\"RPM\"" || unit->value == "RPM");
    for (unsigned long off : {0ul, 2ul, 4ul, 6ul, 8ul}) declare_sim_reg16(w + off, 1);
    add_sim_io_point("in1", 1, w, 0, b, "", "rpm", 0, "", 0);
    add_sim_io_point("in2", 1, w + 4, 0, b, "", "derivative", 0, "DERIV", 0);
    add_sim_io_point("in3", 1, w + 8, 0, b, "1", "New Speed? (0=no)", 0, "NEW_SAMPLE", 1);
    emit(sim_input_stream(),
         "   Ai_Mpu_Eng(%s, %s, %s, %s, %s, (uint16 *)wx%1lX, (uint16 *)wx%1lX, (uint16 *)wx%1lX, (uint16 *)wx%1lX, "
         "(uint16 *)wx%1lX, *%s);\n",
         "in1", "in2", "in3", teeth.c_str(), rpm ? "1" : "0", w, w + 2, w + 4, w + 6, w + 8, fault_arg(fault));
}

// Contact input n (1 to 24) of the CPU board: bit n - 1 of the bank word 0xF00E00
// for inputs 1 to 8, bit n - 9 of 0xF01600 for 9 to 24. The first input of a bank in
// the run declares its word and clears it each step; each input then adds its bit,
// only its own bit, so that a host value other than 0 or 1 cannot reach the others.
bool bank_declared[2] = {false, false};

void gen_sim_bi_orv(block_rec& b, unsigned long w, int c) {
    const int n = c - 12;
    const int bank = n <= 8 ? 0 : 1;
    const unsigned long reg = bank == 0 ? 0xF00E00ul : 0xF01600ul;
    const int bit = bank == 0 ? n - 1 : n - 9;
    add_sim_io_point("in1", 1, w, 0, b, "", "", n, "", 1);
    if (!bank_declared[bank]) {
        bank_declared[bank] = true;
        declare_sim_reg16(reg, 1);
        emit(sim_input_stream(), "   *(uint16 *)wx%1lX=0;\n", reg);
    }
    emit(sim_input_stream(), "   *(uint16 *)wx%1lX+=(((int)(*%s))&0x1)<<%d;\n", reg, "in1", bit);
}

// Relay output c + 1 of the relay board: the relay word's bit, mirrored into W.
void gen_sim_bo_orv(block_rec& b, unsigned long w, int c, const std::string& fault) {
    declare_sim_reg16(w, 2);
    FILE* o = sim_output_stream();
    emit(o, "   if (*%s == 0) //no module fault\n", fault.c_str());
    emit(o, "      %s = (float)*(uint16 *)wx%1lX;\n", "out1", w);
    emit(o, "   else\n");
    emit(o, "      %s= 0;\n", "out1");
    add_sim_io_point("out1", 2, w, 0, b, "", "", c + 1, "", 1);
}

// The relay board's supply input: the host's voltage as the supply monitor's reading.
void gen_sim_ps_bat_orv(block_rec& b, unsigned long w) {
    declare_sim_reg16(w, 1);
    add_sim_io_point("in1", 1, w, 0, b, "24", "", 0, "", 0);
    emit(sim_input_stream(), "   *(uint16 *)wx%1lX=(int)(__max(0,(*%s-1.3536)/0.14881));\n", w, "in1");
}

// The model of a module's channel (its parent line under the module's type); a type
// without one has none.
bool channel_model(const char* module, block_rec& b, orv_model_site& site) {
    const child_row* row = find_child(module, tname(b).c_str());
    if (row == nullptr || row->model.call == nullptr) return false;
    child_model(*row, b, site);
    return true;
}

// The relay board on PB_MOD_1: its supply input and twelve relays.
void gen_sim_orv_ps_rly(block_rec& board, const std::string& fault) {
    const unsigned long wb = 0xF02800ul;
    namespace rly = fld::ORV_PS_RLY;
    static_assert(rly::AI_1 + 3 == rly::BO_1 && rly::AI_1 + 3 * 12 == rly::BO_12);
    orv_model_site site;
    site.fault = fault;
    for (int k = 0; k <= 12; ++k) {
        const size_t pos = static_cast<size_t>(rly::AI_1 + 3 * k);
        if (pos >= board.fields.size()) break;
        block_rec* b = sim_named_block(board.fields[pos].value);
        if (b == nullptr) continue;
        site.k = k;
        site.w = wb + 2ul * static_cast<unsigned long>(k);
        channel_model("ORV_PS_RLY", *b, site);
    }
}

// The module-fault point: the host's value is the fault status word the controller
// code reads and the module's fault variable that every channel model receives.
void gen_sim_modflt_point(block_rec& b, const std::string& fault) {
    const unsigned long r = word(b, io_address) + 6ul;
    declare_sim_reg16(r, 1);
    add_sim_io_point("in1", 1, r, 0, b, "0", "MODFLT_ORV (0=no fault)", 0, "", 1);
    emit(sim_input_stream(), "   *(uint16 *)wx%1lX=(int)(*%s);\n", r, "in1");
    emit(sim_input_stream(), "   *%s = int(*%s);\n", fault.c_str(), "in1");
}

// The module's watchdog status word, played by the host (0 = OK); the model runs
// only on the steps that update the watchdogs.
void gen_sim_watchdog_point(unsigned long a, block_rec& module) {
    declare_sim_reg16(a, 1);
    add_sim_io_point("in1", 1, a, 0, module, "0", "Watchdog Status (0=OK)", 0, "WD", 1);
    emit(sim_input_stream(), "   if (UpdateWatchdogs)\n");
    emit(sim_input_stream(), "      WatchDog(%s,(uint16 *)wx%1lX);\n", "in1", a);
}

// ---- Channels of the power-sensing module ---------------------------------------
// A bias output sends its percentage of the output range as a 16.16 word: the
// model takes it back to the block's input.
void gen_sim_bias_output(block_rec& b, const char* routine, unsigned long first, const std::string& fault) {
    const std::string gain = arg(b, "GAIN"), offset = arg(b, "OFFSET"), lo = arg(b, "VAL_MIN"), hi = arg(b, "VAL_MAX"),
                      type = arg(b, "OUT_TYPE");
    const unsigned long r = word(b, io_address) + first;
    declare_sim_reg16(r, 2);
    declare_sim_reg16(r + 2, 2);
    emit(sim_output_stream(), "   %s(&%s, %s, %s, %s, %s, %s, (uint16 *)wx%1lX, (uint16 *)wx%1lX, *%s);\n", routine, "out1",
         gain.c_str(), offset.c_str(), lo.c_str(), hi.c_str(), type.c_str(), r, r + 2, fault_arg(fault));
    add_sim_io_point("out1", 2, r, 0, b, "", "", 0, "", 0);
}

void gen_sim_Ao_Sb_Orv(block_rec& b, const std::string& fault) { gen_sim_bias_output(b, "Ao_Sb_Orv", 32ul, fault); }
void gen_sim_Ao_Vb_Orv(block_rec& b, const std::string& fault) { gen_sim_bias_output(b, "Ao_Vb_Orv", 48ul, fault); }

// A PT/CT channel (0 or 1): the measurement bank the channel code reads (H, read)
// and the configuration the application writes (L, written), in the model call's
// order, each pair high word first.
struct ptct_model_reg {
    bool high_bank;
    unsigned long offset;
};

std::vector<ptct_model_reg> ptct_call_registers() {
    std::vector<ptct_model_reg> r;
    auto pairs = [&](bool h, unsigned long from, unsigned long to) {
        for (unsigned long o = from; o <= to; o += 4) {
            r.push_back({h, o});
            r.push_back({h, o + 2});
        }
    };
    for (unsigned long o = 0x1BA; o <= 0x1BE; ++o) r.push_back({true, o});
    pairs(true, 0xA4, 0xB4);
    pairs(true, 0xC4, 0xD0);
    pairs(true, 0xDC, 0x10C);
    pairs(true, 0x114, 0x114);
    pairs(true, 0x11C, 0x11C);
    pairs(true, 0x124, 0x130);
    pairs(false, 0x40, 0x50);
    r.push_back({false, 0x1B6});
    pairs(false, 0x58, 0x58);
    pairs(false, 0x60, 0x60);
    pairs(false, 0x68, 0x68);
    pairs(false, 0x70, 0x70);
    pairs(true, 0x134, 0x140);
    for (unsigned long o : {0x1B4ul, 0x1B5ul, 0x1B7ul, 0x1B8ul, 0x1B9ul}) r.push_back({false, o});
    return r;
}

void gen_sim_PtCt(block_rec& b, int channel, const std::string& fault) {
    const unsigned long base = word(b, io_address) & ~0xFFFul;
    const unsigned long l = base + 0x180ul * static_cast<unsigned long>(channel), h = l + 0x1000ul;
    const std::vector<ptct_model_reg> regs = ptct_call_registers();
    std::vector<unsigned long> addr;
    for (const ptct_model_reg& r : regs) addr.push_back((r.high_bank ? h : l) + r.offset);
    // The unit, dead-bus and counter bytes first, then the rest of the measurement
    // bank in ascending order, then the configuration words.
    std::vector<unsigned long> high;
    for (const ptct_model_reg& r : regs)
        if (r.high_bank && r.offset < 0x1BA) high.push_back(h + r.offset);
    std::sort(high.begin(), high.end());
    for (unsigned long o = 0x1BA; o <= 0x1BE; ++o) declare_sim_reg16(h + o, 1);
    for (unsigned long a : high) declare_sim_reg16(a, 1);
    for (const ptct_model_reg& r : regs)
        if (!r.high_bank) declare_sim_reg16(l + r.offset, 2);

    const struct {
        unsigned long offset;
        const char* description;
        const char* suffix;
        int boolean;
    } points[] = {{0xA4, "Frequency (hz)", "FREQUENCY", 0},         {0x1BD, "Deadbus", "DEAD_BUS", 1},
                  {0x128, "Phase (rads", "PHASE", 0},               {0xB4, "Volts (Vrms)", "PT_AVG", 0},
                  {0xD0, "Current (Arms)", "CT_AVG", 0},            {0x10C, "Power (Wrms)", "W_TOTAL", 0},
                  {0x114, "VA (VArms)", "VA_TOTAL", 0},             {0x11C, "VAR (VArms)", "VAR_TOTAL", 0},
                  {0x124, "Power Factor", "PF_TOTAL", 0},           {0x134, "Negative Phase Voltage", "NEGPH_VOLT", 0},
                  {0x138, "Negative Phase Current", "NEGPH_CURR", 0}, {0x13C, "THD Current", "THD_CURR", 0},
                  {0x140, "THD Voltage", "THD_VOLT", 0}};
    int n = 1;
    for (const auto& p : points)
        add_sim_io_point(format_text("in%d", n++), 1, h + p.offset, 0, b, "", p.description, 0, p.suffix, p.boolean);

    FILE* in = sim_input_stream();
    emit(in, "   PtCt(%s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %d,\n", "in1", "in2", "in3", "in4", "in5", "in6",
         "in7", "in8", "in9", "in10", "in11", "in12", "in13", channel);
    size_t i = 0;
    for (int line = 0; line < 9; ++line) {
        emit(in, "   \t\t");
        for (int k = 0; k < (line < 8 ? 10 : 8); ++k) emit(in, "(uint16 *)wx%1lX,", addr[i++]);
        emit(in, "\n");
    }
    emit(in, "   \t\t(uint16 *)wx%1lX,(uint16 *)wx%1lX,(uint16 *)wx%1lX,(uint16 *)wx%1lX,(uint16 *)wx%1lX, *%s);\n",
         addr[i], addr[i + 1], addr[i + 2], addr[i + 3], addr[i + 4], fault_arg(fault));
}

std::string declare_module_fault(block_rec& module) { return declare_sim_int(module.cname, "modFault"); }

unsigned long module_base_of(block_rec& module) {
    const field_rec* f = field_named(module, "MOD_ADDR");
    const long n = f != nullptr ? static_cast<long>(rc_value(f->value)) : 0;
    return 0xF00000ul + static_cast<unsigned long>(n) * 0x10000ul;
}
}  // namespace

void reset_sim_orv_models() { bank_declared[0] = bank_declared[1] = false; }

void gen_sim_orv_combo(block_rec& module) {
    const std::string fault = declare_module_fault(module);
    gen_sim_watchdog_point(module_base_of(module) + 2ul, module);
    // DSS_1, DSS_2, AI_1 to AI_16, AO_1, AO_2 and FAULT: every third field from the second.
    namespace combo = fld::ORV_COMBO;
    static_assert(combo::DSS_1 + 3 * 20 == combo::FAULT);
    orv_model_site site;
    site.fault = fault;
    for (int i = 0; i < 21; ++i) {
        const size_t pos = static_cast<size_t>(combo::DSS_1 + 3 * i);
        if (pos >= module.fields.size()) break;
        block_rec* b = sim_named_block(module.fields[pos].value);
        if (b == nullptr) continue;
        site.k = i;
        channel_model("ORV_COMBO", *b, site);
    }
}

// The CPU board reports no module fault. Its 4-20 mA inputs and outputs, actuator
// outputs, contact inputs, speed and engine speed inputs and relay board are
// modelled: the simulation library's board routines work on the models' registers
// and records. The serial and Modbus ports have no model; the CAN ports have the
// models of their networks.
void gen_sim_cpu_rz5200(block_rec& module) {
    const std::string fault = declare_module_fault(module);
    emit(sim_input_stream(), "   *%s = 0;\n", fault.c_str());
    namespace cpu = fld::CPU_RZ5200;
    static_assert(cpu::DSS_1 + 3 * 44 == cpu::CAN_02);
    orv_model_site site;
    site.fault = fault;
    for (int k = 0; k <= 44; ++k) {
        const size_t pos = static_cast<size_t>(cpu::DSS_1 + 3 * k);
        if (pos >= module.fields.size()) break;
        block_rec* b = sim_named_block(module.fields[pos].value);
        if (b == nullptr) continue;
        site.k = k;
        site.w = 0xF00000ul + 0x100ul * static_cast<unsigned long>(k);
        channel_model("CPU_RZ5200", *b, site);
    }
    // The board's two CAN ports, after its other channels.
    for (const char* port : {"CAN_01", "CAN_02"}) {
        const field_rec* f = field_named(module, port);
        block_rec* b = f != nullptr ? sim_named_block(f->value) : nullptr;
        if (b != nullptr && tname(*b) == "CAN_PORT") gen_sim_can_networks(*b);
    }
}

// A sub-module of the CAN module: its fault variable, the networks of its four
// ports and its fault block. The CAN module has no watchdog word.
void gen_sim_orv_canmod(block_rec& sub) {
    const std::string fault = declare_module_fault(sub);
    namespace canmod = fld::ORV_CANMOD;
    static_assert(canmod::CAN_01 + 3 * 4 == canmod::FLT);
    orv_model_site site;
    site.fault = fault;
    for (size_t pos = canmod::CAN_01; pos <= canmod::FLT && pos < sub.fields.size(); pos += 3) {
        block_rec* b = sim_named_block(sub.fields[pos].value);
        if (b == nullptr) continue;
        site.k = static_cast<int>(pos - canmod::CAN_01) / 3;
        channel_model("ORV_CANMOD", *b, site);
    }
}

void gen_sim_orv_can(block_rec& module) {
    orv_model_site site;
    for (const char* field : {"CAN_MOD1", "CAN_MOD2"}) {
        const field_rec* f = field_named(module, field);
        block_rec* b = f != nullptr ? sim_named_block(f->value) : nullptr;
        if (b != nullptr) channel_model("ORV_CAN", *b, site);
    }
}

// The power-sensing module: its fault variable, its watchdog word, its PT/CT
// channels, bias outputs and fault block; the load-sharing blocks it carries have
// no model.
void gen_sim_orv_ostrl(block_rec& module) {
    const std::string fault = declare_module_fault(module);
    gen_sim_watchdog_point(module_base_of(module) + 2ul, module);
    namespace ostrl = fld::ORV_OSTRL;
    static_assert(ostrl::PT_CT_1 + 7 == ostrl::FAULT);
    orv_model_site site;
    site.fault = fault;
    for (size_t i = 0; i < 8; ++i) {
        const size_t pos = ostrl::PT_CT_1 + i;
        if (pos >= module.fields.size()) break;
        block_rec* b = sim_named_block(module.fields[pos].value);
        if (b == nullptr) continue;
        site.k = static_cast<int>(i);
        // A channel of the module without a model (the load-sharing blocks) has none;
        // a block of a type the module does not take cannot be simulated.
        if (channel_model("ORV_OSTRL", *b, site) || find_child("ORV_OSTRL", tname(*b).c_str()) != nullptr) continue;
        con_error("ERROR:  in Orvant Chassis %s: unknown block type", tname(*b).c_str());
        con_error("\n\n\n\n");
        coder_exit(2);
    }
}

// The models of the channels as their parent lines name them.
namespace sim_orv {
void tss(block_rec& b, orv_model_site& s) { gen_sim_TSS_Orv(b, s.fault); }
void ai_420(block_rec& b, orv_model_site& s) { gen_sim_Ai_420_Orv(b, s.fault); }
void ai_tc(block_rec& b, orv_model_site& s) { gen_sim_Ai_Tc_Orv(b, s.fault); }
void ai_rtd(block_rec& b, orv_model_site& s) { gen_sim_Ai_Rtd_Orv(b, s.fault); }
void ai_cj(block_rec& b, orv_model_site& s) { gen_sim_Ai_Cj_Orv(b, s.fault); }
void ao_420(block_rec& b, orv_model_site& s) { gen_sim_Ao_420_Orv(b, s.fault); }
void modflt(block_rec& b, orv_model_site& s) { gen_sim_modflt_point(b, s.fault); }
// A PT/CT channel's number is its place in the module (PT_CT_1 0, PT_CT_2 1).
void ptct(block_rec& b, orv_model_site& s) { gen_sim_PtCt(b, s.k, s.fault); }
void ao_sb(block_rec& b, orv_model_site& s) { gen_sim_Ao_Sb_Orv(b, s.fault); }
void ao_vb(block_rec& b, orv_model_site& s) { gen_sim_Ao_Vb_Orv(b, s.fault); }
// On the CPU board channel c = k - 1 at W = 0xF00000 + 0x100 k; a speed channel is
// numbered from 1.
void cpu_tss(block_rec& b, orv_model_site& s) { gen_sim_tss_orv_cpu(b, s.w, s.k + 1); }
void cpu_mpu_eng(block_rec& b, orv_model_site& s) { gen_sim_Ai_Mpu_Eng(s.w, b, s.fault); }
void cpu_ai_420(block_rec& b, orv_model_site& s) { gen_sim_Ai_420_Orv_R5200(b, s.w, s.k - 1, s.fault); }
void cpu_ao_420(block_rec& b, orv_model_site& s) { gen_sim_Ao_420_Orv_R5200(b, s.w, s.k - 1, s.fault); }
void cpu_act(block_rec& b, orv_model_site& s) { gen_sim_act_orv(b, s.w, s.k - 1); }
void cpu_bi(block_rec& b, orv_model_site& s) { gen_sim_bi_orv(b, s.w, s.k - 1); }
void relay_board(block_rec& b, orv_model_site& s) { gen_sim_orv_ps_rly(b, s.fault); }
// A sub-module of the CAN module has a fault variable of its own.
void canmod(block_rec& b, orv_model_site&) { gen_sim_orv_canmod(b); }
// On the relay board relay c + 1 = k at W = 0xF02800 + 2 k.
void ps_bat(block_rec& b, orv_model_site& s) { gen_sim_ps_bat_orv(b, s.w); }
void bo(block_rec& b, orv_model_site& s) { gen_sim_bo_orv(b, s.w, s.k - 1, s.fault); }
}  // namespace sim_orv
