/*
 * Gives block generators checked access to fields and turns field texts into decisions, numbers
 * and C fragments. Positions go through gen_field, which ends the run on a bad index, and gen_text
 * and group_member add the check for required values. Boolean inputs pass through decide_bool, on
 * which the enable wrapper is built. The refusal routines report to the error output and do not
 * return, so callers need no error path.
 */
#include "core/gen_util.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/settings.h"

namespace {
// Ends the run with code 255, for a generator and template that disagree; the refusals of field
// contents use code 2.
[[noreturn]] void no_such_field(const block_rec& block, const char* what, int pos) {
    const char* type = block.tmpl != nullptr ? block.tmpl->name : "";
    con_error("\nError -- Block: %s  Type: %s has no %s at position %d\n", block.name.c_str(), type, what, pos);
    coder_exit(255);
}

// Types whose value text generated code uses as a C expression.
bool is_value_type(const template_field* tf) {
    if (tf == nullptr || tf->values == nullptr || tf->values->text == nullptr) return false;
    const char type = tf->values->text[0];
    // strchr also finds the terminating zero of its search string, so an empty type text has to be
    // ruled out first.
    return type != '\0' && std::strchr("ABITU", type) != nullptr;
}

// An input or parameter of a value type that its template marks required, left
// empty and unconnected, has no text a generator could write into C.
void check_required(const block_rec& block, const field_rec& f) {
    const template_field* tf = f.tfield;
    if (tf == nullptr || tf->kind != 0 || tf->direction == nullptr || tf->mark == nullptr) return;
    // Only fields marked '!' whose direction contains '<' or ':' are held to this; others may stay
    // empty.
    if (tf->mark[0] != '!' || std::strpbrk(tf->direction, "<:") == nullptr || !is_value_type(tf)) return;
    if (f.value.empty() && !is_connected(f)) refuse_field(block, f, "is required and holds no value");
}
}  // namespace

FILE* block_stream() { return output_streams.current_block; }

field_rec& gen_field(block_rec& block, int pos) {
    if (pos < 0 || pos >= block.field_count()) no_such_field(block, "field", pos);
    return block.fields[static_cast<size_t>(pos)];
}

// Returns a reference into the block's own field, so it holds only while that field array and
// value stay unchanged.
const std::string& gen_text(block_rec& block, int pos) {
    const field_rec& f = gen_field(block, pos);
    check_required(block, f);
    return f.value;
}

bool is_connected(const field_rec& field) { return field.producer != nullptr; }

bool is_connected(block_rec& block, int pos) { return is_connected(gen_field(block, pos)); }

int group_member_count(const field_rec& group) {
    if (group.tfield == nullptr || group.tfield->kind != 1) return 0;
    return field_list_element_count(group.tfield->first_member);
}

int group_instance_count(const field_rec& group) {
    const int members = group_member_count(group);
    // The division drops an incomplete last instance: 7 elements with 3 members each count as 2
    // instances. A field that is no group has 0 members and gives 0 rather than a division by
    // zero.
    return members > 0 ? static_cast<int>(group.instances.size()) / members : 0;
}

int group_instance_count(block_rec& block, int pos) { return group_instance_count(gen_field(block, pos)); }

field_rec& group_member(block_rec& block, int pos, int instance, int member) {
    field_rec& group = gen_field(block, pos);
    const int members = group_member_count(group);
    if (members == 0) no_such_field(block, "repeat group", pos);
    if (member < 0 || member >= members || instance < 0 || instance >= group_instance_count(group))
        no_such_field(block, "group instance member in the group", pos);
    // Instances lie one after another: with 3 members, instance 2, member 1 is element 7.
    field_rec& f = group.instances[static_cast<size_t>(instance * members + member)];
    check_required(block, f);
    return f;
}

bool text_is_true(const std::string& text) {
    static const char k_true[] = "TRUE";
    // Equal length is settled first, which keeps the loop's index inside k_true. Surrounding
    // blanks therefore make a text not true.
    if (text.size() != sizeof k_true - 1) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != k_true[i]) return false;
    return true;
}

