// Modbus slave and master blocks on blocks made from the built-in templates: the
// per-pass code, the arrays, the start-up registrations and TCPMods rows, the master's
// transaction table and looper numbers, and the refusals.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <string>
#include <unistd.h>
#include <vector>

#include "core/gen_util.h"
#include "comm/blk_modbus.h"
#include "comm/blk_sio.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/sections.h"
#include "core/settings.h"

namespace {

// EXPECT_EXIT matches its pattern against the stderr of the child process, so stdout is pointed
// there first to make console messages visible to it. It is called inside the tested statement, so
// that only the child's stdout changes.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

std::string joined(const char* a, int n, const char* b = "") {
    std::string s = a;
    s += std::to_string(n);
    s += b;
    return s;
}

// Element counts for the four data groups. A test names only the counts it changes, as in {.bw =
// 17, .aw = 3}. Designated initializers must follow the declaration order, so reordering these
// members breaks such calls.
struct counts {
    int bw = 1, br = 1, ar = 1, aw = 1;
};

// The generators under test work on globals: the block tree, the platform flags, the Modbus
// counters and the TCPMods output. The fixture resets them before and after each test, so the slot
// numbers and array positions that the tests expect start from a known state.
class Modbus : public gen_fixture {
protected:
    Modbus() : gen_fixture({.streams = s_code | s_hdr | s_ram | s_init | s_rt_v | s_kill}) {}
    void SetUp() override {
        // The tree is emptied before the base set-up runs. The platform flags are assigned only
        // after their own reset, which would otherwise wipe the board selection that most expected
        // texts depend on.
        reset_block_tree();
        gen_fixture::SetUp();
        reset_platform_flags();
        platform_flags.cpu_5200_family = 1;
        platform_flags.cpu_kind = 2;
        reset_modbus_state();
        new_function_request = 0;
        // TCPMods rows go through a global stream of their own, not through one of the streams
        // chosen in the constructor, so that stream is pointed at a capture here.
        f_TCPMods.f = tcp_.file();
    }
    void TearDown() override {
        // Detach the global stream while tcp_ still exists. The member is destroyed after
        // TearDown, and the global would then refer to a capture that is gone.
        f_TCPMods.f = nullptr;
        new_function_request = 0;
        reset_modbus_state();
        gen_fixture::TearDown();
        reset_platform_flags();
        reset_block_tree();
    }

    // A MODBUS_S block in the 20 ms group: every field reads its own name (group
    // members with their instance number), parameters their template default; port
    // k (from 1) is mr_i[10+k] and its unit copy mr_i[20+k].
    block_rec& slave_block(const std::string& name, const std::string& id, int ports, counts n = {}) {
        block_rec* b = insert_block(name);
        b->cname = id;
        // One size per template group, in template order: ports, then the bw, br, ar and aw
        // elements. The groups land in fields 3, 5, 7, 9 and 11 of the block, which is why the
        // tests index b.fields with those numbers. The second callback picks the size by group
        // index.
        const int sizes[5] = {ports, n.bw, n.br, n.ar, n.aw};
        add_template_fields(
            *b, "MODBUS_S",
            [&](field_rec& f, const template_field* tf, int pos, int instance) {
                const std::string dir = tf->direction != nullptr ? tf->direction : "";
                // These rules are tried in order. Field 0 gets the quoted group time, fields of
                // kind 1 stay empty, parameters take the template default, and the rest read a
                // variable of their own name. The instance rules that follow override this result
                // for some group members.
                if (pos == 0)
                    f.value = "\"20\"";
                else if (tf->kind == 1)
                    f.value = "";
                else if (dir == ":")
                    f.value = default_of(tf);
                else
                    f.value = f.name;
                // Each port needs a distinct mr_i element, since two ports on the same one are
                // refused. Port 2, for example, gets mr_i[12] and its unit copy mr_i[22], which
                // later appear as the 12 and 22 of its TCPMods row.
                if (instance > 0 && f.name == joined("PORT_", instance)) f.value = joined("mr_i[", 10 + instance, "]");
                if (instance > 0 && f.name == joined("NET_TEMP_", instance))
                    f.value = joined("mr_i[", 20 + instance, "]");
                // The time-out reads its own name instead of a default number, so the expected
                // code can tell TIME_OUT_1 from TIME_OUT_2.
                if (instance > 0 && f.name == joined("TIME_OUT_", instance)) f.value = f.name;
                // Multipliers keep the template default. With it the generator emits a plain
                // conversion without REAL_MUL or REAL_DIV, so a test that wants scaling has to set
                // a multiplier itself.
                if (instance > 0 && (f.name == joined("AR_M_", instance) || f.name == joined("AW_M_", instance)))
                    f.value = default_of(tf);
            },
            [&](const template_field*, size_t g) { return sizes[g]; });
        return *b;
    }
    // Finds a member of the port group, field 3, by prefix and port number from 1: port_member(b,
    // 2, "PORT_") is PORT_2. The prefix needs its trailing underscore, and k must lie within the
    // block's port count because the lookup result is dereferenced directly.
    field_rec& port_member(block_rec& b, int k, const char* name) {
        return *find_field_in_array(b.fields[3].instances, joined(name, k));
    }

    // A MODBUS_M block in the 20 ms group with `slaves` definitions, each with the
    // element counts `n` in its four nested groups; names as in slave_block, the
    // nested members "<NAME><slave>_<element>"; every range used, from address
    // 100 * slave + 10 * range.
    block_rec& master_block(const std::string& name, const std::string& id, int slaves, counts n = {}) {
        block_rec* b = insert_block(name);
        b->cname = id;
        add_template_fields(
            *b, "MODBUS_M",
            [&](field_rec& f, const template_field* tf, int pos, int) {
                const std::string dir = tf->direction != nullptr ? tf->direction : "";
                if (pos == 0)
                    f.value = "\"20\"";
                else if (tf->kind == 1)
                    f.value = "";
                else if (dir == ":")
                    f.value = default_of(tf);
                else
                    f.value = f.name;
            },
            [&](const template_field*, size_t) { return slaves; });
        // Fixed values for fields the tests rely on: the scan rate reads a variable, and the two
        // ports are different mr_i elements, so that enabling the second port is not refused as a
        // duplicate.
        gen_field(*b, 1).value = "SCAN_RATE";
        gen_field(*b, 3).value = "mr_i[3]";
        gen_field(*b, 4).value = "mr_i[4]";
        // The three tables run in parallel, in the order bw, br, ar, aw. The nested numbers are
        // the positions of those groups inside one slave definition, and the same numbers are
        // passed to nested_member, so a template change has to be followed in both places.
        const int sizes[4] = {n.bw, n.br, n.ar, n.aw};
        const int nested[4] = {18, 21, 24, 26};
        const char* adds[4] = {"BW_ADD_", "BR_ADD_", "AR_ADD_", "AW_ADD_"};
        for (int i = 0; i < slaves; ++i) {
            for (int r = 0; r < 4; ++r) {
                field_rec& g = group_member(*b, 9, i, nested[r]);
                // The start address shows in the expected table which slave and range a row came
                // from. Slave 2 with r = 2 (ar) gives 100 * 2 + 10 * 2 = 220.
                find_field_in_array(b->fields[9].instances, joined(adds[r], i + 1))->value =
                    std::to_string(100 * (i + 1) + 10 * r);
                // Nested elements are built by hand here: for every element the whole member list
                // of the group template is appended, so element 1 is complete before element 2
                // starts. The name joins prefix, slave and element, so AR_V_ for slave 2, element
                // 1 becomes AR_V_2_1.
                for (int e = 0; e < sizes[r]; ++e)
                    for (const template_field* m = g.tfield->first_member; m != nullptr; m = m->next) {
                        field_rec& f = g.instances.emplace_back();
                        f.tfield = m;
                        f.owner = b;
                        f.name = std::string(m->name) + std::to_string(i + 1) + "_" + std::to_string(e + 1);
                        const std::string dir = m->direction != nullptr ? m->direction : "";
                        const std::string mn = m->name;
                        // Parameters and both multipliers take the template default, so code is
                        // unscaled unless a test changes it. The remaining members read a variable
                        // of their own name.
                        f.value = dir == ":" || mn == "AR_M_" || mn == "AW_M_" ? default_of(m) : f.name;
                    }
            }
            // The address bytes and the TCP port are constant numbers, not variables. That makes
            // the generator create holder variables for them, such as MM_1_IP12 with its pointer
            // MM_1_IP_12, which the tests look for.
            const std::string zero(1, '0');
            for (const char* ip : {"S_IP_1_", "S_IP_2_", "S_IP_3_", "S_IP_4_", "S_PORT_"})
                find_field_in_array(b->fields[9].instances, joined(ip, i + 1))->value = zero;
            find_field_in_array(b->fields[9].instances, joined("TIMEOUT_", i + 1))->value = joined("TIMEOUT_", i + 1);
        }
        return *b;
    }
    // Finds a member of the slave definitions, field 9, by prefix and slave number from 1. Members
    // of the nested element groups are not found this way but through nested_member.
    field_rec& slave_member(block_rec& b, int k, const char* name) {
        return *find_field_in_array(b.fields[9].instances, joined(name, k));
    }
    // Both k and e count from 1, while group_member counts slaves from 0, hence k - 1. For
    // example, (b, 2, 24, 2, "AR_M_") looks in group 24 of the second slave and finds AR_M_2_2.
    field_rec& nested_member(block_rec& b, int k, int group_pos, int e, const char* name) {
        field_rec& g = group_member(b, 9, k - 1, group_pos);
        std::string n = name;
        n += std::to_string(k);
        n += "_";
        n += std::to_string(e);
        return *find_field_in_array(g.instances, n);
    }

