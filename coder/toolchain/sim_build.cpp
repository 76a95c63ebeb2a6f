// Build of the simulation library: its project file and build scripts, and the build
// with the host tool chain of the simulation-files directory.
#include <initializer_list>
#include <string>
#include <vector>

#include "blocks/blk_usercode.h"
#include "toolchain/build_driver.h"
#include "core/child_process.h"
#include "core/codegen.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/sections.h"
#include "core/settings.h"
#include "core/staging.h"
#include "platform/host.h"
#include "service/blk_serv.h"

namespace {
// Builds the simulation DLL from C and C++ sources that code generation has already written. The
// run clears old output, looks for the host build tool, writes a Visual Studio project and a batch
// file, and then runs the host tool on the same inputs. The project and the tool's argument list
// are filled side by side, so a new source or library normally has to go into both. The block file
// count, service table count, user files and models come from shared state that must be final
// before the build starts.
void lines(FILE* out, std::initializer_list<const char*> texts) {
    for (const char* t : texts) emit(out, "%s", t);
}

// A name without a separator, as when the shell found the program through its search path, says
// nothing of the directory, so the host is asked for the full path. If the host has no answer, the
// bare name is returned. The build derives the simulation directory from this result.
std::string started_program_path() {
    if (program_path.find(host_path_separator()) != std::string::npos) return program_path;
    std::string self = host_program_path();
    return self.empty() ? program_path : self;
}

// The script that tells whether the newest supported project tool set is installed;
// kept for a host that builds the project itself.
bool write_vs_detect_bat() {
    FILE* f = nullptr;
    if (!create_output_file(&f, "IsVS2017Installed.bat")) return false;
    // The texts are written through "%s", so "%%i" reaches the script with both percent signs, as
    // a batch file needs. With colon and blank as delimiters, a line "installationPath: C:\VS"
    // splits into %%i = installationPath and %%j = C:\VS. The script exits with 0 only when both
    // MSBuild.exe and vsdevcmd.bat are found, otherwise with -1.
    lines(f, {"@echo off\n",
              "if NOT exist \"%ProgramFiles(x86)%\\Microsoft Visual Studio\\Installer\\vswhere.exe\" (\n",
              "   EXIT /B -1\n", "   )\n", "set InstallDir=\n",
              "for /f \"usebackq tokens=1* delims=: \" %%i in (`\"%ProgramFiles(x86)%\\Microsoft Visual "
              "Studio\\Installer\\vswhere\" -version [15^,16^] -requires Microsoft.Component.MSBuild`) do (\n",
              "   if /i \"%%i\"==\"installationPath\" set InstallDir=%%j\n", ")\n",
              "if exist \"%InstallDir%\\MSBuild\\15.0\\Bin\\MSBuild.exe\" (\n",
              "   for /f \"usebackq tokens=*\" %%i in (`\"%ProgramFiles(x86)%\\Microsoft Visual "
              "Studio\\Installer\\vswhere\" -version [15^,16^] -products * -requires "
              "Microsoft.VisualStudio.Component.VC.Tools.x86.x64 -property installationPath`) do (\n",
              "      set InstallDir=%%i\n", "   )\n", "   if exist \"%InstallDir%\\Common7\\Tools\\vsdevcmd.bat\" (\n",
              "      EXIT /B 0\n", "   )\n", ")\n", "EXIT /B -1\n"});
    close_stream(&f);
    return true;
}

// The host tool chain in place of the Windows project build: the build tool of the
// simulation-files directory. Its project tool set is that of the newest version (15).
int find_host_toolchain(const std::string& sim_dir, std::string& tool) {
    // The result is not checked, because nothing in this build runs the script; failing to write
    // it does not stop the search.
    write_vs_detect_bat();
    tool = host_path_join(sim_dir, "simbuild");
    // Both the tool and the library that every link names must be present. The tool path is set
    // even when the search fails, so the caller has to test for -1 before using it.
    if (host_file_exists(tool) && host_file_exists(host_path_join(sim_dir, "sim_op.lib"))) {
        con_printf("Using the host C and C++ compilers.\n");
        return 15;
    }
    con_error("\n\n\n\nCan't find Visual Studio C++ 2010/2012/2013/2015/2017.");
    con_error("\nIf you have Windows 7 or above, it is suggested to download the free Express 2015 for Windows Desktop.\n");
    con_error("If you have Windows XP, it is suggested to download the free Visual C++ 2010 Express.");
    return -1;
}

}  // namespace

