#include "platform_flags.h"

platform_flags_t platform_flags;

void detect_platform(const std::string& template_name) {
    if (template_name == "CPU_RZ5200") {
        platform_flags.cpu_5200_family = 1;
        platform_flags.nt_cpu = 0;
        platform_flags.cpu_kind = 2;
        platform_flags.cpu_count += 1;
    } else if (template_name == "ORVANT_II") {
        platform_flags.orvant_ii_platform = 1;
        platform_flags.cpu_count += 1;
    } else if (template_name == "DATA_LOG_M") {
        platform_flags.data_log_m_present = 1;
    }
}

void reset_platform_flags() { platform_flags = platform_flags_t{}; }
