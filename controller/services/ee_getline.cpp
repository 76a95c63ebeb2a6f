// Line reader of the heading lines of the EE save file and the non-volatile
// variable log. Kept apart from the save file's writer so that the log does not
// pull the tunables' tables into a program that has none.

#include "Sys.h"

extern "C" {

// One byte at a time: a line feed ends the line, carriage returns are dropped,
// blanks and tabs before the first stored character are dropped. Bytes beyond
// EE_LINE_MAX - 1 are read and dropped, so a long line never overruns `line`.
int hGetLine(int handle, char *line) {
    int stored = 0;
    for (;;) {
        char c = 0;
        if (QXOS_ReadFile(handle, &c, 1) != 1) {
            line[stored] = '\0';
            return 1;
        }
        if (c == '\n') break;
        if (c == '\r') continue;
        if ((c == ' ' || c == '\t') && stored == 0) continue;
        if (stored < EE_LINE_MAX - 1) line[stored++] = c;
    }
    line[stored] = '\0';
    return 0;
}

}  // extern "C"
