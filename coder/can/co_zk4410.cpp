#include "can/co_zk4410.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "can/can_msg.h"
#include "can/can_setup.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {

namespace zk = fld::CO_ZK4410;
// The three PDO messages' fields.
constexpr int msg_to[3] = {zk::MSG_TO1, zk::MSG_TO2, zk::MSG_TO3};
constexpr int msg_odata[3] = {zk::MSG1ODATA, zk::MSG2ODATA, zk::MSG3ODATA};
constexpr int msg_drate[3] = {zk::MSG1DRATE, zk::MSG2DRATE, zk::MSG3DRATE};
constexpr int msg_idout[3] = {zk::MSG1IDOUT, zk::MSG2IDOUT, zk::MSG3IDOUT};

const char* c(const std::string& s) { return s.c_str(); }
const char* type_of(const block_rec& b) { return b.tmpl != nullptr ? b.tmpl->name : ""; }
bool is(const block_rec& b, const char* t) { return std::strcmp(type_of(b), t) == 0; }

// ENABLE decides at generation time only when it is a constant other than TRUE.
bool enabled(block_rec& b) {
    const field_rec& f = gen_field(b, zk::ENABLE);
    return is_connected(f) || text_is_true(f.value);
}

// The COIL_CNFG blocks of the device, in RPTcoil order; names of no block, or of a
// block of another type, are passed over.
std::vector<block_rec*> coil_blocks(block_rec& b) {
    std::vector<block_rec*> out;
    if (zk::RPTcoil >= b.field_count()) return out;
    for (const field_rec& f : b.fields[zk::RPTcoil].instances)
        if (block_rec* x = block_named_by(f))
            if (is(*x, "COIL_CNFG")) out.push_back(x);
    return out;
}

// The CANopen network whose PDO_ list names the device, searched as the network
// set-up code listed the networks; null when none does.
block_rec* parent_network(block_rec& b) {
    for (block_rec* ntw : can_network_list) {
        if (ntw == nullptr || !is(*ntw, "COPEN_NTW") || fld::COPEN_NTW::RPTpdo >= ntw->field_count()) continue;
        for (const field_rec& f : ntw->fields[fld::COPEN_NTW::RPTpdo].instances)
            if (block_named_by(f) == &b) return ntw;
    }
    return nullptr;
}

const char* const k_id_request =
    "(IDREQSDOINITIAL_BIT << DEVICE_IDREQSDO_SHFT) | (IDREQSDOINITIAL_BIT << SERIAL_IDREQSDO_SHFT) | "
    "(IDREQSDOINITIAL_BIT << REV_IDREQSDO_SHFT) | (IDREQSDOINITIAL_BIT << PRODUCT_IDREQSD_SHFT) | "
    "(IDREQSDOINITIAL_BIT << VENDOR_IDREQSDO_SHFT)";

// The device's node id as generation knows it: its constant, or the value a tunable
// starts with; an id fed by another block's output is not known (false).
bool known_node_id(const field_rec& f, long& id) {
    std::string text;
    if (!is_connected(f))
        text = f.value;
    else if (!f.refname.empty() && f.has_saved_value)
        text = f.saved_value;
    else
        return false;
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    if (text.empty()) return false;
    id = static_cast<long>(rc_number(text));
    return true;
}

