// The simulation sources and their assembly, the simulated registers, model variables
// and host points, and the simulation I/O blocks.
#include "simlib/sim_lib.h"
#include "simlib/sim_can_models.h"
#include "simlib/sim_fx_models.h"

#include <initializer_list>

#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/userblocks.h"
#include "core/settings.h"
#include "core/gen_util.h"
#include "template_fields.h"

// Builds the C and C++ sources of a simulation build, in which the control code reads and writes
// simulated 16-bit registers and a host exchanges one float per point with them. open_sim_files
// creates the output files and temporary sections and writes the heads of functions whose bodies
// stay open. The declare_sim_* functions and add_sim_io_point then add matching lines to several
// of those bodies at once, which keeps allocation, snapshot, access and host tables in step.
// gen_sim_dll_exports closes the bodies and joins the sections to their files, so declarations
// must come between those two calls. The simulation I/O blocks get their addresses first, then
// their statements and host copies.
sim_files_t sim_files;
// Each section collects text that belongs later in a file than what is still being written there.
// f_sim1 and f_sim2 end up in tmp_sim.cpp, f_simR and f_simT in tmp_rtx, f_simH1 and f_simH2 in
// tmp_sim.h, and f_simC1 to f_simC4 in tmp_copy.cpp, in that order.
section_stream f_sim1, f_sim2, f_simR, f_simT, f_simH1, f_simH2, f_simC1, f_simC2, f_simC3, f_simC4;
// Counts 16-bit words over all declarations: a register adds 1, an array its length, an int or
// float variable 2. The total becomes NUMREADWRITES, so a new kind of declaration has to add its
// own size here.
int sim_word_count = 0;
int fbus_block_count = 0;

