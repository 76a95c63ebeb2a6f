// Generated text of the C_FUNCTION and MATLAB blocks, the user file table and the
// model table, on blocks made from the library's templates.
#include <gtest/gtest.h>
#include <unistd.h>

#include "gen_fixture.h"

#include <deque>
#include <string>

#include "blocks/blk_usercode.h"
#include "toolchain/build_driver.h"
#include "core/platform_flags.h"
#include "generators.h"

namespace {
// Death tests match standard error only. Called inside the child process, this sends the messages
// printed on standard output there too.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

// Fixture for the two block types that bring in outside code. make() builds a block from marked
// field texts, gen() runs its generator, and the tests check the captured text as well as the
// global tables user_c_files and matlab_models. Those tables last beyond a block, so they are
// emptied before and after each test.
class BlkUsercode : public gen_fixture {
protected:
    BlkUsercode() : gen_fixture({.streams = s_code | s_hdr | s_rt_v | s_rtx}) {}
    void SetUp() override {
        gen_fixture::SetUp();
        output_streams.ld = ld_.file();
        reset_usercode_tables();
    }
    void TearDown() override {
        // ld_ dies with the fixture, so the global stream must not go on pointing at its file.
        output_streams.ld = nullptr;
        reset_usercode_tables();
        reset_platform_flags();
        gen_fixture::TearDown();
    }
    // Selects the MPC5200 family, the platform on which these tests expect MATLAB blocks to be
    // accepted. TearDown undoes it through reset_platform_flags().
    void calvex() {
        platform_flags.cpu_5200_family = 1;
        platform_flags.cpu_kind = 2;
    }

    // A block of `type` in group "10": `values` gives fields their text, `groups` the
    // members of each repeat group's instances in template order; a text starting
    // with '@' is connected; outputs not given read "s_<NAME>".
    block_rec& make(const char* type, const field_values& values, const std::vector<field_instances>& groups) {
        block_rec& b = blocks_.emplace_back();
        b.name = std::string(type) + "_BLK";
        b.cname = "C1";
        field_values v = values;
        // emplace() leaves an existing entry alone, so these are defaults only: a test that passes
        // B_ENABLE as FALSE keeps its value.
        v.emplace("RATEGRP", "\"10\"");
        v.emplace("B_ENABLE", "TRUE");
        add_marked_fields(b, type, v, groups, producer_, true);
        return b;
    }
    void gen(block_rec& b) { ASSERT_TRUE(generate_block(b.tmpl->name, b, code_pass::groups)) << b.tmpl->name; }

