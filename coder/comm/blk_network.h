// Chassis network of a 5200-family controller: the status tables that every such
// controller image carries for its one main chassis, and the fixed answers of the
// chassis-network operations (a controller has no expansion chassis).
#pragma once

// The group's output scatter routine and remote buffer declarations: nothing to write
// for the main chassis.
void gen_output_scatter(int rategroup);
// The group's real-time network buffer code: nothing to write for the main chassis.
void gen_rtn_io_buffers(int rategroup);
// The chassis status tables, the command-channel flags and buffers and the consumer
// records, sized for the main chassis; written once per build of a 5200-family CPU
// board outside simulation.
void gen_rmt_chassis_tables();
// The fail flag of a module reached through a chassis gateway. Modules of the main
// chassis (number 0) need none: nothing is written and the result is 0, after which
// the module generator writes the module's own fail flag.
int define_gateway_fail_flag(int chassis, int slot);
// The CPU-module walk after the output files are closed; it has nothing to do.
void scan_cpu_blocks();
