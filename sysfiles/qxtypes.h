/* Controller data types and REAL arithmetic shared by generated code and the
 * controller modules. */
#ifndef QXTYPES_H
#define QXTYPES_H

/* Also gives generated code uintptr_t, through which it takes addresses as integers. */
#include <stdint.h>

typedef uint8_t  uint8;
typedef uint16_t uint16;
typedef uint32_t uint32;
typedef int8_t   int8;
typedef int16_t  int16;
typedef int32_t  int32;
typedef uint8_t  Uint8;
typedef uint16_t Uint16;
typedef uint32_t Uint32;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* REAL is single precision: application values are 4-byte floats in the value
 * arrays, the service tables and the EE store, as on the controller. */
typedef float REAL;
/* INTEGER and QXBOOLEAN are 4-byte words. */
typedef int32_t INTEGER;
typedef unsigned int QXBOOLEAN;
/* Range of INTEGER. */
#define MAXINT ((INTEGER)0x7fffffff)
#define MININT ((INTEGER)(-0x7fffffff - 1))
/* A string value: 40 characters. */
#define STRNG_LEN 40
typedef char STRNG[STRNG_LEN];

/* A time: seconds (since 1 January 1970 for a time of day), then microseconds. */
struct time_event {
    int32_t sec;
    int32_t Usec;
};
typedef struct time_event QXTIMER;

/* A timer of a ladder program: eight 32-bit words. */
struct timer_rec {
    uint32 done;          /* 1 once the preset time has run out */
    uint32 timing;        /* 1 while the timer runs */
    uint32 last_rung;     /* rung state of the previous pass */
    uint32 elapsed;       /* elapsed or accumulated ladder time */
    uint32 preset_addr;   /* controller address of the INTEGER preset */
    uint32 remaining;     /* preset less elapsed */
    uint32 start_time;    /* ladder time at which the interval began */
    uint32 spare;
};

/* A counter of a ladder program: five 32-bit words. */
struct counter_rec {
    uint32 done;          /* 1 once the count has reached the preset */
    uint32 in_range;      /* 1 while 0 < count < preset */
    uint32 up_state;      /* count-up input state */
    int32 count;
    uint32 preset_addr;   /* controller address of the INTEGER preset */
};

/* The address of a stored value, as the service tables and the service write hook
 * special_case_tune pass it. */
typedef unsigned char *ADDRESS;

/* Time comparison: TRUE when time a is later than time b. */
#ifndef TIMER_GTR
#define TIMER_GTR(a, b) (((a).sec > (b).sec || ((a).sec == (b).sec && (a).Usec > (b).Usec)) ? TRUE : FALSE)
#endif

/* A real constant: decimal text and its 16.16 image; the controller uses the
 * decimal value. */
#define RC(value, fixed16) ((REAL)(value))

#define REAL_ADD(a, b)  ((REAL)(a) + (REAL)(b))
#define REAL_SUB(a, b)  ((REAL)(a) - (REAL)(b))
#define REAL_MUL(a, b)  ((REAL)(a) * (REAL)(b))
#define REAL_DIV(a, b)  ((REAL)(a) / (REAL)(b))
#define REAL_NEG(a)     (-(REAL)(a))
#define REAL_LES(a, b)  ((REAL)(a) <  (REAL)(b))
#define REAL_GTR(a, b)  ((REAL)(a) >  (REAL)(b))
#define REAL_GEQ(a, b)  ((REAL)(a) >= (REAL)(b))
#define REAL_LEQ(a, b)  ((REAL)(a) <= (REAL)(b))
#define REAL_EQU(a, b)  ((REAL)(a) == (REAL)(b))
#define REAL_NEQ(a, b)  ((REAL)(a) != (REAL)(b))
/* INTEGER to REAL; REAL to INTEGER cut toward zero or rounded half away from zero.
 * Every REAL has an INTEGER: one beyond INTEGER's range gives the nearer end of it
 * (MAXINT or MININT, infinities included), NaN gives 0. */
static inline INTEGER qx_real_trunc(REAL r) {
    if (r != r) return 0;
    if (r >= 2147483648.0f) return MAXINT;
    if (r < -2147483648.0f) return MININT;
    return (INTEGER)r;
}
static inline INTEGER qx_real_round(REAL r) { return qx_real_trunc(r < 0.0f ? r - 0.5f : r + 0.5f); }
#define REAL_FLOAT(i)   ((REAL)(i))
#define REAL_TRUNC(r)   qx_real_trunc((REAL)(r))
#define REAL_ROUND(r)   qx_real_round((REAL)(r))

/* An INTEGER packed into a word that a peer reads is limited to the word's range as
 * its reader takes it, the nearer end for a value beyond it (docs/modbus.md gives the
 * rule and the registers):
 *   LIMIT_WORD16  -32768..65535, a 16-bit word read signed or unsigned (a Modbus
 *                 register: a value that either reading gets right goes as it is)
 *   LIMIT_INT16   -32768..32767, a 16-bit word read signed
 *   LIMIT_UINT16  0..65535, a 16-bit word read unsigned
 * A REAL goes through REAL_TRUNC or REAL_ROUND first, so NaN gives 0. */
static inline INTEGER qx_limit(INTEGER v, INTEGER lo, INTEGER hi) { return v < lo ? lo : v > hi ? hi : v; }
#define LIMIT_WORD16(i) qx_limit((i), -32768, 65535)
#define LIMIT_INT16(i)  qx_limit((i), -32768, 32767)
#define LIMIT_UINT16(i) qx_limit((i), 0, 65535)

/* Non-zero when x is a finite number (neither infinite nor NaN); generated code
 * uses it to keep such values out of the block outputs. */
#include <math.h>
#include <stdlib.h> /* abs() of the generated driver-channel code */
static inline int _finite(double x) { return isfinite(x); }

/* A true/false argument of the service-table routines (get_dbug_address). */
#if !defined(_WIN32)
typedef int BOOL;
#endif

/* The simulation build is a host shared library: its exported entry points. */
#if defined(SIMULATION) && !defined(_WIN32)
#define __declspec(attr) __attribute__((visibility("default")))
/* The Windows types of the simulation sources, from the simulation-files directory
 * (searched after this one by the simulation build). */
#include <windows.h>
#endif

#endif
