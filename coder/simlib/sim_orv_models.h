// The models of the Orvant II chassis modules' channels and of the CPU board's, in the
// simulation library: the models of the child types of ORV_COMBO, ORV_OSTRL,
// CPU_RZ5200, ORV_PS_RLY, ORV_CAN and ORV_CANMOD (the parent lines of their records).
#pragma once

#include <string>

#include "core/child_types.h"

struct block_rec;

// What a module's model hands to the models of its channels: the place `k` of the
// channel among the module's channel fields (the CPU board's run from DSS_1, the relay
// board's from AI_1, the power-sensing module's from PT_CT_1), the register word `w`
// of that place (on the CPU board and the relay board), and the module's fault
// variable, which every channel model receives.
struct orv_model_site : child_site_of<orv_model_site> {
    int k = 0;
    unsigned long w = 0;
    std::string fault;
};

namespace sim_orv {
// The analog combo module's channels.
void tss(block_rec& b, orv_model_site& site);
void ai_420(block_rec& b, orv_model_site& site);
void ai_tc(block_rec& b, orv_model_site& site);
void ai_rtd(block_rec& b, orv_model_site& site);
void ai_cj(block_rec& b, orv_model_site& site);
void ao_420(block_rec& b, orv_model_site& site);
// A module's fault block.
void modflt(block_rec& b, orv_model_site& site);
// The power-sensing module's channels.
void ptct(block_rec& b, orv_model_site& site);
void ao_sb(block_rec& b, orv_model_site& site);
void ao_vb(block_rec& b, orv_model_site& site);
// The CPU board's channels and its relay board.
void cpu_tss(block_rec& b, orv_model_site& site);
void cpu_mpu_eng(block_rec& b, orv_model_site& site);
void cpu_ai_420(block_rec& b, orv_model_site& site);
void cpu_ao_420(block_rec& b, orv_model_site& site);
void cpu_act(block_rec& b, orv_model_site& site);
void cpu_bi(block_rec& b, orv_model_site& site);
void relay_board(block_rec& b, orv_model_site& site);
// A sub-module of the CAN module.
void canmod(block_rec& b, orv_model_site& site);
// The relay board's supply monitor and relays.
void ps_bat(block_rec& b, orv_model_site& site);
void bo(block_rec& b, orv_model_site& site);
}  // namespace sim_orv
