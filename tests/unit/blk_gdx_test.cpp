// The Ethernet global data generators on blocks made from the built-in templates:
// the exact text they write into the five streams, the exchange numbering across
// blocks, the simulation variants, and every refusal.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "blocks/blk_gdx.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"

namespace {
// Consumer fields and exchange members used below.
constexpr int c_rptp = 1, c_rpt = 3;
// Members of one exchange, counted from the start of its repeat group. The fixture fills five
// members in a row from c_p_id_1: four producer-ID numbers at 1 to 4 and the exchange number at 5,
// which is why c_mcast_no begins at 6.
constexpr int c_port = 0, c_p_id_1 = 1, c_mcast_no = 6, c_enable = 15;
// Producer fields and exchange members.
constexpr int p_enable = 1, p_rptp = 2, p_xfer = 3, p_rpt = 5;
// Set apart from the exchange members below because it is a position in the block itself, between
// p_xfer at 3 and the rows at 5.
constexpr int p_real_time = 4;
// The same run of five as in the consumer starts at 2 here, so p_exc_num is 2 + 4 = 6. The four
// address parts follow it directly, at 7 to 10.
constexpr int p_port = 0, p_p_id_1 = 2, p_exc_num = 6, p_p_ip_1 = 7;

// Each SetUp gives the test new streams of its own, so a test can start over within
// itself.
class BlkGdx : public gen_fixture {
protected:
    // The base gets a stream count of 0 since this class owns the five captures it needs and
    // points the generators' streams at them in SetUp.
    BlkGdx() : gen_fixture({.streams = 0}) {}
    void SetUp() override {
        // Assigning a new capture destroys the one before it, so text from an earlier table row
        // cannot satisfy a search in the next one.
        for (auto* c : {&code, &hdr, &ram, &init, &kill}) *c = std::make_unique<captured>();
        reset_block_tree();
        gen_fixture::SetUp();
        // The generators number exchanges from these two globals and advance them. Every expected
        // text that names exchange 0 depends on the start from zero.
        gdx_consumer_count = gdx_producer_count = 0;
        // The streams are pointed at the captures after the base SetUp has run, so these pointers
        // are the ones in force when the test body starts.
        output_streams.current_block = code->file();
        output_streams.tmp_hdr = hdr->file();
        output_streams.tmp_ram = ram->file();
        output_streams.tmp_init = init->file();
        // Stop code goes through f_kill, a separate object and not a member of output_streams, so
        // it has to be redirected on its own.
        f_kill.f = kill->file();
    }
    // Table tests call this by hand before each new SetUp, and the framework calls it once more at
    // the end. It leaves the captures alone; the next SetUp replaces them.
    void TearDown() override {
        gen_fixture::TearDown();
        gdx_consumer_count = gdx_producer_count = 0;
        reset_block_tree();
    }

    // A block of `type` in the tree, rate group "20": outputs and computed fields hold
    // "<prefix>_<NAME>" (group members "<prefix><instance>_<NAME>", instances from 1),
    // inputs their template default. `counts` gives the instances of each repeat group
    // in order.
    block_rec& make(const char* type, const std::string& name, const std::string& prefix,
                    const std::vector<int>& counts = {}) {
        // The block goes into the tree under its name because a consumer finds its value blocks by
        // name, and the tests look them up the same way.
        block_rec* b = insert_block(name);
        b->cname = prefix;
        // Index 6 belongs with the "20" text given to RATEGRP below; the expected code counts time
        // in steps of 20 for blocks built here.
        b->rategroup = 6;
        // The first callback gives every field its text, the second gives the size of each repeat
        // group. Instance 0 means a field outside a group, and groups beyond the end of `counts`
        // get one instance.
        add_template_fields(
            *b, type,
            [&](field_rec& f, const template_field* tf, int pos, int instance) {
                // With prefix "C", instance 2 and the field LNK_ERR_ the text becomes
                // "C2_LNK_ERR_"; outside a group the number is left out, as in "C_TDLY_TIME".
                const std::string tag = instance > 0 ? prefix + std::to_string(instance) : prefix;
                f.value = is_output(tf) ? tag + "_" + tf->name : default_of(tf);
                // This replaces the text chosen on the line before. The quotes are part of the
                // value, as for the other string inputs in these tests.
                if (pos == 0 && instance == 0 && std::string(tf->name) == "RATEGRP") f.value = "\"20\"";
            },
            [&](const template_field*, size_t group) { return group < counts.size() ? counts[group] : 1; });
        return *b;
    }

    // A UDP_P block whose port output feeds `input`.
    block_rec& udp(const std::string& name, const std::string& port_text, field_rec& input) {
        // Field 0 holds the port text that the consumer checks, and field 3 is the output it
        // reads. The block's name matters too, since the refusal of a wrong port quotes it.
        block_rec& u = make("UDP_P", name, "U");
        u.fields[0].value = port_text;
        u.fields[3].value = "mr_i[9]";
        // Producer and value are set together: the producer leads a generator back to this block,
        // and the value is the reference it prints, here mr_i[9] for each UDP_P block.
        input.producer = &u.fields[3];
        input.value = u.fields[3].value;
        return u;
    }

