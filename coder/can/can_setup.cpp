/*
 * Generates the CAN part of a controller application: C declarations, tables and start-up code for
 * the networks that CAN_PORT blocks name, then the cyclic check calls and LED code.
 * gen_init_can_protocols() drives a fixed series of walks over the ports: count the networks,
 * write their tables, hand out image numbers, and write a reset routine for each enabled network.
 * The walks share state through globals and the blocks' work slots, so a later walk depends on
 * what an earlier one stored. Reset routines wait in temporary streams until the text of
 * init_can_protocols() is closed. The check and LED generators must run after that, since they
 * read the port index the reset walk puts on a network.
 */
#include "can/can_setup.h"

#include <cstring>
#include <initializer_list>

#include "core/gen_util.h"
#include "can/blk_can.h"
#include "can/can_msg.h"
#include "can/fx_node.h"
#include "can/rt_can_ntw.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/settings.h"

// Filled by gen_ntw_init_for_reset() in port walk order and emptied at the start of
// gen_init_can_protocols(). Networks disabled by a constant do not get in, because
// gen_can_reset_files() returns before reaching them.
std::vector<block_rec*> can_network_list;
// Set once at least one enabled network has been counted; it decides whether init_can_protocols()
// is requested at the end of gen_init_can_protocols().
bool can_networks_present = false;

namespace {

// The pointer is valid only as long as the string lives. Passing a temporary, as in
// c(enable_text(ntw)), works because the temporary lasts until the end of the whole emit()
// statement; do not keep the pointer in a variable.
const char* c(const std::string& s) { return s.c_str(); }
// Prints each text through "%s", so a percent sign in generated code is copied and not taken as a
// format.
void write_lines(FILE* out, std::initializer_list<const char*> texts) {
    for (const char* t : texts) emit(out, "%s", t);
}
// A block without a template gets the empty type name, so it matches none of the type names
// compared here and ends up in the branches for undefined types.
const char* type_of(const block_rec& b) { return b.tmpl != nullptr ? b.tmpl->name : ""; }
bool is(const block_rec& b, const char* t) { return std::strcmp(type_of(b), t) == 0; }
// Port index 0 gives 'A', 1 gives 'B' and so on. The letter is part of nearly every generated
// per-port name, so all walks must derive it from the same index.
char letter(int port) { return static_cast<char>('A' + port); }

// The blocks a repeat group of one member names, in order; names of no block are passed over.
std::vector<block_rec*> named_blocks(block_rec& b, int pos) {
    // A position past the block's fields gives an empty list and not an error, so callers treat a
    // missing repeat group like one with no members.
    std::vector<block_rec*> out;
    if (pos >= b.field_count()) return out;
    for (const field_rec& f : b.fields[pos].instances)
        if (block_rec* x = block_named_by(f)) out.push_back(x);
    return out;
}

// An empty field counts as 0, and a fraction is cut off by the cast to int.
int int_text(const std::string& t) { return static_cast<int>(rc_number(t.empty() ? "0" : t)); }

// Prints the message between blank lines so that it stands out on the console, then ends the run
// with code 2. The format must take exactly one string argument.
void framed_error(const char* fmt, const char* arg) {
    con_error("\n\n\n\n\n\n\n");
    con_error(fmt, arg);
    con_error("\n\n\n\n\n\n\n");
    coder_exit(2);
}

[[noreturn]] void undefined_network(const block_rec& ntw) {
    framed_error("ERROR:  CAN Network %s: undefined channel type.\n", type_of(ntw));
    coder_exit(2);
}
[[noreturn]] void undefined_channel(const block_rec& b) {
    framed_error("ERROR:  %s: undefined channel type.\n", type_of(b));
    coder_exit(2);
}

// ---- Counting ----------------------------------------------------------------------

struct device_row {
    // Compared with the block's template name, so the spelling must match it exactly.
    const char* type;
    int rx, tx;
    bool limited;    // at most 16 on one network
    bool run_wide;   // counted over the whole run
};
// Receive and transmit PDOs per block type of a CANopen network's device list. The
// one rule for the arrays and their used sub-indexes: these PDOs, one transmit PDO
// more for each SDO user (device or CO_SDO), and the network's own 3 transmit PDOs.
const device_row k_rows[] = {
    {"CAN_READ", 1, 0, false, false},  {"CAN_WRITE", 0, 1, false, false}, {"CO_KSV", 6, 3, true, false},
    {"CO_PXW", 8, 8, true, false},     {"CO_MZL", 8, 5, true, false},     {"CO_ZK4410", 3, 1, true, true},
    {"CO_ULVAR", 3, 1, true, false},   {"FX_RTD_8C", 3, 0, false, true},  {"FX_BI_16C", 1, 0, false, true},
    {"FX_BO_16C", 1, 1, false, true},  {"FX_TC_8C", 3, 0, false, true},   {"FX_AIO_10C", 4, 1, false, true},
};
constexpr int k_row_count = sizeof(k_rows) / sizeof(k_rows[0]);
// Runs parallel to k_rows, one counter per row. It is not cleared between networks, which is what
// makes a limit on a run_wide row hold across all networks together.
int g_run_wide_counts[k_row_count] = {};

// Exactly 255 messages in one direction still pass and 256 end the run. When both directions are
// over the limit, only the receive count is reported.
void check_message_limit(const can_msg_counts& n, const block_rec& ntw) {
    if (n.rx <= 255 && n.tx <= 255) return;
    if (n.rx > 255)
        con_error("Too many CAN read messages (%d) for this network: %s\n", n.rx, c(ntw.name));
    else
        con_error("Too many CAN write messages (%d) for this network: %s\n", n.tx, c(ntw.name));
    con_error("The maximum number of messages is 255.\n");
    coder_exit(2);
}

}  // namespace

block_rec* block_named_by(const field_rec& f) {
    const std::string literal = unquote(f.value);
    std::string name;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) ++i;
        name.push_back(literal[i]);
    }
    // An empty name means that no block is named, and the tree is not searched for it.
    return name.empty() ? nullptr : find_block(block_tree_root, name);
}

// Yields the first network the port names, or null when it names none. The walks that write code
// for a port start here and simply return on null.
block_rec* port_network(block_rec& port) {
    std::vector<block_rec*> n = named_blocks(port, can_port_f::RPT);
    return n.empty() ? nullptr : n.front();
}

bool network_enabled(block_rec& ntw) {
    // This type has no enable to look at: it counts as enabled wherever it is used.
    if (is(ntw, "RT_CAN_NTW")) return true;
    // CAN_NTW_EN of COPEN_NTW and CUSTOM_NTW.
    static_assert(copen_ntw::CAN_NTW_EN == custom_ntw::CAN_NTW_EN);
    // A block with too few fields to have the enable counts as disabled, which also keeps the
    // index below in range.
    if (ntw.field_count() <= copen_ntw::CAN_NTW_EN) return false;
    const field_rec& f = ntw.fields[copen_ntw::CAN_NTW_EN];
    // A connected enable is decided at run time, so the code for the network must exist. Only an
    // enable fixed to a value that is not true leaves the network out.
    return is_connected(f) || text_is_true(f.value);
}

// Works out the message counts that size a port's arrays and macros. For a COPEN_NTW each call
// also advances g_run_wide_counts, so count a network once and reuse the result;
// copen_port_objects() stores it in g_port_counts for the later walks.
can_msg_counts count_can_port_messages(block_rec& ntw) {
    can_msg_counts n;
    if (is(ntw, "CUSTOM_NTW")) {
        n.rx = static_cast<int>(named_blocks(ntw, custom_ntw::RPTrcv).size());
        // The extra one is the empty row that closes the port's transmit table. With 5 CAN_WRITE
        // blocks n.tx is 6, and 254 such blocks are the most that pass the limit of 255.
        n.tx = static_cast<int>(named_blocks(ntw, custom_ntw::RPTtx).size()) + 1;
        n.max_in = int_text(gen_field(ntw, custom_ntw::RCV_BF_SZ).value);
        check_message_limit(n, ntw);
        return n;
    }
    if (is(ntw, "RT_CAN_NTW")) {
        // The time-stamp message and the PDOs of the nodes, at least four each way;
        // the receive FIFO takes every node answer of one cycle.
        n.tx = 1;
        // A block whose type has no row in k_rows adds nothing here, whereas a COPEN_NTW stops the
        // run for it. A block that matches counts as one device and one SDO user. Two FX_RTD_8C
        // and one FX_AIO_10C give rx = 3 + 3 + 4 = 10 and tx = 1 + 0 + 0 + 1 = 2.
        for (block_rec* b : named_blocks(ntw, fld::RT_CAN_NTW::RPT_RT_DEV)) {
            for (const device_row& row : k_rows)
                if (is(*b, row.type)) {
                    n.rx += row.rx;
                    n.tx += row.tx;
                    ++n.sdo_users;
                    ++n.devices;
                }
        }
        // The minimum must be applied before max_in is formed from n.rx. In the example above tx
        // rises from 2 to 4, rx stays 10, and max_in becomes 32 + 10 + 3 = 45.
        if (n.rx < 4) n.rx = 4;
        if (n.tx < 4) n.tx = 4;
        n.max_in = 32 + n.rx + n.sdo_users;
        check_message_limit(n, ntw);
        return n;
    }
    if (!is(ntw, "COPEN_NTW")) undefined_network(ntw);
    // Starts with the network's own transmit PDOs. One CO_KSV and one CAN_WRITE in the PDO list
    // and one CO_SDO in the NMT list then give rx = 6, tx = 3 + 3 + 1 = 7 and two SDO users, which
    // raise tx to 9.
    n.tx = 3;
    // These counters start at zero for every network, so limits on rows that are not run_wide
    // apply to one network at a time.
    int counts[k_row_count] = {};
    for (block_rec* b : named_blocks(ntw, copen_ntw::RPTpdo)) {
        int r = 0;
        while (r < k_row_count && !is(*b, k_rows[r].type)) ++r;
        // The search ran off the end of the table, so the type is unknown; k_rows[r] must not be
        // read in that case.
        if (r == k_row_count) undefined_channel(*b);
        const device_row& row = k_rows[r];
        n.rx += row.rx;
        n.tx += row.tx;
        // CAN_READ and CAN_WRITE add only their PDO. They have no SDO client and no watched node,
        // so they must not reach the counters below.
        if (r < 2) continue;
        ++n.sdo_users;
        ++n.devices;
        // The block is counted before the comparison, so sixteen blocks of a limited type pass and
        // the seventeenth ends the run.
        const int seen = row.run_wide ? ++g_run_wide_counts[r] : ++counts[r];
        if (row.limited && seen > 16) {
            con_error("\n\n\n\n\n\n\n");
            con_error("ERROR:  %s: More than 16 %s blocks.\n", row.type, row.type);
            con_error("\n\n\n\n\n\n\n");
            coder_exit(2);
        }
    }
    for (block_rec* b : named_blocks(ntw, copen_ntw::RPTnmt)) {
        // A CAN_MSG block takes no PDO and no SDO client; it only makes copen_port_objects() write
        // the NMT message buffer.
        if (is(*b, "CAN_MSG")) continue;
        if (!is(*b, "CO_SDO")) undefined_channel(*b);
        // A CO_SDO is an SDO user but not a device, so sdo_users can be larger than devices.
        ++n.sdo_users;
    }
    // Must follow both lists, because each of them adds SDO users.
    n.tx += n.sdo_users;
    if (n.rx < 4) n.rx = 4;
    if (n.tx < 4) n.tx = 4;
    n.max_in = int_text(gen_field(ntw, copen_ntw::RCV_BF_SZ).value);
    // The least depth is one slot for each receive PDO and each SDO answer; n.rx has already been
    // raised to at least 4. With rx = 6 and two SDO users, an RCV_BF_SZ of 7 brings the warning
    // and 8 does not. The value from the block is used either way.
    if (n.max_in < n.sdo_users + n.rx) {
        con_error("\nWarning::\n");
        con_error("RCV_BF_SZ is %d on COPEN_NTW block %s.\nThis should be set to a minimum of %d to avoid "
                  "potential lost messages.\n\n",
                  n.max_in, c(ntw.name), n.sdo_users + n.rx);
        continue_prompt();
    }
    check_message_limit(n, ntw);
    return n;
}

