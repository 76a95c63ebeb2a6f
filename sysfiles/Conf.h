/* Controller configuration. */
#ifndef CONF_H
#define CONF_H

#include "qxos.h"


/* Task priorities (0 is the highest) and stack sizes of the generated program. */
#define NPROC        100        /* priority base of the rate-group tasks */
#define prio_SERVICE 60         /* the service-port task */
#define prio_COMMUNICATIONS 65  /* communication tasks: the actuator-correction reload task */
#define _RG_STACK    16384      /* stack bytes of a rate-group task */

/* Values of the generated `platform_type`. */
#define CALVEXC_PPC  5
#define ORVANT2      6
/* The target platform type, defined by the generated program. */
#ifdef __cplusplus
extern "C" const int platform_type;
#else
extern const int platform_type;
#endif

#endif
