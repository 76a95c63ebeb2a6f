// The field-bus master block FBUS_M and its I/O blocks (FBUS_BI, FBUS_BO, FBUS_AI,
// FBUS_AO, FBUS_AIO, FBUS_INITA, FBUS_INITB, FBUS_ESTAT): the master records of its
// ports, one scan task per port, the table of I/O telegrams, one data-move routine
// per I/O block, the link check and the input defaults. The controller's field-bus
// scanner (FieldBusScanMstr) does the Modbus/TCP work at run time.
#pragma once

struct block_rec;

// Walk callback over FBUS_M, before the rate-group lists are built: every I/O block
// the master names takes the master's rate group, so that its values are stored in
// that group's frame.
void assign_fbus_io_rate_groups(const char* template_name, block_rec* master, void* user);

// The generator of an FBUS_M block; true once the platform check passed.
bool gen_fbus_m(block_rec& master);
