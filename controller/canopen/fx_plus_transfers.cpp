// The SDO client transfers and NMT commands through which the I/O node
// sequence talks to a node: expedited upload and download, segmented upload,
// abort, reset node and the node's alarm reset. Each call sends a request or
// looks whether its answer has come, and returns at once.

#include <cstring>

#include "fx_plus_internal.h"

namespace {

using fxp::status;

ClientSdoResponseStruct *repository(const CO_FX_PLUS_Block &n) {
    return n.SdoStruct_ == nullptr ? nullptr : n.SdoStruct_->Response;
}

void set_timer(const CO_FX_PLUS_Block &n, int value) {
    if (n.Sdo_Timer_ != nullptr) *n.Sdo_Timer_ = value;
}
int timer(const CO_FX_PLUS_Block &n) { return n.Sdo_Timer_ == nullptr ? 0 : *n.Sdo_Timer_; }

// Sends the 8 request bytes on the node's port to its SDO server.
void send_request(const CO_FX_PLUS_Block &n, CanOpenMessageSt *buffer) {
    ClientSdoResponseStruct *repo = repository(n);
    if (repo != nullptr) repo->ReceiveFlag = 0;
    if (n.SdoStruct_ == nullptr) return;
    CanOpenSendNmtNow(static_cast<uint8>(status(n)->CanPort), n.SdoStruct_->cCobId, buffer, 8);
}

// Starts a request: command and object in bytes 0..3 (bytes 4..7 as given), timer 0, sent, waiting.
int start(const CO_FX_PLUS_Block &n, uint8 command, uint8 lo, uint8 hi, uint8 sub, CanOpenMessageSt *buffer) {
    buffer->DataByte[0] = command;
    buffer->DataByte[1] = lo;
    buffer->DataByte[2] = hi;
    buffer->DataByte[3] = sub;
    set_timer(n, 0);
    send_request(n, buffer);
    status(n)->Sdo_Wait = 1;
    return CO_FX_PLUS_BUSY;
}

// The answer in the repository when one has come: its bytes, read after the flag.
bool answer(const CO_FX_PLUS_Block &n, uint8 out[8]) {
    ClientSdoResponseStruct *repo = repository(n);
    if (repo == nullptr || repo->ReceiveFlag == 0) return false;
    __atomic_signal_fence(__ATOMIC_ACQUIRE);
    std::memcpy(out, repo->ReceiveData, 8);
    return true;
}

bool same_object(const uint8 a[8], uint8 lo, uint8 hi, uint8 sub) { return a[1] == lo && a[2] == hi && a[3] == sub; }

int end(const CO_FX_PLUS_Block &n, int result) {
    status(n)->Sdo_Wait = 0;
    return result;
}

int wait_or_time_out(const CO_FX_PLUS_Block &n) {
    return timer(n) > fxp::kAnswerTimeoutMs ? end(n, CO_FX_PLUS_TIMEOUT) : CO_FX_PLUS_BUSY;
}

// Command of an expedited transfer of `size` bytes: base + 4 x (4 - size); size 0 as 1, above 4 as 4.
uint8 expedited_command(uint8 base, uint8 size) {
    if (size == 0) return static_cast<uint8>(base + 12);
    if (size > 4) size = 4;
    return static_cast<uint8>(base + 4 * (4 - size));
}

// One NMT command to the node on its port.
void send_nmt(const CO_FX_PLUS_Block &n, uint8 command) {
    CanOpenMessageSt m{};
    m.Identifier = 0;
    m.DataByte[0] = command;
    m.DataByte[1] = n.Node_Id_ == nullptr ? 0 : static_cast<uint8>(*n.Node_Id_);
    m.DataLength = 2;
    CanOpenDriverTxRequest(static_cast<uint8>(status(n)->CanPort), &m);
}

}  // namespace

