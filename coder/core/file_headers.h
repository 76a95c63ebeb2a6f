// Generated file headers and revision names.
#pragma once

#include <cstdio>
#include <string>

// The banner, defines and include lines of one generated file.
void gen_file_header(FILE* out, const std::string& file_name);
