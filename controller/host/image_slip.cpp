// The image's slip error: the generated master clock scheduler calls it when a rate
// group misses its release again and again. Counted for the host controller's
// status lines. (A file of its own: a module links it only when it calls it.)
#include <atomic>

#include "hardware.h"
#include "vxhost.h"

namespace {
std::atomic<long long> g_slip_errors{0};
}

extern "C" void _Slip_Error(int period_ms) {
    (void)period_ms;
    g_slip_errors.fetch_add(1);
}

namespace qxhost {
long long slip_errors() { return g_slip_errors.load(); }
}  // namespace qxhost
