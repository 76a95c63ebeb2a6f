/*
 * Turns the curve blocks of an application into C source: lookup tables, start-up assignments and
 * the code or calls that interpolate in them. The gen_ functions read and check the points, then
 * spread the result over shared output streams: declarations in tmp_hdr, tables in tmp_rt_v,
 * start-up code in tmp_init and run-time code in the block stream. Bad input ends the run through
 * coder_exit instead of returning an error. The calibration and adaptive blocks also share a
 * registry of emitted tables and a row count, so reset_curve_tables has to run before a fresh set
 * of blocks is generated.
 */
#include "blocks/blk_curves.h"
#include "blocks/blk_curves_text.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "blocks/blk_control.h"
#include "blocks/data_table.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/reader.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/storage.h"
#include "core/settings.h"
#include "template_fields.h"

// Counts the rows written to f_ACur. emit_curve_table and adaptive_row add one for each row they
// emit, so a change that adds or drops a row has to move this count with it.
int adaptive_curve_count = 0;

namespace curves {

// The pointer leads into the string gen_text hands back and is good only while that string lives
// unchanged. Use it in the same emit or shortly after, and don't change the field in between.
const char* t(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// A text field as it stands in the application file: the literal without its
// quotes and escapes.
std::string plain_text(const std::string& literal) {
    const std::string s = unquote(literal);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The backslash is dropped and the character after it is taken as it is, so \n gives the
        // letter n and a doubled backslash gives one. A backslash at the very end has nothing to
        // escape and is kept.
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        out.push_back(s[i]);
    }
    return out;
}

// The revision text: the first 10 characters of the file's revision (or of REV_IN),
// double quotes dropped, up to a line end; it becomes REV_IN's text and is copied
// into REV_OUT at start-up.
void write_revision(block_rec& b, int rev_in, int rev_out, bool has_file_rev, const std::string& file_rev) {
    // The file's revision is taken as raw text, while REV_IN holds a literal that has to lose its
    // quotes and escapes first.
    const std::string source = has_file_rev ? file_rev : plain_text(gen_text(b, rev_in));
    std::string copy;
    // The limit of 10 counts characters read, not characters kept. If the source is "1234567890"
    // with its quotes, the loop reads the opening quote and nine digits and keeps 123456789.
    for (size_t i = 0; i < source.size() && i < 10; ++i) {
        const char c = source[i];
        if (c == '\n' || c == '\r') break;
        if (c != '"') copy.push_back(c);
    }
    // Done after the cut, because the result goes between quotes in the generated strncpy and also
    // becomes the text of REV_IN.
    const std::string body = c_string_body(copy);
    gen_field(b, rev_in).value = body;
    // strncpy fills the rest of the given size with zeros, so nothing of a longer earlier text
    // stays behind.
    emit(output_streams.tmp_init, "   strncpy((char *)&%s, \"%s\", sizeof(STRNG));\n", t(b, rev_out), body.c_str());
}

}  // namespace curves

using curves::plain_text;
using curves::t;
using curves::write_revision;

