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
