// Generators of the signal blocks: names, switches, compares, minimum and maximum,
// limiter and deadband; type and unit conversions; bit packing and unpacking; the
// multiplexers and the list blocks.
#pragma once

struct block_rec;

// Names, switches, compares and selects.
int gen_a_name(block_rec& block);
int gen_b_name(block_rec& block);
int gen_i_name(block_rec& block);
int gen_a_sw(block_rec& block);
int gen_b_sw(block_rec& block);
int gen_i_sw(block_rec& block);
int gen_t_sw(block_rec& block);
int gen_a_sw_rev(block_rec& block);
int gen_b_sw_rev(block_rec& block);
int gen_i_compare(block_rec& block);
int gen_a_compare(block_rec& block);
int gen_a_min(block_rec& block);
int gen_a_max(block_rec& block);
int gen_a_limiter(block_rec& block);
int gen_a_deadband(block_rec& block);

// Conversions.
int gen_a_to_int(block_rec& block);
int gen_b_to_int(block_rec& block);
int gen_f_to_c(block_rec& block);
int gen_c_to_f(block_rec& block);
int gen_t_to_an(block_rec& block);
int gen_t_to_hms(block_rec& block);

// Bit packing and unpacking.
int gen_b32_to_i(block_rec& block);
int gen_b16_to_a(block_rec& block);
int gen_a_to_16b(block_rec& block);
int gen_i_to_32b(block_rec& block);

// Multiplexers.
int gen_a_mux_hss(block_rec& block);
int gen_i_mux_hss(block_rec& block);
int gen_b_mux_hss(block_rec& block);
int gen_a_mux_n_1(block_rec& block);
int gen_b_mux_n_1(block_rec& block);
int gen_i_mux_n_1(block_rec& block);
int gen_t_mux_n_1(block_rec& block);
int gen_a_mux_s_n(block_rec& block);
int gen_b_mux_s_n(block_rec& block);
int gen_i_mux_s_n(block_rec& block);
int gen_t_mux_s_n(block_rec& block);

// Lists.
int gen_b_list(block_rec& block);
int gen_a_list(block_rec& block);
int gen_i_list(block_rec& block);
int gen_s_list(block_rec& block);
