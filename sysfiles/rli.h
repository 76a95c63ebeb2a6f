/* Ladder logic: the value tables that ladder programs address, the timer and
 * counter records, the program bank record and the entry points that the
 * generated start-up and stop code calls. */
#ifndef RLI_H
#define RLI_H

#include <stdio.h>

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A program bank: its number, its NV size and the controller addresses of the
 * words of its image header, switch block and RAM area. */
struct PgmInfo {
    uint32 bank;              /* 1 A, 2 B */
    uint32 checksum;          /* image + 0x000 */
    uint32 avail;             /* + 0x004 */
    uint32 stamp;             /* + 0x010, 24 characters */
    uint32 valid;             /* + 0x028 */
    uint32 revision;          /* + 0x008 */
    uint32 hdr_0c;            /* + 0x00C */
    uint32 pgm_start;         /* + 0x02C */
    uint32 rung_end;          /* + 0x030 */
    uint32 preset_end;        /* + 0x034 */
    uint32 data_end[4];       /* + 0x038 .. + 0x044 */
    uint32 clear_start;       /* + 0x048 */
    uint32 clear_len;         /* + 0x04C */
    uint32 tmr_table;         /* + 0x058 */
    uint32 image_end;         /* + 0x0A0 */
    uint32 red_start;         /* + 0x050 */
    uint32 red_count;         /* + 0x054 */
    uint32 ram_checksum;      /* RAM area + 0x18 */
    uint32 ram_pgm_start;     /* RAM area + 0x1C */
    uint32 ram_avail;         /* RAM area + 0x20 */
    uint32 unused;
    uint32 ram_24;            /* RAM area + 0x24 */
    uint32 nv_size;
    uint32 sw_words;          /* switch block + 0 */
    uint32 sw_complete;       /* switch block + 12 */
    uint32 sw_revision;       /* switch block + 4 */
    uint32 ram_work;          /* RAM area + 0x28 */
    uint32 sw_switch_val;     /* switch block + 8 */
};

/* Value tables of the application (defined by the generated program). */
extern REAL mr_r[];
extern INTEGER mr_i[];
extern QXBOOLEAN mr_b[];
extern int NUM_mr_r, NUM_mr_i, NUM_mr_b;
extern REAL mw_r[];
extern INTEGER mw_i[];
extern QXBOOLEAN mw_b[];
extern int NUM_mw_real, NUM_mw_int, NUM_mw_bool;
extern REAL ll_r[];
extern INTEGER ll_i[];
extern QXBOOLEAN ll_b[];
extern struct timer_rec ll_t[];
extern struct counter_rec ll_c[];
extern int num_ll_r, num_ll_i, num_ll_b, num_ll_t, num_ll_c;
extern int ll_expected, LLMemType;
extern int LLResyncVal, LLResyncRunning, LLResyncCurPgm;
extern QXBOOLEAN ll_resched;
extern int RedundantCpusExpected, TMRCpusExpected;
extern QXBOOLEAN VmeMasterController;
/* Reinitialises the ladder tables and the values ladder logic sets (generated). */
void init_ll_ram(void);

/* The program banks, allocated by the generated start-up code. */
extern char *LLNVBaseA, *LLNVBaseB;
extern struct PgmInfo *CurPgm;
extern int ApplicationInitedOK;

/* Starts ladder logic on a port: TRUE when its tasks were started. In the
 * simulation build argument 2 is the address of a simulated memory window. */
#ifdef SIMULATION
int ll_task(int port, void *base, int size, INTEGER *error, int auto_start, QXBOOLEAN *running, int first,
            int num_rungs, int udp);
#else
int ll_task(int port, unsigned int base, int size, INTEGER *error, int auto_start, QXBOOLEAN *running,
            int first, int num_rungs, int udp);
#endif
void CloseLLMemory(void);

#ifdef __cplusplus
}
#endif

#endif
