// The ignition-coil controller CO_ZK4410 with its COIL_CNFG blocks. Its rate-group
// code needs a controller of the 565 or 5553 family, so every application with such a
// block is refused; before that, the CANopen network set-up gives the device its SDO
// client, checked node id and PDO COB-ids, and the chassis CAN-check task its call.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {

using fields = std::map<std::string, std::string>;

const char* const k_refusal =
    "\n\n\n\n\n\n\nERROR:CO_ZK4410 is only supported for the 565 and 5553 platforms.\n\n\n\n\n\n\n\n";

std::vector<cdr_group> network_lists(const std::vector<std::string>& pdo) {
    cdr_group p{"RPTpdo", {}}, m{"RPTnmt", {{{"MSG_", ""}}}};
    for (const std::string& n : pdo) p.instances.push_back({{"PDO_", n}});
    if (pdo.empty()) p.instances.push_back({{"PDO_", ""}});
    return {p, m};
}

cdr_group coil_list(const std::vector<std::string>& names) {
    cdr_group g{"RPTcoil", {}};
    for (const std::string& n : names) g.instances.push_back({{"COIL_", n}});
    if (names.empty()) g.instances.push_back({{"COIL_", ""}});
    return g;
}

struct device {
    std::string name;
    fields values;
    std::vector<std::string> coils = {};
};

