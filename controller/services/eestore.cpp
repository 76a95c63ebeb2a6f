// The save file of the application's tunables, "<uvAppName>.ee" in the default
// application directory: two heading lines (the form and the application with
// its generation date), then in the binary form one field per _eeinittab row,
// the service tasks' access codes, the identification texts and the adaptive
// curves. Numbers are stored most significant byte first. The file is written
// whole into "<name>.tmp" and renamed over the old file only once complete and
// flushed, so the old file survives every failure and a crash at any moment.
//
// A file that ends before all it must hold is not taken at all: it is renamed
// aside ("<name>.damaged", ".damaged.2" ...) and the start-up installs the
// application's values. Such a file is one fault, however much it lacks: the
// console names its first few missing fields and counts the rest, and one line
// and one event say where the file ends and under which name it was kept. A
// save file that is a link out of the controller's file root is neither read
// nor written, and every start and save says so.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Sys.h"
#include "nv_util.h"
#include "serv.h"
#include "tune_limits.h"
#include "vxhost.h"

using nvutil::report;

extern "C" {
const char *EE_TXT_HEADER = "EE Tunables Save File (Text Format)";
const char *EE_BIN_HEADER = "EE Tunables Save File (Binary Format)";
int ExistingEEStore = 0;
char OLDee_ConfigID[EE_ID_LEN];
char OLDee_ControlID[EE_ID_LEN];
char OLDee_Custom1[EE_ID_LEN];
char OLDee_Custom2[EE_ID_LEN];
char OLDee_Custom3[EE_ID_LEN];
char OLDee_Custom4[EE_ID_LEN];
}

