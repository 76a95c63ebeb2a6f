// Real constants: every REAL literal of the generated code is named once.
#pragma once

#include <cstdio>
#include <string>

struct real_constant {
    double value;   // rounded to 7 decimal places
    std::string name;
};

// The value printed with "%1.7f", trailing zeros removed, one digit kept after the point.
std::string real_text(double x);
// True when x is a number that a REAL (single precision) can hold: finite and
// no larger in magnitude than the largest float.
bool real_fits(double x);
// Name of the real constant of x ("RC_2_5", "RCminus_0_25"), created on first use.
std::string rclookup(double x);
// Value of a real-constant name (a leading '#' skipped), else the text read as a number, else 0.0.
double rc_value(const std::string& text);
// "RC(<value right-aligned in 10>, 0x<16.16 image>)".
std::string rc_fixed_text(double x);
// The 16.16 fixed-point image of x as written by rc_fixed_text.
unsigned long rc_fixed_image(double x);
// Writes the definitions of every constant, in order of first use.
void gen_realconstant_defines(FILE* out);

// The table in order of first use (first entry RC_0_0).
const real_constant* real_constants(size_t& count);
// Back to the single built-in entry; for tests.
void reset_real_constants();