    // The text is everything written since set-up, not just the last call's output. Tests that
    // generate more than once remember the size first and look only at what follows it.
    std::string code() { return code_.text(); }
    std::string init() { return init_.text(); }

    captured tcp_;
    // Stands for the output of some other block. Pointing a field's producer at it makes that
    // field count as connected, so its value can no longer be treated as a constant while code is
    // generated.
    field_rec producer_;
};

// ---- MODBUS_S --------------------------------------------------------------------

TEST_F(Modbus, SlaveWithOnePortAndOneElementPerGroup) {
    // Checks the complete text of the smallest slave block, so any change in order or spacing
    // shows up here. The other slave tests look only for the parts they vary.
    block_rec& b = slave_block("MS", "MS_1", 1);
    gen_modbus_s(b);
    // P is the pass time of the 20 ms group in seconds, Z the zero that timers restart from, and H
    // the factor that turns the error ratio into a percentage.
    const std::string P = rc(0.02), Z = rc(0.0), H = rc(100.0);
    std::string want;
    want += "mr_i[21] = NET_ADDR_1;\nBWEN_TMP_1 = BW_EN_1;\nAWEN_TMP_1 = AW_EN_1;\n";
    // RG_CNT_1 measures the time without traffic: it grows by one pass while no transaction was
    // counted and restarts at zero otherwise. The comparison is strictly greater, so with a
    // time-out of 0.05 s the link error appears on the third silent pass, at 0.06 s.
    want += "if (T_CNT_1 == 0)\n   RG_CNT_1 = REAL_ADD(RG_CNT_1," + P + ");\nelse\n   RG_CNT_1 = " + Z + ";\n";
    want += "if(REAL_GTR(RG_CNT_1,TIME_OUT_1))\n   LNK_ERR_1 = TRUE;\nelse\n   LNK_ERR_1 = FALSE;\n";
    // Errors are added to the total as well as to the error sum. With E_CNT_1 = 1 and T_CNT_1 = 3
    // in the first pass, E_SAV_1 is 1 and T_SAV_1 is 4, giving 25 percent.
    want += "E_SAV_1 = E_SAV_1 + E_CNT_1;\nT_SAV_1 = T_SAV_1 + T_CNT_1 + E_CNT_1;\n";
    // The order matters: the counts have already been added to the sums, so a reset clears the
    // error flag and number but not the percentage. Clearing E_CNT_1 before the test that follows
    // also keeps an error of the same pass from setting EX_ERR_1 again.
    want += "if (RST == TRUE)\n   {\n   E_CNT_1 = 0;\n   EX_ERR_1 = FALSE;\n   ERR_NUM_1 = 0;\n   }\n";
    want += "if (E_CNT_1 > 0)\n   EX_ERR_1 = TRUE;\nE_CNT_1 = 0;\nT_CNT_1 = 0;\n";
    // The division happens only with errors on record. T_SAV_1 then cannot be zero, because each
    // error was added to it too.
    want += "if (E_SAV_1 > 0)\n   ERR_PCT_1 = REAL_MUL(" + H +
            ",\n        REAL_DIV(\n        REAL_FLOAT(E_SAV_1),\n        REAL_FLOAT(T_SAV_1)));\n";
    want += "else\n   ERR_PCT_1 = " + Z + ";\n";
    // Halving both sums keeps their ratio nearly unchanged, bounds their size and lets recent
    // traffic weigh more. Sums of 1030 and 103 become 515 and 51.
    want += "if (T_SAV_1 > 1024)\n   {\n   T_SAV_1 = T_SAV_1 / 2;\n   E_SAV_1 = E_SAV_1 / 2;\n   }\n";
    // All copies between the block's variables and the shared arrays lie between disableComm and
    // restoreComm, so the communication side does not see a half-updated table.
    want += "   disableComm(&ps);  //force the other core to wait until the save is completed \n";
    // While the link is good and INIT_MOD is off, the outputs follow what the master wrote.
    // Otherwise the default goes to both the output and the array, so the stale value does not
    // return when the link recovers.
    want += "if (((LNK_ERR_1 == FALSE) ) && (INIT_MOD == FALSE))\n   {\n    BW_V_1 = _BW_MS_1[0];\n   }\n";
    want += "else\n   {\n   _BW_MS_1[0] = BW_V_1 = BW_DR_1;\n   }\n";
    // Values that the master only reads are copied out on each pass, whatever the link state. They
    // have no default branch.
    want += "_BR_MS_1[0] = BR_V_1;\n";
    want += "if (((LNK_ERR_1 == FALSE) ) && (INIT_MOD == FALSE))\n   {\n   AW_V_1 = REAL_FLOAT(_AW_MS_1[0]);\n   }\n";
    // Going into a 16-bit element, the real value is rounded first and then limited, so an
    // out-of-range default ends at the limit instead of wrapping around.
    want += "else\n   {\n   AW_V_1 = AW_DR_1;\n   _AW_MS_1[0] = LIMIT_WORD16(REAL_ROUND(AW_DR_1));\n   }\n";
    want += "_AR_MS_1[0] = LIMIT_WORD16(REAL_ROUND(AR_V_1));\n";
    want += "   restoreComm(ps);  //release the lock\n";
    EXPECT_EQ(code(), want);
    EXPECT_EQ(ram_.text(), "QXBOOLEAN _BR_MS_1[1];\nshort _AR_MS_1[1];\nshort _AW_MS_1[1];\nQXBOOLEAN _BW_MS_1[1];\n");
    EXPECT_EQ(hdr_.text(),
              "extern QXBOOLEAN _BW_MS_1[];\nextern QXBOOLEAN _BR_MS_1[];\nextern short _AR_MS_1[];\nextern short "
              "_AW_MS_1[];\n");
    // Only the two arrays a master can write get start-up values. The other two are filled from
    // the block's inputs on the first pass.
    EXPECT_EQ(init(), "   _BW_MS_1[0] = BW_DR_1;\n   _AW_MS_1[0] = LIMIT_WORD16(REAL_ROUND(AW_DR_1));\n");

    walk_modbus_s_blocks(block_tree_root);
    // The init stream already holds the defaults written by gen_modbus_s. The search text is 22
    // characters long including its newline, so adding 22 leaves just what the walk wrote.
    const std::string startup = init().substr(init().find("REAL_ROUND(AW_DR_1));\n") + 22);
    EXPECT_EQ(startup,
              "   MS_1ASCII_RTU = ASC_RTU_1;\n"
              "   MS_1TIME_OUT = TIME_OUT_1;\n"
              "   modbus(&mr_i[11], &mr_i[21], &MS_1ASCII_RTU, _RD_MS_1, _BW_MS_1, 0, 1,\n"
              "           _BR_MS_1, 0, 1, _AR_MS_1, 0, 1, _AW_MS_1,\n"
              "           0, 1, &E_CNT_1, &T_CNT_1, &ERR_NUM_1, 0, 0, &MS_1TIME_OUT, &BWEN_TMP_1, &AWEN_TMP_1);\n"
              "   RG_CNT_1 = " + Z + ";\n   E_CNT_1 = 0;\n   T_CNT_1 = 0;\n   ERR_NUM_1 = 0;\n");
    EXPECT_EQ(tcp_.text(), "{1,11,21}, /* MS */ \n");
    EXPECT_EQ(modbus_port_list_count, 1);
    // The slave service's table of the READ rows: none here.
    EXPECT_TRUE(has(ram_.text(), "int _RD_MS_1[3] = {2,0,0};\n")) << ram_.text();
    EXPECT_TRUE(has(hdr_.text(), "extern int _RD_MS_1[];\n"));
}

TEST_F(Modbus, SlaveElementsByKindScalingAndDirection) {
    // Two ports and uneven group sizes, so that a mix-up of port count, element count or array
    // position changes the expected text.
    block_rec& b = slave_block("MS", "MS_1", 2, {.bw = 2, .br = 2, .ar = 3, .aw = 4});
    // Coil 2 and register 2 are READ elements; register 3 and 4 and input register 2
    // and 3 scale (a multiplier not exactly 1.0, or a connected one); discrete input 2
    // and input register 1 are not given.
    find_field_in_array(b.fields[5].instances, "BW_T_2")->value = "\"READ\"";
    find_field_in_array(b.fields[11].instances, "AW_T_2")->value = "\"READ\"";
    // A multiplier this close to one must still scale, and its digits must reach the generated
    // code unchanged. A tolerant comparison or a reformatted number would fail here.
    find_field_in_array(b.fields[11].instances, "AW_M_3")->value = "1.0000001";
    // A connected multiplier is unknown while code is generated, so scaling is emitted for it even
    // though it might turn out to be one at run time.
    find_field_in_array(b.fields[11].instances, "AW_M_4")->producer = &producer_;
    find_field_in_array(b.fields[11].instances, "AW_M_4")->value = "AW_M_4";
    find_field_in_array(b.fields[9].instances, "AR_M_2")->value = "2.5";
    find_field_in_array(b.fields[9].instances, "AR_M_3")->producer = &producer_;
    find_field_in_array(b.fields[9].instances, "AR_M_3")->value = "AR_M_3";
    find_field_in_array(b.fields[7].instances, "BR_V_2")->value = "";
    find_field_in_array(b.fields[9].instances, "AR_V_1")->value = "";
    gen_modbus_s(b);
    const std::string t = code();
    // One working port is enough: the link tests of the ports are joined by OR, and the defaults
    // apply only when all of them have failed or INIT_MOD is on.
    EXPECT_TRUE(has(t, "if (((LNK_ERR_1 == FALSE) ||(LNK_ERR_2 == FALSE) ) && (INIT_MOD == FALSE))\n   {\n"));
    // A READ coil runs the other way round: its BW_DR_2 value is put into the array for the master
    // to read. It appears only in the good-link branch, so the else branch checked next has no
    // line for it.
    EXPECT_TRUE(has(t, "    BW_V_1 = _BW_MS_1[0];\n    _BW_MS_1[1] = BW_DR_2;\n   }\n"));
    EXPECT_TRUE(has(t, "else\n   {\n   _BW_MS_1[0] = BW_V_1 = BW_DR_1;\n   }\n"));
    EXPECT_TRUE(has(t, "_BR_MS_1[0] = BR_V_1;\n"));
    // An element that is not given produces no copy, but it keeps its place in the array. The
    // elements after it therefore stay at the addresses the master expects.
    EXPECT_FALSE(has(t, "_BR_MS_1[1]"));
    EXPECT_TRUE(has(t, "   AW_V_1 = REAL_FLOAT(_AW_MS_1[0]);\n"
                       "   _AW_MS_1[1] = LIMIT_WORD16(REAL_ROUND(AW_DR_2));\n"
                       "   AW_V_3 = REAL_MUL(1.0000001,REAL_FLOAT(_AW_MS_1[2]));\n"
                       "   AW_V_4 = REAL_MUL(AW_M_4,REAL_FLOAT(_AW_MS_1[3]));\n   }\n"));
    // The default is divided by the multiplier on its way into the array because reading
    // multiplies it. With a multiplier of 2.5 a default of 10 is stored as 4 and reads back as 10.
    EXPECT_TRUE(has(t, "else\n   {\n   AW_V_1 = AW_DR_1;\n   _AW_MS_1[0] = LIMIT_WORD16(REAL_ROUND(AW_DR_1));\n"
                       "   AW_V_3 = AW_DR_3;\n   _AW_MS_1[2] = LIMIT_WORD16(REAL_ROUND(REAL_DIV(AW_DR_3,1.0000001)));\n"
                       "   AW_V_4 = AW_DR_4;\n   _AW_MS_1[3] = LIMIT_WORD16(REAL_ROUND(REAL_DIV(AW_DR_4,AW_M_4)));\n   }\n"));
    EXPECT_FALSE(has(t, "_AR_MS_1[0]"));
    // Input registers scale in the opposite direction to holding registers: here the multiplier is
    // applied before storing, so with 2.5 a value of 4 is sent as 10.
    EXPECT_TRUE(has(t, "_AR_MS_1[1] = LIMIT_WORD16(REAL_ROUND(REAL_MUL(2.5,AR_V_2)));\n_AR_MS_1[2] = LIMIT_WORD16(REAL_ROUND(REAL_MUL(AR_M_3,AR_V_3)));\n"));
    // READ elements have no start-up default.
    EXPECT_EQ(init(),
              "   _BW_MS_1[0] = BW_DR_1;\n   _AW_MS_1[0] = LIMIT_WORD16(REAL_ROUND(AW_DR_1));\n"
              "   _AW_MS_1[2] = LIMIT_WORD16(REAL_ROUND(REAL_DIV(AW_DR_3,1.0000001)));\n"
              "   _AW_MS_1[3] = LIMIT_WORD16(REAL_ROUND(REAL_DIV(AW_DR_4,AW_M_4)));\n");
    // They are the rows the slave service refuses to let a master write: the
    // count, then the coils, then the holding registers.
    walk_modbus_s_blocks(block_tree_root);
    // The leading 6 is 2 coils plus 4 registers, so the array has 7 entries. Coil 2 sits at index
    // 2, and register 2 follows the coils at index 1 + 2 + 1 = 4; these are the two entries set to
    // 1.
    EXPECT_TRUE(has(ram_.text(), "int _RD_MS_1[7] = {6,0,1,0,1,0,0};\n")) << ram_.text();
    EXPECT_TRUE(has(init(), "modbus(&mr_i[11], &mr_i[21], &MS_1ASCII_RTU, _RD_MS_1, _BW_MS_1, 0, 2,\n"));
}

// A long table goes on in lines of sixteen flags; a simulation build has none.
TEST_F(Modbus, SlaveReadRowsTableInLinesAndNotInASimulationBuild) {
    // Seventeen coils and three registers give twenty flags, just enough to spill onto a second
    // line. The first line holds the count and sixteen flags, so the flag of coil 17 opens the
    // second line and that of register 3 closes the table.
    block_rec& b = slave_block("MS", "MS_1", 1, {.bw = 17, .br = 1, .ar = 1, .aw = 3});
    find_field_in_array(b.fields[5].instances, "BW_T_17")->value = "\"READ\"";
    find_field_in_array(b.fields[11].instances, "AW_T_3")->value = "\"READ\"";
    walk_modbus_s_blocks(block_tree_root);
    EXPECT_TRUE(has(ram_.text(), "int _RD_MS_1[21] = {20,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n   1,0,0,1};\n"))
        << ram_.text();
    reset_modbus_state();
    // The ram stream still contains the table from the first walk, so only the text after this
    // mark can show that the simulation walk wrote none.
    const size_t mark = ram_.text().size();
    simulate_mode = true;
    walk_modbus_s_blocks(block_tree_root);
    simulate_mode = false;
    EXPECT_FALSE(has(ram_.text().substr(mark), "_RD_")) << ram_.text();
    EXPECT_TRUE(has(init(), "   ModbusSetup[0].mdflags=_MODBUS_READ;\n"));
}

TEST_F(Modbus, SlavePortsEachKeepTheirOwnProtocolAndTimeOut) {
    block_rec& b = slave_block("MS", "MS_1", 3);
    // Ports 1 and 2 have constant protocols, which need a holder variable whose address can be
    // passed to modbus(). Port 3 is connected, so the address of its own variable is passed and no
    // holder is made for it. The time-out of port 2 is handled the same way.
    port_member(b, 1, "ASC_RTU_").value = "1";
    port_member(b, 2, "ASC_RTU_").value = "2";
    port_member(b, 3, "ASC_RTU_").producer = &producer_;
    port_member(b, 2, "TIME_OUT_").producer = &producer_;
    walk_modbus_s_blocks(block_tree_root);
    const std::string t = init();
    EXPECT_TRUE(has(t, "   MS_1ASCII_RTU = 1;\n   MS_1TIME_OUT = TIME_OUT_1;\n"));
    // The first port's holders carry no number and later ports append theirs, so MS_1ASCII_RTU
    // belongs to port 1 and MS_1ASCII_RTU2 to port 2.
    EXPECT_TRUE(has(t, "   MS_1ASCII_RTU2 = 2;\n"));
    EXPECT_FALSE(has(t, "MS_1TIME_OUT2"));
    EXPECT_TRUE(has(t, "   MS_1TIME_OUT3 = TIME_OUT_3;\n"));
    EXPECT_TRUE(has(t, "modbus(&mr_i[11], &mr_i[21], &MS_1ASCII_RTU,"));
    EXPECT_TRUE(has(t, "modbus(&mr_i[12], &mr_i[22], &MS_1ASCII_RTU2,"));
    EXPECT_TRUE(has(t, "modbus(&mr_i[13], &mr_i[23], &ASC_RTU_3,"));
    // The number after the error variables is the port's slot. It runs on from 0 over the three
    // ports of the block.
    EXPECT_TRUE(has(t, ", 0, 0, &MS_1TIME_OUT, &BWEN_TMP_1"));
    EXPECT_TRUE(has(t, ", 1, 0, &TIME_OUT_2, &BWEN_TMP_2"));
    EXPECT_TRUE(has(t, ", 2, 0, &MS_1TIME_OUT3, &BWEN_TMP_3"));
    EXPECT_TRUE(has(ram_.text(), "   int MS_1ASCII_RTU2;\n"));
    EXPECT_TRUE(has(hdr_.text(), "   extern REAL MS_1TIME_OUT3;\n"));
    EXPECT_EQ(tcp_.text(), "{1,11,21}, /* MS */ \n{1,12,22}, /* MS */ \n{1,13,23}, /* MS */ \n");
}

// The kind passed to modbus() depends on the type of the block that drives the PORT input. Each
// row builds such a port block, connects it to a slave and reads the number just before the
// time-out address.
TEST_F(Modbus, SlavePortKindFollowsTheProducingPortBlock) {
    struct row {
        const char* type;
        int kind;
    };
    for (const row& r : {row{"MOD_PORT", 4}, row{"MOD232PORT", 4}, row{"UDP_P", 0}, row{"TCP_P", 0}}) {
        // The rows reuse the same block names and expect slot 0, so both the tree and the Modbus
        // counters start afresh. The captured init text does not, hence the mark.
        reset_block_tree();
        reset_modbus_state();
        const size_t mark = init().size();
        block_rec& port = *insert_block("P");
        port.cname = "P_1";
        add_template_fields(port, r.type, [](field_rec& f, const template_field*, int, int) { f.value = f.name; });
        block_rec& b = slave_block("MS", "MS_1", 1);
        port_member(b, 1, "PORT_").producer = &port.fields[0];
        walk_modbus_s_blocks(block_tree_root);
        EXPECT_TRUE(has(init().substr(mark), joined(", 0, ", r.kind, ", &MS_1TIME_OUT,"))) << r.type << "\n" << init();
    }
}

// Port numbers follow ascending block names, after the master slots of the code pass.
TEST_F(Modbus, SlavePortsNumberedInBlockNameOrder) {
    // The blocks are inserted out of order on purpose: numbering by insertion would give SLAVE_C
    // the first slot.
    for (const char* n : {"SLAVE_C", "SLAVE_A", "SLAVE_B"}) slave_block(n, std::string(n) + "_9", 1);
    // Pretends the code pass has already handed slots 0 to 2 to master ports, so the slaves must
    // get 3, 4 and 5.
    modbus_looper_count = 3;
    walk_modbus_s_blocks(block_tree_root);
    const std::string t = init();
    const size_t a = t.find("_BW_SLAVE_A_9, 0, 1,"), bb = t.find("_BW_SLAVE_B_9, 0, 1,"), cc = t.find("_BW_SLAVE_C_9, 0, 1,");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(bb, std::string::npos);
    ASSERT_NE(cc, std::string::npos);
    EXPECT_LT(a, bb);
    EXPECT_LT(bb, cc);
    // Each search is confined to the text between one block's call and the next, so a slot number
    // attached to the wrong block cannot satisfy it.
    EXPECT_TRUE(has(t.substr(a, bb - a), ", 3, 0, &SLAVE_A_9TIME_OUT"));
    EXPECT_TRUE(has(t.substr(bb, cc - bb), ", 4, 0, &SLAVE_B_9TIME_OUT"));
    EXPECT_TRUE(has(t.substr(cc), ", 5, 0, &SLAVE_C_9TIME_OUT"));
    EXPECT_EQ(tcp_.text(), "{1,11,21}, /* SLAVE_A */ \n{1,11,21}, /* SLAVE_B */ \n{1,11,21}, /* SLAVE_C */ \n");
}

TEST_F(Modbus, SlaveTcpScannerCreatedOnceAndOnlyWhenTheBoardRegisteredModbusTcp) {
    // Three ports in two blocks, so a scanner created per port or per block would be counted more
    // than once below.
    slave_block("MS_A", "MS_A_1", 2);
    slave_block("MS_B", "MS_B_2", 1);
    walk_modbus_s_blocks(block_tree_root);
    EXPECT_FALSE(has(init(), "scan_tcp"));
    reset_modbus_state();
    // The request is raised after the reset so that the reset cannot clear it. The captured text
    // spans both walks, and the counts of one therefore also cover the first walk, which created
    // no scanner.
    modbus_tcp_scan_pending = true;
    walk_modbus_s_blocks(block_tree_root);
    EXPECT_EQ(count(init(),
                    "   QXOS_ResumeProcess(_scan_tcpPid=QXOS_CreateProcess((QXOS_PROCESS)scan_tcp,REGIONSIZE,_FREERUN_"
                    "PRIO,\"scan_tcp\",0));\n"),
              1);
    EXPECT_EQ(count(kill_.text(), "   if (_scan_tcpPid != 0)\n      QXOS_KillProcess(_scan_tcpPid);\n"), 1);
    EXPECT_EQ(count(ram_.text(), "QXOS_PROCESSID _scan_tcpPid;\n"), 1);
    EXPECT_EQ(count(hdr_.text(), "extern QXOS_PROCESS scan_tcp();\n"), 1);
}

TEST_F(Modbus, SlaveSimulationEntriesInPlaceOfRegistrations) {
    // In simulation the walk fills ModbusSetup entries instead of registering ports. No TCPMods
    // row and no scanner may appear, even with the scan request raised further down.
    simulate_mode = 1;
    platform_flags.cpu_5200_family = 0;
    block_rec& a = slave_block("MS_A", "MS_A_1", 1);
    block_rec& b = slave_block("MS_B", "MS_B_2", 1);
    // Three forms of an enable input: connected, which passes the address of its own variable, and
    // constants in either letter case, which pass the address of ConstantTRUE or ConstantFALSE.
    port_member(b, 1, "BW_EN_").producer = &producer_;
    port_member(a, 1, "BW_EN_").value = "true";
    port_member(a, 1, "AW_EN_").value = "FALSE";
    a.name = "MS_A \"quoted\"";  // the identifier literal escapes the name
    modbus_tcp_scan_pending = true;
    walk_modbus_s_blocks(block_tree_root);
    const std::string t = init();
    EXPECT_FALSE(has(t, "modbus("));
    EXPECT_FALSE(has(t, "scan_tcp"));
    EXPECT_EQ(tcp_.text(), "");
    EXPECT_TRUE(has(t, "   ModbusSetup[0].port=&mr_i[11];\n   ModbusSetup[0].unit=&mr_i[21];\n"
                       "   ModbusSetup[0].format=&MS_A_1ASCII_RTU;\n   ModbusSetup[0].mdflags=_MODBUS_READ;\n"
                       "   ModbusSetup[0].dout=_BW_MS_A_1;\n   ModbusSetup[0].dout_offset=0;\n"
                       "   ModbusSetup[0].dout_length=1;\n"));
    EXPECT_TRUE(has(t, "   ModbusSetup[0].modnum=0;\n"
                       "   strncpy(ModbusSetup[0].identifier,\"MS_A \\\"quoted\\\" (Port 1)\",51);\n"
                       "   ModbusSetup[0].devtab = devtab;\n"
                       "   Modbusb_en[0] = &ConstantTRUE;\n   Modbusa_en[0] = &ConstantFALSE;\n"));
    // The entry index runs on across blocks, so the only port of the second block is entry 1.
    EXPECT_TRUE(has(t, "   ModbusSetup[1].modnum=1;\n"));
    EXPECT_TRUE(has(t, "   Modbusb_en[1] = &BW_EN_1;\n   Modbusa_en[1] = &ConstantFALSE;\n"));
    EXPECT_EQ(modbus_setup_count, 2);
}

TEST_F(Modbus, SlaveIdentifierTextAlwaysEndsInsideItsCopy) {
    simulate_mode = 1;
    platform_flags.cpu_5200_family = 0;
    // Fifty-nine characters plus " (Port 1)" exceed the identifier. strncpy adds no terminator
    // when the source fills the whole count, so the literal is cut to 50 characters, which leaves
    // the 51st for the terminating null.
    block_rec& b = slave_block(std::string(59, 'N'), "N_1", 1);
    (void)b;
    walk_modbus_s_blocks(block_tree_root);
    EXPECT_TRUE(has(init(), "   strncpy(ModbusSetup[0].identifier,\"" + std::string(50, 'N') + "\",51);\n"));
}

// Each row spoils one input of a valid three-port block and expects the walk to end the program
// with a given exit code and message. The message is a regular expression, which is why the
// bracket in the port type row is escaped.
TEST_F(Modbus, SlaveRefusals) {
    struct row {
        const char* what;
        std::function<void(block_rec&)> change;
        bool sim;
        int code;
        const char* message;
    };
    const row rows[] = {
        {"same port", [](block_rec& b) { find_field_in_array(b.fields[3].instances, "PORT_3")->value = "mr_i[12]"; },
         false, 2, "ERROR:  MODBUS_S block MS  Port2 and Port3\n        cannot come from the same block.\n"},
        {"port type", [](block_rec& b) { find_field_in_array(b.fields[3].instances, "PORT_2")->value = "mr_r[12]"; },
         false, 2, "Error in MODBUS_S block MS - PORT_2 input is invalid type.  mr_r\\["},
        {"start address", [](block_rec& b) { b.fields[6].value = "1+2"; }, false, 2, "MS.BR_ADD: must be a whole number"},
        {"address range", [](block_rec& b) { b.fields[8].value = "0x10000"; }, false, 2, "MS.AR_ADD: must be a whole number"},
        {"sim ports", [](block_rec&) { modbus_looper_count = 199; }, true, 2,
         "Error in MODBUS_S block MS - Modbus Slave exceeded 200 port instances\n"},
    };
    // The change runs in the parent process and only the walk runs in the child. The loop resets
    // the tree but not the Modbus counters, so a row placed after "sim ports" would start with a
    // looper count of 199; with three ports that count passes the limit of 200.
    for (const row& r : rows) {
        reset_block_tree();
        block_rec& b = slave_block("MS", "MS_1", 3);
        r.change(b);
        simulate_mode = r.sim ? 1 : 0;
        EXPECT_EXIT((console_to_stderr(), walk_modbus_s_blocks(block_tree_root)), ::testing::ExitedWithCode(r.code),
                    r.message)
            << r.what;
    }
    simulate_mode = 0;
}

TEST_F(Modbus, SlaveRxTxDelayConnectedWarnsAndStopsUnderAutorun) {
    block_rec& b = slave_block("MS", "MS_1", 1);
    // The connection triggers the warning: the first slave test generates the same block with the
    // delay unconnected and runs through.
    port_member(b, 1, "RXTX_DLY_").producer = &producer_;
    EXPECT_EXIT((console_to_stderr(), gen_modbus_s(b)), ::testing::ExitedWithCode(4),
                "WARNING RXTX_DLY_n on MODBUS_S block -MS- is not supported in this platform.\n");
}

TEST_F(Modbus, SlaveWithMoreThan250ElementsEndsTheTaskFunction) {
    // The limit applies to the sum of the four groups: 100 + 100 + 50 + 1 = 251 asks for a new
    // function, while 100 + 100 + 49 + 1 = 250 further down does not.
    block_rec& b = slave_block("MS", "MS_1", 1, {.bw = 100, .br = 100, .ar = 50, .aw = 1});
    gen_modbus_s(b);
    EXPECT_EQ(new_function_request, 1);
    // The request is cleared by hand, otherwise the first block's request could be mistaken for
    // one from the second.
    new_function_request = 0;
    reset_block_tree();
    block_rec& c = slave_block("MS", "MS_1", 1, {.bw = 100, .br = 100, .ar = 49, .aw = 1});
    gen_modbus_s(c);
    EXPECT_EQ(new_function_request, 0);
}

// ---- MODBUS_M --------------------------------------------------------------------

TEST_F(Modbus, MasterTableRowsWithTheBoardRunPositionsAcrossSlaves) {
    block_rec& b = master_block("MM", "MM_1", 3, {.bw = 2, .br = 3, .ar = 1, .aw = 2});
    // Slave 2 uses only the coils and the register writes; slave 3 reads coils (1)
    // and holding registers (3).
    slave_member(b, 2, "BR_ADD_").value = "";
    slave_member(b, 2, "AR_ADD_").value = "";
    // The function codes replace the template defaults, which show up as 2 and 4 in the rows of
    // slave 1. An emptied start address, as for slave 2, removes the range's row altogether.
    slave_member(b, 3, "BR_F_CODE_").value = "1";
    slave_member(b, 3, "AR_F_CODE_").value = "3";
    walk_modbus_m_modtables(block_tree_root);
    const std::string ip = "(int *)&MM_1_IP_1%,(int *)&MM_1_IP_2%,(int *)&MM_1_IP_3%,(int *)&MM_1_IP_4%,(int *)&MM_1_S_PORT_%";
    // Fills in the slave number at each % of the address columns, so the expected rows below stay
    // readable.
    auto ips = [&](int k) {
        const std::string digits = std::to_string(k);
        std::string s;
        for (char c : ip) {
            if (c == '%')
                s += digits;
            else
                s += c;
        }
        return s;
    };
    // The master address is a running position per range, counting only slaves that use that
    // range. Slave 3's discrete reads start at 3 because slave 2 has none, while its coils start
    // at 4 after two slaves with two each. The status index advances by two per slave, one word
    // for each port.
    const std::string want =
        "\nconst struct modtable _MOD_TAB_MM_1[] = {\n"
        " /*  slave   code status  slave  mastr  count  time */ \n"
        " /*   unit                 addr   addr          out */ \n"
        "   {&S_ADD_T_1,  15,&_MM_1_STAT[0],  100,    0,    2,&TO_TEMP_1," + ips(1) + ",0}, /* BW-dout */\n"
        "   {&S_ADD_T_1,   2,&_MM_1_STAT[0],  110,    0,    3,&TO_TEMP_1," + ips(1) + ",0}, /* READ_DIG */\n"
        "   {&S_ADD_T_1,   4,&_MM_1_STAT[0],  120,    0,    1,&TO_TEMP_1," + ips(1) + ",0}, /* READ_REG */\n"
        "   {&S_ADD_T_1,  16,&_MM_1_STAT[0],  130,    0,    2,&TO_TEMP_1," + ips(1) + ",0}, /* WRITE_REG */\n"
        "   {&S_ADD_T_2,  15,&_MM_1_STAT[2],  200,    2,    2,&TO_TEMP_2," + ips(2) + ",1}, /* BW-dout */\n"
        "   {&S_ADD_T_2,  16,&_MM_1_STAT[2],  230,    2,    2,&TO_TEMP_2," + ips(2) + ",1}, /* WRITE_REG */\n"
        "   {&S_ADD_T_3,  15,&_MM_1_STAT[4],  300,    4,    2,&TO_TEMP_3," + ips(3) + ",2}, /* BW-dout */\n"
        "   {&S_ADD_T_3,   1,&_MM_1_STAT[4],  310,    3,    3,&TO_TEMP_3," + ips(3) + ",2}, /* READ_DIG */\n"
        "   {&S_ADD_T_3,   3,&_MM_1_STAT[4],  320,    1,    1,&TO_TEMP_3," + ips(3) + ",2}, /* READ_REG */\n"
        "   {&S_ADD_T_3,  16,&_MM_1_STAT[4],  330,    4,    2,&TO_TEMP_3," + ips(3) + ",2}, /* WRITE_REG */\n"
        "   {  (int *)0xFFFFFFFF, 0xFF,(unsigned int*) 0xFF, 0xFF, 0xFF, 0xFF}  /* End Table Marker */\n};\n\n";
    EXPECT_EQ(init(), want);
    EXPECT_EQ(hdr_.text(), "extern  const struct modtable _MOD_TAB_MM_1[];\nextern  unsigned int _MM_1_STAT[];\n");
    // Two status words for each of the three slaves, whether or not the second port is used.
    EXPECT_EQ(ram_.text(), "unsigned int _MM_1_STAT[6];\n");
}

TEST_F(Modbus, MasterTableRowsWithoutBoardAndPlaceholdersInSimulation) {
    // Without the board the rows end after the time-out: the address pointers and the slave index
    // are left out, and the trailing comments take another form.
    platform_flags.cpu_5200_family = 0;
    platform_flags.cpu_kind = 0;
    block_rec& b = master_block("MM", "MM_1", 1);
    slave_member(b, 1, "BW_ADD_").value = "";
    walk_modbus_m_modtables(block_tree_root);
    EXPECT_EQ(init(),
              "\nconst struct modtable _MOD_TAB_MM_1[] = {\n"
              " /*  slave   code status  slave  mastr  count  time */ \n"
              " /*   unit                 addr   addr          out */ \n"
              "   {&S_ADD_T_1,   2,&_MM_1_STAT[0],  110,    0,    1,&TO_TEMP_1}, /* READ_DIG  - din  */\n"
              "   {&S_ADD_T_1,   4,&_MM_1_STAT[0],  120,    0,    1,&TO_TEMP_1}, /* READ_REG  - ain  */\n"
              "   {&S_ADD_T_1,  16,&_MM_1_STAT[0],  130,    0,    1,&TO_TEMP_1}, /* WRITE_REG - aout */\n"
              "   {  (int *)0xFFFFFFFF, 0xFF,(unsigned int*) 0xFF, 0xFF, 0xFF, 0xFF}  /* End Table Marker */\n};\n\n");
    // In simulation the unused coil range is not dropped but kept as a row of zeros, so the
    // slave's remaining rows do not move up. The mark separates this table from the first one.
    const size_t mark = init().size();
    simulate_mode = 1;
    walk_modbus_m_modtables(block_tree_root);
    EXPECT_TRUE(has(init().substr(mark), "   {&S_ADD_T_1,  15,&_MM_1_STAT[0],    0,    0,    0,&TO_TEMP_1}, /* WRITE_DIG - dout */\n"
                            "   {&S_ADD_T_1,   2,&_MM_1_STAT[0],  110,"));
}

TEST_F(Modbus, MasterLooperNumbersAndWatchdogsWithTwoPorts) {
    block_rec& b = master_block("MM", "MM_1", 3);
    // Turns on the second port. Each slave then takes two looper numbers, so from 2 on port 1 gets
    // 2, 4 and 6, and port 2 gets 3, 5 and 7.
    gen_field(b, 2).value = "true";
    modbus_looper_count = 2;
    gen_modbus_m(b);
    // Six numbers consumed: the port-1 task gets the last slave's port-1 number 6.
    EXPECT_EQ(modbus_looper_count, 8);
    const std::string t = code();
    EXPECT_EQ(count(t, "   if (ModbusLooper[6] == _MM_1_Last_Looper1)\n"), 1);
    EXPECT_EQ(count(t, "   if (ModbusLooper[7] == _MM_1_Last_Looper2)\n"), 1);
    EXPECT_EQ(count(t, "_MM_1_Timer1 = REAL_ADD(_MM_1_Timer1," + rc(0.01) + ");\n"), 1);
    EXPECT_EQ(count(t, "_MM_1_Timer2 = REAL_ADD(_MM_1_Timer2," + rc(0.02) + ");\n"), 1);
    EXPECT_EQ(count(t, "ModbusLooper["), 4) << "only the numbers the tasks get are watched";
    // Every slave compares the one watchdog of each port with its own time-out.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(has(t, "REAL_GTR(_MM_1_Timer1, REAL_MUL(TIMEOUT_" + std::to_string(k) + "," + rc(2.0) + "))"));
        EXPECT_TRUE(has(t, "REAL_GTR(_MM_1_Timer2,TIMEOUT_" + std::to_string(k) + "))"));
        // The second port's status is the odd word of each pair: slave 1 reads index 1, slave 2
        // index 3 and slave 3 index 5.
        EXPECT_TRUE(has(t, joined("   if (_MM_1_STAT[", 2 * k - 1, "] == 23)\n      LINK_ERR_2 = TRUE;\n")));
    }
    EXPECT_EQ(count(rt_v_.text(), "int _MM_1_Last_Looper1;\n"), 1);
    EXPECT_EQ(count(hdr_.text(), "extern REAL _MM_1_Timer2;\n"), 1);

