// The value tables of a generated program with ladder logic (ll_tables.cpp).
#pragma once

constexpr int k_ll_table_size = 16;
extern "C" int init_ll_ram_calls;
