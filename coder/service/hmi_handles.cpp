// Service handles of the values that operator displays and service tools reach, the
// rows of HmiDataVals / HmiDataName / HmiDataValsRG, and the shared rules for the
// security levels, boolean initial values, time spans and non-volatile addresses.
#include "service/hmi.h"

#include <algorithm>
#include <cstring>

#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/reader.h"
#include "core/sections.h"
#include "core/storage.h"
#include "core/sys_info.h"
#include "core/settings.h"
#include "service/hmi_internal.h"

// Running row number: GetSymbolHandle puts it into the low 20 bits of a scalar handle and into the
// row comments, then raises it by one after the rows are written.
int hmi_handle_count = 0;
bool quillon_lock_write_defined = false;

namespace {

bool has_char(const char* text, char c) { return text != nullptr && std::strchr(text, c) != nullptr; }

const char* type_of(const block_rec* b) { return b != nullptr && b->tmpl != nullptr ? b->tmpl->name : ""; }

// The type letter is the first character of the template's value text. A missing link on the way
// gives '\0', which GetSymbolHandle's switch turns into handle 0 and is_time_span into 0.
char letter_of(const field_rec* f) {
    if (f == nullptr || f->tfield == nullptr || f->tfield->values == nullptr || f->tfield->values->text == nullptr)
        return '\0';
    return f->tfield->values->text[0];
}

bool starts_nocase(const std::string& text, const char* head) {
    const size_t n = std::strlen(head);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(head[i])))
            return false;
    return true;
}

// The tunable's placement mark and slot: REAL and INTEGER tunables keep them in the
// first field of the limits block, BOOLEAN and STRING ones in its work words.
void mark_and_slot(const block_rec* tune, bool in_work_words, int& mark, int& slot) {
    // Set before the early return, so a null block or a limits block with too few fields still
    // leaves the callers defined values.
    mark = 0;
    slot = 0;
    if (tune == nullptr) return;
    if (in_work_words) {
        mark = tune->work[0];
        slot = tune->work[1];
    } else if (tune->field_count() > k_tune_mark_field) {
        mark = static_cast<unsigned short>(tune->fields[k_tune_mark_field].storage_kind);
        slot = tune->fields[k_tune_mark_field].storage_code;
    }
}

constexpr unsigned k_ee_base = 0xE8000;
constexpr unsigned k_cal_base = 0xF0000;
// Values kept in the calibration section and the words of its curve tables: the
// storage assignment keeps every tunable in the EE table, so both are 0.
constexpr unsigned k_cal_curve_words = 0;
constexpr unsigned k_cal_count[k_value_kinds] = {0, 0, 0, 0, 0};

// Words taken by n one-byte values, rounded up so that the table behind them starts on a word: 5
// values take 2 words.
unsigned ceil4(unsigned n) { return (n + 3) / 4; }
unsigned ee_count(int kind) { return static_cast<unsigned>(ee_row_count[kind]); }

// Sum of the calibration-section terms up to (not including) `kind`, in the order
// REAL, INTEGER, BOOLEAN, TIME.
unsigned cal_terms_before(int kind) {
    unsigned s = 0;
    if (kind > vk_real) s += 4 * k_cal_count[vk_real];
    if (kind > vk_integer) s += 4 * k_cal_count[vk_integer];
    if (kind > vk_boolean) s += 4 * ceil4(k_cal_count[vk_boolean]);
    if (kind > vk_timer) s += 4 * k_cal_count[vk_timer];
    return s;
}

}  // namespace

// A leading '#' also marks a tunable. The saved text is preferred where there is one, because
// value is also what GetSymbolHandle prints behind '&' as a C expression.
bool hmi_field_tunable(const field_rec* f) {
    if (f == nullptr) return false;
    if (field_is_tunable(*f)) return true;
    const std::string& text = f->has_saved_value ? f->saved_value : f->value;
    return !text.empty() && text[0] == '#';
}

// An alias level replaces the system default even when it is lower; only -1 falls back to the
// default.
int hmi_read_level(const field_rec* field) {
    const int alias = hmi_alias_read_level(field);
    return alias != -1 ? alias : sys_security_levels[sec_rd];
}

// Fields whose direction has '<' or ':' keep the system write level. For the others writing never
// needs less than reading: with a default of 2 and an alias read level of 4 the result is 4.
int hmi_write_level(const field_rec* field) {
    const int dflt = sys_security_levels[sec_wr];
    if (field == nullptr || field->tfield == nullptr) return dflt;
    const char* dir = field->tfield->direction;
    if (has_char(dir, '<') || has_char(dir, ':')) return dflt;
    return std::max(dflt, hmi_read_level(field));
}

