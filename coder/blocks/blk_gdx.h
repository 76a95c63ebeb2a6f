// Ethernet global data blocks.
#pragma once

// Run-wide exchange numbers given out so far: one per GDX_CON exchange instance and
// one per GDX_PROD exchange instance. Each number indexes the task-id array of its kind.
extern int gdx_consumer_count;
extern int gdx_producer_count;
