// The pressure channel generators; the remote I/O dispatchers are declared in io_chassis.h.
#pragma once

struct block_rec;

int gen_ai_press(block_rec& block, int flag);
int gen_ao_press(block_rec& block, int flag);

// The pressure module of the main chassis, which carries every pressure channel of the
// application: module address 16 (no module block can take it; the digital driver
// module has 15) and its own 1 KB window at 0xE00000, below the chassis modules'
// windows. Its update counter lies at 0x02 of the window, its status at 0x04 (0xAA once
// ready), its board identifier at 0x08, and channel j (1 to 15, in the order of the
// channel blocks' names) at A = window + 0x40 j: raw value at A, status at A + 2,
// output status at A + 0x20.
constexpr int k_press_module_address = 16;
constexpr unsigned k_press_module_base = 0xE00000u;
constexpr unsigned k_press_board_id = 8;
constexpr int k_press_channels = 15;

// Before the placement walk: no channel placed yet.
void reset_pressure_module();
// Takes one AI_PRESS or AO_PRESS block for the pressure module (a block walk).
void place_pressure_channel(const char* type, block_rec* block, void* context);
// Places the blocks taken on the module's channel positions, in the order of their
// names; refuses them outside the Orvant II chassis, in the simulation build and
// beyond the 15th.
void place_pressure_channels();
// The module's fail flag and start-up routine, when a channel was placed; called by
// the addressing pass inside init_io().
void gen_pressure_module();
