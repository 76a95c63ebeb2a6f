/*
 * Writes the C source text that makes a DATA_LOG block work in the generated application: a
 * sampling ring filled by the block's own code, and a task that prints the ring to a log file.
 * gen_data_log validates a block, sizes its ring, and emits the start-up, sampling and shut-down
 * code before handing over to gen_print_task, which calls gen_data_log_print for the file
 * contents. The emit_cdf_ functions each write a few statements that expect names such as hFile
 * and status in the surrounding generated routine. Writers shared by the blocks are generated
 * once, guarded by file-level flags that reset_data_log_state clears for a new run. Sampling and
 * printing must agree on the ring layout: analog columns first, then Boolean ones, four bytes a
 * cell.
 */
#include "comm/blk_datalog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/gen_util.h"
#include "comm/blk_sio.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/reader.h"
#include "core/sections.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {

// Fetched at each use instead of kept, so the text goes to whatever stream is current at that
// moment.
FILE* qxsp() { return output_streams.tmp_qxsp; }

const char* const k_sep = "\n//=======================================================================\n";
const char* const k_indent_sep = "\n         //=====================================================\n";
// Number of 4-byte values the generated code gathers before one file write, so a full batch is 512
// bytes. It also sizes the generated arrays realArray and booleanWordArray, so the limit tests and
// the array sizes have to move together.
constexpr int k_batch = 128;

// Each flag marks a piece of shared text as already emitted. A second copy would define the same
// routine twice in the generated source, which would not build.
bool g_var_header_done = false, g_data_done = false, g_bits_done = false, g_header_included = false;
bool g_writers_called = false;

// The generated print code declares its routines and types through datalog.h.
void include_datalog_header() {
    if (g_header_included) return;
    g_header_included = true;
    emit(output_streams.tmp_hdr, "#include \"datalog.h\"\n");
}

// Counts the decimal characters of a number, 2 for 12; the size routine needs it because numbered
// labels grow with their index.
int digits(int n) { return static_cast<int>(std::to_string(n).size()); }

// ---- System-information block -------------------------------------------------

struct info_entry {
    // The label is pasted into a C string literal without escaping, so it must hold no quotes or
    // backslashes. Its strlen at generation time becomes a constant in the generated code.
    const char* label;
    const char* value;  // C expression of the value's text
};
// Both generated routines walk this table, so an entry added here is counted and written alike.
const info_entry k_info_after_config[] = {{"Version OS", "QXDataLogOSVersion()"},
                                          {"Release Date OS", "QXDataLogOSReleaseDate()"},
                                          {"Name App", "uvAppName"},
                                          {"Build Date App", "_uvMOEDATE"},
                                          {"CDR Date", "_CdrDate"}};

// Emits two routines that must agree to the byte: the first returns the length of the system
// information, which the file header stores ahead of the text, and the second writes the text. A
// change to a label, a separator or a condition in one half has to be repeated in the other, or a
// reader of the file loses its place.
void gen_system_info_blob() {
    FILE* f = qxsp();
    emit(f, "%s", k_sep);
    emit(f, "int sizeofSystemInfoBlob(const char* pRevStr, int MIN_INTVL)\n   {\n");
    emit(f, "   int systemInfoBlobSize = 0;\n   char szTemp[128];\n\n");
    emit(f, "   QXGetTargetName(szTemp, \"\");\n");
    // The first label has only a colon added, hence +1. Later labels also start with a carriage
    // return, hence +2: "\rMIN_INTVL:" is 9 + 2 = 11 bytes.
    emit(f, "   systemInfoBlobSize += %d; systemInfoBlobSize += (int)strlen(szTemp);\n",
         static_cast<int>(std::strlen("Control Name")) + 1);
    emit(f, "   systemInfoBlobSize += %d; systemInfoBlobSize += (int)strlen(pRevStr);\n",
         static_cast<int>(std::strlen("Dynamic Configuration Name")) + 2);
    // A negative MIN_INTVL leaves the entry out, here and in the writer. emit_cdf_file_header
    // passes -1 when it is given no interval.
    emit(f, "   if (MIN_INTVL>=0)\n      {\n      QXIO_sprintf(szTemp, \"%%d MS\", MIN_INTVL);\n");
    emit(f, "      systemInfoBlobSize += %d; systemInfoBlobSize += (int)strlen(szTemp);\n      }\n",
         static_cast<int>(std::strlen("MIN_INTVL")) + 2);
    for (const info_entry& e : k_info_after_config)
        emit(f, "   systemInfoBlobSize += %d; systemInfoBlobSize += (int)strlen(%s);\n",
             static_cast<int>(std::strlen(e.label)) + 2, e.value);
    // The 3 stands for the carriage return, the space before the number and the colon. For file
    // 12, "\rDate KEP File 12:" is 13 + 3 + 2 = 18 bytes. The dates are read with the index of the
    // names, so kep_file_dates must be at least as long as kep_file_names.
    for (size_t i = 0; i < kep_file_names.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        emit(f, "   systemInfoBlobSize += %d; systemInfoBlobSize += %d;//strlen(KepDefinition[i])\n",
             static_cast<int>(std::strlen("KEP File")) + 3 + digits(n), static_cast<int>(kep_file_names[i].size()));
        emit(f, "   systemInfoBlobSize += %d; systemInfoBlobSize += %d;//strlen(KepDefinitionDate[i])\n",
             static_cast<int>(std::strlen("Date KEP File")) + 3 + digits(n),
             static_cast<int>(kep_file_dates[i].size()));
    }
    emit(f, "   systemInfoBlobSize += 2; //for \"\\r\\0\" termination\n");
    emit(f, "   return systemInfoBlobSize;\n   }\n");
    emit(f, "\n\n/* *** */\n");

    // The writer follows the order of the size routine. Results are joined with &=, so one failed
    // write leaves the returned status false even if later writes succeed.
    emit(f, "int writeSystemInfoBlob(QXHANDLE hFile, const char* pRevStr, int MIN_INTVL)\n   {\n");
    emit(f, "   int status=TRUE;\n   char szTemp[128];\n\n");
    emit(f, "   QXGetTargetName(szTemp, \"\");\n");
    emit(f, "   status &= QXOS_WriteFile(hFile, \"%s:\", %d);\n", "Control Name",
         static_cast<int>(std::strlen("Control Name")) + 1);
    emit(f, "   status &= QXOS_WriteFile(hFile, szTemp, (int)strlen(szTemp));\n");
    emit(f, "   status &= QXOS_WriteFile(hFile, \"\\r%s:\", %d);\n", "Dynamic Configuration Name",
         static_cast<int>(std::strlen("Dynamic Configuration Name")) + 2);
    emit(f, "   status &= QXOS_WriteFile(hFile, pRevStr, (int)strlen(pRevStr));\n");
    emit(f, "   if (MIN_INTVL>=0)\n      {\n      QXIO_sprintf(szTemp, \"%%d MS\", MIN_INTVL);\n");
    emit(f, "      status &= QXOS_WriteFile(hFile, \"\\r%s:\", %d);\n", "MIN_INTVL",
         static_cast<int>(std::strlen("MIN_INTVL")) + 2);
    emit(f, "      status &= QXOS_WriteFile(hFile, szTemp, (int)strlen(szTemp));\n      }\n");
    for (const info_entry& e : k_info_after_config) {
        emit(f, "   status &= QXOS_WriteFile(hFile, \"\\r%s:\", %d);\n", e.label,
             static_cast<int>(std::strlen(e.label)) + 2);
        emit(f, "   status &= QXOS_WriteFile(hFile, (void *)%s, (int)strlen(%s));\n", e.value, e.value);
    }
    for (size_t i = 0; i < kep_file_names.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const std::string label = "KEP File " + std::to_string(n), date = "Date KEP File " + std::to_string(n);
        emit(f, "   status &= QXOS_WriteFile(hFile, \"\\r%s:\", %d);\n", label.c_str(),
             static_cast<int>(label.size()) + 2);
        // The literal carries the text in its source form, while the length is that of the plain
        // text, because the compiled literal holds the plain characters again. Taking the length
        // of the source form would write too many bytes whenever a character needs escaping.
        emit(f, "   status &= QXOS_WriteFile(hFile, \"%s\", %d);\n", c_string_body(kep_file_names[i]).c_str(),
             static_cast<int>(kep_file_names[i].size()));
        emit(f, "   status &= QXOS_WriteFile(hFile, \"\\r%s:\", %d);\n", date.c_str(),
             static_cast<int>(date.size()) + 2);
        emit(f, "   status &= QXOS_WriteFile(hFile, \"%s\", %d);\n", c_string_body(kep_file_dates[i]).c_str(),
             static_cast<int>(kep_file_dates[i].size()));
    }
    // The length 2 takes in the literal's own terminating zero after the carriage return, matching
    // the 2 added at the end of the size routine.
    emit(f, "   status &= QXOS_WriteFile(hFile, \"\\r\", 2);\n");
    emit(f, "   return status;\n   }\n");
    // The prototypes go to the generated header because the print task calls both routines from
    // inside the file header statements.
    emit(output_streams.tmp_hdr, "extern int sizeofSystemInfoBlob(const char* pRevStr, int MIN_INTVL);\n");
    emit(output_streams.tmp_hdr, "extern int writeSystemInfoBlob(QXHANDLE hFile, const char* pRevStr, int MIN_INTVL);\n");
}