// ---- Node-id registry --------------------------------------------------------------

namespace {
// A registered id with the port it lives on. The same node id on two ports is no clash, because
// both members are compared.
struct node_id_entry {
    int node_id;
    int port_key;
    std::string block_name;
};
std::vector<node_id_entry> g_node_ids;
// Holds for the entries of all ports together, not for each port.
constexpr size_t k_node_id_capacity = 127;
}  // namespace

// Returns 1 and puts the name of the earliest holder in clash when the id is already registered
// for the same port key. Returns 0 when there is no match, leaving clash untouched. Once the
// registry holds 127 entries it also returns 0, without storing or comparing.
int register_node_id(int node_id, int port_key, const std::string& block_name, std::string& clash) {
    if (g_node_ids.size() >= k_node_id_capacity) return 0;
    g_node_ids.push_back({node_id, port_key, block_name.substr(0, k_block_name_max)});
    // The new entry is already the last element, so the loop stops one short of it; otherwise it
    // would match itself.
    for (size_t i = 0; i + 1 < g_node_ids.size(); ++i) {
        if (g_node_ids[i].node_id == node_id && g_node_ids[i].port_key == port_key) {
            clash = g_node_ids[i].block_name;
            return 1;
        }
    }
    return 0;
}
// gen_init_can_protocols() calls this first, so ids from an earlier generation do not show up as
// clashes.
void reset_node_id_registry() { g_node_ids.clear(); }

// ---- Placement of the ports -----------------------------------------------------------

namespace {
// An index of -1 marks a port without a place. The walks that write code for a port skip any index
// below zero.
void unplace_port(const char*, block_rec* b, void*) { b->work[can_port_index] = -1; }
}  // namespace

void unplace_can_ports() { walk_blocks_of_type(block_tree_root, "CAN_PORT", unplace_port, nullptr); }

// ---- init_can_protocols() ------------------------------------------------------------------

