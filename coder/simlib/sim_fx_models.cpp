// Models of the CANopen I/O nodes in the simulation library: for every register
// that a node or point generator read or wrote in the simulation build, the
// register's declaration, one host point and the model statement between the
// host's value and the register. The registers are found by counting back from the
// address of the block's last register (work word sim_reg_base); their number, order
// and kind here are those of the generators in can/fx_node*.cpp.
#include "simlib/sim_fx_models.h"

#include <string>
#include <vector>

#include "core/gen_util.h"
#include "simlib/sim_lib.h"
#include "can/fx_node.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {

std::string tname(const block_rec& b) { return b.tmpl != nullptr ? std::string(b.tmpl->name) : std::string(); }
unsigned long last_register(const block_rec& b) {
    return static_cast<unsigned long>(static_cast<unsigned int>(b.work[fx_sim::sim_reg_base]));
}

// A numeric argument of a model call: the producer's C reference when the field is
// connected, else the constant its text stands for.
std::string number_text(block_rec& b, int pos) {
    const field_rec& f = gen_field(b, pos);
    return is_connected(f) ? f.value : format_text("%g", rc_value(f.value));
}
std::string word(block_rec& b, int pos) { return unquote(gen_field(b, pos).value); }

// A 16-bit input value: its read register, the point and the copy into the register.
void input16(block_rec& b, unsigned long a, const char* def, const std::string& description, const std::string& suffix,
             int boolean) {
    declare_sim_reg16(a, 1);
    add_sim_io_point("in1", 1, a, 0, b, def, description, 0, suffix, boolean);
    emit(sim_input_stream(), "   *wx%1lX = (uint16)*%s;\n", a, "in1");
}

// A message rate: the real's bit pattern, high half at A and low half at A + 2.
void input_rate(block_rec& b, unsigned long a, const std::string& description, const std::string& suffix) {
    declare_sim_reg16(a, 1);
    declare_sim_reg16(a + 2, 1);
    add_sim_io_point("in1", 1, a, 0, b, "0", description, 0, suffix, 0);
    FILE* in = sim_input_stream();
    emit(in, "   iTemp1 = *(int*)%s;\n", "in1");
    emit(in, "   *(uint16 *)wx%1lX = (uint16)(iTemp1>>16);\n", a);
    emit(in, "   *(uint16 *)wx%1lX = (uint16)(iTemp1 & 0xffff);\n", a + 2);
}

// The status values of a node with M data messages: R = 13 + 5 M registers, the
// last at the node's sim_reg_base.
void node_status(block_rec& node, int M) {
    const int R = 13 + 5 * M;
    const unsigned long last = last_register(node);
    if (last == 0) return;  // a node whose code was not written has no registers
    int k = 0;
    auto next = [&] { return last - 16ul * static_cast<unsigned long>(R - 1 - k++); };
    input16(node, next(), "1", "ACTIVE (1=true)", "ACTIVE", 1);
    for (const char* n : {"COMM_FLT_1", "COMM_FLT_2", "NODE_FLT", "NODE_T_ALM"})
        input16(node, next(), "0", std::string(n) + " (1=true)", n, 1);
    input16(node, next(), "25", "NODE_TEMP (Degree C)", "NODE_TEMP", 0);
    for (int m = 1; m <= M; ++m) {
        const std::string s = std::to_string(m);
        input16(node, next(), "1", "NEW_MSG_" + s + " (1=true)", "NEW_MSG_" + s, 1);
        // The rate takes two registers of one slot: A and A + 2 (A + 16 is the next slot).
        input_rate(node, next(), "MSG_" + s + "_RATE (mS)", "MSG_" + s + "_RATE");
        input16(node, next(), "0", "LAST_MSG_" + s + " (mS)", "LAST_MSG_" + s, 0);
    }
    for (const char* n : {"CFG_FAULT", "ID_FAULT"}) input16(node, next(), "0", std::string(n) + " (1=true)", n, 1);
    for (const char* n : {"VENDOR_ID", "PART_NUM", "REV_NUM", "SERIAL_NUM", "NODE_FUNC"}) input16(node, next(), "0", n, n, 0);
    for (int p = 1; p <= 2; ++p)
        for (int m = 1; m <= M; ++m) {
            const std::string n = "DBS_M" + std::to_string(m) + "_P" + std::to_string(p);
            input16(node, next(), "0", n, n, 0);
        }
}

// Each channel field of a node that names a point block of the node's point type,
// with its index from 0; an empty field keeps its index. A block of another type (or
// one whose generator took no registers) has no registers of this node's kind.
void each_channel(block_rec& node, int channels, const char* point_type, void (*point)(int, block_rec&)) {
    for (int k = 1; k <= channels; ++k) {
        block_rec* p = fx_node_channel_block(node, k);
        if (p != nullptr && tname(*p) == point_type && p->work[fx_sim::sim_reg_base] != 0) point(k - 1, *p);
    }
}
}  // namespace

void gen_fx_node_status_sim(block_rec& node) { node_status(node, 2); }
void gen_fx_node_status_sim_bin(block_rec& node) { node_status(node, 1); }

