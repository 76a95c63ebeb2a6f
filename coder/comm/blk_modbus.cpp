/*
 * Generates the C code for MODBUS_S blocks. gen_modbus_s writes what runs on each pass: link
 * supervision, error statistics and the exchange between the block's fields and its four data
 * arrays. gen_modbus_s_table writes the start-up part for each port, either a ModbusSetup entry in
 * a simulation build or a modbus() call otherwise. The two halves meet only in generated names
 * (_BW_, _BR_, _AR_ and _AW_ plus the block's C name) and in the port fields whose addresses the
 * start-up code hands over. The port counters run on from block to block, so reset_modbus_state
 * has to come before the first table. The helpers in modbus_gen read repeat-group members and
 * refuse texts that would not make valid C.
 */
#include "comm/blk_modbus.h"
#include "comm/modbus_gen.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "core/gen_util.h"
#include "comm/blk_sio.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/reader.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"
#include "platform/host.h"
#include "core/codeutil.h"
#include "template_fields.h"

// Index of the next ModbusSetup[] entry; it rises by one for each slave port and is not restarted
// between blocks.
int modbus_setup_count = 0;
int modpoll_setup_count = 0;
// While true, the next slave port of a non-simulation build writes the scan_tcp process; writing
// it clears the flag, so the process is created once.
bool modbus_tcp_scan_pending = false;

// The counters serve as array indices in the generated code, so a run that started with old values
// would leave unfilled entries at the front.
void reset_modbus_state() {
    modbus_setup_count = 0;
    modpoll_setup_count = 0;
    modbus_tcp_scan_pending = false;
    modbus_looper_count = 0;
    modbus_port_list_count = 0;
}

// ---- Shared helpers -------------------------------------------------------------

namespace modbus_gen {

// A field written into generated C as an expression must hold a text: an empty,
// unconnected one would leave "x = ;" behind.
const std::string& expr_text(block_rec& b, field_rec& f) {
    // Only a field that is both empty and unconnected is refused; a connected one passes whatever
    // its text is.
    if (f.value.empty() && !is_connected(f)) refuse_field(b, f, "holds no value");
    return f.value;
}

// Raw member of a repeat instance, no refusal: for "given" tests.
field_rec& raw_member(field_rec& group, int instance, int member) {
    // Instances lie flat, one after the other: with 5 members, member 3 of instance 2 is element 2
    // * 5 + 3 = 13. Neither index is checked, so callers stay below group_instance_count.
    const int members = group_member_count(group);
    return group.instances[static_cast<size_t>(instance * members + member)];
}

// A member of a repeat instance that generated C uses as an expression.
const std::string& member_text(block_rec& b, field_rec& group, int instance, int member) {
    // For inputs the user must supply; fields that the block itself writes are read through
    // raw_member instead.
    return expr_text(b, raw_member(group, instance, member));
}

// Looks at the text alone, so a connection without a text does not count as given.
bool given(const field_rec& f) { return !f.value.empty(); }

// A multiplier scales when it is connected or its constant is not exactly 1.0.
bool scales(const field_rec& m) { return is_connected(m) || rc_value(m.value) != 1.0; }

// Port kind of a port input: 4 when fed by a Modbus serial port block, else 0.
int port_kind(const field_rec& port) {
    // An unconnected port, or a producer without an owner or a template, gives 0. The result
    // becomes an argument of the port's modbus() call.
    const field_rec* p = port.producer;
    if (p == nullptr || p->owner == nullptr || p->owner->tmpl == nullptr) return 0;
    const char* type = p->owner->tmpl->name;
    return std::strcmp(type, "MOD232PORT") == 0 || std::strcmp(type, "MOD_PORT") == 0 ? 4 : 0;
}

// A constant integer text that generated C writes as it stands (a start address, a
// function code): decimal digits or 0x and hexadecimal digits, from `low` to `high`.
// Anything else would not be a C constant, or not one the controller can use.
void check_int_text(block_rec& b, field_rec& f, long low, long high) {
    // The text is pasted into C unchanged, so each character is checked rather than only the
    // number it parses to: a sign, a blank or a suffix such as 10L is refused.
    const std::string& t = f.value;
    bool ok = !t.empty() && t.size() <= 12;
    long v = 0;
    if (ok) {
        // At least one digit must follow the prefix. A bare 0x is taken as decimal and then fails
        // at the x.
        const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
        const size_t from = hex ? 2 : 0;
        for (size_t i = from; i < t.size() && ok; ++i)
            ok = hex ? std::isxdigit(static_cast<unsigned char>(t[i])) != 0
                     : std::isdigit(static_cast<unsigned char>(t[i])) != 0;
        if (ok) {
            // strtol reports overflow only through errno, which it never clears itself, so an old
            // error has to be removed first.
            errno = 0;
            // Parsing starts behind the prefix, so 0x1F is read as 1F in base 16 and gives 31.
            v = std::strtol(t.c_str() + from, nullptr, hex ? 16 : 10);
            ok = errno == 0 && v >= low && v <= high;
        }
    }
    if (!ok) {
        con_error("\n\n\n\nERROR:  %s.%s: must be a whole number from %ld to %ld, not -%s-.\n\n\n\n", c(b.name),
                  c(f.name), low, high, c(t));
        coder_exit(2);
    }
}

// The warning of a connected receive-to-transmit delay; under AUTORUN the run ends.
void rxtx_warning(const char* text, const block_rec& b) {
    con_error("\n\n\n\n");
    // The text is itself the format and must hold exactly one %s, for the block's name.
    con_error(text, c(b.name));
    if (autorun_mode) coder_exit(4);
    con_printf("Press any key to continue...\n");
    std::string answer;
    host_read_line(answer);
}

// The text of "<name> (<what> <n>)" as it is copied into a 51-character identifier:
// cut so that the copy always ends with its terminator, then escaped for the literal.
std::string identifier_literal(const std::string& name, const char* what, int n) {
    std::string s = name;
    s += " (";
    s += what;
    s += " ";
    s += std::to_string(n);
    s += ")";
    // The cut comes before the escaping because an escape pair in the literal is one character
    // once compiled. A 48-character name with " (Port 1)" makes 57 characters and is cut to 50,
    // which leaves the 51st for the terminator.
    if (s.size() > 50) s.resize(50);
    return c_string_body(s);
}

namespace {
// Callback for walk_blocks_of_type; the user pointer must be the vector that blocks_by_name fills.
void collect(const char*, block_rec* block, void* user) {
    static_cast<std::vector<block_rec*>*>(user)->push_back(block);
}
}  // namespace

// Sorting by name makes port numbering independent of where the blocks stand in the tree. The sort
// is stable, so blocks with equal names keep the order of the walk.
std::vector<block_rec*> blocks_by_name(block_rec* root, const char* type) {
    std::vector<block_rec*> list;
    walk_blocks_of_type(root, type, collect, &list);
    std::stable_sort(list.begin(), list.end(), [](const block_rec* a, const block_rec* z) { return a->name < z->name; });
    return list;
}

}  // namespace modbus_gen

