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
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {
const char* t(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// The seven single-part requests in order: request, edge memory (at fixed distances)
// and the value the request sets.
constexpr int k_request_count = 7;
constexpr int k_value_of[k_request_count] = {fld::RTC::YEAR_IN, fld::RTC::MONTH_IN, fld::RTC::DAY_IN, fld::RTC::DOW_IN,
                                             fld::RTC::HOUR_IN, fld::RTC::MIN_IN,   fld::RTC::SEC_IN};

// The call of request r: by value on the MPC5200 family, by address elsewhere.
void set_call(FILE* o, block_rec& b, int r, const char* indent, bool by_value) {
    static const char* const k_names[k_request_count] = {"set_years", "set_months", "set_days", "set_dow",
                                                         "set_hours", "set_minutes", "set_seconds"};
    if (by_value) {
        emit(o, "%s%s(%s);\n", indent, k_names[r], t(b, k_value_of[r]));
    } else if (r == 1) {
        emit(o, "%sset_months(&%s,&%s,&%s);\n", indent, t(b, fld::RTC::MONTH_IN), t(b, fld::RTC::DAY_IN),
             t(b, fld::RTC::YEAR_IN));
    } else if (r == 2) {
        emit(o, "%sset_days(&%s,&%s,&%s);\n", indent, t(b, fld::RTC::DAY_IN), t(b, fld::RTC::MONTH_IN),
             t(b, fld::RTC::YEAR_IN));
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
    } k_rows[] = {{fld::RTC::YEARS, "year"},          {fld::RTC::MONTHS, "month"}, {fld::RTC::DAYS, "day"},
                  {fld::RTC::DAYOFWEEK, "DayOfWeek"}, {fld::RTC::HOURS, "hour"},   {fld::RTC::MINUTES, "min"},
                  {fld::RTC::SECONDS, "sec"}};
    for (const auto& r : k_rows) emit(o, "   %s = %s_time.%s;\n", t(b, r.pos), id, r.member);
    emit(o, "   %s = %s_time.usec / 1000;\n", t(b, fld::RTC::F_SECS), id);
    emit(o, "   %s.sec = tontp(&%s_time);\n", t(b, fld::RTC::TOD), id);
    emit(o, "   %s.Usec = %s_time.usec;\n", t(b, fld::RTC::TOD), id);
}

void forgive_vars(const char* id) {
    emit(output_streams.tmp_rt_v, "int %s_Forgive,%s_LastMs;\n", id, id);
    emit(output_streams.tmp_hdr, "extern int %s_Forgive,%s_LastMs;\n", id, id);
}

// While F_SECS stands still TOD advances by one pass; after 401 such passes FAULT.
void watchdog(FILE* o, block_rec& b, const char* id) {
    const int pass_us = static_cast<int>(base_tick_ms) *
                        rategroup_table[rategrp_index(gen_text(b, fld::RTC::RATEGRP))].frame_count * 1000;
    emit(o, "   if(%s == %s_LastMs)\n", t(b, fld::RTC::F_SECS), id);
    emit(o, "      {\n");
    emit(o, "      if (%s_Forgive++ > 400)\n", id);
    emit(o, "         %s = TRUE;\n", t(b, fld::RTC::FAULT));
    emit(o, "      else\n");
    emit(o, "         %s.Usec += %d;\n", t(b, fld::RTC::TOD), pass_us);
    emit(o, "      if (%s.Usec > 999999)\n", t(b, fld::RTC::TOD));
    emit(o, "         {\n");
    emit(o, "         %s.sec++;\n", t(b, fld::RTC::TOD));
    emit(o, "         %s.Usec-=1000000;\n", t(b, fld::RTC::TOD));
    emit(o, "         }\n");
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      %s_LastMs = %s;\n", id, t(b, fld::RTC::F_SECS));
    emit(o, "      %s_Forgive = 0;\n", id);
    emit(o, "      %s = FALSE;\n", t(b, fld::RTC::FAULT));
    emit(o, "      }\n");
}

void simulation_scheme(FILE* o, block_rec& b, const char* id) {
    forgive_vars(id);
    emit(output_streams.tmp_rt_v, "struct hms %s_time;\n", id);
    emit(output_streams.tmp_hdr, "extern struct hms %s_time;\n", id);
    emit(o, "   ti1 = %s;\n", t(b, fld::RTC::F_SECS));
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
        emit(o, "   set_zone(%s);\n", t(b, fld::RTC::TIME_ZONE));
        emit(o, "   get_time(&%s_time);\n", id);
        outputs_from_time(o, b, id);
        watchdog(o, b, id);
    } else {
        emit(o, "ti1 = %s;\n", t(b, fld::RTC::F_SECS));
        emit(o, "read_rtc(&%s, &%s, &%s, &%s, &%s, &%s, &%s, &%s);\n", t(b, fld::RTC::YEARS), t(b, fld::RTC::MONTHS),
             t(b, fld::RTC::DAYS), t(b, fld::RTC::HOURS), t(b, fld::RTC::MINUTES), t(b, fld::RTC::SECONDS),
             t(b, fld::RTC::TOD), t(b, fld::RTC::F_SECS));
        emit(o, "if(%s == ti1)\n", t(b, fld::RTC::F_SECS));
        emit(o, "   %s = TRUE;\n", t(b, fld::RTC::FAULT));
        emit(o, "else\n");
        emit(o, "   %s = FALSE;\n", t(b, fld::RTC::FAULT));
    }

    // Each request runs once per rising edge: its memory is TRUE while it is FALSE.
    for (int r = 0; r < k_request_count; ++r) {
        const char* memory = t(b, fld::RTC::YEAR_TEMP + r);
        emit(o, "   if (%s)\n", t(b, fld::RTC::SET_YEAR + r));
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

    const char* rst_temp = t(b, fld::RTC::RST_TEMP);
    emit(o, "   if (%s)\n", t(b, fld::RTC::RST));
    emit(o, "      {\n");
    emit(o, "      if (%s)\n", rst_temp);
    emit(o, "         {\n");
    if (kind2) {
        emit(o, "            {\n");
        emit(o, "            %s = FALSE;\n", rst_temp);
        emit(o, "            set_all(%s,%s,%s,%s,%s,%s);\n", t(b, fld::RTC::YEAR_IN), t(b, fld::RTC::MONTH_IN),
             t(b, fld::RTC::DAY_IN), t(b, fld::RTC::HOUR_IN), t(b, fld::RTC::MIN_IN), t(b, fld::RTC::SEC_IN));
        emit(o, "            set_dow(%s);\n", t(b, fld::RTC::DOW_IN));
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
    const char* id = block_cname(b).c_str();
    if (simulate_mode != 0)
        simulation_scheme(o, b, id);
    else
        block_code_scheme(o, b, id);
    return 0;
}