// The two loops over the lines of a ring, oldest first, with `step` as the body.
void ring_loops(FILE* f, const char* step_ptr, const char* step_value) {
    // Starts at the oldest line and runs to the end of the filled part. With 5 lines and startLine
    // 3 this loop visits 3 and 4, and the next one visits 0, 1 and 2. Both loops share count, so
    // reading stops as soon as the reported number of values is reached.
    emit(f, "   for (i = startLine; (i < availableSamples) && (count>0); i += increment, count--)\n");
    emit(f, "      {\n      %s\n      %s\n      }\n", step_ptr, step_value);
    // The bound startLine-increment keeps this loop from reaching the starting line again. For a
    // ring that has not wrapped, startLine is 0, the bound is negative and the loop does not run.
    emit(f, "\n   for (i = 0; (i <= (startLine-increment))   && (count>0); i += increment, count--)  //wrap around if necessary\n");
    emit(f, "      {\n      %s\n      %s\n      }\n", step_ptr, step_value);
}

}  // namespace

// ---- Print statements ---------------------------------------------------------------

void emit_cdf_write_text(const std::string& text, const char* indent) {
    // The extra byte is the literal's terminating zero, so strings lie zero-terminated in the
    // file: "abc" takes 4 bytes.
    emit(qxsp(), "%sstatus &= QXOS_WriteFile(hFile,\"%s\",%d);\n", indent, c_string_body(text).c_str(),
         static_cast<int>(text.size()) + 1);
}

// The expression appears twice in the generated statement, once as data and once inside strlen, so
// it must have no side effects and must give the same text both times.
void emit_cdf_write_string(const std::string& expression, const char* indent) {
    emit(qxsp(), "%sstatus &= QXOS_WriteFile(hFile,%s,1+(int)strlen(%s));\n", indent, expression.c_str(),
         expression.c_str());
}

// The generated code takes the address of the name and writes 4 bytes from it, so it needs a
// 4-byte variable, not a constant or an expression. It serves for REAL variables too, as with
// lastValue.
void emit_cdf_write_int(const std::string& name, const char* indent) {
    emit(qxsp(), "%sstatus &= QXOS_WriteFile(hFile,&%s,4);\n", indent, name.c_str());
}

// Produces two statements, seconds then microseconds, 8 bytes in all. Under a generated if or loop
// it therefore needs braces around it.
void emit_cdf_write_time(const std::string& name, const char* indent) {
    emit_cdf_write_int(name + ".sec", indent);
    emit_cdf_write_int(name + ".Usec", indent);
}

// Emits just a braced block, meant as the body of an if that the caller has already written.
// Resetting the counter inside the block is what lets the array be filled again from index 0.
void emit_cdf_flush_reals(const char* indent) {
    FILE* f = qxsp();
    emit(f, "%s   {\n", indent);
    emit(f, "%s   status &= QXOS_WriteFile(hFile,realArray,4*numRealsToWrite);\n", indent);
    emit(f, "%s   numRealsToWrite = 0;\n", indent);
    emit(f, "%s   }\n", indent);
}

// Stores one value and flushes when the batch is full. The test comes after the increment, so the
// array is emptied before an index of 128 could be used. Values left over at the end need a final
// flush by the caller.
void emit_cdf_put_real(const char* indent, const std::string& expression) {
    FILE* f = qxsp();
    emit(f, "%srealArray[numRealsToWrite] = %s;\n", indent, expression.c_str());
    emit(f, "%s++numRealsToWrite;\n", indent);
    emit(f, "%sif (numRealsToWrite >= %d)\n", indent, k_batch);
    emit_cdf_flush_reals(indent);
}

// Integer counterpart of emit_cdf_flush_reals; the generated routine around it must declare
// intArray and numIntsToWrite.
void emit_cdf_flush_ints(const char* indent) {
    FILE* f = qxsp();
    emit(f, "%s   {\n", indent);
    emit(f, "%s   status &= QXOS_WriteFile(hFile,intArray,4*numIntsToWrite);\n", indent);
    emit(f, "%s   numIntsToWrite = 0;\n", indent);
    emit(f, "%s   }\n", indent);
}

// Works like emit_cdf_put_real, on the integer batch; the two batches are independent, so mixing
// them in one stretch of the file needs a flush in between to keep the order.
void emit_cdf_put_int(const char* indent, const std::string& expression) {
    FILE* f = qxsp();
    emit(f, "%sintArray[numIntsToWrite] = %s;\n", indent, expression.c_str());
    emit(f, "%s++numIntsToWrite;\n", indent);
    emit(f, "%sif (numIntsToWrite >= %d)\n", indent, k_batch);
    emit_cdf_flush_ints(indent);
}

// Emits the braced body of a failed test. It ends in continue, so it must stand inside the task's
// loop, and hFile must be open because the body discards the working file. The request latch
// PRINT_TEMP is left alone, so a failed print is not retried until PRINT has dropped.
void emit_cdf_print_abort(const std::string& printing, const std::string& error, const char* indent,
                          const char* message, unsigned marker, int marker_number) {
    FILE* f = qxsp();
    emit(f, "   %s{\n", indent);
    // A null message or a zero marker simply leaves its statement out. The message is pasted into
    // a literal as it is, so it must not need escaping.
    if (message != nullptr) emit(f, "   %sSendAppEvent(RA_STATUS,\"%s\");\n", indent, message);
    if (marker != 0) emit(f, "   %sDLogLocationVal%d=0x%x;\n", indent, marker_number, marker);
    // The working file goes before the flags fall, so that PRINTING low means the print
    // has left nothing behind; a file that cannot be removed is named on the console (it
    // never carries the log's final name).
    emit(f, "   %sif (!QXDataLogDiscard(hFile, workingDatalogFilename))\n", indent);
    emit(f, "   %s   printf(\"Error removing DataLog File %%s\\n\", workingDatalogFilename);\n", indent);
    // The error flag rises before PRINTING falls, so logic that waits for PRINTING to go low
    // already sees the outcome.
    emit(f, "   %s%s = TRUE; //->P_ERROR\n", indent, error.c_str());
    emit(f, "   %s%s = FALSE; //->PRINTING\n", indent, printing.c_str());
    emit(f, "   %scontinue;\n", indent);
    emit(f, "   %s}\n", indent);
}

