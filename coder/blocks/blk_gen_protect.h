// Generator of the protective relay (PROTECTRLY): four levels with pickup and dropout
// setpoints and delays, written inline into the block stream.
#pragma once

struct block_rec;

int gen_protectrly(block_rec& block);
