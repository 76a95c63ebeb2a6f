/* The Windows services that the simulation library's sources use, on this host: the
 * types, critical sections, semaphores, shared memory, and the module and section
 * lookups of the library image. Implemented in the model library (sim_op.lib). */
#ifndef SIM_WINDOWS_H
#define SIM_WINDOWS_H

#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <netdb.h>
#include <pthread.h>

#ifndef __declspec
#define __declspec(attr) __attribute__((visibility("default")))
#endif
#define WINAPI
/* The larger of two values, as the Windows C library's macro. */
#ifndef __max
#define __max(a, b) (((a) > (b)) ? (a) : (b))
#endif

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef unsigned char BYTE;
typedef BYTE *PBYTE;
typedef unsigned char BOOLEAN;
typedef unsigned int DWORD;
typedef unsigned short WORD;
typedef void *HANDLE;
typedef void *HMODULE;
typedef struct hostent HOSTENT;

#ifdef __cplusplus
extern "C" {
#endif

/* A critical section may be entered again by the thread that holds it. */
typedef struct {
    pthread_mutex_t mutex;
} CRITICAL_SECTION;
void InitializeCriticalSection(CRITICAL_SECTION *cs);
void EnterCriticalSection(CRITICAL_SECTION *cs);
void LeaveCriticalSection(CRITICAL_SECTION *cs);
void DeleteCriticalSection(CRITICAL_SECTION *cs);

/* A semaphore handle is a POSIX semaphore (sem_t *); a null handle is always free. */
int ReleaseSemaphore(HANDLE semaphore, long count, long *previous);
DWORD WaitForSingleObject(HANDLE semaphore, DWORD timeout_ms);
#define WAIT_OBJECT_0 0u
#define WAIT_TIMEOUT 0x102u
#define INFINITE 0xFFFFFFFFu

/* Shared memory of the process, found by its name. */
#define PAGE_READWRITE 0x04
#define FILE_MAP_WRITE 0x02
HANDLE CreateFileMapping(HANDLE file, void *attributes, DWORD protect, DWORD size_high, DWORD size_low,
                         const char *name);
void *MapViewOfFile(HANDLE mapping, DWORD access, DWORD offset_high, DWORD offset_low, size_t bytes);
int UnmapViewOfFile(const void *view);
int CloseHandle(HANDLE handle);

/* The loaded library: its load address as module handle, and its file. With
 * GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS the module is the one that holds the address
 * given as the name, whatever its file is called. */
HMODULE GetModuleHandle(const char *file_name);
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x2u
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x4u
int GetModuleHandleEx(DWORD flags, const char *name, HMODULE *module);
DWORD GetModuleFileName(HMODULE module, char *buffer, DWORD size);

#ifdef __cplusplus
}
#endif

#endif
