// The SPLINE_3 generator: a cubic spline through the block's points.
#include "blocks/blk_curves.h"
#include "blocks/blk_curves_text.h"

#include <string>
#include <vector>

#include "blocks/blk_control.h"
#include "core/blocktree.h"
#include "core/gen_util.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"
#include "core/storage.h"
#include "template_fields.h"

using curves::t;

// ---- SPLINE_3 ---------------------------------------------------------------------

namespace {
// One call of a coefficient routine: its first line, then one line per further
// address, the last one closing the call.
void spline_call(FILE* out, const char* first, const char* indent, const std::vector<const field_rec*>& args) {
    // The first argument goes into the opening format, which carries the routine's name and one
    // %s. The format, not this function, supplies the indentation and any blank line before the
    // call.
    emit(out, first, args[0]->value.c_str());
    for (size_t k = 1; k < args.size(); ++k)
        emit(out, k + 1 < args.size() ? "%s&%s,\n" : "%s&%s,0);\n", indent, args[k]->value.c_str());
}

// Opening formats of the five coefficient routines, each with one %s for the first address.
// Start-up and service code call the same routines and differ just in layout, so the texts are
// handed in.
struct spline_calls {
    const char* fm;
    const char* lm;
    const char* im;
    const char* g;
    const char* gl;
    const char* indent;    // continuation lines
    const char* g_indent;  // continuation lines of tune_spline_g
};

// The coefficient routines in their order; `count` adds the start-up entries.
void spline_coefficients(FILE* out, block_rec& b, const spline_calls& c, bool count) {
    // The caller must have checked that n is at least 3, because points 0 to 2 and n - 3 to n - 1
    // are addressed below without a test.
    const int n = group_instance_count(b, fld::SPLINE_3::RPT);
    auto f = [&](int k, int m) -> const field_rec* { return &group_member(b, fld::SPLINE_3::RPT, k, m); };
    const field_rec* q = &gen_field(b, fld::SPLINE_3::Q);
    spline_call(out, c.fm, c.indent,
                {f(0, fld::SPLINE_3::RPT_m::X_), f(0, fld::SPLINE_3::RPT_m::Y_), f(0, fld::SPLINE_3::RPT_m::M_),
                 f(1, fld::SPLINE_3::RPT_m::X_), f(1, fld::SPLINE_3::RPT_m::Y_), f(2, fld::SPLINE_3::RPT_m::X_),
                 f(2, fld::SPLINE_3::RPT_m::Y_), q});
    if (count) ++init_call_count;
    // Mirror image of the first call: the last point with its two neighbours going backwards. With
    // n = 5 it names points 4, 3 and 2.
    spline_call(
        out, c.lm, c.indent,
        {f(n - 1, fld::SPLINE_3::RPT_m::X_), f(n - 1, fld::SPLINE_3::RPT_m::Y_), f(n - 1, fld::SPLINE_3::RPT_m::M_),
         f(n - 2, fld::SPLINE_3::RPT_m::X_), f(n - 2, fld::SPLINE_3::RPT_m::Y_), f(n - 3, fld::SPLINE_3::RPT_m::X_),
         f(n - 3, fld::SPLINE_3::RPT_m::Y_), q});
    // The inner points, each with the neighbour on either side. With n = 5 these are points 1, 2
    // and 3; the two ends were handled above because they have a neighbour on one side only.
    for (int k = 1; k <= n - 2; ++k) {
        spline_call(out, c.im, c.indent,
                    {f(k, fld::SPLINE_3::RPT_m::X_), f(k, fld::SPLINE_3::RPT_m::Y_), f(k, fld::SPLINE_3::RPT_m::M_),
                     f(k - 1, fld::SPLINE_3::RPT_m::X_), f(k - 1, fld::SPLINE_3::RPT_m::Y_),
                     f(k + 1, fld::SPLINE_3::RPT_m::X_), f(k + 1, fld::SPLINE_3::RPT_m::Y_), q});
        if (count) ++init_call_count;
    }
    // One call per interval between neighbouring points, so 4 calls for n = 5. Each passes M of
    // both interval ends, which is why the calls naming the M fields of the points come first.
    for (int k = 0; k <= n - 2; ++k) {
        spline_call(out, c.g, c.g_indent,
                    {f(k, fld::SPLINE_3::RPT_m::X_), f(k, fld::SPLINE_3::RPT_m::Y_), f(k, fld::SPLINE_3::RPT_m::M_),
                     f(k, fld::SPLINE_3::RPT_m::A_), f(k, fld::SPLINE_3::RPT_m::B_), f(k, fld::SPLINE_3::RPT_m::C_),
                     f(k + 1, fld::SPLINE_3::RPT_m::X_), f(k + 1, fld::SPLINE_3::RPT_m::Y_),
                     f(k + 1, fld::SPLINE_3::RPT_m::M_)});
        if (count) ++init_call_count;
    }
    // The last point starts no interval, so the loop above passes no A, B or C for it. This call
    // names them together with the coefficients of the last interval.
    spline_call(
        out, c.gl, c.indent,
        {f(n - 2, fld::SPLINE_3::RPT_m::A_), f(n - 2, fld::SPLINE_3::RPT_m::B_), f(n - 2, fld::SPLINE_3::RPT_m::C_),
         f(n - 1, fld::SPLINE_3::RPT_m::A_), f(n - 1, fld::SPLINE_3::RPT_m::B_), f(n - 1, fld::SPLINE_3::RPT_m::C_)});
}

// Emits the assignments that copy X, Y, A, B and C of the points into the arrays, 5 lines per
// point. The rate-group code reads just these arrays, so the copies must follow the coefficient
// calls, or the pass would work with old coefficients.
void spline_copies(FILE* out, block_rec& b, const std::string& id, const char* prefix) {
    const int n = group_instance_count(b, fld::SPLINE_3::RPT);
    static const struct {
        const char* array;
        int member;
    } arrays[] = {{"x", fld::SPLINE_3::RPT_m::X_},
                  {"y", fld::SPLINE_3::RPT_m::Y_},
                  {"a", fld::SPLINE_3::RPT_m::A_},
                  {"b", fld::SPLINE_3::RPT_m::B_},
                  {"c", fld::SPLINE_3::RPT_m::C_}};
    for (int k = 0; k < n; ++k)
        for (const auto& a : arrays)
            emit(out, "%s%s_%s_array[%d] = %s;\n", prefix, id.c_str(), a.array, k,
                 group_member(b, fld::SPLINE_3::RPT, k, a.member).value.c_str());
}
}  // namespace

