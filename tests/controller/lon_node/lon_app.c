/* What a generated application with one generator block defines and calls for
   the load-sharing network, in C against the controller include files. */
#include "Sys.h"

int LON_dummy;
const _s_LON_netwk_config LON_network_config[] = {{PMN, &LON_dummy, &LON_dummy, &LON_dummy, &LON_dummy}};
const int num_LON_chan = 1;
sPmnGenerator GEN1_vars;

void lon_app_start(int node, unsigned int base) {
    GEN1_vars.node_num = node;
    InitPmnGenerator(30, base);
}

void lon_app_pass(int enable) { RunPmnGenerator(&GEN1_vars, enable); }

void lon_app_tick(void) { io_pmn_LON_messages(); }
