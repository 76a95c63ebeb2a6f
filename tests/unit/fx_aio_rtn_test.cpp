// The analog node's pieces of a real-time CAN network, as text: one port and two,
// a node of the slowest group, a node on a CANopen network, and the watchdog byte of
// its fastest output point's group.
#include <gtest/gtest.h>

#include <string>

#include "can/can_setup.h"
#include "can/fx_aio.h"
#include "can/fx_node.h"
#include "core/blocktree.h"
#include "core/storage.h"
#include "gen_fixture.h"

namespace {

class FxAioRtn : public gen_fixture {
protected:
    void SetUp() override {
        gen_fixture::SetUp();
        reset_block_tree();
        can_network_list.clear();
    }
    void TearDown() override {
        can_network_list.clear();
        reset_block_tree();
        gen_fixture::TearDown();
    }

    // Node AIO (id 12) with output points O1 at 40 ms and O2 at 10 ms, in rate group
    // `group`; SDO structure 3, transmit PDO 7 on its first port, 5 and 2 on its second.
    block_rec& node(int group) {
        for (const char* n : {"O1", "O2"}) {
            block_rec* p = insert_block(n);
            add_named_fields(*p, "FX_AO_420", {{"RATEGRP", std::string("\"") + (n[1] == '1' ? "40" : "10") + "\""}}, 0,
                             {}, producer_);
        }
        block_rec* b = insert_block("AIO");
        add_named_fields(*b, "FX_AIO_10C",
                         {{"NODE_ID", "12"}, {"AO_1", "\"O1\""}, {"AO_2", "\"O2\""}, {"ENABLE", "ENABLE"},
                          {"COMM_RST", "COMM_RST"}},
                         0, {}, producer_);
        b->cname = "AIO_5";
        b->rategroup = group;
        b->work[fx_work::node_port_word] = (2 << 24) | (7 << 12) | 4;
        b->work[fx_work::node_port_word_2] = (4 << 24) | (2 << 12) | 9;
        return *b;
    }
    // A network of `type` on port `port` (0 is A) listing the node.
    block_rec& network(const char* type, const char* name, int port) {
        block_rec* n = insert_block(name);
        add_named_fields(*n, type, std::string(type) == "RT_CAN_NTW" ? field_values{{"SDO_AVAIL", "SDO_AVAIL"}} : field_values{},
                         1, {}, producer_);
        const int pos = std::string(type) == "RT_CAN_NTW" ? 24 : copen_ntw::RPTpdo;
        n->fields[static_cast<size_t>(pos)].instances[0].value = "\"AIO\"";
        n->work[can_port_index] = port;
        can_network_list.push_back(n);
        return *n;
    }
    std::string piece(void (*gen)(block_rec&, FILE*, char), block_rec& b, char letter) {
        captured out;
        gen(b, out.file(), letter);
        return out.text();
    }

