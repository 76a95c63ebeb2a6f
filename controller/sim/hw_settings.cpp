// Reader of the hardware settings file (see hw_settings.h).
#include "hw_settings.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "BzCalibration.h"
#include "board_sim.h"
#include "chassis_sim.h"
#include "driver_board.h"
#include "engine_speed_sim.h"
#include "fx_node_sim.h"
#include "qxos.h"
#include "pressure_module.h"

namespace hwsettings {
namespace {

// Turns the settings text into checked device setups and then installs them in the simulated
// models. load_from_setting finds the path, load_file reads the file within its size limit, and
// load_text has parse split it into entries. Each entry goes to the checker of its kind, which
// fills a setup local to load_text. The install calls come after the last entry has passed, so an
// error on a late line leaves the models as they were. No state is kept here between calls.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Serves both the device kind and the left side of name=value, with 1 to 32 characters allowed.
bool is_name(const std::string &s) {
    if (s.empty() || s.size() > 32) return false;
    for (char c : s)
        if (!is_name_char(c)) return false;
    return true;
}

std::string at(const std::string &file, int line) { return file + ":" + std::to_string(line) + ": "; }

// Printable text for a message: a value is cut and its odd characters shown as '?'.
std::string shown(const std::string &s) {
    std::string out;
    // Bytes above 126 become '?' whether char is signed (they are negative) or unsigned.
    for (char c : s.substr(0, 40)) out.push_back(c >= 32 && c <= 126 ? c : '?');
    if (s.size() > 40) out += "...";
    return out;
}

}  // namespace

// `out` is written on success alone, so a caller's default survives a refusal. "0x1F" gives 31,
// and "010" gives ten, because a leading zero does not select octal.
bool number_value(const std::string &text, long lo, long hi, long &out) {
    if (text.empty() || text.size() > 12) return false;
    int base = 10;
    size_t start = 0;
    // A bare "0x" is too short for this branch, stays decimal and fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    }
    // strtol by itself would accept leading blanks, a sign or a second 0x prefix. Checking each
    // character first refuses "-5", "+5" and "0x0x1".
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = (c >= '0' && c <= '9') ||
                           (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!digit) return false;
    }
    // strtol reports overflow through errno but does not clear it, so a value left by an earlier
    // call would look like an error.
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text.c_str() + start, &end, base);
    if (errno != 0 || end == text.c_str() + start || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Checks form and limits, not whether a model knows the kind or the names. When it returns false,
// `out` may still hold the entries of the lines before the bad one.
bool parse(const std::string &text, const std::string &file_name, std::vector<Entry> &out, std::string &error) {
    out.clear();
    int line_no = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line needs no newline: its end is the end of the text, and pos then passes the
        // size and ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        // Done before the character check, which would otherwise refuse every line of a file with
        // CR LF endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxLine) {
            error = at(file_name, line_no) + "line longer than " + std::to_string(kMaxLine) + " characters";
            return false;
        }
        // Runs before the comment is cut off, so comments must be plain ASCII too. The cast
        // catches bytes above 127 where char is unsigned; where it is signed they already count as
        // below 32.
        for (char c : line)
            if ((c < 32 && c != '\t') || c == 127 || static_cast<unsigned char>(c) > 127) {
                error = at(file_name, line_no) + "control or non-ASCII character in the line";
                return false;
            }
        const size_t hash = line.find('#');
        // The cut applies anywhere in the line, so a value cannot contain '#'. "combo 3 # left"
        // leaves "combo 3 ".
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string kind, id;
        // Blank and comment lines end here, but they have been counted, so later messages still
        // give the right line number.
        if (!(words >> kind)) continue;
        if (!is_name(kind)) {
            error = at(file_name, line_no) + "\"" + shown(kind) + "\" is no device kind (letters, digits and '_')";
            return false;
        }
        if (!(words >> id)) {
            error = at(file_name, line_no) + kind + " needs its slot, address or node id";
            return false;
        }
        Entry e;
        e.kind = kind;
        e.line = line_no;
        if (!number_value(id, 0, 65535, e.id)) {
            error = at(file_name, line_no) + "\"" + shown(id) + "\" is no id from 0 to 65535";
            return false;
        }
        std::string pair;
        while (words >> pair) {
            // The first '=' splits the pair: "a=b=c" is name "a" with value "b=c", while "=5" and
            // "x=" are refused.
            const size_t eq = pair.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size() || !is_name(pair.substr(0, eq))) {
                error = at(file_name, line_no) + "\"" + shown(pair) + "\" is not name=value";
                return false;
            }
            // Tested before adding, so 32 values fit and the 33rd is refused.
            if (e.values.size() >= kMaxValues) {
                error = at(file_name, line_no) + "more than " + std::to_string(kMaxValues) + " values";
                return false;
            }
            e.values.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
        }
        if (out.size() >= kMaxEntries) {
            error = at(file_name, line_no) + "more than " + std::to_string(kMaxEntries) + " devices";
            return false;
        }
        out.push_back(std::move(e));
    }
    return true;
}

