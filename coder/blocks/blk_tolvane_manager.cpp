// Manager blocks RULEKEEP and DIALCRAFT: the table of their configurations, packed
// into 14 bytes each (StructData, QLStructDataData, and the non-volatile copy
// _ee_tolvmanager_struct), the list that orders them by the number in their names
// ("tolvmanager_list.txt"), their code at the end of their rate group, and the input
// tables of the LOGICLIST and ANALOGLIST blocks they pick their inputs from.
//
// Multi-byte values of the packed configuration are big-endian whatever the host.
#include "blocks/blk_tolvane_manager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/sys_info.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {
// Both packers fill exactly this many bytes: RULEKEEP five 16-bit values and four single bytes,
// DIALCRAFT four 16-bit values, a 4-byte real and two single bytes.
constexpr int k_struct_bytes = 14;

// One packed configuration. The row's position in manager_struct is also its index in the
// generated StructData table and the low part of its handle, so rows must not move once code has
// been written. The last two bytes of data stay zero and are not written out.
struct manager_row {
    block_rec* block = nullptr;
    uint32_t handle = 0;
    int length = k_struct_bytes;
    int read_level = 0;
    int write_level = 0;
    uint8_t data[16] = {};
};

// Entry of the ordered list, which decides the sequence in which the blocks' code is generated. It
// is separate from manager_row, whose order follows the block tree.
struct tolvmanager {
    block_rec* block = nullptr;
    std::string name;
    // Marks a name without a valid number; the highest number a valid name can give is 9999.
    int order = 10000;
    int rategroup = 0;
};

// RULEKEEP rows first, then DIALCRAFT rows, each type in the order of the tree walk.
std::vector<manager_row> manager_struct;
// Kept sorted by comes_before at each insertion.
std::vector<tolvmanager> tolvmanager_set;
// Blocks whose order number an earlier block already has: reported by the checks.
std::vector<std::pair<tolvmanager, tolvmanager>> order_repeats;
// This flag and the next make shared declarations appear once per run, whichever block comes
// first.
bool header_included = false;
bool rulekeep_temp_declared = false;

// Accepts a null block or a block without a template and answers false for both.
bool is_type(const block_rec* b, const char* type) {
    return b != nullptr && b->tmpl != nullptr && std::strcmp(b->tmpl->name, type) == 0;
}

// ---- Packing ----------------------------------------------------------------------

void store_htons(uint8_t* d, uint32_t v) {
    // Only the low 16 bits are kept: 300 (0x012C) gives 01 2C, and 70000 (0x11170) gives 11 70.
    d[0] = static_cast<uint8_t>(v >> 8);
    d[1] = static_cast<uint8_t>(v);
}
void store_htonl(uint8_t* d, uint32_t v) {
    d[0] = static_cast<uint8_t>(v >> 24);
    d[1] = static_cast<uint8_t>(v >> 16);
    d[2] = static_cast<uint8_t>(v >> 8);
    d[3] = static_cast<uint8_t>(v);
}

// Reads the colon-separated values of a configuration text after its leading double
// quote into `ints` (and the real at `real_at` into `real`); reading stops at the
// first value that does not match and the rest keep their defaults. A number too
// large for an int is held at the nearest end.
void scan_values(const std::string& text, std::vector<int>& ints, int real_at, float& real) {
    // A text without the leading quote leaves every default in place.
    if (text.empty() || text[0] != '"') return;
    const char* p = text.c_str() + 1;
    for (size_t i = 0; i < ints.size(); ++i) {
        if (i > 0) {
            // The colon must follow the previous number directly. The text "5:7 :9 therefore
            // yields 5 and 7, and the third value keeps its default.
            if (*p != ':') return;
            ++p;
        }
        char* end = nullptr;
        errno = 0;
        // A real_at of -1 matches no position, so all values are read as integers. Where a real is
        // expected, the slot of the same index in `ints` keeps its default.
        if (static_cast<int>(i) == real_at) {
            const float v = std::strtof(p, &end);
            if (end == p) return;
            real = v;
        } else {
            // Blanks and one sign are allowed, but a digit must follow. An empty place as in 5::7
            // ends the reading here, so 7 is not taken for the second value.
            const char* q = p;
            while (std::isspace(static_cast<unsigned char>(*q))) ++q;
            if (*q == '+' || *q == '-') ++q;
            if (!std::isdigit(static_cast<unsigned char>(*q))) return;
            long v = std::strtol(p, &end, 10);
            // Matters where long is wider than int: 3000000000 becomes 2147483647 instead of
            // wrapping to a negative number in the cast.
            if (v > 2147483647L) v = 2147483647L;
            if (v < -2147483647L - 1) v = -2147483647L - 1;
            ints[i] = static_cast<int>(v);
        }
        p = end;
    }
}

// A block without the field yields an empty text, which the packers turn into their defaults. The
// static string keeps the returned reference valid.
const std::string& config_text(block_rec& b) {
    static const std::string none;
    const field_rec* f = find_field_in_array(b.fields, "CONFIGURATION");
    return f != nullptr ? f->value : none;
}

void pack_rulekeep(const std::string& text, uint8_t* d) {
    // Defaults for values that the text does not give. With no readable text, byte 4 becomes 3 *
    // 16 = 0x30 and byte 5 becomes 2 * 16 = 0x20.
    std::vector<int> r = {0, 0, 3, 0, 2, 0, 2, 0, 0, 0};
    float unused = 0.0f;
    scan_values(text, r, -1, unused);
    // Works in unsigned arithmetic, so that a negative value wraps in a defined way when it is
    // multiplied and cut to bytes.
    const auto u = [&](int i) { return static_cast<uint32_t>(r[static_cast<size_t>(i)]); };
    store_htons(d + 0, u(0));
    store_htons(d + 2, u(1));
    // Two values share a byte, the first in the upper half: 3 and 1 give 0x31. Nothing is masked,
    // so the second must lie in 0 to 15, or its bits run into the first.
    d[4] = static_cast<uint8_t>(u(2) * 16u | u(3));
    d[5] = static_cast<uint8_t>(u(4) * 16u | u(5));
    d[6] = static_cast<uint8_t>(u(6) * 16u);
    d[7] = 0;
    store_htons(d + 8, u(7));
    store_htons(d + 10, u(8));
    store_htons(d + 12, u(9));
}

