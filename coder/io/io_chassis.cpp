#include "io/io_chassis.h"

// Both passes are added with the I/O chassis and module generators.
void set_dig_chan_rategroups(const char*, block_rec*, void*) {}
void establish_ioaddressing() {}

int num_chassis = 0;
int has_expansion = 0;
unsigned char rt_can_port_marked[k_can_ports] = {};
int rt_can_port_chassis[k_can_ports] = {};

// The remote-chassis, I/O module and driver channel generators are added with the I/O generators.
bool dispatch_rmt_input_blocks(const char*, block_rec*, int) { return false; }
bool dispatch_rmt_output_blocks(const char*, block_rec*, int) { return false; }
bool dispatch_orv_io_blocks(const char*, block_rec*) { return false; }
bool is_dig_channel_type(const char*, block_rec*) { return false; }
void gen_cpu_board_status_check(const char*, block_rec*, void*) {}
int chassis_uses_rt_can(int) { return 0; }

int dig_drvr_message_count = 0;
int dig_drvr_case_number = 0;

int can_module_buffer_count = 0;
int driver_page_flags[10] = {};
