// Generators of the analog and actuator output channels of the Orvant chassis.
#pragma once

struct block_rec;

int gen_ao_420_orv(block_rec& block);
int gen_act_orv(block_rec& block);
