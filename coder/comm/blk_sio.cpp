/*
 * Keeps the registry of communication ports and generates from it the C device table, the storage
 * its rows point to, and the start-up and change handling of the port blocks. Registration numbers
 * each port, and the block generators look that number up by block name and write it into the
 * code. In the table the row index must equal the device number. Ports must be registered before
 * their generators run, and the generators must run before the table is built, because the check
 * routine written at its end reads the device number they store in RAW.
 */
#include "comm/blk_sio.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "comm/blk_datalog.h"
#include "comm/blk_modbus.h"
#include "comm/blk_print.h"
#include "core/blocktree.h"
#include "core/codegen.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/sections.h"
#include "core/storage.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {
int g_ll_values_seen = 0;
}

// The counter is never reset, so the first block passes and the second one seen in the run prints
// the message and ends the coder with code 2. It fits a single walk; a second walk over the same
// tree would count the same block again.
void check_ll_values_unique(const char*, block_rec*, void*) {
    if (++g_ll_values_seen > 1) {
        con_error("ERROR:  Only one \"LL_VALUES\" block is allowed in an Application\n");
        con_error("        Please remove one of the LL_VALUES block and run the coder again.\n\n\n\n\n\n\n\n");
        coder_exit(2);
    }
}

unsigned char new_function_request = 0;


int data_log_block_count = 0;
int data_log_config_count = 0;

int modbus_looper_count = 0;
int modbus_port_list_count = 0;

// ---- Port registry ---------------------------------------------------------------

namespace {

// Records stand in order of device number, without gaps: the first gets 0 or 1 and each later one
// the number after the last. The table code relies on this, since it writes rows in vector order
// and generated code indexes devtab by device.
std::vector<port_rec> g_ports;

// Device numbers above this cannot be used by a port block.
constexpr int k_max_port_device = 200;

// Device type codes of the registry.
constexpr int k_type_service_5200 = 48, k_type_tty = 0, k_type_serial_1 = 49, k_type_serial_2 = 50,
              k_type_udp = 99, k_type_tcp = 102, k_type_modbus_tcp = 113;

}  // namespace

// The 5200 service port is device 0 and takes table row 0 itself. On other boards it is device 1,
// and build_devtab_array puts a null row in front for index 0.
void init_port_structure() {
    g_ports.clear();
    port_rec service;
    const bool family_5200 = platform_flags.cpu_5200_family != 0;
    service.device = family_5200 ? 0 : 1;
    service.type = family_5200 ? k_type_service_5200 : k_type_tty;
    service.name = "SERVICE";
    g_ports.push_back(service);
}

// Returns the new device number, one above the last: the first port added after the service port
// is 1 on a 5200 board and 2 elsewhere. Names are not checked for duplicates; get_port_num finds
// the first record of a name.
int add_port(int type, int channel, int ftio, int board, int address, const std::string& name, field_rec* status,
             const std::string* fault, const std::string& short_text, int cpu) {
    if (g_ports.empty()) init_port_structure();
    port_rec r;
    r.device = g_ports.back().device + 1;
    r.type = type;
    r.channel = channel;
    r.ftio = ftio;
    r.board = board;
    r.address = address;
    r.short_text = short_text.substr(0, 11);
    r.name = name.substr(0, 199);
    // status is kept as a pointer and its text is read only when the table is written, so the
    // field must live until then and may still change. fault is copied now, and has_fault records
    // whether one was given.
    r.status = status;
    r.has_fault = fault != nullptr;
    if (fault != nullptr) r.fault = *fault;
    r.cpu = cpu;
    g_ports.push_back(r);
    return r.device;
}

// The limit is tested on lookup, not on registration: device 200 is still returned, 201 ends the
// run. An unknown name ends it as well, so callers need no error path. The search is exact and
// compares with the name as add_port stored it, cut to 199 characters.
int get_port_num(const std::string& name) {
    for (const port_rec& r : g_ports) {
        if (r.name != name) continue;
        if (r.device > k_max_port_device) {
            con_error("Error:  More than 200 Ports is not allowed.\n");
            coder_exit(2);
        }
        return r.device;
    }
    con_error("Error in get_port_num.\n");
    coder_exit(2);
}

const std::vector<port_rec>& port_registry() { return g_ports; }

// ---- Device table ----------------------------------------------------------------

