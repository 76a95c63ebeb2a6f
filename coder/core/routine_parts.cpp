/*
 * Splits a long generated routine by handing out, item by item, the stream to write to; finish has
 * to follow the last item, or the text of the extra parts never reaches the output.
 */
#include "routine_parts.h"

#include <utility>

#include "console.h"
#include "settings.h"

routine_parts::routine_parts(FILE* body, FILE* header, std::string part_name, int per_part, const char* call_indent)
    : body_(body), header_(header), part_name_(std::move(part_name)), per_part_(per_part), call_indent_(call_indent) {}

routine_parts::~routine_parts() {
    if (parts_.f != nullptr) close_tmpfile(parts_);
}

FILE* routine_parts::next_item() {
    // With per_part_ 2, items 1 and 2 go to body_; the third call finds in_part_ at 2, opens part
    // 1 and returns its stream.
    if (in_part_ >= per_part_) {
        if (part_ == 0) {
            if (open_tmpfile(parts_) == nullptr) {
                con_error("Error creating the parts of %s\n", part_name_.c_str());
                coder_exit(2);
            }
        } else {
            emit(parts_.f, "}\n");
        }
        ++part_;
        emit(header_, "extern void %s%d(void);\n", part_name_.c_str(), part_);
        emit(body_, "%s%s%d();\n", call_indent_, part_name_.c_str(), part_);
        emit(parts_.f, "\nvoid %s%d(void)\n{\n", part_name_.c_str(), part_);
        in_part_ = 0;
    }
    ++in_part_;
    return part_ == 0 ? body_ : parts_.f;
}

void routine_parts::finish(FILE* out) {
    if (part_ == 0) return;
    // Only the last part still lacks its brace; next_item closed the earlier ones.
    emit(parts_.f, "}\n\n");
    append_file(out, parts_.f);
    close_tmpfile(parts_);
}
