/* Memory shared with the service task. */
#ifndef SERVICESHAREDMEMORY_H
#define SERVICESHAREDMEMORY_H

#include "qxos.h"

#endif
