#include "io/io_chassis.h"

// Both passes are added with the I/O chassis and module generators.
void set_dig_chan_rategroups(const char*, block_rec*, void*) {}
void establish_ioaddressing() {}
