// The channel blocks of the Orvant II chassis modules and of the CPU board, as child
// types of their module (the parent lines of their records): what a module hands to
// its channels' writers, and the writers, which bind a channel to its registers and
// write its part of the module's start-up code.
#pragma once

#include <cstdio>

#include "core/child_types.h"

struct block_rec;

// The chassis (ORVANT_II): the slot of a module (0 to 5) and the chassis, and whether
// a CAN module has been met in an earlier slot (no I/O module may follow one).
struct chassis_site : child_site_of<chassis_site> {
    int slot = 0;
    int chassis = 0;
    bool can_module_met = false;
};
namespace orv_chassis {
int cpu_board(block_rec& module, chassis_site& site);
int combo(block_rec& module, chassis_site& site);
int ostrl(block_rec& module, chassis_site& site);
int dle(block_rec& module, chassis_site& site);
int can_module(block_rec& module, chassis_site& site);
}  // namespace orv_chassis

// The CAN module (ORV_CAN): the sub-module's place (0, 1), the module's number, bus
// base, slot and chassis.
struct can_module_site : child_site_of<can_module_site> {
    int sub = 0;
    int n = 0;
    unsigned base = 0;
    int slot = 0;
    int chassis = 0;
};
namespace orv_can {
int sub_module(block_rec& sub, can_module_site& site);
}  // namespace orv_can

// The analog combo module (ORV_COMBO): the step (binding each channel, then its lines in
// the module's start-up routine `f`, with its rate group `rg`), the channel's place
// `i` (0 DSS_1 to 19 AO_2), the module's number `n`, bus base and chassis. A binding
// gives the kind of an analog input that AI_1 to AI_10 must share with the other of
// their pair (1 a 4-20 mA input, 2 a thermocouple, 0 a kind not paired).
struct combo_site : child_site_of<combo_site> {
    enum class step { bind, init };
    step part = step::bind;
    int i = 0;
    unsigned base = 0;
    int n = 0;
    int chassis = 0;
    FILE* f = nullptr;
    int rg = 0;
};
namespace orv_combo {
int tss(block_rec& channel, combo_site& site);
int ai_420(block_rec& channel, combo_site& site);
int ai_tc(block_rec& channel, combo_site& site);
int ai_rtd(block_rec& channel, combo_site& site);
int ai_cj(block_rec& channel, combo_site& site);
int ao_420(block_rec& channel, combo_site& site);
}  // namespace orv_combo

// The power-sensing module (ORV_OSTRL): the step (binding, then the start-up routine's
// lines in `f` with the channel's rate group `rg`), the channel's field position `pos`,
// the module's number, bus base, slot and chassis, and what the module's channels
// share while they are bound: the rate group of the first PT/CT channel, the PT/CT
// channels configured (1, 2), the count of each load-sharing block type (which may
// appear once), whether the first configured channel has called the configuration.
struct ostrl_site : child_site_of<ostrl_site> {
    enum class step { bind, init };
    step part = step::bind;
    int pos = 0;
    unsigned base = 0;
    int n = 0;
    int slot = 0;
    int chassis = 0;
    FILE* f = nullptr;
    int rg = 0;
    int first_ptct_rg = -1;
    bool ptct_present[3] = {};
    int pmn_counts[3] = {};
    bool configs_called = false;
};
namespace orv_ostrl {
int ptct(block_rec& channel, ostrl_site& site);
int ao_sb(block_rec& channel, ostrl_site& site);
int ao_vb(block_rec& channel, ostrl_site& site);
int pmn_vorb(block_rec& block, ostrl_site& site);
int pmn_gen(block_rec& block, ostrl_site& site);
int pmn_util(block_rec& block, ostrl_site& site);
}  // namespace orv_ostrl

// The CPU board (CPU_RZ5200): the place `i` of the channel in the board's run of
// channel fields, DSS (0, 1), AI (2..7), AO (8..11), ACT (12, 13), BI (14..37) and the
// relay board row (40).
struct cpu_site : child_site_of<cpu_site> {
    int i = 0;
};
namespace orv_cpu {
int speed(block_rec& channel, cpu_site& site);
int ai_420(block_rec& channel, cpu_site& site);
int ao_420(block_rec& channel, cpu_site& site);
int act(block_rec& channel, cpu_site& site);
int bi(block_rec& channel, cpu_site& site);
int relay_board(block_rec& board, cpu_site& site);
}  // namespace orv_cpu

// The power supply and relay board (ORV_PS_RLY): the place `t` of the block, 0 the
// supply monitor AI_1, 1 to 12 the relays BO_1 to BO_12.
struct relay_site : child_site_of<relay_site> {
    int t = 0;
};
namespace orv_relay {
int ps_bat(block_rec& monitor, relay_site& site);
int bo(block_rec& relay, relay_site& site);
}  // namespace orv_relay
