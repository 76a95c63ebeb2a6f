// What the global data producer, consumer and master tasks share inside the
// library: the UDP rows they use, the multicast port rules of the platform
// types, the mirrored writes of a redundant pair and the console messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Sys.h"

namespace gdx {

// The socket of UDP row `dev` when that row is served by this CPU; -1 otherwise
// (no such row, not a UDP row, another CPU's row, or no socket yet).
int row_socket(int dev);
// True when row `dev` exists and is served by this CPU.
bool row_on_this_cpu(int dev);

// Highest valid multicast Ethernet port number (counted from 1) of this
// platform type; 0 for types that choose no multicast interface.
int mcast_port_limit();

// The port that datagrams go to: the setting QX_GDX_PORT, default 18246.
int udp_port();

// The task priority of an exchange task: `normal`, or `type6` on platform type 6
// after the network task has been raised to 18.
int task_priority(int normal, int type6);

// Creates and resumes an exchange task; 0 (after a message) when it cannot be made.
QXOS_PROCESSID start_task(QXOS_PROCESS entry, int stack_bytes, int priority, const char *name, void *param);

// Reports a fault of an exchange: console and application event.
void report_error(const char *text);

// Little-endian fields of a packet.
uint32_t get_le32(const unsigned char *p);
void put_le32(unsigned char *p, uint32_t v);

// Producer ID of four byte values, the first the least significant.
uint32_t producer_id(const INTEGER *first, const INTEGER *second, const INTEGER *third, const INTEGER *fourth);

// Writes of consumer outputs on a redundant pair (through the partner message
// when the pair runs in step); each returns true when the local value was set.
bool write_value_real(REAL *variable, REAL value);
bool write_value_integer(INTEGER *variable, INTEGER value);
bool write_status(INTEGER *variable, INTEGER value);
bool write_link_error(QXBOOLEAN *variable, QXBOOLEAN value);
bool write_update_time(struct time_event *variable, const struct time_event &value);

// True when a datagram from IPv4 address `sender` (network order) may reach the
// consumers: the setting QX_GDX_PRODUCERS lists the allowed addresses
// (comma-separated dotted text); unset or empty allows every sender.
bool sender_allowed(uint32_t sender);
// Reads the setting again (the master task does so when it starts).
void load_allowed_senders();
// The allowed senders (network order); empty when every sender is allowed.
std::vector<uint32_t> allowed_senders();

// Datagrams that the master consumer task has received (each woke it), and of
// them those handed to a consumer, counted from the start of the program.
struct MasterCounts {
    long received;
    long handed;
};
MasterCounts master_counts();

// The parameters of a consumer task, in the order CreateConsumer takes them.
struct ConsumerParams {
    int index;
    INTEGER *producer_id[4];
    INTEGER *exchange_id;
    INTEGER *mcast_group;
    INTEGER *mcast_port;
    INTEGER *mcast_state;
    INTEGER *udp_port;
    INTEGER *timeout_ms;
    QXBOOLEAN *link_error;
    INTEGER *status;
    struct time_event *update_time;
    char *buffer;
    int size;
    struct GDXConsumer *values;
    QXBOOLEAN *enable;
};


// One pass of a consumer on a packet of `length` bytes that the master handed
// over: the outputs and values it writes.
void consume(const ConsumerParams &p, const unsigned char *packet, int length);

// What the master consumer does with one received datagram of `length` bytes from
// `sender` (network order): a packet of the right type and version from an
// allowed sender goes to each active record 0 to count - 1 of its exchange.
void take_datagram(int count, const unsigned char *data, int length, uint32_t sender);

}  // namespace gdx
