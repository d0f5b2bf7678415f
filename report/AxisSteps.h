#pragma once
// The ticks on the pictures' voltage axes: round steps and as many decimals as a step needs.

namespace rezmora::report {

// A step of 1, 2 or 5 times a power of ten, the smallest such step not below the raw step.
double NiceStep(double raw);

// The decimals a label needs to show a multiple of the step: 0.05 -> 2, 1 -> 0, 20 -> 0.
int DecimalsFor(double step);

}  // namespace rezmora::report