void pack_dialcraft(const std::string& text, uint8_t* d) {
    // Eight places although the fifth is the real: place 4 exists here only to keep the numbering
    // and is not packed.
    std::vector<int> v = {0, 0, 0, 0, 0, 0, 0, 0};
    float factor = 0.0f;
    scan_values(text, v, 4, factor);
    const auto u = [&](int i) { return static_cast<uint32_t>(v[static_cast<size_t>(i)]); };
    store_htons(d + 0, u(0));
    store_htons(d + 2, u(1));
    store_htons(d + 4, u(2));
    store_htons(d + 6, u(3));
    uint32_t bits = 0;
    // Copies the bit pattern instead of converting the number. A factor of 1.0 is 0x3F800000 and
    // is stored as 3F 80 00 00, the order in which the code from gen_dialcraft puts it together
    // again.
    std::memcpy(&bits, &factor, 4);
    store_htonl(d + 8, bits);
    // Two 2-bit values: the seventh above the sixth. With a sixth value of 1 and a seventh of 2
    // the byte is 2 * 4 | 1 = 9; a sixth value above 3 would disturb the seventh.
    d[12] = static_cast<uint8_t>(u(6) * 4u | u(5));
    d[13] = static_cast<uint8_t>(u(7));
}

void count_manager_block(const char*, block_rec*, void* user) { ++*static_cast<int*>(user); }

// Walk callback that fills the next row. `user` points to the row counter, and manager_struct must
// already have been sized by a counting walk over the same block types, because the row is
// addressed without a range check.
void AddBlockToTolvManagerBlocks(const char*, block_rec* b, void* user) {
    int& counter = *static_cast<int*>(user);
    manager_row& row = manager_struct[static_cast<size_t>(counter)];
    row.block = b;
    // The row number sits in the low 20 bits below a fixed upper part, so row 3 has the handle
    // 0x8A400003. The mask keeps a row number from reaching the upper bits.
    row.handle = (static_cast<uint32_t>(counter) & 0xFFFFFu) | 0x8A400000u;
    // The levels come from the system settings and are therefore the same for every row of a run.
    row.read_level = sys_security_levels[sec_rd];
    row.write_level = sys_security_levels[sec_wr];
    if (is_type(b, "RULEKEEP")) {
        pack_rulekeep(config_text(*b), row.data);
    } else if (is_type(b, "DIALCRAFT")) {
        pack_dialcraft(config_text(*b), row.data);
    } else {
        con_error("ERROR: Unexpected block type in \"AddBlockToTolvManagerBlocks\".\n");
        coder_exit(255);
    }
    // Advanced after a row is filled, and shared by both walks, so that DIALCRAFT rows continue
    // where the RULEKEEP rows end.
    ++counter;
}

// Writes the row count, the byte table and the descriptors that point into it. The byte table
// comes first in the RAM file because the descriptors' initialisers take addresses inside it.
void gen_manager_struct_data() {
    FILE* hdr = output_streams.tmp_hdr;
    FILE* ram = output_streams.tmp_ram;
    const int n = static_cast<int>(manager_struct.size());
    for (const char* line : {"\n", "extern int StructDataCount;\n", "extern QLStructData StructData[];\n",
                             "extern uint8 QLStructDataData[];\n", "\n"})
        emit(hdr, "%s", line);
    emit(ram, "\n");
    emit(ram, "int StructDataCount=%d;\n", n);
    if (n == 0) {
        // Standard C has no arrays of length zero, so a simulation build gets one unused element.
        // The count above stays 0 in either case.
        emit(ram, "QLStructData StructData[%d];\n", simulate_mode != 0 ? 1 : 0);
        emit(ram, "uint8 QLStructDataData[%d];\n", simulate_mode != 0 ? 1 : 0);
        emit(ram, "\n");
        return;
    }
    emit(ram, "uint8 QLStructDataData[] =\n{\n");
    for (int r = 0; r < n; ++r) {
        const manager_row& row = manager_struct[static_cast<size_t>(r)];
        emit(ram, " ");
        for (int j = 0; j < row.length; ++j) {
            emit(ram, " 0x%02X", row.data[j]);
            // The comma is left out after the last byte of the last row only, since the rows form
            // one flat initialiser.
            if (!(r == n - 1 && j == row.length - 1)) emit(ram, ",");
        }
        emit(ram, "\n");
    }
    emit(ram, "};\n");
    emit(ram, "QLStructData StructData[] =\n{\n");
    int offset = 0;
    for (int r = 0; r < n; ++r) {
        const manager_row& row = manager_struct[static_cast<size_t>(r)];
        // The offset is the sum of the lengths before this row: rows 0, 1 and 2 start at bytes 0,
        // 14 and 28.
        emit(ram, "  { %d, %d, %d, &QLStructDataData[%d] }", row.length, row.read_level, row.write_level, offset);
        if (r != n - 1) emit(ram, ",");
        emit(ram, "\n");
        offset += row.length;
    }
    emit(ram, "};\n");
    emit(ram, "\n");
}

void gen_manager_ee_area() {
    if (manager_struct.empty()) return;
    int total = 0;
    // The non-volatile copy has the same layout as QLStructDataData, so one offset serves both.
    // Three rows make 42 bytes.
    for (const manager_row& row : manager_struct) total += row.length;
    emit(output_streams.tmp_hdr, "extern uint8 _ee_tolvmanager_struct[%d];\n", total);
    emit(output_streams.tmp_ee, "uint8 _ee_tolvmanager_struct[%d] = {0};\n", total);
    emit(output_streams.tmp_ee, "/*****************************************************/\n\n\n");
}

// ---- The ordered list ----------------------------------------------------------------

bool digit(char c) { return c >= '0' && c <= '9'; }

// Mxx.LMyy or Mxx.AMyy (xx and yy 01 to 99), anything after.
bool is_valid_name(const std::string& n) {
    // The shortest valid name, such as M01.LM05, has exactly 8 characters. Testing the length
    // first makes the fixed positions below readable.
    if (n.size() < 8) return false;
    if (n[0] != 'M' || !digit(n[1]) || !digit(n[2]) || (n[1] == '0' && n[2] == '0')) return false;
    if (n[3] != '.' || (n[4] != 'L' && n[4] != 'A') || n[5] != 'M') return false;
    return digit(n[6]) && digit(n[7]) && !(n[6] == '0' && n[7] == '0');
}

