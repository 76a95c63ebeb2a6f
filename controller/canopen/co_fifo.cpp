// FIFOs of the network images: rings of FifoSize elements of ElementSize bytes,
// shared by tasks and the controller's interrupt (callers lock interrupts
// where both sides reach one FIFO).

#include <cstring>

#include "CanOpen.h"

namespace {

bool usable(const FifoParamsType *f) {
    return f != nullptr && f->Open && f->pFifo != nullptr && f->FifoSize != 0 && f->ElementSize != 0 &&
           f->Head < f->FifoSize && f->Tail < f->FifoSize && f->Count <= f->FifoSize;
}

}  // namespace

extern "C" {

int FifoWrite(FifoParamsType *fifo, const void *element) {
    if (!usable(fifo) || element == nullptr || fifo->Count >= fifo->FifoSize) return -1;
    std::memcpy(fifo->pFifo + static_cast<size_t>(fifo->Head) * fifo->ElementSize, element, fifo->ElementSize);
    fifo->Head = static_cast<uint16>((fifo->Head + 1u) % fifo->FifoSize);
    ++fifo->Count;
    return 0;
}

int FifoRead(FifoParamsType *fifo, void *element) {
    if (!usable(fifo) || element == nullptr || fifo->Count == 0) return -1;
    std::memcpy(element, fifo->pFifo + static_cast<size_t>(fifo->Tail) * fifo->ElementSize, fifo->ElementSize);
    fifo->Tail = static_cast<uint16>((fifo->Tail + 1u) % fifo->FifoSize);
    --fifo->Count;
    return 0;
}

int FifoGetCount(FifoParamsType *fifo) { return usable(fifo) ? fifo->Count : 0; }

}  // extern "C"
