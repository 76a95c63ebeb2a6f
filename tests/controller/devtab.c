/* The device table that generated code defines, for the tests: device 0
 * records what is written to it; device 1 has no entries. Written in C, as
 * generated code is, against the same include files. */
#include <string.h>

#include "QXSPL.H"
#include "test_devices.h"

/* The assertions stop the build when a type's size differs from the one expected. The rest gives
   the tests a device table whose first row captures output, and functions that evaluate the REAL
   and LIMIT macros in C and hand the results back in structs. Captured text, length, last row and
   write count are globals, so a test calls capture_reset before it counts afresh. */
_Static_assert(sizeof(REAL) == 4, "REAL is a 4-byte float");
_Static_assert(sizeof(INTEGER) == 4 && sizeof(QXBOOLEAN) == 4, "4-byte words");
_Static_assert(sizeof(struct time_event) == 8, "seconds and microseconds");
_Static_assert(sizeof(STRNG) == 40, "40-character strings");
_Static_assert(sizeof(AppEventEntry) == 88, "88-byte event entries");

char capture_text[CAPTURE_SIZE];
int capture_length;
struct devsw *capture_last_row;
int capture_writes;

/* Text is appended only if it fits with its closing NUL; otherwise the whole write is dropped. It
   is still counted and reported as fully written. */
static int capture_write(struct devsw *row, char *buffer, int bytes) {
    capture_last_row = row;
    ++capture_writes;
    if (bytes > 0 && capture_length + bytes < CAPTURE_SIZE) {
        memcpy(capture_text + capture_length, buffer, (size_t)bytes);
        capture_length += bytes;
        capture_text[capture_length] = '\0';
    }
    return bytes;
}

/* Packs the call into one number: code 3 with arguments 4 and 5 gives 30405. The parts stay
   distinct while both arguments are within 0 to 99. */
static int capture_control(struct devsw *row, int code, int argument, int argument2) {
    capture_last_row = row;
    return code * 10000 + argument * 100 + argument2;
}

const struct devsw devtab[] = {
    {0, 'x', 1, 0, 0, 0, 0, capture_write, 0, 0, 0, 0, capture_control, 0, 0, 0, 0, 0, 0},
    {1, ' ', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
/* Must equal the number of rows in devtab. */
const INTEGER ndevs = 2;

/* Remote address and port per device number, set by the socket tests. */
uint32 PentEthPortIP[8];
int PentEthPortNum[8];

/* Leaves capture_last_row as it was. */
void capture_reset(void) {
    capture_length = 0;
    capture_writes = 0;
    capture_text[0] = '\0';
}

/* REAL arithmetic as generated code writes it. */
#define RC_2_5 RC(       2.5, 0x00028000)
#define RCminus_2_5 RC(      -2.5, 0xFFFD8000)
#define RC_0_1 RC(       0.1, 0x0000199A)

/* The operands are picked where rules part: 2.6 and -2.6 tell truncation from rounding down, and
   2.5 and -2.5 are exact halves. */
void c_real_results(struct c_real_results *r) {
    REAL tr1 = REAL_ADD(RC_2_5, RC_0_1);
    r->sum = tr1;
    r->difference = REAL_SUB(RC_2_5, RC_0_1);
    r->product = REAL_MUL(RC_2_5, RCminus_2_5);
    r->quotient = REAL_DIV(RC_2_5, RCminus_2_5);
    r->negated = REAL_NEG(RC_2_5);
    r->from_integer = REAL_FLOAT(-7);
    r->trunc_positive = REAL_TRUNC(REAL_ADD(RC_2_5, RC_0_1));
    r->trunc_negative = REAL_TRUNC(REAL_NEG(REAL_ADD(RC_2_5, RC_0_1)));
    r->round_half_up = REAL_ROUND(RC_2_5);
    r->round_half_down = REAL_ROUND(RCminus_2_5);
    r->round_small = REAL_ROUND(RC_0_1);
    /* Bits 0 to 5 hold comparisons that are true and bits 6 and 7 false ones, so with results of 1
       and 0 the value is 0x3F. */
    r->comparisons = (REAL_LES(RC_0_1, RC_2_5) << 0) | (REAL_GTR(RC_2_5, RC_0_1) << 1) |
                     (REAL_GEQ(RC_2_5, RC_2_5) << 2) | (REAL_LEQ(RC_0_1, RC_0_1) << 3) |
                     (REAL_EQU(RC_2_5, RC_2_5) << 4) | (REAL_NEQ(RC_2_5, RC_0_1) << 5) |
                     (REAL_LES(RC_2_5, RC_0_1) << 6) | (REAL_EQU(RC_2_5, RC_0_1) << 7);
}

void c_word_results(REAL r, INTEGER i, struct c_word_results *out) {
    out->trunc = REAL_TRUNC(r);
    out->round = REAL_ROUND(r);
    out->word16 = LIMIT_WORD16(i);
    out->int16 = LIMIT_INT16(i);
    out->uint16 = LIMIT_UINT16(i);
}