// The connection is tested before the text, because a connected field's value is a C reference and
// not a constant to compare.
bool_choice decide_bool(const field_rec& field) {
    if (is_connected(field)) return bool_choice::at_run_time;
    return text_is_true(field.value) ? bool_choice::always : bool_choice::never;
}

bool_choice decide_bool(block_rec& block, int pos) { return decide_bool(gen_field(block, pos)); }

// The enable is read through gen_field, not gen_text, so an empty unconnected one counts as never
// and suppresses the block instead of ending the run. The returned state must be passed to
// end_enable, or a wrapped block lacks its closing brace.
enable_state begin_enable(FILE* out, block_rec& block, int pos) {
    const field_rec& enable = gen_field(block, pos);
    switch (decide_bool(enable)) {
    case bool_choice::at_run_time:
        emit(out, "if (%s == TRUE)  {\n", enable.value.c_str());
        return enable_state::wrapped;
    case bool_choice::always:
        return enable_state::unwrapped;
    case bool_choice::never:
        break;
    }
    return enable_state::suppressed;
}

void end_enable(FILE* out, enable_state state) {
    if (state == enable_state::wrapped) emit(out, "}\n");
}

std::string rc_name(double value) { return rclookup(value); }

double rc_number(const std::string& text) { return rc_value(text); }

// For example, 2500 ms gives 2 s and 500000 us. A negative count gives two parts that are negative
// or zero, as C++ division truncates toward zero.
time_split split_ms(long ms) { return {ms / 1000, (ms % 1000) * 1000}; }

long time_text_ms(const std::string& text) {
    // Converting a double outside the range of long is undefined; such a text is cut
    // to the nearest representable count.
    const double ms = rc_value(text);
    // NaN compares false with both limits below and would otherwise reach the cast.
    if (std::isnan(ms)) return 0;
    // With a 64-bit long the maximum rounds up to 2^63 as a double, a value long cannot hold, so
    // equality must be caught too.
    if (ms >= static_cast<double>(std::numeric_limits<long>::max())) return std::numeric_limits<long>::max();
    if (ms <= static_cast<double>(std::numeric_limits<long>::min())) return std::numeric_limits<long>::min();
    return static_cast<long>(ms);
}

// With a frame count of 4 and a base tick of 5 ms the period is 20 ms; rg_period_s gives 0.02 for
// the same group.
double rg_period_ms(block_rec& block) {
    const int rg = rategrp_index(gen_text(block, rategrp_pos));
    return rategroup_table[rg].frame_count * base_tick_ms;
}

double rg_period_s(block_rec& block) {
    const int rg = rategrp_index(gen_text(block, rategrp_pos));
    return rategroup_table[rg].frame_count * base_tick_ms * 0.001;
}

void refuse_on_platform(const block_rec& block, const char* type) {
    con_error("\n\n\n\n");
    con_error("Error:  %s block -%s- not supported in this platform.\n", type, block.name.c_str());
    con_error("\n\n\n\n");
    coder_exit(2);
}

void refuse_choice(const block_rec& block, int pos, const char* field_name) {
    // A position outside the array gives an empty text here, so the refusal is still reported with
    // code 2 instead of ending in gen_field with 255.
    const std::string text =
        pos >= 0 && pos < block.field_count() ? block.fields[static_cast<size_t>(pos)].value : std::string();
    con_error("\n\nError:  Block %s: field %s holds %s, which is none of its choices.\n\n", block.name.c_str(),
              field_name, text.c_str());
    coder_exit(2);
}

void refuse_choice(const block_rec& block, const field_rec& field) {
    con_error("\n\nError:  Block %s: field %s holds %s, which is none of its choices.\n\n", block.name.c_str(),
              field.name.c_str(), field.value.c_str());
    coder_exit(2);
}

void refuse_field(const block_rec& block, const field_rec& field, const char* why) {
    con_error("\n\nError:  Block %s: field %s %s.\n\n", block.name.c_str(), field.name.c_str(), why);
    coder_exit(2);
}

// A producer is what shows that a field has storage; an unconnected field holds only constant
// text, which has no address to take.
void require_storage(block_rec& block, int pos) {
    const field_rec& field = gen_field(block, pos);
    if (!is_connected(field))
        refuse_field(block, field, "must be connected or tunable: the block's code stores into it or takes its address");
}