namespace {

// The search of the segment that holds X_IN and the interpolation in it; `addr`
// when the table holds addresses.
void write_search(block_rec& b, const std::string& cname, int n, bool addr) {
    // The generated code starts at the segment found in the previous run, moves away from it in
    // doubling strides until X_IN lies between rows ti1 and ti3, then halves that bracket. An
    // input that moves little between runs needs only a few compares.
    FILE* out = block_stream();
    const char* x = cname.c_str();
    // Index of the final row. The stride code holds ti3 at or below it and ti1 at or above 0, so
    // the search stays inside the table.
    const int last = n - 1;
    // This brace stays open here; gen_curves_2 closes it after the revision has been written.
    emit(out, "{\n");
    emit(out, addr ? "const struct curves_2A * cptr;\n\n" : "const struct curves_2 * cptr;\n\n");
    emit(out, "tr1 = %s;\n", t(b, fld::CURVES_2::X_IN));
    emit(out, "ti1 = %s;\n", t(b, fld::CURVES_2::LAST_X));
    emit(out, "ti2 = 1;\n");
    if (addr)
        emit(out, "cptr = (struct curves_2A*)&%s_tab;\n", x);
    else
        emit(out, "cptr = (struct curves_2*)&%s_tab;\n", x);
    // Upward search. With 10 rows, LAST_X at 2 and an input above row 5, ti3 takes 3, 5 and 9, ti1
    // follows with 2, 3 and 5, and the stride ti2 grows 1, 2, 4. The loop then stops because ti3
    // has reached the last row.
    emit(out, addr ? "if (REAL_GTR(tr1,*(cptr[ti1].x_input)))\n" : "if (REAL_GTR(tr1,cptr[ti1].x_input))\n");
    emit(out, "   {\n");
    emit(out, "   ti3 = ti1 + ti2;\n");
    if (addr)
        emit(out, "   while(REAL_GTR(tr1,*(cptr[ti3].x_input))&&(ti3 < %d))\n", last);
    else
        emit(out, "   while(REAL_GTR(tr1,cptr[ti3].x_input)&&(ti3 < %d))\n", last);
    emit(out, "      {\n");
    emit(out, "      ti1 = ti3;\n");
    emit(out, "      ti2 = ti2 + ti2;\n");
    emit(out, "      ti3 = ti1 + ti2;\n");
    // Without this clamp the stride would leave the table: starting at row 0 of 10, ti3 takes 1, 3
    // and 7 and would then be 15, which the next compare would read.
    emit(out, "      if (ti3 > %d)\n", last);
    emit(out, "         ti3 = %d;\n", last);
    emit(out, "      }\n");
    emit(out, "   }\n");
    // Downward search, for an input at or below the start of the remembered segment. From row 6,
    // ti1 tries 5, then 3, and the next step to -1 is clamped to 0, while ti3 keeps the row tried
    // before as the upper end.
    emit(out, "else if (ti1 > 0)\n");
    emit(out, "   {\n");
    emit(out, "   ti3 = ti1;\n");
    emit(out, "   ti1 = ti3 - ti2;\n");
    emit(out, addr ? "   while (REAL_LES(tr1,*(cptr[ti1].x_input)) && (ti1 > 0))\n"
                   : "   while (REAL_LES(tr1,cptr[ti1].x_input) && (ti1 > 0))\n");
    emit(out, "      {\n");
    emit(out, "      ti3 = ti1;\n");
    emit(out, "      ti2 = ti2 + ti2;\n");
    emit(out, "      ti1 = ti3 - ti2;\n");
    emit(out, "      if (ti1 < 0)\n");
    emit(out, "         ti1 = 0;\n");
    emit(out, "      }\n");
    emit(out, "   }\n");
    // The remembered segment is the first one and the input is not above its start, so there is no
    // row to go down to. Equal ends make the halving loop below do nothing and the first segment
    // is used.
    emit(out, "else\n");
    emit(out, "   {\n");
    emit(out, "   ti1 = 0;\n");
    emit(out, "   ti3 = ti1;\n");
    emit(out, "   }\n");
    // Halves until ti1 and ti3 are neighbours: a bracket of 5 to 9 tries row 7 and then 6 or 8.
    // ti1 is the row where the segment starts, so an input beyond the last row still lands on the
    // last segment.
    emit(out, "while ((ti3 - ti1) > 1)\n");
    emit(out, "   {\n");
    emit(out, "   ti4 = (ti3 + ti1) / 2;\n");
    emit(out, addr ? "   if (REAL_GTR(tr1,*(cptr[ti4].x_input)))\n" : "   if (REAL_GTR(tr1,cptr[ti4].x_input))\n");
    emit(out, "      ti1 = ti4;\n");
    emit(out, "   else\n");
    emit(out, "      ti3 = ti4;\n");
    emit(out, "   }\n");
    // Kept as the starting point of the next run's search.
    emit(out, "%s = ti1;\n", t(b, fld::CURVES_2::LAST_X));
    // The result is y + m * (x - x of the row), with no limit at the ends, so an input outside the
    // table goes on along the first or last segment. For points (0,0) and (10,20) the slope is 2
    // and an input of 15 gives 30. The address variant needs one more closing parenthesis, for the
    // dereference of x_input.
    emit(out, addr ? "%s = REAL_ADD(*(cptr[ti1].y_input),\n" : "%s = REAL_ADD(cptr[ti1].y_input,\n",
         t(b, fld::CURVES_2::CURVES_2));
    emit(out, addr ? "     REAL_MUL(*(cptr[ti1].m_input),\n" : "     REAL_MUL(cptr[ti1].m_input,\n");
    emit(out, addr ? "     REAL_SUB(%s,*(cptr[ti1].x_input))));\n" : "     REAL_SUB(%s,cptr[ti1].x_input)));\n",
         t(b, fld::CURVES_2::X_IN));
}

// Reads the point table and writes its rows; returns the number of points.
int curves_2_from_file(block_rec& b, const std::string& file, const std::string& table, point_table& pts) {
    FILE* rt_v = output_streams.tmp_rt_v;
    con_printf("\nreading curves_2 file %s: [%s]\n", file.c_str(), table.c_str());
    table_file in;
    in.file = file;
    in.table = table;
    if (!table_open(in)) {
        con_error("Error:  Couldn't open file \"%s\" for reading.\n", file.c_str());
        coder_exit(2);
    }
    find_table_head(in, false, "       ");
    read_point_table(in, b.name, pts);
    table_close(in);
    const size_t n = pts.x.size();
    // Row i - 1 carries the slope towards point i, so one row holds all that its segment needs.
    // Points (0,0), (10,20) and (20,30) give the rows {0,0,2} and {10,20,1} here and {20,30,0}
    // after the loop.
    for (size_t i = 1; i < n; ++i) {
        const double m = (pts.y[i] - pts.y[i - 1]) / (pts.x[i] - pts.x[i - 1]);
        emit(rt_v, "   {%s,%s,%s},\n", rclookup(pts.x[i - 1]).c_str(), rclookup(pts.y[i - 1]).c_str(),
             rclookup(m).c_str());
    }
    // The last point starts no segment, so its slope is written as 0. When last_on_bracket_line is
    // set, the row goes out without its own braces; C allows that in a nested initializer, and the
    // three values still fill one row.
    emit(rt_v, pts.last_on_bracket_line ? "   %s,%s,%s\n" : "   {%s,%s,%s}\n", rclookup(pts.x[n - 1]).c_str(),
         rclookup(pts.y[n - 1]).c_str(), rclookup(0.0).c_str());
    return static_cast<int>(n);
}

// Writes the address table and the limiter of a curve of X_/Y_ inputs; returns N.
int curves_2_from_inputs(block_rec& b) {
    output_streams_t& o = output_streams;
    FILE* out = block_stream();
    const int n = group_instance_count(b, fld::CURVES_2::RPT);
    // These lambdas reach member m of row i, with rows counted from 0. txt returns a pointer into
    // the member's value, so that value must not change while the pointer is in use.
    auto mem = [&](int i, int m) -> field_rec& { return group_member(b, fld::CURVES_2::RPT, i, m); };
    auto txt = [&](int i, int m) { return mem(i, m).value.c_str(); };
    auto conn = [&](int i, int m) { return is_connected(mem(i, m)); };
    // Both inputs are pasted into generated assignments and tables, where a blank would leave a
    // gap, so one empty X_ or Y_ ends the run before any row is written.
    for (int i = 0; i < n; ++i)
        if (mem(i, fld::CURVES_2::RPT_m::X_).value.empty() || mem(i, fld::CURVES_2::RPT_m::Y_).value.empty()) {
            con_error("ERROR:  Block %s:\n", b.name.c_str());
            con_error("        Curves2 must have values in the X and Y inputs\n");
            con_error("        if a \"file\" input is not specified.\n");
            coder_exit(2);
        }
    // The search reads the row after the segment's start: one point is no curve.
    if (n < 2) {
        con_error("ERROR:  Block %s:\n", b.name.c_str());
        con_error("        Curves block must have more than one set of points.\n");
        coder_exit(2);
    }
    // Only two neighbouring constants can be compared here, as a connected input gets its value at
    // run time. Equal values pass this test: the limiter separates them if the segment has a
    // connected input, and the check of x0 and x1 further down refuses them if it has none.
    for (int i = 1; i < n; ++i)
        if (!conn(i - 1, fld::CURVES_2::RPT_m::X_) && !conn(i, fld::CURVES_2::RPT_m::X_) &&
            rc_value(mem(i - 1, fld::CURVES_2::RPT_m::X_).value) > rc_value(mem(i, fld::CURVES_2::RPT_m::X_).value)) {
            con_error("\n\n\n\n");
            con_error("ERROR: Curves block -- %s --\n", b.name.c_str());
            con_error("       The X_ input value must be entered from lowest to highest.\n");
            con_error("       RPT%d value of %f must be less than RPT%d value of %f\n", i,
                      rc_value(mem(i - 1, fld::CURVES_2::RPT_m::X_).value), i + 1,
                      rc_value(mem(i, fld::CURVES_2::RPT_m::X_).value));
            con_error("\n\n\n\n");
            coder_exit(2);
        }
    // True when an input at either end of segment i is connected, which means its slope has to be
    // worked out in each run. It reads row i + 1, so i must be at most n - 2.
    auto segment_connected = [&](int i) {
        return conn(i, fld::CURVES_2::RPT_m::X_) || conn(i, fld::CURVES_2::RPT_m::Y_) ||
               conn(i + 1, fld::CURVES_2::RPT_m::X_) || conn(i + 1, fld::CURVES_2::RPT_m::Y_);
    };
    // In the limiter code ti1 counts the rows that had to be lowered and ti2 keeps the number of
    // such a row, counted from 1, with 0 for none.
    emit(out, "   ti1=ti2=0;\n");
    emit(out, "   %s = %s;\n", txt(n - 1, fld::CURVES_2::RPT_m::XT_), txt(n - 1, fld::CURVES_2::RPT_m::X_));
    // Runs from the top row down because each row is held below the already limited row above it.
    // With connected X_ values 1, 5 and 4, the last XT_ is 4, the middle one becomes 3.999 with
    // ti2 = 2, and the first stays 1. Since the loop descends, ti2 ends up naming the lowest row
    // that was lowered.
    for (int i = n - 2; i >= 0; --i) {
        // A segment made of constants needs no limiting at run time: its order is checked further
        // down and start-up code sets its XT_.
        if (!segment_connected(i)) continue;
        emit(out, "   if (REAL_LEQ(%s,%s))\n", txt(i + 1, fld::CURVES_2::RPT_m::XT_), txt(i, fld::CURVES_2::RPT_m::X_));
        emit(out, "   {\n");
        emit(out, "      ti1++;\n");
        emit(out, "      ti2=%d;\n", i + 1);
        emit(out, "      %s = REAL_SUB(%s,%s);\n", txt(i, fld::CURVES_2::RPT_m::XT_),
             txt(i + 1, fld::CURVES_2::RPT_m::XT_), rclookup(0.001).c_str());
        emit(out, "   }\n");
        emit(out, "   else\n");
        emit(out, "      %s = %s;\n", txt(i, fld::CURVES_2::RPT_m::XT_), txt(i, fld::CURVES_2::RPT_m::X_));
    }
    FILE* rt_v = o.tmp_rt_v;
    FILE* init = o.tmp_init;
    for (int i = 0; i + 1 < n; ++i) {
        emit(rt_v, "   {");
        // The table points at XT_ and not at X_, so the search sees the limited value.
        emit(rt_v, "&%s,", txt(i, fld::CURVES_2::RPT_m::XT_));
        // A constant has no address to put in the table, so start-up code copies it into XT_. A
        // connected X_ needs no such copy, as the limiter code writes its XT_ in each run.
        if (!conn(i, fld::CURVES_2::RPT_m::X_))
            emit(init, "%s = %s;\n", txt(i, fld::CURVES_2::RPT_m::XT_), txt(i, fld::CURVES_2::RPT_m::X_));
        // A connected Y_ is pointed at directly, so the table follows it without a copy; a
        // constant goes through YT_, which is filled once at start-up.
        if (conn(i, fld::CURVES_2::RPT_m::Y_)) {
            emit(rt_v, "&%s,&%s},\n", txt(i, fld::CURVES_2::RPT_m::Y_), txt(i, fld::CURVES_2::RPT_m::M_));
        } else {
            emit(rt_v, "&%s,&%s},\n", txt(i, fld::CURVES_2::RPT_m::YT_), txt(i, fld::CURVES_2::RPT_m::M_));
            emit(init, "%s = %s;\n", txt(i, fld::CURVES_2::RPT_m::YT_), txt(i, fld::CURVES_2::RPT_m::Y_));
        }
        // With a connected input the slope is worked out in each run, after the limiter lines
        // above it in the stream. It divides by the difference of the XT_ values, because those
        // are the x values the search and the interpolation use.
        if (segment_connected(i)) {
            emit(out, "   %s = REAL_DIV(REAL_SUB(%s,%s),REAL_SUB(%s,%s));\n", txt(i, fld::CURVES_2::RPT_m::M_),
                 txt(i + 1, fld::CURVES_2::RPT_m::Y_), txt(i, fld::CURVES_2::RPT_m::Y_),
                 txt(i + 1, fld::CURVES_2::RPT_m::XT_), txt(i, fld::CURVES_2::RPT_m::XT_));
        } else {
            const double x0 = rc_value(mem(i, fld::CURVES_2::RPT_m::X_).value),
                         x1 = rc_value(mem(i + 1, fld::CURVES_2::RPT_m::X_).value);
            // Written as a negated less-than so that equal values and NaN are refused as well.
            // With X_ values 5 and 5 the start-up division below would have a divisor of 0.
            if (!(x0 < x1)) {
                con_error("\n\n");
                con_error("Error:  CURVES_2 block %s has non-increasing X values\n", block_cname(b).c_str());
                con_error("        (X%d=%g, X%d=%g)\n", i, x0, i + 1, x1);
                con_error("\n\n");
                coder_exit(2);
            }
            emit(init, "   %s = REAL_DIV(REAL_SUB(%s,%s),REAL_SUB(%s,%s));\n", txt(i, fld::CURVES_2::RPT_m::M_),
                 txt(i + 1, fld::CURVES_2::RPT_m::Y_), txt(i, fld::CURVES_2::RPT_m::Y_),
                 txt(i + 1, fld::CURVES_2::RPT_m::X_), txt(i, fld::CURVES_2::RPT_m::X_));
        }
    }
    const int l = n - 1;
    emit(rt_v, "   {");
    // The limiter copies the last row's X_ into XT_ unchanged, so a connected X_ can be pointed at
    // directly here.
    if (conn(l, fld::CURVES_2::RPT_m::X_)) {
        emit(rt_v, "&%s,", txt(l, fld::CURVES_2::RPT_m::X_));
    } else {
        emit(rt_v, "&%s,", txt(l, fld::CURVES_2::RPT_m::XT_));
        emit(init, "%s = %s;\n", txt(l, fld::CURVES_2::RPT_m::XT_), txt(l, fld::CURVES_2::RPT_m::X_));
    }
    // These two lines have to be in the stream before write_search adds its code, because the
    // search uses ti1 and ti2 again for its own purpose.
    emit(out, "   %s = (ti1!=0);\n", t(b, fld::CURVES_2::LIMIT_ALM));
    emit(out, "   %s = ti2;\n", t(b, fld::CURVES_2::FIRST_X_A));
    if (conn(l, fld::CURVES_2::RPT_m::Y_)) {
        emit(rt_v, "&%s,&%s}\n", txt(l, fld::CURVES_2::RPT_m::Y_), txt(l, fld::CURVES_2::RPT_m::M_));
    } else {
        emit(rt_v, "&%s,&%s}\n", txt(l, fld::CURVES_2::RPT_m::YT_), txt(l, fld::CURVES_2::RPT_m::M_));
        emit(init, "%s = %s;\n", txt(l, fld::CURVES_2::RPT_m::YT_), txt(l, fld::CURVES_2::RPT_m::Y_));
    }
    // No point follows the last row, so its slope is 0. It is set in each run if the row has a
    // connected input and once at start-up if not.
    emit(conn(l, fld::CURVES_2::RPT_m::X_) || conn(l, fld::CURVES_2::RPT_m::Y_) ? out : init, "   %s = %s;\n",
         txt(l, fld::CURVES_2::RPT_m::M_), rclookup(0.0).c_str());
    return n;
}
}  // namespace

