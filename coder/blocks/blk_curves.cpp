#include "blocks/blk_curves.h"

#include <string>

#include "blocks/data_table.h"
#include "blocks/gen_util.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/reader.h"
#include "core/realconst.h"
#include "core/vorev.h"

int adaptive_curve_count = 0;

namespace {
enum {
    c2_out = 1,
    c2_limit_alm = 2,
    c2_first_x_a = 3,
    c2_enable = 4,
    c2_rev_in = 5,
    c2_rev_out = 6,
    c2_x_in = 7,
    c2_last_x = 8,
    c2_file = 9,
    c2_d_table = 10,
    c2_rpt = 11,
};
enum { m_x = 0, m_y = 1, m_m = 2, m_xt = 3, m_yt = 4 };

enum {
    c3_out = 1,
    c3_enable = 2,
    c3_rev_in = 3,
    c3_rev_out = 4,
    c3_x_in = 5,
    c3_y_in = 6,
    c3_last_x = 7,
    c3_last_y = 8,
    c3_file = 9,
    c3_d_table = 10,
};

const char* t(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// A text field as it stands in the application file: the literal without its
// quotes and escapes.
std::string plain_text(const std::string& literal) {
    const std::string s = unquote(literal);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        out.push_back(s[i]);
    }
    return out;
}

// The revision text: the first 10 characters of the file's revision (or of REV_IN),
// double quotes dropped, up to a line end; it becomes REV_IN's text and is copied
// into REV_OUT at start-up.
void write_revision(block_rec& b, int rev_in, int rev_out, bool has_file_rev, const std::string& file_rev) {
    const std::string source = has_file_rev ? file_rev : plain_text(gen_text(b, rev_in));
    std::string copy;
    for (size_t i = 0; i < source.size() && i < 10; ++i) {
        const char c = source[i];
        if (c == '\n' || c == '\r') break;
        if (c != '"') copy.push_back(c);
    }
    const std::string body = c_string_body(copy);
    gen_field(b, rev_in).value = body;
    emit(output_streams.tmp_init, "   strncpy((char *)&%s, \"%s\", sizeof(STRNG));\n", t(b, rev_out), body.c_str());
}

// The search of the segment that holds X_IN and the interpolation in it; `addr`
// when the table holds addresses.
void write_search(block_rec& b, const std::string& cname, int n, bool addr) {
    FILE* out = block_stream();
    const char* x = cname.c_str();
    const int last = n - 1;
    emit(out, "{\n");
    emit(out, addr ? "const struct curves_2A * cptr;\n\n" : "const struct curves_2 * cptr;\n\n");
    emit(out, "tr1 = %s;\n", t(b, c2_x_in));
    emit(out, "ti1 = %s;\n", t(b, c2_last_x));
    emit(out, "ti2 = 1;\n");
    if (addr)
        emit(out, "cptr = (struct curves_2A*)&%s_tab;\n", x);
    else
        emit(out, "cptr = (struct curves_2*)&%s_tab;\n", x);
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
    emit(out, "      if (ti3 > %d)\n", last);
    emit(out, "         ti3 = %d;\n", last);
    emit(out, "      }\n");
    emit(out, "   }\n");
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
    emit(out, "else\n");
    emit(out, "   {\n");
    emit(out, "   ti1 = 0;\n");
    emit(out, "   ti3 = ti1;\n");
    emit(out, "   }\n");
    emit(out, "while ((ti3 - ti1) > 1)\n");
    emit(out, "   {\n");
    emit(out, "   ti4 = (ti3 + ti1) / 2;\n");
    emit(out, addr ? "   if (REAL_GTR(tr1,*(cptr[ti4].x_input)))\n" : "   if (REAL_GTR(tr1,cptr[ti4].x_input))\n");
    emit(out, "      ti1 = ti4;\n");
    emit(out, "   else\n");
    emit(out, "      ti3 = ti4;\n");
    emit(out, "   }\n");
    emit(out, "%s = ti1;\n", t(b, c2_last_x));
    emit(out, addr ? "%s = REAL_ADD(*(cptr[ti1].y_input),\n" : "%s = REAL_ADD(cptr[ti1].y_input,\n", t(b, c2_out));
    emit(out, addr ? "     REAL_MUL(*(cptr[ti1].m_input),\n" : "     REAL_MUL(cptr[ti1].m_input,\n");
    emit(out, addr ? "     REAL_SUB(%s,*(cptr[ti1].x_input))));\n" : "     REAL_SUB(%s,cptr[ti1].x_input)));\n",
         t(b, c2_x_in));
}

// Reads the point table and writes its rows; returns the number of points.
int curves_2_from_file(block_rec& b, const std::string& file, const std::string& table, point_table& pts) {
    FILE* rt_v = output_streams.tmp_rt_v;
    con_printf("\nreading curves_2 file %s: [%s]\n", file.c_str(), table.c_str());
    table_file in;
    in.file = file;
    in.table = table;
    if (!table_open(in)) {
        con_printf("Error:  Couldn't open file \"%s\" for reading.\n", file.c_str());
        coder_exit(2);
    }
    find_table_head(in, false, "       ");
    read_point_table(in, b.name, pts);
    table_close(in);
    const size_t n = pts.x.size();
    for (size_t i = 1; i < n; ++i) {
        const double m = (pts.y[i] - pts.y[i - 1]) / (pts.x[i] - pts.x[i - 1]);
        emit(rt_v, "   {%s,%s,%s},\n", rclookup(pts.x[i - 1]).c_str(), rclookup(pts.y[i - 1]).c_str(),
             rclookup(m).c_str());
    }
    emit(rt_v, pts.last_on_bracket_line ? "   %s,%s,%s\n" : "   {%s,%s,%s}\n", rclookup(pts.x[n - 1]).c_str(),
         rclookup(pts.y[n - 1]).c_str(), rclookup(0.0).c_str());
    return static_cast<int>(n);
}

// Writes the address table and the limiter of a curve of X_/Y_ inputs; returns N.
int curves_2_from_inputs(block_rec& b) {
    output_streams_t& o = output_streams;
    FILE* out = block_stream();
    const int n = group_instance_count(b, c2_rpt);
    auto mem = [&](int i, int m) -> field_rec& { return group_member(b, c2_rpt, i, m); };
    auto txt = [&](int i, int m) { return mem(i, m).value.c_str(); };
    auto conn = [&](int i, int m) { return is_connected(mem(i, m)); };
    for (int i = 0; i < n; ++i)
        if (mem(i, m_x).value.empty() || mem(i, m_y).value.empty()) {
            con_printf("ERROR:  Block %s:\n", b.name.c_str());
            con_printf("        Curves2 must have values in the X and Y inputs\n");
            con_printf("        if a \"file\" input is not specified.\n");
            coder_exit(2);
        }
    // The search reads the row after the segment's start: one point is no curve.
    if (n < 2) {
        con_printf("ERROR:  Block %s:\n", b.name.c_str());
        con_printf("        Curves block must have more than one set of points.\n");
        coder_exit(2);
    }
    for (int i = 1; i < n; ++i)
        if (!conn(i - 1, m_x) && !conn(i, m_x) && rc_value(mem(i - 1, m_x).value) > rc_value(mem(i, m_x).value)) {
            con_printf("\n\n\n\n");
            con_printf("ERROR: Curves block -- %s --\n", b.name.c_str());
            con_printf("       The X_ input value must be entered from lowest to highest.\n");
            con_printf("       RPT%d value of %f must be less than RPT%d value of %f\n", i,
                       rc_value(mem(i - 1, m_x).value), i + 1, rc_value(mem(i, m_x).value));
            con_printf("\n\n\n\n");
            coder_exit(2);
        }
    auto segment_connected = [&](int i) {
        return conn(i, m_x) || conn(i, m_y) || conn(i + 1, m_x) || conn(i + 1, m_y);
    };
    emit(out, "   ti1=ti2=0;\n");
    emit(out, "   %s = %s;\n", txt(n - 1, m_xt), txt(n - 1, m_x));
    for (int i = n - 2; i >= 0; --i) {
        if (!segment_connected(i)) continue;
        emit(out, "   if (REAL_LEQ(%s,%s))\n", txt(i + 1, m_xt), txt(i, m_x));
        emit(out, "   {\n");
        emit(out, "      ti1++;\n");
        emit(out, "      ti2=%d;\n", i + 1);
        emit(out, "      %s = REAL_SUB(%s,%s);\n", txt(i, m_xt), txt(i + 1, m_xt), rclookup(0.001).c_str());
        emit(out, "   }\n");
        emit(out, "   else\n");
        emit(out, "      %s = %s;\n", txt(i, m_xt), txt(i, m_x));
    }
    FILE* rt_v = o.tmp_rt_v;
    FILE* init = o.tmp_init;
    for (int i = 0; i + 1 < n; ++i) {
        emit(rt_v, "   {");
        emit(rt_v, "&%s,", txt(i, m_xt));
        if (!conn(i, m_x)) emit(init, "%s = %s;\n", txt(i, m_xt), txt(i, m_x));
        if (conn(i, m_y)) {
            emit(rt_v, "&%s,&%s},\n", txt(i, m_y), txt(i, m_m));
        } else {
            emit(rt_v, "&%s,&%s},\n", txt(i, m_yt), txt(i, m_m));
            emit(init, "%s = %s;\n", txt(i, m_yt), txt(i, m_y));
        }
        if (segment_connected(i)) {
            emit(out, "   %s = REAL_DIV(REAL_SUB(%s,%s),REAL_SUB(%s,%s));\n", txt(i, m_m), txt(i + 1, m_y),
                 txt(i, m_y), txt(i + 1, m_xt), txt(i, m_xt));
        } else {
            const double x0 = rc_value(mem(i, m_x).value), x1 = rc_value(mem(i + 1, m_x).value);
            if (!(x0 < x1)) {
                con_printf("\n\n");
                con_printf("Error:  CURVES_2 block %s has non-increasing X values\n", block_cname(b).c_str());
                con_printf("        (X%d=%g, X%d=%g)\n", i, x0, i + 1, x1);
                con_printf("\n\n");
                coder_exit(2);
            }
            emit(init, "   %s = REAL_DIV(REAL_SUB(%s,%s),REAL_SUB(%s,%s));\n", txt(i, m_m), txt(i + 1, m_y),
                 txt(i, m_y), txt(i + 1, m_x), txt(i, m_x));
        }
    }
    const int l = n - 1;
    emit(rt_v, "   {");
    if (conn(l, m_x)) {
        emit(rt_v, "&%s,", txt(l, m_x));
    } else {
        emit(rt_v, "&%s,", txt(l, m_xt));
        emit(init, "%s = %s;\n", txt(l, m_xt), txt(l, m_x));
    }
    emit(out, "   %s = (ti1!=0);\n", t(b, c2_limit_alm));
    emit(out, "   %s = ti2;\n", t(b, c2_first_x_a));
    if (conn(l, m_y)) {
        emit(rt_v, "&%s,&%s}\n", txt(l, m_y), txt(l, m_m));
    } else {
        emit(rt_v, "&%s,&%s}\n", txt(l, m_yt), txt(l, m_m));
        emit(init, "%s = %s;\n", txt(l, m_yt), txt(l, m_y));
    }
    emit(conn(l, m_x) || conn(l, m_y) ? out : init, "   %s = %s;\n", txt(l, m_m), rclookup(0.0).c_str());
    return n;
}
}  // namespace

