// Device-table dispatch: a device number selects the row of the generated
// device table; the row's entry gets the row and the remaining arguments and
// its result comes back unchanged. A dispatch is a platform call: a
// higher-priority ready task has the CPU first.

#include "qxos.h"
#include "vxhost.h"

// A weak reference: a program whose device table has no null row need not link
// the device drivers for it.
#pragma weak xionull_VxCpu

namespace {

struct devsw *row_of(int dev) {
    qxhost::preemption_point();
    if (dev < 0 || dev >= ndevs) return nullptr;
    // The table is constant in the generated code; drivers receive a writable
    // row pointer as on the controller.
    return const_cast<struct devsw *>(&devtab[dev]);
}

// The null driver of a row without a device pauses a second, so that a task
// polling such a row for input does not spin; anything else given to it (its
// init, open and close, the console's writes, controls) is done at once.
template <typename Fn>
bool is_null(Fn entry) {
    const auto null_entry = reinterpret_cast<void (*)()>(&xionull_VxCpu);
    return null_entry != nullptr && reinterpret_cast<void (*)()>(entry) == null_entry;
}

}  // namespace

extern "C" {

int QXIO_devInit(int dev) {
    struct devsw *r = row_of(dev);
    if (r && is_null(r->dvinit)) return 0;
    return r && r->dvinit ? r->dvinit(r) : QXIO_FAIL;
}

int QXIO_devOpen(int dev) {
    struct devsw *r = row_of(dev);
    if (r && is_null(r->dvopen)) return 0;
    return r && r->dvopen ? r->dvopen(r) : QXIO_FAIL;
}

int QXIO_devClose(int dev) {
    struct devsw *r = row_of(dev);
    if (r && is_null(r->dvclose)) return 0;
    return r && r->dvclose ? r->dvclose(r) : QXIO_FAIL;
}

int QXIO_devRead(int dev, char *buffer, int most) {
    struct devsw *r = row_of(dev);
    return r && r->dvread ? r->dvread(r, buffer, most) : QXIO_FAIL;
}

int QXIO_devWrite(int dev, const char *buffer, int bytes) {
    struct devsw *r = row_of(dev);
    if (r && is_null(r->dvwrite)) return 0;
    return r && r->dvwrite ? r->dvwrite(r, const_cast<char *>(buffer), bytes) : QXIO_FAIL;
}

int QXIO_devGetc(int dev) {
    struct devsw *r = row_of(dev);
    return r && r->dvgetc ? r->dvgetc(r) : QXIO_FAIL;
}

int QXIO_devPutc(int dev, int value) {
    struct devsw *r = row_of(dev);
    if (r && is_null(r->dvputc)) return 0;
    return r && r->dvputc ? r->dvputc(r, value) : QXIO_FAIL;
}

int QXIO_devControl(int dev, int code, int argument, int argument2) {
    struct devsw *r = row_of(dev);
    if (r && is_null(r->dvcntl)) return 0;
    return r && r->dvcntl ? r->dvcntl(r, code, argument, argument2) : QXIO_FAIL;
}

int QXIO_devSendto(int dev, char *buffer, int bytes, int flags, void *address, int address_length) {
    struct devsw *r = row_of(dev);
    if (r && is_null(r->dvsendto)) return 0;
    return r && r->dvsendto ? r->dvsendto(r, buffer, bytes, flags, address, address_length)
                            : QXIO_FAIL;
}

int QXIO_devRecvfrom(int dev, char *buffer, int most, int flags, void *address, int *address_length) {
    struct devsw *r = row_of(dev);
    return r && r->dvrecvfrom ? r->dvrecvfrom(r, buffer, most, flags, address, address_length)
                              : QXIO_FAIL;
}

}  // extern "C"
