// The controller's file system under a host directory. Controller paths are
// absolute ("/HD1/..."); each maps to the same path below the root. Nothing
// that maps can name a host file outside the root: ".." components are
// refused, and so is a path whose existing part resolves, through a symbolic
// link, to a place outside the root.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "vxhost.h"

namespace fs = std::filesystem;

namespace {

struct Root {
    qxhost::HostMutex mu;
    std::string path;   // absolute and canonical once set
};

Root &root_state() {
    static Root *r = new Root;
    return *r;
}

std::string establish(const std::string &dir) {
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec);
    if (ec) p = dir;
    fs::create_directories(p / "HD1/Brennick/Applications", ec);
    fs::path canonical = fs::weakly_canonical(p, ec);
    return (ec ? p : canonical).string();
}

bool inside(const std::string &root, const std::string &candidate) {
    if (candidate == root) return true;
    return candidate.size() > root.size() && candidate.compare(0, root.size(), root) == 0 &&
           candidate[root.size()] == '/';
}

}  // namespace

namespace qxhost {

std::string file_root() {
    Root &r = root_state();
    std::lock_guard<qxhost::HostMutex> lk(r.mu);
    if (r.path.empty()) {
        const char *setting = std::getenv("QX_FILE_ROOT");
        r.path = establish(setting && *setting ? setting : "controller_fs");
    }
    return r.path;
}

void set_file_root(const std::string &host_directory) {
    Root &r = root_state();
    std::lock_guard<qxhost::HostMutex> lk(r.mu);
    r.path = establish(host_directory);
}

bool lock_file_root(std::string &why) {
    const std::string root = file_root();
    // The lock lies on the directory itself (no file is added to the controller's
    // file system); it goes with the process, however that ends.
    static int held = -1;
    if (held >= 0) return true;
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open the controller's file root " + root + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        why = error == EWOULDBLOCK ? "the controller's file root " + root +
                                         " is in use by another controller (its save files and logs are there); "
                                         "give this one another QX_FILE_ROOT or stop the other"
                                   : "cannot lock the controller's file root " + root + ": " + std::strerror(error);
        return false;
    }
    held = fd;
    return true;
}

bool map_path(const char *controller_path, std::string &host_path) {
    if (!controller_path || (controller_path[0] != '/' && controller_path[0] != '\\')) return false;
    std::vector<std::string> parts;
    std::string part;
    for (const char *c = controller_path;; ++c) {
        if (*c == '/' || *c == '\\' || *c == '\0') {
            if (part == "..") return false;
            if (!part.empty() && part != ".") parts.push_back(part);
            part.clear();
            if (*c == '\0') break;
        } else {
            part += *c;
        }
    }
    const std::string root = file_root();
    std::string out = root;
    for (const auto &p : parts) out += "/" + p;

    // The deepest part that exists must resolve inside the root.
    std::error_code ec;
    fs::path probe = out;
    while (!fs::exists(fs::symlink_status(probe, ec)) && probe.has_parent_path() &&
           probe != probe.parent_path()) {
        probe = probe.parent_path();
    }
    fs::path resolved = fs::canonical(probe, ec);
    if (ec) {
        // A dangling symbolic link, or nothing of the path exists.
        if (fs::is_symlink(fs::symlink_status(probe, ec))) return false;
        resolved = probe;
    }
    if (!inside(root, resolved.string())) return false;
    host_path = out;
    return true;
}

namespace {

struct SyncHook {
    std::mutex mu;
    DirectorySyncHook hook = nullptr;
    void *context = nullptr;
};

SyncHook &sync_hook() {
    static SyncHook *h = new SyncHook;
    return *h;
}

}  // namespace

bool sync_directory_of(const std::string &host_path) {
    const std::string directory = fs::path(host_path).parent_path().string();
    bool synced = false;
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        synced = ::fsync(fd) == 0;
        ::close(fd);
    }
    DirectorySyncHook hook = nullptr;
    void *context = nullptr;
    {
        SyncHook &h = sync_hook();
        std::lock_guard<std::mutex> lk(h.mu);
        hook = h.hook;
        context = h.context;
    }
    if (hook != nullptr) hook(directory, synced, context);
    return synced;
}

void set_directory_sync_hook(DirectorySyncHook hook, void *context) {
    SyncHook &h = sync_hook();
    std::lock_guard<std::mutex> lk(h.mu);
    h.hook = hook;
    h.context = context;
}

unsigned long long drive_free_bytes() {
    struct statvfs st {};
    if (statvfs(file_root().c_str(), &st) != 0) return 0;
    return static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
}

}  // namespace qxhost
