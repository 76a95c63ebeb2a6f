// Read-back error thresholds of each actuator channel: chosen by the output
// computation for the channel's range, used by the read-back fault checks.
#pragma once

namespace bzact {

struct Thresholds {
    float e1;
    float e2;
    float e5;
    float e10;
};

constexpr Thresholds k20maThresholds = {0.275f, 0.55f, 1.53f, 3.05f};
constexpr Thresholds k200maThresholds = {2.105f, 4.21f, 11.65f, 23.3f};

// Index 0 channel 1, index 1 channel 2; both start with the 20 mA values.
extern Thresholds thresholds[2];

}  // namespace bzact
