// Runs the built coder (or another program) as a child process in a fresh temporary
// directory, with given arguments and standard input, and captures what it prints.
#pragma once

#include <map>
#include <string>
#include <vector>

struct run_result {
    int exit_code = -1;     // exit code, or 128 + signal
    std::string output;     // standard output and standard error, interleaved
};

class work_dir {
public:
    work_dir();
    ~work_dir();
    work_dir(const work_dir&) = delete;
    work_dir& operator=(const work_dir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const;
    void write(const std::string& name, const std::string& content) const;
    bool exists(const std::string& name) const;
    std::string read(const std::string& name) const;
    std::vector<std::string> list() const;

private:
    std::string path_;
};

// The coder program of this build tree.
const std::string& coder_path();

// In a child process after fork, its standard streams set: goes to `dir`, adds the
// environment entries and executes `program` with `args` (exit code 126 or 127 when
// it cannot).
[[noreturn]] void exec_in(const std::string& program, const std::vector<std::string>& args, const work_dir& dir,
                          const std::vector<std::string>& env);

// Runs `program` with `args` in `dir`; `input` is written to its standard input,
// which is then closed. Extra environment entries ("NAME=value") may be given.
run_result run_program(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                       const work_dir& dir, const std::vector<std::string>& env = {});
run_result run_coder(const std::vector<std::string>& args, const std::string& input, const work_dir& dir,
                     const std::vector<std::string>& env = {});
// Runs `program` like run_program, with its standard output and its standard error
// read apart (standard input is closed at once).
struct split_result {
    int exit_code = -1;   // exit code, or 128 + signal
    std::string out;      // standard output
    std::string err;      // standard error
};
split_result run_program_split(const std::string& program, const std::vector<std::string>& args,
                               const work_dir& dir, const std::vector<std::string>& env = {});
// The exit code of a coder run whose build failed (every run of run_coder_without_build
// that reaches the build).
constexpr int k_build_failed = 5;

// Runs coder like run_coder, but from an installed tree of its own without compilers
// or simulation tools: coder writes every generated file as in a full run, and its
// build step then fails at once (k_build_failed). The files of the run, which a failed
// build keeps in the run's folder with CODER_KEEP_FAILED_RUN=1, are then put into `dir`
// (take_kept_files). For tests that read only the generated files, since the build
// takes most of a run.
void take_kept_files(const work_dir& dir);
// The folder that a failed run of coder kept in `dir` (its name in `dir`), or empty
// when there is none.
std::string kept_folder(const work_dir& dir);
// The text of the file `name` of coder's last run in `dir`: from the folder a failed
// run kept (its log and listing, or every file with CODER_KEEP_FAILED_RUN=1), else from
// `dir` itself.
std::string run_file(const work_dir& dir, const std::string& name);
run_result run_coder_without_build(const std::vector<std::string>& args, const std::string& input,
                                   const work_dir& dir, const std::vector<std::string>& env = {});
// Runs coder like run_coder, but its standard input stays open after `input` (a pipe
// that nobody closes, as a scripted build may give it), and it is killed when it has
// not ended after `timeout_s` seconds (exit code 128 + SIGKILL, and `timed_out`).
struct open_input_result {
    run_result run;
    bool timed_out = false;
};
open_input_result run_coder_open_input(const std::vector<std::string>& args, const std::string& input,
                                       const work_dir& dir, const std::vector<std::string>& env, int timeout_s);

// A program that runs beside the test: its output is read as it comes, so the test
// can wait for a line that the program prints when it is ready, talk to it, and
// then collect its end. Standard input is closed; a program still running when
// the object goes is killed.
class live_program {
public:
    live_program(const std::string& program, const std::vector<std::string>& args, const work_dir& dir,
                 const std::vector<std::string>& env = {});
    ~live_program();
    live_program(const live_program&) = delete;
    live_program& operator=(const live_program&) = delete;

    // True once `text` is in the output; false when the program ended or
    // `timeout_ms` passed first.
    bool wait_for(const std::string& text, int timeout_ms);
    // The rest of the first line that begins with `prefix`, once the whole line
    // is printed; empty when the program ended or `timeout_ms` passed first.
    std::string line_after(const std::string& prefix, int timeout_ms);
    // What it printed so far.
    const std::string& output() const { return output_; }
    // Waits for the end (the program is killed after `timeout_s` seconds):
    // its exit code and whole output.
    run_result finish(int timeout_s);

private:
    bool read_some(int timeout_ms);   // false at the end of the output
    int pid_ = -1;
    int out_fd_ = -1;
    std::string output_;
};

// The compiler stand-in of this build's installed tree.
std::string real_ccppc();
// A private installed tree in `tree` around this build's program and system files, with
// the compiler script `ccppc` (a shell script that may hand its work to real_ccppc());
// its coder is tree.file("root/System/100/coder").
void make_tree(const work_dir& tree, const std::string& ccppc);

// Number of times `needle` occurs in `hay`.
int count_of(const std::string& hay, const std::string& needle);

// The bytes of a file ("" when it cannot be read).
std::string file_text(const std::string& path);
// Every file under `dir`, hidden ones included (relative name -> content).
std::map<std::string, std::string> files_under(const std::string& dir);
