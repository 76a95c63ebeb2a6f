// Alarms-and-events latch: latches many boolean inputs like LATCH1, but keeps each
// input's state in a generated table of latchAE rows, time-stamps every alarm, keeps
// the active alarms in the order they came, renumbers the survivors after a reset and
// counts every change of its event state. Optionally every event is queued for the
// controller's event-log file.
#include "blocks/blk_latch_ae.h"

#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/reader.h"
#include "core/sections.h"
#include "core/userblocks.h"
#include "core/settings.h"
#include "template_fields.h"

// Instead of separate tests for each input, the generated code has one row of addresses per input
// and a loop over the rows. gen_latch_ae directs the work: declarations, reset, acknowledge and
// first-alarm reset, then the rows, the scan and the state counter. The sections share the list
// nIndex, which holds the numbers of the inputs in alarm in order of arrival, and a per-block flag
// raised by events. These globals last for a run, and the redundancy table reads the block count
// after the blocks are written.
int event_number_count = 0;
int latch_ae_block_count = 0;
// Set once the monitor process is declared, so a second logging block does not declare and start
// it again.
bool log_monitor_declared = false;

void reset_latch_ae_state() {
    event_number_count = 0;
    latch_ae_block_count = 0;
    log_monitor_declared = false;
}

namespace {
// Generator work word that holds the block's event number.
constexpr int k_event_number_word = 4;

const char* txt(block_rec& block, int pos) { return gen_text(block, pos).c_str(); }

// The text a parameter's literal stands for: without its surrounding quotes and with
// the reader's escapes undone.
std::string literal_text(const std::string& value) {
    const std::string body = unquote(value);
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
        // Drops the backslash and keeps the character after it, so an escaped quote becomes a
        // plain quote. A backslash at the very end has nothing after it and is kept.
        if (body[i] == '\\' && i + 1 < body.size()) ++i;
        out.push_back(body[i]);
    }
    return out;
}

const field_rec& member_of(const std::vector<field_rec>& instances, int index, int member) {
    // instances is one flat list, input after input. If element_count were 10, member 4 of the
    // third input (index 2) would be at 2 * 10 + 4 = 24. A negative index turns into a huge
    // size_t, hence the separate test for it.
    const size_t at = static_cast<size_t>(index) * fld::LATCH_AE::RPT_m::element_count + static_cast<size_t>(member);
    if (index < 0 || at >= instances.size()) {
        con_error("\n\nError:  LATCH_AE input %d has no field %d.\n\n", index + 1, member);
        coder_exit(255);
    }
    return instances[at];
}

const std::string& field_value(const std::vector<field_rec>& fields, int pos) {
    // Static, so the reference returned for a position past the end stays valid after the call.
    static const std::string empty;
    return pos < static_cast<int>(fields.size()) ? fields[static_cast<size_t>(pos)].value : empty;
}

// The description of an input: its comments, else the name of what feeds it.
std::string event_description(const std::vector<field_rec>& instances, int index,
                              const std::vector<field_rec>& fields) {
    // The separator appears only between two comments: "Pump", " - " and "trip" give "Pump -
    // trip", while a single comment stands alone.
    const std::string c1 = literal_text(member_of(instances, index, fld::LATCH_AE::RPT_m::COM_1_).value);
    const std::string c2 = literal_text(member_of(instances, index, fld::LATCH_AE::RPT_m::COM_2_).value);
    std::string d;
    if (c1.empty())
        d = c2;
    else if (!c2.empty())
        d = c1 + literal_text(field_value(fields, fld::LATCH_AE::COM_SEP)) + c2;
    else
        d = c1;
    if (d.empty()) {
        // Without comments the name is sought step by step: the producer's resolved name, or the
        // input's own refname when it has no producer, then owner and field name. The numbered
        // text at the end means the result is never empty.
        const field_rec& in = member_of(instances, index, fld::LATCH_AE::RPT_m::IN_);
        if (in.producer != nullptr)
            d = resolve_userblock_ref(in.producer->refname);
        else
            d = in.refname;
        if (d.empty() && in.owner != nullptr) d = in.owner->name + "." + in.name;
    }
    if (d.empty()) d = format_text("No Message (SEL_%d)", index + 1);
    return d;
}

