// Alarms-and-events latch blocks: the generator, the run-wide event numbers, the
// texts of the event table, and the count and redundancy table written after all
// rate groups.
#pragma once

#include <string>
#include <vector>

struct block_rec;
struct field_rec;

// Longest event description, in characters.
constexpr int k_latch_ae_description_max = 80;

// Last event number given (from 0), LATCH_AE blocks whose code was generated since
// the last redundancy table, and whether the event-log task start-up was written.
extern int event_number_count;
extern int latch_ae_block_count;
extern bool log_monitor_declared;

int gen_latch_ae(block_rec& block);

// Gives the block the next event number of the run (the first is 1).
void assign_event_number(block_rec& block);
// The block's event number; 0 for a block that never got one.
int get_event_number(const block_rec& block);

// Text of the event row of input `index` (from 0):
// "<block>.SEL_<k>,<description>,,<severity>" with k = index + 1. The text is plain:
// whoever writes it into a C literal escapes it. A description longer than
// k_latch_ae_description_max ends the run with exit code 2.
std::string& latch_ae_event_text(const std::vector<field_rec>& instances, int index,
                                 const std::vector<field_rec>& fields, const block_rec& block, std::string& out);
// The description of input `index` (from 0): its comments, else the name of what
// feeds it; one longer than k_latch_ae_description_max ends the run with exit code 2.
std::string latch_ae_checked_description(const std::vector<field_rec>& instances, int index,
                                        const std::vector<field_rec>& fields);
// The severity text of input `index`: its SEV_, else BASE_SEV, else 500.
std::string latch_ae_severity(const std::vector<field_rec>& instances, int index, const std::vector<field_rec>& fields);
// Text of a block-event row: "<block>,<text>,,1".
std::string& latch_ae_system_event_text(const block_rec& block, const char* text, std::string& out);

void gen_latch_ae_red_task();
// Tree-walk callback over LATCH_AE blocks; the table carries no per-block rows, so
// it writes nothing.
void gen_latch_ae_red_row(const char* template_name, block_rec* block, void* user);
void gen_latch_ae_red_end();

// Back to the state of a new run; for tests.
void reset_latch_ae_state();