namespace {

// Totals over all ports: the highest port index in use, and how many CANopen and custom networks
// are enabled. The last two become the lengths of the image arrays, so they must agree with the
// image numbers given out in size_can_port_buffers().
struct can_ntw_counts_t {
    int highest = 0, co = 0, custom = 0;
};
can_ntw_counts_t g_counts;
bool g_ports_present = false;
// Next free index in COImagesApp and in CUSTOMImagesApp. They are separate, because each array is
// numbered from zero.
int g_co_next = 0, g_custom_next = 0;
// Collect the text of the reset routines while the body of init_can_protocols() is still being
// written to another stream.
section_stream g_copen_reset, g_custom_reset;

void note_can_port_present(const char*, block_rec*, void*) { g_ports_present = true; }

void count_can_networks(const char*, block_rec* port, void*) {
    for (block_rec* ntw : named_blocks(*port, can_port_f::RPT)) {
        // Taken before the enable is looked at, so the port of a disabled network counts too.
        // CANControllerMemory is indexed by port and not by image: networks on ports 0 and 3 make
        // the highest index 3 and need an array of 4.
        if (port->work[can_port_index] > g_counts.highest) g_counts.highest = port->work[can_port_index];
        if (is(*ntw, "COPEN_NTW")) {
            if (network_enabled(*ntw)) ++g_counts.co;
        } else if (is(*ntw, "RT_CAN_NTW")) {
            ++g_counts.co;
        } else if (is(*ntw, "CUSTOM_NTW")) {
            if (network_enabled(*ntw)) ++g_counts.custom;
        } else {
            // Any other type ends the run here, before any text for the networks has been written.
            undefined_network(*ntw);
        }
    }
}

void gen_can_image_tables() {
    output_streams_t& o = output_streams;
    // With no enabled network nothing is declared, and can_networks_present is left as it is.
    if (g_counts.co == 0 && g_counts.custom == 0) return;
    can_networks_present = true;
    // A simulation build keeps the ports of the chassis CAN module (from index 2): its
    // tables hold every port, as on the controller.
    emit(o.tmp_hdr, "#define MAX_NTW_DEFINED                %d\n",
         platform_flags.cpu_5200_family || simulate_mode ? k_can_port_count : 2);
    // CUSTOMImagesApp has one element per enabled network, while Customisused has one per possible
    // port. The generated code therefore indexes the first by image number and the second by port.
    if (g_counts.custom != 0) {
        emit(o.tmp_init, "CustomImage_t CUSTOMImagesApp[%d];\n", g_counts.custom);
        emit(o.tmp_hdr, "extern CustomImage_t CUSTOMImagesApp[];\n");
        emit(o.tmp_hdr, "#define CUSTOM_PORTS                %d\n", g_counts.custom);
        emit(o.tmp_init, "int Customisused[MAX_NTW_DEFINED];\n");
        emit(o.tmp_hdr, "extern int Customisused[];\n");
    }
    if (g_counts.co != 0) {
        emit(o.tmp_init, "CanOpenImage_t COImagesApp[%d];\n", g_counts.co);
        emit(o.tmp_hdr, "#define CO_PORTS                %d\n", g_counts.co);
        emit(o.tmp_init, "int COisused[MAX_NTW_DEFINED];\n");
        emit(o.tmp_hdr, "extern int COisused[];\n");
        emit(o.tmp_hdr, "extern void can_sort(int idtablesize, PdoCobIdTableType* IdTable);\n");
        // The generated routine sorts by ascending CobId with repeated passes. ChangeFlag is set
        // to TRUE at the start of a pass and to FALSE by a swap, so the loop ends after the first
        // pass without a swap.
        write_lines(o.tmp_init,
                    {"void can_sort(int idtablesize, PdoCobIdTableType* IdTable) {\n\n",
                     "   int                   i,ChangeFlag = FALSE;\n", "   PdoCobIdTableType     TempIdTable;\n\n",
                     "   while(ChangeFlag == FALSE){\n", "      ChangeFlag = TRUE;\n",
                     "      for(i = 0; i < idtablesize - 2; i++){\n",
                     "         if(IdTable[i].CobId > IdTable[i+1].CobId){\n", "            TempIdTable = IdTable[i];\n",
                     "            IdTable[i] = IdTable[i+1];\n", "            IdTable[i+1] = TempIdTable;\n",
                     "            ChangeFlag = FALSE;\n", "         }\n", "      }\n", "   }\n",
                     "   }//void can_sort\n\n"});
    }
    // The FIFO element sizes are those of every port's message buffers, a port of
    // the CPU board or of a chassis CAN module alike.
    emit(o.tmp_hdr, "#define MAX_RX_FIFO_BYTES          %d\n", 14);
    emit(o.tmp_hdr, "#define MAX_TX_FIFO_BYTES          %d\n", 28);
    // The simulation build links the same CAN library: it keeps the controllers' memory.
    if (platform_flags.cpu_5200_family || simulate_mode)
        emit(o.tmp_init, "MSCANControllerSt CANControllerMemory[%d];\n", g_counts.highest + 1);
    // These dictionary objects carry no port letter: all CANopen ports of the application share
    // them, and each port's dictionary points to the same variables.
    if (g_counts.co != 0) {
        write_lines(o.tmp_init, {"ErrorRegisterType  ErrorRegister;               // OD entry 0x1001\n",
                                 "uint32             ManufacturerErrorRegister;   // OD Entry 0x1002\n",
                                 "uint16             GuardTime;\t\t\t       // OD entry 0x100C\n",
                                 "uint8              LifeTimeFactor;\t\t       // OD entry 0x100D\n\n",
                                 "uint32 NmtChangeCounter;\n", "uint32 SyncCounter;\n", "uint32 Size;\n\n"});
        write_lines(o.tmp_hdr, {"#define   IDREQSDOINITIAL  0\n", "#define   IDREQSDOOK       1\n",
                                "#define   IDREQSDOABORT    2\n", "#define   IDREQSDOTIMEOUT  3\n"});
    }
}

// Writes the sizes as macros that the generated arrays and image set-up refer to by name. The %34s
// with an empty string only pads the continuation line after the backslash. A disabled network is
// passed all-zero counts.
void limits(char l, const can_msg_counts& n) {
    FILE* h = output_streams.tmp_hdr;
    emit(h, "#define CAN%c_MAX_IN              (  %d\\\n%34s)\n", l, n.max_in, "");
    emit(h, "#define CAN%c_MAX_RX                %d\n", l, n.rx);
    emit(h, "#define CAN%c_MAX_TX              ( %d\\\n%34s)\n", l, n.tx, "");
    emit(h, "#define CAN%c_MAX_MESSAGES          CAN%c_MAX_RX + CAN%c_MAX_TX\n", l, l, l);
}

// Writes the two functions the CANopen image of a port refers to. The PDO event counts from 1
// while the buffers count from 0, hence EventInfo-1. The second handler reports each message as
// not consumed.
void callbacks(char l) {
    FILE* i = output_streams.tmp_init;
    emit(i, "\nvoid CallBack%cHandler(CallbackEventType* CallBackEvent){\n", l);
    write_lines(i, {"   switch(CallBackEvent->EventType){\n", "   case RPDO_RECEIVED:\n"});
    emit(i, "      RxPdoBuffer%c[CallBackEvent->EventInfo-1].PdoReceived = TRUE;\n", l);
    write_lines(i, {"      break;\n", "   default:\n", "      break;\n", "   }\n", "}\n"});
    emit(i, "\nuint8 CallbackAltHandlerRx%c(uint8 *can_msg)\n", l);
    write_lines(i, {"{\n", "   uint8 MessageConsumed = FALSE;\n", "   (void)can_msg;\n", "   return MessageConsumed;\n",
                    "}\n"});
}

// The placeholder record of a PDO that no block has taken: marked not valid (bit 31)
// and kept from the predefined COB-ids, so that no device takes it as configured.
void pdo_records(const char* dir, const char* cobid, char l, int i, int first_object) {
    // dir is "Rx" or "Tx" and prefixes all three names of a record: communication parameters,
    // mapping array and mapping parameters. The header gets the declarations and the RAM stream
    // the definitions.
    output_streams_t& o = output_streams;
    emit(o.tmp_hdr, "extern PdoCommunicationStruct %sPdoCommunicationTable%c%d;\n", dir, l, i);
    emit(o.tmp_hdr, "extern MappedVariableType %sPdoMappingArray%c%d[];\n", dir, l, i);
    emit(o.tmp_hdr, "extern PdoMappingStruct %sPdoMappingParms%c%d;\n", dir, l, i);
    emit(o.tmp_ram, "PdoCommunicationStruct %sPdoCommunicationTable%c%d =  \n", dir, l, i);
    emit(o.tmp_ram, "        // SubIdx, CobId,     ChangeCobId, TransType, Inhibit, Reserved, Event\n");
    emit(o.tmp_ram,
         "        { 0x5, %s,      TRUE,            0xFE,        0x0,    0xFF,    0x0000, "
         "{PDO_COMMUNICATION_PARAMETER, PDO_COMMUNICATION_PARAMETER}};\n",
         cobid);
    emit(o.tmp_ram, "MappedVariableType %sPdoMappingArray%c%d[] =  \n        {", dir, l, i);
    // Maps the eight data bytes of the PDO to eight consecutive objects. The leading 2 is fixed
    // text and the rest has three hex digits: first_object 0x2028 gives 0x2028 to 0x202F. At 255
    // PDOs each way the last offset is 8 * 510 - 1 = 0xFEF, which still fits.
    for (int j = 0; j < 8; ++j)
        emit(o.tmp_ram, "%s{ 0x2%03X, 0, CO_UNSIGNED8 }", j ? ", " : "", first_object + j - 0x2000);
    emit(o.tmp_ram, "};\n");
    emit(o.tmp_ram, "PdoMappingStruct %sPdoMappingParms%c%d =  \n", dir, l, i);
    emit(o.tmp_ram, "        { 0x8, (MappedVariableType*) %sPdoMappingArray%c%d, {PDO_MAPPING_PARAMETER} };\n", dir, l,
         i);
}

// Indexed by port. copen_port_objects() fills it, and size_can_port_buffers() and
// gen_copen_ntw_channels() read it in later walks, so the sizes they write match the declared
// arrays.
std::vector<can_msg_counts> g_port_counts(k_can_port_count);

// Writes all static objects of one CANopen port: buffers, timers, SDO and PDO records, the object
// dictionary and the callbacks. Everything is sized from one set of counts. Nothing is linked to
// an image yet; that follows in the later walks.
void copen_port_objects(block_rec& ntw, int p) {
    output_streams_t& o = output_streams;
    const char l = letter(p);
    // The attribute is left out of a simulation build, so the arrays there have their natural
    // alignment.
    const char* align = simulate_mode ? "" : " __attribute__ ((aligned(4)))";
    // The NMT message buffer: an NMT master sends SYNC through it.
    const bool copen = is(ntw, "COPEN_NTW");
    bool buffer = false;
    if (copen) {
        const field_rec& nmt = gen_field(ntw, copen_ntw::NMT_MSTR);
        // A connected NMT_MSTR can change at run time, so the buffer has to exist. An empty field
        // reads as 0, which also asks for it. Only a constant 1 leaves the decision to the CAN_MSG
        // search below.
        buffer = is_connected(nmt) || int_text(nmt.value) != 1;
    }
    if (copen && !buffer) {
        for (block_rec* b : named_blocks(ntw, copen_ntw::RPTnmt)) {
            if (is(*b, "CAN_MSG")) {
                // One buffer serves the port however many CAN_MSG blocks there are, so the search
                // can stop. Block types behind this one are still checked by
                // count_can_port_messages().
                buffer = true;
                break;
            }
            if (!is(*b, "CO_SDO")) undefined_channel(*b);
        }
    }
    // A real-time network sends its nodes' communication resets through it.
    if (is(ntw, "RT_CAN_NTW") && !named_blocks(ntw, fld::RT_CAN_NTW::RPT_RT_DEV).empty()) buffer = true;
    if (buffer) {
        emit(o.tmp_init, "CanOpenMessageSt NmtCanMessageBuffer%c;\n", l);
        emit(o.tmp_hdr, "extern CanOpenMessageSt NmtCanMessageBuffer%c;\n", l);
    }
    const can_msg_counts n = count_can_port_messages(ntw);
    // Kept because counting a second time would advance the run-wide device counters again.
    g_port_counts[p] = n;
    emit(o.tmp_hdr, "extern uint8 CO%cFifoTx[%d][MAX_TX_FIFO_BYTES];\n", l, n.tx);
    emit(o.tmp_hdr, "extern RxPdoBufferType RxPdoBuffer%c[%d];\n", l, n.rx);
    // The receive FIFO holds whole received frames, the transmit FIFO controller buffers.
    emit(o.tmp_init, "uint8 %cFifoRx[CAN%c_MAX_IN][sizeof(CanOpenRxFrameSt)]%s;\n", l, l, align);
    emit(o.tmp_init, "uint8 *p%cFifoRx[CAN%c_MAX_IN];\n", l, l);
    emit(o.tmp_init, "uint8 %cFifoTx[CAN%c_MAX_TX][MSCAN_BUFFER_BYTES]%s;\n", l, l, align);
    emit(o.tmp_init, "uint8 *p%cFifoTx[CAN%c_MAX_TX];\n", l, l);
    // Not the transmit queue above but the data bytes of the transmit PDOs, one row for each. The
    // object dictionary exposes these bytes as the mapped objects behind those of the receive
    // PDOs.
    emit(o.tmp_init, "uint8 CO%cFifoTx[%d][MAX_TX_FIFO_BYTES]%s;\n", l, n.tx, align);
    emit(o.tmp_init, "RxPdoBufferType RxPdoBuffer%c[%d];\n", l, n.rx);
    emit(o.tmp_init, "RxPdoBufferArrayType RxPdoBufferArray%c;\n", l);
    emit(o.tmp_init, "TimersStructType TimersStruct%c;\n", l);
    emit(o.tmp_init, "RxPdoTimerArrayType RxPdoTimerArray%c;\n", l);
    emit(o.tmp_init, "RxPdoTimerType RxPdoTimer%c[%d];\n", l, n.rx);
    emit(o.tmp_init, "TxPdoTimerArrayType TxPdoTimerArray%c;\n", l);
    emit(o.tmp_init, "TxPdoTimerType TxPdoTimer%c[%d];\n", l, n.tx);
    emit(o.tmp_init, "ConsumerHeartbeatTimerArrayType ConsumerHeartbeatTimerArray%c;\n", l);
    emit(o.tmp_init, "ConsumerHeartbeatTimerType ConsumerHeartbeatTimer%c[%d];\n", l, n.rx);

    // The two COB-ids are only base values without a node id; the reset routine puts the node id
    // into their low seven bits.
    emit(o.tmp_ram, "// SDO server parameter                                       // OD entry 0x1200\n");
    emit(o.tmp_ram, "SdoCommunicationStruct Sdo1%c   = { 0x2,\t          // Supported Subindex's\n", l);
    write_lines(o.tmp_ram, {"                   0x00000600,      // Client to server COB-id\n",
                            "                   0x00000580,      // Server to client COB-id\n",
                            "                   0x00000000,      // Node id to receive the response\n",
                            "                   {SDO_COMMUNICATION_PARAMETER, CO_DEFSTRUCT}, 0 };\n"});
    emit(o.tmp_hdr, "extern IdentityRecordStruct Identity%c;\n", l);
    emit(o.tmp_init,
         "IdentityRecordStruct Identity%c = { 0x4, 0x00000170, 0x00000000, 0x00000000, 0x00000000, "
         "{IDENTITY, CO_DEFSTRUCT} };\n\n",
         l);
    emit(o.tmp_init, "uint32             CAN_%cDeviceType;            // OD entry 0x1000 on Can \n", l);
    emit(o.tmp_init, "uint16             ProducerHeartbeatTime%c;     // OD entry 0x1017\n", l);
    emit(o.tmp_hdr, "extern uint16      ProducerHeartbeatTime%c;     // OD entry 0x1017\n", l);
    emit(o.tmp_init, "uint32             SyncCobId%c;                 // OD Entry 0x1005\n", l);
    emit(o.tmp_hdr, "extern uint32      SyncCobId%c;\n", l);
    if (n.sdo_users > 0) emit(o.tmp_ram, "\n// Sdo Identity response variables\n//-----------------------------------\n");
    // SDO users are numbered from 1 in the generated names, while their dictionary entries start
    // at 0x1280: user 1 is 0x1280 and user 3 is 0x1282. The dictionary rows further down use the
    // same formula and must stay in step.
    for (int k = 1; k <= n.sdo_users; ++k) {
        emit(o.tmp_hdr, "extern ClientSdoResponseStruct ResponseDataSdo%d%c;\n", k, l);
        emit(o.tmp_hdr, "extern SdoCommunicationStruct cSdo%d%c;\n", k, l);
        emit(o.tmp_ram, "ClientSdoResponseStruct ResponseDataSdo%d%c = { 0, {0,0,0,0,0,0,0,0} };\n", k, l);
        emit(o.tmp_ram, "\n// OD entry 0x%-4x\n//-----------------------------------\n", 0x1280 + k - 1);
        emit(o.tmp_ram,
             "SdoCommunicationStruct cSdo%d%c = { 0x3, 0x00000600, 0x00000580, 0x00000000, "
             "{SDO_COMMUNICATION_PARAMETER, CO_DEFSTRUCT}, &ResponseDataSdo%d%c };\n",
             k, l, k, l);
    }
    emit(o.tmp_ram, "\n// NmtErr \n//-----------------------------------\n");
    // The watched nodes of the port are one array, which the port's image names;
    // each SDO user's record is its element.
    if (n.sdo_users > 0) {
        emit(o.tmp_hdr, "extern NmtErrorControlStruct NmtErrCntrlArray%c[%d];\n", l, n.sdo_users);
        emit(o.tmp_ram, "NmtErrorControlStruct NmtErrCntrlArray%c[%d];\n", l, n.sdo_users);
    }
    // Gives each array element a name of its own: NmtErrCntrlSt1A stands for NmtErrCntrlArrayA[0].
    // With no SDO user neither the array nor a name is written.
    for (int k = 1; k <= n.sdo_users; ++k)
        emit(o.tmp_hdr, "#define NmtErrCntrlSt%d%c (NmtErrCntrlArray%c[%d])\n", k, l, l, k - 1);
    // Each PDO owns eight objects from 0x2000 on, with the receive PDOs first.
    for (int i = 0; i < n.rx; ++i) pdo_records("Rx", "0x80000201", l, i, 0x2000 + 8 * i);
    // Transmit objects start right behind the receive ones: with 6 receive PDOs the first is
    // 0x2000 + 48 = 0x2030. The data rows of the dictionary must use the same offset, or a mapping
    // would point to another PDO's bytes.
    for (int i = 0; i < n.tx; ++i) pdo_records("Tx", "0x80000181", l, i, 0x2000 + 8 * (n.rx + i));

    // The dictionary rows go out in ascending index order, from the type entries through the
    // communication, mapping and data objects to the closing row.
    FILE* f = o.tmp_init;
    emit(f, "\n// The Object Dictionary\n");
    emit(f, "GeneralODEntryStruct CANOpen%cCommProfileArea[] =\n", l);
    emit(f, "{{ 0x0020, CO_DEFSTRUCT, CO_NULL,                     CO_ATTR_READONLY,  (void *)0 },\n");
    emit(f, " { 0x0022, CO_DEFSTRUCT, CO_NULL,                     CO_ATTR_READONLY,  (void *)0 },\n");
    emit(f, " { 0x0023, CO_DEFSTRUCT, CO_NULL,                     CO_ATTR_READONLY,  (void *)0 },\n");
    // Writes one row for a fixed entry. It is used only for objects that exist once per port or
    // once per application; the counted entries have loops of their own.
    auto row = [&](const char* index, const char* kind, const char* type, const char* access, const std::string& obj) {
        emit(f, " { %s, %s, %s, %s, %s },\n", index, kind, type, access, c(obj));
    };
    const std::string L(1, l);
    row("0x1000", "CO_VAR", "CO_UNSIGNED32", "CO_ATTR_READONLY", "&CAN_" + L + "DeviceType");
    row("0x1001", "CO_VAR", "CO_UNSIGNED8", "CO_ATTR_READONLY", "&ErrorRegister");
    row("0x1002", "CO_VAR", "CO_UNSIGNED32", "CO_ATTR_READONLY", "&ManufacturerErrorRegister");
    row("0x1005", "CO_VAR", "CO_UNSIGNED32", "CO_ATTR_READONLY", "&SyncCobId" + L);
    row("0x100C", "CO_VAR", "CO_UNSIGNED16", "CO_ATTR_READONLY", "&GuardTime");
    row("0x100D", "CO_VAR", "CO_UNSIGNED8", "CO_ATTR_READONLY", "&LifeTimeFactor");
    row("0x1017", "CO_VAR", "CO_UNSIGNED16", "CO_ATTR_READONLY", "&ProducerHeartbeatTime" + L);
    row("0x1018", "CO_RECORD", "IDENTITY", "CO_ATTR_READONLY", "&Identity" + L);
    row("0x1200", "CO_RECORD", "SDO_COMMUNICATION_PARAMETER", "CO_ATTR_READWRITE", "&Sdo1" + L);
    for (int k = 1; k <= n.sdo_users; ++k)
        emit(f, " { 0x%-4x, CO_RECORD, SDO_COMMUNICATION_PARAMETER, CO_ATTR_READWRITE, &cSdo%d%c },\n", 0x1280 + k - 1,
             k, l);
    // The four PDO areas start at 0x1400, 0x1600, 0x1800 and 0x1A00. With at most 255 PDOs each
    // way an area ends at offset 0xFE, so it cannot run into the next one.
    for (int i = 0; i < n.rx; ++i)
        emit(f, " { 0x%X, CO_RECORD, PDO_COMMUNICATION_PARAMETER, CO_ATTR_READWRITE, &RxPdoCommunicationTable%c%d },\n",
             0x1400 + i, l, i);
    for (int i = 0; i < n.rx; ++i)
        emit(f, " { 0x%X, CO_RECORD, PDO_MAPPING_PARAMETER, CO_ATTR_READONLY, &RxPdoMappingParms%c%d },\n", 0x1600 + i,
             l, i);
    for (int i = 0; i < n.tx; ++i)
        emit(f, " { 0x%X, CO_RECORD, PDO_COMMUNICATION_PARAMETER, CO_ATTR_READWRITE, &TxPdoCommunicationTable%c%d },\n",
             0x1800 + i, l, i);
    for (int i = 0; i < n.tx; ++i)
        emit(f, " { 0x%X, CO_RECORD, PDO_MAPPING_PARAMETER, CO_ATTR_READONLY, &TxPdoMappingParms%c%d },\n", 0x1A00 + i,
             l, i);
    // One row for each data byte: byte 2 of receive PDO 1 is object 0x2000 + 8 + 2 = 0x200A. These
    // are the numbers pdo_records() puts in the mappings.
    for (int i = 0; i < n.rx; ++i)
        for (int j = 0; j < 8; ++j)
            emit(f, " { 0x%X, CO_VAR, CO_UNSIGNED8, CO_ATTR_READWRITE, &RxPdoBuffer%c[%d].RxPdoBuffer[%d] },\n",
                 0x2000 + 8 * i + j, l, i, j);
    for (int i = 0; i < n.tx; ++i)
        for (int j = 0; j < 8; ++j)
            emit(f, " { 0x%X, CO_VAR, CO_UNSIGNED8, CO_ATTR_READWRITE, &CO%cFifoTx[%d][%d] },\n",
                 0x2000 + 8 * (n.rx + i) + j, l, i, j);
    // Closes the table. NumElementsInOd is computed with sizeof over the whole array, so this row
    // is part of that count.
    emit(f, " { 0xFFFF, 0xFF,      0xFF,                        0xFF,     (void *)0xFFFFFFFF          }};\n");

    // Leaves room for more rows than the reset routine fills with identifiers. With 6 receive and
    // 9 transmit PDOs, one device and two SDO users the table has 6 + 9 + 1 + 2 + 3 = 21 rows.
    emit(o.tmp_hdr, "#define IDTABLE%cSIZE               %d\n", l, n.rx + n.tx + n.devices + n.sdo_users + 3);
    emit(o.tmp_hdr, "extern PdoCobIdTableType IdTable%c[IDTABLE%cSIZE];\n", l, l);
    emit(f, "PdoCobIdTableType IdTable%c[IDTABLE%cSIZE];\n", l, l);
    emit(f, "int8 CanOpen%cInstance;\n", l);
    emit(f, "int16 CANController%c;\n", l);
    limits(l, n);
    emit(o.tmp_hdr, "extern SdoCommunicationStruct Sdo1%c;\n", l);
    // Comes after the definition of the port's RxPdoBuffer in the same stream, because the handler
    // writes to that array.
    callbacks(l);
}

// The identifier tables, FIFOs and receive filter of a custom network's port. The
// tables always end with an empty row, so that neither is ever an empty array.
void custom_port_objects(block_rec& ntw, char l) {
    output_streams_t& o = output_streams;
    if (network_enabled(ntw)) {
        for (block_rec* b : named_blocks(ntw, custom_ntw::RPTmsg)) {
            if (!is(*b, "CAN_MSG")) undefined_channel(*b);
            emit(o.tmp_init, "CustomMessage_t NmtCanMessageBuffer%c;\n", l);
            emit(o.tmp_hdr, "extern CustomMessage_t NmtCanMessageBuffer%c;\n", l);
            // Only the first block of the group is looked at: the buffer is declared once per
            // port, and a second definition of the same name would not compile.
            break;
        }
        emit(o.tmp_hdr, "extern CustomIdTxTable_t CUSTOM%cIdTxTable[];\n", l);
        emit(o.tmp_ram, "CustomIdTxTable_t CUSTOM%cIdTxTable[] = {\n", l);
        emit(o.tmp_ram, "\t// {Id, RateGroup, Interval, DataLength, MessageEnable, IntervalDec, Data[]}\n");
        for (block_rec* b : named_blocks(ntw, custom_ntw::RPTtx)) {
            if (!is(*b, "CAN_WRITE")) undefined_channel(*b);
            // One zero row for each CAN_WRITE block only reserves its place, with MessageEnable
            // FALSE.
            emit(o.tmp_ram, "\t{0, 0,  0, 0, FALSE, 0, {0,0,0,0,0,0,0,0}},\n");
        }
        emit(o.tmp_ram, "\t{0, 0,  0, 0, FALSE, 0, {0,0,0,0,0,0,0,0}},\n");
        emit(o.tmp_ram, "};\n");
        emit(o.tmp_hdr, "extern CustomIdRxTable_t CUSTOM%cIdRxTable[];\n", l);
        emit(o.tmp_ram, "CustomIdRxTable_t CUSTOM%cIdRxTable[] = {\n", l);
        emit(o.tmp_ram, "\t// {Id, DataLength, NewData, Data[]}\n");
        for (block_rec* b : named_blocks(ntw, custom_ntw::RPTrcv)) {
            if (!is(*b, "CAN_READ")) undefined_channel(*b);
            emit(o.tmp_ram, "\t{0, 0, 0, {0,0,0,0,0,0,0,0}},\n");
        }
        emit(o.tmp_ram, "\t{0, 0, 0, {0,0,0,0,0,0,0,0}},\n");
        emit(o.tmp_ram, "};\n\n\n");
    }
    // Runs for a disabled network as well, so the size macros exist for the port in both cases.
    // Tables and FIFOs are written only for an enabled one.
    const can_msg_counts n = count_can_port_messages(ntw);
    FILE* h = o.tmp_hdr;
    emit(h, "#define CAN%c_MAX_IN              (  %d\\\n%34s)\n", l, n.max_in, "");
    emit(h, "#define CAN%c_MAX_RX                %d\n", l, n.rx);
    emit(h, "#define CAN%c_MAX_TX             (  %d\\\n%34s)\n", l, n.tx, "");
    emit(h, "#define CAN%c_MAX_MESSAGES          CAN%c_MAX_RX + CAN%c_MAX_TX\n", l, l, l);
    if (!network_enabled(ntw)) return;
    FILE* i = o.tmp_init;
    // The receive FIFO keeps whole received frames, as the custom runtime stores them.
    emit(i, "\nFifoParams_t Custom%cFifoParamsRx;\n", l);
    emit(i, "uint8 Custom%cFifoRx[CAN%c_MAX_IN][sizeof(CanOpenRxFrameSt)];\n", l, l);
    emit(i, "uint8 *pCustom%cFifoRx[CAN%c_MAX_IN];\n", l, l);
    emit(i, "FifoParams_t Custom%cFifoParamsTx;\n", l);
    emit(i, "uint8 Custom%cFifoTx[CAN%c_MAX_TX][MAX_TX_FIFO_BYTES];\n", l, l);
    emit(i, "uint8 *pCustom%cFifoTx[CAN%c_MAX_TX];\n", l, l);
    emit(i, "\nuint8 CallbackAltHandlerRx%c(uint8 *can_msg)\n", l);
    write_lines(i, {"{\n", "   uint8 MessageConsumed = FALSE;\n", "   (void)can_msg;\n", "   return MessageConsumed;\n",
                    "}\n"});
}

// Runs as a walk over the ports and writes the file-level objects of the network on each. It must
// finish before the text of init_can_protocols() is opened, because the definitions stand outside
// that function.
void gen_can_port_objects(const char*, block_rec* port, void*) {
    block_rec* ntw = port_network(*port);
    if (ntw == nullptr) return;
    const int p = port->work[can_port_index];
    if (p < 0 || p >= k_can_port_count) return;  // refused by the port block's generator
    const char l = letter(p);
    // Cleared first, also for a disabled network; gen_ntw_init_for_reset() sets the real group
    // later for an enabled CANopen network.
    can_port_tables.canopen_group[p] = 0;
    if (platform_flags.cpu_5200_family) {
        // Remembers which LED state was last sent to the port, so that the check code touches the
        // LED only on a change.
        emit(output_streams.tmp_hdr, "extern int PreviousLEDState%c;\n", l);
        emit(output_streams.tmp_init, "int PreviousLEDState%c;\n", l);
    }
    if (is(*ntw, "COPEN_NTW")) {
        if (network_enabled(*ntw)) {
            copen_port_objects(*ntw, p);
        } else {
            // The size macros are still defined, all as 0, although a disabled network gets no
            // arrays and no image.
            limits(l, can_msg_counts{});
            // The callbacks name the receive buffers, which a disabled network has not.
            emit(output_streams.tmp_init, "\nuint8 CallbackAltHandlerRx%c(uint8 *can_msg)\n", l);
            write_lines(output_streams.tmp_init, {"{\n", "   (void)can_msg;\n", "   return FALSE;\n", "}\n"});
        }
        return;
    }
    if (is(*ntw, "CUSTOM_NTW")) {
        custom_port_objects(*ntw, l);
        return;
    }
    if (is(*ntw, "RT_CAN_NTW")) {
        copen_port_objects(*ntw, p);
        return;
    }
    undefined_network(*ntw);
}

// Writes the first statements of init_can_protocols() for each port and numbers the images. The
// counters advance in walk order and only for enabled networks, so the numbers run from 0 to one
// less than the declared array length.
void size_can_port_buffers(const char*, block_rec* port, void*) {
    block_rec* ntw = port_network(*port);
    if (ntw == nullptr) return;
    const int p = port->work[can_port_index];
    if (p < 0 || p >= k_can_port_count) return;
    const char l = letter(p);
    FILE* i = output_streams.tmp_init;
    if (is(*ntw, "COPEN_NTW") || is(*ntw, "RT_CAN_NTW")) {
        // The index is stored before the enable test, but a disabled network does not use it up.
        // With CANopen networks on three ports, the middle one disabled, the stored indexes are 0,
        // 1 and 1; the middle one gets no code that uses its index.
        ntw->work[ntw_image_index] = g_co_next;
        if (!network_enabled(*ntw)) return;
        const can_msg_counts& n = g_port_counts[p];
        // COisused is indexed by port. It starts as FALSE and turns TRUE only inside the network's
        // run-time enable block.
        emit(i, "   COisused[%d] = FALSE;\n", p);
        emit(i, "\n");
        emit(i, "   SyncCobId%c   = 0x0080;\n", l);
        emit(i, "   RxPdoBufferArray%c.SubIndex = %d;\n", l, n.rx);
        emit(i, "   RxPdoBufferArray%c.RxPdoBuffers = RxPdoBuffer%c;\n", l, l);
        emit(i, "   RxPdoTimerArray%c.SubIndex = %d;\n", l, n.rx);
        emit(i, "   RxPdoTimerArray%c.RxPdoTimer = RxPdoTimer%c;\n", l, l);
        emit(i, "   TimersStruct%c.RxPdoTimerArray = &RxPdoTimerArray%c;\n", l, l);
        emit(i, "   TxPdoTimerArray%c.SubIndex = %d;\n", l, n.tx);
        emit(i, "   TxPdoTimerArray%c.TxPdoTimer = TxPdoTimer%c;\n", l, l);
        emit(i, "   TimersStruct%c.TxPdoTimerArray = &TxPdoTimerArray%c;\n", l, l);
        emit(i, "   ConsumerHeartbeatTimerArray%c.SubIndex = %d;\n", l, n.rx);
        emit(i, "   ConsumerHeartbeatTimerArray%c.Timer = ConsumerHeartbeatTimer%c;\n", l, l);
        emit(i, "   TimersStruct%c.ConsumerHeartbeatTimerArray = &ConsumerHeartbeatTimerArray%c;\n", l, l);
        emit(i, "\n");
        ++g_co_next;
    } else if (is(*ntw, "CUSTOM_NTW")) {
        ntw->work[ntw_image_index] = g_custom_next;
        if (!network_enabled(*ntw)) return;
        // The image number and the port index can differ: n selects the image, while p selects the
        // controller memory.
        const int n = g_custom_next++;
        emit(i, "   Customisused[%d] = FALSE;\n", p);
        // Must be set before the enable block of the network runs, because that block searches the
        // images for this ControllerId.
        emit(i, "   CUSTOMImagesApp[%d].ControllerId             = CANPORT_%c;\n", n, l);
        emit(i, "   CUSTOMImagesApp[%d].CANController            = &CANControllerMemory[%d];\n", n, p);
        emit(i, "   CUSTOMImagesApp[%d].IdTxTableSize            = CAN%c_MAX_TX;\n", n, l);
        emit(i, "   CUSTOMImagesApp[%d].IdRxTableSize            = CAN%c_MAX_RX;\n", n, l);
        emit(i, "   CUSTOMImagesApp[%d].IdTxTable                = &CUSTOM%cIdTxTable[0];\n", n, l);
        emit(i, "   CUSTOMImagesApp[%d].IdRxTable                = &CUSTOM%cIdRxTable[0];\n", n, l);
        for (const char* dir : {"Rx", "Tx"}) {
            // Both directions use the same statements; depth and element size are what differs.
            // Receive takes CANx_MAX_IN frames and transmit CANx_MAX_TX buffers.
            const bool rx = dir[0] == 'R';
            emit(i, "   CUSTOMImagesApp[%d].FifoParams%s.pFifo       = &Custom%cFifo%s[0][0];\n", n, dir, l, dir);
            emit(i, "   CUSTOMImagesApp[%d].FifoParams%s.ppFifo      = &pCustom%cFifo%s[0];\n", n, dir, l, dir);
            emit(i, "   CUSTOMImagesApp[%d].FifoParams%s.FifoSize    = CAN%c_MAX_%s;\n", n, dir, l, rx ? "IN" : "TX");
            emit(i, "   CUSTOMImagesApp[%d].FifoParams%s.ElementSize = %s;\n", n, dir,
                 rx ? "sizeof(CanOpenRxFrameSt)" : "MAX_TX_FIFO_BYTES");
            emit(i, "   CUSTOMImagesApp[%d].FifoParams%s.Head        = 0;\n", n, dir);
            emit(i, "   CUSTOMImagesApp[%d].FifoParams%s.Tail        = 0;\n", n, dir);
            emit(i, "   CUSTOMImagesApp[%d].FifoParams%s.Open        = FALSE;\n", n, dir);
        }
        emit(i, "   CUSTOMImagesApp[%d].Errors                   = 0; // Errors\n", n);
        emit(i, "   CUSTOMImagesApp[%d].BusOff                   = FALSE;\n", n);
        emit(i, "\n");
    }
}

// The network's enable as the generated code tests it.
std::string enable_text(block_rec& ntw) {
    // An empty enable becomes the text TRUE, so that the generated if statement has an operand.
    // COPEN_NTW and CUSTOM_NTW can share this field index because of the static_assert in
    // network_enabled().
    const std::string& v = gen_field(ntw, copen_ntw::CAN_NTW_EN).value;
    return v.empty() ? std::string("TRUE") : v;
}

}  // namespace