// Writes the head of the table, lets one of two helpers add the rows, closes the table and then
// writes the search. The rows must follow the head directly in tmp_rt_v, while the helpers are
// free to write to the other streams in between. The two table types differ in what they hold:
// curves_2 has values, curves_2A has addresses.
int gen_curves_2(block_rec& block) {
    FILE* out = block_stream();
    output_streams_t& o = output_streams;
    const std::string& cname = block_cname(block);
    const std::string file = plain_text(gen_field(block, fld::CURVES_2::FILE).value);
    // The choice rests on the raw field, before quotes and escapes are taken off.
    const bool from_file = !gen_field(block, fld::CURVES_2::FILE).value.empty();
    if (from_file) {
        emit(o.tmp_hdr, "extern const struct curves_2 %s_tab[];\n", cname.c_str());
        emit(o.tmp_rt_v, "const struct curves_2 %s_tab[] =\n", cname.c_str());
    } else {
        emit(o.tmp_hdr, "extern const struct curves_2A %s_tab[];\n", cname.c_str());
        emit(o.tmp_rt_v, "const struct curves_2A %s_tab[] =\n", cname.c_str());
    }
    emit(o.tmp_rt_v, "   {\n");
    // Filled only when the points come from a file; a revision found there then takes the place of
    // REV_IN's text.
    point_table pts;
    const int n = from_file
                      ? curves_2_from_file(block, file, plain_text(gen_field(block, fld::CURVES_2::D_TABLE).value), pts)
                      : curves_2_from_inputs(block);
    emit(o.tmp_rt_v, "   };\n\n");
    // Must come after the helper: for connected inputs the limiter and slope lines are then
    // already in the block stream, and the search works with values from the same run.
    write_search(block, cname, n, !from_file);
    write_revision(block, fld::CURVES_2::REV_IN, fld::CURVES_2::REV_OUT, pts.has_revision, pts.revision);
    // Closes the brace that write_search opened.
    emit(out, "}\n");
    return 0;
}

