// The SNTP client of the controller image. This host keeps its clock from the
// host system and runs no client of its own, so the client is never in error.

#include "YQSntp.h"

extern "C" QXBOOLEAN YQSntp_ClientError(void) { return FALSE; }
