// Rate groups of CANopen I/O nodes and real-time CAN networks, set before block lists are built.
#pragma once

struct block_rec;

void assign_fx_rtd_8c_rate_group(const char* template_name, block_rec* block, void* user);
void assign_fx_tc_8c_rate_group(const char* template_name, block_rec* block, void* user);
void assign_fx_bi_16c_rate_group(const char* template_name, block_rec* block, void* user);
void assign_fx_bo_16c_rate_group(const char* template_name, block_rec* block, void* user);
void assign_fx_aio_10c_rate_group(const char* template_name, block_rec* block, void* user);
void assign_rt_can_ntw_rate_group(const char* template_name, block_rec* block, void* user);