int gen_curves_2(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, c2_enable);
    if (en == enable_state::suppressed) return 0;
    output_streams_t& o = output_streams;
    const std::string& cname = block_cname(block);
    const std::string file = plain_text(gen_field(block, c2_file).value);
    const bool from_file = !gen_field(block, c2_file).value.empty();
    if (from_file) {
        emit(o.tmp_hdr, "extern const struct curves_2 %s_tab[];\n", cname.c_str());
        emit(o.tmp_rt_v, "const struct curves_2 %s_tab[] =\n", cname.c_str());
    } else {
        emit(o.tmp_hdr, "extern const struct curves_2A %s_tab[];\n", cname.c_str());
        emit(o.tmp_rt_v, "const struct curves_2A %s_tab[] =\n", cname.c_str());
    }
    emit(o.tmp_rt_v, "   {\n");
    point_table pts;
    const int n = from_file ? curves_2_from_file(block, file, plain_text(gen_field(block, c2_d_table).value), pts)
                            : curves_2_from_inputs(block);
    emit(o.tmp_rt_v, "   };\n\n");
    write_search(block, cname, n, !from_file);
    write_revision(block, c2_rev_in, c2_rev_out, pts.has_revision, pts.revision);
    emit(out, "}\n");
    end_enable(out, en);
    return 0;
}

