/***************************************************
  *** tmp_serv.c: Dec 17, 2026  07:03:56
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

int tunable_print;
void _check_service_print(void)
   {
   tunable_print = FALSE;
   }
void gotoxy(int p, int c, int r)
   {
   QXIO_devControl(p, SCREEN_POSITION, c, r);
   }
void clear_screen(int p)
   {
   QXIO_devControl(p, SCREEN_CLEAR, 0, 0);
   }
void clear_line(int p, int r)
   {
   /* The row goes in the first argument and the second is a plain 0, unlike gotoxy, which passes
      the column first and the row second. */
   QXIO_devControl(p, LINE_CLEAR, r, 0);
   }
void special_case_tune(ADDRESS tune_addr, int serv_num)
{
Uint16 ioflag=0;
int ti1,ti2;
QXBOOLEAN tb1,tb2;
   PSW ps;

   /* No tunable has special handling here, so the pair encloses no work and tune_addr and serv_num
      have no effect. */
   disable(&ps);
   restore(ps);
}
 
const int keypad[1];
/* Real rows would sit between the two dummies. get_block_name starts at row 1 and stops at a
   var_type of '\0', so the last dummy must stay at the end. With only dummies, every search ends
   at row 1 with NOT_FOUND. */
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
/* The dummies point at mr_b[0] so that the pointer field holds a valid address. */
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
   /* Emptied first, so the caller gets an empty string on NOT_FOUND. On success bName must have
      room for both prompts, the dot and the NUL, as no length is checked. */
   bName[0] = '\0';
   /* Compares addresses, not the values behind them, and the first matching row wins. */
   for (iVar = 1; _dbug_var[iVar].var_type != '\0'; ++iVar)
      if (_dbug_var[iVar].value_ptr == xTuneVal)
         break;
   /* printf("get_block_name: row %d\n", iVar); */
   if (_dbug_var[iVar].var_type == '\0')
      return NOT_FOUND;
   /* Each header covers a range of rows, and the ranges must ascend. With ranges 1-4 and 5-9, row
      6 passes over the first because 4 is below 6 and stops at the second. The check on
      first_var_index afterwards rejects a row that falls in a gap. */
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

/* The pointers in this filler row are -1, not NULL, so a null test does not recognise it and they
   must not be followed. */
const struct hot_ptrs_m hot_pointers_m[] = 
   {
 {(QXBOOLEAN *)-1,(QXBOOLEAN *)-1,-1,-1,-1,(QXBOOLEAN *)-1,-1,FALSE}
   };



void _load_conf_values(void)
{
}
 
const struct s_hot_serv_blk _hot_serv_blk[1];
extern QXOS_PROCESS do_service(void *pParam);
extern int resynced_unit[];

QXOS_PROCESS do_update_values(void *pParam)
   {
   struct s_g * g_ptr = (struct s_g *)pParam;
   int serv_port;

   serv_port = *(g_ptr->serv_dev);
   g_ptr->sleep_scr_cnt = sleep_scr_val;
   /* Nothing is sent to the port until the application signals that it is ready, and a further
      second passes after that. */
   QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);
   QXOS_SleepMillisec(1000);
   for (;;)
      {
      if (serv_port != *(g_ptr->serv_dev))
         {
         /* The local copy is updated first, so the protocol setting and flush happen once per
            change of port, not on every pass. */
         serv_port = *(g_ptr->serv_dev);
         QXIO_devControl(serv_port, TCPROTOCOL, ASCII, 0);
         QXIO_devControl(serv_port, TCFLUSH, 0,0);
         }
      /* Taken and released at once: the loop waits here while another task holds the screen mutex,
         but does not keep it during the sleep. */
      QXOS_WaitSemaphore(g_ptr->scr_mutex,QXOS_NOTIMELIMIT);
      QXOS_SignalSemaphore(g_ptr->scr_mutex); 
      QXOS_SleepMillisec(330);
      }
   }

struct s_g _g[1];
void init_service(int restart) {
   struct s_g * g_ptr;
   g_ptr = (struct s_g *)&_g[0];
   service_device0 = SERVICE_DEVICE;
   /* Stored as a pointer, so the display loop sees changes to service_device0 while it runs. */
   g_ptr->serv_dev = &service_device0;
   g_ptr->l_c = 2;
   /* The old service process is stopped before its record is filled again. This relies on serv_pid
      having been set by an earlier start. */
   if (restart == TRUE)
      QXOS_KillProcess(g_ptr->serv_pid);
   g_ptr->service_pwd = service_pwds[0];
   g_ptr->debug_pwd   = debug_pwds[0];
   g_ptr->config_pwd  = config_pwds[0];
   g_ptr->fault_pwd   = fault_pwds[0];
   g_ptr->act_corr_pwd= act_corr_pwds[0];
   g_ptr->ee_dnld_pwd = ee_dnld_pwds[0];
   g_ptr->service_number = 0;
   /* The new ID is stored in both ServPid0 and the record before the process is resumed, so it is
      in place when do_service begins. */
   QXOS_ResumeProcess(g_ptr->serv_pid = 
    ServPid0 = QXOS_CreateProcess((QXOS_PROCESS)do_service, SERV_STK2, prio_SERVICE,
          "Service_0", (void *)g_ptr));
   /* The display process is created on the first start only. It survives a restart and goes on
      using the same record, so a second one is not needed. */
   if (restart != TRUE)
      QXOS_ResumeProcess(DisplayPid0=QXOS_CreateProcess((QXOS_PROCESS)do_update_values, UPDATE_STK2, 
          prio_SERVICE, "Display_0",
          (void *)g_ptr));
}
 
