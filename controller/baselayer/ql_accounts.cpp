// The platform's services for the service protocol: the account service
// "QXPMGetAccountLevel", the target name and the protocol version text.
//
// Accounts live in a settings file, one account a line:
//     <name>:<level>:<crypt(3) hash of the password>
// with blank lines and lines starting with '#' ignored. The file holds no
// password in the clear; a password is checked by hashing it with the stored
// hash's own method and salt and comparing the results in constant time. The
// service never logs or keeps a password.
//
// Outcome texts (first character): "0" accepted (level set), "7" account or
// password rejected, "9" no account file (or one that is refused).
//
// A file that group or others may write, or that a user other than the
// controller's own (or root) owns, is refused: whoever could change it could
// give themselves any level. Mode and owner are taken from the open file that is
// then read, so the file checked is the file used.

#include <crypt.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "../comm/ql_host.h"
#include "Quillon.h"
#include "QuillonVersion.h"
#include "vxhost.h"

namespace {

std::string g_account_file;
bool g_account_file_set = false;

std::string account_file() {
    if (g_account_file_set) return g_account_file;
    if (const char *v = std::getenv("QX_ACCOUNTS_FILE"); v != nullptr && *v != '\0') return v;
    std::string host;
    if (qxhost::map_path(QXOS_DEFAULT_APP_DIR "/accounts.settings", host)) return host;
    return std::string();
}

enum class file_state { absent, refused, read };

// The account file's text, when it may be used; a refused file is named on the
// console with its mode and owner.
file_state read_account_file(const std::string &path, std::string &text) {
    text.clear();
    if (path.empty()) return file_state::absent;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return file_state::absent;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return file_state::absent;
    }
    const uid_t self = ::geteuid();
    const unsigned mode = static_cast<unsigned>(st.st_mode & 07777);
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        qxhost::console_printf("accounts: %s has mode %04o: group or others may write it, so it is refused and no "
                               "account logs in (chmod go-w %s)\n",
                               path.c_str(), mode, path.c_str());
        ::close(fd);
        return file_state::refused;
    }
    if (st.st_uid != self && st.st_uid != 0) {
        qxhost::console_printf("accounts: %s (mode %04o) belongs to user %u, not to the controller's user %u, so it "
                               "is refused and no account logs in\n",
                               path.c_str(), mode, static_cast<unsigned>(st.st_uid), static_cast<unsigned>(self));
        ::close(fd);
        return file_state::refused;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return file_state::read;
}

bool same_text(const char *a, const char *b) {
    const size_t na = std::strlen(a), nb = std::strlen(b);
    unsigned char diff = na == nb ? 0 : 1;
    const size_t n = na < nb ? na : nb;
    for (size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// A hash only of a method crypt(3) knows: its output starts with the method's id.
bool password_matches(const char *password, const std::string &hash) {
    if (hash.empty() || hash[0] == '*' || hash[0] == '!') return false;
    struct crypt_data data;
    std::memset(&data, 0, sizeof data);
    const char *out = crypt_r(password, hash.c_str(), &data);
    const bool ok = out != nullptr && out[0] != '*' && same_text(out, hash.c_str());
    std::memset(&data, 0, sizeof data);
    return ok;
}

// Whether crypt(3) can check passwords against `hash`: a string of a method it
// knows, whose result for any password has the hash's own method, salt and length.
bool usable_hash(const std::string &hash) {
    struct crypt_data data;
    std::memset(&data, 0, sizeof data);
    const char *out = crypt_r("", hash.c_str(), &data);
    const bool ok = out != nullptr && out[0] != '*' && std::strlen(out) == hash.size() &&
                    std::strncmp(out, hash.c_str(), 2) == 0;
    std::memset(&data, 0, sizeof data);
    return ok;
}

const char *QXPMGetAccountLevel(const char *name, const char *password, int32_t *level) {
    if (name == nullptr || password == nullptr || level == nullptr) return "7 rejected";
    std::string text;
    switch (read_account_file(account_file(), text)) {
    case file_state::absent: return "9 no account file";
    case file_state::refused: return "9 account file refused";
    case file_state::read: break;
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t a = line.find(':');
        const size_t b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos) continue;
        if (line.compare(0, a, name) != 0 || a != std::strlen(name)) continue;
        const std::string level_text = line.substr(a + 1, b - a - 1);
        char *end = nullptr;
        const long value = std::strtol(level_text.c_str(), &end, 10);
        if (level_text.empty() || *end != '\0' || value < 0 || value > 255) return "7 rejected";
        if (!password_matches(password, line.substr(b + 1))) return "7 rejected";
        *level = static_cast<int32_t>(value);
        return "0 accepted";
    }
    return "7 rejected";
}

}  // namespace

namespace qlhost {

void set_account_file(const char *host_path) {
    g_account_file = host_path != nullptr ? host_path : "";
    g_account_file_set = host_path != nullptr;
}

void register_account_service() {
    qxhost::symbol_add("QXPMGetAccountLevel", reinterpret_cast<void *>(&QXPMGetAccountLevel));
    report_account_file();
}

// Says on the console which lines of the account file no login can use, naming the
// file, the line and the account (never the hash). A locked account (a hash that
// starts with '!' or '*') is meant to refuse its logins and is not reported.
void report_account_file() {
    const std::string path = account_file();
    std::string text;
    // Without a file no account logs in, which is what an application without
    // accounts wants: nothing to say. A refused file has been named.
    if (read_account_file(path, text) != file_state::read) return;
    std::istringstream in(text);
    std::map<std::string, int> first_line;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const char *where = path.c_str();
        const size_t a = line.find(':');
        const size_t b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos || a == 0) {
            qxhost::console_printf("accounts: %s line %d is not <name>:<level>:<hash>; it is not used\n", where,
                                   number);
            continue;
        }
        const std::string name = line.substr(0, a);
        const auto seen = first_line.find(name);
        if (seen != first_line.end()) {
            qxhost::console_printf("accounts: %s line %d: account %s is on line %d already; this line is not used\n",
                                   where, number, name.c_str(), seen->second);
            continue;
        }
        first_line[name] = number;
        const std::string level_text = line.substr(a + 1, b - a - 1);
        char *end = nullptr;
        const long value = std::strtol(level_text.c_str(), &end, 10);
        const std::string hash = line.substr(b + 1);
        if (level_text.empty() || *end != '\0' || value < 0 || value > 255) {
            qxhost::console_printf("accounts: %s line %d: account %s has no level from 0 to 255; its logins are "
                                   "refused\n",
                                   where, number, name.c_str());
        } else if (hash.empty()) {
            qxhost::console_printf("accounts: %s line %d: account %s has no password hash; its logins are refused "
                                   "(make one with mkpasswd -m sha-512)\n",
                                   where, number, name.c_str());
        } else if (hash[0] != '!' && hash[0] != '*' && !usable_hash(hash)) {
            qxhost::console_printf("accounts: %s line %d: the password hash of account %s is no crypt(3) hash; its "
                                   "logins are refused (make one with mkpasswd -m sha-512)\n",
                                   where, number, name.c_str());
        }
    }
}

}  // namespace qlhost

extern "C" {

const char *QuillonVersion(void) { return QUILLON_VERSION; }

// The target name: the setting QX_TARGET_NAME, else the fallback.
void QXGetTargetName(char *text, const char *fallback) {
    const char *v = std::getenv("QX_TARGET_NAME");
    const char *name = v != nullptr && *v != '\0' ? v : fallback != nullptr ? fallback : "";
    std::snprintf(text, QL_STRING_MAX, "%s", name);
}

}  // extern "C"
