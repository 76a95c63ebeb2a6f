#include "comm/blk_modbus.h"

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
#include "service/blk_serv.h"
#include "template_fields.h"

int modbus_setup_count = 0;
int modpoll_setup_count = 0;
bool modbus_tcp_scan_pending = false;

void reset_modbus_state() {
    modbus_setup_count = 0;
    modpoll_setup_count = 0;
    modbus_tcp_scan_pending = false;
    modbus_looper_count = 0;
    modbus_port_list_count = 0;
}

namespace {

// ---- Shared helpers -------------------------------------------------------------

const char* c(const std::string& s) { return s.c_str(); }

// A field written into generated C as an expression must hold a text: an empty,
// unconnected one would leave "x = ;" behind.
const std::string& expr_text(block_rec& b, field_rec& f) {
    if (f.value.empty() && !is_connected(f)) refuse_field(b, f, "holds no value");
    return f.value;
}

// Raw member of a repeat instance, no refusal: for "given" tests.
field_rec& raw_member(field_rec& group, int instance, int member) {
    const int members = group_member_count(group);
    return group.instances[static_cast<size_t>(instance * members + member)];
}

// A member of a repeat instance that generated C uses as an expression.
const std::string& member_text(block_rec& b, field_rec& group, int instance, int member) {
    return expr_text(b, raw_member(group, instance, member));
}

bool given(const field_rec& f) { return !f.value.empty(); }

// A multiplier scales when it is connected or its constant is not exactly 1.0.
bool scales(const field_rec& m) { return is_connected(m) || rc_value(m.value) != 1.0; }

// Port kind of a port input: 4 when fed by a Modbus serial port block, else 0.
int port_kind(const field_rec& port) {
    const field_rec* p = port.producer;
    if (p == nullptr || p->owner == nullptr || p->owner->tmpl == nullptr) return 0;
    const char* type = p->owner->tmpl->name;
    return std::strcmp(type, "MOD232PORT") == 0 || std::strcmp(type, "MOD_PORT") == 0 ? 4 : 0;
}

// A constant integer text that generated C writes as it stands (a start address, a
// function code): decimal digits or 0x and hexadecimal digits, from `low` to `high`.
// Anything else would not be a C constant, or not one the controller can use.
void check_int_text(block_rec& b, field_rec& f, long low, long high) {
    const std::string& t = f.value;
    bool ok = !t.empty() && t.size() <= 12;
    long v = 0;
    if (ok) {
        const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
        const size_t from = hex ? 2 : 0;
        for (size_t i = from; i < t.size() && ok; ++i)
            ok = hex ? std::isxdigit(static_cast<unsigned char>(t[i])) != 0
                     : std::isdigit(static_cast<unsigned char>(t[i])) != 0;
        if (ok) {
            errno = 0;
            v = std::strtol(t.c_str() + from, nullptr, hex ? 16 : 10);
            ok = errno == 0 && v >= low && v <= high;
        }
    }
    if (!ok) {
        con_printf("\n\n\n\nERROR:  %s.%s: must be a whole number from %ld to %ld, not -%s-.\n\n\n\n", c(b.name),
                   c(f.name), low, high, c(t));
        coder_exit(2);
    }
}

// The warning of a connected receive-to-transmit delay; under AUTORUN the run ends.
void rxtx_warning(const char* text, const block_rec& b) {
    con_printf("\n\n\n\n");
    con_printf(text, c(b.name));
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
    if (s.size() > 50) s.resize(50);
    return c_string_body(s);
}

// Blocks of one type in ascending order of block name.
void collect(const char*, block_rec* block, void* user) {
    static_cast<std::vector<block_rec*>*>(user)->push_back(block);
}
std::vector<block_rec*> blocks_by_name(block_rec* root, const char* type) {
    std::vector<block_rec*> list;
    walk_blocks_of_type(root, type, collect, &list);
    std::stable_sort(list.begin(), list.end(), [](const block_rec* a, const block_rec* z) { return a->name < z->name; });
    return list;
}

// The work word of a MODBUS_M block that keeps the looper number of its first port.
constexpr int k_first_looper_word = 2;

// ---- MODBUS_S ---------------------------------------------------------------------

namespace ms = fld::MODBUS_S;
namespace ms_port = fld::MODBUS_S::RPTp_m;  // one port
namespace ms_bw = fld::MODBUS_S::RPTbw_m;   // one boolean written by the master
namespace ms_br = fld::MODBUS_S::RPTbr_m;   // one boolean read by the master
namespace ms_ar = fld::MODBUS_S::RPTar_m;   // one analog read by the master
namespace ms_aw = fld::MODBUS_S::RPTaw_m;   // one analog written by the master

bool is_default(const field_rec& t) { return t.value == "\"DEFAULT\""; }

// The link condition: at least one port has its link and INIT_MOD is FALSE.
void slave_link_condition(FILE* s, block_rec& b, field_rec& ports, int nP) {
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
    if (k > 0) v += std::to_string(k + 1);
    return v;
}

void gen_modbus_s_port_ref(block_rec& b, field_rec& port, field_rec& net_temp, int k) {
    const std::string head = port.value.substr(0, 5);
    const char* kind = head == "mr_i[" ? "{1," : head == "dn_i[" ? "{2," : head == "up_i[" ? "{3," : head == "mw_i[" ? "{4," : nullptr;
    if (kind == nullptr) {
        con_printf("\n\n\n\n\n\nError in MODBUS_S block %s - ", c(b.name));
        con_printf("PORT_%d input is invalid type.  %s", k + 1, c(head));
        coder_exit(2);
    }
    emit(f_TCPMods.f, "%s", kind);
    emit(f_TCPMods.f, "%d,%d}, /* %s */ \n", first_int_in_str(port.value), first_int_in_str(net_temp.value),
         c(b.name));
}

void gen_modbus_tcp_scan() {
    if (!modbus_tcp_scan_pending) return;
    output_streams_t& o = output_streams;
    emit(o.tmp_hdr, "extern QXOS_PROCESSID _scan_tcpPid;\n");
    emit(o.tmp_hdr, "extern QXOS_PROCESS scan_tcp();\n");
    emit(o.tmp_ram, "QXOS_PROCESSID _scan_tcpPid;\n");
    emit(o.tmp_init,
         "   QXOS_ResumeProcess(_scan_tcpPid=QXOS_CreateProcess((QXOS_PROCESS)scan_tcp,REGIONSIZE,_FREERUN_PRIO,"
         "\"scan_tcp\",0));\n");
    emit(f_kill.f, "   if (_scan_tcpPid != 0)\n");
    emit(f_kill.f, "      QXOS_KillProcess(_scan_tcpPid);\n");
    modbus_tcp_scan_pending = false;
}

// Refuses more than 200 Modbus ports in a simulation build.
void check_sim_ports(const block_rec& b, const char* kind) {
    if (!simulate_mode || modbus_port_list_count + modbus_looper_count <= 200) return;
    con_printf("\n\n\n\n\n\nError in %s block %s - ", kind, c(b.name));
    con_printf(std::strcmp(kind, "MODBUS_S") == 0 ? "Modbus Slave exceeded 200 port instances\n"
                                                  : "Modbus Master exceeded 200 port instances\n");
    coder_exit(2);
}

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
            if (j == k || raw_member(ports, j, ms_port::PORT_).value != port.value) continue;
            con_printf("ERROR:  MODBUS_S block %s  Port%d and Port%d\n", c(b.name), k + 1, j + 1);
            con_printf("        cannot come from the same block.\n\n\n");
            coder_exit(2);
        }
    }
    const std::string& bw_add = gen_text(b, ms::BW_ADD);
    const std::string& br_add = gen_text(b, ms::BR_ADD);
    const std::string& ar_add = gen_text(b, ms::AR_ADD);
    const std::string& aw_add = gen_text(b, ms::AW_ADD);
    for (int pos : {ms::BW_ADD, ms::BR_ADD, ms::AR_ADD, ms::AW_ADD}) check_int_text(b, gen_field(b, pos), 0, 65535);
    FILE* in = o.tmp_init;
    for (int k = 0; k < nP; ++k) {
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
            emit(in, "   ModbusSetup[%d].mdflags=_MODBUS_READ;\n", s);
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
            gen_modbus_tcp_scan();
            gen_modbus_s_port_ref(b, port, raw_member(ports, k, ms_port::NET_TEMP_), k);
            emit(in,
                 "   modbus(&%s, &%s, &%s, _MODBUS_READ, _BW_%s, %s, %d,\n           _BR_%s, %s, %d, _AR_%s, %s, "
                 "%d, _AW_%s,\n           %s, %d, &%s, &%s, &%s, %d, %d, &%s, &%s, &%s);\n",
                 c(P), c(net), c(fmt), c(id), c(bw_add), nBW, c(id), c(br_add), nBR, c(id), c(ar_add), nAR, c(id),
                 c(aw_add), nAW, c(ecnt), c(tcnt), c(ernum), m + modbus_looper_count, kinds[static_cast<size_t>(k)],
                 c(timeouts[static_cast<size_t>(k)]), c(raw_member(ports, k, ms_port::BWEN_TMP_).value),
                 c(raw_member(ports, k, ms_port::AWEN_TMP_).value));
        }
        ++modbus_port_list_count;
        ++modbus_setup_count;
        emit(in, "   %s = %s;\n", c(raw_member(ports, k, ms_port::RG_CNT_).value), c(rclookup(0.0)));
        emit(in, "   %s = 0;\n", c(ecnt));
        emit(in, "   %s = 0;\n", c(tcnt));
        emit(in, "   %s = 0;\n", c(ernum));
        check_sim_ports(b, "MODBUS_S");
    }
}