namespace {

void member(FILE* f, const char* text) { emit(f, "      %s,\n", text); }
void member_num(FILE* f, int n) { emit(f, "      %d,\n", n); }

// The C reference the status handle holds now, or empty.
std::string status_ref(const port_rec& r) { return r.status != nullptr ? r.status->value : std::string(); }

// Writes the row for index 0. Its two variants and gen_device_row each write 19 positional
// initializers in the same order, which the UDP branch labels in its generated comments; adding or
// dropping one shifts the members behind it. This function also closes its row, whereas
// build_devtab_array closes those of gen_device_row.
void gen_null_devices(const port_rec* next) {
    output_streams_t& o = output_streams;
    FILE* f = o.tmp_init;
    if (platform_flags.cpu_5200_family) {
        emit(o.tmp_hdr, "extern struct tty tty1pram;\n");
        emit(o.tmp_ram, "struct tty tty1pram;\n");
        for (int i = 0; i < 3; ++i) member(f, "0");
        for (int i = 0; i < 7; ++i) member(f, "xionull_VxCpu");
        member(f, "xionullblock_VxCpu");
        member(f, "xionull_VxCpu");
        member(f, "xionull_VxCpu");
        member(f, "(char *)0x0");
        member(f, "(char *)&tty1pram");
        // A null pointer of the member's own type: an integer in a pointer member is not C.
        member(f, "(int *)NULL");
        for (int i = 0; i < 3; ++i) member(f, "0");
    } else {
        for (int i = 0; i < 3; ++i) member(f, "0");
        for (const char* e : {"ionull", "ionull", "ionull", "ioerr", "ionull", "ioerr", "ionull", "ioerr", "ionull",
                              "ionull"})
            member(f, e);
        member(f, "(char *)0");
        member(f, "(char *)0");
        member(f, "(int *)0");
        member(f, "(QXBOOLEAN *)&Dev0Invalid");
        member(f, "0");
        member(f, "0");
    }
    // With a following record the text closes this row and opens the next; the last row is closed
    // without a comma.
    emit(f, next != nullptr ? "   },{\n" : "   }\n");
}

// The row of one registered device (every type but the 5200 null row).
void gen_device_row(const port_rec& r) {
    FILE* f = output_streams.tmp_init;
    const std::string status = status_ref(r);
    // UDP rows ignore the registered status: the int pointer is NULL even when a status field was
    // given. The fault pointer is kept.
    if (r.type == k_type_udp) {
        emit(f, "      %d,                 /* dvnum             */  \n", r.device);
        emit(f, "      %d,                 /* dvtype = VxCpuUDP */  \n", r.type);
        emit(f, "      %d,                 /* dvcpu             */  \n", r.cpu);
        emit(f, "      vxudpinit_WSock,    /* dvinit            */  \n");
        emit(f, "      vxudpopen_WSock,    /* dvopen            */  \n");
        emit(f, "      vxudpclose_WSock,   /* dvclose           */  \n");
        emit(f, "      vxudpread_WSock,    /* dvread            */  \n");
        emit(f, "      vxudpwrite_WSock,   /* dvwrite           */  \n");
        emit(f, "      vxudpgetc_WSock,    /* dvgetc            */  \n");
        emit(f, "      vxudpputc_WSock,    /* dvputc            */  \n");
        emit(f, "      vxudprecvfrom_WSock,/* dvrecvfrom        */  \n");
        emit(f, "      vxudpsendto_WSock,  /* dvsendto          */  \n");
        emit(f, "      vxudpcntl_WSock,    /* dvcntl            */  \n");
        emit(f, "      (char *)0x0,        /* dvaddress         */  \n");
        emit(f, "      (char *)&Sockpram%d,/* dvam              */  \n", r.device);
        member(f, "(int *)NULL");
        if (r.has_fault && !r.fault.empty())
            emit(f, "      &%s,\n", r.fault.c_str());
        else
            member(f, "(QXBOOLEAN *)NULL");
        member(f, "0");
        member_num(f, r.channel);
        return;
    }
    member_num(f, r.device);
    member_num(f, r.type);
    member_num(f, r.cpu);
    const bool tcp = r.type == k_type_tcp || r.type == k_type_modbus_tcp;
    if (r.type == k_type_tty) {
        for (const char* e : {"ttyinit", "ttyopen", "ttyclose", "ttyread", "ttywrite", "ttygetc", "ttyputc", "ionull",
                              "ionull", "ttycntl"})
            member(f, e);
        member(f, "(char *)DUART_BASE");
        emit(f, "      (char *)&pram%d,   \n", r.device);
    } else if (tcp) {
        for (const char* e : {"vxtcpinit_WSock", "vxtcpopen_WSock", "vxtcpclose_WSock", "vxtcpread_WSock",
                              "vxtcpwrite_WSock", "vxtcpgetc_WSock", "vxtcpputc_WSock", "vxtcprecv_WSock",
                              "vxtcpsend_WSock", "vxtcpcntl_WSock"})
            member(f, e);
        member(f, r.type == k_type_tcp ? "(char *)0" : "(char *)0x0");
        emit(f, "      (char *)&Sockpram%d,\n", r.device);
    } else {
        // Types that are neither tty nor TCP fall through to the xtty driver. build_devtab_array
        // declares VXpram only for types 49 and 50, so a new type code needs a case there and
        // here, or the row names an undeclared variable.
        for (const char* e : {"xttyinit_VxCpu", "xttyopen_VxCpu", "xttyclose_VxCpu", "xttyread_VxCpu",
                              "xttywrite_VxCpu", "xttygetc_VxCpu", "xttyputc_VxCpu", "xionullblock_VxCpu",
                              "xionull_VxCpu", "xttycntl_VxCpu"})
            member(f, e);
        member(f, "(char *)0x0");
        emit(f, "      (char *)&VXpram%d,\n", r.device);
    }
    if (r.type == k_type_modbus_tcp) {
        member(f, "(int *)NULL");
        member(f, "(QXBOOLEAN *)NULL");
    } else if (r.type == k_type_tcp) {
        if (!status.empty())
            emit(f, "      &%s,\n", status.c_str());
        else
            member(f, "(int *)NULL");
        if (r.has_fault && !r.fault.empty())
            emit(f, "      &%s,\n", r.fault.c_str());
        else
            member(f, "(QXBOOLEAN *)NULL");
    } else {
        if (!status.empty())
            emit(f, "      (int *)&%s,\n", status.c_str());
        else
            member(f, "(int *)NULL");
        if (r.has_fault && !r.fault.empty())
            emit(f, "      &%s,\n", r.fault.c_str());
        else
            member(f, "(QXBOOLEAN *)NULL");
    }
    member(f, "0");
    member_num(f, r.channel);
}

}  // namespace