// No search is written inline for this block. The block stream gets two input assignments and one
// call to curves_3, which is handed the address of a struct holding the table, its sizes and the
// addresses of the block's variables.
int gen_curves_3(block_rec& block) {
    FILE* out = block_stream();
    output_streams_t& o = output_streams;
    const char* x = block_cname(block).c_str();
    emit(o.tmp_hdr, "extern const REAL %s_tab[];\n", x);
    emit(o.tmp_rt_v, "const REAL %s_tab[] =\n", x);
    emit(o.tmp_rt_v, "   {\n");
    const std::string file = plain_text(gen_text(block, fld::CURVES_3::FILE));
    const std::string table = plain_text(gen_text(block, fld::CURVES_3::D_TABLE));
    con_printf("\nreading curves_3 file %s: [%s]\n", file.c_str(), table.c_str());
    table_file in;
    in.file = file;
    in.table = table;
    if (!table_open(in)) {
        con_error("Error:  Couldn't open file \"%s\" for reading.\n", file.c_str());
        coder_exit(2);
    }
    // The returned line is what read_row_table is given to start from, so the two calls have to
    // stay in this order while the file is open.
    const std::string name_line = find_table_head(in, true, "        ");
    row_table rows;
    read_row_table(in, name_line, rows);
    table_close(in);
    // The rows arrive as finished text. Passing them through %s keeps a percent sign in them from
    // being taken as a format.
    emit(o.tmp_rt_v, "%s", rows.text.c_str());
    emit(o.tmp_rt_v, "};\n\n");
    emit(o.tmp_rt_v, "struct curves3  %s_vars;\n", x);
    emit(o.tmp_hdr, "extern struct curves3      %s_vars;\n", x);
    emit(out, "%s_vars.x_input = %s;\n", x, t(block, fld::CURVES_3::X_IN));
    emit(out, "%s_vars.y_input = %s;\n", x, t(block, fld::CURVES_3::Y_IN));
    FILE* rtx = o.tmp_rtx;
    // num_y is the number of values in a row and num_x the number of rows, so each row of the file
    // belongs to one X value. A table of 3 rows with 4 values each gives num_x = 3 and num_y = 4.
    emit(rtx, "%s_vars.num_y   = %d;\n", x, rows.per_row);
    emit(rtx, "%s_vars.num_x   = %d;\n", x, rows.rows);
    // last_x, last_y and output hold addresses, so the block's own variables are reached through
    // the struct and need no copying after the call.
    emit(rtx, "%s_vars.last_x  = &%s;\n", x, t(block, fld::CURVES_3::LAST_X));
    emit(rtx, "%s_vars.last_y  = &%s;\n", x, t(block, fld::CURVES_3::LAST_Y));
    // The cast takes the const off the table, so cptr must only be read through; writing to a
    // const array is undefined in C.
    emit(rtx, "%s_vars.cptr    = (REAL *)&%s_tab;\n", x, x);
    emit(rtx, "%s_vars.output  = &%s;\n", x, t(block, fld::CURVES_3::CURVES_3));
    emit(rtx, "%s = 1;\n", t(block, fld::CURVES_3::LAST_X));
    emit(rtx, "%s = 1;\n", t(block, fld::CURVES_3::LAST_Y));
    emit(out, "curves_3(&%s_vars);\n", x);
    write_revision(block, fld::CURVES_3::REV_IN, fld::CURVES_3::REV_OUT, rows.has_revision, rows.revision);
    return 0;
}

// ---- Curve tables of the calibration and adaptive curves -------------------------