// ---- MODBUS_M ---------------------------------------------------------------------

namespace mm = fld::MODBUS_M;
namespace mm_slave = fld::MODBUS_M::RPT_m;        // one slave definition
namespace mm_bw = fld::MODBUS_M::RPT_m::RPTbw_m;  // its boolean writes
namespace mm_br = fld::MODBUS_M::RPT_m::RPTbr_m;  // its boolean reads
namespace mm_ar = fld::MODBUS_M::RPT_m::RPTar_m;  // its analog reads
namespace mm_aw = fld::MODBUS_M::RPT_m::RPTaw_m;  // its analog writes

// The four ranges of a slave definition in table order.
struct range_kind {
    int add, group;
};
constexpr range_kind k_ranges[4] = {{mm_slave::BW_ADD_, mm_slave::RPTbw},
                                    {mm_slave::BR_ADD_, mm_slave::RPTbr},
                                    {mm_slave::AR_ADD_, mm_slave::RPTar},
                                    {mm_slave::AW_ADD_, mm_slave::RPTaw}};

bool use_port_2(block_rec& b) { return text_is_true(gen_field(b, mm::USE_PORT_2).value); }

field_rec& slave(block_rec& b, int i, int member) { return raw_member(gen_field(b, mm::RPT), i, member); }
int elements(block_rec& b, int i, int group) { return group_instance_count(slave(b, i, group)); }
bool range_used(block_rec& b, int i, int r) { return given(slave(b, i, k_ranges[r].add)); }

// Checks the integer texts a slave definition writes into its table rows.
void check_slave_texts(block_rec& b, int i) {
    for (int r = 0; r < 4; ++r)
        if (range_used(b, i, r)) check_int_text(b, slave(b, i, k_ranges[r].add), 0, 65535);
    field_rec& br_code = slave(b, i, mm_slave::BR_F_CODE_);
    field_rec& ar_code = slave(b, i, mm_slave::AR_F_CODE_);
    if (range_used(b, i, 1)) check_int_text(b, br_code, 1, 2);
    if (range_used(b, i, 2)) check_int_text(b, ar_code, 3, 4);
    if (simulate_mode) {
        if (!range_used(b, i, 1)) check_int_text(b, br_code, 1, 2);
        if (!range_used(b, i, 2)) check_int_text(b, ar_code, 3, 4);
    }
}

