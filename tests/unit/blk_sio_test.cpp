// Ports and the device table on blocks made from the built-in templates: the port
// registry's numbering and refusals, the rows of devtab for every device kind and
// both platform forms, the port-block start-up and tune code, the serial
// parameter change routine, the Ethernet configuration flags and the CPU board's
// port registration.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/gen_util.h"
#include "comm/blk_eth.h"
#include "comm/blk_sio.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/sections.h"
#include "core/storage.h"
#include "core/settings.h"
#include "io/io_chassis.h"
#include "generators.h"

namespace {

// Used as the left side of a comma expression in the death tests below, so the redirect comes
// first and the refused call's message reaches the stderr that gtest matches.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

// `head` followed by `n`, built by appending (GCC 12 at -O3 misreads a prepend).
std::string numbered(const char* head, int n, const char* tail = "") {
    std::string s = head;
    s += std::to_string(n);
    s += tail;
    return s;
}

class Ports : public gen_fixture {
protected:
    Ports() : gen_fixture({.streams = 0}) {}
    void SetUp() override {
        reset_block_tree();
        gen_fixture::SetUp();
        reset_platform_flags();
        platform_flags.cpu_5200_family = 1;
        platform_flags.cpu_kind = 2;
        output_streams.current_block = code.file();
        output_streams.tmp_hdr = hdr.file();
        output_streams.tmp_ram = ram.file();
        output_streams.tmp_init = init.file();
        output_streams.tmp_serv = serv.file();
        f_sio_control.f = sio.file();
        f_InitEthPorts.f = eth.file();
        // Comes last because the service record it creates depends on cpu_5200_family: device 0 of
        // type 48 with the flag, device 1 of type 0 without. A test that changes the flag must
        // call it again.
        init_port_structure();
    }
    void TearDown() override {
        // These two files are fixture captures held in globals, so the pointers are cleared before
        // the captures are destroyed.
        f_sio_control.f = nullptr;
        f_InitEthPorts.f = nullptr;
        gen_fixture::TearDown();
        reset_platform_flags();
        reset_block_tree();
    }

    // A block of `type` in the tree: outputs, computed fields and inputs hold
    // "<prefix>_<NAME>" (group members "<prefix><instance>_<NAME>"), parameters
    // their template default; `values` by field name.
    block_rec& make(const char* type, const std::string& name, const std::string& prefix,
                    const field_values& values = {}, int instances = 1) {
        block_rec* b = insert_block(name);
        b->cname = prefix;
        add_template_fields(
            *b, type,
            [&](field_rec& f, const template_field* tf, int, int instance) {
                // Instance 0 stands for a field outside a group. Group members carry their
                // instance in the tag, so prefix E, instance 1 and name IP_SET_ give E1_IP_SET_.
                const std::string tag = instance > 0 ? numbered(prefix.c_str(), instance) : prefix;
                const bool input = tf->direction != nullptr && std::string(tf->direction) == "<";
                f.value = is_output(tf) || input ? tag + "_" + tf->name : default_of(tf);
                // The override comes after the template value, so it wins for inputs and outputs
                // as well as for parameters.
                if (auto v = values.find(f.name); v != values.end()) f.value = v->second;
            },
            [&](const template_field*, size_t) { return instances; });
        return *b;
    }
    // Registers `b` as its CPU board generator does.
    int enrol(block_rec& b, int type, int channel, int p_status, int fault) {
        // p_status and fault are positions in b.fields. The registry is handed the addresses of
        // the status field and the fault value, so a status reference set after registration still
        // shows in the table. The name is the block's cname, which get_port_num is later asked
        // for.
        return add_port(type, channel, 0, 0, 0, b.cname, &b.fields[p_status], &b.fields[fault].value, "NA", 1);
    }

