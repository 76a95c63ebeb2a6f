#include "blocks/blk_gen.h"

#include "blocks/blk_gen_pid.h"
#include "blocks/blk_gen_rm.h"
#include "blocks/blk_gen_conv.h"
#include "blocks/blk_gen_force.h"

#include "blocks/blk_gen_alarm.h"
#include "blocks/blk_gen_dynamic.h"
#include "blocks/blk_act_corr.h"
#include "blocks/blk_curves.h"
#include "blocks/blk_gdx.h"
#include "blocks/blk_usercode.h"
#include "blocks/blk_gen_signal.h"
#include "blocks/blk_gen_state.h"
#include "blocks/blk_gen_sfc.h"
#include "blocks/blk_gen_protect.h"
#include "blocks/blk_gen_ratio.h"
#include "blocks/blk_gen_power.h"
#include "blocks/blk_latch_ae.h"

#include <cstring>

#include "core/blocktree.h"
#include "core/console.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/read_ahead.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "template_fields.h"

int zblock_store_count = 0;
int zblockb_store_count = 0;
int zblocki_store_count = 0;
int zblock_read_count = 0;
int zblockb_read_count = 0;
int zblocki_read_count = 0;

void reset_unit_delay_counters() {
    zblock_store_count = zblockb_store_count = zblocki_store_count = 0;
    zblock_read_count = zblockb_read_count = zblocki_read_count = 0;
}

// ---- Unit delays: the input is stored into the next slot of the type's array ----

int gen_zminus1(block_rec& block) {
    emit(block_stream(), "_zblock[%d] = %s;\n", zblock_store_count, gen_text(block, fld::ZMINUS1::FEEDBACK).c_str());
    ++zblock_store_count;
    return 0;
}

int gen_zminus1_b(block_rec& block) {
    emit(block_stream(), "_zblockb[%d] = %s;\n", zblockb_store_count,
         gen_text(block, fld::ZMINUS1_B::FEEDBACK).c_str());
    ++zblockb_store_count;
    return 0;
}

int gen_zminus1_i(block_rec& block) {
    emit(block_stream(), "_zblocki[%d] = %s;\n", zblocki_store_count,
         gen_text(block, fld::ZMINUS1_I::FEEDBACK).c_str());
    ++zblocki_store_count;
    return 0;
}

// ---- End of the group: each output takes the slot its own store wrote ----

int gen_zminus1_output(block_rec& block) {
    FILE* out = block_stream();
    const char* output = gen_text(block, fld::ZMINUS1::ZMINUS1).c_str();
    const int n = zblock_read_count;
    if (platform_flags.cpu_5200_family || simulate_mode) {
        // A value that is not a finite number is not passed on.
        emit(out, "if (_finite(_zblock[%d]) == FALSE)\n", n);
        emit(out, " %s = %s;\n", output, rclookup(0.0).c_str());
        emit(out, "else\n");
    }
    emit(out, " %s = _zblock[%d];\n", output, n);
    ++zblock_read_count;
    return 0;
}

int gen_zminus1_b_output(block_rec& block) {
    emit(block_stream(), "%s = _zblockb[%d];\n", gen_text(block, fld::ZMINUS1_B::ZMINUS1_B).c_str(),
         zblockb_read_count);
    ++zblockb_read_count;
    return 0;
}

int gen_zminus1_i_output(block_rec& block) {
    emit(block_stream(), "%s = _zblocki[%d];\n", gen_text(block, fld::ZMINUS1_I::ZMINUS1_I).c_str(),
         zblocki_read_count);
    ++zblocki_read_count;
    return 0;
}

// The step is active on the next pass when it stays active or any select input is TRUE.
int gen_sfc_step_inputs(block_rec& block) {
    FILE* out = block_stream();
    emit(out, "   %s =", gen_text(block, fld::SFC_STEP::SFC_STEP).c_str());
    emit(out, "\n        (  %s", gen_text(block, fld::SFC_STEP::TRAN_INT).c_str());
    const int selects = group_instance_count(block, fld::SFC_STEP::RPTs);
    for (int i = 0; i < selects; ++i)
        emit(out, "\n        || %s",
             group_member(block, fld::SFC_STEP::RPTs, i, fld::SFC_STEP::RPTs_m::SF_SEL_).value.c_str());
    emit(out, ");\n");
    return 0;
}

void gen_unit_delay_updates(int rategroup, void (*before_each)()) {
    if (rategroup < 0 || rategroup >= k_rategroup_rows) return;
    list_read_ahead ahead = start_read_ahead(rategroup_table[rategroup].list);
    for (rglist_node* node = rategroup_table[rategroup].list; node != nullptr; node = node->next) {
        step_read_ahead(ahead);
        block_rec* block = node->block;
        if (block == nullptr || block->tmpl == nullptr) continue;
        const char* type = block->tmpl->name;
        const bool written = std::strcmp(type, "ZMINUS1") == 0 || std::strcmp(type, "ZMINUS1_B") == 0 ||
                             std::strcmp(type, "ZMINUS1_I") == 0 || std::strcmp(type, "SFC_STEP") == 0;
        if (written && before_each != nullptr) before_each();
        if (std::strcmp(type, "ZMINUS1") == 0)
            gen_zminus1_output(*block);
        else if (std::strcmp(type, "ZMINUS1_B") == 0)
            gen_zminus1_b_output(*block);
        else if (std::strcmp(type, "ZMINUS1_I") == 0)
            gen_zminus1_i_output(*block);
        else if (std::strcmp(type, "SFC_STEP") == 0)
            gen_sfc_step_inputs(*block);
    }
}
