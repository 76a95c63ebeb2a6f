/***************************************************
  *** tmp_ee.c: Dec 17, 2026  05:16:19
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

/*******************************************************************/
const char uvAppName[] = {"APP"};

/* Room for 27 characters plus the terminating null. tmp_hdr.h declares this array without a size,
   so sizeof works only after this definition; code elsewhere has to know the 28 by other means. */
char _eeMOEDATE[28]={0};


/*******************************************************************/
/*  EE and initial-value tables of the tunable values              */
/*******************************************************************/

REAL _eeREAL[_NUM_EEREAL] = {0};

/* Sized by _NUM_EEREAL like _eeREAL, so index n is valid in both tables or in neither. When adding
   a value, raise that count in tmp_hdr.h: surplus initialisers are rejected at compile time, but
   missing ones silently become zero. The hex form is the value times 65536: 2.5 * 65536 = 163840 =
   0x00028000. */
const REAL _uvREAL[_NUM_EEREAL] = {
  RC(       2.5, 0x00028000)
};

/*******************************************************************/
/*  End of REAL tables                                             */
/*******************************************************************/

INTEGER _eeINTEGER[_NUM_EEINTEGER] = {0};

const INTEGER _uvINTEGER[_NUM_EEINTEGER] = {
0
};

/*******************************************************************/
/*  End of INTEGER tables                                          */
/*******************************************************************/

QXBOOLEAN _eeQXBOOLEAN[_NUM_EEQXBOOLEAN] = {0};

const QXBOOLEAN _uvQXBOOLEAN[_NUM_EEQXBOOLEAN] = {
FALSE
};

/*******************************************************************/
/*  End of QXBOOLEAN tables                                        */
/*******************************************************************/

QXTIMER _eeQXTIMER[_NUM_EEQXTIMER] = {0};

const QXTIMER _uvQXTIMER[_NUM_EEQXTIMER] = {
0
};

/*******************************************************************/
/*  End of QXTIMER tables                                          */
/*******************************************************************/

STRNG _eeSTRNG[_NUM_EESTRNG] = {""};

const STRNG _uvSTRNG[_NUM_EESTRNG] = {
""
};

/*******************************************************************/
/*  End of STRNG tables                                            */
/*******************************************************************/

short service_pwds[1]={0};
/* tmp_hdr.h repeats the literal size 1 for these password tables, so a new size must be entered in
   both places or the declarations conflict. */
short debug_pwds[1]={0};
short config_pwds[1]={0};
short fault_pwds[1]={0};
short act_corr_pwds[1]={0};
short ee_dnld_pwds[1]={0};
/* The extra element leaves space for the null after MAX_NV_ID_LEN characters. ram_ConfigID has the
   same size, so a whole-array copy fits in either direction. */
char ee_ConfigID[MAX_NV_ID_LEN+1]={0};
char ee_ControlID[MAX_NV_ID_LEN+1]={0};
char ee_Custom1[MAX_NV_STR_LEN+1]={0};
char ee_Custom2[MAX_NV_STR_LEN+1]={0};
char ee_Custom3[MAX_NV_STR_LEN+1]={0};
char ee_Custom4[MAX_NV_STR_LEN+1]={0};
