// Fuzz target of the I/O node configuration sequence and its SDO client
// transfers: the answers of the node (any command, object and data, as often
// and as late as the input says), its boot-ups, the passing time and the step
// codes the node code stores all come from the input. The first byte picks the
// node type (plain or real-time network, the channels in use); then every 11
// bytes are one pass: flags (bit 0 an answer arrives, bit 1 the node's boot-up,
// bit 2 store the code byte as the step code, bit 3 set the trigger, bit 4
// toggle the node's second port, bit 5 the code byte as the current channel),
// the code byte, the ms since the last pass, and the 8 answer bytes.
// Checks: no crash, every call returns 1 or 4, the network's count of nodes
// with an exchange in progress stays 0 or 1, the texts stay terminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "can_bus.h"
#include "co_fixture.h"
#include "fx_node_app.h"
#include "mscan_sim.h"

namespace {

struct Type {
    uint32_t word;
    uint8_t channels;
    int sdos;
};
const Type kTypes[8] = {
    {0x00002001u, 8, 3}, {0x00003001u, 8, 3}, {0x00001001u, 8, 2}, {0x00004001u, 16, 0},
    {0x00005001u, 16, 0}, {0x00006001u, 10, 0}, {0x80002001u, 8, 3}, {0x80004001u, 16, 0},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    canbus::reset();
    mscan_sim::reset();
    CoFixture fx(0);
    if (CanOpenInit(&fx.image, 1) != 0) std::abort();
    static FxAppNode app;
    const Type &t = kTypes[data[0] & 7];
    fx_app_init(&app, &fx.client, &fx.nmt_watch[0], CoFixture::kPeer, t.word, t.channels, t.sdos,
                (data[0] & 8) ? 0x5555u : 0xFFFFu, 0, 0);
    std::strcpy(app.sw_ver, (data[0] & 16) ? "rev NEW" : "Simulator");
    app.msg_rate[2] = -1;
    app.rt_msg_info[0][1] = 7;
    int in_use = 0;
    CO_FX_PLUS_Status *st = reinterpret_cast<CO_FX_PLUS_Status *>(&app.status);
    st->Sdo_Config_Trg_l = 1;
    for (size_t at = 1; at + 11 <= size; at += 11) {
        const uint8_t *p = data + at;
        if (p[0] & 2) ++fx.nmt_watch[0].InitFlag;
        if (p[0] & 4) app.current_sdo = p[1];
        if (p[0] & 8) st->Sdo_Config_Trg_l = 1;
        if (p[0] & 16) st->Redun_Port ^= 1u;
        if (p[0] & 32) app.chan_count = p[1];
        if (p[0] & 1) {
            CanOpenRxFrameSt f{};
            f.Identifier = CO_WORD_OF(0x580u + CoFixture::kPeer);
            std::memcpy(f.DataByte, p + 3, 8);
            f.DataLength = 8;
            CanOpenGenRxProcessor(0, &f);
        }
        app.timer += p[2] * 16;
        const int r = Process_CO_FX_PLUS_Sdo(app.rec, &in_use);
        if (r != 1 && r != 4) std::abort();
        if (in_use < 0 || in_use > 1) std::abort();
        if (strnlen(app.sw_ver, STRNG_LEN) >= STRNG_LEN || strnlen(app.device_nm, STRNG_LEN) >= STRNG_LEN)
            std::abort();
    }
    CanOpenClose();
    return 0;
}
