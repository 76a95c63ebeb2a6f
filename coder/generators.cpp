/*
 * Ties block and child type names to the functions that write their code, through constant tables
 * searched by name. generate_block looks up a block's row, checks that the row belongs to the
 * current pass and, where the row asks for it, wraps the generator in the enable rule. find_child
 * gives parent writers the row for a child in the same manner. The pre-passes run stage by stage,
 * with the pressure module's reset and channel placing between stages, so their order is part of
 * the contract.
 */
#include "generators.h"

#include <cstring>

#include "blocks/blk_act_corr.h"
#include "blocks/blk_control.h"
#include "blocks/blk_curves.h"
#include "blocks/blk_gdx.h"
#include "blocks/blk_gen.h"
#include "blocks/blk_gen_alarm.h"
#include "blocks/blk_gen_conv.h"
#include "blocks/blk_gen_dynamic.h"
#include "blocks/blk_gen_force.h"
#include "blocks/blk_gen_pid.h"
#include "blocks/blk_gen_power.h"
#include "blocks/blk_gen_protect.h"
#include "blocks/blk_gen_ratio.h"
#include "blocks/blk_gen_rm.h"
#include "blocks/blk_gen_sfc.h"
#include "blocks/blk_gen_signal.h"
#include "blocks/blk_gen_state.h"
#include "blocks/blk_latch_ae.h"
#include "blocks/blk_math.h"
#include "blocks/blk_special.h"
#include "blocks/blk_tolvane_manager.h"
#include "blocks/blk_usercode.h"
#include "core/gen_util.h"
#include "simlib/sim_can_models.h"
#include "simlib/sim_lib.h"
#include "simlib/sim_orv_models.h"
#include "can/blk_can.h"
#include "can/can_msg.h"
#include "can/co_device.h"
#include "can/co_zk4410.h"
#include "can/fbus_m.h"
#include "can/fx_aio.h"
#include "can/fx_node.h"
#include "can/fx_nodes.h"
#include "can/rt_can_ntw.h"
#include "comm/blk_datalog.h"
#include "comm/blk_eth.h"
#include "comm/blk_loadshare.h"
#include "comm/blk_modbus.h"
#include "comm/blk_print.h"
#include "comm/blk_sio.h"
#include "core/blocktree.h"
#include "core/child_types.h"
#include "core/console.h"
#include "core/family_hooks.h"
#include "core/settings.h"
#include "io/io_chassis.h"
#include "io/orv_channels.h"
#include "io/orv_children.h"
#include "io/orv_discrete.h"
#include "io/orv_driver.h"
#include "io/orv_inputs.h"
#include "io/orv_outputs.h"
#include "io/orv_power.h"
#include "io/orv_pressure.h"
#include "io/orv_speed.h"
#include "qxspl/qxspl.h"
#include "service/blk_quillon.h"
#include "service/blk_serv.h"
#include "toolchain/build_driver.h"

