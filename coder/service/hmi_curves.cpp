// Curve and array tables for operator displays: the tables of a curve block shown by
// an HMI_PT block on the curve's HMI_VAL output are read from their file again, each
// breakpoint table is registered once, and the tables get their ArrayValuesHMI0 rows,
// array handles, point-list rows and description entries.
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "blocks/data_table.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/reader.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "service/hmi.h"
#include "service/hmi_internal.h"
#include "template_fields.h"

namespace {
// Turns one curve block shown by an HMI_PT block into everything a display tool needs to reach its
// tables. The entry function picks a field layout by template name, reads and checks the tables
// before any row is emitted, then writes the rows, forms the handles and adds the description
// entries. The registry lasts across calls, so a breakpoint table used by several curves is
// described once and later curves refer to its first name. Handles take their row numbers from
// numHMIblocks, so rows, counter and handles must stay in step. A fault ends the run.
constexpr size_t k_curve_tables_max = 2000;

// One registered breakpoint table. The levels are those of the curve that registered it first; a
// later curve sharing the table must bring the same pair or the run ends.
struct curve_table_entry {
    std::string key;
    std::string array_name;  // the array name under which the table was first published
    int read_level;
    int write_level;
};
// Entries are only appended until the reset, so the positions stored in registry_index stay valid.
std::vector<curve_table_entry> registry;
std::unordered_map<std::string, size_t> registry_index;

// A table as read from the file, plus the letter that goes into its C symbol and its messages. The
// wide default limits let a table without limits of its own pass check_min_max; flags tells
// whether a limit was really given.
struct hmi_table {
    char letter = 'X';
    std::string name;
    std::vector<double> values;
    bool read = false;
    double min = -9e20, max = 9e20;
    int flags = 0;  // bit 0 minimum given, bit 1 maximum given
    std::string units;
};

// Field positions of the four curve types.
struct curve_layout {
    const char* type;
    bool three_d;
    bool adaptive;
    // Positions for gen_field; -1 marks a field the type does not have, so test three_d or
    // adaptive before using the Y and Z positions.
    int num_x, x_in, num_y, y_in, file, x_table, y_table, z_table;
};
// The adaptive types have each shared field one position later than their CAL_ counterparts, for
// example the X count at 5 instead of 4, and they name no Z table.
const curve_layout k_layouts[] = {
    {"CAL_CURVE2", false, false, 4, 5, -1, -1, 6, 7, -1, 8},
    {"A_CURVE2", false, true, 5, 6, -1, -1, 7, 8, -1, -1},
    {"CAL_CURVE3", true, false, 4, 5, 6, 7, 8, 9, 10, 11},
    {"A_CURVE3", true, true, 5, 6, 7, 8, 9, 10, 11, -1},
};

// Gives nullptr for a null block, a block without template or any other type; hmi_curve_point then
// returns without writing anything.
const curve_layout* layout_of(const block_rec* c) {
    const char* t = c != nullptr && c->tmpl != nullptr ? c->tmpl->name : "";
    for (const curve_layout& l : k_layouts)
        if (std::strcmp(l.type, t) == 0) return &l;
    return nullptr;
}

// A text field as the application file gives it: without its quotes and escapes.
std::string plain(const std::string& literal) {
    // Drops each escaping backslash and keeps the character after it as it is, so two backslashes
    // become one and a backslash followed by n becomes a plain n, not a line break. A lone
    // backslash at the end stays.
    const std::string s = unquote(literal);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        out.push_back(s[i]);
    }
    return out;
}

const std::string& text_of(block_rec& b, int pos) { return gen_field(b, pos).value; }

// Reads a point count, cutting off a fraction (12.7 gives 12). Zero, negative, non-finite or huge
// values give 0, which keeps the cast within int range and makes check_count fail for a table that
// has values.
int count_of(block_rec& b, int pos) {
    const double v = rc_value(text_of(b, pos));
    return std::isfinite(v) && v > 0 && v < 1e9 ? static_cast<int>(v) : 0;
}

void table_fault(const hmi_table& t, const std::string& file) {
    con_error("Error:  Data Table \"%s\" in File \"%s\"\n", t.name.c_str(), file.c_str());
}