// A simulation gets no log calls, even with LOG_FILE set to TRUE.
bool logging(block_rec& block) { return gen_text(block, fld::LATCH_AE::LOG_FILE) == "TRUE" && !simulate_mode; }

// The refusals that come before the enable rule: OPC alarms and events need the 5200
// family (or a simulation), the event-log file a file system.
void check_platform(block_rec& block) {
    // A constant FALSE AE_ENABLE passes on any platform. One decided at run time is refused like a
    // constant TRUE, since it could become TRUE.
    if (!platform_flags.cpu_5200_family && !simulate_mode &&
        decide_bool(block, fld::LATCH_AE::AE_ENABLE) != bool_choice::never) {
        con_error("\n\n\n\n");
        con_error("Error:  OPC Alarms and Events functionality is not supported in this platform.\n"
                  "        %s.AE_ENABLE must be set FALSE.\n",
                  block.name.c_str());
        con_error("\n\n\n\n");
        coder_exit(2);
    }
}

void declare_log_monitor(block_rec& block) {
    if (gen_text(block, fld::LATCH_AE::LOG_FILE) != "TRUE" || log_monitor_declared) return;
    output_streams_t& o = output_streams;
    if (platform_flags.cpu_5200_family) {
        emit(o.tmp_hdr, "   extern QXOS_PROCESS LogEventMonitor();\n");
        emit(o.tmp_hdr, "   extern QXOS_PROCESSID LogEventMonitorPID;\n");
        emit(o.tmp_hdr, "   extern void SendEventlogEntry(struct latchAE* pLatchAE);\n");
        emit(o.tmp_ram, "   QXOS_PROCESSID LogEventMonitorPID = 0;\n");
        emit(o.tmp_init, "   QXOS_ResumeProcess(LogEventMonitorPID=QXOS_CreateProcess((QXOS_PROCESS)LogEventMonitor,"
                         "REGIONSIZE,40,\"LogEventMonitor\",0));\n");
        // The process id starts at 0, which lets the kill code skip a process that was not
        // created.
        emit(f_kill.f, "   if (LogEventMonitorPID != 0)\n");
        emit(f_kill.f, "      QXOS_KillProcess(LogEventMonitorPID);\n");
        log_monitor_declared = true;
    } else if (!simulate_mode) {
        con_error("Error in block: %s.  LOG_FILE is not supported on platforms without file systems.\n",
                  block.name.c_str());
        coder_exit(2);
    }
}

void declare_alarm_list(const char* c, int n) {
    output_streams_t& o = output_streams;
    emit(o.tmp_hdr, "extern short *%s_nIndex;\n", c);
    // The list starts two elements into its array. With 8 inputs the array has 12 elements:
    // nIndex[0] to nIndex[7] are nIndexT[2] to nIndexT[9], with two more on either side.
    emit(o.tmp_ram, "short  *%s_nIndex=&%s_nIndexT[2];\n", c, c);
    emit(o.tmp_hdr, "extern short %s_nIndexT[];\n", c);
    if (simulate_mode) emit(o.tmp_rt_v, "#pragma bss_seg(\".StateData\");\n");
    emit(o.tmp_rt_v, "short  %s_nIndexT[%d];\n", c, n + 4);
    if (simulate_mode) {
        emit(o.tmp_rt_v, "#pragma bss_seg();\n");
        emit(o.tmp_init, "   zero_mem((char *)%s_nIndexT, sizeof(short)*%d);\n", c, n + 4);
    }
}

