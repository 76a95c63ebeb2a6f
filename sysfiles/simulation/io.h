/* Low-level file calls of the C run time, as the simulation library uses them. */
#ifndef SIM_IO_H
#define SIM_IO_H

#include <fcntl.h>
#include <unistd.h>

#define _O_BINARY 0
#define _O_SEQUENTIAL 0
#define _O_RDONLY O_RDONLY
#define _O_WRONLY O_WRONLY
#define _O_CREAT O_CREAT
#define _O_TRUNC O_TRUNC
#define _open open
#define _read read
#define _write write
#define _close close

#endif