// Joins the two numbers: M12.LM05 gives 12 * 100 + 5 = 1205. The letter L or A plays no part, so
// M01.LM02 and M01.AM02 both give 102 and count as a repeat.
int order_number(const std::string& n) {
    if (!is_valid_name(n)) return 10000;
    return ((n[1] - '0') * 10 + (n[2] - '0')) * 100 + (n[6] - '0') * 10 + (n[7] - '0');
}

// Invalid names first, by name; valid ones by their order numbers.
bool comes_before(const tolvmanager& a, const tolvmanager& b) {
    if (a.order == 10000 && b.order == 10000) return a.name < b.name;
    // An invalid name carries 10000 and so sorts behind every valid one.
    return a.order < b.order;
}

void tolvmanager_insert(const char*, block_rec* b, void*) {
    tolvmanager t;
    t.block = b;
    t.name = b->name;
    t.order = order_number(t.name);
    t.rategroup = b->rategroup;
    // Finds the first entry that does not come before the new one. If the new one does not come
    // before that entry either, the two are equal in order.
    auto at = std::lower_bound(tolvmanager_set.begin(), tolvmanager_set.end(), t, comes_before);
    if (at != tolvmanager_set.end() && !comes_before(t, *at)) {
        // The earlier block keeps its place and the pair is only noted. Stopping here would report
        // a single clash, while the later check lists all that were found.
        order_repeats.emplace_back(*at, t);
        return;
    }
    tolvmanager_set.insert(at, t);
}

void tolvmanager_check_names() {
    bool any = false;
    // Goes through the whole list before ending the run, so that one build shows all the invalid
    // names it holds.
    for (const tolvmanager& t : tolvmanager_set) {
        if (t.order != 10000) continue;
        if (!any) con_error("\n");
        any = true;
        con_error("ERROR: Invalid tolvmanager block name format: %s\n", t.name.c_str());
    }
    if (!any) return;
    con_error("\n");
    con_error("Valid format of Mxx.LMyy_optional_text or Mxx.AMyy_optional_text is required\n");
    con_error("(where xx and yy: 01-99).\n");
    con_error("\n");
    con_error("Cancelling build...\n");
    coder_exit(2);
}

// A block whose order number an earlier one has would get neither a place in the
// list nor code: the run ends instead.
void tolvmanager_check_repeats() {
    if (order_repeats.empty()) return;
    con_error("\n");
    for (const auto& [kept, repeat] : order_repeats)
        con_error("ERROR: Tolvmanager blocks %s and %s have the same order number %d.\n", kept.name.c_str(),
                  repeat.name.c_str(), repeat.order);
    con_error("\n");
    con_error("Every tolvmanager block needs an order number of its own.\n");
    con_error("\n");
    con_error("Cancelling build...\n");
    coder_exit(2);
}

int tolvmanager_rategroup_ms(int index) {
    static const int k_ms[] = {160, 80, 40, 20, 10, 5};
    // Rate group 3 is 160 ms and each following one is half as long, down to 5 ms for group 8.
    // Other indexes give 0.
    return index >= 3 && index <= 8 ? k_ms[index - 3] : 0;
}

void tolvmanager_check_rategroups() {
    if (tolvmanager_set.empty()) return;
    // Comparing with the first entry is enough: if none differs from it, all are in one group. The
    // number order holds only within a rate group, so a mixture ends the run.
    const int first = tolvmanager_set.front().rategroup;
    bool mixed = false;
    for (const tolvmanager& t : tolvmanager_set) mixed = mixed || t.rategroup != first;
    if (!mixed) return;
    con_error("\n");
    con_error("ERROR: Tolvmanager blocks within different rategroups.\n");
    // Lists from group 8 (5 ms) to group 3 (160 ms), the fastest first, and leaves out groups
    // without manager blocks.
    for (int rg = 8; rg >= 3; --rg) {
        bool any = false;
        for (const tolvmanager& t : tolvmanager_set) any = any || t.rategroup == rg;
        if (!any) continue;
        con_error("\n");
        con_error("Rategroup %d:\n", tolvmanager_rategroup_ms(rg));
        con_error("--------------\n");
        for (const tolvmanager& t : tolvmanager_set)
            if (t.rategroup == rg) con_error("%s\n", t.name.c_str());
    }
    con_error("\n");
    con_error("To preserve correct tolvmanager blocks order, all blocks should be in the same rategroup.\n");
    con_error("\n");
    con_error("Cancelling build...\n");
    coder_exit(2);
}

// Writes the blocks in their final order, numbered from 1. A failure gives a warning and the run
// continues; without manager blocks no file is created.
void tolvmanager_write_list(const char* file_name) {
    if (tolvmanager_set.empty()) return;
    FILE* f = std::fopen(output_path(file_name).c_str(), "w");
    if (f == nullptr) {
        con_error("Warning: Cannot write file with tolvmanager blocks list.\n");
        return;
    }
    std::fprintf(f, "Rulekeep/Dialcraft blocks list:\n");
    std::fprintf(f, "---------------------------------\n");
    int n = 1;
    for (const tolvmanager& t : tolvmanager_set)
        std::fprintf(f, "%d. Order: %d     Block: %s\n", n++, t.order, t.name.c_str());
    // Buffered text may not reach the disk until the file is closed, so a full disk can first show
    // up here.
    if (std::fclose(f) != 0) con_error("Warning: Cannot write file with tolvmanager blocks list.\n");
}

// Finds the row by the block's address. The result indexes StructData in generated code, and -1
// means that process_manager_blocks made no row for the block.
int row_of(const block_rec* b) {
    for (size_t i = 0; i < manager_struct.size(); ++i)
        if (manager_struct[i].block == b) return static_cast<int>(i);
    return -1;
}

// ---- Code of the manager blocks --------------------------------------------------------

void include_manager_header() {
    // Called by the manager blocks and by the list blocks, since either may be generated first and
    // both need the types declared there.
    if (header_included) return;
    header_included = true;
    emit(output_streams.tmp_hdr, "#include \"rulekeep_dialcraft.h\"\n");
}

