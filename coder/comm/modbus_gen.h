// The field and block helpers the MODBUS_S (blk_modbus.cpp) and MODBUS_M
// (blk_modbus_m.cpp) generators share.
#pragma once

#include <string>
#include <vector>

struct block_rec;
struct field_rec;

namespace modbus_gen {
inline const char* c(const std::string& s) { return s.c_str(); }
// A field written into generated C as an expression; an empty, unconnected one is refused.
const std::string& expr_text(block_rec& b, field_rec& f);
// Raw member of a repeat instance, no refusal: for "given" tests.
field_rec& raw_member(field_rec& group, int instance, int member);
// A member of a repeat instance that generated C uses as an expression.
const std::string& member_text(block_rec& b, field_rec& group, int instance, int member);
bool given(const field_rec& f);
// A multiplier scales when it is connected or its constant is not exactly 1.0.
bool scales(const field_rec& m);
// Port kind of a port input: 4 when fed by a Modbus serial port block, else 0.
int port_kind(const field_rec& port);
// A constant integer text from `low` to `high` (decimal, or 0x and hexadecimal digits);
// anything else ends the run.
void check_int_text(block_rec& b, field_rec& f, long low, long high);
// The warning of a connected receive-to-transmit delay; under AUTORUN the run ends.
void rxtx_warning(const char* text, const block_rec& b);
// "<name> (<what> <n>)" cut to a 51-character identifier and escaped for the literal.
std::string identifier_literal(const std::string& name, const char* what, int n);
// Refuses more than 200 Modbus ports in a simulation build (`kind` MODBUS_S or MODBUS_M).
void check_sim_ports(const block_rec& b, const char* kind);
// Blocks of one type in ascending order of block name.
std::vector<block_rec*> blocks_by_name(block_rec* root, const char* type);
}  // namespace modbus_gen
