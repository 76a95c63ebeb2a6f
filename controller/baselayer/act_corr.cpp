// Actuator correction tables on the controller: the run-time loader of a table
// file, and the start-up routines that keep a compiled table in EE storage and
// build the run-time table from it.
//
// Table file of the loader: a head line starting with the table name followed by
// a blank or "="; then, up to "]", lines of "x, y" points in increasing x and the
// keyword lines "S<8 digits>" (serial number), "D<date>" (at most 35 characters),
// "R1 <offset>", "R2 <offset>" and "V<valve type>". Lines starting with "%" and
// empty lines are skipped.

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mod.h"
#include "act_corr.h"
#include "vxhost.h"

namespace {
constexpr size_t k_date_max = 35;
constexpr int k_date_ee_bytes = 12;   // bytes of the date the EE copy keeps
constexpr int k_date_ee_cell = 20;    // size of the EE date cell

struct loaded_table {
    std::vector<act_corr> rows;
    INTEGER serial = 0;
    std::string date;
    INTEGER valve_type = 0;
    REAL res1 = 0.0f, res2 = 0.0f;
    bool have_serial = false, have_date = false, have_res1 = false, have_res2 = false;
};

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool parse_real(const std::string& text, double& value) {
    const std::string t = trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(t.c_str(), &end);
    return errno == 0 && end != nullptr && *end == '\0' && std::isfinite(value);
}

bool parse_int(const std::string& text, long& value) {
    const std::string t = trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(t.c_str(), &end, 10);
    return errno == 0 && end != nullptr && *end == '\0' && value >= 0 && value <= 0x7fffffffL;
}

// Reads table `name` of the open file; the error code of the load.
int read_table(FILE* in, const std::string& name, int max_points, loaded_table& t) {
    std::string line;
    bool found = false;
    bool closed = false;
    std::vector<std::pair<double, double>> points;
    char buf[5000];
    while (!closed && std::fgets(buf, sizeof buf, in) != nullptr) {
        line = buf;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty() || line[0] == '%') continue;
        if (!found) {
            found = line.compare(0, name.size(), name) == 0 && line.size() > name.size() &&
                    (line[name.size()] == ' ' || line[name.size()] == '=');
            continue;
        }
        const std::string body = trim(line);
        if (body.empty()) continue;
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(body[0])));
        if (body[0] == ']') {
            closed = true;
        } else if (c == 'S') {
            long v = 0;
            if (body.size() < 9 || !parse_int(body.substr(1, 8), v)) return ACT_CORR_BAD_FORMAT;
            t.serial = static_cast<INTEGER>(v);
            t.have_serial = true;
        } else if (c == 'D') {
            t.date = line.substr(line.find_first_of("Dd") + 1);
            if (t.date.size() > k_date_max) return ACT_CORR_BAD_FORMAT;
            t.have_date = true;
        } else if (c == 'R') {
            double v = 0.0;
            if (body.size() < 2 || (body[1] != '1' && body[1] != '2') || !parse_real(body.substr(2), v))
                return ACT_CORR_BAD_FORMAT;
            (body[1] == '1' ? t.res1 : t.res2) = static_cast<REAL>(v);
            (body[1] == '1' ? t.have_res1 : t.have_res2) = true;
        } else if (c == 'V') {
            long v = 0;
            if (!parse_int(body.substr(1), v)) return ACT_CORR_BAD_FORMAT;
            t.valve_type = static_cast<INTEGER>(v);
        } else {
            const size_t sep = body.find_first_of(", \t");
            double x = 0.0, y = 0.0;
            if (sep == std::string::npos) return ACT_CORR_BAD_FORMAT;
            std::string ytext = body.substr(sep + 1);
            const size_t comma = ytext.find_first_not_of(", \t");
            if (comma == std::string::npos) return ACT_CORR_BAD_FORMAT;
            ytext = ytext.substr(comma);
            if (!parse_real(body.substr(0, sep), x) || !parse_real(ytext, y)) return ACT_CORR_BAD_FORMAT;
            if (!points.empty() && !(x > points.back().first)) return ACT_CORR_BAD_X;
            if (static_cast<int>(points.size()) >= max_points) return ACT_CORR_TOO_MANY;
            points.emplace_back(x, y);
        }
    }
    if (!found) return ACT_CORR_NO_TABLE;
    if (!closed || !t.have_serial || !t.have_date || !t.have_res1 || !t.have_res2) return ACT_CORR_BAD_FORMAT;
    if (points.empty()) return ACT_CORR_BAD_X;
    for (size_t i = 0; i < points.size(); ++i) {
        double m = 0.0;
        if (i + 1 < points.size())
            m = (points[i + 1].second - points[i].second) / (points[i + 1].first - points[i].first);
        if (!std::isfinite(m)) return ACT_CORR_BAD_X;
        t.rows.push_back({static_cast<REAL>(points[i].first), static_cast<REAL>(points[i].second), static_cast<REAL>(m)});
    }
    return ACT_CORR_LOADED;
}