// Works in two steps: blank the list entries of alarms that may go, then close the gaps. ti2
// counts the blanked entries and starts at 0 on each pass, so the second step is skipped when
// nothing was cleared.
void gen_reset_section(FILE* out, block_rec& block, int e, int n, bool log) {
    const char* c = block.cname.c_str();
    const char* rst = txt(block, fld::LATCH_AE::RST);
    const char* last_alrm = txt(block, fld::LATCH_AE::LAST_ALRM);
    const bool real_time = is_connected(block, fld::LATCH_AE::REAL_TIME);
    emit(out, "{\n");
    emit(out, "   struct latchAE *tPtr;\n\n");
    emit(out, "   ti2=0;\n");
    // The time stamp, the event flag and the log entry belong to the rising edge of RST,
    // remembered in RST_EDGE. The clearing below follows the level and runs on each pass while RST
    // is held.
    if (real_time) {
        const char* edge = txt(block, fld::LATCH_AE::RST_EDGE);
        emit(out, "   if (%s == FALSE) //RST\n", rst);
        emit(out, "   {\n");
        emit(out, "      %s = FALSE;//RST_EDGE\n", edge);
        emit(out, "   }\n");
        emit(out, "   else if (%s==FALSE)//RST_EDGE\n", edge);
        emit(out, "   {\n");
        emit(out, "      %s = TRUE;//RST_EDGE\n", edge);
        emit(out, "      %s = %s;//RST_TIME = REAL_TIME\n", txt(block, fld::LATCH_AE::RST_TIME),
             txt(block, fld::LATCH_AE::REAL_TIME));
        emit(out, "      bEventStatusChanged%d = TRUE;\n", e);
        // Row n is the first after the inputs, the reset row of gen_block_event_rows. Those rows
        // exist under the same two conditions as this call: logging on and REAL_TIME connected.
        if (log) emit(out, "      SendEventlogEntry(&%s_lPtr[%d]);\n", c, n);
        emit(out, "   }\n\n");
    }
    // Clear the alarms whose inputs are gone (all of them under override).
    emit(out, "   if (%s != FALSE)//RST\n", rst);
    emit(out, "   {\n");
    emit(out, "      for (ti1=0; ti1<%s; ti1++)\n", last_alrm);
    emit(out, "      {\n");
    // Entries are input numbers from 1, with 0 for an empty place; the row is therefore at the
    // entry less 1.
    emit(out, "         if (%s_nIndex[ti1] > 0)\n", c);
    emit(out, "         {\n");
    emit(out, "            tPtr = &(%s_lPtr[%s_nIndex[ti1]-1]);\n", c, c);
    emit(out, "            if (((*tPtr->in) == FALSE) || (%s == TRUE)) //alarm is gone or override is on\n",
         txt(block, fld::LATCH_AE::OVRD));
    emit(out, "            {\n");
    emit(out, "               ti2++;\n");
    emit(out, "               %s_nIndex[ti1]=0;\n", c);
    emit(out, "               *(tPtr->inAlarm)          = FALSE;\n");
    emit(out, "               *(tPtr->selOutput)        = FALSE;\n");
    emit(out, "               *(tPtr->alarmNum)         = 0;\n");
    emit(out, "               (*(tPtr->alarmTime)).sec  = 0;\n");
    emit(out, "               (*(tPtr->alarmTime)).Usec = 0;\n");
    emit(out, "            }\n");
    emit(out, "         }\n");
    emit(out, "      }\n");
    // Read before the gaps are closed: it gives 0 if the oldest alarm was cleared, else that
    // alarm's input number. Read after the shift it would name the oldest survivor instead.
    emit(out, "      %s = %s_nIndex[0];\n", txt(block, fld::LATCH_AE::FIRST_ALM), c);
    emit(out, "   }\n");
    // Shift the survivors to the front in their order and renumber them 1, 2, ...
    emit(out, "   if (ti2 > 0)  //has any alarms been cleared?\n");
    emit(out, "   {\n");
    emit(out, "      ti3=0;\n");
    // ti1 is the place to fill and ti4 looks ahead for a survivor. Take LAST_ALRM 4 and the list
    // 3, 0, 5, 0: input 3 stays and becomes alarm 1; 5 moves from place 2 to place 1 and becomes
    // alarm 2; the search for place 2 reaches the end and leaves 0. LAST_ALRM becomes 2.
    emit(out, "      for (ti1=0,ti4=1; ti4<=%s; ti1++,ti4++)\n", last_alrm);
    emit(out, "      {\n");
    emit(out, "         while(%s_nIndex[ti1] == 0)\n", c);
    emit(out, "         {\n");
    emit(out, "            ti4;\n");
    // Ends the search at the last place in use; otherwise the while would run on past the list
    // when no survivor is left.
    emit(out, "            if (ti4 >= %s)\n", last_alrm);
    emit(out, "              break;\n");
    emit(out, "            %s_nIndex[ti1] = %s_nIndex[ti4];\n", c, c);
    // A moved entry is blanked at its old place, so it is not met and numbered twice.
    emit(out, "            if (%s_nIndex[ti4] != 0)\n", c);
    emit(out, "               %s_nIndex[ti4] = 0;\n", c);
    emit(out, "            else\n");
    emit(out, "               ti4++;\n");
    emit(out, "         }\n");
    emit(out, "         if (%s_nIndex[ti1] != 0)\n", c);
    emit(out, "         {\n");
    emit(out, "            ti3++;\n");
    emit(out, "            tPtr = &(%s_lPtr[%s_nIndex[ti1]-1]);\n", c, c);
    emit(out, "            *(tPtr->alarmNum) = ti3;\n");
    emit(out, "         }\n");
    emit(out, "      }\n");
    emit(out, "      %s = ti3;\n", last_alrm);
    // Latch and horn go off once the last alarm has left the list; while one survives, both stay
    // as they are.
    emit(out, "      if (ti3 == 0)\n");
    emit(out, "      {\n");
    emit(out, "         %s = FALSE;\n", txt(block, fld::LATCH_AE::LATCH_AE));
    emit(out, "         %s = FALSE;\n", txt(block, fld::LATCH_AE::HORN));
    if (real_time) {
        const char* tm = txt(block, fld::LATCH_AE::LATCH_R_TM);
        const char* rt = txt(block, fld::LATCH_AE::REAL_TIME);
        emit(out, "         %s.sec = %s.sec;//LATCH_R_TM = REAL_TIME\n", tm, rt);
        // The added count in Usec keeps this time apart from RST_TIME when both are stamped in the
        // same pass.
        emit(out, "         %s.Usec = %s.Usec + 1;//LATCH_R_TM = REAL_TIME\n", tm, rt);
        emit(out, "         bEventStatusChanged%d = TRUE;\n", e);
        if (log) emit(out, "         SendEventlogEntry(&%s_lPtr[%d]);\n", c, n + 1);
    }
    emit(out, "      }\n");
    emit(out, "   }\n");
    emit(out, "}\n\n");
}

