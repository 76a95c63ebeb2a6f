/* Shared opening of a stream; every stream of this host may be shared. */
#ifndef SIM_SHARE_H
#define SIM_SHARE_H

#include <stdio.h>

#define _SH_DENYNO 0x40
#define _fsopen(name, mode, share) fopen((name), (mode))

#endif