void gen_fx_rtd_sim_point(int i, block_rec& p) {
    const unsigned long fault = last_register(p), raw = fault - 16ul;
    declare_sim_reg16(raw, 1);
    declare_sim_reg16(fault, 1);
    const std::string curve = word(p, fld::FX_RTD::CURVE), ohm = word(p, fld::FX_RTD::OHM_VAL),
                      units = word(p, fld::FX_RTD::UNITS);
    const char* curve_code = curve == "A" || curve == "a" ? "1" : "2";
    const char* ohm_code = ohm == "100" ? "1" : "2";
    const char* units_code = units == "OHMS" || units == "ohms" ? "2" : (units == "F" || units == "f") ? "1" : "0";
    const int c = i + 1;
    add_sim_io_point("in1", 1, raw, 0, p, "", "", c, "", 0);
    add_sim_io_point("in2", 1, raw, 1, p, "1", "Model Variable Units (0=C 1=F 2=ohms)", c, "UNITS", 0);
    add_sim_io_point("in3", 1, fault, 0, p, "0", "FAULT (0=no fault)", 0, "FAULT", 1);
    emit(sim_input_stream(), "   FX_RTD(%s, %s, %s, %s, %s, (int)*%s, %s, %s,(uint16 *)wx%1lX, (uint16 *)wx%1lX);\n",
         "in1", "in3", number_text(p, fld::FX_RTD::GAIN).c_str(), number_text(p, fld::FX_RTD::OFFSET).c_str(),
         units_code, "in2", ohm_code, curve_code, raw, fault);
}

void gen_fx_bin_sim_point(int i, block_rec& p) {
    const unsigned long raw = last_register(p);
    declare_sim_reg16(raw, 1);
    add_sim_io_point("in1", 1, raw, 0, p, "", "", i + 1, "", 1);
    emit(sim_input_stream(), "   FX_BI(%s, %d, (uint16 *)wx%1lX);\n", "in1", i, raw);
}

void gen_fx_tc_sim_point(int i, block_rec& p) {
    const unsigned long fault = last_register(p), cj = fault - 16ul, raw = fault - 32ul;
    const std::string units = word(p, fld::FX_TC::UNITS), type = word(p, fld::FX_TC::TC_TYPE);
    const char* units_code = units == "mV" ? "2" : (units == "F" || units == "f") ? "1" : "0";
    static const char k_types[] = "KJTBENRS";
    int type_code = -1;
    if (type.size() == 1)
        for (int t = 0; t < 8; ++t)
            if (type[0] == k_types[t] || type[0] == k_types[t] - 'A' + 'a') type_code = t;
    declare_sim_reg16(raw, 1);
    declare_sim_reg16(fault, 1);
    declare_sim_reg16(cj, 1);
    const int c = i + 1;
    add_sim_io_point("in1", 1, raw, 0, p, "", "tc value", c, "", 0);
    add_sim_io_point("in2", 1, raw, 1, p, "1", "Model Variable Units (0=C 1=F 2=V)", c, "UNITS", 0);
    add_sim_io_point("in3", 1, fault, 0, p, "0", "FAULT (0=no fault)", 0, "FAULT", 1);
    add_sim_io_point("in4", 1, cj, 0, p, "", "cold junction", c, "", 0);
    emit(sim_input_stream(),
         "   FX_TC(%s, %s, %s, %s, %s, %s, %s, (int)*%s, (uint16 *)wx%1lX, (uint16 *)wx%1lX, (uint16 *)wx%1lX);\n",
         "in1", "in4", "in3", number_text(p, fld::FX_TC::GAIN).c_str(), number_text(p, fld::FX_TC::OFFSET).c_str(),
         units_code, std::to_string(type_code < 0 ? 0 : type_code).c_str(), "in2", raw, fault, cj);
}

void gen_fx_bout_sim_point(int i, block_rec& p) {
    const unsigned long readback = last_register(p), error = readback - 16ul, command = readback + 0x07FFFFF0ul;
    declare_sim_reg16(readback, 1);
    const std::string err = declare_sim_int(block_cname(p), "ReadbackError");
    add_sim_io_point(err, 1, error, 0, p, "0", "READBACK ERROR (1=true)", 0, "READBACK ERROR", 1);
    declare_sim_reg16(command, 2);
    emit(sim_output_stream(), "   FX_BO(&%s, (uint16 *)wx%1lX, (uint16 *)wx%1lX, *%s);\n", "out1", command, readback,
         err.c_str());
    add_sim_io_point("out1", 2, command, 0, p, "", "", i + 1, "", 1);
}

void gen_fx_rtd_8c_sim_points(block_rec& node) {
    each_channel(node, 8, "FX_RTD", gen_fx_rtd_sim_point);
    gen_fx_node_status_sim(node);
}
void gen_fx_bi_16c_sim_points(block_rec& node) {
    each_channel(node, 16, "FX_BIN", gen_fx_bin_sim_point);
    gen_fx_node_status_sim_bin(node);
}
void gen_fx_tc_8c_sim_points(block_rec& node) {
    each_channel(node, 8, "FX_TC", gen_fx_tc_sim_point);
    gen_fx_node_status_sim(node);
}
void gen_fx_bo_16c_sim_points(block_rec& node) {
    each_channel(node, 16, "FX_BOUT", gen_fx_bout_sim_point);
    gen_fx_node_status_sim_bin(node);
}

bool gen_fx_node_sim_points(block_rec& node) {
    const std::string type = tname(node);
    if (type == "FX_RTD_8C")
        gen_fx_rtd_8c_sim_points(node);
    else if (type == "FX_BI_16C")
        gen_fx_bi_16c_sim_points(node);
    else if (type == "FX_TC_8C")
        gen_fx_tc_8c_sim_points(node);
    else if (type == "FX_BO_16C")
        gen_fx_bo_16c_sim_points(node);
    else
        return false;
    return true;
}

bool gen_fx_node_rt_sim_points(block_rec& node) {
    const std::string type = tname(node);
    if (type != "FX_RTD_8C" && type != "FX_BI_16C" && type != "FX_TC_8C" && type != "FX_BO_16C") return false;
    int& listings = node.work[fx_work::node_ntw_count];
    if (listings > 1) {
        --listings;
        return true;
    }
    return gen_fx_node_sim_points(node);
}

void reset_sim_fx_models() { sim_reg_counter = 0; }
