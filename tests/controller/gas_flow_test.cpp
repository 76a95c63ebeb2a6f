// The gas-flow routine called directly: flow and area compared with the nozzle
// equation evaluated in double here, choking, limits, forced inputs and their latch,
// and the cases without a pressure drop.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gas_rate_eq.h"
#include "../models/gas_nozzle.h"

namespace {
struct gas_rig {
    REAL out = -1, area_1000 = -1, ratio = -1;
    QXBOOLEAN choked = 9, limited = 9, input_flt = 0;
    struct gas_rate_eq g{};
    gas_rig() {
        g.output = &out, g.area_1000 = &area_1000, g.pres_ratio = &ratio;
        g.choked_flow = &choked, g.output_lim = &limited, g.input_flt = &input_flt;
        g.min_out = 0.0f, g.max_out = 1e30f;
        g.k = 1.298f, g.sg = 0.649f, g.z_factor = 1.0f, g.temp_f = 70.0f, g.cd = 1.0f;
    }
    float run() { return gas_rate_eq(&g); }
};

using gas_model::nozzle_flow;

TEST(GasFlow, FlowAndAreaFollowTheNozzleEquation) {
    const struct {
        float area, p1, p2, k, sg, z, temp_f, cd;
        bool choked;
    } rows[] = {
        {2.0f, 100.0f, 80.0f, 1.298f, 0.649f, 1.0f, 70.0f, 1.0f, false},
        {0.5f, 300.0f, 250.0f, 1.4f, 0.9f, 0.85f, 150.0f, 0.8f, false},
        {1.0f, 100.0f, 54.0f, 1.298f, 0.649f, 1.0f, 70.0f, 1.0f, true},   // just below the critical 0.5461
        {1.0f, 100.0f, 20.0f, 1.298f, 0.649f, 1.0f, 70.0f, 1.0f, true},
        {3.0f, 50.0f, 10.0f, 1.1f, 1.2f, 0.5f, -100.0f, 1.5f, true},
        {0.01f, 1500.0f, 1400.0f, 2.0f, 0.4f, 0.1f, 400.0f, 0.1f, false},
        {7.0f, 20.0f, 1.0f, 1.001f, 1.5f, 0.3f, 0.0f, 2.0f, true},
    };
    for (const auto& r : rows) {
        const double flow = nozzle_flow(r.area, r.p1, r.p2, r.k, r.sg, r.z, r.temp_f, r.cd);
        gas_rig t;
        t.g.area_flow = r.area, t.g.p1 = r.p1, t.g.p2 = r.p2, t.g.k = r.k, t.g.sg = r.sg;
        t.g.z_factor = r.z, t.g.temp_f = r.temp_f, t.g.cd = r.cd;
        EXPECT_NEAR(t.run(), flow, 2e-4 * flow) << r.p2 << " k " << r.k;
        EXPECT_NEAR(t.out, flow, 2e-4 * flow);
        EXPECT_FLOAT_EQ(t.area_1000, r.area * 1000.0f);
        EXPECT_FLOAT_EQ(t.ratio, r.p2 / r.p1);
        EXPECT_EQ(t.choked, r.choked ? 1u : 0u) << r.p2;
        EXPECT_EQ(t.limited, 0u);
        EXPECT_EQ(t.input_flt, 0u);

        // The area needed for that flow is the area again.
        gas_rig a = t;
        a.g.output = &a.out, a.g.area_1000 = &a.area_1000, a.g.pres_ratio = &a.ratio;
        a.g.choked_flow = &a.choked, a.g.output_lim = &a.limited, a.g.input_flt = &a.input_flt;
        a.g.calc_area = 1;
        a.g.area_flow = static_cast<float>(flow);
        EXPECT_NEAR(a.run(), r.area, 3e-4 * r.area) << r.p2;
        EXPECT_NEAR(a.area_1000, r.area * 1000.0, 0.3 * r.area);
        EXPECT_EQ(a.choked, r.choked ? 1u : 0u);
    }
}

TEST(GasFlow, ChokedFlowNoLongerDependsOnTheOutletPressure) {
    gas_rig t;
    t.g.area_flow = 1.0f, t.g.p1 = 100.0f;
    t.g.p2 = 54.0f;
    const float at_critical = t.run();
    for (float p2 : {40.0f, 10.0f, 1.0f}) {
        t.g.p2 = p2;
        EXPECT_FLOAT_EQ(t.run(), at_critical) << p2;
        EXPECT_EQ(t.choked, 1u);
    }
    t.g.p2 = 60.0f;  // above the critical ratio: less flow, not choked
    EXPECT_LT(t.run(), at_critical);
    EXPECT_EQ(t.choked, 0u);
}

TEST(GasFlow, OutputLimits) {
    const double flow = nozzle_flow(2.0, 100.0, 80.0, 1.298, 0.649, 1.0, 70.0, 1.0);
    const struct {
        float min_out, max_out, out;
        QXBOOLEAN limited;
    } rows[] = {
        {0.0f, 0.0f, 0.0f, 1},  // max_out left at 0 clamps every flow to 0
        {0.0f, 5000.0f, 5000.0f, 1},
        {1e6f, 2e6f, 1e6f, 1},
        {0.0f, 1e9f, static_cast<float>(flow), 0},
    };
    for (const auto& r : rows) {
        gas_rig t;
        t.g.area_flow = 2.0f, t.g.p1 = 100.0f, t.g.p2 = 80.0f, t.g.min_out = r.min_out, t.g.max_out = r.max_out;
        t.run();
        EXPECT_NEAR(t.out, r.out, 2e-4 * std::max(1.0f, r.out)) << r.max_out;
        EXPECT_EQ(t.limited, r.limited) << r.max_out;
        EXPECT_FLOAT_EQ(t.area_1000, 2000.0f);  // the area input in flow mode, limited or not
    }
    // In area mode area_1000 follows the limited output.
    gas_rig a;
    a.g.calc_area = 1, a.g.area_flow = static_cast<float>(flow), a.g.p1 = 100.0f, a.g.p2 = 80.0f, a.g.max_out = 1.5f;
    a.run();
    EXPECT_FLOAT_EQ(a.out, 1.5f);
    EXPECT_FLOAT_EQ(a.area_1000, 1500.0f);
    EXPECT_EQ(a.limited, 1u);
}

// Each input outside its range is forced to its bound and latches input_flt; the
// result equals the one of the bound given directly.
TEST(GasFlow, ForcedInputsLatchTheInputFault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        float gas_rate_eq::*member;
        float bad, bound;
    } rows[] = {
        {"z low", &gas_rate_eq::z_factor, 0.01f, 0.1f},   {"z high", &gas_rate_eq::z_factor, 1.5f, 1.0f},
        {"p1 low", &gas_rate_eq::p1, 0.2f, 1.0f},         {"cd low", &gas_rate_eq::cd, 0.0f, 0.1f},
        {"cd high", &gas_rate_eq::cd, 3.0f, 2.0f},        {"k low", &gas_rate_eq::k, 1.0f, 1.001f},
        {"k high", &gas_rate_eq::k, 2.5f, 2.0f},          {"sg low", &gas_rate_eq::sg, 0.1f, 0.4f},
        {"sg high", &gas_rate_eq::sg, 2.0f, 1.5f},        {"area low", &gas_rate_eq::area_flow, -3.0f, 0.0f},
        {"p2 low", &gas_rate_eq::p2, 0.5f, 1.0f},         {"k not a number", &gas_rate_eq::k, nan, 1.001f},
        {"p1 not a number", &gas_rate_eq::p1, nan, 1.0f}, {"sg not a number", &gas_rate_eq::sg, nan, 0.4f},
    };
    for (const auto& r : rows) {
        gas_rig good;
        good.g.area_flow = 2.0f, good.g.p1 = 30.0f, good.g.p2 = 20.0f;
        good.g.*r.member = r.bound;
        good.run();
        EXPECT_EQ(good.input_flt, 0u) << r.what;

        gas_rig bad;
        bad.g.area_flow = 2.0f, bad.g.p1 = 30.0f, bad.g.p2 = 20.0f;
        bad.g.*r.member = r.bad;
        bad.run();
        EXPECT_EQ(bad.input_flt, 1u) << r.what;
        EXPECT_FLOAT_EQ(bad.out, good.out) << r.what;
        EXPECT_FLOAT_EQ(bad.ratio, good.ratio) << r.what;
    }
    // A temperature at or below absolute zero is taken as 0.7 degrees absolute.
    gas_rig cold;
    cold.g.area_flow = 1.0f, cold.g.p1 = 100.0f, cold.g.p2 = 80.0f, cold.g.temp_f = -500.0f;
    cold.run();
    EXPECT_EQ(cold.input_flt, 1u);
    const double flow = nozzle_flow(1.0, 100.0, 80.0, 1.298, 0.649, 1.0, 0.70001220703125 - 459.7, 1.0);
    EXPECT_NEAR(cold.out, flow, 2e-4 * flow);
}

