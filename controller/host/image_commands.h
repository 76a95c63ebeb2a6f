// What the host controller reads from its user while it runs an application: the
// places of the application's values (from the symbol file coder wrote beside the
// module, or storage references such as mr_r[3]), the command lines on standard
// input and the values they give. Text only: nothing here touches the program.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qximage {

// A value of the application: its name and where it lives (a value table of the
// generated program and an index).
struct place {
    std::string name;
    std::string table;
    long index = 0;
};

// The generated count of a value table (NUM_mr_r; the ladder-logic values' tables
// spell theirs out), nullptr for a table that is none of the REAL, INTEGER,
// boolean, text or time tables and the ladder-logic values.
const char *table_count_name(const std::string &table);

// "NAME=TABLE:INDEX", as the command-line driver passes a shown value.
bool parse_place(const std::string &arg, place &out);

// The place of a storage reference "mr_r[3]", named `name`.
bool place_of_ref(const std::string &name, const std::string &ref, place &out);

// The places of a symbol file's text: lines "mr_r[3]  BLOCK.FIELD".
std::map<std::string, place> symbols_of(const std::string &text);

// A command line: "set NAME VALUE" or "show [NAME ...]"; anything else is bad.
struct command {
    enum kind { empty, set, show, bad } what = empty;
    std::vector<std::string> names;
    std::string value;   // of a set
};
command parse_command(const std::string &line);

// A value for a table of the given kind ('r', 'i', 'b'): false when the text is none.
bool parse_real(const std::string &text, float &out);
bool parse_integer(const std::string &text, int32_t &out);
bool parse_boolean(const std::string &text, bool &out);

// Lines out of the bytes read: a line longer than any command is dropped as a whole.
class line_reader {
public:
    static constexpr size_t k_longest = 4096;
    void add(const char *data, size_t size);
    // The next whole line, without its end of line; false when there is none yet.
    bool next(std::string &line);
    // What is left at the end of the input: a last line without its end, or empty.
    std::string rest();

private:
    std::string pending_;
    bool dropping_ = false;   // within a line too long to keep
};

}  // namespace qximage