    // The port walk comes after gen_modbus_m because it passes on the looper numbers taken there:
    // 6 and 7 below, although the counter already stands at 8.
    walk_modbus_m_ports(block_tree_root, 0);
    const std::string s = init();
    // Both ports poll the same table and arrays. They differ in the port variable, the first
    // status word, the TRUE or FALSE that marks the first port, and the looper number.
    EXPECT_TRUE(has(s, "   modpoll(&mr_i[3],&MM_1ASCII_RTU,_MODBUS_READ,_BW_MM_1,_BR_MM_1,\n"
                       "           (unsigned short *)_AR_MM_1,(unsigned short *)_AW_MM_1,(struct modtable *)_MOD_TAB_MM_1,\n"
                       "          (int *)&_MM_1_STAT[0],           &RG_TIME,&TAB_CYCLE,TRUE,6,0);\n"));
    EXPECT_TRUE(has(s, "   modpoll(&mr_i[4],&MM_1ASCII_RTU,_MODBUS_READ,_BW_MM_1,_BR_MM_1,\n"
                       "           (unsigned short *)_AR_MM_1,(unsigned short *)_AW_MM_1,(struct modtable *)_MOD_TAB_MM_1,\n"
                       "           (int *)&_MM_1_STAT[1],           &RG_TIME,&TAB_CYCLE,FALSE,7,0);\n"));
    EXPECT_EQ(modbus_port_list_count, 2);
}