TEST(GasFlow, InputFaultStaysUntilAResetPass) {
    gas_rig t;
    t.g.area_flow = 1.0f, t.g.p1 = 100.0f, t.g.p2 = 80.0f;
    const struct {
        float cd;
        int reset;
        QXBOOLEAN latched;
    } passes[] = {
        {1.0f, 0, 0}, {5.0f, 0, 1}, {1.0f, 0, 1}, {5.0f, 1, 1},  // reset pass with the input still bad sets it again
        {1.0f, 0, 1}, {1.0f, 1, 0}, {1.0f, 0, 0},
    };
    int n = 0;
    for (const auto& p : passes) {
        t.g.cd = p.cd, t.g.reset = p.reset;
        t.run();
        EXPECT_EQ(t.input_flt, p.latched) << "pass " << n++;
    }
}

// Without a pressure drop no gas flows; the area for a flow is then unbounded and
// ends on the upper limit, never as a NaN or an infinity.
TEST(GasFlow, NoPressureDropGivesDefinedOutputs) {
    const struct {
        int calc_area;
        float area_flow, p1, p2, max_out, out;
        QXBOOLEAN limited;
    } rows[] = {
        {0, 5.0f, 100.0f, 100.0f, 1e9f, 0.0f, 0},  // flow mode, p2 = p1
        {0, 5.0f, 100.0f, 150.0f, 1e9f, 0.0f, 0},  // p2 above p1 counts as p1
        {1, 0.0f, 100.0f, 80.0f, 1e9f, 0.0f, 0},   // no flow needs no area
        {1, 0.0f, 100.0f, 100.0f, 1e9f, 0.0f, 0},
        {1, 400.0f, 100.0f, 100.0f, 1e9f, 1e9f, 1},
        {1, 400.0f, 100.0f, 120.0f, 25.0f, 25.0f, 1},
        {0, 3e38f, 3e38f, 3e38f, 1e9f, 0.0f, 0},   // too large for single precision, still no drop
        {0, 3e38f, 3e38f, 1.0f, 3e38f, 3e38f, 1},  // an overflowing flow ends on the limit
    };
    for (const auto& r : rows) {
        gas_rig t;
        t.g.calc_area = r.calc_area, t.g.area_flow = r.area_flow, t.g.p1 = r.p1, t.g.p2 = r.p2, t.g.max_out = r.max_out;
        t.run();
        EXPECT_TRUE(std::isfinite(t.out) && std::isfinite(t.area_1000) && std::isfinite(t.ratio)) << r.area_flow;
        EXPECT_FLOAT_EQ(t.out, r.out) << r.calc_area << " " << r.area_flow << " " << r.p2;
        EXPECT_EQ(t.limited, r.limited) << r.area_flow;
    }
}
}  // namespace
