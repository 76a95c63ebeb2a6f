// I/O chassis passes called by the main flow.
#pragma once

struct block_rec;

// Tree-walk callback on DIG_CHAN blocks: gives each named channel block the DIG_CHAN's rate group.
void set_dig_chan_rategroups(const char* template_name, block_rec* block, void* user);
// Writes init_io() and the module start-up code.
void establish_ioaddressing();

// Tree-walk callback over CPU_RZ5200 blocks: the CPU board status checks.
void gen_cpu_board_status_check(const char* template_name, block_rec* block, void* user);
// Non-zero when a CAN port of this chassis row (n >= 10 counts as n - 10) is in use.
int chassis_uses_rt_can(int chassis_row);

// What the chassis pass leaves for the channel generators, per slot position 0 to 5:
// the module address (MOD_ADDR shifted left by 16; 0 for none) and the power-sensing
// module's last bound PT/CT channel block.
struct io_slot_map_t {
    int module_address[6] = {};
    block_rec* power_channel[6] = {};
    // Bit c (1 or 2) set when PT/CT channel c of the slot's power-sensing module is
    // configured: only its routines pwrnet<slot>_ptct_<k>confg() and
    // pwrnet<slot>_ptct<c>_units() are written.
    unsigned power_channels_present[6] = {};
};
extern io_slot_map_t io_slot_map;
// CAN ports: the next number of a chassis CAN module's port (from 2; the CPU board's are
// 0 and 1), the ports configured in the chassis, and per chassis row the real-time
// CAN ports (sub-module x 4 + port).
extern int next_can_port_index;
extern int chassis_can_port_count;
extern int rt_can_port_table[8][8];

// Chassis count and expansion flag set by the chassis generators.
extern int num_chassis;
extern int has_expansion;
// Per CAN port 0 to 25: marked by the real-time CAN port generator, with its chassis.
constexpr int k_can_ports = 26;
extern unsigned char rt_can_port_marked[k_can_ports];
extern int rt_can_port_chassis[k_can_ports];

// The message counter and the case number of the digital driver channel code in
// f_dig_drvr; while both are at least 1 a case is open and the main flow closes it.
extern int dig_drvr_message_count;
extern int dig_drvr_case_number;

// CAN-module buffers allocated by the Orvant II CAN-module and CPU-board generators.
extern int can_module_buffer_count;
// Per rate-group index: the group's driver channels need a page switch.
extern int driver_page_flags[10];
