// Generators of the gas-flow, NX-19 supercompressibility and synchronizer blocks:
// each declares the block's parameter record, binds it to the block's fields and
// calls the controller routine once per pass.
#pragma once

struct block_rec;

int gen_gas_flo_eq(block_rec& block);
int gen_nx19_fpv(block_rec& block);
int gen_synchro(block_rec& block);
