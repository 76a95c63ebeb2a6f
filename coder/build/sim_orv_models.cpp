// Models of the Orvant II chassis modules in the simulation library: the module
// fault variable and watchdog word of each module, and per channel block the
// registers its I/O code uses, the host points and the model routine call that
// converts between them each step.
#include <string>

#include "blocks/gen_util.h"
#include "build/sim_can_models.h"
#include "build/sim_lib.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/realconst.h"
#include "core/vorev.h"
#include "io/orv_frame.h"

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

// A channel that has no model in the simulation library: a simulated run could
// neither feed it nor take its value, so the build stops naming the block.
void refuse_channel(const block_rec& channel) {
    con_printf("ERROR: The simulation build has no model of the channel %s (type %s); it cannot be simulated.\n",
               channel.name.c_str(), tname(channel).c_str());
    coder_exit(2);
}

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

// The relay board on PB_MOD_1: its supply input and twelve relays.
void gen_sim_orv_ps_rly(block_rec& board, const std::string& fault) {
    const unsigned long wb = 0xF02800ul;
    for (int k = 0; k <= 12; ++k) {
        const size_t pos = static_cast<size_t>(3 * k);
        if (pos >= board.fields.size()) break;
        block_rec* b = sim_named_block(board.fields[pos].value);
        if (b == nullptr) continue;
        const std::string type = tname(*b);
        const unsigned long w = wb + 2ul * static_cast<unsigned long>(k);
        if (type == "BO_ORV")
            gen_sim_bo_orv(*b, w, k - 1, fault);
        else if (type == "PS_BAT_ORV")
            gen_sim_ps_bat_orv(*b, w);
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
    for (int i = 0; i < 21; ++i) {
        const size_t pos = static_cast<size_t>(1 + 3 * i);
        if (pos >= module.fields.size()) break;
        block_rec* b = sim_named_block(module.fields[pos].value);
        if (b == nullptr) continue;
        const std::string type = tname(*b);
        if (type == "AI_420_ORV")
            gen_sim_Ai_420_Orv(*b, fault);
        else if (type == "AI_CJ_ORV")
            gen_sim_Ai_Cj_Orv(*b, fault);
        else if (type == "AO_420_ORV")
            gen_sim_Ao_420_Orv(*b, fault);
        else if (type == "MODFLT_ORV")
            gen_sim_modflt_point(*b, fault);
        else if (type == "TSS_ORV")
            gen_sim_TSS_Orv(*b, fault);
        else if (type == "AI_TC_ORV")
            gen_sim_Ai_Tc_Orv(*b, fault);
        else if (type == "AI_RTD_ORV")
            gen_sim_Ai_Rtd_Orv(*b, fault);
    }
}

// The CPU board reports no module fault. Its 4-20 mA inputs and outputs, contact
// inputs, speed inputs and relay board are modelled: the simulation library's board
// routines work on the models' registers and records. Its actuator outputs and the
// engine speed input are driven by the CPU library's board routines, which have no
// model registers to work on in the simulation library: such a channel stops the
// build. The serial and Modbus ports have no model; the CAN ports have the models
// of their networks.
void gen_sim_cpu_rz5200(block_rec& module) {
    const std::string fault = declare_module_fault(module);
    emit(sim_input_stream(), "   *%s = 0;\n", fault.c_str());
    for (int k = 0; k <= 44; ++k) {
        const size_t pos = static_cast<size_t>(3 * k);
        if (pos >= module.fields.size()) break;
        block_rec* b = sim_named_block(module.fields[pos].value);
        if (b == nullptr) continue;
        const std::string type = tname(*b);
        const unsigned long w = 0xF00000ul + 0x100ul * static_cast<unsigned long>(k);
        if (type == "AI_420_ORV")
            gen_sim_Ai_420_Orv_R5200(*b, w, k - 1, fault);
        else if (type == "TSS_ORV")
            gen_sim_tss_orv_cpu(*b, w, k + 1);
        else if (type == "AO_420_ORV")
            gen_sim_Ao_420_Orv_R5200(*b, w, k - 1, fault);
        else if (type == "BI_ORV")
            gen_sim_bi_orv(*b, w, k - 1);
        else if (type == "ORV_PS_RLY")
            gen_sim_orv_ps_rly(*b, fault);
        else if (type == "AI_MPU_ENG" || type == "ACT_ORV")
            refuse_channel(*b);
    }
    // The board's two CAN ports, after its other channels.
    for (const char* port : {"CAN_01", "CAN_02"}) {
        const field_rec* f = field_named(module, port);
        block_rec* b = f != nullptr ? sim_named_block(f->value) : nullptr;
        if (b != nullptr && tname(*b) == "CAN_PORT") gen_sim_can_networks(*b);
    }
}

// The power-sensing module: its fault variable, its watchdog word and its fault
// block's point. Its measuring and analog output channels have no block code in
// this system (the run ends earlier naming them), so nothing reaches a model; the
// load-sharing blocks it carries have none.
void gen_sim_orv_ostrl(block_rec& module) {
    const std::string fault = declare_module_fault(module);
    gen_sim_watchdog_point(module_base_of(module) + 2ul, module);
    for (size_t i = 0; i < 8; ++i) {
        const size_t pos = i + 1;
        if (pos >= module.fields.size()) break;
        block_rec* b = sim_named_block(module.fields[pos].value);
        if (b == nullptr) continue;
        const std::string type = tname(*b);
        if (type == "MODFLT_ORV") {
            gen_sim_modflt_point(*b, fault);
        } else if (type == "PTCT_ORV" || type == "AO_SB_ORV" || type == "AO_VB_ORV") {
            refuse_channel(*b);
        } else if (type != "PMN_VORB" && type != "PMN_GEN" && type != "PMN_UTIL") {
            con_printf("ERROR:  in Orvant Chassis %s: unknown block type", type.c_str());
            con_printf("\n\n\n\n");
            coder_exit(2);
        }
    }
}