namespace {
// Running indexes of the simulation input and output blocks. Analog and binary blocks share them,
// so an index is unique within its direction, and both the bus address and the point number are
// derived from it.
int sim_input_count = 0;
int sim_output_count = 0;

// The texts go through "%s", so a percent sign in a generated line is copied and not taken as a
// conversion.
void lines(FILE* out, std::initializer_list<const char*> texts) {
    for (const char* t : texts) emit(out, "%s", t);
}

// Later code writes to these handles without testing them, so a file that can't be created ends
// the run here with code 2.
void create_sim_file(FILE** handle, const char* name, const char* message) {
    if (!create_output_file(handle, name)) {
        con_error("%s", message);
        coder_exit(2);
    }
}

void open_sim_section(section_stream& s, const char* name) {
    open_section(s, format_text("Error In Open Tmpfile %s", name).c_str(), 2);
}

// The three header branches of a register or variable: seen by tmp_sim.cpp, by the
// generated C files, and by tmp_copy.cpp.
void header_lines(const std::string& first, const std::string& second, const std::string& third) {
    // The first branch goes straight into tmp_sim.h while the other two wait in sections, because
    // the three grow in parallel but have to stand one after the other between #ifdef, #elif and
    // #else. Every call must supply all three forms, or one group of sources would miss the name.
    emit(sim_files.tmp_sim_h, "%s", first.c_str());
    emit(f_simH1.f, "%s", second.c_str());
    emit(f_simH2.f, "%s", third.c_str());
}

// 4.110 step 3: the start of tmp_copy.cpp and of its four sections.
void gen_sim_model_prototypes();

// These declarations have to agree with the library routines in argument order and type. They are
// extern "C", so the linker matches the bare name only and a changed argument list would link
// without complaint. The model statements written elsewhere, such as the FX_AI and FX_RTD calls,
// follow the same order.
const char* const k_model_prototypes[] = {
    "//Functions in sim_op.lib that eliminate calculations in the spreadsheet\n",
    "extern \"C\" unsigned short MisfireNewSpeed;\n",
    "extern \"C\" void CanReadA(float *in, uint16 *ValAddrLo, uint16 *ValAddrHi);\n",
    "extern \"C\" void CanReadI(float *in, uint16 *ValAddrLo, uint16 *ValAddrHi);\n",
    "extern \"C\" void CanWriteA(float *out1, uint16 *ValAddrHi, uint16 *ValAddrLo);\n",
    "extern \"C\" void CanWriteI(float *out1, uint16 *ValAddrHi, uint16 *ValAddrLo);\n",
    "extern \"C\" void FbusAi(float *val, float gain, float offset, float eng_hi, float eng_lo,\n",
    "                        float raw_hi, float raw_lo, float type, uint16 *vmeAddr);\n",
    "extern \"C\" void FbusAo(float *val, float gain, float offset, float eng_hi, float eng_lo,\n",
    "                        float raw_hi, float raw_lo, uint16 *vmeAddr);\n",
    "extern \"C\" void FX_RTD(float *in, float *in3, float gain, float offset, int kep_units, int tempType,\n",
    "                        int ohms, int curve, uint16 *Val, uint16 *FaultAddr);\n",
    "extern \"C\" void FX_AI(float *in, float *in3, float gain, float offset, int kep_units, float val_4,\n",
    "                       float val_20, uint16 *Val, uint16 *FaultAddr);\n",
    "extern \"C\" void FX_AO_420(float *out, float gain, float offset, float val_4, float val_20, int sd,\n",
    "                           float fault, uint16 *outAddr, uint16 *ReadBack, uint16 *fltAddr);\n",
    "extern \"C\" void FX_TC(float *in, float *in4, float *in3, float gain, float offset, int kep_units,\n",
    "                       int tcType, int tempType, uint16 *Val, uint16 *FaultAddr, uint16 *CJAddr);\n",
    "extern \"C\" void FX_BO(float *out, uint16 *outAddr, uint16 *ReadBack, uint16 ReadBackError);\n",
    "extern \"C\" void FX_BI(float *out, int chan, uint16 *ReadBack);\n",
    "extern \"C\" void TSS_Orv(float *spd_in, float *deriv_in, float max_speed, float gear_ratio, int num_teeth,\n",
    "                         uint16 *FreqRange, uint16 *Spd_Hi, uint16 *Spd_Lo, uint16 *Deriv_Hi,\n",
    "                         uint16 *Deriv_Lo, uint16 *SpdDeriv_Hi, uint16 *SpdDeriv_Lo, uint16 *Status,\n",
    "                         int modFault);\n",
    "extern \"C\" void Ao_Sb_Orv(float *out, float gain, float offset, float val_min, float val_max, int type,\n",
    "                           uint16 *outAddrHi, uint16 *outAddrLo, int modFault);\n",
    "extern \"C\" void Ao_Vb_Orv(float *out, float gain, float offset, float val_min, float val_max, int type,\n",
    "                           uint16 *outAddrHi, uint16 *outAddrLo, int modFault);\n",
    "extern \"C\" void Ao_420_Orv(float *out, float gain, float offset, float val_4, float val_20,\n",
    "                            uint16 *outAddr, int modFault);\n",
    "extern \"C\" void Ao_420_Orv_R5200(float *out, float gain, float offset, float val_4, float val_20,\n",
    "                                  int fault, uint16 *outAddrHi, uint16 *outAddrLo, uint16 *CurrAddrHi,\n",
    "                                  uint16 *CurrAddrLo, uint16 *FltAddr, int modFault);\n",
    "extern \"C\" void Ai_420_Orv(float *in, float gain, float offset, float val_lo, float val_hi,\n",
    "                            uint16 *ValAddr, int modFault);\n",
    "extern \"C\" void Ai_420_Orv_R5200(float *in, float gain, float offset, float val_lo, float val_hi,\n",
    "                                  uint16 *ValAddrHi, uint16 *ValAddrLo, int modFault);\n",
    "extern \"C\" void Ai_Cj_Orv(float *in, int kep_units, int units, float gain, float offset,\n",
    "                           uint16 *ValAddr, int modFault);\n",
    "extern \"C\" void Ai_Tc_Orv(float *in, int kep_units, int units, int type, float gain, float offset,\n",
    "                           uint16 *ValAddr, int modFault);\n",
    "extern \"C\" void Ai_Rtd_Orv(float *in, int kep_units, int units, int type, int curve, float gain,\n",
    "                            float offset, uint16 *ValAddr, int modFault);\n",
    "extern \"C\" void Ai_Mpu_Eng(float *in1, float *in2, float *in3, int Num_Teeth, int Hz_Rpm,\n",
    "                            uint16 *FreqAddrHi, uint16 *FreqAddrLo, uint16 *DerivAddrHi,\n",
    "                            uint16 *DerivAddrLo, uint16 *NewSpeedAddr, int modFault);\n",
};

// The registers of the power-measurement model, each a Hi/Lo pair unless single.
struct ptct_reg {
    // For a single register this is the complete argument name; for a pair it is the stem, so
    // "Freq" becomes FreqAddrHi and FreqAddrLo.
    const char* name;
    bool single;
};
// The order of the entries is the order of PtCt's arguments. They are all uint16 pointers, so
// swapping two entries would still compile and would connect the wrong registers.
const ptct_reg k_ptct_regs[] = {
    {"PtUnitsAddr", true}, {"CtUnitsAddr", true}, {"PwrUnitsAddr", true}, {"DeadBusAddr", true},
    {"InputSwapAddr", true},
    {"Freq", false},      {"PTA", false},      {"PTB", false},      {"PTC", false},      {"VAve", false},
    {"CTA", false},       {"CTB", false},      {"CTC", false},      {"IAve", false},     {"WA", false},
    {"WB", false},        {"WC", false},       {"VAA", false},      {"VAB", false},      {"VAC", false},
    {"VARA", false},      {"VARB", false},     {"VARC", false},     {"PFA", false},      {"PFB", false},
    {"PFC", false},       {"WTotal", false},   {"VATotal", false},  {"VARTotal", false}, {"PFTotal", false},
    {"PhaseA", false},    {"PhaseB", false},   {"PhaseC", false},   {"LCK0", false},     {"PTAGain", false},
    {"PTBGain", false},   {"PTCGain", false},  {"PTRatio", false},  {"PTHwRangeAddr", true},
    {"CTAGain", false},   {"CTBGain", false},  {"CTCGain", false},  {"CTRatio", false},  {"NegPHVolt", false},
    {"NegPHCurr", false}, {"THDCurr", false},  {"THDVolt", false},  {"LineCfgAddr", true},
    {"Phase3Addr", true}, {"SmplTypeAddr", true}, {"RotTypeAddr", true}, {"SysFreqAddr", true},
};

// Writes the argument list as 13 value pointers, the channel, one or two register pointers for
// each table entry, and modFault last. Each register entry ends in a comma, which is valid only
// because modFault always follows.
void write_ptct_prototype(FILE* out) {
    emit(out, "extern \"C\" void PtCt(");
    for (int i = 1; i <= 13; ++i) emit(out, "float* val%d, ", i);
    emit(out, "int chan,\n");
    for (const ptct_reg& r : k_ptct_regs) {
        if (r.single)
            emit(out, "                     uint16 *%s,\n", r.name);
        else
            emit(out, "                     uint16 *%sAddrHi, uint16 *%sAddrLo,\n", r.name, r.name);
    }
    emit(out, "                     int modFault);\n");
}

// Writes the start of tmp_copy.cpp and leaves several function bodies open at once:
// RetrieveInputData in the file itself, SendOutputData in f_simC1, WriteMemoryVars in f_simC2,
// ReadMemoryVars in f_simC3 and the name table in f_simC4. close_sim_copy_file writes their ends.
// The file must already be created when this runs.
void gen_sim_model_prototypes() {
    FILE* c = sim_files.tmp_copy_cpp;
    open_sim_section(f_simC1, "f_simC1");
    open_sim_section(f_simC2, "f_simC2");
    open_sim_section(f_simC3, "f_simC3");
    open_sim_section(f_simC4, "f_simC4");
    // tmp_sim.h is included inside the extern "C" block so that the variables keep the C names
    // under which the generated C files define them. Neither VOSK_INIT_CPP nor TMP_INIT is defined
    // here, so this source gets the header's third branch, the extern declarations.
    lines(c, {"#ifndef SIMULATION\n", "   #define SIMULATION\n", "#endif\n", "#include <windows.h>\n", "#include <io.h>\n",
              "#include <fcntl.h>\n", "#include <sys\\stat.h>\n", "extern \"C\"\n", "{\n", "#include \"tmp_sim.h\"\n",
              "extern double * CurrentTime;\n", "extern float up_r[];\n", "extern float dn_r[];\n",
              "extern float mr_r[];\n", "extern int up_i[];\n", "extern int dn_i[];\n", "extern int mr_i[];\n",
              "extern unsigned up_b[];\n", "extern unsigned dn_b[];\n", "extern unsigned mr_b[];\n", "}\n\n"});
    lines(c, {"extern void wts_NewMemVars(void);\n", "extern void wts_DelMemVars(void);\n",
              "extern char * snapshot_buffer;\n", "extern char* addressOfStatedata;\n",
              "extern DWORD offsetOfStateData;\n", "extern DWORD sizeOfStateData;\n",
              "extern DWORD SnapshotFileLength;\n", "extern \"C\" const char _uvMOEDATE[];\n",
              "extern \"C\" CRITICAL_SECTION* allowIOAccess;\n"});
    lines(c, {"#define DIC_OK     0x20000000    // ok response code\n",
              "#define DIC_ERROR  0x20000002    // gen error response\n",
              "#define DIC_CRITICAL_ERROR  0x20000006 // critical error, abort connection.\n",
              "#define DIC_COMMAND_NOT_SUPPORTED 0x20000008  // command not supported by ext process\n",
              "#define DIC_ERR_UNDEF   0x2000FFFF  // undefined, or uninitialized error\n"});
    for (const char* line : k_model_prototypes) emit(c, "%s", line);
    write_ptct_prototype(c);
    emit(c, "extern \"C\" void WatchDog(float *wd_ovrd, uint16 *Wd);\n");
    emit(c, "\n");

    // Head of RetrieveInputData, the input step.
    const char* head = "extern \"C\" __declspec( dllexport ) DWORD RetrieveInputData(HANDLE HVQ2QXCResponseSemaphoreHandle, PBYTE pb)";
    emit(c, "%s;\n", head);
    emit(c, "%s\n", head);
    lines(c, {"   {\n", "   // This is step C1\n", "   double num5msRuns;\n", "   unsigned int iTemp1;\n"});
    emit(c, "   float ");
    for (int i = 1; i <= 14; ++i) emit(c, "*in%d%s", i, i < 14 ? ", " : ";\n");
    // The models take pointers to float, so each in pointer is set to its own local valIn
    // variable. Point code can then use "*in1" in the same way as it uses "*name" for a variable
    // made by declare_sim_float. A model can use at most 14 inputs of this kind at a time.
    emit(c, "   float ");
    for (int i = 1; i <= 14; ++i) emit(c, "valIn%d%s", i, i < 14 ? ", " : ";\n");
    for (int i = 1; i <= 14; ++i) emit(c, "   in%d = &valIn%d;\n", i, i);
    // UpdateWatchdogs is true close to a whole multiple of 5 ms and stays true when there is no
    // clock. The small addend keeps a time that rounds just below a multiple from being missed. At
    // 0.015 s the product is 3.002, whose fraction .002 is below .1, so it is true; at 0.017 s it
    // is 3.402, so it is false.
    lines(c, {"   bool UpdateWatchdogs = true;\n", "   if (CurrentTime != NULL)\n", "     {\n",
              "     num5msRuns = (*CurrentTime + .00001) *200.0;\n",
              "     UpdateWatchdogs = (num5msRuns - (int)num5msRuns) < .1;\n", "     }\n",
              "   //Get the variables here\n"});

    // Head of SendOutputData, the output step.
    FILE* o = f_simC1.f;
    const char* out_head =
        "extern \"C\" __declspec( dllexport ) DWORD SendOutputData(HANDLE HVQ2QXCRequestSemaphoreHandle, DWORD dwDefTimeOut, PBYTE pb)";
    emit(o, "%s;\n", out_head);
    emit(o, "%s\n", out_head);
    // The body declares plain floats out1 to out5, not pointers as on the input side, so output
    // models are passed "&out1" and the host copy uses "out1" as it stands.
    lines(o, {"   {\n", "   // This is step C3\n", "   unsigned int iTemp1;\n", "   float out1, out2, out3, out4, out5;\n",
              "   // This sends data to the HVQ model\n", "   DWORD ReturnError=0;\n",
              "   ReturnError = WaitForSingleObject( HVQ2QXCRequestSemaphoreHandle, dwDefTimeOut );\n",
              "   // Now that the semaphore says it's clear, move the variables\n"});

    // Heads of the snapshot routines and of the name table.
    FILE* r = f_simC2.f;
    // A snapshot holds the state data, then the time as an 8-byte double, then the register
    // values. The names are seen from the registers: ReadMemoryVars fills the buffer when saving
    // and WriteMemoryVars fills the registers when restoring. On a restore, the registers are
    // freed before the state data is overwritten and allocated again after it, so that no pointer
    // brought back by the copy is used to free or reach one; their values can only be written once
    // they exist again.
    lines(r, {"extern \"C\" __declspec( dllexport ) int SaveRestoreData(BOOLEAN SaveRestore, double *lasttime);\n",
              "void WriteMemoryVars(char * ss_buffer);\n", "void ReadMemoryVars(char * ss_buffer);\n",
              "int SaveRestoreData(BOOLEAN SaveRestore, double *lasttime)\n", "   {\n",
              "   EnterCriticalSection(allowIOAccess);\n", "   if (SaveRestore == TRUE)\n", "      {\n",
              "      memcpy(snapshot_buffer, addressOfStatedata, sizeOfStateData);\n",
              "      memcpy(snapshot_buffer+sizeOfStateData, lasttime, sizeof(double));\n",
              "      ReadMemoryVars(snapshot_buffer+sizeOfStateData+8);\n", "      }\n", "   else\n", "      {\n",
              "      wts_DelMemVars();\n", "      memcpy(addressOfStatedata, snapshot_buffer, sizeOfStateData);\n",
              "      wts_NewMemVars();\n",
              "      memcpy(lasttime, snapshot_buffer+sizeOfStateData, sizeof(double));\n",
              "      WriteMemoryVars(snapshot_buffer+sizeOfStateData+8);\n", "      }\n",
              "   LeaveCriticalSection(allowIOAccess);\n", "   return 0;\n", "   }\n\n",
              "void WriteMemoryVars(char * ss_buffer)\n", "   {\n", "   int i;\n"});
    // The index i serves the array loops that declare_sim_reg16_array adds to this body and to
    // WriteMemoryVars.
    lines(f_simC3.f, {"void ReadMemoryVars(char * ss_buffer)\n", "   {\n", "   int i;\n"});

    FILE* n = f_simC4.f;
    // With ReadWrite TRUE, the generated ReadWriteFile loads a snapshot file and returns -2 if it
    // can't be opened, holds fewer than SnapshotFileLength bytes, or the text after them differs
    // from _uvMOEDATE. The comparison is limited to the 28 bytes of date_text. The last text opens
    // memory_names, to which every declared register and array adds a row.
    lines(n, {"extern \"C\" __declspec( dllexport ) int SaveSwitchesEnabled();\n", "int SaveSwitchesEnabled()\n",
              "   {\n", "   return 1;\n", "   }\n\n",
              "extern \"C\" __declspec( dllexport ) int ReadWriteFile(char * FileName, BOOLEAN ReadWrite);\n",
              "int ReadWriteFile(char * FileName, BOOLEAN ReadWrite)\n", "   {\n", "   int fh1;\n",
              "   int bytes;\n", "   char date_text[28];\n", "   int date_len = (int)strlen(_uvMOEDATE);\n",
              "   if (ReadWrite == TRUE)\n", "      {\n",
              "      fh1 = _open(FileName, _O_BINARY | _O_SEQUENTIAL | _O_RDONLY, _S_IREAD);\n",
              "      if (fh1 == -1)\n", "         return -2;\n",
              "      bytes = _read(fh1, snapshot_buffer, SnapshotFileLength);\n",
              "      if (bytes != (int)SnapshotFileLength)\n", "         {\n", "         _close(fh1);\n",
              "         return -2;\n", "         }\n", "      if (date_len > (int)sizeof(date_text))\n",
              "         date_len = (int)sizeof(date_text);\n", "      bytes = _read(fh1, date_text, date_len);\n",
              "      _close(fh1);\n",
              "      if (bytes != date_len || memcmp(date_text, _uvMOEDATE, date_len) != 0)\n",
              "         return -2;\n", "      }\n", "   else\n", "      {\n",
              "      fh1 = _open(FileName, _O_BINARY | _O_SEQUENTIAL | _O_CREAT | _O_TRUNC | _O_WRONLY, _S_IWRITE);\n",
              "      if (fh1 == -1)\n", "         return 0;\n", "      _write(fh1, snapshot_buffer, SnapshotFileLength);\n",
              "      _write(fh1, _uvMOEDATE, date_len);\n", "      _close(fh1);\n", "      }\n", "   return 0;\n",
              "   }\n\n", "struct _memory_names\n", "   {\n", "   uint16 ** address;\n", "   char* name;\n", "   };\n\n",
              "struct _memory_names memory_names[] = {\n"});
}

// Ends the open bodies and puts tmp_copy.cpp together. The file itself still stands inside
// RetrieveInputData, so that function has to be closed before any section can follow it. After
// this call sim_input_stream and sim_output_stream can no longer be written to.
void close_sim_copy_file() {
    FILE* c = sim_files.tmp_copy_cpp;
    lines(c, {"   long PreviousCount=0;\n", "   ReleaseSemaphore(HVQ2QXCResponseSemaphoreHandle, 1, &PreviousCount);\n",
              "   return DIC_OK;\n", "   }\n\n"});
    lines(f_simC1.f, {"   return DIC_OK;\n", "   }\n\n"});
    emit(f_simC2.f, "   }\n\n");
    emit(f_simC3.f, "   }\n\n");
    FILE* n = f_simC4.f;
    // The entry with a null address marks the end of the table, since GetMemoryNameArray hands out
    // the pointer without a length.
    emit(n, "   { 0, \"0\"}  };\n\n");
    lines(n, {"extern \"C\" __declspec( dllexport ) int GetMemoryNameArray(_memory_names **mem_names);\n",
              "int GetMemoryNameArray(_memory_names **mem_names)\n", "   {\n", "   *mem_names = memory_names;\n",
              "   return 0;\n", "   }\n\n", "extern \"C\" __declspec( dllexport ) int SetTimeStamps(double CurrentTime);\n",
              "int SetTimeStamps(double CurrentTime)\n", "   {\n", "   int t;\n",
              "   t=CurrentTime*15625; // #15625 = 1E6/ 64 \n\n",
              "   //Cycle through all the timestamp variables and set them\n", "   return 0;\n", "   }\n"});
    // The order counts: f_simC2 holds the prototypes of both memory routines and the body of
    // WriteMemoryVars, f_simC3 the body of ReadMemoryVars, and f_simC4 begins with a new function.
    for (section_stream* s : {&f_simC1, &f_simC2, &f_simC3, &f_simC4}) append_and_remove(c, *s);
    close_stream(&sim_files.tmp_copy_cpp);
}

// Ladder logic keeps its memory areas in the two large arrays.
bool ladder_logic_used() { return ll_values_present != 0; }
}  // namespace

