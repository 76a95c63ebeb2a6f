#include "toolchain/build_driver.h"

#include <cctype>
#include <initializer_list>
#include <optional>
#include <string>

#include "core/access_locks.h"
#include "core/child_process.h"
#include "core/codegen.h"
#include "core/console.h"
#include "core/platform_flags.h"
#include "core/settings.h"
#include "core/staging.h"
#include "platform/host.h"
#include "service/blk_serv.h"
#include "sha256.h"

namespace {

// The pause before the first compile: 3000 ms, or the milliseconds (0 to 60000) of the
// setting CODER_BUILD_WAIT_MS. A setting that is no such number is named and ignored.
int build_wait_ms() {
    constexpr int k_default_ms = 3000;
    const std::optional<std::string> text = coder_setting("CODER_BUILD_WAIT_MS");
    if (!text) return k_default_ms;
    int ms = 0;
    bool ok = !text->empty() && text->size() <= 5;
    for (char c : *text) {
        if (c < '0' || c > '9') ok = false;
        if (ok) ms = ms * 10 + (c - '0');
    }
    if (!ok || ms > 60000) {
        con_error("CODER_BUILD_WAIT_MS is no number of milliseconds from 0 to 60000: waiting %d ms\n", k_default_ms);
        return k_default_ms;
    }
    return ms;
}
std::string path_under(const std::string& base, std::initializer_list<const char*> parts) {
    std::string p = base;
    for (const char* part : parts) p = host_path_join(p, part);
    return p;
}

// The path coder was started under; a bare program name (started through the
// search path) says nothing about the installation, so the program's own file is used.
std::string started_program_path() {
    if (program_path.find(host_path_separator()) != std::string::npos) return program_path;
    std::string self = host_program_path();
    return self.empty() ? program_path : self;
}

// A file name that cannot be taken for an option by the compiler.
std::string file_argument(const std::string& name) {
    if (!name.empty() && name[0] == '-') return std::string(".") + host_path_separator() + name;
    return name;
}

std::string lower_text(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The object that the compiler writes for `source` with -c: in the working
// directory, the source's file name with its extension replaced by ".o".
std::string object_of(const std::string& source) {
    const size_t slash = source.find_last_of("/\\");
    std::string base = slash == std::string::npos ? source : source.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    return base + ".o";
}

// The entries of the working directory that are `name` without regard to case: the
// tool chain finds a file so (the object lists are written for a case-blind host).
std::vector<std::string> entries_named(const std::string& name) {
    std::vector<std::string> found;
    const std::string want = lower_text(name);
    for (const std::string& entry : host_list_directory("."))
        if (lower_text(entry) == want && !host_is_directory(entry)) found.push_back(entry);
    return found;
}

// A step's output from an earlier run would pass for this run's: it goes first.
void remove_output(const std::string& name) {
    for (const std::string& entry : entries_named(name)) host_remove_file(entry);
}

bool output_written(const std::string& name) { return !entries_named(name).empty(); }

// The objects and archives the object list names that the build did not make are the
// application's own (ready user objects, model archives): where the build works in a
// folder of its own, each is linked in there under its name on disk.
void link_application_inputs() {
    const std::string app_dir = application_directory();
    if (host_current_directory() == app_dir) return;
    std::string list;
    if (!host_read_file("ld", list)) return;
    const std::vector<std::string> app_entries = host_list_directory(app_dir);
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(at, end - at);
        at = end + 1;
        while (!name.empty() && static_cast<unsigned char>(name.back()) <= 32) name.pop_back();
        if (name.empty() || name.find(host_path_separator()) != std::string::npos || output_written(name)) continue;
        for (const std::string& entry : app_entries)
            if (lower_text(entry) == lower_text(name) && !host_is_directory(host_path_join(app_dir, entry)))
                host_make_symlink(host_path_join(app_dir, entry), entry);
    }
}

// Compiles a generated file; a compiler that ends with 0 but writes no object fails
// the build with 2.
bool compile_generated(const std::vector<std::string>& options, const std::string& name, int& code) {
    const std::string object = object_of(name);
    remove_output(object);
    if (!compile_one_file(options, name, code)) return false;
    if (output_written(object)) return true;
    code = print_cancel_build(format_text("Error compiling %s: the compiler wrote no %s", name.c_str(), object.c_str()), 2);
    return false;
}

struct tool_paths {
    std::string root;
    std::string compiler_dir;
    std::string ccppc;
};
}  // namespace

