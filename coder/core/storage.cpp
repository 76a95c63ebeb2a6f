/*
 * Gives each block output that needs memory a slot in a C array of its value kind and writes the
 * declarations, initial-value tables and start-up code for those arrays. The work runs in three
 * calls that share the counters and output streams: init_qxspl_blk_mem opens the tables and sets
 * the counters, do_rgexec_output_dcl walks the blocks and hands out slots, and block_memallocation
 * turns the final counts into declarations. A field's value text is replaced by its array
 * reference on the way, so the order cannot change. reset_storage_state clears what one run leaves
 * before another starts.
 */
#include "storage.h"

#include <cstring>
#include <ctime>
#include <new>

#include "family_hooks.h"
#include "blocktree.h"
#include "codeutil.h"
#include "console.h"
#include "listings.h"
#include "outfiles.h"
#include "passes.h"
#include "platform_flags.h"
#include "rategroups.h"
#include "read_ahead.h"
#include "reader.h"
#include "realconst.h"
#include "refcounts.h"
#include "sys_info.h"
#include "settings.h"
#include "type_props.h"
#include "xref.h"

// The position is the value kind: real, integer, boolean, timer, string. k_array_types and the
// fillers in write_ee_tables follow the same order, so a new kind needs an entry in each of them.
const char kind_letters[k_value_kinds] = {'r', 'i', 'b', 't', 'c'};
// Doubles as the number of slots handed out and the index of the next one, so the slots of a kind
// run from 0 without gaps.
int mr_count[k_value_kinds] = {};
int mw_count[k_value_kinds] = {};
int up_count[k_value_kinds] = {};
int dn_count[k_value_kinds] = {};
int ee_row_count[k_value_kinds] = {};
// Rows over all kinds, without the date row at the head of _eeinittab and the -1 row at its end.
int eeinittab_rows = 0;
int download_total[k_value_kinds] = {};
int upload_total[k_value_kinds] = {};
// Indexed by the faster group, then the slower one; a nonzero entry makes write_init_blk_ram clear
// the flag of that pair.
unsigned char move_table[10][10] = {};
int slowest_active_rg = 9;
int fastest_active_rg = 3;
std::string uv_app_name;
std::string generation_date_text;
output_field_stats storage_stats;

namespace {
constexpr size_t k_app_name_max = 99;

// The initial-value table of each kind, kept in a section stream until the
// declarations are written.
section_stream ee_tables[k_value_kinds];

// C types of the value arrays, by kind.
const char* const k_array_types[k_value_kinds] = {"REAL", "INTEGER", "QXBOOLEAN", "struct time_event", "STRNG"};

const char* const k_star_line = "/*******************************************************************/\n";

// The width of 63 is a minimum: shorter text is padded so that the closing marks line up, longer
// text pushes them out.
void banner(FILE* out, const char* text) {
    emit(out, "\n%s", k_star_line);
    emit(out, "/*  %-63s*/\n", text);
    emit(out, "%s\n", k_star_line);
}

// A null text counts as holding nothing, so callers can pass a direction or flags string that is
// not set.
bool contains(const char* text, char c) { return text != nullptr && std::strchr(text, c) != nullptr; }

bool has_tunable_flag(const field_rec& f) {
    const char* flags = f.tfield != nullptr ? f.tfield->flags : nullptr;
    return contains(flags, 'T') || contains(flags, 'S') || contains(flags, 'P');
}

}  // namespace

// Any one of four tests gives a field a slot. In the third, a lone '*', '#' or '$' does not count,
// as something must follow the mark. do_fld_output_dcl changes both the value and the producer, so
// asking again after allocation can give another answer: a '=' field then has itself as producer
// and fails the second test.
bool field_needs_storage(const field_rec& f) {
    const char* dir = f.tfield != nullptr ? f.tfield->direction : nullptr;
    if (contains(dir, '>')) return true;
    if (contains(dir, '=') && f.producer == nullptr) return true;
    if (has_tunable_flag(f) && f.value.size() > 1 && (f.value[0] == '*' || f.value[0] == '#' || f.value[0] == '$'))
        return true;
    return is_process_binding(f.value);
}