    field_rec producer_;
};

TEST_F(FxAioRtn, OnePort) {
    slowest_active_rg = 3;
    block_rec& b = node(7);
    network("RT_CAN_NTW", "RTA", 0);
    const std::string id = block_cname(b);
    const std::string st = "((CO_FX_PLUS_Status*)CO_FX_PLUS_" + id + ".Status_)->";

    const std::string sel = piece(gen_fx_aio_10c_rtn_port_select, b, 'A');
    // Port 1 alone: it keeps the node's SDO traffic while its second port is none.
    EXPECT_EQ(count(sel, "if ((COMM_ALM_1 == FALSE) || (" + st + "Redun_Port == 0)) //comm alm 1 false\n"), 2) << sel;
    EXPECT_TRUE(has(sel, "            (CO_FX_PLUS_" + id + ".SdoStruct_) = &cSdo3A;\n"));
    EXPECT_TRUE(has(sel, "            (CO_FX_PLUS_" + id + ".NmtErrCntrlSt_) = &NmtErrCntrlSt3A;\n"));
    EXPECT_TRUE(has(sel, "            " + st + "CanPort = CANPORT_A;\n"));
    EXPECT_TRUE(has(sel, "            if (INIT_DONE == TRUE)\n               if ((SDO_IN_USE < SDO_AVAIL) || (" + st +
                             "Sdo_In_Process == TRUE))\n") ||
                has(sel, "            if (INIT_DONE == TRUE)\n            {\n               if ((SDO_IN_USE < SDO_AVAIL) || (" +
                             st + "Sdo_In_Process == TRUE))\n"))
        << sel;
    EXPECT_TRUE(has(sel, "                  Process_CO_FX_PLUS_Sdo(CO_FX_PLUS_" + id + ", &SDO_IN_USE);\n"));
    EXPECT_TRUE(has(sel, "                     COMM_ALM_1 |= " + st + "Comm_Error;\n"));
    EXPECT_TRUE(has(sel, "                        if (COMM_ALM_1 == TRUE)\n                           COMM_ALM_2 = FALSE;\n"));
    // The slip count: its opening lines at four blanks, its closing brace at six.
    EXPECT_TRUE(has(sel, "    if ((*(uint8*)CO_FX_PLUS_" + id + ".Current_SDO_ == CO_FX_PLUS_NODE_DIAG_COMPLETE) || \n"
                         "        (*(uint8*)CO_FX_PLUS_" + id + ".Current_SDO_ == CO_FX_PLUS_NODE_TEMP_COMPLETE))\n    {\n"))
        << sel;
    EXPECT_TRUE(has(sel, "            CoFXPlusSDOSlipCount" + id + "_1_1+= SDO_SLIP_INCREMENT;\n"));
    EXPECT_TRUE(has(sel, "         if (CoFXPlusSDOSlipCount" + id + "_1_1 > MSG_SLIP_THRESH)\n            COMM_ALM_1 = TRUE;\n      }\n      }\n"));
    EXPECT_FALSE(has(sel, "_1_2"));

    const std::string rst = piece(gen_fx_aio_10c_rtn_comm_reset, b, 'A');
    EXPECT_EQ(rst,
              "   if ((COMM_RST == TRUE) && (" + id + "_Comm_Rst_1 == FALSE))\n"
              "   {\n"
              "      if (SDO_IN_USE < SDO_AVAIL) //sdo available\n"
              "      {\n"
              "         if (" + st + "Sdo_Config_Complete == TRUE)\n"
              "         {\n"
              "            NmtCanMessageBufferA.DataByte[0] = 0x83;\n"
              "            NmtCanMessageBufferA.DataByte[1] = (uint8)" + id + "_NODE_ID;\n"
              "            CanOpenSendNmtNow(CANPORT_A,0x0,&NmtCanMessageBufferA,2);\n"
              "            " + id + "_Comm_Rst_1 = TRUE;\n"
              "         }\n"
              "      }\n"
              "   }\n"
              "   if ((ENABLE == TRUE) && (OP_TMP_1 == FALSE))\n"
              "   {\n"
              "      PRE_TMP_1 = TRUE;\n"
              "      if (SDO_IN_USE < SDO_AVAIL) //sdo available\n"
              "      {\n"
              "         if (" + st + "Sdo_Config_Complete == TRUE)\n"
              "         {\n"
              "            if ((CFG_FAULT == FALSE) && (ID_FAULT == FALSE)) //cfg fault id fault\n"
              "            {\n"
              "               if (COMM_FLT_1 == FALSE) //comm flt \n"
              "               {\n"
              "                  CanOpenNodeGoOperational(CANPORT_A, (uint8)" + id + "_NODE_ID);//AIO\n"
              "                  ENABLED_OK = TRUE;\n"
              "               }\n"
              "            }\n"
              "            OP_TMP_1 = TRUE;\n"
              "         }\n"
              "      }\n"
              "   }\n"
              "   if (ENABLE == FALSE)\n"
              "      OP_TMP_1 = FALSE;\n"
              "   if ((ENABLE == FALSE) || (COMM_FLT_1 == TRUE))\n"
              "   {\n"
              "      if (SDO_IN_USE < SDO_AVAIL)  //sdo avail\n"
              "      {\n"
              "         if (PRE_TMP_1 == TRUE)\n"
              "         {\n"
              "            CanOpenNodeGoPreOperational(CANPORT_A, (uint8)" + id + "_NODE_ID);//AIO\n"
              "            ENABLED_OK = FALSE;\n"
              "            PRE_TMP_1 = FALSE;\n"
              "         }\n"
              "      }\n"
              "   }\n");

    // The watchdog byte of O2's 10 ms group, whatever the node's own group.
    EXPECT_EQ(piece(gen_fx_aio_10c_rtn_watchdog, b, 'A'),
              "            if (COMM_ALM_1 == FALSE) //comm alm 1\n"
              "            {\n"
              "               if((ACTIVE == TRUE) && (ENABLE == TRUE) && (CFG_FAULT == FALSE) && (ENABLED_OK == TRUE)) "
              "//port active, enable, cfg_fault\n"
              "               {\n"
              "                  COAFifoTx[7][4] =  fx_R10_watchdog;\n"
              "                  CanOpenSendPdoNow(CANPORT_A,8,0x5);//AIO AIO\n"
              "               }\n"
              "            }\n");
}

TEST_F(FxAioRtn, TwoPortsTheSlowestGroupAndACanOpenNetwork) {
    slowest_active_rg = 5;
    block_rec& b = node(5);
    network("RT_CAN_NTW", "RTA", 0);
    block_rec& second = network("RT_CAN_NTW", "RTB", 1);
    second.fields[30].value = "ACTIVE_B";
    const std::string id = block_cname(b);

    // The second port: its own SDO structure, alarm, slip counter and latches.
    const std::string sel = piece(gen_fx_aio_10c_rtn_port_select, b, 'B');
    EXPECT_EQ(count(sel, "if ((COMM_ALM_2 == FALSE) && (COMM_ALM_1 == TRUE))//comm alm 2 false, comm alm 1 true\n"), 2)
        << sel;
    EXPECT_TRUE(has(sel, "(CO_FX_PLUS_" + id + ".SdoStruct_) = &cSdo5B;\n"));
    EXPECT_TRUE(has(sel, "                        if (COMM_ALM_2 == TRUE)\n                           COMM_ALM_1 = FALSE;\n"));
    EXPECT_TRUE(has(sel, "CoFXPlusSDOSlipCount" + id + "_1_2+= SDO_SLIP_INCREMENT;\n"));
    EXPECT_FALSE(has(sel, "_1_1"));

    // A node of the slowest group starts its transfers whatever the network's budget.
    const std::string rst = piece(gen_fx_aio_10c_rtn_comm_reset, b, 'B');
    EXPECT_FALSE(has(rst, "SDO_AVAIL")) << rst;
    EXPECT_TRUE(has(rst, "   if ((COMM_RST == TRUE) && (" + id + "_Comm_Rst_2 == FALSE))\n   {\n      {\n"));
    EXPECT_TRUE(has(rst, "   if ((ENABLE == TRUE) && (OP_TMP_2 == FALSE))\n   {\n      PRE_TMP_2 = TRUE;\n      {\n"));
    EXPECT_TRUE(has(rst, "               if ((COMM_FLT_1 == FALSE) || (COMM_FLT_2 == FALSE)) //comm flt\n"));
    EXPECT_TRUE(has(rst, "CanOpenSendNmtNow(CANPORT_B,0x0,&NmtCanMessageBufferB,2);\n"));
    EXPECT_TRUE(has(rst, "   if ((ENABLE == FALSE) || ((COMM_FLT_1 == TRUE) && (COMM_FLT_2 == TRUE)))\n"));
    EXPECT_TRUE(has(rst, "            CanOpenNodeGoPreOperational(CANPORT_B, (uint8)" + id + "_NODE_ID);//AIO\n"));
    EXPECT_FALSE(has(rst, "OP_TMP_1"));

    const std::string wd = piece(gen_fx_aio_10c_rtn_watchdog, b, 'B');
    EXPECT_TRUE(has(wd, "            if (COMM_ALM_2 == FALSE) //comm alm 2\n")) << wd;
    EXPECT_TRUE(has(wd, "if((ACTIVE_B == TRUE) && "));
    EXPECT_TRUE(has(wd, "                  COBFifoTx[2][4] =  fx_R10_watchdog;\n"
                        "                  CanOpenSendPdoNow(CANPORT_B,3,0x5);//AIO AIO\n"));

    // On a CANopen network the chassis process runs its SDO sequence and NMT: the
    // pieces write the slip count and nothing else.
    can_network_list.clear();
    network("COPEN_NTW", "CO", 2);
    EXPECT_EQ(piece(gen_fx_aio_10c_rtn_comm_reset, b, 'C'), "");
    const std::string co = piece(gen_fx_aio_10c_rtn_port_select, b, 'C');
    EXPECT_FALSE(has(co, "Process_CO_FX_PLUS_Sdo")) << co;
    EXPECT_TRUE(has(co, "CoFXPlusSDOSlipCount" + id + "_1_1+= SDO_SLIP_INCREMENT;\n"));
}

}  // namespace

