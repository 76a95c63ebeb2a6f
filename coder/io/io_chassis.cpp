/*
 * Writes the I/O start-up part of the generated program for the CPU board and the Orvant II
 * chassis. establish_ioaddressing opens the generated init_io(), walks the block tree for the
 * chassis, and closes the routine after it. The chassis hands the module in each slot to the
 * writer named by its child row, and the CPU board, CAN module and relay board do the same with
 * their own children. The writers leave addresses and channel numbers in the blocks' work words
 * and append lines to several output streams, so the order of the calls is the order of the
 * generated text. Bad input ends the run with a message.
 */
#include "io/io_chassis.h"
#include "io/chassis_pass.h"
#include "io/orv_children.h"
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

// Port block fields read at registration: P_STATUS, FAULT and STATUS of the serial
// types (read by the SIO_PORT names); P_STATUS and FAULT of UDP_P and TCP_P.
namespace serial = fld::SIO_PORT;
// The port registration reads four serial block types through the positions of SIO_PORT. If a
// template moves one of these fields, the build stops here instead of the wrong field being read.
static_assert(serial::P_STATUS == fld::SIO232PORT::P_STATUS && serial::P_STATUS == fld::MOD_PORT::P_STATUS &&
              serial::P_STATUS == fld::MOD232PORT::P_STATUS);
static_assert(serial::FAULT == fld::SIO232PORT::FAULT && serial::FAULT == fld::MOD_PORT::FAULT &&
              serial::FAULT == fld::MOD232PORT::FAULT);

// The block a channel field names (its value is the quoted, escaped block name);
// null when the field names none.
block_rec* named_block(const field_rec& f) {
    const std::string literal = unquote(f.value);
    std::string name;
    for (size_t i = 0; i < literal.size(); ++i) {
        // A backslash is dropped and the character after it is taken as it is, so A\.B becomes
        // A.B. A backslash at the very end has nothing to escape and is kept.
        if (literal[i] == '\\' && i + 1 < literal.size()) ++i;
        name.push_back(literal[i]);
    }
    if (name.empty()) return nullptr;
    block_rec* b = find_block(block_tree_root, name);
    // slot_block answers an unknown name with null; here it ends the run, because a port that the
    // board names has to be registered.
    if (b == nullptr) {
        con_error("ERROR:  in Orvant II CPU_RZ5200 %s: block %s not found\n\n\n\n", f.name.c_str(), name.c_str());
        coder_exit(2);
    }
    return b;
}

// The source UDP port of a UDP_P block: a quoted number from 5001 to 65535; an
// empty choice takes 1025 plus the entry's place in the list once the user agrees.
int udp_source_port(block_rec& b, int entry) {
    // The conditional makes a temporary string, whose life the reference extends to the end of the
    // function. A block without fields gives an empty text; that is not the quoted empty choice,
    // so it fails the check below and ends the run.
    const std::string& text = b.fields.empty() ? std::string() : b.fields[fld::UDP_P::S_PORT].value;
    if (text == "\"\"") {
        con_error("WARNING:  UDP_P PORT# should be between 5001 and \n");
        con_error("     65535.  The USE_DEFAULT selection is obsolete \n");
        con_error("     and will assign PORT# = 1025 + Repeat number.\n");
        continue_prompt();
        // entry counts from 0, so the third entry of the list gets 1025 + 2 = 1027.
        return 1025 + entry;
    }
    long port = 0;
    bool ok = text.size() > 1 && text[0] == '"';
    if (ok) {
        char* end = nullptr;
        errno = 0;
        // Base 0 also takes hexadecimal, so 0x1389 is read as 5001. end still at the start means
        // that no digits were found, and errno reports a number too large for long.
        port = std::strtol(text.c_str() + 1, &end, 0);
        ok = end != text.c_str() + 1 && errno == 0 && port >= 5001 && port <= 65535;
    }
    if (!ok) {
        con_error("\n\n\n\n");
        con_error("ERROR: UDP_P block in %s.S_PORT not valid.\n", b.name.c_str());
        con_error("      Port number must be between 5001 and 65535\n");
        con_error("\n\n\n\n");
        coder_exit(2);
    }
    return static_cast<int>(port);
}

// Registers the serial and Ethernet ports that a CPU_RZ5200 board names and
// declares the remote address tables of the Ethernet ports.
void register_cpu_board_ports(const char*, block_rec* cpu, void*) {
    // The parameters are those of a block walk callback, though this file calls the function
    // directly with the board it has found; the first and last are not used.
    output_streams_t& o = output_streams;
    const char* const comm[2] = {"COMM_1", "COMM_2"};
    for (int k = 0; k < 2; ++k) {
        field_rec* f = find_field_in_array(cpu->fields, comm[k]);
        block_rec* port = f != nullptr ? named_block(*f) : nullptr;
        // A missing COMM field and an empty one are treated alike: the port is not used.
        if (port == nullptr) continue;
        const char* type = type_of(*port);
        if (std::strcmp(type, "SIO232PORT") != 0 && std::strcmp(type, "MOD232PORT") != 0 &&
            std::strcmp(type, "SIO_PORT") != 0 && std::strcmp(type, "MOD_PORT") != 0) {
            con_error("ERROR:  in Orvant II CPU_RZ5200 %s: unknown block type", type);
            con_error("\n\n\n\n");
            coder_exit(2);
        }
        // COMM_1 gives 49 and COMM_2 gives 50. The same number goes to add_port and, as text, into
        // the port's STATUS field, so the two must stay in step.
        const int device_type = 49 + k;
        field_rec* fault = field_at(*port, serial::FAULT);
        add_port(device_type, k, 0, 0, 0, block_cname(*port), field_at(*port, serial::P_STATUS),
                 fault != nullptr ? &fault->value : nullptr, "NA", 1);
        if (field_rec* status = find_field_in_array(port->fields, "STATUS")) status->value = std::to_string(device_type);
    }

    // Follows the highest number that add_port returns for an Ethernet port, which sets the size
    // of the address arrays written at the end.
    int largest = 0;
    bool modbus_tcp_registered = false;
    field_rec* list = nullptr;
    // The search does not stop at a match, so the last field that fits is used. Without one,
    // entries is 0 and the loop below does not run.
    for (field_rec& f : cpu->fields)
        if (f.tfield != nullptr && f.tfield->kind == 1 && f.name == "RPT2") list = &f;
    const int entries = list != nullptr ? static_cast<int>(list->instances.size()) : 0;
    // j counts empty entries too, so the default UDP port depends on the place in the list: with
    // the first entry empty, a port in the second still gets 1026.
    for (int j = 0; j < entries; ++j) {
        block_rec* port = named_block(list->instances[j]);
        if (port == nullptr) continue;
        const char* type = type_of(*port);
        if (std::strcmp(type, "UDP_P") == 0) {
            const int source = udp_source_port(*port, j);
            field_rec* fault = field_at(*port, fld::UDP_P::FAULT);
            const int n = add_port(99, source, 0, 0, 0, block_cname(*port), field_at(*port, fld::UDP_P::P_STATUS),
                                   fault != nullptr ? &fault->value : nullptr, "NA", 1);
            if (n > largest) largest = n;
        } else if (std::strcmp(type, "TCP_P") == 0) {
            field_rec* fault = field_at(*port, fld::TCP_P::FAULT);
            const std::string* fault_text = fault != nullptr ? &fault->value : nullptr;
            const int n = add_port(102, 0, 0, 0, 0, block_cname(*port), field_at(*port, fld::TCP_P::P_STATUS),
                                   fault_text, "NA", 1);
            if (n > largest) largest = n;
            // The first TCP_P block is registered a second time, under 113, and the number from
            // that call becomes TCPModPort. Later TCP_P blocks get the 102 entry alone.
            if (!modbus_tcp_registered) {
                const int m = add_port(113, 0, 0, 0, 0, block_cname(*port), field_at(*port, fld::TCP_P::P_STATUS),
                                       fault_text, "NA", 1);
                emit(o.tmp_hdr, "extern int TCPModPort;\n");
                emit(o.tmp_ram, "int TCPModPort = %d;\n", m);
                modbus_tcp_registered = true;
                modbus_tcp_scan_pending = true;
                if (m > largest) largest = m;
            }
        }
    }
    // The extra element makes the highest port number a valid index: with largest 4 the arrays
    // hold 0 to 4. With no Ethernet port they still have one element, as a C array needs.
    emit(o.tmp_ram, "uint32 PentEthPortIP[%d];\n", largest + 1);
    emit(o.tmp_ram, "int PentEthPortNum[%d];\n", largest + 1);
    emit(o.tmp_hdr, "extern uint32 PentEthPortIP[];\n");
    emit(o.tmp_hdr, "extern int PentEthPortNum[];\n");
    // TCPModPort has to be defined exactly once whichever way the loop went; 0 is its value when
    // the list holds no TCP_P block.
    if (!modbus_tcp_registered) {
        emit(o.tmp_hdr, "extern int TCPModPort;\n");
        emit(o.tmp_ram, "int TCPModPort = 0;\n");
    }
    emit(o.tmp_hdr, "extern int TCPModPortB;\n");
    emit(o.tmp_ram, "int TCPModPortB = 0;\n");
    emit(o.tmp_hdr, "extern int TCPModPortC;\n");
    emit(o.tmp_ram, "int TCPModPortC = 0;\n");
}

}  // namespace