namespace {
// The generation date: the local time in ctime form, without the newline.
std::string ctime_text(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    // %e pads a one-digit day with a space, which keeps the text at 24 characters, such as "Thu
    // Jan  1 00:00:00 1970", and so within the 28 bytes of _uvMOEDATE with its closing null.
    std::strftime(buf, sizeof buf, "%a %b %e %H:%M:%S %Y", &tm);
    return buf;
}

// The part of the base name after its last path separator.
std::string application_name() {
    // Both separators are accepted. A base name of "out/pump" gives "pump", and one without a
    // separator is used whole.
    const size_t cut = app_base_name.find_last_of("\\/");
    return cut == std::string::npos ? app_base_name : app_base_name.substr(cut + 1);
}

// mark_tunable uses the tune pointer right after this call, so a null one has to end the run here.
void check_tune_block(const field_rec& field, const block_rec* tune) {
    if (tune != nullptr) return;
    con_error("\nError: The tunable value of %s.%s has no tune block %s.\n\n",
              field.owner != nullptr ? field.owner->name.c_str() : "", field.name.c_str(), field.refname.c_str());
    coder_exit(2);
}

// Marks a '*' value tunable, records its future row on its tune block and drops the '*'.
void mark_tunable(field_rec& field, int kind) {
    block_rec* tune = find_block(block_tree_root, field.refname);
    check_tune_block(field, tune);
    // This is the index write_ee_row is about to use, so the mark has to be made before the row is
    // written and the counter goes up.
    const int row = ee_row_count[kind];
    const bool listed_string = kind == vk_string && has_tunable_flag(field) && block_props(field.owner).string_tunable;
    // Booleans and listed strings keep the mark and row in the block's work words. The other kinds
    // keep them on one of its fields, which is why a tune block with too few fields is refused as
    // if it were missing.
    if (listed_string || kind == vk_boolean) {
        tune->work[0] = k_tune_mark;
        tune->work[1] = row;
    } else {
        if (tune->field_count() <= k_tune_mark_field) check_tune_block(field, nullptr);
        tune->fields[k_tune_mark_field].storage_kind = static_cast<short>(k_tune_mark);
        tune->fields[k_tune_mark_field].storage_code = static_cast<short>(row);
    }
    field.flags |= k_field_tunable;
    // Without the '*' the text is a plain constant that initial_value_text can convert: "*12.5"
    // becomes "12.5".
    field.value.erase(0, 1);
}

std::string initial_value_text(const field_rec& field, int kind) {
    switch (kind) {
        case vk_real: return rc_fixed_text(rc_value(field.value));
        case vk_timer: return "{" + field.value + "}";  // seconds; the microseconds start at 0
        case vk_boolean: return bool_constant_text(field.value);
        default: return field.value;
    }
}

void write_ee_row(field_rec& field, int kind, const std::string& ref) {
    FILE* table = ee_tables[kind].f;
    // The comma goes before each row but the first, so the list never ends in one and
    // write_ee_tables can close it or put in a filler.
    if (ee_row_count[kind] > 0) emit(table, ",\n");
    emit(table, "  %s", initial_value_text(field, kind).c_str());
    // Ties the constant, its EE copy and the RAM cell together under one row number. The second
    // row of a kind, for a field at mr_r[7], points at element 1 of _uv and _ee and at mr_r[7],
    // because rows count fields with an initial value and slots count all stored ones.
    const char* type = value_kind_name(kind);
    emit(output_streams.tmp_init, " {%d, (char *)&_uv%s[%1d], (char *)&_ee%s[%1d], (char *)&%s},\n", kind, type,
         ee_row_count[kind], type, ee_row_count[kind], ref.c_str());
    ee_row_count[kind]++;
    eeinittab_rows++;
}

// The last three counters split more_than_one between them. Whatever is neither cross-group nor
// listed lands in two_real, also when it is not a real.
void count_output_field(const field_rec& field, int kind) {
    storage_stats.total++;
    if (kind == vk_real) storage_stats.real++;
    if (kind == vk_integer) storage_stats.integer++;
    if (kind == vk_boolean) storage_stats.boolean++;
    storage_stats.more_than_one++;
    if (field.storage_kind == sk_cross_group)
        storage_stats.up_down++;
    else if (field.storage_kind == sk_listed_producer || field.storage_kind == sk_listed_reader)
        storage_stats.one_special++;
    else
        storage_stats.two_real++;
}

// A field whose tfield has kind 1 gets no slot of its own; the walk goes down into its instances,
// at any depth. Group 0 is allocated like the others but without lines in the symbol listing.
void allocate_fields(std::vector<field_rec>& fields, int rategroup) {
    for (field_rec& f : fields) {
        if (f.tfield != nullptr && f.tfield->kind == 1)
            allocate_fields(f.instances, rategroup);
        else
            do_fld_output_dcl(rategroup, f, rategroup != 0);
    }
}

// ---- Declarations ----------------------------------------------------------------

void declare_mr_array(int kind) {
    output_streams_t& o = output_streams;
    const char letter = kind_letters[kind];
    const char* type = k_array_types[kind];
    const int n = mr_count[kind];
    // C has no arrays of length 0, so an unused kind still gets one element, and NUM_mr_ then says
    // 1. The start-up line below is written only when n is above 0.
    const int size = n > 0 ? n : 1;
    if (kind == vk_timer || kind == vk_string)
        emit(o.tmp_hdr, "extern %s %s%c[%d];\n", type, "mr_", letter, size);
    else
        emit(o.tmp_hdr, "extern %s    %s%c[];\n", type, "mr_", letter);
    emit(o.tmp_hdr, "extern int NUM_mr_%c;\n", letter);
    emit(o.tmp_ram, "int NUM_mr_%c=%d;\n", letter, size);
    emit(o.tmp_rt_v, "%s %s%c[%d];\n", type, "mr_", letter, size);
    if (n > 0) {
        if (kind == vk_real)
            emit(o.tmp_init, "   init_REAL_mem(%sr, %d, %s);\n", "mr_", n, rclookup(real_init_value).c_str());
        else
            emit(o.tmp_init, "   zero_mem((char *)%s%c, sizeof(%s)*NUM_mr_%c);\n", "mr_", letter,
                 kind == vk_integer ? "int" : type, letter);
    }
}

// `array` carries its underscore, so "up_" with kind real gives up_r and NUM_up_r. Unlike
// NUM_mr_r, which is an int variable, the size here is a macro.
void declare_copy_array(const char* array, int kind, int count) {
    output_streams_t& o = output_streams;
    const char letter = kind_letters[kind];
    const char* type = k_array_types[kind];
    const int n = count > 0 ? count : 1;
    emit(o.tmp_hdr, "extern %s    %s%c[%d];\n", type, array, letter, n);
    emit(o.tmp_hdr, "#define NUM_%s%c %d\n", array, letter, n);
    emit(o.tmp_rt_v, "%s %s%c[%d];\n", type, array, letter, n);
    if (kind == vk_real) {
        // The upload array is initialised over its copies as counted, the download array over its size.
        const int init_count = std::strcmp(array, "up_") == 0 ? count : n;
        emit(o.tmp_init, "   init_REAL_mem(%s%c, %d, %s);\n", array, letter, init_count,
             rclookup(real_init_value).c_str());
    } else {
        emit(o.tmp_init, "   zero_mem((char *)%s%c, sizeof(%s)*NUM_%s%c);\n", array, letter,
             kind == vk_integer ? "int" : type, array, letter);
    }
}

void declare_mw_array(int kind) {
    output_streams_t& o = output_streams;
    // Indexed by kind, with entries for real, integer and boolean alone, so the function must not
    // be called for timers or strings.
    static const char* const num_names[] = {"NUM_mw_real", "NUM_mw_int", "NUM_mw_bool"};
    const char letter = kind_letters[kind];
    const char* type = k_array_types[kind];
    // Not 0 for these kinds, because the count starts at 1, so no minimum is needed as in
    // declare_mr_array.
    const int n = mw_count[kind];
    emit(o.tmp_hdr, "extern int %s;\n", num_names[kind]);
    emit(o.tmp_hdr, "extern %s %s%c[%d];\n", type, "mw_", letter, n);
    emit(o.tmp_ram, "int %s = %d;\n", num_names[kind], n);
    emit(o.tmp_rt_v, "%s mw_%c[%d];\n", type, letter, n);
    if (kind == vk_boolean)
        emit(o.tmp_init, "   zero_mem((char *)mw_b,sizeof(QXBOOLEAN)*%d);\n", n);
    else if (kind == vk_real)
        emit(o.tmp_init, "   init_REAL_mem(mw_r, %d, %s);\n", n, rclookup(real_init_value).c_str());
    else
        emit(o.tmp_init, "   zero_mem((char *)mw_i, sizeof(int)*%d);\n", n);
}

void write_init_blk_ram() {
    output_streams_t& o = output_streams;
    // Ends the _eeinittab list that do_rgexec_output_dcl opened and write_ee_row filled. The -1 in
    // the place of the kind marks the last row.
    emit(o.tmp_init, " {-1, (char *)NULL, (char *)NULL, (char *)NULL}\n");
    emit(o.tmp_init, "};\n");
    banner(o.tmp_init, "RAM initialisation:  init_blk_ram()");
    emit(o.tmp_hdr, "extern void init_blk_ram(void);\n");
    emit(o.tmp_init, "void init_blk_ram(void)\n{\n");
    // Only pairs with z above y are looked at, as the faster group has the higher number. A mark
    // at move_table[7][4] clears the flag named from groups 7 and 4.
    for (int z = 9; z >= 3; --z)
        for (int y = z - 1; y >= 3; --y)
            if (move_table[z][y]) emit(o.tmp_init, "   %s = FALSE;\n", sched_move_name(z, y).c_str());
    static const char* const sys_lines[] = {
        "   _SYS_INFO_S_PWD = FALSE;\n",    "   _SYS_INFO_C_PWD = FALSE;\n",    "   _SYS_INFO_FAULT = FALSE;\n",
        "   _SYS_INFO_ALM_RST = FALSE;\n",  "   _SYS_INFO_STOP_PER = TRUE;\n",  "   _SYS_INFO_LOCK_PER = TRUE;\n",
        "   _SYS_INFO_A_FAULT = FALSE;\n",  "   _SYS_INFO_B_FAULT = FALSE;\n",  "   _SYS_INFO_C_FAULT = FALSE;\n",
        "   _SYS_INFO_TS_CLOCK.sec = 0;\n", "   _SYS_INFO_TS_CLOCK.Usec = 0;\n",
    };
    for (const char* l : sys_lines) emit(o.tmp_init, "%s", l);
    if (!simulate_mode) {
        emit(o.tmp_init, "   _SYS_INFO_ALARM = FALSE;\n");
        emit(o.tmp_init, "   _SYS_INFO_UPDATE_EE = FALSE;\n");
    }
    for (int g = 9; g >= 3; --g) {
        if (rategroup_table[g].list == nullptr) continue;
        emit(o.tmp_init, "   _SYS_INFO_TS_CLOCK_%d.sec = 0;\n", g);
        emit(o.tmp_init, "   _SYS_INFO_TS_CLOCK_%d.Usec = 0;\n", g);
    }
}

void write_ee_tables() {
    output_streams_t& o = output_streams;
    // Real has no entry because its zero is made by rc_fixed_text, in the same form as the real
    // rows.
    static const char* const fillers[k_value_kinds] = {nullptr, "0", "FALSE", "0", "\"\""};
    const bool row_counts_exported = platform_flags.cpu_5200_family || simulate_mode;
    for (int kind = 0; kind < k_value_kinds; ++kind) {
        FILE* table = ee_tables[kind].f;
        // A kind without rows gets one zero row, so its table and its _NUM_EE macro stay at 1 or
        // more. From here on ee_row_count no longer tells a kind without rows from a kind with
        // one.
        if (ee_row_count[kind] == 0) {
            emit(table, "%s", kind == vk_real ? rc_fixed_text(0.0).c_str() : fillers[kind]);
            ee_row_count[kind] = 1;
        }
        emit(table, "\n};\n");
        banner(table, format_text("End of %s tables", value_kind_name(kind)).c_str());
        append_file(o.tmp_ee, table);
        close_tmpfile(ee_tables[kind]);

        const char* t = value_kind_name(kind);
        emit(o.tmp_hdr, "#define _NUM_EE%s  %d\n", t, ee_row_count[kind]);
        if (row_counts_exported) {
            emit(o.tmp_hdr, "extern const int _NumEE%s;\n", t);
            emit(o.tmp_ram, "const int _NumEE%s = %d;\n", t, ee_row_count[kind]);
            emit(o.tmp_hdr, "extern const int _NumCAL%s;\n", t);
            emit(o.tmp_ram, "const int _NumCAL%s = %d;\n", t, 0);
        }
        emit(o.tmp_hdr, "#define _NUM_CAL%s  %d\n", t, 0);
        // The extra element in simulate mode has to match the definitions init_qxspl_blk_mem wrote
        // at the head of each table, or the extern and the definition disagree.
        if (simulate_mode) {
            emit(o.tmp_hdr, "extern %s _ee%s[_NUM_EE%s+1];\n", t, t, t);
            emit(o.tmp_hdr, "extern %s _eeCal%s[_NUM_CAL%s+1];\n", t, t, t);
            emit(o.tmp_hdr, "const extern %s _uv%s[_NUM_EE%s+1];\n\n", t, t, t);
        } else {
            emit(o.tmp_hdr, "extern %s _ee%s[_NUM_EE%s];\n", t, t, t);
            emit(o.tmp_hdr, "const extern %s _uv%s[_NUM_EE%s];\n\n", t, t, t);
        }
    }
}
}  // namespace

