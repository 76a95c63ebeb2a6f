/* Run time of the manager blocks RULEKEEP and DIALCRAFT and of the input lists
 * LOGICLIST and ANALOGLIST they pick their inputs from.
 *
 * A manager block's configuration is 14 bytes of its StructData row, multi-byte
 * values most significant byte first. Generated code copies them field by field into
 * one of these records, which keeps that byte order on every host, so the run time
 * reads the same bytes wherever the row lies in the table. */
#ifndef RULEKEEP_DIALCRAFT_H
#define RULEKEEP_DIALCRAFT_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__) && !defined(__clang__) && !defined(__cplusplus)
#define MANAGER_BYTE_ORDER __attribute__((scalar_storage_order("big-endian")))
#else
#define MANAGER_BYTE_ORDER
#endif

/* RULEKEEP: delays in units of 10 ms; at offset 4 the negation of input 1 (high
 * nibble) and operator 1 (low nibble), at 5 those of input 2 and operator 2, at 6 the
 * negation of input 3 (high nibble); the database indexes of the three inputs.
 * Negations: 0 NOT, 1 none, 2 TRUE, 3 FALSE. Operators: 0 AND, 1 NAND, 2 OR, 3 NOR,
 * 4 XOR, 5 XNOR; the result is (input 1 operator 1 input 2) operator 2 input 3. */
typedef struct MANAGER_BYTE_ORDER rulekeep_type {
    uint16 delay_on;
    uint16 delay_off;
    uint8 sign_2_nibble_operator_2_nibble;
    uint8 sign_1_nibble_operator_1_nibble;
    uint8 reserved_nibble_reserved_nibble;
    uint8 sign_3_nibble_reserved_nibble;
    uint16 index_1;
    uint16 index_2;
    uint16 index_3;
} rulekeep_type;

/* DIALCRAFT: the database indexes of two analog and two boolean inputs, the
 * function's factor, the negations of the boolean inputs (bits 0-1 input 1, bits 2-3
 * input 2; 0 none, 1 NOT, 2 TRUE, 3 FALSE) and the function:
 *   0  A1 * factor                  1  A1 + A2          2  A1 - A2
 *   3  A1 * A2 * factor             4  the smaller      5  the larger
 *   6  A2 while L1, else A1
 *   7  comparator: A1 - A2; the boolean output turns TRUE above +factor and FALSE
 *      below -factor
 *   8  integrator of A1 * factor per second, held at 0 while L1
 * The boolean output of functions 0 to 6 and 8 is L1 AND L2. Another function gives 0
 * and FALSE. */
typedef struct MANAGER_BYTE_ORDER dialcraft_type {
    uint16 analog_index_1;
    uint16 analog_index_2;
    uint16 logic_index_1;
    uint16 logic_index_2;
    REAL analog_factor;
    uint8 reserved_nibble_sign2_2b_sign1_2b;
    uint8 function;
} dialcraft_type;

/* What a DIALCRAFT function keeps from pass to pass. */
typedef struct dialcraft_functions_data {
    REAL state;
    QXBOOLEAN latched;
} dialcraft_functions_data;

/* One input of a list: its database index (0: none) and the value's address. */
typedef struct loglist_entry {
    int index;
    const QXBOOLEAN *value;
} loglist_entry;

/* The measured value (a REAL, or an INTEGER with `is_integer`), and with type 1 the
 * nominal value of the same kind: the input is then measured / nominal in percent. */
typedef struct analoglist_entry {
    int index;
    const void *measured;
    const void *nominal;
    int type;
    int is_integer;
} analoglist_entry;

#define MANAGER_LIST_ENTRIES 9801

/* The value of the list entry whose database index is `index`; FALSE or 0 when no
 * entry has it (index 0 included). */
QXBOOLEAN LogicBooleanInput(uint16 index, const loglist_entry *list);
REAL AnalogInput(uint16 index, const analoglist_entry *list);

QXBOOLEAN rulekeep_process(const rulekeep_type *config, QXBOOLEAN input1, QXBOOLEAN input2, QXBOOLEAN input3);
/* One pass of the configured function; `period_ms` is the pass's period. A change
 * of the function starts its kept data again. */
void dialcraft_process(const dialcraft_type *config, uint8 *selected_function, double period_ms, REAL analog1,
                       REAL analog2, QXBOOLEAN logic1, QXBOOLEAN logic2, REAL *analog_output,
                       QXBOOLEAN *boolean_output, dialcraft_functions_data *data);

#ifdef __cplusplus
}
#endif

#endif
