// A fresh state for every fuzz input of a target whose code under test keeps its
// state in plain variables (a generated program, controller modules written over
// fixed tables): the variables that a list names are found in this program's own
// symbol table, their bytes are taken once and put back before each input.
//
// The list is written at build time from the objects under test (nm, see
// fuzz_state_symbols.cmake): one line per variable, "name" for a variable of
// external linkage and "file.cpp name" for one of internal linkage, which the symbol
// table keeps after the file's name.
#ifndef FUZZ_STATE_H
#define FUZZ_STATE_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace fuzz_state {

// Finds the listed variables (`list` is the text of the list) and takes their bytes.
// Returns the number of variables found; 0 when the symbol table cannot be read.
size_t take(const char *list);
// Puts every variable back as it was taken.
void restore();
// A sum (FNV-1a) over the present bytes of every variable but those named in
// `left_out`, so that a replay can tell whether an input's outcome depends on the
// inputs before it. Left out are variables whose bytes the clock sets.
uint64_t digest(std::initializer_list<const char *> left_out = {});

}  // namespace fuzz_state

#endif