    captured ld_;
    std::deque<block_rec> blocks_;
    // A single producer serves all connected inputs. It is a member so that it lives as long as
    // the blocks that refer to it.
    field_rec producer_;
};

// ---- C_FUNCTION ----------------------------------------------------------------------

const std::vector<field_instances> k_call_groups = {
    {{{"A_IN_", "0.0"}}, {{"A_IN_", "@mr_r[1]"}}},  // two analog inputs: both passed
    {{{"I_IN_", "0"}}},                              // one integer input of constant 0: none
    {{{"B_IN_", "TRUE"}}},                           // one boolean input, TRUE reads as 0: none
    {{{"A_OUT_", "mr_r[2]"}}},
    {{{"I_OUT_", "mr_i[3]"}}},
    {{{"B_OUT_", "mr_b[4]"}}, {{"B_OUT_", "mr_b[5]"}}},
};

TEST_F(BlkUsercode, CFunctionCallsItsFunctionWithValuesAndAddresses) {
    calvex();
    gen(make("C_FUNCTION", {{"FILE", "\"USER.C\""}, {"FUNCT", "\"user_fn\""}}, k_call_groups));
    // Inputs are passed by value and outputs by address. The lone integer 0 and the lone boolean
    // that reads as 0 are dropped, which leaves six arguments, and the declaration must list the
    // same six in the same order.
    EXPECT_EQ(code_.text(), "   user_fn(0.0,mr_r[1],&mr_r[2],&mr_i[3],&mr_b[4],&mr_b[5]);");
    EXPECT_EQ(hdr_.text(), "extern void user_fn(double ,double ,REAL *,int *,QXBOOLEAN*,QXBOOLEAN *);\n");
    // The linker list names the compiled object, while the table below keeps the source name
    // without its quotes.
    EXPECT_EQ(ld_.text(), "USER.o\n");
    EXPECT_EQ(user_c_files, std::vector<std::string>{"USER.C"});
}

// Only the linker list drops repeats. The table gains one entry per block, so two blocks with
// USER.C give two entries but one USER.o line. For a file in two spellings, the first one, User.C,
// decides the linker's text.
TEST_F(BlkUsercode, CFunctionFilesReachTheTableAndTheLinkerOnce) {
    const struct {
        const char* name;
        bool calvex;
        std::vector<const char*> files;
        std::string ld;
    } rows[] = {
        {"a repeated source", true, {"\"USER.C\"", "\"USER.C\""}, "USER.o\n"},
        {"an object on the MPC5200 family", true, {"\"LIB.OBJ\""}, "LIB.o\n"},
        {"an object elsewhere", false, {"\"LIB.OBJ\""}, "LIB.OBJ\n"},
        {"a source elsewhere: its compiled object", false, {"\"USER.C\"", "\"OTHER.C\""}, "USER.o\nOTHER.o\n"},
        // File names are case-blind: a lower-case source is a source, and one file
        // spelled twice is linked once.
        {"a lower-case source elsewhere", false, {"\"user.c\""}, "user.o\n"},
        {"one source in two spellings", false, {"\"User.C\"", "\"USER.c\""}, "User.o\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        captured ld;
        output_streams.ld = ld.file();
        reset_usercode_tables();
        // The flags set by an earlier row have to go before this row chooses its platform.
        reset_platform_flags();
        if (r.calvex) calvex();
        std::vector<std::string> expected;
        for (const char* f : r.files) {
            gen(make("C_FUNCTION", {{"FILE", f}, {"FUNCT", "\"fn\""}}, k_call_groups));
            // Strips the surrounding quotes: the 8 characters of "USER.C" with quotes become the 6
            // without.
            expected.push_back(std::string(f).substr(1, std::string(f).size() - 2));
        }
        EXPECT_EQ(ld.text(), r.ld);
        EXPECT_EQ(user_c_files, expected);
    }
}

TEST_F(BlkUsercode, CFunctionDisabledRecordsNothing) {
    gen(make("C_FUNCTION", {{"B_ENABLE", "FALSE"}, {"FILE", "\"USER.C\""}, {"FUNCT", "\"fn\""}}, k_call_groups));
    EXPECT_EQ(code_.text() + hdr_.text() + ld_.text(), "");
    EXPECT_TRUE(user_c_files.empty());
}

// Both texts end up in the output: FUNCT in the call and the declaration, FILE in the linker list.
// A FUNCT such as fn(0);system would therefore become code of its own, and an empty FILE fails the
// lower length limit of 1.
TEST_F(BlkUsercode, CFunctionRefusesNamesThatLeaveTheDirectoryOrTheCode) {
    const struct {
        const char* file;
        const char* funct;
        const char* message;
    } rows[] = {
        {"\"../USER.C\"", "\"fn\"", "must name a file of the application's directory"},
        {"\"/tmp/USER.C\"", "\"fn\"", "must name a file of the application's directory"},
        {"\"sub\\\\USER.C\"", "\"fn\"", "must name a file of the application's directory"},
        {"\"..\"", "\"fn\"", "must name a file"},
        {"\"\"", "\"fn\"", "must have 1 to 60 characters"},
        {"\"USER.C\"", "\"fn(0);system\"", "must be the name of a C function"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        block_rec& b = make("C_FUNCTION", {{"FILE", r.file}, {"FUNCT", r.funct}}, k_call_groups);
        EXPECT_EXIT((console_to_stderr(), gen(b)), ::testing::ExitedWithCode(2), r.message);
    }
}

TEST_F(BlkUsercode, CFunctionTableHoldsAtMost1500Files) {
    // The table is filled with the very name the block uses, so the refusal also shows that
    // repeats count towards the 1500.
    user_c_files.assign(1500, "USER.C");
    block_rec& b = make("C_FUNCTION", {{"FILE", "\"USER.C\""}, {"FUNCT", "\"fn\""}}, k_call_groups);
    EXPECT_EXIT((console_to_stderr(), gen(b)), ::testing::ExitedWithCode(2),
                "ERROR:  C_FUNCTION, C_USER : A maximum of 1500 source files allowed.");
}

// ---- MATLAB --------------------------------------------------------------------------

// Inputs numbered 1, 2, 3 across the analog, boolean and integer groups; outputs 2
// and 3 external, 4 an internal signal.
const std::vector<field_instances> k_model_groups = {
    {{{"A_IN_", "@mr_r[1]"}, {"AI_NUM_", "1"}}},
    {{{"B_IN_", "@mr_b[2]"}, {"BI_NUM_", "2"}}},
    {{{"I_IN_", "@mr_i[3]"}, {"II_NUM_", "3"}}},
    {{{"SIGNAL_", "\"real_T\""}}},
    {{{"S_NUM_", "7"}}},
    {{{"A_OUT_", "mr_r[4]"}, {"AO_NUM_", "2"}}, {{"A_OUT_", "mr_r[5]"}, {"AO_NUM_", "4"}}},
    {{{"B_OUT_", "mr_b[6]"}, {"BO_NUM_", "3"}}},
    {{{"I_OUT_", "mr_i[7]"}, {"IO_NUM_", "0"}}},
};

// The model name loses its extension and becomes lower case, so Plant.mdl gives the prefix plant.
// Number n maps to index n - 1: input 1 is In_0 and output 2 is Out_1. Results are copied in the
// order of their numbers across the groups, output 4 comes from the internal signal 7, and the
// integer output numbered 0 is not copied.
TEST_F(BlkUsercode, MatlabCopiesInputsRunsTheModelAndCopiesResultsBack) {
    calvex();
    gen(make("MATLAB", {{"MODEL", "\"Plant.mdl\""}, {"FAULT", "mr_i[9]"}, {"INTERNAL_NUM", "1"}}, k_model_groups));
    EXPECT_EQ(code_.text(), "if (mr_i[9] == 0)\n   {\n   plant_rtU.In_0 = (float)mr_r[1];\n"
                            "   plant_rtU.In_1 = (unsigned char)mr_b[2];\n   plant_rtU.In_2 = (int)mr_i[3];\n"
                            "   plant_UpdateFastest(0.010000,plant_MatlabRateIndex[7]);\n"
                            "mr_r[4] = (REAL)plant_rtY.Out_1;\nmr_b[6] = (QXBOOLEAN)plant_rtY.Out_2;\n"
                            "mr_r[5] = (REAL)plant_rtB.SIGNAL_7;\n   }\n");
    const std::string hdr = hdr_.text();
    EXPECT_TRUE(has(hdr, "extern struct plant_InternalOutputs_tag {\n   real_T SIGNAL_0;\n   } plant_rtB;\n"));
    EXPECT_TRUE(has(hdr, "extern struct plant_ExternalInputs_tag {\n   float In_0;\n   unsigned char In_1;\n"
                         "   int In_2;\n   } plant_rtU;\n"));
    EXPECT_TRUE(has(hdr, "extern struct plant_ExternalOutputs_tag {\n   float Out_1;\n   unsigned char Out_2;\n"
                         "   } plant_rtY;\n"));
    EXPECT_EQ(rt_v_.text(), "\n/*   MatLab Function Initialization */;\nint plant_MatlabFault;\n"
                            "int plant_NumMatlabRates;\nint plant_MatlabRateIndex[10];\n");
    const std::string rtx = rtx_.text();
    // A rate that fits no group stores itself times 1000, rounded, in the FAULT field: 0.03 gives
    // 30. The value is then not zero, so the test at the top of the block code keeps the model
    // from running.
    EXPECT_TRUE(has(rtx, "      case 160:\n         plant_MatlabRateIndex[3]=i;\n         break;\n      default:\n"
                         "         plant_MatlabFault = mr_i[9] = REAL_ROUND((REAL)plant_GetRate(i)*1000);\n"));
    // An ASSERT, because the lines below index the first entry.
    ASSERT_EQ(matlab_models.size(), 1u);
    EXPECT_EQ(matlab_models[0].name, "plant");
    // This is the index the block code uses in plant_MatlabRateIndex[7] for group "10".
    EXPECT_EQ(matlab_models[0].rategroup, 7);
    EXPECT_EQ(matlab_group_index, 7);
}

TEST_F(BlkUsercode, MatlabOrderNumbersMustFormASequence) {
    calvex();
    // Copies of the valid groups with one number changed. The first leaves inputs 1, 2, 4 and the
    // second outputs 1, 3, 4, so neither is an unbroken run that continues as the generator
    // expects.
    std::vector<field_instances> gap = k_model_groups;
    gap[2][0]["II_NUM_"] = "4";
    std::vector<field_instances> from_one = k_model_groups;
    from_one[5][0]["AO_NUM_"] = "1";
    const struct {
        const char* name;
        std::vector<field_instances> groups;
        const char* message;
    } rows[] = {
        {"inputs 1, 2, 4", gap, "ERROR:  MATLAB:  Can\xB4t convert input data types."},
        {"outputs from 1", from_one, "ERROR:  MATLAB:  Can not convert output data types."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        block_rec& b = make("MATLAB", {{"MODEL", "\"plant\""}, {"FAULT", "mr_i[9]"}, {"INTERNAL_NUM", "1"}}, r.groups);
        EXPECT_EXIT((console_to_stderr(), gen(b)), ::testing::ExitedWithCode(2), r.message);
    }
}

TEST_F(BlkUsercode, MatlabNeedsAPlatformThatLinksModelsAndAtMost200) {
    block_rec& b = make("MATLAB", {{"MODEL", "\"plant\""}, {"FAULT", "mr_i[9]"}, {"INTERNAL_NUM", "1"}}, k_model_groups);
    EXPECT_EXIT((console_to_stderr(), gen(b)), ::testing::ExitedWithCode(2),
                "Error:  MATLAB block -MATLAB_BLK- not supported in this platform.");
    calvex();
    // Fills the table to its limit, so the same block, now on an accepted platform, stops at the
    // count. The first refusal happened in a child process and left the block unchanged.
    matlab_models.assign(200, matlab_model{"m", 7});
    EXPECT_EXIT((console_to_stderr(), gen(b)), ::testing::ExitedWithCode(2),
                "ERROR:  MATLAB:  A maximum of 200 source files allowed.");
}

}  // namespace
