// Configuration of the controller's own LON processor before the load-sharing
// units talk: the two domain entries, the address table with the two groups,
// and the network-variable configuration table, each a network-management
// request answered through the host input ring.

#include <cstring>

#include "pmn.h"
#include "qxos.h"

namespace {

constexpr uint8 kUpdateDomain = 0x63, kUpdateDomainOk = 0x23;
constexpr uint8 kQueryDomain = 0x6A;
constexpr uint8 kUpdateAddress = 0x66, kUpdateAddressOk = 0x26;
constexpr uint8 kUpdateNv = 0x6B, kUpdateNvOk = 0x2B;
constexpr uint8 kServiceTypeBits = 0x60;

// Puts a request into the host output ring. A ring that stays full for as long
// as a reply is waited for (the board takes nothing) fails the request.
bool put_request(const uint8 *buffer, int ch) {
    for (int tries = 0; tries <= 100; ++tries) {
        if (lon_write(buffer, ch) != 2) return true;
        QXOS_SleepMillisec(5);
    }
    return false;
}

// Builds a request from a template, sends it and waits for the reply, which
// overwrites the buffer; false on time-out (the interface is then marked not
// running).
bool exchange(uint8 *buffer, const LonExplicitMsg &tmpl, bool set_service, uint8 length, uint8 data_length, uint8 code,
              const uint8 *data, int data_bytes, int ch) {
    std::memcpy(buffer, tmpl, LON_MSG_BYTES);
    buffer[1] = length;
    buffer[4] = data_length;
    buffer[16] = code;
    std::memcpy(buffer + 17, data, static_cast<size_t>(data_bytes));
    if (set_service) buffer[2] = static_cast<uint8>(buffer[2] | kServiceTypeBits);
    if (!put_request(buffer, ch) || !lwait(buffer, ch, 100)) {
        ni_running[ch] = 0;
        return false;
    }
    return true;
}

void domain_entry(int index, uint8 entry[15]) {
    std::memset(entry, 0, 15);
    if (index == 0) {
        entry[0] = (BlkType == 1 || BlkType == 2) ? 0x5A : 0x5C;
        entry[7] = static_cast<uint8>(0x80 | (my_node & 0x7F));
    } else {
        entry[0] = 0x5B;
        entry[7] = 0x80 | 5;
    }
    entry[6] = 0;   // subnet
    entry[8] = 1;   // identifier length
    pmn_domain_key(index, entry + 9);
}

int install_domain(int ch, int index) {
    uint8 data[16];
    data[0] = static_cast<uint8>(index);
    domain_entry(index, data + 1);
    uint8 *buffer = msg_out[ch];
    if (!exchange(buffer, LocalNetMgmt_template, true, 31, 17, kUpdateDomain, data, 16, ch)) return 0;
    if (buffer[16] == kUpdateDomainOk) return 1;
    // Refused: a processor that already holds the wanted subnet and node passes.
    if (!get_pmn_domain(ch, index)) return 0;
    const uint8 *reply = pmn_dm_response[ch];
    return (reply[17 + 6] == data[1 + 6] && (reply[17 + 7] & 0x7F) == (data[1 + 7] & 0x7F)) ? 1 : 0;
}

}  // namespace

extern "C" {

uint8 pmn_dm_response[LON_CHANNELS][LON_MSG_BYTES];

int get_pmn_domain(int ch, int index) {
    const uint8 data[1] = {static_cast<uint8>(index)};
    return exchange(pmn_dm_response[ch], LocalNetMgmt_template, true, 16, 2, kQueryDomain, data, 1, ch) ? 1 : 0;
}

int install_pmn_domain(int ch) { return install_domain(ch, 0); }

int install_second_pmn_domain(int ch) { return install_domain(ch, 1); }

int install_pmn_rx_groups(int ch) {
    static const uint8 kGroup1[5] = {0x84, 0x01, 0x23, 0x45, 0x01};
    static const uint8 kGroup2[5] = {0x80, 0x00, 0x23, 0x45, 0x02};
    uint8 buffer[LON_MSG_BYTES];
    for (int index = 0; index < 15; ++index) {
        uint8 data[6] = {static_cast<uint8>(index), 0, 0, 0, 0, 0};
        if (index == 1) std::memcpy(data + 1, kGroup1, 5);
        if (index == 2) std::memcpy(data + 1, kGroup2, 5);
        if (!exchange(buffer, LocalNetMgmt_template, true, 21, 7, kUpdateAddress, data, 6, ch)) return 0;
        if (buffer[16] != kUpdateAddressOk) {
            ni_running[ch] = 0;
            return 0;
        }
    }
    return 1;
}

int install_pmn_NV_config_table(int ch) {
    uint8 table[10][3] = {
        {0x7F, 0xFF, 0x4F}, {0x7F, 0xFE, 0x4F}, {0x7F, 0xFD, 0x4F}, {0x7F, 0xFC, 0x4F}, {0x3F, 0xFB, 0x0F},
        {0x00, 0x01, 0x0F}, {0x40, 0x00, 0xC1}, {0x00, 0x00, 0x8F}, {0x3F, 0xF7, 0x0F}, {0x7F, 0xF6, 0x4F},
    };
    if (BlkType == 2 || BlkType == 3 || BlkType == 4) {
        table[5][0] = 0x40;
        table[5][1] = 0x01;
        table[5][2] = 0x41;
    }
    if (BlkType == 5) {
        table[9][0] = 0x40;
        table[9][1] = 0x01;
        table[9][2] = 0x41;
    }
    uint8 *buffer = msg_out[ch];
    for (int index = 0; index < 10; ++index) {
        const uint8 data[4] = {static_cast<uint8>(index), table[index][0], table[index][1], table[index][2]};
        if (!exchange(buffer, LocalNetMgmt_template, true, 19, 5, kUpdateNv, data, 4, ch)) return 0;
        if (buffer[16] != kUpdateNvOk) return 0;
    }
    return 1;
}

}  // extern "C"