    // Turns a constant input into a connected one. Generators pass a connected reference by
    // address, while a constant is first copied into a field of the block, so this call changes
    // both the start code and the arguments expected.
    static void connect(field_rec& f, field_rec& from, const std::string& ref) {
        f.producer = &from;
        f.value = ref;
    }

    // A consumer with `exchanges` instances fed by one UDP_P block set to the global
    // data port, and one row per named value block.
    block_rec& consumer(const std::string& name, int exchanges, const std::vector<std::string>& rows) {
        // The counts follow the order of the repeat groups in the template: exchanges first, value
        // rows second.
        block_rec& c = make("GDX_CON", name, "C", {exchanges, static_cast<int>(rows.size())});
        // Each exchange gets a UDP_P block of its own, named after the consumer: "CON" with two
        // exchanges gives CONUDP0 and CONUDP1, so two consumers do not collide in the tree.
        for (int k = 0; k < exchanges; ++k) udp(name + "UDP" + std::to_string(k), "\"18246\"", member(c, c_rptp, k, c_port));
        // Distinct numbers show up any mix-up of member or exchange: the first exchange gets 10,
        // 20, 30, 40 and 50, the second 11, 21, 31, 41 and 51. The fifth is the exchange number.
        for (int k = 0; k < exchanges; ++k)
            for (int i = 0; i < 5; ++i) member(c, c_rptp, k, c_p_id_1 + i).value = std::to_string(10 * (i + 1) + k);
        // The name is stored with quotes around it, whereas the block in the tree has none. The
        // generator has to strip them before its lookup.
        for (size_t r = 0; r < rows.size(); ++r) member(c, c_rpt, static_cast<int>(r), 0).value = "\"" + rows[r] + "\"";
        // Position 2 is the time the consumer waits with all links down before it zeroes its
        // values; 0.5 returns in the expected comparison.
        gen_field(c, 2).value = rc_name(0.5);
        return c;
    }
    block_rec& value_block(const char* type, const std::string& name, const std::string& ref) {
        block_rec& v = make(type, name, "V");
        // Starts in group 0, so a later value of 6 can only come from the consumer that took the
        // block into its own rate group.
        v.rategroup = 0;
        v.fields[0].value = ref;
        return v;
    }
    static field_rec& member(block_rec& b, int pos, int k, int m) { return group_member(b, pos, k, m); }

    // A producer whose rows are fed by the given output fields.
    block_rec& producer(const std::string& name, int exchanges, const std::vector<field_rec*>& sources) {
        block_rec& p = make("GDX_PROD", name, "P", {exchanges, static_cast<int>(sources.size())});
        // The reference is copied from the source at this moment. A test must set the text of its
        // source fields before calling producer(), or change the row by hand afterwards.
        for (size_t r = 0; r < sources.size(); ++r)
            connect(member(p, p_rpt, static_cast<int>(r), 0), *sources[r], sources[r]->value);
        // Producer ID 1 to 4, exchange ID 5, address 127.0.0.k.
        for (int k = 0; k < exchanges; ++k) {
            // Members 2 to 6 receive 1 to 5, so the exchange number is 5 unless a test overrides
            // it.
            for (int i = 0; i < 5; ++i) member(p, p_rptp, k, p_p_id_1 + i).value = std::to_string(i + 1);
            // The null entry marks the part that varies: it becomes k + 1, giving 1 for the first
            // exchange and 2 for the second.
            const char* ip[] = {"127", "0", "0", nullptr};
            for (int i = 0; i < 4; ++i) member(p, p_rptp, k, p_p_ip_1 + i).value = ip[i] ? ip[i] : std::to_string(k + 1);
        }
        // All ports read the hand-made field `wire` and not a UDP_P block; the producer tests show
        // that its generator accepts this, unlike the consumer's.
        for (int k = 0; k < exchanges; ++k) connect(member(p, p_rptp, k, p_port), wire, "mr_i[9]");
        connect(gen_field(p, p_real_time), wire, "mr_t[0]");
        return p;
    }

