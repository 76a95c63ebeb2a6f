// Start-up shared by the Modbus tests: the socket rows of the test device table are
// started once per program, and the kernel's start-up gate is opened.
#pragma once

#include "mb_devtab.h"
#include "vxhost.h"

inline void start_socket_rows() {
    static bool started = false;
    if (started) return;
    started = true;
    for (int dev : {MB_TCP_CLIENT, MB_UDP, MB_TCP_SLAVE, MB_TCP_SERVER, MB_TCP_SLAVE_2}) QXIO_devInit(dev);
    qxhost::app_started();
    ApplicationRunning = TRUE;
}
