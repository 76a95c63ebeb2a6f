// The tables a generated program gives the EE store, for the controller tests
// and the save-loop child: one row of every kind, a row of an unknown kind and
// enough INTEGER rows that the walks pause, with the values the test sets.
#pragma once

#include <cstdint>
#include <string>

#include "Sys.h"

namespace ee_fixture {

constexpr int kFillRows = 205;
constexpr int kStructBytes = 6;
constexpr int kServTasks = 2;
constexpr int kCurveValues = 3;
constexpr const char *kAppName = "EEAPP";
constexpr const char *kDate = "Thu Dec 17 04:30:37 2026";

// Working variables, saved copies and application values.
struct Values {
    float r0, r1;
    int32_t i0;
    uint32_t b0;
    struct time_event t0;
    char s0[40];
    unsigned char st[kStructBytes];
    int32_t fill[kFillRows];
};
extern Values ram, ee;
extern const Values uv;
extern REAL curve[kCurveValues];
extern int set_service_pwds_calls;

// Every working value a function of k, for the save loop.
void set_working(int k);
// Puts the application values, saved copies and identification back to the
// state of a program that has just been loaded.
void reset_program();

}  // namespace ee_fixture
