/* NX-19 supercompressibility of a natural gas: the parameter record that generated
 * block code fills and the routine that computes the factor Fpv once per pass. */
#ifndef NX19_H
#define NX19_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct nx19_s {
    REAL mol_co2;       /* carbon dioxide, mol percent (0 to 15) */
    REAL mol_n2;        /* nitrogen, mol percent (0 to 15) */
    REAL pf;            /* flowing pressure, psig (0 to 2000) */
    REAL tf;            /* flowing temperature, degrees F (-40 to 240) */
    REAL sg;            /* specific gravity (0.554 to 1.0) */
    REAL *output;       /* supercompressibility factor Fpv */
    QXBOOLEAN *alm;     /* an input is outside its range, or no factor could be computed */
    QXBOOLEAN *tau_lim; /* the adjusted temperature was held at a limit of the method */
};

/* Computes Fpv by the specific-gravity method; an unbound pointer is skipped. */
void _nx19(struct nx19_s *p);

#ifdef __cplusplus
}
#endif

#endif
