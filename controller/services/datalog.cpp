// The ends of a data-log print: the working file becomes the log only when it is
// complete, and a failed print leaves the previous log in place.

#include "datalog.h"
#include "vxhost.h"

// Given by the controller image when it has them.
extern char OSVersionNumber[] __attribute__((weak));
extern char OSReleaseDate[] __attribute__((weak));

extern "C" {

const char *QXDataLogOSVersion(void) { return &OSVersionNumber != nullptr ? OSVersionNumber : ""; }

const char *QXDataLogOSReleaseDate(void) { return &OSReleaseDate != nullptr ? OSReleaseDate : ""; }

int QXDataLogFinish(QXHANDLE hFile, const char *working_name, const char *final_name) {
    if (working_name == nullptr || final_name == nullptr) {
        if (hFile != 0) QXOS_CloseFile(hFile);
        return 0;
    }
    // Closes (flush and sync checked), renames over the old log (checked, with the
    // directory synced), and deletes the working file on any failure.
    return qxhost::replace_file(hFile, working_name, final_name);
}

int QXDataLogDiscard(QXHANDLE hFile, const char *working_name) {
    int ok = 1;
    if (hFile != 0 && QXOS_CloseFile(hFile) != 1) ok = 0;
    if (working_name == nullptr || QXOS_DeleteFile(working_name) != 1) ok = 0;
    return ok;
}

}  // extern "C"