// Only the start of the saved text is compared, in either case, so "#true" gives 1. A field that
// is not tunable or has no saved text gives 0, the same as a false one.
int initial_bool_of(const field_rec* field) {
    if (field == nullptr || !hmi_field_tunable(field) || !field->has_saved_value) return 0;
    const std::string& text = field->saved_value;
    return starts_nocase(text, "TRUE") || starts_nocase(text, "#TRUE") ? 1 : 0;
}

// A tunable of type letter T is a span at once. Otherwise only T_NAME qualifies, and the first IN
// field of the same block decides: it must have no producer or be tunable itself.
int is_time_span(const field_rec* field) {
    if (field == nullptr || letter_of(field) != 'T') return 0;
    if (hmi_field_tunable(field)) return 1;
    if (field->name != "T_NAME" || field->owner == nullptr) return 0;
    for (const field_rec& in : field->owner->fields)
        if (in.name == "IN") return in.producer == nullptr || hmi_field_tunable(&in) ? 1 : 0;
    return 0;
}

// The EE table starts with the REAL values, four bytes each: slot 3 gives 0xE8000 + 12 = 0xE800C.
// Without the mark the slot counts from the calibration base instead.
unsigned ee_address_real(const block_rec* tune) {
    int mark, slot;
    mark_and_slot(tune, false, mark, slot);
    const unsigned s = static_cast<unsigned>(slot);
    if (mark == k_tune_mark) return k_ee_base + 4 * s + cal_terms_before(vk_real);
    return k_cal_base + 4 * k_cal_curve_words + 4 * s + cal_terms_before(vk_real);
}

// INTEGER values follow all REAL rows, so ee_row_count must be final before an address is taken.
// With 10 REAL rows, slot 2 gives 0xE8000 + 40 + 8 = 0xE8030.
unsigned ee_address_int(const block_rec* tune) {
    int mark, slot;
    mark_and_slot(tune, false, mark, slot);
    const unsigned s = static_cast<unsigned>(slot);
    if (mark == k_tune_mark) return k_ee_base + 4 * ee_count(vk_real) + 4 * s + cal_terms_before(vk_integer);
    return k_cal_base + 4 * k_cal_curve_words + 4 * s + cal_terms_before(vk_integer);
}

// BOOLEAN values take one byte, so the slot is added unscaled. With 10 REAL and 5 INTEGER rows,
// slot 3 gives 0xE8000 + 40 + 20 + 3 = 0xE803F.
unsigned ee_address_bool(const block_rec* tune) {
    int mark, slot;
    mark_and_slot(tune, true, mark, slot);
    const unsigned s = static_cast<unsigned>(slot);
    if (mark == k_tune_mark)
        return k_ee_base + 4 * ee_count(vk_real) + 4 * ee_count(vk_integer) + s + cal_terms_before(vk_boolean);
    return k_cal_base + 4 * k_cal_curve_words + s + cal_terms_before(vk_boolean);
}

// Strings come last, 40 bytes each, behind the padded BOOLEAN bytes and the time values. With 10
// REAL, 5 INTEGER, 6 BOOLEAN and 2 time rows, slot 1 gives 0xE8000 + 40 + 20 + 8 + 8 + 40 =
// 0xE8074.
unsigned ee_address_string(const block_rec* tune) {
    int mark, slot;
    mark_and_slot(tune, true, mark, slot);
    const unsigned s = static_cast<unsigned>(slot);
    const unsigned all_cal = cal_terms_before(vk_string);
    if (mark == k_tune_mark)
        return k_ee_base + 4 * ee_count(vk_real) + 4 * ee_count(vk_integer) + 4 * ceil4(ee_count(vk_boolean)) +
               4 * ee_count(vk_timer) + 40 * s + all_cal;
    return k_cal_base + 4 * k_cal_curve_words + 40 * s + all_cal;
}

// The 20-bit mask leaves four bits of code, and low must stay below 0x8000 to keep clear of the
// flag bit. Low 5, flag 1, code 3 and base 0xC00000 give 0xC0C38005.
unsigned compose_event_handle(unsigned low, int flag, unsigned code, unsigned base) {
    unsigned bits = (code << 16) | low;
    if (flag != 0) bits |= 0x8000;
    return base | 0xC0000000u | (bits & 0xFFFFFu);
}

