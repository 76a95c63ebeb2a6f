// Child processes, the compile step and file services of the build steps.
#pragma once

#include <string>
#include <vector>

// The system-files directory of the installed tree, found by the build of the module.
extern std::string system_files_dir;
// Set by the build of the module when the host is not one the cross compiler supports.
extern unsigned char host_os_unsupported;

// Starts a program given as an argument vector (argv[0] is the program; no shell
// is involved, so no argument can change what runs). A bare program name is looked
// up first in the directory of the running program, then on the search path.
// With `wait` set it waits without a time limit and returns the exit code; without
// it returns 0 once the program has started. -1 when it cannot be started.
int run_command(const std::vector<std::string>& argv, bool wait);

// Compiles one generated file: prints its progress line, runs `prefix` with the
// file name appended and stores the exit code in `code`. On a failure prints the
// report (with the host advice when the build found an unsupported host) and
// "Cancelling build"; returns true on success.
bool compile_one_file(const std::vector<std::string>& prefix, const std::string& file_name, int& code);

// Prints `message` and "\nCancelling build\n"; returns `code`.
int print_cancel_build(const std::string& message, int code);

// Deletes every file of `dir` (ending with the path separator, or empty for the
// working directory) whose name matches `pattern` ('*', '?' and brackets as in
// shell patterns; a backslash quotes the next character). Errors are ignored. While
// the run's files are staged, the files of the application's directory that match go
// only when the new set replaces the previous build (queue_output_removal).
void delete_files(const std::string& dir, const std::string& pattern);
// `name` as a pattern that matches only itself.
std::string literal_pattern(const std::string& name);

// The path cut `count` times at its last separator (the separator and what follows
// go); a path without a separator left stays as it is.
std::string cut_path(const std::string& path, int count, char separator);
std::string cut_path(const std::string& path, int count);

// 1 when the host's version number is at most 6 in its major and at most 1 in its
// minor part (the pair a cross compiler of this tool chain was released for), else 0.
// A host whose Windows version cannot be read (a host that is not Windows)
// counts as 0.0, so it passes.
int windows_version_ok();
int version_pair_ok(int major, int minor);