using namespace modbus_gen;

namespace {

// ---- MODBUS_S ---------------------------------------------------------------------

namespace ms = fld::MODBUS_S;
namespace ms_port = fld::MODBUS_S::RPTp_m;  // one port
namespace ms_bw = fld::MODBUS_S::RPTbw_m;   // one boolean written by the master
namespace ms_br = fld::MODBUS_S::RPTbr_m;   // one boolean read by the master
namespace ms_ar = fld::MODBUS_S::RPTar_m;   // one analog read by the master
namespace ms_aw = fld::MODBUS_S::RPTaw_m;   // one analog written by the master

// The quotes belong to the stored text and the case must match. A DEFAULT row is one the master
// writes and the block reads; in other rows the block supplies the value.
bool is_default(const field_rec& t) { return t.value == "\"DEFAULT\""; }

// The link condition: at least one port has its link and INIT_MOD is FALSE.
void slave_link_condition(FILE* s, block_rec& b, field_rec& ports, int nP) {
    // For two ports this writes if (((A == FALSE) ||(B == FALSE) ) && (I == FALSE)) and an opening
    // brace. The last port's term closes the inner parenthesis, so nP must be at least 1, and the
    // caller has to write the closing brace.
    emit(s, "if ((");
    for (int k = 0; k < nP; ++k)
        emit(s, k + 1 < nP ? "(%s == FALSE) ||" : "(%s == FALSE) )", c(raw_member(ports, k, ms_port::LNK_ERR_).value));
    emit(s, " && (%s == FALSE))\n", c(gen_text(b, ms::INIT_MOD)));
    emit(s, "   {\n");
}

// The protocol and time-out variables of a port: the connected field, or a variable of
// the port's own holding its constant (port 1 keeps the block's plain name).
std::string port_variable(block_rec& b, const char* suffix, int k) {
    std::string v = block_cname(b) + suffix;
    // k counts from 0, so the second port (k = 1) gets the suffix 2, as in TIME_OUT2.
    if (k > 0) v += std::to_string(k + 1);
    return v;
}

// Writes one f_TCPMods row for the port: a kind from 1 to 4, then the numbers taken from the
// port's text and from its NET_TEMP text.
void gen_modbus_s_port_ref(block_rec& b, field_rec& port, field_rec& net_temp, int k) {
    const std::string head = port.value.substr(0, 5);
    // The bracket is part of the comparison, so only an element of one of these four arrays is
    // accepted; a port text of mr_i[12] gives kind 1. Any other text ends the run.
    const char* kind = head == "mr_i[" ? "{1," : head == "dn_i[" ? "{2," : head == "up_i[" ? "{3," : head == "mw_i[" ? "{4," : nullptr;
    if (kind == nullptr) {
        con_error("\n\n\n\n\n\nError in MODBUS_S block %s - ", c(b.name));
        con_error("PORT_%d input is invalid type.  %s", k + 1, c(head));
        coder_exit(2);
    }
    emit(f_TCPMods.f, "%s", kind);
    emit(f_TCPMods.f, "%d,%d}, /* %s */ \n", first_int_in_str(port.value), first_int_in_str(net_temp.value),
         c(b.name));
}

// Called for each slave port, but it writes only while the flag is set. The declaration, the
// variable, the creation and the kill belong together: leaving one out would break the generated
// program's build or its shutdown.
void gen_modbus_tcp_scan() {
    if (!modbus_tcp_scan_pending) return;
    output_streams_t& o = output_streams;
    emit(o.tmp_hdr, "extern QXOS_PROCESSID _scan_tcpPid;\n");
    emit(o.tmp_hdr, "extern QXOS_PROCESS scan_tcp();\n");
    emit(o.tmp_ram, "QXOS_PROCESSID _scan_tcpPid;\n");
    emit(o.tmp_init,
         "   QXOS_ResumeProcess(_scan_tcpPid=QXOS_CreateProcess((QXOS_PROCESS)scan_tcp,REGIONSIZE,_FREERUN_PRIO,"
         "\"scan_tcp\",0));\n");
    // The generated variable is global and therefore zero until start-up has created the process;
    // the test keeps the kill code from acting on a process that never started.
    emit(f_kill.f, "   if (_scan_tcpPid != 0)\n");
    emit(f_kill.f, "      QXOS_KillProcess(_scan_tcpPid);\n");
    modbus_tcp_scan_pending = false;
}

}  // namespace