TEST_F(Modbus, MasterSlaveCodeReadsWritesAndLinks) {
    // Two slaves, so positions in the shared arrays have to run on: slave 2 starts at 1 for coils
    // and register writes, and at 2 for both kinds of read.
    block_rec& b = master_block("MM", "MM_1", 2, {.bw = 1, .br = 2, .ar = 2, .aw = 1});
    nested_member(b, 2, 24, 2, "AR_M_").value = "0.5";
    nested_member(b, 2, 26, 1, "AW_M_").producer = &producer_;
    nested_member(b, 2, 26, 1, "AW_M_").value = "AW_M_2_1";
    nested_member(b, 1, 18, 1, "BW_V_").value = "";
    gen_modbus_m(b);
    const std::string t = code();
    // Searching backwards from position 0 makes this a test that the code begins with the text:
    // the table timer advances by the 20 ms of the group and the lock is taken before anything
    // else.
    EXPECT_EQ(t.rfind("   RG_TIME = RG_TIME + 20;\n   disableComm(&ps);", 0), 0u);
    // The time-out is converted from seconds to whole milliseconds. Status 23 counts as a link
    // failure, and other nonzero values are kept as an error number, so one pass never reports
    // both for the same port.
    EXPECT_TRUE(has(t, "   S_ADD_T_2 = S_ADD_2;\n   TO_TEMP_2 = REAL_TRUNC(REAL_MUL(TIMEOUT_2," + rc(1000.0) + "));\n"
                       "   LINK_ERR_1 = FALSE;\n   ERR_NUM_1 = 0;\n   LINK_ERR_2 = FALSE;\n   ERR_NUM_2 = 0;\n"
                       "   if (_MM_1_STAT[2] == 23)\n      LINK_ERR_1 = TRUE;\n"
                       "   else if (_MM_1_STAT[2] != 0)\n      ERR_NUM_1 = _MM_1_STAT[2];\n"));
    // Coil 1 of slave 1 is not given: its position is skipped, not reused.
    EXPECT_FALSE(has(t, "_BW_MM_1[0] ="));
    EXPECT_TRUE(has(t, "     _BW_MM_1[1] = BW_V_2_1;\n"));
    // On a bad link the default also goes into the array, not only to the output, so that the old
    // reading does not come back before a new poll.
    EXPECT_TRUE(has(t, "   if (((L_ERR_1_2 == FALSE)\n     &&  (I_MOD_2 == FALSE)) )\n      {\n"
                       "      BR_V_2_1 = _BR_MM_1[2];\n      BR_V_2_2 = _BR_MM_1[3];\n      }\n   else\n      {\n"
                       "      _BR_MM_1[2] = BR_V_2_1 = BR_D_2_1;\n      _BR_MM_1[3] = BR_V_2_2 = BR_D_2_2;\n      }\n"));
    // Reading multiplies, so the default is divided before it is stored: with 0.5 a default of 10
    // is kept as 20. Read registers are limited as signed 16-bit values, while the write registers
    // checked next use the word limit.
    EXPECT_TRUE(has(t, "      AR_V_2_1 = REAL_FLOAT(_AR_MM_1[2]);\n      AR_V_2_2 = REAL_MUL(0.5,REAL_FLOAT(_AR_MM_1[3]));\n      }\n"
                       "   else\n      {\n      AR_V_2_1 = AR_D_2_1;\n      _AR_MM_1[2] = LIMIT_INT16(REAL_ROUND(AR_D_2_1));\n"
                       "      AR_V_2_2 = AR_D_2_2;\n      _AR_MM_1[3] = LIMIT_INT16(REAL_ROUND(REAL_DIV(AR_D_2_2,0.5)));\n      }\n"));
    EXPECT_TRUE(has(t, "   _AW_MM_1[1] = LIMIT_WORD16(REAL_ROUND(REAL_MUL(AW_M_2_1,AW_V_2_1)));\n"));
    // The second port is not enabled here, so its link error is set unconditionally instead of
    // following a status word.
    EXPECT_TRUE(has(t, "   if (LINK_ERR_1 == TRUE) \n      L_ERR_1_2 = TRUE;\n   else\n      L_ERR_1_2 = FALSE;\n"
                       "      L_ERR_2_2 = TRUE;\n"));
    // Errors latch: a new number overwrites the old one, but a pass without errors leaves flag and
    // number standing until the master's or the slave's reset clears them.
    EXPECT_TRUE(has(t, "   if ((M_RST == TRUE) || (E_RST_2 == TRUE))\n      {\n      E_ERR_1_2 = FALSE;\n"
                       "      E_NUM_1_2 = 0;\n      E_ERR_2_2 = FALSE;\n      E_NUM_2_2 = 0;\n      }\n   else\n      {\n"
                       "      if (ERR_NUM_1 != 0)\n         {\n         E_ERR_1_2 = TRUE;\n         E_NUM_1_2 = ERR_NUM_1;\n         }\n"
                       "      if (ERR_NUM_2 != 0)\n         {\n         E_ERR_2_2 = TRUE;\n         E_NUM_2_2 = ERR_NUM_2;\n         }\n      }\n"));
    // The release line is exactly 40 characters long with its newline, so finding it in the last
    // 40 proves that it ends the code and that no array access follows it.
    EXPECT_TRUE(t.size() > 40 && t.substr(t.size() - 40).find("   restoreComm(ps);  //release the lock\n") != std::string::npos);
    // The lengths are totals over both slaves: one coil and one register write each make 2, two
    // discrete reads each make 4.
    EXPECT_TRUE(has(ram_.text(), "QXBOOLEAN _BW_MM_1[2];\nQXBOOLEAN _BR_MM_1[4];\nshort _AW_MM_1[2];\n"));
    EXPECT_TRUE(has(rt_v_.text(), "short _AR_MM_1[4];\n"));
    EXPECT_TRUE(has(init(), "   _BR_MM_1[2] = BR_D_2_1;\n"));
    EXPECT_TRUE(has(init(), "   _AR_MM_1[3] = LIMIT_INT16(REAL_ROUND(REAL_DIV(AR_D_2_2,0.5)));\n"));
    // Address holders of constant numbers.
    EXPECT_TRUE(has(init(), "   MM_1_IP_12 = &MM_1_IP12;\n   MM_1_IP12 = 0;\n"));
    EXPECT_TRUE(has(init(), "   MM_1_S_PORT_2 = &MM_1_S_PORT2;\n   MM_1_S_PORT2 = 0;\n"));
    EXPECT_TRUE(has(hdr_.text(), "extern int *MM_1_S_PORT_2;\nextern int MM_1_S_PORT2;\n"));
}