// ACKN silences the horn on each pass it is on, while the time stamp and the event come once, on
// its rising edge. The list and the latched inputs are not touched.
void gen_ackn_section(FILE* out, block_rec& block, int e, int n, bool log) {
    const char* edge = txt(block, fld::LATCH_AE::ACKN_EDGE);
    emit(out, "if (%s)\n", txt(block, fld::LATCH_AE::ACKN));
    emit(out, "   {\n");
    emit(out, "   %s = FALSE;\n", txt(block, fld::LATCH_AE::HORN));
    emit(out, "   if (!%s)//ACKN_EDGE\n", edge);
    emit(out, "      {\n");
    emit(out, "      %s = TRUE;//ACKN_EDGE\n", edge);
    if (is_connected(block, fld::LATCH_AE::REAL_TIME)) {
        emit(out, "      %s = %s;//ACKN_TIME = REAL_TIME\n", txt(block, fld::LATCH_AE::ACKN_TIME),
             txt(block, fld::LATCH_AE::REAL_TIME));
        emit(out, "      bEventStatusChanged%d = TRUE;\n", e);
        // Row n + 2 is the acknowledge row; n + 1 belongs to the clearing of the last alarm.
        if (log) emit(out, "      SendEventlogEntry(&%s_lPtr[%d]);\n", block.cname.c_str(), n + 2);
    }
    emit(out, "      }\n");
    emit(out, "   }\n");
    emit(out, "else\n");
    emit(out, "   {\n");
    emit(out, "   %s = FALSE;//ACKN_EDGE\n", edge);
    emit(out, "   }\n\n");
}