namespace chassis_pass {

// A block without a template gives an empty name and not null, so callers can pass the result
// straight to strcmp.
const char* type_of(const block_rec& b) { return b.tmpl != nullptr ? b.tmpl->name : ""; }

// Only the upper bound is tested, so pos must not be negative. The pointer leads into the block's
// own field array and lasts as long as that array is not resized.
field_rec* field_at(block_rec& b, int pos) { return pos < b.field_count() ? &b.fields[pos] : nullptr; }

// ---- The chassis pass --------------------------------------------------------------

// The block a slot or module field names; null when the field is empty or names no
// block (such a field is skipped).
block_rec* slot_block(const field_rec* f) {
    // Null is accepted so that the result of field_at or find_field_in_array can be passed in
    // without a test.
    if (f == nullptr) return nullptr;
    const std::string literal = unquote(f->value);
    std::string name;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) ++i;
        name.push_back(literal[i]);
    }
    if (name.empty()) return nullptr;
    return find_block(block_tree_root, name);
}

bool is_type(const block_rec* b, const char* type) { return b != nullptr && std::strcmp(type_of(*b), type) == 0; }

// The text of field `pos` for a generated line; empty when the block has no such field.
std::string text_at(block_rec& b, int pos) { return pos < b.field_count() ? b.fields[pos].value : std::string(); }

// MOD_ADDR, the first field of every module type.
constexpr int k_mod_addr = fld::ORV_COMBO::MOD_ADDR;
// module_number reads MOD_ADDR by one position for the module types named here, so that position
// must be the same in them.
static_assert(k_mod_addr == fld::ORV_OSTRL::MOD_ADDR && k_mod_addr == fld::ORV_CAN::MOD_ADDR);

// MOD_ADDR of a module block (the integer part of its value). Values that no chassis
// position can hold are refused before any address is formed from them.
int module_number(block_rec& m) {
    const double v = rc_value(text_at(m, k_mod_addr));
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too; converting it to int would be undefined. The range is wider than the message: a CAN
    // module with 200 passes here and is refused by the address check after the slot walk. A value
    // of 3.9 gives 3.
    if (!(v >= 0.0 && v < 256.0)) {
        con_error("\n\n");
        con_error("Error: in %s:\n", m.name.c_str());
        con_error("MOD_ADDR must be less than 15.\n");
        con_error("\n\n");
        coder_exit(2);
    }
    return static_cast<int>(v);
}

// Modules lie 0x10000 apart: number 3 gives 0xF30000. Number 16 would add 0x100000, a bit already
// set in 0xF00000, and so land on the base of module 0, which is why addresses have to stay below
// the limit tested in gen_orvant_chassis.
unsigned module_base(int n) { return 0xF00000u | (static_cast<unsigned>(n) << 16); }

// Whether the start-up lines report each module through putModInitedStatus: only
// where that routine is written (a 5200-family CPU with the Orvant II chassis).
bool reports_module_status() { return platform_flags.cpu_5200_family != 0 && platform_flags.orvant_ii_platform != 0; }

void bind_channel(block_rec& ch, unsigned address, int kind, int channel, int module, int chassis) {
    // Bases from module_base stay below 0x1000000, so an address within a module fits the int work
    // word unchanged.
    ch.work[io_address] = static_cast<int>(address);
    ch.work[io_board_kind] = kind;
    ch.work[io_channel] = channel;
    ch.work[io_module_address] = module;
    ch.work[io_chassis] = chassis;
    orv_bind(ch);
}

void bind_fault_block(block_rec* fault, unsigned address, int module, int kind, int chassis) {
    // A fault block is optional, so null means that there is nothing to bind. The kind goes into
    // io_module_kind here, not into io_board_kind as for a channel.
    if (fault == nullptr) return;
    fault->work[io_address] = static_cast<int>(address);
    fault->work[io_module_address] = module;
    fault->work[io_module_kind] = kind;
    fault->work[io_chassis] = chassis;
    orv_bind(*fault);
}

// Fail flag, its start-up call and the status report of one module. A module of the
// main chassis declares its own fail flag; the chassis network has no gateway flag for it.
void module_start_call(int n, const char* comment_tail, int chassis, int slot) {
    output_streams_t& o = output_streams;
    if (define_gateway_fail_flag(chassis, slot) == 0) {
        emit(o.tmp_hdr, "extern int _A%d_fail_flag;\n", n);
        emit(o.tmp_rt_v, "int _A%d_fail_flag;\n", n);
    }
    // This line lands in the body of the generated init_io(), which establish_ioaddressing opens
    // before the chassis walk and closes after it; a call outside that span would put the
    // statement outside a function. The routine init_a<n>() itself is written elsewhere under the
    // same n.
    emit(f_init_routines.f, "   _A%d_fail_flag = init_a%d();%s\n", n, n, comment_tail);
    if (reports_module_status()) emit(f_init_routines.f, "   putModInitedStatus(%d, _A%d_fail_flag);\n", n, n);
}

// The polling loop of an 8-bit module's init_a<n>(): wait until the module reports
// ready and its identifier, at most 10 seconds.
void poll_8bit(FILE* f, unsigned base, int id, bool comments, bool braced_fail) {
    // In the simulation no loop head is written, so the braces below form a plain block: it sleeps
    // once, raises i from 0 to 1, does not fail, and the routine goes on.
    if (!simulate_mode) {
        if (comments) {
            emit(f, "   while ((QXIO_vmeRdUint8(0x%X) != 0x%X)   /* Status OK */\n", base + 0x04, 0xAA);
            emit(f, "          || (QXIO_vmeRdUint8(0x%X) != 0x%X))   /* Board ID */\n", base + 0x08, id);
        } else {
            // Gives the same test as the branch above, without the remarks in the generated text.
            // The casts are there because %lX needs an unsigned long.
            emit(f, "   while ((QXIO_vmeRdUint8(0x%lX) != 0x%X)\n", static_cast<unsigned long>(base + 0x04), 0xAA);
            emit(f, "          || (QXIO_vmeRdUint8(0x%lX) != 0x%X))\n", static_cast<unsigned long>(base + 0x08), id);
        }
    }
    emit(f, "      {\n");
    emit(f, "      QXOS_SleepMillisec(10);\n");
    // The old value of i is compared, so the failure comes on pass 1002, when i was 1001: 1002
    // times 10 ms is about 10 seconds. The routine around this text must declare i and set it to
    // 0.
    emit(f, "      if (i++ > 1000)  /* 10 seconds */\n");
    if (braced_fail) {
        emit(f, "         {\n");
        emit(f, "         return(FAIL); /* failed MODULE */\n");
        emit(f, "         }\n");
    } else {
        emit(f, "         return(FAIL); /* failed MODULE */\n");
    }
    emit(f, "      }\n");
}

}  // namespace chassis_pass

