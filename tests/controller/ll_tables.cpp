// The value tables that a generated program with ladder logic defines, for the
// ladder tests and fuzz targets: 16 elements each.
#include <cstring>

#include "Sys.h"
#include "ll_tables.h"

extern "C" {
REAL mr_r[k_ll_table_size];
INTEGER mr_i[k_ll_table_size];
QXBOOLEAN mr_b[k_ll_table_size];
// Element counts as variables, each initialised from the constant that sizes its array, so the two
// agree.
int NUM_mr_r = k_ll_table_size, NUM_mr_i = k_ll_table_size, NUM_mr_b = k_ll_table_size;
REAL mw_r[k_ll_table_size];
INTEGER mw_i[k_ll_table_size];
QXBOOLEAN mw_b[k_ll_table_size];
int NUM_mw_real = k_ll_table_size, NUM_mw_int = k_ll_table_size, NUM_mw_bool = k_ll_table_size;
REAL ll_r[k_ll_table_size];
INTEGER ll_i[k_ll_table_size];
QXBOOLEAN ll_b[k_ll_table_size];
struct timer_rec ll_t[k_ll_table_size];
struct counter_rec ll_c[k_ll_table_size];
int num_ll_r = k_ll_table_size, num_ll_i = k_ll_table_size, num_ll_b = k_ll_table_size, num_ll_t = k_ll_table_size,
    num_ll_c = k_ll_table_size;
int ll_expected, LLMemType;
// Grows by one with each init_ll_ram call and isn't reset there, so compare values from before and
// after an action.
int init_ll_ram_calls = 0;
// Clears the five ll_ tables whole, timers and counters included; the mr_ and mw_ tables keep
// their values.
void init_ll_ram(void) {
    ++init_ll_ram_calls;
    std::memset(ll_b, 0, sizeof ll_b);
    std::memset(ll_i, 0, sizeof ll_i);
    std::memset(ll_r, 0, sizeof ll_r);
    std::memset(ll_t, 0, sizeof ll_t);
    std::memset(ll_c, 0, sizeof ll_c);
}
}

