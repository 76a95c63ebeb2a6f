// DATA_LOG_M, the modifiable data logger: one block per application that samples
// REAL, INTEGER and boolean values of the running application into one memory block,
// in every rate group at that group's speed, and prints them into a compressed
// data-log file. The values come from the block's repeat groups (static) and from the
// configuration file "<name>.logConfig" read by the controller library each time
// collection starts (dynamic).
//
// The block's requests and time stamp (EDGE, CONFIG_REQ, COLECT_REQ, TIME_SAV, T_RATE)
// are working variables of the generated code: the block writes them, and its fields
// of those names are parameters and inputs without storage of their own.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "comm/blk_datalog.h"
#include "comm/blk_sio.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/reader.h"
#include "core/sections.h"
#include "core/storage.h"
#include "core/userblocks.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {

namespace dm = fld::DATA_LOG_M;
// The analog, integer and boolean repeat groups are read alike, by the analog member names.
namespace rpt = fld::DATA_LOG_M::RPTa_m;
// The three repeat groups are read with one set of member positions. If the template ever moved
// the tag or input member in one group, collect_repeats would read the wrong field there, so the
// build stops instead.
static_assert(rpt::A_STR_ == fld::DATA_LOG_M::RPTi_m::I_STR_ && rpt::A_STR_ == fld::DATA_LOG_M::RPTb_m::B_STR_ &&
              rpt::A_IN_ == fld::DATA_LOG_M::RPTi_m::I_IN_ && rpt::A_IN_ == fld::DATA_LOG_M::RPTb_m::B_IN_);

// The working variables that stand for the block's unstored fields.
const char* const k_edge = "DataLogM_EDGE";
// Stays TRUE from a start until a stop. While it is TRUE and COLECT_REQ is FALSE, the task sets up
// the data space again and restarts collection; TriggerDataLogRefresh relies on this.
const char* const k_config_req = "DataLogM_CONFIG_REQ";
// What the task wants. COLLECTING is the state the sampling routines obey, and it follows this
// request at a frame boundary of the slowest used group.
const char* const k_colect_req = "DataLogM_COLECT_REQ";
// Time stamp handed to the file header. Zero in both parts means that no time has been taken for
// this collection yet.
const char* const k_time_sav = "DataLogM_TIME_SAV";
// Effective sample interval in milliseconds, worked out from MIN_INTVL before anything else in
// configure_Log_Dataspace. ActualSampleRate and the cycle counters compare against it, and it also
// goes into the file header as the interval.
const char* const k_t_rate = "DataLogM_T_RATE";

// Longest base name of the configuration and log files; with "RamLog/", an index or a
// half number and the extension every name fits the print task's buffers.
constexpr int k_name_max = 60;

// Set once the first block has passed the platform check; a second block in the same run is then
// refused. It is set before the enable rule is looked at, so a disabled block counts too.
bool g_generated = false;

// One statically configured value, held as the texts that tag_statements places into the generated
// loader.
struct entry {
    // Cut to 60 characters by collect_repeats, the same length as MAX_TAGNAME in the generated
    // code.
    std::string kep;    // KEP name: producing block, '.', field
    // Either the tag field as written or a quoted KEP name. It is placed unquoted as a call
    // argument, so it has to be a complete C expression.
    std::string tag;    // C expression of the tag text
    // The loader puts an ampersand in front of this text, so it must name something that has an
    // address.
    std::string value;  // C reference of the logged input
};

// One used rate group with the static values it samples. The order inside the three lists is the
// order of the configuration entries in memory and of the samples in each line.
struct group_lists {
    // Index into rategroup_table. It is also written as a number into the generated code, where
    // rate_group of a request is compared with it.
    int g = 0;           // rate-group index
    // Pasted into the generated identifiers, so a group "_R10" gives names such as
    // pStatic_R10LogConfigReals. The run-time reader also compares a variable's group text with
    // it.
    std::string name;    // "_R10"
    int period = 0;      // milliseconds
    std::vector<entry> reals, ints, bools;
};

// Filled by gen_datalog_m before any other routine here runs. The indices run downwards without
// gaps and the list holds at least one group, which is why front() and back() are used without a
// test.
std::vector<group_lists> g_used;  // used rate groups, fastest first

// Looked up on each call, so no stream pointer is kept between runs of the generator.
FILE* qxsp() { return output_streams.tmp_qxsp; }

// The tick is turned into whole milliseconds before the multiplication. A tick of 5 ms and a frame
// count of 4 give 20 ms.
int period_of(int g) { return static_cast<int>(base_tick_ms) * rategroup_table[g].frame_count; }

std::string ref(block_rec& b, int pos) { return gen_text(b, pos); }

// The value text of an input or parameter, or `fallback` when it is empty and
// unconnected (such a field has no default in the template).
std::string ref_or(block_rec& b, int pos, const char* fallback) {
    // A connected field is passed on to gen_text even when its own value text is empty; the
    // fallback is for fields that are both unconnected and empty.
    if (!is_connected(b, pos) && gen_field(b, pos).value.empty()) return fallback;
    return gen_text(b, pos);
}