bool is_identifier_text(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// The list name as both sides write it into table names: '.' becomes '_'. Only a
// text that then is an identifier can stand in C.
std::string list_name(const block_rec& b, const char* field, const std::string& text) {
    // A list block passes its own name through here and a manager block the text of its list
    // field. Both therefore arrive at the same table name: "AREA.IN" becomes AREA_IN and the table
    // LogListAREA_IN.
    std::string n = unquote(text);
    std::replace(n.begin(), n.end(), '.', '_');
    if (!is_identifier_text(n)) {
        con_error("\n\nError on block: %s.  Its %s \"%s\" is no block name that a list table can be named after.\n\n",
                  b.name.c_str(), field, text.c_str());
        coder_exit(2);
    }
    return n;
}

// Looks up a field by name and ends the run if the template lacks it. The pointer returned belongs
// to the field's value, so it must not be used after that value changes.
const char* named(block_rec& b, const char* field) {
    field_rec* f = find_field_in_array(b.fields, field);
    if (f == nullptr) {
        con_error("\nError -- Block: %s has no field %s\n", b.name.c_str(), field);
        coder_exit(255);
    }
    return f->value.c_str();
}

// One branch of RULEKEEP's output delay: the other delay restarts; the output takes
// `level` once this delay has run out, or at once when it has none. `if_` is the
// keyword as each branch spells it before its time test.
void emit_delay_branch(FILE* o, const char* id, const char* out, double period_ms, const char* delay,
                       const char* other, const char* level, const char* if_) {
    // The delay applies only while the output still has the opposite level; once it has switched,
    // the emitted code takes the plain branch.
    const char* other_level = std::strcmp(level, "TRUE") == 0 ? "FALSE" : "TRUE";
    emit(o, "  {\n");
    // Clears the opposite timer in every pass of this branch, so a result that flips back before
    // its time is up starts from zero the next time.
    emit(o, "    delay_%s_%s = 0.0f;\n", other, id);
    emit(o, "    if ((%s == %s)&&(prulekeep_config_temp->delay_%s != 0))\n", out, other_level, delay);
    emit(o, "    {\n");
    // The time is tested before it is advanced, so the output switches in the pass after the timer
    // reaches the delay.
    emit(o, "      %s(REAL_GEQ(delay_%s_%s, (REAL)prulekeep_config_temp->delay_%s))\n", if_, delay, id, delay);
    emit(o, "      {\n");
    emit(o, "        %s = %s;\n", out, level);
    emit(o, "        delay_%s_%s = 0.0f;\n", delay, id);
    emit(o, "      }\n");
    emit(o, "      else\n");
    emit(o, "      {\n");
    // Adds the period divided by 10, so the configured delay counts in units of 10 ms. At a 40 ms
    // period each pass adds 4: a delay of 20 is reached after 5 passes, and the output switches in
    // the sixth, 200 ms after the first.
    emit(o, "        delay_%s_%s = REAL_ADD(delay_%s_%s, REAL_DIV(%f, 10.0f));\n", delay, id, delay, id, period_ms);
    emit(o, "      }\n");
    emit(o, "    }\n");
    emit(o, "    else\n");
    emit(o, "    {\n");
    emit(o, "      %s = %s;\n", out, level);
    emit(o, "      delay_%s_%s = 0.0f;\n", delay, id);
    emit(o, "    }\n");
    emit(o, "  }\n");
}

// Emits the declarations and pass code of one RULEKEEP block: unpack the configuration, fetch
// three inputs from their lists, combine them with rulekeep_process and apply the on or off delay.
// It needs the row made by process_manager_blocks.
void gen_rulekeep(block_rec& b) {
    const int r = row_of(&b);
    if (r < 0) {
        con_error("Error:  Couldn't find expected Rulekeep data structure (%s)\n", b.name.c_str());
        coder_exit(2);
    }
    // The names are resolved before anything is emitted for the block, so a bad one is reported
    // first.
    const std::string l1 = list_name(b, "LOGICLIST1", named(b, "LOGICLIST1"));
    const std::string l2 = list_name(b, "LOGICLIST2", named(b, "LOGICLIST2"));
    const std::string l3 = list_name(b, "LOGICLIST3", named(b, "LOGICLIST3"));
    include_manager_header();
    const char* id = block_cname(b).c_str();
    FILE* ram = output_streams.tmp_ram;
    FILE* hdr = output_streams.tmp_hdr;
    FILE* init = output_streams.tmp_init;
    // The timers must survive from pass to pass, so they are globals named after the block and not
    // locals of the emitted braces.
    emit(ram, "REAL delay_on_%s;\n", id);
    emit(ram, "REAL delay_off_%s;\n", id);
    emit(ram, "QXBOOLEAN result_%s;\n", id);
    emit(hdr, "extern REAL delay_on_%s;\n", id);
    emit(hdr, "extern REAL delay_off_%s;\n", id);
    emit(hdr, "extern QXBOOLEAN result_%s;\n", id);
    emit(init, "delay_on_%s = 0.0f;\n", id);
    emit(init, "delay_off_%s = 0.0f;\n", id);
    // The configuration is copied out of its bytes (most significant first) in every
    // build: a record laid over a row of the byte table would read the host's byte
    // order and alignment. All manager blocks run in one rate group, so one copy serves.
    if (!rulekeep_temp_declared) {
        rulekeep_temp_declared = true;
        emit(ram, "rulekeep_type rulekeep_config_temp;\n");
        emit(hdr, "extern rulekeep_type rulekeep_config_temp;\n");
    }
    FILE* o = block_stream();
    emit(o, "       /*** BLOCK: %s  TYPE: %s***/\n", b.name.c_str(), b.tmpl->name);
    // The braces give each block a scope of its own, which lets the same local pointer be declared
    // again for the next block.
    emit(o, "{\n");
    emit(o, "  rulekeep_type *prulekeep_config_temp;\n");
    // Undoes store_htons: bytes 01 and 2C give 0x012C = 300. The byte positions here must be kept
    // in step with pack_rulekeep.
    emit(o, "  rulekeep_config_temp.delay_on = (StructData[%d].Data[0] << 8) | StructData[%d].Data[1];\n", r, r);
    emit(o, "  rulekeep_config_temp.delay_off = (StructData[%d].Data[2] << 8) | StructData[%d].Data[3];\n", r, r);
    emit(o, "  rulekeep_config_temp.sign_2_nibble_operator_2_nibble = StructData[%d].Data[4];\n", r);
    emit(o, "  rulekeep_config_temp.sign_1_nibble_operator_1_nibble = StructData[%d].Data[5];\n", r);
    emit(o, "  rulekeep_config_temp.reserved_nibble_reserved_nibble = StructData[%d].Data[6];\n", r);
    emit(o, "  rulekeep_config_temp.sign_3_nibble_reserved_nibble = StructData[%d].Data[7];\n", r);
    // The three input indexes from bytes 8 to 13. Each one selects an entry of the list named by
    // the LOGICLIST field with the same number.
    emit(o, "  rulekeep_config_temp.index_1 = (StructData[%d].Data[8] << 8) | StructData[%d].Data[9];\n", r, r);
    emit(o, "  rulekeep_config_temp.index_2 = (StructData[%d].Data[10] << 8) | StructData[%d].Data[11];\n", r, r);
    emit(o, "  rulekeep_config_temp.index_3 = (StructData[%d].Data[12] << 8) | StructData[%d].Data[13];\n", r, r);
    emit(o, "  prulekeep_config_temp = &(rulekeep_config_temp);\n");
    const char* in1 = named(b, "INPUT1_VAL");
    const char* in2 = named(b, "INPUT2_VAL");
    const char* in3 = named(b, "INPUT3_VAL");
    const char* out = named(b, "OUTPUT");
    emit(o, "  %s = LogicBooleanInput(prulekeep_config_temp->index_1, LogList%s);\n", in1, l1.c_str());
    emit(o, "  %s = LogicBooleanInput(prulekeep_config_temp->index_2, LogList%s);\n", in2, l2.c_str());
    emit(o, "  %s = LogicBooleanInput(prulekeep_config_temp->index_3, LogList%s);\n", in3, l3.c_str());
    emit(o, "  result_%s = rulekeep_process(prulekeep_config_temp,%s, %s, %s);\n", id, in1, in2, in3);
    // Period of the block's own rate group, used as the time step of both delays.
    const double p = rg_period_ms(b);
    // The two branches mirror each other: a TRUE result runs the on delay and clears the off
    // delay, and any other result does the reverse.
    emit(o, "  if (result_%s == TRUE)\n", id);
    emit_delay_branch(o, id, out, p, "on", "off", "TRUE", "if ");
    emit(o, "  else\n");
    emit_delay_branch(o, id, out, p, "off", "on", "FALSE", "if");
    emit(o, "}\n");
}

// Emits one DIALCRAFT block: rebuild the configuration from its row, fetch two analog and two
// logic inputs, then hand everything to dialcraft_process. As with RULEKEEP, the row must exist
// beforehand.
void gen_dialcraft(block_rec& b) {
    const int r = row_of(&b);
    if (r < 0) {
        con_error("Error:  Couldn't find expected Dialcraft data structure (%s)\n", b.name.c_str());
        coder_exit(2);
    }
    const std::string a1 = list_name(b, "ANALOGLIST1", named(b, "ANALOGLIST1"));
    const std::string a2 = list_name(b, "ANALOGLIST2", named(b, "ANALOGLIST2"));
    const std::string b1 = list_name(b, "LOGICLIST1", named(b, "LOGICLIST1"));
    const std::string b2 = list_name(b, "LOGICLIST2", named(b, "LOGICLIST2"));
    include_manager_header();
    const char* id = block_cname(b).c_str();
    // Data that dialcraft_process gets by address in every pass. It is global and separate for
    // each block, so values left there are present in the next pass and blocks do not share them.
    emit(output_streams.tmp_ram, "dialcraft_functions_data static_data_%s = {0};\n", id);
    emit(output_streams.tmp_ram, "uint8 selected_function_%s = 0xFF;\n", id);
    emit(output_streams.tmp_hdr, "extern dialcraft_functions_data static_data_%s;\n", id);
    emit(output_streams.tmp_hdr, "extern uint8 selected_function_%s;\n", id);
    FILE* o = block_stream();
    emit(o, "       /*** BLOCK: %s  TYPE: %s***/\n", b.name.c_str(), b.tmpl->name);
    emit(o, "{\n");
    emit(o, "  dialcraft_type *pDialcraft_config_temp;\n");
    // The copy is local to the block's braces, unlike the single global copy that the RULEKEEP
    // blocks share.
    emit(o, "  dialcraft_type dialcraft_config_temp;\n");
    emit(o, "  dialcraft_config_temp.analog_index_1 = (StructData[%d].Data[0] << 8) | StructData[%d].Data[1];\n", r,
         r);
    emit(o, "  dialcraft_config_temp.analog_index_2 = (StructData[%d].Data[2] << 8) | StructData[%d].Data[3];\n", r,
         r);
    emit(o, "  dialcraft_config_temp.logic_index_1 = (StructData[%d].Data[4] << 8) | StructData[%d].Data[5];\n", r, r);
    emit(o, "  dialcraft_config_temp.logic_index_2 = (StructData[%d].Data[6] << 8) | StructData[%d].Data[7];\n", r, r);
    // Joins the factor's four bytes in ti1, most significant first, and the next statement reads
    // that bit pattern as a REAL. Bytes 3F 80 00 00 become 1.0 again, provided REAL has the same
    // 4-byte format as the packed float.
    emit(o,
         "  ti1 = ((StructData[%d].Data[8] << 24) | (StructData[%d].Data[9] << 16) | (StructData[%d].Data[10] << 8) "
         "| StructData[%d].Data[11]);\n",
         r, r, r, r);
    emit(o, "  dialcraft_config_temp.analog_factor = *(REAL *)&ti1;\n");
    emit(o, "  dialcraft_config_temp.reserved_nibble_sign2_2b_sign1_2b = StructData[%d].Data[12];\n", r);
    emit(o, "  dialcraft_config_temp.function = StructData[%d].Data[13];\n", r);
    emit(o, "  pDialcraft_config_temp = &(dialcraft_config_temp);\n");
    emit(o, "\n");
    emit(o, "  %s = AnalogInput(pDialcraft_config_temp->analog_index_1,\n", named(b, "ANALOG1_VAL"));
    emit(o, "                    AnalogList%s\n", a1.c_str());
    emit(o, "                  );\n");
    emit(o, "  %s = AnalogInput(pDialcraft_config_temp->analog_index_2,\n", named(b, "ANALOG2_VAL"));
    emit(o, "                    AnalogList%s\n", a2.c_str());
    emit(o, "                  );\n");
    emit(o, "  %s = LogicBooleanInput(pDialcraft_config_temp->logic_index_1,\n", named(b, "LOGIC1_VAL"));
    emit(o, "                          LogList%s\n", b1.c_str());
    emit(o, "                        );\n");
    emit(o, "  %s = LogicBooleanInput(pDialcraft_config_temp->logic_index_2,\n", named(b, "LOGIC2_VAL"));
    emit(o, "                          LogList%s\n", b2.c_str());
    emit(o, "                         );\n");
    emit(o, "  dialcraft_process(pDialcraft_config_temp, \n");
    emit(o, "                  &selected_function_%s,\n", id);
    emit(o, "                  %f, \n", rg_period_ms(b));
    // The input values follow in the order of the routine's parameters, so this list must not be
    // rearranged.
    for (const char* f : {"ANALOG1_VAL", "ANALOG2_VAL", "LOGIC1_VAL", "LOGIC2_VAL"}) emit(o, "                  %s, \n", named(b, f));
    // The two outputs are passed by address, so their fields must name variables.
    emit(o, "                  &%s, \n", named(b, "ANALOG_OUTPUT"));
    emit(o, "                  &%s, \n", named(b, "BOOLEAN_OUTPUT"));
    emit(o, "                  &static_data_%s);\n", id);
    emit(o, "}\n");
}

// ---- LOGICLIST and ANALOGLIST ------------------------------------------------------

constexpr int k_groups = 99, k_inputs = 99;

// "#: 1234" (quotes removed) gives 1234; anything else, or a number below 1, gives 0.
int parse_hash_number(const std::string& text) {
    // The prefix is compared after the quotes are off, and at least one character must follow it.
    // Reading ends at the first character that is no digit, so "#: 12ab" gives 12.
    const std::string s = strip_quotes(text);
    if (s.size() <= 3 || s.compare(0, 3, "#: ") != 0) return 0;
    const long v = std::strtol(s.c_str() + 3, nullptr, 10);
    return v >= 1 && v <= 0x7FFFFFFF ? static_cast<int>(v) : 0;
}

// Compares the text with its quotes still on, whereas parse_hash_number removes them first.
bool no_index(const std::string& id) { return id == "\"0\"" || id == "\"\""; }

void check_count(block_rec& b, const field_rec& group, int count) {
    // The limit is the same for groups and for inputs within a group, matching k_groups and
    // k_inputs. One more would push entries beyond the declared size.
    if (count > 99) refuse_field(b, group, "holds more than 99 instances: the list table has room for 99");
}

// What differs between the two list types in the shared frame code. The two filler texts are
// formats whose %d takes the input number.
struct list_kind {
    const char* type_name;
    const char* entry_type;
    const char* prefix;      // table name
    const char* db;          // database line tag
    const char* empty_entry; // a filler at the end of a group
    const char* empty_group_entry;
};

// Opens the table in the RAM file and leaves its brace open: the caller writes the groups, and
// list_frame_end fills the rest and closes it. The size is fixed at 99 * 99 = 9801 entries
// whatever the block uses.
void list_frame_start(block_rec& b, const list_kind& k, const std::string& n) {
    include_manager_header();
    emit(output_streams.tmp_hdr, "extern const %s %s%s[%d];\n", k.entry_type, k.prefix, n.c_str(), k_groups * k_inputs);
    emit(output_streams.tmp_ram, "const %s %s%s[%d] = \n", k.entry_type, k.prefix, n.c_str(), k_groups * k_inputs);
    emit(output_streams.tmp_ram, "{");
    (void)b;
}

void list_frame_end(const list_kind& k, int groups) {
    FILE* ram = output_streams.tmp_ram;
    FILE* db = output_streams.hmi_database;
    // Fills the groups that the block does not have. With 3 groups in use, 96 empty ones follow,
    // which is 9504 entries. Comments in the table count from 0, while the database lines count
    // from 1.
    for (int g = groups; g < k_groups; ++g) {
        emit(ram, "\n  //GROUP %d: !EMPTY!:\n  //------------------------------------------------\n", g);
        for (int i = 0; i < k_inputs; ++i) {
            emit(ram, k.empty_group_entry, i);
            emit(db, "%s GRP(%d.%d),IDX(0)\n", k.db, g + 1, i + 1);
        }
    }
    emit(ram, "};\n");
}

const list_kind k_logic = {"LOGICLIST", "loglist_entry", "LogList", "LOGLI:",
                           "  /* INPUT: %d */ {0, NULL}, \n", "  /* INPUT: %d */ {0, NULL}, //NAME: !EMPTY!\n"};
const list_kind k_analog = {"ANALOGLIST", "analoglist_entry", "AnalogList", "ANALI:",
                            "  /* INPUT: %d */ {0, NULL, NULL, 0, 0}, //NAME: !EMPTY!\n",
                            "  /* INPUT: %d */ {0, NULL, NULL, 0, 0}, //NAME: !EMPTY!\n"};

// LOGICLIST and ANALOGLIST share the frame of their groups.
static_assert(fld::LOGICLIST::RPTGROUP == fld::ANALOGLIST::RPTGROUP &&
              fld::LOGICLIST::RPTGROUP_m::GROUP_ == fld::ANALOGLIST::RPTGROUP_m::GROUP_ &&
              fld::LOGICLIST::RPTGROUP_m::RPTINDEF == fld::ANALOGLIST::RPTGROUP_m::RPTINDEF);

// Writes one table of logic inputs and, in parallel, a database line for each entry. Manager
// blocks refer to the table by the name that list_name makes from this block's name.
void gen_logiclist(block_rec& b) {
    const std::string n = list_name(b, "name", b.name);
    list_frame_start(b, k_logic, n);
    FILE* ram = output_streams.tmp_ram;
    FILE* db = output_streams.hmi_database;
    const int groups = group_instance_count(b, fld::LOGICLIST::RPTGROUP);
    check_count(b, gen_field(b, fld::LOGICLIST::RPTGROUP), groups);
    for (int g = 0; g < groups; ++g) {
        emit(ram, "\n  //GROUP %d: %s:\n  //------------------------------------------------\n", g,
             group_member(b, fld::LOGICLIST::RPTGROUP, g, fld::LOGICLIST::RPTGROUP_m::GROUP_).value.c_str());
        field_rec& inputs = group_member(b, fld::LOGICLIST::RPTGROUP, g, fld::LOGICLIST::RPTGROUP_m::RPTINDEF);
        const int count = group_instance_count(inputs);
        check_count(b, inputs, count);
        for (int k = 0; k < count; ++k) {
            namespace in_m = fld::LOGICLIST::RPTGROUP_m::RPTINDEF_m;
            // Instances are stored flat, with the members of one input side by side: input k
            // starts at k * element_count.
            const size_t at = static_cast<size_t>(k * in_m::element_count);
            const field_rec& in = inputs.instances[at + in_m::IN_];
            const std::string& id = inputs.instances[at + in_m::ID_].value;
            int x = 0;
            // The order of the cases matters: a missing index is tested first, so an entry without
            // one stays empty even when a value is connected. In both empty cases x remains 0 and
            // goes into the database line.
            if (no_index(id)) {
                emit(ram, "  /* INPUT: %d */ {0, NULL}, //NAME: !no database index!\n", k);
            } else if (!is_connected(in)) {
                emit(ram, "  /* INPUT: %d */ {0, NULL}, //NAME: !no value connected!\n", k);
            } else if ((x = parse_hash_number(id)) >= 1) {
                emit(ram, "  /* INPUT: %d */ {%d, &%s}, \n", k, x, in.value.c_str());
            } else {
                // The value is connected but its text holds no usable number. The address is kept,
                // so the input still works in the table, and index 0 is written.
                emit(ram, "  /* INPUT: %d */ {%d, &%s}, /*use a dummy database index */\n", k, 0, in.value.c_str());
            }
            // Group and input are counted from 1 here: g = 0 and k = 4 give GRP(1.5).
            emit(db, "LOGLI: GRP(%d.%d),IDX(%d)\n", g + 1, k + 1, x);
        }
        // Pads the group to 99 inputs, so that input k of group g stays at position g * 99 + k.
        // Without the filler the next group would move forward.
        for (int k = count; k < k_inputs; ++k) {
            emit(ram, k_logic.empty_entry, k);
            emit(db, "LOGLI: GRP(%d.%d),IDX(0)\n", g + 1, k + 1);
        }
    }
    list_frame_end(k_logic, groups);
}

// Same frame as gen_logiclist, but an entry also holds a nominal value, a type and a mark for real
// or integer. Connection errors end the run here instead of leaving an empty entry.
void gen_analoglist(block_rec& b) {
    const std::string n = list_name(b, "name", b.name);
    list_frame_start(b, k_analog, n);
    FILE* ram = output_streams.tmp_ram;
    FILE* db = output_streams.hmi_database;
    const int groups = group_instance_count(b, fld::ANALOGLIST::RPTGROUP);
    check_count(b, gen_field(b, fld::ANALOGLIST::RPTGROUP), groups);
    namespace in_m = fld::ANALOGLIST::RPTGROUP_m::RPTINDEF_m;
    for (int g = 0; g < groups; ++g) {
        emit(ram, "\n  //GROUP %d: %s:\n  //------------------------------------------------\n", g,
             group_member(b, fld::ANALOGLIST::RPTGROUP, g, fld::ANALOGLIST::RPTGROUP_m::GROUP_).value.c_str());
        field_rec& inputs = group_member(b, fld::ANALOGLIST::RPTGROUP, g, fld::ANALOGLIST::RPTGROUP_m::RPTINDEF);
        const int count = group_instance_count(inputs);
        check_count(b, inputs, count);
        for (int k = 0; k < count; ++k) {
            auto m = [&](int which) -> field_rec& {
                return inputs.instances[static_cast<size_t>(k * in_m::element_count + which)];
            };
            const std::string& id = m(in_m::ID_).value;
            // An input without an index becomes a filler and skips the checks below, so its other
            // fields may stay unconnected.
            if (no_index(id)) {
                emit(ram, k_analog.empty_entry, k);
                emit(db, "ANALI: GRP(%d.%d),IDX(0)\n", g + 1, k + 1);
                continue;
            }
            const int x = parse_hash_number(id);
            // Text that does not start with a number reads as 0, the type without a nominal value.
            const int type = static_cast<int>(std::strtol(m(in_m::T_).value.c_str(), nullptr, 10));
            if (type != 0 && type != 1) continue;
            const bool real = !m(in_m::A_M_).value.empty(), integer = !m(in_m::I_M_).value.empty();
            // Equal flags mean that both measured values are given or neither is; either way there
            // is no single source to point at.
            if (real == integer) {
                con_error("\nERROR! Both or none of AM_%d_%d and IM_%d_%d are connected.\n", g + 1, k + 1, g + 1, k + 1);
                con_error("Connect exactly one of AM_%d_%d or IM_%d_%d.\n", g + 1, k + 1, g + 1, k + 1);
                con_error("Block: %s\n", b.name.c_str());
                coder_exit(2);
            }
            // The nominal value is taken from the same pair as the measured one, so a real is
            // compared with a real and an integer with an integer.
            field_rec& measured = m(real ? in_m::A_M_ : in_m::I_M_);
            field_rec& nominal = m(real ? in_m::A_N_ : in_m::I_N_);
            // Type 1 needs a nominal value beside the measured one; type 0 writes NULL in its
            // place and does not look at the field.
            if (type == 1 && nominal.value.empty()) {
                if (real)
                    con_error("\nERROR! Reference type selected for input AM_%d_%d but nominal value AN_%d_%d is not "
                              "connected.\n",
                              g + 1, k + 1, g + 1, k + 1);
                else
                    con_error("\nERROR! Reference type selected for input IM_%d_%d but nominal value IN_%d_%d is not "
                              "connected.\n",
                              g + 1, k + 1, g + 1, k + 1);
                con_error("Block: %s\n", b.name.c_str());
                coder_exit(2);
            }
            // The table holds the values' addresses: they need storage of their own.
            if (!is_connected(measured)) refuse_field(b, measured, "must be connected: the list holds its address");
            if (type == 1 && !is_connected(nominal))
                refuse_field(b, nominal, "must be connected: the list holds its address");
            // The last two numbers are the type and 0 for real or 1 for integer. A type 1 integer
            // input ends in 1, 1, and a type 0 real input in 0, 0.
            if (type == 0)
                emit(ram, "  /* INPUT: %d */ {%d, &%s, NULL, %d, %d}, \n", k, x, measured.value.c_str(), 0, real ? 0 : 1);
            else
                emit(ram, "  /* INPUT: %d */ {%d, &%s, &%s, %d, %d}, \n", k, x, measured.value.c_str(),
                     nominal.value.c_str(), 1, real ? 0 : 1);
            emit(db, "ANALI: GRP(%d.%d),IDX(%d)\n", g + 1, k + 1, x);
        }
        for (int k = count; k < k_inputs; ++k) {
            emit(ram, k_analog.empty_entry, k);
            emit(db, "ANALI: GRP(%d.%d),IDX(0)\n", g + 1, k + 1);
        }
    }
    list_frame_end(k_analog, groups);
}
}  // namespace