void gen_modtable(block_rec& b) {
    output_streams_t& o = output_streams;
    FILE* in = o.tmp_init;
    const std::string& id = block_cname(b);
    const int N = group_instance_count(b, mm::RPT);
    const bool board = platform_flags.cpu_5200_family != 0;
    emit(in, "\nconst struct modtable _MOD_TAB_%s[] = {\n", c(id));
    emit(in, " /*  slave   code status  slave  mastr  count  time */ \n");
    emit(in, " /*   unit                 addr   addr          out */ \n");
    int position[4] = {0, 0, 0, 0};
    for (int i = 0; i < N; ++i) {
        check_slave_texts(b, i);
        const int k = i + 1;
        const std::string& unit = slave(b, i, mm_slave::S_ADD_T_).value;
        const std::string& to = slave(b, i, mm_slave::TO_TEMP_).value;
        const std::string& br_code = slave(b, i, mm_slave::BR_F_CODE_).value;
        const std::string& ar_code = slave(b, i, mm_slave::AR_F_CODE_).value;
        for (int r = 0; r < 4; ++r) {
            const int n = elements(b, i, k_ranges[r].group);
            const std::string code = r == 0 ? "15" : r == 1 ? br_code : r == 2 ? ar_code : "16";
            if (range_used(b, i, r) && n > 0) {
                const std::string& add = slave(b, i, k_ranges[r].add).value;
                if (board) {
                    static const char* const k_tags[4] = {"BW-dout", "READ_DIG", "READ_REG", "WRITE_REG"};
                    if (r == 0 || r == 3)
                        emit(in, r == 0 ? "   {&%s,  15,&_%s_STAT[%d],%5s,%5d,%5d,&%5s," : "   {&%s,  16,&_%s_STAT[%d],%5s,%5d,%5d,&%5s,",
                             c(unit), c(id), 2 * i, c(add), position[r], n, c(to));
                    else
                        emit(in, "   {&%s,  %2s,&_%s_STAT[%d],%5s,%5d,%5d,&%5s,", c(unit), c(code), c(id), 2 * i,
                             c(add), position[r], n, c(to));
                    emit(in,
                         "(int *)&%s_IP_1%d,(int *)&%s_IP_2%d,(int *)&%s_IP_3%d,(int *)&%s_IP_4%d,(int *)&%s_S_PORT_%d,%d}, "
                         "/* %s */\n",
                         c(id), k, c(id), k, c(id), k, c(id), k, c(id), k, i, k_tags[r]);
                } else {
                    static const char* const k_tails[4] = {"/* WRITE_DIG - dout */", "/* READ_DIG  - din  */",
                                                           "/* READ_REG  - ain  */", "/* WRITE_REG - aout */"};
                    if (r == 0 || r == 3)
                        emit(in, r == 0 ? "   {&%s,  15,&_%s_STAT[%d],%5s,%5d,%5d,&%5s}, %s\n"
                                        : "   {&%s,  16,&_%s_STAT[%d],%5s,%5d,%5d,&%5s}, %s\n",
                             c(unit), c(id), 2 * i, c(add), position[r], n, c(to), k_tails[r]);
                    else
                        emit(in, "   {&%s,  %2s,&_%s_STAT[%d],%5s,%5d,%5d,&%5s}, %s\n", c(unit), c(code), c(id),
                             2 * i, c(add), position[r], n, c(to), k_tails[r]);
                }
                position[r] += n;
            } else if (simulate_mode) {
                if (r == 0)
                    emit(in, "   {&%s,  15,&_%s_STAT[%d],    0,    0,    0,&%5s}, /* WRITE_DIG - dout */\n", c(unit),
                         c(id), 2 * i, c(to));
                else if (r == 1)
                    emit(in, "   {&%s,  %2s,&_%s_STAT[%d],    0,    0,    0,&%5s}, /* READ_DIG  - din  */\n",
                         c(unit), c(code), c(id), 2 * i, c(to));
                else if (r == 2)
                    emit(in, "   {&%s,  %2s,&_%s_STAT[%d],    0,    0,    0,&%5s}, /* READ_REG  - ain  */\n",
                         c(unit), c(code), c(id), 2 * i, c(to));
                else
                    emit(in, "   {&%s,  16,&_%s_STAT[%d],    0,    0,    0,&%5s}, /* WRITE_REG - aout */\n", c(unit),
                         c(id), 2 * i, c(to));
            }
        }
    }
    emit(in, "   {  (int *)0xFFFFFFFF, 0xFF,(unsigned int*) 0xFF, 0xFF, 0xFF, 0xFF}  /* End Table Marker */\n};\n\n");
    emit(o.tmp_hdr, "extern  const struct modtable _MOD_TAB_%s[];\n", c(id));
    emit(o.tmp_hdr, "extern  unsigned int _%s_STAT[];\n", c(id));
    emit(o.tmp_ram, "unsigned int _%s_STAT[%d];\n", c(id), 2 * N);
}

// The condition under which a slave's read values are taken: its link (on either port
// when two are used) and I_MOD_ FALSE.
void master_read_condition(FILE* s, block_rec& b, int i, bool two) {
    emit(s, "   if (((%s == FALSE)\n", c(slave(b, i, mm_slave::L_ERR_1_).value));
    if (two) {
        emit(s, "     ||  (%s == FALSE))\n", c(slave(b, i, mm_slave::L_ERR_2_).value));
        emit(s, "     &&  (%s == FALSE)  )\n", c(expr_text(b, slave(b, i, mm_slave::I_MOD_))));
    } else {
        emit(s, "     &&  (%s == FALSE)) )\n", c(expr_text(b, slave(b, i, mm_slave::I_MOD_))));
    }
    emit(s, "      {\n");
}

// Address variables of a slave: S_IP_1_ .. S_IP_4_ and S_PORT_.
void master_address_variables(block_rec& b, int i) {
    output_streams_t& o = output_streams;
    const std::string& id = block_cname(b);
    const int k = i + 1;
    for (int j = 0; j < 5; ++j) {
        field_rec& f = slave(b, i, mm_slave::S_IP_1_ + j);
        std::string ptr = id, holder = id;
        if (j < 4) {
            ptr += "_IP_" + std::to_string(j + 1);
            holder += "_IP" + std::to_string(j + 1);
        } else {
            ptr += "_S_PORT_";
            holder += "_S_PORT";
        }
        emit(o.tmp_hdr, "extern int *%s%d;\n", c(ptr), k);
        emit(o.tmp_ram, "int *%s%d;\n", c(ptr), k);
        if (is_connected(f)) {
            emit(o.tmp_init, "   %s%d = &%s;\n", c(ptr), k, c(f.value));
        } else {
            if (given(f)) check_int_text(b, f, 0, j < 4 ? 255 : 65535);
            emit(o.tmp_hdr, "extern int %s%d;\n", c(holder), k);
            emit(o.tmp_ram, "int %s%d;\n", c(holder), k);
            emit(o.tmp_init, "   %s%d = &%s%d;\n", c(ptr), k, c(holder), k);
            // An empty constant names no address and counts 0, as on the UDP port block.
            emit(o.tmp_init, "   %s%d = %s;\n", c(holder), k, f.value.empty() ? "0" : c(f.value));
        }
    }
}