// Text written here lands inside RetrieveInputData, in the order of the calls. It can be used from
// open_sim_files until gen_sim_dll_exports closes the file.
FILE* sim_input_stream() { return sim_files.tmp_copy_cpp; }
// Text written here lands inside SendOutputData, which is kept in a section because the input step
// is still open in the file itself.
FILE* sim_output_stream() { return f_simC1.f; }

// TMP_INIT is defined only around the include, so a source that starts with these lines gets the
// header's second branch, which defines the register pointers and not just declares them.
void write_sim_includes(FILE* out) {
    for (const char* line : {"#define TMP_INIT\n", "#include \"tmp_sim.h\"\n", "#undef TMP_INIT\n", "#include <io.h>\n",
                             "#include <stdio.h>\n", "#include <time.h>\n", "#include <stdlib.h>\n",
                             "#include <float.h>\n", "double * CurrentTime;\n"})
        emit(out, "%s", line);
}

// Must run before any declare_sim_* or add_sim_io_point call, as those write to the streams opened
// here. The generated C sources in output_streams have to be open already, because their first
// lines are written here too.
void open_sim_files() {
    output_streams_t& o = output_streams;
    // The statement generators at the end of this source test simulate_mode; without it they write
    // constants or nothing in place of register accesses.
    simulate_mode = 1;
    platform_flags.nt_cpu = 0;
    platform_flags.cpu_5200_family = 0;

    con_printf("Creating %s\n", "tmp_sim.cpp");
    create_sim_file(&sim_files.tmp_sim_cpp, "tmp_sim.cpp", "Error In Open Tmpfile tmp_sim.cpp");
    con_printf("Creating %s\n", "tmp_copy.cpp");
    create_sim_file(&sim_files.tmp_copy_cpp, "tmp_copy.cpp", "Error In Open Tmpfile tmp_copy.cpp");
    // Needs tmp_copy.cpp open, and opens the four f_simC sections itself, so they are missing from
    // the list further down.
    gen_sim_model_prototypes();
    con_printf("Creating %s\n", "tmp_sim.h");
    create_sim_file(&sim_files.tmp_sim_h, "tmp_sim.h", "Error In Open Tmpfile tmp_sim.h");
    create_sim_file(&sim_files.tmp_itab, "tmp_itab.txt", "Error In Open Tmpfile tmp_itab.txt");
    create_sim_file(&sim_files.tmp_otab, "tmp_otab.txt", "Error In Open Tmpfile tmp_otab.txt");
    emit(sim_files.tmp_itab, "\"CONTROL START\"\n");
    emit(sim_files.tmp_otab, "\"CONTROL START\"\n");

    write_sim_includes(o.tmp_blk);
    write_sim_includes(o.tmp_init);
    lines(o.tmp_init, {"#include <string.h>\n", "struct _ModbusSetup ModbusSetup[200];\n", "int * Modbusb_en[200];\n",
                       "int * Modbusa_en[200];\n", "int Modbus_AR_code[200];\n", "int Modbus_BR_code[200];\n",
                       "int ConstantTRUE = TRUE;\n", "int ConstantFALSE = FALSE;\n",
                       "struct _ModPollSetup ModPollSetup[200];\n", "struct _ModPollData ModPollData[200];\n",
                       "struct _LLSetup LLSetup[5];\n"});
    // Stands before the #ifdef, so it is visible in all three branches of the header.
    emit(sim_files.tmp_sim_h, "#define MAX_FLDLEN %d\n", 60);

    // Each flag starts at 1 in tmp_init, is declared extern in the common header, and is declared
    // extern "C" in tmp_sim.cpp, which is C++ and would otherwise look for a decorated name. A new
    // flag needs all three lines.
    for (const char* flag : {"firstTimeInit", "firstTimeTTY", "firstTimeACT", "firstTimeNV", "firstTimeDataLog"}) {
        emit(o.tmp_init, "int %s = 1;\n", flag);
        emit(o.tmp_hdr, "extern int %s;\n", flag);
        emit(sim_files.tmp_sim_cpp, "extern \"C\" int %s;\n", flag);
    }
    emit(o.tmp_init, "int firstTime = 1;\n");
    emit(o.tmp_hdr, "extern int firstTime;\n");
    emit(o.tmp_hdr, "extern CRITICAL_SECTION* allowIOAccess;\n");
    emit(o.tmp_init, "CRITICAL_SECTION* allowIOAccess;\n");
    emit(o.tmp_init, "int CreateConsumerMasterSetup;\n");
    for (const char* flag : {"firstTimeKSV", "firstTimePXW", "firstTimeMZL", "firstTimeCO_ZK4410", "firstTimeCO_ULVAR"}) {
        emit(o.tmp_init, "int %s = 1;\n", flag);
        emit(sim_files.tmp_sim_cpp, "extern \"C\" int %s;\n", flag);
        emit(o.tmp_hdr, "extern int %s;\n", flag);
    }

    write_sim_includes(o.tmp_ram);
    write_sim_includes(o.tmp_serv);
    write_sim_includes(o.tmp_qxsp);
    emit(o.tmp_qxsp, "FILE * filehandle=NULL;\n");
    for (FILE* f : {o.tmp_ee, o.tmp_rt, o.tmp_rtx, o.tmp_rt_v}) write_sim_includes(f);

    write_vosk_init_cpp();

    open_sim_section(f_sim1, "f_sim1");
    open_sim_section(f_sim2, "f_sim2");
    open_sim_section(f_simR, "f_simR");
    open_sim_section(f_simH1, "f_simH1");
    // From here on, whatever is written directly to tmp_sim.h falls in the VOSK_INIT_CPP branch,
    // while f_simH1 and f_simH2 begin with the directives that open the other two.
    emit(sim_files.tmp_sim_h, "#ifdef VOSK_INIT_CPP\n");
    emit(f_simH1.f, "#elif defined TMP_INIT\n");
    open_sim_section(f_simH2, "f_simH2");
    emit(f_simH2.f, "#else\n");
    // Opens the simulated bus read. Each readable register adds a case that loads ti1; an address
    // without a case leaves it 0, so reading an undeclared register gives 0. The critical section
    // is the one that SaveRestoreData holds, so an access can't fall in the middle of a snapshot.
    lines(f_simR.f, {"Uint16 QXIO_vmeRdUint16(VMEADDRESS Addr)\n", "   {\n", "   int ti1,ti2;\n", "   ti2 = (int)Addr;\n",
                     "   ti1 = 0;\n", "   EnterCriticalSection(allowIOAccess);\n", "   switch(ti2)\n", "      {\n"});
    open_sim_section(f_simT, "f_simT");
    // Opens the simulated bus write in the same way. An address without a case is ignored, so
    // registers declared for reading only keep their value when the control code writes to them.
    lines(f_simT.f, {"void QXIO_vmeWrUint16(VMEADDRESS Addr, Uint16 Val)\n", "   {\n", "   int ti1,ti2;\n",
                     "   ti2 = (int)Addr;\n", "   EnterCriticalSection(allowIOAccess);\n", "   switch(ti2)\n", "      {\n"});
}