// Builds the rows, writes their tables and then the checked, ordered list. It has to run before
// code is generated for any manager block, because row_of and tolvmanager_for_each work on what it
// leaves behind.
int process_manager_blocks() {
    int count = 0;
    walk_blocks_of_type(block_tree_root, "RULEKEEP", count_manager_block, &count);
    walk_blocks_of_type(block_tree_root, "DIALCRAFT", count_manager_block, &count);
    // All rows exist before the second walk, which fills them by index. Assigning also drops rows
    // of an earlier call.
    manager_struct.assign(static_cast<size_t>(count), manager_row{});
    int counter = 0;
    // The types are walked in the same sequence as in the count, and that sequence sets the row
    // numbers used in handles and generated code.
    walk_blocks_of_type(block_tree_root, "RULEKEEP", AddBlockToTolvManagerBlocks, &counter);
    walk_blocks_of_type(block_tree_root, "DIALCRAFT", AddBlockToTolvManagerBlocks, &counter);
    gen_manager_struct_data();
    gen_manager_ee_area();
    walk_blocks_of_type(block_tree_root, "RULEKEEP", tolvmanager_insert, nullptr);
    walk_blocks_of_type(block_tree_root, "DIALCRAFT", tolvmanager_insert, nullptr);
    // Names are checked before repeats, because blocks with invalid names share the number 10000
    // and two of the same name would otherwise be reported as a clash of numbers. The list file
    // comes last, so it is written only for a list that passed.
    tolvmanager_check_names();
    tolvmanager_check_repeats();
    tolvmanager_check_rategroups();
    tolvmanager_write_list("tolvmanager_list.txt");
    return 0;
}

