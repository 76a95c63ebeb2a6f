// One request of a ladder-logic command port.
#pragma once

#include "qxos.h"

namespace ll {

// Executes the request whose record text (hex digits, terminated) is `text`
// and answers it on the device; the buffer must hold 256 characters, since a
// download reads its further records into it.
void command(int dev, char *text, int kind, const QXBOOLEAN *running);

}  // namespace ll
