// Storage slots, non-volatile rows, declarations, move routines and the references
// that inputs read across rate groups, on small hand-built trees.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/passes.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/storage.h"
#include "core/sys_info.h"
#include "core/settings.h"
#include "core/xref.h"

namespace {
const template_value v_rate = {"\"160\"", nullptr};
const template_value v_real = {"A", nullptr};
const template_value v_int = {"I", nullptr};
const template_value v_bool = {"B", nullptr};
const template_value v_timer = {"T", nullptr};
const template_value v_str = {"C", nullptr};

// The sixth member is the direction that make() reads back: '>' marks an output, '<' an input and
// '=' a computed field. The text after it holds letters such as N and T. f_par leaves it empty,
// which is why a '*' value on PAR gets neither storage nor a row.
const template_field f_rate = {nullptr, nullptr, "RATEGRP", "", 0, ":", "R", &v_rate, "", "", "!", 0, 0, nullptr};
const template_field f_out = {nullptr, nullptr, "OUT", "", 0, ">", "", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_in = {nullptr, nullptr, "IN", "", 0, "<", "NTCW", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_calc = {nullptr, nullptr, "CALC", "", 0, "=", "N", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_par = {nullptr, nullptr, "PAR", "", 0, ":", "", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_tout = {nullptr, nullptr, "TOUT", "", 0, ">", "", &v_timer, "", "", "", 0, 0, nullptr};
const template_field f_tin = {nullptr, nullptr, "TIN", "", 0, "<", "N", &v_timer, "", "", "", 0, 0, nullptr};
const template_field f_sout = {nullptr, nullptr, "SOUT", "", 0, ">", "", &v_str, "", "", "", 0, 0, nullptr};
const template_field f_sin = {nullptr, nullptr, "SIN", "", 0, "<", "N", &v_str, "", "", "", 0, 0, nullptr};
const template_field f_tpar = {nullptr, nullptr, "TPAR", "", 0, "<", "NT", &v_timer, "", "", "", 0, 0, nullptr};
const template_field f_bpar = {nullptr, nullptr, "BPAR", "", 0, "<", "NT", &v_bool, "", "", "", 0, 0, nullptr};
const template_field f_ipar = {nullptr, nullptr, "IPAR", "", 0, "<", "NT", &v_int, "", "", "", 0, 0, nullptr};
const template_field f_spar = {nullptr, nullptr, "SPAR", "", 0, "<", "NT", &v_str, "", "", "", 0, 0, nullptr};
const template_field f_lo_lim = {nullptr, nullptr, "LO_LIM", "", 0, ":", "", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_mw_r = {nullptr, nullptr, "MW_R_", "", 0, ">", "", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_mw_b = {nullptr, nullptr, "MW_B_", "", 0, ">", "", &v_bool, "", "", "", 0, 0, nullptr};
const template_field f_member = {nullptr, nullptr, "Y_", "", 0, ">", "", &v_int, "", "", "", 0, 0, nullptr};
// A repeat group has no value of its own; its last member points to f_member instead. The ladder
// test pushes the instances by hand, so three Y_ members can take three elements of mr_i.
const template_field f_group = {nullptr, nullptr, "RPT", "", 1, "", "", nullptr, "", "", "", 1, 9, &f_member};

const template_rec t_plain = {"A_NAME", "PROCESS", "", &f_rate, nullptr};
// The last member points at the properties entry of the named type. t_plain leaves it out and so
// gets the default, which makes it the neutral type for blocks whose type must not matter.
const template_rec t_sname = {"S_NAME", "PROCESS", "", &f_rate, nullptr, &type_properties("S_NAME")};
const template_rec t_ll = {"LL_VALUES", "LL", "", &f_rate, nullptr, &type_properties("LL_VALUES")};
const template_rec t_atune = {"A_TUNE", "TUNE", "", &f_rate, nullptr, &type_properties("A_TUNE")};

// Flushes and rewinds before reading, so the text is complete however much the passes have
// written, and a second call on the same stream returns the whole text again.
std::string read_all(FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// The death-test matcher reads only standard error, while the message of an ending run goes to the
// console. Call it inside the death-test statement, as the first half of a comma expression, so
// that only the child's standard output is redirected.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

// Fixture that gives each test an empty block tree, cleared tables and flags, and nine temporary
// output streams. Tests with a table of rows call SetUp and TearDown themselves for each row,
// inside the pair that gtest runs. Both must therefore stand being called twice in a row: SetUp on
// streams that are still open, TearDown on streams already closed.
class Storage : public ::testing::Test {
protected:
    // Holds the addresses of the global handles and not the handles themselves, so the loops in
    // SetUp and TearDown can close a stream and put a new one in its place.
    FILE** streams[9] = {&output_streams.tmp_hdr, &output_streams.tmp_ram,  &output_streams.tmp_ee,
                         &output_streams.tmp_rt_v, &output_streams.tmp_init, &output_streams.tmp_blk,
                         &output_streams.sym,      &output_streams.info,     &output_streams.working};

    void SetUp() override {
        reset_block_tree();
        reset_rategroup_table();
        reset_platform_flags();
        reset_storage_state();
        reset_sys_info();
        // Keeps the exit routine from waiting when a test drives the run into an error exit.
        autorun_mode = 1;
        simulate_mode = 0;
        ll_values_present = 0;
        app_base_name = "APP";
        // Whatever is open is closed first, because a test that loops over rows comes here again
        // with the previous set still in place. A file from tmpfile() vanishes when it is closed,
        // so nothing is left on disk.
        for (FILE** h : streams) {
            close_stream(h);
            *h = std::tmpfile();
        }
    }
    void TearDown() override {
        reset_storage_state();
        for (FILE** h : streams) close_stream(h);
        reset_block_tree();
        reset_rategroup_table();
        reset_platform_flags();
        simulate_mode = 0;
    }

    // Builds a field without attaching it to the block. A reference name is set for outputs, for
    // computed fields and for values that start with '*'. For example, "*RC_2_5" on field IN of
    // block B gets the refname B.IN, which is also the name its tune block must carry. A plain
    // input gets none.
    static field_rec make(block_rec* b, const template_field* tf, const std::string& value) {
        field_rec f;
        f.tfield = tf;
        f.owner = b;
        f.name = tf->name;
        f.value = value;
        const std::string dir = tf->direction;
        if (dir.find_first_of("=>") != std::string::npos || (!value.empty() && value[0] == '*'))
            f.refname = b->name + "." + f.name;
        return f;
    }
    // Puts a block into the tree with RATEGRP as its first field, so fields pushed by a test start
    // at index 1. The group that counts here is the number in rategroup; the field text is "160"
    // for each block, whatever its group.
    static block_rec* add(const std::string& name, int rg, const template_rec* t = &t_plain) {
        block_rec* b = insert_block(name);
        b->tmpl = t;
        b->rategroup = rg;
        b->fields.push_back(make(b, &f_rate, "\"160\""));
        return b;
    }
    // Returns a reference into the block's field list. Use it before pushing another field onto
    // the same block, since a further push may move the fields.
    static field_rec& push(block_rec* b, const template_field* tf, const std::string& value) {
        b->fields.push_back(make(b, tf, value));
        return b->fields.back();
    }
    // The result of the lookup is dereferenced unchecked, so the field has to exist on the block.
    static field_rec& fld(block_rec* b, const std::string& name) { return *find_field_in_array(b->fields, name); }

    // The three storage passes, as the main flow runs them, on the tree built so far.
    static void run_passes() {
        // The lists are built from the tree as it stands, so blocks have to be added before this
        // point. The storage passes then follow in their fixed order, starting from a cleared
        // cross-rate table.
        build_rglists();
        init_qxspl_blk_mem();
        reset_cross_rate_table();
        do_rgexec_output_dcl();
        block_memallocation();
    }
    std::string out(FILE* f) { return read_all(f); }
};

// Sends one field at a time straight to do_fld_output_dcl for group 3 and checks four effects
// together: the slot, the rewritten value text, the row counts and the saved original. Take CALC
// with RC_2_5 and no producer: it gets slot 0, its value becomes mr_r[0], RC_2_5 moves to
// saved_value, and one non-volatile row is counted. With a producer the same field stays as it
// was.
TEST_F(Storage, WhichFieldsGetStorageAndNonVolatileRows) {
    struct row {
        const template_field* tf;
        const char* value;
        bool with_producer;
        bool stored;
        bool ee_row;
        const char* ref;  // expected value text afterwards
    };
    // Where no storage is expected, the last column repeats the input text, so the row also proves
    // that the value was left alone.
    const row rows[] = {
        {&f_out, "", false, true, false, "mr_r[0]"},                // output, no initial value
        {&f_calc, "RC_2_5", false, true, true, "mr_r[0]"},          // computed, unconnected: stored with its value
        {&f_calc, "RC_2_5", true, false, false, "RC_2_5"},          // computed and connected: nothing
        {&f_in, "RC_1_0", false, false, false, "RC_1_0"},           // literal input: nothing
        {&f_in, "qxspl", false, true, false, "mr_r[0]"},            // bound to a process variable, any case
        {&f_in, "EXTERN", false, true, false, "mr_r[0]"},
        {&f_par, "*RC_1_0", false, false, false, "*RC_1_0"},        // a '*' needs a tunable template field
        {&f_in, "$mp RC_1_0", false, true, false, "mr_r[0]"},       // '$': storage without a row
        {&f_in, "*", false, false, false, "*"},                     // a lone marker is no tunable
    };
    for (const row& r : rows) {
        SetUp();
        block_rec* b = add("B", 3);
        field_rec& f = push(b, r.tf, r.value);
        // Stands in for a connected source. Only its address matters, and it has to outlive the
        // checks of this row.
        field_rec other;
        if (r.with_producer) f.producer = &other;
        init_qxspl_blk_mem();
        do_fld_output_dcl(3, f, true);
        // slots is indexed by rate group and -1 means no storage. Each row starts from a reset
        // state with one field, so a stored field can only get element 0.
        EXPECT_EQ(f.slots[3], r.stored ? 0 : -1) << r.tf->name << " " << r.value;
        EXPECT_EQ(f.value, r.ref) << r.tf->name << " " << r.value;
        EXPECT_EQ(ee_row_count[vk_real], r.ee_row ? 1 : 0) << r.value;
        EXPECT_EQ(eeinittab_rows, r.ee_row ? 1 : 0) << r.value;
        if (r.stored) {
            // A stored field without a source becomes its own producer. The original text has to
            // be saved because value now holds the reference to the storage element.
            EXPECT_EQ(f.producer, &f);
            EXPECT_TRUE(f.has_saved_value);
            EXPECT_EQ(f.saved_value, r.value);
            EXPECT_EQ(storage_stats.total, 1);
        }
        const std::string init = out(output_streams.tmp_init);
        EXPECT_EQ(has(init, "(char *)&mr_r[0]},"), r.ee_row) << init;
        TearDown();
    }
}

// Follows one tunable of each of the five kinds through all passes: the '*' is dropped from the
// saved value, the tune block named after block and field receives a mark, and a row appears in
// the non-volatile tables. Where the mark goes depends on the kind, so the two loops below check
// both places and also that the other place stays untouched.
TEST_F(Storage, TunablesAreMarkedOnTheirTuneBlocksAndGiveRowsByKind) {
    block_rec* b = add("B", 3);
    push(b, &f_in, "*" + rclookup(2.5));
    // The padding after the '*' matters to the comparison further down, which expects the same
    // right-aligned text inside the braces of the timer row.
    push(b, &f_tpar, "*         5");
    push(b, &f_bpar, "*TRUE");
    push(b, &f_ipar, "*7");
    block_rec* s = add("S", 3, &t_sname);
    push(s, &f_spar, "*\"abc\"");
    for (const char* n : {"B.IN", "B.TPAR", "B.BPAR", "B.IPAR", "S.SPAR"}) {
        block_rec* t = add(n, 0, &t_atune);
        // Drops the RATEGRP field that add() always puts first, so LO_LIM becomes fields[0], the
        // field on which the mark is expected.
        t->fields.clear();
        push(t, &f_lo_lim, "RC_0_0");
    }
    run_passes();

    for (const char* n : {"IN", "TPAR", "BPAR", "IPAR"}) EXPECT_TRUE(field_is_tunable(fld(b, n))) << n;
    EXPECT_EQ(fld(b, "IN").saved_value, rclookup(2.5));
    EXPECT_EQ(fld(b, "IN").value, "mr_r[0]");
    // Analog, timer and integer tunables: the tune block's first field carries the mark.
    for (const char* n : {"B.IN", "B.TPAR", "B.IPAR"}) {
        // Each of these three is the first tunable of its own kind, so the code beside the mark is
        // 0 for all of them.
        block_rec* t = find_block(block_tree_root, n);
        EXPECT_EQ(t->fields[0].storage_kind, k_tune_mark) << n;
        EXPECT_EQ(t->fields[0].storage_code, 0) << n;
        EXPECT_EQ(t->work[0], 0) << n;
    }
    // Booleans and strings of the listed types: the work words.
    for (const char* n : {"B.BPAR", "S.SPAR"}) {
        block_rec* t = find_block(block_tree_root, n);
        EXPECT_EQ(t->work[0], k_tune_mark) << n;
        EXPECT_EQ(t->work[1], 0) << n;
        EXPECT_EQ(t->fields[0].storage_kind, 0) << n;
    }
    const std::string init = out(output_streams.tmp_init);
    // A row links three places: the initial value in the _uv array, the non-volatile copy in the
    // _ee array and the running element in mr_. The leading number tells the kinds apart, here 0
    // for REAL, 3 for QXTIMER and 4 for STRNG.
    EXPECT_TRUE(has(init, " {0, (char *)&_uvREAL[0], (char *)&_eeREAL[0], (char *)&mr_r[0]},\n")) << init;
    EXPECT_TRUE(has(init, " {3, (char *)&_uvQXTIMER[0], (char *)&_eeQXTIMER[0], (char *)&mr_t[0]},\n"));
    EXPECT_TRUE(has(init, " {4, (char *)&_uvSTRNG[0], (char *)&_eeSTRNG[0], (char *)&mr_c[0]},\n"));
    const std::string ee = out(output_streams.tmp_ee);
    EXPECT_TRUE(has(ee, "const REAL _uvREAL[_NUM_EEREAL] = {\n  " + rc_fixed_text(2.5) + "\n};\n")) << ee;
    // A timer row is a whole struct: seconds, microseconds 0.
    EXPECT_TRUE(has(ee, "const QXTIMER _uvQXTIMER[_NUM_EEQXTIMER] = {\n  {         5}\n};\n")) << ee;
    EXPECT_TRUE(has(ee, "const QXBOOLEAN _uvQXBOOLEAN[_NUM_EEQXBOOLEAN] = {\n  TRUE\n};\n"));
    EXPECT_TRUE(has(ee, "const STRNG _uvSTRNG[_NUM_EESTRNG] = {\n  \"abc\"\n};\n"));
    // Two more than the number of rows: five tunables give 7, and the test on an empty tree gets
    // 2.
    EXPECT_TRUE(has(out(output_streams.tmp_hdr), "#define _SIZE_EETAB  7\n"));
}

// A '*' value needs a block with the field's reference name. With B.IN missing, the run has to end
// with code 2 and name the field.
TEST_F(Storage, TunableWithoutTuneBlockEndsTheRun) {
    // A forked child would remove the run's section directory on its way out.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    block_rec* b = add("B", 3);
    push(b, &f_in, "*RC_2_5");
    EXPECT_EXIT((console_to_stderr(), run_passes()), ::testing::ExitedWithCode(2), "B.IN has no tune block");
}

// Runs the passes on a tree without blocks. The generated C still has to declare each array with a
// legal size, so empty kinds get one element and a filler initialiser, while the symbol listing
// goes on reporting 0 for the mr_ kinds.
TEST_F(Storage, EmptyKindsGetOneElementArraysAndFillerRows) {
    run_passes();
    const std::string hdr = out(output_streams.tmp_hdr), ram = out(output_streams.tmp_ram),
                      rtv = out(output_streams.tmp_rt_v), init = out(output_streams.tmp_init),
                      ee = out(output_streams.tmp_ee), sym = out(output_streams.sym);
    // Analog storage is preset with the configured initial value, so the expected lines use the
    // constant name of real_init_value and not a fixed literal.
    const std::string ival = rclookup(real_init_value);
    for (const char* l : {"extern REAL    mr_r[];\n", "extern int NUM_mr_r;\n", "extern struct time_event mr_t[1];\n",
                          "extern STRNG mr_c[1];\n", "extern REAL    up_r[1];\n", "#define NUM_up_r 1\n",
                          "#define NUM_dn_c 1\n", "#define _SIZE_EETAB  2\n", "#define _NUM_EEREAL  1\n",
                          "#define _NUM_CALSTRNG  0\n", "extern int NUM_mw_real;\n", "extern REAL mw_r[1];\n",
                          "extern void init_blk_ram(void);\n"})
        EXPECT_TRUE(has(hdr, l)) << l;
    for (const char* l : {"int NUM_mr_r=1;\n", "int NUM_mr_c=1;\n", "int NUM_mw_bool = 1;\n"})
        EXPECT_TRUE(has(ram, l)) << l;
    EXPECT_FALSE(has(ram, "_NumEEREAL")) << "only on the 5200 family or in a simulation build";
    for (const char* l : {"REAL mr_r[1];\n", "STRNG mr_c[1];\n", "REAL up_r[1];\n", "QXBOOLEAN mw_b[1];\n"})
        EXPECT_TRUE(has(rtv, l)) << l;
    // With nothing stored in mr_r its initialising call is left out. The calls for up_r, dn_r and
    // mw_r are written all the same, with a count of 0 for up_r and 1 for the other two.
    EXPECT_FALSE(has(init, "init_REAL_mem(mr_r"));
    EXPECT_FALSE(has(init, "NUM_mr_i"));
    EXPECT_TRUE(has(init, "   init_REAL_mem(up_r, 0, " + ival + ");\n")) << init;
    EXPECT_TRUE(has(init, "   init_REAL_mem(dn_r, 1, " + ival + ");\n"));
    EXPECT_TRUE(has(init, "   zero_mem((char *)up_t, sizeof(struct time_event)*NUM_up_t);\n"));
    EXPECT_TRUE(has(init, "   init_REAL_mem(mw_r, 1, " + ival + ");\n"));
    // The row with -1 and three null pointers closes the table, so it is there even when no
    // tunable comes before it.
    EXPECT_TRUE(has(init, " {-1, (char *)NULL, (char *)NULL, (char *)NULL}\n};\n"));
    // Filler values stand at the start of the line, whereas real rows are indented by two spaces.
    // The two cases can therefore be told apart in the text.
    EXPECT_TRUE(has(ee, "const REAL _uvREAL[_NUM_EEREAL] = {\n" + rc_fixed_text(0.0) + "\n};\n")) << ee;
    EXPECT_TRUE(has(ee, "const STRNG _uvSTRNG[_NUM_EESTRNG] = {\n\"\"\n};\n"));
    EXPECT_TRUE(has(ee, "STRNG _eeSTRNG[_NUM_EESTRNG] = {\"\"};\n"));
    EXPECT_TRUE(has(sym, "$ Moe value array sizes:\n   mr_b count = 0\n   mr_r count = 0\n")) << sym;
    EXPECT_TRUE(has(sym, "   mw_r count = 1\n   mw_i count = 1\n   mr_c count = 0\n# End of MOE value array sizes.\n"));
    EXPECT_EQ(slowest_active_rg, 9);
    EXPECT_EQ(fastest_active_rg, 3);
}

// Memory words count from 1 for each kind: the two MW_R_ fields become mw_r[1] and mw_r[2], and
// the first MW_B_ is mw_b[1] again. Element 0 stays unused, so two REAL words need an array of 3.
// Ordinary storage counts from 0, so the third member of the repeat group gets mr_i[2].
TEST_F(Storage, LadderMemoryWordsStartAtOneAndRepeatGroupsAreWalked) {
    block_rec* ll = add("LLV", 2, &t_ll);
    push(ll, &f_mw_r, "");
    push(ll, &f_mw_r, "");
    push(ll, &f_mw_b, "");
    block_rec* g = add("G", 3);
    field_rec grp = make(g, &f_group, "");
    for (int i = 1; i <= 3; ++i) {
        field_rec m = make(g, &f_member, "");
        m.name = "Y_" + std::to_string(i);
        // make() built the reference name from the template's bare Y_, so it has to be set again
        // after the member gets its number.
        m.refname = "G." + m.name;
        grp.instances.push_back(m);
    }
    g->fields.push_back(grp);
    run_passes();
    EXPECT_EQ(ll->fields[1].value, "mw_r[1]");
    EXPECT_EQ(ll->fields[2].value, "mw_r[2]");
    EXPECT_EQ(ll->fields[3].value, "mw_b[1]");
    EXPECT_EQ(g->fields[1].instances[2].value, "mr_i[2]");
    // The total of 3 comes from the group members Y_1 to Y_3 alone; the three ladder words are
    // left out.
    EXPECT_EQ(storage_stats.total, 3) << "memory words are not output fields";
    const std::string hdr = out(output_streams.tmp_hdr);
    EXPECT_TRUE(has(hdr, "extern REAL mw_r[3];\n"));
    EXPECT_TRUE(has(out(output_streams.tmp_ram), "int NUM_mw_real = 3;\n"));
    const std::string sym = out(output_streams.sym);
    EXPECT_TRUE(has(sym, "# Memory allocations for Rate Group _RLL\n  mw_r[1]    LLV.MW_R_\n")) << sym;
    // Group 0 is listed without field lines.
    EXPECT_TRUE(has(sym, "# Memory allocations for Rate Group _RNone\n# End of Memory allocations for Rate Group _RNone\n"));
}

// A higher group number means a faster group, so the slowest is the minimum and the fastest the
// maximum: groups 5 and 6 give 5 and 6. Only groups 3 to 9 take part. With none of them in use, as
// for {2, 1, 0} or no blocks, the result is 9 and 3, so slowest then exceeds fastest.
TEST_F(Storage, GroupExtremes) {
    struct row {
        std::vector<int> groups;
        int slowest, fastest;
    } rows[] = {{{}, 9, 3}, {{8, 3}, 3, 8}, {{9}, 9, 9}, {{5, 6}, 5, 6}, {{2, 1, 0}, 9, 3}};
    for (const row& r : rows) {
        SetUp();
        int i = 0;
        // Each block needs a name of its own; the counter gives B0, B1 and so on.
        for (int g : r.groups) add(std::string("B").append(std::to_string(i++)), g);
        build_rglists();
        set_group_extremes();
        EXPECT_EQ(slowest_active_rg, r.slowest);
        EXPECT_EQ(fastest_active_rg, r.fastest);
        TearDown();
    }
}

// Producer P in 5 ms read by two 40 ms blocks and one 160 ms block; Q in 160 ms read by
// a 5 ms block; L in the ladder-logic group read by a 10 ms block; N without a group.
class CrossGroups : public Storage {
protected:
    block_rec *p, *q, *l, *n, *r40a, *r40b, *r160, *r5, *r10, *rn;
    // Builds the tree and runs the passes at once, so tests can only look at results. The
    // producers' own REAL elements used below are mr_r[0] for P.OUT, mr_r[1] for Q.OUT and mr_r[2]
    // for L.OUT.
    void build() {
        p = add("P", 8);
        push(p, &f_out, "");
        push(p, &f_tout, "");
        push(p, &f_sout, "");
        q = add("Q", 3);
        push(q, &f_out, "");
        l = add("L", 2);
        push(l, &f_out, "");
        n = add("N", 0);
        push(n, &f_out, "");
        r40a = add("R40A", 5);
        push(r40a, &f_in, "P.OUT");
        push(r40a, &f_tin, "P.TOUT");
        push(r40a, &f_sin, "P.SOUT");
        r40b = add("R40B", 5);
        push(r40b, &f_in, "P.OUT");
        r160 = add("R160", 3);
        push(r160, &f_in, "P.OUT");
        r5 = add("R5", 8);
        push(r5, &f_in, "Q.OUT");
        r10 = add("R10", 7);
        push(r10, &f_in, "L.OUT");
        rn = add("RN", 0);
        push(rn, &f_in, "P.OUT");
        run_passes();
    }
};

// Checks that an input's text is replaced by the element it has to read, according to the groups
// of producer and reader. P.OUT in group 8 is read in groups 5 and 3, so it needs dn_r[0] and
// dn_r[1]. Both readers in group 5 share the first, because a slot belongs to a producer and a
// reading group, not to a single input.
TEST_F(CrossGroups, InputsReadTheCopyOfTheirGroup) {
    build();
    const struct {
        block_rec* const* block;
        const char* field;
        const char* value;
    } rows[] = {
        {&r40a, "IN", "dn_r[0]"},  // one dn_ slot per reading group ...
        {&r40b, "IN", "dn_r[0]"},  // ... shared by every reader of that group
        {&r160, "IN", "dn_r[1]"},
        {&r40a, "TIN", "dn_t[0]"}, {&r40a, "SIN", "dn_c[0]"},
        {&r5, "IN", "up_r[0]"},    // a faster reader: the up_ copy for its group
        {&r10, "IN", "mr_r[2]"},   // a ladder-logic producer: its own element
        {&rn, "IN", "mr_r[0]"},    // a reader without a group: the producer's element
    };
    for (const auto& r : rows) EXPECT_EQ(fld(*r.block, r.field).value, r.value) << (*r.block)->name << "." << r.field;
    // On the producer, slots is indexed by the reading group and holds the index of the copy, in
    // dn_ for a slower reader and in up_ for a faster one.
    EXPECT_EQ(fld(p, "OUT").slots[5], 0);
    EXPECT_EQ(fld(p, "OUT").slots[3], 1);
    EXPECT_EQ(fld(q, "OUT").slots[8], 0);
    EXPECT_EQ(fld(l, "OUT").slots[7], 1) << "the copy is still made";
    EXPECT_EQ(download_total[vk_real], 2);
    EXPECT_EQ(upload_total[vk_real], 2);
    EXPECT_EQ(fastest_active_rg, 8);
    EXPECT_EQ(slowest_active_rg, 3);
    // The faster group is the first index and the slower one the second, whichever way the value
    // travels. Entry [8][3] therefore covers both P.OUT going down to R160 and Q.OUT going up to
    // R5.
    for (int z = 0; z < 10; ++z)
        for (int y = 0; y < 10; ++y) {
            const bool set = (z == 8 && (y == 5 || y == 3)) || (z == 7 && y == 2);
            EXPECT_EQ(move_table[z][y] != 0, set) << z << "," << y;
        }
}

// Checks the generated text for the copies above. REAL values are copied by assignment, timers
// member by member and strings with strcpy. Each pair of groups with copies gets one routine and
// one scheduling flag.
TEST_F(CrossGroups, MoveRoutinesAndFlags) {
    build();
    const std::string blk = out(output_streams.tmp_blk), hdr = out(output_streams.tmp_hdr),
                      rtv = out(output_streams.tmp_rt_v), init = out(output_streams.tmp_init);
    EXPECT_TRUE(has(blk,
                    "\nvoid _R5_R40_move_vals()\n/* Make up and down value moves between _R5 and _R40 rate groups.*/\n{\n"
                    "  dn_r[0] = mr_r[0];\n  dn_t[0].sec = mr_t[0].sec;\n  dn_t[0].Usec = mr_t[0].Usec;\n"
                    "  strcpy(dn_c[0],mr_c[0]);\n}\n\n"))
        << blk;
    // The copy for a faster reader is written in the routine of the slower producer's pair.
    EXPECT_TRUE(has(blk, "\nvoid _R5_R160_move_vals()\n/* Make up and down value moves between _R5 and _R160 rate "
                         "groups.*/\n{\n  dn_r[1] = mr_r[0];\n  up_r[0] = mr_r[1];\n}\n\n"));
    EXPECT_TRUE(has(blk, "{\n  up_r[1] = mr_r[2];\n}\n")) << "_R10_RLL_move_vals";
    EXPECT_FALSE(has(blk, "_R5_R80_move_vals")) << "a pair without copies has no body";
    EXPECT_TRUE(has(blk, "\n    /*** DOWNLOAD:   2 REAL   1 QXTIMER   1 STRNG ***/\n"
                         "\n    /*** UPLOAD:   2 REAL ***/\n\n\n"))
        << blk;
    // A routine is declared even for the pair _R5 and _R80, which has no body, but a scheduling
    // flag exists only where something is copied.
    for (const char* l : {"extern void _R5_R80_move_vals();\n", "extern void _R5_R40_move_vals();\n",
                          "extern QXBOOLEAN sched_move_R5_R40;\n", "extern QXBOOLEAN sched_move_R10_RLL;\n"})
        EXPECT_TRUE(has(hdr, l)) << l;
    EXPECT_FALSE(has(hdr, "sched_move_R5_R80"));
    EXPECT_TRUE(has(rtv, "QXBOOLEAN sched_move_R5_R160;\n"));
    EXPECT_TRUE(has(rtv, "QXBOOLEAN sched_move_R10_RLL;\n"));
    // init_blk_ram clears the flags of the pairs between 9 and 3 only.
    EXPECT_TRUE(has(init, "{\n   sched_move_R5_R40 = FALSE;\n   sched_move_R5_R160 = FALSE;\n   _SYS_INFO_S_PWD = FALSE;\n"))
        << init;
    EXPECT_FALSE(has(init, "sched_move_R10_RLL = FALSE"));
    // Group 8 is the fastest one in this tree; no clock lines are expected for group 9.
    EXPECT_TRUE(has(init, "   _SYS_INFO_TS_CLOCK_8.sec = 0;\n   _SYS_INFO_TS_CLOCK_8.Usec = 0;\n"));
    EXPECT_FALSE(has(init, "_SYS_INFO_TS_CLOCK_9"));
}

// Runs the same empty tree through three builds: a plain controller, the 5200 family and a
// simulation. Each expectation compares presence with a condition, so it also fails when a text
// turns up in a build where it does not belong.
TEST_F(Storage, ConfigurationsPlaceDateBaselineAndRowCounts) {
    struct row {
        int cpu;        // 0 none, 1 5200 family
        bool simulate;
    } rows[] = {{0, false}, {1, false}, {0, true}};
    for (const row& r : rows) {
        SetUp();
        platform_flags.cpu_5200_family = r.cpu;
        simulate_mode = r.simulate;
        run_passes();
        const std::string hdr = out(output_streams.tmp_hdr), ram = out(output_streams.tmp_ram),
                          rtv = out(output_streams.tmp_rt_v), ee = out(output_streams.tmp_ee);
        // 28 bytes everywhere; the file differs.
        EXPECT_EQ(has(rtv, "const char _uvMOEDATE[28] =\n   {\n   \""), !r.simulate);
        EXPECT_EQ(has(ee, "const char _uvMOEDATE[28] =\n   {\n   \""), r.simulate);
        EXPECT_EQ(has(rtv, "int _SysBaselineVal = "), r.cpu == 1);
        // The count constants are written for two reasons, the 5200 family or a simulation, and
        // are absent only in the plain build.
        EXPECT_EQ(has(ram, "const int _NumEEREAL = 1;\nconst int _NumCALREAL = 0;\n"), r.cpu == 1 || r.simulate);
        EXPECT_EQ(has(hdr, "extern QXOS_SEMAPHORE app_inited;\n"), !r.simulate);
        // The calibration count is 0 on an empty tree, so the extra element keeps the simulation's
        // array from having size zero.
        EXPECT_EQ(has(hdr, "extern REAL _eeCalREAL[_NUM_CALREAL+1];\n"), r.simulate);
        EXPECT_EQ(has(ee, "REAL _eeREAL[_NUM_EEREAL+1] = {0};\n"), r.simulate);
        EXPECT_EQ(has(rtv, "#pragma bss_seg(\".StateData\");\n"), r.simulate);
        EXPECT_TRUE(has(ee, "const char uvAppName[] = {\"APP\"};\n"));
        TearDown();
    }
}

// The name starts after the last '/', and a quote stays as it is in uv_app_name but is escaped in
// the generated C string. A name of 100 characters is one over the limit of 99 and ends the run.
TEST_F(Storage, ApplicationNameIsCutAtThePathAndLimited) {
    app_base_name = "dir/sub/MY\"APP";
    init_qxspl_blk_mem();
    EXPECT_EQ(uv_app_name, "MY\"APP");
    EXPECT_TRUE(has(out(output_streams.tmp_ee), "const char uvAppName[] = {\"MY\\\"APP\"};\n"));
    // In this style the child starts the test again from the top, so the first half of the test
    // runs there too before the exit is reached.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    app_base_name = std::string(100, 'A');
    EXPECT_EXIT((console_to_stderr(), init_qxspl_blk_mem()), ::testing::ExitedWithCode(2), "longer than 99");
}

// Both conditions are needed: the owner must be a ladder-values block and the field a memory word.
// Field b fails on the field and c on the owner. The records live on the stack and never enter the
// tree.
TEST(StorageHelpers, IsLadderMemoryWord) {
    block_rec ll;
    ll.tmpl = &t_ll;
    block_rec other;
    other.tmpl = &t_plain;
    field_rec a;
    a.owner = &ll;
    a.tfield = &f_mw_r;
    field_rec b = a;
    b.tfield = &f_out;
    field_rec c = a;
    c.owner = &other;
    EXPECT_TRUE(is_ll_mw_val(&a));
    EXPECT_FALSE(is_ll_mw_val(&b));
    EXPECT_FALSE(is_ll_mw_val(&c));
    // A null pointer gives false and a message, so standard error is captured around the call to
    // compare the text exactly.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(is_ll_mw_val(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error, unexpected NULL value in is_ll_mw_val()\n");
}
}  // namespace