bool field_is_tunable(const field_rec& field) { return (field.flags & k_field_tunable) != 0; }

std::string move_routine_name(int faster, int slower) {
    return format_text("%s%s_move_vals", rategroup_table[faster].name, rategroup_table[slower].name);
}

std::string sched_move_name(int faster, int slower) {
    return format_text("sched_move%s%s", rategroup_table[faster].name, rategroup_table[slower].name);
}

void set_group_extremes() {
    slowest_active_rg = 9;
    fastest_active_rg = 3;
    // Runs downwards, so the last hit is the lowest active number, which is the slowest group; the
    // loop after it does the reverse. With groups 4 and 7 active the result is slowest 4, fastest
    // 7. With none active the starting 9 and 3 remain, so slowest is above fastest.
    for (int g = 9; g >= 3; --g)
        if (rategroup_table[g].list != nullptr) slowest_active_rg = g;
    for (int g = 3; g <= 9; ++g)
        if (rategroup_table[g].list != nullptr) fastest_active_rg = g;
}

// Reads the slot of the given group, so that slot has to be assigned first. Slot 12 of a real
// field with "mr_" gives "mr_r[12]".
std::string field_ref_text(const char* array, const field_rec& field, int rategroup) {
    return format_text("%s%c[%d]", array, kind_letters[field_valuetype(field)], field.slots[rategroup]);
}

