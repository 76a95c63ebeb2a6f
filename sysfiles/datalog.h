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

#ifdef __cplusplus
}
#endif

#endif