// Points image n at the objects copen_port_objects() wrote for port letter l. The image number and
// the letter are passed separately, since the image number counts only enabled CANopen networks.
void gen_copen_image_links(FILE* init, int n, char l) {
    emit(init, "      COImagesApp[%d].Timers                  = &TimersStruct%c;\n", n, l);
    emit(init, "      COImagesApp[%d].RxPdoBufferArray        = &RxPdoBufferArray%c;\n", n, l);
    emit(init, "      COImagesApp[%d].ObjectDictionary        = CANOpen%cCommProfileArea;\n", n, l);
    emit(init,
         "      COImagesApp[%d].NumElementsInOd         = "
         "(sizeof(CANOpen%cCommProfileArea)/sizeof(CANOpen%cCommProfileArea[0]));\n",
         n, l, l);
    emit(init, "      COImagesApp[%d].PdoCobIdRefTable        = IdTable%c;\n", n, l);
    emit(init, "      COImagesApp[%d].CallBackFunction        = &CallBack%cHandler;\n", n, l);
}

// Describes the two queues of image n and sets them to empty and closed. element_size_eq is the
// text between the member name and the value, including the equals sign, so the caller controls
// the spacing; gen_copen_ntw_channels() passes " = ".
void gen_copen_image_fifos(FILE* init, int n, char l, const char* element_size_eq) {
    emit(init, "      COImagesApp[%d].FifoParamsRx.pFifo      = &%cFifoRx[0][0];\n", n, l);
    emit(init, "      COImagesApp[%d].FifoParamsRx.ppFifo     = &p%cFifoRx[0];\n", n, l);
    emit(init, "      COImagesApp[%d].FifoParamsRx.FifoSize   = CAN%c_MAX_IN;\n", n, l);
    emit(init, "      COImagesApp[%d].FifoParamsRx.ElementSize%ssizeof(CanOpenRxFrameSt);\n", n, element_size_eq);
    emit(init, "      COImagesApp[%d].FifoParamsRx.Head       = 0;\n", n);
    emit(init, "      COImagesApp[%d].FifoParamsRx.Tail       = 0;\n", n);
    emit(init, "      COImagesApp[%d].FifoParamsRx.Open       = FALSE;\n", n);
    emit(init, "      COImagesApp[%d].FifoParamsTx.pFifo      = &%cFifoTx[0][0];\n", n, l);
    emit(init, "      COImagesApp[%d].FifoParamsTx.ppFifo     = &p%cFifoTx[0];\n", n, l);
    emit(init, "      COImagesApp[%d].FifoParamsTx.FifoSize   = CAN%c_MAX_TX;\n", n, l);
    emit(init, "      COImagesApp[%d].FifoParamsTx.ElementSize%sMSCAN_BUFFER_BYTES;\n", n, element_size_eq);
    emit(init, "      COImagesApp[%d].FifoParamsTx.Head       = 0;\n", n);
    emit(init, "      COImagesApp[%d].FifoParamsTx.Tail       = 0;\n", n);
    emit(init, "      COImagesApp[%d].FifoParamsTx.Open       = FALSE;\n", n);
}

