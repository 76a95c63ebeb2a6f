// Up to 50 running totals that survive a restart. Any task adds increments or
// sets a new total; the store task "nv_tallies_store" folds the pending values
// into the totals and writes them, as 64-bit IEEE values most significant byte
// first, at most once per store period and at once after a total was set.
//
// Updates and folds run with task switching locked, so no increment made by one
// task is lost to another or to the fold. The store task waits for a start
// signal that the initialisation gives once the task's id is stored. The file
// is rewritten through "<name>.tmp", renamed over the old one.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Sys.h"
#include "vxhost.h"

extern "C" {
struct nv_tallies_rec nv_tallies = {0, nullptr, nullptr, nullptr, nullptr, nullptr};
QXOS_PROCESSID nv_tallies_task_pid = 0;
QXOS_SEMAPHORE nv_tallies_semaphore = nullptr;
int task_file = 0;
char nv_tallies_filename[QXOS_PATH_MAX];
int nv_tallies_task_delay = 0;
}

namespace {

QXOS_SEMAPHORE g_start = nullptr;

void put_be64(unsigned char *out, double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<unsigned char>(u);
        u >>= 8;
    }
}

double get_be64(const unsigned char *in) {
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u = (u << 8) | in[i];
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

struct Arrays {
    double *current = nullptr, *update = nullptr, *modulo = nullptr;
    float *format = nullptr;
    int32_t *set_new = nullptr;
};

void free_arrays(Arrays &a, unsigned int n) {
    if (a.current) QXOS_FreeMem(a.current, static_cast<int>(n * sizeof(double)));
    if (a.update) QXOS_FreeMem(a.update, static_cast<int>(n * sizeof(double)));
    if (a.set_new) QXOS_FreeMem(a.set_new, static_cast<int>(n * sizeof(int32_t)));
    if (a.modulo) QXOS_FreeMem(a.modulo, static_cast<int>(n * sizeof(double)));
    if (a.format) QXOS_FreeMem(a.format, static_cast<int>(n * sizeof(float)));
    a = Arrays{};
}

void clear_record() {
    nv_tallies.count = 0;
    nv_tallies.current_value = nv_tallies.update_value = nv_tallies.modulo_value = nullptr;
    nv_tallies.modulo_format = nullptr;
    nv_tallies.set_to_new_value = nullptr;
}

void out_of_memory(const char *state_text, const char *console_text) {
    SendAppState(3, state_text);
    qxhost::console_write(console_text, std::strlen(console_text));
}

double total_of(unsigned int i) {
    return nv_tallies.set_to_new_value[i] == 1 ? nv_tallies.update_value[i]
                                               : nv_tallies.current_value[i] + nv_tallies.update_value[i];
}

// Writes every total into the temporary file and renames it over the file;
// false when the file was not replaced.
bool store_totals(unsigned int n) {
    const std::string temp = std::string(nv_tallies_filename) + ".tmp";
    task_file = QXOS_CreateFileWrite(temp.c_str());
    if (task_file == 0) return false;
    bool ok = true;
    for (unsigned int i = 0; i < n && ok; ++i) {
        unsigned char b[8];
        put_be64(b, nv_tallies.current_value[i]);
        ok = QXOS_WriteFile(task_file, b, 8) == 1;
    }
    const int handle = task_file;
    task_file = 0;
    if (!ok) {
        QXOS_CloseFile(handle);
        QXOS_DeleteFile(temp.c_str());
        return false;
    }
    return qxhost::replace_file(handle, temp.c_str(), nv_tallies_filename) == 1;
}

}  // namespace

