// The service tasks of the application: the service-port display routines, the
// identity strings and rows, the password tables and their defaults, and the task
// table with one task per service port.
#include "service/serv_pass.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <unordered_map>
#include <string>
#include <vector>

#include "core/access_locks.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/gen_util.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/reader.h"
#include "core/sections.h"
#include "core/settings.h"
#include "core/sys_info.h"
#include "service/blk_quillon.h"
#include "service/blk_serv.h"
#include "template_fields.h"

using namespace serv_pass;

namespace {

// ---- Service tasks, service-port display and password defaults ----------------

struct service_port {
    // Goes into the generated C exactly as it stands: in the comparisons with p and, for the ports
    // after the first, behind an address operator in init_service, so there it has to name a
    // variable.
    std::string device;   // C text of the port's device number
    // Written without added quotes as the right side of the assignment to l_c, so it has to be a C
    // expression, here 2 or 20.
    std::string l_c;      // display text of the port
};
// Entry 0 is the fixed SERVICE_DEVICE port, and the ports of the interface block follow it. That
// is why the loops that add a branch per extra port start at index 1.
std::vector<service_port> service_ports{{"SERVICE_DEVICE", "2"}};

}  // namespace

// Kept equal to the size of service_ports by gen_service_display and reset_service_tasks.
// gen_service_tasks indexes that vector by task number, so the n it is given must not be larger.
int serv_pass::service_task_count = 1;

