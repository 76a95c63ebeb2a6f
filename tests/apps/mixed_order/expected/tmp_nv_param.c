/***************************************************
  *** tmp_nv_param.c: Dec 17, 2026  04:40:59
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

