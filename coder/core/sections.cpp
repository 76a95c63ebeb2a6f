/*
 * Defines the shared temporary streams that collect pieces of generated C, and the helpers that
 * manage them. A stream is opened with open_section, filled through its handle, and ended by
 * append_and_remove or remove_section.
 */
#include "sections.h"

#include "console.h"
#include "settings.h"

section_stream f_kill;
section_stream f_ACur;
section_stream f_Co_FX_Plus_Rg[10];
section_stream f_Co_FX_Plus_WS;
section_stream f_Co_FX_Plus_Init;
section_stream f_Co_FX_Plus_Rt_Ntw;
section_stream f_Co_FX_Plus_iogather[10];
section_stream f_Co_FX_Plus_RTN_gather[10];
section_stream f_Co_FX_Plus_RTN_ws[10];
section_stream f_Hmi_Data_Name;
section_stream f_Coder_New_App_ee_init;

section_stream f_init_routines;
section_stream f_InitEthPorts;
section_stream f_dig_drvr;
section_stream f_special_case;
section_stream f_mod_init;
section_stream f_init_mods;
section_stream f_ConvertToSlot;
section_stream f_sio_control;
section_stream f_reset_io_modules;
section_stream f_reset_orvant_modules;
section_stream f_iolock_broadcast;
section_stream f_mft_broadcast;
section_stream f_key_broadcast;
section_stream f_chassis_a[8];
section_stream f_chassis_b[8];
section_stream f_shm_members;
section_stream f_shm_pointers;
section_stream f_TCPMods;
section_stream f_adds;
section_stream f_blk_bools;
section_stream f_resync_rmts;
section_stream f_ee_checksum;
section_stream f_actcorr;
section_stream f_act_corr_tabs;

// Index 3 gives 160 and each step up halves it, down to 5 at index 8; other indexes, inside the
// table or outside it, give 0.
int section_rg_period_ms(int rg_index) {
    static const int periods[10] = {0, 0, 0, 160, 80, 40, 20, 10, 5, 0};
    return rg_index >= 0 && rg_index < 10 ? periods[rg_index] : 0;
}

void open_section(section_stream& s, const char* message, int exit_code) {
    if (open_tmpfile(s) == nullptr) {
        con_error("%s", message);
        coder_exit(exit_code);
    }
}

void append_and_remove(FILE* dest, section_stream& s) {
    // The copy has to come first, since closing removes the temporary file and its text.
    append_file(dest, s.f);
    close_tmpfile(s);
}

void remove_section(section_stream& s) {
    // A null handle with a name still set also needs the close; a stream with neither is skipped.
    if (s.f != nullptr || !s.name.empty()) close_tmpfile(s);
}