// With LAST_FA at 0 the scan takes the next new alarm as the first. This is written after the
// reset section, so with both commands on, the input number the reset put in FIRST_ALM is
// overwritten with 0.
void gen_fa_rst_section(FILE* out, block_rec& block) {
    emit(out, "if (%s)\n", txt(block, fld::LATCH_AE::FA_RST));
    emit(out, "   {\n");
    emit(out, "   %s = 0;\n", txt(block, fld::LATCH_AE::LAST_FA));
    emit(out, "   %s = 0;\n", txt(block, fld::LATCH_AE::FIRST_ALM));
    emit(out, "   }\n");
}

// The rows of the inputs; the table stays open for the block-event rows.
void gen_event_rows(block_rec& block, int n) {
    output_streams_t& o = output_streams;
    const char* c = block.cname.c_str();
    emit(o.tmp_hdr, "extern struct latchAE %s_lPtr[];\n", c);
    emit(o.tmp_ram, "struct latchAE %s_lPtr[] = \n", c);
    emit(o.tmp_ram, "   {\n");
    emit(o.tmp_ram, "//    IN,       IN_ALRM,     SEL,        ALM_NO,    TIME,       RPT_TIME,    MESSAGE\n");
    emit(o.tmp_init, "   %s.sec = %s.Usec = 0;\n", txt(block, fld::LATCH_AE::T_TIME),
         txt(block, fld::LATCH_AE::T_TIME));
    const std::vector<field_rec>& instances = gen_field(block, fld::LATCH_AE::RPT).instances;
    for (int i = 0; i < n; ++i) {
        auto m = [&](int member) { return group_member(block, fld::LATCH_AE::RPT, i, member).value.c_str(); };
        // Each input picks its time source: its own TM_IN_ if connected, else the block's
        // REAL_TIME, else T_TIME. The row stores the address, so the scan reads the time as it is
        // when the alarm comes.
        const char* source = is_connected(group_member(block, fld::LATCH_AE::RPT, i, fld::LATCH_AE::RPT_m::TM_IN_))
                                 ? m(fld::LATCH_AE::RPT_m::TM_IN_)
                             : is_connected(block, fld::LATCH_AE::REAL_TIME) ? txt(block, fld::LATCH_AE::REAL_TIME)
                                                                             : txt(block, fld::LATCH_AE::T_TIME);
        // A row needs an address to watch. A connected input has a variable; a constant has none,
        // so it is copied into IN_T_ once at initialisation and the row points there.
        if (is_connected(group_member(block, fld::LATCH_AE::RPT, i, fld::LATCH_AE::RPT_m::IN_))) {
            std::string text;
            latch_ae_event_text(instances, i, block.fields, block, text);
            // The text becomes a C string literal, and a quote in a description would end it early
            // without the escape.
            emit(o.tmp_ram, "   {&%s, &%s, &%s, &%s, &%s, &%s, \"%s\"},\n", m(fld::LATCH_AE::RPT_m::IN_),
                 m(fld::LATCH_AE::RPT_m::IN_ALRM_), m(fld::LATCH_AE::RPT_m::SEL_), m(fld::LATCH_AE::RPT_m::ALM_NO_),
                 m(fld::LATCH_AE::RPT_m::EV_TM_), source, c_literal_escape(text).c_str());
        } else {
            emit(o.tmp_init, "   %s = %s;\n", m(fld::LATCH_AE::RPT_m::IN_T_), m(fld::LATCH_AE::RPT_m::IN_));
            emit(o.tmp_ram, "   {&%s, &%s, &%s, &%s, &%s, &%s, \"\"},\n", m(fld::LATCH_AE::RPT_m::IN_T_),
                 m(fld::LATCH_AE::RPT_m::IN_ALRM_), m(fld::LATCH_AE::RPT_m::SEL_), m(fld::LATCH_AE::RPT_m::ALM_NO_),
                 m(fld::LATCH_AE::RPT_m::EV_TM_), source);
        }
    }
}

