// What the fuzz targets share: the input as a file in a private directory, the
// console sent nowhere, and the exit routine turned into a return.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Writes the input into a file of a private directory made once per process; returns its path.
std::string fuzz_input_file(const uint8_t* data, size_t size);
// Runs `read` with AUTORUN set and the console output discarded. When it ends the
// run through the exit routine, that returns here instead of ending the process.
void fuzz_run_reader(const std::function<void()>& read);
