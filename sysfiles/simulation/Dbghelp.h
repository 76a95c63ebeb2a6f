/* The section table of the loaded library image, as the simulation library walks it
 * to find its retained-state section. */
#ifndef SIM_DBGHELP_H
#define SIM_DBGHELP_H

#include <windows.h>

typedef struct {
    WORD NumberOfSections;
} IMAGE_FILE_HEADER;

/* The section headers follow this record directly. */
typedef struct {
    DWORD Signature;
    IMAGE_FILE_HEADER FileHeader;
} IMAGE_NT_HEADERS, *PIMAGE_NT_HEADERS;

typedef struct {
    BYTE Name[8];
    union {
        DWORD VirtualSize;
    } Misc;
    DWORD VirtualAddress;
} IMAGE_SECTION_HEADER, *PIMAGE_SECTION_HEADER;

#ifdef __cplusplus
extern "C" {
#endif
/* Null when the module is not a loaded library of this process. */
PIMAGE_NT_HEADERS ImageNtHeader(void *image_base);
#ifdef __cplusplus
}
#endif

#endif
