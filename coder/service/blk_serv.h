// Service and configure lists and the service-port display.
#pragma once

struct block_rec;

extern unsigned char using_quick_serv;
extern unsigned char using_quick_conf;

// Tree-walk callbacks on QUICKSERV and QUICKCONF blocks.
void set_using_quick_serv(const char* template_name, block_rec* block, void* user);
void set_using_quick_conf(const char* template_name, block_rec* block, void* user);
// Writes the service-port display routines for the first INTERFACE block (or none).
void gen_service_display(block_rec* interface_block);

// Before the rate groups: the head of the service write hook special_case_tune.
void begin_serv_tables();
// Service and configure blocks of the second pass: entered into the service lists.
bool serv_blk_dispatch(const char* template_name, block_rec* block);
// After the rate groups: closes RTinit_blks and init_blks, writes the initialisation tables.
void gen_init_blks_tail(int flag);
void gen_dbug_tables();
void gen_serv_tables();

// Tables written into tmp_ser1.c; at least one puts TMP_ser1.o into the object list.
extern int ser1_table_count;

// Ladder-logic memory type, written into the EE checksum routine.
extern int ll_memory_type;
