// The field texts the curve generators share (blk_curves.cpp, blk_spline.cpp,
// blk_curve_2d_s.cpp).
#pragma once

#include <string>

struct block_rec;

namespace curves {
// The text of the field at `pos`.
const char* t(block_rec& b, int pos);
// A text field as it stands in the application file: the literal without its
// quotes and escapes.
std::string plain_text(const std::string& literal);
// The revision text: the first 10 characters of the file's revision (or of REV_IN),
// double quotes dropped, up to a line end; it becomes REV_IN's text and is copied
// into REV_OUT at start-up.
void write_revision(block_rec& b, int rev_in, int rev_out, bool has_file_rev, const std::string& file_rev);
}  // namespace curves
