/* SNTP time client of the controller. */
#ifndef YQSNTP_H
#define YQSNTP_H

#include "YQ_StdTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The client's error state: TRUE while it cannot reach its server. */
QXBOOLEAN YQSntp_ClientError(void);

#ifdef __cplusplus
}
#endif

#endif