namespace modbus_gen {
// Refuses more than 200 Modbus ports in a simulation build.
void check_sim_ports(const block_rec& b, const char* kind) {
    // Callers raise their counter first, so the total already includes the new port: 200 passes,
    // and 150 slave ports with 51 from modbus_looper_count are refused.
    if (!simulate_mode || modbus_port_list_count + modbus_looper_count <= 200) return;
    con_error("\n\n\n\n\n\nError in %s block %s - ", kind, c(b.name));
    con_error(std::strcmp(kind, "MODBUS_S") == 0 ? "Modbus Slave exceeded 200 port instances\n"
                                                  : "Modbus Master exceeded 200 port instances\n");
    coder_exit(2);
}
}  // namespace modbus_gen

namespace {

// The READ rows of the block for the slave service (the `flags` table of modbus(),
// QXModbus.h): the count of the flags, then one flag per coil and one per holding
// register, 1 where the block writes the row and a master may only read it.
void slave_read_rows(block_rec& b, int nBW, int nAW) {
    output_streams_t& o = output_streams;
    const std::string& id = block_cname(b);
    field_rec& bw = gen_field(b, ms::RPTbw);
    field_rec& aw = gen_field(b, ms::RPTaw);
    emit(o.tmp_hdr, "extern int _RD_%s[];\n", c(id));
    // Element 0 holds the number of flags, hence the extra element. Two coils, the first of them
    // DEFAULT, and one register that is not DEFAULT give _RD_x[4] = {3,0,1,1}.
    emit(o.tmp_ram, "int _RD_%s[%d] = {%d", c(id), nBW + nAW + 1, nBW + nAW);
    for (int e = 0; e < nBW + nAW; ++e) {
        // Coils come first and registers follow, so register n has flag index nBW + n; the
        // modbus() call receives the rows in the same order.
        const bool read = e < nBW ? !is_default(raw_member(bw, e, ms_bw::BW_T_))
                                  : !is_default(raw_member(aw, e - nBW, ms_aw::AW_T_));
        // Starts a new source line after every 16 flags to keep the generated lines short.
        emit(o.tmp_ram, e > 0 && e % 16 == 0 ? ",\n   %d" : ",%d", read ? 1 : 0);
    }
    emit(o.tmp_ram, "};\n");
}

// Works in two passes over the ports. The first settles formats and time-outs and rejects
// duplicate ports; the second writes the set-up. This puts the assignments of the port variables
// ahead of the set-up lines that take their addresses.
void gen_modbus_s_table(block_rec& b) {
    output_streams_t& o = output_streams;
    const std::string& id = block_cname(b);
    field_rec& ports = gen_field(b, ms::RPTp);
    const int nP = group_instance_count(ports);
    const int nBW = group_instance_count(b, ms::RPTbw), nBR = group_instance_count(b, ms::RPTbr);
    const int nAR = group_instance_count(b, ms::RPTar), nAW = group_instance_count(b, ms::RPTaw);
    std::vector<int> kinds(static_cast<size_t>(nP));
    std::vector<std::string> formats(static_cast<size_t>(nP)), timeouts(static_cast<size_t>(nP));
    for (int k = 0; k < nP; ++k) {
        field_rec& port = raw_member(ports, k, ms_port::PORT_);
        kinds[static_cast<size_t>(k)] = port_kind(port);
        field_rec& asc = raw_member(ports, k, ms_port::ASC_RTU_);
        // The set-up takes the address of the format, and a constant has none. A connected input
        // is used directly; a constant is first stored in a variable made for this port.
        if (is_connected(asc)) {
            formats[static_cast<size_t>(k)] = asc.value;
        } else {
            const std::string v = port_variable(b, "ASCII_RTU", k);
            emit(o.tmp_ram, "   int %s;\n", c(v));
            emit(o.tmp_hdr, "   extern int %s;\n", c(v));
            emit(o.tmp_init, "   %s = %s;\n", c(v), c(expr_text(b, asc)));
            formats[static_cast<size_t>(k)] = v;
        }
        field_rec& to = raw_member(ports, k, ms_port::TIME_OUT_);
        // Handled like the format, since modbus() takes the time-out by address too.
        if (is_connected(to)) {
            timeouts[static_cast<size_t>(k)] = to.value;
        } else {
            const std::string v = port_variable(b, "TIME_OUT", k);
            emit(o.tmp_ram, "   REAL %s;\n", c(v));
            emit(o.tmp_hdr, "   extern REAL %s;\n", c(v));
            emit(o.tmp_init, "   %s = %s;\n", c(v), c(expr_text(b, to)));
            timeouts[static_cast<size_t>(k)] = v;
        }
        for (int j = 0; j < nP; ++j) {
            // The comparison is on the port texts, so two ports fed by the same output are caught
            // whatever their positions are.
            if (j == k || raw_member(ports, j, ms_port::PORT_).value != port.value) continue;
            con_error("ERROR:  MODBUS_S block %s  Port%d and Port%d\n", c(b.name), k + 1, j + 1);
            con_error("        cannot come from the same block.\n\n\n");
            coder_exit(2);
        }
    }
    const std::string& bw_add = gen_text(b, ms::BW_ADD);
    const std::string& br_add = gen_text(b, ms::BR_ADD);
    const std::string& ar_add = gen_text(b, ms::AR_ADD);
    const std::string& aw_add = gen_text(b, ms::AW_ADD);
    // Modbus data addresses are 16 bits wide, hence 65535. The check comes before the texts are
    // pasted into the set-up; a hexadecimal text such as 0x100 is copied in that form.
    for (int pos : {ms::BW_ADD, ms::BR_ADD, ms::AR_ADD, ms::AW_ADD}) check_int_text(b, gen_field(b, pos), 0, 65535);
    FILE* in = o.tmp_init;
    // Only the modbus() call uses the _RD_ table, so a simulation build goes without it.
    if (!simulate_mode) slave_read_rows(b, nBW, nAW);
    for (int k = 0; k < nP; ++k) {
        // The port's number across all slave blocks, read before it is raised below. The modbus()
        // call gets it shifted by modbus_looper_count, the simulation entry without a shift.
        const int m = modbus_port_list_count;
        field_rec& port = raw_member(ports, k, ms_port::PORT_);
        const std::string& P = expr_text(b, port);
        const std::string& net = raw_member(ports, k, ms_port::NET_TEMP_).value;
        const std::string& fmt = formats[static_cast<size_t>(k)];
        const std::string& ecnt = raw_member(ports, k, ms_port::E_CNT_).value;
        const std::string& tcnt = raw_member(ports, k, ms_port::T_CNT_).value;
        const std::string& ernum = raw_member(ports, k, ms_port::ERR_NUM_).value;
        if (simulate_mode) {
            const int s = modbus_setup_count;
            emit(in, "   ModbusSetup[%d].port=&%s;\n", s, c(P));
            emit(in, "   ModbusSetup[%d].unit=&%s;\n", s, c(net));
            emit(in, "   ModbusSetup[%d].format=&%s;\n", s, c(fmt));
            // The marker is the one-element array that gen_modbus_rw_arrays defines.
            emit(in, "   ModbusSetup[%d].mdflags=_MODBUS_READ;\n", s);
            // These arrays are defined by gen_modbus_s under the same C name; a change of the
            // naming has to be made in both functions.
            emit(in, "   ModbusSetup[%d].dout=_BW_%s;\n", s, c(id));
            emit(in, "   ModbusSetup[%d].dout_offset=%s;\n", s, c(bw_add));
            emit(in, "   ModbusSetup[%d].dout_length=%d;\n", s, nBW);
            emit(in, "   ModbusSetup[%d].din=_BR_%s;\n", s, c(id));
            emit(in, "   ModbusSetup[%d].din_offset=%s;\n", s, c(br_add));
            emit(in, "   ModbusSetup[%d].din_length=%d;\n", s, nBR);
            emit(in, "   ModbusSetup[%d].ain=_AR_%s;\n", s, c(id));
            emit(in, "   ModbusSetup[%d].ain_offset=%s;\n", s, c(ar_add));
            emit(in, "   ModbusSetup[%d].ain_length=%d;\n", s, nAR);
            emit(in, "   ModbusSetup[%d].reg=_AW_%s;\n", s, c(id));
            emit(in, "   ModbusSetup[%d].reg_offset=%s;\n", s, c(aw_add));
            emit(in, "   ModbusSetup[%d].reg_length=%d;\n", s, nAW);
            emit(in, "   ModbusSetup[%d].ecnt=&%s;\n", s, c(ecnt));
            emit(in, "   ModbusSetup[%d].tcnt=&%s;\n", s, c(tcnt));
            emit(in, "   ModbusSetup[%d].ernum=&%s;\n", s, c(ernum));
            emit(in, "   ModbusSetup[%d].modnum=%d;\n", s, m);
            emit(in, "   strncpy(ModbusSetup[%d].identifier,\"%s\",51);\n", s,
                 c(identifier_literal(b.name, "Port", k + 1)));
            emit(in, "   ModbusSetup[%d].devtab = devtab;\n", s);
            struct en {
                int member;
                const char* name;
            };
            // Each table element is a pointer, so a constant enable is replaced by the address of
            // a constant variable. An unconnected text that text_is_true does not accept, an empty
            // one included, disables writing.
            for (const en& e : {en{ms_port::BW_EN_, "Modbusb_en"}, en{ms_port::AW_EN_, "Modbusa_en"}}) {
                field_rec& f = raw_member(ports, k, e.member);
                if (is_connected(f))
                    emit(in, "   %s[%d] = &%s;\n", e.name, s, c(f.value));
                else if (text_is_true(f.value))
                    emit(in, "   %s[%d] = &ConstantTRUE;\n", e.name, s);
                else
                    emit(in, "   %s[%d] = &ConstantFALSE;\n", e.name, s);
            }
        } else {
            // Placed before the modbus() line so that the generated start-up creates the scan
            // process before it sets up the first port.
            gen_modbus_tcp_scan();
            gen_modbus_s_port_ref(b, port, raw_member(ports, k, ms_port::NET_TEMP_), k);
            // The net address and the two enables are passed as addresses of the block's
            // temporaries, which the code of gen_modbus_s refreshes on each pass; later changes of
            // the inputs reach the service that way.
            emit(in,
                 "   modbus(&%s, &%s, &%s, _RD_%s, _BW_%s, %s, %d,\n           _BR_%s, %s, %d, _AR_%s, %s, "
                 "%d, _AW_%s,\n           %s, %d, &%s, &%s, &%s, %d, %d, &%s, &%s, &%s);\n",
                 c(P), c(net), c(fmt), c(id), c(id), c(bw_add), nBW, c(id), c(br_add), nBR, c(id), c(ar_add), nAR, c(id),
                 c(aw_add), nAW, c(ecnt), c(tcnt), c(ernum), m + modbus_looper_count, kinds[static_cast<size_t>(k)],
                 c(timeouts[static_cast<size_t>(k)]), c(raw_member(ports, k, ms_port::BWEN_TMP_).value),
                 c(raw_member(ports, k, ms_port::AWEN_TMP_).value));
        }
        // Both counters rise in either build, and before check_sim_ports, which expects the new
        // port to be counted.
        ++modbus_port_list_count;
        ++modbus_setup_count;
        // Start-up zeroes the link timer and the counters, so the first pass begins with no time
        // elapsed and no errors.
        emit(in, "   %s = %s;\n", c(raw_member(ports, k, ms_port::RG_CNT_).value), c(rclookup(0.0)));
        emit(in, "   %s = 0;\n", c(ecnt));
        emit(in, "   %s = 0;\n", c(tcnt));
        emit(in, "   %s = 0;\n", c(ernum));
        check_sim_ports(b, "MODBUS_S");
    }
}

}  // namespace

