// The non-volatile variable log of the NV_LOG blocks, "<uvAppName>.nlg": two
// heading lines, the highest index saved, the number of saves and the values 0
// to that index, numbers most significant byte first. A save writes the whole
// file into "<name>.tmp" and renames it over the old one once complete, so the
// old file survives every failure. The heading is not checked on reading: the
// values outlive a new generation of the application.
//
// Indices lie in 0 to 2000 (-1 asks for the save count); others are refused,
// and so is a file announcing more values than the buffer or the file holds.

#include <string>
#include <vector>

#include "Sys.h"
#include "nv_util.h"
#include "vxhost.h"

using nvutil::report;

extern "C" {
REAL _NVrecBuffer[NVREC_MAX_INDEX + 1];
int _NVnumWrites = 0;
const char *NV_BIN_HEADER = "NVRec Variables Save File (Binary Format)";
int ExistingNVFile = 0;
}

namespace {

std::string log_name() { return std::string(uvAppName) + ".nlg"; }

std::string heading_line2() {
    return "Application \"" + std::string(uvAppName) + "\" CODER-generated " +
           std::string(_uvMOEDATE, strnlen(_uvMOEDATE, 28));
}

bool valid_index(int index) { return index >= 0 && index <= NVREC_MAX_INDEX; }

struct Contents {
    bool have_n = false, have_count = false, values_ok = false;
    int32_t n = -1, count = 0;
    std::vector<REAL> values;
    int failed_value = -1;   // the first value that could not be read
};

// Reads the file after its heading; values only for an N the buffer holds,
// all of them or none.
Contents read_contents(int handle) {
    Contents c;
    char line[EE_LINE_MAX];
    hGetLine(handle, line);
    hGetLine(handle, line);
    uint32_t w;
    if ((c.have_n = nvutil::read_be32(handle, w))) c.n = static_cast<int32_t>(w);
    if ((c.have_count = nvutil::read_be32(handle, w))) c.count = static_cast<int32_t>(w);
    if (c.have_n && c.n > NVREC_MAX_INDEX) {
        c.have_n = false;
        return c;
    }
    if (!c.have_n || c.n < 0) {
        c.values_ok = c.have_n;
        return c;
    }
    c.values.resize(static_cast<size_t>(c.n) + 1);
    for (int i = 0; i <= c.n; ++i) {
        if (!nvutil::read_be32(handle, w)) {
            c.failed_value = i;
            return c;
        }
        c.values[static_cast<size_t>(i)] = nvutil::float_of(w);
    }
    c.values_ok = true;
    return c;
}

void store(const Contents &c) {
    if (!c.values_ok) return;
    for (size_t i = 0; i < c.values.size(); ++i) _NVrecBuffer[i] = c.values[i];
}

}  // namespace

extern "C" {

int EElog(int index, REAL value, int save) {
    if (!valid_index(index)) return 0;
    _NVrecBuffer[index] = value;
    if (save == 0) return 0;
    _NVnumWrites = _NVnumWrites + 1;

    const std::string name = log_name();
    const std::string temp = name + ".tmp";
    const int handle = QXOS_CreateFileWrite(temp.c_str());
    if (handle == 0) {
        report(APP_EVENT_ERROR, "Error opening NVrec FileName " + temp);
        return 0;
    }
    const std::string line1 = std::string(NV_BIN_HEADER) + "\n";
    const std::string line2 = heading_line2() + "\n";
    const unsigned int room =
        static_cast<unsigned int>(line1.size() - 1 + line2.size()) + 4u * static_cast<unsigned int>(index) + 13u + 256u;
    const auto fail = [&](const char *text) {
        report(APP_EVENT_ERROR, text);
        QXOS_CloseFile(handle);
        QXOS_DeleteFile(temp.c_str());
        return 0;
    };
    if (QXDriveSpaceAvailable(room) != 0) return fail("Insufficient memory space for NVRec file");
    if (QXOS_WriteFile(handle, line1.data(), static_cast<int>(line1.size())) != 1 ||
        QXOS_WriteFile(handle, line2.data(), static_cast<int>(line2.size())) != 1)
        return fail("Error in WriteEETable Heading");
    if (nvutil::write_be32(handle, static_cast<uint32_t>(index)) != 1) return fail("Error in WriteNVrecTable(num_vars)");
    if (nvutil::write_be32(handle, static_cast<uint32_t>(_NVnumWrites)) != 1)
        return fail("Error in WriteNVrecTable(Count)");
    for (int i = 0; i <= index; ++i)
        if (nvutil::write_be32(handle, nvutil::bits_of(_NVrecBuffer[i])) != 1) return fail("Error in WriteEETable(REAL)");
    if (QXOS_CloseFile(handle) != 1) {
        report(APP_EVENT_ERROR, "Error flushing file " + temp);
        QXOS_DeleteFile(temp.c_str());
        return 0;
    }
    // Renamed over the old file in one step: a complete log exists at every moment.
    ExistingNVFile = QXOS_RenameFile(temp.c_str(), name.c_str());
    if (!ExistingNVFile) QXOS_DeleteFile(temp.c_str());
    return ExistingNVFile;
}

REAL EEget(int index) {
    if (index != -1 && !valid_index(index)) return 0.0f;
    const int handle = QXOS_OpenFileRead(log_name().c_str());
    if (handle == 0) {
        ExistingNVFile = 0;
        return 0.0f;
    }
    ExistingNVFile = 1;
    const Contents c = read_contents(handle);
    QXOS_CloseFile(handle);
    if (!c.have_n) report(APP_EVENT_ERROR, "Error in ReadNVRecTable(num_values)");
    if (!c.have_count) report(APP_EVENT_ERROR, "Error in ReadNVRecTable(count)");
    if (c.failed_value >= 0) {
        qxhost::console_printf("Error in ReadNVRecTable(value%d)\n", c.failed_value);
        SendAppEvent(APP_EVENT_ERROR, "Error in ReadNVRecTable(value)");
    }
    store(c);
    if (index == -1) {
        if (!c.have_count) return 0.0f;
        _NVnumWrites = c.count;
        return static_cast<REAL>(c.count);
    }
    if (!c.values_ok || index > c.n) return 0.0f;
    return _NVrecBuffer[index];
}

int NVRecReadTable(void) {
    const int handle = QXOS_OpenFileRead(log_name().c_str());
    if (handle == 0) return -1;
    const Contents c = read_contents(handle);
    QXOS_CloseFile(handle);
    if (!c.have_n || !c.have_count || !c.values_ok || c.n < -1) return -1;
    store(c);
    return c.n + 1;
}

int verify_big_ee(void) {
    const int handle = QXOS_OpenFileRead(log_name().c_str());
    if (handle == 0) return OK;
    QXOS_CloseFile(handle);
    return NVRecReadTable() >= 0 ? OK : FAIL;
}

void nv_log_error(void) {
    qxhost::console_printf("The NV log file %s is damaged; its values start again from 0\n", log_name().c_str());
    SendAppEvent(APP_EVENT_ERROR, "NV log file damaged");
}

}  // extern "C"