// The generators of the manager list block types, as the registry calls them.
namespace tolvane_manager {
// The leading :: selects the generator above; without it the call would find this function again
// and recurse without end.
void gen_logiclist(block_rec& block) { ::gen_logiclist(block); }
void gen_analoglist(block_rec& block) { ::gen_analoglist(block); }
}  // namespace tolvane_manager

// Calls fn for the blocks of one rate group in rising order number. Since fn is normally a code
// generator, this order becomes the order of execution in the pass.
void tolvmanager_for_each(int rategroup, void (*fn)(block_rec* block)) {
    for (const tolvmanager& t : tolvmanager_set)
        if (t.rategroup == rategroup) fn(t.block);
}

// Does nothing for a null block or another type, so a caller need not test first.
void gen_manager_block(block_rec* block) {
    if (is_type(block, "RULEKEEP"))
        gen_rulekeep(*block);
    else if (is_type(block, "DIALCRAFT"))
        gen_dialcraft(*block);
}

void create_eeinitab_entry_for_tolvmanager_block(block_rec* block, int& eeinittab_rows) {
    // work[0] marks a block whose entry is already written, so a second call adds neither a line
    // nor a count.
    if (block == nullptr || block->work[0] == 1) return;
    const int r = row_of(block);
    if (r < 0) {
        con_error("ERROR: Unexpected block type in \"create_eeinitab_entry_for_tolvmanager_block\".\n");
        coder_exit(2);
    }
    int offset = 0;
    // Adds the lengths before the row, the same sum that gen_manager_struct_data uses for its
    // offsets: row 2 starts at byte 28.
    for (int i = 0; i < r; ++i) offset += manager_struct[static_cast<size_t>(i)].length;
    // The one offset addresses the working bytes and their non-volatile copy alike, which is right
    // only while both tables keep the same layout.
    emit(output_streams.tmp_init,
         " {ITEMTYPE_STRUCT | ((%d & ITEMTYPE_STRUCT_SIZE_MASK) << ITEMTYPE_STRUCT_SIZE_SHIFT), (char "
         "*)&QLStructDataData[%d], (char *)&_ee_tolvmanager_struct[%d], (char *)&QLStructDataData[%d]}, // %s\n",
         manager_struct[static_cast<size_t>(r)].length, offset, offset, offset, block_cname(*block).c_str());
    block->work[0] = 1;
    ++eeinittab_rows;
}