// Writes the part of a reset routine that brings the image back to its start state. The baud code
// 0 to 3 selects 125, 250, 500 or 1000, so code 2 gives 500. A constant code outside that range
// writes no BaudRate at all.
void gen_copen_image_restart(FILE* r, int n, const field_rec& baud, int baud_code, const std::string& node_id) {
    static const int rates[4] = {125, 250, 500, 1000};
    if (is_connected(baud)) {
        // For a connected code the choice is made each time the routine runs. The generated chain
        // has no final else, so a value outside 0 to 3 leaves BaudRate unchanged.
        for (int k = 0; k < 4; ++k) {
            emit(r, k == 0 ? "      if(%s == %d)\n" : "      else if(%s == %d)\n", c(baud.value), k);
            emit(r, "         COImagesApp[%d].BaudRate = %d;\n", n, rates[k]);
        }
    } else if (baud_code >= 0 && baud_code <= 3) {
        emit(r, "         COImagesApp[%d].BaudRate = %d;\n", n, rates[baud_code]);
    }
    emit(r, "      COImagesApp[%d].NmtState                = INITIALIZING;\n", n);
    emit(r, "      COImagesApp[%d].NodeId                  = %s;\n", n, c(node_id));
    emit(r, "      COImagesApp[%d].Errors                  = 0; // Errors\n", n);
    emit(r, "      COImagesApp[%d].BusOff                  = FALSE;\n", n);
}