namespace {

// ---- CAN module ------------------------------------------------------------------------
namespace canmod = fld::ORV_CANMOD;
// Listing the fields by name keeps the port index p, 0 to 3, independent of how the template
// spaces them.
constexpr int k_canmod_ports[4] = {canmod::CAN_01, canmod::CAN_02, canmod::CAN_03, canmod::CAN_04};

// A named CAN port, network or fault block that does not exist cannot be bound.
block_rec* required_block(block_rec& owner, const field_rec* f) {
    // slot_block returns null both for an empty field and for an unknown name, so the empty case
    // is sorted out first; what is null after that is a wrong name and ends the run.
    if (f == nullptr || unquote(f->value).empty()) return nullptr;
    block_rec* b = slot_block(f);
    if (b == nullptr) {
        con_error("\n\n");
        con_error("Error: in %s:\n", owner.name.c_str());
        con_error("%s names no block of the application: %s\n", f->name.c_str(), unquote(f->value).c_str());
        con_error("\n\n");
        coder_exit(2);
    }
    return b;
}

// The network block of a CAN port in the chassis: the first entry of its network list, which must name one.
block_rec* chassis_port_network(block_rec& port) {
    // A port must have its network here because the network block carries a copy of the port's
    // numbers, and its type decides whether the port counts as real-time.
    block_rec* ntw = port_network(port);
    if (ntw == nullptr) {
        con_error("\n\n");
        con_error("Error: in %s:\n", port.name.c_str());
        con_error("The CAN port names no network.\n");
        con_error("\n\n");
        coder_exit(2);
    }
    return ntw;
}

// The status block a CAN port names; null when it names none. A name that is no block
// of the application ends the run.
block_rec* port_status_block(block_rec& port) {
    const field_rec* f = find_field_in_array(port.fields, "CAN_P_STAT");
    if (f == nullptr || unquote(f->value).empty()) return nullptr;
    block_rec* b = slot_block(f);
    if (b == nullptr) {
        con_error("Error on block: %s.  CAN_P_STAT block must be defined in the CAN_PORT block.\n", port.name.c_str());
        coder_exit(2);
    }
    return b;
}

void set_can_port_words(block_rec& b, int index, int kind, int channel, int slot, int chassis) {
    // The same five words go to the port, its network and its status block, so code that holds one
    // of the three can read the port's number and place without finding the others.
    b.work[can_port_index] = index;
    b.work[can_port_kind] = kind;
    b.work[can_port_channel] = channel;
    b.work[can_port_slot] = slot;
    b.work[can_port_chassis] = chassis;
}

void gen_can_port_define(block_rec& port, int chassis, int n, int sub, int port_index) {
    // The number is read once and raised at the end, so the three blocks and the define agree. In
    // module 4, port 2 of sub-module 1 gets channel 4 * 1 + 2 = 6 and slot word 4 + 1 = 5; as the
    // first chassis port it has number 2 and the name CANPORT_C.
    const int number = next_can_port_index;
    set_can_port_words(port, number, 3, port_index, n + sub, chassis);
    if (block_rec* ntw = chassis_port_network(port)) set_can_port_words(*ntw, number, 3, port_index, n + sub, chassis);
    if (block_rec* st = port_status_block(port))
        set_can_port_words(*st, number, 3, port_index, n + sub, chassis);
    emit(output_streams.tmp_hdr, "#define CANPORT_%c %d\n", 'A' + number, number);
    ++next_can_port_index;
}

void gen_orv_can_buffers(block_rec& m, int chassis) {
    output_streams_t& o = output_streams;
    const int n = module_number(m);
    for (int sub = 0; sub < 2; ++sub) {
        // The two sub-module fields are taken as neighbours, CAN_MOD1 and the position after it.
        // An empty one is skipped, so a module may carry just one.
        block_rec* sm = required_block(m, field_at(m, fld::ORV_CAN::CAN_MOD1 + sub));
        if (sm == nullptr) continue;
        if (simulate_mode) {
            emit(o.tmp_hdr, "extern Uint16 LocRdBuffer%d[];\n", chassis);
            emit(o.tmp_hdr, "extern Uint16 LocWriteBuffer%d[];\n", chassis);
            emit(o.tmp_hdr, "extern Uint16 TxWriteBuffer%d[];\n", chassis);
            emit(o.tmp_ram, "Uint16 LocRdBuffer%d[27];\n", chassis);
            emit(o.tmp_ram, "Uint16 LocWriteBuffer%d[26];\n", chassis);
            emit(o.tmp_ram, "Uint16 TxWriteBuffer%d[27];\n", chassis);
        }
        for (int p = 0; p < 4; ++p) {
            block_rec* port = required_block(*sm, field_at(*sm, k_canmod_ports[p]));
            if (port == nullptr) continue;
            // gen_orvant_chassis tests this count after the slot walk to decide whether the CAN
            // protocol set-up and the chassis task are written.
            ++chassis_can_port_count;
            gen_can_port_define(*port, chassis, n, sub, 4 * sub + p);
        }
    }
    // The simulation build has no CAN board driver to set up (nor its header).
    if (!simulate_mode) emit(f_init_routines.f, "   BoardCanInit(0x%X);\n", module_base(n));
}

void gen_orv_can_module_init(block_rec& sm, int sub, unsigned base, int chassis, int slot, int mod_addr) {
    // A sub-module acts as a module of its own, with its own number and register window. With
    // MOD_ADDR 4, sub-module 1 has number 5, routine init_a5() and registers from 0xF42000, inside
    // the window of module 4. This is why a CAN module takes two consecutive addresses.
    const int n = mod_addr + sub;
    const unsigned sb = base + 0x2000u * static_cast<unsigned>(sub);
    unsigned rt_bits = 0;
    for (int p = 0; p < 4; ++p) {
        block_rec* port = required_block(sm, field_at(sm, k_canmod_ports[p]));
        if (port == nullptr) continue;
        port->work[can_port_slot] = n;
        port->work[can_port_chassis] = chassis;
        block_rec* ntw = chassis_port_network(*port);
        if (is_type(ntw, "RT_CAN_NTW")) {
            // Bit p marks a port on an RT_CAN_NTW network: ports 0 and 2 give 1 + 4 = 5, which
            // init_a<n>() later writes to the board. The table entry records the same for
            // chassis_uses_rt_can, by chassis and by channel 0 to 7, and the bounds test keeps the
            // row inside its eight rows.
            rt_bits |= 1u << p;
            if (chassis >= 0 && chassis < 8) rt_can_port_table[chassis][4 * sub + p] = 1;
        }
    }
    bind_fault_block(required_block(sm, field_at(sm, canmod::FLT)), sb, n, io_module_can, chassis);

    // Each stream gathers the body of a different generated routine, so one sub-module adds its
    // lines to several routines here. The key is written only where the start-up call left the
    // fail flag at OK.
    emit(f_iolock_broadcast.f, "   QXIO_vmeWrUint16(0x%X, state);\n", sb + 0x0A);
    emit(f_key_broadcast.f, "   if (_A%d_fail_flag == OK)\n", n);
    emit(f_key_broadcast.f, "   {\n");
    emit(f_key_broadcast.f, "      QXIO_vmeWrUint16(0x%X, key);\n", sb + 0x14);
    emit(f_key_broadcast.f, "   }\n");
    emit(f_reset_orvant_modules.f, "   QXIO_vmeWrUint16(0x%X, 0xFF);\n", sb + 0x04);
    emit(f_reset_orvant_modules.f, "   QXIO_vmeWrUint16(0x%X, 0);\n", base + 0xC000);
    // Writes the call, while the text below writes the routine it calls. Both build the name from
    // n, and a mismatch would show up only when the generated program is linked.
    module_start_call(n, "   /* ORV_CAN Sub-module */", chassis, slot);

    FILE* f = f_mod_init.f;
    emit(f, "int init_a%d()     /* ORV_CAN */\n", n);
    emit(f, "{\n");
    emit(f, "   int i;\n\n");
    emit(f, "   i = 0;\n");
    // Works like poll_8bit but with 16-bit reads at the sub-module's own base. Without the loop
    // head, the simulation passes the braces once and goes on to the two writes.
    if (!simulate_mode) {
        emit(f, "   while ((QXIO_vmeRdUint16(0x%X) != 0x%X)      /* Status OK */\n", sb + 0x04, 0xAA);
        emit(f, "          || (QXIO_vmeRdUint16(0x%X) != 0x%X))   /* Board ID */\n", sb + 0x08, 4);
    }
    emit(f, "   {\n");
    emit(f, "      QXOS_SleepMillisec(10);\n");
    emit(f, "      if (i++ > 1000)  /* 10 seconds */\n");
    emit(f, "         return(FAIL); /* failed MODULE */\n");
    emit(f, "   }\n\n");
    emit(f, "   QXIO_vmeWrUint16(0x%X, 0x%X);   /* RT port config bits */\n", sb + 0x12, rt_bits);
    // The value is fixed into the generated text at this moment, so the slowest rate group must be
    // settled before the chassis walk starts.
    emit(f, "   QXIO_vmeWrUint16(0x%X, %d);    /* slowest rate group */\n", sb + 0x10, slowest_active_rg);
    emit(f, "   return(OK);\n");
    emit(f, "}\n\n");
}

void gen_orv_can_module(block_rec& m, int slot, int chassis) {
    const int n = module_number(m);
    const unsigned base = module_base(n);
    // The number is stored shifted by 16 bits, and the address checks shift it back. It must be
    // recorded here, since those checks run after the slots have been written.
    io_slot_map.module_address[slot] = n << 16;
    // These writes use the module's base and not a sub-module's, so they are written once however
    // many sub-modules there are.
    emit(f_mft_broadcast.f, "   disable(&ps);\n");
    emit(f_mft_broadcast.f, "   QXIO_vmeWrUint16(0x%X, QXIO_fpgaRdUint16(CNT_SINCE_MFT));\n", base + 0xE002);
    emit(f_mft_broadcast.f, "   QXIO_vmeWrUint16(0x%X, 0);\n", base + 0xE000);
    emit(f_mft_broadcast.f, "   restore(ps);\n");
    can_module_site site;
    site.n = n;
    site.base = base;
    site.slot = slot;
    site.chassis = chassis;
    for (int sub = 0; sub < 2; ++sub) {
        block_rec* sm = required_block(m, field_at(m, fld::ORV_CAN::CAN_MOD1 + sub));
        if (sm == nullptr) continue;
        const child_row* row = find_child("ORV_CAN", type_of(*sm));
        // unknown_module_channel ends the run, so the row and its writer can be used below without
        // a further test.
        if (row == nullptr || row->write.call == nullptr) unknown_module_channel(*sm);
        // One site serves both sub-modules; the sub-module index must be set before the writer
        // reads it.
        site.sub = sub;
        child_write(*row, *sm, site);
    }
}

}  // namespace

