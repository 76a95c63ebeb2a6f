// DATA_OUT and MESSAGEOUT: print tasks that write labelled values and fixed strings
// on a port, each in a free-running task of its own.
#pragma once

struct block_rec;

// DATA_OUT: the task that prints the block's labelled values on request, and the
// block code that latches the values and runs the handshake with the task.
void gen_data_out(block_rec& block);
// MESSAGEOUT: the task that writes each message when its control input is raised, and
// the block code that hands the inputs to the task.
void gen_messageout(block_rec& block);
