// The run-wide settings of one coder run: the application's base name, the switches
// of the command line, the platform and base tick, the version texts; and the one
// exit routine, which the AUTORUN switch governs.
#pragma once

#include <string>

extern std::string app_base_name;
extern std::string program_path;
extern const double system_revision;
extern std::string coder_version_text;
extern unsigned char autorun_mode;
extern unsigned char simulate_mode;
extern bool rms_date_given;
extern std::string rms_date_text;
extern std::string platform_name;
extern double base_tick_ms;
extern std::string run_date_text;
extern std::string run_time_text;
extern unsigned char ll_values_present;

// The build suffix of the version texts.
extern const char* const coder_build_suffix;
// The operating-system version text of the controllers outside the 5200 family,
// which coder gives where the controller's own text is not at hand.
extern const char* const os_version_text;

// The exit code of a run whose build failed: a compile or a link, the tool chain, or
// putting the built set in place. The command line's rules fix 0 to 4 and 255 and leave
// the build's result to the build; this one code stands for every failure of it.
constexpr int k_exit_build_failed = 5;

// Ends the run: prints the exit-code line for a non-zero code and the completion
// line, waits for ENTER unless AUTORUN, and exits with the code.
[[noreturn]] void coder_exit(int code);
// The continue-or-stop question after a warning.
void continue_prompt();