// Fills all the given tables in one pass over the file, in whatever order they stand there. On
// return each one is read; a missing file, table or valid value ends the run instead.
void read_tables(block_rec& c, const curve_layout& l, const std::string& file, std::vector<hmi_table*> tables) {
    const char* type = l.type;
    if (file.size() < 3) {
        con_error("Error:  Couldn't open file \"%s\" on block %s for reading.\n", file.c_str(), c.name.c_str());
        coder_exit(2);
    }
    table_file in;
    in.file = file;
    if (!table_open(in)) {
        con_error("Error:  Couldn't open file \"%s\" for reading.\n", file.c_str());
        coder_exit(2);
    }
    auto all_read = [&]() {
        for (const hmi_table* t : tables)
            if (!t->read) return false;
        return true;
    };
    std::string line;
    // Reading stops once the last wanted table is in, so the rest of the file is not looked at.
    while (!all_read() && table_next_line(in, line)) {
        const char c0 = line[0];
        // Comment, blank and number lines cannot start a table here, which also means that a table
        // name beginning with a digit is never found.
        if (c0 == '%' || c0 == '\n' || c0 == '\r' || (c0 >= '0' && c0 <= '9')) continue;
        for (hmi_table* t : tables) {
            if (line.compare(0, t->name.size(), t->name) != 0) continue;
            if (t->read) {
                con_error("\n\nERROR: %s block, FILE -->\"%s\"\n", type, file.c_str());
                con_error("        There are 2 %c_TABLE-->\"%s\", found.\n", t->letter, t->name.c_str());
                coder_exit(2);
            }
            // The comparison above only proves that the line starts with the name; this call
            // decides whether the line really names the table.
            if (!table_name_line(line, t->name)) continue;
            in.table = t->name;
            int error_line = 0;
            // Values, units, limits and flags go straight into the table; a negative result means
            // an invalid value, with its line in error_line.
            if (read_table_values(in, t->values, 40000, error_line, t->units, t->min, t->max, t->flags) < 0) {
                con_error("\n\nERROR: %s block, FILE -->\"%s\"\n", type, file.c_str());
                if (t->letter == 'Z')
                    con_error("        Z_TABLE-->\"%s\" line %d has an invalid value.\n", t->name.c_str(), error_line);
                else
                    con_error("        %c_TABLE-->\"%s\", line %d has an invalid value.\n", t->letter, t->name.c_str(),
                              error_line);
                coder_exit(2);
            }
            t->read = true;
            break;
        }
    }
    table_close(in);
    if (!all_read()) {
        for (const hmi_table* t : tables)
            if (!t->read)
                con_error("Error:  %c-Data Table \"%s\" in File \"%s\" was not found.\n", t->letter, t->name.c_str(),
                          file.c_str());
        coder_exit(2);
    }
}

// Compares the number of values read with the count field of the block. Later code sizes its
// arrays from that field, so the two must agree before any row is written.
void check_count(const hmi_table& t, const std::string& file, block_rec& c, int pos, const char* what,
                 const char* field, const char* end) {
    if (static_cast<int>(t.values.size()) == count_of(c, pos)) return;
    table_fault(t, file);
    con_error("        Number of %s points[%d] must equal %s[%s]%s", what, static_cast<int>(t.values.size()), field,
              text_of(c, pos).c_str(), end);
    coder_exit(2);
}

// Equal limits fail too. When the file gives only a minimum of 5, the test is 5 < 9e20 and passes.
void check_min_max(const hmi_table& t, const std::string& file) {
    if (t.min < t.max) return;
    table_fault(t, file);
    con_error("        The min value given for the %c table [%f] must be less than the max [%f].\n\n",
              static_cast<char>(std::tolower(static_cast<unsigned char>(t.letter))), t.min, t.max);
    coder_exit(2);
}

// The key serves twice: it identifies the table in the registry and is the stem of the C symbol in
// the emitted rows, so a change here must match the names under which the tables are defined.
std::string table_key(const std::string& file, const std::string& table) { return dots_to_underscores(file + table); }