namespace {

// The six access levels of a service task, in table order, with the setting that
// gives each level's default password for a new application.
struct password_level {
    // gen_service_tasks spells the same six table names out again where init_service sets its
    // pointers, so a table renamed here has to be renamed there as well.
    const char* table;
    const char* setting;
};
// The array of defaults and the loops over it in gen_service_tasks use the literal 6, and the
// index alone pairs a level with its default, so a level added here needs changes there.
const password_level k_password_levels[] = {
    {"service_pwds", "CODER_SERVICE_PWD"}, {"debug_pwds", "CODER_DEBUG_PWD"},       {"config_pwds", "CODER_CONFIG_PWD"},
    {"fault_pwds", "CODER_FAULT_PWD"},     {"act_corr_pwds", "CODER_ACT_CORR_PWD"}, {"ee_dnld_pwds", "CODER_EE_DNLD_PWD"}};

// A level's default password: its setting (a number from 0 to 65535, decimal or 0x
// hexadecimal), else 0. A setting that is no such number ends the run; the message
// names the setting, never its text.
unsigned default_password(const char* setting) {
    const std::optional<std::string> text = coder_setting(setting);
    if (!text || text->empty()) return 0;
    char* end = nullptr;
    // strtoul leaves errno alone on success, so an old error would otherwise be taken for an
    // overflow of this number.
    errno = 0;
    const unsigned long value = std::strtoul(text->c_str(), &end, 0);
    // An end pointer still at the start means no digits were read, and one before the terminator
    // means trailing text, as in 12ab. The minus sign needs its own test because strtoul accepts
    // it and wraps the result round to an unsigned number.
    if (errno != 0 || end == text->c_str() || *end != '\0' || value > 0xFFFF || (*text)[0] == '-') {
        con_error("\nError:  The setting %s must be a number from 0 to 65535.\n\n", setting);
        coder_exit(2);
    }
    return static_cast<unsigned>(value);
}

// Opens the routine's body with a brace; the caller writes the statements and the closing brace.
void screen_routine_head(FILE* out, const char* head) {
    emit(out, "%s", head);
    emit(out, "   {\n");
}

// Used when the interface block connects no further port. The generated routines pass p straight
// on without comparing it with a port.
void gen_service_display_plain() {
    FILE* out = output_streams.tmp_serv;
    screen_routine_head(out, "void gotoxy(int p, int c, int r)\n");
    emit(out, "   QXIO_devControl(p, SCREEN_POSITION, c, r);\n");
    emit(out, "   }\n");
    screen_routine_head(out, "void clear_screen(int p)\n");
    emit(out, "   QXIO_devControl(p, SCREEN_CLEAR, 0, 0);\n");
    emit(out, "   }\n");
    screen_routine_head(out, "void clear_line(int p, int r)\n");
    emit(out, "   QXIO_devControl(p, LINE_CLEAR, r, 0);\n");
    emit(out, "   }\n");
}

// Writes the same three routines as the plain form, but with an if chain over service_ports, so a
// p that matches no known port does nothing. The exception is gotoxy on the 5200 family, which has
// no chain.
void gen_service_display_ports() {
    FILE* out = output_streams.tmp_serv;
    screen_routine_head(out, "void gotoxy(int p, int c, int r)\n");
    if (platform_flags.cpu_5200_family) {
        emit(out, "      QXIO_devControl(p, SCREEN_POSITION, c, r);\n");
    } else {
        emit(out, "   if (p == SERVICE_DEVICE)\n");
        emit(out, "      QXIO_devControl(p, SCREEN_POSITION, c, r);\n");
        // The further ports are positioned with SCREEN_POSITION2 where the first uses
        // SCREEN_POSITION, so the two branches cannot be merged.
        for (size_t i = 1; i < service_ports.size(); ++i) {
            emit(out, "   else if (p == %s)\n", service_ports[i].device.c_str());
            emit(out, "      QXIO_devControl(p, SCREEN_POSITION2, c, r);\n");
        }
    }
    emit(out, "   }\n");
    screen_routine_head(out, "void clear_screen(int p)\n");
    emit(out, "   if (p == SERVICE_DEVICE)\n");
    emit(out, "      QXIO_devControl(p, SCREEN_CLEAR, 0, 0);\n");
    for (size_t i = 1; i < service_ports.size(); ++i) {
        emit(out, "   else if (p == %s)\n", service_ports[i].device.c_str());
        emit(out, "      QXIO_devControl(p, SCREEN_CLEAR, 0, 0);\n");
    }
    emit(out, "   }\n");
    screen_routine_head(out, "void clear_line(int p, int r)\n");
    emit(out, "   if (p == SERVICE_DEVICE)\n");
    emit(out, "      QXIO_devControl(p, LINE_CLEAR, r, 0);\n");
    for (size_t i = 1; i < service_ports.size(); ++i) {
        // On a further port the generated clear_line acts for rows 0 and 1 and does nothing from
        // row 2 on, while the first port has no such limit.
        emit(out, "   else if((p==%s) && (r<2))\n", service_ports[i].device.c_str());
        emit(out, "      QXIO_devControl(p,LINE_CLEAR, r, 0);\n");
    }
    emit(out, "   }\n");
}

// Both texts are format strings with one %s for the name. The extern line goes to the shared
// header and the definition to def_file, which keeps the two from drifting apart.
void declare(const char* ext, const char* def, const std::string& name, FILE* def_file) {
    emit(output_streams.tmp_hdr, ext, name.c_str());
    emit(def_file, def, name.c_str());
}

// Writes the non-volatile strings to tmp_ee, their RAM counterparts to tmp_ram and the extern
// lines for both to tmp_hdr. The array sizes appear in definition and declaration alike and must
// be changed together.
void gen_identity_strings(bool simulation_form) {
    output_streams_t& o = output_streams;
    emit(o.tmp_ee, "char ee_ConfigID[MAX_NV_ID_LEN+1]={0};\n");
    // A simulation gets the control ID as an initializer, since gen_service_tasks returns there
    // before set_service_pwds is written. The text must be a C literal with its quotes and some
    // content; otherwise the array starts as zeros.
    if (simulation_form && control_id_text != "\"\"" && !control_id_text.empty() && control_id_text[0] == '"')
        emit(o.tmp_ee, "      char ee_ControlID[MAX_NV_ID_LEN+1]=%s;\n", control_id_text.c_str());
    else if (simulation_form)
        emit(o.tmp_ee, "      char ee_ControlID[MAX_NV_ID_LEN+1]={0};\n");
    else
        emit(o.tmp_ee, "char ee_ControlID[MAX_NV_ID_LEN+1]={0};\n");
    for (int i = 1; i <= 4; ++i) emit(o.tmp_ee, "char ee_Custom%d[MAX_NV_STR_LEN+1]={0};\n", i);
    emit(o.tmp_hdr, "extern char ee_ConfigID[MAX_NV_ID_LEN+1];\n");
    emit(o.tmp_hdr, "extern char ee_ControlID[MAX_NV_ID_LEN+1];\n");
    for (int i = 1; i <= 4; ++i) emit(o.tmp_hdr, "extern char ee_Custom%d[MAX_NV_STR_LEN+1];\n", i);
    emit(o.tmp_ram, "char ram_ConfigID[MAX_NV_ID_LEN+1];\n");
    emit(o.tmp_ram, "char ram_ControlID[MAX_NV_ID_LEN+1];\n");
    for (int i = 1; i <= 4; ++i) emit(o.tmp_ram, "char ram_Custom%d[MAX_NV_STR_LEN+1];\n", i);
    emit(o.tmp_hdr, "extern char ram_ConfigID[MAX_NV_ID_LEN+1];\n");
    emit(o.tmp_hdr, "extern char ram_ControlID[MAX_NV_ID_LEN+1];\n");
    for (int i = 1; i <= 4; ++i) emit(o.tmp_hdr, "extern char ram_Custom%d[MAX_NV_STR_LEN+1];\n", i);
}

// Each level gets one short per service task, so n is the array length and task i uses element i.
void gen_password_tables(int n) {
    for (const password_level& l : k_password_levels) {
        emit(output_streams.tmp_ee, "short %s[%d]={0};\n", l.table, n);
        emit(output_streams.tmp_hdr, "extern short %s[%d];\n", l.table, n);
    }
}

// Writes the 16-bit default into the non-volatile table one byte at a time, each
// written again until it reads back.
void write_password_default(FILE* out, const char* table, int task, unsigned value) {
    // The generated lines rely on x, px and ptr, which set_service_pwds declares at its top with
    // px pointing at x. Each byte is stored once, and the generated code then sleeps in steps of
    // 10 ms until that byte reads back.
    emit(out, "      ptr = (char *)&%s[%d];\n", table, task);
    // The value is split into its high and low byte: 1234 is 0x04D2 and comes out as ((0x04 << 8)
    // + 0xd2).
    emit(out, "      x = ((0x%02x << 8) + 0x%02x);\n", (value >> 8) & 0xFF, value & 0xFF);
    static const char* const store[] = {"      *ptr = *px;\n",           "      while(*ptr != *px)\n",
                                        "          QXOS_SleepMillisec(10);\n", "      *(ptr+1) = *(px+1);\n",
                                        "      while(*(ptr+1) != *(px+1))\n", "          QXOS_SleepMillisec(10);\n"};
    for (const char* l : store) emit(out, "%s", l);
}

// Writes do_update_values, the process init_service starts beside each service process it creates.
// It has to reach tmp_serv before the text of init_service, which names both do_service and
// do_update_values.
void gen_display_task() {
    FILE* out = output_streams.tmp_serv;
    emit(out, "extern QXOS_PROCESS do_service(void *pParam);\n");
    emit(out, "extern int resynced_unit[];\n\n");
    emit(out, "QXOS_PROCESS do_update_values(void *pParam)\n");
    emit(out, "   {\n");
    emit(out, "   struct s_g * g_ptr = (struct s_g *)pParam;\n");
    emit(out, "   int serv_port;\n\n");
    // The generated process keeps its own copy of the port number and compares it on every pass
    // with the variable behind serv_dev. After a change it sets the ASCII protocol on the new port
    // and flushes it.
    emit(out, "   serv_port = *(g_ptr->serv_dev);\n");
    emit(out, "   g_ptr->sleep_scr_cnt = sleep_scr_val;\n");
    emit(out, "   QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);\n");
    emit(out, "   QXOS_SleepMillisec(1000);\n");
    emit(out, "   for (;;)\n");
    emit(out, "      {\n");
    emit(out, "      if (serv_port != *(g_ptr->serv_dev))\n");
    emit(out, "         {\n");
    emit(out, "         serv_port = *(g_ptr->serv_dev);\n");
    emit(out, "         QXIO_devControl(serv_port, TCPROTOCOL, ASCII, 0);\n");
    emit(out, "         QXIO_devControl(serv_port, TCFLUSH, 0,0);\n");
    emit(out, "         }\n");
    // The screen semaphore is a controller semaphore on every target: the kernel's
    // counting-semaphore calls share their names with the C library's wait and signal.
    emit(out, "      QXOS_WaitSemaphore(g_ptr->scr_mutex,QXOS_NOTIMELIMIT);\n");
    emit(out, "      QXOS_SignalSemaphore(g_ptr->scr_mutex); \n");
    emit(out, "      QXOS_SleepMillisec(330);\n");
    emit(out, "      }\n");
    emit(out, "   }\n\n");
}

}  // namespace

