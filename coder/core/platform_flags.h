// Platform flags: facts about target platform, CPU and options that every generator tests.
#pragma once

#include <string>

#include "template_lib.h"

struct platform_flags_t {
    unsigned char cpu_5200_family = 0;
    int cpu_kind = 0;
    int cpu_count = 0;
    unsigned char orvant_ii_platform = 0;
    unsigned char nt_cpu = 0;
    int data_log_m_present = 0;
};

extern platform_flags_t platform_flags;

// Called by the reader for every block record with its template: a type with a
// platform line sets its flags.
void detect_platform(const template_rec* tpl);
// The same for the template of that name (none: nothing is set).
void detect_platform(const std::string& template_name);
// Back to program start; for tests.
void reset_platform_flags();