// The order of these rows is fixed by the offsets n, n + 1 and n + 2 in the reset and acknowledge
// sections. Their input pointers are NULL, so the scan must stop after the first n rows, as its
// loop does.
void gen_block_event_rows(block_rec& block) {
    static const struct {
        int pos;
        const char* text;
    } rows[] = {{fld::LATCH_AE::RST_TIME, "Reset command activated"},
                {fld::LATCH_AE::LATCH_R_TM, "All events cleared"},
                {fld::LATCH_AE::ACKN_TIME, "Acknowledge command activated"}};
    for (const auto& r : rows) {
        std::string text;
        latch_ae_system_event_text(block, r.text, text);
        emit(output_streams.tmp_ram, "   {NULL, NULL, NULL, NULL, &%s, NULL, \"%s\"},\n", txt(block, r.pos),
             c_literal_escape(text).c_str());
    }
}

// A row latches when its input is TRUE, it is not in alarm yet and there is no override, so an
// input that stays TRUE raises one event. ti1 and dPtr advance together, and ti1 + 1 is the
// input's number.
void gen_scan(FILE* out, block_rec& block, int e, int n, bool log) {
    const char* c = block.cname.c_str();
    const char* last_alrm = txt(block, fld::LATCH_AE::LAST_ALRM);
    emit(out, "tb1=FALSE;\n");
    emit(out, "{\n");
    emit(out, "struct latchAE * dPtr = %s_lPtr;\n", c);
    emit(out, "   for(ti1=0; ti1<%d; ti1++)\n", n);
    emit(out, "   {\n");
    emit(out, "      if ((*(dPtr->in) == TRUE) && (*(dPtr->inAlarm) == FALSE) && (%s == FALSE))\n",
         txt(block, fld::LATCH_AE::OVRD));
    emit(out, "      {\n");
    // Tested before LAST_ALRM and LAST_FA are raised below. Once they are, later alarms in the
    // same loop no longer count as first.
    emit(out, "         if (%s == 0 || %s == 0)\n", last_alrm, txt(block, fld::LATCH_AE::LAST_FA));
    emit(out, "            %s = ti1+1;\n", txt(block, fld::LATCH_AE::FIRST_ALM));
    emit(out, "         *(dPtr->inAlarm) = *(dPtr->selOutput) = %s = %s = TRUE;\n", txt(block, fld::LATCH_AE::LATCH_AE),
         txt(block, fld::LATCH_AE::HORN));
    emit(out, "         {\n");
    emit(out, "            bEventStatusChanged%d = TRUE;\n", e);
    // Without a reset nothing ever leaves the list, so it is not kept.
    if (decide_bool(block, fld::LATCH_AE::RST) != bool_choice::never)
        emit(out, "            %s_nIndex[%s] = ti1+1;\n", c, last_alrm);
    // Climbs with new alarms from 0 to 1 to 2 and stops there.
    emit(out, "            if (%sNewRedFlag <= 1)\n", c);
    emit(out, "               %sNewRedFlag++;\n", c);
    emit(out, "         }\n");
    // Raised after the list has used the old value as its free place. With two alarms listed,
    // input 5 goes to nIndex[2]; then LAST_ALRM, LAST_FA and the alarm number become 3.
    emit(out, "         *(dPtr->alarmNum) = %s = ++%s;\n", txt(block, fld::LATCH_AE::LAST_FA), last_alrm);
    emit(out, "         *(dPtr->alarmTime) = *(dPtr->useTime);\n");
    if (log) emit(out, "         SendEventlogEntry(&%s_lPtr[ti1]);\n", c);
    emit(out, "      }\n");
    emit(out, "      else\n");
    emit(out, "      {\n");
    // Met by rows that do not latch now. A selOutput that is FALSE takes the rest of the row's
    // alarm state with it, so clearing SEL_ from elsewhere lets the input latch again on a later
    // scan.
    emit(out, "         if (*(dPtr->selOutput) == FALSE)\n");
    emit(out, "         {\n");
    emit(out, "            *(dPtr->alarmNum)         = 0;\n");
    emit(out, "            *(dPtr->inAlarm)          = FALSE;\n");
    emit(out, "            (*(dPtr->alarmTime)).sec  = 0;\n");
    emit(out, "            (*(dPtr->alarmTime)).Usec = 0;\n");
    emit(out, "         }\n");
    emit(out, "      }\n");
    // Reads the live input, so LOGICAL_OR includes inputs already latched or held back by the
    // override.
    emit(out, "   if (*(dPtr->in) == TRUE)\n");
    emit(out, "      tb1=TRUE;\n");
    emit(out, "   dPtr++;\n");
    emit(out, "   }\n");
    emit(out, "}\n");
    emit(out, "%s = tb1;\n", txt(block, fld::LATCH_AE::LOGICAL_OR));
}