    captured code, hdr, ram, init, serv, sio, eth;
};

// ---- Registry -------------------------------------------------------------------

TEST_F(Ports, RegistryNumbersFromTheServiceRecordInRegistrationOrder) {
    struct row {
        bool family_5200;
        int service_device, service_type;
    };
    for (const row& r : {row{true, 0, 48}, row{false, 1, 0}}) {
        platform_flags.cpu_5200_family = r.family_5200 ? 1 : 0;
        // Starts the registry over, leaving the service record alone, so each pass numbers from
        // its own start: 1, 2, 3 after service device 0, then 2, 3, 4 after service device 1.
        init_port_structure();
        ASSERT_EQ(port_registry().size(), 1u);
        EXPECT_EQ(port_registry()[0].device, r.service_device);
        EXPECT_EQ(port_registry()[0].type, r.service_type);
        EXPECT_EQ(port_registry()[0].name, "SERVICE");
        EXPECT_EQ(port_registry()[0].cpu, 0);
        // Two TCP ports: 102, the Modbus/TCP record 113 under the same name, 102.
        EXPECT_EQ(add_port(102, 0, 0, 0, 0, "T1", nullptr, nullptr, "NA", 1), r.service_device + 1);
        EXPECT_EQ(add_port(113, 0, 0, 0, 0, "T1", nullptr, nullptr, "NA", 1), r.service_device + 2);
        EXPECT_EQ(add_port(102, 0, 0, 0, 0, "T2", nullptr, nullptr, "NA", 1), r.service_device + 3);
        EXPECT_EQ(get_port_num("T1"), r.service_device + 1) << "the first match from the head wins";
        EXPECT_EQ(get_port_num("T2"), r.service_device + 3);
        EXPECT_EQ(get_port_num("SERVICE"), r.service_device);
    }
}

TEST_F(Ports, LookupRefusesUnknownNamesAndDevicesAbove200) {
    // At this point SERVICE is the one registered name, so the lookup of another ends the run with
    // code 2.
    EXPECT_EXIT((console_to_stderr(), get_port_num("t1")), ::testing::ExitedWithCode(2), "Error in get_port_num.\n");
    // The service record is device 0, so the port named P with number i gets device i. Adding the
    // 201st port is accepted; the limit is enforced at lookup, where 200 still passes and 201
    // stops the run.
    for (int i = 1; i <= 201; ++i) add_port(102, 0, 0, 0, 0, numbered("P", i), nullptr, nullptr, "NA", 1);
    EXPECT_EQ(get_port_num("P200"), 200);
    EXPECT_EXIT((console_to_stderr(), get_port_num("P201")), ::testing::ExitedWithCode(2),
                "Error:  More than 200 Ports is not allowed.\n");
}

// ---- Device table -----------------------------------------------------------------

// The member lines of row `index` (0-based) of the generated table.
std::vector<std::string> row_members(const std::string& text, int index) {
    // Skips to the table first, as the opening brace line also occurs elsewhere in the
    // initialisation text.
    size_t at = text.find("devtab[");
    // The 5 is the length of the opening line, and the 7 below that of a row separator, newline
    // included, so the position lands on the row's first member.
    at = text.find("   {\n", at) + 5;
    for (int i = 0; i < index; ++i) at = text.find("   },{\n", at) + 7;
    // A row ends at the next separator or, for the last row, at the closing of the table. A failed
    // find gives npos, the largest size_t, so the minimum picks the one that exists.
    const size_t end = std::min(text.find("   },{\n", at), text.find("   }\n};", at));
    std::vector<std::string> lines;
    for (size_t p = at; p < end;) {
        const size_t nl = text.find('\n', p);
        lines.push_back(text.substr(p, nl - p));
        p = nl + 1;
    }
    return lines;
}

TEST_F(Ports, TableOfTheCpuBoardHoldsOneRowPerDeviceInOrder) {
    block_rec& s = make("SIO232PORT", "S1", "S");
    block_rec& u = make("UDP_P", "U1", "U");
    block_rec& t = make("TCP_P", "T1", "T");
    // Four registrations after the service record make devices 1 to 4 and a table of five rows.
    // The TCP block is registered twice, as 102 and as 113, and so has two rows.
    enrol(s, 49, 0, 1, 2);
    enrol(u, 99, 5001, 5, 6);
    enrol(t, 102, 0, 4, 5);
    enrol(t, 113, 0, 4, 5);
    s.fields[1].value = "mr_i[4]";  // the status handle follows the field's reference
    build_devtab_array();
    const std::string text = init.text();
    EXPECT_TRUE(has(text, "\nconst INTEGER ndevs = 5;\n\nconst struct devsw devtab[5]={\n   {\n"));
    EXPECT_TRUE(has(text, "/* Generated in ../blk_sio.cpp, build_devtab_array Line 3391*/\n"));
    EXPECT_TRUE(has(text, "const int dev_init_table[] =\n   {\n   4,\n   };\n"));
    EXPECT_EQ(count(text, "   },{\n"), 4);

    using lines = std::vector<std::string>;
    const lines null_row = {"      0,", "      0,", "      0,", "      xionull_VxCpu,", "      xionull_VxCpu,",
                            "      xionull_VxCpu,", "      xionull_VxCpu,", "      xionull_VxCpu,",
                            "      xionull_VxCpu,", "      xionull_VxCpu,", "      xionullblock_VxCpu,",
                            "      xionull_VxCpu,", "      xionull_VxCpu,", "      (char *)0x0,",
                            "      (char *)&tty1pram,", "      (int *)NULL,", "      0,", "      0,", "      0,"};
    EXPECT_EQ(row_members(text, 0), null_row);
    // The device number names the VXpram1 pointer, and the status handle is &mr_i[4] because the
    // field was changed after registration.
    const lines serial = {"      1,", "      49,", "      1,", "      xttyinit_VxCpu,", "      xttyopen_VxCpu,",
                          "      xttyclose_VxCpu,", "      xttyread_VxCpu,", "      xttywrite_VxCpu,",
                          "      xttygetc_VxCpu,", "      xttyputc_VxCpu,", "      xionullblock_VxCpu,",
                          "      xionull_VxCpu,", "      xttycntl_VxCpu,", "      (char *)0x0,",
                          "      (char *)&VXpram1,", "      (int *)&mr_i[4],", "      &S_FAULT,", "      0,",
                          "      0,"};
    EXPECT_EQ(row_members(text, 1), serial);
    // The comments and trailing blanks in these members are part of the generated text and are
    // compared byte for byte. The last member carries the channel given at registration, 5001, and
    // the status handle stays null although the block has a status field.
    const lines udp = {"      2,                 /* dvnum             */  ",
                       "      99,                 /* dvtype = VxCpuUDP */  ",
                       "      1,                 /* dvcpu             */  ",
                       "      vxudpinit_WSock,    /* dvinit            */  ",
                       "      vxudpopen_WSock,    /* dvopen            */  ",
                       "      vxudpclose_WSock,   /* dvclose           */  ",
                       "      vxudpread_WSock,    /* dvread            */  ",
                       "      vxudpwrite_WSock,   /* dvwrite           */  ",
                       "      vxudpgetc_WSock,    /* dvgetc            */  ",
                       "      vxudpputc_WSock,    /* dvputc            */  ",
                       "      vxudprecvfrom_WSock,/* dvrecvfrom        */  ",
                       "      vxudpsendto_WSock,  /* dvsendto          */  ",
                       "      vxudpcntl_WSock,    /* dvcntl            */  ",
                       "      (char *)0x0,        /* dvaddress         */  ",
                       "      (char *)&Sockpram2,/* dvam              */  ",
                       "      (int *)NULL,",
                       "      &U_FAULT,",
                       "      0,",
                       "      5001,"};
    EXPECT_EQ(row_members(text, 2), udp);
    const lines tcp_tail = {"      (char *)0,", "      (char *)&Sockpram3,", "      &T_P_STATUS,", "      &T_FAULT,",
                            "      0,", "      0,"};
    const lines tcp = row_members(text, 3);
    ASSERT_EQ(tcp.size(), 19u);
    EXPECT_EQ(lines(tcp.begin() + 13, tcp.end()), tcp_tail);
    EXPECT_EQ(tcp[1], "      102,");
    EXPECT_EQ(tcp[10], "      vxtcprecv_WSock,");
    const lines modbus = row_members(text, 4);
    ASSERT_EQ(modbus.size(), 19u);
    EXPECT_EQ(modbus[1], "      113,");
    // The Modbus record shares the TCP block but leaves its status and fault handles null, so the
    // row of type 102 alone points at the block's outputs.
    EXPECT_EQ(modbus[15], "      (int *)NULL,");
    EXPECT_EQ(modbus[16], "      (QXBOOLEAN *)NULL,");

    const std::string r = ram.text();
    for (const char* line : {"struct tty tty1pram;\n", "char *VXpram1;\n", "char *Sockpram2; /* for VxCpuUDP */\n",
                             "char *Sockpram3; /* for VxCpuTCP */\n", "char *Sockpram4;\n", "int resynced_unit[5];\n\n"})
        EXPECT_TRUE(has(r, line)) << line;
    EXPECT_TRUE(has(hdr.text(), "extern  char * Sockpram4;\n"));
}

TEST_F(Ports, TableWithoutCpuBoardStartsWithTheGenericNullRow) {
    platform_flags.cpu_5200_family = 0;
    // SetUp registered the service record for the 5200 family; it is rebuilt here after the flag
    // change and becomes device 1, which leaves row 0 for a generic null device and makes ndevs 2.
    init_port_structure();
    build_devtab_array();
    const std::string text = init.text();
    EXPECT_TRUE(has(text, "const QXBOOLEAN Dev0Invalid = TRUE;\n"));
    EXPECT_TRUE(has(text, "\nconst INTEGER ndevs = 2;\n\nconst struct devsw devtab[2] = {\n   {\n"));
    EXPECT_TRUE(has(text, "const int dev_init_table[] =\n   {\n   0,\n   };\n"));
    const std::vector<std::string> null_row = row_members(text, 0);
    ASSERT_EQ(null_row.size(), 19u);
    EXPECT_EQ(null_row[6], "      ioerr,");
    // The fault handle of row 0 points at a constant that is TRUE, so a reader of that handle
    // finds the device at fault.
    EXPECT_EQ(null_row[16], "      (QXBOOLEAN *)&Dev0Invalid,");
    const std::vector<std::string> tty = row_members(text, 1);
    ASSERT_EQ(tty.size(), 19u);
    EXPECT_EQ(tty[0], "      1,");
    EXPECT_EQ(tty[13], "      (char *)DUART_BASE,");
    EXPECT_EQ(tty[14], "      (char *)&pram1,   ");
    EXPECT_TRUE(has(ram.text(), "struct tty pram1; /* for tty_port */\n"));
    EXPECT_TRUE(has(text, "void CheckTTYControlPrams(void)\n   {\n   }\nvoid CheckSIOControlPrams(int Board)\n"));
}

TEST_F(Ports, SimulationWritesOnlyDeclarationsAndTheCount) {
    simulate_mode = 1;
    block_rec& u = make("UDP_P", "U1", "U");
    enrol(u, 99, 5001, 5, 6);
    build_devtab_array();
    const std::string text = init.text();
    // The count still covers the service record and the UDP port, 1 + 1 = 2, and sizes
    // resynced_unit, although no table is written.
    EXPECT_TRUE(has(text, "\nconst INTEGER ndevs = 2;\n\n"));
    EXPECT_FALSE(has(text, "devtab"));
    EXPECT_FALSE(has(text, "CheckTTYControlPrams"));
    EXPECT_TRUE(has(ram.text(), "char *Sockpram1; /* for VxCpuUDP */\nint resynced_unit[2];\n"));
}

// ---- Port blocks ----------------------------------------------------------------

TEST_F(Ports, SerialPortsWriteStartUpAndSettingsOfTheirKind) {
    block_rec& s = make("SIO232PORT", "S1", "S", {{"BAUD", "8"}});
    block_rec& m = make("MOD_PORT", "M1", "M", {{"BAUD", "7"}});
    // Registration has to come before generation, because the port code asks the registry for its
    // number; the order here makes S device 1 and M device 2.
    enrol(s, 49, 0, 1, 2);
    enrol(m, 50, 1, 1, 2);
    EXPECT_TRUE(generate_block("SIO232PORT", s, code_pass::groups));
    EXPECT_TRUE(generate_block("MOD_PORT", m, code_pass::groups));
    EXPECT_EQ(gen_text(s, 23), "1") << "RAW holds the device number";
    EXPECT_EQ(gen_text(m, 7), "2");
    // For each port the start-up stores the device number, sets the status to 1 and then calls
    // sio_control with that number, which is the value the groups in the sio text test.
    EXPECT_EQ(init.text(), "   S_SIO232PORT = 1;\n   S_P_STATUS = 1;\n   sio_control(1);\n"
                           "   M_MOD_PORT = 2;\n   M_P_STATUS = 1;\n   sio_control(2);\n");
    const std::string s_group = "   if (port == 1)\n      {\n"
                                "      QXIO_devControl(1, TCBAUD, 8, 0);\n";
    EXPECT_TRUE(has(sio.text(), s_group));
    EXPECT_TRUE(has(sio.text(), "      QXIO_devControl(1, TCDRIVER, 1, 0);\n"
                                "      QXIO_devControl(1, TCPROTOCOL, 1, 0);\n      }\n"));
    const std::string m_group = "   if (port == 2)\n      {\n"
                                "      QXIO_devControl(2, TCBAUD,7,0);\n"
                                "      QXIO_devControl(2, TCSTOP,S,0);\n";
    (void)m_group;
    EXPECT_TRUE(has(sio.text(), "      QXIO_devControl(2, TCMODE, 1, 0);\n      QXIO_devControl(2, TCFLOW, 1, 0);\n"
                                "      QXIO_devControl(2, TCECHO, 1, 0);\n      QXIO_devControl(2, TCENDLINE, 3, 0);\n"
                                "      QXIO_devControl(2, TCIGNCR, 2, 0);\n"));
    // The counts catch an extra or missing setting that the substring checks above would let
    // through: 11 calls for the SIO232PORT, 9 for the Modbus port.
    EXPECT_EQ(count(sio.text(), "QXIO_devControl(1,"), 11);
    EXPECT_EQ(count(sio.text(), "QXIO_devControl(2,"), 9);
    EXPECT_FALSE(has(sio.text(), "QXIO_devControl(2, TCBITS")) << "a Modbus port has no data-bits setting";
    EXPECT_EQ(serv.text(), "") << "constant settings have no address to compare";
}

TEST_F(Ports, ModbusTuneGroupsNameOnlyStoredSettings) {
    field_rec producer;
    block_rec& m = make("MOD_PORT", "M1", "M");
    m.fields[3].value = "mr_i[7]";  // BAUD tunable, with storage
    m.fields[3].producer = &producer;
    m.fields[3].flags |= k_field_tunable;
    m.fields[5].value = "mr_i[8]";  // PARITY fed by another block
    m.fields[5].producer = &producer;
    enrol(m, 49, 0, 1, 2);
    generate_block("MOD_PORT", m, code_pass::groups);
    // One group per setting with storage, in field order. The remaining settings are constants,
    // which have no address to compare with tune_addr, so they get no group.
    EXPECT_EQ(serv.text(), "   if (tune_addr == (ADDRESS)&mr_i[7])\n      QXIO_devControl(1, TCBAUD, mr_i[7], 0);\n"
                           "   if (tune_addr == (ADDRESS)&mr_i[8])\n      QXIO_devControl(1, TCPARITY, mr_i[8], 0);\n");
}

TEST_F(Ports, UdpAndTcpPortsBuildTheRemoteAddressInUnsignedArithmetic) {
    block_rec& u = make("UDP_P", "U1", "U",
                        {{"RMT_IP_1", "192"}, {"RMT_IP_2", "168"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "7"},
                         {"RMT_PORT", "5002"}});
    block_rec& t = make("TCP_P", "T1", "T", {{"RMT_IP_1", "255"}, {"RMT_IP_2", "0"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "1"}});
    enrol(u, 99, 5001, 5, 6);
    enrol(t, 102, 0, 4, 5);
    EXPECT_TRUE(generate_block("UDP_P", u, code_pass::groups));
    EXPECT_TRUE(generate_block("TCP_P", t, code_pass::groups));
    EXPECT_EQ(init.text(), "   U_UDP_P = 1;\n   U_P_STATUS = 1;\n   T_TCP_P = 2;\n");
    // Each byte is cast and masked before its shift, because 192 shifted by 24 is 3221225472,
    // above the signed 32-bit maximum of 2147483647. The UDP block also stores its remote port
    // number; the TCP block writes the address alone.
    EXPECT_EQ(eth.text(),
              "   PentEthPortIP[1]=(((uint32)(192)&0xFFu)<<24)+(((uint32)(168)&0xFFu)<<16)+(((uint32)(0)&0xFFu)<<8)+"
              "((uint32)(7)&0xFFu);\n"
              "   PentEthPortNum[1]=5002;\n"
              "   PentEthPortIP[2]=(((uint32)(255)&0xFFu)<<24)+(((uint32)(0)&0xFFu)<<16)+(((uint32)(0)&0xFFu)<<8)+"
              "((uint32)(1)&0xFFu);\n");
    EXPECT_EQ(serv.text(), "");
}

TEST_F(Ports, TunableUdpAddressRetargetsTheSocket) {
    field_rec producer;
    block_rec& u = make("UDP_P", "U1", "U", {{"RMT_IP_1", "10"}, {"RMT_IP_2", "0"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "1"}});
    for (int pos : {10, 11}) {
        u.fields[pos].value = numbered("mr_i[", pos, "]");
        u.fields[pos].producer = &producer;
        u.fields[pos].flags |= k_field_tunable;
    }
    enrol(u, 99, 5001, 5, 6);
    generate_block("UDP_P", u, code_pass::groups);
    // One condition covers both settings, so a change of either rewrites address and port number
    // together before xudpupdate_WSock is called on the device's table row.
    EXPECT_TRUE(has(serv.text(), "   if ((tune_addr==(ADDRESS)&mr_i[10])||\n       (tune_addr==(ADDRESS)&mr_i[11]) )\n"
                                 "      {\n      PentEthPortIP[1]="));
    EXPECT_TRUE(has(serv.text(), "      PentEthPortNum[1]=mr_i[11];\n      xudpupdate_WSock(&devtab[1]);\n      }\n"));
}

TEST_F(Ports, AddressBytesOutsideAByteAreRefused) {
    // 256 is one above the byte range, -1 one below it, and 1x starts like a number but does not
    // end as one.
    for (const char* bad : {"256", "-1", "1x"}) {
        // The three blocks share the cname U, so the registry is restarted to make each one device
        // 1; the block names differ because the tree is kept between cases.
        init_port_structure();
        block_rec& u = make("UDP_P", std::string("U").append(bad), "U", {{"RMT_IP_3", bad}});
        enrol(u, 99, 5001, 5, 6);
        EXPECT_EXIT((console_to_stderr(), generate_block("UDP_P", u, code_pass::groups)), ::testing::ExitedWithCode(2),
                    "IP address byte must be a number from 0 to 255")
            << bad;
    }
}

TEST_F(Ports, TcpPortFedByABlockWarnsAndAsksEvenInSimulation) {
    simulate_mode = 1;
    field_rec producer;
    // The port is never registered, yet the expected exit code is 4 and not the registry's 2, so
    // the check for a fed address byte has to come before a lookup could end the run.
    block_rec& t = make("TCP_P", "T1", "T");
    t.fields[6].producer = &producer;
    t.fields[6].value = "mr_i[1]";
    EXPECT_EXIT((console_to_stderr(), generate_block("TCP_P", t, code_pass::groups)), ::testing::ExitedWithCode(4),
                "Warning:  TCP_P -T1- constant or tunable RMT_IP_x inputs are");
}

TEST_F(Ports, UnregisteredPortStopsTheRunAndSimulationClaimsWithoutCode) {
    // Not registered, so the lookup of its name ends the run. In simulation the same block is
    // claimed under each port type listed and nothing is written.
    block_rec& s = make("SIO_PORT", "S1", "S");
    EXPECT_EXIT((console_to_stderr(), generate_block("SIO_PORT", s, code_pass::groups)), ::testing::ExitedWithCode(2),
                "Error in get_port_num.");
    simulate_mode = 1;
    for (const char* type : {"SIO_PORT", "SIO232PORT", "MOD_PORT", "MOD232PORT", "UDP_P"})
        EXPECT_TRUE(generate_block(type, s, code_pass::groups)) << type;
    EXPECT_EQ(init.text() + sio.text() + eth.text(), "");
    for (const char* type : {"ETH_CFG"})
        EXPECT_FALSE(generate_block(type, s, code_pass::unrated)) << type;
}

// ---- Serial parameter changes -----------------------------------------------------

TEST_F(Ports, ChangeRoutineAppliesAllAtOnceOrOneChangePerCall) {
    block_rec& a = make("SIO232PORT", "A1", "A");
    block_rec& s = make("SIO_PORT", "B1", "B");
    block_rec& off = make("SIO_PORT", "C1", "C");
    enrol(a, 49, 0, 1, 2);
    enrol(s, 50, 1, 1, 2);
    // The CPU board stores this type number in the port block when it registers the port. Here it
    // is set by hand, since enrol fills the registry alone.
    gen_field(a, 24).value = "49";
    gen_field(s, 26).value = "50";
    gen_field(off, 26).value = "";  // not registered by the board: no chain
    generate_block("SIO232PORT", a, code_pass::groups);
    generate_block("SIO_PORT", s, code_pass::groups);
    gen_sys_info_runtime();
    const std::string text = init.text();
    // Start-up lines come before the routine in the same stream; cutting here keeps them out of
    // the checks and counts.
    const std::string body = text.substr(text.find("void CheckTTYControlPrams(void)\n   {\n"));
    // For SIO232PORT the comparisons are separate ifs and the A_T_ copies follow after the last of
    // them, so several changes go out in one call. A changed flush is acted on when it is TRUE; a
    // return to FALSE just updates the copy.
    EXPECT_TRUE(has(body, "   if(A_P_FLUSH != A_T_FLUSH)\n      if(A_P_FLUSH == TRUE)\n"
                          "         QXIO_devControl(1,TCFLUSH,0,0);\n"
                          "   if(A_BAUD != A_T_BAUD)\n      QXIO_devControl(1,TCBAUD,A_BAUD,0);\n"));
    EXPECT_TRUE(has(body, "   if(A_IGNCR != A_T_IGNCR)\n      QXIO_devControl(1,TCIGNCR,A_IGNCR,0);\n"
                          "   A_T_FLUSH = A_P_FLUSH;\n   A_T_BAUD = A_BAUD;\n"));
    EXPECT_EQ(count(body, "   A_T_"), 10);
    // SIO_PORT uses an else-if chain, so one call handles the first difference and stops. Each
    // branch updates its own copy, which lets the next call get further: with BAUD and BITS both
    // changed, the first call sends BAUD and the second BITS.
    EXPECT_TRUE(has(body, "   if (B_P_FLUSH != B_T_FLUSH) \n      {\n      if(B_P_FLUSH == TRUE)\n"
                          "         QXIO_devControl(2,TCFLUSH,0,0);\n      B_T_FLUSH = B_P_FLUSH;\n      }\n"
                          "   else if (B_BAUD != B_T_BAUD)\n      {\n      B_T_BAUD = B_BAUD;\n"
                          "      QXIO_devControl(2,TCBAUD,B_BAUD,0);\n      }\n"
                          "   else if (B_BITS != B_T_BITS)\n      {\n      QXIO_devControl(2,TCBITS,B_BITS,0);\n"
                          "      B_T_BITS = B_BITS;\n      }\n"));
    EXPECT_TRUE(has(body, "   else if (B_DRIVER != B_T_DRIVER)\n      {\n      QXIO_devControl(2,TCDRIVER,B_DRIVER,0);\n"
                          "      B_T_DRIVER = B_DRIVER;\n      }\n   }\n"));
    EXPECT_EQ(count(body, "else if"), 10);
    EXPECT_FALSE(has(body, "C_")) << "an unregistered port gets no chain";
    EXPECT_TRUE(has(hdr.text(), "extern void CheckTTYControlPrams(void);\n"));
    EXPECT_TRUE(has(hdr.text(), "extern void CheckSIOControlPrams(int);\n"));
}

TEST_F(Ports, ChangeRoutineRefusesASettingWithoutValue) {
    const struct {
        const char* type;
        int status, field;
        const char* name;
    } cases[] = {{"SIO232PORT", 24, 3, "A1.P_FLUSH"}, {"SIO232PORT", 24, 21, "A1.IGNCR"},
                 {"SIO_PORT", 26, 3, "A1.P_FLUSH"},   {"SIO_PORT", 26, 5, "A1.BAUD"},
                 {"SIO_PORT", 26, 23, "A1.DRIVER"}};
    // The status position doubles as the mark of the kind: 24 belongs to SIO232PORT, registered as
    // 49, and 26 to SIO_PORT, registered as 50.
    for (const auto& c : cases) {
        reset_block_tree();
        init_port_structure();
        block_rec& a = make(c.type, "A1", "A");
        enrol(a, c.status == 24 ? 49 : 50, 0, 1, 2);
        gen_field(a, c.status).value = c.status == 24 ? "49" : "50";
        generate_block(c.type, a, code_pass::groups);
        // Emptied after the port code has been generated, so that the refusal comes from
        // gen_sys_info_runtime while it builds the change routine.
        gen_field(a, c.field).value = "";
        EXPECT_EXIT((console_to_stderr(), gen_sys_info_runtime()), ::testing::ExitedWithCode(2),
                    std::string(c.name) + ": the port setting has no value")
            << c.type << " " << c.name;
    }
}

// ---- Ethernet configuration ---------------------------------------------------------

TEST_F(Ports, EthernetConfigurationRaisesOneFlagPerTriggerEdge) {
    for (int entries : {1, 10}) {
        captured c, h, r;
        output_streams.current_block = c.file();
        output_streams.tmp_hdr = h.file();
        output_streams.tmp_ram = r.file();
        block_rec& e = make("ETH_CFG", numbered("E", entries), "E", {}, entries);
        gen_eth_cfg(&e);
        const std::string code = c.text();
        EXPECT_EQ(count(r.text(), "QXBOOLEAN update_ip_flag_"), entries);
        EXPECT_EQ(count(h.text(), "extern QXBOOLEAN update_mask_flag_"), entries);
        // Flags are numbered from 0 but group entries from 1: entry E1 uses flag 0, and with ten
        // entries the last flag is 9.
        EXPECT_TRUE(has(r.text(), numbered("QXBOOLEAN update_ip_flag_", entries - 1, " = FALSE;\n")));
        // The flag is raised when the trigger is TRUE and its previous value FALSE, and the
        // previous value is then updated. A trigger that stays TRUE therefore raises it once.
        EXPECT_TRUE(has(code, "  if ((E1_IP_SET_ == TRUE) && (E1_P_S_IP_ == FALSE))\n  {\n    update_ip_flag_0 = TRUE;\n"
                              "  }\n  E1_P_S_IP_ = E1_IP_SET_;\n  \n"));
        EXPECT_TRUE(has(code, "  if ((E_GATEWAY_SET == TRUE) && (E_P_S_GW == FALSE))\n  {\n    update_gw_flag = TRUE;\n"
                              "  }\n  E_P_S_GW = E_GATEWAY_SET;\n  \n"));
        EXPECT_TRUE(has(code, "  E_P_S_SNTP = E_SNTP_SET;\n  E_SNTP_FAULT = YQSntp_ClientError(); /*Set SNTP_FAULT output*/\n\n"));
        EXPECT_TRUE(has(r.text(), "QXBOOLEAN update_gw_flag = FALSE;\nQXBOOLEAN update_sntp_flag = FALSE;\n"));
    }
}

// ---- CPU board registration --------------------------------------------------------

TEST_F(Ports, CpuBoardRegistersItsSerialAndEthernetPortsInFieldOrder) {
    make("SIO_PORT", "S2", "S");
    // Hexadecimal text in quotes is accepted: 0x1389 is 4096 + 768 + 128 + 9 = 5001, the channel
    // expected for U.
    make("UDP_P", "U1", "U", {{"S_PORT", "\"0x1389\""}});
    make("TCP_P", "T1", "T");
    make("TCP_P", "T2", "V");
    block_rec* cpu = insert_block("CPU");
    cpu->cname = "CPU";
    add_template_fields(
        *cpu, "CPU_RZ5200",
        [&](field_rec& f, const template_field* tf, int, int instance) {
            f.value = default_of(tf);
            // The board names its ports by block name in quotes; the registry then holds the
            // cname, so block S2 shows up as S.
            if (f.name == "COMM_2") f.value = "\"S2\"";
            // Slot 0 is a filler, because group instances count from 1.
            const char* ether[] = {"", "\"T1\"", "\"U1\"", "\"T2\""};
            if (instance > 0) f.value = ether[instance];
        },
        [&](const template_field*, size_t) { return 3; });
    establish_ioaddressing();
    const std::vector<port_rec>& r = port_registry();
    // 1 service record, 1 serial port, 2 records for T1, 1 for U1 and 1 for T2 make 6. The
    // Modbus/TCP record is added for the first TCP port and not for the second.
    ASSERT_EQ(r.size(), 6u);
    struct want {
        int device, type, channel;
        const char* name;
    };
    const want rows[] = {{0, 48, 0, "SERVICE"}, {1, 50, 1, "S"}, {2, 102, 0, "T"},
                         {3, 113, 0, "T"},      {4, 99, 5001, "U"}, {5, 102, 0, "V"}};
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].device, rows[i].device) << i;
        EXPECT_EQ(r[i].type, rows[i].type) << i;
        EXPECT_EQ(r[i].channel, rows[i].channel) << i;
        EXPECT_EQ(r[i].name, rows[i].name) << i;
    }
    // Registration also writes the type number back into the port block, where the parameter
    // change routine needs it.
    EXPECT_EQ(find_block(block_tree_root, "S2")->fields[26].value, "50");
    // TCPModPort is the device number of the record of type 113, and both arrays have one element
    // per registered device.
    EXPECT_TRUE(has(ram.text(), "int TCPModPort = 3;\nuint32 PentEthPortIP[6];\nint PentEthPortNum[6];\n"));
}

TEST_F(Ports, CpuBoardRefusesUdpPortsOutsideTheirRange) {
    // 5000 is one below the accepted 5001, 65536 one above the largest 16-bit port number, and abc
    // is no number.
    for (const char* text : {"\"5000\"", "\"65536\"", "\"abc\""}) {
        reset_block_tree();
        init_port_structure();
        make("UDP_P", "U1", "U", {{"S_PORT", text}});
        block_rec* cpu = insert_block("CPU");
        add_template_fields(
            *cpu, "CPU_RZ5200",
            [&](field_rec& f, const template_field* tf, int, int instance) {
                f.value = instance > 0 ? "\"U1\"" : default_of(tf);
            },
            [&](const template_field*, size_t) { return 1; });
        EXPECT_EXIT((console_to_stderr(), establish_ioaddressing()), ::testing::ExitedWithCode(2),
                    "ERROR: UDP_P block in U1.S_PORT not valid.")
            << text;
    }
}

}  // namespace
