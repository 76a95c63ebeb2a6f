// The NX-19 supercompressibility routine against an independent model of natural
// gas, the diluent adjustment, and the alarm and tau-limit flags.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "nx19.h"
#include "../models/natural_gas.h"

namespace {
struct nx19_rig {
    REAL out = -1.0f;
    QXBOOLEAN alm = 2, tau_lim = 2;
    struct nx19_s p{};
    nx19_rig() {
        p.output = &out;
        p.alm = &alm;
        p.tau_lim = &tau_lim;
    }
    double run(double co2, double n2, double pf, double tf, double sg) {
        p.mol_co2 = static_cast<REAL>(co2);
        p.mol_n2 = static_cast<REAL>(n2);
        p.pf = static_cast<REAL>(pf);
        p.tf = static_cast<REAL>(tf);
        p.sg = static_cast<REAL>(sg);
        _nx19(&p);
        return out;
    }
};

using gas_model::independent_fpv;

TEST(Nx19, HydrocarbonGasAgreesWithAnIndependentEquationOfState) {
    struct row {
        double pf, tf, sg;
    };
    // Every range of the method: warm (tau above 1.09) and cool, low and high pressure.
    const row rows[] = {{0, 60, 0.6},    {500, 60, 0.6},  {1000, 60, 0.6},  {1000, 100, 0.6},
                        {1500, 60, 0.65}, {2000, 200, 0.6}, {800, 0, 0.7},    {1800, -30, 0.6},
                        {300, 150, 0.75}};
    for (const row& r : rows) {
        nx19_rig rig;
        const double fpv = rig.run(0, 0, r.pf, r.tf, r.sg);
        // The two models differ by about one percent at most in this range.
        EXPECT_NEAR(fpv, independent_fpv(r.pf, r.tf, r.sg), 0.015 * fpv) << r.pf << " psig " << r.tf << " F";
        EXPECT_EQ(rig.alm, FALSE);
        EXPECT_EQ(rig.tau_lim, FALSE);
    }
}

TEST(Nx19, FactorGrowsWithPressureAndFallsWithTemperature) {
    nx19_rig rig;
    double last = 0.0;
    for (double pf = 0; pf <= 2000; pf += 250) {
        const double f = rig.run(0, 0, pf, 60, 0.6);
        EXPECT_GT(f, last) << pf;
        last = f;
    }
    last = 10.0;
    for (double tf = -20; tf <= 240; tf += 20) {
        const double f = rig.run(0, 0, 1000, tf, 0.6);
        EXPECT_LT(f, last) << tf;
        last = f;
    }
}

// The diluents act only through the adjusted pressure and temperature: a gas with
// carbon dioxide and nitrogen has the factor of a gas without them at the pressure
// and temperature that give the same adjusted values.
TEST(Nx19, DiluentsActThroughTheAdjustedPressureAndTemperature) {
    auto fp = [](double g, double mc, double mn) { return 156.47 / (160.8 - 7.22 * g + mc - 0.392 * mn); };
    auto ft = [](double g, double mc, double mn) { return 226.29 / (99.15 + 211.9 * g - mc - 1.681 * mn); };
    struct row {
        double co2, n2, pf, tf, sg;
    };
    const row rows[] = {{2, 3, 1000, 60, 0.65}, {8, 0, 600, 100, 0.75}, {0, 10, 1400, 40, 0.7}};
    for (const row& r : rows) {
        nx19_rig with, without;
        const double pf0 = r.pf * fp(r.sg, r.co2, r.n2) / fp(r.sg, 0, 0);
        const double tf0 = (r.tf + 460.0) * ft(r.sg, r.co2, r.n2) / ft(r.sg, 0, 0) - 460.0;
        EXPECT_NEAR(with.run(r.co2, r.n2, r.pf, r.tf, r.sg), without.run(0, 0, pf0, tf0, r.sg), 2e-5)
            << r.co2 << " " << r.n2;
        // At the same gravity a diluent takes the place of heavier hydrocarbons, so
        // the gas is nearer the ideal and the factor lower.
        EXPECT_LT(with.out, without.run(0, 0, r.pf, r.tf, r.sg)) << r.co2 << " " << r.n2;
    }
}

TEST(Nx19, InputsOutsideTheirRangesRaiseTheAlarmAndAreHeldAtTheLimit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct row {
        const char* what;
        double in[5];     // co2, n2, pf, tf, sg
        double held[5];   // the inputs the factor is computed from
    };
    const row rows[] = {
        {"negative gauge pressure", {0, 0, -50, 60, 0.6}, {0, 0, 0, 60, 0.6}},
        {"pressure above 2000", {0, 0, 2500, 60, 0.6}, {0, 0, 2000, 60, 0.6}},
        {"temperature above 240", {0, 0, 1000, 300, 0.6}, {0, 0, 1000, 240, 0.6}},
        {"gravity below 0.554", {0, 0, 1000, 60, 0.5}, {0, 0, 1000, 60, 0.554}},
        {"carbon dioxide above 15", {20, 0, 1000, 60, 0.7}, {15, 0, 1000, 60, 0.7}},
        {"nitrogen below 0", {0, -1, 1000, 60, 0.7}, {0, 0, 1000, 60, 0.7}},
        {"pressure not a number", {0, 0, nan, 60, 0.6}, {0, 0, 0, 60, 0.6}},
    };
    for (const row& r : rows) {
        nx19_rig bad, good;
        const double f = bad.run(r.in[0], r.in[1], r.in[2], r.in[3], r.in[4]);
        EXPECT_EQ(bad.alm, TRUE) << r.what;
        EXPECT_FLOAT_EQ(f, good.run(r.held[0], r.held[1], r.held[2], r.held[3], r.held[4])) << r.what;
        EXPECT_EQ(good.alm, FALSE) << r.what;
        EXPECT_TRUE(std::isfinite(f)) << r.what;
    }
}

TEST(Nx19, TauIsHeldAtTheLimitsOfTheMethod) {
    nx19_rig rig;
    // A heavy gas at -40 F: the adjusted temperature lies below the method's range.
    const double cold = rig.run(0, 0, 500, -40, 0.95);
    EXPECT_EQ(rig.tau_lim, TRUE);
    EXPECT_EQ(rig.alm, FALSE);
    EXPECT_TRUE(std::isfinite(cold) && cold > 1.0);
    // Held at the limit, a warmer gas still below it gives the same factor.
    EXPECT_FLOAT_EQ(rig.run(0, 0, 500, 0, 0.95), cold);
    EXPECT_EQ(rig.tau_lim, TRUE);
    rig.run(0, 0, 500, 60, 0.6);
    EXPECT_EQ(rig.tau_lim, FALSE);
}
}  // namespace