    // Empty until SetUp. One capture per output: block code, declarations, definitions, start code
    // and stop code.
    std::unique_ptr<captured> code, hdr, ram, init, kill;
    field_rec wire;  // producer of inputs connected by hand
};

// ---- GDX_CON -------------------------------------------------------------------------

TEST_F(BlkGdx, ConsumerWritesItsTablesCallsAndStopCode) {
    // Value blocks must be in the tree before gdx_con runs, since the rows hold only their names.
    // GDX_A stands for a 4-byte analog and GDX_I for a 2-byte integer in the size sums.
    value_block("GDX_A", "FLOW", "mr_r[4]");
    value_block("GDX_I", "MODE", "mr_i[2]");
    block_rec& c = consumer("CON", 2, {"FLOW", "MODE"});
    // Exchange 1: first producer-ID number, multicast group and enable connected.
    connect(member(c, c_rptp, 0, c_p_id_1), wire, "w1_P_ID_1");
    // A group known only at run time puts a test for zero into the stop code; the second exchange
    // keeps the constant 0 and shows the form without that test.
    connect(member(c, c_rptp, 0, c_mcast_no), wire, "w1_MCAST_NO");
    // The connected enable goes straight into the call. The second exchange keeps its constant,
    // which is copied to C2_T_ENABLE_ by a line after its call.
    connect(member(c, c_rptp, 0, c_enable), wire, "w1_ENABLE");
    gdx_con(c);

    // The markers carry fixed line numbers: the generated text does not move when the
    // generator's source does.
    const std::string begin = "/* Generated in blk_gdx.cpp, gdx_con Line 241*/\n";
    // Closes each stream's section; the body helper below cuts at this marker, so only the text
    // between the two is compared in full.
    const std::string end = "/* End generated in blk_gdx.cpp, gdx_con Line 284*/\n";
    for (const captured* s : {code.get(), hdr.get(), ram.get(), init.get(), kill.get()}) {
        EXPECT_EQ(s->text().find(begin), 0u) << s->text();
        EXPECT_NE(s->text().find(end), std::string::npos) << s->text();
    }
    // Drops the first line, which is the start marker, and everything from the last end marker on.
    // It expects exactly one block's output in the stream.
    auto body = [](const std::string& t) {
        const size_t a = t.find('\n') + 1;
        return t.substr(a, t.rfind("/* End generated") - a);
    };
    // Values are zeroed only after all links have been down for the set time. From a timer of 0
    // the first pass adds 20.0; the second finds 20.0 >= 0.5 and clears both outputs. One link
    // coming back resets the timer.
    EXPECT_EQ(body(code->text()),
              "if ((C1_LNK_ERR_ == TRUE) &&\n (C2_LNK_ERR_ == TRUE))\n   {\n   if (REAL_GEQ(C_TDLY_TIME," + rc_name(0.5) +
                  "))\n"
              "      {\n      mr_r[4] = 0.0;\n      mr_i[2] = 0;\n      }\n   else\n"
              "      C_TDLY_TIME = REAL_ADD(C_TDLY_TIME," + rc_name(20.0) + ");\n   }\nelse\n"
              "   C_TDLY_TIME = " + rc_name(0.0) + ";\n");
    EXPECT_EQ(body(hdr->text()), "extern struct GDXConsumer C[];\nextern char _CBuf1[];\nextern char _CBuf2[];\n");
    // Each row holds a type code, 0 for analog and 1 for integer, and the address of the value;
    // the -1 row ends the table. The buffers have 40 bytes over the data: 40 + 4 + 2 = 46.
    EXPECT_EQ(body(ram->text()),
              "struct GDXConsumer C[] = \n   {\n   {   0, &mr_r[4], 0},\n   {   1, &mr_i[2], 0},\n"
              "   {-1, (void *)-1, 0},\n   };\nchar _CBuf1[46];\nchar _CBuf2[46];\n");
    // Producer-ID copies and link errors for all exchanges come first, then each exchange's
    // remaining copies and its call. A connected input has no copy: C1_TP_ID_1_ and C1_MCAST_T_
    // are absent and the w1_ addresses stand in the call. Link errors start as TRUE, so the link
    // counts as down until something clears it.
    EXPECT_EQ(body(init->text()),
              "   C1_TP_ID_2_ = 20;\n   C1_TP_ID_3_ = 30;\n   C1_TP_ID_4_ = 40;\n"
              "   C2_TP_ID_1_ = 11;\n   C2_TP_ID_2_ = 21;\n   C2_TP_ID_3_ = 31;\n   C2_TP_ID_4_ = 41;\n"
              "   C1_LNK_ERR_ = TRUE;\n   C2_LNK_ERR_ = TRUE;\n"
              "   C1_TEXC_NUM_ = 50;\n   C1_MCAST_O_ = 1;\n   C1_TTME_OUT_ = 100;\n"
              "   CreateConsumer(0,&w1_P_ID_1, &C1_TP_ID_2_, &C1_TP_ID_3_, &C1_TP_ID_4_, \n"
              "&C1_TEXC_NUM_ ,&w1_MCAST_NO ,&C1_MCAST_O_ ,&C1_MCAST_H_ ,&mr_i[9], &C1_TTME_OUT_ ,"
              "&C1_LNK_ERR_, &C1_STATUS_, &C1_UPDATE_T_, _CBuf1, 46, C,&w1_ENABLE);\n"
              "   C2_TEXC_NUM_ = 51;\n   C2_MCAST_T_ = 0;\n   C2_MCAST_O_ = 1;\n   C2_TTME_OUT_ = 100;\n"
              "   CreateConsumer(1,&C2_TP_ID_1_, &C2_TP_ID_2_, &C2_TP_ID_3_, &C2_TP_ID_4_, \n"
              "&C2_TEXC_NUM_ ,&C2_MCAST_T_ ,&C2_MCAST_O_ ,&C2_MCAST_H_ ,&mr_i[9], &C2_TTME_OUT_ ,"
              "&C2_LNK_ERR_, &C2_STATUS_, &C2_UPDATE_T_, _CBuf2, 46, C,&C2_T_ENABLE_);\n"
              "   C2_T_ENABLE_ = TRUE;\n");
    // Both exchanges leave their multicast group before the process is killed and its semaphore
    // closed. Only the connected group is tested for zero; the constant 0 is written straight into
    // the call.
    EXPECT_EQ(body(kill->text()),
              "   if (_GDXConsumerID[0] != 0)\n   {\n      if (w1_MCAST_NO != 0)\n"
              "         GDXRemoveMCastGroup(mr_i[9],w1_MCAST_NO,1);\n      QXOS_KillProcess(_GDXConsumerID[0]);\n"
              "      QXOS_CloseSemaphore(GDXConsumerMasterPtr[0].SignalID);\n   }\n"
              "   if (_GDXConsumerID[1] != 0)\n   {\n         GDXRemoveMCastGroup(mr_i[9],0,1);\n"
              "      QXOS_KillProcess(_GDXConsumerID[1]);\n"
              "      QXOS_CloseSemaphore(GDXConsumerMasterPtr[1].SignalID);\n   }\n");
    // The counter advances by exchanges, not by blocks.
    EXPECT_EQ(gdx_consumer_count, 2);
    // The value blocks join the consumer's rate group.
    EXPECT_EQ(find_block(block_tree_root, "FLOW")->rategroup, 6);
    EXPECT_EQ(find_block(block_tree_root, "MODE")->rategroup, 6);
}

// Covers how the multicast group and simulation mode together shape the stop code, and which port
// argument the start code passes. Each row starts from new streams, tree and counters.
TEST_F(BlkGdx, ConsumerMulticastGuardAndSimulationPorts) {
    struct row {
        const char* what;
        bool simulate;
        bool connected;
        const char* group;
        // Expected when the group is connected or a constant other than 0, and dropped in
        // simulation. So "3" gives a guard in a normal run and none with simulate set.
        bool guard;
    } rows[] = {
        {"constant 0", false, false, "0", false},
        {"constant 3", false, false, "3", true},
        {"connected", false, true, "w_MCAST", true},
        {"constant 3, simulation", true, false, "3", false},
        {"connected, simulation", true, true, "w_MCAST", false},
    };
    for (const row& r : rows) {
        // The framework has already run SetUp once, so tearing down first keeps the calls paired;
        // its own final TearDown closes the last row.
        TearDown();
        SetUp();
        simulate_mode = r.simulate ? 1 : 0;
        value_block("GDX_A", "FLOW", "mr_r[4]");
        block_rec& c = consumer("CON", 1, {"FLOW"});
        field_rec& group = member(c, c_rptp, 0, c_mcast_no);
        group.value = r.group;
        // The text is the same kind of string either way; the producer pointer alone tells the
        // generator that the group is a reference and not a number.
        if (r.connected) group.producer = &wire;
        gdx_con(c);
        const std::string k = kill->text();
        // Six blanks single out the inner guard. The outer test of _GDXConsumerID is indented by
        // three and is present in every row, so a shorter pattern would match always.
        EXPECT_EQ(k.find("      if (") != std::string::npos, r.guard) << r.what << "\n" << k;
        // The call that leaves the group is required in every row, guarded or not, so losing it
        // cannot pass as a missing guard.
        EXPECT_NE(k.find(std::string("         GDXRemoveMCastGroup(mr_i[9],") + r.group + ",1);\n"), std::string::npos)
            << r.what;
        const std::string i = init->text();
        // In simulation the create call runs only on the first initialisation; otherwise the
        // condition must be absent.
        EXPECT_EQ(i.find("   if (firstTimeInit==1)\n   CreateConsumer(0,") != std::string::npos, r.simulate) << r.what;
        // The simulator's own port array replaces the UDP_P output. The check after this one makes
        // sure the two forms exclude each other.
        EXPECT_EQ(i.find(",&C1_MCAST_H_ ,m_pGdxConPorts, &C1_TTME_OUT_ ,") != std::string::npos, r.simulate)
            << r.what;
        EXPECT_EQ(i.find(",&C1_MCAST_H_ ,&mr_i[9], &C1_TTME_OUT_ ,") != std::string::npos, !r.simulate) << r.what;
        // A single link error closes the test at once.
        EXPECT_NE(code->text().find("\nif ( (C1_LNK_ERR_ == TRUE))\n"), std::string::npos) << r.what;
    }
}

// Consumer numbers are global to the generated program, while buffer numbers start again in each
// block.
TEST_F(BlkGdx, ConsumerNumbersRunOnAcrossBlocks) {
    value_block("GDX_A", "FLOW", "mr_r[4]");
    block_rec& a = consumer("CA", 2, {"FLOW"});
    block_rec& b = consumer("CB", 1, {"FLOW"});
    // Renamed after it was built, so only text taken from cname changes, such as _DBuf1 and D. The
    // field texts still begin with C.
    b.cname = "D";
    gdx_con(a);
    gdx_con(b);
    const std::string i = init->text();
    EXPECT_NE(i.find("CreateConsumer(0,"), std::string::npos);
    EXPECT_NE(i.find("CreateConsumer(1,"), std::string::npos);
    EXPECT_NE(i.find("CreateConsumer(2,"), std::string::npos);
    // Buffer 1 of the second block, although its consumer number is 2. One analog makes 40 + 4 =
    // 44 bytes.
    EXPECT_NE(i.find("_DBuf1, 44, D,"), std::string::npos) << i;
    EXPECT_NE(kill->text().find("GDXConsumerMasterPtr[2].SignalID"), std::string::npos);
    EXPECT_EQ(gdx_consumer_count, 3);
}

// The limit itself is allowed: 350 analogs of 4 bytes are exactly 1400. With the 40 extra bytes
// the buffer is 1440.
TEST_F(BlkGdx, ConsumerOf1400DataBytesIsAccepted) {
    std::vector<std::string> rows;
    for (int r = 0; r < 350; ++r) {
        rows.push_back(std::string("A").append(std::to_string(r)));
        value_block("GDX_A", rows.back(), "mr_r[" + std::to_string(r) + "]");
    }
    gdx_con(consumer("CON", 1, rows));
    EXPECT_NE(ram->text().find("char _CBuf1[1440];\n"), std::string::npos);
    // The last analog must stand directly before the end row, which shows that a full table is
    // neither cut short nor run over.
    EXPECT_NE(ram->text().find("   {   0, &mr_r[349], 0},\n   {-1, (void *)-1, 0},\n"), std::string::npos);
}

// Each row breaks one rule of an otherwise complete consumer and expects exit code 2 with a
// message naming the block.
TEST_F(BlkGdx, ConsumerRefusals) {
    struct row {
        const char* what;
        const char* port_text;  // text of the UDP_P port, or null: PORT_ fed by another type
        // When false, the UDP_P block still exists but feeds `wire`, so the port has no producer
        // while everything else is in place.
        bool port_connected;
        // Null builds the oversize list instead. "CONUDP" names the port block itself: the lookup
        // succeeds and the type check has to refuse it.
        const char* row_name;
        int extra_integers;     // GDX_I rows after 350 GDX_A rows
        // Matched as a regular expression, so a dot accepts any one character; this is how "1400 .
        // 2 = 1402" avoids an operator that the pattern syntax would interpret.
        const char* message;
    } rows[] = {
        {"unconnected port", "\"18246\"", false, "FLOW", 0, "ERROR:  CON:  PORT_1 must come from a UDP_P block."},
        {"port of another block", nullptr, true, "FLOW", 0, "ERROR:  CON:  PORT_1 must come from a UDP_P block."},
        {"port without quotes", "18246", true, "FLOW", 0,
         "ERROR:  CON:  The only valid UDP port for a GDX Consumer is 18246.\n"
         "           You must change the PORT value on CONUDP to 18246."},
        {"other port", "\"18247\"", true, "FLOW", 0, "You must change the PORT value on CONUDP to 18246."},
        {"missing block", "\"18246\"", true, "NOPE", 0, "ERROR:  CON:  Block name -NOPE- could not be found"},
        {"wrong type", "\"18246\"", true, "CONUDP", 0, "ERROR:  CON: Rpt#0 has a incorrect block type."},
        {"1402 bytes", "\"18246\"", true, nullptr, 1,
         "ERROR:  CON:  GDX data is limited to 1400 bytes of data.\n  You have:\n"
         "           350 analogs   .1400 bytes.\n           1 integers  .2 bytes.\n\n  total of 1400 . 2 = 1402\n"},
    };
    for (const row& r : rows) {
        TearDown();
        SetUp();
        value_block("GDX_A", "FLOW", "mr_r[4]");
        std::vector<std::string> names;
        if (r.row_name != nullptr) {
            names.push_back(r.row_name);
        } else {
            for (int i = 0; i < 350; ++i) {
                names.push_back(std::string("A").append(std::to_string(i)));
                value_block("GDX_A", names.back(), "mr_r[1]");
            }
            // One integer is enough to pass the limit: 350 * 4 + 1 * 2 = 1402.
            for (int i = 0; i < r.extra_integers; ++i) {
                names.push_back("I" + std::to_string(i));
                value_block("GDX_I", names.back(), "mr_i[1]");
            }
        }
        // Built by hand because consumer() would connect a valid port to every exchange, the very
        // thing several rows must leave out.
        block_rec& c = make("GDX_CON", "CON", "C", {1, static_cast<int>(names.size())});
        for (size_t i = 0; i < names.size(); ++i) member(c, c_rpt, static_cast<int>(i), 0).value = "\"" + names[i] + "\"";
        field_rec& port = member(c, c_rptp, 0, c_port);
        if (r.port_text == nullptr)
            connect(port, find_block(block_tree_root, "FLOW")->fields[0], "mr_r[4]");
        else if (r.port_connected)
            udp("CONUDP", r.port_text, port);
        else
            udp("CONUDP", r.port_text, wire);
        // Runs in a child process, as the generator ends the program. dup2 sends standard output
        // to standard error, the only stream the matcher reads, and the exit with 0 makes a
        // missing refusal fail on the code.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                gdx_con(c);
                std::exit(0);
            },
            ::testing::ExitedWithCode(2), r.message)
            << r.what;
    }
}

