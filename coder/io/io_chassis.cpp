#include "io/io_chassis.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "comm/blk_modbus.h"
#include "comm/blk_sio.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/vorev.h"

namespace {

// Port block fields read at registration: P_STATUS, FAULT and STATUS of the serial
// types; P_STATUS and FAULT of UDP_P and TCP_P.
constexpr int serial_p_status = 1, serial_fault = 2;
constexpr int udp_p_status = 5, udp_fault = 6, tcp_p_status = 4, tcp_fault = 5;

// The block a channel field names (its value is the quoted, escaped block name);
// null when the field names none.
block_rec* named_block(const field_rec& f) {
    const std::string literal = unquote(f.value);
    std::string name;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) ++i;
        name.push_back(literal[i]);
    }
    if (name.empty()) return nullptr;
    block_rec* b = find_block(block_tree_root, name);
    if (b == nullptr) {
        con_printf("ERROR:  in Orvant II CPU_RZ5200 %s: block %s not found\n\n\n\n", f.name.c_str(), name.c_str());
        coder_exit(2);
    }
    return b;
}

const char* type_of(const block_rec& b) { return b.tmpl != nullptr ? b.tmpl->name : ""; }

field_rec* field_at(block_rec& b, int pos) { return pos < b.field_count() ? &b.fields[pos] : nullptr; }

// The source UDP port of a UDP_P block: a quoted number from 5001 to 65535; an
// empty choice takes 1025 plus the entry's place in the list once the user agrees.
int udp_source_port(block_rec& b, int entry) {
    const std::string& text = b.fields.empty() ? std::string() : b.fields[0].value;
    if (text == "\"\"") {
        con_printf("WARNING:  UDP_P PORT# should be between 5001 and \n");
        con_printf("     65535.  The USE_DEFAULT selection is obsolete \n");
        con_printf("     and will assign PORT# = 1025 + Repeat number.\n");
        continue_prompt();
        return 1025 + entry;
    }
    long port = 0;
    bool ok = text.size() > 1 && text[0] == '"';
    if (ok) {
        char* end = nullptr;
        errno = 0;
        port = std::strtol(text.c_str() + 1, &end, 0);
        ok = end != text.c_str() + 1 && errno == 0 && port >= 5001 && port <= 65535;
    }
    if (!ok) {
        con_printf("\n\n\n\n");
        con_printf("ERROR: UDP_P block in %s.S_PORT not valid.\n", b.name.c_str());
        con_printf("      Port number must be between 5001 and 65535\n");
        con_printf("\n\n\n\n");
        coder_exit(2);
    }
    return static_cast<int>(port);
}

// Registers the serial and Ethernet ports that a CPU_RZ5200 board names and
// declares the remote address tables of the Ethernet ports.
void register_cpu_board_ports(const char*, block_rec* cpu, void*) {
    output_streams_t& o = output_streams;
    const char* const comm[2] = {"COMM_1", "COMM_2"};
    for (int k = 0; k < 2; ++k) {
        field_rec* f = find_field_in_array(cpu->fields, comm[k]);
        block_rec* port = f != nullptr ? named_block(*f) : nullptr;
        if (port == nullptr) continue;
        const char* type = type_of(*port);
        if (std::strcmp(type, "SIO232PORT") != 0 && std::strcmp(type, "MOD232PORT") != 0 &&
            std::strcmp(type, "SIO_PORT") != 0 && std::strcmp(type, "MOD_PORT") != 0) {
            con_printf("ERROR:  in Orvant II CPU_RZ5200 %s: unknown block type", type);
            con_printf("\n\n\n\n");
            coder_exit(2);
        }
        const int device_type = 49 + k;
        field_rec* fault = field_at(*port, serial_fault);
        add_port(device_type, k, 0, 0, 0, block_cname(*port), field_at(*port, serial_p_status),
                 fault != nullptr ? &fault->value : nullptr, "NA", 1);
        if (field_rec* status = find_field_in_array(port->fields, "STATUS")) status->value = std::to_string(device_type);
    }

    int largest = 0;
    bool modbus_tcp_registered = false;
    field_rec* list = nullptr;
    for (field_rec& f : cpu->fields)
        if (f.tfield != nullptr && f.tfield->kind == 1 && f.name == "RPT2") list = &f;
    const int entries = list != nullptr ? static_cast<int>(list->instances.size()) : 0;
    for (int j = 0; j < entries; ++j) {
        block_rec* port = named_block(list->instances[j]);
        if (port == nullptr) continue;
        const char* type = type_of(*port);
        if (std::strcmp(type, "UDP_P") == 0) {
            const int source = udp_source_port(*port, j);
            field_rec* fault = field_at(*port, udp_fault);
            const int n = add_port(99, source, 0, 0, 0, block_cname(*port), field_at(*port, udp_p_status),
                                   fault != nullptr ? &fault->value : nullptr, "NA", 1);
            if (n > largest) largest = n;
        } else if (std::strcmp(type, "TCP_P") == 0) {
            field_rec* fault = field_at(*port, tcp_fault);
            const std::string* fault_text = fault != nullptr ? &fault->value : nullptr;
            const int n = add_port(102, 0, 0, 0, 0, block_cname(*port), field_at(*port, tcp_p_status), fault_text,
                                   "NA", 1);
            if (n > largest) largest = n;
            if (!modbus_tcp_registered) {
                const int m = add_port(113, 0, 0, 0, 0, block_cname(*port), field_at(*port, tcp_p_status),
                                       fault_text, "NA", 1);
                emit(o.tmp_hdr, "extern int TCPModPort;\n");
                emit(o.tmp_ram, "int TCPModPort = %d;\n", m);
                modbus_tcp_registered = true;
                modbus_tcp_scan_pending = true;
                if (m > largest) largest = m;
            }
        }
    }
    emit(o.tmp_ram, "uint32 PentEthPortIP[%d];\n", largest + 1);
    emit(o.tmp_ram, "int PentEthPortNum[%d];\n", largest + 1);
    emit(o.tmp_hdr, "extern uint32 PentEthPortIP[];\n");
    emit(o.tmp_hdr, "extern int PentEthPortNum[];\n");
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

// The chassis and module passes are added with the I/O chassis and module
// generators; the ports of the CPU board are registered here.
void set_dig_chan_rategroups(const char*, block_rec*, void*) {}
void establish_ioaddressing() {
    int found = 0;
    block_rec* cpu = find_block_of_type(block_tree_root, "CPU_RZ5200", found);
    if (cpu != nullptr) register_cpu_board_ports("CPU_RZ5200", cpu, nullptr);
    claim_block(cpu);
    // The chassis block chose the platform; its module slots come with the chassis pass.
    int chassis_found = 0;
    claim_block(find_block_of_type(block_tree_root, "ORVANT_II", chassis_found));
}

int num_chassis = 0;
int has_expansion = 0;
unsigned char rt_can_port_marked[k_can_ports] = {};
int rt_can_port_chassis[k_can_ports] = {};

// The remote-chassis, I/O module and driver channel generators are added with the I/O generators.
bool dispatch_rmt_input_blocks(const char*, block_rec*, int) { return false; }
bool dispatch_rmt_output_blocks(const char*, block_rec*, int) { return false; }
bool dispatch_orv_io_blocks(const char*, block_rec*) { return false; }
bool is_dig_channel_type(const char*, block_rec*) { return false; }
void gen_cpu_board_status_check(const char*, block_rec*, void*) {}
int chassis_uses_rt_can(int) { return 0; }

int dig_drvr_message_count = 0;
int dig_drvr_case_number = 0;

int can_module_buffer_count = 0;
int driver_page_flags[10] = {};