extern "C" {

int CO_FX_PLUS_ExpeditedUpload(CO_FX_PLUS_Block n, uint8 lo, uint8 hi, uint8 sub, uint8 size,
                               CanOpenMessageSt *buffer) {
    if (buffer == nullptr || n.Status_ == nullptr) return CO_FX_PLUS_ABORTED;
    if (!status(n)->Sdo_Wait) {
        std::memset(buffer->DataByte + 4, 0, 4);
        return start(n, 0x40, lo, hi, sub, buffer);
    }
    uint8 a[8];
    if (answer(n, a) && same_object(a, lo, hi, sub)) {
        if (a[0] == expedited_command(0x43, size) || a[0] == 0x42) {
            std::memcpy(buffer->DataByte, a, 8);
            return end(n, CO_FX_PLUS_DONE);
        }
        if (a[0] == 0x80) return end(n, CO_FX_PLUS_ABORTED);
    }
    return wait_or_time_out(n);
}

int CO_FX_PLUS_ExpeditedDownload(CO_FX_PLUS_Block n, uint8 lo, uint8 hi, uint8 sub, uint8 size,
                                 CanOpenMessageSt *buffer) {
    if (buffer == nullptr || n.Status_ == nullptr) return CO_FX_PLUS_ABORTED;
    if (!status(n)->Sdo_Wait) return start(n, expedited_command(0x23, size), lo, hi, sub, buffer);
    uint8 a[8];
    if (answer(n, a) && same_object(a, lo, hi, sub)) {
        if (a[0] == 0x60) {
            std::memcpy(buffer->DataByte, a, 8);
            return end(n, CO_FX_PLUS_DONE);
        }
        if (a[0] == 0x80) return end(n, CO_FX_PLUS_ABORTED);
    }
    return wait_or_time_out(n);
}

int CO_FX_PLUS_Abort_Sdo(CO_FX_PLUS_Block n, uint8 lo, uint8 hi, uint8 sub, CanOpenMessageSt *buffer) {
    if (buffer == nullptr || n.Status_ == nullptr) return CO_FX_PLUS_DONE;
    buffer->DataByte[0] = 0x80;
    buffer->DataByte[1] = lo;
    buffer->DataByte[2] = hi;
    buffer->DataByte[3] = sub;
    if (n.SdoStruct_ != nullptr)
        CanOpenSendNmtNow(static_cast<uint8>(status(n)->CanPort), n.SdoStruct_->cCobId, buffer, 8);
    return CO_FX_PLUS_DONE;
}

int CO_FX_PLUS_SegmentedUpload(CO_FX_PLUS_Block n, uint8 lo, uint8 hi, uint8 sub, CanOpenMessageSt *buffer) {
    if (buffer == nullptr || n.Status_ == nullptr) return CO_FX_PLUS_ABORTED;
    CO_FX_PLUS_Status *st = status(n);
    // A segment answer: bit 4 must carry the toggle of the last request. In the
    // segment phase only segment answers are judged; an answer of another kind
    // (a late one of an earlier transfer) waits for the timer like no answer.
    auto segment = [&](const uint8 a[8], bool any) -> int {
        if (a[0] == 0x80) return end(n, CO_FX_PLUS_ABORTED);
        if (!any && (a[0] & 0xE0u) != 0) return wait_or_time_out(n);
        const unsigned last_toggle = st->Seg_Toggle ? 0u : 1u;
        if (((a[0] >> 4) & 1u) != last_toggle) {
            buffer->DataByte[4] = 0x00;
            buffer->DataByte[5] = 0x00;
            buffer->DataByte[6] = 0x04;
            buffer->DataByte[7] = 0x05;   // 0x05040000: toggle bit not alternated
            CO_FX_PLUS_Abort_Sdo(n, lo, hi, sub, buffer);
            return end(n, CO_FX_PLUS_ABORTED);
        }
        if ((a[0] & 0xE0u) != 0) return wait_or_time_out(n);
        std::memcpy(buffer->DataByte, a, 8);
        st->Seg_Count = (st->Seg_Count + 1) & 0xFFu;
        return end(n, (a[0] & 1u) ? CO_FX_PLUS_DONE : CO_FX_PLUS_SEG_MORE);
    };
    uint8 a[8];
    if (!st->Seg_Active) {
        if (!st->Sdo_Wait) {
            std::memset(buffer->DataByte + 4, 0, 4);
            return start(n, 0x40, lo, hi, sub, buffer);
        }
        if (answer(n, a) && same_object(a, lo, hi, sub)) {
            if (a[0] == 0x41) {
                std::memcpy(buffer->DataByte, a, 8);
                st->Seg_Active = 1;
                return end(n, CO_FX_PLUS_SEG_INITIATED);
            }
            if (a[0] == 0x80) return end(n, CO_FX_PLUS_ABORTED);
            // Any other answer for the object (an expedited one among them) is
            // judged as a segment: its toggle is wrong, and the transfer is aborted.
            return segment(a, true);
        }
        return wait_or_time_out(n);
    }
    if (!st->Sdo_Wait) {
        std::memset(buffer->DataByte, 0, 8);
        buffer->DataByte[0] = static_cast<uint8>(0x60u | (st->Seg_Toggle ? 0x10u : 0u));
        set_timer(n, 0);
        send_request(n, buffer);
        st->Seg_Toggle = st->Seg_Toggle ? 0 : 1;
        st->Sdo_Wait = 1;
        return CO_FX_PLUS_BUSY;
    }
    if (answer(n, a)) return segment(a, false);
    return wait_or_time_out(n);
}

int CO_FX_PLUS_ResetNode(CO_FX_PLUS_Block n) {
    if (n.Status_ == nullptr) return CO_FX_PLUS_DONE;
    CO_FX_PLUS_Status *st = status(n);
    if (!st->Sdo_Wait) {
        send_nmt(n, 0x81);
        set_timer(n, 0);
        st->Sdo_Wait = 1;
        return CO_FX_PLUS_BUSY;
    }
    const bool booted = n.NmtErrCntrlSt_ != nullptr && n.NmtErrCntrlSt_->InitFlag != 0;
    if (booted) {
        if (timer(n) <= fxp::kAnswerTimeoutMs) return CO_FX_PLUS_BUSY;
        fxp::set_field(n.Sdo_Stat_, 0, IDREQSDOOK_BIT);
        if (n.Current_SDO_ != nullptr) *n.Current_SDO_ = CO_FX_PLUS_RESET_COMPLETE;
        st->Sdo_Wait = 0;
        return CO_FX_PLUS_DONE;
    }
    if (timer(n) > fxp::kAnswerTimeoutMs + 1) {
        const int previous = fxp::field(n.Sdo_Stat_, 0);
        st->Comm_Error = 1;
        st->Sdo_Wait = 0;
        fxp::set_field(n.Sdo_Stat_, 0, IDREQSDOTIMEOUT_BIT);
        const bool retry = st->Redun_Port && (previous & IDREQSDOTIMEOUT_BIT) == 0;
        if (n.Current_SDO_ != nullptr) *n.Current_SDO_ = retry ? CO_FX_PLUS_RESET_NODE : CO_FX_PLUS_RESET_COMPLETE;
        return CO_FX_PLUS_DONE;
    }
    fxp::or_field(n.Sdo_Stat_, 0, IDREQSDOBUSY_BIT);
    return CO_FX_PLUS_BUSY;
}

int CO_FX_PLUS_ResetNodeAlarm(CO_FX_PLUS_Block n) {
    if (n.Status_ == nullptr) return CO_FX_PLUS_DONE;
    send_nmt(n, 0x83);
    if (n.Current_SDO_ != nullptr) *n.Current_SDO_ = CO_FX_PLUS_RESET_ALM_COMPLETE;
    return CO_FX_PLUS_DONE;
}

}  // extern "C"
