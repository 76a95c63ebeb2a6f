// The Ethernet port monitor of the CPU board on this host. Port n is the host
// interface named by the setting QX_ETH<n>_IF; its link state, speed and duplex and
// its packet counters come from the host's interface statistics
// (/sys/class/net/<interface>/...). The monitor runs as a controller task: every
// 100 ms it serves each opened, enabled port whose update interval has passed.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include "EthnetStat.h"
#include "vxhost.h"

namespace {
constexpr int k_ports = 4;

struct port_state {
    QXEthnetStatPortsStruct* record = nullptr;
    bool fresh = false;
    int waited_ms = 0;            // since the last reading
    bool have_reading = false;
    uint64_t base_tx = 0, base_rx = 0;
};

qxhost::HostMutex monitor_lock;
port_state ports[k_ports];
QXOS_PROCESSID monitor_pid = 0;

std::string interface_of(int port) {
    const std::string variable = "QX_ETH" + std::to_string(port) + "_IF";
    const char* value = std::getenv(variable.c_str());
    if (value == nullptr || *value == '\0') return "";
    const std::string name = value;
    // An interface name, never a path: it is put into a path below.
    if (name.find('/') != std::string::npos || name == "." || name == "..") return "";
    return name;
}

bool read_number(const std::string& path, uint64_t& out) {
    std::ifstream in(path);
    long long v = 0;
    if (!(in >> v) || v < 0) return false;
    out = static_cast<uint64_t>(v);
    return true;
}

bool read_word(const std::string& path, std::string& out) {
    std::ifstream in(path);
    return static_cast<bool>(in >> out);
}

// One reading of port `n` into its record; the caller holds the lock.
void read_port(int n, port_state& p) {
    QXEthnetStatPortsStruct& r = *p.record;
    const std::string name = interface_of(n);
    const std::string dir = "/sys/class/net/" + name + "/";
    uint64_t carrier = 0, speed = 0, tx = 0, rx = 0;
    std::string duplex;
    if (!name.empty() && read_number(dir + "carrier", carrier)) {
        r.MIIError = 0;
        r.mii_link = carrier != 0 ? 1 : 0;
        const bool have_speed = read_number(dir + "speed", speed) && speed > 0;
        const bool full = read_word(dir + "duplex", duplex) && duplex == "full";
        r.mii_spd = have_speed && speed >= 100 ? 1 : 0;
        if (!have_speed || r.mii_link == 0)
            r.mii_hcd = 0;
        else if (speed >= 100)
            r.mii_hcd = full ? 5 : 3;
        else
            r.mii_hcd = full ? 2 : 1;
        r.mii_flt = 0;
    } else {
        r.MIIError = ERROR;
    }
    if (!name.empty() && read_number(dir + "statistics/tx_packets", tx) &&
        read_number(dir + "statistics/rx_packets", rx)) {
        if (r.ClearMIBFlag != FALSE || !p.have_reading) {
            p.base_tx = tx;
            p.base_rx = rx;
            r.ClearMIBFlag = FALSE;
        }
        // Counters that went back (an interface that came again) count from there.
        if (tx < p.base_tx) p.base_tx = tx;
        if (rx < p.base_rx) p.base_rx = rx;
        r.MIBError = 0;
        r.mib_tx = static_cast<uint32_t>(tx - p.base_tx);
        r.mib_rc = static_cast<uint32_t>(rx - p.base_rx);
    } else {
        r.MIBError = ERROR;
    }
    p.have_reading = true;
    p.fresh = true;
    p.waited_ms = 0;
}

void monitor_round(int elapsed_ms) {
    std::lock_guard<qxhost::HostMutex> hold(monitor_lock);
    for (int n = 0; n < k_ports; ++n) {
        port_state& p = ports[n];
        if (p.record == nullptr || p.record->BlockEnableFlag == FALSE) continue;
        p.waited_ms += elapsed_ms;
        const int rate = p.record->UpDateRate;
        const long interval_ms = rate > 0 ? static_cast<long>(rate) * 1000 : 0;
        if (!p.have_reading || p.waited_ms >= interval_ms || p.record->ClearMIBFlag != FALSE) read_port(n, p);
    }
}
}  // namespace

extern "C" {

QXOS_PROCESS EthernetMonitorStatusTask(void*) {
    for (;;) {
        monitor_round(100);
        QXOS_SleepMillisec(100);
    }
}

QXOS_PROCESSID EthnetStatInit(int stacksize, int prio) {
    {
        std::lock_guard<qxhost::HostMutex> hold(monitor_lock);
        if (monitor_pid != 0) return monitor_pid;
    }
    const QXOS_PROCESSID id =
        QXOS_CreateProcess((QXOS_PROCESS)EthernetMonitorStatusTask, stacksize, prio, "EthernetMonitorStatusTask", nullptr);
    if (id == 0) return 0;
    {
        std::lock_guard<qxhost::HostMutex> hold(monitor_lock);
        monitor_pid = id;
    }
    QXOS_ResumeProcess(id);
    return id;
}

unsigned short EthnetStatOpen(struct QXEthnetStatPortsStruct* p) {
    if (p == nullptr || p->PortNumber < 0 || p->PortNumber >= k_ports) return 0;
    std::lock_guard<qxhost::HostMutex> hold(monitor_lock);
    port_state& s = ports[p->PortNumber];
    s = port_state{};
    s.record = p;
    p->MIIError = p->MIBError = 0;
    p->mii_link = p->mii_spd = p->mii_hcd = p->mii_flt = 0;
    p->mib_tx = p->mib_rc = 0;
    return static_cast<unsigned short>(p->PortNumber + 1);
}

int EthnetStatUpdateData(unsigned short EHandle) {
    if (EHandle < 1 || EHandle > k_ports) return 0;
    std::lock_guard<qxhost::HostMutex> hold(monitor_lock);
    port_state& s = ports[EHandle - 1];
    if (s.record == nullptr || !s.fresh) return 0;
    s.fresh = false;
    return 1;
}

}  // extern "C"
