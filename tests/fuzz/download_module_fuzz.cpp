// Fuzz target of the host controller's check of a download module: any bytes, read
// as the file a user names, are taken or refused without reading outside them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "module_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    static const unsigned machine = host_machine();
    const module_check r = check_module(bytes, machine, 1);
    if (r.ok == !r.problem.empty()) __builtin_trap();
    return 0;
}
