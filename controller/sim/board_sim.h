// Simulated hardware of the CPU board: the FPGA register window and the
// PC/104 bus as register files, the one address layer every access goes
// through, and small device models (interrupt controller, discrete-input
// latch, converter SPI bridge, speed sampler, calibration flash, bus driver
// results, I/O lock broadcast).
#pragma once

#include <cstdint>

namespace board {

enum class Space { Fpga, Bus };

// Address windows: the FPGA registers, and the PC/104 bus memory.
constexpr uint32_t kFpgaBase = 0x8080F000u;
constexpr uint32_t kFpgaSize = 0x1000u;
constexpr uint32_t kBusBase = 0x0u;
constexpr uint32_t kBusSize = 0x100000u;

// FPGA registers of the board's supervision: the raw reading of the supply and
// battery monitor, the status bits (core power fault, high temperature), the fault
// LED, the I/O lock output and the four 4-20 mA output words.
constexpr uint32_t kPowerMonitor = 0x8080F200u;
constexpr uint32_t kBoardStatus = 0x8080F202u;
constexpr uint16_t kStatusPowerFault = 0x0001u;
constexpr uint16_t kStatusHighTemp = 0x0002u;
constexpr uint32_t kFaultLed = 0x8080F204u;
constexpr uint32_t kIoLockOut = 0x8080F206u;
constexpr uint32_t kAnalogOutBase = 0x8080F210u;
// The relay row's 12 relays, bit channel - 1 set while energised.
constexpr uint32_t kRelayOut = 0x8080F208u;
// The open-wire detectors of the two on-board speed channels: bit c while open.
constexpr uint32_t kSpeedOpenWire = 0x8080F20Au;
// The read-backs of the four output words: the word the output drives, or 0 while
// its loop is open.
constexpr uint32_t kAnalogOutReadback = 0x8080F218u;
void set_analog_out_open(int output, bool open);  // output 1 to 4
// The two actuator drivers: the output count (0x8080F100, 0x8080F110) drives a
// coil current of count / 183.1202 mA in the 200 mA range and count / 1398.918 mA
// in the 20 mA range (range and enable bits 2 << 2i and 1 << 2i of the control
// word 0x8080F150); the source read-back words (0x8080F130, 0x8080F132) show it in
// steps of 0.120528 mA (200 mA range) or 0.015926 mA, the return read-backs
// (0x8080F138, 0x8080F13A) in steps of 0.06105 mA, both at most 4095. An open
// coil carries no current.
void set_actuator_open(int channel, bool open);  // channel 1 or 2

// ---- Address layer ----------------------------------------------------------
// 16-bit accesses to an even address inside a window; 32-bit accesses are two
// 16-bit ones, the high half first (the controller is big-endian). An access
// outside a window or misaligned is refused: a read gives 0, a write changes
// nothing, and the refusal is counted.
bool read16(Space space, uint32_t address, uint16_t *value);
bool write16(Space space, uint32_t address, uint16_t value);
uint32_t refused_accesses();

// Per-address hooks of device models. A read hook gives the value a read
// sees (from what is stored); a write hook sees the value after it is stored.
typedef uint16_t (*ReadHook)(uint32_t address, uint16_t stored, void *context);
typedef void (*WriteHook)(uint32_t address, uint16_t value, void *context);
void set_hooks(Space space, uint32_t address, ReadHook read, WriteHook write, void *context);

// Byte devices on the bus: a board whose registers are bytes (the LON
// board's dual-ported RAM, semaphores and reset register) takes every access
// to [base, base + size) itself. A byte access reaches it once; a 16-bit
// access is two byte accesses, the high byte (even address) first. Removed
// by reset() and installed again from the settings by it.
typedef uint8_t (*ByteRead)(uint32_t offset, void *context);
typedef void (*ByteWrite)(uint32_t offset, uint8_t value, void *context);
struct ByteDevice {
    uint32_t base;
    uint32_t size;
    ByteRead read;
    ByteWrite write;
    void *context;
};
void attach_byte_device(uint32_t base, uint32_t size, ByteRead read, ByteWrite write, void *context);
void detach_byte_device(uint32_t base);
bool device_read8(uint32_t address, uint8_t *value);
bool device_write8(uint32_t address, uint8_t value);

// Model-side access: no hooks, no counting (out-of-window addresses ignored).
uint16_t peek16(Space space, uint32_t address);
void poke16(Space space, uint32_t address, uint16_t value);
uint32_t peek32(Space space, uint32_t address);
void poke32(Space space, uint32_t address, uint32_t value);

// Clears every register, hook and counter and installs the board's device
// models again in their start state; the chassis (chassis_sim.h) is emptied.
void reset();

// ---- Interrupt controller -------------------------------------------------
// Sets pending source bits and runs the connected handler at interrupt level
// (with the interrupt lock held), as the board's interrupt line would.
typedef void (*InterruptHandler)(void);
void connect_interrupt(InterruptHandler handler);
void raise_interrupt(uint16_t sources);
uint16_t pending_interrupts();
// Every write to the acknowledge register, in order (bits written).
int acknowledge_count();
uint16_t acknowledged(int n);

// Calls of the speed-pulse routine, per speed input 1 or 2.
int read_speed_calls(int input);

// ---- Discrete inputs ------------------------------------------------------
void set_discrete_inputs(uint32_t levels);   // bits 0 to 23
void set_latch_stuck(bool stuck);            // the latch never shows ready

// ---- Converter behind the SPI bridge --------------------------------------
uint8_t adc_register(int reg);
// Makes a register read back the given value whatever was written (-1: off).
void adc_force_readback(int reg, int value);
void set_adc_stuck(bool stuck);              // transfers never complete
int adc_resets();
uint16_t adc_interface();                    // last value of the interface register
void set_adc_word(int input, uint32_t word); // conversion word of input 1 to 6

// ---- Speed sampler ---------------------------------------------------------
// Channel 0 or 1: every sample holds `pulses` pulses (0: none) of
// `period_counts` counts each; the raw period register shows period_counts.
void set_speed_pulses(int channel, uint32_t period_counts, uint32_t pulses);

// ---- Calibration flash ------------------------------------------------------
constexpr int kCalFlashBytes = 212;
void set_cal_flash(const void *bytes, int count);
void get_cal_flash(void *bytes, int count);
void set_cal_flash_result(int result);       // what the flash calls return
int cal_flash_writes();

// ---- PC/104 driver and reset line -------------------------------------------
void set_bus_open_result(int result);
bool bus_reset_asserted();

// ---- I/O lock broadcast ----------------------------------------------------
// Called on every iolock_broadcast of the board's own with its argument.
typedef void (*IoLockObserver)(int release, void *context);
void set_iolock_observer(IoLockObserver observer, void *context);

}  // namespace board
