/*
 * Turns the fields of the system block into run-wide settings and writes matching global
 * declarations into the generated program. process_sys_info settles the time stamp first, then
 * ends the run when there is no block to read; otherwise it claims the block, gives the rate
 * groups their frame counts and reads the settings by field position. The small field helpers
 * treat a position past the end of the array as an empty text, so a short block needs no special
 * handling. Settings that cannot be accepted end the run with exit code 2.
 */
#include "sys_info.h"

#include <climits>
#include <cmath>

#include "blocktree.h"
#include "family_hooks.h"
#include "codeutil.h"
#include "console.h"
#include "outfiles.h"
#include "passes.h"
#include "platform/host.h"
#include "platform_flags.h"
#include "rategroups.h"
#include "realconst.h"
#include "template_fields.h"
#include "settings.h"

std::string run_time_stamp;
int sys_security_levels[sec_level_count] = {};
int blocks_per_function = 0;
double real_init_value = 0.0;
int flash_opt = 0;
std::string control_id_text;

namespace {
// Text of the field at `pos`, or an empty text when the array is shorter.
const std::string& field_text(const std::vector<field_rec>& fields, int pos) {
    // Static because the function returns a reference: the empty text for a short array has to
    // outlive the call.
    static const std::string none;
    return pos < static_cast<int>(fields.size()) ? fields[pos].value : none;
}

double field_number(const std::vector<field_rec>& fields, int pos) { return rc_value(field_text(fields, pos)); }

// The number cut toward zero; out-of-range values stop at the int limits.
int field_int(const std::vector<field_rec>& fields, int pos) {
    const double v = std::trunc(field_number(fields, pos));
    // NaN would fail both limit tests, and casting it to int is undefined, so it becomes 0 first.
    // Of the other values, 2.9 gives 2, -2.9 gives -2 and 3e9 gives INT_MAX.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

bool field_connected(const std::vector<field_rec>& fields, int pos) {
    return pos < static_cast<int>(fields.size()) && fields[pos].producer != nullptr;
}

void set_run_time_stamp(const char* date_text) {
    // The clock's stamp stays in force unless autorun mode is on and a date text was given.
    run_time_stamp = make_time_stamp(run_clock_now());
    if (!autorun_mode || date_text == nullptr) return;
    // The cut comes before the check, so only the first 28 characters have to be printable.
    const std::string given = std::string(date_text).substr(0, k_run_time_stamp_max);
    if (!time_stamp_text_ok(given)) {
        con_error("\n\n\n\n");
        con_error("ERROR:  The RMS_DATE= text may hold only printable characters (codes 32 to 126).\n");
        con_error("\n\n\n\n");
        coder_exit(2);
    }
    run_time_stamp = given;
}

void set_rategroup_frames() {
    int frames = 1;
    // The count doubles as the index falls: group 8 gets 1 frame, 7 gets 2, 6 gets 4, down to 32
    // for group 3.
    for (int rg = 8; rg >= 3; --rg, frames *= 2) {
        rategroup_table[rg].frame_count = frames;
        rategroup_table[rg].cpu_affinity = 0;
    }
}
}  // namespace

bool time_stamp_text_ok(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

std::string time_stamp_file_text(const std::string& stamp) {
    std::string out = stamp;
    for (char& c : out)
        if (c == host_path_separator()) c = '-';
    return out;
}

void read_sys_info_security(const std::vector<field_rec>& fields) {
    static const int platform_defaults[sec_level_count] = {4, 7, 2, 1, 7, 11};
    for (int i = 0; i < sec_level_count; ++i) {
        // The default goes in first and a non-empty field then replaces it, so an entered 0 counts
        // as a level while an empty field keeps the default.
        sys_security_levels[i] = platform_flags.cpu_count != 0 ? platform_defaults[i] : 0;
        // Relies on the six level fields standing next to each other in the order of the sec_
        // enum.
        const int pos = fld::SYS_INFO::RD_SEC + i;
        if (!field_text(fields, pos).empty()) sys_security_levels[i] = field_int(fields, pos);
    }
}

void process_sys_info(block_rec* sys_info, const char* rms_date) {
    output_streams_t& o = output_streams;
    set_run_time_stamp(rms_date);

    if (sys_info == nullptr) {
        // Without the block there is nothing to take the settings from.
        con_error("ERROR - Cannot find SYS_INFO Block");
        coder_exit(2);
    }
    claim_block(sys_info);
    const std::vector<field_rec>& fields = sys_info->fields;

    set_rategroup_frames();
    emit(o.tmp_hdr, "extern int _CPUAffinity[];\n");
    emit(o.tmp_ram, "int _CPUAffinity[%d] = {0,0,0,0,0,0,0,0,0};\n", 10);

    if (simulate_mode) family_open_simulation_files();
    blocks_per_function = field_int(fields, fld::SYS_INFO::BLK_CNT);
    emit(o.tmp_ram, "int FT_UNIT;\n");
    emit(o.tmp_hdr, "extern int FT_UNIT;\n");
    if (!simulate_mode) emit(o.tmp_hdr, "extern int _errno;\n");

    read_sys_info_security(fields);

    emit(o.tmp_ram, "int debug_tunable_enable;\n");
    emit(o.tmp_hdr, "extern int debug_tunable_enable;\n");
    emit(o.tmp_ram, "int ServPort0Sel;\n");
    emit(o.tmp_ram, "int conf_enable;\n");
    emit(o.tmp_hdr, "extern int ServPort0Sel;\n");
    emit(o.tmp_hdr, "extern int conf_enable;\n");

    real_init_value = field_number(fields, fld::SYS_INFO::I_VAL);

    if (field_number(fields, fld::SYS_INFO::RAM_OPT) != 0.0) {
        con_error("\n\n\n\n");
        con_error("ERROR:  RAM Optimizations (\"RAM_OPT\") not allowed for this CPU\n");
        coder_exit(2);
    }

    flash_opt = field_int(fields, fld::SYS_INFO::FLASH_OPT);

    // In a simulation, a CTRL_ID with a producer becomes two quote characters, an empty C string
    // literal, instead of the field's own text.
    if (field_connected(fields, fld::SYS_INFO::CTRL_ID) && simulate_mode)
        control_id_text = "\"\"";
    else
        control_id_text = field_text(fields, fld::SYS_INFO::CTRL_ID);
}

void reset_sys_info() {
    run_time_stamp.clear();
    for (int& level : sys_security_levels) level = 0;
    blocks_per_function = 0;
    real_init_value = 0.0;
    flash_opt = 0;
    control_id_text.clear();
}
