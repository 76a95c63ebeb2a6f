// Simulation library generator: the sources of the host library that runs the
// application against models of its I/O (tmp_sim.cpp, tmp_copy.cpp, tmp_sim.h and
// the point tables), its exported entry points and its models.
#pragma once

#include <cstdio>
#include <string>

#include "core/child_types.h"
#include "core/sections.h"

struct block_rec;

// The include head of a generated file of the simulation build.
void write_sim_includes(FILE* out);
// Before the rate groups: numbers the simulation I/O blocks and gives them their
// bus addresses (work word 0).
void gen_sim_io_block(block_rec* root);
// After the service tables: the exported GetAppName and GetCfgID of the library.
void gen_sim_app_getters();

// ---- Generators of the simulation I/O blocks' own statements ----------------------
int gen_QXIO_vmeRdReal(block_rec& block);
int gen_QXIO_vmeWrReal(block_rec& block);
int gen_QXIO_vmeRdUint16(block_rec& block);
int gen_QXIO_vmeWrUint16(block_rec& block);

// ---- Simulated registers, model variables and host points -------------------------
// Access kind of a register: 1 read by the controller code, 2 written, 3 both.
void declare_sim_reg16(unsigned long address, int access);
void declare_sim_reg16_array(unsigned long address, int words);
// Declares the model variable <prefix>_<name> and gives its name.
std::string declare_sim_int(const std::string& prefix, const std::string& name);
std::string declare_sim_float(const std::string& prefix, const std::string& name);
// Direction 1 input (variable names a float *), 2 output (variable names a float).
void add_sim_io_point(const std::string& variable, int direction, unsigned long address, int sub_index,
                      const block_rec& block, const std::string& default_value, const std::string& description,
                      int number, const std::string& suffix, int boolean);

// ---- The simulation files and section temporaries ---------------------------------
// The simulation sources and point tables, opened for a simulation build.
struct sim_files_t {
    FILE* tmp_sim_cpp = nullptr;
    FILE* tmp_copy_cpp = nullptr;
    FILE* tmp_sim_h = nullptr;
    FILE* tmp_itab = nullptr;
    FILE* tmp_otab = nullptr;
};
extern sim_files_t sim_files;

// Creates tmp_sim.cpp, tmp_copy.cpp, tmp_sim.h, tmp_itab.txt and tmp_otab.txt in the
// working directory, and clears the NT-CPU and 5200-family flags: a simulation build
// runs on the host. Ends the run with exit code 2 when a file cannot be created.
void open_sim_files();
// Writes the models and the exported entry points of the simulation library and
// closes its sources.
void gen_sim_dll_exports();
extern section_stream f_sim1, f_sim2, f_simR, f_simT, f_simH1, f_simH2, f_simC1, f_simC2, f_simC3, f_simC4;
// Input model text goes into the body of RetrieveInputData (tmp_copy.cpp), output
// model text into the body of SendOutputData (f_simC1).
FILE* sim_input_stream();
FILE* sim_output_stream();

// Words that the snapshot routines move, and the field-bus register ranges given out.
extern int sim_word_count;
extern int fbus_block_count;

// The copy code of the simulation I/O blocks, in the model pass.
void gen_sim_io_copies(block_rec* root);
// The model pass over chassis, simulation I/O blocks and field-bus masters.
void gen_sim_models();
// Module models of the Orvant II chassis slots, with the models of their channels.
void gen_sim_orv_combo(block_rec& module);
void gen_sim_cpu_rz5200(block_rec& module);
void gen_sim_orv_ostrl(block_rec& module);
// The CAN module: the networks of its sub-modules' ports and their fault blocks.
void gen_sim_orv_can(block_rec& module);
// Clears the run-wide state of the module models (the contact-input bank flags).
void reset_sim_orv_models();
// The exported entry points of the library whose bodies depend on the application
// (the global-data ports, vosk_freetime, the user-block and Modbus tables); the fixed
// ones are in the simulation files' sim_exports.cpp.
void gen_sim_exports();
// The initialisation head of tmp_sim.cpp and the type section of tmp_sim.h.
void write_vosk_init_cpp();
// Callbacks of the field-bus exchange in vosk_freetime.
void gen_fbus_node_prototypes(const char* template_name, block_rec* block, void* user);
void gen_fbus_node_calls(const char* template_name, block_rec* block, void* user);

// The block that a block-name field names (its literal, quotes and escapes removed);
// null for an empty text or a name of no block.
block_rec* sim_named_block(const std::string& text);

// ---- Field-bus channel models -----------------------------------------------------
// Gives the block the next free register range and stores its base in work word 0.
unsigned long allot_fbus_range(block_rec& block, int words, int output_words);
// What the simulation library hands to the models of a master's I/O blocks (the
// models of the child types of FBUS_M): the step, in the model pass the block's
// registers and host points, in vosk_freetime (`f`) the prototypes of its data-move
// routines and its exchange, whose inputs wait on the link check of `master` when
// the master has ports (`links`).
struct sim_fbus_site : child_site_of<sim_fbus_site> {
    enum class step { registers, prototypes, exchange };
    step part = step::registers;
    FILE* f = nullptr;
    bool links = false;
    std::string master;
};
void gen_sim_fbus_bi(block_rec& block, sim_fbus_site& site);
void gen_sim_fbus_bo(block_rec& block, sim_fbus_site& site);
void gen_sim_fbus_ai(block_rec& block, sim_fbus_site& site);
void gen_sim_fbus_ao(block_rec& block, sim_fbus_site& site);
void gen_sim_fbus_aio(block_rec& block, sim_fbus_site& site);
void gen_sim_fbus_m(block_rec& block);
// Word offset of the outputs of an FBUS_AIO block above its base.
constexpr unsigned long k_fbus_aio_out_offset = 0x400;

// Back to the state of a new run; for tests.
void reset_sim_state();