int gen_curves_3(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, c3_enable);
    if (en == enable_state::suppressed) return 0;
    output_streams_t& o = output_streams;
    const char* x = block_cname(block).c_str();
    emit(o.tmp_hdr, "extern const REAL %s_tab[];\n", x);
    emit(o.tmp_rt_v, "const REAL %s_tab[] =\n", x);
    emit(o.tmp_rt_v, "   {\n");
    const std::string file = plain_text(gen_text(block, c3_file));
    const std::string table = plain_text(gen_text(block, c3_d_table));
    con_printf("\nreading curves_3 file %s: [%s]\n", file.c_str(), table.c_str());
    table_file in;
    in.file = file;
    in.table = table;
    if (!table_open(in)) {
        con_printf("Error:  Couldn't open file \"%s\" for reading.\n", file.c_str());
        coder_exit(2);
    }
    const std::string name_line = find_table_head(in, true, "        ");
    row_table rows;
    read_row_table(in, name_line, rows);
    table_close(in);
    emit(o.tmp_rt_v, "%s", rows.text.c_str());
    emit(o.tmp_rt_v, "};\n\n");
    emit(o.tmp_rt_v, "struct curves3  %s_vars;\n", x);
    emit(o.tmp_hdr, "extern struct curves3      %s_vars;\n", x);
    emit(out, "%s_vars.x_input = %s;\n", x, t(block, c3_x_in));
    emit(out, "%s_vars.y_input = %s;\n", x, t(block, c3_y_in));
    FILE* rtx = o.tmp_rtx;
    emit(rtx, "%s_vars.num_y   = %d;\n", x, rows.per_row);
    emit(rtx, "%s_vars.num_x   = %d;\n", x, rows.rows);
    emit(rtx, "%s_vars.last_x  = &%s;\n", x, t(block, c3_last_x));
    emit(rtx, "%s_vars.last_y  = &%s;\n", x, t(block, c3_last_y));
    emit(rtx, "%s_vars.cptr    = (REAL *)&%s_tab;\n", x, x);
    emit(rtx, "%s_vars.output  = &%s;\n", x, t(block, c3_out));
    emit(rtx, "%s = 1;\n", t(block, c3_last_x));
    emit(rtx, "%s = 1;\n", t(block, c3_last_y));
    emit(out, "curves_3(&%s_vars);\n", x);
    write_revision(block, c3_rev_in, c3_rev_out, rows.has_revision, rows.revision);
    end_enable(out, en);
    return 0;
}
