// The CURVE_2D_S generator: a family of 2-D curves interpolated in their bias.
#include "blocks/blk_curves.h"
#include "blocks/blk_curves_text.h"

#include <string>
#include <vector>

#include "blocks/data_table.h"
#include "blocks/blk_control.h"
#include "core/blocktree.h"
#include "core/gen_util.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "core/storage.h"
#include "template_fields.h"

using curves::t;
using curves::plain_text;
using curves::write_revision;

// ---- CURVE_2D_S -------------------------------------------------------------------

namespace {
// One curve of a file as a chain of segment lines into `var` (tr1 or tr2).
void bias_curve_lines(FILE* out, const bias_curve& cv, const char* var, const char* x_in) {
    // A curve of n points has n - 1 segments. The x values must ascend, because the emitted tests
    // are tried in order and the first one that holds picks the segment.
    const size_t n = cv.x.size();
    // Turns segment j into intercept and slope at generation time, so the emitted code only
    // multiplies and adds constants. Points (0,10) and (5,20) give s = 2 and c = 10, emitted as 10
    // + 2 * x. Two neighbouring points with the same x would divide by zero here.
    auto segment = [&](size_t j) {
        const double s = (cv.y[j + 1] - cv.y[j]) / (cv.x[j + 1] - cv.x[j]);
        const double c = cv.y[j] - s * cv.x[j];
        emit(out, "      %s = REAL_ADD(%s,\n", var, rclookup(c).c_str());
        emit(out, "            REAL_MUL(%s,%s));\n", rclookup(s).c_str(), x_in);
    };
    // Each test uses only the right end of its segment, so an input below the first x falls into
    // segment 0 and is extrapolated along it.
    for (size_t j = 0; j + 1 < n; ++j) {
        emit(out, j == 0 ? "   if (REAL_LES(%s,%s)){\n" : "   else if (REAL_LES(%s,%s)){\n", x_in,
             rclookup(cv.x[j + 1]).c_str());
        segment(j);
        emit(out, "      }\n");
    }
    // The last segment is written a second time without a limit, so an input at or past the last x
    // continues along that line and the variable is assigned on every path.
    emit(out, "   else {\n");
    segment(n - 2);
    emit(out, "      }\n");
}

// The nested group of points of curve k.
field_rec& curve_points(block_rec& b, int k) {
    return group_member(b, fld::CURVE_2D_S::RPTbxy, k, fld::CURVE_2D_S::RPTbxy_m::RPTxy);
}
// Counts the points of one curve; curves of the same block may differ in length.
int point_count(block_rec& b, int k) { return group_instance_count(curve_points(b, k)); }
field_rec& point(block_rec& b, int k, int j, int m) {
    field_rec& g = curve_points(b, k);
    const int members = group_member_count(g);
    // The instances of a group lie in one flat array, point after point, so the index must be
    // checked before it is used. The message counts curves and points from 1, while k and j count
    // from 0.
    if (j < 0 || j >= group_instance_count(g) || m >= members) {
        con_error("ERROR:  Block %s: curve %d has no point %d.\n", b.name.c_str(), k + 1, j + 1);
        coder_exit(255);
    }
    // With 4 members per point, for example, member 1 of point 2 is at index 2 * 4 + 1 = 9.
    return g.instances[static_cast<size_t>(j * members + m)];
}
// The pointer refers to the text held by the field itself, so it stays usable only while that
// value is left unchanged.
const char* pt(block_rec& b, int k, int j, int m) { return point(b, k, j, m).value.c_str(); }

// One curve of the inputs into `var`: the segment lines of its intercepts and slopes.
void input_curve_lines(FILE* out, block_rec& b, int k, const char* var, const char* x_in) {
    // Needs n of at least 2, which gen_curve_2d_s checks before it calls this.
    const int n = point_count(b, k);
    // B_ and M_ of point j hold the intercept and slope of the segment from j to j + 1. They are
    // emitted by name, not as computed numbers, so the running program picks up values changed by
    // tuning.
    auto two = [&](int j) {
        emit(out, "      %s = REAL_ADD(%s,\n", var, pt(b, k, j, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::B_));
        emit(out, "            REAL_MUL(%s,%s));\n", pt(b, k, j, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::M_), x_in);
    };
    // Two points make a single segment, which is emitted with no condition around it.
    if (n > 2) {
        emit(out, "   if (REAL_LES(%s,%s))\n", x_in, pt(b, k, 1, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::X_));
        emit(out, "   {\n");
    }
    two(0);
    if (n > 2) emit(out, "   }\n");
    // Covers the segments between the first and the last. With n = 4 only j = 1 runs, giving:
    // below X_ of point 1 segment 0, below X_ of point 2 segment 1, else segment 2.
    for (int j = 1; j <= n - 3; ++j) {
        emit(out, "   else if (REAL_LES(%s,%s))\n", x_in, pt(b, k, j + 1, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::X_));
        emit(out, "   {\n");
        two(j);
        emit(out, "   }\n");
    }
    if (n > 2) {
        emit(out, "   else\n");
        emit(out, "   {\n");
        two(n - 2);
        emit(out, "   }\n");
    }
}

// The coefficient call that covers point j of curve k: first, middle or last.
void tune_curve_call(FILE* out, block_rec& b, int k, int j, const char* indent, const char* cont) {
    const int n = point_count(b, k);
    std::vector<const char*> args;
    const char* name = nullptr;
    // Collects the four addresses of segment s in the order the tuning routines are passed them:
    // X_, Y_, B_, M_. The end point of the last segment is added separately, without B_ and M_.
    auto seg = [&](int s) {
        args.push_back(pt(b, k, s, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::X_));
        args.push_back(pt(b, k, s, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::Y_));
        args.push_back(pt(b, k, s, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::B_));
        args.push_back(pt(b, k, s, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::M_));
    };
    if (j == 0) {
        name = "tune_crv_fxy";
        seg(0);
        args.push_back(pt(b, k, 1, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::X_));
        args.push_back(pt(b, k, 1, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::Y_));
    } else if (j == n - 1) {
        name = "tune_crv_lxy";
        seg(n - 2);
        args.push_back(pt(b, k, n - 1, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::X_));
        args.push_back(pt(b, k, n - 1, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::Y_));
    } else {
        // An inner point ends one segment and starts the next, so both are passed, followed by the
        // far end of the second: 4 + 4 + 2 = 10 addresses, against 6 for a first or last point.
        name = "tune_crv_mxy";
        seg(j - 1);
        seg(j);
        args.push_back(pt(b, k, j + 1, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::X_));
        args.push_back(pt(b, k, j + 1, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::Y_));
    }
    // Arguments are passed by address, so each field text must name a variable in the generated
    // code. The final one also closes the call with a 0 argument.
    emit(out, "%s%s(&%s,\n", indent, name, args[0]);
    for (size_t a = 1; a < args.size(); ++a) emit(out, a + 1 < args.size() ? "%s&%s,\n" : "%s&%s,0);\n", cont, args[a]);
}
}  // namespace

