// Moving application values in and out of Modbus frames, the delay queue with which
// the master puts off slaves that do not answer, and the hexadecimal helpers of the
// data-output code. Stores that change a value are sent to the partner CPU first and
// made locally only when it accepts them.

#include "modbus_frame.h"

namespace {
// Packs items into bytes, the first item in the lowest bit, and returns the byte count. Only a
// value of exactly 1 sets a bit. Bits past `count` or `available` go out as 0: count 10 gives 2
// bytes, the second using two bits at most.
template <typename Item>
int fetch_bits(const Item *items, int count, unsigned char *out, int available) {
    if (count < 1) return 0;
    PSW ps;
    disableComm(&ps);
    const int bytes = (count + 7) / 8;
    for (int g = 0; g < bytes; ++g) {
        // The group's eight items, or only those that remain available.
        int byte = 0;
        // Once `available` has dropped to 0 or below, the loop does not run, so no item past the
        // end is read.
        const int take = available < 8 ? available : 8;
        for (int i = 0; i < take && g * 8 + i < count; ++i)
            if (items[g * 8 + i] == 1) byte |= 1 << i;
        out[g] = static_cast<unsigned char>(available > 0 ? byte : 0);
        available -= 8;
    }
    restoreComm(ps);
    return bytes;
}
}  // namespace

extern "C" {

const ModbusDescriptor *ModbusDescriptorPtr = &ModbusClassicDescriptor;

int packbits(const QXBOOLEAN *items, int count) {
    int byte = 0;
    for (int i = 0; i < count && i < 8; ++i)
        if (items[i] == 1) byte |= 1 << i;
    return byte;
}

int packbits_short(const short *items, int count) {
    int byte = 0;
    for (int i = 0; i < count && i < 8; ++i)
        if (items[i] == 1) byte |= 1 << i;
    return byte;
}

void btoh(char *out, int *sum, int byte) {
    static const char k_digits[] = "0123456789ABCDEF";
    const int b = byte & 0xFF;
    out[0] = k_digits[b >> 4];
    out[1] = k_digits[b & 0xF];
    *sum += b;
}

// Takes two hex digits without checking them. The mask 0xDF folds lower case to upper, so 'a'
// becomes 65 - 55 = 10.
int htob(const char *in, int *sum) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c & 0xDF) - 55; };
    const int value = nibble(in[0]) * 16 + nibble(in[1]);
    *sum += value;
    return value;
}

// An entry stores its delay relative to those ahead of it, so aging the front entry ages the whole
// queue. With 15000 left in front, a delay of 20000 is stored as 5000; a shorter delay can go
// negative, which the poll task treats as due.
int modqput(ModbusQueue *q, int delay, intptr_t id) {
    for (int i = q->front; i != q->put; i = (i + 1) % 16) delay -= q->entry[i].delay;
    // One slot stays free, since put equal to front means empty; the ring therefore holds 15
    // entries.
    if ((q->put + 1) % 16 == q->front) return -1;
    q->entry[q->put].delay = delay;
    q->entry[q->put].id = id;
    q->put = (q->put + 1) % 16;
    return 1;
}

int modqon(const ModbusQueue *q, intptr_t id) {
    for (int i = q->front; i != q->put; i = (i + 1) % 16)
        if (q->entry[i].id == id) return 1;
    return 0;
}

int modqrmv(ModbusQueue *q) {
    if (q->put == q->front) return -1;
    q->front = (q->front + 1) % 16;
    return 1;
}


int fetchdig(const QXBOOLEAN *items, int count, unsigned char *out, int available) {
    return fetch_bits(items, count, out, available);
}

int fetchdig_short(const short *items, int count, unsigned char *out, int available) {
    return fetch_bits(items, count, out, available);
}

int fetchreg(const unsigned short *registers, int count, unsigned char *out, int available) {
    if (count < 1) return 0;
    PSW ps;
    disableComm(&ps);
    for (int i = 0; i < count; ++i) {
        // Registers past `available` are sent as 0 without being read.
        const unsigned v = available - i > 0 ? registers[i] : 0;
        out[2 * i] = static_cast<unsigned char>(v >> 8);
        out[2 * i + 1] = static_cast<unsigned char>(v);
    }
    restoreComm(ps);
    return 2 * count;
}

void storedig(QXBOOLEAN *items, int count, const unsigned char *bytes, int master, int index, int force) {
    if (count <= 0) return;
    PSW ps;
    disableComm(&ps);
    for (int k = 0; k < count; ++k) {
        const int bit = (bytes[k / 8] >> (k % 8)) & 1;
        // Unchanged items cost no message unless `force` is 1. A refused change leaves the old
        // value, so the next reply that differs tries again.
        if (bit == 1 && (items[k] != 1 || force == 1)) {
            if (MOD_SendSysMessage_S6_CMD(master, 0x50001, index + k) == 1) items[k] = 1;
        } else if (bit == 0 && (items[k] != 0 || force == 1)) {
            if (MOD_SendSysMessage_S6_CMD(master, 0x50000, index + k) == 1) items[k] = 0;
        }
    }
    restoreComm(ps);
}

void storereg(unsigned short *registers, int count, const unsigned char *bytes, int master, int index, int force) {
    if (count <= 0) return;
    PSW ps;
    disableComm(&ps);
    for (int k = 0; k < count; ++k) {
        const unsigned value = bytes[2 * k] * 256u + bytes[2 * k + 1];
        if (registers[k] != value || force == 1) {
            // The value fills the low 16 bits of the message word: 0x1234 is sent as 0x61234.
            if (MOD_SendSysMessage_S6_CMD(master, static_cast<int>(0x60000 + value), index + k) == 1)
                registers[k] = static_cast<unsigned short>(value);
        }
    }
    restoreComm(ps);
}

}  // extern "C"
