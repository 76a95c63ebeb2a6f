// Run time of the manager blocks: the logic of RULEKEEP, the functions of DIALCRAFT
// and the lookup of their inputs in the LOGICLIST and ANALOGLIST tables. The
// configuration records are read byte by byte, most significant byte first, as the
// generated tables store them.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "rulekeep_dialcraft.h"

namespace {
uint8_t byte_at(const void *record, int offset) { return static_cast<const uint8_t *>(record)[offset]; }
// The bytes are assembled by shifts, so the result does not depend on the processor's byte order
// or on alignment: 42 C8 00 00 reads as 100.0. Each byte is widened before shifting so that the
// top bit stays unsigned.
float be_float(const void *record, int offset) {
    const auto *b = static_cast<const uint8_t *>(record) + offset;
    const uint32_t bits = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                          static_cast<uint32_t>(b[2]) << 8 | b[3];
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// RULEKEEP negations: 0 NOT, 1 none, 2 TRUE, 3 FALSE; other values leave the input.
bool rk_negate(int how, bool in) {
    switch (how) {
    case 0: return !in;
    case 2: return true;
    case 3: return false;
    default: return in;
    }
}
// DIALCRAFT negations: 0 none, 1 NOT, 2 TRUE, 3 FALSE.
bool dc_negate(int how, bool in) {
    switch (how) {
    case 1: return !in;
    case 2: return true;
    case 3: return false;
    default: return in;
    }
}
// Codes 0 to 5 are AND, NAND, OR, NOR, XOR and equality; a code outside them yields false whatever
// the inputs.
bool apply(int op, bool a, bool b) {
    switch (op) {
    case 0: return a && b;
    case 1: return !(a && b);
    case 2: return a || b;
    case 3: return !(a || b);
    case 4: return a != b;
    case 5: return a == b;
    default: return false;
    }
}

template <typename Entry>
const Entry *find(uint16_t index, const Entry *list) {
    // Index 0 stands for an unconnected input. A table must hold MANAGER_LIST_ENTRIES entries,
    // since the scan has no end marker, and the first entry with a matching index wins.
    if (index == 0 || list == nullptr) return nullptr;
    for (int i = 0; i < MANAGER_LIST_ENTRIES; ++i)
        if (list[i].index == index) return &list[i];
    return nullptr;
}

// The caller's is_integer must match the type the pointer really refers to; a null pointer reads
// as zero.
double number(const void *value, int is_integer) {
    if (value == nullptr) return 0.0;
    if (is_integer) return static_cast<double>(*static_cast<const INTEGER *>(value));
    return static_cast<double>(*static_cast<const REAL *>(value));
}

// Keeps NaN and infinity out of the outputs and out of the stored integrator state.
REAL finite_or_zero(double v) { return std::isfinite(v) ? static_cast<REAL>(v) : 0.0f; }
}  // namespace

extern "C" {

QXBOOLEAN LogicBooleanInput(uint16 index, const loglist_entry *list) {
    const loglist_entry *e = find(index, list);
    // An unknown index, an unbound value and a FALSE value all read as FALSE.
    return e != nullptr && e->value != nullptr && *e->value != FALSE ? TRUE : FALSE;
}

REAL AnalogInput(uint16 index, const analoglist_entry *list) {
    const analoglist_entry *e = find(index, list);
    if (e == nullptr || e->measured == nullptr) return 0.0f;
    const double measured = number(e->measured, e->is_integer);
    // Type 1 is scaled to a percentage of its nominal value, so 50 measured against 200 gives 25;
    // a zero nominal gives 0 instead of a division. Other types pass the measured value through.
    if (e->type != 1) return finite_or_zero(measured);
    const double nominal = number(e->nominal, e->is_integer);
    return nominal == 0.0 ? 0.0f : finite_or_zero(measured / nominal * 100.0);
}

QXBOOLEAN rulekeep_process(const rulekeep_type *config, QXBOOLEAN input1, QXBOOLEAN input2, QXBOOLEAN input3) {
    if (config == nullptr) return FALSE;
    // Each byte holds a negation in its high half and an operator in its low half; the operator
    // half of the third byte is not used.
    const uint8_t first = byte_at(config, 4), second = byte_at(config, 5), third = byte_at(config, 6);
    const bool a = rk_negate(first >> 4, input1 != FALSE);
    const bool b = rk_negate(second >> 4, input2 != FALSE);
    const bool c = rk_negate(third >> 4, input3 != FALSE);
    // Evaluated strictly left to right, as (a op b) op c. Bytes 12, 00, 10 hex give (input1 OR NOT
    // input2) AND input3.
    return apply(second & 0x0F, apply(first & 0x0F, a, b), c) ? TRUE : FALSE;
}

void dialcraft_process(const dialcraft_type *config, uint8 *selected_function, double period_ms, REAL analog1,
                       REAL analog2, QXBOOLEAN logic1, QXBOOLEAN logic2, REAL *analog_output,
                       QXBOOLEAN *boolean_output, dialcraft_functions_data *data) {
    if (config == nullptr || analog_output == nullptr || boolean_output == nullptr || data == nullptr) return;
    const float factor = be_float(config, 8);
    const uint8_t negations = byte_at(config, 12), function = byte_at(config, 13);
    // State left by another function would be meaningless to the new one, so a change of function
    // clears the integrator and the latch. Without selected_function no change is detected, and
    // the caller has to clear data itself.
    if (selected_function != nullptr && *selected_function != function) {
        *selected_function = function;
        data->state = 0.0f;
        data->latched = FALSE;
    }
    // The negation byte carries two bits per logic input, logic1 in the lowest pair.
    const bool l1 = dc_negate(negations & 3, logic1 != FALSE);
    const bool l2 = dc_negate((negations >> 2) & 3, logic2 != FALSE);
    const double a1 = analog1, a2 = analog2;
    double out = 0.0;
    // This AND is the boolean output of every function from 0 to 8 except 7, which replaces it
    // with its latch.
    bool flag = l1 && l2;
    switch (function) {
    case 0: out = a1 * factor; break;
    case 1: out = a1 + a2; break;
    case 2: out = a1 - a2; break;
    case 3: out = a1 * a2 * factor; break;
    case 4: out = a1 < a2 ? a1 : a2; break;
    case 5: out = a1 > a2 ? a1 : a2; break;
    case 6: out = l1 ? a2 : a1; break;
    // Comparison with hysteresis: with a factor of 2, a difference of 3 sets the latch, 1 leaves
    // it as it was, and -3 clears it.
    case 7:
        out = a1 - a2;
        if (out > factor) data->latched = TRUE;
        if (out < -factor) data->latched = FALSE;
        flag = data->latched != FALSE;
        break;
    // Integrator, held at zero while l1 is true. The factor is a rate per second: a1 = 10, factor
    // 0.5 and a 20 ms period add 0.1 per pass. A non-finite sum restarts it from zero.
    case 8:
        if (l1)
            data->state = 0.0f;
        else
            data->state = finite_or_zero(data->state + a1 * factor * period_ms / 1000.0);
        out = data->state;
        break;
    default: flag = false; break;
    }
    *analog_output = finite_or_zero(out);
    *boolean_output = flag ? TRUE : FALSE;
}

}  // extern "C"
