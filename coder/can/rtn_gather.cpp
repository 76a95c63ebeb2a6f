// The real-time CAN exchange of the main chassis: the gather and write-side pieces
// that the real-time network and its nodes leave per rate group become routines, and
// SignalProducerRTCan decides at the end of every rate-group task which of them run.

#include <initializer_list>

#include "comm/blk_sio.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/sections.h"

namespace {

// Rate-group indexes 3..8 and their periods.
int period_of(int g) {
    // Indexes 0 to 2 have no period and give 0, as does an index outside the table. The loops
    // below stay within 3 to 8, so the 1 ms entry is not used here.
    static const int periods[10] = {0, 0, 0, 160, 80, 40, 20, 10, 5, 1};
    return g >= 0 && g < 10 ? periods[g] : 0;
}

}  // namespace

// The gather call goes before the write-side call. Both name the routine by its period, so g = 7
// gives DoRg10RTNGather and DoRg10RTNWs.
void emit_rtn_gather_calls(int g) {
    FILE* rt = output_streams.tmp_rt;
    emit(rt, "                  DoRg%dRTNGather();\n", period_of(g));
    emit(rt, "                  DoRg%dRTNWs();\n", period_of(g));
}

void gen_rtn_gather_routines() {
    output_streams_t& o = output_streams;
    // The flags start as TRUE so that the tests in SignalProducerRTCan do not hold back a slower
    // key before a task has first cleared its flag.
    emit(o.tmp_ram,
         "int _R5RtCanTaskDone=TRUE,_R10RtCanTaskDone=TRUE,_R20RtCanTaskDone=TRUE,_R40RtCanTaskDone=TRUE,"
         "_R80RtCanTaskDone=TRUE,_R160RtCanTaskDone=TRUE;\n");
    emit(o.tmp_hdr,
         "extern int _R5RtCanTaskDone,_R10RtCanTaskDone,_R20RtCanTaskDone,_R40RtCanTaskDone,_R80RtCanTaskDone,"
         "_R160RtCanTaskDone;\n");
    emit(o.tmp_ram,
         "int _R5TaskDone=TRUE,_R10TaskDone=TRUE,_R20TaskDone=TRUE,_R40TaskDone=TRUE,_R80TaskDone=TRUE,"
         "_R160TaskDone=TRUE;\n");
    emit(o.tmp_hdr,
         "extern int _R5TaskDone,_R10TaskDone,_R20TaskDone,_R40TaskDone,_R80TaskDone,_R160TaskDone;\n");
    FILE* rt = o.tmp_rt;
    // For P = 160 down to 5: the pieces of every group from 5 ms up to P, fastest first.
    for (int g = 3; g <= 8; ++g) {
        const int P = period_of(g);
        emit(o.tmp_hdr, "void DoRg%dRTNGather(void);\n", P);
        emit(rt, "void DoRg%dRTNGather(void)\n", P);
        emit(rt, "{\n");
        emit(rt, "   uint8 tuc1;\n");
        // A faster group's pieces are copied again into the routine of each slower group: P = 40
        // (g = 5) takes groups 8, 7, 6 and 5. One call therefore covers all groups due at that
        // key, and append_file must leave its source stream reusable.
        for (int k = 8; k >= g; --k)
            if (f_Co_FX_Plus_RTN_gather[k].f != nullptr) append_file(rt, f_Co_FX_Plus_RTN_gather[k].f);
        emit(rt, "}\n");
        emit(o.tmp_hdr, "void DoRg%dRTNWs(void);\n", P);
        emit(rt, "void DoRg%dRTNWs(void)\n", P);
        emit(rt, "{\n");
        for (int k = 8; k >= g; --k)
            if (f_Co_FX_Plus_RTN_ws[k].f != nullptr) append_file(rt, f_Co_FX_Plus_RTN_ws[k].f);
        emit(rt, "}\n");
    }
    emit(o.tmp_hdr, "extern int FirstRtRedR5,FirstRtRedR10,FirstRtRedR20,FirstRtRedR40,FirstRtRedR80,FirstRtRedR160;\n");
    emit(o.tmp_hdr, "extern void SignalProducerRTCan(int RG, short  rtCansKey);\n");
    for (const char* l : {"void SignalProducerRTCan(int RG, short rtCansKey)\n", "{\n", "   switch(RG)\n", "   {\n"})
        emit(rt, "%s", l);
    // The case label is the rate-group index, not the period: the 5 ms task signals with RG = 8.
    for (int g = 8; g >= 3; --g) {
        emit(rt, "      case %d:  //RG%d\n", g, period_of(g));
        emit(rt, "      {\n");
        // The branches form one else-if chain from the group's own key to the slower ones, so at
        // most one pair of routines runs per call.
        for (int k = g; k >= 3; --k) {
            const int Pk = period_of(k);
            if (k == g) {
                if (g >= 7)
                    emit(rt, "         if (rtCansKey == _R%d_KEY)\n", Pk);
                else
                    emit(rt, "         if (rtCansKey==_R%d_KEY)\n", Pk);
            } else if (g == 8 && k == 7) {
                // This is the test the general branch below would build for k = 7, but with the
                // flag compared to TRUE.
                emit(rt, "         else if ((rtCansKey==_R10_KEY) && (_R10RtCanTaskDone == TRUE))\n");
            } else {
                emit(rt, "         else if ((rtCansKey==_R%d_KEY)", Pk);
                // A slower key needs the done flags of every group from the next slower one down
                // to the key's own. For g = 8 and k = 5 these are _R10, _R20 and _R40; the
                // signalling group's own flag is not tested.
                for (int j = g - 1; j >= k; --j) emit(rt, "&&(_R%dRtCanTaskDone)", period_of(j));
                emit(rt, ")\n");
            }
            emit(rt, "         {\n");
            emit_rtn_gather_calls(k);
            emit(rt, "         }\n");
        }
        emit(rt, "         break;\n");
        emit(rt, "      }\n");
    }
    emit(rt, "   }\n");
    emit(rt, "}\n\n\n");
}
