/* Permission flags of _open: a file the library writes can be read back. */
#ifndef SIM_SYS_STAT_H
#define SIM_SYS_STAT_H

#include <sys/stat.h>

#define _S_IREAD 0444
#define _S_IWRITE 0666

#endif