// Completes the simulation sources. The models run first because they still declare registers and
// points; once the sections are joined and removed here, nothing more can be declared in this run.
void gen_sim_dll_exports() {
    output_streams_t& o = output_streams;
    gen_sim_models();

    // The two large areas get 0x80000 and 0x200000 words, that is 1 MB and 4 MB, only when ladder
    // logic is used. Otherwise one word each keeps the names declared and the allocation, snapshot
    // and name-table code unchanged, without enlarging each snapshot.
    const bool ladder = ladder_logic_used();
    declare_sim_reg16_array(0x7FFFFFFFul, 1);
    declare_sim_reg16_array(0xE0040000ul, 1);
    declare_sim_reg16_array(0xE0200000ul, ladder ? 0x80000 : 1);
    declare_sim_reg16_array(0xE0800000ul, ladder ? 0x200000 : 1);
    // Has to follow the last declaration, as it freezes the word count. The line falls in the
    // VOSK_INIT_CPP branch, so only a source that defines that name sees it.
    emit(sim_files.tmp_sim_h, "#define NUMREADWRITES %d\n", sim_word_count);

    // f_sim1 still stands inside wts_NewMemVars. It is closed and wts_DelMemVars opened, so that
    // the collected delete statements of f_sim2 become that function's body.
    lines(f_sim1.f, {"   } // End of wts_NewMemVars!\n\n", "void wts_DelMemVars(void)\n", "   {\n"});
    append_and_remove(f_sim1.f, f_sim2);
    emit(f_sim1.f, "   } // End of wts_DelMemVars\n\n");

    gen_sim_exports();

    close_sim_copy_file();
    // tmp_sim.cpp already holds the allocations, so the zeroing lines at the head of f_sim1 come
    // after all of them in the same function.
    append_and_remove(sim_files.tmp_sim_cpp, f_sim1);
    close_stream(&sim_files.tmp_sim_cpp);

    // Ends the switch and leaves the critical section before the value is returned; the write
    // function gets the same ending without a result.
    lines(f_simR.f, {"      }\n", "   LeaveCriticalSection(allowIOAccess);\n", "   return(ti1);\n", "   }\n"});
    lines(f_simT.f, {"      }\n", "   LeaveCriticalSection(allowIOAccess);\n", "   }\n"});
    append_and_remove(o.tmp_rtx, f_simR);
    append_and_remove(o.tmp_rtx, f_simT);

    // f_simH1 must be appended before f_simH2, since the one begins with #elif and the other with
    // #else, and this #endif closes the whole construct.
    emit(f_simH2.f, "#endif\n");
    append_and_remove(sim_files.tmp_sim_h, f_simH1);
    append_and_remove(sim_files.tmp_sim_h, f_simH2);

    emit(sim_files.tmp_itab, "\"END OF VARIABLES\"\n");
    emit(sim_files.tmp_otab, "\"END OF VARIABLES\"\n");
    close_stream(&sim_files.tmp_sim_h);
    close_stream(&sim_files.tmp_itab);
    close_stream(&sim_files.tmp_otab);
}

