// Data-table files: the breakpoint tables of the curve blocks, written by the
// application engineer beside the application file and compiled into the generated C.
// One line reader for every table grammar: a line holds at most 4999 characters with
// its line end; a longer line, a control character (TAB, CR and LF aside) anywhere,
// or a byte above 126 outside a comment line ends the run, naming the file, the table
// and the line. A last line without its line end is handed on without one, and every
// grammar reads the missing line end as an invalid character.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct table_file {
    std::string file;    // path as the block gives it
    std::string table;   // name of the table looked for, for messages
    FILE* f = nullptr;
    int line_no = 0;     // lines read so far
    table_file() = default;
    table_file(const table_file&) = delete;
    table_file& operator=(const table_file&) = delete;
    ~table_file();
};

// Opens t.file for reading. A path that is not a regular file (a device or pipe might
// never end) ends the run; false when the file cannot be opened.
bool table_open(table_file& t);
void table_close(table_file& t);
// The next line with its line end; false at the end of the file.
bool table_next_line(table_file& t, std::string& line);
// Prints where the reader stands ("At line N of File ...") and ends the run with exit code 2.
[[noreturn]] void table_refuse_here(const table_file& t);

// True for '%' (comment) and a line end (blank line) as first character.
bool table_skipped_line(const std::string& line);
// True when `line` starts with `name` directly followed by a blank or '='.
bool table_name_line(const std::string& line, const std::string& name);

// A value table of the calibration and adaptive curves; `in` stands after the
// table's name line. Values go into `values` in file order; a value beyond
// `capacity` fails. Returns the number of values when "]" ends the table, -1 on any
// fault (its message, when the grammar has one, printed), with `error_line` the
// number of lines this call read. `units`, `flags` are set afresh; `min`, `max` only
// when the table gives them.
int read_table_values(table_file& in, std::vector<double>& values, size_t capacity, int& error_line,
                      std::string& units, double& min, double& max, int& flags);

// Looks for the name line of a point or row table: the first-character notice for
// a number line standing before any other line (with `digit_ends_run` the run ends
// there), the not-found message at the end of the file. `notice_indent` is the
// indent of the notice's second line. Returns the name line.
std::string find_table_head(table_file& in, bool digit_ends_run, const char* notice_indent);

// A point table (CURVES_2): rows of one X and one Y, X rising strictly.
struct point_table {
    std::vector<double> x, y;
    bool last_on_bracket_line = false;  // the last point stands on the "]" line
    bool has_revision = false;
    std::string revision;               // as it stands in the file, at most 10 characters
};
// Reads the body after the name line; `block` names the block in the X-order message.
// Every fault ends the run with exit code 2.
void read_point_table(table_file& in, const std::string& block, point_table& out);

// A row table (CURVES_3): rows of equally many numbers, 3 to 500 a row, at most 500
// rows. `text` receives the table body as the generated initialiser lists it (each
// number rounded to single precision and named by its real constant).
struct row_table {
    int rows = 0;
    int per_row = 0;
    bool has_revision = false;
    std::string revision;
    std::string text;
};
// Reads the rest of the name line and the body; every fault ends the run.
void read_row_table(table_file& in, const std::string& name_line, row_table& out);

// A bias table (CURVE_2D_S): bias lines, each followed by the X/Y points of its curve;
// at least 2 and at most 200 curves of at most 200 points. Biases must rise, and every
// curve needs 2 points with rising X: the generated segment code relies on both.
struct bias_curve {
    double bias = 0.0;
    std::vector<double> x, y;
};
struct bias_table {
    std::vector<bias_curve> curves;
    bool has_revision = false;
    std::string revision;  // from the letter itself, at most 10 characters
};
// Reads the body after the name line; every fault ends the run with exit code 2.
void read_bias_table(table_file& in, bias_table& out);