// Registers a breakpoint table once; the index of the existing entry, or -1 for a new one.
int register_table(const std::string& key, const std::string& array_name, int rd, int wr) {
    // The lookup comes before the limit check, so a shared table is still accepted when the
    // registry is full; only a new one ends the run.
    auto it = registry_index.find(key);
    if (it != registry_index.end()) return static_cast<int>(it->second);
    if (registry.size() >= k_curve_tables_max) {
        con_error("ERROR:  There are more CURVE tables than allowed.\n");
        con_error("     The max allowed is %d;\n", static_cast<int>(k_curve_tables_max));
        coder_exit(2);
    }
    registry_index.emplace(key, registry.size());
    registry.push_back({key, array_name, rd, wr});
    // Counts the row that breakpoint_rows will write for the new table. That row must therefore
    // not be counted again there.
    ++numHMIblocks;
    return -1;
}

// Writes one row and counts it, unlike the direct emits in breakpoint_rows, which rely on the
// count made at registration. With levels 1 and 2, key K, letter X, 5 values and flag 0 the row
// begins {1,2,(REAL *)&K_CXtab, 5, 0. The blank argument changes only the spacing.
void array_row(char letter, int rd, int wr, const std::string& key, const hmi_table& t, size_t count, int z_flag,
               bool blank) {
    emit(output_streams.tmp_ram, blank ? "   {%d,%d,(REAL *)&%s_C%ctab, %d, %d, %s, %s},\n"
                                       : "   {%d,%d,(REAL *)&%s_C%ctab, %d,%d, %s, %s},\n",
         rd, wr, key.c_str(), letter, static_cast<int>(count), z_flag, rclookup(t.min).c_str(), rclookup(t.max).c_str());
    ++numHMIblocks;
}

// The breakpoint rows of one table: new tables and, with ordered points, every table.
// Two-dimensional curves write a new table twice when the points are ordered.
void breakpoint_rows(char letter, int index, bool three_d, int rd, int wr, const std::string& key,
                     const hmi_table& t, bool blank) {
    const bool ordered = hmi_points_ordered == 1;
    if (three_d) {
        if (index == -1 || ordered) {
            emit(output_streams.tmp_ram, blank ? "   {%d,%d,(REAL *)&%s_C%ctab, %d, 0, %s, %s},\n"
                                               : "   {%d,%d,(REAL *)&%s_C%ctab, %d,0, %s, %s},\n",
                 rd, wr, key.c_str(), letter, static_cast<int>(t.values.size()), rclookup(t.min).c_str(),
                 rclookup(t.max).c_str());
            if (index != -1) ++numHMIblocks;  // a new table counted when registered
        }
        return;
    }
    // With ordered points a two-dimensional curve adds two rows whether its table is new or
    // shared. For a new one, array_row counts the first and the registration has already counted
    // the second; for a shared one, both calls count their own.
    if (index == -1) {
        if (ordered) array_row(letter, rd, wr, key, t, t.values.size(), 0, true);
        emit(output_streams.tmp_ram, "   {%d,%d,(REAL *)&%s_C%ctab, %d, 0, %s, %s},\n", rd, wr, key.c_str(), letter,
             static_cast<int>(t.values.size()), rclookup(t.min).c_str(), rclookup(t.max).c_str());
    } else if (ordered) {
        // Two calls on purpose: they give a shared table the same number of rows as a new one.
        array_row(letter, rd, wr, key, t, t.values.size(), 0, true);
        array_row(letter, rd, wr, key, t, t.values.size(), 0, true);
    }
}

double or_default(bool given, double table_value, double fallback) { return given ? table_value : fallback; }

void list_array_row(int order, const std::string& name, unsigned handle, double lo, double hi,
                    const std::string& units, int rd, int wr, int size, const char* access) {
    std::string u = units;
    // A tab or line break inside the units would split the tab-separated row, so each becomes a
    // space.
    for (char& ch : u)
        if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    // The size appears twice: 12 elements give the type text Array[12] and, at 4 bytes per REAL,
    // 48 in the last column.
    emit(output_streams.hmi_pt, "%d\t%s\t%x\t%f\t%f\t%s\t%d\t%d\t%s%d%s\t%s\t%d\n", order, name.c_str(), handle, lo,
         hi, u.c_str(), rd, wr, "Array[", size, "]", access, 4 * size);
}

