// The CANopen device blocks' shared parts: the device table's row type, the block
// being generated, and the message code of each device type (co_device_parts.cpp)
// that the one device body (device_body) writes over the row.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "core/sim_registry.h"
#include "can/blk_can.h"
#include "can/can_msg.h"
#include "can/can_setup.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/storage.h"
#include "core/settings.h"
#include "template_fields.h"

namespace co_device_local {

inline const char* c(const std::string& s) { return s.c_str(); }
inline std::string rc(double v) { return rclookup(v); }

namespace ksvf = fld::CO_KSV;
namespace pxwf = fld::CO_PXW;
namespace mzlf = fld::CO_MZL;
namespace ulvf = fld::CO_ULVAR;

// NEW_MSGk of received message k; MSGkDRATE, MSGkODATA and MSGkIDOUT follow it.
namespace ksv {
constexpr int new_msg(int k) { return k == 1 ? ksvf::NEW_MSG1 : ksvf::NEW_MSG2 + 4 * (k - 2); }
static_assert(new_msg(1) + 3 == ksvf::MSG1IDOUT && new_msg(2) + 3 == ksvf::MSG2IDOUT && new_msg(3) == ksvf::NEW_MSG3 &&
              new_msg(6) + 3 == ksvf::MSG6IDOUT);
}  // namespace ksv
namespace pxw {
constexpr int new_msg(int k) { return k == 1 ? pxwf::NEW_MSG1 : pxwf::NEW_MSG2 + 4 * (k - 2); }
static_assert(new_msg(1) + 3 == pxwf::MSG1IDOUT && new_msg(2) + 3 == pxwf::MSG2IDOUT && new_msg(3) == pxwf::NEW_MSG3 &&
              new_msg(8) + 3 == pxwf::MSG8IDOUT);
}  // namespace pxw
namespace mzl {
constexpr int new_msg(int k) { return k == 1 ? mzlf::NEW_MSG1 : mzlf::NEW_MSG2 + 4 * (k - 2); }
static_assert(new_msg(1) + 3 == mzlf::MSG1IDOUT && new_msg(2) + 3 == mzlf::MSG2IDOUT && new_msg(3) == mzlf::NEW_MSG3 &&
              new_msg(8) + 3 == mzlf::MSG8IDOUT);
}  // namespace mzl
// TIMEOUTk, MSG_TOk, NEW_MSGk, MSGkDRATE, MSGkODATA and MSGkIDOUT of received message k.
namespace ulv {
constexpr int timeout(int k) { return ulvf::TIMEOUT1 + 6 * (k - 1); }
static_assert(timeout(1) + 5 == ulvf::MSG1IDOUT && timeout(2) == ulvf::TIMEOUT2 && timeout(3) == ulvf::TIMEOUT3 &&
              timeout(3) + 5 == ulvf::MSG3IDOUT);
}  // namespace ulv

struct dev_ctx;
struct rx_sink;

// The code of a device type's messages, written by device_body in this order: the
// start values of its outputs (none: nullptr), the decoding of each received message
// (handed to rx_sink in message order) and the sent messages. The time-outs: message
// 1 has TIMEOUT1 and MSG_TO1, the slow messages 2 ... share TIMEOUT2 and MSG_TO2 and
// keep their missing bits in `slow_flags` (TEMP_I_FLG); with slow_flags -1 every
// message k has its own TIMEOUTk and MSG_TOk, just before its NEW_MSGk.
struct device_parts {
    void (*outputs)(dev_ctx&);
    void (*received)(dev_ctx&, const rx_sink&);
    void (*sent)(dev_ctx&);
    int timeout1, msg_to1, timeout2, msg_to2, slow_flags;
};

// What one device type gives the shared skeleton.
struct device_kind {
    const char* type;  // block type
    const char* tag;   // the type's part of the process names
    int rx, tx;        // PDOs received from and sent to the device
    int enable, node_id, rd_id_trg, rd_id_stat, sdo_rd_t, sdo_1shot, temp1;
    std::vector<std::pair<int, const char*>> identity;  // outputs of sub-index 1, 2, ...
    std::vector<const char*> identity_comments;
    std::function<int(int)> rx_id_out, tx_id_out;        // MSGnIDOUT of message n
    std::vector<int> rx_bytes, tx_bytes;                 // data bytes of each message
    device_parts parts;                                  // received and sent messages
    bool slow_process = true;     // a slow-message process per port
    bool enable_gate = true;      // a constant enable other than TRUE suppresses the block
    const char* family = nullptr; // the tag of the messages it shares with its family
};

// One device block being generated.
struct dev_ctx {
    block_rec& b;
    block_rec& ntw;
    const device_kind& k;
    char l;
    int p, s, r0, t0, P;
    FILE* f;     // block code
    FILE* slow;  // the port's slow-message process
    std::string T(int pos) { return gen_text(b, pos); }
};

// The block code of a device over its row of the device table.
void device_body(dev_ctx& d);
// The text of an input, or `otherwise` when it is empty and unconnected.
std::string text_or(dev_ctx& d, int pos, const std::string& otherwise);

// The message code of each device type (device_parts of its row).
void ksv_outputs(dev_ctx& d);
void ksv_received(dev_ctx& d, const rx_sink& rx);
void ksv_sent(dev_ctx& d);
void pxw_received(dev_ctx& d, const rx_sink& rx);
void pxw_sent(dev_ctx& d);
void mzl_outputs(dev_ctx& d);
void mzl_received(dev_ctx& d, const rx_sink& rx);
void mzl_sent(dev_ctx& d);
void ulvar_outputs(dev_ctx& d);
void ulvar_received(dev_ctx& d, const rx_sink& rx);
void ulvar_sent(dev_ctx& d);

}  // namespace co_device_local
