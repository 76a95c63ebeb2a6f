// The ITS-90 reference functions of the thermocouple types the tests use: the EMF
// in mV of a thermocouple at t degrees C with its reference junction at 0 C, and
// the temperature of an EMF by bisection on that function.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Polynomial, highest order first.
inline double horner(const std::vector<double>& c, double t) {
    double e = 0.0;
    for (double k : c) e = e * t + k;
    return e;
}

inline double emf_mv(char type, double t) {
    switch (type) {
    case 'K': {
        if (t < 0.0) break;
        const double a = 0.118597600000e+00, b = -0.118343200000e-03, c = 0.126968600000e+03;
        return horner({-0.121047212750e-25, 0.971511471520e-22, -0.320207200030e-18, 0.560750590590e-15,
                       -0.560728448890e-12, 0.318409457190e-09, -0.994575928740e-07, 0.185587700320e-04,
                       0.389212049750e-01, -0.176004136860e-01},
                      t) +
               a * std::exp(b * (t - c) * (t - c));
    }
    case 'J':
        if (t < -210.0 || t > 760.0) break;
        return horner({0.156317256970e-22, -0.125383953360e-18, 0.209480906970e-15, -0.170529583370e-12,
                       0.132281952950e-09, -0.856810657200e-07, 0.304758369300e-04, 0.503811878150e-01, 0.0},
                      t);
    case 'E':
        if (t < 0.0) break;
        return horner({0.359608994810e-27, -0.143880417820e-23, 0.214892175690e-20, -0.125366004970e-17,
                       -0.191974955040e-15, 0.650244032700e-12, -0.330568966520e-09, 0.289084072120e-07,
                       0.450322755820e-04, 0.586655087100e-01, 0.0},
                      t);
    case 'T':
        if (t < 0.0) break;
        return horner({-0.275129016730e-19, 0.454791352900e-16, -0.308157587720e-13, 0.109968809280e-10,
                       -0.218822568460e-08, 0.206182434040e-06, 0.332922278800e-04, 0.387481063640e-01, 0.0},
                      t);
    default: break;
    }
    ADD_FAILURE() << "no reference for type " << type << " at " << t;
    return 0.0;
}

// The temperature in [lo, hi] whose EMF is `mv`.
inline double its90_celsius(char type, double mv, double lo, double hi) {
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (emf_mv(type, mid) < mv) lo = mid;
        else hi = mid;
    }
    return 0.5 * (lo + hi);
}

}  // namespace
