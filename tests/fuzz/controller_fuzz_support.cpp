/*
 * Writes a fuzz input beneath the file root it gives the host layer; the first call sets up
 * directory and console, later ones reuse them.
 */
#include "controller_fuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "vxhost.h"

namespace {
void discard(const char *, std::size_t, void *) {}

// The run's own directory, removed when the program ends.
std::string g_made;
void remove_made() {
    std::error_code ignored;
    if (!g_made.empty()) std::filesystem::remove_all(g_made, ignored);
}

const std::string &app_dir() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "qxfuzz-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        // mkdtemp replaces the X's in place, so it needs a writable buffer with its own
        // terminator.
        buffer.push_back('\0');
        const char *made = mkdtemp(buffer.data());
        if (made != nullptr) {
            g_made = made;
            // Registered after g_made is constructed, so it runs before that string is destroyed.
            std::atexit(remove_made);
        }
        // If mkdtemp fails the root is ./root, and g_made stays empty so nothing is removed at
        // exit.
        const std::string root = std::string(made ? made : ".") + "/root";
        qxhost::set_file_root(root);
        qxhost::console_set_sink(&discard, nullptr);
        const std::string d = root + "/HD1/Brennick/Applications";
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}
}  // namespace

void controller_fuzz_file(const std::string &name, const uint8_t *data, size_t size) {
    // Opening truncates the previous input; the temporary stream closes at the end of this
    // statement, so the bytes are flushed before returning.
    std::ofstream(app_dir() + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}