// Follows a group of writes. Because status gathers their results with &=, one test covers the
// whole group, and STOP_PRINT takes the same way out as a failed write.
void emit_cdf_write_check(const std::string& stop_print, const std::string& printing, const std::string& error,
                          const char* indent, const char* message, unsigned marker, int marker_number) {
    FILE* f = qxsp();
    emit(f, "%sif (!status || (%s == TRUE )) //bad write status or ->STOP_PRINT\n", indent, stop_print.c_str());
    emit_cdf_print_abort(printing, error, indent, message, marker, marker_number);
    // Pauses for 5 ms on the 1st, 11th, 21st check and so on, which gives other work time during a
    // long print. The count lives in ti1, so statements placed between the checks must not use
    // that variable.
    emit(f, "%sif (ti1++ %% 10 == 0)\n", indent);
    emit(f, "%s   QXOS_SleepMillisec(5);\n", indent);
}

// Emits the opening of the log file. The generated routine must declare hFile, status, i, ti1,
// SystemInfoBlobSize and versionNumber. The order of the writes is the file format, and i is used
// first for the header length and then for the number of variables.
void emit_cdf_file_header(const std::string& time_ref, const std::string& log_name, int variables, bool dynamic,
                          const std::string* config_ref, const std::string* interval_ref, const char* indent) {
    FILE* f = qxsp();
    emit(f, "%s", k_indent_sep);
    emit(f, "%s//Compressed Datalog Format Header Information:\n", indent);
    // The signature names the byte order of the numbers that follow (datalog.h).
    emit(f, "%sstatus &= QXOS_WriteFile(hFile,CDF_SIGNATURE,(int)sizeof(CDF_SIGNATURE));\n", indent);
    emit_cdf_write_int("versionNumber", indent);
    // Length of what follows this number: the name with its zero (size + 1), 8 bytes of time and 4
    // for the variable count, which gives size + 13. A 7-character name gives 20. The blob's own
    // length field and the blob are added two statements later.
    emit(f, "%si = %d; //(sizeof(name + QX_TIME + int)\n", indent, static_cast<int>(log_name.size()) + 13);
    // A missing or empty configuration reference is replaced by a fixed quoted text, since the
    // generated routines take strlen of this argument.
    const std::string config =
        config_ref != nullptr && !config_ref->empty() ? *config_ref : "\"<static configuration only>\"";
    const std::string interval = interval_ref != nullptr ? *interval_ref : "-1";
    // The same two expressions are passed again to writeSystemInfoBlob below; the stored size is
    // right only if both calls see the same values.
    emit(f, "%sSystemInfoBlobSize = sizeofSystemInfoBlob(%s, %s);\n", indent, config.c_str(), interval.c_str());
    emit(f, "%si += 4 + SystemInfoBlobSize;\n", indent);
    emit_cdf_write_int("i", indent);
    emit_cdf_write_text(log_name, indent);
    emit_cdf_write_time(time_ref, indent);
    // i may be reused here because the header length has already been written. A dynamic log asks
    // computeNumVariables at run time, a static one has its count fixed now.
    if (dynamic)
        emit(f, "%si = computeNumVariables(); //number of variables\n", indent);
    else
        emit(f, "%si = %d; //number of variables\n", indent, variables);
    emit_cdf_write_int("i", indent);
    emit_cdf_write_int("SystemInfoBlobSize", indent);
    // A failed write of the system information fails the header like any other.
    emit(f, "%sstatus &= writeSystemInfoBlob(hFile, %s, %s);\n", indent, config.c_str(), interval.c_str());
    // Restarts the counter used by emit_cdf_write_check. In the print task ti1 may still hold the
    // file index at this point, which is no longer needed once the file names are built.
    emit(f, "%sti1 = 0;\n", indent);
}

// Gives the interval in ms at which a logged value can really change: the slower of the block and
// the producer of the value. A producer at 40 ms logged by a 10 ms block gives 40, so three of
// four equal samples can be left out of the file. With no producer, no owner or a rate group
// outside the table, the block's own period is used.
int variable_sample_interval(const field_rec* producer, int block_ms) {
    if (producer == nullptr || producer->owner == nullptr) return block_ms;
    const int rg = producer->owner->rategroup;
    if (rg < 0 || rg >= k_rategroup_rows) return block_ms;
    const int period = static_cast<int>(base_tick_ms) * rategroup_table[rg].frame_count;
    return std::max(block_ms, period);
}

// ---- Generated routines -------------------------------------------------------------

void gen_write_cdf_var_header() {
    // The flag is set at once, so a repeated call emits nothing.
    if (g_var_header_done) return;
    g_var_header_done = true;
    include_datalog_header();
    FILE* f = qxsp();
    emit(f, "%s", k_sep);
    // The generated routine writes the description that precedes the data of one variable. Its
    // count promises how many values follow, and the data writers are built to keep that promise.
    emit(f, "int WriteCDFVarHeader(QXHANDLE hFile, const char* pTagname, const char* pDetail, const char* pType, "
            "int samplingInterval, int count, int isConfigurableValue)\n");
    emit(f, "   {\n   int status=TRUE;\n\n");
    // The size leaves out its own 4 bytes. For the texts "T1", "NA" and "A4" it is 3 + 3 + 3 + 12
    // = 21. A field added to the writes below must be added to this sum as well.
    emit(f, "   int headerSize = 1+(int)strlen(pTagname) + 1+(int)strlen(pDetail) + 1+(int)strlen(pType) + 4 + 4 + 4; "
            "//size of (name1+name2+type+interval+quantity+isConfigurableValue)\n");
    emit_cdf_write_int("headerSize", "   ");
    emit_cdf_write_string("pTagname", "   ");
    emit_cdf_write_string("pDetail", "   ");
    emit_cdf_write_string("pType", "   ");
    emit_cdf_write_int("samplingInterval", "   ");
    emit_cdf_write_int("count", "   ");
    emit_cdf_write_int("isConfigurableValue", "   ");
    emit(f, "\n   return status;\n   }\n");
    emit(output_streams.tmp_hdr,
         "extern int WriteCDFVarHeader(QXHANDLE hFile, const char* pTagname, const char* pDetail, const char* pType, "
         "int samplingInterval, int count, int isConfigurableValue);\n");
}

