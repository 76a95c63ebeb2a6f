// Fuzz target of the EE save file's readers: the input is "EEAPP.ee", read by
// the start-up restore and by the curve check.
#include "controller_fuzz_support.h"
#include "ee_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    controller_fuzz_file("EEAPP.ee", data, size);
    ee_fixture::reset_program();
    ReadEETable();
    CheckCurves();
    return 0;
}