namespace {

// The node's messages for the slot allocation of a real-time network: inputs 1-4 and
// 5-8 (type 1) at their fastest point, the read-back (type 8) with the outputs when
// enabled, else at the slowest group in use, none without outputs; the outputs
// counted in their group; the receive entries 4 with the read-back, else 3.
class FxAioRtChannel : public gen_fixture {
protected:
    FxAioRtChannel() : gen_fixture(gen_setup{s_hdr, true, true, false}) {}
};

TEST_F(FxAioRtChannel, MessagesRegisteredForTheSlots) {
    struct row {
        const char* what;
        const char* rdbk_en;
        bool outputs;
        int readback_ms;  // 0: no read-back message
        int rx;
    };
    const row rows[] = {{"read-back enabled", "TRUE", true, 10, 4},
                        {"read-back disabled: the slowest group in use", "false", true, 160, 4},
                        {"no outputs: no read-back, three receive entries", "TRUE", false, 0, 3}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        reset_block_tree();
        reset_rategroup_table();
        clear_node_msg_timer_table();
        slowest_active_rg = 3;
        field_rec producer;
        const struct {
            const char* name;
            const char* type;
            const char* rate;
        } points[] = {{"I1", "FX_AI", "40"}, {"I6", "FX_AI", "20"}, {"Q1", "FX_AO_420", "80"}, {"Q2", "FX_AO_420", "10"}};
        for (const auto& p : points)
            add_named_fields(*insert_block(p.name), p.type, {{"RATEGRP", std::string("\"") + p.rate + "\""}}, 0, {},
                             producer);
        block_rec* b = insert_block("AIO");
        field_values v = {{"NODE_ID", "12"}, {"AI_1", "\"I1\""}, {"AI_6", "\"I6\""}, {"RDBK_EN", r.rdbk_en}};
        if (r.outputs) v["AO_1"] = "\"Q1\"", v["AO_2"] = "\"Q2\"";
        add_named_fields(*b, "FX_AIO_10C", v, 0, {}, producer);
        b->cname = "AIO_5";
        b->work[fx_work::node_port_word] = (2 << 12) | 6;  // as the network packs it before the call
        captured reset;
        int rx = 6, tx = 2;
        gen_fx_aio_10c_copen_channel(*b, 1, 'A', &rx, &tx, "5", 2, 20, reset.file());
        const int want_entries = r.readback_ms != 0 ? 3 : 2;
        ASSERT_EQ(node_msg_timer_count, want_entries);
        EXPECT_EQ(node_msg_timer_table[0].period_ms, 40);
        EXPECT_EQ(node_msg_timer_table[0].msg_type, 1);
        EXPECT_EQ(node_msg_timer_table[0].msg_number, 1);
        EXPECT_EQ(node_msg_timer_table[1].period_ms, 20);
        EXPECT_EQ(node_msg_timer_table[1].msg_number, 2);
        if (r.readback_ms != 0) {
            EXPECT_EQ(node_msg_timer_table[2].period_ms, r.readback_ms);
            EXPECT_EQ(node_msg_timer_table[2].msg_type, 8);
            EXPECT_EQ(node_msg_timer_table[2].response_us, 250);
            EXPECT_EQ(node_msg_timer_table[2].msg_number, 3);
        }
        EXPECT_EQ(rt_tx_msg_counts[7], r.outputs ? 1 : 0);
        EXPECT_EQ(rx, 6 + r.rx);
        EXPECT_EQ(tx, 2 + (r.outputs ? 1 : 0));
        // The read-back's receive entry is configured only when it is counted.
        EXPECT_EQ(has(reset.text(), "RxPdoCommunicationTableA9.CobId = MSG1IDOUT_ID_AIO_5;"), r.rx == 4) << reset.text();
        EXPECT_EQ(has(reset.text(), "TxPdoCommunicationTableA2.CobId = MSG4IDOUT_ID_AIO_5; //AIO"), r.outputs);
        // The points numbered by channel.
        EXPECT_EQ(find_block(block_tree_root, "I6")->work[can_port_channel], 6);
    }
    clear_node_msg_timer_table();
    reset_block_tree();
}

}  // namespace

