// The ignition-coil controller CO_ZK4410 on a CANopen network, with the COIL_CNFG
// blocks that its RPTcoil list names.
#pragma once

#include <cstdio>

struct block_rec;

// The device's part of its network's re-initialisation routine `reset`: its SDO
// client, the start values of its request flags, coil tables and outputs, its
// checked node id and the COB-ids of its four PDOs. `sdo_number` is the device's
// 1-based SDO structure number on port letter `L`; `rx` and `tx` are the port's
// running PDO counts (advanced by the PDOs the device takes); `port` is the
// network's CAN port number, the key of the node-id registry.
void gen_zk4410_copen_channel(block_rec& b, int sdo_number, char L, int* rx, int* tx, block_rec& ntw, int port,
                              FILE* reset);

// Walk callback over CO_ZK4410: the device's SDO processing call in the chassis
// CAN-check task.
void gen_co_zk4410_chassis_task(const char* type, block_rec* b, void* user);

// The block's rate-group code: the device needs a controller of the 565 or 5553
// family, so on every controller this system builds for the run ends here.
void gen_co_zk4410(block_rec& b);
