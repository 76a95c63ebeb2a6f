/* Load-sharing network blocks (PMN_GEN, PMN_UTIL, PMN_VORB): what the generated code of
 * these blocks names, the unit records it defines as <block>_vars and wires to the
 * block's fields and the Init and Run entries of the load-sharing runtime it calls, is
 * declared once, in the runtime's own header. */
#ifndef QXLOADSHARE_H
#define QXLOADSHARE_H

#include "pmn.h"

#endif
