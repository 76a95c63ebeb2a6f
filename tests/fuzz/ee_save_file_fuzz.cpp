// Fuzz target of the EE save file's readers: the input is "EEAPP.ee", read by
// the start-up restore (which judges every value it would take) and by the
// curve check.
#include "controller_fuzz_support.h"
#include "ee_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    controller_fuzz_file("EEAPP.ee", data, size);
    ee_fixture::reset_program();
    init_eeram();
    controller_fuzz_file("EEAPP.ee", data, size);
    CheckCurves();
    // A file the restore kept aside goes, so that the next input's is the first.
    QXOS_DeleteFile("EEAPP.ee.damaged");
    return 0;
}