// Run this after the last add_port: the counts, declarations and rows are taken from the registry
// as it stands. Storage comes first, then ndevs and the table, then the check routine.
void build_devtab_array() {
    output_streams_t& o = output_streams;
    const bool family_5200 = platform_flags.cpu_5200_family != 0;
    emit(o.tmp_init, "const QXBOOLEAN Dev0Invalid = TRUE;\n");
    emit(o.tmp_hdr, "extern const QXBOOLEAN Dev0Invalid;\n");

    int count = 0;
    for (const port_rec& r : g_ports) {
        ++count;
        // Each row names a variable by device number, such as VXpram3 for serial device 3, so its
        // definition must be written here under the same type split as in gen_device_row. The 5200
        // service record needs none, as gen_null_devices declares its own tty1pram.
        switch (r.type) {
        case k_type_tty:
            emit(o.tmp_ram, "struct tty pram%d; /* for tty_port */\n", r.device);
            emit(o.tmp_hdr, "extern struct tty pram%d;\n", r.device);
            break;
        case k_type_serial_1:
        case k_type_serial_2:
            emit(o.tmp_ram, "char *VXpram%d;\n", r.device);
            emit(o.tmp_hdr, "extern  char * VXpram%d;\n", r.device);
            break;
        case k_type_udp:
        case k_type_tcp:
        case k_type_modbus_tcp:
            if (r.type == k_type_udp)
                emit(o.tmp_ram, "char *Sockpram%d; /* for VxCpuUDP */\n", r.device);
            else if (r.type == k_type_tcp)
                emit(o.tmp_ram, "char *Sockpram%d; /* for VxCpuTCP */\n", r.device);
            else
                emit(o.tmp_ram, "char *Sockpram%d;\n", r.device);
            emit(o.tmp_hdr, "extern  char * Sockpram%d;\n", r.device);
            break;
        default:
            break;
        }
    }
    const int last = g_ports.empty() ? 0 : g_ports.back().device;
    // Sized to be indexed by device number: with 5 as the last device it has 6 elements, 0 to 5.
    emit(o.tmp_ram, "int resynced_unit[%d];\n\n", last + 1);

    // Simulation ends with the device count alone: no devtab, no dev_init_table and no
    // CheckTTYControlPrams are written.
    if (simulate_mode) {
        emit(o.tmp_init, "\nconst INTEGER ndevs = %d;\n\n", count);
        return;
    }
    // Three ports on a 5200 board are devices 0 to 2 and give 3 rows. Elsewhere they are devices 1
    // to 3, and last + 1 gives 4 rows, the extra one being the null row.
    const int rows = family_5200 ? count : last + 1;
    emit(o.tmp_init, "/* Generated in %s, %s Line %i*/\n", "../blk_sio.cpp", "build_devtab_array",
         family_5200 ? 3391 : 3397);
    emit(o.tmp_init, "\nconst INTEGER ndevs = %d;\n\n", rows);
    if (family_5200)
        emit(o.tmp_init, "const struct devsw devtab[%d]={\n   {\n", rows);
    else
        emit(o.tmp_init, "const struct devsw devtab[%d] = {\n   {\n", rows);
    if (!family_5200) gen_null_devices(g_ports.empty() ? nullptr : &g_ports.front());
    for (size_t i = 0; i < g_ports.size(); ++i) {
        const port_rec& r = g_ports[i];
        const port_rec* next = i + 1 < g_ports.size() ? &g_ports[i + 1] : nullptr;
        // The service record of a 5200 board is written as the null row, which already carries its
        // closing brace; going on to the lines below would close it twice.
        if (r.type == k_type_service_5200 && r.device == 0) {
            gen_null_devices(next);
            continue;
        }
        gen_device_row(r);
        emit(o.tmp_init, next != nullptr ? "   },{\n" : "   }\n");
    }
    emit(o.tmp_init, "};\n");
    emit(o.tmp_hdr, "extern const int dev_init_table[];\n");
    emit(o.tmp_init, "const int dev_init_table[] =\n");
    emit(o.tmp_init, "   {\n");
    emit(o.tmp_init, "   %d,\n", count - 1);
    emit(o.tmp_init, "   };\n");
    // Called only after the closing braces of the tables, because it writes whole functions to the
    // same stream.
    gen_sys_info_runtime();
}