extern "C" {

void nv_tallies_init(unsigned int count, const char *file_name, int period_seconds) {
    if (count == 0 || nv_tallies.count != 0 || !file_name) return;
    if (count > NV_TALLIES_MAX) count = NV_TALLIES_MAX;
    int handle = QXOS_OpenFileRead(file_name);
    if (handle == 0) {
        QXOS_CreateFileRW(file_name);
        handle = QXOS_OpenFileRead(file_name);
    }
    if (handle == 0) {
        nv_tallies.count = 0;
        return;
    }
    Arrays a;
    const int doubles = static_cast<int>(count * sizeof(double));
    if (!(a.current = static_cast<double *>(QXOS_GetMem(doubles)))) {
        out_of_memory("nv_tallies_init: malloc gave back NULL for nv_tallies.current_value.",
                      "nv_tallies_init: malloc gave back NULL for nv_tallies.current_value.\n");
    } else if (!(a.update = static_cast<double *>(QXOS_GetMem(doubles)))) {
        out_of_memory("nv_tallies_init: malloc gave back NULL for nv_tallies.update_value.",
                      "nv_tallies_init: malloc gave back NULL for nv_tallies.update_value.\n");
    } else if (!(a.set_new = static_cast<int32_t *>(QXOS_GetMem(static_cast<int>(count * sizeof(int32_t)))))) {
        out_of_memory("nv_tallies_init: malloc gave back NULL for nv_tallies.set_to_new_value.",
                      "nv_tallies_init: malloc gave back NULL for nv_tallies.set_to_new_value.\n");
    } else if (!(a.modulo = static_cast<double *>(QXOS_GetMem(doubles)))) {
        out_of_memory("nv_tallies_init: malloc gave back NULL for nv_tallies.modulo_value.",
                      "nv_tallies_init: malloc gave back NULL fornv_tallies.modulo_value.\n");
    } else if (!(a.format = static_cast<float *>(QXOS_GetMem(static_cast<int>(count * sizeof(float)))))) {
        out_of_memory("nv_tallies_init: malloc gave back NULL for nv_tallies.modulo_format.",
                      "nv_tallies_init: no memory allocated for nv_tallies.modulo_format!\n");
    }
    if (!a.format) {
        free_arrays(a, count);
        nv_tallies.count = 0;
        QXOS_CloseFile(handle);
        return;
    }
    for (unsigned int i = 0; i < count; ++i) {
        a.current[i] = a.update[i] = a.modulo[i] = 0.0;
        a.format[i] = 0.0f;
        a.set_new[i] = 0;
    }
    // A shorter file leaves the missing totals at 0; a partial value is not used.
    unsigned char buf[NV_TALLIES_MAX * 8];
    int got = 0;
    for (int n; got < doubles && (n = QXOS_ReadFileBytes(handle, buf + got, doubles - got)) > 0;) got += n;
    for (int i = 0; (i + 1) * 8 <= got; ++i) a.current[i] = get_be64(buf + 8 * i);
    QXOS_CloseFile(handle);

    std::snprintf(nv_tallies_filename, sizeof nv_tallies_filename, "%s", file_name);
    nv_tallies_task_delay = period_seconds;
    nv_tallies_semaphore = QXOS_CreateSemaphore("sem_nv_tallies", 0, 1);
    g_start = nv_tallies_semaphore ? QXOS_CreateSemaphore("sem_nv_tallies_start", 0, 1) : nullptr;
    if (!nv_tallies_semaphore || !g_start) {
        if (nv_tallies_semaphore) QXOS_CloseSemaphore(nv_tallies_semaphore);
        nv_tallies_semaphore = nullptr;
        free_arrays(a, count);
        nv_tallies.count = 0;
        return;
    }
    nv_tallies.current_value = a.current;
    nv_tallies.update_value = a.update;
    nv_tallies.modulo_value = a.modulo;
    nv_tallies.modulo_format = a.format;
    nv_tallies.set_to_new_value = a.set_new;
    nv_tallies.count = count;
    const QXOS_PROCESSID pid = QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&nv_tallies_store_task), 8192, 40,
                                                  "nv_tallies_store", nullptr);
    if (pid == 0) {
        QXOS_CloseSemaphore(nv_tallies_semaphore);
        QXOS_CloseSemaphore(g_start);
        nv_tallies_semaphore = g_start = nullptr;
        clear_record();
        free_arrays(a, count);
        return;
    }
    nv_tallies_task_pid = pid;
    QXOS_ResumeProcess(pid);
    QXOS_SignalSemaphore(g_start);
}

