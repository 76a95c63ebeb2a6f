// The real-time CAN gather routines: each group's routines hold the pieces of every
// faster group first, the switch of SignalProducerRTCan has one case per group with
// the own key first and every slower key after it.
#include <string>

#include "comm/blk_sio.h"
#include "gen_fixture.h"

namespace {

// The base fixture is asked for the header and RAM streams, read back through hdr_ and ram_; the
// routines go to a third stream that the test supplies itself.
class RtnGather : public gen_fixture {
protected:
    RtnGather() : gen_fixture({.streams = s_hdr | s_ram}) {}
};

TEST_F(RtnGather, RoutinesAndSwitch) {
    captured rt;
    output_streams.tmp_rt = rt.file();
    // Indexed by rate group, in ms: group 3 is 160 and group 8 is 5, so a higher index is a faster
    // group. The loops start at 3 and leave the zeros alone.
    const int periods[10] = {0, 0, 0, 160, 80, 40, 20, 10, 5, 1};
    for (int g = 3; g <= 8; ++g) {
        // The 80 ms group gets its files too, so the generator meets files that are open but
        // empty.
        ASSERT_NE(open_tmpfile(f_Co_FX_Plus_RTN_gather[g]), nullptr);
        ASSERT_NE(open_tmpfile(f_Co_FX_Plus_RTN_ws[g]), nullptr);
        // The 80 ms group has no pieces.
        if (g == 4) continue;
        std::fprintf(f_Co_FX_Plus_RTN_gather[g].f, "   gather%d();\n", periods[g]);
        std::fprintf(f_Co_FX_Plus_RTN_ws[g].f, "   ws%d();\n", periods[g]);
    }
    gen_rtn_gather_routines();
    output_streams.tmp_rt = nullptr;
    for (int g = 3; g <= 8; ++g) {
        close_tmpfile(f_Co_FX_Plus_RTN_gather[g]);
        close_tmpfile(f_Co_FX_Plus_RTN_ws[g]);
    }
    const std::string t = rt.text(), h = hdr_.text(), r = ram_.text();
    EXPECT_TRUE(has(t, "void DoRg160RTNGather(void)\n{\n   uint8 tuc1;\n   gather5();\n   gather10();\n   gather20();\n"
                       "   gather40();\n   gather160();\n}\n"))
        << t;
    EXPECT_TRUE(has(t, "void DoRg5RTNGather(void)\n{\n   uint8 tuc1;\n   gather5();\n}\n")) << t;
    EXPECT_TRUE(has(t, "void DoRg20RTNWs(void)\n{\n   ws5();\n   ws10();\n   ws20();\n}\n")) << t;
    // With no piece of its own, the 80 ms routine is still written and runs those of the four
    // faster groups.
    EXPECT_TRUE(has(t, "void DoRg80RTNGather(void)\n{\n   uint8 tuc1;\n   gather5();\n   gather10();\n   gather20();\n"
                       "   gather40();\n}\n"))
        << t;
    EXPECT_TRUE(has(h, "void DoRg160RTNWs(void);\n"));
    EXPECT_TRUE(has(h, "extern void SignalProducerRTCan(int RG, short  rtCansKey);\n"));
    EXPECT_TRUE(has(r, "int _R5RtCanTaskDone=TRUE,"));
    // Case 8 has six branches, case 3 one.
    const std::string case8 = t.substr(t.find("      case 8:  //RG5\n"), t.find("      case 7:") - t.find("      case 8:"));
    // This runs to the end of the text, so the count below holds only while case 3 is written
    // last.
    const std::string case3 = t.substr(t.find("      case 3:  //RG160\n"));
    // Each branch calls a gather and a Ws routine: 6 x 2 = 12.
    EXPECT_EQ(count(case8, "DoRg"), 12) << case8;
    EXPECT_TRUE(has(case8, "         if (rtCansKey == _R5_KEY)\n"));
    EXPECT_TRUE(has(case8, "         else if ((rtCansKey==_R10_KEY) && (_R10RtCanTaskDone == TRUE))\n"));
    // The flags tested are those of the groups slower than the case's own, up to the key's: from
    // 10 ms in case 8, from 40 ms in case 6.
    EXPECT_TRUE(has(case8, "         else if ((rtCansKey==_R160_KEY)&&(_R10RtCanTaskDone)&&(_R20RtCanTaskDone)&&"
                           "(_R40RtCanTaskDone)&&(_R80RtCanTaskDone)&&(_R160RtCanTaskDone))\n"));
    EXPECT_EQ(count(case3, "DoRg"), 2) << case3;
    EXPECT_TRUE(has(case3, "         if (rtCansKey==_R160_KEY)\n         {\n                  DoRg160RTNGather();\n"
                           "                  DoRg160RTNWs();\n         }\n         break;\n"));
    EXPECT_TRUE(has(t, "      case 6:  //RG20\n"));
    EXPECT_TRUE(has(t, "         else if ((rtCansKey==_R160_KEY)&&(_R40RtCanTaskDone)&&(_R80RtCanTaskDone)&&"
                       "(_R160RtCanTaskDone))\n"));
    // The tail is nine characters long; the size test keeps the subtraction from wrapping round on
    // a shorter text.
    EXPECT_TRUE(t.size() > 9 && t.substr(t.size() - 9) == "   }\n}\n\n\n") << t;
}

}  // namespace