bool is_manager_config_field(const field_rec& field) {
    // The field name alone is not enough, since other block types may have a field called
    // CONFIGURATION; the owner must be a manager block too.
    return field.tfield != nullptr && std::strcmp(field.tfield->name, "CONFIGURATION") == 0 &&
           (is_type(field.owner, "RULEKEEP") || is_type(field.owner, "DIALCRAFT"));
}

uint32_t get_manager_struct_id(const block_rec* block) {
    const int r = row_of(block);
    // 0 means that the block has no row. It cannot be mistaken for a handle, because real ones
    // have upper bits set.
    return r < 0 ? 0 : manager_struct[static_cast<size_t>(r)].handle;
}

// Looks for the exact block name and returns the row for get_manager_struct_byte, or -1, which
// must not be passed on to it.
int find_manager_block(const std::string& name) {
    for (size_t i = 0; i < manager_struct.size(); ++i)
        if (manager_struct[i].block != nullptr && manager_struct[i].block->name == name) return static_cast<int>(i);
    return -1;
}

// No range is checked: row must come from a successful search, and j should stay below the 14
// packed bytes.
uint8_t get_manager_struct_byte(int row, int j) { return manager_struct[static_cast<size_t>(row)].data[j]; }

// Packs a text into the caller's buffer without touching the stored rows, using the same rules as
// the generated table. The buffer needs room for 14 bytes.
void pack_manager_configuration(bool dialcraft, const std::string& text, uint8_t* bytes) {
    if (dialcraft)
        pack_dialcraft(text, bytes);
    else
        pack_rulekeep(text, bytes);
}

// Clears the flags together with the rows. If they stayed set, a second run in the same process
// would lack the header include and the shared RULEKEEP record.
void reset_manager_blocks() {
    manager_struct.clear();
    tolvmanager_set.clear();
    order_repeats.clear();
    header_included = false;
    rulekeep_temp_declared = false;
}