void nv_tallies_deinit(void) {
    if (nv_tallies.count == 0) return;
    const QXOS_PROCESSID pid = nv_tallies_task_pid;
    QXOS_KillProcess(pid);
    // The arrays go only once the task has ended: it may still be on its way to
    // the point where the deletion takes it.
    qxhost::task_join(pid, 10000);
    nv_tallies_task_pid = 0;
    QXOS_CloseSemaphore(nv_tallies_semaphore);
    QXOS_CloseSemaphore(g_start);
    nv_tallies_semaphore = g_start = nullptr;
    if (task_file != 0) {
        QXOS_CloseFile(task_file);
        task_file = 0;
    }
    Arrays a;
    a.current = nv_tallies.current_value;
    a.update = nv_tallies.update_value;
    a.modulo = nv_tallies.modulo_value;
    a.format = nv_tallies.modulo_format;
    a.set_new = nv_tallies.set_to_new_value;
    const unsigned int n = nv_tallies.count;
    clear_record();
    free_arrays(a, n);
}

void nv_tallies_update_counter(unsigned int index, int set, double value, double factor) {
    if (index >= nv_tallies.count) return;
    QXOS_TaskLock();
    if (set == 1) {
        nv_tallies.update_value[index] = value * factor;
        nv_tallies.set_to_new_value[index] = 1;
    } else {
        nv_tallies.update_value[index] += value;
    }
    QXOS_TaskUnlock();
    if (set == 1) QXOS_SignalSemaphore(nv_tallies_semaphore);
}

float nv_tallies_get_counter(unsigned int index, float divisor) {
    if (index >= nv_tallies.count || divisor == 0.0f) return 0.0f;
    return static_cast<float>(total_of(index) / static_cast<double>(divisor));
}

float nv_tallies_get_modulo_out(unsigned int index, int *pulse, float step) {
    *pulse = 0;
    if (index >= nv_tallies.count) return 0.0f;
    float &last_step = nv_tallies.modulo_format[index];
    double &base = nv_tallies.modulo_value[index];
    if (step == 0.0f) {
        last_step = 0.0f;
        return 0.0f;
    }
    const double total = total_of(index);
    if (nv_tallies.set_to_new_value[index] == 1 || step != last_step) {
        base = total;
        last_step = step;
        return 0.0f;
    }
    const double d = total - base;
    if (!(d > static_cast<double>(step))) return static_cast<float>(d);
    base += static_cast<double>(step);
    *pulse = 1;
    return static_cast<float>(d - static_cast<double>(step));
}

void *nv_tallies_store_task(void * /*param*/) {
    QXOS_WaitSemaphore(g_start, QXOS_NOTIMELIMIT);
    // A period below one second would make the wait a busy loop.
    const int period = nv_tallies_task_delay < 1 ? 1 : (nv_tallies_task_delay > 86400 ? 86400 : nv_tallies_task_delay);
    // Totals not yet in the file are written at the next wake-up that can.
    bool pending = false;
    for (;;) {
        QXOS_WaitSemaphore(nv_tallies_semaphore, period * 1000);
        const unsigned int n = nv_tallies.count;
        bool changed = false;
        for (unsigned int i = 0; i < n; ++i) {
            QXOS_TaskLock();
            if (nv_tallies.set_to_new_value[i] == 1) {
                nv_tallies.current_value[i] = nv_tallies.update_value[i];
                nv_tallies.set_to_new_value[i] = 0;
                changed = true;
            } else if (nv_tallies.update_value[i] != 0.0) {
                nv_tallies.current_value[i] += nv_tallies.update_value[i];
                changed = true;
            }
            nv_tallies.update_value[i] = 0.0;
            QXOS_TaskUnlock();
        }
        if (changed || pending) pending = !store_totals(n);
    }
}

}  // extern "C"
