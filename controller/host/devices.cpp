// Start-up and teardown of the device table, the filler entries of empty slots,
// the service-port entries of a controller without CPU board, and the host
// settings that map controller device names to host devices.

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "gdx.h"
#include "qxos.h"
#include "vxhost.h"

namespace {

// bind_set is kept apart from bind so that an address set to an empty string still counts as set.
struct DeviceSettings {
    qxhost::HostMutex mu;
    std::map<std::string, std::string> tty;
    bool bind_set = false;
    std::string bind;
};

// Built at the first call and never deleted, so code that runs during static destruction can still
// use it.
DeviceSettings &settings() {
    static DeviceSettings *s = new DeviceSettings;
    return *s;
}

}  // namespace

namespace qxhost {

// A path stored by set_tty_path wins, even an empty one; otherwise the environment variable named
// by tty_setting decides. An empty result means that no host device is mapped. The lock covers
// only the map lookup.
std::string tty_path(const char *controller_name) {
    const std::string name = controller_name != nullptr ? controller_name : "";
    {
        DeviceSettings &s = settings();
        std::lock_guard<qxhost::HostMutex> lk(s.mu);
        auto it = s.tty.find(name);
        if (it != s.tty.end()) return it->second;
    }
    const std::string variable = tty_setting(controller_name);
    if (variable.empty()) return "";
    const char *value = std::getenv(variable.c_str());
    return value != nullptr ? value : "";
}

// Turns "/tyCo/1" into "QX_TTYCO_1"; a name without that prefix, or null, gives an empty string.
std::string tty_setting(const char *controller_name) {
    const std::string name = controller_name != nullptr ? controller_name : "";
    const std::string prefix = "/tyCo/";
    return name.compare(0, prefix.size(), prefix) == 0 ? "QX_TTYCO_" + name.substr(prefix.size()) : "";
}

// The name must not be null here, unlike in tty_path, because it directly becomes the map key. A
// second call for the same name replaces the path.
void set_tty_path(const char *controller_name, const std::string &host_path) {
    DeviceSettings &s = settings();
    std::lock_guard<qxhost::HostMutex> lk(s.mu);
    s.tty[controller_name] = host_path;
}

std::string net_bind_address() {
    {
        DeviceSettings &s = settings();
        std::lock_guard<qxhost::HostMutex> lk(s.mu);
        if (s.bind_set) return s.bind;
    }
    const char *value = std::getenv("QX_NET_BIND");
    return value != nullptr && *value != '\0' ? value : "0.0.0.0";
}

void set_net_bind_address(const std::string &dotted) {
    DeviceSettings &s = settings();
    std::lock_guard<qxhost::HostMutex> lk(s.mu);
    s.bind_set = true;
    s.bind = dotted;
}

// Only GDX_UDP_PORT can be moved by the environment; other ports come back unchanged.
int udp_bind_port(int port) {
    if (port != GDX_UDP_PORT) return port;
    const char *value = std::getenv("QX_GDX_PORT");
    if (value == nullptr || *value == '\0') return port;
    char *end = nullptr;
    const long setting = std::strtol(value, &end, 10);
    // The whole text must be a number from 1 to 65535: "12x", "0" and "70000" all fall back to the
    // given port.
    return end != value && *end == '\0' && setting > 0 && setting < 65536 ? static_cast<int>(setting) : port;
}

// Port 5000 is looked up as QX_UDP_PORT_5000. Unlike udp_bind_port, 0 is a valid setting here, so
// -1 marks one that is absent or malformed.
int udp_port_setting(int port) {
    const std::string variable = "QX_UDP_PORT_" + std::to_string(port);
    const char *value = std::getenv(variable.c_str());
    if (value == nullptr || *value == '\0') return -1;
    char *end = nullptr;
    const long setting = std::strtol(value, &end, 10);
    return end != value && *end == '\0' && setting >= 0 && setting < 65536 ? static_cast<int>(setting) : -1;
}

}  // namespace qxhost

// Teardown of the serial rows, in the serial driver.
void tty_delete_row(struct devsw *row);

extern "C" {

int init_devs(void) {
    for (int dev = 0; dev < ndevs; ++dev) QXIO_devInit(dev);
    return 0;
}

int DeleteDevs(void) {
    for (int dev = 0; dev < ndevs; ++dev) {
        struct devsw *row = const_cast<struct devsw *>(&devtab[dev]);
        // Rows of other CPU slots are left alone.
        if (row->dvcpu != CpuSlot) continue;
        switch (row->dvtype) {
        case '1':
        case '2':
            tty_delete_row(row);
            break;
        case 'c':
            vxudpKill_WSock(row);
            break;
        case 'f':
        case 'q':
            vxtcpKill_WSock(row);
            break;
        default:
            break;
        }
    }
    return 0;
}

int ionull(void) { return 0; }

// The half-second pause keeps a caller that retries at once from spinning.
int ioerr(void) {
    QXOS_SleepMillisec(500);
    return QXIO_FAIL;
}

int xionull_VxCpu(void) {
    QXOS_SleepSeconds(1);
    return 0;
}

int xionullblock_VxCpu(void) {
    // The loop suspends the process again if something resumes it, so the call never returns.
    for (;;) QXOS_SuspendProcess(QXOS_GetCurrentProcessid());
}

// The service port of a controller without CPU board has no driver of its own on
// this controller: its entries do nothing and succeed.
int ttyinit(void) { return 0; }
int ttyopen(void) { return 0; }
int ttyclose(void) { return 0; }
int ttyread(void) { return 0; }
int ttywrite(void) { return 0; }
int ttygetc(void) { return 0; }
int ttyputc(void) { return 0; }
int ttycntl(void) { return 0; }

}  // extern "C"
