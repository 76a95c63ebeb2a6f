/*
 * Reads the data tables that blocks take from text files: value lists, X/Y points, rows of equal
 * length and families of bias curves. A table_file carries the open file and the current line
 * number; it is opened first, moved to a table's name line by find_table_head, and then read up to
 * the closing bracket. The readers get their lines from table_next_line, which refuses bytes that
 * are not text. read_table_values hands faults back as -1, while the other readers print a message
 * and end the run. Numbers must fit a REAL.
 */
#include "blocks/data_table.h"

#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "platform/host.h"

namespace {
constexpr size_t k_line_max = 4999;       // characters of a line with its line end
// Longest number texts, in characters, for point, row and value tables. A longer text is refused,
// never cut.
constexpr size_t k_point_number_max = 39;
constexpr size_t k_row_number_max = 63;
constexpr size_t k_value_number_max = 70;
constexpr size_t k_units_max = 20;
constexpr size_t k_revision_max = 10;
// Limits for row tables: numbers in a row, and rows.
constexpr int k_row_numbers_max = 500;
constexpr int k_rows_max = 500;
// Limits for bias tables: curves in a table, and points in one curve.
constexpr size_t k_bias_curves_max = 200;
constexpr size_t k_bias_points_max = 200;

// Tests single characters only; the number itself is read later by number_of. Since E and e count
// as number characters, neither can start a keyword.
bool is_number_char(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// The character '\0', which the readers use past the end of a line, is deliberately neither a line
// end nor a separator. It therefore reaches their branch for invalid characters, and that ends the
// loops over a line.
bool is_line_end(char c) { return c == '\n' || c == '\r'; }
bool is_separator(char c) { return c == ',' || c == ' ' || c == '\t'; }

// First line of a message. The caller adds the reason and then calls table_refuse_here, which
// gives the place and ends the run.
void data_table_head(const table_file& in) {
    con_error("Error:  Data Table \"%s\" in File \"%s\"\n", in.table.c_str(), in.file.c_str());
}

// The number of a number text, as the C library reads it; a number that a REAL
// cannot hold is refused by the callers.
double number_of(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The revision text after the letter at `at`: up to the line end, at most 10
// characters. A line without its line end is an invalid character.
bool revision_text(const std::string& line, size_t at, std::string& out, bool& too_long) {
    // Returns true for a text that is too long as well, so a caller must look at `too_long` after
    // a true result. `out` then holds just the first 10 characters.
    out.clear();
    too_long = false;
    for (size_t i = at; i < line.size(); ++i) {
        if (is_line_end(line[i])) return true;
        // Comes after the test for the line end, so exactly 10 characters are accepted and the
        // eleventh is the first one refused.
        if (out.size() >= k_revision_max) {
            too_long = true;
            return true;
        }
        out.push_back(line[i]);
    }
    return false;
}

[[noreturn]] void revision_too_long(const table_file& in) {
    con_error("\n\nError:  Data Table \"%s\" in File \"%s\"\n", in.table.c_str(), in.file.c_str());
    con_error("        Revison String to long.\n");
    con_error("        It must be 10 chars or less.\n\n\n");
    table_refuse_here(in);
}
}  // namespace

// Closes a file that is still open when its table_file goes out of use.
table_file::~table_file() {
    if (f != nullptr) std::fclose(f);
}

// Returns false when the file cannot be opened and leaves the message to the caller; a file that
// is not a regular one ends the run here. `t` must not hold an open file, because its handle is
// overwritten.
bool table_open(table_file& t) {
    bool not_regular = false;
    t.f = host_open_regular_file(t.file, not_regular);
    t.line_no = 0;
    if (not_regular) {
        con_error("Error:  File \"%s\" is not a regular file.\n", t.file.c_str());
        coder_exit(2);
    }
    return t.f != nullptr;
}

void table_close(table_file& t) {
    if (t.f != nullptr) std::fclose(t.f);
    // Cleared so that the destructor or a second call does not close the file twice.
    t.f = nullptr;
}

// Names the line read last, so it must be called before another line is read.
void table_refuse_here(const table_file& t) {
    con_error("        At line %d of File \"%s\", Data Table \"%s\".\n", t.line_no, t.file.c_str(), t.table.c_str());
    coder_exit(2);
}

// Gives the line with its line end. The last line of a file may come without one, and the readers
// notice this as an invalid character. False means the end of the file, with `line` empty.
bool table_next_line(table_file& t, std::string& line) {
    line.clear();
    if (t.f == nullptr) return false;
    int c = 0;
    while ((c = std::fgetc(t.f)) != EOF) {
        // Counted at the first character of a line, so reaching the end of the file does not add a
        // line.
        if (line.empty()) ++t.line_no;
        const unsigned char u = static_cast<unsigned char>(c);
        // Applies to comment lines too. Because a zero byte is refused here, a '\0' seen by the
        // readers can only mean that they have run past the end of the line.
        if ((u < 32 && u != '\t' && u != '\n' && u != '\r') || u == 127) {
            con_error("\nError:  File \"%s\" holds the control character with code %d.\n", t.file.c_str(), u);
            table_refuse_here(t);
        }
        line.push_back(static_cast<char>(c));
        if (c == '\n') break;
        // A line end has left the loop by now, so 4998 characters and their line end are accepted,
        // while a 4999th character is refused.
        if (line.size() >= k_line_max) {
            con_error("\nError:  A line of File \"%s\" is longer than %zu characters.\n", t.file.c_str(), k_line_max - 1);
            table_refuse_here(t);
        }
    }
    // No character came: this is either the end of the file or a read error, and only ferror tells
    // them apart.
    if (line.empty()) {
        if (std::ferror(t.f)) {
            con_error("\nError:  File \"%s\" could not be read.\n", t.file.c_str());
            table_refuse_here(t);
        }
        return false;
    }
    // Comment lines may hold bytes above 126, such as accented letters; lines with data may not.
    if (line[0] != '%')
        for (char ch : line)
            if (static_cast<unsigned char>(ch) > 126) {
                con_error("\nError:  File \"%s\" holds a byte that is not text (code %d).\n", t.file.c_str(),
                          static_cast<unsigned char>(ch));
                table_refuse_here(t);
            }
    return true;
}

// Only the first character counts. A line of blanks, or a % after a blank, is not skipped and goes
// to the reader.
bool table_skipped_line(const std::string& line) { return line.empty() || line[0] == '%' || is_line_end(line[0]); }

// The name must start in the first column and be followed by a blank or '=', so PUMP does not
// match the line PUMP2 =[. The size test comes first because the character after the name is read.
bool table_name_line(const std::string& line, const std::string& name) {
    return line.size() > name.size() && line.compare(0, name.size(), name) == 0 &&
           (line[name.size()] == ' ' || line[name.size()] == '=');
}

// ---- Value tables ----------------------------------------------------------------

int read_table_values(table_file& in, std::vector<double>& values, size_t capacity, int& error_line,
                      std::string& units, double& min, double& max, int& flags) {
    // Works as a small state machine over the characters: number text collects in `text` until a
    // separator or line end, and the keywords are recognized letter by letter. `min` and `max` are
    // written only when the table gives them, which bits 1 and 2 of `flags` report; otherwise they
    // keep the caller's values.
    units.clear();
    flags = 0;
    values.clear();
    // Counts from the first line read here, with skipped lines included, so `error_line` is
    // relative to the start of the call and not to the file.
    int lines = 0;
    std::string text;
    // Set once the keyword is complete: the next number goes to `min` or `max` instead of the
    // list.
    bool min_waits = false, max_waits = false;
    // Letters of a keyword seen so far: M, MA or MI. The state is left with the third letter.
    enum { kw_none, kw_m, kw_ma, kw_mi } kw = kw_none;
    auto fail = [&]() {
        error_line = lines;
        return -1;
    };
    // Ends the number text: MIN, MAX or a value, in that order of precedence.
    auto end_text = [&]() -> bool {
        // Without text and without a waiting keyword there is nothing to store, so the comma and
        // the blank in "1, 2" end just one number.
        if (text.size() > 0 || min_waits || max_waits) {
            const double v = number_of(text);
            if (!real_fits(v)) return false;
            if (min_waits) {
                min = v;
                flags |= 1;
                min_waits = false;
            } else if (max_waits) {
                max = v;
                flags |= 2;
                max_waits = false;
            } else {
                // A value beyond the capacity is a fault; the list is not cut short.
                if (values.size() >= capacity) return false;
                values.push_back(v);
            }
        }
        text.clear();
        return true;
    };
    std::string line;
    for (;;) {
        ++lines;
        // The end of the file before the closing bracket is a fault, since only the bracket
        // returns a count.
        if (!table_next_line(in, line)) return fail();
        if (table_skipped_line(line)) continue;
        bool line_done = false;
        for (size_t i = 0; !line_done; ++i) {
            const char c = i < line.size() ? line[i] : '\0';  // '\0': the line has no line end
            // The keyword states are tested before all other characters, so a separator or line
            // end within MIN or MAX is a fault. MAX12.5 followed by a comma sets `max` to 12.5 and
            // `flags` to 2.
            if (kw == kw_m) {
                if (c == 'A' || c == 'a') {
                    kw = kw_ma;
                } else if (c == 'I' || c == 'i') {
                    kw = kw_mi;
                } else {
                    con_error("\nERROR:  MIN or MAX not formated correctly at the following location:\n");
                    return fail();
                }
            } else if (kw == kw_ma) {
                if (c != 'X' && c != 'x') {
                    con_error("\nERROR:  MAX not formatted correctly at the following location:\n");
                    return fail();
                }
                // The bit is set when the number has been stored, so a second MAX after that is
                // refused.
                if ((flags & 2) != 0) {
                    con_error("\nERROR:  multiple definitions of MAX.\n");
                    return fail();
                }
                max_waits = true;
                kw = kw_none;
            } else if (kw == kw_mi) {
                if (c != 'N' && c != 'n') {
                    con_error("\nERROR:  MIN not formatted correctly at the following location:\n");
                    return fail();
                }
                if ((flags & 1) != 0) {
                    con_error("\nERROR:  multiple definitions of MIN.\n");
                    return fail();
                }
                min_waits = true;
                kw = kw_none;
            } else if (is_number_char(c)) {
                if (text.size() >= k_value_number_max) return fail();
                text.push_back(c);
            } else if (is_separator(c)) {
                if (!end_text()) return fail();
            } else if (is_line_end(c)) {
                if (!end_text()) return fail();
                line_done = true;
            } else if (max_waits) {
                // After the keyword only number characters, separators and line ends are accepted;
                // these two branches must come before the ones for M, U and the bracket.
                con_error("\nERROR:  MAX not formatted correctly at the following location:\n");
                return fail();
            } else if (min_waits) {
                con_error("\nERROR:  MIN not formatted correctly at the following location:\n");
                return fail();
            } else if (c == 'M' || c == 'm') {
                kw = kw_m;
            } else if (c == 'U' || c == 'u') {
                std::string u;
                // The units are everything from the character after U to the line end, blanks
                // included: UPSI gives PSI.
                size_t k = i + 1;
                for (; k < line.size() && !is_line_end(line[k]); ++k) {
                    if (u.size() >= k_units_max) {
                        con_error("\nERROR: Units String to long at the following location:\n");
                        con_error("       It must be 20 chars or less.\n");
                        return fail();
                    }
                    u.push_back(line[k]);
                }
                if (k >= line.size()) return fail();  // no line end
                units = u;
                // Stores a number that stands directly before the U. The rest of the line belongs
                // to the units, so the next line follows.
                if (!end_text()) return fail();
                line_done = true;
            } else if (c == ']') {
                // A number directly before the bracket still counts. Text after the bracket on the
                // same line is not looked at.
                if (!end_text()) return fail();
                return static_cast<int>(values.size());
            } else {
                // Also reached with '\0', when the last line has neither a line end nor a bracket.
                return fail();
            }
        }
    }
}

// ---- Point and row tables --------------------------------------------------------

std::string find_table_head(table_file& in, bool digit_ends_run, const char* notice_indent) {
    // Returns the name line and leaves the file just behind it, where the table readers go on. The
    // table is searched for from the current position, not from the start of the file.
    std::string line;
    bool other_seen = false;
    while (table_next_line(in, line)) {
        if (table_skipped_line(line)) continue;
        if (is_digit(line[0])) {
            // A leading digit is reported only until a line of another kind has been seen. Later
            // lines with a leading digit are passed over without a message. Unless
            // `digit_ends_run` is set, the search goes on after the message.
            if (!other_seen) {
                data_table_head(in);
                con_error("%sFirst Char in a Data Table must be a non-number.\n", notice_indent);
                if (digit_ends_run) table_refuse_here(in);
            }
            continue;
        }
        other_seen = true;
        if (table_name_line(line, in.table)) return line;
    }
    con_error("Error:  Data Table \"%s\" in File \"%s\" was not found.\n", in.table.c_str(), in.file.c_str());
    coder_exit(2);
}

void read_point_table(table_file& in, const std::string& block, point_table& out) {
    // Clears results of an earlier call, since the points are appended below.
    out = point_table{};
    std::string line, xs, ys;
    // Gives the number of the data line, which is the points stored so far plus one;
    // table_refuse_here adds the line of the file.
    auto invalid_values = [&]() {
        con_error("\n\nERROR:  Data Table \"%s\" in File \"%s\"\n", in.table.c_str(), in.file.c_str());
        con_error("        Values in Data Line %d.\n", static_cast<int>(out.x.size()) + 1);
        con_error("        The values are invalid or there is an invalid characer on the line.\n\n");
        table_refuse_here(in);
    };
    auto illegal = [&]() {
        data_table_head(in);
        con_error("        Illigal char in row .\n");
        table_refuse_here(in);
    };
    // The point of the line: both texts must hold a number, and X must rise.
    auto end_point = [&]() {
        if (xs.empty() || ys.empty()) invalid_values();
        const double x = number_of(xs), y = number_of(ys);
        if (!real_fits(x) || !real_fits(y)) invalid_values();
        const int n = static_cast<int>(out.x.size());
        // Written as a negated comparison so that an equal X is refused as well. The division for
        // the slope below relies on this, because the difference of the two X values is then above
        // 0.
        if (n > 0 && !(x > out.x.back())) {
            con_error("\n\n\n\n");
            con_error("ERROR: Curves block -- %s --\n", block.c_str());
            con_error("       The X_ input value must be entered from lowest to highest.\n");
            con_error("       The value on line %d (%f)\n", n + 1, x);
            con_error("       must be greater than the value on line %d (%f)\n", n, out.x.back());
            con_error("\n\n\n\n");
            table_refuse_here(in);
        }
        // The slope to this point must be a REAL too.
        if (n > 0 && !real_fits((y - out.y.back()) / (x - out.x.back()))) invalid_values();
        out.x.push_back(x);
        out.y.push_back(y);
        xs.clear();
        ys.clear();
    };
    bool ended = false;
    // The end of the file ends the table just as the bracket does.
    while (!ended && table_next_line(in, line)) {
        if (table_skipped_line(line)) continue;
        // `x_done` is set by the first separator after a number, so separators at the start of a
        // line do no harm. For "1.5, 20" the X text is 1.5 and the Y text is 20.
        bool in_number = false, x_done = false, line_done = false;
        xs.clear();
        ys.clear();
        for (size_t i = 0; !line_done; ++i) {
            const char c = i < line.size() ? line[i] : '\0';
            if (is_number_char(c)) {
                std::string& t = x_done ? ys : xs;
                if (t.size() >= k_point_number_max) invalid_values();
                t.push_back(c);
                in_number = true;
            } else if (is_separator(c)) {
                if (in_number) x_done = true;
                in_number = false;
            } else if (is_line_end(c)) {
                // Each data line that reaches its line end must give a point, so a line of blanks
                // is refused here.
                end_point();
                line_done = true;
            } else if ((c == 'r' || c == 'R') && !in_number) {
                bool too_long = false;
                // The letter itself is not kept: RA12 gives the revision A12.
                if (!revision_text(line, i + 1, out.revision, too_long)) illegal();
                if (too_long) revision_too_long(in);
                out.has_revision = true;
                line_done = true;
            } else if (c == ']') {
                // A bracket alone on its line adds nothing. In "3 4]" the point is stored first,
                // and the flag tells the caller that it shared the line with the bracket.
                if (!xs.empty() || !ys.empty()) {
                    end_point();
                    out.last_on_bracket_line = true;
                }
                line_done = ended = true;
            } else {
                illegal();
            }
        }
    }
    // A slope needs two points, so a shorter table is refused.
    if (out.x.size() < 2) {
        data_table_head(in);
        con_error("        Curves block must have more than one set of points.\n");
        table_refuse_here(in);
    }
}

void read_row_table(table_file& in, const std::string& name_line, row_table& out) {
    // Turns the rows into the text of a C initializer, collected in out.text, and checks that all
    // rows have the same length. `name_line` must have matched the table's name, because the scan
    // starts right behind that name.
    out = row_table{};
    bool bracket = false;
    for (size_t i = in.table.size() + 1; i < name_line.size() && !is_line_end(name_line[i]); ++i) {
        const char c = name_line[i];
        if (c == '[') {
            // Only blanks and '=' may stand around the bracket. Any other character clears the
            // flag again, so numbers on the name line are refused.
            bracket = true;
        } else if (c != ' ' && c != '=') {
            bracket = false;
            break;
        }
    }
    // The character after the name (a blank or '=') is passed like the others.
    if (!bracket) {
        data_table_head(in);
        con_error("        The DataTable Name must be followd with '=[' NewLine.\n");
        table_refuse_here(in);
    }
    std::string& t = out.text;
    std::string line, num;
    // Length of the first row, which the later rows must match; -1 until a row has ended.
    int first_count = -1;
    // Lines counted for the progress message only; it has no part in the limits.
    int counted_lines = 0;
    bool after_revision = false;
    auto row_ended = [&](int count) {
        // Raised first, so that the messages below give the number of the row that has just ended.
        ++out.rows;
        if (first_count < 0) {
            first_count = count;
            if (first_count > k_row_numbers_max) {
                data_table_head(in);
                con_error("        Number of value per line exceed the maximum of 500.\n\n");
                table_refuse_here(in);
            }
        } else if (count != first_count) {
            data_table_head(in);
            con_error("      The number of values in row %d is\n", out.rows);
            con_error("      not the same as in the first row.\n");
            table_refuse_here(in);
        }
        if (out.rows > k_rows_max) {
            data_table_head(in);
            if (first_count < 3) {
                con_error("      There must be at least 3 \"Y\" values in a CURVES_3\n");
                con_error("      block.  Use CURVES_2 if there is only 2 \"Y\" values.\n\n");
            } else {
                con_error("        Number of lines(x values) exceed the max of 500.\n\n");
            }
            table_refuse_here(in);
        }
    };
    auto take_number = [&]() {
        // The caller collects up to 64 characters, one more than allowed, so that a text that is
        // too long can be recognized here.
        if (num.size() > k_row_number_max) {
            data_table_head(in);
            con_error("        Illegal char in row %d.", out.rows + 1);
            con_error("\n");
            table_refuse_here(in);
        }
        const double v = number_of(num);
        if (!real_fits(v)) {
            data_table_head(in);
            con_error("        Illegal char in row %d.", out.rows + 1);
            con_error("\n");
            table_refuse_here(in);
        }
        // The number is narrowed to float before its text is made, so the table holds what single
        // precision can hold: 0.1 becomes about 0.1000000015.
        t += rclookup(static_cast<double>(static_cast<float>(v)));
        num.clear();
    };
    bool ended = false;
    while (!ended && table_next_line(in, line)) {
        if (table_skipped_line(line)) {
            // Blank lines count towards the progress message, comment lines do not.
            if (is_line_end(line[0]) && ++counted_lines % 100 == 0)
                con_printf("100 lines processed in File \"%s\"\n", in.file.c_str());
            continue;
        }
        // A revision line has already added the indent but no line end, so the row after it must
        // not be indented again.
        if (!after_revision) t += "   ";
        after_revision = false;
        int count = 0;
        bool line_done = false;
        num.clear();
        for (size_t i = 0; !line_done; ++i) {
            const char c = i < line.size() ? line[i] : '\0';
            if (is_number_char(c)) {
                // take_number does not return for a text this long, so the character below is
                // never added to it.
                if (num.size() > k_row_number_max) take_number();  // refused
                num.push_back(c);
            } else if (is_separator(c)) {
                // Separators in a row have no effect after the first, so an empty place between
                // two commas is not counted as a number.
                if (!num.empty()) {
                    take_number();
                    t += ",";
                    ++count;
                }
            } else if (is_line_end(c)) {
                if (!num.empty()) {
                    take_number();
                    t += ",\n";
                    ++count;
                } else {
                    t += "\n";
                }
                row_ended(count);
                if (++counted_lines % 100 == 0)
                    con_printf("100 lines processed in File \"%s\"\n", in.file.c_str());
                line_done = true;
            } else if ((c == 'r' || c == 'R') && num.empty()) {
                // R starts a revision only when no number is being collected. The row is not ended
                // on this path, so a revision line does not count as a row.
                bool too_long = false;
                if (!revision_text(line, i + 1, out.revision, too_long)) {
                    data_table_head(in);
                    con_error("        Illegal char in row %d.", out.rows + 1);
                    con_error("\n");
                    table_refuse_here(in);
                }
                if (too_long) revision_too_long(in);
                out.has_revision = true;
                after_revision = true;
                line_done = true;
            } else if (c == ']') {
                if (!num.empty()) {
                    take_number();
                    t += ",";
                    ++count;
                }
                // Numbers before the bracket form a last row, which must have the same length as
                // the others. A bracket alone adds no row.
                if (count > 0) {
                    t += "   \n   ";
                    row_ended(count);
                }
                line_done = ended = true;
            } else {
                data_table_head(in);
                con_error("        Illegal char in row %d.", out.rows + 1);
                con_error("\n");
                table_refuse_here(in);
            }
        }
    }
    // A table without rows gets the length 0 and is refused by the next test.
    out.per_row = first_count < 0 ? 0 : first_count;
    if (out.per_row < 3) {
        data_table_head(in);
        con_error("      There must be at least 3 \"Y\" values in a CURVES_3\n");
        con_error("      block.  Use CURVES_2 if there is only 2 \"Y\" values.\n\n");
        table_refuse_here(in);
    }
}

// ---- Bias tables ---------------------------------------------------------------------

void read_bias_table(table_file& in, bias_table& out) {
    // Curves are built one after the other: a line with B starts a curve, and the point lines
    // after it go to the curve started last. The demands on the finished table are checked at the
    // end.
    out = bias_table{};
    std::string line;
    auto fault = [&](const char* what) {
        data_table_head(in);
        con_error("%s", what);
        table_refuse_here(in);
    };
    // Shared by biases, X and Y, so the limits on length and range are the same for all three.
    auto number = [&](const std::string& text) {
        if (text.size() > k_row_number_max) fault("       Invalid Inputs.\n");
        const double v = number_of(text);
        if (!real_fits(v)) fault("       Invalid Inputs.\n");
        return v;
    };
    bool ended = false;
    while (!ended && table_next_line(in, line)) {
        if (table_skipped_line(line)) continue;
        // Unlike the other readers, this one allows blanks before the letter or the bracket that
        // decides the kind of the line.
        size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const char c0 = i < line.size() ? line[i] : '\0';
        if (c0 == 'B' || c0 == 'b') {
            const size_t eq = line.find('=', i);
            const size_t end = line.find_first_of("\r\n", i);
            // The '=' must stand on the line itself. What stands between the B and the '=' is not
            // looked at, so BIAS = 10 and B=10 both give 10.
            if (eq == std::string::npos || (end != std::string::npos && end < eq)) fault("       Bias Missing.\n");
            std::string text;
            size_t k = eq + 1;
            while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
            while (k < line.size() && is_number_char(line[k])) text.push_back(line[k++]);
            while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
            // After the number only blanks and TABs may follow up to the line end.
            if (k >= line.size() || !is_line_end(line[k])) fault("       Invalid character in Bias.\n");
            if (out.curves.size() >= k_bias_curves_max) fault("       More than 200 bias curves.\n");
            // The new curve has no points yet; the lines that follow fill it through
            // out.curves.back().
            out.curves.push_back({number(text), {}, {}});
        } else if (c0 == 'R' || c0 == 'r') {
            bool too_long = false;
            std::string rest;
            if (!revision_text(line, i + 1, rest, too_long)) fault("       Invalid character in X_Input.\n");
            // The letter is part of the revision here, so only 9 characters may follow it: RA12 is
            // kept as RA12.
            if (too_long || rest.size() + 1 > k_revision_max) revision_too_long(in);
            out.revision = line.substr(i, 1) + rest;
            out.has_revision = true;
        } else if (c0 == ']') {
            ended = true;
        } else {
            // A point line: X and Y separated by blanks or TABs; before the first bias
            // line such lines are ignored.
            const bool counted = !out.curves.empty();
            std::string xs, ys;
            bool in_number = false, x_done = false;
            auto add = [&]() {
                // Does nothing before the first bias line, where there is no curve to add to, and
                // nothing for a line without both numbers.
                if (!counted || xs.empty() || ys.empty()) return;
                bias_curve& cv = out.curves.back();
                if (cv.x.size() >= k_bias_points_max) fault("       More than 200 points in a curve.\n");
                cv.x.push_back(number(xs));
                cv.y.push_back(number(ys));
            };
            // The loop has no limit of its own. It ends because '\0' past the line end reaches the
            // last branch, which either ends the run or leaves the loop.
            for (size_t k = i;; ++k) {
                const char c = k < line.size() ? line[k] : '\0';
                if (is_number_char(c)) {
                    // A third number on the line starts here: X is finished, Y has text, and a
                    // separator came after it.
                    if (!in_number && x_done && !ys.empty()) {
                        if (counted) fault("       Invalid Inputs.\n");
                        break;
                    }
                    (x_done ? ys : xs).push_back(c);
                    in_number = true;
                } else if (c == ' ' || c == '\t') {
                    if (in_number) x_done = true;
                    // Cleared after the test above, so that several blanks in a row count as one
                    // separator.
                    in_number = false;
                } else if (c == ']' || (c == ';' && in_number)) {
                    // A bracket ends the table anywhere in the line, a semicolon only directly
                    // after a number: "5 6;" stores the point and ends the table.
                    add();  // an incomplete point is dropped
                    ended = true;
                    break;
                } else if (is_line_end(c)) {
                    // At a line end an incomplete point is a fault, while the branch above lets it
                    // pass before a bracket.
                    if (counted && (xs.empty() || ys.empty())) fault("       Invalid Inputs.\n");
                    add();
                    break;
                } else {
                    if (counted) fault("       Invalid character in X_Input.\n");
                    break;
                }
            }
        }
    }
    // The checks from here on run after the whole table is read, so the line in their messages is
    // the last one read and not the one at fault.
    if (out.curves.size() < 2) fault("       Must have at least 2 bias inputs.\n");
    // The generated code assumes rising biases and, in every curve, at least two
    // points with rising X.
    for (size_t k = 0; k < out.curves.size(); ++k) {
        const bias_curve& cv = out.curves[k];
        // Equal biases are refused as well, so two neighboring curves always differ in their bias.
        if (k > 0 && !(cv.bias > out.curves[k - 1].bias)) fault("       Bias values must rise from curve to curve.\n");
        // Tested before the X values are compared. The comparison itself starts at the second
        // point, because each point is held against the one before it.
        if (cv.x.size() < 2) fault("       Every bias curve must have at least 2 points.\n");
        for (size_t j = 1; j < cv.x.size(); ++j)
            if (!(cv.x[j] > cv.x[j - 1])) fault("       The X values of a bias curve must rise from point to point.\n");
    }
}