namespace {
constexpr size_t k_registry_max = 2000;
constexpr size_t k_table_id_max = 70;
// Identifiers of the tables emitted so far, kept from block to block. Defining the same array
// twice would not compile, so emit_curve_table looks here first.
std::vector<std::string> curve_table_registry;

// A value table a block names: its letter, name, capacity and what was read.
struct value_table {
    // Used in messages and also in the name of the emitted array, as in _CXtab.
    char letter = 'X';
    std::string name;
    // Upper bound handed to read_table_values; it has to be set before the search starts.
    size_t capacity = 0;
    std::vector<double> values;
    bool read = false;
    // If reading sets no limits these defaults stay in force, and they pass check_min_max because
    // -9e20 is below 9e20.
    double min = -9e20, max = 9e20;
    int flags = 0;
    std::string units;
};

// Tests plain character ranges, so the answer does not depend on the locale as isalnum's does.
bool identifier_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The table identifier: the file name and the table name, every '.' replaced by
// '_'. It names C arrays, so anything else than letters, digits and '_', or more
// than 70 characters, ends the run.
std::string table_identifier(const block_rec& b, const std::string& file, const std::string& table) {
    // The names are joined with nothing in between: fuel.dat and TAB1 give fuel_datTAB1, from
    // which emit_curve_table makes fuel_datTAB1_CXtab for an X table.
    std::string id = file + table;
    for (char& c : id)
        if (c == '.') c = '_';
    // The length counts the identifier alone, without the suffix added later. Nothing is cut to
    // fit.
    bool ok = id.size() <= k_table_id_max;
    for (char c : id) ok = ok && identifier_char(c);
    if (!ok) {
        con_error("\nERROR:  Block %s: the FILE input \"%s\" and the table name \"%s\"\n", b.name.c_str(), file.c_str(),
                  table.c_str());
        con_error("        must form a name of at most 70 letters, digits, '_' and '.'.\n");
        coder_exit(2);
    }
    return id;
}

// Reads the value tables from the start of the file, all in one pass.
void search_value_tables(table_file& in, const char* type, std::vector<value_table*> tables) {
    std::string line;
    auto all_read = [&]() {
        for (const value_table* t : tables)
            if (!t->read) return false;
        return true;
    };
    // Each name line is tried against the whole list, so the tables may stand in the file in any
    // order. The loop ends once all are read and does not look at the rest of the file.
    while (!all_read() && table_next_line(in, line)) {
        const char c0 = line[0];
        // Skips lines that start with a percent sign, a line end or a digit, so a table whose name
        // starts with a digit is not found.
        if (c0 == '%' || c0 == '\n' || c0 == '\r' || (c0 >= '0' && c0 <= '9')) continue;
        for (value_table* t : tables) {
            // A quick prefix test that drops most lines; table_name_line then has the final say on
            // whether the line names this table.
            if (line.compare(0, t->name.size(), t->name) != 0) continue;
            if (t->read) {
                con_error("\n\nERROR: %s block, FILE -->\"%s\"\n", type, in.file.c_str());
                con_error("        There are 2 %c_TABLE-->\"%s\", found.\n", t->letter, t->name.c_str());
                table_refuse_here(in);
            }
            if (!table_name_line(line, t->name)) continue;
            in.table = t->name;
            int error_line = 0;
            // A negative result marks an invalid value, and error_line then tells which line of
            // the table to report.
            const int n = read_table_values(in, t->values, t->capacity, error_line, t->units, t->min, t->max, t->flags);
            if (n < 0) {
                con_error("\n\nERROR: %s block, FILE -->\"%s\"\n", type, in.file.c_str());
                if (t->letter == 'Z')
                    con_error("        Z_TABLE-->\"%s\" line %d has an invalid value.\n", t->name.c_str(), error_line);
                else
                    con_error("        %c_TABLE-->\"%s\", line %d has an invalid value.\n", t->letter, t->name.c_str(),
                              error_line);
                table_refuse_here(in);
            }
            t->read = true;
            // The line has served as this table's name, so the other tables are not tried against
            // it and the outer loop fetches a new one.
            break;
        }
    }
    if (all_read()) return;
    // Reports every table still unread before ending the run, so that one run shows them all.
    for (const value_table* t : tables)
        if (!t->read)
            con_error("Error:  %c-Data Table \"%s\" in File \"%s\" was not found.\n", t->letter, t->name.c_str(),
                      in.file.c_str());
    coder_exit(2);
}

// Prints only the first line common to several messages; the caller adds the detail and ends the
// run.
void table_head(const value_table& t, const std::string& file) {
    con_error("Error:  Data Table \"%s\" in File \"%s\"\n", t.name.c_str(), file.c_str());
}

void check_count(const value_table& t, const std::string& file, const char* what, const char* count_field,
                 const std::string& expected, const char* tail) {
    // strtol reads the leading number and gives 0 for text that does not start with one, so a
    // count field that holds a name matches only an empty table.
    if (static_cast<long>(t.values.size()) == std::strtol(expected.c_str(), nullptr, 10)) return;
    table_head(t, file);
    con_error("        Number of %s points[%d] must equal %s[%s]%s", what, static_cast<int>(t.values.size()),
              count_field, expected.c_str(), tail);
    coder_exit(2);
}

void check_min_max(const value_table& t, const std::string& file) {
    // Strictly less: equal limits are refused too.
    if (t.min < t.max) return;
    table_head(t, file);
    // The sum turns the letter into lower case: 'X' - 'A' + 'a' is 'x'.
    con_error("        The min value given for the %c table [%f] must be less than the max [%f].\n\n",
              static_cast<char>(t.letter - 'A' + 'a'), t.min, t.max);
    coder_exit(2);
}

void check_rising(const value_table& t, const block_rec& b, const char* type, const std::string& file) {
    for (size_t i = 1; i < t.values.size(); ++i) {
        // Each value must be greater than the one before, because an equal pair would make a
        // segment of zero width. In 1, 2, 2 the third value fails, and the message names values #1
        // and #2 since positions count from 0 here. A table with fewer than two values passes.
        if (t.values[i] > t.values[i - 1]) continue;
        con_error("\n\nERROR: In %s block --%s -- in FILE -->\"%s\", Table -- %s --\n", type, b.name.c_str(),
                  file.c_str(), t.name.c_str());
        con_error("        %c_TABLE values must be in ascending order.\n", t.letter);
        con_error("        Value #%d(%f) must be greater than value #%d(%f)\n\n\n", static_cast<int>(i - 1),
                  t.values[i - 1], static_cast<int>(i), t.values[i]);
        coder_exit(2);
    }
}

void check_range_at(const value_table& t, size_t i, const block_rec& b, const char* type, const std::string& file) {
    const double v = t.values[i];
    // Both limits belong to the range. NaN fails the comparisons and is therefore refused.
    if (v >= t.min && v <= t.max) return;
    con_error("\n\nERROR: In %s block --%s -- in FILE -->\"%s\", Table -- %s --\n", type, b.name.c_str(), file.c_str(),
              t.name.c_str());
    con_error("        Value #%d(%f) must be within the range %f and %f\n\n\n", static_cast<int>(i + 1), v, t.min,
              t.max);
    coder_exit(2);
}

void check_range(const value_table& t, const block_rec& b, const char* type, const std::string& file) {
    for (size_t i = 0; i < t.values.size(); ++i) check_range_at(t, i, b, type, file);
}

// Opens the data-table file of a calibration or adaptive block: the FILE checks and
// the reading notice in the block type's order.
void open_value_file(table_file& in, const block_rec& b, const char* type, const std::string& file,
                     const std::string& notice, bool open_before_letter_check) {
    // Refuses names of one or two characters as well as an empty one, so file[0] exists when
    // letter_check reads it.
    if (file.size() <= 2) {
        con_error("Error:  Couldn't open file \"%s\" on block %s for reading.\n", file.c_str(), b.name.c_str());
        coder_exit(2);
    }
    con_printf("%s", notice.c_str());
    in.file = file;
    // The file name becomes the start of the C array names built by table_identifier, and a C name
    // cannot begin with a digit. An underscore is let through as well as a letter.
    auto letter_check = [&]() {
        const char c = file[0];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') return;
        con_error("\n\n\n\n");
        con_error("ERROR:  In %s block -- %s  --\n", type, b.name.c_str());
        con_error("        The first character of the FILE input must be a letter value.\n");
        con_error("        The FILE input --\"%s\"-- is invalid, it must start with a letter.\n", file.c_str());
        con_error("\n\n\n\n");
        coder_exit(2);
    };
    // The flag settles which error is reported when the name is wrong and the file cannot be
    // opened either. The calibration blocks pass false and the adaptive blocks true.
    if (!open_before_letter_check) letter_check();
    if (!table_open(in)) {
        con_error("Error:  Couldn't open file \"%s\" for reading.\n", file.c_str());
        coder_exit(2);
    }
    if (open_before_letter_check) letter_check();
}

// Emits one table of `id` (X, Y or Z) in the variant of the run, with its
// AdaptCurPer row. An X or Y table already emitted is shared; a Z table used twice
// ends the run. `sized_decl`: the declaration names the size (simulation, X of CAL_CURVE2).
void emit_curve_table(const value_table& t, const std::string& id, const std::string& file, const std::string& hmi,
                      bool simulation, bool sized_decl) {
    output_streams_t& o = output_streams;
    for (const std::string& e : curve_table_registry) {
        if (e != id) continue;
        // For a shared table nothing more is written, neither an array nor a row, so the row keeps
        // the HMI_VAL of the block that came first.
        if (t.letter != 'Z') return;
        table_head(t, file);
        con_error("        This Z_TABLE \"%s\" is used more than once.\n\n", t.name.c_str());
        coder_exit(2);
    }
    // Tested after the lookup, so a table that is already registered can still be shared when the
    // registry is full.
    if (curve_table_registry.size() >= k_registry_max) {
        con_error("ERROR:  There are more CURVE tables than allowed.\n");
        con_error("     The max allowed is %d;\n", static_cast<int>(k_registry_max));
        coder_exit(2);
    }
    curve_table_registry.push_back(id);
    const char* x = id.c_str();
    const char l = t.letter;
    const int n = static_cast<int>(t.values.size());
    if (simulation) {
        if (sized_decl)
            emit(o.tmp_hdr, "extern float %s_C%ctab[%d];\n", x, l, n);
        else
            emit(o.tmp_hdr, "extern float %s_C%ctab[];\n", x, l);
        emit(o.tmp_rt_v, "float %s_C%ctab[%d];\n", x, l, n);
        emit(f_ACur.f, "   {(REAL *)&%s_C%ctab, (REAL *)&%s_C%ctab, &%s, %d},\n", x, l, x, l, hmi.c_str(), n);
        for (int i = 0; i < n; ++i) emit(o.tmp_init, "   %s_C%ctab[%d] = %s;\n", x, l, i, rclookup(t.values[i]).c_str());
    } else {
        emit(o.tmp_hdr, "extern float %s_C%ctab[];\n", x, l);
        emit(o.tmp_rt_v, "float %s_C%ctab[] =\n", x, l);
        // Both pointers of the row name the same array here, unlike in adaptive_row, where they
        // name the run-time and the stored copy.
        emit(f_ACur.f, "   {(REAL *)&%s_C%ctab, (REAL *)&%s_C%ctab, &%s, %d},\n", x, l, x, l, hmi.c_str(), n);
        emit(o.tmp_rt_v, "   {\n");
        for (double v : t.values) emit(o.tmp_rt_v, "   %s,\n", rclookup(v).c_str());
        emit(o.tmp_rt_v, "   };\n");
    }
    ++adaptive_curve_count;
}

// Every value of a table must be a REAL.
void check_reals(const value_table& t, const std::string& file) {
    // Values are held as double up to this point, while the generated code stores them in float
    // arrays, so the callers check the fit before they emit the table.
    for (double v : t.values)
        if (!real_fits(v)) {
            table_head(t, file);
            con_error("        A value does not fit a REAL.\n");
            coder_exit(2);
        }
}

}  // namespace