int gen_spline_3(block_rec& block) {
    FILE* out = block_stream();
    output_streams_t& o = output_streams;
    std::string id = block_cname(block);
    // The name becomes part of C array names, where a dot is not allowed. The pointer taken below
    // refers to this string, so it must not change afterwards.
    for (char& c : id)
        if (c == '.') c = '_';
    const char* x = id.c_str();
    const int n = group_instance_count(block, fld::SPLINE_3::RPT);
    // The start and end routines name the third point from either end.
    if (n < 3) {
        // With 2 points the end routine would ask for point n - 3 = -1.
        con_error("ERROR:  Block %s:\n", block.name.c_str());
        con_error("        A SPLINE_3 block needs at least 3 points, it has %d.\n", n);
        coder_exit(2);
    }
    // The coefficient routines take the addresses of the points and of Q: a constant
    // without storage of its own has none.
    const char* why = "must be tunable: the spline's routines take its address";
    if (!is_connected(gen_field(block, fld::SPLINE_3::Q))) refuse_field(block, gen_field(block, fld::SPLINE_3::Q), why);
    for (int k = 0; k < n; ++k)
        for (int m : {fld::SPLINE_3::RPT_m::X_, fld::SPLINE_3::RPT_m::Y_})
            if (!is_connected(group_member(block, fld::SPLINE_3::RPT, k, m)))
                refuse_field(block, group_member(block, fld::SPLINE_3::RPT, k, m), why);
    static const char* const arrays[] = {"x", "y", "a", "b", "c"};
    // With nt_cpu the arrays live in shared memory: the structure member carries the size, and a
    // global pointer of the same name is bound to it. Otherwise they are plain arrays. Indexing
    // reads the same in both cases, so the code emitted below needs no distinction.
    if (platform_flags.nt_cpu) {
        for (const char* a : arrays) emit(o.tmp_hdr, "extern REAL *%s_%s_array;\n", x, a);
        for (const char* a : arrays) emit(o.tmp_rt_v, "REAL *%s_%s_array;\n", x, a);
        for (const char* a : arrays) emit(f_shm_members.f, "   REAL              %s_%s_array[%d];\n", x, a, n);
        for (const char* a : arrays)
            emit(f_shm_pointers.f, "   %s_%s_array = (REAL *)ShareMemRTPtr->%s_%s_array;\n", x, a, x, a);
    } else {
        for (const char* a : arrays) emit(o.tmp_hdr, "extern REAL %s_%s_array[];\n", x, a);
        for (const char* a : arrays) emit(o.tmp_ram, "REAL %s_%s_array[%d];\n", x, a, n);
    }
    const char* xin = t(block, fld::SPLINE_3::X_IN);
    const char* y = t(block, fld::SPLINE_3::SPLINE_3);
    const char* xi = t(block, fld::SPLINE_3::X_INDX);
    const char* ix = t(block, fld::SPLINE_3::INDX);
    const char* p = t(block, fld::SPLINE_3::P);
    // At or outside the end points the output is held at the end point's Y. These two branches
    // write nothing else, so the slope and the remembered index keep their last values.
    emit(out, "if (REAL_LEQ(%s, %s_x_array[0]))\n", xin, x);
    emit(out, "   %s = %s_y_array[0];\n", y, x);
    emit(out, "else if (REAL_GEQ(%s, %s_x_array[%d]))\n", xin, x, n - 1);
    emit(out, "   %s = %s_y_array[%d];\n", y, x, n - 1);
    emit(out, "else\n");
    emit(out, "   {\n");
    // The search starts at the index of the last pass and assumes rising X values. For X = 0, 10,
    // 20, 30, a start at 1 and an input of 25, it stops at ti1 = 3 and INDX becomes 2.
    emit(out, "   if (REAL_LEQ(%s_x_array[%s], %s))\n", x, xi, xin);
    emit(out, "       {\n");
    emit(out, "       for(ti1=%s; ti1<=%d; ti1++)\n", xi, n - 1);
    emit(out, "          {\n");
    emit(out, "          if (REAL_GEQ(%s_x_array[ti1],%s))\n", x, xin);
    emit(out, "             {\n");
    emit(out, "             %s = ti1 - 1;\n", ix);
    emit(out, "             break;\n");
    emit(out, "             }\n");
    emit(out, "          }\n");
    emit(out, "       }\n");
    emit(out, "   else\n");
    emit(out, "       {\n");
    // Downwards the first point not above the input is itself the interval's start, so nothing is
    // subtracted. From index 2 with an input of 5 in the same points, INDX becomes 0.
    emit(out, "       for(ti1=%s; ti1>=0; ti1--)\n", xi);
    emit(out, "          {\n");
    emit(out, "          if (REAL_LEQ(%s_x_array[ti1], %s))\n", x, xin);
    emit(out, "             {\n");
    emit(out, "             %s = ti1;\n", ix);
    emit(out, "             break;\n");
    emit(out, "             }\n");
    emit(out, "          }\n");
    emit(out, "       }\n");
    // P is the position within the interval as a fraction: input 25 between 20 and 30 gives 0.5.
    emit(out, "   %s = REAL_DIV(REAL_SUB(%s, %s_x_array[%s]),\n", p, xin, x, ix);
    emit(out, "        REAL_SUB(%s_x_array[%s+1], %s_x_array[%s]));\n", x, ix, x, ix);
    // Remembered as the starting point of the next pass, which keeps the search short while the
    // input moves slowly.
    emit(out, "   %s = %s;\n", xi, ix);
    // Evaluates y + P*(a + P*(b + P*c)). With y = 5, a = 2, b = 4, c = 8 and P = 0.5 the result is
    // 5 + 1 + 1 + 1 = 8.
    emit(out, "   %s = REAL_ADD(%s_y_array[%s],\n", y, x, ix);
    emit(out, "        REAL_MUL(%s,\n", p);
    emit(out, "        REAL_ADD(%s_a_array[%s],\n", x, ix);
    emit(out, "        REAL_MUL(%s,\n", p);
    emit(out, "        REAL_ADD(%s_b_array[%s],\n", x, ix);
    emit(out, "        REAL_MUL(%s,%s_c_array[%s]))))));\n", p, x, ix);
    // The derivative a + P*(2b + P*3c) is per unit of P, so it is divided by the interval's width
    // to give the slope over X. The same numbers give 2 + 4 + 6 = 12, and over a width of 10 a
    // slope of 1.2.
    emit(out, "   %s = REAL_DIV(\n", t(block, fld::SPLINE_3::SLOPE_VAL));
    emit(out, "        REAL_ADD(%s_a_array[%s],\n", x, ix);
    emit(out, "        REAL_MUL(%s,\n", p);
    emit(out, "        REAL_ADD(\n");
    emit(out, "        REAL_MUL(%s,%s_b_array[%s]),\n", rclookup(2.0).c_str(), x, ix);
    emit(out, "        REAL_MUL(%s,\n", p);
    emit(out, "        REAL_MUL(%s,%s_c_array[%s]))))),\n", rclookup(3.0).c_str(), x, ix);
    emit(out, "        REAL_SUB(%s_x_array[%s+1], %s_x_array[%s]));\n", x, ix, x, ix);
    emit(out, "   }\n");

    FILE* init = o.tmp_init;
    spline_coefficients(init, block,
                        {"   tune_spline_fm(&%s,\n", "\n   tune_spline_lm(&%s,\n", "\n   tune_spline_im(&%s,\n",
                         "\n   tune_spline_g(&%s,\n", "\n   tune_spline_gl(&%s,\n", "                  ",
                         "                 "},
                        true);
    spline_copies(init, block, id, "   ");
    // The first search needs an index inside the table; 1 is valid because there are at least 3
    // points.
    emit(init, "   %s = 1;\n", xi);
    emit(init, "   %s = FALSE;\n", t(block, fld::SPLINE_3::TUNE));

    // Service code is needed only if Q or the X or Y of some point can be tuned. Otherwise the
    // start-up coefficients stay right for the whole run.
    bool tunable = field_is_tunable(gen_field(block, fld::SPLINE_3::Q));
    for (int k = 0; k < n; ++k)
        tunable = tunable || field_is_tunable(group_member(block, fld::SPLINE_3::RPT, k, fld::SPLINE_3::RPT_m::X_)) ||
                  field_is_tunable(group_member(block, fld::SPLINE_3::RPT, k, fld::SPLINE_3::RPT_m::Y_));
    if (tunable) {
        FILE* serv = o.tmp_serv;
        const char* tune = t(block, fld::SPLINE_3::TUNE);
        for (int k = 0; k < n; ++k) {
            // A tuned value is recognised by its address. The tests only set the flag, so the
            // recalculation stands once, after them.
            emit(serv, "   if(tune_addr == (ADDRESS) & %s) %s = TRUE;\n",
                 group_member(block, fld::SPLINE_3::RPT, k, fld::SPLINE_3::RPT_m::X_).value.c_str(), tune);
            emit(serv, "   if(tune_addr == (ADDRESS) & %s) %s = TRUE;\n",
                 group_member(block, fld::SPLINE_3::RPT, k, fld::SPLINE_3::RPT_m::Y_).value.c_str(), tune);
        }
        emit(serv, "   if(tune_addr == (ADDRESS) & %s) %s = TRUE;\n", t(block, fld::SPLINE_3::Q), tune);
        emit(serv, "   if(%s)\n", tune);
        emit(serv, "     {\n");
        // Repeats the start-up calculation with the new values. These calls are not start-up
        // entries, so they are not counted.
        spline_coefficients(serv, block,
                            {"     tune_spline_fm(&%s,\n", "     tune_spline_lm(&%s,\n", "     tune_spline_im(&%s,\n",
                             "     tune_spline_g(&%s,\n", "     tune_spline_gl(&%s,\n", "                    ",
                             "                   "},
                            false);
        spline_copies(serv, block, id, "     ");
        // Cleared after the copies, so that later service calls for other values skip the
        // recalculation.
        emit(serv, "     %s = FALSE;\n", tune);
        emit(serv, "     }\n");
    }
    return 0;
}
