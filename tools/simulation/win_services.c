/* The Windows services of the simulation library on this host (declared in the
 * simulation headers windows.h and Dbghelp.h). */
#define _GNU_SOURCE
#include <elf.h>
#include <errno.h>
#include <link.h>
#include <semaphore.h>
#include <stdint.h>
#include <time.h>

#include "windows.h"
#include "Dbghelp.h"

/* Maps a small set of Windows calls onto POSIX and the dynamic loader: recursive mutexes,
   semaphores, heap-backed mappings, module lookup and section headers. Module handles are load
   addresses, found by walking the loaded objects with a callback that fills a query struct.
   ImageNtHeader turns such a handle into a file path, parses that ELF file and keeps the result in
   a process-wide table. A mapping must be created before it is viewed, and closed only once its
   views are no longer used. */
void InitializeCriticalSection(CRITICAL_SECTION *cs) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    /* A thread that already holds the section can enter it again; a default mutex could deadlock
       there. Each enter needs its own leave. */
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&cs->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}
void EnterCriticalSection(CRITICAL_SECTION *cs) { pthread_mutex_lock(&cs->mutex); }
void LeaveCriticalSection(CRITICAL_SECTION *cs) { pthread_mutex_unlock(&cs->mutex); }
void DeleteCriticalSection(CRITICAL_SECTION *cs) { pthread_mutex_destroy(&cs->mutex); }

/* A null semaphore counts as always signalled: releasing it succeeds here and waiting on it
   returns at once. The previous count is read before the posts, so it excludes them. */
int ReleaseSemaphore(HANDLE semaphore, long count, long *previous) {
    if (previous != NULL) {
        int value = 0;
        if (semaphore != NULL) sem_getvalue((sem_t *)semaphore, &value);
        *previous = value;
    }
    if (semaphore == NULL) return 1;
    for (long i = 0; i < count; ++i)
        if (sem_post((sem_t *)semaphore) != 0) return 0;
    return 1;
}

DWORD WaitForSingleObject(HANDLE semaphore, DWORD timeout_ms) {
    if (semaphore == NULL) return WAIT_OBJECT_0;
    sem_t *s = (sem_t *)semaphore;
    if (timeout_ms == INFINITE) {
        /* A signal handler can interrupt the wait, so EINTR starts it again; any other error is
           reported as a timeout. */
        while (sem_wait(s) != 0)
            if (errno != EINTR) return WAIT_TIMEOUT;
        return WAIT_OBJECT_0;
    }
    /* sem_timedwait takes an absolute CLOCK_REALTIME deadline, so retrying after EINTR does not
       lengthen the wait. */
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += (time_t)(timeout_ms / 1000u);
    until.tv_nsec += (long)(timeout_ms % 1000u) * 1000000L;
    /* tv_nsec must stay below one second or the wait fails with EINVAL. With 1500 ms added at
       700000000 ns, the sum 1200000000 becomes one more second and 200000000 ns. */
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    while (sem_timedwait(s, &until) != 0)
        if (errno != EINTR) return WAIT_TIMEOUT;
    return WAIT_OBJECT_0;
}

/* A mapping is a zeroed block of the process; the view is the block itself. */
struct mapping {
    size_t bytes;
    unsigned char data[];
};

HANDLE CreateFileMapping(HANDLE file, void *attributes, DWORD protect, DWORD size_high, DWORD size_low,
                         const char *name) {
    (void)file;
    (void)attributes;
    (void)protect;
    (void)name;
    if (size_high != 0) return NULL;
    struct mapping *m = calloc(1, sizeof(struct mapping) + size_low);
    if (m != NULL) m->bytes = size_low;
    return m;
}

void *MapViewOfFile(HANDLE mapping, DWORD access, DWORD offset_high, DWORD offset_low, size_t bytes) {
    (void)access;
    (void)bytes;
    struct mapping *m = mapping;
    if (m == NULL || offset_high != 0 || offset_low > m->bytes) return NULL;
    return m->data + offset_low;
}

/* Releases nothing, because the view points into the mapping's own block, which lives until
   CloseHandle frees it. */
int UnmapViewOfFile(const void *view) { return view != NULL; }

int CloseHandle(HANDLE handle) {
    free(handle);
    return 1;
}

/* ---- The loaded library -------------------------------------------------------- */

struct module_query {
    const char *file_name;   /* by the base name of its file */
    uintptr_t base;          /* or by its load address */
    uintptr_t found_base;
    char path[4096];
    int found;
};

static const char *base_name(const char *path) {
    const char *slash = strrchr(path, '/');
    return slash != NULL ? slash + 1 : path;
}

/* Returning nonzero ends the walk, so the first match wins. An object with an empty name never
   matches by name, but can match by address and then leaves an empty path. */
static int find_module(struct dl_phdr_info *info, size_t size, void *data) {
    (void)size;
    struct module_query *q = data;
    const char *name = info->dlpi_name != NULL ? info->dlpi_name : "";
    const int match = q->file_name != NULL ? strcmp(base_name(name), q->file_name) == 0 && name[0] != '\0'
                                           : (uintptr_t)info->dlpi_addr == q->base;
    if (!match) return 0;
    q->found = 1;
    q->found_base = (uintptr_t)info->dlpi_addr;
    snprintf(q->path, sizeof q->path, "%s", name);
    return 1;
}

HMODULE GetModuleHandle(const char *file_name) {
    struct module_query q = {file_name, 0, 0, {0}, 0};
    if (file_name == NULL) return NULL;
    dl_iterate_phdr(find_module, &q);
    return q.found ? (HMODULE)q.found_base : NULL;
}