namespace {

const int kTypeMask = 0xFFFF;
const int kStrngBytes = 40;
const int kDateBytes = 28;

int row_type(const _meminititem &row) { return row.itemtype & kTypeMask; }
int struct_size(const _meminititem &row) { return (row.itemtype >> 16) & 0xFF; }

const char *type_word(int type) {
    static const char *const words[] = {"REAL", "INTEGER", "QXBOOLEAN", "QXTIMER", "STRNG", "MOEDATE", "Structure"};
    return type >= 0 && type <= 6 ? words[type] : "";
}

std::string save_name() { return std::string(uvAppName) + ".ee"; }

// The generation date as text: at most its 28 bytes.
std::string date_text(const char *date) {
    return std::string(date, strnlen(date, kDateBytes));
}

std::string heading_line2() {
    return "Application \"" + std::string(uvAppName) + "\" CODER-generated " + date_text(_uvMOEDATE);
}

struct IdText {
    char *text;
    char *old;
};

const IdText kIds[6] = {{ee_ConfigID, OLDee_ConfigID}, {ee_ControlID, OLDee_ControlID},
                        {ee_Custom1, OLDee_Custom1},   {ee_Custom2, OLDee_Custom2},
                        {ee_Custom3, OLDee_Custom3},   {ee_Custom4, OLDee_Custom4}};

short *const kPwdArrays[6] = {service_pwds, debug_pwds, config_pwds, fault_pwds, act_corr_pwds, ee_dnld_pwds};

// The controller's default access codes of a new application, one per array:
// the setting QX_DEFAULT_ACCESS_CODES ("service,debug,config,fault,act_corr,
// ee_dnld"), each 0 when not given.
void default_access_codes(short codes[6]) {
    for (int i = 0; i < 6; ++i) codes[i] = 0;
    const char *setting = std::getenv("QX_DEFAULT_ACCESS_CODES");
    if (!setting) return;
    const char *p = setting;
    for (int i = 0; i < 6 && *p; ++i) {
        char *end = nullptr;
        const long v = std::strtol(p, &end, 0);
        if (end == p) break;
        codes[i] = static_cast<short>(v);
        p = end;
        if (*p == ',') ++p;
    }
}

void delete_temp(int handle, const std::string &temp) {
    QXOS_CloseFile(handle);
    QXOS_DeleteFile(temp.c_str());
}

// Writes the field of one row from its working variable (the date from the
// application's own date); true when the write succeeded or the row has none.
bool write_row(int handle, const _meminititem &row) {
    switch (row_type(row)) {
    case 0: case 1: case 2: case 3: {
        uint32_t word;
        std::memcpy(&word, row.ramaddr, 4);
        return nvutil::write_be32(handle, word) == 1;
    }
    case 4:
        return QXOS_WriteFile(handle, row.ramaddr, kStrngBytes) == 1;
    case 5:
        return QXOS_WriteFile(handle, _uvMOEDATE, kDateBytes) == 1;
    case 6:
        return QXOS_WriteFile(handle, row.ramaddr, struct_size(row)) == 1;
    default:
        return true;
    }
}

void store_bytes(volatile char *to, const unsigned char *from, int bytes) {
    for (int i = 0; i < bytes; ++i) to[i] = static_cast<char>(from[i]);
}

// Reads the field of one row into its saved copy. A text read from the file
// keeps its terminator at the end of its field, so no reader of the copy runs
// past it. False when the file ended first.
bool read_row(int handle, const _meminititem &row) {
    unsigned char buf[256];
    switch (row_type(row)) {
    case 0: case 1: case 2: case 3: {
        uint32_t word;
        if (!nvutil::read_be32(handle, word)) return false;
        unsigned char host[4];
        std::memcpy(host, &word, 4);
        store_bytes(row.initaddr, host, 4);
        return true;
    }
    case 4:
        if (QXOS_ReadFile(handle, buf, kStrngBytes) != 1) return false;
        buf[kStrngBytes - 1] = 0;
        store_bytes(row.initaddr, buf, kStrngBytes);
        return true;
    case 5:
        if (QXOS_ReadFile(handle, buf, kDateBytes) != 1) return false;
        store_bytes(reinterpret_cast<volatile char *>(_eeMOEDATE), buf, kDateBytes);
        return true;
    case 6: {
        const int size = struct_size(row);
        if (QXOS_ReadFile(handle, buf, size) != 1) return false;
        store_bytes(row.initaddr, buf, size);
        return true;
    }
    default:
        return true;
    }
}

int row_file_bytes(const _meminititem &row) {
    switch (row_type(row)) {
    case 0: case 1: case 2: case 3: return 4;
    case 4: return kStrngBytes;
    case 5: return kDateBytes;
    case 6: return struct_size(row);
    default: return 0;
    }
}

bool skip_bytes(int handle, int bytes) {
    unsigned char buf[256];
    while (bytes > 0) {
        const int n = bytes > 256 ? 256 : bytes;
        if (QXOS_ReadFile(handle, buf, n) != 1) return false;
        bytes -= n;
    }
    return true;
}

void clear_date() { std::memset(_eeMOEDATE, 0, kDateBytes); }

// The fields that the running restore or curve check could not read, and the
// part of the file the first of them lies in.
struct ReadFaults {
    int count = 0;
    std::string first;
};
ReadFaults g_faults;

// Missing fields that the console names one by one; the rest are counted.
const int kNamedFaults = 3;

void begin_reads() { g_faults = ReadFaults{}; }

// A field the file ended before: `word` names its kind, `part` the part of the
// file, and a row of the values, when given, names the field itself.
void failed_read(const char *word, const char *part, const _meminititem *row = nullptr, int index = 0) {
    if (g_faults.count == 0) {
        g_faults.first = part;
        if (row != nullptr) {
            const std::string name = tunelimits::point_name(row->ramaddr);
            g_faults.first += name.empty() ? " at EE row " + std::to_string(index) + " (" + word + ")" : " at " + name;
        }
    }
    if (g_faults.count < kNamedFaults) qxhost::console_printf("Error in ReadEETable(%s)\n", word);
    ++g_faults.count;
}

// After the reads: the count of the missing fields the console did not name.
void report_unnamed_faults() {
    if (g_faults.count > kNamedFaults)
        qxhost::console_printf("Error in ReadEETable: %d more fields could not be read\n",
                               g_faults.count - kNamedFaults);
}

// The bytes of a binary save file between its heading and its curves: the
// values, the access codes and the identification.
int bytes_before_curves() {
    int bytes = 12 * NumServTasks + 6 * EE_ID_LEN;
    for (const _meminititem *row = _eeinittab; row->itemtype >= 0; ++row) bytes += row_file_bytes(*row);
    return bytes;
}

// The bytes a whole binary save file of this application holds.
long whole_file_bytes() {
    return static_cast<long>(WriteEEStoreHeading(0, EE_FORM_BINARY, 1)) + bytes_before_curves() +
           4L * getCurvesCount();
}

long size_of(int handle) {
    long size = 0;
    return QXOS_GetFileSize(handle, &size) == 1 ? size : -1;
}

// True when the file layer refuses the name: it leads out of the controller's
// file root (a link to a place outside it), so the file is neither read nor
// written.
bool refused_by_root(const std::string &name) {
    char joined[QXOS_PATH_MAX];
    std::string host;
    return QXOS_pathCat(QXOS_DEFAULT_APP_DIR, name.c_str(), joined) != 0 || !qxhost::map_path(joined, host);
}

void report_refused(const std::string &name) {
    qxhost::console_printf("EE save-file refused: %s leads out of the controller's file root; the tunables are "
                           "not saved until it is replaced by a plain file\n",
                           name.c_str());
    SendAppEvent(APP_EVENT_ERROR, ("EE save-file refused (leads out of the file root): " + name).c_str());
}

// The start-up's line for a save file it cannot open: refused, or not there.
void report_no_file(const std::string &name) {
    if (refused_by_root(name)) report_refused(name);
    else report(APP_EVENT_NOTICE, "Initializing EE: No existing save-file: " + name);
}

// Moves a save file that could not be read whole out of the way, under a name
// that no earlier damaged file holds, so that the next save writes a fresh file
// beside it. `size` is where the file ends, where the reads stopped; the event
// says it in short, to fit an event's text, and the console line in full.
void keep_aside(const std::string &name, long size) {
    const std::string where = "it ends after " + std::to_string(size) + " of its " +
                              std::to_string(whole_file_bytes()) + " bytes, in " + g_faults.first;
    const std::string ends = "EE save-file " + name + " ends after " + std::to_string(size) + " bytes: ";
    std::string aside = name + ".damaged";
    for (int n = 2; n < 1000; ++n) {
        const int h = QXOS_OpenFileRead(aside.c_str());
        if (h == 0) break;
        QXOS_CloseFile(h);
        aside = name + ".damaged." + std::to_string(n);
    }
    if (QXOS_RenameFile(name.c_str(), aside.c_str()) == 1) {
        qxhost::console_printf("Initializing EE: save-file %s cannot be read whole (%s): kept aside as %s, the "
                               "application's values are used\n",
                               name.c_str(), where.c_str(), aside.c_str());
        SendAppEvent(APP_EVENT_ERROR, (ends + "kept aside as " + aside).c_str());
    } else {
        qxhost::console_printf("Initializing EE: save-file %s cannot be read whole (%s) and could not be kept "
                               "aside; the application's values are used\n",
                               name.c_str(), where.c_str());
        SendAppEvent(APP_EVENT_ERROR, (ends + "not kept aside").c_str());
    }
}

void report_foreign_file(const std::string &name) {
    report(APP_EVENT_NOTICE, "Initializing EE: Creating new save-file: " + name);
}

}  // namespace

