/*
 * Turns each entry of the display writers into a call of the description builder. sid_begin_run
 * installs sid_write_entry as the sink, so it has to run before the first entry is made; from then
 * on entries go out in the order they arrive. The first entry opens the description, and the
 * entry's op then selects the builder operation. Small helpers copy the entry into the builder's
 * structures and narrow its wider numbers to int and float.
 */
#include "service/sid_points.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/blocktree.h"
#include "core/platform_flags.h"
#include "core/reader.h"
#include "core/storage.h"
#include "service/hmi.h"
#include "service/latch_ae_list.h"
#include "service/sid_build.h"
#include "service/sid_text.h"

namespace {

// A limit as the 32-bit value it stands for (0x80000000 may come as a positive number).
int int32_of(long long v) { return static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long long>(v))); }

// Only the read level goes in here; write_item hands the write level over in the separate write
// part. mux_number is not set and keeps its default 0.
sid_item item_of(const hmi_desc_entry& e) {
    sid_item i;
    i.name = e.name;
    i.handle = e.handle;
    i.units = e.units;
    i.description = e.description;
    i.level = static_cast<unsigned>(e.read_level);
    i.identifier_name = e.ident_name;
    i.name_in_identifier = e.name_in_ident;
    i.address = e.address;
    return i;
}

// Serves float arrays and lookup tables alike. For a read-only entry `initial` stays empty, which
// is how the builder tells that the array cannot be written.
sid_float_array array_of(const hmi_desc_entry& e) {
    sid_float_array a;
    a.name = e.name;
    a.handle = e.handle;
    a.units = e.units;
    a.size = e.size;
    a.minimum = static_cast<float>(e.fmin);
    a.maximum = static_cast<float>(e.fmax);
    if (e.writable)
        for (double v : e.values) a.initial.push_back(static_cast<float>(v));
    a.description = e.description;
    a.read_level = static_cast<unsigned>(e.read_level);
    a.write_level = static_cast<unsigned>(e.write_level);
    // The array has a single address field, so a nonzero write address takes precedence over the
    // read address.
    a.address = e.write_address != 0 ? e.write_address : e.address;
    a.identifier_name = e.ident_name;
    return a;
}

// Each case builds its write part on the stack but passes it only for a writable entry; a null
// pointer makes the item read-only.
void write_item(const hmi_desc_entry& e) {
    const sid_item item = item_of(e);
    const unsigned wl = static_cast<unsigned>(e.write_level);
    switch (e.type) {
    case hmi_item_type::float_item: {
        const sid_float_write w{static_cast<float>(e.initial_real), wl, e.write_address};
        SidFloatItem(item, static_cast<float>(e.fmin), static_cast<float>(e.fmax), e.writable ? &w : nullptr);
        break;
    }
    case hmi_item_type::integer_item: {
        // The limits pass through int32_of as well: 2147483648 arrives as -2147483648 and
        // 4294967295 as -1.
        const sid_int_write w{int32_of(e.initial_int), wl, e.write_address};
        SidIntegerItem(item, int32_of(e.imin), int32_of(e.imax), e.enum_ref, e.writable ? &w : nullptr);
        break;
    }
    case hmi_item_type::boolean_item: {
        const sid_int_write w{e.initial_int != 0 ? 1 : 0, wl, e.write_address};
        SidBooleanItem(item, e.enum_ref, e.writable ? &w : nullptr);
        break;
    }
    case hmi_item_type::datetime_item: {
        // The initial time is in whole seconds, so the microseconds are 0. This write part has no
        // address member.
        const sid_time_write w{int32_of(e.initial_int), 0, wl};
        SidDateTimeItem(item, int32_of(e.imin), int32_of(e.imax), e.writable ? &w : nullptr, e.time_span);
        break;
    }
    case hmi_item_type::string_item: {
        const sid_string_write w{e.initial_text, wl, e.write_address};
        SidStringItem(item, e.writable ? &w : nullptr);
        break;
    }
    }
}

}  // namespace

// The mode must be settled before SidOpen, which the first entry triggers. With sid_mode 0 the
// template is not even looked for.
void sid_begin_run() {
    sid_template_mode = sid_mode != 0 && kepsid_template_exists() ? 1 : 0;
    hmi_sid_template_mode = sid_template_mode;
    hmi_description_sink = sid_write_entry;
    // Every entry is written as it is made; keeping a copy would only hold memory.
    hmi_keep_description = false;
}

void sid_write_entry(const hmi_desc_entry& e) {
    // sid_is_open tells that SidOpen was called, not that it succeeded, so a file that cannot be
    // created is not tried again for each entry.
    if (!sid_is_open()) SidOpen(make_app_name_date(), k_sid_identifier_address, true, storage_stats.total);
    switch (e.op) {
    case hmi_desc_op::secured_commands: {
        // Levels and command names are paired by position up to the shorter list: three names with
        // two levels give two pairs.
        std::vector<sid_level_entry> list;
        for (size_t i = 0; i < e.commands.size() && i < e.levels.size(); ++i)
            list.push_back({e.levels[i], e.commands[i]});
        // The account-based protocol belongs to the Orvant II chassis.
        SidSecurityAccountBased(static_cast<int>(list.size()), list.data(), platform_flags.orvant_ii_platform);
        break;
    }
    case hmi_desc_op::begin_namespace: SidBeginNamespace(e.name); break;
    case hmi_desc_op::end_namespace: SidEndNamespace(); break;
    case hmi_desc_op::item: write_item(e); break;
    case hmi_desc_op::enumeration: {
        std::vector<int> values;
        for (long long v : e.enum_values) values.push_back(int32_of(v));
        const int count = static_cast<int>(values.size());
        // The builder reads one name more than there are values, the last for values outside the
        // list. Three values therefore need at least four names; with fewer the enumeration is
        // left out.
        if (e.enum_names.size() < values.size() + 1) break;
        SidEnumeration(e.name, count, e.enum_names.data(), values.data());
        break;
    }
    case hmi_desc_op::float_array: SidFloatArrayItem(array_of(e)); break;
    case hmi_desc_op::lookup_table: {
        std::vector<sid_lookup_index> indexes;
        for (const hmi_lookup_index& x : e.indexes) indexes.push_back({x.name, x.input});
        SidLookupTable(array_of(e), static_cast<int>(indexes.size()), indexes.data());
        break;
    }
    case hmi_desc_op::invoke_item:
        SidInvokeDataItem(e.function_name, e.invoke_value, e.timeout, e.item_name, item_of(e));
        break;
    case hmi_desc_op::constant_string: SidConstantString(e.name, e.initial_text); break;
    case hmi_desc_op::latch_ae_events: {
        // ident_name holds the name of the block to look up here; when the tree has no such block,
        // nothing is written.
        block_rec* b = find_block(block_tree_root, e.ident_name);
        if (b != nullptr) sid_latch_ae_events("LATCH_AE", b, nullptr);
        break;
    }
    }
}
