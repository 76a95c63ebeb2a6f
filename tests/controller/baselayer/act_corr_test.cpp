// The actuator correction routines of the controller: loading a table file at run
// time, and keeping a compiled table in EE storage across starts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "helpers.h"
#include "mod.h"
#include "act_corr.h"

namespace {
struct act_corr ee_tab[4], rtab[4];
QXBOOLEAN fault = TRUE;
int ser_num, ee_snum, num_pts, num_rpts;
REAL res1_ofset, res1, res2_ofset, res2;
char cal_date[40];
char ee_date[20];
}  // namespace

// One compiled block with room for 3 points.
extern "C" const struct act_corr_pcmcia act_corr_tabs[] = {
    {&fault, const_cast<char*>("T"), &ser_num, &ee_snum, &num_pts, &num_rpts, &res1_ofset, &res1, &res2_ofset, &res2,
     cal_date, ee_date, ee_tab, 3, rtab},
};

namespace {
struct load_case {
    const char* what;
    const char* text;
    int max_points;
    int error_code;
};

TEST(ActCorrLoader, ErrorCodesOfALoad) {
    testing_support::TempRoot root;
    std::filesystem::create_directories(root.root() + "/HD1");
    const std::string keys = "S00012345\nD 14-JUN-2019\nR1 0.25\nR2 0.5\nV7\n";
    const std::vector<load_case> cases = {
        {"loaded", "FLOW =\nS00012345\nD 14-JUN-2019\nR1 0.25\nR2 0.5\nV7\n0, 0\n10, 5\n20, 25\n]\n", 3, ACT_CORR_LOADED},
        {"table not in the file", "OTHER =\n0 0\n]\n", 3, ACT_CORR_NO_TABLE},
        {"more points than allowed", "FLOW =\nS00012345\nD d\nR1 0\nR2 0\n0 0\n1 1\n2 2\n3 3\n]\n", 3, ACT_CORR_TOO_MANY},
        {"X repeated", "FLOW =\nS00012345\nD d\nR1 0\nR2 0\n0 0\n0 1\n]\n", 3, ACT_CORR_BAD_X},
        {"no closing bracket", "FLOW =\nS00012345\nD d\nR1 0\nR2 0\n0 0\n1 1\n", 3, ACT_CORR_BAD_FORMAT},
        {"resolver missing", "FLOW =\nS00012345\nD d\nR1 0\n0 0\n1 1\n]\n", 3, ACT_CORR_BAD_FORMAT},
        {"not a number", "FLOW =\nS00012345\nD d\nR1 0\nR2 0\n0 x\n]\n", 3, ACT_CORR_BAD_FORMAT},
    };
    for (const load_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(root.root() + "/HD1/flow.txt") << c.text;
        struct act_corr tab[4] = {};
        INTEGER serial = 0, vtype = 0, err = -1;
        char date[40] = "old";
        int rows = -1, cksum = 0;
        REAL r1 = 0, r2 = 0;
        const QXBOOLEAN failed =
            ActCorrectionRead("flow.txt", "FLOW", tab, c.max_points, &serial, date, &vtype, &err, &rows, &r1, &r2, -1, FALSE, &cksum);
        EXPECT_EQ(err, c.error_code);
        EXPECT_EQ(failed, c.error_code == ACT_CORR_LOADED ? FALSE : TRUE);
        if (c.error_code != ACT_CORR_LOADED) {
            EXPECT_EQ(rows, -1);
            EXPECT_STREQ(date, "old");
            continue;
        }
        EXPECT_EQ(rows, 3);
        EXPECT_EQ(serial, 12345);
        EXPECT_STREQ(date, " 14-JUN-2019");
        EXPECT_EQ(vtype, 7);
        EXPECT_FLOAT_EQ(r1, 0.25f);
        EXPECT_FLOAT_EQ(r2, 0.5f);
        // Slopes to the next point; the last point's is 0.
        const float expect[3][3] = {{0, 0, 0.5f}, {10, 5, 2.0f}, {20, 25, 0}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(tab[i].x_input, expect[i][0]);
            EXPECT_FLOAT_EQ(tab[i].y_input, expect[i][1]);
            EXPECT_FLOAT_EQ(tab[i].m_input, expect[i][2]);
        }
    }
    // The integer file name, and a file that does not exist.
    std::ofstream(root.root() + "/HD1/ActCorr4.txt") << "FLOW =\n" << keys << "0 0\n1 1\n]\n";
    struct act_corr tab[4] = {};
    INTEGER serial = 0, vtype = 0, err = -1;
    char date[40] = "";
    int rows = 0, cksum = 0;
    REAL r1 = 0, r2 = 0;
    EXPECT_EQ(ActCorrectionRead("none.txt", "FLOW", tab, 3, &serial, date, &vtype, &err, &rows, &r1, &r2, 4, TRUE, &cksum), FALSE);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(ActCorrectionRead("none.txt", "FLOW", tab, 3, &serial, date, &vtype, &err, &rows, &r1, &r2, -1, FALSE, &cksum), TRUE);
    EXPECT_EQ(err, ACT_CORR_NO_FILE);
}

// First start: the compiled table becomes the EE copy and the run-time table, and
// the outputs come from it; a later start rebuilds the run-time table from EE alone.
TEST(ActCorrLoader, CompiledTableKeptInEe) {
    const struct act_corr compiled[] = {{0, 0, 2}, {5, 10, 0}, {0, 0.25f, 0.5f}};
    const char date[36] = "14-JUN-2019 and more";
    const int snum = 1234;
    pgm_long_ee(&ee_snum, &snum);
    for (int i = 0; i < 12; i += 4) pgm_long_ee(&ee_date[i], &date[i]);
    std::memset(ee_date + 12, 'x', 8);
    init_act_corr_ram_const(0, compiled, 2);
    EXPECT_EQ(num_pts, 2);
    // The two points and a closing row that holds the last point's Y with slope 0.
    EXPECT_EQ(num_rpts, 3);
    EXPECT_FLOAT_EQ(rtab[2].x_input, 5.0f);
    EXPECT_FLOAT_EQ(rtab[2].y_input, 10.0f);
    EXPECT_FLOAT_EQ(rtab[2].m_input, 0.0f);
    EXPECT_EQ(ser_num, 1234);
    EXPECT_STREQ(cal_date, "14-JUN-2019 ");
    EXPECT_STREQ(ee_date, "14-JUN-2019 ");
    EXPECT_FLOAT_EQ(res1_ofset, 0.25f);
    EXPECT_FLOAT_EQ(res2_ofset, 0.5f);
    EXPECT_FLOAT_EQ(rtab[1].y_input, 10.0f);
    EXPECT_FLOAT_EQ(rtab[0].m_input, 2.0f);
    std::memset(rtab, 0, sizeof rtab);
    num_rpts = 0;
    init_act_corr_ram(0);
    EXPECT_EQ(num_rpts, 3);
    EXPECT_FLOAT_EQ(rtab[1].x_input, 5.0f);
    EXPECT_FLOAT_EQ(rtab[0].m_input, 2.0f);
    EXPECT_FLOAT_EQ(rtab[2].y_input, 10.0f);
    // An EE copy without points gives no rows.
    const int none = 0;
    pgm_long_ee(&num_pts, &none);
    init_act_corr_ram(0);
    EXPECT_EQ(num_rpts, 0);
}
}  // namespace