// Builds the handle and appends one row to each open table under the same running number. The 0
// returns come before any output, so they use up no number and leave kind_out untouched.
unsigned GetSymbolHandle(field_rec* field, int* kind_out, int array_row, int mode, int read_level, int write_level) {
    if (field == nullptr) return 0;
    // The value's field and block.
    field_rec* value = field;
    block_rec* block = field->owner;
    // Mode 2 describes the field itself. Other modes look up its producer, and if that is not
    // found the block stays null, which makes the handle read-only below.
    if (mode != 2) {
        value = nullptr;
        block = nullptr;
        if (field->producer != nullptr) value = find_field_ref(field->producer->refname, &block);
        if (value == nullptr) block = nullptr;
    }
    const field_rec* typed = value != nullptr ? value : field;
    const bool sampled = std::strcmp(type_of(block), "SAMP_TUNE") == 0 || std::strcmp(type_of(block), "SAMP_ITUNE") == 0;

    unsigned region = 0xF;
    if (is_ll_mw_val(field))
        region = 0xB;
    else if (array_row > 0)
        region = 0x2;

    unsigned handle = 0;
    unsigned access = 0;
    int kind = 0;
    // An array handle carries the row number, not the running number: row 5 in region 2 gives
    // 0xC2200005. It still adds a table row and raises the count.
    if (array_row > 0) {
        kind = hk_real_ro;
        access = 0xC0000000u;
        handle = 0xC2000000u | (region << 20) | (static_cast<unsigned>(array_row) & 0xFFFFFu);
    } else {
        unsigned type_bits = 0;
        switch (letter_of(typed)) {
            case 'A': type_bits = 0x02; kind = hk_real; break;
            case 'B': type_bits = 0x01; kind = hk_bool; break;
            case 'C': type_bits = 0x10; kind = hk_string; break;
            case 'I':
            case 'U': type_bits = 0x04; kind = hk_int; break;
            case 'T': type_bits = 0x09; kind = hk_time; break;
            default: return 0;
        }
        // typed->tfield cannot be null here, since letter_of found a known letter through it.
        // Adding 6 to the kind relies on the read-only kinds lying six after the writable ones.
        const bool read_only = block == nullptr || has_char(typed->tfield->direction, '>');
        if (read_only) {
            access = 0xC0000000u;
            kind += 6;
        } else if (has_char(typed->tfield->flags, 'S')) {
            access = 0x20000000u;
        } else if (sampled) {
            access = 0xA0000000u;
        } else {
            access = 0x80000000u;
        }
        // Example: a writable REAL with neither the S flag nor a sampled block, at running number
        // 18, gives 0x82F00012.
        handle = access | (type_bits << 24) | (region << 20) | (static_cast<unsigned>(hmi_handle_count) & 0xFFFFFu);
    }
    if (kind_out != nullptr) *kind_out = kind;
    // The running number has 20 bits: one more row would share its handle with row 0.
    if (hmi_handle_count > static_cast<int>(k_hmi_handles_max) - 1) {
        con_error("\n\n\n\n");
        con_error("ERROR:  Too many service handles in this application.\n");
        con_error("        Max Number of handles = %d.\n", static_cast<int>(k_hmi_handles_max));
        con_error("\n\n\n\n");
        coder_exit(2);
    }

    // The table rows: the producer's storage when the field has one.
    const field_rec* row = field->producer != nullptr ? field->producer : field;
    // The tables are matched by position only, so a row must go to all of them or to none. The
    // name is escaped because it lands inside a C string literal.
    const std::string name = c_literal_escape(row->refname);
    emit(output_streams.tmp_init, "   {%d,        %d,         &%s},//%s(%d)\n", read_level, write_level,
         row->value.c_str(), row->refname.c_str(), hmi_handle_count);
    emit(f_Hmi_Data_Name.f, "   \"%s\",\n", name.c_str());
    if (FILE* handles = hmi_handle_stream())
        emit(handles, "   0x%08X,//%s(%d)\n", handle, row->refname.c_str(), hmi_handle_count);
    if (simulate_mode)
        emit(hmi_rg_stream(), "   %d,//%s(%d)\n", row->owner != nullptr ? row->owner->rategroup : 0,
             row->refname.c_str(), hmi_handle_count);
    ++hmi_handle_count;

    // Only the first writable LOCK_WRITE of a QUILLON block is defined: a second one has another
    // running number and would redefine the macro with a different value.
    if (access == 0x80000000u && row->name == "LOCK_WRITE" && std::strcmp(type_of(row->owner), "QUILLON") == 0 &&
        !quillon_lock_write_defined) {
        emit(output_streams.tmp_hdr, "#define QUILLON_LOCK_WRITE_HANDLE 0x%X\n", handle);
        quillon_lock_write_defined = true;
    }
    return handle;
}

// Handle of the field itself, not of its producer. Each call that finds a known type adds a table
// row, so calling twice for one field gives two different handles.
unsigned field_handle(field_rec* field, int read_level, int write_level) {
    int kind = 0;
    return GetSymbolHandle(field, &kind, 0, 2, read_level, write_level);
}
