// The error counter and exception of a Modbus slave in the integer values of the
// application, each change sent to the partner CPU first. Kept apart from the other
// partner messages: only a slave that counts its errors this way needs mr_i.

#include <cstdint>

#include "modbus_frame.h"

extern "C" {

extern INTEGER mr_i[];

int Fetch_tCntIValAddress(const INTEGER *address) {
    return static_cast<int>((reinterpret_cast<std::intptr_t>(address) - reinterpret_cast<std::intptr_t>(mr_i)) / 4);
}

void set_error_exception(INTEGER *counter, INTEGER *exception, int value) {
    if (SendSysMessage(0x9000, Fetch_tCntIValAddress(counter), *counter + 1, 0) == 1) *counter += 1;
    if (SendSysMessage(0x9000, Fetch_tCntIValAddress(exception), value, 0) == 1) *exception = value;
}

}  // extern "C"
