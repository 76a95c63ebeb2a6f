// Text routines of the service-interface outputs: outer quotes, the run's
// description identifier, block and field parts of a reference, help texts, and
// the "#: <number>" references of the display data base.
#pragma once

#include <string>

// The text without one double quote at each end when both ends have one; the text
// itself otherwise (a lone double quote gives the empty text).
std::string strip_outer_quotes(const std::string& text);
// The identifier of the run's description: the base name, a blank and the time stamp.
std::string make_app_name_date();
// The identifier as it stands in a file name: the base name as it is (the description
// lies in its directory), the stamp with time_stamp_file_text applied.
std::string sid_file_identifier(const std::string& identifier);
// Block part (up to the first dot, at most 71 characters) and field part (after the
// first dot up to the next one, within the first 71 characters of the reference).
void split_block_field(const std::string& reference, std::string& block, std::string& field);
// A block's help text: coder has no help-file path, so there is none (result 0 and
// `out` unchanged).
int read_block_help_file(const std::string& name, std::string& out);
// The number of a "#: 1234" text (quotes ignored); 0 for no text, any other form, or
// a number below 1.
int parse_hash_number(const char* text);