// ---- Registers, variables and points ------------------------------------------------

void declare_sim_reg16(unsigned long a, int access) {
    header_lines(format_text("extern \"C\" uint16 *wx%1lX;\n", a), format_text("uint16 *wx%1lX;\n", a),
                 format_text("extern uint16 *wx%1lX;\n", a));
    emit(sim_files.tmp_sim_cpp, "      wx%1lX = new uint16;\n", a);
    emit(f_sim1.f, "      *wx%1lX = 0;\n", a);
    emit(f_sim2.f, "   delete wx%1lX;\n", a);
    // The case label is the bus address itself, so it must equal the one that the block's
    // statement passes to QXIO_vmeWrUint16 or QXIO_vmeRdUint16.
    if (access == 2 || access == 3) {
        emit(f_simT.f, "      case 0x%1lX:\n", a);
        emit(f_simT.f, "         *(Uint16 *)wx%1lX = Val;\n", a);
        emit(f_simT.f, "         break;\n");
    }
    if (access == 1 || access == 3) {
        emit(f_simR.f, "      case 0x%1lX:\n", a);
        emit(f_simR.f, "         ti1 = *(Uint16 *)wx%1lX;\n", a);
        emit(f_simR.f, "         break;\n");
    }
    // The restore and save lines are written as a pair, each moving ss_buffer on by 2 bytes. The
    // registers therefore take the same places in both directions, without any offset being
    // stored.
    emit(f_simC2.f, "   *(uint16*)wx%1lX=*(uint16*)ss_buffer;\n", a);
    emit(f_simC2.f, "   ss_buffer = ss_buffer+2;\n");
    emit(f_simC3.f, "   *(uint16*)ss_buffer=*(uint16*)wx%1lX;\n", a);
    emit(f_simC3.f, "   ss_buffer = ss_buffer+2;\n");
    emit(f_simC4.f, "   { &wx%1lX, \"wx%1lX\" },\n", a, a);
    sim_word_count += 1;
}

