// What the ladder-logic fuzz targets share: the value tables and both program
// banks mapped once per process, a private file root, and a record transport
// that delivers the records of the input and drops the replies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Maps the tables and banks (once) and clears the banks and the ladder state.
void ladder_fuzz_reset();
// The records that the port delivers next, in order; the transport reads them.
void ladder_fuzz_records(const std::vector<std::string> &records);
// Scans a bank that passes the program checks a few times, as the interpreter does.
void ladder_fuzz_scan_valid_banks();
