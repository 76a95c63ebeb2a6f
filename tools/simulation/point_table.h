// The point tables of a simulation library (tmp_itab.txt, tmp_otab.txt): one row of
// twelve quoted, comma-separated fields per exchanged float, between the lines
// "CONTROL START" and "END OF VARIABLES".
#pragma once

#include <string>
#include <vector>

// The block name (sixth field) of every point row of `text`, in table order. Lines
// that are no point row (the first and last line, anything malformed) are skipped.
std::vector<std::string> point_names(const std::string& text);