TEST_F(Modbus, MasterWithoutCoilsOrBoard) {
    platform_flags.cpu_5200_family = 0;
    platform_flags.cpu_kind = 0;
    block_rec& b = master_block("MM", "MM_1", 1);
    slave_member(b, 1, "BW_ADD_").value = "";
    slave_member(b, 1, "AR_ADD_").value = "";
    gen_modbus_m(b);
    const std::string t = code();
    EXPECT_FALSE(has(t, "ModbusLooper"));
    // An array of length zero is not valid C, so an unused range still gets one element, and the
    // unused coil is held at 0.
    EXPECT_TRUE(has(t, "   _BW_MM_1[0] = 0;\n"));
    EXPECT_TRUE(has(ram_.text(), "QXBOOLEAN _BW_MM_1[1];\n"));
    EXPECT_TRUE(has(rt_v_.text(), "short _AR_MM_1[1];\n"));
    // The constant scan rate is set after the code pass because only the port walk is checked for
    // it. It is given in seconds and emitted in milliseconds, so 2.5 becomes 2500.
    gen_field(b, 1).value = "2.5";
    walk_modbus_m_ports(block_tree_root, 0);
    EXPECT_TRUE(has(init(), "(struct modtable *)_MOD_TAB_MM_1,\n           &RG_TIME,&TAB_CYCLE,TRUE,0,0);\n"));
    EXPECT_TRUE(has(init(), "   TAB_CYCLE = 2500;\n   RG_TIME = 0;\n"));
}

