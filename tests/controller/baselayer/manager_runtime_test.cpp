// Run time of the manager blocks: RULEKEEP's negations and operators, DIALCRAFT's
// functions, and the lookup of inputs by database index, on configurations packed
// most significant byte first as the generated tables hold them.

#include <cstring>

#include "helpers.h"
#include "rulekeep_dialcraft.h"

namespace {

// Packs a configuration the way the generated tables do, so the test does not depend on how the
// host lays out the struct's fields. Negation goes in the high four bits and operator in the low
// four, so both must stay below 16: NONE (1) with the unknown operator 9 gives 0x19.
rulekeep_type rule(int neg1, int op1, int neg2, int op2, int neg3) {
    uint8_t bytes[sizeof(rulekeep_type)] = {};
    bytes[4] = static_cast<uint8_t>(neg1 << 4 | op1);
    bytes[5] = static_cast<uint8_t>(neg2 << 4 | op2);
    bytes[6] = static_cast<uint8_t>(neg3 << 4);
    rulekeep_type r;
    std::memcpy(&r, bytes, sizeof r);
    return r;
}

dialcraft_type craft(int function, float factor, int neg1, int neg2) {
    uint8_t bytes[sizeof(dialcraft_type)] = {};
    uint32_t bits;
    std::memcpy(&bits, &factor, 4);
    // Shifting the bits out from the top puts the most significant byte first on a host of either
    // byte order: 0.5f, 0x3F000000, is stored as 3F 00 00 00.
    for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
    // Two bits for each negation, input 1 lowest. The codes differ from RULEKEEP's: here 0 leaves
    // the input as it is and 1 is NOT.
    bytes[12] = static_cast<uint8_t>(neg2 << 2 | neg1);
    bytes[13] = static_cast<uint8_t>(function);
    dialcraft_type d;
    std::memcpy(&d, bytes, sizeof d);
    return d;
}

// T and F replace an input by a constant. In the third row TRUE NAND TRUE is FALSE, the third
// input is forced to TRUE, and FALSE AND TRUE gives FALSE.
TEST(ManagerRuntime, RulekeepAppliesNegationsThenBothOperatorsFromTheLeft) {
    enum { NOT = 0, NONE = 1, T = 2, F = 3 };
    enum { AND = 0, NAND, OR, NOR, XOR, XNOR };
    const struct {
        int n1, o1, n2, o2, n3;
        QXBOOLEAN a, b, c, result;
    } rows[] = {
        {NONE, AND, NONE, OR, NONE, TRUE, FALSE, FALSE, FALSE},
        {NONE, AND, NONE, OR, NONE, TRUE, FALSE, TRUE, TRUE},
        {NONE, NAND, NONE, AND, T, TRUE, TRUE, FALSE, FALSE},
        {NONE, NOR, NONE, OR, F, FALSE, FALSE, TRUE, TRUE},
        {NONE, XOR, NONE, XNOR, NONE, TRUE, FALSE, TRUE, TRUE},
        {NOT, AND, NOT, AND, NOT, FALSE, FALSE, FALSE, TRUE},
        {T, AND, F, OR, NONE, FALSE, TRUE, FALSE, FALSE},
        {NONE, 9, NONE, OR, NONE, TRUE, TRUE, TRUE, TRUE},   // an unknown operator gives FALSE first
    };
    for (const auto& r : rows) {
        const rulekeep_type cfg = rule(r.n1, r.o1, r.n2, r.o2, r.n3);
        EXPECT_EQ(rulekeep_process(&cfg, r.a, r.b, r.c), r.result)
            << r.n1 << " " << r.o1 << " " << r.n2 << " " << r.o2 << " " << r.n3;
    }
    // Without a configuration the result is FALSE, even with all inputs TRUE.
    EXPECT_EQ(rulekeep_process(nullptr, TRUE, TRUE, TRUE), FALSE);
}

// The flag is the AND of the two logic inputs, whichever of the known functions computes the
// output. Function 6 picks the second analog value when the first logic input is TRUE. The unknown
// function 77 gives 0 and FALSE although both inputs are TRUE.
TEST(ManagerRuntime, DialcraftFunctions) {
    const struct {
        int function;
        float factor;
        REAL a1, a2;
        QXBOOLEAN l1, l2;
        REAL out;
        QXBOOLEAN flag;
    } rows[] = {
        {0, 2.0f, 3.0f, 9.0f, TRUE, TRUE, 6.0f, TRUE},     {1, 0.0f, 3.0f, 4.0f, TRUE, FALSE, 7.0f, FALSE},
        {2, 0.0f, 3.0f, 4.0f, FALSE, TRUE, -1.0f, FALSE},  {3, 0.5f, 3.0f, 4.0f, TRUE, TRUE, 6.0f, TRUE},
        {4, 0.0f, 3.0f, -4.0f, TRUE, TRUE, -4.0f, TRUE},   {5, 0.0f, 3.0f, -4.0f, TRUE, TRUE, 3.0f, TRUE},
        {6, 0.0f, 3.0f, 4.0f, TRUE, TRUE, 4.0f, TRUE},     {6, 0.0f, 3.0f, 4.0f, FALSE, TRUE, 3.0f, FALSE},
        {77, 1.0f, 3.0f, 4.0f, TRUE, TRUE, 0.0f, FALSE},
    };
    for (const auto& r : rows) {
        const dialcraft_type cfg = craft(r.function, r.factor, 0, 0);
        // The starting values match no expected result, so an output the call leaves unwritten
        // fails the row. State is fresh for each row, so no row depends on the one before.
        uint8 selected = 0xFF;
        dialcraft_functions_data data = {0.0f, FALSE};
        REAL out = -99.0f;
        QXBOOLEAN flag = 7;
        dialcraft_process(&cfg, &selected, 10.0, r.a1, r.a2, r.l1, r.l2, &out, &flag, &data);
        EXPECT_FLOAT_EQ(out, r.out) << r.function;
        EXPECT_EQ(flag, r.flag) << r.function;
        EXPECT_EQ(selected, r.function) << r.function;
    }
}

TEST(ManagerRuntime, DialcraftComparatorAndIntegratorKeepTheirState) {
    uint8 selected = 0xFF;
    dialcraft_functions_data data = {0.0f, FALSE};
    REAL out = 0.0f;
    QXBOOLEAN flag = FALSE;
    const dialcraft_type cmp = craft(7, 1.0f, 0, 0);
    // The order matters, as the band is plus and minus the factor, 1: 1.5 sets the flag, 0.0 lies
    // inside and keeps it TRUE, -1.5 clears it, and 0.5 keeps it FALSE.
    const struct {
        REAL a1;
        QXBOOLEAN flag;
    } steps[] = {{0.5f, FALSE}, {1.5f, TRUE}, {0.0f, TRUE}, {-1.5f, FALSE}, {0.5f, FALSE}};
    for (const auto& s : steps) {
        dialcraft_process(&cmp, &selected, 10.0, s.a1, 0.0f, FALSE, FALSE, &out, &flag, &data);
        EXPECT_EQ(flag, s.flag) << s.a1;
    }
    // 2 per second for 0.5 s in 10 ms passes, then reset by input 1 (negated: NOT).
    const dialcraft_type integ = craft(8, 2.0f, 1, 0);
    // Each pass adds 2 * 1 * 0.01 = 0.02, so 50 passes reach 1; the tolerance covers float
    // rounding in the sum. Input 1 is TRUE here, hence no reset.
    for (int i = 0; i < 50; ++i) dialcraft_process(&integ, &selected, 10.0, 1.0f, 0.0f, TRUE, TRUE, &out, &flag, &data);
    EXPECT_NEAR(out, 1.0f, 1e-4);
    EXPECT_EQ(flag, FALSE);   // NOT TRUE and TRUE
    // Input 1 goes FALSE, which NOT turns into a reset. The output is exactly 0 though the analog
    // input is still 1, so this pass adds nothing.
    dialcraft_process(&integ, &selected, 10.0, 1.0f, 0.0f, FALSE, TRUE, &out, &flag, &data);
    EXPECT_EQ(out, 0.0f);
}

TEST(ManagerRuntime, InputsAreFoundByTheirDatabaseIndex) {
    QXBOOLEAN on = TRUE, off = FALSE;
    REAL measured = 30.0f, nominal = 120.0f;
    INTEGER count = 7, zero = 0;
    // Static storage zeroes the entries not filled below, giving them index 0 and null pointers.
    static loglist_entry logic[MANAGER_LIST_ENTRIES];
    static analoglist_entry analog[MANAGER_LIST_ENTRIES];
    logic[5] = {101, &on};
    // Entries far apart, with empty ones between, show that the search does not stop at the first
    // gap.
    logic[9000] = {102, &off};
    analog[0] = {201, &measured, nullptr, 0, 0};
    // The fourth member asks for a percentage of the nominal value, 30 / 120 * 100 = 25; the last
    // one says that the pointers lead to INTEGER values rather than REAL.
    analog[1] = {202, &measured, &nominal, 1, 0};
    analog[9800] = {203, &count, &zero, 1, 1};
    analog[2] = {204, &count, nullptr, 0, 1};
    EXPECT_EQ(LogicBooleanInput(101, logic), TRUE);
    EXPECT_EQ(LogicBooleanInput(102, logic), FALSE);
    // An index not in the list reads as FALSE, which the caller cannot tell from a listed input
    // that is FALSE.
    EXPECT_EQ(LogicBooleanInput(103, logic), FALSE);
    EXPECT_EQ(LogicBooleanInput(0, logic), FALSE);   // index 0 of the empty entries is no input
    EXPECT_FLOAT_EQ(AnalogInput(201, analog), 30.0f);
    EXPECT_FLOAT_EQ(AnalogInput(202, analog), 25.0f);
    EXPECT_FLOAT_EQ(AnalogInput(203, analog), 0.0f);   // a nominal value of 0
    EXPECT_FLOAT_EQ(AnalogInput(204, analog), 7.0f);
    EXPECT_FLOAT_EQ(AnalogInput(999, analog), 0.0f);
}

}  // namespace
