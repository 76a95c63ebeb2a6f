#include "refcounts.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "blocktree.h"
#include "platform_flags.h"
#include "read_ahead.h"
#include "realconst.h"
#include "template_fields.h"

namespace {
// Block types with internal state, in ascending byte-wise order.
const char* const k_listed_types[] = {
    "ACCUM",      "AI_MPU_ENG", "AI_PWM",     "AN_IN",      "AO_FORCE",   "AO_PWM",     "A_2_RM",    "A_3_RM",
    "A_CURVE2",   "A_CURVE3",   "A_FORCE",    "A_MONITOR",  "A_MUX_S_N",  "BOOL_IN",    "B_3_RM",    "B_ACTION",
    "B_ALARM",    "B_FORCE",    "CALCULATE",  "CAL_CURVE2", "CAL_CURVE3", "CAN_MSG",    "CAN_PORT",  "CAN_READ",
    "CAN_WRITE",  "COIL_CNFG",  "COPEN_NTW",  "COUNTER",    "CO_KSV",     "CO_MZL",     "CO_PXW",    "CO_SDO",
    "CO_ULVAR",   "CO_ZK4410",  "C_FUNCTION", "DIG_FILTER", "FX_AI",      "FX_AIO_10C", "FX_AO_420", "FX_BIN",
    "FX_BI_16C",  "FX_BOUT",    "FX_BO_16C",  "FX_RTD",     "FX_RTD_8C",  "FX_TC",      "FX_TC_8C",  "GAS_FLO_EQ",
    "INTERFACE",  "LAG",        "LAG_2",      "LATCH",      "LATCH1",     "LATCH_AE",   "LATCH_F",   "LATCH_R",
    "LEAD",       "LEADLAG_2",  "LEAD_2",     "LEAD_LAG",   "MODBUS_M",   "MODBUS_S",   "MOMNTARY_B", "NV_LOG",
    "PID",        "PID_2",      "PID_DB",     "PID_ENGA",   "READ_A",     "READ_B",     "READ_BYTE", "READ_I",
    "RT_CAN_NTW", "SAMP_HOLD",  "SAMP_ITUNE", "SAMP_TUNE",  "SFC_STEP",   "SIO232PORT", "SIO_PORT",  "SYS_INFO",
    "TCP_P",      "TC_MON",     "UDP_P",      "UD_COUNTER", "WRITE_A",    "WRITE_B",    "WRITE_I",   "WR_BYTE",
    "ZMINUS1",    "ZMINUS1_B",  "ZMINUS1_I",
};

// HYSTER lies at the same position in the A_COMPARE and DEADBAND field arrays.
constexpr size_t k_hyster_element = fld::A_COMPARE::HYSTER;
static_assert(fld::A_COMPARE::HYSTER == fld::DEADBAND::HYSTER);

bool contains(const char* text, char letter) { return text != nullptr && std::strchr(text, letter) != nullptr; }

bool is_repeat_group(const field_rec& f) { return f.tfield != nullptr && f.tfield->kind == 1; }

bool hysteresis_in_use(const block_rec& b) {
    if (b.fields.size() <= k_hyster_element) return false;
    const field_rec& h = b.fields[k_hyster_element];
    if (h.producer != nullptr) return true;
    if (h.value.find_first_of("*#") != std::string::npos) return true;
    return rc_value(h.value) != 0.0;
}

bool is_listed_block(const block_rec* b) {
    if (b == nullptr || b->tmpl == nullptr) return false;
    const char* name = b->tmpl->name;
    for (const char* t : k_listed_types)
        if (std::strcmp(name, t) == 0) return true;
    if (std::strcmp(name, "A_COMPARE") == 0 || std::strcmp(name, "DEADBAND") == 0) return hysteresis_in_use(*b);
    return false;
}

bool is_counted_input(const field_rec& f) {
    return f.tfield != nullptr && contains(f.tfield->flags, 'N') && contains(f.tfield->direction, '<') &&
           f.producer != nullptr;
}

// Counts one input of `reader` in every field of `fields` (the producer block's) whose
// reference name is the input's value text. A reference name is the block's name, a dot
// and the field's name, so the field's own name is compared with the rest of the text:
// the field record holds it, where the reference name lies elsewhere on the heap.
void count_in(std::vector<field_rec>& fields, const block_rec* producer_block, std::string_view field_name,
              const block_rec* reader) {
    for (field_rec& f : fields) {
        if (is_repeat_group(f)) {
            count_in(f.instances, producer_block, field_name, reader);
            continue;
        }
        if (f.refname.empty() || f.name != field_name) continue;
        f.ref_count++;
        if (platform_flags.cpu_kind == 2) continue;
        if (reader->rategroup != producer_block->rategroup) {
            f.ref_count++;
            f.storage_kind = sk_cross_group;
        }
        if (is_listed_block(producer_block)) {
            f.ref_count++;
            f.storage_kind = sk_listed_producer;
        }
        if (is_listed_block(reader)) {
            f.ref_count++;
            f.storage_kind = sk_listed_reader;
        }
    }
}

void count_inputs_of(std::vector<field_rec>& fields, const block_rec* reader) {
    for (field_rec& f : fields) {
        if (is_repeat_group(f)) {
            count_inputs_of(f.instances, reader);
            continue;
        }
        if (!is_counted_input(f)) continue;
        block_rec* pb = find_block_named_as(f.producer->owner);
        if (pb == nullptr) continue;
        const std::string& text = f.value;
        const std::string& block = pb->name;
        if (text.size() <= block.size() || text[block.size()] != '.' || text.compare(0, block.size(), block) != 0)
            continue;
        count_in(pb->fields, pb, std::string_view(text).substr(block.size() + 1), reader);
    }
}
}  // namespace

int needs_temp_buffer(const field_rec* field) {
    return field != nullptr && is_listed_block(field->owner) ? 1 : 0;
}

void count_output_references(block_rec* root) {
    if (root == nullptr) return;
    if (root == block_tree_root) {
        // The same order as the walk below (block, left subtree, child chain, right subtree).
        const std::vector<block_rec*>& blocks = blocks_in_walk_order();
        for (size_t i = 0; i < blocks.size(); ++i) {
            read_ahead_at(blocks, i);
            count_inputs_of(blocks[i]->fields, blocks[i]);
        }
        return;
    }
    count_inputs_of(root->fields, root);
    count_output_references(root->left);
    count_output_references(root->child);
    count_output_references(root->right);
}