// The writer of the CAN module's sub-modules.
namespace orv_can {
int sub_module(block_rec& sm, can_module_site& s) {
    // For a CAN sub-module this work word holds the base address of the module and not a board
    // kind, so readers must know the block type before they interpret it.
    sm.work[io_board_kind] = static_cast<int>(s.base);
    claim_block(&sm);
    gen_orv_can_module_init(sm, s.sub, s.base, s.chassis, s.slot, s.n);
    return 0;
}
}  // namespace orv_can

namespace {

// ---- CPU board ---------------------------------------------------------------------------
// The board's channel fields, three positions apart from DSS_1 to PB_MOD_1 (the relay
// row), by their place in that run.
namespace cpu_f = fld::CPU_RZ5200;
// Turns a field position into a place in the run: DSS_1 is 0 and a field six positions further on
// is 2. gen_cpu_board_local_io goes the other way with DSS_1 + 3 * i.
constexpr int cpu_channel(int pos) { return (pos - cpu_f::DSS_1) / 3; }
// The division would silently round a position that is off the three-step grid to a neighbouring
// channel, so the fields used as landmarks are checked to lie on it.
static_assert((cpu_f::COMM_1 - cpu_f::DSS_1) % 3 == 0 && (cpu_f::COMM_2 - cpu_f::DSS_1) % 3 == 0 &&
              (cpu_f::PB_MOD_1 - cpu_f::DSS_1) % 3 == 0);
constexpr int k_cpu_comm_1 = cpu_channel(cpu_f::COMM_1), k_cpu_comm_2 = cpu_channel(cpu_f::COMM_2);
constexpr int k_cpu_relay_row = cpu_channel(cpu_f::PB_MOD_1);
// The relay row has the last place in the run, so the count is its place plus one.
constexpr int k_cpu_channels = k_cpu_relay_row + 1;
// Set back to 0 at the start of a chassis; relay_board uses it to refuse a second relay row.
int relay_row_count = 0;
bool mancal_flag = false;

void count_gather(block_rec& b) {
    // Counts the channel under the rate group named in its first field. The static assertion in
    // chassis_pass.h is what lets one position serve the different channel types.
    const int rg = rategrp_index(text_at(b, k_channel_rategrp));
    ++rategroup_table[rg].io_gather_count;
}

void unknown_cpu_channel(const block_rec& b) {
    con_error("ERROR:  in Orvant II CPU_RZ5200 %s: unknown block type", type_of(b));
    con_error("\n\n\n\n");
    coder_exit(2);
}

// The relay row: its supply monitor and its 12 relay outputs, each bound by its
// writer (its parent line under ORV_PS_RLY).
void bind_cpu_board_blocks(block_rec& row) {
    namespace rly = fld::ORV_PS_RLY;
    // Lets one loop reach the supply monitor and the relays: t 0 is AI_1, t 1 is BO_1 and t 12, 36
    // positions after AI_1, is BO_12.
    static_assert(rly::AI_1 + 3 == rly::BO_1 && rly::BO_1 + 3 * 11 == rly::BO_12);
    relay_site site;
    for (int t = 0; t < 13; ++t) {
        block_rec* b = slot_block(field_at(row, rly::AI_1 + 3 * t));
        if (b == nullptr) continue;
        const child_row* child = find_child("ORV_PS_RLY", type_of(*b));
        if (child == nullptr || child->write.call == nullptr) unknown_module_channel(*b);
        // The bo writer takes t as its channel, so the relays are numbered 1 to 12 without a
        // further offset.
        site.t = t;
        child_write(*child, *b, site);
    }
}

void flag_mancal_block(const char*, block_rec*, void*) { mancal_flag = true; }

// The writers below subtract fixed numbers from i to get the channel within its group. These
// assertions tie those numbers to the template, so a moved field breaks the build and not the
// numbering.
static_assert(cpu_channel(cpu_f::AI_1) == 2 && cpu_channel(cpu_f::AO_1) == 8 && cpu_channel(cpu_f::ACT_1) == 12 &&
              cpu_channel(cpu_f::BI_1) == 14 && cpu_channel(cpu_f::BI_24) == 37);

// A channel of the board: bound by its place within its group of fields (DSS, AI, AO,
// ACT, BI, which its parent line names: each group takes only its own kind).
void bind_cpu_board_channel(block_rec& b, int channel, int address) {
    // What the address means is left to the calling writer: an index counted from 0 for analog and
    // actuator channels, a bit mask for contact inputs, and 0 for speed.
    b.work[io_board_kind] = io_kind_cpu_board;
    b.work[io_channel] = channel;
    b.work[io_address] = address;
    orv_bind(b);
    count_gather(b);
}

}  // namespace

