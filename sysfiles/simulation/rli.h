/* The ladder-logic records that the simulation library hands to its host. */
#ifndef SIM_RLI_H
#define SIM_RLI_H

typedef struct PgmInfo PgmInfo;
struct timer_rec;
struct counter_rec;

#endif