namespace {

// The enable block in init_can_protocols() and the network's re-initialisation
// routine `ntw` (the network file) for a CANopen network on port p with image n.
void gen_copen_ntw_channels(block_rec& ntw, int p, int n, FILE* r) {
    // Two streams are written side by side: i is the body of init_can_protocols(), which runs at
    // start-up, and r is the reset routine, which it calls. Put a statement in r if a network
    // reset must repeat it.
    FILE* i = output_streams.tmp_init;
    const char l = letter(p);
    const std::string& node = gen_text(ntw, copen_ntw::NODE_ID);
    // Has no indentation because the caller has already written it. The 255 in ControllerId and
    // NodeId is set outside the run-time enable test, so a network that is off at start-up keeps
    // both values.
    emit(i, "COImagesApp[%d].ControllerId            = 255;\n", n);
    emit(i, "   COImagesApp[%d].NodeId                  = 255;\n", n);
    emit(i, "   if(%s == TRUE)\n", c(enable_text(ntw)));
    emit(i, "      {\n");
    emit(i, "      COisused[%d] = TRUE;\n", p);
    emit(i, "      %s = TRUE;\n", c(gen_text(ntw, copen_ntw::ACTIVE)));
    // The call comes before the definition, which is appended only after init_can_protocols() has
    // been closed; the prototype in the header makes that legal.
    emit(i, "      %s_InitForCopenReset();\n", c(block_cname(ntw)));
    emit(i, "      COImagesApp[%d].CANController           = &CANControllerMemory[%d];\n", n, p);
    gen_copen_image_links(i, n, l);
    const can_msg_counts& cnt = g_port_counts[p];
    emit(i, "      COImagesApp[%d].RemotePort              = 0;\n", n);
    emit(i, "      COImagesApp[%d].PortType = %i;\n", n, ntw.work[can_port_kind]);
    // Only a port of kind 3 has a local port number. It is also the only kind
    // gen_copen_ntw_check() accepts above port index 1 on the 5200 family.
    if (ntw.work[can_port_kind] == 3)
        emit(i, "      COImagesApp[%d].LocalPc104PortNum = %i;\n", n, ntw.work[can_port_channel]);
    gen_copen_image_fifos(i, n, l, " = ");
    // Stands after the call of the reset routine, so in a simulation it replaces the rate that
    // CAN_BAUD has just set.
    if (simulate_mode) emit(i, "      COImagesApp[%d].BaudRate       = 1000;\n", n);
    emit(i, "      }\n");

    // The re-initialisation routine: what a network reset sets up again.
    emit(r, "      Sdo1%c.cCobId = ((Sdo1%c.cCobId & 0x780) | (%s & 0x7F));\n", l, l, c(node));
    emit(r, "      Sdo1%c.sCobId = ((Sdo1%c.sCobId & 0x780) | (%s & 0x7F));\n", l, l, c(node));
    // The mask is cleared only when the block has the field and the field has storage to write to;
    // otherwise the assignment would have no target.
    if (ntw.field_count() > copen_ntw::RCV_MASK && !gen_field(ntw, copen_ntw::RCV_MASK).refname.empty() &&
        gen_field(ntw, copen_ntw::RCV_MASK).storage_kind != 0)
        emit(r, "      %s = 0;\n", c(gen_field(ntw, copen_ntw::RCV_MASK).value));
    emit(r, "      COImagesApp[%d].ControllerId            = CANPORT_%c;\n", n, l);
    emit(r, "      CANControllerMemory[%d].ControllerId    = CANPORT_%c;\n", p, l);
    // A CAN_BAUD left empty leaves the image's baud rate as it is.
    const field_rec& baud_f = gen_field(ntw, copen_ntw::CAN_BAUD);
    gen_copen_image_restart(r, n, baud_f, baud_f.value.empty() ? -1 : int_text(baud_f.value), node);
    // Every PDO record that no block has taken stays marked not valid.
    for (int k = 0; k < cnt.rx; ++k) {
        emit(r, "      RxPdoCommunicationTable%c%d.CobId = 0x80000201;\n", l, k);
        emit(r, "      RxPdoCommunicationTable%c%d.ChangeCobId = TRUE;\n", l, k);
    }
    for (int k = 0; k < cnt.tx; ++k) {
        emit(r, "      TxPdoCommunicationTable%c%d.CobId = 0x80000181;\n", l, k);
        emit(r, "      TxPdoCommunicationTable%c%d.ChangeCobId = TRUE;\n", l, k);
    }
    // The records the network's message blocks and I/O nodes take, in list order:
    // their PDOs, SDO clients and node watches.
    check_fx_node_ids(named_blocks(ntw, copen_ntw::RPTpdo));
    // Tells how many I/O nodes and SDO clients were handed out; the checks and the identifier
    // table below depend on it.
    const copen_msg_ordinals taken = gen_copen_message_channels(ntw, p, r);
    // The I/O nodes' messages and watches are timed by the network's pass: a network
    // slower than 20 ms cannot serve them.
    if (taken.fx_nodes > 0 && rg_period_ms(ntw) > 20.0) {
        framed_error("ERROR:  CANOPEN_NTW block %s should be in rate group \n        20 or faster when using Fennix HT nodes.\n",
                     ntw.name.c_str());
        coder_exit(2);
    }
    if (taken.fx_nodes > 0) {
        emit(r, "      COImagesApp[%d].NmtErrorControl = NmtErrCntrlArray%c;\n", n, l);
        emit(r, "      COImagesApp[%d].NumNmtErrorControl = %d;\n", n, taken.sdo);
    }
    // The COB-id reference table: the server's SDO request, each SDO client's
    // answers, and the terminator.
    emit(r, "      IdTable%c[0].CobId = 0x600 + (%s & 0x7F);\n", l, c(node));
    emit(r, "      IdTable%c[0].CobIdType = 1;\n", l);
    emit(r, "      IdTable%c[0].Index = 0x1200;\n", l);
    const int clients = gen_copen_sdo_id_entries(taken, p, r);
    // Fills the rest with the largest possible CobId, so the ascending sort leaves the unused rows
    // behind the real ones. With two clients, rows 0 to 2 are in use and filling starts at row 3.
    emit(r, "      for(ti1 = %d; ti1 < IDTABLE%cSIZE; ti1++){\n", 1 + clients, l);
    emit(r, "         IdTable%c[ti1].CobId = 0xFFFFFFFF;\n", l);
    emit(r, "         IdTable%c[ti1].CobIdType = 0;\n", l);
    emit(r, "         IdTable%c[ti1].Index = 0xFFFF;\n", l);
    emit(r, "      }\n");
    emit(r, "      COImagesApp[%d].NumElementsInIdRefTable = %d;\n", n, 1 + clients);
    emit(r, "      can_sort(IDTABLE%cSIZE, IdTable%c);\n", l, l);
    // Keeps the compiler quiet about loop variables that this particular routine may not need.
    emit(r, "      (void)ti2; (void)ti3;\n");
}

// Writes the enable block of one network into init_can_protocols() and its reset routine into r.
// gen_can_reset_files() calls it only for enabled networks that have a placed port.
void gen_ntw_init_for_reset(block_rec* port, int p, int n, FILE* r) {
    block_rec* ntw = port_network(*port);
    if (ntw == nullptr) return;
    can_network_list.push_back(ntw);
    // Copies the port index onto the network block. The check, LED and INIT_DONE generators are
    // given only the network and find its port through this slot.
    ntw->work[can_port_index] = p;
    output_streams_t& o = output_streams;
    const std::string& id = block_cname(*ntw);
    if (is(*ntw, "COPEN_NTW")) {
        emit(o.tmp_init, "   ");
        emit(o.tmp_hdr, "extern void %s_InitForCopenReset();\n", c(id));
        write_lines(r, {("void " + id + "_InitForCopenReset()\n").c_str(), "{\n", "   uint32 ti1,ti2,ti3;\n"});
        gen_copen_ntw_channels(*ntw, p, n, r);
        emit(r, "}\n");
        can_port_tables.canopen_group[p] = rategrp_index(gen_field(*ntw, copen_ntw::RATEGRP).value);
    } else if (is(*ntw, "RT_CAN_NTW")) {
        emit(o.tmp_init, "   ");
        emit(o.tmp_hdr, "extern void %s_InitForCopenReset();\n", c(id));
        write_lines(r, {("void " + id + "_InitForCopenReset()\n").c_str(), "{\n", "   uint32 ti1,ti2,ti3;\n"});
        gen_copen_ntw_image_init(*ntw, p, n, r);
        emit(r, "}\n");
        // The nodes' message code runs in the network's group, after the stack's pass.
        can_port_tables.canopen_group[p] = ntw->rategroup;
    } else if (is(*ntw, "CUSTOM_NTW")) {
        emit(o.tmp_init, "   ");
        emit(o.tmp_hdr, "extern void %s_InitForCustomReset();\n", c(id));
        write_lines(r, {("void " + id + "_InitForCustomReset()\n").c_str(), "{\n", "   uint32 ti1,ti2,ti3;\n"});
        FILE* i = o.tmp_init;
        const char l = letter(p);
        emit(i, "if(%s == TRUE)\n", c(enable_text(*ntw)));
        emit(i, "      {\n");
        emit(i, "      %s = TRUE;\n", c(gen_text(*ntw, custom_ntw::ACTIVE)));
        // The generated loop finds the image by its ControllerId, which size_can_port_buffers()
        // has set earlier in the same function. ti2 then selects the image in the statements that
        // follow.
        emit(i, "      for(ti2=0;ti2<CUSTOM_PORTS;ti2++){\n");
        emit(i, "         if(CUSTOMImagesApp[ti2].ControllerId == CANPORT_%c){\n", l);
        emit(i, "            break;\n            }\n         }\n");
        emit(i, "      if (ti2 == CUSTOM_PORTS)\n         ti2 = 0;  //some protection if this fails\n");
        emit(i, "      Customisused[%d] = TRUE;\n", p);
        const std::string& size = gen_field(*ntw, custom_ntw::ID_SIZE).value;
        emit(i, "      CUSTOMImagesApp[ti2].IdType = %s; // ID_SIZE 0=11 bit, 1=29 bit\n", size.empty() ? "0" : c(size));
        emit(i, "      CUSTOMImagesApp[ti2].AppAltHandlerRx = &CallbackAltHandlerRx%c;\n", l);
        emit(i, "      %s_InitForCustomReset();\n", c(id));
        emit(i, "      }\n");
        for (block_rec* b : named_blocks(*ntw, custom_ntw::RPTtx)) {
            if (!is(*b, "CAN_WRITE")) undefined_channel(*b);
        }
        for (block_rec* b : named_blocks(*ntw, custom_ntw::RPTrcv)) {
            if (!is(*b, "CAN_READ")) undefined_channel(*b);
        }
        gen_custom_message_channels(*ntw, p, r);
        // The baud rate, at run time when CAN_BAUD is connected.
        const field_rec& baud_f = gen_field(*ntw, custom_ntw::CAN_BAUD);
        static const int rates[4] = {125, 250, 500, 1000};
        // A connected code is read whenever the routine runs, and a constant one is resolved now.
        // An empty CAN_BAUD, or a constant outside 0 to 3, writes no rate, so the image keeps the
        // one it has.
        if (is_connected(baud_f)) {
            for (int k = 0; k < 4; ++k) {
                emit(r, k == 0 ? "      if(%s == %d)\n" : "      else if(%s == %d)\n", c(baud_f.value), k);
                emit(r, "         CUSTOMImagesApp[%d].BaudRate = %d;\n", n, rates[k]);
            }
        } else if (!baud_f.value.empty()) {
            const int k = int_text(baud_f.value);
            if (k == 1)
                emit(r, "         CUSTOMImagesApp[%d].BaudRate = 250;//Fixed 1\n", n);
            else if (k >= 0 && k <= 3)
                emit(r, "         CUSTOMImagesApp[%d].BaudRate = %d;\n", n, rates[k]);
        }
        emit(r, "      (void)ti1; (void)ti2; (void)ti3;\n");
        emit(r, "}\n");
        const int g = rategrp_index(gen_field(*ntw, custom_ntw::RATEGRP).value);
        // The table has a column only for groups 0 to 9; the test keeps any other index from
        // writing outside it.
        if (g >= 0 && g < 10) can_port_tables.custom_in_group[p][g] = 1;
        can_port_tables.custom_used[p] = 1;
    }
}

// Writes each reset routine to a temporary file of its own and then appends it to the CANopen or
// custom stream. The routine cannot go straight to the init stream, since the body of
// init_can_protocols() is open there and C has no nested functions.
void gen_can_reset_files(const char*, block_rec* port, void*) {
    block_rec* ntw = port_network(*port);
    if (ntw == nullptr) return;
    const int p = port->work[can_port_index];
    if (p < 0 || p >= k_can_port_count) return;
    if (is(*ntw, "COPEN_NTW") || is(*ntw, "RT_CAN_NTW")) {
        if (!network_enabled(*ntw)) return;
        section_stream s;
        if (open_tmpfile(s) == nullptr) {
            con_error("Error In Open of CopenReset Tmpfile");
            coder_exit(2);
        }
        gen_ntw_init_for_reset(port, p, ntw->work[ntw_image_index], s.f);
        append_file(g_copen_reset.f, s.f);
        close_tmpfile(s);
    } else if (is(*ntw, "CUSTOM_NTW")) {
        if (!network_enabled(*ntw)) return;
        section_stream s;
        if (open_tmpfile(s) == nullptr) {
            con_error("Error In Open of CustomReset Tmpfile");
            coder_exit(2);
        }
        gen_ntw_init_for_reset(port, p, ntw->work[ntw_image_index], s.f);
        append_file(g_custom_reset.f, s.f);
        close_tmpfile(s);
    } else {
        undefined_network(*ntw);
    }
}

}  // namespace

