/*
 * Runs the programs of a build and clears its files. compile_one_file appends a file name to a
 * prepared command and passes it to run_command, which first settles where a bare program name is
 * found; a nonzero code ends in print_cancel_build. delete_files works by pattern, and
 * literal_pattern lets a caller give it one exact name.
 */
#include "child_process.h"

#include <fnmatch.h>

#include "console.h"
#include "staging.h"
#include "platform/host.h"

std::string system_files_dir;
unsigned char host_os_unsupported = 0;

namespace {
// The longest path a file service accepts, as on the original host.
constexpr size_t k_max_path = 259;

std::vector<std::string> resolve_program(const std::vector<std::string>& argv) {
    std::vector<std::string> resolved = argv;
    const std::string& program = argv.front();
    // A name that holds a separator already says where the program is, so it is used unchanged.
    if (program.find(host_path_separator()) != std::string::npos) return resolved;
    std::string self = host_program_path();
    if (self.empty()) return resolved;
    std::string beside = host_path_join(host_dirname(self), program);
    // A directory of the same name must not hide the real program; without a match the bare name
    // stays, for the search path.
    if (host_file_exists(beside) && !host_is_directory(beside)) resolved.front() = beside;
    return resolved;
}
}  // namespace

int run_command(const std::vector<std::string>& argv, bool wait) {
    if (argv.empty() || argv.front().empty()) return -1;
    std::vector<std::string> resolved = resolve_program(argv);
    if (!wait) return host_start(resolved);
    return host_run(resolved);
}

int print_cancel_build(const std::string& message, int code) {
    con_error("%s", message.c_str());
    con_error("\nCancelling build\n");
    return code;
}

bool compile_one_file(const std::vector<std::string>& prefix, const std::string& file_name, int& code) {
    con_printf("Compiling  - %s -\n", file_name.c_str());
    std::vector<std::string> argv = prefix;
    argv.push_back(file_name);
    code = run_command(argv, true);
    if (code == 0) return true;
    if (host_os_unsupported) {
        con_error("\n====================================================\n");
        con_error("\nPLEASE NOTE:\nYou are building with GNU 4.1.2 on a Windows version which is not an offically "
                  "supported Host OS for GNU 4.1.2.");
        con_error(" If you are running into \"CC1.exe: Out of Memory allocating\" compiler error, it could be a "
                  "result of incompatibility between GNU 4.1.2 and your Host OS\n");
        con_error("\nPlease try one of the following Methods to avoid any compatibility related build issues:\n");
        con_error(" 1. Try running Vorev.exe in windows 7 compatibility mode by selecting \"Windows 7\" in "
                  "%s%ccoder.exe->right click->Properties->Compatibility->Compatibility Mode.\n",
                  system_files_dir.c_str(), host_path_separator());
        con_error(" 2. Use Windows 7 to compile this application\n");
        con_error("\n====================================================\n");
    }
    // The returned code is not needed here, because the caller already has it through the
    // reference.
    print_cancel_build(format_text("Error compiling %s: %d", file_name.c_str(), code), code);
    return false;
}

void delete_files(const std::string& dir, const std::string& pattern) {
    if (dir.size() + pattern.size() > k_max_path) return;
    // While the run's files are staged, the previous build's files go when the new set
    // replaces them.
    if (queue_output_removal(dir, pattern)) return;
    // The empty name stands for the working directory, but only the listing needs "."; the paths
    // below are still built from dir.
    const std::string listed = dir.empty() ? std::string(".") : dir;
    for (const std::string& name : host_list_directory(listed)) {
        // With flags 0 a backslash quotes the next character, which literal_pattern depends on,
        // and a wildcard also matches a leading period.
        if (::fnmatch(pattern.c_str(), name.c_str(), 0) != 0) continue;
        if (dir.size() + name.size() > k_max_path) continue;
        // Nothing is put between the two parts, so dir must bring its own trailing separator.
        std::string path = dir + name;
        if (host_is_directory(path)) continue;
        host_remove_file(path);
    }
}

std::string literal_pattern(const std::string& name) {
    std::string out;
    for (char c : name) {
        // The backslash is quoted too, or it would quote whatever follows it. For example, a[1].c
        // becomes a\[1\].c.
        if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string cut_path(const std::string& path, int count, char separator) {
    std::string out = path;
    for (int i = 0; i < count; ++i) {
        // Each round searches what the last one left: "/a/b/c" cut twice with '/' gives "/a/b",
        // then "/a". A third cut leaves an empty string.
        size_t pos = out.rfind(separator);
        if (pos == std::string::npos) break;
        out.resize(pos);
    }
    return out;
}

std::string cut_path(const std::string& path, int count) { return cut_path(path, count, host_path_separator()); }
