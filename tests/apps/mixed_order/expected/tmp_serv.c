/***************************************************
  *** tmp_serv.c: Dec 17, 2026  05:12:32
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
 
struct s_dbug_var _dbug_var[] = {
 {'\0','\0',0,(ADDRESS)NULL, "", ""}, /* Dummy first var */
 {'\0','\0',0,(ADDRESS)NULL, "", ""}  /* Dummy last  var */
};
 
const struct s_dbug_hdr _dbug_hdr[_SIZE_DBUG_HDRS] = {
 {0, _LAST_DBUG_HDR_INDEX, ""}, /* Dummy first hdr */
 {0, _LAST_DBUG_HDR_INDEX, ""}  /* Dummy last  hdr */
};
 
static const QXBOOLEAN _quick_hdr_on = TRUE;
static const QXBOOLEAN _quick_hdr_off = FALSE;
const struct s_quick_hdr _quickserv_hdr[] = {
 {0, _LAST_QSERV_HDR_INDEX, "", &mr_b[0]}, /* Dummy */
 {0, _LAST_QSERV_HDR_INDEX, "", &mr_b[0]}  /* Dummy */
};
const struct s_quick_hdr _quickconf_hdr[] = {
 {0, _LAST_QCONF_HDR_INDEX, "", &mr_b[0]}, /* Dummy */
 {0, _LAST_QCONF_HDR_INDEX, "", &mr_b[0]}  /* Dummy */
};
const struct s_samp_tune _samp_tunes[] = {
  {'[',(ADDRESS)NULL,(ADDRESS)NULL}, /*Dummy First Entry*/
  {']',(ADDRESS)NULL,(ADDRESS)NULL}  /*Dummy Last Entry*/
};

/**************************************************************************/
int get_block_name(ADDRESS xTuneVal, char *bName)
{
   int iVar, iHdr;
   bName[0] = '\0';
   for (iVar = 1; _dbug_var[iVar].var_type != '\0'; ++iVar)
      if (_dbug_var[iVar].value_ptr == xTuneVal)
         break;
   /* printf("get_block_name: row %d\n", iVar); */
   if (_dbug_var[iVar].var_type == '\0')
      return NOT_FOUND;
   for (iHdr = 1; iHdr < _SIZE_DBUG_HDRS - 1; ++iHdr)
      if (_dbug_hdr[iHdr].last_var_index >= iVar)
         break;
   /* printf("get_block_name: header %d\n", iHdr); */
   if (iHdr >= _SIZE_DBUG_HDRS - 1 || _dbug_hdr[iHdr].first_var_index > iVar)
      return NOT_FOUND;
   strcpy(bName, _dbug_hdr[iHdr].prompt_str);
   strcat(bName, ".");
   strcat(bName, _dbug_var[iVar].prompt_str);
   return OK;
}
/**************************************************************************/
const struct hot_ptrs hot_pointers[] = 
   {
 {(QXBOOLEAN *)-1,(QXBOOLEAN *)-1,-1,-1,-1,(QXBOOLEAN *)-1,
-1,(QXBOOLEAN *)-1,-1,(REAL *)-1,RC(       0.0, 0x00000000),
-1,(REAL *)-1,RC(       0.0, 0x00000000),
(QXBOOLEAN *)-1,(QXBOOLEAN *)-1,(REAL *)-1,"",(QXBOOLEAN *)-1}
   };

const struct hot_ptrs_m hot_pointers_m[] = 
   {
 {(QXBOOLEAN *)-1,(QXBOOLEAN *)-1,-1,-1,-1,(QXBOOLEAN *)-1,-1,FALSE}
   };



void _load_conf_values(void)
{
}
 
const struct s_hot_serv_blk _hot_serv_blk[1];
