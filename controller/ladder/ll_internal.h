// Shared state and helpers of the ladder-logic modules. Every word of a bank
// image, a RAM area or a value table is reached through the address layer
// (ll_addr.h) by its 32-bit controller address.
#pragma once

#include <cstdint>
#include <string>

#include "Sys.h"
#include "hardware.h"
#include "ll_addr.h"
#include "ll_port.h"
#include "vxhost.h"

extern "C" {
extern struct PgmInfo PgmAInfo, PgmBInfo;
extern struct PgmInfo *PgmA, *PgmB, *CurLoadPgm, *FromPgm;
extern int pgm_switch, pgm_switch_val, interrupt_rli, restart_rli;
extern int LLNVSize, LLRamSize, ll_created, LLFileUpdating;
extern char *LLRamBaseA, *LLRamBaseB;
extern uint32 ram_nvLLDATE;
extern unsigned int current_time;
extern unsigned char bFirstPass;
extern int ll_not_ok_to_run, llNstates, ll_port_type, QXDB_LLError, Zel_LLSwitch;
extern volatile unsigned int ll_tick_count;
extern QXOS_SEMAPHORE RLi_ReleaseSem;

struct PgmInfo *SetupPgmAddr(struct PgmInfo *p, uint32 nv_base, uint32 ram_fields, uint32 nv_base2,
                             uint32 switch_block);
int isBase(uint32 address, int unused, uint32 base);
int AnyInstLocked(void);
uint32 calc_rung(uint32 rung);
void set_bit_to_1(uint32 word, int n);
void set_bit_to_0(uint32 word, int n);
void add_times(uint32 a, uint32 b, uint32 out);
void sub_times(uint32 now, uint32 start, uint32 out);
void init_rung_vals(void);
void update_ll_ram(struct PgmInfo *to, struct PgmInfo *from);
int load_constants(uint32 preset_section);
void update_const_vals(struct PgmInfo *p);
QXOS_PROCESS run_ll_int(void *start_block);
int UpdateRedundantLL(int mode);
int OpenLLMemory(void);
int UpdateLLFileFromRam(struct PgmInfo *p, int unused);
int UpdateLLRamFromFile(struct PgmInfo *p, const char *name, uint32 nv_base);
void ClearNvMemArea(struct PgmInfo *p);
uint32 cal_nv_checksum(uint32 start, uint32 end);
int verify_nv_checksum(uint32 start, uint32 end, uint32 expected);
void ConvertRamToVirtual(struct PgmInfo *p, uint32 nv_base);
int ctoh(int c);
int str2toh(const char *p);
int str4toh(const char *p);
uint32 str8toh(const char *p);
int htoc(int v);
void h2tostr(int v, char *p);
void h4tostr(int v, char *p);
void h8tostr(uint32 v, char *p);
int rlread(int dev, char *text, int unused);
int llwrite(int dev, const char *text, int length, int port_kind);
QXOS_PROCESS rlcomm(void *start_block);
int ll_rec_prog(int dev, char *text, int port_kind);
int prog_ll(uint32 value, uint32 address, int unused1, int unused2);
int disableTMR(int *state);
void restoreTMR(int state);
}

namespace ll {

inline uint32_t rd(uint32_t address) { return lladdr::read_word_or_0(address); }
inline void wr(uint32_t address, uint32_t value) { lladdr::write_word(address, value); }

// Offsets of a bank image and its RAM area.
constexpr uint32_t k_nv_size = 0xA0000;
constexpr uint32_t k_ram_size = 0x8000;
constexpr uint32_t k_pgm_offset = 0xA4;
constexpr uint32_t k_switch_offset = 0x80000;
constexpr uint32_t k_file_bytes = 0xA005C;
constexpr int k_max_states = 8064;
// The first entry of a redundancy table, shared with the programming tool.
constexpr uint32_t k_red_marker[3] = {0x4C4C5245u, 0x44554E44u, 0x414E5431u};

// The controller base of a bank's image and RAM area (0 while unmapped).
uint32_t nv_base(const PgmInfo *p);
uint32_t ram_base(const PgmInfo *p);
inline bool is_bank_b(const PgmInfo *p) { return p == &PgmBInfo; }
inline PgmInfo *other_bank(const PgmInfo *p) { return is_bank_b(p) ? &PgmAInfo : &PgmBInfo; }
inline char bank_letter(const PgmInfo *p) { return is_bank_b(p) ? 'B' : 'A'; }

// The start-up of both banks (the part of ll_task before its tasks): loads them
// from their files (first call), moves and checks them, and selects the bank
// that runs. False when the RAM areas could not be had.
bool start_banks(int first, int auto_start);

// Maps the application's eleven value tables into the address layer.
void map_value_tables();
// Maps a bank's image (`nv` host memory) and RAM area, and fills its record.
void map_bank(PgmInfo *p, char *nv, char *ram);

// The checks made on a program before it may run: the header and section ends,
// the rung ring, every operand address of the rung and preset sections, the RAM
// clear area and the constant words. Operands must lie inside the value tables,
// the bank's own image or its own RAM area, with room for the instruction's
// element; an operand that is written (an instruction's element, a bit
// instruction's word, a rung result word, a preset's timer or counter) only in
// the value tables, the RAM area or the image past its preset section. Empty
// `why` and true when the program passes.
bool check_program(const PgmInfo *p, std::string *why);
// Runs the check on a bank whose valid flag is 1; a program that fails is
// invalidated and its event posted. True when the bank may run.
bool accept_program(PgmInfo *p);

// Operand pairs that follow an instruction, and the bytes of the element that
// its own operand names (0 when that operand is no address).
int instruction_shape(uint32_t code, uint32_t &element);

// load_constants bounded by the end of its section.
int load_constants_in(uint32_t preset_section, uint32_t section_end);

// Recomputes the checksum of a bank whose image was changed in place.
void reseal(PgmInfo *p);

// The record of `n` bytes read from a port: its data digits into `text` (at
// least 249 characters), terminated; 0 good, 130 framing, 131 checksum.
int parse_record(const char *in, int n, char *text);

// File of a bank: "<uvAppName>.lla" or ".llb" in the default application directory.
std::string file_name(const PgmInfo *p);

}  // namespace ll