// ---- Port blocks ------------------------------------------------------------------

namespace {

// The fields of the serial port block types; -1 where a type has no such field.
struct serial_layout {
    // tune and require_settings skip a position of -1, but txt does not test for it. Code must
    // therefore read a field only for the types whose layout sets it; the modbus and rs232 flags
    // of gen_serial_port make that choice.
    int out = -1, p_status = -1, fault = -1, p_flush = -1, t_flush = -1, baud = -1, t_baud = -1, bits = -1, t_bits = -1,
        stop = -1, t_stop = -1, parity = -1, t_parity = -1, mode = -1, t_mode = -1, flow = -1, t_flow = -1, echo = -1,
        t_echo = -1, endline = -1, t_endline = -1, igncr = -1, t_igncr = -1, driver = -1, t_driver = -1, raw = -1,
        status = -1;
};
namespace SIO_PORT = fld::SIO_PORT;
namespace SIO232PORT = fld::SIO232PORT;
namespace MOD_PORT = fld::MOD_PORT;
namespace MOD232PORT = fld::MOD232PORT;
constexpr serial_layout k_sio_port = {.out = SIO_PORT::SIO_PORT,
                                      .p_status = SIO_PORT::P_STATUS,
                                      .fault = SIO_PORT::FAULT,
                                      .p_flush = SIO_PORT::P_FLUSH,
                                      .t_flush = SIO_PORT::T_FLUSH,
                                      .baud = SIO_PORT::BAUD,
                                      .t_baud = SIO_PORT::T_BAUD,
                                      .bits = SIO_PORT::BITS,
                                      .t_bits = SIO_PORT::T_BITS,
                                      .stop = SIO_PORT::STOP,
                                      .t_stop = SIO_PORT::T_STOP,
                                      .parity = SIO_PORT::PARITY,
                                      .t_parity = SIO_PORT::T_PARITY,
                                      .mode = SIO_PORT::MODE,
                                      .t_mode = SIO_PORT::T_MODE,
                                      .flow = SIO_PORT::FLOW,
                                      .t_flow = SIO_PORT::T_FLOW,
                                      .echo = SIO_PORT::ECHO,
                                      .t_echo = SIO_PORT::T_ECHO,
                                      .endline = SIO_PORT::ENDLINE,
                                      .t_endline = SIO_PORT::T_ENDLINE,
                                      .igncr = SIO_PORT::IGNCR,
                                      .t_igncr = SIO_PORT::T_IGNCR,
                                      .driver = SIO_PORT::DRIVER,
                                      .t_driver = SIO_PORT::T_DRIVER,
                                      .raw = SIO_PORT::RAW,
                                      .status = SIO_PORT::STATUS};
constexpr serial_layout k_sio232port = {.out = SIO232PORT::SIO232PORT,
                                        .p_status = SIO232PORT::P_STATUS,
                                        .fault = SIO232PORT::FAULT,
                                        .p_flush = SIO232PORT::P_FLUSH,
                                        .t_flush = SIO232PORT::T_FLUSH,
                                        .baud = SIO232PORT::BAUD,
                                        .t_baud = SIO232PORT::T_BAUD,
                                        .bits = SIO232PORT::BITS,
                                        .t_bits = SIO232PORT::T_BITS,
                                        .stop = SIO232PORT::STOP,
                                        .t_stop = SIO232PORT::T_STOP,
                                        .parity = SIO232PORT::PARITY,
                                        .t_parity = SIO232PORT::T_PARITY,
                                        .mode = SIO232PORT::MODE,
                                        .t_mode = SIO232PORT::T_MODE,
                                        .flow = SIO232PORT::FLOW,
                                        .t_flow = SIO232PORT::T_FLOW,
                                        .echo = SIO232PORT::ECHO,
                                        .t_echo = SIO232PORT::T_ECHO,
                                        .endline = SIO232PORT::ENDLINE,
                                        .t_endline = SIO232PORT::T_ENDLINE,
                                        .igncr = SIO232PORT::IGNCR,
                                        .t_igncr = SIO232PORT::T_IGNCR,
                                        .raw = SIO232PORT::RAW,
                                        .status = SIO232PORT::STATUS};
// The Modbus layouts have no shadow fields. Changes to their settings are therefore not found by
// comparison but through the tune_addr groups in gen_serial_port.
constexpr serial_layout k_mod_port = {.out = MOD_PORT::MOD_PORT,
                                      .p_status = MOD_PORT::P_STATUS,
                                      .fault = MOD_PORT::FAULT,
                                      .baud = MOD_PORT::BAUD,
                                      .stop = MOD_PORT::STOP,
                                      .parity = MOD_PORT::PARITY,
                                      .driver = MOD_PORT::DRIVER,
                                      .raw = MOD_PORT::RAW,
                                      .status = MOD_PORT::STATUS};
constexpr serial_layout k_mod232port = {.out = MOD232PORT::MOD232PORT,
                                        .p_status = MOD232PORT::P_STATUS,
                                        .fault = MOD232PORT::FAULT,
                                        .baud = MOD232PORT::BAUD,
                                        .stop = MOD232PORT::STOP,
                                        .parity = MOD232PORT::PARITY,
                                        .raw = MOD232PORT::RAW,
                                        .status = MOD232PORT::STATUS};

namespace udp = fld::UDP_P;
namespace tcp = fld::TCP_P;

const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// A field whose value text is a stored variable: only such a field has an address
// that a service write can match.
bool addressable(block_rec& b, int pos) { return is_connected(b, pos); }

// Writes three pieces: start-up assignments, one group of the sio_control text selected by device
// number, and, for Modbus ports, the groups that react to a tuned setting. modbus and rs232 must
// match the layout passed, as they decide which positions are read.
void gen_serial_port(block_rec& b, const serial_layout& l, bool modbus, bool rs232) {
    if (simulate_mode) return;
    const int n = get_port_num(block_cname(b));
    // Stores the device number as the text of RAW, which gen_sys_info_runtime later places in its
    // QXIO_devControl calls.
    gen_field(b, l.raw).value = std::to_string(n);
    output_streams_t& o = output_streams;
    emit(o.tmp_init, "   %s = %d;\n", txt(b, l.out), n);
    emit(o.tmp_init, "   %s = 1;\n", txt(b, l.p_status));
    emit(o.tmp_init, "   sio_control(%d);\n", n);

    FILE* s = f_sio_control.f;
    emit(s, "   if (port == %d)\n", n);
    emit(s, "      {\n");
    if (!modbus) {
        emit(s, "      QXIO_devControl(%d, TCBAUD, %s, 0);\n", n, txt(b, l.baud));
        emit(s, "      QXIO_devControl(%d, TCBITS, %s, 0);\n", n, txt(b, l.bits));
        emit(s, "      QXIO_devControl(%d, TCSTOP, %s, 0);\n", n, txt(b, l.stop));
        emit(s, "      QXIO_devControl(%d, TCPARITY, %s, 0);\n", n, txt(b, l.parity));
        emit(s, "      QXIO_devControl(%d, TCMODE, %s, 0);\n", n, txt(b, l.mode));
        emit(s, "      QXIO_devControl(%d, TCFLOW, %s, 0);\n", n, txt(b, l.flow));
        emit(s, "      QXIO_devControl(%d, TCECHO, %s, 0);\n", n, txt(b, l.echo));
        emit(s, "      QXIO_devControl(%d, TCENDLINE, %s, 0);\n", n, txt(b, l.endline));
        emit(s, "      QXIO_devControl(%d, TCIGNCR, %s, 0);\n", n, txt(b, l.igncr));
    } else {
        emit(s, "      QXIO_devControl(%d, TCBAUD,%s,0);\n", n, txt(b, l.baud));
        emit(s, "      QXIO_devControl(%d, TCSTOP,%s,0);\n", n, txt(b, l.stop));
        emit(s, "      QXIO_devControl(%d, TCPARITY, %s, 0);\n", n, txt(b, l.parity));
        emit(s, "      QXIO_devControl(%d, TCMODE, %d, 0);\n", n, 1);
        emit(s, "      QXIO_devControl(%d, TCFLOW, %d, 0);\n", n, 1);
        emit(s, "      QXIO_devControl(%d, TCECHO, %d, 0);\n", n, 1);
        emit(s, "      QXIO_devControl(%d, TCENDLINE, %d, 0);\n", n, 3);
        emit(s, "      QXIO_devControl(%d, TCIGNCR, %d, 0);\n", n, 2);
    }
    if (rs232)
        emit(s, "      QXIO_devControl(%d, TCDRIVER, %d, 0);\n", n, 1);
    else
        emit(s, "      QXIO_devControl(%d, TCDRIVER, %s, 0);\n", n, txt(b, l.driver));
    if (!modbus) emit(s, "      QXIO_devControl(%d, TCPROTOCOL, %d, 0);\n", n, 1);
    emit(s, "      }\n");

    // The other serial ports stop here; their changes are picked up by the generated
    // CheckTTYControlPrams.
    if (!modbus) return;
    // Settings a service tool changes are applied at once; a constant setting has no
    // address to compare with and gets no group.
    FILE* serv = output_streams.tmp_serv;
    // line is an emit format that must take the device number and then the setting's text. The
    // generated if has no braces and guards just this one statement.
    auto tune = [&](int pos, const char* line) {
        if (pos < 0 || !addressable(b, pos)) return;
        emit(serv, "   if (tune_addr == (ADDRESS)&%s)\n", txt(b, pos));
        emit(serv, line, n, txt(b, pos));
    };
    tune(l.baud, "      QXIO_devControl(%d, TCBAUD, %s, 0);\n");
    tune(l.stop, "      QXIO_devControl(%d, TCSTOP, %s, 0);\n");
    tune(l.parity, "      QXIO_devControl(%d, TCPARITY, %s, 0);\n");
    if (!rs232) tune(l.driver, "      QXIO_devControl(%d, TCDRIVER, %s, 0);\n");
}

// A constant address byte must lie in 0..255; a stored one is masked to its low byte
// when the address word is built.
void check_ip_byte(block_rec& b, int pos) {
    // A connected byte is a variable whose value is not known now. An empty constant passes too,
    // since ip_byte writes 0 for it.
    if (addressable(b, pos)) return;
    const std::string text = unquote(gen_text(b, pos));
    if (text.empty()) return;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The end pointer catches text with no digits and trailing characters, so 12x is refused, as
    // are -1 and 256. A number too large for long is clamped by strtol and fails the range test.
    if (text.empty() || end == text.c_str() || *end != '\0' || v < 0 || v > 255) {
        con_error("\n\n\n\nERROR:  %s.%s: an IP address byte must be a number from 0 to 255, not -%s-.\n\n\n\n",
                  b.name.c_str(), gen_field(b, pos).name.c_str(), text.c_str());
        coder_exit(2);
    }
}

// A byte of the remote address, or the remote port: an empty constant names no
// address and counts 0.
std::string ip_byte(block_rec& b, int pos) {
    const std::string& text = gen_text(b, pos);
    return text.empty() ? "0" : text;
}

// The 32-bit address word of RMT_IP_1 .. RMT_IP_4, the first the most significant
// byte, built in unsigned arithmetic.
void emit_ip_line(FILE* f, const char* indent, int device, block_rec& b, int ip1) {
    // Bytes 1, 2, 3 and 4 give 0x01020304. The uint32 cast comes before the shift because a byte
    // of 128 or more shifted by 24 would overflow a signed 32-bit int. The mask keeps a stored
    // value such as 260 from spilling into the next byte: it counts as 4. The four fields must
    // have consecutive positions from ip1 on.
    emit(f,
         "%sPentEthPortIP[%d]=(((uint32)(%s)&0xFFu)<<24)+(((uint32)(%s)&0xFFu)<<16)+(((uint32)(%s)&0xFFu)<<8)+((uint32)("
         "%s)&0xFFu);\n",
         indent, device, ip_byte(b, ip1).c_str(), ip_byte(b, ip1 + 1).c_str(), ip_byte(b, ip1 + 2).c_str(),
         ip_byte(b, ip1 + 3).c_str());
}

void gen_udp_p(block_rec& b) {
    if (simulate_mode) return;
    const int n = get_port_num(block_cname(b));
    for (int i = 0; i < 4; ++i) check_ip_byte(b, udp::RMT_IP_1 + i);
    output_streams_t& o = output_streams;
    emit(o.tmp_init, "   %s = %d;\n", txt(b, udp::UDP_P), n);
    emit(o.tmp_init, "   %s = 1;\n", txt(b, udp::P_STATUS));

    std::vector<int> tuned;
    for (int pos = udp::RMT_IP_1; pos <= udp::RMT_PORT; ++pos)
        if (field_is_tunable(gen_field(b, pos)) && addressable(b, pos)) tuned.push_back(pos);
    if (!tuned.empty()) {
        FILE* serv = o.tmp_serv;
        for (size_t k = 0; k < tuned.size(); ++k) {
            // Builds one condition over the tunable fields: for three of them it reads as match,
            // or match, or match, and the final part adds the outer closing bracket. With a single
            // field, first and final hold together and no || is written.
            const bool first = k == 0, final = k + 1 == tuned.size();
            emit(serv, first ? "   if ((tune_addr==(ADDRESS)&%s)" : "       (tune_addr==(ADDRESS)&%s)",
                 txt(b, tuned[k]));
            emit(serv, final ? " )\n" : "||\n");
        }
        emit(serv, "      {\n");
        // A change of one byte rebuilds the full word from the four bytes, then the driver is
        // given the table row. devtab[n] is the right row only because row index and device number
        // agree.
        emit_ip_line(serv, "      ", n, b, udp::RMT_IP_1);
        emit(serv, "      PentEthPortNum[%d]=%s;\n", n, ip_byte(b, udp::RMT_PORT).c_str());
        emit(serv, "      xudpupdate_WSock(&devtab[%d]);\n", n);
        emit(serv, "      }\n");
    }
    emit_ip_line(f_InitEthPorts.f, "   ", n, b, udp::RMT_IP_1);
    emit(f_InitEthPorts.f, "   PentEthPortNum[%d]=%s;\n", n, ip_byte(b, udp::RMT_PORT).c_str());
}

void gen_tcp_p(block_rec& b) {
    bool fed = false;
    for (int i = 0; i < 4; ++i) {
        const field_rec& f = gen_field(b, tcp::RMT_IP_1 + i);
        // One byte with a producer that is not tunable is enough for the warning. It comes before
        // the simulation test, so a simulation build shows it too.
        if (f.producer != nullptr && !field_is_tunable(f)) fed = true;
    }
    if (fed) {
        con_error("\n\n\n\n");
        con_error("Warning:  TCP_P -%s- constant or tunable RMT_IP_x inputs are \n", b.name.c_str());
        con_error("only supported on this platform. If these inputs are fed by a NAME block\n");
        con_error("the TCP_P block will not initialize reliably.\n");
        con_error("\n\n\n\n");
        continue_prompt();
    }
    if (simulate_mode) return;
    const int n = get_port_num(block_cname(b));
    for (int i = 0; i < 4; ++i) check_ip_byte(b, tcp::RMT_IP_1 + i);
    emit(output_streams.tmp_init, "   %s = %d;\n", txt(b, tcp::TCP_P), n);
    // Unlike UDP, the address goes only into the InitEthPorts text; there is no group for a tuned
    // byte, and no port number is written here.
    emit_ip_line(f_InitEthPorts.f, "   ", n, b, tcp::RMT_IP_1);
}

}  // namespace

