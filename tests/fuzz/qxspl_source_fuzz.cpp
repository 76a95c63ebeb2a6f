// Fuzz target of the process-language compiler: any bytes as one source file
// of a QXSPL block, compiled into throw-away streams.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/outfiles.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "qxspl/qxspl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_input_file(data, size);
    FILE* code = std::tmpfile();
    FILE* hdr = std::tmpfile();
    FILE* stop = std::tmpfile();
    output_streams = output_streams_t{};
    output_streams.tmp_qxsp = code;
    output_streams.tmp_hdr = hdr;
    f_kill.f = stop;
    qxspl_compiled = 0;
    reset_real_constants();
    // Without AUTORUN the compilation goes on after an error, up to the 16th, so
    // every recovery path is reached; each pause reads an empty standard input.
    static const bool empty_input = [] {
        const int fd = ::open("/dev/null", O_RDONLY);
        if (fd >= 0) {
            ::dup2(fd, 0);
            ::close(fd);
        }
        return true;
    }();
    (void)empty_input;
    fuzz_run_reader([&] {
        autorun_mode = 0;
        compile_qxspl_block(nullptr);
        compile_qxspl_file(path);
    });
    autorun_mode = 0;
    output_streams = output_streams_t{};
    f_kill.f = nullptr;
    std::fclose(code);
    std::fclose(hdr);
    std::fclose(stop);
    return 0;
}
