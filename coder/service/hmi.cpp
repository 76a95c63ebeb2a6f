// Operator-display points: collection, order and alias checks, the point list
// HMI_PT.xls, the operator-display tables of the start-up tail and the description
// entries of points, enumerations, debug variables and momentary inputs.
// It is somewhat over a thousand lines: the collected points and their counters are
// state that every one of these writers reads, kept private to this one unit rather
// than shared through a header (the curve tables and the handle table, which need
// only the finished list, are in hmi_curves.cpp and hmi_handles.cpp).
#include "service/hmi.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "blocks/blk_tolvane_manager.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/reader.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/storage.h"
#include "core/sys_info.h"
#include "core/settings.h"
#include "platform/host.h"
#include "service/appinfo.h"
#include "service/blk_serv.h"
#include "service/hmi_internal.h"
#include "template_fields.h"

// Filled by append_point during the two collection walks, then reordered in place by
// check_hmi_order or sort_points_by_reference. The listing, the description entries and
// add_hmi_dbug_rows all follow the order the vector has after that.
std::vector<hmi_point> hmi_points;
// Becomes 1 as soon as one collected point has a nonzero order. It then selects the full order
// check instead of the plain sort by reference, and enables the section headings in
// database_point.
int hmi_points_ordered = 0;
std::vector<hmi_desc_entry> hmi_description;
// When false, entries are not stored in hmi_description, but a sink that is set still receives
// them.
bool hmi_keep_description = true;
hmi_desc_sink hmi_description_sink = nullptr;
// Counts the namespaces opened by begin_namespace and not yet closed. Code that adds begin or end
// entries directly leaves it unchanged, so such entries must come in balanced pairs.
int hmi_namespace_depth = 0;
// When nonzero, HMI_dbugPt names the items of quick lists by their field name instead of their
// prompt text.
int hmi_sid_template_mode = 0;
int numHMIblocks = 0;

