// The fixed entry points of a simulation library, which a simulator host calls: the
// library's clean-up, the field-bus word packing, the service tables' getters and the
// ladder-logic data. The simulation build compiles this source beside the generated
// ones; tmp_sim.cpp defines what it names and the entry points whose bodies depend on
// the application.
#ifndef SIMULATION
   #define SIMULATION
#endif
#include <io.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

// INTEGER and REAL are macros, not types, so they also replace these words in the headers included
// further down, rli.h and tmp_sim.h. Moving the includes above them would change what those
// headers see.
#define INTEGER unsigned int
#define REAL float

// An unsigned int, wider than the one-byte BOOLEAN of windows.h. The two must not be swapped,
// since the layout of ArrayHMI depends on this width.
typedef unsigned int        QXBOOLEAN;
#include "rli.h"

void wts_DelMemVars(void);

extern "C" const INTEGER num_an_tune;
extern "C" const INTEGER num_int_tune;
extern "C" int run_ll_int(BOOLEAN *run_ptr, int num_rungs, int init_or_not);
extern "C"
   {
   // The arrays must be declared as arrays, not as pointers. With a pointer declaration,
   // VOSK_FillLLData would take the first data bytes for an address.
   extern float ll_r[];
   extern int ll_i[];
   extern unsigned ll_b[];
   extern int FT_UNIT;
   extern unsigned system_has_slave;
   extern int ramstart;
   extern int ramend;
   extern int const_update_a;
   extern int const_update_b;
   extern int num_ll_b;
   extern unsigned interrupt_rli;
   extern int restart_rli;
   // rli.h gives only the names of these two record types. That is enough here, because only the
   // start addresses of the tables are passed on and no record is read.
   extern struct timer_rec ll_t[];
   extern struct counter_rec ll_c[];
   extern int pgm_switch[];
   extern PgmInfo *PgmA;
   extern PgmInfo *PgmB;
   extern PgmInfo *CurPgm;
   }

// The layouts of the service tables, as tmp_sim.cpp declares them.
struct s_dbug_hdr
   {
   int first_var_index;
   int last_var_index;
   char * prompt_str;
   };

// One entry serves three getters under the same index: vosk_get_debug_vars, vosk_get_debug_rg and
// vosk_get_MP_info_ptr.
struct s_dbug_var
   {
   unsigned char var_type;
   unsigned char serv_code;
   // The host receives the address of this byte, not a copy, so the entry must stay in place while
   // the host holds that pointer.
   BYTE mpAccessCode;
   unsigned char * value_ptr;
   char * prompt_str;
   char * rg_name;
   };

struct s_tune_r_blk
   {
   unsigned char * RamOffset;
   REAL lo_lim;
   REAL hi_lim;
   };

struct s_tune_i_blk
   {
   unsigned char * RamOffset;
   int lo_lim;
   int hi_lim;
   };

struct s_quick_hdr
   {
   int first_var_index;
   int last_var_index;
   char * prompt_str;
   int * hdr_enable;
   };

// The host gets this table as a bare pointer and steps through it with its own idea of the layout.
// A change in the order or width of a field must therefore be made on the host's side too, unlike
// in the tables that are copied out field by field.
struct s_conf_blk
   {
   unsigned char blk_type;
   unsigned char serv_code;
   short int next_blk_index;
   short int no_blk_index;
   short int * last_blk_index_ptr;
   unsigned char * value_ptr;
   char * prompt_str;
   char * blknam_str;
   unsigned char * edit_val_ptr;
   };

struct SecurityInfo
   {
   INTEGER SecurityNum;
   INTEGER SecurityPwd;
   };

struct HmiData
   {
   short RdSec;
   short WrSec;
   INTEGER mr_value;
   };

struct _meminititem
   {
   int itemtype;
   char * uvinitaddr;
   char * initaddr;
   char * ramaddr;
   };

struct ArrayHMI
   {
   short RdSec;
   short WrSec;
   float * DataVal;
   INTEGER NumXPts;
   QXBOOLEAN zTable;
   };

struct s_samp_tune
   {
   char table;
   unsigned char * TuneAddress;
   unsigned char * EnableEnterOffset;
   };

