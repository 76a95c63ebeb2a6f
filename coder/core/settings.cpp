/*
 * Holds the run-wide settings and the two routines that can end a run at the console. Both
 * coder_exit and a refused continue_prompt discard the staged output before host_exit, and
 * autorun_mode decides whether they wait for input.
 */
#include "settings.h"

#include "console.h"
#include "outfiles.h"
#include "platform/host.h"

std::string app_base_name;
std::string program_path;
const double system_revision = 1.0;
std::string coder_version_text;
unsigned char autorun_mode = 0;
unsigned char simulate_mode = 0;
bool rms_date_given = false;
std::string rms_date_text;
std::string platform_name;
double base_tick_ms = 0.0;
std::string run_date_text;
std::string run_time_text;
unsigned char ll_values_present = 0;
const char* const coder_build_suffix = "3";
const char* const os_version_text = "6.9";

void coder_exit(int code) {
    if (code != 0) con_error("\n\n\nERROR:  Vorev Error Exit Number = %d\n\n", code);
    // A run that ends before its files are put in place leaves the previous ones whole
    // (and says where it kept its own, if it kept any).
    discard_output_staging();
    if (autorun_mode) {
        con_printf("\n\nCoder Completed.\n\n");
    } else {
        con_printf("\n\nCoder Completed, Push \"ENTER\" to continue...");
        std::string line;
        host_read_line(line);
    }
    host_exit(code);
}

void continue_prompt() {
    con_printf("\nType Y to continue coding application program,\n");
    con_printf("       press any other key to terminate Vorev.\n\n");
    // Under AUTORUN the question is not put to anyone: it counts as a refusal and ends the run
    // with code 4, where a typed refusal gives 3.
    if (autorun_mode) coder_exit(4);
    std::string line;
    host_read_line(line);
    // Only the first character counts, so "yes" continues, while an empty line or a leading space
    // stops the run.
    if (!line.empty() && (line[0] == 'y' || line[0] == 'Y')) {
        con_printf("Vorev Continuing .........\n");
        return;
    }
    discard_output_staging();
    host_exit(3);
}
