#include "child_process.h"
#include "platform/host.h"

int version_pair_ok(int major, int minor) { return major <= 6 && minor <= 1 ? 1 : 0; }

int windows_version_ok() {
    // A host that is not Windows has no version to test: it passes as 0.0.
    int major = 0, minor = 0;
    if (!host_windows_version(major, minor)) {
        major = 0;
        minor = 0;
    }
    return version_pair_ok(major, minor);
}
