/*
 * Writes the C code that compares a controller's identifier text with its saved copy and reacts
 * when they differ. The text comes from the values of two SYS_INFO fields, and the store statement
 * depends on simulate_mode.
 */
#include "control_id.h"

#include "blocktree.h"
#include "console.h"
#include "outfiles.h"
#include "sys_info.h"
#include "template_fields.h"
#include "settings.h"

void gen_control_id(const char*, block_rec* sys_info, void*) {
    FILE* out = output_streams.current_block;
    emit(out, "//Process the SYSINFO CTRL_ID variable\n");
    if (sys_info == nullptr || sys_info->field_count() <= fld::SYS_INFO::ID_TMP) return;
    const field_rec& ctrl_id = sys_info->fields[fld::SYS_INFO::CTRL_ID];
    // Without a producer CTRL_ID gets no comparison code; the heading comment is already in the
    // stream by then.
    if (ctrl_id.producer == nullptr) return;
    const char* id = ctrl_id.value.c_str();
    const char* id_tmp = sys_info->fields[fld::SYS_INFO::ID_TMP].value.c_str();

    // On a change the new name is kept, reported and stored in non-volatile memory.
    emit(out, "//Process the SYSINFO CTRL_ID variable\n");
    emit(out, "   if (strcmp(%s,%s) != 0)\n", id, id_tmp);
    emit(out, "   {\n");
    // Updating the copy makes the next comparison equal, so one change is reported and stored
    // once.
    emit(out, "      strcpy(%s,%s);\n", id_tmp, id);
    emit(out, "      SendAppEvent(RA_SET_REDUNDANTCONTROLNAME, %s);\n", id);
    if (!simulate_mode)
        emit(out, "      WriteNVString(ee_ControlID,%s,strlen(%s));\n", id, id);
    else  // the identifier text holds MAX_NV_ID_LEN characters and its terminator
        emit(out, "      strncpy(ee_ControlID,%s,MAX_NV_ID_LEN);\n", id);
    emit(out, "   }\n");
}