// The extern is needed on the const tables: a const object at file level is otherwise private to
// its source in C++, and the linker would not join it to the definition in tmp_sim.cpp.
extern "C" const struct s_conf_blk _conf_blk[];
extern "C" const struct s_dbug_hdr _dbug_hdr[];
extern "C" const struct s_quick_hdr _quickserv_hdr[];
extern "C" const struct s_quick_hdr _quickconf_hdr[];
extern "C" const struct s_samp_tune _samp_tunes[];
extern "C" const struct ArrayHMI ArrayValuesHMI0[];
extern "C" struct s_dbug_var _dbug_var[];
extern "C" struct s_tune_r_blk _an_tune[];
extern "C" struct s_tune_i_blk _int_tune[];
extern "C" const char _CdrDate[];
extern "C" struct SecurityInfo locSecurity[];
extern "C" struct HmiData HmiDataVals[];
extern "C" const int HmiDataValsRG[];
extern "C" const struct _meminititem _eeinittab[];

extern "C" const int SidZipBufferSize;
extern "C" const int SidZipBuffer[];
// Null stands for no open file; vosk_exit closes the stream only when this is set.
extern "C" FILE * filehandle;
// Must be null or come from new [], because vosk_exit releases it with delete [].
extern char * snapshot_buffer;
extern "C" int firstTimeInit;
extern "C" int firstTimeTTY;
extern "C" int firstTimeACT;
extern "C" int firstTimeNV;
extern "C" int firstTimeDataLog;

#define VOSK_INIT_CPP
#include "tmp_sim.h"
#undef VOSK_INIT_CPP

extern "C" __declspec( dllexport ) void ShutdownApplicationMemory();
extern "C" __declspec( dllexport ) int GetLastRateGroup();

/*********************************************************/
// Purpose: Clean up what the library allocated when the host
// unloads it.
/*********************************************************/
extern "C" __declspec( dllexport ) int vosk_exit();
// Each resource is set to null once released, so a second call finds no buffer, mapping or file to
// release again. ShutdownApplicationMemory and wts_DelMemVars have no such test here and run on
// every call.
int vosk_exit()
   {
   // Deleting a null pointer does nothing, so no test is needed here, whereas fclose below must
   // not be given a null stream.
   delete [] snapshot_buffer;
   snapshot_buffer = NULL;
   // Clean up the mapping used to simulate the LON
   if (LonBufferPointer != NULL)
      UnmapViewOfFile(LonBufferPointer);
   // The handle is tested apart from the view, so a mapping that was created but never viewed is
   // still closed.
   if (LonBufferHandle != NULL)
      CloseHandle(LonBufferHandle);
   LonBufferPointer = NULL;
   LonBufferHandle = NULL;
   if (filehandle != NULL)
      fclose(filehandle);
   filehandle = NULL;
   ShutdownApplicationMemory();
   wts_DelMemVars();
   // The flags go back to 1 so that a host that keeps the library loaded and starts again meets
   // the first-time state, matching the pointers cleared above.
   firstTimeInit = 1;
   firstTimeTTY = 1;
   firstTimeACT = 1;
   firstTimeNV = 1;
   firstTimeDataLog = 1;
   return 0;
   }

/*********************************************************/
// Purpose: Move the field-bus words between the simulated
// registers and the buffers of the field-bus node
// routines that vosk_freetime calls.
/*********************************************************/
void PackFieldBusData(int Num, char * Buf, short Var1, ...)
   {
   short *Vptr = &Var1;
   va_list args;
   // Num counts Var1 as well, so Num - 1 further arguments are expected. A larger Num would read
   // arguments that were never passed. The first word is written whatever Num is.
   va_start(args, Var1);
   ((uint16 *)Buf)[0] = (uint16)Var1;
   // A short passed through the dots arrives as an int, so va_arg has to read int; the cast then
   // keeps the low 16 bits. A value of -2 is stored as 65534, the same bit pattern.
   for (int i=1; i<Num; i++)
      ((uint16 *)Buf)[i] = (uint16)va_arg(args, int);
   va_end(args);
   (void)Vptr;
   }

// The reverse of PackFieldBusData, with the words in the same order. The further arguments must be
// uint16 addresses: with Num 3, word 0 goes to Var1 and words 1 and 2 to the next two addresses.
void UnPackFieldBusData(int Num, char * Buf, uint16 *Var1, ...)
   {
   va_list args;
   va_start(args, Var1);
   *Var1 = ((uint16 *)Buf)[0];
   for (int i=1; i<Num; i++)
      *va_arg(args, uint16 *) = ((uint16 *)Buf)[i];
   va_end(args);
   }

