// What the files of the CANopen stack share among themselves.
#pragma once

#include "CanOpen.h"

namespace co {

// The object of a dictionary index as a typed pointer, or null when absent.
template <typename T>
T *object(CanOpenImage *image, uint16_t index) {
    return static_cast<T *>(CanOpenOdObject(image->ObjectDictionary, index, image->NumElementsInOd));
}
const GeneralODEntryStruct *row(CanOpenImage *image, uint16_t index);

// NMT: a command addressed to this node; the boot-up message; the heartbeat
// producer and consumers; a heartbeat, boot-up or guard frame of another node.
void nmt_command(CanOpenImage *image, uint8_t command);
void nmt_enter(CanOpenImage *image, uint8_t state);
void send_boot_up(CanOpenImage *image);
void heartbeat_tick(CanOpenImage *image, uint16_t ms);
void error_control_frame(CanOpenImage *image, uint8_t node, const CanOpenRxFrameSt &frame, bool remote);

// SYNC: one SYNC received; the producer's time.
void sync_received(CanOpenImage *image);
void sync_tick(CanOpenImage *image, uint16_t ms);

// PDO: the receive and remote-request side of the stack's frame dispatch.
// True when the frame was a PDO of this image.
bool pdo_frame(CanOpenImage *image, uint16_t cobid, const CanOpenRxFrameSt &frame, bool remote);
// Bytes that RPDO n maps (what a frame must carry at least).
int rpdo_mapped_bytes(CanOpenImage *image, uint16_t n);
// Sends TPDO n with at most `length` of its mapped bytes.
int send_pdo(CanOpenImage *image, uint16_t tpdo, uint16_t length);

// Whether a received frame is one that the image's frame dispatch can take, in
// any NMT state: NMT, SYNC, a request to its SDO server, an SDO answer, an error
// control frame, or a PDO of one of its valid PDO COB-IDs. Extended frames are not.
bool listened(CanOpenImage *image, const CanOpenRxFrameSt &frame);

// SDO client transfers: an answer from node `node` that ends the node's transfer
// under way (true: it was taken, and is no answer for the client channels); the
// transfers' time, `ms` more; every transfer of an image forgotten.
bool sdo_client_answer(CanOpenImage *image, uint8_t node, const uint8_t *answer);
void sdo_client_tick(CanOpenImage *image, uint16_t ms);
void sdo_client_reset(CanOpenImage *image);

// Sends a frame of a COB-ID and length on an image's port.
int send(CanOpenImage *image, uint16_t cobid, const uint8_t *data, uint16_t length);

void notify(CanOpenImage *image, uint32_t event, uint32_t info);

// Opens one image's port: FIFOs, driver, PDOs, the boot-up message, pre-operational;
// 0, or -1 when the port cannot be opened. Closes one image's port when it is open.
int open_image(CanOpenImage *image);
void close_image(CanOpenImage *image);

}  // namespace co
