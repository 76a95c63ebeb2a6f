// Network management of the controller's own node on each network (the NMT
// slave: start, stop, pre-operational, resets, the boot-up message) and its
// error control: the heartbeat it produces (0x1017), node guarding answers,
// and the watch of other nodes' heartbeats and boot-ups (0x1016 and the
// image's NMT error control records).

#include "co_internal.h"

namespace co {

// The notification goes out only on a real change, after NmtState is set, so repeated commands for
// the same state stay silent.
void nmt_enter(CanOpenImage *image, uint8_t state) {
    if (image->NmtState == state) return;
    image->NmtState = state;
    notify(image, NMT_STATE_CHANGED, state);
}

// A boot-up is an error control frame with one zero byte; node 5 sends it as 0x705.
void send_boot_up(CanOpenImage *image) {
    const uint8_t zero = 0;
    send(image, static_cast<uint16_t>(0x700 + image->NodeId), &zero, 1);
}

void nmt_command(CanOpenImage *image, uint8_t command) {
    switch (command) {
    case 0x01:
        nmt_enter(image, OPERATIONAL);
        break;
    case 0x02:
        nmt_enter(image, STOPPED);
        break;
    case 0x80:
        nmt_enter(image, PRE_OPERATIONAL);
        break;
    case 0x81:   // reset node
    case 0x82:   // reset communication
        // Both resets do the same here. PDOs and timers are reset first, then the boot-up goes out
        // while the state is INITIALIZING, and only then does the node become pre-operational.
        // Each of the two state changes is notified. With GuardToggle at 0, the next guarding
        // answer starts with a clear toggle bit.
        InitializePdos(image);
        image->HeartbeatElapsed = 0;
        image->SyncElapsed = 0;
        image->GuardToggle = 0;
        nmt_enter(image, INITIALIZING);
        send_boot_up(image);
        nmt_enter(image, PRE_OPERATIONAL);
        break;
    default:
        break;   // not an NMT command: ignored
    }
}

void heartbeat_tick(CanOpenImage *image, uint16_t ms) {
    if (image->NmtState != INITIALIZING) {
        const uint16_t *producer = object<uint16_t>(image, 0x1017);
        const GeneralODEntryStruct *r = row(image, 0x1017);
        // A non-null object implies that row found the same index, so r can be used here. The type
        // is checked before the value is read as 16 bits; a period of 0 switches the producer off.
        if (producer != nullptr && r->DataType == CO_UNSIGNED16 && *producer != 0) {
            const uint32_t elapsed = static_cast<uint32_t>(image->HeartbeatElapsed) + ms;
            if (elapsed >= *producer) {
                // The excess over the period is dropped, not carried over. With a period of 100
                // and ticks of 30, the heartbeat goes out on the fourth tick, at 120.
                image->HeartbeatElapsed = 0;
                const uint8_t state = image->NmtState;
                send(image, static_cast<uint16_t>(0x700 + image->NodeId), &state, 1);
            } else {
                image->HeartbeatElapsed = static_cast<uint16_t>(elapsed);
            }
        }
    }
    const GeneralODEntryStruct *c = row(image, 0x1016);
    if (c == nullptr || c->ObjectCode != CO_ARRAY || c->Object == nullptr || image->Timers == nullptr ||
        image->Timers->ConsumerHeartbeatTimerArray == nullptr)
        return;
    const auto *h = static_cast<const ConsumerHeartbeatStruct *>(c->Object);
    ConsumerHeartbeatTimerArrayType *t = image->Timers->ConsumerHeartbeatTimerArray;
    if (h->Entries == nullptr || t->Timer == nullptr) return;
    // The dictionary entries and the timers are parallel arrays, and the shorter one sets the
    // limit.
    const int n = h->NumEntries < t->SubIndex ? h->NumEntries : t->SubIndex;
    for (int i = 0; i < n; ++i) {
        const ConsumerHeartbeatEntry &e = h->Entries[i];
        ConsumerHeartbeatTimerType &w = t->Timer[i];
        // A watch starts only once error_control_frame has heard the node, so a node that never
        // appeared is not reported lost. Expired keeps the loss from being notified on each later
        // tick.
        if (e.HeartbeatTime == 0 || !w.Running || w.Expired) continue;
        const uint32_t elapsed = static_cast<uint32_t>(w.Elapsed) + ms;
        // The sum is formed in 32 bits and stored capped at 0xFFFF, so it cannot wrap and hide a
        // timeout. Exactly reaching the limit is still in time: with a HeartbeatTime of 300 and
        // ticks of 100, the loss is reported at 400.
        w.Elapsed = static_cast<uint16_t>(elapsed > 0xFFFFu ? 0xFFFFu : elapsed);
        if (elapsed > e.HeartbeatTime) {
            w.Expired = 1;
            notify(image, HEARTBEAT_LOST, e.NodeId);
        }
    }
}

void error_control_frame(CanOpenImage *image, uint8_t node, const CanOpenRxFrameSt &frame, bool remote) {
    if (remote) {
        // Node guarding: a remote request of our error-control COB-ID is
        // answered with the state and a toggle bit that alternates.
        if (node != image->NodeId || image->NmtState == INITIALIZING) return;
        const uint8_t answer = static_cast<uint8_t>((image->NmtState & 0x7Fu) | image->GuardToggle);
        // Flips bit 7 for the next answer. With state 5 the answers run 0x05, 0x85, 0x05.
        image->GuardToggle ^= 0x80u;
        send(image, static_cast<uint16_t>(0x700 + node), &answer, 1);
        return;
    }
    if (node == image->NodeId || frame.DataLength < 1) return;
    // Bit 7 may be the guarding toggle, so it is stripped from the state. The boot-up test below
    // uses the whole byte, because only a plain 0 is a boot-up.
    const uint8_t state = static_cast<uint8_t>(frame.DataByte[0] & 0x7Fu);
    if (image->NmtErrorControl != nullptr) {
        for (int i = 0; i < image->NumNmtErrorControl; ++i) {
            NmtErrorControlStruct &e = image->NmtErrorControl[i];
            // The search goes on after a match, so each record for this node is updated. Both
            // flags are counters that wrap from 255 to 0.
            if (e.NodeId != node) continue;
            if (frame.DataByte[0] == 0) e.InitFlag = static_cast<uint8_t>(e.InitFlag + 1);
            e.ReceiveFlag = static_cast<uint8_t>(e.ReceiveFlag + 1);
            e.NodeState = state;
        }
    }
    const GeneralODEntryStruct *c = row(image, 0x1016);
    if (c == nullptr || c->ObjectCode != CO_ARRAY || c->Object == nullptr || image->Timers == nullptr ||
        image->Timers->ConsumerHeartbeatTimerArray == nullptr)
        return;
    const auto *h = static_cast<const ConsumerHeartbeatStruct *>(c->Object);
    ConsumerHeartbeatTimerArrayType *t = image->Timers->ConsumerHeartbeatTimerArray;
    if (h->Entries == nullptr || t->Timer == nullptr) return;
    const int n = h->NumEntries < t->SubIndex ? h->NumEntries : t->SubIndex;
    for (int i = 0; i < n; ++i) {
        // Any error control frame from the node, boot-up included, starts or restarts its watch.
        // Clearing Expired lets a later silence be reported again.
        if (h->Entries[i].NodeId != node) continue;
        t->Timer[i].Elapsed = 0;
        t->Timer[i].Running = 1;
        t->Timer[i].Expired = 0;
    }
}

}  // namespace co
