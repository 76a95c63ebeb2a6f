// The section streams of the generated program: temporary files that collect one
// section of generated C (a table, a routine body) while the passes run, and that
// are appended to their final file and removed once the section is complete.
// Writers use the handle `.f`; a removed stream has a null handle, into which
// emit() writes nothing.
#pragma once

#include "outfiles.h"

// Rate-group indexes of the six per-group streams: 8 (5 ms) down to 3 (160 ms).
constexpr int k_first_section_rg = 3;
constexpr int k_last_section_rg = 8;
// Period in milliseconds of rate-group index 3..8 (the suffix of the stream's name).
int section_rg_period_ms(int rg_index);

// Opened with the first group, before storage assignment.
extern section_stream f_kill;                      // stop code of the application
extern section_stream f_ACur;                      // rows of AdaptCurPer[]
extern section_stream f_Co_FX_Plus_Rg[10];         // I/O-node code per rate-group index 3..8
extern section_stream f_Co_FX_Plus_WS;             // CAN write-scatter code
extern section_stream f_Co_FX_Plus_Init;           // I/O-node start-up lines
extern section_stream f_Co_FX_Plus_Rt_Ntw;         // body of AllRtCanNtwGoPreOperational()
extern section_stream f_Co_FX_Plus_iogather[10];   // CAN input gather code per rate-group index 3..8
extern section_stream f_Co_FX_Plus_RTN_gather[10]; // real-time-network gather code per index 3..8
extern section_stream f_Co_FX_Plus_RTN_ws[10];     // real-time-network write-scatter code per index 3..8
extern section_stream f_Hmi_Data_Name;             // names of logged tunables
extern section_stream f_Coder_New_App_ee_init;     // body of Coder_New_App_ee_init()

// Opened with the second group, before the I/O addressing.
extern section_stream f_init_routines;      // module status routines, actuator-correction start routine
extern section_stream f_InitEthPorts;       // body of InitEthPorts()
extern section_stream f_dig_drvr;           // digital driver channel code
extern section_stream f_special_case;       // UpdateSpecialCaseValues()
extern section_stream f_mod_init;           // I/O module start-up code
extern section_stream f_init_mods;          // rows of init_mods[]
extern section_stream f_ConvertToSlot;      // body of ConvertToSlot()
extern section_stream f_sio_control;        // body of sio_control(), opened when ConvertToSlot is done
extern section_stream f_reset_io_modules;   // reset_io_modules() and the rows of RedModTables[]
extern section_stream f_reset_orvant_modules;
extern section_stream f_iolock_broadcast;
extern section_stream f_mft_broadcast;
extern section_stream f_key_broadcast;
extern section_stream f_chassis_a[8];       // per-chassis remote buffers, chassis 0 to 7
extern section_stream f_chassis_b[8];
extern section_stream f_shm_members;        // members of the shared-memory record (never appended)
extern section_stream f_shm_pointers;       // pointer assignments into it (never appended)
extern section_stream f_TCPMods;            // rows of TCPMods[]
extern section_stream f_adds;               // rows of adds[]
extern section_stream f_blk_bools;          // rows of blk_bools[]
extern section_stream f_resync_rmts;        // body of resync_rmts()
extern section_stream f_ee_checksum;        // EE checksum code (never appended)
extern section_stream f_actcorr;            // body of ActCorrReloadTask()
extern section_stream f_act_corr_tabs;      // rows of act_corr_tabs[], opened when init_mods is done

// Opens a section stream; when it cannot be opened prints `message` and ends the run
// with `exit_code`.
void open_section(section_stream& s, const char* message, int exit_code = 2);
// Appends a section to `dest` and removes it.
void append_and_remove(FILE* dest, section_stream& s);
// Removes a section if it is still open.
void remove_section(section_stream& s);