// The generators of the port block types, as the registry calls them.
namespace blk_sio {
// The two flags have to agree with the layout: first Modbus, then RS-232.
void gen_sio_port(block_rec& block) { gen_serial_port(block, k_sio_port, false, false); }
void gen_sio232port(block_rec& block) { gen_serial_port(block, k_sio232port, false, true); }
void gen_mod_port(block_rec& block) { gen_serial_port(block, k_mod_port, true, false); }
void gen_mod232port(block_rec& block) { gen_serial_port(block, k_mod232port, true, true); }
// The leading :: is needed: without it the call would find this function itself and recurse
// without end.
void gen_udp_p(block_rec& block) { ::gen_udp_p(block); }
void gen_tcp_p(block_rec& block) { ::gen_tcp_p(block); }
}  // namespace blk_sio

// ---- Serial-port parameter changes ---------------------------------------------

namespace {

struct walk_list {
    std::vector<block_rec*> blocks;
};

// user must point to a walk_list. The blocks are only referenced, so the tree has to outlive the
// list.
void collect(const char*, block_rec* block, void* user) { static_cast<walk_list*>(user)->blocks.push_back(block); }

// The numbers are the type codes k_type_serial_1 and k_type_serial_2 as text. A block whose STATUS
// text is anything else, empty included, is left out of the check routine.
bool registered_serial(block_rec& b, int status_pos) {
    const std::string& s = gen_text(b, status_pos);
    return s == "49" || s == "50";
}

struct setting {
    int in, shadow;
    const char* code;
};

// A setting that the change routine compares and hands to the driver must have a text:
// an input left unconnected without a value would leave the comparison without an
// operand and the generated file would not compile.
void require_settings(block_rec& b, std::initializer_list<int> positions) {
    for (int pos : positions) {
        if (pos < 0 || !gen_text(b, pos).empty()) continue;
        con_error("\n\nERROR:  %s.%s: the port setting has no value; connect it or give it one.\n\n",
                  b.name.c_str(), gen_field(b, pos).name.c_str());
        coder_exit(2);
    }
}

}  // namespace