// Builds two generated routines in one loop over the ports: init_service, collected in init and
// written to tmp_serv at the end, and set_service_pwds, written to tmp_init as the loop runs.
// gen_service_display has to run first, because it fills service_ports.
void serv_pass::gen_service_tasks(int n) {
    output_streams_t& o = output_streams;
    const bool family = platform_flags.cpu_5200_family != 0;
    // A simulation has no service processes, so it gets password tables for one task and the
    // identity strings, and none of the routines below.
    if (simulate_mode) {
        gen_password_tables(1);
        gen_identity_strings(true);
        return;
    }
    gen_display_task();
    // The record type of _g[] comes from the controller header, which the generated
    // header names itself so that every reader of tmp_hdr.h has it.
    emit(o.tmp_hdr, "#include \"serv.h\"\n");
    emit(o.tmp_hdr, "extern struct s_g _g[%d];\n", n);
    emit(o.tmp_serv, "struct s_g _g[%d];\n", n);
    emit(o.tmp_hdr, "extern void init_service(int restart);\n");
    std::string init = "void init_service(int restart) {\n   struct s_g * g_ptr;\n";
    gen_password_tables(n);
    gen_identity_strings(false);
    emit(o.tmp_ram, "int service_device0;\n");
    emit(o.tmp_hdr, "extern int service_device0;\n");

    FILE* pw = o.tmp_init;
    emit(o.tmp_hdr, "extern void set_service_pwds(void);\n");
    static const char* const head[] = {"\nvoid set_service_pwds(void)\n", "   {\n", "   Uint16 x;\n",
                                       "   char * px = (char *) &x;\n", "   char * ptr;\n", "   struct s_g * g_ptr;\n"};
    for (const char* l : head) emit(pw, "%s", l);
    if (family) {
        emit(o.tmp_hdr, "extern int NumServTasks;\n");
        emit(o.tmp_ram, "int NumServTasks=%d;\n", n);
    }
    // The settings are read once, before the loop, and not at all on the 5200 family, where a bad
    // password setting therefore does not end the run.
    unsigned defaults[6] = {};
    if (!family)
        for (int l = 0; l < 6; ++l) defaults[l] = default_password(k_password_levels[l].setting);

    for (int i = 0; i < n; ++i) {
        const service_port& port = service_ports[static_cast<size_t>(i)];
        init += format_text("   g_ptr = (struct s_g *)&_g[%d];\n", i);
        // serv_dev is a pointer, so the first port's number is copied into the variable
        // service_device0 to have an address. The other ports give the address of their own device
        // variable.
        if (i == 0) {
            init += format_text("   service_device0 = %s;\n", port.device.c_str());
            init += "   g_ptr->serv_dev = &service_device0;\n";
        } else {
            init += format_text("   g_ptr->serv_dev = &%s;\n", port.device.c_str());
        }
        init += format_text("   g_ptr->l_c = %s;\n", port.l_c.c_str());
        // On a restart the old service process is killed before serv_pid is overwritten below,
        // while its number is still known.
        init += "   if (restart == TRUE)\n      QXOS_KillProcess(g_ptr->serv_pid);\n";

        emit(pw, "   serv_ports_used[%d] = TRUE;\n", i);
        emit(pw, "   g_ptr = (struct s_g *)&_g[%d];\n", i);
        // The defaults sit inside this generated test, so passwords and identity strings already
        // stored are left alone unless the application is new.
        emit(pw, "   if (new_application_flag == TRUE)\n");
        emit(pw, "      {\n");
        if (!family)
            for (int l = 0; l < 6; ++l) write_password_default(pw, k_password_levels[l].table, i, defaults[l]);
        // The identity strings belong to the application and not to a port, so they are written
        // with the first task alone, and only when the Quillon start code was written.
        if (i == 0 && quillon_start_was_written()) {
            emit(pw, "      WriteNVString(ee_ConfigID,DFLT_CONFIG_ID,MAX_NV_ID_LEN);\n");
            // A usable control ID is a C literal, and its length for the call leaves out the two
            // quotes: "AB12" with its quotes has 6 characters and gives 4. Any other text falls
            // back to DFLT_CONTROL_ID.
            if (control_id_text.empty() || control_id_text == "\"\"" || control_id_text[0] != '"')
                emit(pw, "      WriteNVString(ee_ControlID,DFLT_CONTROL_ID,MAX_NV_ID_LEN);\n");
            else
                emit(pw, "      WriteNVString(ee_ControlID,%s,%d);\n", control_id_text.c_str(),
                     static_cast<int>(control_id_text.size()) - 2);
            for (int c = 1; c <= 4; ++c) emit(pw, "      WriteNVString(ee_Custom%d,\" \",MAX_NV_STR_LEN);\n", c);
        }
        emit(pw, "      }\n");

        init += format_text("   g_ptr->service_pwd = service_pwds[%d];\n", i);
        init += format_text("   g_ptr->debug_pwd   = debug_pwds[%d];\n", i);
        init += format_text("   g_ptr->config_pwd  = config_pwds[%d];\n", i);
        init += format_text("   g_ptr->fault_pwd   = fault_pwds[%d];\n", i);
        init += format_text("   g_ptr->act_corr_pwd= act_corr_pwds[%d];\n", i);
        init += format_text("   g_ptr->ee_dnld_pwd = ee_dnld_pwds[%d];\n", i);
        init += format_text("   g_ptr->service_number = %d;\n", i);
        // On the 5200 family the first task has its record and password pointers set by now, but
        // no process, process number or kill lines are written for it here.
        if (family && i == 0) continue;
        init += "   QXOS_ResumeProcess(g_ptr->serv_pid = \n";
        declare("extern QXOS_PROCESSID %s;\n", "QXOS_PROCESSID %s;\n", format_text("ServPid%d", i), o.tmp_ram);
        declare("extern QXOS_PROCESSID %s;\n", "QXOS_PROCESSID %s;\n", format_text("DisplayPid%d", i), o.tmp_ram);
        init += format_text("    ServPid%d = QXOS_CreateProcess((QXOS_PROCESS)do_service, SERV_STK2, prio_SERVICE,\n", i);
        init += format_text("          \"Service_%d\", (void *)g_ptr));\n", i);
        // The display process is created at the first start only. It survives a restart, which
        // replaces just the service process.
        init += "   if (restart != TRUE)\n";
        init += format_text(
            "      QXOS_ResumeProcess(DisplayPid%d=QXOS_CreateProcess((QXOS_PROCESS)do_update_values, UPDATE_STK2, \n", i);
        init += format_text("          prio_SERVICE, \"Display_%d\",\n", i);
        init += "          (void *)g_ptr));\n";
        // The generated shutdown code tests for 0 first, since a process number stays 0 until
        // init_service has created the process.
        emit(f_kill.f, "   if (ServPid%d != 0)\n", i);
        emit(f_kill.f, "      {\n");
        emit(f_kill.f, "      QXOS_KillProcess(ServPid%d);\n", i);
        emit(f_kill.f, "      }\n");
        emit(f_kill.f, "   if (DisplayPid%d != 0)\n", i);
        emit(f_kill.f, "      QXOS_KillProcess(DisplayPid%d);\n", i);
    }
    // serv_ports_used has five entries, and those beyond the tasks are cleared explicitly. With n
    // = 2 the entries 0 and 1 become TRUE and 2, 3 and 4 become FALSE.
    for (int i = n; i <= 4; ++i) emit(pw, "   serv_ports_used[%d] = FALSE;\n", i);
    emit(pw, "   }\n");
    emit(o.tmp_serv, "%s", init.c_str());
    emit(o.tmp_serv, "}\n \n");
}

