// The controller's SDO clients. An answer that another node sends to the
// controller ends that node's transfer under way when it is the answer for it
// (CanOpenSdoRequest: one transfer at a time per node, each with its time-out);
// any other answer goes into the response repository of every client channel
// (dictionary rows 0x1280..0x129F) that the COB-ID reference table names for that
// COB-ID, where the transfers that sent the requests themselves read it.

#include <array>
#include <cstring>
#include <deque>
#include <map>

#include "co_internal.h"
#include "vxhost.h"

extern "C" {

void ProcessServerResponseSdo(CanOpenImage *image, uint8 *answer, uint32 cobid) {
    if (image == nullptr || answer == nullptr) return;
    if (cobid >= 0x581 && cobid <= 0x5FF && co::sdo_client_answer(image, static_cast<uint8_t>(cobid - 0x580), answer)) {
        return;
    }
    uint16_t cursor = 0;
    for (;;) {
        const uint16_t index =
            GetSameIndexFromPdoIdTable(&cursor, image->PdoCobIdRefTable, cobid, 0, image->NumElementsInIdRefTable);
        if (index == 0xFFFFu) break;
        if (index < 0x1280 || index > 0x129F) continue;
        const GeneralODEntryStruct *r = co::row(image, index);
        if (r == nullptr || r->DataType != SDO_COMMUNICATION_PARAMETER || r->Object == nullptr) continue;
        ClientSdoResponseStruct *repo = static_cast<SdoCommunicationStruct *>(r->Object)->Response;
        if (repo == nullptr) continue;
        std::memcpy(repo->ReceiveData, answer, 8);
        // The bytes first, then the flag: the client reads the flag before the bytes.
        __atomic_signal_fence(__ATOMIC_RELEASE);
        repo->ReceiveFlag = static_cast<uint8_t>(repo->ReceiveFlag + 1);
    }
}

}  // extern "C"

// ---- Transfers -------------------------------------------------------------------
// Each node of an image has a queue of transfers; the first one is under way once its
// request went out. The queues are touched with the interrupt lock held: the
// rate-group passes that ask for transfers and the pass that takes the answers may be
// different tasks.

namespace {

constexpr size_t kQueueLimit = 16;
constexpr uint32_t kTimedOut = 0x05040000u;   // SDO protocol timed out

struct Transfer {
    uint8_t request[8] = {};
    ClientSdoResponseStruct *response = nullptr;
    uint16_t waited_ms = 0;
    bool sent = false;
};

struct ImageTransfers {
    std::array<std::deque<Transfer>, 128> nodes;
};

std::map<const CanOpenImage *, ImageTransfers> &transfers() {
    static auto *t = new std::map<const CanOpenImage *, ImageTransfers>;   // lives to the end of the process
    return *t;
}

struct Locked {
    int key;
    Locked() : key(intLock()) {}
    ~Locked() { intUnlock(key); }
};

void deliver(ClientSdoResponseStruct *response, const uint8_t *answer) {
    std::memcpy(response->ReceiveData, answer, 8);
    __atomic_signal_fence(__ATOMIC_RELEASE);
    response->ReceiveFlag = static_cast<uint8_t>(response->ReceiveFlag + 1);
}

// Sends the first transfer's request when it has not gone out yet.
void start_next(CanOpenImage *image, uint8_t node, std::deque<Transfer> &q) {
    if (q.empty() || q.front().sent) return;
    q.front().sent = true;
    q.front().waited_ms = 0;
    (void)co::send(image, static_cast<uint16_t>(0x600u + node), q.front().request, 8);
}

}  // namespace

namespace co {

bool sdo_client_answer(CanOpenImage *image, uint8_t node, const uint8_t *answer) {
    if (node == 0 || node > 127) return false;
    const Locked lock;
    auto it = transfers().find(image);
    if (it == transfers().end()) return false;
    std::deque<Transfer> &q = it->second.nodes[node];
    if (q.empty() || !q.front().sent) return false;
    // The answer of a transfer names its index and sub-index.
    if (std::memcmp(answer + 1, q.front().request + 1, 3) != 0) return false;
    deliver(q.front().response, answer);
    q.pop_front();
    start_next(image, node, q);
    return true;
}

void sdo_client_tick(CanOpenImage *image, uint16_t ms) {
    const Locked lock;
    auto it = transfers().find(image);
    if (it == transfers().end()) return;
    for (uint8_t node = 1; node <= 127; ++node) {
        std::deque<Transfer> &q = it->second.nodes[node];
        if (q.empty() || !q.front().sent) continue;
        Transfer &t = q.front();
        t.waited_ms = static_cast<uint16_t>(t.waited_ms + ms > 0xFFFF ? 0xFFFF : t.waited_ms + ms);
        if (t.waited_ms < CO_SDO_TIMEOUT_MS) continue;
        uint8_t abort[8] = {0x80, t.request[1], t.request[2], t.request[3], static_cast<uint8_t>(kTimedOut),
                            static_cast<uint8_t>(kTimedOut >> 8), static_cast<uint8_t>(kTimedOut >> 16),
                            static_cast<uint8_t>(kTimedOut >> 24)};
        (void)co::send(image, static_cast<uint16_t>(0x600u + node), abort, 8);
        deliver(t.response, abort);
        q.pop_front();
        start_next(image, node, q);
    }
}

void sdo_client_reset(CanOpenImage *image) {
    const Locked lock;
    transfers().erase(image);
}

}  // namespace co

extern "C" {

int CanOpenSdoRequest(uint8 port, uint8 node, CanOpenMessageSt *request, ClientSdoResponseStruct *response) {
    CanOpenImage *image = CanOpenFindImage(port);
    if (image == nullptr || !image->Open || request == nullptr || response == nullptr || node == 0 || node > 127) {
        return -1;
    }
    const Locked lock;
    std::deque<Transfer> &q = transfers()[image].nodes[node];
    if (q.size() >= kQueueLimit) return -1;
    Transfer t;
    std::memcpy(t.request, request->DataByte, 8);
    t.response = response;
    q.push_back(t);
    start_next(image, node, q);
    return 0;
}

int CanOpenSdoPending(uint8 port, uint8 node) {
    CanOpenImage *image = CanOpenFindImage(port);
    if (image == nullptr || node == 0 || node > 127) return 0;
    const Locked lock;
    auto it = transfers().find(image);
    return it == transfers().end() ? 0 : static_cast<int>(it->second.nodes[node].size());
}

}  // extern "C"