namespace {
// What is known of one aliased field. A read_level of -1 means that no alias has stated a level;
// otherwise it is the highest level stated by the aliases met so far.
struct alias_mark {
    bool marked = false;
    int read_level = -1;
};
// Keyed by the address of the field record, so the block tree must stay in place while the marks
// are in use. The lookups use find, which keeps mere queries from creating entries.
std::unordered_map<const field_rec*, alias_mark> aliases;

// Rows of HmiDataValsRG. It is opened only in simulate mode, and end_hmi_tables appends it to the
// start-up section.
section_stream rg_stream;
// Rows of HmiDataHandles: the handle of each HmiDataVals row.
section_stream handle_stream;
// Names of the namespaces around the last debug variable's item.
std::string remembered_outer;
// HMI_dbugPt compares each item with this pair to decide which namespaces to close and open.
std::string remembered_inner;
// The namespace of the point loop; empty until the first point opens one.
std::string point_namespace;
// Kept apart from the depth count because the point loop switches from one namespace to the next
// by adding the end and begin entries itself.
bool point_namespace_open = false;
// Section of HMI_PT.xls: 0 ordered handles, 1 ordered arrays, 2 unordered handles.
int list_section = 0;

// Number of RPT messages one HMI_ENUM may have; enum_point stops the run above it.
constexpr int k_enum_messages_max = 99;
// Characters kept of each enumeration text. The cut happens before the uniqueness check, so texts
// that differ only after the 70th character count as duplicates.
constexpr size_t k_enum_text_max = 70;
// Added to the order of a point on an HMI_VAL field that is not momentary, so that these sort
// behind the ordinary ordered points: order 3 becomes 100003. check_hmi_order takes it off again
// once the sequence is verified.
constexpr int k_array_order_base = 100000;

// Gives an empty name for a null block or one without a template, so is_type can be asked about
// the result of a failed lookup and simply answers false.
const char* type_of(const block_rec* b) { return b != nullptr && b->tmpl != nullptr ? b->tmpl->name : ""; }
bool is_type(const block_rec* b, const char* t) { return std::strcmp(type_of(b), t) == 0; }

bool is_curve_type(const block_rec* b) {
    return is_type(b, "A_CURVE2") || is_type(b, "CAL_CURVE2") || is_type(b, "A_CURVE3") || is_type(b, "CAL_CURVE3");
}

// A number text as an int, truncated toward zero and held inside the int range.
int to_int(double v) {
    // Converting a NaN or an out-of-range double to int is undefined in C++, so these cases are
    // settled before the cast. A value of 2.9 gives 2 and -2.9 gives -2.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}
int int_of(const std::string& text) { return to_int(rc_value(text)); }
// A text read as a decimal int (leading blanks and a sign allowed), held inside the int range.
int decimal_int(const std::string& text) {
    // Reading stops at the first character that is not a digit, and a text without a number gives
    // 0. The wide type leaves room to see an overflow of int and hold the value at the nearer
    // limit.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// A level field: its value as an int, or `fallback` when the text is empty.
int level_or(const field_rec& f, int fallback) { return f.value.empty() ? fallback : int_of(f.value); }

// A null block or a position past the last field gives the shared empty text, so callers can read
// the limits of a tune block that was not found. The reference points into the block and lives no
// longer than its field. The position must not be negative.
const std::string& text_at(block_rec* b, int pos) {
    static const std::string none;
    return b != nullptr && pos < b->field_count() ? b->fields[pos].value : none;
}

// Texts written into the tab-separated point list keep to one field of one line.
std::string list_text(std::string text) {
    // Each separator becomes one blank, so the length of the text is unchanged.
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

[[noreturn]] void too_many_points() {
    con_error("\n\n\n\n");
    con_error("ERROR:  Too many HMI_PT blocks in this application.\n");
    con_error("        Max Number of HMI Points = %d.\n", k_hmi_points_max);
    con_error("\n\n\n\n");
    coder_exit(2);
}

// The field that feeds the HMI block's VAR input; an unconnected VAR names no value
// and is refused.
field_rec* feeding_field(block_rec* b, int var_pos) {
    // The collectors use the returned pointer without testing it, so they depend on refuse_field
    // not coming back for an unconnected VAR.
    field_rec& var = gen_field(*b, var_pos);
    if (var.producer == nullptr || var.producer->refname.empty())
        refuse_field(*b, var, "must be connected to the value it shows");
    return var.producer;
}

void append_point(const std::string& reference, const std::string& block_name, int order) {
    // Tested before the insertion, so the list can hold exactly k_hmi_points_max points and the
    // next one ends the run.
    if (static_cast<int>(hmi_points.size()) >= k_hmi_points_max) too_many_points();
    hmi_points.push_back({reference, block_name, order});
    if (order != 0) hmi_points_ordered = 1;
}

// ---- Alias check ------------------------------------------------------------------

// QUICKSERV and QUICKCONF lists share their layout.
static_assert(fld::QUICKSERV::RD_SEC == fld::QUICKCONF::RD_SEC && fld::QUICKSERV::WR_SEC == fld::QUICKCONF::WR_SEC &&
              fld::QUICKSERV::RPT == fld::QUICKCONF::RPT &&
              fld::QUICKSERV::element_count == fld::QUICKCONF::element_count);

// Returns the RD_SEC level of the quick list if it names the given header, or -1 when the list is
// missing or too short, does not name the header, or has an empty level. An entry may spell the
// header alone or followed by its type: for header A.B both "A.B" and "A.B QSERV_HDR" match.
int quick_list_level(block_rec* list, const std::string& header) {
    if (list == nullptr || list->field_count() < fld::QUICKSERV::element_count) return -1;
    const std::string spelled = header + " QSERV_HDR";
    for (const field_rec& entry : list->fields[fld::QUICKSERV::RPT].instances) {
        const std::string name = unquote(entry.value);
        if (name == header || name == spelled) return level_or(list->fields[fld::QUICKSERV::RD_SEC], -1);
    }
    return -1;
}

// The read level an alias block gives to the value it shows, or -1 for none. Points and
// enumerations carry it in their own RD_SEC; a QSERV_HDR has none and takes it from the quick list
// that names it.
int hmi_alias_level(block_rec* b) {
    if (is_type(b, "HMI_PT")) {
        const std::string& t = text_at(b, fld::HMI_PT::RD_SEC);
        return t.empty() ? -1 : int_of(t);
    }
    if (is_type(b, "HMI_ENUM")) {
        const std::string& t = text_at(b, fld::HMI_ENUM::RD_SEC);
        return t.empty() ? -1 : int_of(t);
    }
    if (is_type(b, "QSERV_HDR")) {
        const int serv = quick_list_level(recorded_quick_list(false), b->name);
        // The second list is consulted only when the first one yields no level, so the first one
        // wins for a header named in both.
        if (serv != -1) return serv;
        return quick_list_level(recorded_quick_list(true), b->name);
    }
    return -1;
}

// Marks the field as aliased and raises its recorded read level. A second alias ends the run if
// the field is tunable; for other fields repeated aliases are accepted and only the level is
// merged.
void check_duplicate_alias(field_rec* field, block_rec* b) {
    if (field == nullptr) return;
    // The subscript creates an unmarked entry at the first visit, which is why the test below
    // passes for a first alias.
    alias_mark& mark = aliases[field];
    if (mark.marked && hmi_field_tunable(field)) {
        con_error("\n\n\n\n");
        con_error("ERROR:  A duplicate alias has been detected for the tunable \"%s.%s\".\n",
                  field->owner != nullptr ? field->owner->name.c_str() : "", field->name.c_str());
        con_error("        Only one alias is allowed for a tunable value\n");
        con_error("        (HMI_PT or QuickService or QuickConfigure).\n\n\n");
        coder_exit(2);
    }
    mark.marked = true;
    const int level = hmi_alias_level(b);
    // The highest stated level wins whatever the order of the aliases: 2 then 5 gives 5, and 5
    // then 2 stays at 5. A level of -1 changes nothing.
    if (level != -1 && (mark.read_level == -1 || mark.read_level < level)) mark.read_level = level;
}

// Accepts the four letters in any case and nothing else: "True" passes, while "TRUE " with a
// trailing blank and "1" do not.
bool text_true(const std::string& t) {
    if (t.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(t[i])) != "TRUE"[i]) return false;
    return true;
}

// Walk callback that marks the variables shown by one QSERV_HDR block, in the form
// walk_blocks_of_type expects. check_all_aliases runs it after the points, so a clash with a point
// is detected here.
void alias_qserv_hdr(const char*, block_rec* b, void*) {
    if (b->field_count() < fld::QSERV_HDR::element_count) return;
    const field_rec& enbl = b->fields[fld::QSERV_HDR::ENBL];
    // A connected ENBL counts as enabled because its value is not known at generation time; an
    // unconnected one must hold the literal true.
    const bool enabled = flash_opt != 1 && flash_opt != 3 && (enbl.producer != nullptr || text_true(enbl.value));
    // A header that is not enabled is still checked under flash_opt 4, in simulate mode, or when
    // the data log flag is set.
    if (!enabled && flash_opt != 4 && !simulate_mode && !platform_flags.data_log_m_present) return;
    field_rec& group = b->fields[fld::QSERV_HDR::RPT];
    // The group members lie flat, row after row, so starting at VAR_ and stepping by the row size
    // visits the VAR_ of each row. An unconnected one has a null producer, which
    // check_duplicate_alias ignores.
    for (size_t i = fld::QSERV_HDR::RPT_m::VAR_; i < group.instances.size(); i += fld::QSERV_HDR::RPT_m::element_count)
        check_duplicate_alias(group.instances[i].producer, b);
}

// ---- Description entries -------------------------------------------------------------

hmi_desc_entry namespace_entry(hmi_desc_op op, const std::string& name) {
    hmi_desc_entry e;
    e.op = op;
    e.name = name;
    return e;
}
// Adds the entry and counts the level together. Each call needs a matching end_namespace, or
// hmi_close_namespaces will close it later.
void begin_namespace(const std::string& name) {
    hmi_add_entry(namespace_entry(hmi_desc_op::begin_namespace, name));
    ++hmi_namespace_depth;
}
void end_namespace() {
    hmi_add_entry(namespace_entry(hmi_desc_op::end_namespace, ""));
    --hmi_namespace_depth;
}

// Narrows to float without leaving its range: NaN becomes 0, and anything beyond the largest float
// is held at that float with its sign. Without the tests the cast would be undefined for such
// values.
float single(double v) {
    if (std::isnan(v)) return 0.0f;
    if (v > 3.4028235e38) return 3.4028235e38f;
    if (v < -3.4028235e38) return -3.4028235e38f;
    return static_cast<float>(v);
}
// Float limits of an item: the tune limits' -1e38 and 1e38 stand for the float range.
double float_limit(double v) {
    // The comparison is made after narrowing because 1e38 as a double and 1e38f are different
    // numbers; once rounded to float, the limit text equals the constant exactly.
    const float f = single(v);
    if (f == -1e38f) return -3.4028235e38;
    if (f == 1e38f) return 3.4028235e38;
    return f;
}
// A lower limit of -2147483647 stands for the whole negative range and is widened by one. The
// upper side needs no such step, since 2147483647 is already the largest int.
long long int_min_limit(int v) { return v == -2147483647 ? -2147483648LL : v; }

// The value row of HMI_PT.xls.
void value_row(int order, const std::string& ref, unsigned handle, double lo, double hi, const std::string& units,
               int rd, int wr, const char* datatype, const char* access, int bytes) {
    emit(output_streams.hmi_pt, "%d\t%s\t%x\t%f\t%f\t%s\t%d\t%d\t%s\t%s\t%d\n", order, ref.c_str(), handle, lo, hi,
         list_text(units).c_str(), rd, wr, datatype, access, bytes);
}

// The sections of the listing differ only in the title of the last column, so that one is passed
// in.
void title_line(const char* last) {
    emit(output_streams.hmi_pt, "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", "ORDER#", "DATA ITEM", "HANDLE", "Min",
         "Max", "Units", "Rd Level", "Wr Level", "Datatype", "Access", last);
}

// Builds a single entry in which levels and commands run in parallel: the command at an index
// needs the level at the same index. If the browse level is 0 and the next group has level 2,
// "Browse" is left out and three commands follow, each with level 2.
void add_secured_commands() {
    hmi_desc_entry e;
    e.op = hmi_desc_op::secured_commands;
    const struct {
        int level;
        std::vector<const char*> names;
    } groups[] = {
        {sys_security_levels[sec_browse], {"Browse"}},
        {sys_security_levels[sec_ctl_rd],
         {"Get Product Identifier", "Get System Identifier", "Get Configuration Identifier"}},
        {sys_security_levels[sec_ctl_wr], {"Save Values", "Set Configuration Identifier"}},
        {sys_security_levels[sec_ctl_ss], {"Set Control Identifier", "Reset Control", "Shutdown"}},
    };
    for (const auto& g : groups) {
        // A level of 0 or below means the group is not secured, so its commands are not listed.
        if (g.level <= 0) continue;
        for (const char* n : g.names) {
            e.levels.push_back(g.level);
            e.commands.push_back(n);
        }
    }
    hmi_add_entry(e);
}

// ---- Points of the database ----------------------------------------------------------------

struct point_ctx {
    // The order as listed; check_hmi_order has already removed the array base by the time a
    // context is built.
    int order;
    std::string ref;
    field_rec* feed;      // F, the value the point shows
    block_rec* feed_block;
    block_rec* hmi;       // P
    // The block name of the point split at its dots: pb names the namespace, pf the item in it.
    std::string pb, pf;
    // wr falls back to the write level of the shown value when WR_SEC is empty, wr0 to
    // hmi_write_level(nullptr). Enumeration items carry wr0, while their listing row shows wr.
    int rd, wr, wr0;
    std::string units, description;
};

[[noreturn]] void rd_sec_error(const point_ctx& c) {
    con_error("\n\n\n\nERROR:  HMI_PT block -- %s.%s -- \n", c.pb.c_str(), c.pf.c_str());
    con_error("        RD_SEC must be less than or equal to the WR_SEC\n\n\n\n\n");
    coder_exit(2);
}

// Fills the part of an item that does not depend on the kind of value. Type, limits, write level
// and initial value are left to plain_point and enum_point, which know the kind.
hmi_desc_entry point_item(const point_ctx& c, unsigned handle) {
    hmi_desc_entry e;
    e.op = hmi_desc_op::item;
    e.name = c.pf;
    e.handle = handle;
    // The description shows the texts as typed; c.units keeps the C escapes of the listing.
    e.units = c_literal_unescape(c.units);
    e.description = c_literal_unescape(c.description);
    e.read_level = c.rd;
    e.ident_name = c.hmi->name;
    e.name_in_ident = false;
    return e;
}

// The tunable initial text of the value: what followed its '*' or '#' mark.
std::string initial_text_of(const field_rec* f) {
    // A null field or one without a saved text gives an empty string, which the callers pass on to
    // the number readers.
    if (f == nullptr || !f->has_saved_value) return "";
    return f->saved_value;
}

// The tune blocks of every value kind hold their low and their high limit at the same
// positions.
static_assert(fld::A_TUNE::LO_LIM == fld::I_TUNE::LO_LIM && fld::A_TUNE::HI_LIM == fld::I_TUNE::HI_LIM &&
              fld::A_TUNE::LO_LIM == fld::T_TUNE::LO_LIM && fld::A_TUNE::HI_LIM == fld::T_TUNE::HI_LIM);

// Writes the description entry and the listing row of one HMI_PT value. The kind that
// GetSymbolHandle stores decides nearly everything: writable kinds take their limits from the tune
// block and carry an initial value, read-only kinds use MIN_VAL and MAX_VAL of the point.
void plain_point(point_ctx& c) {
    field_rec& var = gen_field(*c.hmi, fld::HMI_PT::VAR);
    int kind = 0;
    const unsigned handle = GetSymbolHandle(&var, &kind, 0, 1, c.rd, c.wr);
    // Only a tunable value has its block found under this name with limits in it. For other values
    // the texts below may be empty, and the read-only cases do not use them.
    block_rec* tune = find_block(block_tree_root, c.feed->refname);
    const std::string& lo_text = text_at(tune, fld::A_TUNE::LO_LIM);
    const std::string& hi_text = text_at(tune, fld::A_TUNE::HI_LIM);
    const double p_min = rc_value(text_at(c.hmi, fld::HMI_PT::MIN_VAL));
    const double p_max = rc_value(text_at(c.hmi, fld::HMI_PT::MAX_VAL));
    // A provisional answer for writable values; the read-only kinds replace it after the switch.
    const char* access = var.value.rfind("mr_", 0) == 0 ? "RW" : "RC";
    const std::string initial = initial_text_of(c.feed);
    hmi_desc_entry e = point_item(c, handle);
    e.write_level = c.wr;
    const char* datatype = "";
    int bytes = 4;
    double lo = 0, hi = 0;
    switch (kind) {
        case hk_real:
        case hk_real_ro:
            datatype = "FLOAT";
            e.type = hmi_item_type::float_item;
            // Both limits pass through float_limit, so a tune limit of 1e38 and a point limit of
            // 1e38 are both listed as the full float range.
            lo = float_limit(kind == hk_real ? rc_value(lo_text) : p_min);
            hi = float_limit(kind == hk_real ? rc_value(hi_text) : p_max);
            e.fmin = lo;
            e.fmax = hi;
            if (kind == hk_real) {
                e.writable = true;
                e.initial_real = single(rc_value(initial));
                e.write_address = ee_address_real(tune);
            }
            break;
        case hk_int:
        case hk_int_ro: {
            datatype = "INT";
            e.type = hmi_item_type::integer_item;
            const long long l = int_min_limit(int_of(kind == hk_int ? lo_text : text_at(c.hmi, fld::HMI_PT::MIN_VAL)));
            const long long h = int_of(kind == hk_int ? hi_text : text_at(c.hmi, fld::HMI_PT::MAX_VAL));
            lo = static_cast<double>(l);
            hi = static_cast<double>(h);
            e.imin = l;
            e.imax = h;
            if (kind == hk_int) {
                e.writable = true;
                e.initial_int = int_of(initial);
                e.write_address = ee_address_int(tune);
            }
            break;
        }
        case hk_time:
        case hk_time_ro: {
            datatype = "TIME";
            bytes = 8;
            e.type = hmi_item_type::datetime_item;
            // Tune limits are divided by 1000 with the remainder dropped, so 2500 becomes 2;
            // limits typed on the point are taken as they are. A negative lower limit is raised to
            // 0 for both.
            long long l = kind == hk_time ? int_of(lo_text) / 1000 : int_of(text_at(c.hmi, fld::HMI_PT::MIN_VAL));
            const long long h = kind == hk_time ? int_of(hi_text) / 1000 : int_of(text_at(c.hmi, fld::HMI_PT::MAX_VAL));
            if (l < 0) l = 0;
            lo = static_cast<double>(l);
            hi = static_cast<double>(h);
            e.imin = l;
            e.imax = h;
            // A tunable time is treated as a span in any case; for a read-only one the value
            // itself is asked.
            e.time_span = kind == hk_time ? true : is_time_span(c.feed) != 0;
            if (kind == hk_time) {
                e.writable = true;
                e.initial_int = int_of(initial);
            }
            break;
        }
        case hk_bool:
        case hk_bool_ro:
            datatype = "BOOL";
            e.type = hmi_item_type::boolean_item;
            // The lower limit keeps its initial 0, which gives booleans the range 0 to 1.
            hi = 1;
            if (kind == hk_bool) {
                e.writable = true;
                e.initial_int = initial_bool_of(c.feed);
                e.write_address = ee_address_bool(tune);
            }
            break;
        case hk_string:
        case hk_string_ro:
            datatype = "STRING";
            bytes = 38;
            e.type = hmi_item_type::string_item;
            if (kind == hk_string) {
                e.writable = true;
                // A writable string that is not tunable gets the text "0" instead of a saved
                // initial text.
                e.initial_text = hmi_field_tunable(c.feed) ? c_literal_unescape(hmi_outer_unquoted(initial)) : "0";
                e.write_address = ee_address_string(tune);
            }
            break;
        default:
            // Leaves before anything is written, so such a point appears neither in the
            // description nor in the listing.
            return;  // a value of no known type has no handle
    }
    // Relies on the read-only kinds standing after all writable ones in the enumeration of kinds.
    // A new kind put in the wrong half would be listed with the wrong access.
    if (kind >= hk_real_ro) access = "R";
    hmi_add_entry(e);
    // A point on an HMI_VAL field gets its description entry but no row in the listing.
    if (c.feed->name != "HMI_VAL")
        value_row(c.order, c.ref, handle, lo, hi, c.units, c.rd, c.wr, datatype, access, bytes);
}

// Writes two description entries, the list of names and then the item that refers to it, plus one
// listing row. Only integer and boolean values are accepted.
void enum_point(point_ctx& c) {
    block_rec& p = *c.hmi;
    const int count0 = group_instance_count(p, fld::HMI_ENUM::RPT);
    if (count0 > k_enum_messages_max) {
        con_error("ERRPR:  Too many RPTS in HMI_ENUM, limit = %d.\n", k_enum_messages_max);
        con_error("  Block=%s.%s\n\n", c.pb.c_str(), c.pf.c_str());
        coder_exit(2);
    }
    field_rec& var = gen_field(p, fld::HMI_ENUM::VAR);
    int kind = 0;
    const unsigned handle = GetSymbolHandle(&var, &kind, 0, 1, c.rd, c.wr);
    block_rec* tune = find_block(block_tree_root, c.feed->refname);
    // Without a tunable range the values are numbered from 0 and fit the message count by
    // construction. A tunable integer uses its own limits and a tunable boolean 0 to 1, and only
    // these can disagree with the count.
    long long lo = 0, hi = count0 - 1;
    if (kind == hk_int) {
        lo = int_of(text_at(tune, fld::I_TUNE::LO_LIM));
        hi = int_of(text_at(tune, fld::I_TUNE::HI_LIM));
    } else if (kind == hk_bool) {
        hi = 1;
    }
    int count = count0;
    // With limits 0 and 1 and four messages the range holds 2 values, so a warning is given and
    // the count drops to 2. With limits 1 to 5 and three messages the count stays 3. A reversed
    // range such as 5 to 2 gives -2, which is raised to 0.
    if (hi - lo + 1 != count) {
        con_error("\n\nWARNING:  ENUM count (%d) differs in size from tunable range (%lld,%lld)\n", count, lo, hi);
        con_error("  Block=%s.%s\n\n", c.pb.c_str(), c.pf.c_str());
        continue_prompt();
        count = static_cast<int>(std::max(0LL, std::min<long long>(count, hi - lo + 1)));
    }
    hmi_desc_entry en;
    en.op = hmi_desc_op::enumeration;
    en.name = c.pf + "_Enum";
    for (int j = 0; j < count; ++j) {
        // The quotes and escapes are resolved before the cut, so the limit counts the characters
        // as displayed, not as typed.
        en.enum_names.push_back(
            c_literal_unescape(
                hmi_outer_unquoted(group_member(p, fld::HMI_ENUM::RPT, j, fld::HMI_ENUM::RPT_m::MSG_).value))
                .substr(0, k_enum_text_max));
        // Values start at the lower limit: with LO_LIM 1, three messages get 1, 2 and 3.
        en.enum_values.push_back(lo + j);
    }
    // The default text comes last and gets no value, so enum_names is one longer than enum_values.
    en.enum_names.push_back(
        c_literal_unescape(hmi_outer_unquoted(text_at(&p, fld::HMI_ENUM::DFLT_MSG))).substr(0, k_enum_text_max));
    // Compares each text with all earlier ones, the default text included, so a message may not
    // repeat the default either.
    for (size_t j = 1; j < en.enum_names.size(); ++j)
        for (size_t k = 0; k < j; ++k)
            if (en.enum_names[j] == en.enum_names[k]) {
                con_error("\n\n\nERROR:  HMI_ENUM \"%s.%s\".\n", c.pb.c_str(), c.pf.c_str());
                con_error("        Each name in the ENUM list must be unique\n");
                con_error("        RPT%d = \"%s\"   --  RPT%d = \"%s\"\n\n\n", static_cast<int>(k + 1),
                          en.enum_names[k].c_str(), static_cast<int>(j + 1), en.enum_names[j].c_str());
                coder_exit(2);
            }
    // Added ahead of the item, whose enum_ref names this list.
    hmi_add_entry(en);

    hmi_desc_entry e = point_item(c, handle);
    e.units.clear();
    e.description.clear();
    // Must be spelled like the name given to the list above, prefixed with the namespace the item
    // stands in.
    e.enum_ref = c.pb + "." + c.pf + "_Enum";
    e.write_level = c.wr0;
    const char* access = var.value.rfind("mr_", 0) == 0 ? "RW" : "RC";
    const char* datatype = "";
    double row_lo = 0, row_hi = 0;
    if (kind == hk_bool || kind == hk_bool_ro) {
        datatype = "BOOL";
        e.type = hmi_item_type::boolean_item;
        row_hi = 1;
        if (kind == hk_bool) {
            e.writable = true;
            e.initial_int = initial_bool_of(c.feed);
            e.write_address = ee_address_bool(tune);
        }
    } else if (kind == hk_int || kind == hk_int_ro) {
        datatype = "INT";
        e.type = hmi_item_type::integer_item;
        // Done on the item limits only; the values of the names were already numbered from the
        // unwidened limit.
        e.imin = lo == -2147483647 ? -2147483648LL : lo;
        e.imax = hi;
        row_lo = static_cast<double>(e.imin);
        row_hi = static_cast<double>(e.imax);
        if (kind == hk_int) {
            e.writable = true;
            e.initial_int = int_of(initial_text_of(c.feed));
            e.write_address = ee_address_int(tune);
        }
    } else {
        con_error("\n\nERROR:  ENUM value must be from Integer or Boolean.\n");
        con_error("  Block=%s.%s\n\n", c.pb.c_str(), c.pf.c_str());
        coder_exit(2);
    }
    if (kind == hk_bool_ro || kind == hk_int_ro) access = "R";
    hmi_add_entry(e);
    value_row(c.order, c.ref, handle, row_lo, row_hi, "", c.rd, c.wr, datatype, access, 4);
}

// Resolves one collected point, works out its levels, keeps the namespaces and the listing
// sections up to date, and hands it to the writer for its kind. The order of the tests matters:
// momentary inputs must leave before a namespace is opened for them.
void database_point(const hmi_point& pt) {
    point_ctx c;
    c.order = pt.order;
    c.ref = pt.reference;
    c.feed_block = nullptr;
    c.feed = find_field_ref(pt.reference, &c.feed_block);
    c.hmi = find_block(block_tree_root, pt.block_name);
    // A reference or block that can't be resolved is passed over without a message.
    if (c.feed == nullptr || c.hmi == nullptr) return;
    hmi_split_block_field(pt.block_name, c.pb, c.pf);
    const bool is_pt = is_type(c.hmi, "HMI_PT");
    const int rd_pos = is_pt ? static_cast<int>(fld::HMI_PT::RD_SEC) : static_cast<int>(fld::HMI_ENUM::RD_SEC);
    const int wr_pos = is_pt ? static_cast<int>(fld::HMI_PT::WR_SEC) : static_cast<int>(fld::HMI_ENUM::WR_SEC);
    // A level entered on the point takes precedence over the one the shown value has by itself.
    c.rd = level_or(gen_field(*c.hmi, rd_pos), hmi_read_level(c.feed));
    c.wr = level_or(gen_field(*c.hmi, wr_pos), hmi_write_level(c.feed));
    c.wr0 = level_or(gen_field(*c.hmi, wr_pos), hmi_write_level(nullptr));
    if (is_pt) {
        c.units = hmi_outer_unquoted(text_at(c.hmi, fld::HMI_PT::UNITS));
        // No help file is configured: the description is the help text itself.
        c.description = hmi_outer_unquoted(text_at(c.hmi, fld::HMI_PT::H_MSG));
    }
    const bool hmi_val = c.feed->name == "HMI_VAL";

    // Only the levels are checked here. The entries and rows of momentary inputs are written by
    // add_hmi_dbug_rows, after all other namespaces are closed.
    if (is_pt && hmi_val && is_type(c.feed_block, "MOMNTARY_B")) {
        if (c.rd > c.wr) rd_sec_error(c);
        return;
    }
    if (!point_namespace_open) {
        begin_namespace(c.pb);
        point_namespace = c.pb;
        point_namespace_open = true;
    } else if (c.pb != point_namespace) {
        // Closes one namespace and opens the next, so the depth count is rightly left alone.
        // Points A.x, A.y and B.z give begin A, two items, end, begin B, one item. The points are
        // not sorted by block name, so the same namespace can be opened more than once.
        hmi_add_entry(namespace_entry(hmi_desc_op::end_namespace, ""));
        hmi_add_entry(namespace_entry(hmi_desc_op::begin_namespace, c.pb));
        point_namespace = c.pb;
    }
    if (!is_pt) {
        enum_point(c);
        return;
    }
    if (c.rd > c.wr) rd_sec_error(c);
    const bool curve = hmi_val && is_curve_type(c.feed_block);
    if (hmi_points_ordered == 1) {
        // Headings are written at the transitions only: the first curve starts section 1, and the
        // next point with order 0 after that starts section 2. This depends on check_hmi_order
        // having placed ordered arrays behind the ordinary ordered points and unordered points
        // last.
        if (list_section == 0 && curve) {
            list_section = 1;
            emit(output_streams.hmi_pt, "***Beginning of Ordered Array Handles***\n");
            title_line("Byte_Size");
        } else if (list_section == 1 && c.order == 0) {
            list_section = 2;
            emit(output_streams.hmi_pt, "***Beginning of UnOrdered application Handles***\n");
            title_line("Byte_Size");
        }
    }
    if (curve) {
        hmi_curve_point(c.order, c.hmi, c.feed_block, c.rd, c.wr);
        return;
    }
    plain_point(c);
}

[[noreturn]] void duplicate_order(const hmi_point& a, const hmi_point& b) {
    con_error("\n\n\n");
    con_error("ERROR:  Duplicate ORDER on HMI blocks coming from:\n");
    con_error("%s and %s.\n", a.reference.c_str(), b.reference.c_str());
    con_error("\n\n\n");
    coder_exit(2);
}

// Reports the point at index i as out of sequence. Its predecessor has passed the check, so among
// the ordinary points the predecessor's order is its index plus one, which is i.
[[noreturn]] void order_gap(size_t i) {
    con_error("\n\n\n");
    con_error("ERROR:  No Gaps are allowed in the hmi point order:\n");
    if (i == 0) {
        con_error("GAP IN ORDER: The following hmi_pt contains the lowest order number\n");
        con_error("GAP IN ORDER: in the application and it is not 1 .\n");
    } else {
        con_error("GAP IN ORDER: %s has an order value of %d .\n", hmi_points[i - 1].block_name.c_str(),
                  static_cast<int>(i));
    }
    con_error("              %s has an order value of %d.\n", hmi_points[i].block_name.c_str(), hmi_points[i].order);
    con_error("\n\n\n");
    coder_exit(2);
}

// Signed byte comparison, a prefix before the longer text.
bool reference_less(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The casts make the order the same whether or not plain char is signed on the platform.
        // Bytes from 0x80 up count as negative: 0xE9 is -23 and sorts before 'A'.
        const signed char x = static_cast<signed char>(a[i]), y = static_cast<signed char>(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

bool is_field_named(const field_rec* f, const char* name) { return f != nullptr && f->name == name; }

}  // namespace

// ---- Shared helpers ----------------------------------------------------------------

int hmi_alias_read_level(const field_rec* field) {
    // Returns -1 both for a field without an alias and for one whose aliases state no level;
    // hmi_field_aliased tells the two apart.
    if (field == nullptr) return -1;
    auto it = aliases.find(field);
    return it == aliases.end() ? -1 : it->second.read_level;
}

bool hmi_field_aliased(const field_rec* field) {
    if (field == nullptr) return false;
    auto it = aliases.find(field);
    return it != aliases.end() && it->second.marked;
}

// These streams may be written between gen_hmi_tables, which opens them, and end_hmi_tables, which
// appends and closes them; this one exists only in simulate mode.
FILE* hmi_rg_stream() { return rg_stream.f; }
FILE* hmi_handle_stream() { return handle_stream.f; }

// The single way into the description. Entries come out in call order, so begin and end entries
// must surround the items they enclose at the time of the call.
void hmi_add_entry(const hmi_desc_entry& entry) {
    if (hmi_keep_description) hmi_description.push_back(entry);
    if (hmi_description_sink != nullptr) hmi_description_sink(entry);
}

std::string hmi_outer_unquoted(const std::string& text) {
    // Removes one pair of quotes at most and leaves text with a quote at one end only as it is.
    // The size test is needed because in a one-character text the first and last character are the
    // same; a lone quote is handled next.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    if (text == "\"") return "";
    return text;
}

void hmi_split_block_field(const std::string& ref, std::string& block, std::string& field) {
    // The text is cut to 71 characters before it is split. "A.B.C" gives A and B, the rest being
    // dropped; "A" gives A and an empty field.
    const std::string r = ref.substr(0, 71);
    const size_t dot = r.find('.');
    block = r.substr(0, dot);
    field.clear();
    if (dot == std::string::npos) return;
    const size_t next = r.find('.', dot + 1);
    field = r.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
}

void hmi_close_namespaces() {
    while (hmi_namespace_depth > 0) end_namespace();
}

void add_identity_entries() {
    // The two identity namespaces belong at the outermost level, so whatever the last item left
    // open is closed first.
    hmi_close_namespaces();
    // Each pair is also listed in the application information file, each namespace
    // after a line naming it.
    const auto constant = [](const std::string& name, const std::string& value) {
        write_appinfo(name, value);
        hmi_desc_entry e;
        e.op = hmi_desc_op::constant_string;
        e.type = hmi_item_type::string_item;
        e.name = name;
        e.initial_text = value;
        hmi_add_entry(e);
    };
    write_appinfo("\n", "_APP_VARS");
    begin_namespace("_APP_VARS");
    constant("App Name", uv_app_name);
    // A run given its stamp with RMS_DATE= under AUTORUN dates its build by that stamp,
    // so that two such runs of one application give the same description and the same
    // compressed copy; any other run gives the generation date (the text of _uvMOEDATE).
    constant("App Build Date", autorun_mode && rms_date_given ? run_time_stamp : generation_date_text);
    constant("CDR Date", run_time_stamp);
    // Without KEP files neither the count nor the pairs are written. Files are numbered from 1, so
    // KEPfile1 is index 0, and a name without a recorded date gets an empty one.
    if (!kep_file_names.empty()) {
        constant("KEP Program Count", std::to_string(kep_file_names.size()));
        for (size_t i = 0; i < kep_file_names.size(); ++i) {
            constant(format_text("KEPfile%d", static_cast<int>(i + 1)), kep_file_names[i]);
            constant(format_text("KEPfile%d Date", static_cast<int>(i + 1)),
                     i < kep_file_dates.size() ? kep_file_dates[i] : std::string());
        }
    }
    end_namespace();
    write_appinfo("\n", "_SYS_VARS");
    begin_namespace("_SYS_VARS");
    constant("Product Name", platform_name);
    constant("OsVersion", os_version_text);
    constant("OSRelease Date", "2021/02/01");
    end_namespace();
}

// ---- Collection and checks -------------------------------------------------------------

void collect_hmi_pt(const char*, block_rec* b, void*) {
    claim_block(b);
    field_rec* feed = feeding_field(b, fld::HMI_PT::VAR);
    const std::string reference = feed->refname;
    block_rec* feed_block = nullptr;
    field_rec* value = find_field_ref(reference, &feed_block);
    const int order_value = int_of(text_at(b, fld::HMI_PT::ORDER));
    int order = order_value;
    // A point on HMI_VAL is moved into the array range so that its orders form a sequence of their
    // own: ORDER 3 becomes 100003. An ORDER of 0 stays unordered, and a momentary block is treated
    // as unordered whatever was entered. The test against INT_MAX keeps the addition from
    // overflowing.
    if (is_field_named(value, "HMI_VAL")) {
        if (order_value == 0 || is_type(feed_block, "MOMNTARY_B"))
            order = 0;
        else
            order = order_value > INT_MAX - k_array_order_base ? INT_MAX : order_value + k_array_order_base;
    }
    append_point(reference, b->name, order);
}

// Enumerations share the order sequence of the ordinary points, so their ORDER is stored
// unshifted.
void collect_hmi_enum(const char*, block_rec* b, void*) {
    claim_block(b);
    field_rec* feed = feeding_field(b, fld::HMI_ENUM::VAR);
    append_point(feed->refname, b->name, int_of(text_at(b, fld::HMI_ENUM::ORDER)));
}

// Has to run after the points are collected. HMI_dbugPt uses the resulting marks to leave out
// tunables that already have an alias.
void check_all_aliases() {
    for (const hmi_point& p : hmi_points)
        check_duplicate_alias(find_field(p.reference), find_block(block_tree_root, p.block_name));
    walk_blocks_of_type(block_tree_root, "QSERV_HDR", alias_qserv_hdr, nullptr);
}

// Sorts the points, then proves that ordinary orders run 1, 2, 3 and so on without repeats or
// gaps, and that array orders do the same from the array base. Any breach ends the run.
void check_hmi_order() {
    // Ordered points by ascending order, then the unordered ones in collection order.
    std::stable_sort(hmi_points.begin(), hmi_points.end(), [](const hmi_point& a, const hmi_point& b) {
        // Order 0 is ranked behind all others. Two zeros compare as equal, which keeps the
        // comparison valid and leaves them in collection order.
        if (a.order == 0) return false;
        return b.order == 0 || a.order < b.order;
    });
    long long offset = 0;
    bool arrays = false;
    const size_t n = hmi_points.size();
    for (size_t i = 0; i < n; ++i) {
        const int order = hmi_points[i].order;
        if (!arrays && order > k_array_order_base) {
            arrays = true;
            // Rebases the expected order at the first array. With orders 1, 2, 100001, 100002 the
            // first array is at index 2, the offset is 99998, and the expected values are 2 +
            // 99998 + 1 = 100001 and then 100002.
            offset = k_array_order_base - static_cast<long long>(i);
        }
        // Tested before the gap, because a repeated order is also out of sequence: in 1, 2, 2 the
        // second point is reported as a duplicate here instead of the third as a gap.
        if (i + 1 < n && order != 0 && hmi_points[i + 1].order == order) duplicate_order(hmi_points[i], hmi_points[i + 1]);
        if (order != 0 && order != static_cast<long long>(i) + offset + 1) order_gap(i);
    }
    // From here on the orders are those the user entered, and arrays are no longer distinguishable
    // by order.
    for (hmi_point& p : hmi_points)
        if (p.order > k_array_order_base) p.order -= k_array_order_base;
    size_t first_unordered = n;
    for (size_t i = 0; i < n; ++i)
        if (hmi_points[i].order == 0) {
            first_unordered = i;
            break;
        }
    // Sorting is needed only if at least two unordered points follow the ordered ones.
    if (first_unordered > 0 && first_unordered + 1 < n) sort_points_by_reference(first_unordered);
}

// Sorts the points from the given index to the end by reference. The sort is stable, so points
// showing the same value stay in their earlier order.
void sort_points_by_reference(size_t first) {
    if (first >= hmi_points.size()) return;
    // Orders stay in place: they are all 0 in the sorted range.
    std::vector<int> orders;
    for (size_t i = first; i < hmi_points.size(); ++i) orders.push_back(hmi_points[i].order);
    std::stable_sort(hmi_points.begin() + static_cast<std::ptrdiff_t>(first), hmi_points.end(),
                     [](const hmi_point& a, const hmi_point& b) { return reference_less(a.reference, b.reference); });
    for (size_t i = first; i < hmi_points.size(); ++i) hmi_points[i].order = orders[i - first];
}

// ---- Writers -------------------------------------------------------------------------

void delete_old_descriptions(const std::string& dir, const std::string& base, const std::string& stamp) {
    // "<base> " + a time stamp of this run's form (or this run's own stamp) + a
    // description suffix. The base is compared as text, so wildcard characters in it
    // match only themselves, and "<base>X ..." of another application never matches.
    const auto stamp_form = [](const std::string& s) {
        static const char shape[] = "dddd-dd-dd dd.dd.dd";
        // The size of the array includes its terminating zero, hence the subtraction: the stamp
        // must have exactly 19 characters.
        if (s.size() != sizeof shape - 1) return false;
        for (size_t i = 0; i < s.size(); ++i) {
            if (shape[i] == 'd') {
                if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
            } else if (s[i] != shape[i]) {
                return false;
            }
        }
        return true;
    };
    const std::string head = base + " ";
    for (const std::string& name : host_list_directory(dir.empty() ? std::string(".") : dir)) {
        // The name must go on after the base and the blank, otherwise there is no stamp to
        // examine.
        if (name.size() <= head.size() || name.compare(0, head.size(), head) != 0) continue;
        std::string rest = name.substr(head.size());
        bool suffix = false;
        // The longest suffix stands first. If ".sid" were tried before ".unzipped.sid", the
        // remainder would still end in ".unzipped" and fail the stamp test, so the file would
        // stay.
        for (const char* s : {".unzipped.sid", ".sid", ".a2l"}) {
            const size_t n = std::strlen(s);
            if (rest.size() > n && rest.compare(rest.size() - n, n, s) == 0) {
                rest.resize(rest.size() - n);
                suffix = true;
                break;
            }
        }
        // Both conditions are required before a file is removed: a known suffix, and a remainder
        // that is a time stamp or this run's own stamp.
        if (!suffix || (!stamp_form(rest) && rest != stamp)) continue;
        const std::string path = dir.empty() ? name : host_path_join(dir, name);
        // A directory that happens to carry such a name is left in place.
        if (!host_is_directory(path)) remove_output_file(path);
    }
}

// Writes the point listing and the matching description entries. Aliases are checked first, then
// the points are put in their final order, and only then is each one written.
void gen_hmi_database() {
    check_all_aliases();
    // Splits at the last separator of either kind, and the directory part keeps its separator:
    // "out/app" gives "out/" and "app".
    const size_t cut = app_base_name.find_last_of("\\/");
    delete_old_descriptions(cut == std::string::npos ? std::string() : app_base_name.substr(0, cut + 1),
                            cut == std::string::npos ? app_base_name : app_base_name.substr(cut + 1),
                            time_stamp_file_text(run_time_stamp));
    emit(output_streams.hmi_pt, "***Beginning of Ordered Application Handles***\n");
    title_line("BYTES");
    add_secured_commands();
    if (!hmi_points.empty()) {
        if (hmi_points_ordered == 1)
            check_hmi_order();
        else
            sort_points_by_reference(0);
        for (const hmi_point& p : hmi_points) database_point(p);
    }
    // The point loop holds at most one namespace open, so a single end is enough.
    if (hmi_namespace_depth > 0) end_namespace();
    point_namespace_open = false;
}

// Opens the tables of the start-up tail and fills them by collecting and writing all points.
// HmiDataVals, HmiDataHandles and HmiDataName are left open, since later handle requests may add
// to them; end_hmi_tables must be called to close them.
void gen_hmi_tables() {
    output_streams_t& o = output_streams;
    emit(o.tmp_init, "struct SecurityInfo locSecurity[] = \n");
    emit(o.tmp_init, "   {\n");
    emit(o.tmp_init, "   {-1,-1},\n");
    emit(o.tmp_init, "   };\n");
    emit(o.tmp_ram, "const struct ArrayHMI ArrayValuesHMI%d[] =\n", 0);
    emit(o.tmp_ram, "   {\n");
    if (simulate_mode) {
        if (open_tmpfile(rg_stream) == nullptr) {
            con_error("Out of files in blk_serv\n");
            coder_exit(2);
        }
        emit(rg_stream.f, "\nconst int HmiDataValsRG[] = \n");
        emit(rg_stream.f, "   {\n");
    }
    if (open_tmpfile(handle_stream) == nullptr) {
        con_error("Out of files in blk_serv\n");
        coder_exit(2);
    }
    emit(handle_stream.f, "\nconst uint32 HmiDataHandles[] = \n");
    emit(handle_stream.f, "   {\n");
    // Unlike the two temporary streams above, this one is not opened here, so it must be open
    // already.
    emit(f_Hmi_Data_Name.f, "const char *HmiDataName[] = \n");
    emit(f_Hmi_Data_Name.f, "{\n");
    emit(o.tmp_init, "const struct HmiData HmiDataVals[] = \n");
    emit(o.tmp_init, "   {\n");
    emit(o.tmp_init, "   //RdSec, WrSec, mr_x[]\n");

    // Both walks must finish before gen_hmi_database, which sorts and checks the complete list.
    // Points come before enumerations, and that order survives among unordered entries with equal
    // references.
    walk_blocks_of_type(block_tree_root, "HMI_PT", collect_hmi_pt, nullptr);
    walk_blocks_of_type(block_tree_root, "HMI_ENUM", collect_hmi_enum, nullptr);
    gen_hmi_database();

    emit(o.tmp_ram, "   {-1,-1,(REAL *)NULL, 0},\n");
    emit(o.tmp_ram, "   };\n");
    emit(o.tmp_ram, "extern const int numHMIblocks;\n");
    // Written after the points have been processed, so that the count is the final one.
    emit(o.tmp_ram, "const int numHMIblocks = %d;\n", numHMIblocks);
}

// Adds the description item of one debug variable. Kinds 1 and 2 come from a quick list, which
// supplies the namespace title and the levels; for any other kind the owning block's name gives an
// outer and an inner namespace and the field supplies the levels.
void HMI_dbugPt(field_rec* f, int kind, const std::string& hdr_prompt, const std::string& var_prompt) {
    if (f == nullptr || f->owner == nullptr) return;
    if (is_manager_config_field(*f)) {
        // The configuration of a manager block is its packed structure, which the service
        // protocol serves under the block's handle in the manager struct table: a read-only
        // text item in the namespace now open, without a table row of its own.
        hmi_desc_entry e;
        e.op = hmi_desc_op::item;
        e.type = hmi_item_type::string_item;
        e.name = "CONFIGURATION";
        e.handle = get_manager_struct_id(f->owner);
        e.read_level = hmi_read_level(f);
        e.ident_name = f->owner->name;
        e.name_in_ident = true;
        hmi_add_entry(e);
        return;
    }
    std::string outer, inner, item_name;
    int rd = 0, wr = 0;
    if (kind == 1 || kind == 2) {
        outer = (kind == 2 ? "Configure: " : "Service: ") + unquote(hdr_prompt);
        quick_list_levels(kind == 2, rd, wr);
        item_name = hmi_sid_template_mode ? f->name : unquote(var_prompt);
    } else {
        // A tunable with an alias is already described under that alias. Quick list items are not
        // filtered this way, as they are themselves the alias.
        if (hmi_field_aliased(f) && hmi_field_tunable(f)) return;
        rd = hmi_read_level(f);
        wr = hmi_write_level(f);
        hmi_split_block_field(f->owner->name, outer, inner);
        item_name = f->name;
    }
    int vkind = 0;
    const unsigned handle = GetSymbolHandle(f, &vkind, 0, 2, rd, wr);
    // Checked before the namespaces are touched, so a field without a handle leaves no empty
    // namespace behind.
    if (handle == 0) return;
    // Closes and opens only what changed. From A/X to A/Y, X is closed and Y opened. From A/Y to
    // B/Z, both Y and A are closed before B and Z open. After a quick list only one level is open,
    // so the second depth test prevents closing one too many.
    if (inner != remembered_inner || outer != remembered_outer) {
        if (hmi_namespace_depth > 0) end_namespace();
        remembered_inner = inner;
        if (outer != remembered_outer) {
            if (hmi_namespace_depth > 0) end_namespace();
            remembered_outer = outer;
            begin_namespace(outer);
        }
        if (!inner.empty()) {
            // Added while only the outer namespace is open, so the event entry stands beside the
            // block's namespace, not in it.
            if (is_type(f->owner, "LATCH_AE")) {
                hmi_desc_entry ev;
                ev.op = hmi_desc_op::latch_ae_events;
                ev.ident_name = f->owner->name;
                hmi_add_entry(ev);
            }
            begin_namespace(inner);
        }
    }
    hmi_desc_entry e;
    e.op = hmi_desc_op::item;
    e.name = item_name;
    e.handle = handle;
    e.read_level = rd;
    e.ident_name = f->owner->name;
    e.name_in_ident = true;
    // Only the writable kinds read the tune block's limits and the initial value.
    const bool writable = vkind == hk_real || vkind == hk_int || vkind == hk_bool || vkind == hk_time ||
                          vkind == hk_string;
    // Stays null for read-only kinds, whose cases below set fixed limits or none.
    block_rec* tune = writable ? find_block(block_tree_root, f->refname) : nullptr;
    const std::string initial = writable ? initial_text_of(f) : std::string();
    switch (vkind) {
        case hk_real:
            e.type = hmi_item_type::float_item;
            e.fmin = float_limit(rc_value(text_at(tune, fld::A_TUNE::LO_LIM)));
            e.fmax = float_limit(rc_value(text_at(tune, fld::A_TUNE::HI_LIM)));
            e.writable = true;
            e.initial_real = single(rc_value(initial));
            e.write_address = ee_address_real(tune);
            break;
        case hk_int:
            e.type = hmi_item_type::integer_item;
            e.imin = int_min_limit(int_of(text_at(tune, fld::I_TUNE::LO_LIM)));
            e.imax = int_of(text_at(tune, fld::I_TUNE::HI_LIM));
            e.writable = true;
            // A saved text may still begin with its '#' mark, which would make the decimal reader
            // return 0, so it is skipped.
            e.initial_int = decimal_int(!initial.empty() && initial[0] == '#' ? initial.substr(1) : initial);
            e.write_address = ee_address_int(tune);
            break;
        case hk_bool:
            e.type = hmi_item_type::boolean_item;
            e.writable = true;
            e.initial_int = initial_bool_of(f);
            e.write_address = ee_address_bool(tune);
            break;
        case hk_time:
            e.type = hmi_item_type::datetime_item;
            e.time_span = true;
            // The tune limits are divided by 1000 as in plain_point, with the remainder dropped.
            e.imin = int_of(text_at(tune, fld::T_TUNE::LO_LIM)) / 1000;
            e.imax = int_of(text_at(tune, fld::T_TUNE::HI_LIM)) / 1000;
            e.writable = true;
            e.initial_int = decimal_int(initial);
            break;
        case hk_string:
            e.type = hmi_item_type::string_item;
            e.writable = true;
            e.initial_text = unquote(initial);
            e.write_address = ee_address_string(tune);
            break;
        case hk_real_ro:
            // There is no point block to take limits from here, so read-only numbers get the full
            // range of their type.
            e.type = hmi_item_type::float_item;
            e.fmin = -3.4028235e38;
            e.fmax = 3.4028235e38;
            break;
        case hk_int_ro:
            e.type = hmi_item_type::integer_item;
            e.imin = -2147483648LL;
            e.imax = 2147483647LL;
            break;
        case hk_bool_ro: e.type = hmi_item_type::boolean_item; break;
        case hk_time_ro:
            e.type = hmi_item_type::datetime_item;
            e.time_span = is_time_span(f) != 0;
            e.imin = 0;
            e.imax = 2147483647LL;
            break;
        case hk_string_ro: e.type = hmi_item_type::string_item; break;
        default: con_error("Unknown type in HMI_dbugPt!\n"); return;
    }
    // Read-only items leave the write level at its default.
    if (e.writable) e.write_level = wr;
    hmi_add_entry(e);
}

// Handles the momentary inputs that database_point passed over. Each row of the MOMNTARY_B block
// gives a command entry for its input, a read-only item for its output, and one listing row for
// each of the two.
void add_hmi_dbug_rows() {
    for (const hmi_point& pt : hmi_points) {
        block_rec* m = nullptr;
        field_rec* feed = find_field_ref(pt.reference, &m);
        block_rec* p = find_block(block_tree_root, pt.block_name);
        // The helpers accept null, so a reference or block that was not found is skipped here as
        // well.
        if (!is_type(m, "MOMNTARY_B") || !is_type(p, "HMI_PT") || !is_field_named(feed, "HMI_VAL")) continue;
        std::string pb, pf;
        hmi_split_block_field(pt.block_name, pb, pf);
        const field_rec& rd_f = gen_field(*p, fld::HMI_PT::RD_SEC);
        const field_rec& wr_f = gen_field(*p, fld::HMI_PT::WR_SEC);
        const int r = level_or(rd_f, hmi_read_level(feed));
        const int w = level_or(wr_f, hmi_write_level(feed));
        // Stated as the level of the command entry and of the input's row; the output uses the
        // read level instead.
        const int w0 = level_or(wr_f, hmi_write_level(nullptr));
        const std::string units = hmi_outer_unquoted(text_at(p, fld::HMI_PT::UNITS));
        const std::string description = hmi_outer_unquoted(text_at(p, fld::HMI_PT::H_MSG));
        const double timeout = rc_value(text_at(m, fld::MOMNTARY_B::TIME_OUT));
        const size_t dot = pt.reference.rfind('.');
        // Keeps the reference up to and including its last dot, so that the member names can take
        // the place of HMI_VAL: "A.B.HMI_VAL" gives "A.B." and then "A.B." plus the input's name.
        const std::string ref_head = dot == std::string::npos ? pt.reference + "." : pt.reference.substr(0, dot + 1);
        const int entries = group_instance_count(*m, fld::MOMNTARY_B::RPT);
        for (int j = 0; j < entries; ++j) {
            field_rec& comment = group_member(*m, fld::MOMNTARY_B::RPT, j, fld::MOMNTARY_B::RPT_m::IN_C_);
            field_rec& out = group_member(*m, fld::MOMNTARY_B::RPT, j, fld::MOMNTARY_B::RPT_m::OUT_);
            field_rec& in = group_member(*m, fld::MOMNTARY_B::RPT, j, fld::MOMNTARY_B::RPT_m::IN_);
            // The comment text without its last character, its quotes and its dots.
            std::string c = comment.value;
            if (!c.empty()) c.pop_back();
            std::string cleaned;
            for (char ch : c)
                if (ch != '"' && ch != '.') cleaned.push_back(ch);
            int kind = 0;
            const unsigned in_handle = GetSymbolHandle(&in, &kind, 0, 1, r, w);
            hmi_desc_entry inv;
            inv.op = hmi_desc_op::invoke_item;
            // For pb P, pf Q, an input named IN1 and the comment Start, the name is
            // "P..Q.IN1..Start". Dots were taken out of the comment above because they separate
            // the parts here.
            inv.function_name = pb + ".." + pf + "." + in.name + ".." + cleaned;
            inv.invoke_value = "true";
            inv.timeout = timeout;
            inv.item_name = m->name + "." + in.name;
            inv.type = hmi_item_type::boolean_item;
            inv.name = pf;
            inv.handle = in_handle;
            inv.units = c_literal_unescape(units);
            inv.description = c_literal_unescape(description);
            inv.read_level = w0;
            inv.ident_name = in.refname;
            inv.name_in_ident = false;
            hmi_add_entry(inv);
            const std::string in_ref = ref_head + in.name;
            // Written directly because value_row would print numbers for the limits, which are
            // left empty here. The columns must still match title_line.
            emit(output_streams.hmi_pt, "%d\t%s\t%x\t%s\t%s\t%s\t%d\t%d\t%s\t%s\t%d\n", pt.order, in_ref.c_str(),
                 in_handle, "", "", list_text(units).c_str(), w0, w, "BOOL", in.value.rfind("mr_", 0) == 0 ? "RW" : "RC",
                 4);

            const unsigned out_handle = GetSymbolHandle(&out, &kind, 0, 1, r, w);
            // Added directly, without counting, and balanced by the end entry below. No other
            // namespace is open at this point, because end_hmi_tables closes them first.
            hmi_add_entry(namespace_entry(hmi_desc_op::begin_namespace, pb + "." + pf));
            hmi_desc_entry oi;
            oi.op = hmi_desc_op::item;
            oi.type = hmi_item_type::boolean_item;
            oi.name = out.name;
            oi.handle = out_handle;
            oi.read_level = r;
            oi.ident_name = m->name;
            oi.name_in_ident = true;
            hmi_add_entry(oi);
            hmi_add_entry(namespace_entry(hmi_desc_op::end_namespace, ""));
            const std::string out_ref = ref_head + out.name;
            emit(output_streams.hmi_pt, "%d\t%s\t%x\t%s\t%s\t%s\t%d\t%d\t%s\t%s\t%d\n", pt.order, out_ref.c_str(),
                 out_handle, "", "", "", r, w, "BOOL", "R", 4);
        }
    }
}

// Closes the tables that gen_hmi_tables opened, and must come after the last debug variable. The
// namespaces are closed before the momentary rows are added, so that these start at the outermost
// level.
void end_hmi_tables() {
    output_streams_t& o = output_streams;
    hmi_close_namespaces();
    add_hmi_dbug_rows();
    // HmiDataVals has to be closed before the names, handles and RG rows are appended, since they
    // go to the same stream and would otherwise land inside its braces.
    emit(o.tmp_init, "   {-1,   -1,   (void *)-1}\n");
    emit(o.tmp_init, "   };\n");
    emit(f_Hmi_Data_Name.f, "   \"\"\n");
    emit(f_Hmi_Data_Name.f, "};\n");
    append_and_remove(o.tmp_init, f_Hmi_Data_Name);
    // The final 0 matches the closing row of HmiDataVals, so the two tables keep the same number
    // of rows. The text is appended before the temporary file is closed.
    if (handle_stream.f != nullptr) {
        emit(handle_stream.f, "   0\n");
        emit(handle_stream.f, "   };//End of HmiDataHandles\n");
        append_file(o.tmp_init, handle_stream.f);
        close_tmpfile(handle_stream);
    }
    if (simulate_mode && rg_stream.f != nullptr) {
        emit(rg_stream.f, "   };//End of HmiDataValsRG\n");
        append_file(o.tmp_init, rg_stream.f);
        close_tmpfile(rg_stream);
    }
    emit(o.tmp_hdr, "extern const int sizeofHMIValueArray;\n");
    // Written last, because the momentary inputs above still request handles.
    emit(o.tmp_ram, "const int sizeofHMIValueArray = %d;\n", hmi_handle_count);
}

// Prepares the unit for another run in the same process. The alias marks must go because they are
// keyed by addresses that a new block tree may reuse. The streams are only replaced, not closed,
// so end_hmi_tables should have finished with them. The description sink and the template mode
// keep their settings.
void reset_hmi_state() {
    hmi_points.clear();
    hmi_points_ordered = 0;
    hmi_description.clear();
    hmi_keep_description = true;
    hmi_namespace_depth = 0;
    hmi_handle_count = 0;
    quillon_lock_write_defined = false;
    numHMIblocks = 0;
    aliases.clear();
    rg_stream = section_stream{};
    handle_stream = section_stream{};
    remembered_outer.clear();
    remembered_inner.clear();
    point_namespace.clear();
    point_namespace_open = false;
    list_section = 0;
    reset_hmi_curve_tables();
}
