// RTC: the calendar outputs, the set requests and the stopped-clock watchdog.
//
// A simulation build reads the clock with get_time on every pass. Otherwise the block
// reads it in its rate group: the MPC5200-family boards (CPU kind 2) with get_time
// and set_zone, passing values to the set routines; the other boards with read_rtc,
// passing addresses, after the clock chip's start-up in init_blks. The clock process
// of the CPUs that read the clock apart from the rate group, the voted and redundant
// forms and daylight saving belong to platforms that no application here selects.
#include <string>

#include "blocks/blk_control.h"
#include "blocks/blk_special.h"
#include "blocks/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/vorev.h"

namespace {
constexpr int k_enable = 1, k_years = 2, k_months = 3, k_days = 4, k_dow = 5, k_hours = 6, k_minutes = 7,
              k_seconds = 8, k_fsecs = 9, k_tod = 10, k_rst = 11, k_fault = 12, k_rst_temp = 13, k_zone = 15,
              k_set_year = 16, k_year_temp = 23, k_year_in = 30, k_month_in = 31, k_day_in = 32, k_dow_in = 33,
              k_hour_in = 34, k_min_in = 35, k_sec_in = 36;

const char* t(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// The seven single-part requests in order: request, edge memory (at fixed distances)
// and the value the request sets.
constexpr int k_request_count = 7;
constexpr int k_value_of[k_request_count] = {k_year_in, k_month_in, k_day_in, k_dow_in, k_hour_in, k_min_in, k_sec_in};

// The call of request r: by value on the MPC5200 family, by address elsewhere.
void set_call(FILE* o, block_rec& b, int r, const char* indent, bool by_value) {
    static const char* const k_names[k_request_count] = {"set_years", "set_months", "set_days", "set_dow",
                                                         "set_hours", "set_minutes", "set_seconds"};
    if (by_value) {
        emit(o, "%s%s(%s);\n", indent, k_names[r], t(b, k_value_of[r]));
    } else if (r == 1) {
        emit(o, "%sset_months(&%s,&%s,&%s);\n", indent, t(b, k_month_in), t(b, k_day_in), t(b, k_year_in));
    } else if (r == 2) {
        emit(o, "%sset_days(&%s,&%s,&%s);\n", indent, t(b, k_day_in), t(b, k_month_in), t(b, k_year_in));
    } else {
        emit(o, "%s%s(&%s);\n", indent, k_names[r], t(b, k_value_of[r]));
    }
}

void all_set_calls(FILE* o, block_rec& b, const char* indent) {
    for (int r = 0; r < k_request_count; ++r) set_call(o, b, r, indent, false);
}

// The outputs from id_time; `fraction_div` turns microseconds into F_SECS.
void outputs_from_time(FILE* o, block_rec& b, const char* id) {
    static const struct {
        int pos;
        const char* member;
    } k_rows[] = {{k_years, "year"}, {k_months, "month"}, {k_days, "day"}, {k_dow, "DayOfWeek"},
                  {k_hours, "hour"}, {k_minutes, "min"},  {k_seconds, "sec"}};
    for (const auto& r : k_rows) emit(o, "   %s = %s_time.%s;\n", t(b, r.pos), id, r.member);
    emit(o, "   %s = %s_time.usec / 1000;\n", t(b, k_fsecs), id);
    emit(o, "   %s.sec = tontp(&%s_time);\n", t(b, k_tod), id);
    emit(o, "   %s.Usec = %s_time.usec;\n", t(b, k_tod), id);
}

void forgive_vars(const char* id) {
    emit(output_streams.tmp_rt_v, "int %s_Forgive,%s_LastMs;\n", id, id);
    emit(output_streams.tmp_hdr, "extern int %s_Forgive,%s_LastMs;\n", id, id);
}

// While F_SECS stands still TOD advances by one pass; after 401 such passes FAULT.
void watchdog(FILE* o, block_rec& b, const char* id) {
    const int pass_us = static_cast<int>(base_tick_ms) *
                        rategroup_table[rategrp_index(gen_text(b, 0))].frame_count * 1000;
    emit(o, "   if(%s == %s_LastMs)\n", t(b, k_fsecs), id);
    emit(o, "      {\n");
    emit(o, "      if (%s_Forgive++ > 400)\n", id);
    emit(o, "         %s = TRUE;\n", t(b, k_fault));
    emit(o, "      else\n");
    emit(o, "         %s.Usec += %d;\n", t(b, k_tod), pass_us);
    emit(o, "      if (%s.Usec > 999999)\n", t(b, k_tod));
    emit(o, "         {\n");
    emit(o, "         %s.sec++;\n", t(b, k_tod));
    emit(o, "         %s.Usec-=1000000;\n", t(b, k_tod));
    emit(o, "         }\n");
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      %s_LastMs = %s;\n", id, t(b, k_fsecs));
    emit(o, "      %s_Forgive = 0;\n", id);
    emit(o, "      %s = FALSE;\n", t(b, k_fault));
    emit(o, "      }\n");
}

void simulation_scheme(FILE* o, block_rec& b, const char* id) {
    forgive_vars(id);
    emit(output_streams.tmp_rt_v, "struct hms %s_time;\n", id);
    emit(output_streams.tmp_hdr, "extern struct hms %s_time;\n", id);
    emit(o, "   ti1 = %s;\n", t(b, k_fsecs));
    emit(o, "   get_time(&%s_time);\n", id);
    outputs_from_time(o, b, id);
}

void block_code_scheme(FILE* o, block_rec& b, const char* id) {
    const bool kind2 = platform_flags.cpu_kind == 2;
    FILE* init = output_streams.tmp_init;
    if (!kind2) {
        // The address forms of the set routines need storage behind every new value.
        for (int pos : k_value_of) require_storage(b, pos);
    }
    emit(init, "   rtc_defined = TRUE;\n");
    if (!kind2) {
        // The chip reports in bit 0x40 of its status byte that it must be started.
        emit(init, "   if ((*(unsigned char *)0xe0180003 & 0x40) == 0x40)\n");
        emit(init, "      {\n");
        emit(init, "      init_rtc();\n\n");
        emit(init, "      for (i=0;((*(unsigned char *)0xe0180003)&0x40) == 0x40; i++)\n");
        emit(init, "         {\n");
        emit(init, "         if (i > 30)\n");
        emit(init, "            break;\n");
        emit(init, "         QXOS_SleepMillisec(100);\n");
        emit(init, "         }\n");
        all_set_calls(init, b, "      ");
        emit(init, "      }\n");
    }
    ++init_call_count;

    if (kind2) {
        emit(output_streams.tmp_ram, "\n");
        emit(output_streams.tmp_ram, "struct hms %s_time;\n", id);
        emit(output_streams.tmp_hdr, "extern struct hms %s_time;\n", id);
        forgive_vars(id);
        emit(o, "   set_zone(%s);\n", t(b, k_zone));
        emit(o, "   get_time(&%s_time);\n", id);
        outputs_from_time(o, b, id);
        watchdog(o, b, id);
    } else {
        emit(o, "ti1 = %s;\n", t(b, k_fsecs));
        emit(o, "read_rtc(&%s, &%s, &%s, &%s, &%s, &%s, &%s, &%s);\n", t(b, k_years), t(b, k_months), t(b, k_days),
             t(b, k_hours), t(b, k_minutes), t(b, k_seconds), t(b, k_tod), t(b, k_fsecs));
        emit(o, "if(%s == ti1)\n", t(b, k_fsecs));
        emit(o, "   %s = TRUE;\n", t(b, k_fault));
        emit(o, "else\n");
        emit(o, "   %s = FALSE;\n", t(b, k_fault));
    }

    // Each request runs once per rising edge: its memory is TRUE while it is FALSE.
    for (int r = 0; r < k_request_count; ++r) {
        const char* memory = t(b, k_year_temp + r);
        emit(o, "   if (%s)\n", t(b, k_set_year + r));
        emit(o, "      {\n");
        emit(o, "      if (%s)\n", memory);
        emit(o, "         {\n");
        emit(o, "         %s = FALSE;\n", memory);
        set_call(o, b, r, "         ", kind2);
        emit(o, "         }\n");
        emit(o, "      }\n");
        emit(o, "   else\n");
        emit(o, "      %s = TRUE;\n", memory);
    }

    const char* rst_temp = t(b, k_rst_temp);
    emit(o, "   if (%s)\n", t(b, k_rst));
    emit(o, "      {\n");
    emit(o, "      if (%s)\n", rst_temp);
    emit(o, "         {\n");
    if (kind2) {
        emit(o, "            {\n");
        emit(o, "            %s = FALSE;\n", rst_temp);
        emit(o, "            set_all(%s,%s,%s,%s,%s,%s);\n", t(b, k_year_in), t(b, k_month_in), t(b, k_day_in),
             t(b, k_hour_in), t(b, k_min_in), t(b, k_sec_in));
        emit(o, "            set_dow(%s);\n", t(b, k_dow_in));
        emit(o, "            }\n");
    } else {
        emit(o, "         init_rtc();\n");
        emit(o, "            {\n");
        emit(o, "            %s = FALSE;\n", rst_temp);
        all_set_calls(o, b, "            ");
        emit(o, "            }\n");
    }
    emit(o, "         }\n");
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      %s = TRUE;\n", rst_temp);
    emit(o, "      }\n");
}
}  // namespace

int gen_rtc(block_rec& b) {
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, k_enable);
    if (en == enable_state::suppressed) return 0;
    const char* id = block_cname(b).c_str();
    if (simulate_mode != 0)
        simulation_scheme(o, b, id);
    else
        block_code_scheme(o, b, id);
    end_enable(o, en);
    return 0;
}
