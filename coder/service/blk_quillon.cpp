// The QUILLON block and the service protocol's start-up call: the block copies
// the controller's identity texts into its outputs, registers the serial ports
// that carry the protocol and shows the state of every serial and TCP
// connection; gen_InitializeQuillon writes the call that starts the protocol.

#include "service/blk_quillon.h"

#include <string>
#include <vector>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/sys_info.h"
#include "core/settings.h"
#include "template_fields.h"
#include "template_lib.h"

namespace {

constexpr int k_sio_module_mark = 0x11112222;
// Also bounds the port count passed to InitializeQuillon: an eleventh connected port still gets
// its status code but no start-up call.
constexpr size_t k_serial_list_max = 10;
constexpr unsigned k_default_token_handle = 0x81100002u;

// Both texts end up behind '&' in the QuillonInitSerialPort call, so they have to name C
// variables.
struct serial_port_entry {
    std::string device;    // C text of SER_PORT_
    std::string address;   // C text of SER_TEMP_
};
std::vector<serial_port_entry> serial_ports;
bool start_written = false;

// Where the protocol runs: the 5200 family and the simulation build; in both it
// starts without a QUILLON block too.
bool protocol_available() { return platform_flags.cpu_5200_family != 0 || simulate_mode != 0; }

// Name of the template whose block drives the field. An unconnected field gives an empty text,
// which matches no type name, so a port given as a plain value passes the type test.
const char* owner_type(const field_rec& f) {
    if (f.producer == nullptr || f.producer->owner == nullptr || f.producer->owner->tmpl == nullptr) return "";
    return f.producer->owner->tmpl->name;
}

// Looks through all work values of the block that drives the field, since the mark counts in
// whichever slot it stands; an unconnected field is not on the module.
bool on_sio_module(const field_rec& f) {
    if (f.producer == nullptr || f.producer->owner == nullptr) return false;
    for (int w : f.producer->owner->work)
        if (w == k_sio_module_mark) return true;
    return false;
}

// Handles each used serial entry in one pass: it checks the connection, writes the address set-up
// into the start-up code, registers the port for gen_InitializeQuillon and writes the status code
// into the block's own code. The checks come first, so a refused port ends the run before its own
// text is written.
void check_quillon_serial_port(block_rec& block, const char* indent) {
    output_streams_t& o = output_streams;
    FILE* code = block_stream();
    // In simulation no serial port is registered, so serial_ports stays empty and the serial
    // status outputs get no code here.
    if (simulate_mode) return;
    // The stored ID has to be in ram_ControlID before the comparisons with DFLT_CONTROL_ID that
    // follow in the same start-up text.
    if (platform_flags.cpu_5200_family) emit(o.tmp_init, "strncpy(ram_ControlID,ee_ControlID,MAX_NV_ID_LEN);\n");
    const int entries = group_instance_count(block, fld::QUILLON::RPTser);
    for (int i = 0; i < entries; ++i) {
        field_rec& port = group_member(block, fld::QUILLON::RPTser, i, fld::QUILLON::RPTser_m::SER_PORT_);
        if (port.value.empty() && !is_connected(port)) continue;
        const std::string type = owner_type(port);
        if (type == "UDP_P" || type == "TCP_P" || type == "UDP") {
            con_error("\n\n\n\n");
            con_error("Error:  Error in -%s- SER_PORT connection must be Serial.\n", block.name.c_str());
            con_error("\n\n\n\n");
            coder_exit(2);
        }
        if (on_sio_module(port)) {
            con_error("\n\n\n\n");
            con_error("ERROR:  Error in block \"%s.SER_PORT_%d\".\n", block.name.c_str(), i + 1);
            con_error("        Serial connection to Quillon must be from a local CPU port.  Quillon\n");
            con_error("        is not supported from a port on the 4 channel SIO module.\n");
            con_error("\n\n\n\n");
            coder_exit(2);
        }
        field_rec& addr = group_member(block, fld::QUILLON::RPTser, i, fld::QUILLON::RPTser_m::SER_ADDR_);
        field_rec& temp = group_member(block, fld::QUILLON::RPTser, i, fld::QUILLON::RPTser_m::SER_TEMP_);
        // SER_ADDR_ may be a constant, which has no address in C. The start-up code therefore
        // copies it into SER_TEMP_, whose address QuillonInitSerialPort gets; an unset address
        // becomes 0.
        if (is_connected(addr) || !addr.value.empty())
            emit(o.tmp_init, "   %s = %s;\n", temp.value.c_str(), addr.value.c_str());
        else
            emit(o.tmp_init, "   %s = 0;\n", temp.value.c_str());
        emit(o.tmp_ram, "char buff[16];\n");
        emit(o.tmp_hdr, "extern char buff[16];\n");
        // A controller that still has the default ID gets the port's address appended: address 7
        // turns the default text into that text followed by 7. After that the comparison fails, so
        // a further port adds nothing.
        emit(o.tmp_init, "if (strcmp(ram_ControlID, DFLT_CONTROL_ID) == 0)\n");
        emit(o.tmp_init, "   {\n");
        emit(o.tmp_init, "   inttoasc(%s,buff,10);\n", addr.value.c_str());
        emit(o.tmp_init, "   strcat(ram_ControlID, buff);\n");
        emit(o.tmp_init, "   }\n");
        // More connected entries than the list holds are not registered.
        if (serial_ports.size() < k_serial_list_max) serial_ports.push_back({port.value, temp.value});
        const std::string& sts = group_member(block, fld::QUILLON::RPTser, i, fld::QUILLON::RPTser_m::SER_STS_).value;
        const std::string& lev = group_member(block, fld::QUILLON::RPTser, i, fld::QUILLON::RPTser_m::SER_LEV_).value;
        // A port not in use reports 0 for both outputs, so no token or level of an earlier
        // connection stays visible.
        emit(code, "%sif (!QLSerialPorts[%d].inUse)\n", indent, i);
        emit(code, "%s{\n", indent);
        emit(code, "%s  %s = 0;\n", indent, sts.c_str());
        emit(code, "%s  %s = 0;\n", indent, lev.c_str());
        emit(code, "%s}\n", indent);
        emit(code, "%selse //(QLSerialPorts[%d].inUse)\n", indent, i);
        emit(code, "%s{\n", indent);
        emit(code, "%s  %s = QLSerialPorts[%d].changeToken;\n", indent, sts.c_str(), i);
        emit(code, "%s  %s = QLSerialPorts[%d].securityLevel;\n", indent, lev.c_str(), i);
        emit(code, "%s}\n", indent);
    }
}

// The QLTcpPorts names are used only where the protocol runs; on other targets the TCP outputs get
// no code here.
void gen_quillon_port_status(block_rec& block, const char* indent) {
    if (!protocol_available()) return;
    FILE* code = block_stream();
    const int entries = group_instance_count(block, fld::QUILLON::RPTip);
    for (int i = 0; i < entries; ++i) {
        const std::string& addr = group_member(block, fld::QUILLON::RPTip, i, fld::QUILLON::RPTip_m::IP_ADDR_).value;
        const std::string& sts = group_member(block, fld::QUILLON::RPTip, i, fld::QUILLON::RPTip_m::IP_STS_).value;
        const std::string& lev = group_member(block, fld::QUILLON::RPTip, i, fld::QUILLON::RPTip_m::IP_LEV_).value;
        const std::string& err = group_member(block, fld::QUILLON::RPTip, i, fld::QUILLON::RPTip_m::IP_ERR_).value;
        emit(code, "%sif (!QLTcpPorts[%d].inUse)\n", indent, i);
        emit(code, "%s{\n", indent);
        for (const std::string* f : {&addr, &sts, &lev, &err}) emit(code, "%s  %s = 0;\n", indent, f->c_str());
        emit(code, "%s}\n", indent);
        emit(code, "%selse //(QLTcpPorts[%d].inUse)\n", indent, i);
        emit(code, "%s{\n", indent);
        // _byteswap_ulong reverses the four bytes, so the simulation shows 0x0100007F as
        // 0x7F000001; on the controller the address is copied as it is.
        if (simulate_mode)
            emit(code, "%s  %s = %s(QLTcpPorts[%d].socketAddr);\n", indent, addr.c_str(), "_byteswap_ulong", i);
        else
            emit(code, "%s  %s = QLTcpPorts[%d].socketAddr;\n", indent, addr.c_str(), i);
        emit(code, "%s  %s = QLTcpPorts[%d].changeToken;\n", indent, sts.c_str(), i);
        emit(code, "%s  %s = QLTcpPorts[%d].securityLevel;\n", indent, lev.c_str(), i);
        emit(code, "%s  %s = QLTcpPorts[%d].lastError;\n", indent, err.c_str(), i);
        emit(code, "%s}\n", indent);
    }
}

}  // namespace

