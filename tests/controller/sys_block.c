/* The system block values that generated code defines, for the tests. */
#include "hardware.h"

QXBOOLEAN _SYS_INFO_C_PWD;
QXBOOLEAN _SYS_INFO_LOCK_PER = 1;
