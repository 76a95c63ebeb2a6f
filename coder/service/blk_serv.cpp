#include "service/blk_serv.h"

unsigned char using_quick_serv = 0;
unsigned char using_quick_conf = 0;

void set_using_quick_serv(const char*, block_rec*, void*) { using_quick_serv = 1; }
void set_using_quick_conf(const char*, block_rec*, void*) { using_quick_conf = 1; }

// The display routines are added with the service-table writers.
void gen_service_display(block_rec*) {}