// The control and configuration IDs are copied in the block's own code, so a change while the
// program runs reaches the outputs; the application, product, protocol and system texts are copied
// in the start-up code.
int gen_quillon_block(block_rec& block) {
    output_streams_t& o = output_streams;
    const char* indent = "    ";
    FILE* code = block_stream();
    emit(code, "%sstrncpy(&%s[0], ram_ControlID, %d);\n", indent, gen_text(block, fld::QUILLON::CONTROL_ID).c_str(),
         40);
    emit(code, "%sstrncpy(&%s[0], ram_ConfigID, %d);\n", indent, gen_text(block, fld::QUILLON::CONFIG_ID).c_str(), 40);
    emit(o.tmp_hdr, "#include <QuillonVersion.h>\n");
    FILE* init = o.tmp_init;
    // The braces give tempStr its own scope: its declaration may stand after other statements and
    // does not clash with another block's. The text becomes uvAppName, a blank and _CdrDate.
    emit(init, "  {\n");
    emit(init, "    STRNG tempStr;\n");
    emit(init, "    strcpy(tempStr, uvAppName);\n");
    emit(init, "    strcpy(&tempStr[strlen(tempStr)], \" \");\n");
    emit(init, "    strcpy(&tempStr[strlen(tempStr)], _CdrDate);\n");
    emit(init, "    strncpy(&%s[0], tempStr, STRINGLENGTH);\n", gen_text(block, fld::QUILLON::APP_ID).c_str());
    emit(init, "  }\n");
    emit(init, "  strncpy(&%s[0], sys_control_name, STRINGLENGTH);\n",
         gen_text(block, fld::QUILLON::PRODUCT_ID).c_str());
    emit(init, "  strncpy(&%s[0], QUILLON_VERSION, STRINGLENGTH);\n",
         gen_text(block, fld::QUILLON::PROTOCOL_ID).c_str());
    // The 5200 family reads the system version from OSVersionNumber when the controller starts;
    // elsewhere the version known at generation time is written as a literal.
    if (platform_flags.cpu_5200_family)
        emit(init, "  strncpy(&%s[0], OSVersionNumber, STRINGLENGTH);\n",
             gen_text(block, fld::QUILLON::SYSTEM_ID).c_str());
    else
        emit(init, "  strncpy(&%s[0], \"%s\", STRINGLENGTH);\n", gen_text(block, fld::QUILLON::SYSTEM_ID).c_str(),
             os_version_text);
    check_quillon_serial_port(block, indent);
    gen_quillon_port_status(block, indent);
    return 0;
}

