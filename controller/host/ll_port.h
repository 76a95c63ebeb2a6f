// The record transport of the ladder-logic command ports and the platform
// services of the ladder modules (ll_port.cpp).
#pragma once

namespace ll {

// Ladder clock of the host: advances ll_tick_count by the ticks elapsed since its
// last call, k_ticks_per_second each second.
void advance_ticks();
constexpr unsigned k_ticks_per_second = 2000;

// Commands of the two ports are served one at a time.
void lock_commands();
void unlock_commands();

// Reads one record from a command port: a UDP port (kind 1) delivers only
// datagrams from an allowed peer and remembers the sender for the reply.
int port_read(int dev, char *buffer, int most, int port_kind);
// The kind of a command port's device (1 UDP, 0 serial), as its command task
// was started with.
void set_port_kind(int dev, int kind);
int port_kind(int dev);
// A record transport in place of the devices (tests, fuzzing): read delivers
// what the device would, write takes one framed reply record. Null: devices.
struct transport {
    int (*read)(int dev, char *buffer, int most, void *context);
    int (*write)(int dev, const char *record, int length, void *context);
    void *context;
};
void set_transport(const transport *t);

// Replaces the allowed-peer setting QX_LL_PEERS (null: back to the setting).
void set_allowed_peers(const char *list);

}  // namespace ll
