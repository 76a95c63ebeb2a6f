// Fuzz target of the editor's description template <base>.kepsid: the input is the
// template; its lines are copied into the run's description with the root element's
// identity, the placeholders of registered and unknown items and the system values
// filled in.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/sys_info.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "service/sid_build.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzz_input_file(data, size);
    const std::string dir = input.substr(0, input.find_last_of('/'));
    // The template and the description lie in the private directory; the caller's
    // working directory is restored afterwards.
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr) return 0;
    if (chdir(dir.c_str()) != 0) return 0;
    if (std::rename(input.c_str(), "APP.kepsid") != 0) {
        if (chdir(here) != 0) std::abort();
        return 0;
    }
    app_base_name = "APP";
    run_time_stamp = "06/03/15 16:34:08";
    fuzz_run_reader([] {
        reset_sid_build();
        sid_template_mode = 1;
        SidOpen("APP 06/03/15 16:34:08", k_sid_identifier_address, true, 4);
        sid_item item{"GAIN", 0x84F00001u, 7, "", "", 4, "PID1", true, 0};
        const sid_int_write w{1, 7, 0xE8004};
        SidIntegerItem(item, 0, 10, "", &w);
        sid_event_status es;
        es.handle = 0xC0C08001u;
        es.state_handle = 0x84F00002u;
        es.identifier_name = "AE.LATCH";
        SidEventStatus(es);
        write_final_sid();
    });
    reset_sid_build();
    if (chdir(here) != 0) std::abort();
    return 0;
}
