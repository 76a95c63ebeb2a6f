/* CANopen client, server and PDO handling. */
#ifndef CANOPEN_H
#define CANOPEN_H

#include "qxos.h"

#endif
