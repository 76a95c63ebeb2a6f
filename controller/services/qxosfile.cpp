// The file, directory and memory layer: files named relative to the default
// application directory, one write cache for the most written file, guarded
// descriptor closing, symbol lookup and free-memory and free-space queries.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "Sys.h"
#include "vxhost.h"

namespace fs = std::filesystem;

extern "C" {
char _writeFileCache[QXOS_WRITE_CACHE_SIZE];
int32_t _cacheIndex = 0;
int W_cacheFileHandle = 0;
}

namespace {

const int kFirstHandle = 3;
const int kLastHandle = 255;

// Joins a name to the default application directory and maps the result to
// the host; false when the join or the mapping refuses it.
bool host_path_of(const char *name, std::string &host) {
    char joined[QXOS_PATH_MAX];
    if (QXOS_pathCat(QXOS_DEFAULT_APP_DIR, name, joined) != 0) return false;
    return qxhost::map_path(joined, host);
}

// Handles given out lie in 3 to 255, the range QXOS_CloseFile closes: a
// descriptor below 3 (standard streams closed) is moved up, one above 255 is
// closed again and the open fails.
int handle_in_range(int fd) {
    if (fd < 0) return 0;
    if (fd < kFirstHandle) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstHandle);
        ::close(fd);
        fd = moved;
        if (fd < 0) return 0;
    }
    if (fd > kLastHandle) {
        ::close(fd);
        return 0;
    }
    return fd;
}

int open_named(const char *name, int flags) {
    std::string host;
    if (!host_path_of(name, host)) return 0;
    return handle_in_range(::open(host.c_str(), flags | O_CLOEXEC, 0644));
}

bool write_all(int fd, const char *data, int bytes) {
    int done = 0;
    while (done < bytes) {
        const ssize_t n = ::write(fd, data + done, static_cast<size_t>(bytes - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<int>(n);
    }
    return true;
}

// Set when the cached bytes of the cache's file could not all be written; the
// file's later writes and its close then report the failure.
bool g_cache_failed = false;

bool flush_cache() {
    bool ok = true;
    if (_cacheIndex > 0 && W_cacheFileHandle != 0) {
        ok = write_all(W_cacheFileHandle, _writeFileCache, _cacheIndex);
        if (!ok) g_cache_failed = true;
    }
    _cacheIndex = 0;
    return ok && !g_cache_failed;
}

// DOS attribute bits beyond what the host file mode holds (hidden, system,
// volume label, archive), by file identity.
qxhost::HostMutex g_attr_mu;
std::map<std::pair<dev_t, ino_t>, int> g_attr_extra;

int attributes_of(const struct stat &st) {
    int bits = 0;
    if (!(st.st_mode & S_IWUSR)) bits |= DOS_ATTR_RDONLY;
    if (S_ISDIR(st.st_mode)) bits |= DOS_ATTR_DIRECTORY;
    std::lock_guard<qxhost::HostMutex> lk(g_attr_mu);
    auto it = g_attr_extra.find({st.st_dev, st.st_ino});
    if (it != g_attr_extra.end()) bits |= it->second;
    return bits;
}

int set_attributes(int fd, const struct stat &st, int bits) {
    mode_t mode = st.st_mode & 07777;
    mode = (bits & DOS_ATTR_RDONLY) ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    if (::fchmod(fd, mode) != 0) return -1;
    std::lock_guard<qxhost::HostMutex> lk(g_attr_mu);
    g_attr_extra[{st.st_dev, st.st_ino}] =
        bits & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_VOL_LABEL | DOS_ATTR_ARCHIVE);
    return 0;
}

void report_foreign_close(const char *routine, int handle) {
    const int tid = taskIdSelf();
    const char *tname = taskName(tid);
    char text[160];
    std::snprintf(text, sizeof text, "%s %d.  TaskID 0x%x,-%s\n", routine, handle,
                  static_cast<unsigned>(tid), tname ? tname : "");
    qxhost::console_write(text, std::strlen(text));
    SendAppEvent(APP_EVENT_NOTICE, text);
}

}  // namespace

