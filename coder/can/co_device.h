// CANopen device blocks (valve position controllers and positioners): their set-up
// in the network's re-initialisation routine, their per-pass code, and the two
// processes per CAN port and device type that send the slow messages and read the
// devices' identity objects.
#pragma once

#include <cstdio>

struct block_rec;
struct copen_msg_ordinals;

// True when `type` is a device block type of this family.
bool is_co_device_type(const char* type);
// The device's share of its network's set-up: SDO client, identity-read start and the
// COB-ids of its PDOs, written into the re-initialisation routine `r`; takes the
// device's ordinals from `o` and advances them.
void gen_co_device_channel(block_rec& ntw, block_rec& dev, int p, copen_msg_ordinals& o, FILE* r);
// The generator of the device block types.
namespace co_device {
void gen_co_device(block_rec& block);
}  // namespace co_device