// The identity rows of the system and of the application.
void serv_pass::gen_identity_rows() {
    if (!table_rows_wanted() || !(platform_flags.cpu_5200_family || simulate_mode)) return;
    // The row count is taken before the group's rows go in, because the heading is added after
    // them and has to point back at the first one.
    int first = dbug_var_rows();
    add_dbug_var_row('C', 'W', ' ', 0, "sys_control_name", "Product Name", ",", "");
    add_dbug_var_row('C', 'W', ' ', 0, "OSReleaseDate", "OSRelease Date", ",", "");
    add_dbug_var_row('C', 'W', ' ', 0, "OSVersionNumber", "OsVersion", ",", "");
    add_dbug_hdr_row(first, "_SYS_VARS", ",");
    first = dbug_var_rows();
    const struct {
        const char* prompt;
        const char* value;
    } app_rows[] = {{"App Name", "uvAppName[0]"},     {"App Build Date", "_uvMOEDATE[0]"}, {"CDR Date", "_CdrDate[0]"},
                    {"ConfigID", "ee_ConfigID[0]"},   {"ControlID", "ee_ControlID[0]"}, {"Custom1", "ee_Custom1[0]"},
                    {"Custom2", "ee_Custom2[0]"},     {"Custom3", "ee_Custom3[0]"},     {"Custom4", "ee_Custom4[0]"}};
    for (const auto& r : app_rows) add_dbug_var_row('C', 'W', ' ', 0, r.value, r.prompt, ",", "");
    // Names and dates are parallel lists. A name without a date still gets its date row, holding
    // an empty literal, so the rows stay in pairs and KEPfile1 goes with KEPfile1 Date.
    if (!kep_file_names.empty()) {
        add_dbug_var_row('I', 'W', ' ', 0, "num_kep_files", "KEP Program Count", ",", "");
        for (size_t i = 0; i < kep_file_names.size(); ++i) {
            const std::string name = quoted(c_string_body(kep_file_names[i]));
            const std::string date =
                quoted(c_string_body(i < kep_file_dates.size() ? kep_file_dates[i] : std::string()));
            add_dbug_var_row('C', 'F', ' ', 0, name.c_str(), format_text("KEPfile%d", static_cast<int>(i + 1)), ",", "");
            add_dbug_var_row('C', 'F', ' ', 0, date.c_str(), format_text("KEPfile%d Date", static_cast<int>(i + 1)), ",",
                             "");
        }
    }
    add_dbug_hdr_row(first, "_APP_VARS", ",");
}

