/***************************************************
  *** tmp_serv.c: Dec 17, 2026  04:40:59
  ***************************************************/

#include "qxos.h"
#include "Conf.h"
#include "Sys.h"
#include <math.h>
#include "hardware.h"
#include "serv.h"

#include "SPCODE.h"
#include "rtwTypes.h"
#include "RunTunePID_types.h"
#include "QXSPL.H"
#include "s_serv.h"
#include "mod.h"
#include "tmp_hdr.h"
/****************************************************/

void special_case_tune(ADDRESS tune_addr, int serv_num)
{
Uint16 ioflag=0;
int ti1,ti2;
QXBOOLEAN tb1,tb2;
   PSW ps;

   disable(&ps);
   restore(ps);
}
 