// Declares n words under one pointer. An array gets no case in the bus read and write switches, so
// it is reached through its pointer and not by address.
void declare_sim_reg16_array(unsigned long a, int n) {
    header_lines(format_text("extern \"C\" uint16 *wx%1lX;\n", a), format_text("uint16 *wx%1lX;\n", a),
                 format_text("extern uint16 *wx%1lX;\n", a));
    emit(sim_files.tmp_sim_cpp, "      wx%1lX=new uint16[%d];\n", a, n);
    // memset counts bytes, hence twice the number of words.
    emit(f_sim1.f, "      memset(wx%1lX, 0, %d);\n", a, 2 * n);
    emit(f_sim2.f, "   delete [] wx%1lX;\n", a);
    // Writes the same loop into both memory routines and turns only the direction of the
    // assignment, which keeps the two walks through the buffer equal.
    for (FILE* f : {f_simC2.f, f_simC3.f}) {
        emit(f, "   for (i=0; i<%d; i++)\n", n);
        emit(f, "      {\n");
        if (f == f_simC2.f)
            emit(f, "      wx%1lX[i]=*(uint16*)ss_buffer;\n", a);
        else
            emit(f, "      *(uint16*)ss_buffer=wx%1lX[i];\n", a);
        emit(f, "      ss_buffer = ss_buffer+2;\n");
        emit(f, "      }\n");
    }
    emit(f_simC4.f, "   { &wx%1lX, \"wx%1lX\" },\n", a, a);
    sim_word_count += n;
}

namespace {
// Declares a model variable called prefix_name and returns that name. The variable is a pointer,
// so model statements write "*name" for its value. Prefix and name together must be unique in the
// run. A type other than "int" is saved and restored as a float, and the variable gets no row in
// memory_names, whose entries point to uint16 pointers.
std::string declare_sim_value(const std::string& prefix, const std::string& name, const char* type) {
    const std::string v = prefix + "_" + name;
    const char* s = v.c_str();
    header_lines(format_text("extern \"C\" %s *%s;\n", type, s), format_text("%s *%s;\n", type, s),
                 format_text("extern %s *%s;\n", type, s));
    emit(sim_files.tmp_sim_cpp, "      %s = new %s;\n", s, type);
    emit(f_sim1.f, "      *%s = 0;\n", s);
    emit(f_sim2.f, "   delete %s;\n", s);
    if (std::string(type) == "int") {
        emit(f_simC2.f, "   *(int*)%s=*(int*)ss_buffer;\n", s);
        emit(f_simC3.f, "   *(int*)ss_buffer=*(int*)%s;\n", s);
    } else {
        emit(f_simC2.f, "   *%s=*(float*)ss_buffer;\n", s);
        emit(f_simC3.f, "   *(float*)ss_buffer=*%s;\n", s);
    }
    emit(f_simC2.f, "   ss_buffer = ss_buffer+4;\n");
    emit(f_simC3.f, "   ss_buffer = ss_buffer+4;\n");
    // An int or a float takes 4 bytes of the snapshot, which is two 16-bit words.
    sim_word_count += 2;
    return v;
}
}  // namespace