TEST_F(Modbus, MasterRefusals) {
    struct row {
        const char* what;
        std::function<void(block_rec&)> change;
        int code;
        const char* message;
    };
    // Most values lie just outside what is accepted, such as 256 for an address byte or text after
    // a digit. The port row also has to enable the second port, since the two ports are compared
    // only when both are used.
    const row rows[] = {
        {"same ports", [](block_rec& b) { gen_field(b, 2).value = "TRUE"; gen_field(b, 4).value = "mr_i[3]"; }, 2,
         "Error in MODBUS_M block MM - PORT_1 and PORT_2 cannot come from the same block."},
        {"read code", [](block_rec& b) { find_field_in_array(b.fields[9].instances, "BR_F_CODE_1")->value = "5"; }, 2,
         "MM.BR_F_CODE_1: must be a whole number from 1 to 2"},
        {"address text", [](block_rec& b) { find_field_in_array(b.fields[9].instances, "AW_ADD_1")->value = "4x"; }, 2,
         "MM.AW_ADD_1: must be a whole number from 0 to 65535"},
        {"ip byte", [](block_rec& b) { find_field_in_array(b.fields[9].instances, "S_IP_1_1")->value = "256"; }, 2,
         "MM.S_IP_1_1: must be a whole number from 0 to 255"},
    };
    for (const row& r : rows) {
        reset_block_tree();
        block_rec& b = master_block("MM", "MM_1", 1);
        r.change(b);
        // The three passes run in the order table, code, ports, and whichever notices the mistake
        // first ends the child. The parentheses keep the commas from being taken as macro
        // arguments.
        EXPECT_EXIT((console_to_stderr(), walk_modbus_m_modtables(block_tree_root), gen_modbus_m(b),
                     walk_modbus_m_ports(block_tree_root, 0)),
                    ::testing::ExitedWithCode(r.code), r.message)
            << r.what;
    }
}