// The writers of the board's channels: DSS (i 0, 1), AI (2..7), AO (8..11), ACT (12,
// 13), BI (14..37), and the relay board.
namespace orv_cpu {

int speed(block_rec& b, cpu_site& s) {
    bind_cpu_board_channel(b, s.i, 0);
    return 0;
}

int ai_420(block_rec& b, cpu_site& s) {
    orv_cpu_analog_inputs_pending = true;
    // Places 2 to 7 become channels 1 to 6 with addresses 0 to 5; the channel counts from 1 and
    // the address from 0.
    bind_cpu_board_channel(b, s.i - 1, s.i - 2);
    return 0;
}

int ao_420(block_rec& b, cpu_site& s) {
    // Places 8 to 11 become channels 1 to 4 with addresses 0 to 3.
    bind_cpu_board_channel(b, s.i - 7, s.i - 8);
    return 0;
}

int act(block_rec& b, cpu_site& s) {
    // Places 12 and 13 become channels 1 and 2 with addresses 0 and 1.
    bind_cpu_board_channel(b, s.i - 11, s.i - 12);
    return 0;
}

int bi(block_rec& b, cpu_site& s) {
    const int channel = s.i - 13;
    orv_cpu_contact_inputs_pending = true;
    // The address is the mask of the input's bit: channel 1 (place 14) gives 1, channel 24 (place
    // 37) gives 1 << 23 = 0x800000. The bounds keep the shift between 0 and 30, so the mask fits a
    // positive int.
    bind_cpu_board_channel(b, channel, channel >= 1 && channel <= 31 ? static_cast<int>(1u << (channel - 1)) : 0);
    return 0;
}

int relay_board(block_rec& b, cpu_site&) {
    if (relay_row_count >= 1) {
        con_error("ERROR:  Only 1 %s is permissable!", type_of(b));
        con_error("\n\n\n\n");
        coder_exit(2);
    }
    ++relay_row_count;
    claim_block(&b);
    // The relay board is a child of the CPU board and a parent as well: its own blocks are looked
    // up under ORV_PS_RLY and bound from here.
    bind_cpu_board_blocks(b);
    return 0;
}

}  // namespace orv_cpu

// The writers of the relay board's blocks.
namespace orv_relay {

int ps_bat(block_rec& b, relay_site&) {
    orv_bind(b);
    b.work[io_board_kind] = io_kind_cpu_board;
    count_gather(b);
    return 0;
}

int bo(block_rec& b, relay_site& s) {
    orv_bind(b);
    b.work[io_channel] = s.t;
    count_gather(b);
    return 0;
}

}  // namespace orv_relay

