/* Three-input redundancy managers: the analog voter of the base layer and the
 * time voter of the control-algorithm runtime. Generated code fills one record
 * per block, binds its output pointers at start-up and calls the routine once
 * per pass.
 *
 * Equation codes: 1 median, 2 highest (high select), 3 lowest (low select),
 * 4 average (analog voter only). The analog voter's rules: with two inputs in use
 * the median is their mean. An input is good while it has no hardware fault, is not disabled and has not
 * been isolated by a latched difference fault; the equation in use is
 *   three good:  allgood_eq, or maxdiff3eq while the difference alarm stands;
 *   two good:    twogood_eq, or maxdiff2eq while the difference alarm stands;
 *   one good:    that input;   none: allfail_eq, with all_flt set.
 * An input of three good ones that differs by more than maxdiff_sp from both
 * others, while they agree, is timed in its temptime (milliseconds, ts per
 * pass); when the timer has reached alm_dly its maxdiff flag and the alarm
 * latch and the input is no longer used. Where no single input can be blamed
 * (two good inputs apart, or all three apart) the inputs concerned are timed
 * alike and only the alarm latches. A reset clears the flags, the alarm and the
 * timers before the pass is judged. */
#ifndef REDUNDANCY_H
#define REDUNDANCY_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct a_3_rm {
    REAL value1, value2, value3;
    QXBOOLEAN disable1, disable2, disable3;
    QXBOOLEAN hw_flt_1, hw_flt_2, hw_flt_3;
    REAL maxdiff_sp;
    REAL alm_dly;          /* milliseconds */
    INTEGER allgood_eq, maxdiff2eq, maxdiff3eq, twogood_eq;
    REAL allfail_eq;
    QXBOOLEAN reset;
    REAL ts;               /* pass period in milliseconds */
    REAL *output;
    REAL *dis_value1, *dis_value2, *dis_value3;
    REAL *spread;
    QXBOOLEAN *maxdiff_al, *all_flt;
    QXBOOLEAN *maxdiff_1, *maxdiff_2, *maxdiff_3;
    INTEGER *num_good;
    REAL *temptime1, *temptime2, *temptime3;
};
int a_3_rm(struct a_3_rm *rm);

/* The time voter: an input is good while it is neither disabled nor faulted;
 * its rules for two and three good inputs, the difference alarm and its timers
 * are described in t3_seq.cpp. Members in the order the module reads them. */
struct t3_seq {
    struct time_event value1, value2, value3;
    struct time_event maxdiff_sp;
    REAL alm_dly;          /* milliseconds */
    struct time_event allfail_eq;
    REAL ts;               /* milliseconds added to an alarm timer per pass */
    INTEGER allgood_eq, maxdiff2eq, maxdiff3eq, twogood_eq;
    QXBOOLEAN disable1, disable2, disable3;
    QXBOOLEAN hw_flt_1, hw_flt_2, hw_flt_3;
    QXBOOLEAN reset;
    struct time_event *output;
    struct time_event *dis_value1, *dis_value2, *dis_value3;
    struct time_event *spread;
    INTEGER *num_good;
    QXBOOLEAN *maxdiff_al, *all_flt;
    QXBOOLEAN *maxdiff_1, *maxdiff_2, *maxdiff_3;
    REAL *temptime1, *temptime2, *temptime3;
    int state;             /* the voter's own: good set of the last pass, 0 none */
};
int t3_seq(struct t3_seq *seq);

#ifdef __cplusplus
}
#endif

#endif