bool is_ll_mw_val(const field_rec* field) {
    if (field == nullptr) {
        con_error("Error, unexpected NULL value in is_ll_mw_val()\n");
        return false;
    }
    // The names of a block's memory words, ended by a null pointer; no list means the block has
    // none.
    const char* const* words = block_props(field->owner).memory_words;
    if (words == nullptr || field->tfield == nullptr) return false;
    for (; *words != nullptr; ++words)
        if (std::strcmp(field->tfield->name, *words) == 0) return true;
    return false;
}

// The steps depend on their order, since the value text starts as a constant and ends as the array
// reference: the '*' comes off before the value is saved, and the initial row is written while the
// constant is still there.
void do_fld_output_dcl(int rategroup, field_rec& field, bool listing) {
    // Runs ahead of the storage test, so a field without storage reaches the hook too. The row
    // count passed does not yet include a row of this field.
    if (block_props(field.owner).manager_ee) family_manager_ee_row(field.owner, eeinittab_rows);
    if (!field_needs_storage(field)) return;

    const int kind = field_valuetype(field);
    const bool memory_word = is_ll_mw_val(&field);
    // Memory words and ordinary outputs are numbered apart. The post-increment hands out the old
    // count, so the third real output gets slot 2, while the first real memory word gets slot 1
    // because that count starts at 1.
    field.slots[rategroup] = memory_word ? mw_count[kind]++ : mr_count[kind]++;
    std::string ref;
    try {
        ref = field_ref_text(memory_word ? "mw_" : "mr_", field, rategroup);
    } catch (const std::bad_alloc&) {
        con_error("Out of memory in do_fld_output_dcl\n");
        coder_exit(255);
    }

    if (listing) {
        if (!field.refname.empty())
            emit(output_streams.sym, "  %-10s %s\n", ref.c_str(), field.refname.c_str());
        else
            emit(output_streams.sym, "  %-10s %s.%s <<<Odd Case>>>\n", ref.c_str(),
                 field.owner != nullptr ? field.owner->name.c_str() : "", field.name.c_str());
    }

    if (!field.value.empty() && field.value[0] == '*') mark_tunable(field, kind);

    field.saved_value = field.value;
    field.has_saved_value = true;

    // A process binding, an empty value or one that starts with '$' is no constant to put in the
    // tables, so it gets a slot but no row. The '*' is already gone here.
    if (!is_process_binding(field.value) && !field.value.empty() && field.value[0] != '$')
        write_ee_row(field, kind, ref);

    if (!memory_word) count_output_field(field, kind);

    field.value = ref;
    field.producer = &field;
}