void gen_modbus_m_port_lists(block_rec& b, int) {
    output_streams_t& o = output_streams;
    FILE* in = o.tmp_init;
    const std::string& id = block_cname(b);
    const bool two = use_port_2(b);
    const bool board = platform_flags.cpu_5200_family != 0;
    field_rec& p1 = gen_field(b, mm::PORT_1);
    if (two) {
        field_rec& p2 = gen_field(b, mm::PORT_2);
        if (expr_text(b, p2) == p1.value) {
            con_printf("\n\n\n\n\n\nError in MODBUS_M block %s - ", c(b.name));
            con_printf("PORT_1 and PORT_2 cannot come from the same block.");
            coder_exit(2);
        }
    }
    const int kind1 = port_kind(p1);
    field_rec& asc = gen_field(b, mm::ASCII_RTU);
    std::string fmt;
    if (is_connected(asc)) {
        fmt = asc.value;
    } else {
        fmt = id + "ASCII_RTU";
        emit(o.tmp_ram, "   int %s;\n", c(fmt));
        emit(o.tmp_hdr, "   extern int %s;\n", c(fmt));
        emit(in, "   %s = %s;\n", c(fmt), c(expr_text(b, asc)));
    }
    const std::string& rg_time = gen_field(b, mm::RG_TIME).value;
    const std::string& tab_cycle = gen_field(b, mm::TAB_CYCLE).value;
    const int N = group_instance_count(b, mm::RPT);
    const int looper = b.work[k_first_looper_word];

    auto sim_entries = [&](bool second) {
        for (int d = 0; d < N; ++d) {
            const int e = modpoll_setup_count;
            const int r0 = 4 * d;
            struct part {
                const char *arr, *name, *first, *later, *offset, *length;
                int row;
            };
            const part parts[4] = {
                {"_BW_", "dout", "   ModPollSetup[%d].dout=_BW_%s;\n",
                 "   ModPollSetup[%d].dout=_BW_%s + _MOD_TAB_%s[%d].m_address;\n",
                 "   ModPollSetup[%d].dout_offset=_MOD_TAB_%s[%d].s_address;\n",
                 "   ModPollSetup[%d].dout_length=_MOD_TAB_%s[%d].count;\n", r0},
                {"_BR_", "din", "   ModPollSetup[%d].din=_BR_%s;\n",
                 "   ModPollSetup[%d].din=_BR_%s + _MOD_TAB_%s[%d].m_address;\n",
                 "   ModPollSetup[%d].din_offset=_MOD_TAB_%s[%d].s_address;\n",
                 "   ModPollSetup[%d].din_length = _MOD_TAB_%s[%d].count;\n", r0 + 1},
                {"_AR_", "ain", "   ModPollSetup[%d].ain=_AR_%s;\n",
                 "   ModPollSetup[%d].ain=_AR_%s + _MOD_TAB_%s[%d].m_address;\n",
                 "   ModPollSetup[%d].ain_offset=_MOD_TAB_%s[%d].s_address;\n",
                 "   ModPollSetup[%d].ain_length=_MOD_TAB_%s[%d].count;\n", r0 + 2},
                {"_AW_", "reg", "   ModPollSetup[%d].reg=_AW_%s;\n",
                 "   ModPollSetup[%d].reg=_AW_%s + _MOD_TAB_%s[%d].m_address;\n",
                 "   ModPollSetup[%d].reg_offset=_MOD_TAB_%s[%d].s_address;\n",
                 "   ModPollSetup[%d].reg_length=_MOD_TAB_%s[%d].count;\n", r0 + 3},
            };
            for (const part& p : parts) {
                if (d == 0)
                    emit(in, p.first, e, c(id));
                else
                    emit(in, p.later, e, c(id), c(id), p.row);
                emit(in, p.offset, e, c(id), p.row);
                emit(in, p.length, e, c(id), p.row);
            }
            // The second port's entries designate the second word of each slave's
            // status pair, as the second polling task writes it.
            if (second)
                emit(in, "   ModPollSetup[%d].status = &(_MOD_TAB_%s[%d].status[1]);\n", e, c(id), r0);
            else
                emit(in, "   ModPollSetup[%d].status = _MOD_TAB_%s[%d].status;\n", e, c(id), r0);
            emit(in, "   ModPollSetup[%d].cycle = * &%s;\n", e, c(tab_cycle));
            emit(in, "   ModPollSetup[%d].timer = * &%s;\n", e, c(rg_time));
            emit(in, "   ModPollSetup[%d].timeout = 5000;\n", e);
            emit(in, "   ModPollSetup[%d].s_unit = _MOD_TAB_%s[%d].unit;\n", e, c(id), r0);
            emit(in, "   strncpy(ModPollSetup[%d].identifier,\"%s\",51);\n", e,
                 c(identifier_literal(b.name, "Slave", d + 1)));
            emit(in, "   Modbus_BR_code[%d] = _MOD_TAB_%s[%d].code;\n", e, c(id), r0 + 1);
            emit(in, "   Modbus_AR_code[%d] = _MOD_TAB_%s[%d].code;\n", e, c(id), r0 + 2);
            emit(in, "   strncpy(ModPollData[%d].name, \"%s\" ,51);\n", e, c(c_string_body(b.name.substr(0, 50))));
            emit(in, "   ModPollData[%d].baseMasterNumber = %d;\n", e, e - d);
            if (!second) {
                emit(in, "   ModPollData[%d].portNumber = 0;\n", e);
                emit(in, "   ModPollData[%d].repeatNumber = %d;\n", e, d);
                emit(in, "   ModPollData[%d].totalRepeats = %d;\n", e, N);
            } else {
                emit(in, "   ModPollData[%d].portNumber = 1;\n", e);
                emit(in, "   ModPollData[%d].totalRepeats = %d;\n", e, N);
                emit(in, "   ModPollData[%d].repeatNumber = %d;\n", e, d);
            }
            emit(in, N > 1 ? "   ModPollData[%d].onlyRepeat = FALSE;\n" : "   ModPollData[%d].onlyRepeat = TRUE;\n", e);
            ++modpoll_setup_count;
        }
    };

    const std::string& P1 = expr_text(b, p1);
    if (!simulate_mode) {
        emit(in, "   modpoll(&%s,&%s,_MODBUS_READ,_BW_%s,_BR_%s,\n", c(P1), c(fmt), c(id), c(id));
        emit(in, "           (unsigned short *)_AR_%s,(unsigned short *)_AW_%s,(struct modtable *)_MOD_TAB_%s,\n",
             c(id), c(id), c(id));
        if (board) emit(in, "          (int *)&_%s_STAT[0],", c(id));
        emit(in, "           &%s,&%s,TRUE,%d,%d);\n", c(rg_time), c(tab_cycle), looper, kind1);
        ++modpoll_setup_count;
    } else {
        sim_entries(false);
    }
    ++modbus_port_list_count;
    check_sim_ports(b, "MODBUS_M");
    if (two) {
        field_rec& p2 = gen_field(b, mm::PORT_2);
        const int kind2 = port_kind(p2);
        if (!simulate_mode) {
            emit(in, "   modpoll(&%s,&%s,_MODBUS_READ,_BW_%s,_BR_%s,\n", c(p2.value), c(fmt), c(id), c(id));
            emit(in, "           (unsigned short *)_AR_%s,(unsigned short *)_AW_%s,(struct modtable *)_MOD_TAB_%s,\n",
                 c(id), c(id), c(id));
            if (board) emit(in, "           (int *)&_%s_STAT[1],", c(id));
            emit(in, "           &%s,&%s,FALSE,%d,%d);\n", c(rg_time), c(tab_cycle), looper + 1, kind2);
            ++modpoll_setup_count;
        } else {
            sim_entries(true);
        }
        ++modbus_port_list_count;
    }
    const double scan = rc_value(expr_text(b, gen_field(b, mm::SCAN_RATE))) * 1000.0;
    if (!std::isfinite(scan) || scan < 0.0 || scan > 2147483647.0) {
        con_printf("\n\n\n\nERROR:  %s.SCAN_RATE: the scan rate must be from 0 to 2147483 seconds.\n\n\n\n",
                   c(b.name));
        coder_exit(2);
    }
    emit(in, "   %s = %ld;\n", c(tab_cycle), static_cast<long>(scan));
    emit(in, "   %s = 0;\n", c(rg_time));
}

}  // namespace

