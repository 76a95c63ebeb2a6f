// The network services of the controller that are not up: a service whose port
// another program of the host holds says so here while it tries again, and the
// host controller's status line names it; one that never came up during the run is
// named in its last line.
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "vxhost.h"

namespace {

struct Services {
    std::mutex mu;
    std::map<std::string, std::string> down;   // service -> where it wanted to listen
    std::map<std::string, std::string> never_up;   // down, and not up once since the start
    std::set<std::string> came_up;
};

std::string listed(const std::map<std::string, std::string> &services) {
    std::string out;
    for (const auto &d : services) {
        if (!out.empty()) out += ", ";
        out += d.first + " " + d.second;
    }
    return out;
}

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
    if (s.came_up.count(name) == 0) s.never_up[name] = where;
}

void service_up(const std::string &name) {
    Services &s = services();
    std::lock_guard<std::mutex> lk(s.mu);
    s.down.erase(name);
    s.never_up.erase(name);
    s.came_up.insert(name);
}

std::string services_down() {
    Services &s = services();
    std::lock_guard<std::mutex> lk(s.mu);
    return listed(s.down);
}

std::string services_never_up() {
    Services &s = services();
    std::lock_guard<std::mutex> lk(s.mu);
    return listed(s.never_up);
}

}  // namespace qxhost