int build_target_app(const std::string& app_name) {
    con_printf("\n");
    con_printf("Building the generated application for VxWorks Version 6.8 Workbench.\n");
    con_printf("  Using the GNU Compiler for the ORVANT_II\n");

    const std::string program_dir = cut_path(started_program_path(), 1);
    tool_paths tp;
    tp.root = cut_path(program_dir, 2);
    system_files_dir = path_under(tp.root, {"System", "100"});
    tp.compiler_dir = path_under(tp.root, {"Compiler", "GNU4.1.2"});
    tp.ccppc = host_path_join(tp.compiler_dir, "ccppc");
    const std::string& sys = system_files_dir;
    con_printf("   Using SystemFiles from: %s\n\n", sys.c_str());

    const std::string objs = std::string("Objs") + host_path_separator();
    host_make_directory("Objs");
    delete_files(objs, "tmp_*.*");
    for (const std::string& entry : user_c_files)
        delete_files(objs, literal_pattern(entry.substr(0, entry.find('.')) + ".obj"));
    delete_files(objs, "*.idb");
    delete_files(std::string(".") + host_path_separator(), literal_pattern(app_name + ".out"));

    run_command({"setEnviro.bat"}, true);

    if (!windows_version_ok()) host_os_unsupported = 1;

    con_printf("==> Compiling the generated application with optimizer\n");
    const std::vector<std::string> options = {
        tp.ccppc,
        "-DCODER_COMPILE",
        "-DCPU=PPC603",
        "-mstrict-align",
        "-D_WRS_HARDWARE_FP",
        "-fno-gcse",
        "-fno-builtin",
        "-fstrength-reduce",
        "-O1",
        "-mlongcall",
        "-MD",
        "-MP",
        "-Wall",
        "-Wno-unused",
        "-Wno-comment",
        "-I.",
        "-I" + sys,
        "-I" + path_under(sys, {"OrvantII"}),
        "-I" + path_under(sys, {"h68"}),
        "-I" + path_under(sys, {"h68", "wrn", "coreip"}),
        "-DTOOL_FAMILY=gnu",
        "-DTOOL=gnu",
        "-c",
        "-D_WRS_KERNEL",
        "-B" + tp.compiler_dir,
    };
    const std::string cflags = format_text(
        "\"%s\" -DCODER_COMPILE -DCPU=PPC603 -mstrict-align -D_WRS_HARDWARE_FP -fno-gcse -fno-builtin "
        "-fstrength-reduce -O1 -mlongcall -MD -MP -Wall -Wno-unused -Wno-comment -I. -I\"%s\" -I\"%s\" -I\"%s\" "
        "-I\"%s\" -DTOOL_FAMILY=gnu -DTOOL=gnu -c -D_WRS_KERNEL -B\"%s\" ",
        tp.ccppc.c_str(), sys.c_str(), path_under(sys, {"OrvantII"}).c_str(), path_under(sys, {"h68"}).c_str(),
        path_under(sys, {"h68", "wrn", "coreip"}).c_str(), tp.compiler_dir.c_str());
    if (!host_set_env("CFLAGS", cflags)) {
        con_error("Error setting environment variable CL\n");
        con_error("Cancelling build\n");
        return 1;
    }

    host_sleep_ms(build_wait_ms());

    // The numbered block files that the code writer opened beyond tmp_blk.c.
    const int blk_file_count = codegen_pos.block_file;
    int code = 0;
    if (!compile_generated(options, "tmp_blk.c", code)) return code;
    if (blk_file_count >= 20) {
        con_error("Error more than tmp_blk19 is not implemented\n");
        return 1;
    }
    for (int n = 1; n <= blk_file_count; ++n)
        if (!compile_generated(options, format_text("%s%d.c", "tmp_blk", n), code)) return code;
    for (const char* name : {"tmp_ee.c", "tmp_init.c", "tmp_ram.c", "tmp_rt.c", "tmp_rt_v.c", "tmp_rtx.c",
                             "tmp_serv.c", "tmp_qxsp.c"})
        if (!compile_generated(options, name, code)) return code;
    // The object list names TMP_ser1.o once the service tables overflow into
    // tmp_ser1.c; the link needs that object too.
    if (ser1_table_count >= 1 && !compile_generated(options, "tmp_ser1.c", code)) return code;

    // User C files: each name once, in table order; only C sources (".C" or ".c")
    // are compiled, as C (the compiler takes a lower-case ".c" for C).
    const std::vector<unsigned char> repeat = user_file_repeats();
    for (size_t i = 0; i < user_c_files.size(); ++i) {
        std::string& name = user_c_files[i];
        if (repeat[i] || !is_user_c_source(name)) {
            con_printf("File %s:  already compiled.\n", name.c_str());
            continue;
        }
        con_printf("Compiling  - C_FUNCTION file - %s -\n", name.c_str());
        name = lower_text(name);
        const std::string object = object_of(name);
        remove_output(object);
        std::vector<std::string> argv = options;
        // The source is the application's; its object is the build's.
        argv.push_back(file_argument(application_file(name)));
        int rc = run_command(argv, true);
        if (rc != 0) {
            con_error("Error compiling %s: %d;Cancelling build\n", name.c_str(), rc);
            return 2;
        }
        if (!output_written(object)) {
            con_error("Error compiling %s: the compiler wrote no %s;Cancelling build\n", name.c_str(), object.c_str());
            return 2;
        }
    }

    host_unset_env("CFLAGS");

    con_printf("==> Linking the application executable: %s.out\n", app_name.c_str());
    const std::string b_option = "-B" + tp.compiler_dir;
    link_application_inputs();
    remove_output("partialImage.o");
    if (run_command({tp.ccppc, "-r", "-nostdlib", "-Wl,-X", "-Wl,@ld", b_option, host_path_join(sys, "OrvantII5200.a"),
                     "-o", "partialImage.o"},
                    true) != 0) {
        con_error("Error Making partialImage.o");
        return 2;
    }
    if (!output_written("partialImage.o")) {
        con_error("Error Making partialImage.o: the linker wrote no partialImage.o\n");
        return 2;
    }
    const std::string module = app_name + ".out";
    // The module is written among the run's other files, and put in place after them.
    const std::string module_path = output_path(module);
    put_in_place_last(module);
    if (run_command({tp.ccppc, "-nostdlib", "-r", "-Wl,-X", b_option, "partialImage.o",
                     path_under(sys, {"OrvantII", "ctdt.o"}), "-o", file_argument(module_path)},
                    true) != 0) {
        con_error("Error Making CoderGen.out");
        return 2;
    }
    // The module is named exactly as written (it was removed before the build).
    if (!host_file_exists(module_path) || host_is_directory(module_path)) {
        con_error("Error Making CoderGen.out: the linker wrote no %s\n", module.c_str());
        return 2;
    }
    // Its SHA-256 beside it, in sha256sum's form: the host controller runs only the bytes
    // that coder linked. The digest goes into place after the module, so that a set that
    // is half in place has no module that runs.
    const std::string digest = module + ".sha256";
    std::string bytes;
    if (!host_read_file(module_path, bytes) ||
        !host_write_file_synced(output_path(digest), sha256::line(bytes, module.substr(module.find_last_of('/') + 1)))) {
        con_error("Error Making CoderGen.out: cannot write its digest %s\n", digest.c_str());
        return 2;
    }
    put_in_place_last(digest);

    const std::string cwd = application_directory();
    con_printf("====================================================\n");
    con_printf("Successful build of application \"%s\"\n", app_name.c_str());
    con_printf("  %s%c%s.out:  VxWorks download program.\n", cwd.c_str(), host_path_separator(), app_name.c_str());
    return 0;
}
