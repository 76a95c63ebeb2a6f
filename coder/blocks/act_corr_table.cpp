/*
 * Finds one named table in a text file and turns it into C source: an array of rows with the slope
 * to the next point, a date string and a serial number. run() drives it all: find_head skips to
 * the table's name, then body_line takes the lines below it until "]" closes the table. Digits
 * gather in xs and ys, and add_point writes a row one point late because its slope needs the point
 * after it. Serial, date and resolver lines only fill fields, which run() checks after the "]". A
 * refusal may leave part of the output already written.
 */
#include "blocks/act_corr_table.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/reader.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "platform/host.h"

namespace {
constexpr size_t k_line_buffer = 5000;   // a longer line is read as several lines
constexpr size_t k_number_max = 39;      // characters of X or Y
constexpr size_t k_resolver_max = 257;   // characters of a resolver value
constexpr size_t k_date_max = 35;        // characters of the calibration date
constexpr int k_serial_chars = 8;

bool is_number_char(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// Lives for one table and owns the open file, so copying is deleted: two readers holding the same
// FILE would both close it.
struct table_reader {
    const act_corr_table_request& req;
    FILE* in = nullptr;

    std::string xs, ys;          // number texts of the current data line
    bool in_number = false;
    bool x_done = false;
    bool line_ended = false;     // a data line has ended since the head line
    // Once have_prev is set, prev_x and prev_y hold a point that is counted but whose row is still
    // to be written.
    bool have_prev = false;
    double prev_x = 0.0, prev_y = 0.0;
    int points = 0;

    bool have_serial = false, have_date = false, have_res1 = false, have_res2 = false;
    std::string serial, date;
    double res1 = 0.0, res2 = 0.0;

    explicit table_reader(const act_corr_table_request& r) : req(r) {}
    table_reader(const table_reader&) = delete;
    table_reader& operator=(const table_reader&) = delete;
    ~table_reader() {
        if (in != nullptr) std::fclose(in);
    }

    void head() const {
        con_error("Error:  Data Table \"%s\" in File \"%s\"\n", req.table.c_str(), req.file.c_str());
    }
    [[noreturn]] void refuse(const char* line1, const char* line2 = nullptr) const {
        head();
        con_error("%s", line1);
        if (line2 != nullptr) con_error("%s", line2);
        coder_exit(2);
    }
    // The row named is the number of points accepted so far, so a bad character in the third data
    // line is reported as row 2.
    [[noreturn]] void refuse_row(const char* what) const {
        head();
        con_error("        %s in row %d.\n", what, points);
        coder_exit(2);
    }

    void write_row(double x, double y, double m) const {
        // Two acceptable points can still give a slope that is not: a rise of 1e30 over a step of
        // 1e-30 is 1e60. The check stands here so that it covers each row before it is written.
        if (!real_fits(m)) refuse_row("Slope out of range");
        emit(req.ram, "   %s,%s,%s,\n", rclookup(x).c_str(), rclookup(y).c_str(), rclookup(m).c_str());
    }

    // A new point (x, y): the previous point's row with the slope to it.
    void add_point(double x, double y) {
        if (!real_fits(x) || !real_fits(y)) refuse_row("Point value out of range");
        if (have_prev) {
            // A strictly greater X also keeps the division below from meeting a zero step. The
            // points (0,1) and (2,5) write the row 0,1,2, the slope being 4/2.
            if (!(x > prev_x)) refuse_row("X values must increase; X not greater than the previous X");
            write_row(prev_x, prev_y, (y - prev_y) / (x - prev_x));
        }
        prev_x = x;
        prev_y = y;
        have_prev = true;
        ++points;
        // Tested after counting, so exactly num_points points are accepted, and with num_points 0
        // the first point is refused.
        if (points > req.num_points)
            refuse("        Number of points is greater than allowed by the NUM_POINTS field.\n");
    }

    void number_char(char c) {
        // x_done picks the text that grows: X until the first separator after a number, Y from
        // then on. The 39th character is still taken and the 40th is refused.
        std::string& t = x_done ? ys : xs;
        if (t.size() >= k_number_max) refuse_row("Number longer than 39 characters");
        t.push_back(c);
        in_number = true;
    }

    void serial_line(const char* rest) {
        std::string s;
        int dots = 0;
        for (int i = 0; i < k_serial_chars; ++i) {
            const char c = rest[i];
            // A line shorter than eight characters stops here too, since the line end or the
            // terminating zero is neither a digit nor a dot; rest is therefore not read past its
            // end.
            if (!is_digit(c) && c != '.')
                refuse("        Actuator Serial Number Not Formated.\n", "        Correctly. It must be a 8 char number.\n");
            if (c == '.') ++dots;
            s.push_back(c);
        }
        // The text becomes a C initialiser: it must be one decimal number.
        if (dots > 1 || s.find_first_of("0123456789") == std::string::npos)
            refuse("        Actuator Serial Number Not Formated.\n", "        Correctly. It must be a 8 char number.\n");
        // Leading zeros would make an octal constant of it.
        size_t lead = 0;
        while (lead + 1 < s.size() && s[lead] == '0' && is_digit(s[lead + 1])) ++lead;
        // "00012345" becomes "12345", "00.12345" becomes "0.12345", and "00000000" keeps its last
        // zero as "0".
        serial = s.substr(lead);
        have_serial = true;
    }

    void resolver_line(const char* rest) {
        const char which = rest[0];
        if (which != '1' && which != '2')
            refuse("        Resolver Offset Input formated wrong.\n\n",
                   "        Enter --  R1 val/\n and R2 val/\n\n\n");
        std::string v;
        // Spaces are dropped wherever they stand, so "R1 0.25" gives 0.25. A sign or an exponent
        // is refused, which limits the offsets to plain decimals of zero or more.
        for (const char* p = rest + 1; *p != '\0' && !is_line_end(*p); ++p) {
            if (*p == ' ') continue;
            if (!is_digit(*p) && *p != '.')
                refuse("        Resolver offset input not formated\n", "        correctly. It must be a real number.\n");
            if (v.size() >= k_resolver_max) refuse_row("Resolver offset longer than 257 characters");
            v.push_back(*p);
        }
        const double value = std::atof(v.c_str());
        if (!real_fits(value)) refuse_row("Resolver offset out of range");
        // A repeated line for the same resolver replaces the earlier value; the serial number and
        // date behave alike.
        if (which == '1') {
            res1 = value;
            have_res1 = true;
        } else {
            res2 = value;
            have_res2 = true;
        }
    }

    void date_line(const char* rest) {
        std::string d;
        // The text is kept exactly as it follows the D, leading spaces included, up to 35
        // characters. Escaping for C waits until run() writes it.
        for (const char* p = rest; *p != '\0' && !is_line_end(*p); ++p) {
            if (d.size() >= k_date_max)
                refuse("        Actuator Cal date to long.\n", "        It must be a less than 35 chars.\n");
            d.push_back(*p);
        }
        date = d;
        have_date = true;
    }

    void end_data_line() {
        const double x = std::atof(xs.c_str());
        const double y = std::atof(ys.c_str());
        // The texts and flags are reset before add_point so that the next line starts again with
        // X. The values have already been taken out of them.
        xs.clear();
        ys.clear();
        in_number = false;
        x_done = false;
        line_ended = true;
        add_point(x, y);
    }

    void end_table() {
        if (!line_ended) {
            head();
            con_error("        Curves block must have more than one set of points.\n");
        } else if (in_number) {
            // Here "]" stands straight after the last number, as in "3,7]", so that point has not
            // gone through end_data_line and must be added first. When "]" stands on a line of its
            // own, the last point is already in prev_x and prev_y.
            const double x = std::atof(xs.c_str());
            const double y = std::atof(ys.c_str());
            add_point(x, y);
            write_row(prev_x, prev_y, 0.0);
        } else {
            // The last point has no successor to take a slope from, so it gets slope 0.
            write_row(prev_x, prev_y, 0.0);
        }
        // One extra row closes the array and carries the resolver offsets in its Y and slope
        // places, so a table of N points has N + 1 rows.
        emit(req.ram, "   %s,%s,%s\n", rclookup(0.0).c_str(), rclookup(res1).c_str(), rclookup(res2).c_str());
    }

    // One body line; true when the table's "]" was read.
    bool body_line(const char* line) {
        // The loop has no end test of its own: a line end, "]", or a letter line returns, and the
        // terminating zero falls through to the illegal-character refusal.
        for (const char* p = line;; ++p) {
            const char c = *p;
            // Tested before the letters, so that an "e" or "E" counts as part of a number such as
            // 1.5e3.
            if (is_number_char(c)) {
                number_char(c);
            } else if (c == ',' || c == ' ' || c == '\t') {
                // A run of separators counts once: after "10" in "10 , 20" the space ends X, and
                // the comma and second space change nothing.
                if (in_number) {
                    in_number = false;
                    x_done = true;
                }
            } else if (c == 'S' || c == 's') {
                serial_line(p + 1);
                return false;
            } else if (c == 'R' || c == 'r') {
                resolver_line(p + 1);
                return false;
            } else if (c == 'D' || c == 'd') {
                date_line(p + 1);
                return false;
            } else if (is_line_end(c)) {
                end_data_line();
                return false;
            } else if (c == ']') {
                end_table();
                return true;
            } else {
                refuse_row("Illegal char");
            }
        }
    }

    bool next_line(char* buf) { return std::fgets(buf, static_cast<int>(k_line_buffer), in) != nullptr; }

    bool is_head_line(const char* line) const {
        const size_t n = req.table.size();
        // The character after the name must be a space or "=", so that looking for TAB1 does not
        // stop at TAB10.
        return std::strncmp(line, req.table.c_str(), n) == 0 && std::strlen(line) >= n && (line[n] == ' ' || line[n] == '=');
    }

    void find_head(char* buf) {
        bool name_line_seen = false;
        while (next_line(buf)) {
            const char c = buf[0];
            if (c == '%' || is_line_end(c)) continue;
            if (is_digit(c)) {
                // Lines starting with a digit are data of some other table and are passed over.
                // The message is given just while no name line has come before them; the search
                // goes on either way.
                if (!name_line_seen) {
                    head();
                    con_error("       First Char in a Data Table must be a non-number.\n");
                }
                continue;
            }
            name_line_seen = true;
            if (is_head_line(buf)) return;
        }
        con_error("Error:  Data Table \"%s\" in File \"%s\" was not found.\n", req.table.c_str(), req.file.c_str());
        coder_exit(2);
    }

    int run() {
        const std::string& x = req.cname;
        emit(req.hdr, "extern const struct act_corr %s_tab[];\n", x.c_str());
        con_printf("\nreading act_corr file %s:\n", req.file.c_str());
        bool not_regular = false;
        in = host_open_regular_file(req.file, not_regular);
        if (not_regular) {
            // A device or pipe might never end, and the head line would be looked for for ever.
            con_error("Error:  File \"%s\" is not a regular file.\n", req.file.c_str());
            coder_exit(2);
        }
        if (in == nullptr) {
            con_error("Error:  Couldn't open file \"%s\" for reading.\n", req.file.c_str());
            coder_exit(2);
        }
        char buf[k_line_buffer];
        find_head(buf);
        emit(req.hdr, "extern const char %s_date[];\n", x.c_str());
        emit(req.hdr, "extern const int %s_snum;\n", x.c_str());
        emit(req.ram, "const struct act_corr %s_tab[]=\n", x.c_str());
        emit(req.ram, "   {\n");
        bool closed = false;
        while (!closed && next_line(buf)) {
            // The first character alone decides, so a "%" further along a data line is not a
            // comment and is refused by body_line.
            if (buf[0] == '%' || is_line_end(buf[0])) continue;
            closed = body_line(buf);
        }
        // Closed before the checks below. Clearing the pointer stops the destructor from closing
        // the file a second time.
        std::fclose(in);
        in = nullptr;
        if (!closed) refuse("        The table has no closing \"]\".\n");
        // Reading stopped at "]", so the serial, date and both resolver lines have to stand before
        // it to count.
        if (!have_serial) refuse("        Actuator Serial Number Missing.\n\n");
        if (!have_date) refuse("        Actuator Calibration Date Missing.\n\n");
        if (!have_res1) refuse("        Actuator Input Resolver Offset #1 Missing.\n\n");
        if (!have_res2) refuse("        Actuator Input Resolver Offset #2 Missing.\n\n");
        emit(req.ram, "   };\n\n");
        // At least 12 bytes: the start-up code copies three 32-bit words of it.
        emit(req.rt_v, "const char %s_date[%zu] = \"%s\";\n", x.c_str(), k_date_max + 1, c_string_body(date).c_str());
        emit(req.rt_v, "const int %s_snum = %s;\n", x.c_str(), serial.c_str());
        return points;
    }
};
}  // namespace

int read_act_corr_table(const act_corr_table_request& req) {
    table_reader r(req);
    return r.run();
}