// Has to run after the QUILLON blocks were generated, because port count and port list come from
// serial_ports. It writes statements, not a function, so init_blks must still be open.
int gen_InitializeQuillon() {
    const bool by_default = protocol_available();
    if (serial_ports.empty() && !by_default) return 0;
    start_written = true;
    if (!protocol_available()) return 0;
    output_streams_t& o = output_streams;
    emit(o.tmp_init, "#ifdef QUILLON_LOCK_WRITE_HANDLE\n");
    emit(o.tmp_init, "   ChangeTokenHandle = QUILLON_LOCK_WRITE_HANDLE;\n");
    emit(o.tmp_init, "#else\n");
    emit(o.tmp_init, "   ChangeTokenHandle = 0x%X;\n", k_default_token_handle);
    emit(o.tmp_init, "#endif\n");
    if (simulate_mode) return 0;
    emit(o.tmp_hdr, "extern void InitializeQuillon(int, int, int, int, int);\n");
    emit(o.tmp_init, "   InitializeQuillon(%d, %d, %d, %d, %d);\n", by_default ? 1 : 0,
         static_cast<int>(serial_ports.size()), sys_security_levels[sec_ctl_rd], sys_security_levels[sec_ctl_wr],
         sys_security_levels[sec_ctl_ss]);
    if (!serial_ports.empty() && platform_flags.cpu_5200_family) {
        emit(o.tmp_hdr, "extern uint8 QuillonInitSerialPort(int*, int*);\n");
        for (const serial_port_entry& p : serial_ports)
            emit(o.tmp_init, "   QuillonInitSerialPort(&%s, &%s); /* Device Number and Slave Address */\n",
                 p.device.c_str(), p.address.c_str());
    }
    return 0;
}

bool quillon_start_was_written() { return start_written; }

// Without this, ports of an earlier run in the same process would be started again by the next.
void reset_quillon() {
    serial_ports.clear();
    start_written = false;
}
