// The application-file reader and what it keeps besides the block tree.
#pragma once

#include <string>
#include <vector>

struct template_field;

extern int baseline_number;
extern int current_revision;
extern int sid_mode;                       // 0, 1 same namespace, 2 different namespace
extern std::vector<std::string> kep_file_names;
extern std::vector<std::string> kep_file_dates;
extern std::vector<std::string> user_block_names;
extern std::vector<std::string> user_block_outputs;
extern bool configurable_value_seen;       // a value text began with '#'

constexpr size_t k_kep_files_max = 101;
constexpr size_t k_kep_text_max = 79;
constexpr const char* k_expected_template_date = "06/03/15 16:34:08";

// A time text ("1:30", "2.5", "1:02:03") as milliseconds (mode 0) or whole
// seconds (mode 1), right-aligned in 10 characters. Ends the run on no number.
std::string convert_timer(const std::string& text, int mode);
// Rate-group index of a quoted RATEGRP text; ends the run on anything unknown.
int rategrp_of_text(const std::string& text);
// Whether rategrp_of_text knows the text.
bool rategrp_known(const std::string& text);
// " (line N of FILE)": where the reader read the record of the block `name`; empty
// when it read none.
std::string where_block_read(const std::string& name);
// Ends the run (exit code 2) when a number or boolean field of the application holds a
// name that is no output: called once the inputs are connected.
void check_value_names();
// The value text of one value line for a template field; sets default_used when
// the line is empty and the template default is taken.
std::string convert_field_value(const std::string& line, const template_field* tf, unsigned char& default_used);
// Escapes double quotes, apostrophes and backslashes for a C string literal body.
std::string c_literal_escape(const std::string& text);
// The text that a C string literal body written by c_literal_escape or c_string_body
// stands for: each backslash is dropped and the character after it kept. For outputs
// that show the text as the engineer typed it rather than as C.
std::string c_literal_unescape(const std::string& body);
// As c_literal_escape, and question marks too, so that no trigraph can form: for
// texts that come from outside the application file's own grammar.
std::string c_string_body(const std::string& text);

// Back to the state before reading; for tests.
void reset_reader_state();