// ---- GDX_PROD ------------------------------------------------------------------------

TEST_F(BlkGdx, ProducerWritesItsTablesCallAndStopCode) {
    // The source types matter: the row's type code must agree with A_NAME for an analog and
    // ZMINUS1_I for an integer. In both, field 1 is the output that feeds the producer.
    block_rec& src = make("A_NAME", "SRC", "S");
    block_rec& cnt = make("ZMINUS1_I", "CNT", "N");
    field_rec& analog = src.fields[1];
    analog.value = "mr_r[3]";
    field_rec& integer = cnt.fields[1];
    integer.value = "dn_i[5]";
    // The third row reads the same analog from a slower group's copy.
    block_rec& p = producer("PROD", 2, {&analog, &integer, &analog});
    // Only the text changes; the producer is still the analog field. The row must print the copy's
    // address and keep type 0.
    member(p, p_rpt, 2, 0).value = "up_r[1]";
    connect(gen_field(p, p_enable), wire, "w_ENABLE");
    connect(member(p, p_rptp, 0, p_port), wire, "mr_i[9]");
    connect(member(p, p_rptp, 1, p_port), wire, "mr_i[8]");
    // A connected exchange number is passed as &w2_EXC and leaves no P2_TEXC_NUM_ line in the
    // start code.
    connect(member(p, p_rptp, 1, p_exc_num), wire, "w2_EXC");
    // Replaces the 5 set by producer(), so the copy for the first exchange reads 3.
    member(p, p_rptp, 0, p_exc_num).value = "3";
    gdx_prod(p);

    auto body = [](const std::string& t) {
        const size_t a = t.find('\n') + 1;
        return t.substr(a, t.rfind("/* End generated") - a);
    };
    for (const captured* s : {code.get(), hdr.get(), ram.get(), init.get(), kill.get()}) {
        EXPECT_EQ(s->text().find("/* Generated in blk_gdx.cpp, gdx_prod Line 293*/\n"), 0u) << s->text();
        EXPECT_NE(s->text().find("/* End generated in blk_gdx.cpp, gdx_prod Line 386*/\n"), std::string::npos);
    }
    // The counter grows by 20 per pass and signals the sending process once it reaches the rate.
    // With the start value of 1 written below, 0 + 20 >= 1 holds on every pass.
    EXPECT_EQ(body(code->text()),
              "if (w_ENABLE == TRUE)\n{\n  GDXCnt0 += 20;\n  if (GDXCnt0 >= P_TXFER_RATE)\n  {\n    GDXCnt0 = 0;\n"
              "    QXOS_SignalSemaphore(_GDXSem0); //signal Producer to Xmit\n  }\n}\n");
    EXPECT_EQ(body(hdr->text()),
              "extern QXOS_SEMAPHORE _GDXSem0;\nextern int GDXCnt0;\nextern int gdx_tmp;\n"
              "extern struct GDXProducer P[];\nextern char _PBuf1[];\n");
    // Unlike a consumer row, the third number counts the rows from 0, and it is -1 in the end row.
    // The buffer is 40 + 4 + 2 + 4 = 50 bytes.
    EXPECT_EQ(body(ram->text()),
              "QXOS_SEMAPHORE _GDXSem0;\nint GDXCnt0;\nint gdx_tmp = 0;\nstruct GDXProducer P[] = \n   {\n"
              "   {   0, &mr_r[3], 0},\n   {   1, &dn_i[5], 1},\n   {   0, &up_r[1], 2},\n"
              "   {-1, (void *)-1, -1},\n   };\nchar _PBuf1[50];\n");
    std::string copies;
    // Builds the constant copies as the generator orders them, exchange by exchange. The transfer
    // rate belongs to the block, yet its line appears once per exchange, so it is inside the loop.
    for (int k = 1; k <= 2; ++k) {
        const std::string m = "P" + std::to_string(k) + "_";
        copies += "   " + m + "T_TTL_ = 1;\n";
        if (k == 1) copies += "   " + m + "TEXC_NUM_ = 3;\n";
        copies += "   P_TXFER_RATE = 1;\n";
        const std::string ip[] = {"127", "0", "0", std::to_string(k)};
        for (int i = 1; i <= 4; ++i) copies += "   " + m + "TP_IP_" + std::to_string(i) + "_ = " + ip[i - 1] + ";\n";
        copies += "   " + m + "MCAST_O_ = 1;\n";
        for (int i = 1; i <= 4; ++i)
            copies += "   " + m + "TP_ID_" + std::to_string(i) + "_ = " + std::to_string(i) + ";\n";
    }
    // The create call takes five exchange slots. An unused one passes 0 and then the address of
    // gdx_tmp for every pointer a real exchange would supply.
    const std::string filler =
        "0,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,"
        "&gdx_tmp,&gdx_tmp,&gdx_tmp";
    EXPECT_EQ(body(init->text()),
              "   _GDXSem0 = QXOS_CreateSemaphore(\"_GDXProdSem0\",0,100);\n   GDXCnt0 = 0;\n   gdx_tmp = 0;\n" +
                  copies +
                  "//                    *Sem,      *TIME,         *Wrk Buf,             *Xmit Buf,\n"
                  "   GDXCreateProducer(&_GDXSem0, &P_TXFER_RATE, &mr_t[0], _PBuf1, P,\n"
                  "//       ProdNum,    ProdID,     *ExcNum,     *DevNum,     TTL,    *IP1,      *IP2,      *IP3,"
                  "      *IP4\n"
                  "        0,&P1_TEXC_NUM_, &mr_i[9] , &P1_T_TTL_, &P1_T2_TTL_,&P1_TP_IP_1_, &P1_TP_IP_2_, "
                  "&P1_TP_IP_3_, &P1_TP_IP_4_, &P1_MCAST_O_, &P1_MCAST_H_, &P1_TP_ID_1_, &P1_TP_ID_2_, "
                  "&P1_TP_ID_3_, &P1_TP_ID_4_, \n"
                  "        1,&w2_EXC, &mr_i[8] , &P2_T_TTL_, &P2_T2_TTL_,&P2_TP_IP_1_, &P2_TP_IP_2_, "
                  "&P2_TP_IP_3_, &P2_TP_IP_4_, &P2_MCAST_O_, &P2_MCAST_H_, &P2_TP_ID_1_, &P2_TP_ID_2_, "
                  "&P2_TP_ID_3_, &P2_TP_ID_4_, \n"
                  "        " + filler + ",\n" + filler + ",\n" + filler + ");\n");
    // One process and one semaphore serve the whole block, named after its first exchange, so two
    // exchanges still give a single kill and close.
    EXPECT_EQ(body(kill->text()),
              "   if (_GDXProducerID[0] != 0)\n      QXOS_KillProcess(_GDXProducerID[0]);\n"
              "   QXOS_CloseSemaphore(_GDXSem0);\n");
    EXPECT_EQ(gdx_producer_count, 2);
}

