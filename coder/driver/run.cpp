#include "driver/run.h"

#include "blocks/blk_tolvane_manager.h"
#include "blocks/blk_usercode.h"
#include "driver/assembly.h"
#include "core/blocktree.h"
#include "simlib/sim_lib.h"
#include "toolchain/build_driver.h"
#include "core/codegen.h"
#include "core/codeutil.h"
#include "comm/blk_sio.h"
#include "comm/blk_network.h"
#include "comm/blk_lon.h"
#include "core/console.h"
#include "generators.h"
#include "core/outfiles.h"
#include "core/passes.h"
#include "platform/host.h"
#include "core/platform_flags.h"
#include "qxspl/qxspl.h"
#include "core/rategroups.h"
#include "core/reader.h"
#include "core/realconst.h"
#include "service/blk_serv.h"
#include "template_lib.h"

namespace {
constexpr size_t k_base_name_max = 259;

void initialize() {
    make_run_date_time(run_date_text, run_time_text);
    con_printf("\n");
    con_printf("KEP Programmer Version %s Translation: %s   %s\n", coder_version_text.c_str(), run_date_text.c_str(),
               run_time_text.c_str());
    con_printf("\n");
    qxspl_compiled = 0;
    reset_lon_config();
}

void check_template_library() {
    if (g_template_library.version != system_revision) {
        con_error("\n");
        con_error("\n");
        con_error("\n");
        con_error(">>>>>>>>>>>>>>>>>>  Revision Mismatch  <<<<<<<<<<<<<<<<<<\n");
        con_error("System Revision = %2.2lf\n", system_revision);
        con_error("Template Version found = %2.2lf\n", g_template_library.version);
        coder_exit(2);
    }
}

void read_base_name(int argc, char** argv) {
    if (argc < 2) {
        con_printf("\nEnter basename of UST Application file > ");
        std::string line;
        host_read_line(line);
        app_base_name = line.substr(0, k_base_name_max);
        return;
    }
    std::string arg = argv[1];
    if (arg.size() > k_base_name_max) {
        con_error("\n\n\n\n\n\n");
        con_error("ERROR:  Parameter too long!\n");
        con_error("\n\n\n\n\n\n");
        coder_exit(2);
    }
    app_base_name = arg;
}

void read_switches(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "AUTORUN") {
            autorun_mode = 1;
        } else if (arg.compare(0, 9, "RMS_DATE=") == 0) {
            rms_date_given = true;
            rms_date_text = arg.substr(9);
        } else if (arg == "SIMULATE") {
            simulate_mode = 1;
        } else if (arg == "VxDbug") {
            con_error("\n\n\n\n\n\n");
            con_error("ERROR:  Do not use the \"code for VxDebug\" option.  This option is\n");
            con_error("        for in-house use only.  Please run the coder again using the \n");
            con_error("        \"code for control\" option.\n");
            con_error("\n\n\n\n\n\n");
            coder_exit(2);
        } else {
            // Ignored, as the command line's rules say; a misspelled switch (SIMULTE)
            // would otherwise build what was not asked for without a word.
            con_error("WARNING:  The switch %s is not known and is ignored; the switches are AUTORUN, "
                      "RMS_DATE=<text> and SIMULATE.\n",
                      arg.c_str());
        }
    }
}

void choose_platform_name() {
    if (platform_flags.orvant_ii_platform) {
        platform_name = "Orvant II";
        emit(output_streams.tmp_init, "struct init_modules init_mods[1], init_modsB[1], init_modsC[1];\n");
    } else if (simulate_mode) {
        platform_name = "Kelvar Control";
    } else if (platform_flags.cpu_kind == 2) {
        platform_name = "Calvex";
    } else {
        platform_name = "Rasken";
    }
}

void print_usage() {
    con_printf("Usage: coder [<base name> [switches...]]\n");
    con_printf("Reads <base name>.CDR from the current directory, writes the generated files beside it\n");
    con_printf("and builds <base name>.out (or, with SIMULATE, the simulation library).\n");
    con_printf("Switches:\n");
    con_printf("  AUTORUN          never wait for the user; a prompt that would wait ends the run (exit code 4)\n");
    con_printf("  RMS_DATE=<text>  with AUTORUN, the text replaces the run's time stamp\n");
    con_printf("  SIMULATE         build the simulation library instead of the download module\n");
    con_printf("  -h, --help       print this text and exit\n");
}

// A base name that begins with '-' is an option, never an application: -h and --help
// print the usage and end the run with 0, any other is refused with the usage.
void handle_options() {
    if (app_base_name.empty() || app_base_name[0] != '-') return;
    if (app_base_name == "-h" || app_base_name == "--help") {
        print_usage();
        host_exit(0);
    }
    con_error("\nERROR:  Unknown option %s\n\n", app_base_name.c_str());
    print_usage();
    coder_exit(2);
}

block_rec* first_block_of_type(const char* type) {
    int found = 0;
    return find_block_of_type(block_tree_root, type, found);
}
}  // namespace

void log_pass(const char* pass) { emit(output_streams.working, "\nCalled %s()\n", pass); }