struct address_query {
    uintptr_t address;
    uintptr_t found_base;
    int found;
};

/* Tests each loadable segment as a half-open range: one at offset 0x1000 with size 0x500 holds
   offsets 0x1000 to 0x14ff. The answer is the object's load address, not the segment's start. */
static int find_holder(struct dl_phdr_info *info, size_t size, void *data) {
    (void)size;
    struct address_query *q = data;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) *ph = &info->dlpi_phdr[i];
        if (ph->p_type != PT_LOAD) continue;
        const uintptr_t start = (uintptr_t)info->dlpi_addr + ph->p_vaddr;
        if (q->address >= start && q->address < start + ph->p_memsz) {
            q->found = 1;
            q->found_base = (uintptr_t)info->dlpi_addr;
            return 1;
        }
    }
    return 0;
}

int GetModuleHandleEx(DWORD flags, const char *name, HMODULE *module) {
    if (module == NULL) return 0;
    *module = NULL;
    if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) == 0) {
        *module = GetModuleHandle(name);
        return *module != NULL;
    }
    /* With the from-address flag, name is not a string but an address inside the wanted module. */
    struct address_query q = {(uintptr_t)name, 0, 0};
    dl_iterate_phdr(find_holder, &q);
    if (!q.found) return 0;
    *module = (HMODULE)q.found_base;
    return 1;
}

DWORD GetModuleFileName(HMODULE module, char *buffer, DWORD size) {
    struct module_query q = {NULL, (uintptr_t)module, 0, {0}, 0};
    if (size == 0) return 0;
    dl_iterate_phdr(find_module, &q);
    if (!q.found) {
        buffer[0] = '\0';
        return 0;
    }
    snprintf(buffer, size, "%s", q.path);
    /* Measured after the copy, so a path that was cut gives the cut length, at most size - 1. */
    return (DWORD)strlen(buffer);
}

/* The section table of a loaded library, read from its file: every allocated section
 * with its address relative to the load address. One table per process, for the one
 * library it is asked about (the simulation library asks about itself). */
static struct {
    uintptr_t base;
    IMAGE_NT_HEADERS *headers;
} image_table;

static IMAGE_NT_HEADERS *read_section_table(const char *path) {
    FILE *f = fopen(path, "rb");
    if (f == NULL) return NULL;
    IMAGE_NT_HEADERS *result = NULL;
    Elf64_Ehdr eh;
    Elf64_Shdr *sh = NULL;
    char *names = NULL;
    /* Only 64-bit ELF files with the expected section header size pass, since the headers are read
       straight into an Elf64_Shdr array. The name table's index must lie within that array. */
    if (fread(&eh, sizeof eh, 1, f) != 1 || memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 ||
        eh.e_shstrndx >= eh.e_shnum)
        goto done;
    sh = calloc(eh.e_shnum, sizeof *sh);
    if (sh == NULL || fseek(f, (long)eh.e_shoff, SEEK_SET) != 0 || fread(sh, sizeof *sh, eh.e_shnum, f) != eh.e_shnum)
        goto done;
    const Elf64_Shdr *strtab = &sh[eh.e_shstrndx];
    if (strtab->sh_size == 0 || strtab->sh_size > (1u << 24)) goto done;
    /* The extra zero byte ends the last name even if the file's table does not. */
    names = calloc(1, strtab->sh_size + 1);
    if (names == NULL || fseek(f, (long)strtab->sh_offset, SEEK_SET) != 0 ||
        fread(names, 1, strtab->sh_size, f) != strtab->sh_size)
        goto done;
    /* Room for every section, though only allocated ones are filled in. The zeroed block also pads
       short names: ".text" is followed by three zero bytes, while ".eh_frame" becomes ".eh_fram"
       with no terminator. */
    result = calloc(1, sizeof(IMAGE_NT_HEADERS) + eh.e_shnum * sizeof(IMAGE_SECTION_HEADER));
    if (result == NULL) goto done;
    IMAGE_SECTION_HEADER *out = (IMAGE_SECTION_HEADER *)(result + 1);
    WORD count = 0;
    for (unsigned i = 0; i < eh.e_shnum; ++i) {
        if (!(sh[i].sh_flags & SHF_ALLOC) || sh[i].sh_name >= strtab->sh_size) continue;
        /* Section names are cut to the eight bytes of the record, as in an image. */
        const char *name = names + sh[i].sh_name;
        memcpy(out[count].Name, name, strnlen(name, sizeof out[count].Name));
        out[count].VirtualAddress = (DWORD)sh[i].sh_addr;
        out[count].Misc.VirtualSize = (DWORD)sh[i].sh_size;
        ++count;
    }
    result->Signature = 0x4550;
    result->FileHeader.NumberOfSections = count;
/* Success and failure both end here; names and sh may still be null, which free accepts. */
done:
    free(names);
    free(sh);
    fclose(f);
    return result;
}

/* A module that cannot be read has no sections. */
static IMAGE_NT_HEADERS no_sections;

/* The table owns the returned headers, so callers must not free them. A successful query for
   another base frees the earlier headers and makes pointers to them invalid. Failures are not
   remembered, so the next call reads the file again. */
PIMAGE_NT_HEADERS ImageNtHeader(void *image_base) {
    if (image_table.headers != NULL && image_table.base == (uintptr_t)image_base) return image_table.headers;
    char path[4096];
    if (GetModuleFileName(image_base, path, sizeof path) == 0) return &no_sections;
    IMAGE_NT_HEADERS *h = read_section_table(path);
    if (h == NULL) return &no_sections;
    free(image_table.headers);
    image_table.base = (uintptr_t)image_base;
    image_table.headers = h;
    return h;
}