extern "C" {

int QXOS_pathCat(const char *directory, const char *name, char *result) {
    if (!directory || !name || !result) return 1;
    std::string joined;
    if (name[0] == '/' || name[0] == '\\') {
        joined = name;
    } else {
        joined = directory;
        if (!joined.empty() && joined.back() != '/' && joined.back() != '\\') joined += '/';
        joined += name;
    }
    // A name may not climb out of its directory.
    std::string part;
    for (const char *c = joined.c_str();; ++c) {
        if (*c == '/' || *c == '\\' || *c == '\0') {
            if (part == "..") return 1;
            part.clear();
            if (*c == '\0') break;
        } else {
            part += *c;
        }
    }
    if (joined.size() >= QXOS_PATH_MAX) return 1;
    std::memcpy(result, joined.c_str(), joined.size() + 1);
    return 0;
}

int QXOS_OpenFileRead(const char *name) { return open_named(name, O_RDONLY); }

int QXOS_OpenFileRW(const char *name) { return open_named(name, O_RDWR); }

int QXOS_CreateFileWrite(const char *name) {
    const int fd = open_named(name, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd == 0) return 0;
    const int key = intLock();
    if (W_cacheFileHandle == 0) {
        W_cacheFileHandle = fd;
        _cacheIndex = 0;
        g_cache_failed = false;
    }
    intUnlock(key);
    return fd;
}

int QXOS_CreateFileRW(const char *name) {
    const int fd = open_named(name, O_RDWR | O_CREAT | O_TRUNC);
    if (fd != 0) ::close(fd);
    return 0;
}

int QXOS_OpenLogFileForAppending(const char *name, const char *backup_name, int limit_kib) {
    const int fd = QXOS_OpenFileRW(name);
    if (fd != 0) {
        const off_t size = ::lseek(fd, 0, SEEK_END);
        if (size >= 0 && size < static_cast<off_t>(limit_kib) * 1024) return fd;
        QXOS_CloseFile(fd);
        QXOS_DeleteFile(backup_name);
        QXOS_RenameFile(name, backup_name);
    }
    // A new log: its directory entry is made durable before records go into it.
    const int created = QXOS_CreateFileWrite(name);
    std::string host;
    if (created != 0 && host_path_of(name, host)) qxhost::sync_directory_of(host);
    return created;
}

int QXOS_ReadFile(int handle, void *buffer, int bytes) {
    if (bytes < 0) return 0;
    int done = 0;
    while (done < bytes) {
        const ssize_t n = ::read(handle, static_cast<char *>(buffer) + done,
                                 static_cast<size_t>(bytes - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<int>(n);
    }
    return done == bytes ? 1 : 0;
}

int QXOS_ReadFileBytes(int handle, void *buffer, int bytes) {
    if (bytes < 0) return -1;
    return static_cast<int>(::read(handle, buffer, static_cast<size_t>(bytes)));
}

// Writes to the cache file keep their order: what the cache holds reaches the
// file before the bytes of a write too large for the cache, which go to the
// file directly.
int QXOS_WriteFile(int handle, const void *data, int bytes) {
    if (bytes < 0) return 0;
    const char *p = static_cast<const char *>(data);
    if (handle == 0 || handle != W_cacheFileHandle) return write_all(handle, p, bytes) ? 1 : 0;
    if (bytes > QXOS_WRITE_CACHE_SIZE - 1) return flush_cache() && write_all(handle, p, bytes) ? 1 : 0;
    if (_cacheIndex + bytes > QXOS_WRITE_CACHE_SIZE && !flush_cache()) return 0;
    if (g_cache_failed) return 0;
    QXOS_CacheWrite(p, bytes);
    return 1;
}

// Appends to the cache. A write that would not fit is refused (result 0)
// rather than run past the end of the cache.
int QXOS_CacheWrite(const void *data, int bytes) {
    if (bytes < 0 || bytes > QXOS_WRITE_CACHE_SIZE - _cacheIndex) return 0;
    std::memcpy(_writeFileCache + _cacheIndex, data, static_cast<size_t>(bytes));
    _cacheIndex += bytes;
    return bytes;
}

void QXOS_FlushCache(void) { flush_cache(); }

// Closes the file; 0 when its cached bytes, its flush to the disk or the close
// itself failed, so a writer knows its file is incomplete.
int QXOS_CloseFile(int handle) {
    bool ok = true;
    if (handle != 0 && handle == W_cacheFileHandle) {
        ok = flush_cache();
        const int key = intLock();
        W_cacheFileHandle = 0;
        g_cache_failed = false;
        intUnlock(key);
    }
    if (handle >= kFirstHandle && handle <= kLastHandle) {
        const int mode = ::fcntl(handle, F_GETFL);
        if (mode >= 0 && (mode & O_ACCMODE) != O_RDONLY && ::fsync(handle) != 0 && errno != EINVAL) ok = false;
        if (::close(handle) != 0) ok = false;
        return ok ? 1 : 0;
    }
    report_foreign_close("QXOS_CloseFile", handle);
    return 1;
}

}  // extern "C"

namespace qxhost {

int replace_file(int handle, const char *temp_name, const char *name) {
    if (QXOS_CloseFile(handle) != 1) {
        QXOS_DeleteFile(temp_name);
        return 0;
    }
    if (QXOS_RenameFile(temp_name, name) != 1) {
        QXOS_DeleteFile(temp_name);
        return 0;
    }
    return 1;
}

}  // namespace qxhost

extern "C" {

int QXOS_CloseSocket(int descriptor) {
    if (descriptor == -1) return -1;
    if (descriptor >= kFirstHandle && descriptor <= kLastHandle) return ::close(descriptor);
    report_foreign_close("QXOS_CloseSocket", descriptor);
    return -1;
}

int QXOS_seek(int handle, int to_start) {
    // Cached bytes belong where the file stood before the move.
    if (handle != 0 && handle == W_cacheFileHandle) QXOS_FlushCache();
    ::lseek(handle, 0, to_start ? SEEK_SET : SEEK_END);
    return 0;
}

int QXOS_GetFileSize(int handle, long *size) {
    // The size counts what the cache holds for the file.
    if (handle != 0 && handle == W_cacheFileHandle) QXOS_FlushCache();
    struct stat st {};
    if (::fstat(handle, &st) != 0) return 0;
    if (size) *size = static_cast<long>(st.st_size);
    return 1;
}

int QXOS_GetFileDate(int handle, long *modified) {
    struct stat st {};
    if (::fstat(handle, &st) != 0) return 0;
    if (modified) *modified = static_cast<long>(st.st_mtime);
    return 1;
}

int QXOS_SetFileAttributes(int handle, int code) {
    int set = 0;
    bool clear_read_only = false;
    switch (code) {
    case DOS_ATTR_RDONLY: case DOS_ATTR_HIDDEN: case DOS_ATTR_SYSTEM:
    case DOS_ATTR_VOL_LABEL: case DOS_ATTR_DIRECTORY: case DOS_ATTR_ARCHIVE:
        set = code;
        break;
    case DOS_ATTR_RDONLY_OFF:
        clear_read_only = true;
        break;
    default:
        return 0;
    }
    struct stat st {};
    if (::fstat(handle, &st) != 0) return -1;
    int bits = attributes_of(st) | set;
    if (clear_read_only) bits &= ~DOS_ATTR_RDONLY;
    return set_attributes(handle, st, bits);
}

int QXOS_CreateDirectory(const char *name) {
    std::string host;
    if (!host_path_of(name, host)) return -1;
    return ::mkdir(host.c_str(), 0755) == 0 ? 0 : -1;
}

int QXOS_DeleteDirectory(const char *name) {
    std::string host;
    if (!host_path_of(name, host)) return 0;
    if (host == qxhost::file_root()) return 0;   // the file system itself stays
    std::error_code ec;
    // Not followed: a link inside the tree is removed, never what it names.
    if (!fs::is_directory(fs::symlink_status(host, ec))) return 0;
    fs::remove_all(host, ec);
    return ec ? 0 : 1;
}

int QXOS_DeleteFile(const char *name) {
    std::string host;
    if (!host_path_of(name, host)) return 0;
    return ::unlink(host.c_str()) == 0 ? 1 : 0;
}

// Renames and then syncs the directory (both, when the names lie in two), so
// that the new name survives a power loss once the call has returned 1. A
// failed sync gives 0 although the new name may already hold the file.
int QXOS_RenameFile(const char *old_name, const char *new_name) {
    std::string from, to;
    if (!host_path_of(old_name, from) || !host_path_of(new_name, to)) return 0;
    if (::rename(from.c_str(), to.c_str()) != 0) return 0;
    bool synced = qxhost::sync_directory_of(to);
    if (fs::path(from).parent_path() != fs::path(to).parent_path() && !qxhost::sync_directory_of(from)) synced = false;
    return synced ? 1 : 0;
}

int QXOS_CopyFile(const char *source, const char *destination) {
    std::string from, to;
    if (!host_path_of(source, from) || !host_path_of(destination, to)) return 0;
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) return 0;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return ec ? 0 : 1;
}

int QXOS_DriveSpaceAvailable(unsigned int bytes, int ram_drive) {
    if (ram_drive) {
        void *hook = QXOS_FindSymbol("QXRAMDriveSpaceAvailable");
        if (hook) return reinterpret_cast<int (*)(unsigned int)>(hook)(bytes) == 0 ? 1 : 0;
    }
    return QXDriveSpaceAvailable(bytes) == 0 ? 1 : 0;
}

void *QXOS_FindSymbol(const char *name) {
    void *value = nullptr;
    return symFindByName(name, &value) == 0 ? value : nullptr;
}

int QXOS_memAvail(unsigned long *free_bytes) {
    if (!free_bytes) return -1;
    *free_bytes = qxhost::mem_free();
    return 0;
}

unsigned long QXOS_FindMaxMemChunk(void) { return qxhost::mem_free(); }

}  // extern "C"