void init_qxspl_blk_mem() {
    output_streams_t& o = output_streams;
    uv_app_name = application_name();
    if (uv_app_name.size() > k_app_name_max) {
        con_error("\nError: The application name %s is longer than %d characters.\n\n", uv_app_name.c_str(),
                  static_cast<int>(k_app_name_max));
        coder_exit(2);
    }
    generation_date_text = ctime_text(run_clock_now());

    emit(o.tmp_ee, "%s", k_star_line);
    emit(o.tmp_hdr, "extern const char uvAppName[];\n");
    emit(o.tmp_ee, "const char uvAppName[] = {\"%s\"};\n", c_literal_escape(uv_app_name).c_str());
    emit(o.tmp_ee, "\n");
    emit(o.tmp_ee, "char _eeMOEDATE[28]={0};\n\n");
    FILE* date_file = simulate_mode ? o.tmp_ee : o.tmp_rt_v;
    // 28 bytes in every configuration: init_eeram programs all 28 into the EE copy.
    emit(date_file, "const char _uvMOEDATE[28] =\n");
    emit(date_file, "   {\n");
    emit(date_file, "   \"%s\"\n", generation_date_text.c_str());
    emit(date_file, "   };\n");
    emit(o.sym, "MOE Date - \"%s\"\n\n", generation_date_text.c_str());

    if (platform_flags.cpu_5200_family) {
        emit(o.tmp_hdr, "extern int _SysBaselineVal,_SysCurRevisionVal;\n");
        emit(o.tmp_rt_v, "int _SysBaselineVal = %d;\n", baseline_number);
        emit(o.tmp_rt_v, "int _SysCurRevisionVal = %d;\n", current_revision);
    }

    banner(o.tmp_ee, "EE and initial-value tables of the tunable values");
    for (int kind = 0; kind < k_value_kinds; ++kind) {
        if (open_tmpfile(ee_tables[kind]) == nullptr) {
            con_error("Error creating f_eetmp file in block_memallocation\n");
            coder_exit(2);
        }
        ee_row_count[kind] = 0;
        const char* t = value_kind_name(kind);
        const char* zero = kind == vk_string ? "{\"\"}" : "{0}";
        FILE* table = ee_tables[kind].f;
        // Leaves the _uv initialiser open at the brace: write_ee_row appends the rows and
        // write_ee_tables closes it. The size is a macro because the number of rows is not yet
        // known.
        if (simulate_mode) {
            emit(table, "%s _ee%s[_NUM_EE%s+1] = %s;\n\n", t, t, t, zero);
            emit(table, "const %s _uv%s[_NUM_EE%s+1] = {\n", t, t, t);
        } else {
            emit(table, "%s _ee%s[_NUM_EE%s] = %s;\n\n", t, t, t, zero);
            emit(table, "const %s _uv%s[_NUM_EE%s] = {\n", t, t, t);
        }
    }

    banner(o.tmp_hdr, "RAM Block-Output Allocation Declarations");
    banner(o.tmp_ram, "RAM Block-Output Allocation Declarations");
    banner(o.tmp_rt_v, "RT RAM Block-Output Allocation Declarations");

    // eeinittab_rows, move_table and storage_stats are not touched here, so a second run in the
    // same process depends on reset_storage_state for them.
    for (int kind = 0; kind < k_value_kinds; ++kind) {
        mr_count[kind] = up_count[kind] = dn_count[kind] = 0;
        // Numbering from 1 means that element 0 of the mw_ arrays is not handed to a field. It
        // also keeps the real, integer and boolean arrays from having no elements.
        mw_count[kind] = kind < vk_string ? 1 : 0;
    }
}