// Produces init_can_protocols() and everything it needs. The order of the walks is fixed: counting
// sizes the image arrays, the port objects fill g_port_counts, the sizing walk assigns the image
// numbers, and the reset walk uses all three. A program without CAN_PORT blocks returns early and
// gets no such function.
void gen_init_can_protocols(block_rec* root) {
    output_streams_t& o = output_streams;
    g_counts = {};
    can_network_list.clear();
    reset_node_id_registry();
    g_ports_present = false;
    walk_blocks_of_type(root, "CAN_PORT", note_can_port_present, nullptr);
    if (!g_ports_present) return;
    walk_blocks_of_type(root, "CAN_PORT", count_can_networks, nullptr);
    gen_can_image_tables();
    walk_blocks_of_type(root, "CAN_PORT", gen_can_port_objects, nullptr);
    write_lines(o.tmp_init, {"void init_can_protocols(void){\n", "   int baudrate;\n\n", "   uint32 ti1,ti2,ti3;\n\n"});
    walk_blocks_of_type(root, "CAN_PORT", size_can_port_buffers, nullptr);
    if (platform_flags.cpu_5200_family) {
        emit(o.tmp_init, "   MSCANShutdown();\n");
        // The count matches the length of CANControllerMemory, which is the highest port index
        // plus one, so unused ports in between are included.
        emit(o.tmp_init, "   MSCANInit(%d, &CANControllerMemory[0]);\n\n", g_counts.highest + 1);
        emit(o.tmp_hdr, "void QXCanLed1Off(void);\n");
        emit(o.tmp_init, "   QXCanLed1Off();\n");
        emit(o.tmp_hdr, "void QXCanLed2Off(void);\n");
        emit(o.tmp_init, "   QXCanLed2Off();\n\n");
    }
    // Both collecting streams must be open before the walk below, because each port appends to one
    // or the other.
    if (open_tmpfile(g_custom_reset) == nullptr) {
        con_error("Error In Open of CustomReset Tmpfile");
        coder_exit(2);
    }
    if (open_tmpfile(g_copen_reset) == nullptr) {
        con_error("Error In Open of CopenReset Tmpfile");
        coder_exit(2);
    }
    walk_blocks_of_type(root, "CAN_PORT", gen_can_reset_files, nullptr);
    // Follows the walk so that at run time all images have been filled in before the stack
    // receives them.
    if (g_counts.co != 0) emit(o.tmp_init, "   CanOpenInit(&COImagesApp[0], %d);\n", g_counts.co);
    if (g_counts.custom != 0) emit(o.tmp_init, "   CustomInit(&CUSTOMImagesApp[0], %d);\n", g_counts.custom);
    emit(o.tmp_init, "   (void)baudrate; (void)ti1; (void)ti2; (void)ti3;\n");
    emit(o.tmp_init, "   }// init_can_protocols(void)\n\n");
    emit(o.tmp_hdr, "extern void init_can_protocols(void);\n");
    // Only now, behind the closing brace of init_can_protocols(), may the collected function
    // definitions follow in the same stream.
    if (g_counts.custom != 0) append_file(o.tmp_init, g_custom_reset.f);
    if (g_counts.co != 0) append_file(o.tmp_init, g_copen_reset.f);
    close_tmpfile(g_custom_reset);
    close_tmpfile(g_copen_reset);
    can_port_tables.init_protocols_requested = can_networks_present ? 1 : 0;
}

