/* Service protocol request handlers. */
#ifndef QLAPICLASSIC_H
#define QLAPICLASSIC_H

#include "qxos.h"
#include "QLStruct.h"
#include "QlDescription.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Characters of the control and configuration identifiers; each is kept with its
 * terminator in a non-volatile text of MAX_NV_ID_LEN + 1 bytes. */
#define MAX_NV_ID_LEN 31
/* Characters of each of the four custom identification texts. */
#define MAX_NV_STR_LEN 31

/* Characters a string value holds, and the identifiers a new application starts with. */
#define STRINGLENGTH 40
#define DFLT_CONTROL_ID "Dflt Control ID"
#define DFLT_CONFIG_ID "Dflt Config ID"

/* The control identifier (a name for this controller), in non-volatile memory. */
extern char ee_ControlID[MAX_NV_ID_LEN + 1];

/* Stores `length` characters of `text` (zero bytes once the text ends) and a
 * terminator into the non-volatile text `destination`; 1. */
int WriteNVString(char *destination, const char *text, int length);

#ifdef __cplusplus
}
#endif

#endif