void reset_cross_rate_table() { std::memset(move_table, 0, sizeof move_table); }

void do_rgexec_output_dcl() {
    output_streams_t& o = output_streams;
    banner(o.tmp_init, "EE Init Table:  _eeinittab[] Declarations");
    emit(o.tmp_init, "const struct _meminititem _eeinittab[_SIZE_EETAB] = {\n");
    emit(o.tmp_init, " {5,(char *)&_uvMOEDATE[0], (char *)&_eeMOEDATE[0], (char *)NULL},\n");

    count_output_references(block_tree_root);
    build_numeric_list(block_tree_root);
    list_blocks_by_id();

    // This family numbers the slots in the order of rg_all_list and takes the group from each
    // block. The others go group by group from 9 down, so the fastest group's outputs get the
    // lowest slots.
    if (platform_flags.cpu_5200_family) {
        for (rglist_node* n = rg_all_list; n != nullptr; n = n->next) allocate_fields(n->block->fields, n->block->rategroup);
        return;
    }
    for (int g = 9; g >= 0; --g) {
        emit(o.sym, "# Memory allocations for Rate Group %s\n", rategroup_table[g].name);
        list_read_ahead ahead = start_read_ahead(rategroup_table[g].list);
        for (rglist_node* n = rategroup_table[g].list; n != nullptr; n = n->next) {
            step_read_ahead(ahead);
            allocate_fields(n->block->fields, g);
        }
        emit(o.sym, "# End of Memory allocations for Rate Group %s\n\n", rategroup_table[g].name);
    }
}