// ---- The chassis CAN-check task --------------------------------------------------------

namespace {

// The accepted range 0 to 25 is the one letter() can turn into 'A' to 'Z'. A negative index, as on
// an unplaced port, ends the run with the explanation below.
void check_port_number(int p) {
    if (p >= 0 && p <= 25) return;
    con_error("\n\n\n\n");
    con_error("ERROR:  Invalid channel number in CAN_PORT.\n\n");
    con_error("        If this is a Calvex R, only one LEFT CPU can have CAN_PORT blocks\n");
    con_error("        defined.  When redundant CPUS are defined, the CAN network is always\n");
    con_error("        redundant so the RIGHT CPU will have the same configration\n");
    con_error("        as the LEFT CPU.  Please delete the CAN_PORT blocks from the RIGHT CPU.\n");
    con_error("\n\n\n\n");
    coder_exit(2);
}

// Writes LED code for ports 0 and 1, which drive LED 1 and LED 2. The state is packed as red + 2 *
// green: 0 is off, 1 red, 2 green and 3 both. When both are set the LED shows red, because red is
// tested first.
void cpu_port_leds(FILE* t, int p, const std::string& red, const std::string& grn) {
    const char l = letter(p);
    emit(output_streams.tmp_hdr, "extern void QXCanLed%dRed(void);\n", p + 1);
    emit(output_streams.tmp_hdr, "extern void QXCanLed%dGreen(void);\n", p + 1);
    emit(t, "      if(PreviousLEDState%c != (int)%s + ((int)%s*2)){\n", l, c(red), c(grn));
    emit(t, "        if(%s)\n", c(red));
    emit(t, "           QXCanLed%dRed();\n", p + 1);
    emit(t, "        else if(%s)\n", c(grn));
    emit(t, "           QXCanLed%dGreen();\n", p + 1);
    emit(t, "        else\n");
    emit(t, "           QXCanLed%dOff();\n", p + 1);
    // Stored with the same formula as in the comparison above; if the two differed, the LED would
    // be written on every pass.
    emit(t, "        PreviousLEDState%c = (int)%s + ((int)%s*2);\n", l, c(red), c(grn));
    emit(t, "      }\n");
}

}  // namespace

void gen_port_status_leds(FILE* t, block_rec& ntw, const std::string& red, const std::string& grn,
                          bool declare_on_module_port) {
    // Ports 0 and 1 have LED functions of their own. Higher ports belong to a module and are
    // driven by channel number through BoardCanLed(). The index must already be on the network
    // block, so this runs after gen_init_can_protocols().
    const int p = ntw.work[can_port_index];
    if (p <= 1) {
        cpu_port_leds(t, p, red, grn);
        return;
    }
    const char l = letter(p);
    const int ch = ntw.work[can_port_channel];
    // Affects only the header and only ports above 1; the code written for a module port does not
    // call these two functions.
    if (declare_on_module_port) {
        emit(output_streams.tmp_hdr, "extern void QXCanLed%dRed(void);\n", p + 1);
        emit(output_streams.tmp_hdr, "extern void QXCanLed%dGreen(void);\n", p + 1);
    }
    emit(t, "      if(PreviousLEDState%c != (int)%s + ((int)%s*2))\n", l, c(red), c(grn));
    emit(t, "      {\n");
    emit(t, "        if(%s)\n        {\n           BoardCanLed(%d, LED_RED);\n        }\n", c(red), ch);
    emit(t, "        else if(%s)\n        {\n           BoardCanLed(%d, LED_GRN);\n        }\n", c(grn), ch);
    emit(t, "        else\n        {\n           BoardCanLed(%d, LED_OFF);\n        }\n", ch);
    emit(t, "        PreviousLEDState%c = (int)%s + ((int)%s*2);\n", l, c(red), c(grn));
    emit(t, "      }\n");
}

void reset_copen_ntw_init_done(const char*, block_rec* ntw, void*) {
    // A network that is off, or that no port has taken, gets no statement.
    if (!network_enabled(*ntw) || ntw->work[can_port_index] < 0) return;
    emit(output_streams.tmp_qxsp, "   %s = FALSE;/* Set the %s->INIT_DONE to FALSE */\n",
         c(gen_text(*ntw, copen_ntw::INIT_DONE)), c(block_cname(*ntw)));
}

void reset_custom_ntw_init_done(const char*, block_rec* ntw, void*) {
    if (!network_enabled(*ntw) || ntw->work[can_port_index] < 0) return;
    emit(output_streams.tmp_qxsp, "   %s = FALSE;/* Set the %s->INIT_DONE to FALSE */\n",
         c(gen_text(*ntw, custom_ntw::INIT_DONE)), c(block_cname(*ntw)));
}

// A network that is disabled by a constant has no image and no check routine: it
// passes without a check call (a network that is off is a normal application).
void gen_copen_ntw_check(const char*, block_rec* ntw, void*) {
    const int p = ntw->work[can_port_index];
    // Comes before the enable test, so the port index of a disabled network is checked too.
    check_port_number(p);
    if (!network_enabled(*ntw)) return;
    FILE* t = output_streams.tmp_qxsp;
    emit(t, "      COpenNtwCheck%s();\n", c(block_cname(*ntw)));
    // The LED code and the port kind check apply to the 5200 family only; elsewhere the check call
    // is all that is written.
    if (!platform_flags.cpu_5200_family) return;
    const std::string& red = gen_text(*ntw, copen_ntw::RED_LED);
    const std::string& grn = gen_text(*ntw, copen_ntw::GRN_LED);
    if (p > 1 && ntw->work[can_port_kind] != 3) {
        con_error("COpenNtwDcl() - Invalid CAN Port in Application %c\n", letter(p));
        coder_exit(2);
    }
    gen_port_status_leds(t, *ntw, red, grn, true);
}

// Same sequence as for a CANopen network, but on the 5200 family a custom network is accepted only
// on ports 0 and 1, whatever the kind of a higher port. That is why the LED code is called
// directly, without the module variant.
void gen_custom_ntw_check(const char*, block_rec* ntw, void*) {
    const int p = ntw->work[can_port_index];
    check_port_number(p);
    if (!network_enabled(*ntw)) return;
    FILE* t = output_streams.tmp_qxsp;
    emit(t, "      CustomNtwCheck%s();\n", c(block_cname(*ntw)));
    if (!platform_flags.cpu_5200_family) return;
    if (p > 1) {
        con_error("Must be RTN CAN Port in Application %c\n", letter(p));
        con_error("CustomNtwDcl() - Invalid CAN Port in Application %c\n", letter(p));
        coder_exit(2);
    }
    cpu_port_leds(t, p, gen_text(*ntw, custom_ntw::RED_LED), gen_text(*ntw, custom_ntw::GRN_LED));
}