// Adds one per pass in which the flag was raised, however many events that pass had. If the count
// wraps to 0 the second line moves it on to 1, so 0 does not appear after a change.
void gen_state_counter(FILE* out, block_rec& block, int e) {
    const char* cnt = txt(block, fld::LATCH_AE::STATE_CNT);
    emit(out, "\n");
    emit(out, "if (bEventStatusChanged%d)\n", e);
    emit(out, "   {\n");
    emit(out, "   ++%s;//STATE_CNT\n", cnt);
    emit(out, "   if (%s==0)  ++%s;//STATE_CNT\n", cnt, cnt);
    emit(out, "   }\n");
}
}  // namespace

// Kept in the block record and used in the name of the block's status flag, so it must be assigned
// before get_event_number is asked. The first block gets 1.
void assign_event_number(block_rec& block) { block.work[k_event_number_word] = ++event_number_count; }

int get_event_number(const block_rec& block) { return block.work[k_event_number_word]; }

std::string latch_ae_checked_description(const std::vector<field_rec>& instances, int index,
                                        const std::vector<field_rec>& fields) {
    const std::string d = event_description(instances, index, fields);
    // Measures the plain text, before escaping for the C literal makes it longer.
    if (static_cast<int>(d.size()) > k_latch_ae_description_max) {
        con_error("\n\n\n\n");
        con_error("ERROR:  LATCH_AE Event descriptions may not exceed %d characters in length \n\n",
                  k_latch_ae_description_max);
        con_error("        \"%s\"\n", d.c_str());
        con_error("        is too long (%d characters)\n", static_cast<int>(d.size()));
        con_error("\n\n\n\n");
        coder_exit(2);
    }
    return d;
}

std::string latch_ae_severity(const std::vector<field_rec>& instances, int index, const std::vector<field_rec>& fields) {
    std::string severity = member_of(instances, index, fld::LATCH_AE::RPT_m::SEV_).value;
    // The text "0" means not given: the input's own severity comes first, then the block's
    // BASE_SEV, then 500. SEV_ "0" with BASE_SEV "700" gives "700".
    if (severity == "0") severity = field_value(fields, fld::LATCH_AE::BASE_SEV);
    if (severity == "0") severity = "500";
    return severity;
}

std::string& latch_ae_event_text(const std::vector<field_rec>& instances, int index,
                                 const std::vector<field_rec>& fields, const block_rec& block, std::string& out) {
    const std::string d = latch_ae_checked_description(instances, index, fields);
    const std::string severity = latch_ae_severity(instances, index, fields);
    // For index 2 of a block ALM1 with the description Low level and no severity given, the text
    // is ALM1.SEL_3,Low level,,500.
    out = format_text("%s.SEL_%d,%s,,%s", block.name.c_str(), index + 1, d.c_str(), severity.c_str());
    return out;
}

