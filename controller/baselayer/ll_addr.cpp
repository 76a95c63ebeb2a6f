// The controller address space of downloaded ladder-logic programs: one table
// of mapped areas, and word access that stays inside them.

#include "ll_addr.h"

#include <atomic>
#include <cstring>

namespace lladdr {

namespace {

// A slot with bytes == 0 is unmapped, and every lookup tests that. The host memory stays the
// caller's: nothing here allocates or frees it.
struct area {
    uint32_t base = 0;
    uint32_t bytes = 0;
    unsigned char *host = nullptr;
    order byte_order = order::host;
};

area g_areas[k_slots];
std::atomic<unsigned long> g_faults{0};

// Half-open ranges in 64 bits, so an area ending exactly at 4 GiB does not wrap to 0 and areas
// that merely touch do not clash. The slot being mapped is skipped, so it can be replaced in
// place.
bool overlaps(int slot, uint64_t base, uint64_t bytes) {
    for (int s = 0; s < k_slots; ++s) {
        if (s == slot || g_areas[s].bytes == 0) continue;
        const uint64_t b = g_areas[s].base, e = b + g_areas[s].bytes;
        if (base < e && b < base + bytes) return true;
    }
    return false;
}

// Big-endian words are built byte by byte, whatever the host's order: 12 34 56 78 gives
// 0x12345678. The copy in the other branch allows an unaligned p.
uint32_t load(const unsigned char *p, order o) {
    if (o == order::big)
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void store(unsigned char *p, uint32_t v, order o) {
    if (o == order::big) {
        p[0] = static_cast<unsigned char>(v >> 24);
        p[1] = static_cast<unsigned char>(v >> 16);
        p[2] = static_cast<unsigned char>(v >> 8);
        p[3] = static_cast<unsigned char>(v);
        return;
    }
    std::memcpy(p, &v, 4);
}

// Host memory of [address, address + bytes) when one area holds it, else null.
unsigned char *locate(uint32_t address, uint32_t bytes, order *o) {
    const int s = slot_of(address, bytes);
    if (s < 0) {
        // The one place that counts faults, so each refused read or write adds one while plain
        // queries such as slot_of add none.
        ++g_faults;
        return nullptr;
    }
    if (o) *o = g_areas[s].byte_order;
    return g_areas[s].host + (address - g_areas[s].base);
}

}  // namespace

uint32_t slot_base(int slot) { return 0x10000000u + static_cast<uint32_t>(slot) * 0x01000000u; }

uint32_t map_area(int slot, void *host, uint32_t bytes, order byte_order, uint32_t base) {
    if (slot < 0 || slot >= k_slots || host == nullptr || bytes == 0) return 0;
    if (base == 0) base = slot_base(slot);
    // Checked before the slot is touched: a refused mapping leaves its former area in force. At
    // default bases, an area above 16 MiB runs into the next slot's range and is refused if that
    // one is mapped there.
    if (uint64_t(base) + bytes > 0x100000000ull || overlaps(slot, base, bytes)) return 0;
    g_areas[slot] = area{base, bytes, static_cast<unsigned char *>(host), byte_order};
    return base;
}

void unmap_area(int slot) {
    if (slot >= 0 && slot < k_slots) g_areas[slot] = area{};
}

void unmap_all() {
    for (int s = 0; s < k_slots; ++s) g_areas[s] = area{};
}

uint32_t area_base(int slot) { return slot >= 0 && slot < k_slots ? g_areas[slot].base : 0; }
uint32_t area_bytes(int slot) { return slot >= 0 && slot < k_slots ? g_areas[slot].bytes : 0; }
unsigned char *area_host(int slot) { return slot >= 0 && slot < k_slots ? g_areas[slot].host : nullptr; }

bool inside(int slot, uint32_t address, uint32_t bytes) {
    if (slot < 0 || slot >= k_slots) return false;
    const area &a = g_areas[slot];
    // An address below the base must be refused before the subtraction, which would otherwise
    // wrap.
    if (a.bytes == 0 || address < a.base) return false;
    const uint64_t offset = uint64_t(address) - a.base;
    // The 64-bit sum cannot overflow. In a 256-byte area a word at offset 252 fits (252 + 4 =
    // 256), one at 253 does not.
    return offset + bytes <= a.bytes;
}

int slot_of(uint32_t address, uint32_t bytes) {
    // Mapped areas never overlap, so the search order does not matter for a non-empty range. A
    // range that straddles two adjoining areas matches neither.
    for (int s = 0; s < k_slots; ++s)
        if (inside(s, address, bytes)) return s;
    return -1;
}

uint32_t address_of(const void *host) {
    const unsigned char *p = static_cast<const unsigned char *>(host);
    for (int s = 0; s < k_slots; ++s) {
        const area &a = g_areas[s];
        if (a.bytes != 0 && p >= a.host && p < a.host + a.bytes) return a.base + static_cast<uint32_t>(p - a.host);
    }
    // Unambiguous, since map_area never places an area at base 0.
    return 0;
}

bool read_word(uint32_t address, uint32_t &value) {
    order o;
    const unsigned char *p = locate(address, 4, &o);
    if (!p) {
        // read_word_or_0 relies on this, as it passes an uninitialised variable and ignores the
        // result.
        value = 0;
        return false;
    }
    value = load(p, o);
    return true;
}

uint32_t read_word_or_0(uint32_t address) {
    uint32_t v;
    read_word(address, v);
    return v;
}

bool write_word(uint32_t address, uint32_t value) {
    order o;
    unsigned char *p = locate(address, 4, &o);
    if (!p) return false;
    store(p, value, o);
    return true;
}

bool read_bytes(uint32_t address, void *out, uint32_t bytes) {
    const unsigned char *p = locate(address, bytes, nullptr);
    if (!p) {
        std::memset(out, 0, bytes);
        return false;
    }
    std::memcpy(out, p, bytes);
    return true;
}

bool write_bytes(uint32_t address, const void *in, uint32_t bytes) {
    unsigned char *p = locate(address, bytes, nullptr);
    if (!p) return false;
    std::memcpy(p, in, bytes);
    return true;
}

unsigned long faults() { return g_faults.load(); }
void reset_faults() { g_faults = 0; }

}  // namespace lladdr