// Returns 0 on success, 1 when no tool chain is found or there are too many block files, and 2
// when the tool fails or leaves no library. A project or batch file that cannot be created ends
// the run through coder_exit(2) instead.
int build_sim_dll(const std::string& app_name) {
    const char* app = app_name.c_str();
    con_printf("\n");
    con_printf("Building the generated application for Simulation\n");
    const std::string root = cut_path(cut_path(started_program_path(), 1), 2);
    const std::string sim_dir = host_path_join(host_path_join(root, "Simulation"), "100");
    con_printf("    Using SystemFiles from: %s\n", sim_dir.c_str());

    // One directory for the objects and the library: the Windows host's "Debug" and
    // "debug" are one name.
    const std::string out_dir = "debug";
    const std::string out_prefix = out_dir + host_path_separator();
    host_make_directory(out_dir);
    delete_files(out_prefix, "tmp_*.*");
    delete_files(out_prefix, "*.pdb");
    // The std::string around "." is needed: a plain literal plus a separator character would be
    // pointer arithmetic, not concatenation.
    delete_files(std::string(".") + host_path_separator(), "*.pdb");
    const std::string objs = std::string("Objs") + host_path_separator();
    for (const std::string& entry : user_c_files)
        delete_files(objs, literal_pattern(entry.substr(0, entry.find('.')) + ".obj"));
    delete_files(out_prefix, "*.idb");
    delete_files(std::string(".") + host_path_separator(), literal_pattern(format_text("%s.exe", app)));
    delete_files(std::string(".") + host_path_separator(), literal_pattern(format_text("%s.rtss", app)));

    std::string tool;
    const int code = find_host_toolchain(sim_dir, tool);
    // By now the old output is already deleted, but no project has been started, so this return
    // leaves no stream open.
    if (code == -1) return 1;

    const std::string project_name = format_text("%s.vcxproj", app);
    FILE* project = nullptr;
    if (!create_output_file(&project, project_name)) {
        con_error("ERROR: Creating %s\n", project_name.c_str());
        // The code below uses the project stream without another test, so it relies on coder_exit
        // not returning.
        coder_exit(2);
    }
    // Four sections are used because the parts are not produced in file order. The user file loop
    // below adds compile items to one section and link dependencies to another, earlier one. They
    // are joined only when all of them are complete.
    section_stream f_begin, f_after_extra_link, f_compile_all, f_end_t;
    open_section(f_begin, "Error In Open Tmpfile f_begin");
    open_section(f_after_extra_link, "Error In Open Tmpfile f_after_extra_link");
    open_section(f_compile_all, "Error In Open Tmpfile f_compile_all");
    open_section(f_end_t, "Error In Open Tmpfile f_end_t");

    FILE* b = f_begin.f;
    emit(b, "<Project DefaultTargets=\"Build\" ToolsVersion=\"15.0\" "
            "xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n");
    lines(b, {"  <ItemGroup>\n", "    <ProjectConfiguration Include=\"Debug|Win32\">\n",
              "      <Configuration>Debug</Configuration>\n", "      <Platform>Win32</Platform>\n",
              "    </ProjectConfiguration>\n", "  </ItemGroup>\n",
              "  <Import Project=\"$(VCTargetsPath)\\Microsoft.Cpp.Default.props\" />\n",
              "  <PropertyGroup Label=\"Configuration\">\n", "    <ConfigurationType>DynamicLibrary</ConfigurationType>\n",
              "    <UseDebugLibraries>true</UseDebugLibraries>\n", "    <PlatformToolset>v141</PlatformToolset>\n",
              "  </PropertyGroup>\n", "  <Import Project=\"$(VCTargetsPath)\\Microsoft.Cpp.props\" />\n",
              "  <PropertyGroup Condition=\"'$(Configuration)|$(Platform)'=='Debug|Win32'\">\n",
              "    <GenerateManifest>false</GenerateManifest>\n", "    <LinkIncremental>false</LinkIncremental>\n",
              "  </PropertyGroup>\n", "  <ItemDefinitionGroup>\n", "    <ClCompile>\n",
              "      <WarningLevel>TurnOffAllWarnings</WarningLevel>\n", "      <Optimization>Disabled</Optimization>\n",
              "      <PreprocessorDefinitions>WIN32;_DEBUG;_WINDOWS;_USRDLL;KELVAR;VS2017;SIMULATION</PreprocessorDefinitions>\n"});
    emit(b, "      <AdditionalIncludeDirectories>\"%s\"</AdditionalIncludeDirectories>\n", sim_dir.c_str());
    // This section ends inside the open Link element. That lets the loops over user objects and
    // models append further dependency entries to it later.
    lines(b, {"      <DebugInformationFormat>ProgramDatabase</DebugInformationFormat>\n",
              "      <RuntimeLibrary>MultiThreadedDebug</RuntimeLibrary>\n",
              "      <EnableEnhancedInstructionSet>NoExtensions</EnableEnhancedInstructionSet>\n",
              "      <PrecompiledHeaderOutputFile>tmp_hdr.pch</PrecompiledHeaderOutputFile>\n",
              "      <ExceptionHandling>false</ExceptionHandling>\n", "      <BasicRuntimeChecks>Default</BasicRuntimeChecks>\n",
              "    </ClCompile>\n", "    <Link>\n", "      <SubSystem>Windows</SubSystem>\n",
              "      <GenerateDebugInformation>true</GenerateDebugInformation>\n",
              "      <AdditionalDependencies>\"sim_op.lib\";legacy_stdio_definitions.lib;</AdditionalDependencies>\n"});

    FILE* l = f_after_extra_link.f;
    // In MSBuild, %(AdditionalDependencies) stands for the value collected so far, so this entry
    // extends the list instead of replacing it. The entry with sim_op.lib lacks it and starts the
    // list.
    lines(l, {"      <AdditionalDependencies>Dbghelp.lib;user32.lib;gdi32.lib;wsock32.lib;winmm.lib;ws2_32.lib;%(AdditionalDependencies)</AdditionalDependencies>\n"});
    // Here the text is a format, so a percent sign meant for the project file is doubled; texts
    // given to lines() are not.
    emit(l, "      <AdditionalLibraryDirectories>\"%s\";%%(AdditionalLibraryDirectories)</AdditionalLibraryDirectories>\n",
         sim_dir.c_str());
    emit(l, "      <MapFileName>%s.map</MapFileName>\n", app);
    lines(l, {"      <GenerateMapFile>true</GenerateMapFile>\n", "      <EnableUAC>false</EnableUAC>\n",
              "      <OptimizeReferences>false</OptimizeReferences>\n", "      <EnableCOMDATFolding>false</EnableCOMDATFolding>\n",
              "      <BaseAddress>0x30000000</BaseAddress>\n"});
    emit(l, "      <ImportLibrary>%s.lib</ImportLibrary>\n", app);
    emit(l, "      <ProgramDatabaseFile>%s.pdb</ProgramDatabaseFile>\n", app);
    // Must name the same place as the library path handed to the host tool, debug plus the
    // application name.
    emit(l, "      <OutputFile>debug\\%s.dll</OutputFile>\n", app);
    // The ItemGroup opened here takes the compile items of the next section and is closed by the
    // last one.
    lines(l, {"      <TargetMachine>NotSet</TargetMachine>\n", "    </Link>\n", "  </ItemDefinitionGroup>\n", "  <ItemGroup>\n"});

    // The sources in compile order, and the libraries of the link.
    std::vector<std::string> sources = {"tmp_blk.c"};
    std::vector<std::string> libraries = {"sim_op.lib"};
    FILE* c = f_compile_all.f;
    emit(c, "    <ClCompile Include=\"tmp_blk.c\" />\n");
    const int blk_file_count = codegen_pos.block_file;
    // The count leaves out tmp_blk.c, so a count of 2 means tmp_blk.c, tmp_blk1.c and tmp_blk2.c.
    // The highest accepted is 19. On refusal the sections still go through append_and_remove, so
    // that they are disposed of.
    if (blk_file_count >= 20) {
        con_error("Error more than tmp_blk19 is not implemented\n");
        for (section_stream* s : {&f_begin, &f_after_extra_link, &f_compile_all, &f_end_t}) append_and_remove(project, *s);
        close_stream(&project);
        return 1;
    }
    for (int n = 1; n <= blk_file_count; ++n) {
        emit(c, "    <ClCompile Include=\"tmp_blk%d.c\" />\n", n);
        sources.push_back(format_text("tmp_blk%d.c", n));
    }
    for (const char* name : {"tmp_ee.c", "tmp_init.c", "tmp_ram.c", "tmp_rt.c", "tmp_rt_v.c", "tmp_rtx.c", "tmp_serv.c",
                             "tmp_qxsp.c", "tmp_sim.cpp", "tmp_copy.cpp"}) {
        emit(c, "    <ClCompile Include=\"%s\" />\n", name);
        sources.push_back(name);
    }
    // The entry points that every simulation library has, from the simulation files.
    const std::string fixed_exports = host_path_join(sim_dir, "sim_exports.cpp");
    emit(c, "    <ClCompile Include=\"%s\" />\n", fixed_exports.c_str());
    sources.push_back(fixed_exports);
    // The service tables that overflow into tmp_ser1.c are part of the program.
    if (ser1_table_count >= 1) sources.push_back("tmp_ser1.c");

    // User files, each once (names are case-blind): a source (".C" or ".c") is
    // compiled as C, any other name is a ready object.
    const std::vector<unsigned char> repeat = user_file_repeats();
    for (size_t i = 0; i < user_c_files.size(); ++i) {
        if (repeat[i]) continue;
        const std::string& name = user_c_files[i];
        // The user's files are the application's; the build's own files are its folder's.
        if (is_user_c_source(name)) {
            emit(c, "    <ClCompile Include=\"%s\" />\n", name.c_str());
            sources.push_back(application_file(name));
        } else {
            const std::string obj = name.substr(0, name.find('.'));
            // Goes to the first section, whose Link element is still open, not to the compile
            // items.
            emit(b, "      <AdditionalDependencies>%s.obj;%%(AdditionalDependencies)</AdditionalDependencies>\n", obj.c_str());
            libraries.push_back(application_file(obj + ".obj"));
        }
    }
    for (const matlab_model& m : matlab_models) {
        emit(b, "      <AdditionalDependencies>%s.lib;%%(AdditionalDependencies)</AdditionalDependencies>\n", m.name.c_str());
        libraries.push_back(application_file(m.name + ".lib"));
    }
    lines(f_end_t.f, {"  </ItemGroup>\n", "  <Import Project=\"$(VCTargetsPath)\\Microsoft.Cpp.targets\" />\n", "</Project>\n"});
    // The order of this list is the order of the project file, and nothing may be written to a
    // section after it.
    for (section_stream* s : {&f_begin, &f_after_extra_link, &f_compile_all, &f_end_t}) append_and_remove(project, *s);
    close_stream(&project);

    FILE* bat = nullptr;
    if (!create_output_file(&bat, "build_dll.bat")) {
        con_error("ERROR: Creating build_dll.bat\n");
        coder_exit(2);
    }
    lines(bat, {"@echo off\n", "set InstallDir =\n",
                "for /f \"usebackq tokens=1* delims=: \" %%i in (`\"%ProgramFiles(x86)%\\Microsoft Visual "
                "Studio\\Installer\\vswhere\" -version [15^,16^] -requires Microsoft.Component.MSBuild`) do (\n",
                "   if /i \"%%i\"==\"installationPath\" set InstallDir=%%j\n", ")\n"});
    // The batch file is only written, not run; the library comes from the command below.
    emit(bat, "call \"%%InstallDir%%\\MSBuild\\15.0\\Bin\\msbuild.exe\" /verbosity:m %s.vcxproj /t:Build\n", app);
    close_stream(&bat);

    // The project's build on this host: the host tool chain, as an argument vector.
    const std::string library = out_prefix + app_name + ".dll";
    put_in_place_last(library);
    // The tool expects its output first, then the sources, then a "-l" before each library:
    // simbuild debug/app.dll tmp_blk.c ... -l sim_op.lib.
    std::vector<std::string> argv = {tool, library};
    argv.insert(argv.end(), sources.begin(), sources.end());
    for (const std::string& lib : libraries) {
        argv.push_back("-l");
        argv.push_back(lib);
    }
    if (run_command(argv, true) != 0) {
        con_error("Error with build_dll\n");
        return 2;
    }
    // A build that reports success without its library has failed.
    if (!host_file_exists(library) || host_is_directory(library)) {
        con_error("Error with build_dll: no library %s was written\n", library.c_str());
        return 2;
    }
    con_printf("====================================================\n");
    con_printf("Successful build of application \"%s\"\n", app);
    const std::string cwd = application_directory();
    con_printf("  %s%c%s%c%s.dll:  The primary DLL program\n", cwd.c_str(), host_path_separator(), out_dir.c_str(),
               host_path_separator(), app);
    return 0;
}