// The COB-ids of the device's command PDO (transmit index T) and of its three status
// PDOs (receive indexes R to R+2), in the predefined connection set of its node id.
void gen_zk4410_pdo_cobids(block_rec& b, block_rec& ntw, char L, int R, int T, FILE* r) {
    FILE* h = output_streams.tmp_hdr;
    const std::string& C = block_cname(b);
    const std::string& ID = gen_text(b, zk::NODE_ID);
    const std::string& NID = gen_text(ntw, fld::COPEN_NTW::NODE_ID);
    // The block's group calls its I/O gather routine.
    const int g = rategrp_index(gen_field(b, zk::RATEGRP).value);
    if (g >= 0 && g < k_rategroup_rows) ++rategroup_table[g].io_gather_count;

    emit(r, "\n//    %s CO_ZK4410 WRITEs\n", c(b.name));
    emit(r, "// -----------------------------------\n");
    emit(h, "#define MSG4IDOUT_ID_%s ((%d<<8) + 0x0100 + %s) \n", c(C), 1, c(ID));
    emit(r, "      TxPdoCommunicationTable%c%d.CobId = MSG4IDOUT_ID_%s;\n", L, T, c(C));
    emit(r, "      TxPdoCommunicationTable%c%d.ChangeCobId = TRUE;\n", L, T);
    emit(r, "      CanOpenChangeCobId(CANPORT_%c,(uint16)%s,(uint16)%d,CAN_MSG_FLAG_TX,MSG4IDOUT_ID_%s);\n", L, c(NID),
         T + 1, c(C));
    emit(r, "      TxPdoMappingParms%c%d.SubIndex = %d;\n", L, T, 4);
    const std::string& skip = gen_text(b, zk::SYNC_SKIP);
    if (is_connected(b, zk::SYNC_SKIP)) {
        emit(r, "      if(%s > 240)\n", c(skip));
        emit(r, "      { \n");
        emit(r, "         TxPdoCommunicationTable%c%d.TransmissionType = 240;\n", L, T);
        emit(r, "      } \n");
        emit(r, "      else if(%s<1)\n", c(skip));
        emit(r, "      { \n");
        emit(r, "         TxPdoCommunicationTable%c%d.TransmissionType = 1;\n", L, T);
        emit(r, "      } \n");
        emit(r, "      else \n");
        emit(r, "      { \n");
        emit(r, "         TxPdoCommunicationTable%c%d.TransmissionType = %s;\n", L, T, c(skip));
        emit(r, "      } \n");
    } else {
        emit(r, "      TxPdoCommunicationTable%c%d.TransmissionType = %s;\n", L, T, c(skip));
    }

    emit(r, "\n//    %s CO_ZK4410 READs\n", c(b.name));
    emit(r, "// -----------------------------------\n");
    for (int k = 1; k <= 3; ++k) {
        const int i = R + k - 1;
        emit(h, "#define MSG%dIDOUT_ID_%s ((%d<<8) + 0x0080 + %s) \n", k, c(C), k, c(ID));
        emit(r, "      %s = MSG%dIDOUT_ID_%s ; // MSG%dIDOUT\n", c(gen_text(b, msg_idout[k - 1])), k, c(C), k);
        emit(r, "      RxPdoCommunicationTable%c%d.CobId = MSG%dIDOUT_ID_%s;\n", L, i, k, c(C));
        emit(r, "      RxPdoCommunicationTable%c%d.ChangeCobId = TRUE;\n", L, i);
        emit(r, "      CanOpenChangeCobId(CANPORT_%c,(uint16)%s,(uint16)%d,CAN_MSG_FLAG_RX,MSG%dIDOUT_ID_%s);\n", L,
             c(NID), i + 1, k, c(C));
        emit(r, "      RxPdoCommunicationTable%c%d.TransmissionType = 0xFE;\n", L, i);
    }
}

}  // namespace