std::string& latch_ae_system_event_text(const block_rec& block, const char* text, std::string& out) {
    out = format_text("%s,%s,,%s", block.name.c_str(), text, "1");
    return out;
}

int gen_latch_ae(block_rec& block) {
    // Runs ahead of the enable rule, so a block that is disabled for good can be refused too.
    check_platform(block);
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, fld::LATCH_AE::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    output_streams_t& o = output_streams;
    const char* c = block.cname.c_str();
    const int n = group_instance_count(block, fld::LATCH_AE::RPT);

    // Placed after the early return, so a suppressed block is not counted and takes no event
    // number.
    ++latch_ae_block_count;
    assign_event_number(block);
    const int e = get_event_number(block);
    emit(o.tmp_hdr, "extern QXBOOLEAN bEventStatusChanged%d;\n", e);
    emit(o.tmp_ram, "QXBOOLEAN bEventStatusChanged%d;\n", e);
    emit(o.tmp_hdr, "extern int %sNewRedFlag;\n", c);
    emit(o.tmp_ram, "int %sNewRedFlag;\n", c);
    // Lowered at the start of the pass; the sections below raise it and the state counter, written
    // last, reads it.
    emit(out, "   bEventStatusChanged%d = FALSE;\n", e);

    declare_log_monitor(block);
    const bool log = logging(block);
    declare_alarm_list(c, n);

    // Comes before the scan, so a new alarm in the same pass is appended behind the renumbered
    // survivors.
    if (decide_bool(block, fld::LATCH_AE::RST) != bool_choice::never) gen_reset_section(out, block, e, n, log);
    if (decide_bool(block, fld::LATCH_AE::ACKN) != bool_choice::never) gen_ackn_section(out, block, e, n, log);
    if (decide_bool(block, fld::LATCH_AE::FA_RST) != bool_choice::never) gen_fa_rst_section(out, block);

    // Leaves the table open in tmp_ram until its closing brace below. Nothing but rows may go to
    // that stream in between; gen_scan writes to the block stream alone.
    gen_event_rows(block, n);
    gen_scan(out, block, e, n, log);
    // Has to match the conditions around the log calls that use rows n to n + 2, or they would
    // point past the table.
    if (log && is_connected(block, fld::LATCH_AE::REAL_TIME)) gen_block_event_rows(block);
    emit(o.tmp_ram, "   };\n");

    gen_state_counter(out, block, e);
    end_enable(out, en);
    return 0;
}

// Opens a table that gen_latch_ae_red_end closes. The block count is written here as a plain
// number, so this must run after the last LATCH_AE block and before gen_latch_ae_red_end, which
// sets the count to 0.
void gen_latch_ae_red_task() {
    output_streams_t& o = output_streams;
    emit(o.tmp_hdr, "extern int TotalNumLatchAeBlocks;\n");
    emit(o.tmp_ram, "int TotalNumLatchAeBlocks = %d;\n", latch_ae_block_count);
    emit(o.tmp_hdr, "extern struct LatchAERedundant LatchAeRedundantTable[];\n");
    emit(o.tmp_ram, "struct LatchAERedundant LatchAeRedundantTable[] = {\n");
    emit(o.tmp_ram, "   //New Data Flag,     Latch #,   RamStruct, Count, STATE_CNT, struct latchAE, &TotalNumAlms\n");
}

void gen_latch_ae_red_row(const char*, block_rec*, void*) {}

void gen_latch_ae_red_end() {
    // The table ends with a row that holds -1 in each place, so it has an entry even when no block
    // was written.
    emit(output_streams.tmp_ram, "   {(int *)-1,-1,(short *)-1,-1,(INTEGER *)-1,(struct latchAE *)-1,(int *)-1}\n");
    emit(output_streams.tmp_ram, "   };\n");
    latch_ae_block_count = 0;
}