namespace {

// The node's transmit section: the raw output packed into T_DATA_7 and its bytes in
// the port's transmit row; on a CANopen network the send once a transmit period, on
// a real-time network none (the network's code sends), with the same bytes in the
// second port's row of a node on two networks; on two CANopen networks the second
// port's message goes out beside the first with a watchdog of its own (T_DATA_2).
class FxAioTransmit : public gen_fixture {
protected:
    FxAioTransmit() : gen_fixture(gen_setup{s_code | s_init, true, true, false}) {}
};

TEST_F(FxAioTransmit, RealTimeRowsOnEachPortAndTheCanOpenSend) {
    reset_block_tree();
    field_rec producer;
    add_named_fields(*insert_block("Q1"), "FX_AO_420", {{"RATEGRP", "\"10\""}}, 0, {}, producer);
    block_rec* b = insert_block("AIO");
    add_named_fields(*b, "FX_AIO_10C", {{"NODE_ID", "12"}, {"AO_1", "\"Q1\""}}, 0, {}, producer);
    b->cname = "AIO_5";
    b->rategroup = 7;
    struct row {
        const char* what;
        bool rt;
        char l2;
        int sends, rows_b, sends_b;
    };
    const row rows[] = {{"one real-time network", true, 0, 0, 0, 0},
                        {"two real-time networks", true, 'B', 0, 1, 0},
                        {"a CANopen network", false, 0, 1, 0, 0},
                        {"two CANopen networks", false, 'B', 1, 1, 1}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        captured code, init;
        output_streams.current_block = code.file();
        output_streams.tmp_init = init.file();
        gen_fx_aio_10c_transmit(*b, 'A', 6, 10, r.rt, r.l2, 3);
        const std::string t = code.text(), i = init.text();
        output_streams.current_block = code_.file();
        output_streams.tmp_init = init_.file();
        EXPECT_TRUE(has(t, "   COAFifoTx[6][0] =  (")) << t;
        EXPECT_TRUE(has(t, "   COAFifoTx[6][3] = ((")) << t;
        EXPECT_EQ(count(t, "   COBFifoTx[3][0] =  ("), r.rows_b) << t;
        EXPECT_EQ(count(t, "   COBFifoTx[3][3] = (("), r.rows_b);
        EXPECT_EQ(count(i, "   COBFifoTx[3][7] = 0;\n"), r.rows_b) << i;
        EXPECT_EQ(count(i, "   COAFifoTx[6][7] = 0;\n"), 1);
        EXPECT_EQ(count(t, "CanOpenSendPdoNow(CANPORT_A,7,0x5);"), r.sends);
        EXPECT_EQ(count(t, "CanOpenSendPdoNow(CANPORT_B,4,0x5);"), r.sends_b);
        EXPECT_EQ(count(t, "   COBFifoTx[3][4] =  ("), r.sends_b) << t;
        EXPECT_EQ(count(t, "TxPdoCommunicationTableB3.TransmissionType = 0xFE;"), r.sends_b);
        EXPECT_EQ(count(t, "//no comm fault (redundant)"), r.sends_b);
        EXPECT_EQ(count(t, "//no comm fault (simplex)"), r.sends - r.sends_b);
        EXPECT_EQ(t.substr(t.size() - 8), " += 10;\n");
    }
    reset_block_tree();
}

}  // namespace
