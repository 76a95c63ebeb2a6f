#include "child_process.h"
#include "platform/host.h"

int version_pair_ok(int major, int minor) { return major <= 6 && minor <= 1 ? 1 : 0; }

int windows_version_ok() {
    host_version_info info;
    if (!host_version(info)) {
        info.major = 0;
        info.minor = 0;
    }
    return version_pair_ok(info.major, info.minor);
}
