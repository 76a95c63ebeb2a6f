/* Structure rows of the service support: the manager blocks' packed configurations
 * (StructData), each its size, read and write security levels and bytes. */
#ifndef QLSTRUCT_H
#define QLSTRUCT_H

#include "qxtypes.h"

typedef struct QLStructData {
    uint16 Size;
    uint8 RdSec;
    uint8 WrSec;
    uint8 *Data;
} QLStructData;

#endif
