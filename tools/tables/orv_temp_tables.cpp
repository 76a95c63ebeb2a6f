// Writes the segment tables of the analog combo module's temperature inputs
// (controller/baselayer/orv_temp_tables.cpp) from the reference functions: the
// ITS-90 thermocouple functions E(t) for types E, J, K, N, R, S and T, and the
// Callendar-Van Dusen equation R(t)/R0 for the two platinum RTD curves. With
// --report it prints instead, for every type, its range and the largest difference
// between the table lookup (done as the channel code does it, in REAL) and the
// temperature of the reference function.
//
// Module raw scales (what the simulated module delivers):
// - thermocouple: counts = 8192 + 500 x EMF in mV (2 uV per count);
// - cold junction: the EMF of the cold-junction temperature in the same counts,
//   without the 8192;
// - RTD: counts = 32767 + 8000 x (R / R0 - 2), the same for 100 and 200 ohm sensors.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../common/tool_options.h"

namespace {

struct range_poly {
    double lo, hi;
    std::vector<double> c;  // lowest order first, t in degrees C, EMF in mV
};
struct tc_type {
    char name;
    double t_lo, t_hi;  // table range
    std::vector<range_poly> parts;
    bool k_exp;  // type K above 0 C: + a0 exp(a1 (t - a2)^2)
};

const std::vector<tc_type>& tc_types() {
    static const std::vector<tc_type> t = {
        {'E', -200, 1000,
         {{-270, 0, {0.0, 0.586655087080e-01, 0.454109771240e-04, -0.779980486860e-06, -0.258001608430e-07,
                     -0.594525830570e-09, -0.932140586670e-11, -0.102876055340e-12, -0.803701236210e-15,
                     -0.439794973910e-17, -0.164147763550e-19, -0.396736195160e-22, -0.558273287210e-25,
                     -0.346578420130e-28}},
          {0, 1000, {0.0, 0.586655087100e-01, 0.450322755820e-04, 0.289084072120e-07, -0.330568966520e-09,
                     0.650244032700e-12, -0.191974955040e-15, -0.125366004970e-17, 0.214892175690e-20,
                     -0.143880417820e-23, 0.359608994810e-27}}},
         false},
        {'J', -210, 1200,
         {{-210, 760, {0.0, 0.503811878150e-01, 0.304758369300e-04, -0.856810657200e-07, 0.132281952950e-09,
                       -0.170529583370e-12, 0.209480906970e-15, -0.125383953360e-18, 0.156317256970e-22}},
          {760, 1200, {0.296456256810e+03, -0.149761277860e+01, 0.317871039240e-02, -0.318476867010e-05,
                       0.157208190040e-08, -0.306913690560e-12}}},
         false},
        {'K', -200, 1372,
         {{-270, 0, {0.0, 0.394501280250e-01, 0.236223735980e-04, -0.328589067840e-06, -0.499048287770e-08,
                     -0.675090591730e-10, -0.574103274280e-12, -0.310888728940e-14, -0.104516093650e-16,
                     -0.198892668780e-19, -0.163226974860e-22}},
          {0, 1372, {-0.176004136860e-01, 0.389212049750e-01, 0.185587700320e-04, -0.994575928740e-07,
                     0.318409457190e-09, -0.560728448890e-12, 0.560750590590e-15, -0.320207200030e-18,
                     0.971511471520e-22, -0.121047212750e-25}}},
         true},
        {'N', -200, 1300,
         {{-270, 0, {0.0, 0.261591059620e-01, 0.109574842280e-04, -0.938411115540e-07, -0.464120397590e-10,
                     -0.263033577160e-11, -0.226534380030e-13, -0.760893007910e-16, -0.934196678350e-19}},
          {0, 1300, {0.0, 0.259293946010e-01, 0.157101418800e-04, 0.438256272370e-07, -0.252611697940e-09,
                     0.643118193390e-12, -0.100634715190e-14, 0.997453389920e-18, -0.608632456070e-21,
                     0.208492293390e-24, -0.306821961510e-28}}},
         false},
        {'R', -50, 1768,
         {{-50, 1064.18, {0.0, 0.528961729765e-02, 0.139166589782e-04, -0.238855693017e-07, 0.356916001063e-10,
                          -0.462347666298e-13, 0.500777441034e-16, -0.373105886191e-19, 0.157716482367e-22,
                          -0.281038625251e-26}},
          {1064.18, 1664.5, {0.295157925316e+01, -0.252061251332e-02, 0.159564501865e-04, -0.764085947576e-08,
                             0.205305291024e-11, -0.293359668173e-15}},
          {1664.5, 1768.1, {0.152232118209e+03, -0.268819888545e+00, 0.171280280471e-03, -0.345895706453e-07,
                            -0.934633971046e-14}}},
         false},
        {'S', -50, 1768,
         {{-50, 1064.18, {0.0, 0.540313308631e-02, 0.125934289740e-04, -0.232477968689e-07, 0.322028823036e-10,
                          -0.331465196389e-13, 0.255744251786e-16, -0.125068871393e-19, 0.271443176145e-23}},
          {1064.18, 1664.5, {0.132900444085e+01, 0.334509311344e-02, 0.654805192818e-05, -0.164856259209e-08,
                             0.129989605174e-13}},
          {1664.5, 1768.1, {0.146628232636e+03, -0.258430516752e+00, 0.163693574641e-03, -0.330439046987e-07,
                            -0.943223690612e-14}}},
         false},
        {'T', -200, 400,
         {{-270, 0, {0.0, 0.387481063640e-01, 0.441944343470e-04, 0.118443231050e-06, 0.200329735540e-07,
                     0.901380195590e-09, 0.226511565930e-10, 0.360711542050e-12, 0.384939398830e-14,
                     0.282135219250e-16, 0.142515947790e-18, 0.487686622860e-21, 0.107955392700e-23,
                     0.139450270620e-26, 0.797951539270e-30}},
          {0, 400, {0.0, 0.387481063640e-01, 0.332922278800e-04, 0.206182434040e-06, -0.218822568460e-08,
                    0.109968809280e-10, -0.308157587720e-13, 0.454791352900e-16, -0.275129016730e-19}}},
         false},
    };
    return t;
}

double emf(const tc_type& t, double temp) {
    const range_poly* p = &t.parts.back();
    for (const range_poly& r : t.parts)
        if (temp <= r.hi) {
            p = &r;
            break;
        }
    double e = 0.0, x = 1.0;
    for (double c : p->c) {
        e += c * x;
        x *= temp;
    }
    if (t.k_exp && temp > 0.0) e += 0.118597600000e+00 * std::exp(-0.118343200000e-03 * (temp - 0.126968600000e+03) * (temp - 0.126968600000e+03));
    return e;
}

struct rtd_curve {
    const char* name;
    double a, b, c;
};
// 1: alpha 0.00392; 2: alpha 0.00385 (IEC 60751).
const rtd_curve k_rtd[2] = {{"alpha 0.00392", 3.9787e-3, -5.8686e-7, -4.167e-12},
                            {"alpha 0.00385", 3.9083e-3, -5.775e-7, -4.183e-12}};
constexpr double k_rtd_lo = -200.0, k_rtd_hi = 850.0;

double rtd_ratio(const rtd_curve& c, double t) {
    double r = 1.0 + c.a * t + c.b * t * t;
    if (t < 0.0) r += c.c * (t - 100.0) * t * t * t;
    return r;
}

double tc_counts(const tc_type& t, double temp) { return 8192.0 + 500.0 * emf(t, temp); }
double rtd_counts(const rtd_curve& c, double temp) { return 32767.0 + 8000.0 * (rtd_ratio(c, temp) - 2.0); }

// The temperature whose counts are `counts` (both functions rise over the range).
template <class F>
double invert(F counts_of, double lo, double hi, double counts) {
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (counts_of(mid) < counts) lo = mid; else hi = mid;
    }
    return 0.5 * (lo + hi);
}

