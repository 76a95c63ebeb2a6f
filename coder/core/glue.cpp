#include "passes.h"

#include "comm/blk_sio.h"
#include "io/io_chassis.h"
#include "platform_flags.h"
#include "vorev.h"

void open_first_section_streams() {}

void open_second_section_streams_and_glue() {
    log_pass("establish_ioaddressing");
    establish_ioaddressing();
    if (platform_flags.orvant_ii_platform) write_lon_config();
}

void finish_glue_sections() {
    if (platform_flags.cpu_kind == 2 && !simulate_mode) gen_rmt_chassis_tables();
}

void append_remaining_sections() {}
void write_linker_files() {}