// The CPU board in the chassis with a CANopen network on each of its two ports,
// listing the devices `on_a` and `on_b`; `devices` are the CO_ZK4410 blocks.
cdr_app coil_app(const std::vector<device>& devices, const std::vector<std::string>& on_a,
                 const std::vector<std::string>& on_b = {}, bool ports = true) {
    cdr_app app;
    fields cpu;
    if (ports) cpu = {{"CAN_01", "PA"}, {"CAN_02", "PB"}};
    app.sys_info().block("CPU_RZ5200", "CPU", 2, cpu, {{"RPT2", {{{"ETHER_", ""}}}}});
    if (ports) {
        int id = 3;
        for (const char* l : {"A", "B"}) {
            const std::string port = std::string("P") + l, ntw = std::string("N") + l;
            app.block("CAN_PORT", port, id++, {{"RATEGRP", "\"20\""}},
                      {{"RPT", {{{"CAN_NTW_", ntw}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}});
            app.block("COPEN_NTW", ntw, id++,
                      {{"RATEGRP", "\"20\""}, {"NODE_ID", "5"}, {"CAN_BAUD", "2"}, {"SYNC_RATE", "0"},
                       {"HB_PDCR_RT", "0"}, {"NMT_MSTR", "2"}, {"AUTOGO2OP", "FALSE"}, {"NODE_OP", "TRUE"},
                       {"RCV_BF_SZ", "64"}},
                      network_lists(l[0] == 'A' ? on_a : on_b));
        }
    }
    int id = 20;
    for (const device& d : devices) {
        fields v = {{"RATEGRP", "\"20\""}, {"NODE_ID", "5"}};
        for (const auto& kv : d.values) v[kv.first] = kv.second;
        app.block("CO_ZK4410", d.name, id++, v, {coil_list(d.coils)});
    }
    app.block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
    return app;
}

std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const size_t a = text.find(from);
    if (a == std::string::npos) return "";
    const size_t b = text.find(to, a);
    return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// On each configuration this system builds (the chassis, the CPU board alone, no
// platform block; each also as a simulation build) a device ends the run with exit code 2;
// the errors of the network set-up and of the chassis task come first.
TEST(CoZk4410, Refusals) {
    struct row {
        const char* what;
        std::function<cdr_app()> app;
        std::vector<std::string> args;
        std::string message;
        bool refused_for_platform;  // the run reaches the block's generator
    };
    const std::vector<std::string> run = {"APP", "AUTORUN"}, simulate = {"APP", "AUTORUN", "SIMULATE"};
    // A device with a coil configuration beside the CPU board outside a chassis, or
    // beside no platform block at all.
    auto alone = [](bool cpu) {
        cdr_app a;
        a.sys_info();
        if (cpu) a.block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{{"ETHER_", ""}}}}});
        a.block("CO_ZK4410", "Z", 20, {{"RATEGRP", "\"20\""}, {"NODE_ID", "5"}}, {coil_list({"C1"})});
        a.block("COIL_CNFG", "C1", 21);
        return a;
    };
    const std::vector<row> rows = {
        {"a device on a CANopen network", [] { return coil_app({{"Z", {}}}, {"Z"}); }, run, k_refusal, true},
        {"a device disabled by a constant",
         [] { return coil_app({{"Z", {{"ENABLE", "false"}}}}, {"Z"}); }, run, k_refusal, true},
        {"a disabled device that no network lists",
         [] { return coil_app({{"Z", {{"ENABLE", "FALSE"}}}}, {}); }, run, k_refusal, true},
        {"the chassis without CAN ports", [] { return coil_app({{"Z", {}}}, {}, {}, false); }, run, k_refusal, true},
        {"the simulation build of the chassis", [] { return coil_app({{"Z", {}}}, {}, {}, false); }, simulate,
         k_refusal, true},
        {"the CPU board alone", [&] { return alone(true); }, run, k_refusal, true},
        {"the simulation build of the CPU board", [&] { return alone(true); }, simulate, k_refusal, true},
        {"no platform block", [&] { return alone(false); }, run, k_refusal, true},
        {"the simulation build without a platform block", [&] { return alone(false); }, simulate, k_refusal, true},
        {"one node id on the two ports", [] { return coil_app({{"Z", {}}, {"Y", {}}}, {"Z"}, {"Y"}); }, run,
         k_refusal, true},
        {"a device no network lists", [] { return coil_app({{"Z", {}}, {"Y", {{"NODE_ID", "6"}}}}, {"Z"}); }, run,
         "\n\n\n\n\n\n\nERROR:Y Not found in Parent.\naa Make sure Image is defined in CHASSIS\n\n\n\n\n\n\n\n",
         false},
        {"one node id twice on a port", [] { return coil_app({{"Z", {}}, {"Y", {}}}, {"Z", "Y"}); }, run,
         "\n\n\nERROR:  Duplicate Node ID's \"5\" on the same CAN network for the same CAN message will cause a "
         "conflict, \n        in the Y block and in Z block. Change Node ID. \n              ",
         false},
        {"a tunable id whose limit is above 127",
         [] {
             cdr_app a = coil_app({{"Z", {{"NODE_ID", "*5"}}}}, {"Z"});
             a.block("I_TUNE", "Z.NODE_ID", 40, {{"LO_LIM", "1"}, {"HI_LIM", "128"}});
             return a;
         },
         run, "\n\n\nWARNING:  Your Tunable Limit in Z\nWARNING:  for NODE_ID is above the 127 limit \n", false},
        {"a tunable id within 127",
         [] {
             cdr_app a = coil_app({{"Z", {{"NODE_ID", "*5"}}}}, {"Z"});
             a.block("I_TUNE", "Z.NODE_ID", 40, {{"LO_LIM", "1"}, {"HI_LIM", "127"}});
             return a;
         },
         run, k_refusal, true},
        {"a tunable id that starts as another device's",
         [] {
             cdr_app a = coil_app({{"Z", {}}, {"Y", {{"NODE_ID", "*5"}}}}, {"Z", "Y"});
             a.block("I_TUNE", "Y.NODE_ID", 40, {{"LO_LIM", "1"}, {"HI_LIM", "127"}});
             return a;
         },
         run, "ERROR:  Duplicate Node ID's \"5\" on the same CAN network", false},
        {"an id from another block: a warning first",
         [] {
             cdr_app a = coil_app({{"Z", {{"NODE_ID", "IDS.ZMINUS1_I"}}}}, {"Z"});
             a.block("ZMINUS1_I", "IDS", 40, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "5"}});
             return a;
         },
         run,
         "\n\n\nWARNING:  Your Limit in Z for NODE_ID may be above the 127 limit\nWARNING:  The input comes from "
         "another block and should be limited to 127\n\n\n",
         true},
        {"seventeen devices over the two ports",
         [] {
             std::vector<device> d;
             std::vector<std::string> a, b;
             // Devices A to Q with node ids 1 to 17, nine on port A, eight on port B.
             for (char k = 'A'; k <= 'Q'; ++k) {
                 d.push_back({std::string{'Z', k}, {{"NODE_ID", std::to_string(k - 'A' + 1)}}});
                 (k <= 'I' ? a : b).push_back(d.back().name);
             }
             return coil_app(d, a, b);
         },
         run, "ERROR:  CO_ZK4410: More than 16 CO_ZK4410 blocks.\n", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        work_dir d;
        d.write("APP.CDR", r.app().text());
        const run_result gen = run_coder_without_build(r.args, "", d);
        EXPECT_EQ(gen.exit_code, 2) << gen.output;
        EXPECT_NE(gen.output.find(r.message), std::string::npos) << gen.output;
        EXPECT_EQ(gen.output.find("platforms.") != std::string::npos, r.refused_for_platform) << gen.output;
    }
}