// Builds the common part of breakpoint arrays and lookup tables. The caller turns the result into
// a lookup table by changing op and adding indexes.
hmi_desc_entry array_entry(const std::string& name, unsigned handle, const std::string& units, int size, double lo,
                           double hi, const std::vector<double>& values, int rd, int wr, const std::string& ident) {
    hmi_desc_entry e;
    e.op = hmi_desc_op::float_array;
    e.type = hmi_item_type::float_item;
    e.name = name;
    e.handle = handle;
    e.units = units;
    e.size = size;
    e.fmin = lo;
    e.fmax = hi;
    e.values = values;
    e.read_level = rd;
    e.write_level = wr;
    e.writable = true;
    e.ident_name = ident;
    return e;
}

// Reports both level pairs and the name under which the table was first published, so the user can
// find the other HMI_PT block, then ends the run.
[[noreturn]] void shared_levels_error(const std::string& pb, const std::string& pf, const block_rec& c, int rd, int wr,
                                      const curve_table_entry& first, const char* letter) {
    const char* type = c.tmpl != nullptr ? c.tmpl->name : "";
    con_error("\n\n\n\nERROR:  HMI_PT block --%s.%s -- connected to\n", pb.c_str(), pf.c_str());
    con_error("                %s block -- %s--\n\n", type, c.name.c_str());
    con_error("        A HMI_PT block connected to the HMI_VAL output of a %s\n", type);
    con_error("        block that shares a %s_TABLE, must have the same RD_SEC and WR_SEC\n\n", letter);
    con_error("          localBlock RdSec=%d, WrSec=%d\n", rd, wr);
    con_error("          first defined values RdSec=%d,WrSec=%d\n\n", first.read_level, first.write_level);
    con_error("         Table first defined as --%s -- \n", first.array_name.c_str());
    con_error("\n\n\n\n");
    coder_exit(2);
}

}  // namespace