// Emits the analog and Boolean data writers and the system information routines. The Boolean
// writer calls AddBooleanBit and FinishBooleanWord, whose bodies come from
// gen_boolean_bit_packing, so an application that uses this text needs that generator run as well.
void gen_write_cdf_data() {
    if (g_data_done) return;
    g_data_done = true;
    include_datalog_header();
    FILE* f = qxsp();
    FILE* hdr = output_streams.tmp_hdr;
    // The ring starts at SAptr, an address held in an integer as wide as a pointer.
    const char* params = "(QXHANDLE hFile, uintptr_t SAptr, int lineLength, int column, int startLine, "
                         "int availableSamples, int count, int increment)";
    emit(f, "%s", k_sep);
    emit(f, "int WriteCDFAnalogData%s\n   {\n", params);
    emit(f, "   int i;\n   int status=TRUE;\n\n   int numRealsToWrite=0;\n   REAL realArray[%d];\n", k_batch);
    emit(f, "   REAL* Tptr=NULL;\n   REAL lastValue=0;\n\n");
    // Line i starts i * lineLength * 4 bytes into the ring; the cast to uintptr_t makes the
    // product as wide as a pointer. The batch limit 128 is spelled out in this text, while
    // realArray is sized from k_batch, so a change of one needs the other.
    ring_loops(f, "Tptr = (REAL*) (SAptr+((uintptr_t)i*lineLength*4));",
               "lastValue = Tptr[column];\n      realArray[numRealsToWrite] = lastValue;\n      ++numRealsToWrite;\n"
               "      if (numRealsToWrite >= 128)\n         {\n"
               "         status &= QXOS_WriteFile(hFile,realArray,4*numRealsToWrite);\n"
               "         numRealsToWrite = 0;\n         }");
    // Empties the last partial batch before the padding below. The padding is written directly to
    // the file, so without this flush the repeated values would land ahead of real samples.
    emit(f, "\n   if (numRealsToWrite > 0)\n");
    emit_cdf_flush_reals("      ");
    // The last value read is repeated until the count is reached; with nothing read
    // at all (an empty ring) the value written is 0.
    emit(f, "\n   for (; count>0; count--) //make sure count matches what was reported\n");
    // Writes the 4 bytes of the REAL as they are; the helper's name speaks of an integer but it
    // copies storage without converting.
    emit_cdf_write_int("lastValue", "      ");
    emit(f, "\n   return status;\n   }\n");
    emit(hdr, "extern int WriteCDFAnalogData%s;\n", params);

    emit(f, "%s", k_sep);
    emit(f, "int WriteCDFBooleanData%s\n   {\n", params);
    emit(f, "   int i;\n   int status=TRUE;\n\n   int bitWord=0;\n   int bitPos=0;\n   int* Iptr=NULL;\n");
    emit(f, "   int lastValue=0;\n\n");
    // The same cell address as in the analog writer, read as an int because the sampling code
    // stores Booleans as integers in REAL-sized cells.
    ring_loops(f, "Iptr = (int*) (SAptr+((uintptr_t)i*lineLength*4));",
               "lastValue = Iptr[column];\n      status &= AddBooleanBit(hFile, &bitWord, &bitPos, lastValue);");
    // Here the padding goes through the bit packer and comes before the final flush, so repeated
    // values continue in the same word as the real samples.
    emit(f, "   for (; count>0; count--) //make sure count matches what was reported\n");
    emit(f, "      status &= AddBooleanBit(hFile, &bitWord, &bitPos, lastValue);\n");
    // The TRUE forces out a partly filled word and the waiting batch, so the next variable begins
    // on a fresh word. Unused low bits of the last word stay 0.
    emit(f, "   status &= FinishBooleanWord(hFile, &bitWord, &bitPos, TRUE);\n");
    emit(f, "   return status;\n   }\n");
    emit(hdr, "extern int WriteCDFBooleanData%s;\n", params);
    emit(hdr, "extern int AddBooleanBit(QXHANDLE hFile, int* pBitWord, int* pBitPos, int value);\n");
    emit(hdr, "extern int FinishBooleanWord(QXHANDLE hFile, int* pBitWord, int* pBitPos, int bFinishPrinting);\n");
    // Kept inside this guarded function, so the system information routines are also generated
    // once.
    gen_system_info_blob();
}

// Emits the two routines that pack Boolean samples 32 to a word and the words into batches.
// AddBooleanBit sets bits and hands full words to FinishBooleanWord, which stores the word and
// writes the batch when it is full or when told to finish.
void gen_boolean_bit_packing() {
    if (g_bits_done) return;
    g_bits_done = true;
    include_datalog_header();
    FILE* f = qxsp();
    emit(f, "%s", k_sep);
    // The word batch and its counter live outside the routines because they must survive between
    // calls, whereas the word in progress and its bit position belong to the caller.
    emit(f, "static INTEGER booleanWordArray[%d];\nstatic int numBooleanWordsToWrite=0;\n", k_batch);
    emit(f, "%s", k_sep);
    emit(f, "int FinishBooleanWord(QXHANDLE hFile, int* pBitWord, int* pBitPos, int bFinishPrinting)\n   {\n");
    emit(f, "   int result=TRUE;\n\n");
    // A position of 0 means no bit is waiting, so a finish that falls exactly on a word boundary
    // does not add an empty word.
    emit(f, "   if (*pBitPos > 0)\n      {\n");
    emit(f, "      booleanWordArray[numBooleanWordsToWrite++] = *pBitWord;\n");
    // A full batch turns the call into a forced write, which returns the counter to 0 before the
    // next word is stored.
    emit(f, "      if (numBooleanWordsToWrite >= %d)\n         bFinishPrinting = TRUE;\n      }\n", k_batch);
    emit(f, "   if (bFinishPrinting == TRUE)\n      {\n");
    emit(f, "      if (numBooleanWordsToWrite > 0)\n");
    emit(f, "         result = QXOS_WriteFile(hFile,booleanWordArray,4*numBooleanWordsToWrite);\n");
    emit(f, "      numBooleanWordsToWrite = 0;\n      }\n");
    emit(f, "   *pBitPos = 0;\n   *pBitWord = 0;\n   return result;\n   }\n\n");
    emit(f, "int AddBooleanBit(QXHANDLE hFile, int* pBitWord, int* pBitPos, int value)\n   {\n");
    emit(f, "   int result=TRUE;\n\n");
    emit(f, "   if (value != 0)\n");
    // The oldest sample goes to the highest bit: the samples 1, 0, 1 give 0xA0000000. The unsigned
    // arithmetic avoids shifting a bit into the sign of an int.
    emit(f, "      *pBitWord = (int)((unsigned)(*pBitWord) | (0x80000000u >> (*pBitPos)));\n");
    emit(f, "   ++(*pBitPos);\n");
    // Finishing at 32 also sets the position back to 0, so the shift above stays in the range 0 to
    // 31.
    emit(f, "   if (*pBitPos >= 32)\n      result = FinishBooleanWord(hFile, pBitWord, pBitPos, FALSE);\n");
    emit(f, "   return result;\n   }\n");
}

// ---- DATA_LOG -------------------------------------------------------------------------