// A FILE name selects curves read now and emitted as constants; without one the curves come from
// the block's inputs, and initialisation and tuning code is written as well. Both ways blend the
// two curves whose biases enclose BIAS_IN.
int gen_curve_2d_s(block_rec& block) {
    FILE* out = block_stream();
    const char* x_in = t(block, fld::CURVE_2D_S::X_IN);
    const char* bias_in = t(block, fld::CURVE_2D_S::BIAS_IN);
    const char* y = t(block, fld::CURVE_2D_S::CURVE_2D_S);
    // Stays as constructed when no file is named, yet is still handed to write_revision at the
    // end.
    bias_table tab;
    if (!gen_field(block, fld::CURVE_2D_S::FILE).value.empty()) {
        const std::string file = plain_text(gen_field(block, fld::CURVE_2D_S::FILE).value);
        const std::string table = plain_text(gen_field(block, fld::CURVE_2D_S::D_TABLE).value);
        con_printf("\nreading curves_2 file %s: [%s]\n", file.c_str(), table.c_str());
        table_file in;
        in.file = file;
        in.table = table;
        if (!table_open(in)) {
            con_error("Error:  Couldn't open file \"%s\" for reading.\n", file.c_str());
            coder_exit(2);
        }
        find_table_head(in, false, "       ");
        read_bias_table(in, tab);
        table_close(in);
        const size_t K = tab.curves.size();
        // K curves give K - 1 bias ranges, each between curves m and m + 1. The tests rely on
        // ascending biases: with K = 4 they are below bias 1, below bias 2, else.
        for (size_t m = 0; m + 1 < K; ++m) {
            const std::string next = rclookup(tab.curves[m + 1].bias);
            // This case must come before m == 0, since two curves have one range and need neither
            // condition nor braces.
            if (K == 2)
                emit(out, "// Only one Bias range\n");
            else if (m == 0)
                emit(out, "if (REAL_LES(%s,%s)){\n", bias_in, next.c_str());
            else if (m + 2 == K)
                emit(out, "else {\n");
            else
                emit(out, "else if (REAL_LES(%s,%s)){\n", bias_in, next.c_str());
            // tr1 takes the curve at the higher bias and tr2 the one at the lower; the blend below
            // depends on that order.
            bias_curve_lines(out, tab.curves[m + 1], "tr1", x_in);
            bias_curve_lines(out, tab.curves[m], "tr2", x_in);
            // The output is tr2 + (tr1 - tr2) * (bias - low) / (high - low). With biases 10 and
            // 20, an input of 15, tr2 = 4 and tr1 = 8, it is 6. A bias outside the family
            // extrapolates from the nearest pair of curves.
            emit(out, "   %s = REAL_ADD(tr2,\n", y);
            emit(out, "        REAL_MUL(\n");
            emit(out, "        REAL_SUB(tr1,tr2),\n");
            emit(out, "        REAL_DIV(\n");
            emit(out, "        REAL_SUB(%s,%s),%s)));\n", bias_in, rclookup(tab.curves[m].bias).c_str(),
                 rclookup(tab.curves[m + 1].bias - tab.curves[m].bias).c_str());
            // Closes the brace opened by the conditions above, which is absent when there are just
            // two curves.
            if (K > 2) emit(out, "   }\n");
        }
    } else {
        const int K = group_instance_count(block, fld::CURVE_2D_S::RPTbxy);
        // Both size checks run before anything is emitted, because the segment and tuning helpers
        // address points 0, 1 and n - 2 without testing n themselves.
        for (int k = 0; k < K; ++k)
            if (point_count(block, k) < 2) {
                con_error("ERROR:  Block %s: curve %d needs at least 2 points.\n", block.name.c_str(), k + 1);
                coder_exit(2);
            }
        if (K < 2) {
            con_error("ERROR:  Block %s: at least 2 bias curves are needed.\n", block.name.c_str());
            coder_exit(2);
        }
        auto bias = [&](int k) {
            return group_member(block, fld::CURVE_2D_S::RPTbxy, k, fld::CURVE_2D_S::RPTbxy_m::BIAS_).value.c_str();
        };
        for (int m = 0; m + 1 < K; ++m) {
            if (m == 0) {
                // With two curves no condition is written, and the braces that follow form a plain
                // block.
                if (K > 2) emit(out, "if (REAL_LES(%s,%s))\n", bias_in, bias(m + 1));
            } else if (m + 2 == K) {
                emit(out, "else\n");
            } else {
                emit(out, "else if (REAL_LES(%s,%s))\n", bias_in, bias(m + 1));
            }
            emit(out, "{\n");
            input_curve_lines(out, block, m + 1, "tr1", x_in);
            input_curve_lines(out, block, m, "tr2", x_in);
            emit(out, "\n");
            emit(out, "   %s = REAL_ADD(tr2,\n", y);
            emit(out, "        REAL_MUL(\n");
            emit(out, "        REAL_SUB(tr1,tr2),\n");
            emit(out, "        REAL_DIV(\n");
            emit(out, "        REAL_SUB(%s,%s),\n", bias_in, bias(m));
            // The bias difference is left to the generated code here, since the biases are input
            // fields and not numbers known now as in the file case.
            emit(out, "        REAL_SUB(%s,%s))));\n", bias(m + 1), bias(m));
            emit(out, "}\n");
        }
        FILE* init = output_streams.tmp_init;
        for (int k = 0; k < K; ++k) {
            const int n = point_count(block, k);
            // Every point gets one call, which together reach the B_ and M_ of all segments at
            // start-up. Each call is counted so that the code writer can tell when init_blks needs
            // splitting.
            for (int j = 0; j < n - 1; ++j) {
                tune_curve_call(init, block, k, j, "   ", "                ");
                ++init_call_count;
            }
            // The first call, the middle calls j = 1 .. n - 2, and the last.
            {
                tune_curve_call(init, block, k, n - 1, "   ", "                ");
                ++init_call_count;
            }
        }
        FILE* serv = output_streams.tmp_serv;
        for (int k = 0; k < K; ++k)
            for (int j = 0; j < point_count(block, k); ++j) {
                // A point with neither coordinate tunable cannot trigger a recalculation, so it
                // gets no case.
                if (!field_is_tunable(point(block, k, j, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::X_)) &&
                    !field_is_tunable(point(block, k, j, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::Y_)))
                    continue;
                // X_ and Y_ share one case because a change to either alters the same neighbouring
                // segments, and the call that follows covers both.
                emit(serv, "   if ((tune_addr == (ADDRESS)&%s) ||\n",
                     pt(block, k, j, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::X_));
                emit(serv, "       (tune_addr == (ADDRESS)&%s))\n",
                     pt(block, k, j, fld::CURVE_2D_S::RPTbxy_m::RPTxy_m::Y_));
                tune_curve_call(serv, block, k, j, "      ", "                   ");
            }
    }
    write_revision(block, fld::CURVE_2D_S::REV_IN, fld::CURVE_2D_S::REV_OUT, tab.has_revision, tab.revision);
    return 0;
}