struct table {
    double index_offset, index_gain;
    double gain[64], offset[64];
};

// 64 segments over the counts of [t_lo, t_hi]; segment i spans the counts
// index_offset + (i - 0.5 .. i + 0.5) x index_gain, the line through its ends.
template <class F>
table make_table(F counts_of, double t_lo, double t_hi) {
    table tb{};
    const double c_lo = counts_of(t_lo), c_hi = counts_of(t_hi);
    tb.index_gain = (c_hi - c_lo) / 64.0;
    tb.index_offset = c_lo + 0.5 * tb.index_gain;
    for (int i = 0; i < 64; ++i) {
        const double a = c_lo + i * tb.index_gain, b = a + tb.index_gain;
        const double ta = invert(counts_of, t_lo - 10, t_hi + 10, a), tb_ = invert(counts_of, t_lo - 10, t_hi + 10, b);
        tb.gain[i] = (tb_ - ta) / (b - a);
        tb.offset[i] = ta - tb.gain[i] * a;
        // The curve bends away from the chord to one side: move the line half way
        // towards it, which halves the largest error of the segment.
        double lo = 0.0, hi = 0.0;
        for (int k = 1; k < 64; ++k) {
            const double x = a + (b - a) * k / 64.0;
            const double d = invert(counts_of, t_lo - 10, t_hi + 10, x) - (tb.gain[i] * x + tb.offset[i]);
            lo = std::fmin(lo, d);
            hi = std::fmax(hi, d);
        }
        tb.offset[i] += 0.5 * (lo + hi);
    }
    return tb;
}