extern "C" {

int getCurvesCount(void) {
    int total = 0;
    for (int i = 0; i < NumPerAdaptCurve; ++i)
        if (AdaptCurPer[i].count > 0) total += AdaptCurPer[i].count;
    return total;
}

int WriteEEStoreHeading(int handle, int form, int dry_run) {
    const std::string line1 = std::string(form == EE_FORM_BINARY ? EE_BIN_HEADER : EE_TXT_HEADER) + "\n";
    const std::string line2 = heading_line2() + "\n";
    if (dry_run == 1) return static_cast<int>(line1.size() + line2.size());
    if (QXOS_WriteFile(handle, line1.data(), static_cast<int>(line1.size())) != 1) {
        report(APP_EVENT_ERROR, "Error in WriteEETable Heading (FirstLine FileMode)");
        return 1;
    }
    if (QXOS_WriteFile(handle, line2.data(), static_cast<int>(line2.size())) != 1) {
        report(APP_EVENT_ERROR, "Error in WriteEETable Heading (SecondLine _uvAppName _uvMOEDATE)");
        return 1;
    }
    return 0;
}

int ReadValidateEEStoreHeading(int handle) {
    char line[EE_LINE_MAX];
    hGetLine(handle, line);
    int form = 0;
    if (std::strcmp(line, EE_BIN_HEADER) == 0) form = EE_FORM_BINARY;
    else if (std::strcmp(line, EE_TXT_HEADER) == 0) form = EE_FORM_TEXT;
    if (form == 0) {
        report(APP_EVENT_NOTICE, "Error in ReadValidateEEStoreHeading (Cannot read FileMode marker)");
        return 0;
    }
    hGetLine(handle, line);
    if (heading_line2() != line) {
        report(APP_EVENT_NOTICE, "Error in ReadValidateEEStoreHeading (Invalid ApplicationName or CoderDate)");
        return 0;
    }
    return form;
}

int UpdatePersistantCurves(int mode, int handle) {
    int differs = 0;
    for (int r = 0; r < NumPerAdaptCurve; ++r) {
        const AcurPersistant &row = AdaptCurPer[r];
        if (mode < 0 || mode > 3) {
            report(APP_EVENT_ERROR, "Error in EE Table(CAL_CUR)");
            continue;
        }
        for (int i = 0; i < row.count; ++i) {
            if (mode == 0 || mode == 2) {
                if (nvutil::write_be32(handle, nvutil::bits_of(row.table[i])) != 1) {
                    qxhost::console_printf("Error in WriteEETable(Adapt REAL value)\n");
                    SendAppEvent(APP_EVENT_ERROR, "Error in WriteEETable(CAL_CUR)");
                }
                continue;
            }
            uint32_t word;
            if (!nvutil::read_be32(handle, word)) {
                // Reported by the reader as one fault of the file.
                failed_read("CAL_CUR", "the curves");
                // A value the file does not hold cannot match the table.
                if (mode == 3) differs = 1;
                continue;
            }
            if (mode == 1) row.table[i] = nvutil::float_of(word);
            else if (nvutil::bits_of(row.table[i]) != word) differs = 1;
        }
    }
    return mode == 3 ? differs : 0;
}

int CheckQuillonVars(void) {
    for (const IdText &id : kIds)
        if (std::strncmp(id.text, id.old, EE_ID_LEN) != 0) return 1;
    return 0;
}

int WriteEETable(int form, int defaults) {
    const std::string name = save_name();
    const std::string temp = name + ".tmp";

    unsigned int words = 0, strings = 0, dates = 0, struct_bytes = 0;
    for (const _meminititem *row = _eeinittab; row->itemtype >= 0; ++row) {
        const int t = row_type(*row);
        if (t <= 3) ++words;
        else if (t == 4) ++strings;
        else if (t == 5) ++dates;
        else if (t == 6) struct_bytes += static_cast<unsigned int>(struct_size(*row));
    }

    const int handle = QXOS_CreateFileWrite(temp.c_str());
    if (handle == 0) {
        report(APP_EVENT_ERROR, "Error opening EE FileName " + temp);
        return 0;
    }
    const unsigned int room = static_cast<unsigned int>(WriteEEStoreHeading(handle, form, 1)) + 4 * words +
                              40 * strings + 28 * dates + struct_bytes + 460 +
                              4 * static_cast<unsigned int>(getCurvesCount());
    if (QXDriveSpaceAvailable(room) != 0) {
        report(APP_EVENT_ERROR, "Insufficient memory space for EE date file");
        delete_temp(handle, temp);
        return 0;
    }
    if (WriteEEStoreHeading(handle, form, 0) != 0) {
        delete_temp(handle, temp);
        return 0;
    }

    if (form == EE_FORM_BINARY) {
        int counter = 0;
        for (const _meminititem *row = _eeinittab; row->itemtype >= 0; ++row) {
            if (counter > 199) {
                QXOS_SleepMillisec(10);
                counter = 0;
            } else {
                ++counter;
            }
            if (!write_row(handle, *row)) {
                report(APP_EVENT_ERROR, std::string("Error in WriteEETable(") + type_word(row_type(*row)) + ")");
                delete_temp(handle, temp);
                return 0;
            }
        }

        bool ok = true;
        if (defaults == 1) {
            short codes[6];
            default_access_codes(codes);
            for (int t = 0; t < NumServTasks; ++t) {
                for (int a = 0; a < 6; ++a) {
                    const unsigned char b[2] = {static_cast<unsigned char>(static_cast<uint16_t>(codes[a]) >> 8),
                                                static_cast<unsigned char>(codes[a])};
                    if (QXOS_WriteFile(handle, b, 2) != 1) ok = false;
                    kPwdArrays[a][t] = codes[a];
                }
            }
            static const char *const texts[6] = {"Dflt Config ID", "Dflt Control ID", "NoVal", "NoVal", "NoVal",
                                                 "NoVal"};
            for (int i = 0; i < 6; ++i) {
                char field[EE_ID_LEN] = {};
                std::strncpy(field, texts[i], EE_ID_LEN - 1);
                if (QXOS_WriteFile(handle, field, EE_ID_LEN) != 1) ok = false;
                std::memcpy(kIds[i].text, field, EE_ID_LEN);
                std::memcpy(kIds[i].old, field, EE_ID_LEN);
            }
        } else {
            for (int t = 0; t < NumServTasks && ok; ++t) {
                for (int a = 0; a < 6; ++a) {
                    const uint16_t v = static_cast<uint16_t>(kPwdArrays[a][t]);
                    const unsigned char b[2] = {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
                    if (QXOS_WriteFile(handle, b, 2) != 1) ok = false;
                }
            }
            for (const IdText &id : kIds) {
                if (QXOS_WriteFile(handle, id.text, EE_ID_LEN) != 1) ok = false;
                std::memcpy(id.old, id.text, EE_ID_LEN);
            }
        }
        UpdatePersistantCurves(defaults == 1 ? 2 : 0, handle);
        if (!ok) {
            report(APP_EVENT_ERROR, "Error in WriteEETable(system information)");
            delete_temp(handle, temp);
            return 0;
        }
    }

    // Closing flushes the write cache and the file; a failure of either means
    // the new file is incomplete.
    if (QXOS_CloseFile(handle) != 1) {
        report(APP_EVENT_ERROR, "Error closing EE file " + temp);
        QXOS_DeleteFile(temp.c_str());
        return 0;
    }
    if (void *hook = QXOS_FindSymbol("is_directory_sync_ee_file_active")) {
        auto active = reinterpret_cast<int (*)(void)>(hook);
        while (active() != 0) QXOS_SleepMillisec(1);
    }
    // The rename replaces the old file in one step: there is no moment without
    // a complete save file.
    const int renamed = QXOS_RenameFile(temp.c_str(), name.c_str());
    if (renamed) {
        ExistingEEStore = 1;
    } else {
        QXOS_DeleteFile(temp.c_str());
        if (refused_by_root(name)) report_refused(name);
        else report(APP_EVENT_ERROR, "Error renaming EE file " + temp + " to " + name);
    }
    return renamed;
}

void ReadEETable(void) {
    clear_date();
    const std::string name = save_name();
    const int handle = QXOS_OpenFileRead(name.c_str());
    if (handle == 0) {
        ExistingEEStore = 0;
        report_no_file(name);
        return;
    }
    ExistingEEStore = 1;
    const int form = ReadValidateEEStoreHeading(handle);
    if (form == 0) {
        QXOS_CloseFile(handle);
        report_foreign_file(name);
        return;
    }
    if (form == EE_FORM_TEXT) {
        QXOS_CloseFile(handle);
        return;
    }
    // What the file's later parts replace, kept until the file proved whole.
    std::vector<short> codes;
    for (int t = 0; t < NumServTasks; ++t)
        for (short *array : kPwdArrays) codes.push_back(array[t]);
    std::vector<char> ids;
    for (const IdText &id : kIds) {
        ids.insert(ids.end(), id.text, id.text + EE_ID_LEN);
        ids.insert(ids.end(), id.old, id.old + EE_ID_LEN);
    }
    std::vector<REAL> curves;
    for (int r = 0; r < NumPerAdaptCurve; ++r)
        for (int i = 0; i < AdaptCurPer[r].count; ++i) curves.push_back(AdaptCurPer[r].table[i]);

    begin_reads();
    int index = 0;
    for (const _meminititem *row = _eeinittab; row->itemtype >= 0; ++row, ++index)
        if (!read_row(handle, *row)) failed_read(type_word(row_type(*row)), "the values", row, index);

    for (int t = 0; t < NumServTasks; ++t) {
        for (int a = 0; a < 6; ++a) {
            unsigned char b[2];
            if (QXOS_ReadFile(handle, b, 2) == 1)
                kPwdArrays[a][t] = static_cast<short>(static_cast<uint16_t>((b[0] << 8) | b[1]));
            else failed_read("access code", "the access codes");
        }
    }
    for (const IdText &id : kIds) {
        char field[EE_ID_LEN];
        if (QXOS_ReadFile(handle, field, EE_ID_LEN) == 1) {
            field[EE_ID_LEN - 1] = '\0';
            std::memcpy(id.text, field, EE_ID_LEN);
        } else {
            failed_read("identification", "the identification");
        }
        std::memcpy(id.old, id.text, EE_ID_LEN);
    }
    UpdatePersistantCurves(1, handle);
    const long size = size_of(handle);
    QXOS_CloseFile(handle);
    // A file that ends before all it must hold is no valid save file: nothing
    // of it is taken (the empty date makes the start-up install the
    // application's values), and it is kept aside rather than overwritten.
    if (g_faults.count > 0) {
        report_unnamed_faults();
        size_t k = 0;
        for (int t = 0; t < NumServTasks; ++t)
            for (short *array : kPwdArrays) array[t] = codes[k++];
        k = 0;
        for (const IdText &id : kIds) {
            std::memcpy(id.text, &ids[k], EE_ID_LEN);
            std::memcpy(id.old, &ids[k + EE_ID_LEN], EE_ID_LEN);
            k += 2 * EE_ID_LEN;
        }
        k = 0;
        for (int r = 0; r < NumPerAdaptCurve; ++r)
            for (int i = 0; i < AdaptCurPer[r].count; ++i) AdaptCurPer[r].table[i] = curves[k++];
        clear_date();
        ExistingEEStore = 0;
        keep_aside(name, size);
    }
}

int CheckCurves(void) {
    const std::string name = save_name();
    const int handle = QXOS_OpenFileRead(name.c_str());
    if (handle == 0) {
        ExistingEEStore = 0;
        // A refused file is named by the save that follows.
        if (!refused_by_root(name)) report_no_file(name);
        clear_date();
        return -1;
    }
    ExistingEEStore = 1;
    if (ReadValidateEEStoreHeading(handle) == 0) {
        QXOS_CloseFile(handle);
        report_foreign_file(name);
        clear_date();
        return -1;
    }
    // A file too short to hold the values does not hold these curves either.
    begin_reads();
    const int result = skip_bytes(handle, bytes_before_curves()) ? UpdatePersistantCurves(3, handle) : 1;
    const long size = size_of(handle);
    QXOS_CloseFile(handle);
    if (g_faults.count > 0) {
        report_unnamed_faults();
        SendAppEvent(APP_EVENT_ERROR,
                     ("EE save-file " + name + " ends after " + std::to_string(size) + " bytes, in the curves").c_str());
    }
    return result;
}

}  // extern "C"
