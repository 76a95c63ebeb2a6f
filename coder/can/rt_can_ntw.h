// The real-time CAN network (RT_CAN_NTW): its image set-up with the message slots of
// its nodes, its block code with the real-time SYNC, and its pieces of the chassis
// CAN-check task.
#pragma once

#include <cstdio>

#include "template_fields.h"

struct block_rec;

// The fields of the RT_CAN_NTW template.
namespace rt_ntw = fld::RT_CAN_NTW;

// The image entry of network `ntw` on port `port` with image index `image` (into
// init_can_protocols()), and the body of its re-initialisation routine (`reset`):
// time-stamp message, message slots and identifier table. Ends the run with exit
// code 2 on a timing violation. The groups whose real-time work the scheduler runs
// are flagged in rt_can_rg_flags.
void gen_copen_ntw_image_init(block_rec& ntw, int port, int image, FILE* reset);

// The block code of an RT_CAN_NTW.
void gen_rt_can_ntw(block_rec& ntw);

// Pieces of the chassis CAN-check task (see reset_copen_ntw_init_done, gen_copen_ntw_check).
void reset_rt_can_ntw_init_done(const char* type, block_rec* ntw, void* user);
void gen_rt_can_ntw_check(const char* type, block_rec* ntw, void* user);