void block_memallocation() {
    output_streams_t& o = output_streams;
    if (simulate_mode) emit(o.tmp_rt_v, "#pragma bss_seg(\".StateData\");\n");

    emit(o.tmp_rt_v, "QXBOOLEAN qxspl_resched;\n");
    emit(o.tmp_hdr, "extern QXBOOLEAN qxspl_resched;\n");
    emit(o.tmp_rt_v, "QXBOOLEAN ll_resched;\n");
    emit(o.tmp_hdr, "extern QXBOOLEAN ll_resched;\n");
    if (ll_values_present) emit(o.tmp_hdr, "extern struct PgmInfo *CurPgm;\n");
    if (ll_values_present || platform_flags.cpu_kind == 2)
        emit(o.tmp_rt_v, "int LLResyncVal,LLResyncRunning,LLResyncCurPgm;\n");

    // Cleared before gen_move_routines, since the DOWNLOAD and UPLOAD lines below print the totals
    // right after it has run.
    for (int kind = 0; kind < k_value_kinds; ++kind) download_total[kind] = upload_total[kind] = 0;
    set_group_extremes();
    gen_move_routines();
    emit(o.tmp_blk, "\n    /*** DOWNLOAD:");
    for (int kind = 0; kind < k_value_kinds; ++kind)
        if (download_total[kind] > 0) emit(o.tmp_blk, " %3d %s", download_total[kind], value_kind_name(kind));
    emit(o.tmp_blk, " ***/\n");
    emit(o.tmp_blk, "\n    /*** UPLOAD:");
    for (int kind = 0; kind < k_value_kinds; ++kind)
        if (upload_total[kind] > 0) emit(o.tmp_blk, " %3d %s", upload_total[kind], value_kind_name(kind));
    emit(o.tmp_blk, " ***/\n\n\n");

    if (!simulate_mode) emit(o.tmp_hdr, "extern QXOS_SEMAPHORE app_inited;\n\n");
    // The 2 stands for the date row and the closing -1 row: 5 counted rows give a size of 7.
    emit(o.tmp_hdr, "#define _SIZE_EETAB  %d\n", eeinittab_rows + 2);
    emit(o.tmp_hdr, "#define _SIZE_CALTAB  %d\n", 2);
    emit(o.tmp_hdr, "extern  const struct  _meminititem _eeinittab[_SIZE_EETAB];\n\n");
    emit(o.tmp_hdr, "extern  char _eeMOEDATE[];\n");
    emit(o.tmp_hdr, "extern  const char _uvMOEDATE[];\n\n");

    // Has to come before the declare calls, as their clearing statements belong in the body of
    // init_blk_ram, which stays open until the brace written after the mw_ arrays.
    write_init_blk_ram();

    emit(o.sym, "$ Moe value array sizes:\n");
    static const int mr_order[] = {vk_boolean, vk_real, vk_integer, vk_timer, vk_string};
    for (int kind : mr_order) {
        declare_mr_array(kind);
        if (kind != vk_string) emit(o.sym, "   %s%c count = %d\n", "mr_", kind_letters[kind], mr_count[kind]);
    }
    for (const char* array : {"up_", "dn_"})
        for (int kind = 0; kind < k_value_kinds; ++kind)
            declare_copy_array(array, kind, array[0] == 'u' ? up_count[kind] : dn_count[kind]);

    // Goes back to the default section around the ladder logic, so uninitialised data that call
    // writes to this stream stays out of .StateData; the mw_ arrays after it go in again.
    if (simulate_mode) emit(o.tmp_rt_v, "#pragma bss_seg();\n");
    family_ladder_logic_memory(block_tree_root);
    if (simulate_mode) emit(o.tmp_rt_v, "#pragma bss_seg(\".StateData\");\n");
    static const int mw_order[] = {vk_boolean, vk_real, vk_integer};
    for (int kind : mw_order) declare_mw_array(kind);
    for (int kind : mw_order) emit(o.sym, "   %s%c count = %d\n", "mw_", kind_letters[kind], mw_count[kind]);
    emit(o.sym, "   %s%c count = %d\n", "mr_", kind_letters[vk_string], mr_count[vk_string]);
    emit(o.sym, "# End of MOE value array sizes.\n\n");
    emit(o.tmp_init, "   }\n\n");
    if (simulate_mode) emit(o.tmp_rt_v, "#pragma bss_seg();\n");

    write_ee_tables();
    banner(o.tmp_hdr, "End of RAM Block-Output Allocation Declarations");

    // By now each stored output has its array reference as its value, so the inputs can be
    // resolved last.
    resolve_all_input_refs(block_tree_root);
}

void reset_storage_state() {
    for (int kind = 0; kind < k_value_kinds; ++kind) {
        mr_count[kind] = up_count[kind] = dn_count[kind] = ee_row_count[kind] = 0;
        mw_count[kind] = kind < vk_string ? 1 : 0;
        download_total[kind] = upload_total[kind] = 0;
        // A run that stopped before write_ee_tables leaves these streams open.
        if (ee_tables[kind].f != nullptr) close_tmpfile(ee_tables[kind]);
    }
    eeinittab_rows = 0;
    std::memset(move_table, 0, sizeof move_table);
    slowest_active_rg = 9;
    fastest_active_rg = 3;
    uv_app_name.clear();
    generation_date_text.clear();
    storage_stats = output_field_stats{};
}