int checksum_of(const std::vector<act_corr>& rows) {
    unsigned int sum = 0;
    for (const act_corr& r : rows) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&r);
        for (size_t i = 0; i < sizeof r; ++i) sum += p[i];
    }
    return static_cast<int>(sum & 0x7fffffffu);
}

void pgm_real(REAL* dest, REAL value) { pgm_long_ee(dest, &value); }
void pgm_int(int* dest, int value) { pgm_long_ee(dest, &value); }

int clamp_points(int n, int most) { return n < 0 ? 0 : (n > most ? most : n); }
}  // namespace

extern "C" {

void pgm_long_ee(volatile void* dest, const volatile void* src) {
    unsigned char word[4];
    for (int i = 0; i < 4; ++i) word[i] = static_cast<const volatile unsigned char*>(src)[i];
    for (int i = 0; i < 4; ++i) static_cast<volatile unsigned char*>(dest)[i] = word[i];
}

QXBOOLEAN ActCorrectionRead(const char* file, const char* table, struct act_corr* tab, int max_points,
                            INTEGER* serial, char* date, INTEGER* valve_type, INTEGER* error_code,
                            int* num_rows, REAL* res1, REAL* res2, int ifile, int use_ifile, int* checksum) {
    std::string name;
    if (use_ifile) {
        char text[32];
        std::snprintf(text, sizeof text, "/HD1/ActCorr%d.txt", ifile);
        name = text;
    } else {
        name = file != nullptr ? file : "";
        if (name.empty() || (name[0] != '/' && name[0] != '\\')) name = "/HD1/" + name;
    }
    std::string host;
    FILE* in = nullptr;
    if (qxhost::map_path(name.c_str(), host)) in = std::fopen(host.c_str(), "r");
    if (in == nullptr) {
        *error_code = ACT_CORR_NO_FILE;
        return TRUE;
    }
    loaded_table t;
    const int code = read_table(in, table != nullptr ? table : "", max_points, t);
    std::fclose(in);
    *error_code = code;
    if (code != ACT_CORR_LOADED) return TRUE;
    for (size_t i = 0; i < t.rows.size(); ++i) tab[i] = t.rows[i];
    *num_rows = static_cast<int>(t.rows.size());
    *serial = t.serial;
    std::memcpy(date, t.date.c_str(), t.date.size() + 1);
    *valve_type = t.valve_type;
    *res1 = t.res1;
    *res2 = t.res2;
    *checksum = checksum_of(t.rows);
    return FALSE;
}

void init_act_corr_ram_const(int k, const void* tab, int npts) {
    const act_corr_pcmcia& row = act_corr_tabs[k];
    const act_corr* src = static_cast<const act_corr*>(tab);
    const int n = clamp_points(npts, row.ee_tab_size);
    // The points, then the offsets of the resolver row that follows them.
    for (int i = 0; i < n; ++i) {
        pgm_real(&row.ee_tab[i].x_input, src[i].x_input);
        pgm_real(&row.ee_tab[i].y_input, src[i].y_input);
        pgm_real(&row.ee_tab[i].m_input, src[i].m_input);
    }
    pgm_real(row.res1, src[npts].y_input);
    pgm_real(row.res2, src[npts].m_input);
    pgm_int(row.num_pts, n);
    // The date cell keeps 12 bytes of the date; the rest is cleared so it ends there.
    const int zero = 0;
    for (int i = k_date_ee_bytes; i < k_date_ee_cell; i += 4) pgm_long_ee(row.ee_date + i, &zero);
    *row.ser_num = *row.ee_snum;
    std::memcpy(row.cal_date, row.ee_date, k_date_ee_bytes);
    row.cal_date[k_date_ee_bytes] = '\0';
    *row.res1_ofset = *row.res1;
    *row.res2_ofset = *row.res2;
    init_act_corr_ram(k);
}

void init_act_corr_ram(int k) {
    const act_corr_pcmcia& row = act_corr_tabs[k];
    const int n = clamp_points(*row.num_pts, row.ee_tab_size);
    for (int i = 0; i < n; ++i) row.rtab[i] = row.ee_tab[i];
    // The block's search never settles on the last row in use, so a closing row (the
    // last point again, slope 0; the run-time table has room for one row more than
    // the points) lets an input above the last X settle on the last point and give
    // its Y, as the last point's slope 0 intends.
    if (n > 0) {
        row.rtab[n] = row.rtab[n - 1];
        row.rtab[n].m_input = 0.0f;
    }
    *row.num_rpts = n > 0 ? n + 1 : 0;
}

}  // extern "C"
