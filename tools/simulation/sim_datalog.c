/* The date text of the simulation library (datalog.h). */
#include <string.h>
#include <time.h>

#include "datalog.h"

void QXGetFormattedDate(char *text) {
    const time_t now = time(NULL);
    struct tm local;
    if (text == NULL) return;
    /* A clock that cannot be read gives the zero date rather than no name. */
    if (localtime_r(&now, &local) == NULL || strftime(text, 100, "%Y-%m-%d %H.%M.%S", &local) == 0)
        strcpy(text, "0000-00-00 00.00.00");
}