int gen_modbus_s(block_rec& b) {
    output_streams_t& o = output_streams;
    FILE* s = block_stream();
    const std::string& id = block_cname(b);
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
    if (nBW + nBR + nAR + nAW > 250) new_function_request = 1;
    emit(o.tmp_ram, "QXBOOLEAN _BR_%s[%d];\n", c(id), nBR);
    emit(o.tmp_ram, "short _AR_%s[%d];\n", c(id), nAR);
    emit(o.tmp_ram, "short _AW_%s[%d];\n", c(id), nAW);
    emit(o.tmp_ram, "QXBOOLEAN _BW_%s[%d];\n", c(id), nBW);

    auto pm = [&](int k, int m) -> const std::string& { return raw_member(ports, k, m).value; };
    for (int k = 0; k < nP; ++k) {
        emit(s, "%s = %s;\n", c(pm(k, ms_port::NET_TEMP_)), c(member_text(b, ports, k, ms_port::NET_ADDR_)));
        emit(s, "%s = %s;\n", c(pm(k, ms_port::BWEN_TMP_)), c(member_text(b, ports, k, ms_port::BW_EN_)));
        emit(s, "%s = %s;\n", c(pm(k, ms_port::AWEN_TMP_)), c(member_text(b, ports, k, ms_port::AW_EN_)));
        emit(s, "if (%s == 0)\n", c(pm(k, ms_port::T_CNT_)));
        emit(s, "   %s = REAL_ADD(%s,%s);\n", c(pm(k, ms_port::RG_CNT_)), c(pm(k, ms_port::RG_CNT_)), c(P));
        emit(s, "else\n");
        emit(s, "   %s = %s;\n", c(pm(k, ms_port::RG_CNT_)), c(zero));
        emit(s, "if(REAL_GTR(%s,%s))\n", c(pm(k, ms_port::RG_CNT_)), c(member_text(b, ports, k, ms_port::TIME_OUT_)));
        emit(s, "   %s = TRUE;\n", c(pm(k, ms_port::LNK_ERR_)));
        emit(s, "else\n");
        emit(s, "   %s = FALSE;\n", c(pm(k, ms_port::LNK_ERR_)));
        emit(s, "%s = %s + %s;\n", c(pm(k, ms_port::E_SAV_)), c(pm(k, ms_port::E_SAV_)), c(pm(k, ms_port::E_CNT_)));
        emit(s, "%s = %s + %s + %s;\n", c(pm(k, ms_port::T_SAV_)), c(pm(k, ms_port::T_SAV_)), c(pm(k, ms_port::T_CNT_)),
             c(pm(k, ms_port::E_CNT_)));
    }
    emit(s, "if (%s == TRUE)\n", c(expr_text(b, gen_field(b, ms::RST))));
    emit(s, "   {\n");
    for (int k = 0; k < nP; ++k) {
        emit(s, "   %s = 0;\n", c(pm(k, ms_port::E_CNT_)));
        emit(s, "   %s = FALSE;\n", c(pm(k, ms_port::EX_ERR_)));
        emit(s, "   %s = 0;\n", c(pm(k, ms_port::ERR_NUM_)));
    }
    emit(s, "   }\n");
    for (int k = 0; k < nP; ++k) {
        emit(s, "if (%s > 0)\n", c(pm(k, ms_port::E_CNT_)));
        emit(s, "   %s = TRUE;\n", c(pm(k, ms_port::EX_ERR_)));
        emit(s, "%s = 0;\n", c(pm(k, ms_port::E_CNT_)));
        emit(s, "%s = 0;\n", c(pm(k, ms_port::T_CNT_)));
        emit(s, "if (%s > 0)\n", c(pm(k, ms_port::E_SAV_)));
        emit(s, "   %s = REAL_MUL(%s,\n", c(pm(k, ms_port::ERR_PCT_)), c(rclookup(100.0)));
        emit(s, "        REAL_DIV(\n");
        emit(s, "        REAL_FLOAT(%s),\n", c(pm(k, ms_port::E_SAV_)));
        emit(s, "        REAL_FLOAT(%s)));\n", c(pm(k, ms_port::T_SAV_)));
        emit(s, "else\n");
        emit(s, "   %s = %s;\n", c(pm(k, ms_port::ERR_PCT_)), c(zero));
        emit(s, "if (%s > 1024)\n", c(pm(k, ms_port::T_SAV_)));
        emit(s, "   {\n");
        emit(s, "   %s = %s / 2;\n", c(pm(k, ms_port::T_SAV_)), c(pm(k, ms_port::T_SAV_)));
        emit(s, "   %s = %s / 2;\n", c(pm(k, ms_port::E_SAV_)), c(pm(k, ms_port::E_SAV_)));
        emit(s, "   }\n");
        if (is_connected(raw_member(ports, k, ms_port::RXTX_DLY_)))
            rxtx_warning("WARNING RXTX_DLY_n on MODBUS_S block -%s- is not supported in this platform.\n", b);
    }
    emit(s, "   disableComm(&ps);  //force the other core to wait until the save is completed \n");

    // Coils.
    slave_link_condition(s, b, ports, nP);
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
        emit(s, "   _BW_%s[%d] = %s = %s;\n", c(id), e, c(raw_member(bw, e, ms_bw::BW_V_).value), c(dr));
        emit(o.tmp_init, "   _BW_%s[%d] = %s;\n", c(id), e, c(dr));
    }
    emit(s, "   }\n");

    // Discrete inputs.
    for (int e = 0; e < nBR; ++e) {
        const field_rec& v = raw_member(br, e, ms_br::BR_V_);
        if (given(v)) emit(s, "_BR_%s[%d] = %s;\n", c(id), e, c(v.value));
    }

    // Holding registers.
    slave_link_condition(s, b, ports, nP);
    for (int e = 0; e < nAW; ++e) {
        field_rec& m = raw_member(aw, e, ms_aw::AW_M_);
        const std::string& v = raw_member(aw, e, ms_aw::AW_V_).value;
        const bool scaled = scales(m);
        if (is_default(raw_member(aw, e, ms_aw::AW_T_))) {
            if (scaled)
                emit(s, "   %s = REAL_MUL(%s,REAL_FLOAT(_AW_%s[%d]));\n", c(v), c(expr_text(b, m)), c(id), e);
            else
                emit(s, "   %s = REAL_FLOAT(_AW_%s[%d]);\n", c(v), c(id), e);
        } else {
            const std::string& dr = member_text(b, aw, e, ms_aw::AW_DR_);
            if (scaled)
                emit(s, "   _AW_%s[%d] = REAL_ROUND(REAL_MUL(%s,%s));\n", c(id), e, c(expr_text(b, m)), c(dr));
            else
                emit(s, "   _AW_%s[%d] = REAL_ROUND(%s);\n", c(id), e, c(dr));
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
        for (FILE* f : {s, o.tmp_init}) {
            if (scales(m))
                emit(f, "   _AW_%s[%d] = REAL_ROUND(REAL_DIV(%s,%s));\n", c(id), e, c(dr), c(expr_text(b, m)));
            else
                emit(f, "   _AW_%s[%d] = REAL_ROUND(%s);\n", c(id), e, c(dr));
        }
    }
    emit(s, "   }\n");

    // Input registers.
    for (int e = 0; e < nAR; ++e) {
        const field_rec& v = raw_member(ar, e, ms_ar::AR_V_);
        if (!given(v)) continue;
        field_rec& m = raw_member(ar, e, ms_ar::AR_M_);
        if (scales(m))
            emit(s, "_AR_%s[%d] = REAL_ROUND(REAL_MUL(%s,%s));\n", c(id), e, c(expr_text(b, m)), c(v.value));
        else
            emit(s, "_AR_%s[%d] = REAL_ROUND(%s);\n", c(id), e, c(v.value));
    }
    emit(s, "   restoreComm(ps);  //release the lock\n");
    return 0;
}

