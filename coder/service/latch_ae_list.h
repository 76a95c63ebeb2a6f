// The alarm and event list: the events of the alarms-and-events latch blocks as
// event statuses of the service-interface description, and the generated routines
// through which the service support walks each block's active events, with the
// fixed event-manager routines beside them.
#pragma once

struct block_rec;

// Highest event number a block can have and still be reached through the generated
// routines, which select the block by the low byte of its number.
constexpr int k_latch_ae_event_number_max = 255;

// Describes one LATCH_AE block as an event status; 0 when its AE is not enabled.
int sid_latch_ae_events(const char* template_name, block_rec* block, void* work);
// Each of the two writers below writes its routines once per run (a second call
// writes nothing).
// GetLatchAESize and GetNextLatchAEInfo into tmp_qxsp.c, their declarations into
// tmp_hdr.h. A block in them whose event number is above k_latch_ae_event_number_max
// ends the run with exit code 2.
void gen_GetNextLatchAEInfo();
// EventMgrSize, ResetEventShelfIndex, GetNextEventInfo, NumberOfShelves,
// ResetDataShelfIndex and GetNextDataInfo, which report no event managers.
void gen_event_mgr_code();
// Both writers in that order; the end of the start-up code calls it so that every
// run has the routines, also when the display database writer did not write them.
void gen_event_routines();

// Back to program start; for tests.
void reset_latch_ae_list();