void gen_zk4410_copen_channel(block_rec& b, int n, char L, int* rx, int* tx, block_rec& ntw, int port, FILE* r) {
    // A device disabled by a constant takes no PDOs on the port and writes nothing.
    if (!enabled(b)) return;
    const std::string& C = block_cname(b);
    const std::string& ID = gen_text(b, zk::NODE_ID);
    auto text = [&](int pos) { return gen_text(b, pos).c_str(); };

    emit(r, "      cSdo%d%c.cCobId = ((cSdo%d%c.cCobId & 0x780) | (%s & 0x7F));\n", n, L, n, L, c(ID));
    emit(r, "      cSdo%d%c.sCobId = ((cSdo%d%c.sCobId & 0x780) | (%s & 0x7F));\n", n, L, n, L, c(ID));
    emit(r, "      cSdo%d%c.NodeID = %s;\n", n, L, c(ID));

    // After a network restart the identity is read and the output map written again.
    for (const char* flag : {"Rd_Id_Trg_t", "En_Test_Md_t", "Rd_Id_Trg_l", "Sdo_Map_l"})
        emit(r, "      ((CO_ZK4410_Status*)COZK4410_%s.Status_)->%s= TRUE;\n", c(C), flag);
    emit(r, "      ((CO_ZK4410_Status*)COZK4410_%s.Status_)->State = FALSE;\n", c(C));
    emit(r, "      ((CO_ZK4410_Status*)COZK4410_%s.Status_)->Current_SDO = 0;\n", c(C));

    // The coil tables: values in use cleared, no coil operation pending.
    const int coils = static_cast<int>(coil_blocks(b).size());
    emit(r, "      for (ti1=0; ti1<%d;ti1++)\n", coils);
    emit(r, "      {\n");
    for (const char* m : {"Use_Curr_1_", "Use_Time_1_", "Use_Curr_2_", "Use_Time_2_", "Use_Curr_3_", "Use_Time_3_"})
        emit(r, "         *Coil_Up_%s[ti1].%s = 0;\n", c(C), m);
    for (const char* table : {"Coil_Up_%s[ti1].Rfrsh_Stat_", "Coil_Dn_%s[ti1].Apply_Stat_"}) {
        char record[200];
        std::snprintf(record, sizeof record, table, c(C));
        for (const char* m : {"Trig_c", "Trig_t", "Trig_l"}) emit(r, "         ((Coil_Status*)%s)->%s = FALSE;\n", record, m);
        emit(r, "         ((Coil_Status*)%s)->State = 0;\n", record);
    }
    emit(r, "      }\n");

    emit(r, "      %s  = %s; // RD_ID_STAT\n", text(zk::RD_ID_STAT), k_id_request);
    emit(r, "      %s  = 0;    // VENDOR_ID\n", text(zk::VENDOR_ID));
    emit(r, "      %s  = 0;    // PRODUCT_ID\n", text(zk::PRODUCT_ID));
    emit(r, "      %s  = 0;    // REV_NUM\n", text(zk::REV_NUM));
    emit(r, "      %s  = 0;    // SERIAL_NUM\n", text(zk::SERIAL_NUM));
    emit(r, "      strcpy(%s,\"\");    // DEVICE_NM\n", text(zk::DEVICE_NM));
    emit(r, "      %s  = (IDREQSDOINITIAL_BIT << DEVICE_IDREQSDO_SHFT); // SDO_STAT\n", text(zk::SDO_STAT));
    emit(r, "      ResponseDataSdo%d%c.ReceiveFlag = 0;\n", n, L);

    const int word = b.work[can_msg_slot];
    const int R = word & 0xFFF, T = (word >> 12) & 0xFFF;
    for (int k = 1; k <= 3; ++k) {
        emit(r, "      RxPdoBuffer%c[%d].PdoReceived = FALSE;  // Drive NEW_MSG%d\n", L, R + k - 1, k);
        emit(r, "      %s = 0; // MSG%dODATA\n", text(msg_odata[k - 1]), k);
        emit(r, "      %s = 0; // MSG%dDRATE\n", text(msg_drate[k - 1]), k);
        emit(r, "      %s = FALSE; // MSG_TO%d\n", text(msg_to[k - 1]), k);
    }
    for (int i = 0; i < 8; ++i) emit(r, "      CO%cFifoTx[%d][%d] = 0;\n", L, T, i);

    emit(r, "      // CO_ZK4410 block's output fields initial values\n");
    const std::string zero = rc_name(0.0);
    auto set = [&](int from, int to, const char* value) {
        for (int p = from; p <= to; ++p) emit(r, "      %s = %s;\n", text(p), value);
    };
    set(zk::STALLED, zk::PEND_SD, "FALSE");
    set(zk::PRFILE_USE, zk::EST_SPEED, c(zero));
    set(zk::OPEN_COIL, zk::BOOST_OUT, c(zero));
    set(zk::INT_FLT, zk::SPAR_DIAG1, "0");
    set(zk::SPAR_DIAG2, zk::SPAR_DIAG4, "0");
    set(zk::BAD_PATT, zk::BOOST_WRN, "0");
    set(zk::H_OPENCOIL, zk::H_STATUS, c(zero));

    // Two devices with one node id on one port would answer each other's SDOs and
    // send PDOs with the same COB-ids.
    const field_rec& idf = gen_field(b, zk::NODE_ID);
    long id = 0;
    if (known_node_id(idf, id)) {
        std::string other;
        if (register_node_id(static_cast<int>(id), port, b.name, other) == 1) {
            con_error("\n\n\nERROR:  Duplicate Node ID's ");
            con_error("\"%ld\"", id);
            con_error(" on the same CAN network for the same CAN message will cause a conflict, \n");
            con_error("        in the %s block and in %s block. Change Node ID. \n", c(b.name), c(other));
            con_error("              ");
            coder_exit(2);
        }
    }
    // A node id that is not a constant must stay within 1..127.
    if (is_connected(idf)) {
        if (block_rec* tune = find_tune_block(idf.refname)) {
            if (tune->field_count() > k_tune_hi_lim && rc_number(tune->fields[k_tune_hi_lim].value) > 127) {
                con_error("\n\n\nWARNING:  Your Tunable Limit in %s\n", c(b.name));
                con_error("WARNING:  for NODE_ID is above the 127 limit \n");
                coder_exit(2);
            }
        } else if (idf.producer != nullptr) {
            con_error("\n\n\nWARNING:  Your Limit in %s for NODE_ID may be above the 127 limit\n", c(b.name));
            con_error("WARNING:  The input comes from another block and should be limited to 127\n\n\n");
        }
    }
    *rx += 3;
    *tx += 1;
    gen_zk4410_pdo_cobids(b, ntw, L, R, T, r);
}

void gen_co_zk4410_chassis_task(const char*, block_rec* b, void*) {
    if (b == nullptr || !enabled(*b)) return;
    if (parent_network(*b) == nullptr) {
        con_error("\n\n\n\n\n\n\n");
        con_error("ERROR:%s Not found in Parent.\n", c(b->name));
        con_error("aa Make sure Image is defined in CHASSIS\n");
        con_error("\n\n\n\n\n\n\n");
        coder_exit(2);
    }
    const std::string& C = block_cname(*b);
    emit(output_streams.tmp_qxsp, "      Process_CO_ZK4410Sdo(COZK4410_%s,Coil_Dn_%s,Coil_Up_%s);\n", c(C), c(C), c(C));
}

void gen_co_zk4410(block_rec&) {
    // The device's SDO routine and record types exist only in the CANopen support of
    // the 565 and 5553 controller families; this system builds for neither.
    con_error("\n\n\n\n\n\n\n");
    con_error("ERROR:CO_ZK4410 is only supported for the 565 and 5553 platforms.\n");
    con_error("\n\n\n\n\n\n\n");
    coder_exit(2);
}
