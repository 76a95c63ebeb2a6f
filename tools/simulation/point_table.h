// The point tables of a simulation library (tmp_itab.txt, tmp_otab.txt): one row of
// twelve quoted, comma-separated fields per exchanged float, between the lines
// "CONTROL START" and "END OF VARIABLES".
#pragma once

#include <string>
#include <vector>

// The block name (sixth field) of every point row of `text`, in table order. Lines
// that are no point row (the first and last line, anything malformed) are skipped.
std::vector<std::string> point_names(const std::string& text);

// Block name (sixth field) and point type (second field: the block's type, and for a
// block's further points "_" and the point's suffix) of every point row.
struct point_row {
    std::string block, type;
    std::string reg;  // register name (fourth field)
};
std::vector<point_row> point_rows(const std::string& text);

// Whether `key` names the row `k` of `rows`: "<block>:<point type>" names the rows
// of that block and type; "<block>" the rows of that block that have the type of its
// first row (its main value, not a further point such as a units selector);
// "<block>:<register name>" the rows of that block on that register (two points of
// one block and type, such as a thermocouple's value and its cold junction).
bool point_named(const std::vector<point_row>& rows, size_t k, const std::string& key);
