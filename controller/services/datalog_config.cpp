// The configuration file of the modifiable data logger: read line by line, each
// faulty line reported and skipped, so a faulty file never stops the controller and
// the values configured in the application always stay logged.

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "Sys.h"
#include "datalog.h"
#include "vxhost.h"

namespace {

// The prefix ends in a blank and report() adds another, so logged lines show two blanks after the
// colon.
const char *const k_prefix = "Configuration error: ";
constexpr int k_max_logged = 5;

// The date and time text of a logged line.
std::string now_text() {
    const std::time_t t = std::time(nullptr);
    struct tm parts {};
    localtime_r(&t, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%m/%d/%y %H:%M:%S", &parts);
    return text;
}

// The phrase for a code, worded so that the quoted name or line can follow it. CFG_SYNTAX_ERROR
// has no case of its own and takes the default, "Improper line".
const char *message_of(int code) {
    switch (code) {
    case CFG_NOT_FOUND_ERROR: return "Could not find";
    case CFG_TYPE_ERROR: return "Unsupported value type for";
    case CFG_RG_ERROR: return "Unsupported rate group for";
    case CFG_HDR_ERROR: return "First line of file unexpected";
    case CFG_STRING_TOO_LONG_ERROR: return "String truncated to";
    case CFG_DUPLICATE_REV_ERROR: return "Duplicate revision string ignored";
    case CFG_DUPLICATE_STATIC_ERROR: return "Duplicate definition (static/dynamic) for";
    case CFG_DUPLICATE_DYNAMIC_ERROR: return "Duplicate definition (dynamic/dynamic) for";
    case CFG_TOO_LARGE_ERROR: return "Configuration overflow truncated at";
    default: return "Improper line";
    }
}

// State of one pass over the file: a block buffer that next() drains and line() cuts into lines,
// plus the error count that report() uses to limit logging. `calls` must be set before the first
// refill or report, since pause() dereferences it unchecked.
struct Reader {
    int handle = 0;
    const DataLogCfgCalls *calls = nullptr;
    QXBOOLEAN *error_flag = nullptr;
    int errors = 0;
    char buffer[256];
    // Unread bytes are buffer[cur] up to buffer[end - 1]; cur equal to end asks for a refill.
    int cur = 0, end = 0;
    bool at_end = false;

    void pause() const {
        if (calls->pause_ms > 0) QXOS_SleepMillisec(calls->pause_ms);
    }

    // The next byte, -1 at the end of the file (or at a read error).
    int next() {
        if (at_end) return -1;
        if (cur >= end) {
            const int n = QXOS_ReadFileBytes(handle, buffer, static_cast<int>(sizeof buffer));
            if (n <= 0) {
                at_end = true;
                return -1;
            }
            // `end` still holds the previous block's size here, so the pause falls between blocks
            // and not before the first one.
            if (end > 0) pause();
            cur = 0;
            end = n;
        }
        // The cast keeps bytes of 0x80 and above as 128 to 255; as negative values they could be
        // mistaken for the -1 that marks the end.
        return static_cast<unsigned char>(buffer[cur++]);
    }

    // One line without its end; false at the end of the file. A byte of 0 or of 0x80
    // or more ends a line too, and as its first byte it ends the file. A line longer
    // than DATALOG_CFG_LINE_MAX keeps its first characters and is marked `too_long`.
    bool line(std::string &out, bool &too_long) {
        out.clear();
        too_long = false;
        int c = next();
        if (c < 0 || c == 0 || c >= 0x80) {
            at_end = true;
            return false;
        }
        // The terminator is consumed with the line. A CR LF pair therefore yields the line and
        // then an empty one, which the caller skips as too short. A last line without a terminator
        // is still returned.
        while (c >= 0 && c != '\n' && c != '\r' && c != 0 && c < 0x80) {
            if (out.size() < DATALOG_CFG_LINE_MAX)
                out += static_cast<char>(c);
            else
                too_long = true;
            c = next();
        }
        return true;
    }

    void report(int code, const std::string &detail) {
        // Counted before the limit is tested: errors 1 to 5 are logged, the fifth is followed by
        // the closing notice, and from the sixth on only the count moves.
        ++errors;
        if (errors > k_max_logged) return;
        pause();
        const bool in_parentheses = code == CFG_DUPLICATE_REV_ERROR || code == CFG_TOO_LARGE_ERROR;
        const std::string text = now_text() + " " + k_prefix + " " + message_of(code) + " " +
                                 (in_parentheses ? "('" + detail + "')" : "'" + detail + "'");
        // Only the first error raises the flag and sends an event, so a file with many faults
        // gives one event. The flag is never cleared here; its starting value is the caller's.
        if (errors == 1) {
            if (error_flag) *error_flag = TRUE;
            const std::string event = std::string("DATA_LOG_M ") + k_prefix + " See LogFile.txt for details";
            SendAppEvent(RA_STATUS, event.c_str());
        }
        QXDataLogMessage(text.c_str());
        if (errors == k_max_logged)
            QXDataLogMessage("Max error count reached.  Further errors from this file will not be logged...");
    }
};

bool blank(char c) { return c == ' ' || c == '\t'; }

// Blanks, tabs and single slashes before "//", or nothing else at all.
bool comment_line(const std::string &line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (blank(line[i])) continue;
        if (line[i] == '/') {
            if (i + 1 < line.size() && line[i + 1] == '/') return true;
            continue;
        }
        // Other text came first, so this is a data line; a "//" further along it stays part of the
        // tag.
        return false;
    }
    return true;
}

// The KEP name and the tag of a data line; false when either is missing.
bool split_line(const std::string &line, std::string &kep, std::string &tag) {
    size_t i = 0;
    while (i < line.size() && blank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    kep = line.substr(start, i - start);
    const size_t gap = i;
    while (i < line.size() && blank(line[i])) ++i;
    if (i == gap) return false;
    // The tag is the whole rest of the line, inner and trailing blanks included: "  ABC  my tag"
    // gives "ABC" and "my tag".
    tag = line.substr(i);
    return !kep.empty() && !tag.empty();
}

// Copies at most size - 1 characters and always terminates: with a size of 8, ten characters
// become seven and a zero. A null target or a size of 0 or less is left alone.
void copy_text(char *to, int size, const std::string &from) {
    if (to == nullptr || size <= 0) return;
    const size_t n = from.size() < static_cast<size_t>(size - 1) ? from.size() : static_cast<size_t>(size - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

}  // namespace

extern "C" {

void QXDataLogMessage(const char *text) {
    if (text == nullptr) return;
    std::string line = text;
    line += '\n';
    // The console comes first, so the text is shown there even when the log file can be neither
    // opened nor created.
    qxhost::console_write(line.data(), line.size());
    const int h = QXOS_OpenFileRW("LogFile.txt");
    const int fd = h != 0 ? h : QXOS_CreateFileWrite("LogFile.txt");
    if (fd == 0) return;
    QXOS_seek(fd, 0);
    QXOS_WriteFile(fd, line.data(), static_cast<int>(line.size()));
    QXOS_CloseFile(fd);
}

// Returns -1 for missing arguments or a file that cannot be opened, CFG_HDR_ERROR for a wrong
// first line, and otherwise the number of entries added, whatever faulty lines were skipped.
int QXDataLogReadConfiguration(const char *base_name, char *revision, int revision_size,
                               const struct DataLogCfgCalls *calls, QXBOOLEAN *error_flag) {
    copy_text(revision, revision_size, "");
    if (base_name == nullptr || calls == nullptr || calls->lookup == nullptr || calls->add == nullptr) return -1;
    const std::string name = std::string(base_name) + ".logConfig";
    Reader r;
    r.calls = calls;
    r.error_flag = error_flag;
    r.handle = QXOS_OpenFileRead(name.c_str());
    if (r.handle == 0) {
        copy_text(revision, revision_size, "<static configuration only>");
        return -1;
    }
    QXDataLogMessage((now_text() + " Loaded new configuration '" + name + "'").c_str());

    std::string line;
    bool too_long = false;
    if (!r.line(line, too_long) || too_long || line != DATALOG_CFG_HEADER) {
        QXOS_CloseFile(r.handle);
        r.report(CFG_HDR_ERROR, line);
        return CFG_HDR_ERROR;
    }
    bool have_revision = false;
    int added = 0;
    while (r.line(line, too_long)) {
        // Tested before the comment check, so an overlong comment line is reported as well.
        if (too_long) {
            r.report(CFG_SYNTAX_ERROR, line);
            continue;
        }
        // A usable line needs at least a name, one blank and a tag, hence three characters.
        if (line.size() < 3 || comment_line(line)) continue;
        std::string kep, tag;
        if (!split_line(line, kep, tag)) {
            r.report(CFG_SYNTAX_ERROR, line);
            continue;
        }
        if (tag.size() > DATALOG_TAG_MAX) {
            // The shortened tag is still used; the error is only a notice. This comes before the
            // revision test, so a revision string is cut to the same length.
            tag.resize(DATALOG_TAG_MAX);
            r.report(CFG_STRING_TOO_LONG_ERROR, tag);
        }
        if (kep == "[Revision]") {
            if (have_revision) {
                r.report(CFG_DUPLICATE_REV_ERROR, tag);
            } else {
                have_revision = true;
                copy_text(revision, revision_size, tag);
            }
            continue;
        }
        void *address = nullptr;
        char type = 0;
        const char *group = nullptr;
        // An overlong name is reported as not found without calling lookup.
        if (kep.size() > DATALOG_TAG_MAX || calls->lookup(calls->context, kep.c_str(), &address, &type, &group) != 1) {
            r.report(CFG_NOT_FOUND_ERROR, kep);
            continue;
        }
        // The name and tag pointers hold only during this call, as both strings are rebuilt for
        // every line.
        const int result = calls->add(calls->context, kep.c_str(), tag.c_str(), address, type, group ? group : "");
        // An overflow ends the reading, and the entry that met it is not counted.
        if (result == CFG_TOO_LARGE_ERROR) {
            r.report(result, kep);
            break;
        }
        // Duplicates are counted as added and are also reported below.
        if (result == 0 || result == CFG_DUPLICATE_STATIC_ERROR || result == CFG_DUPLICATE_DYNAMIC_ERROR) ++added;
        if (result != 0) r.report(result, kep);
    }
    QXOS_CloseFile(r.handle);
    return added;
}

}  // extern "C"