// The second block's names take the first free number: after two exchanges it uses _GDXSem2 and
// GDXCnt2, and there is no semaphore 1.
TEST_F(BlkGdx, ProducerNumbersAndSharedFiller) {
    block_rec& src = make("A_NAME", "SRC", "S");
    src.fields[1].value = "mr_r[3]";
    block_rec& a = producer("PA", 2, {&src.fields[1]});
    block_rec& b = producer("PB", 1, {&src.fields[1]});
    b.cname = "Q";
    // A connected rate is passed and compared by reference, and the Q_TXFER_RATE copy must not be
    // written.
    connect(gen_field(b, p_xfer), wire, "w_RATE");
    gdx_prod(a);
    gdx_prod(b);
    const std::string i = init->text();
    EXPECT_NE(i.find("GDXCreateProducer(&_GDXSem0, &P_TXFER_RATE, "), std::string::npos);
    EXPECT_NE(i.find("GDXCreateProducer(&_GDXSem2, &w_RATE, "), std::string::npos) << i;
    EXPECT_NE(i.find("        2,&P1_TEXC_NUM_,"), std::string::npos) << i;
    EXPECT_EQ(i.find("Q_TXFER_RATE = "), std::string::npos);
    EXPECT_NE(i.find("   GDXCnt2 = 0;\ngdx_tmp = 0;\n"), std::string::npos) << i;
    // The filler variable is shared by all producers. Only the first block may define it, or the
    // generated program would hold two definitions of one name.
    EXPECT_EQ(count(ram->text(), "int gdx_tmp = 0;\n"), 1);
    EXPECT_EQ(count(hdr->text(), "extern int gdx_tmp;\n"), 1);
    EXPECT_NE(code->text().find("  GDXCnt2 += 20;\n  if (GDXCnt2 >= w_RATE)\n"), std::string::npos);
    // An unconnected enable of TRUE gives the counter without a wrapper.
    EXPECT_EQ(code->text().find("if (TRUE == TRUE)"), std::string::npos);
    EXPECT_EQ(gdx_producer_count, 3);
}