namespace {

// The CPU board's own starting values (kind "cpu", id 0): the supply monitor's raw
// reading, the power-fault and high-temperature status bits, and the loop currents
// of analog inputs 1 to 6 (ai<n>=<current>mA), which the board's converter delivers
// as conversion words (an input without one keeps the word it has), and open loops
// of the 4-20 mA outputs 1 to 4 (ao<n>=open), whose read-back then shows no current,
// open actuator coils (act1=open, act2=open), and the levels of contact inputs 1 to
// 24 (inputs=<mask>, bit n - 1 for input n), the pulse trains of the on-board
// speed inputs' tooth timers (dss<n>=<Hz>, dss<n>_later=<Hz>@<ticks>, n 1 or 2),
// and whether its calibration flash holds a record (calibrated=1: unity gains and
// zero offsets with their checksum) or is erased, as on a board never calibrated.
struct CpuSetup {
    // Set by the first cpu line so that a second one is refused. Without such a line the defaults
    // below are what load_text installs.
    bool listed = false;
    uint16_t power_monitor = 0;
    uint16_t status = 0;
    std::array<double, 6> ai_ma{};
    // Kept apart from ai_ma because 0 mA is a valid setting and must differ from "not given".
    std::array<bool, 6> ai_set{};
    std::array<bool, 4> ao_open{};
    std::array<bool, 2> act_open{};
    // Tells inputs=0, which sets every contact low, from a file that does not mention the inputs.
    bool inputs_set = false;
    uint32_t inputs = 0;
    std::array<engspeed::Train, 2> trains{};
    // Set once dss<n> has been read; a dss<n>_later value is refused until then.
    std::array<bool, 2> train_set{};
    bool calibrated = false;
};

// The calibration flash of the board: a valid record of unity gains and zero
// offsets (its 53 words sum to 0), or erased.
void install_calibration(bool calibrated) {
    BzCalData record;
    static_assert(sizeof record == board::kCalFlashBytes, "the flash holds one record");
    if (!calibrated) {
        std::memset(&record, 0xFF, sizeof record);
    } else {
        // Unsigned, so the sum wraps modulo 2^32, which the checksum relies on.
        uint32_t sum = 0;
        for (BzCalPair &p : record.CalMb) {
            p.M = 1.0f;
            p.B = 0.0f;
            uint32_t w;
            // Copies the bit pattern of the float; a conversion would add its numeric value
            // instead, and a pointer cast would break the aliasing rules.
            std::memcpy(&w, &p.M, 4);
            sum += w;
            std::memcpy(&w, &p.B, 4);
            sum += w;
        }
        // The two's complement of the sum makes the whole record add up to 0: a sum of 5 would
        // give 0xFFFFFFFB, and the two wrap to 0.
        record.Checksum = static_cast<int32>(0u - sum);
    }
    board::set_cal_flash(&record, static_cast<int>(sizeof record));
}

// dss1, dss2, dss1_later or dss2_later: the channel 0 or 1, or -1.
int train_index(const std::string &name, bool &later) {
    // "dss1_later" has 10 characters with "_later" from position 4. `later` can be true even when
    // the result is -1, so look at the index first.
    later = name.size() == 10 && name.compare(4, 6, "_later") == 0;
    if ((name.size() != 4 && !later) || name.compare(0, 3, "dss") != 0 || (name[3] != '1' && name[3] != '2')) return -1;
    return name[3] - '1';
}

// Reads "<Hz>", or "<Hz>@<ticks>" for a later train. `t` changes after the checks have passed, so
// a refused value leaves it alone.
bool train_value(const std::string &value, bool later, engspeed::Train &t) {
    const size_t at = value.rfind('@');
    const std::string hz_text = later && at != std::string::npos ? value.substr(0, at) : value;
    char *end = nullptr;
    const double hz = std::strtod(hz_text.c_str(), &end);
    // Written as a negated range so that "nan", which fails every comparison, is refused as well.
    if (hz_text.empty() || *end != '\0' || !(hz >= 0.0 && hz <= 100000.0)) return false;
    if (!later) {
        t.now_hz = hz;
        return true;
    }
    long v = 0;
    // "200@5000" gives 200 Hz from tick 5000; a later value without '@' is refused.
    if (at == std::string::npos || !number_value(value.substr(at + 1), 0, 1000000000L, v)) return false;
    t.later_hz = hz;
    t.later_at = v;
    return true;
}

// The converter's word for input n (1..6) at `ma`: fresh, channel n - 1, and the
// 24-bit result in counts of 0.194 uA (64 steps each, offset 0x3C0000).
uint32_t adc_word(int n, double ma) {
    // Example for input 2 at 12 mA: 61856 counts, times 64 is 3958784, less 0x3C0000 leaves 26624
    // (0x6800), and the word is 0x81006800.
    const long counts = std::lround(ma / 0.000194);
    // Negative for small currents; the mask below then keeps the 24-bit two's complement, so 0 mA
    // becomes 0xC40000.
    const long d = counts * 64 - 0x3C0000;
    return 0x80000000u | (static_cast<uint32_t>(n - 1) << 24) | (static_cast<uint32_t>(d) & 0x00FFFFFFu);
}

// Fills `cpu` value by value, so on false it may be partly filled and must be dropped, as
// load_text does.
bool cpu_from_entry(const Entry &e, CpuSetup &cpu, std::string &why) {
    if (e.id != 0) {
        why = "the cpu board has id 0";
        return false;
    }
    if (cpu.listed) {
        why = "the cpu board is listed twice";
        return false;
    }
    cpu.listed = true;
    // Most branches test name and value together. A known name with a bad value therefore falls
    // through to the last two branches, which choose between "bad value" and "no starting value".
    for (const auto &[name, value] : e.values) {
        long v = 0;
        if (name == "power_monitor" && number_value(value, 0, 0xFFFF, v)) {
            cpu.power_monitor = static_cast<uint16_t>(v);
        } else if (name == "calibrated" && (value == "0" || value == "1")) {
            cpu.calibrated = value == "1";
        } else if ((name == "power_fault" || name == "high_temp") && (value == "0" || value == "1")) {
            const uint16_t bit = name == "power_fault" ? board::kStatusPowerFault : board::kStatusHighTemp;
            // OR keeps the other status bit, so both can be set on one line in either order.
            if (value == "1") cpu.status = static_cast<uint16_t>(cpu.status | bit);
        } else if (name.size() == 3 && name.compare(0, 2, "ai") == 0 && name[2] >= '1' && name[2] <= '6') {
            const size_t n = static_cast<size_t>(name[2] - '1');
            char *end = nullptr;
            const double ma = std::strtod(value.c_str(), &end);
            // What strtod leaves must be exactly the unit: "12.5mA" passes, "12.5" does not. The
            // negated range refuses "nan" too.
            if (end == value.c_str() || std::string(end) != "mA" || !(ma >= 0.0 && ma <= 25.0)) {
                why = "bad value for " + name + " of the cpu board";
                return false;
            }
            cpu.ai_ma[n] = ma;
            cpu.ai_set[n] = true;
        } else if (name.size() == 3 && name.compare(0, 2, "ao") == 0 && name[2] >= '1' && name[2] <= '4') {
            if (value != "open") {
                why = "bad value for " + name + " of the cpu board";
                return false;
            }
            cpu.ao_open[static_cast<size_t>(name[2] - '1')] = true;
        } else if (name == "inputs" && number_value(value, 0, 0xFFFFFF, v)) {
            cpu.inputs = static_cast<uint32_t>(v);
            cpu.inputs_set = true;
        } else if ((name == "act1" || name == "act2") && value == "open") {
            cpu.act_open[static_cast<size_t>(name[3] - '1')] = true;
        } else if (bool later = false; train_index(name, later) >= 0) {
            const size_t n = static_cast<size_t>(train_index(name, later));
            // Order on the line matters: "dss1=100 dss1_later=200@5000" is accepted, the reverse
            // is not.
            if (!train_value(value, later, cpu.trains[n]) || (later && !cpu.train_set[n])) {
                why = "bad value for " + name + " of the cpu board";
                return false;
            }
            cpu.train_set[n] = true;
        } else if (name == "power_monitor" || name == "power_fault" || name == "high_temp" || name == "act1" ||
                   name == "act2" || name == "inputs" || name == "calibrated") {
            why = "bad value for " + name + " of the cpu board";
            return false;
        } else {
            why = "the cpu board has no starting value \"" + name + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

// Works in two phases, checking into local setups and then installing, so no model sees a file
// that fails halfway.
bool load_text(const std::string &text, const std::string &file_name, std::string &error) {
    std::vector<Entry> entries;
    if (!parse(text, file_name, entries, error)) return false;
    // Every model checks its own entries before any is installed.
    std::vector<chassis::ModuleSetup> modules;
    CpuSetup cpu;
    driver_board::Setup drivers;
    std::vector<fxnode::Setup> fx_nodes;
    pressure_module::Setup pressure;
    for (const Entry &e : entries) {
        std::string why;
        if (e.kind == "cpu") {
            if (!cpu_from_entry(e, cpu, why)) {
                error = at(file_name, e.line) + why;
                return false;
            }
        } else if (driver_board::is_kind(e.kind)) {
            if (!driver_board::from_entry(e, drivers, why)) {
                error = at(file_name, e.line) + why;
                return false;
            }
        } else if (pressure_module::is_kind(e.kind)) {
            if (!pressure_module::from_entry(e, pressure, why)) {
                error = at(file_name, e.line) + why;
                return false;
            }
        } else if (chassis::is_module_kind(e.kind)) {
            chassis::ModuleSetup m;
            // Receives the modules accepted so far along with the new entry, so entries must be
            // added in file order.
            if (!chassis::module_from_entry(e, modules, m, why)) {
                error = at(file_name, e.line) + why;
                return false;
            }
            modules.push_back(m);
        } else if (e.kind == "fxnode") {
            fxnode::Setup n;
            if (!fxnode::setup_from_entry(e.kind, e.id, e.values, n, why)) {
                error = at(file_name, e.line) + why;
                return false;
            }
            fx_nodes.push_back(n);
        } else {
            error = at(file_name, e.line) + "unknown device kind \"" + e.kind + "\"";
            return false;
        }
    }
    // Empty setups are passed on too, so a kind that the file leaves out still gets its install
    // call.
    chassis::install(modules);
    driver_board::install(drivers);
    fxnode::install(fx_nodes);
    pressure_module::install(pressure);
    // Written even without a cpu line; monitor and status then start at 0.
    board::poke16(board::Space::Fpga, board::kPowerMonitor, cpu.power_monitor);
    board::poke16(board::Space::Fpga, board::kBoardStatus, cpu.status);
    for (int n = 1; n <= 6; ++n)
        if (cpu.ai_set[static_cast<size_t>(n - 1)]) board::set_adc_word(n, adc_word(n, cpu.ai_ma[static_cast<size_t>(n - 1)]));
    // Unlike the converter words, these are set for every channel, so a loop or coil the file does
    // not list is closed again.
    for (int n = 1; n <= 4; ++n) board::set_analog_out_open(n, cpu.ao_open[static_cast<size_t>(n - 1)]);
    for (int n = 1; n <= 2; ++n) board::set_actuator_open(n, cpu.act_open[static_cast<size_t>(n - 1)]);
    engspeed::install(cpu.trains, sysclock_ticks);
    install_calibration(cpu.calibrated);
    if (cpu.inputs_set) {
        // The contact levels, and the banks as last latched.
        board::set_discrete_inputs(cpu.inputs);
        // Inputs 1 to 8 go to the first bank and 9 to 24 to the second: a mask of 0x123456 gives
        // 0x56 and 0x1234.
        board::poke16(board::Space::Fpga, 0x8080F122u, static_cast<uint16_t>(cpu.inputs & 0xFFu));
        board::poke16(board::Space::Fpga, 0x8080F124u, static_cast<uint16_t>((cpu.inputs >> 8) & 0xFFFFu));
    }
    return true;
}

// The path also serves as the file name in parse errors.
bool load_file(const std::string &path, std::string &error) {
    struct stat st {};
    // A directory, pipe or device is refused before it is opened, since reading one could block or
    // have no end.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + ": no such regular file";
        return false;
    }
    // A file of exactly 1048576 bytes is still accepted.
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        error = path + ": larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that could not be opened. An empty file passes and loads as a text without
    // devices.
    if (!in.good() && !in.eof()) {
        error = path + ": cannot be read";
        return false;
    }
    return load_text(text.str(), path, error);
}

bool load_from_setting(std::string &error) {
    const char *path = std::getenv("QX_HARDWARE");
    // An empty setting counts the same as none, and neither is an error.
    if (path == nullptr || *path == '\0') {
        // No chassis modules, but the CPU board's speed channels are there, without a signal.
        engspeed::install({}, sysclock_ticks);
        return true;
    }
    return load_file(path, error);
}

}  // namespace hwsettings