// Reads and checks both tables in full before the first array is emitted, so a refused table does
// not leave half a curve in the streams.
int gen_cal_curve2(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, fld::CAL_CURVE2::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    output_streams_t& o = output_streams;
    const bool sim = simulate_mode != 0;
    if (sim) emit(o.tmp_rt_v, "#pragma bss_seg(\".StateData\");\n");
    const char* type = "CAL_CURVE2";
    const std::string file = unquote(gen_field(block, fld::CAL_CURVE2::FILE).value);
    value_table xt, zt;
    xt.letter = 'X';
    zt.letter = 'Z';
    xt.name = plain_text(gen_text(block, fld::CAL_CURVE2::X_TABLE));
    zt.name = plain_text(gen_text(block, fld::CAL_CURVE2::Z_TABLE));
    xt.capacity = zt.capacity = 1000;
    table_file in;
    open_value_file(in, block, type, file,
                    format_text("\nreading CAL_CURVE2 file %s: [X=%s] [Z=%s]\n", file.c_str(), xt.name.c_str(),
                                zt.name.c_str()),
                    false);
    search_value_tables(in, type, {&xt, &zt});
    table_close(in);
    // Compared before the range checks, because the loop below uses one index for both tables.
    if (zt.values.size() != xt.values.size()) {
        con_error("\n\nERROR: In CAL_CURVE2 block in FILE -->\"%s\"\n", file.c_str());
        con_error("        The number of Z values(%d) in Z_TABLE-->\"%s\" must match the\n",
                  static_cast<int>(zt.values.size()), zt.name.c_str());
        con_error("        number of X values(%d) in X_TABLE-->\"%s\".\n", static_cast<int>(xt.values.size()),
                  xt.name.c_str());
        coder_exit(2);
    }
    check_count(xt, file, "X", "NUM_PTS", gen_text(block, fld::CAL_CURVE2::NUM_PTS), ".\n\n");
    check_min_max(xt, file);
    check_min_max(zt, file);
    check_rising(xt, block, type, file);
    // X and Z are checked point by point, so the first bad point is the one reported, whichever
    // table it is in.
    for (size_t i = 0; i < xt.values.size(); ++i) {
        check_range_at(xt, i, block, type, file);
        check_range_at(zt, i, block, type, file);
    }
    check_reals(xt, file);
    check_reals(zt, file);
    const std::string xid = table_identifier(block, file, xt.name);
    const std::string zid = table_identifier(block, file, zt.name);
    const std::string& hmi = gen_text(block, fld::CAL_CURVE2::HMI_VAL);
    emit_curve_table(xt, xid, file, hmi, sim, true);
    emit_curve_table(zt, zid, file, hmi, sim, false);
    // The number of points is passed as it is here, while the calls to Acurves_3 pass each count
    // plus one.
    emit(out, "%s = Acurves_2(%s,%d,&%s,(float *)&%s_CXtab,(float *)&%s_CZtab);\n",
         t(block, fld::CAL_CURVE2::CAL_CURVE2), t(block, fld::CAL_CURVE2::X_IN), static_cast<int>(xt.values.size()),
         t(block, fld::CAL_CURVE2::LAST_X), xid.c_str(), zid.c_str());
    // Has to follow the last line this block emits to the stream, so that the whole call stays
    // between begin_enable and end_enable.
    end_enable(out, en);
    if (sim) emit(o.tmp_rt_v, "#pragma bss_seg();\n");
    return 0;
}

int gen_cal_curve3(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, fld::CAL_CURVE3::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    output_streams_t& o = output_streams;
    const bool sim = simulate_mode != 0;
    if (sim) emit(o.tmp_rt_v, "#pragma bss_seg(\".StateData\");\n");
    const char* type = "CAL_CURVE3";
    const std::string file = gen_field(block, fld::CAL_CURVE3::FILE).value;
    value_table xt, yt, zt;
    xt.letter = 'X';
    yt.letter = 'Y';
    zt.letter = 'Z';
    xt.name = plain_text(gen_text(block, fld::CAL_CURVE3::X_TABLE));
    yt.name = plain_text(gen_text(block, fld::CAL_CURVE3::Y_TABLE));
    zt.name = plain_text(gen_text(block, fld::CAL_CURVE3::Z_TABLE));
    xt.capacity = yt.capacity = 200;
    // 200 times 200, the most Z values that full X and Y tables can call for.
    zt.capacity = 40000;
    table_file in;
    open_value_file(in, block, type, file,
                    format_text("\nreading CAL_CURVE3 file %s: [X=%s] [Y=%s] [Z=%s]\n", file.c_str(), xt.name.c_str(),
                                yt.name.c_str(), zt.name.c_str()),
                    false);
    search_value_tables(in, type, {&xt, &yt, &zt});
    table_close(in);
    check_count(yt, file, "Y", "NUM_Y_PTS", gen_text(block, fld::CAL_CURVE3::NUM_Y_PTS), "\n\n");
    if (yt.values.size() < 3) {
        table_head(yt, file);
        con_error("      There must be at least 3 \"Y\" values in a CAL_CURVE3\n");
        con_error("      block.  Use CURVES_2 if there is only 2 \"Y\" values.\n\n");
        coder_exit(2);
    }
    check_count(xt, file, "X", "NUM_X_PTS", gen_text(block, fld::CAL_CURVE3::NUM_X_PTS), ".\n\n");
    const size_t nx = xt.values.size(), ny = yt.values.size();
    // One Z value belongs to each pair of X and Y, so 4 X values and 3 Y values need exactly 12.
    if (zt.values.size() != nx * ny) {
        table_head(zt, file);
        con_error("        NumZ[%d] must equal NumX[%d] * NumY[%d], [%d]\n\n", static_cast<int>(zt.values.size()),
                  static_cast<int>(nx), static_cast<int>(ny), static_cast<int>(nx * ny));
        coder_exit(2);
    }
    // The limits are checked before the values, since limits in the wrong order would make every
    // value look out of range.
    check_min_max(xt, file);
    check_min_max(yt, file);
    check_min_max(zt, file);
    check_rising(xt, block, type, file);
    check_range(xt, block, type, file);
    check_rising(yt, block, type, file);
    check_range(yt, block, type, file);
    check_range(zt, block, type, file);
    for (const value_table* v : {&xt, &yt, &zt}) check_reals(*v, file);
    const std::string xid = table_identifier(block, file, xt.name);
    const std::string yid = table_identifier(block, file, yt.name);
    const std::string zid = table_identifier(block, file, zt.name);
    const std::string& hmi = gen_text(block, fld::CAL_CURVE3::HMI_VAL);
    emit_curve_table(xt, xid, file, hmi, sim, false);
    emit_curve_table(yt, yid, file, hmi, sim, false);
    emit_curve_table(zt, zid, file, hmi, sim, false);
    // Each count is passed plus one: 4 X values and 3 Y values go in as 5 and 4.
    emit(out, "%s = Acurves_3(%s, %s, %d, %d, &%s, &%s, (float *)&%s_CXtab, (float *)&%s_CYtab, (float *)&%s_CZtab);\n",
         t(block, fld::CAL_CURVE3::CAL_CURVE3), t(block, fld::CAL_CURVE3::X_IN), t(block, fld::CAL_CURVE3::Y_IN),
         static_cast<int>(nx + 1), static_cast<int>(ny + 1), t(block, fld::CAL_CURVE3::LAST_X),
         t(block, fld::CAL_CURVE3::LAST_Y), xid.c_str(), yid.c_str(), zid.c_str());
    end_enable(out, en);
    if (sim) emit(o.tmp_rt_v, "#pragma bss_seg();\n");
    return 0;
}