std::string declare_sim_int(const std::string& prefix, const std::string& name) {
    return declare_sim_value(prefix, name, "int");
}
std::string declare_sim_float(const std::string& prefix, const std::string& name) {
    return declare_sim_value(prefix, name, "float");
}

// Writes the host copy and the table row of one point together. The generated code walks pb one
// float at a time with no index, so the order of the calls is the order of the host's data and of
// the table rows. For an input, call this before the model statement that uses the variable; for
// an output, after the statement that computes it.
void add_sim_io_point(const std::string& variable, int direction, unsigned long address, int sub_index,
                      const block_rec& block, const std::string& default_value, const std::string& description,
                      int number, const std::string& suffix, int boolean) {
    const std::string shown = resolve_userblock_ref(block.name);
    const std::string type = block.tmpl != nullptr ? std::string(block.tmpl->name) : std::string();
    const std::string point_type = suffix.empty() ? type : type + "_" + suffix;
    // A sub-index gives a second point on the same register its own name: the raw value of an
    // FX_RTD point is wx plus the address, and its units selection is the same name followed by
    // _1.
    const std::string reg = sub_index > 0 ? format_text("wx%1lX_%d", address, sub_index) : format_text("wx%1lX", address);
    // Number 0 stands for a point without a channel number and is left out of the text. Number 3
    // on a block P1 gives "3 - P1 " followed by the description.
    const std::string text = number != 0 ? format_text("%d - %s %s", number, shown.c_str(), description.c_str())
                                         : format_text("%s %s", shown.c_str(), description.c_str());
    // An input variable is a pointer and is written through "*", so an int variable from
    // declare_sim_int receives the host's float converted to int. An output variable is used as it
    // stands.
    if (direction == 1) {
        emit(sim_input_stream(), "   *%s=*(float *)pb; //%s\n", variable.c_str(), shown.c_str());
        emit(sim_input_stream(), "   pb = pb + sizeof(float);\n");
        // The letter tells whether the row carries a default: "x" with one and "o" without. It is
        // joined to B or A, giving for example "xB" for a boolean input with a default of 0.
        const char kind = default_value.empty() ? 'o' : 'x';
        if (boolean)
            emit(sim_files.tmp_itab, "\"\",\"%s\",\"%s\",\"%s\",\"\",\"%s\",\"%cB\",\"AI_DEFAULT\",\"%s\",\"\",\"\",\"\"\n",
                 point_type.c_str(), default_value.c_str(), reg.c_str(), shown.c_str(), kind, text.c_str());
        else
            emit(sim_files.tmp_itab, "\"\",\"%s\",\"%s\",\"%s\",\"\",\"%s\",\"%cA\",\"AI_DEFAULT\",\"%s\",\"\",\"\",\"\"\n",
                 point_type.c_str(), default_value.c_str(), reg.c_str(), shown.c_str(), kind, text.c_str());
    } else {
        emit(sim_output_stream(), "   *(float *)pb = %s; //%s\n", variable.c_str(), shown.c_str());
        emit(sim_output_stream(), "   pb=pb+sizeof(float);\n");
        if (boolean)
            emit(sim_files.tmp_otab, "\"\",\"%s\",\"%s\",\"%s\",\"\",\"%s\",\"B\",\"AO_DEFAULT\",\"%s\",\"\",\"\",\"\"\n",
                 point_type.c_str(), default_value.c_str(), reg.c_str(), shown.c_str(), text.c_str());
        else
            emit(sim_files.tmp_otab, "\"\",\"%s\",\"%s\",\"%s\",\"\",\"%s\",\"A\",\"AO_DEFAULT\",\"%s\",\"\",\"\",\"\"\n",
                 point_type.c_str(), default_value.c_str(), reg.c_str(), shown.c_str(), text.c_str());
    }
}

// ---- Simulation I/O blocks ------------------------------------------------------------

namespace {
bool is_type(const block_rec* b, const char* name) {
    return b->tmpl != nullptr && std::string(b->tmpl->name) == name;
}

// Left subtree, the block, its sub-blocks, right subtree: ascending name order with
// each block's sub-blocks right after it.
template <typename Fn>
void walk_in_order(block_rec* node, Fn fn) {
    // fn is passed by value at each level, so a callable with its own counter would lose its count
    // between branches; the callers keep theirs in the source's static variables. A null root is
    // an empty tree and gives no calls.
    if (node == nullptr) return;
    walk_in_order(node->left, fn);
    fn(node);
    walk_in_order(node->child, fn);
    walk_in_order(node->right, fn);
}

// Splits the float's bit pattern over two registers, high half at the address and low half 2
// above. The value 1.0 has the pattern 0x3F800000, so the registers get 0x3F80 and 0. The pattern
// is copied, not the number, so fractions survive.
void gen_asim_in_copy(block_rec& b) {
    const unsigned long a = static_cast<unsigned long>(static_cast<unsigned int>(b.work[0]));
    declare_sim_reg16(a, 1);
    declare_sim_reg16(a + 2, 1);
    add_sim_io_point("in1", 1, a, 0, b, "", "", b.block_id + 1, "", 0);
    FILE* c = sim_input_stream();
    emit(c, "   iTemp1 = *(int*)%s;\n", "in1");
    emit(c, "   *(uint16 *)wx%1lX = (uint16)(iTemp1>>16);\n", a);
    emit(c, "   *(uint16 *)wx%1lX = (uint16)(iTemp1 & 0xffff);\n", a + 2);
}

// Converts the host's float to a 16-bit number, so 1.0 arrives as 1. Only the first half of the
// block's 4-byte address step is used.
void gen_bsim_in_copy(block_rec& b) {
    const unsigned long a = static_cast<unsigned long>(static_cast<unsigned int>(b.work[0]));
    declare_sim_reg16(a, 1);
    add_sim_io_point("in1", 1, a, 0, b, "", "", b.block_id + 1, "", 1);
    emit(sim_input_stream(), "   *(uint16 *)wx%1lX = *%s;\n", a, "in1");
}

// Joins the halves that the control code wrote and reads the result as a float: 0x3F80 and 0 give
// 1.0 again. The statements come before add_sim_io_point, because its line sends out1 to the host.
void gen_asim_out_copy(block_rec& b) {
    const unsigned long a = static_cast<unsigned long>(static_cast<unsigned int>(b.work[0]));
    declare_sim_reg16(a, 2);
    declare_sim_reg16(a + 2, 2);
    FILE* o = sim_output_stream();
    emit(o, "   iTemp1 = ((*(uint16 *)wx%1lX)<<16)|((*(uint16 *)wx%1lX)&0xffff);\n", a, a + 2);
    emit(o, "   %s = *(float*)&iTemp1;\n", "out1");
    add_sim_io_point("out1", 2, a, 0, b, "", "", b.block_id + 1, "", 0);
}

void gen_bsim_out_copy(block_rec& b) {
    const unsigned long a = static_cast<unsigned long>(static_cast<unsigned int>(b.work[0]));
    declare_sim_reg16(a, 2);
    emit(sim_output_stream(), "   %s = *(uint16 *)wx%1lX;\n", "out1", a);
    add_sim_io_point("out1", 2, a, 0, b, "", "", b.block_id + 1, "", 1);
}
}  // namespace

