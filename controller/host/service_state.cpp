// The network services of the controller that are not up: a service whose port
// another program of the host holds says so here while it tries again, and the
// host controller's status line names it.
#include <map>
#include <mutex>
#include <string>

#include "vxhost.h"

namespace {

struct Services {
    std::mutex mu;
    std::map<std::string, std::string> down;   // service -> where it wanted to listen
};

Services &services() {
    static Services *s = new Services;
    return *s;
}

}  // namespace

namespace qxhost {

void service_down(const std::string &name, const std::string &where) {
    Services &s = services();
    std::lock_guard<std::mutex> lk(s.mu);
    s.down[name] = where;
}

void service_up(const std::string &name) {
    Services &s = services();
    std::lock_guard<std::mutex> lk(s.mu);
    s.down.erase(name);
}

std::string services_down() {
    Services &s = services();
    std::lock_guard<std::mutex> lk(s.mu);
    std::string out;
    for (const auto &d : s.down) {
        if (!out.empty()) out += ", ";
        out += d.first + " " + d.second;
    }
    return out;
}

}  // namespace qxhost