/*********************************************************/
// Purpose: The rate groups are numbered from the 5 ms group
// as 0 to the 160 ms group as 5.
/*********************************************************/
int GetLastRateGroup()
   {
   // This is the highest index, not the number of groups: a loop over the groups has to include 5
   // and makes six passes.
   return 5;
   }

// The extern "C" prototype gives the export a plain name that a host can look up. The definition
// below takes its linkage from it, so the two signatures must be kept the same.
extern "C" __declspec( dllexport ) int vosk_get_debug_hdr(int which_one, int *first, int *last, char *prompt);
// The index is used as given, so the caller has to keep it inside the table. The result is 0 in
// every case and tells nothing about the index.
int vosk_get_debug_hdr(int which_one, int *first, int *last, char *prompt)
   {
   *first = _dbug_hdr[which_one].first_var_index;
   *last = _dbug_hdr[which_one].last_var_index;
   // The caller owns the buffer, which needs room for the text and its closing zero; no length is
   // passed. The table's prompt_str must not be null.
   strcpy(prompt, _dbug_hdr[which_one].prompt_str);
   return 0;
   }

extern "C" __declspec( dllexport ) int vosk_get_quickserv_hdr(int which_one, int *first, int *last, char *prompt);
int vosk_get_quickserv_hdr(int which_one, int *first, int *last, char *prompt)
   {
   *first = _quickserv_hdr[which_one].first_var_index;
   *last = _quickserv_hdr[which_one].last_var_index;
   strcpy(prompt, _quickserv_hdr[which_one].prompt_str);
   return 0;
   }

extern "C" __declspec( dllexport ) int vosk_get_quickconf_hdr(int which_one, int *first, int *last, char *prompt);
int vosk_get_quickconf_hdr(int which_one, int *first, int *last, char *prompt)
   {
   *first = _quickconf_hdr[which_one].first_var_index;
   *last = _quickconf_hdr[which_one].last_var_index;
   strcpy(prompt, _quickconf_hdr[which_one].prompt_str);
   return 0;
   }

extern "C" __declspec( dllexport ) int vosk_get_samp_tunes(int num, char* table, unsigned char** TuneAddress, unsigned char** EnableEnterOffset);
// The two addresses are copied out as they stand in the table, so the host works on the memory
// they point to, not on a copy.
int vosk_get_samp_tunes(int num, char* table, unsigned char** TuneAddress, unsigned char** EnableEnterOffset)
   {
   *table = _samp_tunes[num].table;
   *TuneAddress = _samp_tunes[num].TuneAddress;
   *EnableEnterOffset = _samp_tunes[num].EnableEnterOffset;
   return 0;
   }

extern "C" __declspec( dllexport ) int vosk_get_ArrayValuesHMI0(int num, short* RdSec, short* WrSec, float* *DataVal, INTEGER* NumXPts, QXBOOLEAN* zTable);
// DataVal hands over the pointer to the values, while the other items are copies taken at the time
// of the call.
int vosk_get_ArrayValuesHMI0(int num, short* RdSec, short* WrSec, float* *DataVal, INTEGER* NumXPts, QXBOOLEAN* zTable)
   {
   *RdSec = ArrayValuesHMI0[num].RdSec;
   *WrSec = ArrayValuesHMI0[num].WrSec;
   *DataVal = ArrayValuesHMI0[num].DataVal;
   *NumXPts = ArrayValuesHMI0[num].NumXPts;
   *zTable = ArrayValuesHMI0[num].zTable;
   return 0;
   }

extern "C" __declspec( dllexport ) char* vosk_get_CdrDate();
char* vosk_get_CdrDate()
   {
   // The cast only removes const to fit the exported signature. The text stays the library's own,
   // so the host must neither change nor free it.
   return (char *)_CdrDate;
   }

extern "C" __declspec( dllexport ) int vosk_get_an_tune(int which_one, int *total, unsigned char ** ram_ptr, float* lo_lim, float* hi_lim);
// The table size comes back with each entry, so a host can ask for entry 0 first and take its loop
// limit from total. A total of 3 makes 0 to 2 the valid indexes.
int vosk_get_an_tune(int which_one, int *total, unsigned char ** ram_ptr, float* lo_lim, float* hi_lim)
   {
   *total = num_an_tune;
   *ram_ptr = _an_tune[which_one].RamOffset;
   *lo_lim = _an_tune[which_one].lo_lim;
   *hi_lim = _an_tune[which_one].hi_lim;
   return 0;
   }