// Gives each simulation I/O block its bus address in work[0] and its index in block_id. It must
// run before the statement generators and gen_sim_io_copies, which take the address from there.
// Addresses go up by 4 to leave room for a two-register real: the third input has index 2 and
// address 0x80010008. Outputs start 0x20000 higher, so 32768 inputs fit below them.
void gen_sim_io_block(block_rec* root) {
    walk_in_order(root, [](block_rec* b) {
        if (is_type(b, "ASIM_IN") || is_type(b, "BSIM_IN")) {
            b->work[0] = static_cast<int>(0x80010000u + 4u * static_cast<unsigned>(sim_input_count));
            b->block_id = sim_input_count++;
        } else if (is_type(b, "ASIM_OUT") || is_type(b, "BSIM_OUT")) {
            b->work[0] = static_cast<int>(0x80030000u + 4u * static_cast<unsigned>(sim_output_count));
            b->block_id = sim_output_count++;
        }
    });
}

// Writes the registers and host points of the same blocks. It needs the files of open_sim_files
// and the addresses set by gen_sim_io_block. Points appear in name order, as both walks use the
// same traversal.
void gen_sim_io_copies(block_rec* root) {
    walk_in_order(root, [](block_rec* b) {
        if (is_type(b, "ASIM_IN"))
            gen_asim_in_copy(*b);
        else if (is_type(b, "BSIM_IN"))
            gen_bsim_in_copy(*b);
        else if (is_type(b, "ASIM_OUT"))
            gen_asim_out_copy(*b);
        else if (is_type(b, "BSIM_OUT"))
            gen_bsim_out_copy(*b);
    });
}

// ---- The simulation I/O blocks' statements in the rate-group code -----------------------

namespace {
// The stored int is negative, since the addresses start at 0x80010000. Going through unsigned int
// first prevents sign extension where unsigned long has 64 bits.
unsigned long bus_address(const block_rec& b) {
    return static_cast<unsigned long>(static_cast<unsigned int>(b.work[0]));
}
}  // namespace

// Outside a simulation the input is set to 0.0, so that code using it still compiles and has a
// defined value. The address is printed with a width of 8 and padded with blanks, which yields a
// valid constant only for eight-digit addresses, such as those gen_sim_io_block assigns.
int gen_QXIO_vmeRdReal(block_rec& b) {
    if (simulate_mode)
        emit(block_stream(), "   %s = QXIO_vmeRdReal(0x%8lX);\n", gen_text(b, fld::ASIM_IN::ASIM_IN).c_str(),
             bus_address(b));
    else
        emit(block_stream(), "%s = 0.0;\n", gen_text(b, fld::ASIM_IN::ASIM_IN).c_str());
    return 0;
}

// Outside a simulation the block writes no code at all. In a simulation, DISPLAY repeats the value
// sent to the bus.
int gen_QXIO_vmeWrReal(block_rec& b) {
    if (!simulate_mode) return 0;
    emit(block_stream(), "   QXIO_vmeWrReal(0x%8lX,%s);\n", bus_address(b), gen_text(b, fld::ASIM_OUT::IN).c_str());
    emit(block_stream(), "   %s = %s;\n", gen_text(b, fld::ASIM_OUT::DISPLAY).c_str(),
         gen_text(b, fld::ASIM_OUT::IN).c_str());
    return 0;
}

// The binary counterpart reads one register, with FALSE as the value outside a simulation.
int gen_QXIO_vmeRdUint16(block_rec& b) {
    if (simulate_mode)
        emit(block_stream(), "   %s = QXIO_vmeRdUint16(0x%8lX);\n", gen_text(b, fld::BSIM_IN::BSIM_IN).c_str(),
             bus_address(b));
    else
        emit(block_stream(), "%s = FALSE;\n", gen_text(b, fld::BSIM_IN::BSIM_IN).c_str());
    return 0;
}

int gen_QXIO_vmeWrUint16(block_rec& b) {
    if (!simulate_mode) return 0;
    emit(block_stream(), "   QXIO_vmeWrUint16(0x%8lX,%s);\n", bus_address(b), gen_text(b, fld::BSIM_OUT::IN).c_str());
    emit(block_stream(), "   %s = %s;\n", gen_text(b, fld::BSIM_OUT::DISPLAY).c_str(),
         gen_text(b, fld::BSIM_OUT::IN).c_str());
    return 0;
}

// The counters have to return to 0 because addresses, point numbers and NUMREADWRITES are derived
// from them; a second run would otherwise continue the numbering of the first. The sections are
// dropped too, which covers a run that stopped before joining them to their files.
void reset_sim_state() {
    sim_word_count = 0;
    fbus_block_count = 0;
    sim_input_count = 0;
    sim_output_count = 0;
    reset_sim_orv_models();
    reset_sim_can_models();
    reset_sim_fx_models();
    for (section_stream* s : {&f_sim1, &f_sim2, &f_simR, &f_simT, &f_simH1, &f_simH2, &f_simC1, &f_simC2, &f_simC3,
                              &f_simC4})
        remove_section(*s);
}
