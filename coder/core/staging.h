// The staging of a run: every file of the run is written, compiled and linked in a
// hidden folder of its own beside the application, and the new set replaces the
// previous build's only once the module is linked. A run that is refused, fails, or is
// stopped at any moment leaves the previous build whole.
//
// The folder is ".coder-run.<pid>.XXXXXX" (mkdtemp, mode 0700) in the working
// directory. From begin_output_staging on, output_path gives the path in the folder
// for an output file's name, remove_output_file and queue_output_removal note a file
// (or a pattern of names) of the previous build that goes when the new set is put in
// place, and the build works inside the folder (enter_build_folder). Then
// commit_output_staging puts the set in place:
//   1. the journal ".coder-swap" is written into the folder and synced: the concrete
//      names to remove, and every file to move with its final name;
//   2. the removals (the previous module first among them, so that no half-replaced set
//      has a module that runs);
//   3. every file moves to its final name with rename(2), the files named by
//      put_in_place_last (the module, then its digest) at the end;
//   4. the folder goes.
// A kill during 2 or 3 (SIGKILL, a power loss) leaves the folder with its journal: the
// folder then holds some new files and the old ones the journal has not reached, and no
// module that a host controller takes (it is missing, or has no digest that matches).
// The next run of coder in the directory finishes that swap before anything else.
// A folder without a journal, left by a run that was killed before its swap or kept for a
// look, is removed by the next run. A folder whose run still goes on is left alone.
//
// Outside that span (no begin_output_staging, as in the unit tests) output_path gives
// the name itself and the removals happen at once.
#pragma once

#include <string>
#include <vector>

void begin_output_staging();
std::string output_path(const std::string& name);
void remove_output_file(const std::string& name);
// delete_files of the previous build while the run is staged: `dir` (ending with the
// separator, or empty) and `pattern` as delete_files takes them, relative to the
// application's directory. False (nothing noted) when no run is staged.
bool queue_output_removal(const std::string& dir, const std::string& pattern);
// The build's working directory: the folder of the run (a no-op without staging).
// False, with the error printed, when it cannot be entered.
bool enter_build_folder();
// A file of the application's directory as the build names it from its working
// directory (the user's C sources and objects, the model archives).
std::string application_file(const std::string& name);
// The application's directory (the working directory where the run began).
std::string application_directory();
// The final names that move last, in the order of the calls (the module, its digest).
void put_in_place_last(const std::string& name);
// Puts the staged set in place (see above). False when it could not: the error is
// printed, and the folder (with the journal when the swap had begun) says what is left.
bool commit_output_staging();
// The end of a run that does not put its set in place (coder_exit calls it): the
// folder goes, unless the setting CODER_KEEP_FAILED_RUN=1 keeps it, or keep_on_failure
// named files of it; the folder then stays, and its path is printed on standard error.
// SIGINT, SIGTERM and SIGHUP stop the running tool, remove the folder and end the
// process by the signal.
void discard_output_staging();
// Files that a failed run still keeps in its folder from now on (the logs that tell
// where and why it stopped); the others go as before. A stop by a signal keeps none.
void keep_on_failure(const std::vector<std::string>& names);