// Publishes curve c for point p under the given order number and security levels.
// hmi_points_ordered must already be final, since it decides how many rows and list lines are
// written.
void hmi_curve_point(int order, block_rec* p, block_rec* c, int rd, int wr) {
    const curve_layout* l = layout_of(c);
    if (l == nullptr || p == nullptr) return;
    std::string pb, pf;
    hmi_split_block_field(p->name, pb, pf);
    const std::string file = plain(text_of(*c, l->file));
    hmi_table xt, yt, zt;
    xt.letter = 'X';
    yt.letter = 'Y';
    zt.letter = 'Z';
    xt.name = plain(text_of(*c, l->x_table));
    if (l->three_d) yt.name = plain(text_of(*c, l->y_table));
    if (!l->adaptive) zt.name = plain(text_of(*c, l->z_table));
    // Only the tables this type has are asked for; read_tables ends the run for any table it
    // cannot find.
    std::vector<hmi_table*> tables = {&xt};
    if (l->three_d) tables.push_back(&yt);
    if (!l->adaptive) tables.push_back(&zt);
    read_tables(*c, *l, file, tables);

    // Checks, in the order the curve generators make them.
    if (!l->three_d) {
        if (!l->adaptive && zt.values.size() != xt.values.size()) {
            con_error("\n\nERROR: In %s block in FILE -->\"%s\"\n", l->type, file.c_str());
            con_error("        The number of Z values(%d) in Z_TABLE-->\"%s\" must match the\n",
                      static_cast<int>(zt.values.size()), zt.name.c_str());
            con_error("        number of X values(%d) in X_TABLE-->\"%s\".\n", static_cast<int>(xt.values.size()),
                      xt.name.c_str());
            coder_exit(2);
        }
        check_count(xt, file, *c, l->num_x, "X", "NUM_PTS", ".\n\n");
    } else {
        check_count(yt, file, *c, l->num_y, "Y", "NUM_Y_PTS", "\n\n");
        if (yt.values.size() < 3) {
            table_fault(yt, file);
            con_error("      There must be at least 3 \"Y\" values in a %s\n", l->type);
            con_error("      block.  Use CURVES_2 if there is only 2 \"Y\" values.\n\n");
            coder_exit(2);
        }
        check_count(xt, file, *c, l->num_x, "X", "NUM_X_PTS", ".\n\n");
        if (!l->adaptive && zt.values.size() != xt.values.size() * yt.values.size()) {
            table_fault(zt, file);
            con_error("        NumZ[%d] must equal NumX[%d] * NumY[%d], [%d]\n\n", static_cast<int>(zt.values.size()),
                      static_cast<int>(xt.values.size()), static_cast<int>(yt.values.size()),
                      static_cast<int>(xt.values.size() * yt.values.size()));
            coder_exit(2);
        }
    }
    check_min_max(xt, file);
    if (l->three_d) check_min_max(yt, file);
    if (!l->adaptive) check_min_max(zt, file);

    // The point's own limits and units stand in where a table gives none, and they are the only
    // limits for the result values of an adaptive curve.
    const double p_min = rc_value(gen_field(*p, fld::HMI_PT::MIN_VAL).value);
    const double p_max = rc_value(gen_field(*p, fld::HMI_PT::MAX_VAL).value);
    const std::string p_units = hmi_outer_unquoted(gen_field(*p, fld::HMI_PT::UNITS).value);
    const std::string description = hmi_outer_unquoted(gen_field(*p, fld::HMI_PT::H_MSG).value);

    // Registry and ArrayValuesHMI0 rows.
    const std::string x_name = pb + "." + pf + "_XTable";
    const std::string y_name = pb + "." + pf + "_YTable";
    const std::string x_key = table_key(file, xt.name);
    const std::string y_key = l->three_d ? table_key(file, yt.name) : "";
    // Both axes are registered before any row is written, and the result must be kept: -1 marks
    // this curve as the one that describes the table.
    const int x_index = register_table(x_key, x_name, rd, wr);
    const int y_index = l->three_d ? register_table(y_key, y_name, rd, wr) : -1;
    const bool blank = !(l->three_d && !l->adaptive);
    breakpoint_rows('X', x_index, l->three_d, rd, wr, x_key, xt, blank);
    if (l->three_d) breakpoint_rows('Y', y_index, true, rd, wr, y_key, yt, blank);
    const size_t z_count = xt.values.size() * (l->three_d ? yt.values.size() : 1);
    if (l->adaptive) {
        // An adaptive curve has no result table in the file, so the description gets zeros as
        // values: 3 X by 4 Y points give 12. The row below points at the block's own _RZtab array
        // and takes the point's limits.
        zt.values.assign(z_count, 0.0);
        zt.min = p_min;
        zt.max = p_max;
        emit(output_streams.tmp_ram, "   {%d,%d,(REAL *)&%s_RZtab, %d, 1, %s, %s},\n", rd, wr, block_cname(*c).c_str(),
             static_cast<int>(z_count), rclookup(p_min).c_str(), rclookup(p_max).c_str());
        ++numHMIblocks;
    } else {
        array_row('Z', rd, wr, table_key(file, zt.name), zt, zt.values.size(), 1, blank);
    }

    field_rec& var = gen_field(*p, fld::HMI_PT::VAR);
    int kind = 0;
    const int nx = count_of(*c, l->num_x);
    const int ny = l->three_d ? count_of(*c, l->num_y) : 0;
    const bool ordered = hmi_points_ordered == 1;
    struct axis {
        hmi_table* t;
        int index;
        std::string name;
        int size;
        int row;
        int min_bit, max_bit;
        const char* suffix;
        const char* letter;
    };
    // Works back from the counter, so it must follow the Z row and nothing may add a row in
    // between. A new table on an ordered two-dimensional curve, starting at 20, gives X rows 21
    // and 22 and Z row 23; X then uses 22 and the lookup table 23.
    std::vector<axis> axes = {{&xt, x_index, x_name, nx, numHMIblocks - (l->three_d ? 2 : 1), 0, 1, "_XTable", "X"}};
    if (l->three_d) axes.push_back({&yt, y_index, y_name, ny, numHMIblocks - 1, 0, 1, "_YTable", "Y"});
    std::vector<hmi_lookup_index> indexes;
    for (axis& a : axes) {
        // Called even for a shared table that is neither listed nor described below. Each call
        // that forms a handle also writes its rows and takes the next running number, so the order
        // X, Y, inputs, lookup table fixes the numbers.
        const unsigned handle = GetSymbolHandle(&var, &kind, a.row, 0, rd, wr);
        // Each limit is chosen on its own: with flags 1 the minimum comes from the table and the
        // maximum from the point.
        const double lo = or_default((a.t->flags & 1) != 0, a.t->min, p_min);
        const double hi = or_default((a.t->flags & 2) != 0, a.t->max, p_max);
        // Ordered points list every axis under their order number, shared or not; otherwise a
        // table is listed only by the curve that registered it.
        if (ordered || a.index == -1) list_array_row(order, a.name, handle, lo, hi, a.t->units, rd, wr, a.size, "RC");
        std::string reference = a.name;
        if (a.index == -1) {
            hmi_add_entry(array_entry(pf + a.suffix, handle, a.t->units, a.size, lo, hi, a.t->values, rd, wr, p->name));
        } else {
            // The reference stays valid because both registrations are done and nothing is
            // appended to the registry in this loop.
            const curve_table_entry& first = registry[static_cast<size_t>(a.index)];
            if (first.read_level != rd || first.write_level != wr)
                shared_levels_error(pb, pf, *c, rd, wr, first, a.letter);
            reference = first.array_name;
        }
        // The input name is filled in by the next loop at the same position, so indexes must keep
        // the order of axes.
        indexes.push_back({reference, ""});
    }
    // The curve's inputs, read only.
    const int in_pos[2] = {l->x_in, l->y_in};
    const char* in_suffix[2] = {"_XInput", "_YInput"};
    for (size_t i = 0; i < axes.size(); ++i) {
        field_rec& in = gen_field(*c, in_pos[i]);
        // Row 0 asks for a plain value handle rather than an array handle. The entry keeps its
        // default of not writable.
        const unsigned handle = GetSymbolHandle(&in, &kind, 0, 1, rd, wr);
        hmi_desc_entry e;
        e.op = hmi_desc_op::item;
        e.type = hmi_item_type::float_item;
        e.name = pf + in_suffix[i];
        e.handle = handle;
        e.units = axes[i].t->units;
        e.read_level = rd;
        e.ident_name = c->name;
        e.name_in_ident = true;
        // The largest single-precision range, so the description puts no real limit on the input.
        e.fmin = -3.4028235e38;
        e.fmax = 3.4028235e38;
        hmi_add_entry(e);
        indexes[i].input = pb + "." + e.name;
    }
    // The lookup table over the result values.
    const unsigned handle = GetSymbolHandle(&var, &kind, numHMIblocks, 0, rd, wr);
    // The checks above make this equal to the number of values passed along, for example 5 by 4
    // points give 20.
    const int size = l->three_d ? nx * ny : nx;
    const double lo = or_default(!l->adaptive && (zt.flags & 1) != 0, zt.min, p_min);
    const double hi = or_default(!l->adaptive && (zt.flags & 2) != 0, zt.max, p_max);
    const std::string units = !zt.units.empty() ? zt.units : p_units;
    // The description shows the point's texts as typed (without the C escapes of its fields).
    hmi_desc_entry lookup = array_entry(pf, handle, !zt.units.empty() ? zt.units : c_literal_unescape(p_units), size, lo,
                                        hi, zt.values, rd, wr, p->name);
    lookup.op = hmi_desc_op::lookup_table;
    lookup.description = c_literal_unescape(description);
    lookup.indexes = indexes;
    hmi_add_entry(lookup);
    list_array_row(order, pb + "." + pf, handle, lo, hi, units, rd, wr, size, l->adaptive ? "RW" : "RC");
}

// Both containers must be cleared together, since the index holds positions in the registry. The
// row counter numHMIblocks is not touched here.
void reset_hmi_curve_tables() {
    registry.clear();
    registry_index.clear();
}
