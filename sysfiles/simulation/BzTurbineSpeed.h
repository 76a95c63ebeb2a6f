/* The on-board speed channels' records, which the speed models of the simulation
 * library fill by name (RetrieveInputData): the layout of BzTssData in the
 * controller's BzTurbineSpeed.h. The driver itself is not modelled. */
#ifndef SIM_BZTURBINESPEED_H
#define SIM_BZTURBINESPEED_H

typedef struct {
    float Deriv;        /* rate of change of the frequency, Hz/s */
    unsigned int Events;
    float FreqRange;    /* Hz */
    unsigned int Filter;
    float SpeedHz;
    int ProbeType;
} BzTssData;

extern BzTssData stBzTssData[2];

#endif
