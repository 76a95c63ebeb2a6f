// EE start-up and update cycle of the 5200-family and simulation programs:
// init_eeram restores the saved tunables when the save file belongs to this
// generation of the application, or installs the application's own values and
// writes a fresh file; update_ee copies every changed working value into its
// saved copy and rewrites the file only when something changed.
//
// A restored value is taken only when it is finite and inside its tunable's
// tune limits; a refused one is named on the console and in the event log, and
// its row keeps the application's value.
//
// A save that failed is retried by every following update until one succeeds,
// because its values are already in the saved copies and would otherwise never
// be seen as changed again; update_ee_saved tells its caller whether the file
// holds the values when it returns.

#include <cmath>
#include <cstring>
#include <string>

#include "Sys.h"
#include "nv_util.h"
#include "serv.h"
#include "tune_limits.h"

extern "C" {
uint32_t EECheckSum = 0;
}

namespace {

bool g_save_pending = false;

int row_type(const _meminititem &row) { return row.itemtype & 0xFFFF; }
int struct_size(const _meminititem &row) { return (row.itemtype >> 16) & 0xFF; }

uint32_t word_at(const void *p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// The checksum contribution of one value of the row's type.
uint32_t sum_of(const _meminititem &row, const void *value) {
    const unsigned char *b = static_cast<const unsigned char *>(value);
    switch (row_type(row)) {
    case 0: case 1: case 2: return word_at(b);
    case 3: return word_at(b) + word_at(b + 4);
    case 4: {
        uint32_t s = 0;
        for (int i = 0; i < 10; ++i) s += word_at(b + 4 * i);
        return s;
    }
    case 6: {
        uint32_t s = 0;
        for (int i = 0; i < struct_size(row); ++i) s += b[i];
        return s;
    }
    default: return 0;
    }
}

void copy_to_cell(volatile char *to, const char *from, int bytes) {
    for (int i = 0; i < bytes; ++i) to[i] = from[i];
}

void copy_from_cell(char *to, const volatile char *from, int bytes) {
    for (int i = 0; i < bytes; ++i) to[i] = from[i];
}

int value_bytes(const _meminititem &row) {
    switch (row_type(row)) {
    case 0: case 1: case 2: case 3: return 4;
    case 4: return 40;
    case 6: return struct_size(row);
    default: return 0;
    }
}

bool same_date() { return std::strncmp(_eeMOEDATE, _uvMOEDATE, 28) == 0; }

// The saved value of a row as text, and why the start-up may not take it
// (empty when it may): a REAL must be a finite number, and a REAL, INTEGER or
// timer that is a tunable must lie inside its tune limits. Other rows are
// taken as saved.
std::string refusal(const _meminititem &row, std::string &value, std::string &kept) {
    uint32_t word;
    copy_from_cell(reinterpret_cast<char *>(&word), row.initaddr, 4);
    switch (row_type(row)) {
    case 0: {
        float v, app;
        std::memcpy(&v, &word, 4);
        std::memcpy(&app, row.uvinitaddr, 4);
        value = tunelimits::number_text(v);
        kept = tunelimits::number_text(app);
        if (!std::isfinite(v)) return "not a finite number";
        tunelimits::real_row limits;
        if (tunelimits::real_limits(row.ramaddr, limits) && !tunelimits::real_inside(limits, v))
            return "outside its limits " + tunelimits::text_of(limits);
        return "";
    }
    case 1:
    case 3: {
        // An INTEGER, or a timer's seconds (its first word).
        const bool timer = row_type(row) == 3;
        const std::string unit = timer ? " s" : "";
        const int32_t v = static_cast<int32_t>(word);
        int32_t app;
        std::memcpy(&app, row.uvinitaddr, 4);
        value = std::to_string(v) + unit;
        kept = std::to_string(app) + unit;
        tunelimits::integer_row limits;
        const bool found = timer ? tunelimits::timer_limits(row.ramaddr, limits)
                                 : tunelimits::integer_limits(row.ramaddr, limits);
        const bool inside = timer ? tunelimits::timer_inside(limits, v) : tunelimits::integer_inside(limits, v);
        if (found && !inside) return "outside its limits " + tunelimits::text_of(limits) + unit;
        return "";
    }
    default:
        return "";
    }
}

// Restores one row of the same generation: the saved copy becomes the working
// value, unless the start-up may not take it; the row then keeps the
// application's value, and the saved copy keeps what the file held, so that
// the next update writes the application's value into the file.
void restore_row(const _meminititem &row, int index) {
    const int bytes = value_bytes(row);
    if (bytes == 0) return;
    std::string value, kept;
    const std::string why = refusal(row, value, kept);
    if (why.empty()) {
        copy_from_cell(row.ramaddr, row.initaddr, bytes);
        return;
    }
    std::memcpy(row.ramaddr, row.uvinitaddr, static_cast<size_t>(row_type(row) == 3 ? 8 : bytes));
    std::string name = tunelimits::point_name(row.ramaddr);
    if (name.empty()) name = "EE row " + std::to_string(index);
    qxhost::console_printf("Initializing EE: saved value %s of %s refused (%s): the application's value %s is used\n",
                           value.c_str(), name.c_str(), why.c_str(), kept.c_str());
    const std::string event = "EE value refused: " + name + " = " + value + " (" + why + ")";
    SendAppEvent(APP_EVENT_ERROR, event.c_str());
}

// Compares the saved copy with the working value; copies and reports a change
// when they differ.
bool update_row(const _meminititem &row) {
    const int type = row_type(row);
    if (type == 5) {
        if (same_date()) return false;
        std::memcpy(_eeMOEDATE, _uvMOEDATE, 28);
        return true;
    }
    const int bytes = value_bytes(row);
    if (bytes == 0) return false;
    char saved[256];
    copy_from_cell(saved, row.initaddr, bytes);
    bool differs;
    if (type == 0) {
        float a, b;
        std::memcpy(&a, saved, 4);
        std::memcpy(&b, row.ramaddr, 4);
        differs = !(a == b);   // a value that is not a number always differs
    } else if (type == 4) {
        differs = std::strncmp(saved, row.ramaddr, 40) != 0;
    } else {
        differs = std::memcmp(saved, row.ramaddr, static_cast<size_t>(bytes)) != 0;
    }
    if (differs) copy_to_cell(row.initaddr, row.ramaddr, bytes);
    return differs;
}

}  // namespace

extern "C" {

void init_eeram(void) {
    if (update_ee_Mutex == nullptr) update_ee_Mutex = QXOS_CreateSemaphore("update_ee_Mutex", 1, 1);
    ReadEETable();
    uint32_t sum = 0;
    if (same_date()) {
        new_application_flag = FALSE;
        int index = 0;
        for (const _meminititem *row = _eeinittab; row->itemtype >= 0; ++row, ++index) {
            if (value_bytes(*row) == 0) continue;
            restore_row(*row, index);
            sum += sum_of(*row, row->uvinitaddr);
        }
    } else {
        new_application_flag = TRUE;
        for (const _meminititem *row = _eeinittab; row->itemtype >= 0; ++row) {
            // The whole value of a timer, microseconds included.
            const int bytes = row_type(*row) == 3 ? 8 : value_bytes(*row);
            if (bytes == 0) continue;
            if (row_type(*row) == 4) {
                std::strncpy(row->ramaddr, row->uvinitaddr, 40);
            } else {
                std::memcpy(row->ramaddr, row->uvinitaddr, static_cast<size_t>(bytes));
            }
            copy_to_cell(row->initaddr, row->uvinitaddr, bytes);
            sum += sum_of(*row, row->uvinitaddr);
        }
        std::memcpy(_eeMOEDATE, _uvMOEDATE, 28);
        g_save_pending = WriteEETable(EE_FORM_BINARY, 1) != 1;
    }
    EECheckSum += sum;
    set_service_pwds();
}

void update_ee(void) { (void)update_ee_saved(); }

int update_ee_saved(void) {
    QXOS_SEMAPHORE mutex = update_ee_Mutex;
    if (mutex) QXOS_WaitSemaphore(mutex, QXOS_NOTIMELIMIT);
    _SYS_INFO_EE_BUSY = TRUE;
    bool changed = false;
    uint32_t sum = 0;
    int counter = 0;
    for (const _meminititem *row = _eeinittab; row->itemtype >= 0; ++row) {
        if (counter > 200) {
            QXOS_SleepMillisec(10);
            counter = 0;
        } else {
            ++counter;
        }
        if (update_row(*row)) changed = true;
        if (value_bytes(*row) > 0) sum += sum_of(*row, row->ramaddr);
    }
    EECheckSum = sum;
    if (changed || g_save_pending || CheckQuillonVars() != 0 || CheckCurves() != 0)
        g_save_pending = WriteEETable(EE_FORM_BINARY, 0) != 1;
    const int saved = g_save_pending ? 0 : 1;
    QXOS_SleepMillisec(200);
    _SYS_INFO_EE_BUSY = FALSE;
    if (mutex) QXOS_SignalSemaphore(mutex);
    return saved;
}

}  // extern "C"