// A base name the controller may use for its files: letters, digits, '_', '-' and
// '.', not starting with '.' or '-', at most k_name_max characters. It can name no
// directory, so every file stays in the application's directory (or its RAM drive).
bool base_name_usable(const std::string& name) {
    // The empty test comes first because name[0] is read after it. The cast keeps the length
    // comparison unsigned on both sides.
    if (name.empty() || name.size() > static_cast<size_t>(k_name_max) || name[0] == '.' || name[0] == '-')
        return false;
    // The ranges are spelled out, so the result does not depend on a locale. DataLogMNameUsable in
    // the generated code applies the same rule to names that are known only at run time; change
    // both together.
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// The text of a quoted constant ("\"abc\"" gives abc); false for anything else.
bool quoted_text(const std::string& v, std::string& out) {
    // A lone quote character is both front and back of its string, so the length test is needed to
    // reject it. Escapes inside the quotes are left as they are.
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return false;
    out = v.substr(1, v.size() - 2);
    return true;
}

// Ends the run with exit code 2. The callers have no error path of their own and go on as though
// the check had passed, so this must not come back to them.
void refuse(const char* text) {
    con_error("\n\n\nError in DATA_LOG_M - ");
    con_error("%s", text);
    coder_exit(2);
}

// The task's id, none until the start-up creates the task.
void emit_task_id() {
    // The stop code kills the task only when this id is not 0.
    emit(output_streams.tmp_ram, simulate_mode ? "QXOS_PROCESSID _DATA_LOG_M_pid=0;\n" : "QXOS_PROCESSID _DATA_LOG_M_pid;\n");
}

// Room for the date text of a simulation's file names (QXGetFormattedDate).
constexpr int k_date_size = 100;

// Bytes of the print task's file-name buffers: the longest name with its extension.
// A simulation's continuous halves carry the application's name and the date.
int file_name_size() {
    // The plain name takes 7 + 60 + 2 + 4 + 1 = 74 bytes: directory, base name, underscore with
    // one digit (or the index), extension and terminator. The minimum of 124 therefore decides
    // unless a simulation needs more.
    const int plain = static_cast<int>(std::strlen("RamLog/")) + k_name_max + 2 + 4 + 1;
    int size = std::max(124, plain);
    // With an application name of n characters the simulated name can take 179 + n bytes, so 20
    // characters give 199. The date counts with 99, as its buffer of 100 includes the terminator.
    // A longer name format in gen_process has to be added here too.
    if (simulate_mode)
        size = std::max(size, static_cast<int>(std::strlen("RamLog/SIM ") + uv_app_name.size() + 1 + (k_date_size - 1) + 1) +
                                  k_name_max + 2 + 4 + 1);
    return size;
}

// The index in g_used of the group that logs a value of a producer in rate group `rg`.
size_t group_slot(int rg) {
    // At most a handful of groups are in use, so a plain search will do. The fallback below relies
    // on g_used not being empty, as size() - 1 would wrap around otherwise.
    for (size_t i = 0; i < g_used.size(); ++i)
        if (g_used[i].g == rg) return i;
    return g_used.size() - 1;  // ladder logic, process language, none: the slowest used group
}

// The static entries of one repeat group; refuses the first duplicated pair.
void collect_repeats(block_rec& b, int pos, const char* kind, std::vector<entry> group_lists::*list) {
    // Works for all three repeat groups through the shared member positions. The pointer to member
    // selects which list of the group receives the entries.
    const int n = group_instance_count(b, pos);
    // Indices of the connected instances accepted so far; later ones are compared with these.
    std::vector<int> seen;
    for (int k = 0; k < n; ++k) {
        field_rec& in = group_member(b, pos, k, rpt::A_IN_);
        // An unconnected instance takes no room in the log and plays no part in the duplicate
        // check.
        if (!is_connected(in)) continue;
        const std::string& tag_text = group_member(b, pos, k, rpt::A_STR_).value;
        for (int j : seen) {
            field_rec& other = group_member(b, pos, j, rpt::A_IN_);
            // Both the tag text and the producer must match. The same producer under two tags is
            // accepted, and so is one tag used for two producers.
            if (group_member(b, pos, j, rpt::A_STR_).value == tag_text && other.producer != nullptr &&
                in.producer != nullptr && other.producer->refname == in.producer->refname) {
                // The positions are reported counted from 1, so a clash between instances 0 and 2
                // reads "(1,3)".
                con_error("\n\n\nError in DATA_LOG_M - ");
                con_error("Redundant entry in %s repeat fields (%d,%d):  (%s)\n", kind, j + 1, k + 1, tag_text.c_str());
                coder_exit(2);
            }
        }
        // Added after the comparison, so an instance is not compared with itself.
        seen.push_back(k);
        // Without a producer there is no name to resolve, and the text "NA" stands in its place.
        const std::string kep =
            in.producer != nullptr ? resolve_userblock_ref(in.producer->refname) : std::string("NA");
        entry e;
        e.kep = kep.substr(0, 60);
        // Two characters are just an empty pair of quotes, so a usable quoted tag has at least
        // three. For anything shorter the KEP name becomes the tag, and the log column still has a
        // label.
        if (tag_text.size() >= 3) {
            e.tag = tag_text;
        } else {
            // The KEP name is plain text while a tag is a C expression, so it is passed through
            // c_string_body and given quotes here.
            e.tag.assign(1, '"');
            e.tag.append(c_string_body(e.kep));
            e.tag.push_back('"');
        }
        e.value = in.value;
        // The value is sampled at the speed of the block that produces it. Without a producer or
        // owner the index is 0; unless group_slot finds that index in use, it picks the slowest
        // group.
        const int rg = in.producer != nullptr && in.producer->owner != nullptr ? in.producer->owner->rategroup : 0;
        (g_used[group_slot(rg)].*list).push_back(e);
    }
}

// The type index runs 0 for REAL, 1 for INTEGER and 2 for boolean in this helper and the four
// after it. They must agree, because loops over t combine their results into one statement.
const char* type_word(int t) { return t == 0 ? "Real" : t == 1 ? "Int" : "Bool"; }
// Type of a stored sample. Booleans are kept as one byte per sample and are packed into bits when
// the file is printed.
const char* elem_type(int t) { return t == 0 ? "DATALOG_REAL" : t == 1 ? "DATALOG_INT" : "DATALOG_BOOL"; }
// Type through which the running application's variable is read. It differs from the stored type
// for booleans, which are narrowed by the cast in the sampling loop.
const char* value_type(int t) { return t == 0 ? "REAL" : t == 1 ? "INTEGER" : "QXBOOLEAN"; }
// These letters are the var_type codes of the request list; AddValCfgToRequestList tests the same
// codes as the numbers 65, 73 and 66.
const char* type_letter(int t) { return t == 0 ? "A" : t == 1 ? "I" : "B"; }
const std::vector<entry>& list_of(const group_lists& gl, int t) { return t == 0 ? gl.reals : t == 1 ? gl.ints : gl.bools; }

// ---- Declarations ---------------------------------------------------------------

void gen_datalog_m_decls(block_rec&) {
    // Each shared variable is written twice: an extern line into the header, and its definition
    // into the source. A new variable that other generated sources use needs both.
    FILE* h = output_streams.tmp_hdr;
    FILE* q = qxsp();
    emit(h, "#include \"datalog.h\"\n");
    // One byte for a boolean sample; numBytesPerCycle is computed with sizeof of these names, so
    // the space calculation follows any change here.
    emit(h, "#define DATALOG_REAL REAL\n#define DATALOG_INT INTEGER\n#define DATALOG_BOOL unsigned char\n");
    // The limit matches the 60 characters that collect_repeats leaves of a KEP name and
    // k_name_max.
    emit(h, "#define MAX_TAGNAME %d\n", 60);
    // The record used for sampling and printing. Rate group and type are absent because the place
    // in memory tells them: records of one group and type lie next to each other.
    emit(h, "struct log_val_cfg\n   {\n   ADDRESS value_ptr;\n   char szKEPName[MAX_TAGNAME+1];\n"
            "   char szTagName[MAX_TAGNAME+1];\n   };\n");
    // The record of a request as the configuration file names it. Requests come in file order, so
    // each has to carry its group and type until readDynamicConfiguration has sorted them.
    emit(h, "struct log_val_cfg_full\n   {\n   ADDRESS value_ptr;\n   char szKEPName[MAX_TAGNAME+1];\n"
            "   char szTagName[MAX_TAGNAME+1];\n   char var_type;\n   int rate_group;\n   };\n");
    emit(h, "extern unsigned char* DATA_LOG_M_MEMORY_START;\nextern unsigned long DATA_LOG_M_MEMORY_SIZE;\n");
    emit(h, "extern struct log_val_cfg *pDynamicCfgStart, *pDynamicCfgEnd;\n");
    emit(h, "extern struct log_val_cfg_full *pToAddCfgStart, *pToAddCfgEnd;\n");
    emit(h, "extern int DataLogMConfigureSpace, DataLogMDataSpace, numBytesPerCycle, maxItemsInConfiguration;\n");
    emit(h, "extern int ContinuousDatalogCollectSection, ContinuousDatalogPrintSection;\n");
    emit(h, "extern int RequestDatalogPrintOnMFT, DatalogPrintRequested;\n");
    emit(q, "%s", "\n//=======================================================================\n");
    emit(q, "unsigned char* DATA_LOG_M_MEMORY_START=NULL;\nunsigned long DATA_LOG_M_MEMORY_SIZE=0;\n");
    emit(q, "struct log_val_cfg *pDynamicCfgStart=NULL, *pDynamicCfgEnd=NULL;\n");
    emit(q, "struct log_val_cfg_full *pToAddCfgStart=NULL, *pToAddCfgEnd=NULL;\n");
    emit(q, "int DataLogMConfigureSpace = 0;\nint DataLogMDataSpace = 0;\nint numBytesPerCycle = 0;\n"
            "int maxItemsInConfiguration = 0;\n");
    // Sections 1 and 2 are the two halves of the buffer in a continuous log. Print section 0 means
    // that no half has been finished yet.
    emit(q, "int ContinuousDatalogCollectSection = 1;\nint ContinuousDatalogPrintSection = 0;\n");
    // A two-step handover. A sampling routine raises RequestDatalogPrintOnMFT when a half is full;
    // the fastest group's routine swaps the halves and then raises DatalogPrintRequested, which
    // the print task consumes.
    emit(q, "int RequestDatalogPrintOnMFT = FALSE;\nint DatalogPrintRequested = FALSE;\n");
    // The loaded memory and lists are complete: sampling, configuration and print run
    // only then (a failed allocation leaves the block disabled with its error raised).
    emit(q, "static int DataLogMReady = FALSE;\n");
    // The configured data space holds at least one cycle of every region.
    emit(q, "static int DataLogMSpaceOK = FALSE;\n");
    // Static, because the task and the sampling routines that use them are written into this same
    // source.
    emit(q, "static QXBOOLEAN %s = FALSE, %s = FALSE, %s = FALSE;\n", k_edge, k_config_req, k_colect_req);
    emit(q, "static struct time_event %s;\nstatic int %s = 0;\n", k_time_sav, k_t_rate);
    // Every used group gets the full set of names for all three types, even where nothing is
    // logged. The other generators can then loop over groups and types without asking whether a
    // name exists.
    for (const group_lists& gl : g_used) {
        const char* G = gl.name.c_str();
        for (int t = 0; t < 3; ++t) {
            const char* W = type_word(t);
            // The header text is built from other pieces than the source text but must give the
            // same name: for group "_R10" both produce pStatic_R10LogConfigReals.
            emit(h, "extern struct log_val_cfg *pStatic%sLog%ss, *pDynamic%sLog%ss;\n", G,
                 t == 0 ? "ConfigReal" : t == 1 ? "ConfigInt" : "ConfigBool", G,
                 t == 0 ? "ConfigReal" : t == 1 ? "ConfigInt" : "ConfigBool");
            emit(q, "struct log_val_cfg *pStatic%sLogConfig%ss = NULL;\nstruct log_val_cfg *pDynamic%sLogConfig%ss = NULL;\n",
                 G, W, G, W);
            emit(h, "extern int static%sLogConfig%sCount, dynamic%sLogConfig%sCount;\n", G, W, G, W);
            emit(q, "int static%sLogConfig%sCount = 0;\nint dynamic%sLogConfig%sCount = 0;\n", G, W, G, W);
            // Begin is the first sample, Cur the next one to write, Middle the start of the second
            // half, and End lies one past the last. A region without values has Begin equal to
            // End, which the tests for a full buffer use.
            emit(h, "extern %s *p%sLog%ssBegin, *p%sLog%ssCur, *p%sLog%ssMiddle, *p%sLog%ssEnd;\n", elem_type(t), G, W,
                 G, W, G, W, G, W);
            emit(q, "%s *p%sLog%ssBegin = NULL, *p%sLog%ssCur = NULL, *p%sLog%ssMiddle = NULL, *p%sLog%ssEnd = NULL;\n",
                 elem_type(t), G, W, G, W, G, W, G, W);
        }
        // Counts the passes of this group since its last sample.
        emit(h, "extern int DataLog%sCycle;\n", G);
        emit(q, "int DataLog%sCycle = 0;\n", G);
        emit(h, "extern void populate%sData_Log_Values();\n", G);
    }
    emit(h, "extern void LoadStaticDATA_LOG_M_Configuration();\n");
    emit(h, "extern void TriggerDataLogRefresh();\n");
    emit(h, "extern void UpdateDataLogOutputValues();\n");
    emit(h, "extern void configure_Log_Dataspace();\n");
    emit(h, "extern int get_dbug_address(char* szFullName, char* pvar_type, BOOL write, INTEGER** paddress, "
            "char** prg_name);\n");
}

// ---- Run-time support and the configuration file ------------------------------------

void gen_datalog_m_runtime(block_rec& b, const std::string& base) {
    // Writes the helper functions and readDynamicConfiguration in the order of their use, since
    // most of them have no prototype in the header.
    FILE* q = qxsp();
    const std::string cfig = ref(b, dm::TMP_CFIG), id = ref(b, dm::TMP_ID);
    emit(q, "%s", "\n//=======================================================================\n");
    // Name of the configuration and log files: FILE_NAME when it is set, else the
    // block's name; a name that could leave the application's directory is refused.
    emit(q, "static int DataLogMNameUsable(const char* p)\n   {\n   int n = 0;\n");
    // The first character is tested apart from the loop, as '.' and '-' are allowed further on.
    emit(q, "   if (p == NULL || *p == 0 || *p == '.' || *p == '-')\n      return FALSE;\n");
    emit(q, "   for (; *p; ++p, ++n)\n      {\n");
    // n is the number of characters already accepted. At the 60th character it is 59 and the name
    // passes; at the 61st it is 60 and the name is refused.
    emit(q, "      if (n >= %d)\n         return FALSE;\n", k_name_max);
    emit(q, "      if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || "
            "*p == '_' || *p == '-' || *p == '.'))\n         return FALSE;\n      }\n");
    emit(q, "   return TRUE;\n   }\n\n");
    // strncpy leaves the target without a terminator when the source has 60 characters or more, so
    // the last byte is set by hand. Long names are cut, not refused.
    emit(q, "static void DataLogMCopyName(char* to, const char* from)\n   {\n");
    emit(q, "   strncpy(to, from, MAX_TAGNAME);\n   to[MAX_TAGNAME] = 0;\n   }\n\n");

    // Empties the dynamic configuration by moving the end pointers back; old records stay in
    // memory unread. It runs once after loading and again at the start of each configuration read.
    emit(q, "int InitConfiguration()\n   {\n");
    emit(q, "   %s = FALSE; //CFG_ERROR\n", cfig.c_str());
    emit(q, "   strcpy(%s, \"\"); //CFG_ID\n\n", id.c_str());
    // Requests are gathered from the middle of the memory upwards, while the final lists grow from
    // its start. This gives the reader working space without a second allocation; the sample area
    // later covers the requests.
    emit(q, "   pToAddCfgStart = (struct log_val_cfg_full *) ((uintptr_t)DATA_LOG_M_MEMORY_START + "
            "((uintptr_t)DATA_LOG_M_MEMORY_SIZE / 2)); //arbitrary\n");
    emit(q, "   pToAddCfgEnd = pToAddCfgStart;\n   pDynamicCfgEnd = pDynamicCfgStart;\n");
    // The NULL pointer tells AddToConfiguration that the first record of this group and type is
    // still to come, and the sampling loop that there is nothing to read.
    for (const group_lists& gl : g_used)
        for (int t = 0; t < 3; ++t)
            emit(q, "   dynamic%sLogConfig%sCount = 0;\n   pDynamic%sLogConfig%ss = NULL;\n", gl.name.c_str(),
                 type_word(t), gl.name.c_str(), type_word(t));
    emit(q, "   return 0;\n   }\n\n");

    // The argument is the running number of static entries, tested before each one is written. On
    // failure the loader returns before it sets DataLogMReady, so the block does not run, and the
    // application is marked as not initialised.
    emit(q, "int verifyItemsFit(int itemCount)\n   {\n   if (itemCount > maxItemsInConfiguration)\n      {\n");
    emit(q, "      printf(\"FATAL ERROR: Not Enough RAM available for DataLogM block values.\\n\");\n");
    emit(q, "      SendAppEvent(RA_SYSTEM_ERROR,\"FATAL ERROR: Not Enough RAM available for DataLogM block values\");\n");
    emit(q, "      ApplicationInitedOK = FALSE;\n      return FALSE;\n      }\n   return TRUE;\n   }\n\n");

    // Gives the smallest multiple of the group's period that reaches T_RATE. With T_RATE 50 and a
    // period of 20 it steps 20, 40, 60 and returns 60. A period of 0 would loop without end, so it
    // yields 1, which is also usable as a divisor.
    emit(q, "int ActualSampleRate(int rgInterval)\n   {\n   int result = rgInterval;\n");
    emit(q, "   if (rgInterval <= 0)\n      return 1;\n");
    emit(q, "   while (result < %s)//T_RATE\n      result += rgInterval;\n   return result;\n   }\n\n", k_t_rate);

    emit(q, "unsigned computeNumVariables()\n   {\n   unsigned n = 0;\n");
    for (const group_lists& gl : g_used)
        for (int t = 0; t < 3; ++t)
            emit(q, "   n += static%sLogConfig%sCount + dynamic%sLogConfig%sCount;\n", gl.name.c_str(), type_word(t),
                 gl.name.c_str(), type_word(t));
    emit(q, "   return n;\n   }\n\n");

    // The sum is formed in 64 bits, as 1000 times a long interval may not fit an int. With Usec at
    // 990000 and 20 ms added the sum is 1010000: one second is carried and 10000 remain.
    emit(q, "void IncRealTime(struct time_event* pTime, int millis)\n   {\n");
    emit(q, "   long long usec = 1000LL * millis + pTime->Usec;\n");
    emit(q, "   pTime->sec += (int32_t)(usec / 1000000);\n   pTime->Usec = (int32_t)(usec %% 1000000);\n   }\n\n");

    // The reader of the controller library asks these two about each value the file names.
    emit(q, "static int DataLogMLookup(void* context, const char* kep_name, void** address, char* type, "
            "const char** rate_group)\n   {\n");
    // get_dbug_address takes a non-const name, so the reader's text is copied into a local buffer
    // first.
    emit(q, "   char szName[DATALOG_CFG_LINE_MAX+1];\n   INTEGER* p = NULL;\n   char* pRG = NULL;\n   char t = 0;\n");
    emit(q, "   (void)context;\n   strncpy(szName, kep_name, DATALOG_CFG_LINE_MAX);\n   szName[DATALOG_CFG_LINE_MAX] = 0;\n");
    // Answers 0 for an unknown name and 1 otherwise. Address, type and group text are written only
    // on success.
    emit(q, "   if (get_dbug_address(szName, &t, FALSE, &p, &pRG) != FOUND)\n      return 0;\n");
    emit(q, "   *address = (void*)p;\n   *type = t;\n   *rate_group = pRG;\n   return 1;\n   }\n\n");

    // Despite its name it just answers TRUE or FALSE. A NULL start ends the search at once.
    emit(q, "static int ReportIfDuplicate(struct log_val_cfg* pStart, struct log_val_cfg* pEnd, const char* pDetail)\n"
            "   {\n   for (; pStart && pStart < pEnd; ++pStart)\n"
            "      if (strcmp(pStart->szKEPName, pDetail) == 0)\n         return TRUE;\n   return FALSE;\n   }\n\n");

    // Called through calls.add for the values the file names. It sorts nothing: it checks type,
    // group and room, appends the request and returns 0 or an error code.
    emit(q, "int AddValCfgToRequestList(void* context, const char* szDetail, const char* szTag, void* value_ptr, "
            "char var_type, const char* pRGStr)\n   {\n");
    emit(q, "   struct log_val_cfg_full* pReq;\n   int rg = -1;\n   int duplicate = 0;\n   (void)context;\n");
    // The codes of 'A', 'I' and 'B'. Another type has no region to be stored in, so it is turned
    // away before anything is written.
    emit(q, "   if ((var_type != 65) && (var_type != 73) && (var_type != 66))\n      return CFG_TYPE_ERROR;\n");
    // A variable that belongs to no rate group is sampled with the slowest used one, as group_slot
    // does for static entries. This must stay the first test, because the lines that follow begin
    // with "else if".
    emit(q, "   if (strcmp(pRGStr, \"_RNone\") == 0)\n      rg = %d;\n", g_used.back().g);
    for (const group_lists& gl : g_used)
        emit(q, "   else if (strcmp(pRGStr, \"%s\") == 0)\n      rg = %d;\n", gl.name.c_str(), gl.g);
    // Reached with -1 when the variable's group is not among the used ones, where no sampling
    // routine would pick it up.
    emit(q, "   if (rg < 0)\n      return CFG_RG_ERROR;\n");
    // Room: the request list ends 200 bytes before the memory's end, and the dynamic
    // list that is copied from it below the middle never reaches the requests.
    emit(q, "   if (((uintptr_t)(pToAddCfgEnd + 1) + 200 > (uintptr_t)DATA_LOG_M_MEMORY_START + DATA_LOG_M_MEMORY_SIZE) ||\n"
            "       ((uintptr_t)(pDynamicCfgStart + (pToAddCfgEnd - pToAddCfgStart) + 1) > (uintptr_t)pToAddCfgStart))\n"
            "      return CFG_TOO_LARGE_ERROR;\n");
    // A duplicate does not stop the request: it is appended below all the same, and the code is
    // returned so that the caller hears of it. An earlier request of the same name takes
    // precedence over a static entry in the code returned.
    emit(q, "   for (pReq = pToAddCfgStart; pReq < pToAddCfgEnd; ++pReq)\n");
    emit(q, "      if (strcmp(pReq->szKEPName, szDetail) == 0)\n         duplicate = CFG_DUPLICATE_DYNAMIC_ERROR;\n");
    // A static entry of the same variable can stand only in the list of its own group and type, so
    // one list is searched. The test is skipped once a duplicate has been found.
    for (const group_lists& gl : g_used)
        for (int t = 0; t < 3; ++t)
            emit(q, "   if (!duplicate && rg == %d && var_type == '%s' && ReportIfDuplicate(pStatic%sLogConfig%ss, "
                    "pStatic%sLogConfig%ss + static%sLogConfig%sCount, szDetail))\n      duplicate = CFG_DUPLICATE_STATIC_ERROR;\n",
                 gl.g, type_letter(t), gl.name.c_str(), type_word(t), gl.name.c_str(), type_word(t), gl.name.c_str(),
                 type_word(t));
    // pReq was the loop variable of the duplicate search and is set anew here. The room for this
    // record was checked above, before the end pointer moves.
    emit(q, "   pReq = pToAddCfgEnd++;\n   pReq->var_type = var_type;\n   pReq->rate_group = rg;\n");
    emit(q, "   pReq->value_ptr = (ADDRESS)value_ptr;\n   DataLogMCopyName(pReq->szTagName, szTag);\n");
    emit(q, "   DataLogMCopyName(pReq->szKEPName, szDetail);\n   return duplicate;\n   }\n\n");

    // Appends one request to the dynamic list. The caller has to pass the requests grouped by rate
    // group and type, as the list is described by a first pointer and a count and so must have no
    // foreign record in between.
    emit(q, "int AddToConfiguration(struct log_val_cfg_full * pFullConfig)\n   {\n");
    emit(q, "   pDynamicCfgEnd->value_ptr = pFullConfig->value_ptr;\n");
    emit(q, "   DataLogMCopyName(pDynamicCfgEnd->szKEPName, pFullConfig->szKEPName);\n");
    emit(q, "   DataLogMCopyName(pDynamicCfgEnd->szTagName, pFullConfig->szTagName);\n");
    bool first = true;
    // The generated tests form a single else-if chain over all groups and types; the flag "first"
    // drops the "else" of the very first one.
    for (const group_lists& gl : g_used)
        for (int t = 0; t < 3; ++t) {
            const char* G = gl.name.c_str();
            const char* W = type_word(t);
            emit(q, "   %sif (pFullConfig->rate_group == %d && pFullConfig->var_type == '%s')\n      {\n",
                 first ? "" : "else ", gl.g, type_letter(t));
            // Only the first record of its kind sets the pointer. It has to happen before
            // pDynamicCfgEnd moves on.
            emit(q, "      if (pDynamic%sLogConfig%ss == NULL)\n         pDynamic%sLogConfig%ss = pDynamicCfgEnd;\n", G, W,
                 G, W);
            emit(q, "      ++dynamic%sLogConfig%sCount;\n      }\n", G, W);
            first = false;
        }
    emit(q, "   ++pDynamicCfgEnd;\n   return TRUE;\n   }\n\n");

    gen_userblock_tables();

    // Runs inside configure_Log_Dataspace, so the file is read again at each new start and its
    // entries replace those of the last one.
    emit(q, "void readDynamicConfiguration()\n   {\n   struct log_val_cfg_full* pReq;\n");
    emit(q, "   struct DataLogCfgCalls calls;\n   const char* pBase = \"%s\";\n", base.c_str());
    const std::string fname = ref_or(b, dm::FILE_NAME, "\"\"");
    // With an unconnected, empty FILE_NAME no test is written at all and the block's name is used.
    // Otherwise the text is examined at run time, and NULL, an empty text or a leading space also
    // lead back to the block's name.
    if (is_connected(b, dm::FILE_NAME) || fname != "\"\"")
        emit(q, "   if (%s && *%s && (*%s != ' ')) //FILE_NAME\n      pBase = %s;\n", fname.c_str(), fname.c_str(),
             fname.c_str(), fname.c_str());
    // Done before the name check, so the early return leaves empty dynamic lists and the block
    // logs its static values alone.
    emit(q, "   InitConfiguration();\n");
    emit(q, "   if (!DataLogMNameUsable(pBase))\n      {\n");
    emit(q, "      %s = TRUE; //CFG_ERROR\n", cfig.c_str());
    emit(q, "      strcpy(%s, \"<static configuration only>\");\n", id.c_str());
    emit(q, "      QXDataLogMessage(\"Configuration error:  Unusable file name (letters, digits, '_', '-' and '.', "
            "at most %d)\");\n", k_name_max);
    emit(q, "      SendAppEvent(RA_STATUS,\"DATA_LOG_M Configuration error:  See LogFile.txt for details\");\n");
    emit(q, "      return;\n      }\n");
    emit(q, "   calls.lookup = DataLogMLookup;\n   calls.add = AddValCfgToRequestList;\n   calls.context = NULL;\n"
            "   calls.pause_ms = 5;\n");
    emit(q, "   QXDataLogReadConfiguration(pBase, %s, STRNG_LEN, &calls, &%s);\n", id.c_str(), cfig.c_str());
    // A simple sort: the request list is walked once for each group and type, and the matching
    // records are copied. This gives AddToConfiguration the grouped order it needs and keeps file
    // order within a region.
    for (const group_lists& gl : g_used)
        for (int t = 0; t < 3; ++t)
            emit(q, "   for (pReq = pToAddCfgStart; pReq < pToAddCfgEnd; ++pReq)\n"
                    "      if (pReq->rate_group == %d && pReq->var_type == '%s')\n         AddToConfiguration(pReq);\n",
                 gl.g, type_letter(t));
    emit(q, "   }\n\n");
}

// ---- Static loading -----------------------------------------------------------------

void tag_statements(FILE* q, bool with_entries) {
    // Running number over all groups and types, the count that verifyItemsFit compares with the
    // limit.
    int total = 0;
    for (size_t gi = 0; gi < g_used.size(); ++gi) {
        const group_lists& gl = g_used[gi];
        const char* G = gl.name.c_str();
        for (int t = 0; t < 3; ++t) {
            const char* W = type_word(t);
            const std::vector<entry>& list = list_of(gl, t);
            // With entries, this writes the complete loader: list pointers, names, addresses and
            // counts. Without, it writes the tag copies alone, for refreshing tags whose
            // expression may have a new text at the next start.
            if (with_entries) {
                // The lists lie end to end: reals, integers, booleans of the fastest group, then
                // those of the next. With 2 reals and 1 integer in the first group, its integers
                // start at record 2 and its booleans at record 3. Empty lists get a pointer too,
                // since the next one is computed from it.
                if (t == 0 && gi == 0)
                    emit(q, "   pStatic%sLogConfigReals = (struct log_val_cfg*) DATA_LOG_M_MEMORY_START;\n", G);
                else if (t == 0)
                    emit(q, "   pStatic%sLogConfigReals = pStatic%sLogConfigBools + %d;\n", G, g_used[gi - 1].name.c_str(),
                         static_cast<int>(g_used[gi - 1].bools.size()));
                else
                    emit(q, "   pStatic%sLogConfig%ss = pStatic%sLogConfig%ss + %d;\n", G, W, G, type_word(t - 1),
                         static_cast<int>(list_of(gl, t - 1).size()));
            }
            for (size_t k = 0; k < list.size(); ++k) {
                const entry& e = list[k];
                // The room test has to stand before the first write to the record it counts.
                if (with_entries) {
                    ++total;
                    emit(q, "   if (!verifyItemsFit(%d))  return;\n", total);
                    emit(q, "   DataLogMCopyName(pStatic%sLogConfig%ss[%d].szKEPName, \"%s\");\n", G, W,
                         static_cast<int>(k), c_string_body(e.kep).c_str());
                }
                emit(q, "   DataLogMCopyName(pStatic%sLogConfig%ss[%d].szTagName, %s);\n", G, W, static_cast<int>(k),
                     e.tag.c_str());
                // The address is taken once at load time and read at each sample, so the variable
                // must stay where it is while the application runs.
                if (with_entries)
                    emit(q, "   pStatic%sLogConfig%ss[%d].value_ptr = (ADDRESS) &%s;\n", G, W, static_cast<int>(k),
                         e.value.c_str());
            }
            // Without entries the count keeps its initial 0.
            if (with_entries && !list.empty())
                emit(q, "   static%sLogConfig%sCount = %d;\n", G, W, static_cast<int>(list.size()));
        }
    }
}

// Writes the start-up loader and two small companions. Its static lists must be complete before
// configure_Log_Dataspace runs, which DataLogMReady signals.
void gen_load_static(block_rec& b) {
    FILE* q = qxsp();
    const std::string act = ref(b, dm::TMP_ACT), perr = ref(b, dm::TMP_P_ERR);
    emit(q, "void LoadStaticDATA_LOG_M_Configuration()\n   {\n");
    // The request is in megabytes, with 8 used when REQ_MEM is empty and unconnected.
    emit(q, "   const unsigned long MB = 1024*1024;\n   unsigned long freeBytes = 0;\n   long requested = %s;\n",
         ref_or(b, dm::REQ_MEM, "8").c_str());
    // Cleared first and set in the last line, so each early return leaves the block off.
    emit(q, "   DataLogMReady = FALSE;\n");
    // A negative number would become huge in the unsigned multiplication; 0 leads to the refusal
    // below.
    emit(q, "   if (requested < 0)  requested = 0;\n");
    if (simulate_mode) {
        // The simulation takes the memory asked for: no cap and no free-memory reserve.
        // More than one allocation can hold is not obtainable, and is refused below.
        emit(q, "   if (requested > 2047)  requested = 0;\n");
        emit(q, "   DATA_LOG_M_MEMORY_SIZE = (unsigned long)requested*MB;\n");
        emit(q, "   (void)freeBytes;\n");
    } else {
        // The controller: at most 40 MB, at most the largest free block, and 5 MB left free.
        emit(q, "   if (requested > 40)  requested = 40;\n");
        emit(q, "   DATA_LOG_M_MEMORY_SIZE = (unsigned long)requested*MB;\n");
        emit(q, "   if (DATA_LOG_M_MEMORY_SIZE > QXOS_FindMaxMemChunk())\n      DATA_LOG_M_MEMORY_SIZE = QXOS_FindMaxMemChunk();\n");
        // With 12 MB free and 8 wanted, 8 + 5 is more than 12, so 7 MB are taken. With 5 MB or
        // less free the size becomes 0 and no allocation is tried. If the query fails, the size
        // found so far stands.
        emit(q, "   if (QXOS_memAvail(&freeBytes) == OK)\n      {\n");
        emit(q, "      if (freeBytes < DATA_LOG_M_MEMORY_SIZE + 5*MB)\n");
        emit(q, "         DATA_LOG_M_MEMORY_SIZE = (freeBytes > 5*MB) ? freeBytes - 5*MB : 0;\n      }\n");
    }
    emit(q, "   DATA_LOG_M_MEMORY_START = NULL;\n   %s = 0; //ACTUAL_MEM\n", act.c_str());
    // A size of 0 leaves the pointer NULL, so "nothing to ask for" and "allocation failed" share
    // one error path.
    emit(q, "   if (DATA_LOG_M_MEMORY_SIZE > 0)\n      DATA_LOG_M_MEMORY_START = (unsigned char*) "
            "QXOS_GetMem((int)DATA_LOG_M_MEMORY_SIZE);\n");
    emit(q, "   if (DATA_LOG_M_MEMORY_START == NULL)\n      {\n");
    emit(q, "      printf(\"Not Enough RAM available for DATA_LOG_M block.\\n\");\n");
    emit(q, "      SendAppEvent(RA_STATUS,\"Not Enough RAM available for DATA_LOG_M block\");\n");
    // The size is set back to 0 to match the NULL pointer.
    emit(q, "      DATA_LOG_M_MEMORY_SIZE = 0;\n      %s = TRUE; //P_ERROR\n      return;\n      }\n", perr.c_str());
    emit(q, "   zero_mem((char *)DATA_LOG_M_MEMORY_START, (int)DATA_LOG_M_MEMORY_SIZE);\n");
    // Whole megabytes; 7.5 MB is shown as 7.
    emit(q, "   %s = (INTEGER)(DATA_LOG_M_MEMORY_SIZE / MB); //ACTUAL_MEM\n", act.c_str());
    // The divisor 2 keeps the static records within the lower half of the memory, as the request
    // list starts at the middle.
    emit(q, "   maxItemsInConfiguration = (int)(DATA_LOG_M_MEMORY_SIZE / (2 * sizeof(struct log_val_cfg))); "
            "//this is an arbitrary (and 'generous') number\n");
    tag_statements(q, true);
    const group_lists& s = g_used.back();
    // The slowest group's booleans are the last static list, so the dynamic list can begin right
    // behind them. The count used here was set by the statements just written.
    emit(q, "   pDynamicCfgStart = pStatic%sLogConfigBools + static%sLogConfigBoolCount;\n", s.name.c_str(),
         s.name.c_str());
    emit(q, "   InitConfiguration();\n");
    emit(q, "   %s = %s = FALSE;   //COLLECTING = COLECT_REQ = FALSE\n", ref(b, dm::TMP_COL).c_str(), k_colect_req);
    emit(q, "   DataLogMReady = TRUE;\n   }\n\n");

    // Drops both the state and the request but leaves CONFIG_REQ alone. If a log had been started,
    // the task then finds CONFIG_REQ without COLECT_REQ, configures again and resumes.
    emit(q, "void TriggerDataLogRefresh()\n   {\n   %s = %s = FALSE;\n   }\n\n", ref(b, dm::TMP_COL).c_str(),
         k_colect_req);
    // Called at each configuration, before the dynamic file is read. The lists and counts are not
    // touched.
    emit(q, "void UpdateStaticDATA_LOG_M_Names()\n   {\n");
    tag_statements(q, false);
    emit(q, "   }\n\n");
}

// ---- Data space -------------------------------------------------------------------

void gen_configure_log_dataspace(block_rec& b) {
    // Writes the function that divides the memory for one collection. The order matters: T_RATE,
    // then both configurations, then bytes per cycle, then the number of cycles, and last the
    // region pointers, each step using the one before.
    FILE* q = qxsp();
    const std::string min = ref_or(b, dm::MIN_INTVL, "0");
    const group_lists& s = g_used.back();
    emit(q, "void configure_Log_Dataspace()\n   {\n   int cyclesWhichFit = 0;\n   long dataBufferSize = 0;\n");
    emit(q, "   void* pDataBufferStart;\n   long rgDataSpace;\n   int rgSlowestMilliseconds;\n   int step;\n");
    for (const group_lists& gl : g_used) emit(q, "   int rg%sSamplesPerCycle;\n", gl.name.c_str());
    emit(q, "\n   //Make T_RATE an RG multiple rounded up from MIN_INTVL...\n");
    // T_RATE becomes the first group period that is not below MIN_INTVL. With periods 10, 20 and
    // 40 a minimum of 15 gives 20.
    bool first = true;
    for (int g = g_used.front().g; g >= s.g; --g) {
        emit(q, "   %sif (%d >= %s) //MIN_INTVL\n      %s = %d; //T_RATE\n", first ? "" : "else ", period_of(g),
             min.c_str(), k_t_rate, period_of(g));
        first = false;
    }
    const int P = s.period;
    // Above the slowest period, multiples of it are tried: period 40 and minimum 100 step 40, 80,
    // 120 and stop at 120. The loop limit of one period above the minimum is enough to reach such
    // a multiple.
    emit(q, "   else\n      {\n      %s = %d;\n", k_t_rate, P);
    emit(q, "      for (step = %d; step <= %s+%d; step += %d) //MIN_INTVL\n         {\n", P, min.c_str(), P, P);
    emit(q, "         %s = step; //T_RATE\n         if (step >= %s)\n            break;\n         }\n      }\n", k_t_rate,
         min.c_str());
    // Both calls come before any size is computed, because the counts and pDynamicCfgEnd decide
    // how much memory is left for samples.
    emit(q, "   UpdateStaticDATA_LOG_M_Names();\n   readDynamicConfiguration();\n");
    const std::string cont = ref(b, dm::CONTINUING);
    // CONTINUOUS is taken over once per start, so a change of the input during collection does not
    // alter the division into halves.
    emit(q, "   %s = %s; //CONTINUING = CONTINUOUS\n", cont.c_str(), ref_or(b, dm::CONTINUOUS, "FALSE").c_str());
    // Requests left over from an earlier collection would print a half that has no new samples
    // yet.
    emit(q, "   RequestDatalogPrintOnMFT = FALSE;\n   DatalogPrintRequested = FALSE;\n");
    emit(q, "   ContinuousDatalogCollectSection = 1;\n   ContinuousDatalogPrintSection = 0;\n");
    // Zero makes the first sampling frame of a continuous log take the real time; later it is
    // counted on from there.
    emit(q, "   %s.sec = %s.Usec = 0; //TIME_SAV\n", k_time_sav, k_time_sav);
    emit(q, "\n   //compute time duration of current configuration vs. allocated memory size:\n");
    // A cycle is one sample interval of the slowest group. Faster groups store several lines in
    // it, so the memory is divided in whole cycles and the groups fill their regions over the same
    // time.
    emit(q, "   numBytesPerCycle = 0;\n   rgSlowestMilliseconds = ActualSampleRate(%d);\n", P);
    // With T_RATE 10 and periods 10 and 40, a cycle lasts 40 ms and holds 4 lines of the fast
    // group and 1 of the slow one. The division is in whole numbers.
    for (const group_lists& gl : g_used) {
        const char* G = gl.name.c_str();
        emit(q, "   rg%sSamplesPerCycle = rgSlowestMilliseconds / ActualSampleRate(%d);\n", G, gl.period);
        for (int t = 0; t < 3; ++t)
            emit(q, "   numBytesPerCycle += (int)(sizeof(%s) * (static%sLogConfig%sCount + dynamic%sLogConfig%sCount)) * "
                    "rg%sSamplesPerCycle;\n",
                 elem_type(t), G, type_word(t), G, type_word(t), G);
    }
    // The samples begin right behind the last dynamic record. By now the requests have been
    // copied, so the area they occupy may be written over.
    emit(q, "   pDataBufferStart = pDynamicCfgEnd;\n");
    emit(q, "   DataLogMConfigureSpace = (int)((uintptr_t)pDataBufferStart - (uintptr_t)DATA_LOG_M_MEMORY_START);\n");
    emit(q, "   dataBufferSize = (long)DATA_LOG_M_MEMORY_SIZE - DataLogMConfigureSpace;\n");
    // One cycle is held back: 1000 bytes at 300 per cycle give 3 - 1 = 2. Without configured
    // values the division is skipped and the result stays 0.
    emit(q, "   if (numBytesPerCycle > 0)\n     cyclesWhichFit = (int)(dataBufferSize / numBytesPerCycle) -1; //integer math\n");
    // A memory too small for two cycles holds no log; the request list must not be
    // overwritten by sample lines either (it is read up to here only).
    emit(q, "   if (cyclesWhichFit < 0)\n      cyclesWhichFit = 0;\n");
    const std::string req_sec = ref_or(b, dm::REQ_SEC, "0");
    // A REQ_SEC of 0 means as much as fits; otherwise it can only shorten the log. At 40 ms per
    // cycle and 10 seconds asked for, (10000 + 80) / 40 gives 252 cycles.
    emit(q, "   if ((%s > 0) && ((long)cyclesWhichFit * rgSlowestMilliseconds / 1000 > %s)) //REQ_SEC\n", req_sec.c_str(),
         req_sec.c_str());
    emit(q, "      cyclesWhichFit = ((1000 * %s + 2*rgSlowestMilliseconds ) / rgSlowestMilliseconds); //REQ_SEC (the "
            "2*rgSlowestMS is a rounding strategy)\n",
         req_sec.c_str());
    // The rounding above adds up to two cycles and could pass what the memory holds, so the limit
    // is applied once more, with the spare cycle included.
    emit(q, "   if ((long)(cyclesWhichFit+1) * numBytesPerCycle > dataBufferSize)\n");
    emit(q, "      cyclesWhichFit = numBytesPerCycle > 0 ? (int)(dataBufferSize / numBytesPerCycle) - 1 : 0;\n");
    emit(q, "   if (cyclesWhichFit < 0)\n      cyclesWhichFit = 0;\n");
    // With values to log but not even one cycle of room, nothing is sampled.
    emit(q, "   DataLogMSpaceOK = (numBytesPerCycle == 0) || (cyclesWhichFit >= 1);\n");
    // Collection may still be requested in this state, but the sampling routines test
    // DataLogMSpaceOK and store nothing. A log without any values does not count as an error.
    emit(q, "   if (!DataLogMSpaceOK)\n      {\n");
    emit(q, "      printf(\"Not Enough RAM available for DATA_LOG_M values.\\n\");\n");
    emit(q, "      SendAppEvent(RA_STATUS,\"Not Enough RAM available for DATA_LOG_M values\");\n");
    emit(q, "      %s = TRUE; //P_ERROR\n      cyclesWhichFit = 0;\n      }\n", ref(b, dm::TMP_P_ERR).c_str());
    emit(q, "   DataLogMDataSpace = (cyclesWhichFit+1) * numBytesPerCycle;\n");
    const std::string max = ref(b, dm::TMP_MAX_pos);
    // Computed in REAL so that the product cannot overflow an integer. 252 cycles of 40 ms give
    // 253 * 40 / 1000 = 10.12, shown as 10.
    emit(q, "   %s = (INTEGER) ((REAL)(cyclesWhichFit+1) * rgSlowestMilliseconds / 1000); //MAX_SEC\n", max.c_str());
    // Each file of a continuous log covers half the buffer, so the time is halved. The directory
    // must exist before the task creates the first of these files.
    emit(q, "   if (%s) //CONTINUING\n      {\n      %s = %s / 2;\n      QXOS_CreateDirectory(\"RamLog\");\n      }\n",
         cont.c_str(), max.c_str(), max.c_str());
    emit(q, "   %s = FALSE;\n", ref(b, dm::TMP_FULL).c_str());
    emit(q, "\n   //assign pointers for data regions:\n");
    // The type is the outer loop here, unlike in the configuration lists. With the boolean bytes
    // last, an odd number of them cannot shift a REAL or INTEGER region to an odd address.
    for (int t = 0; t < 3; ++t) {
        const char* W = type_word(t);
        emit(q, "   //%s:\n", t == 0 ? "REALS" : t == 1 ? "INTEGERS" : "BOOLEANS");
        // The regions form a chain in which each begins at the End of the one before: the previous
        // group of the same type or, for the first group, the slowest group of the previous type.
        for (size_t gi = 0; gi < g_used.size(); ++gi) {
            const char* G = g_used[gi].name.c_str();
            if (gi == 0 && t == 0)
                emit(q, "   p%sLogRealsBegin = (DATALOG_REAL*) pDataBufferStart;\n", G);
            else if (gi == 0)
                emit(q, "   p%sLog%ssBegin = (%s*) p%sLog%ssEnd;\n", G, W, elem_type(t), s.name.c_str(), type_word(t - 1));
            else
                emit(q, "   p%sLog%ssBegin = (%s*) p%sLog%ssEnd;\n", G, W, elem_type(t), g_used[gi - 1].name.c_str(), W);
            emit(q, "   p%sLog%ssCur = p%sLog%ssBegin;\n", G, W, G, W);
            // The number of cycles is halved in whole numbers before it is multiplied, so Middle
            // falls on a cycle boundary in every region. With 5 cycles the first half holds 2 and
            // the second 3.
            emit(q, "   p%sLog%ssMiddle = p%sLog%ssBegin + (static%sLogConfig%sCount + dynamic%sLogConfig%sCount) * "
                    "(rg%sSamplesPerCycle * (cyclesWhichFit / 2));\n",
                 G, W, G, W, G, W, G, W, G);
            // A count of elements, not bytes, because it is added to a typed pointer. The spare
            // cycle is not part of it.
            emit(q, "   rgDataSpace = (long)(static%sLogConfig%sCount + dynamic%sLogConfig%sCount) * (rg%sSamplesPerCycle * "
                    "cyclesWhichFit);\n",
                 G, W, G, W, G);
            emit(q, "   p%sLog%ssEnd = p%sLog%ssBegin + rgDataSpace;\n", G, W, G, W);
        }
    }
    // Starting at T_RATE makes the test in the sampling routine true on its first pass, so the
    // groups store a sample at once instead of waiting out an interval.
    for (const group_lists& gl : g_used) emit(q, "   DataLog%sCycle = %s; //T_RATE\n", gl.name.c_str(), k_t_rate);
    const std::string ana = ref(b, dm::TMP_ANA), in = ref(b, dm::TMP_INT), bo = ref(b, dm::TMP_BOOL);
    // Cleared first, since the lines below add up over the groups and the function runs at each
    // start.
    emit(q, "   %s = 0;\n   %s = 0;\n   %s = 0;\n", ana.c_str(), in.c_str(), bo.c_str());
    for (const group_lists& gl : g_used) {
        const char* G = gl.name.c_str();
        emit(q, "   %s += (static%sLogConfigRealCount + dynamic%sLogConfigRealCount); // ANALOG_CNT\n", ana.c_str(), G, G);
        emit(q, "   %s += (static%sLogConfigIntCount + dynamic%sLogConfigIntCount); // INT_CNT\n", in.c_str(), G, G);
        emit(q, "   %s += (static%sLogConfigBoolCount + dynamic%sLogConfigBoolCount); // BOOL_CNT\n", bo.c_str(), G, G);
    }
    emit(q, "   }\n\n");
}

// ---- Sampling -------------------------------------------------------------------------

void gen_populate(block_rec& b) {
    // Writes one sampling routine per used group. The fastest one also steers the others: it
    // starts and stops collection, keeps the time stamp and swaps the halves.
    FILE* q = qxsp();
    const group_lists& s = g_used.back();
    const std::string col = ref(b, dm::TMP_COL), cont = ref(b, dm::CONTINUING);
    for (size_t gi = 0; gi < g_used.size(); ++gi) {
        const group_lists& gl = g_used[gi];
        const char* G = gl.name.c_str();
        emit(q, "void populate%sData_Log_Values()\n   {\n   int i;\n   struct log_val_cfg* pCfg;\n", G);
        if (gi == 0) emit(q, "   static int framePasses = 0;\n");
        emit(q, "   if (!DataLogMReady)\n      return;\n");
        if (is_connected(b, dm::B_ENABLE))
            emit(q, "   if (%s != TRUE) //B_ENABLE\n      return;\n", ref(b, dm::B_ENABLE).c_str());
        // The pass limit is the slowest period divided by this one, rounded up: 40 / 10 gives 4,
        // and a single used group gives 1. Handling changes at this pace lets the groups start and
        // stop on a common frame.
        if (gi == 0) {
            // Once per frame of the slowest used group, counted in passes of this one.
            emit(q, "   if (++framePasses >= %d)\n      {\n      framePasses = 0;\n",
                 gl.period > 0 ? (s.period + gl.period - 1) / gl.period : 1);
            // The time is taken when COLLECTING is about to change. A plain log takes it at start
            // and again at stop; a continuous one takes it once, while TIME_SAV is still zero.
            // Usec is rounded down to 5000, so 123456 becomes 120000.
            if (is_connected(b, dm::REAL_TIME)) {
                const std::string rt = ref(b, dm::REAL_TIME);
                emit(q, "      if ((%s != %s) && (!%s || (%s.sec == 0 && %s.Usec == 0)))\n         {\n", col.c_str(),
                     k_colect_req, cont.c_str(), k_time_sav, k_time_sav);
                emit(q, "         %s.sec = %s.sec;\n", k_time_sav, rt.c_str());
                emit(q, "         %s.Usec = %s.Usec - (%s.Usec %% 5000);  //TIME_SAV.Usec = REAL_TIME.Usec\n", k_time_sav,
                     rt.c_str(), rt.c_str());
                // This "else" has no statement of its own; it joins the "if" written next. Taking
                // the time and advancing it thus exclude each other in a pass. A statement put in
                // between would break that.
                emit(q, "         }\n      else\n");
            }
            emit(q, "      if (%s && %s) //CONTINUING && COLLECTING\n", cont.c_str(), col.c_str());
            // The amount is the slowest period because this part runs once per frame of that
            // group.
            emit(q, "         IncRealTime(&%s, %d); //TIME_SAV\n", k_time_sav, s.period);
            // The half just filled goes to the printer, and 1 + (n % 2) turns 1 into 2 and 2 into
            // 1. The print section is set before DatalogPrintRequested, as the task reads it once
            // it sees the flag.
            emit(q, "      if (RequestDatalogPrintOnMFT)\n         {\n");
            emit(q, "         ContinuousDatalogPrintSection = ContinuousDatalogCollectSection;\n");
            emit(q, "         ContinuousDatalogCollectSection = 1 + (ContinuousDatalogCollectSection %% 2);\n");
            emit(q, "         DatalogPrintRequested = TRUE;\n         RequestDatalogPrintOnMFT = FALSE;\n         }\n");
            // The one place where a start becomes effective. It follows the time stamp code, which
            // needs to see the difference between state and request.
            emit(q, "      if (%s != %s)\n         {\n         %s = %s;   //COLLECTING = COLECT_REQ\n", col.c_str(),
                 k_colect_req, col.c_str(), k_colect_req);
            // A stop also ends CONTINUING, so a later print takes the buffer as a plain log.
            emit(q, "         if (%s == FALSE)\n            %s = FALSE;\n         }\n      }\n", col.c_str(), cont.c_str());
        }
        emit(q, "   if ((%s != TRUE) || !DataLogMSpaceOK) //COLLECTING\n      return;\n", col.c_str());
        // With a period of 20 and T_RATE 50 the products are 20, 40, 60, so the third pass
        // samples. This is the same 60 ms that ActualSampleRate gives for the space calculation
        // and the file.
        emit(q, "   if ((++DataLog%sCycle) * %d < %s) //T_RATE\n      return;\n   DataLog%sCycle = 0;\n", G, gl.period,
             k_t_rate, G);
        for (int t = 0; t < 3; ++t) {
            const char* W = type_word(t);
            // Static values first, then dynamic ones. A sample line therefore has a fixed width of
            // both counts together, and the print finds a column by its offset in the line.
            for (const char* which : {"static", "dynamic"}) {
                emit(q, "   pCfg = p%s%sLogConfig%ss;\n", which[0] == 's' ? "Static" : "Dynamic", G, W);
                // The test of pCfg covers types without dynamic entries, whose pointer is NULL.
                emit(q, "   for (i=0; pCfg && (i < %s%sLogConfig%sCount); ++i)\n      {\n", which, G, W);
                emit(q, "      *p%sLog%ssCur = (%s) (*((%s*)(pCfg->value_ptr)));\n", G, W, elem_type(t), value_type(t));
                emit(q, "      ++pCfg;\n      ++p%sLog%ssCur;\n      }\n", G, W);
            }
        }
        // Empty regions are left out of the test, as their Cur equals End from the start and would
        // signal a full buffer at each sample.
        emit(q, "   if ( ((p%sLogRealsBegin != p%sLogRealsEnd) && (p%sLogRealsCur >= p%sLogRealsEnd)) ||\n", G, G, G, G);
        emit(q, "        ((p%sLogIntsBegin != p%sLogIntsEnd) && (p%sLogIntsCur >= p%sLogIntsEnd)) ||\n", G, G, G, G);
        emit(q, "        ((p%sLogBoolsBegin != p%sLogBoolsEnd) && (p%sLogBoolsCur >= p%sLogBoolsEnd)) )\n      {\n", G, G, G, G);
        // The three pointers go back together, so a given line holds the same sample time for each
        // type.
        emit(q, "      p%sLogRealsCur = p%sLogRealsBegin;\n      p%sLogIntsCur = p%sLogIntsBegin;\n"
                "      p%sLogBoolsCur = p%sLogBoolsBegin;\n", G, G, G, G, G, G);
        emit(q, "      %s = TRUE;\n", ref(b, dm::TMP_FULL).c_str());
        // End of the second half. The first half's end is caught in the branch below; in both
        // cases a request is merely raised, and the fastest group's routine acts on it.
        emit(q, "      if (%s && (ContinuousDatalogCollectSection == 2))\n         RequestDatalogPrintOnMFT = TRUE;\n      }\n",
             cont.c_str());
        // Stays true for further samples until the halves are swapped, which only repeats the
        // request. Sampling runs on into the second half meanwhile, so no sample is lost by the
        // wait.
        emit(q, "   else if (%s && (ContinuousDatalogCollectSection == 1) &&\n", cont.c_str());
        emit(q, "            (((p%sLogRealsBegin != p%sLogRealsEnd) && (p%sLogRealsCur >= p%sLogRealsMiddle)) ||\n", G, G, G, G);
        emit(q, "             ((p%sLogIntsBegin != p%sLogIntsEnd) && (p%sLogIntsCur >= p%sLogIntsMiddle)) ||\n", G, G, G, G);
        emit(q, "             ((p%sLogBoolsBegin != p%sLogBoolsEnd) && (p%sLogBoolsCur >= p%sLogBoolsMiddle))))\n", G, G, G, G);
        emit(q, "      RequestDatalogPrintOnMFT = TRUE;\n   }\n\n");
    }
    // An estimate for the disk space check before a print: a continuous log writes one half, and a
    // full plain log writes the whole buffer.
    emit(q, "unsigned percentDatalogBufferToPrint()\n   {\n");
    emit(q, "   if (%s)\n      return 50;\n   if (%s)\n      return 100;\n", cont.c_str(),
         ref(b, dm::TMP_FULL).c_str());
    // The first region that has any values decides for the others, since the regions fill over the
    // same time. If all are empty the result is 0.
    for (const group_lists& gl : g_used)
        for (int t = 0; t < 3; ++t) {
            const char* G = gl.name.c_str();
            const char* W = type_word(t);
            emit(q, "   if (p%sLog%ssEnd != p%sLog%ssBegin)\n      return (unsigned)(100 * (p%sLog%ssCur - p%sLog%ssBegin) / "
                    "(p%sLog%ssEnd - p%sLog%ssBegin));\n",
                 G, W, G, W, G, W, G, W, G, W, G, W);
        }
    emit(q, "   return 0;\n   }\n\n");

    // The routines above work on internal variables; this function copies them to the block's
    // outputs in one place.
    emit(q, "void UpdateDataLogOutputValues()\n   {\n");
    // Output field on the left, working variable on the right. A new output of this plain kind
    // needs a pair here; CFG_ID is text and is copied separately.
    const std::pair<int, int> copies[] = {{dm::COLLECTING, dm::TMP_COL}, {dm::BUF_FULL, dm::TMP_FULL},
                                          {dm::ACTUAL_MEM, dm::TMP_ACT}, {dm::MAX_SEC, dm::TMP_MAX_pos},
                                          {dm::PRINTING, dm::TMP_PRINT}, {dm::P_ERROR, dm::TMP_P_ERR},
                                          {dm::CFG_ERROR, dm::TMP_CFIG}, {dm::ANALOG_CNT, dm::TMP_ANA},
                                          {dm::BOOL_CNT, dm::TMP_BOOL},  {dm::INT_CNT, dm::TMP_INT}};
    for (const auto& c : copies) emit(q, "   %s = %s;\n", ref(b, c.first).c_str(), ref(b, c.second).c_str());
    emit(q, "   strcpy(%s,%s);\n   }\n\n", ref(b, dm::CFG_ID).c_str(), ref(b, dm::TMP_ID).c_str());
}

// An empty sampling routine for every used group (a disabled block).
void gen_populate_disabled() {
    // Gives the same entry points as an enabled block, so code that calls them still links. g_used
    // must already be filled, as each group gets its own empty routine.
    FILE* q = qxsp();
    FILE* h = output_streams.tmp_hdr;
    for (const group_lists& gl : g_used) {
        emit(q, "void populate%sData_Log_Values()\n   {\n   }\n\n", gl.name.c_str());
        emit(h, "extern void populate%sData_Log_Values();\n", gl.name.c_str());
    }
    emit(q, "void UpdateDataLogOutputValues()\n   {\n   }\n\n");
    emit(q, "void LoadStaticDATA_LOG_M_Configuration()\n   {\n   }\n\n");
    emit(q, "void TriggerDataLogRefresh()\n   {\n   }\n\n");
    // The task returns at once instead of entering a loop.
    emit(q, "QXOS_PROCESS DATA_LOG_M(void *pParam)\n   {\n   (void)pParam;\n   return 0;\n   }\n\n");
    emit(h, "extern void UpdateDataLogOutputValues();\nextern void LoadStaticDATA_LOG_M_Configuration();\n");
    emit(h, "extern void TriggerDataLogRefresh();\nextern QXOS_PROCESSID _DATA_LOG_M_pid;\n");
    emit(h, "\nextern QXOS_PROCESS   DATA_LOG_M(void *pParam);\n");
    emit_task_id();
}

// ---- The task and its print -------------------------------------------------------

void gen_print(block_rec& b, const std::string& base) {
    // Continues the block that gen_process opened for a print request and writes its closing brace
    // at the end. The working file is open and status is TRUE when this code begins.
    FILE* q = qxsp();
    const char* I6 = "      ";
    const std::string stop = ref_or(b, dm::STOP_PRINT, "FALSE"), pr = ref(b, dm::TMP_PRINT), pe = ref(b, dm::TMP_P_ERR);
    const std::string cont = ref(b, dm::CONTINUING), full = ref(b, dm::TMP_FULL);
    emit(q, "\n%s//begin Printing functionality\n", I6);
    // The estimate adds the configuration's size to the share of the data in use. The abort
    // written next is the body of this "if".
    emit(q, "%sif (!QXOS_DriveSpaceAvailable((unsigned)(DataLogMConfigureSpace/*a very rough guess*/ + "
            "(percentDatalogBufferToPrint() * (unsigned)DataLogMDataSpace / 100)), %s))\n", I6, cont.c_str());
    emit_cdf_print_abort(pr, pe, I6, "ERROR:  Insufficient disk space for DATA_LOG_M print file", 0x12341111u, 0);
    const std::string id = ref(b, dm::TMP_ID);
    const std::string t_rate = k_t_rate;
    // The variable count is given as 0 together with the dynamic mark, because the number of
    // values is known only after the configuration file has been read.
    emit_cdf_file_header(k_time_sav, base, 0, true, &id, &t_rate, I6);
    emit_cdf_write_check(stop, pr, pe, I6, "ERROR:  Error writing DATA_LOG_M print header", 0x12342222u, 0);
    const char* titles[] = {"Analog", "Integer", "Boolean"};
    const char* words[] = {"analog", "integer", "boolean"};
    // The file lists the variables by type, then by group, static before dynamic. For each one its
    // header is written and then its samples.
    for (int t = 0; t < 3; ++t) {
        const char* W = type_word(t);
        const char* ptr = t == 0 ? "pReals" : t == 1 ? "pInts" : "pBools";
        emit(q, "\n%s//The %s variables:\n", I6, titles[t]);
        for (const group_lists& gl : g_used) {
            const char* G = gl.name.c_str();
            emit(q, "      sampleRate = ActualSampleRate(%d);\n", gl.period);
            emit(q, "      numValues = static%sLogConfig%sCount + dynamic%sLogConfig%sCount;\n", G, W, G, W);
            // Selects the range to print. A continuous log prints the half named by printSection,
            // not the shared section variable, which may change meanwhile; a plain log starts from
            // Begin to Cur.
            emit(q, "      if (%s) //CONTINUING\n         {\n", cont.c_str());
            emit(q, "         if (printSection == 2)\n            {\n            %sStart = p%sLog%ssMiddle;\n"
                    "            %sEnd = p%sLog%ssEnd;\n            }\n", ptr, G, W, ptr, G, W);
            emit(q, "         else\n            {\n            %sStart = p%sLog%ssBegin;\n            %sEnd = p%sLog%ssMiddle;\n"
                    "            }\n         }\n",
                 ptr, G, W, ptr, G, W);
            emit(q, "      else\n         {\n         %sStart = p%sLog%ssBegin;\n         %sEnd = p%sLog%ssCur;\n         }\n",
                 ptr, G, W, ptr, G, W);
            // Keeps the divisions below from dividing by zero when this group has no values of
            // this type.
            emit(q, "      if (numValues == 0)\n         count = 0;\n");
            // In a full plain log both parts around Cur are written, so the count comes from the
            // whole region. It must equal the number of samples written below, because it goes
            // into the variable header first.
            emit(q, "      else if (!%s && %s)\n         count = (int)((p%sLog%ssEnd - p%sLog%ssBegin) / numValues);\n",
                 cont.c_str(), full.c_str(), G, W, G, W);
            emit(q, "      else\n         count = (int)((%sEnd - %sStart) / numValues);\n", ptr, ptr);
            for (int dyn = 0; dyn < 2; ++dyn) {
                emit(q, "      pCfg = p%s%sLogConfig%ss;\n", dyn ? "Dynamic" : "Static", G, W);
                emit(q, "      for (i=0; pCfg && (i < %s%sLogConfig%sCount); ++i)\n         {\n", dyn ? "dynamic" : "static", G,
                     W);
                // Position of the column within a sample line; dynamic values lie behind the
                // static ones, as the sampling loop stored them.
                const std::string off = dyn ? std::string("i + static") + G + "LogConfig" + W + "Count" : "i";
                // Each variable starts with an empty output array or bit word, so no remainder of
                // the one before gets into its values.
                if (t == 0)
                    emit(q, "         numRealsToWrite = 0;\n");
                else if (t == 1)
                    emit(q, "         numIntsToWrite = 0;\n");
                else
                    emit(q, "         bitWord = 0;\n         bitPos = 0;\n");
                emit(q, "         status &= WriteCDFVarHeader(hFile, pCfg->szTagName, pCfg->szKEPName, \"%s\", sampleRate, "
                        "count, %s);\n",
                     t == 0 ? "A4" : t == 1 ? "I4" : "b", dyn ? "TRUE" : "FALSE");
                // The statement that writes one sample, used in both loops below and differing
                // just in its indentation.
                auto body = [&](const char* ind) {
                    if (t == 0)
                        emit_cdf_put_real(ind, "*pReals");
                    else if (t == 1)
                        emit_cdf_put_int(ind, "*pInts");
                    else
                        emit(q, "%sstatus &= AddBooleanBit(hFile, &bitWord, &bitPos, *pBools);\n", ind);
                };
                emit(q, "         if (!%s && %s)\n            {\n", cont.c_str(), full.c_str());
                emit(q, "            for (%s = p%sLog%ssCur + %s; %s < p%sLog%ssEnd; %s += numValues)\n               {\n",
                     ptr, G, W, off.c_str(), ptr, G, W, ptr);
                body("               ");
                emit(q, "               }\n            }\n");
                // Steps by whole lines, so the pointer stays on one column. For a log that has not
                // wrapped this loop writes everything.
                emit(q, "         for (%s = %sStart + %s; %s < %sEnd; %s += numValues)\n            {\n", ptr, ptr,
                     off.c_str(), ptr, ptr, ptr);
                body("            ");
                emit(q, "            }\n");
                // Values are gathered in an array before they are written, so a partly filled one
                // is left over at the end. The comma keeps both calls within the unbraced branch
                // of the generator.
                if (t == 0)
                    emit(q, "         if (numRealsToWrite > 0)\n"), emit_cdf_flush_reals("         ");
                else if (t == 1)
                    emit(q, "         if (numIntsToWrite > 0)\n"), emit_cdf_flush_ints("         ");
                else
                    emit(q, "         status &= FinishBooleanWord(hFile, &bitWord, &bitPos, TRUE);\n");
                // The loop is left at the first failure; the check written after it then turns
                // status into an abort with a message.
                emit(q, "         if (!status)\n            break;\n         ++pCfg;\n         }\n");
                const std::string msg = std::string("ERROR:  Error writing DATA_LOG_M ") +
                                        (dyn ? "dynamically" : "statically") + " configured " + words[t] + " values";
                // Placed after each group's list, so a stop request takes effect between lists and
                // not in the middle of one.
                emit_cdf_write_check(stop, pr, pe, I6, msg.c_str(), dyn ? 0x12344444u : 0x12343333u, 0);
            }
        }
    }
    emit(q, "\n%s//=====================================================\n", I6);
    // The log gets its final name only when complete, written out and closed.
    emit(q, "%sif (!QXDataLogFinish(hFile, workingDatalogFilename, finalDatalogFilename))\n%s   {\n", I6, I6);
    // The error flag is raised but the pass is not cut short, so PRINTING is still cleared below.
    emit(q, "%s   SendAppEvent(RA_STATUS,\"ERROR:  Error completing DATA_LOG_M print file\");\n", I6);
    emit(q, "%s   %s = TRUE; //->P_ERROR\n%s   }\n", I6, pe.c_str(), I6);
    if (simulate_mode) emit(q, "%sQXOS_SleepMillisec(200);\n\n", I6);
    emit(q, "%s%s = FALSE; //PRINTING\n", I6, pr.c_str());
    // Closes the block that handles DatalogPrintRequested.
    emit(q, "      }\n%s//end Printing functionality\n", I6);
}

// Writes the task that watches the block's inputs, sets up each collection and prints. Sampling
// itself happens in the rate group routines; the two sides communicate through the request flags.
void gen_process(block_rec& b, const std::string& base) {
    FILE* q = qxsp();
    FILE* h = output_streams.tmp_hdr;
    emit_task_id();
    emit(h, "extern QXOS_PROCESSID _DATA_LOG_M_pid;\n\nextern QXOS_PROCESS   DATA_LOG_M(void *pParam);\n");
    // The task is stopped before the memory is released below, as it may be reading samples from
    // it.
    emit(f_kill.f, "   if (_DATA_LOG_M_pid != 0)\n      QXOS_KillProcess(_DATA_LOG_M_pid);\n");
    // A simulation keeps its log memory when it stops.
    if (!simulate_mode)
        emit(f_kill.f, "   if (DATA_LOG_M_MEMORY_START != NULL)\n      QXOS_FreeMem((char *)DATA_LOG_M_MEMORY_START,"
                       "(int)DATA_LOG_M_MEMORY_SIZE);\n");
    const std::string col = ref(b, dm::TMP_COL), pr = ref(b, dm::TMP_PRINT), pe = ref(b, dm::TMP_P_ERR);
    emit(q, "QXOS_PROCESS DATA_LOG_M(void *pParam)\n{\n");
    const int name_size = file_name_size();
    // Both names use the same size, since the final name is a copy of the working name with
    // another extension of equal length.
    emit(q, "int ti1;\nQXHANDLE hFile;\nchar   workingDatalogFilename[%d];\nchar   finalDatalogFilename[%d];\n",
         name_size, name_size);
    if (simulate_mode) emit(q, "char dateTime[%d];\n", k_date_size);
    emit(q, "QXBOOLEAN status;\nfloat versionNumber = 1.1f;\nstruct log_val_cfg* pCfg;\n");
    emit(q, "int i, sampleRate, count, numValues;\nint DLogLocationVal0=0;\n");
    emit(q, "DATALOG_REAL *pReals, *pRealsStart, *pRealsEnd;\nDATALOG_INT *pInts, *pIntsStart, *pIntsEnd;\n");
    emit(q, "DATALOG_BOOL *pBools, *pBoolsStart, *pBoolsEnd;\n");
    emit(q, "DATALOG_REAL realArray[%d];\nDATALOG_INT intArray[%d];\nint numRealsToWrite = 0;\nint numIntsToWrite = 0;\n",
         128, 128);
    emit(q, "int bitWord=0;\nint bitPos=0;\nint SystemInfoBlobSize;\nconst char* pBaseFilename;\n");
    // Remembers that PRINT has been served, so an input held TRUE prints once and must go FALSE
    // before it prints again.
    emit(q, "QXBOOLEAN DATA_LOG_M_PrintWasTrue = FALSE;\n");
    // The half a continuous print writes, taken once: the sampling may move on to the
    // next half while the print runs, and the file's name and lines are of one half.
    emit(q, "int printSection = 0;\n");
    emit(q, "(void)pParam; (void)DLogLocationVal0;\n");
    // Nothing of the block is touched before the application has been initialised, since the
    // loader and the inputs belong to it.
    emit(q, "QXOS_WaitSemaphore(app_inited,QXOS_NOTIMELIMIT);\n\n");
    emit(q, "QXOS_SleepMillisec(1000);  /*  Delay For Startup  */\n\n");
    // A simulation has its data space set up from the start.
    if (simulate_mode) emit(q, "if (DataLogMReady)\n   configure_Log_Dataspace();\n");
    // The pause stands at the top of the loop, so each "continue" further down passes through it
    // and a lasting refusal cannot keep the processor busy.
    emit(q, "while(1)\n   {\n   QXOS_SleepMillisec(%d);\n", simulate_mode ? 10 : 100);
    emit(q, "   if (!DataLogMReady)\n      continue;\n");
    if (is_connected(b, dm::B_ENABLE))
        emit(q, "   if (%s != TRUE) //B_ENABLE\n      continue;\n", ref(b, dm::B_ENABLE).c_str());
    const std::string start = ref_or(b, dm::START_LOG, "FALSE"), stopl = ref_or(b, dm::STOP_LOG, "FALSE");
    // STOP_LOG is tested first and wins when both inputs are TRUE. Clearing EDGE as well allows a
    // START_LOG that is still TRUE to begin a new log once STOP_LOG has gone.
    emit(q, "   if (%s == TRUE) //STOP_LOG\n      {\n      if (%s == TRUE)\n         {\n", stopl.c_str(), k_edge);
    emit(q, "         %s = FALSE;\n         %s = FALSE;\n         %s = FALSE;\n         }\n      }\n", k_edge, k_config_req,
         k_colect_req);
    // EDGE makes a start of the change to TRUE: an input held TRUE sets CONFIG_REQ once. A start
    // is not taken while samples are being collected or printed.
    emit(q, "   else if((%s == TRUE) && (%s == FALSE) && (%s == FALSE)) //START_LOG && !COLLECTING && !PRINTING\n",
         start.c_str(), col.c_str(), pr.c_str());
    emit(q, "      {\n      if (%s == FALSE)\n         {\n         %s = TRUE;\n         %s = TRUE;\n         }\n      }\n",
         k_edge, k_edge, k_config_req);
    emit(q, "   else if (%s == FALSE)\n      %s = FALSE;\n", start.c_str(), k_edge);
    // The space is set up while COLLECTING is FALSE, and the request is raised afterwards. In the
    // other order the sampling routines could write through pointers that are just being moved.
    emit(q, "   if (%s && !%s)\n      {\n      configure_Log_Dataspace();\n      %s = TRUE;\n      }\n", k_config_req,
         k_colect_req, k_colect_req);
    const std::string print = ref_or(b, dm::PRINT, "FALSE");
    emit(q, "   if (%s == FALSE) //PRINT\n      DATA_LOG_M_PrintWasTrue = FALSE;\n   else\n", print.c_str());
    // Not while a requested collection is about to start either: its sampling would
    // write into the lines being printed.
    emit(q, "      if ((%s == FALSE) && (%s == FALSE) && (%s == FALSE) && (DATA_LOG_M_PrintWasTrue==FALSE)) "
            "//COLLECTING, PRINTING\n",
         col.c_str(), pr.c_str(), k_colect_req);
    // The same flag that a full half of a continuous log raises, so both kinds of print share the
    // code below.
    emit(q, "         DatalogPrintRequested = TRUE;\n");
    emit(q, "   if (DatalogPrintRequested == TRUE)\n      {\n");
    // Cleared before the work begins, so a request raised by the sampling during this print is
    // kept for the next pass.
    emit(q, "      DATA_LOG_M_PrintWasTrue = TRUE;\n      DatalogPrintRequested = FALSE;\n");
    emit(q, "      printSection = ContinuousDatalogPrintSection;\n");
    // PRINTING blocks a new start until it is cleared. P_ERROR then shows the result of this print
    // alone.
    emit(q, "      %s = TRUE;\n      %s = FALSE;\n", pr.c_str(), pe.c_str());
    emit(q, "      pBaseFilename = \"%s\";\n", base.c_str());
    const std::string fname = ref_or(b, dm::FILE_NAME, "\"\"");
    // The same choice of name as in readDynamicConfiguration, made again because FILE_NAME may be
    // connected and have changed since the configuration was read.
    if (is_connected(b, dm::FILE_NAME) || fname != "\"\"")
        emit(q, "      if (%s && *%s && (*%s != ' ')) //FILE_NAME\n         pBaseFilename = %s;\n", fname.c_str(),
             fname.c_str(), fname.c_str(), fname.c_str());
    // Checked before the name is put into the fixed buffers. PRINTING has to be cleared on this
    // path too, or no further log could start.
    emit(q, "      if (!DataLogMNameUsable(pBaseFilename))\n         {\n");
    emit(q, "         printf(\"DATA_LOG_M file name refused: %%.60s\\n\", pBaseFilename);\n");
    emit(q, "         SendAppEvent(RA_STATUS,\"DATA_LOG_M file name refused (letters, digits, '_', '-' and '.', at most "
            "%d)\");\n",
         k_name_max);
    emit(q, "         %s = FALSE;\n         %s = TRUE;\n         continue;\n         }\n", pr.c_str(), pe.c_str());
    const std::string cont = ref(b, dm::CONTINUING);
    if (simulate_mode) {
        // The halves of a simulation are named by the application and the time of the print.
        emit(q, "      if (%s) //CONTINUING\n         {\n", cont.c_str());
        emit(q, "         QXGetFormattedDate(dateTime);\n");
        emit(q, "         QXIO_sprintf(workingDatalogFilename, \"RamLog/SIM %%s %%s %%s_%%d\", uvAppName, dateTime, "
                "pBaseFilename, printSection);\n         }\n");
    } else {
        emit(q, "      if (%s) //CONTINUING\n", cont.c_str());
        emit(q, "         QXIO_sprintf(workingDatalogFilename, \"RamLog/%%s_%%d\", pBaseFilename, "
                "printSection);\n");
    }
    // The index is limited to 1 to 5, which keeps it to one digit as the buffer size assumes: base
    // name "log" with index 7 gives "log5". Without a connection the base name is used alone.
    if (is_connected(b, dm::FILE_INDEX)) {
        emit(q,
             "      else\n         {\n         ti1 = %s;\n         if (ti1 < 1)  ti1 = 1;\n         if (ti1 > 5)  ti1 "
             "= 5;\n",
             ref(b, dm::FILE_INDEX).c_str());
        emit(q, "         QXIO_sprintf(workingDatalogFilename, \"%%s%%d\", pBaseFilename, ti1);\n         }\n");
    } else {
        emit(q, "      else\n         QXIO_sprintf(workingDatalogFilename, \"%%s\", pBaseFilename);\n");
    }
    // Copied while the name has no extension yet, so the two names differ in nothing else.
    emit(q, "      strcpy(finalDatalogFilename, workingDatalogFilename);\n");
    emit(q, "      strcat(workingDatalogFilename, \".tmp\");\n      strcat(finalDatalogFilename, \".log\");\n");
    // A working file left from before may be read-only, which could make the creation below fail;
    // the attribute is taken off if such a file can be opened.
    emit(q, "      if ((hFile = QXOS_OpenFileRead(workingDatalogFilename)))\n         {\n");
    emit(q, "         QXOS_SetFileAttributes(hFile,DOS_ATTR_RDONLY_OFF);\n         QXOS_CloseFile(hFile);\n         }\n");
    // On failure no file is open, so this path clears the flags itself instead of using the print
    // abort, which closes and deletes the file.
    emit(q, "      if (!(hFile = QXOS_CreateFileWrite(workingDatalogFilename)))\n         {\n");
    emit(q, "         printf(\"Error opening DataLog File %%s\\n\", workingDatalogFilename);\n");
    emit(q, "         %s = FALSE;\n         %s = TRUE;\n", pr.c_str(), pe.c_str());
    emit(q, "         SendAppEvent(RA_STATUS,\"Unable to open DATA_LOG_M file for writing\");\n");
    emit(q, "         continue;\n         }\n");
    emit(q, "      status=TRUE;\n");
    // Writes the rest of this print, including its closing brace; the braces below end the loop
    // and the task.
    gen_print(b, base);
    emit(q, "   }\n}\n\n");
}

}  // namespace

