// The hardware settings file: which simulated modules, nodes and devices exist and
// how they start. The file is named by the setting QX_HARDWARE; one line per device:
//
//   <kind> <id> [name=value ...]      # a comment
//
// `kind` names a device model (for example "combo"), `id` is its slot, module
// address or node id (decimal or 0x hexadecimal), and each name=value pair sets one
// starting value of that model. Blank lines and lines starting with '#' are skipped.
// A device that the file does not list is absent.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hwsettings {

struct Entry {
    std::string kind;
    long id = 0;
    std::vector<std::pair<std::string, std::string>> values;
    int line = 0;
};

// Limits of the format: longer lines, more entries or more values are refused.
constexpr size_t kMaxLine = 1024;
constexpr size_t kMaxEntries = 256;
constexpr size_t kMaxValues = 32;
constexpr size_t kMaxFileBytes = 1u << 20;

// Splits the text into entries. On a malformed line: false, with `error` naming
// `file_name`, the line number and what is wrong ("hw.txt:3: ...").
bool parse(const std::string &text, const std::string &file_name, std::vector<Entry> &out, std::string &error);

// A whole number of a value text: decimal, or hexadecimal after 0x; false when the
// text is not one or lies outside lo..hi.
bool number_value(const std::string &text, long lo, long hi, long &out);

// Reads and parses the file and hands every entry to the model of its kind, which
// checks its id and values; the models of the file's devices replace those of any
// earlier file. False, with an error naming the file and line, when the file cannot
// be read, is malformed, or names a kind, id or value no model takes; then nothing
// is installed.
bool load_file(const std::string &path, std::string &error);
// The same for a text already read (the fuzz target and the tests use it).
bool load_text(const std::string &text, const std::string &file_name, std::string &error);

// Loads the file that QX_HARDWARE names; true without one (no chassis modules; the
// CPU board's own I/O as it starts, its speed channels without a signal).
bool load_from_setting(std::string &error);

}  // namespace hwsettings