// Checks that semaphore creation and the create call are tied to the first initialisation, and
// that ports come from an array indexed by the global exchange number, here 1 for the second
// block.
TEST_F(BlkGdx, ProducerInSimulation) {
    simulate_mode = 1;
    block_rec& src = make("A_NAME", "SRC", "S");
    src.fields[1].value = "mr_r[3]";
    gdx_prod(producer("PA", 1, {&src.fields[1]}));
    gdx_prod(producer("PB", 1, {&src.fields[1]}));
    EXPECT_NE(ram->text().find("QXOS_SEMAPHORE _GDXSem0={-1};\n"), std::string::npos);
    const std::string i = init->text();
    EXPECT_NE(i.find("   if (firstTimeInit==1)\n   _GDXSem1 = QXOS_CreateSemaphore(\"_GDXProdSem1\",0,100);\n"),
              std::string::npos);
    EXPECT_NE(i.find("   if (firstTimeInit==1)\n//                    *Sem,"), std::string::npos);
    EXPECT_NE(i.find("        1,&P1_TEXC_NUM_, m_pGdxProdPorts[1] , &P1_T_TTL_,"), std::string::npos) << i;
}

// A constant FALSE stops the generator after its start marker. It warns and returns, and numbers
// no exchange, so a following producer would still get the first free number.
TEST_F(BlkGdx, DisabledProducerWritesOnlyItsStartComments) {
    block_rec& src = make("A_NAME", "SRC", "S");
    block_rec& p = producer("PROD", 1, {&src.fields[1]});
    gen_field(p, p_enable).value = "FALSE";
    testing::internal::CaptureStderr();
    gdx_prod(p);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("WARNING:  GDX_PROD block:  PROD\nWARNING:  Block's B_ENABLE field set to FALSE.\n"
                       "WARNING:  GDX Producer block will not generate code.\n"),
              std::string::npos)
        << out;
    for (const captured* s : {code.get(), hdr.get(), ram.get(), init.get(), kill.get()}) {
        const std::string t = s->text();
        EXPECT_EQ(t.find("/* Generated in blk_gdx.cpp, gdx_prod Line "), 0u);
        // The first line break is also the last character, so the stream holds one line and no end
        // marker.
        EXPECT_EQ(t.find('\n'), t.size() - 1) << t;
    }
    EXPECT_EQ(gdx_producer_count, 0);
}