void coder_main(int argc, char** argv) {
    // Steps 1 to 9: start of the run.
    check_template_library();
    read_base_name(argc, argv);
    read_switches(argc, argv);
    program_path = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    // The build works in the run's folder: a relative path it was started under would
    // name no installed tree there.
    if (program_path.find(host_path_separator()) != std::string::npos && program_path[0] != host_path_separator())
        program_path = host_path_join(host_current_directory(), program_path);
    coder_version_text = format_text("%1.2f-%s", system_revision, coder_build_suffix);

    app_base_name = trim_right(trim_left(app_base_name));
    handle_options();
    con_printf("\nApplication file is \"%s\" \n", app_base_name.c_str());
    size_t dot = app_base_name.rfind('.');
    if (dot != std::string::npos) app_base_name.resize(dot);

    // Every file of the run is written, compiled and linked in a folder of the run's own;
    // the whole set replaces the previous build's only once the module is linked.
    begin_output_staging();
    if (!open_files()) {
        con_error("Error in Opening Output Files... Aborting\n\n");
        coder_exit(2);
    }
    FILE* w = output_streams.working;
    emit(w, "This file is for information only.\n");
    emit(w, "It will tell the Development Group where\n");
    emit(w, "the CODER crashed or will tell the Applications\n");
    emit(w, "Group which block was being worked on when a divide\n");
    emit(w, "by zero or what ever was encountered.\n");
    log_pass("initialize");
    initialize();

    const std::string cdr_name = app_base_name + ".CDR";
    con_printf("Reading Application file ....");
    block_tree_root = nullptr;
    log_pass("readust");
    int fatal = 0;
    readust(cdr_name, &block_tree_root, &g_template_library, fatal);
    if (fatal) {
        con_error("\n");
        con_error("Fatal error during load of UST file %s\n", cdr_name.c_str());
        coder_exit(2);
    }
    con_printf("\n");
    con_printf("End of UST file %s encountered.\n", cdr_name.c_str());
    // The files the application names, before any pass writes a line of code: a missing
    // one would be found only by the compiler, without its block.
    check_user_files(block_tree_root);

    // Steps 10 to 29: passes over the application.
    base_tick_ms = 5.0;
    gen_all_file_headers();
    if (simulate_mode) {
        for (FILE* f : {output_streams.tmp_rt_v, output_streams.tmp_rtx}) {
            emit(f, "#ifndef SIMULATION\n");
            emit(f, "   #define SIMULATION\n");
            emit(f, "#endif\n");
        }
    }
    init_port_structure();
    choose_platform_name();
    if (!simulate_mode)
        emit(output_streams.tmp_rt_v, "INTEGER tmrSectionStart __attribute__ ((section (\"tmrSection\"))) =0;\n");
    emit(output_streams.tmp_ram, "const char sys_control_name[] = \"%s\";\n", platform_name.c_str());

    run_prepasses_before_rate_lists();

    log_pass("build_rglists");
    build_rglists();
    check_value_names();
    // From here on a failed run leaves its log of the passes and its info listing (the
    // loops of the execution order) for the user; every other file stays as it was.
    keep_on_failure({"working", "info"});
    log_pass("setup_exec_order");
    setup_exec_order();

    log_pass("process_sys_info");
    process_sys_info(find_block(block_tree_root, "_MASTER._SYS_INFO"),
                     autorun_mode && rms_date_given ? rms_date_text.c_str() : nullptr);

    open_first_section_streams();

    log_pass("init_qxspl_blk_mem");
    init_qxspl_blk_mem();
    reset_cross_rate_table();
    process_manager_blocks();
    log_pass("do_rgexec_output_dcl");
    do_rgexec_output_dcl();

    ll_values_present = first_block_of_type("LL_VALUES") != nullptr ? 1 : 0;
    run_prepasses_before_memory();

    log_pass("block_memallocation");
    block_memallocation();

    gen_service_display(first_block_of_type("INTERFACE"));

    open_second_section_streams_and_glue();

    log_pass("block_codegen");
    emit(output_streams.working, "\n");
    block_codegen(0);

    finish_glue_sections();

    log_pass("init_application_system");
    init_application_system();
    append_remaining_sections();

    log_pass("build_devtab_array");
    build_devtab_array();
    gen_realconstant_defines(output_streams.tmp_hdr);
    log_pass("dump_blocks");
    dump_blocks();

    write_linker_files();
    if (!simulate_mode)
        emit(output_streams.tmp_rt_v, "INTEGER tmrSectionEnd __attribute__ ((section (\"tmrSection\"))) =0;\n");

    // Steps 30 to 36: end of the run.
    print_statistics();
    if (simulate_mode) gen_sim_dll_exports();
    log_pass("close_files");
    finish_lon_config();
    close_files();

    const std::string app_name = cdr_name.substr(0, cdr_name.find('.'));
    log_pass("real-time-Network");
    if (!simulate_mode) scan_cpu_blocks();
    // Every generating pass has run: a block that none of them took has no code.
    report_unclaimed_blocks();
    con_printf("\n");
    con_printf("%s program is completed.\n", "KEP Vorev ");

    // A module with blocks that no generator wrote must not be built.
    if (unrecognized_block_count > 0) coder_exit(2);
    // The previous module and its digest go first when the new set is put in place.
    remove_output_file(app_name + (simulate_mode ? ".exe" : ".out"));
    if (!simulate_mode) remove_output_file(app_name + ".out.sha256");
    if (!enter_build_folder()) coder_exit(k_exit_build_failed);
    int built = 0;
    if (simulate_mode) {
        con_printf("Compiling into a DLL for Simulate Mode\n");
        built = build_sim_dll(app_name);
    } else {
        built = build_target_app(app_name);
    }
    // The build's own results (the compiler's exit code among them) would overlap the
    // codes of the command line: a failed build ends the run with a code of its own,
    // and leaves the previous build as it was.
    if (built != 0 || !commit_output_staging()) coder_exit(k_exit_build_failed);
    coder_exit(0);
}
