// The simulated registers that a simulation build's generators take.
#include "core/sim_registry.h"

#include "core/blocktree.h"
#include "core/console.h"
#include "core/settings.h"

int sim_reg_counter = 0;

namespace {
// Four address units (two words) for each message and data item, from a range that
// no other model uses.
constexpr unsigned long k_can_sim_base = 0x90000000ul;
unsigned long can_sim_blocks = 0;
// The sent items' slots of the CANopen devices.
constexpr unsigned long k_device_sent_base = 0xF8000000ul;
unsigned long can_sim_device_slots = 0;

constexpr unsigned long k_read_base = 0xE0000000ul, k_write_base = 0xE8000000ul;

unsigned long base_of(const block_rec& b) { return static_cast<unsigned long>(static_cast<unsigned int>(b.work[0])); }
}  // namespace

unsigned long allot_can_sim_registers(block_rec& b) {
    if (b.work[0] == 0) b.work[0] = static_cast<int>(static_cast<unsigned int>(k_can_sim_base + 4ul * can_sim_blocks++));
    return base_of(b);
}

FILE* can_sim_sink() {
    static FILE* sink = std::fopen("/dev/null", "w");
    if (sink == nullptr) {
        con_error("ERROR: cannot open /dev/null\n");
        coder_exit(2);
    }
    return sink;
}

unsigned long allot_can_sim_status_registers(block_rec& b, int count) {
    if (b.work[can_sim_status_base] == 0) {
        // The status registers of the port status and network blocks, 16 address units
        // apart, come from the run's one counter of simulated registers.
        b.work[can_sim_status_base] = static_cast<int>(static_cast<unsigned int>(0xE0000000ul + 16ul * static_cast<unsigned long>(sim_reg_counter)));
        sim_reg_counter += count;
    }
    return static_cast<unsigned long>(static_cast<unsigned int>(b.work[can_sim_status_base]));
}

void allot_can_sim_device_slots(block_rec& b, int count, int n) {
    if (b.work[0] != 0) return;
    b.work[can_sim_first_slot] = static_cast<int>(can_sim_device_slots);
    b.work[0] = static_cast<int>(static_cast<unsigned int>(k_device_sent_base + 16ul * (can_sim_device_slots +
                                                                                      static_cast<unsigned long>(n))));
    can_sim_device_slots += static_cast<unsigned long>(count);
}

void reset_can_sim_registers() {
    can_sim_blocks = 0;
    can_sim_device_slots = 0;
}

unsigned long next_sim_register(block_rec& b, bool write) {
    const unsigned long a = (write ? k_write_base : k_read_base) + 16ul * static_cast<unsigned long>(sim_reg_counter++);
    b.work[fx_sim::sim_reg_base] = static_cast<int>(static_cast<unsigned int>(a));
    return a;
}