TEST_F(Modbus, MasterSimulationEntries) {
    simulate_mode = 1;
    platform_flags.cpu_5200_family = 0;
    // Two slaves on two ports make four entries, ordered by port and then by slave: entries 0 and
    // 1 belong to the first port, 2 and 3 to the second.
    block_rec& b = master_block("MM", "MM_1", 2);
    gen_field(b, 2).value = "TRUE";
    gen_modbus_m(b);
    // gen_modbus_m has already written start-up defaults to this stream; the mark leaves them out
    // of the checks.
    const size_t mark = init().size();
    walk_modbus_m_ports(block_tree_root, 0);
    const std::string t = init().substr(mark);
    EXPECT_FALSE(has(t, "modpoll("));
    EXPECT_TRUE(has(t, "   ModPollSetup[0].dout=_BW_MM_1;\n   ModPollSetup[0].dout_offset=_MOD_TAB_MM_1[0].s_address;\n"));
    // Each slave occupies four table rows, so slave 2 starts at row 4 with its coils and has its
    // discrete reads in row 5. The second port's entries refer to the same rows, as there is one
    // table for both ports.
    EXPECT_TRUE(has(t, "   ModPollSetup[1].din=_BR_MM_1 + _MOD_TAB_MM_1[5].m_address;\n"));
    EXPECT_TRUE(has(t, "   ModPollSetup[1].din_length = _MOD_TAB_MM_1[5].count;\n"));
    EXPECT_TRUE(has(t, "   ModPollSetup[0].status = _MOD_TAB_MM_1[0].status;\n"));
    // The second port's entries name the second status word of their own slave.
    EXPECT_TRUE(has(t, "   ModPollSetup[2].status = &(_MOD_TAB_MM_1[0].status[1]);\n"));
    EXPECT_TRUE(has(t, "   ModPollSetup[3].status = &(_MOD_TAB_MM_1[4].status[1]);\n"));
    EXPECT_TRUE(has(t, "   strncpy(ModPollSetup[1].identifier,\"MM (Slave 2)\",51);\n"));
    EXPECT_TRUE(has(t, "   ModPollData[1].baseMasterNumber = 0;\n   ModPollData[1].portNumber = 0;\n"
                       "   ModPollData[1].repeatNumber = 1;\n   ModPollData[1].totalRepeats = 2;\n"
                       "   ModPollData[1].onlyRepeat = FALSE;\n"));
    // The base number is the first entry of the same port, so it is 2 for entry 3, and the repeat
    // number is the slave's place counted from 0 within that port.
    EXPECT_TRUE(has(t, "   ModPollData[3].baseMasterNumber = 2;\n   ModPollData[3].portNumber = 1;\n"
                       "   ModPollData[3].totalRepeats = 2;\n   ModPollData[3].repeatNumber = 1;\n"));
    EXPECT_EQ(modpoll_setup_count, 4);
}

}  // namespace
