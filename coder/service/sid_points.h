// The entries that the operator-display and debug-table writers make for the
// service-interface description, written through the description builder as they
// are made.
#pragma once

struct hmi_desc_entry;

// At the start of a run's service pass: chooses description or template mode (the
// application file asked for the editor's template and <base>.kepsid can be read)
// and writes every entry the display writers make from then on; the description is
// opened with the first entry.
void sid_begin_run();
// Writes one entry; opens the description first when it is not open yet.
void sid_write_entry(const hmi_desc_entry& entry);
