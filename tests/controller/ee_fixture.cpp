/*
 * Supplies the variables and tables that the EE store code links against, standing in for a
 * generated program. The row table joins three parallel copies of the same fields by address:
 * application values in uv, saved copies in ee and working variables in ram. The store code works
 * through those addresses, so a test changes a field of ram or ee directly and then calls the
 * store. set_working fills ram and the curve from one number. reset_program returns memory to its
 * just-loaded state without touching the save file, so reset_program followed by init_eeram
 * imitates a restart.
 */
#include "ee_fixture.h"

#include <cstdio>
#include <cstring>

namespace ee_fixture {

Values ram, ee;
const Values uv = {1.5f, -2.25f, 123456, 1, {3600, 250000}, "tuned text", {1, 2, 3, 4, 5, 6}, {}};
REAL curve[kCurveValues] = {0.5f, 1.5f, 2.5f};
int set_service_pwds_calls = 0;

}  // namespace ee_fixture

using ee_fixture::ee;
using ee_fixture::ram;
using ee_fixture::uv;

// The column order is kind, application value, saved copy, working variable. The cast drops the
// const of uv because the table holds plain char pointers.
#define EE_ROW(kind, field) {kind, (char *)&uv.field, (char *)&ee.field, (char *)&ram.field}
#define FILL(i) {1, (char *)&uv.fill[i], (char *)&ee.fill[i], (char *)&ram.fill[i]}
#define FILL10(i) FILL(i), FILL(i + 1), FILL(i + 2), FILL(i + 3), FILL(i + 4), FILL(i + 5), FILL(i + 6), \
                  FILL(i + 7), FILL(i + 8), FILL(i + 9)
#define FILL100(i) FILL10(i), FILL10(i + 10), FILL10(i + 20), FILL10(i + 30), FILL10(i + 40), FILL10(i + 50), \
                   FILL10(i + 60), FILL10(i + 70), FILL10(i + 80), FILL10(i + 90)

// A const object at namespace scope has internal linkage in C++ unless it was declared extern
// before, so the table needs this declaration to be visible to the linker.
extern "C" const struct _meminititem _eeinittab[];

extern "C" {
// The platform type of the generated program: changed by the tests.
int platform_type = 5;
const char uvAppName[] = "EEAPP";
const char _uvMOEDATE[28] = "Thu Dec 17 04:30:37 2026";
char _eeMOEDATE[28];
static int unknown_kind_cell;
// Row numbers in messages count from the date as row 0, so r0 is row 1 and b0 is row 4. The
// structure row packs its length above the kind: 6 | (6 << 16). With 205 filler rows the table has
// 214 rows before the end mark of kind -1.
const struct _meminititem _eeinittab[] = {
    {5, (char *)_uvMOEDATE, _eeMOEDATE, nullptr},
    EE_ROW(0, r0),
    EE_ROW(0, r1),
    EE_ROW(1, i0),
    EE_ROW(2, b0),
    EE_ROW(3, t0),
    EE_ROW(4, s0),
    {6 | (ee_fixture::kStructBytes << 16), (char *)&uv.st, (char *)&ee.st, (char *)&ram.st},
    {9, (char *)&unknown_kind_cell, (char *)&unknown_kind_cell, (char *)&unknown_kind_cell},
    FILL100(0), FILL100(100), FILL(200), FILL(201), FILL(202), FILL(203), FILL(204),
    {-1, nullptr, nullptr, nullptr}};
static REAL curve_copy[ee_fixture::kCurveValues];
static QXBOOLEAN curve_hmi;
const struct AcurPersistant AdaptCurPer[] = {{ee_fixture::curve, curve_copy, &curve_hmi, ee_fixture::kCurveValues},
                                             {(REAL *)-1, (REAL *)-1, (QXBOOLEAN *)-1, 0}};
int NumPerAdaptCurve = 1;
QXBOOLEAN _SYS_INFO_EE_BUSY;
int NumServTasks = ee_fixture::kServTasks;
short service_pwds[ee_fixture::kServTasks], debug_pwds[ee_fixture::kServTasks], config_pwds[ee_fixture::kServTasks];
short fault_pwds[ee_fixture::kServTasks], act_corr_pwds[ee_fixture::kServTasks], ee_dnld_pwds[ee_fixture::kServTasks];
char ee_ConfigID[EE_ID_LEN], ee_ControlID[EE_ID_LEN], ee_Custom1[EE_ID_LEN], ee_Custom2[EE_ID_LEN];
char ee_Custom3[EE_ID_LEN], ee_Custom4[EE_ID_LEN];
void set_service_pwds(void) { ++ee_fixture::set_service_pwds_calls; }
}

namespace ee_fixture {

// For k = 3 this gives r0 = 3.5, r1 = -3, i0 = 21, b0 = 1, t0 = 180 s, "value 3", fill[0] = 3000
// and curve[2] = 2.75. Since r0 is k + 0.5, k can be worked out again from a saved file.
void set_working(int k) {
    ram.r0 = static_cast<float>(k) + 0.5f;
    ram.r1 = -static_cast<float>(k);
    ram.i0 = k * 7;
    ram.b0 = static_cast<uint32_t>(k & 1);
    ram.t0 = {k * 60, 0};
    // The whole text is cleared first, because all 40 bytes go into the expected file and the part
    // after the terminator must not keep an older, longer text.
    std::memset(ram.s0, 0, sizeof ram.s0);
    std::snprintf(ram.s0, sizeof ram.s0, "value %d", k);
    for (int i = 0; i < kStructBytes; ++i) ram.st[i] = static_cast<unsigned char>(k + i);
    for (int i = 0; i < kFillRows; ++i) ram.fill[i] = k * 1000 + i;
    for (int i = 0; i < kCurveValues; ++i) curve[i] = static_cast<float>(k) * 0.25f + static_cast<float>(i);
}

void reset_program() {
    std::memset(&ram, 0, sizeof ram);
    std::memset(&ee, 0, sizeof ee);
    std::memset(_eeMOEDATE, 0, sizeof _eeMOEDATE);
    for (char *id : {ee_ConfigID, ee_ControlID, ee_Custom1, ee_Custom2, ee_Custom3, ee_Custom4,
                     OLDee_ConfigID, OLDee_ControlID, OLDee_Custom1, OLDee_Custom2, OLDee_Custom3, OLDee_Custom4})
        std::memset(id, 0, EE_ID_LEN);
    for (short *a : {service_pwds, debug_pwds, config_pwds, fault_pwds, act_corr_pwds, ee_dnld_pwds})
        for (int t = 0; t < kServTasks; ++t) a[t] = 0;
    // The curve is working memory and application value in one, so it gets its initial numbers
    // back here instead of zeros.
    curve[0] = 0.5f;
    curve[1] = 1.5f;
    curve[2] = 2.5f;
    NumPerAdaptCurve = 1;
    new_application_flag = FALSE;
    set_service_pwds_calls = 0;
}

}  // namespace ee_fixture