// What the network set-up writes for the devices of port A before the run is refused:
// a device disabled by a constant takes nothing (the next one gets the same PDO
// indexes, but the next SDO structure), an enabled one its SDO client, its start
// values and its four COB-ids; the chassis CAN-check task calls the SDO routine of
// each enabled device.
TEST(CoZk4410, NetworkSetUp) {
    work_dir d;
    cdr_app app = coil_app({{"X", {{"ENABLE", "FALSE"}, {"NODE_ID", "7"}}},
                            {"Z", {{"SYNC_SKIP", "10"}}, {"C1", "NOBODY", "IDS", "C2"}},
                            {"W", {{"NODE_ID", "6"}, {"SYNC_SKIP", "IDS.ZMINUS1_I"}}}},
                           {"X", "Z", "W"});
    app.block("COIL_CNFG", "C1", 50).block("COIL_CNFG", "C2", 51);
    app.block("ZMINUS1_I", "IDS", 52, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "3"}});
    d.write("APP.CDR", app.text());
    // The refused run's files are read: a refused run leaves them only with
    // CODER_KEEP_FAILED_RUN=1.
    const run_result gen = run_coder_without_build({"APP", "AUTORUN"}, "", d, {"CODER_KEEP_FAILED_RUN=1"});
    ASSERT_EQ(gen.exit_code, 2) << gen.output;
    ASSERT_NE(gen.output.find(k_refusal), std::string::npos) << gen.output;
    const std::string init = d.read("tmp_init.c"), hdr = d.read("tmp_hdr.h"), chk = d.read("tmp_qxsp.c");
    auto has = [](const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; };
    // The predefined connection set: status PDOs 0x180, 0x280, 0x380 and the command
    // PDO 0x200 plus the node id.
    for (const char* l : {"#define MSG4IDOUT_ID_Z_8 ((1<<8) + 0x0100 + 5) \n", "#define MSG1IDOUT_ID_Z_8 ((1<<8) + 0x0080 + 5) \n",
                          "#define MSG2IDOUT_ID_Z_8 ((2<<8) + 0x0080 + 5) \n", "#define MSG3IDOUT_ID_Z_8 ((3<<8) + 0x0080 + 5) \n",
                          "#define MSG4IDOUT_ID_W_9 ((1<<8) + 0x0100 + 6) \n"})
        EXPECT_TRUE(has(hdr, l)) << l;
    EXPECT_FALSE(has(hdr, "IDOUT_ID_X_")) << hdr;
    const std::string reset = between(init, "void NA_4_InitForCopenReset()", "can_sort");
    const std::string z = between(reset, "cSdo2A.cCobId", "cSdo3A.cCobId"), w = between(reset, "cSdo3A.cCobId", "IdTableA[0]");
    ASSERT_FALSE(z.empty()) << reset;
    ASSERT_FALSE(w.empty()) << reset;
    EXPECT_FALSE(has(reset, "cSdo1A.") || has(reset, "_X_")) << reset;
    // Z: SDO structure 2, receive PDOs 0 to 2 (1-based 1 to 3), transmit PDO 0; two of
    // its four RPTcoil names are COIL_CNFG blocks; a constant SYNC_SKIP.
    for (const char* l :
         {"cSdo2A.NodeID = 5;\n", "((CO_ZK4410_Status*)COZK4410_Z_8.Status_)->Sdo_Map_l= TRUE;\n",
          "((CO_ZK4410_Status*)COZK4410_Z_8.Status_)->Current_SDO = 0;\n", "for (ti1=0; ti1<2;ti1++)\n",
          "((Coil_Status*)Coil_Dn_Z_8[ti1].Apply_Stat_)->Trig_l = FALSE;\n", "ResponseDataSdo2A.ReceiveFlag = 0;\n",
          "RxPdoBufferA[2].PdoReceived = FALSE;  // Drive NEW_MSG3\n", "COAFifoTx[0][7] = 0;\n",
          "TxPdoCommunicationTableA0.CobId = MSG4IDOUT_ID_Z_8;\n",
          "CanOpenChangeCobId(CANPORT_A,(uint16)5,(uint16)1,CAN_MSG_FLAG_TX,MSG4IDOUT_ID_Z_8);\n",
          "TxPdoMappingParmsA0.SubIndex = 4;\n", "TxPdoCommunicationTableA0.TransmissionType = 10;\n",
          "RxPdoCommunicationTableA2.CobId = MSG3IDOUT_ID_Z_8;\n",
          "CanOpenChangeCobId(CANPORT_A,(uint16)5,(uint16)3,CAN_MSG_FLAG_RX,MSG3IDOUT_ID_Z_8);\n",
          "RxPdoCommunicationTableA2.TransmissionType = 0xFE;\n"})
        EXPECT_TRUE(has(z, l)) << l << "\n" << z;
    EXPECT_FALSE(has(z, "RxPdoCommunicationTableA3.") || has(z, "TxPdoCommunicationTableA1.")) << z;
    // W follows with the next indexes; its SYNC_SKIP comes from a block, clamped to 1..240.
    for (const char* l : {"cSdo3A.NodeID = 6;\n", "for (ti1=0; ti1<0;ti1++)\n", "RxPdoBufferA[3].PdoReceived = FALSE;  // Drive NEW_MSG1\n",
                          "COAFifoTx[1][0] = 0;\n", "RxPdoCommunicationTableA3.CobId = MSG1IDOUT_ID_W_9;\n",
                          "CanOpenChangeCobId(CANPORT_A,(uint16)5,(uint16)2,CAN_MSG_FLAG_TX,MSG4IDOUT_ID_W_9);\n",
                          "CanOpenChangeCobId(CANPORT_A,(uint16)5,(uint16)6,CAN_MSG_FLAG_RX,MSG3IDOUT_ID_W_9);\n",
                          " > 240)\n      { \n         TxPdoCommunicationTableA1.TransmissionType = 240;\n      } \n      else if(",
                          "<1)\n      { \n         TxPdoCommunicationTableA1.TransmissionType = 1;\n"})
        EXPECT_TRUE(has(w, l)) << l << "\n" << w;
    // The chassis CAN-check task serves the SDOs of the enabled devices only.
    EXPECT_TRUE(has(chk, "      Process_CO_ZK4410Sdo(COZK4410_Z_8,Coil_Dn_Z_8,Coil_Up_Z_8);\n")) << chk;
    EXPECT_TRUE(has(chk, "      Process_CO_ZK4410Sdo(COZK4410_W_9,Coil_Dn_W_9,Coil_Up_W_9);\n")) << chk;
    EXPECT_FALSE(has(chk, "COZK4410_X")) << chk;
}

}  // namespace