// Writes the block's code for one pass. The order of the generated steps matters: the counts are
// summed before they are cleared, and the data exchange lies between disableComm and restoreComm.
int gen_modbus_s(block_rec& b) {
    output_streams_t& o = output_streams;
    FILE* s = block_stream();
    const std::string& id = block_cname(b);
    // The rate group's period in seconds as a real constant; the link timer advances by it on each
    // silent pass.
    const std::string P = rclookup(rg_period_s(b));
    const std::string zero = rclookup(0.0);
    field_rec& ports = gen_field(b, ms::RPTp);
    field_rec& bw = gen_field(b, ms::RPTbw);
    field_rec& br = gen_field(b, ms::RPTbr);
    field_rec& ar = gen_field(b, ms::RPTar);
    field_rec& aw = gen_field(b, ms::RPTaw);
    const int nP = group_instance_count(ports);
    const int nBW = group_instance_count(bw), nBR = group_instance_count(br);
    const int nAR = group_instance_count(ar), nAW = group_instance_count(aw);

    emit(o.tmp_hdr, "extern QXBOOLEAN _BW_%s[];\n", c(id));
    emit(o.tmp_hdr, "extern QXBOOLEAN _BR_%s[];\n", c(id));
    emit(o.tmp_hdr, "extern short _AR_%s[];\n", c(id));
    emit(o.tmp_hdr, "extern short _AW_%s[];\n", c(id));
    // The four groups are counted together: 100 coils and 151 registers set the request, 250
    // points in all do not.
    if (nBW + nBR + nAR + nAW > 250) new_function_request = 1;
    emit(o.tmp_ram, "QXBOOLEAN _BR_%s[%d];\n", c(id), nBR);
    emit(o.tmp_ram, "short _AR_%s[%d];\n", c(id), nAR);
    emit(o.tmp_ram, "short _AW_%s[%d];\n", c(id), nAW);
    emit(o.tmp_ram, "QXBOOLEAN _BW_%s[%d];\n", c(id), nBW);

    // Short access to fields the block itself writes, without a refusal; user inputs go through
    // member_text.
    auto pm = [&](int k, int m) -> const std::string& { return raw_member(ports, k, m).value; };
    for (int k = 0; k < nP; ++k) {
        // The start-up code handed over the addresses of these temporaries, so the inputs, which
        // may be constants, are copied into them on each pass.
        emit(s, "%s = %s;\n", c(pm(k, ms_port::NET_TEMP_)), c(member_text(b, ports, k, ms_port::NET_ADDR_)));
        emit(s, "%s = %s;\n", c(pm(k, ms_port::BWEN_TMP_)), c(member_text(b, ports, k, ms_port::BW_EN_)));
        emit(s, "%s = %s;\n", c(pm(k, ms_port::AWEN_TMP_)), c(member_text(b, ports, k, ms_port::AW_EN_)));
        // T_CNT is cleared on each pass, so zero means nothing was counted since the last one.
        // With a period of 0.5 and a TIME_OUT of 1.0, silent passes bring RG_CNT to 0.5, 1.0 and
        // 1.5, and LNK_ERR is set on the third because the test is strictly greater.
        emit(s, "if (%s == 0)\n", c(pm(k, ms_port::T_CNT_)));
        emit(s, "   %s = REAL_ADD(%s,%s);\n", c(pm(k, ms_port::RG_CNT_)), c(pm(k, ms_port::RG_CNT_)), c(P));
        emit(s, "else\n");
        emit(s, "   %s = %s;\n", c(pm(k, ms_port::RG_CNT_)), c(zero));
        emit(s, "if(REAL_GTR(%s,%s))\n", c(pm(k, ms_port::RG_CNT_)), c(member_text(b, ports, k, ms_port::TIME_OUT_)));
        emit(s, "   %s = TRUE;\n", c(pm(k, ms_port::LNK_ERR_)));
        emit(s, "else\n");
        emit(s, "   %s = FALSE;\n", c(pm(k, ms_port::LNK_ERR_)));
        // Has to run before E_CNT and T_CNT are cleared below, or the pass's traffic would be lost
        // to the statistics. T_SAV takes both counts, so it is the total of which E_SAV is the
        // faulty part.
        emit(s, "%s = %s + %s;\n", c(pm(k, ms_port::E_SAV_)), c(pm(k, ms_port::E_SAV_)), c(pm(k, ms_port::E_CNT_)));
        emit(s, "%s = %s + %s + %s;\n", c(pm(k, ms_port::T_SAV_)), c(pm(k, ms_port::T_SAV_)), c(pm(k, ms_port::T_CNT_)),
             c(pm(k, ms_port::E_CNT_)));
    }
    // Stands before the E_CNT test, so errors counted up to this pass do not set EX_ERR again at
    // once. They are already in E_SAV, so a reset leaves the error percentage running.
    emit(s, "if (%s == TRUE)\n", c(expr_text(b, gen_field(b, ms::RST))));
    emit(s, "   {\n");
    for (int k = 0; k < nP; ++k) {
        emit(s, "   %s = 0;\n", c(pm(k, ms_port::E_CNT_)));
        emit(s, "   %s = FALSE;\n", c(pm(k, ms_port::EX_ERR_)));
        emit(s, "   %s = 0;\n", c(pm(k, ms_port::ERR_NUM_)));
    }
    emit(s, "   }\n");
    for (int k = 0; k < nP; ++k) {
        // EX_ERR latches: this code sets it on an error, and only RST clears it.
        emit(s, "if (%s > 0)\n", c(pm(k, ms_port::E_CNT_)));
        emit(s, "   %s = TRUE;\n", c(pm(k, ms_port::EX_ERR_)));
        // Not part of the if above, which governs a single statement; both counters are cleared on
        // each pass.
        emit(s, "%s = 0;\n", c(pm(k, ms_port::E_CNT_)));
        emit(s, "%s = 0;\n", c(pm(k, ms_port::T_CNT_)));
        // An E_SAV above zero also means a T_SAV above zero, so the division has a valid divisor.
        // 3 errors in 60 give 5 percent.
        emit(s, "if (%s > 0)\n", c(pm(k, ms_port::E_SAV_)));
        emit(s, "   %s = REAL_MUL(%s,\n", c(pm(k, ms_port::ERR_PCT_)), c(rclookup(100.0)));
        emit(s, "        REAL_DIV(\n");
        emit(s, "        REAL_FLOAT(%s),\n", c(pm(k, ms_port::E_SAV_)));
        emit(s, "        REAL_FLOAT(%s)));\n", c(pm(k, ms_port::T_SAV_)));
        emit(s, "else\n");
        emit(s, "   %s = %s;\n", c(pm(k, ms_port::ERR_PCT_)), c(zero));
        // Halving both sums keeps them bounded and nearly preserves their ratio: 103 of 1030
        // becomes 51 of 515. Older traffic thereby loses weight against new traffic.
        emit(s, "if (%s > 1024)\n", c(pm(k, ms_port::T_SAV_)));
        emit(s, "   {\n");
        emit(s, "   %s = %s / 2;\n", c(pm(k, ms_port::T_SAV_)), c(pm(k, ms_port::T_SAV_)));
        emit(s, "   %s = %s / 2;\n", c(pm(k, ms_port::E_SAV_)), c(pm(k, ms_port::E_SAV_)));
        emit(s, "   }\n");
        // A constant delay passes without a message; only a connected one is reported, once for
        // each port.
        if (is_connected(raw_member(ports, k, ms_port::RXTX_DLY_)))
            rxtx_warning("WARNING RXTX_DLY_n on MODBUS_S block -%s- is not supported in this platform.\n", b);
    }
    // The exchange of all four arrays follows under this lock. Generated code added before
    // restoreComm must not leave early, or the lock would stay held.
    emit(s, "   disableComm(&ps);  //force the other core to wait until the save is completed \n");

    // Coils.
    slave_link_condition(s, b, ports, nP);
    // With a link up, DEFAULT coils flow from the array to BW_V and the others from BW_DR to the
    // array. Coils that are not DEFAULT are absent from the else branch, so they keep their last
    // value while the link is down.
    for (int e = 0; e < nBW; ++e) {
        if (is_default(raw_member(bw, e, ms_bw::BW_T_)))
            emit(s, "    %s = _BW_%s[%d];\n", c(raw_member(bw, e, ms_bw::BW_V_).value), c(id), e);
        else
            emit(s, "    _BW_%s[%d] = %s;\n", c(id), e, c(member_text(b, bw, e, ms_bw::BW_DR_)));
    }
    emit(s, "   }\n");
    emit(s, "else\n");
    emit(s, "   {\n");
    for (int e = 0; e < nBW; ++e) {
        if (!is_default(raw_member(bw, e, ms_bw::BW_T_))) continue;
        const std::string& dr = member_text(b, bw, e, ms_bw::BW_DR_);
        // With no link, or during INIT_MOD, the output and the array both take the default, so the
        // first pass after the link returns does not bring back an old master value.
        emit(s, "   _BW_%s[%d] = %s = %s;\n", c(id), e, c(raw_member(bw, e, ms_bw::BW_V_).value), c(dr));
        // The same default is set at start-up, before the first pass can write the array.
        emit(o.tmp_init, "   _BW_%s[%d] = %s;\n", c(id), e, c(dr));
    }
    emit(s, "   }\n");

    // Discrete inputs.
    for (int e = 0; e < nBR; ++e) {
        // A row without a value is skipped but keeps its index, so the addresses of the rows
        // behind it do not shift.
        const field_rec& v = raw_member(br, e, ms_br::BR_V_);
        if (given(v)) emit(s, "_BR_%s[%d] = %s;\n", c(id), e, c(v.value));
    }

    // Holding registers. A register the application fills holds the value limited to
    // -32768..65535, which a master reading it signed or unsigned takes as it is
    // where either reading can (LIMIT_WORD16); so do the input registers.
    slave_link_condition(s, b, ports, nP);
    // The multiplier applies in the direction of the data: a DEFAULT register times AW_M gives the
    // output, while in other rows AW_DR times AW_M gives the register.
    for (int e = 0; e < nAW; ++e) {
        field_rec& m = raw_member(aw, e, ms_aw::AW_M_);
        const std::string& v = raw_member(aw, e, ms_aw::AW_V_).value;
        const bool scaled = scales(m);
        if (is_default(raw_member(aw, e, ms_aw::AW_T_))) {
            // With AW_M 0.1, a register of 250 gives 25.0. The array is of type short, so the
            // register is read as signed.
            if (scaled)
                emit(s, "   %s = REAL_MUL(%s,REAL_FLOAT(_AW_%s[%d]));\n", c(v), c(expr_text(b, m)), c(id), e);
            else
                emit(s, "   %s = REAL_FLOAT(_AW_%s[%d]);\n", c(v), c(id), e);
        } else {
            const std::string& dr = member_text(b, aw, e, ms_aw::AW_DR_);
            // With AW_M 10.0, an AW_DR of 12.34 becomes 123.4 and is stored as 123.
            if (scaled)
                emit(s, "   _AW_%s[%d] = LIMIT_WORD16(REAL_ROUND(REAL_MUL(%s,%s)));\n", c(id), e, c(expr_text(b, m)),
                     c(dr));
            else
                emit(s, "   _AW_%s[%d] = LIMIT_WORD16(REAL_ROUND(%s));\n", c(id), e, c(dr));
        }
    }
    emit(s, "   }\n");
    emit(s, "else\n");
    emit(s, "   {\n");
    for (int e = 0; e < nAW; ++e) {
        if (!is_default(raw_member(aw, e, ms_aw::AW_T_))) continue;
        field_rec& m = raw_member(aw, e, ms_aw::AW_M_);
        const std::string& v = raw_member(aw, e, ms_aw::AW_V_).value;
        const std::string& dr = member_text(b, aw, e, ms_aw::AW_DR_);
        emit(s, "   %s = %s;\n", c(v), c(dr));
        // The same line goes into the pass code and the start-up code, so the register holds its
        // default before the first pass as well.
        for (FILE* f : {s, o.tmp_init}) {
            // Divides, as the inverse of the read above: a default of 25.0 with AW_M 0.1 stores
            // 250, which the link branch turns back into 25.0.
            if (scales(m))
                emit(f, "   _AW_%s[%d] = LIMIT_WORD16(REAL_ROUND(REAL_DIV(%s,%s)));\n", c(id), e, c(dr),
                     c(expr_text(b, m)));
            else
                emit(f, "   _AW_%s[%d] = LIMIT_WORD16(REAL_ROUND(%s));\n", c(id), e, c(dr));
        }
    }
    emit(s, "   }\n");

    // Input registers.
    for (int e = 0; e < nAR; ++e) {
        // As with the discrete inputs, an empty row is skipped and the later rows keep their
        // addresses.
        const field_rec& v = raw_member(ar, e, ms_ar::AR_V_);
        if (!given(v)) continue;
        field_rec& m = raw_member(ar, e, ms_ar::AR_M_);
        if (scales(m))
            emit(s, "_AR_%s[%d] = LIMIT_WORD16(REAL_ROUND(REAL_MUL(%s,%s)));\n", c(id), e, c(expr_text(b, m)), c(v.value));
        else
            emit(s, "_AR_%s[%d] = LIMIT_WORD16(REAL_ROUND(%s));\n", c(id), e, c(v.value));
    }
    // Pairs with disableComm above; it stands outside the branches, so the lock is released
    // whatever the link state is.
    emit(s, "   restoreComm(ps);  //release the lock\n");
    return 0;
}

// The order of this loop fixes the port numbers and the ModbusSetup indices, which continue from
// one block to the next.
void walk_modbus_s_blocks(block_rec* root) {
    for (block_rec* b : blocks_by_name(root, "MODBUS_S")) gen_modbus_s_table(*b);
}

// Called by the code writer before the rate groups.
void gen_modbus_rw_arrays() {
    // One element is enough, because the simulation set-up stores only the array's address in
    // mdflags. The definitions are written whether or not the application has Modbus blocks.
    output_streams_t& o = output_streams;
    emit(o.tmp_ram, "int _MODBUS_READ[1];\n");
    emit(o.tmp_ram, "int _MODBUS_WRITE[1];\n");
    emit(o.tmp_hdr, "extern int _MODBUS_READ[];\n");
    emit(o.tmp_hdr, "extern int _MODBUS_WRITE[];\n");
}
