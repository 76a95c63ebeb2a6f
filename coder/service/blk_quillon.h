// The QUILLON block (service-protocol configuration and status) and the start-up
// call of the service protocol.
#pragma once

struct block_rec;

// Writes the block's code: identity outputs, serial port registration and the
// status of every serial and TCP connection.
int gen_quillon_block(block_rec& block);
// Writes the protocol's start-up into init_blks, where the protocol runs (the
// 5200 family, simulation) or serial ports were registered.
int gen_InitializeQuillon();
// True once gen_InitializeQuillon found the protocol started.
bool quillon_start_was_written();
// Back to program start; for tests.
void reset_quillon();