namespace {

void cpu_can_port(block_rec& cpu, const char* field, int number) {
    block_rec* port = required_block(cpu, find_field_in_array(cpu.fields, field));
    if (port == nullptr) return;
    // Ports on the CPU board are counted together with those of CAN modules, so a chassis without
    // a CAN module still gets the CAN set-up. Their numbers are fixed by the caller, which leaves
    // next_can_port_index untouched.
    ++chassis_can_port_count;
    set_can_port_words(*port, number, 2, number, 0, 0);
    if (block_rec* ntw = chassis_port_network(*port)) set_can_port_words(*ntw, number, 2, number, 0, 0);
    if (block_rec* st = port_status_block(*port))
        set_can_port_words(*st, number, 2, number, 0, 0);
    emit(output_streams.tmp_hdr, "#define CANPORT_%c %d\n", 'A' + number, number);
}

bool field_names_block(block_rec& b, const char* field) {
    // Looks at the text alone, not at whether the block exists. A wrong name is refused later in
    // the same pass, when cpu_can_port asks for the block.
    const field_rec* f = find_field_in_array(b.fields, field);
    return f != nullptr && !unquote(f->value).empty();
}

void gen_cpu_board_local_io(block_rec& cpu, int /*slot*/) {
    output_streams_t& o = output_streams;
    // A missing system block, a missing TS_CLOCK field and one without a producer have the same
    // result: a warning is printed, the enabling line is left out and generation goes on.
    block_rec* sys = find_block(block_tree_root, "_MASTER._SYS_INFO");
    const field_rec* ts = sys != nullptr ? find_field_in_array(sys->fields, "TS_CLOCK") : nullptr;
    if (ts != nullptr && ts->producer != nullptr)
        emit(f_init_routines.f, "   R5200TimeStampEn = TRUE;  /* Enable R5200 CPU Discrete Input Timestamping */\n");
    else
        con_error("Warning! SYS_INFO.TS_CLOCK must be specified for timestamping!\n");
    if (!simulate_mode) {
        // Both values go out in 16-bit halves, but in a different order: WDOG_VAL1 high half
        // first, WDOG_VAL2 low half first.
        emit(f_mft_broadcast.f, "   QXIO_fpgaWrUint16(WatchDogAddrLow,((WDOG_VAL1 & 0xffff0000)>>16));\n");
        emit(f_mft_broadcast.f, "   QXIO_fpgaWrUint16(WatchDogAddrLow,(WDOG_VAL1 & 0x0000ffff));\n");
        emit(f_mft_broadcast.f, "   QXIO_fpgaWrUint16(WatchDogAddrHi,(WDOG_VAL2 & 0x0000ffff));\n");
        emit(f_mft_broadcast.f, "   QXIO_fpgaWrUint16(WatchDogAddrHi,((WDOG_VAL2 & 0xffff0000)>>16));\n");
    }
    emit(o.tmp_hdr, "extern REAL cal_B[];\n");
    emit(o.tmp_hdr, "extern REAL cal_M[];\n");
    emit(f_init_routines.f, "   init_local();  /* R5200 CPU Board I/O */\n");

    FILE* f = f_mod_init.f;
    const field_rec* cal_fault = find_field_in_array(cpu.fields, "CAL_FAULT");
    // The body of init_local() stays open until the closing brace after the channel loop. Whatever
    // is written to f_mod_init in between becomes part of this function.
    emit(f, "void init_local()     /* R5200 CPU Board I/O */\n");
    emit(f, "{\n");
    emit(f, "   int32 Status;\n\n");
    emit(f, "   Status = ReadCalValues();\n");
    emit(f, "   if ((Status != OK) || (ValidateCalChecksum() != 0))\n");
    emit(f, "   {\n");
    emit(f, "      SetCalDefaults();\n");
    emit(f, "      printf(\"Calibration Fault - Applying default calibration values.\\n\");\n");
    emit(f, "      SendAppEvent(RA_STATUS, \"Calibration Fault - Applying default calibration values.\");\n");
    // Without a CAL_FAULT field the assignment goes to tb1, so the generated statement still has a
    // target.
    emit(f, "      %s = TRUE;\n", cal_fault != nullptr ? cal_fault->value.c_str() : "tb1");
    emit(f, "   }\n");
    emit(f, "   InitActOut(1);   /* Init all FPGA PWM outputs to 0 */\n");
    emit(f, "   InitActOut(2);\n");
    for (int k = 1; k <= 4; ++k) emit(f, "   InitAnalogOut(%d);\n", k);
    if (!simulate_mode) {
        // Two functions are written side by side here: DisconnectMsCanInt() goes to tmp_rt with an
        // empty body, while the connect lines between its braces go to f and so into init_local().
        emit(o.tmp_rt, "void DisconnectMsCanInt()\n");
        emit(o.tmp_rt, "{\n");
        if (field_names_block(cpu, "CAN_01")) emit(f, "   MSCANAConnect(MSCANAInterrupt);\n");
        if (field_names_block(cpu, "CAN_02")) emit(f, "   MSCANBConnect(MSCANBInterrupt);\n");
        emit(o.tmp_rt, "}\n");
    }
    cpu_site site;
    for (int i = 0; i < k_cpu_channels; ++i) {
        if (i == k_cpu_comm_1 || i == k_cpu_comm_2) continue;  // the serial ports are registered below
        const int pos = cpu_f::DSS_1 + 3 * i;
        block_rec* b = slot_block(field_at(cpu, pos));
        if (b == nullptr) continue;
        // Each channel and the relay board by its writer (its parent line under CPU_RZ5200),
        // in the fields that take its kind.
        const child_row* row = find_child("CPU_RZ5200", type_of(*b));
        // The type alone is not enough, because the field must also belong to the child's group. A
        // contact input in the AO_1 field (place 8) would otherwise get channel 8 - 13 = -5.
        if (row == nullptr || row->write.call == nullptr || !child_takes_field(*row, pos)) unknown_cpu_channel(*b);
        site.i = i;
        child_write(*row, *b, site);
    }
    emit(f, "}\n\n");

    // The status block named in ESTATP0 to ESTATP3 keeps the number of its port, 0 to 3, in the
    // address word. Missing or empty fields are skipped.
    for (int port = 0; port < 4; ++port) {
        block_rec* e = slot_block(find_field_in_array(cpu.fields, "ESTATP" + std::to_string(port)));
        if (e != nullptr) e->work[io_address] = port;
    }
    register_cpu_board_ports("CPU_RZ5200", &cpu, nullptr);
    // The board's own ports have the fixed numbers 0 and 1, that is CANPORT_A and CANPORT_B, which
    // is why the numbering of chassis ports starts at 2.
    cpu_can_port(cpu, "CAN_01", 0);
    cpu_can_port(cpu, "CAN_02", 1);

    walk_blocks_of_type(block_tree_root, "MANCAL_AI", flag_mancal_block, nullptr);
    walk_blocks_of_type(block_tree_root, "MANCAL_AO", flag_mancal_block, nullptr);
    // One MANCAL block of either type is enough to bring in the task. Its declaration, its
    // creation, its removal and its body go to different streams, so a change of name has to be
    // made in each of them.
    if (mancal_flag) {
        emit(o.tmp_hdr, "extern QXOS_PROCESSID WriteCalFlashPid;\n");
        emit(o.tmp_hdr, "extern QXOS_PROCESS   WriteCalFlash(void *pParam);\n");
        emit(o.tmp_ram, "QXOS_PROCESSID WriteCalFlashPid;\n");
        emit(f_init_routines.f, "   QXOS_ResumeProcess(WriteCalFlashPid=QXOS_CreateProcess((QXOS_PROCESS)");
        emit(f_init_routines.f, "WriteCalFlash,REGIONSIZE,_FREERUN_PRIO,\"WriteCalFlash\",0));\n");
        for (const char* line : {"   if (WriteCalFlashPid != 0)\n", "   {\n", "      QXOS_KillProcess(WriteCalFlashPid);\n", "   }\n"})
            emit(f_kill.f, "%s", line);
        // The generated task waits 2 seconds, then looks at WriteFlash every 20 ms. When the flag
        // is set it stores the calibration values and clears the flag.
        for (const char* line :
             {"\n/*      ****Check WriteCalFlash PROCESS****       */\n", "QXOS_PROCESS WriteCalFlash(void *pParam)\n", "{\n",
              "   QXOS_SleepMillisec(2000);\n", "   while(1)\n", "   {\n", "      QXOS_SleepMillisec(20);\n",
              "      if (WriteFlash == TRUE)\n", "      {\n", "         WriteCalValues();\n", "         WriteFlash = FALSE;\n",
              "      }\n", "   }\n", "}\n", "\n", "\n"})
            emit(o.tmp_qxsp, "%s", line);
    }
}

// ---- The chassis walker ----------------------------------------------------------------
const char* const k_slot_fields[6] = {"SLOT_1", "SLOT_2", "SLOT_3", "SLOT_4", "SLOT_5", "SLOT_6"};

// Reports the module by its type, where address_refusal reports it by its block name. why may be
// null when the type itself is the whole message.
void chassis_refusal(const block_rec& m, const char* why) {
    con_error("\n\n");
    con_error("Error in Orvant chassis on Block :  %s\n", type_of(m));
    if (why != nullptr) con_error("%s", why);
    con_error("\n\n");
    coder_exit(2);
}

void address_refusal(const block_rec& m, const char* why) {
    con_error("\n\n");
    con_error("Error: in %s:\n", m.name.c_str());
    con_error("%s", why);
    con_error("\n\n");
    coder_exit(2);
}

}  // namespace

// The writers of the chassis's modules: the CPU board, the I/O modules (refused after
// a CAN module), the CAN module; the ORV_DLE module is refused.
namespace orv_chassis {

int cpu_board(block_rec& m, chassis_site& s) {
    emit(output_streams.tmp_hdr, "extern void io_lock(int);\n");
    // The lines branch on the state argument of the generated broadcast routine. Unlocking and
    // locking mirror each other: the output lock, the _SYS_INFO_C_PWD flag and the LED change
    // together.
    for (const char* line :
         {"   if (state == ORVANT_IO_LOCK_OFF)\n", "   {\n", "      io_lock(FALSE); // R5200\n",
          "      _SYS_INFO_C_PWD = FALSE;\n", "      QXFaultLed(0);  // LED off\n", "   }\n", "   else\n", "   {\n",
          "      io_lock(TRUE); // R5200\n", "      _SYS_INFO_C_PWD = TRUE;\n", "      QXFaultLed(1); // LED on\n",
          "   }\n\n"})
        emit(f_iolock_broadcast.f, "%s", line);
    gen_cpu_board_local_io(m, s.slot);
    return 0;
}

int combo(block_rec& m, chassis_site& s) {
    // The flag lives in the site shared by the slots of a chassis, which are visited from SLOT_1
    // upward, so this test sees the CAN modules in lower slots.
    if (s.can_module_met) chassis_refusal(m, "ORV_CAN not permitted with IO modules.\n");
    gen_orv_combo_module(m, s.slot, s.chassis);
    return 0;
}

int ostrl(block_rec& m, chassis_site& s) {
    if (s.can_module_met) chassis_refusal(m, "ORV_CAN not permitted with IO modules.\n");
    gen_orv_ostrl_module(m, s.slot, s.chassis);
    return 0;
}

int dle(block_rec& m, chassis_site&) {
    chassis_refusal(m, "ORV_DLE is not supported in this Vorev version.\n");
    return 0;
}

int can_module(block_rec& m, chassis_site& s) {
    // The buffers come first because this call numbers the ports and writes the BoardCanInit line,
    // which then stands before the start-up calls of the module's sub-modules in init_io().
    gen_orv_can_buffers(m, s.chassis);
    gen_orv_can_module(m, s.slot, s.chassis);
    s.can_module_met = true;
    return 0;
}

}  // namespace orv_chassis