// ---- Adaptive curves ------------------------------------------------------------

namespace {
// The adaptive Z values: storage, persistent copy or start-up zeroing, and the row.
void adaptive_z_table(block_rec& b, int n, bool persistent, const char* real_type, int hmi) {
    output_streams_t& o = output_streams;
    const char* x = block_cname(b).c_str();
    // RZtab is the array the generated curve call reads, so every adaptive curve gets one, named
    // after the block and not after a file.
    emit(o.tmp_hdr, "extern REAL %s_RZtab[];\n", x);
    emit(o.tmp_rt_v, "REAL %s_RZtab[%d];\n", x, n);
    // A persistent curve gets a second array, CZtab, in tmp_ee and no zeroing at start-up;
    // adaptive_row later ties the two arrays together. Without persistence, start-up code sets
    // RZtab to zero.
    if (persistent) {
        // The section attribute is GCC syntax and is left out in the simulation.
        if (simulate_mode)
            emit(o.tmp_ee, "%s %s_CZtab[%d] = {0};\n", real_type, x, n);
        else
            emit(o.tmp_ee, "%s %s_CZtab[%d]  __attribute__ ((section (\"eeSection\"))) = {0};\n", real_type, x, n);
        emit(o.tmp_hdr, "extern %s %s_CZtab[];\n", real_type, x);
    } else {
        emit(o.tmp_init, "   for(ti1=0; ti1<%d; ti1++)\n", n);
        emit(o.tmp_init, "   {\n");
        emit(o.tmp_init, "      %s_RZtab[ti1] = %s;\n", x, rclookup(0.0).c_str());
        emit(o.tmp_init, "   }\n");
    }
    (void)hmi;
}

void adaptive_row(block_rec& b, int n, int hmi) {
    // Call this only for a persistent curve: the row names CZtab, which adaptive_z_table defines
    // in no other case.
    const char* x = block_cname(b).c_str();
    emit(f_ACur.f, "   {(REAL *)&%s_RZtab, (REAL *)&%s_CZtab, &%s, %d},\n", x, x, t(b, hmi), n);
    ++adaptive_curve_count;
}

// LD_DFLT of an adaptive curve: on its rising edge the learned offsets go back to
// zero once. The two curve forms write the same code with their own brace indent.
void emit_load_defaults(FILE* out, const char* ld, const char* used, int n, const char* x, const char* o) {
    emit(out, "if (%s == TRUE)\n", ld);
    emit(out, "%s{\n", o);
    // The flag remembers that this rise has been dealt with. Without it the table would be cleared
    // in every run while the input stays TRUE, and nothing newly learned would last.
    emit(out, "   if (%s == FALSE)\n", used);
    emit(out, "%s   {\n", o);
    emit(out, "%s      %s = TRUE;\n", o, used);
    emit(out, "%s      for(ti1=0; ti1<%d; ti1++)\n", o, n);
    emit(out, "%s      {\n", o);
    emit(out, "%s         %s_RZtab[ti1] = %s;\n", o, x, rclookup(0.0).c_str());
    emit(out, "%s      }\n", o);
    emit(out, "%s   }\n", o);
    emit(out, "%s}\n", o);
    emit(out, "else\n");
    emit(out, "%s{\n", o);
    // Going back to FALSE arms the flag for the next rise.
    emit(out, "   %s = FALSE;\n", used);
    emit(out, "%s}\n", o);
}
}  // namespace

// Only the X points come from the file. The Z values live in the block's own RZtab array and are
// changed at run time by the code written for LD_DFLT and SET_Z.
int gen_a_curve2(block_rec& block) {
    FILE* out = block_stream();
    const char* type = "A_CURVE2";
    const std::string file = gen_field(block, fld::A_CURVE2::FILE).value;
    value_table xt;
    xt.letter = 'X';
    xt.name = plain_text(gen_text(block, fld::A_CURVE2::X_TABLE));
    xt.capacity = 1000;
    table_file in;
    open_value_file(in, block, type, file, format_text("\nreading A_CURVE2 file %s: [X=%s]\n", file.c_str(), xt.name.c_str()),
                    true);
    search_value_tables(in, type, {&xt});
    table_close(in);
    check_count(xt, file, "X", "NUM_PTS", gen_text(block, fld::A_CURVE2::NUM_PTS), ".\n\n");
    check_min_max(xt, file);
    check_rising(xt, block, type, file);
    check_range(xt, block, type, file);
    check_reals(xt, file);
    const std::string xid = table_identifier(block, file, xt.name);
    emit_curve_table(xt, xid, file, gen_text(block, fld::A_CURVE2::HMI_VAL), false, false);
    const int n = static_cast<int>(xt.values.size());
    const bool persistent = text_is_true(gen_field(block, fld::A_CURVE2::PERSISTANT).value);
    adaptive_z_table(block, n, persistent, "REAL", fld::A_CURVE2::HMI_VAL);
    const char* x = block_cname(block).c_str();
    emit(out, "%s = Acurves_2(%s,%d,&%s,(float *)&%s_CXtab,(float *)&%s_RZtab);\n", t(block, fld::A_CURVE2::A_CURVE2),
         t(block, fld::A_CURVE2::X_IN), n, t(block, fld::A_CURVE2::LAST_X), xid.c_str(), x);
    // Written after the curve call, so the run in which LD_DFLT rises still gives its output from
    // the old offsets and the zeros count from the next run on.
    if (is_connected(block, fld::A_CURVE2::LD_DFLT))
        emit_load_defaults(out, t(block, fld::A_CURVE2::LD_DFLT), t(block, fld::A_CURVE2::USE_DFLT_T), n, x, "   ");
    if (persistent) adaptive_row(block, n, fld::A_CURVE2::HMI_VAL);
    // SET_Z also acts once per rise, with SET_Z_TMP as its memory. This code follows that of
    // LD_DFLT, so if both rise in one run the table is cleared first and the new point is set
    // afterwards.
    if (is_connected(block, fld::A_CURVE2::SET_Z)) {
        const char* s = t(block, fld::A_CURVE2::SET_Z_TMP);
        emit(out, "if (%s == TRUE)\n", t(block, fld::A_CURVE2::SET_Z));
        emit(out, "   {\n");
        emit(out, "   if (%s == FALSE)\n", s);
        emit(out, "      {\n");
        emit(out, "         %s = TRUE;\n", s);
        emit(out, "      SetNewCur2AdaptPoint((float *)&%s_CXtab,(float *)&%s_RZtab,%d,%s,%s,%s,%s,%s,%s,%s,&%s);\n",
             xid.c_str(), x, n, t(block, fld::A_CURVE2::SEL_X), t(block, fld::A_CURVE2::NEW_Z), rclookup(100.0).c_str(),
             t(block, fld::A_CURVE2::SLEW_RATE), t(block, fld::A_CURVE2::GAIN), t(block, fld::A_CURVE2::HI_LIM),
             t(block, fld::A_CURVE2::LO_LIM), t(block, fld::A_CURVE2::FAULT));
        emit(out, "      }\n");
        emit(out, "   }\n");
        emit(out, "else\n");
        emit(out, "{\n");
        emit(out, "   %s = FALSE;\n", s);
        emit(out, "}\n");
    }
    return 0;
}

