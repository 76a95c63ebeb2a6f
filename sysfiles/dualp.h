/* Dual-ported memory of the CPU. */
#ifndef DUALP_H
#define DUALP_H

#include "qxos.h"

/* The 5200-family CPU: actuator-correction tables are loaded at run time. mod.h
 * chooses the row type of act_corr_tabs by this; once it has been included, the
 * other row type is fixed, so this header must come first. */
#ifdef MOD_H
#error "dualp.h must be included before mod.h (and before act_corr.h, which includes it)"
#endif
#define ACT_CORR_RUNTIME_TABLES 1
/* Its Modbus master tables carry the slaves' addresses (QXModbus.h). */
#define MODTABLE_HAS_ADDRESS 1

#endif
