/* The device table of the application, as the simulation library names it. */
#ifndef SIM_DEVIO_H
#define SIM_DEVIO_H

struct devsw;

#endif
