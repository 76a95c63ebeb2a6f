// What the generators hand to the builds of the download module and of the simulation
// library: the user files of the C_FUNCTION blocks, which the tool chain compiles or links.
#pragma once

#include <string>
#include <vector>

// The user C source names of C_FUNCTION blocks, one entry per block (repeats
// included); kept by the user-code block generator.
extern std::vector<std::string> user_c_files;
// Whether a C_FUNCTION file is a C source that the builds compile (as C): its name
// holds ".C" without regard to case. Other names are objects the link takes.
bool is_user_c_source(const std::string& name);
// Whether two C_FUNCTION file names name one file: file names are case-blind on the
// host where applications are made.
bool same_user_file(const std::string& a, const std::string& b);
// Per entry of user_c_files, 1 when an earlier entry names the same file.
std::vector<unsigned char> user_file_repeats();