// A reference whose text fits none of the expected storage names is reported without ending the
// run, and the row is written with type 0. That is why standard error is captured here and no
// child process is used.
TEST_F(BlkGdx, ProducerRowOfAnUnexpectedStorageIsReportedAndKept) {
    block_rec& src = make("A_NAME", "SRC", "S");
    src.fields[1].value = "_ext_value";
    testing::internal::CaptureStderr();
    gdx_prod(producer("PROD", 1, {&src.fields[1]}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ERROR: Type problem\n"), std::string::npos);
    EXPECT_NE(ram->text().find("   {   0, &_ext_value, 0},\n"), std::string::npos);
}

// Rows are judged by the type of the block that feeds them; the last case repeats the size limit
// from the sending side.
TEST_F(BlkGdx, ProducerRefusals) {
    struct row {
        const char* what;
        const char* source_type;  // type of the block feeding the rows, null: unconnected
        int analogs;
        int integers;
        const char* message;
    } rows[] = {
        {"boolean", "B_NAME", 1, 0,
         "ERROR: PROD: GDX Producer cannot directly accept BOOLEAN inputs.  To \n"
         "        send BOOLEAN inputs, first use the B16_TO_A block to pack them.\n"},
        {"unconnected", nullptr, 1, 0, "ERROR: PROD: GDX Producer Rpt#0 must be connected to an analog or integer"},
        {"string", "S_NAME", 1, 0, "ERROR: PROD: GDX Producer Rpt#0 must be connected to an analog or integer"},
        {"1402 bytes", "A_NAME", 350, 1,
         "ERROR:  PROD:  GDX data is limited to 1400 bytes of data.\n  You have:\n"
         "           350 analogs   .1400 bytes.\n           1 integers  .2 bytes.\n\n  total of 1400 . 2 = 1402\n"},
    };
    for (const row& r : rows) {
        TearDown();
        SetUp();
        std::vector<field_rec*> sources;
        block_rec& a = make(r.source_type != nullptr ? r.source_type : "A_NAME", "SRC", "S");
        // The same text for every source type, so a refusal of the boolean or string row cannot
        // come from the reference's spelling.
        a.fields[1].value = "mr_x[1]";
        block_rec& i = make("ZMINUS1_I", "CNT", "N");
        i.fields[1].value = "mr_i[1]";
        // The same output field may feed many rows, and each row counts in full: 350 analogs and
        // one integer give 1402 bytes without 351 blocks.
        for (int k = 0; k < r.analogs; ++k) sources.push_back(&a.fields[1]);
        for (int k = 0; k < r.integers; ++k) sources.push_back(&i.fields[1]);
        block_rec& p = producer("PROD", 1, sources);
        if (r.source_type == nullptr) {
            // producer() has connected the row already, so both the pointer and the text are
            // cleared to leave a truly unconnected input.
            member(p, p_rpt, 0, 0).producer = nullptr;
            member(p, p_rpt, 0, 0).value = "";
        }
        EXPECT_EXIT(
            {
                dup2(2, 1);
                gdx_prod(p);
                std::exit(0);
            },
            ::testing::ExitedWithCode(2), r.message)
            << r.what;
    }
}
}  // namespace