namespace {

void gen_orvant_chassis(block_rec& chassis_block, int kind, int chassis) {
    output_streams_t& o = output_streams;
    relay_row_count = 0;
    int slots = 0;
    // Other kinds leave slots at 0, so no module is placed and the later address check finds
    // nothing to look at.
    if (kind == 7) {
        slots = 6;
        emit(o.tmp_ram, "RTNCANImage_t RTNImagesApp[10];\n");
        emit(o.tmp_ram, "RTNCANImage_t *pRTNCANImages;\n");
        emit(o.tmp_ram, "uint8 NumberOfRTNImages;\n");
        emit(o.tmp_hdr, "extern RTNCANImage_t RTNImagesApp[10];\n");
    }
    for (int s = 0; s < 6; ++s) {
        io_slot_map.power_channel[s] = nullptr;
        io_slot_map.power_channels_present[s] = 0;
    }
    // Keeps the placed modules for the address check after the walk: a clash can be found only
    // once the writers of later slots have recorded their addresses too. An empty slot stays null.
    block_rec* modules[6] = {};
    chassis_site site;
    site.chassis = chassis;
    for (int s = 0; s < slots; ++s) {
        block_rec* m = slot_block(find_field_in_array(chassis_block.fields, k_slot_fields[s]));
        if (m == nullptr) continue;
        modules[s] = m;
        claim_block(m);
        // Each module by its writer (its parent line under ORVANT_II).
        const child_row* row = find_child("ORVANT_II", type_of(*m));
        if (row == nullptr || row->write.call == nullptr) chassis_refusal(*m, nullptr);
        // The site is made once for the chassis and reused, so can_module_met carries over from
        // slot to slot while the slot number is replaced each time.
        site.slot = s;
        child_write(*row, *m, site);
    }
    if (chassis_can_port_count > 0) {
        // The CAN protocol set-up over every placed port, then the chassis CAN-check task:
        // it resets every network's INIT_DONE once, then runs each network's check every 20 ms.
        gen_init_can_protocols(block_tree_root);
        if (!simulate_mode) {
            emit(o.tmp_hdr, "extern QXOS_PROCESSID _Q5200ChassisPid;\n");
            emit(o.tmp_hdr, "extern QXOS_PROCESS   Q5200Chassis(void *pParam);\n");
            emit(o.tmp_ram, "QXOS_PROCESSID _Q5200ChassisPid;\n");
            emit(f_init_routines.f, "   QXOS_ResumeProcess(_Q5200ChassisPid=QXOS_CreateProcess((QXOS_PROCESS)");
            emit(f_init_routines.f, "Q5200Chassis,REGIONSIZE,prio_COMMUNICATIONS,\"_Q5200Chassis\",0));\n");
            emit(f_kill.f, "   if (_Q5200ChassisPid != 0)\n");
            emit(f_kill.f, "      QXOS_KillProcess(_Q5200ChassisPid);\n");
            for (const char* line : {"\n/*      ****Check CanNetwork PROCESS****       */\n",
                                     "QXOS_PROCESS Q5200Chassis(void *pParam)\n", "{\n", "   QXOS_SleepMillisec(2000);\n"})
                emit(o.tmp_qxsp, "%s", line);
            // The walks append text, so their place here gives the generated task its shape: the
            // resets stand before while(1) and run once, the checks further down stand inside the
            // loop. Moving a walk across the loop head would change how often its code runs.
            walk_blocks_of_type(block_tree_root, "COPEN_NTW", reset_copen_ntw_init_done, nullptr);
            walk_blocks_of_type(block_tree_root, "CUSTOM_NTW", reset_custom_ntw_init_done, nullptr);
            walk_blocks_of_type(block_tree_root, "RT_CAN_NTW", reset_rt_can_ntw_init_done, nullptr);
            for (const char* line : {"   while(1)\n", "   {\n", "      QXOS_SleepMillisec(20);\n"})
                emit(o.tmp_qxsp, "%s", line);
            walk_blocks_of_type(block_tree_root, "COPEN_NTW", gen_copen_ntw_check, nullptr);
            walk_blocks_of_type(block_tree_root, "CUSTOM_NTW", gen_custom_ntw_check, nullptr);
            walk_blocks_of_type(block_tree_root, "RT_CAN_NTW", gen_rt_can_ntw_check, nullptr);
            walk_blocks_of_type(block_tree_root, "CO_ZK4410", gen_co_zk4410_chassis_task, nullptr);
            gen_fx_node_chassis_tasks(o.tmp_qxsp);
            for (const char* line : {"   }\n", "   }\n", "\n", "\n"}) emit(o.tmp_qxsp, "%s", line);
        }
    }
    // Module addresses: below 15, unique, and a CAN module's partner address free.
    for (int s = 0; s < 6; ++s) {
        const int a = io_slot_map.module_address[s];
        // An address of 0 is passed over; the CPU board's writer, for one, records no address.
        if (modules[s] == nullptr || a == 0) continue;
        // Undoes the shift made when the address was recorded: 0x40000 gives 4.
        const int n = a >> 16;
        if (n >= 15) address_refusal(*modules[s], "MOD_ADDR must be less than 15.\n");
        for (int t = 0; t < 6; ++t)
            if (t != s && modules[t] != nullptr && io_slot_map.module_address[t] == a)
                address_refusal(*modules[s], "This module does not have a unique value in MOD_ADDR\n");
        if (!is_type(modules[s], "ORV_CAN")) continue;
        // Addresses are taken in pairs of an even number and the odd one after it. A CAN module at
        // 4 has partner 5, so another module whose recorded address is 0x50000 ends the run.
        const int partner = (n % 2 == 0) ? n + 1 : n - 1;
        for (int t = 0; t < 6; ++t) {
            if (t == s || modules[t] == nullptr || io_slot_map.module_address[t] != (partner << 16)) continue;
            con_error("\n\n");
            con_error("Error: in %s:\n", modules[s]->name.c_str());
            con_error("%s module takes two consecutive MOD_ADDR values\n", type_of(*modules[s]));
            con_error("The %s module will use addresses %x and %x\n", type_of(*modules[s]), static_cast<unsigned>(n),
                      static_cast<unsigned>(partner));
            con_error("There is another module also using address %x. It needs to be changed.\n",
                      static_cast<unsigned>(partner));
            con_error("\n\n");
            coder_exit(2);
        }
    }
}

// The platform walk over the top-level blocks (not the sub-blocks), in order.
void gen_platform_chassis(block_rec* node, int& chassis_blocks) {
    if (node == nullptr) return;
    gen_platform_chassis(node->left, chassis_blocks);
    if (is_type(node, "ORVANT_II")) {
        claim_block(node);
        // A second chassis block would define every module routine and table again.
        if (++chassis_blocks > 1) {
            con_error("\n\n");
            con_error("Error in Orvant chassis on Block :  %s\n", node->name.c_str());
            con_error("Only one ORVANT_II chassis block is permitted.\n");
            con_error("\n\n");
            coder_exit(2);
        }
        emit(output_streams.tmp_rt_v, "int num_chassis;\n");
        // The chassis number is 0, so real-time ports found in this walk are marked in row 0 of
        // rt_can_port_table.
        gen_orvant_chassis(*node, 7, 0);
    }
    gen_platform_chassis(node->right, chassis_blocks);
}

}  // namespace

// ---- Run-wide state --------------------------------------------------------------------
io_slot_map_t io_slot_map;
// Starts at 2 because 0 and 1 belong to the two CAN ports of the CPU board.
int next_can_port_index = 2;
int chassis_can_port_count = 0;
// First index the chassis, second the channel (4 times the sub-module plus the port). An entry of
// 1 marks a port on a real-time network.
int rt_can_port_table[8][8] = {};