// The two block types get differently shaped checks. If baud rate and parity change together, a
// SIO232PORT applies both in one call; a SIO_PORT applies the baud rate in the first call and the
// parity in the next, because its tests form one else-if chain. With no registered serial port the
// routine is still written, with an empty body.
void gen_sys_info_runtime() {
    output_streams_t& o = output_streams;
    FILE* f = o.tmp_init;
    emit(o.tmp_hdr, "extern void CheckTTYControlPrams(void);\n");
    emit(f, "void CheckTTYControlPrams(void)\n");
    emit(f, "   {\n");

    walk_list sio232;
    walk_blocks_of_type(block_tree_root, "SIO232PORT", collect, &sio232);
    for (block_rec* bp : sio232.blocks) {
        block_rec& b = *bp;
        const serial_layout& l = k_sio232port;
        if (!registered_serial(b, l.status)) continue;
        require_settings(b, {l.p_flush, l.baud, l.bits, l.stop, l.parity, l.mode, l.flow, l.echo, l.endline, l.igncr});
        // The flush is sent only when the input differs from its shadow and is now TRUE, so
        // holding it TRUE flushes once and its return to FALSE merely updates the shadow.
        emit(f, "   if(%s != %s)\n", txt(b, l.p_flush), txt(b, l.t_flush));
        emit(f, "      if(%s == TRUE)\n", txt(b, l.p_flush));
        emit(f, "         QXIO_devControl(%s,TCFLUSH,0,0);\n", txt(b, l.raw));
        const setting all[] = {{l.baud, l.t_baud, "TCBAUD"},       {l.bits, l.t_bits, "TCBITS"},
                               {l.stop, l.t_stop, "TCSTOP"},       {l.parity, l.t_parity, "TCPARITY"},
                               {l.mode, l.t_mode, "TCMODE"},       {l.flow, l.t_flow, "TCFLOW"},
                               {l.echo, l.t_echo, "TCECHO"},       {l.endline, l.t_endline, "TCENDLINE"},
                               {l.igncr, l.t_igncr, "TCIGNCR"}};
        for (const setting& s : all) {
            emit(f, "   if(%s != %s)\n", txt(b, s.in), txt(b, s.shadow));
            emit(f, "      QXIO_devControl(%s,%s,%s,0);\n", txt(b, l.raw), s.code, txt(b, s.in));
        }
        // The shadows follow after the whole comparison group and without a condition; copying
        // them earlier would hide a change from its test.
        emit(f, "   %s = %s;\n", txt(b, l.t_flush), txt(b, l.p_flush));
        for (const setting& s : all) emit(f, "   %s = %s;\n", txt(b, s.shadow), txt(b, s.in));
    }

    walk_list sio;
    walk_blocks_of_type(block_tree_root, "SIO_PORT", collect, &sio);
    for (block_rec* bp : sio.blocks) {
        block_rec& b = *bp;
        const serial_layout& l = k_sio_port;
        if (!registered_serial(b, l.status)) continue;
        require_settings(b, {l.p_flush, l.baud, l.bits, l.stop, l.parity, l.mode, l.flow, l.echo, l.endline, l.igncr,
                             l.driver});
        emit(f, "   if (%s != %s) \n", txt(b, l.p_flush), txt(b, l.t_flush));
        emit(f, "      {\n");
        emit(f, "      if(%s == TRUE)\n", txt(b, l.p_flush));
        emit(f, "         QXIO_devControl(%s,TCFLUSH,0,0);\n", txt(b, l.raw));
        // The shadow is updated inside the branch. Otherwise this first test of the chain would
        // hold on each call after a change, and the settings behind it would not be reached.
        emit(f, "      %s = %s;\n", txt(b, l.t_flush), txt(b, l.p_flush));
        emit(f, "      }\n");
        emit(f, "   else if (%s != %s)\n", txt(b, l.baud), txt(b, l.t_baud));
        emit(f, "      {\n");
        emit(f, "      %s = %s;\n", txt(b, l.t_baud), txt(b, l.baud));
        emit(f, "      QXIO_devControl(%s,TCBAUD,%s,0);\n", txt(b, l.raw), txt(b, l.baud));
        emit(f, "      }\n");
        const setting rest[] = {{l.bits, l.t_bits, "TCBITS"},       {l.stop, l.t_stop, "TCSTOP"},
                                {l.parity, l.t_parity, "TCPARITY"}, {l.mode, l.t_mode, "TCMODE"},
                                {l.flow, l.t_flow, "TCFLOW"},       {l.echo, l.t_echo, "TCECHO"},
                                {l.endline, l.t_endline, "TCENDLINE"}, {l.igncr, l.t_igncr, "TCIGNCR"},
                                {l.driver, l.t_driver, "TCDRIVER"}};
        // Order in rest is priority: a setting is handled only in a call where the flush, the baud
        // rate and the entries before it are unchanged.
        for (const setting& s : rest) {
            emit(f, "   else if (%s != %s)\n", txt(b, s.in), txt(b, s.shadow));
            emit(f, "      {\n");
            emit(f, "      QXIO_devControl(%s,%s,%s,0);\n", txt(b, l.raw), s.code, txt(b, s.in));
            emit(f, "      %s = %s;\n", txt(b, s.shadow), txt(b, s.in));
            emit(f, "      }\n");
        }
    }
    emit(f, "   }\n");
    emit(o.tmp_hdr, "extern void CheckSIOControlPrams(int);\n");
    // This function is written with an empty body, so its Board argument has no effect; serial
    // setting changes are handled in CheckTTYControlPrams.
    emit(f, "void CheckSIOControlPrams(int Board)\n");
    emit(f, "   {\n");
    emit(f, "   }\n");
}
