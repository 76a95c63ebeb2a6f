// Internal to the process-language run time: one catch-up step of its clock.
#pragma once

// Moves SYSCLOCK on by 250 ms for every 50 base ticks counted and takes those
// ticks off the counter.
void qx_clock_catch_up();