void establish_ioaddressing() {
    output_streams_t& o = output_streams;
    FILE* init = f_init_routines.f;
    const bool cpu5200 = platform_flags.cpu_5200_family != 0;
    const bool orvant = platform_flags.orvant_ii_platform != 0;

    if (cpu5200 && orvant) {
        // This form takes the module's status as a second argument, and module_start_call writes
        // calls of that form. Its condition in reports_module_status must stay the same as the one
        // tested here, or the calls would not fit the routine.
        emit(o.tmp_hdr, "extern void putModInitedStatus(int, QXBOOLEAN);\n");
        // Modules from 8 up are reported as half positions: module 9 appears as 9 - 7 = 2, with .5
        // after it.
        for (const char* line :
             {"void putModInitedStatus(int module, QXBOOLEAN status)\n", "   {\n", "   char szModInitStatus[80];\n",
              "   QXIO_devPutc(SERVICE_DEVICE,'.');\n", "   if (status == FAIL)\n", "   {\n", "\t  if (module >= 8)\n",
              "\t     sprintf(szModInitStatus,\"Initialization of Module %d.5 Failed\", module - 7);\n", "      else\n",
              "         sprintf(szModInitStatus,\"Initialization of Module %d Failed\", module);\n", "   }\n", "   else\n",
              "   {\n", "\t  if (module >= 8)\n",
              "\t     sprintf(szModInitStatus,\"Initialization of Module %d.5 Succeeded\", module - 7);\n", "      else\n",
              "         sprintf(szModInitStatus,\"Initialization of Module %d Succeeded\", module);\n", "   }\n",
              "   SendAppEvent(RA_STATUS, szModInitStatus);\n", "   }\n\n"})
            emit(init, "%s", line);
    } else if (cpu5200) {
        // This form takes a chassis number and remembers the last one it reported, so repeated
        // calls for one chassis send a single event. Starting at 0 means that a first call with 0
        // sends none.
        emit(o.tmp_hdr, "extern int chassisNumber;\n");
        emit(o.tmp_ram, "int chassisNumber = 0;\n");
        emit(o.tmp_hdr, "extern void putModInitedStatus(int);\n");
        for (const char* line : {"void putModInitedStatus(int chassis)\n", "   {\n", "   char szModInitStatus[80];\n",
                                 "   if (chassisNumber != chassis)\n", "      {\n", "      chassisNumber = chassis;\n",
                                 "      sprintf(szModInitStatus,\"Initializing Chassis %d Modules...\", chassis);\n",
                                 "      SendAppEvent(RA_STATUS, szModInitStatus);\n", "      }\n",
                                 "   QXIO_devPutc(SERVICE_DEVICE,'.');\n", "   }\n\n"})
            emit(init, "%s", line);
    }
    emit(o.tmp_hdr, "extern void init_io(void);\n");
    // Opens init_io(), so whatever goes to f_init_routines from here to the closing brace runs at
    // start-up in the order it is written. Complete functions, such as putModInitedStatus above,
    // must be written before this point or after the brace.
    for (const char* line : {"void init_io(void)\n", "   {\n", "   int i;\n",
                             "   QXIO_devPutc(CONSOLE,0xb); /* clr line 0 */\n",
                             "   QXIO_devPuts(CONSOLE,\"Initializing IO Modules \");\n",
                             "   QXIO_devPutc(CONSOLE,0xc); /* clr line 1 */\n"})
        emit(init, "%s", line);
    // The reset is written ahead of the walk, so in the generated program it runs before the
    // modules are started and polled.
    emit(init, orvant ? "   reset_orvant_modules();\n" : "   reset_io_modules();\n");
    int chassis_blocks = 0;
    // Must come before the walk, which places the ports anew.
    unplace_can_ports();
    gen_platform_chassis(block_tree_root, chassis_blocks);
    gen_dig_driver_module();
    gen_pressure_module();
    emit(init, "   }\n");

    if (!orvant) {
        // The CPU board outside a chassis: its serial and Ethernet ports. Its CAN ports
        // are placed only by the chassis, so a CAN_PORT it names is refused as one that
        // no chassis defines.
        int found = 0;
        block_rec* cpu = find_block_of_type(block_tree_root, "CPU_RZ5200", found);
        if (cpu != nullptr) register_cpu_board_ports("CPU_RZ5200", cpu, nullptr);
        claim_block(cpu);
    }
    // The tables and the reset_sio4c routine below are left out of the simulation build.
    if (simulate_mode) return;

    emit(o.tmp_hdr, "extern const int ETHBoards;\n");
    if (!cpu5200) {
        emit(o.tmp_ram, "const int ETHBoards = 0;\n");
        emit(o.tmp_ram, "const struct enpbrd enpbrdtab[1];\n");
        emit(o.tmp_hdr, "extern const struct enpbrd enpbrdtab[1];\n");
    }
    emit(o.tmp_hdr, "extern const int board_to_slot[];\n");
    emit(o.tmp_ram, "const int board_to_slot[] = {0};\n");
    emit(o.tmp_hdr, "extern void reset_sio4c(void);\n");
    emit(init, "\n/*      ****reset_sio4c routine****       */\n");
    emit(init, "void reset_sio4c(void)\n");
    emit(init, "   {\n");
    emit(o.tmp_hdr, "extern const int SIOBoards;\n");
    emit(o.tmp_hdr, "extern const int SIOAddress[];\n\n");
    emit(o.tmp_hdr, "extern struct sio_brd SIODevice[1];\n\n");
    // The board count is 0, but the arrays keep one element because standard C has no arrays of
    // length zero.
    emit(o.tmp_ram, "const int SIOBoards = 0;\n");
    emit(o.tmp_ram, "const int SIOAddress[1] = {0};\n");
    emit(o.tmp_ram, "struct sio_brd SIODevice[1];\n");
    emit(init, "   }\n\n");
}

// Belongs to the generator itself. The variable of the same name in the generated program is
// written as text by gen_platform_chassis.
int num_chassis = 0;
int has_expansion = 0;
unsigned char rt_can_port_marked[k_can_ports] = {};
int rt_can_port_chassis[k_can_ports] = {};

// The remote-chassis and driver channel generators are added with the I/O generators.

void gen_cpu_board_status_check(const char*, block_rec* cpu, void*) {
    // The board's status reads belong to the chassis that carries the board.
    if (!platform_flags.orvant_ii_platform) return;
    output_streams_t& o = output_streams;
    FILE* f = block_stream();
    const field_rec* pf = find_field_in_array(cpu->fields, "PF_CORE");
    const field_rec* ht = find_field_in_array(cpu->fields, "HI_TEMP");
    emit(f, "   \n");
    emit(f, "   // Check Core Power Fail and High Temp Indication\n");
    // The field's value is the text of a variable and becomes the left side of the assignment; a
    // missing field simply drops its line.
    if (pf != nullptr) emit(f, "   %s = IsPowerFaulted();\n", pf->value.c_str());
    if (ht != nullptr) emit(f, "   %s = IsBoardTempHigh();\n", ht->value.c_str());
    emit(o.tmp_ram, "int RmtChassisTStat[8]={OK,OK,OK,OK,OK,OK,OK,OK};\n");
    emit(o.tmp_hdr, "extern int RmtChassisTStat[];\n");
}

int chassis_uses_rt_can(int chassis_row) {
    // Rows from 10 up are the same chassis counted from 10: row 13 reads table row 3. Rows 8, 9
    // and 18 fall outside the table and give 0.
    int n = chassis_row >= 10 ? chassis_row - 10 : chassis_row;
    // A row outside the table carries no real-time CAN port.
    if (n < 0 || n >= 8) return 0;
    // One marked port among the eight channels is enough for the answer 1. The marks are made
    // during the chassis walk, so a question asked before it finds none.
    for (int p = 0; p < 8; ++p)
        if (rt_can_port_table[n][p] == 1) return 1;
    return 0;
}

int dig_drvr_message_count = 0;
int dig_drvr_case_number = 0;

int can_module_buffer_count = 0;
int driver_page_flags[10] = {};