int gen_modbus_m(block_rec& b) {
    output_streams_t& o = output_streams;
    FILE* s = block_stream();
    const std::string& id = block_cname(b);
    const bool board = platform_flags.cpu_5200_family != 0;
    const bool two = use_port_2(b);
    const double period_s = rg_period_s(b);
    const int T = static_cast<int>(rg_period_ms(b));
    const std::string zero = rclookup(0.0);
    const int N = group_instance_count(b, mm::RPT);
    const std::string& rg_time = gen_field(b, mm::RG_TIME).value;
    const std::string& link1 = gen_field(b, mm::LINK_ERR_1).value;
    const std::string& link2 = gen_field(b, mm::LINK_ERR_2).value;
    const std::string& err1 = gen_field(b, mm::ERR_NUM_1).value;
    const std::string& err2 = gen_field(b, mm::ERR_NUM_2).value;

    // The polling tasks get the port-1 number of the last slave definition and the
    // number after it; every watchdog line tests those, so the counter they watch is
    // the one a running task advances.
    const int step = two ? 2 : 1;
    const int looper1 = modbus_looper_count + step * (N - 1);
    b.work[k_first_looper_word] = looper1;

    emit(s, "   %s = %s + %d;\n", c(rg_time), c(rg_time), T);
    emit(s, "   disableComm(&ps);  //force the other core to wait until the save is completed \n");
    int position[4] = {0, 0, 0, 0};
    int totals[4] = {0, 0, 0, 0};
    for (int i = 0; i < N; ++i) {
        const std::string& timeout = expr_text(b, slave(b, i, mm_slave::TIMEOUT_));
        emit(s, "   %s = %s;\n", c(slave(b, i, mm_slave::S_ADD_T_).value),
             c(expr_text(b, slave(b, i, mm_slave::S_ADD_))));
        for (FILE* f : {s, o.tmp_init})
            emit(f, "   %s = REAL_TRUNC(REAL_MUL(%s,%s));\n", c(slave(b, i, mm_slave::TO_TEMP_).value), c(timeout),
                 c(rclookup(1000.0)));
        emit(s, "   %s = FALSE;\n", c(link1));
        emit(s, "   %s = 0;\n", c(err1));
        emit(s, "   %s = FALSE;\n", c(link2));
        emit(s, "   %s = 0;\n", c(err2));
        emit(s, "   if (_%s_STAT[%d] == 23)\n", c(id), 2 * i);
        emit(s, "      %s = TRUE;\n", c(link1));
        emit(s, "   else if (_%s_STAT[%d] != 0)\n", c(id), 2 * i);
        emit(s, "      %s = _%s_STAT[%d];\n", c(err1), c(id), 2 * i);
        // One watchdog per port: the first slave's lines advance it, every slave's
        // lines compare it with the slave's own time-out.
        if (board) {
            if (i == 0) {
                emit(o.tmp_rt_v, "int _%s_Last_Looper1;\n", c(id));
                emit(o.tmp_rt_v, "REAL _%s_Timer1;\n", c(id));
                emit(o.tmp_hdr, "extern int _%s_Last_Looper1;\n", c(id));
                emit(o.tmp_hdr, "extern REAL _%s_Timer1;\n", c(id));
                emit(s, "   if (ModbusLooper[%d] == _%s_Last_Looper1)\n", looper1, c(id));
                emit(s, "      {\n");
                emit(s, "      _%s_Timer1 = REAL_ADD(_%s_Timer1,%s);\n", c(id), c(id), c(rclookup(period_s / 2)));
                emit(s, "      if (REAL_GTR(_%s_Timer1, REAL_MUL(%s,%s)))\n", c(id), c(timeout), c(rclookup(2.0)));
                emit(s, "         {\n");
                emit(s, "         %s = TRUE;\n", c(link1));
                emit(s, "         }\n");
                emit(s, "      }\n");
                emit(s, "   else\n");
                emit(s, "      {\n");
                emit(s, "      _%s_Timer1 = %s;\n", c(id), c(zero));
                emit(s, "      _%s_Last_Looper1 = ModbusLooper[%d];\n", c(id), looper1);
                emit(s, "      }\n");
            } else {
                emit(s, "   if (REAL_GTR(_%s_Timer1, REAL_MUL(%s,%s)))\n", c(id), c(timeout), c(rclookup(2.0)));
                emit(s, "      %s = TRUE;\n", c(link1));
            }
        }
        ++modbus_looper_count;
        if (two) {
            emit(s, "   if (_%s_STAT[%d] == 23)\n", c(id), 2 * i + 1);
            emit(s, "      %s = TRUE;\n", c(link2));
            emit(s, "   else if(_%s_STAT[%d] != 0)\n", c(id), 2 * i + 1);
            emit(s, "      %s = _%s_STAT[%d];\n", c(err2), c(id), 2 * i + 1);
            if (board) {
                if (i == 0) {
                    emit(o.tmp_rt_v, "int _%s_Last_Looper2;\n", c(id));
                    emit(o.tmp_rt_v, "REAL _%s_Timer2;\n", c(id));
                    emit(o.tmp_hdr, "extern int _%s_Last_Looper2;\n", c(id));
                    emit(o.tmp_hdr, "extern REAL _%s_Timer2;\n", c(id));
                    emit(s, "   if (ModbusLooper[%d] == _%s_Last_Looper2)\n", looper1 + 1, c(id));
                    emit(s, "      {\n");
                    emit(s, "      _%s_Timer2 = REAL_ADD(_%s_Timer2,%s);\n", c(id), c(id), c(rclookup(period_s)));
                    emit(s, "      if (REAL_GTR(_%s_Timer2,%s))\n", c(id), c(timeout));
                    emit(s, "         {\n");
                    emit(s, "         %s = TRUE;\n", c(link2));
                    emit(s, "         }\n");
                    emit(s, "      }\n");
                    emit(s, "   else\n");
                    emit(s, "      {\n");
                    emit(s, "      _%s_Timer2 = %s;\n", c(id), c(zero));
                    emit(s, "      _%s_Last_Looper2 = ModbusLooper[%d];\n", c(id), looper1 + 1);
                    emit(s, "      }\n");
                } else {
                    emit(s, "   if (REAL_GTR(_%s_Timer2,%s))\n", c(id), c(timeout));
                    emit(s, "      %s = TRUE;\n", c(link2));
                }
            }
            ++modbus_looper_count;
        }
        master_address_variables(b, i);

        // Coils written.
        if (range_used(b, i, 0)) {
            field_rec& g = slave(b, i, mm_slave::RPTbw);
            for (int e = 0; e < group_instance_count(g); ++e) {
                const field_rec& v = raw_member(g, e, mm_bw::BW_V_);
                if (given(v)) emit(s, "     _BW_%s[%d] = %s;\n", c(id), position[0], c(v.value));
                ++position[0];
            }
        }
        // Booleans read.
        if (range_used(b, i, 1)) {
            field_rec& g = slave(b, i, mm_slave::RPTbr);
            const int n = group_instance_count(g);
            master_read_condition(s, b, i, two);
            for (int e = 0; e < n; ++e)
                emit(s, "      %s = _BR_%s[%d];\n", c(raw_member(g, e, mm_br::BR_V_).value), c(id), position[1] + e);
            emit(s, "      }\n");
            emit(s, "   else\n");
            emit(s, "      {\n");
            for (int e = 0; e < n; ++e) {
                const std::string& d = member_text(b, g, e, mm_br::BR_D_);
                emit(s, "      _BR_%s[%d] = %s = %s;\n", c(id), position[1] + e,
                     c(raw_member(g, e, mm_br::BR_V_).value), c(d));
                emit(o.tmp_init, "   _BR_%s[%d] = %s;\n", c(id), position[1] + e, c(d));
            }
            emit(s, "      }\n");
            position[1] += n;
        }
        // Registers read.
        if (range_used(b, i, 2)) {
            field_rec& g = slave(b, i, mm_slave::RPTar);
            const int n = group_instance_count(g);
            master_read_condition(s, b, i, two);
            for (int e = 0; e < n; ++e) {
                field_rec& m = raw_member(g, e, mm_ar::AR_M_);
                const std::string& v = raw_member(g, e, mm_ar::AR_V_).value;
                if (scales(m))
                    emit(s, "      %s = REAL_MUL(%s,REAL_FLOAT(_AR_%s[%d]));\n", c(v), c(expr_text(b, m)), c(id),
                         position[2] + e);
                else
                    emit(s, "      %s = REAL_FLOAT(_AR_%s[%d]);\n", c(v), c(id), position[2] + e);
            }
            emit(s, "      }\n");
            emit(s, "   else\n");
            emit(s, "      {\n");
            for (int e = 0; e < n; ++e) {
                field_rec& m = raw_member(g, e, mm_ar::AR_M_);
                const std::string& v = raw_member(g, e, mm_ar::AR_V_).value;
                const std::string& d = member_text(b, g, e, mm_ar::AR_D_);
                emit(s, "      %s = %s;\n", c(v), c(d));
                if (scales(m)) {
                    emit(s, "      _AR_%s[%d] = REAL_ROUND(REAL_DIV(%s,%s));\n", c(id), position[2] + e, c(d),
                         c(expr_text(b, m)));
                    emit(o.tmp_init, "   _AR_%s[%d] = REAL_ROUND(REAL_DIV(%s,%s));\n", c(id), position[2] + e, c(d),
                         c(expr_text(b, m)));
                } else {
                    emit(s, "      _AR_%s[%d] = REAL_ROUND(%s);\n", c(id), position[2] + e, c(d));
                    emit(o.tmp_init, "   _AR_%s[%d] = REAL_ROUND(%s);\n", c(id), position[2] + e, c(d));
                }
            }
            emit(s, "      }\n");
            position[2] += n;
        }
        // Registers written.
        if (range_used(b, i, 3)) {
            field_rec& g = slave(b, i, mm_slave::RPTaw);
            for (int e = 0; e < group_instance_count(g); ++e) {
                field_rec& m = raw_member(g, e, mm_aw::AW_M_);
                const field_rec& v = raw_member(g, e, mm_aw::AW_V_);
                if (given(v)) {
                    if (scales(m))
                        emit(s, "   _AW_%s[%d] = REAL_ROUND(REAL_MUL(%s,%s));\n", c(id), position[3],
                             c(expr_text(b, m)), c(v.value));
                    else
                        emit(s, "   _AW_%s[%d] = REAL_ROUND(%s);\n", c(id), position[3], c(v.value));
                }
                ++position[3];
            }
        }
        // Link outputs.
        emit(s, "   if (%s == TRUE) \n", c(link1));
        emit(s, "      %s = TRUE;\n", c(slave(b, i, mm_slave::L_ERR_1_).value));
        emit(s, "   else\n");
        emit(s, "      %s = FALSE;\n", c(slave(b, i, mm_slave::L_ERR_1_).value));
        if (two) {
            emit(s, "   if (%s == TRUE) \n", c(link2));
            emit(s, "      %s = TRUE;\n", c(slave(b, i, mm_slave::L_ERR_2_).value));
            emit(s, "   else\n");
            emit(s, "      %s = FALSE;\n", c(slave(b, i, mm_slave::L_ERR_2_).value));
        } else {
            emit(s, "      %s = TRUE;\n", c(slave(b, i, mm_slave::L_ERR_2_).value));
        }
        // Exceptions.
        const std::string& e_err_1 = slave(b, i, mm_slave::E_ERR_1_).value;
        const std::string& e_num_1 = slave(b, i, mm_slave::E_NUM_1_).value;
        const std::string& e_err_2 = slave(b, i, mm_slave::E_ERR_2_).value;
        const std::string& e_num_2 = slave(b, i, mm_slave::E_NUM_2_).value;
        emit(s, "   if ((%s == TRUE) || (%s == TRUE))\n", c(expr_text(b, gen_field(b, mm::M_RST))),
             c(expr_text(b, slave(b, i, mm_slave::E_RST_))));
        emit(s, "      {\n");
        emit(s, "      %s = FALSE;\n", c(e_err_1));
        emit(s, "      %s = 0;\n", c(e_num_1));
        emit(s, "      %s = FALSE;\n", c(e_err_2));
        emit(s, "      %s = 0;\n", c(e_num_2));
        emit(s, "      }\n");
        emit(s, "   else\n");
        emit(s, "      {\n");
        for (const auto& [num, err, out] : {std::tuple{&err1, &e_err_1, &e_num_1}, std::tuple{&err2, &e_err_2, &e_num_2}}) {
            emit(s, "      if (%s != 0)\n", c(*num));
            emit(s, "         {\n");
            emit(s, "         %s = TRUE;\n", c(*err));
            emit(s, "         %s = %s;\n", c(*out), c(*num));
            emit(s, "         }\n");
        }
        emit(s, "      }\n");
        emit(o.tmp_init, "   %s = FALSE;\n", c(e_err_1));
        emit(o.tmp_init, "   %s = 0;\n", c(e_num_1));
        emit(o.tmp_init, "   %s = FALSE;\n", c(e_err_2));
        emit(o.tmp_init, "   %s = 0;\n", c(e_num_2));
    }
    emit(s, "   restoreComm(ps);  //release the lock\n");
    for (int r = 0; r < 4; ++r) totals[r] = position[r];
    if (totals[0] + totals[1] + totals[2] + totals[3] > 250) new_function_request = 1;
    if (totals[0] == 0) emit(s, "   _BW_%s[0] = 0;\n", c(id));
    for (int& t : totals) t = std::max(t, 1);
    emit(o.tmp_ram, "QXBOOLEAN _BW_%s[%d];\n", c(id), totals[0]);
    emit(o.tmp_hdr, "extern QXBOOLEAN _BW_%s[];\n", c(id));
    emit(o.tmp_ram, "QXBOOLEAN _BR_%s[%d];\n", c(id), totals[1]);
    emit(o.tmp_hdr, "extern QXBOOLEAN _BR_%s[];\n", c(id));
    emit(o.tmp_rt_v, "short _AR_%s[%d];\n", c(id), totals[2]);
    emit(o.tmp_hdr, "extern short _AR_%s[];\n", c(id));
    emit(o.tmp_ram, "short _AW_%s[%d];\n", c(id), totals[3]);
    emit(o.tmp_hdr, "extern short _AW_%s[];\n", c(id));
    if (is_connected(b, mm::RXTX_DLY))
        rxtx_warning("WARNING RXTX_DLY on MODBUS_M block -%s- is not supported in this platform.\n", b);
    return 0;
}

void walk_modbus_s_blocks(block_rec* root) {
    for (block_rec* b : blocks_by_name(root, "MODBUS_S")) gen_modbus_s_table(*b);
}

void walk_modbus_m_ports(block_rec* root, int pass) {
    for (block_rec* b : blocks_by_name(root, "MODBUS_M")) gen_modbus_m_port_lists(*b, pass);
}

// Called by the code writer before the rate groups.
void gen_modbus_rw_arrays() {
    output_streams_t& o = output_streams;
    emit(o.tmp_ram, "int _MODBUS_READ[1];\n");
    emit(o.tmp_ram, "int _MODBUS_WRITE[1];\n");
    emit(o.tmp_hdr, "extern int _MODBUS_READ[];\n");
    emit(o.tmp_hdr, "extern int _MODBUS_WRITE[];\n");
}

void walk_modbus_m_modtables(block_rec* root) {
    for (block_rec* b : blocks_by_name(root, "MODBUS_M")) gen_modtable(*b);
}
