// The controller address space of downloaded ladder-logic programs.
//
// A ladder program names every operand by a 32-bit absolute controller address.
// On this host the areas that a program may reach (the value tables of the
// application, the two program banks and their RAM areas) live at 64-bit host
// addresses, so each area is given a 32-bit controller base here, and every
// access of a program goes through this layer: an access that does not lie
// wholly inside one mapped area is refused, counted, and touches nothing.
//
// Each area keeps its own byte order: the value tables are the application's
// variables in the host's order; bank images and RAM areas are controller
// memory and hold big-endian words, as they are stored in the program files.
#pragma once

#include <cstdint>

namespace lladdr {

// Fixed slots; each has a default controller base (slot_base) so that the
// addresses stay the same from one start to the next.
enum area_slot {
    a_mr_r, a_mr_i, a_mr_b, a_mw_r, a_mw_i, a_mw_b, a_ll_r, a_ll_i, a_ll_b, a_ll_t, a_ll_c,
    a_nv_a, a_nv_b, a_ram_a, a_ram_b,
    k_slots
};

enum class order { host, big };

// Default controller base of a slot: 0x10000000 + slot * 0x01000000.
uint32_t slot_base(int slot);
// Maps `bytes` bytes at `host` into the slot at controller address `base`
// (0: the slot's default); replaces what the slot held. Returns the base, or 0
// when the area does not fit below 4 GiB, overlaps another slot or is empty.
uint32_t map_area(int slot, void *host, uint32_t bytes, order byte_order, uint32_t base = 0);
void unmap_area(int slot);
void unmap_all();

// Controller base, size and host memory of a mapped slot (0 / null when unmapped).
uint32_t area_base(int slot);
uint32_t area_bytes(int slot);
unsigned char *area_host(int slot);

// The slot whose area wholly holds [address, address + bytes), or -1.
int slot_of(uint32_t address, uint32_t bytes);
// True when [address, address + bytes) lies wholly inside the slot's area.
bool inside(int slot, uint32_t address, uint32_t bytes);
// Controller address of a host pointer inside a mapped area, or 0.
uint32_t address_of(const void *host);

// Word access. A refused access reads 0, writes nothing and counts one fault.
bool read_word(uint32_t address, uint32_t &value);
uint32_t read_word_or_0(uint32_t address);
bool write_word(uint32_t address, uint32_t value);
// Bytes in memory order (for the stamp text of a bank header).
bool read_bytes(uint32_t address, void *out, uint32_t bytes);
bool write_bytes(uint32_t address, const void *in, uint32_t bytes);

// Accesses refused since the start (or the last reset).
unsigned long faults();
void reset_faults();

}  // namespace lladdr