namespace {

const generator_row k_rows[] = {
#include "generator_rows.inc"
};

// The stage settles when a row runs; its position in the table counts only against other rows of
// the same stage. The first three stages run in this order in one call, while programs has a later
// call of its own.
enum class prepass_stage { start, pressure, rates, programs };

struct prepass_row {
    const char* type;
    block_walk_fn fn;
    prepass_stage stage;
};

const prepass_row k_prepasses[] = {
#include "prepass_rows.inc"
};

void run_stage(prepass_stage stage) {
    // The whole table is scanned for the one stage, so rows of different stages may be mixed in
    // it.
    for (const prepass_row& p : k_prepasses)
        if (p.stage == stage) walk_blocks_of_type(block_tree_root, p.type, p.fn, nullptr);
}

// The child table: a row names a function of the child's family and one of the
// simulation library, which only this unit sees together (a family includes neither
// the registry nor simlib, and simlib only the families it describes, not every
// writer's): the families and simlib reach their children through find_child
// (core/child_types.h), which core declares.
const child_row k_children[] = {
#include "child_rows.inc"
};

// Rows are ordered by parent, then by type.
int compare_child(const child_row& row, const char* parent, const char* type) {
    // The type breaks ties between rows of one parent. The rows must be sorted by this same byte
    // order, or the binary search passes over rows that exist.
    const int c = std::strcmp(row.parent, parent);
    return c != 0 ? c : std::strcmp(row.type, type);
}

// The row for which `compare` gives 0 in rows ordered by it (it gives a negative
// number for a row before the one looked for), or null.
template <class Row, size_t N, class Compare>
const Row* search(const Row (&rows)[N], Compare compare) {
    // The range is half open, lo included and hi not. With five rows and the match at index 3, mid
    // goes 2 (lo becomes 3), 4 (hi becomes 4), then 3.
    size_t lo = 0, hi = N;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const int c = compare(rows[mid]);
        if (c == 0) return &rows[mid];
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

bool in_pass(const generator_row& row, code_pass pass) {
    // The passes are bits: both (3) shares a bit with groups (1) and with unrated (2), while 1 & 2
    // gives 0.
    return (static_cast<unsigned>(row.passes) & static_cast<unsigned>(pass)) != 0;
}

}  // namespace

const generator_row* find_generator(const char* type) {
    if (type == nullptr) return nullptr;
    // Relies on the rows being in strcmp order of their type names, which is case sensitive.
    return search(k_rows, [type](const generator_row& row) { return std::strcmp(row.type, type); });
}

const generator_row* generator_rows(int& count) {
    count = static_cast<int>(sizeof k_rows / sizeof k_rows[0]);
    return k_rows;
}

const child_row* find_child(const char* parent, const char* type) {
    // strcmp must not be given null, so a missing name is answered as one without a row.
    if (parent == nullptr || type == nullptr) return nullptr;
    return search(k_children, [parent, type](const child_row& row) { return compare_child(row, parent, type); });
}

const child_row* child_rows(int& count) {
    count = static_cast<int>(sizeof k_children / sizeof k_children[0]);
    return k_children;
}

void wrong_child_site(const block_rec& child) {
    // child_call gets here when the tag of the site differs from the one its function takes,
    // before the site is cast to the wrong type.
    con_error("Internal error: block %s was handed to a writer or model of another parent family.\n",
              child.name.c_str());
    coder_exit(2);
}

bool generate_block(const char* type, block_rec& block, code_pass pass) {
    const generator_row* row = find_generator(type);
    if (row == nullptr || !in_pass(*row, pass)) return false;
    // A row without a generator still counts as taken, so the caller must not treat the block as
    // unknown.
    if (row->generate == nullptr) return true;
    if (row->enable_pos < 0) {
        row->generate(block);
        return true;
    }
    FILE* out = block_stream();
    const enable_state state = begin_enable(out, block, row->enable_pos);
    // A suppressed block gets neither generator nor end_enable, yet counts as taken. In the other
    // cases the state from begin_enable must reach end_enable.
    if (state == enable_state::suppressed) return true;
    row->generate(block);
    end_enable(out, state);
    return true;
}

void run_prepasses_before_rate_lists() {
    run_stage(prepass_stage::start);
    // The reset must come before the pressure stage and the placing after it, since the placing
    // works on what that stage has gathered since the reset.
    reset_pressure_module();
    run_stage(prepass_stage::pressure);
    place_pressure_channels();
    run_stage(prepass_stage::rates);
}

void run_prepasses_before_memory() { run_stage(prepass_stage::programs); }

void family_open_simulation_files() { open_sim_files(); }
void family_ethernet_includes() { gen_eth_cfg_includes(); }
void family_simulation_includes(FILE* out) { write_sim_includes(out); }
void family_manager_ee_row(block_rec* block, int& rows) { create_eeinitab_entry_for_tolvmanager_block(block, rows); }
void family_ladder_logic_memory(block_rec* root) { gen_ladder_logic_memory(root); }
