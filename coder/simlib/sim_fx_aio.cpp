// The simulator's side of the analog I/O node (FX_AIO_10C) in a simulation build. The
// node's and its points' code took their simulated registers in a fixed order and
// left the last one's address in the block (sim_reg_base); the maps count back from
// there and must take the same registers in the same order.
#include "simlib/sim_fx_aio.h"

#include <string>

#include "core/gen_util.h"
#include "simlib/sim_lib.h"
#include "can/fx_aio.h"
#include "can/fx_node.h"
#include "core/blocktree.h"
#include "can/can_setup.h"
#include "core/console.h"
#include "core/realconst.h"

namespace {

const char* c(const std::string& s) { return s.c_str(); }

// A numeric field as a model routine's argument: its C reference when connected,
// else the number its text stands for.
std::string number_arg(block_rec& b, int pos) {
    const field_rec& f = gen_field(b, pos);
    if (is_connected(f)) return gen_text(b, pos);
    return format_text("%g", rc_value(f.value));
}

// A 16-bit input of the simulator: its register, its point, its copy into the register.
void input16(block_rec& b, unsigned long a, const char* def, const std::string& description, const std::string& suffix,
             int boolean) {
    declare_sim_reg16(a, 1);
    add_sim_io_point("in1", 1, a, 0, b, def, description, 0, suffix, boolean);
    emit(sim_input_stream(), "   *wx%1lX = (uint16)*%s;\n", a, "in1");
}

}  // namespace

void gen_fx_ai_sim_point(int index, block_rec& p) {
    const unsigned long fault = sim_reg_base_of(p), raw = fault - 16ul;
    declare_sim_reg16(raw, 1);
    declare_sim_reg16(fault, 1);
    const bool current = gen_field(p, fx_ai::CONF).value == "\"CURRENT\"";
    add_sim_io_point("in1", 1, raw, 0, p, "", "", index + 1, "", 0);
    add_sim_io_point("in2", 1, fault, 0, p, "0", "FAULT (0=no fault)", 0, "FAULT", 1);
    emit(sim_input_stream(), "   FX_AI(%s, %s, %s, %s, %s,%s,%s,(uint16 *)wx%1lX, (uint16 *)wx%1lX);\n", "in1", "in2",
         c(number_arg(p, fx_ai::GAIN)), c(number_arg(p, fx_ai::OFFSET)), current ? "1" : "2",
         c(number_arg(p, fx_ai::VAL_MIN)), c(number_arg(p, fx_ai::VAL_MAX)), raw, fault);
}

void gen_fx_ao_sim_point(int index, block_rec& p) {
    const unsigned long fault = sim_reg_base_of(p), readback = fault - 16ul, out = fault - 32ul + k_sim_reg_write_side;
    declare_sim_reg16(out, 2);
    declare_sim_reg16(readback, 1);
    declare_sim_reg16(fault, 1);
    const std::string fv = declare_sim_float(block_cname(p), "fault");
    add_sim_io_point(fv, 1, fault, 0, p, "0", "fault (1=true)", index + 1, "", 1);
    const field_rec& sd = gen_field(p, fx_ao::SD);
    const std::string sd_arg =
        is_connected(sd) ? gen_text(p, fx_ao::SD)
                         : format_text("%d", text_is_true(sd.value) ? 1 : static_cast<int>(rc_value(sd.value)));
    emit(sim_output_stream(),
         "   FX_AO_420(&%s, %s, %s, %s, %s, %s, *%s, (uint16 *)wx%1lX, (uint16 *)wx%1lX, (uint16 *)wx%1lX);\n", "out1",
         c(number_arg(p, fx_ao::GAIN)), c(number_arg(p, fx_ao::OFFSET)), c(number_arg(p, fx_ao::VAL_4)),
         c(number_arg(p, fx_ao::VAL_20)), c(sd_arg), c(fv), out, readback, fault);
    add_sim_io_point("out1", 2, out, 0, p, "", "", index + 1, "", 0);
}

void gen_fx_node_status_sim_aio(block_rec& node) {
    constexpr int R = 28;
    const unsigned long last = sim_reg_base_of(node);
    int k = 0;
    auto next = [&]() { return last - 16ul * static_cast<unsigned long>(R - 1 - k++); };
    auto flag = [&](const std::string& name, const char* def) { input16(node, next(), def, name + " (1=true)", name, 1); };
    auto value = [&](const std::string& name) { input16(node, next(), "0", name, name, 0); };
    flag("ACTIVE", "1");
    for (const char* n : {"COMM_FLT_1", "COMM_FLT_2", "NODE_FLT", "NODE_T_ALM"}) flag(n, "0");
    input16(node, next(), "25", "NODE_TEMP (Degree C)", "NODE_TEMP", 0);
    for (int m = 1; m <= 3; ++m) {
        const std::string M = std::to_string(m);
        flag("NEW_MSG_" + M, "1");
        // The rate is a real: its bit pattern, high half at the register, low half 2 above.
        const unsigned long a = next();
        declare_sim_reg16(a, 1);
        declare_sim_reg16(a + 2ul, 1);
        add_sim_io_point("in1", 1, a, 0, node, "0", "MSG_" + M + "_RATE (mS)", 0, "MSG_" + M + "_RATE", 0);
        emit(sim_input_stream(), "   iTemp1 = *(int*)%s;\n", "in1");
        emit(sim_input_stream(), "   *(uint16 *)wx%1lX = (uint16)(iTemp1>>16);\n", a);
        emit(sim_input_stream(), "   *(uint16 *)wx%1lX = (uint16)(iTemp1 & 0xffff);\n", a + 2ul);
        input16(node, next(), "0", "LAST_MSG_" + M + " (mS)", "LAST_MSG_" + M, 0);
    }
    flag("CFG_FAULT", "0");
    flag("ID_FAULT", "0");
    for (const char* n : {"VENDOR_ID", "PART_NUM", "REV_NUM", "SERIAL_NUM", "NODE_FUNC"}) value(n);
    for (int port = 1; port <= 2; ++port)
        for (int m = 1; m <= 3; ++m) value("DBS_M" + std::to_string(m) + "_P" + std::to_string(port));
}

void gen_fx_aio_10c_sim_points(block_rec& node) {
    for (int k = 0; k < 8; ++k) {
        const int pos = aio10::AI_1 + 3 * k;
        if (pos >= node.field_count()) continue;
        if (block_rec* p = block_named_by(node.fields[static_cast<size_t>(pos)])) gen_fx_ai_sim_point(k, *p);
    }
    for (int k = 0; k < 2; ++k) {
        const int pos = k == 0 ? aio10::AO_1 : aio10::AO_2;
        if (pos >= node.field_count()) continue;
        if (block_rec* p = block_named_by(node.fields[static_cast<size_t>(pos)])) gen_fx_ao_sim_point(k, *p);
    }
    gen_fx_node_status_sim_aio(node);
}