extern "C" __declspec( dllexport ) int vosk_get_int_tune(int which_one, int *total, unsigned char ** ram_ptr, int* lo_lim, int* hi_lim);
// Works as vosk_get_an_tune does, but with int limits and the count of the integer table; an index
// from one table means nothing in the other.
int vosk_get_int_tune(int which_one, int *total, unsigned char ** ram_ptr, int* lo_lim, int* hi_lim)
   {
   *total = num_int_tune;
   *ram_ptr = _int_tune[which_one].RamOffset;
   *lo_lim = _int_tune[which_one].lo_lim;
   *hi_lim = _int_tune[which_one].hi_lim;
   return 0;
   }

extern "C" __declspec( dllexport ) int vosk_get_debug_vars(int which_one, unsigned char *var_type, unsigned char *serv_code, unsigned char ** value_ptr, char * prompt);
int vosk_get_debug_vars(int which_one, unsigned char *var_type, unsigned char *serv_code, unsigned char ** value_ptr, char * prompt)
   {
   *var_type = _dbug_var[which_one].var_type;
   *serv_code = _dbug_var[which_one].serv_code;
   *value_ptr = _dbug_var[which_one].value_ptr;
   strcpy(prompt, _dbug_var[which_one].prompt_str);
   return 0;
   }

extern "C" __declspec( dllexport ) int vosk_get_debug_rg(int which_one, char *rg);
int vosk_get_debug_rg(int which_one, char *rg)
   {
   strcpy(rg, _dbug_var[which_one].rg_name);
   return 0;
   }

extern "C" __declspec( dllexport ) BYTE* vosk_get_MP_info_ptr(int which_one);
BYTE* vosk_get_MP_info_ptr(int which_one)
   {
   // Writing through this pointer changes the library's own entry, which requires _dbug_var to
   // stay non-const.
   return &(_dbug_var[which_one].mpAccessCode);
   }

extern "C" __declspec( dllexport ) int vosk_get_conf_vars( s_conf_blk ** cb);
// Gives the start of the whole table and no count, so the host has to find the end from the
// entries themselves. The cast removes const, yet the entries are for reading only.
int vosk_get_conf_vars( s_conf_blk ** cb)
   {
   *cb = (s_conf_blk *)_conf_blk;
   return 0;
   }

extern "C" __declspec( dllexport ) int vosk_get_locSecurity(int num, INTEGER* SecurityNum, INTEGER* SecurityPwd);
int vosk_get_locSecurity(int num, INTEGER* SecurityNum, INTEGER* SecurityPwd)
   {
   *SecurityNum = locSecurity[num].SecurityNum;
   *SecurityPwd = locSecurity[num].SecurityPwd;
   return 0;
   }

extern "C" __declspec( dllexport ) int vosk_get_HmiDataVals(int num, short* RdSec, short* WrSec, INTEGER* mr_value);
int vosk_get_HmiDataVals(int num, short* RdSec, short* WrSec, INTEGER* mr_value)
   {
   *RdSec = HmiDataVals[num].RdSec;
   *WrSec = HmiDataVals[num].WrSec;
   *mr_value = HmiDataVals[num].mr_value;
   return 0;
   }

extern "C" __declspec( dllexport ) int vosk_get_HmiDataValsRG(int numHMIblocks, int* buffer);
// The caller states how many entries to copy and must supply a buffer of that many ints. The count
// is not checked against the table; 0 copies nothing.
int vosk_get_HmiDataValsRG(int numHMIblocks, int* buffer)
   {
   for (int i=0; i<numHMIblocks; i++)
      buffer[i] = HmiDataValsRG[i];
   return 0;
   }

extern "C" __declspec( dllexport ) int vosk_get_sidzip(int* buffer);
// The buffer must hold whole words, so the size from vosk_get_sidzipSize has to be rounded up: 10
// bytes give (10+3)/4 = 3 words, and 12 bytes are written.
int vosk_get_sidzip(int* buffer)
   {
   // SidZipBufferSize counts the bytes of the compressed description; the table
   // holds them four to a word.
   for (int i=0; i<(SidZipBufferSize+3)/4; i++)
      buffer[i] = SidZipBuffer[i];
   return 0;
   }

