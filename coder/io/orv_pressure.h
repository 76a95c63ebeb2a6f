// The pressure channel generators; the remote I/O dispatchers are declared in io_chassis.h.
#pragma once

struct block_rec;

int gen_ai_press(block_rec& block, int flag);
int gen_ao_press(block_rec& block, int flag);
