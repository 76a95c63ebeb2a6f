// Clock, non-volatile log, digital filter and Ethernet statistics blocks.
#pragma once

struct block_rec;

// Second-order recursive filter (LOWPASS, HIGHPASS, BANDPASS, BANDSTOP) whose
// coefficients are worked out from FREQ (and Q_FACTOR) on every pass.
int gen_dig_filter(block_rec& block);

// Calendar clock: the outputs read from the base layer's clock, the set requests
// and the stopped-clock watchdog.
int gen_rtc(block_rec& block);
// The clock process ReadCpuClock of one RTC block (callback of a walk over the
// RTC blocks, on CPUs that read the clock in a process of its own).
void gen_read_cpu_clock(const char* template_name, block_rec* block, void* user);
// True when the RTC blocks of this run read the clock in the process ReadCpuClock.
bool rtc_uses_clock_process();

// Non-volatile log: the fields that the logger process shares with the rate group,
// and the block's trigger code and logger process.
void do_nv_log_dcl(block_rec& block);
int gen_nv_log(block_rec& block);
// NV_LOG blocks generated in this run.
extern int nv_log_record_count;

// Ethernet statistics of one port of the CPU board, gathered by the base layer's
// monitor process.
int gen_ethnetstat(block_rec& block);
// Writes KillEthernetStatusMonitorProcess() and its declaration.
void gen_kill_ethernet_monitor();

// Back to program start; for tests.
void reset_special_blocks();