// The lookup as the generated channel code does it, in REAL (float).
float lookup(const table& tb, int counts) {
    const float idx_off = static_cast<float>(std::lround(tb.index_offset));
    const float q = static_cast<float>(counts - static_cast<int>(idx_off)) / static_cast<float>(tb.index_gain);
    int i = static_cast<int>(q < 0.0f ? q - 0.5f : q + 0.5f);
    i = i < 0 ? 0 : i > 63 ? 63 : i;
    return static_cast<float>(counts) * static_cast<float>(tb.gain[i]) + static_cast<float>(tb.offset[i]);
}

void print_rows(const char* name, const char* type, const std::vector<const double*>& rows) {
    std::printf("extern \"C\" const %s %s[%zu][64] = {\n", type, name, rows.size());
    for (const double* r : rows) {
        std::printf("    {");
        for (int i = 0; i < 64; ++i) std::printf("%s%.9gf", i == 0 ? "" : (i % 6 == 0 ? ",\n     " : ", "), r[i]);
        std::printf("},\n");
    }
    std::printf("};\n");
}

}  // namespace

int main(int argc, char** argv) {
    static const char usage[] =
        "usage: orv_temp_tables [--report]\n"
        "Writes the thermocouple, cold-junction and RTD segment tables of the channel\n"
        "code (controller/baselayer/orv_temp_tables.cpp) to standard output.\n"
        "  --report   print instead each type's range and the largest error of its\n"
        "             table against the reference function\n"
        "  --help     this text\n";
    tool_options::check(argc, argv, usage, {{"--report", false}});
    if (argc > 2 || (argc == 2 && std::strcmp(argv[1], "--report") != 0)) {
        std::fprintf(stderr, "orv_temp_tables: takes no argument but --report (orv_temp_tables --help)\n");
        return 2;
    }
    const bool report = argc == 2;
    std::vector<table> tc, cj, rtd;
    for (const tc_type& t : tc_types()) {
        tc.push_back(make_table([&](double x) { return tc_counts(t, x); }, t.t_lo, t.t_hi));
        // Cold junction: counts of the EMF from temperature, segments of 125/64 degrees from -40.
        table c{};
        for (int i = 0; i < 64; ++i) {
            const double a = -40.0 + (i - 0.5) * 1.953126, b = a + 1.953126;
            const double ea = 500.0 * emf(t, a), eb = 500.0 * emf(t, b);
            c.gain[i] = (eb - ea) / (b - a);
            c.offset[i] = ea - c.gain[i] * a;
        }
        cj.push_back(c);
    }
    for (const rtd_curve& c : k_rtd) rtd.push_back(make_table([&](double x) { return rtd_counts(c, x); }, k_rtd_lo, k_rtd_hi));

    if (report) {
        for (size_t k = 0; k < tc.size(); ++k) {
            const tc_type& t = tc_types()[k];
            double worst = 0.0, at = 0.0, above0 = 0.0;
            const int lo = static_cast<int>(std::ceil(tc_counts(t, t.t_lo))), hi = static_cast<int>(std::floor(tc_counts(t, t.t_hi)));
            for (int n = lo; n <= hi; ++n) {
                const double ref = invert([&](double x) { return tc_counts(t, x); }, t.t_lo - 10, t.t_hi + 10, n);
                const double e = std::fabs(lookup(tc[k], n) - ref);
                if (e > worst) { worst = e; at = ref; }
                if (ref >= 0.0) above0 = std::fmax(above0, e);
            }
            double cj_worst = 0.0;
            for (double x = -40.0; x <= 85.0; x += 0.01) {
                int i = static_cast<int>(std::lround((x + 40.0) / 1.953126));
                i = i > 63 ? 63 : i;
                cj_worst = std::fmax(cj_worst, std::fabs(x * cj[k].gain[i] + cj[k].offset[i] - 500.0 * emf(t, x)));
            }
            std::printf("type %c  %7.1f .. %7.1f C  largest table error %.3f C (at %.1f C), %.3f C from 0 C up; cold junction -40..85 C: %.2f counts\n",
                        t.name, t.t_lo, t.t_hi, worst, at, above0, cj_worst);
        }
        for (size_t k = 0; k < rtd.size(); ++k) {
            double worst = 0.0, at = 0.0;
            const rtd_curve& c = k_rtd[k];
            const int lo = static_cast<int>(std::ceil(rtd_counts(c, k_rtd_lo))), hi = static_cast<int>(std::floor(rtd_counts(c, k_rtd_hi)));
            for (int n = lo; n <= hi; ++n) {
                const double ref = invert([&](double x) { return rtd_counts(c, x); }, k_rtd_lo - 10, k_rtd_hi + 10, n);
                const double e = std::fabs(lookup(rtd[k], n) - ref);
                if (e > worst) { worst = e; at = ref; }
            }
            std::printf("RTD %s  %.1f .. %.1f C  largest table error %.3f C (at %.1f C)\n", c.name, k_rtd_lo, k_rtd_hi, worst, at);
        }
        return 0;
    }

    std::printf("// Segment tables of the analog combo module's thermocouple, cold-junction and\n"
                "// RTD inputs, written by tools/tables/orv_temp_tables.cpp; do not edit.\n"
                "#include \"BzTempTables.h\"\n\n");
    std::printf("// Thermocouple types E, J, K, N, R, S, T (TC_TYPE 1..7).\n");
    std::printf("extern \"C\" const int TCindexOffset[7] = {");
    for (size_t k = 0; k < tc.size(); ++k) std::printf("%s%ld", k ? ", " : "", std::lround(tc[k].index_offset));
    std::printf("};\nextern \"C\" const REAL TCindexGain[7] = {");
    for (size_t k = 0; k < tc.size(); ++k) std::printf("%s%.9gf", k ? ", " : "", tc[k].index_gain);
    std::printf("};\n");
    std::vector<const double*> rows;
    for (const table& t : tc) rows.push_back(t.gain);
    print_rows("TCgain", "REAL", rows);
    rows.clear();
    for (const table& t : tc) rows.push_back(t.offset);
    print_rows("TCoffset", "REAL", rows);
    rows.clear();
    for (const table& t : cj) rows.push_back(t.gain);
    print_rows("CJgain", "REAL", rows);
    rows.clear();
    for (const table& t : cj) rows.push_back(t.offset);
    print_rows("CJoffset", "REAL", rows);
    // Limits: the counts of the ends of each type's range; below TCLowFail the
    // input is open (an open input reads 0 counts).
    std::printf("extern \"C\" const Uint16 TCHighLimit[7] = {");
    for (size_t k = 0; k < tc.size(); ++k) std::printf("%s%ld", k ? ", " : "", std::lround(std::floor(tc_counts(tc_types()[k], tc_types()[k].t_hi))));
    std::printf("};\nextern \"C\" const Uint16 TCLowLimit[7] = {");
    for (size_t k = 0; k < tc.size(); ++k) std::printf("%s%ld", k ? ", " : "", std::lround(std::ceil(tc_counts(tc_types()[k], tc_types()[k].t_lo))));
    std::printf("};\nextern \"C\" const Uint16 TCLowFail[7] = {");
    for (size_t k = 0; k < tc.size(); ++k) std::printf("%s%ld", k ? ", " : "", std::lround(std::ceil(tc_counts(tc_types()[k], tc_types()[k].t_lo))) - 500);
    std::printf("};\n\n// RTD curves alpha 0.00392 and alpha 0.00385 (CURVE 1, 2).\n");
    std::printf("extern \"C\" const int RTDindexOffset[2] = {%ld, %ld};\n", std::lround(rtd[0].index_offset), std::lround(rtd[1].index_offset));
    std::printf("extern \"C\" const REAL RTDindexGain[2] = {%.9gf, %.9gf};\n", rtd[0].index_gain, rtd[1].index_gain);
    rows = {rtd[0].gain, rtd[1].gain};
    print_rows("RTDgain", "REAL", rows);
    rows = {rtd[0].offset, rtd[1].offset};
    print_rows("RTDoffset", "REAL", rows);
    return 0;
}