extern "C" __declspec( dllexport ) int vosk_get_sidzipSize();
int vosk_get_sidzipSize()
   {
   // In bytes, not in words of SidZipBuffer.
   return SidZipBufferSize;
   }

extern "C" __declspec( dllexport ) int vosk_get_eeinittab_vars(int which_one, int* itemtype, char **uvinitaddr, char **initaddr, char **ramaddr);
int vosk_get_eeinittab_vars(int which_one, int* itemtype, char **uvinitaddr, char **initaddr, char **ramaddr)
   {
   *itemtype = _eeinittab[which_one].itemtype;
   *uvinitaddr = _eeinittab[which_one].uvinitaddr;
   *initaddr = _eeinittab[which_one].initaddr;
   *ramaddr = _eeinittab[which_one].ramaddr;
   return 0;
   }

extern "C" signed char QuillonClose(void);
extern "C" __declspec( dllexport ) void stopQuillon(void);
// The result of QuillonClose is dropped, so the host cannot tell whether closing worked. vosk_exit
// does not call this function itself.
void stopQuillon(void)
   {
   QuillonClose();
   }

extern "C" __declspec( dllexport ) int VOSK_FillLLData(float **voskll_r, int **voskll_i, unsigned **voskll_b, int **voskFT_UNIT, unsigned **vosksystem_has_slave, int **voskramstart, int **voskramend, int **voskconst_update_a, int **voskconst_update_b, int **vosknum_ll_b, unsigned **voskinterrupt_rli, int **voskrestart_rli, struct timer_rec **voskll_t, struct counter_rec **voskll_c, int **voskpgm_switch, PgmInfo ***voskPgmA, PgmInfo ***voskPgmB, PgmInfo ***voskCurPgm, uint16 **voskwxE0800000, uint16 **voskwxE0200000);
// Arrays are handed over by their first element and single variables by their address, so the host
// reads and writes the live data. PgmA, PgmB and CurPgm are passed as addresses of the pointers; a
// host that follows them at each use sees the library switch to another program, which a copied
// pointer would miss.
int VOSK_FillLLData(float **voskll_r, int **voskll_i, unsigned **voskll_b, int **voskFT_UNIT, unsigned **vosksystem_has_slave, int **voskramstart, int **voskramend, int **voskconst_update_a, int **voskconst_update_b, int **vosknum_ll_b, unsigned **voskinterrupt_rli, int **voskrestart_rli, struct timer_rec **voskll_t, struct counter_rec **voskll_c, int **voskpgm_switch, PgmInfo ***voskPgmA, PgmInfo ***voskPgmB, PgmInfo ***voskCurPgm, uint16 **voskwxE0800000, uint16 **voskwxE0200000)
   {
   *voskll_r = ll_r;
   *voskll_i = ll_i;
   *voskll_b = ll_b;
   *voskFT_UNIT = &FT_UNIT;
   *vosksystem_has_slave = &system_has_slave;
   *voskramstart = &ramstart;
   *voskramend = &ramend;
   *voskconst_update_a = &const_update_a;
   *voskconst_update_b = &const_update_b;
   *vosknum_ll_b = &num_ll_b;
   *voskinterrupt_rli = &interrupt_rli;
   *voskrestart_rli = &restart_rli;
   *voskll_t = ll_t;
   *voskll_c = ll_c;
   *voskpgm_switch = pgm_switch;
   *voskPgmA = &PgmA;
   *voskPgmB = &PgmB;
   *voskCurPgm = &CurPgm;
   *voskwxE0800000 = wxE0800000;
   *voskwxE0200000 = wxE0200000;
   return 0;
   }

extern "C" __declspec( dllexport ) int vosk_run_ll_int(BOOLEAN *run_ptr, int num_rungs, int init_or_not);
// Exports run_ll_int under a name of its own and passes its result back unchanged. run_ptr refers
// to one-byte BOOLEAN values, not to QXBOOLEAN.
int vosk_run_ll_int(BOOLEAN *run_ptr, int num_rungs, int init_or_not)
   {
   return run_ll_int(run_ptr, num_rungs, init_or_not);
   }
