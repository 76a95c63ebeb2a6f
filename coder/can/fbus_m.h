// The field-bus master block FBUS_M and its I/O blocks (FBUS_BI, FBUS_BO, FBUS_AI,
// FBUS_AO, FBUS_AIO, FBUS_INITA, FBUS_INITB, FBUS_ESTAT): the master records of its
// ports, one scan task per port, the table of I/O telegrams, one data-move routine
// per I/O block, the link check and the input defaults. The controller's field-bus
// scanner (FieldBusScanMstr) does the Modbus/TCP work at run time.
#pragma once

#include "core/child_types.h"

struct block_rec;

// What the master hands to the writers of its I/O blocks (the child types of FBUS_M:
// the parent lines of their records): the step of its code being written (the table
// of telegrams with the data-move routines, then the input defaults of its default
// routine), whether a single point is written with function code 5 or 6 (USE_FC_5_6),
// and its rate group.
struct fbus_site : child_site_of<fbus_site> {
    enum class step { table, defaults };
    step part = step::table;
    bool single_codes = false;
    int group = 0;
};

// The writers of the I/O block types: in the table step a block's rows and data-move
// routine(s), giving the number of rows; in the defaults step its inputs' defaults.
namespace fbus_io {
int gen_bi(block_rec& io, fbus_site& site);
int gen_bo(block_rec& io, fbus_site& site);
int gen_ai(block_rec& io, fbus_site& site);
int gen_ao(block_rec& io, fbus_site& site);
int gen_aio(block_rec& io, fbus_site& site);
int gen_inita(block_rec& io, fbus_site& site);
int gen_initb(block_rec& io, fbus_site& site);
int gen_estat(block_rec& io, fbus_site& site);
}  // namespace fbus_io

// Walk callback over FBUS_M, before the rate-group lists are built: every I/O block
// the master names takes the master's rate group, so that its values are stored in
// that group's frame.
void assign_fbus_io_rate_groups(const char* template_name, block_rec* master, void* user);

// The generator of an FBUS_M block; true once the platform check passed.
bool gen_fbus_m(block_rec& master);
