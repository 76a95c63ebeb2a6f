// Fuzz target of the host controller's check of a download module: any bytes, read
// as the file a user names, are taken or refused without reading outside them; and
// read as the module's digest file, they are taken only as a line that names the
// module with the digest of the module's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "module_check.h"
#include "sha256.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    static const unsigned machine = host_machine();
    const module_check r = check_module(bytes, machine, 1);
    if (r.ok == !r.problem.empty()) __builtin_trap();
    static const std::string module = "an object";
    const module_check d = check_digest(module, bytes, "APP.out");
    if (d.ok == !d.problem.empty()) __builtin_trap();
    std::string hex, name;
    if (d.ok && (!sha256::parse_line(bytes, hex, name) || hex != sha256::hex(sha256::of(module)) || name != "APP.out"))
        __builtin_trap();
    return 0;
}