// Works like gen_a_curve2 with a second axis: X and Y come from the file, and RZtab holds one
// value for each pair of them.
int gen_a_curve3(block_rec& block) {
    FILE* out = block_stream();
    const char* type = "A_CURVE3";
    const std::string file = gen_field(block, fld::A_CURVE3::FILE).value;
    value_table xt, yt;
    xt.letter = 'X';
    yt.letter = 'Y';
    xt.name = plain_text(gen_text(block, fld::A_CURVE3::X_TABLE));
    yt.name = plain_text(gen_text(block, fld::A_CURVE3::Y_TABLE));
    xt.capacity = yt.capacity = 1000;
    table_file in;
    open_value_file(in, block, type, file,
                    format_text("\nreading A_CURVE3 file %s: [X=%s] [Y=%s]\n", file.c_str(), xt.name.c_str(),
                                yt.name.c_str()),
                    true);
    search_value_tables(in, type, {&xt, &yt});
    table_close(in);
    check_count(yt, file, "Y", "NUM_Y_PTS", gen_text(block, fld::A_CURVE3::NUM_Y_PTS), "\n\n");
    if (yt.values.size() < 3) {
        table_head(yt, file);
        con_error("      There must be at least 3 \"Y\" values in a A_CURVE3\n");
        con_error("      block.  Use CURVES_2 if there is only 2 \"Y\" values.\n\n");
        coder_exit(2);
    }
    check_count(xt, file, "X", "NUM_X_PTS", gen_text(block, fld::A_CURVE3::NUM_X_PTS), ".\n\n");
    check_min_max(xt, file);
    check_min_max(yt, file);
    check_rising(xt, block, type, file);
    check_range(xt, block, type, file);
    check_rising(yt, block, type, file);
    check_range(yt, block, type, file);
    check_reals(xt, file);
    check_reals(yt, file);
    const std::string xid = table_identifier(block, file, xt.name);
    const std::string yid = table_identifier(block, file, yt.name);
    emit_curve_table(xt, xid, file, gen_text(block, fld::A_CURVE3::HMI_VAL), false, false);
    emit_curve_table(yt, yid, file, gen_text(block, fld::A_CURVE3::HMI_VAL), false, false);
    const int nx = static_cast<int>(xt.values.size()), ny = static_cast<int>(yt.values.size());
    // At most 1000 times 1000 values by the capacities above, which fits a 32-bit int.
    const int n = nx * ny;
    const bool persistent = text_is_true(gen_field(block, fld::A_CURVE3::PERSISTANT).value);
    adaptive_z_table(block, n, persistent, "float", fld::A_CURVE3::HMI_VAL);
    const char* x = block_cname(block).c_str();
    emit(out, "%s = Acurves_3(%s, %s, %d, %d, &%s, &%s, (float *)&%s_CXtab, (float *)&%s_CYtab, (float *)&%s_RZtab);\n",
         t(block, fld::A_CURVE3::A_CURVE3), t(block, fld::A_CURVE3::X_IN), t(block, fld::A_CURVE3::Y_IN), nx + 1,
         ny + 1, t(block, fld::A_CURVE3::LAST_X), t(block, fld::A_CURVE3::LAST_Y), xid.c_str(), yid.c_str(), x);
    if (is_connected(block, fld::A_CURVE3::LD_DFLT))
        emit_load_defaults(out, t(block, fld::A_CURVE3::LD_DFLT), t(block, fld::A_CURVE3::USE_DFLT_T), n, x, "");
    if (persistent) adaptive_row(block, n, fld::A_CURVE3::HMI_VAL);
    if (is_connected(block, fld::A_CURVE3::SET_Z)) {
        // The prototype makes C pass the arguments as float instead of promoting them to double.
        // It must stay in step with the call below: three tables, two counts, eight floats and the
        // address of FAULT. Repeating it for several blocks is legal C.
        emit(output_streams.tmp_hdr, "extern void SetA3AdaptPoint(float*,float*,float*,int,int,float,float,float,float,"
                                     "float,float,float,float,QXBOOLEAN *);\n");
        const char* s = t(block, fld::A_CURVE3::SET_Z_TMP);
        emit(out, "if (%s == TRUE)\n", t(block, fld::A_CURVE3::SET_Z));
        emit(out, "{\n");
        emit(out, "   if (%s == FALSE)\n", s);
        emit(out, "   {\n");
        emit(out, "      %s = TRUE;\n", s);
        // SEL_Y goes in before SEL_X although the X table comes before the Y table. Both are
        // floats, so the compiler would not notice a swap.
        emit(out,
             "      SetA3AdaptPoint((float *)&%s_CXtab,(float *)&%s_CYtab,(float "
             "*)&%s_RZtab,%d,%d,%s,%s,%s,%s,%s,%s,%s,%s,"
             "&%s);\n",
             xid.c_str(), yid.c_str(), x, nx + 1, ny + 1, t(block, fld::A_CURVE3::SEL_Y),
             t(block, fld::A_CURVE3::SEL_X), t(block, fld::A_CURVE3::NEW_Z), rclookup(100.0).c_str(),
             t(block, fld::A_CURVE3::SLEW_RATE), t(block, fld::A_CURVE3::GAIN), t(block, fld::A_CURVE3::HI_LIM),
             t(block, fld::A_CURVE3::LO_LIM), t(block, fld::A_CURVE3::FAULT));
        emit(out, "   }\n");
        emit(out, "}\n");
        emit(out, "else\n");
        emit(out, "{\n");
        emit(out, "   %s = FALSE;\n", s);
        emit(out, "}\n");
    }
    return 0;
}

void reset_curve_tables() {
    // Both have to be cleared together. An identifier left over from an earlier generation would
    // make an X or Y table count as already emitted, so its array would be missing from the new
    // output, and a Z table would be refused as used twice.
    curve_table_registry.clear();
    adaptive_curve_count = 0;
}
