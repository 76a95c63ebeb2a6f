#include "platform_flags.h"

platform_flags_t platform_flags;

namespace {
void set_platform(type_platform platform) {
    switch (platform) {
        case type_platform::calvex:
            platform_flags.cpu_5200_family = 1;
            platform_flags.nt_cpu = 0;
            platform_flags.cpu_kind = 2;
            platform_flags.cpu_count += 1;
            break;
        case type_platform::orvant_ii:
            platform_flags.orvant_ii_platform = 1;
            platform_flags.cpu_count += 1;
            break;
        case type_platform::multi_cpu_log: platform_flags.data_log_m_present = 1; break;
        case type_platform::none: break;
    }
}
}  // namespace

void detect_platform(const template_rec* tpl) { set_platform(template_properties(tpl).platform); }

void detect_platform(const std::string& template_name) { set_platform(type_properties(template_name.c_str()).platform); }

void reset_platform_flags() { platform_flags = platform_flags_t{}; }