// Decides which ports exist, and so how many tasks gen_service_tasks is to write, then writes the
// display routines for them. The block is claimed and the list reset even in a simulation, which
// writes nothing here.
void gen_service_display(block_rec* iface) {
    output_streams_t& o = output_streams;
    claim_block(iface);
    service_ports.assign(1, {"SERVICE_DEVICE", "2"});
    service_task_count = 1;
    if (simulate_mode) return;
    emit(o.tmp_ram, "int serv_ports_used[5];\n");
    emit(o.tmp_hdr, "extern int serv_ports_used[];\n");
    // When LL_BLK is missing or names no block in the tree, tunable_print and a
    // _check_service_print that clears it are written here.
    const bool ll_named = iface != nullptr && iface->fields.size() > fld::INTERFACE::LL_BLK &&
                          find_block(block_tree_root, unquoted(iface->fields[fld::INTERFACE::LL_BLK].value)) != nullptr;
    if (!ll_named) {
        emit(o.tmp_serv, "int tunable_print;\n");
        emit(o.tmp_serv, "void _check_service_print(void)\n   {\n   tunable_print = FALSE;\n   }\n");
        emit(o.tmp_hdr, "extern void _check_service_print(void);\n");
    }
    std::vector<field_rec>* ports = iface != nullptr && iface->fields.size() > fld::INTERFACE::RPT
                                        ? &iface->fields[fld::INTERFACE::RPT].instances
                                        : nullptr;
    // The entry at S_PORT_ decides for the whole list: without a producer there, the plain
    // routines are written and later entries are not looked at.
    if (ports == nullptr || ports->empty() || (*ports)[fld::INTERFACE::RPT_m::S_PORT_].producer == nullptr) {
        gen_service_display_plain();
        return;
    }
    // Entries without a producer are skipped, so task numbers follow the connected ports and not
    // their positions in the block. The vector and the counter must grow together.
    for (field_rec& p : *ports) {
        if (p.producer == nullptr) continue;
        service_ports.push_back({p.value, platform_flags.cpu_5200_family ? "2" : "20"});
        ++service_task_count;
    }
    gen_service_display_ports();
}

// Restores the same start state the two definitions give, so that a later run does not inherit
// ports from an earlier one.
void serv_pass::reset_service_tasks() {
    service_ports.assign(1, {"SERVICE_DEVICE", "2"});
    service_task_count = 1;
}
