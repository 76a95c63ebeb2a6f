/*
 * Describes the events of LATCH_AE blocks to the SID writer and generates the C routines that
 * report those events at run time. Both sides use the same numbers: a block is known by its event
 * number, its own events count from 1 to n, and the three system events follow as n+1 to n+3. The
 * description is made block by block, while the routines are written once for all blocks, with
 * bodies going to tmp_qxsp and prototypes to tmp_hdr. Two flags keep the routines from being
 * written twice until reset_latch_ae_list clears them.
 */
#include "service/latch_ae_list.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "blocks/blk_latch_ae.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/sys_info.h"
#include "core/settings.h"
#include "service/sid_build.h"
#include "service/hmi.h"
#include "template_fields.h"

namespace {

// Each routine is written once per run, whichever writer asks first.
bool latch_routines_written = false;
bool event_mgr_written = false;

// Anything but a firm never counts as on, so an input that may still change at run time gets its
// code generated.
bool is_on(block_rec& b, int pos) { return decide_bool(b, pos) != bool_choice::never; }
bool ae_enabled(block_rec& b) { return is_on(b, fld::LATCH_AE::AE_ENABLE); }
bool real_time_present(block_rec& b) { return is_connected(b, fld::LATCH_AE::REAL_TIME); }

// The LATCH_AE blocks that get a case in the generated routines, in walk order.
std::vector<block_rec*> case_blocks() {
    // The walk callback captures nothing, so the vector travels through the user pointer. Its
    // order sets the order of the cases in both generated switches.
    std::vector<block_rec*> out;
    walk_blocks_of_type(
        block_tree_root, "LATCH_AE",
        [](const char*, block_rec* b, void* user) {
            if (ae_enabled(*b) && is_on(*b, fld::LATCH_AE::B_ENABLE))
                static_cast<std::vector<block_rec*>*>(user)->push_back(b);
        },
        &out);
    return out;
}

const char* ref(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// Generated code counts the leading non-zero entries of _nIndex, so active events must be packed
// at the front. With entries 3, 1, 0, 0 and only the reset time set, it returns 2 + 1 = 3.
void size_case(FILE* q, block_rec& b) {
    const char* x = b.cname.c_str();
    emit(q, "      case %d:\n", get_event_number(b));
    emit(q, "         for (iNumActiveEvents=0; iNumActiveEvents < %d; ++iNumActiveEvents)\n",
         group_instance_count(b, fld::LATCH_AE::RPT));
    emit(q, "            {\n");
    emit(q, "            if (%s_nIndex[iNumActiveEvents] == 0)\n", x);
    emit(q, "               break;\n");
    emit(q, "            }\n");
    // The system events exist only with REAL_TIME connected. These conditions must match those in
    // info_case, or the size returned would differ from the number of indexes that can be
    // answered.
    if (real_time_present(b)) {
        if (is_on(b, fld::LATCH_AE::RST)) {
            emit(q, "         if ((%s.sec > 0))//RST_TIME\n", ref(b, fld::LATCH_AE::RST_TIME));
            emit(q, "            ++iNumActiveEvents;\n");
            emit(q, "         if ((%s.sec > 0))//LATCH_R_TM\n", ref(b, fld::LATCH_AE::LATCH_R_TM));
            emit(q, "            ++iNumActiveEvents;\n");
        }
        // An acknowledge adds one event, whereas a reset can add two: the command itself and the
        // moment all events were cleared.
        if (is_on(b, fld::LATCH_AE::ACKN)) {
            emit(q, "         if ((%s.sec > 0))//ACKN_TIME\n", ref(b, fld::LATCH_AE::ACKN_TIME));
            emit(q, "            ++iNumActiveEvents;\n");
        }
    }
    emit(q, "\n");
    emit(q, "         return iNumActiveEvents;\n");
}

// One system event of the walk: it answers the indexes up to `limit` that the groups
// before it have not answered.
void system_group(FILE* q, const std::string& limit, int k, int n, const char* time_ref, const char* comment) {
    // A time with sec of 0 means the event has not happened, so the test falls through to the next
    // group, which may then answer the same index.
    emit(q, "         if ((index <= %s) && (%s.sec > 0))//%s\n", limit.c_str(), time_ref, comment);
    emit(q, "            {\n");
    // Event numbers go on after the block's own n events: with n = 4, k of 0, 1 and 2 give 5, 6
    // and 7, the numbers under which sid_latch_ae_events describes them.
    emit(q, "            *pEventID   = %d;\n", n + k + 1);
    emit(q, "            pTime->sec  = %s.sec;//%s\n", time_ref, comment);
    emit(q, "            pTime->Usec = %s.Usec;//%s\n", time_ref, comment);
    emit(q, "            return TRUE;\n");
    emit(q, "            }\n");
}

// Generated code lists the system events first and the block's own events after them. It counts
// the system events present, then either shifts the index past them or lets the system groups
// answer it.
void info_case(FILE* q, block_rec& b) {
    const char* x = b.cname.c_str();
    const int n = group_instance_count(b, fld::LATCH_AE::RPT);
    const bool rt = real_time_present(b), rst = is_on(b, fld::LATCH_AE::RST), ackn = is_on(b, fld::LATCH_AE::ACKN);
    emit(q, "      case %d:\n", get_event_number(b));
    emit(q, "         numSystemAlarms=0;\n");
    if (rt) {
        if (rst) {
            emit(q, "         if (%s.sec > 0)//RST_TIME\n", ref(b, fld::LATCH_AE::RST_TIME));
            emit(q, "            ++numSystemAlarms;\n");
            emit(q, "         if (%s.sec > 0)//LATCH_R_TM\n", ref(b, fld::LATCH_AE::LATCH_R_TM));
            emit(q, "            ++numSystemAlarms;\n");
        }
        if (ackn) {
            emit(q, "         if (%s.sec > 0)//ACKN_TIME\n", ref(b, fld::LATCH_AE::ACKN_TIME));
            emit(q, "            ++numSystemAlarms;\n");
        }
    }
    emit(q, "\n");
    emit(q, "         if (index >= numSystemAlarms)\n");
    emit(q, "            {\n");
    emit(q, "            index -= numSystemAlarms;\n");
    // The index comes from a service tool: past the block's events it names none.
    emit(q, "            if (index >= %d)\n", n);
    emit(q, "               return FALSE;\n");
    // _nIndex holds event numbers counted from 1, with 0 for a free place, while _lPtr counts from
    // 0. With one system event present, index 2 becomes 1; if _nIndex[1] is 3, event 3 is returned
    // with the time of _lPtr[2].
    emit(q, "            if (%s_nIndex[index] > 0)\n", x);
    emit(q, "               {\n");
    emit(q, "               *pEventID = %s_nIndex[index];\n", x);
    emit(q, "               index = *pEventID - 1;\n");
    emit(q, "               pTime->sec  = %s_lPtr[index].alarmTime->sec;\n", x);
    emit(q, "               pTime->Usec = %s_lPtr[index].alarmTime->Usec;\n", x);
    emit(q, "\n");
    emit(q, "               return TRUE;\n");
    emit(q, "               }\n");
    emit(q, "\n");
    emit(q, "            return FALSE;\n");
    emit(q, "            }\n");
    emit(q, "\n");
    if (rt) {
        // The all-cleared event is the second system event only while a reset event is
        // present; without one it is the first, and index 1 belongs to the acknowledge
        // event (a fixed limit of 1 would answer index 1 with the all-cleared event
        // again and never with the acknowledge event).
        const std::string cleared_limit = format_text("(%s.sec > 0)", ref(b, fld::LATCH_AE::RST_TIME));
        // The groups must stay in this order, since each relies on the earlier ones having
        // returned. With no reset time but the other two set, index 0 gives the all-cleared event
        // and index 1 the acknowledge event.
        if (rst) system_group(q, "0", 0, n, ref(b, fld::LATCH_AE::RST_TIME), "RST_TIME");
        if (rst) system_group(q, cleared_limit, 1, n, ref(b, fld::LATCH_AE::LATCH_R_TM), "LATCH_R_TM");
        // The limit of 2 excludes nothing: at most three system events are counted, and larger
        // indexes have already returned above.
        if (ackn) system_group(q, "2", 2, n, ref(b, fld::LATCH_AE::ACKN_TIME), "ACKN_TIME");
    }
    emit(q, "\n");
    emit(q, "         break; //no more events\n\n");
}

// Only an empty text takes the fallback. A fraction is cut off, so "3.7" gives 3, and a text that
// does not start with a number gives 0.
int level_text(const std::string& text, int fallback) {
    if (text.empty()) return fallback;
    return static_cast<int>(std::strtod(text.c_str(), nullptr));
}

}  // namespace

// Returns 1 for a block it described and 0 for one it skipped. Unlike case_blocks it does not look
// at B_ENABLE, so a block can be described without having a case in the routines.
int sid_latch_ae_events(const char*, block_rec* block, void*) {
    if (block == nullptr || !ae_enabled(*block)) return 0;
    block_rec& b = *block;
    // RD_SEC can set the read level for this block alone; the write level is the system's.
    const int r = level_text(gen_field(b, fld::LATCH_AE::RD_SEC).value, sys_security_levels[sec_rd]);
    const int w = sys_security_levels[sec_wr];
    const size_t dot = b.name.find('.');
    sid_event_status es;
    // A block at the top level has no part after a dot: it is named by its whole name.
    es.name = dot == std::string::npos ? b.name : b.name.substr(dot + 1);
    // The read level goes in as the code, where four bits remain of it, and the event number as
    // the low part. Event number 5 with read level 2 gives 0xC0C28005.
    es.handle = compose_event_handle(static_cast<unsigned>(get_event_number(b)), 1, static_cast<unsigned>(r), 0xC00000);
    // This call also adds a row for STATE_CNT to the service tables, so the order in which blocks
    // are described affects the handle numbers.
    es.state_handle = field_handle(&gen_field(b, fld::LATCH_AE::STATE_CNT), r, w);
    es.read_level = static_cast<unsigned>(r);
    es.write_level = static_cast<unsigned>(w);
    es.identifier_name = b.name;
    // The calls build one description in sequence: the status opens it, the attributes come next,
    // then the events, and SidEndEventStatus closes it.
    SidEventStatus(es);
    SidDateTimeAttribute("Time");
    SidIntegerAttribute("Severity", true);
    SidIntegerAttribute("Category", true);
    SidStringAttribute("KEP source");
    const std::vector<field_rec>& instances = gen_field(b, fld::LATCH_AE::RPT).instances;
    const int n = group_instance_count(b, fld::LATCH_AE::RPT);
    for (int k = 1; k <= n; ++k) {
        // The three constants stand in the order of the attributes Severity, Category and KEP
        // source; Time gets none. Changing the attribute list means changing both constant arrays.
        // Instances count from 0, events from 1.
        const std::string constants[3] = {latch_ae_severity(instances, k - 1, b.fields), "0",
                                          b.name + ".SEL_" + std::to_string(k)};
        SidEvent(k, latch_ae_checked_description(instances, k - 1, b.fields), 3, constants);
    }
    if (real_time_present(b)) {
        const char* texts[3] = {"Reset command activated", "All events cleared", "Acknowledge command activated"};
        // All three are described whenever REAL_TIME is connected, even if RST or ACKN is never
        // on, so the numbers n+1 to n+3 stay fixed.
        for (int i = 0; i < 3; ++i) {
            const std::string constants[3] = {"1", std::to_string(i + 1), b.name};
            SidEvent(n + 1 + i, texts[i], 3, constants);
        }
    }
    SidEndEventStatus();
    return 1;
}

// Writes GetLatchAESize and GetNextLatchAEInfo with one case per enabled block. With no such block
// both are still written, and they answer 0 and FALSE, so callers can link.
void gen_GetNextLatchAEInfo() {
    if (latch_routines_written) return;
    latch_routines_written = true;
    const std::vector<block_rec*> blocks = case_blocks();
    // Checked before anything is emitted. The generated switches look at the low 8 bits only, so a
    // case label above 255 could never be reached: 256 & 0xFF is 0.
    for (block_rec* b : blocks)
        if (get_event_number(*b) > k_latch_ae_event_number_max) {
            con_error("\n\nERROR:  LATCH_AE block %s has the event number %d: a service tool reaches the events of "
                      "at most %d LATCH_AE blocks.\n\n",
                      b->name.c_str(), get_event_number(*b), k_latch_ae_event_number_max);
            coder_exit(2);
        }
    output_streams_t& o = output_streams;
    FILE* q = o.tmp_qxsp;
    emit(o.tmp_hdr, "extern unsigned short GetLatchAESize( INTEGER iLatchAE );\n");
    emit(q, "\n");
    emit(q, "unsigned short GetLatchAESize( INTEGER iLatchAE )\n");
    emit(q, "   {\n");
    emit(q, "   unsigned short iNumActiveEvents=0;\n");
    emit(q, "   switch(iLatchAE & 0x%X)\n", 255);
    emit(q, "      {\n");
    for (block_rec* b : blocks) size_case(q, *b);
    emit(q, "      default: break;\n");
    emit(q, "      }\n");
    emit(q, "   return 0;\n");
    emit(q, "   }\n\n");

    emit(o.tmp_hdr, "extern short GetNextLatchAEInfo( INTEGER iLatchAE, unsigned short index, unsigned short* pEventID, "
                    "struct time_event * pTime );\n");
    emit(q, "\n");
    emit(q, "short GetNextLatchAEInfo( INTEGER iLatchAE, unsigned short index, unsigned short* pEventID, struct "
            "time_event * pTime )\n");
    emit(q, "   {\n");
    emit(q, "   unsigned short numSystemAlarms;\n\n");
    emit(q, "   switch(iLatchAE & 0x%X)\n", 255);
    emit(q, "      {\n");
    // This switch needs no default: an unknown block and a case that ends in break both reach the
    // final return FALSE.
    for (block_rec* b : blocks) info_case(q, *b);
    emit(q, "      }\n\n");
    emit(q, "   return FALSE;\n");
    emit(q, "   }\n\n");
}

// Writes event manager and data shelf routines whose switches hold only a default, so they report
// no events and no data whatever number is passed.
void gen_event_mgr_code() {
    if (event_mgr_written) return;
    event_mgr_written = true;
    output_streams_t& o = output_streams;
    FILE* q = o.tmp_qxsp;
    emit(o.tmp_hdr, "extern short ReadEventMgrShelf( struct EventMgr Events[], short usShelf, QXBOOLEAN* pActive, "
                    "QXBOOLEAN* pPending, QXBOOLEAN* pMil,INTEGER* pOccurrences, INTEGER* pCount, INTEGER* pTime, "
                    "INTEGER* pActiveTime, INTEGER* pPrevActiveTime,INTEGER* pRuntime);\n");
    emit(q, "\n");
    // Written ahead of GetNextEventInfo, which calls it and for which no prototype is emitted
    // here. Its result of 0 means the loop there never runs and the event ID stays 0.
    emit(q, "short EventMgrSize(INTEGER iEventMgr)\n");
    emit(q, "   {\n");
    emit(q, "   switch(iEventMgr & 0x%X)\n", 255);
    emit(q, "      {\n");
    emit(q, "      default: return 0;\n");
    emit(q, "      }\n");
    emit(q, "   return 0;\n");
    emit(q, "   }\n\n");

    emit(q, "void ResetEventShelfIndex(INTEGER iEventMgr)\n");
    emit(q, "   {\n");
    emit(q, "   switch(iEventMgr & 0x%X)\n", 255);
    emit(q, "      {\n");
    emit(q, "      default: break;\n");
    emit(q, "      }\n");
    emit(q, "   }\n\n");

    emit(q, "short GetNextEventInfo(INTEGER iEventMgr, QXBOOLEAN* pActive,QXBOOLEAN* pPending,QXBOOLEAN* "
            "pMil,QXBOOLEAN* pProtected,QXBOOLEAN* pEmissions,QXBOOLEAN* pOveride, INTEGER* pOccurrences, INTEGER* "
            "pCount, INTEGER* pTime, INTEGER* pRuntime, INTEGER* pActiveTime, INTEGER* pPrevActiveTime, INTEGER* "
            "pTimeUntilDerate, INTEGER* pGroup)\n");
    emit(q, "   {\n");
    emit(q, "   int i;\n");
    emit(q, "   short eventID = 0;\n");
    emit(q, "\n");
    emit(q, "   for (i = 0; i<EventMgrSize(iEventMgr); ++i)\n");
    emit(q, "      {\n");
    emit(q, "      switch(iEventMgr & 0x%X)\n", 255);
    emit(q, "         {\n");
    emit(q, "         default: return 0;\n");
    emit(q, "         }\n");
    emit(q, "      }\n");
    emit(q, "   return eventID;\n");
    emit(q, "   }\n\n");

    // The same order matters here: GetNextDataInfo uses this as its loop bound. With 0 shelves it
    // goes straight to setting DataSize to 0.
    emit(q, "short NumberOfShelves(INTEGER iData)\n");
    emit(q, "   {\n");
    emit(q, "   switch(iData & 0x%X)\n", 255);
    emit(q, "      {\n");
    emit(q, "      default: return 0;\n");
    emit(q, "      }\n");
    emit(q, "   return 0;\n");
    emit(q, "   }\n\n");

    emit(q, "void ResetDataShelfIndex(INTEGER iData)\n");
    emit(q, "   {\n");
    emit(q, "   switch(iData & 0x%X)\n", 255);
    emit(q, "      {\n");
    emit(q, "      default: break;\n");
    emit(q, "      }\n");
    emit(q, "   }\n\n");

    emit(q, "void GetNextDataInfo(INTEGER iData, char* pData)\n");
    emit(q, "   {\n");
    emit(q, "   int i;\n");
    emit(q, "   QLEventDataStruct *QLEventData = (QLEventDataStruct*)pData;\n");
    emit(q, "\n");
    emit(q, "   for (i = 0; i<NumberOfShelves(iData); ++i)\n");
    emit(q, "      {\n");
    emit(q, "      switch(iData & 0x%X)\n", 255);
    emit(q, "         {\n");
    emit(q, "         default: \n");
    emit(q, "            QLEventData->DataSize = 0;\n");
    emit(q, "            return;\n");
    emit(q, "         }\n");
    emit(q, "      }\n");
    emit(q, "   QLEventData->DataSize = 0;\n");
    emit(q, "   return;\n");
    emit(q, "   }\n\n");
}

// Each routine set has its own flag, so this still writes whatever is missing when another writer
// has already asked for one of them.
void gen_event_routines() {
    gen_event_mgr_code();
    gen_GetNextLatchAEInfo();
}

// Needed before a second generation in the same process, which would otherwise get neither set of
// routines. Calling it while the same output is still being written would let the routines appear
// twice.
void reset_latch_ae_list() {
    latch_routines_written = false;
    event_mgr_written = false;
}