namespace {

namespace dl = fld::DATA_LOG;

int g_data_log_count = 0;   // DATA_LOG blocks that passed the simulation test

std::string ref(block_rec& b, int pos) { return gen_text(b, pos); }

bool text_true(block_rec& b, int pos) { return text_is_true(gen_field(b, pos).value); }

// A log name is the block's name with its dots as underscores; it names a file of the
// application directory (or of its RAM drive), so it may hold no directory part and
// nothing a file name cannot hold.
bool log_name_usable(const std::string& name) {
    // A leading minus sign is refused although it is accepted further on; an empty name fails here
    // before its first character is looked at.
    if (name.empty() || name[0] == '.' || name[0] == '-') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

// One logged input as the generators need it. Tag and value are pasted into generated code
// unchanged, so both must be complete C expressions.
struct variable {
    std::string tag;           // C expression of the tag text
    std::string value;         // reference of the logged input
    // With a null producer the sampling interval falls back to the block's period and the detail
    // text in the file becomes "NA".
    const field_rec* producer;  // producing field, or none
};

// Emits the part of the task that fills the opened file: choice of lines, space test, header, the
// variables and the final rename. It starts inside the braces opened by gen_print_task after the
// tb1 test and closes them itself, so the two functions must be changed together.
void gen_data_log_print(block_rec& b, const std::vector<variable>& analog, const std::vector<variable>& boolean,
                        long lines, long cells, int n) {
    FILE* f = qxsp();
    const char* I = "         ";
    const std::string c = b.cname;
    // Period of the block's rate group in ms; the intervals and sample steps below are measured
    // against it.
    const int P = static_cast<int>(base_tick_ms) * rategroup_table[rategrp_index(gen_text(b, dl::RATEGRP))].frame_count;
    const std::string printing = ref(b, dl::PRINTING), error = ref(b, dl::P_ERROR), stop = ref(b, dl::STOP_PRINT);

    emit(f, "%s", k_sep);
    emit(f, "//Write compressed format datalog file:\n\n");
    // In a full ring the stop line is where the next sample would have gone, which is the oldest
    // line, so reading starts there and covers the ring. Otherwise the valid lines run from 0 up
    // to the stop line.
    emit(f, "%sif (%s == TRUE)\n%s   {\n", I, ref(b, dl::BUF_FULL).c_str(), I);
    emit(f, "%s   startLine=*%s_LineOn;\n%s   availableSamples=%s_NumLines;\n%s   }\n", I, c.c_str(), I, c.c_str(), I);
    emit(f, "%selse\n%s   {\n%s   startLine=0;\n%s   availableSamples=*%s_LineOn;\n%s   }\n\n", I, I, I, I, c.c_str(), I);

    // Size estimate of a full buffer.
    long estimate = 0;
    // Four bytes for each kept sample plus 4 spare. For 1000 lines at 10 ms and a 40 ms producer
    // this gives 250 * 4 + 4 = 1004.
    for (const variable& v : analog) {
        const int u = variable_sample_interval(v.producer, P);
        estimate += ((lines * P) / u) * 4 + 4;
    }
    for (const variable& v : boolean) {
        const int u = variable_sample_interval(v.producer, P);
        estimate += ((lines * P) / (32L * u)) + 1;
    }
    const int vars = static_cast<int>(analog.size() + boolean.size());
    // The full-buffer estimate is scaled by availableSamples over lines in the generated
    // expression, so a ring of no lines needs the form without the division.
    if (lines > 0)
        emit(
            f,
            "%sif (!QXOS_DriveSpaceAvailable(4000 + 256*%d + (int) ((double)%ld * availableSamples / %ld / %s), %s))\n",
            I, vars + 1, estimate, lines, ref(b, dl::T_RATE2).c_str(), ref(b, dl::RAM_DRIVE).c_str());
    else
        emit(f, "%sif (!QXOS_DriveSpaceAvailable(4000 + 256*%d, %s))\n", I, vars + 1, ref(b, dl::RAM_DRIVE).c_str());
    // This is the body of the space test just emitted. The working file is already open here,
    // which the discard in the abort text depends on.
    emit_cdf_print_abort(printing, error, I, "ERROR:  Insufficient memory space for DATA_LOG print file", 0x12341111u, n);

    // The null references select the fixed configuration text and an interval of -1, so these logs
    // carry no MIN_INTVL entry.
    emit_cdf_file_header(ref(b, dl::TIME_SAV), c, vars, false, nullptr, nullptr, I);
    emit_cdf_write_check(stop, printing, error, I, "ERROR:  Error writing DATA_LOG print header", 0x12342222u, n);

    // Emits one variable: its count, its header, its data and a check. The step d says how many
    // lines lie between kept samples; a 40 ms producer on a 10 ms block gives 4.
    auto one = [&](const variable& v, const char* type, const char* writer, int column, const char* message,
                   unsigned marker) {
        const int u = variable_sample_interval(v.producer, P);
        const int d = u / P;
        emit(f, "%s", k_indent_sep);
        emit(f, "%scount = 1 + ((availableSamples - 1) / %d);\n", I, d);
        // Trims a count that would reach past the ring. With 10 full lines and a step of 3 the
        // first formula gives 1 + 9 / 3 = 4, but 4 * 3 exceeds 10, so the count becomes 3.
        emit(f, "%sif (count*%d > %ld)  count = %ld;\n", I, d, lines, lines * P / u);
        const std::string detail =
            v.producer != nullptr && v.producer->owner != nullptr ? c_string_body(v.producer->owner->name) : "NA";
        // The interval stored in the file is multiplied by T_RATE2 at run time, because a line is
        // kept only on every T_RATE2-th run of the block.
        emit(f, "%sstatus &= WriteCDFVarHeader(hFile, %s, \"%s\", \"%s\", %s * %d, count, FALSE);\n", I, v.tag.c_str(),
             detail.c_str(), type, ref(b, dl::T_RATE2).c_str(), u);
        // Receives the count announced in the header just above; the writer stops at it or pads up
        // to it, so header and data match.
        emit(f, "%sstatus &= %s(hFile, (uintptr_t) %s_SAptr, %s_LineLength, %d, startLine, availableSamples, count, %d);\n",
             I, writer, c.c_str(), c.c_str(), column, d);
        emit_cdf_write_check(stop, printing, error, I, message, marker, n);
    };
    emit(f, "\n%s//The Analog variables:", I);
    // Column numbers repeat the order in which the sampling code stores a line: analog inputs from
    // 0, then the Booleans. Sorting or filtering one side alone would print the wrong inputs under
    // the tags.
    for (size_t k = 0; k < analog.size(); ++k)
        one(analog[k], "A4", "WriteCDFAnalogData", static_cast<int>(k), "ERROR:  Error writing Analog data", 0x12343333u);
    emit(f, "\n%s//The Boolean variables:", I);
    for (size_t k = 0; k < boolean.size(); ++k)
        one(boolean[k], "b", "WriteCDFBooleanData", static_cast<int>(analog.size() + k),
            "ERROR:  Error writing Boolean data", 0x12344444u);
    (void)cells;

    // The log gets its final name only when the working file is complete, written out
    // and closed; the rename replaces the previous log in one step.
    emit(f, "%s", k_indent_sep);
    emit(f, "%sif (!QXDataLogFinish(hFile, workingDatalogFilename, finalDatalogFilename))\n", I);
    emit(f, "%s   {\n", I);
    emit(f, "%s   SendAppEvent(RA_STATUS,\"ERROR:  Error completing DATA_LOG print file\");\n", I);
    emit(f, "%s   DLogLocationVal%d=0x%x;\n", I, n, 0x12345555u);
    emit(f, "%s   %s = FALSE; //->PRINTING\n", I, printing.c_str());
    emit(f, "%s   %s = TRUE; //->P_ERROR\n", I, error.c_str());
    emit(f, "%s   continue;\n", I);
    emit(f, "%s   }\n", I);
    emit(f, "%s%s = FALSE; //->PRINTING\n", I, printing.c_str());
    emit(f, "%sDLogLocationVal%d=0x66660000;\n", I, n);
    // Closes the block that gen_print_task opened after the tb1 test.
    emit(f, "%s}\n", I);
    emit(f, "\n//Done writing Compressed Datalog file");
    emit(f, "%s", k_sep);
    emit(f, "\n");
}

// Emits the whole task routine, named after the block: declarations, the wait for start-up, the
// polling loop, the file names and the opening of the working file. The contents come from
// gen_data_log_print.
void gen_print_task(block_rec& b, const std::vector<variable>& analog, const std::vector<variable>& boolean,
                    long lines, long cells, int n) {
    FILE* f = qxsp();
    const std::string c = b.cname;
    const std::string name = dots_to_underscores(b.name);
    const int len = static_cast<int>(name.size());
    const char* cn = c.c_str();
    // Room for "RamLog/", the name, the index digit and the terminator.
    const int stmp = std::max(61, len + 9);
    emit(f, "QXOS_PROCESS %s(void *pParam)\n{\n", cn);
    emit(f, "int i,j,k,t_line,done,ti1,ti2;\nQXBOOLEAN tb1;\nQXHANDLE hFile;\n");
    emit(f, "char   workingDatalogFilename[100];\nchar   finalDatalogFilename[100];\n");
    emit(f, "char   workingDatalogFilename1[100];\nchar   finalDatalogFilename1[100];\n");
    emit(f, "QXBOOLEAN status;\nREAL *Tptr;\nint *Iptr;\nint *Aend;\nfloat versionNumber = %f;\n", 1.1);
    emit(f, "int availableSamples, startLine, count;\nint SystemInfoBlobSize;\nchar STmp[%d];\n\n", stmp);
    // Which of these locals are used depends on the block's inputs; the casts keep the generated
    // code free of unused-variable warnings.
    emit(f, "(void)pParam; (void)j; (void)k; (void)t_line; (void)done; (void)ti2; (void)Tptr; (void)Iptr; (void)Aend;\n");
    emit(f, "(void)workingDatalogFilename1; (void)finalDatalogFilename1;\n");
    // The task does nothing until start-up signals app_inited, since it reads the ring pointers
    // and line counts set there.
    emit(f, "QXOS_WaitSemaphore(app_inited,QXOS_NOTIMELIMIT);\n");
    // Three outcomes shape the text below: a constant input fixes the path now, and a connected
    // one makes the task test it at each print. The directory is created unless the RAM drive is
    // ruled out.
    const bool_choice ram = decide_bool(b, dl::RAM_DRIVE);
    if (ram != bool_choice::never) emit(f, "QXOS_CreateDirectory(\"RamLog\");\n");
    emit(f, "QXOS_SleepMillisec(1000);  /*  Delay For Startup  */\n");
    emit(f, "while(1)\n   {\n   QXOS_SleepMillisec(100);\n   {\n");
    emit(f, "    if (%s == TRUE)\n      {\n", ref(b, dl::PRINT).c_str());
    // The test of COLLECTING and the setting of PRINTING form one step, so that no
    // collection starts in between; without sample memory there is nothing to print.
    emit(f, "      QXOS_TaskLock();\n");
    // PRINT_TEMP remembers that the present request has been taken. It is set together with
    // PRINTING and falls when PRINT is no longer TRUE, so holding PRINT on gives one log, not an
    // endless series.
    emit(f, "      tb1 = (%s == FALSE) && (%s == FALSE) && (%s_SAptr != NULL);\n", ref(b, dl::COLLECTING).c_str(),
         ref(b, dl::PRINT_TEMP).c_str(), cn);
    emit(f, "      if (tb1)\n         {\n         %s = TRUE;\n         %s = TRUE;\n         }\n",
         ref(b, dl::PRINT_TEMP).c_str(), ref(b, dl::PRINTING).c_str());
    emit(f, "      QXOS_TaskUnlock();\n");
    emit(f, "      if (tb1)\n         {\n");
    emit(f, "         DLogLocationVal%d=0x11111111;\n", n);
    emit(f, "         %s = FALSE; //P_ERROR\n", ref(b, dl::P_ERROR).c_str());
    const char* nm = name.c_str();
    if (is_connected(b, dl::FILE_INDEX)) {
        // Limits the file index to 1..5, which also guarantees that it fits in the single
        // character added to the name.
        emit(f, "         ti1 = %s;\n         if (ti1 < 1)  ti1 = 1;\n         if (ti1 > 5)  ti1 = 5;\n",
             ref(b, dl::FILE_INDEX).c_str());
        // Builds the indexed name in STmp. The copy length equals the text length, so strncpy adds
        // no terminator; the digit and the zero are stored by hand. For the name LOG on the RAM
        // drive with index 2, the digit goes to position 10 and the result is "RamLog/LOG2".
        auto indexed = [&](const char* ind, bool on_ram) {
            const int at = on_ram ? len + 7 : len;
            emit(f, "%sstrncpy(STmp,\"%s%s\",%d);\n", ind, on_ram ? "RamLog/" : "", nm, at);
            emit(f, "%sSTmp[%d] = (char)(ti1+0x30);\n", ind, at);
            emit(f, "%sSTmp[%d] = 0;\n", ind, at + 1);
        };
        if (ram == bool_choice::at_run_time) {
            emit(f, "         if (%s == TRUE)\n            {\n", ref(b, dl::RAM_DRIVE).c_str());
            indexed("            ", true);
            emit(f, "            }\n         else\n            {\n");
            indexed("            ", false);
            emit(f, "            }\n");
        } else {
            indexed("         ", ram == bool_choice::always);
        }
        emit(f, "         strcpy(workingDatalogFilename, STmp);\n");
    } else if (ram == bool_choice::at_run_time) {
        emit(f, "         if (%s == TRUE)\n            strcpy(workingDatalogFilename, \"RamLog/%s\");\n",
             ref(b, dl::RAM_DRIVE).c_str(), nm);
        emit(f, "         else\n            strcpy(workingDatalogFilename, \"%s\");\n", nm);
    } else {
        emit(f, "         strcpy(workingDatalogFilename, \"%s%s\");\n", ram == bool_choice::always ? "RamLog/" : "", nm);
    }
    // The final name is copied before the suffixes are added, so the two names differ only in .tmp
    // and .log and lie in the same directory, as the later rename expects.
    emit(f, "         strcpy(finalDatalogFilename, workingDatalogFilename);\n");
    emit(f, "         strcat(workingDatalogFilename, \".tmp\");\n");
    emit(f, "         strcat(finalDatalogFilename, \".log\");\n");
    // A working file left from an earlier print may be marked read-only; the mark is taken off
    // first so that it can be created anew.
    emit(f, "         if ((hFile = QXOS_OpenFileRead(workingDatalogFilename)))\n            {\n");
    emit(f, "            QXOS_SetFileAttributes(hFile,DOS_ATTR_RDONLY_OFF);\n");
    emit(f, "            QXOS_CloseFile(hFile);\n            }\n");
    // This failure has its own text instead of the common abort, because there is no open file to
    // discard.
    emit(f, "         if (!(hFile = QXOS_CreateFileWrite(workingDatalogFilename)))\n            {\n");
    emit(f, "            printf(\"Error opening DataLog File %%s\\n\", workingDatalogFilename);\n");
    emit(f, "            SendAppEvent(RA_STATUS,\"ERROR:  Unable to open DATA_LOG print file\");\n");
    emit(f, "            %s = FALSE;\n", ref(b, dl::PRINTING).c_str());
    emit(f, "            %s = TRUE; //->P_ERROR\n", ref(b, dl::P_ERROR).c_str());
    emit(f, "            continue;\n            }\n");
    emit(f, "         DLogLocationVal%d=0x22220000;\n", n);
    emit(f, "         status=TRUE;\n");
    gen_data_log_print(b, analog, boolean, lines, cells, n);
    // The closing braces belong to the test of PRINT, the inner block, the endless loop and the
    // routine. The else branch re-arms the request once PRINT is off.
    emit(f, "      }\n   else\n      %s = FALSE;\n   }\n   }\n}\n", ref(b, dl::PRINT_TEMP).c_str());
}

}  // namespace

// Must run before another application is generated in the same process. With the flags still set,
// the shared routines would be left out of the new output, and the block count would go on from
// the old one.
void reset_data_log_state() {
    g_var_header_done = g_data_done = g_bits_done = g_header_included = g_writers_called = false;
    g_data_log_count = 0;
    data_log_config_count = 0;
}

// Generates everything for one DATA_LOG block. The configuration checks come first, then the
// enable rule, then declarations, sizing, start-up, sampling and the print task. The text is
// spread over several output streams, so the order here fixes the order within a stream, not
// across the finished program.
int gen_data_log(block_rec& b) {
    output_streams_t& o = output_streams;
    const char* bn = b.name.c_str();
    // 1. Logs go to the controller's drive only.
    if (platform_flags.cpu_kind == 2 && (is_connected(b, dl::PORT_FILE) || !text_true(b, dl::PORT_FILE))) {
        con_error("\n\n\n\n\n\n\n");
        con_error("ERROR:  DATA_LOG block -- %s\n", bn);
        con_error("        UDP and SERIAL downloads of the DATA_LOG files are not allowed.\n");
        con_error("        The PORT_FILE input must be set to a constant TRUE.  Download\n");
        con_error("        the DATA_LOG file to the CPUs hard-drive then read it using the\n");
        con_error("        Stowick tool.\n");
        con_error("\n\n\n\n\n\n\n");
        coder_exit(2);
    }
    // 2. No mail client.
    if (is_connected(b, dl::EMAIL_SEL) || text_true(b, dl::EMAIL_SEL)) {
        con_error("\n\n\n\n");
        con_error("ERROR:  DATA_LOG -%s- SMTP Mail Client is not implemented for this\n", bn);
        con_error("        platform.  Please remove any connection to the EMAIL_SEL\n");
        con_error("        input and run the coder again.\n");
        con_error("\n\n\n\n");
        coder_exit(2);
    }
    // 3. Nothing is logged in a simulation build.
    if (simulate_mode) {
        // Returns before the block is counted, so simulation builds do not use up the limit of two
        // blocks.
        emit(o.tmp_init, "   //Don't create DATA_LOG for simulation: %s\n", bn);
        return 1;
    }
    // 4. At most two blocks.
    const int n = ++g_data_log_count;
    data_log_config_count = n;
    if (platform_flags.cpu_5200_family && n > 2) {
        con_error("\n\n\n\n\n\nError in DATA_LOG - ");
        con_error("block may only be used twice per application with this CPU\n");
        coder_exit(2);
    }
    // 5. Enable rule.
    FILE* blk = block_stream();
    // Opens the enable condition in the block's code; end_enable at the bottom closes it, so a
    // return added in between would leave it open. A suppressed block emits no logging code.
    const enable_state enable = begin_enable(blk, b, dl::B_ENABLE);
    if (enable == enable_state::suppressed) return 1;

    const std::string c = b.cname;
    const char* cn = c.c_str();
    // The usable-name test looks at the converted name, which is why log_name_usable does not list
    // the dot although the message allows it.
    const std::string name = dots_to_underscores(b.name);
    if (platform_flags.cpu_5200_family && !log_name_usable(name)) {
        con_error("\n\n\nERROR:  DATA_LOG block -- %s\n", bn);
        con_error("        The block's name names its log file: it may hold only letters, digits, '.', '_'\n");
        con_error("        and '-', and may not begin with '.' or '-'.\n\n\n");
        coder_exit(2);
    }

    // Declarations.
    include_datalog_header();
    emit(o.tmp_hdr, "extern int  %s_NumLines,%s_LineLength;\n", cn, cn);
    emit(o.tmp_hdr, "extern int  %s_ArraySize,%s_Line;\n", cn, cn);
    emit(o.tmp_hdr, "extern int  *%s_LineOn;\n", cn);
    emit(o.tmp_hdr, "extern QXBOOLEAN using_data_log;\n");
    emit(o.tmp_hdr, "extern REAL *%s_Aptr,*%s_SAptr;\n\n", cn, cn);
    emit(o.tmp_rt_v, "REAL *%s_Aptr,*%s_SAptr;\n", cn, cn);
    emit(o.tmp_rt_v, "int  %s_NumLines,%s_LineLength;\n", cn, cn);
    emit(o.tmp_rt_v, "int  %s_ArraySize,%s_Line;\n", cn, cn);
    emit(o.tmp_rt_v, "int  *%s_LineOn;\n", cn);
    if (n == 1) emit(o.tmp_rt_v, "QXBOOLEAN using_data_log;\n");

    // 6. Sizing.
    if (!platform_flags.cpu_5200_family) {
        con_error("Error in DATA_LOG-This block is supported in the - \n");
        con_error("                    QB030, CPU_040,CPU_060 and VELPRA");
        coder_exit(2);
    }
    const std::string& mem = gen_field(b, dl::MEM_SIZE).value;
    // Counted in 4-byte cells, not bytes: 0x40000 cells are 262144 * 4 bytes, which is one
    // megabyte.
    long cells_total = 0;
    // The field's value is a C string literal, so the comparison includes its quotation marks.
    if (mem == "\".5MEG\"")
        cells_total = 0x20000;
    else if (mem == "\"1MEG\"")
        cells_total = 0x40000;
    else if (mem == "\"2MEG\"")
        cells_total = 0x80000;
    else if (mem == "\"4MEG\"")
        cells_total = 0x100000;
    else if (mem == "\"8MEG\"")
        cells_total = 0x200000;
    else {
        con_error("ERROR:  DataLog field MEM_SIZE invalid\n");
        coder_exit(2);
    }

    std::vector<variable> analog, boolean;
    const int na = group_instance_count(b, dl::RPTa), nb_all = group_instance_count(b, dl::RPTb);
    for (int k = 0; k < na; ++k) {
        field_rec& in = group_member(b, dl::RPTa, k, fld::DATA_LOG::RPTa_m::A_IN_);
        analog.push_back({group_member(b, dl::RPTa, k, fld::DATA_LOG::RPTa_m::A_STR_).value, in.value, in.producer});
    }
    // The Boolean group can consist of a single unconnected row; it is dropped so that it takes no
    // column. With two or more rows, unconnected ones are kept.
    const bool lone_unconnected =
        nb_all == 1 && !is_connected(group_member(b, dl::RPTb, 0, fld::DATA_LOG::RPTb_m::B_IN_));
    if (!lone_unconnected)
        for (int k = 0; k < nb_all; ++k) {
            field_rec& in = group_member(b, dl::RPTb, k, fld::DATA_LOG::RPTb_m::B_IN_);
            boolean.push_back(
                {group_member(b, dl::RPTb, k, fld::DATA_LOG::RPTb_m::B_STR_).value, in.value, in.producer});
        }
    // An empty tag would leave a hole in the argument list of the generated call, so it becomes an
    // empty C string.
    for (variable& v : analog)
        if (v.tag.empty()) v.tag = "\"\"";
    for (variable& v : boolean)
        if (v.tag.empty()) v.tag = "\"\"";
    const long width = static_cast<long>(analog.size() + boolean.size());
    // Period of the block in seconds. The ring is then cut to whole seconds of samples: 1MEG with
    // 3 variables at 10 ms gives 87381 rows, 873 seconds and 87300 lines.
    const double p = rategroup_table[rategrp_index(gen_text(b, dl::RATEGRP))].frame_count * base_tick_ms * 0.001;
    const long per_second = static_cast<long>(1.0 / p);
    // No variables means no rows, which avoids dividing by zero. A block that runs less than once
    // a second has per_second 0 and likewise ends with no lines.
    const long rows = width > 0 ? cells_total / width : 0;
    const long capacity = per_second > 0 ? rows / per_second : 0;
    const long lines = capacity * per_second;

    // Initialisation.
    FILE* init = o.tmp_init;
    const std::string t_rate2 = ref(b, dl::T_RATE2), log_rate = ref(b, dl::LOG_RATE);
    // A connected rate can be anything at run time, so the generated code raises values below 1 to
    // 1; a constant is copied as it stands.
    if (is_connected(b, dl::LOG_RATE)) {
        emit(init, "   if (%s > 1)\n      %s = %s;\n   else\n      %s = 1;\n", log_rate.c_str(), t_rate2.c_str(),
             log_rate.c_str(), t_rate2.c_str());
    } else {
        emit(init, "   %s = %s;\n", t_rate2.c_str(), log_rate.c_str());
    }
    emit(init, "   %s_NumLines = %ld;\n", cn, lines);
    emit(init, "   %s_LineLength = %ld;\n", cn, width);
    // Writes through the pointer that the statements for tmp_rtx set to the block's TLineOn
    // variable, so those must have run first.
    emit(init, "   *%s_LineOn = 0;\n", cn);
    // The stop line is defined once, beside the block's other globals.
    emit(o.tmp_hdr, "extern int  %s_TLineOn;\n", cn);
    emit(o.tmp_rt_v, "int  %s_TLineOn;\n", cn);
    emit(o.tmp_hdr, "extern int ApplicationInitedOK;\n");
    FILE* rtx = o.tmp_rtx;
    // LineOn is set first: the start-up code writes the stop line even when the
    // sample memory could not be had.
    emit(rtx, "   %s_LineOn = (int *)&%s_TLineOn;\n", cn, cn);
    // The full configured memory is requested although the ring may use a little less. The
    // shut-down code frees with the same size, so the two expressions must stay equal.
    emit(rtx, "   %s_SAptr = (REAL *)QXOS_GetMem(%ld);\n", cn, 4 * cells_total);
    emit(rtx, "   if (%s_SAptr == 0)  /* GetMem Error returns Null */\n      {\n", cn);
    emit(rtx, "      printf(\"ERROR:  Not enough RAM for DataLog.\\n\");\n");
    emit(rtx, "      SendAppEvent(RA_SYSTEM_ERROR, \"FATAL ERROR: Not Enough RAM available for DataLog %s\");\n", cn);
    emit(rtx, "      ApplicationInitedOK = FALSE;\n      return;\n      }\n");
    emit(rtx, "   %s_Aptr = %s_SAptr;\n", cn, cn);
    // Clears the cells that the ring uses. The loop moves Aptr along, so the pointer is put back
    // to the start afterwards.
    emit(rtx, "for (ti1=0;ti1<%ld; %s_Aptr++,ti1++)\n", width * lines, cn);
    emit(rtx, "   *%s_Aptr = %s;\n", cn, rc_name(0.0).c_str());
    emit(rtx, "%s_Aptr = %s_SAptr;\n", cn, cn);
    emit(init, "   using_data_log = TRUE;\n");
    emit(o.tmp_hdr, "extern int local_ram_end;\n");

    // Sampling. Without sample memory the block only raises its error.
    const std::string stop = ref(b, dl::STOP_LOG), edge = ref(b, dl::EDGE), coll = ref(b, dl::COLLECTING);
    const std::string buf_full = ref(b, dl::BUF_FULL), t_rate1 = ref(b, dl::T_RATE1);
    emit(blk, "if (%s_SAptr == NULL)\n   %s = TRUE; /*no sample memory*/\nelse {\n", cn, ref(b, dl::P_ERROR).c_str());
    // STOP_LOG is tested first and so wins over a start. EDGE is TRUE while a log is running,
    // which makes the stop actions happen once: the current line is saved for the print task, the
    // time is kept and COLLECTING falls.
    emit(blk, "if (%s == TRUE)\n   {\n   if (%s == TRUE)\n      {\n", stop.c_str(), edge.c_str());
    emit(blk, "      *%s_LineOn = %s_Line;\n      %s = FALSE;\n      %s = FALSE;\n", cn, cn, edge.c_str(), coll.c_str());
    if (is_connected(b, dl::REAL_TIME))
        emit(blk, "      %s = %s;\n", ref(b, dl::TIME_SAV).c_str(), ref(b, dl::REAL_TIME).c_str());
    else
        emit(blk, "      %s.sec = %s.Usec = 0;\n", ref(b, dl::TIME_SAV).c_str(), ref(b, dl::TIME_SAV).c_str());
    emit(blk, "      }\n   }\n");
    // COLLECTING keeps a log going after START_LOG has dropped. PRINTING holds back only a new
    // start, so the print task does not have its ring overwritten while it reads.
    emit(blk, "else if((%s == TRUE) || ((%s == TRUE) && (%s == FALSE)))\n   {\n", coll.c_str(),
         ref(b, dl::START_LOG).c_str(), ref(b, dl::PRINTING).c_str());
    // First run of a new log: the ring is rewound and marked as not full. Setting EDGE keeps the
    // following runs from doing this again.
    emit(blk, "   if (%s == FALSE)\n      {\n      %s_Line = 0;\n      %s_Aptr = %s_SAptr;\n", edge.c_str(), cn, cn, cn);
    emit(blk, "      %s = FALSE;\n      %s = TRUE;\n      %s = TRUE;\n", buf_full.c_str(), edge.c_str(), coll.c_str());
    if (is_connected(b, dl::LOG_RATE))
        emit(blk, "      if (%s > 1)\n         %s = %s;\n      else\n         %s = 1;\n", log_rate.c_str(),
             t_rate2.c_str(), log_rate.c_str(), t_rate2.c_str());
    else
        emit(blk, "      %s = %s;\n", t_rate2.c_str(), log_rate.c_str());
    // MAX_SEC is the time the ring covers: 873 seconds of lines at a rate of 3 give 2619.
    emit(blk, "      %s = 0;\n      %s = %s * %ld;\n      }\n", t_rate1.c_str(), ref(b, dl::MAX_SEC).c_str(),
         t_rate2.c_str(), capacity);
    // T_RATE1 counts runs and a line is stored when it reaches T_RATE2: with a rate of 3, on the
    // third run, the sixth and so on. While the log is paused the counter stands still too.
    emit(blk, "   if(%s==FALSE) /*pause log*/ \n   {\n   if (++%s >= %s)\n      {\n      %s = 0;\n",
         ref(b, dl::PAUSE_LOG).c_str(), t_rate1.c_str(), t_rate2.c_str(), t_rate1.c_str());
    // A ring of no lines keeps no line.
    if (lines > 0) {
        // This store order defines the columns that gen_data_log_print reads. Booleans are put
        // into REAL-sized cells through an int pointer, so their integer value is kept without
        // conversion to floating point.
        for (const variable& v : analog) emit(blk, "      *%s_Aptr++ = %s;\n", cn, v.value.c_str());
        for (const variable& v : boolean) emit(blk, "      *(int *)%s_Aptr++ = %s;\n", cn, v.value.c_str());
    }
    // After the last line the ring starts over and BUF_FULL is set. From then on Line points at
    // the oldest sample, which is the value the stop branch saves for the print task.
    emit(blk, "      %s_Line++;\n      if (%s_Line >= %s_NumLines)\n         {\n", cn, cn, cn);
    emit(blk, "         %s_Line = 0;\n         %s_Aptr = %s_SAptr;\n         %s = TRUE;\n         }\n", cn, cn, cn,
         buf_full.c_str());
    emit(blk, "      }\n   }\n}\n");
    // Ends the else branch that was opened after the test for missing sample memory.
    emit(blk, "}\n");

    // The print task.
    emit(o.tmp_hdr, "extern QXOS_PROCESSID _%spid;\n", cn);
    emit(o.tmp_ram, "QXOS_PROCESSID _%spid;\n", cn);
    emit(init, "   QXOS_ResumeProcess(_%spid=QXOS_CreateProcess((QXOS_PROCESS)%s,REGIONSIZE,_FREERUN_PRIO+2,\"%s\",0));\n",
         cn, cn, cn);
    // The task is stopped before the memory is released, since it reads the ring while printing.
    emit(f_kill.f, "   if (_%spid != 0)\n      QXOS_KillProcess(_%spid);\n", cn, cn);
    emit(f_kill.f, "   if (%s_SAptr != NULL)\n      QXOS_FreeMem((char *)%s_SAptr,%ld);\n", cn, cn, 4 * cells_total);
    emit(o.tmp_hdr, "\nextern QXOS_PROCESS   %s(void *pParam);\n", cn);
    emit(qxsp(), "int DLogLocationVal%d=0;\n", n);
    // The first block that gets this far brings in the shared writers, and later blocks use the
    // same ones. Bit packing is included even without Boolean inputs, because the Boolean writer
    // refers to it.
    if (!g_writers_called) {
        g_writers_called = true;
        gen_write_cdf_var_header();
        gen_write_cdf_data();
        gen_boolean_bit_packing();
    }
    gen_print_task(b, analog, boolean, lines, width * lines, n);
    end_enable(blk, enable);
    return 1;
}