// Allows another run in the same process to generate the block again.
void reset_datalog_m_state() {
    g_generated = false;
    g_used.clear();
}

// Generates everything for the block. The rate groups are worked out first since even a disabled
// block needs them, then the checks run, and the output follows in an order in which functions
// stand before their callers.
void gen_datalog_m(const char*, block_rec* block, void*) {
    if (block == nullptr) return;
    block_rec& b = *block;
    claim_block(block);
    // 1. The used rate groups: from the fastest with blocks down to the slowest.
    g_used.clear();
    // If no group has blocks, the slowest one alone is used, so g_used still gets one element.
    int fastest = slowest_active_rg;
    for (int g = 9; g >= slowest_active_rg; --g)
        if (rategroup_table[g].list != nullptr) {
            fastest = g;
            break;
        }
    // Groups without blocks between the fastest and the slowest are included.
    // configure_Log_Dataspace counts through the indices and needs this run to have no gaps.
    for (int g = fastest; g >= slowest_active_rg; --g) {
        group_lists gl;
        gl.g = g;
        gl.name = rategroup_table[g].name;
        gl.period = period_of(g);
        g_used.push_back(gl);
    }
    // 2. Platform.
    if (!platform_flags.cpu_5200_family && !simulate_mode) refuse("This block may only be used in Vx Pentium applications \n");
    // 3. One block.
    if (g_generated) refuse("This block may only be used once per application\n");
    g_generated = true;
    // Set before the enable rule, so a disabled block is counted as well.
    data_log_block_count = 1;
    // 4. Enable rule.
    const field_rec& en = gen_field(b, dm::B_ENABLE);
    // An unconnected input whose value is not true can never become true at run time, so empty
    // routines are enough. A connected one is tested in the generated code instead.
    if (!is_connected(en) && !text_is_true(en.value)) {
        gen_populate_disabled();
        return;
    }
    // 5. Names and the static lists.
    const std::string base = dots_to_underscores(b.name);
    if (!base_name_usable(base))
        refuse("The block's name names its files: it may hold only letters, digits, '.', '_' and '-', at most 60 "
               "characters, and may not begin with '.' or '-'\n");
    std::string constant_name;
    const field_rec& fn = gen_field(b, dm::FILE_NAME);
    // A constant FILE_NAME can be judged now, which saves a failure at run time. An empty one or
    // one with a leading space is let through, because the generated code then uses the block's
    // name.
    if (!is_connected(fn) && quoted_text(fn.value, constant_name) && !constant_name.empty() &&
        constant_name[0] != ' ' && !base_name_usable(constant_name))
        refuse("FILE_NAME names the configuration and log files: it may hold only letters, digits, '.', '_' and "
               "'-', at most 60 characters, and may not begin with '.' or '-'\n");
    // Fills the lists in g_used. This has to precede the generators below, which write the static
    // counts and offsets as fixed numbers.
    collect_repeats(b, dm::RPTa, "analog", &group_lists::reals);
    collect_repeats(b, dm::RPTi, "integer", &group_lists::ints);
    collect_repeats(b, dm::RPTb, "boolean", &group_lists::bools);

    gen_datalog_m_decls(b);
    emit(qxsp(), "%s", "\n//=======================================================================\n");
    gen_datalog_m_runtime(b, base);
    // Comes before the data space code, which calls UpdateStaticDATA_LOG_M_Names written here.
    gen_load_static(b);
    gen_configure_log_dataspace(b);
    gen_populate(b);
    // The shared writer routines must be in the output before the task, whose print code calls
    // them.
    gen_write_cdf_var_header();
    gen_write_cdf_data();
    gen_boolean_bit_packing();
    emit(output_streams.tmp_hdr, "extern unsigned percentDatalogBufferToPrint();\nextern unsigned computeNumVariables();\n");
    emit(output_streams.tmp_hdr, "extern int ApplicationInitedOK;\n");
    gen_process(b, base);
}
