// Ethernet global data blocks.
#pragma once

struct block_rec;

// Run-wide exchange numbers given out so far: one per GDX_CON exchange instance and
// one per GDX_PROD exchange instance. Each number indexes the task-id array of its kind.
extern int gdx_consumer_count;
extern int gdx_producer_count;

// GDX_CON: the consumer value table and buffers, the start-up calls that create the
// consumer tasks, their stop code, and the pass code that zeroes the consumed values
// once every link has failed for DLY_TIME.
int gdx_con(block_rec& block);
// GDX_PROD: the producer semaphore, counter, value table and buffer, the start-up
// call that creates the producer task, its stop code, and the pass code that gives
// the semaphore every XFER_RATE milliseconds.
int gdx_prod(block_rec& block);
