/* What the C test device table records, shared with the C++ tests. */
#ifndef TEST_DEVICES_H
#define TEST_DEVICES_H

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CAPTURE_SIZE 4096
extern char capture_text[CAPTURE_SIZE];
extern int capture_length;
extern struct devsw *capture_last_row;
extern int capture_writes;   /* device writes since capture_reset */
void capture_reset(void);

struct c_real_results {
    REAL sum, difference, product, quotient, negated, from_integer;
    INTEGER trunc_positive, trunc_negative, round_half_up, round_half_down, round_small;
    int comparisons;
};
void c_real_results(struct c_real_results *r);

/* REAL_TRUNC and REAL_ROUND of r, and the word limits of i, as generated C computes them. */
struct c_word_results {
    INTEGER trunc, round;
    INTEGER word16, int16, uint16;
};
void c_word_results(REAL r, INTEGER i, struct c_word_results *out);

#ifdef __cplusplus
}
#endif

#endif
