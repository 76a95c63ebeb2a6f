/* The compressed data-log file that the print tasks of the data-log blocks write,
 * and the controller routines their generated code calls. */
#ifndef DATALOG_H
#define DATALOG_H

#include "qxos.h"
#include "qxtypes.h"
#include "eestore.h"
#include "Quillon.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A file handle of the file layer (QXOS_OpenFileRead, QXOS_CreateFileWrite); 0: none. */
typedef int QXHANDLE;

/* The file's signature names the byte order in which this controller stores the
 * file's numbers, so a reader that trusts it reads the right values. */
#if defined(__BYTE_ORDER__) && defined(__ORDER_BIG_ENDIAN__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
#define CDF_SIGNATURE "Brennick Binary Datalog File (MOTOROLA)"
#else
#define CDF_SIGNATURE "Brennick Binary Datalog File (INTEL)"
#endif

/* The controller's operating-system version and release-date texts ("" when the
 * image gives none). */
const char *QXDataLogOSVersion(void);
const char *QXDataLogOSReleaseDate(void);

/* Ends the print of a log: closes the working file (which writes out its cached
 * bytes and flushes it to the drive) and gives it its final name, which replaces
 * an older log of that name in one step, so the final name holds the previous log
 * or the new one whole, never a part. Returns 1 when the new log is complete
 * under its final name; otherwise the working file is deleted, the previous log
 * stays, and 0 is returned. */
int QXDataLogFinish(QXHANDLE hFile, const char *working_name, const char *final_name);

/* Ends a failed print: closes and deletes the working file; 1 when both worked. */
int QXDataLogDiscard(QXHANDLE hFile, const char *working_name);

#ifdef SIMULATION
/* The simulation library's local date and time for the names of the logs a
 * simulation writes: "YYYY-MM-DD HH.MM.SS" (19 characters and the NUL) into `text`,
 * which holds at least 100 bytes. */
void QXGetFormattedDate(char *text);
#endif

/* ---- The configuration file of the modifiable data logger --------------------------
 * A text file "<name>.logConfig" in the application directory. Its first line is
 * DATALOG_CFG_HEADER exactly; each further line of 3 characters or more that is no
 * comment (nothing but blanks, tabs and single slashes before "//", or nothing at
 * all) holds a KEP name (a block name, a dot and a field name), blanks or tabs, and
 * the value's tag (the rest of the line). The KEP name "[Revision]" gives the
 * configuration's identifier instead; only the first counts. */
#define DATALOG_CFG_HEADER "BRENNICK DATA_LOG_M Configuration File"
#define DATALOG_CFG_LINE_MAX 255   /* characters of a line; a longer line is refused */
#define DATALOG_TAG_MAX 60         /* characters of a tag and of a KEP name */

/* Codes of the reader's messages. */
#define CFG_LOADED_MSG 0
#define CFG_SYNTAX_ERROR -1
#define CFG_NOT_FOUND_ERROR -2
#define CFG_TYPE_ERROR -3
#define CFG_RG_ERROR -4
#define CFG_HDR_ERROR -5
#define CFG_STRING_TOO_LONG_ERROR -6
#define CFG_DUPLICATE_REV_ERROR -7
#define CFG_DUPLICATE_STATIC_ERROR -8
#define CFG_DUPLICATE_DYNAMIC_ERROR -9
#define CFG_TOO_LARGE_ERROR -10

/* What the reader asks of the application about one value the file names. `lookup`
 * stores the value's address, its type letter and the name of its rate group and
 * answers 1, or answers 0 when the application has no value of that name. `add`
 * takes a value of the configuration and answers 0, or an error code: CFG_TYPE_ERROR,
 * CFG_RG_ERROR, CFG_DUPLICATE_STATIC_ERROR and CFG_DUPLICATE_DYNAMIC_ERROR are
 * reported for the line (the two duplicates after the value was taken),
 * CFG_TOO_LARGE_ERROR is reported and ends the reading. */
struct DataLogCfgCalls {
    int (*lookup)(void *context, const char *kep_name, void **address, char *type, const char **rate_group);
    int (*add)(void *context, const char *kep_name, const char *tag, void *address, char type,
               const char *rate_group);
    void *context;
    int pause_ms;   /* pause before each reported error and after each 256 bytes read */
};

/* Reads the configuration file `base_name` ".logConfig" of the application
 * directory. The revision text (cut to fit, "" without one) goes into `revision`
 * (`revision_size` bytes). Errors go, with the date and time, into "LogFile.txt" of
 * the application directory and onto the console: at most five after each load, the
 * fifth followed by a line saying so; the first also sets *error_flag TRUE and posts
 * an application event. Returns the number of values added, -1 when the file cannot
 * be opened (then `revision` holds "<static configuration only>"), or
 * CFG_HDR_ERROR when its first line is not the heading. */
int QXDataLogReadConfiguration(const char *base_name, char *revision, int revision_size,
                               const struct DataLogCfgCalls *calls, QXBOOLEAN *error_flag);

/* Appends one line to the controller's message log "LogFile.txt" (application
 * directory) and writes it on the console. */
void QXDataLogMessage(const char *text);

#ifdef __cplusplus
}
#endif

#endif
