// Host layer: the only place where coder talks to the operating system.
// Console, child processes, files and directories, environment, temporary
// names and the host version all go through these routines.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Console output (standard output, flushed) and line input (standard input).
void host_write(const std::string& text);
// Console output of errors and warnings: standard error. Standard output is flushed
// first, so that the two streams keep their order where they share one file.
void host_write_error(const std::string& text);
// Reads one line without its line end. Returns false at end of input
// (the line is then empty), so a prompt at end of input reads as an empty answer.
bool host_read_line(std::string& line);
// Reads one line like host_read_line, but only from what standard input already
// holds: when a whole line (or the end of input) is not there yet, it does not
// wait and gives input_would_wait.
enum input_now { input_line, input_end, input_would_wait };
input_now host_read_line_now(std::string& line);

// Ends the process with the given exit code after flushing the console.
[[noreturn]] void host_exit(int code);
// For fuzz targets: while a trap is set, host_exit calls it with the exit code
// instead of ending the process. The trap must not return (it throws).
void host_set_exit_trap(void (*trap)(int code));

// Runs a program with an argument vector (argv[0] is the program path; no shell
// is involved). Waits for it and returns its exit code, 128 + signal number when
// it was killed by a signal, or -1 when it could not be started.
int host_run(const std::vector<std::string>& argv);
// For a signal handler (async-signal-safe): sends `sig` to the program that host_run
// waits for, if there is one, and waits for its end (at most two seconds, then it is
// killed).
void host_stop_running_program(int sig);
// Whether a process of this id exists on the host.
bool host_process_exists(long pid);
// Starts a program like host_run without waiting for it. Returns 0 when it was
// started, -1 otherwise. Children started this way are reaped once they have ended.
int host_start(const std::vector<std::string>& argv);

// Files and directories.
char host_path_separator();
std::string host_path_join(const std::string& dir, const std::string& name);
bool host_file_exists(const std::string& path);
bool host_is_directory(const std::string& path);
bool host_make_directory(const std::string& path);   // true when it exists afterwards
bool host_remove_file(const std::string& path);
// rename(2): replaces `to` in one step; false (with nothing changed) when it fails.
bool host_rename(const std::string& from, const std::string& to);
// Makes `path` a symbolic link to `target`.
bool host_make_symlink(const std::string& target, const std::string& path);
// Whether `path` itself (not what it points to) is a symbolic link.
bool host_is_symlink(const std::string& path);
// Whether `path` itself is a directory (a symbolic link to one is not).
bool host_is_real_directory(const std::string& path);
// Changes the working directory.
bool host_change_directory(const std::string& path);
// Writes `content` into a new file `path` (replacing one of that name), flushes it to
// the disk and then makes its directory entry durable; false when any step fails.
bool host_write_file_synced(const std::string& path, const std::string& content);
// Makes the entries of a directory durable (fsync); false when it cannot.
bool host_sync_directory(const std::string& dir);
bool host_read_file(const std::string& path, std::string& content);
// Opens a file for reading only when it is a regular file (never a device, pipe or
// directory, so a read always comes to an end); the check and the open see the
// same file. Null with `not_regular` set when it is something else, null with it
// clear when it cannot be opened.
FILE* host_open_regular_file(const std::string& path, bool& not_regular);
// Names (not paths) of the entries of a directory, without "." and "..", sorted.
std::vector<std::string> host_list_directory(const std::string& dir);
// Removes a directory and everything below it (or the file of that name); never
// follows symbolic links.
void host_remove_tree(const std::string& dir);
// The same with system calls only, for a signal handler (async-signal-safe).
void host_remove_tree_now(const char* path);
// The absolute path of the running program, or empty when it cannot be found.
std::string host_program_path();
// The current working directory, or empty when it cannot be read.
std::string host_current_directory();
// The directory part of a path (everything before the last separator), or "."
std::string host_dirname(const std::string& path);

// Environment.
bool host_get_env(const std::string& name, std::string& value);
bool host_set_env(const std::string& name, const std::string& value);
bool host_unset_env(const std::string& name);

// Creates a new private directory (mode 0700) with a unique, unpredictable name
// under the temporary directory of the environment (TMPDIR, else /tmp).
// Returns its path, or empty on failure.
std::string host_make_private_dir(const std::string& prefix);
// The same inside the directory `dir`: `dir`/`prefix` followed by six random characters.
std::string host_make_private_dir_in(const std::string& dir, const std::string& prefix);

// Local time.
long long host_time_now();   // seconds since the epoch
void host_sleep_ms(int milliseconds);

// The Windows version of the host as major and minor number. False when the host
// is not Windows: this host layer runs on POSIX systems, whose kernel release is no
// Windows version, so it always gives false.
bool host_windows_version(int& major, int& minor);
